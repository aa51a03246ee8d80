// Short binary fields.

#include "platform/data/BytesField.h"

// Stores a non-null value as 8-bit text, and displays a fixed "(BYTES)" whatever the value, null
// included.
Variant TBytesField::ConvertToStorage(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return Variant::Null();
  return Variant::FromText(v.IsText() ? v.AsString() : VarToStr(v), varString);
}

void TBytesField::GetText(String& text, bool) const { text = QStringLiteral("(BYTES)"); }

RTL_CLASS_IMPL(TBytesField)
