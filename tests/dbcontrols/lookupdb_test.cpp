// The lookup of the orders list's client column over the shop's database: the
// client names a lookup column shows are the ones the server's join gives.
#include "dbcontrols/LookupData.h"
#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class TOrdersColumn : public TCollectionItem, public ILookupColumnEh {
 public:
  // The parameter hides the member of the same name: Source(Source) stores the parameter. Source
  // is declared before Lookup, so it is set by the time the lookup receives the column.
  explicit TOrdersColumn(TDataSource* Source) : TCollectionItem(nullptr), Source(Source), Lookup(this) {}
  TField* GetField() override { return nullptr; }
  TComponent* GetGrid() const override { return nullptr; }
  TDataSource* GetGridDataSource() const override { return Source; }
  void LookupStateChanged() override {}
  TDataSource* Source;
  TDBLookupDataEh Lookup;
};

}  // namespace

TEST(LookupOverTheShopDatabase, ClientNamesAsTheServerJoinsThem) {
  QUORVEL_REQUIRE_DB();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  TADOQuery orders(nullptr);
  orders.SetConnection(&conn);
  orders.SQL()->Add("SELECT id, client_id FROM main ORDER BY id");
  TADOTable clients(nullptr);
  clients.SetConnection(&conn);
  clients.SetTableName("client");
  TDataSource source(nullptr);
  source.SetDataSet(&orders);

  // One line per order, in id order like the query above. The left join keeps orders without a
  // client, and a marker stands for their name, so that both lists stay in step.
  const QStringList expected =
      TestDatabase::Sql(
          "SELECT IFNULL(c.name, '<null>') FROM main m LEFT JOIN client c ON c.id = m.client_id "
          "ORDER BY m.id")
          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(expected.isEmpty());

  // Runs once with the cache and once without, each time with a new column; closing both datasets
  // at the end lets the next pass set up before they open.
  for (bool cache : {true, false}) {
    TOrdersColumn column(&source);
    column.Lookup.SetLookupCache(cache);
    column.Lookup.SetKeyFieldNames("client_id");
    column.Lookup.SetLookupDataSet(&clients);
    column.Lookup.SetLookupKeyFieldNames("id");
    column.Lookup.SetLookupDisplayFieldName("name");
    orders.Open();
    clients.Open();
    ASSERT_TRUE(column.Lookup.LookupActive());
    QStringList shown;
    for (orders.First(); !orders.Eof(); orders.Next())
      shown << VarToStrDef(column.Lookup.GetLookupValue(), QStringLiteral("<null>"));
    EXPECT_EQ(shown, expected) << (cache ? "through the cache" : "through Lookup");
    orders.Close();
    clients.Close();
  }
}
