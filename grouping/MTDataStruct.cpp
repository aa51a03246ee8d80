/*
 * Keeps the ordered list of field descriptors and holds the store's records in step with it, so
 * that outside a conversion position i in FList is also position i in a record's value arrays.
 * Single fields come, go and move through AppendToList, RemoveFromList and MoveInList, which hand
 * ReshapeRecords a function that edits one array. ChangeFieldType and Assign replace descriptors
 * instead: they raise FConvertingRecords to hold back that reshaping and convert the values
 * themselves. FUpdateCount gathers the notifications into one, and GUIDs match fields across
 * structures.
 */
#include "grouping/MTDataStruct.h"

#include "grouping/GroupingConsts.h"
#include "grouping/MTDataValues.h"
#include "grouping/MTTypedDataFields.h"
#include "grouping/MemTableData.h"
#include "grouping/RecordsList.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDefs.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>

// Optional hook: BuildStructFromFields offers it each field it is about to describe, and a null
// result falls back to the standard descriptor.
TMTDataFieldBuilderEh MTDatasetFeaturesFieldBuilder;

TMTDataStructEh::TMTDataStructEh(TComponent* AOwner)
    : TMTDataStructEh(AOwner, dynamic_cast<TMemTableDataEh*>(AOwner)) {}

TMTDataStructEh::TMTDataStructEh(TComponent* AOwner, TMemTableDataEh* AMemTableData)
    : TComponent(AOwner), FMemTableData(AMemTableData) {}

TMTDataStructEh::~TMTDataStructEh() {
  std::vector<TMTDataFieldEh*> fields;
  // The list is emptied and each back pointer cleared first, so a descriptor's destructor does not
  // call back into the list being torn down.
  fields.swap(FList);
  for (TMTDataFieldEh* f : fields) {
    f->FDataStruct = nullptr;
    delete f;
  }
}

TMTDataFieldEh* TMTDataStructEh::DataFields(int Index) const {
  if (Index < 0 || Index >= int(FList.size())) ListIndexError(Index);
  return FList[size_t(Index)];
}

void TMTDataStructEh::Clear() {
  ReshapeRecords([](TRecDataValues& Values) { Values.clear(); });
  std::vector<TMTDataFieldEh*> fields;
  fields.swap(FList);
  for (TMTDataFieldEh* f : fields) {
    f->FDataStruct = nullptr;
    delete f;
  }
  FieldChanged();
}

void TMTDataStructEh::AppendToList(TMTDataFieldEh* Field) {
  FList.push_back(Field);
  ++FVersion;
  const size_t count = FList.size();
  // Existing records get Null for the new field: when a third field joins, the values 5, 8 become
  // 5, 8, Null.
  ReshapeRecords([count](TRecDataValues& Values) { Values.resize(count, Variant::Null()); });
}

void TMTDataStructEh::RemoveFromList(TMTDataFieldEh* Field) {
  auto it = std::find(FList.begin(), FList.end(), Field);
  if (it == FList.end()) return;
  const size_t position = size_t(it - FList.begin());
  FList.erase(it);
  ++FVersion;
  ReshapeRecords([position](TRecDataValues& Values) {
    if (position < Values.size()) Values.erase(Values.begin() + std::ptrdiff_t(position));
  });
}

void TMTDataStructEh::ReshapeRecords(const std::function<void(TRecDataValues&)>& Change) {
  // ChangeFieldType and Assign lay out the values themselves; reshaping here as well would shift
  // or wipe columns they still need.
  if (FConvertingRecords > 0) return;
  TRecordsListEh* records = RecordsWithData();
  if (!records) return;
  for (int i = 0; i < records->Count(); ++i)
    records->Rec(i)->ConvertDataArrays([&](const TRecDataValues& Values) {
      TRecDataValues changed = Values;
      Change(changed);
      return changed;
    });
}

void TMTDataStructEh::MoveInList(TMTDataFieldEh* Field, int NewIndex) {
  auto it = std::find(FList.begin(), FList.end(), Field);
  if (it == FList.end()) return;
  if (NewIndex < 0 || NewIndex >= int(FList.size())) ListIndexError(NewIndex);
  const int cur = int(it - FList.begin());
  if (cur == NewIndex) return;
  FList.erase(it);
  // NewIndex counts positions after the removal: moving A from 0 to 2 in A, B, C gives B, C, A.
  FList.insert(FList.begin() + NewIndex, Field);
  ReshapeRecords([cur, NewIndex](TRecDataValues& Values) {
    if (cur >= int(Values.size()) || NewIndex >= int(Values.size())) return;
    Variant moved = std::move(Values[size_t(cur)]);
    Values.erase(Values.begin() + cur);
    Values.insert(Values.begin() + NewIndex, std::move(moved));
  });
  FieldChanged();
}

void TMTDataStructEh::FieldChanged() {
  ++FVersion;
  // Only the notification waits during an update; the version has already risen.
  if (FUpdateCount == 0) StructChanged();
}

// The new descriptor is owned by this structure, joins at the end and has no field name yet, so
// the caller has to set one.
TMTDataFieldEh* TMTDataStructEh::CreateField(TMTDataFieldClassEh FieldClass) {
  TMTDataFieldEh* field = FieldClass->CreateAs<TMTDataFieldEh>(this);
  field->SetDataStruct(this);
  field->SetFieldIdRaw(FNextFieldId++);
  FieldChanged();
  return field;
}

void TMTDataStructEh::AdoptReadField(TMTDataFieldEh* Field) {
  Field->SetDataStruct(this);
  // A read descriptor gets a new id here, while InsertField leaves the id it brings.
  Field->SetFieldIdRaw(FNextFieldId++);
  FieldChanged();
}

void TMTDataStructEh::InsertField(TMTDataFieldEh* Field) {
  Field->SetDataStruct(this);
  FieldChanged();
}

void TMTDataStructEh::RemoveField(TMTDataFieldEh* Field) {
  if (!Field || Field->DataStruct() != this) return;
  Field->SetDataStruct(nullptr);
  // Ownership goes too, so the structure no longer frees the descriptor; the caller has to.
  if (Field->Owner() == this) RemoveComponent(Field);
  FieldChanged();
}

TMTDataFieldEh* TMTDataStructEh::ChangeFieldType(const String& FieldName, TMTDataFieldClassEh FieldClass) {
  TMTDataFieldEh* oldField = FieldByName(FieldName);
  const int position = oldField->Index();
  TRecordsListEh* records = RecordsWithData();
  TMTDataFieldEh* newField = nullptr;
  {
    BeginUpdate();
    ++FConvertingRecords;
    // Runs on an error as well, so both counts fall back, and unless an outer update is open,
    // listeners hear of the whole change once.
    auto done = ScopeExit([this] {
      --FConvertingRecords;
      EndUpdate(true);
    });
    // Appended first: changing B in A, B, C gives A, B, C, N, then the last entry goes and N takes
    // B's slot, leaving A, N, C.
    newField = CreateField(FieldClass);
    // The new descriptor takes the old one's place, name and settings.
    FList.pop_back();
    FList[size_t(position)] = newField;
    oldField->FDataStruct = nullptr;
    if (oldField->Owner() == this) RemoveComponent(oldField);
    // Freed at the end of this block, after the values are converted with its type and size, and
    // after the last use of FieldName, which may refer to its own string.
    std::unique_ptr<TMTDataFieldEh> old(oldField);
    newField->Assign(oldField);
    // When the default alignments differ, the new type's default replaces the copied alignment,
    // even one chosen for the old field.
    if (oldField->DefaultAlignment() != newField->DefaultAlignment())
      newField->SetAlignment(newField->DefaultAlignment());
    // Assign does not copy the GUID, and later conversions match fields by it.
    newField->SetGUID(oldField->GUID());
    // The stored values follow the field into its new type.
    if (records) {
      for (int i = 0; i < records->Count(); ++i)
        records->Rec(i)->ConvertDataArrays([&](const TRecDataValues& Values) {
          TRecDataValues converted = Values;
          if (position < int(converted.size()))
            converted[size_t(position)] = ConvertData(oldField, Values[size_t(position)], newField);
          return converted;
        });
    }
    // FieldByName ignores case, so this takes over the caller's spelling: asking for TOTAL renames
    // Total to TOTAL.
    newField->SetFieldName(FieldName);
  }
  return newField;
}

void TMTDataStructEh::CheckFieldName(const String& FieldName) const {
  if (FieldName.isEmpty()) RaiseMsg<EDatabaseError>(SMTFieldNameMissing);
  if (FindField(FieldName)) DatabaseError(RtlMsg(SMTDuplicateFieldName, FieldName), FMemTableData);
}

TMTDataFieldEh* TMTDataStructEh::FindField(const String& FieldName) const {
  for (TMTDataFieldEh* f : FList)
    if (AnsiSameText(f->FieldName(), FieldName)) return f;
  return nullptr;
}

TMTDataFieldEh* TMTDataStructEh::FindFieldByGIUD(const String& GUID) const {
  for (TMTDataFieldEh* f : FList)
    if (f->GUID() == GUID) return f;
  return nullptr;
}

TMTDataFieldEh* TMTDataStructEh::FieldByName(const String& FieldName) const {
  TMTDataFieldEh* f = FindField(FieldName);
  if (!f) RaiseMsg<EDatabaseError>(SMTFieldNotFound, FieldName);
  return f;
}

int TMTDataStructEh::FieldIndex(const String& FieldName) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (SameText(FList[i]->FieldName(), FieldName)) return int(i);
  return -1;
}

void TMTDataStructEh::GetFieldList(std::vector<TMTDataFieldEh*>* List, const String& FieldNames) const {
  for (const String& name : FieldNames.split(QLatin1Char(';'))) {
    TMTDataFieldEh* f = FieldByName(name.trimmed());
    // A null List makes the call a plain check that the names exist.
    if (List) List->push_back(f);
  }
}

// Positions follow the order of the names: in A, B, C, the text C;A gives 2 and 0.
std::vector<int> TMTDataStructEh::FieldsIndex(const String& FieldNames) const {
  std::vector<int> result;
  if (FieldNames.contains(QLatin1Char(';'))) {
    for (const String& name : FieldNames.split(QLatin1Char(';')))
      result.push_back(FieldByName(name.trimmed())->Index());
    return result;
  }
  const int index = FieldIndex(FieldNames);
  if (index < 0) RaiseMsg<EDatabaseError>(SMTFieldNotFound, FieldNames);
  result.push_back(index);
  return result;
}

// ---- building --------------------------------------------------------------

namespace {

// A new descriptor set up by Setup; a setup that fails takes it away again.
template <typename F>
TMTDataFieldEh* SetUp(TMTDataFieldEh* Field, F&& Setup) {
  // Held by a unique_ptr until Setup succeeds; if it throws, the descriptor's destructor takes it
  // out of the structure and its column out of the records.
  std::unique_ptr<TMTDataFieldEh> made(Field);
  Setup(Field);
  return made.release();
}

}  // namespace

TMTDataFieldEh* TMTDataStructEh::CreateFieldForType(TFieldType DataType) {
  TMTDataFieldClassEh cls = DefaultDataFieldClass(DataType);
  if (!cls) RaiseMsg<EDatabaseError>(SMTUnsupportedFieldType, FieldTypeName(DataType));
  return SetUp(CreateField(cls), [DataType](TMTDataFieldEh* Field) { Field->AssignDataType(DataType); });
}

void TMTDataStructEh::BuildStructFromFieldDefs(const TFieldDefs* FieldDefs) {
  if (FMemTableData)
    FMemTableData->DestroyTable();
  else
    Clear();
  for (int i = 0; i < FieldDefs->Count(); ++i) BuildDataFieldForFieldDef(FieldDefs->Items(i));
}

TMTDataFieldEh* TMTDataStructEh::BuildDataFieldForFieldDef(const TFieldDef* FieldDef) {
  TMTDataFieldEh* field =
      BuildDataFieldForDef(FieldDef->Name(), FieldDef->DataType(), FieldDef->Size(), FieldDef->Precision());
  field->SetRequired(FieldDef->Required());
  if (FieldDef->DataType() == ftAutoInc) field->SetAutoIncrement(true);
  return field;
}

TMTDataFieldEh* TMTDataStructEh::BuildDataFieldForDef(const String& Name, TFieldType DataType, int Size,
                                                      int Precision) {
  return SetUp(CreateFieldForType(DataType), [&](TMTDataFieldEh* Field) {
    Field->SetFieldName(Name);
    // A precision of 0 counts as not given, and the descriptor keeps its own.
    if (auto* numeric = dynamic_cast<TMTNumericDataFieldEh*>(Field); numeric && Precision != 0)
      numeric->SetPrecision(Precision);
    if (Field->CanDinaSize()) Field->SetSize(Size);
  });
}

TMTDataFieldEh* TMTDataStructEh::BuildDataFieldForField(TField* Field) { return CreateFieldForType(Field->DataType()); }

TMTDataFieldEh* TMTDataStructEh::BuildAndCopyDataFieldForField(TField* Field) {
  return SetUp(BuildDataFieldForField(Field), [Field](TMTDataFieldEh* Made) {
    Made->SetFieldName(Field->FieldName());
    Made->AssignProps(Field);
  });
}

void TMTDataStructEh::BuildStructFromFields(const TFields* Fields) {
  if (FMemTableData)
    FMemTableData->DestroyTable();
  else
    Clear();
  for (int i = 0; i < Fields->Count(); ++i) {
    TField* field = Fields->Fields(i);
    // Only data and internally calculated fields get a descriptor, and so a place in the records;
    // other kinds, such as lookup fields, are passed over.
    if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) continue;
    TMTDataFieldEh* made = MTDatasetFeaturesFieldBuilder ? MTDatasetFeaturesFieldBuilder(this, field) : nullptr;
    if (!made) BuildAndCopyDataFieldForField(field);
  }
}

void TMTDataStructEh::BuildFieldDefsFromStruct(TFieldDefs* FieldDefs) const {
  FieldDefs->Clear();
  for (TMTDataFieldEh* f : FList) {
    TFieldDef* def = FieldDefs->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    if (auto* numeric = dynamic_cast<TMTNumericDataFieldEh*>(f)) def->SetPrecision(numeric->Precision());
  }
}

// ---- copies ----------------------------------------------------------------

void TMTDataStructEh::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TMTDataStructEh*>(Source);
  if (!source) {
    TComponent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  ++FConvertingRecords;
  auto done = ScopeExit([this] {
    --FConvertingRecords;
    EndUpdate(true);
  });
  // Comes before Clear, because it finds each old value through the descriptors that Clear
  // deletes. The records then have the source's layout shortly before the list does.
  ConvertRecordsData(source);
  Clear();
  for (TMTDataFieldEh* src : source->FList) {
    TMTDataFieldEh* field = CreateField(src->ClassType());
    field->SetGUID(src->GUID());
    field->Assign(src);
  }
}

std::unique_ptr<TMTDataStructEh> TMTDataStructEh::GetCopy() const {
  auto copy = std::make_unique<TMTDataStructEh>(nullptr, nullptr);
  for (TMTDataFieldEh* src : FList) {
    TMTDataFieldEh* field = copy->CreateField(src->ClassType());
    // The same GUID lets an edited copy find its old values when EndRestructure assigns it back,
    // even for renamed or moved fields.
    field->SetGUID(src->GUID());
    field->Assign(src);
  }
  // Building the copy raised the flag; once cleared, it shows only changes made afterwards.
  copy->ClearStructChanged();
  return copy;
}

void TMTDataStructEh::EndRestructure(std::unique_ptr<TMTDataStructEh> NewStructure, bool Apply) {
  if (Apply && NewStructure) Assign(NewStructure.get());
}

void TMTDataStructEh::EndUpdate(bool AStructChanged) {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && AStructChanged) StructChanged();
}

void TMTDataStructEh::StructChanged() {
  // A structure with a store passes the news on; one without, such as a copy, remembers it in the
  // flag.
  if (FMemTableData)
    FMemTableData->StructChanged();
  else
    FStructChanged = true;
  if (OnStructChanged) OnStructChanged(this);
}

void TMTDataStructEh::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (TMTDataFieldEh* f : FList) Proc(f);
}

// ---- converting records ----------------------------------------------------

TRecordsListEh* TMTDataStructEh::RecordsWithData() const {
  // A structure that the store does not use as its own must not touch the store's records.
  if (!FMemTableData || FMemTableData->DataStruct() != this) return nullptr;
  TRecordsListEh* records = FMemTableData->RecordsList();
  return records && records->Count() > 0 ? records : nullptr;
}

void TMTDataStructEh::ConvertRecordsData(const TMTDataStructEh* NewStruct) {
  TRecordsListEh* records = RecordsWithData();
  if (!records) return;
  const int count = NewStruct->Count();
  std::vector<const TMTDataFieldEh*> oldFields(size_t(count), nullptr);
  std::vector<int> oldPositions(size_t(count), -1);
  for (int j = 0; j < count; ++j) {
    // Matched by GUID: going from Id, Qty to Qty, Note gives positions 1 and -1, so a record 7, 3
    // becomes 3, Null.
    if (const TMTDataFieldEh* old = FindFieldByGIUD(NewStruct->DataFields(j)->GUID())) {
      oldFields[size_t(j)] = old;
      oldPositions[size_t(j)] = old->Index();
    }
  }
  auto convert = [&](const TRecDataValues& Values) {
    TRecDataValues converted(size_t(count), Variant::Null());
    for (int j = 0; j < count; ++j) {
      const int from = oldPositions[size_t(j)];
      if (from >= 0 && from < int(Values.size()))
        converted[size_t(j)] = ConvertData(oldFields[size_t(j)], Values[size_t(from)], NewStruct->DataFields(j));
    }
    return converted;
  };
  for (int i = 0; i < records->Count(); ++i) records->Rec(i)->ConvertDataArrays(convert);
}

Variant ConvertData(const TMTDataFieldEh* OldField, const Variant& OldValue, const TMTDataFieldEh* NewField) {
  Variant result;
  try {
    DataVarCast(result, OldValue, NewField->VarDataType());
  } catch (const EVariantError&) {
    // A value that cannot be cast to the new type becomes Null, so one bad value does not stop the
    // conversion of the rest.
    return Variant::Null();
  }
  if (result.IsNull()) return result;
  if (dynamic_cast<const TMTStringDataFieldEh*>(NewField) && result.IsText()) {
    const bool oldIsString = dynamic_cast<const TMTStringDataFieldEh*>(OldField) != nullptr;
    // Text is measured only when it may be too long: coming from another type, or from a larger
    // size. Monday going from Size 10 to 4 becomes Mond.
    if (!oldIsString || NewField->Size() < OldField->Size()) {
      const String text = result.AsString();
      if (text.size() > NewField->Size()) result = Variant::FromText(text.left(NewField->Size()), result.VType());
    }
  }
  return result;
}

RTL_CLASS_IMPL(TMTDataStructEh)
