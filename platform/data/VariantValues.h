#pragma once
// Comparison and display of the values of data fields (keys of one field or
// arrays of the values of several): the rules lookups, indexes and groups
// share.

#include "platform/rtl/Variant.h"

// Equality of two values; arrays of one dimension and equal bounds compare
// element by element (an empty range is not equal). Never raises: a
// comparison that fails answers false.
bool VarEquals(const Variant& V1, const Variant& V2);
// Null sorts before every value; otherwise the variant value comparison.
TVariantRelationship DBVarCompareOneValue(const Variant& A, const Variant& B);
// As DBVarCompareOneValue, element by element for arrays of the same shape.
TVariantRelationship DBVarCompareValue(const Variant& A, const Variant& B);
// Text of a value; array elements joined with ", " (nested arrays flatten).
String AnyVarToStrEh(const Variant& V);
