// Laying out 10,000 text objects of 200 Cyrillic characters each (target:
// under 300 ms), against Qt's own QTextLayout breaking the same texts at the
// same width. The first run is cold: no font measured yet in the process.

#include "platform/rtl/Lists.h"
#include "report/DrawText.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextLayout>

#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int Memos = 10000;

const std::vector<String>& Texts() {
  static const std::vector<String> texts = [] {
    const QStringList words = QStringLiteral(
                                  "ремонт устройства замена дисплея клиент гарантия выдан готово принят "
                                  "материалы работы стоимость итого диагностика неисправность аккумулятор "
                                  "корпус разъём плата прошивка сервисный центр квитанция")
                                  .split(QLatin1Char(' '));
    std::mt19937 rng(7);
    std::vector<String> result;
    for (int i = 0; i < Memos; ++i) {
      String s;
      while (s.size() < 200) s += words[int(rng() % words.size())] + QLatin1Char(' ');
      result.push_back(s.left(200));
    }
    return result;
  }();
  return texts;
}

void LayoutAll(TfrxDrawText& Text, TfrxFont& Font) {
  const TfrxRect box = frxRect(0, 0, 200, 1000);
  TStringList lines;
  int total = 0;
  TfrxDrawTextLock lock(&Text);
  for (const String& s : Texts()) {
    lines.Clear();
    lines.Add(s);
    Text.SetFont(&Font);
    Text.SetOptions(true, false, 0, true, true, false, false);
    Text.SetGaps(0, 0, 2);
    Text.SetDimensions(1, 1, 1, box, box);
    Text.SetText(&lines);
    total += int(Text.CalcHeight());
  }
  benchmark::DoNotOptimize(total);
}

void Run(benchmark::State& State) {
  TfrxDrawText text;
  TfrxFont font;
  font.SetName(QStringLiteral("Arial"));
  Texts();
  for (auto _ : State) LayoutAll(text, font);
}

// The first layout of the process: every character measured for the first time.
void BM_ReportLayoutCold(benchmark::State& State) { Run(State); }
BENCHMARK(BM_ReportLayoutCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReportLayout(benchmark::State& State) { Run(State); }
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMillisecond);

// Qt's own text layout breaking the same texts at the same width.
void BM_QtTextLayout(benchmark::State& State) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(83);
  for (auto _ : State) {
    int lines = 0;
    for (const String& s : Texts()) {
      QTextLayout layout(s, font);
      layout.beginLayout();
      while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(200 * 6.25);
        ++lines;
      }
      layout.endLayout();
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_QtTextLayout)->Unit(benchmark::kMillisecond);

class TReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& r : Runs) Ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, double> Ms;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") || !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto get = [&](const char* Prefix) {
    for (const auto& [name, ms] : reporter.Ms)
      if (name.rfind(Prefix, 0) == 0) return ms;
    return 0.0;
  };
  const double cold = get("BM_ReportLayoutCold"), warm = reporter.Ms["BM_ReportLayout"],
               qt = reporter.Ms["BM_QtTextLayout"];
  if (warm > 0 && qt > 0)
    std::printf(
        "10,000 memos of 200 Cyrillic characters: %.1f ms cold, %.1f ms warm (target: under 300 ms); "
        "QTextLayout %.1f ms, ratio %.2f\n",
        cold, warm, qt, warm / qt);
  return 0;
}
