// Where the values of a filter-row list come from: the in-memory table's own
// list of a column's values, narrowed to the records the other columns'
// filters pass; a lookup column's names, told apart by case or not as the
// column searches text; the features of the dataset's class, which may add
// their own; and the titles' look that the behaviour object may change.
// Each list is opened with Alt+Down in the shown grid's filter cell.

#include "controls/Listbox.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridParams.h"
#include "grid/InplaceFilterEdit.h"
#include "gridtools/DatasetFeatures.h"
#include "grouping/MTDataStruct.h"
#include "grouping/MemTableData.h"
#include "grouping/MemTableDataSet.h"
#include "grouping/RecordsList.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/ShownForm.h"

#include <gtest/gtest.h>

// A table class of its own, so that features can be registered for it
// alone.
class TFeaturedMemTableEh : public TMemTableDataSetEh {
  RTL_CLASS(TFeaturedMemTableEh, TMemTableDataSetEh)
 public:
  using TMemTableDataSetEh::TMemTableDataSetEh;
};

// Features that put an entry of their own before the standard values, and
// build every table descriptor of a field the standard way, counting them.
class TListingFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TListingFeaturesEh, TDatasetFeaturesEh)
 public:
  void FillSTFilterListDataValues(TObject* AGrid, TColumnEh* Column, TStrings* Items) override {
    Items->Add(QStringLiteral("(from the features)"));
    TDatasetFeaturesEh::FillSTFilterListDataValues(AGrid, Column, Items);
  }
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) override {
    Built << AField->FieldName();
    return TDatasetFeaturesEh::CreateAndAsignMTDateField(DataStruct, AField);
  }
  static inline QStringList Built;
};

// A behaviour object that paints the title of a sorted column green.
class TGreenSortedTitlesCenterEh : public TDBGridEhCenter {
  RTL_CLASS(TGreenSortedTitlesCenterEh, TDBGridEhCenter)
 public:
  void GetTitleParams(TCustomDBGridEh* Grid, TColumnEh* Column, TFont* AFont, TColor& Background,
                      TSortMarkerEh& SortMarker, bool IsDown) override {
    if (SortMarker != smNoneEh) Background = clLime;
  }
};

namespace {

class FilterRowValues : public ShownFormTest {
 protected:
  TComponent owner{nullptr};
  TFeaturedMemTableEh* orders = new TFeaturedMemTableEh(&owner);
  TDataSource* source = new TDataSource(&owner);
  TTestDataSet* clients = new TTestDataSet(&owner);
  TDBGridEh* grid = nullptr;

  void SetUp() override {
    ShownFormTest::SetUp();
    UiTest::EnsureApplication();
    InstallDBGridEhDatasetFeatures();
    orders->FieldDefs().Add("id", ftInteger);
    orders->FieldDefs().Add("brand", ftWideString, 20);
    orders->FieldDefs().Add("model", ftWideString, 20);
    orders->FieldDefs().Add("client_id", ftInteger);
    orders->Open();
    const struct {
      int Id;
      const char* Brand;
      const char* Model;
      int Client;
    } rows[] = {{1, "Apple", "iPhone", 1}, {2, "Apple", "iPad", 2}, {3, "Lenovo", "IdeaPad", 3},
                {4, "Xiaomi", "Redmi", 1}, {5, "Lenovo", "Yoga", 2}};
    for (const auto& r : rows) {
      TMemoryRecordEh* rec = orders->RecordsList()->NewRecord();
      rec->SetDataValue(0, dvvValueEh, r.Id);
      rec->SetDataValue(1, dvvValueEh, QString::fromUtf8(r.Brand));
      rec->SetDataValue(2, dvvValueEh, QString::fromUtf8(r.Model));
      rec->SetDataValue(3, dvvValueEh, r.Client);
      rec->Post();
    }
    source->SetDataSet(orders);
    clients->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    clients->AddRecord({1, "anna"});
    clients->AddRecord({2, "Anna"});
    clients->AddRecord({3, "Boris"});
    clients->Open();

    MakeForm(700, 300);
    grid = Put<TDBGridEh>(0, 0, 680, 280);
    grid->SetDataSource(source);
    // The client twice: searched without regard to case, and with it.
    for (const char* name : {"id", "brand", "model", "client_id", "client_id"})
      grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    for (int i : {3, 4}) {
      TDBLookupDataEh* lookup = grid->Column(i)->LookupParams();
      lookup->SetKeyFieldNames(QStringLiteral("client_id"));
      lookup->SetLookupDataSet(clients);
      lookup->SetLookupKeyFieldNames(QStringLiteral("id"));
      lookup->SetLookupDisplayFieldName(QStringLiteral("name"));
    }
    grid->Column(4)->SetCaseInsensitiveTextSearch(false);
    grid->STFilter()->SetVisible(true);
    ShowForm();
    Focus(grid);
  }

  TColumnEh* Column(const char* name) const { return static_cast<TColumnEh*>(grid->FindFieldColumn(name)); }

  // Clicks the column's filter cell, opens its list with Alt+Down and
  // returns the values it offers (the entries after the commands).
  QStringList OpenedValues(const char* name) { return OpenedValues(Column(name)); }
  QStringList OpenedValues(TColumnEh* column) {
    const TRect r = grid->CellRect(grid->DataToRawColumn(column->Index()), grid->TopDataOffset() - 1);
    UiTest::Click(grid, (r.Left + r.Right) / 2 - 10, (r.Top + r.Bottom) / 2);
    EXPECT_TRUE(UiTest::WaitFor([&] { return grid->FilterEdit() && UiTest::FocusedControl() == grid->FilterEdit(); }));
    TInplaceFilterEditEh* editor = grid->FilterEdit();
    if (!editor) return {};
    UiTest::Key(editor, Qt::Key_Down, QString(), Qt::AltModifier);
    TPopupListboxEh* list = editor->GetPopupListbox();
    EXPECT_TRUE(UiTest::WaitFor([&] { return list && list->Showing(); })) << "Alt+Down opened no list";
    QStringList values;
    TStrings* items = editor->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (!items->Strings(i).startsWith(QLatin1Char('(')) && items->Strings(i) != QLatin1String("-"))
        values << items->Strings(i);
    UiTest::Key(editor, Qt::Key_Escape);
    return values;
  }
  // Types a condition into a column's filter cell and leaves it with Tab.
  void TypeFilter(const char* name, const QString& text) {
    const TRect r = grid->CellRect(grid->DataToRawColumn(Column(name)->Index()), grid->TopDataOffset() - 1);
    UiTest::Click(grid, (r.Left + r.Right) / 2 - 10, (r.Top + r.Bottom) / 2);
    ASSERT_TRUE(UiTest::WaitFor([&] { return grid->FilterEdit() && UiTest::FocusedControl() == grid->FilterEdit(); }));
    UiTest::Type(grid->FilterEdit(), text);
    UiTest::Key(grid->FilterEdit(), Qt::Key_Tab);
  }
};

}  // namespace

TEST_F(FilterRowValues, TheTablesOwnValuesNarrowedByTheOtherColumnsFilters) {
  EXPECT_EQ(OpenedValues("brand"), (QStringList{"Apple", "Lenovo", "Xiaomi"}));
  // Another column's condition leaves the values of the records it passes;
  // the column's own condition does not narrow its own list.
  TypeFilter("model", QStringLiteral("in ('iPad','Yoga')"));
  EXPECT_EQ(OpenedValues("brand"), (QStringList{"Apple", "Lenovo"}));
  TypeFilter("id", QStringLiteral("<= 3"));
  EXPECT_EQ(OpenedValues("brand"), (QStringList{"Apple"}));
  TypeFilter("brand", QStringLiteral("='Lenovo'"));
  EXPECT_EQ(OpenedValues("brand"), (QStringList{"Apple"}));
  EXPECT_EQ(OpenedValues("model"), (QStringList{"IdeaPad"}));
}

TEST_F(FilterRowValues, ALookupColumnListsItsNamesByCaseAsItSearches) {
  const QStringList folded = OpenedValues(grid->Column(3));
  ASSERT_EQ(folded.size(), 2) << "anna and Anna count as one";
  EXPECT_EQ(folded[1], QStringLiteral("Boris"));
  EXPECT_EQ(OpenedValues(grid->Column(4)), (QStringList{"anna", "Anna", "Boris"}));
}

TEST_F(FilterRowValues, TheFeaturesOfTheDatasetsClassFillTheList) {
  RegisterDatasetFeaturesEh(TListingFeaturesEh::StaticClass(), TFeaturedMemTableEh::StaticClass());
  auto unregister = ScopeExit([] {
    RegisterDatasetFeaturesEh(TDatasetFeaturesEh::StaticClass(), TFeaturedMemTableEh::StaticClass());
  });
  EXPECT_EQ(OpenedValues("brand"), (QStringList{"Apple", "Lenovo", "Xiaomi"}));
  EXPECT_EQ(grid->FilterEdit()->Items()->IndexOf(QStringLiteral("(from the features)")),
            grid->FilterEdit()->Items()->Count() - 4);

  // A table that takes its structure from the fields of a dataset of that
  // class asks the same features for each descriptor.
  TListingFeaturesEh::Built.clear();
  TMemTableDataEh copy(nullptr);
  copy.DataStruct()->BuildStructFromFields(&orders->Fields());
  EXPECT_EQ(TListingFeaturesEh::Built, (QStringList{"id", "brand", "model", "client_id"}));
  EXPECT_EQ(copy.DataStruct()->Count(), 4);
}

TEST_F(FilterRowValues, TheBehaviourObjectGivesTheTitlesTheirLook) {
  TGreenSortedTitlesCenterEh center;
  grid->SetCenter(&center);
  auto back = ScopeExit([this] { grid->SetCenter(nullptr); });
  grid->SetOptionsEh(grid->OptionsEh() + dghAutoSortMarking);
  grid->TitleParams()->SetFillStyle(cfstSolidEh);
  const TRect r = grid->CellRect(grid->DataToRawColumn(Column("model")->Index()), 0);
  auto titleColour = [&] { return UiTest::OnScreen(grid).pixelColor(r.Left + 4, r.Top + 3); };
  EXPECT_NE(titleColour(), QColor(Qt::green)) << "not sorted yet";
  UiTest::Click(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_TRUE(UiTest::WaitFor([&] { return titleColour() == QColor(0, 255, 0); }))
      << "the clicked title is sorted and takes the behaviour object's colour";
}

RTL_CLASS_IMPL(TFeaturedMemTableEh)
RTL_CLASS_IMPL(TListingFeaturesEh)
RTL_CLASS_IMPL(TGreenSortedTitlesCenterEh)
