#pragma once
// TFields: a dataset's field objects in display order. Fields join and leave
// it through TField::SetDataSet; the list does not own them (the dataset
// frees them when it goes).

#include "platform/data/DBTypes.h"

#include <vector>

class TDataSet;
class TField;

class TFields {
 public:
  explicit TFields(TDataSet* owner) : FDataSet(owner) {}
  int Count() const { return int(FList.size()); }
  TField* operator[](int index) const { return Fields(index); }
  // Raises "Field index out of range".
  TField* Fields(int index) const;
  TField* FindField(const String& name) const;    // case-insensitive, nullptr when absent
  TField* FieldByName(const String& name) const;  // raises "Field 'X' not found"
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* field) const;
  // Raises "Duplicate field name" for a named field whose name is taken.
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
