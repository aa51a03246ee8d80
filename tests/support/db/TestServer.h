#pragma once
// The MariaDB server that scripts/test or scripts/db started, as the test
// harness and the benchmarks reach it: its settings, its command-line client
// and fresh databases with the schema loaded. No test framework here:
//
//   TestServer server;                       // QUORVEL_DB_PORT, QUORVEL_DB_PASSWORD
//   if (String why = server.Probe(); !why.isEmpty()) fail(why);
//   String error;
//   if (!server.CreateDatabase("qbench_1", {"db/demo.sql"}, error)) fail(error);
//   conn.SetConnectionString(ADOConnectionString(server.Settings("qbench_1")));
//   ...
//   server.DropDatabase("qbench_1");

#include "platform/ado/ConnectionString.h"
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QStringList>

class QProcess;

class TestServer {
 public:
  // The server on 127.0.0.1 as root, port QUORVEL_DB_PORT and password
  // QUORVEL_DB_PASSWORD (defaults as scripts/db), and the mariadb (or mysql)
  // client found on the PATH.
  TestServer();
  // A server on Host:Port with Password for root.
  TestServer(const String& host, int port, const String& password);

  const String& Host() const { return FHost; }
  int Port() const { return FPort; }
  // Empty when no client is installed.
  const String& Client() const { return FClient; }

  // Why the server can't be used: no client, or no server answers; empty
  // when it answers.
  String Probe() const;

  // The settings that reach database Name with the application's driver.
  TMySQLSettings Settings(const String& name) const;

  struct Result {
    bool Ok = false;
    String Output;  // tab-separated rows, no column names
    String Error;
  };
  // Runs the client with Args (a database name, "-e" and a statement, ...)
  // on a connection of its own, feeding it Input. TimeoutMs -1: no limit.
  Result Run(const QStringList& args, const QByteArray& input = QByteArray(), int timeoutMs = 120000,
             bool discardOutput = false) const;

  // Starts the client with Args in Process and returns at once: a second
  // connection that works while the test goes on (holding a lock, say).
  void StartClient(QProcess& process, const QStringList& args) const;

  // A fresh database Name: dropped when there, created (utf8mb4), then
  // db/schema.sql and the Files (paths relative to the project root) loaded.
  // False with the client's message in Error.
  bool CreateDatabase(const String& name, const QStringList& files, String& error) const;
  void DropDatabase(const String& name) const;

  // The absolute path of a file of the project.
  static String SourcePath(const String& relative);

 private:
  bool LoadFile(const String& name, const String& relative, String& error) const;

  String FClient;
  String FHost = QStringLiteral("127.0.0.1");
  int FPort = 33306;
  String FPassword = QStringLiteral("739251wfy");
};
