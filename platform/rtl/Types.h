#pragma once
// Base value types of the runtime library.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

// UTF-16 text, as the original runtime's strings. Positions given to the
// string helpers are 1-based, in UTF-16 code units.
using String = QString;
// 8-bit text in the configured code page (see CodePage.h).
using AnsiString = QByteArray;

using Integer = int32_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using Word = uint16_t;
using Byte = uint8_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using LongWord = uint32_t;
using NativeInt = intptr_t;

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;
// A date alone (no fraction) and a time of day alone (the fraction): the
// same value, named for what it holds; scripts and reports read both as
// dates.
using TDate = TDateTime;
using TTime = TDateTime;

// One flag per item of a list.
using TBooleanDynArray = std::vector<bool>;

// A small set of enumeration values kept as a bit mask. The enumeration's
// ordinals must be below 64.
template <typename E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet holds enumeration values");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet operator+(E e) const { return FromBits(FBits | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(FBits & ~Bit(e)); }
  constexpr TSet& operator+=(TSet o) {
    FBits |= o.FBits;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    FBits &= ~o.FBits;
    return *this;
  }
  constexpr TSet& operator*=(TSet o) {
    FBits &= o.FBits;
    return *this;
  }
  constexpr bool operator==(const TSet&) const = default;
  // a <= b: every member of a is in b.
  constexpr bool operator<=(TSet o) const { return (FBits & ~o.FBits) == 0; }
  constexpr bool operator>=(TSet o) const { return o <= *this; }

 private:
  static constexpr uint64_t Bit(E e) { return uint64_t(1) << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};
