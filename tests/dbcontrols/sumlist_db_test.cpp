// The footer sum list over the shop's works on the test server: the totals it
// counts and follows are the ones the server computes.
#include "dbcontrols/DBSumList.h"
#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The server's total price and number of works (tab-separated).
QStringList ServerTotals() {
  return TestDatabase::Sql("SELECT ROUND(IFNULL(SUM(price), 0) * 10000), COUNT(*), COUNT(price) FROM works")
      .trimmed()
      .split(QLatin1Char('\t'));
}

}  // namespace

TEST(SumListOverTheShopDatabase, TotalsFollowTheServer) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  TADOQuery works(nullptr);
  works.SetConnection(&conn);
  works.SQL()->Add("SELECT id, price FROM works ORDER BY id");

  TDBSumListProducer sums(nullptr);
  TDBSum* total = sums.SumCollection()->Add();
  total->SetFieldName("price");
  TDBSum* rows = sums.SumCollection()->Add();
  rows->SetGroupOperation(goCount);
  TDBSum* priced = sums.SumCollection()->Add();
  priced->SetGroupOperation(goCount);
  priced->SetFieldName("price");
  sums.SetDataSet(&works);
  works.Open();

  QStringList server = ServerTotals();
  ASSERT_EQ(server.size(), 3);
  ASSERT_GT(server[1].toInt(), 0) << "the demo shop has works";
  EXPECT_EQ(total->SumValue().Raw, server[0].toLongLong());
  EXPECT_EQ(rows->SumValue(), Currency::FromInt(server[1].toInt()));
  EXPECT_EQ(priced->SumValue(), Currency::FromInt(server[2].toInt()));

  // A price changed and posted through the query reaches the server and the
  // total alike.
  works.First();
  works.Edit();
  works.FieldByName("price")->SetAsFloat(works.FieldByName("price")->AsFloat() + 12.34);
  works.Post();
  server = ServerTotals();
  EXPECT_EQ(total->SumValue().Raw, server[0].toLongLong());
  EXPECT_EQ(rows->SumValue(), Currency::FromInt(server[1].toInt()));
}
