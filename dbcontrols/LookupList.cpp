#include "dbcontrols/LookupList.h"

#include "controls/ValueFunctions.h"
#include "dbcontrols/DBControlsConsts.h"
#include "platform/rtl/Variant.h"

#include <algorithm>

namespace {

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

[[noreturn]] void NotComparable() { RaiseMsg<Exception>(SLookupKeysNotComparable); }

// The order of two keys; false when they cannot be ordered.
bool TryCompare(const Variant& A, const Variant& B, int& Result) {
  // The common keys (whole numbers, texts, floats) are ordered here directly;
  // they order exactly as the variant comparison orders them.
  const TVarType ka = A.Kind(), kb = B.Kind();
  if (VarTypeIsInteger(ka) && VarTypeIsInteger(kb)) {
    Result = Sign(A.RawInt(), B.RawInt());
    return true;
  }
  if (A.IsText() && B.IsText()) {
    const int c = VarToStr(A).compare(VarToStr(B), Qt::CaseSensitive);
    Result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return true;
  }
  if (ka == varDouble && kb == varDouble) {
    Result = Sign(A.RawDouble(), B.RawDouble());
    return true;
  }
  try {
    switch (DBVarCompareValue(A, B)) {
      case vrLessThan: Result = -1; return true;
      case vrGreaterThan: Result = 1; return true;
      case vrEqual: Result = 0; return true;
      case vrNotEqual: return false;
    }
  } catch (const Exception&) {}
  return false;
}

}  // namespace

int CompareLookupKeys(const Variant& A, const Variant& B) {
  int r = 0;
  if (!TryCompare(A, B, r)) NotComparable();
  return r;
}

void TLookupListEh::Add(const Variant& AKeyValue, const Variant& ADisplayValue) {
  FList.push_back({AKeyValue, ADisplayValue});
}

void TLookupListEh::Clear() {
  FList.clear();
  FList.shrink_to_fit();
}

const TLookupPairEh& TLookupListEh::Pairs(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[size_t(Index)];
}

void TLookupListEh::SortData() {
  // Keys that cannot be ordered count as neither less nor greater.
  auto less = [](const TLookupPairEh& a, const TLookupPairEh& b) {
    int r = 0;
    return TryCompare(a.KeyValue, b.KeyValue, r) && r < 0;
  };
  // Lookup tables are mostly read in key order already.
  if (std::is_sorted(FList.begin(), FList.end(), less)) return;
  // Whole-number keys (the ids of reference tables) are ordered as plain
  // numbers, equal keys by their place; the pairs then move once.
  if (std::all_of(FList.begin(), FList.end(),
                  [](const TLookupPairEh& p) { return VarTypeIsInteger(p.KeyValue.Kind()); })) {
    std::vector<std::pair<Int64, int>> order(FList.size());
    for (size_t i = 0; i < FList.size(); ++i) order[i] = {FList[i].KeyValue.RawInt(), int(i)};
    std::sort(order.begin(), order.end());
    std::vector<TLookupPairEh> sorted;
    sorted.reserve(FList.size());
    for (const auto& o : order) sorted.push_back(std::move(FList[size_t(o.second)]));
    FList = std::move(sorted);
    return;
  }
  std::stable_sort(FList.begin(), FList.end(), less);
}

bool TLookupListEh::FindKeyValueIndex(const Variant& KeyValue, int& Index) const {
  int l = 0, h = Count() - 1;
  bool found = false;
  while (l <= h) {
    const int i = (l + h) / 2;
    const int c = CompareLookupKeys(FList[size_t(i)].KeyValue, KeyValue);
    if (c < 0) {
      l = i + 1;
    } else {
      // Equal keys keep halving to the left: the first of them is found.
      h = i - 1;
      if (c == 0) found = true;
    }
  }
  Index = l;
  return found;
}

bool TLookupListEh::ValueOfKey(const Variant& AKeyValue, Variant& Value) const {
  int i = 0;
  if (!FindKeyValueIndex(AKeyValue, i)) return false;
  Value = FList[size_t(i)].DisplayValue;
  return true;
}

Variant TLookupListEh::ValueOfKey(const Variant& AKeyValue) const {
  Variant v = Null();
  ValueOfKey(AKeyValue, v);
  return v;
}

RTL_CLASS_IMPL(TLookupListEh)
