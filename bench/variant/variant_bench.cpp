// Variant hot paths against QVariant doing the same work: copying values and
// summing in a loop, as grid painting and script loops do. A RATIO line per
// pair, each at most 1.0 (Variant no slower than QVariant).

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Variant.h"

#include <QVariant>

#include <vector>

namespace {

constexpr int kCount = 1000;

void VariantCopyScalars(benchmark::State& state) {
  std::vector<Variant> src;
  for (int i = 0; i < kCount; ++i) src.push_back(i % 2 ? Variant(i) : Variant(i * 0.5));
  std::vector<Variant> dst(kCount);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) dst[i] = src[i];
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VariantCopyScalars);

void QVariantCopyScalars(benchmark::State& state) {
  std::vector<QVariant> src;
  for (int i = 0; i < kCount; ++i) src.push_back(i % 2 ? QVariant(i) : QVariant(i * 0.5));
  std::vector<QVariant> dst(kCount);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) dst[i] = src[i];
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QVariantCopyScalars);

void VariantCopyTexts(benchmark::State& state) {
  std::vector<Variant> src;
  for (int i = 0; i < kCount; ++i) src.push_back(Variant(QString::number(i)));
  std::vector<Variant> dst(kCount);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) dst[i] = src[i];
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VariantCopyTexts);

void QVariantCopyTexts(benchmark::State& state) {
  std::vector<QVariant> src;
  for (int i = 0; i < kCount; ++i) src.push_back(QVariant(QString::number(i)));
  std::vector<QVariant> dst(kCount);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) dst[i] = src[i];
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QVariantCopyTexts);

// s := s + i, the shape of a script loop.
void VariantSumLoop(benchmark::State& state) {
  for (auto _ : state) {
    Variant s = 0;
    for (int i = 0; i < kCount; ++i) s = s + Variant(i);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VariantSumLoop);

void VariantMixedSumLoop(benchmark::State& state) {
  for (auto _ : state) {
    Variant s = 0.0;
    for (int i = 0; i < kCount; ++i) s = s + Variant(i);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VariantMixedSumLoop);

void QVariantSumLoop(benchmark::State& state) {
  for (auto _ : state) {
    QVariant s = 0;
    for (int i = 0; i < kCount; ++i) s = QVariant(s.toInt() + QVariant(i).toInt());
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QVariantSumLoop);

void VariantCompare(benchmark::State& state) {
  std::vector<Variant> v;
  for (int i = 0; i < kCount; ++i) v.push_back(i % 3 ? Variant(i) : Variant(i * 1.5));
  for (auto _ : state) {
    int less = 0;
    for (int i = 1; i < kCount; ++i) less += v[i - 1] < v[i];
    benchmark::DoNotOptimize(less);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VariantCompare);

void QVariantCompare(benchmark::State& state) {
  std::vector<QVariant> v;
  for (int i = 0; i < kCount; ++i) v.push_back(i % 3 ? QVariant(i) : QVariant(i * 1.5));
  for (auto _ : state) {
    int less = 0;
    for (int i = 1; i < kCount; ++i) less += QVariant::compare(v[i - 1], v[i]) == QPartialOrdering::Less;
    benchmark::DoNotOptimize(less);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QVariantCompare);

}  // namespace

int main(int argc, char** argv) {
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    Bench::Ratio("variant-copy-scalars", R.Ns("VariantCopyScalars"), R.Ns("QVariantCopyScalars"), 1.0);
    Bench::Ratio("variant-copy-texts", R.Ns("VariantCopyTexts"), R.Ns("QVariantCopyTexts"), 1.0);
    Bench::Ratio("variant-sum-loop", R.Ns("VariantSumLoop"), R.Ns("QVariantSumLoop"), 1.0);
    Bench::Ratio("variant-mixed-sum-loop", R.Ns("VariantMixedSumLoop"), R.Ns("QVariantSumLoop"), 1.0);
    Bench::Ratio("variant-compare", R.Ns("VariantCompare"), R.Ns("QVariantCompare"), 1.0);
  });
}
