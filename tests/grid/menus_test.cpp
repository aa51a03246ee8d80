// The data grid's popup menus, opened by real right clicks and the menu key
// in a shown grid: the choice of the menu, the menu built on popup, the
// indicator title menu shared by every grid, its visible-columns list and
// its commands, and the group footer's function menu.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhMenus.h"
#include "grouping/GridDataGroupFooters.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/PopupMenu.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the captions off the menu's own item objects, one level deep and in order, whether or not
// the menu is shown. Set beside Texts, it tells whether the menu on the screen is the one the
// items describe.
std::vector<String> Captions(TMenuItem* Items) {
  std::vector<String> out;
  for (int i = 0; i < Items->Count(); ++i) out.push_back(Items->Items(i)->Caption());
  return out;
}

// Reads what the user sees, from the Qt menu. A Qt separator is reported as "-", the caption a
// separator item has, so the result can be compared directly with Captions.
std::vector<String> Texts(QMenu* M) {
  std::vector<String> out;
  for (QAction* a : M->actions()) out.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

// Matches by prefix, since the shown text may go on after the caption. The first match wins, and
// nullptr comes back when there is none, so callers assert on it before use.
QAction* ActionOf(QMenu* M, const String& Text) {
  for (QAction* a : M->actions())
    if (a->text().startsWith(Text)) return a;
  return nullptr;
}

class GridMenusTest : public ShownGridFixture<TDBGridEh> {
 protected:
  // Binds the given grid, or G when none is given, opens the dataset if it is still closed, and
  // waits until the grid has the focus, which the menu key needs. A failed ASSERT here leaves only
  // this helper: the test records the failure and goes on.
  void Start(TDBGridEh* Grid = nullptr) {
    if (!Grid) Grid = G;
    Grid->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(Grid));
  }
  // The middle of a cell in the grid's client coordinates, which is what the click helpers take.
  // Halves are cut off: edges 10 and 31 give 20.
  TPoint Mid(TDBGridEh* Grid, int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void RightClick(TDBGridEh* Grid, int ACol, int ARow) {
    const TPoint p = Mid(Grid, ACol, ARow);
    UiTest::Click(Grid, p.X, p.Y, Qt::RightButton);
  }
  // Gives nullptr both when no popup is open and when the active popup is not a QMenu. Once a
  // submenu opens, that becomes the active popup, so a test that needs the outer menu keeps its
  // pointer from before.
  static QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  static bool WaitMenu() {
    return UiTest::WaitFor([] { return ShownMenu() != nullptr; });
  }
  // Sends Escape to the active menu and waits for it to go. With no menu open the wait ends at
  // once, so it can be called whatever state a test has left.
  static void CloseMenu() {
    if (QMenu* m = ShownMenu()) UiTest::KeyTo(m, Qt::Key_Escape);
    UiTest::WaitFor([] { return ShownMenu() == nullptr; });
  }
  // Some tests end with their menu still open. It is closed first, while the form and the grid it
  // was opened for still exist; the base class takes down the rest afterwards.
  void TearDown() override {
    CloseMenu();
    ShownGridFixture<TDBGridEh>::TearDown();
  }
};

TEST_F(GridMenusTest, WithoutAnyMenuARightClickShowsNothingAndStaysUnhandled) {
  Start();
  RightClick(G, 1, 2);
  UiTest::ProcessEvents();
  EXPECT_EQ(ShownMenu(), nullptr);
  bool handled = false;
  // Called directly as well, because a simulated click does not hand back the flag. It has to stay
  // false when there is no menu, so that the caller can tell that nobody took the request.
  G->DoContextPopup(Mid(G, 1, 2), handled);
  EXPECT_FALSE(handled);
  UiTest::Key(G, Qt::Key_Menu);
  UiTest::ProcessEvents();
  EXPECT_EQ(ShownMenu(), nullptr) << "nor by the menu key";
}

TEST_F(GridMenusTest, TheMenuKeyShowsTheIndicatorMenuWithItsShortcutsAndEnabling) {
  G->SetOptions(G->Options() + dgMultiSelect);
  // Only copying and selecting all are allowed, so cutting, pasting and deleting must show up in
  // the menu but disabled, as the table below expects.
  G->SetEditActions(TDBGridEhEditActions{geaCopyEh, geaSelectAllEh});
  G->PopupMenuParams()->SetUseIndicatorMenu(true);
  Start();
  UiTest::Key(G, Qt::Key_Menu);
  ASSERT_TRUE(WaitMenu());
  TPopupMenuEh* menu = DBGridEhIndicatorTitlePopupMenu();
  // The menu is shared by the grids, so its popup component is what tells which grid it was opened
  // for.
  EXPECT_EQ(menu->PopupComponent(), G);
  EXPECT_EQ(Captions(menu->Items()), (std::vector<String>{QStringLiteral("Видимые столбцы"), QStringLiteral("Вырезать"),
                                                          QStringLiteral("Копировать"), QStringLiteral("Вставить"),
                                                          QStringLiteral("Удалить"), QStringLiteral("Выбрать все")}));
  // A shortcut is the modifier bit plus the key code, and the key code of a letter is its capital:
  // 'X', not 'x'.
  struct Expect {
    const char* Caption;
    TShortCut Key;
    bool Enabled;
  } expect[] = {{"Вырезать", TShortCut(scCtrl + 'X'), false},
                {"Копировать", TShortCut(scCtrl + 'C'), true},
                {"Вставить", TShortCut(scCtrl + 'V'), false},
                {"Удалить", TShortCut(scCtrl + 'D'), false},
                {"Выбрать все", TShortCut(scCtrl + 'A'), true}};
  for (const Expect& e : expect) {
    SCOPED_TRACE(e.Caption);
    TMenuItem* item = menu->Items()->Find(QString::fromUtf8(e.Caption));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ShortCut(), e.Key);
    EXPECT_EQ(item->Enabled(), e.Enabled) << "the grid's check and EditActions";
  }
  // "Выбрать все" through the shown menu.
  QMenu* shown = ShownMenu();
  QAction* all = ActionOf(shown, QStringLiteral("Выбрать все"));
  ASSERT_NE(all, nullptr);
  const QPoint at = shown->actionGeometry(all).center();
  UiTest::MouseMoveAt(shown, at);
  UiTest::ClickAt(shown, at);
  // The selection is read only after the menu has gone, so that the click has been dealt with in
  // full.
  ASSERT_TRUE(UiTest::WaitFor([] { return ShownMenu() == nullptr; }));
  EXPECT_EQ(G->Selection()->SelectionType(), gstAll);
}

TEST_F(GridMenusTest, BuiltOnPopupTheOwnItemsComeFirstThenASeparatorThenTheGrids) {
  auto* own = new TPopupMenu(Form.get());
  int clicked = 0;
  for (const char* caption : {"Открыть", "Печать"}) {
    auto* item = new TMenuItem(own);
    item->SetCaption(QString::fromUtf8(caption));
    // Both items add to one counter, so the count alone does not say which was clicked; the
    // position in the shown menu does.
    item->OnClick = [&clicked](TObject*) { ++clicked; };
    own->Items()->Add(item);
  }
  G->SetPopupMenu(own);
  G->PopupMenuParams()->SetBuildMenuOnPopup(true);
  G->PopupMenuParams()->SetUseIndicatorMenu(true);
  Start();
  RightClick(G, 2, 3);
  ASSERT_TRUE(WaitMenu());
  EXPECT_EQ(G->Row(), 3) << "the right click is also a click";
  std::vector<String> texts = Texts(ShownMenu());
  // Two own items, one separator and the six indicator commands make nine entries.
  ASSERT_GE(texts.size(), 9u);
  EXPECT_EQ(texts[0], QStringLiteral("Открыть"));
  EXPECT_EQ(texts[1], QStringLiteral("Печать"));
  EXPECT_EQ(texts[2], QStringLiteral("-"));
  EXPECT_TRUE(texts[3].startsWith(QStringLiteral("Видимые столбцы")));
  EXPECT_TRUE(texts[4].startsWith(QStringLiteral("Вырезать")));
  EXPECT_EQ(DBGridEhGlobalPopupMenu()->Items()->Count(), 9);
  EXPECT_EQ(own->Items()->Count(), 2) << "the grid's own menu is only copied";
  // The copy runs the own item's click.
  QMenu* shown = ShownMenu();
  // Entry 1 is the copy of "Печать". Its rectangle is in the menu's own coordinates, as the mouse
  // helpers expect.
  const QPoint at = shown->actionGeometry(shown->actions().at(1)).center();
  UiTest::MouseMoveAt(shown, at);
  UiTest::ClickAt(shown, at);
  ASSERT_TRUE(UiTest::WaitFor([] { return ShownMenu() == nullptr; }));
  EXPECT_EQ(clicked, 1);
  // A second popup starts the global menu afresh.
  RightClick(G, 2, 4);
  ASSERT_TRUE(WaitMenu());
  // Nine again: had the second popup added to what the first one left, the count would be higher.
  EXPECT_EQ(DBGridEhGlobalPopupMenu()->Items()->Count(), 9);
}

TEST_F(GridMenusTest, TitleColumnAndGridMenusAreChosenByTheCell) {
  auto* titleMenu = new TPopupMenu(Form.get());
  auto* columnMenu = new TPopupMenu(Form.get());
  auto* gridMenu = new TPopupMenu(Form.get());
  for (TPopupMenu* m : {titleMenu, columnMenu, gridMenu}) {
    auto* item = new TMenuItem(m);
    // Each menu gets a caption of its own, so the text of the shown menu tells which of the three
    // was chosen.
    item->SetCaption(m == titleMenu    ? QStringLiteral("title")
                     : m == columnMenu ? QStringLiteral("column")
                                       : QStringLiteral("grid"));
    m->Items()->Add(item);
  }
  Start();
  Col("name")->Title()->SetPopupMenu(titleMenu);
  Col("name")->SetPopupMenu(columnMenu);
  G->SetPopupMenu(gridMenu);
  // Cell columns count the indicator as column 0, so a column's index has to be translated before
  // its cell can be clicked.
  const int nameCol = G->ColumnIndexToGridCol(Col("name")->Index());
  const int amountCol = G->ColumnIndexToGridCol(Col("amount")->Index());
  // Row 0 is the title. The name column has a menu for its title and another for its data; the
  // amount column has neither and the indicator cell belongs to no column, so these fall back to
  // the grid's menu.
  struct Case {
    int ACol, ARow;
    TPopupMenu* Expected;
  } cases[] = {{nameCol, 0, titleMenu},
               {nameCol, 2, columnMenu},
               {amountCol, 0, gridMenu},
               {amountCol, 2, gridMenu},
               {0, 2, gridMenu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ACol << "," << c.ARow);
    RightClick(G, c.ACol, c.ARow);
    ASSERT_TRUE(WaitMenu());
    EXPECT_EQ(c.Expected->PopupComponent(), G);
    EXPECT_EQ(Texts(ShownMenu()), Captions(c.Expected->Items()));
    CloseMenu();
    // The grid's menu is expected in three cases running. Without this reset, the component left
    // by one case would satisfy the check in the next even if nothing had set it again.
    c.Expected->SetPopupComponent(nullptr);
  }
}

TEST_F(GridMenusTest, TheVisibleColumnsListHidesColumnsButNotTheLastOne) {
  G->PopupMenuParams()->SetUseIndicatorMenu(true);
  Start();
  Col("name")->Title()->SetCaption(QStringLiteral("Клиент|Имя"));
  UiTest::Key(G, Qt::Key_Menu);
  ASSERT_TRUE(WaitMenu());
  TMenuItem* visible = DBGridEhVisibleColumnsIndicatorMenuItem();
  // One entry per column, in column order, so entry 1 stands for the name here and entry 2 for the
  // amount in the test of two grids.
  ASSERT_EQ(visible->Count(), 5);
  EXPECT_EQ(visible->Items(1)->Caption(), QStringLiteral("Клиент - Имя")) << "the levels joined by \" - \"";
  for (int i = 0; i < visible->Count(); ++i) EXPECT_TRUE(visible->Items(i)->Checked());

  // Through the shown menu: the submenu, then the name's entry.
  QMenu* shown = ShownMenu();
  QAction* sub = ActionOf(shown, QStringLiteral("Видимые столбцы"));
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->menu(), nullptr);
  // Resting the mouse on the entry opens the submenu, though not necessarily at once, hence the
  // wait for it to become visible before its entries are measured.
  UiTest::MouseMoveAt(shown, shown->actionGeometry(sub).center());
  ASSERT_TRUE(UiTest::WaitFor([sub] { return sub->menu()->isVisible(); }));
  QMenu* list = sub->menu();
  QAction* name = ActionOf(list, QStringLiteral("Клиент - Имя"));
  ASSERT_NE(name, nullptr);
  const QPoint at = list->actionGeometry(name).center();
  UiTest::MouseMoveAt(list, at);
  UiTest::ClickAt(list, at);
  UiTest::ProcessEvents();
  EXPECT_FALSE(Col("name")->Visible());
  EXPECT_FALSE(visible->Items(1)->Checked());
  EXPECT_TRUE(list->isVisible()) << "the list stays open for the next column";
  CloseMenu();

  // Hiding all but one: the last visible column stays.
  for (int i = 0; i < visible->Count(); ++i)
    if (visible->Items(i)->Checked()) static_cast<TMenuItemEh*>(visible->Items(i))->Click();
  // Of the five columns the name is already hidden, so four entries get a click: three hide their
  // column and the fourth is refused.
  EXPECT_EQ(G->VisibleColumnCount(), 1);
  int checked = 0;
  for (int i = 0; i < visible->Count(); ++i) checked += visible->Items(i)->Checked() ? 1 : 0;
  EXPECT_EQ(checked, 1) << "the refused click leaves the check";
}

TEST_F(GridMenusTest, TwoGridsShareTheGlobalMenusAndItems) {
  auto* second = new TDBGridEh(Form.get());
  second->SetParent(Form.get());
  second->SetBounds(0, 200, 660, 150);
  // The first grid ends at 190 and the second starts at 200, so a click meant for one cannot land
  // on the other.
  G->SetBounds(0, 0, 660, 190);
  auto* own = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(own);
  item->SetCaption(QStringLiteral("Своё"));
  own->Items()->Add(item);
  second->SetDataSource(Source);
  second->SetPopupMenu(own);
  second->PopupMenuParams()->SetBuildMenuOnPopup(true);
  second->PopupMenuParams()->SetUseIndicatorMenu(true);
  G->PopupMenuParams()->SetUseIndicatorMenu(true);
  Start();
  // Hidden in the first grid only. Both grids show the same dataset, so this difference is what
  // tells whose columns the shared list holds.
  Col("amount")->SetVisible(false);

  RightClick(G, 1, 2);
  ASSERT_TRUE(WaitMenu());
  TMenuItem* visible = DBGridEhVisibleColumnsIndicatorMenuItem();
  EXPECT_EQ(visible->Parent(), DBGridEhIndicatorTitlePopupMenu()->Items());
  EXPECT_FALSE(visible->Items(2)->Checked()) << "the first grid's hidden amount";
  EXPECT_EQ(DBGridEhCopyIndicatorMenuItem()->Grid(), G);
  CloseMenu();

  RightClick(second, 1, 2);
  ASSERT_TRUE(WaitMenu());
  // An item has one parent at a time. The second grid builds its menu on popup, so the shared
  // items leave the indicator menu for the global one, and the same pointer is now found there.
  EXPECT_EQ(visible->Parent(), DBGridEhGlobalPopupMenu()->Items()) << "the item moved into the second grid's menu";
  EXPECT_EQ(DBGridEhIndicatorTitlePopupMenu()->Items()->IndexOf(visible), -1);
  EXPECT_TRUE(visible->Items(2)->Checked()) << "the list is the second grid's";
  EXPECT_EQ(DBGridEhCopyIndicatorMenuItem()->Grid(), second);
  EXPECT_EQ(Captions(DBGridEhGlobalPopupMenu()->Items()).front(), QStringLiteral("Своё"));
}

TEST_F(GridMenusTest, TheGroupFooterMenuOffersWhatTheColumnAllows) {
  Start();
  TGridDataGroupFooterColumnItemsEh items(nullptr);
  struct Case {
    const char* Field;
    std::vector<String> Captions;
  } cases[] = {
      {"amount",
       {QStringLiteral("Sum"), QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Count"),
        QStringLiteral("Average"), QStringLiteral("(Empty)")}},
      {"name", {QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Count"), QStringLiteral("(Empty)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    auto* footerItem = static_cast<TGridDataGroupFooterColumnItemEh*>(items.Add());
    footerItem->Bind(Col(c.Field), QString::fromUtf8(c.Field));
    TPopupMenu* menu = nullptr;
    // The menu is passed by reference: given nullptr, the call creates one and hands it back;
    // given a menu, as at the end of this test, it adds to that one.
    G->RecreateGroupFooterPopupMenu(footerItem, menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(menu->Items()), c.Captions);
    // The entry just before "(Empty)": index 4 of six is Average for the amount, index 2 of four
    // is Count for the name. The number of captions then tells which value type to expect.
    menu->Items()->Items(c.Captions.size() - 2)->Click();
    EXPECT_EQ(footerItem->ValueType(), c.Captions.size() == 6 ? gfvAvgEh : gfvCountEh);
  }
  // A menu with items of its own gets a separator first.
  auto* own = new TPopupMenu(Form.get());
  auto* first = new TMenuItem(own);
  first->SetCaption(QStringLiteral("own"));
  own->Items()->Add(first);
  TPopupMenu* menu = own;
  auto* footerItem = static_cast<TGridDataGroupFooterColumnItemEh*>(items.Add());
  footerItem->Bind(Col("name"), QStringLiteral("name"));
  G->RecreateGroupFooterPopupMenu(footerItem, menu);
  EXPECT_EQ(Captions(own->Items()).at(1), QStringLiteral("-"));
}

TEST_F(GridMenusTest, ANewGridsMenuSettingsAreAllOffButTheIndicatorsGlobalMenu) {
  TDBGridEhIndicatorTitle* t = G->IndicatorTitle();
  TDBGridEhPopupMenuParams* p = G->PopupMenuParams();
  // The indicator title and the popup parameters each have a UseGlobalMenu of their own, and only
  // the title's starts switched on.
  EXPECT_TRUE(t->UseGlobalMenu());
  EXPECT_FALSE(t->TitleButton());
  EXPECT_FALSE(t->ShowDropDownSign());
  EXPECT_FALSE(t->Down());
  EXPECT_EQ(t->DropdownMenu(), nullptr);
  EXPECT_FALSE(p->UseGlobalMenu());
  EXPECT_FALSE(p->UseIndicatorMenu());
  EXPECT_FALSE(p->BuildMenuOnPopup());
  EXPECT_EQ(t->Grid(), G);
  EXPECT_EQ(p->Grid(), G);
}

// Collects the regions the grid's window is asked to paint.
class PaintRegions : public QObject {
 public:
  QRegion Painted;
  // Adds up the regions of all paint events seen since the last reset. Returning false lets each
  // event go on to the window, which still paints itself.
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(E)->region();
    return false;
  }
};

TEST_F(GridMenusTest, TheDropDownSignRepaintsOnlyTheIndicatorTitleCell) {
  Start();
  // Lets the paints left over from showing the form run out, so that they are not taken for the
  // sign's.
  UiTest::Wait(100);
  const TRect cell = G->CellRect(0, 0);
  const QRect cellRect(cell.Left, cell.Top, cell.Width(), cell.Height());
  const QImage before = G->Handle()->grab().toImage();
  PaintRegions spy;
  // Installed only after the first grab, because grabbing a widget makes it paint and the spy
  // would record that too.
  G->Handle()->installEventFilter(&spy);
  G->IndicatorTitle()->SetShowDropDownSign(true);
  UiTest::WaitFor([&] { return !spy.Painted.isEmpty(); }, 1000);
  UiTest::ProcessEvents();
  EXPECT_FALSE(spy.Painted.isEmpty());
  EXPECT_TRUE(QRegion(cellRect).contains(spy.Painted.boundingRect())) << "painted beyond the cell";
  const QImage after = G->Handle()->grab().toImage();
  int changed = 0;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  EXPECT_GE(changed, 7) << "the sign is drawn";
  // The second grab painted through the spy, so the region is emptied before checking that a
  // repeated setting paints nothing.
  spy.Painted = QRegion();
  G->IndicatorTitle()->SetShowDropDownSign(true);
  UiTest::Wait(50);
  EXPECT_TRUE(spy.Painted.isEmpty()) << "the same value again does nothing";
  G->Handle()->removeEventFilter(&spy);
}

TEST_F(GridMenusTest, AsATitleButtonTheIndicatorTitleDropsItsMenuDownAndShowsPressed) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  const TPoint p = Mid(G, 0, 0);
  UiTest::Click(G, p.X, p.Y);
  UiTest::Wait(50);
  EXPECT_EQ(ShownMenu(), nullptr) << "no button: the press selects";

  G->IndicatorTitle()->SetTitleButton(true);
  UiTest::Click(G, p.X, p.Y);
  ASSERT_TRUE(WaitMenu());
  EXPECT_EQ(DBGridEhIndicatorTitlePopupMenu()->PopupComponent(), G);
  EXPECT_TRUE(G->IndicatorTitle()->Down());
  // A popup's geometry is in screen coordinates, so the cell's lower left corner is converted
  // before the two are compared, with two pixels allowed either way.
  const QPoint menuAt = ShownMenu()->geometry().topLeft();
  const TPoint below = G->ClientToScreen(TPoint(G->CellRect(0, 0).Left, G->CellRect(0, 0).Bottom));
  EXPECT_NEAR(menuAt.y(), below.Y, 2) << "below the cell";
  ShownMenu()->close();
  UiTest::ProcessEvents();
  EXPECT_TRUE(UiTest::WaitFor([] { return ShownMenu() == nullptr; }));
  // The title stays down for as long as its menu is open and comes up when the menu closes,
  // without another click on the grid.
  EXPECT_FALSE(G->IndicatorTitle()->Down());
}

// A title button without a menu is pressed as a title is: drawn pressed
// (its drop-down sign shifted) while the button is held over it, released
// when the mouse leaves it; the release selects nothing.
TEST_F(GridMenusTest, AsATitleButtonWithoutAMenuTheIndicatorTitleIsPressedWhileHeld) {
  // With multiple selection on, a press on this cell could select, which gives the last check of
  // the test its meaning.
  G->SetOptions(G->Options() + dgMultiSelect);
  G->IndicatorTitle()->SetTitleButton(true);
  G->IndicatorTitle()->SetShowDropDownSign(true);
  // A title button would otherwise drop down the global indicator menu, which is on by default.
  // Clearing the menu in this handler leaves the button with nothing to open.
  G->OnBuildIndicatorTitleMenu = [](TCustomDBGridEh*, TPopupMenu*& Menu) { Menu = nullptr; };
  Start();
  const TPoint p = Mid(G, 0, 0);
  const TRect cell = G->CellRect(0, 0);
  // Handles the pending events first so that a due repaint is in the picture, then cuts out the
  // indicator title cell alone.
  auto face = [&] {
    UiTest::ProcessEvents();
    return UiTest::Grab(G).copy(cell.Left, cell.Top, cell.Width(), cell.Height());
  };
  const QImage released = face();
  UiTest::MouseDown(G, p.X, p.Y);
  EXPECT_EQ(G->DBGridEhState(), dgsTitleDown);
  EXPECT_EQ(ShownMenu(), nullptr);
  const QImage pressed = face();
  EXPECT_NE(pressed, released) << "drawn pressed";
  const TPoint away = Mid(G, 2, 3);
  // The left button is given with the move, which makes it a drag with the button held. Coming
  // back over the cell must show it pressed again.
  UiTest::MouseMove(G, away.X, away.Y, Qt::LeftButton);
  EXPECT_EQ(face(), released) << "the mouse left the cell";
  UiTest::MouseMove(G, p.X, p.Y, Qt::LeftButton);
  EXPECT_EQ(face(), pressed);
  UiTest::MouseUp(G, p.X, p.Y);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  EXPECT_EQ(face(), released);
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon);
}

}  // namespace
