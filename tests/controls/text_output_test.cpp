// Text painters: path choice, alignment and insets, ellipsis, wrapping,
// clipping, the off-screen path, vertical text and highlighted occurrences,
// checked on bitmaps.
#include "controls/TextOutput.h"
#include "tests/support/ui/UiTestSupport.h"

using namespace UiTest;

namespace {

// Paints text on a white bitmap of 300 by 120 pixels and measures the rectangle of pixels that
// differ from the background, so positions, wrapping and clipping are checked on the picture
// itself. SetUp makes the bitmap and fixes the font; Ink does the measuring. The canvas brush
// supplies the background and also affects which painting path is taken, so tests set its colour
// before they paint. Replacing the NearestColorEh hook forces the off-screen path.
class TextOutputTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Bmp = std::make_unique<TBitmap>(300, 120);
    // The canvas belongs to the bitmap and is valid as long as Bmp holds it.
    C = Bmp->Canvas();
    Clear();
    C->Font()->SetName(QStringLiteral("DejaVu Sans"));
    // A negative height gives the character size in pixels, so the pixel limits in the tests do
    // not depend on the screen's resolution.
    C->Font()->SetHeight(-12);
    C->Font()->SetColor(clBlack);
  }
  void TearDown() override {
    // The hook is shared by the whole program; left changed, it would send the following tests off
    // screen too.
    NearestColorEh = [](TColor c) { return c; };
  }
  // Leaves the brush solid white, so a test that wants another colour has to set it after this
  // call.
  void Clear() {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect(0, 0, 300, 120));
  }
  TRect Ink(const TRect& R = Rect(0, 0, 300, 120)) { return InkBounds(Bmp->ToImage(), R, clWhite); }
  std::unique_ptr<TBitmap> Bmp;
  TCanvas* C = nullptr;
};

}  // namespace

TEST_F(TextOutputTest, PathChoice) {
  const String shortText = QStringLiteral("abc");
  const String longText(32769, QLatin1Char('x'));
  // The last length that is still painted directly; one character more takes the formatted path.
  const String limitText(32768, QLatin1Char('x'));
  // The first row is the plain direct case. The later short-text rows each change one condition,
  // and every one of these alone is enough to leave the direct path.
  struct Case {
    const String* Text;
    bool MultyL, Ellipsis;
    int LeftMarg, RightMarg;
    bool Force;
    TWriteTextPathEh Path;
  } cases[] = {
      {&shortText, false, false, 0, 0, true, wtpDirectEh},    {&limitText, false, false, 0, 0, true, wtpDirectEh},
      {&longText, false, false, 0, 0, true, wtpFormattedEh},  {&shortText, true, false, 0, 0, true, wtpFormattedEh},
      {&shortText, false, true, 0, 0, true, wtpFormattedEh},  {&shortText, false, false, 1, 0, true, wtpFormattedEh},
      {&shortText, false, false, 0, 1, true, wtpFormattedEh}, {&shortText, false, false, 0, 0, false, wtpFormattedEh},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WriteTextPathEh(C, *c.Text, c.MultyL, c.Ellipsis, c.LeftMarg, c.RightMarg, c.Force), c.Path)
        << c.Text->size() << c.MultyL << c.Ellipsis << c.LeftMarg << c.RightMarg << c.Force;
  // A brush colour the device cannot show exactly sends everything off screen.
  NearestColorEh = [](TColor c) { return c ^ 1; };
  // Flipping the lowest bit means that no colour matches its nearest one, so the arguments that
  // gave the direct path above now lead off screen.
  EXPECT_EQ(WriteTextPathEh(C, shortText, false, false, 0, 0, true), wtpOffScreenEh);
}

TEST_F(TextOutputTest, AlignmentAndInsetsOnTheImage) {
  const TRect cell = Rect(20, 10, 220, 40);
  const String text = QStringLiteral("Wall");
  struct Case {
    TAlignment A;
    int LeftMarg, RightMarg, DX;
    bool Direct;
    int ExpectLeft, ExpectRight;  // -1: not checked
  } cases[] = {
      {taLeftJustify, 0, 0, 4, true, 24, -1},
      {taRightJustify, 0, 0, 4, true, -1, 220 - 3},  // direct path: 3 px whatever DX is
      {taRightJustify, 0, 0, 9, true, -1, 220 - 3},
      {taLeftJustify, 6, 0, 4, false, 30, -1},
      // Formatted right alignment keeps the right margin plus DX, not the left one.
      {taRightJustify, 10, 2, 4, false, -1, 220 - 2 - 4},
      {taRightJustify, 0, 7, 3, false, -1, 220 - 7 - 3},
  };
  for (const Case& c : cases) {
    // Ink left from the previous case would widen the measured rectangle.
    Clear();
    C->Brush()->SetColor(clWhite);
    WriteTextEh(C, cell, true, c.DX, 2, text, c.A, tlTop, false, false, c.LeftMarg, c.RightMarg, false, true);
    const TRect ink = Ink(cell);
    ASSERT_FALSE(ink.IsEmpty());
    if (c.ExpectLeft >= 0) {
      // The cell starts at 20: with DX 4 the text starts at 24, and a left margin of 6 moves it to
      // 30. One pixel of tolerance allows for the shape of the glyphs.
      EXPECT_NEAR(ink.Left, c.ExpectLeft, 1) << c.LeftMarg << " " << c.DX;
    }
    if (c.ExpectRight >= 0) {
      EXPECT_NEAR(ink.Right, c.ExpectRight, 1) << c.LeftMarg << " " << c.RightMarg << " " << c.DX;
    }
  }
  // Centred text sits in the middle.
  Clear();
  WriteTextEh(C, cell, true, 0, 0, text, taCenter, tlCenter, false, false, 0, 0, false, true);
  const TRect ink = Ink(cell);
  EXPECT_NEAR((ink.Left + ink.Right) / 2, 120, 2);
  // The middle of the cell is (10 + 40) / 2 = 25. The tolerance is wider than one pixel because
  // "Wall" has tall letters and none below the baseline, so its ink is not centred in the line.
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 25, 3);
}

TEST_F(TextOutputTest, EllipsisWrapAndClipping) {
  const String text = QStringLiteral("one two three four five six seven eight nine ten");
  // End ellipsis keeps the text inside the cell on one line.
  WriteTextEh(C, Rect(10, 10, 90, 30), true, 2, 2, text, taLeftJustify, tlTop, false, true, 0, 0, false, true);
  TRect ink = Ink();
  EXPECT_LE(ink.Right, 90);
  // A second line of this font would push the ink well past 16 pixels.
  EXPECT_LT(ink.Height(), 16);
  // Word wrap makes several lines.
  Clear();
  WriteTextEh(C, Rect(10, 10, 110, 110), true, 2, 2, text, taLeftJustify, tlTop, true, false, 0, 0, false, false);
  ink = Ink();
  EXPECT_GT(ink.Height(), 40);
  EXPECT_LE(ink.Right, 110);
  // A centred text taller than its cell is clipped at the cell's top.
  Clear();
  // The wrapped text is much taller than the 12 pixels of this cell, so centring puts its first
  // lines above 50, where they must not show.
  WriteTextEh(C, Rect(10, 50, 110, 62), false, 2, 0, text, taLeftJustify, tlCenter, true, false, 0, 0, false, false);
  ink = Ink();
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Top, 50);
}

TEST_F(TextOutputTest, OffScreenPathPaintsTheBackgroundAnyway) {
  NearestColorEh = [](TColor c) { return c ^ 1; };
  C->Brush()->SetColor(clYellow);
  // The call asks for no background, but the off-screen picture is copied as a whole rectangle and
  // brings the brush colour with it.
  WriteTextEh(C, Rect(10, 10, 110, 40), false, 2, 2, QStringLiteral("abc"), taLeftJustify, tlTop, false, false, 0, 0,
              false, true);
  const QImage img = Bmp->ToImage();
  EXPECT_EQ(PixelAt(img, 100, 35), clYellow);
  // Just right of the cell, the bitmap must be untouched.
  EXPECT_EQ(PixelAt(img, 111, 35), clWhite);
  EXPECT_FALSE(InkBounds(img, Rect(10, 10, 110, 40), clYellow).IsEmpty());
  // The canvas's brush and font are as they were.
  EXPECT_EQ(C->Brush()->Color(), clYellow);
  EXPECT_EQ(C->Brush()->Style(), bsSolid);

  // WriteText off screen wraps into the inner rectangle.
  Clear();
  C->Brush()->SetColor(clAqua);
  WriteText(C, Rect(10, 10, 60, 80), 2, 2, QStringLiteral("aaa bbb ccc ddd"), taLeftJustify);
  // The hook is still in place, so WriteText goes off screen as well. More than 20 pixels of ink
  // means at least two lines.
  EXPECT_GT(InkBounds(Bmp->ToImage(), Rect(10, 10, 60, 80), clAqua).Height(), 20);
}

TEST_F(TextOutputTest, VerticalText) {
  TFont before;
  before.Assign(C->Font());
  const String text = QStringLiteral("Vertical");
  // With the last argument true the call just measures: it returns the length along the text and
  // paints nothing.
  const int extent =
      WriteTextVerticalEh(C, Rect(10, 10, 40, 110), true, 2, 2, text, taLeftJustify, tlBottom, false, true);
  EXPECT_EQ(extent, C->TextWidth(text));
  EXPECT_TRUE(Ink().IsEmpty());
  EXPECT_TRUE(C->Font()->IsEqual(&before));

  WriteTextVerticalEh(C, Rect(10, 10, 40, 110), false, 2, 2, text, taLeftJustify, tlBottom, false, false);
  const TRect ink = Ink();
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GT(ink.Height(), ink.Width());  // reads from bottom to top
  // Bottom alignment starts the text 2 pixels above the cell's lower edge at 110.
  EXPECT_NEAR(ink.Bottom, 110 - 2, 3);
  EXPECT_GE(ink.Left, 10);
  // Painting turned text must not leave a changed font on the canvas; before is a copy taken ahead
  // of both calls.
  EXPECT_TRUE(C->Font()->IsEqual(&before));
}

TEST_F(TextOutputTest, OccurrenceSearch) {
  struct Case {
    const char* S;
    const char* Sub;
    bool CI;
    std::vector<int> Poses;
  } cases[] = {
      {"aaa", "aa", false, {0, 1}},    {"aAa", "A", false, {1}}, {"aAa", "A", true, {0, 1, 2}},
      {"Ёжик ёж", "ЁЖ", true, {0, 5}}, {"abc", "", false, {}},   {"abc", "x", false, {}},
  };
  for (const Case& c : cases) {
    // The leftover 99 shows that the list is emptied even when nothing is found.
    std::vector<int> poses{99};
    const bool found = GetAllStrEntry(QString::fromUtf8(c.S), QString::fromUtf8(c.Sub), poses, c.CI);
    EXPECT_EQ(found, !c.Poses.empty()) << c.S;
    EXPECT_EQ(poses, c.Poses) << c.S << " " << c.Sub;
  }
  EXPECT_TRUE(CheckRightToLeftFirstCharEh(QString::fromUtf8("שלום"), false));
  EXPECT_FALSE(CheckRightToLeftFirstCharEh(QStringLiteral("abc"), true));
  EXPECT_TRUE(CheckRightToLeftFirstCharEh(QStringLiteral("12"), true));  // uncertain
  // Digits return the second argument, the answer for undecided text, but an empty text gives
  // false whatever it says.
  EXPECT_FALSE(CheckRightToLeftFirstCharEh(String(), true));
  EXPECT_EQ(MinimizeText(QStringLiteral("abc"), C, 100), "abc");
  const String shortened = MinimizeText(QStringLiteral("abcdefghijklmnop"), C, 40);
  EXPECT_TRUE(shortened.endsWith("..."));
  // The dots count towards the width.
  EXPECT_LE(C->TextWidth(shortened), 40);
}

TEST_F(TextOutputTest, HighlightedOccurrencesOnTheImage) {
  const TRect ar = Rect(10, 10, 290, 40);
  const String t = QStringLiteral("aaa");
  C->Brush()->SetColor(clWhite);
  DrawHighlightedSubTextEh(C, ar, 2, 2, t, taLeftJustify, tlTop, false, false, 0, 0, false, QStringLiteral("aa"), false,
                           clYellow);
  const QImage img = Bmp->ToImage();
  const TRect marked = InkBounds(img, ar, clWhite);
  const int w3 = C->TextWidth(t);
  // Both overlapping occurrences together cover all three letters.
  EXPECT_NEAR(marked.Left, 12, 1);
  // The text starts at 10 + 2 = 12; the hits at 0 and 1 cover letters 0 to 2, which is its full
  // width.
  EXPECT_NEAR(marked.Right, 12 + w3, 1);
  EXPECT_GT(CountColor(img, marked, clYellow), 0);

  Clear();
  C->Brush()->SetColor(clWhite);
  DrawHighlightedSubTextEh(C, ar, 2, 2, t, taLeftJustify, tlTop, false, false, 0, 0, false, QStringLiteral("A"), false,
                           clYellow);
  // Without a hit nothing is painted: the function draws the occurrences and not the text around
  // them.
  EXPECT_TRUE(Ink().IsEmpty());

  // On one line, occurrences past the first break after a space are left out.
  Clear();
  C->Brush()->SetColor(clWhite);
  const String longer = QStringLiteral("xx yy xx yy xx yy xx");
  // Bounds takes a width, here the first eight characters plus 2 pixels on either side.
  // Occurrences start at 0, 6, 12 and 18, and the last two lie beyond this cell.
  const TRect narrow = Bounds(10, 50, C->TextWidth(QStringLiteral("xx yy xx")) + 4, 20);
  DrawHighlightedSubTextEh(C, narrow, 2, 2, longer, taLeftJustify, tlTop, false, false, 0, 0, false,
                           QStringLiteral("xx"), false, clYellow);
  const TRect ink = Ink();
  // An empty rectangle could pass the check of the right edge without anything having been drawn.
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.Right, narrow.Right + 1);
}
