/*
 * Reaches a MariaDB server through the command-line client, one new process and connection per
 * call. StartClient builds the command line and environment, Run adds input, waiting and the
 * collected result, and the database methods are built on Run. The object holds only the
 * connection values and the client's path, so its const methods share no open connection or
 * session state.
 */
#include "tests/support/db/TestServer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// A port variable that is unset or not a number keeps the default. A password variable that is set
// but empty does replace the default password.
TestServer::TestServer() {
  bool ok = false;
  const int port = qEnvironmentVariableIntValue("QUORVEL_DB_PORT", &ok);
  if (ok) FPort = port;
  if (qEnvironmentVariableIsSet("QUORVEL_DB_PASSWORD")) FPassword = qEnvironmentVariable("QUORVEL_DB_PASSWORD");
  FClient = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  if (FClient.isEmpty()) FClient = QStandardPaths::findExecutable(QStringLiteral("mysql"));
}

// Delegates to find the client program, then overrides whatever the environment gave for port and
// password.
TestServer::TestServer(const String& host, int port, const String& password) : TestServer() {
  FHost = host;
  FPort = port;
  FPassword = password;
}

String TestServer::Probe() const {
  if (FClient.isEmpty()) return QStringLiteral("the mariadb command-line client is not installed (run scripts/setup)");
  const Result probe = Run({QStringLiteral("-e"), QStringLiteral("SELECT 1")});
  if (probe.Ok) return String();
  return QStringLiteral("no MariaDB server answers on %1:%2 (start one with scripts/db start or run scripts/test): %3")
      .arg(FHost)
      .arg(FPort)
      .arg(probe.Error);
}

TMySQLSettings TestServer::Settings(const String& name) const {
  TMySQLSettings t;
  t.User = QStringLiteral("root");
  t.Password = FPassword;
  t.Host = FHost;
  t.Port = FPort;
  t.DB = name;
  return t;
}

void TestServer::StartClient(QProcess& p, const QStringList& args) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Passed in the environment, which keeps the password off the command line that process lists
  // show.
  env.insert(QStringLiteral("MYSQL_PWD"), FPassword);
  p.setProcessEnvironment(env);
  QStringList all{QStringLiteral("--no-defaults"),
                  QStringLiteral("--protocol=tcp"),
                  QStringLiteral("-h") + FHost,
                  QStringLiteral("-P") + String::number(FPort),
                  QStringLiteral("-uroot"),
                  QStringLiteral("--connect-timeout=3"),
                  QStringLiteral("--default-character-set=utf8mb4"),
                  QStringLiteral("--batch"),
                  QStringLiteral("--skip-column-names")};
  // The caller's arguments follow the connection options; --no-defaults must stay first for the
  // client to accept it.
  all += args;
  p.start(FClient, all);
}

TestServer::Result TestServer::Run(const QStringList& args, const QByteArray& input, int timeoutMs,
                                   bool discardOutput) const {
  Result r;
  if (FClient.isEmpty()) {
    r.Error = QStringLiteral("no mariadb client");
    return r;
  }
  QProcess p;
  // Sends the rows to the null device instead of holding them in memory; Output then stays empty.
  if (discardOutput) p.setStandardOutputFile(QProcess::nullDevice());
  StartClient(p, args);
  if (!p.waitForStarted(10000)) {
    r.Error = QStringLiteral("cannot start ") + FClient;
    return r;
  }
  p.write(input);
  // The client reads statements until end of input, so it would not exit without this.
  p.closeWriteChannel();
  p.waitForFinished(timeoutMs);
  if (!discardOutput) r.Output = QString::fromUtf8(p.readAllStandardOutput());
  r.Error = QString::fromUtf8(p.readAllStandardError()).trimmed();
  // Both are checked because an exit code means nothing after a crash. Error may hold warnings
  // even when Ok is true.
  r.Ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return r;
}

bool TestServer::LoadFile(const String& name, const String& relative, String& error) const {
  QFile f(SourcePath(relative));
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read ") + f.fileName();
    return false;
  }
  // The whole file is piped in with Name as the default database. In batch mode the client stops
  // at the first failing statement.
  const Result r = Run({name}, f.readAll());
  if (!r.Ok) error = relative + QStringLiteral(": ") + r.Error;
  return r.Ok;
}

// Any earlier database of this name is lost. The schema is loaded before the files, which then run
// in the given order; the first failure ends the loading and leaves the database partly filled.
// Name is quoted but not escaped, so it must hold no backtick.
bool TestServer::CreateDatabase(const String& name, const QStringList& files, String& error) const {
  const String quoted = QLatin1Char('`') + name + QLatin1Char('`');
  const Result r = Run({}, (QStringLiteral("DROP DATABASE IF EXISTS ") + quoted + QStringLiteral("; CREATE DATABASE ") +
                            quoted + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"))
                               .toUtf8());
  if (!r.Ok) {
    error = r.Error;
    return false;
  }
  if (!LoadFile(name, QStringLiteral("db/schema.sql"), error)) return false;
  for (const String& f : files)
    if (!LoadFile(name, f, error)) return false;
  return true;
}

// The result is ignored, so a failed drop goes unreported.
void TestServer::DropDatabase(const String& name) const {
  Run({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)});
}

String TestServer::SourcePath(const String& relative) {
  // QUORVEL_SOURCE_DIR is a string literal fixed at compile time, so the path does not depend on
  // the working directory.
  return QStringLiteral(QUORVEL_SOURCE_DIR) + QLatin1Char('/') + relative;
}
