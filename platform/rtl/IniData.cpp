#include "platform/rtl/IniData.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// The text of the file's bytes, read as a string list reads a text file: by
// its byte order mark, else UTF-8 when the bytes are valid UTF-8, else the
// 8-bit code page.
String TextFromBytes(const QByteArray& Bytes) {
  if (Bytes.startsWith("\xEF\xBB\xBF")) return String::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
  if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return d(QByteArrayView(Bytes.constData() + 2, Bytes.size() - 2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  String text = utf8(Bytes);
  if (!utf8.hasError()) return text;
  return AnsiToUnicode(Bytes);
}

// S without the blanks and control characters at its ends, as Trim, without
// a copy.
QStringView Trimmed(QStringView S) {
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= ' ') ++b;
  while (e > b && S[e - 1].unicode() <= ' ') --e;
  return S.mid(b, e - b);
}

bool IsComment(QStringView Line) {
  for (QChar c : Line) {
    if (c.unicode() <= ' ') continue;
    return c == QLatin1Char(';');
  }
  return false;
}

// The trimmed name of a "Name=Value" line, without a copy; false for
// comments and lines without '='.
bool NameOf(QStringView Line, QStringView* Name) {
  if (IsComment(Line)) return false;
  const qsizetype eq = Line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  *Name = Trimmed(Line.left(eq));
  return true;
}

// Parses "Name=Value"; false for comments and lines without '='.
bool SplitLine(const String& Line, String* Name, String* Value) {
  QStringView name;
  if (!NameOf(Line, &name)) return false;
  if (Name) *Name = name.toString();
  if (Value) *Value = Trimmed(QStringView(Line).mid(Line.indexOf(QLatin1Char('=')) + 1)).toString();
  return true;
}

// The key a name is looked up by: each character folded to one case, so
// that two names have the same key exactly when AnsiSameText finds them the
// same (it compares the characters' folded forms one by one).
String Folded(QStringView Name) {
  String r(Name.size(), Qt::Uninitialized);
  QChar* out = r.data();
  for (qsizetype i = 0; i < Name.size(); ++i) out[i] = Name[i].toCaseFolded();
  return r;
}

// The mark of a line deleted from a long section: no line of a file holds a
// line break, and it has no '=', so that it is no key.
bool IsGone(const String& Line) { return Line.size() == 1 && Line[0] == QLatin1Char('\n'); }
String GoneLine() { return QStringLiteral("\n"); }

// The name of a "[Section]" line, or false.
bool SectionHeader(QStringView Line, String* Name) {
  const QStringView t = Trimmed(Line);
  if (!t.startsWith(QLatin1Char('['))) return false;
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return false;
  *Name = Trimmed(t.mid(1, close - 1)).toString();
  return true;
}

// The number of lines of Text as SetText splits it (CR LF, CR or LF end a
// line; a last line needs no end).
qsizetype LineCount(QStringView Text) {
  qsizetype lines = 0;
  const qsizetype n = Text.size();
  for (qsizetype p = 0; p < n; ++p) {
    const QChar c = Text[p];
    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (p + 1 >= n || Text[p + 1] != QLatin1Char('\n')))) ++lines;
  }
  if (n > 0 && Text[n - 1] != QLatin1Char('\n') && Text[n - 1] != QLatin1Char('\r')) ++lines;
  return lines;
}

}  // namespace

void TIniData::LoadFile(const String& FileName) {
  QFileInfo info(FileName);
  FStamped = true;
  FExisted = info.exists();
  FStamp = info.lastModified();
  FSize = info.size();
  if (!FExisted) {
    Clear();
    Modified = false;
    return;
  }
  // A settings file is small; one of this size is no settings file, and its
  // text alone would take several times its size in memory.
  if (FSize > kMaxFileSize) RaiseMsg<EIniFileException>(SIniFileTooLarge, FileName, FSize, kMaxFileSize);
  String text;
  {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    const QByteArray bytes = f.ReadAll();
    if (bytes.size() > kMaxFileSize) RaiseMsg<EIniFileException>(SIniFileTooLarge, FileName, bytes.size(), kMaxFileSize);
    FLineBreak = bytes.contains("\r\n") || !bytes.contains('\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    text = TextFromBytes(bytes);
  }
  if (LineCount(text) > kMaxLines) RaiseMsg<EIniFileException>(SIniTooManyLines, FileName, kMaxLines);
  SetText(text);
  Modified = false;
}

void TIniData::SaveFile(const String& FileName) {
  QSaveFile file(FileName);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    const QByteArray bytes = Text().toUtf8();
    ok = file.write(bytes) == bytes.size() && file.commit();
  }
  if (!ok) RaiseMsg<EIniFileException>(SIniWriteError, FileName);
  QFileInfo info(FileName);
  FStamped = true;
  FExisted = true;
  FStamp = info.lastModified();
  FSize = info.size();
  Modified = false;
}

bool TIniData::Changed(const String& FileName) const {
  if (!FStamped) return true;
  QFileInfo info(FileName);
  if (info.exists() != FExisted) return true;
  return FExisted && (info.lastModified() != FStamp || info.size() != FSize);
}

void TIniData::SetText(const String& Text) {
  Clear();
  // Lines end at CR LF, CR or LF, as in a string list's text; the text is
  // read once, each line copied once.
  const QStringView text(Text);
  const qsizetype n = text.size();
  Sec* current = nullptr;
  for (qsizetype p = 0; p < n;) {
    const qsizetype start = p;
    while (p < n && text[p] != QLatin1Char('\r') && text[p] != QLatin1Char('\n')) ++p;
    const QStringView line = text.mid(start, p - start);
    if (p < n && text[p] == QLatin1Char('\r')) ++p;
    if (p < n && text[p] == QLatin1Char('\n')) ++p;
    String name;
    if (SectionHeader(line, &name)) {
      // A section named again goes on where the first one ends.
      current = FindSection(name);
      if (!current) current = &AppendSection(name);
      continue;
    }
    (current ? current->Lines : FPreamble).push_back(line.toString());
  }
  Modified = true;
}

QStringList TIniData::Lines() const {
  QStringList r;
  size_t count = FPreamble.size() + FSections.size();
  for (const Sec& s : FSections) count += s.Lines.size();
  r.reserve(qsizetype(count));
  for (const String& l : FPreamble) r << l;
  for (const Sec& s : FSections) {
    if (s.Erased) continue;
    r << QLatin1Char('[') + s.Name + QLatin1Char(']');
    for (const String& l : s.Lines)
      if (!IsGone(l)) r << l;
  }
  return r;
}

String TIniData::Text() const {
  const QStringList lines = Lines();
  qsizetype size = 0;
  for (const String& l : lines) size += l.size() + FLineBreak.size();
  String r;
  r.reserve(size);
  for (const String& l : lines) {
    r += l;
    r += FLineBreak;
  }
  return r;
}

void TIniData::Clear() {
  FPreamble.clear();
  FSections.clear();
  FSectionIndex.clear();
  FErased = 0;
  Modified = true;
}

TIniData::Sec* TIniData::FindSection(const String& Section) {
  const auto it = FSectionIndex.constFind(Folded(Trimmed(Section)));
  return it == FSectionIndex.constEnd() ? nullptr : &FSections[it.value()];
}

TIniData::Sec& TIniData::AppendSection(const String& Name) {
  FSections.emplace_back();
  FSections.back().Name = Name;
  FSectionIndex.insert(Folded(Name), FSections.size() - 1);
  return FSections.back();
}

void TIniData::IndexSections() {
  FSectionIndex.clear();
  FSectionIndex.reserve(qsizetype(FSections.size()));
  for (size_t i = 0; i < FSections.size(); ++i) FSectionIndex.insert(Folded(FSections[i].Name), i);
}

void TIniData::DropMarkedEnd() {
  while (!FSections.empty() && FSections.back().Erased) {
    FSections.pop_back();
    --FErased;
  }
  if (FSections.empty()) return;
  Sec& last = FSections.back();
  while (!last.Lines.empty() && IsGone(last.Lines.back())) {
    last.Lines.pop_back();
    --last.Gone;
  }
}

const TIniData::Sec* TIniData::FindSection(const String& Section) const {
  return const_cast<TIniData*>(this)->FindSection(Section);
}

int TIniData::FindKey(const Sec& S, const String& Ident) {
  // A short section is read through: an index would cost more than it saves.
  if (S.Lines.size() <= kShortSection) {
    const String ident = Folded(Trimmed(Ident));
    QStringView name;
    for (size_t i = 0; i < S.Lines.size(); ++i)
      if (NameOf(S.Lines[i], &name) && name.size() == ident.size() && Folded(name) == ident) return int(i);
    return -1;
  }
  if (!S.KeysMade) {
    S.Keys.clear();
    S.Repeated.clear();
    QStringView name;
    for (size_t i = 0; i < S.Lines.size(); ++i)
      if (NameOf(S.Lines[i], &name)) {
        String key = Folded(name);
        if (S.Keys.contains(key))
          S.Repeated.insert(key);
        else
          S.Keys.insert(std::move(key), int(i));  // the first line of a name
      }
    S.KeysMade = true;
  }
  return S.Keys.value(Folded(Trimmed(Ident)), -1);
}

String TIniData::Read(const String& Section, const String& Ident, bool* Found) const {
  if (Found) *Found = false;
  const Sec* s = FindSection(Section);
  if (!s) return String();
  const int i = FindKey(*s, Ident);
  if (i < 0) return String();
  String value;
  SplitLine(s->Lines[size_t(i)], nullptr, &value);
  if (Found) *Found = true;
  return value;
}

void TIniData::AddSection(const String& Section) {
  if (FindSection(Section)) return;
  DropMarkedEnd();
  // A blank line between the previous content and the new section.
  std::vector<String>& before = FSections.empty() ? FPreamble : FSections.back().Lines;
  const bool hasContent = !FPreamble.empty() || !FSections.empty();
  if (hasContent && (before.empty() ? !FSections.empty() : !Trim(before.back()).isEmpty())) before.push_back(String());
  AppendSection(Trim(Section));
  Modified = true;
}

void TIniData::Write(const String& Section, const String& Ident, const String& Value) {
  AddSection(Section);
  Sec* s = FindSection(Section);
  const int i = FindKey(*s, Ident);
  if (i >= 0) {
    String name;
    SplitLine(s->Lines[size_t(i)], &name, nullptr);
    s->Lines[size_t(i)] = name + QLatin1Char('=') + Value;
  } else {
    // After the last non-blank line, so that a separating blank line stays last.
    while (!s->Lines.empty() && IsGone(s->Lines.back())) {
      s->Lines.pop_back();
      --s->Gone;
    }
    size_t at = s->Lines.size();
    while (at > 0 && Trim(s->Lines[at - 1]).isEmpty()) --at;
    s->Lines.insert(s->Lines.begin() + qsizetype(at), Trim(Ident) + QLatin1Char('=') + Value);
    // Only blank lines moved: the other keys keep their lines.
    if (s->KeysMade) s->Keys.insert(Folded(Trimmed(Ident)), int(at));
  }
  Modified = true;
}

bool TIniData::EraseSection(const String& Section) {
  const auto it = FSectionIndex.constFind(Folded(Trimmed(Section)));
  if (it == FSectionIndex.constEnd()) return false;
  Sec& erased = FSections[it.value()];
  erased.Erased = true;
  erased.Lines = {};
  erased.Gone = 0;
  erased.Keys = {};
  FSectionIndex.erase(it);
  if (++FErased > FSections.size() / 2) {
    std::erase_if(FSections, [](const Sec& S) { return S.Erased; });
    FErased = 0;
    IndexSections();
  }
  Modified = true;
  return true;
}

bool TIniData::DeleteKey(const String& Section, const String& Ident) {
  Sec* s = FindSection(Section);
  if (!s) return false;
  const int i = FindKey(*s, Ident);
  if (i < 0) return false;
  Modified = true;
  const String key = Folded(Trimmed(Ident));
  if (!s->KeysMade || s->Repeated.contains(key)) {
    // A short section, or a name on two lines (the next one becomes the
    // key's): the section is read again.
    s->Lines.erase(s->Lines.begin() + i);
    s->KeysMade = false;
    return true;
  }
  s->Lines[size_t(i)] = GoneLine();
  s->Keys.remove(key);
  if (++s->Gone > s->Lines.size() / 2) {
    std::erase_if(s->Lines, IsGone);
    s->Gone = 0;
    s->KeysMade = false;
  }
  return true;
}

bool TIniData::SectionExists(const String& Section) const { return FindSection(Section) != nullptr; }

QStringList TIniData::SectionNames() const {
  QStringList r;
  for (const Sec& s : FSections)
    if (!s.Erased) r << s.Name;
  return r;
}

QStringList TIniData::KeyNames(const String& Section) const {
  QStringList r;
  if (const Sec* s = FindSection(Section)) {
    String name;
    for (const String& l : s->Lines)
      if (SplitLine(l, &name, nullptr)) r << name;
  }
  return r;
}

QStringList TIniData::SectionValues(const String& Section) const {
  QStringList r;
  if (const Sec* s = FindSection(Section)) {
    String name, value;
    for (const String& l : s->Lines)
      if (SplitLine(l, &name, &value)) r << name + QLatin1Char('=') + value;
  }
  return r;
}
