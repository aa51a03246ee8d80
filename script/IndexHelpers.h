#pragma once
// Index access items: a Variant array's elements and a string's characters,
// read and written through the item in front of them (the accessor items
// of array variables and the system library's __ArrayHelper and
// __StringHelper).

#include "script/ClassMembers.h"

// Index access to a Variant array (the value of the item in front).
class TfsArrayHelper : public TfsCustomHelper {
 public:
  // DimCount -1: one required and two optional indexes.
  TfsArrayHelper(const String& AName, int DimCount, TfsVarType Typ, const String& TypeName);
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

 private:
  Variant* Target() const;
};

// Index access to one character of a string.
class TfsStringHelper : public TfsCustomHelper {
 public:
  TfsStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
};
