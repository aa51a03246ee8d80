#pragma once
// The control foundation's comparison and text of key values, for the
// indexes (MTIndex.h): Null orders before every value, arrays compare element
// by element, array texts join their elements with ", ".
//
// (The control foundation's header declares locate options that clash with
// the data-access layer's, so its functions are reached through this one.)

#include "platform/rtl/Variant.h"

TVariantRelationship MTDBVarCompareValue(const Variant& A, const Variant& B);
String MTAnyVarToStr(const Variant& V);
