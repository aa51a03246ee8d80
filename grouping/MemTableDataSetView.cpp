// TMemTableDataSetEh: making the view and keeping it in step with the table.

#include "grouping/MemTableDataSet.h"

#include "grouping/MemTableFieldValueList.h"
#include "grouping/MemTableView.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// Builds the dataset's view rows from the table's record list and keeps them matched to it as
// records change. Table notifications arrive in TableDataEvent and TableRecordMoved, which mark
// the value lists obsolete, then patch one row or rebuild the whole view, and tell the receivers
// through ViewEvent once the rows are right. In tree mode a change of structure leads to a
// rebuild, because one record can move or reveal other nodes. FInsertRow is the row of the empty
// placeholder for a record being inserted, or -1, and has to shift with the rows around it.
void TMemTableDataSetEh::RebuildView() {
  if (!FCursorOpen) return;
  TRecordsListEh* list = RecordsList();
  const TMTDataStructEh* s = FMemTableData->DataStruct();
  const bool filtering = Filtering();
  TMemTableTreeListEh* tree = FTreeList.get();
  FView->TreeMode = tree->Active() && !tree->KeyFieldName().isEmpty() && !tree->RefParentFieldName().isEmpty();
  if (FView->TreeMode) {
    FView->KeyField = s->FieldIndex(tree->KeyFieldName());
    if (FView->KeyField < 0) DatabaseErrorMsg(this, SFieldNotFound, tree->KeyFieldName());
    FView->ParentField = s->FieldIndex(tree->RefParentFieldName());
    if (FView->ParentField < 0) DatabaseErrorMsg(this, SFieldNotFound, tree->RefParentFieldName());
    // Indexed by list position. It stays empty without a filter, which BuildTree takes as every
    // record passing.
    std::vector<bool> passing;
    if (filtering) {
      passing.resize(size_t(list->Count()));
      for (int i = 0; i < list->Count(); ++i) passing[size_t(i)] = RecordPasses(list->Rec(i));
    }
    FView->BuildTree(list, passing, tree->DefaultNodeExpanded());
  } else {
    FView->Tree.reset();
    FView->BuildList(list, [&](TMemoryRecordEh* Rec) { return !filtering || RecordPasses(Rec); });
    // Only the flat list is sorted here; BuildTree sorts its records itself before it links them.
    FView->SortRecords(FView->Rows);
  }
  // A record being inserted keeps its row.
  if (FInsertRow >= 0) {
    // The rebuilt view may be shorter: a placeholder at row 7 goes to row 4, the end, when only 4
    // rows remain.
    FInsertRow = std::min(FInsertRow, FView->Count());
    FView->InsertRow(FInsertRow, nullptr);
  }
}

void TMemTableDataSetEh::ViewEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  // Held events are not queued. Only the flag survives, so the row numbers of the single changes
  // are lost.
  if (FView->GroupingChangeCount > 0) {
    FView->HeldEvents = true;
    return;
  }
  // A copy: a receiver may leave while it hears of the change.
  const std::vector<IMemTableViewReceiverEh*> receivers = FView->Receivers;
  for (IMemTableViewReceiverEh* r : receivers) r->MTViewDataEvent(RowNum, Event, OldRowNum);
}

void TMemTableDataSetEh::RestoreReadBuffer() {
  // Goes back to the innermost read still open, or to no read buffer when there is none.
  SetReadBuffer(FView->Reads.empty() ? nullptr : FView->Reads.back().Buffer);
}

void TMemTableDataSetEh::RebuildWholeView() {
  RebuildView();
  ViewEvent(-1, mtViewDataChangedEh, -1);
}

int TMemTableDataSetEh::AddViewRow(TMemoryRecordEh* Rec) {
  const int row = FView->InsertionRow(Rec);
  FView->InsertRow(row, Rec);
  // A record put at the placeholder's own row pushes it down: with both at 3, the placeholder goes
  // to 4. The value -1 never matches, as row is at least 0.
  if (FInsertRow >= row) ++FInsertRow;
  return row;
}

void TMemTableDataSetEh::RemoveViewRow(int Row) {
  FView->EraseRows(Row, 1);
  if (FInsertRow > Row) --FInsertRow;
}

void TMemTableDataSetEh::TableDataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) {
  // The two events sent ahead of a change leave the lists alone; the event that follows it marks
  // them. This comes before the cursor test, so lists go obsolete while the cursor is closed too.
  if (Action != rlnRecChangingEh && Action != rlnRecDeletingEh)
    for (TMemTableFieldValueListEh* list : FView->ValueLists) list->SetObsolete();
  if (!FCursorOpen) return;
  TMemTableViewEh& view = *FView;
  // Records whose list position changes count their rows again.
  if (Action == rlnRecAddedEh || Action == rlnRecDeletedEh || Action == rlnListChangedEh) view.RowsMoved();
  switch (Action) {
    case rlnRecAddedEh: {
      view.RecordJoined(MemRec);
      if (MemRec == FPostingRecord && FInsertRow >= 0 && !view.Rows[size_t(FInsertRow)]) {
        // This dataset's new record takes the row held for it.
        if (!RecordPasses(MemRec)) break;
        const int row = FInsertRow;
        view.Rows[size_t(row)] = MemRec;
        view.RowsMoved();
        // Cleared before the rebuild, or RebuildView would add a second, empty row beside the
        // record's own.
        FInsertRow = -1;
        if (view.TreeMode) {
          RebuildWholeView();
        } else {
          ViewEvent(row, mtRowChangedEh, -1);
        }
        break;
      }
      if (view.TreeMode) {
        RebuildWholeView();
      } else if (RecordPasses(MemRec)) {
        ViewEvent(AddViewRow(MemRec), mtRowInsertedEh, -1);
      }
      FollowView();
      break;
    }
    case rlnRecChangingEh:
      if (view.TreeMode) {
        view.ChangingRecord = MemRec;
        // The values before the change: an edit's snapshot, else the record's.
        view.ChangingKey = MemRec->GetDataValue(view.KeyField, dvvCurValueEh);
        view.ChangingParent = MemRec->GetDataValue(view.ParentField, dvvCurValueEh);
      }
      break;
    case rlnRecChangedEh: {
      const int row = RowOf(MemRec);
      if (view.TreeMode) {
        // A new key or parent moves nodes; anything else only changes a row.
        const bool moved = view.ChangingRecord != MemRec ||
                           MTCompareTreeKeys(view.ChangingKey, MemRec->Data()[size_t(view.KeyField)]) != 0 ||
                           MTCompareTreeKeys(view.ChangingParent, MemRec->Data()[size_t(view.ParentField)]) != 0;
        view.ChangingRecord = nullptr;
        // Under a filter an edit can change whether the record passes, and with it whether its
        // ancestors are shown, so even an unmoved node needs the rebuild.
        if (moved || Filtering()) {
          RebuildWholeView();
        } else if (row >= 0) {
          ViewEvent(row, mtRowChangedEh, -1);
        }
        FollowView();
        break;
      }
      // The old row and the new verdict decide together: a row that no longer passes is removed,
      // one that still passes is reported as changed, and a record without a row that now passes
      // gets one.
      const bool passes = MemRec->UpdateStatus() != usDeleted && RecordPasses(MemRec);
      if (row >= 0 && !passes) {
        RemoveViewRow(row);
        ViewEvent(row, mtRowDeletedEh, -1);
      } else if (row >= 0) {
        ViewEvent(row, mtRowChangedEh, -1);
      } else if (passes) {
        ViewEvent(AddViewRow(MemRec), mtRowInsertedEh, -1);
      }
      FollowView();
      break;
    }
    // RowOf finds a row through the record's list index, so the row is noted while the record is
    // still in the list.
    case rlnRecDeletingEh: view.LeavingRow = RowOf(MemRec); break;
    case rlnRecDeletedEh:
    case rlnRecMarkedForDelEh: {
      if (Action == rlnRecDeletedEh) view.RecordLeft(MemRec);
      int row = Action == rlnRecDeletedEh ? view.LeavingRow : RowOf(MemRec);
      view.LeavingRow = -1;
      if (view.TreeMode) {
        RebuildWholeView();
      } else if (row >= 0 && row < view.Count() && view.Rows[size_t(row)] == MemRec) {
        RemoveViewRow(row);
        ViewEvent(row, mtRowDeletedEh, -1);
      }
      FollowView();
      break;
    }
    case rlnListChangedEh:
      // Records may have been freed meanwhile: nothing of the old view is
      // read.
      view.ForgetRecords();
      RebuildWholeView();
      FollowView();
      break;
    default: break;
  }
}

void TMemTableDataSetEh::TableRecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) {
  for (TMemTableFieldValueListEh* list : FView->ValueLists) list->SetObsolete();
  if (!FCursorOpen) return;
  TMemTableViewEh& view = *FView;
  view.RowsMoved();
  if (view.TreeMode) {
    RebuildWholeView();
  } else if (view.SortKeys.empty()) {
    // The view follows the list's order: the row moves with the record.
    const int oldRow = RowOf(Item);
    if (oldRow < 0) return;
    // Taken out first, because InsertionRow's binary search needs the other rows in list order.
    // With rows A B C D and A moved behind C, B C D remain, A goes in at 2, and the event reports
    // 2 from 0.
    RemoveViewRow(oldRow);
    const int newRow = AddViewRow(Item);
    if (newRow != oldRow) ViewEvent(newRow, mtRowMovedEh, oldRow);
  }
  FollowView();
}
