// Canvas, text layout, edges and pictures, checked on bitmaps pixel by pixel.
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Themes.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

using namespace UiTest;

namespace {

// Fixture that gives a test a white 200 by 60 bitmap to draw on through C and read back through
// Img(). Tests that need a clean sheet halfway call SetUp() again, which replaces the bitmap and
// drops whatever was set on the old canvas, so pens, brushes and clips have to be set after that
// call.
class GraphicsTest : public UiTestBase {
 protected:
  // Runs several times within some tests, so whatever is added here, the base call included, has
  // to bear repetition.
  void SetUp() override {
    UiTestBase::SetUp();
    // The assignment destroys the previous bitmap, so C must be fetched again right after it.
    Bmp = std::make_unique<TBitmap>(200, 60);
    C = Bmp->Canvas();
    // White is the colour InkBounds is told to treat as background, so the whole bitmap is painted
    // with it before any test draws.
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect(0, 0, 200, 60));
    C->Font()->SetName(QStringLiteral("Arial"));
    C->Font()->SetHeight(-12);
    C->Font()->SetColor(clBlack);
    // Comes after the white fill, which needs a solid brush. With a clear brush, text leaves the
    // pixels around its glyphs white, and ink bounds then measure the glyphs alone.
    C->Brush()->SetStyle(bsClear);
  }
  QImage Img() { return Bmp->ToImage(); }
  std::unique_ptr<TBitmap> Bmp;
  // Belongs to Bmp and is valid only until SetUp() replaces that bitmap.
  TCanvas* C = nullptr;
};

}  // namespace

TEST_F(GraphicsTest, DrawTextAlignsWithinTheRectangle) {
  struct Case {
    unsigned Flags;
    const char* Expect;  // "left", "center", "right"
  } cases[] = {{DT_LEFT | DT_SINGLELINE, "left"},
               {DT_CENTER | DT_SINGLELINE, "center"},
               {DT_RIGHT | DT_SINGLELINE, "right"},
               {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, "right"}};
  for (const Case& c : cases) {
    // A fresh bitmap for each case, otherwise the ink of the previous alignment would widen the
    // bounds measured below.
    SetUp();
    TRect r = Rect(20, 10, 180, 50);
    DrawText(C, QStringLiteral("Wide"), -1, r, c.Flags);
    const TRect ink = InkBounds(Img(), Rect(0, 0, 200, 60), clWhite);
    ASSERT_FALSE(ink.IsEmpty()) << c.Expect;
    const int w = C->TextWidth(QStringLiteral("Wide"));
    const QString expect = QString::fromLatin1(c.Expect);
    if (expect == "left") {
      // Glyphs may begin a little inside or outside their nominal box, so the edges get two pixels
      // of slack.
      EXPECT_NEAR(ink.Left, 20, 2);
    } else if (expect == "right") {
      EXPECT_NEAR(ink.Right, 180, 2);
    } else {
      // The rectangle runs from 20 to 180, so its centre is at 100.
      EXPECT_NEAR((ink.Left + ink.Right) / 2, 100, 2);
    }
    EXPECT_LE(ink.Width(), w + 1);
    // Centred vertically, the ink sits around (10 + 50) / 2 = 30, with slack because the visible
    // glyphs need not fill the line height evenly. Otherwise the text hangs from the top, so its
    // ink has to begin within one line below 10.
    if (c.Flags & DT_VCENTER)
      EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 30, 4);
    else
      EXPECT_LT(ink.Top, 10 + C->TextHeight(QStringLiteral("W")));
  }
}

TEST_F(GraphicsTest, CalcRectMeasuresWithoutDrawing) {
  // Measured once as the unit for the cases below: a text of n lines must come out exactly n times
  // this high.
  const int lineH = C->TextHeight(QStringLiteral("Wg"));
  struct Case {
    QString Text;
    unsigned Flags;
    int Width;  // width of the rectangle passed in
    // Zero means the number of lines depends on the wrapping, and the looser checks in the else
    // branch apply.
    int ExpectLines;
    // The line whose width the measured rectangle must take. The cases fix three rules: CR LF, LF
    // and CR alone each end a line; an ampersand is not measured unless DT_NOPREFIX is given; and
    // DT_SINGLELINE ignores a line break, so "a\nb" is as wide as "ab".
    QString WidestLine;
  } cases[] = {
      {QStringLiteral("Hello"), DT_SINGLELINE, 150, 1, QStringLiteral("Hello")},
      {QStringLiteral("one\r\ntwo lines"), 0, 150, 2, QStringLiteral("two lines")},
      {QStringLiteral("a\nb\rc"), 0, 150, 3, QStringLiteral("a")},
      {QStringLiteral("&File"), DT_SINGLELINE, 150, 1, QStringLiteral("File")},
      {QStringLiteral("&File"), DT_SINGLELINE | DT_NOPREFIX, 150, 1, QStringLiteral("&File")},
      {QStringLiteral("alpha beta gamma delta"), DT_WORDBREAK, 80, 0, QString()},
      {QStringLiteral("a\nb"), DT_SINGLELINE, 150, 1, QStringLiteral("ab")},
  };
  for (const Case& c : cases) {
    // Starts one pixel high, from 5 to 6, so a correct height below can only come from the
    // measuring.
    TRect r = Rect(10, 5, 10 + c.Width, 6);
    const int h = DrawText(C, c.Text, -1, r, c.Flags | DT_CALCRECT);
    // The returned height and the adjusted rectangle must agree. Left and top stay at 10 and 5;
    // just the right and bottom edges move.
    EXPECT_EQ(h, r.Height()) << c.Text.toStdString();
    if (c.ExpectLines > 0) {
      EXPECT_EQ(r.Height(), c.ExpectLines * lineH) << c.Text.toStdString();
      EXPECT_EQ(r.Width(), C->TextWidth(c.WidestLine)) << c.Text.toStdString();
    } else {
      // Wrapped: more than one line, and no line wider than the rectangle.
      EXPECT_GT(r.Height(), lineH);
      EXPECT_LE(r.Width(), c.Width);
    }
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 5);
  }
  // SetUp() is not repeated in the loop, so this one look at the bitmap covers all the cases.
  EXPECT_TRUE(InkBounds(Img(), Rect(0, 0, 200, 60), clWhite).IsEmpty());
}

TEST_F(GraphicsTest, WordBreakWrapsAndEndEllipsisCuts) {
  TRect r = Rect(0, 0, 60, 60);
  DrawText(C, QStringLiteral("alpha beta gamma"), -1, r, DT_WORDBREAK);
  TRect ink = InkBounds(Img(), Rect(0, 0, 200, 60), clWhite);
  EXPECT_LE(ink.Right, 60);
  // Ink taller than one line height shows that the text did wrap and was not merely cut off at
  // column 60.
  EXPECT_GT(ink.Height(), C->TextHeight(QStringLiteral("W")));

  SetUp();
  const QString longText = QStringLiteral("A rather long caption that cannot fit");
  r = Rect(0, 0, 80, 20);
  DrawText(C, longText, -1, r, DT_SINGLELINE | DT_END_ELLIPSIS);
  ink = InkBounds(Img(), Rect(0, 0, 200, 60), clWhite);
  EXPECT_LE(ink.Right, 80);
  EXPECT_GT(ink.Right, 60);  // the cut text still fills the cell
  // Without the ellipsis the text is clipped at the edge; with DT_NOCLIP it runs on.
  SetUp();
  r = Rect(0, 0, 80, 20);
  DrawText(C, longText, -1, r, DT_SINGLELINE | DT_NOCLIP);
  // The cell ends at 80, so ink beyond 120 is well outside it and cannot be a glyph that merely
  // overhangs the edge.
  EXPECT_GT(InkBounds(Img(), Rect(0, 0, 200, 60), clWhite).Right, 120);
}

TEST_F(GraphicsTest, TabsPathsAndRightToLeftFlags) {
  // Tabs expand to 8-character stops only when asked.
  TRect r = Rect(0, 0, 400, 20);
  DrawText(C, QStringLiteral("a\tb"), -1, r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
  // The "a" takes the first of eight columns, so the tab stands for the seven spaces that lead up
  // to the next stop.
  EXPECT_EQ(r.Width(), C->TextWidth(QStringLiteral("a       b")));
  // A path keeps its file name and loses its middle.
  SetUp();
  const QString path = QStringLiteral("/home/shop/photos/2024/orders/very/deep/folder/photo_0001.jpg");
  r = Rect(0, 0, 150, 20);
  DrawText(C, path, -1, r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  const TRect ink = InkBounds(Img(), Rect(0, 0, 200, 60), clWhite);
  EXPECT_LE(ink.Right, 150);
  // The shortened path must end within three widths of "g" of the edge at 150, so no more of it
  // may be dropped than is needed to fit.
  EXPECT_GT(ink.Right, 150 - C->TextWidth(QStringLiteral("g")) * 3);
  // Right-to-left controls turn left alignment into right and read right to left.
  struct Case {
    TBiDiMode Mode;
    // DT_LEFT is zero, so a caller who names no alignment counts as left-aligned and gets DT_RIGHT
    // under bdRightToLeft. In the opposite case the DT_RIGHT bit has to be removed, not just
    // joined by others. Centred text and the reading-only mode keep their alignment and gain
    // DT_RTLREADING.
    unsigned In, Out;
  } cases[] = {{bdLeftToRight, DT_LEFT, DT_LEFT},
               {bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
               {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
               {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
               {bdRightToLeftReadingOnly, DT_LEFT, DT_LEFT | DT_RTLREADING}};
  for (const Case& c : cases) {
    TCustomControl ctl(nullptr);
    ctl.SetBiDiMode(c.Mode);
    EXPECT_EQ(ctl.DrawTextBiDiModeFlags(c.In), c.Out) << c.Mode << " " << c.In;
  }
}

TEST_F(GraphicsTest, ExtentsOfEveryPrefix) {
  const QString s = QStringLiteral("Ремонт 12");
  std::vector<int> dx;
  int fit = 0;
  TSize size;
  // The width limit is that of the first four characters, so fit must be 4. The limit affects fit
  // alone: dx still gets an entry for all nine characters, and size covers the whole string.
  ASSERT_TRUE(GetTextExtentExPoint(C, s, C->TextWidth(QStringLiteral("Ремо")), &fit, &dx, size));
  ASSERT_EQ(int(dx.size()), s.size());
  // The entries are running totals from the start of the string, not widths of single characters:
  // dx[3] is the width of "Ремо". One pixel of slack allows for rounding.
  for (int i = 0; i < s.size(); ++i) EXPECT_NEAR(dx[i], C->TextWidth(s.left(i + 1)), 1) << i;
  EXPECT_EQ(fit, 4);
  EXPECT_EQ(size.cx, C->TextWidth(s));
  EXPECT_EQ(size.cy, C->TextHeight(s));
}

TEST_F(GraphicsTest, OpaqueTextFillsItsBackground) {
  C->Brush()->SetColor(clYellow);  // solid again: opaque text
  C->TextOut(10, 10, QStringLiteral("Hi"));
  EXPECT_GT(
      CountColor(Img(), Rect(10, 10, 10 + C->TextWidth(QStringLiteral("Hi")), 10 + C->TextHeight(QStringLiteral("Hi"))),
                 clYellow),
      10);
  // TextOut leaves the pen position at the end of the text on the same y, so a following call
  // could carry on from there.
  EXPECT_EQ(C->PenPos(), Point(10 + C->TextWidth(QStringLiteral("Hi")), 10));
  // The brush is still solid yellow here; the background mode alone must keep the second text from
  // filling its box.
  SetBkMode(C, TRANSPARENT);
  C->TextOut(10, 40, QStringLiteral("Hi"));
  EXPECT_EQ(CountColor(Img(), Rect(10, 40, 40, 55), clYellow), 0);
}

TEST_F(GraphicsTest, ShapesExcludeTheirRightAndBottomEdges) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clRed);
  // Covers columns and rows 10 to 19; 20 is already outside.
  C->FillRect(Rect(10, 10, 20, 20));
  QImage img = Img();
  EXPECT_EQ(PixelAt(img, 10, 10), clRed);
  EXPECT_EQ(PixelAt(img, 19, 19), clRed);
  EXPECT_EQ(PixelAt(img, 20, 19), clWhite);
  EXPECT_EQ(PixelAt(img, 19, 20), clWhite);

  C->Brush()->SetColor(clBlue);
  // FrameRect draws its one-pixel border with the brush and leaves the inside alone, which is why
  // (35, 15) stays white. Rectangle below takes the pen for the border and the brush for the
  // inside.
  C->FrameRect(Rect(30, 10, 40, 20));
  C->Pen()->SetColor(clGreen);
  C->Brush()->SetColor(clYellow);
  C->Rectangle(50, 10, 60, 20);
  C->MoveTo(70, 10);
  C->LineTo(80, 10);
  img = Img();
  EXPECT_EQ(PixelAt(img, 30, 10), clBlue);
  EXPECT_EQ(PixelAt(img, 39, 19), clBlue);
  EXPECT_EQ(PixelAt(img, 35, 15), clWhite);
  EXPECT_EQ(PixelAt(img, 50, 10), clGreen);
  EXPECT_EQ(PixelAt(img, 59, 19), clGreen);
  EXPECT_EQ(PixelAt(img, 60, 19), clWhite);
  EXPECT_EQ(PixelAt(img, 55, 15), clYellow);
  EXPECT_EQ(PixelAt(img, 70, 10), clGreen);
  EXPECT_EQ(PixelAt(img, 79, 10), clGreen);
  EXPECT_EQ(PixelAt(img, 80, 10), clWhite);  // the end point is not drawn
}

// Lines along a row or a column are filled rather than stroked: the pixels
// must be the pen's, in every direction, under a moved origin and a clip,
// and with the modes that fix the colour.
TEST_F(GraphicsTest, StraightLinesCoverThePixelsOfThePen) {
  // Both directions matter because the end point is left out: 33 to 32 paints column 33, not 32.
  // The line at y = 50 and the one at x = 190 lie wholly outside the clip and must paint nothing,
  // while the one from -5 to 300 is cut at both ends.
  struct Case {
    int X1, Y1, X2, Y2;
    TPenMode Mode;
  } cases[] = {{10, 5, 60, 5, pmCopy},    {60, 8, 10, 8, pmCopy},   {20, 2, 20, 40, pmCopy}, {25, 40, 25, 2, pmCopy},
               {30, 30, 31, 30, pmCopy},  {33, 30, 32, 30, pmCopy}, {40, 3, 40, 4, pmBlack}, {45, 50, 170, 50, pmWhite},
               {190, 1, 190, 58, pmCopy}, {-5, 20, 300, 20, pmCopy}};
  for (const Case& c : cases) {
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.X1 << "," << c.Y1 << " - " << c.X2 << "," << c.Y2 << " moved " << moved);
      SetUp();
      C->Brush()->SetStyle(bsSolid);
      // Silver differs from red, black and white, so a stray or missing pixel shows up whatever
      // the pen mode.
      C->Brush()->SetColor(clSilver);
      C->FillRect(Rect(0, 0, 200, 60));
      const QImage before = Img();
      // Origin (3, -2) puts logical (10, 5) on pixel (7, 7), the same shift as the painter's
      // translate(-3, 2) below.
      if (moved) C->SetWindowOrg(3, -2);
      C->Pen()->SetColor(clRed);
      C->Pen()->SetMode(c.Mode);
      // Set after the origin, just as the painter sets its clip after translating. Both clips then
      // move with the origin; swapping the order on one side would make the images differ near the
      // edges.
      C->IntersectClipRect(Rect(0, 0, 150, 45));
      C->MoveTo(c.X1, c.Y1);
      C->LineTo(c.X2, c.Y2);
      // The pen position moves to the end point even where that point is clipped away or, as
      // usual, not painted.
      EXPECT_EQ(C->PenPos(), TPoint(c.X2, c.Y2));
      // The same line stroked by Qt's painter with the canvas's pen.
      QImage expected = before;
      {
        // The inner block ends the painter before the image is compared.
        QPainter p(&expected);
        if (moved) p.translate(-3, 2);
        p.setClipRect(QRect(0, 0, 150, 45));
        // The painter stays in its normal mode, so for pmBlack the black must already be in the
        // pen's handle, although the pen's colour was set to red.
        p.setPen(C->Pen()->Handle());
        p.drawLine(c.X1, c.Y1, c.X2, c.Y2);
      }
      const QImage got = Img();
      int differing = 0;
      for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) differing += got.pixel(x, y) != expected.pixel(x, y);
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(GraphicsTest, XorLineDrawnTwiceRestoresTheImage) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clSilver);
  // The silver patch ends at column 100 and row 30, so both lines below start on silver and run on
  // into white, and the xor is tested on two backgrounds.
  C->FillRect(Rect(0, 0, 100, 30));
  const QImage before = Img();
  C->Pen()->SetMode(pmXor);
  C->Pen()->SetColor(clWhite);
  // Within one pass the lines cross at (50, 5), which is inverted twice and so already has its old
  // colour back. The other pixels of the lines need the second pass.
  for (int pass = 0; pass < 2; ++pass) {
    C->MoveTo(5, 5);
    C->LineTo(150, 5);
    C->MoveTo(50, 0);
    C->LineTo(50, 50);
    if (pass == 0) {
      const QImage mid = Img();
      EXPECT_EQ(PixelAt(mid, 10, 5), ColorToRGB(clSilver) ^ 0xFFFFFF);
      EXPECT_EQ(PixelAt(mid, 120, 5), clBlack);  // white xor white
      EXPECT_EQ(PixelAt(mid, 10, 6), clSilver);
    }
  }
  EXPECT_TRUE(Img() == before);
  // The focus rectangle is an inverting pattern as well.
  C->DrawFocusRect(Rect(20, 20, 80, 40));
  EXPECT_FALSE(Img() == before);
  C->DrawFocusRect(Rect(20, 20, 80, 40));
  EXPECT_TRUE(Img() == before);
}

TEST_F(GraphicsTest, DrawEdgePaintsRingsAndAdjusts) {
  struct Case {
    unsigned Edge;
    // TL is the colour of the top and left sides, BR that of the bottom and right. clNone for the
    // inner ring marks an edge that is one pixel thick.
    TColor OuterTL, OuterBR, InnerTL, InnerBR;
  } cases[] = {{EDGE_RAISED, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
               {EDGE_SUNKEN, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
               {BDR_RAISEDINNER, clBtnHighlight, clBtnShadow, clNone, clNone}};
  for (const Case& c : cases) {
    SetUp();
    TRect r = Rect(10, 10, 30, 30);
    // BF_ADJUST shrinks r by the rings drawn: two rings turn 10..30 into 12..28, a single ring
    // gives 11..29.
    DrawEdge(C, r, c.Edge, BF_RECT | BF_ADJUST);
    const QImage img = Img();
    EXPECT_EQ(PixelAt(img, 15, 10), ColorToRGB(c.OuterTL));
    EXPECT_EQ(PixelAt(img, 10, 15), ColorToRGB(c.OuterTL));
    // The bottom edge at 30 is exclusive, so the outer ring's last row is 29 and the inner ring's
    // is 28.
    EXPECT_EQ(PixelAt(img, 15, 29), ColorToRGB(c.OuterBR));
    EXPECT_EQ(PixelAt(img, 29, 15), ColorToRGB(c.OuterBR));
    if (c.InnerTL != clNone) {
      EXPECT_EQ(PixelAt(img, 15, 11), ColorToRGB(c.InnerTL));
      EXPECT_EQ(PixelAt(img, 15, 28), ColorToRGB(c.InnerBR));
      EXPECT_EQ(r, Rect(12, 12, 28, 28));
    } else {
      EXPECT_EQ(r, Rect(11, 11, 29, 29));
    }
    EXPECT_EQ(PixelAt(img, 20, 20), clWhite);  // no BF_MIDDLE
  }
  SetUp();
  TRect r = Rect(0, 0, 20, 20);
  // Without BF_ADJUST the rectangle must come back unchanged, even though the rings are drawn and
  // the middle is filled.
  DrawEdge(C, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  EXPECT_EQ(PixelAt(Img(), 10, 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(r, Rect(0, 0, 20, 20));
}

TEST_F(GraphicsTest, FrameControlsDrawInTheirRectangle) {
  DrawFrameControl(C, Rect(10, 10, 26, 26), DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  DrawFrameControl(C, Rect(40, 10, 56, 26), DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  const QImage img = Img();
  // Ink starts at the rectangle's corner and stays inside it (the lightest
  // ring may match the white background).
  for (const TRect& r : {Rect(10, 10, 26, 26), Rect(40, 10, 56, 26)}) {
    // The search window reaches five pixels past both sides and beyond top and bottom, so ink that
    // spills out would be caught. The windows span 5..31 and 35..61 and do not overlap, so neither
    // control is counted for the other.
    const TRect ink = InkBounds(img, Rect(r.Left - 5, 0, r.Right + 5, 40), clWhite);
    EXPECT_EQ(ink.TopLeft(), r.TopLeft());
    EXPECT_LE(ink.Right, r.Right);
    EXPECT_GE(ink.Right, r.Right - 2);
    EXPECT_LE(ink.Bottom, r.Bottom);
  }
  // The check mark is drawn in the button text colour.
  EXPECT_GT(CountColor(img, Rect(12, 12, 24, 24), clBtnText), 5);
}

TEST_F(GraphicsTest, ClippingAndSavedStates) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clRed);
  const int level = C->SaveDC();
  C->IntersectClipRect(Rect(10, 10, 50, 50));
  // Cuts a hole in the clip. ClipRect reports the bounding box, so the hole does not show there,
  // only in the unpainted pixel at (25, 25).
  C->ExcludeClipRect(Rect(20, 20, 30, 30));
  EXPECT_EQ(C->ClipRect(), Rect(10, 10, 50, 50));
  C->FillRect(Rect(0, 0, 100, 60));
  C->RestoreDC(level);
  C->Brush()->SetColor(clBlue);
  // Lies wholly outside the clip set above, so it would paint nothing if that clip were still in
  // force.
  C->FillRect(Rect(60, 0, 70, 10));
  const QImage img = Img();
  EXPECT_EQ(PixelAt(img, 5, 5), clWhite);
  EXPECT_EQ(PixelAt(img, 10, 10), clRed);
  EXPECT_EQ(PixelAt(img, 25, 25), clWhite);
  EXPECT_EQ(PixelAt(img, 49, 49), clRed);
  EXPECT_EQ(PixelAt(img, 50, 40), clWhite);
  EXPECT_EQ(PixelAt(img, 65, 5), clBlue);  // the clip is gone after RestoreDC
}

// Drawing straight on the painter — a painter scope, the frame controls,
// themed elements, image lists, gradients — changes the painter's pen, brush
// and mode; the canvas draws with its own pen and brush afterwards.
TEST_F(GraphicsTest, CanvasDrawsWithItsOwnPenAndBrushAfterDirectDrawing) {
  TImageList images(nullptr, 8, 8);
  TBitmap glyph(8, 8);
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->FillRect(Rect(0, 0, 8, 8));
  images.Add(&glyph);
  const TRect area = Rect(40, 5, 60, 25);
  struct Case {
    const char* Name;
    // The lambdas capture by reference and use C directly. That holds because the loop below never
    // calls SetUp(), which would replace the canvas.
    std::function<void()> Draw;
  } cases[] = {
      {"painter scope",
       [&] {
         TCanvasPainter p(C);
         // On failure this leaves the lambda only, not the test; the loop then goes on to its own
         // checks.
         ASSERT_TRUE(p);
         p->setPen(QPen(QColor(Qt::blue), 3));
         p->setBrush(QColor(Qt::green));
         p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
         p->drawRect(area.ToQRect());
       }},
      {"canvas calls inside a painter scope",
       [&] {
         TCanvasPainter p(C);
         C->Pen()->SetColor(clBlue);
         C->Brush()->SetColor(clAqua);
         C->Rectangle(area);
       }},
      {"frame control", [&] { DrawFrameControl(C, area, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED); }},
      {"themed element",
       [&] { ThemeServices().DrawElement(C, ThemeServices().GetElementDetails(tbCheckBoxCheckedNormal), area); }},
      {"image list", [&] { images.Draw(C, area.Left, area.Top, 0); }},
      {"gradient", [&] { FillGradient(C, area, clRed, clBlue); }},
  };
  for (const Case& c : cases) {
    // Set again for each case because one of them changes the canvas's own colours.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clYellow);
    C->Pen()->SetColor(clRed);
    C->Rectangle(0, 0, 20, 20);  // the canvas's pen and brush are on the painter now
    c.Draw();
    C->Rectangle(100, 20, 130, 50);
    const QImage img = Img();
    // Compared with the canvas's current colours rather than red and yellow, since the case with
    // canvas calls leaves them blue and aqua. (100, 35) is on the left border of the rectangle and
    // (115, 35) inside it.
    EXPECT_EQ(PixelAt(img, 100, 35), C->Pen()->Color()) << c.Name;
    EXPECT_EQ(PixelAt(img, 115, 35), C->Brush()->Color()) << c.Name;
  }
}

// FillRect and FrameRect with a colour leave the canvas's brush and
// background mode as they were.
TEST_F(GraphicsTest, ColourFillsKeepTheCanvasStateAndDrawOnFreshBitmaps) {
  struct Case {
    const char* Name;
    // The signature picks the overloads that take a colour rather than a brush.
    int (*Fill)(HDC, const TRect&, TColor);
    TBrushStyle Style;
    int BkMode;
    // A pixel the call must paint: the middle for a fill, but a point on the left border for a
    // frame, which leaves its middle untouched.
    TPoint Filled;
  } cases[] = {{"fill, solid brush, transparent", &FillRect, bsSolid, TRANSPARENT, Point(15, 15)},
               {"fill, clear brush", &FillRect, bsClear, TRANSPARENT, Point(15, 15)},
               {"frame, solid brush, opaque", &FrameRect, bsSolid, OPAQUE, Point(10, 15)},
               {"frame, solid brush, transparent", &FrameRect, bsSolid, TRANSPARENT, Point(10, 15)}};
  for (const Case& c : cases) {
    // Colour before style: setting a colour makes a clear brush solid again, so the other order
    // would lose bsClear.
    C->Brush()->SetColor(clAqua);
    C->Brush()->SetStyle(c.Style);
    C->SetBkMode(c.BkMode);
    c.Fill(C, Rect(10, 10, 20, 20), clMaroon);
    EXPECT_EQ(PixelAt(Img(), c.Filled.X, c.Filled.Y), clMaroon) << c.Name;
    EXPECT_EQ(C->Brush()->Color(), clAqua) << c.Name;
    EXPECT_EQ(C->Brush()->Style(), c.Style) << c.Name;
    EXPECT_EQ(C->BkMode(), c.BkMode) << c.Name;
  }
  // Blends and gradients draw on a bitmap whose canvas has no painter yet,
  // as every canvas call does.
  TBitmap fresh(10, 10);
  // With the same colour at both ends the result is exact at any point, so no gradient arithmetic
  // enters the check. The blend below uses full opacity for the same reason.
  FillGradient(fresh.Canvas(), Rect(0, 0, 10, 10), clRed, clRed);
  EXPECT_EQ(PixelAt(fresh.ToImage(), 5, 5), clRed);
  TBitmap blended(10, 10);
  AlphaBlendRect(blended.Canvas(), Rect(0, 0, 10, 10), clBlue, 255);
  EXPECT_EQ(PixelAt(blended.ToImage(), 5, 5), clBlue);
}

TEST(ColorsTest, SystemColoursResolveAndNamesRoundTrip) {
  UiTest::EnsureApplication();
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  // System colours carry a marker in the top byte; once resolved, it must be gone.
  EXPECT_EQ(ColorToRGB(clWindow) & 0xFF000000, 0);
  EXPECT_EQ(StringToColor(QStringLiteral("clMoneyGreen")), 0xC0DCC0);
  // Red is the lowest byte and blue the highest of the three, so FF0000 is blue here, not red.
  EXPECT_EQ(StringToColor(QStringLiteral("$00FF0000")), clBlue);
  EXPECT_EQ(ColorToString(clBtnFace), QStringLiteral("clBtnFace"));
  // A colour without a name is written as a number, which must read back to the same value.
  EXPECT_EQ(StringToColor(ColorToString(0x123456)), 0x123456);
  EXPECT_THROW(StringToColor(QStringLiteral("purple-ish")), EConvertError);
}

TEST(FontTest, SizeAndHeightFollowEachOther) {
  UiTest::EnsureApplication();
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  f.SetSize(10);
  // Height is minus size times pixels per inch over 72: 10 * 96 / 72 = 13.3, rounded to 13. The
  // other way round, 16 * 72 / 96 = 12.
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Size(), 10);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  f.SetStyle({fsBold});
  EXPECT_TRUE(f.Handle().bold());
  EXPECT_EQ(f.Handle().pixelSize(), 16);
  // One report for each of SetSize, SetHeight and SetStyle; reading the size or the handle must
  // not add any.
  EXPECT_EQ(changes, 3);
  f.SetName(QStringLiteral("Default"));
  EXPECT_EQ(f.Name(), QStringLiteral("MS Sans Serif"));
  TFont g;
  g.Assign(&f);
  EXPECT_TRUE(g.IsEqual(&f));
}

// Pens and brushes copy each other's settings (a brush its pattern bitmap
// too) and report the copy once, even when nothing changes; a font keeps its
// point size when copied to another resolution; a pen is not a brush.
TEST(GraphicsObjectsTest, AssignCopiesAndReportsOnce) {
  UiTest::EnsureApplication();
  TPen pen;
  pen.SetColor(clRed);
  pen.SetWidth(3);
  pen.SetStyle(psDash);
  pen.SetMode(pmXor);
  TBitmap pattern(8, 8);
  TBrush brush;
  // The brush refers to the caller's bitmap, and Assign passes on that same pointer, as the
  // comparison with &pattern shows. The bitmap therefore has to outlive both brushes, which is why
  // it is declared before them.
  brush.SetBitmap(&pattern);
  brush.SetColor(clBlue);
  brush.SetStyle(bsClear);
  struct Case {
    const char* Name;
    TGraphicsObject* Source;
    TGraphicsObject* Dest;
    std::function<bool()> Copied;
  };
  TPen pen2;
  TBrush brush2;
  Case cases[] = {
      {"pen", &pen, &pen2,
       [&] { return pen2.Color() == clRed && pen2.Width() == 3 && pen2.Style() == psDash && pen2.Mode() == pmXor; }},
      {"brush", &brush, &brush2,
       [&] { return brush2.Color() == clBlue && brush2.Style() == bsClear && brush2.Bitmap() == &pattern; }},
  };
  for (const Case& c : cases) {
    int changes = 0;
    c.Dest->OnChange = [&](TObject*) { ++changes; };
    c.Dest->Assign(c.Source);
    EXPECT_TRUE(c.Copied()) << c.Name;
    EXPECT_EQ(changes, 1) << c.Name;
    c.Dest->Assign(c.Source);
    EXPECT_EQ(changes, 2) << c.Name << ": an equal copy reports too";
  }
  EXPECT_THROW(pen2.Assign(&brush), EConvertError);

  TFont screen;
  screen.SetSize(12);
  TFont printer;
  printer.SetPixelsPerInch(600);
  printer.Assign(&screen);
  // The point size is kept and the pixel height worked out anew for 600 pixels per inch: 12 * 600
  // / 72 = 100. The resolution must be set before the copy for this to happen.
  EXPECT_EQ(printer.Size(), 12);
  EXPECT_EQ(printer.Height(), -100);
}

TEST_F(GraphicsTest, PicturesSaveAndLoadInEachFormat) {
  QTemporaryDir dir;
  TBitmap src(16, 12);
  src.Canvas()->Brush()->SetColor(RGB(200, 30, 40));
  src.Canvas()->FillRect(Rect(0, 0, 16, 12));
  struct Case {
    const char* Ext;
    TClass Class;
    // Largest allowed difference per colour channel: JPEG is lossy, while PNG and BMP must return
    // the exact values.
    int Tolerance;
  } cases[] = {
      {"png", TPngImage::StaticClass(), 0}, {"bmp", TBitmap::StaticClass(), 0}, {"jpg", TJPEGImage::StaticClass(), 12}};
  for (const Case& c : cases) {
    const QString file = dir.filePath(QStringLiteral("pic.") + c.Ext);
    TPicture out;
    out.SetGraphic(&src);
    // The source is a TBitmap in all three cases, so the extension alone decides the format
    // written, as the class check after loading confirms.
    out.SaveToFile(file);
    TPicture in;
    in.LoadFromFile(file);
    ASSERT_NE(in.Graphic(), nullptr) << c.Ext;
    EXPECT_EQ(in.Graphic()->ClassType(), c.Class) << c.Ext;
    EXPECT_EQ(in.Width(), 16);
    EXPECT_EQ(in.Height(), 12);
    const QColor px(in.Graphic()->ToImage().pixel(8, 6));
    EXPECT_NEAR(px.red(), 200, c.Tolerance) << c.Ext;
    EXPECT_NEAR(px.green(), 30, c.Tolerance) << c.Ext;
    // The same bytes through memory pick the class from the header.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TPicture mem;
    mem.LoadFromBytes(f.readAll());
    EXPECT_EQ(mem.Graphic()->ClassType(), c.Class) << c.Ext;
  }
  // A PNG stored under a .bmp name still loads; garbage raises.
  const QString misnamed = dir.filePath(QStringLiteral("really_png.bmp"));
  QFile::copy(dir.filePath(QStringLiteral("pic.png")), misnamed);
  TPicture p;
  // The contents must win over the extension here.
  p.LoadFromFile(misnamed);
  EXPECT_EQ(p.Width(), 16);
  EXPECT_THROW(p.LoadFromBytes(QByteArray("not an image at all")), EInvalidGraphic);
  EXPECT_EQ(p.Width(), 16);  // a failed load keeps the old picture
  EXPECT_THROW(p.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))), EFOpenError);
}

TEST_F(GraphicsTest, TransparentBitmapLeavesItsKeyColourOut) {
  TBitmap b(10, 10);
  b.Canvas()->Brush()->SetColor(clFuchsia);
  b.Canvas()->FillRect(Rect(0, 0, 10, 10));
  b.Canvas()->Brush()->SetColor(clNavy);
  b.Canvas()->FillRect(Rect(3, 3, 7, 7));
  b.SetTransparent(true);
  EXPECT_EQ(b.TransparentColor(), clFuchsia);  // bottom-left pixel
  // Drawn at (20, 20), the navy square from 3 to 7 lands on 23 to 27, so (25, 25) is navy. (21,
  // 21) falls on the key colour and has to keep the canvas's white.
  C->Draw(20, 20, &b);
  const QImage img = Img();
  EXPECT_EQ(PixelAt(img, 21, 21), clWhite);
  EXPECT_EQ(PixelAt(img, 25, 25), clNavy);
  EXPECT_EQ(CountColor(img, Rect(0, 0, 200, 60), clFuchsia), 0);
}

TEST(BitmapTest, SidesSetOneAtATimeMakeAPicture) {
  TBitmap b;
  b.SetWidth(30);
  // One side alone gives no pixels, yet the width must be kept until the height arrives.
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 30);
  b.SetHeight(20);
  ASSERT_FALSE(b.Empty());
  EXPECT_EQ(b.ToImage().size(), QSize(30, 20));
  // Back to a zero side and out again: the other side is still remembered.
  b.SetHeight(0);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 30);
  b.SetHeight(5);
  EXPECT_EQ(b.ToImage().size(), QSize(30, 5));
  // Unlike a zero height, assigning nothing also forgets the remembered width.
  b.Assign(nullptr);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
}
