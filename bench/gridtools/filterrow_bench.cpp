// The orders list filtered through its filter row over 100,000 orders on the
// MariaDB server: from the filter applied (what Enter in a filter cell runs)
// through the rewritten query re-opened to the repainted grid, for a filter
// that keeps half the orders and one that keeps 100, against the mariadb
// client running the same rewritten statement into /dev/null.
//
// Wall-clock milliseconds (the server's work is the larger part of both);
// the two sides take turns, the order turned each run, and the median of
// the runs' ratios is compared (a busy moment of the machine falls on both
// runs of a pair alike; the ratio of the two medians could pair a quiet
// moment of one with a busy one of the other). Each filter is a case of its
// own (Filter/half, Filter/100) of one iteration that makes all the runs of
// that filter; the lines after them print the medians and each run's ratio.
//
//   scripts/db start
//   [QUORVEL_FILTERROW_RUNS=N] scripts/desktop build/bench/gridtools/bench_gridtools --suite=bench_filterrow
//
// N runs of each filter (11 by default, 1 in smoke mode) after one that warms
// the server's caches. Without an X display, the mariadb client or the server
// nothing is measured; a database that cannot be made or filled fails the
// program.

#include "app/sql/Statements.h"
#include "grid/DBGridEh.h"
#include "gridtools/ADOFeatures.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Forms.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/OrdersFill.h"
#include "tests/support/db/TestServer.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace filterrow_bench {

// The application's orders query: the filter marker line and the sort line.
String OrdersSQL() { return StatementLines("OrdersList").join(QStringLiteral("\r\n")); }

double Median(std::vector<double> V) {
  if (V.empty()) return -1;
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// The mariadb client running Sql on Db, its output thrown away: the
// milliseconds it took, -1 when it failed.
double RunClient(const TestServer& Server, const String& Db, const String& Sql) {
  const TMySQLSettings s = Server.Settings(Db);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MYSQL_PWD"), s.Password);
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  const double start = Bench::MonotonicMs();
  p.start(Server.Client(), {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                            QStringLiteral("-h") + s.Host, QStringLiteral("-P%1").arg(s.Port),
                            QStringLiteral("-uroot"), QStringLiteral("--default-character-set=utf8mb4"), Db,
                            QStringLiteral("-e"), Sql});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    std::fprintf(stderr, "bench_filterrow: the client failed: %s\n", p.readAllStandardError().constData());
    return -1;
  }
  return Bench::MonotonicMs() - start;
}

const TestServer& Server() {
  static const TestServer server;
  return server;
}

struct TCase {
  const char* Name;
  String Filter;
  std::vector<double> Ours, Peer;
  int Rows = 0;
  bool Ran = false;
};

// The orders database and the orders list over it: a form with the grid and
// its filter row over the application's orders query.
struct TSetup {
  String Db;
  long long MaxId = 0, Count = 0;
  std::unique_ptr<TForm> Form;
  TADOConnection* Connection = nullptr;
  TADOQuery* Orders = nullptr;
  TDBGridEh* Grid = nullptr;
  std::vector<TCase> Cases;
};

std::unique_ptr<TSetup> GSetup;
int GRuns = 0;
// Why nothing was measured (no display, client or server), and whether the
// database could not be made.
bool GNothing = false;
String GNothingWhy;
bool GFailed = false;
String GMarkerBefore;

TSetup* Setup() {
  if (GSetup || GNothing || GFailed) return GSetup.get();
  String error = Server().Probe();
  if (qEnvironmentVariableIsEmpty("DISPLAY") || Server().Client().isEmpty() || !error.isEmpty()) {
    GNothing = true;
    GNothingWhy = qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("no X display") : error;
    return nullptr;
  }
  const String db = QStringLiteral("qbench_filterrow_%1").arg(::getpid());
  if (!Server().CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error)) {
    std::fprintf(stderr, "bench_filterrow: cannot make %s: %s\n", qPrintable(db), qPrintable(error));
    GFailed = true;
    Bench::Fail();
    return nullptr;
  }
  if (const TestServer::Result fill =
          Server().Run({db}, QByteArray::fromStdString(Bench::OrdersFillSql(Bench::Size(100000, 1000))), -1);
      !fill.Ok) {
    std::fprintf(stderr, "bench_filterrow: cannot fill %s: %s\n", qPrintable(db), qPrintable(fill.Error));
    Server().DropDatabase(db);
    GFailed = true;
    Bench::Fail();
    return nullptr;
  }
  auto s = std::make_unique<TSetup>();
  s->Db = db;
  s->MaxId = Server()
                 .Run({db, QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT MAX(id) FROM main")})
                 .Output.trimmed()
                 .toLongLong();
  s->Count = Server()
                 .Run({db, QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM main")})
                 .Output.trimmed()
                 .toLongLong();

  s->Form = std::make_unique<TForm>(nullptr);
  s->Form->SetBounds(40, 40, 1000, 600);
  s->Connection = new TADOConnection(s->Form.get());
  s->Connection->SetLoginPrompt(false);
  s->Connection->SetConnectionString(ADOConnectionString(Server().Settings(db)));
  s->Connection->Open();
  s->Orders = new TADOQuery(s->Form.get());
  s->Orders->SetConnection(s->Connection);
  s->Orders->SQL()->SetText(OrdersSQL());
  auto* source = new TDataSource(s->Form.get());
  source->SetDataSet(s->Orders);
  s->Grid = new TDBGridEh(s->Form.get());
  s->Grid->SetParent(s->Form.get());
  s->Grid->SetAlign(alClient);
  for (const char* name : {"id", "date", "status", "devtype", "brand", "model", "client", "phone", "user"})
    s->Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
  s->Grid->STFilter()->SetVisible(true);
  s->Grid->SetDataSource(source);
  s->Orders->Open();
  s->Form->Show();
  QApplication::processEvents();

  // Every joined table has an id: the order's is named with its table.
  s->Grid->Columns()->GetColumn(0)->STFilter()->SetDataField(QStringLiteral("m.id"));
  s->Cases = {
      {"half", QStringLiteral("> %1").arg(s->MaxId - s->Count / 2), {}, {}},
      {"100", QStringLiteral("> %1").arg(s->MaxId - 100), {}, {}},
  };
  GSetup = std::move(s);
  return GSetup.get();
}

// The runs of one filter, the grid and the client taking turns.
void Measure(TSetup& S, TCase& C) {
  TDBGridEh* grid = S.Grid;
  TColumnEh* idColumn = grid->Columns()->GetColumn(0);
  // Back to every order, untimed.
  auto clear = [&] {
    idColumn->STFilter()->Clear();
    grid->ApplyFilter();
    QApplication::processEvents();
  };
  // The statement the filter gives, which the client runs.
  idColumn->STFilter()->SetExpressionStr(C.Filter);
  grid->ApplyFilter();
  const String sql = S.Orders->SQL()->Text();
  C.Rows = S.Orders->RecordCount();
  for (int r = 0; r < GRuns + 1; ++r) {
    clear();
    idColumn->STFilter()->SetExpressionStr(C.Filter);
    auto ours = [&] {
      const double start = Bench::MonotonicMs();
      grid->ApplyFilter();
      grid->Repaint();
      return Bench::MonotonicMs() - start;
    };
    double a = 0, p = 0;
    if (r % 2 == 0) {
      a = ours();
      p = RunClient(Server(), S.Db, sql);
    } else {
      p = RunClient(Server(), S.Db, sql);
      a = ours();
    }
    // The first run warms the server's caches and is not counted; a run
    // whose client failed is left out on both sides, to keep the pairs.
    if (r == 0 || a < 0 || p < 0) continue;
    C.Ours.push_back(a);
    C.Peer.push_back(p);
  }
  C.Ran = true;
}

void BM_Filter(benchmark::State& State, int Index) {
  TSetup* s = Setup();
  if (!s) return State.SkipWithError(GFailed ? "no orders database" : "nothing measured");
  TCase& c = s->Cases[size_t(Index)];
  for (auto _ : State) Measure(*s, c);
  State.counters["grid_ms"] = Median(c.Ours);
  State.counters["client_ms"] = Median(c.Peer);
  State.counters["rows"] = c.Rows;
}

// The application's filter marker, and its feature registrations of the
// start (they stay for the suites after this one, which do not filter).
void Start() {
  const char* runs = std::getenv("QUORVEL_FILTERROW_RUNS");
  GRuns = runs ? std::max(1, std::atoi(runs)) : int(Bench::Size(11, 1));
  RegisterADODatasetFeaturesEh();
  GMarkerBefore = SQLFilterMarker;
  SQLFilterMarker = QStringLiteral("1=1 AND");
  benchmark::RegisterBenchmark("Filter/half", BM_Filter, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Filter/100", BM_Filter, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
}

void PrintResults(const Bench::Reporter&) {
  if (GNothing) {
    std::printf("bench_filterrow: %s; nothing measured\n", qPrintable(GNothingWhy));
    return;
  }
  if (!GSetup) return;
  std::printf("%lld orders; medians of %d runs, wall-clock\n", GSetup->Count, GRuns);
  for (const TCase& c : GSetup->Cases) {
    if (!c.Ran) continue;
    std::printf("filter \"%s\": %d rows, grid %.1f ms, client %.1f ms\n", qPrintable(c.Filter), c.Rows,
                Median(c.Ours), Median(c.Peer));
    Bench::RoundsRatio(std::string("filter-row-enter-to-repaint-") + c.Name + "-vs-mariadb-client", c.Ours, c.Peer, 1.5,
                       "wall time, the median of the runs' ratios");
  }
  std::fflush(stdout);
}

// The form with the grid, the query and its connection go before the
// database they read.
void Teardown() {
  if (GSetup) {
    GSetup->Orders->Close();
    GSetup->Connection->Close();
    GSetup->Form.reset();
    Server().DropDatabase(GSetup->Db);
    GSetup.reset();
  }
  SQLFilterMarker = GMarkerBefore;
}

const bool Added = Bench::AddSuite("bench_filterrow", Start, PrintResults, Teardown);

}  // namespace filterrow_bench
