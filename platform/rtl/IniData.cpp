#include "platform/rtl/IniData.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool IsComment(const String& Line) {
  for (QChar c : Line) {
    if (c.unicode() <= ' ') continue;
    return c == QLatin1Char(';');
  }
  return false;
}

// Parses "Name=Value"; false for comments and lines without '='.
bool SplitLine(const String& Line, String* Name, String* Value) {
  if (IsComment(Line)) return false;
  const qsizetype eq = Line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  if (Name) *Name = Trim(Line.left(eq));
  if (Value) *Value = Trim(Line.mid(eq + 1));
  return true;
}

// The name of a "[Section]" line, or false.
bool SectionHeader(const String& Line, String* Name) {
  const String t = Trim(Line);
  if (!t.startsWith(QLatin1Char('['))) return false;
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return false;
  *Name = Trim(t.mid(1, close - 1));
  return true;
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
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  const QByteArray bytes = f.ReadAll();
  TMemoryStream m(bytes);
  TStringList lines;
  lines.LoadFromStream(&m);
  FLineBreak = bytes.contains("\r\n") || !bytes.contains('\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
  SetText(lines.Text());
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
  TStringList lines;
  lines.SetText(Text);
  Sec* current = nullptr;
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = lines[i];
    String name;
    if (SectionHeader(line, &name)) {
      current = FindSection(name);
      if (!current) {
        FSections.push_back(Sec{name, {}});
        current = &FSections.back();
      }
      continue;
    }
    if (current)
      current->Lines.push_back(line);
    else
      FPreamble.push_back(line);
  }
  Modified = true;
}

QStringList TIniData::Lines() const {
  QStringList r;
  for (const String& l : FPreamble) r << l;
  for (const Sec& s : FSections) {
    r << QLatin1Char('[') + s.Name + QLatin1Char(']');
    for (const String& l : s.Lines) r << l;
  }
  return r;
}

String TIniData::Text() const {
  String r;
  for (const String& l : Lines()) r += l + FLineBreak;
  return r;
}

void TIniData::Clear() {
  FPreamble.clear();
  FSections.clear();
  Modified = true;
}

TIniData::Sec* TIniData::FindSection(const String& Section) {
  const String name = Trim(Section);
  for (Sec& s : FSections)
    if (AnsiSameText(s.Name, name)) return &s;
  return nullptr;
}

const TIniData::Sec* TIniData::FindSection(const String& Section) const {
  return const_cast<TIniData*>(this)->FindSection(Section);
}

int TIniData::FindKey(const Sec& S, const String& Ident) {
  const String ident = Trim(Ident);
  String name;
  for (size_t i = 0; i < S.Lines.size(); ++i)
    if (SplitLine(S.Lines[i], &name, nullptr) && AnsiSameText(name, ident)) return int(i);
  return -1;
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
  // A blank line between the previous content and the new section.
  std::vector<String>& before = FSections.empty() ? FPreamble : FSections.back().Lines;
  const bool hasContent = !FPreamble.empty() || !FSections.empty();
  if (hasContent && (before.empty() ? !FSections.empty() : !Trim(before.back()).isEmpty())) before.push_back(String());
  FSections.push_back(Sec{Trim(Section), {}});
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
    size_t at = s->Lines.size();
    while (at > 0 && Trim(s->Lines[at - 1]).isEmpty()) --at;
    s->Lines.insert(s->Lines.begin() + qsizetype(at), Trim(Ident) + QLatin1Char('=') + Value);
  }
  Modified = true;
}

bool TIniData::EraseSection(const String& Section) {
  const String name = Trim(Section);
  for (size_t i = 0; i < FSections.size(); ++i) {
    if (AnsiSameText(FSections[i].Name, name)) {
      FSections.erase(FSections.begin() + qsizetype(i));
      Modified = true;
      return true;
    }
  }
  return false;
}

bool TIniData::DeleteKey(const String& Section, const String& Ident) {
  Sec* s = FindSection(Section);
  if (!s) return false;
  const int i = FindKey(*s, Ident);
  if (i < 0) return false;
  s->Lines.erase(s->Lines.begin() + i);
  Modified = true;
  return true;
}

bool TIniData::SectionExists(const String& Section) const { return FindSection(Section) != nullptr; }

QStringList TIniData::SectionNames() const {
  QStringList r;
  for (const Sec& s : FSections) r << s.Name;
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
