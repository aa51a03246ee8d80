#pragma once
// INI files.
//
// Format: "[Section]" lines open sections; "Name=Value" lines hold values.
// Section and value names match without regard to case (Cyrillic too). Names
// and values are read trimmed, exactly as written otherwise (no unquoting).
// Lines starting with ';' are comments. Anything the reader does not use
// (comments, lines without '=', lines before the first section) is kept and
// written back unchanged, and so is the file's line-break style (new files
// get CR LF). Files are read as UTF-8 (or the 8-bit code page when they are
// not valid UTF-8) and written as UTF-8, replaced atomically.
//
// Reads never fail on bad data: an absent or unparsable value gives the
// default. Writes refuse what would corrupt the file (a line break in a
// value, '=' or a line break in a name, ']' in a section name) with
// EIniFileException, and failures to write the file raise EIniFileException
// "Unable to write to <file>".
//
// TIniFile writes the file on every change and re-reads it when it changed
// on disk; TMemIniFile reads it once and writes it on UpdateFile.

#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TStrings;
class TStream;
class TIniData;

class TCustomIniFile : public TObject {
  RTL_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
  ~TCustomIniFile() override;

  const String& FileName() const { return FFileName; }

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal, "$FF" or "0xFF" (hexadecimal up to 32 bits); anything else, or
  // a number outside the Integer range, gives Default.
  virtual Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
  virtual void WriteInteger(const String& Section, const String& Ident, Integer Value);
  // An integer value: 0 is False, anything else True; a non-integer text
  // gives Default.
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
  // Writes "1" or "0".
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);
  // Floats and dates in the current format settings (FloatToStr, DateToStr,
  // ...); unparsable text gives Default.
  virtual double ReadFloat(const String& Section, const String& Name, double Default);
  virtual void WriteFloat(const String& Section, const String& Name, double Value);
  virtual TDateTime ReadDate(const String& Section, const String& Name, TDateTime Default);
  virtual void WriteDate(const String& Section, const String& Name, TDateTime Value);
  virtual TDateTime ReadDateTime(const String& Section, const String& Name, TDateTime Default);
  virtual void WriteDateTime(const String& Section, const String& Name, TDateTime Value);
  virtual TDateTime ReadTime(const String& Section, const String& Name, TDateTime Default);
  virtual void WriteTime(const String& Section, const String& Name, TDateTime Value);
  // Bytes as upper-case hexadecimal text. Reading writes the bytes into Value
  // at its position and returns their count (0 when absent or not hex); a
  // memory stream's position is left where the bytes start.
  virtual int ReadBinaryStream(const String& Section, const String& Name, TStream* Value);
  // Writes the bytes from Value's position to its end.
  virtual void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);

  virtual bool SectionExists(const String& Section);
  virtual bool ValueExists(const String& Section, const String& Ident);
  // The names of the section's values, in file order.
  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
  // The section names, in file order.
  virtual void ReadSections(TStrings* Strings) = 0;
  // The section's "Name=Value" lines.
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  // Writes pending changes to the file.
  virtual void UpdateFile() = 0;

 protected:
  void SetFileName(const String& Value) { FFileName = Value; }
  // Raise EIniFileException for names and values that would corrupt the file.
  static void CheckSectionName(const String& Section);
  static void CheckIdent(const String& Ident);
  static void CheckValue(const String& Ident, const String& Value);

 private:
  String FFileName;
};

// An INI file held in memory: read when created (a missing file is an empty
// one), written by UpdateFile.
class TMemIniFile : public TCustomIniFile {
  RTL_CLASS(TMemIniFile, TCustomIniFile)
 public:
  explicit TMemIniFile(const String& FileName);
  ~TMemIniFile() override;

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override;

  // Forgets every section (the file is untouched until UpdateFile).
  void Clear();
  // The whole content as lines.
  void GetStrings(TStrings* List);
  // Replaces the content with these lines.
  void SetStrings(TStrings* List);
  // Changes the file UpdateFile writes; Reload reads the new file.
  void Rename(const String& FileName, bool Reload);

 private:
  TOwnedPtr<TIniData> FData;
};

// An INI file on disk: every change is written at once, and reads see what
// another writer put in the file since.
class TIniFile : public TCustomIniFile {
  RTL_CLASS(TIniFile, TCustomIniFile)
 public:
  explicit TIniFile(const String& FileName);
  ~TIniFile() override;

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Nothing is pending: changes are written as they happen.
  void UpdateFile() override;
  // The file's lines as they are on disk.
  void GetStrings(TStrings* List);
  // Replaces the file's content with these lines.
  void SetStrings(TStrings* List);

 private:
  TIniData& Fresh();
  TOwnedPtr<TIniData> FData;
};
