/*
 * Runs one mariadbd as a child process in a temporary folder of its own. The constructor picks a
 * port, copies an installed template folder, launches the server and, when asked to prepare, adds
 * a TCP root account and the database. Launch serves both the constructor and Start, so a restart
 * reuses folder, port and current arguments. FError carries the outcome: failing steps fill it,
 * and a successful Launch clears it. Freeze, Thaw and Kill work by signals on the child, with
 * FFrozen remembering a pending SIGSTOP.
 */
#include "tests/support/db/TestPrivateServer.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

// Used both by FClient and for the account that Prepare creates, so the two always agree. It goes
// into a quoted SQL literal as it is and must hold no single quote.
const String kPassword = QStringLiteral("private-739251");
const String kDatabase = QStringLiteral("morwick");

// Names are tried in order, each on the PATH first and then in the system folders, where servers
// often sit outside a user's PATH. Empty when none is found.
String FindProgram(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    String p = QStandardPaths::findExecutable(QString::fromLatin1(n));
    if (p.isEmpty())
      p = QStandardPaths::findExecutable(
          QString::fromLatin1(n),
          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/libexec")});
    if (!p.isEmpty()) return p;
  }
  return String();
}

}  // namespace

// Binds to port 0, which makes the kernel choose an unused port, and reads the choice back with
// getsockname. Returns 0 when a call fails.
int TestPrivateServer::FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof(a);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

namespace {

// The server's options, as scripts/db gives them, with small files.
QStringList ServerOptions() {
  // --no-defaults has to be the first argument or the MariaDB programs reject it. The --user
  // option names the current user, without which mariadbd refuses to run as root.
  return {QStringLiteral("--no-defaults"),
          QStringLiteral("--innodb-log-file-size=4M"),
          QStringLiteral("--innodb-buffer-pool-size=32M"),
          QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
          QStringLiteral("--character-set-server=utf8mb4"),
          QStringLiteral("--collation-server=utf8mb4_general_ci"),
          QStringLiteral("--skip-name-resolve"),
          QStringLiteral("--max-connections=50"),
          QStringLiteral("--user=") + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name)};
}

// An installed data folder, made once per user and kept for the next
// tests; instances copy it.
String Template(String& error) {
  // The user id in the name gives each user a separate template. The lock makes parallel test
  // processes take turns, so one installs while the others wait and then find the result.
  const String dir = QDir::tempPath() + QStringLiteral("/quorvel-mariadb-template-%1").arg(::getuid());
  QLockFile lock(dir + QStringLiteral(".lock"));
  lock.setStaleLockTime(120000);
  if (!lock.lock()) {
    error = QStringLiteral("cannot lock ") + lock.fileName();
    return String();
  }
  // Either table file marks an installed template. Without one, whatever is in the folder is
  // deleted and the installation starts from nothing.
  if (QFile::exists(dir + QStringLiteral("/data/mysql/user.frm")) ||
      QFile::exists(dir + QStringLiteral("/data/mysql/global_priv.frm")))
    return dir + QStringLiteral("/data");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const String install = FindProgram({"mariadb-install-db", "mysql_install_db"});
  if (install.isEmpty()) {
    error = QStringLiteral("mariadb-install-db is not installed (run scripts/setup)");
    return String();
  }
  QProcess p;
  QStringList args = ServerOptions();
  args << QStringLiteral("--datadir=") + dir + QStringLiteral("/data")
       << QStringLiteral("--auth-root-authentication-method=socket") << QStringLiteral("--skip-test-db");
  p.start(install, args);
  // Also false when the installer could not start at all. The partial folder is removed so that
  // the next call installs again.
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    error = QStringLiteral("mariadb-install-db failed: ") + QString::fromUtf8(p.readAllStandardError());
    QDir(dir).removeRecursively();
    return String();
  }
  return dir + QStringLiteral("/data");
}

// Recursive, and stops at the first file that can't be copied, leaving what was copied so far.
// QFile::copy does not overwrite, so the target should be a new folder.
bool CopyFolder(const String& from, const String& to) {
  QDir().mkpath(to);
  const QDir src(from);
  for (const QFileInfo& f : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const String target = to + QLatin1Char('/') + f.fileName();
    if (f.isDir() ? !CopyFolder(f.filePath(), target) : !QFile::copy(f.filePath(), target)) return false;
  }
  return true;
}

// Folder and everything below it given to the user "nobody" (rsync's
// daemon is that user when started by root).
void GiveToNobody(const String& folder) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return;
  // The result of chown is dropped on purpose: a path that can't be given away keeps its owner and
  // the walk goes on.
  const auto give = [&](const String& path) {
    (void)!::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid);
  };
  give(folder);
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (f.isDir())
      GiveToNobody(f.filePath());
    else
      give(f.filePath());
  }
}

}  // namespace

TestPrivateServer::TestPrivateServer(const QStringList& serverArgs, bool prepare) : FArgs(serverArgs) {
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qpdb-XXXXXX"));
  // The folder must outlive this local object; the destructor of TestPrivateServer removes it
  // instead.
  dir.setAutoRemove(false);
  FDir = dir.path();
  FPort = FreePort();
  // Made before the steps that can fail, so Settings and Client have an object to use even when Ok
  // is false.
  FClient = std::make_unique<TestServer>(QStringLiteral("127.0.0.1"), FPort, kPassword);
  String error;
  const String from = Template(error);
  if (from.isEmpty()) {
    FError = error;
    return;
  }
  if (!CopyFolder(from, FDir + QStringLiteral("/data"))) {
    FError = QStringLiteral("cannot copy the data folder to ") + FDir;
    return;
  }
  // A joining node's data come by a state transfer.
  if (!prepare) OpenToStateTransfer();
  // Prepare needs a server that answers, hence the order. Its failure leaves the server running
  // but sets FError, which turns Ok false.
  if (Launch() && prepare) Prepare();
}

TestPrivateServer::~TestPrivateServer() {
  if (FProcess && FProcess->state() != QProcess::NotRunning) {
    Thaw();
    ::kill(pid_t(FProcess->processId()), SIGKILL);
    // The process is waited for before its folder goes, so that it no longer writes there during
    // the removal.
    FProcess->waitForFinished(10000);
  }
  if (!FDir.isEmpty()) QDir(FDir).removeRecursively();
}

TMySQLSettings TestPrivateServer::Settings() const { return FClient->Settings(kDatabase); }

bool TestPrivateServer::Launch() {
  const String server = FindProgram({"mariadbd", "mysqld"});
  if (server.isEmpty()) {
    FError = QStringLiteral("mariadbd is not installed (run scripts/setup)");
    return false;
  }
  FProcess = std::make_unique<QProcess>();
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess->setStandardOutputFile(QProcess::nullDevice());
  QStringList args = ServerOptions();
  args << QStringLiteral("--datadir=") + FDir + QStringLiteral("/data")
       << QStringLiteral("--socket=") + FDir + QStringLiteral("/mysqld.sock")
       << QStringLiteral("--pid-file=") + FDir + QStringLiteral("/mysqld.pid")
       << QStringLiteral("--log-error=") + FDir + QStringLiteral("/mysqld.log")
       << QStringLiteral("--port=") + String::number(FPort) << QStringLiteral("--bind-address=127.0.0.1");
  // Last on the command line, so that an option repeated here overrides the value given above.
  args += FArgs;
  FProcess->start(server, args);
  if (!FProcess->waitForStarted(10000)) {
    FError = QStringLiteral("cannot start ") + server;
    return false;
  }
  // Wait until it answers on its socket (root by socket, as installed).
  const String admin = FindProgram({"mariadb-admin", "mysqladmin"});
  // At most 600 rounds with 20 ms between them, that is 12 s of pauses plus the time the pings
  // take.
  for (int i = 0; i < 600; ++i) {
    QProcess ping;
    ping.start(admin, {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                       QStringLiteral("-S") + FDir + QStringLiteral("/mysqld.sock"), QStringLiteral("-uroot"),
                       QStringLiteral("--connect-timeout=1"), QStringLiteral("ping")});
    // The ping command exits with 0 as soon as a server responds. Clearing FError here lets a
    // later Start recover from an earlier failed launch.
    if (ping.waitForFinished(5000) && ping.exitCode() == 0) {
      FError.clear();
      return true;
    }
    if (FProcess->state() == QProcess::NotRunning) break;
    QThread::msleep(20);
  }
  QFile log(FDir + QStringLiteral("/mysqld.log"));
  log.open(QIODevice::ReadOnly);
  // Only the last 2000 bytes of the server's log go into the message, as the reason for a failed
  // start is normally at its end.
  FError = QStringLiteral("the private server does not answer: ") + QString::fromUtf8(log.readAll().right(2000));
  return false;
}

// Root over TCP with a password, as the tests connect, and the database.
bool TestPrivateServer::Prepare() {
  QProcess p;
  p.start(FindProgram({"mariadb", "mysql"}),
          {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
           QStringLiteral("-S") + FDir + QStringLiteral("/mysqld.sock"), QStringLiteral("-uroot")});
  p.write(QStringLiteral("CREATE USER 'root'@'127.0.0.1' IDENTIFIED BY '%1';"
                         "GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;")
              .arg(kPassword)
              .toUtf8());
  // End of input makes the client finish; without it the wait below would run into its limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    FError = QStringLiteral("cannot prepare the private server: ") + QString::fromUtf8(p.readAllStandardError());
    return false;
  }
  String error;
  // FClient connects over TCP with the password, so this works only once the account above exists.
  if (!FClient->CreateDatabase(kDatabase, {QStringLiteral("db/demo.sql")}, error)) {
    FError = error;
    return false;
  }
  return true;
}

void TestPrivateServer::Freeze() {
  if (!FProcess || FFrozen) return;
  const qint64 pid = FProcess->processId();
  ::kill(pid_t(pid), SIGSTOP);
  FFrozen = true;
  // The signal is taken asynchronously: wait until the server is stopped.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // Polls for up to 500 times 2 ms, about a second, and returns anyway if the stop never shows.
  for (int i = 0; i < 500; ++i) {
    if (!stat.open(QIODevice::ReadOnly)) return;
    const QByteArray line = stat.readAll();
    stat.close();
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // last one is sought. In "123 (mariadbd) T 1" it is at index 13 and the state letter at 15; T
    // means stopped.
    const qsizetype end = line.lastIndexOf(')');
    if (end >= 0 && end + 2 < line.size() && line[end + 2] == 'T') return;
    QThread::msleep(2);
  }
}

void TestPrivateServer::Thaw() {
  if (!FProcess || !FFrozen) return;
  ::kill(pid_t(FProcess->processId()), SIGCONT);
  FFrozen = false;
}

void TestPrivateServer::Kill() {
  if (!FProcess) return;
  // Also resets FFrozen, so a Freeze after the next Start sends its signal again.
  Thaw();
  ::kill(pid_t(FProcess->processId()), SIGKILL);
  FProcess->waitForFinished(10000);
  // A killed server leaves these behind. They are removed so that the next Launch starts without a
  // stale socket or pid file.
  QFile::remove(FDir + QStringLiteral("/mysqld.sock"));
  QFile::remove(FDir + QStringLiteral("/mysqld.pid"));
}

void TestPrivateServer::OpenToStateTransfer() {
  // Changes only what exists at the time of the call. For other users nothing is needed, as rsync
  // then runs under the same user.
  if (::getuid() == 0) GiveToNobody(FDir);
}

bool TestPrivateServer::Start() {
  // A running server is left alone and counts as success. After Kill the state is NotRunning,
  // because Kill waits for the process.
  if (FProcess && FProcess->state() != QProcess::NotRunning) return true;
  return Launch();
}
