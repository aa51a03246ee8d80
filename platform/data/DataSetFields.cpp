// TDataSet: field lookup by name, field value lists, calculated and lookup
// fields.

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

// Finds fields by name and reads or writes several of them at once through a list of names. The
// list methods build on FieldByName, so an unknown name is reported the same way in each.
// Calculated and lookup fields are filled into a record buffer by GetCalcFields, which for that
// time changes the state so that field access goes to that buffer.
TField* TDataSet::FieldByName(const String& name) const {
  TField* f = FFields.FindField(name);
  if (!f) DatabaseErrorMsg(this, SFieldNotFound, name);
  return f;
}

void TDataSet::GetFieldList(std::vector<TField*>& list, const String& fieldNames) const {
  int pos = 1;
  while (pos <= fieldNames.size()) {
    // ExtractFieldName must advance pos, which starts at 1, or the loop wouldn't end. Fields are
    // added to what the list already holds.
    const String name = ExtractFieldName(fieldNames, pos);
    if (name.isEmpty()) continue;
    list.push_back(FieldByName(name));
  }
}

void TDataSet::GetFieldList(TList* list, const String& fieldNames) const {
  std::vector<TField*> fields;
  // All names are resolved before the first one is added to the caller's list.
  GetFieldList(fields, fieldNames);
  for (TField* f : fields) list->Add(f);
}

void TDataSet::GetFieldNames(TStrings* list) const {
  QStringList names;
  GetFieldNames(names);
  TUpdateLock lock(list);
  list->Clear();
  for (const String& n : names) list->Add(n);
}

TField* GetFieldProperty(TDataSet* dataSet, TComponent* control, const String& fieldName) {
  // A null data set ends in the same error as an unknown name, reported for the control.
  TField* f = dataSet ? dataSet->FindField(fieldName) : nullptr;
  if (!f) DatabaseErrorMsg(control, SFieldNotFound, fieldName);
  return f;
}

void TDataSet::GetFieldNames(QStringList& list) const {
  // Existing fields win; the definitions serve only when there are none.
  if (FFields.Count() > 0) {
    for (TField* f : FFields) list << f->FieldName();
    return;
  }
  for (int i = 0; i < FFieldDefs.Count(); ++i) list << FFieldDefs.Items(i)->Name();
}

Variant TDataSet::FieldValues(const String& fieldNames) const {
  std::vector<TField*> fields;
  GetFieldList(fields, fieldNames);
  // One field gives its plain value; otherwise the result is an array in the order of the names.
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  values.reserve(fields.size());
  for (TField* f : fields) values.push_back(f->Value());
  return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const String& fieldNames, const Variant& value) {
  std::vector<TField*> fields;
  GetFieldList(fields, fieldNames);
  if (fields.size() == 1 && !VarIsArray(value)) {
    fields[0]->SetValue(value);
    return;
  }
  // A single null or empty value clears every named field.
  if (VarIsNull(value) || VarIsEmpty(value)) {
    for (TField* f : fields) f->Clear();
    return;
  }
  // The number of values is checked here, before any field is changed.
  const std::vector<Variant> values = LocateKeyValues(value, int(fields.size()));
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(values[i]);
}

// ---- calculated and lookup fields --------------------------------------------------

void TDataSet::GetCalcFields(TRecordBuffer& buf) {
  if (FCalcFieldCount == 0 && FLookupFieldCount == 0) return;
  // In this state ActiveRecBuf returns FCalcBuffer, so lookups and the handler work on buf and not
  // on the active record.
  TValueRestorer state(FState, dsCalcFields);
  TValueRestorer calcBuffer(FCalcBuffer, &buf);
  for (TField* f : FFields) {
    // Stored data fields keep what was fetched, and a negative slot has no place in the buffer.
    if (f->Slot() < 0 || f->FieldKind() == fkData) continue;
    if (f->FieldKind() == fkLookup) {
      buf.SetValue(f->Slot(), Variant::Null());
      buf.SetValue(f->Slot(), f->CalcLookupValue());
    } else if (f->FieldKind() == fkCalculated) {
      // The buffer may hold an earlier record's result, which would remain if the handler didn't
      // assign this field.
      buf.SetValue(f->Slot(), Variant::Null());
    }
  }
  // Runs after the loop, so the handler can already read the lookup values.
  if (FCalcFieldCount > 0 && OnCalcFields) OnCalcFields(this);
}

void TDataSet::RefreshCalcFields() {
  if (TRecordBuffer* buf = ActiveRecBuf()) {
    GetCalcFields(*buf);
    DataEvent(deRecordChange, 0);
  }
}
