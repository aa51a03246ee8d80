#include "platform/ado/Odbc.h"

#include "platform/ado/ADOConsts.h"
#include "platform/ado/ConnectionString.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <malloc.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use 2-byte wide characters");

namespace {

const String kSource = String::fromUtf8(SSourceProvider);

SQLHENV Environment() {
  static SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
      RaiseOle(SSourceProvider, SDriverManagerInit);
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  return env;
}

// The text as a zero-terminated UTF-16 buffer the wide calls take.
std::vector<SQLWCHAR> Wide(const String& s) {
  std::vector<SQLWCHAR> w(size_t(s.size()) + 1, 0);
  if (!s.isEmpty()) std::memcpy(w.data(), s.utf16(), size_t(s.size()) * sizeof(SQLWCHAR));
  return w;
}

String FromWide(const SQLWCHAR* w, qsizetype chars) { return String(reinterpret_cast<const QChar*>(w), chars); }

std::vector<TADOError> Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::vector<TADOError> out;
  if (!handle) return out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR msg[2048];
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, msg, SQLSMALLINT(std::size(msg)), &len);
    if (!SQL_SUCCEEDED(rc)) break;
    TADOError e;
    e.SQLState = FromWide(state, 5);
    e.NativeError = int(native);
    e.Description = MaskConnectionPasswords(FromWide(msg, std::min<qsizetype>(len, qsizetype(std::size(msg)) - 1)));
    e.Source = kSource;
    out.push_back(std::move(e));
  }
  return out;
}

const qint64 kDayOfOrigin = QDate(1899, 12, 30).toJulianDay();

}  // namespace

TDateTime OdbcEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int microsecond) {
  QDate d(year, month, day);
  const long double days = d.isValid() ? (long double)(d.toJulianDay() - kDayOfOrigin) : 0.0L;
  // Rounded once, to the nearest double: decoding gives the microsecond
  // back while a double resolves better than half of one (the years 1900 to
  // 2079).
  const long double frac = ((hour * 3600.0L + minute * 60.0L + second) * 1e6L + microsecond) / 86400e6L;
  return double(days < 0 ? days - frac : days + frac);
}

void OdbcDecodeDateTime(TDateTime v, int& year, int& month, int& day, int& hour, int& minute, int& second,
                        int& microsecond) {
  double days = std::trunc(v);
  double frac = std::fabs(v - days);
  qint64 us = qint64(std::llround(frac * 86400e6));
  if (us >= 86400000000LL) {  // rounding reached the next day
    us -= 86400000000LL;
    days += v < 0 ? -1 : 1;
  }
  QDate d = QDate::fromJulianDay(qint64(days) + kDayOfOrigin);
  year = d.year();
  month = d.month();
  day = d.day();
  hour = int(us / 3600000000LL);
  minute = int(us / 60000000 % 60);
  second = int(us / 1000000 % 60);
  microsecond = int(us % 1000000);
}

String OdbcDateTimeText(TDateTime v, int fractionDigits) {
  int y, m, d, h, mi, sec, us;
  OdbcDecodeDateTime(v, y, m, d, h, mi, sec, us);
  String s = QStringLiteral("%1-%2-%3 %4:%5:%6")
                 .arg(y, 4, 10, QLatin1Char('0'))
                 .arg(m, 2, 10, QLatin1Char('0'))
                 .arg(d, 2, 10, QLatin1Char('0'))
                 .arg(h, 2, 10, QLatin1Char('0'))
                 .arg(mi, 2, 10, QLatin1Char('0'))
                 .arg(sec, 2, 10, QLatin1Char('0'));
  fractionDigits = std::clamp(fractionDigits, 0, 6);
  if (fractionDigits > 0) {
    const int unit = int(std::pow(10.0, 6 - fractionDigits));
    const int fraction = std::min(999999, (us + unit / 2) / unit * unit) / unit;
    s += QLatin1Char('.') + String::number(fraction).rightJustified(fractionDigits, QLatin1Char('0'));
  }
  return s;
}

// The longest TIME and DECIMAL texts the server sends ("-838:59:59.999999",
// 65 digits, a sign and a point) with room to spare: a longer text is no
// value of either kind and is not copied or matched.
constexpr qsizetype kMaxValueTextLength = 128;

bool OdbcParseTime(const String& text, TDateTime& out) {
  if (text.size() > kMaxValueTextLength) return false;
  // The server's hours stay within 838; at most nine digits keep the
  // microseconds of any hours the pattern takes within 64 bits.
  static const QRegularExpression time(QStringLiteral(R"(^\s*(-?)(\d{1,9}):(\d{1,2}):(\d{1,2})(?:\.(\d{1,6}))?\s*$)"));
  const QRegularExpressionMatch m = time.match(text);
  if (!m.hasMatch()) return false;
  const qint64 us =
      (m.captured(2).toLongLong() * 3600 + m.captured(3).toLongLong() * 60 + m.captured(4).toLongLong()) * 1000000 +
      m.captured(5).leftJustified(6, QLatin1Char('0')).toLongLong();
  out = (m.captured(1).isEmpty() ? 1.0 : -1.0) * double(us) / 86400e6;
  return true;
}

bool OdbcDecimalToCurrency(const String& text, Currency& out) {
  if (text.size() > kMaxValueTextLength) return false;
  String t = text.trimmed();
  bool neg = t.startsWith(QLatin1Char('-'));
  if (neg || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  qsizetype dot = t.indexOf(QLatin1Char('.'));
  String ip = dot < 0 ? t : t.left(dot);
  String fp = dot < 0 ? String() : t.mid(dot + 1);
  while (fp.size() > 4 && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
  if (fp.size() > 4 || ip.size() > 14) return false;
  bool ok1 = true, ok2 = true;
  Int64 i = ip.isEmpty() ? 0 : ip.toLongLong(&ok1);
  Int64 f = fp.isEmpty() ? 0 : fp.leftJustified(4, QLatin1Char('0')).toLongLong(&ok2);
  if (!ok1 || !ok2) return false;
  Int64 raw = i * Currency::Scale + f;
  out = Currency::FromRaw(neg ? -raw : raw);
  return true;
}

String OdbcTimeText(TDateTime v) {
  const qint64 us = std::llround(std::fabs(v) * 86400e6);
  String s = QStringLiteral("%1%2:%3:%4")
                 .arg(v < 0 && us != 0 ? QStringLiteral("-") : String())
                 .arg(us / 3600000000LL, 2, 10, QLatin1Char('0'))
                 .arg(us / 60000000 % 60, 2, 10, QLatin1Char('0'))
                 .arg(us / 1000000 % 60, 2, 10, QLatin1Char('0'));
  if (us % 1000000) s += QLatin1Char('.') + String::number(us % 1000000).rightJustified(6, QLatin1Char('0'));
  return s;
}

String OdbcQuoteIdentifier(const String& name) {
  String s = name;
  s.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + s + QLatin1Char('`');
}

// ---------------------------------------------------------------------------
// Connection

TOdbcConnection::TOdbcConnection() = default;

TOdbcConnection::~TOdbcConnection() { Disconnect(); }

namespace {

// A monotonic clock in milliseconds, for timing statements.
Int64 NowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// The program's sign of a wait for the server, around one round trip.
TServerWaitSign& ServerWaitSign() {
  static TServerWaitSign sign;
  return sign;
}

class TServerWaitScope {
 public:
  TServerWaitScope() {
    if (ServerWaitSign()) ServerWaitSign()(true);
  }
  ~TServerWaitScope() {
    if (ServerWaitSign()) ServerWaitSign()(false);
  }
  TServerWaitScope(const TServerWaitScope&) = delete;
  TServerWaitScope& operator=(const TServerWaitScope&) = delete;
};

bool IsLost(const TADOError& e) {
  return EOleException(e.Description, e.Source, e.SQLState, e.NativeError).ConnectionLost();
}

// The connection string as it goes to the driver: the caller's items, and
// the settings this layer relies on where the caller gave none.
String DriverConnectionString(const String& given, int loginTimeout, int commandTimeout) {
  std::vector<TConnectionStringItem> items = ParseODBCConnectionString(given);
  auto has = [&](const char* key) {
    bool found = false;
    ConnectionStringValue(items, QString::fromLatin1(key), &found);
    return found;
  };
  // Text as utf8mb4, unless the string names a character set of its own.
  if (!has("CHARSET")) items.emplace_back(QStringLiteral("CHARSET"), QStringLiteral("utf8mb4"));
  if (loginTimeout > 0 && !has("CONN_TIMEOUT"))
    items.emplace_back(QStringLiteral("CONN_TIMEOUT"), String::number(loginTimeout));
  if (commandTimeout > 0) {
    if (!has("READ_TIMEOUT")) items.emplace_back(QStringLiteral("READ_TIMEOUT"), String::number(commandTimeout));
    if (!has("WRITE_TIMEOUT")) items.emplace_back(QStringLiteral("WRITE_TIMEOUT"), String::number(commandTimeout));
  }
  // Option 2: UPDATE reports the rows it matched, so that an update that
  // writes the values a row already has still finds its row.
  qulonglong option = 0;
  for (auto it = items.begin(); it != items.end();) {
    if (it->first.compare(QStringLiteral("OPTION"), Qt::CaseInsensitive) == 0) {
      option |= it->second.trimmed().toULongLong();
      it = items.erase(it);
    } else {
      ++it;
    }
  }
  items.emplace_back(QStringLiteral("OPTION"), String::number(option | 2));
  return BuildODBCConnectionString(items);
}

}  // namespace

void TOdbcConnection::RaiseDiagnostics(short handleType, void* handle, const String& fallback) {
  FErrors = Diagnostics(handleType, handle);
  if (FErrors.empty()) {
    TADOError e;
    e.Description = fallback;
    e.Source = kSource;
    FErrors.push_back(e);
  }
  // Several records (a warning before the error, say) are joined as the
  // driver manager would show them; usually there is one. The first error
  // (not warning) gives the state and code.
  const TADOError* first = nullptr;
  String msg;
  for (const TADOError& e : FErrors) {
    if (IsLost(e)) FLost = true;
    if (e.SQLState.startsWith(QStringLiteral("01"))) continue;  // warnings
    if (!first) first = &e;
    if (!msg.isEmpty()) msg += QLatin1Char('\n');
    msg += e.Description;
  }
  if (!first) first = &FErrors.front();
  if (msg.isEmpty()) msg = first->Description;
  Raise(EOleException(msg, kSource, first->SQLState, first->NativeError));
}

namespace {

// E in the words of the data layer's messages in force (the driver's text
// kept below them), for a failure the user can meet whatever the statement.
EOleException InWordsInForce(const EOleException& e, bool writing) {
  const String local = LocalDriverFailureMessage(e.SQLState(), e.NativeError(), e.Message(),
                                                 writing ? TDriverFailureDuring::Writing : TDriverFailureDuring::Reading);
  return local.isEmpty() ? e : EOleException(local, e.Source(), e.SQLState(), e.NativeError());
}

}  // namespace

void TOdbcConnection::Raise(const EOleException& e) {
  const EOleException raised = InWordsInForce(e, FWriting);
  if (OnFailure) OnFailure(raised);
  throw raised;
}

void TOdbcConnection::AnswerOf(const String& sql) {
  if (!OnAnswerLost || !OnAnswerLost(sql)) return;
  // The server did what it was asked; its answer and the connection are gone.
  SQLDisconnect(FDbc);
  FLost = true;
  TADOError e;
  e.Description = QStringLiteral("Lost connection to server during query");
  e.SQLState = QStringLiteral("HY000");
  e.NativeError = 2013;
  e.Source = kSource;
  FErrors = {e};
  Raise(EOleException(e.Description, e.Source, e.SQLState, e.NativeError));
}

void TOdbcConnection::RaiseStatementDiagnostics(void* stmt, const String& fallback, Int64 startedMs) {
  try {
    RaiseDiagnostics(SQL_HANDLE_STMT, stmt, fallback);
  } catch (const EOleException& e) {
    // The client library gives up on a server that does not answer within
    // the read timeout by dropping the connection; say what happened.
    if (e.ConnectionLost() && FCommandTimeout > 0 && NowMs() - startedMs >= Int64(FCommandTimeout) * 1000 - 100) {
      TADOError t;
      t.Description = RtlMsg(SQueryTimeout);
      t.SQLState = String::fromUtf8(SQueryTimeoutState);
      t.NativeError = e.NativeError();
      t.Source = kSource;
      FErrors.insert(FErrors.begin(), t);
      throw InWordsInForce(EOleException(t.Description, kSource, t.SQLState, t.NativeError), FWriting);
    }
    throw;
  }
}

void TOdbcConnection::Connect(const String& odbcConnectionString) {
  Disconnect();
  FErrors.clear();
  if (odbcConnectionString.contains(QChar(0))) RaiseOle(SSourceProvider, SNulInConnectionString);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &dbc)))
    RaiseDiagnostics(SQL_HANDLE_ENV, Environment(), RtlMsg(SCannotAllocConnection));
  if (FLoginTimeout > 0)
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(FLoginTimeout)), 0);
  std::vector<SQLWCHAR> in = Wide(DriverConnectionString(odbcConnectionString, FLoginTimeout, FCommandTimeout));
  SQLWCHAR out[1024];
  SQLSMALLINT outLen = 0;
  SQLRETURN rc;
  {
    TServerWaitScope wait;
    rc = SQLDriverConnectW(dbc, nullptr, in.data(), SQLSMALLINT(in.size() - 1), out,
                                   SQLSMALLINT(std::size(out)), &outLen, SQL_DRIVER_NOPROMPT);
  }
  if (!SQL_SUCCEEDED(rc)) {
    std::vector<TADOError> diag = Diagnostics(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    FErrors = diag;
    if (FErrors.empty()) {
      TADOError e;
      e.Description = RtlMsg(SCannotConnect);
      e.Source = kSource;
      FErrors.push_back(e);
    }
    throw EOleException(FErrors.front().Description, kSource, FErrors.front().SQLState, FErrors.front().NativeError);
  }
  FDbc = dbc;
  FLost = false;
  // The character set the server sends text in (NULL: as stored, which a
  // session of this layer never asks for).
  FTextIsUtf8 = false;
  const String charset = OdbcQuery(*this, QStringLiteral("SELECT @@character_set_results")).Rows.at(0).at(0);
  FTextIsUtf8 = charset.startsWith(QStringLiteral("utf8"), Qt::CaseInsensitive);
}

void TOdbcConnection::Disconnect() {
  if (!FDbc) return;
  SQLDisconnect(FDbc);
  SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
  FDbc = nullptr;
  FLost = false;
  FKeys.clear();
  FKeyCatalogs.clear();
  FDescribed.clear();
}

namespace {

// Whether Sql may change the columns another text's result has: a change
// of a table or view, or of the current database.
bool MayChangeColumns(const String& Sql) {
  static const QRegularExpression kChange(QStringLiteral("^\\s*(ALTER|CREATE|DROP|RENAME|USE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  return kChange.match(Sql).hasMatch();
}

// The statement texts remembered at most; more are rarely the same text
// twice (values written into it).
constexpr size_t kDescribedTexts = 512;

}  // namespace

const TOdbcConnection::TDescribed* TOdbcConnection::Described(const String& Sql,
                                                             const std::vector<TOdbcColumn>& Columns,
                                                             bool WithSources) const {
  const auto it = FDescribed.find(Sql);
  if (it == FDescribed.end() || (WithSources && !it->second.Sources)) return nullptr;
  const std::vector<TOdbcColumn>& known = it->second.Columns;
  if (known.size() != Columns.size()) return nullptr;
  for (size_t i = 0; i < known.size(); ++i) {
    const TOdbcColumn& a = known[i];
    const TOdbcColumn& b = Columns[i];
    if (a.Name != b.Name || a.SqlType != b.SqlType || a.Size != b.Size || a.Decimals != b.Decimals ||
        a.Nullable != b.Nullable || a.Unsigned != b.Unsigned || (WithSources && a.AutoIncrement != b.AutoIncrement))
      return nullptr;
  }
  return &it->second;
}

void TOdbcConnection::RememberDescribed(const String& Sql, const std::vector<TOdbcColumn>& Columns,
                                        bool WithSources) {
  if (FDescribed.size() >= kDescribedTexts && !FDescribed.count(Sql)) FDescribed.clear();
  FDescribed[Sql] = TDescribed{Columns, WithSources};
}

void TOdbcConnection::ForgetDescribedBefore(const String& Sql) {
  if (!FDescribed.empty() && MayChangeColumns(Sql)) FDescribed.clear();
}

void TOdbcConnection::SetAutoCommit(bool on) {
  if (!Connected()) RaiseOle(SSourceProvider, SObjectClosed);
  SQLRETURN rc;
  {
    TServerWaitScope wait;
    rc = SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
  }
  if (!SQL_SUCCEEDED(rc)) RaiseDiagnostics(SQL_HANDLE_DBC, FDbc, RtlMsg(SCannotSetCommitMode));
}

void TOdbcConnection::Commit() {
  if (!Connected()) RaiseOle(SSourceProvider, SObjectClosed);
  SQLRETURN rc;
  {
    TServerWaitScope wait;
    rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_COMMIT);
  }
  if (!SQL_SUCCEEDED(rc)) RaiseDiagnostics(SQL_HANDLE_DBC, FDbc, RtlMsg(SCannotCommit));
  AnswerOf(QStringLiteral("COMMIT"));
}

void TOdbcConnection::Rollback() {
  if (!Connected()) RaiseOle(SSourceProvider, SObjectClosed);
  SQLRETURN rc;
  {
    TServerWaitScope wait;
    rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
  }
  if (!SQL_SUCCEEDED(rc)) RaiseDiagnostics(SQL_HANDLE_DBC, FDbc, RtlMsg(SCannotRollback));
}

Int64 TOdbcConnection::Execute(const String& sql, const std::vector<TOdbcParam>& params) {
  Int64 rows = 0;
  {
    TOdbcStatement st(*this);
    st.Execute(sql, params);
    rows = st.RowsAffected();
  }
  AnswerOf(sql);
  return rows;
}

std::vector<TADOError> TOdbcConnection::ServerWarnings() {
  TOdbcTable t = OdbcQuery(*this, QStringLiteral("SHOW WARNINGS"));
  std::vector<TADOError> out;
  for (const auto& row : t.Rows) {
    if (row.size() < 3) continue;
    TADOError e;
    e.SQLState = row[0];
    e.NativeError = row[1].toInt();
    e.Description = row[2];
    e.Source = kSource;
    out.push_back(std::move(e));
  }
  return out;
}

QStringList TOdbcConnection::PrimaryKey(const String& catalog, const String& table) {
  const std::pair<String, String> key{catalog, table};
  auto it = FKeys.find(key);
  if (it != FKeys.end()) return it->second;
  // The keys of every table of the database come in one statement, the
  // first time one of its tables is asked about: on a slow link each
  // statement costs the link's round trip, and a program opens many
  // tables of one database.
  if (!FKeyCatalogs.contains(catalog)) {
    FKeyCatalogs << catalog;
    LearnPrimaryKeys(catalog);
    it = FKeys.find(key);
    if (it != FKeys.end()) return it->second;
  }
  // A table the database did not list then (a view, a table made since):
  // SHOW KEYS lists the key's columns in order.
  String from = OdbcQuoteIdentifier(table);
  if (!catalog.isEmpty()) from = OdbcQuoteIdentifier(catalog) + QLatin1Char('.') + from;
  TOdbcTable t =
      OdbcQuery(*this, QStringLiteral("SHOW KEYS FROM ") + from + QStringLiteral(" WHERE Key_name = 'PRIMARY'"));
  int nameCol = -1, seqCol = -1;
  for (int i = 0; i < int(t.Columns.size()); ++i) {
    if (t.Columns[i].Name.compare(QStringLiteral("Column_name"), Qt::CaseInsensitive) == 0) nameCol = i;
    if (t.Columns[i].Name.compare(QStringLiteral("Seq_in_index"), Qt::CaseInsensitive) == 0) seqCol = i;
  }
  std::map<int, String> ordered;
  if (nameCol >= 0)
    for (const auto& row : t.Rows) ordered[seqCol >= 0 ? row[seqCol].toInt() : int(ordered.size()) + 1] = row[nameCol];
  QStringList keys;
  for (auto& [seq, name] : ordered) keys << name;
  FKeys[key] = keys;
  return keys;
}

void TOdbcConnection::LearnPrimaryKeys(const String& catalog) {
  // Every base table, with its key's columns in order (none: a table
  // without a primary key).
  const String sql = QStringLiteral(
                         "SELECT t.TABLE_NAME, k.COLUMN_NAME FROM information_schema.TABLES t "
                         "LEFT JOIN information_schema.KEY_COLUMN_USAGE k ON k.TABLE_SCHEMA = t.TABLE_SCHEMA "
                         "AND k.TABLE_NAME = t.TABLE_NAME AND k.CONSTRAINT_NAME = 'PRIMARY' "
                         "WHERE t.TABLE_SCHEMA = ") +
                     (catalog.isEmpty() ? QStringLiteral("DATABASE()") : QStringLiteral("?")) +
                     QStringLiteral(" AND t.TABLE_TYPE = 'BASE TABLE' ORDER BY t.TABLE_NAME, k.ORDINAL_POSITION");
  TOdbcTable t;
  try {
    t = OdbcQuery(*this, sql, catalog.isEmpty() ? std::vector<TOdbcParam>{} : std::vector<TOdbcParam>{
                                                                                  TOdbcParam::FromText(catalog)});
  } catch (const EOleException& e) {
    if (e.ConnectionLost()) throw;
    ClearErrors();  // a server without these views: table by table then
    return;
  }
  for (const auto& row : t.Rows) {
    QStringList& keys = FKeys[{catalog, row.at(0)}];
    if (!row.at(1).isNull()) keys << row.at(1);
  }
}

// ---------------------------------------------------------------------------
// Statement

TOdbcStatement::TOdbcStatement(TOdbcConnection& conn) : FConn(conn) {
  if (!conn.Connected()) RaiseOle(SSourceProvider, SObjectClosed);
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conn.Handle(), &st)))
    conn.RaiseDiagnostics(SQL_HANDLE_DBC, conn.Handle(), RtlMsg(SCannotAllocStatement));
  FStmt = st;
  // A static cursor: the driver keeps the whole result anyway, and a block
  // can be fetched again when a value did not fit its buffer.
  SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
}

TOdbcStatement::~TOdbcStatement() {
  if (FStmt) SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
}

void TOdbcStatement::Close() {
  if (FStmt) SQLFreeStmt(FStmt, SQL_CLOSE);
  FColumns.clear();
  FRowsAffected = -1;
}

namespace {

// Buffers of bound parameters; they must live until the statement has run.
struct BoundParam {
  std::vector<SQLWCHAR> Text;
  QByteArray Data;
  SQLBIGINT Int = 0;
  double Dbl = 0;
  SQL_DATE_STRUCT Date{};
  SQL_TIMESTAMP_STRUCT Stamp{};
  SQLLEN Ind = 0;
};

// Binds parameter n (1-based) of the statement to the value p, kept in b.
SQLRETURN BindParameter(SQLHSTMT st, SQLUSMALLINT n, const TOdbcParam& p, BoundParam& b) {
  switch (p.Type) {
    case TOdbcParam::Null:
      b.Ind = SQL_NULL_DATA;
      return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &b.Ind);
    case TOdbcParam::Integer:
    case TOdbcParam::Boolean:
      b.Int = p.Int;
      return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.Int, 0, nullptr);
    case TOdbcParam::Float:
      b.Dbl = p.Dbl;
      return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.Dbl, 0, nullptr);
    case TOdbcParam::Text: {
      b.Text = Wide(p.Str);
      b.Ind = SQLLEN(p.Str.size()) * SQLLEN(sizeof(SQLWCHAR));
      SQLULEN chars = std::max<SQLULEN>(1, SQLULEN(p.Str.size()));
      return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                              chars, 0, b.Text.data(), SQLLEN(b.Text.size() * sizeof(SQLWCHAR)), &b.Ind);
    }
    case TOdbcParam::Date:
    case TOdbcParam::DateTime: {
      // To the digits the column keeps: the nearest value a TDateTime can
      // hold there.
      TDateTime when = p.When;
      if (p.Type == TOdbcParam::DateTime && p.Int >= 0 && p.Int < 6) {
        const double unit = std::pow(10.0, 6 - double(p.Int)) / 86400e6;
        when = std::round(when / unit) * unit;
      }
      int y, m, d, h, mi, s, ms;
      OdbcDecodeDateTime(when, y, m, d, h, mi, s, ms);
      if (p.Type == TOdbcParam::DateTime && p.Int >= 0 && p.Int < 6) {
        const int unit = int(std::pow(10.0, 6 - double(p.Int)));
        ms = (ms + unit / 2) / unit * unit;
        if (ms >= 1000000) ms = 1000000 - unit;  // never into the next second
      }
      if (p.Type == TOdbcParam::Date) {
        b.Date = {SQLSMALLINT(y), SQLUSMALLINT(m), SQLUSMALLINT(d)};
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &b.Date, 0, nullptr);
      }
      b.Stamp = {SQLSMALLINT(y),   SQLUSMALLINT(m), SQLUSMALLINT(d),        SQLUSMALLINT(h),
                 SQLUSMALLINT(mi), SQLUSMALLINT(s), SQLUINTEGER(ms) * 1000u};
      return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &b.Stamp, 0,
                              nullptr);
    }
    case TOdbcParam::Bytes:
      b.Data = p.Data;
      b.Ind = SQLLEN(b.Data.size());
      return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                              std::max<SQLULEN>(1, SQLULEN(b.Data.size())), 0, b.Data.data(), b.Ind, &b.Ind);
  }
  return SQL_ERROR;
}

}  // namespace

void TOdbcStatement::Execute(const String& sql, const std::vector<TOdbcParam>& params) {
  Close();
  // The driver would end the text at a NUL and run the rest of it as a
  // shorter statement.
  if (sql.contains(QChar(0))) RaiseOle(SSourceProvider, SNulInStatement);
  // A parameter's number past 16 bits would bind as another one.
  constexpr size_t maxParams = std::numeric_limits<SQLUSMALLINT>::max();
  if (params.size() > maxParams) RaiseOle(SSourceProvider, STooManyParameters, int(maxParams), qint64(params.size()));
  if (FConn.OnWillExecute) FConn.OnWillExecute(sql);
  if (!FConn.Connected()) RaiseOle(SSourceProvider, SObjectClosed);
  FConn.ForgetDescribedBefore(sql);
  SQLHSTMT st = FStmt;
  SQLRETURN rc;
  FStarted = NowMs();
  {
    std::vector<BoundParam> bound(params.size());
    // The statement forgets the buffers before they go, however the run ends.
    auto unbind = ScopeExit([st] { SQLFreeStmt(st, SQL_RESET_PARAMS); });
    for (size_t i = 0; i < params.size(); ++i)
      if (!SQL_SUCCEEDED(BindParameter(st, SQLUSMALLINT(i + 1), params[i], bound[i])))
        FConn.RaiseDiagnostics(SQL_HANDLE_STMT, st, RtlMsg(SCannotBindParameter));
    std::vector<SQLWCHAR> text = Wide(sql);
    {
      TServerWaitScope wait;
      rc = SQLExecDirectW(st, text.data(), SQLINTEGER(sql.size()));
    }
    if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc))
      FConn.RaiseStatementDiagnostics(st, RtlMsg(SStatementFailed), FStarted);
  }
  SQLLEN affected = -1;
  if (rc != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(st, &affected)))
    FRowsAffected = affected;
  else
    FRowsAffected = 0;
  Describe(sql);
}

void TOdbcStatement::Describe(const String& sql) {
  FColumns.clear();
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(FStmt, &count)) || count <= 0) return;
  FColumns.resize(count);
  auto textAttr = [&](SQLUSMALLINT col, SQLUSMALLINT field) {
    SQLWCHAR buf[512];
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(FStmt, col, field, buf, sizeof(buf), &len, nullptr))) return String();
    return FromWide(buf, std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buf)) - 1));
  };
  auto numAttr = [&](SQLUSMALLINT col, SQLUSMALLINT field) {
    SQLLEN v = 0;
    SQLColAttributeW(FStmt, col, field, nullptr, 0, nullptr, &v);
    return v;
  };
  for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
    TOdbcColumn& c = FColumns[i - 1];
    SQLWCHAR name[512];
    SQLSMALLINT nameLen = 0, type = 0, decimals = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    if (!SQL_SUCCEEDED(SQLDescribeColW(FStmt, i, name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size, &decimals,
                                       &nullable)))
      FConn.RaiseDiagnostics(SQL_HANDLE_STMT, FStmt, RtlMsg(SCannotDescribe));
    c.Name = FromWide(name, std::min<qsizetype>(nameLen, qsizetype(std::size(name)) - 1));
    c.SqlType = type;
    c.Size = Int64(size);
    c.Decimals = decimals;
    c.Nullable = nullable != SQL_NO_NULLS;
    // Numbers the driver has at hand: with the above they tell a table
    // changed under the same text.
    c.Unsigned = numAttr(i, SQL_DESC_UNSIGNED) == SQL_TRUE;
    if (FDescribeSources) c.AutoIncrement = numAttr(i, SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
  }
  // The same text with the same columns as before: their sources too.
  const TOdbcConnection::TDescribed* known = FConn.Described(sql, FColumns, FDescribeSources);
  for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
    TOdbcColumn& c = FColumns[i - 1];
    if (known) {
      const TOdbcColumn& k = known->Columns[i - 1];
      if (FDescribeSources) {
        c.BaseTable = k.BaseTable;
        c.BaseColumn = k.BaseColumn;
        c.TableAlias = k.TableAlias;
        c.Catalog = k.Catalog;
      }
    } else {
      if (FDescribeSources) {
        c.BaseTable = textAttr(i, SQL_DESC_BASE_TABLE_NAME);
        c.BaseColumn = textAttr(i, SQL_DESC_BASE_COLUMN_NAME);
        c.TableAlias = textAttr(i, SQL_DESC_TABLE_NAME);
        c.Catalog = textAttr(i, SQL_DESC_CATALOG_NAME);
        if (c.BaseTable.isEmpty()) {
          c.BaseColumn.clear();
          c.TableAlias.clear();
          c.Catalog.clear();
        }
      }
    }
    const SQLSMALLINT type = c.SqlType;
    switch (type) {
      case SQL_TINYINT:
      case SQL_SMALLINT:
      case SQL_INTEGER: c.Kind = TOdbcKind::Integer; break;
      case SQL_BIGINT: c.Kind = c.Unsigned ? TOdbcKind::Decimal : TOdbcKind::Integer; break;
      case SQL_BIT: c.Kind = TOdbcKind::Boolean; break;
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE: c.Kind = TOdbcKind::Float; break;
      case SQL_DECIMAL:
      case SQL_NUMERIC: c.Kind = TOdbcKind::Decimal; break;
      case SQL_TYPE_DATE:
      case SQL_DATE: c.Kind = TOdbcKind::Date; break;
      case SQL_TYPE_TIME:
      case SQL_TIME: c.Kind = TOdbcKind::Time; break;
      case SQL_TYPE_TIMESTAMP:
      case SQL_TIMESTAMP: c.Kind = TOdbcKind::DateTime; break;
      case SQL_BINARY:
      case SQL_VARBINARY:
      case SQL_LONGVARBINARY: c.Kind = TOdbcKind::Bytes; break;
      case SQL_LONGVARCHAR:
      case SQL_WLONGVARCHAR: c.Kind = TOdbcKind::Memo; break;
      default:
        // Bounded text; the driver reports very long VARCHARs as such too.
        c.Kind = c.Size > 65535 || c.Size == 0 ? TOdbcKind::Memo : TOdbcKind::String;
        break;
    }
  }
  if (!known) FConn.RememberDescribed(sql, FColumns, FDescribeSources);
}

namespace {

// One column's block of values as the driver writes them.
struct TBoundColumn {
  SQLSMALLINT CType = SQL_C_CHAR;
  SQLLEN Width = 0;    // bytes per value
  bool Grows = false;  // text or bytes: a longer value makes it grow
  std::vector<char> Data;
  std::vector<SQLLEN> Ind;
  // A value of a megabyte or more is fetched alone, straight into a buffer
  // of its own that then goes to the sink as it is.
  QByteArray Large;
};

// Values at least this long are fetched one row at a time into a buffer of
// their own (a picture, a document), which the sink takes over.
constexpr SQLLEN kLargeValue = SQLLEN(1) << 20;

// A value longer than the buffer: its full length, or 0 when it fits.
SQLLEN NeededWidth(const TBoundColumn& b, SQLLEN ind, const TOdbcColumn& Column) {
  if (!b.Grows) return 0;
  const int terminator = b.CType == SQL_C_CHAR ? 1 : b.CType == SQL_C_WCHAR ? int(sizeof(SQLWCHAR)) : 0;
  return SQLLEN(OdbcValueRoom(Column.Name, ind, b.Width, terminator));
}

}  // namespace

Int64 OdbcValueRoom(const String& Column, Int64 Indicator, Int64 Width, int Terminator) {
  if (Indicator == SQL_NULL_DATA) return 0;
  Int64 need = 0;
  if (Indicator == SQL_NO_TOTAL)
    need = Width * 4;
  else if (Indicator >= 0)
    need = Indicator + Terminator > Width ? Indicator + Terminator : 0;
  else
    throw EOleException(RtlMsg(SValueWithoutLength, Column, Indicator), kSource);
  if (need > kOdbcMaxValueBytes + Terminator)
    throw EOleException(RtlMsg(SValueTooLong, Column, Indicator == SQL_NO_TOTAL ? need : Indicator, kOdbcMaxValueBytes),
                        kSource);
  return need;
}

Int64 TOdbcStatement::FetchAll(TOdbcRowSink& sink) {
  if (FColumns.empty()) return 0;
  const size_t n = FColumns.size();
  std::vector<TBoundColumn> cols(n);
  const bool utf8 = FConn.TextIsUtf8();
  SQLLEN rowWidth = 0;
  for (size_t i = 0; i < n; ++i) {
    const TOdbcColumn& c = FColumns[i];
    TBoundColumn& b = cols[i];
    // A text column's buffer starts at its declared size (characters of up
    // to four bytes), within bounds; memos and blobs start small.
    const SQLLEN declared = c.Size > 0 && c.Size < 16384 ? SQLLEN(c.Size) : 256;
    switch (c.Kind) {
      case TOdbcKind::Integer:
      case TOdbcKind::Boolean: b.CType = SQL_C_SBIGINT, b.Width = 8; break;
      case TOdbcKind::Float: b.CType = SQL_C_DOUBLE, b.Width = 8; break;
      case TOdbcKind::Date:
      case TOdbcKind::DateTime: b.CType = SQL_C_TYPE_TIMESTAMP, b.Width = SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT)); break;
      case TOdbcKind::Time: b.CType = SQL_C_CHAR, b.Width = 32, b.Grows = true; break;
      case TOdbcKind::Decimal:
        b.CType = SQL_C_CHAR, b.Width = std::max<SQLLEN>(32, declared + 4), b.Grows = true;
        break;
      case TOdbcKind::Bytes: b.CType = SQL_C_BINARY, b.Width = std::min<SQLLEN>(declared, 1024), b.Grows = true; break;
      case TOdbcKind::String:
      case TOdbcKind::Memo:
        b.Grows = true;
        if (utf8) {
          b.CType = SQL_C_CHAR;
          b.Width = std::min<SQLLEN>(declared * 4, 1024) + 1;
        } else {
          // Another character set: the driver converts it to UTF-16.
          b.CType = SQL_C_WCHAR;
          b.Width = (std::min<SQLLEN>(declared, 512) + 1) * SQLLEN(sizeof(SQLWCHAR));
        }
        break;
    }
    rowWidth += b.Width + SQLLEN(sizeof(SQLLEN));
  }
  // Blocks of about 1 MB; a result the driver holds whole and that has
  // fewer rows than a block gets buffers for its rows only (a dialog's
  // one-row statement need not clear and give back a megabyte).
  SQLULEN rows = SQLULEN(std::clamp<SQLLEN>((1 << 20) / std::max<SQLLEN>(1, rowWidth), 16, 1024));
  SQLLEN held = 0;
  if (SQL_SUCCEEDED(SQLRowCount(FStmt, &held)) && held > 0) rows = std::min(rows, SQLULEN(held));
  bool large = false;  // more than one block, or values past their buffers
  SQLULEN fetched = 0;
  auto fail = [&] { FConn.RaiseStatementDiagnostics(FStmt, RtlMsg(SCannotFetch), FStarted); };
  auto bind = [&] {
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(FStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0))) fail();
    for (size_t i = 0; i < n; ++i) {
      TBoundColumn& b = cols[i];
      b.Ind.assign(rows, 0);
      char* data = nullptr;
      if (!b.Large.isNull()) {
        data = b.Large.data();
        b.Data = std::vector<char>();
      } else {
        b.Data.assign(size_t(b.Width) * rows, 0);
        data = b.Data.data();
      }
      if (!SQL_SUCCEEDED(SQLBindCol(FStmt, SQLUSMALLINT(i + 1), b.CType, data, b.Width, b.Ind.data()))) fail();
    }
  };
  if (!SQL_SUCCEEDED(SQLSetStmtAttr(FStmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0)) ||
      !SQL_SUCCEEDED(SQLSetStmtAttr(FStmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)))
    fail();
  bind();
  // However the fetch ends, the statement forgets the buffers and the
  // cursor. The driver kept the whole result in many small blocks of the
  // heap; now that they are free, the pages of a large result go back to
  // the system rather than staying with the process (a result of one block
  // of values that fit leaves too little to be worth the walk through the
  // heap).
  auto unbind = ScopeExit([this, &large] {
    SQLFreeStmt(FStmt, SQL_UNBIND);
    SQLFreeStmt(FStmt, SQL_CLOSE);
    SQLSetStmtAttr(FStmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    if (large) malloc_trim(0);
  });

  String wide;
  QByteArray bytes;
  // Hands row R of the block to the sink; a value fetched into a buffer of
  // its own goes over as it is.
  auto emitRow = [&](SQLULEN r) {
    sink.BeginRow();
    for (size_t i = 0; i < n; ++i) {
      TBoundColumn& b = cols[i];
      const SQLLEN ind = b.Ind[r];
      const int col = int(i);
      if (ind == SQL_NULL_DATA) {
        sink.Null(col);
        continue;
      }
      const char* p = b.Large.isNull() ? b.Data.data() + size_t(b.Width) * r : b.Large.constData();
      switch (FColumns[i].Kind) {
        case TOdbcKind::Integer:
        case TOdbcKind::Boolean: sink.Int(col, *reinterpret_cast<const SQLBIGINT*>(p)); break;
        case TOdbcKind::Float: sink.Float(col, *reinterpret_cast<const double*>(p)); break;
        case TOdbcKind::Date:
        case TOdbcKind::DateTime: {
          const auto& ts = *reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(p);
          if (ts.year == 0 || ts.month == 0 || ts.day == 0)
            sink.Null(col);  // the server's zero dates have no calendar value
          else
            sink.When(col, OdbcEncodeDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                                              int(ts.fraction / 1000)));
          break;
        }
        case TOdbcKind::Time: {
          TDateTime v = 0;
          if (OdbcParseTime(String::fromLatin1(p, ind), v))
            sink.When(col, v);
          else
            sink.Null(col);
          break;
        }
        case TOdbcKind::Bytes:
          if (!b.Large.isNull()) {
            b.Large.truncate(ind);
            sink.LargeBytes(col, std::move(b.Large));
            b.Large = QByteArray();
          } else {
            sink.Bytes(col, p, ind);
          }
          break;
        default:
          if (b.CType == SQL_C_WCHAR) {
            wide = String(reinterpret_cast<const QChar*>(p), ind / qsizetype(sizeof(SQLWCHAR)));
            bytes = wide.toUtf8();
            sink.Text(col, bytes.constData(), bytes.size());
          } else if (!b.Large.isNull()) {
            b.Large.truncate(ind);
            sink.LargeText(col, std::move(b.Large));
            b.Large = QByteArray();
          } else {
            sink.Text(col, p, ind);
          }
          break;
      }
    }
    sink.EndRow();
  };

  const SQLULEN blockRows = rows;
  Int64 total = 0;
  SQLRETURN rc = SQLFetchScroll(FStmt, SQL_FETCH_NEXT, 0);
  while (rc != SQL_NO_DATA) {
    if (!SQL_SUCCEEDED(rc)) fail();
    // The first row with a value longer than its buffer: the rows before it
    // are whole.
    SQLULEN longRow = fetched;
    for (size_t i = 0; i < n; ++i)
      for (SQLULEN r = 0; r < std::min(fetched, longRow); ++r)
        if (NeededWidth(cols[i], cols[i].Ind[r], FColumns[i])) longRow = r;
    for (SQLULEN r = 0; r < longRow; ++r) emitRow(r);
    large = large || total > 0 || longRow < fetched;
    total += Int64(longRow);
    if (longRow == fetched) {
      rc = SQLFetchScroll(FStmt, SQL_FETCH_NEXT, 0);
      continue;
    }
    // That row comes again with room for its values: a value of a
    // megabyte or more alone, into a buffer of its own; shorter ones make
    // their column's buffers grow for the rows that follow (fewer rows a
    // block when a block would pass 64 MB).
    bool alone = false;
    for (size_t i = 0; i < n; ++i)
      if (NeededWidth(cols[i], cols[i].Ind[longRow], FColumns[i]) >= kLargeValue) alone = true;
    std::vector<SQLLEN> widths(n);
    for (size_t i = 0; i < n; ++i) {
      TBoundColumn& b = cols[i];
      widths[i] = b.Width;
      const SQLLEN need = NeededWidth(b, b.Ind[longRow], FColumns[i]);
      if (need >= kLargeValue) {
        b.Large = QByteArray(qsizetype(need), Qt::Uninitialized);
        b.Width = need;
      } else if (need) {
        b.Width = std::max(b.Width, need);
      }
    }
    if (alone) {
      rows = 1;
      bind();
      rc = SQLFetchScroll(FStmt, SQL_FETCH_ABSOLUTE, SQLLEN(total + 1));
      if (!SQL_SUCCEEDED(rc)) fail();
      bool whole = fetched == 1;
      for (size_t i = 0; i < n && whole; ++i) whole = !NeededWidth(cols[i], cols[i].Ind[0], FColumns[i]);
      if (whole) {
        emitRow(0);
        total += 1;
      }
      // The large buffers' columns go back to their width (another large
      // value is fetched alone again); a row that did not fit even so comes
      // again, its buffers as they have grown.
      for (size_t i = 0; i < n; ++i) {
        if (whole && cols[i].Width >= kLargeValue) cols[i].Width = widths[i];
        cols[i].Large = QByteArray();
      }
    }
    SQLLEN width = 0;
    for (const TBoundColumn& b : cols) width += b.Width + SQLLEN(sizeof(SQLLEN));
    rows = std::clamp<SQLULEN>(SQLULEN((64 << 20) / width), 1, blockRows);
    bind();
    rc = SQLFetchScroll(FStmt, SQL_FETCH_ABSOLUTE, SQLLEN(total + 1));
  }
  return total;
}

// ---------------------------------------------------------------------------

namespace {

class TableSink : public TOdbcRowSink {
 public:
  explicit TableSink(TOdbcTable& t) : T(t) {}
  void BeginRow() override { T.Rows.emplace_back(T.Columns.size()); }
  void Null(int) override {}
  void Int(int col, Int64 v) override { T.Rows.back()[col] = String::number(v); }
  void Float(int col, double v) override { T.Rows.back()[col] = String::number(v, 'g', 17); }
  void Text(int col, const char* utf8, qsizetype len) override {
    String v = String::fromUtf8(utf8, len);
    T.Rows.back()[col] = v.isNull() ? String(QLatin1String("")) : v;
  }
  void When(int col, TDateTime v) override { T.Rows.back()[col] = OdbcDateTimeText(v); }
  void Bytes(int col, const char* data, qsizetype len) override {
    T.Rows.back()[col] = QString::fromLatin1(QByteArray(data, len).toHex());
  }
  TOdbcTable& T;
};

}  // namespace

TOdbcTable OdbcQuery(TOdbcConnection& conn, const String& sql, const std::vector<TOdbcParam>& params) {
  TOdbcStatement st(conn);
  st.SetDescribeSources(false);
  st.Execute(sql, params);
  TOdbcTable t;
  t.Columns = st.Columns();
  TableSink sink(t);
  st.FetchAll(sink);
  return t;
}

void InstallServerWaitSign(TServerWaitSign Sign) { ServerWaitSign() = std::move(Sign); }
