// A grouped data grid over twenty repair orders in an in-memory table
// dataset, shown: its rows follow the group tree's flat list, reading a row
// stacks its node, the current row is a node and the dataset follows it, and
// group rows, record indents and footer rows are read back from the screen.
#include "controls/InplaceEdit.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridFilterDropDownFormIntf.h"
#include "grid/DBGridParams.h"
#include "grid/RowDetailPanel.h"
#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "tests/grid/grouping_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <memory>

using namespace UiTest;

namespace {

constexpr TColor StatusColor = TColor(0x80FFFF);  // light yellow
constexpr TColor MasterColor = TColor(0xFFC0C0);  // light blue

class GroupedRowsTest : public GroupingGridTest {
 protected:
  void SetUp() override {
    SetUpOrdersGrid({.Width = 620, .Height = 500, .WithPhoto = true});
    Form->SetBounds(0, 0, 640, 520);
    ASSERT_TRUE(ShowAndActivate(Form.get()));
  }

  TGridGroupDataTreeEh* Tree() { return Groups()->GroupDataTree(); }
  TDBGridEhDataGroupLevelEh* AddLevel(int ColumnIndex, TColor Color) {
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Add());
    level->SetColumn(G->Columns()->Items(ColumnIndex));
    level->SetColor(Color);
    return level;
  }
  // Status, then master, with a footer of the amount's sum and the count.
  void GroupTwoLevels() {
    AddLevel(1, StatusColor);
    AddLevel(2, MasterColor);
    TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
    footer->SetVisible(true);
    footer->ColumnItems()->Items(3)->SetValueType(gfvSumEh);
    footer->ColumnItems()->Items(0)->SetValueType(gfvCountEh);
    Groups()->SetActive(true);
    ProcessEvents();
  }
  int FlatIndex(TGroupDataTreeNodeEh* Node) { return Tree()->IndexOfVisibleNode(Node); }
  TRect DataCell(int FlatRow, int DataCol = 0) {
    return G->CellRect(G->IndicatorOffset() + DataCol, G->TopDataOffset() + FlatRow);
  }
};

}  // namespace

TEST_F(GroupedRowsTest, RowsAreTheFlatListAndFollowExpanding) {
  GroupTwoLevels();
  ASSERT_TRUE(G->DataGroupsActive());
  // Collapsed: one row per status.
  EXPECT_EQ(G->InstantReadRecordCount(), 3);
  EXPECT_EQ(G->RowCount(), G->TopDataOffset() + 3);
  EXPECT_EQ(G->ExtraFirstColumnWidth(), 36);
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  open->SetExpanded(true);
  ProcessEvents();
  // Open: its three masters and its footer.
  EXPECT_EQ(G->InstantReadRecordCount(), 3 + 3 + 1);
  EXPECT_EQ(G->RowCount(), G->TopDataOffset() + 7);
  open->DataItem(0)->SetExpanded(true);  // Anna: 3 orders and a footer
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 11);
  open->SetExpanded(false);
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 3);
  // Without levels the rows are the records again.
  Groups()->GroupLevels()->Clear();
  ProcessEvents();
  EXPECT_FALSE(G->DataGroupsActive());
  EXPECT_EQ(G->InstantReadRecordCount(), 20);
  EXPECT_EQ(G->ExtraFirstColumnWidth(), 0);
}

TEST_F(GroupedRowsTest, NestedReadsStackTheirNodes) {
  GroupTwoLevels();
  Tree()->GroupRoot()->DataItem(1)->SetExpanded(true);
  Tree()->GroupRoot()->DataItem(1)->DataItem(0)->SetExpanded(true);
  ProcessEvents();
  TField* id = Orders->FieldByName("id");
  TField* status = Orders->FieldByName("status");
  {
    TGridRowReadEh group(G, 1);  // Open
    EXPECT_EQ(G->InstantReadCurDataNode(), G->GroupFlatNode(1));
    EXPECT_EQ(status->AsString(), "Open");  // a group reads its first record
    {
      TGridRowReadEh record(G, 3);  // Open / Anna: its first order
      EXPECT_EQ(G->InstantReadCurDataNode(), G->GroupFlatNode(3));
      EXPECT_EQ(G->GroupFlatNode(3)->NodeType(), dntDataSetRecordEh);
      EXPECT_EQ(id->AsInteger(), 1);
      {
        TGridRowReadEh footer(G, 6);  // Anna's footer: her last order
        EXPECT_EQ(G->InstantReadCurDataNode()->NodeType(), dntDataGroupFooterEh);
        EXPECT_EQ(id->AsInteger(), 16);
      }
      EXPECT_EQ(G->InstantReadCurDataNode(), G->GroupFlatNode(3));
      EXPECT_EQ(id->AsInteger(), 1);
    }
    EXPECT_EQ(G->InstantReadCurDataNode(), G->GroupFlatNode(1));
  }
  EXPECT_EQ(G->InstantReadCurDataNode(), nullptr);
}

TEST_F(GroupedRowsTest, TheCurrentRowIsANodeAndTheDatasetFollowsIt) {
  GroupTwoLevels();
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  // The dataset on order 5 (Open / Boris), inside a collapsed group: the
  // group row on screen holds it.
  Orders->SetRecNo(5);
  ProcessEvents();
  EXPECT_EQ(G->CurGroupDataNode(), open);
  EXPECT_EQ(G->Row(), G->TopDataOffset() + 1);
  // Expanded to view, the record row itself.
  G->DataGroupsGotoRecordViewNo(4, true);
  ProcessEvents();
  ASSERT_NE(G->CurGroupDataNode(), nullptr);
  EXPECT_EQ(G->CurGroupDataNode()->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(G->CurGroupDataNode()->DataSetRecordViewNo(), 4);
  EXPECT_EQ(G->Row(), G->TopDataOffset() + FlatIndex(G->CurGroupDataNode()));
  EXPECT_TRUE(open->Expanded());

  // A click on a group row: it is current, the dataset on the first record
  // of its first group.
  const int closedRow = FlatIndex(Tree()->GroupRoot()->DataItem(0));
  TRect cell = DataCell(closedRow, 2);
  Click(G, cell.Left + 30, cell.Top + 4);
  ProcessEvents();
  EXPECT_EQ(G->CurGroupDataNode(), Tree()->GroupRoot()->DataItem(0));
  EXPECT_EQ(Orders->FieldByName("id")->AsInteger(), 7);  // Closed / Anna: its first order
  // A click on a footer row: the dataset on the last record before it.
  TGroupDataTreeNodeEh* boris = open->DataItem(1);
  boris->SetExpanded(true);
  ProcessEvents();
  const int footerRow = FlatIndex(boris->FooterItems(0));
  ASSERT_GE(footerRow, 0);
  cell = DataCell(footerRow, 2);
  Click(G, cell.Left + 30, cell.Top + 4);
  ProcessEvents();
  EXPECT_EQ(G->CurGroupDataNode(), boris->FooterItems(0));
  EXPECT_EQ(Orders->FieldByName("id")->AsInteger(), 20);  // Boris's last open order
  EXPECT_EQ(G->Row(), G->TopDataOffset() + footerRow);

  // Collapsing the group of the current row gives the row to the group.
  open->SetExpanded(false);
  ProcessEvents();
  EXPECT_EQ(G->CurGroupDataNode(), open);
}

TEST_F(GroupedRowsTest, GroupRowsRecordIndentsAndFootersOnTheScreen) {
  GroupTwoLevels();
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  open->SetExpanded(true);
  TGroupDataTreeNodeEh* anna = open->DataItem(0);
  anna->SetExpanded(true);
  G->SetFocus();
  ProcessEvents();
  const QImage shot = Grab(G);
  if (qEnvironmentVariableIsSet("GROUPED_SHOT")) shot.save(qEnvironmentVariable("GROUPED_SHOT"));

  // A second-level group row: the status bar, then the 18-pixel box with
  // its sign in the master colour, then the caption on the master colour.
  const TRect annaRow = DataCell(FlatIndex(anna));
  EXPECT_EQ(PixelAt(shot, annaRow.Left + 3, annaRow.Top + 3), StatusColor);
  const TRect box(annaRow.Left + 18, annaRow.Top, annaRow.Left + 36, annaRow.Bottom - 1);
  EXPECT_EQ(PixelAt(shot, box.Left + 1, box.Top + 1), MasterColor);
  EXPECT_FALSE(InkBounds(shot, TRect(box.Left + 4, box.Top + 2, box.Right - 4, box.Bottom - 2), MasterColor).IsEmpty());
  const TRect caption =
      InkBounds(shot, TRect(box.Right, annaRow.Top + 1, annaRow.Right, annaRow.Bottom - 2), MasterColor);
  EXPECT_FALSE(caption.IsEmpty());
  // The caption runs on across the next columns: one row, not cells.
  const TRect nextCell = DataCell(FlatIndex(anna), 1);
  EXPECT_EQ(PixelAt(shot, nextCell.Left + 1, nextCell.Top + 3), MasterColor);
  // A first-level group row: the box at the row's start.
  const TRect openRow = DataCell(FlatIndex(open));
  EXPECT_EQ(PixelAt(shot, openRow.Left + 1, openRow.Top + 1), StatusColor);

  // A record row: both levels' bars, then the record's own cell.
  const TRect record = DataCell(FlatIndex(anna->DataItem(0)));
  EXPECT_EQ(PixelAt(shot, record.Left + 3, record.Top + 3), StatusColor);
  EXPECT_EQ(PixelAt(shot, record.Left + 21, record.Top + 3), MasterColor);
  const TColor cellColor = PixelAt(shot, record.Right - 3, record.Top + 3);
  EXPECT_NE(cellColor, MasterColor);
  EXPECT_EQ(PixelAt(shot, record.Left + 40, record.Top + 3), cellColor);

  // Anna's footer row: the same bars, and the sum in the amount column.
  const int footerRow = FlatIndex(anna->FooterItems(0));
  const TRect footer = DataCell(footerRow);
  EXPECT_EQ(PixelAt(shot, footer.Left + 3, footer.Top + 3), StatusColor);
  EXPECT_EQ(PixelAt(shot, footer.Left + 21, footer.Top + 3), MasterColor);
  const TRect amount = DataCell(footerRow, 3);
  EXPECT_FALSE(InkBounds(shot, TRect(amount.Left + 1, amount.Top + 1, amount.Right - 1, amount.Bottom - 2),
                         PixelAt(shot, amount.Left + 2, amount.Top + 2))
                   .IsEmpty());
  EXPECT_EQ(anna->FooterItems(0)->FooterValues(3).AsDouble(), 10.0 + 130 + 160);  // orders 1, 13, 16
}

// The image a row's handler chooses stands in a box of its width + 4 at the
// caption's left; the caption starts after it.
TEST_F(GroupedRowsTest, AGroupRowShowsTheImageItsHandlerChose) {
  GroupTwoLevels();
  TCustomImageList images(nullptr, 12, 12);
  QImage red(12, 12, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_EQ(images.AddImage(red), 0);
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  G->OnDataGroupGetRowParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh* Node, TGroupRowParamsEh* Params) {
    if (Node != open) return;
    Params->SetImages(&images);
    Params->SetImageIndex(0);
  };
  G->Invalidate();
  ProcessEvents();
  const QImage shot = Grab(G);
  const TRect row = DataCell(FlatIndex(open));
  const int boxRight = row.Left + 18;
  const int middle = (row.Top + row.Bottom) / 2;
  EXPECT_EQ(PixelAt(shot, boxRight + 2 + 6, middle), TColor(0x0000FF));
  EXPECT_EQ(PixelAt(shot, boxRight + 1, middle), StatusColor);  // the box's margin
  // The caption begins right of the image's box.
  const TRect caption = InkBounds(shot, TRect(boxRight + 16, row.Top + 1, row.Right, row.Bottom - 2), StatusColor);
  ASSERT_FALSE(caption.IsEmpty());
  EXPECT_GE(caption.Left, boxRight + 16);
  // Another group row has no image: its caption starts right after the box.
  const TRect closedRow = DataCell(FlatIndex(Tree()->GroupRoot()->DataItem(0)));
  const TRect other =
      InkBounds(shot, TRect(closedRow.Left + 18, closedRow.Top + 1, closedRow.Right, closedRow.Bottom - 2),
                PixelAt(shot, closedRow.Left + 19, closedRow.Top + 1));
  ASSERT_FALSE(other.IsEmpty());
  EXPECT_LT(other.Left, boxRight + 10);
  G->OnDataGroupGetRowParams = nullptr;
}

// With frozen columns a group row begins at the first frozen column and
// keeps its box and caption there while the other columns scroll.
TEST_F(GroupedRowsTest, AGroupRowStaysInTheFrozenColumnsWhileTheRestScrolls) {
  for (int c = 0; c < 4; ++c) static_cast<TColumnEh*>(G->Columns()->Items(c))->SetWidth(220);
  G->SetFrozenCols(1);
  GroupTwoLevels();
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  G->SetLeftCol(G->FixedColCount() + 2);
  ProcessEvents();
  ASSERT_GT(G->LeftCol(), G->FixedColCount());
  const QImage shot = Grab(G);
  if (qEnvironmentVariableIsSet("FROZEN_SHOT")) shot.save(qEnvironmentVariable("FROZEN_SHOT"));
  const int flat = FlatIndex(open);
  const TRect frozenCell = G->CellRect(G->IndicatorOffset(), G->TopDataOffset() + flat);
  // The box at the frozen column's left, in the level's colour, its sign
  // drawn in it.
  EXPECT_EQ(PixelAt(shot, frozenCell.Left + 1, frozenCell.Top + 1), StatusColor);
  EXPECT_FALSE(InkBounds(shot,
                         TRect(frozenCell.Left + 4, frozenCell.Top + 2, frozenCell.Left + 14, frozenCell.Bottom - 2),
                         StatusColor)
                   .IsEmpty());
  // The caption in the frozen part, right after the box.
  const TRect caption = InkBounds(
      shot, TRect(frozenCell.Left + 18, frozenCell.Top + 1, frozenCell.Right - 1, frozenCell.Bottom - 2), StatusColor);
  ASSERT_FALSE(caption.IsEmpty());
  EXPECT_LT(caption.Left, frozenCell.Left + 24);
  // The scrolled columns of the row: the level's colour, the caption
  // scrolled away with them.
  const TRect scrolled = G->CellRect(G->LeftCol(), G->TopDataOffset() + flat);
  EXPECT_EQ(PixelAt(shot, scrolled.Left + 5, scrolled.Top + 3), StatusColor);
  EXPECT_TRUE(
      InkBounds(shot, TRect(scrolled.Left + 1, scrolled.Top + 1, scrolled.Right - 1, scrolled.Bottom - 2), StatusColor)
          .IsEmpty());
}

TEST_F(GroupedRowsTest, AGroupRowIsPaintedOncePerPaint) {
  GroupTwoLevels();
  int painted = 0;
  G->OnDataGroupGetRowParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh*, TGroupRowParamsEh*) { ++painted; };
  ProcessEvents();
  painted = 0;
  Grab(G);
  EXPECT_EQ(painted, 3);
}

// Hidden duplicates by the column's handler: its values are compared, not
// the texts (Anna, Boris, Vera), and only between record rows: the first
// record under each group row shows its text, and group and footer rows
// never ask.
TEST_F(GroupedRowsTest, HiddenDuplicatesCompareTheHandlersValuesBetweenRecordRowsOnly) {
  AddLevel(1, StatusColor);
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  footer->SetVisible(true);
  footer->ColumnItems()->Items(0)->SetValueType(gfvCountEh);
  Groups()->SetActive(true);
  ProcessEvents();
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  TGroupDataTreeNodeEh* waiting = Tree()->GroupRoot()->DataItem(2);
  open->SetExpanded(true);
  waiting->SetExpanded(true);
  TColumnEh* master = G->Column(2);
  master->SetHideDuplicates(true);
  int asked = 0, askedOffRecord = 0;
  master->OnGetHideDuplicatesValue = [&](TCustomDBGridEh*, TColumnEh* Column, const String& Text, Variant& Value) {
    ++asked;
    TGroupDataTreeNodeEh* node = G->InstantReadCurDataNode();
    if (!node || node->NodeType() != dntDataSetRecordEh) ++askedOffRecord;
    EXPECT_EQ(Text, Column->Field()->AsString()) << "the row's record is current";
    Value = 7;  // every record alike
  };
  ProcessEvents();
  const QImage shot = Grab(G);
  auto shows = [&](TGroupDataTreeNodeEh* Node) {
    const TRect c = DataCell(FlatIndex(Node), 2);
    return !InkBounds(shot, TRect(c.Left + 1, c.Top + 1, c.Right - 1, c.Bottom - 2), master->Color()).IsEmpty();
  };
  EXPECT_TRUE(shows(open->DataItem(0)));
  for (int i = 1; i < open->DataItemCount(); ++i) EXPECT_FALSE(shows(open->DataItem(i))) << "Open, record " << i;
  // The row above Waiting's first record is a group row, and above that
  // Open's footer: the same value two rows up counts for nothing.
  EXPECT_TRUE(shows(waiting->DataItem(0)));
  for (int i = 1; i < waiting->DataItemCount(); ++i) EXPECT_FALSE(shows(waiting->DataItem(i))) << "Waiting, record " << i;
  EXPECT_GT(asked, 0);
  EXPECT_EQ(askedOffRecord, 0);

  // Without the handler the texts are compared: Open's records 9 and 12
  // are both Vera's, the rest differ from the row above.
  master->OnGetHideDuplicatesValue = nullptr;
  G->Invalidate();
  ProcessEvents();
  const QImage byText = Grab(G);
  auto showsText = [&](int Record) {
    const TRect c = DataCell(FlatIndex(open->DataItem(Record)), 2);
    return !InkBounds(byText, TRect(c.Left + 1, c.Top + 1, c.Right - 1, c.Bottom - 2), master->Color()).IsEmpty();
  };
  for (int i = 0; i < open->DataItemCount(); ++i) EXPECT_EQ(showsText(i), i != 6) << "Open, record " << i;
}

TEST_F(GroupedRowsTest, GroupAndFooterRowHeights) {
  const int plainRecord = G->RowHeights(G->TopDataOffset());
  GroupTwoLevels();
  TDBGridEhDataGroupLevelEh* status = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Items(0));
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  const int standard = G->RowHeights(G->TopDataOffset());
  EXPECT_EQ(standard, open->RowHeight());
  // An image supplied for a default-height row does not raise it.
  TCustomImageList images(nullptr, 30, 30);
  G->OnDataGroupGetRowParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh*, TGroupRowParamsEh* Params) {
    Params->SetImages(&images);
  };
  Tree()->UpdateAllDataRowHeights();
  EXPECT_EQ(open->RowHeight(), standard);
  // With RowLines 1 the image height + 2 is the minimum.
  status->SetRowLines(1);
  Tree()->UpdateAllDataRowHeights();
  EXPECT_EQ(open->RowHeight(), 32);
  G->OnDataGroupGetRowParams = nullptr;
  Tree()->UpdateAllDataRowHeights();
  EXPECT_LT(open->RowHeight(), 32);

  // A footer row is as tall as its largest font.
  open->SetExpanded(true);
  open->DataItem(0)->SetExpanded(true);
  ProcessEvents();
  // A record row is as tall grouped as ungrouped, its grid line included.
  int recordRow = -1;
  for (int i = 0; i < Tree()->FlatVisibleCount() && recordRow < 0; ++i)
    if (Tree()->FlatVisibleItem(i)->NodeType() == dntDataSetRecordEh) recordRow = i;
  ASSERT_GE(recordRow, 0);
  EXPECT_EQ(G->RowHeights(G->TopDataOffset() + recordRow), plainRecord);
  TGroupDataTreeNodeEh* footer = open->FooterItems(0);
  const int small = footer->RowHeight();
  TGridDataGroupFooterEh* definition = Groups()->Footers()->Items(0);
  dynamic_cast<TFont*>(definition->ColumnItems()->Items(3)->Font())->SetSize(24);
  Tree()->UpdateAllDataRowHeights();
  const int tall = footer->RowHeight();
  EXPECT_GT(tall, small + 10);
  dynamic_cast<TFont*>(definition->ColumnItems()->Items(0)->Font())->SetSize(18);
  Tree()->UpdateAllDataRowHeights();
  EXPECT_EQ(footer->RowHeight(), tall);
  ProcessEvents();
  EXPECT_EQ(G->RowHeights(G->TopDataOffset() + FlatIndex(footer)), tall);
}

// The expand box of a group row: the first 18 pixels after the bars of the
// enclosing groups. A press there opens or closes the group and makes its
// row current; the dataset follows the row.
TEST_F(GroupedRowsTest, APressOnAGroupBoxOpensAndClosesIt) {
  GroupTwoLevels();
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  auto box = [&](TGroupDataTreeNodeEh* Node) {
    const TRect r = DataCell(FlatIndex(Node));
    return TPoint(r.Left + 18 * (Node->Level() - 1) + 9, (r.Top + r.Bottom) / 2);
  };
  TPoint p = box(open);
  Click(G, p.X, p.Y);
  ProcessEvents();
  EXPECT_TRUE(open->Expanded());
  EXPECT_EQ(G->CurGroupDataNode(), open);
  EXPECT_EQ(Orders->FieldByName("id")->AsInteger(), 1);  // Open / Anna: its first order
  // The second level's box lies one indent further right; left of it is
  // the bar of its enclosing group, which opens nothing.
  TGroupDataTreeNodeEh* boris = open->DataItem(1);
  p = box(boris);
  Click(G, p.X - 18, p.Y);
  ProcessEvents();
  EXPECT_FALSE(boris->Expanded());
  Click(G, p.X, p.Y);
  ProcessEvents();
  EXPECT_TRUE(boris->Expanded());
  EXPECT_EQ(G->CurGroupDataNode(), boris);
  // Right of the box the press selects the row and opens nothing.
  TGroupDataTreeNodeEh* closed = Tree()->GroupRoot()->DataItem(0);
  p = box(closed);
  Click(G, p.X + 30, p.Y);
  ProcessEvents();
  EXPECT_FALSE(closed->Expanded());
  EXPECT_EQ(G->CurGroupDataNode(), closed);
  // The box again closes the group.
  p = box(open);
  Click(G, p.X, p.Y);
  ProcessEvents();
  EXPECT_FALSE(open->Expanded());
  EXPECT_EQ(G->CurGroupDataNode(), open);
}

// Ctrl with the press on a group's box opens or closes its whole level: all
// closed when the group was open, else all open. An open row detail panel
// stays open when the pressed group was the current row already.
TEST_F(GroupedRowsTest, ACtrlPressOnAGroupBoxWorksTheWholeLevel) {
  GroupTwoLevels();
  TGroupDataTreeNodeEh* root = Tree()->GroupRoot();
  TGroupDataTreeNodeEh* open = root->DataItem(1);
  auto box = [&](TGroupDataTreeNodeEh* Node) {
    const TRect r = DataCell(FlatIndex(Node));
    return TPoint(r.Left + 18 * (Node->Level() - 1) + 9, (r.Top + r.Bottom) / 2);
  };
  auto expanded = [&] {
    std::vector<bool> e;
    for (int i = 0; i < root->DataItemCount(); ++i) e.push_back(root->DataItem(i)->Expanded());
    return e;
  };
  ASSERT_EQ(expanded(), (std::vector<bool>{false, false, false}));
  TPoint p = box(open);
  Click(G, p.X, p.Y, Qt::LeftButton, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(expanded(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(G->CurGroupDataNode(), open);
  G->RowDetailPanel()->SetActive(true);
  G->SetRowDetailPanelVisible(true);
  ProcessEvents();
  const bool panel = G->RowDetailPanelVisible();
  p = box(open);
  Click(G, p.X, p.Y, Qt::LeftButton, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(expanded(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(G->CurGroupDataNode(), open);
  EXPECT_EQ(G->RowDetailPanelVisible(), panel);
}

// A grid grouped before its window is made shows its group and footer rows
// at their measured heights once shown.
class GroupedBeforeShownTest : public GroupingGridTest {
 protected:
  void SetUp() override { SetUpOrdersGrid({.Width = 620, .Height = 500}); }
};

TEST_F(GroupedBeforeShownTest, GroupRowsHaveTheirHeightsWhenShown) {
  auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Add());
  level->SetColumn(G->Columns()->Items(1));
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  footer->SetVisible(true);
  footer->ColumnItems()->Items(3)->SetValueType(gfvSumEh);
  Groups()->SetActive(true);
  Groups()->GroupDataTree()->GroupRoot()->DataItem(0)->SetExpanded(true);
  ASSERT_FALSE(G->HandleAllocated());
  Form->SetBounds(0, 0, 640, 520);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  ProcessEvents();
  TGridGroupDataTreeEh* tree = Groups()->GroupDataTree();
  const int top = G->TopDataOffset();
  int groups = 0, footers = 0;
  for (int i = 0; i < tree->FlatVisibleCount() && top + i < G->RowCount(); ++i) {
    TGroupDataTreeNodeEh* node = tree->FlatVisibleItem(i);
    if (node->NodeType() == dntDataSetRecordEh) continue;
    (node->NodeType() == dntDataGroupEh ? groups : footers)++;
    EXPECT_EQ(G->RowHeights(top + i), G->CalcHeightForGroupNode(node)) << i;
    EXPECT_GT(G->RowHeights(top + i), 0) << i;
  }
  EXPECT_EQ(groups, 3);
  EXPECT_GE(footers, 1);
}

// A group closed over the current record gives its row the current place
// and takes the dataset to its first record, so that opening it again
// leaves the group row current instead of jumping back to the record.
TEST_F(GroupedRowsTest, ClosingAGroupOverTheCurrentRecordKeepsItsRowOnReopening) {
  GroupTwoLevels();
  G->DataGroupsGotoRecordViewNo(19, true);  // order 20: Open / Boris
  ProcessEvents();
  TGroupDataTreeNodeEh* boris = Tree()->GroupRoot()->DataItem(1)->DataItem(1);
  ASSERT_EQ(G->CurGroupDataNode()->ParentNode(), boris);
  FocusAndWait(G);
  G->SetCurGroupDataNode(G->CurGroupDataNode(), true);
  boris->SetExpanded(false);
  ProcessEvents();
  EXPECT_EQ(G->CurGroupDataNode(), boris);
  EXPECT_EQ(Orders->FieldByName("id")->AsInteger(), boris->DataItem(0)->DataSetRecordViewNo() + 1);
  Key(G, Qt::Key_Asterisk, QString(), Qt::KeypadModifier);
  ProcessEvents();
  EXPECT_TRUE(boris->Expanded());
  EXPECT_EQ(G->CurGroupDataNode(), boris);
}

// With extended vertical lines the boundary between the rolling columns and
// a column at the far edge runs on through the empty area below the rows,
// as the column lines do.
TEST_F(GroupedRowsTest, TheFarEdgeBoundaryRunsOnBelowTheRows) {
  static_cast<TColumnEh*>(G->Columns()->Items(3))->SetWidth(80);
  G->SetOptionsEh(G->OptionsEh() + dghExtendVertLines);
  G->SetContraColCount(1);
  ProcessEvents();
  ASSERT_EQ(G->FullColCount(), G->ColCount() + 1);
  const TRect lastCell = G->CellRect(G->IndicatorOffset(), G->RowCount() - 1);
  ASSERT_GT(G->ClientHeight() - lastCell.Bottom, 40);
  const QImage shot = Grab(G);
  if (qEnvironmentVariableIsSet("EDGE_SHOT")) shot.save(qEnvironmentVariable("EDGE_SHOT"));
  // The boundary's x: from inside the far column (left of its right-aligned
  // number) leftwards to the first pixel that is not its fill.
  const int y = (lastCell.Top + lastCell.Bottom) / 2;
  const int inside = G->ClientWidth() - 80 + 10;
  const TColor fill = PixelAt(shot, inside, y);
  int boundary = -1;
  for (int x = inside; x > inside - 40 && boundary < 0; --x)
    if (PixelAt(shot, x, y) != fill) boundary = x;
  ASSERT_GE(boundary, 0);
  // Below the rows a line stands there (fading to the grid's colour in the
  // default gradient style), the areas on both sides of it alike.
  const int below = lastCell.Bottom + 20;
  const TColor empty = PixelAt(shot, boundary + 3, below);
  EXPECT_EQ(PixelAt(shot, boundary - 3, below), empty);
  EXPECT_NE(PixelAt(shot, boundary, below), empty);
  EXPECT_NE(PixelAt(shot, boundary, lastCell.Bottom + 2), empty);
}

// ---- the group panel -------------------------------------------------------------------------

namespace {

class GroupPanelTest : public GroupedRowsTest {
 protected:
  void ShowPanel() {
    Groups()->SetGroupPanelVisible(true);
    ProcessEvents();
  }
  int Spacing() { return G->Font()->Metrics().horizontalAdvance(QStringLiteral("o")); }
  TRect Box(int ActiveIndex) { return G->GroupPanelBoxRect(ActiveIndex); }
  TPoint Middle(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  // Presses at From, moves by steps to To and releases there.
  void Drag(TPoint From, TPoint To) {
    MouseDown(G, From.X, From.Y);
    MouseMove(G, From.X + 2, From.Y, Qt::LeftButton);
    MouseMove(G, (From.X + To.X) / 2 + 1, (From.Y + To.Y) / 2, Qt::LeftButton);
    MouseMove(G, To.X, To.Y, Qt::LeftButton);
    MouseUp(G, To.X, To.Y);
    ProcessEvents();
  }
  String LevelOrder() {
    String s;
    for (int i = 0; i < Groups()->ActiveGroupLevelsCount(); ++i)
      s += static_cast<TColumnEh*>(Groups()->ActiveGroupColumns(i))->FieldName() + " ";
    return s.trimmed();
  }
};

}  // namespace

TEST_F(GroupPanelTest, BoxesStepRightByTheGapAndDownByHalfABox) {
  GroupTwoLevels();
  AddLevel(0, clWindow);
  ShowPanel();
  const int w = Spacing(), gap = w * 2 / 3;
  const TRect b0 = Box(0), b1 = Box(1), b2 = Box(2);
  EXPECT_EQ(b0.Left, w);
  EXPECT_EQ(b0.Top, gap);
  const int h = b0.Height();
  EXPECT_GT(h, 10);
  EXPECT_EQ(b1.Left, b0.Right + gap);
  EXPECT_EQ(b1.Top, b0.Top + h / 2);
  EXPECT_EQ(b2.Left, b1.Right + gap);
  EXPECT_EQ(b2.Top, b1.Top + h / 2);
  // The panel's strip reaches 5 pixels under the lowest box.
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), b2.Bottom + 5);

  // Three boxes framed in the dark line colour, joined by two connectors.
  const QImage shot = Grab(G);
  if (qEnvironmentVariableIsSet("PANEL_SHOT")) shot.save(qEnvironmentVariable("PANEL_SHOT"));
  const TColor dark = G->GridLineParams()->GetDarkColor();
  for (const TRect& b : {b0, b1, b2}) EXPECT_EQ(PixelAt(shot, b.Left, b.Top + 3), dark);
  for (const TRect& b : {b0, b1}) {
    EXPECT_EQ(PixelAt(shot, b.Right - w, b.Bottom + gap - 1), dark);    // down from the box
    EXPECT_EQ(PixelAt(shot, b.Right + gap - 1, b.Bottom + gap), dark);  // on to the next box
  }
  EXPECT_NE(PixelAt(shot, b2.Right - w, b2.Bottom + gap - 1), dark);  // none after the last
}

// A panel made visible before the grid's window exists takes its room above
// the titles once the window is made.
TEST_F(GroupPanelTest, APanelMadeVisibleBeforeTheWindowShows) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* grid = new TDBGridEh(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 380, 280);
  grid->SetDataSource(Source);
  grid->DataGrouping()->SetGroupPanelVisible(true);
  ASSERT_TRUE(ShowAndActivate(&form));
  ProcessEvents();
  EXPECT_GT(grid->OutBoundaryData()->TopIndent(), 10);
  EXPECT_EQ(grid->CellRect(1, 0).Top, grid->OutBoundaryData()->TopIndent());
  grid->SetDataSource(nullptr);
}

TEST_F(GroupPanelTest, AnEmptyPanelShowsItsHint) {
  ShowPanel();
  ASSERT_GT(G->OutBoundaryData()->TopIndent(), 10);
  const QImage shot = Grab(G);
  const TColor back = Groups()->GroupPanel()->Color();
  const TRect ink = InkBounds(shot, TRect(0, 0, G->ClientWidth() - 20, G->OutBoundaryData()->TopIndent() - 2), back);
  ASSERT_FALSE(ink.IsEmpty());
  // A line of text: wide and low.
  EXPECT_GT(ink.Width(), 200);
  EXPECT_LT(ink.Height(), G->OutBoundaryData()->TopIndent());
  // Grouped, the hint goes.
  GroupTwoLevels();
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), Box(1).Bottom + 5);
  Groups()->SetGroupPanelVisible(false);
  ProcessEvents();
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), 0);
}

TEST_F(GroupPanelTest, DropPositions) {
  GroupTwoLevels();
  ShowPanel();
  const int w = Spacing();
  const TRect b0 = Box(0), b1 = Box(1);
  struct TCase {
    int X;
    int Index;
    TPoint Line;
  } cases[] = {
      {b0.Left + 2, 0, TPoint(w - w / 2, w * 2 / 3)},
      {Middle(b0).X - 1, 0, TPoint(w - w / 2, w * 2 / 3)},
      {Middle(b0).X + 1, 1, TPoint(b1.Left - w / 2, b1.Top)},
      {b1.Left + 1, 1, TPoint(b1.Left - w / 2, b1.Top)},
      {Middle(b1).X + 1, 2, TPoint(b1.Right + w / 2, b1.Top)},
      {G->ClientWidth() - 5, 2, TPoint(b1.Right + w / 2, b1.Top)},
  };
  for (const TCase& c : cases) {
    TPoint line;
    int size = 0, index = -1;
    G->GetGroupMoveLineInfo(c.X, 5, line, size, index);
    EXPECT_EQ(index, c.Index) << c.X;
    EXPECT_EQ(line.X, c.Line.X) << c.X;
    EXPECT_EQ(line.Y, c.Line.Y) << c.X;
    EXPECT_GT(size, 10);
  }
}

TEST_F(GroupPanelTest, DraggingABoxMovesItsLevelButNotOntoItsOwnPlace) {
  GroupTwoLevels();
  ShowPanel();
  ASSERT_EQ(LevelOrder(), "status master");
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  // On its own place, or on the gap right after it: nothing changes.
  Drag(Middle(Box(0)), TPoint(Middle(Box(0)).X + 6, Middle(Box(0)).Y));
  EXPECT_EQ(LevelOrder(), "status master");
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  Drag(Middle(Box(0)), TPoint(Box(1).Left + 2, Middle(Box(1)).Y));
  EXPECT_EQ(LevelOrder(), "status master");
  EXPECT_EQ(Tree()->GroupRoot()->DataItem(1), open);  // not even regrouped
  // Past the next box's middle: the levels change places.
  Drag(Middle(Box(0)), TPoint(Box(1).Right - 2, Middle(Box(1)).Y));
  EXPECT_EQ(LevelOrder(), "master status");
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  // And back to the front.
  Drag(Middle(Box(1)), TPoint(Box(0).Left + 2, Middle(Box(0)).Y));
  EXPECT_EQ(LevelOrder(), "status master");
}

TEST_F(GroupPanelTest, ALevelWithoutAColumnNeverMovesAnother) {
  // An inactive level first in the collection: drop positions are among
  // the active levels.
  auto* idle = static_cast<TDBGridEhDataGroupLevelEh*>(Groups()->GroupLevels()->Add());
  GroupTwoLevels();
  ShowPanel();
  ASSERT_EQ(idle->Index(), 0);
  Drag(Middle(Box(1)), TPoint(Box(0).Left + 2, Middle(Box(0)).Y));
  EXPECT_EQ(LevelOrder(), "master status");
  EXPECT_EQ(idle->Column(), nullptr);
  Drag(Middle(Box(0)), TPoint(Box(1).Right - 2, Middle(Box(1)).Y));
  EXPECT_EQ(LevelOrder(), "status master");
}

TEST_F(GroupPanelTest, ClickingABoxTogglesItsSortOrder) {
  GroupTwoLevels();
  for (int i = 0; i < G->Columns()->Count(); ++i)
    static_cast<TColumnEh*>(G->Columns()->Items(i))->Title()->SetTitleButton(true);
  ShowPanel();
  auto* status = Groups()->GroupLevels()->Items(0);
  TGroupDataTreeNodeEh* open = Tree()->GroupRoot()->DataItem(1);
  G->SetCurGroupDataNode(open, true);
  for (TSortOrderEh expected : {soDescEh, soAscEh, soDescEh}) {
    const TPoint p = Middle(Box(0));
    Click(G, p.X, p.Y);
    ProcessEvents();
    EXPECT_EQ(status->SortOrder(), expected);
    EXPECT_EQ(G->CurGroupDataNode(), open);  // the same group, wherever it went
    EXPECT_EQ(G->Row(), G->TopDataOffset() + Tree()->IndexOfVisibleNode(open));
  }
  EXPECT_EQ(Tree()->GroupRoot()->DataItem(0)->DisplayValue(), "Waiting");
  EXPECT_EQ(LevelOrder(), "status master");
  // Current on a record inside a group that a toggle leaves collapsed: the
  // nearest shown ancestor takes over.
  G->DataGroupsGotoRecordViewNo(4, true);
  Tree()->GroupRoot()->DataItem(1)->SetExpanded(false);
  ProcessEvents();
  Click(G, Middle(Box(1)).X, Middle(Box(1)).Y);
  ProcessEvents();
  ASSERT_NE(G->CurGroupDataNode(), nullptr);
  EXPECT_TRUE(Tree()->IndexOfVisibleNode(G->CurGroupDataNode()) >= 0);
}

TEST_F(GroupPanelTest, DroppedTitlesAddLevels) {
  ShowPanel();
  TColumnEh* master = static_cast<TColumnEh*>(G->Columns()->Items(2));
  G->StartGroupPanelColumnMoving(master, TShiftState(), 10, 5);
  EXPECT_EQ(G->DBGridEhState(), dgsGroupPanelTitleMoving);
  G->StopGroupPanelTitleMovingMode(TShiftState(), 10, 5, true);
  EXPECT_EQ(LevelOrder(), "master");
  EXPECT_FALSE(master->Visible());  // other columns show
  // A second title in front of it.
  TColumnEh* status = static_cast<TColumnEh*>(G->Columns()->Items(1));
  G->StartGroupPanelColumnMoving(status, TShiftState(), 2, 5);
  G->StopGroupPanelTitleMovingMode(TShiftState(), 2, 5, true);
  EXPECT_EQ(LevelOrder(), "status master");
  // A grouped column's title moves its level.
  master->SetVisible(true);
  G->StartGroupPanelColumnMoving(master, TShiftState(), 2, 5);
  G->StopGroupPanelTitleMovingMode(TShiftState(), 2, 5, true);
  EXPECT_EQ(LevelOrder(), "master status");
  EXPECT_EQ(Groups()->GroupLevels()->Count(), 2);
}

TEST_F(GroupPanelTest, TheOnlyVisibleColumnStaysVisible) {
  for (int i = 1; i < G->Columns()->Count(); ++i) static_cast<TColumnEh*>(G->Columns()->Items(i))->SetVisible(false);
  ShowPanel();
  TColumnEh* id = static_cast<TColumnEh*>(G->Columns()->Items(0));
  G->StartGroupPanelColumnMoving(id, TShiftState(), 10, 5);
  G->StopGroupPanelTitleMovingMode(TShiftState(), 10, 5, true);
  EXPECT_EQ(LevelOrder(), "id");
  EXPECT_TRUE(id->Visible());
}

// A box dragged out of the panel turns into a drag of its column among the
// titles: the level goes, the column shows again, and the drop places it.
TEST_F(GroupPanelTest, ABoxDraggedOntoTheTitlesBecomesAColumnMove) {
  G->SetOptionsEh(G->OptionsEh() + dghColumnMove);
  GroupTwoLevels();
  auto* status = static_cast<TColumnEh*>(G->Columns()->Items(1));
  auto* amount = static_cast<TColumnEh*>(G->Columns()->Items(3));
  status->SetVisible(false);  // as a title dropped into the panel leaves it
  ShowPanel();
  const TPoint from = Middle(Box(0));
  MouseDown(G, from.X, from.Y);
  MouseMove(G, from.X + 5, from.Y, Qt::LeftButton);
  ProcessEvents();
  ASSERT_EQ(G->DBGridEhState(), dgsGroupPanelTitleMoving);
  const int below = G->OutBoundaryData()->TopIndent() + 4;
  MouseMove(G, from.X + 5, below, Qt::LeftButton);
  ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  EXPECT_EQ(G->GridState(), gsColMovingEh);
  EXPECT_EQ(LevelOrder(), "master");
  EXPECT_TRUE(status->Visible());
  // Dropped on the right part of the amount's title: the state's column
  // lands after it.
  const TRect title = G->CellRect(G->IndicatorOffset() + 3, 0);
  const int y = (title.Top + title.Bottom) / 2;
  MouseMove(G, title.Right - 20, y, Qt::LeftButton);
  MouseMove(G, title.Right - 10, y, Qt::LeftButton);
  MouseUp(G, title.Right - 10, y);
  ProcessEvents();
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_EQ(LevelOrder(), "master");
  EXPECT_TRUE(status->Visible());
  EXPECT_EQ(status->Index(), amount->Index() + 1);
  // A column title dragged into the panel and out again goes on as a
  // column drag and adds no level.
  const TRect idTitle = G->CellRect(G->IndicatorOffset(), 0);
  const TPoint idMiddle = Middle(idTitle);
  MouseDown(G, idMiddle.X, idMiddle.Y);
  MouseMove(G, idMiddle.X + 6, idMiddle.Y, Qt::LeftButton);
  MouseMove(G, idMiddle.X + 8, Middle(Box(0)).Y, Qt::LeftButton);
  ProcessEvents();
  ASSERT_EQ(G->DBGridEhState(), dgsGroupPanelTitleMoving);
  MouseMove(G, idMiddle.X + 8, idMiddle.Y, Qt::LeftButton);
  ProcessEvents();
  EXPECT_EQ(G->GridState(), gsColMovingEh);
  MouseUp(G, idMiddle.X + 8, idMiddle.Y);
  ProcessEvents();
  EXPECT_EQ(LevelOrder(), "master");
  EXPECT_EQ(G->GridState(), gsNormalEh);
}

// With the filter row in the titles a box shows its column's filter button
// too; a press on it opens the column's filter list, a press beside it
// does what a press on a box does.
TEST_F(GroupPanelTest, ABoxFilterButtonOpensItsColumnsFilterList) {
  static int opened = 0;
  opened = 0;
  const TDBGridFilterDropDownFormProcEh saved = DBGridFilterDropDownFormProc;
  const auto restore = ScopeExit([&] { DBGridFilterDropDownFormProc = saved; });
  DBGridFilterDropDownFormProc = []() -> IDBGridFilterDropDownFormEh* {
    ++opened;
    return nullptr;
  };
  GroupTwoLevels();
  ShowPanel();
  const int plainWidth = Box(0).Width();
  G->STFilter()->SetVisible(true);
  G->STFilter()->SetLocation(stflInTitleFilterEh);
  G->ResetGroupPanel();
  ProcessEvents();
  TRect box = Box(0);
  ASSERT_GT(box.Width(), plainWidth);
  box.Inflate(-1, -1);
  TRect button;
  ASSERT_TRUE(G->CheckTitleCellFilterButtonPos(TPoint(box.Right - 3, Middle(box).Y), box,
                                               Groups()->Levels(0)->GridColumn(), button));
  Click(G, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  ProcessEvents();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  EXPECT_EQ(LevelOrder(), "status master");
  // Beside the button the press takes the box as always (without a title
  // button it drags it, and a release on its place changes nothing).
  Click(G, box.Left + 4, Middle(box).Y);
  ProcessEvents();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(LevelOrder(), "status master");
}

TEST_F(GroupPanelTest, AColumnThatCannotBeComparedIsRefused) {
  ShowPanel();
  TColumnEh* photo = G->Columns()->Add();
  photo->SetFieldName("photo");
  G->StartGroupPanelColumnMoving(photo, TShiftState(), 10, 5);
  try {
    G->StopGroupPanelTitleMovingMode(TShiftState(), 10, 5, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Группировка по этому полю невозможна");
  }
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  EXPECT_EQ(Groups()->GroupLevels()->Count(), 0);
  EXPECT_TRUE(photo->Visible());
}

// ---- moving and keys -------------------------------------------------------------------------

namespace {

class GroupNavTest : public GroupedRowsTest {
 protected:
  void GroupByStatus(TSortOrderEh Order = soAscEh) {
    AddLevel(1, StatusColor)->SetSortOrder(Order);
    Groups()->SetActive(true);
    ProcessEvents();
    ASSERT_TRUE(FocusAndWait(G));
  }
  TGroupDataTreeNodeEh* Group(int Index) { return Tree()->GroupRoot()->DataItem(Index); }
  void NumPad(int QtKey, Qt::KeyboardModifiers M = {}) {
    Key(G, QtKey, QString(), M | Qt::KeypadModifier);
    ProcessEvents();
  }
  void Press(int QtKey, Qt::KeyboardModifiers M = {}) {
    Key(G, QtKey, QString(), M);
    ProcessEvents();
  }
};

}  // namespace

// Left and Right open and shut a group row; where there is nothing to open
// or shut they scroll the data sideways by a step.
TEST_F(GroupNavTest, LeftAndRightScrollSidewaysWhereTheyNeitherOpenNorShut) {
  for (int i = 0; i < G->Columns()->Count(); ++i) static_cast<TColumnEh*>(G->Columns()->Items(i))->SetWidth(300);
  GroupByStatus();
  TGroupDataTreeNodeEh* open = Group(1);
  G->SetCurGroupDataNode(open, true);
  ASSERT_FALSE(open->Expanded());
  const Int64 step = G->GetHorzScrollStep();
  ASSERT_GT(step, 1);
  struct TCase {
    int QtKey;
    bool Expanded;
    Int64 Scrolled;
  } const cases[] = {
      {Qt::Key_Right, true, 0},  {Qt::Key_Right, true, step}, {Qt::Key_Right, true, 2 * step},
      {Qt::Key_Left, false, 2 * step}, {Qt::Key_Left, false, step}, {Qt::Key_Left, false, 0},
      {Qt::Key_Left, false, 0},
  };
  for (const TCase& c : cases) {
    Press(c.QtKey);
    EXPECT_EQ(open->Expanded(), c.Expanded) << c.QtKey;
    EXPECT_EQ(G->HorzAxis()->RolStartVisPos(), c.Scrolled) << c.QtKey;
    EXPECT_EQ(G->CurGroupDataNode(), open);
  }
}

TEST_F(GroupNavTest, KeysOnAGroupRow) {
  GroupByStatus();
  TGroupDataTreeNodeEh* open = Group(1);
  G->SetCurGroupDataNode(open, true);
  struct TCase {
    int QtKey;
    Qt::KeyboardModifiers Mods;
    bool Keypad;
    bool Expanded;
  } cases[] = {
      {Qt::Key_Right, {}, false, true}, {Qt::Key_Left, {}, false, false},   {Qt::Key_Plus, {}, true, true},
      {Qt::Key_Minus, {}, true, false}, {Qt::Key_Asterisk, {}, true, true}, {Qt::Key_Asterisk, {}, true, false},
  };
  for (const TCase& c : cases) {
    Key(G, c.QtKey, QString(), c.Mods | (c.Keypad ? Qt::KeypadModifier : Qt::NoModifier));
    ProcessEvents();
    EXPECT_EQ(open->Expanded(), c.Expanded) << c.QtKey;
    EXPECT_EQ(G->CurGroupDataNode(), open);
  }
  // Ctrl with the pad's * acts on the whole level: all open, then all shut.
  NumPad(Qt::Key_Asterisk, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Group(i)->Expanded()) << i;
  NumPad(Qt::Key_Asterisk, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Group(i)->Expanded()) << i;
  NumPad(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_TRUE(Group(0)->Expanded() && Group(2)->Expanded());
  NumPad(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_FALSE(Group(0)->Expanded() || Group(2)->Expanded());
  EXPECT_EQ(G->CurGroupDataNode(), open);

  // Tab and Shift+Tab step across rows.
  Press(Qt::Key_Tab);
  EXPECT_EQ(G->CurGroupDataNode(), Group(2));
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(G->CurGroupDataNode(), open);
  Press(Qt::Key_Down);
  EXPECT_EQ(G->CurGroupDataNode(), Group(2));
  Press(Qt::Key_Up);
  EXPECT_EQ(G->CurGroupDataNode(), open);

  // Insert on a group row adds a record to the group.
  Press(Qt::Key_Insert);
  EXPECT_EQ(Orders->State(), dsInsert);
  EXPECT_EQ(Orders->FieldByName("status")->AsString(), "Open");
  EXPECT_TRUE(Groups()->InsertingKeyValue().IsEmpty());
  Orders->Cancel();
}

TEST_F(GroupNavTest, MovingStopsAtTheEnds) {
  GroupByStatus();
  G->SetCurGroupDataNode(Group(0), true);
  EXPECT_EQ(G->DataGroupsMoveBy(-1, false), 0);
  EXPECT_TRUE(G->GroupListBof());
  EXPECT_EQ(G->CurGroupDataNode(), Group(0));
  EXPECT_EQ(G->DataGroupsMoveBy(5, true), 2);
  EXPECT_FALSE(G->GroupListBof());
  EXPECT_EQ(G->CurGroupDataNode(), Group(2));
  // Down on the last row, a group row: only Eof, nothing is added.
  EXPECT_EQ(G->DataGroupsMoveBy(1, true), 0);
  EXPECT_TRUE(G->GroupListEof());
  EXPECT_EQ(Orders->State(), dsBrowse);
  EXPECT_EQ(G->CurGroupDataNode(), Group(2));
}

TEST_F(GroupNavTest, DownOnTheLastRecordRowAddsARecordToItsGroup) {
  GroupByStatus();
  // Waiting (orders 4, 10, 17) is the last group; order 17 is not the
  // table's last: the new record is inserted after it.
  TGroupDataTreeNodeEh* waiting = Group(2);
  G->DataGroupsGotoRecordViewNo(16, true);
  ASSERT_EQ(G->CurGroupDataNode()->DataSetRecordViewNo(), 16);
  // Without NewOnEof nothing happens, and no group key is left behind.
  EXPECT_EQ(G->DataGroupsMoveBy(1, false), 0);
  EXPECT_TRUE(G->GroupListEof());
  EXPECT_EQ(Orders->State(), dsBrowse);
  EXPECT_TRUE(Groups()->InsertingKeyValue().IsEmpty());
  EXPECT_EQ(G->DataGroupsMoveBy(1, true), 0);
  ASSERT_EQ(Orders->State(), dsInsert);
  EXPECT_TRUE(Groups()->InsertingKeyValue().IsEmpty());
  EXPECT_EQ(Orders->FieldByName("status")->AsString(), "Waiting");
  Orders->FieldByName("id")->SetAsInteger(21);
  Orders->Post();
  ProcessEvents();
  ASSERT_EQ(waiting->DataItemCount(), 4);
  TGroupDataTreeNodeEh* added = waiting->DataItem(3);
  {
    TGridRowReadEh read(G, Tree()->IndexOfVisibleNode(added));
    EXPECT_EQ(Orders->FieldByName("id")->AsInteger(), 21);
  }
  // A later plain append takes no group's key.
  Orders->Append();
  EXPECT_TRUE(Orders->FieldByName("status")->IsNull());
  Orders->Cancel();
}

// Esc on an untouched record added at the end of its group by Down drops
// it: the grid is back on the group's last record, which the dataset shows.
TEST_F(GroupNavTest, EscDropsAnUntouchedRecordAddedToAGroup) {
  GroupByStatus();
  TGroupDataTreeNodeEh* waiting = Group(2);
  G->DataGroupsGotoRecordViewNo(16, true);
  TGroupDataTreeNodeEh* last = G->CurGroupDataNode();
  ASSERT_EQ(last->DataSetRecordViewNo(), 16);
  Press(Qt::Key_Down);
  ASSERT_EQ(Orders->State(), dsInsert);
  ASSERT_EQ(waiting->DataItemCount(), 4);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Orders->State(), dsBrowse);
  EXPECT_EQ(waiting->DataItemCount(), 3);
  EXPECT_EQ(G->CurGroupDataNode(), last);
  EXPECT_EQ(Orders->FieldByName("id")->AsInteger(), 17);
  EXPECT_EQ(Orders->RecordCount(), 20);
  // The ends of the grouped list are the grid's ends.
  EXPECT_EQ(G->DataGroupsMoveBy(1, false), 0);
  EXPECT_TRUE(G->GroupListEof());
  EXPECT_TRUE(G->GetEof());
}

// The cell editor of the first column keeps clear of the group levels'
// indent, as the record's text does.
TEST_F(GroupNavTest, TheFirstColumnsEditorLeavesTheIndentFree) {
  G->SetOptions(G->Options() + dgEditing);
  GroupByStatus();
  G->DataGroupsGotoRecordViewNo(2, true);
  G->SetSelectedIndex(0);
  G->ShowEditor();
  ASSERT_TRUE(G->InplaceEditorVisible());
  const TRect cell = G->CellRect(G->Col(), G->Row());
  ASSERT_GT(G->ExtraFirstColumnWidth(), 0);
  EXPECT_GE(G->InplaceEditor()->Left(), cell.Left + G->ExtraFirstColumnWidth());
  EXPECT_EQ(G->InplaceEditor()->Text(), QStringLiteral("3"));
}

TEST_F(GroupNavTest, DownOnTheTablesLastRecordAppends) {
  Orders->Last();
  Orders->Delete();  // order 20: order 19 (closed) is the table's last
  GroupByStatus(soDescEh);
  TGroupDataTreeNodeEh* closed = Group(2);
  ASSERT_EQ(closed->DisplayValue(), "Closed");
  G->DataGroupsGotoRecordViewNo(18, true);
  EXPECT_EQ(G->DataGroupsMoveBy(1, true), 0);
  ASSERT_EQ(Orders->State(), dsInsert);
  EXPECT_EQ(Orders->FieldByName("status")->AsString(), "Closed");
  Orders->FieldByName("id")->SetAsInteger(22);
  Orders->Post();
  ProcessEvents();
  EXPECT_EQ(Orders->RecordCount(), 20);
  ASSERT_EQ(closed->DataItemCount(), 6);
  EXPECT_EQ(closed->DataItem(5)->DataSetRecordViewNo(), 19);
}

TEST_F(GroupNavTest, KeysOnAFooterRow) {
  AddLevel(1, StatusColor);
  TGridDataGroupFooterEh* footer = Groups()->Footers()->Add();
  footer->SetVisible(true);
  Groups()->SetActive(true);
  ProcessEvents();
  ASSERT_TRUE(FocusAndWait(G));
  Group(0)->SetExpanded(true);
  G->SetCurGroupDataNode(Group(0)->FooterItems(0), true);
  ProcessEvents();
  ASSERT_EQ(G->CurGroupDataNode()->NodeType(), dntDataGroupFooterEh);
  struct TCase {
    int QtKey;
    int Selected;
  } cases[] = {{Qt::Key_End, 3}, {Qt::Key_Left, 2}, {Qt::Key_Home, 0}, {Qt::Key_Right, 1}};
  for (const TCase& c : cases) {
    Press(c.QtKey);
    EXPECT_EQ(G->SelectedIndex(), c.Selected) << c.QtKey;
    EXPECT_EQ(G->CurGroupDataNode(), Group(0)->FooterItems(0));
  }
  // Up leaves the footer for the record above it.
  Press(Qt::Key_Up);
  EXPECT_EQ(G->CurGroupDataNode()->NodeType(), dntDataSetRecordEh);
}
