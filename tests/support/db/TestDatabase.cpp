/*
 * Gives a test program one database, created on first need and dropped after its tests. Start does
 * the work once, called by the GoogleTest environment or by whichever of Available and Settings
 * comes first, and leaves its outcome in the shared State. Reset and Sql go through Available and
 * use Fresh to tell whether a reload can be spared.
 */
#include "tests/support/db/TestDatabase.h"

#include "tests/support/db/TestServer.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

struct State {
  bool Started = false;
  bool Ready = false;
  bool Fresh = true;
  String Reason;
  String Name;
  QStringList Fixtures{QStringLiteral("db/demo.sql")};
};

// Built on first use, so that SetFixtures also works from a static initializer of another source
// file.
State& S() {
  static State s;
  return s;
}

const TestServer& Server() {
  static const TestServer server;
  return server;
}

void Start() {
  State& s = S();
  if (s.Started) return;
  // Set before the probe, so a failed start is remembered and not tried again by each test.
  s.Started = true;
  const String why = Server().Probe();
  if (!why.isEmpty()) {
    s.Reason = QStringLiteral("no database test: ") + why;
    return;
  }
  // Process 4711 at millisecond 1700000123456 gets qtest_4711_123456; the process id keeps
  // programs running side by side apart.
  s.Name = QStringLiteral("qtest_%1_%2")
               .arg(QCoreApplication::applicationPid())
               .arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
  String error;
  if (!Server().CreateDatabase(s.Name, s.Fixtures, error)) {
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
    Server().DropDatabase(s.Name);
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
  return Server().Settings(S().Name);
}

void TestDatabase::SetFixtures(const QStringList& files) { S().Fixtures = files; }

void TestDatabase::Reset() {
  State& s = S();
  if (!Available()) return;
  // Only the first call can take this way out. Fresh stays false after a reload, so each later
  // call loads everything again.
  if (s.Fresh) {
    s.Fresh = false;
    return;
  }
  String error;
  if (!Server().CreateDatabase(s.Name, s.Fixtures, error))
    ADD_FAILURE() << "cannot reset the test database: " << error.toStdString();
}

String TestDatabase::Sql(const String& statements) {
  State& s = S();
  if (!Available()) {
    ADD_FAILURE() << "no test database: " << s.Reason.toStdString();
    return String();
  }
  // Cleared before the run, since statements that fail midway may already have changed data.
  s.Fresh = false;
  const TestServer::Result r = Server().Run({s.Name}, statements.toUtf8());
  if (!r.Ok) {
    ADD_FAILURE() << "SQL failed: " << r.Error.toStdString() << "\n" << statements.toStdString();
    return String();
  }
  return r.Output;
}

void TestDatabase::StartClient(QProcess& process, const QStringList& args) {
  Server().StartClient(process, QStringList{S().Name} + args);
}

String TestDatabase::SourcePath(const String& relative) { return TestServer::SourcePath(relative); }
