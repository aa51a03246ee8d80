// The grid-free parts of a column's filter: operand types, the filter text
// of a condition, operands quoted so that they read back, the value list's
// check boxes, key lists and lookup keys.

#include "gridfilter/ColumnFilterText.h"
#include "gridfilter/FilterBuilders.h"
#include "tests/gridfilter/filter_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

using gridtools_test::Describe;

namespace {

// The type goes in before the call because the parser converts operands by it. Its bool result is
// dropped, and a refused text throws out of the helper and fails the test. With fdoAuto a bare
// string reads as foLike and a bare number as foEqual.
TSTFilterExpressionEh Parsed(TSTOperandTypeEh type, const String& text, TSTFilterDefaultOperatorEh def = fdoAuto) {
  TSTFilterExpressionEh e;
  e.ExpressionType = type;
  ParseSTFilterExpressionEh(text, e, def);
  return e;
}

// No values give an empty string, while an empty string value gives '', so the two stay distinct.
std::string Values(const std::vector<Variant>& values) {
  QStringList items;
  for (const Variant& v : values) items << gridtools_test::ValueText(v);
  return items.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

// The expected texts depend on the Russian settings: "2,5" is one number and dates read as
// day.month.year.
class ColumnFilterText : public RussianFormatSettings {};

TEST_F(ColumnFilterText, OperandTypesOfFieldTypes) {
  const std::pair<TFieldType, TSTOperandTypeEh> cases[] = {
      {ftInteger, botNumber},  {ftAutoInc, botNumber},    {ftFloat, botNumber},  {ftBCD, botNumber},
      {ftLargeint, botNumber}, {ftDate, botDateTime},     {ftTime, botDateTime}, {ftDateTime, botDateTime},
      {ftBoolean, botBoolean}, {ftWideString, botString}, {ftMemo, botString},   {ftGuid, botString},
      {ftBlob, botNon},        {ftBytes, botNon},         {ftSingle, botNon},    {ftUnknown, botNon},
  };
  for (const auto& [type, operand] : cases)
    EXPECT_EQ(operand, STFldTypeMapEh(type)) << FieldTypeName(type).toStdString();
}

TEST_F(ColumnFilterText, TheTextOfAConditionReadsBackAsTheSameCondition) {
  // The typed column is free input and the text column its normal form: operator words get one
  // spelling, list strings gain quotes, and a bare string gains the ~ that fdoAuto gave it.
  struct Case {
    TSTOperandTypeEh type;
    const char* typed;
    const char* text;
  } cases[] = {
      {botNumber, "> 5 and < 10", "> 5 AND < 10"},
      {botNumber, ">2,5", "> 2,5"},
      {botNumber, "in (1,2,3)", "In (1,2,3)"},
      {botNumber, "in (1,null)", "In (1,Null)"},
      {botString, "!In (x,y)", "!In ('x','y')"},
      {botString, "= Null or ~ 'a%'", "=Null OR ~ 'a%'"},
      {botString, "<>null", "<>Null"},
      {botString, "'it''s'", "~ 'it''s'"},
      {botString, "New York", "~ 'New York'"},
      {botDateTime, ">= 31.12.2017", ">= 31.12.2017"},
  };
  for (const Case& c : cases) {
    const TSTFilterExpressionEh e = Parsed(c.type, QString::fromUtf8(c.typed));
    const String text = STFilterExpressionText(e, false);
    EXPECT_EQ(c.text, text.toStdString()) << c.typed;
    // Comparing records catches a text that looks right but reads differently. For example,
    // 'it''s' is held as it's, and its quote must be doubled again when written.
    EXPECT_EQ(Describe(e), Describe(Parsed(c.type, text))) << c.typed;
  }
  // The time of a date is not written; nothing without a type or operator.
  EXPECT_EQ("= 31.12.2017", STFilterExpressionText(Parsed(botDateTime, "= 31.12.2017 10:30"), false).toStdString());
  EXPECT_EQ("", STFilterExpressionText(Parsed(botNon, "= 5"), false).toStdString());
  EXPECT_EQ("", STFilterExpressionText(Parsed(botString, ""), false).toStdString());
  // With a list source: the first operand as a comma text.
  EXPECT_EQ("'a','b'", STFilterExpressionText(Parsed(botString, "in (a,b)"), true).toStdString());
  // In this form the operator is left out and a single value stays unquoted, unlike the values of
  // a list.
  EXPECT_EQ("a", STFilterExpressionText(Parsed(botString, "= a"), true).toStdString());
}

// Quotes appear just where the bare value would change on reading: outer blanks would be trimmed,
// Null would become a null test, and a comma splits values only inside a list, so a,b is quoted
// for foIn but not for foEqual.
TEST_F(ColumnFilterText, OperandsAreQuotedWhenTheyWouldNotReadBack) {
  struct Case {
    const char* value;
    TSTFilterOperatorEh op;
    const char* written;
  } cases[] = {
      {"rock", foEqual, "rock"},
      {"New York", foEqual, "New York"},
      {"it's", foEqual, "it's"},
      {"a,b", foEqual, "a,b"},
      {"a,b", foIn, "'a,b'"},
      {"rock and", foEqual, "'rock and'"},
      {"rock OR", foEqual, "'rock OR'"},
      {"or", foEqual, "'or'"},
      {" x", foEqual, "' x'"},
      {"x ", foEqual, "'x '"},
      {"'quoted'", foEqual, "'''quoted'''"},
      // Beyond the listed rules: anything else the language would split.
      {"rock and roll", foEqual, "'rock and roll'"},
      {"a > b", foEqual, "'a > b'"},
      {"x (y)", foEqual, "'x (y)'"},
      {"Null", foEqual, "'Null'"},
      {"", foEqual, "''"},
  };
  for (const Case& c : cases) {
    const String written = OperandVarToStr(QString::fromUtf8(c.value), c.op);
    EXPECT_EQ(c.written, written.toStdString()) << c.value;
    const bool list = c.op == foIn;
    // The operand is read in the place it was written for. A list of one value comes back as a
    // plain value, not an array, so AsString below works for foIn too.
    const TSTFilterExpressionEh e =
        Parsed(botString, list ? QStringLiteral("in (") + written + QLatin1Char(')') : QStringLiteral("= ") + written);
    EXPECT_EQ(c.value, e.Operand1.AsString().toStdString()) << c.value;
  }
}

TEST_F(ColumnFilterText, CheckedValuesMakeAFilterText) {
  EXPECT_EQ("='Nova'", FilterTextFromCheckedValues({"Nova", "Acme"}, {true, false}, botString).toStdString());
  EXPECT_EQ("in ('A','B')", FilterTextFromCheckedValues({"A", "B", "C"}, {true, true, false}, botString).toStdString());
  // An unchecked or checked entry is matched by index. The empty entry means Null for a number
  // column but an empty string for a string column, as the next case shows.
  EXPECT_EQ("=Null", FilterTextFromCheckedValues({"", "1"}, {true, false}, botNumber).toStdString());
  EXPECT_EQ("=''", FilterTextFromCheckedValues({"", "1"}, {true, false}, botString).toStdString());
  // With nothing checked the text is empty, which parses to a cleared record, not to a condition
  // that matches nothing.
  EXPECT_EQ("", FilterTextFromCheckedValues({"A", "B"}, {false, false}, botString).toStdString());
  EXPECT_EQ("='O''Hara'", FilterTextFromCheckedValues({"O'Hara"}, {true}, botString).toStdString());
  // The texts parse back into the values checked.
  const String numbers = FilterTextFromCheckedValues({"1", "", "2,5"}, {true, true, true}, botNumber);
  // Numbers are quoted too, because the comma of 2,5 would otherwise split it into 2 and 5. Null
  // stays bare so that it reads as a null and not as a word.
  EXPECT_EQ("in ('1',Null,'2,5')", numbers.toStdString());
  EXPECT_EQ("foIn [n:1, Null, n:2.5]", Describe(Parsed(botNumber, numbers)));
}

TEST_F(ColumnFilterText, AConditionChecksItsValues) {
  EXPECT_EQ("'A', 'B'", Values(CheckedValuesOfFilter(Parsed(botString, "= A or = B"))));
  // The second value counts only when OR joins two equalities; with AND, or with a LIKE second as
  // in the next case, just the first is checked.
  EXPECT_EQ("'A'", Values(CheckedValuesOfFilter(Parsed(botString, "= A and = B"))));
  EXPECT_EQ("'A'", Values(CheckedValuesOfFilter(Parsed(botString, "= A or ~ B"))));
  EXPECT_EQ("Null, 'B'", Values(CheckedValuesOfFilter(Parsed(botString, "= Null or = B"))));
  // A list in the first condition is taken alone, so the 3 after OR is not added.
  EXPECT_EQ("n:1, n:2", Values(CheckedValuesOfFilter(Parsed(botNumber, "in (1,2) or = 3"))));
  EXPECT_EQ("", Values(CheckedValuesOfFilter(Parsed(botString, "~ A"))));
  EXPECT_EQ("", Values(CheckedValuesOfFilter(Parsed(botNumber, "> 1"))));
}

TEST_F(ColumnFilterText, KeyListsRecodeTheComparedValues) {
  const QStringList pick = {"Red", "Green", "Blue"};
  const QStringList keys = {"R", "G"};
  TSTFilterExpressionEh e = Parsed(botString, "in (Red,Blue,Pink) or = Green");
  // True maps pick values to keys by index, in both operands: Red at 0 becomes R and Green at 1
  // becomes G. Blue is at 2, past the end of the two keys.
  RecodeKeyList(e, pick, keys, true);
  // Blue has no key at its index, Pink is in neither list: both stay.
  EXPECT_EQ("foIn ['R', 'Blue', 'Pink'] | foOR | foEqual 'G'", Describe(e));
  RecodeKeyList(e, pick, keys, false);
  EXPECT_EQ("foIn ['Red', 'Blue', 'Pink'] | foOR | foEqual 'Green'", Describe(e));
  // Empty lists change nothing.
  TSTFilterExpressionEh plain = Parsed(botString, "= Red");
  RecodeKeyList(plain, pick, {}, true);
  EXPECT_EQ("foEqual 'Red'", Describe(plain));
}

TEST_F(ColumnFilterText, LookupColumnsFilterByTheKeysOfTheTypedNames) {
  TTestDataSet brands;
  brands.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
  brands.AddRecord({3, "Xiaomi"});
  brands.AddRecord({7, "Nova"});
  // fdoEqual makes the bare name an equality; under fdoAuto it would read as foLike.
  TSTFilterExpressionEh e = Parsed(botString, "Nova", fdoEqual);
  // A closed list changes nothing.
  LookupFilterKeys(e, &brands, "name", "id");
  EXPECT_EQ("foEqual 'Nova'", Describe(e));
  // The failed lookup left the name in e, so the same record can be looked up again once the data
  // set is open.
  brands.Open();
  LookupFilterKeys(e, &brands, "name", "id");
  // The operand now holds the id of the matching record instead of its name.
  EXPECT_EQ(7, e.Operand1.AsInteger());
  TSTFieldFilterEh column;
  column.FieldName = QStringLiteral("brand_id");
  column.Expression = e;
  EXPECT_EQ(" brand_id = '7'", GetExpressionAsString(column, &brands, GetOneExpressionAsSQLWhereString, nullptr, true,
                                                     false, ncsAsIsNullEh)
                                   .toStdString());
  // A name the list does not hold becomes Null.
  TSTFilterExpressionEh list = Parsed(botString, "in (Xiaomi,Acme) or = Nova", fdoEqual);
  // Xiaomi becomes 3, Acme becomes Null and Nova, in the second operand, becomes 7.
  LookupFilterKeys(list, &brands, "name", "id");
  column.Expression = list;
  // SQL's IN does not match NULL, so the Null from Acme leaves the list and becomes its own IS
  // NULL test. The inner brackets keep that pair together as the first condition.
  EXPECT_EQ(
      "((brand_id IN ('3') OR brand_id IS NULL) OR brand_id = '7')",
      GetExpressionAsString(column, &brands, GetOneExpressionAsSQLWhereString, nullptr, true, false, ncsAsIsNullEh)
          .toStdString());
}
