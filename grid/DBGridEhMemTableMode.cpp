// The data grid's in-memory mode: with a dataset that offers the in-memory
// table interface every record of the table's view is a grid row, rows are
// read without moving the cursor, and the records that come into view are
// fetched from the table. The in-memory part (grid/DBGridEhMemTableMode.h)
// runs the mode; the grid's steps hand over to it.
#include "grid/DBGridEhMemTableMode.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhPrivate.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <utility>
#include <vector>

// ---- the grid's in-memory steps: they hand over to the part (grid/DBGridEhMemTableMode.h) ----

void TCustomDBGridEh::SetTryUseMemTableInt(bool Value) { FPrivate->FMemTableMode->SetTryUse(Value); }

void TCustomDBGridEh::CheckIMemTable() { FPrivate->FMemTableMode->CheckTable(); }

void TCustomDBGridEh::LeaveIMemTable() { FPrivate->FMemTableMode->LeaveTable(); }

void TCustomDBGridEh::InstantReadRecordEnter(int DataRowNum) { FPrivate->FMemTableMode->ReadEnter(DataRowNum); }

void TCustomDBGridEh::InstantReadRecordLeave() { FPrivate->FMemTableMode->ReadLeave(); }

int TCustomDBGridEh::InstantReadRecordCount() { return FPrivate->FMemTableMode->ReadCount(); }

int TCustomDBGridEh::CurrentDataRowNum() { return FPrivate->FMemTableMode->CurrentDataRowNum(); }

bool TCustomDBGridEh::IsCurrentRow(int DataRowNum) { return FPrivate->FMemTableMode->IsCurrentRow(DataRowNum); }

void TCustomDBGridEh::MTUpdateRowCount() { FPrivate->FMemTableMode->UpdateRowCount(); }

bool TCustomDBGridEh::ExtendedScrolling() { return FPrivate->FMemTableMode->ExtendedScrolling(); }

bool TCustomDBGridEh::RecordViewScrolling() { return FPrivate->FMemTableMode->RecordViewScrolling(); }

void TCustomDBGridEh::MTScroll(int Distance) { FPrivate->FMemTableMode->Scroll(Distance); }

void TCustomDBGridEh::FetchRecordsInView() { FPrivate->FMemTableMode->FetchRecordsInView(); }

void TCustomDBGridEh::MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  FPrivate->FMemTableMode->ViewDataEvent(RowNum, Event, OldRowNum);
}

void TCustomDBGridEh::LookupStateChanged(TAxisBarEh* AxisBar) { FPrivate->FMemTableMode->LookupStateChanged(AxisBar); }

bool TCustomDBGridEh::TryUseMemTableInt() const { return FPrivate->FMemTableMode->TryUse(); }
int TCustomDBGridEh::MemTableFilterHandle() const { return FPrivate->FMemTableMode->FilterHandle(); }
void TCustomDBGridEh::SetMemTableFilterHandle(int Value) { FPrivate->FMemTableMode->SetFilterHandle(Value); }

// ---- the part ----

TDBGridMemTableModeEh::TDBGridMemTableModeEh(TCustomDBGridEh& AGrid, TDBGridGroupRowsEh& AGroupRows,
                                             IDBGridMemTableModeHostEh& AHost)
    : FGrid(AGrid), FGroupRows(AGroupRows), FHost(AHost) {}

TDBGridMemTableModeEh::~TDBGridMemTableModeEh() = default;

void TDBGridMemTableModeEh::SetTryUse(bool Value) {
  if (FTryUseMemTableInt == Value) return;
  FTryUseMemTableInt = Value;
  CheckTable();
  if (!FGrid.ComponentState().Contains(csLoading)) FHost.UpdateRowCount();
}

void TDBGridMemTableModeEh::CheckTable() {
  IMemTableEh* old = FGrid.IntMemTable();
  IMemTableEh* table = nullptr;
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (FTryUseMemTableInt && FGrid.DataLink()->Active() && ds && !ds->ComponentState().Contains(csDestroying))
    table = dynamic_cast<IMemTableEh*>(ds);
  if (table == old) return;
  LeaveTable();
  FHost.SetIntMemTable(table);
  FIntMemTableDataSet = table ? ds : nullptr;
  if (!table) return;
  table->RegisterEventReceiver(&FGrid);
  FGrid.MTViewDataEvent(-1, mtViewDataChangedEh, -1);
}

void TDBGridMemTableModeEh::Forget(TComponent* AComponent) {
  if (!FIntMemTableDataSet || static_cast<TComponent*>(FIntMemTableDataSet) != AComponent) return;
  FHost.SetIntMemTable(nullptr);
  FIntMemTableDataSet = nullptr;
  FFilterObj = 0;
}

void TDBGridMemTableModeEh::LeaveTable() {
  IMemTableEh* old = FGrid.IntMemTable();
  TDataSet* oldDataSet = FIntMemTableDataSet;
  FHost.SetIntMemTable(nullptr);
  FIntMemTableDataSet = nullptr;
  FOldActiveRecord = -1;
  const int filter = std::exchange(FFilterObj, 0);
  // A dataset being destroyed drops its receivers and filters itself. One
  // that its owner has only marked as going (a form that frees its controls
  // first) is still whole and would tell a grid gone by then of its close:
  // the grid leaves it like any other.
  if (!old || !oldDataSet || oldDataSet->IsDestroying()) return;
  old->UnregisterEventReceiver(&FGrid);
  if (filter != 0) old->RemoveFilterProc(filter);
}

// ---- instant reads -------------------------------------------------------------------------

void TDBGridMemTableModeEh::ReadEnter(int DataRowNum) {
  if (FGrid.IntMemTable()) {
    FOldActiveRecord = FGrid.IntMemTable()->GetCurrentRecordViewNo();
    // A grouped row reads the record its node stands on; the nodes of
    // nested reads are stacked.
    TGroupDataTreeNodeEh* node = nullptr;
    const int viewNo = FGrid.DataGroupsActive() ? FGroupRows.GroupRowViewNo(DataRowNum, node) : DataRowNum;
    FGrid.IntMemTable()->InstantReadEnter(viewNo);
    FGroupRows.PushInstantReadNode(node);
  } else {
    // The buffer index itself is kept: the link counts from its first record.
    TDataSet* ds = FGrid.DataLink()->DataSet();
    if (!ds) return;
    const int saved = ds->ActiveRecordIndex();
    FGrid.DataLink()->SetActiveRecord(DataRowNum);
    FOldActiveRecord = saved;
  }
}

void TDBGridMemTableModeEh::ReadLeave() {
  if (FGrid.IntMemTable()) {
    FGrid.IntMemTable()->InstantReadLeave();
    FGroupRows.PopInstantReadNode();
  } else if (FOldActiveRecord >= 0 && FGrid.DataLink()->DataSet())
    FGrid.DataLink()->DataSet()->SetActiveRecordIndex(FOldActiveRecord);
  FOldActiveRecord = -1;
}

int TDBGridMemTableModeEh::ReadCount() {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (FGrid.IntMemTable() && ds && ds->Active())
    return FGrid.DataGroupsActive() ? FGroupRows.DataGrouping()->GroupDataTree()->FlatVisibleCount()
                                    : FGrid.IntMemTable()->GetViewRecordCount();
  return FGrid.DataLink()->Active() ? FGrid.DataLink()->RecordCount() : 0;
}

int TDBGridMemTableModeEh::CurrentDataRowNum() {
  if (FGrid.DataGroupsActive())
    return FGroupRows.CurNode() ? FGroupRows.DataGrouping()->GroupDataTree()->IndexOfVisibleNode(FGroupRows.CurNode())
                                : -1;
  if (FGrid.IntMemTable()) return FGrid.IntMemTable()->GetCurrentRecordViewNo();
  return FGrid.DataLink()->Active() ? FGrid.DataLink()->ActiveRecord() : -1;
}

bool TDBGridMemTableModeEh::IsCurrentRow(int DataRowNum) {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (!FGrid.DataLink()->Active() || !ds || ds->IsEmpty()) return false;
  if (FGrid.DataGroupsActive()) return FGroupRows.CurNode() && FGrid.GroupFlatNode(DataRowNum) == FGroupRows.CurNode();
  return DataRowNum == CurrentDataRowNum();
}

// ---- rows ----------------------------------------------------------------------------------

void TDBGridMemTableModeEh::UpdateRowCount() {
  const int top = FGrid.TopDataOffset();
  const int count = FGrid.IntMemTable() ? ReadCount() : 0;
  if (FGrid.IntMemTable() && FGrid.IntMemTable()->GetTreeViewMode() &&
      !FGrid.OptionsEh().Contains(dghAutoFitRowHeight) && !FGrid.DataGroupsActive()) {
    // A tree's rows share one height: every row takes the standard one at
    // once, rows above the records keeping theirs, and no row is measured.
    std::vector<int> above(static_cast<size_t>(top));
    for (int r = 0; r < top; ++r) above[size_t(r)] = FGrid.RowHeights(r);
    FGrid.SetDefaultRowHeight(FGrid.StdDefaultRowHeight());
    for (int r = 0; r < top; ++r) FGrid.SetRowHeights(r, above[size_t(r)]);
  }
  FHost.SetRowCountAndFooters(top + std::max(1, count));
  if (FGrid.DataGroupsActive()) FGroupRows.SyncCurGroupDataNode();
  if (FGrid.Col() < FGrid.IndicatorOffset() && FGrid.ColCount() > FGrid.IndicatorOffset())
    FGrid.MoveColRow(FGrid.IndicatorOffset(), std::max(FGrid.Row(), top), false, false);
  if (FGrid.HandleAllocated()) {
    int target = top + std::max(0, CurrentDataRowNum());
    if (target >= FGrid.RowCount()) target = top;
    if (target != FGrid.Row()) {
      FGrid.InvalidateRow(FGrid.Row());
      FHost.RunSyncing([&] {
        FGrid.MoveColRow(
            std::clamp(FGrid.Col(), FGrid.IndicatorOffset(), std::max(FGrid.IndicatorOffset(), FGrid.ColCount() - 1)),
            target, false, true);
        FGrid.InvalidateRow(FGrid.Row());
      });
    }
  }
  FHost.FetchRecordsInView();
}

bool TDBGridMemTableModeEh::ExtendedScrolling() {
  return FGrid.MemTableSupport() && FGrid.Center() && FGrid.Center()->UseExtendedScrollingForMemTable();
}

bool TDBGridMemTableModeEh::RecordViewScrolling() {
  return FGrid.ViewScroll() && FGrid.DataLink()->Active() && FHost.ExtendedScrolling();
}

void TDBGridMemTableModeEh::Scroll(int Distance) {
  // A record moved by anything but a search step of its own ends the
  // incremental search.
  if (!FGrid.InplaceSearchStepping()) FGrid.StopInplaceSearch();
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  if (!link->Active() || !FGrid.IntMemTable()) return;
  const int top = FGrid.TopDataOffset();
  // A grouped grid's current row follows the record unless the grid itself
  // moved the record to the current row's.
  FGroupRows.SyncCurGroupDataNode();
  if (FGrid.RowCount() != top + std::max(1, ReadCount())) FHost.UpdateRowCount();
  if (!FGrid.HandleAllocated() || FGrid.ComponentState().Contains(csLoading)) return;
  const int oldTop = FGrid.TopRow();
  FGrid.InvalidateRow(FGrid.Row());
  int target = top + std::max(0, CurrentDataRowNum());
  if (target >= FGrid.RowCount()) target = top;
  const int col =
      std::clamp(FGrid.Col(), FGrid.IndicatorOffset(), std::max(FGrid.IndicatorOffset(), FGrid.ColCount() - 1));
  if (target != FGrid.Row()) {
    if (!FGrid.Options().Contains(dgAlwaysShowEditor)) FGrid.HideEditor();
    FHost.RunSyncing([&] {
      FGrid.MoveColRow(col, target, false, true);
      FHost.InvalidateEditor();
      FGrid.InvalidateRow(target);
    });
  } else if (!FFetchingRecords) {
    FHost.RunSyncing([&] { FGrid.MoveColRow(col, target, false, true); });
  }
  if (Distance != 0 && FGrid.TopRow() != oldTop) FGrid.InvalidateGrid();
  FHost.FetchRecordsInView();
  FGrid.UpdateScrollBars();
}

void TDBGridMemTableModeEh::FetchRecordsInView() {
  if (FFetchingRecords || !FGrid.HandleAllocated() || !FGrid.IntMemTable()) return;
  const TValueRestorer fetching(FFetchingRecords, true);
  TGridAxisDataEh* axis = FGrid.VertAxis();
  const Int64 rowsEnd = Int64(axis->FixedBoundary()) + axis->RolLen() - axis->RolStartVisPos();
  const int line = FGrid.Options().Contains(dgRowLines) ? FGrid.GridLineWidth() : 0;
  const int pitch = std::max(1, FGrid.StdDefaultRowHeight() + line);
  if (rowsEnd < axis->ContraStart()) {
    FGrid.IntMemTable()->FetchRecords(int((axis->ContraStart() - rowsEnd) / pitch) + 1);
  } else if (rowsEnd == axis->ContraStart() && FGrid.LastFullVisibleRow() == FGrid.RowCount() - 1) {
    FGrid.IntMemTable()->FetchRecords(1);
  }
}

void TDBGridMemTableModeEh::ViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  if (!FGrid.IntMemTable()) return;
  // The columns follow the view first: row heights and repaints below read
  // their cached lookup texts by the new view numbers. A column on its way
  // out (its deletion regroups the view) is no column any more.
  TDBGridColumnsEh* columns = FGrid.Columns();
  for (int i = 0; i < columns->Count(); ++i)
    if (auto* column = dynamic_cast<TColumnEh*>(columns->Items(i))) column->MTViewDataEvent(RowNum, Event, OldRowNum);
  const int top = FGrid.TopDataOffset();
  if (FGroupRows.DataGrouping()->IsGroupingWorks()) {
    // The group tree follows the view first; its rows are the grid's.
    FGroupRows.DataGrouping()->ViewDataEvent(RowNum, Event, OldRowNum);
    if (FGrid.DataGroupsActive() && !FGrid.ComponentState().Contains(csLoading)) {
      FGrid.DataGroupsVisibleChanged();
      return;
    }
  }
  switch (Event) {
    case mtRowInsertedEh:
    case mtRowDeletedEh:
    case mtRowMovedEh:
    case mtViewDataChangedEh: {
      const TValueRestorer whole(FWholeGridChanged, Event == mtViewDataChangedEh || FWholeGridChanged);
      if (FGrid.ComponentState().Contains(csLoading)) break;
      FHost.UpdateRowCount();
      if (FGrid.OptionsEh().Contains(dghAutoFitRowHeight)) FGrid.UpdateAllGridDataRowHeights();
      FGrid.UpdateScrollBars();
      FGrid.Invalidate();
      break;
    }
    case mtRowChangedEh:
      if (FGrid.OptionsEh().Contains(dghAutoFitRowHeight)) FGrid.UpdateDataRowHeight(RowNum);
      FGrid.InvalidateRow(RowNum + top);
      break;
  }
  (void)OldRowNum;
}

void TDBGridMemTableModeEh::LookupStateChanged(TAxisBarEh* AxisBar) {
  auto* column = dynamic_cast<TColumnEh*>(AxisBar);
  if (!column || FGrid.ComponentState().Contains(csDestroying)) return;
  TDBGridColumnLookupDataEh* lookup = column->LookupParams();
  if (lookup->LookupActive() && FGrid.DataLink()->Active() && FGrid.IntMemTable())
    lookup->ResetLookupValues(FGrid.IntMemTable()->GetViewRecordCount());
  else
    lookup->ResetLookupValues(-1);
  FGrid.Invalidate();
}
