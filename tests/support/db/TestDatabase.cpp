#include "tests/support/db/TestDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

struct State {
  bool Started = false;
  bool Ready = false;
  bool Fresh = true;
  String Reason;
  String Name;
  String Client;
  String Host = QStringLiteral("127.0.0.1");
  int Port = 33306;
  String Password = QStringLiteral("739251wfy");
  QStringList Fixtures{QStringLiteral("db/demo.sql")};
};

State& S() {
  static State s;
  return s;
}

struct ClientResult {
  bool Ok = false;
  String Output;
  String Error;
};

ClientResult RunClient(const QStringList& extra, const QByteArray& input) {
  State& s = S();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MYSQL_PWD"), s.Password);
  p.setProcessEnvironment(env);
  QStringList args{QStringLiteral("--no-defaults"),
                   QStringLiteral("--protocol=tcp"),
                   QStringLiteral("-h") + s.Host,
                   QStringLiteral("-P") + String::number(s.Port),
                   QStringLiteral("-uroot"),
                   QStringLiteral("--connect-timeout=3"),
                   QStringLiteral("--default-character-set=utf8mb4"),
                   QStringLiteral("--batch"),
                   QStringLiteral("--skip-column-names")};
  args += extra;
  p.start(s.Client, args);
  ClientResult r;
  if (!p.waitForStarted(10000)) {
    r.Error = QStringLiteral("cannot start ") + s.Client;
    return r;
  }
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  r.Output = QString::fromUtf8(p.readAllStandardOutput());
  r.Error = QString::fromUtf8(p.readAllStandardError()).trimmed();
  r.Ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return r;
}

bool LoadFile(const String& db, const String& relative, String& error) {
  QFile f(TestDatabase::SourcePath(relative));
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read ") + f.fileName();
    return false;
  }
  ClientResult r = RunClient({db}, f.readAll());
  if (!r.Ok) error = relative + QStringLiteral(": ") + r.Error;
  return r.Ok;
}

bool CreateAndLoad(String& error) {
  State& s = S();
  String quoted = QLatin1Char('`') + s.Name + QLatin1Char('`');
  ClientResult r = RunClient({}, (QStringLiteral("DROP DATABASE IF EXISTS ") + quoted +
                                  QStringLiteral("; CREATE DATABASE ") + quoted +
                                  QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"))
                                     .toUtf8());
  if (!r.Ok) {
    error = r.Error;
    return false;
  }
  if (!LoadFile(s.Name, QStringLiteral("db/schema.sql"), error)) return false;
  for (const String& f : s.Fixtures)
    if (!LoadFile(s.Name, f, error)) return false;
  return true;
}

void Start() {
  State& s = S();
  if (s.Started) return;
  s.Started = true;
  bool ok = false;
  int port = qEnvironmentVariableIntValue("QUORVEL_DB_PORT", &ok);
  if (ok) s.Port = port;
  if (qEnvironmentVariableIsSet("QUORVEL_DB_PASSWORD")) s.Password = qEnvironmentVariable("QUORVEL_DB_PASSWORD");
  s.Client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  if (s.Client.isEmpty()) s.Client = QStandardPaths::findExecutable(QStringLiteral("mysql"));
  if (s.Client.isEmpty()) {
    s.Reason = QStringLiteral("no database test: the mariadb command-line client is not installed (run scripts/setup)");
    return;
  }
  ClientResult probe = RunClient({QStringLiteral("-e"), QStringLiteral("SELECT 1")}, {});
  if (!probe.Ok) {
    s.Reason = QStringLiteral("no database test: no MariaDB server answers on %1:%2 (start one with scripts/db start "
                              "or run scripts/test): %3")
                   .arg(s.Host)
                   .arg(s.Port)
                   .arg(probe.Error);
    return;
  }
  s.Name = QStringLiteral("qtest_%1_%2")
               .arg(QCoreApplication::applicationPid())
               .arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
  String error;
  if (!CreateAndLoad(error)) {
    s.Reason = QStringLiteral("the test database cannot be prepared: ") + error;
    return;
  }
  s.Ready = true;
  s.Fresh = true;
}

class DatabaseEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Start(); }
  void TearDown() override {
    State& s = S();
    if (!s.Ready) return;
    RunClient({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(s.Name)}, {});
    s.Ready = false;
    s.Reason = QStringLiteral("the test database was dropped");
  }
};

const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);
  return true;
}();

}  // namespace

bool TestDatabase::Available() {
  (void)kRegistered;
  Start();
  return S().Ready;
}

String TestDatabase::SkipReason() { return S().Reason; }

String TestDatabase::Name() { return S().Name; }

TMySQLSettings TestDatabase::Settings() {
  Start();
  TMySQLSettings t;
  t.User = QStringLiteral("root");
  t.Password = S().Password;
  t.Host = S().Host;
  t.Port = S().Port;
  t.DB = S().Name;
  return t;
}

void TestDatabase::SetFixtures(const QStringList& files) { S().Fixtures = files; }

void TestDatabase::Reset() {
  State& s = S();
  if (!Available()) return;
  if (s.Fresh) {
    s.Fresh = false;
    return;
  }
  String error;
  if (!CreateAndLoad(error)) ADD_FAILURE() << "cannot reset the test database: " << error.toStdString();
}

String TestDatabase::Sql(const String& statements) {
  State& s = S();
  if (!Available()) {
    ADD_FAILURE() << "no test database: " << s.Reason.toStdString();
    return String();
  }
  s.Fresh = false;
  ClientResult r = RunClient({s.Name}, statements.toUtf8());
  if (!r.Ok) {
    ADD_FAILURE() << "SQL failed: " << r.Error.toStdString() << "\n" << statements.toStdString();
    return String();
  }
  return r.Output;
}

String TestDatabase::SourcePath(const String& relative) {
  return QStringLiteral(QUORVEL_SOURCE_DIR) + QLatin1Char('/') + relative;
}
