// The orders list filtered through its filter row over 100,000 orders on the
// MariaDB server: from the filter applied (what Enter in a filter cell runs)
// through the rewritten query re-opened to the repainted grid, for a filter
// that keeps half the orders and one that keeps 100, against the mariadb
// client running the same rewritten statement into /dev/null.
//
// Wall-clock milliseconds (the server's work is the larger part of both);
// the medians of the runs are compared, the two sides taking turns.
//
//   scripts/db start; scripts/desktop build/bench/gridtools/bench_filterrow [RUNS]
#include "grid/DBGridEh.h"
#include "gridtools/ADOFeatures.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/ScopeGuard.h"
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
#include <vector>

namespace {

// The application's orders query: the filter marker line and the sort line.
String OrdersSQL() {
  return QStringList{QStringLiteral("SELECT"), QStringLiteral("  m.*,"), QStringLiteral("  dt.name AS devtype,"),
                     QStringLiteral("  b.name AS brand,"), QStringLiteral("  c.name AS client,"),
                     QStringLiteral("  c.address AS address,"), QStringLiteral("  c.phone AS phone,"),
                     QStringLiteral("  c.phone2 AS phone2,"), QStringLiteral("  u.name AS user"),
                     QStringLiteral("FROM main AS m"), QStringLiteral("LEFT JOIN users AS u ON m.user_id=u.id"),
                     QStringLiteral("LEFT JOIN brand AS b ON m.brand_id=b.id"),
                     QStringLiteral("LEFT JOIN devtype AS dt ON m.devtype_id=dt.id"),
                     QStringLiteral("LEFT JOIN client AS c ON m.client_id=c.id"), QStringLiteral("WHERE"),
                     QStringLiteral("1=1 AND 1=1"), QStringLiteral("ORDER BY id DESC")}
      .join(QStringLiteral("\r\n"));
}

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : int(Bench::Size(7, 1));
  const long long rows = Bench::Size(100000, 1000);
  const TestServer server;
  String error = server.Probe();
  if (qEnvironmentVariableIsEmpty("DISPLAY") || server.Client().isEmpty() || !error.isEmpty()) {
    std::printf("bench_filterrow: %s; nothing measured\n",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "no X display" : qPrintable(error));
    return 0;
  }
  const String db = QStringLiteral("qbench_filterrow_%1").arg(::getpid());
  if (!server.CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error)) {
    std::fprintf(stderr, "bench_filterrow: cannot make %s: %s\n", qPrintable(db), qPrintable(error));
    return 1;
  }
  const auto drop = ScopeExit([&] { server.DropDatabase(db); });
  if (const TestServer::Result fill = server.Run({db}, QByteArray::fromStdString(Bench::OrdersFillSql(rows)), -1);
      !fill.Ok) {
    std::fprintf(stderr, "bench_filterrow: cannot fill %s: %s\n", qPrintable(db), qPrintable(fill.Error));
    return 1;
  }
  const long long maxId =
      server.Run({db, QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT MAX(id) FROM main")})
          .Output.trimmed()
          .toLongLong();
  const long long count =
      server.Run({db, QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM main")})
          .Output.trimmed()
          .toLongLong();

  InitApplicationObjects();
  RegisterADODatasetFeaturesEh();
  const TValueRestorer<String> marker(SQLFilterMarker, QStringLiteral("1=1 AND"));
  TForm form(nullptr);
  form.SetBounds(40, 40, 1000, 600);
  auto* conn = new TADOConnection(&form);
  conn->SetLoginPrompt(false);
  conn->SetConnectionString(ADOConnectionString(server.Settings(db)));
  conn->Open();
  auto* orders = new TADOQuery(&form);
  orders->SetConnection(conn);
  orders->SQL()->SetText(OrdersSQL());
  auto* source = new TDataSource(&form);
  source->SetDataSet(orders);
  auto* grid = new TDBGridEh(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  for (const char* name : {"id", "date", "status", "devtype", "brand", "model", "client", "phone", "user"})
    grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
  grid->STFilter()->SetVisible(true);
  grid->SetDataSource(source);
  orders->Open();
  form.Show();
  app.processEvents();

  TColumnEh* idColumn = grid->Columns()->GetColumn(0);
  // Every joined table has an id: the order's is named with its table.
  idColumn->STFilter()->SetDataField(QStringLiteral("m.id"));
  struct Case {
    const char* Name;
    String Filter;
    std::vector<double> Ours, Peer;
    int Rows = 0;
  };
  std::vector<Case> cases = {
      {"half", QStringLiteral("> %1").arg(maxId - count / 2)},
      {"100", QStringLiteral("> %1").arg(maxId - 100)},
  };
  // Back to every order, untimed.
  auto clear = [&] {
    idColumn->STFilter()->Clear();
    grid->ApplyFilter();
    app.processEvents();
  };
  for (Case& c : cases) {
    // The statement the filter gives, which the client runs.
    idColumn->STFilter()->SetExpressionStr(c.Filter);
    grid->ApplyFilter();
    const String sql = orders->SQL()->Text();
    c.Rows = orders->RecordCount();
    for (int r = 0; r < runs + 1; ++r) {
      clear();
      idColumn->STFilter()->SetExpressionStr(c.Filter);
      auto ours = [&] {
        const double start = Bench::MonotonicMs();
        grid->ApplyFilter();
        grid->Repaint();
        return Bench::MonotonicMs() - start;
      };
      double a = 0, p = 0;
      if (r % 2 == 0) {
        a = ours();
        p = RunClient(server, db, sql);
      } else {
        p = RunClient(server, db, sql);
        a = ours();
      }
      // The first run warms the server's caches and is not counted.
      if (r == 0) continue;
      if (a >= 0) c.Ours.push_back(a);
      if (p >= 0) c.Peer.push_back(p);
    }
  }
  std::printf("%lld orders; medians of %d runs, wall-clock\n", count, runs);
  for (const Case& c : cases) {
    std::printf("filter \"%s\": %d rows, grid %.1f ms, client %.1f ms\n", qPrintable(c.Filter), c.Rows,
                Median(c.Ours), Median(c.Peer));
    Bench::Ratio(std::string("filter-row-enter-to-repaint-") + c.Name + "-vs-mariadb-client", Median(c.Ours),
                 Median(c.Peer), 1.5);
  }
  orders->Close();
  conn->Close();
  return 0;
}
