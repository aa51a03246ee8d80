// Comparison and display of the values of data fields.

#include "platform/data/VariantValues.h"

namespace {

// Both arrays of the same number of dimensions and the same first bounds.
bool SameShape(const Variant& A, const Variant& B, int& Low, int& High) {
  // Only the first dimension's bounds are compared. Low and High are not written when the
  // dimension counts differ, so use them only after a true answer.
  if (VarArrayDimCount(A) != VarArrayDimCount(B)) return false;
  Low = VarArrayLowBound(A, 1);
  High = VarArrayHighBound(A, 1);
  return Low == VarArrayLowBound(B, 1) && High == VarArrayHighBound(B, 1);
}

bool ElementsEqual(const Variant& A, const Variant& B, int Low, int High) {
  if (High < Low) return false;
  for (int i = Low; i <= High; ++i)
    if (!VarEqual(VarArrayGet(A, {i}), VarArrayGet(B, {i}))) return false;
  return true;
}

}  // namespace

bool VarEquals(const Variant& V1, const Variant& V2) {
  try {
    const bool a1 = VarIsArray(V1), a2 = VarIsArray(V2);
    if (a1 != a2) return false;
    if (a1) {
      int lo = 0, hi = -1;
      if (SameShape(V1, V2, lo, hi)) return ElementsEqual(V1, V2, lo, hi);
    }
    // Empty matches only Empty here, so Empty against Null is false without asking VarEqual.
    if (VarIsEmpty(V1) != VarIsEmpty(V2)) return false;
    if (a1) return false;  // arrays of different shape
    return VarEqual(V1, V2);
  } catch (...) {
    return false;
  }
}

// Nulls are settled first, so VarCompareValue gets two non-null values: Null against 5 is
// vrLessThan, 5 against Null is vrGreaterThan.
TVariantRelationship DBVarCompareOneValue(const Variant& A, const Variant& B) {
  const bool na = VarIsNull(A), nb = VarIsNull(B);
  if (na && nb) return vrEqual;
  if (na) return vrLessThan;
  if (nb) return vrGreaterThan;
  return VarCompareValue(A, B);
}

// The first element that is not equal decides: (1, Null) against (1, 5) is equal at 1, then
// vrLessThan at Null. Unlike in VarEquals, an exception from a comparison passes to the caller.
TVariantRelationship DBVarCompareValue(const Variant& A, const Variant& B) {
  const bool a1 = VarIsArray(A), a2 = VarIsArray(B);
  if (a1 != a2) return vrNotEqual;
  if (a1) {
    int lo = 0, hi = -1;
    if (!SameShape(A, B, lo, hi) || hi < lo) return vrNotEqual;
    for (int i = lo; i <= hi; ++i) {
      const TVariantRelationship r = DBVarCompareOneValue(VarArrayGet(A, {i}), VarArrayGet(B, {i}));
      if (r != vrEqual) return r;
    }
    return vrEqual;
  }
  return DBVarCompareOneValue(A, B);
}

String AnyVarToStrEh(const Variant& V) {
  if (!VarIsArray(V)) return VarIsNull(V) || VarIsEmpty(V) ? String() : VarToStr(V);
  String result;
  const int lo = VarArrayLowBound(V, 1), hi = VarArrayHighBound(V, 1);
  for (int i = lo; i <= hi; ++i) {
    const String s = AnyVarToStrEh(VarArrayGet(V, {i}));
    // The separator needs text before it: ("a", "b") gives "a, b", while (Null, "a") gives just
    // "a".
    if (result.isEmpty())
      result = s;
    else
      result += QStringLiteral(", ") + s;
  }
  return result;
}
