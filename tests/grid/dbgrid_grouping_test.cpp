// The data grid's grouping settings over repair orders in an in-memory
// table dataset: levels bound by column name, group row captions from the
// column titles, the active levels, the group font following the grid's,
// the grid's footer hooks, and a dataset that cannot be grouped.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridParams.h"
#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "tests/grid/grouping_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }

namespace {

class DBGridGroupingTest : public GroupingGridTest {
 protected:
  void SetUp() override { SetUpOrdersGrid({.GridName = "OrdersGrid"}); }

  TColumnEh* Column(const char* Name) { return static_cast<TColumnEh*>(G->FindFieldColumn(QString::fromUtf8(Name))); }
  TGroupDataTreeNodeEh* Root() { return Groups()->GroupDataTree()->GroupRoot(); }
  // A level on the column of a field.
  TDBGridEhDataGroupLevelEh* AddLevel(const char* FieldName) {
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Add());
    level->SetColumnName(Column(FieldName)->GetName());
    return level;
  }
  // The captions of the groups of a node.
  String Captions(TGroupDataTreeNodeEh* Node) {
    String s;
    for (int i = 0; i < Node->DataItemCount(); ++i) {
      if (!s.isEmpty()) s += " | ";
      s += Node->DataItem(i)->DataGroupLevel()->GetGroupRowText(Node->DataItem(i));
    }
    return s;
  }
};

}  // namespace

TEST_F(DBGridGroupingTest, GroupRowsReadTitleValueAndCount) {
  AddLevel("status");
  AddLevel("master");
  Groups()->SetActive(true);
  ASSERT_TRUE(Groups()->IsGroupingWorksWithLevel());
  EXPECT_EQ(Captions(Root()), "Status: Closed (3) | Status: Open (3) | Status: Waiting (2)");
  EXPECT_EQ(Captions(Root()->DataItem(1)), "Master: Anna (3) | Master: Boris (4) | Master: Vera (5)");
  // One level: the count is the group's records.
  Groups()->GroupLevels()->Delete(1);
  EXPECT_EQ(Captions(Root()), "Status: Closed (5) | Status: Open (12) | Status: Waiting (3)");

  // The grid's handler and then the level's may change the caption; the
  // key text is the column's display text, fixed when the group is made.
  Groups()->OnDataGroupGetRowText = [](TCustomDBGridEh*, TGroupDataTreeNodeEh*, String& Text) { Text += "!"; };
  auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Items(0));
  level->OnGetGroupRowText = [](TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* Node, String& Text) {
    Text = Sender->Name() + ": " + Text;
  };
  EXPECT_EQ(level->GetGroupRowText(Root()->DataItem(1)), "OrdersGrid: Status: Open (12)!");
  level->OnGetKeyValueAsText = [](TCustomDBGridEh*, TGroupDataTreeNodeEh*, const Variant& Key, String& Text) {
    Text = Text.toUpper();
  };
  Groups()->GroupDataTree()->Clear();
  Groups()->GroupDataTree()->RebuildDataTreeEx();
  EXPECT_EQ(Root()->DataItem(1)->DisplayValue(), "OPEN");
}

TEST_F(DBGridGroupingTest, LevelsBindByColumnName) {
  auto* status = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Add());
  status->SetColumnName(Column("status")->GetName().toUpper());  // names match without regard to case
  auto* none = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Add());
  none->SetColumnName("nosuchcolumn");
  EXPECT_EQ(status->Column(), Column("status"));
  EXPECT_EQ(status->ColumnName(), Column("status")->GetName());
  EXPECT_EQ(none->Column(), nullptr);  // no error: the level stays inactive
  Groups()->SetActive(true);
  EXPECT_EQ(Groups()->ActiveGroupLevelsCount(), 1);
  EXPECT_EQ(status->DisplayName(), "OrdersGrid.DataGrouping['status']");

  // Naming a column activates the level at its place and groups again.
  TGroupDataTreeNodeEh* open = Root()->DataItem(1);
  none->SetColumnName(Column("master")->GetName());
  ASSERT_EQ(Groups()->ActiveGroupLevelsCount(), 2);
  EXPECT_EQ(Root()->DataItem(1), open);
  EXPECT_EQ(Captions(open), "Master: Anna (3) | Master: Boris (4) | Master: Vera (5)");

  // A column that leaves the grid leaves its levels.
  Groups()->ColumnDeleting(Column("master"));
  EXPECT_EQ(Groups()->ActiveGroupLevelsCount(), 1);

  // Another grid's settings: the levels bind by name, nothing else comes.
  TDBGridEh other(Form.get());
  other.SetDataSource(Source);
  other.Columns()->Clear();
  other.Columns()->Add()->SetFieldName("id");
  other.Columns()->Add()->SetFieldName("status");
  other.DataGrouping()->SetColor(clRed);
  other.DataGrouping()->Assign(Groups());
  EXPECT_TRUE(other.DataGrouping()->Active());
  ASSERT_EQ(other.DataGrouping()->ActiveGroupLevelsCount(), 1);
  EXPECT_EQ(other.DataGrouping()->ActiveGroupColumns(0), other.Columns()->GetColumn(1));
  EXPECT_FALSE(other.DataGrouping()->ParentColor());
}

TEST_F(DBGridGroupingTest, GroupFontFollowsTheGridFont) {
  TDBGridEhDataGroupLevelEh* level = AddLevel("status");
  G->Font()->SetSize(13);
  EXPECT_EQ(Groups()->Font()->Size(), 13);
  EXPECT_EQ(level->Font()->Size(), 13);
  G->Font()->SetName("Liberation Serif");
  EXPECT_EQ(Groups()->Font()->Name(), "Liberation Serif");
  // A property of the group font set: the font is its own from then on.
  Groups()->Font()->SetSize(9);
  EXPECT_FALSE(Groups()->ParentFont());
  G->Font()->SetSize(15);
  EXPECT_EQ(Groups()->Font()->Size(), 9);
  EXPECT_EQ(level->Font()->Size(), 9);  // the level follows the settings
  level->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(level->ParentFont());
  Groups()->SetParentFont(true);
  EXPECT_EQ(Groups()->Font()->Size(), 15);
  EXPECT_EQ(level->Font()->Size(), 9);
}

TEST_F(DBGridGroupingTest, FooterHooksOfTheGrid) {
  AddLevel("status");
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  ASSERT_EQ(footer->ColumnItems()->Count(), 4);
  EXPECT_EQ(footer->DisplayName(), "OrdersGrid.DataGrouping.Footers[0]");
  footer->ColumnItems()->Items(3)->SetValueType(gfvSumEh);
  footer->ColumnItems()->Items(0)->SetValueType(gfvCountEh);
  int seen = 0;
  Groups()->OnDataGroupFooterAggregateValue = [&](TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh*,
                                                  TGridDataGroupFooterColumnItemEh*, Variant& AValue,
                                                  TGroupDataTreeNodeEh*, bool& Processed) {
    if (Column != this->Column("id")) return;
    ++seen;
    AValue = AValue.IsEmpty() ? Variant(2) : VarAdd(AValue, 2);  // every order counts twice
    Processed = true;
  };
  Groups()->OnDataGroupFooterToDisplayText = [](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                                TGridDataGroupFooterColumnItemEh* Item, Variant& AValue, String& Text,
                                                bool& Processed) {
    if (Item->ValueType() != gfvSumEh) return;
    Text = "total " + VarToStr(AValue);
    Processed = true;
  };
  Groups()->SetActive(true);
  TGroupDataTreeNodeEh* open = Root()->DataItem(1);
  EXPECT_GT(seen, 0);
  EXPECT_EQ(open->FooterItems(0)->FooterValues(0).AsInteger(), 24);
  TGridDataGroupFooterColumnItemEh* sum = footer->ColumnItems()->Items(3);
  EXPECT_EQ(sum->ConvertToDisplayText(sum->AggrValue(Root()->FooterItems(0))), "total 2100");
  EXPECT_EQ(footer->Color(), G->FooterParams()->GetColor());
}

// A column's own hooks come before the grid's: its key decides the group
// (before the level's handler), and a footer step it did is not handed on.
TEST_F(DBGridGroupingTest, TheColumnsHooksComeFirst) {
  TDBGridEhDataGroupLevelEh* level = AddLevel("status");
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  footer->ColumnItems()->Items(3)->SetValueType(gfvSumEh);
  std::vector<std::string> order;
  // The status column puts Waiting among the Open orders.
  Column("status")->OnGroupGetKeyValue = [&](TCustomDBGridEh* Grid, TColumnEh* C, Variant& Key) {
    EXPECT_EQ(Grid, G);
    EXPECT_EQ(C, Column("status"));
    if (order.empty() || order.back() != "column key") order.push_back("column key");
    if (VarToStr(Key) == "Waiting") Key = "Open";
  };
  level->OnGetKeyValue = [&](TCustomDBGridEh*, TGridDataGroupLevelEh*, Variant& Key) {
    if (order.back() != "level key") order.push_back("level key");
    EXPECT_NE(VarToStr(Key), "Waiting") << "the column's key comes first";
  };
  // The amount column counts each order as 1; the grid's handler is not asked.
  Column("amount")->OnDataGroupFooterAggregateValue = [&](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                                          TGridDataGroupFooterColumnItemEh*, Variant& AValue,
                                                          TGroupDataTreeNodeEh*, bool& Processed) {
    AValue = AValue.IsEmpty() ? Variant(1) : VarAdd(AValue, 1);
    Processed = true;
  };
  Column("amount")->OnDataGroupFooterToDisplayText = [](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                                        TGridDataGroupFooterColumnItemEh*, Variant& AValue,
                                                        String& Text, bool&) { Text = "column " + VarToStr(AValue); };
  int gridAggregates = 0;
  Groups()->OnDataGroupFooterAggregateValue = [&](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                                  TGridDataGroupFooterColumnItemEh*, Variant&, TGroupDataTreeNodeEh*,
                                                  bool&) { ++gridAggregates; };
  Groups()->OnDataGroupFooterToDisplayText = [](TCustomDBGridEh*, TColumnEh*, TGridDataGroupFooterEh*,
                                                TGridDataGroupFooterColumnItemEh*, Variant&, String& Text,
                                                bool& Processed) {
    Text += " and grid";
    Processed = true;
  };
  Groups()->SetActive(true);
  ASSERT_EQ(Root()->DataItemCount(), 2) << "Closed and Open (with Waiting)";
  EXPECT_EQ(Root()->DataItem(1)->DataItemCount(), 15);
  EXPECT_EQ((std::vector<std::string>(order.begin(), order.begin() + 2)),
            (std::vector<std::string>{"column key", "level key"}));
  EXPECT_EQ(gridAggregates, 0);
  TGridDataGroupFooterColumnItemEh* sum = footer->ColumnItems()->Items(3);
  EXPECT_EQ(Root()->DataItem(1)->FooterItems(0)->FooterValues(3).AsInteger(), 15);
  EXPECT_EQ(sum->ConvertToDisplayText(sum->AggrValue(Root()->FooterItems(0))), "column 20 and grid");
}

TEST_F(DBGridGroupingTest, ADatasetWithoutTheTableInterfaceIsNotGrouped) {
  auto* plain = new TTestDataSet(Form.get());
  plain->AddFieldDef("status", ftWideString, 20);
  plain->AddRecord({"Open"});
  plain->Open();
  Source->SetDataSet(plain);
  G->Columns()->Clear();
  G->Columns()->Add()->SetFieldName("status");
  AddLevel("status");
  Groups()->SetActive(true);
  EXPECT_TRUE(Groups()->Active());
  EXPECT_FALSE(Groups()->IsGroupingWorks());
  EXPECT_EQ(Root()->Count(), 0);
  EXPECT_EQ(Groups()->GroupDataTree()->FlatVisibleCount(), 0);
}

TEST_F(DBGridGroupingTest, FooterFontsFollowTheGridFooterFontUntilSet) {
  AddLevel("status");
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  TGridDataGroupFooterColumnItemEh* id = footer->ColumnItems()->Items(0);
  TGridDataGroupFooterColumnItemEh* amount = footer->ColumnItems()->Items(3);
  auto font = [](TPersistent* F) { return dynamic_cast<TFont*>(F); };
  ASSERT_NE(font(footer->Font()), nullptr);
  G->FooterParams()->Font()->SetSize(14);
  EXPECT_EQ(font(footer->Font())->Size(), 14);
  EXPECT_EQ(font(amount->Font())->Size(), 14);

  // An item's own font leaves the footer's alone.
  font(amount->Font())->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(amount->ParentFont());
  EXPECT_TRUE(footer->ParentFont());
  EXPECT_FALSE(font(footer->Font())->Style().Contains(fsBold));

  // The footer's own font: the items that follow it take it up, the item
  // with its own font keeps it, and the grid's footer font no longer counts.
  font(footer->Font())->SetSize(8);
  EXPECT_FALSE(footer->ParentFont());
  G->FooterParams()->Font()->SetSize(16);
  EXPECT_EQ(font(footer->Font())->Size(), 8);
  EXPECT_EQ(font(id->Font())->Size(), 8);
  EXPECT_EQ(font(amount->Font())->Size(), 14);
  EXPECT_TRUE(font(amount->Font())->Style().Contains(fsBold));

  // Assigned to another footer, fonts and their parent flags come along.
  TGridDataGroupFooterEh* copy = Groups()->Footers()->Add();
  copy->Assign(footer);
  EXPECT_FALSE(copy->ParentFont());
  EXPECT_EQ(font(copy->Font())->Size(), 8);
  EXPECT_FALSE(copy->ColumnItems()->Items(3)->ParentFont());
  EXPECT_TRUE(font(copy->ColumnItems()->Items(3)->Font())->Style().Contains(fsBold));
  EXPECT_EQ(font(copy->ColumnItems()->Items(0)->Font())->Size(), 8);
  copy->SetParentFont(true);
  EXPECT_EQ(font(copy->Font())->Size(), 16);
}

TEST_F(DBGridGroupingTest, AStreamedGridBindsItsLevelsAndKeepsFooterFonts) {
  G->Columns()->SetState(csCustomized);
  AddLevel("master");
  Groups()->SetActive(true);
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  dynamic_cast<TFont*>(footer->Font())->SetSize(11);
  TMemoryStream stream;
  WriteComponentToStream(&stream, G);

  TDBGridEh loaded(nullptr);
  stream.SetPosition(0);
  ReadComponentFromStream(&stream, &loaded);
  ASSERT_EQ(loaded.Columns()->Count(), 4);
  TDBGridEhDataGroupsEh* groups = loaded.DataGrouping();
  ASSERT_EQ(groups->GroupLevels()->Count(), 1);
  // The level names its column; the name is bound once the columns are.
  EXPECT_EQ(groups->GroupLevels()->Items(0)->Column(), loaded.Columns()->GetColumn(2));
  ASSERT_EQ(groups->Footers()->Count(), 1);
  EXPECT_FALSE(groups->Footers()->Items(0)->ParentFont());
  EXPECT_EQ(dynamic_cast<TFont*>(groups->Footers()->Items(0)->Font())->Size(), 11);
}

TEST_F(DBGridGroupingTest, FooterItemsFollowTheGridsColumns) {
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  AddLevel("status");
  Groups()->SetActive(true);
  ASSERT_EQ(footer->ColumnItems()->Count(), 4);
  TColumnEh* added = G->Columns()->Add();
  added->SetFieldName("id");
  ASSERT_EQ(footer->ColumnItems()->Count(), 5);
  EXPECT_EQ(footer->ColumnItems()->Items(4)->Column(), added);
  // A deleted column takes its level with it.
  delete Column("status");
  EXPECT_EQ(Groups()->ActiveGroupLevelsCount(), 0);
  EXPECT_EQ(footer->ColumnItems()->Count(), 4);
}
