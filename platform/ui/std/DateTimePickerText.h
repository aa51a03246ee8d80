#pragma once
// The text of the date picker (DateTimePicker.h): its mask, the value's text,
// and reading a typed text back. A date is "dd.mm.yyyy" (day, month, year),
// a time "hh:nn:ss"; blank places are spaces here and show as the letters
// of their element. A long date ("5 декабря 2026") is shown only, never
// typed.

#include "platform/rtl/Mask.h"
#include "platform/ui/std/DateTimePicker.h"

namespace PickerText {

// The places of one element (day, month, year; hour, minute, second) in the
// text, and the values it takes.
struct TElement {
  int Pos;
  int Length;
  int Min;
  int Max;
  char16_t Letter;  // shown in its blank places
};

const TEditMask& Mask(TDateTimeKind Kind);
// The three elements, in the order of the text.
const TElement* Elements(TDateTimeKind Kind);
constexpr int kElementCount = 3;
// The element the caret stands in, or the next one after a literal.
int ElementAt(TDateTimeKind Kind, int Caret);

String ValueText(TDateTimeKind Kind, TDTDateFormat Format, TDateTime Value);
// A typed text (blank places as spaces) as it shows: a blank place shows the
// letter of its element ("ДД.ММ.ГГГГ", "ЧЧ:ММ:СС"). Typed takes them back.
String Shown(TDateTimeKind Kind, const String& Text);
String Typed(TDateTimeKind Kind, const String& ShownText);

enum TReadResult { trWhole, trInPart, trNotReal };
// Reads a typed text: a whole, real date (or time) replaces that part of
// Base in Value.
TReadResult Read(TDateTimeKind Kind, const String& Text, TDateTime Base, TDateTime& Value);
// Value lies between MinDate and MaxDate (0: no limit); dates by their day.
bool InRange(TDateTimeKind Kind, TDateTime Value, TDateTime MinDate, TDateTime MaxDate);

// The element of Text that Caret stands in stepped up or down, wrapping
// round; its place is returned in Element.
String Step(TDateTimeKind Kind, const String& Text, int Caret, bool Up, TElement& Element);

}  // namespace PickerText
