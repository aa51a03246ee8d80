// The report library's registries: the object registry with its categories,
// the database connection interface, and the process's list of data sources.

#include "report/Registries.h"
#include "platform/rtl/Streams.h"
#include "report/DataSources.h"
#include "report/DialogControl.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <gtest/gtest.h>

// A connection component of a host: the database it names travels with the
// report as one published property.
class TShopDatabase : public TfrxCustomDatabase {
  RTL_CLASS(TShopDatabase, TfrxCustomDatabase)
 public:
  using TfrxCustomDatabase::TfrxCustomDatabase;
  RTL_PROPERTY(String, Database, String(), )
  void SetDatabaseName(const String& Value) override { SetDatabase(Value); }
  String GetDatabaseName() override { return Database(); }
  String ToString() override { return QStringLiteral("Database=") + Database(); }
  void FromString(const String& Connection) override { SetDatabase(Connection.section(QLatin1Char('='), 1)); }
};
RTL_CLASS_IMPL(TShopDatabase)

TEST(ReportRegistries, ADatabaseAnswersNothingUntilAHostConnectionOverridesIt) {
  TfrxCustomDatabase base(nullptr);
  base.SetConnected(true);
  base.SetDatabaseName(QStringLiteral("shop"));
  base.SetLoginPrompt(true);
  base.FromString(QStringLiteral("Database=shop"));
  base.SetLogin(QStringLiteral("admin"), QStringLiteral("admin"));
  EXPECT_FALSE(base.GetConnected());
  EXPECT_TRUE(base.GetDatabaseName().isEmpty());
  EXPECT_FALSE(base.GetLoginPrompt());
  EXPECT_EQ(base.GetParams(), nullptr);
  EXPECT_TRUE(base.ToString().isEmpty());
  // A connection on a report's data page is a non-visual component: 28 by
  // 28 pixels and not printed.
  EXPECT_EQ(base.Width(), 28);
  EXPECT_FALSE(base.frComponentStyle().Contains(csPreviewVisible));

  TShopDatabase shop(nullptr);
  shop.FromString(QStringLiteral("Database=quorvel"));
  EXPECT_EQ(shop.GetDatabaseName(), QStringLiteral("quorvel"));
  EXPECT_EQ(shop.ToString(), QStringLiteral("Database=quorvel"));
}

TEST(ReportRegistries, ObjectsGetTheirCategoryAndBecomeLoadableByName) {
  TfrxObjectCollection* objects = frxObjects();
  const int before = objects->Count();
  const std::vector<std::pair<TClass, TfrxObjectCategory>> cases = {
      {TfrxUserDataSet::StaticClass(), ctData},     {TShopDatabase::StaticClass(), ctData},
      {TfrxDialogControl::StaticClass(), ctDialog}, {TfrxDialogComponent::StaticClass(), ctDialog},
      {TfrxMemoView::StaticClass(), ctReport},
  };
  for (const auto& [cls, category] : cases) {
    SCOPED_TRACE(cls->ClassName().toStdString());
    objects->RegisterObject1(cls, QImage());
    ASSERT_EQ(objects->Count(), before + 1);
    EXPECT_EQ(objects->Items(before).Category, TfrxObjectCategories{category});
    objects->Unregister(cls);
    EXPECT_EQ(objects->Count(), before);
  }

  // A registered connection class is made by name when a report is read.
  objects->RegisterObject(TShopDatabase::StaticClass(), QImage());
  const QByteArray doc = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                         R"(<TfrxReport><TfrxDataPage Name="Data">)"
                         R"(<TShopDatabase Name="Shop" Database="quorvel"/></TfrxDataPage></TfrxReport>)";
  TfrxReport report(nullptr);
  TMemoryStream in(doc);
  report.LoadFromStream(&in);
  objects->Unregister(TShopDatabase::StaticClass());
  EXPECT_EQ(report.Errors()->Count(), 0) << report.Errors()->Text().toStdString();
  auto* shop = dynamic_cast<TfrxCustomDatabase*>(report.FindObject(QStringLiteral("Shop")));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->GetDatabaseName(), QStringLiteral("quorvel"));
}

TEST(ReportRegistries, DataSourcesEnterAndLeaveTheListOfTheProcess) {
  TfrxGlobalDataSetList* list = frxDataSetList();
  const int before = list->Count();
  auto source = std::make_unique<TfrxUserDataSet>(nullptr);
  {
    TfrxDataSetListLock lock(list);
    EXPECT_EQ(list->Count(), before + 1);
    EXPECT_EQ(list->Items(list->Count() - 1), source.get());
  }
  source.reset();
  EXPECT_EQ(list->Count(), before);
}
