// Text to numbers and Booleans.

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsNumber.h"

#include "platform/rtl/RtlConsts.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// A no-break space (0xA0) counts as blank, but a line end does not: both parsers below refuse a
// text that holds one.
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0); }

// Gives -1 for a character that is no hexadecimal digit, which makes ParseInteger refuse the whole
// text.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Integer text: blanks, sign, then decimal digits or "$"/"0x"/"x" and
// hexadecimal digits. Hexadecimal may fill the whole unsigned range
// (bits): "$FFFFFFFF" is -1 as an Integer.
bool ParseInteger(const String& s, int bits, Int64& value) {
  const QChar* p = s.constData();
  const QChar* end = p + s.size();
  while (p < end && IsBlank(*p)) ++p;
  bool neg = false;
  if (p < end && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) {
    neg = *p == QLatin1Char('-');
    ++p;
  }
  bool hex = false;
  if (p < end && *p == QLatin1Char('$')) {
    hex = true;
    ++p;
  } else if (p + 1 < end && *p == QLatin1Char('0') && (p[1] == QLatin1Char('x') || p[1] == QLatin1Char('X'))) {
    hex = true;
    p += 2;
  } else if (p < end && (*p == QLatin1Char('x') || *p == QLatin1Char('X'))) {
    hex = true;
    ++p;
  }
  // Nothing is left after the sign or the prefix: an empty text, "-", "$" and "0x" fail here,
  // before a missing digit could pass as zero.
  if (p >= end) return false;
  uint64_t u = 0;
  if (hex) {
    // The largest value of `bits` ones. 64 bits need their own case, as shifting a 64-bit number
    // by 64 is undefined.
    const uint64_t limit = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    for (; p < end; ++p) {
      const int h = HexValue(*p);
      if (h < 0) return false;
      // Tested before the shift, while the top four bits can still be checked: for 32 bits u may
      // be at most $0FFFFFFF. Leading zeros do not count towards the eight digits.
      if (u > (limit >> 4)) return false;
      u = (u << 4) | unsigned(h);
    }
    // Reads the upper half of the range as two's complement: with 32 bits, $FFFFFFFE gives
    // 4294967294 - 4294967295 - 1 = -2.
    Int64 v = bits == 64 ? Int64(u) : (u > (limit >> 1) ? Int64(u) - Int64(limit) - 1 : Int64(u));
    value = neg ? Int64(uint64_t(0) - uint64_t(v)) : v;
    return true;
  }
  const uint64_t maxPos = bits == 64 ? uint64_t(INT64_MAX) : uint64_t(INT32_MAX);
  // The negative range reaches one further, so "-2147483648" is an Integer while "2147483648" is
  // not.
  const uint64_t limit = neg ? maxPos + 1 : maxPos;
  for (; p < end; ++p) {
    const char16_t c = p->unicode();
    // A trailing blank is refused here too: "12 " fails, whereas NormalizeFloat drops the blanks
    // at both ends.
    if (c < '0' || c > '9') return false;
    const unsigned digit = c - '0';
    // Checks before multiplying that u * 10 + digit stays within limit. With limit 2147483647 and
    // u = 214748364, the digit 7 passes (2147483640 / 10 = 214748364) and 8 fails (2147483639 / 10
    // = 214748363).
    if (u > (limit - digit) / 10) return false;
    u = u * 10 + digit;
  }
  // Negated as unsigned, since the magnitude 2^63 of the lowest Int64 has no positive Int64.
  value = neg ? Int64(uint64_t(0) - u) : Int64(u);
  return true;
}

// Float text: blanks, sign, digits with the decimal separator, exponent,
// blanks. Gives the number as ASCII text with a '.' point for the C
// library's conversion.
bool NormalizeFloat(const String& s, QChar decimal, char* buf, int size, int& len) {
  const QChar* p = s.constData();
  const QChar* end = p + s.size();
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  len = 0;
  // Holds back one byte for the closing zero, so a number of more than size - 1 characters fails
  // instead of being cut.
  auto put = [&](char c) {
    if (len >= size - 1) return false;
    buf[len++] = c;
    return true;
  };
  if (p < end && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) {
    // A leading '+' is dropped, because std::from_chars does not take one; the sign of an exponent
    // may stay.
    if (*p == QLatin1Char('-') && !put('-')) return false;
    ++p;
  }
  int digits = 0;
  while (p < end && *p >= QLatin1Char('0') && *p <= QLatin1Char('9')) {
    if (!put(char(p->unicode()))) return false;
    ++p;
    ++digits;
  }
  if (p < end && *p == decimal) {
    if (!put('.')) return false;
    ++p;
    while (p < end && *p >= QLatin1Char('0') && *p <= QLatin1Char('9')) {
      if (!put(char(p->unicode()))) return false;
      ++p;
      ++digits;
    }
  }
  // Digits on either side of the point are enough: ".5" and "5." pass, "." alone does not.
  if (digits == 0) return false;
  if (p < end && (*p == QLatin1Char('e') || *p == QLatin1Char('E'))) {
    if (!put('e')) return false;
    ++p;
    if (p < end && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) {
      if (!put(char(p->unicode()))) return false;
      ++p;
    }
    int expDigits = 0;
    while (p < end && *p >= QLatin1Char('0') && *p <= QLatin1Char('9')) {
      if (!put(char(p->unicode()))) return false;
      ++p;
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  // TryStrToFloat searches the text with strchr and TryStrToCurr walks it up to this zero.
  buf[len] = 0;
  return p == end;
}

}  // namespace

// `value` is written on success alone; a failed call leaves the caller's number as it was.
bool TryStrToInt(const String& s, Integer& value) {
  Int64 v;
  if (!ParseInteger(s, 32, v)) return false;
  value = Integer(v);
  return true;
}

bool TryStrToInt64(const String& s, Int64& value) { return ParseInteger(s, 64, value); }

bool TryStrToInt64(const String& s, Int64& value, const TFormatSettings&) { return ParseInteger(s, 64, value); }

Integer StrToInt(const String& s) {
  Integer v;
  if (!TryStrToInt(s, v)) RaiseMsg<EConvertError>(SInvalidInteger, rtl_detail::TextForMessage(s));
  return v;
}

Int64 StrToInt64(const String& s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) RaiseMsg<EConvertError>(SInvalidInteger, rtl_detail::TextForMessage(s));
  return v;
}

Integer StrToIntDef(const String& s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}

Int64 StrToInt64Def(const String& s, Int64 def) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(const String& s, double& value) { return TryStrToFloat(s, value, FormatSettings); }

bool TryStrToFloat(const String& s, double& value, const TFormatSettings& fs) {
  char buf[400];
  int len;
  if (!NormalizeFloat(s, fs.DecimalSeparator, buf, sizeof buf, len)) return false;
  double v;
  // from_chars ignores the C locale and expects '.', which NormalizeFloat has put in place of the
  // separator from `fs`.
  const auto r = std::from_chars(buf, buf + len, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small is zero; too large is not a number we can hold.
    const char* e = std::strchr(buf, 'e');
    // "1e-400" becomes 0 and "-1e-400" becomes -0.0, while "1e400" fails.
    if (e && e[1] == '-') {
      value = buf[0] == '-' ? -0.0 : 0.0;
      return true;
    }
    return false;
  }
  if (r.ec != std::errc() || r.ptr != buf + len || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloat(const String& s) { return StrToFloat(s, FormatSettings); }

double StrToFloat(const String& s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) RaiseMsg<EConvertError>(SInvalidFloat, rtl_detail::TextForMessage(s));
  return v;
}

double StrToFloatDef(const String& s, double def) { return StrToFloatDef(s, def, FormatSettings); }

double StrToFloatDef(const String& s, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(s, v, fs) ? v : def;
}

bool TryStrToCurr(const String& s, Currency& value) { return TryStrToCurr(s, value, FormatSettings); }

// Works on the decimal digits without passing through a double, so an amount such as 0.1 is exact.
// More than four decimals are rounded to the nearest 1/10000, a tie going to the even unit.
bool TryStrToCurr(const String& s, Currency& value, const TFormatSettings& fs) {
  char buf[400];
  int len;
  if (!NormalizeFloat(s, fs.DecimalSeparator, buf, sizeof buf, len)) return false;
  // Exact decimal arithmetic: digits and the power of ten.
  const char* p = buf;
  bool neg = false;
  if (*p == '-') {
    neg = true;
    ++p;
  }
  char digits[400];
  int n = 0;
  int pointExp = 0;  // value = digits * 10^pointExp
  bool afterPoint = false;
  for (; *p && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    // Leading zeros are not stored but still move the point: "0.05" gives the digit 5 with
    // pointExp -2.
    if (n == 0 && *p == '0') {  // leading zeros
      if (afterPoint) --pointExp;
      continue;
    }
    digits[n++] = *p;
    if (afterPoint) --pointExp;
  }
  if (*p == 'e') {
    // Beyond a few hundred every exponent gives zero or an overflow alike:
    // its digits are read saturating, so that no exponent wraps around.
    const char* q = p + 1;
    const bool negativeExp = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    int e = 0;
    for (; *q >= '0' && *q <= '9'; ++q)
      if (e < 1000000) e = e * 10 + (*q - '0');
    pointExp += negativeExp ? -e : e;
  }
  // Scale to 1/10000 units: integer part of digits * 10^(pointExp + 4).
  const int shift = pointExp + 4;
  // Zero has to leave before the size test below, which would refuse "0e50" as too large.
  if (n == 0) {
    value = Currency();
    return true;
  }
  // The first digit is not zero, so 20 kept digits make at least 10^19, beyond the Int64 range.
  // This also bounds the loop below.
  if (n + shift > 19) return false;
  unsigned __int128 raw = 0;
  const int keep = n + shift;  // digits kept before the rounding point
  // Positions past the last digit are filled with zeros: "12.3" has the digits 123 and shift 3, so
  // keep is 6 and raw 123000.
  for (int i = 0; i < keep; ++i) raw = raw * 10 + unsigned(i < n ? digits[i] - '0' : 0);
  if (keep < n) {
    // Round half to even on the dropped digits.
    const int first = keep >= 0 ? digits[keep] - '0' : 0;
    bool rest = false;
    for (int i = (keep >= 0 ? keep + 1 : 0); i < n; ++i)
      if (digits[i] != '0') rest = true;
    if (keep < 0) {
      rest = true;  // all digits lie below half a unit
    } else if (first > 5 || (first == 5 && (rest || (raw & 1)))) {
      ++raw;
    }
  }
  const unsigned __int128 limit = neg ? (unsigned __int128)INT64_MAX + 1 : (unsigned __int128)INT64_MAX;
  if (raw > limit) return false;
  value = Currency::FromRaw(neg ? Int64(uint64_t(0) - uint64_t(raw)) : Int64(raw));
  return true;
}

Currency StrToCurr(const String& s) { return StrToCurr(s, FormatSettings); }

Currency StrToCurr(const String& s, const TFormatSettings& fs) {
  Currency v;
  if (!TryStrToCurr(s, v, fs)) RaiseMsg<EConvertError>(SInvalidFloat, rtl_detail::TextForMessage(s));
  return v;
}

bool TryStrToBool(const String& s, bool& value) {
  const String t = s.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  double d;
  // A text that does not read with the current FormatSettings gets a second try with the invariant
  // ones. Any number but zero is True, so the "-1" of BoolToStr reads back as True.
  if (TryStrToFloat(t, d) || TryStrToFloat(t, d, TFormatSettings::Invariant())) {
    value = d != 0;
    return true;
  }
  return false;
}

bool StrToBool(const String& s) {
  bool v;
  if (!TryStrToBool(s, v)) RaiseMsg<EConvertError>(SInvalidBoolean, rtl_detail::TextForMessage(s));
  return v;
}

bool StrToBoolDef(const String& s, bool def) {
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

String BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}
