// Writing the difference texts of prepared objects (see frxDiffAttr in
// report/Component.h).
#pragma once

#include "platform/rtl/Types.h"

#include <QAnyStringView>
#include <QLatin1StringView>

#include <cstddef>

class TStrings;

// frxDiffAttr(Name, Value) appended to Result, which grows in one step: a
// memo's difference takes a dozen attributes.
void frxAddDiffAttr(String& Result, QAnyStringView Name, const String& Value);

// A number's attribute, its text as FloatToStr makes it.
void frxAddDiffFloat(String& Result, QAnyStringView Name, double Value);

// The same with a name of ASCII characters (every attribute name a class
// writes), taken as they are: a literal name goes here.
void frxAddDiffAttrAscii(String& Result, QLatin1StringView Name, const String& Value);
void frxAddDiffFloatAscii(String& Result, QLatin1StringView Name, double Value);
template <std::size_t N>
inline void frxAddDiffAttr(String& Result, const char (&Name)[N], const String& Value) {
  frxAddDiffAttrAscii(Result, QLatin1StringView(Name, qsizetype(N - 1)), Value);
}
void frxAddDiffLinesAscii(String& Result, QLatin1StringView Name, const TStrings* Lines);
template <std::size_t N>
inline void frxAddDiffLines(String& Result, const char (&Name)[N], const TStrings* Lines) {
  frxAddDiffLinesAscii(Result, QLatin1StringView(Name, qsizetype(N - 1)), Lines);
}
template <std::size_t N>
inline void frxAddDiffFloat(String& Result, const char (&Name)[N], double Value) {
  frxAddDiffFloatAscii(Result, QLatin1StringView(Name, qsizetype(N - 1)), Value);
}

// A text's attribute: its lines joined by line breaks (a last empty line
// keeps its break), escaped for XML.
void frxAddDiffLines(String& Result, QAnyStringView Name, const TStrings* Lines);

// Hands the room of a difference whose characters were kept elsewhere to the
// next difference's first attribute (the page store writes one after the
// other).
void frxKeepDiffRoom(String&& Text);

// Whether two texts are the same, told at once where one is a copy of the
// other (a prepared object's texts are shared with its design's) or both are
// empty.
inline bool frxSameText(const String& A, const String& B) {
  return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}
