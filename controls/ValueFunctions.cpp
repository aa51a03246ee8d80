/*
 * Looks strings up in a list, and lends the vector range helpers to one-dimensional variant arrays
 * by copying the array to a vector, editing that and building a new array from it.
 */
#include "controls/ValueFunctions.h"

#include "platform/rtl/StrUtils.h"

int StringsLocate(const TStrings* StrList, const String& Str, TLocateOptions Options) {
  if (!StrList) return -1;
  const int n = StrList->Count();
  const bool partial = Options.Contains(loPartialKey);
  const bool ci = Options.Contains(loCaseInsensitive);
  for (int i = 0; i < n; ++i) {
    String s = StrList->Get(i);
    // Entries shorter than Str are out even for a partial match; under loPartialKey "abc" is cut
    // to "ab" and matches "ab".
    if (s.size() < Str.size()) continue;
    if (partial)
      s.truncate(Str.size());
    else if (s.size() != Str.size())
      continue;
    const bool match = ci ? AnsiCompareText(s, Str) == 0 : s == Str;
    if (match) return i;
  }
  return -1;
}

namespace {

std::vector<Variant> ToVector(const Variant& A) {
  std::vector<Variant> v;
  // A variant that is no array counts as empty, so inserting into it works at StartIndex 0 alone.
  if (!VarIsArray(A)) return v;
  const int lo = VarArrayLowBound(A, 1), hi = VarArrayHighBound(A, 1);
  for (int i = lo; i <= hi; ++i) v.push_back(VarArrayGet(A, {i}));
  return v;
}

}  // namespace

void ArrayInsertRange(Variant& Extents, int StartIndex, int Amount) {
  std::vector<Variant> v = ToVector(Extents);
  ArrayInsertRange(v, StartIndex, Amount);
  Extents = VarArrayOf(v);
}

void ArrayDeleteRange(Variant& Extents, int StartIndex, int Amount) {
  std::vector<Variant> v = ToVector(Extents);
  ArrayDeleteRange(v, StartIndex, Amount);
  Extents = VarArrayOf(v);
}
