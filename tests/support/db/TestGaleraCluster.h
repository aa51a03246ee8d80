#pragma once
// Three MariaDB servers of a test's own joined into a Galera cluster on
// 127.0.0.1 (Debian's galera-4 provider, state transfers by rsync), for two
// desks on two nodes of one cluster. The first node starts the cluster with
// the schema and the demo shop; the others join it and take its data.
//
//   if (const String why = TestGaleraCluster::Missing(); !why.isEmpty()) GTEST_SKIP() << why;
//   TestGaleraCluster cluster;
//   ASSERT_TRUE(cluster.Ok()) << cluster.Error();
//   desk1.SetConnectionString(ADOConnectionString(cluster.Node(0).Settings()));
//   cluster.Node(0).Kill();   // a node lost, as in a crash
//   cluster.Rejoin(0);        // back, synced with the others
//
// docs/testing.md says how to start such a cluster by hand.

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "tests/support/db/TestPrivateServer.h"

#include <QStringList>

class TestGaleraCluster {
 public:
  static constexpr int Nodes = 3;

  TestGaleraCluster();
  ~TestGaleraCluster();
  TestGaleraCluster(const TestGaleraCluster&) = delete;
  TestGaleraCluster& operator=(const TestGaleraCluster&) = delete;

  // Why no cluster can run on this machine (no galera-4 provider, no
  // rsync); empty when one can.
  static String Missing();

  bool Ok() const { return FError.isEmpty(); }
  const String& Error() const { return FError; }
  TestPrivateServer& Node(int Index) { return *FNodes[Index]; }
  // Starts node Index again after Kill, joining the others, and waits
  // until it is synced with them.
  bool Rejoin(int Index);

 private:
  QStringList Args(int Index, bool Bootstrap) const;
  // Whether node Index is synced in a cluster of Size nodes (waited for).
  bool WaitSynced(int Index, int Size);

  int FGroupPorts[Nodes] = {};
  int FIstPorts[Nodes] = {};
  int FSstPorts[Nodes] = {};
  TOwnedPtr<TestPrivateServer> FNodes[Nodes];
  String FError;
};
