#pragma once
// Fixed-point money: a 64-bit integer scaled by 10,000 (four decimals).
// Sums and differences are exact; products and quotients round to the
// nearest 1/10000, ties to even. Results out of range raise EOverflow,
// division by zero EZeroDivide.

#include "platform/rtl/Types.h"

#include <compare>

struct Currency {
  static constexpr Int64 Scale = 10000;
  // The scaled value: 1.5 is kept as 15000.
  Int64 Raw = 0;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(Int64 raw) {
    Currency c;
    c.Raw = raw;
    return c;
  }
  // Raises EOverflow when out of range.
  static Currency FromInt(Int64 v);
  // Rounds to the nearest 1/10000, ties to even; raises EOverflow when out of
  // range.
  static Currency FromDouble(double v);

  constexpr double ToDouble() const { return double(Raw) / double(Scale); }
  // The nearest whole amount, ties to even.
  Int64 ToInt64() const;

  constexpr auto operator<=>(const Currency&) const = default;
  constexpr bool operator==(const Currency&) const = default;

  Currency operator-() const;
  Currency operator+(Currency o) const;
  Currency operator-(Currency o) const;
  Currency operator*(Currency o) const;
  Currency operator/(Currency o) const;
  Currency operator*(Int64 n) const;
  Currency operator/(Int64 n) const;
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  Currency& operator*=(Currency o) { return *this = *this * o; }
  Currency& operator/=(Currency o) { return *this = *this / o; }
};

inline Currency operator*(Int64 n, Currency c) { return c * n; }
