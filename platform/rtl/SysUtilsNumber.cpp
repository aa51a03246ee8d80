// Numbers to text: the digit engine, general/exponent/fixed/number/currency
// forms and the FormatFloat pictures.

#include "platform/rtl/SysUtilsNumber.h"

#include "platform/rtl/RtlConsts.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace rtl_detail {

namespace {

void StripTrailingZeros(Dec& d) {
  while (d.N > 0 && d.D[d.N - 1] == '0') --d.N;
  // Zero has a single form, N 0 and Exp 0, so callers can test N alone.
  if (d.N == 0) d.Exp = 0;
}

void AppendAscii(String& out, const char* s, int n) {
  for (int i = 0; i < n; ++i) out += QLatin1Char(s[i]);
}

// At most four digits are ever asked for: a picture may carry any number of
// zeros after "E+", but the exponent is padded to four digits at most.
constexpr int kMaxExponentDigits = 4;

// Writes the magnitude only; the callers put the sign before it. With minDigits 3, -7 gives "007",
// and 0 with no minimum still gives "0".
void AppendExponentDigits(String& out, int e, int minDigits) {
  char buf[16];
  int n = 0;
  // Negated as unsigned, since negating the lowest int would overflow.
  unsigned u = e < 0 ? 0u - unsigned(e) : unsigned(e);
  do {
    buf[n++] = char('0' + u % 10);
    u /= 10;
  } while (u);
  const int pad = minDigits < kMaxExponentDigits ? minDigits : kMaxExponentDigits;
  while (n < pad) buf[n++] = '0';
  while (n) out += QLatin1Char(buf[--n]);
}

// True means the whole text is written and the caller must stop: a NaN or infinity has no digits
// to round or lay out.
bool AppendSpecial(String& out, const Dec& d) {
  if (d.NaN) {
    out += QLatin1String("NAN");
    return true;
  }
  if (d.Inf) {
    out += d.Neg ? QLatin1String("-INF") : QLatin1String("INF");
    return true;
  }
  return false;
}

// Integer digits of d (at least one), with thousands separators when asked.
void AppendIntegerPart(String& out, const Dec& d, bool thousands, const TFormatSettings& fs) {
  // Exp at or below zero is a value under 1, which still shows one zero before the point.
  if (d.Exp <= 0) {
    out += QLatin1Char('0');
    return;
  }
  for (int i = 0; i < d.Exp; ++i) {
    // Places past N are the stripped zeros: 1500 holds "15" and takes two zeros here.
    out += QLatin1Char(i < d.N ? d.D[i] : '0');
    // Grouping counts the digits still to come: in 1234567 the first separator follows the 1, with
    // six left.
    const int left = d.Exp - 1 - i;
    if (thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
  }
}

// The decimal digit at decimal place k (0 = first after the point).
char DecimalDigit(const Dec& d, int k) {
  // For 0.05 (Exp -1) place 0 falls before the digits and gives '0', and place 1 gives the '5'.
  // Places past the last digit are zeros too.
  const int i = d.Exp + k;
  return i >= 0 && i < d.N ? d.D[i] : '0';
}

}  // namespace

// Takes the shortest digits that read back as the same double. Nothing is rounded here; the
// callers round in decimal, so their halves are judged on these digits and not on the binary
// value.
void DecFromDouble(Dec& d, double v) {
  d = Dec();
  if (std::isnan(v)) {
    d.NaN = true;
    return;
  }
  d.Neg = std::signbit(v);
  if (std::isinf(v)) {
    d.Inf = true;
    return;
  }
  // Also catches -0.0, whose sign was taken above and is dropped here, so no text shows "-0".
  if (v == 0) {
    d.Neg = false;
    return;
  }
  // Money: a double that is the nearest to n/100 for a whole n below 1e15
  // has n/100's digits as its shortest (fifteen digits read back), so they
  // come from the whole number, without the general conversion.
  if (std::fabs(v) < 1e13) {
    // The division back is the test: 12.34 gives 1234, and 1234 / 100 is the same double. For
    // 0.30000000000000004 it gives 0.3, another double, so the general conversion below is used.
    const double hundredths = std::nearbyint(v * 100);
    if (hundredths / 100 == v) {
      DecFromInt(d, Int64(hundredths));
      // From hundredths back to units: 1234 has Exp 4, and 12.34 has Exp 2. The value is not zero
      // here, so the Exp 0 of a zero is not disturbed.
      d.Exp -= 2;
      return;
    }
  }
  char buf[40];
  // With no precision given, to_chars writes the shortest text that reads back exactly, such as
  // "1.5e+20". It adds no terminator, so r.ptr marks the end.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const char* p = buf;
  d.D[d.N++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') d.D[d.N++] = *p++;
  }
  ++p;  // 'e'
  int e = 0;
  // from_chars takes a minus but no plus, so a '+' is stepped over.
  std::from_chars(*p == '+' ? p + 1 : p, r.ptr, e);
  // The text has one digit before its point and Dec has none, hence the one more: 1.5e+20 becomes
  // "15" with Exp 21.
  d.Exp = e + 1;
  StripTrailingZeros(d);
}

void DecFromInt(Dec& d, Int64 v) {
  d = Dec();
  d.Neg = v < 0;
  // Negated in unsigned arithmetic so that the lowest Int64 has its magnitude too.
  uint64_t u = d.Neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  char buf[24];
  int n = 0;
  while (u) {
    buf[n++] = char('0' + u % 10);
    u /= 10;
  }
  // Exp is the full digit count, taken before the zeros at the end are stripped: 1500 keeps Exp 4
  // with two digits. Zero makes no digits and leaves Exp 0.
  d.Exp = n;
  while (n) d.D[d.N++] = buf[--n];
  StripTrailingZeros(d);
  if (d.N == 0) d.Neg = false;
}

// Raw counts ten-thousandths, so the point moves four places: 12.5 is 125000, "125" with Exp 6,
// then Exp 2. A zero keeps its Exp 0.
void DecFromCurrency(Dec& d, Int64 raw) {
  DecFromInt(d, raw);
  if (d.N) d.Exp -= 4;
}

// Keeps nd digits and rounds halves away from zero. Nothing changes when there are no more than nd
// digits; a result of zero loses its sign.
void RoundSignificant(Dec& d, int nd) {
  if (d.NaN || d.Inf || d.N <= nd) return;
  // The cut lies before a zero that precedes the first digit, so the value is under a tenth of the
  // last place kept and can't round up: 0.0004 to two decimals has nd -1. With nd 0 it still can:
  // 0.006 becomes 0.01 through the carry below.
  if (nd < 0) {
    d.N = 0;
    StripTrailingZeros(d);
    d.Neg = false;
    return;
  }
  const bool up = d.D[nd] >= '5';
  d.N = nd;
  if (up) {
    // The carry passes over nines, which become zeros and are dropped. When all kept digits are
    // nines, or none are kept, a single 1 remains one place higher: 9.996 to two decimals turns
    // into "1" with Exp 2, that is 10.
    int i = nd - 1;
    while (i >= 0 && d.D[i] == '9') --i;
    if (i < 0) {
      d.D[0] = '1';
      d.N = 1;
      ++d.Exp;
    } else {
      ++d.D[i];
      d.N = i + 1;
    }
  }
  StripTrailingZeros(d);
  if (d.N == 0) d.Neg = false;
}

// Decimals count from the point and significant digits from the first digit; Exp is the distance
// between them. 123.456 to two decimals keeps 3 + 2 digits.
void RoundDecimals(Dec& d, int decimals) { RoundSignificant(d, d.Exp + decimals); }

// The shortest plain text of at most `precision` digits, or the exponent form for the very large
// and very small. The Dec is a copy, as rounding changes it.
void AppendGeneral(String& out, Dec d, int precision, int expDigits, const TFormatSettings& fs) {
  if (AppendSpecial(out, d)) return;
  RoundSignificant(d, precision);
  if (d.N == 0) {
    out += QLatin1Char('0');
    return;
  }
  if (d.Neg) out += QLatin1Char('-');
  // Judged after rounding, which may have raised Exp. At precision 15, 1E14 is still written in
  // full and 1E15 is not; 0.0001 has Exp -3 and stays plain, while 0.00001 becomes "1E-5".
  if (d.Exp > precision || d.Exp < -3) {
    out += QLatin1Char(d.D[0]);
    if (d.N > 1) {
      out += fs.DecimalSeparator;
      AppendAscii(out, d.D + 1, d.N - 1);
    }
    out += QLatin1Char('E');
    const int e = d.Exp - 1;
    if (e < 0) out += QLatin1Char('-');
    AppendExponentDigits(out, e, expDigits);
    return;
  }
  AppendIntegerPart(out, d, false, fs);
  // Zero or less for a whole number: 1500 gives 2 - 4, and no separator is written.
  const int decimals = d.N - d.Exp;
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    for (int k = 0; k < decimals; ++k) out += QLatin1Char(DecimalDigit(d, k));
  }
}

// Pads the mantissa to exactly `precision` digits and gives the exponent a sign in both
// directions, unlike AppendGeneral: 1234.5 with precision 3 and three exponent digits is
// "1.23E+003".
void AppendExponent(String& out, Dec d, int precision, int expDigits, const TFormatSettings& fs) {
  if (AppendSpecial(out, d)) return;
  RoundSignificant(d, precision);
  if (d.Neg) out += QLatin1Char('-');
  out += QLatin1Char(d.N ? d.D[0] : '0');
  if (precision > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) out += QLatin1Char(i < d.N ? d.D[i] : '0');
  }
  out += QLatin1Char('E');
  // Zero has no first digit to count from; its exponent is shown as 0, not -1.
  const int e = d.N ? d.Exp - 1 : 0;
  out += QLatin1Char(e < 0 ? '-' : '+');
  AppendExponentDigits(out, e, expDigits);
}

void AppendFixed(String& out, Dec d, int precision, int digits, bool thousands, const TFormatSettings& fs) {
  if (AppendSpecial(out, d)) return;
  // More integer digits than the precision can vouch for: AppendGeneral, given the same precision,
  // then writes the exponent form.
  if (d.Exp > precision) {
    AppendGeneral(out, d, precision, 0, fs);
    return;
  }
  // The decimals are cut first, then the total of significant digits; places lost to the second
  // limit show as zeros. 123.4567 with precision 5 and four decimals prints 123.4600.
  RoundDecimals(d, digits);
  RoundSignificant(d, precision);
  // The sign, the integer digits with their separators and the decimals are
  // written into room made once: a money text's twenty characters appended
  // one by one cost a capacity check each.
  const int whole = d.Exp > 0 ? d.Exp : 1;
  const qsizetype at = out.size();
  // An upper bound: a place for the sign even when there is none, and whole / 3 separators, one
  // too many for six digits. The truncate at the end drops what was not used.
  out.resize(at + 1 + whole + (thousands ? whole / 3 : 0) + (digits > 0 ? 1 + digits : 0));
  // Taken after the resize, which may move the text to other memory.
  QChar* w = out.data() + at;
  if (d.Neg) *w++ = QLatin1Char('-');
  if (d.Exp <= 0) {
    *w++ = QLatin1Char('0');
  } else {
    for (int i = 0; i < d.Exp; ++i) {
      *w++ = QLatin1Char(i < d.N ? d.D[i] : '0');
      const int left = d.Exp - 1 - i;
      if (thousands && left > 0 && left % 3 == 0) *w++ = fs.ThousandSeparator;
    }
  }
  if (digits > 0) {
    *w++ = fs.DecimalSeparator;
    for (int k = 0; k < digits; ++k) *w++ = QLatin1Char(DecimalDigit(d, k));
  }
  out.truncate(w - out.constData());
}

namespace {

// The order of a money amount's pieces: '$' stands for the currency
// string, '1' for the amount.
const char* CurrencyPattern(bool Negative, const TFormatSettings& fs) {
  // The tables are indexed by the settings' numbers, so their order is fixed. A number past the
  // end wraps round: 17 in NegCurrFormat takes entry 1, "-$1".
  static const char* const kPositive[4] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[16] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                            "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  return Negative ? kNegative[fs.NegCurrFormat % 16] : kPositive[fs.CurrencyFormat % 4];
}

}  // namespace

// Lays the amount into the pattern for its sign. It must be rounded before the sign is read:
// -0.001 at two decimals is then a plain zero and takes the positive pattern.
void AppendCurrency(String& out, Dec d, int precision, int digits, const TFormatSettings& fs) {
  if (AppendSpecial(out, d)) return;
  RoundDecimals(d, digits);
  const bool neg = d.Neg;
  // The pattern already carries the minus or the brackets; a sign left here would be written a
  // second time by AppendFixed.
  d.Neg = false;
  const char* pattern = CurrencyPattern(neg, fs);
  for (const char* p = pattern; *p; ++p) {
    if (*p == '$')
      out += fs.CurrencyString;
    else if (*p == '1')
      AppendFixed(out, d, precision, digits, true, fs);
    else
      out += QLatin1Char(*p);
  }
}

namespace {

// A money text of Scaled / 10^Decimals, with Digits decimals (those past
// Decimals are zeros), in the currency pattern of its sign.
[[gnu::always_inline]] inline void AppendMoneyText(String& out, bool neg, uint64_t scaled, int decimals, int digits,
                                                 const TFormatSettings& fs) {
  // The amount as AppendFixed writes it: grouped whole digits, the point and
  // the decimals, written from its right end.
  char16_t buffer[64];
  // Filled from the end backwards, as division yields the last digit first. 123456 with two
  // decimals writes 6, 5, the point, then 4, 3, 2, a separator and 1: "1,234.56" with the usual
  // separators. Digits must not be less than decimals, which both callers ensure.
  char16_t* const amountEnd = buffer + 64;
  char16_t* w = amountEnd;
  for (int k = decimals; k < digits; ++k) *--w = u'0';
  for (int k = 0; k < decimals; ++k) {
    *--w = char16_t(u'0' + scaled % 10);
    scaled /= 10;
  }
  if (digits > 0) *--w = fs.DecimalSeparator.unicode();
  uint64_t whole = scaled;
  const char16_t thousand = fs.ThousandSeparator.unicode();
  // The separator is written only when another digit follows, so none can lead the amount. The
  // loop writes a digit before it tests for the end, so an amount under 1 shows its zero.
  for (int group = 0;; ++group) {
    if (group == 3) {
      *--w = thousand;
      group = 0;
    }
    *--w = char16_t(u'0' + whole % 10);
    whole /= 10;
    if (!whole) break;
  }
  const char16_t* const amount = w;
  const int a = int(amountEnd - w);
  const char* pattern = CurrencyPattern(neg, fs);
  // The whole text is put together here and appended at once (a currency
  // string too long for the room is appended piece by piece).
  const qsizetype currency = fs.CurrencyString.size();
  if (currency > 32) {
    for (const char* p = pattern; *p; ++p) {
      if (*p == '$')
        out += fs.CurrencyString;
      else if (*p == '1')
        out.append(reinterpret_cast<const QChar*>(amount), a);
      else
        out += QLatin1Char(*p);
    }
    return;
  }
  // Enough for an amount of 64, a currency string of 32 and the three other characters of a
  // pattern such as "($ 1)", 99 in all. A larger limit above needs more room here.
  char16_t text[112];
  int t = 0;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '$') {
      std::memcpy(text + t, fs.CurrencyString.constData(), size_t(currency) * sizeof(char16_t));
      t += int(currency);
    } else if (*p == '1') {
      std::memcpy(text + t, amount, size_t(a) * sizeof(char16_t));
      t += a;
    } else {
      text[t++] = char16_t(*p);
    }
  }
  // A text of its own (the usual case) is made at its size at once.
  if (out.isEmpty())
    out = String(reinterpret_cast<const QChar*>(text), t);
  else
    out.append(reinterpret_cast<const QChar*>(text), t);
}

}  // namespace

// Returns false with Out untouched when the value is not whole hundredths in range, and the caller
// then takes another way. The range test is written negated so that a NaN, which fails every
// comparison, is refused as well.
bool AppendMoney(String& out, double v, int digits, const TFormatSettings& fs) {
  // Whole hundredths, as DecFromDouble finds them: with two decimals or
  // more nothing is rounded, and the digits are those of the whole number.
  if (!(std::fabs(v) < 1e13) || digits < 2 || digits > 18) return false;
  // 1234.5 gives 123450, which divides back to the same double; 1.005 gives 100, which divides
  // back to 1, and is refused.
  const double hundredths = std::nearbyint(v * 100);
  if (hundredths / 100 != v) return false;
  const Int64 n = Int64(hundredths);
  // Read from the whole number, so -0.0 counts as positive, as it does in DecFromDouble.
  const bool neg = n < 0;
  AppendMoneyText(out, neg, uint64_t(neg ? -n : n), 2, digits, fs);
  return true;
}

// Works on its own copy, so after a false the caller still holds the unrounded number for
// AppendCurrency.
bool AppendRoundedMoney(String& out, Dec d, int digits, const TFormatSettings& fs) {
  // Below 10^13 with at most four decimals the rounded amount is a whole
  // number of 10^-digits below 10^17.
  if (d.NaN || d.Inf || d.Exp > 13 || digits < 0 || digits > 4) return false;
  RoundDecimals(d, digits);
  // Rounding leaves no digit past the last decimal, so the digits, filled up with zeros, make a
  // whole number: 12.5 at four decimals is 125 and three zeros, 125000.
  uint64_t scaled = 0;
  for (int i = 0; i < d.N; ++i) scaled = scaled * 10 + uint64_t(d.D[i] - '0');
  for (int k = d.N; k < d.Exp + digits; ++k) scaled *= 10;
  AppendMoneyText(out, d.Neg, scaled, digits, digits, fs);
  return true;
}

// ---- FormatFloat pictures -------------------------------------------------

namespace {

// A stretch of the picture from Begin up to, not including, End; equal ends mean an empty section.
struct Section {
  int Begin = 0;
  int End = 0;
};

// Either mark opens a quoted text and only the same mark closes it, so the other one may stand
// inside.
[[gnu::always_inline]] inline bool IsQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// Whether a picture character is text copied as it is.
[[gnu::always_inline]] inline bool IsPictureLiteral(QChar c) {
  // Must agree with the cases of AppendPicture's switch: a directive missing from this list would
  // be copied as text inside a run. A character outside Latin-1 converts to 0 and so counts as
  // text.
  if (IsQuote(c)) return false;
  switch (c.toLatin1()) {
    case '0':
    case '#':
    case '.':
    case ',':
    case 'E':
    case 'e': return false;
    default: return true;
  }
}

// What a picture section asks for.
struct Picture {
  int IntPlaceholders = 0;  // 0/# before the point
  int FirstZero = -1;       // index of the first 0 among them
  int DecPlaceholders = 0;  // 0/# after the point
  int LastZeroAfter = 0;    // decimals always shown
  bool HasPoint = false;
  bool Thousands = false;
  bool Scientific = false;
  int ExpDigits = 0;
};

// Counts the placeholders before anything is written, since rounding and the first digit shown
// depend on the whole section. "#,##0.00" gives four integer placeholders with the first 0 at
// index 3, two decimals both forced, and Thousands.
Picture Analyze(const String& f, Section s) {
  Picture p;
  for (int i = s.Begin; i < s.End; ++i) {
    const QChar c = f[i];
    if (IsQuote(c)) {
      ++i;
      while (i < s.End && f[i] != c) ++i;
      continue;
    }
    const char a = c.toLatin1();
    // Past "E+" or "E-" the zeros size the exponent and no longer count as decimals.
    if (p.Scientific) {
      if (a == '0') ++p.ExpDigits;
      continue;
    }
    switch (a) {
      case '0':
      case '#':
        if (p.HasPoint) {
          ++p.DecPlaceholders;
          if (a == '0') p.LastZeroAfter = p.DecPlaceholders;
        } else {
          if (a == '0' && p.FirstZero < 0) p.FirstZero = p.IntPlaceholders;
          ++p.IntPlaceholders;
        }
        break;
      case '.': p.HasPoint = true; break;
      case ',':
        if (!p.HasPoint) p.Thousands = true;
        break;
      case 'E':
      case 'e':
        // An E without a sign after it is ordinary text and leaves the section unscientific;
        // AppendPicture makes the same test.
        if (i + 1 < s.End && (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'))) {
          p.Scientific = true;
          ++i;
        }
        break;
      default: break;
    }
  }
  return p;
}

// Walks the section once, replacing placeholders with digits. The caller has already rounded d to
// the section's decimals and settled the sign in `minus`.
void AppendPicture(String& out, const String& f, Section s, const Picture& p, Dec d, bool minus,
                   const TFormatSettings& fs) {
  if (minus) out += QLatin1Char('-');
  // Integer digits to show, and the exponent in scientific form.
  int exponent = 0;
  int intDigits;
  if (p.Scientific) {
    const int intCount = p.IntPlaceholders > 0 ? p.IntPlaceholders : 1;
    if (d.N) {
      // Moves the point to fit the integer placeholders and puts the difference in the exponent:
      // 12345 in "0.00E+00" comes in as "123" with Exp 5, leaves with Exp 1 and exponent 4, and
      // prints "1.23E+04" where the separator is a point.
      exponent = d.Exp - intCount;
      d.Exp = intCount;
    }
    intDigits = d.N ? intCount : 0;
  } else {
    intDigits = d.Exp > 0 ? d.Exp : 0;
  }
  // All integer places from the first 0 rightwards are shown, even past a later '#': "#,##0"
  // forces one and "0000" four, so 12 prints as "0012" in the latter.
  const int forced = p.FirstZero < 0 ? 0 : p.IntPlaceholders - p.FirstZero;
  const int shownInt = intDigits > forced ? intDigits : forced;
  // Digit at integer position `pos` counted from the right (0 = units).
  auto intDigit = [&](int pos) -> char {
    const int i = d.Exp - 1 - pos;
    return i >= 0 && i < d.N ? d.D[i] : '0';
  };
  auto emitInt = [&](int pos) {
    out += QLatin1Char(intDigit(pos));
    if (p.Thousands && pos > 0 && pos % 3 == 0) out += fs.ThousandSeparator;
  };
  // The digits carry no zeros at the end, so optional places vanish by themselves: in "0.0##" 1.5
  // shows one decimal, and 2 still shows the one forced by the 0.
  const int significantDecimals = d.N - d.Exp > 0 ? d.N - d.Exp : 0;
  const int shownDec = significantDecimals > p.LastZeroAfter ? significantDecimals : p.LastZeroAfter;
  int intIndex = 0;
  int decIndex = 0;
  bool afterPoint = false;
  bool inExponent = false;
  for (int i = s.Begin; i < s.End; ++i) {
    const QChar c = f[i];
    if (IsQuote(c)) {
      int j = i + 1;
      while (j < s.End && f[j] != c) ++j;
      out.append(f.constData() + i + 1, j - i - 1);
      i = j;
      continue;
    }
    const char a = c.toLatin1();
    if (inExponent) {
      if (a == '0') continue;  // exponent digits were written with the sign
      // A run of other text at once.
      int j = i + 1;
      while (j < s.End && f[j].toLatin1() != '0' && !IsQuote(f[j])) ++j;
      out.append(f.constData() + i, j - i);
      i = j - 1;
      continue;
    }
    switch (a) {
      case '0':
      case '#':
        if (!afterPoint) {
          // The first placeholder also takes all digits that have no placeholder of their own, so
          // large numbers are not cut. In "0-00" 1234 writes "12" at the first 0, then the dash,
          // then "34".
          const int pos = p.IntPlaceholders - 1 - intIndex;  // this placeholder's position
          if (intIndex == 0) {
            for (int q = shownInt - 1; q >= pos && q >= 0; --q) emitInt(q);
          } else if (pos < shownInt) {
            emitInt(pos);
          }
          ++intIndex;
        } else {
          if (decIndex < shownDec && decIndex < p.DecPlaceholders) out += QLatin1Char(DecimalDigit(d, decIndex));
          ++decIndex;
        }
        break;
      case '.':
        if (!afterPoint) {
          afterPoint = true;
          if (p.IntPlaceholders == 0)
            for (int q = shownInt - 1; q >= 0; --q) emitInt(q);
          // The separator appears only when a decimal will follow it: 3 in "0.##" is "3", with no
          // point left hanging.
          if (shownDec > 0 && p.DecPlaceholders > 0) out += fs.DecimalSeparator;
        }
        break;
      case ',': break;
      case 'E':
      case 'e':
        if (p.Scientific && i + 1 < s.End && (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'))) {
          out += c;
          // A minus is shown for either form, a plus only when the picture has "E+".
          if (exponent < 0)
            out += QLatin1Char('-');
          else if (f[i + 1] == QLatin1Char('+'))
            out += QLatin1Char('+');
          AppendExponentDigits(out, exponent, p.ExpDigits > 0 ? p.ExpDigits : 1);
          ++i;
          inExponent = true;
          break;
        }
        out += c;
        break;
      default: {
        // A run of literal text at once.
        int j = i + 1;
        while (j < s.End && IsPictureLiteral(f[j])) ++j;
        out.append(f.constData() + i, j - i);
        // The loop's own step then lands on the first character after the run.
        i = j - 1;
        break;
      }
    }
  }
}

}  // namespace

// Keeps an error message short whatever the size of the pattern it quotes; a cut text ends in an
// ellipsis.
String TextForMessage(const String& text) {
  constexpr int kQuoted = 100;
  if (text.size() <= kQuoted) return text;
  // Not between the halves of a surrogate pair.
  const int cut = text[kQuoted - 1].isHighSurrogate() ? kQuoted - 1 : kQuoted;
  return text.left(cut) + QChar(0x2026);
}

// Kept with the formatter rather than with the library's messages: it is
// raised from here alone.
constexpr char SFormatTooLong[] = "Format '%1' is %2 characters long, more than the %3 allowed";

void CheckFormatLength(const String& format) {
  if (format.size() > kMaxFormatLength)
    RaiseMsg<EConvertError>(SFormatTooLong, TextForMessage(format), format.size(), kMaxFormatLength);
}

constexpr char SFormatResultTooLong[] = "Format '%1' makes a text of more than %2 characters";

// Size is what is written already and More what is about to be, so a caller can refuse before the
// text grows. A text of exactly the limit passes.
void CheckFormatResult(const String& format, qint64 Size, qint64 More, qint64 Limit) {
  if (Size + More > Limit) RaiseMsg<EConvertError>(SFormatResultTooLong, TextForMessage(format), Limit);
}

// Splits the picture into sections for positive, negative and zero values, picks one, rounds to
// its decimals and hands both to AppendPicture. With no picture, or no digits to lay out, the
// general form is written instead.
String FormatDecimal(const String& format, const Dec& value, bool currency, const TFormatSettings& fs) {
  CheckFormatLength(format);
  String out;
  out.reserve(format.size() + 24);
  if (value.NaN || value.Inf || format.isEmpty()) {
    if (currency)
      AppendGeneral(out, value, 19, 0, fs);
    else
      AppendGeneral(out, value, 15, 0, fs);
    return out;
  }
  Section sections[3];
  int count = 0;
  {
    int start = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
      const QChar c = format[i];
      if (IsQuote(c)) {
        ++i;
        while (i < n && format[i] != c) ++i;
      } else if (c == QLatin1Char(';') && count < 2) {
        sections[count++] = {start, i};
        start = i + 1;
      }
    }
    sections[count++] = {start, n};
  }
  // A section that is left empty counts as absent, and the first one serves in its place.
  auto nonEmpty = [&](int k) { return k < count && sections[k].End > sections[k].Begin; };

  int k = 0;
  if (value.IsZero())
    k = nonEmpty(2) ? 2 : 0;
  else if (value.Neg && nonEmpty(1))
    k = 1;
  Picture pic = Analyze(format, sections[k]);
  Dec d = value;
  // From 10^18 upwards a plain picture gives way to the general form with its exponent.
  if (!pic.Scientific && d.Exp > 18) {
    AppendGeneral(out, value, 15, 0, fs);
    return out;
  }
  if (pic.Scientific)
    RoundSignificant(d, (pic.IntPlaceholders > 0 ? pic.IntPlaceholders : 1) + pic.DecPlaceholders);
  else
    RoundDecimals(d, pic.DecPlaceholders);
  // The section was picked from the unrounded value: -0.001 in "0.00;(0.00)" took the second, but
  // as a zero it belongs in the first and prints "0.00". No second rounding is needed, as a zero
  // has no digits left.
  if (d.IsZero() && k != 2) {
    // Rounded to zero: the zero section, or the positive one; never "-0".
    k = nonEmpty(2) ? 2 : 0;
    pic = Analyze(format, sections[k]);
  }
  // A negative section of its own must show the sign itself, so a minus is added only where the
  // first section serves a negative value.
  const bool minus = k == 0 && d.Neg;
  d.Neg = false;
  AppendPicture(out, format, sections[k], pic, d, minus, fs);
  return out;
}

}  // namespace rtl_detail

using namespace rtl_detail;

namespace {
// Zero or less asks for the default of 15 digits, not for none.
int ClampPrecision(int precision) {
  if (precision <= 0) return 15;
  return precision > 18 ? 18 : precision;
}
int ClampDigits(int digits) { return digits < 0 ? 0 : (digits > 18 ? 18 : digits); }
}  // namespace

String IntToStr(Int64 value) {
  char buf[24];
  // The longest value, a minus with 19 digits, fits the buffer. No terminator is written, so the
  // length is passed on.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return QString::fromLatin1(buf, int(r.ptr - buf));
}

String FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

String FloatToStr(double value, const TFormatSettings& fs) {
  Dec d;
  DecFromDouble(d, value);
  String out;
  out.reserve(24);
  // Fifteen digits hide the binary remainder: 0.1 + 0.2 prints as 0.3.
  AppendGeneral(out, d, 15, 0, fs);
  return out;
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  Dec d;
  DecFromDouble(d, value);
  precision = ClampPrecision(precision);
  String out;
  out.reserve(32);
  // What `digits` means depends on the form: the least exponent digits, 0 to 4, for ffGeneral and
  // ffExponent, and the decimals, 0 to 18, for the others.
  switch (format) {
    case ffGeneral: AppendGeneral(out, d, precision, digits < 0 ? 0 : (digits > 4 ? 4 : digits), fs); break;
    case ffExponent: AppendExponent(out, d, precision, digits < 0 ? 0 : (digits > 4 ? 4 : digits), fs); break;
    case ffFixed: AppendFixed(out, d, precision, ClampDigits(digits), false, fs); break;
    case ffNumber: AppendFixed(out, d, precision, ClampDigits(digits), true, fs); break;
    case ffCurrency: AppendCurrency(out, d, precision, ClampDigits(digits), fs); break;
  }
  return out;
}

String FormatFloat(const String& format, double value) { return FormatFloat(format, value, FormatSettings); }

String FormatFloat(const String& format, double value, const TFormatSettings& fs) {
  Dec d;
  DecFromDouble(d, value);
  return FormatDecimal(format, d, false, fs);
}

String FormatCurr(const String& format, Currency value) { return FormatCurr(format, value, FormatSettings); }

String FormatCurr(const String& format, Currency value, const TFormatSettings& fs) {
  Dec d;
  DecFromCurrency(d, value.Raw);
  // The currency flag matters only for an empty picture, where it allows 19 digits in place of 15.
  return FormatDecimal(format, d, true, fs);
}

String CurrToStr(Currency value) { return CurrToStr(value, FormatSettings); }

String CurrToStr(Currency value, const TFormatSettings& fs) {
  Dec d;
  DecFromCurrency(d, value.Raw);
  String out;
  out.reserve(24);
  // All digits, never an exponent: the largest amount has 15 integer digits.
  if (d.Neg) out += QLatin1Char('-');
  AppendIntegerPart(out, d, false, fs);
  // 0.0001 is "1" with Exp -3 and gives four decimals; 12.50 has lost its zero and prints one.
  const int decimals = d.N - d.Exp;
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    for (int k = 0; k < decimals; ++k) out += QLatin1Char(DecimalDigit(d, k));
  }
  return out;
}

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings);
}

String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  Dec d;
  DecFromCurrency(d, value.Raw);
  String out;
  out.reserve(32);
  // A precision of 19 covers the 15 integer digits and four decimals of any amount, so the fixed
  // forms don't turn to an exponent. ffGeneral takes no notice of `digits`.
  switch (format) {
    case ffGeneral: out = CurrToStr(value, fs); break;
    case ffExponent: AppendExponent(out, d, 19, digits < 0 ? 0 : (digits > 4 ? 4 : digits), fs); break;
    case ffFixed: AppendFixed(out, d, 19, ClampDigits(digits), false, fs); break;
    case ffNumber: AppendFixed(out, d, 19, ClampDigits(digits), true, fs); break;
    case ffCurrency: AppendCurrency(out, d, 19, ClampDigits(digits), fs); break;
  }
  return out;
}

void FloatToDecimal(TFloatRec& result, double value, int precision, int decimals) {
  Dec d;
  DecFromDouble(d, value);
  result = TFloatRec();
  result.Negative = d.Neg;
  if (d.NaN) {
    // A NaN or infinity is told by Exponent alone: the lowest short for a NaN, the highest for an
    // infinity. No digits are copied.
    result.Exponent = -32768;
    return;
  }
  if (d.Inf) {
    result.Exponent = 32767;
    return;
  }
  RoundDecimals(d, decimals);
  RoundSignificant(d, precision > 20 ? 20 : precision);
  // The point stands before the first digit here too: 12.5 gives the digits "125" and Exponent 2.
  result.Exponent = short(d.Exp);
  std::memcpy(result.Digits, d.D, size_t(d.N));
  // D is a counted array, so the end mark is added here.
  result.Digits[d.N] = 0;
}

void CurrToDecimal(TFloatRec& result, Currency value, int decimals) {
  Dec d;
  DecFromCurrency(d, value.Raw);
  RoundDecimals(d, decimals);
  result = TFloatRec();
  // Taken after the rounding, so a negative amount that rounds to zero is not marked negative.
  result.Negative = d.Neg;
  result.Exponent = short(d.Exp);
  std::memcpy(result.Digits, d.D, size_t(d.N));
  result.Digits[d.N] = 0;
}
