// Format and FormatFloat throughput. The target is 2 million simple formats a
// second on one core: "x_target" is the measured rate divided by that (the
// library prints it with a "/s" unit; 3.5/s means 3.5 times the target), and
// each case prints a GOAL line of its time per format against the 500 ns the
// target leaves.

#include "bench/support/BenchSupport.h"
#include "platform/rtl/SysUtils.h"

#include <string>

namespace format_bench {

constexpr double kTarget = 2e6;

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations());
  state.counters["x_target"] = benchmark::Counter(double(state.iterations()) / kTarget, benchmark::Counter::kIsRate);
}

void BM_FormatInt(benchmark::State& state) {
  const String fmt = QStringLiteral("Order %d");
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Format(fmt, {++i}));
  Report(state);
}

void BM_FormatString(benchmark::State& state) {
  const String fmt = QStringLiteral("%s.%s");
  const String a = QStringLiteral("tOrders"), b = QStringLiteral("Price");
  for (auto _ : state) benchmark::DoNotOptimize(Format(fmt, {a, b}));
  Report(state);
}

void BM_FormatFixed(benchmark::State& state) {
  const String fmt = QStringLiteral("%9.2f");
  double v = 1234.5678;
  for (auto _ : state) {
    v += 0.01;
    benchmark::DoNotOptimize(Format(fmt, {v}));
  }
  Report(state);
}

void BM_FormatMoney(benchmark::State& state) {
  const String fmt = QStringLiteral("%2.2m");
  double v = 1234.5678;
  for (auto _ : state) {
    v += 0.01;
    benchmark::DoNotOptimize(Format(fmt, {v}));
  }
  Report(state);
}

void BM_FormatFloatPicture(benchmark::State& state) {
  const String fmt = QStringLiteral("#,##0.00");
  double v = 1234567.891;
  for (auto _ : state) {
    v += 0.01;
    benchmark::DoNotOptimize(FormatFloat(fmt, v));
  }
  Report(state);
}

void BM_FormatFloatSections(benchmark::State& state) {
  const String fmt = QStringLiteral("0.00;-0.00;\"zero\"");
  double v = -50;
  for (auto _ : state) {
    v += 0.25;
    benchmark::DoNotOptimize(FormatFloat(fmt, v));
  }
  Report(state);
}

void BM_FloatToStr(benchmark::State& state) {
  double v = 0.1;
  for (auto _ : state) {
    v += 0.1;
    benchmark::DoNotOptimize(FloatToStr(v));
  }
  Report(state);
}

void BM_FormatDateTime(benchmark::State& state) {
  const String fmt = QStringLiteral("dd.mm.yyyy hh:nn:ss");
  TDateTime t = 46000.25;
  for (auto _ : state) {
    t += 0.001;
    benchmark::DoNotOptimize(FormatDateTime(fmt, t));
  }
  Report(state);
}

void Register() {
  benchmark::RegisterBenchmark("BM_FormatInt", BM_FormatInt);
  benchmark::RegisterBenchmark("BM_FormatString", BM_FormatString);
  benchmark::RegisterBenchmark("BM_FormatFixed", BM_FormatFixed);
  benchmark::RegisterBenchmark("BM_FormatMoney", BM_FormatMoney);
  benchmark::RegisterBenchmark("BM_FormatFloatPicture", BM_FormatFloatPicture);
  benchmark::RegisterBenchmark("BM_FormatFloatSections", BM_FormatFloatSections);
  benchmark::RegisterBenchmark("BM_FloatToStr", BM_FloatToStr);
  benchmark::RegisterBenchmark("BM_FormatDateTime", BM_FormatDateTime);
}

const bool Added = Bench::AddSuite("bench_rtl_format", Register, [](const Bench::Reporter& R) {
  for (const char* run : {"BM_FormatInt", "BM_FormatString", "BM_FormatFixed", "BM_FormatMoney",
                          "BM_FormatFloatPicture", "BM_FormatFloatSections", "BM_FloatToStr", "BM_FormatDateTime"})
    Bench::Goal(std::string("rtl-") + (run + 3), R.Ns(run), 1e9 / kTarget, "ns");
});

}  // namespace format_bench
