// Edit formats of the date-time edit: masks and element positions, the three
// format errors, display formats, reading a text into a stamp, correcting and
// encoding it, the century window and stepping an element.
#include "dbcontrols/DateTimeEditFormats.h"
#include "platform/rtl/Mask.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

namespace {

// The clock stands at 17 March 2026, 12:00.
class DateTimeFormatsTest : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    SetClock([] { return EncodeDateTime(2026, 3, 17, 12, 0, 0, 0); });
  }
  void TearDown() override {
    ResetClock();
    RussianFormatSettings::TearDown();
  }
  static String Stamp(const Variant& V) {
    return VarIsNull(V) ? String("Null") : FormatDateTime("yyyy-mm-dd hh:nn:ss", V.AsDateTime());
  }
};

}  // namespace

TEST_F(DateTimeFormatsTest, EditFormatsGiveMasksAndElementPositions) {
  TDateTimeElementsMaskPosEh p;
  EXPECT_EQ(EditFormatToEditMask("DD/MM/YYYY HH:NN:SS", p), QStringLiteral("!99/99/9999 99:99:99;1; "));
  struct {
    const TElementMaskPosEh& E;
    int Pos, Length;
  } elements[] = {{p.Day, 1, 2}, {p.Month, 4, 2}, {p.Year, 7, 4}, {p.Hour, 12, 2}, {p.Min, 15, 2}, {p.Sec, 18, 2}};
  for (const auto& e : elements) {
    EXPECT_TRUE(e.E.Present);
    EXPECT_EQ(e.E.Pos, e.Pos);
    EXPECT_EQ(e.E.Length, e.Length);
  }

  struct Case {
    const char* Format;
    const char* Mask;
  } cases[] = {
      {"DD/MM/YY", "!99/99/99;1; "},     {"hh:nn", "!99:99;1; "},
      {"DD A MM", "!99 \\A 99;1; "},  // a mask character is escaped
      {"\\DDD.MM", "!D99.99;1; "},    // an escaped letter is a literal
      {"YYYY-MM-DD", "!9999-99-99;1; "},
  };
  for (const Case& c : cases) {
    TDateTimeElementsMaskPosEh q;
    EXPECT_EQ(EditFormatToEditMask(c.Format, q), QString::fromUtf8(c.Mask)) << c.Format;
  }
  TDateTimeElementsMaskPosEh q;
  EditFormatToEditMask("\\DDD.MM", q);
  EXPECT_EQ(q.Day.Pos, 2) << "the escaping backslash takes no position";
  EXPECT_FALSE(q.Year.Present);
  EXPECT_EQ(q.Year.Pos, -1);
}

TEST_F(DateTimeFormatsTest, MalformedFormatsRaiseTheirMessages) {
  struct Case {
    const char* Format;
    const char* Message;
  } cases[] = {
      {"D/MM/YYYY", "Invalid datetime format element length: \"D\""},
      {"DD.MM.YYY", "Invalid datetime format element length: \"Y\""},
      {"DD.MM.DD", "Duplicating datetime format element: \"D\""},
      {"YYYYY", "Element in EditFormat: \"YYYYY\" is too long. Pos: 5"},
      {"HH:NNN", "Element in EditFormat: \"HH:NNN\" is too long. Pos: 6"},
  };
  for (const Case& c : cases) {
    TDateTimeElementsMaskPosEh p;
    try {
      EditFormatToEditMask(c.Format, p);
      ADD_FAILURE() << c.Format;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
}

TEST_F(DateTimeFormatsTest, DisplayFormatsAndBlankedCopies) {
  struct Case {
    const char* Format;
    const char* Display;
    const char* Blanked;
  } cases[] = {
      {"DD/MM/YYYY", "DD/MM/YYYY", "DD/MM/YYYY"},
      {"dd\\.mm", "DD'.'MM", "DD MM"},
      {"DD.MM.YYYY hh:nn", "DD'.'MM'.'YYYY' 'HH:NN", "DD MM YYYY HH:NN"},
      {"HH' ч", "HH''' ч'", "HH   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeEditFormatToDisplayFormat(QString::fromUtf8(c.Format)), QString::fromUtf8(c.Display)) << c.Format;
    EXPECT_EQ(RemoveNonFormatDateTimeText(QString::fromUtf8(c.Format)), QString::fromUtf8(c.Blanked)) << c.Format;
  }
  EXPECT_EQ(
      FormatDateTime(DateTimeEditFormatToDisplayFormat("DD/MM/YYYY HH:NN"), EncodeDateTime(2026, 3, 7, 9, 5, 0, 0)),
      QStringLiteral("07.03.2026 09:05"));
}

TEST_F(DateTimeFormatsTest, TwoDigitYearsGoIntoTheCenturyWindow) {
  // 2026 - 60 = 1966: 65 is 2065, 66 is 1966.
  struct Case {
    int Year, Expanded;
  } cases[] = {{65, 2065}, {66, 1966}, {0, 2000}, {99, 1999}, {100, 100}, {2024, 2024}};
  for (const Case& c : cases) EXPECT_EQ(ExpandYear(c.Year), c.Expanded) << c.Year;

  TDateTimeElementsMaskPosEh yy, yyyy;
  EditFormatToEditMask("DD.MM.YY", yy);
  EditFormatToEditMask("DD.MM.YYYY", yyyy);
  TDateTimeStampEh s;
  EXPECT_TRUE(DateTimeStrToDate("01.01.25", yy, s));
  EXPECT_EQ(s.Year, 2025);
  // A four-digit year is the year typed.
  EXPECT_TRUE(DateTimeStrToDate("01.01.0025", yyyy, s));
  EXPECT_EQ(s.Year, 25);
  Variant v = Null();
  EXPECT_TRUE(DateTimeStampToVarValue(s, yyyy, v, true));
  EXPECT_EQ(YearOf(v.AsDateTime()), 25) << "corrected, and still year 25";
}

TEST_F(DateTimeFormatsTest, ReadingCorrectingAndEncodingTexts) {
  TDateTimeElementsMaskPosEh date;
  EditFormatToEditMask("DD.MM.YYYY", date);
  TDateTimeStampEh s;

  // A blank day: unreadable, and today's day once corrected.
  EXPECT_FALSE(DateTimeStrToDate("  .05.2024", date, s));
  EXPECT_EQ(s.Day, -1);
  EXPECT_EQ(s.Month, 5);
  Variant v = Null();
  EXPECT_TRUE(DateTimeStampToVarValue(s, date, v, true));
  EXPECT_EQ(Stamp(v), QStringLiteral("2024-05-17 00:00:00"));

  // 31 February: only with correction (the last day of the month).
  DateTimeStrToDate("31.02.2024", date, s);
  v = Null();
  EXPECT_FALSE(DateTimeStampToVarValue(s, date, v, false));
  EXPECT_TRUE(VarIsNull(v));
  EXPECT_TRUE(DateTimeStampToVarValue(s, date, v, true));
  EXPECT_EQ(Stamp(v), QStringLiteral("2024-02-29 00:00:00"));

  // A date-only format keeps the previous value's time of day.
  v = VarFromDateTime(EncodeDateTime(2024, 5, 1, 10, 30, 0, 0));
  DateTimeStrToDate("02.05.2024", date, s);
  EXPECT_TRUE(DateTimeStampToVarValue(s, date, v, false));
  EXPECT_EQ(Stamp(v), QStringLiteral("2024-05-02 10:30:00"));

  // A time-only format keeps the previous value's day.
  TDateTimeElementsMaskPosEh time;
  EditFormatToEditMask("HH:NN", time);
  DateTimeStrToDate("18:45", time, s);
  EXPECT_TRUE(DateTimeStampToVarValue(s, time, v, false));
  EXPECT_EQ(Stamp(v), QStringLiteral("2024-05-02 18:45:00"));

  // Seconds typed leave no milliseconds of the previous value behind (a
  // server's DATETIME would round 10:30:00.600 into 10:30:01); a format
  // without seconds keeps them with the rest of the time of day.
  TDateTimeElementsMaskPosEh full;
  EditFormatToEditMask("DD.MM.YYYY HH:NN:SS", full);
  v = VarFromDateTime(EncodeDateTime(2024, 5, 1, 9, 0, 0, 600));
  DateTimeStrToDate("15.03.2025 10:30:00", full, s);
  EXPECT_TRUE(DateTimeStampToVarValue(s, full, v, false));
  EXPECT_EQ(v.AsDateTime(), EncodeDateTime(2025, 3, 15, 10, 30, 0, 0));
  v = VarFromDateTime(EncodeDateTime(2024, 5, 1, 9, 0, 0, 600));
  DateTimeStrToDate("18:45", time, s);
  EXPECT_TRUE(DateTimeStampToVarValue(s, time, v, false));
  EXPECT_EQ(v.AsDateTime(), EncodeDateTime(2024, 5, 1, 18, 45, 0, 600));

  // Nothing typed: Null.
  DateTimeStrToDate("  .  .    ", date, s);
  EXPECT_TRUE(DateTimeStampToVarValue(s, date, v, false));
  EXPECT_TRUE(VarIsNull(v));

  // Parts kept from the previous value that do not fit the new ones.
  TDateTimeElementsMaskPosEh dayOnly;
  EditFormatToEditMask("DD", dayOnly);
  v = VarFromDateTime(EncodeDateTime(2024, 4, 10, 0, 0, 0, 0));
  DateTimeStrToDate("31", dayOnly, s);
  EXPECT_FALSE(DateTimeStampToVarValue(s, dayOnly, v, false)) << "no 31 April";
  EXPECT_TRUE(VarIsNull(v));

  int h = -1, m = 60, sec = 75;
  EXPECT_TRUE(CorrectTime(h, m, sec));
  EXPECT_EQ(std::vector<int>({h, m, sec}), std::vector<int>({0, 59, 59}));
  struct Word {
    const char* Text;
    int Value;
  } words[] = {{"", -1}, {"  ", -1}, {"1 2", 12}, {"1a", -1}, {"007", 7}, {"-3", -1}};
  for (const Word& w : words) EXPECT_EQ(StrToWordCheck(w.Text), w.Value) << w.Text;
}

TEST_F(DateTimeFormatsTest, SteppingTheElementAtTheCaretWrapsAround) {
  const String mask = RemoveNonFormatDateTimeText("DD/MM/YYYY HH:NN:SS");
  struct Case {
    const char* Text;
    int Pos;
    bool Up;
    const char* Result;
    int ElementPos;
  } cases[] = {
      {"31.12.2024 00:59:59", 1, true, "01.12.2024 00:59:59", 1},     // day 31 up: 01
      {"01.12.2024 00:59:59", 2, false, "31.12.2024 00:59:59", 1},    // day 1 down: 31
      {"31.12.2024 00:59:59", 5, true, "31.01.2024 00:59:59", 4},     // month 12 up: 01
      {"31.12.9999 00:59:59", 8, true, "31.12.0001 00:59:59", 7},     // year 9999 up: 0001
      {"31.12.2024 00:59:59", 12, false, "31.12.2024 23:59:59", 12},  // hour 00 down: 23
      {"31.12.2024 00:59:59", 16, true, "31.12.2024 00:00:59", 15},   // minute 59 up: 00, the hour stays
      {"31.12.2024 00:5 :59", 15, true, "31.12.2024 00:01:59", 15},   // not a number: 0, up: 01
      {"31.12.2024 00:59:59", 3, true, "31.01.2024 00:59:59", 4},     // on a separator: the next element
  };
  for (const Case& c : cases) {
    int pos = c.Pos, len = 0;
    String result;
    EXPECT_TRUE(IncrementStrDateAtPos(QString::fromUtf8(c.Text), mask, c.Up, pos, len, result)) << c.Text;
    EXPECT_EQ(result, QString::fromUtf8(c.Result)) << c.Text << " at " << c.Pos;
    EXPECT_EQ(pos, c.ElementPos) << c.Text;
  }
  // A time-only format steps its own elements.
  int pos = 4, len = 0;
  String result;
  EXPECT_TRUE(IncrementStrDateAtPos("23:59", RemoveNonFormatDateTimeText("HH:NN"), true, pos, len, result));
  EXPECT_EQ(result, QStringLiteral("23:00"));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 2);

  // Finding the element for a separator typed at a position.
  pos = 14;  // ':' before the minutes
  EXPECT_TRUE(GetFormatElementAtPos(mask, pos, len));
  EXPECT_EQ(pos, 15);
  pos = 30;  // past the end: the last element
  EXPECT_TRUE(GetFormatElementAtPos(mask, pos, len));
  EXPECT_EQ(pos, 18);
}

// A backslash or an underscore written as a literal of the format is one
// position of the mask too: the elements after it are read and stepped where
// the format puts them.
TEST_F(DateTimeFormatsTest, LiteralBackslashesAndUnderscoresKeepTheElementsInPlace) {
  struct Case {
    const char* Format;
    const char* Mask;
    const char* Text;
  } cases[] = {
      {"DD\\\\MM\\\\YYYY", "!99\\\\99\\\\9999;1; ", "07\\11\\1917"},
      {"DD_MM_YYYY", "!99\\_99\\_9999;1; ", "07_11_1917"},
      {"DD\\\\.MM.YYYY", "!99\\\\.99.9999;1; ", "07\\.11.1917"},
  };
  for (const Case& c : cases) {
    TDateTimeElementsMaskPosEh p;
    const String mask = EditFormatToEditMask(c.Format, p);
    EXPECT_EQ(mask, QString::fromUtf8(c.Mask)) << c.Format;
    const TEditMask m(mask);
    const String blanked = RemoveNonFormatDateTimeText(c.Format);
    EXPECT_EQ(m.Length(), blanked.size()) << c.Format;
    const String text = m.EditTextFromText(QString::fromUtf8(c.Text));
    EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Format;
    TDateTimeStampEh stamp;
    EXPECT_TRUE(DateTimeStrToDate(text, p, stamp)) << c.Format;
    EXPECT_EQ(stamp.Day, 7);
    EXPECT_EQ(stamp.Month, 11);
    EXPECT_EQ(stamp.Year, 1917);
    int pos = p.Year.Pos, len = 0;
    String stepped;
    EXPECT_TRUE(IncrementStrDateAtPos(text, blanked, true, pos, len, stepped));
    EXPECT_EQ(stepped, String(text).replace(QStringLiteral("1917"), QStringLiteral("1918"))) << c.Format;
  }
  // A format longer than an edit holds is refused before its mask is made.
  TDateTimeElementsMaskPosEh p;
  try {
    EditFormatToEditMask("DD/MM/YYYY " + String(TEditMask::kMaxLength, QLatin1Char('-')), p);
    ADD_FAILURE() << "made a mask of a format longer than an edit";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The edit format is 32778 characters long, more than the 32767 allowed"));
  }
}
