// Boolean fields.

#include "platform/data/BooleanField.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/SysUtils.h"

// Turns a "Yes;No" style pair into the two texts by which a Boolean is shown and parsed. Without a
// semicolon the whole value is the true text and false shows as empty. LayoutChanged comes last
// because the default display width is computed from these texts.
void TBooleanField::SetDisplayValues(const String& v) {
  FDisplayValues = v;
  const int semi = v.indexOf(QLatin1Char(';'));
  if (v.isEmpty()) {
    FTrueText = QStringLiteral("True");
    FFalseText = QStringLiteral("False");
  } else if (semi < 0) {
    FTrueText = v;
    FFalseText.clear();
  } else {
    FTrueText = v.left(semi);
    FFalseText = v.mid(semi + 1);
  }
  LayoutChanged();
}

Variant TBooleanField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  if (!v.IsText()) return Variant(v.AsBoolean());
  const String s = v.AsString().trimmed();
  // The display texts first (a prefix is enough, ignoring case), then the
  // runtime's own Boolean texts.
  if (!FTrueText.isEmpty() && FTrueText.startsWith(s, Qt::CaseInsensitive)) return Variant(true);
  // Reached only when the true text did not match, so a shared prefix means true: with "On;Off",
  // "o" gives true and "of" gives false.
  if (!FFalseText.isEmpty() && FFalseText.startsWith(s, Qt::CaseInsensitive)) return Variant(false);
  return Variant(ParseText<bool>(v.AsString(), TryStrToBool, SInvalidBoolean));
}

String TBooleanField::GetAsString() const {
  String s;
  GetText(s, false);
  return s;
}

void TBooleanField::GetText(String& text, bool) const {
  Variant v = GetData();
  if (v.IsNull() || v.IsEmpty())
    text.clear();
  else
    text = v.AsBoolean() ? FTrueText : FFalseText;
}

RTL_CLASS_IMPL(TBooleanField)
