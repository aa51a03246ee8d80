// The orders grid walked through by real keys: xdotool types them into the
// X server, which gives them to the focused window as it gives the user's.
// Down, Page Down, Ctrl+End and Ctrl+Home move the current order; Shift+Down
// three times marks four orders; Ctrl+Delete asks "Delete record?" and Enter
// confirms; a SELECT on the server then shows the order gone and the client,
// brand and device-type tables whole. Screenshots of the screen go to DIR
// (marked.png with the four marked rows, question.png with the question).
// Prints each step and exits with 0 when every check held. The walk runs
// over the orders list's own query (OrdersListSql: the orders joined with
// their clients, brands, device types and masters).
#include "app/sql/Statements.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

String Count(const TestServer& Server, const String& Db, const char* Sql) {
  const TestServer::Result r = Server.Run({Db, QStringLiteral("-e"), QString::fromLatin1(Sql)});
  return r.Ok ? r.Output.trimmed() : QStringLiteral("error: ") + r.Error;
}

}  // namespace

String OrdersListSql() { return StatementText("OrdersList"); }

int RunDataGridKeyScenario(QApplication& App, TForm* Form, TDBGridEh* Grid, TDataSet* Orders,
                           const TestServer& Server, const String& Db, const QString& Dir) {
  QDir().mkpath(Dir);
  TAxisGridDataLinkEh* link = Grid->DataLink();
  const char* const tables = "SELECT (SELECT COUNT(*) FROM client), (SELECT COUNT(*) FROM brand),"
                             " (SELECT COUNT(*) FROM devtype)";
  const String referencesBefore = Count(Server, Db, tables);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  auto recNo = [&] { return Orders->RecNo(); };
  int deletedId = 0;
  const int records = Orders->RecordCount();
  const int page = Grid->VisibleDataRowCount();
  std::vector<TWalkStep> steps = {
      {"the grid has the focus", [] {}, [&] { return Grid->Focused(); }},
      {"Down", [] { WalkKeys("Down"); }, [&] { return recNo() == 2 && link->ActiveRecord() == 1; }},
      {"Page Down", [] { WalkKeys("Next"); }, [&] { return recNo() == std::min(records, 2 + page); }},
      {"Ctrl+End", [] { WalkKeys("ctrl+End"); }, [&] { return recNo() == records; }},
      {"Ctrl+Home", [] { WalkKeys("ctrl+Home"); }, [&] { return recNo() == 1 && link->ActiveRecord() == 0; }},
      {"Shift+Down three times", [] { WalkKeys("shift+Down shift+Down shift+Down"); },
       [&] { return Grid->SelectedRows()->Count() == 4 && recNo() == 4; }},
      {"screenshot of the marked rows", [&] { WalkScreenShot(Dir + QStringLiteral("/marked.png")); }, [] { return true; }},
      {"Down clears the marks", [] { WalkKeys("Down"); },
       [&] { return Grid->SelectedRows()->Count() == 0 && recNo() == 5; }},
      {"Ctrl+Delete asks",
       [&] {
         deletedId = Orders->FieldByName("id")->AsInteger();
         WalkKeys("ctrl+Delete");
       },
       [&] {
         QWidget* modal = QApplication::activeModalWidget();
         return modal && modal->isVisible();
       }},
      {"screenshot of the question", [&] { WalkScreenShot(Dir + QStringLiteral("/question.png")); }, [] { return true; }},
      {"Enter confirms", [] { WalkKeys("Return"); },
       [&] { return !QApplication::activeModalWidget() && Orders->RecordCount() == records - 1; }},
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(App, steps, check, [&] { return QStringLiteral("record %1").arg(recNo()); });

  if (deletedId > 0) {
    const String gone = Count(Server, Db, qPrintable(QStringLiteral("SELECT COUNT(*) FROM main WHERE id = %1").arg(deletedId)));
    check(gone == QStringLiteral("0"), QStringLiteral("SELECT: order %1 is gone from main (%2 rows)").arg(deletedId).arg(gone));
  }
  const String referencesAfter = Count(Server, Db, tables);
  check(referencesAfter == referencesBefore,
        QStringLiteral("SELECT: client, brand and devtype keep their rows (%1 / %2)")
            .arg(referencesBefore.simplified(), referencesAfter.simplified()));
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}
