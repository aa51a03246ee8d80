/*
 * Turns texts into values and back for a report: bracketed expressions, page lists, numbers,
 * hexadecimal bytes and component names, with helpers for temporary files, rectangles and
 * character sets beside them. Page lists take the longest path: frxPageRanges cuts the text at
 * commas, ReadPageNumber reads the numbers, TNamedPages drops pages already given, and
 * frxParsePageNumbers writes the ranges out singly. frxGetFullName and frxFindComponent are
 * counterparts, so a change to the name forms in one needs the same change in the other.
 */
#include "report/Utils.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/Component.h"
#include "report/Report.h"
#include "report/ReportConsts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <map>

// ---- texts and numbers ------------------------------------------------------

String frxGetBrackedVariableW(const String& Str, const String& OpenBracket, const String& CloseBracket, int& i,
                              int& j) {
  j = i;
  const int n = int(Str.size());
  if (n == 0 || i > n || i < 1 || OpenBracket.isEmpty() || CloseBracket.isEmpty()) return String();
  int level = 0;
  bool inDouble = false, inSingle = false;
  int pos = i;
  // A bracket is looked for only where its first character stands.
  const QChar open = OpenBracket.at(0), close = CloseBracket.at(0);
  // With i = 3 in "a [b[c]d] e" the level is 1 at position 3, 2 at 5, 1 at 7 and 0 at 9, where the
  // loop stops.
  while (pos <= n) {
    const QChar c = Str.at(pos - 1);
    if (!inDouble && !inSingle && (c == open || c == close)) {
      const QStringView rest = QStringView(Str).mid(pos - 1);
      if (c == open && rest.startsWith(OpenBracket)) {
        if (level == 0) i = pos;
        ++level;
      } else if (c == close && rest.startsWith(CloseBracket)) {
        --level;
      }
    }
    // A quote of one kind inside the other is plain text. In ["]"] the first closing bracket is
    // quoted and does not count. A quote left open hides the remaining brackets, so the level
    // stays above 0 and the result is empty.
    if (c == QLatin1Char('"') && !inSingle)
      inDouble = !inDouble;
    else if (c == QLatin1Char('\'') && !inDouble)
      inSingle = !inSingle;
    if (level == 0) break;
    ++pos;
  }
  if (level != 0 || pos > n || pos == i) {
    // No matching closing bracket (or no opening one at i).
    j = i;
    return String();
  }
  j = pos;
  // Positions count from 1 and mid() from 0, hence start - 1. With brackets of two characters,
  // such as "<%" and "%>", start skips both and j ends on the last one of the closing bracket.
  const int start = i + int(OpenBracket.size());
  String result = Str.mid(start - 1, j - start);
  j = pos + int(CloseBracket.size()) - 1;
  return result;
}

namespace {

// A piece of a page list, as an error message quotes it: its first hundred
// characters at most.
String PageListPiece(QStringView Piece) {
  constexpr qsizetype kQuoted = 100;
  return Piece.size() <= kQuoted ? Piece.toString() : Piece.left(kQuoted).toString() + QChar(0x2026);
}

[[noreturn]] void PageListError(QStringView Piece) { RaiseMsg<EConvertError>(SfrxNotANumber, PageListPiece(Piece)); }

// Reads a page number of Piece from position At (blanks skipped): an
// optional sign, then digits; At is left after it. False when no digit
// stands there or the number does not fit 32 bits.
bool ReadPageNumber(QStringView Piece, qsizetype& At, int& Value) {
  auto skipBlanks = [&] {
    while (At < Piece.size() && Piece[At] == QLatin1Char(' ')) ++At;
  };
  skipBlanks();
  bool negative = false;
  if (At < Piece.size() && (Piece[At] == QLatin1Char('+') || Piece[At] == QLatin1Char('-'))) {
    negative = Piece[At] == QLatin1Char('-');
    ++At;
  }
  qint64 v = 0;
  bool digits = false;
  // Blanks are skipped between digits as well, so "1 2" reads as 12 and "- 5" as -5.
  for (skipBlanks(); At < Piece.size(); skipBlanks()) {
    const QChar c = Piece[At];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    v = v * 10 + (c.unicode() - u'0');
    // Checked after each digit, so v cannot grow enough to overflow 64 bits. A minus allows one
    // more, 2147483648, since the smallest int is -2147483648.
    if (v > qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0)) return false;
    digits = true;
    ++At;
  }
  Value = int(negative ? -v : v);
  return digits;
}

// Pages already named, as disjoint ranges From -> To, joined when they touch.
class TNamedPages {
 public:
  // Adds From..To; the parts not named before go to Out, in order.
  void Add(int From, int To, std::vector<TfrxPageRange>& Out) {
    // Finds the first range that starts after From. The one before it is the only other that can
    // hold or touch From, because the ranges are disjoint.
    auto it = FRanges.upper_bound(From);
    if (it != FRanges.begin()) {
      const auto before = std::prev(it);
      // Named already: a range typed over and over costs one look-up.
      if (before->second >= To) return;
      if (qint64(before->second) >= qint64(From) - 1) it = before;
    }
    qint64 next = From;
    int low = From, high = To;
    // Walks the ranges that overlap or touch From..To, hands out the gaps between them and merges
    // them into one. With 5-9 held, adding 1-6 gives out 1-4, moves next to 10 and leaves the
    // single range 1-9.
    while (it != FRanges.end() && qint64(it->first) <= qint64(To) + 1) {
      if (it->first > next) Out.push_back({int(next), std::min(it->first - 1, To)});
      next = std::max(next, qint64(it->second) + 1);
      low = std::min(low, it->first);
      high = std::max(high, it->second);
      it = FRanges.erase(it);
    }
    if (next <= To) Out.push_back({int(next), To});
    FRanges.emplace(low, high);
  }

 private:
  std::map<int, int> FRanges;
};

}  // namespace

std::vector<TfrxPageRange> frxPageRanges(const String& PageNumbers, int Total) {
  std::vector<TfrxPageRange> result;
  const QStringView text(PageNumbers);
  // "N-" at the very end (blanks and commas after it aside) runs to the
  // last page.
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char(','))) --end;
  // Only the end of the whole text may be left open: "1,3-" runs to Total, but in "3-,5" the piece
  // "3-" lacks its second number and raises the error.
  const bool openEnd = end > 0 && text[end - 1] == QLatin1Char('-');
  TNamedPages named;
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype comma = text.indexOf(QLatin1Char(','), start);
    if (comma < 0) comma = text.size();
    const QStringView piece = text.mid(start, comma - start);
    const bool last = comma >= end;
    start = comma + 1;
    if (piece.trimmed().isEmpty()) continue;
    qsizetype at = 0;
    int from = 0, to = 0;
    // The sign belongs to the number, so "-3" is page minus three and not "up to 3"; the limits
    // below then leave it out.
    if (!ReadPageNumber(piece, at, from)) PageListError(piece);
    to = from;
    while (at < piece.size() && piece[at] == QLatin1Char(' ')) ++at;
    if (at < piece.size()) {
      if (piece[at] != QLatin1Char('-')) PageListError(piece);
      ++at;
      qsizetype rest = at;
      while (rest < piece.size() && piece[rest] == QLatin1Char(' ')) ++rest;
      if (rest == piece.size() && last && openEnd) {
        to = Total;
      } else {
        if (!ReadPageNumber(piece, at, to)) PageListError(piece);
        while (at < piece.size() && piece[at] == QLatin1Char(' ')) ++at;
        if (at < piece.size()) PageListError(piece);
      }
    }
    // Only the document's pages, each once.
    from = std::max(from, 1);
    // A range written backwards or wholly outside the document ends with from above to and adds
    // nothing: "12-20" of 10 pages becomes 12 to 10.
    to = std::min(to, Total);
    if (from <= to) named.Add(from, to, result);
  }
  return result;
}

void frxParsePageNumbers(const String& PageNumbers, TStrings* List, int Total) {
  List->Clear();
  for (const TfrxPageRange& r : frxPageRanges(PageNumbers, Total))
    for (int p = r.From;; ++p) {
      List->Add(QString::number(p));
      // Leaving before ++p keeps p from overflowing when To is the largest int.
      if (p == r.To) break;
    }
}

double frxStrToFloat(const String& S) {
  // The numbers a report file holds ("718,11", "-13", "0"): read in place.
  {
    char buf[48];
    int len = 0, digits = 0, separators = 0;
    // The short path takes texts of up to 47 characters made of an optional minus, digits and one
    // inner separator. Others, such as "1 000", "5," or ",5", go to StrToFloat below.
    bool plain = !S.isEmpty() && S.size() < qsizetype(sizeof buf);
    for (qsizetype i = 0; plain && i < S.size(); ++i) {
      const char16_t c = S.at(i).unicode();
      if (c >= u'0' && c <= u'9') {
        buf[len++] = char(c);
        ++digits;
      } else if ((c == u',' || c == u'.') && digits > 0 && separators == 0 && i + 1 < S.size()) {
        buf[len++] = '.';
        ++separators;
      } else if (c == u'-' && i == 0) {
        buf[len++] = '-';
      } else {
        plain = false;
      }
    }
    double v = 0;
    if (plain && digits > 0) {
      // from_chars expects a point whatever the locale, which is why buf holds '.' for both
      // separators: "718,11" is read as 718.11.
      const auto r = std::from_chars(buf, buf + len, v);
      if (r.ec == std::errc() && r.ptr == buf + len) return v;
    }
  }
  String s;
  s.reserve(S.size());
  const QChar sep = FormatSettings.DecimalSeparator;
  for (QChar c : S) {
    if (c == QLatin1Char(' ')) continue;
    s.append(c == QLatin1Char(',') || c == QLatin1Char('.') ? sep : c);
  }
  return StrToFloat(s);
}

String frxFloatToStr(double D) {
  if (std::trunc(D) == D) return FloatToStr(D);
  return Format(QStringLiteral("%2.2f"), {D});
}

void frxSetCommaText(const String& Text, TStrings* List, QChar Comma) {
  List->Clear();
  if (Text.isEmpty()) return;
  QStringList pieces = Text.split(Comma);
  // Only one empty piece is dropped: "a;b;" gives two items, "a;;" gives "a" and an empty one, and
  // empty pieces in the middle stay.
  if (pieces.last().isEmpty()) pieces.removeLast();
  for (const String& p : pieces) List->Add(p);
}

// ---- streams ----------------------------------------------------------------

namespace {

const std::array<Cardinal, 256>& CRCTable() {
  static const std::array<Cardinal, 256> table = [] {
    std::array<Cardinal, 256> t{};
    for (Cardinal n = 0; n < 256; ++n) {
      Cardinal c = n;
      // One step per bit, lowest bit first. For n = 128 seven shifts bring c to 1 and the eighth
      // gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

Cardinal frxCRC32(const QByteArray& Bytes) {
  const auto& table = CRCTable();
  // Starts with all bits set and is inverted at the end, as the standard CRC-32 asks; an empty
  // block gives 0.
  Cardinal crc = 0xFFFFFFFFu;
  for (char b : Bytes) crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

Cardinal frxStreamCRC32(TStream* Stream) {
  const Int64 saved = Stream->Position();
  Stream->SetPosition(0);
  const QByteArray bytes = Stream->ReadAll();
  Stream->SetPosition(saved);
  return frxCRC32(bytes);
}

String frxStreamToString(TStream* Stream) {
  const Int64 saved = Stream->Position();
  Stream->SetPosition(0);
  const QByteArray bytes = Stream->ReadAll();
  Stream->SetPosition(saved);
  return String::fromLatin1(bytes.toHex().toUpper());
}

void frxStringToStream(const String& S, TStream* Stream) {
  const int n = int(S.size()) / 2;
  QByteArray bytes(n, '\0');
  auto digit = [&](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    RaiseMsg<EConvertError>(SfrxNotANumber, String(c));
  };
  // Decodes the whole text before the stream is touched, so a bad digit raises with the stream as
  // it was. "4A6" gives one byte, 4 * 16 + 10 = 74.
  for (int k = 0; k < n; ++k) bytes[k] = char(digit(S.at(2 * k)) * 16 + digit(S.at(2 * k + 1)));
  Stream->SetPosition(0);
  Stream->WriteBuffer(bytes);
}

// ---- components ---------------------------------------------------------------

namespace {

// A form or data module: a component the global lookup finds by its name.
bool IsTopLevel(TComponent* C) { return C && !C->Name().isEmpty() && FindGlobalComponent(C->Name()) == C; }

}  // namespace

String frxGetFullName(TComponent* Owner, TComponent* Component) {
  if (!Component) return String();
  TComponent* owner = Component->Owner();
  if (!owner || owner == Owner) return Component->Name();
  // frxFindComponent also searches the owner of a report, so a component there needs no prefix.
  if (dynamic_cast<TfrxReport*>(Owner) && owner == Owner->Owner()) return Component->Name();
  // The prefix is used only when the global lookup leads back to this very owner; otherwise the
  // written name could find a component elsewhere.
  if (IsTopLevel(owner)) return owner->Name() + QLatin1Char('.') + Component->Name();
  // A frame on a form.
  if (owner->Owner() && IsTopLevel(owner->Owner()))
    return owner->Owner()->Name() + QLatin1Char('.') + owner->Name() + QLatin1Char('.') + Component->Name();
  return String();
}

TComponent* frxFindComponent(TComponent* Owner, const String& Name) {
  try {
    const int dot = int(Name.indexOf(QLatin1Char('.')));
    if (dot < 0) {
      if (!Owner) return nullptr;
      TComponent* found = Owner->FindComponent(Name);
      if (!found && dynamic_cast<TfrxReport*>(Owner) && Owner->Owner()) found = Owner->Owner()->FindComponent(Name);
      return found;
    }
    TComponent* top = FindGlobalComponent(Name.left(dot));
    if (!top) return nullptr;
    String rest = Name.mid(dot + 1).left(255);
    const int dot2 = int(rest.indexOf(QLatin1Char('.')));
    // For "Form1.Frame1.Edit1" rest is "Frame1.Edit1": Frame1 is looked up in Form1, then Edit1 in
    // Frame1.
    if (dot2 >= 0) {
      TComponent* frame = top->FindComponent(rest.left(dot2));
      if (!frame) return nullptr;
      return frame->FindComponent(rest.mid(dot2 + 1));
    }
    return top->FindComponent(rest);
  } catch (const Exception&) {
    RaiseMsg<EClassNotFound>(SfrxMissing, Name);
  }
}

// ---- files ----------------------------------------------------------------------

String frxCreateTempFile(const String& TempDir) {
  const String dir = TempDir.isEmpty() ? QDir::tempPath() : TempDir;
  QTemporaryFile file(QDir(dir).filePath(QStringLiteral("frXXXXXX")));
  // Without this the file would be deleted when the local object goes out of scope; removing it is
  // left to the caller.
  file.setAutoRemove(false);
  if (!file.open()) RaiseMsg<EFCreateError>("Cannot create file \"%1\". %2", file.fileTemplate(), file.errorString());
  return file.fileName();
}

// On Linux this link leads to the running executable, however the program was started.
// canonicalFilePath gives an empty text when it cannot be resolved.
String GetAppFileName() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

String GetAppPath() { return IncludeTrailingPathDelimiter(ExtractFilePath(GetAppFileName())); }

// ---- geometry -------------------------------------------------------------------

TfrxRect frxRect(double ALeft, double ATop, double ARight, double ABottom) {
  return TfrxRect{ALeft, ATop, ARight, ABottom};
}

// X1 and Y1 build on X and Y, which works because members are initialised in the order they are
// declared; keep X and Y first in the class.
TfrxRectArea::TfrxRectArea(const TfrxComponent* C)
    : X(C->AbsLeft()), Y(C->AbsTop()), X1(X + C->Width()), Y1(Y + C->Height()) {}

// The overlap must exceed 0.0001, so neighbours that share an edge do not count: 0 to 100 and 100
// to 200 fail on 100 < 99.9999.
bool TfrxRectArea::InterceptsX(const TfrxRectArea& A) const { return A.X < X1 - 0.0001 && A.X1 > X + 0.0001; }

bool TfrxRectArea::InterceptsY(const TfrxRectArea& A) const { return A.Y < Y1 - 0.0001 && A.Y1 > Y + 0.0001; }

std::unique_ptr<TfrxRectArea> TfrxRectArea::InterceptX(const TfrxRectArea& A) const {
  if (!InterceptsX(A)) return nullptr;
  return std::make_unique<TfrxRectArea>(Max(A.X, X), 0, Min(A.X1, X1), 0);
}

std::unique_ptr<TfrxRectArea> TfrxRectArea::InterceptY(const TfrxRectArea& A) const {
  if (!InterceptsY(A)) return nullptr;
  return std::make_unique<TfrxRectArea>(0, Max(A.Y, Y), 0, Min(A.Y1, Y1));
}

// ---- character sets -------------------------------------------------------------

int CharSetToCodePage(int ciCharset) {
  switch (ciCharset) {
    case 1: return AnsiCodePage();
    case 77: return 2;
    case 255: return 1;
    case 0: return 1252;
    case 2: return 42;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: RaiseMsg<EConvertError>("Unknown character set %1", ciCharset);
  }
}

String AnsiToUnicode(const AnsiString& S, int Charset, int CodePage) {
  const int cp = CodePage != 0 ? CodePage : CharSetToCodePage(Charset);
  // A code page that cannot be converted gives an empty text, while an unknown character set has
  // already raised above.
  if (!IsCodePageSupported(cp)) return String();
  return AnsiToUnicode(S, cp);
}

AnsiString _UnicodeToAnsi(const String& WS, int Charset, int CodePage) {
  const int cp = CodePage != 0 ? CodePage : CharSetToCodePage(Charset);
  if (!IsCodePageSupported(cp)) return AnsiString();
  return UnicodeToAnsi(WS, cp);
}

int GetLocalByCharSet(int Charset) {
  static const std::pair<int, int> table[] = {{128, 1041},  {129, 1042}, {130, 2066}, {134, 2052}, {136, 3076},
                                              {161, 1032},  {222, 1054}, {162, 1055}, {163, 1066}, {177, 1037},
                                              {178, 13313}, {186, 1061}, {204, 1049}, {238, 1029}};
  // A character set not listed, 0 and 1 among them, does not raise here but falls back on the
  // system language.
  for (const auto& [charset, locale] : table)
    if (charset == Charset) return locale;
  return QLocale::system().language() == QLocale::Russian ? 1049 : 1033;
}
