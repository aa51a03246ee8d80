// The grid's text search and find dialog through the dataset features
// registered for its dataset's class: the search walks the dataset, the
// find command reaches the installed find dialog.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "gridtools/DatasetFeatures.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Features that count the searches they are asked for.
class TCountingFeaturesEh : public TDatasetFeaturesEh {
  // Gives the class the StaticClass that SetUp registers it by; RTL_CLASS_IMPL below is the other
  // half of the declaration.
  RTL_CLASS(TCountingFeaturesEh, TDatasetFeaturesEh)
 public:
  // Static because the tests register a class and hold no instance whose counter they could read.
  static inline int Searches = 0;
  bool LocateText(TObject* AGrid, const String& FieldName, const String& Text, TLocateTextOptionsEh AOptions,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) override {
    ++Searches;
    // The real search still runs, so the tests see both the count and the record that was found.
    return TDatasetFeaturesEh::LocateText(AGrid, FieldName, Text, AOptions, Direction, Matching, TreeFindRange,
                                          TimeOut);
  }
};

}  // namespace

RTL_CLASS_IMPL(TCountingFeaturesEh)

namespace {

class LocateFeaturesTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    // Ties the counting features to the class of the dataset used here, so the grid's searches
    // arrive at them.
    RegisterDatasetFeaturesEh(TCountingFeaturesEh::StaticClass(), TTestDataSet::StaticClass());
    InstallDBGridEhDatasetFeatures();
    Form = std::make_unique<TForm>(nullptr);
    DS = MakeNumberedDataSet(30, Form.get());
    auto* source = new TDataSource(Form.get());
    source->SetDataSet(DS);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 500, 300);
    G->SetDataSource(source);
    DS->Open();
  }
  void TearDown() override {
    // The hook is global, and the find test's lambda refers to that test's local variables, so it
    // must not stay set after the test.
    ExecuteDBGridEhFindDialogProc = nullptr;
    Form.reset();
  }
  // Owns the dataset, the source and the grid; the plain pointers below end with it.
  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDBGridEh* G = nullptr;
};

TEST_F(LocateFeaturesTest, TheGridSearchesThroughItsDatasetsFeatures) {
  // The counter is shared by the whole process, so it starts from zero here.
  TCountingFeaturesEh::Searches = 0;
  ASSERT_TRUE(G->LocateText("name", "Name 17", {}, ltdDownEh, ltmWholeEh, lttInAllNodesEh, 0));
  EXPECT_EQ(DS->FieldByName("id")->AsInteger(), 17);
  EXPECT_FALSE(G->LocateText("name", "Name 99", {}, ltdDownEh, ltmWholeEh, lttInAllNodesEh, 0));
  // A search without a match leaves the dataset on the record found before.
  EXPECT_EQ(DS->FieldByName("id")->AsInteger(), 17);
  EXPECT_EQ(TCountingFeaturesEh::Searches, 2);
}

TEST_F(LocateFeaturesTest, TheFindCommandOpensTheInstalledDialogWithoutAFieldName) {
  TCustomDBGridEh* grid = nullptr;
  // Starts with a text, so that an empty value afterwards proves the hook was called with one.
  String text, field = "unset";
  bool modal = false;
  ExecuteDBGridEhFindDialogProc = [&](TCustomDBGridEh* AGrid, const String& AText, const String& AField, bool AModal) {
    grid = AGrid;
    text = AText;
    field = AField;
    modal = AModal;
  };
  // The field name "name" is given here, but the dialog receives an empty one.
  G->ExecuteFindDialog("Name", "name", true);
  EXPECT_EQ(grid, G);
  EXPECT_EQ(text, QStringLiteral("Name"));
  EXPECT_TRUE(field.isEmpty());
  EXPECT_TRUE(modal);
  // Features asked by something that is no data grid do nothing.
  grid = nullptr;
  // The dataset itself is passed where a grid is expected; the hook is not called, so the pointer
  // stays null.
  GetDatasetFeaturesForDataSet(DS)->ExecuteFindDialog(DS, "Name", "", false);
  EXPECT_EQ(grid, nullptr);
}

}  // namespace
