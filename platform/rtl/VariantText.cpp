// Variant: numbers, dates and Booleans to and from text, through the
// runtime's formatting functions and the current format settings.

#include "platform/rtl/VariantInternal.h"

#include "platform/rtl/SysUtils.h"

namespace VariantImpl {

String BoolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

bool ParseBool(const String& s, bool& v) {
  const String t = s.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    v = true;
    return true;
  }
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    v = false;
    return true;
  }
  double d;
  if (ParseFloat(s, d)) {
    v = d != 0;
    return true;
  }
  return false;
}

String SingleText(float v) {
  // A Single shows the digits it holds (7 significant), not the binary
  // expansion that a double would show.
  return FloatText(String::number(double(v), 'g', 7).toDouble());
}

String IntText(Int64 v) { return IntToStr(v); }
String FloatText(double v) { return FloatToStr(v); }
String CurrText(Currency v) { return CurrToStr(v); }
String DateText(TDateTime v) { return DateTimeToStr(v); }
bool ParseInt(const String& s, Int64& v) { return TryStrToInt64(s, v); }
bool ParseFloat(const String& s, double& v) { return TryStrToFloat(s, v); }
bool ParseCurr(const String& s, Currency& v) { return TryStrToCurr(s, v); }
bool ParseDateTime(const String& s, TDateTime& v) { return TryStrToDateTime(s, v); }

}  // namespace VariantImpl
