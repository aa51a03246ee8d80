#pragma once
// The parsed content of an INI-format file, shared by the INI file classes
// and the registry stand-in. Keeps every line it does not interpret.

#include "platform/rtl/Types.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <vector>

// The refusals of files no settings file comes near, raised as
// EIniFileException: the file's name, its size or line count, the limit.
constexpr char SIniFileTooLarge[] = "%1 is too large for a settings file: %2 bytes, at most %3";
constexpr char SIniTooManyLines[] = "%1 has too many lines for a settings file: more than %2";

class TIniData {
 public:
  // The largest file read, in bytes, and the most lines; a larger one
  // raises EIniFileException.
  static constexpr qint64 kMaxFileSize = qint64(16) << 20;
  static constexpr int kMaxLines = 1000000;

  // Reads FileName; a missing file gives empty content. Remembers the file's
  // time stamp for Changed(). A file over kMaxFileSize or kMaxLines raises
  // EIniFileException.
  void LoadFile(const String& FileName);
  // Writes atomically; raises EIniFileException "Unable to write to <file>".
  void SaveFile(const String& FileName);
  // True when the file on disk differs from the one last loaded or saved.
  bool Changed(const String& FileName) const;

  void SetText(const String& Text);
  String Text() const;
  QStringList Lines() const;
  void Clear();

  // The trimmed value, or nullptr-like absence through Found.
  String Read(const String& Section, const String& Ident, bool* Found) const;
  void Write(const String& Section, const String& Ident, const String& Value);
  bool EraseSection(const String& Section);
  bool DeleteKey(const String& Section, const String& Ident);
  bool SectionExists(const String& Section) const;
  // Adds an empty section when there is none of that name.
  void AddSection(const String& Section);
  QStringList SectionNames() const;
  QStringList KeyNames(const String& Section) const;
  // "Name=Value" with both parts trimmed.
  QStringList SectionValues(const String& Section) const;

  bool Modified = false;

 private:
  // Sections and keys are looked up by their names folded to one case, as
  // AnsiSameText compares them: a file of many sections or keys is read and
  // read back in time linear in its size.
  struct Sec {
    String Name;
    std::vector<String> Lines;
    // The first line of each key name, made on the first look-up and again
    // after a line is removed.
    mutable QHash<String, int> Keys;
    mutable bool KeysMade = false;
  };
  // Sections of at most this many lines are read through instead.
  static constexpr size_t kShortSection = 16;
  Sec* FindSection(const String& Section);
  const Sec* FindSection(const String& Section) const;
  // Adds a section of that name (there is none) at the end.
  Sec& AppendSection(const String& Name);
  void IndexSections();
  // Index of the line holding Ident, or -1.
  static int FindKey(const Sec& S, const String& Ident);

  std::vector<String> FPreamble;
  std::vector<Sec> FSections;
  // The index in FSections of each folded section name.
  QHash<String, size_t> FSectionIndex;
  String FLineBreak = QStringLiteral("\r\n");
  bool FStamped = false;
  bool FExisted = false;
  QDateTime FStamp;
  qint64 FSize = -1;
};
