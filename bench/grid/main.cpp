// The data grid's benchmarks, one suite per file (bench_datagrid_paint,
// bench_celledit, ...), in one program:
//
//   scripts/desktop build/bench/grid/bench_grid [--suite=bench_celledit,...] [--benchmark_filter=...]
//
// Every suite shares the application object made here; each frees its grids
// and views in its teardown, before the next suite runs and before the
// application object goes. QUORVEL_BENCH_IMAGE=FILE.png saves what the grid of
// bench_datagrid_paint, bench_datagrid_memtable or bench_datagrid_grouping
// painted last; each of them writes the file, so run the one to look at alone.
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
