// The script languages' benchmarks: bench_lang [--suite=<name>].
#include "bench/support/BenchSupport.h"

int main(int argc, char** argv) { return Bench::SuitesMain(argc, argv); }
