// The interpreter's loop: summing 1..10,000,000 with an if/else inside, on a
// hand-built program tree. Prints the time per loop pass and the number of
// allocations per pass (counted through the global operator new); the loop
// allocates nothing per pass, so the GOAL line holds the allocations of a
// whole run, spread over its passes, under one in a thousand. The same loop
// written as source is compared with Lua in bench/lang.

#include "bench/support/BenchSupport.h"
#include "tests/script/counting_new_fixture.h"
#include "tests/script/loop_program_fixture.h"

#include <cstdio>
#include <string>

namespace {

const int kPasses = int(Bench::Size(10000000, 10000));

}  // namespace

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
BENCHMARK(BM_ScriptLoopSum)->Arg(kPasses)->Unit(benchmark::kMillisecond)->Iterations(Bench::Size(3, 1));

int main(int argc, char** argv) {
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    const std::string run = "BM_ScriptLoopSum/" + std::to_string(kPasses);
    const double perPass = R.Counter(run, "time_per_pass");
    if (perPass > 0) std::printf("%d passes, %.1f ns a pass\n", kPasses, perPass * 1e9);
    Bench::Goal("script-loop-allocations-per-pass", R.Counter(run, "allocs_per_pass"), 0.001, "");
  });
}
