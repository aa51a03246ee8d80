// Text fields.

#include "platform/data/StringField.h"

Variant TStringField::ConvertToStorage(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return Variant::Null();
  String s = v.IsText() ? v.AsString() : VarToStr(v);
  // An empty text is no value, as in the class library's string fields.
  if (s.isEmpty()) return Variant::Null();
  if (Size() > 0 && s.size() > Size()) {
    // Size counts characters as the database does (code points): a letter
    // beyond the basic plane is one, and is never cut in half.
    qsizetype units = 0;
    for (int chars = 0; units < s.size() && chars < Size(); ++chars)
      units += s[units].isHighSurrogate() && units + 1 < s.size() && s[units + 1].isLowSurrogate() ? 2 : 1;
    s.truncate(units);
  }
  return Variant(std::move(s));
}

RTL_CLASS_IMPL(TStringField)
RTL_CLASS_IMPL(TWideStringField)
RTL_CLASS_IMPL(TGuidField)
