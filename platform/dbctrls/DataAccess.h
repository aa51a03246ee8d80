#pragma once
// The data-access model for the data-aware controls.
//
// The data-access model and the UI layer each declare an enumeration
// TAlignment with the same values. Until one declaration serves both, the
// data-aware controls see the data-access model's one under the name
// TFieldAlignment; include this header before any other data-access header.

#define TAlignment TFieldAlignment
#define taLeftJustify faLeftJustify
#define taRightJustify faRightJustify
#define taCenter faCenter
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#undef TAlignment
#undef taLeftJustify
#undef taRightJustify
#undef taCenter
