// The grid export over the orders table `main` of 100,000 generated orders
// (an ADO query of every column, opened once, in a grid of a column per
// field), in thread CPU time:
//
//   Export/CSVAgainstLoop the grid's CSV export of every record into memory
//                  and the peer, a plain loop over the same dataset that
//                  takes each field's display text, quotes it and
//                  fwrite()s it (into a memory stream), in alternating rounds
//   Export/<format> each of the other writers of the copy alone
//   Copy/AgainstCSV Ctrl+C's copy action of every record (all five formats
//                  onto the clipboard) and the CSV export, in alternating
//                  rounds, their medians compared; each copy's time is
//                  printed too (the first two of the process write their
//                  payloads into fresh memory, the later ones into the
//                  blocks of the copy before last)
//
// Targets: the export at most 2 x the plain loop; the copy at most 3 x the
// CSV export. The ratios are printed at the end. Needs the MariaDB server
// of the tests (QUORVEL_DB_PORT); without one the program says so.
#include "bench/support/BenchSupport.h"
#include "bench/support/OrdersFill.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "gridtools/DBGridEhClipboard.h"
#include "gridtools/DBGridEhExportRTF.h"
#include "gridtools/DBGridEhExportText.h"
#include "gridtools/DBGridEhVCLDBIF.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestServer.h"

#include <QApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace export_bench {

const int Rows = int(Bench::Size(100'000, 2'000));

const TestServer& Server() {
  static const TestServer server;
  return server;
}

String DbName() { return QStringLiteral("qbench_export_%1").arg(::getpid()); }

struct TSetup {
  std::unique_ptr<TADOConnection> Connection;
  std::unique_ptr<TADOQuery> Query;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TDBGridEh> Grid;
};
std::unique_ptr<TSetup> GSetup;
String GError;
std::map<std::string, double> GMeanMs;
std::vector<double> GCopiesMs;

TSetup* Setup() {
  if (GSetup || !GError.isEmpty()) return GSetup.get();
  GError = Server().Probe();
  if (!GError.isEmpty()) return nullptr;
  if (!Server().CreateDatabase(DbName(), {}, GError)) return nullptr;
  const TestServer::Result r = Server().Run({DbName()}, QByteArray::fromStdString(Bench::OrdersFillSql(Rows)), -1);
  if (!r.Ok) {
    GError = r.Error;
    return nullptr;
  }
  auto s = std::make_unique<TSetup>();
  s->Connection = std::make_unique<TADOConnection>(nullptr);
  s->Connection->SetLoginPrompt(false);
  s->Connection->SetConnectionString(ADOConnectionString(Server().Settings(DbName())));
  s->Query = std::make_unique<TADOQuery>(nullptr);
  s->Query->SetConnection(s->Connection.get());
  s->Query->SQL()->SetText(QStringLiteral("SELECT * FROM main ORDER BY id"));
  s->Query->Open();
  s->Source = std::make_unique<TDataSource>(nullptr);
  s->Source->SetDataSet(s->Query.get());
  s->Grid = std::make_unique<TDBGridEh>(nullptr);
  s->Grid->SetBounds(0, 0, 1280, 800);
  s->Grid->SetDataSource(s->Source.get());
  for (int i = 0; i < s->Query->FieldCount(); ++i)
    s->Grid->Columns()->Add()->SetFieldName(s->Query->Fields().Fields(i)->FieldName());
  GSetup = std::move(s);
  return GSetup.get();
}

// The peer: the same texts, quoted, fwrite()n by hand into Out.
void LoopCsv(TDataSet* ds, FILE* out) {
  ds->DisableControls();
  const TBookmark at = ds->Bookmark();
  ds->First();
  bool firstLine = true;
  while (!ds->Eof()) {
    if (!firstLine) std::fwrite("\r\n", 1, 2, out);
    firstLine = false;
    for (int i = 0; i < ds->FieldCount(); ++i) {
      if (i > 0) std::fwrite(";", 1, 1, out);
      String text = ds->Fields().Fields(i)->DisplayText();
      text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      const QByteArray bytes = UnicodeToAnsi(QLatin1Char('"') + text + QLatin1Char('"'));
      std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    }
    ds->Next();
  }
  ds->GotoBookmark(at);
  ds->EnableControls();
}

// The grid's CSV export and the plain loop in alternating rounds.
void BM_ExportCsv(benchmark::State& State) {
  TSetup* s = Setup();
  if (!s) return State.SkipWithError("no database server");
  TMemoryStream ms;
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = nullptr;
  const auto reopen = [&] {
    if (out) std::fclose(out);
    std::free(buffer);
    buffer = nullptr;
    out = open_memstream(&buffer, &size);
  };
  std::vector<double> medians;
  for (auto _ : State)
    medians = Bench::AlternatingMedianMs(
        int(Bench::Size(9, 1)),
        {[&] { WriteDBGridEhToExportStream(TDBGridEhExportAsCSV::StaticClass(), s->Grid.get(), &ms, true); },
         [&] { LoopCsv(s->Query.get(), out); }},
        {[&] { ms.Clear(); }, reopen});
  if (out) std::fclose(out);
  std::free(buffer);
  GMeanMs["export"] = medians[0];
  GMeanMs["loop"] = medians[1];
  State.counters["export_ms"] = medians[0];
  State.counters["loop_ms"] = medians[1];
  State.counters["MB"] = double(ms.Size()) / 1e6;
}

// Each writer of the copy alone, to see where the copy's time goes.
void BM_ExportFormat(benchmark::State& State, TClass Writer, const char* Name) {
  TSetup* s = Setup();
  if (!s) return State.SkipWithError("no database server");
  TMemoryStream ms;
  GMeanMs[Name] = Bench::MeanStepMs(
      State, [&] { ms.Clear(); }, [&] { WriteDBGridEhToExportStream(Writer, s->Grid.get(), &ms, true); });
  // The size of the payload: the copy's time follows the bytes it writes.
  State.counters["MB"] = double(ms.Size()) / 1e6;
}

// The copy and the CSV export in alternating rounds, so that the machine's
// load falls on both alike; the medians are compared. Seven rounds: the
// first two copies of the process write fresh memory, the median is that
// of the copies after them.
void BM_CopyAgainstCsv(benchmark::State& State) {
  TSetup* s = Setup();
  if (!s) return State.SkipWithError("no database server");
  TMemoryStream ms;
  std::vector<double> medians;
  // Each copy's own time: the first two of the process write fresh memory,
  // the later ones the blocks of the copy before last.
  std::vector<double> copies;
  const auto copy = [&] {
    const double start = Bench::ThreadCpuMs();
    DBGridEh_DoCopyAction(s->Grid.get(), true);
    copies.push_back(Bench::ThreadCpuMs() - start);
  };
  for (auto _ : State)
    medians = Bench::AlternatingMedianMs(
        int(Bench::Size(7, 1)),
        {copy,
         [&] { WriteDBGridEhToExportStream(TDBGridEhExportAsCSV::StaticClass(), s->Grid.get(), &ms, true); }},
        {[] {}, [&] { ms.Clear(); }});
  GMeanMs["copy"] = medians[0];
  GMeanMs["copy-csv"] = medians[1];
  GMeanMs["first-copy"] = copies.empty() ? 0 : copies.front();
  GCopiesMs = copies;
  State.counters["copy_ms"] = medians[0];
  State.counters["csv_ms"] = medians[1];
}

void Register() {
  InstallDBGridEhClipboardActions();
  benchmark::RegisterBenchmark("Export/CSVAgainstLoop", BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Export/Text", BM_ExportFormat, TDBGridEhExportAsText::StaticClass(), "text")
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Export/UnicodeText", BM_ExportFormat, TDBGridEhExportAsUnicodeText::StaticClass(),
                               "unicode")
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Export/RTF", BM_ExportFormat, TDBGridEhExportAsRTF::StaticClass(), "rtf")
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Export/VCLDBIF", BM_ExportFormat, TDBGridEhExportAsVCLDBIF::StaticClass(), "vcldbif")
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Copy/AgainstCSV", BM_CopyAgainstCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
}

void PrintResults(const Bench::Reporter&) {
  std::printf("%d orders; thread CPU time\n", Rows);
  if (!GError.isEmpty()) {
    std::printf("RATIO export-csv-vs-plain-loop ratio=n/a (no database server: %s)\n", qPrintable(GError));
    std::fflush(stdout);
    return;
  }
  Bench::Ratio("export-csv-vs-plain-loop", GMeanMs["export"], GMeanMs["loop"], 2.0);
  Bench::Ratio("ctrl-c-five-formats-vs-csv-export", GMeanMs["copy"], GMeanMs["copy-csv"], 3.0);
  Bench::Time("ctrl-c-first-copy-of-the-process", GMeanMs["first-copy"]);
  std::printf("copies (ms, in order):");
  for (double ms : GCopiesMs) std::printf(" %.0f", ms);
  std::printf("\n");
  std::fflush(stdout);
}

// The grid, the query and its connection go before the database they read.
void Teardown() {
  const bool drop = bool(GSetup);
  GSetup.reset();
  if (drop) Server().DropDatabase(DbName());
}

const bool Added = Bench::AddSuite("bench_gridtools_export", Register, PrintResults, Teardown);

}  // namespace export_bench
