#pragma once
// TCursor values: the desktop's cursors by their numbers (crDefault 0,
// crArrow -2, ... crSizeAll -22) with their names, and the numbers a
// program gives cursors of its own (above 0). The user interface turns a
// number into a cursor (TScreen::Cursors); the report engine names them
// without a display.

#include "platform/rtl/Types.h"

#include <functional>

using TCursor = int;
enum : TCursor {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
  crSize = -22
};

// The name of a cursor number that has one ("crHandPoint"); false for any
// other number.
bool CursorToIdent(TCursor Cursor, String& Ident);
// The cursor of a name (any case); false for none.
bool IdentToCursor(const String& Ident, TCursor& Cursor);
// Every cursor name, from crDefault to crSizeAll.
void GetCursorValues(const std::function<void(const String&)>& Proc);
// The name, else the number.
String CursorToString(TCursor Cursor);
// A name or a number; raises EConvertError for anything else.
TCursor StringToCursor(const String& S);
