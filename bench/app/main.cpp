// The program's in-process benchmarks: app_bench_ui [--suite=<name>] [runs],
// the runs (when given) for every suite that runs.
#include "bench/app/AppBenchSupport.h"
#include "bench/support/BenchSupport.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && argv[i][0] != '\0' && std::strspn(argv[i], "0123456789") == std::strlen(argv[i]))
      AppBench::SetRuns(std::atoi(argv[i]));
    else
      args.push_back(argv[i]);
  }
  return Bench::SuitesMain(int(args.size()), args.data());
}
