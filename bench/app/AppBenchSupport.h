#pragma once
// What the program's in-process benchmarks share: the MariaDB server of
// scripts/db or scripts/test, the program's windows signed in over a
// database of it, the mariadb client timed as the peer, a paint watch and
// the median of runs.
//
// The folder's in-process benchmarks are suites of one program,
// app_bench_ui; each measures on its own (no Google Benchmark cases) and
// returns its exit status:
//
//   int Run() { ... return 0; }
//   const bool Added = AddAppSuite("app_stock_bench", Run);
//
//   TQuorvelSession session("app_stock_bench");
//   if (!session.Start(Server(), db)) return 1;     // signed in as the first user
//   ... RunClient("app_stock_bench", ClientArgs(session.Settings(), db) << sql, session.Settings().Password)

#include "platform/rtl/SysUtils.h"
#include "tests/support/db/TestServer.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class QWidget;

class QEvent;

namespace AppBench {

// Adds a suite without cases that runs Run once; a status other than 0
// fails the program (Bench::Fail). Returns true, for a namespace-scope
// constant.
bool AddAppSuite(const char* Name, int (*Run)());

// The runs of a suite: the count the command line gave (SetRuns), at least
// 1, else Default.
int Runs(int Default);
void SetRuns(int Runs);

// The server the benchmark fills its database on.
const TestServer& Server();

// The server's process when it runs on this machine (its pid file, named by
// the server, read and the process under that number a MariaDB or MySQL
// server), else 0.
int LocalServerProcess(const String& Db);

// The median of the runs' milliseconds; -1 when there are none.
double Median(std::vector<double> V);

// The mariadb client's arguments for Db up to "-e" (the statements follow).
QStringList ClientArgs(const TMySQLSettings& S, const String& Db);

// Runs the mariadb client with Args, its output thrown away; the
// milliseconds it took, -1 (with a message naming Bench) when it failed.
double RunClient(const char* Bench, const QStringList& Args, const String& Password, int TimeoutMs = 120000);

// The program's windows over a database, signed in as the first user with
// its Config.ini in a folder of its own; freed again when it goes.
class TQuorvelSession {
 public:
  explicit TQuorvelSession(const char* Bench) : FBench(Bench) {}
  ~TQuorvelSession();
  // False (with a message) when the program did not sign in.
  bool Start(const String& Db);
  const TMySQLSettings& Settings() const { return FSettings; }

 private:
  const char* FBench;
  QTemporaryDir FFolder;
  TMySQLSettings FSettings;
  bool FStarted = false;
};

// Notes the first paint of a widget after Armed, and runs OnPainted (when
// set) right after that paint. With Window set, and the watch installed on
// the application, the paint counts once that window's whole picture was
// drawn (its controls too, which a window paints after its own background)
// and sent to the window system: the expose or update request that brings
// it is delivered from here, between the clock readings.
class TPaintWatch : public QObject {
 public:
  bool Armed = false;
  double PaintedAt = -1;
  std::function<void()> OnPainted;
  QWidget* Window = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool FInside = false;
  bool FWindowPainted = false;
  void Painted();
};

}  // namespace AppBench
