// The data-aware controls' benchmarks: bench_dbcontrols [--suite=<name>].
#include "bench/dbcontrols/DBControlsBench.h"
#include "bench/support/BenchSupport.h"
#include "platform/ui/Application.h"

#include <QApplication>

#include <cstdlib>

namespace DBControlsBench {
bool Failed = false;
}

int main(int argc, char** argv) {
  // The rich edit and the image are drawn off screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  InitApplicationObjects();
  const int code = Bench::SuitesMain(argc, argv);
  return code != 0 ? code : DBControlsBench::Failed ? 1 : 0;
}
