/*
 * Turns doubles into whole numbers, scales integers and rounds decimals. RoundLarge, which takes
 * what the inline Round leaves, and Trunc share one range test and raise EInvalidOp when it fails.
 * MulDiv stays in integers and reports failure as -1.
 */
#include "platform/rtl/RtlMath.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtilsNumber.h"

#include <charconv>
#include <cmath>

namespace {
[[noreturn]] void InvalidOp() { RaiseMsg<EInvalidOp>(SInvalidOp); }

// NaN fails both comparisons. The upper bound is exclusive because 2^63 is one more than Int64 can
// hold.
bool FitsInt64(double v) { return v >= -9223372036854775808.0 && v < 9223372036854775808.0; }
}  // namespace

Int64 rtl_detail::RoundLarge(double value) {
  const double r = std::nearbyint(value);  // the default mode rounds ties to even
  if (!FitsInt64(r)) InvalidOp();
  return Int64(r);
}

Int64 Trunc(double value) {
  const double r = std::trunc(value);
  if (!FitsInt64(r)) InvalidOp();
  return Int64(r);
}

double Int(double value) { return std::trunc(value); }

double Frac(double value) { return value - std::trunc(value); }

Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  const Int64 p = Int64(a) * Int64(b);
  Int64 q = p / c;
  // For -7 * 1 / 2, q is -3 and r is -1; twice 1 reaches 2, so q becomes -4.
  const Int64 r = p % c;
  // Half away from zero.
  if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -Int64(c) : Int64(c))) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return Integer(q);
}

double SimpleRoundTo(double value, int digits) {
  if (!std::isfinite(value)) return value;
  rtl_detail::Dec d;
  rtl_detail::DecFromDouble(d, value);
  rtl_detail::RoundDecimals(d, -digits);
  if (d.N == 0) return 0.0;
  char buf[48];
  int n = 0;
  if (d.Neg) buf[n++] = '-';
  // Digits 101 with Exp 1 become 0.101e1, which parses back as 1.01.
  buf[n++] = '0';
  buf[n++] = '.';
  for (int i = 0; i < d.N; ++i) buf[n++] = d.D[i];
  buf[n++] = 'e';
  const auto r = std::to_chars(buf + n, buf + sizeof buf, d.Exp);
  double result = 0;
  std::from_chars(buf, r.ptr, result);
  return result;
}
