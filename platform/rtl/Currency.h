#pragma once
// Fixed-point money: a 64-bit integer scaled by 10,000 (four decimals).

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
  static constexpr Currency FromInt(Int64 v) { return FromRaw(v * Scale); }
  // Rounds to the nearest 1/10000, ties to even; raises EOverflow when out of
  // range.
  static Currency FromDouble(double v);

  constexpr double ToDouble() const { return double(Raw) / double(Scale); }

  constexpr auto operator<=>(const Currency&) const = default;
  constexpr bool operator==(const Currency&) const = default;
};
