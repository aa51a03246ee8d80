#pragma once
// The lookup of a grid column: its lookup settings (the published
// LookupParams, made on first reading through the column's
// CreateLookupData) and the drop-down data grid its cell editor shows (made
// on first use, named "DataList", freed with the column). The column owns it
// (TAxisBarEh::Lookup): its LookupParams, GetDataList and DataListMade hand
// over to it (the part's code is in AxisBarDropDown.cpp).
#include "platform/rtl/OwnedPtr.h"

class TAxisBarEh;
class TDBLookupDataEh;
class TPopupDataGridEh;

class TAxisBarLookupEh {
 public:
  explicit TAxisBarLookupEh(TAxisBarEh& ABar) : FBar(ABar) {}
  ~TAxisBarLookupEh();
  TAxisBarLookupEh(const TAxisBarLookupEh&) = delete;
  TAxisBarLookupEh& operator=(const TAxisBarLookupEh&) = delete;

  TAxisBarEh& Bar() const { return FBar; }
  TDBLookupDataEh* LookupParams();
  // The drop-down data grid (it takes the column's DropDownSpecRow).
  TPopupDataGridEh* DataList();
  bool DataListMade() const { return FDataList != nullptr; }
  void FreeDataList();

 private:
  TAxisBarEh& FBar;
  TOwnedPtr<TDBLookupDataEh> FLookupParams;
  TPopupDataGridEh* FDataList = nullptr;
};
