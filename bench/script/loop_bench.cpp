// The interpreter's loop: summing 1..10,000,000 with an if/else inside, on a
// hand-built program tree. Prints the time per loop pass and the number of
// allocations per pass (counted through the global operator new).

#include "tests/script/counting_new_fixture.h"
#include "tests/script/loop_program_fixture.h"

#include <benchmark/benchmark.h>

static void BM_ScriptLoopSum(benchmark::State& state) {
  const int count = int(state.range(0));
  TLoopProgram loop(count);
  long allocations = 0;
  for (auto _ : state) {
    loop.Reset();
    const long before = gAllocations.load();
    loop.Prog.Execute();
    allocations += gAllocations.load() - before;
    if (loop.Sum() != Int64(count) * (count + 1) / 2) state.SkipWithError("wrong sum");
  }
  const double passes = double(count) * double(state.iterations());
  state.counters["time_per_pass"] =
      benchmark::Counter(passes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_pass"] = benchmark::Counter(double(allocations) / passes);
}
BENCHMARK(BM_ScriptLoopSum)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
