#pragma once
// The parsed content of an INI-format file, shared by the INI file classes
// and the registry stand-in. Keeps every line it does not interpret.

#include "platform/rtl/Types.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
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
  //
  // A key deleted from a long section leaves its line marked gone (no
  // other line moves, so the index stays), and an erased section stays
  // marked erased; both are taken out once they are half of what there is,
  // so that deleting keys or sections one by one takes time linear in
  // their number. Whatever reads the lines passes over the marked ones.
  struct Sec {
    String Name;
    std::vector<String> Lines;
    // The first line of each key name, made on the first look-up and again
    // after lines are taken out.
    mutable QHash<String, int> Keys;
    mutable bool KeysMade = false;
    // The key names found on more than one line while making Keys.
    mutable QSet<String> Repeated;
    // Lines marked gone.
    size_t Gone = 0;
    bool Erased = false;
  };
  // Sections of at most this many lines are read through instead.
  static constexpr size_t kShortSection = 16;
  Sec* FindSection(const String& Section);
  const Sec* FindSection(const String& Section) const;
  // Adds a section of that name (there is none) at the end.
  Sec& AppendSection(const String& Name);
  void IndexSections();
  // Drops the marked sections and lines at the end of the content, so that
  // what is added next follows the last line that is there.
  void DropMarkedEnd();
  // Index of the line holding Ident, or -1.
  static int FindKey(const Sec& S, const String& Ident);

  std::vector<String> FPreamble;
  std::vector<Sec> FSections;
  // The index in FSections of each folded section name.
  QHash<String, size_t> FSectionIndex;
  // Sections marked erased.
  size_t FErased = 0;
  String FLineBreak = QStringLiteral("\r\n");
  bool FStamped = false;
  bool FExisted = false;
  QDateTime FStamp;
  qint64 FSize = -1;
};
