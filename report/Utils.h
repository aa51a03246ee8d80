#pragma once
// Free functions the report engine and its preview share: the bracket
// scanner of expressions in texts, the page-range parser, CRC-32 of streams,
// number texts that accept either decimal separator, hexadecimal stream
// carriage, names of referenced components, temporary files, overlap tests of
// rectangles and the character-set helpers.
//
//   int i = 3, j;
//   String e = frxGetBrackedVariableW("a [b[c]d] e", "[", "]", i, j);   // "b[c]d"
//   frxParsePageNumbers("1,3,5-7", List, 10);                          // 1 3 5 6 7
//
// Positions in texts are 1-based, as everywhere in the runtime library.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

#include <vector>

class TStream;
class TStrings;

// ---- texts and numbers ------------------------------------------------------

// The text between the bracket that starts at position i (1-based) and its
// matching closing bracket, skipping brackets inside quoted strings. On
// return i is the opening bracket and j the last character of the closing
// one; when no expression starts at i, the result is empty and j == i.
String frxGetBrackedVariableW(const String& Str, const String& OpenBracket, const String& CloseBracket, int& i, int& j);
// Pages From to To of a document, 1-based and inclusive.
struct TfrxPageRange {
  int From = 0;
  int To = 0;
  bool operator==(const TfrxPageRange&) const = default;
};
// The pages a page list such as "1,3,5-7" or "3-" (to Total) names in a
// document of Total pages, as ranges in the order written. Blanks are
// ignored and so are empty pieces ("1,,3,"); a range written backwards
// ("7-5") names none. Pages outside 1..Total are left out and a page named
// again keeps its first place ("5-9,1-6" is 5 to 9, then 1 to 4), so the
// ranges never hold more than Total pages and the work grows with the text
// and the pages, whatever the ranges name. A piece that is not a number
// (one page number, at most 2^31-1, with an optional sign) raises
// EConvertError quoting its start.
std::vector<TfrxPageRange> frxPageRanges(const String& PageNumbers, int Total);
// Fills List with the page numbers of frxPageRanges, one text each.
void frxParsePageNumbers(const String& PageNumbers, TStrings* List, int Total);
// Reads a number with "," or "." as its decimal separator; blanks are ignored.
double frxStrToFloat(const String& S);
// A whole number in its shortest form, anything else with two decimals.
String frxFloatToStr(double D);
// Clears List and adds the pieces of Text between separators (a trailing
// separator adds no empty piece).
void frxSetCommaText(const String& Text, TStrings* List, QChar Comma = QLatin1Char(';'));

// ---- streams ----------------------------------------------------------------

// CRC-32 (IEEE 802.3) of the whole stream; its position is kept.
Cardinal frxStreamCRC32(TStream* Stream);
// CRC-32 of a block of bytes.
Cardinal frxCRC32(const QByteArray& Bytes);
// The whole stream as hexadecimal, two upper-case digits per byte.
String frxStreamToString(TStream* Stream);
// Writes the bytes of a hexadecimal text at the start of Stream (an odd last
// digit is ignored; a character that is not a hexadecimal digit raises
// EConvertError).
void frxStringToStream(const String& S, TStream* Stream);

// ---- components ---------------------------------------------------------------

// How a reference to Component is written from Owner's point of view: its
// plain name (same owner, or owned by nothing), "Form.Component", or
// "Form.Frame.Component"; empty for none or an owner that cannot be named.
String frxGetFullName(TComponent* Owner, TComponent* Component);
// Finds a component by such a name: among Owner's components (and the
// owner's owner's for a report), or through the global component lookup for
// a qualified name. Failures inside the lookup raise EClassNotFound
// "Missing <name>"; a name that is simply not there gives nullptr.
TComponent* frxFindComponent(TComponent* Owner, const String& Name);

// ---- files ----------------------------------------------------------------------

// Creates a new empty file with a unique name beginning with "fr" in TempDir
// (the system's temporary folder when empty) and returns its full name.
String frxCreateTempFile(const String& TempDir);
// The running program's file name, and its folder with a trailing separator.
String GetAppFileName();
String GetAppPath();

// ---- geometry -------------------------------------------------------------------

struct TfrxRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};
TfrxRect frxRect(double ALeft, double ATop, double ARight, double ABottom);

class TfrxComponent;

// A rectangle for overlap tests (X, Y left and top; X1, Y1 right and bottom).
class TfrxRectArea {
 public:
  TfrxRectArea() = default;
  // The object's absolute bounds.
  explicit TfrxRectArea(const TfrxComponent* C);
  TfrxRectArea(double AX, double AY, double AX1, double AY1) : X(AX), Y(AY), X1(AX1), Y1(AY1) {}

  bool InterceptsX(const TfrxRectArea& A) const;
  bool InterceptsY(const TfrxRectArea& A) const;
  // The common span on X (Y and Y1 zero); nullptr when they do not overlap.
  std::unique_ptr<TfrxRectArea> InterceptX(const TfrxRectArea& A) const;
  // The common span on Y (X and X1 zero); nullptr when they do not overlap.
  std::unique_ptr<TfrxRectArea> InterceptY(const TfrxRectArea& A) const;
  static double Max(double A, double B) { return A >= B ? A : B; }
  static double Min(double A, double B) { return A > B ? B : A; }

  double X = 0, Y = 0, X1 = 0, Y1 = 0;
};

// ---- character sets -------------------------------------------------------------

// The code page of a font character set: 1 (default) the configured 8-bit
// code page, 77 (Macintosh) 2, 255 (OEM) 1, others from the platform's table
// (an unknown one raises EConvertError).
int CharSetToCodePage(int ciCharset);
// 8-bit text to UTF-16 with CodePage, or the code page of Charset when
// CodePage is 0; empty when the code page cannot be converted.
String AnsiToUnicode(const AnsiString& S, int Charset, int CodePage);
AnsiString _UnicodeToAnsi(const String& WS, int Charset, int CodePage);
// The locale identifier of a character set, else the current one.
int GetLocalByCharSet(int Charset);
