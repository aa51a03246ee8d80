/*
 * Text helpers over Qt strings: searching, slicing, trimming, case, comparison, quoting,
 * hexadecimal output and file-name splitting. Callers pass 1-based positions, and the code
 * subtracts one just before it indexes the zero-based string, so 0 is free to mean "not found".
 * Functions that edit in place take a non-const reference; the others build a new string. The
 * file-name functions rest on LastDelimiter, and the Ansi comparisons rest on CollatePrimary,
 * which ranks letters through Weight. No state is kept between calls.
 */
#include "platform/rtl/StrUtils.h"

#include <algorithm>

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to its source file.
const QChar PathDelim = QLatin1Char('/');

int Pos(const String& Substr, const String& S) { return PosEx(Substr, S, 1); }

int PosEx(const String& Substr, const String& S, int Offset) {
  // An Offset of 0 would reach indexOf as -1, which Qt takes as a start at the last character, so
  // the range is checked first.
  if (Substr.isEmpty() || Offset < 1 || Offset > S.size()) return 0;
  // indexOf gives -1 for no match, and adding one turns that into 0.
  return int(S.indexOf(Substr, Offset - 1, Qt::CaseSensitive)) + 1;
}

int AnsiPos(const String& Substr, const String& S) { return Pos(Substr, S); }

String Copy(const String& S, int Index, int Count) {
  // Raising Index leaves Count as it was: Copy("abcd", -3, 2) gives "ab".
  if (Index < 1) Index = 1;
  if (Count <= 0 || Index > S.size()) return String();
  // S.size() - (Index - 1) is what remains from Index on. The explicit qsizetype is needed because
  // Count is an int and the two arguments of std::min must share a type.
  return S.mid(Index - 1, std::min<qsizetype>(Count, S.size() - (Index - 1)));
}

String Copy(const String& S, int Index) { return Copy(S, Index, int(S.size())); }

void Delete(String& S, int Index, int Count) {
  // Unlike Copy, an Index below 1 is not raised to 1; the string stays as it is.
  if (Index < 1 || Index > S.size() || Count <= 0) return;
  S.remove(Index - 1, std::min<qsizetype>(Count, S.size() - (Index - 1)));
}

void Insert(const String& Source, String& S, int Index) {
  Index = std::clamp<int>(Index, 1, int(S.size()) + 1);
  S.insert(Index - 1, Source);
}

// Qt's left and right return the whole string for a negative count, hence the test for Count <= 0
// here.
String LeftStr(const String& S, int Count) { return Count <= 0 ? String() : S.left(Count); }
String RightStr(const String& S, int Count) { return Count <= 0 ? String() : S.right(Count); }
String MidStr(const String& S, int Start, int Count) { return Copy(S, Start, Count); }

int LastDelimiter(const String& Delimiters, const String& S) {
  // The index is signed, so the loop ends at -1 and an empty S falls straight through to 0. The
  // result also equals the number of characters up to and including the delimiter, which lets the
  // file-name functions hand it directly to left and mid.
  for (qsizetype i = S.size() - 1; i >= 0; --i)
    if (Delimiters.contains(S[i])) return int(i) + 1;
  return 0;
}

bool IsDelimiter(const String& Delimiters, const String& S, int Index) {
  if (Index < 1 || Index > S.size()) return false;
  return Delimiters.contains(S[Index - 1]);
}

// ---- trimming and case ----------------------------------------------------

String Trim(const String& S) {
  // The half-open range b..e shrinks from both ends. For an all-blank text b reaches e first, and
  // the e > b test then stops the second loop from crossing it.
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= ' ') ++b;
  while (e > b && S[e - 1].unicode() <= ' ') --e;
  return S.mid(b, e - b);
}

String TrimLeft(const String& S) {
  qsizetype b = 0;
  while (b < S.size() && S[b].unicode() <= ' ') ++b;
  return S.mid(b);
}

String TrimRight(const String& S) {
  qsizetype e = S.size();
  while (e > 0 && S[e - 1].unicode() <= ' ') --e;
  return S.left(e);
}

String UpperCase(const String& S) {
  String r = S;
  for (QChar& c : r)
    if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
  return r;
}

bool IsAsciiText(QStringView S) {
  for (QChar c : S)
    if (c.unicode() >= 128) return false;
  return true;
}

String LowerCase(const String& S) {
  String r = S;
  for (QChar& c : r)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  return r;
}

// Full case mapping can change the length ("ß" becomes "SS"), so positions found in S need not fit
// the result.
String AnsiUpperCase(const String& S) { return S.toUpper(); }
String AnsiLowerCase(const String& S) { return S.toLower(); }

// ---- comparison -----------------------------------------------------------

namespace {

int StrCompareSign(qsizetype v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

char16_t AsciiLower(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c; }

// Primary collation weight: the letter without case; "ё" sorts right after "е".
uint32_t Weight(QChar c) {
  char16_t f = c.toCaseFolded().unicode();
  // Doubling each code leaves an odd slot after every letter. "е" weighs 0x086A, "ё" 0x086B and
  // "ж" (0x0436) 0x086C, so "ё" falls between its neighbours although its own code lies beyond
  // them.
  if (f == 0x0451) return (0x0435u << 1) | 1u;  // ё after е
  return uint32_t(f) << 1;
}

int CollatePrimary(const String& a, const String& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    uint32_t wa = Weight(a[i]), wb = Weight(b[i]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  // With all shared positions equal, the shorter text sorts first.
  return StrCompareSign(a.size() - b.size());
}

}  // namespace

int CompareStr(const String& S1, const String& S2) { return StrCompareSign(S1.compare(S2, Qt::CaseSensitive)); }

int CompareText(const String& S1, const String& S2) {
  const qsizetype n = std::min(S1.size(), S2.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Folding to lower case decides where the characters between 'Z' and 'a' sort: '_' (0x5F)
    // comes before 'A', which is compared as 0x61.
    char16_t a = AsciiLower(S1[i].unicode()), b = AsciiLower(S2[i].unicode());
    if (a != b) return a < b ? -1 : 1;
  }
  return StrCompareSign(S1.size() - S2.size());
}

// ASCII folding keeps the length, so texts of different sizes are rejected without scanning them.
bool SameText(const String& S1, const String& S2) { return S1.size() == S2.size() && CompareText(S1, S2) == 0; }
bool SameStr(const String& S1, const String& S2) { return S1 == S2; }

int AnsiCompareText(const String& S1, const String& S2) { return CollatePrimary(S1, S2); }

int AnsiCompareStr(const String& S1, const String& S2) {
  // A zero from CollatePrimary also means equal lengths, which is why the loop below may index S2
  // by the size of S1.
  if (int r = CollatePrimary(S1, S2)) return r;
  // Same letters: the first difference in case decides, lower case first.
  for (qsizetype i = 0; i < S1.size(); ++i) {
    if (S1[i] == S2[i]) continue;
    bool lower1 = S1[i].isLower(), lower2 = S2[i].isLower();
    if (lower1 != lower2) return lower1 ? -1 : 1;
    // Reached when two different characters fold to the same letter and agree on being lower case
    // or not, such as "ς" and "σ"; code order then keeps the result from being 0.
    return S1[i].unicode() < S2[i].unicode() ? -1 : 1;
  }
  return 0;
}

bool AnsiSameText(const String& S1, const String& S2) { return AnsiCompareText(S1, S2) == 0; }
bool AnsiSameStr(const String& S1, const String& S2) { return S1 == S2; }
bool AnsiContainsText(const String& AText, const String& ASubText) {
  // An empty ASubText counts as contained, whereas Pos reports 0 for it.
  return AText.contains(ASubText, Qt::CaseInsensitive);
}
bool AnsiContainsStr(const String& AText, const String& ASubText) {
  return AText.contains(ASubText, Qt::CaseSensitive);
}
bool AnsiStartsText(const String& ASubText, const String& AText) {
  return AText.startsWith(ASubText, Qt::CaseInsensitive);
}
bool AnsiEndsText(const String& ASubText, const String& AText) { return AText.endsWith(ASubText, Qt::CaseInsensitive); }
bool AnsiStartsStr(const String& ASubText, const String& AText) {
  return AText.startsWith(ASubText, Qt::CaseSensitive);
}
bool AnsiEndsStr(const String& ASubText, const String& AText) { return AText.endsWith(ASubText, Qt::CaseSensitive); }

// ---- replacing and quoting ------------------------------------------------

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags) {
  // An empty pattern would match at every step without moving from forward, so the loop would not
  // end.
  if (OldPattern.isEmpty()) return S;
  const Qt::CaseSensitivity cs = Flags.Contains(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  String result;
  qsizetype from = 0;
  while (true) {
    qsizetype at = S.indexOf(OldPattern, from, cs);
    if (at < 0) break;
    result += S.mid(from, at - from);
    result += NewPattern;
    // The search resumes in S behind the match, so inserted text is not searched again. Replacing
    // all "aa" by "b" in "aaa" gives "ba".
    from = at + OldPattern.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  result += S.mid(from);
  return result;
}

String QuotedStr(const String& S) { return AnsiQuotedStr(S, QLatin1Char('\'')); }

String AnsiQuotedStr(const String& S, QChar Quote) {
  String r;
  r.reserve(S.size() + 2);
  r += Quote;
  for (QChar c : S) {
    r += c;
    if (c == Quote) r += c;
  }
  r += Quote;
  return r;
}

String AnsiExtractQuotedStr(const String& S, QChar Quote, String* Rest, bool* Ok) {
  // Rest and Ok start with the failure values, so the early return below needs no more work.
  if (Rest) *Rest = S;
  if (Ok) *Ok = false;
  if (S.isEmpty() || S[0] != Quote) return String();
  String r;
  qsizetype i = 1;
  while (i < S.size()) {
    if (S[i] == Quote) {
      // A quote followed by another stands for one quote character; a quote on its own closes the
      // value. For 'a''b'c the value is a'b and Rest becomes c.
      if (i + 1 < S.size() && S[i + 1] == Quote) {
        r += Quote;
        i += 2;
        continue;
      }
      ++i;  // closing quote
      if (Rest) *Rest = S.mid(i);
      if (Ok) *Ok = true;
      return r;
    }
    r += S[i++];
  }
  // No closing quote: everything after the opening one is the value.
  if (Rest) *Rest = String();
  // A value without a closing quote still counts as success: 'ab yields ab with an empty Rest.
  if (Ok) *Ok = true;
  return r;
}

String AnsiDequotedStr(const String& S, QChar Quote) {
  String rest;
  bool ok = false;
  String r = AnsiExtractQuotedStr(S, Quote, &rest, &ok);
  // A non-empty rest means text after the closing quote, as in 'a'b. The size test covers a lone
  // quote, whose single character is both the first and the last.
  if (!ok || !rest.isEmpty() || S.size() < 2 || S.back() != Quote) return S;
  return r;
}

String StringOfChar(QChar Ch, int Count) { return Count <= 0 ? String() : String(Count, Ch); }

String DupeString(const String& S, int Count) { return Count <= 0 ? String() : S.repeated(Count); }

String ReverseString(const String& S) {
  String r = S;
  std::reverse(r.begin(), r.end());
  return r;
}

String AdjustLineBreaks(const String& S) {
  String r;
  r.reserve(S.size() + S.size() / 16);
  for (qsizetype i = 0; i < S.size(); ++i) {
    QChar c = S[i];
    if (c == QLatin1Char('\r')) {
      r += QLatin1String("\r\n");
      // The LF of a CR LF pair is skipped here; otherwise the next pass would turn it into a
      // second line break.
      if (i + 1 < S.size() && S[i + 1] == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\n')) {
      r += QLatin1String("\r\n");
    } else {
      r += c;
    }
  }
  return r;
}

bool IsValidIdent(const String& Ident) {
  if (Ident.isEmpty()) return false;
  for (qsizetype i = 0; i < Ident.size(); ++i) {
    char16_t c = Ident[i].unicode();
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!(alpha || (digit && i > 0))) return false;
  }
  return true;
}

// ---- numbers --------------------------------------------------------------

String IntToHex(Int64 Value, int Digits) {
  // The unsigned cast makes a negative value print as its bit pattern: -1 gives sixteen F digits.
  String r = String::number(static_cast<quint64>(Value), 16).toUpper();
  // Digits is a minimum and does not cut: 0x1234 with Digits 2 stays "1234".
  if (r.size() < Digits) r = String(Digits - r.size(), QLatin1Char('0')) + r;
  return r;
}

String IntToHex(Integer Value, int Digits) {
  // Passing through uint32_t first stops the sign from spreading into the upper half, so -1 gives
  // FFFFFFFF rather than sixteen digits.
  return IntToHex(static_cast<Int64>(static_cast<uint32_t>(Value)), Digits);
}

// ---- file names -----------------------------------------------------------

namespace {
const String kPathDelims = QStringLiteral("/\\");
}

// For "dir/a.txt" LastDelimiter gives 4, so this returns "a.txt" and ExtractFilePath returns
// "dir/". Without a delimiter it gives 0: the whole text is the name and the path is empty.
String ExtractFileName(const String& FileName) { return FileName.mid(LastDelimiter(kPathDelims, FileName)); }

String ExtractFilePath(const String& FileName) { return FileName.left(LastDelimiter(kPathDelims, FileName)); }

String ExtractFileDir(const String& FileName) {
  int i = LastDelimiter(kPathDelims, FileName);
  // Keep the root's delimiter ("/" stays "/").
  if (i > 1) --i;
  return FileName.left(i);
}

String ExtractFileExt(const String& FileName) {
  // The folder delimiters are searched together with the dot so that a dot in a folder name does
  // not count: in "a.b/c" the last hit is the slash, and the result is empty.
  int i = LastDelimiter(QStringLiteral("./\\"), FileName);
  if (i > 0 && FileName[i - 1] == QLatin1Char('.')) return FileName.mid(i - 1);
  return String();
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  int i = LastDelimiter(QStringLiteral("./\\"), FileName);
  // Without an extension, i is set one past the end, so left(i - 1) keeps the whole name and
  // Extension is appended: "a.b/c" with ".txt" gives "a.b/c.txt".
  if (i == 0 || FileName[i - 1] != QLatin1Char('.')) i = int(FileName.size()) + 1;
  return FileName.left(i - 1) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
  // A trailing backslash is accepted as it stands. An empty S does not pass this test and becomes
  // "/".
  if (!S.isEmpty() && (S.back() == QLatin1Char('/') || S.back() == QLatin1Char('\\'))) return S;
  return S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
  // The size test keeps a lone "/" intact. One delimiter is removed, even if several follow each
  // other.
  if (S.size() > 1 && (S.back() == QLatin1Char('/') || S.back() == QLatin1Char('\\'))) return S.left(S.size() - 1);
  return S;
}
