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

#include "script/ItemList.h"
#include "script/SourcePos.h"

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

// The base of every item. Its list (TfsItemList) holds the item's
// parameters, in declaration order.
//
// A program holds an item for every node of its expressions, so an item is
// kept small: its value, reference item, position, type and flags are
// fields; what most items (the nodes, the statements' operands) leave
// empty — name, type name, unit, owner tag, host hook — lives in a block
// made when the first of them is set.
class TfsCustomVariable : public TfsItemList {
  RTL_CLASS(TfsCustomVariable, TfsItemList)
 public:
  TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);
  ~TfsCustomVariable() override;

  virtual void SetValue(const Variant& Value);
  virtual Variant GetValue();
  Variant Value() { return GetValue(); }

  // ---- parameters (the entries of the list)
  TfsParamItem* Params(int Index) const;
  TfsParamItem* GetParam(int Index) const { return Params(Index); }
  TfsParamItem* AddParam(std::unique_ptr<TfsParamItem> Param);
  // Moves the parameters of Other to the end of this item's list.
  void TakeParams(TfsCustomVariable& Other);
  int GetNumberOfRequiredParams() const;

  // "Integer", "Boolean", "Extended", ... or the type name of class and
  // enumeration items; used in compiler messages.
  String GetFullTypeName() const;
  // Direct access to the stored value.
  Variant* PValue() { return &FValue; }
  const Variant& StoredValue() const { return FValue; }

  const String& Name() const { return FExtra ? FExtra->Name : EmptyText(); }
  void SetName(const String& v);
  const String& UppercaseName() const;
  TfsOwnerTag AddedBy() const { return FExtra ? FExtra->AddedBy : nullptr; }
  void SetAddedBy(TfsOwnerTag v);
  bool IsMacro() const { return FIsMacro; }
  void SetIsMacro(bool v) { FIsMacro = v; }
  bool IsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool v) { FIsReadOnly = v; }
  bool NeedResult() const { return FNeedResult; }
  void SetNeedResult(bool v) { FNeedResult = v; }
  TfsCustomVariable* RefItem() const { return FRefItem; }
  void SetRefItem(TfsCustomVariable* v) { FRefItem = v; }
  // The declaration's position ("line:column"), kept as a position.
  String SourcePos() const { return FSourcePos.Text(); }
  void SetSourcePos(const String& v) { FSourcePos = TfsSourcePos::FromText(v); }
  TfsSourcePos Pos() const { return FSourcePos; }
  void SetPos(TfsSourcePos v) { FSourcePos = v; }
  const String& SourceUnit() const { return FExtra ? FExtra->SourceUnit : EmptyText(); }
  void SetSourceUnit(const String& v);
  TfsVarType Typ() const { return TfsVarType(FTyp); }
  void SetTyp(TfsVarType v) { FTyp = uint8_t(v); }
  const String& TypeName() const { return FTypeName ? *FTypeName : EmptyText(); }
  void SetTypeName(const String& v);

  // The host's hook asked on each read (typed variables).
  const TfsGetVariableValueEvent& OnGetVarValue() const;
  void SetOnGetVarValue(const TfsGetVariableValueEvent& v);
  bool HasGetVarValue() const { return FHasHook; }

 private:
  struct TExtra {
    String Name;
    String UppercaseName;  // made when first asked for
    String SourceUnit;
    TfsOwnerTag AddedBy = nullptr;
    TfsGetVariableValueEvent OnGetVarValue;
    ~TExtra();
  };
  static const String& EmptyText();
  TExtra& Extra();

  Variant FValue;
  TfsCustomVariable* FRefItem = nullptr;
  TExtra* FExtra = nullptr;           // owned
  const String* FTypeName = nullptr;  // one copy per type name (fsSharedName)
  TfsSourcePos FSourcePos;
  uint8_t FTyp;
  bool FIsMacro = false;
  bool FIsReadOnly = false;
  bool FNeedResult = true;
  bool FHasHook = false;
};

// Stores Value into Stored: over a plain value (neither text nor array),
// which holds nothing to release, the copy is made in place and in line;
// over any other by the general assignment.
[[gnu::always_inline]] inline void fsStoreValue(Variant& Stored, const Variant& Value) {
  if (Stored.IsPlain())
    new (&Stored) Variant(Value);
  else
    Stored = Value;
}

// The one copy of a name kept for every item and statement that refers to
// it (type names, unit names: few, and each kept for the rest of the
// program); nullptr for the empty name.
const String* fsSharedName(const String& Name);

// A parameter of a routine or method; takes its argument unconverted.
class TfsParamItem : public TfsCustomVariable {
 public:
  TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional, bool AIsVarParam);

  bool IsOptional() const { return FIsOptional; }
  bool IsVarParam() const { return FIsVarParam; }
  // SetValue of an argument's value that is not needed after: moved in,
  // not copied (a text's or an array's shared data is not counted again).
  void TakeValue(Variant&& Value) {
    if (!IsReadOnly()) *PValue() = std::move(Value);
  }
  // The value a left-out optional argument takes.
  const Variant& DefValue() const { return FDefValue; }
  void SetDefValue(const Variant& v) { FDefValue = v; }

 private:
  Variant FDefValue;
  bool FIsOptional;
  bool FIsVarParam;
};

inline TfsParamItem* TfsCustomVariable::Params(int Index) const { return static_cast<TfsParamItem*>(Entry(Index)); }

// Base of compiled expressions (see Expressions.h). Source is the
// expression's source text, handed to macro routines instead of its value.
class TfsCustomExpression : public TfsCustomVariable {
 public:
  using TfsCustomVariable::TfsCustomVariable;
  const String& Source() const { return FSource; }
  void SetSource(const String& v) { FSource = v; }
  // The value of an expression that is one constant, read in place;
  // nullptr for any other expression.
  virtual const Variant* ConstantValue() { return nullptr; }

 private:
  String FSource;
};
