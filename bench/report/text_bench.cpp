// Laying out 10,000 text objects of 200 Cyrillic characters each (target:
// under 300 ms), against Qt's own QTextLayout breaking the same texts at the
// same width (at most 1.0 times its time). The first run is cold (no font
// measured yet in the process) when the suite runs alone:
// bench_report --suite=report_text_bench. The warm layout and QTextLayout's
// run in alternating rounds, in thread CPU time; prints the TIME line of the
// warm layout and the RATIO line against QTextLayout.

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Lists.h"
#include "report/DrawText.h"

#include <QGuiApplication>
#include <QTextLayout>

#include <cstdio>
#include <random>

namespace text_bench {

const int Memos = int(Bench::Size(10000, 200));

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

TfrxFont& ArialFont() {
  static TfrxFont font;
  font.SetName(QStringLiteral("Arial"));
  return font;
}

// The first layout of the process: every character measured for the first time.
void BM_ReportLayoutCold(benchmark::State& State) {
  TfrxDrawText text;
  Texts();
  for (auto _ : State) LayoutAll(text, ArialFont());
}

// Qt's own text layout breaking the same texts at the same width.
void QtLayoutAll(const QFont& Font) {
  int lines = 0;
  for (const String& s : Texts()) {
    QTextLayout layout(s, Font);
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

// The warm layout and Qt's in alternating rounds, so that a change of the
// machine's load falls on both alike.
void BM_ReportLayoutVsQt(benchmark::State& State) {
  TfrxDrawText text;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(83);
  Texts();
  LayoutAll(text, ArialFont());
  QtLayoutAll(font);
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)), [&] { LayoutAll(text, ArialFont()); }, [&] { QtLayoutAll(font); });
}

void Register() {
  benchmark::RegisterBenchmark("BM_ReportLayoutCold", BM_ReportLayoutCold)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ReportLayoutVsQt", BM_ReportLayoutVsQt)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("report_text_bench", Register, [](const Bench::Reporter& R) {
  std::printf("%d memos of 200 Cyrillic characters: %.1f ms cold\n", Memos, R.Ms("BM_ReportLayoutCold"));
  Bench::PeerRatio(R, "BM_ReportLayoutVsQt", "report-text-layout", "qtextlayout", 1.0);
});

}  // namespace text_bench
