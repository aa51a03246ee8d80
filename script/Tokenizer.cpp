#include "script/Tokenizer.h"

#include <algorithm>

namespace {

bool IsDigit(ushort c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(ushort c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(ushort c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
bool IsBlank(ushort c) { return c <= 32 && c != 13 && c != 10; }

}  // namespace

TfsParser::TfsParser() {
  Clear();
  SetText(String());
}

void TfsParser::Clear() {
  FKeywords.clear();
  FKeywordSet.clear();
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
  FSkipEOL = true;
  FSkipSpace = true;
  FStringQuotes = QStringLiteral("'");
  FSpecStrChar = false;
}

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

void TfsParser::AddKeyword(const String& Word) {
  auto it = std::lower_bound(FKeywords.begin(), FKeywords.end(), Word,
                             [](const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  FKeywords.insert(it, Word);
  FKeywordSet.insert(Word.toUpper());
}

void TfsParser::SetKeywords(const QStringList& Words) {
  FKeywords.clear();
  FKeywordSet.clear();
  for (const String& w : Words) AddKeyword(w);
}

bool TfsParser::IsKeyWord(const String& Word) const {
  if (FCaseSensitive) return FKeywords.contains(Word, Qt::CaseSensitive);
  return FKeywordSet.contains(Word.toUpper());
}

void TfsParser::ConstructCharset(const String& Text) {
  FIdentifierCharset.reset();
  for (QChar c : Text) FIdentifierCharset.set(c.unicode() & 0xFF);
}

void TfsParser::SetText(const String& Value) {
  FText = Value + QChar(0);
  FSize = Value.size();
  FPosition = 1;
  FLastPosition = 1;
  FFieldStart = 0;
  BuildLineTable();
}

void TfsParser::BuildLineTable() {
  FLines.clear();
  FLines.append(0);
  for (int i = 1; i <= FSize; ++i) {
    ushort c = Ch(i);
    if (c == 10 || (c == 13 && Ch(i + 1) != 10)) FLines.append(i);
  }
}

bool TfsParser::Matches(int pos, const String& marker) const {
  if (marker.isEmpty() || pos + marker.size() - 1 > FSize) return false;
  return QStringView(FText).mid(pos - 1, marker.size()) == marker;
}

int TfsParser::LineCommentAt(int pos) const {
  for (const String* m : {&FCommentLine1, &FCommentLine2}) {
    if (m->isEmpty() || pos + m->size() - 1 > FSize) continue;
    const ushort first = m->at(0).unicode();
    const bool word = InCharset(first) || first >= 127;
    if (!word) {
      if (Matches(pos, *m)) return m->size();
      continue;
    }
    // A word marker ("rem") starts a comment only as a whole word, in any case.
    if (QStringView(FText).mid(pos - 1, m->size()).compare(*m, Qt::CaseInsensitive) != 0) continue;
    auto identChar = [this](ushort c) { return InCharset(c) || c >= 127; };
    if (pos > 1 && identChar(Ch(pos - 1))) continue;
    if (identChar(Ch(pos + m->size()))) continue;
    return m->size();
  }
  return 0;
}

bool TfsParser::ContinuationAt() const {
  if (FSkipChar.isEmpty() || Ch(FPosition) != FSkipChar[0].unicode()) return false;
  int p = FPosition + 1;
  while (p <= FSize && IsBlank(Ch(p))) ++p;
  if (LineCommentAt(p) > 0)
    while (p <= FSize && !IsLineEnd(p)) ++p;
  return IsLineEnd(p);
}

void TfsParser::SkipSpaces() {
  for (;;) {
    // 1. white space
    while (FPosition <= FSize) {
      ushort c = Ch(FPosition);
      if (c > 32) break;
      if (!FSkipEOL && (c == 13 || c == 10)) break;
      ++FPosition;
    }
    // 2. line continuation: only when a line end follows
    if (ContinuationAt()) {
      ++FPosition;
      GetEOL();
      continue;
    }
    if (FPosition < FSize) {
      // 3. line comment
      if (int len = LineCommentAt(FPosition)) {
        const bool startsLine = FPosition == 1 || IsLineEnd(FPosition - 1);
        FPosition += len;
        while (FPosition <= FSize && !IsLineEnd(FPosition)) ++FPosition;
        if (!FSkipEOL && startsLine) {
          // a comment line goes together with its line end
          if (Ch(FPosition) == 13) ++FPosition;
          if (Ch(FPosition) == 10) ++FPosition;
        }
        continue;
      }
      // 4. block comment
      const String* close = nullptr;
      if (Matches(FPosition, FCommentBlock1[0]))
        close = &FCommentBlock1[1];
      else if (Matches(FPosition, FCommentBlock2[0]))
        close = &FCommentBlock2[1];
      if (close) {
        FPosition += close->size();
        while (FPosition <= FSize && !Matches(FPosition, *close)) ++FPosition;
        FPosition = std::min(FPosition + int(close->size()), FSize + 1);
        continue;
      }
    }
    break;
  }
  FLastPosition = FPosition;
}

bool TfsParser::GetEOL() {
  SkipSpaces();
  if (!IsLineEnd(FPosition)) return false;
  while (IsLineEnd(FPosition)) ++FPosition;
  return true;
}

String TfsParser::GetWord() {
  if (FSkipSpace) SkipSpaces();
  int p = FPosition;
  ushort c = Ch(p);
  if (!((InCharset(c) && !IsDigit(c)) || c >= 127)) return String();
  ++p;
  while (p <= FSize && (InCharset(Ch(p)) || Ch(p) >= 127)) ++p;
  FPosition = p;
  return FText.mid(FLastPosition - 1, FPosition - FLastPosition);
}

String TfsParser::GetIdent() {
  String w = GetWord();
  if (!w.isEmpty() && IsKeyWord(w)) {
    FPosition = FLastPosition;
    return String();
  }
  return w;
}

String TfsParser::GetChar() {
  ushort c = Ch(FPosition);
  if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) {
    ++FPosition;
    return String(QChar(c));
  }
  return String();
}

bool TfsParser::ReadUInt(int& pos, uint64_t* value) const {
  uint64_t v = 0;
  int p = pos;
  if (Matches(p, FHexSequence) && IsHexDigit(Ch(p + FHexSequence.size()))) {
    p += FHexSequence.size();
    while (IsHexDigit(Ch(p))) v = v * 16 + HexValue(Ch(p++));
  } else if (IsDigit(Ch(p))) {
    while (IsDigit(Ch(p))) v = v * 10 + (Ch(p++) - '0');
  } else {
    return false;
  }
  pos = p;
  if (value) *value = v;
  return true;
}

String TfsParser::GetString() {
  if (FSkipSpace) SkipSpaces();
  const ushort quote = FStringQuotes.isEmpty() ? 0 : FStringQuotes[0].unicode();
  String value;
  bool any = false;
  for (;;) {
    const int start = FPosition;
    if (quote && Ch(FPosition) == quote) {
      int p = FPosition + 1;
      String piece;
      bool closed = false;
      while (true) {
        ushort c = Ch(p);
        if ((c <= 8) || (c >= 10 && c <= 31)) break;  // control character: no string
        if (c == quote) {
          if (!FSpecStrChar && Ch(p + 1) == quote) {
            piece += QChar(quote);
            p += 2;
            continue;
          }
          closed = true;
          ++p;
          break;
        }
        if (FSpecStrChar && c == '\\') {
          ushort e = Ch(p + 1);
          if (e == 'n' || e == 'N') {
            piece += QChar(10);
            p += 2;
          } else if (e == 'r' || e == 'R') {
            piece += QChar(13);
            p += 2;
          } else if (e == 'x' || e == 'X') {
            p += 2;
            const int digits = p;
            uint code = 0;
            while (IsHexDigit(Ch(p))) code = code * 16 + HexValue(Ch(p++));
            if (p > digits) piece += QChar(ushort(code & 0xFFFF));
          } else if (e >= 32 || e == 9) {
            piece += QChar(e);
            p += 2;
          } else {
            ++p;  // the control character ends the piece on the next round
          }
          continue;
        }
        piece += QChar(c);
        ++p;
      }
      if (!closed) {
        FPosition = start;
        break;
      }
      value += piece;
      FPosition = p;
      any = true;
      continue;
    }
    if (Ch(FPosition) == '#') {
      int p = FPosition + 1;
      uint64_t code = 0;
      if (!ReadUInt(p, &code)) break;
      value += QChar(ushort(code & 0xFFFF));
      FPosition = p;
      any = true;
      continue;
    }
    break;
  }
  if (!any) return String();
  return QLatin1Char('\'') + value + QLatin1Char('\'');
}

String TfsParser::GetNumber() {
  if (FSkipSpace) SkipSpaces();
  int p = FPosition;
  if (!ReadUInt(p, nullptr)) return String();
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
  FPosition = p;
  String token = FText.mid(FLastPosition - 1, FPosition - FLastPosition);
  if (FHexSequence != QLatin1String("$") && !FHexSequence.isEmpty()) token.replace(FHexSequence, QStringLiteral("$"));
  return token;
}

String TfsParser::GetFRString() {
  const int start = FPosition;
  // The grammar tries a field again at the same place on every path that
  // reaches it: the end found last time is kept, so an unclosed "<" before
  // a long text is scanned once, not once per attempt.
  if (start != FFieldStart) {
    int depth = 1;
    bool dq = false, sq = false;
    int p = start;
    while (p <= FSize) {
      ushort c = Ch(p);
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
    FFieldStart = start;
    FFieldEnd = p;
  }
  FPosition = FFieldEnd;
  return FText.mid(start - 1, FFieldEnd - start);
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
