#pragma once
// The lookup combo box's key: the key value it holds (the values of the key
// fields, a variant array for several, Null for none), the names of the key
// fields in the list and those fields of the list dataset in use. The box
// owns it (TCustomDBLookupComboboxEh::Key) and binds the fields when the
// list changes; the code is in DBLookupComboboxEh.cpp.
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <vector>

class TComponent;
class TDataSet;
class TField;

class TDBLookupComboboxKeyEh {
 public:
  TDBLookupComboboxKeyEh() = default;
  TDBLookupComboboxKeyEh(const TDBLookupComboboxKeyEh&) = delete;
  TDBLookupComboboxKeyEh& operator=(const TDBLookupComboboxKeyEh&) = delete;

  const Variant& Value() const { return FValue; }
  // False when Value equals the key held (VarEquals): nothing changes.
  bool SetValue(const Variant& Value);
  // No key: Null or unassigned.
  bool Empty() const;

  const String& FieldNames() const { return FFieldNames; }
  // False when the names stay the same.
  bool SetFieldNames(const String& Value);
  const std::vector<TField*>& Fields() const { return FFields; }
  void ClearFields() { FFields.clear(); }
  // The fields named by FieldNames in DataSet (an error names a missing one
  // and Component).
  void BindFields(TDataSet* DataSet, TComponent* Component);

  // Moves DataSet to the record of the key held; false when not found.
  bool Locate(TDataSet* DataSet);
  // The key of DataSet's current record.
  Variant KeyOf(TDataSet* DataSet) const;

 private:
  Variant FValue = Null();
  String FFieldNames;
  std::vector<TField*> FFields;
};
