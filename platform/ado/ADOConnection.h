#pragma once
// TADOConnection: the database connection of ADO datasets and commands, over
// ODBC. Its ConnectionString is an ADO (OLE DB) connection string; the ODBC
// connection string inside its "Extended Properties" goes to the driver
// manager as it is.

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Odbc.h"
#include "platform/ado/OleException.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <memory>
#include <vector>

class TADOConnection;

// What a connection needs of the datasets and commands that use it.
class TADOConnectionClient {
 public:
  virtual ~TADOConnectionClient() = default;
  // The connection is about to close: close too.
  virtual void ConnectionClosing() = 0;
  // The connection is being destroyed: forget it.
  virtual void ConnectionDestroyed() = 0;
  // The transaction this client wrote in (see TADOConnection::WroteInTransaction)
  // was rolled back, by RollbackTrans or by the server: what it showed of
  // its own writes is gone.
  virtual void TransactionRolledBack() {}
  // The connection was lost and is open again.
  virtual void ConnectionRestored() {}
};

using TLoginEvent = std::function<void(TObject* Sender, const String& Username, const String& Password)>;
// Before a statement runs on the connection: its text.
using TWillExecuteEvent = std::function<void(TADOConnection* Connection, const String& CommandText)>;

class TADOConnection : public TComponent {
  RTL_CLASS(TADOConnection, TComponent)
 public:
  explicit TADOConnection(TComponent* AOwner);
  ~TADOConnection() override;

  // Seconds a statement may take (0: no limit). The server stops a statement
  // that runs longer; a server that does not answer in time raises "Query
  // timeout expired" and loses the connection. A change applies to the
  // server at once and to waiting for its answers from the next Open.
  RTL_PROPERTY(int, CommandTimeout, 30, ApplyCommandTimeout())
  const String& ConnectionString() const { return FConnectionString; }
  // Raises EOleException while the connection is open.
  void SetConnectionString(const String& Value);
  RTL_PUBLISH(ConnectionString)
  // Seconds to wait for the server when connecting (0: no limit).
  RTL_PROPERTY(int, ConnectionTimeout, 15, )
  // With the prompt on, OnLogin (when assigned) is called with the user and
  // password of the connection string before connecting; there is no dialog of
  // its own.
  RTL_PROPERTY(bool, LoginPrompt, true, )
  // The OLE DB provider: only the provider for ODBC ("MSDASQL", any version)
  // exists here. A "Provider=" in the connection string wins.
  String Provider() const;
  // Raises EOleException while the connection is open.
  void SetProvider(const String& Value);
  RTL_PUBLISH(Provider)

  // Connects. After a lost connection this connects again and leaves the
  // datasets open, with their records and any pending edit.
  void Open();
  // Opens with another user and password than the connection string's.
  void Open(const String& UserID, const String& Password);
  // Closes every dataset on the connection, then the connection (also after
  // the connection was lost).
  void Close();
  // False after a failure that lost the connection (the server went away,
  // did not answer in time, or ended the session), until the next Open.
  bool Connected() const { return FOdbc.Connected(); }
  void SetConnected(bool Value);

  // Runs a command that returns no rows; returns the rows it affected.
  // ":name" markers take the values of `Params`, in order of first
  // appearance.
  int Execute(const String& CommandText, const std::vector<Variant>& Params = {});
  void Execute(const String& CommandText, int& RecordsAffected);

  // Transactions; BeginTrans returns the nesting level (always 1: the server
  // has no nested transactions, so a second BeginTrans raises). When the
  // server rolls the transaction back itself (a deadlock, a lock wait timeout
  // on a server set to roll back then, a lost connection), InTransaction is
  // false at once and CommitTrans raises; the datasets that wrote in the
  // transaction re-read their rows (at once when browsing, when their edit
  // ends otherwise, after reconnecting when the connection was lost).
  int BeginTrans();
  // When the answer to the COMMIT is lost, whether the transaction was
  // carried out is not known: with Landed given, the connection is made
  // again and Landed (which looks for what the transaction made or
  // removed) tells; the commit counts as done when it landed and raises the
  // lost connection (nothing was written) when it did not. Without Landed,
  // or when the server cannot be reached again, SCommitOutcomeUnknown is
  // raised (state 08007): the user is told it is not known whether the
  // changes were saved.
  void CommitTrans(const std::function<bool()>& Landed = {});
  void RollbackTrans();
  bool InTransaction() const { return FInTransaction; }

  // Diagnostics of the last failed operation.
  const std::vector<TADOError>& Errors() const { return FOdbc.LastErrors(); }

  // Datasets and commands using this connection.
  int DataSetCount() const { return int(FClients.size()); }

  RTL_EVENT(TNotifyEvent, AfterConnect)
  RTL_EVENT(TNotifyEvent, AfterDisconnect)
  RTL_EVENT(TNotifyEvent, BeforeConnect)
  RTL_EVENT(TNotifyEvent, BeforeDisconnect)
  RTL_EVENT(TLoginEvent, OnLogin)
  RTL_EVENT(TWillExecuteEvent, OnWillExecute)

  // For the datasets and commands of this layer.
  TOdbcConnection& Odbc() { return FOdbc; }
  // Raises unless the connection is open.
  void CheckActive() const;
  void RegisterClient(TADOConnectionClient* Client);
  void UnRegisterClient(TADOConnectionClient* Client);
  // Runs a statement that changes data (":name"-free, "?" markers) so that
  // it changes all or nothing: in a transaction of its own, or under a
  // savepoint inside the open one; when the server warns that it cut or
  // converted a value, the statement is undone and the warning raised as
  // the error. Then (when given) runs inside the same transaction after the
  // statement. Returns the rows the statement matched.
  // When the answer to the transaction's COMMIT is lost, whether it was
  // carried out is not known: with Landed given, the connection is made
  // again and Landed (which looks for what the write made, a new row by the
  // key Then read) tells; the write counts as done when it landed and raises
  // the lost connection when it did not. When the server cannot be reached
  // again, SCommitOutcomeUnknown is raised (state 08007).
  Int64 ExecuteWrite(const String& sql, const std::vector<TOdbcParam>& params, const std::function<void()>& then = {},
                     const std::function<bool()>& landed = {});
  // Runs a statement ("?" markers) for a command: one that changes rows
  // through ExecuteWrite, any other as it is. Returns the rows affected.
  Int64 ExecuteStatement(const String& sql, const std::vector<TOdbcParam>& params);
  // A client wrote inside the open transaction (no-op outside one): it is
  // told when the transaction is rolled back.
  void WroteInTransaction(TADOConnectionClient* Client);

 private:
  void DoConnect(const String& odbc);
  void SetUpSession();
  void ApplyCommandTimeout();
  void EndTrans(bool commit, const std::function<bool()>& landed = {});
  // Every error of a statement comes here before it is raised: a lost
  // connection, or a transaction the server rolled back, ends the
  // transaction here too.
  void StatementFailed(const EOleException& error);
  void SetInTransaction(bool Value);
  void TransactionEnded(bool rolledBack);
  // Whether a commit whose answer Lost lost landed, asked after connecting
  // again (see ExecuteWrite).
  bool CommitLanded(const std::function<bool()>& landed, const EOleException& lost);
  // Raises SCommitOutcomeUnknown for the COMMIT whose answer Lost lost,
  // the driver's text (DriverText, else the last diagnostics') kept below.
  [[noreturn]] void RaiseCommitOutcomeUnknown(const EOleException& lost, const String& driverText = String());

  String FConnectionString;
  String FProvider = QStringLiteral("MSDASQL.1");
  bool FInTransaction = false;
  bool FCheckingTransaction = false;
  TOdbcConnection FOdbc;
  std::vector<TADOConnectionClient*> FClients;
  std::vector<TADOConnectionClient*> FTransactionClients;
};
