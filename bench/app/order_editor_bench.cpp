// The order editor as the staff open it: a double click on an order of the
// orders list (100,000 orders) to the editor's first whole picture (the
// window and every control in it drawn and sent to the window system), for
// an order with 20 works, 20 materials and 5 photos; against the mariadb client
// running the editor's seven statements (the order, its works, materials,
// totals and photos, the device types, the price list) in one process.
// Twenty runs alternate which of the two goes first; a line's ratio is the
// median of the runs' own ratios.
//
// Goals: the first picture at most 1.5 times the client (RATIO line); closing
// the editor, from its Cancel to the orders list showing the order again,
// at most 2 times the client reading the order's row of the list's
// statement (RATIO line), its runs taking turns with the others.
//
// The program's windows are made in this process, signed in as the first
// user; the double click goes to the grid's window as the window system
// delivers it, the editor is closed again (Cancel) once it painted. It
// needs the X display (DISPLAY) and the MariaDB server of scripts/db or
// scripts/test (QUORVEL_DB_PORT, QUORVEL_DB_PASSWORD) with its command-line
// client; without them it says so and measures nothing. The program also
// prints the milestones order-edit-start and order-editor-painted under
// QUORVEL_TIMING. Smoke mode: 1,000 orders, one run.
//
//   app_bench_ui --suite=app_editor_bench [runs]          (default 20)

#include "app/DataModule.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/sql/Statements.h"
#include "app/Program.h"
#include "bench/app/AppBenchSupport.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/OrdersFill.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/std/Edit.h"
#include "tests/support/db/TestServer.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace order_editor_bench {

using namespace AppBench;

// The big order: the newest, with 20 works, a write-off document of 20
// lines and 5 photos.
QByteArray BigOrderSql() {
  QByteArray sql =
      "INSERT INTO main (`date`, brand_id, devtype_id, `status`, client_id, model, serial, user_id, defect, warranty)"
      " VALUES ('2027-01-01 10:00:00', 1, 1, 'В ремонте', 1, 'iPhone 11', 'BIG1', 1, 'Много работ', 3);\n"
      "SET @m = LAST_INSERT_ID();\n"
      "INSERT INTO works (main_id, fixprice_id, price, quantity) SELECT @m, seq % 10 + 1, 100 * seq, 1 FROM "
      "seq_1_to_20;\n"
      "INSERT INTO stock (`date`, moveIn, main_id, base, user_id) VALUES ('2027-01-01', 0, @m, 'Ремонт', 1);\n"
      "SET @s = LAST_INSERT_ID();\n"
      "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price) SELECT @s, seq % 10 + 1, 1, 50, 90 * "
      "seq FROM seq_1_to_20;\n"
      "INSERT INTO photo (name, main_id) SELECT CONCAT('010127_1000', LPAD(seq, 2, '0'), '.jpg'), @m FROM "
      "seq_1_to_5;\n";
  return sql;
}

// The statements the editor runs as it opens, the program's own, for the
// mariadb client with the order in @m; the price list is the editor's table.
QString EditorStatements() {
  QString sql;
  for (const char* name : {"OrderById", "OrderMaterials", "OrderWorks", "OrderTotals", "OrderPhotos"})
    sql += StatementText(name).replace(QStringLiteral(":mid"), QStringLiteral("@m")) + QLatin1Char(';');
  return sql + QStringLiteral("SELECT * FROM fixprice;") + StatementText("EditorDeviceTypes") + QLatin1Char(';');
}

// The orders list's row of the order in @m, as the list reads it again.
QString OrderRowStatement() {
  return QStringLiteral("SELECT * FROM (%1) AS r WHERE id <=> @m;").arg(StatementText("OrdersList"));
}

// One double click on the current order: the milliseconds to the editor's
// first whole picture; -1 when it did not open. Closed: the milliseconds from the
// Cancel to the end of the command (the list shows the order again).
int GOpened = 0;

double OpenEditor(TPaintWatch& Watch, double& Closed) {
  GOpened = 0;
  Closed = -1;
  double cancelled = -1;
  TDBGridEh* grid = fMain->gFix;
  const TRect r = grid->CellRect(grid->DataToRawColumn(1), grid->TopDataOffset());
  QWidget* window = fMain->Handle();
  const QPoint at = grid->Widget()->mapTo(window, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  Watch.PaintedAt = -1;
  Watch.Armed = true;
  // Cancel once the editor painted (the double click returns when it closed).
  QTimer closer;
  closer.setInterval(1);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (fMainEdit->Modal() && Watch.PaintedAt > 0 && cancelled < 0) {
      GOpened = fMainEdit->OrderId();
      cancelled = Bench::MonotonicMs();
      fMainEdit->SetModalResult(mrCancel);
    }
  });
  closer.start();
  const double start = Bench::MonotonicMs();
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  if (cancelled > 0) Closed = Bench::MonotonicMs() - cancelled;
  closer.stop();
  Watch.Armed = false;
  return Watch.PaintedAt > 0 ? Watch.PaintedAt - start : -1;
}

int Run() {
  const int runs = Runs(int(Bench::Size(20, 1)));
  const long long orders = Bench::Size(100000, 1000);
  String error = Server().Probe();
  if (qEnvironmentVariableIsEmpty("DISPLAY") || Server().Client().isEmpty() || !error.isEmpty()) {
    std::printf("app_editor_bench: %s; nothing measured\n",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "no X display" : qPrintable(error));
    return 0;
  }

  const String db = QStringLiteral("qbench_editor_%1").arg(::getpid());
  if (!Server().CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error) ||
      !Server()
           .Run({db},
                "SET FOREIGN_KEY_CHECKS=0; DELETE FROM main;\n" +
                    QByteArray::fromStdString(Bench::OrdersFillSql(orders)) + BigOrderSql(),
                -1)
           .Ok) {
    std::fprintf(stderr, "app_editor_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(error));
    Server().DropDatabase(db);
    return 1;
  }
  const String big =
      Server().Run({db, QStringLiteral("-e"), QStringLiteral("SELECT MAX(id) FROM main")}).Output.trimmed();

  // The program's windows over the database, signed in as the first user.
  auto session = std::make_unique<TQuorvelSession>("app_editor_bench");
  if (!session->Start(db)) {
    session.reset();
    Server().DropDatabase(db);
    return 1;
  }
  const TMySQLSettings& s = session->Settings();
  TPaintWatch watch;
  watch.Window = fMainEdit->Handle();
  qApp->installEventFilter(&watch);

  const QStringList clientArgs = ClientArgs(s, db)
                                 << QStringLiteral("SET @m=%1;").arg(big) + EditorStatements();
  // What the list reads again of the order once the editor closed: its row
  // of the list's statement, by its id.
  const QStringList rowArgs = ClientArgs(s, db) << QStringLiteral("SET @m=%1;").arg(big) + OrderRowStatement();
  std::vector<double> ours, peer, closing, closingPeer;
  int failures = 0;
  for (int r = 0; r < runs; ++r) {
    double a, c, closed, row;
    DM->qMain->First();  // the big order, the newest
    // The list shows it before the click, as the staff find it: the list's
    // repaint for the move is not part of the editor's open.
    QCoreApplication::processEvents();
    if (r % 2 == 0) {
      a = OpenEditor(watch, closed);
      c = RunClient("app_editor_bench", clientArgs, s.Password, 60000);
      row = RunClient("app_editor_bench", rowArgs, s.Password, 60000);
    } else {
      row = RunClient("app_editor_bench", rowArgs, s.Password, 60000);
      c = RunClient("app_editor_bench", clientArgs, s.Password, 60000);
      a = OpenEditor(watch, closed);
    }
    const bool right = QString::number(GOpened) == big;
    if (a < 0 || c < 0 || closed < 0 || row < 0 || !right) {
      ++failures;
      continue;
    }
    std::printf("run %d: editor %.1f ms, client %.1f ms, closed in %.1f ms, client's row %.1f ms\n", r + 1, a, c,
                closed, row);
    ours.push_back(a);
    peer.push_back(c);
    closing.push_back(closed);
    closingPeer.push_back(row);
  }
  qApp->removeEventFilter(&watch);
  session.reset();
  Server().DropDatabase(db);
  if (ours.empty()) {
    std::fprintf(stderr, "app_editor_bench: every run failed\n");
    return 1;
  }
  std::printf("%lld orders, an order of 20 works, 20 materials and 5 photos, median of %zu runs%s\n", orders,
              ours.size(), failures ? " (some failed)" : "");
  Bench::Time("double-click-to-editor-painted", Median(ours));
  Bench::RoundsRatio("editor-vs-client-seven-statements", ours, peer, 1.5);
  Bench::Time("editor-cancel-to-list-refreshed", Median(closing));
  Bench::RoundsRatio("editor-cancel-to-list-refreshed-vs-client-order-row", closing, closingPeer, 2.0);
  return 0;
}

const bool Added = AddAppSuite("app_editor_bench", Run);

}  // namespace order_editor_bench
