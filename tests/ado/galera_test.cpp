// Two desks on two nodes of a three-node Galera cluster (Debian's galera-4,
// started by the test: TestGaleraCluster), as a shop that spreads its
// database over several servers runs them: new orders from both nodes get
// ids of their own; two desks saving one order at once end in the first
// save winning and the second refused as changed by another user, as on
// one server; and a node lost at an order's COMMIT, whose insert the
// cluster never took, leaves the order to be saved again as a new row
// beside the order another desk stored under its id. Skipped, with the
// reason, where the packages are missing.

#include "platform/ado/ADOConsts.h"
#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestGaleraCluster.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Galera : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const String why = TestGaleraCluster::Missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    Cluster = std::make_unique<TestGaleraCluster>();
    ASSERT_TRUE(Cluster->Ok()) << Cluster->Error().toStdString();
    for (int i = 0; i < 2; ++i) {
      Desks[i] = std::make_unique<TADOConnection>(nullptr);
      Desks[i]->SetLoginPrompt(false);
      Desks[i]->SetConnectionString(ADOConnectionString(Cluster->Node(i).Settings()));
      Desks[i]->Open();
    }
  }
  // Orders on desk I's node.
  std::unique_ptr<TADOQuery> Orders(int I) {
    auto q = std::make_unique<TADOQuery>(nullptr);
    q->SetConnection(Desks[I].get());
    q->SQL()->Add(QStringLiteral("SELECT id, client_id, model FROM main ORDER BY id"));
    q->Open();
    return q;
  }
  // What node I holds (its client, a connection of its own).
  String On(int I, const String& Sql) {
    const TestServer::Result r = Cluster->Node(I).Client().Run({Cluster->Node(I).Settings().DB, QStringLiteral("-e"), Sql});
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    return r.Output.trimmed();
  }
  static TField* F(TDataSet& Ds, const char* Name) { return Ds.FieldByName(QString::fromUtf8(Name)); }

  std::unique_ptr<TestGaleraCluster> Cluster;
  std::unique_ptr<TADOConnection> Desks[2];
};

TEST_F(Galera, TwoDesksOnTwoNodesKeepEveryOrderWhole) {
  // New orders from both nodes: ids of their own, every node holds both.
  for (int d = 0; d < 2; ++d) {
    auto q = Orders(d);
    q->Append();
    F(*q, "client_id")->SetAsInteger(1);
    F(*q, "model")->SetAsString(QStringLiteral("С узла %1").arg(d + 1));
    q->Post();
  }
  EXPECT_EQ(On(2, QStringLiteral("SELECT COUNT(DISTINCT id) FROM main WHERE model LIKE 'С узла %'")), QStringLiteral("2"));

  // Both desks save order 2 at once: desk 2's commit comes first, desk 1's
  // is refused by the cluster and read as the row changed meanwhile.
  {
    auto q = Orders(0);
    ASSERT_TRUE(q->Locate(QStringLiteral("id"), 2, {}));
    q->Edit();
    F(*q, "client_id")->SetAsInteger(1);
    bool crossed = false;
    Desks[0]->OnWillExecute = [&](TADOConnection*, const String& Sql) {
      if (crossed || Sql != QLatin1String("COMMIT")) return;
      crossed = true;
      Desks[1]->Execute(QStringLiteral("UPDATE main SET client_id = 3 WHERE id = 2"));
    };
    String raised;
    try {
      q->Post();
    } catch (const EOleException& e) {
      raised = e.Message();
    }
    Desks[0]->OnWillExecute = nullptr;
    EXPECT_TRUE(crossed);
    EXPECT_EQ(raised, RtlMsg(SRowNotLocated));
    EXPECT_EQ(On(2, QStringLiteral("SELECT client_id FROM main WHERE id = 2")), QStringLiteral("3"));
    q->Cancel();
  }

  // Node 1 is lost at a new order's COMMIT: the outcome is unknown while it
  // is away; desk 2's order takes the id meanwhile; node 1 comes back and
  // the next post stores desk 1's order as a new row, desk 2's untouched.
  {
    auto q = Orders(0);
    String id;
    Desks[0]->OnWillExecute = [&](TADOConnection*, const String& Sql) {
      if (!id.isEmpty() || Sql != QLatin1String("COMMIT")) return;
      id = OdbcQuery(Desks[0]->Odbc(), QStringLiteral("SELECT LAST_INSERT_ID()")).Rows[0][0];
      Cluster->Node(0).Kill();
      Desks[1]->Execute(
          QStringLiteral("INSERT INTO main (id, client_id, model) VALUES (%1, 2, 'Со второго узла')").arg(id));
    };
    q->Append();
    F(*q, "client_id")->SetAsInteger(1);
    F(*q, "model")->SetAsString(QStringLiteral("Потерянный узел"));
    try {
      q->Post();
      ADD_FAILURE() << "posted";
    } catch (const EOleException& e) {
      EXPECT_EQ(e.SQLState(), QLatin1String(SCommitOutcomeUnknownState)) << e.Message().toStdString();
    }
    Desks[0]->OnWillExecute = nullptr;
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(On(1, QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'Потерянный узел'")), QStringLiteral("0"));
    ASSERT_TRUE(Cluster->Rejoin(0)) << Cluster->Error().toStdString();
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(On(2, QStringLiteral("SELECT client_id, model FROM main WHERE id = %1").arg(id)),
              QStringLiteral("2\tСо второго узла"));
    const String stored = On(2, QStringLiteral("SELECT id FROM main WHERE model = 'Потерянный узел'"));
    EXPECT_EQ(stored, F(*q, "id")->AsString());
    EXPECT_NE(stored, id);
  }
}

}  // namespace
