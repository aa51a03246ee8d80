#pragma once
// Whole-number arithmetic of the Variant rules, on Int64 values: + - * div
// mod and the comparison of Integer and Int64 operands, written once. The
// Variant operators (Variant.h, VariantOps.cpp) and the script interpreter's
// short ways for whole numbers both call these, so they cannot disagree.
//
// An operation answers false when the Variant rules give no whole number for
// its operands: a sum, difference or product beyond Int64 (the rules widen it
// to Double), a division by zero (the rules raise "Division by zero") or
// Int64's lowest value divided by -1 (the rules raise the overflow error).
// The caller then takes the Variant operation, which applies the rule:
//
//   Int64 r;
//   if (VarWholeAdd(a, b, r)) return r;
//   return VarAdd(Variant(a), Variant(b));
//
// The exact result kind (Integer while both operands are 32-bit kinds and
// the result fits, Int64 otherwise) is chosen by VarFromWhole in Variant.h.

#include "platform/rtl/Types.h"

#include <limits>

inline bool VarWholeAdd(Int64 a, Int64 b, Int64& r) { return !__builtin_add_overflow(a, b, &r); }
inline bool VarWholeSub(Int64 a, Int64 b, Int64& r) { return !__builtin_sub_overflow(a, b, &r); }
inline bool VarWholeMul(Int64 a, Int64 b, Int64& r) { return !__builtin_mul_overflow(a, b, &r); }

// "div": the quotient truncated toward zero.
inline bool VarWholeDiv(Int64 a, Int64 b, Int64& r) {
  if (b == 0) return false;
  if (b == -1) {
    if (a == std::numeric_limits<Int64>::min()) return false;
    r = -a;
    return true;
  }
  // A power of two into a non-negative value is a shift; a 32-bit division,
  // when both fit, is several times quicker than a 64-bit one.
  if (a >= 0 && b > 0 && (b & (b - 1)) == 0)
    r = a >> __builtin_ctzll(static_cast<unsigned long long>(b));
  else if (a == Integer(a) && b == Integer(b))
    r = Integer(a) / Integer(b);
  else
    r = a / b;
  return true;
}

// "mod": the remainder, its sign following the dividend.
inline bool VarWholeMod(Int64 a, Int64 b, Int64& r) {
  if (b == 0) return false;
  if (b == -1) {
    r = 0;
    return true;
  }
  if (a >= 0 && b > 0 && (b & (b - 1)) == 0)
    r = a & (b - 1);
  else if (a == Integer(a) && b == Integer(b))
    r = Integer(a) % Integer(b);
  else
    r = a % b;
  return true;
}

// -1, 0 or 1.
inline int VarWholeCompare(Int64 a, Int64 b) { return a < b ? -1 : a > b ? 1 : 0; }

// Whether the value fits an Integer (32 bits).
inline bool VarWholeFitsInteger(Int64 v) {
  return v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max();
}
