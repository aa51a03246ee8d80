#pragma once
// Internals shared by the Variant implementation files.

#include "platform/rtl/Variant.h"

#include <QAtomicInt>

#include <cmath>
#include <vector>

// The shared element store of a variant array. Elements are kept with the
// first index varying fastest, so that changing the last dimension's high
// bound only grows or shrinks the tail.
class VarArrayData {
 public:
  QAtomicInt Ref{1};
  TVarType ElemType = varVariant;
  std::vector<int> Low;    // per dimension
  std::vector<int> Count;  // per dimension
  std::vector<Variant> Items;

  // The element's position; raises the bad-index error when an index is out
  // of its dimension's bounds or the count of indices is wrong.
  size_t Offset(const int* indices, size_t n) const;
};

struct VariantAccess {
  static float F(const Variant& v) { return v.FData.F; }
  static bool B(const Variant& v) { return v.FData.B; }
  static TObject* Obj(const Variant& v) { return v.FData.Obj; }
  // The string of a value kept as a string (not as bytes: see Text).
  static const String& Str(const Variant& v) { return *v.Str(); }
  // The same, to change in place (an append grows it there while the value
  // holds the only reference); nullptr for any other value.
  static String* MutableStr(Variant& v) { return v.FStore == Variant::sStr ? v.Str() : nullptr; }
  // The characters of any text value: its string, or its bytes read as
  // Latin-1 into Scratch.
  static const String& Text(const Variant& v, String& Scratch) {
    if (v.FStore != Variant::sBytes) return *v.Str();
    Scratch = String::fromLatin1(*v.Bytes());
    return Scratch;
  }
  static VarArrayData* Arr(const Variant& v) { return v.FData.Arr; }
  // The array store, made unique to `v` before a write.
  static VarArrayData* MutableArr(Variant& v);
  // Takes over a freshly made store (reference count 1).
  static Variant FromArr(VarArrayData* d);
  static Variant Make(TVarType type, Int64 raw) {
    Variant r;
    r.FType = type;
    r.FData.I64 = raw;
    return r;
  }
  static Variant MakeDouble(TVarType type, double d) {
    Variant r(d);
    r.FType = type;
    return r;
  }
};

namespace VariantImpl {

inline bool IsTextKind(TVarType t) { return t == varOleStr || t == varString || t == varUString; }

// Half to even, as the runtime's Round.
inline double RoundHalfEven(double d) { return std::nearbyint(d); }

// Text <-> number, through the runtime's formatting functions and the current
// format settings.
String IntText(Int64 v);
String FloatText(double v);
String SingleText(float v);
String CurrText(Currency v);
String DateText(TDateTime v);
bool ParseInt(const String& s, Int64& v);
bool ParseFloat(const String& s, double& v);
bool ParseCurr(const String& s, Currency& v);
bool ParseDateTime(const String& s, TDateTime& v);
// "True"/"False" in any case, or a number (non-zero is True).
bool ParseBool(const String& s, bool& v);
String BoolText(bool v);

// A text read as a number: Integer when it fits 32 bits, Int64 when it is an
// integer beyond that, else Double. Raises the conversion error into
// `target` when the text is not a number.
Variant NumberFromText(const String& s, TVarType from, TVarType target);

}  // namespace VariantImpl
