// The cost of the live-object registry: creating and freeing a TObject
// (entered in and taken out of the registry) against a plain polymorphic
// object of the same size, and a liveness check among many live objects.
// "ratio" is the TObject's time over the plain object's; a RATIO line per
// batch size prints it against its goal (at most 2: the registry may cost
// as much as the allocation itself).

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace object_bench {

struct TPlain {
  virtual ~TPlain() = default;
};

template <typename T>
double NanosPerObject(int Count) {
  std::vector<T*> objects(size_t(Count), nullptr);
  const double start = Bench::MonotonicMs();
  for (int i = 0; i < Count; ++i) objects[size_t(i)] = new T;
  for (int i = Count - 1; i >= 0; --i) delete objects[size_t(i)];
  return (Bench::MonotonicMs() - start) * 1e6 / Count;
}

// Creates and frees batches of objects: the registry grows and shrinks with
// them, as when a form with its controls is opened and closed.
void BM_CreateFreeAgainstPlainObject(benchmark::State& state) {
  const int batch = int(state.range(0));
  double own = 0, plain = 0;
  for (auto _ : state) {
    own += NanosPerObject<TObject>(batch);
    plain += NanosPerObject<TPlain>(batch);
  }
  const double n = double(state.iterations());
  state.counters["ns_tobject"] = own / n;
  state.counters["ns_plain"] = plain / n;
  state.counters["ratio"] = own / plain;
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
      ->Arg(10000);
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
