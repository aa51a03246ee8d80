// Rounding, integer helpers, money arithmetic and the calendar.

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pins the exact results of rounding, integer scaling, money arithmetic and date conversion, along
// with the errors raised at the edges of their ranges. Round and Currency send ties to the even
// neighbour, while MulDiv and SimpleRoundTo send them away from zero, so the helpers are not
// interchangeable. Money is an integer count of 1/10000, and a date is a day number with the time
// of day as its fraction. The last test replaces the clock and tick source behind Now and
// GetTickCount, and has to reset them before it ends.
TEST(RtlValuesNumbers, RoundHalfToEven) {
  // Adding 0.5 and truncating would not pass: 0.49999999999999994 + 0.5 is already 1.0 in double
  // arithmetic, and 4503599627370497.0 + 0.5 becomes 4503599627370498.
  const struct {
    double In;
    Int64 Out;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {-2.5, -2},
               {-0.5, 0},
               {3.5, 4},
               {-1.5, -2},
               {2.4999, 2},
               {2.5001, 3},
               {-2.6, -3},
               {1e15 + 0.5, 1000000000000000},
               // The largest values below one half, and the edge of the
               // values with a fraction.
               {0.49999999999999994, 0},
               {-0.49999999999999994, 0},
               {4503599627370495.5, 4503599627370496},
               {-4503599627370495.5, -4503599627370496},
               {4503599627370497.0, 4503599627370497},
               {1e18, 1000000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.In), c.Out) << c.In;
  // 1e19 is above the Int64 maximum of about 9.22e18, so there is no value to return.
  EXPECT_THROW(Round(1e19), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
}

TEST(RtlValuesNumbers, TruncIntFrac) {
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_THROW(Trunc(-1e19), EInvalidOp);
  // Int drops the fraction toward zero like Trunc, but its result stays a floating-point number.
  EXPECT_EQ(Int(-2.7), -2.0);
  // The fraction keeps the sign of the input, so Int and Frac add up to the original value.
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
}

TEST(RtlValuesNumbers, MulDivRoundsAndGuards) {
  const struct {
    // Halves go away from zero: 5 * 5 / 2 = 12.5 gives 13. The product needs more than 32 bits,
    // since 100000 * 100000 is 10000000000 before the division by 10 brings it back into range. A
    // zero divisor or a result outside Integer gives -1.
    Integer A, B, C, Out;
  } cases[] = {{10, 3, 4, 8},          {-10, 3, 4, -8},
               {5, 5, 2, 13},          {7, 1, 3, 2},
               {1, 1, 0, -1},          {100000, 100000, 10, 1000000000},
               {2147483647, 2, 1, -1}, {2147483647, 2147483647, 2147483647, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Out) << c.A << "*" << c.B << "/" << c.C;
}

TEST(RtlValuesNumbers, SimpleRoundToOnDecimalText) {
  const struct {
    double In;
    // A power of ten, not a count of decimals: -2 rounds to hundredths, 1 to tens, 2 to hundreds.
    int Digits;
    double Out;
  } cases[] = {{1.005, -2, 1.01}, {12.345, -2, 12.35}, {-2.5, 0, -3},      {1234.5, 1, 1230},
               {1250, 2, 1300},   {0.0004, -3, 0},     {-0.125, -2, -0.13}};
  for (const auto& c : cases) EXPECT_EQ(SimpleRoundTo(c.In, c.Digits), c.Out) << c.In << " " << c.Digits;
  // The default is two decimals. The double nearest 2.675 is slightly below it, so binary rounding
  // would give 2.67; working on the decimal text gives 2.68.
  EXPECT_EQ(SimpleRoundTo(2.675), 2.68);
}

TEST(RtlValuesNumbers, CurrencyArithmetic) {
  const Currency tenth = Currency::FromRaw(1000);
  EXPECT_EQ((tenth + Currency::FromRaw(2000)).Raw, 3000);  // 0.1 + 0.2 is exactly 0.3
  // 1.5 * 1.5: the raw product 225000000 carries the scale twice, so it is divided by 10000 to
  // give 22500, which is 2.25.
  EXPECT_EQ((Currency::FromRaw(15000) * Currency::FromRaw(15000)).Raw, 22500);
  EXPECT_EQ((Currency::FromInt(1) / Currency::FromInt(3)).Raw, 3333);
  EXPECT_EQ((Currency::FromInt(2) / Currency::FromInt(3)).Raw, 6667);
  // Products round to 1/10000, ties to even.
  EXPECT_EQ((Currency::FromRaw(1) * Currency::FromRaw(5000)).Raw, 0);
  // 0.0003 * 0.5 is 1.5 raw units, which goes to the even 2; the 0.5 units of the case before go
  // to 0.
  EXPECT_EQ((Currency::FromRaw(3) * Currency::FromRaw(5000)).Raw, 2);
  EXPECT_EQ((Currency::FromRaw(-3) * Currency::FromRaw(5000)).Raw, -2);
  // A plain integer operand is a bare factor, not money, so the raw value is multiplied without
  // rescaling.
  EXPECT_EQ((Currency::FromRaw(100) * 3).Raw, 300);
  EXPECT_EQ((Currency::FromRaw(100) / 3).Raw, 33);
  EXPECT_EQ(-Currency::FromRaw(5), Currency::FromRaw(-5));
  // 2.5 goes to 2 and 3.5, on the next line, to 4: ties go to even here as well.
  EXPECT_EQ(Currency::FromRaw(25000).ToInt64(), 2);
  EXPECT_EQ(Currency::FromRaw(35000).ToInt64(), 4);
  EXPECT_EQ(Currency::FromDouble(1.23456).Raw, 12346);
  EXPECT_LT(Currency::FromRaw(-1), Currency());

  const Currency max = Currency::FromRaw(std::numeric_limits<Int64>::max());
  EXPECT_THROW(max + Currency::FromRaw(1), EOverflow);
  EXPECT_THROW(max * Currency::FromInt(2), EOverflow);
  // The smallest Int64 has no positive counterpart, so even a change of sign can overflow.
  EXPECT_THROW(-Currency::FromRaw(std::numeric_limits<Int64>::min()), EOverflow);
  // 10^15 whole units need a raw value of 10^19, beyond Int64.
  EXPECT_THROW(Currency::FromInt(1000000000000000), EOverflow);
  EXPECT_THROW(Currency::FromDouble(1e16), EOverflow);
  EXPECT_THROW(tenth / Currency(), EZeroDivide);
  EXPECT_THROW(tenth / 0, EZeroDivide);
}

TEST(RtlValuesDates, EncodeDecodeRoundTrip) {
  // Day 0 is 1899-12-30, and earlier dates have negative numbers. The last two checks of this
  // group are the ends of the supported range, years 1 and 9999.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  // Every day of a few centuries decodes to what it was encoded from.
  for (int n = -700000; n <= 2958465; n += 997) {
    Word y, m, d;
    DecodeDate(n, y, m, d);
    // The loop samples one day in 997 and starts before 0001-01-01, so its first values have no
    // date and must decode to year 0.
    if (n < -693593) {
      EXPECT_EQ(y, 0);
      continue;
    }
    EXPECT_EQ(EncodeDate(y, m, d), n) << y << "-" << m << "-" << d;
  }
  Word h, n, s, ms, y, mo, d;
  // The sign belongs to the day only: -1.25 is day -1 plus a quarter of a day, 06:00 on
  // 1899-12-29, not 18:00 on the day before.
  DecodeDateTime(-1.25, y, mo, d, h, n, s, ms);
  EXPECT_EQ(QString::asprintf("%d-%d-%d %d:%d", y, mo, d, h, n), QStringLiteral("1899-12-29 6:0"));
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // Values with no date decode to zeros rather than to garbage.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e7}) {
    DecodeDateTime(bad, y, mo, d, h, n, s, ms);
    // The parts are unsigned, so a sum of zero proves that each one is zero.
    EXPECT_EQ(y + mo + d + h + n + s + ms, 0) << bad;
  }
  // The last millisecond of the day must survive the trip through a fraction without rounding up
  // to the next second.
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(QString::asprintf("%d:%d:%d.%d", h, n, s, ms), QStringLiteral("23:59:59.999"));
}

TEST(RtlValuesDates, InvalidPartsRaise) {
  const struct {
    // 1900 is a century year not divisible by 400, so it has no 29 February; years 0 and 10000 lie
    // just outside the range.
    int Y, M, D;
  } badDates[] = {{2026, 2, 29}, {1900, 2, 29}, {2026, 13, 1}, {2026, 0, 1}, {0, 1, 1}, {10000, 1, 1}, {2026, 4, 31}};
  for (const auto& c : badDates) {
    TDateTime v;
    // The Try form reports the same bad parts by returning false that EncodeDate reports by
    // raising.
    EXPECT_FALSE(TryEncodeDate(Word(c.Y), Word(c.M), Word(c.D), v));
    try {
      EncodeDate(Word(c.Y), Word(c.M), Word(c.D));
      ADD_FAILURE() << c.Y << "-" << c.M << "-" << c.D;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to date encode"));
    }
  }
  try {
    EncodeTime(24, 0, 0, 0);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to time encode"));
  }
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2026, 2, 30, 0, 0, 0, 0), EConvertError);
}

TEST(RtlValuesDates, CalendarHelpers) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2026));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  // A month that does not exist has 0 days; no exception is raised.
  EXPECT_EQ(DaysInMonth(2026, 13), 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(2026, 2, 10)), 28);
  EXPECT_EQ(DaysInMonth(EncodeDate(2026, 12, 10)), 31);
  // Days run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 5)), 5);  // Thursday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 1)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30 was a Saturday
  const TDateTime t = EncodeDateTime(2026, 3, 5, 18, 30, 0, 0);
  EXPECT_EQ(DateOf(t), EncodeDate(2026, 3, 5));
  // Splitting the time from a day number above 46000 loses low bits of the double, so the match is
  // approximate; 1e-9 of a day is under a tenth of a millisecond.
  EXPECT_NEAR(TimeOf(t), EncodeTime(18, 30, 0, 0), 1e-9);
  const struct {
    // The day is cut to the length of the target month: 31 January 2024 plus one month is 29
    // February. Negative counts cross years, so 13 months back from January 2026 is December 2024.
    int Y, M, D, Months, EY, EM, ED;
  } moves[] = {{2024, 1, 31, 1, 2024, 2, 29},
               {2026, 3, 31, -1, 2026, 2, 28},
               {2025, 12, 15, 1, 2026, 1, 15},
               {2026, 1, 15, -13, 2024, 12, 15},
               {2026, 5, 31, 12, 2027, 5, 31}};
  for (const auto& c : moves)
    EXPECT_EQ(IncMonth(EncodeDate(Word(c.Y), Word(c.M), Word(c.D)), c.Months),
              EncodeDate(Word(c.EY), Word(c.EM), Word(c.ED)))
        << c.Y << "-" << c.M << "-" << c.D << " + " << c.Months;
  EXPECT_DOUBLE_EQ(IncMonth(t, 2), EncodeDateTime(2026, 5, 5, 18, 30, 0, 0));
}

TEST(RtlValuesDates, ClockAndTickAreReplaceable) {
  const TDateTime pinned = EncodeDateTime(2026, 3, 5, 18, 30, 0, 0);
  // The lambda refers to the local "pinned", so the clock must be reset before this test returns.
  // The checks in between are EXPECT, which lets a failure still reach ResetClock.
  SetClock([&] { return pinned; });
  EXPECT_EQ(Now(), pinned);
  EXPECT_EQ(Date(), EncodeDate(2026, 3, 5));
  EXPECT_NEAR(Time(), EncodeTime(18, 30, 0, 0), 1e-9);
  ResetClock();
  // Any current date passes; the check only shows that the pinned value is gone.
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));

  LongWord ticks = 1000;
  // Captured by reference, so assigning to "ticks" moves the counter without installing a new
  // source.
  SetTickCountSource([&] { return ticks; });
  EXPECT_EQ(GetTickCount(), 1000u);
  ticks = 1500;
  EXPECT_EQ(GetTickCount(), 1500u);
  ResetTickCountSource();
  // Two separate statements fix the order of the readings; as arguments of one expression they
  // could be evaluated either way round.
  const LongWord a = GetTickCount();
  const LongWord b = GetTickCount();
  EXPECT_GE(b, a);
}
