#pragma once
// TBcd: an exact decimal number of up to 38 significant digits, the value
// of the exact decimal field (TFMTBCDField) and of the database's DECIMAL
// columns: an integer of digits and the number of them after the point.
//
//   TBcd a;
//   TryStrToBcd("123456789012345.678", a);   // 123456789012345678, scale 3
//   BcdToStr(a, ',');                        // "123456789012345,678"
//   BcdToCurrency(a, c);                     // false: more than 4 decimals
//
// Texts are written with the given decimal separator and read with "." or
// the given separator; no exponent, no thousands separators.

#include "platform/rtl/Currency.h"
#include "platform/rtl/Types.h"

struct TBcd {
  __int128 Digits = 0;  // the value times 10^Scale
  int Scale = 0;        // 0 .. 38

  static constexpr int MaxPrecision = 38;
  // The number of significant digits (1 for zero).
  int Precision() const;
  bool IsZero() const { return Digits == 0; }
  bool IsNegative() const { return Digits < 0; }
};

// Reads "-123.45", "+0,5", ".5", "7."; false for anything else or more than
// 38 digits.
bool TryStrToBcd(const String& text, TBcd& out, QChar decimalSeparator = QLatin1Char('.'));
// The digits with exactly Scale decimals ("-0.50").
String BcdToStr(const TBcd& v, QChar decimalSeparator = QLatin1Char('.'));
// -1, 0, 1 by value (1.50 equals 1.5).
int BcdCompare(const TBcd& a, const TBcd& b);
// The same value with Scale decimals; digits beyond it are rounded half
// away from zero, as the server rounds them. False when the result would
// need more than 38 digits.
bool BcdRescale(const TBcd& v, int scale, TBcd& out);
// Trailing zero decimals dropped.
TBcd BcdNormalize(const TBcd& v);
double BcdToDouble(const TBcd& v);
// True when the value is a Currency exactly (at most 4 decimals, in range).
bool BcdToCurrency(const TBcd& v, ::Currency& out);
TBcd CurrencyToBcd(::Currency v);
TBcd IntToBcd(Int64 v);
// The double's shortest exact decimal text as a TBcd (false for NaN and
// infinities).
bool DoubleToBcd(double v, TBcd& out);
