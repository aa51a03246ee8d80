// Variant hot paths against QVariant doing the same work: copying values and
// summing in a loop, as grid painting and script loops do. Each pair runs in
// alternating rounds (a batch of passes over 1,000 values a round, thread
// CPU time, the medians compared), so that a change of the machine's load
// falls on both alike. A RATIO line per pair, each at most 1.0 (Variant no
// slower than QVariant), and a TIME line of ours in nanoseconds a value.

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Variant.h"

#include <QVariant>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 1000;
// Passes over the values a round (a round of a few milliseconds, far above
// the clock's grain), and the rounds.
const int kBatch = int(Bench::Size(1000, 1));
const int kRounds = int(Bench::Size(41, 1));

// Pass repeated kBatch times: the work of one round.
std::function<void()> Batch(std::function<void()> Pass) {
  return [Pass = std::move(Pass)] {
    for (int b = 0; b < kBatch; ++b) Pass();
  };
}

// Copying every value of Src into another vector, against the same with
// QVariants.
void CopyAgainstQVariant(benchmark::State& state, const std::vector<Variant>& src,
                         const std::vector<QVariant>& qsrc) {
  std::vector<Variant> dst(src.size());
  std::vector<QVariant> qdst(qsrc.size());
  Bench::AgainstPeer(
      state, kRounds,
      Batch([&] {
        for (size_t i = 0; i < src.size(); ++i) dst[i] = src[i];
        benchmark::DoNotOptimize(dst.data());
      }),
      Batch([&] {
        for (size_t i = 0; i < qsrc.size(); ++i) qdst[i] = qsrc[i];
        benchmark::DoNotOptimize(qdst.data());
      }));
}

void CopyScalars(benchmark::State& state) {
  std::vector<Variant> src;
  std::vector<QVariant> qsrc;
  for (int i = 0; i < kCount; ++i) {
    src.push_back(i % 2 ? Variant(i) : Variant(i * 0.5));
    qsrc.push_back(i % 2 ? QVariant(i) : QVariant(i * 0.5));
  }
  CopyAgainstQVariant(state, src, qsrc);
}

void CopyTexts(benchmark::State& state) {
  std::vector<Variant> src;
  std::vector<QVariant> qsrc;
  for (int i = 0; i < kCount; ++i) {
    src.push_back(Variant(QString::number(i)));
    qsrc.push_back(QVariant(QString::number(i)));
  }
  CopyAgainstQVariant(state, src, qsrc);
}

// s := s + i, the shape of a script loop, starting from an integer or (mixed)
// from a float; the peer sums through QVariant's own conversions.
void QVariantSumPass() {
  QVariant s = 0;
  for (int i = 0; i < kCount; ++i) s = QVariant(s.toInt() + QVariant(i).toInt());
  benchmark::DoNotOptimize(s);
}

void SumLoop(benchmark::State& state, bool Mixed) {
  Bench::AgainstPeer(state, kRounds,
                     Batch([Mixed] {
                       Variant s = Mixed ? Variant(0.0) : Variant(0);
                       for (int i = 0; i < kCount; ++i) s = s + Variant(i);
                       benchmark::DoNotOptimize(s);
                     }),
                     Batch(QVariantSumPass));
}

void Compare(benchmark::State& state) {
  std::vector<Variant> v;
  std::vector<QVariant> q;
  for (int i = 0; i < kCount; ++i) {
    v.push_back(i % 3 ? Variant(i) : Variant(i * 1.5));
    q.push_back(i % 3 ? QVariant(i) : QVariant(i * 1.5));
  }
  Bench::AgainstPeer(
      state, kRounds,
      Batch([&] {
        int less = 0;
        for (int i = 1; i < kCount; ++i) less += v[i - 1] < v[i];
        benchmark::DoNotOptimize(less);
      }),
      Batch([&] {
        int less = 0;
        for (int i = 1; i < kCount; ++i) less += QVariant::compare(q[i - 1], q[i]) == QPartialOrdering::Less;
        benchmark::DoNotOptimize(less);
      }));
}

// The cases, by the line each prints.
const std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>> kCases = {
    {"variant-copy-scalars", CopyScalars},
    {"variant-copy-texts", CopyTexts},
    {"variant-sum-loop", [](benchmark::State& s) { SumLoop(s, false); }},
    {"variant-mixed-sum-loop", [](benchmark::State& s) { SumLoop(s, true); }},
    {"variant-compare", Compare},
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& c : kCases)
    benchmark::RegisterBenchmark(c.first.c_str(), [&c](benchmark::State& s) { c.second(s); })->Iterations(1);
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    for (const auto& c : kCases) {
      const double ours = R.Counter(c.first, "ours_ms"), peer = R.Counter(c.first, "peer_ms");
      Bench::Time(c.first, ours < 0 ? ours : ours * 1e6 / (double(kBatch) * kCount), "ns");
      Bench::Ratio(c.first, ours, peer, 1.0);
    }
  });
}
