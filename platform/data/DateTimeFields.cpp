// Date and time fields.

#include "platform/data/DateTimeFields.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A span of time written as "[-]H:nn[:ss]" with any number of hours, as a
// time field shows a value beyond a day or below zero.
bool TryStrToSpan(const String& text, TDateTime& out) {
  static const QRegularExpression span(QStringLiteral(R"(^\s*(-?)(\d+):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
  const QRegularExpressionMatch m = span.match(text);
  if (!m.hasMatch() || m.captured(3).toInt() > 59 || m.captured(4).toInt() > 59) return false;
  const double seconds = m.captured(2).toDouble() * 3600 + m.captured(3).toDouble() * 60 + m.captured(4).toDouble();
  out = (m.captured(1).isEmpty() ? 1 : -1) * seconds / 86400;
  return true;
}

bool TryStrToTimeOrSpan(const String& text, TDateTime& out) {
  return TryStrToTime(text, out) || TryStrToSpan(text, out);
}

}  // namespace

Variant TDateTimeField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  bool (*parse)(const String&, TDateTime&) = TryStrToDateTime;
  if (DataType() == ftTime) parse = TryStrToTimeOrSpan;
  TDateTime d =
      v.IsText() ? ParseFieldText<TDateTime>(v.AsString(), parse, FieldValueMessages.NotADate) : v.AsDateTime();
  if (DataType() == ftDate) d = std::trunc(d);
  // A time field keeps a span of up to 35 days either way (a database's
  // TIME reaches 838 hours); a date and time given to it keeps its time of
  // day.
  if (DataType() == ftTime && std::fabs(d) >= 35) d = std::fabs(d - std::trunc(d));
  return Variant::FromDateTime(d);
}

void TDateTimeField::SetAsStringValue(const String& v) {
  // The text the field shows, written back unchanged, changes nothing: a
  // value finer than the text (microseconds) is kept.
  if (!IsNull() && v == Text()) return;
  TField::SetAsStringValue(v);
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
  const TDateTime d = v.AsDateTime();
  if (DataType() == ftTime && (d < 0 || d >= 1) && !(displayText && !DisplayFormat().isEmpty())) {
    // A span beyond a day or below zero: hours in all, and the sign.
    const qint64 s = qint64(std::llround(std::fabs(d) * 86400));
    text = QStringLiteral("%1%2:%3:%4")
               .arg(d < 0 && s ? QStringLiteral("-") : String())
               .arg(s / 3600, 2, 10, QLatin1Char('0'))
               .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(s % 60, 2, 10, QLatin1Char('0'));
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
  text = FormatDateTime(fmt, d);
}

RTL_CLASS_IMPL(TDateTimeField)
RTL_CLASS_IMPL(TDateField)
RTL_CLASS_IMPL(TTimeField)
RTL_CLASS_IMPL(TSQLTimeStampField)
