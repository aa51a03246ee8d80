// The program's start as the staff meet it, as whole processes: from the
// start of the process to the sign-in window shown, plus from the "Ok" key
// to the first paint of the orders grid with rows, over 100,000 orders;
// against the mariadb client running the orders list's query into
// /dev/null. Five runs alternate which of the two goes first; the line's
// ratio is the median of the runs' own ratios.
//
// Goals: the start under 1 s (GOAL line) and at most 2 times the client
// (RATIO line).
//
// The program prints its milestones on the monotonic clock (QUORVEL_TIMING);
// this bench answers the sign-in window through XTest: Tab, the first
// user's password, then Enter. It needs the X display (DISPLAY), the
// MariaDB server of scripts/db or scripts/test (QUORVEL_DB_PORT,
// QUORVEL_DB_PASSWORD) and its command-line client; without them it says
// so and measures nothing. Smoke mode: 1,000 orders, one run.
//
//   app_bench [runs]          (default 5)

#include "app/sql/Statements.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/OrdersFill.h"
#include "tests/support/db/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The program's own orders query, as the peer client runs it.
QString OrdersQuery() { return StatementLines("OrdersList").join(QLatin1Char(' ')); }

const TestServer& Server() {
  static const TestServer server;
  return server;
}

void Key(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
}

// The title of the top-level window that has the keyboard ("" when none).
std::string FocusedTitle(Display* d) {
  Window w = None;
  int revert = 0;
  XGetInputFocus(d, &w, &revert);
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (int depth = 0; w != None && w != PointerRoot && depth < 16; ++depth) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
      std::string title(reinterpret_cast<char*>(data), count);
      XFree(data);
      if (!title.empty()) return title;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) break;
    if (children) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  return {};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// One start of the program: the milliseconds to the sign-in window plus
// those from the Ok key to the orders painted; -1 when it failed.
double StartProgram(Display* d, const String& program, const String& folder) {
  QProcess p;
  p.setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUORVEL_TIMING"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setReadChannel(QProcess::StandardError);
  std::map<std::string, double> at;
  const double start = Bench::MonotonicMs();
  p.start(program, {});
  double okKey = 0;
  QByteArray pending;
  while (!at.count("orders-painted") && Bench::MonotonicMs() - start < 60000) {
    if (!p.waitForReadyRead(100)) {
      if (p.state() == QProcess::NotRunning) break;
      continue;
    }
    pending += p.readAllStandardError();
    qsizetype nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const QList<QByteArray> w = pending.left(nl).split(' ');
      pending.remove(0, nl + 1);
      if (w.size() == 3 && w[0] == "QUORVEL_TIMING") at[w[1].toStdString()] = w[2].toDouble();
    }
    if (at.count("signin-shown") && okKey == 0) {
      // Keys reach the sign-in window once the window manager has made it
      // the active window (after its first paint); the wait is not counted.
      const double shown = Bench::MonotonicMs();
      while (FocusedTitle(d) != "Авторизация" && Bench::MonotonicMs() - shown < 5000) usleep(2000);
      // The focus is on the users list: the password of the first user.
      Key(d, XK_Tab);
      for (KeySym k : {XK_a, XK_d, XK_m, XK_i, XK_n}) Key(d, k);
      XSync(d, False);
      usleep(20000);  // the typed keys mostly handled before the clock starts
      okKey = Bench::MonotonicMs();
      Key(d, XK_Return);
    }
  }
  p.kill();
  p.waitForFinished(5000);
  if (!at.count("signin-shown") || !at.count("orders-painted")) {
    std::fprintf(stderr, "app_bench: the program reached %s\n%s\n",
                 at.count("signin-shown") ? "the sign-in window only" : "no sign-in window",
                 (pending + p.readAllStandardError()).constData());
    return -1;
  }
  return (at["signin-shown"] - start) + (at["orders-painted"] - okKey);
}

double RunClient(const std::vector<QString>& args, const String& password) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MYSQL_PWD"), password);
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  const double start = Bench::MonotonicMs();
  p.start(Server().Client(), QStringList(args.begin(), args.end()));
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    std::fprintf(stderr, "app_bench: the client failed: %s\n", p.readAllStandardError().constData());
    return -1;
  }
  return Bench::MonotonicMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Bench::PrintLoad();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : int(Bench::Size(5, 1));
  const long long orders = Bench::Size(100000, 1000);
  Display* d = XOpenDisplay(nullptr);
  String error = Server().Probe();
  if (!d || Server().Client().isEmpty() || !error.isEmpty()) {
    std::printf("app_bench: %s; nothing measured\n", !d ? "no X display" : qPrintable(error));
    return 0;
  }
  int ev, er, major, minor;
  if (!XTestQueryExtension(d, &ev, &er, &major, &minor)) {
    std::printf("app_bench: the X server has no XTest; nothing measured\n");
    return 0;
  }

  // The demo shop with its orders replaced by many.
  const String db = QStringLiteral("qbench_app_%1").arg(::getpid());
  if (!Server().CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error) ||
      !Server().Run({db}, "SET FOREIGN_KEY_CHECKS=0; DELETE FROM main;\n" +
                              QByteArray::fromStdString(Bench::OrdersFillSql(orders)), -1).Ok) {
    std::fprintf(stderr, "app_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(error));
    Server().DropDatabase(db);
    return 1;
  }

  // The program beside its own Config.ini.
  QTemporaryDir folder;
  const String program = QDir(folder.path()).filePath(QStringLiteral("quorvel"));
  QFile::copy(QStringLiteral(QUORVEL_PROGRAM), program);
  const TMySQLSettings s = Server().Settings(db);
  {
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("Config.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[MySQL]\nUser=%1\nPassword=%2\nHost=%3\nPort=%4\nDB=%5\nDriver=%6\n")
                  .arg(s.User, s.Password, s.Host)
                  .arg(s.Port)
                  .arg(s.DB, s.Driver)
                  .toUtf8());
  }
  const std::vector<QString> clientArgs = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                                           QStringLiteral("-h") + s.Host, QStringLiteral("-P%1").arg(s.Port),
                                           QStringLiteral("-uroot"), QStringLiteral("--default-character-set=utf8mb4"),
                                           db, QStringLiteral("-e"), OrdersQuery()};

  std::vector<double> ours, peer;
  int failures = 0;
  for (int r = 0; r < runs; ++r) {
    double a, c;
    if (r % 2 == 0) {
      a = StartProgram(d, program, folder.path());
      c = RunClient(clientArgs, s.Password);
    } else {
      c = RunClient(clientArgs, s.Password);
      a = StartProgram(d, program, folder.path());
    }
    if (a < 0 || c < 0) {
      ++failures;
      continue;
    }
    std::printf("run %d: program %.1f ms, client %.1f ms\n", r + 1, a, c);
    ours.push_back(a);
    peer.push_back(c);
  }
  Server().DropDatabase(db);
  XCloseDisplay(d);
  if (ours.empty()) {
    std::fprintf(stderr, "app_bench: every run failed\n");
    return 1;
  }
  std::printf("%lld orders, median of %zu runs%s\n", orders, ours.size(), failures ? " (some failed)" : "");
  Bench::Time("start-to-orders", Median(ours));
  Bench::RoundsRatio("start-to-orders-vs-client", ours, peer, 2.0);
  return 0;
}
