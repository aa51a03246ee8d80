// Field definitions and the dataset's field list.

#include "platform/data/FieldDefs.h"

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <algorithm>

TField* TFieldDef::CreateField(TDataSet* dataSet) const {
  TField* f = CreateFieldForType(FDataType, dataSet);
  if (!f) f = new TVariantField(dataSet);
  f->SetFieldName(FName);
  if (f->DataType() != FDataType) f->SetDataTypeInternal(FDataType);
  const bool sized = dynamic_cast<TStringField*>(f) || dynamic_cast<TBytesField*>(f);
  if (sized || (FSize > 0 && dynamic_cast<TBlobField*>(f))) f->SetSize(FSize);
  if (auto* bcd = dynamic_cast<TBCDField*>(f)) {
    bcd->SetSize(FSize);
    bcd->SetPrecision(FPrecision);
  }
  f->SetRequired(Required() && !AutoIncrement());
  if (ReadOnly() || FDataType == ftAutoInc) f->SetReadOnly(true);
  return f;
}

TFieldDef* TFieldDefs::Items(int index) const {
  if (index < 0 || index >= Count()) DatabaseErrorMsg(FDataSet, SFieldIndexError);
  return FItems[size_t(index)].get();
}

TFieldDef* TFieldDefs::AddFieldDef() {
  FItems.push_back(std::make_unique<TFieldDef>(String(), ftUnknown, 0, false));
  FItems.back()->FFieldNo = Count();
  return FItems.back().get();
}

TFieldDef* TFieldDefs::Add(const String& name, TFieldType type, int size, bool required) {
  if (IndexOf(name) >= 0) DatabaseErrorMsg(FDataSet, SDuplicateFieldName, name);
  FItems.push_back(std::make_unique<TFieldDef>(name, type, size, required));
  FItems.back()->FFieldNo = Count();
  return FItems.back().get();
}

void TFieldDefs::Clear() {
  FItems.clear();
  FUpdated = false;
}

int TFieldDefs::IndexOf(const String& name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(const String& name) const {
  const int i = IndexOf(name);
  if (i < 0) DatabaseErrorMsg(FDataSet, SFieldNotFound, name);
  return FItems[size_t(i)].get();
}

void TFieldDefs::Update() {
  if (FDataSet) FDataSet->InitFieldDefs();
}

// ---- TFields -------------------------------------------------------------------

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count())
    DatabaseErrorMsg(FDataSet, SFieldIndexError);
  return FList[size_t(index)];
}

TField* TFields::FindField(const String& name) const {
  for (TField* f : FList)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& name) const {
  TField* f = FindField(name);
  if (!f) DatabaseErrorMsg(FDataSet, SFieldNotFound, name);
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* f : FList)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(FList.begin(), FList.end(), field);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TFields::Add(TField* field) {
  if (!field->FieldName().isEmpty() && FindField(field->FieldName()))
    DatabaseErrorMsg(FDataSet, SDuplicateFieldName, field->FieldName());
  FList.push_back(field);
}

void TFields::Remove(TField* field) {
  auto it = std::find(FList.begin(), FList.end(), field);
  if (it != FList.end()) FList.erase(it);
}

void TFields::Move(int from, int to) {
  TField* f = FList[size_t(from)];
  FList.erase(FList.begin() + from);
  FList.insert(FList.begin() + to, f);
}
