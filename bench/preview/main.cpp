// The preview's benchmarks: bench_preview [--suite=<name>].
#include "bench/support/BenchSupport.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  // The preview window is drawn on the display; without one, off screen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return Bench::SuitesMain(argc, argv);
}
