/*
 * Emulates the Windows registry on ini files, one file per root key, where a section is a full key
 * path and an entry is a value with its type encoded in the text. TRegistry resolves a key against
 * the open path, then hands a lambda to WithFile, which locks the shared state, refreshes the
 * parsed file, runs the lambda and saves changes. TRegIniFile adds a section and identifier view
 * under one fixed key, with defaults in place of most read errors, and TRegistryIniFile forwards
 * to it behind the TCustomIniFile interface.
 */
#include "platform/rtl/Registry.h"

#include "platform/rtl/IniData.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRecursiveMutex>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace {

// Lock guards both Folder and Files. It has to be recursive: WithFile holds it while
// RegistryFileName calls RegistryFolder, which locks it again on the same thread.
struct RegistryState {
  QRecursiveMutex Lock;
  // Empty until SetRegistryFolder gives a folder; RegistryFolder then answers with the platform's
  // configuration location.
  String Folder;
  // One parsed file per path, shared by every TRegistry.
  std::map<String, std::unique_ptr<TIniData>> Files;
};

// The static local is built on the first call, so code that runs during start-up can reach the
// registry whatever the order of static initialisation.
RegistryState& State() {
  static RegistryState s;
  return s;
}

[[noreturn]] void RegError(const char* Format, const String& Name) { RaiseMsg<ERegistryException>(Format, Name); }

// Entry name that stands for a key's unnamed value, since an ini line needs something before the
// equals sign. ValueKey maps the empty name to it, ValueNames maps it back, and CheckWrite refuses
// it as an ordinary name so the two cannot collide.
const String kDefaultValue = QStringLiteral("@");

String ValueKey(const String& Name) { return Name.isEmpty() ? kDefaultValue : Name; }

// Normalises a key path: no leading, trailing or doubled separators.
String CleanPath(const String& Path) {
  QStringList parts;
  for (const String& p : Path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
    if (!Trim(p).isEmpty()) parts << p;
  return parts.join(QLatin1Char('\\'));
}

// True for a strict descendant at any depth, not for Path itself. The separator test keeps
// siblings with a common prefix apart: for Path Software\App (12 characters), Software\App\Sub has
// a backslash at index 12 and matches, while Software\AppX has an X there and does not. Under the
// empty root path every named section counts.
bool IsBelow(const String& Section, const String& Path) {
  if (Path.isEmpty()) return !Section.isEmpty();
  return Section.size() > Path.size() && Section[Path.size()] == QLatin1Char('\\') &&
         AnsiSameText(Section.left(Path.size()), Path);
}

// ---- value text -----------------------------------------------------------

String Quote(const String& S) {
  String r = QStringLiteral("\"");
  for (QChar c : S) {
    // Line breaks must be escaped because an entry occupies one line of the file; backslash and
    // quote are escaped so that Unquote can find the real closing quote.
    switch (c.unicode()) {
      case '\\': r += QLatin1String("\\\\"); break;
      case '"': r += QLatin1String("\\\""); break;
      case '\r': r += QLatin1String("\\r"); break;
      case '\n': r += QLatin1String("\\n"); break;
      default: r += c;
    }
  }
  return r + QLatin1Char('"');
}

// Reverses Quote. It starts at index 1, so the caller must have checked that the text opens with a
// quote. Reading stops at the first unescaped quote, or at the end when there is none. An escape
// other than r or n yields the character itself, which covers the escaped backslash and quote.
String Unquote(const String& S) {
  String r;
  for (qsizetype i = 1; i < S.size(); ++i) {
    QChar c = S[i];
    if (c == QLatin1Char('"')) break;
    if (c == QLatin1Char('\\') && i + 1 < S.size()) {
      QChar n = S[++i];
      r += n == QLatin1Char('r') ? QChar('\r') : n == QLatin1Char('n') ? QChar('\n') : n;
    } else {
      r += c;
    }
  }
  return r;
}

// Picks the strings that would not survive as bare text: those with blanks or control characters
// at either end, those with line breaks, and those DecodeRegValue would take for another form. The
// string dword:5, stored bare, would come back as an integer. An empty string needs no quotes, as
// empty text already decodes to an empty rdString.
bool NeedsQuotes(const String& S) {
  if (S.isEmpty()) return false;
  return S[0].unicode() <= ' ' || S.back().unicode() <= ' ' || S.startsWith(QLatin1Char('"')) ||
         S.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive) ||
         S.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive) ||
         S.startsWith(QLatin1String("expand:"), Qt::CaseInsensitive) || S.contains(QLatin1Char('\r')) ||
         S.contains(QLatin1Char('\n'));
}

// Turns a value into its file text; DecodeRegValue must recognise every prefix written here, and
// NeedsQuotes must guard it. Integers become eight hex digits of the unsigned 32-bit pattern, so
// 10 gives dword:0000000a and -1 gives dword:ffffffff.
String Encode(TRegDataType Type, const Variant& V) {
  switch (Type) {
    case rdInteger: return QStringLiteral("dword:%1").arg(uint32_t(V.AsInteger()), 8, 16, QLatin1Char('0'));
    case rdBinary: {
      // Binary data travels in the Variant as hex digits, not raw bytes. The digits 01ab become
      // the bytes 01 and AB and are stored as hex:01,ab.
      const QByteArray bytes = QByteArray::fromHex(V.AsString().toLatin1());
      return QStringLiteral("hex:") + String::fromLatin1(bytes.toHex(','));
    }
    case rdExpandString: return QStringLiteral("expand:") + Quote(V.AsString());
    default: {
      const String s = V.AsString();
      return NeedsQuotes(s) ? Quote(s) : s;
    }
  }
}

TRegDataType DecodeRegValue(const String& Text, Variant* Value) {
  // Quotes are tested before the prefixes, so a quoted string that begins with dword: or hex:
  // stays a string.
  if (Text.startsWith(QLatin1Char('"'))) {
    *Value = Variant(Unquote(Text));
    return rdString;
  }
  if (Text.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
    bool ok = false;
    const uint32_t v = Text.mid(6).trimmed().toUInt(&ok, 16);
    *Value = Variant(Integer(v));
    // Malformed digits are reported through the type: the value is then 0 with rdUnknown, which
    // ReadRequired rejects as a wrong type.
    return ok ? rdInteger : rdUnknown;
  }
  if (Text.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
    const String digits = Text.mid(4).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    *Value = Variant(digits);  // kept as hex digits
    return rdBinary;
  }
  if (Text.startsWith(QLatin1String("expand:"), Qt::CaseInsensitive)) {
    *Value = Variant(Unquote(Text.mid(7).trimmed()));
    return rdExpandString;
  }
  *Value = Variant(Text);
  return rdString;
}

// Runs Op on the root key's file, reloading it when it changed on disk and
// saving it when Op changed it.
template <typename Op>
auto WithFile(HKEY Root, Op op) {
  // The lock is held from the lookup to the save, so reload, Op and save form one step for the
  // other threads of this process. Op receives a reference into the shared cache and must not keep
  // it beyond the call.
  RegistryState& s = State();
  QMutexLocker lock(&s.Lock);
  const String file = RegistryFileName(Root);
  auto& data = s.Files[file];
  if (!data) data = std::make_unique<TIniData>();
  if (data->Changed(file)) data->LoadFile(file);
  // Cleared before Op so that save reacts only to what Op itself changes; a pure read leaves the
  // file untouched.
  data->Modified = false;
  auto save = [&] {
    if (!data->Modified) return;
    // The folder is made at the first save, so merely reading a registry that does not exist yet
    // creates nothing on disk.
    QDir().mkpath(QFileInfo(file).absolutePath());
    data->SaveFile(file);
  };
  if constexpr (std::is_void_v<decltype(op(*data))>) {
    op(*data);
    save();
  } else {
    // The result is held by value so that the save can run before returning, still under the lock.
    auto r = op(*data);
    save();
    return r;
  }
}

}  // namespace

String RegistryFolder() {
  RegistryState& s = State();
  QMutexLocker lock(&s.Lock);
  if (!s.Folder.isEmpty()) return s.Folder;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/registry");
}

void SetRegistryFolder(const String& Folder) {
  RegistryState& s = State();
  QMutexLocker lock(&s.Lock);
  s.Folder = Folder;
  // The cached files belong to the old folder. Dropping them makes the next access parse from the
  // new one.
  s.Files.clear();
}

String RegistryFileName(HKEY RootKey) {
  String name;
  switch (RootKey) {
    case HKEY_CLASSES_ROOT: name = QStringLiteral("HKEY_CLASSES_ROOT"); break;
    case HKEY_CURRENT_USER: name = QStringLiteral("HKEY_CURRENT_USER"); break;
    case HKEY_LOCAL_MACHINE: name = QStringLiteral("HKEY_LOCAL_MACHINE"); break;
    case HKEY_USERS: name = QStringLiteral("HKEY_USERS"); break;
    case HKEY_CURRENT_CONFIG: name = QStringLiteral("HKEY_CURRENT_CONFIG"); break;
    // Any other root gets a file named by its handle in hex, padded to eight digits: 0x10 gives
    // HKEY_00000010.
    default: name = QStringLiteral("HKEY_%1").arg(quint64(RootKey), 8, 16, QLatin1Char('0'));
  }
  return RegistryFolder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

// ---- TRegistry ------------------------------------------------------------

void TRegistry::SetRootKey(HKEY Value) {
  // The open path belongs to the old root, so it is closed before the root changes.
  CloseKey();
  FRootKey = Value;
}

// A key with a leading backslash is taken from the root, any other from the open key. With
// Software\App open, Sub resolves to Software\App\Sub and \Other to Other.
String TRegistry::PathOf(const String& Key) const {
  if (Key.startsWith(QLatin1Char('\\')) || FCurrentPath.isEmpty()) return CleanPath(Key);
  return CleanPath(FCurrentPath + QLatin1Char('\\') + Key);
}

// A key exists when it has a section or when a deeper one does: a lone section A\B\C makes A and
// A\B exist as well. The root always exists.
bool TRegistry::PathExists(const String& Path) {
  if (Path.isEmpty()) return true;
  return WithFile(FRootKey, [&](TIniData& d) {
    for (const String& s : d.SectionNames())
      if (AnsiSameText(s, Path) || IsBelow(s, Path)) return true;
    return false;
  });
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  const String path = PathOf(Key);
  if (!PathExists(path)) {
    if (!CanCreate) return false;
    if (FAccess == KEY_READ) return false;
    WithFile(FRootKey, [&](TIniData& d) { d.AddSection(path); });
  }
  // Reached only on success, so a failed open leaves the previous key and its read-only state in
  // force.
  FCurrentPath = path;
  FReadOnly = (FAccess & KEY_SET_VALUE) == 0;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  const String path = PathOf(Key);
  if (!PathExists(path)) return false;
  FCurrentPath = path;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FReadOnly = false;
}

bool TRegistry::CreateKey(const String& Key) {
  const String path = PathOf(Key);
  if (path.isEmpty()) return true;
  if ((FAccess & KEY_CREATE_SUB_KEY) == 0) RegError(SRegCreateFailed, Key);
  WithFile(FRootKey, [&](TIniData& d) { d.AddSection(path); });
  return true;
}

// Refuses the root, because RemoveKey with an empty path would match every named section in the
// file.
bool TRegistry::DeleteKey(const String& Key) {
  const String path = PathOf(Key);
  if (path.isEmpty() || !PathExists(path)) return false;
  return RemoveKey(path);
}

bool TRegistry::RemoveKey(const String& Path) {
  return WithFile(FRootKey, [&](TIniData& d) {
    bool any = false;
    // Deletes the whole subtree, as subkeys are separate sections. EraseSection stands before the
    // || so that it still runs once any is true.
    for (const String& s : d.SectionNames())
      if (AnsiSameText(s, Path) || IsBelow(s, Path)) any = d.EraseSection(s) || any;
    return any;
  });
}

bool TRegistry::KeyExists(const String& Key) { return PathExists(PathOf(Key)); }

// Lists direct children, including those known only from deeper sections. For Path A, the sections
// A\B\C and A\b give the rests B\C and b, whose first parts match without regard to case, so the
// result is the single name B.
QStringList TRegistry::SubKeyNames(const String& Path) {
  return WithFile(FRootKey, [&](TIniData& d) {
    QStringList r;
    for (const String& s : d.SectionNames()) {
      if (!IsBelow(s, Path)) continue;
      const String rest = Path.isEmpty() ? s : s.mid(Path.size() + 1);
      const String child = rest.section(QLatin1Char('\\'), 0, 0);
      bool seen = false;
      for (const String& c : r) seen = seen || AnsiSameText(c, child);
      if (!seen) r << child;
    }
    return r;
  });
}

QStringList TRegistry::ValueNames(const String& Path) {
  return WithFile(FRootKey, [&](TIniData& d) {
    QStringList r;
    for (const String& n : d.KeyNames(Path)) r << (n == kDefaultValue ? String() : n);
    return r;
  });
}

bool TRegistry::HasSubKeys() { return !SubKeyNames(FCurrentPath).isEmpty(); }

void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->Clear();
  for (const String& n : SubKeyNames(FCurrentPath)) Strings->Add(n);
}

void TRegistry::GetValueNames(TStrings* Strings) {
  Strings->Clear();
  for (const String& n : ValueNames(FCurrentPath)) Strings->Add(n);
}

// Shared by all typed reads. Type and Value may be null when the caller does not need them, and
// both are left alone when the value is missing. The found flag tells a missing value from one
// stored as empty text.
bool TRegistry::ReadValue(const String& Path, const String& Name, TRegDataType* Type, Variant* Value) {
  bool found = false;
  const String text = WithFile(FRootKey, [&](TIniData& d) { return d.Read(Path, ValueKey(Name), &found); });
  if (!found) return false;
  Variant v;
  const TRegDataType t = DecodeRegValue(text, &v);
  if (Type) *Type = t;
  if (Value) *Value = v;
  return true;
}

// Runs before the file is touched. The refused names could not be read back from an ini line: an
// equals sign would end the name early, a leading bracket or semicolon would look like a section
// or comment. The empty name passes and addresses the default value.
void TRegistry::CheckWrite(const String& Name) const {
  if (FReadOnly || (FAccess & KEY_SET_VALUE) == 0) RegError(SRegSetDataFailed, Name);
  if (Name.contains(QLatin1Char('=')) || Name.contains(QLatin1Char('\r')) || Name.contains(QLatin1Char('\n')) ||
      Trim(Name) != Name || Name.startsWith(QLatin1Char('[')) || Name.startsWith(QLatin1Char(';')) ||
      Name == kDefaultValue)
    RegError(SRegInvalidValueName, Name);
}

void TRegistry::WriteValue(const String& Path, const String& Name, TRegDataType Type, const Variant& Value) {
  CheckWrite(Name);
  WithFile(FRootKey, [&](TIniData& d) { d.Write(Path, ValueKey(Name), Encode(Type, Value)); });
}

bool TRegistry::RemoveValue(const String& Path, const String& Name) {
  if (FReadOnly) RegError(SRegSetDataFailed, Name);
  return WithFile(FRootKey, [&](TIniData& d) { return d.DeleteKey(Path, ValueKey(Name)); });
}

bool TRegistry::ValueExists(const String& Name) { return ReadValue(FCurrentPath, Name, nullptr, nullptr); }

bool TRegistry::DeleteValue(const String& Name) { return RemoveValue(FCurrentPath, Name); }

TRegDataType TRegistry::GetDataType(const String& Name) {
  TRegDataType t = rdUnknown;
  return ReadValue(FCurrentPath, Name, &t, nullptr) ? t : rdUnknown;
}

// Gives the size as the Windows registry counts it, or -1 for a missing value. Binary 01ab is 4
// digits, so 2 bytes; strings count two bytes per UTF-16 unit plus the terminator, so abc gives 8.
int TRegistry::GetDataSize(const String& Name) {
  TRegDataType t = rdUnknown;
  Variant v;
  if (!ReadValue(FCurrentPath, Name, &t, &v)) return -1;
  switch (t) {
    case rdInteger: return 4;
    case rdBinary: return int(v.AsString().size() / 2);
    default: return int(v.AsString().size() + 1) * 2;
  }
}

// A missing value gives an empty string, unlike ReadInteger and ReadBinaryData, which raise
// through ReadRequired; a value of another type raises. Expandable strings come back with their
// variables unexpanded.
String TRegistry::ReadString(const String& Name) {
  TRegDataType t = rdUnknown;
  Variant v;
  if (!ReadValue(FCurrentPath, Name, &t, &v)) return String();
  if (t != rdString && t != rdExpandString) RegError(SInvalidRegType, Name);
  return v.AsString();
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  WriteValue(FCurrentPath, Name, rdString, Variant(Value));
}

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  WriteValue(FCurrentPath, Name, rdExpandString, Variant(Value));
}

// Strict read: raises one error for a missing value and another for a type mismatch, with no
// conversion between types.
Variant TRegistry::ReadRequired(const String& Name, TRegDataType Type) {
  TRegDataType t = rdUnknown;
  Variant v;
  if (!ReadValue(FCurrentPath, Name, &t, &v)) RegError(SRegGetDataFailed, Name);
  if (t != Type) RegError(SInvalidRegType, Name);
  return v;
}

Integer TRegistry::ReadInteger(const String& Name) { return ReadRequired(Name, rdInteger).AsInteger(); }

void TRegistry::WriteInteger(const String& Name, Integer Value) {
  WriteValue(FCurrentPath, Name, rdInteger, Variant(Value));
}

QByteArray TRegistry::ReadBinaryData(const String& Name) {
  return QByteArray::fromHex(ReadRequired(Name, rdBinary).AsString().toLatin1());
}

void TRegistry::WriteBinaryData(const String& Name, const QByteArray& Data) {
  WriteValue(FCurrentPath, Name, rdBinary, Variant(String::fromLatin1(Data.toHex())));
}

// ---- TRegIniFile ----------------------------------------------------------

TRegIniFile::TRegIniFile(const String& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const String& FileName, LongWord AAccess) : TRegistry(AAccess), FFileName(FileName) {
  // The key is created only when the access mask includes KEY_CREATE_SUB_KEY. The result is not
  // checked, since reads and writes here build their path from FFileName through SectionPath and
  // not from the open key.
  OpenKey(FileName, (AAccess & KEY_CREATE_SUB_KEY) != 0);
}

String TRegIniFile::SectionPath(const String& Section) const {
  // The file's key even when it could not be opened (reads then give defaults).
  const String path = CleanPath(FFileName);
  if (Section.isEmpty()) return path;
  return CleanPath(path + QLatin1Char('\\') + Section);
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  TRegDataType t = rdUnknown;
  Variant v;
  if (!ReadValue(SectionPath(Section), Ident, &t, &v)) return Default;
  // Integers are shown in decimal, so dword:0000000a reads as 10. Binary data has no text form
  // here and gives Default.
  if (t == rdInteger) return String::number(v.AsInteger());
  if (t == rdBinary) return Default;
  return v.AsString();
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  WriteValue(SectionPath(Section), Ident, rdString, Variant(Value));
}

// Accepts both a true integer value and decimal text, because WriteInteger stores text. Text such
// as 42 with blanks around it parses; 4x gives Default.
Integer TRegIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  TRegDataType t = rdUnknown;
  Variant v;
  if (!ReadValue(SectionPath(Section), Ident, &t, &v)) return Default;
  if (t == rdInteger) return v.AsInteger();
  bool ok = false;
  const int n = Trim(v.AsString()).toInt(&ok);
  return ok ? n : Default;
}

void TRegIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, String::number(Value));
}

// Any non-zero number is true. Words such as true do not parse as a number and so give Default.
bool TRegIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->Clear();
  for (const String& n : ValueNames(SectionPath(Section))) Strings->Add(n);
}

void TRegIniFile::ReadSections(TStrings* Strings) {
  Strings->Clear();
  for (const String& n : SubKeyNames(SectionPath(String()))) Strings->Add(n);
}

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->Clear();
  const String path = SectionPath(Section);
  // Each value is read again by name, converted as in ReadString; a binary value therefore gives
  // its name with nothing after the equals sign.
  for (const String& n : ValueNames(path)) Strings->Add(n + QLatin1Char('=') + ReadString(Section, n, String()));
}

void TRegIniFile::EraseSection(const String& Section) {
  if (Section.isEmpty()) return;  // never the key itself
  RemoveKey(SectionPath(Section));
}

// Removes one value, not a key, unlike TRegistry::DeleteKey with its single argument.
void TRegIniFile::DeleteKey(const String& Section, const String& Ident) { RemoveValue(SectionPath(Section), Ident); }

// ---- TRegistryIniFile -----------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const String& FileName, LongWord AAccess)
    : TCustomIniFile(FileName), FRegIniFile(std::make_unique<TRegIniFile>(FileName, AAccess)) {}

TRegistryIniFile::~TRegistryIniFile() = default;

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  return FRegIniFile->ReadString(Section, Ident, Default);
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  FRegIniFile->WriteString(Section, Ident, Value);
}

Integer TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  return FRegIniFile->ReadInteger(Section, Ident, Default);
}

void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  FRegIniFile->WriteInteger(Section, Ident, Value);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
  FRegIniFile->ReadSection(Section, Strings);
}

void TRegistryIniFile::ReadSections(TStrings* Strings) { FRegIniFile->ReadSections(Strings); }

void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  FRegIniFile->ReadSectionValues(Section, Strings);
}

void TRegistryIniFile::EraseSection(const String& Section) { FRegIniFile->EraseSection(Section); }

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) { FRegIniFile->DeleteKey(Section, Ident); }

// A class's publishing functions are compiled only where its RTL_CLASS_IMPL stands, so each of
// these classes needs its own line.
RTL_CLASS_IMPL(TRegistry)
RTL_CLASS_IMPL(TRegIniFile)
RTL_CLASS_IMPL(TRegistryIniFile)
