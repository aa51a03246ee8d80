// Display texts of field values and the numeric field types.
#include "controls/DataFunctions.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/rtl/RussianFormatSettings.h"

// Checks how field values become display text and which field types count as numeric. The text
// cases run under the Russian format settings of the fixture's base, so the expected strings
// depend on its decimal comma, no-break space between thousands and dotted dates.
class FieldDisplayTest : public RussianFormatSettings {};

// ftAutoInc, ftLargeint and ftExtended hold numbers too, yet must give false.
TEST(DataFunctions, NumericFieldTypes) {
  struct Case {
    TFieldType Type;
    bool Numeric;
  } cases[] = {{ftSmallint, true},  {ftInteger, true}, {ftWord, true},      {ftFloat, true},
               {ftCurrency, true},  {ftBCD, true},     {ftFMTBcd, true},    {ftAutoInc, false},
               {ftLargeint, false}, {ftString, false}, {ftDateTime, false}, {ftExtended, false}};
  for (const Case& c : cases) EXPECT_EQ(IsFieldTypeNumeric(c.Type), c.Numeric) << int(c.Type);
}

TEST_F(FieldDisplayTest, ValueTextsByFieldType) {
  TIntegerField i(nullptr);
  TFloatField f(nullptr);
  TFloatField money(nullptr);
  // With an empty format this flag alone turns "2,5" into "2,50" with the currency sign.
  money.SetCurrency(true);
  TDateTimeField dt(nullptr);
  TStringField s(nullptr);
  const TDateTime when = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 0);
  struct Case {
    Variant Value;
    TField* Field;
    const char* Format;
    const char* Text;
  } cases[] = {
      {Null(), &i, "", ""},
      {Unassigned(), &f, "", ""},
      {1234, &i, "", "1234"},
      {1234, &i, "#,##0.00", "1\u00A0234,00"},
      {2.5, &f, "", "2,5"},
      {2.5, &f, "0.000", "2,500"},
      {2.5, &money, "", "2,50 \u20BD"},
      {when, &dt, "", "05.03.2026 14:07:09"},
      {when, &dt, "dd/mm", "05.03"},
      {String("abc"), &s, "", "abc"},
  };
  // The slash in "dd/mm" stands for the date separator, hence "05.03".
  for (const Case& c : cases)
    EXPECT_EQ(FieldValueToDispayValue(c.Value, c.Field, QString::fromUtf8(c.Format)), QString::fromUtf8(c.Text))
        << c.Text;
  // An empty field list counts as modifiable.
  EXPECT_TRUE(FieldsCanModify({}));
}
