/*
 * Links a listener component to at most one table data store. Changing the store unregisters from
 * the old one and registers with the new one, between a changing event and a list-changed event.
 */
#include "grouping/RecordsListNotificator.h"

#include "grouping/MemTableData.h"

TRecordsListNotificatorEh::TRecordsListNotificatorEh(TComponent* AOwner) : TComponent(AOwner) {}

TRecordsListNotificatorEh::~TRecordsListNotificatorEh() {
  if (FDataObject) {
    FDataObject->RemoveNotificator(this);
    FDataObject->RemoveFreeNotification(this);
    FDataObject = nullptr;
  }
}

void TRecordsListNotificatorEh::SetDataObject(TMemTableDataEh* Value) {
  if (Value == FDataObject) return;
  DataEvent(nullptr, -1, rlnDataObjectChangingEh);
  if (FDataObject) {
    FDataObject->RemoveNotificator(this);
    FDataObject->RemoveFreeNotification(this);
  }
  FDataObject = nullptr;
  if (Value) {
    Value->AddNotificator(this);
    Value->FreeNotification(this);
  }
  // Assigned only after both registrations, so an exception in either leaves no store set.
  FDataObject = Value;
  DataEvent(nullptr, -1, rlnListChangedEh);
}

void TRecordsListNotificatorEh::ApplyUpdates(TMemTableDataEh* AMemTableData) {
  if (OnApplyUpdates) OnApplyUpdates(AMemTableData);
}

void TRecordsListNotificatorEh::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The store is going away, so the pointer is dropped without unregistering, and the destructor
  // then has nothing to detach.
  if (Operation == opRemove && AComponent == FDataObject) FDataObject = nullptr;
}

RTL_CLASS_IMPL(TRecordsListNotificatorEh)
