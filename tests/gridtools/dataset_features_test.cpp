// The dataset features and their registry on datasets in memory: the SQL
// text rewrite and re-open, the fallback to the previous text, local filters
// and sorting, the simple text filter, and the kind of server of ADO
// datasets.

#include "gridtools/ADOFeatures.h"
#include "gridtools/DatasetFeatures.h"
#include "gridtools/GridToolsConsts.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DBConsts.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/gridtools/sql_dataset_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The same with the text in a string property.
class TCommandTestDataSet : public TTestDataSet {
  RTL_CLASS(TCommandTestDataSet, TTestDataSet)
 public:
  using TTestDataSet::TTestDataSet;
  // SQL is an int here and CommandText a String, so a feature that looks for its text in SQL finds
  // a property of the wrong type, while one that looks in CommandText can read and write it.
  RTL_PROPERTY(String, CommandText, String(), )
  RTL_PROPERTY(int, SQL, 0, )
};

// A grid as the features see it.
class TFakeGrid : public TComponent, public IDBGridFeaturesSourceEh {
  RTL_CLASS(TFakeGrid, TComponent)
 public:
  using TComponent::TComponent;
  // Tests set this member directly. The features get a copy through GetDataSetFeaturesState, so a
  // change counts from the next ApplyFilter or ApplySorting.
  TDBGridFeaturesStateEh State;
  void GetDataSetFeaturesState(TDBGridFeaturesStateEh& S) const override { S = State; }
};

// A descendant of TADOQuery that starts without a registration of its own, so a lookup has to
// climb to TADOQuery until a test registers features for this class.
class TOrdersQuery : public TADOQuery {
  RTL_CLASS(TOrdersQuery, TADOQuery)
 public:
  using TADOQuery::TADOQuery;
};

// Builds a column filter from text as a user types it in the grid. The expression type is set
// before the parse, which works on the same Expression object. With "model", botString and "= 'x'"
// the condition later written is model = 'x'.
TSTFieldFilterEh Filter(const char* field, TSTOperandTypeEh type, const char* text) {
  TSTFieldFilterEh f;
  f.FieldName = QString::fromUtf8(field);
  f.Expression.ExpressionType = type;
  ParseSTFilterExpressionEh(QString::fromUtf8(text), f.Expression, fdoAuto);
  return f;
}

// Walks the dataset from the first record to the end, so it sees just the records that pass the
// filter in force and leaves the cursor at the end. A set drops order and duplicates: it tells
// which records are visible, not how they are sorted.
std::set<int> Ids(TDataSet* ds) {
  std::set<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids.insert(ds->FieldByName("id")->AsInteger());
  return ids;
}

// Orders in memory behind an SQL text with a filter line and a sort line.
struct Orders {
  // Must stay the first member: ds and grid are created with it as owner, and it frees them when
  // it is destroyed.
  TComponent owner{nullptr};
  TSQLTestDataSet* ds = new TSQLTestDataSet(&owner);
  TFakeGrid* grid = new TFakeGrid(&owner);
  // Sets the global marker that identifies the filter line and puts the old value back when the
  // fixture goes. The rewrite tests depend on this exact text, since the line at index 3 begins
  // with it.
  TValueRestorer<String> marker{SQLFilterMarker, QStringLiteral("1=1 AND")};
  Orders() {
    ds->SetName("orders");
    ds->AddFieldDef("id", ftInteger).AddFieldDef("model", ftWideString, 40).AddFieldDef("price", ftFloat);
    ds->AddFieldDef("status", ftWideString, 20);
    ds->AddRecord({1, "iPhone 11", 2.5, "Готово"});
    ds->AddRecord({2, "Redmi 9", 10.0, Variant::Null()});
    ds->AddRecord({3, "IdeaPad", 1.25, "Выдан"});
    // Line positions matter: counted from 0, the filter line is 3 and the sort line is 4, and the
    // tests read them by these indexes. Both stand on lines of their own because the rewrite
    // replaces whole lines.
    ds->SQL()->SetText(QStringLiteral("SELECT *\r\nFROM main\r\nWHERE\r\n1=1 AND 1=1\r\nORDER BY id DESC\r\n"));
    grid->State.DataSet = ds;
  }
  std::string Line(int i) const { return ds->SQL()->Strings(i).toStdString(); }
};

}  // namespace

// The Russian format settings give the decimal comma that the tests rely on, both in typed filters
// such as "> 2,4" and in displayed numbers such as "2,5".
class DatasetFeatures : public RussianFormatSettings {};

TEST_F(DatasetFeatures, TheRegistryAnswersTheNearestRegisteredAncestor) {
  // These two pointers are kept for the whole test and compared by identity: a lookup returns the
  // one object held for a registration, not a new one for each call.
  TDatasetFeaturesEh* query = GetDatasetFeaturesForDataSetClass(TADOQuery::StaticClass());
  TDatasetFeaturesEh* command = GetDatasetFeaturesForDataSetClass(TCustomADODataSet::StaticClass());
  ASSERT_TRUE(query && command);
  EXPECT_EQ("TADOSQLDatasetFeaturesEh", query->ClassName().toStdString());
  EXPECT_EQ("TADOCommandTextDatasetFeaturesEh", command->ClassName().toStdString());
  EXPECT_EQ("SQL", static_cast<TSQLDatasetFeaturesEh*>(query)->SQLPropName().toStdString());
  EXPECT_EQ("CommandText", static_cast<TSQLDatasetFeaturesEh*>(command)->SQLPropName().toStdString());
  // TOrdersQuery has no features yet, so the search climbs to TADOQuery. TADOTable and TADODataSet
  // do not pass through TADOQuery and end at TCustomADODataSet.
  EXPECT_EQ(query, GetDatasetFeaturesForDataSetClass(TOrdersQuery::StaticClass()));
  EXPECT_EQ(command, GetDatasetFeaturesForDataSetClass(TADOTable::StaticClass()));
  EXPECT_EQ(command, GetDatasetFeaturesForDataSetClass(TADODataSet::StaticClass()));
  TADOQuery q(nullptr);
  EXPECT_EQ(query, GetDatasetFeaturesForDataSet(&q));
  // Datasets that are no ADO datasets have none.
  EXPECT_EQ(nullptr, GetDatasetFeaturesForDataSetClass(TTestDataSet::StaticClass()));
  // Has to run before the in-memory base is registered below; after that the same kind of lookup
  // finds features.
  EXPECT_EQ(nullptr, GetDatasetFeaturesForDataSetClass(TCustomInMemoryDataSet::StaticClass()));
  EXPECT_EQ(nullptr, GetDatasetFeaturesForDataSet(nullptr));

  // Features for the in-memory base serve the in-memory datasets and leave
  // the nearer ADO registrations alone.
  RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TCustomInMemoryDataSet::StaticClass());
  TDatasetFeaturesEh* memory = GetDatasetFeaturesForDataSetClass(TTestDataSet::StaticClass());
  ASSERT_NE(nullptr, memory);
  // DataSetClass gives the class the features were registered for, not the one asked about: the
  // lookup was for TTestDataSet, the answer is its ancestor.
  EXPECT_EQ(TCustomInMemoryDataSet::StaticClass(), memory->DataSetClass());
  EXPECT_EQ(memory, GetDatasetFeaturesForDataSetClass(TSQLTestDataSet::StaticClass()));
  EXPECT_EQ(command, GetDatasetFeaturesForDataSetClass(TADOTable::StaticClass()));
  EXPECT_EQ(query, GetDatasetFeaturesForDataSetClass(TOrdersQuery::StaticClass()));

  // A second registration of a class replaces the first; the replaced object
  // stays valid for whoever still holds it.
  RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TOrdersQuery::StaticClass());
  TDatasetFeaturesEh* first = GetDatasetFeaturesForDataSetClass(TOrdersQuery::StaticClass());
  EXPECT_EQ("TSQLDatasetFeaturesEh", first->ClassName().toStdString());
  RegisterDatasetFeaturesEh(TCommandTextDatasetFeaturesEh::StaticClass(), TOrdersQuery::StaticClass());
  TDatasetFeaturesEh* second = GetDatasetFeaturesForDataSetClass(TOrdersQuery::StaticClass());
  EXPECT_EQ("TCommandTextDatasetFeaturesEh", second->ClassName().toStdString());
  EXPECT_EQ(TOrdersQuery::StaticClass(), first->DataSetClass());
  // Registering for a descendant, even twice, does not touch the entry of its ancestor.
  EXPECT_EQ(query, GetDatasetFeaturesForDataSetClass(TADOQuery::StaticClass()));
  // Nothing is registered for no class.
  RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), nullptr);
  EXPECT_EQ(command, GetDatasetFeaturesForDataSetClass(TADODataSet::StaticClass()));
}

TEST_F(DatasetFeatures, AFilterRewritesTheFilterLineAndReopens) {
  Orders o;
  o.ds->Open();
  o.grid->State.ColumnFilters = {Filter("model", botString, "= 'x'"), Filter("price", botNumber, "> 5")};
  TSQLDatasetFeaturesEh features;
  features.ApplyFilter(o.grid, o.ds, true);
  // The marker stays in front and the conditions go into one pair of parentheses. Each condition
  // brings its own leading space, which explains the space after the bracket and the two after
  // AND.
  EXPECT_EQ("1=1 AND ( model = 'x' AND  price > 5)", o.Line(3));
  EXPECT_EQ("ORDER BY id DESC", o.Line(4));
  // Still five lines: the filter line was replaced in place, so the sort line keeps index 4.
  EXPECT_EQ(5, o.ds->SQL()->Count());
  EXPECT_TRUE(o.ds->Active());
  // Opened records the SQL text of each attempt to open, so its size counts them: the test's own
  // Open and one re-open.
  EXPECT_EQ(2, o.ds->Opened.size());
  EXPECT_FALSE(o.ds->ControlsDisabled());
  // Cleared filters make the line always true; without re-opening the
  // dataset stays closed.
  o.grid->State.ColumnFilters.clear();
  features.ApplyFilter(o.grid, o.ds, false);
  EXPECT_EQ("1=1 AND (1=1)", o.Line(3));
  EXPECT_FALSE(o.ds->Active());
  // A text without the filter line is left alone, open as it was.
  o.ds->SQL()->SetText(QStringLiteral("SELECT * FROM main\r\n"));
  o.ds->Open();
  o.grid->State.ColumnFilters = {Filter("model", botString, "= 'x'")};
  features.ApplyFilter(o.grid, o.ds, true);
  EXPECT_EQ("SELECT * FROM main\r\n", o.ds->SQL()->Text().toStdString());
  EXPECT_TRUE(o.ds->Active());
  // The third entry is the explicit Open just above; ApplyFilter found no line to rewrite and did
  // not re-open.
  EXPECT_EQ(3, o.ds->Opened.size());
}

TEST_F(DatasetFeatures, AFailedReopenPutsThePreviousTextBack) {
  Orders o;
  o.ds->Open();
  o.grid->State.ColumnFilters = {Filter("model", botString, "= 'iPhone 11'")};
  TSQLDatasetFeaturesEh features;
  features.ApplyFilter(o.grid, o.ds, true);
  // Taken after a filter that worked, so the fallback has to return to this text and not to the
  // one the fixture started with.
  const String good = o.ds->SQL()->Text();
  o.grid->State.ColumnFilters = {Filter("model", botString, "= FAIL")};
  try {
    features.ApplyFilter(o.grid, o.ds, true);
    ADD_FAILURE() << "the failed open was not reported";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ("the server refused the text", e.Message().toStdString());
  }
  EXPECT_EQ(good, o.ds->SQL()->Text());
  EXPECT_TRUE(o.ds->Active());
  EXPECT_FALSE(o.ds->ControlsDisabled());
  // Four attempts: the original text, the good filter, the refused one at index 2, and the good
  // text again at index 3. The refused attempt is logged as well.
  ASSERT_EQ(4, o.ds->Opened.size());
  EXPECT_TRUE(o.ds->Opened[2].contains(QLatin1String("FAIL")));
  EXPECT_EQ(good, o.ds->Opened[3]);
  // A closed dataset is not opened by the fallback.
  o.ds->Close();
  o.grid->State.ColumnFilters = {Filter("model", botString, "= FAIL")};
  // The open is still tried and its error still reaches the caller. The text goes back, but the
  // dataset stays closed because it was closed before the call.
  EXPECT_THROW(features.ApplyFilter(o.grid, o.ds, true), EDatabaseError);
  EXPECT_EQ(good, o.ds->SQL()->Text());
  EXPECT_FALSE(o.ds->Active());
  // The same for the sort line.
  o.ds->SQL()->SetText(QStringLiteral("SELECT 'FAIL'\r\nORDER BY 1\r\n"));
  // FAIL stands in the first line here, so the open fails whatever the sort line says. The check
  // is that ORDER BY 1 returns in place of the order by price.
  o.grid->State.SortMarkedColumns = {{"price", true}};
  EXPECT_THROW(features.ApplySorting(o.grid, o.ds, true), EDatabaseError);
  EXPECT_EQ("SELECT 'FAIL'\r\nORDER BY 1\r\n", o.ds->SQL()->Text().toStdString());
}

// A re-open for a new sort order or filter, failed or not, keeps the fields
// the dataset made at open: the money column keeps its format and label,
// the field objects the grid and the sum list hold stay the same.
TEST_F(DatasetFeatures, AReopenKeepsTheFieldsAsTheyWere) {
  Orders o;
  o.ds->Open();
  // The test needs fields made by the dataset at open, since these are the ones a plain close
  // frees.
  ASSERT_TRUE(o.ds->DefaultFields());
  auto* price = dynamic_cast<TFloatField*>(o.ds->FieldByName("price"));
  ASSERT_NE(price, nullptr);
  price->SetCurrency(true);
  price->SetDisplayLabel(QStringLiteral("Сумма"));
  // Read on the first record, whose price is 2.5. The text must differ from the plain "2,5", or
  // the later comparison could not tell a kept currency format from a lost one.
  const String shown = price->DisplayText();
  ASSERT_NE(shown, QStringLiteral("2,5")) << "the format is in force";
  TSQLDatasetFeaturesEh features;
  o.grid->State.SortMarkedColumns = {{"price", true}};
  features.ApplySorting(o.grid, o.ds, true);
  ASSERT_TRUE(o.ds->Active());
  o.grid->State.ColumnFilters = {Filter("model", botString, "= FAIL")};
  EXPECT_THROW(features.ApplyFilter(o.grid, o.ds, true), EDatabaseError);
  ASSERT_TRUE(o.ds->Active());
  for (const char* step : {"sorted", "failed"}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(o.ds->FieldByName("price"), price) << "the same field object";
    EXPECT_TRUE(price->Currency());
    EXPECT_EQ(price->DisplayLabel(), QStringLiteral("Сумма"));
  }
  // A re-open may leave another record current, so the test returns to the one whose text was
  // saved in shown.
  o.ds->Locate("id", 1, {});
  EXPECT_EQ(price->DisplayText(), shown);
  // A plain close still frees the fields made at open.
  o.ds->Close();
  EXPECT_EQ(o.ds->FieldCount(), 0);
}

TEST_F(DatasetFeatures, AValueThatCantBeWrittenChangesNothing) {
  Orders o;
  o.ds->Open();
  const String before = o.ds->SQL()->Text();
  // The expression is filled in by hand instead of parsed. The line break in the operand would put
  // ORDER BY 1 on a line of its own in the SQL text, so the value has to be refused.
  TSTFieldFilterEh broken;
  broken.FieldName = QStringLiteral("model");
  broken.Expression.ExpressionType = botString;
  broken.Expression.Operator1 = foEqual;
  broken.Expression.Operand1 = QStringLiteral("x\nORDER BY 1");
  o.grid->State.ColumnFilters = {broken};
  TSQLDatasetFeaturesEh features;
  EXPECT_THROW(features.ApplyFilter(o.grid, o.ds, true), Exception);
  EXPECT_EQ(before, o.ds->SQL()->Text());
  EXPECT_TRUE(o.ds->Active());
  // One open only: the error comes before the dataset is closed or its text changed, so no
  // fallback is needed.
  EXPECT_EQ(1, o.ds->Opened.size());
}

TEST_F(DatasetFeatures, SortingRewritesTheOrderByLine) {
  Orders o;
  o.ds->Open();
  // Each entry is a field name and a flag for descending order; the order of entries is the order
  // of the sort keys.
  o.grid->State.SortMarkedColumns = {{"price", true}, {"model", false}};
  TSQLDatasetFeaturesEh features;
  features.ApplySorting(o.grid, o.ds, true);
  // By default columns are given by their position counted from 1: price is the third field and
  // model the second.
  EXPECT_EQ("ORDER BY 3 DESC, 2", o.Line(4));
  features.SetSortUsingFieldName(true);
  features.ApplySorting(o.grid, o.ds, true);
  EXPECT_EQ("ORDER BY price DESC, model", o.Line(4));
  o.grid->State.SortMarkedColumns.clear();
  features.ApplySorting(o.grid, o.ds, true);
  // With no sort columns the whole ORDER BY line becomes empty.
  EXPECT_EQ("", o.Line(4));
  // The first Open and three re-opens, one for each ApplySorting so far. The count is checked
  // again at the end, so neither the local-mode error nor the ignored senders may open the
  // dataset.
  EXPECT_EQ(4, o.ds->Opened.size());
  // Server-side features can't sort in memory.
  o.grid->State.SortLocal = true;
  try {
    features.ApplySorting(o.grid, o.ds, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ("TSQLDatasetFeaturesEh can not sort data in dataset \"orders\" in local mode", e.Message().toStdString());
  }
  // Senders that are no grid are ignored.
  TComponent other(nullptr);
  features.ApplySorting(&other, o.ds, true);
  features.ApplyFilter(&other, o.ds, true);
  EXPECT_EQ(4, o.ds->Opened.size());
}

TEST_F(DatasetFeatures, TheSQLTextMustBeInAStringOrAListProperty) {
  Orders o;
  TTestDataSet plain;
  TSQLDatasetFeaturesEh features;
  try {
    features.ApplyFilter(o.grid, &plain, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ("TTestDataSet is not SQL based dataset", e.Message().toStdString());
  }
  TCommandTestDataSet command;
  String text;
  // The property exists but is an int, which does not count as holding SQL text; the default
  // features, which look for SQL, therefore throw on this dataset.
  EXPECT_FALSE(IsDataSetHaveSQLLikeProp(&command, QStringLiteral("SQL"), text));
  EXPECT_THROW(features.ApplySorting(o.grid, &command, true), Exception);
  // The command-text features write a string property.
  command.SetCommandText(QStringLiteral("SELECT * FROM main\r\nWHERE 1=1 AND x\r\n"));
  o.grid->State.ColumnFilters = {Filter("model", botString, "~ a%")};
  o.grid->State.SortMarkedColumns = {{"id", false}};
  TCommandTextDatasetFeaturesEh commandFeatures;
  commandFeatures.ApplyFilter(o.grid, &command, false);
  // The marker is present but in the middle of a line, after WHERE, so no line qualifies and the
  // text stays as it was.
  EXPECT_EQ("SELECT * FROM main\r\nWHERE 1=1 AND x\r\n", command.CommandText().toStdString());
  command.SetCommandText(QStringLiteral("SELECT * FROM main\r\nWHERE\r\n1=1 AND x"));
  commandFeatures.ApplyFilter(o.grid, &command, false);
  // Now the marker begins a line. The typed ~ becomes LIKE, the rewritten text ends with a line
  // break the input lacked, and the marked sort column plays no part in ApplyFilter.
  EXPECT_EQ("SELECT * FROM main\r\nWHERE\r\n1=1 AND ( model LIKE 'a%')\r\n", command.CommandText().toStdString());
}

TEST_F(DatasetFeatures, ALocalFilterGoesToTheDatasetsFilter) {
  Orders o;
  o.ds->Open();
  o.grid->State.FilterLocal = true;
  o.grid->State.ColumnFilters = {Filter("price", botNumber, "> 2,4"), Filter("status", botString, "= Null or ~ Г%")};
  // The ADO features compare with Null by "= NULL" in local filters.
  TADOSQLDatasetFeaturesEh features;
  features.ApplyFilter(o.grid, o.ds, true);
  // The comma typed in 2,4 becomes a point, names go into brackets, and the two conditions on
  // status are grouped so that OR does not escape the AND with price.
  EXPECT_EQ(" [price] > 2.4 AND ( [status] = NULL OR [status] Like 'Г%')", o.ds->Filter().toStdString());
  EXPECT_TRUE(o.ds->Filtered());
  // Record 1 passes with 2.5 and a status beginning with Г, record 2 with 10 and a null status;
  // record 3 fails on its price of 1.25. The count of opens below shows that a local filter needs
  // no re-open.
  EXPECT_EQ((std::set<int>{1, 2}), Ids(o.ds));
  EXPECT_EQ(1, o.ds->Opened.size());
  // No conditions: an empty filter, still switched on.
  o.grid->State.ColumnFilters.clear();
  features.ApplyFilter(o.grid, o.ds, true);
  EXPECT_EQ("", o.ds->Filter().toStdString());
  EXPECT_TRUE(o.ds->Filtered());
  EXPECT_EQ((std::set<int>{1, 2, 3}), Ids(o.ds));
  // The syntax follows FilterLocal: "= NULL" for the dataset's own filter, IS NULL once the
  // condition goes to the server.
  EXPECT_EQ(ncsAsEqualToNullEh, features.NullComparisonSyntax(o.grid, o.ds));
  o.grid->State.FilterLocal = false;
  EXPECT_EQ(ncsAsIsNullEh, features.NullComparisonSyntax(o.grid, o.ds));
}

TEST_F(DatasetFeatures, LocalSortingSortsTheRecordsInMemory) {
  Orders o;
  o.grid->State.SortMarkedColumns = {{"price", true}, {"model", false}};
  TDatasetFeaturesEh base;
  EXPECT_EQ("[price] DESC, [model]", base.BuildSortingString(o.grid, o.ds).toStdString());
  o.grid->State.SortMarkedColumns.clear();
  EXPECT_EQ("", base.BuildSortingString(o.grid, o.ds).toStdString());

  TADOQuery query(nullptr);
  query.SQL()->SetText(QStringLiteral("SELECT 1 AS id\r\nORDER BY 1\r\n"));
  TFakeGrid grid(nullptr);
  grid.State.DataSet = &query;
  grid.State.SortLocal = true;
  grid.State.SortMarkedColumns = {{"id", true}};
  TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(&query);
  ASSERT_NE(nullptr, features);
  // In local mode the order goes to the dataset's Sort property. The SQL text keeps its ORDER BY
  // 1, and the closed query is not opened although re-opening is asked for.
  features->ApplySorting(&grid, &query, true);
  EXPECT_EQ("[id] DESC", query.Sort().toStdString());
  EXPECT_EQ("SELECT 1 AS id\r\nORDER BY 1\r\n", query.SQL()->Text().toStdString());
  EXPECT_FALSE(query.Active());
  grid.State.SortMarkedColumns.clear();
  features->ApplySorting(&grid, &query, true);
  EXPECT_EQ("", query.Sort().toStdString());
}

TEST_F(DatasetFeatures, TheSimpleTextFilterSearchesTheTextAsTyped) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 30).AddFieldDef("note", ftWideString, 30);
  ds.AddRecord({1, "50% off", "a_b"});
  ds.AddRecord({2, "500 off", "axb"});
  ds.AddRecord({3, "it's *", "back\\slash"});
  ds.AddRecord({4, "Question?", "50 percent"});
  ds.Open();
  TDatasetFeaturesEh features;
  struct Case {
    const char* fields;
    TLSAutoFilterTypeEh op;
    const char* text;
    std::set<int> ids;
  } cases[] = {
      {"*", lsftContainsEh, "50%", {1}},          {"", lsftContainsEh, "_", {1}},
      {"name;note", lsftContainsEh, "it's", {3}}, {"name", lsftContainsEh, "*", {3}},
      {"name", lsftContainsEh, "?", {4}},         {"note", lsftContainsEh, "k\\s", {3}},
      {"name", lsftBeginsWithEh, "50", {1, 2}},   {"name", lsftBeginsWithEh, "off", {}},
      {"note", lsftBeginsWithEh, "50", {4}},
  };
  // Typed wildcards count as plain characters: "50%" finds record 1 but not "500 off", and "_"
  // finds "a_b" but not "axb". Ids sees the effect only because the call also switches Filtered
  // on.
  for (const Case& c : cases) {
    features.ApplySimpleTextFilter(&ds, c.fields, c.op, QString::fromUtf8(c.text));
    EXPECT_EQ(c.ids, Ids(&ds)) << c.text << " / " << ds.Filter().toStdString();
  }
  features.ApplySimpleTextFilter(&ds, "name", lsftContainsEh, "it's");
  // The outer asterisks make it a "contains" search, the quote is doubled to stay inside the
  // literal, and the ESCAPE clause names the character that makes typed wildcards literal.
  EXPECT_EQ("[name] like '*it''s*' ESCAPE '\\'", ds.Filter().toStdString());
  // An empty text clears the filter and leaves Filtered alone.
  features.ApplySimpleTextFilter(&ds, "*", lsftContainsEh, String());
  EXPECT_EQ("", ds.Filter().toStdString());
  EXPECT_TRUE(ds.Filtered());
  // One unknown name in the list is enough for an error, even though "name" exists. A null
  // dataset, in the next call, is simply ignored.
  EXPECT_THROW(features.ApplySimpleTextFilter(&ds, "name;colour", lsftContainsEh, "x"), EDatabaseError);
  features.ApplySimpleTextFilter(nullptr, "*", lsftContainsEh, "x");
}

TEST(ADODataSetDriverName, TheKindOfServerComesFromTheConnection) {
  TADOQuery query(nullptr);
  // MSACCESS is the answer whenever nothing better is known: no connection, no dataset, or a
  // provider that is not recognised.
  EXPECT_EQ("MSACCESS", ADODataSetDriverName(&query).toStdString());
  EXPECT_EQ("MSACCESS", ADODataSetDriverName(nullptr).toStdString());
  TADOConnection connection(nullptr);
  query.SetConnection(&connection);
  struct Case {
    const char* connectionString;
    const char* kind;
  } cases[] = {
      {"Provider=SQLOLEDB.1;Data Source=srv", "MSSQL"},
      {"Provider=SQLNCLI11;Data Source=srv", "MSSQL"},
      {"Provider=sqloledb;Data Source=srv", "MSACCESS"},
      {"Provider=MSDASQL.1;Extended Properties=\"DSN=shop\"", "MSACCESS"},
      {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={MariaDB ODBC 3.1 Driver};SERVER=h\"", "MYSQL"},
  };
  // The provider name is matched with its case, so "sqloledb" falls back to MSACCESS. For MSDASQL
  // the driver named in the string decides: MariaDB gives MYSQL, a bare DSN gives the default.
  for (const Case& c : cases) {
    connection.SetConnectionString(QString::fromUtf8(c.connectionString));
    EXPECT_EQ(c.kind, ADODataSetDriverName(&query).toStdString()) << c.connectionString;
  }
  // The application's own connection string.
  connection.SetConnectionString(ADOConnectionString(TMySQLSettings()));
  EXPECT_EQ("MYSQL", ADODataSetDriverName(&query).toStdString());
  // The date literal follows the kind of server: quoted year-month-day for MYSQL, and
  // month/day/year between # signs once the connection is taken away and the kind is MSACCESS
  // again.
  EXPECT_EQ("'2017-12-31'",
            DateValueToADOSQLStringProc(&query, Variant::FromDateTime(EncodeDate(2017, 12, 31))).toStdString());
  query.SetConnection(nullptr);
  EXPECT_EQ("#12/31/2017#",
            DateValueToADOSQLStringProc(&query, Variant::FromDateTime(EncodeDate(2017, 12, 31))).toStdString());
}

// These complete the RTL_CLASS declarations above; a test class declared that way needs its line
// here too.
RTL_CLASS_IMPL(TCommandTestDataSet)
RTL_CLASS_IMPL(TFakeGrid)
RTL_CLASS_IMPL(TOrdersQuery)
