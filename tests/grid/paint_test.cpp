// Data cell drawing checked on the painted pixels: text alignment, check
// boxes, pictures fitted into their cells, in-cell buttons, the highlight,
// the 3D frame, line colours by scheme, and the grid's own border.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "grid/AxisColCellParams.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Picture.h"
#include "tests/grid/grid_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class PaintTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    SetThemesEnabled(false);
  }
  void TearDown() override {
    SetThemesEnabled(true);
    GridFixture::TearDown();
  }
  // A data cell's rectangle without its grid lines.
  TRect Cell(int Col, int Row) {
    TRect r = G->CellRect(Col, Row);
    if (G->GridLineParams()->DataVertLines()) --r.Right;
    if (G->GridLineParams()->DataHorzLines()) --r.Bottom;
    return r;
  }
  TColumnEh* Col(int I) { return G->Column(I); }
};

TEST_F(PaintTest, TextSitsByTheColumnsAlignment) {
  Bind();
  Col(2)->SetWidth(120);
  Col(1)->SetWidth(120);
  Col(1)->SetAlignment(taCenter);
  const QImage img = Paint();
  const TRect id = Cell(0, 3), name = Cell(1, 3), amount = Cell(2, 3);
  const TRect idInk = UiTest::InkBounds(img, id, clWindow);
  const TRect nameInk = UiTest::InkBounds(img, name, clWindow);
  const TRect amountInk = UiTest::InkBounds(img, amount, clWindow);
  // Integers and floats are right-aligned, three pixels in.
  EXPECT_NEAR(id.Right - idInk.Right, 3, 2);
  EXPECT_NEAR(amount.Right - amountInk.Right, 3, 2);
  EXPECT_NEAR((nameInk.Left + nameInk.Right) / 2, (name.Left + name.Right) / 2, 3);
  // Left alignment three pixels in.
  Col(1)->SetAlignment(taLeftJustify);
  const TRect leftInk = UiTest::InkBounds(Paint(), name, clWindow);
  EXPECT_NEAR(leftInk.Left - name.Left, 3, 2);
}

TEST_F(PaintTest, CheckBoxIsCentredAndFillsANarrowCell) {
  Bind();
  // A background unlike any colour of the box's face.
  G->SetColor(clYellow);
  G->SetRowHeight(24);
  Col(4)->SetWidth(60);
  QImage img = Paint();
  TRect cell = Cell(4, 2);
  TRect box = UiTest::InkBounds(img, cell, clYellow);
  EXPECT_EQ(box.Width(), DefaultCheckBoxWidth());
  EXPECT_EQ(box.Height(), DefaultCheckBoxHeight());
  EXPECT_NEAR((box.Left + box.Right) / 2, (cell.Left + cell.Right) / 2, 1);
  // Narrower than the box: at the cell's left edge and as wide as the cell.
  ASSERT_GT(DefaultCheckBoxWidth(), 8);
  Col(4)->SetWidth(9);
  img = Paint();
  cell = Cell(4, 2);
  box = UiTest::InkBounds(img, cell, clYellow);
  EXPECT_EQ(box.Left, cell.Left);
  EXPECT_EQ(box.Right, cell.Right);
}

QByteArray Png(int W, int H, Qt::GlobalColor Color) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class PicturePaintTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    Pics = new TTestDataSet(Form.get());
    Pics->AddFieldDef("photo", ftGraphic);
    Pics->Open();
    Source->SetDataSet(Pics);
    G->SetOptions(G->Options() - dgColLines - dgRowLines);
    G->SetDrawGraphicData(true);
    G->SetRowHeight(50);
    G->SetDataSource(Source);
    Col(0)->SetWidth(50);
    // The grid follows appended records once its window exists.
    G->HandleNeeded();
  }
  void Store(const QByteArray& Bytes) {
    Pics->Append();
    Pics->FieldByName("photo")->SetAsBytes(Bytes);
    Pics->Post();
  }
  TTestDataSet* Pics = nullptr;
};

TEST_F(PicturePaintTest, LargePictureIsScaledIntoItsCellKeepingItsShape) {
  Store(Png(200, 100, Qt::red));
  Store(Png(20, 10, Qt::blue));
  const QImage img = Paint();
  const TRect big = Cell(0, 1), small = Cell(0, 2);
  ASSERT_EQ(big.Width(), 50);
  ASSERT_EQ(big.Height(), 50);
  const TRect red = UiTest::InkBounds(img, big, clWindow);
  EXPECT_EQ(red, TRect(big.Left, big.Top + 12, big.Left + 50, big.Top + 37));
  EXPECT_EQ(UiTest::CountColor(img, big, clRed), 50 * 25);
  // A smaller one keeps its size, centred.
  const TRect blue = UiTest::InkBounds(img, small, clWindow);
  EXPECT_EQ(blue, TRect(small.Left + 15, small.Top + 20, small.Left + 35, small.Top + 30));
}

TEST_F(PicturePaintTest, HeaderedAndUnreadablePictures) {
  QByteArray headered(8, 0);
  const QByteArray png = Png(10, 10, Qt::green);
  const quint16 count = 1, type = 0x0100;
  const quint32 size = quint32(png.size());
  std::memcpy(headered.data(), &count, 2);
  std::memcpy(headered.data() + 2, &type, 2);
  std::memcpy(headered.data() + 4, &size, 4);
  Store(headered + png);
  Store(QByteArray("no picture at all"));
  QImage img;
  ASSERT_NO_THROW(img = Paint());
  EXPECT_EQ(UiTest::CountColor(img, Cell(0, 1), clLime), 100);
  // The second shows its error text instead of a picture.
  EXPECT_FALSE(UiTest::InkBounds(img, Cell(0, 2), clWindow).IsEmpty());
  EXPECT_THROW(G->GetPictureForField(Col(0)), EInvalidGraphic);
}

TEST_F(PaintTest, InCellButtonTakesTheRightOfTheCell) {
  Bind();
  Show();
  Col(1)->SetWidth(100);
  Col(1)->SetAlwaysShowEditButton(true);
  Col(1)->SetButtonStyle(cbsEllipsis);
  // The buttons of the focused cell are opaque; elsewhere they are drawn
  // see-through.
  DS->MoveBy(2);
  G->SetCol(1);
  G->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  const QImage img = Paint();
  const TRect cell = Cell(1, 3);
  const int w = Col(1)->InplaceEditorButtonWidth();
  ASSERT_GT(w, 8);
  const TRect button(cell.Right - w, cell.Top, cell.Right, cell.Top + Col(1)->InplaceEditorButtonHeight());
  EXPECT_GT(UiTest::CountColor(img, button, clBtnFace), button.Width() * button.Height() / 3);
  EXPECT_EQ(UiTest::CountColor(img, TRect(cell.Left, cell.Top, cell.Right - w, cell.Bottom), clBtnFace), 0);
  // The button's dots.
  EXPECT_GT(UiTest::CountColor(img, button, clBlack), 0);
}

TEST_F(PaintTest, CurrentCellTakesTheHighlightWhileTheGridHasTheFocus) {
  Bind();
  DS->MoveBy(2);
  G->SetCol(1);
  QImage img = Paint();
  EXPECT_EQ(UiTest::CountColor(img, Cell(1, 3), clHighlight), 0) << "no focus";
  Show();
  G->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  img = Paint();
  const TRect current = Cell(1, 3);
  EXPECT_GT(UiTest::CountColor(img, current, clHighlight), current.Width() * current.Height() / 2);
  EXPECT_GT(UiTest::CountColor(img, current, clHighlightText), 0);
  EXPECT_EQ(UiTest::CountColor(img, Cell(2, 3), clHighlight), 0);
  // A selection drawn by the theme takes the look object's colour, not the
  // window's.
  SetThemesEnabled(true);
  G->SelectionDrawParams()->SetSelectionStyle(gsdsGridThemedEh);
  TColor back = clWindow;
  TFont font;
  EXPECT_TRUE(G->HighlightDataCellColor(GridCoord(1, 3), String(), TGridDrawState{gdSelected, gdFocused}, back, &font));
  EXPECT_NE(back, clWindow);
  // The whole row with row selection.
  SetThemesEnabled(false);
  G->SelectionDrawParams()->SetSelectionStyle(gsdsClassicEh);
  G->SetOptions(G->Options() + dgRowSelect);
  img = Paint();
  EXPECT_GT(UiTest::CountColor(img, Cell(0, 3), clHighlight), 0);
  EXPECT_GT(UiTest::CountColor(img, Cell(2, 3), clHighlight), 0);
}

TEST_F(PaintTest, ThreeDFrameRaisesTheCell) {
  Bind();
  G->Data3D = true;
  const QImage img = Paint();
  const TRect cell = Cell(1, 2);
  const int midY = (cell.Top + cell.Bottom) / 2, midX = (cell.Left + cell.Right) / 2;
  EXPECT_EQ(UiTest::PixelAt(img, cell.Left, midY), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(UiTest::PixelAt(img, midX, cell.Top), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(UiTest::PixelAt(img, cell.Right - 1, midY), ColorToRGB(clBtnShadow));
  EXPECT_EQ(UiTest::PixelAt(img, midX, cell.Bottom - 1), ColorToRGB(clBtnShadow));
}

TEST_F(PaintTest, LineColoursFollowTheSchemeInForce) {
  Bind();
  TDBGridLineParamsEh* lines = G->GridLineParams();
  auto titleLine = [&] {
    const QImage img = Paint();
    const TRect r = G->CellRect(0, 0);
    return UiTest::PixelAt(img, r.Right - 1, (r.Top + r.Bottom) / 2);
  };
  struct Case {
    TDBGridLinesColorSchemeEh Scheme;
    TColor Dark;
  } cases[] = {{glcsFlatEh, clGray}, {glcsClassicEh, clBlack}, {glcsThemedEh, ThemedHeaderLineColorEh}};
  for (const Case& c : cases) {
    lines->SetColorScheme(c.Scheme);
    EXPECT_EQ(lines->GetActualColorScheme(), c.Scheme);
    EXPECT_EQ(titleLine(), ColorToRGB(c.Dark)) << int(c.Scheme);
  }
  lines->SetDarkColor(clRed);
  EXPECT_EQ(titleLine(), ColorToRGB(clRed));
  // The default scheme: classic without themes on a raised grid, flat on a flat one.
  lines->SetColorScheme(glcsDefaultEh);
  EXPECT_EQ(lines->GetActualColorScheme(), glcsClassicEh);
  G->SetFlat(true);
  EXPECT_EQ(lines->GetActualColorScheme(), glcsFlatEh);
  // Data lines: their own colour, or none.
  lines->SetDataVertColor(clFuchsia);
  QImage img = Paint();
  const TRect r = G->CellRect(1, 3);
  EXPECT_EQ(UiTest::PixelAt(img, r.Right - 1, (r.Top + r.Bottom) / 2), ColorToRGB(clFuchsia));
  lines->SetDataVertLines(false);
  EXPECT_EQ(
      UiTest::CountColor(Paint(), TRect(0, G->CellRect(0, 1).Top, G->ClientWidth(), G->ClientHeight()), clFuchsia), 0);
  // The boundary line: the dark colour for equal line colours, else the darker.
  lines->SetDataHorzColor(clSilver);
  lines->SetDataVertColor(clSilver);
  EXPECT_EQ(lines->GetDataBoundaryColor(), clRed);
  lines->SetDataVertColor(clNavy);
  EXPECT_EQ(lines->GetDataBoundaryColor(), clNavy);
}

TEST_F(PaintTest, GridDrawsItsOwnBorderWhenItsLookAsks) {
  Bind();
  Show();
  G->SetBorderStyle(bsSingle);
  G->SetFlat(true);
  G->SetCtl3D(false);
  EXPECT_FALSE(G->Border()->ExtendedDraw());
  // Watched, not compared: a new window may well take the freed one's address.
  QPointer<QWidget> before = G->Handle();
  G->Border()->SetColor(clRed);
  EXPECT_TRUE(G->Border()->ExtendedDraw());
  UiTest::ProcessEvents();
  EXPECT_TRUE(before.isNull()) << "the window is made again";
  EXPECT_EQ(G->GridBorderWidth(), 1);
  EXPECT_EQ(G->ClientWidth(), G->Width() - 2);
  QImage framed = UiTest::Grab(G, true);
  EXPECT_EQ(UiTest::PixelAt(framed, 0, 20), clRed);
  EXPECT_EQ(UiTest::PixelAt(framed, G->Width() - 1, 20), clRed);
  EXPECT_EQ(UiTest::PixelAt(framed, 20, 0), clRed);
  // Two edges only shrink the client area on those sides.
  G->Border()->SetEdgeBorders(TEdgeBorders{ebLeft, ebRight});
  UiTest::ProcessEvents();
  EXPECT_EQ(G->ClientOffset(), TPoint(1, 0));
  EXPECT_EQ(G->ClientWidth(), G->Width() - 2);
  EXPECT_EQ(G->ClientHeight(), G->Height());
  framed = UiTest::Grab(G, true);
  EXPECT_EQ(UiTest::PixelAt(framed, 0, 20), clRed);
  EXPECT_NE(UiTest::PixelAt(framed, 20, 0), clRed);
  // Without a border style there is nothing to draw.
  G->SetBorderStyle(bsNone);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->GridBorderWidth(), 0);
  EXPECT_EQ(G->ClientWidth(), G->Width());
}

}  // namespace
