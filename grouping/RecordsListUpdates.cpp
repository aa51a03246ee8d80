// TRecordsListEh: the change log of cached updates and the changes applied at
// once through a shadow store.

#include "grouping/RecordsList.h"

#include "grouping/GroupingConsts.h"
#include "grouping/MemTableData.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

void TRecordsListEh::TakeDeltaSlot(TMemoryRecordEh* Rec) {
  Rec->FUpdateIndex = int(FDeltaList.size());
  FDeltaList.push_back(Rec);
}

void TRecordsListEh::DropDeltaSlot(TMemoryRecordEh* Rec) {
  if (InDeltaList(Rec)) FDeltaList[size_t(Rec->FUpdateIndex)] = nullptr;
  Rec->FUpdateIndex = -1;
}

void TRecordsListEh::EmptyDeltaList() {
  // A record whose slot goes must not think it still has one: its next
  // change would not be logged.
  for (TMemoryRecordEh* rec : FDeltaList)
    if (rec) rec->FUpdateIndex = -1;
  FDeltaList.clear();
}

void TRecordsListEh::CancelUpdates() {
  bool removed = false;
  for (int i = Count() - 1; i >= 0; --i) {
    TMemoryRecordEh* rec = FRecList[size_t(i)];
    switch (rec->FUpdateStatus) {
      case usModified:
      case usDeleted:
        // A record without old values (modified before cached updates were
        // switched on) simply counts as unmodified.
        if (rec->FHasOldData) {
          rec->FData = std::move(rec->FOldData);
          rec->ReleaseOldData();
        }
        rec->FUpdateStatus = usUnmodified;
        rec->FUpdateIndex = -1;
        rec->FUpdateError.reset();
        break;
      case usInserted:
        DropDeltaSlot(rec);
        FRecList.erase(FRecList.begin() + i);
        rec->FIndex = -1;
        delete rec;
        removed = true;
        break;
      case usUnmodified: break;
    }
  }
  if (removed) ReIndexRecs(0, -1);
  EmptyDeltaList();
  Notify(nullptr, -1, rlnListChangedEh);
}

void TRecordsListEh::MergeChangeLog() {
  const std::vector<TMemoryRecordEh*> changed = FDeltaList;
  for (TMemoryRecordEh* rec : changed)
    if (rec) rec->MergeChanges();
  FreeDeletedRecords();
  EmptyDeltaList();
}

void TRecordsListEh::CleanupChangedRecs() {
  FreeDeletedRecords();
  FDeltaList.erase(std::remove(FDeltaList.begin(), FDeltaList.end(), nullptr), FDeltaList.end());
  for (size_t i = 0; i < FDeltaList.size(); ++i) FDeltaList[i]->FUpdateIndex = int(i);
}

void TRecordsListEh::FreeDeletedRecords() {
  std::vector<TMemoryRecordEh*> deleted;
  deleted.swap(FDeletedList);
  for (TMemoryRecordEh* rec : deleted) {
    // A record freed here leaves the change log with it.
    DropDeltaSlot(rec);
    rec->FIndex = -1;
    delete rec;
  }
}

void TRecordsListEh::RevertRecord(int Index) {
  TMemoryRecordEh* rec = Rec(Index);
  if (rec->FUpdateStatus == usInserted) {
    // Its change goes with it: the slot is given up before it is freed.
    DropDeltaSlot(rec);
    PersistDeleteRecord(Index);
  } else {
    rec->RevertRecord();
  }
}

void TRecordsListEh::RefreshRecord(int Index, TMemoryRecordEh* FromRec) { Rec(Index)->RefreshRecord(FromRec); }

void TRecordsListEh::ApplyUpdates(TMemTableDataEh* AMemTableData) {
  if (FMemTableData) FMemTableData->ApplyUpdates(AMemTableData);
}

void TRecordsListEh::ApplyUpdateFor(TMemoryRecordEh* Rec, TUpdateStatus UpdateStatus) {
  if (!FMemTableData || !FMemTableData->CheckApplyUpdatesConsumers()) return;
  // A one-record change log in a shadow store that shares the structure.
  std::unique_ptr<TMemTableDataShadowEh> shadow = std::make_unique<TMemTableDataShadowEh>(FMemTableData);
  TRecordsListEh* changes = shadow->RecordsList();
  TMemoryRecordEh* change = changes->NewRecord();
  auto freeDetached = ScopeExit([change] {
    if (!change->Attached()) delete change;
  });
  switch (UpdateStatus) {
    case usModified:
      change->FData = Rec->ValuesFor(dvvOldestValue);
      changes->FetchRecord(change);
      change->Edit();
      change->FData = Rec->FData;
      change->Post();
      break;
    case usInserted:
      change->FData = Rec->FData;
      change->Post();
      break;
    case usDeleted:
      change->FData = Rec->ValuesFor(dvvOldestValue);
      changes->FetchRecord(change);
      changes->DeleteRecord(change->Index());
      break;
    case usUnmodified: return;
  }
  freeDetached.Release();
  FMemTableData->ApplyUpdates(shadow.get());
  // The handlers may have changed the values (a key given by the server).
  if (UpdateStatus == usModified || UpdateStatus == usInserted) Rec->FData = change->FData;
}
