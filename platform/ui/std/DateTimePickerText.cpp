/*
 * Turns date and time values into fixed-width text and back, driven by two small tables that give
 * each element its place and range. Inside, a text holds spaces where nothing is typed; Shown and
 * Typed swap those spaces for letters and back at the border to the display. Read and Step find
 * digits by the same tables, so the mask, the tables and the formats in ValueText have to agree on
 * every position.
 */
#include "platform/ui/std/DateTimePickerText.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace PickerText {

namespace {

// The positions step over the separators: in "05.12.2026" the day starts at 0, the month at 3 and
// the year at 6.
constexpr TElement kDate[kElementCount] = {{0, 2, 1, 31, u'Д'}, {3, 2, 1, 12, u'М'}, {6, 4, 1, 9999, u'Г'}};
constexpr TElement kTime[kElementCount] = {{0, 2, 0, 23, u'Ч'}, {3, 2, 0, 59, u'М'}, {6, 2, 0, 59, u'С'}};

// The element's number, -1 unless every place holds a digit.
int ElementValue(const String& Text, const TElement& E) {
  if (Text.size() < E.Pos + E.Length) return -1;
  int v = 0;
  for (int i = E.Pos; i < E.Pos + E.Length; ++i) {
    if (!Text[i].isDigit()) return -1;
    v = v * 10 + Text[i].digitValue();
  }
  return v;
}

}  // namespace

const TEditMask& Mask(TDateTimeKind Kind) {
  // Literal dots and colons: the text does not follow the locale's
  // separators.
  static const TEditMask date(QStringLiteral("00.00.0000;1; "));
  static const TEditMask time(QStringLiteral("00\\:00\\:00;1; "));
  return Kind == dtkTime ? time : date;
}

const TElement* Elements(TDateTimeKind Kind) { return Kind == dtkTime ? kTime : kDate; }

namespace {

// The blank places of a text shown as their element's letters, or back.
String SwapBlanks(TDateTimeKind Kind, String Text, bool ToLetters) {
  for (int i = 0; i < kElementCount; ++i) {
    const TElement& e = Elements(Kind)[i];
    const QChar blank = ToLetters ? QChar(QLatin1Char(' ')) : QChar(e.Letter);
    const QChar shown = ToLetters ? QChar(e.Letter) : QChar(QLatin1Char(' '));
    // Only an element's own places are touched, so separators stay as they are, and a text shorter
    // than the mask is converted as far as it goes.
    for (int at = e.Pos; at < e.Pos + e.Length && at < Text.size(); ++at)
      if (Text[at] == blank) Text[at] = shown;
  }
  return Text;
}

}  // namespace

String Shown(TDateTimeKind Kind, const String& Text) { return SwapBlanks(Kind, Text, true); }

String Typed(TDateTimeKind Kind, const String& ShownText) { return SwapBlanks(Kind, ShownText, false); }

int ElementAt(TDateTimeKind Kind, int Caret) {
  const TElement* e = Elements(Kind);
  // A caret right behind an element belongs to the next one: in a date, caret 1 gives the day,
  // caret 2 the month, and caret 10 falls through to the year.
  for (int i = 0; i < kElementCount; ++i)
    if (Caret < e[i].Pos + e[i].Length) return i;
  return kElementCount - 1;
}

String ValueText(TDateTimeKind Kind, TDTDateFormat Format, TDateTime Value) {
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(Value, y, m, d, h, n, s, ms);
  if (Kind == dtkTime) return QString::asprintf("%02d:%02d:%02d", h, n, s);
  if (Format == dfLong) return FormatDateTime(QStringLiteral("d mmmm yyyy"), Value);
  return QString::asprintf("%02d.%02d.%04d", d, m, y);
}

TReadResult Read(TDateTimeKind Kind, const String& Text, TDateTime Base, TDateTime& Value) {
  const TElement* e = Elements(Kind);
  int v[kElementCount];
  // A single missing digit makes the text trInPart, and Value is left as it was.
  for (int i = 0; i < kElementCount; ++i)
    if ((v[i] = ElementValue(Text, e[i])) < 0) return trInPart;
  const TDateTime day = std::trunc(Base);
  if (Kind == dtkTime) {
    TDateTime time = 0;
    if (!TryEncodeTime(Word(v[0]), Word(v[1]), Word(v[2]), 0, time)) return trNotReal;
    // In a negative TDateTime the fraction still counts forward in the day, so 06:00 on day -2 is
    // -2.25, not -1.75.
    Value = day >= 0 ? day + time : day - time;
    return trWhole;
  }
  TDateTime date = 0;
  if (v[2] < 1 || !TryEncodeDate(Word(v[2]), Word(v[1]), Word(v[0]), date)) return trNotReal;
  Value = date + (Base - day);
  return trWhole;
}

bool InRange(TDateTimeKind Kind, TDateTime Value, TDateTime MinDate, TDateTime MaxDate) {
  if (Kind == dtkDate) {
    Value = std::trunc(Value);
    MinDate = std::trunc(MinDate);
    MaxDate = std::trunc(MaxDate);
  }
  return (MinDate == 0 || Value >= MinDate) && (MaxDate == 0 || Value <= MaxDate);
}

String Step(TDateTimeKind Kind, const String& Text, int Caret, bool Up, TElement& Element) {
  Element = Elements(Kind)[ElementAt(Kind, Caret)];
  int v = ElementValue(Text, Element);
  // A blank day stepped up starts at 0 and becomes 1; stepped down it starts at 32 and becomes 31.
  if (v < 0) v = Up ? Element.Min - 1 : Element.Max + 1;  // blank: from the first (or last) value
  if (Up)
    v = v < Element.Max ? std::max(v + 1, Element.Min) : Element.Min;
  else
    v = v > Element.Min ? std::min(v - 1, Element.Max) : Element.Max;
  String out = Text;
  // Zero padding keeps the element's width, so the places of the other elements do not shift.
  out.replace(Element.Pos, Element.Length, QStringLiteral("%1").arg(v, Element.Length, 10, QLatin1Char('0')));
  return out;
}

}  // namespace PickerText
