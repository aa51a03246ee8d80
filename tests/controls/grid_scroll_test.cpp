// The base grid scrolling: by cells and by pixels through its own scroll
// bars, the wheel and the pan gesture; the bars showing when the cells do not
// fit and laid out with the size grip; the pixels on the screen following
// the scroll position.
#include "controls/GridScrollBarPanel.h"
#include "controls/GridSizeGripPanel.h"
#include "tests/controls/grid_window_fixture.h"

#include <QScrollBar>
#include <QStyleOption>

using namespace UiTest;

namespace {

// A grid of 100 rows of 20 pixels and 20 columns of 50: the bars show.
class GridScrollTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    G->SetRowCount(101);
    G->SetColCount(21);
  }
  TGridScrollBarPanelControlEh* VPanel() { return G->VertScrollBarPanelControl(); }
  TGridScrollBarPanelControlEh* HPanel() { return G->HorzScrollBarPanelControl(); }
};

}  // namespace

TEST_F(GridScrollTest, ScrollCodesByCells) {
  ShowFocused();
  TGridAxisDataEh* v = G->VertAxis();
  const int window = v->RolClientLen();
  ASSERT_GT(window, 60);
  struct Step {
    int Code, Pos;
    Int64 Expect;
  } steps[] = {
      {SB_LINEDOWN, 0, 20},
      {SB_LINEDOWN, 0, 40},
      {SB_LINEUP, 0, 20},
      {SB_TOP, 0, 0},
      {SB_LINEUP, 0, 0},  // at the start already
      {SB_PAGEDOWN, 0, Int64(G->VertAxis()->RolLastFullVisCel() + 1) * 20},
      {SB_BOTTOM, 0, v->RolLen() - window},  // the last row aligned with the bottom
      {SB_THUMBTRACK, 209, 200},             // the nearest row start: 209 is in row 10's first half
      {SB_THUMBTRACK, 211, 220},             // ... 211 past its half: the next row
      {SB_THUMBPOSITION, int(v->RolLen() - window), v->RolLen() - window},
      {SB_ENDSCROLL, 0, v->RolLen() - window},  // moves nothing
  };
  for (const Step& s : steps) {
    G->ScrollBarMessage(SB_VERT, s.Code, s.Pos, true);
    EXPECT_EQ(G->RolStartVisPosY(), s.Expect) << "code " << s.Code << " pos " << s.Pos;
  }
  // Line up from a first row scrolled halfway out shows that row whole.
  G->SetRolStartVisPosY(210);
  G->ScrollBarMessage(SB_VERT, SB_LINEUP, 0, true);
  EXPECT_EQ(G->RolStartVisPosY(), 200);
  // Without tracking the thumb moves nothing until it is let go.
  G->VertScrollBar()->SetTracking(false);
  G->ScrollBarMessage(SB_VERT, SB_THUMBTRACK, 400, true);
  EXPECT_EQ(G->RolStartVisPosY(), 200);
  G->ScrollBarMessage(SB_VERT, SB_THUMBPOSITION, 400, true);
  EXPECT_EQ(G->RolStartVisPosY(), 400);
}

TEST_F(GridScrollTest, ScrollCodesByPixels) {
  ShowFocused();
  G->VertScrollBar()->SetSmoothStep(true);
  TGridAxisDataEh* v = G->VertAxis();
  const int step = std::max(1, (v->ContraStart() - v->FixedBoundary()) / 20);
  const int window = v->RolClientLen();
  G->ScrollBarMessage(SB_VERT, SB_LINEDOWN, 0, true);
  EXPECT_EQ(G->RolStartVisPosY(), step);
  EXPECT_EQ(G->TopRow(), 1);  // the first row is partly out
  EXPECT_EQ(G->VertAxis()->RolStartVisCelOfst(), step);
  G->ScrollBarMessage(SB_VERT, SB_PAGEDOWN, 0, true);
  EXPECT_EQ(G->RolStartVisPosY(), step + window);
  G->ScrollBarMessage(SB_VERT, SB_THUMBTRACK, 123, true);
  EXPECT_EQ(G->RolStartVisPosY(), 123);
  G->ScrollBarMessage(SB_VERT, SB_BOTTOM, 0, true);
  EXPECT_EQ(G->RolStartVisPosY(), v->RolLen() - window);
  G->ScrollBarMessage(SB_VERT, SB_LINEDOWN, 0, true);  // clamped at the end
  EXPECT_EQ(G->RolStartVisPosY(), v->RolLen() - window);
}

TEST_F(GridScrollTest, ThumbDraggedToTheEndShowsTheLastRowWhole) {
  ShowFocused();
  QScrollBar* bar = qobject_cast<QScrollBar*>(VPanel()->ScrollBar()->NativeWidget());
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isEnabled());
  // The thumb's travel in the window, dragged from its place to the bottom.
  const QRect thumb = UiTest::VertScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  ASSERT_FALSE(thumb.isEmpty());
  const QPoint from = bar->mapTo(Form->Handle(), thumb.center());
  const QPoint to = bar->mapTo(Form->Handle(), QPoint(thumb.center().x(), bar->height() + 50));
  UiTest::MouseDownAt(Form->Handle(), from);
  UiTest::MouseMoveAt(Form->Handle(), (from + to) / 2);
  UiTest::MouseMoveAt(Form->Handle(), to);
  UiTest::MouseUpAt(Form->Handle(), to);
  TGridAxisDataEh* v = G->VertAxis();
  EXPECT_EQ(G->RolStartVisPosY(), v->RolLen() - v->RolClientLen());
  // The last row ends at the bottom of the data area.
  const TRect last = G->CellRect(1, G->RowCount() - 1);
  EXPECT_EQ(last.Bottom, v->ContraStart());
  EXPECT_EQ(bar->value(), bar->maximum());
  // The bar never took the focus from the grid.
  EXPECT_TRUE(G->Focused());
}

TEST_F(GridScrollTest, AutomaticBarsShowOnlyWhenTheCellsDoNotFit) {
  ShowFocused();
  struct Case {
    int Rows, Cols;
    TScrollBarVisibleModeEh Mode;
    bool Vert, Horz;
  } cases[] = {
      {5, 5, sbAutoShowEh, false, false},  // 100 x 250 fits into 400 x 200
      {5, 5, sbAlwaysShowEh, true, true},
      {101, 5, sbAutoShowEh, true, false},
      {101, 21, sbNeverShowEh, false, false},
      // 9 rows fit into 180 pixels, but the horizontal bar takes its height:
      // the vertical bar shows in the same layout.
      {9, 21, sbAutoShowEh, true, true},
  };
  for (const Case& c : cases) {
    G->VertScrollBar()->SetVisibleMode(c.Mode);
    G->HorzScrollBar()->SetVisibleMode(c.Mode);
    G->SetRowCount(c.Rows + 1);
    G->SetColCount(c.Cols + 1);
    ProcessEvents();
    const int size = G->ScrollBarSize();
    EXPECT_EQ(VPanel()->Width() > 0, c.Vert) << c.Rows << "x" << c.Cols << " mode " << c.Mode;
    EXPECT_EQ(HPanel()->Height() > 0, c.Horz) << c.Rows << "x" << c.Cols << " mode " << c.Mode;
    EXPECT_EQ(G->HorzAxis()->GridClientStop(), 400 - (c.Vert ? size : 0));
    EXPECT_EQ(G->VertAxis()->GridClientStop(), 200 - (c.Horz ? size : 0));
  }
  // A bar's own size lays the grid out again.
  G->VertScrollBar()->SetSize(30);
  EXPECT_EQ(VPanel()->Width(), 30);
  EXPECT_EQ(G->HorzAxis()->GridClientStop(), 370);
}

TEST_F(GridScrollTest, PanelSetParamsDisablesABarWithNothingToScroll) {
  ShowFocused();
  TControlScrollBarEh* bar = VPanel()->ScrollBar();
  VPanel()->SetParams(0, 0, 10, 20);
  EXPECT_FALSE(bar->Enabled());
  VPanel()->SetParams(5, 10, 3, 2);  // the maximum is raised to the minimum
  EXPECT_EQ(bar->Max(), 10);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_FALSE(bar->Enabled());
  VPanel()->SetParams(40, 0, 1999, 180);
  EXPECT_TRUE(bar->Enabled());
  EXPECT_EQ(bar->Position(), 40);
  EXPECT_EQ(bar->PageSize(), 180);
}

TEST_F(GridScrollTest, SizeGripCornersAndTheBars) {
  ShowFocused();
  G->VertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
  G->HorzScrollBar()->SetVisibleMode(sbAlwaysShowEh);
  const int s = G->ScrollBarSize();
  // Bottom right: the square between the bars.
  EXPECT_EQ(G->CornerScrollBarPanelControl()->BoundsRect(), Rect(400 - s, 200 - s, 400, 200));
  EXPECT_EQ(G->VertScrollBarPanelControl()->BoundsRect(), Rect(400 - s, 0, 400, 200 - s));
  EXPECT_EQ(G->HorzScrollBarPanelControl()->BoundsRect(), Rect(0, 200 - s, 400 - s, 200));
  EXPECT_FALSE(G->ExtraSizeGripControl()->Visible());
  // Top right: the vertical bar starts below the grip.
  G->SetSizeGripPostion(sgpTopRight);
  EXPECT_TRUE(G->ExtraSizeGripControl()->Visible());
  EXPECT_EQ(G->ExtraSizeGripControl()->BoundsRect(), Rect(400 - s, 0, 400, s));
  EXPECT_EQ(G->ExtraSizeGripControl()->GripActiveStatus(), gasAlwaysEh);
  EXPECT_EQ(G->VertScrollBarPanelControl()->Top(), s);
  // Bottom left: the horizontal bar starts after the grip.
  G->SetSizeGripPostion(sgpBottomLeft);
  EXPECT_EQ(G->ExtraSizeGripControl()->BoundsRect(), Rect(0, 200 - s, s, 200));
  EXPECT_EQ(G->HorzScrollBarPanelControl()->Left(), s);
  EXPECT_EQ(G->VertScrollBarPanelControl()->Top(), 0);
  // No panel runs past the client area or under another panel or the grip.
  for (TSizeGripPostionEh pos : {sgpTopLeft, sgpTopRight, sgpBottomRight, sgpBottomLeft}) {
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      G->SetBiDiMode(bidi);
      G->SetSizeGripPostion(pos);
      G->UpdateScrollBarPanels();
      std::vector<TRect> rects{G->VertScrollBarPanelControl()->BoundsRect(),
                               G->HorzScrollBarPanelControl()->BoundsRect(),
                               G->CornerScrollBarPanelControl()->BoundsRect()};
      if (G->ExtraSizeGripControl()->Visible()) rects.push_back(G->ExtraSizeGripControl()->BoundsRect());
      for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(rects[i].Left >= 0 && rects[i].Top >= 0 && rects[i].Right <= 400 && rects[i].Bottom <= 200)
            << pos << "/" << bidi << " #" << i;
        for (size_t j = i + 1; j < rects.size(); ++j) {
          TRect x;
          EXPECT_FALSE(IntersectRect(x, rects[i], rects[j])) << pos << "/" << bidi << " #" << i << " #" << j;
        }
      }
    }
  }
}

TEST_F(GridScrollTest, WheelScrollsByRowsOrPages) {
  ShowFocused();
  TGridAxisDataEh* v = G->VertAxis();
  Wheel(G, 100, 100, -120);
  EXPECT_EQ(G->TopRow(), 2);
  Wheel(G, 100, 100, 120);
  EXPECT_EQ(G->TopRow(), 1);
  Wheel(G, 100, 100, 120);  // at the top already
  EXPECT_EQ(G->TopRow(), 1);
  // Ctrl: the last visible row becomes the first when it is cut (as here),
  // else the one after it.
  ASSERT_NE(v->RolLastVisCel(), v->RolLastFullVisCel());
  const int cut = v->RolLastVisCel();
  Wheel(G, 100, 100, -120, Qt::ControlModifier);
  EXPECT_EQ(v->RolStartVisCel(), cut);
  Wheel(G, 100, 100, 120, Qt::ControlModifier);
  EXPECT_EQ(v->RolStartVisCel(), 0);
  // By pixels: a twentieth of the data area per notch.
  G->VertScrollBar()->SetSmoothStep(true);
  Wheel(G, 100, 100, -120);
  EXPECT_EQ(G->RolStartVisPosY(), G->GetVertScrollStep());
  // A handler of the event takes the wheel.
  G->OnMouseWheelDown = [](TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; };
  const Int64 before = G->RolStartVisPosY();
  Wheel(G, 100, 100, -120);
  EXPECT_EQ(G->RolStartVisPosY(), before);
}

TEST_F(GridScrollTest, PanGestureStepsByWholeRows) {
  ShowFocused();
  bool handled = false;
  auto pan = [&](int X, int Y, TInteractiveGestureFlagsEh Flags = {}) {
    TGestureEventInfoEh info;
    info.GestureID = igiPanEh;
    info.Flags = Flags;
    info.Location = TPoint(X, Y);
    G->DoGesture(info, handled);
  };
  G->SetRolStartVisPosY(400);
  pan(100, 100, {gfBeginEh});
  pan(100, 145);  // the finger moved down 45 pixels: two rows back
  EXPECT_EQ(G->RolStartVisPosY(), 360);
  pan(100, 150);  // 5 more pixels (10 with the remainder): less than a row
  EXPECT_EQ(G->RolStartVisPosY(), 360);
  pan(100, 115);  // up 25 from the point kept (140): a row on
  EXPECT_EQ(G->RolStartVisPosY(), 380);
  EXPECT_TRUE(handled);
  // A first row of no height gives no step (and no division by zero).
  G->SetRowHeights(G->TopRow(), 0);
  pan(100, 100, {gfBeginEh});
  pan(100, 160);
  pan(160, 100, {gfBeginEh});
  G->SetColWidths(G->LeftCol(), 0);
  pan(100, 100);
  SUCCEED();
}

TEST_F(GridScrollTest, ScrollingMovesThePixelsAndPaintsOnlyTheNewStrip) {
  ShowFocused();
  const QImage before = OnScreen(G);
  const int fixedH = G->VertAxis()->FixedBoundary();
  const int stop = G->VertAxis()->ContraStart();
  const int w = G->HorzAxis()->GridClientStop();
  G->PaintedRows.clear();
  G->ScrollBarMessage(SB_VERT, SB_LINEDOWN, 0, true);
  const QImage after = OnScreen(G);
  // The rows moved up by one row's height; the title row stayed.
  EXPECT_EQ(after.copy(0, fixedH, w, stop - fixedH - 20), before.copy(0, fixedH + 20, w, stop - fixedH - 20));
  EXPECT_EQ(after.copy(0, 0, w, fixedH), before.copy(0, 0, w, fixedH));
  // Only the rows in the strip that came in at the bottom were painted.
  ASSERT_FALSE(G->PaintedRows.empty());
  EXPECT_GE(*G->PaintedRows.begin(), G->LastFullVisibleRow() - 1);
  // Back at the top the screen is as it was.
  G->ScrollBarMessage(SB_VERT, SB_TOP, 0, true);
  EXPECT_EQ(OnScreen(G), before);
}

TEST_F(GridScrollTest, LeftColAndTopRowCheckTheirIndexes) {
  for (int bad : {0, 21, -5}) {
    EXPECT_THROW(G->SetLeftCol(bad), EListError) << bad;
    EXPECT_THROW(G->SetTopRow(bad == 21 ? 101 : bad), EListError) << bad;
  }
  G->SetTopRow(50);
  EXPECT_EQ(G->TopRow(), 50);
  G->SafeSetTopRow(100);  // the last row: as far as the rows fill the window
  EXPECT_EQ(G->RolStartVisPosY(), G->VertAxis()->RolLen() - G->VertAxis()->RolClientLen());
  G->SetTopPos(-40);
  EXPECT_EQ(G->RolStartVisPosY(), 0);
}

TEST_F(GridScrollTest, RightToLeftGridHasItsBarsMirrored) {
  G->SetBiDiMode(bdRightToLeft);
  ShowFocused();
  // The vertical bar is at the left edge, the square at the bottom left.
  EXPECT_EQ(VPanel()->Left(), 0);
  EXPECT_EQ(G->CornerScrollBarPanelControl()->Left(), 0);
  EXPECT_EQ(HPanel()->Left(), VPanel()->Width());
  // The arrow at the bar's left end scrolls toward the end of the columns.
  auto* bar = qobject_cast<QScrollBar*>(HPanel()->ScrollBar()->NativeWidget());
  ASSERT_NE(bar, nullptr);
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.subControls = QStyle::SC_All;
  QRect left;
  for (QStyle::SubControl sc : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar);
    if (r.center().x() < bar->width() / 2) left = r;
  }
  ASSERT_FALSE(left.isEmpty());
  const QPoint at = bar->mapTo(Form->Handle(), left.center());
  UiTest::ClickAt(Form->Handle(), at);
  EXPECT_EQ(G->LeftCol(), 2);
  EXPECT_TRUE(G->Focused());
}
