// The main window over the demo shop, driven as the staff drives it: the
// orders list filtered through the row under its titles and sorted by a
// click on a title, orders deleted with the tool button and the grid's own
// Ctrl+Delete, the tabs clicked, the tool buttons' hints in the status bar
// and the About box from the menu bar. The database is read after each step.

#include "app/About.h"
#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "controls/GridScrollBarPanel.h"
#include "grid/DBGridEh.h"
#include "grid/InplaceFilterEdit.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/xtest/XTestInput.h"

#include <QScrollBar>
#include <QStyle>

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

// The cell of a column's title (Row 0) or of its filter (the row above the
// data) of the orders grid.
TRect TitleCell(TDBGridEh* Grid, const char* Field, bool Filter) {
  for (int d = 0; d < Grid->VisibleColumnCount(); ++d)
    if (Grid->VisibleColumn(d)->FieldName() == QLatin1String(Field))
      return Grid->CellRect(Grid->DataToRawColumn(d), Filter ? Grid->TopDataOffset() - 1 : 0);
  ADD_FAILURE() << "no visible column " << Field;
  return TRect();
}

void ClickTitle(TDBGridEh* Grid, const char* Field) {
  const TRect r = TitleCell(Grid, Field, false);
  UiTest::Click(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  UiTest::ProcessEvents();
}

// A condition typed into a column's filter cell (whatever it held before
// replaced) and Enter; the list is re-opened on the server.
void Filter(TDBGridEh* Grid, const char* Field, const String& Condition) {
  const TRect r = TitleCell(Grid, Field, true);
  UiTest::Click(Grid, r.Left + 10, (r.Top + r.Bottom) / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Grid->FilterEdit() && UiTest::FocusedControl() == Grid->FilterEdit(); }));
  for (int i = 0; i < 30; ++i) {
    UiTest::Key(Grid, Qt::Key_Delete);
    UiTest::Key(Grid, Qt::Key_Backspace);
  }
  UiTest::Type(Grid, Condition);
  UiTest::Key(Grid, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(UiTest::WaitFor([Grid] { return Grid->DataSource()->DataSet()->Active(); }));
}

TEST_F(MainWindow, OrdersAreFilteredAndSortedOnTheServer) {
  SignIn();
  TADOQuery* orders = DM->qMain;
  ASSERT_EQ(17, orders->SQL()->Count());
  EXPECT_EQ("1=1 AND 1=1", orders->SQL()->Strings(15).toStdString());
  EXPECT_EQ("ORDER BY id DESC", orders->SQL()->Strings(16).toStdString());
  EXPECT_EQ(ServerIds(QStringLiteral("SELECT id FROM main ORDER BY id DESC")), ListIds(orders)) << "newest first";
  EXPECT_TRUE(Walk::HasFocus(fMain->gFix)) << "the orders list has the focus";

  Filter(fMain->gFix, "model", QStringLiteral("~ Galaxy%"));
  ClickTitle(fMain->gFix, "date");
  ASSERT_EQ(17, orders->SQL()->Count()) << orders->SQL()->Text().toStdString();
  EXPECT_TRUE(orders->SQL()->Strings(15).startsWith(QStringLiteral("1=1 AND (")))
      << orders->SQL()->Strings(15).toStdString();
  EXPECT_TRUE(orders->SQL()->Strings(15).contains(QStringLiteral("model"))) << orders->SQL()->Strings(15).toStdString();
  EXPECT_TRUE(UiTest::WaitFor([&] { return orders->SQL()->Strings(16).startsWith(QStringLiteral("ORDER BY 2")); }))
      << orders->SQL()->Strings(16).toStdString();
  const std::vector<int> expected =
      ServerIds(QStringLiteral("SELECT id FROM main WHERE model LIKE 'Galaxy%' ORDER BY date, id"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Sorted(expected), Sorted(ListIds(orders)));
  const std::vector<int> byDate =
      ServerIds(QStringLiteral("SELECT id FROM main WHERE model LIKE 'Galaxy%' ORDER BY date"));
  EXPECT_TRUE(ListIds(orders) == byDate || ListIds(orders) == std::vector<int>(byDate.rbegin(), byDate.rend()));

  // A condition on the date column runs on the server too.
  Filter(fMain->gFix, "model", String());
  Filter(fMain->gFix, "date", QStringLiteral(">= 01.12.2026"));
  EXPECT_TRUE(orders->Active());
  EXPECT_EQ("1=1 AND ( date >= '2026-12-01')", orders->SQL()->Strings(15).toStdString());
  EXPECT_EQ(Sorted(ServerIds(QStringLiteral("SELECT id FROM main WHERE date >= '2026-12-01'"))),
            Sorted(ListIds(orders)))
      << orders->SQL()->Strings(15).toStdString();
}

// A text that is no date, typed into a date column's filter cell, is
// refused in Russian, naming the column; the list stays as it was.
TEST_F(MainWindow, ATextInADateFilterIsRefusedNamingTheColumn) {
  SignIn();
  TADOQuery* orders = DM->qMain;
  const int count = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  struct Case {
    const char* Field;
    const char* Typed;
    const char* Message;
  } const cases[] = {
      {"date", "Redmi", "Поле «Дата»: «Redmi» — не дата. Введите существующую дату полностью."},
      {"date", "> 31.02.2026", "Поле «Дата»: «31.02.2026» — не дата. Введите существующую дату полностью."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    const size_t before = Dialogs->History().size();
    Dialogs->Answer(IDOK);
    Filter(fMain->gFix, c.Field, QString::fromUtf8(c.Typed));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Dialogs->History().size() == before + 1; }));
    EXPECT_EQ(c.Message, Dialogs->History().back().Text.toStdString());
    EXPECT_EQ("Ошибка", Dialogs->History().back().Caption.toStdString());
    EXPECT_FALSE(orders->SQL()->Strings(15).contains(QStringLiteral("date")))
        << orders->SQL()->Strings(15).toStdString();
    EXPECT_EQ(size_t(count), ListIds(orders).size()) << "the list is not filtered";
    Filter(fMain->gFix, c.Field, String());
  }
}

// The orders list over thousands of orders holds only its first ones when
// it opens, yet its scroll bar's thumb is sized as the rows shown are to all
// the orders from the start (the server counted them) and follows the
// keys; run again, the list counts again. The thumb dragged by the mouse
// moves the list to that place of the whole list, and dragged to the end it
// reaches the last order.
TEST_F(MainWindow, TheThumbDragsTheOrdersListAndItsEndReachesTheLastOrder) {
  TestDatabase::Sql(QStringLiteral(
      "INSERT INTO main (date, model, user_id) SELECT NOW() - INTERVAL seq HOUR, CONCAT('Модель ', seq), 1 "
      "FROM seq_1_to_3600"));
  const int count = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  const int oldest = ServerInt(QStringLiteral("SELECT MIN(id) FROM main"));
  SignIn();
  TDBGridEh* grid = fMain->gFix;
  TADOQuery* orders = DM->qMain;
  ASSERT_FALSE(orders->IsSequenced()) << "the list holds its first orders only";
  QScrollBar* bar = qobject_cast<QScrollBar*>(grid->VertScrollBarPanelControl()->ScrollBar()->NativeWidget());
  ASSERT_NE(bar, nullptr);
  auto thumb = [bar] { return UiTest::VertScrollBarPart(bar, QStyle::SC_ScrollBarSlider); };
  auto groove = [bar] { return UiTest::VertScrollBarPart(bar, QStyle::SC_ScrollBarGroove); };
  QWidget* window = fMain->Handle();
  // The thumb's size and place before it is first taken: the orders counted,
  // the first few read.
  const int shown = grid->VisibleDataRowCount();
  auto sized = [&](int Count) {
    return thumb().height() <= std::max(groove().height() * 2 * shown / Count,
                                        bar->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin) + 1);
  };
  EXPECT_EQ(count, orders->KnownRecordCount());
  EXPECT_TRUE(sized(count)) << thumb().height() << " of " << groove().height();
  EXPECT_EQ(bar->value(), bar->minimum()) << "at the first order";
  ASSERT_TRUE(UiTest::FocusAndWait(grid));
  for (int i = 0; i < 3; ++i) UiTest::Key(grid, Qt::Key_PageDown);
  EXPECT_GT(orders->RecNo(), 2 * shown);
  EXPECT_EQ(bar->value(), orders->RecNo()) << "the thumb follows the keys";
  EXPECT_FALSE(orders->IsSequenced()) << "without reading the other orders";
  // Orders another desk adds show in the count when the list runs again
  // (a change of tab and back).
  TestDatabase::Sql(QStringLiteral(
      "INSERT INTO main (date, model, user_id) SELECT NOW(), CONCAT('Ещё ', seq), 1 FROM seq_1_to_400"));
  const int more = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  UiTest::Key(grid, Qt::Key_Tab, QString(), Qt::ControlModifier);
  UiTest::Key(fMain->gStock, Qt::Key_Tab, QString(), Qt::ControlModifier);
  ASSERT_EQ(fMain->tsFix, fMain->pcMain->ActivePage());
  EXPECT_EQ(more, orders->KnownRecordCount());
  EXPECT_EQ(bar->maximum() - bar->minimum() + 1, more) << "the range is the orders less a page";

  auto drag = [&](int ToY) {
    const QRect t = thumb();
    const QPoint from = bar->mapTo(window, t.center());
    const QPoint to = bar->mapTo(window, QPoint(t.center().x(), ToY));
    UiTest::MouseDownAt(window, from);
    UiTest::MouseMoveAt(window, (from + to) / 2);
    UiTest::MouseMoveAt(window, to);
    UiTest::MouseUpAt(window, to);
    UiTest::ProcessEvents();
  };

  // Half way down the groove: about the middle of the list.
  drag(groove().center().y());
  EXPECT_GT(orders->RecNo(), more / 4) << "moved into the list";
  EXPECT_LT(orders->RecNo(), more * 3 / 4) << "but not to its end";
  // The thumb is to the groove as the rows shown are to all the orders.
  EXPECT_TRUE(sized(more)) << thumb().height() << " of " << groove().height();
  // A click into the groove below the thumb moves a page, the first one
  // after the drag as every later one.
  for (const char* click : {"the first click", "the second click"}) {
    const int before = orders->RecNo();
    const QRect t = thumb();
    UiTest::ClickAt(bar, QPoint(t.center().x(), std::min(t.bottom() + 10, groove().bottom() - 2)));
    UiTest::ProcessEvents();
    EXPECT_EQ(before + shown, orders->RecNo()) << click;
    EXPECT_EQ(bar->value(), orders->RecNo()) << click;
  }
  // The same by the X server's pointer: the thumb dragged up a little and
  // let go, then the first click into the groove below it.
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  {
    const QPoint from = bar->mapToGlobal(thumb().center());
    const int at = bar->sliderPosition();
    x.MoveTo(from);
    x.Press();
    ASSERT_TRUE(UiTest::WaitFor([&] { return bar->isSliderDown(); })) << "the thumb was not taken";
    x.MoveTo(from - QPoint(0, 15));
    x.MoveTo(from - QPoint(0, 30));
    ASSERT_TRUE(UiTest::WaitFor([&] { return bar->sliderPosition() != at; })) << "the thumb did not follow";
    x.Release();
    ASSERT_TRUE(UiTest::WaitFor([&] { return !bar->isSliderDown() && bar->value() == orders->RecNo(); }));
    const int before = orders->RecNo();
    const QRect t = thumb();
    x.Click(bar->mapToGlobal(QPoint(t.center().x(), std::min(t.bottom() + 10, groove().bottom() - 2))));
    EXPECT_TRUE(UiTest::WaitFor([&] { return orders->RecNo() != before && !bar->isSliderDown(); }));
    UiTest::ProcessEvents();
    EXPECT_EQ(before + shown, orders->RecNo()) << "the first click into the groove after the drag";
  }

  // Past the end of the groove: the last order.
  drag(bar->height() + 50);
  EXPECT_EQ(more, orders->RecNo());
  EXPECT_EQ(oldest, orders->FieldByName(QStringLiteral("id"))->AsInteger());
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(Walk::HasFocus(grid)) << "the list keeps the focus";
}

// A double click on the border right of a title fits its column to its
// title and texts, in the orders list as in every list of the program.
TEST_F(MainWindow, ADoubleClickOnATitleBorderFitsTheColumn) {
  SignIn();
  TDBGridEh* grid = fMain->gFix;
  TDataSet* orders = grid->DataSource()->DataSet();
  TColumnEh* model = nullptr;
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Column(i)->FieldName() == QLatin1String("model")) model = grid->Column(i);
  ASSERT_NE(model, nullptr);
  model->SetWidth(20);
  UiTest::ProcessEvents();
  const TRect r = TitleCell(grid, "model", false);
  ASSERT_EQ(20, r.Width());
  UiTest::DoubleClick(grid, r.Right - 1, (r.Top + r.Bottom) / 2);
  UiTest::ProcessEvents();
  const QFontMetrics text(grid->Font()->Handle());
  EXPECT_GT(model->Width(), text.horizontalAdvance(model->Title()->Caption())) << "the title fits";
  EXPECT_GT(model->Width(), text.horizontalAdvance(orders->FieldByName(QStringLiteral("model"))->AsString()))
      << "the order's model fits";
}

TEST_F(MainWindow, DeletingAnOrderRemovesOnlyItsRow) {
  SignIn();
  TADOQuery* orders = DM->qMain;
  // An order without works, photos or documents (those go with it).
  const int id = ServerInt(QStringLiteral(
      "SELECT MIN(id) FROM main WHERE id NOT IN (SELECT main_id FROM works) AND id NOT IN (SELECT main_id FROM photo)"
      " AND id NOT IN (SELECT main_id FROM stock WHERE main_id IS NOT NULL)"));
  const int clients = ServerInt(QStringLiteral("SELECT COUNT(*) FROM client"));
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works"));
  const int orderCount = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", id));

  // "Нет" leaves it.
  Dialogs->Answer(IDNO);
  Walk::Click(fMain->tbDelete);
  EXPECT_EQ(orderCount, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));

  Dialogs->Answer(IDYES);
  Walk::Click(fMain->tbDelete);
  ASSERT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ("Удалить запись?", Dialogs->History()[1].Text.toStdString());
  EXPECT_EQ("Подтверждение", Dialogs->History()[1].Caption.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main WHERE id=%1").arg(id)));
  EXPECT_EQ(orderCount - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));
  EXPECT_EQ(clients, ServerInt(QStringLiteral("SELECT COUNT(*) FROM client")));
  EXPECT_EQ(works, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works")));
  EXPECT_EQ(1, orders->RecNo()) << "the list stands on its first row";

  // An empty list: nothing asked, nothing sent.
  Filter(fMain->gFix, "model", QStringLiteral("no such model"));
  ASSERT_TRUE(orders->IsEmpty());
  Walk::Click(fMain->tbDelete);
  EXPECT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ(orderCount - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));
}

// The grids' Ctrl+Delete (then the list's "Удалить запись?"): the row of
// the list's first table goes, the joined rows stay.
TEST_F(MainWindow, ADeleteInAJoinedListDeletesTheBaseRowOnly) {
  SignIn();
  struct Case {
    TDBGridEh* Grid;
    int Tab;
    const char* Table;
    const char* Joined;
    int Id;
  } const cases[] = {{fMain->gFix, 0, "main", "client", 2},
                     {fMain->gFix, 0, "main", "brand", 3},
                     {fMain->gStock, 1, "stock", "users", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    Walk::ClickTab(fMain->pcMain, c.Tab);
    const int rows = ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Table)));
    const int joined = ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Joined)));
    ASSERT_TRUE(Walk::ClickRecord(c.Grid, "id", c.Id));
    Dialogs->Answer(IDYES);
    UiTest::Key(c.Grid, Qt::Key_Delete, QString(), Qt::ControlModifier);
    EXPECT_TRUE(UiTest::WaitFor([&] {
      return ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=%2").arg(QLatin1String(c.Table)).arg(c.Id)) ==
             0;
    }));
    EXPECT_EQ(rows - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Table))));
    EXPECT_EQ(joined, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.Joined))));
  }
  ASSERT_EQ(3u, Dialogs->History().size());
  EXPECT_TRUE(Dialogs->History()[0].Text.startsWith(QStringLiteral("Удалить запись?")))
      << Dialogs->History()[0].Text.toStdString();
}

TEST_F(MainWindow, ATabChangeShowsWhatOthersPosted) {
  SignIn();
  const int orders = DM->qMain->RecordCount();
  const int documents = DM->qStock->RecordCount();
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO main (date, model, user_id) VALUES (NOW(), 'elsewhere', 1);"
                     "INSERT INTO stock (date, moveIn, base, user_id) VALUES (CURDATE(), 1, 'elsewhere', 1);"));
  Walk::ClickTab(fMain->pcMain, 1);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  EXPECT_EQ(orders + 1, DM->qMain->RecordCount());
  EXPECT_EQ(documents + 1, DM->qStock->RecordCount());
  EXPECT_EQ(
      "elsewhere",
      TestDatabase::Sql(QStringLiteral("SELECT base FROM stock ORDER BY id DESC LIMIT 1")).trimmed().toStdString());
}

// The pointer resting on a tool button shows its hint in the status bar;
// while the About box (from "О проге") is the active window, hints do not
// reach the main window's status bar.
TEST_F(MainWindow, HintsReachOnlyTheMainWindowsStatusBar) {
  SignIn();
  UiTest::MouseMove(fMain->tbDelete, 8, 8);
  EXPECT_TRUE(
      UiTest::WaitFor([] { return fMain->StatusBar1->SimpleText() == QStringLiteral("Удалить... (Ctrl+Del)"); }, 5000))
      << fMain->StatusBar1->SimpleText().toStdString();
  UiTest::MouseMove(fMain->gFix, 200, 200);
  EXPECT_TRUE(UiTest::WaitFor([] { return fMain->StatusBar1->SimpleText().isEmpty(); }, 5000))
      << fMain->StatusBar1->SimpleText().toStdString();

  String inDialog;
  Run(
      fAbout,
      [&] {
        EXPECT_TRUE(UiTest::WaitFor([] { return Screen->ActiveForm() == fAbout; }));
        Application->SetHint(QStringLiteral("Печать"));
        inDialog = fMain->StatusBar1->SimpleText();
        return Walk::Ok(fAbout);
      },
      // A click on the menu bar's "О проге".
      [] { ASSERT_TRUE(Walk::ClickMenuBarItem(fMain, SMenuAbout)); });
  EXPECT_EQ("", inDialog.toStdString());
}

}  // namespace
