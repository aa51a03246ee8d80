/*
 * Owns the ordered records of an in-memory table. A record starts detached, joins through one
 * shared insertion routine, and leaves either by being freed or by being parked in the deleted
 * list. Changes are reported to the indexes and then to the store, mostly as a before and an after
 * event around the edit. Without cached updates a change is applied before the list is altered;
 * with them the record takes a delta slot instead. A record's stored position must match its
 * place, so code that shifts records renumbers them afterwards.
 */
#include "grouping/RecordsList.h"

#include "grouping/GroupingConsts.h"
#include "grouping/MTIndex.h"
#include "grouping/MemTableData.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

TRecordsListEh::TRecordsListEh(TComponent* AOwner) : TComponent(AOwner), FItemClass(TMemoryRecordEh::StaticClass()) {
  if (AOwner) {
    FMemTableData = dynamic_cast<TMemTableDataEh*>(AOwner);
    if (!FMemTableData) throw Exception(AOwner->ClassName());
  }
  FIndexes = std::make_unique<TMTIndexesEh>(this);
}

TRecordsListEh::~TRecordsListEh() {
  // Frees everything without notifications: nobody listens any more.
  FIndexes.reset();
  for (TMemoryRecordEh* rec : FDeletedList) {
    rec->FIndex = -1;
    delete rec;
  }
  for (TMemoryRecordEh* rec : FRecList) {
    rec->FIndex = -1;
    delete rec;
  }
}

TMTDataStructEh* TRecordsListEh::DataStruct() const { return FMemTableData ? FMemTableData->GetDataStruct() : nullptr; }

int TRecordsListEh::GeRecValCount() const {
  TMTDataStructEh* s = DataStruct();
  return s ? s->Count() : 0;
}

TMemoryRecordEh* TRecordsListEh::Rec(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FRecList[size_t(Index)];
}

int TRecordsListEh::IndexOf(const TMemoryRecordEh* Rec) const {
  // The stored position is only a shortcut: it counts when it is in range and that slot holds this
  // very record. Otherwise a linear search decides, so a stale position costs time but gives no
  // wrong answer.
  if (Rec && Rec->FIndex >= 0 && Rec->FIndex < Count() && FRecList[size_t(Rec->FIndex)] == Rec) return Rec->FIndex;
  auto it = std::find(FRecList.begin(), FRecList.end(), Rec);
  return it == FRecList.end() ? -1 : int(it - FRecList.begin());
}

TMemoryRecordEh* TRecordsListEh::NewRecord() {
  auto* rec = new TMemoryRecordEh();
  // The serial number is used up here, not when the record is added, so a record that never joins
  // the list leaves a gap.
  rec->FHashCode = FNewHashCode++;
  rec->FData.assign(size_t(GeRecValCount()), Variant::Null());
  rec->FRecordsList = this;
  rec->FDataStruct = DataStruct();
  return rec;
}

int TRecordsListEh::AddRecord(TMemoryRecordEh* Rec) { return AddInsertRecord(Rec, -1, true, false); }

void TRecordsListEh::InsertRecord(int Index, TMemoryRecordEh* Rec) { AddInsertRecord(Rec, Index, false, false); }

int TRecordsListEh::FetchRecord(TMemoryRecordEh* Rec) {
  // Switched off for this call and restored on exit, even by an exception. Otherwise the insertion
  // would mark the fetched record as inserted and give it a delta slot.
  TValueRestorer<bool> cached(FCachedUpdates, false);
  return AddInsertRecord(Rec, -1, true, true);
}

int TRecordsListEh::AddInsertRecord(TMemoryRecordEh* Rec, int Index, bool Append, bool Fetching) {
  if (Rec->FRecordsList != this) RaiseMsg<EDatabaseError>(SMTRecordsListNotSame);
  if (Rec->Attached()) RaiseMsg<EDatabaseError>(SMTRecordAlreadyAttached);
  const int position = Append ? Count() : Index;
  // Count() itself is valid and means append: with 3 records, position 3 is accepted and 4 raises.
  if (position < 0 || position > Count()) ListIndexError(Index);
  Notify(Rec, position, rlnRecAddingEh);
  if (!Fetching && FMemTableData) FMemTableData->SetAutoIncValue(Rec);
  // Applied before the list is touched, so an exception here leaves the record detached and the
  // list unchanged.
  if (!FCachedUpdates && !Fetching) ApplyUpdateFor(Rec, usInserted);
  FRecList.insert(FRecList.begin() + position, Rec);
  Rec->FIndex = position;
  // Inserting at 1 into 4 records makes 5, and 2 to 4 get new positions. An append shifts nothing
  // and skips this.
  if (position + 1 < Count()) ReIndexRecs(position + 1, -1);
  if (FCachedUpdates) {
    Rec->FUpdateStatus = usInserted;
    if (Rec->FUpdateIndex < 0) TakeDeltaSlot(Rec);
  } else {
    Rec->FUpdateStatus = usUnmodified;
  }
  Rec->FEditState = resBrowseEh;
  Notify(Rec, position, rlnRecAddedEh);
  return position;
}

void TRecordsListEh::DeleteRecord(int Index) {
  TMemoryRecordEh* rec = Rec(Index);
  if (!FCachedUpdates) {
    PersistDeleteRecord(Index);
    return;
  }
  if (rec->FUpdateStatus == usDeleted) RaiseMsg<EDatabaseError>(SMTCantMarkDelDeleted);
  if (rec->FUpdateStatus == usInserted) {
    // Insertion and deletion cancel out, so nothing remains to be applied. The slot must go first,
    // because PersistDeleteRecord refuses a record that is still in the delta list.
    DropDeltaSlot(rec);
    PersistDeleteRecord(Index);
    return;
  }
  // The record keeps its values from before its first change: applying and
  // reverting the deletion need the row as it was.
  rec->FUpdateError.reset();
  // The record stays in the list with its position, so Count() still includes it and readers must
  // skip usDeleted themselves.
  rec->FUpdateStatus = usDeleted;
  if (rec->FUpdateIndex < 0) TakeDeltaSlot(rec);
  Notify(rec, Index, rlnRecMarkedForDelEh);
}

void TRecordsListEh::PersistDeleteRecord(int Index) {
  TMemoryRecordEh* rec = Rec(Index);
  // Both checks come before the first notification: the record is freed below, and either list
  // would be left with a dangling pointer.
  if (InDeletedList(rec)) RaiseMsg<EDatabaseError>(SMTRecordInDeletedList);
  if (InDeltaList(rec)) RaiseMsg<EDatabaseError>(SMTRecordInDeltaList);
  Notify(rec, Index, rlnRecDeletingEh);
  if (!FCachedUpdates) ApplyUpdateFor(rec, usDeleted);
  FRecList.erase(FRecList.begin() + Index);
  rec->FIndex = -1;
  ReIndexRecs(Index, -1);
  // Freed however the listeners take the news (checked above).
  auto free = ScopeExit([rec] { delete rec; });
  Notify(rec, Index, rlnRecDeletedEh);
}

// Neither applies the deletion nor frees the record; ownership passes to the deleted list.
void TRecordsListEh::PersistRemoveRecord(int Index) {
  TMemoryRecordEh* rec = Rec(Index);
  Notify(rec, Index, rlnRecDeletingEh);
  FDeletedList.push_back(rec);
  FRecList.erase(FRecList.begin() + Index);
  rec->FIndex = -1;
  ReIndexRecs(Index, -1);
  Notify(rec, Index, rlnRecDeletedEh);
}

void TRecordsListEh::DeleteRecords(const std::vector<TRecordsRangeEh>& Ranges) {
  if (FCachedUpdates) RaiseMsg<EDatabaseError>(SMTRangeDeleteInCachedUpdates);
  PersistDeleteRecords(Ranges);
}

void TRecordsListEh::PersistDeleteRecords(const std::vector<TRecordsRangeEh>& Ranges) {
  // This first pass checks every range before anything is applied, so a bad position or a logged
  // record raises with the list intact. An empty range, such as the default 0 to -1, is skipped.
  for (const TRecordsRangeEh& range : Ranges) {
    if (range.First > range.Last) continue;
    if (range.First < 0 || range.First >= Count()) ListIndexError(range.First);
    if (range.Last >= Count()) ListIndexError(range.Last);
    for (int i = range.First; i <= range.Last; ++i) {
      if (InDeletedList(FRecList[size_t(i)])) RaiseMsg<EDatabaseError>(SMTRecordInDeletedList);
      if (InDeltaList(FRecList[size_t(i)])) RaiseMsg<EDatabaseError>(SMTRecordInDeltaList);
    }
  }
  // Every deletion applied so far leaves the list, also when a later one
  // fails: the list is compacted and the removed records freed at the end.
  std::vector<TMemoryRecordEh*> removed;
  auto compact = ScopeExit([this, &removed] {
    if (removed.empty()) return;
    FRecList.erase(std::remove(FRecList.begin(), FRecList.end(), nullptr), FRecList.end());
    ReIndexRecs(0, -1);
    for (TMemoryRecordEh* rec : removed) {
      rec->FIndex = -1;
      delete rec;
    }
    Notify(nullptr, -1, rlnListChangedEh);
  });
  for (const TRecordsRangeEh& range : Ranges) {
    for (int i = range.First; i <= range.Last; ++i) {
      TMemoryRecordEh* rec = FRecList[size_t(i)];
      // Removed records leave a null in place, so later ranges still mean the original positions.
      // Overlapping ranges meet those nulls: after 1 to 3, the range 2 to 4 only removes 4.
      if (!rec) continue;
      if (!FCachedUpdates) ApplyUpdateFor(rec, usDeleted);
      FRecList[size_t(i)] = nullptr;
      removed.push_back(rec);
    }
  }
}

Variant TRecordsListEh::GetValue(int RecNo, int ValNo) const {
  const TMemoryRecordEh* rec = Rec(RecNo);
  if (ValNo < 0 || ValNo >= int(rec->FData.size())) ListIndexError(ValNo);
  return rec->FData[size_t(ValNo)];
}

// A raw store: the value is not cast to the field's type, and neither the edit state nor the
// change log is touched.
void TRecordsListEh::SetValue(int RecNo, int ValNo, const Variant& Value) {
  TMemoryRecordEh* rec = Rec(RecNo);
  if (ValNo < 0 || ValNo >= int(rec->FData.size())) ListIndexError(ValNo);
  Notify(rec, RecNo, rlnRecChangingEh);
  rec->FData[size_t(ValNo)] = Value;
  Notify(rec, RecNo, rlnRecChangedEh);
}

void TRecordsListEh::Clear() {
  FreeDeletedRecords();
  EmptyDeltaList();
  for (int i = 0; i < FIndexes->Count(); ++i) FIndexes->Items(i)->ClearIndex();
  std::vector<TMemoryRecordEh*> records;
  // Swapped out first, so the list is already empty while the records are being destroyed.
  records.swap(FRecList);
  for (TMemoryRecordEh* rec : records) {
    rec->FIndex = -1;
    delete rec;
  }
  Notify(nullptr, -1, rlnListChangedEh);
}

void TRecordsListEh::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TMemoryRecordEh* rec = Rec(CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) ListIndexError(NewIndex);
  FRecList.erase(FRecList.begin() + CurIndex);
  // NewIndex counts after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D. Only
  // positions from the smaller index on can have changed.
  FRecList.insert(FRecList.begin() + NewIndex, rec);
  ReIndexRecs(std::min(CurIndex, NewIndex), -1);
  RecordMoved(rec, CurIndex, NewIndex);
}

void TRecordsListEh::SortData(const TCompareRecordsEh& Compare, const Variant& ParamSort) {
  // Sorted apart, so that a comparison that fails leaves the list as it was.
  std::vector<TMemoryRecordEh*> sorted = FRecList;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](TMemoryRecordEh* A, TMemoryRecordEh* B) { return Compare(A, B, ParamSort) < 0; });
  FRecList.swap(sorted);
  ReIndexRecs(0, -1);
  Notify(nullptr, -1, rlnListChangedEh);
}

void TRecordsListEh::Notify(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) {
  // Events during an update are dropped, not queued; the list-changed event of the outermost
  // EndUpdate stands in for them. RecordMoved does not check this count.
  if (FUpdateCount != 0) return;
  FIndexes->RLDataEvent(MemRec, Index, Action);
  if (FMemTableData) FMemTableData->Notify(MemRec, Index, Action);
}

void TRecordsListEh::RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) {
  FIndexes->RecordMoved(Item, OldIndex, NewIndex);
  if (FMemTableData) FMemTableData->RecordMoved(Item, OldIndex, NewIndex);
}

void TRecordsListEh::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Notify(nullptr, -1, rlnListChangedEh);
}

void TRecordsListEh::ReIndexRecs(int FromIndex, int ToIndex) {
  if (FromIndex < 0) FromIndex = 0;
  // In an empty list this gives -1, so the loop does not run.
  if (ToIndex < 0 || ToIndex >= Count()) ToIndex = Count() - 1;
  for (int i = FromIndex; i <= ToIndex; ++i) FRecList[size_t(i)]->FIndex = i;
}

bool TRecordsListEh::InDeltaList(const TMemoryRecordEh* Rec) const {
  const int slot = Rec->FUpdateIndex;
  // The slot must hold this very record, since an index alone does not prove that the entry is
  // still its own.
  return slot >= 0 && slot < int(FDeltaList.size()) && FDeltaList[size_t(slot)] == Rec;
}

bool TRecordsListEh::InDeletedList(const TMemoryRecordEh* Rec) const {
  return std::find(FDeletedList.begin(), FDeletedList.end(), Rec) != FDeletedList.end();
}

void TRecordsListEh::CheckForDestroyRecord(const TMemoryRecordEh* Rec) const {
  if (InDeletedList(Rec)) RaiseMsg<EDatabaseError>(SMTRecordInDeletedList);
  if (InDeltaList(Rec)) RaiseMsg<EDatabaseError>(SMTRecordInDeltaList);
  if (IndexOf(Rec) >= 0) RaiseMsg<EDatabaseError>(SMTRecordInActiveList);
}

RTL_CLASS_IMPL(TUpdateErrorEh)
RTL_CLASS_IMPL(TMemoryRecordEh)
RTL_CLASS_IMPL(TRecordsListEh)
