// Colour arithmetic, gradients, variant comparison and display, string-list
// lookup and the memory stream's growth rule.
#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "controls/ValueFunctions.h"
#include "tests/support/ui/UiTestSupport.h"

using namespace UiTest;

// The expected values are exact integers. With the usual weights 0.299, 0.587 and 0.114, clBlue
// would come to 0.114 * 255 = 29.07, so 28 in the table shows that plain floating-point weights
// would not pass.
TEST(ColourFunctions, LuminanceAndMixingTable) {
  struct Case {
    TColor C;
    int Lum;
  } lum[] = {{clRed, 76}, {clBlue, 28}, {clWhite, 255}, {clBlack, 0}, {clLime, 149}, {RGB(100, 100, 100), 100}};
  for (const Case& c : lum) EXPECT_EQ(GetColorLuminance(c.C), c.Lum) << std::hex << c.C;
  // Grey is the luminance repeated in all three channels: 76 for clRed, as in the table above.
  EXPECT_EQ(ColorToGray(clRed), RGB(76, 76, 76));

  // The darker colour wins, whichever argument it comes in.
  EXPECT_EQ(MightierColor(clWhite, clBlack), clBlack);
  EXPECT_EQ(MightierColor(clBlack, clWhite), clBlack);
  EXPECT_EQ(MightierColor(RGB(10, 20, 30), RGB(10, 20, 30) | 0), RGB(10, 20, 30));
  EXPECT_EQ(MightierColor(RGB(0, 0, 255), RGB(0, 0, 254)), RGB(0, 0, 255));  // equal luminance: the first

  // Quota is the share of To on a scale of 0 to 255, not a percentage. From white to black, 85 is
  // a third of the way: 255 - 85 = 170.
  struct Mix {
    TColor From, To;
    double Quota;
    TColor Expect;
  } approx[] = {{clBlack, clWhite, 128, RGB(128, 128, 128)},
                {clBlack, clWhite, 255, clWhite},
                {clRed, clBlue, 255, clBlue},
                {clWhite, clBlack, 85, RGB(170, 170, 170)},
                {clBlack, clWhite, 0, clBlack}};
  for (const Mix& m : approx) EXPECT_EQ(ApproximateColor(m.From, m.To, m.Quota), m.Expect) << m.Quota;

  // Percent runs from 0 to 100, and values outside are cut to the ends. Halves go to the even
  // neighbour, so 1.5 and 2.5 both give 2; rounding halves up would turn the third row into 3 and
  // the fourth into 179.
  struct Approach {
    TColor From, To;
    int Percent;
    TColor Expect;
  } approach[] = {{clBlack, clWhite, 50, RGB(128, 128, 128)},      // 127.5 rounds to the even 128
                  {RGB(1, 1, 1), RGB(2, 2, 2), 50, RGB(2, 2, 2)},  // 1.5 -> 2
                  {RGB(2, 2, 2), RGB(3, 3, 3), 50, RGB(2, 2, 2)},  // 2.5 -> 2
                  {clWhite, clBlack, 30, RGB(178, 178, 178)},      // 178.5 -> 178
                  {clBlack, clWhite, 200, clWhite},                // clamped
                  {clWhite, clBlack, -50, clWhite},
                  {clBlack, clWhite, 0, clBlack}};
  for (const Approach& a : approach)
    EXPECT_EQ(ApproachToColorEh(a.From, a.To, a.Percent), a.Expect) << a.Percent << " " << std::hex << a.From;

  // clNone and clDefault are markers rather than colours, so they must come out as the matching
  // CLR_ constants and not as some RGB value.
  EXPECT_EQ(GetRGBColor(clNone), CLR_NONE);
  EXPECT_EQ(GetRGBColor(clDefault), CLR_DEFAULT);
  EXPECT_EQ(GetRGBColor(clRed), TColorRef(clRed));
  // System colours are turned into RGB first.
  EXPECT_EQ(GetColorLuminance(clWindow), GetColorLuminance(ColorToRGB(clWindow)));
}

class GradientTest : public UiTestBase {};

TEST_F(GradientTest, RowsRunFromTheFirstToTheLastColour) {
  TBitmap bmp(20, 20);
  TCanvas* c = bmp.Canvas();
  // The white ground makes each pixel the gradient left alone recognisable.
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 20, 20));
  // Both end colours must appear exactly, so the rows 2 to 6 are four steps apart. Row 4 is two
  // steps of four, half of each channel: 100, 50, 20. Dividing by the five rows instead would give
  // 80 for red.
  FillGradientEh(c, Rect(2, 2, 12, 7), clBlack, RGB(200, 100, 40));  // five rows
  QImage img = bmp.ToImage();
  EXPECT_EQ(PixelAt(img, 2, 2), clBlack);
  EXPECT_EQ(PixelAt(img, 11, 6), RGB(200, 100, 40));
  EXPECT_EQ(PixelAt(img, 5, 4), RGB(100, 50, 20));
  EXPECT_EQ(PixelAt(img, 12, 4), clWhite);  // right edge exclusive
  // The bottom edge is exclusive too: row 7 stays white.
  EXPECT_EQ(PixelAt(img, 5, 7), clWhite);

  // One row takes the first colour; a one-pixel-wide rectangle still draws.
  FillGradientEh(c, Rect(15, 10, 19, 11), clRed, clBlue);
  FillGradientEh(c, Rect(15, 14, 16, 17), clRed, clBlue);
  FillGradientEh(c, Rect(0, 0, 0, 10), clRed, clBlue);  // empty: nothing
  img = bmp.ToImage();
  // The row covers x from 15 to 18, four pixels. A single row has no distance between first and
  // last, so a step count of rows minus one would be zero here.
  EXPECT_EQ(CountColor(img, Rect(15, 10, 19, 11), clRed), 4);
  EXPECT_EQ(PixelAt(img, 15, 14), clRed);
  EXPECT_EQ(PixelAt(img, 15, 16), clBlue);
  EXPECT_EQ(PixelAt(img, 0, 9), clWhite);

  // Point pairs: one segment per row, in steps from first to last.
  FillGradientEh(c, Point(0, 15), {Point(0, 0), Point(3, 0), Point(0, 1), Point(3, 1), Point(0, 2), Point(3, 2)},
                 clBlack, RGB(200, 200, 200));
  img = bmp.ToImage();
  // The pairs are relative to the point (0, 15), so y 0, 1 and 2 land on rows 15, 16 and 17. Three
  // segments make two steps of 100 each. The check at x = 1 does not depend on whether a segment's
  // end pixel is drawn.
  EXPECT_EQ(PixelAt(img, 1, 15), clBlack);
  EXPECT_EQ(PixelAt(img, 1, 16), RGB(100, 100, 100));
  EXPECT_EQ(PixelAt(img, 1, 17), RGB(200, 200, 200));
}

TEST(ValueFunctions, VariantComparisonTable) {
  const Variant n = Null(), e = Unassigned();
  // Equals is what VarEquals must return and Rel what DBVarCompareValue must give for the same
  // pair. Null sorts before values and equals itself. Arrays of the same length are decided by the
  // first differing element; different lengths, or an array against a single value, are not equal.
  struct Case {
    Variant A, B;
    bool Equals;
    TVariantRelationship Rel;
  } cases[] = {
      {1, 1, true, vrEqual},
      {1, 2, false, vrLessThan},
      {n, 1, false, vrLessThan},
      {1, n, false, vrGreaterThan},
      {n, n, true, vrEqual},
      {e, 1, false, vrNotEqual},
      {String("a"), String("a"), true, vrEqual},
      {String("b"), String("a"), false, vrGreaterThan},
      {VarArrayOf({1, String("x")}), VarArrayOf({1, String("x")}), true, vrEqual},
      {VarArrayOf({1, 2}), VarArrayOf({1, 3}), false, vrLessThan},
      {VarArrayOf({1, n}), VarArrayOf({1, 0}), false, vrLessThan},
      {VarArrayOf({1, 2}), VarArrayOf({1, 2, 3}), false, vrNotEqual},
      {VarArrayOf({1}), 1, false, vrNotEqual},
      {1, VarArrayOf({1}), false, vrNotEqual},
      {VarArrayOf({}), VarArrayOf({}), false, vrNotEqual},  // an empty range is not equal
      {String("abc"), 5, false, vrNotEqual},                // fails to compare: not equal, no error
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(VarEquals(c.A, c.B), c.Equals) << "row " << i;
    TVariantRelationship r = vrNotEqual;
    // A pair that cannot be compared may raise here, which counts as vrNotEqual. VarEquals is
    // called outside the try, so it must return false by itself, even for "abc" against 5.
    try {
      r = DBVarCompareValue(c.A, c.B);
    } catch (const Exception&) {
      r = vrNotEqual;
    }
    EXPECT_EQ(r, c.Rel) << "row " << i;
  }
  EXPECT_EQ(DBVarCompareOneValue(n, 1), vrLessThan);
  EXPECT_EQ(DBVarCompareOneValue(1, n), vrGreaterThan);
}

TEST(ValueFunctions, TextOfValuesAndArrays) {
  // Nested arrays are flattened into one list. An empty first element leaves no separator, but an
  // empty one after "a" does, giving "a, ".
  struct Case {
    Variant V;
    const char* Text;
  } cases[] = {
      {VarArrayOf({String(), String("a")}), "a"},
      {VarArrayOf({String("a"), String()}), "a, "},
      {VarArrayOf({1, VarArrayOf({2, 3}), String("z")}), "1, 2, 3, z"},
      {Null(), ""},
      {Unassigned(), ""},
      {42, "42"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnyVarToStrEh(c.V), QString::fromUtf8(c.Text));
}

TEST(ValueFunctions, StringsLocateTable) {
  TStringList list;
  list.Add(QStringLiteral("Abcdef"));
  list.Add(QStringLiteral("ab"));
  list.Add(QStringLiteral("abc"));
  list.Add(QStringLiteral("Ёлка"));
  // The first match in list order counts, and -1 means none. Partial "abc" skips "Abcdef" for its
  // case and "ab" for its length; ignoring case, "Abcdef" at 0 already matches.
  struct Case {
    const char* Str;
    TLocateOptions Options;
    int Index;
  } cases[] = {
      {"abc", {loPartialKey}, 2},
      {"abc", {loPartialKey, loCaseInsensitive}, 0},
      {"ABC", {}, -1},
      {"ABC", {loCaseInsensitive}, 2},
      {"abcd", {loPartialKey}, -1},
      {"ab", {}, 1},
      {"ёлка", {loCaseInsensitive}, 3},
      {"abcdefg", {loPartialKey, loCaseInsensitive}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(StringsLocate(&list, QString::fromUtf8(c.Str), c.Options), c.Index) << c.Str;
}

TEST(ValueFunctions, VariantArrayRanges) {
  Variant a = VarArrayOf({1, 2, 3});
  // Two places open at index 1 and the tail 2, 3 moves up. The gap still holds the old 2, 3, so a
  // caller has to fill it.
  ArrayInsertRange(a, 1, 2);
  EXPECT_EQ(AnyVarToStrEh(a), "1, 2, 3, 2, 3");
  ArrayDeleteRange(a, 0, 2);
  EXPECT_EQ(AnyVarToStrEh(a), "3, 2, 3");
  // Index 2 plus two elements reaches past the end of three. The call must throw before it changes
  // anything, as the next line checks.
  EXPECT_THROW(ArrayDeleteRange(a, 2, 2), Exception);
  EXPECT_EQ(AnyVarToStrEh(a), "3, 2, 3");
}

TEST(LibraryBase, MemoryStreamGrowsInCoarseSteps) {
  TMemoryStreamEh s;
  const char b = 'x';
  for (int i = 0; i < 10000; ++i) s.WriteBuffer(&b, 1);
  EXPECT_EQ(s.Size(), 10000);
  // 10000 bytes round up to two blocks of 8192.
  EXPECT_EQ(s.Capacity(), 16384);

  TMemoryStreamEh big;
  big.SetHalfMemoryDelta(65536);
  big.WriteBuffer(&b, 1);
  // One byte already reserves twice the half delta, 2 * 65536.
  EXPECT_EQ(big.Capacity(), 131072);

  // A size equal to the current size is taken exactly.
  s.SetSize(10000);
  EXPECT_EQ(s.Capacity(), 10000);
  // Size 0 gives up the whole buffer, and growing from there rounds up to a block again.
  s.SetSize(0);
  EXPECT_EQ(s.Capacity(), 0);
  s.SetSize(5);
  EXPECT_EQ(s.Capacity(), 8192);

  EXPECT_TRUE(IsRectEmptyEh(Rect(5, 0, 5, 10)));
  EXPECT_FALSE(IsRectEmptyEh(Rect(0, 0, 1, 1)));
  // The low word is x = 3; the high word 0xFFFE is read as signed, so y = -2.
  EXPECT_EQ(SmallPointToPointEh(0xFFFE0003u), Point(3, -2));
  // Cyrillic U+0410 is byte 0xC0 in code page 1251, but it must not match the set through that
  // code page.
  EXPECT_FALSE(CharInSetEh(QChar(0x0410), QByteArray("\xC0", 1)));
  EXPECT_TRUE(CharInSetEh(QChar('a'), "abc"));
}
