#pragma once
// TMemTableDataEh: the owner of one in-memory table: its field structure
// (with a second one used while the table is restructured), its records list
// with the indexes, the auto-increment counter, and the notificators through
// which datasets and views follow the table. It passes the records list's
// notifications to the notificators, gives new records their auto-increment
// values, and writes and reads itself as a component stream:
//
//   TMemTableDataEh table(nullptr);
//   table.DataStruct()->BuildDataFieldForDef("Id", ftAutoInc, 0, 0);
//   table.DataStruct()->BuildDataFieldForDef("Name", ftString, 40, 0);
//   TMemoryRecordEh* rec = table.RecordsList()->NewRecord();
//   rec->SetDataValue(1, dvvValueEh, "Anna");
//   rec->Post();                         // Id -1 (the counter's first value)
//   TMemoryStream s;
//   table.SaveToStream(&s);
//
// A restructure edits a copy of the structure and installs it on commit,
// converting the records (fields pair up by their GUID):
//
//   TMTDataStructEh* s = table.BeginRestruct();
//   s->FieldByName("Name")->SetSize(5);
//   table.CommitRestruct();              // names cut to 5 characters
//
// TMemTableDataShadowEh borrows a master store's structure to carry a
// one-record change log to the apply-updates handlers (RecordsList.h).
//
// The stream classes register themselves with the class registry when the
// program starts (RegisterMemTableClasses) and leave it when it ends.

#include "grouping/MTDataStruct.h"
#include "grouping/RecordsList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

class TRecordsListNotificatorEh;
class TStream;

// The counter of auto-increment values: -1, -2, -3, ... with the defaults,
// temporary keys that cannot clash with positive keys from elsewhere.
class TAutoIncrementEh : public TPersistent {
  RTL_CLASS(TAutoIncrementEh, TPersistent)
 public:
  TAutoIncrementEh() = default;

  RTL_PROPERTY(int, Step, -1, )
  int InitValue() const { return FInitValue; }
  // The current value follows while nothing was handed out.
  void SetInitValue(int Value);
  RTL_PUBLISH(InitValue, .Default(-1))
  // The next value to hand out.
  int CurValue() const { return FCurValue; }
  void SetCurValue(int Value) { FCurValue = Value; }

  // The current value, then the current value moves on by Step.
  int Promote();
  // Current value := InitValue.
  void Reset() { FCurValue = FInitValue; }
  // Step, then InitValue.
  void Assign(TPersistent* Source) override;

 private:
  int FInitValue = -1;
  int FCurValue = -1;
};

class TMemTableDataEh : public TComponent {
  RTL_CLASS(TMemTableDataEh, TComponent)
 public:
  explicit TMemTableDataEh(TComponent* AOwner);
  // Detaches every notificator, then frees the records, both structures and
  // the counter.
  ~TMemTableDataEh() override;

  virtual TMTDataStructEh* GetDataStruct() const { return FDataStruct; }
  TMTDataStructEh* DataStruct() const { return GetDataStruct(); }
  // The structure being edited while the table is restructured.
  TMTDataStructEh* NewDataStruct() const { return FNewDataStruct; }
  virtual TRecordsListEh* GetRecordsList() const { return FRecordsList; }
  TRecordsListEh* RecordsList() const { return GetRecordsList(); }
  virtual TAutoIncrementEh* GetAutoIncrement() const { return FAutoIncrement.get(); }
  TAutoIncrementEh* AutoIncrement() const { return GetAutoIncrement(); }
  // Copies Value into the counter.
  virtual void SetAutoIncrement(TAutoIncrementEh* Value);
  RTL_PUBLISH(AutoIncrement)
  // Positions of the fields of type ftAutoInc.
  const std::vector<int>& IncFieldIndexes() const { return FIncFieldIndexes; }

  // Whether the stream holds the structure / the records.
  RTL_PUBLIC_PROPERTY(bool, StoreStructInStream, true, )
  RTL_PUBLIC_PROPERTY(bool, StoreRecordsInStream, true, )

  // The structure has no fields.
  bool IsEmpty() const { return DataStruct()->Count() == 0; }
  // A hook that descriptors call before a rename; nothing here.
  virtual void CheckInactive() {}

  // Removes the indexes, frees the records, resets the counter and clears
  // the structure.
  virtual void DestroyTable();
  // The same, keeping the structure.
  virtual void ResetRecords();

  // Restructure mode: BeginRestruct gives a copy of the structure to edit
  // (raises "MemTableData already in RestructMode." when already on);
  // CommitRestruct installs it, converting the records, CancelRestruct
  // drops it.
  virtual TMTDataStructEh* BeginRestruct();
  virtual void CancelRestruct();
  virtual void CommitRestruct();
  bool RestructMode() const { return FRestructMode; }

  // Notificators (RecordsListNotificator.h) join and leave through their
  // SetDataObject.
  virtual void AddNotificator(TRecordsListNotificatorEh* Notificator);
  void RemoveNotificator(TRecordsListNotificatorEh* Notificator);
  int NotificatorCount() const { return int(FNotificators.size()); }
  TRecordsListNotificatorEh* Notificators(int Index) const;
  // A records-list notification for every notificator, in order.
  virtual void Notify(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action);
  virtual void RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex);
  // The number of records the notificators fetched.
  virtual int FetchRecords(int Count);
  // Every notificator's ApplyUpdates with AMemTableData.
  virtual void ApplyUpdates(TMemTableDataEh* AMemTableData);
  // True when a notificator has an apply-updates handler.
  bool CheckApplyUpdatesConsumers() const;
  // Gives Rec's auto-increment fields the counter's next value.
  virtual void SetAutoIncValue(TMemoryRecordEh* Rec);
  // Rebuilds IncFieldIndexes, the indexes, and tells the notificators.
  virtual void StructChanged();

  // The store as a component stream (WriteComponentToStream /
  // ReadComponentFromStream with the store as the root): its settings,
  // "AutoIncCurValue", the structure and the records. A stream that holds a
  // structure replaces the table (its indexes go with the old structure);
  // one that holds only records replaces the records.
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);

  void DefineProperties(TFiler* Filer) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Loading() override;
  void Loaded() override;
  // A descriptor a stream made with the store as its owner joins the
  // structure; the first one of a stream replaces the table's structure.
  void JoinReadField(TMTDataFieldEh* Field);

 private:
  void ReadAutoIncCurValue(TReader* Reader);
  void WriteAutoIncCurValue(TWriter* Writer);

  TOwnedPtr<TAutoIncrementEh> FAutoIncrement;
  TMTDataStructEh* FDataStruct = nullptr;
  std::vector<int> FIncFieldIndexes;
  TMTDataStructEh* FNewDataStruct = nullptr;
  std::vector<TRecordsListNotificatorEh*> FNotificators;
  TRecordsListEh* FRecordsList = nullptr;
  bool FRestructMode = false;
  // While a stream is read: the structure was replaced / the counter's
  // position was read.
  bool FReadStructStarted = false;
  bool FReadAutoIncCurValue = false;
};

// A store that uses its master's structure and hands out no counter values.
class TMemTableDataShadowEh : public TMemTableDataEh {
  RTL_CLASS(TMemTableDataShadowEh, TMemTableDataEh)
 public:
  // Owned by AMasterTable; its records list has cached updates on.
  explicit TMemTableDataShadowEh(TMemTableDataEh* AMasterTable);

  TMemTableDataEh* MasterTable() const { return FMasterTable; }
  TMTDataStructEh* GetDataStruct() const override;
  void SetAutoIncValue(TMemoryRecordEh* Rec) override {}

 private:
  TMemTableDataEh* FMasterTable;
};

// Registers / unregisters the stream classes of the in-memory table data
// (the store, the structure, the records list and the ten descriptor
// classes); done once when the program starts and ends.
void RegisterMemTableClasses();
void UnregisterMemTableClasses();
