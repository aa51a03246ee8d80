#include "platform/ado/ADOConnection.h"

#include "platform/ado/ADOConsts.h"
#include "platform/ado/SQLParams.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

namespace {

bool IsOdbcProvider(const String& p) {
  String s = p.trimmed();
  return s.isEmpty() || s.compare(QStringLiteral("MSDASQL"), Qt::CaseInsensitive) == 0 ||
         s.startsWith(QStringLiteral("MSDASQL."), Qt::CaseInsensitive);
}

}  // namespace

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {
  FOdbc.OnWillExecute = [this](const String& sql) {
    if (OnWillExecute) OnWillExecute(this, sql);
  };
  FOdbc.OnFailure = [this](const EOleException& e) { StatementFailed(e); };
}

TADOConnection::~TADOConnection() {
  // Datasets still attached close and forget the connection.
  std::vector<TADOConnectionClient*> clients = FClients;
  for (TADOConnectionClient* c : clients) {
    try {
      c->ConnectionClosing();
    } catch (...) {}
  }
  clients = FClients;
  for (TADOConnectionClient* c : clients) c->ConnectionDestroyed();
  FClients.clear();
  FOdbc.Disconnect();
}

void TADOConnection::SetConnectionString(const String& Value) {
  if (Connected()) RaiseOle(SSourceConnection, SObjectOpen);
  FConnectionString = Value;
}

String TADOConnection::Provider() const {
  bool found = false;
  String p = ConnectionStringValue(ParseADOConnectionString(FConnectionString), QStringLiteral("Provider"), &found);
  return found ? p : FProvider;
}

void TADOConnection::SetProvider(const String& Value) {
  if (Connected()) RaiseOle(SSourceConnection, SObjectOpen);
  FProvider = Value;
}

void TADOConnection::CheckActive() const {
  if (!Connected()) RaiseOle(SSourceConnection, SObjectClosed);
}

void TADOConnection::DoConnect(const String& odbc) {
  if (BeforeConnect) BeforeConnect(this);
  // A lost connection is replaced: its datasets stay open.
  const bool restoring = FOdbc.Handle() != nullptr;
  FOdbc.SetLoginTimeout(FConnectionTimeout);
  FOdbc.SetCommandTimeout(FCommandTimeout);
  if (!restoring) {
    FOdbc.Connect(odbc);
  } else {
    // Connecting again on the way of a user's action reads as the lost
    // connection it is.
    try {
      FOdbc.Connect(odbc);
    } catch (const EOleException& e) {
      const String local =
          LocalDriverFailureMessage(QStringLiteral("08S01"), e.NativeError(), e.Message(),
                                    FOdbc.Writing() ? TDriverFailureDuring::Writing : TDriverFailureDuring::Reading);
      if (local.isEmpty()) throw;
      throw EOleException(local, e.Source(), e.SQLState(), e.NativeError());
    }
  }
  SetInTransaction(false);
  FTransactionClients.clear();
  SetUpSession();
  if (restoring) {
    std::vector<TADOConnectionClient*> clients = FClients;
    for (TADOConnectionClient* c : clients) c->ConnectionRestored();
  }
  if (AfterConnect) AfterConnect(this);
}

// The session's SQL dialect: quotes inside literals are escaped by doubling
// them, as the SQL the program builds does, so a backslash is an ordinary
// character and can't end a literal early; GROUP BY accepts the columns that
// depend on the grouped key (the cash report relies on it), as MariaDB's
// default does, on servers whose default is stricter; and the server refuses
// a value it would have to cut or convert (strict mode) rather than store
// another one.
void TADOConnection::SetUpSession() {
  String mode;
  try {
    mode = OdbcQuery(FOdbc, QStringLiteral("SELECT @@SESSION.sql_mode")).Rows.at(0).at(0);
  } catch (const std::exception&) {
    FOdbc.ClearErrors();
    return;  // a server without modes: keep its own
  }
  QStringList modes = mode.split(QLatin1Char(','), Qt::SkipEmptyParts);
  modes.removeAll(QStringLiteral("ONLY_FULL_GROUP_BY"));
  if (!modes.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"))) modes << QStringLiteral("NO_BACKSLASH_ESCAPES");
  if (!modes.contains(QStringLiteral("STRICT_TRANS_TABLES")) && !modes.contains(QStringLiteral("STRICT_ALL_TABLES")))
    modes << QStringLiteral("STRICT_TRANS_TABLES");
  FOdbc.Execute(QStringLiteral("SET SESSION sql_mode = ?"), {TOdbcParam::FromText(modes.join(QLatin1Char(',')))});
  ApplyCommandTimeout();
}

// The server stops a statement a little before the client stops waiting
// for it, so that a statement that is merely slow ends with the server's
// error and the connection stays.
void TADOConnection::ApplyCommandTimeout() {
  if (!Connected()) return;
  const double seconds = FCommandTimeout <= 0 ? 0.0 : FCommandTimeout - std::min(1.0, FCommandTimeout / 10.0);
  try {
    FOdbc.Execute(QStringLiteral("SET SESSION max_statement_time = ?"), {TOdbcParam::FromFloat(seconds)});
  } catch (const EOleException&) {
    FOdbc.ClearErrors();  // a server without statement time limits
  }
}

void TADOConnection::Open() {
  if (Connected()) return;
  auto items = ParseADOConnectionString(FConnectionString);
  if (!IsOdbcProvider(Provider())) RaiseOle(SSourceConnection, SProviderNotFound);
  String odbc = ODBCConnectionString(FConnectionString);
  if (FLoginPrompt && OnLogin) {
    String user = ConnectionStringValue(items, QStringLiteral("User ID"));
    String pwd = ConnectionStringValue(items, QStringLiteral("Password"));
    OnLogin(this, user, pwd);
  }
  if (odbc.trimmed().isEmpty())
    throw EOleException(RtlMsg(SNoDataSource), String::fromUtf8(SSourceConnection),
                        String::fromUtf8(SNoDataSourceState));
  DoConnect(odbc);
}

void TADOConnection::Open(const String& UserID, const String& Password) {
  if (Connected()) return;
  if (!IsOdbcProvider(Provider())) RaiseOle(SSourceConnection, SProviderNotFound);
  // The given user and password replace those of both levels.
  auto odbcItems = ParseODBCConnectionString(ODBCConnectionString(FConnectionString));
  String odbc;
  auto add = [&](const String& k, const String& v) {
    String val = v;
    if (val.contains(QLatin1Char(';')) || val.contains(QLatin1Char('{')) || val.contains(QLatin1Char('}'))) {
      val.replace(QStringLiteral("}"), QStringLiteral("}}"));
      val = QLatin1Char('{') + val + QLatin1Char('}');
    }
    odbc += k + QLatin1Char('=') + val + QLatin1Char(';');
  };
  for (auto& [k, v] : odbcItems) {
    if (k.compare(QStringLiteral("UID"), Qt::CaseInsensitive) == 0 ||
        k.compare(QStringLiteral("USER"), Qt::CaseInsensitive) == 0 ||
        k.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0 ||
        k.compare(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) == 0)
      continue;
    add(k, v);
  }
  add(QStringLiteral("UID"), UserID);
  add(QStringLiteral("PWD"), Password);
  if (FLoginPrompt && OnLogin) OnLogin(this, UserID, Password);
  DoConnect(odbc);
}

void TADOConnection::Close() {
  if (!FOdbc.Handle()) return;
  if (BeforeDisconnect) BeforeDisconnect(this);
  std::vector<TADOConnectionClient*> clients = FClients;
  for (TADOConnectionClient* c : clients) c->ConnectionClosing();
  FOdbc.Disconnect();
  SetInTransaction(false);
  FTransactionClients.clear();
  if (AfterDisconnect) AfterDisconnect(this);
}

void TADOConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

namespace {

// Server warnings that say a value was stored other than it was given: cut,
// rounded, out of range, not of the column's type, or replaced by a default.
bool ChangesAValue(const TADOError& w) {
  switch (w.NativeError) {
    case 1261:  // row doesn't contain data for all columns
    case 1262:  // row was truncated
    case 1263:  // column set to default value; NULL supplied to NOT NULL column
    case 1264:  // out of range value
    case 1265:  // data truncated
    case 1292:  // truncated incorrect value / incorrect date value
    case 1300:  // invalid character string
    case 1366:  // incorrect value for a column
    case 1367:  // illegal value found during parsing
    case 1406:  // data too long
    case 1411:  // incorrect value for a function
    case 1441:  // datetime function field overflow
    case 1916:  // overflow when converting
    case 1918:  // illegal value when converting to DECIMAL
      return true;
    default: return false;
  }
}

// A statement that changes rows (as opposed to one that manages the session,
// the transaction or the schema).
bool ChangesRows(const String& sql) {
  static const char* const kVerbs[] = {"INSERT", "UPDATE", "DELETE", "REPLACE"};
  const String head = sql.trimmed().left(8);
  for (const char* v : kVerbs)
    if (head.startsWith(QLatin1String(v), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

Int64 TADOConnection::ExecuteWrite(const String& sql, const std::vector<TOdbcParam>& params,
                                   const std::function<void()>& then, const std::function<bool()>& landed) {
  CheckActive();
  const bool own = !FInTransaction;
  const bool wasWriting = FOdbc.Writing();
  FOdbc.SetWriting(true);
  auto writing = ScopeExit([this, wasWriting] { FOdbc.SetWriting(wasWriting); });
  FOdbc.Execute(own ? QStringLiteral("START TRANSACTION") : QStringLiteral("SAVEPOINT quorvel_write"));
  bool done = false;
  auto undo = ScopeExit([this, own, &done] {
    if (done || !FOdbc.Connected() || (!own && !FInTransaction)) return;
    FOdbc.Execute(own ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO SAVEPOINT quorvel_write"));
  });
  const Int64 n = FOdbc.Execute(sql, params);
  for (const TADOError& w : FOdbc.ServerWarnings())
    if (ChangesAValue(w))
      throw EOleException(w.Description, String::fromUtf8(SSourceProvider), QString(), w.NativeError);
  if (then) then();
  try {
    FOdbc.Execute(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT quorvel_write"));
  } catch (const EOleException& e) {
    if (!own || !e.ConnectionLost()) throw;
    done = true;  // nothing left to undo on a connection that is gone
    // A write no one can look for has an unknown outcome, never a lost one.
    if (!landed) RaiseCommitOutcomeUnknown(e);
    if (!CommitLanded(landed, e)) throw;
  }
  done = true;
  return n;
}

bool TADOConnection::CommitLanded(const std::function<bool()>& landed, const EOleException& lost) {
  const String driverText = FOdbc.LastErrors().empty() ? lost.Message() : FOdbc.LastErrors().front().Description;
  try {
    Open();
    return landed();
  } catch (const EOleException&) {
    FOdbc.ClearErrors();
  }
  RaiseCommitOutcomeUnknown(lost, driverText);
}

void TADOConnection::RaiseCommitOutcomeUnknown(const EOleException& lost, const String& driverText) {
  const String text = !driverText.isEmpty()         ? driverText
                      : !FOdbc.LastErrors().empty() ? FOdbc.LastErrors().front().Description
                                                    : lost.Message();
  const String local = LocalDriverFailureMessage(QString::fromLatin1(SCommitOutcomeUnknownState), 0, text);
  throw EOleException(local.isEmpty() ? RtlMsg(SCommitOutcomeUnknown) : local, String::fromUtf8(SSourceProvider),
                      QString::fromLatin1(SCommitOutcomeUnknownState), lost.NativeError());
}

Int64 TADOConnection::ExecuteStatement(const String& sql, const std::vector<TOdbcParam>& params) {
  CheckActive();
  return ChangesRows(sql) ? ExecuteWrite(sql, params) : FOdbc.Execute(sql, params);
}

int TADOConnection::Execute(const String& CommandText, const std::vector<Variant>& Params) {
  CheckActive();
  std::vector<TOdbcParam> params;
  TParsedSQL parsed = ParseSQLParams(CommandText);
  if (!parsed.Names.isEmpty()) {
    if (int(Params.size()) < parsed.Names.size()) RaiseOle(SSourceConnection, SMissingParameterValues);
    for (int idx : parsed.Occurrences) params.push_back(OdbcParamFromVariant(Params[idx]));
  }
  return int(ExecuteStatement(parsed.Text, params));
}

void TADOConnection::Execute(const String& CommandText, int& RecordsAffected) {
  RecordsAffected = Execute(CommandText);
}

int TADOConnection::BeginTrans() {
  CheckActive();
  if (FInTransaction) RaiseOle(SSourceConnection, SOneTransaction);
  FOdbc.SetAutoCommit(false);
  SetInTransaction(true);
  return 1;
}

void TADOConnection::CommitTrans(const std::function<bool()>& Landed) { EndTrans(true, Landed); }

void TADOConnection::RollbackTrans() { EndTrans(false); }

void TADOConnection::EndTrans(bool commit, const std::function<bool()>& landed) {
  CheckActive();
  if (!FInTransaction) RaiseOle(SSourceConnection, SNoTransaction);
  bool committed = false;
  // However the end goes, the transaction is over and the session back in
  // autocommit mode; a COMMIT that failed committed nothing.
  auto over = ScopeExit([this, &committed] {
    if (!FInTransaction) return;  // the failure ended it already
    SetInTransaction(false);
    if (FOdbc.Connected()) FOdbc.SetAutoCommit(true);
    TransactionEnded(!committed);
  });
  if (commit) {
    try {
      FOdbc.Commit();
    } catch (const EOleException& e) {
      if (!e.ConnectionLost()) throw;
      // The server may have carried out the COMMIT whose answer was lost.
      if (!landed) RaiseCommitOutcomeUnknown(e);
      if (!CommitLanded(landed, e)) throw;
    }
    committed = true;
  } else {
    FOdbc.Rollback();
  }
}

// The statements of a transaction the program began belong to its writes.
void TADOConnection::SetInTransaction(bool Value) {
  FInTransaction = Value;
  FOdbc.SetWriting(Value);
}

void TADOConnection::StatementFailed(const EOleException& error) {
  if (!FInTransaction || FCheckingTransaction) return;
  bool rolledBack = error.ConnectionLost();
  if (!rolledBack) {
    // Whether the server still holds the transaction: after a deadlock it
    // never does, after a lock wait timeout it depends on its settings.
    TValueRestorer checking(FCheckingTransaction, true);
    try {
      rolledBack = OdbcQuery(FOdbc, QStringLiteral("SELECT @@in_transaction")).Rows.at(0).at(0) == QStringLiteral("0");
    } catch (const std::exception&) {
      rolledBack = !FOdbc.Connected();
    }
  }
  if (!rolledBack) return;
  SetInTransaction(false);
  if (FOdbc.Connected()) {
    TValueRestorer checking(FCheckingTransaction, true);
    try {
      FOdbc.SetAutoCommit(true);
    } catch (const EOleException&) {}
  }
  TransactionEnded(true);
}

void TADOConnection::TransactionEnded(bool rolledBack) {
  std::vector<TADOConnectionClient*> wrote;
  wrote.swap(FTransactionClients);
  if (!rolledBack) return;
  for (TADOConnectionClient* c : wrote)
    if (std::find(FClients.begin(), FClients.end(), c) != FClients.end()) c->TransactionRolledBack();
}

void TADOConnection::WroteInTransaction(TADOConnectionClient* Client) {
  if (!FInTransaction) return;
  if (std::find(FTransactionClients.begin(), FTransactionClients.end(), Client) == FTransactionClients.end())
    FTransactionClients.push_back(Client);
}

void TADOConnection::RegisterClient(TADOConnectionClient* Client) {
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) FClients.push_back(Client);
}

void TADOConnection::UnRegisterClient(TADOConnectionClient* Client) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
  FTransactionClients.erase(std::remove(FTransactionClients.begin(), FTransactionClients.end(), Client),
                            FTransactionClients.end());
}

RTL_CLASS_IMPL(TADOConnection)
