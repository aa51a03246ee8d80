// Opening "SELECT * FROM main" through our ADO layer against the command-line
// client fetching the same query into /dev/null, as whole processes: for
// 100,000 and 1,000,000 orders, pairs of runs alternating which goes first,
// the median of each, wall time and peak memory (the child's ru_maxrss) of
// both and their ratios (the time's the median of the pairs' own ratios).
// Then, four opens in each of three times as many processes: the first Open
// against the later ones of the same process (the median of the processes'
// ratios, in the process's CPU time, the wall time beside it), and the
// memory resident before the first Open and after the last Close.
//
// Then a row whose blob is 100 MB: the memory the process holds once the
// blob is read (Open and the field's bytes taken), and the most it held on
// the way, over the blob's size.
//
// Goals, as RATIO lines for each size: the time at most 1.30 times the
// client's and the peak memory at most 1.20 times; the first Open of a
// process at most 1.01 times the later ones in instructions, counted under
// callgrind in a process of three Opens of 100,000 orders (its extra work is
// a look-up made once a connection, whatever the rows; valgrind's client
// requests collect each Open alone; the CPU time of the four-Open processes
// is printed beside it for reading: cold state against warm, it moves with
// the machine's load while the work does not), and Close giving the memory
// back (resident after the last Close at most 1.1 times before the first
// Open).
// The blob read holds at most 1.1 times what the driver alone holds for the
// same bytes (a reader that takes them with SQLGetData into one buffer of
// their length). The driver keeps a buffer of the largest packet for as
// long as the connection lives, so that any reader holds twice the blob's
// size (at most 2.1), and while the row is read the driver's packet, its
// copy of the row and the reader's bytes are there at once (at most 3.2
// times).
//
// Needs the MariaDB server that scripts/test or scripts/db started
// (QUORVEL_DB_PORT and QUORVEL_DB_PASSWORD as for the tests) and its
// command-line client, the peer. Creates databases of its own, fills them,
// measures, prints, and drops them. Without the client it says so and
// measures nothing. Smoke mode: 1,000 and 5,000 orders, one pair.
//
//   ado_bench [pairs]          (default 5)
//   ado_bench --child DB OPENS  (one process's opens, for the parent)
//   ado_bench --counted-child DB OPENS  (the same under callgrind)
//   ado_bench --blob DB         (one process's blob read, for the parent)

#include "bench/support/BenchSupport.h"
#include "bench/support/OrdersFill.h"
#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>
#include <valgrind/callgrind.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kQuery = "SELECT * FROM main";

const TestServer& Server() {
  static const TestServer server;
  return server;
}

String DbName(int rows) { return QStringLiteral("qbench_%1_%2").arg(::getpid()).arg(rows); }

bool Prepare(int rows, String& error) {
  if (!Server().CreateDatabase(DbName(rows), {}, error)) return false;
  const QByteArray fill = QByteArray::fromStdString(Bench::OrdersFillSql(rows));
  const TestServer::Result r = Server().Run({DbName(rows)}, fill, -1);
  error = r.Error;
  return r.Ok;
}

// Resident memory of this process now, in KiB.
long ResidentKiB() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Page faults of this process so far.
long MinorFaults() {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  return ru.ru_minflt;
}

// A child's connection to db, open, and the query Sql over it.
struct TChildQuery {
  TADOConnection Conn{nullptr};
  TADOQuery Query{nullptr};
  explicit TChildQuery(const String& db, const String& Sql = QString::fromLatin1(kQuery)) {
    Conn.SetLoginPrompt(false);
    Conn.SetConnectionString(ADOConnectionString(Server().Settings(db)));
    Conn.Open();
    Query.SetConnection(&Conn);
    Query.SQL()->Add(Sql);
  }
};

// The child: opens the query Opens times, printing for each the seconds it
// took, the memory resident before Open and after Close, the page faults of
// the Open and the process's CPU seconds in it.
int Child(const String& db, int opens) {
  TChildQuery child(db);
  TADOQuery& q = child.Query;
  for (int i = 0; i < opens; ++i) {
    const long before = ResidentKiB();
    const long faults = MinorFaults();
    const double start = Bench::MonotonicMs(), cpu = Bench::ProcessCpuMs();
    q.Open();
    const double seconds = (Bench::MonotonicMs() - start) / 1e3, cpuSeconds = (Bench::ProcessCpuMs() - cpu) / 1e3;
    const long opened = MinorFaults() - faults;
    const int rows = q.RecordCount();
    q.Close();
    std::printf("%d %.4f %ld %ld %ld %.4f\n", rows, seconds, before, ResidentKiB(), opened, cpuSeconds);
  }
  return 0;
}

// The child under callgrind: opens the query Opens times, the instructions
// of each Open (and nothing else) collected and written out as a dump of its
// own, one after the other (callgrind's files .1, .2, ... in Open's order).
int CountedChild(const String& db, int opens) {
  TChildQuery child(db);
  TADOQuery& q = child.Query;
  for (int i = 0; i < opens; ++i) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    q.Open();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS;
    const int rows = q.RecordCount();
    q.Close();
    std::printf("%d\n", rows);
  }
  return 0;
}

// Peak resident memory of this process so far, in KiB.
long PeakKiB() {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// The child of the blob case: opens the table of one large blob and takes
// the field's bytes; prints the blob's size and the memory resident before
// the open, once the bytes are taken, and the peak.
int BlobChild(const String& db) {
  TChildQuery child(db, QStringLiteral("SELECT id, b FROM blob_read"));
  TADOQuery& q = child.Query;
  const long before = ResidentKiB();
  q.Open();
  const QByteArray bytes = q.FieldByName(QStringLiteral("b"))->AsBytes();
  const long held = ResidentKiB();
  std::printf("%lld %ld %ld %ld\n", static_cast<long long>(bytes.size()), before, held, PeakKiB());
  return 0;
}

// A connection through the ODBC driver alone, with the settings of our own
// (the same driver, server, database and character set).
struct TDriverConnection {
  SQLHENV Env = SQL_NULL_HENV;
  SQLHDBC Dbc = SQL_NULL_HDBC;
  bool Ok = false;

  explicit TDriverConnection(const String& db) {
    const TMySQLSettings s = Server().Settings(db);
    const std::string connection = "DRIVER={" + s.Driver.toStdString() + "};SERVER=" + s.Host.toStdString() +
                                   ";PORT=" + std::to_string(s.Port) + ";UID=" + s.User.toStdString() +
                                   ";PWD=" + s.Password.toStdString() + ";DATABASE=" + db.toStdString() +
                                   ";CHARSET=utf8mb4";
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env);
    SQLSetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, Env, &Dbc);
    Ok = SQL_SUCCEEDED(SQLDriverConnect(Dbc, nullptr, (SQLCHAR*)connection.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT));
  }
  ~TDriverConnection() {
    if (Ok) SQLDisconnect(Dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, Env);
  }
};

// The peer of the blob case: the same row read through the ODBC driver
// alone, the blob taken with SQLGetData into one buffer of its length (what
// any reader of the row through this driver holds at the least); prints as
// BlobChild does.
int BlobOdbcChild(const String& db) {
  TDriverConnection conn(db);
  if (!conn.Ok) return 1;
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, conn.Dbc, &st);
  const long before = ResidentKiB();
  if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT id, b FROM blob_read", SQL_NTS)) ||
      !SQL_SUCCEEDED(SQLFetch(st)))
    return 1;
  char probe = 0;
  SQLLEN length = 0;
  SQLGetData(st, 2, SQL_C_BINARY, &probe, 0, &length);
  QByteArray bytes(qsizetype(std::max<SQLLEN>(0, length)), Qt::Uninitialized);
  SQLLEN got = 0;
  if (!SQL_SUCCEEDED(SQLGetData(st, 2, SQL_C_BINARY, bytes.data(), length, &got))) return 1;
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  // What the driver freed goes back to the system, as our fetch does.
  malloc_trim(0);
  const long held = ResidentKiB();
  std::printf("%lld %ld %ld %ld\n", static_cast<long long>(bytes.size()), before, held, PeakKiB());
  return 0;
}

struct Run {
  double Seconds = 0;
  long PeakKiB = 0;
  bool Ok = false;
  std::string Output;
};

// Runs a program as a child process, its output to a pipe (kept) or to
// /dev/null; the wall time from fork to exit and the child's peak memory.
Run Spawn(const std::vector<std::string>& argv, bool keepOutput, const std::string& password) {
  Run r;
  int fds[2] = {-1, -1};
  if (keepOutput && ::pipe(fds) != 0) return r;
  const double start = Bench::MonotonicMs();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = keepOutput ? fds[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    if (keepOutput) ::close(fds[0]);
    ::setenv("MYSQL_PWD", password.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (keepOutput) {
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof(buf))) > 0) r.Output.append(buf, size_t(n));
    ::close(fds[0]);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  r.Seconds = (Bench::MonotonicMs() - start) / 1e3;
  r.PeakKiB = ru.ru_maxrss;
  r.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// The instructions of each Open of a process of Opens opens under callgrind,
// in Open's order; empty when valgrind is not there or the run failed.
std::vector<double> CountedOpens(const String& db, int opens, const std::string& password) {
  const String valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
  QTemporaryDir dir;
  if (valgrind.isEmpty() || !dir.isValid()) return {};
  const String out = dir.filePath(QStringLiteral("opens"));
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const Run r = Spawn({valgrind.toStdString(), "--tool=callgrind", "--collect-atstart=no",
                       "--callgrind-out-file=" + out.toStdString(), self, "--counted-child", db.toStdString(),
                       std::to_string(opens)},
                      true, password);
  if (!r.Ok) return {};
  std::vector<double> counts;
  for (int i = 1; i <= opens; ++i) {
    QFile f(out + QLatin1Char('.') + QString::number(i));
    if (!f.open(QIODevice::ReadOnly)) return {};
    double count = -1;
    while (!f.atEnd()) {
      const QByteArray line = f.readLine().trimmed();
      if (line.startsWith("totals:") || line.startsWith("summary:"))
        count = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    }
    if (count <= 0) return {};
    counts.push_back(count);
  }
  return counts;
}

// The blob case: a row whose blob is 100 MB (1 MB in smoke mode), read in
// Pairs processes; the medians of the memory held once the bytes are taken
// and of the peak, over the blob's size.
bool ReadBlob(int pairs, const std::string& password) {
  const int mb = int(Bench::Size(100, 1));
  const String db = QStringLiteral("qbench_%1_blob").arg(::getpid());
  String error;
  // The server sends a row in one packet: room for the blob (new sessions).
  const QByteArray fill = "SET GLOBAL max_allowed_packet = " + QByteArray::number((mb + 16) << 20) +
                          ";\nCREATE TABLE blob_read (id INT PRIMARY KEY, b LONGBLOB);\n";
  const QByteArray row =
      "INSERT INTO blob_read VALUES (1, REPEAT(CHAR(0, 255, 128, 7), " + QByteArray::number((mb << 20) / 4) + "));\n";
  if (!Server().CreateDatabase(db, {}, error) || !Server().Run({db}, fill, -1).Ok || !Server().Run({db}, row, -1).Ok) {
    std::fprintf(stderr, "ado_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(error));
    Server().DropDatabase(db);
    return false;
  }
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  // The memory held once the bytes are taken and the most on the way, over
  // the blob's size: ours, and the driver's alone.
  std::vector<double> held, peak, peerHeld, peerPeak;
  bool ok = true;
  for (int p = 0; p < pairs && ok; ++p) {
    for (const bool peer : {p % 2 == 1, p % 2 == 0}) {
      const Run r = Spawn({self, peer ? "--blob-odbc" : "--blob", db.toStdString()}, true, password);
      const QList<QByteArray> f = QByteArray::fromStdString(r.Output).trimmed().split(' ');
      if (!r.Ok || f.size() < 4 || f[0].toLongLong() != (Int64(mb) << 20)) {
        std::fprintf(stderr, "ado_bench: the blob read failed (%s)\n", r.Output.c_str());
        ok = false;
        break;
      }
      const double size = f[0].toDouble() / 1024, before = f[1].toDouble();
      (peer ? peerHeld : held).push_back((f[2].toDouble() - before) / size);
      (peer ? peerPeak : peak).push_back((f[3].toDouble() - before) / size);
    }
  }
  Server().DropDatabase(db);
  if (!ok) return false;
  std::printf("a %d MB blob read in each of %d processes (median), the memory over the blob's size:\n", mb, pairs);
  std::printf("  ours:             held once its bytes are taken %.2f, the most on the way %.2f\n", Median(held),
              Median(peak));
  std::printf("  the driver alone: held once its bytes are taken %.2f, the most on the way %.2f\n", Median(peerHeld),
              Median(peerPeak));
  std::printf("  (the driver keeps a buffer of the largest row for as long as the connection lives)\n");
  const std::string tag = "ado-blob-" + std::to_string(mb) + "mb-";
  Bench::Ratio(tag + "held-vs-size", Median(held), 1.0, 2.1);
  Bench::Ratio(tag + "peak-vs-size", Median(peak), 1.0, 3.2);
  Bench::Ratio(tag + "held-vs-driver-alone", Median(held), Median(peerHeld), 1.1);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
    return Child(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  if (argc >= 4 && std::strcmp(argv[1], "--counted-child") == 0)
    return CountedChild(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  if (argc >= 3 && std::strcmp(argv[1], "--blob") == 0) return BlobChild(QString::fromLocal8Bit(argv[2]));
  if (argc >= 3 && std::strcmp(argv[1], "--blob-odbc") == 0) return BlobOdbcChild(QString::fromLocal8Bit(argv[2]));
  Bench::PrintLoad();
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : int(Bench::Size(5, 1));
  String error = Server().Probe();
  if (Server().Client().isEmpty()) {
    std::printf("ado_bench: %s; nothing measured\n", qPrintable(error));
    return 0;
  }
  if (!error.isEmpty()) {
    std::fprintf(stderr, "ado_bench: no database to measure on (%s)\n", qPrintable(error));
    return 1;
  }
  const TMySQLSettings s = Server().Settings(String());
  const std::string password = s.Password.toStdString();
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const std::string client = Server().Client().toStdString();
  int failures = 0;
  for (const int rows : {int(Bench::Size(100000, 1000)), int(Bench::Size(1000000, 5000))}) {
    const String db = DbName(rows);
    if (!Prepare(rows, error)) {
      std::fprintf(stderr, "ado_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(error));
      Server().DropDatabase(db);
      return 1;
    }
    const std::vector<std::string> clientArgs = {client,
                                                 "--no-defaults",
                                                 "--protocol=tcp",
                                                 "-h" + s.Host.toStdString(),
                                                 "-P" + std::to_string(s.Port),
                                                 "-uroot",
                                                 "--default-character-set=utf8mb4",
                                                 db.toStdString(),
                                                 "-e",
                                                 kQuery};
    const std::vector<std::string> adoArgs = {self, "--child", db.toStdString(), "1"};
    std::vector<double> ct, at, cm, am;
    for (int p = 0; p < pairs; ++p) {
      // Alternating which of the pair goes first.
      Run c, a;
      if (p % 2 == 0) {
        c = Spawn(clientArgs, false, password);
        a = Spawn(adoArgs, true, password);
      } else {
        a = Spawn(adoArgs, true, password);
        c = Spawn(clientArgs, false, password);
      }
      if (!c.Ok || !a.Ok || a.Output.rfind(std::to_string(rows) + " ", 0) != 0) {
        std::fprintf(stderr, "ado_bench: a run failed (client %d, ADO %d: %s)\n", c.Ok, a.Ok, a.Output.c_str());
        ++failures;
        continue;
      }
      ct.push_back(c.Seconds);
      at.push_back(a.Seconds);
      cm.push_back(c.PeakKiB / 1024.0);
      am.push_back(a.PeakKiB / 1024.0);
    }
    const double tc = Median(ct), ta = Median(at), mc = Median(cm), ma = Median(am);
    std::printf("%s, %d rows, %d pairs of whole processes (median):\n", kQuery, rows, int(ct.size()));
    std::printf("  mariadb -e > /dev/null : %7.3f s, peak %7.1f MiB\n", tc, mc);
    std::printf("  ADO Open               : %7.3f s, peak %7.1f MiB\n", ta, ma);
    const std::string size = std::to_string(rows);
    // The time as the median of the pairs' own ratios: a pair's two
    // processes meet the same load and server.
    Bench::RoundsRatio("ado-open-main-" + size + "-time", at, ct, 1.30, "wall time");
    Bench::Ratio("ado-open-main-" + size + "-memory", ma, mc, 1.20);
    // Four opens in each of three times Pairs processes: the first Open of
    // a process is no dearer than the later ones, and Close gives the memory
    // back. Each process's first Open is set against the median of its own
    // later ones, so that a change in the machine's load between processes
    // falls on both alike; the figure is the median of those ratios. The
    // goal is on the process's CPU time (what the process does, page faults
    // included); the wall time, which takes in the server's work and the
    // waits of a loaded machine, is printed beside it.
    std::vector<double> first, later, wallRatios, cpuRatios, firstFaults, laterFaults;
    double before = 0, after = 0;
    for (int p = 0; p < 3 * pairs; ++p) {
      const Run many = Spawn({self, "--child", db.toStdString(), "4"}, true, password);
      std::vector<double> ownWall, ownCpu;
      double firstWall = 0, firstCpu = 0;
      int i = 0;
      for (const QByteArray& line : QByteArray::fromStdString(many.Output).split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 6) continue;
        const bool isFirst = i++ == 0;
        (isFirst ? first : later).push_back(f[1].toDouble());
        (isFirst ? firstFaults : laterFaults).push_back(f[4].toDouble());
        if (isFirst) {
          firstWall = f[1].toDouble();
          firstCpu = f[5].toDouble();
          before = f[2].toLong() / 1024.0;
        } else {
          ownWall.push_back(f[1].toDouble());
          ownCpu.push_back(f[5].toDouble());
        }
        after = f[3].toLong() / 1024.0;
      }
      if (!ownWall.empty() && Median(ownWall) > 0 && Median(ownCpu) > 0) {
        wallRatios.push_back(firstWall / Median(ownWall));
        cpuRatios.push_back(firstCpu / Median(ownCpu));
      }
    }
    std::printf("  four Opens in each of %d processes (median): first %.3f s, later %.3f s; first/later in the"
                " process's own: wall time %.3f, CPU time %.3f; page faults of an Open: first %.0f, later %.0f\n",
                3 * pairs, Median(first), Median(later), Median(wallRatios), Median(cpuRatios), Median(firstFaults),
                Median(laterFaults));
    std::printf("  resident before the first Open %.1f MiB, after the last Close %.1f MiB\n", before, after);
    // The goal is on the instructions of the Opens, which the machine's
    // load does not move: a process of three Opens under callgrind, the
    // first against the median of the later two. Counted at the smaller
    // size only: what the first Open does more does not grow with the rows
    // (a look-up made once a connection), and a million rows would keep
    // callgrind busy for a quarter of an hour.
    const int countedRows = int(Bench::Size(100000, 1000));
    const std::vector<double> counted = rows <= countedRows ? CountedOpens(db, 3, password) : std::vector<double>();
    if (rows > countedRows) {
      std::printf("  the Opens' instructions are counted at %d rows\n", countedRows);
    } else if (counted.size() == 3) {
      std::printf("  instructions of an Open (callgrind, one process): first %.0f, later %.0f and %.0f\n", counted[0],
                  counted[1], counted[2]);
      Bench::Ratio("ado-first-open-vs-later-" + size, counted[0], Median({counted[1], counted[2]}), 1.01,
                   "instructions, callgrind");
    } else {
      std::printf("  the Opens' instructions not counted: valgrind is not installed or its run failed\n");
      Bench::Ratio("ado-first-open-vs-later-" + size, 1.0, 0.0, 1.01, "instructions, callgrind");
    }
    Bench::Ratio("ado-resident-after-close-vs-before-open-" + size, after, before, 1.1);
    std::fflush(stdout);
    Server().DropDatabase(db);
  }
  if (!ReadBlob(pairs, password)) ++failures;
  return failures ? 1 : 0;
}
