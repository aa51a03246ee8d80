// The cost of the live-object registry: creating and freeing a TObject
// (entered in and taken out of the registry) against a plain polymorphic
// object of the same size, and a liveness check among many live objects.
// "ratio" is the TObject's time over the plain object's; a RATIO line per
// batch size prints it against its goal (at most 2: the registry may cost
// as much as the allocation itself).

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Object.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace object_bench {

struct TPlain {
  virtual ~TPlain() = default;
};

// Creates Count objects of T and frees them, Repeats times.
template <typename T>
void CreateFree(int Count, int Repeats) {
  std::vector<T*> objects(size_t(Count), nullptr);
  for (int r = 0; r < Repeats; ++r) {
    for (int i = 0; i < Count; ++i) objects[size_t(i)] = new T;
    for (int i = Count - 1; i >= 0; --i) delete objects[size_t(i)];
  }
  benchmark::DoNotOptimize(objects.data());
}

// Creates and frees batches of objects: the registry grows and shrinks with
// them, as when a form with its controls is opened and closed. The TObjects
// and the plain objects take turns in alternating rounds (thread CPU time,
// a few milliseconds of batches a round), so that a change of the machine's
// load falls on both alike; the medians go to the counters.
void BM_CreateFreeAgainstPlainObject(benchmark::State& state) {
  const int batch = int(state.range(0));
  const int repeats = std::max(1, int(Bench::Size(200'000, 1'000)) / batch);
  Bench::AgainstPeer(
      state, int(Bench::Size(31, 1)), [&] { CreateFree<TObject>(batch, repeats); },
      [&] { CreateFree<TPlain>(batch, repeats); });
  const double n = double(batch) * repeats;
  state.counters["ns_tobject"] = state.counters["ours_ms"] * 1e6 / n;
  state.counters["ns_plain"] = state.counters["peer_ms"] * 1e6 / n;
}

void BM_IsLiveObjectAmongMany(benchmark::State& state) {
  std::vector<std::unique_ptr<TObject>> live;
  for (int i = 0; i < state.range(0); ++i) live.push_back(std::make_unique<TObject>());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsLiveObject(live[i].get()));
    if (++i == live.size()) i = 0;
  }
}

void Register() {
  benchmark::RegisterBenchmark("BM_CreateFreeAgainstPlainObject", BM_CreateFreeAgainstPlainObject)
      ->Arg(100)
      ->Arg(10000)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_IsLiveObjectAmongMany", BM_IsLiveObjectAmongMany)->Arg(1000)->Arg(100000);
}

const bool Added = Bench::AddSuite("bench_rtl_object", Register, [](const Bench::Reporter& R) {
  for (const char* batch : {"100", "10000"}) {
    const std::string run = std::string("BM_CreateFreeAgainstPlainObject/") + batch;
    Bench::Ratio(std::string("rtl-create-free-") + batch + "-vs-plain-object", R.Counter(run, "ns_tobject"),
                 R.Counter(run, "ns_plain"), 2.0);
  }
});

}  // namespace object_bench
