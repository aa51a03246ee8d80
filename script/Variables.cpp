#include "script/Variables.h"

// ---------------------------------------------------------------- TfsVariable

namespace {

// The value converted as a variable of type Typ stores it.
Variant ConvertForType(TfsVarType Typ, const Variant& Value) {
  switch (Typ) {
    case fvtInt: return Variant(Value.AsInteger());
    case fvtBool: return Variant(Value.AsBoolean());
    case fvtFloat: return Variant(Value.AsDouble());
    case fvtString: return Variant(Value.AsString());
    case fvtInt64: return Variant(static_cast<long long>(Value.AsInt64()));
    default: return Value;
  }
}

}  // namespace

void TfsVariable::SetValue(const Variant& Value) {
  if (IsReadOnly()) return;
  Variant& stored = *PValue();
  // Fast paths: the value already has the variable's kind.
  switch (Typ()) {
    case fvtInt:
      if (Value.Kind() == varInteger) {
        stored = Value;
        return;
      }
      break;
    case fvtInt64:
      if (Value.Kind() == varInt64) {
        stored = Value;
        return;
      }
      break;
    case fvtFloat:
      if (Value.Kind() == varDouble) {
        stored = Value;
        return;
      }
      break;
    case fvtBool:
    case fvtString: break;
    default:  // kept as given
      stored = Value;
      return;
  }
  // Copied, not moved: a plain value is copied field by field, much cheaper
  // than the move's block copy of a value just written.
  const Variant converted = ConvertForType(Typ(), Value);
  stored = converted;
}

Variant TfsVariable::GetValue() {
  if (HasGetVarValue()) {
    Variant v = OnGetVarValue()(Name(), Typ(), *PValue());
    if (!v.IsNull()) return v;
  }
  return *PValue();
}

void TfsStringVariable::SetValue(const Variant& Value) {
  if (IsReadOnly()) return;
  FStr = Value.AsString();
}

Variant TfsStringVariable::GetValue() {
  if (HasGetVarValue()) {
    Variant v = OnGetVarValue()(Name(), Typ(), Variant(FStr));
    if (!v.IsNull()) return v;
  }
  return Variant(FStr);
}
