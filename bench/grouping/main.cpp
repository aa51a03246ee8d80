// The in-memory table's and the grouping's benchmarks: bench_grouping [--suite=<name>].
#include "bench/support/BenchSupport.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  // Qt's views paint into images: no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return Bench::SuitesMain(argc, argv);
}
