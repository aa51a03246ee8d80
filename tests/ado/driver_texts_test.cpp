// The DECIMAL and TIME texts the driver delivers, read into values.

#include "platform/ado/Odbc.h"

#include <gtest/gtest.h>

TEST(DriverTexts, TimeTextsReadAsSpansOfDays) {
  struct Case {
    const char* Text;
    bool Read;
    // Expected span in seconds, with the sign covering the whole text; 1:02:03.5 is 3600 + 120 +
    // 3.5 = 3723.5. Refused rows leave it unused.
    double Seconds;
  } cases[] = {
      {"838:59:59.999999", true, 838 * 3600 + 59 * 60 + 59.999999},
      {"-838:59:59", true, -(838 * 3600 + 59 * 60 + 59)},
      {" 1:02:03.5 ", true, 3723.5},
      {"999999999:00:00", true, 999999999.0 * 3600},
      // Hours past nine digits would overflow the microseconds.
      {"9223372036854775807:00:00", false, 0},
      {"1000000000:00:00", false, 0},
      {"12:60", false, 0},
      // No TIME the server sends is longer than a few dozen characters.
      {"                                                                                                    "
       "                            1:00:00", false, 0},
      {"1:2:3.1234567", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a parse that returned true without storing a span would
    // fail the comparison below.
    TDateTime v = -1;
    EXPECT_EQ(OdbcParseTime(QString::fromLatin1(c.Text), v), c.Read) << c.Text;
    // The span is in days, hence 86400. The tolerance is a microsecond up to one second and a
    // millionth of the span beyond, about 0.0037 s for 3723.5.
    if (c.Read) { EXPECT_NEAR(v * 86400.0, c.Seconds, 1e-6 * std::max(1.0, std::abs(c.Seconds)) ) << c.Text; }
  }
}

TEST(DriverTexts, DecimalTextsFitACurrencyOrNot) {
  struct Case {
    const char* Text;
    bool Fits;
    // The amount in ten-thousandths, so "7." gives 70000. Trailing zeros past the fourth decimal
    // are accepted, a nonzero fifth decimal is not.
    Int64 Raw;
  } cases[] = {
      {"-123.4567", true, -1234567},  {"99999999999999.9999", true, 999999999999999999LL},
      {"0.12340000", true, 1234},     {"+.5", true, 5000},
      {"7.", true, 70000},            {"0.00001", false, 0},
      {"123456789012345", false, 0},  {"1.2.3", false, 0},
  };
  for (const Case& c : cases) {
    Currency v;
    EXPECT_EQ(OdbcDecimalToCurrency(QString::fromLatin1(c.Text), v), c.Fits) << c.Text;
    if (c.Fits) { EXPECT_EQ(v.Raw, c.Raw) << c.Text; }
  }
}
