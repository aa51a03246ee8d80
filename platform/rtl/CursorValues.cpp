/*
 * Translates cursor numbers to names and back through one shared table. Both string conversions
 * prefer the name and fall back to the plain decimal number, which is how a program's own cursors,
 * such as 5, are written and read.
 */
#include "platform/rtl/CursorValues.h"

#include "platform/rtl/IdentMaps.h"
#include "platform/rtl/SysUtils.h"

namespace {

// crSize has the same number as crSizeAll and no entry, so -22 is named crSizeAll.
constexpr TIdentMapEntry kCursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"}};

}  // namespace

bool CursorToIdent(TCursor Cursor, String& Ident) { return IntToIdent(Cursor, Ident, kCursorNames); }

bool IdentToCursor(const String& Ident, TCursor& Cursor) { return IdentToInt(Ident, Cursor, kCursorNames); }

void GetCursorValues(const std::function<void(const String&)>& Proc) { GetIdentValues(kCursorNames, Proc); }

String CursorToString(TCursor Cursor) {
  String ident;
  return CursorToIdent(Cursor, ident) ? ident : IntToStr(Cursor);
}

TCursor StringToCursor(const String& S) {
  TCursor cursor = 0;
  // Text that is no name must be a number; the error for anything else comes from StrToInt.
  return IdentToCursor(S, cursor) ? cursor : StrToInt(S);
}
