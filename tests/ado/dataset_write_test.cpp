// Writing back through the application's queries: inserts, edits and deletes
// reach the update table only, failures leave the dataset as the user left
// it, and re-queries see other connections' rows.

#include "platform/ado/ADOCommand.h"
#include "tests/ado/app_queries_fixture.h"
#include "tests/ado/connected_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class ADOWrite : public ConnectedTest {
 protected:
  static String Sql(const char* s) { return TestDatabase::Sql(QString::fromUtf8(s)).trimmed(); }

  TField* F(TDataSet& ds, const char* name) { return ds.FieldByName(QString::fromUtf8(name)); }
};

}  // namespace

TEST_F(ADOWrite, AppendThroughTheStockJoinInsertsOneRowAndReadsBackItsId) {
  auto q = Query(AppSql::Stock());
  q->Open();
  q->Append();
  F(*q, "date")->SetAsDateTime(46367.0);  // 2026-12-11
  F(*q, "moveIn")->SetAsInteger(1);
  F(*q, "base")->SetAsString(QStringLiteral("Накладная № 7"));
  F(*q, "user_id")->SetAsInteger(2);
  F(*q, "user")->SetAsString(QStringLiteral("не пишется"));  // joined: stays in memory
  EXPECT_TRUE(F(*q, "move_in")->ReadOnly());
  q->Post();
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(q->UpdateTable(), QStringLiteral("stock"));
  EXPECT_EQ(F(*q, "id")->AsInteger(), 7);
  EXPECT_EQ(q->RecordCount(), 7);
  EXPECT_EQ(Sql("SELECT id, `date`, moveIn, main_id IS NULL, base, user_id FROM stock WHERE id > 6"),
            QStringLiteral("7\t2026-12-11\t1\t1\tНакладная № 7\t2"));
  EXPECT_EQ(Sql("SELECT COUNT(*), SUM(name = 'не пишется') FROM users"), QStringLiteral("4\t0"));
  // The id is there at once: the order editor's write-off document uses it
  // for its lines before any re-query.
  auto lines =
      Query(AppSql::Of("StockDocumentLines"));
  lines->Parameters().ParamByName(QStringLiteral("sid"))->SetValue(F(*q, "id")->Value());
  lines->Open();
  lines->Append();
  F(*lines, "stock_id")->SetValue(F(*q, "id")->Value());
  F(*lines, "value_id")->SetAsInteger(4);
  F(*lines, "quantity")->SetAsInteger(3);
  F(*lines, "price")->SetAsFloat(990.5);
  F(*lines, "name")->SetAsString(QStringLiteral("joined"));
  lines->Post();
  EXPECT_EQ(Sql("SELECT stock_id, value_id, quantity, buyPrice IS NULL, price FROM stockmove WHERE id = 15"),
            QStringLiteral("7\t4\t3\t1\t990.5"));
  EXPECT_EQ(Sql("SELECT name FROM value WHERE id = 4"), QStringLiteral("Аккумулятор Xiaomi BN54"));
}

// Only the columns of the update table (under its own alias) are written;
// joined columns of other tables, or of the same table under another alias,
// are not.
TEST_F(ADOWrite, EditsWriteOnlyTheUpdateTable) {
  auto q = Query(AppSql::Main());
  q->Open();
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 3, {}));
  q->Edit();
  F(*q, "model")->SetAsString(QStringLiteral("TUF Gaming FX505DT"));
  F(*q, "status")->SetAsString(QStringLiteral("Выдан"));
  F(*q, "date_end")->SetAsDateTime(46367.5);
  F(*q, "client")->SetAsString(QStringLiteral("Чужое имя"));
  F(*q, "brand")->SetAsString(QStringLiteral("Чужой бренд"));
  q->Post();
  EXPECT_EQ(q->UpdateTable(), QStringLiteral("main"));
  EXPECT_EQ(Sql("SELECT model, status, date_end FROM main WHERE id = 3"),
            QStringLiteral("TUF Gaming FX505DT\tВыдан\t2026-12-11 12:00:00"));
  EXPECT_EQ(Sql("SELECT name FROM client WHERE id = 3"), QStringLiteral("Дмитрий Попов"));
  EXPECT_EQ(Sql("SELECT name FROM brand WHERE id = 5"), QStringLiteral("ASUS"));
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM main WHERE model = 'TUF Gaming FX505DT'"), QStringLiteral("1"));
  // The joined value stays as typed until a re-query.
  EXPECT_EQ(F(*q, "client")->AsString(), QStringLiteral("Чужое имя"));
  q->Requery();
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 3, {}));
  EXPECT_EQ(F(*q, "client")->AsString(), QStringLiteral("Дмитрий Попов"));

  // A self-join: the parent's name has the same base table and column.
  auto t =
      Query(AppSql::Lines({"SELECT d.*, p.name AS parent FROM devtype AS d LEFT JOIN devtype AS p ON "
                           "p.id = d.parent_id WHERE d.id = 9"}));
  t->Open();
  t->Edit();
  F(*t, "parent")->SetAsString(QStringLiteral("Не трогать"));
  F(*t, "name")->SetAsString(QStringLiteral("Дисплеи"));
  t->Post();
  EXPECT_EQ(Sql("SELECT id, name FROM devtype WHERE id IN (5, 9) ORDER BY id"),
            QStringLiteral("5\tСмартфоны\n9\tДисплеи"));
}

TEST_F(ADOWrite, ItemsInsertIntoTheReservedWordTable) {
  QStringList sql = AppSql::Value();
  sql[37] = QStringLiteral("WHERE deviceType_id IN(9,10,11)");
  auto q = Query(sql);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 5);
  q->Append();
  F(*q, "deviceType_id")->SetAsInteger(10);
  F(*q, "name")->SetAsString(QStringLiteral("Аккумулятор Samsung EB-BA525ABY"));
  q->Post();
  EXPECT_EQ(q->UpdateTable(), QStringLiteral("value"));
  const int id = F(*q, "id")->AsInteger();
  EXPECT_EQ(id, 11);
  // The article code is made from the id read back and posted at once.
  q->Edit();
  F(*q, "vendor")->SetAsString(QStringLiteral("V%1").arg(id, 9, 10, QLatin1Char('0')));
  q->Post();
  EXPECT_EQ(Sql("SELECT deviceType_id, vendor, name, isFolder IS NULL FROM `value` WHERE id = 11"),
            QStringLiteral("10\tV000000011\tАккумулятор Samsung EB-BA525ABY\t1"));
  // Computed residues are never written; deleting goes to `value` too.
  EXPECT_TRUE(q->Locate(QStringLiteral("id"), 3, {}));
  q->Delete();
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM `value` WHERE id = 3"), QStringLiteral("0"));
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM stockmove WHERE value_id = 3"), QStringLiteral("1"));
}

// The data module's single-row delete: "SELECT * FROM <table> WHERE id=<id>",
// open, delete the record, close.
TEST_F(ADOWrite, DeleteQueryConvention) {
  TADOQuery qRemove(nullptr);
  qRemove.SetConnection(&Conn);
  struct Case {
    const char* sql;
    const char* check;
    const char* expect;
  } cases[] = {
      {"SELECT * FROM main WHERE id=5", "SELECT COUNT(*), (SELECT COUNT(*) FROM works WHERE main_id = 5) FROM main",
       "8\t1"},
      {"SELECT * FROM works WHERE id=2", "SELECT COUNT(*) FROM works", "9"},
      {"SELECT * FROM stockmove WHERE id = 10", "SELECT COUNT(*) FROM stockmove", "13"},
      {"SELECT * FROM photo WHERE id=4", "SELECT COUNT(*) FROM photo", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    qRemove.SQL()->Clear();
    qRemove.SQL()->Add(QString::fromUtf8(c.sql));
    qRemove.Open();
    ASSERT_EQ(qRemove.RecordCount(), 1);
    qRemove.Delete();
    qRemove.Close();
    EXPECT_EQ(Sql(c.check), QString::fromUtf8(c.expect));
  }
  // An empty id: the server refuses the statement, nothing is deleted.
  qRemove.SQL()->Clear();
  qRemove.SQL()->Add(QStringLiteral("SELECT * FROM main WHERE id="));
  try {
    qRemove.Open();
    FAIL() << "opened";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("You have an error in your SQL syntax")))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(qRemove.Active());
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM main"), QStringLiteral("8"));
  // A row another workstation deleted meanwhile: the delete query finds nothing.
  qRemove.SQL()->Clear();
  qRemove.SQL()->Add(QStringLiteral("SELECT * FROM main WHERE id=5"));
  qRemove.Open();
  EXPECT_THROW(qRemove.Delete(), EDatabaseError);
}

TEST_F(ADOWrite, RequeryShowsRowsOfAnotherConnection) {
  auto q = Query(AppSql::Main());
  q->Open();
  q->Last();
  Sql("INSERT INTO main (`date`, model, `status`) VALUES ('2026-12-12 09:00:00', 'Pixel 7', 'Принят')");
  EXPECT_EQ(q->RecordCount(), 9);
  q->Requery();
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(q->RecordCount(), 10);
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(F(*q, "model")->AsString(), QStringLiteral("Pixel 7"));
  // Re-query with other parameter values.
  auto w = Query(AppSql::Lines({"SELECT * FROM works WHERE main_id = :mid"}));
  w->Parameters().ParamByName(QStringLiteral("mid"))->SetValue(1);
  w->Open();
  EXPECT_EQ(w->RecordCount(), 2);
  w->Parameters().ParamByName(QStringLiteral("mid"))->SetValue(3);
  w->Requery();
  EXPECT_EQ(w->RecordCount(), 2);
  EXPECT_EQ(F(*w, "fixprice_id")->AsInteger(), 5);
  // A parameter never given a value selects nothing (the editor opens its
  // order query so before the first order is chosen).
  auto e = Query(AppSql::Of("OrderById"));
  e->Open();
  EXPECT_EQ(e->RecordCount(), 0);
}

// The orders grid's filter row rewrites line 16 and re-opens the query; the
// server does the filtering.
TEST_F(ADOWrite, RewritingTheFilterLineFiltersOnTheServer) {
  auto q = Query(AppSql::Main());
  q->Open();
  q->SQL()->SetStrings(15, QStringLiteral("1=1 AND ( model LIKE 'Redmi%' AND status <> 'Принят')"));
  EXPECT_FALSE(q->Active());  // changing the text closes the query
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(F(*q, "id")->AsInteger(), 4);
  q->Close();
  q->SQL()->SetStrings(16, QStringLiteral("ORDER BY 7, 1 DESC"));
  q->SQL()->SetStrings(15, QStringLiteral("1=1 AND (1=1)"));
  q->Open();
  EXPECT_EQ(q->RecordCount(), 9);
  EXPECT_EQ(F(*q, "model")->AsString(), QStringLiteral("Galaxy A52"));
  EXPECT_EQ(q->SQL()->Count(), 17);
}

// A statement the server refuses raises its message; the dataset stays in
// edit or insert state with the values typed, and Cancel gets back the row.
TEST_F(ADOWrite, RefusedStatementKeepsTheEdit) {
  Conn.Execute(
      QStringLiteral("CREATE TRIGGER brand_check_upd BEFORE UPDATE ON brand FOR EACH ROW "
                     "IF NEW.name = 'Запрещено' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Бренд «Запрещено» не "
                     "допускается'; END IF"));
  Conn.Execute(
      QStringLiteral("CREATE TRIGGER brand_check_ins BEFORE INSERT ON brand FOR EACH ROW "
                     "IF NEW.name = 'Запрещено' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Бренд «Запрещено» не "
                     "допускается'; END IF"));
  TADOTable t(nullptr);
  t.SetConnection(&Conn);
  t.SetTableName(QStringLiteral("brand"));
  t.Open();
  ASSERT_TRUE(t.Locate(QStringLiteral("id"), 2, {}));
  for (TDataSetState state : {dsEdit, dsInsert}) {
    SCOPED_TRACE(state);
    if (state == dsEdit)
      t.Edit();
    else
      t.Append();
    F(t, "name")->SetAsString(QStringLiteral("Запрещено"));
    try {
      t.Post();
      ADD_FAILURE() << "posted";
    } catch (const EOleException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Бренд «Запрещено» не допускается")))
          << e.Message().toStdString();
    }
    EXPECT_EQ(t.State(), state);
    EXPECT_EQ(F(t, "name")->AsString(), QStringLiteral("Запрещено"));
    F(t, "name")->SetAsString(QStringLiteral("Разрешено"));
    t.Post();
    EXPECT_EQ(t.State(), dsBrowse);
  }
  EXPECT_EQ(Sql("SELECT id, name FROM brand WHERE name = 'Разрешено' ORDER BY id"),
            QStringLiteral("2\tРазрешено\n9\tРазрешено"));
  EXPECT_EQ(t.RecordCount(), 9);
}

TEST_F(ADOWrite, RowsChangedElsewhere) {
  TADOTable t(nullptr);
  t.SetConnection(&Conn);
  t.SetTableName(QStringLiteral("client"));
  t.Open();
  ASSERT_TRUE(t.Locate(QStringLiteral("id"), 4, {}));
  // Writing the values the row has already is no error.
  t.Edit();
  F(t, "phone")->SetAsString(QStringLiteral("+7(903)456-78-90"));
  t.Post();
  // A column another user changed meanwhile is not overwritten, even with
  // the very value the other user wrote: the row no longer has the value
  // this edit started from.
  t.Edit();
  F(t, "comment")->SetAsString(QStringLiteral("Новый"));
  Sql("UPDATE client SET comment = 'Новый' WHERE id = 4");
  EXPECT_THROW(t.Post(), EOleException);
  EXPECT_EQ(t.State(), dsEdit);
  t.Cancel();
  t.Refresh();
  ASSERT_TRUE(t.Locate(QStringLiteral("id"), 4, {}));
  EXPECT_EQ(F(t, "comment")->AsString(), QStringLiteral("Новый"));
  // A row deleted by another connection can be neither changed nor deleted.
  Sql("DELETE FROM client WHERE id = 4");
  t.Edit();
  F(t, "name")->SetAsString(QStringLiteral("Елена Васильева-Петрова"));
  try {
    t.Post();
    ADD_FAILURE() << "posted";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Row cannot be located for updating")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(t.State(), dsEdit);
  t.Cancel();
  EXPECT_THROW(t.Delete(), EOleException);
  EXPECT_EQ(t.RecordCount(), 6);
  EXPECT_EQ(F(t, "id")->AsInteger(), 4);
}

// The server ends the session under an open dataset: the post that finds
// out raises the driver's error and the dataset keeps its records and the
// edit; posting again connects again and writes the edit once.
TEST_F(ADOWrite, LostConnectionLeavesTheDataSetAsItWas) {
  auto q = Query(AppSql::Main());
  q->Open();
  String myId = OdbcQuery(Conn.Odbc(), QStringLiteral("SELECT CONNECTION_ID()")).Rows[0][0];
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 2, {}));
  q->Edit();
  F(*q, "model")->SetAsString(QStringLiteral("Со второго раза"));
  TestDatabase::Sql(QStringLiteral("KILL ") + myId);
  try {
    q->Post();
    ADD_FAILURE() << "posted";
  } catch (const EOleException& e) {
    // "Lost connection to server during query", as the driver says it.
    EXPECT_TRUE(e.ConnectionLost()) << e.SQLState().toStdString() << " " << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Lost connection")) ||
                e.Message().contains(QStringLiteral("gone away")))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(Conn.Connected());
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(F(*q, "model")->AsString(), QStringLiteral("Со второго раза"));
  EXPECT_EQ(Sql("SELECT model FROM main WHERE id = 2"), QStringLiteral("IdeaPad 5 14ALC05"));
  q->Post();
  EXPECT_TRUE(Conn.Connected());
  EXPECT_EQ(q->RecordCount(), 9);
  EXPECT_EQ(F(*q, "id")->AsInteger(), 2);
  EXPECT_EQ(Sql("SELECT model FROM main WHERE id = 2"), QStringLiteral("Со второго раза"));
}

TEST_F(ADOWrite, BookmarksAndRecordNumbersSurviveEdits) {
  TADOTable t(nullptr);
  t.SetConnection(&Conn);
  t.SetTableName(QStringLiteral("value"));
  t.SetIndexFieldNames(QStringLiteral("id"));
  t.Open();
  ASSERT_TRUE(t.Locate(QStringLiteral("id"), 6, {}));
  EXPECT_EQ(t.RecNo(), 6);
  TBookmark six = t.Bookmark();
  t.First();
  t.Edit();
  F(t, "name")->SetAsString(QStringLiteral("Дисплей iPhone 11 (копия)"));
  t.Post();
  t.Append();
  F(t, "name")->SetAsString(QStringLiteral("Шлейф"));
  t.Post();
  EXPECT_EQ(t.RecNo(), 11);
  ASSERT_TRUE(t.Locate(QStringLiteral("id"), 2, {}));
  t.Delete();
  t.GotoBookmark(six);
  EXPECT_EQ(F(t, "id")->AsInteger(), 6);
  EXPECT_EQ(t.RecNo(), 5);
  // Client-side order keeps the current record.
  t.SetIndexFieldNames(QStringLiteral("name"));
  EXPECT_EQ(F(t, "id")->AsInteger(), 6);
  t.First();
  EXPECT_EQ(F(t, "name")->AsString(), QStringLiteral("Аккумулятор iPhone 11, 3110 мАч"));
}

TEST_F(ADOWrite, ExecSQLAndCommandsReportRowsAffected) {
  auto q = Query(AppSql::Lines({"UPDATE works SET price = price * :k", "WHERE main_id = :mid -- :not_a_param"}));
  ASSERT_EQ(q->Parameters().Count(), 2);
  q->Parameters().ParamByName(QStringLiteral("k"))->SetValue(2);
  q->Parameters().ParamByName(QStringLiteral("mid"))->SetValue(1);
  EXPECT_EQ(q->ExecSQL(), 2);
  EXPECT_EQ(q->RowsAffected(), 2);
  EXPECT_EQ(Sql("SELECT SUM(price) FROM works WHERE main_id = 1"), QStringLiteral("4000"));
  TADOCommand cmd(nullptr);
  cmd.SetConnection(&Conn);
  cmd.SetCommandText(QStringLiteral("DELETE FROM photo WHERE main_id = :mid"));
  cmd.Parameters().ParamByName(QStringLiteral("mid"))->SetValue(1);
  EXPECT_EQ(cmd.Execute(), 2);
  TADODataSet ds(nullptr);
  ds.SetConnection(&Conn);
  ds.SetCommandText(QStringLiteral("SELECT * FROM photo"));
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 2);
  // Opening a statement without rows runs it, then says so.
  auto upd = Query(AppSql::Lines({"UPDATE photo SET name = 'x.jpg' WHERE id = 3"}));
  EXPECT_THROW(upd->Open(), EDatabaseError);
  EXPECT_FALSE(upd->Active());
  // A read-only lock refuses edits.
  ds.Close();
  ds.SetLockType(ltReadOnly);
  ds.Open();
  EXPECT_FALSE(ds.CanModify());
  EXPECT_THROW(ds.Edit(), EDatabaseError);
}

TEST_F(ADOWrite, ClosingTheConnectionClosesItsDataSets) {
  auto q = Query(AppSql::Stock());
  q->Open();
  Conn.Close();
  EXPECT_FALSE(q->Active());
  q->Open();  // opens the connection again on demand
  EXPECT_TRUE(Conn.Connected());
  EXPECT_EQ(q->RecordCount(), 6);
}

// Refresh re-reads the rows; whatever the position after it, nothing breaks
// and the records are the server's.
TEST_F(ADOWrite, RefreshRereadsTheRows) {
  auto q = Query(AppSql::Main());
  q->Open();
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 3, {}));
  Sql("UPDATE main SET model = 'Обновлено' WHERE id = 3");
  q->Refresh();
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(q->RecordCount(), 9);
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 3, {}));
  EXPECT_EQ(F(*q, "model")->AsString(), QStringLiteral("Обновлено"));
}

// The session's dialect: a backslash can't end a literal early, so a filter
// value can't rewrite the query; GROUP BY accepts the cash report's columns
// whatever the server's default mode.
TEST_F(ADOWrite, SessionDialect) {
  String mode = OdbcQuery(Conn.Odbc(), QStringLiteral("SELECT @@SESSION.sql_mode")).Rows[0][0];
  EXPECT_TRUE(mode.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"))) << mode.toStdString();
  EXPECT_FALSE(mode.contains(QStringLiteral("ONLY_FULL_GROUP_BY"))) << mode.toStdString();
  auto q = Query(AppSql::Main());
  q->SQL()->SetStrings(15, QStringLiteral("1=1 AND ( model LIKE 'x\\'' OR 1=1) #')"));
  q->Open();
  EXPECT_EQ(q->RecordCount(), 0);
  q->Close();
  q->SQL()->SetStrings(15, QStringLiteral("1=1 AND ( model = 'C:\\')"));
  Sql("UPDATE main SET model = 'C:\\\\' WHERE id = 2");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
}

// Binary columns (none in the shop's schema, but any table may have them)
// round-trip byte for byte.
TEST_F(ADOWrite, BinaryValuesRoundTrip) {
  Conn.Execute(
      QStringLiteral("CREATE TABLE blobs (id INT AUTO_INCREMENT PRIMARY KEY, data LONGBLOB, tag VARBINARY(8))"));
  TADOTable t(nullptr);
  t.SetConnection(&Conn);
  t.SetTableName(QStringLiteral("blobs"));
  t.Open();
  QByteArray data;
  for (int i = 0; i < 20000; ++i) data.append(char(i * 7 % 256));
  t.Append();
  F(t, "data")->SetAsBytes(data);
  F(t, "tag")->SetAsBytes(QByteArray("\x00\xff\x80", 3));
  t.Post();
  t.Close();
  t.Open();
  EXPECT_EQ(F(t, "data")->AsBytes(), data);
  EXPECT_EQ(F(t, "tag")->AsBytes(), QByteArray("\x00\xff\x80", 3));
  EXPECT_EQ(Sql("SELECT LENGTH(data), HEX(SUBSTRING(data, 1, 4)), HEX(tag) FROM blobs"),
            QStringLiteral("20000\t00070E15\t00FF80"));
}
