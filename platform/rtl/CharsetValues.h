#pragma once
// TFontCharset values: the character sets a font asks for (ANSI_CHARSET 0,
// DEFAULT_CHARSET 1, RUSSIAN_CHARSET 204, ...) with their names. The user
// interface's fonts and the report engine's keep them as numbers.

#include "platform/rtl/Types.h"

#include <functional>

using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

// The name of a character set that has one ("RUSSIAN_CHARSET"); false for
// any other number.
bool CharsetToIdent(int Charset, String& Ident);
// The character set of a name (any case); false for none.
bool IdentToCharset(const String& Ident, int& Charset);
// Every character set's name, in the order of their numbers.
void GetCharsetValues(const std::function<void(const String&)>& Proc);
