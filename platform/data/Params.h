#pragma once
// Parameters of queries and commands: a named, typed value.

#include "platform/data/DBTypes.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <vector>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
 public:
  TParam(const String& name, TFieldType dataType = ftUnknown, TParamType paramType = ptInput)
      : FName(name), FDataType(dataType), FParamType(paramType) {}
  String Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  // The declared type; assigning a value to a parameter of unknown type
  // takes the value's type.
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType v) { FDataType = v; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType v) { FParamType = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int v) { FPrecision = v; }

  Variant Value() const { return FValue; }
  void SetValue(const Variant& v);
  bool IsNull() const;
  void Clear();
  String AsString() const;
  void SetAsString(const String& v);
  Integer AsInteger() const;
  void SetAsInteger(Integer v);
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 v);
  double AsFloat() const;
  void SetAsFloat(double v);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);
  void SetAsDate(TDateTime v);
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  void Assign(const TParam& other);

 private:
  String FName;
  TFieldType FDataType;
  TParamType FParamType;
  int FSize = 0;
  int FPrecision = 0;
  Variant FValue;
};

class TParams {
 public:
  TParams() = default;
  int Count() const { return int(FItems.size()); }
  TParam* Items(int index) const;
  TParam* operator[](int index) const { return Items(index); }
  TParam* CreateParam(TFieldType dataType, const String& name, TParamType paramType);
  TParam* Add(const String& name, TFieldType dataType = ftUnknown) {
    return CreateParam(dataType, name, ptInput);
  }
  // Case-insensitive; nullptr when absent.
  TParam* FindParam(const String& name) const;
  // Raises "Parameter 'X' not found".
  TParam* ParamByName(const String& name) const;
  void Clear() { FItems.clear(); }
  void Remove(TParam* param);
  // Values of a ";" list of parameters (variant array for several).
  Variant ParamValues(const String& names) const;
  void SetParamValues(const String& names, const Variant& value);
  // Collects ":name" markers of an SQL text (outside quotes; "::" is a
  // literal colon) as parameters, keeping existing ones by name; with
  // doCreate false only returns the text with each marker replaced by "?".
  String ParseSQL(const String& sql, bool doCreate);

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};
