/*
 * Tests a value against a set's single values and ranges, and turns the same list into a Variant
 * array.
 */
#include "script/SetExpression.h"

// ---------------------------------------------------------------- sets

bool TfsSetExpression::Check(const Variant& Value) {
  const int n = ValueCount();
  int i = 0;
  while (i < n) {
    TfsCustomVariable* e = ValueAt(i);
    // For 5, nullptr, 9 the value 7 passes both bounds, which are inclusive; a miss skips all
    // three entries.
    if (i + 2 < n && !ValueAt(i + 1)) {
      if (e && !(Value < e->GetValue())) {
        if (!(ValueAt(i + 2)->GetValue() < Value)) return true;
      }
      i += 3;
      continue;
    }
    if (e && Value == e->GetValue()) return true;
    ++i;
  }
  return false;
}

Variant TfsSetExpression::GetValue() {
  const int n = ValueCount();
  Variant arr = VarArrayCreate({0, n - 1}, varVariant);
  for (int i = 0; i < n; ++i) VarArrayPut(arr, ValueAt(i) ? ValueAt(i)->GetValue() : Variant::Null(), {i});
  return arr;
}
