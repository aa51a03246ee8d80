/*
 * Carries a script's reads, writes and calls of class members over to the host object. Each item
 * takes the object from its parent value, which must be set before the item is used. Properties go
 * either through the published property table or through registered handlers; methods collect
 * their parameters and pass them to a handler. Events connect a script procedure to the object
 * through an adapter that the program owns.
 */
#include "script/ClassMembers.h"

#include "script/Designators.h"
#include "script/ScriptConsts.h"
#include "script/Syntax.h"

#include "platform/rtl/ScopeGuard.h"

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
  // CastError raises, so the property functions below are never given a nil object.
  if (!Obj) VariantErrors::CastError(varNull, varInteger);
  return Obj;
}

Variant ReadPublished(TObject* Obj, PPropInfo Info) {
  switch (Info->Kind()) {
    case tkInteger:
    case tkEnumeration:
    case tkSet: return Variant(Integer(GetOrdProp(Obj, Info)));
    case tkInt64: return Variant(static_cast<long long>(GetInt64Prop(Obj, Info)));
    case tkClass: return VarFromObject(GetObjectProp(Obj, Info));
    case tkChar:
    // A character is handed to the script as a text of at most one character.
    case tkWChar: return Variant(VarToStr(GetPropValue(Obj, Info)).left(1));
    case tkFloat: return Variant(GetFloatProp(Obj, Info));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return Variant(GetStrProp(Obj, Info));
    case tkVariant: return GetVariantProp(Obj, Info);
    default: return Variant::Null();
  }
}

void WritePublished(TObject* Obj, PPropInfo Info, TfsVarType Typ, const Variant& Value) {
  switch (Info->Kind()) {
    case tkInteger:
    case tkEnumeration:
    // A Boolean property is stored as 1 or 0 after a comparison with True, other ordinals as the
    // integer value.
    case tkSet: SetOrdProp(Obj, Info, Typ == fvtBool ? (Value == Variant(true) ? 1 : 0) : Value.AsInteger()); break;
    case tkInt64: SetInt64Prop(Obj, Info, Value.AsInt64()); break;
    case tkClass: SetObjectProp(Obj, Info, fsValueToObject(Value)); break;
    case tkChar:
    case tkWChar: {
      const String s = Value.AsString();
      // An empty text has no first character to store, so it is a range error; of a longer text
      // only the first character is written.
      if (s.isEmpty()) fsRangeError();
      SetPropValue(Obj, Info, Variant(s.left(1)));
      break;
    }
    case tkFloat: SetFloatProp(Obj, Info, Value.AsDouble()); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(Obj, Info, Value.AsString()); break;
    case tkVariant: SetVariantProp(Obj, Info, Value); break;
    default: break;
  }
}

}  // namespace

// Published information takes precedence over handlers, and of the two handler forms the older
// signature is tried first. With none of them the result is Null, or False for a Boolean property.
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
    // Published Booleans are read as ordinals, so the result is turned into a real Boolean here: 0
    // gives False, 1 gives True.
    return Variant(!(result == Variant(0)));
  }
  return result;
}

void TfsPropertyHelper::SetValue(const Variant& Value) {
  // Writing a read-only property is ignored without an error.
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
  // The base was constructed without a name or type, since both are known only once the
  // declaration has been parsed. The name must be set before the description and handler names
  // below are derived from it.
  std::unique_ptr<TfsCustomVariable> desc = ParseMethodSyntax(ASyntax, Script);
  SetName(desc->Name());
  SetTyp(desc->Typ());
  SetTypeName(desc->TypeName());
  SetIsMacro(desc->IsMacro());
  TakeParams(*desc);
  SetIsReadOnly(true);
  FDescription = ADescription.isEmpty() ? Name() : ADescription;
  // One Variant slot per parameter, made once and refilled by each GetValue. Without parameters no
  // array is created, and the handler gets FVarArray as it is.
  if (Count() > 0) FVarArray = VarArrayCreate({0, Count() - 1}, varVariant);
  FGetName = UppercaseName();
  FSetName = UppercaseName() + QStringLiteral(".SET");
}

// Gives reads and writes distinct names for the one handler they share: a property Cells is read
// as "CELLS.GET" and written as "CELLS.SET". An indexed property also takes no one-argument
// handler, so one set earlier is dropped.
void TfsMethodHelper::MakeIndexMethod() {
  FIndexMethod = true;
  FOneArg = nullptr;
  FGetName = UppercaseName() + QStringLiteral(".GET");
}

void TfsMethodHelper::SetOneArgHandler(const TfsOneArgEvent& Handler) {
  // Only where the parameter is one value read as it is.
  const bool fits = Count() == 1 && !IsMacro() && !Params(0)->IsVarParam() && !FIndexMethod;
  // A handler that does not fit is dropped without an error, and this also clears one set before.
  FOneArg = fits ? Handler : nullptr;
}

Variant TfsMethodHelper::GetValue() {
  // A Null parent value is allowed here and gives the handler a null object, as when a constructor
  // is called on the class; the handler then has only the class to go by.
  TObject* obj = ParentValue().IsNull() ? nullptr : ParentObject();
  const TClass cls = ParentClass() ? ParentClass() : FClassRef;
  if (OnCall) {
    const int n = Count();
    for (int i = 0; i < n; ++i) VarArrayPut(FVarArray, Params(i)->GetValue(), {i});
    Variant result = OnCall(obj, cls, FGetName, FVarArray);
    // The handler changes var parameters inside the array, so their slots are copied back to the
    // parameters after the call.
    for (int i = 0; i < n; ++i)
      if (Params(i)->IsVarParam()) Params(i)->SetValue(VarArrayGet(FVarArray, {i}));
    return result;
  }
  if (OnCallNew) return OnCallNew(obj, cls, FGetName, this);
  // A method without a handler returns 0.
  return Variant(0);
}

void TfsMethodHelper::SetValue(const Variant& Value) {
  if (!FIndexMethod) return;
  TObject* obj = ParentObject();
  const TClass cls = ParentClass() ? ParentClass() : FClassRef;
  if (OnCall) {
    const int n = Count();
    // Writing needs one slot more than FVarArray has: the indexes come first and the new value
    // last. With two indexes, slots 0 and 1 hold them and slot 2 the value.
    Variant args = VarArrayCreate({0, n}, varVariant);
    for (int i = 0; i < n; ++i) VarArrayPut(args, Params(i)->GetValue(), {i});
    VarArrayPut(args, Value, {n});
    OnCall(obj, cls, FSetName, args);
  } else if (OnCallNew) {
    // The value being written is there for the handler's GetVParam only.
    FSetValue = Value;
    // The guard resets the value even when the handler throws, so no later call sees it and no
    // reference is kept.
    auto clear = ScopeExit([this] { FSetValue = Variant::Null(); });
    OnCallNew(obj, cls, FSetName, this);
  }
}

// The index just past the last parameter stands for the value being written: with one index
// parameter, 0 is the index and 1 the value.
Variant TfsMethodHelper::GetVParam(int Index) {
  if (Index == Count()) return FSetValue;
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  return Params(Index)->GetValue();
}

// Returns the parameter's stored value by reference, without calling its GetValue as GetVParam
// does.
const Variant& TfsMethodHelper::VParamRef(int Index) {
  if (Index == Count()) return FSetValue;
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  return Params(Index)->StoredValue();
}

void TfsMethodHelper::SetVParam(int Index, const Variant& Value) {
  // The bound is tighter than for reading: the value being written cannot be replaced through
  // here.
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

// The value is the name of a script procedure to attach, or the text "0" to detach the current
// handler. A nil object raises before either is tried.
void TfsEventHelper::SetValue(const Variant& Value) {
  TObject* obj = PublishedInstance(ParentObject());
  const String handler = VarToStr(Value);
  if (handler != QLatin1String("0")) {
    // An unknown name and a name that belongs to something other than a procedure both give
    // nullptr, and so the same error.
    auto* proc = Prog() ? dynamic_cast<TfsProcVariable*>(Prog()->Find(handler)) : nullptr;
    if (!proc) throw EfsError(fsMessages().SEventError);
    // The program owns its adapters.
    TfsCustomEvent* adapter = Prog()->Add(String(), FEvent(obj, proc));
    if (!adapter->Install(Name())) RaiseMsg<EfsError>(SfsUnknownEvent, Name());
  } else {
    // The binding's own clear function is used when there is one; otherwise the published event is
    // set to an empty value.
    const bool cleared = FClear ? FClear(obj, Name()) : fsSetPublishedEvent(obj, Name(), std::any());
    if (!cleared) RaiseMsg<EfsError>(SfsUnknownEvent, Name());
  }
}
