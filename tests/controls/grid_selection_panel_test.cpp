// The selection panel of a grid's data cell over a cell filled with one
// colour (FillCellDataBackground) gives the very pixels of the fill followed
// by the blended panel (FillRect, then DrawCellDataBackground), whatever the
// style draws: nothing, one opaque colour, or a panel with clear corners and
// a see-through middle; with whole-row selection the cell's right line shows
// through the panel where it is not opaque.
#include "controls/BaseGrid.h"
#include "controls/ColorFunctions.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Colors.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <functional>
#include <memory>

using namespace UiTest;

namespace {

enum class PanelLook { Clear, Opaque, Rounded };

// A style that draws the item panel as Look says.
class PanelProbeStyle : public QProxyStyle {
 public:
  PanelProbeStyle(PanelLook Look, QObject* Owner) : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))), FLook(Look) {
    setParent(Owner);
  }
  void drawPrimitive(PrimitiveElement E, const QStyleOption* O, QPainter* P, const QWidget* W) const override {
    if (E != PE_PanelItemViewItem) return QProxyStyle::drawPrimitive(E, O, P, W);
    switch (FLook) {
      case PanelLook::Clear: break;
      case PanelLook::Opaque: P->fillRect(O->rect, QColor(40, 90, 200)); break;
      case PanelLook::Rounded:
        P->setRenderHint(QPainter::Antialiasing);
        P->setPen(QColor(20, 60, 160));
        P->setBrush(QColor(60, 120, 230, 90));
        P->drawRoundedRect(QRectF(O->rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        break;
    }
  }

 private:
  PanelLook FLook;
};

// A grid whose paint pass runs the probe's drawing only.
class PanelProbeGrid : public TCustomGridEh {
 public:
  PanelProbeGrid() : TCustomGridEh(nullptr) {}
  std::function<void()> Probe;
  using TCustomGridEh::DrawCellDataBackground;
  using TCustomGridEh::FillCellDataBackground;
  using TCustomGridEh::PaintCanvas;

 protected:
  void Paint() override {
    if (Probe) Probe();
  }
};

class GridSelectionPanelTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    FOldStyle = QApplication::style()->name();
  }
  void TearDown() override { QApplication::setStyle(QStyleFactory::create(FOldStyle)); }

  // The cell (ACol, 1) drawn into a picture whose right line pixels are a
  // colour of their own, either way.
  QImage Draw(PanelProbeGrid& Grid, int ACol, const TRect& Area, TColor Fill, bool OneCopy) {
    TBitmap target(320, 40);
    TCanvas* c = target.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 320, 40));
    c->Brush()->SetColor(RGB(200, 30, 30));
    c->FillRect(TRect(Area.Right, 0, Area.Right + 1, 40));
    Grid.Probe = [&] {
      TCanvas* pc = Grid.PaintCanvas();
      pc->Brush()->SetStyle(bsSolid);
      pc->Brush()->SetColor(Fill);
      if (OneCopy) {
        Grid.FillCellDataBackground(ACol, 1, Area, TGridDrawState{gdSelected});
      } else {
        pc->FillRect(Area);
        Grid.DrawCellDataBackground(ACol, 1, Area, TGridDrawState{gdSelected});
      }
    };
    Grid.PaintTo(c);
    Grid.Probe = nullptr;
    return target.ToImage();
  }

  QString FOldStyle;
};

}  // namespace

TEST_F(GridSelectionPanelTest, OneCopyOverTheFillEqualsTheFillAndTheBlendedPanel) {
  static QObject styles;  // the probe styles outlive every grid's cached panels
  PanelProbeGrid grid;
  grid.SetBounds(0, 0, 400, 100);
  grid.SetColCount(4);
  for (const PanelLook look : {PanelLook::Clear, PanelLook::Opaque, PanelLook::Rounded}) {
    QApplication::setStyle(new PanelProbeStyle(look, &styles));
    for (const bool rowSelect : {false, true}) {
      TGridOptionsEh options = grid.Options() + goVertLineEh;
      if (rowSelect)
        options.Include(goRowSelectEh);
      else
        options.Exclude(goRowSelectEh);
      grid.SetOptions(options);
      for (const int col : {1, 2, 3})
        for (const TColor fill : {clWhite, RGB(230, 236, 250), clHighlight}) {
          SCOPED_TRACE(testing::Message() << "look " << int(look) << " row select " << rowSelect << " column " << col
                                          << " fill " << fill);
          const TRect area(40, 10, 140, 28);
          const QImage blended = Draw(grid, col, area, fill, false);
          const QImage copied = Draw(grid, col, area, fill, true);
          ASSERT_FALSE(blended.isNull());
          EXPECT_EQ(copied, blended);
        }
    }
  }
}

namespace {

// A grid whose data cells are all selected and drawn as the panel over a
// white fill, through the grid's own paint pass.
class SelectedRowsGrid : public TCustomGridEh {
 public:
  SelectedRowsGrid() : TCustomGridEh(nullptr) {}

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    if (State.Contains(gdFixed)) return TCustomGridEh::DrawCell(ACol, ARow, ARect, State);
    TCanvas* c = PaintCanvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    FillCellDataBackground(ACol, ARow, ARect, TGridDrawState{gdSelected});
  }
};

}  // namespace

// A whole-row panel covers the line right of its cell where the column has
// one; the pass asks that once a column and asks again in the next pass, so
// a grid whose lines were switched on between two paints looks as one
// painted with them from the start.
TEST_F(GridSelectionPanelTest, WholeRowPanelsFollowLinesSwitchedBetweenPaints) {
  static QObject styles;
  QApplication::setStyle(new PanelProbeStyle(PanelLook::Opaque, &styles));
  auto paint = [](SelectedRowsGrid& Grid) {
    TBitmap target(300, 120);
    Grid.PaintTo(target.Canvas());
    return target.ToImage();
  };
  auto setLines = [](SelectedRowsGrid& Grid, bool Lines) {
    TGridOptionsEh options = Grid.Options() + goRowSelectEh;
    for (const TGridOptionEh line : {goVertLineEh, goFixedVertLineEh})
      if (Lines)
        options.Include(line);
      else
        options.Exclude(line);
    Grid.SetOptions(options);
  };
  SelectedRowsGrid switched, fresh;
  for (SelectedRowsGrid* g : {&switched, &fresh}) {
    g->SetBounds(0, 0, 300, 120);
    g->SetColCount(4);
    g->SetRowCount(4);
  }
  setLines(switched, false);
  const QImage without = paint(switched);
  setLines(switched, true);
  setLines(fresh, true);
  const QImage with = paint(fresh);
  ASSERT_FALSE(with.isNull());
  // The lines change the picture: the panels cover them.
  EXPECT_NE(with, without);
  EXPECT_EQ(paint(switched), with);
  setLines(switched, false);
  EXPECT_EQ(paint(switched), without);
}

namespace {

// A grid whose data cells are all selected, each row over a fill of its
// own (white and a light blue in turn).
class StripedRowsGrid : public TCustomGridEh {
 public:
  StripedRowsGrid() : TCustomGridEh(nullptr) {}
  static TColor FillOf(int ARow) { return ARow % 2 ? clWhite : RGB(230, 236, 250); }

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    if (State.Contains(gdFixed)) return TCustomGridEh::DrawCell(ACol, ARow, ARect, State);
    TCanvas* c = PaintCanvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FillOf(ARow));
    FillCellDataBackground(ACol, ARow, ARect, TGridDrawState{gdSelected});
  }
};

}  // namespace

// A pass draws the panel of one colour a column asked for once again in
// the column's other rows: a clear panel still shows each row's own fill,
// rows of another height get their own panel, and a style set between two
// paints is the one the next pass draws.
TEST_F(GridSelectionPanelTest, PanelsOfAPassFollowEachRowsFillAndTheStyleOfThePass) {
  static QObject styles;
  StripedRowsGrid grid;
  grid.SetBounds(0, 0, 300, 160);
  grid.SetColCount(4);
  grid.SetRowCount(6);
  grid.SetRowHeights(3, 30);
  grid.SetOptions(grid.Options() + goRowSelectEh);
  for (const PanelLook look : {PanelLook::Opaque, PanelLook::Clear, PanelLook::Opaque}) {
    QApplication::setStyle(new PanelProbeStyle(look, &styles));
    TBitmap target(300, 160);
    grid.PaintTo(target.Canvas());
    const QImage image = target.ToImage();
    ASSERT_FALSE(image.isNull());
    for (int row = 1; row < 6; ++row)
      for (int col = 1; col < 4; ++col) {
        SCOPED_TRACE(testing::Message() << "look " << int(look) << " column " << col << " row " << row);
        const QPoint centre = grid.CellRect(col, row).ToQRect().center();
        const QColor expected =
            look == PanelLook::Opaque ? QColor(40, 90, 200) : ToQColor(StripedRowsGrid::FillOf(row));
        EXPECT_EQ(image.pixelColor(centre).rgb(), expected.rgb());
      }
  }
}
