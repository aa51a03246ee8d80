/*
 * Checks the size of a text or an array before it is made and raises EfsError when it is past the
 * bound. The array checks reduce their bounds to one element count, and the "+" and "&" helpers
 * send text joins through the length check.
 */
#include "script/ValueBounds.h"

#include "script/CustomVariable.h"
#include "script/ScriptConsts.h"

#include <algorithm>
#include <limits>

void fsCheckTextLength(Int64 Length) {
  if (Length > fsMaxTextLength) RaiseMsg<EfsError>(SfsTextTooLong, Length, fsMaxTextLength);
}

void fsCheckArrayElements(Int64 Count) {
  if (Count <= fsMaxArrayElements) return;
  Int64 bytes;
  // A product past Int64 is reported as the largest Int64, so the message never shows a wrapped
  // number.
  if (__builtin_mul_overflow(Count, Int64(sizeof(Variant)), &bytes)) bytes = std::numeric_limits<Int64>::max();
  RaiseMsg<EfsError>(SfsArrayTooLarge, Count, bytes, fsMaxArrayBytes);
}

namespace {

// The elements of the dimensions (the largest Int64 for more).
class TElementCount {
 public:
  void Dimension(Int64 Low, Int64 High) {
    // Both ends count: 0 to 9 gives 10 elements, and a high bound below the low one gives 0.
    const Int64 n = std::max<Int64>(High - Low + 1, 0);
    if (__builtin_mul_overflow(FCount, n, &FCount)) FCount = std::numeric_limits<Int64>::max();
  }
  Int64 Count() const { return FCount; }

 private:
  Int64 FCount = 1;
};

}  // namespace

void fsCheckArrayBounds(const std::vector<int>& Bounds) {
  TElementCount count;
  for (size_t i = 0; i + 1 < Bounds.size(); i += 2) count.Dimension(Bounds[i], Bounds[i + 1]);
  fsCheckArrayElements(count.Count());
}

void fsCheckArrayRedim(const Variant& Array, Int64 High) {
  const int dims = VarArrayDimCount(Array);
  if (dims == 0) return;
  TElementCount count;
  for (int d = 1; d < dims; ++d) count.Dimension(VarArrayLowBound(Array, d), VarArrayHighBound(Array, d));
  // Only the last dimension changes: 0..9 by 0..4 with High 7 counts 10 * 8 = 80 elements.
  count.Dimension(VarArrayLowBound(Array, dims), High);
  fsCheckArrayElements(count.Count());
}

void fsOutOfMemory() { RaiseMsg<EfsError>(SfsOutOfMemory); }

String fsJoinTexts(const String& Left, const String& Right) {
  fsCheckTextLength(Int64(Left.size()) + Right.size());
  String joined;
  joined.reserve(Left.size() + Right.size());
  joined.append(Left);
  joined.append(Right);
  return joined;
}

Variant fsConcat(const Variant& Left, const Variant& Right) {
  // The left value alone decides: a number on the left goes to "+" even when the right one is a
  // text.
  if (!Left.IsText()) return fsAdd(Left, Right);
  return Variant(fsJoinTexts(VarToStr(Left), VarToStr(Right)));
}

Variant fsAddTexts(const Variant& Left, const Variant& Right) {
  if (Left.IsText() && Right.IsText()) return Variant(fsJoinTexts(VarToStr(Left), VarToStr(Right)));
  return Left + Right;
}
