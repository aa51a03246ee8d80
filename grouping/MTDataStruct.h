#pragma once
// TMTDataStructEh: the structure of in-memory table data, an ordered list of
// field descriptors (MTDataField.h, MTTypedDataFields.h). It builds itself
// from dataset field definitions or fields, finds fields by name, copies
// itself, and converts the store's records when it changes:
//
//   TMTDataStructEh* s = store->DataStruct();
//   s->BuildDataFieldForDef("Id", ftAutoInc, 0, 0);
//   s->BuildDataFieldForDef("Name", ftString, 40, 0);
//   std::vector<int> key = s->FieldsIndex("Id;Name");
//
// A change of the whole structure goes through a copy:
//
//   std::unique_ptr<TMTDataStructEh> copy = s->BeginRestructure();
//   copy->FieldByName("Name")->SetSize(5);
//   s->EndRestructure(std::move(copy), true);  // values cut to 5 characters
//
// The structure owns its descriptors. It belongs to a table data store
// (MemTableData.h) or is a detached copy; a change is passed to the store
// (StructChanged) unless the structure is updating.

#include "grouping/MTDataField.h"

#include <functional>
#include <memory>
#include <vector>

class TFieldDef;
class TFieldDefs;
class TFields;
class TMemTableDataEh;

class TMTDataStructEh : public TComponent {
  RTL_CLASS(TMTDataStructEh, TComponent)
 public:
  // A structure owned by AOwner; it belongs to AOwner when that is a table
  // data store.
  explicit TMTDataStructEh(TComponent* AOwner);
  // A structure owned by AOwner that belongs to AMemTableData (nullptr: a
  // detached structure).
  TMTDataStructEh(TComponent* AOwner, TMemTableDataEh* AMemTableData);
  ~TMTDataStructEh() override;

  TMemTableDataEh* MemTableData() const { return FMemTableData; }

  int Count() const { return int(FList.size()); }
  // Raises "List index out of bounds (%d)" for a bad index.
  TMTDataFieldEh* DataFields(int Index) const;

  // Frees every descriptor.
  void Clear();
  // A new descriptor of FieldClass (a TMTDataFieldEh class), owned and
  // appended, with the next field identifier.
  TMTDataFieldEh* CreateField(TMTDataFieldClassEh FieldClass);
  template <typename T>
  T* CreateField() {
    return static_cast<T*>(CreateField(T::StaticClass()));
  }
  // Appends a descriptor made elsewhere (its owner stays).
  void InsertField(TMTDataFieldEh* Field);
  // Takes a descriptor of this structure out of it; the caller frees it.
  void RemoveField(TMTDataFieldEh* Field);
  // Replaces the named descriptor by one of FieldClass in its place, with
  // the same settings and identity; the stored values of the field are
  // converted to the new type (ConvertData).
  TMTDataFieldEh* ChangeFieldType(const String& FieldName, TMTDataFieldClassEh FieldClass);

  // Raises "Field name missing" or "Duplicate field name '%s'".
  void CheckFieldName(const String& FieldName) const;
  // The descriptor named FieldName (any case), or nullptr.
  TMTDataFieldEh* FindField(const String& FieldName) const;
  TMTDataFieldEh* FindFieldByGIUD(const String& GUID) const;
  // As FindField, raising "Field '%s' not found".
  TMTDataFieldEh* FieldByName(const String& FieldName) const;
  // Position of the field named FieldName (ASCII letters in any case), -1.
  int FieldIndex(const String& FieldName) const;
  // Appends the descriptors of a ";" list of names to List.
  void GetFieldList(std::vector<TMTDataFieldEh*>* List, const String& FieldNames) const;
  // Positions of the fields of a ";" list of names, in the order listed; an
  // unknown name raises "Field '%s' not found".
  std::vector<int> FieldsIndex(const String& FieldNames) const;

  // Building from the data-access model. A type without a descriptor class
  // is refused ("Field type %s can not be kept in table data").
  void BuildStructFromFieldDefs(const TFieldDefs* FieldDefs);
  TMTDataFieldEh* BuildDataFieldForFieldDef(const TFieldDef* FieldDef);
  TMTDataFieldEh* BuildDataFieldForDef(const String& Name, TFieldType DataType, int Size, int Precision);
  TMTDataFieldEh* BuildDataFieldForField(TField* Field);
  TMTDataFieldEh* BuildAndCopyDataFieldForField(TField* Field);
  // Empties the store and takes the data and internal-calc fields of Fields.
  void BuildStructFromFields(const TFields* Fields);
  void BuildFieldDefsFromStruct(TFieldDefs* FieldDefs) const;

  // Takes Source's descriptors (classes, settings and identities); the
  // store's records are converted to the new structure first.
  void Assign(TPersistent* Source) override;
  // A detached structure with descriptors of the same classes, identities
  // and settings.
  std::unique_ptr<TMTDataStructEh> GetCopy() const;
  std::unique_ptr<TMTDataStructEh> BeginRestructure() const { return GetCopy(); }
  // Assigns NewStructure when Apply; NewStructure is freed either way.
  void EndRestructure(std::unique_ptr<TMTDataStructEh> NewStructure, bool Apply);

  void BeginUpdate() { ++FUpdateCount; }
  // StructChanged when the count drops to 0 and AStructChanged is set.
  void EndUpdate(bool AStructChanged);
  int UpdateCount() const { return FUpdateCount; }
  // The store's StructChanged, or the flag for a structure without a store;
  // then OnStructChanged.
  void StructChanged();
  bool StructChangedFlag() const { return FStructChanged; }
  void ClearStructChanged() { FStructChanged = false; }
  // Goes up with every change of the structure, also while updating: a
  // cache of field positions compares it with the value it was made at.
  Int64 StructVersion() const { return FVersion; }
  RTL_EVENT(TNotifyEvent, OnStructChanged)

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // Called by a descriptor whose setting changed.
  void FieldChanged();
  // A descriptor a component stream made joins: appended, with the next
  // field identifier.
  void AdoptReadField(TMTDataFieldEh* Field);

 private:
  friend class TMTDataFieldEh;
  // Called by descriptors joining or leaving.
  void AppendToList(TMTDataFieldEh* Field);
  void RemoveFromList(TMTDataFieldEh* Field);
  void MoveInList(TMTDataFieldEh* Field, int NewIndex);
  // Converts the store's records to the fields of NewStruct, paired with
  // this structure's fields by GUID.
  void ConvertRecordsData(const TMTDataStructEh* NewStruct);
  // The store's records list when the store holds records, else nullptr.
  class TRecordsListEh* RecordsWithData() const;
  // Applies a change of the field list to every value array of the store's
  // records, so that they keep one value per field (not while the records
  // are converted as a whole).
  void ReshapeRecords(const std::function<void(std::vector<Variant>&)>& Change);
  // The descriptor of a new class for a data type; refuses types without one.
  TMTDataFieldEh* CreateFieldForType(TFieldType DataType);

  std::vector<TMTDataFieldEh*> FList;
  TMemTableDataEh* FMemTableData = nullptr;
  Int64 FNextFieldId = 0;
  bool FStructChanged = false;
  int FUpdateCount = 0;
  Int64 FVersion = 0;
  // Above 0 while the records are converted as a whole.
  int FConvertingRecords = 0;
};

// Builds the descriptor of a dataset field when a dataset-features object is
// registered for the field's dataset class; nullptr lets the structure build
// it itself. The grid tools set it when they register their features.
using TMTDataFieldBuilderEh = std::function<TMTDataFieldEh*(TMTDataStructEh* DataStruct, TField* Field)>;
extern TMTDataFieldBuilderEh MTDatasetFeaturesFieldBuilder;

// Converts one stored value from a field to another (a failed variant cast
// gives Null; text going into a string field is cut to its size).
Variant ConvertData(const TMTDataFieldEh* OldField, const Variant& OldValue, const TMTDataFieldEh* NewField);
