/*
 * Keeps a list of lines as one text with an array of start offsets, and edits, splits, joins,
 * loads and saves it. New lines at the end go through Append and changes in the middle through
 * Rebuild, which keep text, offsets and objects in step; a list of one line can bypass both and
 * share the caller's string. Loading decodes the bytes and ends in SetText, which replaces the
 * content. The bounds are applied as lines come in, and what they cut stays noted in FCut until
 * TakeCut collects it.
 */
#include "report/WideStrings.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "report/ReportConsts.h"

#include <algorithm>
#include <limits>

namespace {

// The starts of a list of one line, shared by every such list (a row's
// value is one line: it takes no list of its own).
const QList<quint32>& OneLineStarts() {
  static const QList<quint32> starts{0};
  return starts;
}

// Where a line starting at Start lies in a text that has grown to Size.
// Whether a text is one line: no line break and no NUL in it.
bool OneLine(const String& Text) {
  const char16_t* text = reinterpret_cast<const char16_t*>(Text.constData());
  for (qsizetype i = 0, n = Text.size(); i < n; ++i) {
    const char16_t c = text[i];
    if (c == 0 || c == u'\r' || c == u'\n' || c == 0x2028) return false;
  }
  return true;
}

// Narrows an offset to the 32 bits kept for each line: 4294967295 still passes and one more
// raises, where a plain cast would wrap to 0 and point at the wrong line.
quint32 StartAt(qsizetype Start) {
  if (Start > qsizetype(std::numeric_limits<quint32>::max()))
    throw Exception(QStringLiteral("The text of the lines is longer than 4294967295 characters"));
  return quint32(Start);
}

}  // namespace

qsizetype TfrxWideStrings::EndOf(int Index) const {
  return Index + 1 < Count() ? qsizetype(FLines.Starts[Index + 1]) : FLines.Text.size();
}

// The caller must keep Index within 0..Count-1. Two equal starts in a row give an empty line.
QStringView TfrxWideStrings::Line(int Index) const {
  const qsizetype start = FLines.Starts[Index];
  return QStringView(FLines.Text).sliced(start, EndOf(Index) - start);
}

String TfrxWideStrings::Get(int Index) const {
  if (Index < 0 || Index >= Count()) return String();
  // One line is the kept text itself, shared.
  if (Count() == 1) return FLines.Text;
  return Line(Index).toString();
}

void TfrxWideStrings::CheckInsertIndex(int Index) const {
  if (Index < 0 || Index > Count()) RaiseMsg<Exception>(SfrxWideStringOutOfBounds);
}

void TfrxWideStrings::NoteCut(qint64 Lines, qint64 Length) {
  FCut.Lines = std::max(FCut.Lines, Lines);
  FCut.Length = std::max(FCut.Length, Length);
}

void TfrxWideStrings::SetLimits(int MaxLines, qsizetype MaxLength) {
  FMaxLines = std::max(MaxLines, 0);
  FMaxLength = std::max<qsizetype>(MaxLength, 0);
}

TfrxWideStrings::TCut TfrxWideStrings::TakeCut() { return std::exchange(FCut, TCut()); }

// The line bound drops the new line whole, while the character bound only shortens it: with
// FMaxLength 5 and "abc" kept, "defg" would make 7, so 7 is noted and "de" is added. Once the text
// is full, further lines still come in, but empty.
void TfrxWideStrings::Append(QStringView S, TObject* AObject) {
  if (FMaxLines > 0 && Count() >= FMaxLines) {
    NoteCut(qint64(Count()) + 1, 0);
    return;
  }
  if (FMaxLength > 0 && FLines.Text.size() + S.size() > FMaxLength) {
    NoteCut(0, FLines.Text.size() + S.size());
    S = S.first(std::max<qsizetype>(FMaxLength - FLines.Text.size(), 0));
  }
  FLines.Starts.append(StartAt(FLines.Text.size()));
  FLines.Text.append(S);
  // The first object given to a line makes the array as long as the list, with null for the
  // earlier lines; from then on it must grow with each line.
  if (AObject || !FLines.Objects.isEmpty()) {
    FLines.Objects.resize(Count());
    FLines.Objects.back() = AObject;
  }
}

void TfrxWideStrings::Rebuild(int Index, QStringView S, bool InsertLine) {
  const qsizetype start = FLines.Starts[Index];
  const qsizetype end = InsertLine ? start : EndOf(Index);
  if (FMaxLength > 0 && FLines.Text.size() - (end - start) + S.size() > FMaxLength) {
    NoteCut(0, FLines.Text.size() - (end - start) + S.size());
    S = S.first(std::max<qsizetype>(FMaxLength - (FLines.Text.size() - (end - start)), 0));
  }
  const qsizetype delta = S.size() - (end - start);
  // Called for its check alone: it raises before the text or the starts are touched.
  StartAt(FLines.Text.size() + delta);
  FLines.Text.replace(start, end - start, S.data(), S.size());
  if (InsertLine) {
    FLines.Starts.insert(Index, quint32(start));
    if (!FLines.Objects.isEmpty()) FLines.Objects.insert(Index, nullptr);
  }
  if (delta != 0)
    for (int i = Index + 1; i < Count(); ++i) FLines.Starts[i] = quint32(FLines.Starts[i] + delta);
}

void TfrxWideStrings::Put(int Index, const String& S) {
  CheckInsertIndex(Index);
  if (Index == Count()) {
    Add(S);
    return;
  }
  if (Count() == 1) {
    // A one-line list takes the line itself.
    if (FMaxLength > 0 && S.size() > FMaxLength) {
      NoteCut(0, S.size());
      FLines.Text = S.first(FMaxLength);
    } else {
      FLines.Text = S;
    }
    return;
  }
  Rebuild(Index, S, false);
}

TObject* TfrxWideStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= FLines.Objects.size()) return nullptr;
  return FLines.Objects[Index];
}

void TfrxWideStrings::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) return;
  if (!AObject && FLines.Objects.isEmpty()) return;
  FLines.Objects.resize(Count());
  FLines.Objects[Index] = AObject;
}

int TfrxWideStrings::Add(const String& S) { return AddObject(S, nullptr); }

int TfrxWideStrings::AddObject(const String& S, TObject* AObject) {
  // The line bound needs no test here, since a bound above 0 has room for a first line. A line
  // with an object, or one that is too long, goes through Append.
  if (Count() == 0 && !AObject && (FMaxLength == 0 || S.size() <= FMaxLength)) {
    // The first line is kept as it is, shared.
    FLines.Text = S;
    FLines.Starts = OneLineStarts();
    FLines.Objects.clear();
    return 0;
  }
  Append(S, AObject);
  return Count() - 1;
}

void TfrxWideStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  TUpdateLock lock(this);
  // Counted before anything is added: with the same list on both sides the loop would otherwise
  // never reach its end.
  const int n = Strings->Count();  // Strings may be this list
  if (Strings->InheritsFrom(TfrxWideStrings::StaticClass())) {
    // A copy when it is this list: its lines move as they are appended.
    const TLines from = static_cast<const TfrxWideStrings*>(Strings)->FLines;
    for (int i = 0; i < n; ++i) {
      const qsizetype start = from.Starts[i];
      const qsizetype end = i + 1 < n ? qsizetype(from.Starts[i + 1]) : from.Text.size();
      Append(QStringView(from.Text).sliced(start, end - start), i < from.Objects.size() ? from.Objects[i] : nullptr);
    }
    return;
  }
  for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TfrxWideStrings::Insert(int Index, const String& S) {
  CheckInsertIndex(Index);
  if (Index == Count()) {
    Add(S);
    return;
  }
  if (FMaxLines > 0 && Count() >= FMaxLines) {
    NoteCut(qint64(Count()) + 1, 0);
    return;
  }
  Rebuild(Index, S, true);
}

void TfrxWideStrings::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  const qsizetype start = FLines.Starts[Index];
  const qsizetype length = EndOf(Index) - start;
  FLines.Text.remove(start, length);
  FLines.Starts.removeAt(Index);
  if (!FLines.Objects.isEmpty()) FLines.Objects.removeAt(Index);
  // After the removal the next line sits at Index, so the shift begins there: deleting "cd" from
  // "ab", "cd", "e" leaves Starts 0, 4, which become 0, 2.
  if (length != 0)
    for (int i = Index; i < Count(); ++i) FLines.Starts[i] = quint32(FLines.Starts[i] - length);
}

void TfrxWideStrings::Clear() {
  FLines.Text.clear();
  FLines.Starts.clear();
  FLines.Objects.clear();
}

int TfrxWideStrings::IndexOf(const String& S) const {
  for (int i = 0; i < Count(); ++i)
    if (Line(i) == S) return i;
  return -1;
}

// Shares the other list's data when it fits this list's bounds, and otherwise adds line by line so
// that Append can cut. A source that is not a wide list goes to the base class.
void TfrxWideStrings::Assign(TPersistent* Source) {
  auto* wide = dynamic_cast<TfrxWideStrings*>(Source);
  if (!wide) {
    TWideStrings::Assign(Source);
    return;
  }
  if (wide == this) return;
  TUpdateLock lock(this);
  const bool fits =
      (FMaxLines == 0 || wide->Count() <= FMaxLines) && (FMaxLength == 0 || wide->FLines.Text.size() <= FMaxLength);
  if (fits) {
    FLines = wide->FLines;
    return;
  }
  Clear();
  AddStrings(wide);
  // Append notes the count at which it stopped: with a bound of 2 and 5 lines given it notes 3.
  // This raises the note to the source's full figures.
  NoteCut(FMaxLines > 0 && wide->Count() > FMaxLines ? wide->Count() : 0,
          FMaxLength > 0 && wide->FLines.Text.size() > FMaxLength ? wide->FLines.Text.size() : 0);
}

bool TfrxWideStrings::SameLines(const TLines& Lines) const {
  if (Lines.Starts.size() != FLines.Starts.size() || Lines.Text.size() != FLines.Text.size()) return false;
  // Lines put back are the same characters, not only equal ones.
  if (Lines.Text.constData() != FLines.Text.constData() && Lines.Text != FLines.Text) return false;
  return Lines.Starts.constData() == FLines.Starts.constData() || Lines.Starts == FLines.Starts;
}

String TfrxWideStrings::Text() const {
  String result;
  result.reserve(FLines.Text.size() + 2 * qsizetype(Count()));
  for (int i = 0; i < Count(); ++i) {
    result += Line(i);
    result += QLatin1StringView("\r\n");
  }
  return result;
}

String TfrxWideStrings::JoinedText() const {
  const int n = Count();
  if (n == 0) return String();
  if (n == 1) return FLines.Text;
  String result;
  result.reserve(FLines.Text.size() + 2 * qsizetype(n));
  for (int i = 0; i < n; ++i) {
    if (i > 0) result += QLatin1StringView("\r\n");
    result += Line(i);
  }
  return result;
}

// A text without a break or NUL is kept whole; otherwise the old lines go and each break ends one
// line. For "a", CR LF, "b", LF the result is "a" and "b": after the final break start equals i,
// so no empty third line is added. An empty text leaves no lines.
void TfrxWideStrings::SetText(const String& Value) {
  if (!Value.isEmpty() && OneLine(Value) && (FMaxLength == 0 || Value.size() <= FMaxLength)) {
    // One line: the text itself, shared.
    FLines.Text = Value;
    FLines.Starts = OneLineStarts();
    FLines.Objects.clear();
    return;
  }
  Clear();
  const qsizetype n = Value.size();
  const char16_t* text = reinterpret_cast<const char16_t*>(Value.constData());
  qsizetype start = 0, i = 0;
  qint64 lines = 0, length = 0;
  // Counts each line even when Append drops or shortens it, so that the note at the end can tell
  // the totals.
  auto line = [&](qsizetype End) {
    ++lines;
    length += End - start;
    Append(QStringView(text + start, End - start), nullptr);
  };
  while (i < n) {
    const char16_t c = text[i];
    // Most characters are none of the four below.
    if (c > u'\r' && c != 0x2028) {
      ++i;
      continue;
    }
    if (c == 0) break;
    if (c == u'\r' || c == u'\n' || c == 0x2028) {
      line(i);
      // CR LF is one break: the LF is stepped over here, or it would end an empty line of its own.
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = ++i;
      continue;
    }
    ++i;
  }
  if (i > start) line(i);
  // Appending noted where the bounds cut; the note tells the whole text.
  if (FCut.Lines > 0) FCut.Lines = std::max(FCut.Lines, lines);
  if (FCut.Length > 0) FCut.Length = std::max(FCut.Length, length);
}

void TfrxWideStrings::SetText(String&& Value) {
  if (Value.isEmpty() || !OneLine(Value) || (FMaxLength > 0 && Value.size() > FMaxLength)) {
    SetText(static_cast<const String&>(Value));
    return;
  }
  // One line: the text itself, not a copy.
  FLines.Text = std::move(Value);
  FLines.Starts = OneLineStarts();
  FLines.Objects.clear();
}

void TfrxWideStrings::SaveToStream(TStream* Stream) const {
  const String text = Text();
  QByteArray bytes;
  bytes.reserve(2 + text.size() * 2);
  bytes.append(char(0xFF));
  bytes.append(char(0xFE));
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  Stream->WriteBuffer(bytes);
}

void TfrxWideStrings::SaveToFile(const String& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

namespace {

// Joins byte pairs, low byte first, beginning at From; an odd last byte is dropped, so 7 bytes
// read from 2 give 2 characters.
String FromUtf16(const QByteArray& Bytes, qsizetype From) {
  const qsizetype count = (Bytes.size() - From) / 2;
  String s(count, Qt::Uninitialized);
  QChar* out = s.data();
  for (qsizetype k = 0; k < count; ++k) {
    const auto lo = static_cast<unsigned char>(Bytes[From + 2 * k]);
    const auto hi = static_cast<unsigned char>(Bytes[From + 2 * k + 1]);
    out[k] = QChar(char16_t(lo | (hi << 8)));
  }
  return s;
}

}  // namespace

void TfrxWideStrings::LoadFromStream(TStream* Stream) {
  const QByteArray bytes = Stream->ReadAll();
  const bool wide =
      bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
  SetText(wide ? FromUtf16(bytes, 2) : AnsiToUnicode(bytes));
}

void TfrxWideStrings::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TfrxWideStrings::LoadFromWStream(TStream* Stream) { SetText(FromUtf16(Stream->ReadAll(), 0)); }

void TfrxWideStrings::DefineProperties(TFiler* Filer) {
  auto readList = [this](TReader* Reader, bool Utf8Bytes) {
    TUpdateLock lock(this);
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
      const String s = Reader->ReadString();
      // In the "UTF8" form each character of s stands for one byte in the code page, so the text
      // is turned back into bytes and those are decoded as UTF-8.
      Add(Utf8Bytes ? String::fromUtf8(UnicodeToAnsi(s)) : s);
    }
    Reader->ReadListEnd();
  };
  Filer->DefineProperty(
      QStringLiteral("UTF8W"), [readList](TReader* Reader) { readList(Reader, false); },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (int i = 0; i < Count(); ++i) Writer->WriteString(Line(i).toString());
        Writer->WriteListEnd();
      },
      Count() > 0);
  // With no writer and a false condition, this form and the next one are read but not written.
  Filer->DefineProperty(
      QStringLiteral("Strings"), [readList](TReader* Reader) { readList(Reader, false); }, nullptr, false);
  Filer->DefineProperty(
      QStringLiteral("UTF8"), [readList](TReader* Reader) { readList(Reader, true); }, nullptr, false);
}

String frxLinesToText(const TStrings* Lines) {
  const int n = Lines->Count();
  if (n == 0) return String();
  if (Lines->InheritsFrom(TfrxWideStrings::StaticClass())) {
    // One line that is not empty is its own text (shared, not copied).
    const auto* wide = static_cast<const TfrxWideStrings*>(Lines);
    String text = wide->JoinedText();
    // An empty last line needs a break of its own: "a" and "" join to "a" with one break, which
    // SetText would read as a single line; with two breaks it gives both lines back.
    if (wide->Line(n - 1).isEmpty()) text += QLatin1StringView("\r\n");
    return text;
  }
  String text = Lines->Text();
  if (!Lines->Get(n - 1).isEmpty() && text.endsWith(QLatin1StringView("\r\n"))) text.chop(2);
  return text;
}

RTL_CLASS_IMPL(TfrxWideStrings)
