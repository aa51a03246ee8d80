#pragma once
// The parsed content of an INI-format file, shared by the INI file classes
// and the registry stand-in. Keeps every line it does not interpret.

#include "platform/rtl/Types.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

class TIniData {
 public:
  // Reads FileName; a missing file gives empty content. Remembers the file's
  // time stamp for Changed().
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
  struct Sec {
    String Name;
    std::vector<String> Lines;
  };
  Sec* FindSection(const String& Section);
  const Sec* FindSection(const String& Section) const;
  // Index of the line holding Ident, or -1.
  static int FindKey(const Sec& S, const String& Ident);

  std::vector<String> FPreamble;
  std::vector<Sec> FSections;
  String FLineBreak = QStringLiteral("\r\n");
  bool FStamped = false;
  bool FExisted = false;
  QDateTime FStamp;
  qint64 FSize = -1;
};
