#pragma once
// The script engine's window on the published properties of host classes:
// listing them with their kind and type name, and reading and writing them
// by kind. Everything here goes through the runtime library's class
// information; nothing of it is kept by the engine itself.

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

#include <any>
#include <vector>

enum TfsHostPropKind {
  hpkUnknown,
  hpkInteger,
  hpkChar,
  hpkWChar,
  hpkEnumeration,
  hpkFloat,
  hpkString,
  hpkSet,
  hpkClass,
  hpkMethod,  // an event
  hpkVariant,
  hpkInt64
};

struct TfsHostProp {
  String Name;
  TfsHostPropKind Kind = hpkUnknown;
  // Enumeration, set or class name.
  String TypeName;
  // The runtime library's description of the property.
  const void* Info = nullptr;
};

// The published properties of AClass, own and inherited, sorted by name.
std::vector<TfsHostProp> fsGetHostProps(TClass AClass);

Int64 fsGetOrdProp(TObject* Instance, const TfsHostProp& Prop);
void fsSetOrdProp(TObject* Instance, const TfsHostProp& Prop, Int64 Value);
double fsGetFloatProp(TObject* Instance, const TfsHostProp& Prop);
void fsSetFloatProp(TObject* Instance, const TfsHostProp& Prop, double Value);
String fsGetStrProp(TObject* Instance, const TfsHostProp& Prop);
void fsSetStrProp(TObject* Instance, const TfsHostProp& Prop, const String& Value);
Variant fsGetVariantProp(TObject* Instance, const TfsHostProp& Prop);
void fsSetVariantProp(TObject* Instance, const TfsHostProp& Prop, const Variant& Value);
TObject* fsGetObjectProp(TObject* Instance, const TfsHostProp& Prop);
void fsSetObjectProp(TObject* Instance, const TfsHostProp& Prop, TObject* Value);
// Sets the published event Name of Instance to Method (an empty value
// clears it). False when the class publishes no such event.
bool fsSetHostEvent(TObject* Instance, const String& Name, const std::any& Method);
