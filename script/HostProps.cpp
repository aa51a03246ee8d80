#include "script/HostProps.h"

// The runtime library has no published-property descriptions yet: classes
// show no published properties, and nothing can be read or written here.

namespace {

[[noreturn]] void NoTypeInfo(const TfsHostProp& Prop) {
  throw EPropertyError(QStringLiteral("Property %1 cannot be accessed").arg(Prop.Name));
}

}  // namespace

std::vector<TfsHostProp> fsGetHostProps(TClass) { return {}; }

Int64 fsGetOrdProp(TObject*, const TfsHostProp& Prop) { NoTypeInfo(Prop); }
void fsSetOrdProp(TObject*, const TfsHostProp& Prop, Int64) { NoTypeInfo(Prop); }
double fsGetFloatProp(TObject*, const TfsHostProp& Prop) { NoTypeInfo(Prop); }
void fsSetFloatProp(TObject*, const TfsHostProp& Prop, double) { NoTypeInfo(Prop); }
String fsGetStrProp(TObject*, const TfsHostProp& Prop) { NoTypeInfo(Prop); }
void fsSetStrProp(TObject*, const TfsHostProp& Prop, const String&) { NoTypeInfo(Prop); }
Variant fsGetVariantProp(TObject*, const TfsHostProp& Prop) { NoTypeInfo(Prop); }
void fsSetVariantProp(TObject*, const TfsHostProp& Prop, const Variant&) { NoTypeInfo(Prop); }
TObject* fsGetObjectProp(TObject*, const TfsHostProp& Prop) { NoTypeInfo(Prop); }
void fsSetObjectProp(TObject*, const TfsHostProp& Prop, TObject*) { NoTypeInfo(Prop); }
