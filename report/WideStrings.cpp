#include "report/WideStrings.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "report/ReportConsts.h"

String TfrxWideStrings::Get(int Index) const {
  if (Index < 0 || Index >= Count()) return String();
  return FList[size_t(Index)].S;
}

void TfrxWideStrings::CheckInsertIndex(int Index) const {
  if (Index < 0 || Index > Count()) RaiseMsg<Exception>(SfrxWideStringOutOfBounds);
}

void TfrxWideStrings::Put(int Index, const String& S) {
  CheckInsertIndex(Index);
  if (Index == Count()) {
    Add(S);
    return;
  }
  FList[size_t(Index)].S = S;
}

TObject* TfrxWideStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[size_t(Index)].O;
}

void TfrxWideStrings::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) return;
  FList[size_t(Index)].O = AObject;
}

int TfrxWideStrings::Add(const String& S) { return AddObject(S, nullptr); }

int TfrxWideStrings::AddObject(const String& S, TObject* AObject) {
  FList.push_back({S, AObject});
  return Count() - 1;
}

void TfrxWideStrings::Insert(int Index, const String& S) {
  CheckInsertIndex(Index);
  FList.insert(FList.begin() + Index, Entry{S, nullptr});
}

void TfrxWideStrings::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList.erase(FList.begin() + Index);
}

void TfrxWideStrings::Clear() { FList.clear(); }

int TfrxWideStrings::IndexOf(const String& S) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].S == S) return int(i);
  return -1;
}

bool TfrxWideStrings::SameLines(const std::vector<Entry>& Lines) const {
  if (Lines.size() != FList.size()) return false;
  for (size_t i = 0; i < FList.size(); ++i) {
    const String& a = FList[i].S;
    const String& b = Lines[i].S;
    // Lines put back are the same characters, not only equal ones.
    if (a.constData() != b.constData() && a != b) return false;
  }
  return true;
}

String TfrxWideStrings::Text() const {
  qsizetype size = 0;
  for (const Entry& e : FList) size += e.S.size() + 2;
  String result;
  result.reserve(size);
  for (const Entry& e : FList) {
    result += e.S;
    result += QLatin1StringView("\r\n");
  }
  return result;
}

void TfrxWideStrings::SetText(const String& Value) {
  Clear();
  const qsizetype n = Value.size();
  const QChar* text = Value.constData();
  qsizetype start = 0, i = 0;
  while (i < n) {
    const char16_t c = text[i].unicode();
    // Most characters are none of the four below.
    if (c > u'\r' && c != 0x2028) {
      ++i;
      continue;
    }
    if (c == 0) break;
    if (c == u'\r' || c == u'\n' || c == 0x2028) {
      Add(Value.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && Value.at(i + 1) == QLatin1Char('\n')) ++i;
      start = ++i;
      continue;
    }
    ++i;
  }
  if (i > start) Add(Value.mid(start, i - start));
}

void TfrxWideStrings::SetText(String&& Value) {
  const qsizetype n = Value.size();
  const char16_t* text = reinterpret_cast<const char16_t*>(Value.constData());
  qsizetype i = 0;
  while (i < n && text[i] > u'\r' && text[i] != 0x2028) ++i;
  if (i < n || n == 0) {
    SetText(static_cast<const String&>(Value));
    return;
  }
  // No break and no NUL: one line, the text itself. A list of one line
  // keeps its entry.
  if (FList.size() != 1) {
    FList.clear();
    FList.emplace_back();
  }
  FList[0].S = std::move(Value);
  FList[0].O = nullptr;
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
      Add(Utf8Bytes ? String::fromUtf8(UnicodeToAnsi(s)) : s);
    }
    Reader->ReadListEnd();
  };
  Filer->DefineProperty(
      QStringLiteral("UTF8W"), [readList](TReader* Reader) { readList(Reader, false); },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (const Entry& e : FList) Writer->WriteString(e.S);
        Writer->WriteListEnd();
      },
      Count() > 0);
  Filer->DefineProperty(
      QStringLiteral("Strings"), [readList](TReader* Reader) { readList(Reader, false); }, nullptr, false);
  Filer->DefineProperty(
      QStringLiteral("UTF8"), [readList](TReader* Reader) { readList(Reader, true); }, nullptr, false);
}

String frxLinesToText(const TStrings* Lines) {
  const int n = Lines->Count();
  if (n == 0) return String();
  // One line that is not empty is its own text (shared, not copied): a
  // text object's lines end in CR LF.
  if (n == 1 && Lines->InheritsFrom(TfrxWideStrings::StaticClass())) {
    String line = Lines->Get(0);
    if (!line.isEmpty()) return line;
  }
  String text = Lines->Text();
  if (!Lines->Get(n - 1).isEmpty() && text.endsWith(QLatin1StringView("\r\n"))) text.chop(2);
  return text;
}

RTL_CLASS_IMPL(TfrxWideStrings)
