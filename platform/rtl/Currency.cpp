/*
 * Carries out the checked arithmetic of Currency. The operators widen the scaled value to 128
 * bits, so that intermediate results fit, round where they divide, and narrow again through
 * Checked, which raises when 64 bits are not enough.
 */
#include "platform/rtl/Currency.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"

#include <cmath>

namespace {

[[noreturn]] void Overflow() { RaiseMsg<EOverflow>(SOverflow); }
[[noreturn]] void ZeroDivide() { RaiseMsg<EZeroDivide>(SZeroDivide); }

Currency Checked(__int128 raw) {
  if (raw > INT64_MAX || raw < INT64_MIN) Overflow();
  return Currency::FromRaw(Int64(raw));
}

// n / d rounded to the nearest integer, ties to even.
__int128 DivideRounded(__int128 n, __int128 d) {
  // The sign moves to n, so the tests below can rely on d > 0.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  __int128 q = n / d;
  __int128 r = n % d;
  if (r < 0) r = -r;
  const __int128 twice = 2 * r;
  // 15000 / 10000 leaves q 1 and r 5000, a tie with q odd, so 2; 25000 / 10000 stays 2. The
  // direction comes from n because q may be 0, as for -6000 / 10000.
  if (twice > d || (twice == d && (q & 1))) q += n < 0 ? -1 : 1;
  return q;
}

}  // namespace

Currency Currency::FromInt(Int64 v) { return Checked(__int128(v) * Scale); }

Currency Currency::FromDouble(double v) {
  const double scaled = v * double(Scale);
  // The bound is 2^63. It is excluded above, since INT64_MAX is one less, and allowed below.
  if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18) Overflow();
  // nearbyint rounds ties to even under the default rounding mode.
  return FromRaw(static_cast<Int64>(std::nearbyint(scaled)));
}

Int64 Currency::ToInt64() const { return Int64(DivideRounded(Raw, Scale)); }

Currency Currency::operator-() const { return Checked(-__int128(Raw)); }
Currency Currency::operator+(Currency o) const { return Checked(__int128(Raw) + o.Raw); }
Currency Currency::operator-(Currency o) const { return Checked(__int128(Raw) - o.Raw); }
// The raw product carries Scale twice, so one is divided out: 1.5 * 2 is 15000 * 20000 / 10000 =
// 30000.
Currency Currency::operator*(Currency o) const { return Checked(DivideRounded(__int128(Raw) * o.Raw, Scale)); }
Currency Currency::operator/(Currency o) const {
  if (o.Raw == 0) ZeroDivide();
  // Dividing cancels Scale, so it is multiplied in first to keep the four decimals.
  return Checked(DivideRounded(__int128(Raw) * Scale, o.Raw));
}
Currency Currency::operator*(Int64 n) const { return Checked(__int128(Raw) * n); }
Currency Currency::operator/(Int64 n) const {
  if (n == 0) ZeroDivide();
  return Checked(DivideRounded(Raw, n));
}
