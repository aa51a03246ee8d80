#pragma once
// Items: everything a script can name is a variable item with a name, a value
// type, a type name and a value read and written through two overridable
// operations. This header holds the item bases and the plain items:
// variables, string variables, type items, routine parameters and routines.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <QList>

#include <functional>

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

// An ordered list of owned objects. Entries may be nullptr (set expressions
// use that as their range marker).
class TfsItemList : public TObject {
 public:
  TfsItemList() = default;
  ~TfsItemList() override;

  // Frees every object of the list, first to last, and empties it.
  virtual void Clear();
  int Count() const { return int(FItems.size()); }
  void Add(TObject* Item) { FItems.append(Item); }
  // Takes the first entry holding Item out without freeing it.
  void Remove(TObject* Item) { FItems.removeOne(Item); }
  TObject* Get(int Index) const { return FItems.at(Index); }

 protected:
  QList<TObject*> FItems;
};

class TfsParamItem;

// The base of every item. Its list holds the item's parameters.
class TfsCustomVariable : public TfsItemList {
 public:
  TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);

  virtual void SetValue(const Variant& Value);
  virtual Variant GetValue();
  Variant Value() { return GetValue(); }

  TfsParamItem* Params(int Index) const;
  TfsParamItem* GetParam(int Index) const { return Params(Index); }
  int GetNumberOfRequiredParams() const;
  // "Integer", "Boolean", "Extended", ... or the type name of class and
  // enumeration items; used in compiler messages.
  String GetFullTypeName() const;
  // Direct access to the stored value.
  Variant* PValue() { return &FValue; }

  TfsOwnerTag AddedBy() const { return FAddedBy; }
  void SetAddedBy(TfsOwnerTag v) { FAddedBy = v; }
  bool IsMacro() const { return FIsMacro; }
  void SetIsMacro(bool v) { FIsMacro = v; }
  bool IsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool v) { FIsReadOnly = v; }
  const String& Name() const { return FName; }
  void SetName(const String& v);
  bool NeedResult() const { return FNeedResult; }
  void SetNeedResult(bool v) { FNeedResult = v; }
  TfsCustomVariable* RefItem() const { return FRefItem; }
  void SetRefItem(TfsCustomVariable* v) { FRefItem = v; }
  const String& SourcePos() const { return FSourcePos; }
  void SetSourcePos(const String& v) { FSourcePos = v; }
  const String& SourceUnit() const { return FSourceUnit; }
  void SetSourceUnit(const String& v) { FSourceUnit = v; }
  TfsVarType Typ() const { return FTyp; }
  void SetTyp(TfsVarType v) { FTyp = v; }
  const String& TypeName() const { return FTypeName; }
  void SetTypeName(const String& v) { FTypeName = v; }
  const String& UppercaseName() const { return FUppercaseName; }

  TfsGetVariableValueEvent OnGetVarValue;

 protected:
  TfsOwnerTag FAddedBy = nullptr;
  bool FIsMacro = false;
  bool FIsReadOnly = false;
  String FName;
  bool FNeedResult = true;
  TfsCustomVariable* FRefItem = nullptr;
  String FSourcePos;
  String FSourceUnit;
  TfsVarType FTyp;
  String FTypeName;
  String FUppercaseName;
  Variant FValue;
};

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

// A parameter of a routine or method; takes its argument unconverted.
class TfsParamItem : public TfsCustomVariable {
 public:
  TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
               bool AIsVarParam);

  Variant DefValue;
  bool IsOptional;
  bool IsVarParam;
};

// Base of compiled expressions (see Expressions.h). Source is the
// expression's source text, handed to macro routines instead of its value.
class TfsCustomExpression : public TfsCustomVariable {
 public:
  using TfsCustomVariable::TfsCustomVariable;
  const String& Source() const { return FSource; }
  void SetSource(const String& v) { FSource = v; }

 protected:
  String FSource;
};

// A script routine: its parameters, its local program and, for a function,
// the Result variable.
class TfsProcVariable : public TfsCustomVariable {
 public:
  TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                  bool AIsFunc = true);
  ~TfsProcVariable() override;

  // Runs the routine; the caller has assigned the arguments to the
  // parameters. A function returns its Result, a procedure Null.
  Variant GetValue() override;
  void SetValue(const Variant&) override {}

  // Adds a parameter to the routine and to its local program's table.
  void AddParam(TfsParamItem* Param);

  bool Executing() const { return FExecuting; }
  bool IsFunc() const { return FIsFunc; }
  TfsScript* Prog() const { return FProg; }

 private:
  bool FExecuting = false;
  bool FIsFunc;
  TfsScript* FProg;
};
