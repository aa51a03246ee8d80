#include "script/ClassBindings.h"

#include "script/Designators.h"
#include "script/ScriptConsts.h"
#include "script/Syntax.h"

#include "platform/rtl/ScopeGuard.h"

#include <QHash>

// ---------------------------------------------------------------- events

bool fsSetPublishedEvent(TObject* Instance, const String& Name, const std::any& Method) {
  PPropInfo info = GetPropInfo(Instance, Name);
  if (!info || info->Kind() != tkMethod) return false;
  SetMethodProp(Instance, info, Method);
  return true;
}

void TfsCustomEvent::CallHandler(Variant& Params) { fsCallRoutine(FHandler, Params, true); }

namespace {

// TNotifyEvent: the routine receives the sender.
class TfsNotifyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TNotifyEvent([this](TObject* Sender) {
                           Variant params = VarArrayOf({VarFromObject(Sender)});
                           CallHandler(params);
                         })));
  }
};

QHash<String, TfsEventClass>& EventTypes() {
  static QHash<String, TfsEventClass> types{
      {QStringLiteral("TNOTIFYEVENT"), [](TObject* o, TfsProcVariable* h) -> std::unique_ptr<TfsCustomEvent> {
         return std::make_unique<TfsNotifyEvent>(o, h);
       }}};
  return types;
}

}  // namespace

void fsRegisterEventType(const String& TypeName, const TfsEventClass& Adapter) {
  if (Adapter)
    EventTypes().insert(TypeName.toUpper(), Adapter);
  else
    EventTypes().remove(TypeName.toUpper());
}

const TfsEventClass* fsFindEventType(const String& TypeName) {
  auto it = EventTypes().constFind(TypeName.toUpper());
  return it == EventTypes().cend() ? nullptr : &it.value();
}

// ---------------------------------------------------------------- helpers

TObject* TfsCustomHelper::ParentObject() const { return fsValueToObject(FParentValue); }

// ---------------------------------------------------------------- property

TfsPropertyHelper::TfsPropertyHelper(const String& AName, TfsVarType ATyp, const String& ATypeName, TClass AClassRef)
    : TfsCustomHelper(AName, ATyp, ATypeName), FClassRef(AClassRef) {}

TfsPropertyHelper::TfsPropertyHelper(PPropInfo Info, TfsVarType ATyp, const String& ATypeName, TClass AClassRef)
    : TfsCustomHelper(Info->Name, ATyp, ATypeName), FClassRef(AClassRef), FPropInfo(Info) {}

namespace {

// The object a published property is read from or written to; nil is the
// conversion error of Null.
TObject* PublishedInstance(TObject* Obj) {
  if (!Obj) VariantErrors::CastError(varNull, varInteger);
  return Obj;
}

Variant ReadPublished(TObject* Obj, PPropInfo Info) {
  switch (Info->Kind()) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
      return Variant(Integer(GetOrdProp(Obj, Info)));
    case tkInt64:
      return Variant(static_cast<long long>(GetInt64Prop(Obj, Info)));
    case tkClass:
      return VarFromObject(GetObjectProp(Obj, Info));
    case tkChar:
    case tkWChar:
      return Variant(VarToStr(GetPropValue(Obj, Info)).left(1));
    case tkFloat:
      return Variant(GetFloatProp(Obj, Info));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return Variant(GetStrProp(Obj, Info));
    case tkVariant:
      return GetVariantProp(Obj, Info);
    default:
      return Variant::Null();
  }
}

void WritePublished(TObject* Obj, PPropInfo Info, TfsVarType Typ, const Variant& Value) {
  switch (Info->Kind()) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
      SetOrdProp(Obj, Info, Typ == fvtBool ? (Value == Variant(true) ? 1 : 0) : Value.AsInteger());
      break;
    case tkInt64:
      SetInt64Prop(Obj, Info, Value.AsInt64());
      break;
    case tkClass:
      SetObjectProp(Obj, Info, fsValueToObject(Value));
      break;
    case tkChar:
    case tkWChar: {
      const String s = Value.AsString();
      if (s.isEmpty()) fsRangeError();
      SetPropValue(Obj, Info, Variant(s.left(1)));
      break;
    }
    case tkFloat:
      SetFloatProp(Obj, Info, Value.AsDouble());
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(Obj, Info, Value.AsString());
      break;
    case tkVariant:
      SetVariantProp(Obj, Info, Value);
      break;
    default:
      break;
  }
}

}  // namespace

Variant TfsPropertyHelper::GetValue() {
  Variant result = Variant::Null();
  TObject* obj = ParentObject();
  if (FPropInfo)
    result = ReadPublished(PublishedInstance(obj), FPropInfo);
  else if (OnGetValue)
    result = OnGetValue(obj, FClassRef, UppercaseName());
  else if (OnGetValueNew)
    result = OnGetValueNew(obj, FClassRef, UppercaseName(), this);
  if (Typ() == fvtBool) {
    if (result.IsNull() || result.IsEmpty()) return Variant(false);
    return Variant(!(result == Variant(0)));
  }
  return result;
}

void TfsPropertyHelper::SetValue(const Variant& Value) {
  if (IsReadOnly()) return;
  TObject* obj = ParentObject();
  if (FPropInfo)
    WritePublished(PublishedInstance(obj), FPropInfo, Typ(), Value);
  else if (OnSetValue)
    OnSetValue(obj, FClassRef, UppercaseName(), Value);
  else if (OnSetValueNew)
    OnSetValueNew(obj, FClassRef, UppercaseName(), Value, this);
}

// ---------------------------------------------------------------- method

TfsMethodHelper::TfsMethodHelper(const String& ASyntax, TfsScript* Script, const String& ACategory,
                                 const String& ADescription)
    : TfsCustomHelper(String(), fvtVariant, String()), FCategory(ACategory), FSyntax(ASyntax) {
  std::unique_ptr<TfsCustomVariable> desc = ParseMethodSyntax(ASyntax, Script);
  SetName(desc->Name());
  SetTyp(desc->Typ());
  SetTypeName(desc->TypeName());
  SetIsMacro(desc->IsMacro());
  TakeParams(*desc);
  SetIsReadOnly(true);
  FDescription = ADescription.isEmpty() ? Name() : ADescription;
  if (Count() > 0) FVarArray = VarArrayCreate({0, Count() - 1}, varVariant);
  FGetName = UppercaseName();
  FSetName = UppercaseName() + QStringLiteral(".SET");
}

void TfsMethodHelper::MakeIndexMethod() {
  FIndexMethod = true;
  FGetName = UppercaseName() + QStringLiteral(".GET");
}

Variant TfsMethodHelper::GetValue() {
  TObject* obj = ParentValue().IsNull() ? nullptr : ParentObject();
  const TClass cls = ParentClass() ? ParentClass() : FClassRef;
  if (OnCall) {
    const int n = Count();
    for (int i = 0; i < n; ++i) VarArrayPut(FVarArray, Params(i)->GetValue(), {i});
    Variant result = OnCall(obj, cls, FGetName, FVarArray);
    for (int i = 0; i < n; ++i)
      if (Params(i)->IsVarParam()) Params(i)->SetValue(VarArrayGet(FVarArray, {i}));
    return result;
  }
  if (OnCallNew) return OnCallNew(obj, cls, FGetName, this);
  return Variant(0);
}

void TfsMethodHelper::SetValue(const Variant& Value) {
  if (!FIndexMethod) return;
  TObject* obj = ParentObject();
  const TClass cls = ParentClass() ? ParentClass() : FClassRef;
  if (OnCall) {
    const int n = Count();
    Variant args = VarArrayCreate({0, n}, varVariant);
    for (int i = 0; i < n; ++i) VarArrayPut(args, Params(i)->GetValue(), {i});
    VarArrayPut(args, Value, {n});
    OnCall(obj, cls, FSetName, args);
  } else if (OnCallNew) {
    // The value being written is there for the handler's GetVParam only.
    FSetValue = Value;
    auto clear = ScopeExit([this] { FSetValue = Variant::Null(); });
    OnCallNew(obj, cls, FSetName, this);
  }
}

Variant TfsMethodHelper::GetVParam(int Index) {
  if (Index == Count()) return FSetValue;
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  return Params(Index)->GetValue();
}

void TfsMethodHelper::SetVParam(int Index, const Variant& Value) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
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
  TObject* obj = PublishedInstance(ParentObject());
  const String handler = VarToStr(Value);
  if (handler != QLatin1String("0")) {
    auto* proc = Prog() ? dynamic_cast<TfsProcVariable*>(Prog()->Find(handler)) : nullptr;
    if (!proc) throw EfsError(fsMessages().SEventError);
    // The program owns its adapters.
    TfsCustomEvent* adapter = Prog()->Add(String(), FEvent(obj, proc));
    if (!adapter->Install(Name())) RaiseMsg<EfsError>(SfsUnknownEvent, Name());
  } else {
    const bool cleared = FClear ? FClear(obj, Name()) : fsSetPublishedEvent(obj, Name(), std::any());
    if (!cleared) RaiseMsg<EfsError>(SfsUnknownEvent, Name());
  }
}

// ---------------------------------------------------------------- array

TfsArrayHelper::TfsArrayHelper(const String& AName, int DimCount, TfsVarType Typ, const String& TypeName)
    : TfsCustomHelper(AName, Typ, TypeName) {
  const int required = DimCount == -1 ? 1 : DimCount;
  const int optional = DimCount == -1 ? 2 : 0;
  for (int i = 0; i < required + optional; ++i)
    AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), i >= required, false));
}

Variant* TfsArrayHelper::Target() const { return ParentRef() ? ParentRef()->PValue() : nullptr; }

namespace {

// The indexes for an array of Dims dimensions, checked against its bounds.
bool ArrayIndexes(const Variant& arr, TfsCustomVariable* item, int (&idx)[3], int& dims) {
  dims = VarArrayDimCount(arr);
  if (dims < 1 || dims > 3 || dims > item->Count()) return false;
  for (int d = 0; d < dims; ++d) {
    idx[d] = item->Params(d)->GetValue().AsInteger();
    if (idx[d] < VarArrayLowBound(arr, d + 1) || idx[d] > VarArrayHighBound(arr, d + 1)) fsRangeError();
  }
  return true;
}

}  // namespace

Variant TfsArrayHelper::GetValue() {
  Variant* t = Target();
  const Variant& arr = (t && VarIsArray(*t)) ? *t : ParentValue();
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
  AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), false, false));
}

Variant TfsStringHelper::GetValue() {
  const String s = VarToStr(ParentValue());
  const int i = Params(0)->GetValue().AsInteger();
  if (i < 1 || i > s.size()) fsRangeError();
  return Variant(String(s.at(i - 1)));
}

void TfsStringHelper::SetValue(const Variant& Value) {
  String s = VarToStr(ParentValue());
  const int i = Params(0)->GetValue().AsInteger();
  if (i < 1 || i > s.size()) fsRangeError();
  const String v = Value.AsString();
  if (v.isEmpty()) fsRangeError();
  s[i - 1] = v.at(0);
  if (ParentRef()) ParentRef()->SetValue(Variant(s));
}

// ---------------------------------------------------------------- class

TfsClassVariable::TfsClassVariable(TClass AClass, const String& Ancestor, TfsScript* Program)
    : TfsCustomVariable(AClass->ClassName(), fvtClass, AClass->ClassName()),
      FAncestor(Ancestor),
      FClassRef(AClass),
      FProgram(Program) {
  AddPublishedMembers();
  AddParam(std::make_unique<TfsParamItem>(String(), fvtVariant, String(), true, false));
}

TfsClassVariable::~TfsClassVariable() = default;

namespace {

// The member type of a published property; false for the kinds a script
// cannot hold (events are members of their own kind).
bool PublishedMemberType(PPropInfo p, TfsVarType& t, String& tn) {
  tn.clear();
  switch (p->Kind()) {
    case tkChar:
    case tkWChar:
      t = fvtChar;
      return true;
    case tkEnumeration:
      tn = p->PropType->Name;
      t = (tn.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0 ||
           tn.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
              ? fvtBool
              : fvtEnum;
      return true;
    case tkFloat:
      t = fvtFloat;
      return true;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      t = fvtString;
      return true;
    case tkSet:
      t = fvtEnum;
      tn = p->PropType->Name;
      return true;
    case tkClass:
      t = fvtClass;
      tn = p->PropType->ClassType ? p->PropType->ClassType->ClassName() : p->PropType->Name;
      return true;
    case tkVariant:
      t = fvtVariant;
      return true;
    case tkInt64:
      t = fvtInt64;
      return true;
    case tkInteger:
      t = fvtInt;
      return true;
    default:
      return false;
  }
}

}  // namespace

void TfsClassVariable::AddPublishedMembers() {
  for (PPropInfo p : GetPropList(FClassRef, true)) {
    if (p->Kind() == tkMethod) {
      if (const TfsEventClass* adapter = fsFindEventType(p->PropType->Name))
        FMembers.Add(std::make_unique<TfsEventHelper>(p->Name, *adapter, nullptr));
      continue;
    }
    TfsVarType t;
    String tn;
    if (PublishedMemberType(p, t, tn)) FMembers.Add(std::make_unique<TfsPropertyHelper>(p, t, tn, FClassRef));
  }
}

TfsMethodHelper* TfsClassVariable::NewMethod(const String& Syntax) {
  auto* m = FMembers.Add(std::make_unique<TfsMethodHelper>(Syntax, FProgram));
  m->SetClassRef(FClassRef);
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
  FMembers.Add(std::make_unique<TfsEventHelper>(Name, AEvent, AClear));
}

TfsPropertyHelper* TfsClassVariable::NewProperty(const String& Name, const String& Typ, bool ReadOnly) {
  auto* p = FMembers.Add(std::make_unique<TfsPropertyHelper>(Name, StrToVarType(Typ, FProgram), Typ, FClassRef));
  p->SetIsReadOnly(ReadOnly);
  return p;
}

void TfsClassVariable::AddProperty(const String& Name, const String& Typ, const TfsGetValueEvent& GetEvent,
                                   const TfsSetValueEvent& SetEvent) {
  TfsPropertyHelper* p = NewProperty(Name, Typ, !SetEvent);
  p->OnGetValue = GetEvent;
  p->OnSetValue = SetEvent;
}

void TfsClassVariable::AddPropertyEx(const String& Name, const String& Typ, const TfsGetValueNewEvent& GetEvent,
                                     const TfsSetValueNewEvent& SetEvent) {
  TfsPropertyHelper* p = NewProperty(Name, Typ, !SetEvent);
  p->OnGetValueNew = GetEvent;
  p->OnSetValueNew = SetEvent;
}

TfsMethodHelper* TfsClassVariable::NewIndexProperty(const String& Name, const String& Params, const String& Typ,
                                                    bool AReadOnly, bool IsDefault) {
  String syntax = QStringLiteral("function ") + Name + QLatin1Char('(');
  const QStringList types = Params.split(QLatin1Char(','));
  for (int i = 0; i < types.size(); ++i) {
    if (i > 0) syntax += QStringLiteral("; ");
    syntax += QStringLiteral("p%1: %2").arg(i).arg(types[i].trimmed());
  }
  syntax += QStringLiteral("): ") + Typ;
  TfsMethodHelper* m = NewMethod(syntax);
  m->SetIsReadOnly(AReadOnly);
  m->MakeIndexMethod();
  if (IsDefault) FDefProperty = m;
  return m;
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                                        const TfsCallMethodEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, false)->OnCall = CallEvent;
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                                        const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, false)->OnCallNew = CallEvent;
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                                          const TfsCallMethodEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, true)->OnCall = CallEvent;
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                                          const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, true)->OnCallNew = CallEvent;
}

void TfsClassVariable::AddComponent(TComponent* c) {
  FMembers.Add(std::make_unique<TfsComponentHelper>(c));
  if (FProgram && c != FProgram) c->FreeNotification(FProgram);
}

TfsCustomHelper* TfsClassVariable::Find(const String& Name) const {
  const TfsClassVariable* cv = this;
  // The depth guard stops a class that names itself (or a cycle) as ancestor.
  for (int depth = 0; cv && depth < 256; ++depth) {
    for (int i = 0; i < cv->FMembers.Count(); ++i) {
      TfsCustomHelper* m = cv->FMembers.Get(i);
      if (m->Name().compare(Name, Qt::CaseInsensitive) == 0) return m;
    }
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
  RaiseMsg<EfsError>(SfsClassNotAValue, Name());
}
