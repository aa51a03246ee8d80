#pragma once
// The registry, kept in INI-format files.
//
// Each root key is one file in the registry folder (by default
// "registry" under the user's configuration folder of the application, e.g.
// ~/.config/<org>/<app>/registry/HKEY_CURRENT_USER.ini). A key is a section
// named by its full path ("Software\Velmora\Grid"); its values are the
// section's lines. The unnamed (default) value of a key is "@". Values are
// written as
//   plain text                  a string (quoted "..." with \" \\ \r \n
//                               escapes when it would be ambiguous),
//   dword:0000000a              an integer,
//   hex:01,ff                   binary data,
//   expand:"..."                an expandable string.
// Key and value names match without regard to case. Every change is written
// at once; instances share the files and see each other's changes.

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/OwnedPtr.h"

#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QStringList>

class TStrings;

using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

constexpr LongWord KEY_QUERY_VALUE = 0x0001;
constexpr LongWord KEY_SET_VALUE = 0x0002;
constexpr LongWord KEY_CREATE_SUB_KEY = 0x0004;
constexpr LongWord KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr LongWord KEY_READ = 0x20019;
constexpr LongWord KEY_WRITE = 0x20006;
constexpr LongWord KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The folder holding the registry files; "" restores the default.
String RegistryFolder();
void SetRegistryFolder(const String& Folder);
// The file of a root key.
String RegistryFileName(HKEY RootKey);

class TRegistry : public TObject {
  RTL_CLASS(TRegistry, TObject)
 public:
  TRegistry() = default;
  explicit TRegistry(LongWord AAccess) : FAccess(AAccess) {}

  HKEY RootKey() const { return FRootKey; }
  // Closes the current key.
  void SetRootKey(HKEY Value);
  LongWord Access() const { return FAccess; }
  void SetAccess(LongWord Value) { FAccess = Value; }
  // Accepted for compatibility; every change is written at once.
  bool LazyWrite() const { return FLazyWrite; }
  void SetLazyWrite(bool Value) { FLazyWrite = Value; }
  // Path of the open key ("" for the root).
  const String& CurrentPath() const { return FCurrentPath; }

  // Key is absolute when it starts with '\', else relative to the open key.
  // False when it does not exist and CanCreate is false.
  bool OpenKey(const String& Key, bool CanCreate);
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  bool CreateKey(const String& Key);
  // Deletes the key with its subkeys and values; false when absent.
  bool DeleteKey(const String& Key);
  bool KeyExists(const String& Key);
  bool HasSubKeys();
  // Names of the open key's direct subkeys / values ("" for the default value).
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);

  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  TRegDataType GetDataType(const String& Name);
  // Bytes the value holds (UTF-16 text with its terminator for strings); -1
  // when absent.
  int GetDataSize(const String& Name);

  // "" when absent; ERegistryException "Invalid data type for 'X'" for a
  // value of another type.
  String ReadString(const String& Name);
  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  // ERegistryException "Failed to get data for 'X'" when absent.
  Integer ReadInteger(const String& Name);
  void WriteInteger(const String& Name, Integer Value);
  bool ReadBool(const String& Name) { return ReadInteger(Name) != 0; }
  void WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  QByteArray ReadBinaryData(const String& Name);
  void WriteBinaryData(const String& Name, const QByteArray& Data);

 protected:
  // The same operations on a key path (for TRegIniFile's sections).
  String PathOf(const String& Key) const;
  bool ReadValue(const String& Path, const String& Name, TRegDataType* Type, Variant* Value);
  void WriteValue(const String& Path, const String& Name, TRegDataType Type, const Variant& Value);
  bool RemoveValue(const String& Path, const String& Name);
  bool RemoveKey(const String& Path);
  QStringList ValueNames(const String& Path);
  QStringList SubKeyNames(const String& Path);
  bool PathExists(const String& Path);
  void CheckWrite(const String& Name) const;

 private:
  // Value Name of the current key, which must be there and of that type.
  Variant ReadRequired(const String& Name, TRegDataType Type);

  HKEY FRootKey = HKEY_CURRENT_USER;
  LongWord FAccess = KEY_ALL_ACCESS;
  bool FLazyWrite = true;
  bool FReadOnly = false;
  String FCurrentPath;
};

// A registry key used as an INI file: sections are its subkeys ("" the key
// itself), idents its values. Integers and Booleans are written as text.
class TRegIniFile : public TRegistry {
  RTL_CLASS(TRegIniFile, TRegistry)
 public:
  // Opens (creating) the key FileName under HKEY_CURRENT_USER.
  explicit TRegIniFile(const String& FileName);
  TRegIniFile(const String& FileName, LongWord AAccess);

  const String& FileName() const { return FFileName; }

  String ReadString(const String& Section, const String& Ident, const String& Default);
  void WriteString(const String& Section, const String& Ident, const String& Value);
  // A number stored as text or as an integer; Default when absent or not a number.
  Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
  void WriteInteger(const String& Section, const String& Ident, Integer Value);
  bool ReadBool(const String& Section, const String& Ident, bool Default);
  void WriteBool(const String& Section, const String& Ident, bool Value);
  void ReadSection(const String& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  void ReadSectionValues(const String& Section, TStrings* Strings);
  void EraseSection(const String& Section);
  void DeleteKey(const String& Section, const String& Ident);
  using TRegistry::DeleteKey;

 private:
  String SectionPath(const String& Section) const;
  String FFileName;
};

// TRegIniFile behind the TCustomIniFile interface.
class TRegistryIniFile : public TCustomIniFile {
  RTL_CLASS(TRegistryIniFile, TCustomIniFile)
 public:
  explicit TRegistryIniFile(const String& FileName, LongWord AAccess = KEY_ALL_ACCESS);
  ~TRegistryIniFile() override;

  TRegIniFile* RegIniFile() const { return FRegIniFile.get(); }

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  Integer ReadInteger(const String& Section, const String& Ident, Integer Default) override;
  void WriteInteger(const String& Section, const String& Ident, Integer Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override {}

 private:
  TOwnedPtr<TRegIniFile> FRegIniFile;
};
