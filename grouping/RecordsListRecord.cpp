// TMemoryRecordEh: values, edit states and the record's own part of cached
// updates.

#include "grouping/RecordsList.h"

#include "grouping/GroupingConsts.h"
#include "grouping/MTDataValues.h"
#include "grouping/MemTableData.h"

TMemoryRecordEh::TMemoryRecordEh() = default;

TMemoryRecordEh::~TMemoryRecordEh() {
  // The records list takes a record out of its lists before freeing it.
  Q_ASSERT(!FRecordsList || FIndex < 0 || FRecordsList->IndexOf(this) < 0);
}

// A record without a list, or with a negative index, changes silently: no listener hears of it.
void TMemoryRecordEh::Notify(int Action) {
  if (FRecordsList && FIndex >= 0) FRecordsList->Notify(this, FIndex, TRecordsListNotification(Action));
}

// The flag, not the array's size, tells whether old values exist. clear alone would keep the
// capacity, so shrink_to_fit asks for the memory back.
void TMemoryRecordEh::ReleaseOldData() {
  FOldData.clear();
  FOldData.shrink_to_fit();
  FHasOldData = false;
}

void TMemoryRecordEh::ReleaseSnapshot() {
  FTmpOldRecValue.clear();
  FTmpOldRecValue.shrink_to_fit();
  FHasSnapshot = false;
}

// ---- values ----------------------------------------------------------------

const TRecDataValues& TMemoryRecordEh::ValuesFor(TDataValueVersionEh Version) const {
  // Say a field was 1, a cached Post made it 2, and an open edit has set it to 3. FOldData then
  // holds 1, FTmpOldRecValue 2 and FData 3, so dvvOldestValue and dvvRefreshValue give 1,
  // dvvCurValueEh 2, and dvvValueEh and dvvEditValueEh 3. Without old values, dvvOldestValue falls
  // back on the snapshot, but dvvRefreshValue goes straight to FData.
  switch (Version) {
    case dvvEditValueEh:
      if (!FHasSnapshot) RaiseMsg<EDatabaseError>(SMTEditValuesNotAccessible);
      return FData;
    case dvvOldValueEh:
      if (!FHasOldData) RaiseMsg<EDatabaseError>(SMTOldValuesNotAccessible);
      return FOldData;
    case dvvCurValueEh: return FHasSnapshot ? FTmpOldRecValue : FData;
    case dvvOldestValue: return FHasOldData ? FOldData : FHasSnapshot ? FTmpOldRecValue : FData;
    case dvvRefreshValue: return FHasOldData ? FOldData : FData;
    case dvvValueEh:
    default: return FData;
  }
}

// Returns the record's own array, so a write through it changes that version in place.
TRecDataValues& TMemoryRecordEh::ValuesFor(TDataValueVersionEh Version) {
  return const_cast<TRecDataValues&>(static_cast<const TMemoryRecordEh*>(this)->ValuesFor(Version));
}

Variant TMemoryRecordEh::GetDataValue(int FieldIndex, TDataValueVersionEh Version) const {
  const TRecDataValues& values = ValuesFor(Version);
  if (FieldIndex < 0 || FieldIndex >= int(values.size())) ListIndexError(FieldIndex);
  return values[size_t(FieldIndex)];
}

void TMemoryRecordEh::SetDataValue(int FieldIndex, TDataValueVersionEh Version, const Variant& Value) {
  TRecDataValues& values = ValuesFor(Version);
  if (FieldIndex < 0 || FieldIndex >= int(values.size())) ListIndexError(FieldIndex);
  const TVarType varType = FDataStruct ? FDataStruct->DataFields(FieldIndex)->VarDataType() : varVariant;
  DataVarCast(values[size_t(FieldIndex)], Value, varType);
  // Comparing addresses catches each version that resolves to FData, such as dvvCurValueEh in a
  // refresh edit, which has no snapshot. The flag is set even when the new value equals the old
  // one.
  if (&values == &FData && (FEditState == resEditEh || FEditState == resEditForRefresh)) FEditChanged = true;
}

// "A;B" gives a variant array with bounds 0 to 1, in the order of the names; a single name gives
// the plain value, not an array of one.
Variant TMemoryRecordEh::GetDataValues(const String& FieldNames, TDataValueVersionEh Version) const {
  if (FieldNames.contains(QLatin1Char(';'))) {
    const QStringList names = FieldNames.split(QLatin1Char(';'));
    Variant result = VarArrayCreate({0, int(names.size()) - 1}, varVariant);
    for (int i = 0; i < int(names.size()); ++i)
      result.PutElement({i}, GetDataValue(FDataStruct->FieldByName(names[i].trimmed())->Index(), Version));
    return result;
  }
  const int index = FDataStruct ? FDataStruct->FieldIndex(FieldNames) : -1;
  if (index < 0) RaiseMsg<EDatabaseError>(SMTFieldNotFound, FieldNames);
  return GetDataValue(index, Version);
}

// For several names VarValue must be an array counted from 0: element i goes to name i.
void TMemoryRecordEh::SetDataValues(const String& FieldNames, TDataValueVersionEh Version, const Variant& VarValue) {
  if (FieldNames.contains(QLatin1Char(';'))) {
    const QStringList names = FieldNames.split(QLatin1Char(';'));
    for (int i = 0; i < int(names.size()); ++i)
      SetDataValue(FDataStruct->FieldByName(names[i].trimmed())->Index(), Version, VarValue.GetElement({i}));
    return;
  }
  const int index = FDataStruct ? FDataStruct->FieldIndex(FieldNames) : -1;
  if (index < 0) RaiseMsg<EDatabaseError>(SMTFieldNotFound, FieldNames);
  SetDataValue(index, Version, VarValue);
}

// No index gives an empty Variant, one the plain value, several an array from 0.
// SetDataIndexValues takes the same forms.
Variant TMemoryRecordEh::GetDataIndexValues(const std::vector<int>& FieldIndexes, TDataValueVersionEh Version) const {
  if (FieldIndexes.empty()) return Variant();
  if (FieldIndexes.size() < 2) return GetDataValue(FieldIndexes[0], Version);
  Variant result = VarArrayCreate({0, int(FieldIndexes.size()) - 1}, varVariant);
  for (int i = 0; i < int(FieldIndexes.size()); ++i)
    result.PutElement({i}, GetDataValue(FieldIndexes[size_t(i)], Version));
  return result;
}

void TMemoryRecordEh::SetDataIndexValues(const std::vector<int>& FieldIndexes, TDataValueVersionEh Version,
                                         const Variant& VarValue) {
  if (FieldIndexes.empty()) return;
  if (FieldIndexes.size() < 2) {
    SetDataValue(FieldIndexes[0], Version, VarValue);
    return;
  }
  for (int i = 0; i < int(FieldIndexes.size()); ++i)
    SetDataValue(FieldIndexes[size_t(i)], Version, VarValue.GetElement({i}));
}

// One field index serves all versions, so every array in use must get the new layout together.
void TMemoryRecordEh::ConvertDataArrays(const std::function<TRecDataValues(const TRecDataValues&)>& Convert) {
  FData = Convert(FData);
  if (FHasOldData) FOldData = Convert(FOldData);
  if (FHasSnapshot) FTmpOldRecValue = Convert(FTmpOldRecValue);
}

// ---- edit states -----------------------------------------------------------

void TMemoryRecordEh::Edit() {
  // A second call must not replace the snapshot with half-edited values.
  if (FEditState != resBrowseEh) return;
  FEditState = resEditEh;
  FEditChanged = false;
  FTmpOldRecValue = FData;
  FHasSnapshot = true;
}

void TMemoryRecordEh::EditForRefresh() {
  // A refresh edit takes no snapshot, so it can't start on top of an edit that Cancel would have
  // to undo.
  if (FEditState == resEditEh || FEditState == resInsertEh) RaiseMsg<EDatabaseError>(SMTEditForRefreshState);
  FEditState = resEditForRefresh;
  FEditChanged = false;
}

void TMemoryRecordEh::Post() {
  switch (FEditState) {
    case resInsertEh:
      if (!FRecordsList) RaiseMsg<EDatabaseError>(SMTRecordsListNotSame);
      // The list completes an insert; nothing of the record's state is changed here.
      FRecordsList->AddRecord(this);
      return;
    case resEditEh:
      // Listeners are told while the snapshot still exists: dvvCurValueEh gives them the previous
      // values and dvvValueEh the new ones.
      Notify(rlnRecChangingEh);
      if (FRecordsList && FRecordsList->CachedUpdates()) {
        // An inserted record stays usInserted however often it is edited, and a record that has a
        // slot takes no second one.
        if (FUpdateStatus == usUnmodified) FUpdateStatus = usModified;
        if (FUpdateIndex < 0) FRecordsList->TakeDeltaSlot(this);
        // The values before the first cached change stay through later edits.
        if (FUpdateStatus == usModified && !FHasOldData) {
          FOldData = std::move(FTmpOldRecValue);
          FHasOldData = true;
        }
      } else if (FRecordsList && FIndex >= 0) {
        // Must run before the snapshot goes: ApplyUpdateFor reads dvvOldestValue, which without
        // old values is the snapshot. If it raises, the record is still in edit and Cancel can
        // restore it.
        FRecordsList->ApplyUpdateFor(this, usModified);
      }
      ReleaseSnapshot();
      FEditState = resBrowseEh;
      Notify(rlnRecChangedEh);
      return;
    case resEditForRefresh:
      // A refresh edit is neither logged nor applied.
      FEditState = resBrowseEh;
      Notify(rlnRecChangedEh);
      return;
    case resBrowseEh: RaiseMsg<EDatabaseError>(SMTNotEditing);
  }
}

void TMemoryRecordEh::Cancel() {
  switch (FEditState) {
    case resInsertEh:
      // The record frees itself here, so the caller must not touch it after Cancel.
      if (!Attached()) delete this;
      return;
    case resEditEh:
      FData = std::move(FTmpOldRecValue);
      ReleaseSnapshot();
      FEditState = resBrowseEh;
      return;
    case resEditForRefresh:
      // No snapshot: the values stay as they are.
      FEditState = resBrowseEh;
      return;
    case resBrowseEh: RaiseMsg<EDatabaseError>(SMTNotEditing);
  }
}

// ---- cached updates --------------------------------------------------------

void TMemoryRecordEh::MergeChanges() {
  if (FUpdateStatus == usUnmodified) return;
  // The lines below still use the record, so this call must not free it.
  if (FUpdateStatus == usDeleted && FRecordsList && FIndex >= 0) FRecordsList->PersistRemoveRecord(FIndex);
  ReleaseOldData();
  FUpdateStatus = usUnmodified;
  if (FRecordsList) FRecordsList->DropDeltaSlot(this);
  FUpdateError.reset();
}

// Goes back to the values before the first cached change: 1 edited to 2 and then 3 becomes 1
// again. The log slot is kept, and a later cached Post reuses it. An inserted record has nothing
// to go back to; TRecordsListEh::RevertRecord deletes it instead.
void TMemoryRecordEh::RevertRecord() {
  if (FUpdateStatus == usModified || FUpdateStatus == usDeleted) {
    Notify(rlnRecChangingEh);
    // A deleted record keeps the values from before its first change too.
    if (FHasOldData) {
      FData = std::move(FOldData);
      ReleaseOldData();
    }
    FUpdateStatus = usUnmodified;
    Notify(rlnRecChangedEh);
  }
  FUpdateError.reset();
}

void TMemoryRecordEh::RefreshRecord(TMemoryRecordEh* Rec) {
  if (!Rec) return;
  // A pending change survives the refresh: with old value 1, current 3 and fresh 5, the old value
  // becomes 5 and the current stays 3, so a later revert gives 5.
  if (FUpdateStatus == usModified) {
    FOldData = Rec->FData;
    FHasOldData = true;
    return;
  }
  // The current values change: indexes and views hear of it.
  Notify(rlnRecChangingEh);
  FData = Rec->FData;
  Notify(rlnRecChangedEh);
}
