// The data grid's rows while grouping works: every data row is a node of the
// group data tree's flat list (a group row, a record row or a group footer
// row), the current row is a node (FCurGroupDataNode) and the dataset stands
// on the record of that node: a record's own, a group's first one, or the
// last record before a footer.
#include "grid/DBGridEhGroupRows.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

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

bool TCustomDBGridEh::DataGroupsActive() const {
  // Every cell of a paint asks: the cheap settings first, and the grid's own
  // table stands for the dataset's interface that the settings' check would
  // look up again.
  return FIntMemTable && FGroupRows->FDataGrouping && FGroupRows->FDataGrouping->Active() &&
         FGroupRows->FDataGrouping->ActiveGroupLevelsCount() > 0 && DataLink() && DataLink()->Active();
}

TGroupDataTreeNodeEh* TCustomDBGridEh::InstantReadCurDataNode() const {
  return FGroupRows->FInstantReadNodes.empty() ? nullptr : FGroupRows->FInstantReadNodes.back();
}

TGroupDataTreeNodeEh* TCustomDBGridEh::GroupFlatNode(int DataRow) const {
  if (!DataGroupsActive()) return nullptr;
  TGridGroupDataTreeEh* tree = FGroupRows->FDataGrouping->GroupDataTree();
  return DataRow >= 0 && DataRow < tree->FlatVisibleCount() ? tree->FlatVisibleItem(DataRow) : nullptr;
}

int TCustomDBGridEh::GroupRowViewNo(int DataRow, TGroupDataTreeNodeEh*& Node) {
  Node = GroupFlatNode(DataRow);
  TGroupDataTreeNodeEh* record = RecordNodeOf(Node);
  return record ? record->DataSetRecordViewNo() : -1;
}

void TCustomDBGridEh::SetExtraFirstColumnWidth() {
  // The first column gives the group levels their indent.
  const int levels = DataGroupsActive() ? FGroupRows->FDataGrouping->ActiveGroupLevelsCount() : 0;
  if (levels == 0)
    FGroupRows->FExtraFirstColumnWidth = 0;
  else
    FGroupRows->FExtraFirstColumnWidth =
        FGroupRows->FDataGrouping->ShiftFolldataGroupRow() ? levels * 18 : levels * 18 - 18;
}

void TCustomDBGridEh::DataGroupsVisibleChanged() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  // The current node may be gone with the list: it stays when it is still
  // a row, else the current record's row (or its shown group) takes over.
  TGridGroupDataTreeEh* tree = FGroupRows->FDataGrouping->GroupDataTree();
  if (FGroupRows->FCurGroupDataNode &&
      (!DataGroupsActive() || tree->IndexOfVisibleNode(FGroupRows->FCurGroupDataNode) < 0)) {
    FGroupRows->FCurGroupDataNode = nullptr;
    if (DataGroupsActive() && LinkDataSet() && LinkDataSet()->Active()) {
      {
        const TValueRestorer keep(FGroupRows->FInternalUpdatingDatasetPos, true);
        DataGroupsGotoRecordViewNo(FIntMemTable->GetCurrentRecordViewNo(), false);
      }
      // A group closed over the current record: its row is current now, and
      // the dataset follows it to the group's first record, so that the
      // next look at the dataset does not take the row back into the group
      // when it opens again.
      UpdateDatasetPosFromRowPos();
    }
  }
  const int oldExtra = FGroupRows->FExtraFirstColumnWidth;
  SetExtraFirstColumnWidth();
  if (FGroupRows->FGroupColumnDeleting) return;
  if (oldExtra != FGroupRows->FExtraFirstColumnWidth)
    LayoutChanged();
  else
    UpdateRowCount();
  Invalidate();
}

void TCustomDBGridEh::UpdateGroupRowHeights() {
  TGridGroupDataTreeEh* tree = FGroupRows->FDataGrouping->GroupDataTree();
  const int top = FTitleOffset;
  const int rows = std::min(tree->FlatVisibleCount(), RowCount() - top);
  // A record row is the standard height and its grid line, as ungrouped; the
  // group and footer rows measure their line in.
  const int record = FStdDefaultRowHeight + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
  for (int i = 0; i < rows; ++i) {
    TGroupDataTreeNodeEh* node = tree->FlatVisibleItem(i);
    const int h = node->NodeType() == dntDataSetRecordEh ? record : node->RowHeight();
    if (RowHeights(top + i) != h) SetRowHeights(top + i, h);
  }
}

void TCustomDBGridEh::CheckSetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView) {
  if (!Node) {
    FGroupRows->FCurGroupDataNode = nullptr;
    return;
  }
  TGridGroupDataTreeEh* tree = FGroupRows->FDataGrouping->GroupDataTree();
  while (Node->ParentNode() && Node->ParentNode() != tree->GroupRoot() && !tree->GetPathVisible(Node, true))
    Node = Node->ParentNode();
  SetCurGroupDataNode(Node, ShowInView);
}

void TCustomDBGridEh::SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView) {
  TGroupDataTreeNodeEh* previous = FGroupRows->FCurGroupDataNode;
  TGridGroupDataTreeEh* tree = FGroupRows->FDataGrouping->GroupDataTree();
  if (Node) {
    FGroupRows->FCurGroupDataNode = Node;
    const TValueRestorer selecting(FGroupRows->FSelectingGroupNode, true);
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
  int newRow = flat + FTitleOffset;
  if (flat < 0 || newRow >= RowCount()) newRow = FixedRowCount();
  const bool record = Node && Node->NodeType() == dntDataSetRecordEh;
  if (newRow != Row() && HandleAllocated()) {
    InvalidateRow(Row());
    if (!record) HideEditor();
    {
      const TValueRestorer syncing(FSyncing, true);
      const int col = std::clamp(Col(), FIndicatorOffset, std::max(FIndicatorOffset, ColCount() - 1));
      MoveColRow(col, newRow, ShowInView, ShowInView && record);
    }
    InvalidateEditor();
    InvalidateRow(newRow);
  }
  if (previous != FGroupRows->FCurGroupDataNode || newRow != Row()) UpdateDatasetPosFromRowPos();
  if (record && FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
}

void TCustomDBGridEh::UpdateDatasetPosFromRowPos() {
  TDataSet* ds = LinkDataSet();
  if (!DataLink()->Active() || !ds || FGroupRows->FInternalUpdatingDatasetPos) return;
  if (!DataGroupsActive() || !FGroupRows->FCurGroupDataNode) return;
  TGroupDataTreeNodeEh* record = RecordNodeOf(FGroupRows->FCurGroupDataNode);
  if (!record) return;
  const int viewNo = record->DataSetRecordViewNo();
  const TValueRestorer updating(FGroupRows->FInternalUpdatingDatasetPos, true);
  if (FIntMemTable->GetCurrentRecordViewNo() == viewNo) return;
  const int oldRecNo = ds->RecNo();
  if (oldRecNo <= 0)
    ds->SetRecNo(viewNo + 1);
  else
    ds->MoveBy(viewNo - oldRecNo + 1);
}

void TCustomDBGridEh::SyncCurGroupDataNode() {
  if (!DataGroupsActive() || FGroupRows->FInternalUpdatingDatasetPos || FGroupRows->FSelectingGroupNode) return;
  TDataSet* ds = LinkDataSet();
  if (!ds || !ds->Active()) return;
  const int viewNo = FIntMemTable->GetCurrentRecordViewNo();
  TGroupDataTreeNodeEh* record = RecordNodeOf(FGroupRows->FCurGroupDataNode);
  if (FGroupRows->FCurGroupDataNode && record && record->DataSetRecordViewNo() == viewNo) return;
  const TValueRestorer keep(FGroupRows->FInternalUpdatingDatasetPos, true);
  DataGroupsGotoRecordViewNo(viewNo, false);
}

void TCustomDBGridEh::DataGroupsGotoRecordViewNo(int RecViewNo, bool IsExpandToView) {
  if (!DataGroupsActive()) return;
  TGroupDataTreeNodeEh* node = FGroupRows->FDataGrouping->GroupDataTree()->GetNodeByRecordViewNo(RecViewNo);
  if (IsExpandToView)
    SetCurGroupDataNode(node, true);
  else
    CheckSetCurGroupDataNode(node, true);
}

bool TCustomDBGridEh::GroupRowSelectCell(int ACol, int ARow) {
  TGroupDataTreeNodeEh* node = GroupFlatNode(ARow - FTitleOffset);
  if (!node) return true;
  if (node == FGroupRows->FCurGroupDataNode) return true;
  FGroupRows->FCurGroupDataNode = node;
  UpdateDatasetPosFromRowPos();
  InvalidateRow(Row());
  InvalidateRow(ARow);
  if (node->NodeType() != dntDataSetRecordEh) HideEditor();
  (void)ACol;
  return true;
}

TDBGridEhDataGroupsEh* TCustomDBGridEh::DataGrouping() const { return FGroupRows->FDataGrouping.get(); }
int TCustomDBGridEh::PressedDataGroupLevelIdx() const { return FGroupRows->FPressedDataGroupLevelIdx; }
TGroupDataTreeNodeEh* TCustomDBGridEh::CurGroupDataNode() const { return FGroupRows->FCurGroupDataNode; }
bool TCustomDBGridEh::GroupListBof() const { return FGroupRows->FCurGroupDataListBof; }
bool TCustomDBGridEh::GroupListEof() const { return FGroupRows->FCurGroupDataListEof; }
int TCustomDBGridEh::ExtraFirstColumnWidth() const { return FGroupRows->FExtraFirstColumnWidth; }

void TCustomDBGridEh::StartGroupPanelColumnMoving(TColumnEh* Column, TShiftState Shift, int X, int Y) {
  FGroupRows->FGroupMovingColumn = Column;
  FGroupRows->FGroupDataMovingIndex = -1;
  StartGroupPanelTitleMovingMode(Shift, X, Y);
}

// ---- the part ----

TDBGridGroupRowsEh::TDBGridGroupRowsEh(TCustomDBGridEh& AGrid)
    : FGrid(AGrid),
      FDataGrouping(std::make_unique<TDBGridEhDataGroupsEh>(&AGrid)),
      FGroupRowParams(std::make_unique<TGroupRowParamsEh>()),
      FGroupFooterParams(std::make_unique<TGroupFooterParamsEh>()) {}

TDBGridGroupRowsEh::~TDBGridGroupRowsEh() = default;
