#pragma once
// Short ways for the commonest Variant operations of the interpreter: whole
// numbers (Integer, Int64) that need no widening beyond Int64. Everything
// else goes through the Variant operations, whose rules these follow.

#include "platform/rtl/Variant.h"

inline bool fsIsWhole(const Variant& v) { return v.Kind() == varInteger || v.Kind() == varInt64; }

inline Variant fsAdd(const Variant& l, const Variant& r) {
  if (fsIsWhole(l) && fsIsWhole(r) && (l.Kind() == varInt64 || r.Kind() == varInt64)) {
    long long v;
    if (!__builtin_add_overflow(l.RawInt(), r.RawInt(), &v)) return Variant(v);
  }
  return l + r;
}

inline Variant fsSub(const Variant& l, const Variant& r) {
  if (fsIsWhole(l) && fsIsWhole(r) && (l.Kind() == varInt64 || r.Kind() == varInt64)) {
    long long v;
    if (!__builtin_sub_overflow(l.RawInt(), r.RawInt(), &v)) return Variant(v);
  }
  return l - r;
}
