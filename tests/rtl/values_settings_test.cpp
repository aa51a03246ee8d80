// Format settings taken from a locale.

#include "platform/rtl/SysUtils.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <QLocale>

#include <gtest/gtest.h>

// Turns a QLocale into a TFormatSettings and checks the result against known values. The Russian
// case compares it field by field with the pinned test set, then formats one amount through both.
// The United States case uses literals, including date and time patterns already rewritten in the
// notation that FormatDateTime reads. The last case works on the global FormatSettings, which a
// scoped guard replaces and then puts back.
TEST(RtlValuesSettings, RussianLocaleGivesTheRussianSet) {
  const TFormatSettings fs = GetLocaleFormatSettings(QLocale(QLocale::Russian, QLocale::Russia));
  const TFormatSettings pinned = RussianSettings();
  EXPECT_EQ(fs.DecimalSeparator, pinned.DecimalSeparator);
  EXPECT_EQ(fs.ThousandSeparator, pinned.ThousandSeparator);
  EXPECT_EQ(fs.CurrencyString, pinned.CurrencyString);
  EXPECT_EQ(fs.CurrencyFormat, pinned.CurrencyFormat);
  EXPECT_EQ(fs.NegCurrFormat, pinned.NegCurrFormat);
  EXPECT_EQ(fs.ShortDateFormat, pinned.ShortDateFormat);
  EXPECT_EQ(fs.LongTimeFormat, pinned.LongTimeFormat);
  EXPECT_EQ(fs.DateSeparator, pinned.DateSeparator);
  EXPECT_EQ(fs.TimeSeparator, pinned.TimeSeparator);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(fs.LongMonthNames[i], pinned.LongMonthNames[i]) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(fs.LongDayNames[i], pinned.LongDayNames[i]) << i;
  // The same amount reads the same through either set.
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, fs),
            FormatFloat(QStringLiteral("#,##0.00"), 1234.5, pinned));
}

TEST(RtlValuesSettings, EnglishLocaleTranslatesQtPatterns) {
  const TFormatSettings fs = GetLocaleFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
  EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(','));
  EXPECT_EQ(fs.CurrencyString, QStringLiteral("$"));
  EXPECT_EQ(fs.CurrencyFormat, 0);
  EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("m/d/yyyy"));
  EXPECT_EQ(fs.DateSeparator, QLatin1Char('/'));
  // "tt" stands for the long time format, so 14:05:06 printed as 2:05:06 PM shows that the
  // translated pattern kept the 12-hour clock and its AM/PM mark.
  EXPECT_EQ(FormatDateTime(QStringLiteral("tt"), EncodeTime(14, 5, 6, 0), fs), QStringLiteral("2:05:06 PM"));
  EXPECT_EQ(fs.LongMonthNames[0], QStringLiteral("January"));
  EXPECT_EQ(fs.ShortDayNames[0], QStringLiteral("Sun"));
}

TEST(RtlValuesSettings, FixtureRestoresTheGlobalSettings) {
  const TFormatSettings before = FormatSettings;
  {
    // FloatToStr gets no settings argument below, so the comma proves the global was replaced
    // while the guard lives.
    PinnedFormatSettings pin(RussianSettings());
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1,5"));
  }
  EXPECT_EQ(FormatSettings.DecimalSeparator, before.DecimalSeparator);
  EXPECT_EQ(FormatSettings.ShortDateFormat, before.ShortDateFormat);
}
