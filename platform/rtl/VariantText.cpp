// Variant: numbers, dates and Booleans to and from text, through the
// runtime's formatting functions and the current format settings.

#include "platform/rtl/VariantInternal.h"

#if __has_include("platform/rtl/SysUtils.h")
#include "platform/rtl/SysUtils.h"
#define QUORVEL_VARIANT_HAS_SYSUTILS 1
#endif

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

#ifdef QUORVEL_VARIANT_HAS_SYSUTILS

String IntText(Int64 v) { return IntToStr(v); }
String FloatText(double v) { return FloatToStr(v); }
String CurrText(Currency v) { return CurrToStr(v); }
String DateText(TDateTime v) { return DateTimeToStr(v); }
bool ParseInt(const String& s, Int64& v) { return TryStrToInt64(s, v); }
bool ParseFloat(const String& s, double& v) { return TryStrToFloat(s, v); }
bool ParseCurr(const String& s, Currency& v) { return TryStrToCurr(s, v); }
bool ParseDateTime(const String& s, TDateTime& v) { return TryStrToDateTime(s, v); }

#else

// Stand-ins until the runtime's formatting functions are in the build:
// invariant formats only.
String IntText(Int64 v) { return String::number(v); }
String FloatText(double v) { return String::number(v, 'g', 15); }
String CurrText(Currency v) { return String::number(v.ToDouble(), 'g', 19); }
String DateText(TDateTime v) { return String::number(v, 'g', 15); }
bool ParseInt(const String& s, Int64& v) {
  bool ok = false;
  v = s.trimmed().toLongLong(&ok);
  return ok;
}
bool ParseFloat(const String& s, double& v) {
  bool ok = false;
  v = s.trimmed().toDouble(&ok);
  return ok;
}
bool ParseCurr(const String& s, Currency& v) {
  double d;
  if (!ParseFloat(s, d)) return false;
  v = Currency::FromDouble(d);
  return true;
}
bool ParseDateTime(const String& s, TDateTime& v) { return ParseFloat(s, v); }

#endif

}  // namespace VariantImpl
