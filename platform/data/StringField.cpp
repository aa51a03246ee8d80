// Text fields.

#include "platform/data/StringField.h"

Variant TStringField::ConvertToStorage(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return Variant::Null();
  String s = v.IsText() ? v.AsString() : VarToStr(v);
  // An empty text is no value, as in the class library's string fields.
  if (s.isEmpty()) return Variant::Null();
  if (Size() > 0 && s.size() > Size()) s.truncate(Size());
  return Variant(std::move(s));
}
