// Date and time fields.

#include "platform/data/DateTimeFields.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

Variant TDateTimeField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  bool (*parse)(const String&, TDateTime&) = TryStrToDateTime;
  if (DataType() == ftTime) parse = TryStrToTime;
  TDateTime d = v.IsText() ? ParseText<TDateTime>(v.AsString(), parse, SInvalidDateTime) : v.AsDateTime();
  if (DataType() == ftDate) d = std::trunc(d);
  if (DataType() == ftTime) d = std::fabs(d - std::trunc(d));
  return Variant::FromDateTime(d);
}

bool TDateTimeField::IsValidChar(QChar ch) const {
  return ch.isDigit() || ch == FormatSettings.DateSeparator || ch == FormatSettings.TimeSeparator ||
         ch == QLatin1Char(' ') || ch.isLetter();
}

void TDateTimeField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (v.IsNull() || v.IsEmpty()) {
    text.clear();
    return;
  }
  String fmt;
  if (displayText && !DisplayFormat().isEmpty())
    fmt = DisplayFormat();
  else if (DataType() == ftDate)
    fmt = FormatSettings.ShortDateFormat;
  else if (DataType() == ftTime)
    fmt = FormatSettings.LongTimeFormat;
  else
    fmt = QStringLiteral("c");
  text = FormatDateTime(fmt, v.AsDateTime());
}
