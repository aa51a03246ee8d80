#pragma once
// The item base: everything a script can name is a variable item with a
// name, a value type, a type name and a value read and written through two
// overridable operations (TfsCustomVariable). Also here: the value types,
// routine parameters (TfsParamItem) and the base of compiled expressions.
//
// Ownership: a node of the program tree owns its children through
// std::unique_ptr (TfsOwnedList for lists); references to items owned
// elsewhere (a designator's steps refer to variables of the program) are
// plain pointers.

#include "script/OwnedList.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <memory>

class TfsScript;

// Run-time errors of the engine itself (bad handler names, missing
// arguments, bad object values...). Range errors use ERangeError.
RTL_DECLARE_EXCEPTION(EfsError, Exception)

// The value type of an item.
enum TfsVarType {
  fvtInt,
  fvtBool,
  fvtFloat,
  fvtChar,
  fvtString,
  fvtClass,
  fvtArray,
  fvtVariant,
  fvtEnum,
  fvtConstructor,
  fvtInt64
};

// A value type together with its type name (class or enumeration name).
struct TfsTypeRec {
  TfsVarType Typ = fvtVariant;
  String TypeName;
};

// The host's hook asked on each read of a typed variable.
using TfsGetVariableValueEvent =
    std::function<Variant(const String& VarName, TfsVarType VarTyp, const Variant& OldValue)>;

// An owner tag stamped into items (see TfsScript::AddedBy). The tag value 1
// marks the library bindings.
using TfsOwnerTag = const void*;
inline TfsOwnerTag const fsBindingsTag = reinterpret_cast<TfsOwnerTag>(quintptr(1));

class TfsParamItem;

// The base of every item. It owns the item's parameters.
class TfsCustomVariable : public TObject {
  RTL_CLASS(TfsCustomVariable, TObject)
 public:
  TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);
  ~TfsCustomVariable() override;

  virtual void SetValue(const Variant& Value);
  virtual Variant GetValue();
  Variant Value() { return GetValue(); }

  // ---- parameters
  int Count() const { return FParams.Count(); }
  TfsParamItem* Params(int Index) const { return FParams.Get(Index); }
  TfsParamItem* GetParam(int Index) const { return Params(Index); }
  TfsParamItem* AddParam(std::unique_ptr<TfsParamItem> Param);
  // Moves the parameters of Other to the end of this item's list.
  void TakeParams(TfsCustomVariable& Other) { FParams.TakeAll(Other.FParams); }
  int GetNumberOfRequiredParams() const;

  // "Integer", "Boolean", "Extended", ... or the type name of class and
  // enumeration items; used in compiler messages.
  String GetFullTypeName() const;
  // Direct access to the stored value.
  Variant* PValue() { return &FValue; }
  const Variant& StoredValue() const { return FValue; }

  const String& Name() const { return FName; }
  void SetName(const String& v);
  const String& UppercaseName() const { return FUppercaseName; }
  RTL_PUBLIC_PROPERTY(TfsOwnerTag, AddedBy, nullptr, )
  RTL_PUBLIC_PROPERTY(bool, IsMacro, false, )
  RTL_PUBLIC_PROPERTY(bool, IsReadOnly, false, )
  RTL_PUBLIC_PROPERTY(bool, NeedResult, true, )
  RTL_PUBLIC_PROPERTY(TfsCustomVariable*, RefItem, nullptr, )
  RTL_PUBLIC_PROPERTY(String, SourcePos, String(), )
  RTL_PUBLIC_PROPERTY(String, SourceUnit, String(), )
  RTL_PUBLIC_PROPERTY(TfsVarType, Typ, fvtVariant, )
  RTL_PUBLIC_PROPERTY(String, TypeName, String(), )

  TfsGetVariableValueEvent OnGetVarValue;

 private:
  String FName;
  String FUppercaseName;
  Variant FValue;
  TfsOwnedList<TfsParamItem> FParams;
};

// A parameter of a routine or method; takes its argument unconverted.
class TfsParamItem : public TfsCustomVariable {
 public:
  TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional, bool AIsVarParam);

  bool IsOptional() const { return FIsOptional; }
  bool IsVarParam() const { return FIsVarParam; }
  // The value a left-out optional argument takes.
  const Variant& DefValue() const { return FDefValue; }
  void SetDefValue(const Variant& v) { FDefValue = v; }

 private:
  Variant FDefValue;
  bool FIsOptional;
  bool FIsVarParam;
};

// Base of compiled expressions (see Expressions.h). Source is the
// expression's source text, handed to macro routines instead of its value.
class TfsCustomExpression : public TfsCustomVariable {
 public:
  using TfsCustomVariable::TfsCustomVariable;
  const String& Source() const { return FSource; }
  void SetSource(const String& v) { FSource = v; }

 private:
  String FSource;
};
