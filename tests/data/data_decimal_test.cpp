// The exact decimal: its value type and the field that keeps it.

#include "data_fixture.h"
#include "platform/data/Bcd.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// Checks the decimal value type on its own, then the dataset field built on it. Texts are parsed
// into TBcd and written back, so a lost digit shows as a changed string; comparison, rescaling and
// conversion to currency and double are tried at their limits. The field test then runs one
// dataset through reading, editing, cancelling, posting, sorting and searching, and its later
// steps rely on the values the earlier ones left.
TEST(DataBcd, TextsReadAndWriteEveryDigit) {
  struct Case {
    const char* text;
    bool ok;
    const char* written;  // BcdToStr with ","
    int precision;
  } cases[] = {
      {"0", true, "0", 1},
      {"-0.50", true, "-0,50", 2},
      {"+.5", true, "0,5", 1},
      {"7.", true, "7", 1},
      {"000123.4500", true, "123,4500", 7},
      {"0.000000000000000001", true, "0,000000000000000001", 1},
      {"18446744073709551615", true, "18446744073709551615", 20},
      {"-99999999999999999999999999999999999999", true, "-99999999999999999999999999999999999999", 38},
      {"999999999999999999999999999999999999999", false, "", 0},
      {"1,5", true, "1,5", 2},
      {"1.2.3", false, "", 0},
      {"1e5", false, "", 0},
      {"", false, "", 0},
      {"-", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TBcd v;
    // The separator passed is a comma, yet the cases with a dot are read as well.
    ASSERT_EQ(TryStrToBcd(QString::fromUtf8(c.text), v, QLatin1Char(',')), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(Str(BcdToStr(v, QLatin1Char(','))), c.written);
    // Leading zeros don't count, trailing ones of the fraction do: "000123.4500" keeps 1234500, 7
    // digits, while a plain zero has 1.
    EXPECT_EQ(v.Precision(), c.precision);
  }
}

TEST(DataBcd, ComparesRoundsAndConverts) {
  auto bcd = [](const char* t) {
    TBcd v;
    EXPECT_TRUE(TryStrToBcd(QString::fromLatin1(t), v)) << t;
    return v;
  };
  EXPECT_EQ(BcdCompare(bcd("1.50"), bcd("1.5")), 0);
  EXPECT_EQ(BcdCompare(bcd("-2"), bcd("1")), -1);
  EXPECT_EQ(BcdCompare(bcd("10"), bcd("9.99999999999999999999")), 1);
  // Bringing both sides to one decimal place would take 39 digits, more than a value holds, and
  // the order must still come out right.
  EXPECT_EQ(BcdCompare(bcd("99999999999999999999999999999999999999"), bcd("0.1")), 1);
  struct Round {
    const char* from;
    int scale;
    const char* to;
  } rounds[] = {{"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"}, {"1.004", 2, "1.00"}, {"2.5", 0, "3"}, {"7", 3, "7.000"}};
  // Halves go away from zero on both sides: 1.005 gives 1.01 and -1.005 gives -1.01.
  for (const Round& r : rounds) {
    TBcd out;
    ASSERT_TRUE(BcdRescale(bcd(r.from), r.scale, out));
    EXPECT_EQ(Str(BcdToStr(out)), r.to) << r.from;
  }
  TBcd out;
  EXPECT_FALSE(BcdRescale(bcd("99999999999999999999999999999999999999"), 1, out));
  Currency c;
  EXPECT_TRUE(BcdToCurrency(bcd("-922337203685477.5808"), c));
  EXPECT_EQ(c.Raw, std::numeric_limits<Int64>::min());
  // Currency counts ten-thousandths in an Int64, so this is one past the greatest; the same digits
  // with a minus are exactly the least.
  EXPECT_FALSE(BcdToCurrency(bcd("922337203685477.5808"), c));
  // A nonzero fifth decimal is refused, not rounded; zeros there, as in the next case, do no harm.
  EXPECT_FALSE(BcdToCurrency(bcd("0.00001"), c));
  EXPECT_TRUE(BcdToCurrency(bcd("0.00010000"), c));
  EXPECT_EQ(c.Raw, 1);
  ASSERT_TRUE(DoubleToBcd(0.1, out));
  EXPECT_EQ(Str(BcdToStr(out)), "0.1");
  ASSERT_TRUE(DoubleToBcd(-1.5e20, out));
  EXPECT_EQ(Str(BcdToStr(out)), "-150000000000000000000");
  EXPECT_DOUBLE_EQ(BcdToDouble(bcd("123456789.123456789")), 123456789.123456789);
}

class DataDecimalField : public RussianFormatSettings {};

// DECIMAL(20,6): the field keeps digits a double can't, reads and writes text
// with the settings' separator, rounds to its scale, refuses what does not
// fit, and gives a number as its Value.
TEST_F(DataDecimalField, KeepsEveryDigit) {
  TTestDataSet ds;
  ds.AddFieldDef("d", ftFMTBcd, 6);
  // Of 20 digits 6 are decimals, which leaves 14 before the separator. That is why
  // 100000000000000, with 15, is refused below.
  ds.FieldDefs()[0]->SetPrecision(20);
  ds.AddRecord({Variant(QStringLiteral("12345678901234.567891"))});
  ds.AddRecord({Variant(QStringLiteral("2.5"))});
  ds.AddRecord({});
  ds.Open();
  auto* f = dynamic_cast<TFMTBCDField*>(ds.FieldByName(QStringLiteral("d")));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Size(), 6);
  EXPECT_EQ(f->Precision(), 20);
  EXPECT_EQ(Str(f->AsString()), "12345678901234,567891");
  EXPECT_EQ(Str(f->DisplayText()), "12345678901234,567891");
  // Six decimals don't fit a Currency exactly, so Value falls back to a double.
  EXPECT_EQ(VarType(f->Value()), varDouble);
  EXPECT_DOUBLE_EQ(f->AsFloat(), 12345678901234.567891);
  EXPECT_EQ(f->AsCurrency().Raw, 123456789012345679LL);  // rounded to four places
  ds.Edit();
  struct Case {
    Variant given;
    const char* stored;
  } cases[] = {
      {Variant(QStringLiteral("-0,0000005")), "-0,000001"},
      {Variant(QStringLiteral("99999999999999,9999994")), "99999999999999,999999"},
      {Variant(Currency::FromDouble(1.25)), "1,250000"},
      {Variant(42), "42,000000"},
      {Variant(0.1), "0,100000"},
  };
  for (const Case& c : cases) {
    f->SetValue(c.given);
    EXPECT_EQ(Str(f->AsString()), c.stored);
  }
  for (const char* bad : {"100000000000000", "abc", "1.2.3"}) {
    SCOPED_TRACE(bad);
    // A refused text throws and leaves the last good value, 0.1, in place.
    EXPECT_ANY_THROW(f->SetAsString(QString::fromLatin1(bad)));
    EXPECT_EQ(Str(f->AsString()), "0,100000");
  }
  // Drops the trial values, so the first record has its long number again for the Locate at the
  // end.
  ds.Cancel();
  // Value is a Currency when the value is one exactly; the old value of an
  // edit too.
  ds.Next();
  EXPECT_EQ(VarType(f->Value()), varCurrency);
  EXPECT_EQ(f->Value().AsCurrency().Raw, 25000);
  ds.Edit();
  f->SetAsString(QStringLiteral("3"));
  EXPECT_EQ(VarType(f->OldValue()), varCurrency);
  ds.Post();
  // Sorting and searching go by value, not by text.
  ds.SetSort(QStringLiteral("d"));
  // The null record sorts first, then 3 ahead of 12345678901234.567891; as texts, "1..." would
  // come before "3".
  ds.First();
  EXPECT_TRUE(f->IsNull());
  ds.Next();
  EXPECT_EQ(Str(f->AsString()), "3,000000");
  EXPECT_TRUE(ds.Locate(QStringLiteral("d"), Variant(3), {}));
  EXPECT_TRUE(ds.Locate(QStringLiteral("d"), Variant(12345678901234.567891), {}));
}
