#include "tests/support/db/TestGaleraCluster.h"

#include "tests/support/db/TestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

String GaleraProvider() {
  for (const char* p : {"/usr/lib/galera/libgalera_smm.so", "/usr/lib/libgalera_smm.so",
                        "/usr/lib/x86_64-linux-gnu/galera/libgalera_smm.so"})
    if (QFile::exists(QString::fromLatin1(p))) return QString::fromLatin1(p);
  return String();
}

}  // namespace

// Returns the first thing lacking, or an empty string when the cluster can run; the constructor
// takes the result as its error. The script is looked for in the two given directories only.
String TestGaleraCluster::Missing() {
  if (GaleraProvider().isEmpty())
    return QStringLiteral("no Galera provider (libgalera_smm.so): install Debian's galera-4 to run the cluster");
  if (QStandardPaths::findExecutable(QStringLiteral("rsync")).isEmpty())
    return QStringLiteral("no rsync for the cluster's state transfers: install Debian's rsync");
  if (QStandardPaths::findExecutable(QStringLiteral("wsrep_sst_rsync"),
                                     {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")})
          .isEmpty())
    return QStringLiteral("no wsrep_sst_rsync (MariaDB's state transfer script)");
  return String();
}

QStringList TestGaleraCluster::Args(int Index, bool Bootstrap) const {
  QStringList peers;
  for (int i = 0; i < Nodes; ++i) peers << QStringLiteral("127.0.0.1:%1").arg(FGroupPorts[i]);
  QStringList args{QStringLiteral("--wsrep-on=ON"),
                   QStringLiteral("--wsrep-provider=") + GaleraProvider(),
                   QStringLiteral("--wsrep-cluster-name=quorvel-test"),
                   QStringLiteral("--wsrep-cluster-address=gcomm://") + (Bootstrap ? String() : peers.join(QLatin1Char(','))),
                   QStringLiteral("--wsrep-node-name=node%1").arg(Index + 1),
                   QStringLiteral("--wsrep-node-address=127.0.0.1:%1").arg(FGroupPorts[Index]),
                   QStringLiteral("--wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:%1;ist.recv_addr=127.0.0.1:%2;"
                                  "gcache.size=32M")
                       .arg(FGroupPorts[Index])
                       .arg(FIstPorts[Index]),
                   QStringLiteral("--wsrep-sst-method=rsync"),
                   QStringLiteral("--wsrep-sst-receive-address=127.0.0.1:%1").arg(FSstPorts[Index]),
                   QStringLiteral("--binlog-format=ROW"),
                   QStringLiteral("--innodb-autoinc-lock-mode=2")};
  if (Bootstrap) args << QStringLiteral("--wsrep-new-cluster");
  return args;
}

TestGaleraCluster::TestGaleraCluster() {
  FError = Missing();
  if (!FError.isEmpty()) return;
  // All ports are picked before any node starts, because the arguments of a joining node name the
  // group port of every node.
  for (int i = 0; i < Nodes; ++i) {
    FGroupPorts[i] = TestPrivateServer::FreePort();
    FIstPorts[i] = TestPrivateServer::FreePort();
    FSstPorts[i] = TestPrivateServer::FreePort();
  }
  // The first node starts the cluster and gets the database; each other
  // joins and takes its data by a state transfer.
  for (int i = 0; i < Nodes; ++i) {
    FNodes[i] = std::make_unique<TestPrivateServer>(Args(i, i == 0), i == 0);
    if (!FNodes[i]->Ok()) {
      FError = QStringLiteral("node %1: ").arg(i + 1) + FNodes[i]->Error();
      return;
    }
    // The cluster grows by one each round: node 1 must report size 1, node 2 size 2. On failure
    // the later nodes are not started.
    if (!WaitSynced(i, i + 1)) return;
    // A restart of the first node joins the others, never starts another cluster.
    if (i == 0) FNodes[i]->SetServerArgs(Args(i, false));
  }
}

TestGaleraCluster::~TestGaleraCluster() = default;

// Asks every 100 ms, for up to three minutes, and treats a failed query as not ready yet. Sorted
// by name, wsrep_cluster_size comes before wsrep_local_state_comment, and simplified() turns the
// line break between them into a space, so a full cluster of three reads "3 Synced". The last
// answer or error goes into FError.
bool TestGaleraCluster::WaitSynced(int Index, int Size) {
  QElapsedTimer waited;
  waited.start();
  String last;
  while (waited.elapsed() < 180000) {
    const TestServer::Result r = FNodes[Index]->Client().Run(
        {QStringLiteral("-e"), QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                              "VARIABLE_NAME IN ('wsrep_local_state_comment', 'wsrep_cluster_size') "
                                              "ORDER BY VARIABLE_NAME")},
        QByteArray(), 10000);
    last = r.Ok ? r.Output.simplified() : r.Error.simplified();
    if (r.Ok && last == QStringLiteral("%1 Synced").arg(Size)) return true;
    QThread::msleep(100);
  }
  FError = QStringLiteral("node %1 not synced in a cluster of %2: %3").arg(Index + 1).arg(Size).arg(last);
  return false;
}

// Waits for the full cluster size, so the other nodes must be up. The first node can come back
// this way because the constructor replaced its bootstrap arguments.
bool TestGaleraCluster::Rejoin(int Index) {
  // A node killed in the middle of its work takes the others' state anew.
  FNodes[Index]->OpenToStateTransfer();
  if (!FNodes[Index]->Start()) {
    FError = FNodes[Index]->Error();
    return false;
  }
  return WaitSynced(Index, Nodes);
}
