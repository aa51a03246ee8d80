#pragma once
// TfsParser: the configurable tokenizer under the grammar-driven parser. It
// reads one token of a requested kind at the current position; the grammar
// decides what comes next and backtracks by setting Position back.

#include "platform/rtl/Types.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <bitset>

// Characters (by their one-byte code) allowed in identifiers.
using TfsIdentifierCharset = std::bitset<256>;

// A point of a source text: X = column, Y = line, both 1-based.
struct TPoint {
  int X = 0;
  int Y = 0;
};

class TfsParser {
 public:
  TfsParser();

  // Restores every setting to its default and empties Keywords.
  void Clear();

  // Skips white space, line continuations and comments.
  void SkipSpaces();
  // True (and the whole run consumed) when a line end stands at the position.
  bool GetEOL();
  String GetIdent();
  String GetWord();
  String GetChar();
  String GetString();
  String GetNumber();
  // Called just after a "<": the text up to the matching ">" (or "]"), or
  // to the end of the text when nothing closes it.
  String GetFRString();

  bool IsKeyWord(const String& Word) const;
  // Replaces the identifier characters by exactly the characters of Text.
  void ConstructCharset(const String& Text);

  // "line:column" of the current position.
  String GetXYPosition() const;
  // Position of column X, line Y; -1 when Y is out of range.
  int GetPlainPosition(TPoint Point) const;

  String Text() const { return FText.left(FSize); }  // without the end mark
  void SetText(const String& Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value) {
    FPosition = Value;
    FLastPosition = Value;
  }
  // Where the current token begins (end of the last white-space skip).
  int LastPosition() const { return FLastPosition; }
  // The character at the 1-based position Pos (code 0 outside the text).
  QChar CharAt(int Pos) const { return Pos >= 1 && Pos <= FSize ? FText.at(Pos - 1) : QChar(); }
  int Length() const { return FSize; }

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool v) { FCaseSensitive = v; }
  String CommentBlock1() const { return FCommentBlock1[0] + QLatin1Char(',') + FCommentBlock1[1]; }
  void SetCommentBlock1(const String& v) { SplitBlock(v, FCommentBlock1); }
  String CommentBlock2() const { return FCommentBlock2[0] + QLatin1Char(',') + FCommentBlock2[1]; }
  void SetCommentBlock2(const String& v) { SplitBlock(v, FCommentBlock2); }
  const String& CommentLine1() const { return FCommentLine1; }
  void SetCommentLine1(const String& v) { FCommentLine1 = v; }
  const String& CommentLine2() const { return FCommentLine2; }
  void SetCommentLine2(const String& v) { FCommentLine2 = v; }
  const String& HexSequence() const { return FHexSequence; }
  void SetHexSequence(const String& v) { FHexSequence = v; }
  TfsIdentifierCharset& IdentifierCharset() { return FIdentifierCharset; }
  void SetIdentifierCharset(const TfsIdentifierCharset& v) { FIdentifierCharset = v; }
  const QStringList& Keywords() const { return FKeywords; }
  void AddKeyword(const String& Word);
  void SetKeywords(const QStringList& Words);
  const String& SkipChar() const { return FSkipChar; }
  void SetSkipChar(const String& v) { FSkipChar = v; }
  bool SkipEOL() const { return FSkipEOL; }
  void SetSkipEOL(bool v) { FSkipEOL = v; }
  bool SkipSpace() const { return FSkipSpace; }
  void SetSkipSpace(bool v) { FSkipSpace = v; }
  const String& StringQuotes() const { return FStringQuotes; }
  void SetStringQuotes(const String& v) { FStringQuotes = v; }
  bool SpecStrChar() const { return FSpecStrChar; }
  void SetSpecStrChar(bool v) { FSpecStrChar = v; }

 private:
  static void SplitBlock(const String& v, String (&pair)[2]);
  // Character at 1-based index i (code 0 past the end).
  ushort Ch(int i) const { return (i >= 1 && i <= FText.size()) ? FText[i - 1].unicode() : 0; }
  bool Matches(int pos, const String& marker) const;
  // Length of a line comment marker standing at pos, 0 when none.
  int LineCommentAt(int pos) const;
  bool IsLineEnd(int pos) const { return Ch(pos) == 13 || Ch(pos) == 10; }
  // A continuation character at FPosition that is followed by blanks, an
  // optional comment and a line end.
  bool ContinuationAt() const;
  bool InCharset(ushort c) const { return c < 256 && FIdentifierCharset.test(c); }
  bool ReadUInt(int& pos, uint64_t* value) const;
  void BuildLineTable();

  bool FCaseSensitive = false;
  String FCommentBlock1[2];
  String FCommentBlock2[2];
  String FCommentLine1;
  String FCommentLine2;
  String FHexSequence;
  TfsIdentifierCharset FIdentifierCharset;
  QStringList FKeywords;
  QSet<String> FKeywordSet;  // upper case
  String FSkipChar;
  bool FSkipEOL = true;
  bool FSkipSpace = true;
  String FStringQuotes;
  bool FSpecStrChar = false;

  String FText;  // source followed by one code-0 end mark
  int FSize = 0;
  int FPosition = 1;
  int FLastPosition = 1;
  // The last report field read: where it began (0: none since SetText) and
  // where it ended.
  int FFieldStart = 0;
  int FFieldEnd = 0;
  // Entry 0 is 0; entry k is the position of the last character of the
  // k-th line end (the LF of CR LF, or a lone LF or CR).
  QList<int> FLines;
};
