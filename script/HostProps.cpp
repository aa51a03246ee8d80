/*
 * Turns the runtime library's class information into property records, and reads and writes
 * properties through them. The listing stores the library's description pointer in each record and
 * the accessors cast it back, so a record has to come from the listing and be used with an
 * instance that has the property. Where one accessor serves several kinds, the record's kind picks
 * the library call. Events are set by name instead, without a record.
 */
#include "script/HostProps.h"

#include "platform/rtl/TypInfo.h"

namespace {

PPropInfo Info(const TfsHostProp& Prop) { return static_cast<PPropInfo>(Prop.Info); }

// The four string kinds fall together into hpkString. A kind without a case gives hpkUnknown, so
// its property is still listed.
TfsHostPropKind KindOf(TTypeKind k) {
  switch (k) {
    case tkInteger:
      return hpkInteger;
    case tkChar:
      return hpkChar;
    case tkWChar:
      return hpkWChar;
    case tkEnumeration:
      return hpkEnumeration;
    case tkFloat:
      return hpkFloat;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return hpkString;
    case tkSet:
      return hpkSet;
    case tkClass:
      return hpkClass;
    case tkMethod:
      return hpkMethod;
    case tkVariant:
      return hpkVariant;
    case tkInt64:
      return hpkInt64;
    default:
      return hpkUnknown;
  }
}

}  // namespace

std::vector<TfsHostProp> fsGetHostProps(TClass AClass) {
  std::vector<TfsHostProp> r;
  for (PPropInfo p : GetPropList(AClass, true)) {
    TfsHostProp hp;
    hp.Name = p->Name;
    hp.Kind = KindOf(p->Kind());
    if (p->PropType) {
      hp.TypeName = p->PropType->Name;
      // A class property takes the name from the class itself when the class is known.
      if (hp.Kind == hpkClass && p->PropType->ClassType) hp.TypeName = p->PropType->ClassType->ClassName();
    }
    hp.Info = p;
    r.push_back(hp);
  }
  return r;
}

Int64 fsGetOrdProp(TObject* Instance, const TfsHostProp& Prop) {
  if (Prop.Kind == hpkInt64) return GetInt64Prop(Instance, Info(Prop));
  return GetOrdProp(Instance, Info(Prop));
}

void fsSetOrdProp(TObject* Instance, const TfsHostProp& Prop, Int64 Value) {
  if (Prop.Kind == hpkInt64)
    SetInt64Prop(Instance, Info(Prop), Value);
  else
    SetOrdProp(Instance, Info(Prop), Value);
}

double fsGetFloatProp(TObject* Instance, const TfsHostProp& Prop) { return GetFloatProp(Instance, Info(Prop)); }

void fsSetFloatProp(TObject* Instance, const TfsHostProp& Prop, double Value) {
  SetFloatProp(Instance, Info(Prop), Value);
}

String fsGetStrProp(TObject* Instance, const TfsHostProp& Prop) {
  // Character properties travel as strings too, but by way of a Variant, not the string accessor.
  if (Prop.Kind == hpkChar || Prop.Kind == hpkWChar) return VarToStr(GetPropValue(Instance, Info(Prop)));
  return GetStrProp(Instance, Info(Prop));
}

void fsSetStrProp(TObject* Instance, const TfsHostProp& Prop, const String& Value) {
  if (Prop.Kind == hpkChar || Prop.Kind == hpkWChar)
    SetPropValue(Instance, Info(Prop), Variant(Value));
  else
    SetStrProp(Instance, Info(Prop), Value);
}

Variant fsGetVariantProp(TObject* Instance, const TfsHostProp& Prop) { return GetVariantProp(Instance, Info(Prop)); }

void fsSetVariantProp(TObject* Instance, const TfsHostProp& Prop, const Variant& Value) {
  SetVariantProp(Instance, Info(Prop), Value);
}

TObject* fsGetObjectProp(TObject* Instance, const TfsHostProp& Prop) { return GetObjectProp(Instance, Info(Prop)); }

void fsSetObjectProp(TObject* Instance, const TfsHostProp& Prop, TObject* Value) {
  SetObjectProp(Instance, Info(Prop), Value);
}

bool fsSetHostEvent(TObject* Instance, const String& Name, const std::any& Method) {
  PPropInfo info = GetPropInfo(Instance, Name);
  // A property of that name that is not an event is refused as well, before anything is written.
  if (!info || info->Kind() != tkMethod) return false;
  SetMethodProp(Instance, info, Method);
  return true;
}
