// Format, FormatFloat, FloatToStr and FormatDateTime, each against Qt's own
// way of making the same text (QString::arg, QString::asprintf, QLocale,
// QString::number, QDateTime::toString), a batch of formats each in
// alternating rounds, thread CPU time. Each case prints its time a format
// (TIME, ns) and its ratio to Qt's; the goals are those ratios (the old
// target, 2 million simple formats a second on one core, was a time alone).

#include "bench/support/BenchSupport.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QLocale>

#include <string>

namespace format_bench {

const int Batch = int(Bench::Size(200'000, 100));
const int Rounds = int(Bench::Size(9, 1));

// Ours and the peer, each making Batch texts from the same values.
void Compare(benchmark::State& State, const std::function<void(int)>& Ours, const std::function<void(int)>& Peer) {
  Bench::AgainstPeer(
      State, Rounds,
      [&] {
        for (int i = 0; i < Batch; ++i) Ours(i);
      },
      [&] {
        for (int i = 0; i < Batch; ++i) Peer(i);
      });
}

void BM_FormatInt(benchmark::State& state) {
  const String fmt = QStringLiteral("Order %d"), qt = QStringLiteral("Order %1");
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(Format(fmt, {i})); },
      [&](int i) { benchmark::DoNotOptimize(qt.arg(i)); });
}

void BM_FormatString(benchmark::State& state) {
  const String fmt = QStringLiteral("%s.%s"), qt = QStringLiteral("%1.%2");
  const String a = QStringLiteral("tOrders"), b = QStringLiteral("Price");
  Compare(
      state, [&](int) { benchmark::DoNotOptimize(Format(fmt, {a, b})); },
      [&](int) { benchmark::DoNotOptimize(qt.arg(a, b)); });
}

double Value(int i, double From, double Step) { return From + Step * i; }

void BM_FormatFixed(benchmark::State& state) {
  const String fmt = QStringLiteral("%9.2f");
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(Format(fmt, {Value(i, 1234.5678, 0.01)})); },
      [&](int i) { benchmark::DoNotOptimize(QString::asprintf("%9.2f", Value(i, 1234.5678, 0.01))); });
}

void BM_FormatMoney(benchmark::State& state) {
  const String fmt = QStringLiteral("%2.2m");
  const QLocale locale;
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(Format(fmt, {Value(i, 1234.5678, 0.01)})); },
      [&](int i) { benchmark::DoNotOptimize(locale.toCurrencyString(Value(i, 1234.5678, 0.01), QString(), 2)); });
}

void BM_FormatFloatPicture(benchmark::State& state) {
  const String fmt = QStringLiteral("#,##0.00");
  const QLocale locale;
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(FormatFloat(fmt, Value(i, 1234567.891, 0.01))); },
      [&](int i) { benchmark::DoNotOptimize(locale.toString(Value(i, 1234567.891, 0.01), 'f', 2)); });
}

void BM_FormatFloatSections(benchmark::State& state) {
  const String fmt = QStringLiteral("0.00;-0.00;\"zero\"");
  const String zero = QStringLiteral("zero");
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(FormatFloat(fmt, Value(i % 400, -50, 0.25))); },
      [&](int i) {
        const double v = Value(i % 400, -50, 0.25);
        benchmark::DoNotOptimize(v == 0 ? zero : QString::number(v, 'f', 2));
      });
}

void BM_FloatToStr(benchmark::State& state) {
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(FloatToStr(Value(i, 0.1, 0.1))); },
      [&](int i) { benchmark::DoNotOptimize(QString::number(Value(i, 0.1, 0.1), 'g', 15)); });
}

void BM_FormatDateTime(benchmark::State& state) {
  const String fmt = QStringLiteral("dd.mm.yyyy hh:nn:ss"), qt = QStringLiteral("dd.MM.yyyy hh:mm:ss");
  // The peer turns the same day number into Qt's date and time first.
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  Compare(
      state, [&](int i) { benchmark::DoNotOptimize(FormatDateTime(fmt, Value(i, 46000.25, 0.001))); },
      [&](int i) {
        const double t = Value(i, 46000.25, 0.001);
        benchmark::DoNotOptimize(epoch.addMSecs(qint64(t * 86'400'000.0 + 0.5)).toString(qt));
      });
}

struct TCase {
  const char* Run;
  void (*Bench)(benchmark::State&);
  const char* Peer;
  double Goal;
};

const TCase Cases[] = {
    {"BM_FormatInt", BM_FormatInt, "qstring-arg", 3},
    {"BM_FormatString", BM_FormatString, "qstring-arg", 3},
    {"BM_FormatFixed", BM_FormatFixed, "qstring-asprintf", 3},
    {"BM_FormatMoney", BM_FormatMoney, "qlocale-currency", 3},
    {"BM_FormatFloatPicture", BM_FormatFloatPicture, "qlocale-tostring", 3},
    {"BM_FormatFloatSections", BM_FormatFloatSections, "qstring-number", 3},
    {"BM_FloatToStr", BM_FloatToStr, "qstring-number", 3},
    {"BM_FormatDateTime", BM_FormatDateTime, "qdatetime-tostring", 3},
};

void Register() {
  for (const TCase& c : Cases) benchmark::RegisterBenchmark(c.Run, c.Bench)->Iterations(1);
}

const bool Added = Bench::AddSuite("bench_rtl_format", Register, [](const Bench::Reporter& R) {
  std::printf("%d formats a round; thread CPU time\n", Batch);
  for (const TCase& c : Cases)
    Bench::PeerRatio(R, c.Run, std::string("rtl-") + (c.Run + 3), c.Peer, c.Goal, 1e6 / Batch, "ns");
});

}  // namespace format_bench
