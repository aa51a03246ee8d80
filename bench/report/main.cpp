// The report engine's benchmarks: bench_report [--suite=<name>].
#include "bench/support/BenchSupport.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
  // The reports lay out and draw their text off screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return Bench::SuitesMain(argc, argv);
}
