#pragma once
// Parameters of queries and commands: a named, typed value.

#include "platform/data/DBTypes.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <vector>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
RTL_ENUM_INFO(TParamType, "ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult")

// A parameter; Assign copies another's name, value and declared type.
class TParam : public TPersistent {
  RTL_CLASS(TParam, TPersistent)
 public:
  TParam(const String& name, TFieldType dataType = ftUnknown, TParamType paramType = ptInput)
      : FName(name), FDataType(dataType), FParamType(paramType) {}

  // Assigning a value to a parameter of unknown type gives it the value's
  // type. Published first, so that a copy ends with the declared type.
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& v);
  RTL_PUBLISH(Value)
  RTL_PROPERTY(String, Name, String(), )
  // The declared type.
  RTL_PROPERTY(TFieldType, DataType, ftUnknown, )
  RTL_PROPERTY(TParamType, ParamType, ptUnknown, )
  RTL_PROPERTY(int, Size, 0, )
  RTL_PROPERTY(int, Precision, 0, )

  bool IsNull() const;
  void Clear();
  String AsString() const;
  void SetAsString(const String& v);
  // Bytes (ftBlob), kept as fields keep them: one character per byte.
  QByteArray AsBlob() const;
  void SetAsBlob(const QByteArray& v);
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

 private:
  // Stores a value of a known type.
  void SetTypedValue(TFieldType type, Variant v) {
    FDataType = type;
    FValue = std::move(v);
  }

  Variant FValue;
};

class TParams {
 public:
  TParams() = default;
  int Count() const { return int(FItems.size()); }
  TParam* Items(int index) const;
  TParam* operator[](int index) const { return Items(index); }
  TParam* CreateParam(TFieldType dataType, const String& name, TParamType paramType);
  TParam* Add(const String& name, TFieldType dataType = ftUnknown) { return CreateParam(dataType, name, ptInput); }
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
