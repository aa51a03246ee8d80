// The mass delete of the orders list as the staff does it, over 70,000 and
// 1,000,000 orders with their dependents (a work each; every third a photo
// and a write-off document with its line): Ctrl+A and Ctrl+Delete in the
// orders grid, "Да" to the question, to the list run again, empty; against
// the mariadb client deleting the same rows in one transaction on a
// database filled alike.
//
// Under each size a line gives where the program's time went: Ctrl+A (which
// takes the ids the selection covers from the server), the ids for the
// delete, the counts for the question, the deletes, the list run again.
//
// Goals: a million orders in under a minute (GOAL line) and at most twice
// the client's time at each size (RATIO line). The client's own time is the
// server's share, which bounds the first goal: where the server needs more
// than a minute for the rows, so does the program.
//
// The program's windows are made in this process, signed in as the first
// user; the keys go to the grid's widget. It needs the X display (DISPLAY)
// and the MariaDB server of scripts/db or scripts/test (QUORVEL_DB_PORT,
// QUORVEL_DB_PASSWORD) with its command-line client; without them it says
// so and measures nothing. Smoke mode: 3,000 and 9,000 orders.
//
//   app_bench_ui --suite=app_delete_bench

#include "app/DataModule.h"
#include "app/Main.h"
#include "bench/app/AppBenchSupport.h"
#include "bench/support/BenchSupport.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/db/TestServer.h"

#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace delete_bench {

using namespace AppBench;

// Count orders over the demo shop's with their dependents.
QByteArray FillOrdersSql(long long Count) {
  const QByteArray n = QByteArray::number(Count);
  return "INSERT INTO main (date, brand_id, devtype_id, status, client_id, model, user_id)"
         " SELECT NOW(), 1 + seq % 8, 1, 'Принят', 1 + seq % 6, CONCAT('Bulk ', seq), 2 FROM seq_1_to_" +
         n +
         ";\n"
         "INSERT INTO works (main_id, fixprice_id, price, quantity) SELECT id, 1, 500, 1 FROM main;\n"
         "INSERT INTO photo (name, main_id) SELECT CONCAT('p', id, '.jpg'), id FROM main WHERE id % 3 = 0;\n"
         "INSERT INTO stock (date, moveIn, main_id, base, user_id)"
         " SELECT CURDATE(), 0, m.id, CONCAT('Ремонт № ', m.id), 2 FROM main m"
         " WHERE m.id % 3 = 0 AND NOT EXISTS (SELECT 1 FROM stock s WHERE s.main_id = m.id);\n"
         "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price)"
         " SELECT s.id, 7, 1, 390, 700 FROM stock s LEFT JOIN stockmove m ON m.stock_id = s.id"
         " WHERE s.main_id IS NOT NULL AND m.id IS NULL;\n";
}

// What the program deletes, as one transaction of the client.
const char* const DeleteAllOrdersSql =
    "START TRANSACTION;"
    "DELETE sm FROM stockmove sm JOIN stock s ON s.id = sm.stock_id WHERE s.main_id IS NOT NULL;"
    "DELETE FROM stock WHERE main_id IS NOT NULL;"
    "DELETE FROM works;"
    "DELETE FROM photo;"
    "DELETE FROM main;"
    "COMMIT;";

// "Да" to every question; a failure shown is noted.
class TYesDialogs : public TDialogService {
 public:
  bool Failed = false;
  int MessageBox(const String& Text, const String&, UINT Flags) override {
    if ((Flags & 0xF) != MB_YESNO) {
      Failed = true;
      std::fprintf(stderr, "app_delete_bench: %s\n", qPrintable(Text));
    }
    return IDYES;
  }
  int MessageDlg(const String&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) override { return mrYes; }
  bool InputQuery(const String&, const String&, String&) override { return false; }
  bool FileDialog(TFileDialogRequest&) override { return false; }
};

// A database of the demo shop and Count more orders; empty when it failed.
String FilledDatabase(const char* Tag, long long Count) {
  const String db = QStringLiteral("qbench_delete_%1_%2").arg(QLatin1String(Tag)).arg(::getpid());
  String error;
  if (!Server().CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error)) {
    std::fprintf(stderr, "app_delete_bench: cannot make %s: %s\n", qPrintable(db), qPrintable(error));
    return String();
  }
  if (const TestServer::Result fill = Server().Run({db}, FillOrdersSql(Count), -1); !fill.Ok) {
    std::fprintf(stderr, "app_delete_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(fill.Error));
    Server().DropDatabase(db);
    return String();
  }
  return db;
}

// Where the program's time went, from the Ctrl+A: the selection with its
// ids, the ids for the delete until the first count for the question, the
// counts until the first delete, the deletes with the commit, the list run
// again (ms).
struct TStages {
  double SelectAll = -1, Ids = -1, Counts = -1, Delete = -1, Rerun = -1;
};

// The delete of every order by the program and by the client; false when
// either could not run.
bool Measure(long long Count, double& Ours, double& Peer, TStages& Stages) {
  const String ours = FilledDatabase("ours", Count);
  const String peer = FilledDatabase("peer", Count);
  const auto drop = [&] {
    if (!ours.isEmpty()) Server().DropDatabase(ours);
    if (!peer.isEmpty()) Server().DropDatabase(peer);
  };
  if (ours.isEmpty() || peer.isEmpty()) {
    drop();
    return false;
  }
  bool ok = true;
  {
    auto session = std::make_unique<TQuorvelSession>("app_delete_bench");
    if (!session->Start(ours)) {
      session.reset();
      drop();
      return false;
    }
    auto yes = std::make_shared<TYesDialogs>();
    const auto previous = SetDialogService(yes);
    QWidget* grid = fMain->gFix->Widget();
    double counted = -1, deleting = -1, rerun = -1;
    DM->Conn->OnWillExecute = [&](TADOConnection*, const String& Sql) {
      const double now = Bench::MonotonicMs();
      // The counts of the dependents name their table; the list's own count
      // over its statement does not.
      if (counted < 0 && Sql.startsWith(QLatin1String("SELECT COUNT(*) FROM `"))) counted = now;
      const bool deletes = Sql.startsWith(QLatin1String("DELETE"));
      if (deleting < 0 && deletes) deleting = now;
      // The list's statement run again is the first after the last delete.
      if (deletes)
        rerun = -1;
      else if (rerun < 0 && deleting > 0)
        rerun = now;
    };
    const double start = Bench::MonotonicMs();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    const double selected = Bench::MonotonicMs();
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    const double end = Bench::MonotonicMs();
    Ours = end - start;
    DM->Conn->OnWillExecute = nullptr;
    SetDialogService(previous);
    if (counted > 0 && deleting > counted && rerun > deleting)
      Stages = {selected - start, counted - selected, deleting - counted, rerun - deleting, end - rerun};
    const String left =
        Server().Run({ours, QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM main")}).Output.trimmed();
    if (yes->Failed || left != QLatin1String("0") || !DM->qMain->IsEmpty()) {
      std::fprintf(stderr, "app_delete_bench: %s orders left after the program's delete\n", qPrintable(left));
      ok = false;
    }
    Peer =
        RunClient("app_delete_bench", ClientArgs(session->Settings(), peer) << QString::fromLatin1(DeleteAllOrdersSql),
                  session->Settings().Password, 600000);
    if (Peer < 0) ok = false;
  }
  drop();
  return ok;
}

int Run() {
  String error = Server().Probe();
  if (qEnvironmentVariableIsEmpty("DISPLAY") || Server().Client().isEmpty() || !error.isEmpty()) {
    std::printf("app_delete_bench: %s; nothing measured\n",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "no X display" : qPrintable(error));
    return 0;
  }
  const long long sizes[] = {Bench::Size(70000, 3000), Bench::Size(1000000, 9000)};
  double last = -1;
  for (const long long count : sizes) {
    double ours = -1, peer = -1;
    TStages stages;
    if (!Measure(count, ours, peer, stages)) return 1;
    std::printf("%lld orders with their dependents: program %.0f ms, client %.0f ms, ratio %.2f\n", count, ours, peer,
                peer > 0 ? ours / peer : 0.0);
    std::printf(
        "  program's stages: Ctrl+A with the ids %.0f ms, ids for the delete %.0f ms, counts %.0f ms, delete %.0f ms, "
        "list again %.0f ms\n",
                stages.SelectAll, stages.Ids, stages.Counts, stages.Delete, stages.Rerun);
    Bench::Ratio(QStringLiteral("delete-%1-orders-vs-client").arg(count).toStdString(), ours, peer, 2.0);
    last = ours;
  }
  Bench::Time(QStringLiteral("delete-%1-orders").arg(sizes[1]).toStdString(), last);
  return 0;
}

const bool Added = AddAppSuite("app_delete_bench", Run);

}  // namespace delete_bench
