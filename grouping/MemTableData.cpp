/*
 * Keeps one in-memory table together: creates and frees its structure, records list and counter,
 * and relays their changes to the joined notificators. Notify, RecordMoved and StructChanged each
 * walk a copy of the listener list. A restructure needs BeginRestruct first, because
 * CommitRestruct installs whatever the second structure holds; commit and cancel both empty it
 * again. The shadow store reuses this code but answers DataStruct() with its master's structure. A
 * static object registers the stream classes.
 */
#include "grouping/MemTableData.h"

#include "grouping/GroupingConsts.h"
#include "grouping/MTIndex.h"
#include "grouping/MTTypedDataFields.h"
#include "grouping/RecordsListNotificator.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// ---- counter ---------------------------------------------------------------

void TAutoIncrementEh::SetInitValue(int Value) {
  // Equal values mean the counter is unused, so this test must run before FInitValue is
  // overwritten. From -1/-1, setting 100 makes both 100; after one Promote the current value is
  // -2, so it stays and 100 applies from the next Reset.
  if (FCurValue == FInitValue) FCurValue = Value;
  FInitValue = Value;
}

int TAutoIncrementEh::Promote() {
  const int value = FCurValue;
  FCurValue += Step();
  return value;
}

void TAutoIncrementEh::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TAutoIncrementEh*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  SetStep(source->Step());
  // The source's current value is not copied. This counter's own position moves only if it still
  // equalled its old InitValue.
  SetInitValue(source->InitValue());
}

// ---- store -----------------------------------------------------------------

TMemTableDataEh::TMemTableDataEh(TComponent* AOwner)
    : TComponent(AOwner), FAutoIncrement(std::make_unique<TAutoIncrementEh>()) {
  FDataStruct = new TMTDataStructEh(this, this);
  FDataStruct->SetName(QStringLiteral("DataStruct"));
  // The structure edited during a restructure does not convert the records.
  FNewDataStruct = new TMTDataStructEh(this, nullptr);
  FRecordsList = new TRecordsListEh(this);
  FRecordsList->SetName(QStringLiteral("RecordsList"));
}

// The loop ends because SetDataObject(nullptr) makes the front notificator leave FNotificators
// through RemoveNotificator.
TMemTableDataEh::~TMemTableDataEh() {
  while (!FNotificators.empty()) FNotificators.front()->SetDataObject(nullptr);
  delete FRecordsList;
  // Notify and StructChanged test this pointer, so a structure event raised by the deletes below
  // finds no list to work on.
  FRecordsList = nullptr;
  delete FDataStruct;
  FDataStruct = nullptr;
  delete FNewDataStruct;
  FNewDataStruct = nullptr;
}

void TMemTableDataEh::SetAutoIncrement(TAutoIncrementEh* Value) { FAutoIncrement->Assign(Value); }

void TMemTableDataEh::DestroyTable() {
  ResetRecords();
  FDataStruct->Clear();
}

void TMemTableDataEh::ResetRecords() {
  FRecordsList->Indexes()->Clear();
  FRecordsList->Clear();
  FAutoIncrement->Reset();
}

TMTDataStructEh* TMemTableDataEh::BeginRestruct() {
  if (FRestructMode) RaiseMsg<EDatabaseError>(SMTAlreadyInRestructMode);
  FNewDataStruct->Assign(FDataStruct);
  // Set after the copy succeeded: if Assign raises, the table is not left in restructure mode.
  FRestructMode = true;
  return FNewDataStruct;
}

void TMemTableDataEh::CancelRestruct() {
  FRestructMode = false;
  FNewDataStruct->Clear();
}

void TMemTableDataEh::CommitRestruct() {
  // The edited structure becomes the table's; the records follow it. On a
  // failure the table stays in restructure mode with the edited copy.
  FDataStruct->Assign(FNewDataStruct);
  FRestructMode = false;
  FNewDataStruct->Clear();
}

void TMemTableDataEh::AddNotificator(TRecordsListNotificatorEh* Notificator) {
  // Joining twice has no effect, so a listener hears each event once.
  if (std::find(FNotificators.begin(), FNotificators.end(), Notificator) == FNotificators.end())
    FNotificators.push_back(Notificator);
}

void TMemTableDataEh::RemoveNotificator(TRecordsListNotificatorEh* Notificator) {
  FNotificators.erase(std::remove(FNotificators.begin(), FNotificators.end(), Notificator), FNotificators.end());
}

TRecordsListNotificatorEh* TMemTableDataEh::Notificators(int Index) const {
  if (Index < 0 || Index >= int(FNotificators.size())) ListIndexError(Index);
  return FNotificators[size_t(Index)];
}

void TMemTableDataEh::Notify(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) {
  if (!FRecordsList) return;
  // A copy: a listener may leave the store while it hears of a change.
  const std::vector<TRecordsListNotificatorEh*> listeners = FNotificators;
  for (TRecordsListNotificatorEh* n : listeners) n->DataEvent(MemRec, Index, Action);
}

void TMemTableDataEh::RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) {
  const std::vector<TRecordsListNotificatorEh*> listeners = FNotificators;
  for (TRecordsListNotificatorEh* n : listeners) n->RecordMoved(Item, OldIndex, NewIndex);
}

int TMemTableDataEh::FetchRecords(int Count) {
  int fetched = 0;
  const std::vector<TRecordsListNotificatorEh*> listeners = FNotificators;
  // Every notificator gets the full Count, so the sum can exceed it: two that fetch 10 each for a
  // Count of 10 give 20.
  for (TRecordsListNotificatorEh* n : listeners) fetched += n->FetchRecords(Count);
  return fetched;
}

void TMemTableDataEh::ApplyUpdates(TMemTableDataEh* AMemTableData) {
  const std::vector<TRecordsListNotificatorEh*> listeners = FNotificators;
  for (TRecordsListNotificatorEh* n : listeners) n->ApplyUpdates(AMemTableData);
}

bool TMemTableDataEh::CheckApplyUpdatesConsumers() const {
  return std::any_of(FNotificators.begin(), FNotificators.end(),
                     [](const TRecordsListNotificatorEh* n) { return bool(n->OnApplyUpdates); });
}

void TMemTableDataEh::SetAutoIncValue(TMemoryRecordEh* Rec) {
  const TMTDataStructEh* s = DataStruct();
  bool promoted = false;
  int value = 0;
  for (int i = 0; i < s->Count(); ++i) {
    const TMTDataFieldEh* f = s->DataFields(i);
    if (f->DataType() != ftAutoInc && !f->AutoIncrement()) continue;
    // The counter moves once per record, not once per field. With the defaults, two auto-increment
    // fields both get -1 and the next record gets -2; a record without such fields uses up no
    // value.
    if (!promoted) {
      value = FAutoIncrement->Promote();
      promoted = true;
    }
    Rec->SetDataValue(i, dvvValueEh, value);
  }
}

// The positions and the indexes are brought up to date before the notificators are told, so a
// listener that asks for them sees the new structure.
void TMemTableDataEh::StructChanged() {
  FIncFieldIndexes.clear();
  const TMTDataStructEh* s = DataStruct();
  for (int i = 0; i < s->Count(); ++i)
    if (s->DataFields(i)->DataType() == ftAutoInc) FIncFieldIndexes.push_back(i);
  if (FRecordsList) FRecordsList->Indexes()->StructChanged();
  const std::vector<TRecordsListNotificatorEh*> listeners = FNotificators;
  for (TRecordsListNotificatorEh* n : listeners) n->StructChanged(this);
}

// ---- shadow store ----------------------------------------------------------

TMemTableDataShadowEh::TMemTableDataShadowEh(TMemTableDataEh* AMasterTable)
    : TMemTableDataEh(AMasterTable), FMasterTable(AMasterTable) {
  RecordsList()->SetCachedUpdates(true);
}

// Code that calls DataStruct(), such as IsEmpty, sees the master's fields. DestroyTable and the
// restructure methods use FDataStruct directly and so work on the shadow's own structure.
TMTDataStructEh* TMemTableDataShadowEh::GetDataStruct() const { return FMasterTable->DataStruct(); }

// ---- registration ----------------------------------------------------------

namespace {

// Built on the first call, which comes from the constructor of the registration object below. The
// list is therefore complete before that object is, and is destroyed after it, so unregistering
// still finds it.
const std::vector<TClass>& MemTableClasses() {
  static const std::vector<TClass> classes = {TMemTableDataEh::StaticClass(),
                                              TMTDataStructEh::StaticClass(),
                                              TRecordsListEh::StaticClass(),
                                              TMTDataFieldEh::StaticClass(),
                                              TMTStringDataFieldEh::StaticClass(),
                                              TMTNumericDataFieldEh::StaticClass(),
                                              TMTDateTimeDataFieldEh::StaticClass(),
                                              TMTBlobDataFieldEh::StaticClass(),
                                              TMTBooleanDataFieldEh::StaticClass(),
                                              TMTInterfaceDataFieldEh::StaticClass(),
                                              TMTVariantDataFieldEh::StaticClass(),
                                              TMTRefObjectFieldEh::StaticClass(),
                                              TMTSQLTimeStampDataFieldEh::StaticClass()};
  return classes;
}

// Registers the classes when the program starts and unregisters them when it
// ends.
struct TMemTableClassesRegistration {
  TMemTableClassesRegistration() { RegisterMemTableClasses(); }
  ~TMemTableClassesRegistration() { UnregisterMemTableClasses(); }
} MemTableClassesRegistration;

}  // namespace

void RegisterMemTableClasses() {
  for (TClass c : MemTableClasses()) RegisterClass(c);
}

void UnregisterMemTableClasses() {
  for (TClass c : MemTableClasses()) UnRegisterClass(c);
}

RTL_CLASS_IMPL(TAutoIncrementEh)
RTL_CLASS_IMPL(TMemTableDataEh)
RTL_CLASS_IMPL(TMemTableDataShadowEh)
