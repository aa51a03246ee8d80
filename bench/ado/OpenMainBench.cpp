// Opening "SELECT * FROM main" with 100,000 orders through our ADO layer,
// against the command-line client fetching the same query into /dev/null.
//
// Needs a MariaDB server (scripts/db start; QUORVEL_DB_PORT and
// QUORVEL_DB_PASSWORD as for the tests). Creates a database of its own, fills
// it, measures, prints both times and the ratio, and drops the database.

#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>

namespace {

// Times the same query through TADOQuery and through the command-line client. main has Prepare
// fill the database first, since both benchmarks read it through the shared Server() and Db().
// RatioReporter keeps their times by benchmark name, and main looks them up there to work out the
// ratio.
constexpr int kRows = 100000;
const char* kQuery = "SELECT * FROM main";

const TestServer& Server() {
  static const TestServer server;
  return server;
}

const String& Db() {
  // The process id keeps two runs at the same time out of each other's database.
  static const String db = QStringLiteral("qbench_%1").arg(QCoreApplication::applicationPid());
  return db;
}

bool Prepare(String& error) {
  error = Server().Probe();
  if (!error.isEmpty()) return false;
  if (!Server().CreateDatabase(Db(), {}, error)) return false;
  // Each row is computed from seq, so every run gets the same data. Row 7 has status 7 % 8 + 1 =
  // 8, 'Выдан', and as 7 % 8 = 7 it also has a date_end; rows with another status have NULL there.
  const QByteArray rows =
      "INSERT INTO main (`date`, brand_id, devtype_id, `status`, client_id, model, serial, user_id,"
      " date_end, defect, comment, warranty)"
      " SELECT '2026-01-01 09:00:00' + INTERVAL seq MINUTE, seq % 8 + 1, seq % 4 + 1,"
      " ELT(seq % 8 + 1, '', 'Принят', 'В ремонте', 'На согласовании', 'Ждем запчасти',"
      " 'Без ремонта', 'Готово', 'Выдан'), seq % 500 + 1, CONCAT('Galaxy A', seq % 90),"
      " CONCAT('SN', LPAD(seq, 10, '0')), seq % 4 + 1,"
      " IF(seq % 8 = 7, '2026-02-01 12:00:00' + INTERVAL seq MINUTE, NULL),"
      " CONCAT('Не включается, разбит экран, заказ ', seq), IF(seq % 3 = 0, NULL, 'Клиент просил позвонить'),"
      " seq % 13 FROM seq_1_to_" +
      QByteArray::number(kRows) + ";\n";
  const TestServer::Result r = Server().Run({Db()}, rows, -1);
  error = r.Error;
  return r.Ok;
}

void BM_OpenThroughADO(benchmark::State& state) {
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(ADOConnectionString(Server().Settings(Db())));
  // Connected before the timed loop, so only opening, counting and closing the query is measured.
  conn.Open();
  TADOQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->Add(QString::fromLatin1(kQuery));
  for (auto _ : state) {
    q.Open();
    if (q.RecordCount() != kRows) state.SkipWithError("wrong row count");
    q.Close();
  }
}

// Each iteration is a whole run of the client, its start and connection included.
void BM_CommandLineClient(benchmark::State& state) {
  for (auto _ : state) {
    if (!Server().Run({Db(), QStringLiteral("-e"), QString::fromLatin1(kQuery)}, {}, -1, true).Ok)
      state.SkipWithError("the client failed");
  }
}

// Wall time is used because the server's work and the client's are done in other processes.
// MinTime and UseRealTime also become part of the benchmark's name, which main looks up.
BENCHMARK(BM_OpenThroughADO)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CommandLineClient)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  String error;
  if (!Prepare(error)) {
    std::fprintf(stderr, "ado_bench: no database to measure on (%s)\n", qPrintable(error));
    // The fill can fail after the database was created, so it is dropped here too.
    Server().DropDatabase(Db());
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  Server().DropDatabase(Db());
  // These names must match the registrations above, options included.
  auto ado = reporter.Times.find("BM_OpenThroughADO/min_time:2.000/real_time");
  auto cli = reporter.Times.find("BM_CommandLineClient/min_time:2.000/real_time");
  // An entry is also absent when a filter on the command line left its benchmark out; the times
  // there are get printed without a ratio.
  if (ado != reporter.Times.end() && cli != reporter.Times.end() && cli->second > 0) {
    // 390 ms against 300 ms gives 1.30. The goal is only printed: the exit code does not depend on
    // it.
    std::printf("\nSELECT * FROM main, %d rows: ADO layer %.1f ms, mariadb -e %.1f ms, ratio %.2f (goal <= 1.30)\n",
                kRows, ado->second, cli->second, ado->second / cli->second);
  } else {
    for (auto& [k, v] : reporter.Times) std::printf("%s: %.1f ms\n", k.c_str(), v);
  }
  return 0;
}
