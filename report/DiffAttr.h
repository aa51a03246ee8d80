// Writing the difference texts of prepared objects (see frxDiffAttr in
// report/Component.h).
#pragma once

#include "platform/rtl/Types.h"

#include <QAnyStringView>

// frxDiffAttr(Name, Value) appended to Result, which grows in one step: a
// memo's difference takes a dozen attributes.
void frxAddDiffAttr(String& Result, QAnyStringView Name, const String& Value);
