#include "platform/ado/ADOConnection.h"

#include "platform/ado/ADOConsts.h"
#include "platform/ado/SQLParams.h"

#include <algorithm>

namespace {

bool IsOdbcProvider(const String& p) {
  String s = p.trimmed();
  return s.isEmpty() || s.compare(QStringLiteral("MSDASQL"), Qt::CaseInsensitive) == 0 ||
         s.startsWith(QStringLiteral("MSDASQL."), Qt::CaseInsensitive);
}

}  // namespace

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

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
  FOdbc.SetLoginTimeout(FConnectionTimeout);
  FOdbc.Connect(odbc);
  FInTransaction = false;
  // The session's SQL dialect: quotes inside literals are escaped by
  // doubling them, as the SQL the program builds does, so a backslash is an
  // ordinary character and can't end a literal early; and GROUP BY accepts
  // the columns that depend on the grouped key (the cash report relies on it),
  // as MariaDB's default does, on servers whose default is stricter.
  try {
    FOdbc.Execute(QStringLiteral(
        "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@SESSION.sql_mode, "
        "','), ',ONLY_FULL_GROUP_BY,', ',')), ''), 'NO_BACKSLASH_ESCAPES')"));
  } catch (const EOleException&) {
    FOdbc.ClearErrors();  // a server without these modes: keep its own
  }
  if (AfterConnect) AfterConnect(this);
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
  if (!Connected()) return;
  if (BeforeDisconnect) BeforeDisconnect(this);
  std::vector<TADOConnectionClient*> clients = FClients;
  for (TADOConnectionClient* c : clients) c->ConnectionClosing();
  FOdbc.Disconnect();
  FInTransaction = false;
  if (AfterDisconnect) AfterDisconnect(this);
}

void TADOConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

int TADOConnection::Execute(const String& CommandText, const std::vector<Variant>& Params) {
  CheckActive();
  std::vector<TOdbcParam> params;
  TParsedSQL parsed = ParseSQLParams(CommandText);
  if (!parsed.Names.isEmpty()) {
    if (int(Params.size()) < parsed.Names.size()) RaiseOle(SSourceConnection, SMissingParameterValues);
    for (int idx : parsed.Occurrences) params.push_back(OdbcParamFromVariant(Params[idx]));
  }
  Int64 n = FOdbc.Execute(parsed.Text, params);
  return int(n);
}

void TADOConnection::Execute(const String& CommandText, int& RecordsAffected) {
  RecordsAffected = Execute(CommandText);
}

int TADOConnection::BeginTrans() {
  CheckActive();
  if (FInTransaction) RaiseOle(SSourceConnection, SOneTransaction);
  FOdbc.SetAutoCommit(false);
  FInTransaction = true;
  return 1;
}

void TADOConnection::CommitTrans() { EndTrans(true); }

void TADOConnection::RollbackTrans() { EndTrans(false); }

void TADOConnection::EndTrans(bool commit) {
  CheckActive();
  if (!FInTransaction) RaiseOle(SSourceConnection, SNoTransaction);
  if (commit)
    FOdbc.Commit();
  else
    FOdbc.Rollback();
  FInTransaction = false;
  FOdbc.SetAutoCommit(true);
}

void TADOConnection::RegisterClient(TADOConnectionClient* Client) {
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) FClients.push_back(Client);
}

void TADOConnection::UnRegisterClient(TADOConnectionClient* Client) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}
