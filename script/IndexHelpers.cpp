/*
 * Reads and writes one array element or one string character for an indexed script value. The
 * constructors declare the index parameters, which GetValue and SetValue later evaluate against
 * the parent's value. Array writes go straight into the parent's variant, while string writes edit
 * a copy and store it back.
 */
#include "script/IndexHelpers.h"

#include "script/ScriptConsts.h"

// ---------------------------------------------------------------- array

TfsArrayHelper::TfsArrayHelper(const String& AName, int DimCount, TfsVarType Typ, const String& TypeName)
    : TfsCustomHelper(AName, Typ, TypeName) {
  // A DimCount of -1 leaves the rank open: one index is required and two more are optional,
  // matching the three-dimension limit in ArrayIndexes.
  const int required = DimCount == -1 ? 1 : DimCount;
  const int optional = DimCount == -1 ? 2 : 0;
  for (int i = 0; i < required + optional; ++i)
    AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), i >= required, false));
}

Variant* TfsArrayHelper::Target() const { return ParentRef() ? ParentRef()->PValue() : nullptr; }

namespace {

// The indexes for an array of Dims dimensions, checked against its bounds.
bool ArrayIndexes(const Variant& arr, TfsCustomVariable* item, int (&idx)[3], int& dims) {
  dims = VarArrayDimCount(arr);
  // The array's actual rank decides how many parameters are read, so it must not exceed Count().
  if (dims < 1 || dims > 3 || dims > item->Count()) return false;
  for (int d = 0; d < dims; ++d) {
    idx[d] = item->Params(d)->GetValue().AsInteger();
    if (idx[d] < VarArrayLowBound(arr, d + 1) || idx[d] > VarArrayHighBound(arr, d + 1)) fsRangeError();
  }
  return true;
}

}  // namespace

Variant TfsArrayHelper::GetValue() {
  Variant* t = Target();
  // Reading still works without a parent reference, by falling back to the parent's value;
  // SetValue has no such fallback and drops the write.
  const Variant& arr = (t && VarIsArray(*t)) ? *t : ParentValue();
  int idx[3];
  int dims;
  if (!ArrayIndexes(arr, this, idx, dims)) return Variant::Null();
  switch (dims) {
    case 1: return VarArrayGet(arr, {idx[0]});
    case 2: return VarArrayGet(arr, {idx[0], idx[1]});
    default: return VarArrayGet(arr, {idx[0], idx[1], idx[2]});
  }
}

void TfsArrayHelper::SetValue(const Variant& Value) {
  Variant* t = Target();
  if (!t || !VarIsArray(*t)) return;
  int idx[3];
  int dims;
  if (!ArrayIndexes(*t, this, idx, dims)) return;
  switch (dims) {
    case 1: VarArrayPut(*t, Value, {idx[0]}); break;
    case 2: VarArrayPut(*t, Value, {idx[0], idx[1]}); break;
    default: VarArrayPut(*t, Value, {idx[0], idx[1], idx[2]}); break;
  }
}

// ---------------------------------------------------------------- string

TfsStringHelper::TfsStringHelper() : TfsCustomHelper(QStringLiteral("__StringHelper"), fvtChar, String()) {
  AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), false, false));
}

Variant TfsStringHelper::GetValue() {
  const String s = VarToStr(ParentValue());
  const int i = Params(0)->GetValue().AsInteger();
  // Script positions start at 1: for "abc", index 3 reads s.at(2), while 0 and 4 are range errors.
  if (i < 1 || i > s.size()) fsRangeError();
  return Variant(String(s.at(i - 1)));
}

void TfsStringHelper::SetValue(const Variant& Value) {
  String s = VarToStr(ParentValue());
  const int i = Params(0)->GetValue().AsInteger();
  if (i < 1 || i > s.size()) fsRangeError();
  const String v = Value.AsString();
  if (v.isEmpty()) fsRangeError();
  // Only the first character is used, so assigning "xy" at index 2 of "abc" gives "axc".
  s[i - 1] = v.at(0);
  if (ParentRef()) ParentRef()->SetValue(Variant(s));
}
