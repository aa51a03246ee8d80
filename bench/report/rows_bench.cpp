// A band of many text objects side by side, built by the engine into the
// store of prepared pages: two rows of 400 and of 4,000 objects, one row of
// 10,000 and of 100,000 (a report of a wide table, a band pasted full).
// The build finds which objects move when the ones above them grow (the
// shift tree) by a sweep over the objects in the order of their tops;
// comparing every pair, and every object between each pair, took 11.8 s
// for the two rows of 4,000 and half a minute and a gigabyte for the row of
// 100,000. Goals: the larger size of each within 15 times the smaller one's
// processor time (a tenfold n log n is 12.5 times at these sizes, a walk
// over every pair a hundred), the median of three rounds' ratios, each
// round's larger build amid ten smaller ones, half before and half after.

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Streams.h"
#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rows_bench {

// A report file of one band with Down rows of Across text objects.
QByteArray RowsFile(int Across, int Down) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* band = new TfrxReportTitle(page);
  band->SetName(QStringLiteral("Title"));
  band->SetHeight(Down * 20.0);
  for (int row = 0; row < Down; ++row)
    for (int k = 0; k < Across; ++k) {
      auto* memo = new TfrxMemoView(band);
      memo->SetName(QStringLiteral("M%1").arg(row * Across + k));
      memo->SetBounds(k * 10.0, row * 20.0, 10, 18);
      memo->SetText(QStringLiteral("x"));
    }
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

struct TShape {
  const char* Case;
  int Across, Down;
};

const TShape kShapes[] = {{"two-rows-4000-vs-400-memos", 400, 2}, {"one-row-100000-vs-10000-memos", 10000, 1}};

// The processor times of each shape's builds, a round each.
std::vector<double> Near[std::size(kShapes)], Far[std::size(kShapes)];

// Loads the file and builds it as the preview does.
void Build(const QByteArray& File) {
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  report.EngineOptions()->SetNewSilentMode(simSilent);
  TMemoryStream s(File);
  report.LoadFromStream(&s);
  if (!report.PrepareReport(true) || pages.Count() != 1) {
    std::printf("the build failed: %s\n", qPrintable(report.Errors()->Text()));
    Bench::Fail();
  }
}

void BM_Rows(benchmark::State& State) {
  const int rounds = int(Bench::Size(3, 1));
  for (auto _ : State) {
    for (size_t s = 0; s < std::size(kShapes); ++s) {
      const TShape& shape = kShapes[s];
      const int across = int(Bench::Size(shape.Across, shape.Across / 10));
      const QByteArray small = RowsFile(across, shape.Down), large = RowsFile(across * 10, shape.Down);
      Build(small);
      Build(large);
      std::vector<double>& near = Near[s];
      std::vector<double>& far = Far[s];
      for (int round = 0; round < rounds; ++round) {
        // The larger build amid ten smaller ones, so both span the same
        // stretch of the machine's time.
        double smallMs = 0;
        for (int k = 0; k < 5; ++k) smallMs += Bench::BestMs(1, {}, [&] { Build(small); });
        const double largeMs = Bench::BestMs(1, {}, [&] { Build(large); });
        for (int k = 0; k < 5; ++k) smallMs += Bench::BestMs(1, {}, [&] { Build(small); });
        near.push_back(smallMs / 10);
        far.push_back(largeMs);
      }
    }
  }
}

void Register() { benchmark::RegisterBenchmark("BM_Rows", BM_Rows)->Iterations(1)->Unit(benchmark::kMillisecond); }

const bool Added = Bench::AddSuite("report_rows_bench", Register, [](const Bench::Reporter&) {
  for (size_t s = 0; s < std::size(kShapes); ++s) {
    if (Near[s].empty()) continue;
    Bench::Time(std::string(kShapes[s].Case) + "-smaller", Bench::Median(Near[s]));
    Bench::Time(std::string(kShapes[s].Case) + "-larger", Bench::Median(Far[s]));
    Bench::RoundsRatio(kShapes[s].Case, Far[s], Near[s], 15, "processor time, the median of the rounds' ratios");
  }
});

}  // namespace rows_bench
