// Faces of edit buttons, check boxes and tree boxes in the themed, classic
// and flat manners; check-box placement; the face cache.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "tests/support/ui/UiTestSupport.h"

using namespace UiTest;

namespace {

class FacesTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    SetThemesEnabled(false);
    UseButtonsBitmapCache = false;
    ClearButtonsBitmapCache();
    Bmp = std::make_unique<TBitmap>(120, 60);
    C = Bmp->Canvas();
    Clear();
  }
  void TearDown() override {
    SetThemesEnabled(true);
    UseButtonsBitmapCache = true;
    ClearButtonsBitmapCache();
  }
  void Clear() {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(Rect(0, 0, 120, 60));
  }
  QImage Img() { return Bmp->ToImage(); }
  std::unique_ptr<TBitmap> Bmp;
  TCanvas* C = nullptr;
};

enum Manner { Themed, Classic, Flat };
const char* MannerName(Manner m) { return m == Themed ? "themed" : m == Classic ? "classic" : "flat"; }

}  // namespace

TEST_F(FacesTest, EveryFaceStaysInsideItsRectangleInEveryManner) {
  const TDrawButtonControlStyleEh styles[] = {bcsDropDownEh, bcsEllipsisEh, bcsUpDownEh,      bcsCheckboxEh,
                                              bcsPlusEh,     bcsMinusEh,    bcsAltDropDownEh, bcsAltUpDownEh};
  const TRect r = Rect(20, 10, 37, 31);
  for (Manner m : {Themed, Classic, Flat}) {
    for (bool cache : {false, true}) {
      for (TDrawButtonControlStyleEh style : styles) {
        for (int down : {0, 1, 2}) {
          SetThemesEnabled(m == Themed);
          UseButtonsBitmapCache = cache;
          Clear();
          PaintButtonControlEh(C, r, clWindow, style, down, m == Flat, false, true, cbChecked);
          const QImage img = Img();
          const TRect ink = InkBounds(img, Rect(0, 0, 120, 60), clFuchsia);
          const std::string what = std::string(MannerName(m)) + " style " + std::to_string(style) + " down " +
                                   std::to_string(down) + (cache ? " cached" : "");
          ASSERT_FALSE(ink.IsEmpty()) << what;
          EXPECT_GE(ink.Left, r.Left) << what;
          EXPECT_GE(ink.Top, r.Top) << what;
          EXPECT_LE(ink.Right, r.Right) << what;
          EXPECT_LE(ink.Bottom, r.Bottom) << what;
        }
      }
    }
  }
}

TEST_F(FacesTest, PressedLowerHalfOfAnUpDownButton) {
  for (Manner m : {Themed, Classic, Flat}) {
    SetThemesEnabled(m == Themed);
    const TRect r = Rect(10, 10, 27, 40);
    Clear();
    PaintButtonControlEh(C, r, clWindow, bcsUpDownEh, 0, m == Flat, true, true, cbUnchecked);
    const QImage up = Img();
    Clear();
    PaintButtonControlEh(C, r, clWindow, bcsUpDownEh, 2, m == Flat, true, true, cbUnchecked);
    const QImage down = Img();
    // The upper half is the same; the lower half changes.
    EXPECT_EQ(up.copy(10, 10, 17, 15), down.copy(10, 10, 17, 15)) << MannerName(m);
    EXPECT_NE(up.copy(10, 25, 17, 15), down.copy(10, 25, 17, 15)) << MannerName(m);
  }
}

TEST_F(FacesTest, EllipsisDotsAndPlusBarsInTheClassicManner) {
  // Ten pixels inside the frame: dots of 2 with gaps of 1.
  DrawEllipsisButton(C, Rect(10, 10, 24, 30), true, false, false, false);
  const QImage img = Img();
  const TColor text = ColorToRGB(clBtnText);
  EXPECT_EQ(CountColor(img, Rect(12, 12, 22, 28), text), 3 * 2 * 2);
  const TRect dots = InkBounds(img, Rect(12, 12, 22, 28), ColorToRGB(clBtnFace));
  EXPECT_EQ(dots.Width(), 3 * 2 + 2 * 1);
  EXPECT_EQ(dots.Height(), 2);

  // A plus in a 14 x 14 content rectangle: bars 8 long and 2 thick.
  Clear();
  DrawPlusMinusButton(C, Rect(10, 10, 28, 28), true, false, false, false, true);
  const QImage plus = Img();
  EXPECT_EQ(CountColor(plus, Rect(12, 12, 26, 26), text), 8 * 2 * 2 - 2 * 2);
  const TRect bars = InkBounds(plus, Rect(12, 12, 26, 26), ColorToRGB(clBtnFace));
  EXPECT_EQ(bars.Width(), 8);
  EXPECT_EQ(bars.Height(), 8);

  // A disabled glyph gets its highlight copy one pixel right and down.
  Clear();
  DrawPlusMinusButton(C, Rect(10, 10, 28, 28), false, false, false, false, false);
  const QImage off = Img();
  EXPECT_EQ(CountColor(off, Rect(12, 12, 26, 26), text), 0);
  EXPECT_GT(CountColor(off, Rect(12, 12, 26, 26), ColorToRGB(clBtnHighlight)), 0);
}

TEST_F(FacesTest, CheckBoxPlacementTable) {
  const int w = DefaultCheckBoxWidth(), h = DefaultCheckBoxHeight();
  EXPECT_EQ(DefaultFlatCheckBoxWidth(), w - 1);
  struct Case {
    TRect Cell;
    TAlignment A;
    TTextLayout L;
    TRect Expect;
  } cases[] = {
      {Rect(0, 0, 100, 40), taLeftJustify, tlTop, Bounds(0, 0, w, h)},
      {Rect(0, 0, 100, 40), taRightJustify, tlBottom, Bounds(100 - w, 40 - h, w, h)},
      {Rect(10, 10, 110, 50), taCenter, tlCenter, Bounds(10 + 50 - w / 2, 10 + 20 - h / 2, w, h)},
      // A cell shorter than the check box: its height and its top.
      {Rect(0, 5, 100, 5 + h - 4), taLeftJustify, tlCenter, Bounds(0, 5, w, h - 4)},
      {Rect(0, 0, w - 3, 40), taCenter, tlTop, Bounds(0, 0, w - 3, h)},
  };
  for (const Case& c : cases) EXPECT_EQ(AdjustCheckBoxRect(c.Cell, c.A, c.L), c.Expect);
  EXPECT_EQ(DefaultEditButtonHeight(12, true), 16);
  EXPECT_EQ(DefaultEditButtonHeight(12, false), 12);
  EXPECT_GT(FlatButtonWidth(), 0);
}

TEST_F(FacesTest, CheckStatesLookDifferentInEveryManner) {
  for (Manner m : {Themed, Classic, Flat}) {
    SetThemesEnabled(m == Themed);
    QImage shots[3];
    for (TCheckBoxState s : {cbUnchecked, cbChecked, cbGrayed}) {
      Clear();
      DrawCheck(C, Rect(10, 10, 26, 26), s, true, m == Flat, false, false);
      shots[s] = Img().copy(10, 10, 16, 16);
    }
    EXPECT_NE(shots[cbUnchecked], shots[cbChecked]) << MannerName(m);
    EXPECT_NE(shots[cbChecked], shots[cbGrayed]) << MannerName(m);
  }
}

TEST_F(FacesTest, CacheAnswersOneBitmapPerKey) {
  TButtonBitmapInfoEh a;
  a.Size = Point(16, 18);
  a.BitmapType = bcsEllipsisEh;
  TButtonBitmapInfoEh b = a;
  b.Pressed = true;
  TButtonsBitmapCache* cache = ButtonsBitmapCache();
  TBitmap* first = cache->GetButtonBitmap(a);
  EXPECT_EQ(cache->GetButtonBitmap(a), first);
  EXPECT_NE(cache->GetButtonBitmap(b), first);
  EXPECT_EQ(cache->Count(), 2);
  EXPECT_EQ(first->Width(), 16);
  TButtonBitmapInfoEh negative = a;
  negative.Size = Point(-5, 3);
  EXPECT_EQ(cache->GetButtonBitmap(negative)->Width(), 0);
  // A change of the system colours or the style empties the cache.
  ClearButtonsBitmapCache();
  EXPECT_EQ(cache->Count(), 0);

  // Cached and direct painting give the same face.
  UseButtonsBitmapCache = true;
  PaintButtonControlEh(C, Rect(10, 10, 26, 28), clWindow, bcsDropDownEh, 1, false, false, true, cbUnchecked);
  const QImage cached = Img().copy(10, 10, 16, 18);
  Clear();
  UseButtonsBitmapCache = false;
  PaintButtonControlEh(C, Rect(10, 10, 26, 28), clWindow, bcsDropDownEh, 1, false, false, true, cbUnchecked);
  EXPECT_EQ(Img().copy(10, 10, 16, 18), cached);
}

TEST_F(FacesTest, TreeBoxesAndDottedLines) {
  // A vertical dotted line from an even x and an odd y with BackDot false
  // starts one row lower.
  C->Pen()->SetColor(clBlack);
  DrawDotLine(C, Point(10, 11), 9, false, false);
  QImage img = Img();
  EXPECT_EQ(PixelAt(img, 10, 11), clFuchsia);
  EXPECT_EQ(PixelAt(img, 10, 12), clBlack);
  EXPECT_EQ(PixelAt(img, 10, 13), clFuchsia);
  EXPECT_EQ(PixelAt(img, 10, 14), clBlack);
  EXPECT_EQ(CountColor(img, Rect(10, 0, 11, 60), clBlack), 4);
  // With BackDot true it starts at the point itself.
  Clear();
  DrawDotLine(C, Point(10, 11), 9, false, true);
  img = Img();
  EXPECT_EQ(PixelAt(img, 10, 11), clBlack);
  EXPECT_EQ(CountColor(img, Rect(10, 0, 11, 60), clBlack), 5);

  // A classic plus box: 9 x 9 frame, both bars, connectors out of it.
  Clear();
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  DrawTreeElement(C, Rect(0, 0, 20, 20), tehPlusUpDown, false, 1, 1, false, false, tvgsClassicEh);
  img = Img();
  EXPECT_EQ(InkBounds(img, Rect(6, 6, 15, 15), clFuchsia), Rect(6, 6, 15, 15));
  EXPECT_EQ(PixelAt(img, 10, 8), clBlack);  // vertical bar of the plus
  EXPECT_EQ(PixelAt(img, 8, 10), clBlack);  // horizontal bar
  EXPECT_EQ(PixelAt(img, 9, 9), clWhite);
  EXPECT_GT(CountColor(img, Rect(16, 10, 20, 11), clBlack), 0);  // connector to the right
  EXPECT_GT(CountColor(img, Rect(10, 0, 11, 6), clBlack), 0);    // up
  EXPECT_GT(CountColor(img, Rect(10, 16, 11, 20), clBlack), 0);  // down
  // Minus: no vertical bar.
  Clear();
  C->Brush()->SetColor(clWhite);
  DrawTreeElement(C, Rect(0, 0, 20, 20), tehMinus, false, 1, 1, false, false, tvgsClassicEh);
  img = Img();
  EXPECT_EQ(PixelAt(img, 10, 8), clWhite);
  EXPECT_EQ(CountColor(img, Rect(16, 0, 20, 20), clBlack), 0);
  // Themed glyphs stay inside the cell.
  SetThemesEnabled(true);
  Clear();
  DrawTreeElement(C, Rect(30, 10, 50, 30), tehPlus, false, 1, 1, false, true, tvgsExplorerThemedEh);
  const TRect ink = InkBounds(Img(), Rect(0, 0, 120, 60), clFuchsia);
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Left, 30);
  EXPECT_LE(ink.Right, 50);
}

TEST_F(FacesTest, ImagesCentredOrAlignedInTheirCell) {
  TCustomImageList list(nullptr, 8, 8);
  TBitmap red(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 8, 8));
  list.Add(&red);
  DrawImage(C, Rect(10, 10, 30, 30), &list, 0, false);
  EXPECT_EQ(InkBounds(Img(), Rect(0, 0, 120, 60), clFuchsia), Rect(16, 16, 24, 24));
  // An image larger than its cell is clipped to the cell.
  Clear();
  DrawImage(C, Rect(40, 10, 44, 30), &list, 0, false);
  EXPECT_EQ(InkBounds(Img(), Rect(0, 0, 120, 60), clFuchsia), Rect(40, 16, 44, 24));
  // Placed by alignment plus the left margin, centred vertically.
  Clear();
  DrawClipped(&list, nullptr, C, Rect(10, 10, 60, 40), 0, 3, taRightJustify, Rect(0, 0, 120, 60));
  EXPECT_EQ(InkBounds(Img(), Rect(0, 0, 120, 60), clFuchsia), Rect(55, 21, 60, 29));
  Clear();
  DrawClipped(nullptr, &red, C, Rect(10, 10, 60, 40), -1, 0, taCenter, Rect(0, 0, 120, 60));
  EXPECT_EQ(InkBounds(Img(), Rect(0, 0, 120, 60), clFuchsia), Rect(31, 21, 39, 29));
  // Nothing when the cell is outside the clip.
  Clear();
  DrawClipped(&list, nullptr, C, Rect(10, 10, 60, 40), 0, 0, taLeftJustify, Rect(70, 0, 120, 60));
  EXPECT_TRUE(InkBounds(Img(), Rect(0, 0, 120, 60), clFuchsia).IsEmpty());
}
