// Text to values: integers, floats, money, dates and times, Booleans.

#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsNumber.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Runs f and returns the message of the EConvertError it raises, so the tests can compare error
// texts as ordinary strings. When f raises nothing the marker "<no error>" comes back and the
// comparison fails with a readable difference; an exception of another type passes through to the
// test framework. The Try functions are checked separately through their return values.
template <typename F>
String ErrorOf(F f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

// Pins the clock to 2026-03-05 10:00 for the parsers' "this year".
class ParseFixture : public RussianFormatSettings {
 protected:
  // The base class puts the format settings in place first, then the clock is pinned.
  void SetUp() override {
    RussianFormatSettings::SetUp();
    SetClock([] { return EncodeDateTime(2026, 3, 5, 10, 0, 0, 0); });
  }
  // Undoes SetUp in reverse order. It also runs after a failed ASSERT, so a pinned clock does not
  // leak into later tests.
  void TearDown() override {
    ResetClock();
    RussianFormatSettings::TearDown();
  }
};

}  // namespace

TEST(RtlValuesParse, Integers) {
  struct Case {
    const char* Text;
    // Kept apart because a text may fit Int64 and not Integer, as 2147483648 does.
    bool Ok32, Ok64;
    // The expected 64-bit result; the 32-bit one is this value narrowed. The smallest Int64 is
    // written as a subtraction because 9223372036854775808 does not fit a signed literal.
    Int64 Value;
    const char* Why;
  } cases[] = {
      {"42", true, true, 42, ""},
      {"  -42", true, true, -42, "blanks before the number are skipped"},
      {"+7", true, true, 7, ""},
      {"$FF", true, true, 255, ""},
      {"0x1f", true, true, 31, ""},
      {"-$10", true, true, -16, ""},
      {"2147483647", true, true, 2147483647, ""},
      {"-2147483648", true, true, -2147483648LL, ""},
      {"2147483648", false, true, 2147483648LL, "out of Integer range"},
      {"$FFFFFFFF", true, true, 0xFFFFFFFFLL, "hexadecimal fills the unsigned range: -1 as Integer"},
      {"$100000000", false, true, 0x100000000LL, ""},
      {"9223372036854775807", false, true, 9223372036854775807LL, ""},
      {"-9223372036854775808", false, true, -9223372036854775807LL - 1, ""},
      {"9223372036854775808", false, false, 0, ""},
      {"$FFFFFFFFFFFFFFFF", false, true, -1, ""},
      {"12 ", false, false, 0, "trailing blanks are not a number"},
      {"", false, false, 0, ""},
      {"-", false, false, 0, ""},
      {"$", false, false, 0, ""},
      {"1.5", false, false, 0, ""},
      {"1 000", false, false, 0, ""},
      {"abc", false, false, 0, ""},
  };
  for (const Case& c : cases) {
    const String s = QString::fromUtf8(c.Text);
    SCOPED_TRACE(c.Text);
    Integer i = 0;
    Int64 l = 0;
    EXPECT_EQ(TryStrToInt(s, i), c.Ok32) << c.Why;
    EXPECT_EQ(TryStrToInt64(s, l), c.Ok64) << c.Why;
    if (c.Ok32) {
      // The narrowing matters for "$FFFFFFFF": it is 4294967295 as Int64, but the same 32 bits
      // read as Integer are -1.
      EXPECT_EQ(i, Integer(c.Value));
    }
    if (c.Ok64) {
      EXPECT_EQ(l, c.Value);
    }
    // No row expects -99, so getting it back can only mean that the default was used.
    EXPECT_EQ(StrToIntDef(s, -99), c.Ok32 ? Integer(c.Value) : -99);
    EXPECT_EQ(StrToInt64Def(s, -99), c.Ok64 ? c.Value : -99);
  }
  EXPECT_EQ(ErrorOf([] { StrToInt(QStringLiteral("12a")); }), QStringLiteral("'12a' is not a valid integer value"));
  EXPECT_EQ(ErrorOf([] { StrToInt64(QStringLiteral("")); }), QStringLiteral("'' is not a valid integer value"));
}

// A conversion error quotes the first 100 characters of a long text, not a
// whole file's worth of it.
TEST_F(ParseFixture, ErrorsQuoteTheStartOfALongText) {
  // The 'x' makes the text invalid for each parser, and the sevens bring it to 1000003 characters.
  const String text = QStringLiteral("12x") + String(1000000, QLatin1Char('7'));
  // The quotation is the first 100 characters followed by one ellipsis character, U+2026.
  const String quoted = text.left(100) + QChar(0x2026);
  // Wrapping the calls in std::function<void()> drops their differing return types, so one loop
  // can run them all. The two Format rows add their '%' at the very end: a lone '%' is an invalid
  // format, and "%d" has no argument to consume. Their messages quote the pattern, not a value.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { StrToInt(text); }, "'%1' is not a valid integer value"},
      {[&] { StrToInt64(text); }, "'%1' is not a valid integer value"},
      {[&] { StrToFloat(text); }, "'%1' is not a valid floating point value"},
      {[&] { StrToCurr(text); }, "'%1' is not a valid floating point value"},
      {[&] { StrToBool(text); }, "'%1' is not a valid boolean value"},
      {[&] { StrToDate(text); }, "'%1' is not a valid date"},
      {[&] { StrToTime(text); }, "'%1' is not a valid time"},
      {[&] { StrToDateTime(text); }, "'%1' is not a valid date and time"},
      {[&] { Format(text + QLatin1String("%"), std::vector<TVarRec>()); }, "Format '%1' invalid or incompatible with argument"},
      {[&] { Format(text + QLatin1String("%d"), std::vector<TVarRec>()); }, "No argument for format '%1'"},
  };
  for (const auto& [call, message] : cases) EXPECT_EQ(ErrorOf(call), QString::fromUtf8(message).arg(quoted));
  // A text of 100 characters is quoted whole; a surrogate pair is not cut.
  EXPECT_EQ(ErrorOf([] { StrToInt(String(100, QLatin1Char('x'))); }),
            QStringLiteral("'%1' is not a valid integer value").arg(String(100, QLatin1Char('x'))));
  // Each emoji takes two UTF-16 units, so a cut at 100 would split the first one after its leading
  // half. The quotation stops at 99 characters instead.
  const String pairs = String(99, QLatin1Char('x')) + QStringLiteral("😀😀");
  EXPECT_EQ(ErrorOf([&] { StrToInt(pairs); }),
            QStringLiteral("'%1' is not a valid integer value").arg(String(99, QLatin1Char('x')) + QChar(0x2026)));
}

// A pattern of the longest allowed length formats; one character more is
// refused at once with its length and the limit, quoting its start.
TEST_F(ParseFixture, PatternsBeyondTheLongestAreRefused) {
  // 'v' has no meaning in any of the four pattern languages, so it is copied through and the
  // result has the length of the pattern.
  const String longest = String(kMaxFormatLength, QLatin1Char('v'));
  const String over = longest + QLatin1Char('v');
  const String message = QStringLiteral("Format '%1' is %2 characters long, more than the %3 allowed")
                             .arg(String(100, QLatin1Char('v')) + QChar(0x2026))
                             .arg(kMaxFormatLength + 1)
                             .arg(kMaxFormatLength);
  const TDateTime when = EncodeDateTime(2024, 3, 12, 14, 15, 16, 0);
  // The same signature for all four formatters lets the loop hold them to the same limit and the
  // same message.
  const std::function<String(const String&)> formats[] = {
      [](const String& f) { return Format(f, std::vector<TVarRec>()); },
      [](const String& f) { return FormatFloat(f, 1.5); },
      [](const String& f) { return FormatCurr(f, Currency::FromRaw(15000)); },
      [&](const String& f) { return FormatDateTime(f, when); },
  };
  for (const auto& format : formats) {
    EXPECT_EQ(format(longest).size(), kMaxFormatLength);
    EXPECT_EQ(ErrorOf([&] { format(over); }), message);
  }
}

TEST_F(RussianFormatSettings, FloatsFollowTheDecimalSeparator) {
  // The separator may open or close the digits (",5" and "5,") but cannot stand alone. A value too
  // small for a double becomes 0, while one too large is refused, and so is the text "INF".
  // Grouped digits such as "1 000" are not read.
  struct Case {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {"1,5", true, 1.5},   {" -2,5e3 ", true, -2500}, {",5", true, 0.5},   {"5,", true, 5},
      {"1E-2", true, 0.01}, {"0,1", true, 0.1},        {"1e-400", true, 0}, {"1.5", false, 0},
      {"1 000", false, 0},  {"1,5,", false, 0},        {"", false, 0},      {",", false, 0},
      {"e5", false, 0},     {"1e", false, 0},          {"1e400", false, 0}, {"INF", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a parser that reports success without storing a result is caught.
    double v = -1;
    EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.Text), v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
  EXPECT_EQ(StrToFloat(QStringLiteral("3,25")), 3.25);
  // Settings passed explicitly replace the global ones, so the point is accepted here although the
  // call without them refuses it below.
  EXPECT_EQ(StrToFloat(QStringLiteral("3.25"), TFormatSettings::Invariant()), 3.25);
  EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 7.5), 7.5);
  EXPECT_EQ(ErrorOf([] { StrToFloat(QStringLiteral("3.25")); }),
            QStringLiteral("'3.25' is not a valid floating point value"));
  // Every double survives a round trip through its text.
  for (double d : {0.1, 1.0 / 3, 123456.789, 1e-300, 6.02214076e23}) {
    // 17 significant digits are enough to identify any double, so asking for 18 allows the exact
    // comparison on the next line.
    const String text = FloatToStrF(d, ffGeneral, 18, 0);
    EXPECT_EQ(StrToFloat(text), d) << text.toStdString();
  }
}

TEST_F(RussianFormatSettings, MoneyParsesExactly) {
  struct Case {
    const char* Text;
    bool Ok;
    // Counted in 1/10000: "1234,56789" is 12345678.9 units and rounds to 12345679. "0,00005" is
    // half a unit and goes to the even 0, "0,00015" is 1.5 and goes to 2, while "0,000051" is just
    // over a half and goes up to 1. The largest amount has 19 significant digits, more than a
    // double can hold, so the digits cannot pass through floating point.
    Int64 Raw;
    const char* Why;
  } cases[] = {
      {"1234,56", true, 12345600, ""},
      {"1234,56789", true, 12345679, ""},
      {"0,00005", true, 0, "ties to even at the fifth decimal"},
      {"0,00015", true, 2, "ties to even at the fifth decimal"},
      {"0,000051", true, 1, ""},
      {"-0,1", true, -1000, ""},
      {"1,5e2", true, 1500000, ""},
      {"922337203685477,5807", true, 9223372036854775807LL, ""},
      {"-922337203685477,5808", true, -9223372036854775807LL - 1, ""},
      {"922337203685477,5808", false, 0, "out of range"},
      {"1e20", false, 0, ""},
      {"12.5", false, 0, ""},
      {"1e2147483646", false, 0, "an exponent near the integer limit is out of range, never wrapped"},
      {"0,1e2147483647", false, 0, ""},
      {"1e-2147483648", true, 0, "far below a unit is zero"},
      {"5e-99999999999999999999", true, 0, ""},
      {"0e99999999999999999999", true, 0, "zero stays zero"},
  };
  for (const Case& c : cases) {
    Currency v;
    EXPECT_EQ(TryStrToCurr(QString::fromUtf8(c.Text), v), c.Ok) << c.Text << " " << c.Why;
    if (c.Ok) {
      EXPECT_EQ(v.Raw, c.Raw) << c.Text << " " << c.Why;
    }
  }
  EXPECT_EQ(ErrorOf([] { StrToCurr(QStringLiteral("x")); }), QStringLiteral("'x' is not a valid floating point value"));
}

TEST_F(ParseFixture, DatesFollowTheShortDateFormat) {
  struct Case {
    const char* Text;
    bool Ok;
    // The pinned clock supplies 2026 for "5.3". The two-digit window runs from 1976, fifty years
    // before that, to 2075, so 99 means 1999, 75 means 2075 and 26 means 2026.
    int Y, M, D;
    const char* Why;
  } cases[] = {
      {"05.03.2026", true, 2026, 3, 5, ""},
      {" 5.3.2026 ", true, 2026, 3, 5, ""},
      {"5.3", true, 2026, 3, 5, "a missing year is this year"},
      {"5.3.26", true, 2026, 3, 5, ""},
      {"5.3.99", true, 1999, 3, 5, "two-digit years: the hundred years from 1976"},
      {"5.3.75", true, 2075, 3, 5, ""},
      {"29.02.2024", true, 2024, 2, 29, ""},
      {"29.02.2026", false, 0, 0, 0, "no such day"},
      {"31.04.2026", false, 0, 0, 0, ""},
      {"05/03/2026", false, 0, 0, 0, "only the settings' separator"},
      {"05.13.2026", false, 0, 0, 0, ""},
      {"05.03.2026x", false, 0, 0, 0, ""},
      {"", false, 0, 0, 0, ""},
      {"5", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Day -1 is 1899-12-29, which no row expects, so a result that was never stored shows up.
    TDateTime v = -1;
    EXPECT_EQ(TryStrToDate(QString::fromUtf8(c.Text), v), c.Ok) << c.Text << " " << c.Why;
    if (c.Ok) {
      EXPECT_EQ(v, EncodeDate(Word(c.Y), Word(c.M), Word(c.D))) << c.Text << " " << c.Why;
    }
  }
  // Other orders follow the pattern's first field.
  TFormatSettings us = TFormatSettings::Invariant();
  // The invariant pattern puts the month first, so "3/5/2026" is 5 March, not 3 May.
  EXPECT_EQ(StrToDate(QStringLiteral("3/5/2026"), us), EncodeDate(2026, 3, 5));
  // Pattern and separator are set together: the first gives the order of the fields, and the
  // second is the character the text must have between them.
  us.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  us.DateSeparator = QLatin1Char('-');
  EXPECT_EQ(StrToDate(QStringLiteral("2026-03-05"), us), EncodeDate(2026, 3, 5));
  EXPECT_EQ(ErrorOf([] { StrToDate(QStringLiteral("32.01.2026")); }),
            QStringLiteral("'32.01.2026' is not a valid date"));
}

TEST_F(ParseFixture, TimesAndDateTimes) {
  struct Case {
    const char* Text;
    bool Ok;
    // Hour, minute, second and millisecond. The part after the decimal separator is a fraction of
    // a second, so ",5" is 500 ms and not 5. With AM or PM the hour must be on the twelve-hour
    // clock: "12:00 am" is 0, "12 PM" is 12, and "13:00 PM" is refused. A bare "14" could be
    // anything, so it is not a time.
    int H, N, S, Z;
    const char* Why;
  } cases[] = {
      {"14:07", true, 14, 7, 0, 0, ""},
      {"14:07:09", true, 14, 7, 9, 0, ""},
      {"14:07:09,5", true, 14, 7, 9, 500, "milliseconds after the decimal separator"},
      {"2:07 PM", true, 14, 7, 0, 0, ""},
      {"12:00 am", true, 0, 0, 0, 0, ""},
      {"12 PM", true, 12, 0, 0, 0, "an hour alone needs AM/PM"},
      {"14", false, 0, 0, 0, 0, ""},
      {"25:00", false, 0, 0, 0, 0, ""},
      {"14:60", false, 0, 0, 0, 0, ""},
      {"13:00 PM", false, 0, 0, 0, 0, ""},
      {"14.07", false, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToTime(QString::fromUtf8(c.Text), v), c.Ok) << c.Text << " " << c.Why;
    if (c.Ok) {
      EXPECT_EQ(v, EncodeTime(Word(c.H), Word(c.N), Word(c.S), Word(c.Z))) << c.Text;
    }
  }
  TDateTime v;
  // ASSERT stops the test if parsing fails, so the comparison after it does not use a value that
  // was never set.
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("05.03.2026 14:07:09"), v));
  EXPECT_EQ(v, EncodeDateTime(2026, 3, 5, 14, 7, 9, 0));
  // A date alone means midnight of that day.
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("05.03.2026"), v));
  EXPECT_EQ(v, EncodeDate(2026, 3, 5));
  // A time alone leaves the day part at 0, so the result equals the bare fraction.
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("14:07"), v));
  EXPECT_EQ(v, EncodeTime(14, 7, 0, 0));
  // A valid date does not save the text: whatever follows it must be a valid time.
  EXPECT_FALSE(TryStrToDateTime(QStringLiteral("05.03.2026 x"), v));
  EXPECT_FALSE(TryStrToDateTime(QStringLiteral("05.03.2026 25:00"), v));
  // Text written by DateTimeToStr reads back.
  const TDateTime t = EncodeDateTime(1999, 12, 31, 23, 59, 58, 0);
  EXPECT_EQ(StrToDateTime(DateTimeToStr(t)), t);
  EXPECT_EQ(ErrorOf([] { StrToTime(QStringLiteral("x")); }), QStringLiteral("'x' is not a valid time"));
  EXPECT_EQ(ErrorOf([] { StrToDateTime(QStringLiteral("1.1.2026 x")); }),
            QStringLiteral("'1.1.2026 x' is not a valid date and time"));
}

TEST_F(RussianFormatSettings, Booleans) {
  struct Case {
    const char* Text;
    // Names are matched without regard to case or surrounding blanks. Other text is read as a
    // number with the settings' decimal separator, and any value but zero is true, so "2,5" is
    // true. "yes" is neither a name nor a number and is refused.
    bool Ok, Value;
  } cases[] = {
      {"True", true, true}, {"false", true, false}, {" TRUE ", true, true}, {"0", true, false},
      {"-1", true, true},   {"2,5", true, true},    {"yes", false, false},  {"", false, false},
  };
  for (const Case& c : cases) {
    bool v = false;
    EXPECT_EQ(TryStrToBool(QString::fromUtf8(c.Text), v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
  // The default form is numeric, with -1 for true; the second argument selects the names.
  // TryStrToBool accepts both forms.
  EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
  EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
  EXPECT_EQ(BoolToStr(true, true), QStringLiteral("True"));
  EXPECT_EQ(ErrorOf([] { StrToBool(QStringLiteral("maybe")); }),
            QStringLiteral("'maybe' is not a valid boolean value"));
}
