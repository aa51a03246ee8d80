// The stock windows as the staff open them, over 100,000 items and
// 1,000,000 stock lines:
//   - "ТМЦ": the menu command to the items grid's first paint, against the
//     mariadb client running the catalogue's statement into /dev/null;
//   - the stock line dialog of an item with 1,000 lines: a double click on
//     the line in the document editor to the dialog's history grid painted
//     with those lines and the item box showing the item's name, against
//     the client running the history and residue statements.
// Runs alternate which of the two goes first; a line's ratio is the median
// of the runs' own ratios (the two sides of a run meet the same load). The
// catalogue's runs keep the server's threads on one processor and ours with
// the client on another (Bench::WithServersOnAnotherProcessor): both sides
// are mostly the server's run of the statement, which otherwise takes one
// of two paces from run to run with the processor its thread meets.
//
// Goals: "ТМЦ" at most 1.3 times the client, the line dialog at most 2
// times it (RATIO lines).
//
// The program's windows are made in this process, signed in as the first
// user; the double click goes to the grid's window as the window system
// delivers it. It needs the X display (DISPLAY) and the MariaDB server of
// scripts/db or scripts/test (QUORVEL_DB_PORT, QUORVEL_DB_PASSWORD) with its
// command-line client; without them it says so and measures nothing.
// Smoke mode: 1,000 items, 10,000 lines, one run.
//
//   app_bench_ui --suite=app_stock_bench [runs]          (default 10)

#include "app/DataModule.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "app/Value.h"
#include "bench/app/AppBenchSupport.h"
#include "bench/support/BenchSupport.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/std/Edit.h"
#include "tests/support/db/TestServer.h"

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
#include <functional>
#include <memory>
#include <vector>

namespace stock_bench {

using namespace AppBench;

// Items spread over the device types, documents in and out, and lines over
// every item; the newest item has exactly 1,000 lines, one of them the only
// line of the newest document.
QByteArray FillSql(long long Items, long long Lines) {
  const QByteArray items = QByteArray::number(Items);
  const QByteArray others = QByteArray::number(Lines - 1000);
  return "SET FOREIGN_KEY_CHECKS=0;\n"
         "SET @v0 = (SELECT IFNULL(MAX(id),0) FROM `value`);\n"
         "INSERT INTO `value` (deviceType_id, vendor, name, isFolder) SELECT 1 + seq % 12, CONCAT('Поставщик ', seq % "
         "50), CONCAT('Деталь ', seq), 0 FROM seq_1_to_" +
         items +
         ";\n"
         "SET @vx = (SELECT MAX(id) FROM `value`);\n"
         "SET @s0 = (SELECT IFNULL(MAX(id),0) FROM stock);\n"
         "INSERT INTO stock (`date`, moveIn, main_id, base, user_id) SELECT '2026-01-01' + INTERVAL (seq % 300) DAY, "
         "seq % 2, NULL, 'Поставка', 1 FROM seq_1_to_10000;\n"
         "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price) SELECT @s0 + 1 + seq % 10000, @v0 + 1 "
         "+ seq % (" +
         items + " - 1), 1 + seq % 5, 50, 90 FROM seq_1_to_" + others +
         ";\n"
         "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price) SELECT @s0 + 1 + seq % 10000, @vx, 1, "
         "50, 90 FROM seq_1_to_999;\n"
         "INSERT INTO stock (`date`, moveIn, main_id, base, user_id) VALUES ('2026-12-01', 1, NULL, 'Поставка', 1);\n"
         "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price) VALUES (LAST_INSERT_ID(), @vx, 3, 50, "
         "90);\n";
}

// Runs Step every millisecond while Modal's loop runs; Step returns true
// once it is done.
class TModalDriver {
 public:
  explicit TModalDriver(std::function<bool()> Step) : FStep(std::move(Step)) {
    FTimer.setInterval(1);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (FBusy) return;
      FBusy = true;
      if (FStep()) FTimer.stop();
      FBusy = false;
    });
    FTimer.start();
  }

 private:
  std::function<bool()> FStep;
  QTimer FTimer;
  bool FBusy = false;
};

// "ТМЦ" from the menu command to the items grid painted; -1 when it did
// not show.
double OpenCatalogue(TPaintWatch& Watch) {
  Watch.PaintedAt = -1;
  Watch.Armed = true;
  TModalDriver closer([&] {
    if (!fValue->Modal() || Watch.PaintedAt < 0) return false;
    fValue->SetModalResult(mrCancel);
    return true;
  });
  const double start = Bench::MonotonicMs();
  fMain->miValuesClick(nullptr);
  Watch.Armed = false;
  return Watch.PaintedAt > 0 ? Watch.PaintedAt - start : -1;
}

// The line dialog from a double click on the document's first line to the
// history grid painted; -1 when it did not show. Shown: the item box's text
// at that paint.
double OpenLine(TPaintWatch& Watch, int& HistoryRows, String& Shown) {
  TDBGridEh* grid = fStockEdit->DBGridEh1;
  const TRect r = grid->CellRect(grid->DataToRawColumn(1), grid->TopDataOffset());
  QWidget* window = fStockEdit->Handle();
  const QPoint at = grid->Widget()->mapTo(window, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  Watch.PaintedAt = -1;
  Watch.Armed = true;
  Shown.clear();
  Watch.OnPainted = [&] { Shown = fStockMoveEdit->DBLookupComboboxEh1->Text(); };
  HistoryRows = -1;
  TModalDriver closer([&] {
    if (!fStockMoveEdit->Modal() || Watch.PaintedAt < 0) return false;
    HistoryRows = fStockMoveEdit->DBGridEh1->DataSource()->DataSet()->RecordCount();
    fStockMoveEdit->SetModalResult(mrCancel);
    return true;
  });
  const double start = Bench::MonotonicMs();
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  Watch.Armed = false;
  Watch.OnPainted = nullptr;
  return Watch.PaintedAt > 0 ? Watch.PaintedAt - start : -1;
}

int Run() {
  const int runs = Runs(int(Bench::Size(10, 1)));
  const long long items = Bench::Size(100000, 1000);
  const long long lines = Bench::Size(1000000, 10000);
  String error = Server().Probe();
  if (qEnvironmentVariableIsEmpty("DISPLAY") || Server().Client().isEmpty() || !error.isEmpty()) {
    std::printf("app_stock_bench: %s; nothing measured\n",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "no X display" : qPrintable(error));
    return 0;
  }

  const String db = QStringLiteral("qbench_stock_%1").arg(::getpid());
  if (!Server().CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error)) {
    std::fprintf(stderr, "app_stock_bench: cannot make %s: %s\n", qPrintable(db), qPrintable(error));
    return 1;
  }
  if (const TestServer::Result fill = Server().Run({db}, FillSql(items, lines), -1); !fill.Ok) {
    error = fill.Error;
    std::fprintf(stderr, "app_stock_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(error));
    Server().DropDatabase(db);
    return 1;
  }
  auto scalar = [&](const char* Sql) {
    return Server().Run({db, QStringLiteral("-e"), QString::fromLatin1(Sql)}).Output.trimmed();
  };
  const String item = scalar("SELECT MAX(id) FROM `value`");
  const String document = scalar("SELECT MAX(id) FROM stock");

  // The program's windows over the database, signed in as the first user.
  auto session = std::make_unique<TQuorvelSession>("app_stock_bench");
  if (!session->Start(db)) {
    session.reset();
    Server().DropDatabase(db);
    return 1;
  }
  const TMySQLSettings& s = session->Settings();

  const QStringList base = ClientArgs(s, db);
  int failures = 0;

  // "ТМЦ".
  std::vector<double> catalogue, catalogueClient;
  {
    TPaintWatch watch;
    fValue->DBGridEh1->Handle()->installEventFilter(&watch);
    const QStringList args = base + QStringList{fValue->qValue->SQL()->Text()};
    // Both sides are mostly the server's run of the statement: its threads
    // on one processor, ours and the client on another.
    const int server = LocalServerProcess(db);
    const int kept =
        Bench::WithServersOnAnotherProcessor(server > 0 ? std::vector<int>{server} : std::vector<int>{}, [&] {
          for (int r = 0; r < runs; ++r) {
            double a, c;
            if (r % 2 == 0) {
              a = OpenCatalogue(watch);
              c = RunClient("app_stock_bench", args, s.Password);
            } else {
              c = RunClient("app_stock_bench", args, s.Password);
              a = OpenCatalogue(watch);
            }
            if (a < 0 || c < 0) {
              ++failures;
              continue;
            }
            std::printf("run %d: catalogue %.1f ms, client %.1f ms\n", r + 1, a, c);
            catalogue.push_back(a);
            catalogueClient.push_back(c);
          }
        });
    if (kept > 0)
      std::printf("the catalogue's runs: the server's %d threads on one processor, ours and the client on another\n",
                  kept);
    else
      std::printf("the catalogue's runs: ours and the client on one processor, the server where the system put it\n");
    fValue->DBGridEh1->Handle()->removeEventFilter(&watch);
  }

  // The line dialog, inside the document editor of the newest document.
  std::vector<double> line, lineClient;
  {
    TPaintWatch watch;
    fStockMoveEdit->DBGridEh1->Handle()->installEventFilter(&watch);
    String statements = QStringLiteral("SET @vid=%1;").arg(item);
    for (TADOQuery* q : {fStockMoveEdit->qStockMove, fStockMoveEdit->qResidues})
      statements += q->SQL()->Text().replace(QStringLiteral(":vid"), QStringLiteral("@vid")) + QLatin1Char(';');
    const QStringList args = base + QStringList{statements};
    DM->qStock->Locate(QStringLiteral("id"), Variant(document.toInt()), {});
    int rows = -1;
    TModalDriver driver([&] {
      if (!fStockEdit->Modal() || !fStockEdit->DBGridEh1->Widget()->isVisible()) return false;
      (void)QTest::qWaitForWindowExposed(fStockEdit->Handle()->windowHandle());
      QTest::qWait(50);
      const String name = fStockEdit->qStockMove->FieldByName(QStringLiteral("name"))->AsString();
      for (int r = 0; r < runs; ++r) {
        double a, c;
        String shown;
        if (r % 2 == 0) {
          a = OpenLine(watch, rows, shown);
          c = RunClient("app_stock_bench", args, s.Password);
        } else {
          c = RunClient("app_stock_bench", args, s.Password);
          a = OpenLine(watch, rows, shown);
        }
        if (a >= 0 && shown != name)
          std::fprintf(stderr, "app_stock_bench: the item box showed \"%s\" for \"%s\"\n", qPrintable(shown),
                       qPrintable(name));
        if (a < 0 || c < 0 || rows != 1000 || shown != name) {
          ++failures;
          continue;
        }
        std::printf("run %d: line dialog %.1f ms, client %.1f ms\n", r + 1, a, c);
        line.push_back(a);
        lineClient.push_back(c);
      }
      fStockEdit->SetModalResult(mrCancel);
      return true;
    });
    fMain->ToolButton24Click(nullptr);
    fStockMoveEdit->DBGridEh1->Handle()->removeEventFilter(&watch);
    if (rows != 1000) std::fprintf(stderr, "app_stock_bench: the item's history held %d lines\n", rows);
  }

  session.reset();
  Server().DropDatabase(db);
  if (catalogue.empty() || line.empty()) {
    std::fprintf(stderr, "app_stock_bench: every run of a case failed\n");
    return 1;
  }
  std::printf("%lld items, %lld stock lines, medians of %zu and %zu runs%s\n", items, lines, catalogue.size(),
              line.size(), failures ? " (some failed)" : "");
  std::printf("catalogue %.1f ms, client %.1f ms; line dialog %.1f ms, client %.1f ms\n", Median(catalogue),
              Median(catalogueClient), Median(line), Median(lineClient));
  Bench::RoundsRatio("catalogue-vs-client-qValue", catalogue, catalogueClient, 1.3);
  Bench::Time("double-click-to-line-dialog-painted", Median(line));
  Bench::RoundsRatio("line-dialog-vs-client-history-and-residue", line, lineClient, 2.0);
  return 0;
}

const bool Added = AddAppSuite("app_stock_bench", Run);

}  // namespace stock_bench
