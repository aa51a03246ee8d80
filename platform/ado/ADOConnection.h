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
};

using TLoginEvent = std::function<void(TObject* Sender, const String& Username, const String& Password)>;

class TADOConnection : public TComponent {
  RTL_CLASS(TADOConnection, TComponent)
 public:
  explicit TADOConnection(TComponent* AOwner);
  ~TADOConnection() override;

  // Kept for the callers that set it; statements run without a time limit.
  RTL_PROPERTY(int, CommandTimeout, 30, )
  const String& ConnectionString() const { return FConnectionString; }
  // Raises EOleException while the connection is open.
  void SetConnectionString(const String& Value);
  RTL_PUBLISH(ConnectionString)
  // Seconds to wait for the server when connecting.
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

  void Open();
  // Opens with another user and password than the connection string's.
  void Open(const String& UserID, const String& Password);
  // Closes every dataset on the connection, then the connection.
  void Close();
  bool Connected() const { return FOdbc.Connected(); }
  void SetConnected(bool Value);

  // Runs a command that returns no rows; returns the rows it affected.
  // ":name" markers take the values of `Params`, in order of first
  // appearance.
  int Execute(const String& CommandText, const std::vector<Variant>& Params = {});
  void Execute(const String& CommandText, int& RecordsAffected);

  // Transactions; BeginTrans returns the nesting level (always 1: the server
  // has no nested transactions, so a second BeginTrans raises).
  int BeginTrans();
  void CommitTrans();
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

  // For the datasets and commands of this layer.
  TOdbcConnection& Odbc() { return FOdbc; }
  // Raises unless the connection is open.
  void CheckActive() const;
  void RegisterClient(TADOConnectionClient* Client);
  void UnRegisterClient(TADOConnectionClient* Client);

 private:
  void DoConnect(const String& odbc);
  void EndTrans(bool commit);

  String FConnectionString;
  String FProvider = QStringLiteral("MSDASQL.1");
  bool FInTransaction = false;
  TOdbcConnection FOdbc;
  std::vector<TADOConnectionClient*> FClients;
};
