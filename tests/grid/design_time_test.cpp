// The data grid under a form designer: the data source it owns on the side
// (freed, after asking, when another source takes its place) and where the
// designer leaves the mouse to the grid (sizing lines, titles to move in the
// row panel, the panels above the cells). The program has no designer; a
// grid in design state stands in for one.
#include "grid/DBGridEh.h"
#include "grid/DBGridParams.h"
#include "grid/GridRowPanel.h"
#include "grid/SideOwner.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class DesignedGrid : public TDBGridEh {
 public:
  using TDBGridEh::TDBGridEh;
  using TDBGridEh::Sizing;
  void SetDesigning(bool Value) {
    if (Value)
      IncludeState(csDesigning);
    else
      ExcludeState(csDesigning);
  }
};

// A data source a designer made for a grid; Freed counts its ends.
class SideSource : public TDataSource, public ISideOwnedComponentEh {
 public:
  SideSource(TComponent* AOwner, const char* AName, int& AFreed) : TDataSource(AOwner), FFreed(AFreed) {
    SetName(QString::fromLatin1(AName));
  }
  ~SideSource() override { ++FFreed; }
  ISideOwnerEh* SideOwner() override { return FSideOwner; }
  void SetSideOwner(ISideOwnerEh* Value) override { FSideOwner = Value; }

 private:
  int& FFreed;
  ISideOwnerEh* FSideOwner = nullptr;
};

class DesignTimeTest : public ShownGridFixture<DesignedGrid> {};

TEST_F(DesignTimeTest, TheGridOwnsDataSourcesAloneOnTheSide) {
  ISideOwnerEh* owner = G;
  EXPECT_TRUE(owner->IsSideParentableForProperty("DataSource"));
  for (const char* other : {"Columns", "datasource", ""}) EXPECT_FALSE(owner->IsSideParentableForProperty(other)) << other;
  EXPECT_TRUE(owner->CanSideOwnClass(TDataSource::StaticClass()));
  EXPECT_FALSE(owner->CanSideOwnClass(TComponent::StaticClass()));
  EXPECT_FALSE(owner->CanSideOwnClass(TDBGridEh::StaticClass()));
  EXPECT_FALSE(owner->CanSideOwnClass(nullptr));
}

TEST_F(DesignTimeTest, ASideOwnedSourceIsFreedWhenAnotherTakesItsPlaceAndTheUserAgrees) {
  G->SetName("OrdersGrid");
  G->SetDesigning(true);
  int freedA = 0, freedB = 0;
  auto* a = new SideSource(Form.get(), "OrdersSource", freedA);
  a->SetDataSet(DS);
  a->SetSideOwner(G);  // the designer made it for the grid
  G->SetDataSource(a);
  EXPECT_EQ(G->DataSource(), a);
  EXPECT_TRUE(a->IsSideOwnedBy(G));

  const String question =
      "Component \"OrdersSource\" belongs to \"OrdersGrid\"and will be deleted if DataSource property is assigned "
      "by a new component or nil.\r\nDo you want to assign new component to the DataSource property and delete "
      "\"OrdersSource\" ?";
  {
    // No: the new side-owned source goes, the old one stays.
    UiTest::ScriptedDialogs dialogs;
    dialogs.Answer(mrNo);
    auto* b = new SideSource(Form.get(), "OtherSource", freedB);
    b->SetSideOwner(G);
    G->SetDataSource(b);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].Text, question);
    EXPECT_EQ(dialogs.History()[0].DlgType, mtConfirmation);
    EXPECT_EQ(dialogs.History()[0].Buttons, mbYesNo);
    EXPECT_EQ(freedB, 1);
    EXPECT_EQ(freedA, 0);
    EXPECT_EQ(G->DataSource(), a);
  }
  {
    // Yes: an ordinary source takes the place and the owned one is freed.
    UiTest::ScriptedDialogs dialogs;
    dialogs.Answer(mrYes);
    G->SetDataSource(Source);
    EXPECT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(freedA, 1);
    EXPECT_EQ(G->DataSource(), Source);
    EXPECT_EQ(Form->FindComponent("OrdersSource"), nullptr);
  }
  {
    // A source that supports the ownership but belongs to no grid is an
    // ordinary one; the ordinary one it replaces is not asked about.
    UiTest::ScriptedDialogs dialogs;
    int freedC = 0;
    auto* c = new SideSource(Form.get(), "LooseSource", freedC);
    G->SetDataSource(c);
    EXPECT_EQ(c->SideOwner(), nullptr);
    G->SetDataSource(nullptr);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(freedC, 0);
  }
  // At run time a grid frees nothing and asks nothing.
  G->SetDesigning(false);
  int freedD = 0;
  auto* d = new SideSource(Form.get(), "RunSource", freedD);
  d->SetSideOwner(G);
  G->SetDataSource(d);
  G->SetDataSource(Source);
  EXPECT_EQ(freedD, 0);
  EXPECT_EQ(d->SideOwner(), G) << "only a designing grid claims a source";
}

TEST_F(DesignTimeTest, TheDesignerLeavesTheMouseToTheGridOverSizingLinesMovableTitlesAndThePanels) {
  G->SetDataSource(Source);
  DS->Open();
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  const TRect title = G->CellRect(G->IndicatorOffset(), 0);
  const int midY = (title.Top + title.Bottom) / 2, midX = (title.Left + title.Right) / 2;
  const TRect data = G->CellRect(G->IndicatorOffset(), 2);
  const int dataX = (data.Left + data.Right) / 2, dataY = (data.Top + data.Bottom) / 2;
  ASSERT_TRUE(G->Sizing(title.Right, midY)) << "the title's border sizes the column";
  // Columns of the dataset's own fields: the designer keeps the border.
  EXPECT_FALSE(G->CMDesignHitTest(title.Right, midY));

  TColumnEh* id = G->Columns()->Add();
  id->SetFieldName("id");
  id->SetWidth(90);
  G->Columns()->Add()->SetFieldName("name");
  UiTest::ProcessEvents();
  const TRect own = G->CellRect(G->IndicatorOffset(), 0);
  EXPECT_TRUE(G->CMDesignHitTest(own.Right, midY)) << "the border of a customised column";
  EXPECT_FALSE(G->CMDesignHitTest((own.Left + own.Right) / 2, midY)) << "a title outside the row panel";
  EXPECT_FALSE(G->CheckForDesigntTimeColMoving((own.Left + own.Right) / 2, midY));

  G->RowPanel()->SetActive(true);
  UiTest::ProcessEvents();
  const TRect placed = G->CellRect(G->IndicatorOffset(), 0);
  const int x = placed.Left + 10, y = placed.Top + 3;
  EXPECT_TRUE(G->CheckForDesigntTimeColMoving(x, y)) << "a title of the row panel";
  EXPECT_TRUE(G->CMDesignHitTest(x, y));
  EXPECT_FALSE(G->CheckForDesigntTimeColMoving(dataX, dataY)) << "a data cell";
  EXPECT_FALSE(G->CMDesignHitTest(dataX, dataY));
  EXPECT_FALSE(G->CheckForDesigntTimeColMoving(-5, y)) << "outside the cells";
  G->RowPanel()->SetActive(false);

  // The search panel above the cells.
  EXPECT_FALSE(G->CMDesignHitTest(midX, 2));
  G->SearchPanel()->SetEnabled(true);
  UiTest::ProcessEvents();
  ASSERT_GT(G->OutBoundaryData()->TopIndent(), 4);
  EXPECT_TRUE(G->CMDesignHitTest(midX, 2));
}

}  // namespace
