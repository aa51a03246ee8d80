// The base grid's mouse operations, driven by the mouse through the window:
// sizing zones and the inverted sizing line, moving columns and rows with the
// marker window on the side of the drop, cancel mode, the auto-scroll timer
// on the test's clock, cell press and click events, double-click refusal and
// a failing mouse-down handler.
#include "controls/GridDragWindows.h"
#include "tests/controls/grid_window_fixture.h"

using namespace UiTest;

namespace {

class GridMouseTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    // The default 6 x 6 cells of 50 x 20 fit: no scroll bars.
    GetMoveLineEh()->Hide();
  }
  // The marker's place in the grid's client coordinates.
  TRect MarkerInGrid() {
    TGridMoveLineEh* m = GetMoveLineEh();
    const TPoint o = G->ScreenToClient(TPoint(m->Left(), m->Top()));
    return Bounds(o.X, o.Y, m->Width(), m->Height());
  }
};

}  // namespace

TEST_F(GridMouseTest, SizingZonesAroundTheLines) {
  ShowFocused();
  struct Case {
    int X, Y;
    TGridStateEh State;
    int Index;
  } cases[] = {
      {97, 10, gsColSizingEh, 1},                                // 3 pixels left of the line after column 1 (at 100)
      {104, 10, gsColSizingEh, 1},                               // 4 pixels right of it
      {96, 10, gsNormalEh, -1},                                  // 4 pixels left: no
      {105, 10, gsNormalEh, -1},   {300, 10, gsColSizingEh, 5},  // the last column's line
      {100, 30, gsNormalEh, -1},                                 // column lines size in the title row only
      {48, 10, gsNormalEh, -1},                                  // the fixed column's line does not size
      {25, 38, gsRowSizingEh, 1},                                // 2 pixels above the line after row 1 (at 40)
      {25, 43, gsRowSizingEh, 1},                                // 3 below
      {25, 37, gsNormalEh, -1},    {25, 44, gsNormalEh, -1},
      {75, 40, gsNormalEh, -1},  // row lines size in the fixed column only
  };
  for (const Case& c : cases) {
    TGridStateEh state = gsNormalEh;
    int index = -1, pos = 0, ofs = 0;
    G->CalcSizingState(c.X, c.Y, state, index, pos, ofs);
    EXPECT_EQ(state, c.State) << c.X << "," << c.Y;
    EXPECT_EQ(index, c.Index) << c.X << "," << c.Y;
  }
  // Over a line the cursor says so.
  MoveTo(101, 10);
  EXPECT_EQ(G->Handle()->cursor().shape(), Qt::SplitHCursor);
  MoveTo(25, 41);
  EXPECT_EQ(G->Handle()->cursor().shape(), Qt::SplitVCursor);
  MoveTo(125, 50);
  EXPECT_EQ(G->Handle()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GridMouseTest, SizingWithTheLineAndTooSmallSizesIgnored) {
  ShowFocused();
  Press(101, 10);  // one pixel right of the line: the line keeps that distance
  EXPECT_EQ(G->GridState(), gsColSizingEh);
  MoveTo(131, 10);
  // The inverted line shows at 130 across the grid.
  QImage img = OnScreen(G);
  EXPECT_EQ(PixelAt(img, 130, 100), clBlack);  // white inverted
  EXPECT_EQ(PixelAt(img, 140, 100), clWhite);
  Release(131, 10);
  EXPECT_EQ(G->ColWidths(1), 80);
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_EQ(PixelAt(OnScreen(G), 130, 100), clWhite);  // the line went with the release
  // A size of 1 pixel or less changes nothing; 2 pixels is a size.
  for (int to : {51, 50, 20}) {
    Press(130, 10);
    MoveTo(to, 10);
    Release(to, 10);
    EXPECT_EQ(G->ColWidths(1), 80) << to;
  }
  Press(130, 10);
  MoveTo(52, 10);
  Release(52, 10);
  EXPECT_EQ(G->ColWidths(1), 2);
  // Rows the same way in the fixed column.
  Press(25, 40);
  MoveTo(25, 70);
  Release(25, 70);
  EXPECT_EQ(G->RowHeights(1), 50);
}

TEST_F(GridMouseTest, CancelModeEndsEveryTracking) {
  ShowFocused();
  // Sizing: the line goes.
  Press(101, 10);
  MoveTo(140, 10);
  ASSERT_EQ(PixelAt(OnScreen(G), 139, 100), clBlack);
  G->Perform(WM_CANCELMODE);
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_EQ(PixelAt(OnScreen(G), 139, 100), clWhite);
  Release(140, 10);
  EXPECT_EQ(G->ColWidths(1), 50);
  // Moving: the marker and the timer go.
  Press(125, 10);
  EXPECT_EQ(G->GridState(), gsColMovingEh);
  EXPECT_TRUE(GetMoveLineEh()->Visible());
  EXPECT_EQ(G->GridTimerInterval(), 60);
  G->Perform(CM_CANCELMODE);
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_FALSE(GetMoveLineEh()->Visible());
  EXPECT_EQ(G->GridTimerInterval(), 0);
  Release(125, 10);
  // Selecting: the timer goes.
  G->SetOptions(G->Options() + goRangeSelectEh);
  Press(175, 70);
  EXPECT_EQ(G->GridState(), gsSelectingEh);
  G->Perform(WM_CANCELMODE);
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_EQ(G->GridTimerInterval(), 0);
  Release(175, 70);
}

TEST_F(GridMouseTest, MovingAColumnShowsTheMarkerOnTheDropSide) {
  ShowFocused();
  struct Case {
    const char* Name;
    int From, ToX;
    int MarkerX;  // the marker's line, grid client x
    int Dest;
  } cases[] = {
      // Columns from 2: 50 100 | 144 194 244 294; from 4: 50 100 150 200 | 244 294.
      {"to the right half of a column on the right", 2, 280, 294, 5},
      {"to the left half of a column on the right", 2, 250, 243, 4},
      {"to a column on the left", 4, 60, 49, 1},
  };
  for (const Case& c : cases) {
    // The moved column is 44 wide (to be known again), the others 50.
    for (int i = 1; i < 6; ++i) G->SetColWidths(i, i == c.From ? 44 : 50);
    // Start in the middle of the moved column's title.
    const TRect from = G->CellRect(c.From, 0);
    const int width = G->ColWidths(c.From);
    Press((from.Left + from.Right) / 2, 10);
    ASSERT_EQ(G->GridState(), gsColMovingEh) << c.Name;
    MoveTo((from.Left + c.ToX) / 2, 10);
    MoveTo(c.ToX, 10);
    ASSERT_TRUE(GetMoveLineEh()->Visible()) << c.Name;
    EXPECT_TRUE(GetMoveLineEh()->IsVert());
    const TRect m = MarkerInGrid();
    EXPECT_EQ(m.Left + 3, c.MarkerX) << c.Name;
    EXPECT_EQ(m.Top, -4) << c.Name;
    EXPECT_EQ(m.Width(), 7);
    EXPECT_EQ(m.Height(), 200 + 8);
    Release(c.ToX, 10);
    EXPECT_FALSE(GetMoveLineEh()->Visible()) << c.Name;
    EXPECT_EQ(G->ColWidths(c.Dest), width) << c.Name;
  }
}

TEST_F(GridMouseTest, MovingARowWithAHorizontalMarker) {
  ShowFocused();
  G->SetRowHeights(2, 17);
  Press(25, 50);  // row 2 in the fixed column
  ASSERT_EQ(G->GridState(), gsRowMovingEh);
  MoveTo(25, 70);
  MoveTo(25, 88);  // row 4 (77 .. 97): moving down, the marker below it
  ASSERT_TRUE(GetMoveLineEh()->Visible());
  EXPECT_FALSE(GetMoveLineEh()->IsVert());
  const TRect m = MarkerInGrid();
  EXPECT_EQ(m.Top + 4, G->CellRect(0, 4).Bottom);
  EXPECT_EQ(m.Left, -3);
  EXPECT_EQ(m.Height(), 7);
  EXPECT_EQ(m.Width(), 400 + 8);
  Release(25, 88);
  EXPECT_EQ(G->RowHeights(4), 17);
  EXPECT_EQ(G->RowHeights(2), 20);
}

TEST_F(GridMouseTest, AutoScrollWhileSelectingOutsideTheData) {
  G->SetRowCount(101);
  G->SetOptions(G->Options() + goRangeSelectEh);
  ShowFocused();
  const int bottom = G->VertAxis()->ContraStart();
  Press(125, 110);  // cell (2, 5)
  ASSERT_EQ(G->GridState(), gsSelectingEh);
  EXPECT_EQ(G->CurCell(), GridCoord(2, 5));
  MoveTo(125, bottom + 40);  // below the data area
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 5));
  G->Advance(59);
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 5));  // not yet
  G->Advance(1);
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 6));  // one row per 60 ms
  G->Advance(600);
  EXPECT_EQ(G->AnchorCell(), GridCoord(2, 16));
  EXPECT_GE(G->LastFullVisibleRow(), 16);  // the anchor is brought into view
  EXPECT_EQ(G->Selection(), (TGridRect{2, 5, 2, 16}));
  // Left of the data as well: up and left at once stops at the first cells.
  MoveTo(10, 5);
  G->Advance(60 * 30);
  EXPECT_EQ(G->AnchorCell(), GridCoord(1, 1));
  Release(10, 5);
  EXPECT_EQ(G->GridTimerInterval(), 0);
  const int ticks = G->TimerTicks;
  G->Advance(600);
  EXPECT_EQ(G->TimerTicks, ticks);
}

TEST_F(GridMouseTest, ColumnMovingScrollsSlowlyNearTheBoundaryAndFasterFarAway) {
  G->SetColCount(41);                  // 40 rolling columns: the grid scrolls sideways
  Form->SetBounds(300, 60, 520, 360);  // room left of the grid on the screen
  ShowFocused();
  G->SetLeftCol(20);
  const int leftCol = G->LeftCol();
  Press(G->CellRect(22, 0).Left + 25, 10);
  ASSERT_EQ(G->GridState(), gsColMovingEh);
  // Just left of the data area: about 360 ms a step.
  MoveTo(48, 10);
  G->Advance(60);  // the first tick sets the slow pace
  EXPECT_NEAR(G->GridTimerInterval(), 360, 5);
  const int near = G->LeftCol();
  G->Advance(1000);
  const int nearSteps = near - G->LeftCol();
  EXPECT_GE(nearSteps, 2);
  EXPECT_LE(nearSteps, 3);
  // 200 pixels from the boundary: about 61 ms.
  MoveTo(-150, 10);
  G->Advance(400);
  EXPECT_LE(G->GridTimerInterval(), 62);
  const int far = G->LeftCol();
  G->Advance(600);
  EXPECT_GE(far - G->LeftCol(), 8);
  EXPECT_LT(G->LeftCol(), leftCol);
  Release(-150, 10);
  EXPECT_EQ(G->GridTimerInterval(), 0);
}

TEST_F(GridMouseTest, CellPressAndClickEvents) {
  ShowFocused();
  std::vector<std::pair<String, TGridCoord>> events;
  G->OnCellMouseDown = [&](TCustomGridEh*, TGridCoord Cell, TMouseButton, TShiftState, int X, int Y, bool&) {
    events.push_back({QStringLiteral("down %1,%2").arg(X).arg(Y), Cell});
  };
  G->OnCellMouseClick = [&](TCustomGridEh*, TGridCoord Cell, TMouseButton, TShiftState, int, int, bool&) {
    events.push_back({QStringLiteral("click"), Cell});
  };
  Click(130, 45);  // cell (2, 2) from (100, 40)
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, "down 30,5");
  EXPECT_EQ(events[0].second, GridCoord(2, 2));
  EXPECT_EQ(events[1].second, GridCoord(2, 2));
  events.clear();
  // Below the last row: a press with row -1, and no click.
  Click(130, 160);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, GridCoord(2, -1));
  events.clear();
  // Pressed on one cell and let go on another: no click.
  Press(130, 45);
  Release(180, 45);
  ASSERT_EQ(events.size(), 1u);
}

TEST_F(GridMouseTest, RefusedDoubleClickArrivesAsASecondPress) {
  ShowFocused();
  int doubles = 0;
  std::vector<bool> presses;  // with the double-click flag
  G->OnDblClick = [&](TObject*) { ++doubles; };
  G->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
    presses.push_back(Shift.Contains(ssDouble));
  };
  // Press, release, double click, release, as the desktop reports them.
  DoubleClick(G, 130, 45);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(presses, (std::vector<bool>{false, true}));
  // The second press opened the cell's editor: Esc closes it, and the next
  // double click goes to the row below (a press on the current cell would
  // open the editor again).
  UiTest::Key(G, Qt::Key_Escape, QStringLiteral("\x1b"));
  doubles = 0;
  presses.clear();
  G->RefuseDoubleClicks = true;
  DoubleClick(G, 130, 45 + G->DefaultRowHeight());
  EXPECT_EQ(doubles, 0);
  EXPECT_EQ(presses, (std::vector<bool>{false, false}));
  EXPECT_TRUE(G->ControlStyle().Contains(csDoubleClicks));  // back for the next one
}

TEST_F(GridMouseTest, FailingMouseDownHandlerEndsTheTrackingAndReachesTheApplication) {
  ShowFocused();
  std::vector<String> reported;
  const TExceptionEvent saved = Application->OnException;
  Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message()); };
  G->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw Exception("handler failed"); };
  Press(125, 10);  // a column move starts, then the handler fails
  Application->OnException = saved;
  EXPECT_EQ(reported, (std::vector<String>{"handler failed"}));
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_FALSE(GetMoveLineEh()->Visible());
  EXPECT_EQ(G->GridTimerInterval(), 0);
  EXPECT_FALSE(G->MouseCapture());
  G->OnMouseDown = nullptr;
  Release(125, 10);
  EXPECT_EQ(G->ColWidths(2), 50);
}
