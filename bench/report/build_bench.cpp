// The cash report of the application (app/reports/cash.fr3) built from an
// in-memory dataset of 1,000, 10,000 and 100,000 orders into the store of
// prepared pages, as the preview builds it: targets 10,000 rows in at most
// 20 times the plain loop below (run in turns with the builds) with at most
// 100 MiB at the peak, and 100,000 rows in at most 11 times the 10,000-row
// time with at most 200 MiB. Each size is built five times, each amid ten
// builds of ten times fewer rows, and the growth line is the median of the
// rounds' ratios of the two (the thread's processor time); every build's
// time and page faults are printed: after an untimed first build, the
// builds of either size reuse the heap's pages (some 150 page faults a
// build of 100,000 rows). A round's single build of ten times fewer rows
// would sample a tenth of the stretch the larger one spans, on a machine
// whose processor time for the same work moves by half within a minute. The
// plain loop reads the seven values of every row and formats the four
// amounts as money, the least any report of this layout has to do.
//
// Also printed: the thread CPU time of making and freeing one report, and
// the snapshot every build takes of the cash report (saved before the build,
// loaded back after it) against Qt's stream writer and reader doing the same
// with the document as a plain tree of elements (at most 3 times).
//
// The same run prints the built pages into a PDF through the PDF printer
// (Print, no dialog, the PDF writer of platform/print): targets 10,000 rows
// (about 193 pages) in at most half the time of the same print through Qt's
// own PDF engine (frxPdfThroughQt; the two in turns, not run at 100,000
// rows), 100,000 rows in at most 11 times the 10,000; each size against ten
// times fewer rows printed ten times around each print, the median of the
// rounds' ratios (every print's time is printed too). The peer-free baseline draws
// the same texts and lines straight into a QPdfWriter with QPainter;
// printing is given as a multiple of it. QUORVEL_BENCH_KEEP_PDF=1 keeps the files.
//
// For reference (not run): a peer Qt report engine took 2.44 / 25.0 / 300 s
// and 62 / 245 / 2,070 MiB on this layout (20 / 193 / 1,924 pages), and
// printed 1,000 / 10,000 / 100,000 rows into a PDF in 0.47 / 4.56 / 45.6 s.

#include "CashOrders.h"
#include "XmlTree.h"
#include "bench/support/BenchSupport.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/data/Field.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "preview/PreviewPages.h"
#include "report/Engine.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/support/data/TestDataSet.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace build_bench {

// Resident memory at its peak since the last reset, MiB.
double PeakMiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// Starts a new peak from the memory in use now.
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The orders of a shop's month (CashOrders.h): Russian device names,
// amounts printed with the rouble sign and thousands separators.
std::unique_ptr<TTestDataSet> Orders(int Rows) {
  auto ds = std::make_unique<TTestDataSet>();
  ds->AddFieldDef(QStringLiteral("id"), ftInteger)
      .AddFieldDef(QStringLiteral("date_end"), ftDateTime)
      .AddFieldDef(QStringLiteral("brand"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("model"), ftWideString, 150)
      .AddFieldDef(QStringLiteral("w_total"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_buyTotal"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_total"), ftFloat);
  for (int i = 1; i <= Rows; ++i) {
    const cash_orders::TOrder o = cash_orders::Order(i, Rows);
    const TDateTime at = EncodeDate(2024, 3, Word(o.Day)) + (o.Hour * 3600 + o.Minute * 60 + o.Second) / 86400.0;
    ds->AddRecord({o.Id, Variant::FromDateTime(at), o.Brand, o.Model, o.Works ? Variant(*o.Works) : Variant::Null(),
                   Variant(o.Bought), Variant(o.Sold)});
  }
  ds->Open();
  return ds;
}

struct TResult {
  double Seconds = 0;
  double CpuMs = 0;
  double PeakMiB = 0;
  int Pages = 0;
  long long Faults = 0;  // the thread's page faults
};

// The cash report loaded into Report over Source, its values given and its
// script prepared, as the program does before a build.
void LoadCash(TfrxReport& Report, TfrxDBDataset& Source) {
  TFileStream in(QStringLiteral(QUORVEL_APP_REPORTS_DIR "/cash.fr3"), fmOpenRead | fmShareDenyWrite);
  Report.LoadFromStream(&in);
  Report.DataSets()->Add(&Source);
  Report.OnGetValue = [](const String& Name, Variant& Value) {
    if (Name.compare(QLatin1StringView("dateFrom"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-01");
    if (Name.compare(QLatin1StringView("dateTo"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-31");
  };
  Report.PrepareScript();
}

TResult BuildCash(int Rows) {
  std::unique_ptr<TTestDataSet> table = Orders(Rows);
  TfrxDBDataset source(nullptr);
  source.SetUserName(QStringLiteral("kassaReport"));
  source.SetDataSet(table.get());
  ResetPeak();
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = Bench::ThreadCpuMs();
  const long long faultsStart = Bench::ThreadPageFaults();
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  LoadCash(report, source);
  const bool ok = report.Engine()->Run();
  TResult r;
  r.Seconds = timer.nsecsElapsed() / 1e9;
  r.CpuMs = Bench::ThreadCpuMs() - cpuStart;
  r.Faults = Bench::ThreadPageFaults() - faultsStart;
  r.PeakMiB = PeakMiB();
  r.Pages = pages.Count();
  if (!ok || report.Errors()->Count() > 0)
    std::printf("build failed: %s\n", report.Errors()->Text().toUtf8().constData());
  return r;
}

// What the growth lines measure.
const char kGrowthMeasure[] = "thread processor time, the median of the rounds' ratios";

// The runs of ten times fewer rows in a round of a growth line: as many as
// do the far size's work, half before its run and half after, so that the
// two sides of the round span the same stretch of the machine's time (a
// single near run would sample a tenth of it).
constexpr int kNearRuns = 10;

// Runs Far between the kNearRuns runs of Near (each giving its thread
// processor time, ms); returns the mean of Near's.
double AmidNear(const std::function<void()>& Far, const std::function<double()>& Near) {
  double ms = 0;
  for (int i = 0; i < kNearRuns / 2; ++i) ms += Near();
  Far();
  for (int i = kNearRuns / 2; i < kNearRuns; ++i) ms += Near();
  return ms / kNearRuns;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? 0 : Values[Values.size() / 2];
}

// A text or a line of a prepared page, at 96 dpi from the paper's corner.
struct TDrawn {
  QRectF Rect;
  String Text;  // empty for a line
  QFont Font;
};

struct TPrintResult {
  double Seconds = 0;  // medians of the prints
  double CpuMs = 0;
  std::vector<double> EachCpuMs;  // every print's, in the order they ran
  std::vector<double> NearCpuMs;  // the prints of ten times fewer rows, in the same rounds
  double BaselineSeconds = 0;
  double BaselineCpuMs = 0;
  double QtCpuMs = -1;  // through Qt's PDF engine (not at the largest size)
  int Pages = 0;
};

// The cash report built from Rows orders (not timed), ready to print.
struct TBuiltCash {
  std::unique_ptr<TTestDataSet> Table;
  TfrxDBDataset Source{nullptr};
  TfrxReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};

  explicit TBuiltCash(int Rows) : Table(Orders(Rows)) {
    Source.SetUserName(QStringLiteral("kassaReport"));
    Source.SetDataSet(Table.get());
    LoadCash(Report, Source);
    Report.Engine()->Run();
    // The pages are built: the next report built beside this one finds its
    // own data set by the name, not this one's (a report finds a data set
    // among all of the process by its name).
    static int built = 0;
    Source.SetUserName(QStringLiteral("builtKassaReport%1").arg(++built));
    TfrxPrintOptions* options = Report.PrintOptions();
    options->SetShowDialog(false);
    options->SetPrinter(frxPdfPrinterName());
  }

  // Prints the pages into File, from the page store (the cache of pages
  // emptied first), through Qt's PDF engine with ThroughQt: the thread's
  // processor time, ms.
  double Print(const QString& File, bool ThroughQt = false) {
    Pages.ClearPageCache();
    Report.PrintOptions()->SetPrnOutFileName(File);
    frxPdfThroughQt = ThroughQt;
    const double start = Bench::ThreadCpuMs();
    if (!Report.Print())
      std::printf("printing the cash report%s failed\n", ThroughQt ? " through Qt's PDF engine" : "");
    const double cpu = Bench::ThreadCpuMs() - start;
    frxPdfThroughQt = false;
    return cpu;
  }
};

// The cash report built from Rows orders (not timed), then printed into a
// PDF file Prints times; the baseline draws the same texts and lines with
// QPainter. Above 1,000 rows the report of ten times fewer rows is built
// too and printed amid each print, for the growth lines.
TPrintResult PrintCash(int Rows, int Prints) {
  TBuiltCash cash(Rows);
  std::optional<TBuiltCash> near;
  if (Rows > int(Bench::Size(1000, 10))) near.emplace(Rows / 10);
  TfrxPreviewPages& pages = cash.Pages;
  TPrintResult r;
  r.Pages = pages.Count();

  // What the baseline draws: every text and framed box of every page.
  std::vector<std::vector<TDrawn>> drawn(size_t(r.Pages));
  for (int p = 0; p < r.Pages; ++p) {
    TfrxReportPage* page = pages.GetPage(p);
    const double left = page->LeftMargin() * fr01cm, top = page->TopMargin() * fr01cm;
    TList* all = page->AllObjects();
    for (int i = 0; i < all->Count(); ++i) {
      auto* view = dynamic_cast<TfrxView*>(static_cast<TfrxComponent*>(all->Items(i)));
      if (!view) continue;
      const QRectF rect(view->AbsLeft() + left, view->AbsTop() + top, view->Width(), view->Height());
      if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(view)) {
        QFont font(memo->Font()->Name());
        font.setPointSizeF(memo->Font()->Size());
        drawn[size_t(p)].push_back({rect, memo->Text(), font});
        if (!memo->Frame()->Typ().Empty()) drawn[size_t(p)].push_back({rect, String(), QFont()});
      } else if (dynamic_cast<TfrxLineView*>(view)) {
        drawn[size_t(p)].push_back({rect, String(), QFont()});
      }
    }
  }
  pages.ClearPageCache();

  QTemporaryDir dir;
  // QUORVEL_BENCH_KEEP_PDF keeps the files to look at.
  if (!qEnvironmentVariableIsEmpty("QUORVEL_BENCH_KEEP_PDF")) {
    dir.setAutoRemove(false);
    std::printf("the PDF files of %d rows are in %s\n", Rows, qPrintable(dir.path()));
  }
  // Printed several times into the same file, the medians given: a single
  // print of 10,000 rows is short enough that a busy moment of the machine
  // moves it by a third, and the growth to 100,000 rows with it.
  // The same print through Qt's own PDF engine, the peer (not at the
  // largest size), and the print of ten times fewer rows take turns with
  // ours, the order turned each round, so that a change in the machine's
  // load falls on all alike.
  QElapsedTimer timer;
  double cpu = 0;
  std::vector<double> seconds, qtCpu;
  const auto print = [&] {
    timer.start();
    r.EachCpuMs.push_back(cash.Print(dir.filePath(QStringLiteral("cash.pdf"))));
    seconds.push_back(timer.nsecsElapsed() / 1e9);
  };
  std::vector<std::function<void()>> works{print};
  if (near)
    works[0] = [&] {
      r.NearCpuMs.push_back(AmidNear(print, [&] { return near->Print(dir.filePath(QStringLiteral("near.pdf"))); }));
    };
  if (Rows < 100000)
    works.push_back([&] { qtCpu.push_back(cash.Print(dir.filePath(QStringLiteral("cash-qt.pdf")), true)); });
  for (int k = 0; k < Prints; ++k) Bench::InTurns(k, works);
  r.Seconds = Median(seconds);
  r.CpuMs = Median(r.EachCpuMs);
  if (!qtCpu.empty()) r.QtCpuMs = Median(qtCpu);

  timer.restart();
  cpu = Bench::ThreadCpuMs();
  {
    QPdfWriter writer(dir.filePath(QStringLiteral("baseline.pdf")));
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double k = 1200.0 / 96;
    painter.scale(k, k);
    for (size_t p = 0; p < drawn.size(); ++p) {
      if (p > 0) writer.newPage();
      for (const TDrawn& d : drawn[p]) {
        if (d.Text.isEmpty()) {
          painter.drawRect(d.Rect);
        } else {
          painter.setFont(d.Font);
          painter.drawText(d.Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, d.Text);
        }
      }
    }
  }
  r.BaselineSeconds = timer.nsecsElapsed() / 1e9;
  r.BaselineCpuMs = Bench::ThreadCpuMs() - cpu;
  return r;
}

// Each size's builds or prints, in the order they ran: their thread
// processor times, those of ten times fewer rows in the same rounds (the
// growth lines read the rounds' ratios), and the builds' page faults.
struct TRounds {
  std::vector<double> CpuMs, NearCpuMs;
  std::vector<long long> Faults;
};

std::map<int, TRounds>& BuildRounds() {
  static std::map<int, TRounds> rounds;
  return rounds;
}

std::map<int, TRounds>& PrintRounds() {
  static std::map<int, TRounds> rounds;
  return rounds;
}

// The built cash report printed into a PDF, and the baseline drawing.
void BM_CashPrint(benchmark::State& State) {
  const int rows = int(Bench::Size(State.range(0), State.range(0) / 100));
  TPrintResult r;
  for (auto _ : State) r = PrintCash(rows, 5);
  PrintRounds()[int(State.range(0))] = {r.EachCpuMs, r.NearCpuMs, {}};
  State.SetIterationTime(r.Seconds);
  State.counters["pages"] = r.Pages;
  State.counters["cpu_ms"] = r.CpuMs;
  State.counters["baseline_ms"] = r.BaselineSeconds * 1000;
  State.counters["baseline_cpu_ms"] = r.BaselineCpuMs;
  State.counters["qt_cpu_ms"] = r.QtCpuMs;
}

// The baseline: every row's seven values read, the amounts formatted; its
// wall seconds, and its thread CPU time into CpuMs when given.
double Baseline(int Rows, double* CpuMs = nullptr) {
  std::unique_ptr<TTestDataSet> table = Orders(Rows);
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = Bench::ThreadCpuMs();
  qint64 chars = 0;
  std::vector<TField*> fields;
  for (int i = 0; i < table->FieldCount(); ++i) fields.push_back(table->Fields()[i]);
  for (table->First(); !table->Eof(); table->Next()) {
    chars += fields[0]->AsString().size() +
             FormatDateTime(QStringLiteral("dd-mm-yyyy"), fields[1]->AsDateTime()).size() +
             fields[2]->AsString().size() + fields[3]->AsString().size();
    const double works = fields[4]->AsFloat(), buy = fields[5]->AsFloat(), sold = fields[6]->AsFloat();
    for (double amount : {buy, sold, works, sold + works - buy})
      chars += Format(QStringLiteral("%2.2m"), {amount}).size();
  }
  benchmark::DoNotOptimize(chars);
  if (CpuMs) *CpuMs = Bench::ThreadCpuMs() - cpuStart;
  return timer.nsecsElapsed() / 1e9;
}

// The build of the cash report over Rows orders: five builds, the median
// time given. A single build of 10,000 rows is short enough that a busy
// moment of the machine moves it by a third, and the growth to 100,000 rows
// with it.
void BM_Cash(benchmark::State& State) {
  const int rows = int(Bench::Size(State.range(0), State.range(0) / 100));
  const int builds = 5;
  std::vector<double> seconds, cpu, loop, near;
  std::vector<long long> faults;
  double peak = 0;
  int pages = 0;
  // The plain loop over the same rows takes turns with the builds (below
  // 100,000 rows), the order turned each round.
  const auto build = [&] {
    const TResult r = BuildCash(rows);
    seconds.push_back(r.Seconds);
    cpu.push_back(r.CpuMs);
    faults.push_back(r.Faults);
    peak = std::max(peak, r.PeakMiB);
    pages = r.Pages;
  };
  const auto baseline = [&] {
    double ms = 0;
    Baseline(rows, &ms);
    loop.push_back(ms);
  };
  // Above 1,000 rows each build runs amid builds of ten times fewer rows,
  // for the growth line.
  std::vector<std::function<void()>> works{build};
  if (State.range(0) > 1000)
    works[0] = [&] { near.push_back(AmidNear(build, [&] { return BuildCash(rows / 10).CpuMs; })); };
  if (State.range(0) < 100000) works.push_back(baseline);
  // An untimed build first touches the pages the builds reuse.
  BuildCash(rows);
  for (auto _ : State)
    for (int k = 0; k < builds; ++k) Bench::InTurns(k, works);
  BuildRounds()[int(State.range(0))] = {cpu, near, faults};
  State.SetIterationTime(Median(seconds));
  State.counters["peak_MiB"] = peak;
  State.counters["pages"] = pages;
  State.counters["cpu_ms"] = Median(cpu);
  State.counters["loop_cpu_ms"] = loop.empty() ? -1 : Median(loop);
}

// The plain loop over the same rows.
void BM_Baseline(benchmark::State& State) {
  const int rows = int(Bench::Size(State.range(0), State.range(0) / 100));
  double seconds = 0;
  for (auto _ : State) seconds = Baseline(rows);
  State.SetIterationTime(seconds);
}

// A report made and freed, as each printed form makes one: its script, with
// the registrations the script's classes and functions need.
void BM_NewReport(benchmark::State& State) {
  double cpu = 0;
  int64_t n = 0;
  for (auto _ : State) {
    const double start = Bench::ThreadCpuMs();
    { TfrxReport report(nullptr); }
    cpu += Bench::ThreadCpuMs() - start;
    ++n;
  }
  State.counters["cpu_ms"] = n ? cpu / double(n) : 0;
}

// The snapshot of a build: the cash report saved into memory and loaded
// back, as PrepareReport does around every build, against Qt's stream
// writer and reader doing the same with the document as a plain tree of
// elements, a batch each in alternating rounds.
void BM_Snapshot(benchmark::State& State) {
  TfrxReport report(nullptr);
  TFileStream in(QStringLiteral(QUORVEL_APP_REPORTS_DIR "/cash.fr3"), fmOpenRead | fmShareDenyWrite);
  report.LoadFromStream(&in);
  TMemoryStream saved;
  report.SaveToStream(&saved);
  std::vector<BenchXmlTree::TNode> tree = BenchXmlTree::Load(saved.Bytes());
  const int batch = int(Bench::Size(20, 1));
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int i = 0; i < batch; ++i) {
          TMemoryStream snapshot;
          report.SaveToStream(&snapshot);
          snapshot.SetPosition(0);
          report.LoadFromStream(&snapshot);
        }
      },
      [&] {
        for (int i = 0; i < batch; ++i) tree = BenchXmlTree::Load(BenchXmlTree::Save(tree));
      });
  State.counters["batch"] = batch;
}

// The shop's Russian formats while the suite runs (money with the rouble
// sign and thousands separators), the process's own after it.
std::optional<TFormatSettings>& SavedFormats() {
  static std::optional<TFormatSettings> saved;
  return saved;
}

void Register() {
  SavedFormats() = FormatSettings;
  FormatSettings = TFormatSettings::Create(QLocale(QStringLiteral("ru_RU")));
  benchmark::RegisterBenchmark("BM_Snapshot", BM_Snapshot)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_NewReport", BM_NewReport)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Cash", BM_Cash)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CashPrint", BM_CashPrint)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Baseline", BM_Baseline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("report_build_bench", Register, [](const Bench::Reporter& R) {
  auto ms = [&](const char* Case, int Rows) { return R.Ms(std::string(Case) + "/" + std::to_string(Rows)); };
  for (int rows : {1000, 10000, 100000}) {
    const std::string name = "BM_Cash/" + std::to_string(rows);
    std::printf(
        "cash report, %d rows: %.1f ms (%.1f ms thread CPU; medians), %.0f pages, peak %.1f MiB; baseline loop %.1f ms, the "
        "build %.1f x it\n",
        rows, ms("BM_Cash", rows), R.Counter(name, "cpu_ms"), R.Counter(name, "pages"), R.Counter(name, "peak_MiB"),
        ms("BM_Baseline", rows), ms("BM_Cash", rows) / ms("BM_Baseline", rows));
    const TRounds& rounds = BuildRounds()[rows];
    std::printf("  each build's thread CPU, ms:");
    for (double t : rounds.CpuMs) std::printf(" %.1f", t);
    std::printf("; page faults:");
    for (long long f : rounds.Faults) std::printf(" %lld", f);
    std::printf("\n");
    // The growth is read on the thread's processor time (on a shared
    // machine the wall clock of the longer build holds more of the other
    // processes' turns), from the builds of the two sizes in each round.
    if (rows > 1000)
      Bench::RoundsRatio("cash-" + std::to_string(rows) + "-vs-" + std::to_string(rows / 10), rounds.CpuMs,
                         rounds.NearCpuMs, 11, kGrowthMeasure);
  }
  for (int rows : {1000, 10000, 100000}) {
    const std::string name = "BM_CashPrint/" + std::to_string(rows);
    const double cpu = R.Counter(name, "cpu_ms"), qt = R.Counter(name, "qt_cpu_ms");
    std::printf(
        "cash report printed into a PDF, %d rows (%.0f pages): %.1f ms thread CPU (%.1f ms wall; medians); QPainter "
        "on a QPdfWriter %.1f ms thread CPU (%.1f ms wall), the print %.2f x it",
        rows, R.Counter(name, "pages"), cpu, ms("BM_CashPrint", rows), R.Counter(name, "baseline_cpu_ms"),
        R.Counter(name, "baseline_ms"), cpu / R.Counter(name, "baseline_cpu_ms"));
    if (qt > 0)
      std::printf("; through Qt's PDF engine %.1f ms thread CPU, ours %.2f x it\n", qt, cpu / qt);
    else
      std::printf("\n");
    const TRounds& rounds = PrintRounds()[rows];
    std::printf("  each print's thread CPU, ms:");
    for (double t : rounds.CpuMs) std::printf(" %.1f", t);
    std::printf("\n");
    if (rows > 1000)
      Bench::RoundsRatio("print-" + std::to_string(rows) + "-vs-" + std::to_string(rows / 10), rounds.CpuMs,
                         rounds.NearCpuMs, 11, kGrowthMeasure);
  }
  Bench::Time("print-10000-rows", R.Counter("BM_CashPrint/10000", "cpu_ms"));
  Bench::Ratio("print-10000-rows-vs-qt-pdf-engine", R.Counter("BM_CashPrint/10000", "cpu_ms"),
               R.Counter("BM_CashPrint/10000", "qt_cpu_ms"), 0.5);
  std::printf("a new report made and freed: %.3f ms thread CPU\n", R.Counter("BM_NewReport", "cpu_ms"));
  std::printf("the build snapshot of the cash report saved and loaded back, beside a build of 1,000 rows in %.1f "
              "ms thread CPU:\n",
              R.Counter("BM_Cash/1000", "cpu_ms"));
  Bench::PeerRatio(R, "BM_Snapshot", "snapshot-save-and-reload", "qxmlstream-tree", 3.0,
                   1.0 / R.Counter("BM_Snapshot", "batch"));
  Bench::Time("cash-10000-rows", R.Counter("BM_Cash/10000", "cpu_ms"));
  Bench::Ratio("cash-10000-rows-vs-plain-loop", R.Counter("BM_Cash/10000", "cpu_ms"),
               R.Counter("BM_Cash/10000", "loop_cpu_ms"), 20.0);
  Bench::Goal("cash-10000-peak", R.Counter("BM_Cash/10000", "peak_MiB"), 100, "MiB");
  Bench::Goal("cash-100000-peak", R.Counter("BM_Cash/100000", "peak_MiB"), 200, "MiB");
  std::printf(
      "reference (not run): a peer Qt report engine 2.44 / 25.0 / 300 s, 62 / 245 / 2,070 MiB (20 / 193 / 1,924 "
      "pages)\n");
}, [] {
  if (SavedFormats()) FormatSettings = *SavedFormats();
  SavedFormats().reset();
});

}  // namespace build_bench
