#pragma once
// The 8-bit ("ANSI") code page.
//
// Text that the original kept in single bytes (8-bit clipboard text, CSV and
// RTF bytes, 8-bit strings of binary formats) is converted with one
// configurable code page, Windows-1251 by default. The tables are our own.
// Characters the code page has no byte for become '?'.

#include "platform/rtl/Types.h"

// Supported code pages: 1251 (Cyrillic), 1252 (Western), 28591 (ISO 8859-1)
// and 65001 (UTF-8, bytes passed through as UTF-8).
int AnsiCodePage();
// Raises EConvertError for a code page without a table.
void SetAnsiCodePage(int CodePage);
bool IsCodePageSupported(int CodePage);

// CodePage 0 means the current AnsiCodePage().
String AnsiToUnicode(const AnsiString& Bytes, int CodePage = 0);
AnsiString UnicodeToAnsi(const String& S, int CodePage = 0);
// One character; '?' when the code page has no byte for it.
char UnicodeCharToAnsi(QChar C, int CodePage = 0);
QChar AnsiCharToUnicode(char C, int CodePage = 0);
