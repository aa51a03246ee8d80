#include "dbcontrols/DBNumberEditEh.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

// The text functions of the number edit: the reduction of a text to its
// number, the grouping into thousands, the edit format made from a display
// format, the key rule's digit limit and the value check.

namespace {
bool IsDecimalDigit(QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); }
bool IsExponent(QChar C) { return C == QLatin1Char('E') || C == QLatin1Char('e'); }
bool IsSign(QChar C) { return C == QLatin1Char('+') || C == QLatin1Char('-'); }
}  // namespace

bool IsValidFloat(const String& Value, double& RetValue) {
  const QChar decimal = FormatSettings.DecimalSeparator;
  for (QChar c : Value)
    if (c != decimal && !IsSign(c) && !IsDecimalDigit(c) && !IsExponent(c)) return false;
  if (Value == QLatin1String("+") || Value == QLatin1String("-")) {
    RetValue = 0;
    return true;
  }
  return TryStrToFloat(Value.left(127), RetValue);
}

String FormatFloatStr(const String& S, bool Thousands) {
  int start = 0;
  if (!S.isEmpty() && IsSign(S[0])) start = 1;
  // The integer part ends at the decimal separator or the exponent.
  int end = int(S.size());
  const int decimal = int(S.indexOf(FormatSettings.DecimalSeparator, start));
  if (decimal >= 0) end = decimal;
  const int exponent = int(S.indexOf(QLatin1Char('E'), start, Qt::CaseInsensitive));
  if (exponent >= 0 && exponent < end) end = exponent;
  String result;
  result.reserve(S.size() + S.size() / 3);
  int digits = 0;
  for (int i = end - 1; i >= start; --i) {
    result.prepend(S[i]);
    ++digits;
    if (Thousands && digits % 3 == 0 && i > start) result.prepend(FormatSettings.ThousandSeparator);
  }
  return S.left(start) + result + S.mid(end);
}

String CurrencyEditFormat() { return QStringLiteral(",#.") + String(int(FormatSettings.CurrencyDecimals), u'0'); }

String DisplayFormatToEditFormat(const String& DisplayFormat) {
  String result;
  QChar quote;
  bool pendingE = false, pendingEPlus = false;
  int droppedZeros = 0;
  for (QChar c : DisplayFormat) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      pendingE = pendingEPlus = false;
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
      pendingE = pendingEPlus = false;
      continue;
    }
    if (c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('0')) {
      // The first zero of an exponent's digits stands for the exponent; the
      // rest are digits of the fraction.
      if (c == QLatin1Char('0') && pendingEPlus) {
        if (droppedZeros == 4) break;
        ++droppedZeros;
      } else {
        result += c;
      }
      pendingE = pendingEPlus = false;
      continue;
    }
    if (IsExponent(c)) {
      pendingE = true;
      continue;
    }
    if (c == QLatin1Char('+') && pendingE) {
      pendingEPlus = true;
      continue;
    }
    if (c == QLatin1Char(';')) break;
    pendingE = pendingEPlus = false;
  }
  return result;
}

String TextToValText(const String& AValue) {
  const QChar decimal = FormatSettings.DecimalSeparator;
  String result;
  result.reserve(AValue.size());
  bool decimalKept = false, signKept = false, digitKept = false;
  int exponentAt = -1;
  for (int i = 0; i < AValue.size(); ++i) {
    const QChar c = AValue[i];
    if (c == decimal) {
      if (!decimalKept) result += c;
      decimalKept = true;
    } else if (IsSign(c)) {
      // A leading sign, or the exponent's own sign right after its letter
      // ("1E-5" stays 1E-5).
      if (!signKept && !digitKept) {
        result += c;
        signKept = true;
      } else if (exponentAt >= 0 && i == exponentAt + 1) {
        result += c;
      }
    } else if (IsExponent(c)) {
      if (exponentAt < 0) {
        result += c;
        exponentAt = i;
      }
    } else if (IsDecimalDigit(c)) {
      result += c;
      digitKept = true;
    }
  }
  return result;
}

double CheckNumberValueEh(double Value, double MinValue, double MaxValue, int DecimalPlaces) {
  if (MinValue < MaxValue) {
    Value = std::clamp(Value, MinValue, MaxValue);
  } else if (MinValue > MaxValue) {
    // One limit 0 and the other beyond it: only that one.
    if (MaxValue == 0)
      Value = std::max(Value, MinValue);
    else if (MinValue == 0)
      Value = std::min(Value, MaxValue);
  }
  if (!std::isfinite(Value) || DecimalPlaces < 0 || DecimalPlaces > 37) return Value;
  // Rounded in extended precision, halves to even; a value that leaves the
  // 64-bit range when scaled stays as it is.
  const long double scale = std::pow(10.0L, DecimalPlaces);
  const long double scaled = static_cast<long double>(Value) * scale;
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (!(std::fabs(scaled) < kLimit)) return Value;
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyint(scaled);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return double(rounded / scale);
}

int NumberEditIntegerDigitsEh(int DecimalPlaces) { return std::max(1, 17 - std::max(0, DecimalPlaces)); }
