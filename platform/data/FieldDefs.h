#pragma once
// Field definitions: the columns a dataset supplies (name, type, size,
// attributes), from which it makes its default fields when none are declared.

#include "platform/data/DBTypes.h"

#include <memory>
#include <vector>

class TDataSet;
class TField;

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
RTL_ENUM_INFO(TFieldAttribute, "faHiddenCol", "faReadonly", "faRequired", "faLink", "faUnNamed", "faFixed")
using TFieldAttributes = TSet<TFieldAttribute>;
RTL_SET_INFO(TFieldAttributes, TFieldAttribute)

class TFieldDef : public TPersistent {
  RTL_CLASS(TFieldDef, TPersistent)
 public:
  // FieldNo: 1-based position in the definitions (TFieldDefs gives it).
  TFieldDef(const String& name, TFieldType type, int size, bool required, int fieldNo = 0);

  RTL_PROPERTY(TFieldAttributes, Attributes, TFieldAttributes(), )
  RTL_PROPERTY(TFieldType, DataType, ftUnknown, )
  RTL_PROPERTY(String, Name, String(), )
  RTL_PROPERTY(int, Precision, 0, )
  RTL_PROPERTY(int, Size, 0, )
  bool Required() const { return Attributes().Contains(faRequired); }
  void SetRequired(bool v) { SetAttribute(faRequired, v); }
  int FieldNo() const { return FFieldNo; }
  // Read-only column (e.g. a joined or computed column of a query).
  bool ReadOnly() const { return Attributes().Contains(faReadonly); }
  void SetReadOnly(bool v) { SetAttribute(faReadonly, v); }
  // Auto-increment column: filled by the store on insert.
  bool AutoIncrement() const { return DataType() == ftAutoInc || FAutoIncrement; }
  void SetAutoIncrement(bool v) { FAutoIncrement = v; }
  // Creates the default field object for this definition in the dataset.
  TField* CreateField(TDataSet* dataSet) const;

 private:
  void SetAttribute(TFieldAttribute a, bool on);

  bool FAutoIncrement = false;
  int FFieldNo;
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
  int IndexOf(const String& name) const;      // case-insensitive, -1 when absent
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
