// Opening the application's SQL texts: every text runs on the server, and
// its fields come with the names, types and sizes the windows bind to.

#include "platform/ado/ADODataSet.h"
#include "tests/ado/app_queries_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

struct QueryCase {
  const char* name;
  QStringList sql;
  std::vector<std::pair<const char*, Variant>> params;
  // "name:type[:size]" separated by blanks, in field order.
  const char* fields;
  int records;
};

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
       AppSql::Lines({"SELECT * FROM `devtype` WHERE `parent_id` = 0"}),
       {},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       4},
      {"qMainEdit", AppSql::Lines({"SELECT * FROM main WHERE id=:mid"}), {{"mid", 1}}, mainFields, 1},
      {"qWorks",
       AppSql::Lines({"SELECT w.id, w.main_id, w.fixprice_id, w.price, w.quantity, fp.name AS fixprice, "
                      "(w.price*w.quantity) AS summa FROM works w LEFT JOIN fixprice fp ON w.fixprice_id=fp.id "
                      "WHERE w.main_id = :mid"}),
       {{"mid", 1}},
       "id:AutoInc main_id:Integer fixprice_id:Integer price:Float quantity:Smallint fixprice:WideString:250 "
       "summa:Float",
       2},
      {"qSumma",
       AppSql::Lines({"SELECT m.id, IF(w.sumWork IS NULL,0,w.sumWork) AS sumWork, IF(sm.sumStock IS NULL,0,"
                      "sm.sumStock) AS sumStock, (IF(w.sumWork IS NULL,0,w.sumWork)+IF(sm.sumStock IS NULL,0,"
                      "sm.sumStock)) AS sumAll FROM main AS m LEFT JOIN ( SELECT SUM(w.price*w.quantity) AS sumWork, "
                      "w.main_id FROM works w GROUP BY w.main_id ) w ON w.main_id=m.id LEFT JOIN ( SELECT "
                      "SUM(sm.price*sm.quantity) AS sumStock, s.main_id AS main_id FROM stockmove sm LEFT JOIN stock "
                      "s ON s.id=sm.stock_id GROUP BY s.main_id ) sm ON sm.main_id=m.id WHERE m.id=:mid"}),
       {{"mid", 1}},
       "id:AutoInc sumWork:Float sumStock:Float sumAll:Float",
       1},
      {"editor qDevType",
       AppSql::Lines({"SELECT * FROM devtype WHERE parent_id=0"}),
       {},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       4},
      {"qPhoto",
       AppSql::Lines({"SELECT * FROM photo WHERE main_id = :mid"}),
       {{"mid", 1}},
       "id:AutoInc name:WideString:250 main_id:Integer",
       2},
      {"order materials",
       AppSql::Lines({"SELECT sm.*, (sm.quantity*sm.price) AS summa, v.name, v.vendor, s.main_id FROM stockmove "
                      "AS sm LEFT JOIN value AS v ON sm.value_id=v.id LEFT JOIN stock AS s ON sm.stock_id=s.id WHERE "
                      "s.main_id = :mid"}),
       {{"mid", 1}},
       "id:AutoInc stock_id:Integer value_id:Integer quantity:Integer buyPrice:Float price:Float summa:Float "
       "name:WideString:250 vendor:WideString:50 main_id:Integer",
       1},
      {"document lines",
       AppSql::Lines({"SELECT sm.*, v.name, v.vendor FROM stockmove AS sm LEFT JOIN value AS v ON "
                      "sm.value_id=v.id WHERE stock_id = :sid"}),
       {{"sid", 1}},
       "id:AutoInc stock_id:Integer value_id:Integer quantity:Integer buyPrice:Float price:Float "
       "name:WideString:250 vendor:WideString:50",
       4},
      {"item history",
       AppSql::Lines({"SELECT sm.*, s.moveIn, IF(s.moveIn=1,'Оприходование','Списание') AS move_in, v.name, "
                      "v.vendor FROM stockmove AS sm LEFT JOIN stock AS s ON sm.stock_id=s.id LEFT JOIN value AS v "
                      "ON sm.value_id=v.id WHERE sm.value_id = :vid"}),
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
       AppSql::Value().mid(0, 35) << QStringLiteral(" WHERE v.id=:vid"),
       {{"vid", 1}},
       "id:AutoInc deviceType_id:Integer vendor:WideString:50 name:WideString:250 isFolder:Smallint "
       "quantityIn:FMTBcd quantityOut:FMTBcd total:FMTBcd",
       1},
      {"catalogue qDevType",
       AppSql::Lines({"SELECT * FROM devtype WHERE parent_id = :pid"}),
       {{"pid", 5}},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       3},
      {"catalogue qRequest",
       AppSql::Lines({"SELECT * FROM devtype WHERE parent_id IN(1,2)"}),
       {},
       "id:AutoInc name:WideString:250 parent_id:Integer",
       4},
      {"qInReport",
       AppSql::Lines({"SELECT m.*, u.name AS user, c.name AS client, c.phone AS phone, b.name AS brand, dt.name AS "
                      "devtype FROM main AS m LEFT JOIN users AS u ON m.user_id=u.id LEFT JOIN client AS c ON "
                      "m.client_id=c.id LEFT JOIN brand AS b ON m.brand_id=b.id LEFT JOIN devtype AS dt ON "
                      "m.devtype_id=dt.id WHERE m.id = :mid"}),
       {{"mid", 1}},
       "id:AutoInc date:DateTime brand_id:Integer devtype_id:Integer status:WideString:50 client_id:Integer "
       "model:WideString:150 serial:WideString:150 user_id:Integer date_end:DateTime defect:WideMemo "
       "comment:WideMemo warranty:Integer user:WideString:250 client:WideString:250 phone:WideString:100 "
       "brand:WideString:250 devtype:WideString:250",
       1},
      {"qOutReport",
       AppSql::Lines({"SELECT fp.name AS name, w.price AS price, w.quantity AS quantity, w.main_id AS main_id, "
                      "(w.quantity*w.price) AS total FROM works w LEFT JOIN fixprice AS fp ON fp.id = w.fixprice_id "
                      "WHERE w.main_id = :vmid UNION ALL SELECT v.name AS name, sm.price AS price, sm.quantity AS "
                      "quantity, s.main_id AS main_id, (sm.quantity*sm.price) AS total FROM stockmove sm LEFT JOIN "
                      "stock AS s ON sm.stock_id=s.id LEFT JOIN value AS v ON sm.value_id=v.id WHERE s.main_id = "
                      ":smid"}),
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
  for (QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    for (const String& line : c.sql) q.SQL()->Add(line);
    EXPECT_EQ(q.SQL()->Count(), c.sql.size());
    ASSERT_EQ(q.Parameters().Count(), int(c.params.size()));
    for (auto& [name, value] : c.params) q.Parameters().ParamByName(QString::fromUtf8(name))->SetValue(value);
    try {
      q.Open();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
      continue;
    }
    EXPECT_EQ(Describe(q).toStdString(), c.fields);
    EXPECT_EQ(q.RecordCount(), c.records);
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
  q.SQL()->SetText(AppSql::Main().join(QStringLiteral("\r\n")));
  q.Open();
  EXPECT_TRUE(conn.Connected());
  // Newest first.
  EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 9);
  q.Last();
  EXPECT_EQ(q.RecNo(), 9);
  EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("status"))->AsString(), QStringLiteral("Выдан"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("client"))->AsString(), QStringLiteral("Алексей Смирнов"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("user"))->AsString(), QStringLiteral("Иванов Иван"));
  EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("date_end"))->AsDateTime(), 46331.0 + (17 * 60 + 40) / 1440.0);
  q.First();
  EXPECT_TRUE(q.FieldByName(QStringLiteral("warranty"))->IsNull());
  EXPECT_TRUE(q.FieldByName(QStringLiteral("date_end"))->IsNull());
  EXPECT_EQ(q.FieldByName(QStringLiteral("status"))->AsString(), QString());

  TADOQuery v(nullptr);
  v.SetConnection(&conn);
  for (const String& line : AppSql::Value()) v.SQL()->Add(line);
  EXPECT_EQ(v.SQL()->Count(), 39);
  v.Open();
  ASSERT_TRUE(v.Locate(QStringLiteral("id"), 1, {}));
  EXPECT_EQ(v.FieldByName(QStringLiteral("quantityIn"))->AsInteger(), 3);
  EXPECT_EQ(v.FieldByName(QStringLiteral("total"))->AsInteger(), 2);
  EXPECT_TRUE(v.FieldByName(QStringLiteral("total"))->ReadOnly());
  // Sums of integers: fixed-point numbers without decimals.
  EXPECT_EQ(v.FieldDefs().Find(QStringLiteral("quantityIn"))->Precision(), 32);
  EXPECT_EQ(v.FieldDefs().Find(QStringLiteral("total"))->Precision(), 33);
  EXPECT_EQ(v.FieldDefs().Find(QStringLiteral("total"))->Size(), 0);
}
