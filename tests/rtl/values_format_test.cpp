// Numbers and dates to text: Format, FormatFloat, FormatDateTime and the
// FloatToStr/CurrToStr family, under the pinned Russian settings and under
// the invariant ones.

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsNumber.h"
#include "tests/support/growth/Growth.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Expected texts are written with ' ' for the no-break space that the
// Russian settings use as thousands separator.
String Nb(const char* s) { return QString::fromUtf8(s).replace(QChar(0x2423), QChar(0xA0)); }

// Args is an initializer_list, so a row only refers to an array whose lifetime is tied to the
// table that was brace-initialised in place. Keep the rows in a local array as the tests do: a row
// copied out and used after its table is gone would have a dangling Args.
struct FormatCase {
  const char* Fmt;
  std::initializer_list<TVarRec> Args;
  // Passed through Nb before comparing, which turns the visible mark into the real no-break space.
  // The invariant text gets no such step, so a mark written there would be compared literally.
  const char* Russian;  // ␣ stands for U+00A0
  const char* Invariant;
  const char* Why;  // the choice, where the behaviour could be read two ways
};

}  // namespace

// Runs each row twice, under two settings passed in explicitly, so the result does not depend on
// whatever settings the process has in force.
TEST(RtlValuesFormat, FormatDirectives) {
  const TFormatSettings ru = RussianSettings();
  const TFormatSettings inv = TFormatSettings::Invariant();
  // The argument pointer moves left to right: in "%*d|%-*d|" with {4, 7, 3, 8}, 4 is a width, 7
  // its value, 3 the next width and 8 its value. In "%1:s %0:s %s" the index 1 gives b, index 0
  // gives a and leaves the pointer at 1, so the plain %s gives b again. The double nearest 2.675
  // lies just below it, so rounding the binary value would give 2.67.
  const FormatCase cases[] = {
      {"%d", {42}, "42", "42", ""},
      {"%5d|%-5d|", {42, 42}, "   42|42   |", "   42|42   |", ""},
      {"%.3d", {-7}, "-007", "-007", "precision pads with zeros after the sign"},
      {"%d", {Int64(-9223372036854775807LL - 1)}, "-9223372036854775808", "-9223372036854775808", ""},
      {"%u", {-1}, "4294967295", "4294967295", "a 32-bit argument is read as unsigned 32 bits"},
      {"%x|%.4x|%X", {255, 255, 4095}, "FF|00FF|FFF", "FF|00FF|FFF", ""},
      {"%s and %s", {"one", String("two")}, "one and two", "one and two", ""},
      {"[%6s][%-6s][%.2s]", {"abc", "abc", "abcdef"}, "[   abc][abc   ][ab]", "[   abc][abc   ][ab]", ""},
      {"%1:s %0:s %s", {"a", "b"}, "b a b", "b a b", "an index moves the argument pointer"},
      {"%*d|%-*d|", {4, 7, 3, 8}, "   7|8  |", "   7|8  |", ""},
      {"%.*f", {1, 2.25}, "2,3", "2.3", "half away from zero at the last digit"},
      {"%9.2f", {3.14159}, "     3,14", "     3.14", ""},
      {"%9.2f", {-1234.567}, " -1234,57", " -1234.57", ""},
      {"%f", {0.125}, "0,13", "0.13", "0.125 is exact: the tie rounds away from zero"},
      {"%.2f", {2.675}, "2,68", "2.68", "digits of the shortest text 2.675, not of the binary value"},
      {"%.2f", {-0.001}, "0,00", "0.00", "no minus sign on a value that rounds to zero"},
      {"%.0f", {2.5}, "3", "3", ""},
      {"%e", {1234.5}, "1,23450000000000E+003", "1.23450000000000E+003", ""},
      {"%.3e", {-0.000123456}, "-1,23E-004", "-1.23E-004", ""},
      {"%g", {0.5}, "0,5", "0.5", ""},
      {"%g|%g", {1e20, 0.00001}, "1E20|1E-5", "1E20|1E-5", "the exponent as FloatToStr writes it: no plus, no padding"},
      {"%.3g", {1234.5}, "1,23E3", "1.23E3", ""},
      {"%n", {1234567.891}, "1␣234␣567,89", "1,234,567.89", ""},
      {"%.0n", {-999.5}, "-1␣000", "-1,000", ""},
      {"%m", {-5.0}, "-5,00 ₽", "-¤5.00", ""},
      {"%2.2m", {1234.5}, "1␣234,50 ₽", "¤1,234.50", "width 2 is a minimum, shorter than the text"},
      {"%12.2m|", {1234.5}, "  1␣234,50 ₽|", "   ¤1,234.50|", ""},
      {"%.1m", {Currency::FromRaw(123456)}, "12,3 ₽", "¤12.3", "Currency argument"},
      {"%.4f", {Currency::FromRaw(-5)}, "-0,0005", "-0.0005", ""},
      {"%.4n",
       {Currency::FromRaw(9223372036854775807LL)},
       "922␣337␣203␣685␣477,5807",
       "922,337,203,685,477.5807",
       "a Currency keeps all 19 digits"},
      {"100%% %s", {"done"}, "100% done", "100% done", ""},
      {"%s%s%s", {QChar(0x044F), 'z', u'ж'}, "яzж", "яzж", "characters are strings of one"},
  };
  for (const FormatCase& c : cases) {
    // A failed comparison does not end the loop, so the trace is what tells which pattern it came
    // from.
    SCOPED_TRACE(c.Fmt);
    EXPECT_EQ(Format(QString::fromUtf8(c.Fmt), c.Args, ru), Nb(c.Russian)) << c.Why;
    EXPECT_EQ(Format(QString::fromUtf8(c.Fmt), c.Args, inv), QString::fromUtf8(c.Invariant)) << c.Why;
  }
}

// A pattern is read once and kept; what it prints still follows the text
// given and the settings of each call. Patterns one character apart, more
// of them than are kept, under two sets of separators in turns.
TEST(RtlValuesFormat, AKeptPatternFollowsItsTextAndEachCallsSettings) {
  // The two settings swap the roles of point and comma, so a separator carried over from one call
  // to the next turns up as a wrong character in the text.
  const TFormatSettings inv = TFormatSettings::Invariant();
  TFormatSettings other = inv;
  other.DecimalSeparator = QLatin1Char(',');
  other.ThousandSeparator = QLatin1Char('.');
  other.CurrencyString = QStringLiteral("р.");
  // Amount, space, symbol: 1234.5 gives "1.234,50 р.", where the invariant settings put the symbol
  // first.
  other.CurrencyFormat = 3;
  // Neighbouring rows differ by as little as one character ("%2.2m" and "%2.3m", "%2.2m" and
  // "%2.2n"), so a lookup that compared only length or a part of the pattern would print with the
  // wrong one.
  struct Case {
    const char* Fmt;
    std::initializer_list<TVarRec> Args;
    const char* Invariant;
    const char* Other;
  } cases[] = {
      {"%2.2m", {1234.5}, "¤1,234.50", "1.234,50 р."},
      {"%2.3m", {1234.5}, "¤1,234.500", "1.234,500 р."},
      {"%2.2n", {1234.5}, "1,234.50", "1.234,50"},
      {"%2.2f", {1234.5}, "1234.50", "1234,50"},
      {"%9.2f|", {-1234.567}, " -1234.57|", " -1234,57|"},
      {"%-9.2f|", {-1234.567}, "-1234.57 |", "-1234,57 |"},
      {"%1:s%0:s", {"a", "b"}, "ba", "ba"},
      {"%0:s%1:s", {"a", "b"}, "ab", "ab"},
      {"%.2f%%", {0.5}, "0.50%", "0,50%"},
      {"%d|", {42}, "42|", "42|"},
      {"%u|", {-1}, "4294967295|", "4294967295|"},
      {"%12.2m|", {-5.0}, "      -¤5.00|", "    -5,00 р.|"},
  };
  // Reaches only the last row, the one negative amount of money: "-5,00 р." has 8 characters, so
  // width 12 adds four spaces in front.
  other.NegCurrFormat = 8;  // "-1 $"
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < int(std::size(cases)); ++k) {
      // Odd rounds run backwards: with 12 rows, round 0 ends on row 11 and round 1 begins with it.
      // So patterns are asked for again both straight after their use and after many others.
      const Case& c = cases[round % 2 ? std::size(cases) - 1 - k : k];
      SCOPED_TRACE(c.Fmt);
      // The same pattern under both settings back to back: the second call meets a pattern that
      // was just used, so anything of the first settings kept with it would show here.
      EXPECT_EQ(Format(QString::fromUtf8(c.Fmt), c.Args, inv), QString::fromUtf8(c.Invariant));
      EXPECT_EQ(Format(QString::fromUtf8(c.Fmt), c.Args, other), QString::fromUtf8(c.Other));
    }
  // A kept pattern still refuses an argument of the wrong kind, and one a
  // character away from a kept one is read for itself.
  EXPECT_THROW(Format(QStringLiteral("%2.2m"), {42}, inv), EConvertError);
  // A comma where the precision's point belongs is an error, even though "%2.2m" has just been
  // read with success.
  EXPECT_THROW(Format(QStringLiteral("%2,2m"), {1234.5}, inv), EConvertError);
  // This pattern printed "ba" above with two arguments. With one, index 1 points past the end, so
  // the argument count has to be checked at each call and not only when the pattern is first read.
  EXPECT_THROW(Format(QStringLiteral("%1:s%0:s"), {"a"}, inv), EConvertError);
  // A long pattern is read each time, under each call's settings too.
  const String longPattern = String(300, QLatin1Char('.')) + QStringLiteral("%.2n");
  // The second round repeats both calls, so a text or a separator left over from the first would
  // be caught. The 300 dots are plain text and must come through unchanged ahead of the number.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Format(longPattern, {1234.5}, inv), String(300, QLatin1Char('.')) + QStringLiteral("1,234.50"));
    EXPECT_EQ(Format(longPattern, {1234.5}, other), String(300, QLatin1Char('.')) + QStringLiteral("1.234,50"));
  }
}

// 300 does not fit an 8-bit count and 70000 does not fit a 16-bit one, so a length narrowed to
// either on the way through Format would give a shorter text. The 302 is the 300 letters and the
// two angle brackets.
TEST(RtlValuesFormat, FormatKeepsLongStringsWhole) {
  const String big(300, QLatin1Char('x'));
  EXPECT_EQ(Format(QStringLiteral("<%s>"), {big}).size(), 302);
  EXPECT_EQ(Format(QStringLiteral("%s"), {String(70000, QLatin1Char('y'))}).size(), 70000);
}

TEST(RtlValuesFormat, FormatPointerIsFullWidth) {
  int x = 0;
  const String text = Format(QStringLiteral("%p"), {static_cast<const void*>(&x)});
  // Two hex digits for each byte, 16 where a pointer has 8 bytes: leading zeros have to be
  // written, since an address seldom fills the whole width.
  EXPECT_EQ(text.size(), int(sizeof(void*) * 2));
  // Reads the digits back as hexadecimal. The conversion gives 0 for a text it cannot read, which
  // cannot equal the address of a live variable, so no separate success flag is needed.
  EXPECT_EQ(text.toULongLong(nullptr, 16), reinterpret_cast<uintptr_t>(&x));
}

// Two messages are told apart: one for a pattern that asks for more arguments than it was given,
// one for a bad directive or an argument of the wrong kind. Both quote the whole pattern, so
// callers can find it in their own text.
TEST(RtlValuesFormat, FormatErrors) {
  // The rows with a star take a width or precision from the arguments, where it can be any
  // integer. Negating -2147483648 overflows an int, and the low 32 bits of 2^40 are zero, so a
  // precision cut down to 32 bits would pass for 0 instead of being refused.
  struct Bad {
    const char* Fmt;
    std::initializer_list<TVarRec> Args;
    const char* Message;
  } cases[] = {
      {"%d", {"text"}, "Format '%d' invalid or incompatible with argument"},
      {"%f", {42}, "Format '%f' invalid or incompatible with argument"},
      {"%s", {3.5}, "Format '%s' invalid or incompatible with argument"},
      {"%d and %d", {1}, "No argument for format '%d and %d'"},
      {"%1:d", {1}, "No argument for format '%1:d'"},
      {"50%", {}, "Format '50%' invalid or incompatible with argument"},
      {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
      {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
      {"%*d", {-2147483647 - 1, 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%*d", {2147483647, 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%.*f", {Int64(1) << 40, 1.5}, "Format '%.*f' invalid or incompatible with argument"},
      {"%999999999d", {1}, "Format '%999999999d' invalid or incompatible with argument"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.Fmt);
    try {
      Format(QString::fromUtf8(c.Fmt), c.Args);
      // Reached only if Format returns. The failure is recorded and the loop goes on to the next
      // row, while an exception of another type is not caught here and ends the test.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
}

// Widths are held to 10^8 each, and the whole text of one call to 64 Mi
// characters: a pattern of a few fields must not build gigabytes.
TEST(RtlValuesFormat, FormatBoundsTheTextItMakes) {
  // Twelve fields share one argument through the index 0. Each width stays just under the limit
  // for a single width, so it is the length of the text that is refused; the widths add up to
  // 1,199,999,988.
  const String twelve = QStringLiteral("%0:99999999d").repeated(12);
  // The pattern is put in by a single arg() call, which does not scan the inserted text again, so
  // the percent signs inside the pattern are left alone.
  const String tooLong = QStringLiteral("Format '%1' makes a text of more than 67108864 characters");
  // Each row passes the limit in its own way. 60,000,000 and 10,000,000 fit apart but make
  // 70,000,000 together. The two plain characters "ab" and a field of the limit less one come to
  // one too many, and so do two strings of half the limit and half the limit plus one.
  struct Case {
    String Fmt;
    std::vector<TVarRec> Args;
  } refused[] = {
      {twelve, {7}},
      {QStringLiteral("%0:60000000d%0:-10000000d"), {7}},
      {QStringLiteral("%*s"), {kMaxFormatResult + 1, "x"}},
      {QStringLiteral("ab%-*s"), {kMaxFormatResult - 1, "x"}},
      {QStringLiteral("%s%s"), {String(kMaxFormatResult / 2, QLatin1Char('a')), String(kMaxFormatResult / 2 + 1, QLatin1Char('b'))}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.Fmt.left(40).toStdString());
    try {
      Format(c.Fmt, c.Args);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      // The message quotes at most 100 characters of the pattern and marks the cut: the first row
      // has 12 times 12, that is 144 characters and is cut, while the second has 25 and is quoted
      // whole.
      EXPECT_EQ(e.Message(), tooLong.arg(c.Fmt.left(100) + (c.Fmt.size() > 100 ? QStringLiteral("…") : String())));
    }
  }
  // Fields wider together than the longest text are refused from their
  // widths, before any of the text is built.
  const String wide = QStringLiteral("%0:1000000d%1:-1000000s").repeated(500);
  const long long peak = growth::PeakBytesOf([&] {
    try {
      Format(wide, {7, "s"});
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), tooLong.arg(wide.left(100) + QStringLiteral("…")));
    }
  });
  // 16 MiB hold about 8 million UTF-16 characters, or eight of these fields. Building field by
  // field until the limit is passed would get through 67 fields first, well over this bound, so
  // only adding up the widths beforehand keeps within it.
  EXPECT_LT(peak, 16ll << 20) << "the refusal built " << (peak >> 20) << " MB of text";
  // The longest text still made, padded on either side.
  const String longest = Format(QStringLiteral("%*d"), {kMaxFormatResult, 7});
  // The limit itself is allowed: a text of exactly kMaxFormatResult characters is made, one
  // character more is refused above.
  EXPECT_EQ(longest.size(), kMaxFormatResult);
  EXPECT_TRUE(longest.endsWith(QStringLiteral(" 7")));
  // The index 0 in the second field goes back to the same argument, so one value serves both,
  // padded on the right to 6 and on the left to 5.
  EXPECT_EQ(Format(QStringLiteral("%-6d|%0:5d|"), {42}), QStringLiteral("42    |   42|"));
}

// A pattern of 'c' makes a whole date and time of each letter: its text is
// held to the length a pattern may have.
TEST(RtlValuesFormat, FormatDateTimeBoundsTheTextItMakes) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  const TDateTime t = EncodeDateTime(2026, 3, 5, 14, 7, 9, 45);
  const String one = FormatDateTime(QStringLiteral("c"), t, inv);
  // Integer division rounds down, so this many letters fit and one more does not. The text of one
  // "c" is "03/05/2026 14:07:09", 19 characters: 16777216 / 19 gives 883011, which makes
  // 16,777,209 characters, and one more letter makes 16,777,228.
  const int fits = kMaxFormatLength / int(one.size());
  EXPECT_EQ(FormatDateTime(String(fits, QLatin1Char('c')), t, inv).size(), fits * one.size());
  // The pattern is itself far shorter than the limit, so the refusal can come only from the text
  // it would make.
  const String pattern(fits + 1, QLatin1Char('c'));
  try {
    FormatDateTime(pattern, t, inv);
    ADD_FAILURE() << "made a text of more than " << kMaxFormatLength << " characters";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Format '%1…' makes a text of more than 16777216 characters").arg(pattern.left(100)));
  }
}

// Every field makes 600,000 characters and a semicolon, hence the 600001. A hundred fields make
// 60,000,100 characters, under Format's limit of 67,108,864; from 112 fields on the call would
// throw instead of being measured.
TEST(RtlValuesFormat, FormatGrowsWithItsFields) {
  const auto cost = [](int Fields) {
    const String fmt = QStringLiteral("%0:600000d;").repeated(Fields);
    // The pattern is built before the returned function runs, so the measured work is Format
    // alone. It is captured by copy because the function outlives this call.
    return [fmt, Fields] { ASSERT_EQ(Format(fmt, {5}).size(), 600001 * Fields); };
  };
  // A text of 100 MB is new memory from the system each time, one of 12 MB
  // memory freed by the run before: the peer makes blank texts as long.
  const auto peer = [](int Fields) {
    return [Fields] {
      String blanks;
      // Builds a text of the same final length piece by piece with no formatting, so it bears the
      // same cost of memory as the run it is compared with.
      for (int i = 0; i < Fields; ++i) blanks += String(600001, QLatin1Char(' '));
      ASSERT_EQ(blanks.size(), 600001 * Fields);
    };
  };
  // Both pairs grow by the same factor of ten. Changing the field counts of one pair without the
  // other would make the comparison meaningless.
  EXPECT_TRUE(growth::LinearOrPeer(cost(10), cost(100), peer(10), peer(100)));
}

// A picture has up to three sections, for positive, negative and zero values, and the section is
// settled by the rounded value: -0.001 under two decimals is zero and prints "zero". Rounding
// comes before grouping too, so 999.5 under "#,##0" becomes 1000 and gains a separator. In "0-00"
// the three placeholders take 1234 as 12, 3 and 4.
TEST(RtlValuesFormat, FormatFloatPictures) {
  const TFormatSettings ru = RussianSettings();
  const TFormatSettings inv = TFormatSettings::Invariant();
  struct Case {
    const char* Fmt;
    double Value;
    const char* Russian;
    const char* Invariant;
    // Printed when a comparison fails, to tell a deliberate choice from a slip. It is left empty
    // where the picture has only one sensible reading.
    const char* Why;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1␣234␣567,89", "1,234,567.89", ""},
      {"#,##0.00", 0.5, "0,50", "0.50", ""},
      {"#,##0.00", -1234.5, "-1␣234,50", "-1,234.50", ""},
      {"#,##0", 999.5, "1␣000", "1,000", ""},
      {"0.00;-0.00;\"zero\"", -1.5, "-1,50", "-1.50", ""},
      {"0.00;-0.00;\"zero\"", 0, "zero", "zero", ""},
      {"0.00;-0.00;\"zero\"", 1.234, "1,23", "1.23", ""},
      {"Итого: #,##0.00 руб", 1234.5, "Итого: 1␣234,50 руб", "Итого: 1,234.50 руб", "text around the digits"},
      {"0.0E+00 м 'шт. 0'", 1234.5, "1,2E+03 м шт. 0", "1.2E+03 м шт. 0", "text after the exponent"},
      {"0.00;-0.00;\"zero\"", -0.001, "zero", "zero", "a value that rounds to zero takes the zero section"},
      {"0.00;(0.00)", -2.5, "(2,50)", "(2.50)", "the negative section carries its own sign"},
      {"0.00;", -2.5, "-2,50", "-2.50", "an empty negative section falls back to the first with a minus"},
      {"0", 2.5, "3", "3", "pictures round half away from zero"},
      {"0", -0.4, "0", "0", ""},
      {"00000", 42, "00042", "00042", ""},
      {"#", 0, "", "", ""},
      {"#.##", 0.5, ",5", ".5", ""},
      {"0.###", 1.5, "1,5", "1.5", ""},
      {"0.###", 2, "2", "2", "the point is left out when no decimal is shown"},
      {"0.0##", 2, "2,0", "2.0", ""},
      {"0-00", 1234, "12-34", "12-34", "excess integer digits go to the first placeholder"},
      {"\"$\"0.00", -5, "-$5,00", "-$5.00", "the minus sign leads the text"},
      {"0.00 'шт.'", 3, "3,00 шт.", "3.00 шт.", ""},
      {"0.00E+00", 1234.5, "1,23E+03", "1.23E+03", ""},
      {"0.00E-00", 1234.5, "1,23E03", "1.23E03", ""},
      {"0.0E+0", 0.000123, "1,2E-4", "1.2E-4", ""},
      {"0E+000000000", 1234.5, "1E+0003", "1E+0003", "the exponent is padded to four digits at most"},
      {"0.0e-0000000000000000000000", 0.000123, "1,2e-0004", "1.2e-0004", ""},
      {"#,##0.00", 1e20, "1E20", "1E20", "beyond 18 integer digits the general form is used"},
      {"", 1.5, "1,5", "1.5", "an empty picture is the general form"},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fmt);
    // The value is printed with the failure because several rows share a picture, such as the
    // three-section ones, and the trace alone would not tell them apart.
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Fmt), c.Value, ru), Nb(c.Russian)) << c.Value << " " << c.Why;
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Fmt), c.Value, inv), QString::fromUtf8(c.Invariant))
        << c.Value << " " << c.Why;
  }
}

// No settings are passed to FormatCurr here, so the Russian separators have to come from the
// fixture; as a plain TEST this would depend on the settings in force.
TEST_F(RussianFormatSettings, FormatCurrUsesExactDigits) {
  // FromRaw takes ten-thousandths, so this is 922337203685477.5807, rounded to .58. Going through
  // a double would lose digits, since it holds only 15 to 17 significant ones.
  EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00 ₽"), Currency::FromRaw(9223372036854775807LL)),
            Nb("922␣337␣203␣685␣477,58 ₽"));
  EXPECT_EQ(FormatCurr(QStringLiteral("0.0000"), Currency::FromRaw(-1)), QStringLiteral("-0,0001"));
  // 1250 ten-thousandths are 0.1250, an exact tie at two decimals, which rounds away from zero to
  // 0.13.
  EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), Currency::FromRaw(1250)), QStringLiteral("0,13"));
}

TEST(RtlValuesFormat, FloatToStrShortestFifteenDigits) {
  const TFormatSettings ru = RussianSettings();
  const TFormatSettings inv = TFormatSettings::Invariant();
  struct Case {
    double Value;
    const char* Russian;
    const char* Invariant;
  } cases[] = {
      {0.1 + 0.2, "0,3", "0.3"},
      {1.0 / 3, "0,333333333333333", "0.333333333333333"},
      {2.0 / 3, "0,666666666666667", "0.666666666666667"},
      {-1.5, "-1,5", "-1.5"},
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {100, "100", "100"},
      {1e14, "100000000000000", "100000000000000"},
      {1e15, "1E15", "1E15"},
      {123456789012345678.0, "1,23456789012346E17", "1.23456789012346E17"},
      {0.0001, "0,0001", "0.0001"},
      {0.00001, "1E-5", "1E-5"},
      {-2.5e-10, "-2,5E-10", "-2.5E-10"},
      {std::numeric_limits<double>::infinity(), "INF", "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStr(c.Value, ru), QString::fromUtf8(c.Russian)) << c.Value;
    EXPECT_EQ(FloatToStr(c.Value, inv), QString::fromUtf8(c.Invariant)) << c.Value;
  }
}

// Amounts of money (doubles nearest to a whole number of hundredths) print
// the shortest digits that read back, as any other double: std::to_chars'
// shortest fixed text is the reference.
TEST(RtlValuesFormat, AmountsOfMoneyPrintTheirShortestDigits) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  // The largest entry has 15 digits. A decimal of up to 15 significant digits survives the trip
  // through a double, so its shortest text is no longer than FloatToStr may write and the two can
  // be compared exactly.
  std::vector<long long> hundredths = {1,     5,     10,     99,        100,        101,          1050,
                                       12345, 70000, 999999, 100000000, 1234567890, 99999999999999,
                                       999999999999999};
  std::mt19937_64 random(20261215);
  // The remainder is taken from the raw generator output, which the standard fixes for a given
  // seed, so the same amounts are tested with every standard library. The modulus keeps them to 15
  // digits.
  for (int i = 0; i < 2000; ++i) hundredths.push_back(static_cast<long long>(random() % 1000000000000000ULL));
  for (long long n : hundredths)
    for (long long signedN : {n, -n}) {
      // The whole number is below 2^53 and so exact as a double, and one division rounds to the
      // double nearest the amount. Multiplying by 0.01 instead would round twice and could miss
      // it.
      const double x = double(signedN) / 100;
      char buf[64];
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
      // to_chars writes no terminating zero, so the length is taken from the returned pointer.
      ASSERT_EQ(FloatToStr(x, inv), QString::fromLatin1(buf, r.ptr - buf)) << signedN;
    }
}

TEST(RtlValuesFormat, FloatToStrFForms) {
  const TFormatSettings ru = RussianSettings();
  struct Case {
    double Value;
    TFloatFormat Form;
    // Precision counts significant digits and Digits counts decimals, or the least number of
    // exponent digits in the exponent form. Precision cuts first: 123.456 with 4 and 2 becomes
    // 123.5 and is then filled up to 123,50. In the exponent form 1234.5 with 4 and 2 gives
    // 1,235E+03.
    int Precision, Digits;
    const char* Expected;
  } cases[] = {
      {1234.5678, ffFixed, 15, 2, "1234,57"},
      {1234.5678, ffNumber, 15, 2, "1␣234,57"},
      {1234.5678, ffCurrency, 15, 2, "1␣234,57 ₽"},
      {-1234.5678, ffCurrency, 15, 0, "-1␣235 ₽"},
      {1234.5, ffExponent, 4, 2, "1,235E+03"},
      {0, ffExponent, 3, 0, "0,00E+0"},
      {1234.5, ffGeneral, 3, 0, "1,23E3"},
      {123.456, ffFixed, 4, 2, "123,50"},
      {1e20, ffFixed, 15, 2, "1E20"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Form, c.Precision, c.Digits, ru), Nb(c.Expected)) << c.Value;
}

// Raw amounts are ten-thousandths, so 12345000 is 1234.5. CurrToStr writes only the decimals that
// are needed, while CurrToStrF writes as many as it is asked for.
TEST_F(RussianFormatSettings, CurrencyToText) {
  EXPECT_EQ(CurrToStr(Currency::FromRaw(12345000)), QStringLiteral("1234,5"));
  EXPECT_EQ(CurrToStr(Currency::FromRaw(-1)), QStringLiteral("-0,0001"));
  EXPECT_EQ(CurrToStr(Currency::FromRaw(9223372036854775807LL)), QStringLiteral("922337203685477,5807"));
  EXPECT_EQ(CurrToStr(Currency()), QStringLiteral("0"));
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345000), ffCurrency, 2), Nb("1␣234,50 ₽"));
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345000), ffNumber, 1), Nb("-1␣234,5"));
  // The smallest 64-bit number is written as a difference because its positive form does not fit
  // the type. For the same reason a conversion that first negates the number would overflow on it.
  EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), QStringLiteral("-9223372036854775808"));
  EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
}

TEST(RtlValuesFormat, NegativeCurrencyPatterns) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.CurrencyString = QStringLiteral("$");
  // The position in the table is the NegCurrFormat value, 0 to 15, so the order of the entries is
  // part of the test: moving one changes which pattern it checks.
  const char* expected[16] = {"($1.00)", "-$1.00",  "$-1.00",  "$1.00-",  "(1.00$)", "-1.00$",  "1.00-$",   "1.00$-",
                              "-1.00 $", "-$ 1.00", "1.00 $-", "$ 1.00-", "$ -1.00", "1.00- $", "($ 1.00)", "(1.00 $)"};
  for (int i = 0; i < 16; ++i) {
    fs.NegCurrFormat = Byte(i);
    EXPECT_EQ(FloatToStrF(-1, ffCurrency, 15, 2, fs), QString::fromLatin1(expected[i])) << i;
  }
  // Again indexed by the setting's value, here CurrencyFormat from 0 to 3. The positive pattern
  // has its own setting and does not follow from NegCurrFormat.
  const char* positive[4] = {"$1.00", "1.00$", "$ 1.00", "1.00 $"};
  for (int i = 0; i < 4; ++i) {
    fs.CurrencyFormat = Byte(i);
    EXPECT_EQ(FloatToStrF(1, ffCurrency, 15, 2, fs), QString::fromLatin1(positive[i])) << i;
  }
}

TEST(RtlValuesFormat, FormatDateTimePatterns) {
  const TFormatSettings ru = RussianSettings();
  const TFormatSettings inv = TFormatSettings::Invariant();
  // Thursday, 5 March 2026, 14:07:09.045
  const TDateTime t = EncodeDateTime(2026, 3, 5, 14, 7, 9, 45);
  // The same letters can mean different things by their place: mm is the month, but the minutes
  // right after an hour. A slash is replaced by the settings' date separator, so d/m/yy gives
  // 5.3.26 in Russian, while a hyphen or a point is copied as it stands.
  struct Case {
    const char* Fmt;
    const char* Russian;
    const char* Invariant;
    const char* Why;
  } cases[] = {
      {"dd-mm-yyyy", "05-03-2026", "05-03-2026", ""},
      {"dd.mm.yyyy hh:nn:ss", "05.03.2026 14:07:09", "05.03.2026 14:07:09", ""},
      {"mmmm yyyy", "Март 2026", "March 2026", "nominative, capitalised month names, as the system gives them"},
      {"d/m/yy", "5.3.26", "5/3/26", "/ is the settings' date separator"},
      {"d mmm, ddd", "5 мар, Чт", "5 Mar, Thu", ""},
      {"dddd", "четверг", "Thursday", ""},
      {"ddddd", "05.03.2026", "03/05/2026", ""},
      {"dddddd", "5 Март 2026 г.", "Thursday, 05 March 2026", ""},
      {"hh:mm", "14:07", "14:07", "m right after h is minutes"},
      {"h:nn:ss.zzz", "14:07:09.045", "14:07:09.045", ""},
      {"h:nn am/pm", "2:07 pm", "2:07 pm", ""},
      {"hh AM/PM", "02 PM", "02 PM", ""},
      {"h a/p", "2 p", "2 p", ""},
      {"h ampm", "2 PM", "2 PM", ""},
      {"c", "05.03.2026 14:07:09", "03/05/2026 14:07:09", ""},
      {"t|tt", "14:07|14:07:09", "14:07|14:07:09", ""},
      {"yyyy \"год\" 'mm'", "2026 год mm", "2026 год mm", "quoted text is copied"},
      {"DD.MM.YYYY HH:NN", "05.03.2026 14:07", "05.03.2026 14:07", "letters in any case"},
      {"yyyymmdd", "20260305", "20260305", ""},
      {"[yyyy]-<mm>+{dd} = #1", "[2026]-<03>+{05} = #1", "[2026]-<03>+{05} = #1", "text between the parts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fmt);
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Fmt), t, ru), QString::fromUtf8(c.Russian)) << c.Why;
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Fmt), t, inv), QString::fromUtf8(c.Invariant)) << c.Why;
  }
  // Midnight: "c" leaves the time out; 12-hour clock shows 12.
  const TDateTime midnight = EncodeDate(2026, 1, 1);
  // The date alone is written because the value has no fraction of a day; the same pattern gave
  // date and time for the afternoon value above.
  EXPECT_EQ(FormatDateTime(QStringLiteral("c"), midnight, ru), QStringLiteral("01.01.2026"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight, ru), QStringLiteral("12 am"));
  // An empty pattern acts as "c", so midnight again prints without a time.
  EXPECT_EQ(FormatDateTime(QString(), midnight, ru), QStringLiteral("01.01.2026"));
}

// A pattern is kept after its first use: every later value, under any
// settings, reads as the pattern read afresh gives it, whichever text holds
// the pattern, and more patterns than are kept at once take turns.
TEST(RtlValuesFormat, FormatDateTimeKeptPatternsWriteWhatTheirReadingWrites) {
  // Settings that are easy to get wrong once a pattern is kept: no date separator, an empty month
  // name, and a time separator that is itself a pattern letter. The h has to go into the output as
  // text; put into the pattern, it would be read as the hour.
  TFormatSettings odd = TFormatSettings::Invariant();
  odd.DateSeparator = QChar();
  odd.TimeSeparator = QLatin1Char('h');
  odd.ShortMonthNames[2] = QString();
  const TFormatSettings settings[] = {RussianSettings(), TFormatSettings::Invariant(), odd};
  const char* patterns[] = {
      "dd-mm-yyyy", "d.m.yy", "dd/mm/yyyy hh:nn:ss", "yyyymmdd", "d mmm yyyy, ddd", "dddd d mmmm", "hh:mm",
      "h:n:s.z", "hh:nn:ss.zzz", "yyy y yyyyy", "mm hh mm", "\"at\" hh 'o''clock'", "[dd]-<mm> #", "'open",
      "DD.MM.YYYY HH:NN", "M/D", "zzzzz sss hhh", "mmmmm", "y", "-", "dd dd dd dd dd dd dd dd dd",
      // Left to the reading at each call: the settings' own patterns, AM/PM.
      "c", "ddddd", "dddddd", "t", "tt", "h am/pm", "hh:nn a/p", "h ampm", "dd.mm.yyyy c"};
  // Beside ordinary days there are values far outside the calendar and ones that are no number.
  // What they give is not stated here, only that both ways of formatting give the same.
  std::vector<TDateTime> values = {0.0, -1.0, -693593.5, 2958465.99999, 1e9, -1e9,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(109);
  std::uniform_real_distribution<double> day(-700000.0, 3000000.0);
  for (int i = 0; i < 200; ++i) values.push_back(day(random));
  // Steps through the 24 hours with the other parts changing as well. The factor 41 keeps the
  // milliseconds at 943 or less, and the minutes run from 59 down to 36, so every part stays in
  // range.
  for (int h = 0; h < 24; ++h) values.push_back(EncodeDateTime(2024, 3, 31, Word(h), Word(59 - h), Word(h), Word(h * 41)));
  // The second round meets patterns that may have been dropped in the meantime as well as ones
  // still kept, and both must give the same text.
  for (int round = 0; round < 2; ++round)
    for (const char* p : patterns) {
      const String pattern = QString::fromUtf8(p);
      for (const TFormatSettings& fs : settings)
        for (TDateTime v : values) {
          // Both results are reduced to text, errors included, so one comparison covers a value
          // that prints and a value that is refused, down to the message.
          String expected, got;
          try {
            // Reads the pattern afresh and so serves as the reference. It has to stay independent
            // of the kept patterns, or the test would compare them with themselves.
            expected = rtl_detail::FormatDateTimeRead(pattern, v, fs);
          } catch (const EConvertError& e) {
            expected = QStringLiteral("error: ") + e.Message();
          }
          try {
            // A copy of its own each time half the time: found by contents.
            got = FormatDateTime(round ? String(pattern.constData(), pattern.size()) : pattern, v, fs);
          } catch (const EConvertError& e) {
            got = QStringLiteral("error: ") + e.Message();
          }
          // Stops at the first difference: 30 patterns, 3 settings, 232 values and 2 rounds make
          // 41,760 comparisons, and one wrong pattern could otherwise fail thousands of times.
          ASSERT_EQ(got, expected) << p << ' ' << v;
        }
    }
}

// Patterns are read in one pass: a long run of one character, or many hours
// that each look ahead for an AM/PM marker, take time in proportion to the
// pattern (both once took minutes at this length).
TEST(RtlValuesFormat, FormatDateTimeIsLinearInThePattern) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  const TDateTime t = EncodeDateTime(2026, 3, 5, 14, 7, 9, 45);
  const auto patterns = [&](int n) {
    // n is captured by copy because it belongs to the call that returns this function. The
    // settings and the date may be captured by reference, as they live until the test ends.
    return [&, n] {
      EXPECT_EQ(FormatDateTime(String(n, QLatin1Char('<')), t, inv), String(n, QLatin1Char('<')));
      // The only marker stands at the very end, so each hour depends on something far ahead: a
      // scan to the end from every h would take time in the square of the length.
      const String hours = QStringLiteral("h ").repeated(n / 2);
      EXPECT_EQ(FormatDateTime(hours + QLatin1String("am/pm"), t, inv).size(), n + 2);  // "2 " for every "h "
      // A run of one letter is a single field however long it is, so the text stays at four
      // characters and the time measured is that of reading the pattern.
      EXPECT_EQ(FormatDateTime(String(n, QLatin1Char('y')), t, inv), QStringLiteral("2026"));
    };
  };
  EXPECT_TRUE(growth::Linear(patterns(40000), patterns(400000)));
}

// The day is the whole part and the time is the size of the fraction, also below zero: -1.25 is
// day -1, 29 December 1899, plus a quarter of a day, 06:00. The last value is less than a
// microsecond short of midnight, so rounding has to carry into the date.
TEST_F(RussianFormatSettings, DateAndTimeToText) {
  const TDateTime t = EncodeDateTime(2026, 3, 5, 9, 5, 0, 0);
  EXPECT_EQ(DateToStr(t), QStringLiteral("05.03.2026"));
  EXPECT_EQ(TimeToStr(t), QStringLiteral("09:05:00"));
  EXPECT_EQ(DateTimeToStr(t), QStringLiteral("05.03.2026 09:05:00"));
  // DateOf drops the time of day, and a date without one is written without "00:00:00".
  EXPECT_EQ(DateTimeToStr(DateOf(t)), QStringLiteral("05.03.2026"));
  // Before 1899-12-30 the fraction still counts forward from midnight.
  EXPECT_EQ(DateTimeToStr(-1.25), QStringLiteral("29.12.1899 06:00:00"));
  // A time a hair before midnight rounds to the next day, not to "24:00".
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5) + 0.99999999999), QStringLiteral("06.03.2026"));
}

TEST(RtlValuesFormat, ArgumentListsBuiltAtRunTime) {
  // A script builds its argument list from values that die before the call:
  // the list must own its strings.
  std::vector<TVarRec> args;
  // Each text is a temporary that is gone at the end of the statement, so a TVarRec that only
  // pointed at it would be left dangling before Format is called.
  for (int i = 0; i < 3; ++i) args.emplace_back(QStringLiteral("item%1").arg(i));
  args.emplace_back(Int64(1) << 40);
  args.emplace_back(2.5);
  // The original is emptied before the copy is used, so a copied argument must hold its string
  // itself and not lean on the element it was copied from.
  const std::vector<TVarRec> copy = args;
  args.clear();
  EXPECT_EQ(Format(QStringLiteral("%s,%s,%s,%d,%.1f"), copy, TFormatSettings::Invariant()),
            QStringLiteral("item0,item1,item2,1099511627776,2.5"));
}

TEST(RtlValuesFormat, DecimalDigitsOfAFloat) {
  struct Case {
    double Value;
    // Precision limits the significant digits and Decimals those after the point, and the tighter
    // limit decides: 123456789 with precision 4 becomes "1235", whatever the 18 decimals would
    // allow.
    int Precision, Decimals;
    const char* Digits;
    // The value reads as 0.Digits times ten to this power, with trailing zeros left out: 1234.57
    // is "123457" with 4, and 0.000123 is "123" with -3. Rounding may raise it, as 999.96 at one
    // decimal becomes 1000, "1" with 4. A value that rounds to nothing has no digits, exponent 0
    // and no sign.
    int Exponent;
    bool Negative;
  } cases[] = {
      {1234.5678, 15, 2, "123457", 4, false}, {-0.000123, 15, 9, "123", -3, true},    {0.0004, 15, 3, "", 0, false},
      {999.96, 15, 1, "1", 4, false},         {123456789.0, 4, 18, "1235", 9, false},
  };
  for (const Case& c : cases) {
    TFloatRec r;
    FloatToDecimal(r, c.Value, c.Precision, c.Decimals);
    EXPECT_STREQ(r.Digits, c.Digits) << c.Value;
    EXPECT_EQ(r.Exponent, c.Exponent) << c.Value;
    EXPECT_EQ(r.Negative, c.Negative) << c.Value;
  }
  TFloatRec r;
  // -123456 ten-thousandths are -12.3456, which rounds to 12.35. The sign is kept apart from the
  // digits.
  CurrToDecimal(r, Currency::FromRaw(-123456), 2);
  EXPECT_STREQ(r.Digits, "1235");
  EXPECT_EQ(r.Exponent, 2);
  EXPECT_TRUE(r.Negative);
  FloatToDecimal(r, std::numeric_limits<double>::quiet_NaN(), 15, 2);
  // Not a number is told by this exponent alone, so code that reads the record must test for it
  // before using the digits.
  EXPECT_EQ(r.Exponent, -32768);
}

// Money in a double is written from its whole hundredths; every value and
// setting must give the text of the general digits, and any other value is
// left to them.
TEST(RtlValuesFormat, MoneyFromHundredthsAgreesWithTheGeneralDigits) {
  // Each value is a whole number of hundredths below 1e13 in size, the range in which AppendMoney
  // has to write the text itself.
  std::vector<double> values = {0.0,     -0.0, 0.01,  0.1,    0.5,       1,          -1,   12.3,
                                999.99,  1000, -1000, 1234.5, 123456.78, -999999.99, 1e12, 9999999999999.99,
                                1e13 - 1};
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 500; ++i) {
    const long long n = static_cast<long long>(random() % 1000000000000000ULL);
    values.push_back(double(n) / 100);
    values.push_back(-double(n) / 100);
  }
  // Values AppendMoney has to turn down: a fraction finer than a hundredth, a size of 1e13 or
  // more, or no finite number.
  const double other[] = {0.005,
                          -0.125,
                          1e13,
                          -1e13,
                          1e300,
                          1e-300,
                          2.675000001,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
  TFormatSettings fs = TFormatSettings::Invariant();
  // The currency text varies in length from nothing to a long phrase because the result is made at
  // its size beforehand: a length counted wrongly would cut the text or leave extra characters.
  struct Setting {
    const char* Currency;
    char16_t Thousand, Decimal;
  } settings[] = {{"$", u',', u'.'},
                  {"\u20BD", u'\u00A0', u','},
                  {"", u'\'', u'.'},
                  {"EUR", u'.', u','},
                  {"units of a currency whose name is long", u' ', u'.'}};
  for (const Setting& st : settings) {
    fs.CurrencyString = QString::fromUtf8(st.Currency);
    fs.ThousandSeparator = QChar(st.Thousand);
    fs.DecimalSeparator = QChar(st.Decimal);
    for (int pattern = 0; pattern < 16; ++pattern) {
      // Only four positive patterns exist, so they come round four times while the negative ones
      // run through 0 to 15.
      fs.CurrencyFormat = Byte(pattern % 4);
      fs.NegCurrFormat = Byte(pattern);
      for (int digits : {0, 1, 2, 3, 18}) {
        // Onto an empty text (made at its size) and after other text.
        for (const String& before : {String(), QStringLiteral("x")})
          for (double v : values) {
            String fast = before;
            const bool written = rtl_detail::AppendMoney(fast, v, digits, fs);
            // With fewer than two decimals the hundredths would have to be rounded, so AppendMoney
            // declines for every value, even for whole amounts such as 1000.
            ASSERT_EQ(written, digits >= 2) << v << ' ' << digits;
            if (!written) {
              // A refusal must leave the text as it was, because the caller then appends the
              // general form to the same string.
              ASSERT_EQ(fast, before);
              continue;
            }
            rtl_detail::Dec d;
            rtl_detail::DecFromDouble(d, v);
            String general = before;
            // The general way, from the decimal digits of the double, is the reference. It starts
            // from the same earlier text, so the comparison also shows that appending keeps what
            // was there.
            rtl_detail::AppendCurrency(general, d, 18, digits, fs);
            ASSERT_EQ(fast, general) << v << ' ' << digits << ' ' << pattern;
          }
        for (double v : other) {
          String fast;
          ASSERT_FALSE(rtl_detail::AppendMoney(fast, v, digits, fs)) << v;
          ASSERT_TRUE(fast.isEmpty());
        }
      }
    }
  }
  // Through Format, padded to its width either way.
  fs = TFormatSettings::Invariant();
  fs.CurrencyString = QStringLiteral("$");
  // "-$1,234.50" has 10 characters and gets two spaces in front, "$1,234.50" has 9 and gets three
  // behind. 0.005 is no whole number of hundredths, so the last field is written the other way and
  // rounds to $0.01.
  EXPECT_EQ(Format(QStringLiteral("%12.2m|%-12.2m|%2.2m"), {-1234.5, 1234.5, 0.005}, fs),
            QStringLiteral("  -$1,234.50|$1,234.50   |$0.01"));
}

// Amounts that are no whole number of hundredths (sums, rates, halves of a
// last decimal) written from their rounded digits read as the general
// conversion writes them, under every currency pattern and separators.
TEST(RtlValuesFormat, RoundedMoneyWritesWhatTheGeneralConversionWrites) {
  // Chosen around the points where rounding changes more than the last digit. 999.9999 at two
  // decimals carries to 1,000.00 and gains a separator, and -0.00004 rounds to zero at four
  // decimals and must lose its sign. The sums carry binary noise far behind the last decimal.
  std::vector<double> values = {0.005,  -0.005, 0.015,   0.125,  -0.125,   2.675,       1.005,       9.995,
                                -9.995, 0.0049, -0.0049, 0.0001, -0.00004, 0.00005,     -0.00005,    1e-300,
                                -1e-300, 0.1 + 0.2, 36189.4 + 5100 - 23348, 999.9999, -999.99995, 9999999999999.995,
                                -9999999999999.99, 1234567.891, 0.0, -0.0, 1e12 + 0.125, 5e-5, 123.45678};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> amount(-1e7, 1e7);
  std::uniform_int_distribution<int> scale(0, 12);
  // Dividing by powers of ten up to 10^12 spreads the amounts from millions down to values that
  // vanish at every tested number of decimals.
  for (int i = 0; i < 300; ++i) values.push_back(amount(random) / std::pow(10.0, scale(random)));
  TFormatSettings fs = TFormatSettings::Invariant();
  struct Setting {
    const char* Currency;
    char16_t Thousand, Decimal;
  } settings[] = {{"$", u',', u'.'}, {"\u20BD", u'\u00A0', u','}, {"units of a currency whose name is long", u' ', u'.'}};
  for (const Setting& st : settings) {
    fs.CurrencyString = QString::fromUtf8(st.Currency);
    fs.ThousandSeparator = QChar(st.Thousand);
    fs.DecimalSeparator = QChar(st.Decimal);
    for (int pattern = 0; pattern < 16; ++pattern) {
      fs.CurrencyFormat = Byte(pattern % 4);
      fs.NegCurrFormat = Byte(pattern);
      for (int digits : {0, 1, 2, 3, 4})
        for (const String& before : {String(), QStringLiteral("x")})
          for (double v : values) {
            rtl_detail::Dec d;
            rtl_detail::DecFromDouble(d, v);
            String fast = before;
            // Unlike AppendMoney, this one has to accept each of these values with 0 to 4
            // decimals, so a refusal is a failure here and not a case to skip.
            ASSERT_TRUE(rtl_detail::AppendRoundedMoney(fast, d, digits, fs)) << v;
            String general = before;
            rtl_detail::AppendCurrency(general, d, 18, digits, fs);
            ASSERT_EQ(fast, general) << v << ' ' << digits << ' ' << pattern;
          }
    }
  }
  // Past its reach nothing is written: the general conversion writes it.
  for (double v : {1e13, -1e15, 1e300, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    rtl_detail::Dec d;
    rtl_detail::DecFromDouble(d, v);
    String fast;
    // 1e13 is just past the largest size it writes. The refusal must leave the text empty, so that
    // the general conversion can start from it.
    EXPECT_FALSE(rtl_detail::AppendRoundedMoney(fast, d, 2, fs)) << v;
    EXPECT_TRUE(fast.isEmpty());
  }
  rtl_detail::Dec d;
  rtl_detail::DecFromDouble(d, 1.5);
  String fast;
  // Four decimals were accepted above and five are not, even for a value as plain as 1.5: the
  // limit is on the decimals asked for, not on those the value has.
  EXPECT_FALSE(rtl_detail::AppendRoundedMoney(fast, d, 5, fs));
  EXPECT_TRUE(fast.isEmpty());
}

// FormatMoneyField takes width and precision as numbers where Format reads them from a pattern.
// Both must give the same text for ordinary amounts and for those that the quick ways of writing
// money decline, such as 1e300 or not a number.
TEST(RtlValuesFormat, MoneyFieldIsFormatsCurrencyDirective) {
  TFormatSettings fs = TFormatSettings::Invariant();
  const double values[] = {0.0,
                           -0.0,
                           1234.5,
                           -1234.5,
                           0.005,
                           -0.125,
                           1e13,
                           123456789.123,
                           1e300,
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::infinity()};
  for (const char* currency : {"$", "\u20BD", ""}) {
    fs.CurrencyString = QString::fromUtf8(currency);
    for (int negative : {1, 8, 14}) {
      fs.NegCurrFormat = Byte(negative);
      fs.CurrencyFormat = Byte(negative % 4);
      // -1 stands for a width or precision that is not given, and the pattern below then leaves it
      // out. A width of 0 or 2 is shorter than most of the texts and must not cut them.
      for (int width : {-1, 0, 2, 12, 30})
        for (int prec : {-1, 0, 1, 2, 4, 18, 25})
          for (double v : values) {
            String pattern = QStringLiteral("%");
            if (width >= 0) pattern += QString::number(width);
            // The precision is written only when given, so -1 checks that both sides fall back to
            // the same number of decimals; 25 checks that they treat one beyond 18 alike.
            if (prec >= 0) pattern += QLatin1Char('.') + QString::number(prec);
            pattern += QLatin1Char('m');
            ASSERT_EQ(FormatMoneyField(v, width, prec, fs), Format(pattern, {v}, fs))
                << pattern.toStdString() << ' ' << v;
          }
    }
  }
}
