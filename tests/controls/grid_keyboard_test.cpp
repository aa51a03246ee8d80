// The base grid's current cell and keyboard: keys typed into the focused grid
// through the window (navigation, pages, Tab wrapping, range selection into
// contra rows), the keys it claims from the dialog's navigation, SelectCell
// refusals and the current cell following a moved column.
#include "tests/controls/grid_window_fixture.h"

#include "platform/ui/std/StdCtrls.h"

using namespace UiTest;

namespace {

// 20 rolling rows of 20 pixels under one fixed row, 5 rolling columns after
// one fixed column; 400 x 200 shows 9 rows at once (a horizontal bar never).
class GridKeyboardTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    G->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    G->SetRowCount(21);
  }
  void Start(int Col, int Row) {
    G->SetCol(Col);
    G->SetRow(Row);
    G->SetTopRow(1);
  }
};

}  // namespace

TEST_F(GridKeyboardTest, NavigationKeysMoveTheCurrentCell) {
  ShowFocused();
  struct Case {
    const char* Name;
    TGridCoord From;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    TGridCoord To;
  } cases[] = {
      {"down", {2, 3}, Qt::Key_Down, {}, {2, 4}},
      {"up", {2, 3}, Qt::Key_Up, {}, {2, 2}},
      {"right", {2, 3}, Qt::Key_Right, {}, {3, 3}},
      {"left", {2, 3}, Qt::Key_Left, {}, {1, 3}},
      {"left at the first column", {1, 3}, Qt::Key_Left, {}, {1, 3}},
      {"down on the last row", {2, 20}, Qt::Key_Down, {}, {2, 20}},
      {"right on the last column", {5, 3}, Qt::Key_Right, {}, {5, 3}},
      {"home", {4, 3}, Qt::Key_Home, {}, {1, 3}},
      {"end", {2, 3}, Qt::Key_End, {}, {5, 3}},
      {"ctrl+home", {4, 9}, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
      {"ctrl+end", {2, 3}, Qt::Key_End, Qt::ControlModifier, {5, 20}},
      {"ctrl+page up", {2, 6}, Qt::Key_PageUp, Qt::ControlModifier, {2, 1}},
      {"tab", {2, 3}, Qt::Key_Tab, {}, {3, 3}},
      {"tab at the row's end", {5, 3}, Qt::Key_Tab, {}, {1, 4}},
      {"tab at the grid's end", {5, 20}, Qt::Key_Tab, {}, {1, 1}},
      {"shift+tab", {3, 3}, Qt::Key_Backtab, Qt::ShiftModifier, {2, 3}},
      {"shift+tab at the row's start", {1, 3}, Qt::Key_Backtab, Qt::ShiftModifier, {5, 2}},
      {"shift+tab at the grid's start", {1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {5, 20}},
  };
  G->SetOptions(G->Options() + goTabsEh);
  for (const Case& c : cases) {
    Start(c.From.X, c.From.Y);
    const int moved = G->MovedCalls;
    Key(c.Key, c.Mods);
    EXPECT_EQ(G->CurCell(), c.To) << c.Name;
    EXPECT_EQ(G->Selection(), (TGridRect{c.To.X, c.To.Y, c.To.X, c.To.Y})) << c.Name;
    // A key that leaves the cell where it is calls nothing.
    if (c.From == c.To) {
      EXPECT_EQ(G->MovedCalls, moved) << c.Name;
    }
    EXPECT_TRUE(G->Focused()) << c.Name;
  }
}

TEST_F(GridKeyboardTest, PagesStopAtTheEnds) {
  ShowFocused();
  TGridAxisDataEh* v = G->VertAxis();
  Start(2, 1);
  // 9 rows of 180 pixels show (the window is 180 high); the next page ends
  // with the last row that fits into a second window.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(G->Row(), 18);  // rows 10 .. 18 fit below the first window
  EXPECT_GE(G->TopRow(), 10);
  Key(Qt::Key_PageDown);
  // Every row after the view fits into the next page: the row before the last.
  EXPECT_EQ(G->Row(), 19);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(G->Row(), 20);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(G->Row(), 20);  // stays at the end
  EXPECT_EQ(G->RolStartVisPosY(), v->RolLen() - v->RolClientLen());
  Key(Qt::Key_PageUp);
  EXPECT_LT(G->Row(), 20);
  for (int i = 0; i < 5; ++i) Key(Qt::Key_PageUp);
  EXPECT_EQ(G->Row(), 1);  // stops at the first row
  Key(Qt::Key_PageUp);
  EXPECT_EQ(G->Row(), 1);
  EXPECT_EQ(G->RolStartVisPosY(), 0);
}

TEST_F(GridKeyboardTest, ShiftRangeSelectionReachesContraRows) {
  G->SetContraRowCount(2);
  G->SetOptions(G->Options() + goRangeSelectEh + goTabsEh);
  ShowFocused();
  Start(2, 19);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(G->CurCell(), GridCoord(2, 19));  // only the anchor moves
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 20));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 22));  // into the contra rows
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 22));  // the last of them
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(G->Selection(), (TGridRect{2, 19, 3, 22}));
  Key(Qt::Key_Backtab, Qt::ShiftModifier);  // Shift+Tab moves nothing then
  EXPECT_EQ(G->Selection(), (TGridRect{2, 19, 3, 22}));
  // Without Shift the selection falls back to the current cell.
  Key(Qt::Key_Up);
  EXPECT_EQ(G->Selection(), (TGridRect{2, 18, 2, 18}));
}

TEST_F(GridKeyboardTest, FrozenColumnsReachableByArrowsNotByHome) {
  G->SetFixedColCount(2);
  G->SetFrozenColCount(1);
  ShowFocused();
  Start(2, 3);
  Key(Qt::Key_Left);
  EXPECT_EQ(G->Col(), 1);  // the frozen fixed column may be current
  Key(Qt::Key_Left);
  EXPECT_EQ(G->Col(), 1);  // the one before it may not
  Key(Qt::Key_Home);
  EXPECT_EQ(G->Col(), 2);  // Home goes to the first non-fixed column
}

TEST_F(GridKeyboardTest, ArrowsStayInTheGridAndTabLeavesWithoutTabsOption) {
  // A second control after the grid: arrows used to move the focus there.
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 250, 100, 24);
  ShowFocused();
  Start(2, 2);
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
    Key(k);
    EXPECT_TRUE(G->Focused()) << k;
  }
  EXPECT_EQ(G->CurCell(), GridCoord(2, 2));
  EXPECT_EQ(G->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS | DLGC_WANTCHARS));
  // Tab goes on to the next control unless the grid takes tabs.
  Key(Qt::Key_Tab);
  EXPECT_TRUE(WaitFor([&] { return edit->Focused(); }));
  G->SetOptions(G->Options() + goTabsEh + goRowSelectEh);  // row select: neither tabs nor characters
  EXPECT_EQ(G->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS));
}

TEST_F(GridKeyboardTest, RefusedCellsAndIndexErrors) {
  ShowFocused();
  Start(2, 2);
  G->Refused = {GridCoord(2, 3)};
  const int moved = G->MovedCalls;
  Key(Qt::Key_Down);
  EXPECT_EQ(G->CurCell(), GridCoord(2, 2));
  EXPECT_EQ(G->MovedCalls, moved);
  G->Refused.clear();
  const int clicks = G->Clicks;
  for (TGridCoord bad : {GridCoord(-1, 2), GridCoord(2, -1), GridCoord(6, 2), GridCoord(2, 21)}) {
    try {
      G->MoveCurrent(bad.X, bad.Y, true, true);
      ADD_FAILURE() << bad.X << "," << bad.Y;
    } catch (const EInvalidGridOperationEh& e) {
      EXPECT_EQ(e.Message(), "Grid index out of range");
    }
  }
  EXPECT_EQ(G->CurCell(), GridCoord(2, 2));
  EXPECT_EQ(G->Clicks, clicks);
  // The current cell is brought into view.
  G->MoveCurrent(2, 20, true, true);
  EXPECT_EQ(G->LastFullVisibleRow(), 20);
}

TEST_F(GridKeyboardTest, CurrentColumnFollowsAMovedColumn) {
  struct Case {
    int Cur, From, To, Expect;
  } cases[] = {
      {2, 2, 5, 5},  // the current column itself, to the end
      {3, 1, 4, 2},  // from before it to after it
      {3, 5, 2, 4},  // from after it to before it
      {2, 4, 5, 2},  // elsewhere
  };
  for (const Case& c : cases) {
    G->SetCol(c.Cur);
    G->MoveColumn(c.From, c.To);
    EXPECT_EQ(G->Col(), c.Expect) << c.From << "->" << c.To;
    EXPECT_EQ(G->AnchorCell(), G->CurCell());
  }
}

TEST_F(GridKeyboardTest, RowSelectOptionDropsAlwaysShowEditor) {
  G->SetOptions(G->Options() + goAlwaysShowEditorEh + goRowSelectEh);
  EXPECT_FALSE(G->Options().Contains(goAlwaysShowEditorEh));
  EXPECT_TRUE(G->Options().Contains(goRowSelectEh));
}
