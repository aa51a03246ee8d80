// A prepared report of 10,000 pages with 50 objects each (a page header
// and nine data bands of four texts) built into the page store with
// unloading to the temporary file, saved, and loaded again with its pages
// left in the file until they are shown, against the peer, Qt's XML stream
// reader and writer passing the saved file into another and the reader
// through both files (the same document written once and read twice), in
// alternating rounds: the whole at most 2 x the peer, the resident memory
// under 200 MB (a GOAL line: load does not move it), and the load against
// the reader through the same file as a RATIO line, the median of the
// rounds' own ratios (at most 1.0: a load that leaves the pages in the file
// need do no more than read it through once).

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
#include <QXmlStreamWriter>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace pages_bench {

// Each round's load and read of the last run, for the load's ratio.
std::vector<double> GLoads, GReads;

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

// Reads File through with Qt's XML stream reader, counting its elements.
qint64 ReadThrough(const QString& File) {
  QFile f(File);
  f.open(QIODevice::ReadOnly);
  QXmlStreamReader xml(&f);
  qint64 elements = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
  return elements;
}

// Passes File element by element through Qt's XML stream reader into its
// stream writer writing To.
void CopyThrough(const QString& File, const QString& To) {
  QFile in(File), out(To);
  in.open(QIODevice::ReadOnly);
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QXmlStreamReader xml(&in);
  QXmlStreamWriter writer(&out);
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartDocument: writer.writeStartDocument(); break;
      case QXmlStreamReader::StartElement:
        writer.writeStartElement(xml.name().toString());
        writer.writeAttributes(xml.attributes());
        break;
      case QXmlStreamReader::EndElement: writer.writeEndElement(); break;
      case QXmlStreamReader::Characters: writer.writeCharacters(xml.text().toString()); break;
      case QXmlStreamReader::EndDocument: writer.writeEndDocument(); break;
      default: break;
    }
  }
}

// The pages built, saved and loaded, against the peer, Qt's stream reader
// and writer passing the saved file into another and its reader through the
// copy, in alternating rounds (wall time: the page store writes and reads
// its temporary file). The load alone is compared with the reader through
// the saved file in the same rounds.
void BM_BuildSaveLoad(benchmark::State& State) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("big.fp3"));
  const String copy = dir.filePath(QStringLiteral("copy.xml"));
  std::vector<double> builds, saves, loads, totals, peers, reads;
  qint64 bytes = 0;
  const auto ours = [&] {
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
      builds.push_back(timer.nsecsElapsed() / 1e6);
      timer.restart();
      pages.SaveToFile(file);
      saves.push_back(timer.nsecsElapsed() / 1e6);
    }
    timer.restart();
    {
      TfrxReport report(nullptr);
      TfrxPreviewPages pages(&report);
      pages.LoadFromStream(new TFileStream(file, fmOpenRead | fmShareDenyWrite), true);
      for (int p : {0, PageCount / 2, PageCount - 1}) benchmark::DoNotOptimize(pages.GetPage(p));
      if (pages.GetCount() != PageCount) State.SkipWithError("pages lost");
    }
    loads.push_back(timer.nsecsElapsed() / 1e6);
    totals.push_back(builds.back() + saves.back() + loads.back());
    bytes = QFileInfo(file).size();
  };
  const auto peer = [&] {
    QElapsedTimer timer;
    timer.start();
    CopyThrough(file, copy);
    const double copied = timer.nsecsElapsed() / 1e6;
    timer.restart();
    benchmark::DoNotOptimize(ReadThrough(copy));
    benchmark::DoNotOptimize(ReadThrough(file));
    reads.push_back(timer.nsecsElapsed() / 1e6 / 2);
    peers.push_back(copied + 2 * reads.back());
  };
  ours();  // the file the peer reads
  builds.clear(), saves.clear(), loads.clear(), totals.clear();
  const int rounds = int(Bench::Size(5, 1));
  for (auto _ : State)
    for (int round = 0; round < rounds; ++round) Bench::InTurns(round, ours, peer);
  State.counters["build_ms"] = Bench::Median(builds);
  State.counters["save_ms"] = Bench::Median(saves);
  State.counters["load_ms"] = Bench::Median(loads);
  State.counters["ours_ms"] = Bench::Median(totals);
  State.counters["peer_ms"] = Bench::Median(peers);
  State.counters["read_ms"] = Bench::Median(reads);
  GLoads = loads;
  GReads = reads;
  State.counters["peak_MB"] = PeakMB();
  State.counters["file_MB"] = double(bytes) / 1048576.0;
}

void Register() {
  frxRegisterReportClasses();
  benchmark::RegisterBenchmark("BM_BuildSaveLoad", BM_BuildSaveLoad)->Iterations(1)->Unit(benchmark::kSecond);
}

const bool Added = Bench::AddSuite("preview_bench", Register, [](const Bench::Reporter& R) {
  const char* const run = "BM_BuildSaveLoad";
  std::printf("%d pages x 50 objects: build %.0f ms, save %.0f ms, load %.0f ms (medians, wall); file %.1f MB\n",
              PageCount, R.Counter(run, "build_ms"), R.Counter(run, "save_ms"), R.Counter(run, "load_ms"),
              R.Counter(run, "file_MB"));
  Bench::PeerRatio(R, run, "pages-build-save-load", "qxmlstream-copy-and-read", 2.0, 1, "ms", "wall time");
  Bench::Goal("pages-peak-memory", R.Counter(run, "peak_MB"), 200.0, "MB");
  Bench::RoundsRatio("pages-load-vs-qxmlstreamreader", GLoads, GReads, 1.0, "wall time");
});

}  // namespace pages_bench
