#pragma once
// A MariaDB server of one test's own, for what must never happen to the
// shared test server: being killed, frozen or started again under an open
// connection.
//
//   TestPrivateServer server({"--innodb-rollback-on-timeout"});
//   ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
//   conn.SetConnectionString(ADOConnectionString(server.Settings()));
//   ...
//   server.Freeze();   // SIGSTOP: connected, but never answers
//   server.Thaw();     // SIGCONT
//   server.Kill();     // SIGKILL: gone, as after a crash
//   server.Start();    // again, on the same port and data
//
// The server runs as scripts/db runs it, from a fresh copy of an installed
// data folder (installed once per user and kept in the temporary folder), on
// a free port of 127.0.0.1, with a database holding the schema and the demo
// shop. It starts in well under a second; the destructor stops it and
// removes its files.

#include "platform/ado/ConnectionString.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "tests/support/db/TestServer.h"

#include <QStringList>

#include <memory>

class QProcess;

class TestPrivateServer {
 public:
  // ServerArgs go to mariadbd after the usual ones. A server that does not
  // Prepare takes its data from others (a node joining a Galera cluster):
  // no user or database of its own is made.
  explicit TestPrivateServer(const QStringList& serverArgs = {}, bool prepare = true);
  ~TestPrivateServer();
  TestPrivateServer(const TestPrivateServer&) = delete;
  TestPrivateServer& operator=(const TestPrivateServer&) = delete;

  // Whether the server runs with its database; why not.
  bool Ok() const { return FError.isEmpty(); }
  const String& Error() const { return FError; }

  // The settings that reach its database with the application's driver.
  TMySQLSettings Settings() const;
  // The command-line client on a connection of its own (TestServer::Run).
  const TestServer& Client() const { return *FClient; }

  void Freeze();
  void Thaw();
  // Ends the server at once (SIGKILL) and waits until it is gone.
  void Kill();
  // Starts it again after Kill; false with Error() when it does not answer.
  bool Start();
  // Lets a state transfer write the data folder (a Galera node about to
  // join: rsync's daemon writes as "nobody" when the tests run as root).
  void OpenToStateTransfer();
  // The arguments of the next Start, in place of those it was made with.
  void SetServerArgs(const QStringList& serverArgs) { FArgs = serverArgs; }
  int Port() const { return FPort; }
  // A port of 127.0.0.1 that nobody listens on now.
  static int FreePort();

 private:
  bool Launch();
  bool Prepare();

  QStringList FArgs;
  String FDir;
  int FPort = 0;
  String FError;
  TOwnedPtr<QProcess> FProcess;
  TOwnedPtr<TestServer> FClient;
  bool FFrozen = false;
};
