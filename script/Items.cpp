/*
 * Implements the items a script can name: a base that stores a value, variables that convert what
 * is assigned to their type, string variables with their own storage, parameters, and routines. A
 * routine is an item whose value comes from running it: it holds a local program with its
 * parameters and, for a function, the Result variable, and reading the item executes that
 * program's statement. Parameters sit in the lists of both the routine and its program, which
 * dictates the order of destruction.
 */
#include "script/Items.h"

#include "script/Script.h"
#include "script/Statements.h"

// ---------------------------------------------------------------- TfsItemList

TfsItemList::~TfsItemList() {
  // The destructor runs this class's Clear: a derived Clear has already
  // been run by the derived destructor when it matters.
  TfsItemList::Clear();
}

void TfsItemList::Clear() {
  // Take the list first: a freed object may look at its owner's list.
  QList<TObject*> items;
  items.swap(FItems);
  for (TObject* item : items) delete item;
}

// ---------------------------------------------------------- TfsCustomVariable

TfsCustomVariable::TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName)
    : FName(AName), FTyp(ATyp), FTypeName(ATypeName), FUppercaseName(AName.toUpper()), FValue(Variant::Null()) {}

void TfsCustomVariable::SetName(const String& v) {
  FName = v;
  FUppercaseName = v.toUpper();
}

void TfsCustomVariable::SetValue(const Variant& Value) {
  if (!FIsReadOnly) FValue = Value;
}

Variant TfsCustomVariable::GetValue() { return FValue; }

TfsParamItem* TfsCustomVariable::Params(int Index) const { return static_cast<TfsParamItem*>(FItems.at(Index)); }

// With parameters A, B and an optional C the answer is 2; an optional one is skipped wherever it
// stands.
int TfsCustomVariable::GetNumberOfRequiredParams() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (!Params(i)->IsOptional) ++n;
  return n;
}

String TfsCustomVariable::GetFullTypeName() const {
  switch (FTyp) {
    case fvtInt:
      return QStringLiteral("Integer");
    case fvtBool:
      return QStringLiteral("Boolean");
    case fvtFloat:
      return QStringLiteral("Extended");
    case fvtChar:
      return QStringLiteral("Char");
    case fvtString:
      return QStringLiteral("String");
    case fvtClass:
    case fvtEnum:
      return FTypeName;
    case fvtArray:
      return QStringLiteral("Array");
    case fvtInt64:
      return QStringLiteral("Int64");
    default:
      return QStringLiteral("Variant");
  }
}

// ---------------------------------------------------------------- TfsVariable

namespace {

// The value converted as a variable of type Typ stores it.
Variant ConvertForType(TfsVarType Typ, const Variant& Value) {
  switch (Typ) {
    case fvtInt:
      return Variant(Value.AsInteger());
    case fvtBool:
      return Variant(Value.AsBoolean());
    case fvtFloat:
      return Variant(Value.AsDouble());
    case fvtString:
      return Variant(Value.AsString());
    case fvtInt64:
      return Variant(static_cast<long long>(Value.AsInt64()));
    default:
      return Value;
  }
}

}  // namespace

void TfsVariable::SetValue(const Variant& Value) {
  if (FIsReadOnly) return;
  // Fast paths: the value already has the variable's kind.
  switch (FTyp) {
    case fvtInt:
      if (Value.Kind() == varInteger) {
        FValue = Value;
        return;
      }
      break;
    case fvtInt64:
      if (Value.Kind() == varInt64) {
        FValue = Value;
        return;
      }
      break;
    case fvtFloat:
      if (Value.Kind() == varDouble) {
        FValue = Value;
        return;
      }
      break;
    default:
      break;
  }
  // A value of another kind is converted first: an Integer 5 assigned to an Int64 variable misses
  // the fast path and is stored as the Int64 5.
  FValue = ConvertForType(FTyp, Value);
}

Variant TfsVariable::GetValue() {
  // The hook sees the stored value and may replace it. A Null answer means that the stored value
  // stands, so a hook cannot report Null as the value.
  if (OnGetVarValue) {
    Variant v = OnGetVarValue(FName, FTyp, FValue);
    if (!v.IsNull()) return v;
  }
  return FValue;
}

void TfsStringVariable::SetValue(const Variant& Value) {
  if (FIsReadOnly) return;
  FStr = Value.AsString();
}

Variant TfsStringVariable::GetValue() {
  if (OnGetVarValue) {
    Variant v = OnGetVarValue(FName, FTyp, Variant(FStr));
    if (!v.IsNull()) return v;
  }
  return Variant(FStr);
}

TfsParamItem::TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
                           bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName),
      DefValue(Variant::Null()),
      IsOptional(AIsOptional),
      IsVarParam(AIsVarParam) {}

// ------------------------------------------------------------ TfsProcVariable

TfsProcVariable::TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                                 bool AIsFunc)
    : TfsCustomVariable(AName, ATyp, ATypeName), FIsFunc(AIsFunc) {
  FIsReadOnly = true;
  FProg = new TfsScript(nullptr);
  FProg->SetParent(AParent);
  if (AParent) FProg->SetUseClassLateBinding(AParent->UseClassLateBinding());
  if (FIsFunc) {
    auto* result = new TfsVariable(QStringLiteral("Result"), ATyp, ATypeName);
    // FRefItem merely points at the variable; the local program holds it, and GetValue uses the
    // pointer to reset and read the result.
    FRefItem = result;
    FProg->Add(QStringLiteral("Result"), result);
  }
}

TfsProcVariable::~TfsProcVariable() {
  // The parameters belong to the routine, not to its local program.
  for (int i = 0; i < Count(); ++i) FProg->Remove(Params(i));
  delete FProg;
}

// Enters the parameter twice: in the routine's own list, which owns it, and in the local program,
// so that the body can find it by name. The destructor must undo the second entry before deleting
// FProg, or the parameter would be freed twice.
void TfsProcVariable::AddParam(TfsParamItem* Param) {
  Add(Param);
  FProg->Add(Param->Name(), Param);
}

Variant TfsProcVariable::GetValue() {
  const bool wasExecuting = FExecuting;
  FExecuting = true;
  TfsScript* mainProg = nullptr;
  TfsScript* savedRunning = nullptr;
  // Restoring in a destructor covers an exception from the body as well. The two pointers are held
  // by reference because they are filled in after this object is made.
  struct Restore {
    TfsProcVariable* self;
    bool wasExecuting;
    TfsScript*& mainProg;
    TfsScript*& savedRunning;
    ~Restore() {
      if (mainProg) mainProg->SetProgRunning(savedRunning);
      self->FExecuting = wasExecuting;
    }
  } restore{this, wasExecuting, mainProg, savedRunning};

  // Empties Result, so that a body that assigns nothing does not return the previous call's value.
  if (FIsFunc) FRefItem->SetValue(Variant());

  // Climbs from the local program to the nearest main program and tells it which program is now
  // running; a nested routine passes through its enclosing ones on the way.
  for (TfsScript* p = FProg; p; p = p->Parent()) {
    if (p->MainProg()) {
      mainProg = p;
      savedRunning = p->ProgRunning();
      p->SetProgRunning(FProg);
      break;
    }
  }

  {
    // An exit raised in the body ends this routine only, so its flag is cleared on the way out,
    // also after an exception.
    struct LocalFlags {
      TfsScript* prog;
      ~LocalFlags() {
        prog->FExitCalled = false;
        prog->FTerminated = false;
        prog->FIsRunning = false;
      }
    } flags{FProg};
    FProg->FExitCalled = false;
    FProg->FTerminated = false;
    FProg->FIsRunning = true;
    FProg->Statement()->Execute();
  }

  return FIsFunc ? FRefItem->GetValue() : Variant::Null();
}
