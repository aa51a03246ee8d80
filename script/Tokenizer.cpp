/*
 * Reads the tokens of a script out of one text: words, strings, numbers, punctuation, line ends
 * and bracketed fields. The scanning methods take a 1-based position and return where a token
 * ends, giving back the same position or -1 when there is none; the Get methods build on them and
 * move FPosition only when something was read. SkipSpaces sets FLastPosition to the start of the
 * next token, and words and numbers are cut from the text between it and FPosition. The comment
 * markers, identifier characters, quote and hex prefix are settings, so one scanner serves
 * differing syntaxes. SetText must come before reading, because it resets the positions and builds
 * the line table used for line and column.
 */
#include "script/Tokenizer.h"

#include "platform/rtl/StrUtils.h"

#include <algorithm>

namespace {

bool IsDigit(ushort c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(ushort c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The character must have passed IsHexDigit; anything else falls through to the last line and
// gives a meaningless value.
int HexValue(ushort c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
// Control characters count as blanks too, but CR and LF do not, since the search for a line
// continuation has to stop at them.
bool IsBlank(ushort c) { return c <= 32 && c != 13 && c != 10; }

}  // namespace

TfsParser::TfsParser() {
  Clear();
  SetText(String());
}

// Restores the default syntax and leaves the text and the positions alone.
void TfsParser::Clear() {
  FKeywordTable.reset();
  FCaseSensitive = false;
  SetCommentBlock1(QStringLiteral("{,}"));
  SetCommentBlock2(QStringLiteral("(*,*)"));
  FCommentLine1 = QStringLiteral("//");
  FCommentLine2.clear();
  FHexSequence = QStringLiteral("$");
  FIdentifierCharset.reset();
  for (int c = '0'; c <= '9'; ++c) FIdentifierCharset.set(c);
  for (int c = 'A'; c <= 'Z'; ++c) FIdentifierCharset.set(c);
  for (int c = 'a'; c <= 'z'; ++c) FIdentifierCharset.set(c);
  FIdentifierCharset.set('_');
  FSkipChar.clear();
  // The markers above are assigned directly to their fields, so the table of first characters has
  // to be rebuilt once they all hold their new values.
  CommentsChanged();
  FSkipEOL = true;
  FSkipSpace = true;
  FStringQuotes = QStringLiteral("'");
  FSpecStrChar = false;
}

// Collects the first characters of the opening markers, so that SkipFrom can dismiss most
// characters with one lookup. It has to run after any change to a marker or to FSkipChar, or a new
// marker would never be tried.
void TfsParser::CommentsChanged() {
  FCommentStarts.reset();
  for (const String* m : {&FCommentLine1, &FCommentLine2, &FCommentBlock1[0], &FCommentBlock2[0], &FSkipChar}) {
    if (m->isEmpty()) continue;
    const ushort c = m->at(0).unicode();
    if (c >= 128) {
      FCommentStarts.set();  // every character is looked at
      return;
    }
    FCommentStarts.set(c);
    // a word marker ("rem") in any case
    if (c >= 'a' && c <= 'z') FCommentStarts.set(c - 32);
    if (c >= 'A' && c <= 'Z') FCommentStarts.set(c + 32);
  }
}

// Splits at the first comma: "(*,*)" gives "(*" and "*)". Without a comma the closing marker stays
// empty, and SkipFrom then lets such a comment run to the end of the text.
void TfsParser::SplitBlock(const String& v, String (&pair)[2]) {
  int comma = v.indexOf(QLatin1Char(','));
  if (comma < 0) {
    pair[0] = v;
    pair[1].clear();
  } else {
    pair[0] = v.left(comma);
    pair[1] = v.mid(comma + 1);
  }
}

namespace {

ushort AsciiUpper(ushort c) { return c >= 'a' && c <= 'z' ? ushort(c - 32) : c; }

// ASCII texts compared as if both were in upper case.
int CompareAsciiUpper(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const ushort x = AsciiUpper(a[i].unicode()), y = AsciiUpper(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

namespace {

// FNV-1a over a word's characters, each as it is or in ASCII upper case.
template <bool Upper>
uint KeywordHash(QStringView Word) {
  uint h = 2166136261u;
  for (QChar c : Word) h = (h ^ (Upper ? AsciiUpper(c.unicode()) : c.unicode())) * 16777619u;
  return h;
}

// Builds an open-addressing table whose slots hold indexes into Words, with -1 for a free one. The
// size is a power of two, so the mask can replace a modulo, and at least twice the word count: 20
// words need 40 and get 64 slots.
template <bool Upper>
void IndexKeywords(const std::vector<String>& Words, std::vector<int>& Slots) {
  size_t size = 16;
  while (size < Words.size() * 2) size *= 2;
  Slots.assign(size, -1);
  for (int k = 0; k < int(Words.size()); ++k) {
    size_t i = KeywordHash<Upper>(Words[size_t(k)]) & (size - 1);
    while (Slots[i] >= 0) i = (i + 1) & (size - 1);
    Slots[i] = k;
  }
}

// Must hash and compare with the same Upper setting the table was built with. The probe ends at a
// free slot, which exists because the table is at most half full.
template <bool Upper>
bool FindKeyword(const std::vector<String>& Words, const std::vector<int>& Slots, QStringView Word) {
  if (Slots.empty()) return false;
  const size_t mask = Slots.size() - 1;
  for (size_t i = KeywordHash<Upper>(Word) & mask;; i = (i + 1) & mask) {
    const int k = Slots[i];
    if (k < 0) return false;
    if (Upper ? CompareAsciiUpper(Words[size_t(k)], Word) == 0 : QStringView(Words[size_t(k)]) == Word) return true;
  }
}

}  // namespace

// Builds all lookup forms at once; the result is handed out as const, so a parser changes its
// keywords by taking a new table.
std::shared_ptr<const TfsKeywordTable> TfsKeywordTable::Make(const QStringList& Words) {
  auto t = std::make_shared<TfsKeywordTable>();
  t->Words = Words;
  std::stable_sort(t->Words.begin(), t->Words.end(),
                   [](const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (const String& w : Words) t->Upper.insert(w.toUpper());
  // Ascii is drawn from the upper-cased set and not from Words, because upper-casing can turn a
  // non-ASCII word into an ASCII one. That keeps IsKeyWordView in agreement with IsKeyWord.
  for (const String& k : t->Upper)
    if (IsAsciiText(k)) t->Ascii.push_back(k);
  for (const String& w : Words)
    if (std::find(t->Exact.begin(), t->Exact.end(), w) == t->Exact.end()) t->Exact.push_back(w);
  IndexKeywords<true>(t->Ascii, t->AsciiSlots);
  IndexKeywords<false>(t->Exact, t->ExactSlots);
  return t;
}

bool TfsKeywordTable::HasAsciiUpper(QStringView Word) const { return FindKeyword<true>(Ascii, AsciiSlots, Word); }

bool TfsKeywordTable::HasExact(QStringView Word) const { return FindKeyword<false>(Exact, ExactSlots, Word); }

const QStringList& TfsParser::Keywords() const {
  // The result is a reference, so the empty list has to outlive the call.
  static const QStringList none;
  return FKeywordTable ? FKeywordTable->Words : none;
}

// Each call copies the list, sorts it again and rebuilds the whole table; pass longer lists to
// SetKeywords in one go.
void TfsParser::AddKeyword(const String& Word) {
  QStringList words = Keywords();
  words << Word;
  SetKeywords(words);
}

void TfsParser::SetKeywords(const QStringList& Words) {
  FKeywordTable = Words.isEmpty() ? nullptr : TfsKeywordTable::Make(Words);
}

bool TfsParser::IsKeyWord(const String& Word) const {
  if (!FKeywordTable) return false;
  if (FCaseSensitive) return FKeywordTable->Words.contains(Word, Qt::CaseSensitive);
  return FKeywordTable->Upper.contains(Word.toUpper());
}

// Answers like IsKeyWord but without making a String for ASCII words.
bool TfsParser::IsKeyWordView(QStringView Word) const {
  if (!FKeywordTable) return false;
  const TfsKeywordTable& t = *FKeywordTable;
  if (FCaseSensitive) return t.HasExact(Word);
  // An ASCII word is a keyword when it equals an ASCII keyword in upper case
  // (what IsKeyWord's upper-case lookup finds); any other word is looked up
  // as IsKeyWord does.
  if (!IsAsciiText(Word)) return IsKeyWord(Word.toString());
  return t.HasAsciiUpper(Word);
}

// Replaces the whole set, so Text has to name the digits and the underscore too if they may occur
// in identifiers.
void TfsParser::ConstructCharset(const String& Text) {
  FIdentifierCharset.reset();
  for (QChar c : Text) FIdentifierCharset.set(c.unicode() & 0xFF);
}

void TfsParser::SetText(const String& Value) {
  FText = Value;
  FSize = int(Value.size());
  FPosition = 1;
  FLastPosition = 1;
  // Positions start at 1, so 0 marks the field end kept by FieldEnd as not valid for the new text.
  FFieldStart = 0;
  BuildLineTable();
}

// Each entry is the number of characters before its line, the first being 0. CR LF counts as one
// line end, recorded at the LF: "ab", LF, "cd" gives 0 and 3.
void TfsParser::BuildLineTable() {
  FLines.clear();
  FLines.append(0);
  const QChar* p = FText.constData();
  for (int i = 0; i < FSize; ++i) {
    const ushort c = p[i].unicode();
    if (c == 10 || (c == 13 && (i + 1 >= FSize || p[i + 1].unicode() != 10))) FLines.append(i + 1);
  }
}

bool TfsParser::Matches(int pos, const String& marker) const {
  if (marker.isEmpty() || pos + marker.size() - 1 > FSize) return false;
  return QStringView(FText).mid(pos - 1, marker.size()) == marker;
}

// Returns the length of the line comment marker found at pos, or 0. A marker that begins with an
// identifier character is treated as a word, so "rem x" is a comment while "remark" is not.
int TfsParser::LineCommentAt(int pos) const {
  for (const String* m : {&FCommentLine1, &FCommentLine2}) {
    if (m->isEmpty() || pos + m->size() - 1 > FSize) continue;
    const ushort first = m->at(0).unicode();
    const bool word = InCharset(first) || first >= 127;
    if (!word) {
      if (Ch(pos) == first && Matches(pos, *m)) return int(m->size());
      continue;
    }
    // A word marker ("rem") starts a comment only as a whole word, in any case.
    const ushort c = Ch(pos);
    if (c < 128 && first < 128 && (c | 0x20) != (first | 0x20)) continue;  // not even its first letter
    if (QStringView(FText).mid(pos - 1, m->size()).compare(*m, Qt::CaseInsensitive) != 0) continue;
    auto identChar = [this](ushort c) { return InCharset(c) || c >= 127; };
    if (pos > 1 && identChar(Ch(pos - 1))) continue;
    if (identChar(Ch(pos + int(m->size())))) continue;
    return int(m->size());
  }
  return 0;
}

// The continuation character counts only when nothing but blanks and perhaps a line comment stands
// between it and the line end; elsewhere it is left to be read as ordinary text.
bool TfsParser::ContinuationAt(int pos) const {
  if (FSkipChar.isEmpty() || Ch(pos) != FSkipChar[0].unicode()) return false;
  int p = pos + 1;
  while (p <= FSize && IsBlank(Ch(p))) ++p;
  if (LineCommentAt(p) > 0)
    while (p <= FSize && !IsLineEnd(p)) ++p;
  return IsLineEnd(p);
}

// Returns the first position at or after Pos that belongs to neither white space, comment nor
// continuation. It loops because each of these may follow another, and it stops at a line end when
// FSkipEOL is off.
int TfsParser::SkipFrom(int Pos) const {
  for (;;) {
    // 1. white space
    while (Pos <= FSize) {
      const ushort c = Ch(Pos);
      if (c > 32) break;
      if (!FSkipEOL && (c == 13 || c == 10)) break;
      ++Pos;
    }
    if (Pos > FSize || !MayBeginComment(Ch(Pos))) break;
    // 2. line continuation: only when a line end follows
    if (ContinuationAt(Pos)) {
      const int eol = EOLFrom(Pos + 1);
      // With FSkipEOL off, reading resumes after the line ends, which joins the next line to this
      // one. With it on, EOLFrom has already skipped past the line end and reports -1, so plain
      // skipping from the next character does the same.
      Pos = eol < 0 ? SkipFrom(Pos + 1) : eol;
      continue;
    }
    if (Pos < FSize) {
      const ushort c = Ch(Pos);
      // 3. line comment
      if (int len = LineCommentAt(Pos)) {
        const bool startsLine = Pos == 1 || IsLineEnd(Pos - 1);
        Pos += len;
        while (Pos <= FSize && !IsLineEnd(Pos)) ++Pos;
        // Where line ends matter, a comment starting in the first column takes its own line end
        // along and leaves no empty line behind. A comment after code keeps the line end, which
        // still has to end the statement.
        if (!FSkipEOL && startsLine) {
          // a comment line goes together with its line end
          if (Ch(Pos) == 13) ++Pos;
          if (Ch(Pos) == 10) ++Pos;
        }
        continue;
      }
      // 4. block comment
      const String* close = nullptr;
      if (!FCommentBlock1[0].isEmpty() && c == FCommentBlock1[0][0].unicode() && Matches(Pos, FCommentBlock1[0]))
        close = &FCommentBlock1[1];
      else if (!FCommentBlock2[0].isEmpty() && c == FCommentBlock2[0][0].unicode() && Matches(Pos, FCommentBlock2[0]))
        close = &FCommentBlock2[1];
      if (close) {
        Pos += int(close->size());
        if (close->isEmpty()) {
          Pos = FSize + 1;
        } else {
          const qsizetype found = FText.indexOf(*close, qsizetype(Pos - 1));
          // An unclosed comment swallows the rest of the text; the bound below keeps the position
          // at one past the end at most.
          Pos = found < 0 ? FSize + 1 : int(found) + 1;
        }
        Pos = std::min(Pos + int(close->size()), FSize + 1);
        continue;
      }
    }
    break;
  }
  return Pos;
}

// Returns the position after a run of adjacent line ends, or -1 when something else comes next. It
// can only find one while FSkipEOL is off, as SkipFrom passes over them otherwise.
int TfsParser::EOLFrom(int Pos) const {
  Pos = SkipFrom(Pos);
  if (!IsLineEnd(Pos)) return -1;
  while (IsLineEnd(Pos)) ++Pos;
  return Pos;
}

void TfsParser::SkipSpaces() {
  FPosition = SkipFrom(FPosition);
  FLastPosition = FPosition;
}

bool TfsParser::GetEOL() {
  SkipSpaces();
  const int end = EOLFrom(FPosition);
  if (end < 0) return false;
  FPosition = end;
  return true;
}

// A digit may continue a word but not start one, and characters from 127 up count as letters.
// Returns Pos itself when no word starts there.
int TfsParser::WordEnd(int Pos) const {
  const ushort c = Ch(Pos);
  if (!((InCharset(c) && !IsDigit(c)) || c >= 127)) return Pos;
  int p = Pos + 1;
  while (p <= FSize) {
    const ushort d = Ch(p);
    if (!(InCharset(d) || d >= 127)) break;
    ++p;
  }
  return p;
}

String TfsParser::GetWord() {
  if (FSkipSpace) SkipSpaces();
  const int end = WordEnd(FPosition);
  if (end == FPosition) return String();
  FPosition = end;
  // The text is cut from FLastPosition, which SkipSpaces sets; with FSkipSpace off it must already
  // stand at the start of the word.
  return FText.mid(FLastPosition - 1, FPosition - FLastPosition);
}

String TfsParser::GetIdent() {
  String w = GetWord();
  if (!w.isEmpty() && IsKeyWord(w)) {
    // A keyword is given back: the position returns to its first letter, so the caller can still
    // read it as a keyword.
    FPosition = FLastPosition;
    return String();
  }
  return w;
}

// Neither skips white space nor touches FLastPosition, so the character must stand exactly at
// FPosition.
String TfsParser::GetChar() {
  const ushort c = Ch(FPosition);
  if (IsPunctuation(c)) {
    ++FPosition;
    return String(QChar(c));
  }
  return String();
}

// Moves pos only on success. A hex prefix needs at least one hex digit after it: "$1F" gives 1 *
// 16 + 15 = 31. Values beyond 64 bits wrap around without an error.
bool TfsParser::ReadUInt(int& pos, uint64_t* value) const {
  uint64_t v = 0;
  int p = pos;
  if (Matches(p, FHexSequence) && IsHexDigit(Ch(p + int(FHexSequence.size())))) {
    p += int(FHexSequence.size());
    while (IsHexDigit(Ch(p))) v = v * 16 + uint64_t(HexValue(Ch(p++)));
  } else if (IsDigit(Ch(p))) {
    while (IsDigit(Ch(p))) v = v * 10 + uint64_t(Ch(p++) - '0');
  } else {
    return false;
  }
  pos = p;
  if (value) *value = v;
  return true;
}

// Reads adjacent quoted and "#" pieces as one string: 'It''s'#33 gives It's! in two pieces. Simple
// is set only for a single quoted piece whose characters stand in the text exactly as in the
// value.
int TfsParser::StringEnd(int Pos, String* Value, bool* Simple) const {
  const ushort quote = FStringQuotes.isEmpty() ? 0 : FStringQuotes[0].unicode();
  int pieces = 0;
  bool plain = true;  // no doubled quote, escape or control piece
  if (Value) Value->clear();
  for (;;) {
    const int start = Pos;
    if (quote && Ch(Pos) == quote) {
      int p = Pos + 1;
      bool closed = false;
      const int valueFrom = Value ? int(Value->size()) : 0;
      while (true) {
        const ushort c = Ch(p);
        // A tab is allowed, but CR and LF are not, so a quoted piece cannot run over a line end.
        if ((c <= 8) || (c >= 10 && c <= 31)) break;  // control character: no string
        if (c == quote) {
          // With backslash escapes on, a doubled quote is not an escape: the first one closes the
          // piece and the second opens the next.
          if (!FSpecStrChar && Ch(p + 1) == quote) {
            if (Value) Value->append(QChar(quote));
            plain = false;
            p += 2;
            continue;
          }
          closed = true;
          ++p;
          break;
        }
        if (FSpecStrChar && c == '\\') {
          plain = false;
          const ushort e = Ch(p + 1);
          if (e == 'n' || e == 'N') {
            if (Value) Value->append(QChar(10));
            p += 2;
          } else if (e == 'r' || e == 'R') {
            if (Value) Value->append(QChar(13));
            p += 2;
          } else if (e == 'x' || e == 'X') {
            p += 2;
            const int digits = p;
            uint code = 0;
            while (IsHexDigit(Ch(p))) code = code * 16 + uint(HexValue(Ch(p++)));
            if (p > digits && Value) Value->append(QChar(ushort(code & 0xFFFF)));
          } else if (e >= 32 || e == 9) {
            if (Value) Value->append(QChar(e));
            p += 2;
          } else {
            ++p;  // the control character ends the piece on the next round
          }
          continue;
        }
        if (Value) Value->append(QChar(c));
        ++p;
      }
      if (!closed) {
        // Drops what the unclosed piece had added, while the pieces before it stay valid and end
        // the string here.
        if (Value) Value->truncate(valueFrom);
        Pos = start;
        break;
      }
      Pos = p;
      ++pieces;
      continue;
    }
    if (Ch(Pos) == '#') {
      int p = Pos + 1;
      uint64_t code = 0;
      if (!ReadUInt(p, &code)) break;
      if (Value) Value->append(QChar(ushort(code & 0xFFFF)));
      plain = false;
      Pos = p;
      ++pieces;
      continue;
    }
    break;
  }
  if (Simple) *Simple = pieces == 1 && plain;
  return Pos;
}

String TfsParser::GetString() {
  if (FSkipSpace) SkipSpaces();
  String value;
  const int end = StringEnd(FPosition, &value);
  if (end == FPosition) return String();
  FPosition = end;
  // The quotes tell an empty string, returned as two quotes, from no string at all, returned as
  // empty. Quotes inside the value are not doubled again.
  return QLatin1Char('\'') + value + QLatin1Char('\'');
}

int TfsParser::NumberEnd(int Pos) const {
  int p = Pos;
  if (!ReadUInt(p, nullptr)) return Pos;
  // The point belongs to the number only when a digit follows, so in "1..5" the number ends after
  // the 1. An exponent likewise needs a digit, and "1e" ends before the e.
  if (Ch(p) == '.' && IsDigit(Ch(p + 1))) {
    p += 2;
    while (IsDigit(Ch(p))) ++p;
  }
  if (Ch(p) == 'E' || Ch(p) == 'e') {
    int q = p + 1;
    if (Ch(q) == '+' || Ch(q) == '-') ++q;
    if (IsDigit(Ch(q))) {
      while (IsDigit(Ch(q))) ++q;
      p = q;
    }
  }
  return p;
}

String TfsParser::GetNumber() {
  if (FSkipSpace) SkipSpaces();
  const int end = NumberEnd(FPosition);
  if (end == FPosition) return String();
  FPosition = end;
  String token = FText.mid(FLastPosition - 1, FPosition - FLastPosition);
  // Callers get one hex notation whatever the syntax: with "0x" as the prefix, "0x1F" is returned
  // as "$1F".
  if (FHexSequence != QLatin1String("$") && !FHexSequence.isEmpty()) token.replace(FHexSequence, QStringLiteral("$"));
  return token;
}

// Finds the bracket that closes a field whose opening bracket lies just before Pos, or FSize + 1
// if there is none. Brackets inside quotes are ignored, and both kinds share one depth: in "a[1]>"
// the depth goes 2, 1, 0 and the end is the ">".
int TfsParser::FieldEnd(int Pos) const {
  // The grammar tries a field again at the same place on every path that
  // reaches it: the end found last time is kept, so an unclosed "<" before
  // a long text is scanned once, not once per attempt.
  if (Pos != FFieldStart) {
    int depth = 1;
    bool dq = false, sq = false;
    int p = Pos;
    while (p <= FSize) {
      const ushort c = Ch(p);
      if (c == '"' && !sq)
        dq = !dq;
      else if (c == '\'' && !dq)
        sq = !sq;
      else if (!dq && !sq) {
        if (c == '<' || c == '[')
          ++depth;
        else if (c == '>' || c == ']') {
          if (--depth == 0) break;
        }
      }
      ++p;
    }
    FFieldStart = Pos;
    FFieldEnd = p;
  }
  return FFieldEnd;
}

// Returns the field's text without the closing bracket and leaves FPosition on that bracket for
// the caller to read.
String TfsParser::GetFRString() {
  const int start = FPosition;
  FPosition = FieldEnd(start);
  return FText.mid(start - 1, FPosition - start);
}

String TfsParser::GetXYPosition() const {
  // number of line-table entries below the position
  auto it = std::lower_bound(FLines.begin(), FLines.end(), FPosition);
  int line = int(it - FLines.begin());
  if (line < 1) line = 1;
  int col = FPosition - FLines[line - 1];
  return QString::number(line) + QLatin1Char(':') + QString::number(col);
}

int TfsParser::GetPlainPosition(TPoint Point) const {
  if (Point.Y < 1 || Point.Y > FLines.size()) return -1;
  return FLines[Point.Y - 1] + Point.X;
}
