// Waits and lost connections, on a server of the test's own: a frozen server
// gives the timeout error in time, a killed one a lost connection; either
// way the datasets keep their rows and edits, and the next Open carries on.

#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestPrivateServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace {

TField* F(TDataSet& ds, const char* name) { return ds.FieldByName(QString::fromUtf8(name)); }

struct Failure {
  String Message;
  String State;
  int Native = 0;
  bool Lost = false;
  Int64 Ms = 0;
};

// What Body raises, and how long it took.
template <typename Body>
Failure FailureOf(Body body) {
  Failure f;
  QElapsedTimer t;
  t.start();
  try {
    body();
    f.Message = QStringLiteral("(no error)");
  } catch (const EOleException& e) {
    f.Message = e.Message();
    f.State = e.SQLState();
    f.Native = e.NativeError();
    f.Lost = e.ConnectionLost();
  }
  f.Ms = t.elapsed();
  return f;
}

class ADOConnectionLoss : public ::testing::Test {
 protected:
  void Open(TestPrivateServer& server, int commandTimeout = 2) {
    Conn.SetLoginPrompt(false);
    Conn.SetCommandTimeout(commandTimeout);
    Conn.SetConnectionTimeout(2);
    Conn.SetConnectionString(ADOConnectionString(server.Settings()));
    Conn.Open();
    Brands.SetConnection(&Conn);
    Brands.SQL()->SetText(QStringLiteral("SELECT * FROM brand ORDER BY id"));
    Brands.Open();
  }
  String ServerSql(TestPrivateServer& server, const String& sql) {
    TestServer::Result r = server.Client().Run({server.Settings().DB, QStringLiteral("-e"), sql});
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    return r.Output.trimmed();
  }

  TADOConnection Conn{nullptr};
  TADOQuery Brands{nullptr};
};

}  // namespace

TEST(ADOConnectionLost, EveryLostConnectionErrorIsRecognised) {
  struct Case {
    const char* state;
    int native;
    bool lost;
  } cases[] = {
      {"HY000", 2006, true},  {"HY000", 2013, true}, {"HY000", 5014, true},  {"08S01", 0, true},
      {"08003", 0, true},     {"HYT00", 2013, true}, {"HY000", 1213, false}, {"42S02", 1146, false},
      {"23000", 1062, false}, {"HYT00", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.native));
    EXPECT_EQ(EOleException(QStringLiteral("x"), QString(), QString::fromLatin1(c.state), c.native).ConnectionLost(),
              c.lost);
  }
}

// The server stops answering: every wait ends with the timeout error within
// the timeout, the connection counts as lost, and after the server is back
// the next Open carries on with the datasets as they were.
TEST_F(ADOConnectionLoss, AFrozenServerTimesOut) {
  TestPrivateServer server;
  ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
  Open(server, 1);
  ASSERT_TRUE(Brands.Locate(QStringLiteral("id"), 3, {}));
  Brands.Edit();
  F(Brands, "name")->SetAsString(QStringLiteral("После заморозки"));
  server.Freeze();
  const Failure post = FailureOf([&] { Brands.Post(); });
  EXPECT_EQ(post.Message, QStringLiteral("Query timeout expired"));
  EXPECT_EQ(post.State, QStringLiteral("HYT00"));
  EXPECT_TRUE(post.Lost);
  EXPECT_GE(post.Ms, 900);
  EXPECT_LT(post.Ms, 3000);
  EXPECT_FALSE(Conn.Connected());
  EXPECT_EQ(Brands.State(), dsEdit);
  EXPECT_EQ(F(Brands, "name")->AsString(), QStringLiteral("После заморозки"));

  // Connecting to a frozen server waits ConnectionTimeout, not forever.
  TADOConnection other(nullptr);
  other.SetLoginPrompt(false);
  other.SetConnectionTimeout(1);
  other.SetConnectionString(ADOConnectionString(server.Settings()));
  const Failure connect = FailureOf([&] { other.Open(); });
  EXPECT_NE(connect.Message, QStringLiteral("(no error)"));
  EXPECT_LT(connect.Ms, 3000);
  EXPECT_FALSE(other.Connected());

  server.Thaw();
  Conn.Open();
  EXPECT_TRUE(Conn.Connected());
  EXPECT_TRUE(Brands.Active());
  EXPECT_EQ(Brands.State(), dsEdit);
  Brands.Post();
  EXPECT_EQ(ServerSql(server, QStringLiteral("SELECT name FROM brand WHERE id = 3")),
            QStringLiteral("После заморозки"));
}

// A statement that is merely slow is stopped by the server in time and the
// connection stays.
TEST_F(ADOConnectionLoss, ASlowStatementIsStoppedAndTheConnectionStays) {
  TestPrivateServer server;
  ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
  Open(server, 1);
  TADOQuery slow(nullptr);
  slow.SetConnection(&Conn);
  slow.SQL()->SetText(QStringLiteral("SELECT SLEEP(5) AS s, b.* FROM brand AS b"));
  const Failure f = FailureOf([&] { slow.Open(); });
  EXPECT_NE(f.Message, QStringLiteral("(no error)"));
  EXPECT_LT(f.Ms, 2000);
  EXPECT_FALSE(slow.Active());
  EXPECT_TRUE(Conn.Connected()) << f.Message.toStdString();
  Brands.Requery();
  EXPECT_GT(Brands.RecordCount(), 0);
}

// The server dies between Edit and Post and comes back: the post raises the
// lost connection, the edit stays, Open connects again without closing the
// dataset, and posting again writes the edit once.
TEST_F(ADOConnectionLoss, AServerKilledBetweenEditAndPost) {
  TestPrivateServer server;
  ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
  Open(server);
  const int rows = Brands.RecordCount();
  Brands.Append();
  F(Brands, "name")->SetAsString(QStringLiteral("Новый после сбоя"));
  server.Kill();
  const Failure post = FailureOf([&] { Brands.Post(); });
  EXPECT_TRUE(post.Lost) << post.Message.toStdString() << " " << post.State.toStdString() << " " << post.Native;
  EXPECT_FALSE(Conn.Connected());
  EXPECT_EQ(Brands.State(), dsInsert);
  EXPECT_EQ(F(Brands, "name")->AsString(), QStringLiteral("Новый после сбоя"));
  EXPECT_EQ(Brands.RecordCount(), rows);
  // While the server is away, opening again fails and changes nothing.
  EXPECT_THROW(Conn.Open(), EOleException);
  EXPECT_TRUE(Brands.Active());

  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  Conn.Open();
  EXPECT_TRUE(Brands.Active());
  EXPECT_EQ(Brands.State(), dsInsert);
  Brands.Post();
  EXPECT_EQ(Brands.RecordCount(), rows + 1);
  EXPECT_EQ(ServerSql(server, QStringLiteral("SELECT COUNT(*) FROM brand WHERE name = 'Новый после сбоя'")),
            QStringLiteral("1"));
  EXPECT_EQ(ServerSql(server, QStringLiteral("SELECT COUNT(*) FROM brand")), String::number(rows + 1));
}

// On a server that rolls the transaction back when a lock wait times out,
// the connection ends its transaction at once and the rows written in it
// disappear from the datasets.
TEST_F(ADOConnectionLoss, ALockWaitTimeoutThatRollsBackEndsTheTransaction) {
  TestPrivateServer server(
      {QStringLiteral("--innodb-rollback-on-timeout"), QStringLiteral("--innodb-lock-wait-timeout=1")});
  ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
  Open(server, 10);
  const int rows = Brands.RecordCount();
  // Another connection holds brand 1 for a while: once it sleeps.
  QProcess holder;
  server.Client().StartClient(holder,
                              {server.Settings().DB, QStringLiteral("-e"),
                               QStringLiteral("START TRANSACTION; UPDATE brand SET name = 'Занято' WHERE id = 1; "
                                              "DO SLEEP(20); ROLLBACK;")});
  QElapsedTimer waited;
  waited.start();
  while (ServerSql(server, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                                          "'DO SLEEP%'")) != QStringLiteral("1")) {
    ASSERT_NE(holder.state(), QProcess::NotRunning) << holder.readAllStandardError().toStdString();
    ASSERT_LT(waited.elapsed(), 20000) << "the other connection never took the lock";
    QThread::msleep(20);
  }

  Conn.BeginTrans();
  Brands.Append();
  F(Brands, "name")->SetAsString(QStringLiteral("Пропадёт"));
  Brands.Post();
  EXPECT_EQ(Brands.RecordCount(), rows + 1);
  Brands.First();
  Brands.Edit();
  F(Brands, "name")->SetAsString(QStringLiteral("Не дождётся"));
  const Failure f = FailureOf([&] { Brands.Post(); });
  EXPECT_EQ(f.Native, 1205) << f.Message.toStdString();
  EXPECT_TRUE(Conn.Connected());
  EXPECT_FALSE(Conn.InTransaction());
  EXPECT_THROW(Conn.CommitTrans(), EOleException);
  Brands.Cancel();
  EXPECT_EQ(Brands.RecordCount(), rows);
  EXPECT_FALSE(Brands.Locate(QStringLiteral("name"), QStringLiteral("Пропадёт"), {}));
  EXPECT_EQ(ServerSql(server, QStringLiteral("SELECT COUNT(*) FROM brand WHERE name = 'Пропадёт'")),
            QStringLiteral("0"));
  holder.kill();
  holder.waitForFinished(5000);
}
