#pragma once
// TRecordsListNotificatorEh: the listener through which a dataset or a view
// follows a table data store (MemTableData.h). It joins a store with
// SetDataObject and from then on hears of every change of the records
// (DataEvent with the records list's notifications), of records moved, of
// structure changes, and of changes to apply (OnApplyUpdates):
//
//   class TMyView : public TRecordsListNotificatorEh {
//     void DataEvent(TMemoryRecordEh* MemRec, int Index,
//                    TRecordsListNotification Action) override { ... }
//   };
//   TMyView view(nullptr);
//   view.SetDataObject(&table);          // DataEvent(nil, -1, 6), then 7
//   view.OnApplyUpdates = [](TMemTableDataEh* Changes) { ...write them... };
//
// The store detaches its notificators when it is destroyed; a notificator
// leaves its store when it is destroyed.

#include "grouping/RecordsList.h"
#include "platform/rtl/Classes.h"

#include <functional>

class TMemTableDataEh;

using TApplyUpdatesEventEh = std::function<void(TMemTableDataEh* AMemTableData)>;

class TRecordsListNotificatorEh : public TComponent {
  RTL_CLASS(TRecordsListNotificatorEh, TComponent)
 public:
  explicit TRecordsListNotificatorEh(TComponent* AOwner);
  ~TRecordsListNotificatorEh() override;

  TMemTableDataEh* DataObject() const { return FDataObject; }
  // Tells itself (6), leaves the old store, joins Value, tells itself (7).
  void SetDataObject(TMemTableDataEh* Value);

  // A change of the records: (record, position, action), one of the store's
  // notifications (RecordsList.h).
  virtual void DataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) {}
  // Asked to fetch up to Count records; the number fetched.
  virtual int FetchRecords(int Count) { return 0; }
  virtual void RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) {}
  virtual void StructChanged(TMemTableDataEh* AMemTableData) {}
  // OnApplyUpdates with the store holding the changes, when assigned.
  void ApplyUpdates(TMemTableDataEh* AMemTableData);

  TApplyUpdatesEventEh OnApplyUpdates;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMemTableDataEh* FDataObject = nullptr;
};
