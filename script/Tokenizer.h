#pragma once
// TfsParser: the configurable tokenizer under the grammar-driven parser. It
// reads one token of a requested kind at the current position; the grammar
// decides what comes next and backtracks by setting Position back.
//
// Besides the readers of the current position (GetWord, GetString ...,
// which return the token as a text), the grammar runner uses the readers
// by position (SkipFrom, WordEnd, ...): pure functions of the text and the
// settings that return where a token ends and allocate nothing.

#include "platform/rtl/Types.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <bitset>
#include <memory>
#include <vector>

// Characters (by their one-byte code) allowed in identifiers.
using TfsIdentifierCharset = std::bitset<256>;

// A point of a source text: X = column, Y = line, both 1-based.
struct TPoint {
  int X = 0;
  int Y = 0;
};

// A tokenizer's reserved words in the forms its lookups use; made once per
// language and shared by the tokenizers that read it.
struct TfsKeywordTable {
  QStringList Words;  // sorted without regard to case
  QSet<String> Upper;
  // Hash indexes of the upper-case words that are ASCII (looked up by a
  // word's ASCII upper case) and of the words as written: entries are
  // indexes into the lists, -1 empty; a power of two long.
  std::vector<String> Ascii;
  std::vector<String> Exact;
  std::vector<int> AsciiSlots;
  std::vector<int> ExactSlots;
  // A table of Words (in any order).
  static std::shared_ptr<const TfsKeywordTable> Make(const QStringList& Words);
  bool HasAsciiUpper(QStringView Word) const;
  bool HasExact(QStringView Word) const;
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

  // ---- readers by position (1-based; a reader returns Pos itself when no
  // token of its kind starts there)
  // Where the white space, continuations and comments at Pos end.
  int SkipFrom(int Pos) const;
  // Where a run of line ends starting at SkipFrom(Pos) ends; -1 when no
  // line end stands there.
  int EOLFrom(int Pos) const;
  int WordEnd(int Pos) const;
  int NumberEnd(int Pos) const;
  // Where a string (its quoted and control pieces) ends. Value, when given,
  // gets its value (without the apostrophes GetString adds); Simple tells
  // whether it is one quoted piece written as its value.
  int StringEnd(int Pos, String* Value = nullptr, bool* Simple = nullptr) const;
  // The end of a report field's text starting at Pos (see GetFRString).
  int FieldEnd(int Pos) const;
  static bool IsPunctuation(ushort c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
  }
  bool IsKeyWordView(QStringView Word) const;
  // The characters From..To-1.
  QStringView View(int From, int To) const { return QStringView(FText).mid(From - 1, To - From); }
  bool IsLineEnd(int pos) const { return Ch(pos) == 13 || Ch(pos) == 10; }
  // The character at the 1-based index i (code 0 outside the text).
  ushort Ch(int i) const { return (i >= 1 && i <= FSize) ? FText[i - 1].unicode() : 0; }

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value) {
    FPosition = Value;
    FLastPosition = Value;
  }
  // Where the current token begins (end of the last white-space skip).
  int LastPosition() const { return FLastPosition; }
  // The character at the 1-based position Pos (code 0 outside the text).
  QChar CharAt(int Pos) const { return QChar(Ch(Pos)); }
  int Length() const { return FSize; }

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool v) { FCaseSensitive = v; }
  String CommentBlock1() const { return FCommentBlock1[0] + QLatin1Char(',') + FCommentBlock1[1]; }
  void SetCommentBlock1(const String& v) {
    SplitBlock(v, FCommentBlock1);
    CommentsChanged();
  }
  String CommentBlock2() const { return FCommentBlock2[0] + QLatin1Char(',') + FCommentBlock2[1]; }
  void SetCommentBlock2(const String& v) {
    SplitBlock(v, FCommentBlock2);
    CommentsChanged();
  }
  const String& CommentLine1() const { return FCommentLine1; }
  void SetCommentLine1(const String& v) {
    FCommentLine1 = v;
    CommentsChanged();
  }
  const String& CommentLine2() const { return FCommentLine2; }
  void SetCommentLine2(const String& v) {
    FCommentLine2 = v;
    CommentsChanged();
  }
  const String& HexSequence() const { return FHexSequence; }
  void SetHexSequence(const String& v) { FHexSequence = v; }
  TfsIdentifierCharset& IdentifierCharset() { return FIdentifierCharset; }
  void SetIdentifierCharset(const TfsIdentifierCharset& v) { FIdentifierCharset = v; }
  const QStringList& Keywords() const;
  void AddKeyword(const String& Word);
  void SetKeywords(const QStringList& Words);
  void SetKeywords(std::shared_ptr<const TfsKeywordTable> Table) { FKeywordTable = std::move(Table); }
  const String& SkipChar() const { return FSkipChar; }
  void SetSkipChar(const String& v) {
    FSkipChar = v;
    CommentsChanged();
  }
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
  // The characters a comment or a continuation may begin with: a
  // white-space skip stops at once at any other.
  void CommentsChanged();
  bool MayBeginComment(ushort c) const { return c >= 128 || FCommentStarts.test(c); }
  bool Matches(int pos, const String& marker) const;
  // Length of a line comment marker standing at pos, 0 when none.
  int LineCommentAt(int pos) const;
  // A continuation character at pos that is followed by blanks, an
  // optional comment and a line end.
  bool ContinuationAt(int pos) const;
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
  std::shared_ptr<const TfsKeywordTable> FKeywordTable;  // nullptr: none
  String FSkipChar;
  std::bitset<128> FCommentStarts;
  bool FSkipEOL = true;
  bool FSkipSpace = true;
  String FStringQuotes;
  bool FSpecStrChar = false;

  String FText;  // the source (shared with the caller's text, not copied)
  int FSize = 0;
  int FPosition = 1;
  int FLastPosition = 1;
  // The last report field read: where it began (0: none since SetText) and
  // where it ended.
  mutable int FFieldStart = 0;
  mutable int FFieldEnd = 0;
  // Entry 0 is 0; entry k is the position of the last character of the
  // k-th line end (the LF of CR LF, or a lone LF or CR).
  QList<int> FLines;
};
