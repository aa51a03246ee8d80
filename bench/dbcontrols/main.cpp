// The data-aware controls' benchmarks: bench_dbcontrols [--suite=<name>].
#include "bench/support/BenchSupport.h"
#include "platform/ui/Application.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  // The rich edit and the image are drawn off screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  InitApplicationObjects();
  return Bench::SuitesMain(argc, argv);
}
