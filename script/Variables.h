#pragma once
// The plain items: variables that convert what they are given to their value
// type, string variables and registered type names.

#include "script/CustomVariable.h"

// A variable that converts what it is given to its value type.
class TfsVariable : public TfsCustomVariable {
 public:
  using TfsCustomVariable::TfsCustomVariable;
  void SetValue(const Variant& Value) override;
  Variant GetValue() override;
};

// A Char or String variable; keeps its text apart.
class TfsStringVariable : public TfsVariable {
 public:
  using TfsVariable::TfsVariable;
  void SetValue(const Variant& Value) override;
  Variant GetValue() override;
  // The stored text (the string designator writes characters in place).
  String& Str() { return FStr; }

 private:
  String FStr;
};

// A registered type name.
class TfsTypeVariable : public TfsCustomVariable {
 public:
  using TfsCustomVariable::TfsCustomVariable;
};
