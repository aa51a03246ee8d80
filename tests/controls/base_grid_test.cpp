// The base grid: defaults, counts and sizes, point and cell mapping, index
// checks, and painting area by area checked on bitmaps.
#include "controls/BaseGrid.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

#include <map>

using namespace UiTest;

namespace {

// The geometry and painting tests lay the grid out without scroll bars (the
// scrolling tests have them).
class TestGrid : public TCustomGridEh {
 public:
  explicit TestGrid(TComponent* AOwner = nullptr) : TCustomGridEh(AOwner) {
    SetBorderStyle(bsNone);
    HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    VertScrollBar()->SetVisibleMode(sbNeverShowEh);
  }
  QImage Render() {
    TBitmap bmp(ClientWidth(), ClientHeight());
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    PaintTo(bmp.Canvas());
    return bmp.ToImage();
  }
  bool ClearCells = false;  // cells leave the background alone

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    if (!ClearCells) TCustomGridEh::DrawCell(ACol, ARow, ARect, State);
  }
  void DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) override {
    if (!ClearCells) TCustomGridEh::DrawEmptyAreaCell(ACol, ARow, ARect);
  }
};

class BaseGridTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    G = std::make_unique<TestGrid>();
  }
  std::unique_ptr<TestGrid> G;
};

}  // namespace

TEST_F(BaseGridTest, NewGridDefaults) {
  TCustomGridEh g(nullptr);
  EXPECT_EQ(g.ColCount(), 6);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.FixedColCount(), 1);
  EXPECT_EQ(g.FixedRowCount(), 1);
  EXPECT_EQ(g.Width(), 300);
  EXPECT_EQ(g.Height(), 120);
  EXPECT_EQ(g.ColWidths(3), 50);
  EXPECT_EQ(g.RowHeights(3), 20);
  for (TGridOptionEh o : {goFixedVertLineEh, goFixedHorzLineEh, goVertLineEh, goHorzLineEh, goRowSizingEh,
                          goColSizingEh, goRowMovingEh, goColMovingEh, goEditingEh})
    EXPECT_TRUE(g.Options().Contains(o)) << o;
  EXPECT_FALSE(g.Options().Contains(goRowSelectEh));
  EXPECT_EQ(g.Color(), clWindow);
  EXPECT_EQ(g.FixedColor(), clBtnFace);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.DrawStyle(), GridDefaultDrawStyleEh());
}

TEST_F(BaseGridTest, CountsAndBoundaries) {
  G->SetBounds(0, 0, 400, 200);
  TGridAxisDataEh* h = G->HorzAxis();
  EXPECT_EQ(h->FixedBoundary(), 50);
  G->SetFixedColCount(3);
  EXPECT_EQ(G->ColWidths(1), 50);
  EXPECT_EQ(G->ColWidths(2), 50);
  EXPECT_EQ(h->FixedBoundary(), 150);
  EXPECT_EQ(G->ColCount(), 8);
  EXPECT_THROW(G->SetFixedColCount(-1), Exception);
  EXPECT_EQ(G->FixedColCount(), 3);

  // Two contra columns with the boundary line: two widths and one pixel.
  G->SetContraColCount(2);
  EXPECT_EQ(h->ContraStart(), 400 - 2 * 50 - 1);
  G->SetOptions(G->Options() - goContraVertBoundaryLineEh);
  EXPECT_EQ(h->ContraStart(), 400 - 2 * 50);
  EXPECT_EQ(G->FullColCount(), 10);

  // Indents take room from the grid area.
  G->OutBoundaryData()->SetLeftIndent(30);
  G->OutBoundaryData()->SetBottomIndent(10);
  EXPECT_EQ(h->GridClientStart(), 30);
  EXPECT_EQ(G->VertAxis()->GridClientStop(), 190);
  EXPECT_EQ(G->GridClientWidth(), 370);

  // Fixed lengths move the boundary at once; the current cell stays inside.
  G->SetColWidths(0, 10);
  EXPECT_EQ(h->FixedBoundary(), 30 + 110);
  G->SetRowCount(3);
  EXPECT_LE(G->Row(), 2);
}

TEST_F(BaseGridTest, PointsToCells) {
  G->SetBounds(0, 0, 400, 200);  // columns of 50: fixed 0..50, rolling to 300
  G->SetContraRowCount(1);       // the contra row starts at 200 - 20 - 1 = 179
  const int vContra = G->VertAxis()->ContraStart();
  ASSERT_EQ(vContra, 179);
  struct Case {
    int X, Y;
    TGridCoord Coord, Mouse;
  } cases[] = {
      {5, 5, {0, 0}, {0, 0}},        {49, 19, {0, 0}, {0, 0}},     {50, 20, {1, 1}, {1, 1}},
      {299, 30, {5, 1}, {5, 1}},     {320, 30, {-1, 1}, {-1, -1}},  // empty area right of the last column
      {60, 150, {1, -1}, {-1, -1}},                                 // below the last row, above the contra row
      {60, vContra, {1, 6}, {1, 6}},                                // a point on the contra start is a contra row
      {60, 199, {1, 6}, {1, 6}},     {-3, 5, {-1, 0}, {-1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(G->CalcCoordFromPoint(c.X, c.Y), c.Coord) << c.X << "," << c.Y;
    EXPECT_EQ(G->MouseCoord(c.X, c.Y), c.Mouse) << c.X << "," << c.Y;
  }
  // Scrolled: the first visible rolling column starts partly hidden.
  G->SetRolColCount(20);
  G->SetRolStartVisPosX(70);  // column 2 from 50 - 20
  EXPECT_EQ(G->LeftCol(), 2);
  EXPECT_EQ(G->LeftColOffset(), 20);
  EXPECT_EQ(G->CalcCoordFromPoint(55, 30).X, 2);
  EXPECT_EQ(G->CalcCoordFromPoint(80, 30).X, 3);
}

TEST_F(BaseGridTest, CellsToRectangles) {
  G->SetBounds(0, 0, 400, 200);
  G->SetRolColCount(20);
  EXPECT_EQ(G->CellRect(0, 0), Rect(0, 0, 50, 20));
  EXPECT_EQ(G->CellRect(2, 3), Rect(100, 60, 150, 80));
  G->SetRolStartVisPosX(70);
  EXPECT_TRUE(G->CellRect(1, 1).IsEmpty());              // scrolled fully out
  EXPECT_EQ(G->CellRect(2, 1), Rect(50, 20, 80, 40));    // partly out: starts at the fixed boundary
  EXPECT_EQ(G->CellRect(9, 1), Rect(380, 20, 400, 40));  // cut at the contra start
  EXPECT_TRUE(G->CellRect(15, 1).IsEmpty());             // beyond the window
  EXPECT_TRUE(G->CellRect(99, 1).IsEmpty());
  TRect r;
  G->GridRectToScreenRect(TGridRect{2, 1, 3, 2}, r, false);
  EXPECT_EQ(r, Rect(30, 20, 130, 60));
  EXPECT_EQ(G->BoxRect(3, 2, 2, 2), TRect());
  EXPECT_EQ(G->CalcColRangeWidth(1, 3), 150);
  EXPECT_EQ(G->CalcRowRangeHeight(0, 0), 0);
}

TEST_F(BaseGridTest, IndexChecks) {
  struct Bad {
    std::function<void()> Call;
    bool ListError;
  } bad[] = {
      {[&] { G->SetLeftCol(0); }, true},  // a fixed column is no scroll position
      {[&] { G->SetLeftCol(6); }, true},        {[&] { G->SetTopRow(-1); }, true}, {[&] { G->ColWidths(17); }, true},
      {[&] { G->SetRowHeights(-2, 5); }, true}, {[&] { G->SetCol(6); }, false},    {[&] { G->SetRow(-1); }, false},
      {[&] { G->DeleteRow(0); }, true},
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    try {
      bad[i].Call();
      ADD_FAILURE() << "row " << i;
    } catch (const EListError& e) {
      EXPECT_TRUE(bad[i].ListError) << i;
      EXPECT_TRUE(e.Message().startsWith("List index out of bounds (")) << i;
    } catch (const EInvalidGridOperationEh& e) {
      EXPECT_FALSE(bad[i].ListError) << i;
      EXPECT_EQ(e.Message(), "Grid index out of range");
    }
  }
  G->SetBounds(0, 0, 200, 100);
  G->SetTopRow(4);
  EXPECT_EQ(G->TopRow(), 4);
  EXPECT_EQ(G->RolStartVisPosY(), 60);
}

TEST_F(BaseGridTest, DeletingColumnsAndRows) {
  G->SetContraColCount(2);
  G->SetColWidths(2, 33);
  G->SetColWidths(7, 44);  // a contra column
  G->DeleteColumn(2);      // works with contra columns
  EXPECT_EQ(G->ColCount(), 5);
  EXPECT_EQ(G->ContraColCount(), 2);
  EXPECT_EQ(G->ColWidths(2), 50);
  EXPECT_EQ(G->ColWidths(6), 44);
  G->SetRowHeights(3, 7);
  G->DeleteRow(3);
  EXPECT_EQ(G->RowCount(), 5);
  EXPECT_EQ(G->RowHeights(3), 20);
  EXPECT_FALSE(G->PaintLocked());
}

// ---- painting ------------------------------------------------------------------

TEST_F(BaseGridTest, LinesCellsAndEmptySpace) {
  G->SetBounds(0, 0, 400, 200);
  G->SetColor(clYellow);  // empty space shows the grid colour
  const QImage img = G->Render();
  const TColor silver = clSilver, gray = clGray;
  // Fixed cells are money green with dark lines, data cells window colour.
  EXPECT_EQ(PixelAt(img, 20, 5), clMoneyGreen);
  EXPECT_EQ(PixelAt(img, 49, 5), gray);     // right line of the fixed corner
  EXPECT_EQ(PixelAt(img, 20, 19), gray);    // bottom line of the fixed row
  EXPECT_EQ(PixelAt(img, 99, 30), silver);  // data lines are bright
  EXPECT_EQ(PixelAt(img, 75, 39), silver);
  EXPECT_EQ(PixelAt(img, 75, 30), ColorToRGB(clBtnShadow));  // the current cell, grid not active
  EXPECT_EQ(PixelAt(img, 125, 30), ColorToRGB(clWindow));
  // Right of the last column (300..400) and below the last row (120..200).
  EXPECT_EQ(PixelAt(img, 350, 50), clYellow);
  EXPECT_EQ(PixelAt(img, 150, 150), clYellow);
  EXPECT_EQ(CountColor(img, Rect(0, 0, 400, 200), clFuchsia), 0);  // everything painted
}

TEST_F(BaseGridTest, DarkerLineOwnsTheCornerPixel) {
  // Column 0 is the frozen last fixed column: its right line is dark, its
  // bottom line bright. The darker of the two keeps the corner.
  struct Case {
    TColor Bright;
    TColor Corner;
  } cases[] = {
      {clYellow, clGray},  // luminance 226 vs 128: the right (dark) line
      {clNavy, clNavy},    // luminance 14: the bottom line
      {clGray, clGray},    // equal: the right line
  };
  for (const Case& c : cases) {
    G->SetBounds(0, 0, 300, 120);
    G->SetFrozenColCount(1);
    G->GridLineColors()->SetBrightColor(c.Bright);
    const QImage img = G->Render();
    EXPECT_EQ(PixelAt(img, 49, 39), c.Corner) << std::hex << c.Bright;
    EXPECT_EQ(PixelAt(img, 49, 30), clGray);
    EXPECT_EQ(PixelAt(img, 30, 39), c.Bright);
  }
}

TEST_F(BaseGridTest, ContraColumnsAfterTheirBoundaryLine) {
  G->SetBounds(0, 0, 400, 200);
  G->SetContraColCount(2);
  G->SetContraRowCount(1);
  const int hc = G->HorzAxis()->ContraStart();  // 299
  const int vc = G->VertAxis()->ContraStart();  // 179
  ASSERT_EQ(hc, 299);
  const QImage img = G->Render();
  EXPECT_EQ(PixelAt(img, hc, 30), clGray);            // the boundary line
  EXPECT_EQ(PixelAt(img, hc, 5), clGray);             // down the fixed row too
  EXPECT_EQ(PixelAt(img, hc + 1, 30), clMoneyGreen);  // contra cells start a pixel later
  EXPECT_EQ(PixelAt(img, 70, vc), clGray);
  EXPECT_EQ(PixelAt(img, 70, vc + 1), clMoneyGreen);
  EXPECT_EQ(PixelAt(img, hc, vc), clGray);                  // the crossing pixel
  EXPECT_EQ(PixelAt(img, hc + 20, vc + 10), clMoneyGreen);  // contra corner
  EXPECT_EQ(G->CalcCoordFromPoint(hc, 30).X, 5);            // the contra start itself is a rolling column
  EXPECT_EQ(G->CalcCoordFromPoint(hc + 1, 30).X, 6);
}

TEST_F(BaseGridTest, ZeroWidthColumnIsSkipped) {
  G->SetBounds(0, 0, 400, 200);
  const QImage before = G->Render();
  G->SetColWidths(2, 0);
  const QImage after = G->Render();
  // Column 3 now starts where column 2 started; nothing of column 2 shows.
  EXPECT_EQ(after.copy(50, 20, 50, 20), before.copy(50, 20, 50, 20));
  EXPECT_EQ(G->CellRect(3, 1).Left, 100);
  EXPECT_EQ(G->CalcCoordFromPoint(101, 30).X, 3);
}

TEST_F(BaseGridTest, SelectionPaintLockAndOutBoundary) {
  G->SetBounds(0, 0, 300, 140);
  G->SetCol(2);
  G->SetRow(3);
  QImage img = G->Render();
  EXPECT_EQ(PixelAt(img, 120, 70), ColorToRGB(clBtnShadow));  // current cell, grid not active

  G->LockPaint();
  img = G->Render();
  EXPECT_EQ(CountColor(img, Rect(0, 0, 300, 140), clFuchsia), 300 * 140);
  G->UnlockPaint();
  EXPECT_FALSE(G->PaintLocked());

  G->SetFixedColor(clAqua);
  G->OutBoundaryData()->SetTopIndent(20);
  G->OutBoundaryData()->SetLeftIndent(30);
  TRect top, left;
  ASSERT_TRUE(G->OutBoundaryData()->GetOutBoundaryRect(top, cbtTopEh));
  ASSERT_TRUE(G->OutBoundaryData()->GetOutBoundaryRect(left, cbtLeftEh));
  EXPECT_EQ(top, Rect(0, 0, 300, 20));
  EXPECT_EQ(left, Rect(0, 20, 30, 140));
  TRect none;
  EXPECT_FALSE(G->OutBoundaryData()->GetOutBoundaryRect(none, cbtRightEh));
  img = G->Render();
  EXPECT_EQ(PixelAt(img, 200, 5), clAqua);
  EXPECT_EQ(PixelAt(img, 5, 100), clAqua);
  EXPECT_EQ(PixelAt(img, 40, 25), clMoneyGreen);  // the grid starts inside the indents
  G->OutBoundaryData()->SetLeftTopDrawPriority(crpVerticalDataPriorityEh);
  G->OutBoundaryData()->GetOutBoundaryRect(top, cbtTopEh);
  EXPECT_EQ(top, Rect(30, 0, 300, 20));
}

TEST_F(BaseGridTest, BackgroundPicturePlacementAndTiles) {
  struct Case {
    TImagePlacementEh P;
    TRect Expect;
  } cases[] = {
      {ipFillEh, Rect(-100, 0, 500, 300)},         {ipFitEh, Rect(0, 50, 400, 250)},
      {ipTopLeftEh, Rect(0, 0, 200, 100)},         {ipCenterCenterEh, Rect(100, 100, 300, 200)},
      {ipBottomRightEh, Rect(200, 200, 400, 300)}, {ipStretchEh, Rect(0, 0, 400, 300)},
      {ipReduceFitEh, Rect(0, 0, 200, 100)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalcImageDestRectEh(c.P, 200, 100, Rect(0, 0, 400, 300), 0, 0), c.Expect) << c.P;

  G->SetBounds(0, 0, 100, 60);
  G->ClearCells = true;
  TBitmap tile(10, 10);
  tile.Canvas()->Brush()->SetColor(clRed);
  tile.Canvas()->FillRect(Rect(0, 0, 10, 10));
  TPicture pic;
  pic.SetGraphic(&tile);
  G->BackgroundData()->SetPicture(&pic);
  G->BackgroundData()->SetPlacement(ipTileEh);
  G->BackgroundData()->SetVisible(true);
  QImage img = G->Render();
  EXPECT_EQ(PixelAt(img, 95, 55), clRed);
  EXPECT_EQ(PixelAt(img, 3, 3), clRed);
  G->BackgroundData()->SetPlacement(ipCenterCenterEh);
  img = G->Render();
  EXPECT_EQ(PixelAt(img, 50, 30), clRed);
  EXPECT_EQ(PixelAt(img, 5, 5), ColorToRGB(clWindow));
}

TEST_F(BaseGridTest, RightToLeftMirrorsTheCells) {
  G->SetBounds(0, 0, 300, 120);
  G->SetBiDiMode(bdRightToLeft);
  const QImage img = G->Render();
  EXPECT_EQ(PixelAt(img, 280, 60), clMoneyGreen);  // the fixed column at the right
  EXPECT_EQ(PixelAt(img, 250, 60), clGray);        // its line inside its own cell
  EXPECT_EQ(PixelAt(img, 249, 60), ColorToRGB(clWindow));
  EXPECT_EQ(G->MouseCoord(280, 60), GridCoord(0, 3));
  EXPECT_EQ(G->CellRect(0, 3), Rect(250, 60, 300, 80));
  EXPECT_FALSE(G->CanvasRightToLeftReflected());
  // The cell texts read as usual: the ink of "2:3" is the same picture as
  // left to right, only placed at the cell's other side.
  G->SetBiDiMode(bdLeftToRight);
  const QImage ltr = G->Render();
  const TColor back = ColorToRGB(clWindow);
  const TRect inkLtr = InkBounds(ltr, Rect(100, 60, 149, 79), back);
  const TRect inkRtl = InkBounds(img, Rect(151, 60, 200, 79), back);
  ASSERT_FALSE(inkLtr.IsEmpty());
  ASSERT_EQ(inkLtr.Width(), inkRtl.Width());
  EXPECT_EQ(ltr.copy(inkLtr.ToQRect()), img.copy(inkRtl.ToQRect()));
  EXPECT_NEAR(inkRtl.Right, 200 - 2, 2);
}

TEST_F(BaseGridTest, DrawStyleSharedAndDetached) {
  auto* style = new TGridDrawStyleEh(nullptr);
  TestGrid other;
  G->SetDrawStyle(style);
  other.SetDrawStyle(style);
  EXPECT_TRUE(style->GridInChangeNotification(G.get()));
  style->SetSelectionStyle(gsdsClassicEh);
  EXPECT_EQ(G->SelectionDrawParams()->GetActualSelectionStyle(), gsdsClassicEh);
  EXPECT_TRUE(style->DrawFocusFrame());
  style->SetDrawFocusFrame(false);
  EXPECT_FALSE(style->DrawFocusFrame());
  style->SetDrawFocusFrameStored(false);  // back to the default
  EXPECT_TRUE(style->DrawFocusFrame());
  delete style;  // detaches both grids
  EXPECT_EQ(G->DrawStyle(), GridDefaultDrawStyleEh());
  EXPECT_EQ(other.DrawStyle(), GridDefaultDrawStyleEh());

  // The line colours resolve their defaults.
  TGridLineColorsEh* lc = G->GridLineColors();
  EXPECT_EQ(lc->GetBrightColor(), clSilver);
  EXPECT_EQ(lc->GetDarkColor(), clGray);
  EXPECT_EQ(lc->GetFixedHorzColor(), clGray);
  EXPECT_EQ(lc->GetDataVertColor(), clSilver);
  G->SetColor(clSilver);
  EXPECT_EQ(lc->GetBrightColor(), clGray);
}

namespace {

class RedLines : public TGridLineColorsEh {
 public:
  using TGridLineColorsEh::TGridLineColorsEh;
  TColor GetBrightColor() override { return clRed; }
};

class RedLineGrid : public TestGrid {
 public:
  RedLineGrid() { RecreateLookObjects(); }

 protected:
  std::unique_ptr<TGridLineColorsEh> CreateGridLineColors() override { return std::make_unique<RedLines>(this); }
};

}  // namespace

TEST_F(BaseGridTest, DescendantLookObjects) {
  RedLineGrid g;
  g.SetBounds(0, 0, 300, 120);
  EXPECT_NE(dynamic_cast<RedLines*>(g.GridLineColors()), nullptr);
  const QImage img = g.Render();
  EXPECT_EQ(PixelAt(img, 99, 30), clRed);
}

TEST_F(BaseGridTest, PaintsItselfInAWindow) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 320, 160);
  TCustomGridEh* g = new TCustomGridEh(&form);
  g->SetParent(&form);
  g->SetBounds(0, 0, 300, 120);
  g->SetContraColCount(1);
  form.Show();
  ProcessEvents();
  // The single border takes two pixels on each side of the client area; the
  // rows do not fit, so the vertical scroll bar takes its width at the right.
  EXPECT_EQ(g->ClientWidth(), 296);
  ASSERT_TRUE(g->VertScrollBar()->IsScrollBarShowing());
  EXPECT_EQ(g->HorzAxis()->GridClientStop(), 296 - g->VertScrollBar()->ActualSize());
  const QImage img = Grab(g);
  ASSERT_EQ(img.width(), 296);
  EXPECT_EQ(PixelAt(img, 20, 5), clMoneyGreen);
  EXPECT_EQ(PixelAt(img, 49, 30), clGray);
  EXPECT_EQ(PixelAt(img, 75, 30), ColorToRGB(clHighlight));  // current cell of the form's active control
  const int hc = g->HorzAxis()->ContraStart();
  EXPECT_EQ(PixelAt(img, hc, 30), clGray);
  EXPECT_EQ(PixelAt(img, hc + 10, 30), clMoneyGreen);
  EXPECT_EQ(g->MouseCoord(75, 30), GridCoord(1, 1));
}

TEST_F(BaseGridTest, AFramedRightToLeftGridPaintsItsCellsWhereItPlacesThem) {
  // The window above, right to left, with and without the vertical scroll
  // bar (at the left): the frame does not move the cells off the places
  // CellRect gives, and no strip of the client area is left unpainted.
  for (const int rows : {6, 4}) {
    SCOPED_TRACE(rows);
    TForm form(nullptr);
    form.SetBounds(0, 0, 320, 160);
    TCustomGridEh* g = new TCustomGridEh(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 300, 120);
    g->SetRowCount(rows);
    g->SetBiDiMode(bdRightToLeft);
    form.Show();
    ProcessEvents();
    ASSERT_EQ(g->ClientWidth(), 296);
    ASSERT_EQ(g->VertScrollBar()->IsScrollBarShowing(), rows == 6);
    const QImage img = Grab(g);
    const int y = 30;
    // The fixed column at the right: its line at the cell's left edge, its
    // colour up to the last pixel of the client area.
    const TRect fixed = g->CellRect(0, 1);
    ASSERT_EQ(fixed, Rect(246, 20, 296, 40));
    EXPECT_EQ(PixelAt(img, 246, y), clGray);
    EXPECT_EQ(PixelAt(img, 247, y), clMoneyGreen);
    EXPECT_EQ(PixelAt(img, 295, y), clMoneyGreen);
    // The current cell's highlight fills its cell inside its line.
    const TRect current = g->CellRect(1, 1);
    EXPECT_EQ(PixelAt(img, current.Left + 1, y), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelAt(img, current.Right - 1, y), ColorToRGB(clHighlight));
    const TColor line = PixelAt(img, current.Left, y);
    EXPECT_NE(line, ColorToRGB(clHighlight));
    for (int c = 2; c <= 4; ++c) {
      const TRect r = g->CellRect(c, 1);
      EXPECT_EQ(PixelAt(img, r.Left, y), line) << c;
      EXPECT_EQ(PixelAt(img, r.Left + 1, y), ColorToRGB(clWindow)) << c;
    }
    // Where the cells begin at the left (after the scroll bar, if any): the
    // last column's background, without a dark strip at the edge (its text
    // stands at its right).
    const int start = g->ClientWidth() - g->HorzAxis()->GridClientStop();
    EXPECT_EQ(CountColor(img, TRect(start, 21, start + 6, 38), ColorToRGB(clWindow)), 6 * 17);
  }
}

namespace {

// Records the state each cell is drawn with.
class StateGrid : public TestGrid {
 public:
  std::map<std::pair<int, int>, TGridDrawState> States;

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    States[{ACol, ARow}] = State;
    TestGrid::DrawCell(ACol, ARow, ARect, State);
  }
};

}  // namespace

TEST_F(BaseGridTest, CellStatesAndLineOptions) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 320, 160);
  auto* g = new StateGrid();
  g->SetParent(&form);
  g->SetBounds(0, 0, 300, 120);
  g->SetOptions(g->Options() + goRowSelectEh);
  g->SetCol(2);
  g->SetRow(3);
  g->SetHotTrackCell(GridCoord(4, 1));
  form.Show();
  g->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return g->Focused(); }));
  TBitmap bmp(g->ClientWidth(), g->ClientHeight());
  g->PaintTo(bmp.Canvas());
  auto st = [&](int c, int r) { return g->States[{c, r}]; };
  EXPECT_EQ(st(2, 3), (TGridDrawState{gdCurrent, gdSelected, gdFocused, gdRowSelected}));
  EXPECT_EQ(st(4, 3), (TGridDrawState{gdRowSelected}));
  EXPECT_EQ(st(4, 1), (TGridDrawState{gdHotTrack}));
  EXPECT_EQ(st(0, 3), (TGridDrawState{gdFixed, gdRowSelected}));
  EXPECT_EQ(st(2, 0), (TGridDrawState{gdFixed}));
  EXPECT_EQ(st(1, 1), TGridDrawState{});

  // Line options switch the lines of fixed and data cells separately.
  struct Case {
    TGridOptionsEh Remove;
    bool FixedVert, FixedHorz, DataVert, DataHorz;
  } cases[] = {
      {{}, true, true, true, true},
      {{goVertLineEh}, true, true, false, true},
      {{goHorzLineEh}, true, true, true, false},
      {{goFixedVertLineEh}, false, true, true, true},
      {{goFixedHorzLineEh}, true, false, true, true},
  };
  TestGrid plain;
  plain.SetBounds(0, 0, 300, 120);
  const TGridOptionsEh base = plain.Options();
  for (const Case& c : cases) {
    plain.SetOptions(base - c.Remove);
    const QImage img = plain.Render();
    EXPECT_EQ(PixelAt(img, 49, 50) == clGray, c.FixedVert) << c.Remove.Bits();
    EXPECT_EQ(PixelAt(img, 150, 19) == clGray, c.FixedHorz) << c.Remove.Bits();
    EXPECT_EQ(PixelAt(img, 149, 50) == clSilver, c.DataVert) << c.Remove.Bits();
    EXPECT_EQ(PixelAt(img, 170, 59) == clSilver, c.DataHorz) << c.Remove.Bits();
  }
}

TEST_F(BaseGridTest, FreeingTheDefaultDrawStyleDetachesItsGrids) {
  TestGrid other;
  ASSERT_EQ(G->DrawStyle(), GridDefaultDrawStyleEh());
  FreeGridDefaultDrawStyleEh();
  EXPECT_EQ(G->DrawStyle(), nullptr);
  EXPECT_EQ(other.DrawStyle(), nullptr);
  // Without a style the grid still answers and paints.
  EXPECT_EQ(G->GetDefaultSelectionStyle(), gsdsClassicEh);
  G->SetBounds(0, 0, 300, 120);
  EXPECT_EQ(PixelAt(G->Render(), 20, 5), clMoneyGreen);
  // A new default is made on the next request; grids take it when told.
  G->SetDrawStyle(nullptr);
  EXPECT_EQ(G->DrawStyle(), GridDefaultDrawStyleEh());
  EXPECT_NE(G->DrawStyle(), nullptr);
}

namespace {

// Reaches the selection steps the descendants use.
class SelectingGrid : public TestGrid {
 public:
  using TCustomGridEh::AnchorCell;
  using TCustomGridEh::CurCell;
  using TCustomGridEh::FocusCell;
  using TCustomGridEh::MoveAnchor;
};

// Draws a line with the canvas's pen before and after each cell of column 2
// (the cell's background covers the first one: it only makes the canvas set
// its pen), and fails while drawing a chosen column.
class CheckingGrid : public TestGrid {
 public:
  int FailAtCol = -1;

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    if (ACol == FailAtCol) throw Exception("cell failed");
    TCanvas* c = PaintCanvas();
    const bool lines = ACol == 2 && ARow >= FixedRowCount();
    if (lines) {
      c->Pen()->SetColor(clRed);
      c->MoveTo(ARect.Left, ARect.Top + 1);
      c->LineTo(ARect.Right, ARect.Top + 1);
    }
    TestGrid::DrawCell(ACol, ARow, ARect, State);
    if (lines) {
      c->MoveTo(ARect.Left, ARect.Bottom - 2);
      c->LineTo(ARect.Right, ARect.Bottom - 2);
    }
  }
};

}  // namespace

TEST_F(BaseGridTest, CurrentCellAndAnchorSpanTheSelection) {
  SelectingGrid g;
  struct Step {
    std::function<void()> Do;
    TGridRect Selection;
    TGridCoord Cur;
  } steps[] = {
      {[&] { g.FocusCell(2, 2, true); }, {2, 2, 2, 2}, {2, 2}},
      {[&] { g.FocusCell(4, 3, false); }, {4, 3, 4, 3}, {4, 3}},  // the base grid moves the anchor too
      {[&] { g.MoveAnchor(5, 1); }, {4, 1, 5, 3}, {4, 3}},
      {[&] { g.MoveAnchor(6, 1); }, {4, 1, 6, 3}, {4, 3}},  // a contra column may be the anchor
      {[&] { g.SetRow(5); }, {4, 5, 4, 5}, {4, 5}},         // the public setters move both
  };
  g.SetContraColCount(1);
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].Do();
    EXPECT_EQ(g.Selection(), steps[i].Selection) << i;
    EXPECT_EQ(g.CurCell(), steps[i].Cur) << i;
  }
  // A cell outside the grid changes nothing.
  EXPECT_THROW(g.FocusCell(6, 1, false), EInvalidGridOperationEh);
  try {
    g.MoveAnchor(1, -1);
    ADD_FAILURE();
  } catch (const EInvalidGridOperationEh& e) {
    EXPECT_EQ(e.Message(), "TCustomGridEh.SetAnchorCell: Grid index out of range");
  }
  EXPECT_EQ(g.Selection(), (TGridRect{4, 5, 4, 5}));
}

TEST_F(BaseGridTest, PaintingLeavesTheCanvasAsItFoundItEvenWhenACellFails) {
  CheckingGrid g;
  g.SetBounds(0, 0, 300, 120);
  TBitmap bmp(300, 120);
  TCanvas* c = bmp.Canvas();

  // The cell's text is drawn in black straight on the painter; the line the
  // cell draws after it still has the canvas's red pen.
  g.PaintTo(c);
  const QImage img = bmp.ToImage();
  EXPECT_EQ(PixelAt(img, 120, 37), clRed);  // row 1: 20 .. 39 without its line
  EXPECT_EQ(PixelAt(img, 120, 57), clRed);

  // A paint that fails in a clipped area of a mirrored grid: the grid is back
  // to its own canvas and orientation, and the bitmap keeps no clip.
  g.SetBiDiMode(bdRightToLeft);
  g.FailAtCol = 3;
  EXPECT_THROW(g.PaintTo(c), Exception);
  EXPECT_EQ(g.PaintCanvasForLook(), g.Canvas());
  EXPECT_FALSE(g.CanvasRightToLeftReflected());
  EXPECT_EQ(c->ClipRect(), Rect(0, 0, 300, 120));
  c->Brush()->SetColor(clLime);
  c->FillRect(Rect(0, 0, 300, 120));
  EXPECT_EQ(CountColor(bmp.ToImage(), Rect(0, 0, 300, 120), clLime), 300 * 120);
}

TEST_F(BaseGridTest, SettingsTravelThroughThePublishedProperties) {
  TestGrid source;
  source.SetOptions(source.Options() + goRowSelectEh - goVertLineEh);
  source.SetFixedColor(clAqua);
  source.SetFlat(true);
  source.SetSizeGripPostion(sgpTopLeft);
  source.GridLineColors()->SetBrightColor(clYellow);
  source.OutBoundaryData()->SetTopIndent(12);
  source.BackgroundData()->SetPlacement(ipTileEh);
  source.SelectionDrawParams()->SetDrawFocusFrame(false);
  // A grid at its defaults stores none of these.
  for (const char* name : {"Options", "FixedColor", "Flat", "SizeGripPostion"})
    EXPECT_FALSE(ShouldStoreProp(G.get(), GetPropInfo(G.get(), name))) << name;
  EXPECT_TRUE(ShouldStoreProp(&source, GetPropInfo(&source, "Options")));

  AssignPublishedProperties(G.get(), &source);
  EXPECT_EQ(G->Options(), source.Options());
  EXPECT_EQ(G->FixedColor(), clAqua);
  EXPECT_TRUE(G->Flat());
  EXPECT_EQ(G->SizeGripPostion(), sgpTopLeft);
  // The look objects are the grid's own, with the values copied in.
  EXPECT_NE(G->GridLineColors(), source.GridLineColors());
  EXPECT_EQ(G->GridLineColors()->BrightColor(), clYellow);
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), 12);
  EXPECT_EQ(G->VertAxis()->GridClientStart(), 12);
  EXPECT_EQ(G->BackgroundData()->Placement(), ipTileEh);
  EXPECT_FALSE(G->SelectionDrawParams()->DrawFocusFrame());
}
