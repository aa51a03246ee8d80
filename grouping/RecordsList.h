#pragma once
// The rows of in-memory table data: records (TMemoryRecordEh) and the list
// that orders them (TRecordsListEh). A record holds one value per field of
// the structure, its edit state, its cached-update status and the values it
// had before its first cached change. The list numbers its records, keeps
// the change log of cached updates (the delta list and the deleted list),
// tells its indexes and the store of every change, sorts, and applies or
// cancels changes.
//
//   TRecordsListEh* list = store->RecordsList();
//   TMemoryRecordEh* rec = list->NewRecord();        // detached, resInsertEh
//   rec->SetDataValue(0, dvvValueEh, 42);
//   rec->Post();                                     // appended, resBrowseEh
//   rec->Edit();
//   rec->SetDataValues("Name", dvvValueEh, "Anna");
//   rec->Post();                                     // notifications 2 and 3
//
// Notifications (TRecordsListNotification) go to the indexes first, then to
// the store, which passes them to its notificators; none is sent between
// BeginUpdate and EndUpdate, whose outermost end sends rlnListChangedEh.
//
// Without cached updates every change is applied at once: the store's
// notificators with an apply-updates handler receive it as a one-record
// change log in a shadow store (MemTableData.h).

#include "grouping/MTDataStruct.h"
#include "platform/data/DBTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <memory>
#include <vector>

class TMemTableDataEh;
class TMTIndexesEh;
class TReader;
class TRecordsListEh;
class TWriter;

enum TRecordEditStateEh { resBrowseEh, resEditEh, resInsertEh, resEditForRefresh };

enum TDataValueVersionEh { dvvOldValueEh, dvvCurValueEh, dvvEditValueEh, dvvValueEh, dvvOldestValue, dvvRefreshValue };

// One value per field of the structure, in field order.
using TRecDataValues = std::vector<Variant>;

// What a records-list notification reports: (record, position, action).
enum TRecordsListNotification {
  rlnRecAddingEh = 0,           // before a record is added; its future position
  rlnRecAddedEh = 1,            // after it was added; its position
  rlnRecChangingEh = 2,         // before a record's values change
  rlnRecChangedEh = 3,          // after they changed
  rlnRecDeletingEh = 4,         // before a record leaves the list
  rlnRecDeletedEh = 5,          // after it left (the record still exists); its former position
  rlnDataObjectChangingEh = 6,  // a notificator is about to change its data object (nil, -1)
  rlnListChangedEh = 7,         // the whole list changed (nil, -1)
  rlnRecMarkedForDelEh = 9,     // a record was marked deleted under cached updates
};

// The error of a failed apply of a record's change.
class TUpdateErrorEh : public TObject {
  RTL_CLASS(TUpdateErrorEh, TObject)
 public:
  explicit TUpdateErrorEh(const Exception& E) : FException(E.Clone()) {}
  Exception* ExceptionObj() const { return FException.get(); }

 private:
  TOwnedPtr<Exception> FException;
};

class TMemoryRecordEh : public TPersistent {
  RTL_CLASS(TMemoryRecordEh, TPersistent)
 public:
  // No values, unmodified, detached, resInsertEh. Records are made by
  // TRecordsListEh::NewRecord.
  TMemoryRecordEh();
  // A record must leave every list of its records list before it is freed
  // (TRecordsListEh::CheckForDestroyRecord); the list's own paths see to it.
  ~TMemoryRecordEh() override;

  bool Attached() const { return FIndex != -1; }
  // Position in the records list; -1 when detached.
  int Index() const { return FIndex; }
  TRecordEditStateEh EditState() const { return FEditState; }
  bool EditChanged() const { return FEditChanged; }
  TUpdateStatus UpdateStatus() const { return FUpdateStatus; }
  void SetUpdateStatus(TUpdateStatus Value) { FUpdateStatus = Value; }
  // Slot in the list's delta list; -1 when none.
  int UpdateIndex() const { return FUpdateIndex; }
  // Serial number given by the list (1, 2, 3, ...).
  Cardinal HashCode() const { return FHashCode; }
  TRecordsListEh* RecordsList() const { return FRecordsList; }
  TMTDataStructEh* DataStruct() const { return FDataStruct; }
  TUpdateErrorEh* UpdateError() const { return FUpdateError.get(); }
  void SetUpdateError(std::unique_ptr<TUpdateErrorEh> Value) { FUpdateError = std::move(Value); }
  // The current values as they are stored.
  const TRecDataValues& Data() const { return FData; }
  // Whether the values before the first cached change are kept.
  bool HasOldData() const { return FHasOldData; }

  // Browse -> edit with a snapshot of the current values (nothing in any
  // other state).
  void Edit();
  // Browse -> resEditForRefresh; raises in resEditEh and resInsertEh.
  void EditForRefresh();
  // Insert: appended to the list. Edit: the change is logged (cached
  // updates) or applied, between notifications 2 and 3. Refresh:
  // notification 3. Browse: "Dataset not in edit or insert mode".
  void Post();
  // Insert: the record frees itself (the pointer is then invalid). Edit:
  // the snapshot comes back. Refresh: back to browse with the values as they
  // are. Browse: "Dataset not in edit or insert mode".
  void Cancel();
  // Forgets the record's cached change; a deleted record leaves the list.
  void MergeChanges();
  // Undoes the record's cached change: the values before it come back.
  void RevertRecord();
  // Takes Rec's current values as this record's old values (a modified
  // record) or current values (any other).
  void RefreshRecord(TMemoryRecordEh* Rec);

  // One value of the array the version chooses: dvvValueEh the current
  // values; dvvEditValueEh too, while a snapshot exists; dvvOldValueEh the
  // old values (raises without them); dvvCurValueEh the snapshot, else the
  // current values; dvvOldestValue the old values, else the snapshot, else
  // the current values; dvvRefreshValue the old values, else the current
  // ones. A bad field index raises "List index out of bounds (%d)".
  Variant GetDataValue(int FieldIndex, TDataValueVersionEh Version) const;
  // Stores Value cast to the field's variant type.
  void SetDataValue(int FieldIndex, TDataValueVersionEh Version, const Variant& Value);
  // "A;B": a variant array of the listed fields' values; one name: its value.
  Variant GetDataValues(const String& FieldNames, TDataValueVersionEh Version) const;
  void SetDataValues(const String& FieldNames, TDataValueVersionEh Version, const Variant& VarValue);
  // Fewer than two positions: the one field's value; else a variant array.
  Variant GetDataIndexValues(const std::vector<int>& FieldIndexes, TDataValueVersionEh Version) const;
  void SetDataIndexValues(const std::vector<int>& FieldIndexes, TDataValueVersionEh Version, const Variant& VarValue);

  // The record in a component stream: a list of one value per field.
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer) const;

  // Replaces every value array (current, old and snapshot) by Convert's
  // result for it: the structure changed under the record.
  void ConvertDataArrays(const std::function<TRecDataValues(const TRecDataValues&)>& Convert);

 private:
  friend class TRecordsListEh;
  const TRecDataValues& ValuesFor(TDataValueVersionEh Version) const;
  TRecDataValues& ValuesFor(TDataValueVersionEh Version);
  void ReleaseOldData();
  void ReleaseSnapshot();
  void Notify(int Action);

  TRecDataValues FData;
  bool FEditChanged = false;
  TRecordEditStateEh FEditState = resInsertEh;
  Cardinal FHashCode = 0;
  int FIndex = -1;
  TRecDataValues FOldData;
  bool FHasOldData = false;
  TRecordsListEh* FRecordsList = nullptr;
  TMTDataStructEh* FDataStruct = nullptr;
  TRecDataValues FTmpOldRecValue;
  bool FHasSnapshot = false;
  TOwnedPtr<TUpdateErrorEh> FUpdateError;
  int FUpdateIndex = -1;
  TUpdateStatus FUpdateStatus = usUnmodified;
};

// Positions First .. Last of the records list.
struct TRecordsRangeEh {
  int First = 0;
  int Last = -1;
};

// Compare(Rec1, Rec2, ParamSort): negative, zero or positive.
using TCompareRecordsEh = std::function<int(TMemoryRecordEh* Rec1, TMemoryRecordEh* Rec2, const Variant& ParamSort)>;

class TRecordsListEh : public TComponent {
  RTL_CLASS(TRecordsListEh, TComponent)
 public:
  // AOwner is the table data store (or nullptr); any other owner raises an
  // exception whose message is the owner's class name.
  explicit TRecordsListEh(TComponent* AOwner);
  ~TRecordsListEh() override;

  TMemTableDataEh* MemTableData() const { return FMemTableData; }
  TMTIndexesEh* Indexes() const { return FIndexes.get(); }
  // The class of the records (TMemoryRecordEh).
  TClass ItemClass() const { return FItemClass; }
  // The store's structure (a shadow store's is its master's).
  TMTDataStructEh* DataStruct() const;
  int GeRecValCount() const;

  int Count() const { return int(FRecList.size()); }
  // Raises "List index out of bounds (%d)" for a bad index.
  TMemoryRecordEh* Rec(int Index) const;
  int IndexOf(const TMemoryRecordEh* Rec) const;

  // A detached record of this list with one Null per field.
  TMemoryRecordEh* NewRecord();
  // Appends / inserts a new record of this list, giving it auto-increment
  // values; FetchRecord appends it as an unmodified record that takes no
  // counter value and is never applied.
  int AddRecord(TMemoryRecordEh* Rec);
  void InsertRecord(int Index, TMemoryRecordEh* Rec);
  int FetchRecord(TMemoryRecordEh* Rec);

  // Without cached updates: removed, applied and freed. Under cached
  // updates: marked deleted (keeping its values before the first change),
  // or removed for good when it was inserted under them.
  void DeleteRecord(int Index);
  // Removes the record, applies the deletion (without cached updates) and
  // frees it. A record still in the change log is refused.
  void PersistDeleteRecord(int Index);
  // Moves the record to the deleted list (freed by FreeDeletedRecords).
  void PersistRemoveRecord(int Index);
  // Refused under cached updates.
  void DeleteRecords(const std::vector<TRecordsRangeEh>& Ranges);
  // Applies and removes every record of the ranges; the records applied
  // leave the list even when a later one fails.
  void PersistDeleteRecords(const std::vector<TRecordsRangeEh>& Ranges);

  // The raw current value / a raw store of it between notifications 2 and 3.
  Variant GetValue(int RecNo, int ValNo) const;
  void SetValue(int RecNo, int ValNo, const Variant& Value);

  // Frees every record; notification 7.
  void Clear();
  void Move(int CurIndex, int NewIndex);
  void SortData(const TCompareRecordsEh& Compare, const Variant& ParamSort);

  bool CachedUpdates() const { return FCachedUpdates; }
  void SetCachedUpdates(bool Value) { FCachedUpdates = Value; }
  bool HasCachedChanges() const { return !FDeltaList.empty(); }
  // The records with cached changes in the order of their first change (a
  // slot may be nullptr), and the removed records waiting to be freed.
  const std::vector<TMemoryRecordEh*>& DeltaList() const { return FDeltaList; }
  const std::vector<TMemoryRecordEh*>& DeletedList() const { return FDeletedList; }

  // Undoes every cached change: modified records get their values back,
  // inserted ones are freed, deleted ones come back; then notification 7.
  void CancelUpdates();
  // Forgets every cached change (deleted records are freed).
  void MergeChangeLog();
  // Frees the deleted list and drops the empty slots of the delta list.
  void CleanupChangedRecs();
  void FreeDeletedRecords();
  // An inserted record is removed for good; any other reverts itself.
  void RevertRecord(int Index);
  void RefreshRecord(int Index, TMemoryRecordEh* FromRec);
  // The store's ApplyUpdates.
  void ApplyUpdates(TMemTableDataEh* AMemTableData);

  virtual void Notify(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action);
  virtual void RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex);
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // FIndex := position for the records FromIndex .. ToIndex (below 0: from
  // the first; below 0 or past the end: to the last).
  void ReIndexRecs(int FromIndex, int ToIndex);
  // Raises when Rec is still in the deleted list, the delta list or the list.
  void CheckForDestroyRecord(const TMemoryRecordEh* Rec) const;

  // "Data": the records, one list of values each.
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TMemoryRecordEh;
  int AddInsertRecord(TMemoryRecordEh* Rec, int Index, bool Append, bool Fetching);
  // Hands one change to the store's apply-updates handlers through a shadow
  // store (nothing when no notificator has a handler).
  void ApplyUpdateFor(TMemoryRecordEh* Rec, TUpdateStatus UpdateStatus);
  void TakeDeltaSlot(TMemoryRecordEh* Rec);
  void DropDeltaSlot(TMemoryRecordEh* Rec);
  bool InDeltaList(const TMemoryRecordEh* Rec) const;
  bool InDeletedList(const TMemoryRecordEh* Rec) const;
  void EmptyDeltaList();
  void ReadRecords(TReader* Reader);
  void WriteRecords(TWriter* Writer) const;
  bool SameRecordsAs(TRecordsListEh* Ancestor) const;

  bool FCachedUpdates = false;
  std::vector<TMemoryRecordEh*> FDeletedList;
  std::vector<TMemoryRecordEh*> FDeltaList;
  TOwnedPtr<TMTIndexesEh> FIndexes;
  TClass FItemClass;
  TMemTableDataEh* FMemTableData = nullptr;
  Cardinal FNewHashCode = 1;
  std::vector<TMemoryRecordEh*> FRecList;
  int FUpdateCount = 0;
};
