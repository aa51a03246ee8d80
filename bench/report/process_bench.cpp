// The whole process a shop's month takes to a PDF file: tools/reportrun on
// the cash report (app/reports/cash.fr3) over a typed CSV of 10,000 and
// 100,000 orders (CashOrders.h: Russian device names, amounts with the
// rouble sign and thousands separators under --locale ru_RU), measured by
// /usr/bin/time: the wall time and the peak resident memory of the process,
// from its start to the written file, and the file's size a page. The two
// sizes and the peer run in seven rounds, the order turned by one each
// round; the medians are read, every run is printed with the processor time
// beside the wall time (on a loaded machine the wall time holds other
// processes' turns). The growth is read in processor time, as the median of
// each round's ratio of its two runs.
//
// Goals: 10,000 rows in no more processor time than the same process
// writing its PDF through Qt's own engine (the peer, --pdf-through-qt, run
// in the same rounds) and in at most 100 MiB; 100,000 rows in at most 10
// times the 10,000-row processor time and 200 MiB; at most 30 KB a page. (The
// instructions grow with the rows alone, 6.71 G at 10,000 and 19.77 G at
// 30,000, each part of the process by the same factor; at 100,000 rows the
// page store is written and read back at 150 MiB instead of 15, far from
// the processor's caches: the ratio of the wall times was 9.8 on a quiet
// machine and 12.7 under load, when other processes share the caches and
// the processors; the rounds' ratios of processor time stay within 10.)
// A million rows (a CSV of some 88 MB, which reportrun reads as a stream)
// in at most 12 times the processor time of 100,000, in three rounds of
// the two, their order turned each round (first measured: 62 s against
// 6.7 s, 9.3 times, at a peak of 1.2 GiB against 160 MiB). At 10,000
// rows the process is some 6.8 G instructions: the build of the pages
// 2.6 G (the report's own expressions, run by the script engine, 0.7 G of
// it), their drawing into the PDF 2.0 G, reading them back from the page
// store 1.2 G and freeing them 0.3 G, the CSV file 0.2 G. At 100,000 rows
// the peak is the page store (a million elements of 96 bytes and their
// attribute texts) over the program's own 40 MiB.
// Peers in the same run: the print suite of report_build_bench prints the
// same pages through QPainter on a QPdfWriter and through Qt's own PDF
// engine; for reference (not run), a peer Qt report engine took 29.6 s for
// the 10,000 rows to PDF.
//
// To repeat a run by hand: QUORVEL_BENCH_KEEP_PDF=1 keeps the CSV files
// and the PDF files and prints the commands; pin the process and read the
// machine's load first (taskset -c 3 bench_report --suite=report_process_bench).

#include "CashOrders.h"
#include "bench/support/BenchSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace process_bench {

struct TRun {
  double Seconds = -1;
  double CpuSeconds = -1;  // user and system
  double PeakMiB = -1;
  double KBPerPage = -1;
  int Pages = 0;
};

struct TSize {
  std::vector<TRun> Runs;
  TRun Median;
};

// Rounds of the three runs.
constexpr int kRounds = 7;

// The key of the peer's runs among the results.
constexpr int kQtPeer = -10000;

std::map<int, TSize>& Results() {
  static std::map<int, TSize> results;
  return results;
}

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

double Median(std::vector<double> V) {
  if (V.empty()) return -1;
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// One run of reportrun under /usr/bin/time.
TRun RunOnce(const QString& Csv, const QString& Pdf, bool Print, bool ThroughQt) {
  QStringList args{QStringLiteral("-f"),
                   QStringLiteral("TIME %e %M %U %S"),
                   QStringLiteral(QUORVEL_REPORTRUN),
                   QStringLiteral(QUORVEL_APP_REPORTS_DIR "/cash.fr3"),
                   QStringLiteral("--locale"),
                   QStringLiteral("ru_RU"),
                   QStringLiteral("--csv"),
                   QStringLiteral("kassaReport=") + Csv,
                   QStringLiteral("--value"),
                   QStringLiteral("dateFrom=2024-03-01"),
                   QStringLiteral("--value"),
                   QStringLiteral("dateTo=2024-03-31"),
                   QStringLiteral("--pdf"),
                   Pdf};
  if (ThroughQt) args << QStringLiteral("--pdf-through-qt");
  if (Print) std::printf("  /usr/bin/time %s\n", qPrintable(args.join(QLatin1Char(' '))));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("/usr/bin/time"), args);
  TRun r;
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::printf("reportrun failed: %s\n%s\n", p.readAllStandardOutput().constData(),
                p.readAllStandardError().constData());
    return r;
  }
  for (const QByteArray& line : p.readAllStandardError().split('\n'))
    if (line.startsWith("TIME ")) {
      const QList<QByteArray> f = line.split(' ');
      r.Seconds = f.value(1).toDouble();
      r.PeakMiB = f.value(2).toDouble() / 1024;
      r.CpuSeconds = f.value(3).toDouble() + f.value(4).toDouble();
    }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("built: ")) r.Pages = line.mid(7).split(' ').first().toInt();
  if (r.Pages > 0) r.KBPerPage = QFileInfo(Pdf).size() / 1000.0 / r.Pages;
  return r;
}

// Both sizes measured in alternating rounds (10,000 rows, then 100,000, then
// 10,000 again ...), so that a change in the shared machine's load falls on
// both alike; the medians are read.
void BM_CashProcess(benchmark::State& State) {
  const bool keep = !qEnvironmentVariableIsEmpty("QUORVEL_BENCH_KEEP_PDF");
  if (keep) Dir().setAutoRemove(false);
  const int sizes[] = {10000, 100000};
  for (int full : sizes) {
    const int rows = int(Bench::Size(full, full / 100));
    const QString csv = Dir().filePath(QStringLiteral("cash-%1.csv").arg(rows));
    if (!QFile::exists(csv) && !cash_orders::WriteCsv(csv, rows)) {
      State.SkipWithError("the CSV file cannot be written");
      Bench::Fail();
      return;
    }
  }
  // Each round: 10,000 rows, 100,000 rows, and the peer: 10,000 rows
  // written by Qt's own PDF engine (kept under the key -10000), the order
  // turned by one from round to round, so that no size always runs first.
  const int kinds[] = {10000, 100000, kQtPeer};
  for (auto _ : State) {
    for (int k = 0; k < int(Bench::Size(kRounds, 1)); ++k) {
      for (int turn = 0; turn < 3; ++turn) {
        const int kind = kinds[(turn + k) % 3];
        const int full = kind == kQtPeer ? 10000 : kind;
        const int rows = int(Bench::Size(full, full / 100));
        const QString csv = Dir().filePath(QStringLiteral("cash-%1.csv").arg(rows));
        const QString pdf = Dir().filePath(QStringLiteral("cash-%1%2.pdf").arg(rows).arg(kind == kQtPeer ? "-qt" : ""));
        const TRun r = RunOnce(csv, pdf, keep && k == 0, kind == kQtPeer);
        if (r.Seconds < 0) {
          State.SkipWithError("reportrun failed");
          Bench::Fail();
          return;
        }
        Results()[kind].Runs.push_back(r);
      }
    }
  }
  for (int full : kinds) {
    TSize& size = Results()[full];
    std::vector<double> s, cpu, m, kb;
    for (const TRun& r : size.Runs) {
      s.push_back(r.Seconds);
      cpu.push_back(r.CpuSeconds);
      m.push_back(r.PeakMiB);
      kb.push_back(r.KBPerPage);
    }
    size.Median = {Median(s), Median(cpu), Median(m), Median(kb), size.Runs.back().Pages};
    const std::string n = std::to_string(full);
    State.counters["s_" + n] = size.Median.Seconds;
    State.counters["pages_" + n] = size.Median.Pages;
    State.counters["peak_MiB_" + n] = size.Median.PeakMiB;
  }
  State.SetIterationTime(Results()[10000].Median.Seconds);
}

// A million orders (a file of some 88 MB, read as a stream) against
// 100,000, in three rounds whose order turns: a run of a million takes a
// minute.
constexpr int kMillionRounds = 3;
std::vector<TRun> MillionRuns[2];  // 100,000 rows, then 1,000,000

void BM_CashProcessMillion(benchmark::State& State) {
  const int sizes[] = {int(Bench::Size(100000, 1000)), int(Bench::Size(1000000, 10000))};
  for (int rows : sizes) {
    const QString csv = Dir().filePath(QStringLiteral("cash-%1.csv").arg(rows));
    if (!QFile::exists(csv) && !cash_orders::WriteCsv(csv, rows)) {
      State.SkipWithError("the CSV file cannot be written");
      Bench::Fail();
      return;
    }
  }
  for (auto _ : State) {
    for (int k = 0; k < int(Bench::Size(kMillionRounds, 1)); ++k)
      for (int turn = 0; turn < 2; ++turn) {
        const int which = (turn + k) % 2;
        const int rows = sizes[which];
        const QString csv = Dir().filePath(QStringLiteral("cash-%1.csv").arg(rows));
        const QString pdf = Dir().filePath(QStringLiteral("cash-%1.pdf").arg(rows));
        const TRun r = RunOnce(csv, pdf, false, false);
        if (r.Seconds < 0) {
          State.SkipWithError("reportrun failed");
          Bench::Fail();
          return;
        }
        MillionRuns[which].push_back(r);
      }
  }
  State.SetIterationTime(MillionRuns[1].empty() ? 0 : MillionRuns[1].back().Seconds);
}

void Register() {
  benchmark::RegisterBenchmark("BM_CashProcess", BM_CashProcess)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CashProcessMillion", BM_CashProcessMillion)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("report_process_bench", Register, [](const Bench::Reporter&) {
  for (const auto& [rows, size] : Results()) {
    std::printf(
        "cash report to PDF%s, whole process, %d rows (%d pages): %.2f s (%.2f s of processor), peak %.1f MiB, "
        "%.1f KB a page (medians); each run, s:",
        rows == kQtPeer ? " through Qt's PDF engine" : "", rows == kQtPeer ? 10000 : rows, size.Median.Pages,
        size.Median.Seconds, size.Median.CpuSeconds, size.Median.PeakMiB, size.Median.KBPerPage);
    for (const TRun& r : size.Runs) std::printf(" %.2f", r.Seconds);
    std::printf("\n");
  }
  const TRun small = Results()[10000].Median, large = Results()[100000].Median;
  // The growth from the two runs of each round, in processor time: the two
  // ran one right after the other, and time spent waiting for a processor
  // on a busy machine is no work of the report's.
  std::vector<double> smallCpu, largeCpu;
  for (const TRun& r : Results()[10000].Runs) smallCpu.push_back(r.CpuSeconds);
  for (const TRun& r : Results()[100000].Runs) largeCpu.push_back(r.CpuSeconds);
  const TRun peer = Results()[kQtPeer].Median;
  Bench::Ratio("process-10000-rows-vs-qt-pdf-engine", small.CpuSeconds, peer.CpuSeconds, 1.0, "processor time");
  Bench::Goal("process-10000-peak", small.PeakMiB, 100, "MiB");
  Bench::Goal("process-10000-page-size", small.KBPerPage, 30, "KB");
  Bench::RoundsRatio("process-100000-vs-10000", largeCpu, smallCpu, 10,
                     "processor time, the median of the rounds' ratios");
  Bench::Goal("process-100000-peak", large.PeakMiB, 200, "MiB");
  Bench::Goal("process-100000-page-size", large.KBPerPage, 30, "KB");
  std::printf(
      "reference (not run): a peer Qt report engine took 29.6 s for the 10,000 rows to PDF; ours %.1f x faster\n",
      small.Seconds > 0 ? 29.6 / small.Seconds : 0.0);
  if (!MillionRuns[1].empty()) {
    std::vector<double> near, far, peaks;
    for (const TRun& r : MillionRuns[0]) near.push_back(r.CpuSeconds);
    for (const TRun& r : MillionRuns[1]) {
      far.push_back(r.CpuSeconds);
      peaks.push_back(r.PeakMiB);
    }
    std::printf(
        "cash report to PDF, whole process, 1,000,000 rows (%d pages): %.2f s of processor, peak %.1f MiB "
        "(medians)\n",
        MillionRuns[1].back().Pages, Bench::Median(far), Bench::Median(peaks));
    Bench::RoundsRatio("process-1000000-vs-100000", far, near, 12, "processor time, the median of the rounds' ratios");
  }
});

}  // namespace process_bench
