#pragma once
// Rounding and integer arithmetic: banker's rounding, truncation, MulDiv.

#include "platform/rtl/Types.h"

// Nearest integer, ties to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
// Raises EInvalidOp outside the Int64 range or for NaN.
Int64 Round(double value);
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
