#pragma once
// A position in a script's source as the engine keeps it: the line and the
// column, both counted from 1 (columns in characters, a carriage return
// included). Its text is "line:column"; an empty position has no text.
// Statements, items and designator steps keep their position in this form
// (eight bytes instead of a text of their own) and make the text when it
// is asked for.
//
//   TfsSourcePos p = TfsSourcePos::FromText(QStringLiteral("12:5"));
//   p.Line == 12; p.Text() == "12:5"

#include "platform/rtl/Types.h"

struct TfsSourcePos {
  int Line = -1;  // -1: no position
  int Col = 0;

  constexpr TfsSourcePos() = default;
  constexpr TfsSourcePos(int ALine, int ACol) : Line(ALine), Col(ACol) {}
  // A position may be written as its text (FromText).
  TfsSourcePos(const String& Text) : TfsSourcePos(FromText(Text)) {}

  bool IsEmpty() const { return Line < 0; }
  // "line:column", or the empty text.
  String Text() const;
  // The position a text "line:column" of decimal digits names; anything
  // else (the empty text, a malformed one) gives the empty position.
  static TfsSourcePos FromText(QStringView Text);

  friend bool operator==(const TfsSourcePos& a, const TfsSourcePos& b) { return a.Line == b.Line && a.Col == b.Col; }
};
