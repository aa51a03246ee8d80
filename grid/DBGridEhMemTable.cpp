// The data grid's in-memory mode: with a dataset that offers the in-memory
// table interface every record of the table's view is a grid row, rows are
// read without moving the cursor, and the records that come into view are
// fetched from the table.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <utility>

void TCustomDBGridEh::SetTryUseMemTableInt(bool Value) {
  if (FMemTableMode->FTryUseMemTableInt == Value) return;
  FMemTableMode->FTryUseMemTableInt = Value;
  CheckIMemTable();
  if (!ComponentState().Contains(csLoading)) UpdateRowCount();
}

void TCustomDBGridEh::CheckIMemTable() {
  IMemTableEh* old = FIntMemTable;
  IMemTableEh* table = nullptr;
  TDataSet* ds = LinkDataSet();
  if (FMemTableMode->FTryUseMemTableInt && DataLink()->Active() && ds && !ds->ComponentState().Contains(csDestroying))
    table = dynamic_cast<IMemTableEh*>(ds);
  if (table == old) return;
  LeaveIMemTable();
  FIntMemTable = table;
  FMemTableMode->FIntMemTableDataSet = table ? ds : nullptr;
  if (!table) return;
  table->RegisterEventReceiver(this);
  MTViewDataEvent(-1, mtViewDataChangedEh, -1);
}

void TCustomDBGridEh::LeaveIMemTable() {
  IMemTableEh* old = FIntMemTable;
  TDataSet* oldDataSet = FMemTableMode->FIntMemTableDataSet;
  FIntMemTable = nullptr;
  FMemTableMode->FIntMemTableDataSet = nullptr;
  FMemTableMode->FOldActiveRecord = -1;
  const int filter = std::exchange(FMemTableMode->FFilterObj, 0);
  // A dataset being destroyed drops its receivers and filters itself. One
  // that its owner has only marked as going (a form that frees its controls
  // first) is still whole and would tell a grid gone by then of its close:
  // the grid leaves it like any other.
  if (!old || !oldDataSet || oldDataSet->IsDestroying()) return;
  old->UnregisterEventReceiver(this);
  if (filter != 0) old->RemoveFilterProc(filter);
}

// ---- instant reads -------------------------------------------------------------------------

void TCustomDBGridEh::InstantReadRecordEnter(int DataRowNum) {
  if (FIntMemTable) {
    FMemTableMode->FOldActiveRecord = FIntMemTable->GetCurrentRecordViewNo();
    // A grouped row reads the record its node stands on; the nodes of
    // nested reads are stacked.
    TGroupDataTreeNodeEh* node = nullptr;
    const int viewNo = DataGroupsActive() ? GroupRowViewNo(DataRowNum, node) : DataRowNum;
    FIntMemTable->InstantReadEnter(viewNo);
    FGroupRows->FInstantReadNodes.push_back(node);
  } else {
    // The buffer index itself is kept: the link counts from its first record.
    TDataSet* ds = LinkDataSet();
    if (!ds) return;
    const int saved = ds->ActiveRecordIndex();
    DataLink()->SetActiveRecord(DataRowNum);
    FMemTableMode->FOldActiveRecord = saved;
  }
}

void TCustomDBGridEh::InstantReadRecordLeave() {
  if (FIntMemTable) {
    FIntMemTable->InstantReadLeave();
    if (!FGroupRows->FInstantReadNodes.empty()) FGroupRows->FInstantReadNodes.pop_back();
  } else if (FMemTableMode->FOldActiveRecord >= 0 && LinkDataSet())
    LinkDataSet()->SetActiveRecordIndex(FMemTableMode->FOldActiveRecord);
  FMemTableMode->FOldActiveRecord = -1;
}

int TCustomDBGridEh::InstantReadRecordCount() {
  TDataSet* ds = LinkDataSet();
  if (FIntMemTable && ds && ds->Active())
    return DataGroupsActive() ? FGroupRows->FDataGrouping->GroupDataTree()->FlatVisibleCount()
                              : FIntMemTable->GetViewRecordCount();
  return DataLink()->Active() ? DataLink()->RecordCount() : 0;
}

int TCustomDBGridEh::CurrentDataRowNum() {
  if (DataGroupsActive())
    return FGroupRows->FCurGroupDataNode
               ? FGroupRows->FDataGrouping->GroupDataTree()->IndexOfVisibleNode(FGroupRows->FCurGroupDataNode)
               : -1;
  if (FIntMemTable) return FIntMemTable->GetCurrentRecordViewNo();
  return DataLink()->Active() ? DataLink()->ActiveRecord() : -1;
}

bool TCustomDBGridEh::IsCurrentRow(int DataRowNum) {
  TDataSet* ds = LinkDataSet();
  if (!DataLink()->Active() || !ds || ds->IsEmpty()) return false;
  if (DataGroupsActive())
    return FGroupRows->FCurGroupDataNode && GroupFlatNode(DataRowNum) == FGroupRows->FCurGroupDataNode;
  return DataRowNum == CurrentDataRowNum();
}

// ---- rows ----------------------------------------------------------------------------------

void TCustomDBGridEh::MTUpdateRowCount() {
  const int top = FTitleOffset;
  const int count = FIntMemTable ? InstantReadRecordCount() : 0;
  SetRowCountAndFooters(top + std::max(1, count));
  if (DataGroupsActive()) SyncCurGroupDataNode();
  if (Col() < FIndicatorOffset && ColCount() > FIndicatorOffset)
    MoveColRow(FIndicatorOffset, std::max(Row(), top), false, false);
  if (HandleAllocated()) {
    int target = top + std::max(0, CurrentDataRowNum());
    if (target >= RowCount()) target = top;
    if (target != Row()) {
      InvalidateRow(Row());
      const TValueRestorer syncing(FSyncing, true);
      MoveColRow(std::clamp(Col(), FIndicatorOffset, std::max(FIndicatorOffset, ColCount() - 1)), target, false, true);
      InvalidateRow(Row());
    }
  }
  FetchRecordsInView();
}

bool TCustomDBGridEh::ExtendedScrolling() {
  return MemTableSupport() && Center() && Center()->UseExtendedScrollingForMemTable();
}

bool TCustomDBGridEh::RecordViewScrolling() { return ViewScroll() && DataLink()->Active() && ExtendedScrolling(); }

void TCustomDBGridEh::MTScroll(int Distance) {
  // A record moved by anything but a search step of its own ends the
  // incremental search.
  if (!InplaceSearchStepping()) StopInplaceSearch();
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active() || !FIntMemTable) return;
  const int top = FTitleOffset;
  // A grouped grid's current row follows the record unless the grid itself
  // moved the record to the current row's.
  SyncCurGroupDataNode();
  if (RowCount() != top + std::max(1, InstantReadRecordCount())) UpdateRowCount();
  if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;
  const int oldTop = TopRow();
  InvalidateRow(Row());
  int target = top + std::max(0, CurrentDataRowNum());
  if (target >= RowCount()) target = top;
  const int col = std::clamp(Col(), FIndicatorOffset, std::max(FIndicatorOffset, ColCount() - 1));
  if (target != Row()) {
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    const TValueRestorer syncing(FSyncing, true);
    MoveColRow(col, target, false, true);
    InvalidateEditor();
    InvalidateRow(target);
  } else if (!FMemTableMode->FFetchingRecords) {
    const TValueRestorer syncing(FSyncing, true);
    MoveColRow(col, target, false, true);
  }
  if (Distance != 0 && TopRow() != oldTop) InvalidateGrid();
  FetchRecordsInView();
  UpdateScrollBars();
}

void TCustomDBGridEh::FetchRecordsInView() {
  if (FMemTableMode->FFetchingRecords || !HandleAllocated() || !FIntMemTable) return;
  const TValueRestorer fetching(FMemTableMode->FFetchingRecords, true);
  TGridAxisDataEh* axis = VertAxis();
  const Int64 rowsEnd = Int64(axis->FixedBoundary()) + axis->RolLen() - axis->RolStartVisPos();
  const int line = FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  const int pitch = std::max(1, FStdDefaultRowHeight + line);
  if (rowsEnd < axis->ContraStart()) {
    FIntMemTable->FetchRecords(int((axis->ContraStart() - rowsEnd) / pitch) + 1);
  } else if (rowsEnd == axis->ContraStart() && LastFullVisibleRow() == RowCount() - 1) {
    FIntMemTable->FetchRecords(1);
  }
}

void TCustomDBGridEh::MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  if (!FIntMemTable) return;
  // The columns follow the view first: row heights and repaints below read
  // their cached lookup texts by the new view numbers. A column on its way
  // out (its deletion regroups the view) is no column any more.
  TDBGridColumnsEh* columns = Columns();
  for (int i = 0; i < columns->Count(); ++i)
    if (auto* column = dynamic_cast<TColumnEh*>(columns->Items(i))) column->MTViewDataEvent(RowNum, Event, OldRowNum);
  const int top = FTitleOffset;
  if (FGroupRows->FDataGrouping->IsGroupingWorks()) {
    // The group tree follows the view first; its rows are the grid's.
    FGroupRows->FDataGrouping->ViewDataEvent(RowNum, Event, OldRowNum);
    if (DataGroupsActive() && !ComponentState().Contains(csLoading)) {
      DataGroupsVisibleChanged();
      return;
    }
  }
  switch (Event) {
    case mtRowInsertedEh:
    case mtRowDeletedEh:
    case mtRowMovedEh:
    case mtViewDataChangedEh: {
      const TValueRestorer whole(FMemTableMode->FWholeGridChanged,
                                 Event == mtViewDataChangedEh || FMemTableMode->FWholeGridChanged);
      if (ComponentState().Contains(csLoading)) break;
      UpdateRowCount();
      if (FOptionsEh.Contains(dghAutoFitRowHeight)) UpdateAllGridDataRowHeights();
      UpdateScrollBars();
      Invalidate();
      break;
    }
    case mtRowChangedEh:
      if (FOptionsEh.Contains(dghAutoFitRowHeight)) UpdateDataRowHeight(RowNum);
      InvalidateRow(RowNum + top);
      break;
  }
  (void)OldRowNum;
}

void TCustomDBGridEh::LookupStateChanged(TAxisBarEh* AxisBar) {
  auto* column = dynamic_cast<TColumnEh*>(AxisBar);
  if (!column || ComponentState().Contains(csDestroying)) return;
  TDBGridColumnLookupDataEh* lookup = column->LookupParams();
  if (lookup->LookupActive() && DataLink()->Active() && FIntMemTable)
    lookup->ResetLookupValues(FIntMemTable->GetViewRecordCount());
  else
    lookup->ResetLookupValues(-1);
  Invalidate();
}

bool TCustomDBGridEh::TryUseMemTableInt() const { return FMemTableMode->FTryUseMemTableInt; }
int TCustomDBGridEh::MemTableFilterHandle() const { return FMemTableMode->FFilterObj; }
void TCustomDBGridEh::SetMemTableFilterHandle(int Value) { FMemTableMode->FFilterObj = Value; }
