#pragma once
// String-list lookup, extents-array helpers and small utilities; the
// comparison and display of variant values (platform/data/VariantValues.h).

#include "controls/ControlsConsts.h"
#include "platform/data/DBTypes.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <utility>
#include <vector>

// Index of the first string matching Str, or -1 (the options of a dataset's
// Locate: loCaseInsensitive, loPartialKey).
int StringsLocate(const TStrings* StrList, const String& Str, TLocateOptions Options);

// Opens Amount slots at StartIndex (they keep the values that were there).
template <typename T>
void ArrayInsertRange(std::vector<T>& Extents, int StartIndex, int Amount) {
  if (Amount < 0) RaiseMsg<Exception>(SArrayAmountNegative, QStringLiteral("ArrayInsertRange"));
  if (StartIndex < 0 || StartIndex > int(Extents.size()))
    RaiseMsg<Exception>(SArrayInsertBeyondEnd, QStringLiteral("ArrayInsertRange"));
  if (Amount == 0) return;
  const size_t oldLen = Extents.size();
  Extents.resize(oldLen + size_t(Amount));
  std::copy_backward(Extents.begin() + StartIndex, Extents.begin() + oldLen, Extents.end());
}

// Removes Amount elements at StartIndex.
template <typename T>
void ArrayDeleteRange(std::vector<T>& Extents, int StartIndex, int Amount) {
  if (Amount < 0) RaiseMsg<Exception>(SArrayAmountNegative, QStringLiteral("ArrayDeleteRange"));
  if (StartIndex < 0 || Int64(StartIndex) + Amount > Int64(Extents.size()))
    RaiseMsg<Exception>(SArrayDeleteBeyondEnd, QStringLiteral("ArrayDeleteRange"));
  Extents.erase(Extents.begin() + StartIndex, Extents.begin() + StartIndex + Amount);
}

// Variant arrays of one dimension.
void ArrayInsertRange(Variant& Extents, int StartIndex, int Amount);
void ArrayDeleteRange(Variant& Extents, int StartIndex, int Amount);

template <typename T>
inline T iif(bool Condition, const T& V1, const T& V2) {
  return Condition ? V1 : V2;
}
inline void SwapInt(int& a, int& b) { std::swap(a, b); }
// Both edges included.
inline bool PointInRect(TPoint P, const TRect& R) {
  return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}
inline TSize RectSize(const TRect& ARect) { return TSize(ARect.Width(), ARect.Height()); }
