// Field definitions.

#include "platform/data/FieldDefs.h"

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

// Keeps the list of a dataset's columns and turns a definition into a field object. TFieldDefs
// owns its definitions, numbers them by position from 1 and finds them by name, ignoring case.
// CreateField gets an object from CreateFieldForType, then copies name, type, size and flags onto
// it.
TFieldDef::TFieldDef(const String& name, TFieldType type, int size, bool required, int fieldNo)
    : FDataType(type), FName(name), FSize(size), FFieldNo(fieldNo) {
  SetRequired(required);
}

void TFieldDef::SetAttribute(TFieldAttribute a, bool on) {
  TFieldAttributes attributes = Attributes();
  if (on)
    attributes.Include(a);
  else
    attributes.Exclude(a);
  SetAttributes(attributes);
}

TField* TFieldDef::CreateField(TDataSet* dataSet) const {
  TField* f = CreateFieldForType(FDataType, dataSet);
  // A type without a field class still gets a column, held by a variant field; the DataType check
  // below then gives it the definition's own type.
  if (!f) f = new TVariantField(dataSet);
  f->SetFieldName(FName);
  if (f->DataType() != FDataType) f->SetDataTypeInternal(FDataType);
  // These get the size even when it is 0: TStringField reads 0 as no length limit and would
  // otherwise keep its default of 20.
  const bool sized = dynamic_cast<TStringField*>(f) || dynamic_cast<TBytesField*>(f);
  // Date and time fields keep the digits of a second their source has.
  if (sized || (FSize > 0 && (dynamic_cast<TBlobField*>(f) || dynamic_cast<TDateTimeField*>(f)))) f->SetSize(FSize);
  if (auto* bcd = dynamic_cast<TBCDField*>(f)) {
    bcd->SetSize(FSize);
    bcd->SetPrecision(FPrecision);
  }
  if (auto* bcd = dynamic_cast<TFMTBCDField*>(f)) {
    bcd->SetSize(FSize);
    if (FPrecision > 0) bcd->SetPrecision(FPrecision);
  }
  // The store fills auto-increment columns, so an empty one must not count as missing.
  f->SetRequired(Required() && !AutoIncrement());
  if (ReadOnly() || FDataType == ftAutoInc) f->SetReadOnly(true);
  return f;
}

TFieldDef* TFieldDefs::Items(int index) const {
  if (index < 0 || index >= Count()) DatabaseErrorMsg(FDataSet, SFieldIndexError);
  return FItems[size_t(index)].get();
}

TFieldDef* TFieldDefs::AddFieldDef() {
  FItems.push_back(std::make_unique<TFieldDef>(String(), ftUnknown, 0, false, Count() + 1));
  return FItems.back().get();
}

TFieldDef* TFieldDefs::Add(const String& name, TFieldType type, int size, bool required) {
  if (IndexOf(name) >= 0) DatabaseErrorMsg(FDataSet, SDuplicateFieldName, name);
  // Count() is read before the element goes in, so the first definition gets number 1.
  FItems.push_back(std::make_unique<TFieldDef>(name, type, size, required, Count() + 1));
  return FItems.back().get();
}

// Destroys the definitions, so pointers taken from Items or Find end here.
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

RTL_CLASS_IMPL(TFieldDef)
