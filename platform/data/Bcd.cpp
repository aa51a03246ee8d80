// Exact decimals.

#include "platform/data/Bcd.h"

#include <cmath>

namespace {

using Int128 = __int128;

constexpr Int128 Pow10(int n) {
  Int128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

const Int128 kLimit = Pow10(TBcd::MaxPrecision);  // first value with 39 digits

Int128 Abs(Int128 v) { return v < 0 ? -v : v; }

}  // namespace

int TBcd::Precision() const {
  Int128 a = Abs(Digits);
  int n = 1;
  while (a >= 10) {
    a /= 10;
    ++n;
  }
  return n;
}

bool TryStrToBcd(const String& text, TBcd& out, QChar decimalSeparator) {
  const String t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
  Int128 digits = 0;
  int count = 0, scale = 0;
  bool point = false, any = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      any = true;
      if (digits == 0 && c == QLatin1Char('0')) {
        if (point) ++scale;  // leading zeros of a fraction count for the scale only
        continue;
      }
      if (++count > TBcd::MaxPrecision) return false;
      digits = digits * 10 + (c.unicode() - '0');
      if (point) ++scale;
    } else if (!point && (c == QLatin1Char('.') || c == decimalSeparator)) {
      point = true;
    } else {
      return false;
    }
  }
  if (!any || scale > TBcd::MaxPrecision) return false;
  out.Digits = negative ? -digits : digits;
  out.Scale = scale;
  return true;
}

String BcdToStr(const TBcd& v, QChar decimalSeparator) {
  Int128 a = Abs(v.Digits);
  char buf[48];
  int n = 0;
  do {
    buf[n++] = char('0' + int(a % 10));
    a /= 10;
  } while (a != 0);
  while (n <= v.Scale) buf[n++] = '0';  // at least one digit before the point
  String s;
  s.reserve(n + 2);
  if (v.Digits < 0) s += QLatin1Char('-');
  for (int i = n - 1; i >= 0; --i) {
    s += QLatin1Char(buf[i]);
    if (i == v.Scale && i > 0) s += decimalSeparator;
  }
  return s;
}

bool BcdRescale(const TBcd& v, int scale, TBcd& out) {
  if (scale < 0 || scale > TBcd::MaxPrecision) return false;
  if (scale >= v.Scale) {
    const Int128 f = Pow10(scale - v.Scale);
    if (Abs(v.Digits) >= kLimit / f) return v.Digits == 0 ? (out = TBcd{0, scale}, true) : false;
    out = TBcd{v.Digits * f, scale};
    return true;
  }
  const Int128 f = Pow10(v.Scale - scale);
  Int128 q = Abs(v.Digits) / f;
  if (Abs(v.Digits) % f * 2 >= f) ++q;  // half away from zero
  out = TBcd{v.Digits < 0 ? -q : q, scale};
  return true;
}

TBcd BcdNormalize(const TBcd& v) {
  TBcd r = v;
  while (r.Scale > 0 && r.Digits % 10 == 0) {
    r.Digits /= 10;
    --r.Scale;
  }
  return r;
}

int BcdCompare(const TBcd& a, const TBcd& b) {
  if ((a.Digits < 0) != (b.Digits < 0)) return a.Digits < 0 ? -1 : 1;
  const TBcd x = BcdNormalize(a), y = BcdNormalize(b);
  TBcd xs, ys;
  const int scale = std::max(x.Scale, y.Scale);
  if (BcdRescale(x, scale, xs) && BcdRescale(y, scale, ys))
    return xs.Digits < ys.Digits ? -1 : (xs.Digits > ys.Digits ? 1 : 0);
  // One of them has too many digits at the common scale: it is the larger
  // in magnitude.
  const double dx = BcdToDouble(x), dy = BcdToDouble(y);
  return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

double BcdToDouble(const TBcd& v) {
  // Through the text, so that the result is the double nearest the decimal.
  return BcdToStr(v).toDouble();
}

bool BcdToCurrency(const TBcd& v, ::Currency& out) {
  const TBcd n = BcdNormalize(v);
  if (n.Scale > 4) return false;
  // Digits that cannot fit are refused before they are scaled: 38 digits
  // times 10^4 pass the 128 bits.
  const Int128 scale = Pow10(4 - n.Scale);
  if (n.Digits > std::numeric_limits<Int64>::max() / scale || n.Digits < std::numeric_limits<Int64>::min() / scale)
    return false;
  const Int128 raw = n.Digits * scale;
  if (raw > std::numeric_limits<Int64>::max() || raw < std::numeric_limits<Int64>::min()) return false;
  out = ::Currency::FromRaw(Int64(raw));
  return true;
}

TBcd CurrencyToBcd(::Currency v) { return BcdNormalize(TBcd{v.Raw, 4}); }

TBcd IntToBcd(Int64 v) { return TBcd{v, 0}; }

bool DoubleToBcd(double v, TBcd& out) {
  if (!std::isfinite(v)) return false;
  // The shortest text that reads back as the same double.
  String s = String::number(v, 'g', 17);
  for (int p = 1; p <= 17; ++p) {
    const String t = String::number(v, 'g', p);
    if (t.toDouble() == v) {
      s = t;
      break;
    }
  }
  if (s.contains(QLatin1Char('e'))) {
    // Write the exponent out.
    s = String::number(v, 'f', std::max(0, 17 - int(std::floor(std::log10(std::fabs(v)))) - 1));
    if (s.contains(QLatin1Char('.'))) {
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
  }
  return TryStrToBcd(s, out);
}
