#pragma once
// ADO connection strings: reading the "key=value;" list, turning it into the
// ODBC connection string the driver manager takes, and building the string
// the application connects with from its settings.

#include "platform/rtl/Types.h"

#include <utility>
#include <vector>

// One "key=value" item, the value unquoted.
using TConnectionStringItem = std::pair<String, String>;

// Splits an ADO (OLE DB) connection string into its items. Values may be
// enclosed in double or single quotes, a doubled quote standing for one;
// blanks around keys and unquoted values are dropped. Raises
// EOleException on an unterminated quoted value.
std::vector<TConnectionStringItem> ParseADOConnectionString(const String& s);

// Splits an ODBC connection string; values may be enclosed in braces, "}}"
// standing for one "}".
//
// Either reader refuses a string of more than 1 Mi characters with
// EOleException "Connection string is N characters long, more than the
// 1048576 allowed".
std::vector<TConnectionStringItem> ParseODBCConnectionString(const String& s);

// An ODBC connection string of the items, values braced where they need it.
String BuildODBCConnectionString(const std::vector<TConnectionStringItem>& items);

// The value of `key` (case-insensitive) among `items`; `found` tells whether it
// was there.
String ConnectionStringValue(const std::vector<TConnectionStringItem>& items, const String& key, bool* found = nullptr);

// The ODBC connection string for an ADO connection string: its "Extended
// Properties", completed with the user, password and database given at the
// ADO level when the ODBC part lacks them; a "Data Source" alone names a DSN.
String ODBCConnectionString(const String& adoConnectionString);

// The text with the value of every "PWD=" and "Password=" item (any case,
// quoted or braced) replaced by "***", for messages that may quote a
// connection string.
String MaskConnectionPasswords(const String& text);

// The database settings the application reads from its settings file, with
// their defaults.
struct TMySQLSettings {
  String User = QStringLiteral("root");
  String Password = QStringLiteral("739251wfy");
  String Host = QStringLiteral("127.0.0.1");
  int Port = 3306;
  String DB = QStringLiteral("morwick");
  String Driver = QStringLiteral("MySQL ODBC 5.3 Unicode Driver");
};

// The ADO connection string of the application:
//   Provider=MSDASQL.1;Password=P;Persist Security Info=True;User ID=U;
//   Extended Properties="DRIVER=D;UID=U;PWD=P;SERVER=H;DATABASE=B;PORT=N;COLUMN_SIZE_S32=1;";
//   Initial Catalog=B
// (one line). Ordinary values are written as they are; a value that would
// break the string (a ";", a quote, a brace, blanks at its ends) is quoted so
// that it reaches the driver intact. Settings that would make a string
// longer than the readers take raise EOleException before it is built.
String ADOConnectionString(const TMySQLSettings& s);
