/*
 * Translates between character set numbers and their names, and lists the names. One constant
 * table feeds all three functions, which hand it to the IdentMaps helpers and keep no state of
 * their own, so a row added there reaches both directions and the listing.
 */
#include "platform/rtl/CharsetValues.h"

#include "platform/rtl/IdentMaps.h"

namespace {

// Rows stand in ascending number, from 0 to 255, the order promised for GetCharsetValues; a new
// row belongs at its number's place.
constexpr TIdentMapEntry kCharsetNames[] = {{ANSI_CHARSET, "ANSI_CHARSET"},
                                            {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
                                            {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
                                            {MAC_CHARSET, "MAC_CHARSET"},
                                            {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
                                            {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
                                            {JOHAB_CHARSET, "JOHAB_CHARSET"},
                                            {GB2312_CHARSET, "GB2312_CHARSET"},
                                            {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
                                            {GREEK_CHARSET, "GREEK_CHARSET"},
                                            {TURKISH_CHARSET, "TURKISH_CHARSET"},
                                            {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
                                            {HEBREW_CHARSET, "HEBREW_CHARSET"},
                                            {ARABIC_CHARSET, "ARABIC_CHARSET"},
                                            {BALTIC_CHARSET, "BALTIC_CHARSET"},
                                            {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
                                            {THAI_CHARSET, "THAI_CHARSET"},
                                            {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
                                            {OEM_CHARSET, "OEM_CHARSET"}};

}  // namespace

// Charset stays an int here: narrowed to a Byte, 256 would become 0 and pass for ANSI_CHARSET.
bool CharsetToIdent(int Charset, String& Ident) { return IntToIdent(Charset, Ident, kCharsetNames); }

// Go by the returned bool, not the number: 0 is a real match, ANSI_CHARSET.
bool IdentToCharset(const String& Ident, int& Charset) { return IdentToInt(Ident, Charset, kCharsetNames); }

void GetCharsetValues(const std::function<void(const String&)>& Proc) { GetIdentValues(kCharsetNames, Proc); }
