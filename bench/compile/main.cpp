// The compile benchmark: bench_compile [--suite=compile_bench].
#include "bench/support/BenchSupport.h"

int main(int argc, char** argv) { return Bench::SuitesMain(argc, argv); }
