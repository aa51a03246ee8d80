/*
 * Forwards both calls unchanged, so that callers need not include ValueFunctions.h themselves.
 */
#include "grouping/MTKeyValues.h"

#include "controls/ValueFunctions.h"

TVariantRelationship MTDBVarCompareValue(const Variant& A, const Variant& B) { return DBVarCompareValue(A, B); }

String MTAnyVarToStr(const Variant& V) { return AnyVarToStrEh(V); }
