// Writes that never go wrong: to the table the query read, never over
// another user's change, an insert exactly once, nothing kept of a
// transaction the server threw away, bytes as bytes, and no value the server
// would have to cut or convert.

#include "platform/ado/ADOCommand.h"
#include "tests/ado/app_queries_fixture.h"
#include "tests/ado/connected_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace {

class ADOWriteSafety : public ConnectedTest {
 protected:
  static String Sql(const String& s) { return TestDatabase::Sql(s).trimmed(); }
  static TField* F(TDataSet& ds, const char* name) { return ds.FieldByName(QString::fromUtf8(name)); }
  String ConnectionId() { return OdbcQuery(Conn.Odbc(), QStringLiteral("SELECT CONNECTION_ID()")).Rows[0][0]; }
};

// The message of the exception Body raises ("" when it raises none).
template <typename Body>
String ErrorOf(Body body, int* native = nullptr) {
  try {
    body();
  } catch (const EOleException& e) {
    if (native) *native = e.NativeError();
    return e.Message();
  } catch (const Exception& e) {
    return e.Message();
  }
  return String();
}

const String kRowNotLocated =
    QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");

}  // namespace

// A query over another database's table writes there, never to the current
// database's table of the same name.
TEST_F(ADOWriteSafety, TheUpdateTargetCarriesItsDatabase) {
  const String other = TestDatabase::Name() + QStringLiteral("_other");
  Sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1`; "
                     "CREATE TABLE `%1`.brand (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(250), code INT); "
                     "INSERT INTO `%1`.brand VALUES (1, 'Чужой', 10), (2, 'Второй', 20);")
          .arg(other));
  const String before = Sql(QStringLiteral("SELECT GROUP_CONCAT(id, name ORDER BY id) FROM brand"));
  {
    auto q = Query(QStringLiteral("SELECT * FROM `%1`.brand ORDER BY id").arg(other));
    q->Open();
    EXPECT_EQ(q->UpdateCatalog(), other);
    EXPECT_EQ(q->UpdateTable(), QStringLiteral("brand"));
    q->Edit();
    F(*q, "name")->SetAsString(QStringLiteral("Изменён"));
    q->Post();
    q->Append();
    F(*q, "name")->SetAsString(QStringLiteral("Новый"));
    q->Post();
    EXPECT_EQ(F(*q, "id")->AsInteger(), 3);
    q->First();
    q->Next();
    q->Delete();
  }
  EXPECT_EQ(Sql(QStringLiteral("SELECT GROUP_CONCAT(id, name ORDER BY id) FROM `%1`.brand").arg(other)),
            QStringLiteral("1Изменён,3Новый"));
  EXPECT_EQ(Sql(QStringLiteral("SELECT GROUP_CONCAT(id, name ORDER BY id) FROM brand")), before);
  // The key is looked up per database: this database's brand has no "code".
  auto mine = Query(QStringLiteral("SELECT * FROM brand WHERE id = 1"));
  mine->Open();
  EXPECT_EQ(mine->UpdateCatalog(), TestDatabase::Name());
  mine->Edit();
  F(*mine, "name")->SetAsString(QStringLiteral("Свой"));
  mine->Post();
  EXPECT_EQ(Sql(QStringLiteral("SELECT name FROM `%1`.brand WHERE id = 1").arg(other)), QStringLiteral("Изменён"));
  EXPECT_EQ(Sql(QStringLiteral("SELECT name FROM brand WHERE id = 1")), QStringLiteral("Свой"));
  Sql(QStringLiteral("DROP DATABASE `%1`").arg(other));
}

// An update matches the key and the original values of the columns it
// changes: another user's change to one of them is never overwritten; a
// change to other columns is kept.
TEST_F(ADOWriteSafety, LostUpdatesAreRefused) {
  struct Case {
    const char* what;
    const char* mine;    // column this connection changes, to "Моё"
    const char* theirs;  // what another connection does meanwhile
    bool refused;
    const char* after;  // client 4 as it ends up: name|phone|comment
  } cases[] = {
      {"same column", "phone", "UPDATE client SET phone = 'Их' WHERE id = 4", true, "Елена Васильева|Их|NULL"},
      {"other column", "phone", "UPDATE client SET name = 'Их' WHERE id = 4", false, "Их|Моё|NULL"},
      {"null column set meanwhile", "comment", "UPDATE client SET comment = 'Их' WHERE id = 4", true,
       "Елена Васильева|+7(903)456-78-90|Их"},
      {"null column left alone", "comment", "UPDATE client SET name = name WHERE id = 4", false,
       "Елена Васильева|+7(903)456-78-90|Моё"},
      {"row deleted", "phone", "DELETE FROM client WHERE id = 4", true, ""},
      {"same value written meanwhile", "phone", "UPDATE client SET phone = 'Моё' WHERE id = 4", true,
       "Елена Васильева|Моё|NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sql(
        QStringLiteral("DELETE FROM client WHERE id = 4; INSERT INTO client (id, name, address, phone) "
                       "VALUES (4, 'Елена Васильева', 'ул. Мира, 1', '+7(903)456-78-90')"));
    auto q = Query(QStringLiteral("SELECT * FROM client WHERE id = 4"));
    q->Open();
    q->Edit();
    F(*q, c.mine)->SetAsString(QStringLiteral("Моё"));
    Sql(QString::fromUtf8(c.theirs));
    const String error = ErrorOf([&] { q->Post(); });
    if (c.refused) {
      EXPECT_EQ(error, kRowNotLocated);
      EXPECT_EQ(q->State(), dsEdit);
      EXPECT_EQ(F(*q, c.mine)->AsString(), QStringLiteral("Моё"));
      q->Cancel();
    } else {
      EXPECT_EQ(error, String());
      EXPECT_EQ(q->State(), dsBrowse);
    }
    EXPECT_EQ(
        Sql(QStringLiteral("SELECT CONCAT_WS('|', name, phone, IFNULL(comment, 'NULL')) FROM client WHERE id = 4")),
        QString::fromUtf8(c.after));
  }
  // Deleting a row another user deleted is refused too.
  auto q = Query(QStringLiteral("SELECT * FROM client WHERE id = 3"));
  q->Open();
  Sql(QStringLiteral("DELETE FROM client WHERE id = 3"));
  EXPECT_EQ(ErrorOf([&] { q->Delete(); }), kRowNotLocated);
  EXPECT_EQ(q->RecordCount(), 1);
}

// The insert and the read-back of its key share a transaction: when the
// connection dies between the two, nothing is left on the server, the record
// stays as typed, and posting again (which connects again) inserts it once.
TEST_F(ADOWriteSafety, AnInsertLostBeforeItsKeyIsReadIsNotKept) {
  auto q = Query(QStringLiteral("SELECT * FROM brand"));
  q->Open();
  const String count = Sql(QStringLiteral("SELECT COUNT(*) FROM brand"));
  const String id = ConnectionId();
  bool killed = false;
  Conn.OnWillExecute = [&](TADOConnection*, const String& sql) {
    if (!killed && sql.startsWith(QStringLiteral("SELECT LAST_INSERT_ID"))) {
      killed = true;
      TestDatabase::Sql(QStringLiteral("KILL ") + id);
    }
  };
  q->Append();
  F(*q, "name")->SetAsString(QStringLiteral("Однажды"));
  int native = 0;
  const String error = ErrorOf([&] { q->Post(); }, &native);
  ASSERT_TRUE(killed);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(native == 2006 || native == 2013 || native == 5014) << native << " " << error.toStdString();
  EXPECT_FALSE(Conn.Connected());
  EXPECT_EQ(q->State(), dsInsert);
  EXPECT_EQ(F(*q, "name")->AsString(), QStringLiteral("Однажды"));
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM brand WHERE name = 'Однажды'")), QStringLiteral("0"));
  q->Post();
  EXPECT_TRUE(Conn.Connected());
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM brand")), String::number(count.toInt() + 1));
  EXPECT_EQ(Sql(QStringLiteral("SELECT id FROM brand WHERE name = 'Однажды'")), F(*q, "id")->AsString());
}

// A deadlock makes the server roll the whole transaction back: the
// connection says so at once, and no dataset keeps showing what was written
// in it. The other connection is the command-line client, holding row 2 and
// waiting for row 1.
TEST_F(ADOWriteSafety, ADeadlockEndsTheTransactionAndItsRowsDisappear) {
  auto brands = Query(QStringLiteral("SELECT * FROM brand ORDER BY id"));
  auto types = Query(QStringLiteral("SELECT * FROM devtype ORDER BY id"));
  brands->Open();
  types->Open();
  const int brandCount = brands->RecordCount();
  Conn.BeginTrans();
  types->Append();
  F(*types, "name")->SetAsString(QStringLiteral("Пропадёт"));
  types->Post();
  EXPECT_EQ(types->RecordCount(), Sql(QStringLiteral("SELECT COUNT(*) FROM devtype")).toInt() + 1);
  brands->Append();
  F(*brands, "name")->SetAsString(QStringLiteral("Тоже пропадёт"));
  brands->Post();
  brands->First();  // brand 1: this transaction now holds its row
  brands->Edit();
  F(*brands, "name")->SetAsString(QStringLiteral("Первый"));
  brands->Post();

  // The other transaction is the heavier one, so the server picks this
  // connection's as the victim.
  QProcess other;
  TestDatabase::StartClient(
      other,
      {QStringLiteral("-e"), QStringLiteral("START TRANSACTION; INSERT INTO photo (name) SELECT CONCAT('p', seq) FROM "
                                            "seq_1_to_200; UPDATE brand SET name = 'Их второй' WHERE id = 2; "
                                            "UPDATE brand SET name = 'Их первый' WHERE id = 1; COMMIT;")});
  QElapsedTimer waited;
  waited.start();
  // It is on its last update (waiting for row 1, or about to).
  while (Sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() AND DB = "
                            "'%1' AND INFO LIKE "
                            "'%UPDATE brand SET name = ''Их первый''%'")
                 .arg(TestDatabase::Name())) != QStringLiteral("1")) {
    ASSERT_NE(other.state(), QProcess::NotRunning) << other.readAllStandardError().toStdString();
    ASSERT_LT(waited.elapsed(), 20000) << "the other transaction never waited: "
                                       << other.readAllStandardError().toStdString();
    QThread::msleep(20);
  }

  brands->Next();  // brand 2, held by the other transaction
  brands->Edit();
  F(*brands, "name")->SetAsString(QStringLiteral("Второй"));
  int native = 0;
  const String error = ErrorOf([&] { brands->Post(); }, &native);
  EXPECT_EQ(native, 1213) << error.toStdString();
  EXPECT_FALSE(Conn.InTransaction());
  EXPECT_THROW(Conn.CommitTrans(), EOleException);
  // Browsing datasets that wrote in the transaction show the server's rows
  // at once; the one being edited keeps the user's values until the edit
  // ends.
  EXPECT_EQ(types->RecordCount(), Sql(QStringLiteral("SELECT COUNT(*) FROM devtype")).toInt());
  EXPECT_FALSE(types->Locate(QStringLiteral("name"), QStringLiteral("Пропадёт"), {}));
  EXPECT_EQ(brands->State(), dsEdit);
  EXPECT_EQ(F(*brands, "name")->AsString(), QStringLiteral("Второй"));
  brands->Cancel();
  EXPECT_EQ(brands->RecordCount(), brandCount);
  EXPECT_FALSE(brands->Locate(QStringLiteral("name"), QStringLiteral("Тоже пропадёт"), {}));
  ASSERT_TRUE(other.waitForFinished(20000));
  EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  brands->Requery();
  ASSERT_TRUE(brands->Locate(QStringLiteral("id"), 1, {}));
  EXPECT_EQ(F(*brands, "name")->AsString(), QStringLiteral("Их первый"));
  // The connection works on, outside a transaction.
  brands->Edit();
  F(*brands, "name")->SetAsString(QStringLiteral("Снова мой"));
  brands->Post();
  EXPECT_EQ(Sql(QStringLiteral("SELECT name FROM brand WHERE id = 1")), QStringLiteral("Снова мой"));
}

// Bytes given as parameters are stored as bytes, whichever way they come.
TEST_F(ADOWriteSafety, BlobParametersAreBoundAsBytes) {
  Conn.Execute(QStringLiteral("CREATE TABLE bin (id INT PRIMARY KEY, data BLOB)"));
  const QByteArray bytes("\x80\xff\x00\x41", 4);
  TADOCommand cmd(nullptr);
  cmd.SetConnection(&Conn);
  cmd.SetCommandText(QStringLiteral("INSERT INTO bin VALUES (:id, :data)"));
  cmd.Parameters().ParamByName(QStringLiteral("id"))->SetAsInteger(1);
  cmd.Parameters().ParamByName(QStringLiteral("data"))->SetAsBlob(bytes);
  cmd.Execute();
  // A blob field's value copied into a parameter keeps its bytes.
  TADOTable t(nullptr);
  t.SetConnection(&Conn);
  t.SetTableName(QStringLiteral("bin"));
  t.Open();
  cmd.Parameters().ParamByName(QStringLiteral("id"))->SetAsInteger(2);
  cmd.Parameters().ParamByName(QStringLiteral("data"))->Clear();
  cmd.Parameters().ParamByName(QStringLiteral("data"))->SetDataType(ftUnknown);
  cmd.Parameters().ParamByName(QStringLiteral("data"))->SetValue(F(t, "data")->Value());
  cmd.Execute();
  Conn.Execute(QStringLiteral("INSERT INTO bin VALUES (3, :data)"), {F(t, "data")->Value()});
  EXPECT_EQ(Sql(QStringLiteral("SELECT GROUP_CONCAT(HEX(data) ORDER BY id) FROM bin")),
            QStringLiteral("80FF0041,80FF0041,80FF0041"));
}

// Strict mode refuses a value the server would cut or convert; a note the
// server gives anyway (a decimal rounded to its scale) undoes the write and
// is the error.
TEST_F(ADOWriteSafety, ValuesTheServerWouldChangeAreRefused) {
  Conn.Execute(QStringLiteral("CREATE TABLE amounts (id INT PRIMARY KEY, amount DECIMAL(6,2), code VARCHAR(3))"));
  Conn.Execute(QStringLiteral("INSERT INTO amounts VALUES (1, 1.50, 'abc')"));
  struct Case {
    const char* what;
    const char* sql;
    int native;
  } cases[] = {
      {"text too long", "UPDATE amounts SET code = 'abcd' WHERE id = 1", 1406},
      {"out of range", "UPDATE amounts SET amount = 123456 WHERE id = 1", 1264},
      {"not a number", "UPDATE amounts SET amount = 'много' WHERE id = 1", 1366},
      {"rounded to the scale", "UPDATE amounts SET amount = 1.505 WHERE id = 1", 1265},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int native = 0;
    EXPECT_FALSE(ErrorOf([&] { Conn.Execute(QString::fromUtf8(c.sql)); }, &native).isEmpty());
    EXPECT_EQ(native, c.native);
    EXPECT_EQ(Sql(QStringLiteral("SELECT CONCAT(amount, code) FROM amounts")), QStringLiteral("1.50abc"));
  }
  // Inside a transaction only the refused statement is undone.
  Conn.BeginTrans();
  Conn.Execute(QStringLiteral("UPDATE amounts SET code = 'xyz' WHERE id = 1"));
  EXPECT_THROW(Conn.Execute(QStringLiteral("UPDATE amounts SET amount = 2.345 WHERE id = 1")), EOleException);
  EXPECT_TRUE(Conn.InTransaction());
  Conn.CommitTrans();
  EXPECT_EQ(Sql(QStringLiteral("SELECT CONCAT(amount, code) FROM amounts")), QStringLiteral("1.50xyz"));
  // The session is strict whatever the server's default, and only
  // ONLY_FULL_GROUP_BY is dropped.
  const String mode = OdbcQuery(Conn.Odbc(), QStringLiteral("SELECT @@SESSION.sql_mode")).Rows[0][0];
  EXPECT_TRUE(mode.contains(QStringLiteral("STRICT_TRANS_TABLES"))) << mode.toStdString();
  // Every statement of the application runs in this mode (the windows'
  // queries open, the cash report groups loosely).
  for (const QStringList& lines : {AppSql::Main(), AppSql::Stock(), AppSql::Value(), AppSql::Kassa()}) {
    auto q = Query(lines);
    if (TParam* p = q->Parameters().FindParam(QStringLiteral("dfrom")))
      p->SetAsString(QStringLiteral("2020-01-01 00:00:00"));
    if (TParam* p = q->Parameters().FindParam(QStringLiteral("dto")))
      p->SetAsString(QStringLiteral("2030-12-31 23:59:59"));
    EXPECT_NO_THROW(q->Open()) << lines.first().toStdString();
  }
}

// A NUL inside an SQL text would end the statement early at the driver.
TEST_F(ADOWriteSafety, ANulInTheStatementRaises) {
  const String sql = QStringLiteral("DELETE FROM brand WHERE id = 1") + QChar(0) + QStringLiteral(" AND 1 = 0");
  EXPECT_THROW(Conn.Execute(sql), EOleException);
  auto q = Query(QStringLiteral("SELECT * FROM brand WHERE name <> '") + QChar(0) + QStringLiteral("'"));
  EXPECT_THROW(q->Open(), EOleException);
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM brand WHERE id = 1")), QStringLiteral("1"));
  // A NUL inside a value is data, stored whole.
  Conn.Execute(QStringLiteral("UPDATE brand SET name = :n WHERE id = 1"),
               {String(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")});
  EXPECT_EQ(Sql(QStringLiteral("SELECT HEX(name) FROM brand WHERE id = 1")), QStringLiteral("610062"));
}
