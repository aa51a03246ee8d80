// The axis data grid over the shop's repair orders read through ADO from the
// test server: columns from the query's fields, their texts, a lookup
// column over the brands table and a typed value written back and posted.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs a grid against a live database, using one connection, one query and one data source per
// test. SetUp wires them together but leaves the query closed, so each test calls Orders.Open()
// before it relies on the columns. Expected values come from separate SQL through TestDatabase,
// ordered by id like the grid's query, so both sides line up row by row. When the database is
// unavailable, the skip leaves SetUp early and the test body does not run.
class OrdersGridTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    if (!TestDatabase::Available()) GTEST_SKIP() << TestDatabase::SkipReason().toStdString();
    TestDatabase::Reset();
    Conn.SetLoginPrompt(false);
    Conn.SetConnectionString(TestDatabase::ADOConnectionString());
    Conn.Open();
    Orders.SetConnection(&Conn);
    Orders.SQL()->SetText("SELECT id, date, brand_id, model, status, warranty FROM main ORDER BY id");
    Source.SetDataSet(&Orders);
    GridHolder = std::make_unique<TDBGridEh>(nullptr);
    GridHolder->SetBounds(0, 0, 600, 300);
    GridHolder->SetDataSource(&Source);
  }
  TAxisBarEh* Bar(int I) { return Grid().AxisBars()->Items(I); }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < Grid().AxisBars()->Count(); ++i) names << Bar(i)->FieldName();
    return names;
  }
  // Gives one element per line of the reply; skipping empty parts keeps a closing line break from
  // adding an element.
  QStringList Rows(const String& Sql) { return TestDatabase::Sql(Sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

  // Members are destroyed in reverse order, so the grid goes first, then the source, the query and
  // the connection they refer to.
  TADOConnection Conn{nullptr};
  TADOQuery Orders{nullptr};
  TDataSource Source{nullptr};
  std::unique_ptr<TDBGridEh> GridHolder;
  TDBGridEh& Grid() { return *GridHolder; }
};

TEST_F(OrdersGridTest, QueryFieldsBecomeColumnsAndAHiddenFieldDropsOut) {
  Orders.Open();
  EXPECT_EQ(Names(), QStringList({"id", "date", "brand_id", "model", "status", "warranty"}));
  Orders.FieldByName("status")->SetVisible(false);
  EXPECT_EQ(Names(), QStringList({"id", "date", "brand_id", "model", "warranty"}));
  // The cells show the server's values, record by record through the buffer.
  const QStringList models = Rows("SELECT model FROM main ORDER BY id");
  // Stops the test before models[i] could run past the end.
  ASSERT_GE(models.size(), 3);
  TAxisBarEh* model = Bar(3);
  for (int i = 0; i < 3; ++i) {
    // DisplayText takes no row: it follows the dataset's current record, which Next moves.
    EXPECT_EQ(model->DisplayText(), models[i]);
    Orders.Next();
  }
  // Integer division counts whole rows only: a height of 290 with rows of 20 would allow 14.
  EXPECT_LE(Grid().DataLink()->BufferCount(), Grid().ClientHeight() / Grid().DataRowHeight());
}

TEST_F(OrdersGridTest, LookupColumnShowsTheBrandsName) {
  TADOTable brands(nullptr);
  brands.SetConnection(&Conn);
  brands.SetTableName("brand");
  brands.Open();
  Orders.Open();
  Grid().AxisBars()->SetState(csCustomized);
  TAxisBarEh* brand = Bar(2);
  brand->LookupParams()->SetKeyFieldNames("brand_id");
  brand->LookupParams()->SetLookupDataSet(&brands);
  brand->LookupParams()->SetLookupKeyFieldNames("id");
  brand->LookupParams()->SetLookupDisplayFieldName("name");
  // No call sets the type directly; it follows from the lookup settings above.
  ASSERT_EQ(brand->GetBarType(), ctLookupField);
  const QStringList names =
      Rows("SELECT IFNULL(b.name, '') FROM main m LEFT JOIN brand b ON b.id = m.brand_id ORDER BY m.id");
  QStringList shown;
  for (Orders.First(); !Orders.Eof(); Orders.Next()) shown << brand->DisplayText();
  EXPECT_EQ(shown, names);
  EXPECT_TRUE(brand->EditButton()->Visible()) << "a lookup shows its button";
}

TEST_F(OrdersGridTest, TypedValueWrittenThroughAColumnReachesTheServer) {
  Orders.Open();
  TAxisBarEh* warranty = Bar(5);
  Orders.Edit();
  warranty->SetValueAsText("12");
  Bar(3)->SetValueAsText("Pixel 8");
  Orders.Post();
  // Both edits went out in one Post, on the first record, where Open left the cursor.
  EXPECT_EQ(TestDatabase::Sql("SELECT warranty, model FROM main ORDER BY id LIMIT 1").trimmed(), "12\tPixel 8");
  // A step of the number posts too.
  warranty->SetNextFieldValue(1);
  // No Edit call precedes this Post; the step from 12 to 13 has to start the edit itself.
  Orders.Post();
  EXPECT_EQ(TestDatabase::Sql("SELECT warranty FROM main ORDER BY id LIMIT 1").trimmed(), "13");
}

}  // namespace
