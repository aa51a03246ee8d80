// TADOConnection against the real server.

#include "platform/ado/ADOConnection.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

// Drives TADOConnection through opening, refusal, login reporting, transactions and parameter
// binding. A test sets the connection string first, opens, then runs statements. Results of the
// writing tests are read back through TestDatabase::Sql, which uses another connection, so only
// committed data counts there. Here the event counter ends at 11, which is 1 from AfterConnect
// plus 10 from AfterDisconnect, so one connect and one disconnect are told apart.
TEST(ADOConnection, OpensWithTheApplicationsConnectionString) {
  QUORVEL_REQUIRE_DB();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetProvider(QStringLiteral("MSDASQL.1"));
  conn.SetConnectionString(ADOConnectionString(TestDatabase::Settings()));
  EXPECT_EQ(conn.Provider(), QStringLiteral("MSDASQL.1"));
  int events = 0;
  conn.AfterConnect = [&](TObject*) { ++events; };
  conn.AfterDisconnect = [&](TObject*) { events += 10; };
  conn.Open();
  EXPECT_TRUE(conn.Connected());
  EXPECT_THROW(conn.SetConnectionString(QString()), EOleException);
  EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE users SET rights=rights WHERE id<0")), 0);
  conn.Close();
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(events, 11);
}

// A failure to connect gives the driver's message, never shows the password
// and leaves the connection closed; a NUL in a connection-string value
// raises before connecting instead of cutting the string there.
TEST(ADOConnection, FailuresGiveTheDriversMessageAndStayClosed) {
  QUORVEL_REQUIRE_DB();
  struct Case {
    const char* what;
    TMySQLSettings settings;
    const char* message;
  };
  // A text that cannot occur in a driver message by chance, so finding it there means the password
  // was shown. Three of the five cases carry it.
  const String secret = QStringLiteral("s3cr3t-pw");
  TMySQLSettings wrongPassword = TestDatabase::Settings();
  wrongPassword.Password = secret;
  TMySQLSettings noDatabase = TestDatabase::Settings();
  noDatabase.DB = QStringLiteral("no_such_db_here");
  TMySQLSettings noServer = TestDatabase::Settings();
  noServer.Port = 1;
  noServer.Password = secret;
  TMySQLSettings noDriver = TestDatabase::Settings();
  noDriver.Driver = QStringLiteral("No Such Driver");
  noDriver.Password = secret;
  TMySQLSettings nul = TestDatabase::Settings();
  // The name goes on after the NUL. Cut there, it would be the plausible name no_such_db and the
  // driver would be asked for it.
  nul.DB = QStringLiteral("no_such_db") + QChar(0) + nul.DB;
  Case cases[] = {
      {"wrong password", wrongPassword, "Access denied for user 'root'@'"},
      {"unknown database", noDatabase, "Unknown database 'no_such_db_here'"},
      {"no server", noServer, "Can't connect to server on '127.0.0.1'"},
      {"unknown driver", noDriver, "No Such Driver"},
      {"NUL in a value", nul, "The connection string contains a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TADOConnection conn(nullptr);
    conn.SetLoginPrompt(false);
    conn.SetConnectionString(ADOConnectionString(c.settings));
    try {
      conn.Open();
      ADD_FAILURE() << "opened";
    } catch (const EOleException& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(secret)) << e.Message().toStdString();
      for (const TADOError& d : conn.Errors()) EXPECT_FALSE(d.Description.contains(secret));
      // Compares addresses, so c must stay a reference into cases and the NUL case must stay last.
      // That case leaves no driver errors to look at.
      if (&c != &cases[std::size(cases) - 1]) {  // the last is refused before the driver is asked
        ASSERT_FALSE(conn.Errors().empty());
        EXPECT_EQ(conn.Errors().front().Description, e.Message());
      }
    }
    EXPECT_FALSE(conn.Connected());
  }
}

// Needs no server: the string is accepted when set and the provider is refused at Open.
TEST(ADOConnection, OtherProvidersAreRefused) {
  TADOConnection conn(nullptr);
  conn.SetConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Data Source=x"));
  EXPECT_THROW(conn.Open(), EOleException);
  EXPECT_FALSE(conn.Connected());
}

TEST(ADOConnection, LoginPromptReportsTheUser) {
  QUORVEL_REQUIRE_DB();
  TADOConnection conn(nullptr);
  conn.SetConnectionString(ADOConnectionString(TestDatabase::Settings()));
  String user;
  conn.OnLogin = [&](TObject*, const String& u, const String&) { user = u; };
  conn.SetLoginPrompt(false);
  conn.Open();
  // Without the login prompt OnLogin does not run, so the name is still empty. The second open,
  // with the prompt on, fills it.
  EXPECT_TRUE(user.isEmpty());
  conn.Close();
  conn.SetLoginPrompt(true);
  conn.Open();
  EXPECT_EQ(user, QStringLiteral("root"));
}

TEST(ADOConnection, TransactionsCommitAndRollBack) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(ADOConnectionString(TestDatabase::Settings()));
  conn.Open();
  // BeginTrans returns the nesting level, 1 for an outermost transaction.
  EXPECT_EQ(conn.BeginTrans(), 1);
  EXPECT_TRUE(conn.InTransaction());
  EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO brand (name) VALUES (:n)"), {Variant("Отменённый")}), 1);
  conn.RollbackTrans();
  conn.BeginTrans();
  // A rollback need not give back the auto-increment number it used, so this row's id may not be
  // 9. The check below therefore asks for id > 8.
  conn.Execute(QStringLiteral("INSERT INTO brand (name) VALUES (:n)"), {Variant("Принятый")});
  conn.CommitTrans();
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_THROW(conn.CommitTrans(), EOleException);
  // Seen from another connection.
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT name FROM brand WHERE id > 8 ORDER BY id")),
            QStringLiteral("Принятый\n"));
}

TEST(ADOConnection, ExecuteBindsParametersNeverPastesThem) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(ADOConnectionString(TestDatabase::Settings()));
  conn.Open();
  const String hostile = QStringLiteral("x'); DELETE FROM brand; -- \\' \"");
  // The quoted ':n' is plain text, not a placeholder, so two values are enough for :n and :id.
  EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE brand SET name=:n WHERE id=:id AND name <> ':n'"),
                         {Variant(hostile), Variant(3)}),
            1);
  // Still 8 brands, so the DELETE inside the value did not run, and none is called Xiaomi any
  // more.
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT COUNT(*), SUM(name = 'Xiaomi') FROM brand")),
            QStringLiteral("8\t0\n"));
  // A placeholder without a value must raise; this UPDATE has no WHERE and would rename every
  // brand.
  EXPECT_THROW(conn.Execute(QStringLiteral("UPDATE brand SET name=:n")), EOleException);
}
