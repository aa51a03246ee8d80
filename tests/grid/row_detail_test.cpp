// The data grid's row detail panel in a shown grid, driven through the
// window system: the +/- sign, the window's place and size under the
// current row, scrolling it into view, the keys into and out of it, the
// events that refuse it, moving to another record, and the sizing bar.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/RowDetailPanel.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Edit.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class RowDetailTest : public ShownGridFixture<TDBGridEh> {
 protected:
  RowDetailTest() { Records = 40; }
  void Start() {
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    Panel()->SetActive(true);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  TRowDetailPanelEh* Panel() { return G->RowDetailPanel(); }
  TRowDetailPanelControlEh* Window() { return G->RowDetailPanelControl(); }
  // The middle of the sign of grid row ARow (the first data column's left 18
  // pixels).
  TPoint Sign(int ARow) {
    const TRect r = G->CellRect(G->IndicatorOffset(), ARow);
    return TPoint(r.Left + 9, r.Top + G->StdDefaultRowHeight() / 2);
  }
  void ClickSign(int ARow) {
    const TPoint p = Sign(ARow);
    UiTest::Click(G, p.X, p.Y);
    UiTest::ProcessEvents();
  }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }
  int FooterStart() { return G->VertAxis()->ContraStart(); }
  int DataRight() { return G->HorzAxis()->RolInClientBoundary(); }
};

TEST_F(RowDetailTest, TheSignOpensThePanelUnderItsRowAndClosesIt) {
  Start();
  Panel()->SetHeight(60);
  const int rowHeight = G->RowHeights(3);
  ClickSign(3);
  EXPECT_EQ(CurrentId(), 3);
  ASSERT_TRUE(Panel()->Visible());
  ASSERT_TRUE(Window()->Visible());
  const TRect cell = G->CellRect(G->IndicatorOffset(), 3);
  EXPECT_EQ(Window()->Top(), cell.Top + rowHeight);
  EXPECT_EQ(Window()->Left(), cell.Left + 18);
  EXPECT_EQ(Window()->Height(), 60);
  // The row grows by the panel and the rows under it move down.
  EXPECT_EQ(G->RowHeights(3), rowHeight + 60);
  EXPECT_EQ(G->CellRect(G->IndicatorOffset(), 4).Top, Window()->Top() + 60);

  ClickSign(3);
  EXPECT_FALSE(Panel()->Visible());
  EXPECT_FALSE(Window()->Visible());
  EXPECT_EQ(G->RowHeights(3), rowHeight);
}

TEST_F(RowDetailTest, HeightAndWidthRules) {
  G->SetFooterRowCount(1);
  Start();
  struct Case {
    int Width, Height;
  };
  // Height 0 fills down to the footer; Width 0 to the end of the data area
  // less the grid line; a width that does not fit takes the room.
  for (const Case c : {Case{0, 0}, Case{100, 50}, Case{5000, 70}}) {
    SCOPED_TRACE(testing::Message() << "Width " << c.Width << " Height " << c.Height);
    Panel()->SetWidth(c.Width);
    Panel()->SetHeight(c.Height);
    ClickSign(2);
    ASSERT_TRUE(Window()->Visible());
    const int room = DataRight() - Window()->Left();
    if (c.Width == 0)
      EXPECT_EQ(Window()->Width(), room - G->GridLineWidth());
    else
      EXPECT_EQ(Window()->Width(), std::min(c.Width, room));
    if (c.Height == 0)
      EXPECT_EQ(Window()->Top() + Window()->Height(), FooterStart());
    else
      EXPECT_EQ(Window()->Height(), c.Height);
    ClickSign(2);
    ASSERT_FALSE(Panel()->Visible());
  }
}

TEST_F(RowDetailTest, AHeightBeyondTheRoomShowsTheRoom) {
  G->SetFooterRowCount(1);
  Start();
  // The grid is made so low that 200 pixels are left under the first row.
  const int dataTop = G->VertAxis()->FixedBoundary();
  const int left = FooterStart() - dataTop - G->RowHeights(1);
  G->SetHeight(G->Height() - (left - 200));
  UiTest::ProcessEvents();
  ASSERT_EQ(FooterStart() - G->VertAxis()->FixedBoundary() - G->RowHeights(1), 200);
  Panel()->SetHeight(500);
  ClickSign(1);
  ASSERT_TRUE(Window()->Visible());
  EXPECT_EQ(Window()->Height(), 200);
  EXPECT_EQ(Window()->Top() + Window()->Height(), FooterStart());
}

TEST_F(RowDetailTest, OpeningOnTheLastVisibleRowScrollsThePanelIntoView) {
  Start();
  Panel()->SetHeight(120);
  const int last = G->LastFullVisibleRow();
  ClickSign(last);
  ASSERT_EQ(CurrentId(), last);
  ASSERT_TRUE(Panel()->Visible());
  ASSERT_TRUE(Window()->Visible());
  EXPECT_EQ(Window()->Height(), 120);
  EXPECT_LE(Window()->Top() + Window()->Height(), FooterStart());
  // The row itself stays in view.
  EXPECT_GE(Window()->Top() - G->StdDefaultRowHeight(), G->VertAxis()->FixedBoundary());

  // A panel taller than the data area keeps the row at the top.
  ClickSign(G->Row());
  Panel()->SetHeight(5000);
  ClickSign(G->LastFullVisibleRow());
  ASSERT_TRUE(Window()->Visible());
  // The row's data part, its line included, above the panel.
  const int line = G->Options().Contains(dgRowLines) ? G->GridLineWidth() : 0;
  EXPECT_EQ(Window()->Top() - G->CalcRowDataRowHeight(G->Row() - G->TopDataOffset()) - line,
            G->VertAxis()->FixedBoundary());
  EXPECT_EQ(Window()->Top() + Window()->Height(), FooterStart());
}

TEST_F(RowDetailTest, RefusedOpeningsKeepThePanelClosed) {
  Start();
  // The behaviour of the grid's events: each may refuse.
  bool allow = false;
  G->OnRowDetailPanelShow = [&](TCustomDBGridEh*, bool& CanProceed) { CanProceed = allow; };
  ClickSign(2);
  EXPECT_FALSE(Panel()->Visible());
  EXPECT_FALSE(Window()->Visible());
  allow = true;
  // A row without a panel has no working sign.
  G->OnCheckRowHaveDetailPanel = [&](TCustomDBGridEh*, bool& Has) { Has = CurrentId() != 5; };
  ClickSign(5);
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_FALSE(Panel()->Visible());
  ClickSign(4);
  EXPECT_TRUE(Panel()->Visible());
  // A hide event that refuses keeps it open, and the record stays.
  G->OnRowDetailPanelHide = [&](TCustomDBGridEh*, bool& CanProceed) { CanProceed = false; };
  const TRect other = G->CellRect(G->IndicatorOffset() + 1, G->Row() + 3);
  UiTest::Click(G, other.Left + 10, other.Top + 4);
  UiTest::ProcessEvents();
  EXPECT_TRUE(Panel()->Visible());
  EXPECT_EQ(CurrentId(), 4);
  G->OnRowDetailPanelHide = nullptr;

  // An empty dataset opens nothing.
  Panel()->SetVisible(false);
  DS->EmptyTable();
  UiTest::ProcessEvents();
  Panel()->SetVisible(true);
  EXPECT_FALSE(Panel()->Visible());
}

TEST_F(RowDetailTest, KeysMoveIntoThePanelAndBackAndAnotherRecordClosesIt) {
  auto* edit = new TEdit(Form.get());
  Start();
  edit->SetParent(Window());
  edit->SetBounds(4, 4, 120, 22);
  Panel()->SetHeight(60);
  UiTest::Key(G, Qt::Key_Down);
  ASSERT_EQ(CurrentId(), 2);
  // Ctrl+Down opens the panel and goes in; Ctrl+Up comes back to the grid.
  UiTest::Key(G, Qt::Key_Down, QString(), Qt::ControlModifier);
  ASSERT_TRUE(Panel()->Visible());
  ASSERT_TRUE(UiTest::WaitFor([&] { return edit->Focused(); }));
  UiTest::Key(edit, Qt::Key_Up, QString(), Qt::ControlModifier);
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  EXPECT_TRUE(Panel()->Visible());
  // Down alone goes into the open panel again without moving the record.
  UiTest::Key(G, Qt::Key_Down);
  ASSERT_TRUE(UiTest::WaitFor([&] { return edit->Focused(); }));
  EXPECT_EQ(CurrentId(), 2);
  // A click on another record closes it; the window hides.
  const TRect r = G->CellRect(G->IndicatorOffset() + 1, 6);
  UiTest::Click(G, (r.Left + r.Right) / 2, r.Top + 4);
  UiTest::ProcessEvents();
  EXPECT_EQ(CurrentId(), 6 + 0);
  EXPECT_FALSE(Panel()->Visible());
  EXPECT_FALSE(Window()->Visible());
  // So does a move of the dataset from elsewhere.
  ClickSign(G->Row());
  ASSERT_TRUE(Panel()->Visible());
  DS->Next();
  UiTest::ProcessEvents();
  EXPECT_FALSE(Panel()->Visible());
}

TEST_F(RowDetailTest, TheSizingBarDragsTheHeightWithinItsLimits) {
  Start();
  Panel()->SetHeight(80);
  Panel()->SetMinHeight(40);
  Panel()->SetMaxHeight(150);
  ClickSign(1);
  ASSERT_TRUE(Window()->Visible());
  // Without VertSizing the bottom of the window is plain client area.
  const int low = Window()->ClientHeight() - 2;
  EXPECT_EQ(Window()->HitTest(10, low), HTCLIENT);
  Panel()->SetVertSizing(true);
  UiTest::ProcessEvents();
  ASSERT_EQ(Window()->Height(), 80);
  EXPECT_EQ(Window()->HitTest(10, Window()->ClientHeight() - 2), HTBOTTOM);
  EXPECT_EQ(Window()->HitTest(10, 2), HTCLIENT);

  // The bar lies under the client area: press there and drag.
  const int barY = Window()->ClientHeight() + Panel()->SizingBarHeight() / 2;
  UiTest::MouseDown(Window(), 30, barY);
  ASSERT_TRUE(Window()->SizingBarDragging());
  UiTest::MouseMove(Window(), 30, barY + 30, Qt::LeftButton);
  EXPECT_EQ(Panel()->Height(), 110);
  EXPECT_EQ(Window()->Height(), 110);
  UiTest::MouseMove(Window(), 30, barY - 300, Qt::LeftButton);
  EXPECT_EQ(Panel()->Height(), 40);
  UiTest::MouseMove(Window(), 30, barY + 400, Qt::LeftButton);
  EXPECT_EQ(Panel()->Height(), 150);
  UiTest::MouseUp(Window(), 30, barY + 400);
  EXPECT_FALSE(Window()->SizingBarDragging());
  EXPECT_EQ(Window()->Height(), 150);
  EXPECT_EQ(G->CellRowHeights(1), G->CalcRowDataRowHeight(0) + 150);
}

// The bevels of the settings frame the window inside its border: no room
// and no lines with bkNone, otherwise BevelWidth pixels a cut on each edge
// named, drawn with the cut's colours; above a sizing bar they frame the
// client area only.
TEST_F(RowDetailTest, TheBevelsFrameTheWindowInsideItsBorder) {
  Start();
  Panel()->SetHeight(60);
  Panel()->SetColor(clYellow);
  ClickSign(2);
  ASSERT_TRUE(Window()->Visible());
  const int w = Window()->Width(), h = Window()->Height();
  ASSERT_EQ(Window()->ClientWidth(), w - 2) << "the border alone";

  const TColor shadow = ColorToRGB(clBtnShadow), hi = ColorToRGB(clBtnHighlight), face = ColorToRGB(clYellow);
  const TColor light = ColorToRGB(cl3DLight), dark = ColorToRGB(cl3DDkShadow);
  struct Case {
    const char* Name;
    TBevelKind Kind;
    TBevelCut Inner, Outer;
    int Width;
    TBevelEdges Edges;
    int Left, Top, Right, Bottom;  // the room on each edge
    // Colours at the left edge (x = 1, 2, 3) and the right edge (x = w-2,
    // w-3, w-4), half way down.
    TColor L1, L2, L3, R1, R2, R3;
  };
  const Case cases[] = {
      {"none", bkNone, bvRaised, bvLowered, 1, AllBevelEdges(), 0, 0, 0, 0, face, face, face, face, face, face},
      {"plain, lowered outside raised", bkTile, bvRaised, bvLowered, 1, AllBevelEdges(), 2, 2, 2, 2, shadow, hi, face,
       hi, shadow, face},
      {"flat, two deep, left and top", bkFlat, bvNone, bvLowered, 2, TBevelEdges{beLeft, beTop}, 2, 2, 0, 0, shadow,
       shadow, face, face, face, face},
      {"a space cut takes room only", bkTile, bvSpace, bvRaised, 1, AllBevelEdges(), 2, 2, 2, 2, light, face, face,
       dark, face, face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Panel()->SetBevelKind(c.Kind);
    Panel()->SetBevelInner(c.Inner);
    Panel()->SetBevelOuter(c.Outer);
    Panel()->SetBevelWidth(c.Width);
    Panel()->SetBevelEdges(c.Edges);
    UiTest::ProcessEvents();
    ASSERT_TRUE(Window()->Visible());
    EXPECT_EQ(Window()->ClientWidth(), w - 2 - c.Left - c.Right);
    EXPECT_EQ(Window()->ClientHeight(), h - 2 - c.Top - c.Bottom);
    const QImage img = UiTest::Grab(Window(), true);
    ASSERT_EQ(img.width(), w);
    const int y = h / 2;
    EXPECT_EQ(UiTest::PixelAt(img, 1, y), c.L1);
    EXPECT_EQ(UiTest::PixelAt(img, 2, y), c.L2);
    EXPECT_EQ(UiTest::PixelAt(img, 3, y), c.L3);
    EXPECT_EQ(UiTest::PixelAt(img, w - 2, y), c.R1);
    EXPECT_EQ(UiTest::PixelAt(img, w - 3, y), c.R2);
    EXPECT_EQ(UiTest::PixelAt(img, w - 4, y), c.R3);
  }

  // With a sizing bar the bevel's bottom lines run above the bar.
  Panel()->SetBevelKind(bkTile);
  Panel()->SetBevelInner(bvNone);
  Panel()->SetBevelOuter(bvLowered);
  Panel()->SetBevelWidth(1);
  Panel()->SetBevelEdges(AllBevelEdges());
  Panel()->SetVertSizing(true);
  UiTest::ProcessEvents();
  const int bar = Panel()->SizingBarHeight();
  EXPECT_EQ(Window()->ClientHeight(), Window()->Height() - 2 - bar - 2);
  const QImage img = UiTest::Grab(Window(), true);
  const int bottomLine = Window()->Height() - 1 - bar - 1;
  EXPECT_EQ(UiTest::PixelAt(img, w / 2, bottomLine), hi) << "the lowered bevel's bottom line";
  EXPECT_EQ(UiTest::PixelAt(img, w / 2, bottomLine + 1), shadow) << "the sizing bar's shadow line under it";
  EXPECT_EQ(Window()->HitTest(10, Window()->ClientHeight() - 2), HTBOTTOM);
}

}  // namespace

namespace {

// A component holding a grid, written and read as a form is.
class TGridHolderEh : public TComponent {
 public:
  explicit TGridHolderEh(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    Grid = new TDBGridEh(this);
    Grid->SetName(QStringLiteral("Grid1"));
  }
  void GetChildren(const TGetChildProc& Proc, TComponent*) override { Proc(Grid); }
  TDBGridEh* Grid;
};

}  // namespace

// The row detail panel's control goes into a stream as the grid's child
// "RowDetailData", and reading the stream fills the control the reading
// grid owns: no second control is made.
TEST(RowDetailStreamTest, TheDetailControlIsTheGridsStoredChild) {
  UiTest::EnsureApplication();
  DBGridEhModuleStartUp();
  TGridHolderEh written;
  written.Grid->RowDetailPanelControl()->SetTag(42);
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteRootComponent(&written);
  }
  TGridHolderEh read;
  TRowDetailPanelControlEh* own = read.Grid->RowDetailPanelControl();
  const int components = read.ComponentCount() + read.Grid->ComponentCount();
  stream.SetPosition(0);
  TReader reader(&stream);
  reader.ReadRootComponent(&read);
  EXPECT_EQ(read.Grid->RowDetailPanelControl(), own);
  EXPECT_EQ(own->Tag(), 42);
  EXPECT_EQ(own->Name(), QStringLiteral("RowDetailData"));
  EXPECT_EQ(read.ComponentCount() + read.Grid->ComponentCount(), components);
}
