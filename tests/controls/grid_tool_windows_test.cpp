// The windows around and above a grid (the move marker, the drag box, the
// size grip that resizes its window), and the grid's ties to the program:
// the streamed cell extents, the default draw style's owner, a change of the
// desktop's colours reaching the painted faces, and removing a waiting click.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/GridDragWindows.h"
#include "controls/GridScrollBarPanel.h"
#include "controls/GridSizeGripPanel.h"
#include "platform/rtl/Filer.h"
#include "tests/controls/grid_window_fixture.h"

#include <QBitmap>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

using namespace UiTest;

TEST_F(GridWindowTest, MoveLineMarkerShapeAndPlace) {
  ShowFocused();
  TGridMoveLineEh* m = GetMoveLineEh();
  EXPECT_EQ(m, GetMoveLineEh());  // one for all grids
  EXPECT_EQ(m->Owner(), Application);
  m->StartShow(G, TPoint(100, 0), true, 200, G);
  ASSERT_TRUE(m->Visible());
  EXPECT_EQ(m->Width(), 7);
  EXPECT_EQ(m->Height(), 208);
  EXPECT_EQ(G->ScreenToClient(TPoint(m->Left(), m->Top())), TPoint(97, -4));
  // Only the red shapes show: the window is cut to them (the white around
  // them is the colour key). The line runs down the middle column.
  ProcessEvents();
  const QRegion mask = m->Handle()->mask();
  EXPECT_TRUE(mask.contains(QPoint(3, 100)));
  EXPECT_FALSE(mask.contains(QPoint(1, 100)));
  EXPECT_TRUE(mask.contains(QPoint(0, 0)));    // the top head
  EXPECT_TRUE(mask.contains(QPoint(6, 207)));  // the bottom head, at the far edge
  // Never the active window, never the focus.
  EXPECT_TRUE(G->Focused());
  // A horizontal marker for a row.
  m->StartShow(G, TPoint(0, 40), false, 300, G);
  EXPECT_FALSE(m->IsVert());
  EXPECT_EQ(m->Width(), 308);
  EXPECT_EQ(m->Height(), 7);
  m->MoveToFor(G, TPoint(0, 60));
  EXPECT_EQ(G->ScreenToClient(TPoint(m->Left(), m->Top())), TPoint(-3, 56));
  m->Hide();
  EXPECT_FALSE(m->Visible());
}

TEST_F(GridWindowTest, DragBoxHidesForAWhileAndComesBackWithASize) {
  ShowFocused();
  TGridDragBoxEh* box = GetDragBoxEh();
  EXPECT_EQ(box->AlphaBlendValue(), 200);
  box->StartShow(G, TPoint(10, 10), 60, 20);
  ASSERT_TRUE(box->Visible());
  box->TemporaryHide();
  EXPECT_EQ(box->Width(), 0);
  EXPECT_EQ(box->Height(), 0);
  box->MoveToFor(G, TPoint(30, 50), 80, 22);
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(box->BoundsRect(),
            Bounds(G->ClientToScreen(TPoint(30, 50)).X, G->ClientToScreen(TPoint(30, 50)).Y, 80, 22));
  ProcessEvents();
  EXPECT_TRUE(box->Handle()->isVisible());
  box->Hide();
}

namespace {

// A sizable window holding a grid whose size grip sits in its corner.
class SizeGripTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    G->SetAlign(alClient);
    G->SetRowCount(60);
    G->SetColCount(30);
  }
  TSizeGripPanelEh* Grip() { return G->CornerScrollBarPanelControl(); }
  QPoint GripPoint() { return At(Grip(), Grip()->Width() / 2, Grip()->Height() / 2); }
};

}  // namespace

TEST_F(SizeGripTest, DraggingTheGripResizesTheWindowDownToItsLeastSize) {
  ShowFocused();
  ASSERT_GT(Grip()->Width(), 0);
  EXPECT_TRUE(Grip()->CheckInCorner());
  EXPECT_TRUE(Grip()->CheckGripActive());
  EXPECT_EQ(Grip()->Cursor(), crSizeNWSE);
  const TRect before = Form->BoundsRect();
  const QPoint p = GripPoint();
  UiTest::MouseDownAt(Form->Handle(), p);
  UiTest::MouseMoveAt(Form->Handle(), p + QPoint(25, 15));
  UiTest::MouseMoveAt(Form->Handle(), p + QPoint(50, 30));
  UiTest::MouseUpAt(Form->Handle(), p + QPoint(50, 30));
  EXPECT_EQ(Form->Width(), before.Width() + 50);
  EXPECT_EQ(Form->Height(), before.Height() + 30);
  EXPECT_EQ(Form->Left(), before.Left);
  EXPECT_EQ(Form->Top(), before.Top);
  // Far up and left: the window stops at its least size, its top-left corner
  // where it was.
  const QPoint q = GripPoint();
  UiTest::MouseDownAt(Form->Handle(), q);
  UiTest::MouseMoveAt(Form->Handle(), q - QPoint(2000, 2000));
  UiTest::MouseUpAt(Form->Handle(), q - QPoint(2000, 2000));
  const TSize least = Grip()->MinFormSize();
  EXPECT_EQ(Form->Width(), least.cx);
  EXPECT_EQ(Form->Height(), least.cy);
  EXPECT_GT(least.cx, 0);
  EXPECT_EQ(Form->Left(), before.Left);
}

TEST_F(SizeGripTest, AnAutomaticGripWorksOnlyInTheSizableWindowsCorner) {
  ShowFocused();
  EXPECT_TRUE(Grip()->CheckGripActive());
  // Away from the window's corner it does nothing.
  G->SetAlign(alNone);
  G->SetBounds(0, 0, 300, 200);
  ProcessEvents();
  EXPECT_FALSE(Grip()->CheckInCorner());
  EXPECT_FALSE(Grip()->CheckGripActive());
  // The pointer over it finds the plain cursor.
  UiTest::MouseMoveAt(Form->Handle(), GripPoint());
  EXPECT_EQ(Grip()->Cursor(), crDefault);
  // Within 3 pixels of it, it works again; 4 pixels is too far.
  for (int gap : {3, 4}) {
    G->SetBounds(0, 0, Form->ClientWidth() - gap, Form->ClientHeight() - gap);
    ProcessEvents();
    EXPECT_EQ(Grip()->CheckInCorner(), gap < 4) << gap;
  }
  // Not in a window that cannot be sized.
  G->SetAlign(alClient);
  Form->SetBorderStyle(bsDialog);
  ProcessEvents();
  EXPECT_FALSE(Grip()->CheckInCorner());
  // Always active regardless.
  G->SetSizeGripAlwaysShow(true);
  EXPECT_EQ(Grip()->GripActiveStatus(), gasAlwaysEh);
  EXPECT_TRUE(Grip()->CheckGripActive());
}

TEST_F(GridWindowTest, TriangleGripsAreCutToTheirCorner) {
  ShowFocused();
  TSizeGripPanelEh* grip = G->ExtraSizeGripControl();
  G->SetSizeGripPostion(sgpTopLeft);  // away from the bars: a triangle
  ASSERT_TRUE(grip->Visible());
  ASSERT_TRUE(grip->TriangleWindow());
  const int w = grip->Width(), h = grip->Height();
  const QRegion mask = grip->Handle()->mask();
  EXPECT_TRUE(mask.contains(QPoint(1, 1)));           // the corner itself
  EXPECT_FALSE(mask.contains(QPoint(w - 2, h - 2)));  // the far corner
}

// ---- the grid and the program ------------------------------------------------------

namespace {

class ExtentGrid : public TCustomGridEh {
  RTL_CLASS(ExtentGrid, TCustomGridEh)
 public:
  explicit ExtentGrid(TComponent* AOwner = nullptr) : TCustomGridEh(AOwner) { SetSaveCellExtents(true); }
};

}  // namespace

TEST_F(GridWindowTest, CellExtentsAreStreamedWhenTheGridSavesThem) {
  ExtentGrid source;
  source.SetName("Grid1");
  source.SetColWidths(0, 70);
  source.SetColWidths(2, 77);
  source.SetRowHeights(4, 33);
  TMemoryStream stream;
  WriteComponentToStream(&stream, &source);
  stream.SetPosition(0);
  ExtentGrid copy;
  ReadComponentFromStream(&stream, &copy);
  EXPECT_EQ(copy.ColWidths(2), 77);
  EXPECT_EQ(copy.RowHeights(4), 33);
  EXPECT_EQ(copy.ColWidths(1), 50);
  // Laid out once the reading ended (the fixed column is wider now).
  EXPECT_EQ(copy.HorzAxis()->FixedBoundary(), 70);
  // A grid that does not save them writes none.
  TCustomGridEh plain(nullptr);
  plain.SetColWidths(2, 77);
  TMemoryStream plainStream;
  WriteComponentToStream(&plainStream, &plain);
  const QByteArray bytes(static_cast<const char*>(plainStream.Memory()), int(plainStream.Size()));
  EXPECT_FALSE(bytes.contains("ColWidths"));
  EXPECT_TRUE(QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size())).contains("ColWidths"));
}

TEST_F(GridWindowTest, TheDefaultDrawStyleBelongsToTheApplication) {
  ASSERT_NE(GridDefaultDrawStyleEh(), nullptr);
  EXPECT_EQ(GridDefaultDrawStyleEh()->Owner(), Application);
  EXPECT_EQ(G->DrawStyle(), GridDefaultDrawStyleEh());
}

TEST_F(GridWindowTest, AChangeOfTheDesktopColoursReachesTheFacesAndTheGrid) {
  ShowFocused();
  TButtonBitmapInfoEh info;
  info.BitmapType = bcsDropDownEh;
  info.Size = TPoint(16, 16);
  const QPalette saved = QApplication::palette();
  const TColor oldFace = ColorToRGB(clBtnFace);
  const QImage oldFaceImage = ButtonsBitmapCache()->GetButtonBitmap(info)->ToImage();
  const int heard = G->SysColorChanges;
  QPalette p = saved;
  p.setColor(QPalette::Button, QColor(10, 120, 30));
  QApplication::setPalette(p);
  ProcessEvents();
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(10, 120, 30));
  // A face asked for now is painted in the new colour: the old one was dropped.
  EXPECT_NE(ButtonsBitmapCache()->GetButtonBitmap(info)->ToImage(), oldFaceImage);
  EXPECT_EQ(G->SysColorChanges, heard + 1);
  QApplication::setPalette(saved);
  ProcessEvents();
  EXPECT_EQ(ColorToRGB(clBtnFace), oldFace);
  EXPECT_EQ(ButtonsBitmapCache()->GetButtonBitmap(info)->ToImage(), oldFaceImage);
}

TEST_F(GridWindowTest, AChangeOfTheStyleLaysTheGridOutWithItsScrollBars) {
  G->SetRowCount(50);  // the vertical bar shows
  ShowFocused();
  const int before = G->ScrollBarSize();
  ASSERT_EQ(G->HorzAxis()->GridClientStop(), 400 - before);
  const int heard = G->StyleChanges;
  QApplication::setStyle(QStringLiteral("Windows"));
  ProcessEvents();
  const int windowsSize = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(G->StyleChanges, heard + 1);
  EXPECT_EQ(G->ScrollBarSize(), windowsSize);
  EXPECT_EQ(G->HorzAxis()->GridClientStop(), 400 - windowsSize);
  EXPECT_EQ(G->VertScrollBarPanelControl()->Width(), windowsSize);
  QApplication::setStyle(QStringLiteral("Fusion"));
  ProcessEvents();
  EXPECT_EQ(G->ScrollBarSize(), before);
  EXPECT_EQ(G->HorzAxis()->GridClientStop(), 400 - before);
}

TEST_F(GridWindowTest, AStyleGivenToOneWidgetIsNoChangeForTheOtherControls) {
  // A window of its own with a widget that takes a style of its own (as a
  // combo box drawn flat does): the grid keeps its look and is not repainted.
  ShowFocused();
  const std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_TRUE(own);
  QWidget other;
  other.setGeometry(620, 60, 120, 40);
  other.show();
  const int colours = G->SysColorChanges, styles = G->StyleChanges;
  other.setStyle(own.get());
  ProcessEvents();
  EXPECT_EQ(G->SysColorChanges, colours);
  EXPECT_EQ(G->StyleChanges, styles);
  other.setStyle(nullptr);
  ProcessEvents();
  EXPECT_EQ(G->StyleChanges, styles);
}

TEST_F(GridWindowTest, KillMouseUpRemovesAClickThatIsWaiting) {
  ShowFocused();
  int presses = 0;
  G->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
  UiTest::PostClick(G, 120, 50);
  EXPECT_TRUE(KillMouseUp(G, TRect()));
  ProcessEvents();
  EXPECT_EQ(presses, 0);
  // A click that comes later is the user's next one.
  UiTest::PostClick(G, 120, 50);
  ProcessEvents();
  EXPECT_EQ(presses, 1);
  // The first form only watches clicks for controls without a window of their own.
  EXPECT_FALSE(KillMouseUp(G));
}

RTL_CLASS_IMPL(ExtentGrid)
