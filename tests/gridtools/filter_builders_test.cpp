// Filter texts from parsed conditions: the SQL and the local builders, their
// literals and date dialects, the texts of a column and of a grid, and the
// filter line and ORDER BY line of an SQL text.

#include "gridfilter/FilterBuilders.h"
#include "gridfilter/FilterConsts.h"
#include "gridtools/GridToolsConsts.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/data/DateTimeFields.h"
#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Lists.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

namespace {

Variant List(std::initializer_list<Variant> values) { return VarArrayOf(values); }

// EncodeDate gives whole days and EncodeTime a fraction of a day, so their sum is one moment.
// FromDateTime keeps the result a date variant; a bare double would be written as a number, like
// the 5.0 in SQLConditions.
Variant Date(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return Variant::FromDateTime(EncodeDate(Word(y), Word(m), Word(d)) + EncodeTime(Word(h), Word(n), Word(s), 0));
}

// Has the shape of the builders' date callback. The dataset argument goes unused because the
// dialect is fixed here, so the same value gives the same literal whatever dataset is passed.
String MySQLDates(TDataSet*, const Variant& v) { return DateValueToDataBaseSQLString(QStringLiteral("MYSQL"), v); }

// One row of the condition table. The field may name several key fields separated by semicolons,
// and the value is then an array with one part for each. The expected text is compared to the
// character, blanks included.
struct OneCase {
  TSTFilterOperatorEh op;
  Variant value;
  const char* field;
  const char* expected;
};

// With the defaults this makes a single condition: the relation and the second operator are foNon
// and the second operand is Null. FieldOrigin stays unset, so the text uses FieldName unless a
// test fills in the origin afterwards.
TSTFieldFilterEh BuiltFieldFilter(const char* field, TSTOperandTypeEh type, TSTFilterOperatorEh op1, const Variant& v1,
                        TSTFilterOperatorEh relation = foNon, TSTFilterOperatorEh op2 = foNon,
                        const Variant& v2 = Variant::Null()) {
  TSTFieldFilterEh f;
  f.FieldName = QString::fromUtf8(field);
  f.Expression.ExpressionType = type;
  f.Expression.Operator1 = op1;
  f.Expression.Operand1 = v1;
  f.Expression.Relation = relation;
  f.Expression.Operator2 = op2;
  f.Expression.Operand2 = v2;
  return f;
}

// The filter line of a one-line text after filtering with the grid's
// columns.
std::string FilterLine(const std::vector<TSTFieldFilterEh>& filters, TDataSet* dataSet) {
  TDBGridFeaturesStateEh grid;
  grid.DataSet = dataSet;
  grid.ColumnFilters = filters;
  TStringList lines;
  // The text after the marker is what gets replaced: with " a = 'x'" the line becomes "1=1 AND ( a
  // = 'x')". The result of the replacement is not checked here, but a marker that was not found
  // would leave "1=1 AND 1=1", which no caller expects.
  lines.Add(QStringLiteral("1=1 AND 1=1"));
  ReplaceSQLFilterLine(
      lines, QStringLiteral("1=1 AND"),
      GetExpressionAsFilterString(grid, GetOneExpressionAsSQLWhereString, nullptr, true, false, ncsAsIsNullEh));
  return lines[0].toStdString();
}

}  // namespace

// Runs the builders under a comma decimal separator and "." in dates. A number or a fixed date
// dialect that followed the locale by mistake would therefore show in the expected texts.
class FilterBuilders : public RussianFormatSettings {};

TEST_F(FilterBuilders, SQLConditions) {
  // Blanks are part of the contract: a plain comparison begins with one, an IN list does not. That
  // is why a two-key condition reads "(  k1 = 1", the bracket's own blank followed by the
  // comparison's. A double is written bare, as 5, while an integer variant is quoted, as '3'.
  const OneCase cases[] = {
      {foEqual, "x", "a", " a = 'x'"},
      {foGreaterThan, 5.0, "b", " b > 5"},
      {foNotEqual, "O'Hara", "name", " name <> 'O''Hara'"},
      // A float always with ".", here under a comma locale.
      {foLessOrEqual, 2.5, "price", " price <= 2.5"},
      {foGreaterOrEqual, -0.125, "price", " price >= -0.125"},
      {foLike, "abc%", "model", " model LIKE 'abc%'"},
      {foNotLike, "%a_c", "model", " model NOT LIKE '%a_c'"},
      {foNull, Variant::Null(), "date_end", " date_end IS NULL"},
      {foNotNull, Variant::Null(), "date_end", " date_end IS NOT NULL"},
      {foIn, List({1.0, 2.0}), "brand_id", "brand_id IN (1,2)"},
      {foIn, 3.0, "brand_id", "brand_id IN (3)"},
      {foNotIn, List({"a", "b"}), "code", "code NOT IN ('a','b')"},
      // A Null among IN values: SQL's IN never matches it.
      {foIn, List({1.0, Variant::Null()}), "brand_id", "(brand_id IN (1) OR brand_id IS NULL)"},
      {foIn, List({Variant::Null()}), "brand_id", "(brand_id IS NULL)"},
      {foNotIn, List({1.0, Variant::Null()}), "brand_id", "(brand_id NOT IN (1) AND brand_id IS NOT NULL)"},
      // A key that the lookup did not find, an integer key.
      {foEqual, Variant::Null(), "brand_id", " brand_id = ''"},
      {foEqual, 3, "brand_id", " brand_id = '3'"},
      // Only a doubled quote escapes; a backslash is an ordinary character.
      {foEqual, "a\\' OR 1=1 -- ", "model", " model = 'a\\'' OR 1=1 -- '"},
      {foEqual, "x'; DROP TABLE main; /*", "model", " model = 'x''; DROP TABLE main; /*'"},
      // Several key fields: each compared with its part of the value.
      {foEqual, List({1.0, "x"}), "k1;k2", "(  k1 = 1 AND  k2 = 'x' )"},
      {foIn, List({List({1.0, "x"}), List({2.0, "y"})}), "k1;k2",
       "((  k1 = 1 AND  k2 = 'x' ) OR (  k1 = 2 AND  k2 = 'y' ))"},
  };
  // Without a dataset and a date callback the result depends on the arguments alone. The expected
  // text doubles as the failure message, since it tells the rows apart.
  for (const OneCase& c : cases)
    EXPECT_EQ(c.expected,
              GetOneExpressionAsSQLWhereString(c.op, c.value, c.field, nullptr, nullptr, false, ncsAsIsNullEh, false)
                  .toStdString())
        << c.expected;
  // Dates: through the dataset's date literal, else their text in quotes.
  EXPECT_EQ(" date > '2017-12-31'", GetOneExpressionAsSQLWhereString(foGreaterThan, Date(2017, 12, 31), "date", nullptr,
                                                                     MySQLDates, false, ncsAsIsNullEh, false)
                                        .toStdString());
  // With no date callback the value is written in the locale's form, day first, and the time
  // follows because it is 10:05 here.
  EXPECT_EQ(" date > '31.12.2017 10:05:00'",
            GetOneExpressionAsSQLWhereString(foGreaterThan, Date(2017, 12, 31, 10, 5), "date", nullptr, nullptr, false,
                                             ncsAsIsNullEh, false)
                .toStdString());
}

TEST_F(FilterBuilders, SQLValuesThatCantBeWrittenRaise) {
  // The filter has to stay on one line of the SQL text, because the line functions find the filter
  // and the ORDER BY by how a line begins. Written out, "a\nORDER BY 1" would start a new line
  // that ReplaceOrderByLine could take for the real one. A lone carriage return is refused as
  // well.
  for (const char* bad : {"a\nORDER BY 1", "a\r", "a\r\nb"}) {
    try {
      GetOneExpressionAsSQLWhereString(foEqual, bad, "model", nullptr, nullptr, false, ncsAsIsNullEh, false);
      // Reached only if the builder returned normally. The throw is caught as Exception below, so
      // a missing error and a wrong message are reported separately.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // The message carries the refused value unchanged, line breaks included, so it is compared
      // with the resource text formatted from the same value.
      EXPECT_EQ(RtlMsg(SSTFilterInvalidChar, QString::fromUtf8(bad)), e.Message());
    }
  }
  // The zero character is joined in as a QChar because a plain C string would end at it and the
  // builder would see only "a". foLike also shows that the check is not tied to foEqual.
  const String withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  EXPECT_THROW(
      GetOneExpressionAsSQLWhereString(foLike, withNul, "model", nullptr, nullptr, false, ncsAsIsNullEh, false),
      Exception);
}

TEST_F(FilterBuilders, LocalConditions) {
  // The defaults describe a dataset that understands Like, writes nulls as IS NULL and spells a
  // list as a chain of comparisons. The cases below switch one of these at a time: the null syntax
  // gives "= NULL", inOper gives In(...), and like = false turns a pattern into a plain
  // comparison.
  auto local = [](TSTFilterOperatorEh op, const Variant& v, const char* field, bool like = true,
                  TNullComparisonSyntaxEh nulls = ncsAsIsNullEh, bool inOper = false) {
    return GetOneExpressionAsLocalFilterString(op, v, field, nullptr, nullptr, like, nulls, inOper).toStdString();
  };
  EXPECT_EQ(" [price] >= 10", local(foGreaterOrEqual, 10.0, "price"));
  // The dataset Filter reads numbers with ".", whatever the locale.
  EXPECT_EQ(" [price] > 2.5", local(foGreaterThan, 2.5, "price"));
  EXPECT_EQ(" [name] = 'O''Hara'", local(foEqual, "O'Hara", "name"));
  EXPECT_EQ(" [status] IS NULL", local(foNull, Variant::Null(), "status"));
  EXPECT_EQ(" [status] = NULL", local(foNull, Variant::Null(), "status", true, ncsAsEqualToNullEh));
  EXPECT_EQ(" [status] <> NULL", local(foNotNull, Variant::Null(), "status", true, ncsAsEqualToNullEh));
  EXPECT_EQ(" ([code] = 'a' OR [code] = 'b')", local(foIn, List({"a", "b"}), "code"));
  // NOT stands around the whole chain, and the Null is simply one more member of it. The SQL
  // builder treats the same list differently: it takes the Null out of IN and adds "AND brand_id
  // IS NOT NULL".
  EXPECT_EQ(" NOT ([code] = 'a' OR [code] Is Null)", local(foNotIn, List({"a", Variant::Null()}), "code"));
  EXPECT_EQ(" ([code] In('a' ,  'b') )", local(foIn, List({"a", "b"}), "code", true, ncsAsIsNullEh, true));
  EXPECT_EQ(" [model] Like 'ab%'", local(foLike, "ab%", "model"));
  EXPECT_EQ(" Not ( [model] Like 'ab%')", local(foNotLike, "ab%", "model"));
  // Without Like the per cent sign loses its meaning: the condition looks for the very text "ab%",
  // and the negated form for anything but that text.
  EXPECT_EQ(" [model] = 'ab%'", local(foLike, "ab%", "model", false));
  EXPECT_EQ(" [model] <> 'ab%'", local(foNotLike, "ab%", "model", false));
  EXPECT_EQ("(  [k1] = 1 AND  [k2] = 'x' )", local(foEqual, List({1.0, "x"}), "k1;k2"));
  EXPECT_EQ(" ((  [k1] = 1 AND  [k2] = 'x' ))", local(foIn, List({List({1.0, "x"})}), "k1;k2"));
  // A date at midnight is written without a time, in the locale's order.
  EXPECT_EQ(" [d] = '31.12.2017'", local(foEqual, Date(2017, 12, 31), "d"));
}

TEST_F(FilterBuilders, DateDialects) {
  // The two values differ in their time part, which is where the dialects part ways. MySQL leaves
  // out a midnight time, MSSQL writes 00:00:00, and Access drops the time even at 21:05:07. The
  // lower-case "mysql" row shows that the kind is matched without regard to case.
  const Variant midnight = Date(2017, 12, 31);
  const Variant evening = Date(2017, 12, 31, 21, 5, 7);
  struct Case {
    const char* kind;
    Variant value;
    const char* expected;
  } cases[] = {
      {"MYSQL", midnight, "'2017-12-31'"},
      {"mysql", evening, "'2017-12-31 21:05:07'"},
      {"MSSQL", midnight, "'20171231 00:00:00'"},
      {"MSSQL", evening, "'20171231 21:05:07'"},
      // Whatever the locale's date separator (here ".").
      {"MSACCESS", evening, "#12/31/2017#"},
      {"ORACLE", midnight, "TO_DATE('31.12.2017','dd.mm.yyyy')"},
      {"STANDARD", midnight, "'31.12.2017'"},
      {"DB2", evening, "'31.12.2017 21:05:07'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DateValueToDataBaseSQLString(c.kind, c.value).toStdString()) << c.kind;
  // The fixed separators do not depend on the locale's.
  TFormatSettings dotted = RussianSettings();
  // In a date format string ":" and "/" stand for the locale's separators. A builder that relied
  // on them would now give "21.05.07" for MySQL and "#12-31-2017#" for Access, so these settings
  // expose it.
  dotted.TimeSeparator = QLatin1Char('.');
  dotted.DateSeparator = QLatin1Char('-');
  // The object is not mentioned again; creating it puts the changed settings in force, so it has
  // to come before the calls below.
  PinnedFormatSettings pin(dotted);
  EXPECT_EQ("'2017-12-31 21:05:07'", DateValueToDataBaseSQLString("MYSQL", evening).toStdString());
  EXPECT_EQ("'20171231 21:05:07'", DateValueToDataBaseSQLString("MSSQL", evening).toStdString());
  EXPECT_EQ("#12/31/2017#", DateValueToDataBaseSQLString("MSACCESS", evening).toStdString());
}

TEST_F(FilterBuilders, TheFilterLineOfAGrid) {
  // The dataset has no fields and is never opened. Only its presence counts: the same filter with
  // a null dataset gives "1=1".
  TTestDataSet ds;
  // Conditions of two columns, joined by AND with two blanks before the second.
  EXPECT_EQ("1=1 AND ( a = 'x' AND  b > 5)",
            FilterLine({BuiltFieldFilter("a", botString, foEqual, "x"), BuiltFieldFilter("b", botNumber, foGreaterThan, 5.0)}, &ds));
  // An OR pair stands in its own brackets; an AND pair does not.
  EXPECT_EQ("1=1 AND (( a = 1 OR a = 2))", FilterLine({BuiltFieldFilter("a", botNumber, foEqual, 1.0, foOR, foEqual, 2.0)}, &ds));
  // AND needs no inner brackets because joining it to other columns by AND does not change its
  // meaning. An OR pair does: "a = 1 OR a = 2 AND b > 5" would be read as a = 1 OR (a = 2 AND b >
  // 5).
  EXPECT_EQ("1=1 AND ( a > 1 AND a < 5)",
            FilterLine({BuiltFieldFilter("a", botNumber, foGreaterThan, 1.0, foAND, foLessThan, 5.0)}, &ds));
  EXPECT_EQ("1=1 AND ( price > 5)", FilterLine({BuiltFieldFilter("price", botNumber, foGreaterThan, 5.0)}, &ds));
  // Without conditions (or only empty ones) the line is always true.
  EXPECT_EQ("1=1 AND (1=1)", FilterLine({}, &ds));
  // Two kinds of empty condition: one has an operator but no operand type, the other a type but no
  // operator. Both are skipped, and "1=1" fills the brackets, since "()" would not be valid SQL.
  EXPECT_EQ("1=1 AND (1=1)",
            FilterLine({BuiltFieldFilter("a", botNon, foEqual, "x"), BuiltFieldFilter("b", botString, foNon, Variant::Null())}, &ds));
  // Without a dataset the grid has no conditions.
  EXPECT_EQ("1=1 AND (1=1)", FilterLine({BuiltFieldFilter("a", botString, foEqual, "x")}, nullptr));
  // A field's origin stands for its name.
  TSTFieldFilterEh origin = BuiltFieldFilter("model", botString, foLike, "x%");
  origin.FieldOrigin = QStringLiteral("m.model");
  EXPECT_EQ("1=1 AND ( m.model LIKE 'x%')", FilterLine({origin}, &ds));
}

TEST(SQLTextLines, TheFilterLineIsTheFirstThatBeginsWithTheMarker) {
  TStringList lines;
  lines.SetText(QStringLiteral("SELECT *\r\nFROM t\r\nWHERE\r\n  /*FILTER*/ x\r\n/*filter*/ old\r\n/*FILTER*/ y\r\n"));
  EXPECT_EQ(4, FindSQLFilterLine(lines, QStringLiteral("/*FILTER*/")));
  ASSERT_TRUE(ReplaceSQLFilterLine(lines, QStringLiteral("/*FILTER*/"), QStringLiteral(" a = 1")));
  // The line takes the marker as the caller spelled it, not as it stood in the text, and the old
  // remainder "old" is gone.
  EXPECT_EQ("/*FILTER*/ ( a = 1)", lines[4].toStdString());
  EXPECT_EQ("  /*FILTER*/ x", lines[3].toStdString());
  EXPECT_EQ("/*FILTER*/ y", lines[5].toStdString());
  // Only ASCII letters compare without case.
  TStringList cyrillic;
  cyrillic.Add(QStringLiteral("фильтр x"));
  // A marker that is not found gives -1 from the search and false from the replacement, and the
  // text stays as it was.
  EXPECT_EQ(-1, FindSQLFilterLine(cyrillic, QStringLiteral("ФИЛЬТР")));
  EXPECT_FALSE(ReplaceSQLFilterLine(cyrillic, QStringLiteral("ФИЛЬТР"), String()));
  EXPECT_EQ("фильтр x", cyrillic[0].toStdString());
}

TEST(SQLTextLines, TheOrderByLineIsReplacedOrAdded) {
  // An empty ORDER BY blanks the old line instead of deleting it, so LIMIT keeps its place. A
  // blank last line is filled rather than followed by a new one. An indented ORDER BY is not
  // recognised, so the new line is added after it.
  struct Case {
    const char* text;
    const char* line;
    const char* expected;
  } cases[] = {
      {"SELECT *\r\nFROM t\r\nORDER BY id DESC\r\n", "ORDER BY 2 DESC, 7", "SELECT *|FROM t|ORDER BY 2 DESC, 7"},
      {"SELECT *\r\norder by 1\r\nLIMIT 5\r\n", "", "SELECT *||LIMIT 5"},
      {"SELECT *\r\nFROM t\r\n", "ORDER BY 3", "SELECT *|FROM t|ORDER BY 3"},
      {"SELECT *\r\nFROM t\r\n\r\n", "ORDER BY 3", "SELECT *|FROM t|ORDER BY 3"},
      {"", "ORDER BY 3", "ORDER BY 3"},
      {"SELECT *\r\n  ORDER BY 1\r\n", "ORDER BY 3", "SELECT *|  ORDER BY 1|ORDER BY 3"},
  };
  for (const Case& c : cases) {
    TStringList lines;
    lines.SetText(QString::fromUtf8(c.text));
    ReplaceOrderByLine(lines, QString::fromUtf8(c.line));
    QStringList all;
    // Joining with "|" makes blank lines visible: "SELECT *||LIMIT 5" holds an empty line in the
    // middle.
    for (int i = 0; i < lines.Count(); ++i) all << lines[i];
    EXPECT_EQ(c.expected, all.join(QLatin1Char('|')).toStdString()) << c.text;
  }
}

TEST(SQLTextLines, OrderByFieldNumbers) {
  // The first seven fields of the orders query, a calculated field and a
  // lookup field over two key fields.
  TComponent owner(nullptr);
  auto* orders = new TTestDataSet(&owner);
  const char* names[] = {"id", "date", "brand_id", "devtype_id", "status", "client_id", "model"};
  const TFieldType types[] = {ftInteger, ftDateTime, ftInteger, ftInteger, ftWideString, ftInteger, ftWideString};
  for (int i = 0; i < 7; ++i) orders->AddFieldDef(names[i], types[i], types[i] == ftWideString ? 50 : 0);
  auto* keys = new TTestDataSet(&owner);
  keys->AddFieldDef("b", ftInteger).AddFieldDef("d", ftInteger).AddFieldDef("name", ftWideString, 20);
  // The fields are created in the order of the definitions, and the numbers expected below are
  // their 1-based places in it: date is 2, brand_id 3, devtype_id 4 and model 7.
  for (int i = 0; i < 7; ++i) {
    TField* f = nullptr;
    if (types[i] == ftWideString)
      f = new TWideStringField(&owner);
    else if (types[i] == ftDateTime)
      f = new TDateTimeField(&owner);
    else
      f = new TIntegerField(&owner);
    f->SetFieldName(names[i]);
    f->SetDataSet(orders);
  }
  // Sorting by a lookup field means sorting by its key fields, since the looked-up name is not in
  // the query. "pair" therefore expands to 3 and 4, or to their names, and each part takes the
  // direction of the whole.
  auto* pair = new TWideStringField(&owner);
  pair->SetFieldName("pair");
  pair->SetFieldKind(fkLookup);
  pair->SetKeyFields("brand_id;devtype_id");
  pair->SetLookupDataSet(keys);
  pair->SetLookupKeyFields("b;d");
  pair->SetLookupResultField("name");
  pair->SetDataSet(orders);
  // A calculated field has no place in the query's select list, so it gets no number and is left
  // out of the line.
  auto* calc = new TIntegerField(&owner);
  calc->SetFieldName("calc");
  calc->SetFieldKind(fkCalculated);
  calc->SetDataSet(orders);
  keys->Open();
  orders->Open();

  using S = std::vector<TSortMarkedFieldEh>;
  // The flag beside each field name means descending, and byName switches from field numbers to
  // field names.
  auto line = [&](const S& fields, bool byName = false) {
    return BuildOrderByLine(fields, orders, byName).toStdString();
  };
  EXPECT_EQ("ORDER BY 2 DESC, 7", line({{"date", true}, {"model", false}}));
  EXPECT_EQ("ORDER BY 3 DESC, 4 DESC", line({{"pair", true}}));
  EXPECT_EQ("ORDER BY 3, 4, 1", line({{"pair", false}, {"id", false}}));
  EXPECT_EQ("ORDER BY date DESC, model", line({{"date", true}, {"model", false}}, true));
  EXPECT_EQ("ORDER BY brand_id DESC, devtype_id DESC", line({{"pair", true}}, true));
  // No field, or no number for it: no entry.
  EXPECT_EQ("ORDER BY 7", line({{"nothing", true}, {"calc", false}, {"model", false}}));
  // With nothing to sort by the result is an empty string, which ReplaceOrderByLine uses to blank
  // an existing ORDER BY line.
  EXPECT_EQ("", line({}));
}
