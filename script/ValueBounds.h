#pragma once
// The largest values a script makes: a text and an array are bounded by the
// memory they take, so that a script that doubles a text forty times or
// declares a hundred million elements stops with a script error of its own
// (EfsError, which the script's try statements catch) before it allocates,
// instead of taking the process's memory. Memory the system refuses all the
// same (std::bad_alloc) is the script error "Out of memory" wherever it
// happens inside a script.
//
//   fsCheckTextLength(Int64(a.size()) + b.size());   // before joining them
//   fsCheckArrayElements(count);                     // before making them
//   Variant sum = fsAdd(l, r);                       // "+" with the bound

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <vector>

// The longest text a script makes: 16 Mi characters (32 MB), some 200,000
// lines of a report's text.
constexpr Int64 fsMaxTextLength = Int64(1) << 24;
// The most memory one array of a script takes: 128 MB, 4 Mi elements.
constexpr Int64 fsMaxArrayBytes = Int64(1) << 27;
constexpr Int64 fsMaxArrayElements = fsMaxArrayBytes / Int64(sizeof(Variant));

// Raise EfsError "Text too long: N characters, more than the 16777216 a
// script may make" and "Array too large: N elements take M bytes, more than
// the 134217728 a script may make" past the bounds.
void fsCheckTextLength(Int64 Length);
void fsCheckArrayElements(Int64 Count);
// The same for an array of the bounds Bounds (low and high per dimension),
// and for Array with the high bound of its last dimension made High.
void fsCheckArrayBounds(const std::vector<int>& Bounds);
void fsCheckArrayRedim(const Variant& Array, Int64 High);
// EfsError "Out of memory", raised where the system refused memory.
[[noreturn]] void fsOutOfMemory();

// Left and Right joined, within the text bound, in a text of just their
// length.
String fsJoinTexts(const String& Left, const String& Right);
// "+" of two values as scripts evaluate it: two texts are joined within the
// text bound, anything else is the Variant addition.
Variant fsAddTexts(const Variant& Left, const Variant& Right);
inline Variant fsAdd(const Variant& Left, const Variant& Right) {
  if (Left.IsPlain() || Right.IsPlain()) return Left + Right;
  return fsAddTexts(Left, Right);
}
// "&" of two values: the two values' texts joined when the left one is a
// text (within the bound), else "+".
Variant fsConcat(const Variant& Left, const Variant& Right);
