// The control library's benchmarks: bench_controls [--suite=<name>].
#include "bench/support/BenchSupport.h"
#include "platform/ui/Application.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  // Without a display the grids paint off screen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  InitApplicationObjects();
  return Bench::SuitesMain(argc, argv);
}
