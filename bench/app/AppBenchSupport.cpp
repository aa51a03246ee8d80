/*
 * Gives benchmarks the program signed in over a test database, the command-line client timed
 * against the same server, and the time of a paint. A session writes the shared server's settings
 * to a Config.ini, points the program at it before the windows are made, then signs in through the
 * login form. The run count is file-wide state, so it must be set before a suite asks for it.
 */
#include "bench/app/AppBenchSupport.h"

#include "app/DataModule.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Program.h"
#include "bench/support/BenchSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/std/Edit.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace AppBench {

namespace {

int GRuns = 0;
// Tells a given 0, which Runs raises to 1, from no count at all, which yields Default.
bool GRunsGiven = false;

}  // namespace

bool AddAppSuite(const char* Name, int (*Run)()) {
  return Bench::AddSuite(Name, nullptr, [Run](const Bench::Reporter&) {
    if (Run() != 0) Bench::Fail();
  });
}

int Runs(int Default) { return GRunsGiven ? std::max(1, GRuns) : Default; }

void SetRuns(int Runs) {
  GRuns = Runs;
  GRunsGiven = true;
}

const TestServer& Server() {
  static const TestServer server;
  return server;
}

int LocalServerProcess(const String& Db) {
  const String file = Server()
                          .Run({Db, QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT @@pid_file")})
                          .Output.trimmed();
  QFile pidFile(file);
  if (file.isEmpty() || !pidFile.open(QIODevice::ReadOnly)) return 0;
  bool ok = false;
  const int pid = QString::fromLatin1(pidFile.readAll()).trimmed().toInt(&ok);
  if (!ok || pid <= 0) return 0;
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly)) return 0;
  const QByteArray name = comm.readAll().trimmed();
  // A pid file can outlive its server and the number be reused, so the process name decides.
  return name == "mariadbd" || name == "mysqld" ? pid : 0;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  if (V.empty()) return -1;
  // Sorted 1, 2, 3, 4 gives (V[1] + V[2]) / 2 = 2.5; an odd count takes the middle value.
  return V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

QStringList ClientArgs(const TMySQLSettings& S, const String& Db) {
  // The client accepts this option only as the first argument.
  return {QStringLiteral("--no-defaults"),
          QStringLiteral("--protocol=tcp"),
          QStringLiteral("-h") + S.Host,
          QStringLiteral("-P%1").arg(S.Port),
          QStringLiteral("-uroot"),
          QStringLiteral("--default-character-set=utf8mb4"),
          Db,
          QStringLiteral("-e")};
}

double RunClient(const char* Bench, const QStringList& Args, const String& Password, int TimeoutMs) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Passed in the environment, which keeps the password out of the argument list.
  env.insert(QStringLiteral("MYSQL_PWD"), Password);
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  // The time includes the client's start and connection, not just its statements.
  const double start = Bench::MonotonicMs();
  p.start(Server().Client(), Args);
  if (!p.waitForFinished(TimeoutMs) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s: the client failed: %s\n", Bench, p.readAllStandardError().constData());
    return -1;
  }
  return Bench::MonotonicMs() - start;
}

TQuorvelSession::~TQuorvelSession() {
  if (!FStarted) return;
  // Runs before the members are destroyed, so the folder with Config.ini still exists while the
  // windows go.
  FreeQuorvelWindows();
  SetConfigIniPath(String());
}

bool TQuorvelSession::Start(const String& Db) {
  FSettings = Server().Settings(Db);
  const String ini = QDir(FFolder.path()).filePath(QStringLiteral("Config.ini"));
  {
    TIniFile f(ini);
    f.WriteString(QStringLiteral("MySQL"), QStringLiteral("User"), FSettings.User);
    f.WriteString(QStringLiteral("MySQL"), QStringLiteral("Password"), FSettings.Password);
    f.WriteString(QStringLiteral("MySQL"), QStringLiteral("Host"), FSettings.Host);
    f.WriteInteger(QStringLiteral("MySQL"), QStringLiteral("Port"), FSettings.Port);
    f.WriteString(QStringLiteral("MySQL"), QStringLiteral("DB"), FSettings.DB);
  }
  SetConfigIniPath(ini);
  InitApplicationObjects();
  CreateQuorvelWindows();
  // Set before the sign-in, so the destructor also frees the windows when that fails.
  FStarted = true;
  QTimer signIn;
  signIn.setInterval(5);
  QObject::connect(&signIn, &QTimer::timeout, [&] {
    if (!fLogin->Modal()) return;
    signIn.stop();
    fLogin->Edit1->SetText(QStringLiteral("admin"));
    fLogin->SetModalResult(mrOk);
  });
  // Started before Show, so it can fire inside the login form's modal loop; it polls every 5 ms
  // until the form is modal.
  signIn.start();
  fMain->Show();
  // Up to 200 waits of 10 ms, about two seconds, for a user id other than 0.
  for (int i = 0; i < 200 && DM->Session.UserId() == 0; ++i) QTest::qWait(10);
  if (DM->Session.UserId() == 0 || !QTest::qWaitForWindowExposed(fMain->Handle()->windowHandle())) {
    std::fprintf(stderr, "%s: the program did not sign in\n", FBench);
    return false;
  }
  QTest::qWait(100);
  return true;
}

void TPaintWatch::Painted() {
  PaintedAt = Bench::MonotonicMs();
  // Cleared before the callback, which may therefore arm the watch again for another paint.
  Armed = false;
  if (OnPainted) OnPainted();
}

bool TPaintWatch::eventFilter(QObject* Watched, QEvent* Event) {
  if (!Armed) return false;
  const QEvent::Type type = Event->type();
  if (!Window) {
    if (type != QEvent::Paint) return false;
    // Delivered here so that the clock is read after the widget has painted, not before.
    const bool handled = Watched->event(Event);
    Painted();
    return handled;
  }
  if (type == QEvent::Paint) {
    if (Watched == Window) FWindowPainted = true;
    return false;
  }
  // FInside lets the event sent again below pass through instead of being caught a second time.
  if (FInside || (type != QEvent::Expose && type != QEvent::UpdateRequest)) return false;
  if (Watched != Window && Watched != Window->windowHandle()) return false;
  FInside = true;
  FWindowPainted = false;
  QCoreApplication::sendEvent(Watched, Event);
  FInside = false;
  // A request that did not paint the window itself leaves the watch armed for the next one.
  if (FWindowPainted) Painted();
  // The event was already delivered above; true stops Qt from delivering it twice.
  return true;
}

}  // namespace AppBench
