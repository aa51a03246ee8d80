#pragma once
// Field definitions (the columns a dataset supplies) and the dataset's list
// of field objects.

#include "platform/data/DBTypes.h"

#include <memory>
#include <vector>

class TDataSet;
class TField;

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TSet<TFieldAttribute>;

class TFieldDef {
 public:
  TFieldDef(const String& name, TFieldType type, int size, bool required)
      : FName(name), FDataType(type), FSize(size) {
    if (required) FAttributes.Include(faRequired);
  }
  String Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType v) { FDataType = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int v) { FPrecision = v; }
  bool Required() const { return FAttributes.Contains(faRequired); }
  void SetRequired(bool v) { v ? FAttributes.Include(faRequired) : FAttributes.Exclude(faRequired); }
  TFieldAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TFieldAttributes v) { FAttributes = v; }
  // 1-based position in the definitions.
  int FieldNo() const { return FFieldNo; }
  // Read-only column (e.g. a joined or computed column of a query).
  bool ReadOnly() const { return FAttributes.Contains(faReadonly); }
  void SetReadOnly(bool v) { v ? FAttributes.Include(faReadonly) : FAttributes.Exclude(faReadonly); }
  // Auto-increment column: filled by the store on insert.
  bool AutoIncrement() const { return FDataType == ftAutoInc || FAutoIncrement; }
  void SetAutoIncrement(bool v) { FAutoIncrement = v; }
  // Creates the default field object for this definition in the dataset.
  TField* CreateField(TDataSet* dataSet) const;

 private:
  String FName;
  TFieldType FDataType;
  int FSize;
  int FPrecision = 0;
  TFieldAttributes FAttributes;
  bool FAutoIncrement = false;
  int FFieldNo = 0;
  friend class TFieldDefs;
};

class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet* owner) : FDataSet(owner) {}
  int Count() const { return int(FItems.size()); }
  TFieldDef* Items(int index) const;
  TFieldDef* operator[](int index) const { return Items(index); }
  TFieldDef* AddFieldDef();
  // Adds a definition; raises "Duplicate field name" for a name already there.
  TFieldDef* Add(const String& name, TFieldType type, int size = 0, bool required = false);
  void Clear();
  int IndexOf(const String& name) const;  // case-insensitive, -1 when absent
  TFieldDef* Find(const String& name) const;  // raises "Field 'X' not found"
  // Whether the definitions reflect the current source of the dataset.
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool v) { FUpdated = v; }
  // Asks the dataset to (re)build its definitions without opening it.
  void Update();

 private:
  TDataSet* FDataSet;
  std::vector<std::unique_ptr<TFieldDef>> FItems;
  bool FUpdated = false;
};

// The dataset's fields in display order.
class TFields {
 public:
  explicit TFields(TDataSet* owner) : FDataSet(owner) {}
  int Count() const { return int(FList.size()); }
  TField* operator[](int index) const { return Fields(index); }
  TField* Fields(int index) const;
  TField* FindField(const String& name) const;  // case-insensitive, nullptr when absent
  TField* FieldByName(const String& name) const;  // raises "Field 'X' not found"
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* field) const;
  void Add(TField* field);
  void Remove(TField* field);
  void Move(int from, int to);
  void Clear() { FList.clear(); }
  TDataSet* DataSet() const { return FDataSet; }
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

 private:
  TDataSet* FDataSet;
  std::vector<TField*> FList;
};
