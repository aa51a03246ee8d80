/*
 * Turns typed reads and writes of INI values into text and keeps that text in a TIniData. The base
 * class parses and formats on top of the virtual ReadString and WriteString, so the two subclasses
 * only supply text access, listing, deletion and saving. TMemIniFile works on the content loaded
 * at construction and saves it on UpdateFile. TIniFile takes its content through Fresh, which
 * reloads it when the file changed on disk, and saves after a change. Both check names and values
 * in WriteString before the data is touched, so a refused write leaves the content as it was.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/IniData.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <cctype>

// ---- TCustomIniFile -------------------------------------------------------

TCustomIniFile::~TCustomIniFile() = default;

// A ']' would end the header early when the line is read back, and a line break would split it in
// two. A name of blanks only is refused too, because names are compared trimmed.
void TCustomIniFile::CheckSectionName(const String& Section) {
  if (Trim(Section).isEmpty() || Section.contains(QLatin1Char(']')) || Section.contains(QLatin1Char('\r')) ||
      Section.contains(QLatin1Char('\n')))
    RaiseMsg<EIniFileException>(SIniInvalidSection, Section);
}

// An '=' would move the point where name and value are split. The first character is tested on the
// trimmed text, so " [x" and " ;x" are refused as well: read back, they would be a section header
// and a comment.
void TCustomIniFile::CheckIdent(const String& Ident) {
  const String t = Trim(Ident);
  if (t.isEmpty() || Ident.contains(QLatin1Char('=')) || Ident.contains(QLatin1Char('\r')) ||
      Ident.contains(QLatin1Char('\n')) || t.startsWith(QLatin1Char('[')) || t.startsWith(QLatin1Char(';')))
    RaiseMsg<EIniFileException>(SIniInvalidValueName, Ident);
}

// Only line breaks are refused; '=' and outer blanks pass. The message carries the name, not the
// value.
void TCustomIniFile::CheckValue(const String& Ident, const String& Value) {
  if (Value.contains(QLatin1Char('\r')) || Value.contains(QLatin1Char('\n')))
    RaiseMsg<EIniFileException>(SIniValueLineBreak, Ident);
}

namespace {

// Decimal, "$hex" or "0xhex", with an optional sign; within 32 bits.
bool ParseIniInteger(const String& Text, Integer& Value) {
  String s = Trim(Text);
  bool negative = false;
  if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
    negative = s[0] == QLatin1Char('-');
    s = s.mid(1);
  }
  if (s.isEmpty()) return false;
  bool ok = false;
  Int64 v = 0;
  if (s.startsWith(QLatin1Char('$')) || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const String digits = s.mid(s[0] == QLatin1Char('$') ? 1 : 2);
    // The limit counts digits, not magnitude, so "$000000001" is refused although its value is 1.
    if (digits.isEmpty() || digits.size() > 8) return false;
    // isxdigit is defined only for unsigned char values, so a character outside ASCII is replaced
    // by 'g', which is no hex digit.
    for (QChar c : digits)
      if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'g')) return false;
    // Hexadecimal covers all 32 bits: $FFFFFFFF is -1.
    v = Int64(int32_t(uint32_t(digits.toULongLong(&ok, 16))));
  } else {
    // Checked by hand because toLongLong takes a sign of its own: "--5" would otherwise pass as 5
    // after the first sign is cut off.
    for (QChar c : s)
      if (c.unicode() < '0' || c.unicode() > '9') return false;
    v = s.toLongLong(&ok);
    // The sign is already off, so the negative side gets one more: "-2147483648" passes,
    // "2147483648" does not.
    if (ok && v > Int64(INT32_MAX) + (negative ? 1 : 0)) return false;
  }
  if (!ok) return false;
  Value = Integer(negative ? -v : v);
  return true;
}

// A value read with `parse`, or Default when absent, empty or unparsable.
template <typename T, typename Parse>
T ReadParsed(TCustomIniFile& ini, const String& Section, const String& Name, T Default, Parse parse) {
  T v{};
  // The empty default makes an absent value look like an empty one; both end in Default without a
  // call to parse.
  const String s = ini.ReadString(Section, Name, String());
  return !s.isEmpty() && parse(s, v) ? v : Default;
}

}  // namespace

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  Integer v = 0;
  // An absent value arrives as empty text, which fails to parse and so gives Default.
  return ParseIniInteger(ReadString(Section, Ident, String()), v) ? v : Default;
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, String::number(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  // Default travels as 1 or 0, so it comes back unchanged when the text is no integer; "2" and
  // "-1" are both true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Name, double Default) {
  return ReadParsed<double>(*this, Section, Name, Default,
                            [](const String& t, double& v) { return TryStrToFloat(t, v); });
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Name, double Value) {
  // The text follows the format settings in force now; read under other settings it may not parse
  // and then gives the default.
  WriteString(Section, Name, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  return ReadParsed<TDateTime>(*this, Section, Name, Default,
                               [](const String& t, TDateTime& v) { return TryStrToDate(t, v); });
}

void TCustomIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadParsed<TDateTime>(*this, Section, Name, Default,
                               [](const String& t, TDateTime& v) { return TryStrToDateTime(t, v); });
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadParsed<TDateTime>(*this, Section, Name, Default,
                               [](const String& t, TDateTime& v) { return TryStrToTime(t, v); });
}

void TCustomIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, TimeToStr(Value));
}

int TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value) {
  const String text = ReadString(Section, Name, String());
  // Two digits make one byte, so text of odd length is refused as a whole and nothing is written
  // to the stream.
  if (text.isEmpty() || !Value || text.size() % 2 != 0) return 0;
  // Checked first because fromHex skips characters that are not hex digits instead of failing.
  for (QChar c : text)
    if (c.unicode() >= 128 || !isxdigit(c.unicode())) return 0;
  const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
  const Int64 start = Value->Position();
  Value->WriteBuffer(bytes);
  // Moves a memory stream back so that the caller can read the bytes at once; "0AFF" written at
  // position 4 leaves it at 4, not 6. Other streams stay behind the bytes.
  if (dynamic_cast<TCustomMemoryStream*>(Value)) Value->SetPosition(start);
  return int(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  // A null stream is stored as an empty value, which ReadBinaryStream reports as 0 bytes.
  const QByteArray bytes = Value ? Value->ReadAll() : QByteArray();
  WriteString(Section, Name, String::fromLatin1(bytes.toHex().toUpper()));
}

// Goes by the value names ReadSection lists, so a section that holds none counts as absent.
bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList names;
  ReadSection(Section, &names);
  return names.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList names;
  ReadSection(Section, &names);
  return names.IndexOf(Trim(Ident)) >= 0;
}

namespace {

// Replaces the target's content under one update lock; a null target is ignored. A sorted
// TStringList places the items by its own order, so file order is kept only in an unsorted one.
void Fill(TStrings* Strings, const QStringList& Items) {
  if (!Strings) return;
  TUpdateLock lock(Strings);
  Strings->Clear();
  Strings->SetCapacity(int(Items.size()));
  for (const String& s : Items) Strings->Add(s);
}

}  // namespace

// ---- TMemIniFile ----------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName), FData(std::make_unique<TIniData>()) {
  // A file over the size or line limit raises here, so the object is not created.
  FData->LoadFile(FileName);
}

TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  bool found = false;
  String v = FData->Read(Section, Ident, &found);
  return found ? v : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  CheckSectionName(Section);
  CheckIdent(Ident);
  CheckValue(Ident, Value);
  FData->Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) { Fill(Strings, FData->KeyNames(Section)); }

void TMemIniFile::ReadSections(TStrings* Strings) { Fill(Strings, FData->SectionNames()); }

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Fill(Strings, FData->SectionValues(Section));
}

void TMemIniFile::EraseSection(const String& Section) { FData->EraseSection(Section); }

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) { FData->DeleteKey(Section, Ident); }

// Saves without looking at Modified or Changed, so what another writer put in the file since the
// load is replaced.
void TMemIniFile::UpdateFile() { FData->SaveFile(FileName()); }

void TMemIniFile::Clear() { FData->Clear(); }

void TMemIniFile::GetStrings(TStrings* List) { Fill(List, FData->Lines()); }

// A null list counts as empty text and so empties the content.
void TMemIniFile::SetStrings(TStrings* List) { FData->SetText(List ? List->Text() : String()); }

// Without Reload the content in memory stays and the next UpdateFile writes it under the new name.
// The name is switched first, so it stays switched if the load raises.
void TMemIniFile::Rename(const String& FileName, bool Reload) {
  SetFileName(FileName);
  if (Reload) FData->LoadFile(FileName);
}

// ---- TIniFile -------------------------------------------------------------

TIniFile::TIniFile(const String& FileName) : TCustomIniFile(FileName), FData(std::make_unique<TIniData>()) {
  FData->LoadFile(FileName);
}

TIniFile::~TIniFile() = default;

// Reloads into the same TIniData, so the returned reference stays valid. Callers fetch it once per
// operation and make their change on that state before saving.
TIniData& TIniFile::Fresh() {
  if (FData->Changed(FileName())) FData->LoadFile(FileName());
  return *FData;
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  bool found = false;
  String v = Fresh().Read(Section, Ident, &found);
  return found ? v : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  CheckSectionName(Section);
  CheckIdent(Ident);
  CheckValue(Ident, Value);
  TIniData& d = Fresh();
  bool found = false;
  const String old = d.Read(Section, Ident, &found);
  // Skips rewriting the file when nothing would change. The old value comes back trimmed, so a
  // Value with outer blanks does not match and is saved each time; a missing key is created even
  // for an empty Value.
  if (found && old == Value) return;
  d.Write(Section, Ident, Value);
  d.SaveFile(FileName());
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) { Fill(Strings, Fresh().KeyNames(Section)); }

void TIniFile::ReadSections(TStrings* Strings) { Fill(Strings, Fresh().SectionNames()); }

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Fill(Strings, Fresh().SectionValues(Section));
}

void TIniFile::EraseSection(const String& Section) {
  TIniData& d = Fresh();
  // The file is rewritten only when the section was there to erase.
  if (d.EraseSection(Section)) d.SaveFile(FileName());
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  TIniData& d = Fresh();
  if (d.DeleteKey(Section, Ident)) d.SaveFile(FileName());
}

void TIniFile::UpdateFile() {
  if (FData->Modified) FData->SaveFile(FileName());
}

void TIniFile::GetStrings(TStrings* List) { Fill(List, Fresh().Lines()); }

// Replaces everything, so there is no need to go through Fresh first.
void TIniFile::SetStrings(TStrings* List) {
  FData->SetText(List ? List->Text() : String());
  FData->SaveFile(FileName());
}

RTL_CLASS_IMPL(TCustomIniFile)
RTL_CLASS_IMPL(TMemIniFile)
RTL_CLASS_IMPL(TIniFile)
