#pragma once
// Report variables: named values (usually expression texts) grouped under
// categories. A variable whose name starts with one blank is a category
// header; the variables after it, up to the next header, belong to it.
//
//   vars.Add()->SetName(" Sales");           // a header
//   vars.SetVariables("Total", "<Sum>");     // appended at the end
//   vars.GetVariablesList("Sales", List);
//
// Files are report XML: <variables><item Name="..." Value="..."/>...</variables>.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"

class TfrxXMLItem;

class TfrxVariable : public TCollectionItem {
  RTL_CLASS(TfrxVariable, TCollectionItem)
 public:
  explicit TfrxVariable(TCollection* ACollection) : TCollectionItem(ACollection) {}

  RTL_PROPERTY(String, Name, String(), )
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value) { FValue = Value; }
  RTL_PUBLISH(Value)

 private:
  Variant FValue = Variant::Null();
};

class TfrxVariables : public TCollection {
  RTL_CLASS(TfrxVariables, TCollection)
 public:
  TfrxVariables();

  TfrxVariable* Add() { return static_cast<TfrxVariable*>(TCollection::Add()); }
  TfrxVariable* Insert(int Index) { return static_cast<TfrxVariable*>(TCollection::Insert(Index)); }
  TfrxVariable* Items(int Index) const { return static_cast<TfrxVariable*>(TCollection::Items(Index)); }
  // The first variable named Name (any case, headers included), -1 when none.
  int IndexOf(const String& Name) const;
  // The value of Name, Null when there is none.
  Variant Variables(const String& Name) const;
  // Sets the value of Name, appending the variable when there is none.
  void SetVariables(const String& Name, const Variant& Value);
  // Sets AName when it exists anywhere, else inserts it at the end of the
  // category; nothing when the category does not exist.
  void AddVariable(const String& ACategory, const String& AName, const Variant& AValue);
  void DeleteVariable(const String& Name);
  // Frees the header and its variables.
  void DeleteCategory(const String& Name);
  void GetCategoriesList(TStrings* List, bool ClearList = true) const;
  // The names of a category's variables; with an empty Category those before
  // the first header.
  void GetVariablesList(const String& Category, TStrings* List) const;

  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream* Stream);
  void LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat);
  void SaveToFile(const String& FileName);
  void SaveToStream(TStream* Stream);
  void SaveToXMLItem(TfrxXMLItem* Item);

 private:
  // Index of the header of Category, -1 when none.
  int CategoryIndex(const String& Category) const;
  // The index after the last variable of the category starting at Header.
  int CategoryEnd(int Header) const;
};

// Values keyed by the text of any value (offered to scripts).
class TfrxArray : public TCollection {
  RTL_CLASS(TfrxArray, TCollection)
 public:
  TfrxArray();
  TfrxVariable* Items(int Index) const { return static_cast<TfrxVariable*>(TCollection::Items(Index)); }
  int IndexOf(const Variant& Name) const;
  Variant Variables(const Variant& Index) const;
  void SetVariables(const Variant& Index, const Variant& Value);
};

// The variables every report sees.
TfrxVariables* frxGlobalVariables();
