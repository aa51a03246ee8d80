// The grid tools' benchmarks, one suite per file (bench_gridtools_export,
// bench_filterrow, bench_lookupcombo), in one program:
//
//   scripts/db start
//   scripts/desktop build/bench/gridtools/bench_gridtools [--suite=bench_lookupcombo,...] [--benchmark_filter=...]
//
// Every suite shares the application object made here; each frees its forms,
// grids and databases in its teardown, before the next suite runs and before
// the application object goes.
#include "bench/support/BenchSupport.h"
#include "platform/ui/Application.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  InitApplicationObjects();
  return Bench::SuitesMain(argc, argv);
}
