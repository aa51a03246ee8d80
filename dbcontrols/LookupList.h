#pragma once
// TLookupListEh: the key-to-text cache of a lookup: every (key, text) pair of
// the lookup dataset, sorted by key, searched by halving.
//
//   list.Add(key, text);  ...  list.SortData();
//   Variant text = list.ValueOfKey(key);      // Null when the key is absent
//
// Keys are ordered as the library orders values (DBVarCompareValue: Null
// first, numbers by value, texts by code units, arrays element by element).
// Sorting keeps pairs of equal keys in the order they were added, so a key
// the lookup dataset holds twice answers the text of its first record, as the
// dataset's own Lookup does. Keys that cannot be ordered against the searched
// one (a text against a number) raise "TMTIndexEh.FindKeyValueIndex: values is
// not comparable."

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

#include <vector>

struct TLookupPairEh {
  Variant KeyValue;
  Variant DisplayValue;
};

class TLookupListEh : public TObject {
  RTL_CLASS(TLookupListEh, TObject)
 public:
  TLookupListEh() = default;

  // Appends a pair; the list is unsorted until SortData.
  void Add(const Variant& AKeyValue, const Variant& ADisplayValue);
  void Clear();
  void SortData();
  int Count() const { return int(FList.size()); }
  const TLookupPairEh& Pairs(int Index) const;
  void Reserve(int Capacity) { FList.reserve(size_t(Capacity)); }

  // True when the key is there: Index is the first pair of that key;
  // otherwise Index is where the key would go.
  bool FindKeyValueIndex(const Variant& KeyValue, int& Index) const;
  // The text of the key; Value stays as passed (and false is answered) when
  // the key is absent.
  bool ValueOfKey(const Variant& AKeyValue, Variant& Value) const;
  // The text of the key, Null when it is absent.
  Variant ValueOfKey(const Variant& AKeyValue) const;

 private:
  std::vector<TLookupPairEh> FList;
};

// The order of two lookup keys: -1, 0 or 1, as DBVarCompareValue orders them.
// Raises "... values is not comparable." for keys that cannot be ordered.
int CompareLookupKeys(const Variant& A, const Variant& B);
