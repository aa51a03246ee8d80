// Opening the application's SQL texts: every text runs on the server, and
// its fields come with the names, types and sizes the windows bind to.

#include "platform/ado/ADODataSet.h"
#include "tests/ado/app_queries_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Runs the application's SQL texts through TADOQuery and compares what comes back with a table of
// expectations. A QueryCase holds a text, its parameter values and the expected result; Describe
// writes the field definitions of the open dataset in the same notation as the expected fields, so
// one string comparison covers names, types, sizes and order. The second test then looks at single
// values and numeric precision. The record counts and values belong to the demo data, so a change
// there must be followed here.
struct QueryCase {
  const char* name;
  QStringList sql;
  // Parameter names without the colon. There must be one entry for each parameter the query finds
  // in its text, or the test stops before opening it.
  std::vector<std::pair<const char*, Variant>> params;
  // "name:type[:size]" separated by blanks, in field order.
  const char* fields;
  int records;
};

// Builds the notation used in QueryCase::fields. The first two letters of the type name are
// dropped, so a ftWideString field status of size 50 becomes "status:WideString:50". Only
// ftWideString gets a size; a changed size of another type, such as FMTBcd, does not show up here.
String Describe(TDataSet& ds) {
  QStringList parts;
  for (int i = 0; i < ds.FieldDefs().Count(); ++i) {
    TFieldDef* d = ds.FieldDefs()[i];
    String t = FieldTypeName(d->DataType()).mid(2);
    String s = d->Name() + QLatin1Char(':') + t;
    if (d->DataType() == ftWideString) s += QLatin1Char(':') + String::number(d->Size());
    parts << s;
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

TEST(ADOQueryOpen, EveryFixedTextOfTheApplication) {
  QUORVEL_REQUIRE_DB();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  // The 13 columns of the orders table, expected alone by qMainEdit. The lists of qMain and
  // qInReport start with the same 13 and go on with joined names, so a new column has to be added
  // in all three. Adjacent literals join into one string, so a piece that is followed by another
  // must end with a blank.
  const char* mainFields =
      "id:AutoInc date:DateTime brand_id:Integer devtype_id:Integer status:WideString:50 client_id:Integer "
      "model:WideString:150 serial:WideString:150 user_id:Integer date_end:DateTime defect:WideMemo "
      "comment:WideMemo warranty:Integer";
  QueryCase cases[] = {
      {"qMain",
       AppSql::Main(),
       {},
       "id:AutoInc date:DateTime brand_id:Integer devtype_id:Integer status:WideString:50 client_id:Integer "
       "model:WideString:150 serial:WideString:150 user_id:Integer date_end:DateTime defect:WideMemo "
       "comment:WideMemo warranty:Integer devtype:WideString:250 brand:WideString:250 client:WideString:250 "
       "address:WideString:250 phone:WideString:100 phone2:WideString:100 user:WideString:250",
       9},
      {"qStock",
       AppSql::Stock(),
       {},
       "id:AutoInc date:Date moveIn:Smallint main_id:Integer base:WideString:250 comment:WideMemo "
       "user_id:Integer move_in:WideString:13 user:WideString:250",
       6},
      {"DM.qDevType",
       AppSql::Of("TopDeviceTypes"),
       {},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       4},
      {"qMainEdit", AppSql::Of("OrderById"), {{"mid", 1}}, mainFields, 1},
      {"qWorks",
       AppSql::Of("OrderWorks"),
       {{"mid", 1}},
       "id:AutoInc main_id:Integer fixprice_id:Integer price:Float quantity:Smallint fixprice:WideString:250 "
       "summa:Float",
       2},
      {"qSumma",
       AppSql::Of("OrderTotals"),
       {{"mid", 1}},
       "id:AutoInc sumWork:Float sumStock:Float sumAll:Float",
       1},
      {"editor qDevType",
       AppSql::Of("EditorDeviceTypes"),
       {},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       4},
      {"qPhoto",
       AppSql::Of("OrderPhotos"),
       {{"mid", 1}},
       "id:AutoInc name:WideString:250 main_id:Integer",
       2},
      {"order materials",
       AppSql::Of("OrderMaterials"),
       {{"mid", 1}},
       "id:AutoInc stock_id:Integer value_id:Integer quantity:Integer buyPrice:Float price:Float summa:Float "
       "name:WideString:250 vendor:WideString:50 main_id:Integer",
       1},
      {"document lines",
       AppSql::Of("StockDocumentLines"),
       {{"sid", 1}},
       "id:AutoInc stock_id:Integer value_id:Integer quantity:Integer buyPrice:Float price:Float "
       "name:WideString:250 vendor:WideString:50",
       4},
      {"item history",
       AppSql::Of("ItemHistoryNamed"),
       {{"vid", 1}},
       "id:AutoInc stock_id:Integer value_id:Integer quantity:Integer buyPrice:Float price:Float moveIn:Smallint "
       "move_in:WideString:13 name:WideString:250 vendor:WideString:50",
       2},
      {"qValue",
       AppSql::Value(),
       {},
       "id:AutoInc deviceType_id:Integer vendor:WideString:50 name:WideString:250 isFolder:Smallint "
       "quantityIn:FMTBcd quantityOut:FMTBcd total:FMTBcd",
       10},
      {"qResidues",
       AppSql::Of("ItemResidue"),
       {{"vid", 1}},
       "id:AutoInc deviceType_id:Integer vendor:WideString:50 name:WideString:250 isFolder:Smallint "
       "quantityIn:FMTBcd quantityOut:FMTBcd total:FMTBcd",
       1},
      {"catalogue qDevType",
       AppSql::Of("DeviceTypesOfParent"),
       {{"pid", 5}},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       3},
      {"catalogue qRequest",
       {StatementWithIds("DeviceTypesOfParents", "ids", {1, 2})},
       {},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       4},
      {"qInReport",
       AppSql::Of("PrintedOrder"),
       {{"mid", 1}},
       "id:AutoInc date:DateTime brand_id:Integer devtype_id:Integer status:WideString:50 client_id:Integer "
       "model:WideString:150 serial:WideString:150 user_id:Integer date_end:DateTime defect:WideMemo "
       "comment:WideMemo warranty:Integer user:WideString:250 client:WideString:250 phone:WideString:100 "
       "brand:WideString:250 devtype:WideString:250",
       1},
      {"qOutReport",
       AppSql::Of("PrintedOrderLines"),
       {{"vmid", 1}, {"smid", 1}},
       "name:WideString:250 price:Float quantity:Integer main_id:Integer total:Float",
       3},
      {"qKassa",
       AppSql::Kassa(),
       {{"dfrom", "2026-11-01 00:00:00"}, {"dto", "2026-11-30 23:59:59"}},
       "id:Integer date_end:DateTime brand:WideString:250 model:WideString:150 w_total:Float sm_buyTotal:Float "
       "sm_total:Float",
       2},
  };
  // The query is new for each case and is destroyed before the connection, which is declared
  // outside the loop. No text, parameter or field passes from one case to the next.
  for (QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    for (const String& line : c.sql) q.SQL()->Add(line);
    EXPECT_EQ(q.SQL()->Count(), c.sql.size());
    // The parameters are known from the text alone, before Open. A wrong count ends the whole
    // test, since the values could not be matched by name.
    ASSERT_EQ(q.Parameters().Count(), int(c.params.size()));
    for (auto& [name, value] : c.params) q.Parameters().ParamByName(QString::fromUtf8(name))->SetValue(value);
    // A text the server refuses is reported with its message and the loop goes on, so one bad
    // statement does not hide the results of the others.
    try {
      q.Open();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
      continue;
    }
    EXPECT_EQ(Describe(q).toStdString(), c.fields);
    EXPECT_EQ(q.RecordCount(), c.records);
    // No initial fetch was set, so all rows are held after Open and record numbers are final.
    EXPECT_TRUE(q.IsSequenced());
  }
}

// Values arrive with the types and texts stored: Cyrillic, dates, sums.
TEST(ADOQueryOpen, ValuesOfTheDemoShop) {
  QUORVEL_REQUIRE_DB();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  TADOQuery q(nullptr);
  q.SetConnection(&conn);  // opens the connection on demand
  // Sets the whole text at once, with line breaks, where the test above adds it line by line.
  q.SQL()->SetText(AppSql::Main().join(QStringLiteral("\r\n")));
  q.Open();
  EXPECT_TRUE(conn.Connected());
  // Newest first.
  EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 9);
  // The order is newest first, so the last of the 9 records has id 1. RecNo counts from 1.
  q.Last();
  EXPECT_EQ(q.RecNo(), 9);
  EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("status"))->AsString(), QStringLiteral("Выдан"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("client"))->AsString(), QStringLiteral("Алексей Смирнов"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("user"))->AsString(), QStringLiteral("Иванов Иван"));
  // Dates are days since 1899-12-30 with the time as a fraction: 46331 is 2026-11-05, and 17:40 is
  // 1060 of 1440 minutes, about 0.736.
  EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("date_end"))->AsDateTime(), 46331.0 + (17 * 60 + 40) / 1440.0);
  q.First();
  EXPECT_TRUE(q.FieldByName(QStringLiteral("warranty"))->IsNull());
  EXPECT_TRUE(q.FieldByName(QStringLiteral("date_end"))->IsNull());
  // Qt treats a null QString and an empty one as equal, so this accepts a NULL status as well as
  // an empty one.
  EXPECT_EQ(q.FieldByName(QStringLiteral("status"))->AsString(), QString());

  TADOQuery v(nullptr);
  v.SetConnection(&conn);
  for (const String& line : AppSql::Value()) v.SQL()->Add(line);
  EXPECT_EQ(v.SQL()->Count(), 39);
  v.Open();
  // The checks below read the current record, so a failed search has to stop the test rather than
  // let it read another item.
  ASSERT_TRUE(v.Locate(QStringLiteral("id"), 1, {}));
  EXPECT_EQ(v.FieldByName(QStringLiteral("quantityIn"))->AsInteger(), 3);
  EXPECT_EQ(v.FieldByName(QStringLiteral("total"))->AsInteger(), 2);
  EXPECT_TRUE(v.FieldByName(QStringLiteral("total"))->ReadOnly());
  // Sums of integers: fixed-point numbers without decimals.
  EXPECT_EQ(v.FieldDefs().Find(QStringLiteral("quantityIn"))->Precision(), 32);
  // One digit more than quantityIn: MySQL widens the result by a digit for the carry when two such
  // decimals are added or subtracted.
  EXPECT_EQ(v.FieldDefs().Find(QStringLiteral("total"))->Precision(), 33);
  EXPECT_EQ(v.FieldDefs().Find(QStringLiteral("total"))->Size(), 0);
}
