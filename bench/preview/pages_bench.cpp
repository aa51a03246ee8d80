// A prepared report of 10,000 pages with 50 objects each (a page header
// and nine data bands of four texts) built into the page store with
// unloading to the temporary file, saved, and loaded again with its pages
// left in the file until they are shown: the whole must stay under 5 s and
// the resident memory under 200 MB. Prints time and peak memory as GOAL
// lines, and the load against Qt's own XML stream reader reading the same
// file as a RATIO line (at most 1.0: a load that leaves the pages in the
// file need do no more than read it through once).

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Streams.h"
#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sys/resource.h>

#include <cstdio>

namespace pages_bench {

const int PageCount = int(Bench::Size(10000, 100));
constexpr int Rows = 9;

double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

struct TDesign {
  TfrxReportPage* Page;
  TfrxPageHeader* Header;
  TfrxMasterData* Data;
  TfrxMemoView* Cells[4];
};

TDesign MakeDesign(TfrxReport* Report) {
  TDesign d{};
  d.Page = new TfrxReportPage(Report);
  d.Page->SetName(QStringLiteral("Page1"));
  d.Header = new TfrxPageHeader(d.Page);
  d.Header->SetName(QStringLiteral("PageHeader1"));
  d.Header->SetBounds(0, 0, 718, 40);
  for (int i = 0; i < 4; ++i) {
    auto* title = new TfrxMemoView(d.Header);
    title->SetName(QStringLiteral("Title%1").arg(i + 1));
    title->SetBounds(i * 180, 0, 170, 30);
    title->SetText(QStringLiteral("Заголовок %1").arg(i + 1));
  }
  d.Data = new TfrxMasterData(d.Page);
  d.Data->SetName(QStringLiteral("MasterData1"));
  d.Data->SetBounds(0, 40, 718, 22);
  for (int i = 0; i < 4; ++i) {
    d.Cells[i] = new TfrxMemoView(d.Data);
    d.Cells[i]->SetName(QStringLiteral("Memo%1").arg(i + 1));
    d.Cells[i]->SetBounds(i * 180, 0, 170, 20);
  }
  return d;
}

void BM_BuildSaveLoad(benchmark::State& State) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("big.fp3"));
  double buildS = 0, saveS = 0, loadS = 0, peerS = 0;
  qint64 bytes = 0;
  for (auto _ : State) {
    QElapsedTimer timer;
    timer.start();
    {
      TfrxReport report(nullptr);
      report.EngineOptions()->SetUseFileCache(true);
      report.EngineOptions()->SetTempDir(dir.path());
      TfrxPreviewPages pages(&report);
      TfrxCustomEngine engine(&report);
      engine.SetFinalPass(true);
      pages.SetEngine(&engine);
      TDesign d = MakeDesign(&report);
      pages.Initialize();
      pages.AddSourcePage(d.Page);
      for (int p = 0; p < PageCount; ++p) {
        pages.AddPage(d.Page);
        pages.AddObject(d.Header);
        for (int r = 0; r < Rows; ++r) {
          d.Data->SetTop(40 + r * 22.5);
          for (int c = 0; c < 4; ++c)
            d.Cells[c]->SetText(QStringLiteral("Заказ %1, строка %2.%3").arg(p).arg(r).arg(c));
          pages.AddObject(d.Data);
        }
      }
      pages.Finish();
      buildS = timer.nsecsElapsed() / 1e9;
      timer.restart();
      pages.SaveToFile(file);
      saveS = timer.nsecsElapsed() / 1e9;
    }
    timer.restart();
    {
      TfrxReport report(nullptr);
      TfrxPreviewPages pages(&report);
      pages.LoadFromStream(new TFileStream(file, fmOpenRead | fmShareDenyWrite), true);
      for (int p : {0, PageCount / 2, PageCount - 1}) benchmark::DoNotOptimize(pages.GetPage(p));
      if (pages.GetCount() != PageCount) State.SkipWithError("pages lost");
    }
    loadS = timer.nsecsElapsed() / 1e9;
    bytes = QFileInfo(file).size();

    // The peer: Qt's XML stream reader through the same file.
    timer.restart();
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    qint64 elements = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
    benchmark::DoNotOptimize(elements);
    peerS = timer.nsecsElapsed() / 1e9;
  }
  const double total = buildS + saveS + loadS;
  State.counters["build_s"] = buildS;
  State.counters["save_s"] = saveS;
  State.counters["load_s"] = loadS;
  State.counters["total_s"] = total;
  State.counters["peak_MB"] = PeakMB();
  State.counters["file_MB"] = double(bytes) / 1048576.0;
  State.counters["load_vs_QXmlStreamReader"] = loadS / peerS;
  State.counters["load_peer_s"] = peerS;
}

void Register() {
  frxRegisterReportClasses();
  benchmark::RegisterBenchmark("BM_BuildSaveLoad", BM_BuildSaveLoad)->Iterations(1)->Unit(benchmark::kSecond);
}

const bool Added = Bench::AddSuite("preview_bench", Register, [](const Bench::Reporter& R) {
  const char* const run = "BM_BuildSaveLoad";
  const auto ms = [&](const char* Counter) {
    const double s = R.Counter(run, Counter);
    return s < 0 ? -1 : s * 1e3;
  };
  std::printf("%d pages x 50 objects: build %.0f ms, save %.0f ms, load %.0f ms; file %.1f MB\n", PageCount,
              ms("build_s"), ms("save_s"), ms("load_s"), R.Counter(run, "file_MB"));
  Bench::Goal("pages-build-save-load", ms("total_s"), 5000.0);
  Bench::Goal("pages-peak-memory", R.Counter(run, "peak_MB"), 200.0, "MB");
  Bench::Ratio("pages-load-vs-qxmlstreamreader", ms("load_s"), ms("load_peer_s"), 1.0);
});

}  // namespace pages_bench
