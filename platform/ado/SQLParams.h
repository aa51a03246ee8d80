#pragma once
// The ":name" parameter markers of an SQL text.

#include "platform/rtl/Types.h"

#include <QStringList>

#include <vector>

struct TParsedSQL {
  // The text with every marker replaced by "?", ready for the driver.
  String Text;
  // The distinct parameter names in order of first appearance.
  QStringList Names;
  // For each "?" in Text, the index into Names of the parameter it takes.
  std::vector<int> Occurrences;
};

// Finds ":name" markers (a name is letters, digits and "_", or any text in
// double quotes after the colon) outside quoted literals, quoted identifiers
// and comments ("-- ", "#" to the end of the line, "/* */"). Inside literals
// only a doubled quote escapes (the connection's session has no backslash
// escapes). A doubled colon
// stands for one colon and starts no marker. Names are matched
// case-insensitively.
TParsedSQL ParseSQLParams(const String& sql);
