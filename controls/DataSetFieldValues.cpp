/*
 * Resolves lists of field names to fields and moves values between those fields and a single
 * Variant. It also provides a data link that forwards its events to a callback.
 */
#include "controls/DataSetFieldValues.h"

#include "controls/ValueFunctions.h"
#include "platform/data/DBConsts.h"

void GetFieldsProperty(TFieldsArrEh* List, TDataSet* DataSet, TComponent* Control, const String& FieldNames) {
  int pos = 1;
  while (pos <= FieldNames.size()) {
    // Positions count from 1 and the call moves pos past the name and its separator: for "a;b" it
    // goes 1, 3, 4 and the loop ends.
    const String name = ExtractFieldName(FieldNames, pos);
    TField* field = DataSet->FindField(name);
    // This raises, so a null field never reaches List. The check runs without a List too, which
    // makes the call usable just to verify names.
    if (!field) DatabaseErrorMsg(Control, SFieldNotFound, name);
    if (List) List->push_back(field);
  }
}

TFieldsArrEh GetFieldsProperty(TDataSet* DataSet, TComponent* Control, const String& FieldNames) {
  TFieldsArrEh result;
  GetFieldsProperty(&result, DataSet, Control, FieldNames);
  return result;
}

void DataSetSetFieldValues(TDataSet* DataSet, const String& Fields, const Variant& Value) {
  if (VarEquals(Value, Null())) {
    std::vector<TField*> list;
    DataSet->GetFieldList(list, Fields);
    for (TField* f : list) f->Clear();
    return;
  }
  DataSet->SetFieldValues(Fields, Value);
}

void DataSetGetFieldValues(TDataSet* DataSet, const TFieldsArrEh& Fields, Variant& Value) {
  if (Fields.empty()) {
    Value = Null();
    return;
  }
  if (Fields.size() < 2) {
    Value = Fields[0]->AsVariant();
    return;
  }
  // The bounds are inclusive: three fields give 0..2.
  Value = VarArrayCreate({0, int(Fields.size()) - 1}, varVariant);
  for (size_t i = 0; i < Fields.size(); ++i) VarArrayPut(Value, Fields[i]->AsVariant(), {int(i)});
}

void TDataLinkEh::DataEvent(TDataEvent Event, NativeInt Info) {
  TDataLink::DataEvent(Event, Info);
  // An unset callback is skipped, as calling an empty std::function throws.
  if (OnDataEvent) OnDataEvent(Event, Info);
}

RTL_CLASS_IMPL(TDataLinkEh)
