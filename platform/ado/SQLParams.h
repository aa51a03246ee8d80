#pragma once
// The ":name" parameter markers of an SQL text, and the values of a
// parameter list bound to them for the driver.

#include "platform/ado/Odbc.h"
#include "platform/data/Params.h"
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
// case-insensitively. A text of more than 16 Mi characters (more than the
// server takes) raises EDatabaseError "SQL text is N characters long, more
// than the 16777216 allowed".
TParsedSQL ParseSQLParams(const String& sql);

// A Variant as an ODBC parameter value (null, integer, float, date and
// time, text).
TOdbcParam OdbcParamFromVariant(const Variant& v);

// ADO names its parameter list and parameters so.
using TParameters = TParams;
using TParameter = TParam;

// Rebuilds `params` for the markers of `sql`, keeping the values and types of
// names that stay.
void ADOUpdateParameters(TParameters& params, const String& sql);
// The ODBC values for the markers of a parsed statement; raises "Parameter
// 'X' not found" (prefixed by the owner's name) for a marker without a
// parameter.
std::vector<TOdbcParam> ADOBindParameters(const TParameters& params, const TParsedSQL& parsed, const TComponent* owner);
