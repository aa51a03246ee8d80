#pragma once
// Rounding and integer arithmetic: banker's rounding, truncation, MulDiv.

#include "platform/rtl/Types.h"

#include <cmath>

namespace rtl_detail {
// Round for the values the inline step leaves: large ones, NaN.
Int64 RoundLarge(double value);
}  // namespace rtl_detail

// Nearest integer, ties to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
// Raises EInvalidOp outside the Int64 range or for NaN.
// Below 2^52 adding 2^52 (with the value's sign) leaves no fraction bits, so
// the addition itself rounds in the default mode, ties to even; taking 2^52
// away again is exact. Layout rounds every coordinate: this is inline, not a
// call into the math library per point.
inline Int64 Round(double value) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  if (std::fabs(value) < kNoFraction) {
    const double shift = std::copysign(kNoFraction, value);
    return Int64((value + shift) - shift);
  }
  return rtl_detail::RoundLarge(value);
}
// Towards zero; EInvalidOp outside the Int64 range or for NaN.
Int64 Trunc(double value);
// The integer part and the fraction, both as floats with the value's sign.
double Int(double value);
double Frac(double value);
// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is
// 0 or the result does not fit in 32 bits.
Integer MulDiv(Integer a, Integer b, Integer c);
// Rounds to a power of ten (digits -2: hundredths, 2: hundreds), half away
// from zero, on the number's decimal text: 1.005 -> 1.01.
double SimpleRoundTo(double value, int digits = -2);
