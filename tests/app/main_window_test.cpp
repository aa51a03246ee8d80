// The main window over the demo shop: the orders query, filtering and
// sorting it through the grid, deleting orders, the tab change, the hints.

#include "app/About.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "grid/DBGridEh.h"
#include "grid/STFilter.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/StatusBar.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

using MainWindow = AppTest;

std::vector<int> ListIds(TDataSet* ds) {
  std::vector<int> ids;
  const TBookmark mark = ds->GetBookmark();
  for (ds->First(); !ds->Eof(); ds->Next()) ids.push_back(ds->FieldByName(QStringLiteral("id"))->AsInteger());
  ds->GotoBookmark(mark);
  return ids;
}

std::vector<int> Sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

TColumnEh* ColumnOf(TDBGridEh* grid, const char* field) {
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Column(i)->FieldName() == QLatin1String(field)) return grid->Column(i);
  ADD_FAILURE() << "no column " << field;
  return nullptr;
}

// A click on a column's title, as the window system delivers it.
void ClickTitle(TDBGridEh* grid, const char* field) {
  for (int d = 0; d < grid->VisibleColumnCount(); ++d) {
    if (grid->VisibleColumn(d)->FieldName() != QLatin1String(field)) continue;
    const TRect r = grid->CellRect(grid->DataToRawColumn(d), 0);
    QWindow* window = fMain->Handle()->windowHandle();
    const QPoint at = grid->Widget()->mapTo(fMain->Handle(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    UiTest::ProcessEvents();
    return;
  }
  ADD_FAILURE() << "no visible column " << field;
}

TEST_F(MainWindow, OrdersAreFilteredAndSortedOnTheServer) {
  SignIn();
  TADOQuery* orders = DM->qMain;
  ASSERT_EQ(17, orders->SQL()->Count());
  EXPECT_EQ("1=1 AND 1=1", orders->SQL()->Strings(15).toStdString());
  EXPECT_EQ("ORDER BY id DESC", orders->SQL()->Strings(16).toStdString());
  EXPECT_EQ(ServerIds(QStringLiteral("SELECT id FROM main ORDER BY id DESC")), ListIds(orders)) << "newest first";
  EXPECT_EQ(fMain->gFix, fMain->ActiveControl());

  ASSERT_TRUE(QTest::qWaitForWindowExposed(fMain->Handle()->windowHandle()));
  ColumnOf(fMain->gFix, "model")->STFilter()->SetExpressionStr(QStringLiteral("~ Galaxy%"));
  fMain->gFix->ApplyFilter();
  ClickTitle(fMain->gFix, "date");
  ASSERT_EQ(17, orders->SQL()->Count()) << orders->SQL()->Text().toStdString();
  EXPECT_TRUE(orders->SQL()->Strings(15).startsWith(QStringLiteral("1=1 AND ("))) << orders->SQL()->Strings(15).toStdString();
  EXPECT_TRUE(orders->SQL()->Strings(15).contains(QStringLiteral("model"))) << orders->SQL()->Strings(15).toStdString();
  EXPECT_TRUE(orders->SQL()->Strings(16).startsWith(QStringLiteral("ORDER BY 2"))) << orders->SQL()->Strings(16).toStdString();
  const std::vector<int> expected =
      ServerIds(QStringLiteral("SELECT id FROM main WHERE model LIKE 'Galaxy%' ORDER BY date, id"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Sorted(expected), Sorted(ListIds(orders)));
  const std::vector<int> byDate = ServerIds(QStringLiteral("SELECT id FROM main WHERE model LIKE 'Galaxy%' ORDER BY date"));
  EXPECT_TRUE(ListIds(orders) == byDate || ListIds(orders) == std::vector<int>(byDate.rbegin(), byDate.rend()));

  // A condition on the date column runs on the server too.
  ColumnOf(fMain->gFix, "model")->STFilter()->Clear();
  ColumnOf(fMain->gFix, "date")->STFilter()->SetExpressionStr(QStringLiteral(">= 01.12.2026"));
  fMain->gFix->ApplyFilter();
  EXPECT_TRUE(orders->Active());
  EXPECT_EQ("1=1 AND ( date >= '2026-12-01')", orders->SQL()->Strings(15).toStdString());
  EXPECT_EQ(Sorted(ServerIds(QStringLiteral("SELECT id FROM main WHERE date >= '2026-12-01'"))), Sorted(ListIds(orders)))
      << orders->SQL()->Strings(15).toStdString();
}

TEST_F(MainWindow, DeletingAnOrderRemovesOnlyItsRow) {
  SignIn();
  TADOQuery* orders = DM->qMain;
  orders->Last();
  const int id = orders->FieldByName(QStringLiteral("id"))->AsInteger();
  const int clients = ServerInt(QStringLiteral("SELECT COUNT(*) FROM client"));
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works"));
  const int orderCount = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));

  // "No" leaves it.
  Dialogs->Answer(IDNO);
  fMain->tbDeleteClick(nullptr);
  EXPECT_EQ(orderCount, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));

  Dialogs->Answer(IDYES);
  fMain->tbDeleteClick(nullptr);
  ASSERT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ("Удалить запись?", Dialogs->History()[1].Text.toStdString());
  EXPECT_EQ("Подтверждение", Dialogs->History()[1].Caption.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main WHERE id=%1").arg(id)));
  EXPECT_EQ(orderCount - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));
  EXPECT_EQ(clients, ServerInt(QStringLiteral("SELECT COUNT(*) FROM client")));
  EXPECT_EQ(works, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works")));
  EXPECT_EQ(1, orders->RecNo()) << "the list stands on its first row";

  // An empty list: nothing asked, nothing sent.
  ColumnOf(fMain->gFix, "model")->STFilter()->SetExpressionStr(QStringLiteral("no such model"));
  fMain->gFix->ApplyFilter();
  ASSERT_TRUE(orders->IsEmpty());
  fMain->tbDeleteClick(nullptr);
  EXPECT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ(orderCount - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));
}

TEST_F(MainWindow, ADeleteInAJoinedListDeletesTheBaseRowOnly) {
  // What the grids' own delete does to their lists: the row of the list's
  // first table goes, the joined rows stay.
  SignIn();
  struct Case {
    TADOQuery* List;
    const char* Table;
    const char* Joined;
  } const cases[] = {{DM->qMain, "main", "client"}, {DM->qMain, "main", "brand"}, {DM->qStock, "stock", "users"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    ASSERT_FALSE(c.List->IsEmpty());
    const int id = c.List->FieldByName(QStringLiteral("id"))->AsInteger();
    const int rows = ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Table)));
    const int joined = ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Joined)));
    c.List->Delete();
    EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=%2").arg(QLatin1String(c.Table)).arg(id)));
    EXPECT_EQ(rows - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Table))));
    EXPECT_EQ(joined, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Joined))));
  }
}

TEST_F(MainWindow, ATabChangeShowsWhatOthersPosted) {
  SignIn();
  const int orders = DM->qMain->RecordCount();
  const int documents = DM->qStock->RecordCount();
  TestDatabase::Sql(QStringLiteral(
      "INSERT INTO main (date, model, user_id) VALUES (NOW(), 'elsewhere', 1);"
      "INSERT INTO stock (date, moveIn, base, user_id) VALUES (CURDATE(), 1, 'elsewhere', 1);"));
  fMain->pcMain->SetActivePage(fMain->tsStock);
  fMain->pcMainChange(fMain->pcMain);
  EXPECT_EQ(orders + 1, DM->qMain->RecordCount());
  EXPECT_EQ(documents + 1, DM->qStock->RecordCount());
}

TEST_F(MainWindow, HintsReachOnlyTheMainWindowsStatusBar) {
  SignIn();
  fMain->Handle()->activateWindow();
  ASSERT_TRUE(UiTest::WaitFor([] { return Screen->ActiveForm() == fMain; }));
  Application->SetHint(QStringLiteral("Удалить..."));
  EXPECT_EQ("Удалить...", fMain->StatusBar1->SimpleText().toStdString());
  Application->SetHint(String());
  EXPECT_EQ("", fMain->StatusBar1->SimpleText().toStdString());

  String inDialog;
  WhenModal(fAbout, [&] {
    EXPECT_TRUE(UiTest::WaitFor([] { return Screen->ActiveForm() == fAbout; }));
    Application->SetHint(QStringLiteral("Печать"));
    inDialog = fMain->StatusBar1->SimpleText();
    return mrOk;
  });
  fMain->miAboutClick(nullptr);
  EXPECT_EQ("", inDialog.toStdString());
}

}  // namespace
