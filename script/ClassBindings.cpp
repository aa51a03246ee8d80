#include "script/ClassBindings.h"
#include "script/ILParser.h"

#include "script/Designators.h"
#include "script/Syntax.h"

#include <memory>

namespace {

[[noreturn]] void RangeError() { throw ERangeError(QStringLiteral("Range check error")); }

}  // namespace

// ---------------------------------------------------------------- helpers

TObject* TfsCustomHelper::ParentObject() const { return fsValueToObject(FParentValue); }

void TfsCustomEvent::CallHandler(Variant& Params) { fsCallRoutine(FHandler, Params, true); }

// ---------------------------------------------------------------- property

Variant TfsPropertyHelper::GetValue() {
  Variant result = Variant::Null();
  TObject* obj = ParentObject();
  if (IsPublished) {
    if (!obj) VariantErrors::CastError(varNull, varInteger);
    switch (HostProp.Kind) {
      case hpkInteger:
      case hpkEnumeration:
      case hpkSet:
        result = Variant(Integer(fsGetOrdProp(obj, HostProp)));
        break;
      case hpkInt64:
        result = Variant(static_cast<long long>(fsGetOrdProp(obj, HostProp)));
        break;
      case hpkClass:
        result = VarFromObject(fsGetObjectProp(obj, HostProp));
        break;
      case hpkChar:
      case hpkWChar:
        result = Variant(fsGetStrProp(obj, HostProp).left(1));
        break;
      case hpkFloat:
        result = Variant(fsGetFloatProp(obj, HostProp));
        break;
      case hpkString:
        result = Variant(fsGetStrProp(obj, HostProp));
        break;
      case hpkVariant:
        result = fsGetVariantProp(obj, HostProp);
        break;
      default:
        break;
    }
  } else if (OnGetValue) {
    result = OnGetValue(obj, FClassRef, FUppercaseName);
  } else if (OnGetValueNew) {
    result = OnGetValueNew(obj, FClassRef, FUppercaseName, this);
  }
  if (FTyp == fvtBool) {
    if (result.IsNull() || result.IsEmpty()) return Variant(false);
    return Variant(!(result == Variant(0)));
  }
  return result;
}

void TfsPropertyHelper::SetValue(const Variant& Value) {
  if (FIsReadOnly) return;
  TObject* obj = ParentObject();
  if (IsPublished) {
    if (!obj) VariantErrors::CastError(varNull, varInteger);
    switch (HostProp.Kind) {
      case hpkInteger:
      case hpkEnumeration:
      case hpkSet:
        if (FTyp == fvtBool)
          fsSetOrdProp(obj, HostProp, Value == Variant(true) ? 1 : 0);
        else
          fsSetOrdProp(obj, HostProp, Value.AsInteger());
        break;
      case hpkInt64:
        fsSetOrdProp(obj, HostProp, Value.AsInt64());
        break;
      case hpkClass:
        fsSetObjectProp(obj, HostProp, fsValueToObject(Value));
        break;
      case hpkChar:
      case hpkWChar: {
        const String s = Value.AsString();
        if (s.isEmpty()) RangeError();
        fsSetStrProp(obj, HostProp, s.left(1));
        break;
      }
      case hpkFloat:
        fsSetFloatProp(obj, HostProp, Value.AsDouble());
        break;
      case hpkString:
        fsSetStrProp(obj, HostProp, Value.AsString());
        break;
      case hpkVariant:
        fsSetVariantProp(obj, HostProp, Value);
        break;
      default:
        break;
    }
  } else if (OnSetValue) {
    OnSetValue(obj, FClassRef, FUppercaseName, Value);
  } else if (OnSetValueNew) {
    OnSetValueNew(obj, FClassRef, FUppercaseName, Value, this);
  }
}

// ---------------------------------------------------------------- method

TfsMethodHelper::TfsMethodHelper(const String& ASyntax, TfsScript* Script)
    : TfsCustomHelper(String(), fvtVariant, String()), Syntax(ASyntax) {
  std::unique_ptr<TfsCustomVariable> desc(ParseMethodSyntax(ASyntax, Script));
  SetName(desc->Name());
  FTyp = desc->Typ();
  FTypeName = desc->TypeName();
  FIsMacro = desc->IsMacro();
  while (desc->Count() > 0) {
    TObject* p = desc->Get(0);
    desc->Remove(p);
    Add(p);
  }
  FIsReadOnly = true;
  if (Count() > 0) FVarArray = VarArrayCreate({0, Count() - 1}, varVariant);
  FGetName = FUppercaseName;
  FSetName = FUppercaseName + QStringLiteral(".SET");
}

Variant TfsMethodHelper::GetValue() {
  TObject* obj = FParentValue.IsNull() ? nullptr : ParentObject();
  const TClass cls = FParentClass ? FParentClass : FClassRef;
  if (OnCall) {
    const int n = Count();
    for (int i = 0; i < n; ++i) VarArrayPut(FVarArray, Params(i)->GetValue(), {i});
    Variant result = OnCall(obj, cls, FGetName, FVarArray);
    for (int i = 0; i < n; ++i)
      if (Params(i)->IsVarParam) Params(i)->SetValue(VarArrayGet(FVarArray, {i}));
    return result;
  }
  if (OnCallNew) return OnCallNew(obj, cls, FGetName, this);
  return Variant(0);
}

void TfsMethodHelper::SetValue(const Variant& Value) {
  if (!IndexMethod) return;
  TObject* obj = ParentObject();
  const TClass cls = FParentClass ? FParentClass : FClassRef;
  if (OnCall) {
    const int n = Count();
    Variant args = VarArrayCreate({0, n}, varVariant);
    for (int i = 0; i < n; ++i) VarArrayPut(args, Params(i)->GetValue(), {i});
    VarArrayPut(args, Value, {n});
    OnCall(obj, cls, FSetName, args);
  } else if (OnCallNew) {
    FSetValue = Value;
    struct Reset {
      Variant& v;
      ~Reset() { v = Variant::Null(); }
    } reset{FSetValue};
    OnCallNew(obj, cls, FSetName, this);
  }
}

Variant TfsMethodHelper::GetVParam(int Index) {
  if (Index == Count()) return FSetValue;
  if (Index < 0 || Index > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return Params(Index)->GetValue();
}

void TfsMethodHelper::SetVParam(int Index, const Variant& Value) {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  Params(Index)->SetValue(Value);
}

// ---------------------------------------------------------------- component

TfsComponentHelper::TfsComponentHelper(TComponent* Component)
    : TfsCustomHelper(Component->Name(), fvtClass, Component->ClassName()), FComponent(Component) {}

Variant TfsComponentHelper::GetValue() { return VarFromObject(FComponent); }

// ---------------------------------------------------------------- event

TfsEventHelper::TfsEventHelper(const String& Name, const TfsEventClass& AEvent, const TfsEventClear& AClear)
    : TfsCustomHelper(Name, fvtString, String()), FEvent(AEvent), FClear(AClear) {}

void TfsEventHelper::SetValue(const Variant& Value) {
  TObject* obj = ParentObject();
  if (!obj) VariantErrors::CastError(varNull, varInteger);
  const String handler = VarToStr(Value);
  if (handler != QLatin1String("0")) {
    auto* proc = FProgram ? dynamic_cast<TfsProcVariable*>(FProgram->Find(handler)) : nullptr;
    if (!proc) throw EfsError(fsMessages().SEventError);
    TfsCustomEvent* adapter = FEvent(obj, proc);
    FProgram->Add(String(), adapter);  // the program owns its adapters
    if (!adapter->Install(FName)) throw EfsError(QStringLiteral("Unknown event: '%1'").arg(FName));
  } else {
    const bool cleared = FClear ? FClear(obj, FName) : fsSetHostEvent(obj, FName, std::any());
    if (!cleared) throw EfsError(QStringLiteral("Unknown event: '%1'").arg(FName));
  }
}

// ---------------------------------------------------------------- array

TfsArrayHelper::TfsArrayHelper(const String& AName, int DimCount, TfsVarType Typ, const String& TypeName)
    : TfsCustomHelper(AName, Typ, TypeName) {
  if (DimCount == -1) {
    Add(new TfsParamItem(String(), fvtInt, String(), false, false));
    Add(new TfsParamItem(String(), fvtInt, String(), true, false));
    Add(new TfsParamItem(String(), fvtInt, String(), true, false));
  } else {
    for (int i = 0; i < DimCount; ++i) Add(new TfsParamItem(String(), fvtInt, String(), false, false));
  }
}

Variant* TfsArrayHelper::Target() const {
  return FParentRef ? FParentRef->PValue() : nullptr;
}

namespace {

// The indexes for an array of Dims dimensions, checked against its bounds.
bool ArrayIndexes(const Variant& arr, TfsCustomVariable* item, int (&idx)[3], int& dims) {
  dims = VarArrayDimCount(arr);
  if (dims < 1 || dims > 3 || dims > item->Count()) return false;
  for (int d = 0; d < dims; ++d) {
    idx[d] = item->Params(d)->GetValue().AsInteger();
    if (idx[d] < VarArrayLowBound(arr, d + 1) || idx[d] > VarArrayHighBound(arr, d + 1)) RangeError();
  }
  return true;
}

}  // namespace

Variant TfsArrayHelper::GetValue() {
  Variant* t = Target();
  const Variant& arr = (t && VarIsArray(*t)) ? *t : FParentValue;
  int idx[3];
  int dims;
  if (!ArrayIndexes(arr, this, idx, dims)) return Variant::Null();
  switch (dims) {
    case 1:
      return VarArrayGet(arr, {idx[0]});
    case 2:
      return VarArrayGet(arr, {idx[0], idx[1]});
    default:
      return VarArrayGet(arr, {idx[0], idx[1], idx[2]});
  }
}

void TfsArrayHelper::SetValue(const Variant& Value) {
  Variant* t = Target();
  if (!t || !VarIsArray(*t)) return;
  int idx[3];
  int dims;
  if (!ArrayIndexes(*t, this, idx, dims)) return;
  switch (dims) {
    case 1:
      VarArrayPut(*t, Value, {idx[0]});
      break;
    case 2:
      VarArrayPut(*t, Value, {idx[0], idx[1]});
      break;
    default:
      VarArrayPut(*t, Value, {idx[0], idx[1], idx[2]});
      break;
  }
}

// ---------------------------------------------------------------- string

TfsStringHelper::TfsStringHelper() : TfsCustomHelper(QStringLiteral("__StringHelper"), fvtChar, String()) {
  Add(new TfsParamItem(String(), fvtInt, String(), false, false));
}

Variant TfsStringHelper::GetValue() {
  const String s = VarToStr(FParentValue);
  const int i = Params(0)->GetValue().AsInteger();
  if (i < 1 || i > s.size()) RangeError();
  return Variant(String(s.at(i - 1)));
}

void TfsStringHelper::SetValue(const Variant& Value) {
  String s = VarToStr(FParentValue);
  const int i = Params(0)->GetValue().AsInteger();
  if (i < 1 || i > s.size()) RangeError();
  const String v = Value.AsString();
  if (v.isEmpty()) RangeError();
  s[i - 1] = v.at(0);
  if (FParentRef) FParentRef->SetValue(Variant(s));
}

// ---------------------------------------------------------------- class

TfsClassVariable::TfsClassVariable(TClass AClass, const String& Ancestor)
    : TfsCustomVariable(AClass->ClassName(), fvtClass, AClass->ClassName()), FAncestor(Ancestor), FClassRef(AClass) {
  AddPublishedProperties();
  Add(new TfsParamItem(String(), fvtVariant, String(), true, false));
}

TfsClassVariable::~TfsClassVariable() { qDeleteAll(FMembers); }

void TfsClassVariable::AddPublishedProperties() {
  for (const TfsHostProp& hp : fsGetHostProps(FClassRef)) {
    TfsVarType t;
    String tn;
    switch (hp.Kind) {
      case hpkChar:
      case hpkWChar:
        t = fvtChar;
        break;
      case hpkEnumeration:
        tn = hp.TypeName;
        t = (tn.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0 ||
             tn.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
                ? fvtBool
                : fvtEnum;
        break;
      case hpkFloat:
        t = fvtFloat;
        break;
      case hpkString:
        t = fvtString;
        break;
      case hpkSet:
        t = fvtEnum;
        tn = hp.TypeName;
        break;
      case hpkClass:
        t = fvtClass;
        tn = hp.TypeName;
        break;
      case hpkVariant:
        t = fvtVariant;
        break;
      case hpkInt64:
        t = fvtInt64;
        break;
      case hpkMethod:
      case hpkUnknown:
        continue;
      default:
        t = fvtInt;
        break;
    }
    auto* p = new TfsPropertyHelper(hp.Name, t, tn);
    p->IsPublished = true;
    p->HostProp = hp;
    p->FClassRef = FClassRef;
    FMembers.append(p);
  }
}

TfsMethodHelper* TfsClassVariable::NewMethod(const String& Syntax) {
  auto* m = new TfsMethodHelper(Syntax, FProgram);
  m->FClassRef = FClassRef;
  FMembers.append(m);
  return m;
}

namespace {

String ConstructorSyntax(const String& Syntax) {
  const int sp = Syntax.indexOf(QLatin1Char(' '));
  return QStringLiteral("function") + (sp < 0 ? String() : Syntax.mid(sp)) + QStringLiteral(": Constructor");
}

}  // namespace

void TfsClassVariable::AddConstructor(const String& Syntax, const TfsCallMethodEvent& CallEvent) {
  AddMethod(ConstructorSyntax(Syntax), CallEvent);
}

void TfsClassVariable::AddConstructor(const String& Syntax, const TfsCallMethodNewEvent& CallEvent) {
  AddMethod(ConstructorSyntax(Syntax), CallEvent);
}

void TfsClassVariable::AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent) {
  NewMethod(Syntax)->OnCall = CallEvent;
}

void TfsClassVariable::AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent) {
  NewMethod(Syntax)->OnCallNew = CallEvent;
}

void TfsClassVariable::AddEvent(const String& Name, const TfsEventClass& AEvent, const TfsEventClear& AClear) {
  auto* e = new TfsEventHelper(Name, AEvent, AClear);
  e->FClassRef = FClassRef;
  FMembers.append(e);
}

void TfsClassVariable::AddProperty(const String& Name, const String& Typ, const TfsGetValueEvent& GetEvent,
                                   const TfsSetValueEvent& SetEvent) {
  auto* p = new TfsPropertyHelper(Name, StrToVarType(Typ, FProgram), Typ);
  p->FClassRef = FClassRef;
  p->OnGetValue = GetEvent;
  p->OnSetValue = SetEvent;
  p->SetIsReadOnly(!SetEvent);
  FMembers.append(p);
}

void TfsClassVariable::AddPropertyEx(const String& Name, const String& Typ, const TfsGetValueNewEvent& GetEvent,
                                     const TfsSetValueNewEvent& SetEvent) {
  auto* p = new TfsPropertyHelper(Name, StrToVarType(Typ, FProgram), Typ);
  p->FClassRef = FClassRef;
  p->OnGetValueNew = GetEvent;
  p->OnSetValueNew = SetEvent;
  p->SetIsReadOnly(!SetEvent);
  FMembers.append(p);
}

TfsMethodHelper* TfsClassVariable::NewIndexProperty(const String& Name, const String& Params, const String& Typ,
                                                    bool AReadOnly) {
  String syntax = QStringLiteral("function ") + Name + QLatin1Char('(');
  const QStringList types = Params.split(QLatin1Char(','));
  for (int i = 0; i < types.size(); ++i) {
    if (i > 0) syntax += QStringLiteral("; ");
    syntax += QStringLiteral("p%1: %2").arg(i).arg(types[i].trimmed());
  }
  syntax += QStringLiteral("): ") + Typ;
  TfsMethodHelper* m = NewMethod(syntax);
  m->SetIsReadOnly(AReadOnly);
  m->IndexMethod = true;
  m->FGetName = m->UppercaseName() + QStringLiteral(".GET");
  return m;
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                                        const TfsCallMethodEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly)->OnCall = CallEvent;
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                                        const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly)->OnCallNew = CallEvent;
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                                          const TfsCallMethodEvent& CallEvent, bool AReadOnly) {
  TfsMethodHelper* m = NewIndexProperty(Name, Params, Typ, AReadOnly);
  m->OnCall = CallEvent;
  FDefProperty = m;
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                                          const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  TfsMethodHelper* m = NewIndexProperty(Name, Params, Typ, AReadOnly);
  m->OnCallNew = CallEvent;
  FDefProperty = m;
}

void TfsClassVariable::AddComponent(TComponent* c) {
  FMembers.append(new TfsComponentHelper(c));
  if (FProgram && c != FProgram) c->FreeNotification(FProgram);
}

TfsCustomHelper* TfsClassVariable::Find(const String& Name) const {
  const TfsClassVariable* cv = this;
  // The depth guard stops a class that names itself (or a cycle) as ancestor.
  for (int depth = 0; cv && depth < 256; ++depth) {
    for (TfsCustomHelper* m : cv->FMembers)
      if (m->Name().compare(Name, Qt::CaseInsensitive) == 0) return m;
    if (!cv->FProgram || cv->FAncestor.isEmpty()) break;
    cv = cv->FProgram->FindClass(cv->FAncestor);
  }
  return nullptr;
}

Variant TfsClassVariable::GetValue() {
  TfsParamItem* cast = Params(0);
  const Variant v = cast->GetValue();
  *cast->PValue() = Variant::Null();
  if (!v.IsNull()) return v;
  // No instance exists before a constructor has run.
  throw EfsError(QStringLiteral("Class %1 cannot be used as a value: call its constructor").arg(FName));
}
