// Writing the difference texts of prepared objects (see frxDiffAttr in
// report/Component.h).
#pragma once

#include "platform/rtl/Types.h"

#include <QAnyStringView>

class TStrings;

// frxDiffAttr(Name, Value) appended to Result, which grows in one step: a
// memo's difference takes a dozen attributes.
void frxAddDiffAttr(String& Result, QAnyStringView Name, const String& Value);

// A number's attribute, its text as FloatToStr makes it.
void frxAddDiffFloat(String& Result, QAnyStringView Name, double Value);

// A text's attribute: its lines joined by line breaks (a last empty line
// keeps its break), escaped for XML.
void frxAddDiffLines(String& Result, QAnyStringView Name, const TStrings* Lines);

// Hands the room of a difference whose characters were kept elsewhere to the
// next difference's first attribute (the page store writes one after the
// other).
void frxKeepDiffRoom(String&& Text);
