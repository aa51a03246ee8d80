// The data grid's rows while grouping works: every data row is a node of the
// group data tree's flat list (a group row, a record row or a group footer
// row), the current row is a node (FCurGroupDataNode) and the dataset stands
// on the record of that node: a record's own, a group's first one, or the
// last record before a footer.
#include "grid/DBGridEhGroupRows.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhPrivate.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/PopupMenu.h"

#include <algorithm>
#include <utility>

namespace {

// The record node a row's reads stand on: a record itself, a group's first
// record, the last record before a footer (nullptr: an empty group).
TGroupDataTreeNodeEh* RecordNodeOf(TGroupDataTreeNodeEh* Node) {
  if (!Node) return nullptr;
  if (Node->NodeType() == dntDataGroupFooterEh) {
    // The last record of the footer's group, or before it.
    TGroupDataTreeNodeEh* group = Node->ParentNode();
    while (group && group->NodeType() != dntDataSetRecordEh && group->DataItemCount() > 0)
      group = group->DataItem(group->DataItemCount() - 1);
    return group && group->NodeType() == dntDataSetRecordEh ? group : nullptr;
  }
  while (Node && Node->NodeType() == dntDataGroupEh) Node = Node->DataItemCount() > 0 ? Node->DataItem(0) : nullptr;
  return Node;
}

}  // namespace

bool TCustomDBGridEh::DataGroupsActive() const { return FPrivate->FGroupRows->DataGroupsActive(); }
TGroupDataTreeNodeEh* TCustomDBGridEh::InstantReadCurDataNode() const {
  return FPrivate->FGroupRows->InstantReadCurDataNode();
}
TGroupDataTreeNodeEh* TCustomDBGridEh::GroupFlatNode(int DataRow) const {
  return FPrivate->FGroupRows->GroupFlatNode(DataRow);
}
void TCustomDBGridEh::SetExtraFirstColumnWidth() { FPrivate->FGroupRows->SetExtraFirstColumnWidth(); }
void TCustomDBGridEh::DataGroupsVisibleChanged() { FPrivate->FGroupRows->DataGroupsVisibleChanged(); }
void TCustomDBGridEh::CheckSetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView) {
  FPrivate->FGroupRows->CheckSetCurGroupDataNode(Node, ShowInView);
}
void TCustomDBGridEh::SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView) {
  FPrivate->FGroupRows->SetCurGroupDataNode(Node, ShowInView);
}
void TCustomDBGridEh::UpdateDatasetPosFromRowPos() { FPrivate->FGroupRows->UpdateDatasetPosFromRowPos(); }
void TCustomDBGridEh::DataGroupsGotoRecordViewNo(int RecViewNo, bool IsExpandToView) {
  FPrivate->FGroupRows->DataGroupsGotoRecordViewNo(RecViewNo, IsExpandToView);
}
void TCustomDBGridEh::StartGroupPanelColumnMoving(TColumnEh* Column, TShiftState Shift, int X, int Y) {
  FPrivate->FGroupRows->StartGroupPanelColumnMoving(Column, Shift, X, Y);
}

TDBGridEhDataGroupsEh* TCustomDBGridEh::DataGrouping() const { return FPrivate->FGroupRows->DataGrouping(); }
int TCustomDBGridEh::PressedDataGroupLevelIdx() const { return FPrivate->FGroupRows->PressedLevelIdx(); }
TGroupDataTreeNodeEh* TCustomDBGridEh::CurGroupDataNode() const { return FPrivate->FGroupRows->CurNode(); }
bool TCustomDBGridEh::GroupListBof() const { return FPrivate->FGroupRows->ListBof(); }
bool TCustomDBGridEh::GroupListEof() const { return FPrivate->FGroupRows->ListEof(); }
int TCustomDBGridEh::ExtraFirstColumnWidth() const { return FPrivate->FGroupRows->ExtraFirstColumnWidth(); }

// ---- the part ----

TDBGridGroupRowsEh::TDBGridGroupRowsEh(TCustomDBGridEh& AGrid, TDBGridMouseStateEh& AMouseState,
                                       IDBGridGroupRowsHostEh& AHost)
    : FGrid(AGrid),
      FMouseState(AMouseState),
      FHost(AHost),
      FDataGrouping(std::make_unique<TDBGridEhDataGroupsEh>(&AGrid)),
      FGroupRowParams(std::make_unique<TGroupRowParamsEh>()),
      FGroupFooterParams(std::make_unique<TGroupFooterParamsEh>()) {}

TDBGridGroupRowsEh::~TDBGridGroupRowsEh() = default;

int TDBGridGroupRowsEh::TakeMovingLevelIdx() { return std::exchange(FGroupDataMovingIndex, -1); }

void TDBGridGroupRowsEh::PopInstantReadNode() {
  if (!FInstantReadNodes.empty()) FInstantReadNodes.pop_back();
}

TPopupMenu* TDBGridGroupRowsEh::FooterPopupMenu() {
  if (!FGroupFooterPopupMenu) FGroupFooterPopupMenu = new TPopupMenu(&FGrid);
  return FGroupFooterPopupMenu;
}

void TDBGridGroupRowsEh::ColumnDeleting(TColumnEh* Column) {
  if (!FDataGrouping) return;
  const TValueRestorer deleting(FGroupColumnDeleting, true);
  FDataGrouping->ColumnDeleting(Column);
}

void TDBGridGroupRowsEh::Forget(TComponent* AComponent) {
  if (static_cast<TComponent*>(FGroupFooterPopupMenu) == AComponent) FGroupFooterPopupMenu = nullptr;
}

bool TDBGridGroupRowsEh::LeaveUntouchedAppend(TDataSet& DataSet) {
  TGroupDataTreeNodeEh* node = FCurGroupDataNode;
  TGroupDataTreeNodeEh* group = node ? node->ParentNode() : nullptr;
  if (DataSet.State() != dsInsert || DataSet.Modified() || !group || group->DataItemCount() == 0 ||
      group->DataItem(group->DataItemCount() - 1) != node)
    return false;
  if (FInternalUpdatingDatasetPos) return true;
  FInternalUpdatingDatasetPos = true;
  const auto follow = ScopeExit([this] {
    FInternalUpdatingDatasetPos = false;
    if (FGrid.IntMemTable()) DataGroupsGotoRecordViewNo(FGrid.IntMemTable()->GetCurrentRecordViewNo(), true);
  });
  DataSet.Prior();
  return true;
}

bool TDBGridGroupRowsEh::DataGroupsActive() const {
  // Every cell of a paint asks: the cheap settings first, and the grid's own
  // table stands for the dataset's interface that the settings' check would
  // look up again.
  return FGrid.IntMemTable() && FDataGrouping && FDataGrouping->Active() &&
         FDataGrouping->ActiveGroupLevelsCount() > 0 && FGrid.DataLink() && FGrid.DataLink()->Active();
}

TGroupDataTreeNodeEh* TDBGridGroupRowsEh::InstantReadCurDataNode() const {
  return FInstantReadNodes.empty() ? nullptr : FInstantReadNodes.back();
}

TGroupDataTreeNodeEh* TDBGridGroupRowsEh::GroupFlatNode(int DataRow) const {
  if (!DataGroupsActive()) return nullptr;
  TGridGroupDataTreeEh* tree = FDataGrouping->GroupDataTree();
  return DataRow >= 0 && DataRow < tree->FlatVisibleCount() ? tree->FlatVisibleItem(DataRow) : nullptr;
}

int TDBGridGroupRowsEh::GroupRowViewNo(int DataRow, TGroupDataTreeNodeEh*& Node) {
  Node = GroupFlatNode(DataRow);
  TGroupDataTreeNodeEh* record = RecordNodeOf(Node);
  return record ? record->DataSetRecordViewNo() : -1;
}

void TDBGridGroupRowsEh::SetExtraFirstColumnWidth() {
  // The first column gives the group levels their indent.
  const int levels = DataGroupsActive() ? FDataGrouping->ActiveGroupLevelsCount() : 0;
  if (levels == 0)
    FExtraFirstColumnWidth = 0;
  else
    FExtraFirstColumnWidth = FDataGrouping->ShiftFolldataGroupRow() ? levels * 18 : levels * 18 - 18;
}

void TDBGridGroupRowsEh::DataGroupsVisibleChanged() {
  if (FGrid.ComponentState().Contains(csLoading) || FGrid.ComponentState().Contains(csDestroying)) return;
  // The current node may be gone with the list: it stays when it is still
  // a row, else the current record's row (or its shown group) takes over.
  TGridGroupDataTreeEh* tree = FDataGrouping->GroupDataTree();
  if (FCurGroupDataNode && (!DataGroupsActive() || tree->IndexOfVisibleNode(FCurGroupDataNode) < 0)) {
    FCurGroupDataNode = nullptr;
    if (DataGroupsActive() && FGrid.DataLink()->DataSet() && FGrid.DataLink()->DataSet()->Active()) {
      {
        const TValueRestorer keep(FInternalUpdatingDatasetPos, true);
        DataGroupsGotoRecordViewNo(FGrid.IntMemTable()->GetCurrentRecordViewNo(), false);
      }
      // A group closed over the current record: its row is current now, and
      // the dataset follows it to the group's first record, so that the
      // next look at the dataset does not take the row back into the group
      // when it opens again.
      UpdateDatasetPosFromRowPos();
    }
  }
  const int oldExtra = FExtraFirstColumnWidth;
  SetExtraFirstColumnWidth();
  if (FGroupColumnDeleting) return;
  if (oldExtra != FExtraFirstColumnWidth)
    FGrid.LayoutChanged();
  else
    FHost.UpdateRowCount();
  FGrid.Invalidate();
}

void TDBGridGroupRowsEh::UpdateGroupRowHeights() {
  TGridGroupDataTreeEh* tree = FDataGrouping->GroupDataTree();
  const int top = FGrid.TopDataOffset();
  const int rows = std::min(tree->FlatVisibleCount(), FGrid.RowCount() - top);
  // A record row is the standard height and its grid line, as ungrouped; the
  // group and footer rows measure their line in.
  const int record = FGrid.StdDefaultRowHeight() + (FGrid.Options().Contains(dgRowLines) ? FGrid.GridLineWidth() : 0);
  for (int i = 0; i < rows; ++i) {
    TGroupDataTreeNodeEh* node = tree->FlatVisibleItem(i);
    const int h = node->NodeType() == dntDataSetRecordEh ? record : node->RowHeight();
    if (FGrid.RowHeights(top + i) != h) FGrid.SetRowHeights(top + i, h);
  }
}

void TDBGridGroupRowsEh::CheckSetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView) {
  if (!Node) {
    FCurGroupDataNode = nullptr;
    return;
  }
  TGridGroupDataTreeEh* tree = FDataGrouping->GroupDataTree();
  while (Node->ParentNode() && Node->ParentNode() != tree->GroupRoot() && !tree->GetPathVisible(Node, true))
    Node = Node->ParentNode();
  SetCurGroupDataNode(Node, ShowInView);
}

void TDBGridGroupRowsEh::SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView) {
  TGroupDataTreeNodeEh* previous = FCurGroupDataNode;
  TGridGroupDataTreeEh* tree = FDataGrouping->GroupDataTree();
  if (Node) {
    FCurGroupDataNode = Node;
    const TValueRestorer selecting(FSelectingGroupNode, true);
    // Every ancestor below the root opens, the list is made once.
    bool opened = false;
    {
      tree->BeginUpdate();
      const auto end = ScopeExit([tree] { tree->EndUpdate(); });
      for (TGroupDataTreeNodeEh* p = Node->ParentNode(); p && p != tree->GroupRoot(); p = p->ParentNode())
        if (!p->Expanded()) {
          p->SetExpanded(true);
          opened = true;
        }
    }
    if (opened) tree->RebuildFlatVisibleList();
  }
  const int flat = Node ? tree->IndexOfVisibleNode(Node) : -1;
  int newRow = flat + FGrid.TopDataOffset();
  if (flat < 0 || newRow >= FGrid.RowCount()) newRow = FGrid.FixedRowCount();
  const bool record = Node && Node->NodeType() == dntDataSetRecordEh;
  if (newRow != FGrid.Row() && FGrid.HandleAllocated()) {
    FGrid.InvalidateRow(FGrid.Row());
    if (!record) FGrid.HideEditor();
    FHost.RunSyncing([&] {
      const int col =
          std::clamp(FGrid.Col(), FGrid.IndicatorOffset(), std::max(FGrid.IndicatorOffset(), FGrid.ColCount() - 1));
      FGrid.MoveColRow(col, newRow, ShowInView, ShowInView && record);
    });
    FHost.InvalidateEditor();
    FGrid.InvalidateRow(newRow);
  }
  if (previous != FCurGroupDataNode || newRow != FGrid.Row()) UpdateDatasetPosFromRowPos();
  if (record && FGrid.Options().Contains(dgAlwaysShowEditor)) FGrid.ShowEditor();
}

void TDBGridGroupRowsEh::UpdateDatasetPosFromRowPos() {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (!FGrid.DataLink()->Active() || !ds || FInternalUpdatingDatasetPos) return;
  if (!DataGroupsActive() || !FCurGroupDataNode) return;
  TGroupDataTreeNodeEh* record = RecordNodeOf(FCurGroupDataNode);
  if (!record) return;
  const int viewNo = record->DataSetRecordViewNo();
  const TValueRestorer updating(FInternalUpdatingDatasetPos, true);
  if (FGrid.IntMemTable()->GetCurrentRecordViewNo() == viewNo) return;
  const int oldRecNo = ds->RecNo();
  if (oldRecNo <= 0)
    ds->SetRecNo(viewNo + 1);
  else
    ds->MoveBy(viewNo - oldRecNo + 1);
}

void TDBGridGroupRowsEh::SyncCurGroupDataNode() {
  if (!DataGroupsActive() || FInternalUpdatingDatasetPos || FSelectingGroupNode) return;
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (!ds || !ds->Active()) return;
  const int viewNo = FGrid.IntMemTable()->GetCurrentRecordViewNo();
  TGroupDataTreeNodeEh* record = RecordNodeOf(FCurGroupDataNode);
  if (FCurGroupDataNode && record && record->DataSetRecordViewNo() == viewNo) return;
  const TValueRestorer keep(FInternalUpdatingDatasetPos, true);
  DataGroupsGotoRecordViewNo(viewNo, false);
}

void TDBGridGroupRowsEh::DataGroupsGotoRecordViewNo(int RecViewNo, bool IsExpandToView) {
  if (!DataGroupsActive()) return;
  TGroupDataTreeNodeEh* node = FDataGrouping->GroupDataTree()->GetNodeByRecordViewNo(RecViewNo);
  if (IsExpandToView)
    SetCurGroupDataNode(node, true);
  else
    CheckSetCurGroupDataNode(node, true);
}

bool TDBGridGroupRowsEh::GroupRowSelectCell(int ACol, int ARow) {
  TGroupDataTreeNodeEh* node = GroupFlatNode(ARow - FGrid.TopDataOffset());
  if (!node) return true;
  if (node == FCurGroupDataNode) return true;
  FCurGroupDataNode = node;
  UpdateDatasetPosFromRowPos();
  FGrid.InvalidateRow(FGrid.Row());
  FGrid.InvalidateRow(ARow);
  if (node->NodeType() != dntDataSetRecordEh) FGrid.HideEditor();
  (void)ACol;
  return true;
}

void TDBGridGroupRowsEh::StartGroupPanelColumnMoving(TColumnEh* Column, TShiftState Shift, int X, int Y) {
  FGroupMovingColumn = Column;
  FGroupDataMovingIndex = -1;
  FGrid.StartGroupPanelTitleMovingMode(Shift, X, Y);
}
