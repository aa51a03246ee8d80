#pragma once
// A thin layer over the ODBC call interface (unixODBC): handles, diagnostics,
// statements with bound parameters and typed fetching of their results. The
// ADO components are built on it; nothing here knows about datasets.
//
// Text travels as UTF-16 (the wide call interface), so every text column and
// parameter round-trips whatever the connection's character set.

#include "platform/ado/OleException.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Types.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Kinds of column values as the fetch delivers them.
enum class TOdbcKind {
  Integer,   // up to 64-bit signed (unsigned 64-bit beyond the range is delivered as Decimal)
  Float,     // double
  Decimal,   // fixed-point, delivered as its decimal text ("123.45")
  String,    // bounded text (VARCHAR, CHAR)
  Memo,      // unbounded text (TEXT, LONGTEXT)
  Date,      // date only
  Time,      // time of day only
  DateTime,  // date and time
  Bytes,     // binary
  Boolean,   // BIT(1)
};

// A result column with what the driver says about it.
struct TOdbcColumn {
  String Name;        // the column's label in the result (alias if any)
  String Catalog;     // the database of BaseTable
  String BaseTable;   // the table the value comes from; empty for computed columns
  String BaseColumn;  // the column of BaseTable; empty for computed columns
  String TableAlias;  // the name the statement gave BaseTable ("m" in "main AS m")
  TOdbcKind Kind = TOdbcKind::String;
  short SqlType = 0;  // the SQL type code reported by the driver
  Int64 Size = 0;     // characters for text, digits for numbers, bytes for binary
  short Decimals = 0;
  bool Nullable = true;
  bool AutoIncrement = false;
  bool Unsigned = false;
};

// A parameter value to bind.
struct TOdbcParam {
  enum Kind { Null, Integer, Float, Text, Date, DateTime, Bytes, Boolean };
  Kind Type = Null;
  Int64 Int = 0;
  double Dbl = 0;
  String Str;
  QByteArray Data;
  TDateTime When = 0;

  static TOdbcParam FromNull() { return {}; }
  static TOdbcParam FromInt(Int64 v) {
    TOdbcParam p;
    p.Type = Integer;
    p.Int = v;
    return p;
  }
  static TOdbcParam FromFloat(double v) {
    TOdbcParam p;
    p.Type = Float;
    p.Dbl = v;
    return p;
  }
  static TOdbcParam FromText(const String& v) {
    TOdbcParam p;
    p.Type = Text;
    p.Str = v;
    return p;
  }
  static TOdbcParam FromBool(bool v) {
    TOdbcParam p;
    p.Type = Boolean;
    p.Int = v ? 1 : 0;
    return p;
  }
  static TOdbcParam FromDate(TDateTime v) {
    TOdbcParam p;
    p.Type = Date;
    p.When = v;
    return p;
  }
  // Rounded to FractionDigits decimals of a second (a DATETIME(n) column's n).
  static TOdbcParam FromDateTime(TDateTime v, int fractionDigits = 6) {
    TOdbcParam p;
    p.Type = DateTime;
    p.When = v;
    p.Int = fractionDigits;
    return p;
  }
  static TOdbcParam FromBytes(const QByteArray& v) {
    TOdbcParam p;
    p.Type = Bytes;
    p.Data = v;
    return p;
  }
};

// Receives the rows of a result one value at a time, in column order. Text
// comes as UTF-8 bytes (valid until the call returns), whatever the
// session's character set.
class TOdbcRowSink {
 public:
  virtual ~TOdbcRowSink() = default;
  virtual void BeginRow() {}
  virtual void EndRow() {}
  virtual void Null(int col) = 0;
  virtual void Int(int col, Int64 v) = 0;  // Integer and Boolean columns
  virtual void Float(int col, double v) = 0;
  // String and Memo columns, and Decimal ones as their exact digits
  // ("-123.45").
  virtual void Text(int col, const char* utf8, qsizetype len) = 0;
  // Date, DateTime and Time columns; a date with a zero month or day is
  // Null, a time a signed span of days.
  virtual void When(int col, TDateTime v) = 0;
  virtual void Bytes(int col, const char* data, qsizetype len) = 0;
  // A value of a megabyte or more, in a buffer of its own the sink may keep.
  virtual void LargeText(int col, QByteArray&& utf8) { Text(col, utf8.constData(), utf8.size()); }
  virtual void LargeBytes(int col, QByteArray&& data) { Bytes(col, data.constData(), data.size()); }
};

// Days since 1899-12-30 (the fraction the time of day) and back, to the
// microsecond (a TDateTime of this era resolves better than half of one).
TDateTime OdbcEncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                             int microsecond = 0);
void OdbcDecodeDateTime(TDateTime v, int& year, int& month, int& day, int& hour, int& minute, int& second,
                        int& microsecond);
// "yyyy-mm-dd hh:nn:ss", with FractionDigits decimals of a second (rounded).
String OdbcDateTimeText(TDateTime v, int fractionDigits = 0);
// A TIME value of the server ("-838:59:59.999999" .. "838:59:59.999999": a
// signed span, not a time of day) as days and back; false for a text that is
// no TIME (hours of more than nine digits included).
bool OdbcParseTime(const String& text, TDateTime& out);
String OdbcTimeText(TDateTime v);
// A DECIMAL value of the server as its exact digits ("-123.4567") in a
// currency; false when it has more than four decimals (other than trailing
// zeros) or fourteen digits before the point.
bool OdbcDecimalToCurrency(const String& text, Currency& out);

// Quotes an identifier with backticks (doubling any backtick inside).
String OdbcQuoteIdentifier(const String& name);

// The most bytes a fetched value may take: the largest packet the server
// sends (its max_allowed_packet is at most 1 GiB).
constexpr Int64 kOdbcMaxValueBytes = Int64(1) << 30;
// The room a fetched text or binary value needs that did not fit its buffer
// of Width bytes (Terminator bytes of them for the terminator), from the
// length the driver reports for it (Indicator, in bytes; -4, SQL_NO_TOTAL:
// not known, the room grows fourfold), or 0 when it fitted or is Null (-1).
// A length past kOdbcMaxValueBytes, or one that is no length, raises
// EOleException naming Column: the driver's word is not taken for an
// allocation of any size.
Int64 OdbcValueRoom(const String& Column, Int64 Indicator, Int64 Width, int Terminator);

class TOdbcStatement;

// The program's sign that it waits for the database server (a busy
// cursor): called with true before each round trip to the server (a
// statement, a commit or rollback, a change of the commit mode, a connect)
// and with false when it is back. It must not raise. Empty until a program
// installs one; InstallServerWaitSign({}) removes it.
using TServerWaitSign = std::function<void(bool Waiting)>;
void InstallServerWaitSign(TServerWaitSign Sign);

// One connection to a data source.
class TOdbcConnection {
 public:
  TOdbcConnection();
  ~TOdbcConnection();
  TOdbcConnection(const TOdbcConnection&) = delete;
  TOdbcConnection& operator=(const TOdbcConnection&) = delete;

  // Connects with an ODBC connection string ("DRIVER=...;SERVER=...;").
  // Unless the string says otherwise, text travels as utf8mb4, the server
  // reports the rows a statement matched (not only those it changed), and
  // the timeouts below bound the connect and every answer of the server.
  // Raises EOleException with the driver's message on failure, with any
  // password in it masked; a NUL in the string raises before connecting.
  void Connect(const String& odbcConnectionString);
  void Disconnect();
  // Connected and not lost: after a failure that lost the connection (see
  // EOleException::ConnectionLost) this is false until the next Connect.
  bool Connected() const { return FDbc != nullptr && !FLost; }
  // Seconds to wait for the server when connecting, and for each answer of
  // the server to a statement (0: no limit). Both take effect at Connect. A
  // statement whose answer does not come in time raises "Query timeout
  // expired" (state HYT00) and loses the connection.
  void SetLoginTimeout(int seconds) { FLoginTimeout = seconds; }
  void SetCommandTimeout(int seconds) { FCommandTimeout = seconds; }
  // Whether the session's text arrives as UTF-8 (utf8mb4, utf8mb3): then
  // fetches decode it themselves; any other character set the session has
  // is converted by the driver.
  bool TextIsUtf8() const { return FTextIsUtf8; }

  void SetAutoCommit(bool on);
  void Commit();
  void Rollback();

  // Runs a statement that returns no rows; returns the rows it affected
  // (matched, for an UPDATE).
  Int64 Execute(const String& sql, const std::vector<TOdbcParam>& params = {});

  // The warnings, notes and errors the server recorded for the last
  // statement (SHOW WARNINGS): Description the text, NativeError the code,
  // SQLState the level ("Warning", "Note", "Error").
  std::vector<TADOError> ServerWarnings();

  // The primary-key columns of a table of a database ("" the current one),
  // in key order; cached per connection by database and table. The first
  // question about a database learns the keys of all its tables in one
  // statement.
  QStringList PrimaryKey(const String& catalog, const String& table);

  // Called with the text of every statement before it runs.
  std::function<void(const String& sql)> OnWillExecute;
  // Called with every error this connection raises, before it is raised.
  std::function<void(const EOleException& error)> OnFailure;
  // A fault for tests: asked with the text of each statement run through
  // Execute ("COMMIT" for Commit) after the server carried it out; true
  // loses the answer as a connection cut at that moment does: the statement
  // took effect, the connection is lost and "Lost connection to server
  // during query" (2013) is raised.
  std::function<bool(const String& sql)> OnAnswerLost;

  // Whether the statements run now belong to a write (a change of data or
  // its transaction) rather than a read: a failure of the connection then
  // says that what was typed stayed in its window
  // (LocalDriverFailureMessage). Set by the layer above around its writes.
  bool Writing() const { return FWriting; }
  void SetWriting(bool Value) { FWriting = Value; }

  // Diagnostics of the last failed call.
  const std::vector<TADOError>& LastErrors() const { return FErrors; }
  void ClearErrors() { FErrors.clear(); }

  void* Handle() const { return FDbc; }

  // Raises the diagnostics of a failed call on `handle` of `handleType` as an
  // EOleException (recording them in LastErrors); marks the connection lost
  // when they say so.
  [[noreturn]] void RaiseDiagnostics(short handleType, void* handle, const String& fallback);
  // As RaiseDiagnostics, for a statement that started at `startedMs`
  // (a monotonic clock): a lost connection after the command timeout is
  // reported as the timeout it is.
  [[noreturn]] void RaiseStatementDiagnostics(void* stmt, const String& fallback, Int64 startedMs);

  // What the driver said of a statement text's result columns, kept so
  // that the text run again with the same columns (names, types, sizes,
  // signedness, auto-increment) takes their base tables, columns, aliases
  // and databases from here instead of four driver calls a column.
  // Forgotten at Disconnect and when a statement that may change tables
  // or the current database runs here (ALTER, CREATE, DROP, RENAME, USE).
  struct TDescribed {
    std::vector<TOdbcColumn> Columns;
    bool Sources = false;  // described with their sources
  };
  // The description of Sql's columns when it matches Columns (as just
  // described, without their base tables) and has those when WithSources asks
  // for them; else null. The statements of this connection ask it and
  // remember what they described; a statement about to run forgets them
  // all when it may change columns.
  const TDescribed* Described(const String& Sql, const std::vector<TOdbcColumn>& Columns, bool WithSources) const;
  void RememberDescribed(const String& Sql, const std::vector<TOdbcColumn>& Columns, bool WithSources);
  void ForgetDescribedBefore(const String& Sql);

 private:
  [[noreturn]] void Raise(const EOleException& e);
  // Learns the keys of every table of Catalog (see PrimaryKey).
  void LearnPrimaryKeys(const String& catalog);
  // Raises as the connection's answer to Sql was lost, when OnAnswerLost says so.
  void AnswerOf(const String& sql);

  void* FDbc = nullptr;
  bool FLost = false;
  bool FWriting = false;
  bool FTextIsUtf8 = true;
  int FLoginTimeout = 15;
  int FCommandTimeout = 30;
  std::vector<TADOError> FErrors;
  std::map<std::pair<String, String>, QStringList> FKeys;
  // The databases whose tables' keys were learned in one go.
  QStringList FKeyCatalogs;
  std::map<String, TDescribed> FDescribed;
};

// A statement on a connection.
class TOdbcStatement {
 public:
  explicit TOdbcStatement(TOdbcConnection& conn);
  ~TOdbcStatement();
  TOdbcStatement(const TOdbcStatement&) = delete;
  TOdbcStatement& operator=(const TOdbcStatement&) = delete;

  // Runs `sql` whose "?" markers take `params` in order. Afterwards the result
  // columns (if any) and the affected-row count are known.
  void Execute(const String& sql, const std::vector<TOdbcParam>& params = {});
  // Whether Execute asks the driver where each result column comes from
  // (its base table and column, alias, database, auto-increment), as a
  // dataset that writes back needs; a look-up read for its values only
  // leaves it off and saves five driver calls a column. On by default.
  // The connection remembers them per statement text (see
  // TOdbcConnection::TDescribed): a text run again asks the driver only
  // for the columns' names and types.
  void SetDescribeSources(bool Value) { FDescribeSources = Value; }

  bool HasResult() const { return !FColumns.empty(); }
  const std::vector<TOdbcColumn>& Columns() const { return FColumns; }
  // Rows affected by an INSERT/UPDATE/DELETE; -1 when unknown.
  Int64 RowsAffected() const { return FRowsAffected; }

  // Fetches every remaining row into `sink`; returns the number of rows.
  // Rows come in blocks into bound column arrays; a value longer than its
  // column's buffer makes the buffer grow and the block come again.
  Int64 FetchAll(TOdbcRowSink& sink);

  // Closes the cursor so that the statement can run again.
  void Close();

 private:
  void Describe(const String& sql);

  TOdbcConnection& FConn;
  void* FStmt = nullptr;
  Int64 FStarted = 0;
  std::vector<TOdbcColumn> FColumns;
  Int64 FRowsAffected = -1;
  bool FDescribeSources = true;
};

// The result of a query as plain values, for tests and small look-ups; its
// columns tell their names and kinds, not their sources.
struct TOdbcTable {
  std::vector<TOdbcColumn> Columns;
  // Values as text: integers and floats in C locale, dates "yyyy-mm-dd
  // hh:nn:ss"; nulls are a null String.
  std::vector<std::vector<String>> Rows;
};
TOdbcTable OdbcQuery(TOdbcConnection& conn, const String& sql, const std::vector<TOdbcParam>& params = {});
