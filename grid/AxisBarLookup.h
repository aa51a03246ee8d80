#pragma once
// The lookup of a grid column: its lookup settings (the published
// LookupParams, made on first reading by the column) and the drop-down data
// grid its cell editor shows (made on first use, named "DataList", freed
// with the column). The column owns it (TAxisBarEh::Lookup): its
// LookupParams, GetDataList and DataListMade hand over to it, and it asks
// the column what it needs through IAxisBarLookupHostEh.
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TDBLookupDataEh;
class TPopupDataGridEh;
class TSpecRowEh;

// What the lookup asks of its column.
class IAxisBarLookupHostEh {
 public:
  // New lookup settings of the column's kind (the column's factory).
  virtual std::unique_ptr<TDBLookupDataEh> MakeLookupParams() = 0;
  // The special row the drop-down data grid takes (nullptr: none).
  virtual TSpecRowEh* DataListSpecRow() const = 0;

 protected:
  ~IAxisBarLookupHostEh() = default;
};

class TAxisBarLookupEh {
 public:
  explicit TAxisBarLookupEh(IAxisBarLookupHostEh& AHost) : FHost(AHost) {}
  ~TAxisBarLookupEh();
  TAxisBarLookupEh(const TAxisBarLookupEh&) = delete;
  TAxisBarLookupEh& operator=(const TAxisBarLookupEh&) = delete;

  TDBLookupDataEh* LookupParams();
  // The drop-down data grid (it takes the column's DropDownSpecRow).
  TPopupDataGridEh* DataList();
  bool DataListMade() const { return FDataList != nullptr; }
  void FreeDataList();

 private:
  IAxisBarLookupHostEh& FHost;
  TOwnedPtr<TDBLookupDataEh> FLookupParams;
  TPopupDataGridEh* FDataList = nullptr;
};
