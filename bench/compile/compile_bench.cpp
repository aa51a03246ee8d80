// A grid file's compile against a plain Qt widgets file's: the compiler's
// processor time (user and system, of the driver and everything it ran, as
// wait4() gives it) and peak memory for grid/DBGridEhSearchState.cpp, the
// search panel's filter of the data grid, and for SearchFilterPeer.cpp
// beside this file, the same filter of a QTableView written with Qt's
// widgets alone (target: the grid file within 1.3 times the peer's time, and
// its memory too). Both are compiled by the grid library's own command (the
// compiler and every option, read from the build's compile_commands.json),
// into an object file of a temporary folder, in alternating rounds (the
// order turned each round) on one processor (Bench::OnOneProcessor: the
// compiles inherit it), so that both sides meet the same load and the same
// processor; the time's line is the median of the rounds' own ratios.
//
// Printed: each round's ratio, the TIME line of each side (seconds), the
// RATIO line of the time and the RATIO line of the peak memory (the medians
// of the rounds). Without the build's compile commands (a build folder
// configured elsewhere) the program says so and its lines have no figures.
// In smoke mode one round only preprocesses each file (-E).

#include "bench/support/BenchSupport.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace compile_bench {

const int kRounds = int(Bench::Size(7, 1));
constexpr double kGoal = 1.3;
const char* const kGridFile = "grid/DBGridEhSearchState.cpp";
const char* const kPeerFile = "bench/compile/SearchFilterPeer.cpp";

// One compile: processor seconds and peak resident memory (MB); -1 when it
// failed.
struct TCompileCost {
  double Seconds = -1;
  double PeakMb = -1;
};

// The grid library's compile command without its source and object (the
// first entry of the build's compile commands that compiles a file of
// grid/ into the grid target); empty when there is none.
QStringList GridCommand() {
  QFile f(QStringLiteral(QUORVEL_BUILD_DIR "/compile_commands.json"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QJsonArray entries = QJsonDocument::fromJson(f.readAll()).array();
  for (const QJsonValue& v : entries) {
    const QJsonObject e = v.toObject();
    const QString command = e.value(QStringLiteral("command")).toString();
    if (!command.contains(QStringLiteral("/grid.dir/"))) continue;
    QStringList args = QProcess::splitCommand(command);
    QStringList out;
    for (int k = 0; k < args.size(); ++k) {
      if (args[k] == QLatin1String("-o") || args[k] == QLatin1String("-c")) {
        ++k;
        continue;
      }
      out << args[k];
    }
    return out;
  }
  return {};
}

// Runs the compile of Source (a path under the source tree) into Object
// and waits for it.
TCompileCost Compile(const QStringList& Command, const char* Source, const std::string& Object) {
  std::vector<std::string> args;
  for (const QString& a : Command) args.push_back(a.toStdString());
  if (Bench::Smoke()) {
    args.push_back("-E");
    args.push_back("-o");
    args.push_back("/dev/null");
  } else {
    args.push_back("-o");
    args.push_back(Object);
  }
  args.push_back("-c");
  args.push_back(std::string(QUORVEL_SOURCE_DIR "/") + Source);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("the compile of %s failed\n", Source);
    Bench::Fail();
    return {};
  }
  TCompileCost cost;
  cost.Seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost.PeakMb = double(usage.ru_maxrss) / 1024;
  return cost;
}

void After(const Bench::Reporter&) {
  const QStringList command = GridCommand();
  if (command.isEmpty()) {
    std::printf("no compile command of the grid library in " QUORVEL_BUILD_DIR "/compile_commands.json\n");
    Bench::Ratio("grid-file-compile-vs-qt-widgets-file", -1, -1, kGoal, "processor time");
    return;
  }
  QTemporaryDir dir;
  const std::string object = (dir.path() + QStringLiteral("/out.o")).toStdString();
  std::vector<double> ours, peer, oursMb, peerMb;
  Bench::OnOneProcessor([&] {
    for (int r = 0; r < kRounds; ++r)
      Bench::InTurns(
          r,
          [&] {
            const TCompileCost c = Compile(command, kGridFile, object);
            ours.push_back(c.Seconds);
            oursMb.push_back(c.PeakMb);
          },
          [&] {
            const TCompileCost c = Compile(command, kPeerFile, object);
            peer.push_back(c.Seconds);
            peerMb.push_back(c.PeakMb);
          });
  });
  std::printf("%s against %s, %d rounds on one processor, %s\n", kGridFile, kPeerFile, kRounds,
              Bench::Smoke() ? "preprocessed alone" : "compiled to an object file");
  Bench::Time("grid-file-compile", Bench::Median(ours), "s");
  Bench::Time("qt-widgets-file-compile", Bench::Median(peer), "s");
  Bench::RoundsRatio("grid-file-compile-vs-qt-widgets-file", ours, peer, kGoal, "processor time");
  Bench::Ratio("grid-file-compile-memory-vs-qt-widgets-file", Bench::Median(oursMb), Bench::Median(peerMb), kGoal,
               "peak memory, MB");
}

// A suite without cases: it measures in its After alone.
const bool Added = Bench::AddSuite("compile_bench", nullptr, After);

}  // namespace compile_bench
