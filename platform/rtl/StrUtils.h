#pragma once
// String helpers of the runtime library.
//
// Positions are 1-based and counted in UTF-16 code units, as the original
// runtime's strings are. Out-of-range positions and counts are clamped the way
// the original clamps them, never an error:
//   Copy("abc", 0, 2) == "ab", Copy("abc", 3, 10) == "c", Copy("abc", 5, 1) == "".
//
// Case rules:
//   UpperCase/LowerCase/CompareText/SameText   ASCII letters only;
//   AnsiUpperCase/AnsiLowerCase                every letter (Cyrillic too);
//   AnsiCompareStr/AnsiCompareText             the user's collation: letters
//     compare by their alphabet position ("ё" right after "е"), case is a
//     tie-break only (lower before upper) for AnsiCompareStr.

#include "platform/rtl/Types.h"

#include <QChar>
#include <QStringView>

// ---- positions ------------------------------------------------------------

// 1-based index of the first occurrence of Substr in S; 0 when absent or
// when Substr is empty.
int Pos(const String& Substr, const String& S);
// As Pos, searching from 1-based Offset; 0 when Offset is out of range.
int PosEx(const String& Substr, const String& S, int Offset = 1);
int AnsiPos(const String& Substr, const String& S);
String Copy(const String& S, int Index, int Count);
// Copy from Index to the end.
String Copy(const String& S, int Index);
// Removes Count characters from 1-based Index; nothing when Index is out of range.
void Delete(String& S, int Index, int Count);
// Inserts Source before 1-based Index (clamped to 1..Length+1).
void Insert(const String& Source, String& S, int Index);
String LeftStr(const String& S, int Count);
String RightStr(const String& S, int Count);
String MidStr(const String& S, int Start, int Count);
// 1-based index of the last character of S found in Delimiters; 0 if none.
int LastDelimiter(const String& Delimiters, const String& S);
bool IsDelimiter(const String& Delimiters, const String& S, int Index);

// ---- trimming and case ----------------------------------------------------

// Trim removes leading and trailing characters up to and including the blank
// (control characters and spaces), as the original does.
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);
String UpperCase(const String& S);
String LowerCase(const String& S);
String AnsiUpperCase(const String& S);
String AnsiLowerCase(const String& S);
// Whether every character of S is 7-bit ASCII (an empty text is).
bool IsAsciiText(QStringView S);

// ---- comparison -----------------------------------------------------------

// Ordinal comparison: <0, 0, >0.
int CompareStr(const String& S1, const String& S2);
// Ordinal comparison ignoring the case of ASCII letters.
int CompareText(const String& S1, const String& S2);
bool SameText(const String& S1, const String& S2);
bool SameStr(const String& S1, const String& S2);
// Collation of the user's language, case-sensitive (case decides last).
int AnsiCompareStr(const String& S1, const String& S2);
// Collation of the user's language ignoring case.
int AnsiCompareText(const String& S1, const String& S2);
bool AnsiSameText(const String& S1, const String& S2);
bool AnsiSameStr(const String& S1, const String& S2);
bool AnsiContainsText(const String& AText, const String& ASubText);
bool AnsiContainsStr(const String& AText, const String& ASubText);
bool AnsiStartsText(const String& ASubText, const String& AText);
bool AnsiEndsText(const String& ASubText, const String& AText);
bool AnsiStartsStr(const String& ASubText, const String& AText);
bool AnsiEndsStr(const String& ASubText, const String& AText);

// ---- replacing and quoting ------------------------------------------------

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;

// Replaces the first (or with rfReplaceAll every) occurrence of OldPattern.
// rfIgnoreCase compares every letter without case. An empty OldPattern
// leaves S unchanged.
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags = {});
// 'it''s' style quoting with single quotes.
String QuotedStr(const String& S);
// Quotes S with Quote, doubling Quote inside.
String AnsiQuotedStr(const String& S, QChar Quote);
// Reverses AnsiQuotedStr: when S starts with Quote, returns the text up to the
// closing quote with doubled quotes made single and sets Rest to what follows
// (Ok = true). Otherwise returns "" and leaves Rest = S (Ok = false).
String AnsiExtractQuotedStr(const String& S, QChar Quote, String* Rest = nullptr, bool* Ok = nullptr);
// The unquoted text when S is entirely quoted with Quote; S itself otherwise.
String AnsiDequotedStr(const String& S, QChar Quote);
String StringOfChar(QChar Ch, int Count);
String DupeString(const String& S, int Count);
String ReverseString(const String& S);
// Makes every line break CR LF (from CR, LF, or CR LF).
String AdjustLineBreaks(const String& S);
// Letters, digits and '_', not starting with a digit (ASCII only).
bool IsValidIdent(const String& Ident);

// ---- numbers --------------------------------------------------------------

// Upper-case hexadecimal, at least Digits wide. Negative values are shown as
// their two's complement of the value's width.
String IntToHex(Int64 Value, int Digits);
String IntToHex(Integer Value, int Digits);

// ---- file names -----------------------------------------------------------
// Both '/' and '\' separate folders, so that paths stored on the original
// platform still split correctly.

extern const QChar PathDelim;  // '/'
String ExtractFileName(const String& FileName);
// Folder part including its trailing delimiter.
String ExtractFilePath(const String& FileName);
// Folder part without the trailing delimiter.
String ExtractFileDir(const String& FileName);
// Extension including its dot (".txt"); "" when none.
String ExtractFileExt(const String& FileName);
// Replaces (or adds) the extension; Extension includes the dot.
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
// Alias kept from older code.
inline String IncludeTrailingBackslash(const String& S) { return IncludeTrailingPathDelimiter(S); }
inline String ExcludeTrailingBackslash(const String& S) { return ExcludeTrailingPathDelimiter(S); }
