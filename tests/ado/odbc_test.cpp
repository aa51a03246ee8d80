// The ODBC layer against the real server: connecting, diagnostics, text in
// every alphabet, and what the driver tells about result columns.

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Odbc.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TOdbcConnection> Connect() {
  auto c = std::make_unique<TOdbcConnection>();
  c->Connect(ODBCConnectionString(TestDatabase::ADOConnectionString()));
  return c;
}

}  // namespace

TEST(Odbc, WrongPasswordGivesTheDriversMessage) {
  QUORVEL_REQUIRE_DB();
  TMySQLSettings s = TestDatabase::Settings();
  s.Password = QStringLiteral("wrong");
  TOdbcConnection c;
  try {
    c.Connect(ODBCConnectionString(ADOConnectionString(s)));
    FAIL() << "connected with a wrong password";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Access denied for user 'root'"))) << e.Message().toStdString();
    EXPECT_EQ(e.NativeError(), 1045);
    EXPECT_FALSE(c.LastErrors().empty());
  }
  EXPECT_FALSE(c.Connected());
}

TEST(Odbc, UnknownDriverGivesTheDriverManagersMessage) {
  QUORVEL_REQUIRE_DB();
  TMySQLSettings s = TestDatabase::Settings();
  s.Driver = QStringLiteral("No Such Driver");
  TOdbcConnection c;
  try {
    c.Connect(ODBCConnectionString(ADOConnectionString(s)));
    FAIL() << "connected through a driver that does not exist";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.SQLState().toStdString(), "01000");
    EXPECT_TRUE(e.Message().contains(QStringLiteral("No Such Driver"))) << e.Message().toStdString();
  }
}

// Text written through bound parameters comes back unchanged, including
// letters outside the basic plane, and the SQL text itself may carry Cyrillic.
TEST(Odbc, UnicodeTextRoundTrips) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  auto c = Connect();
  const String texts[] = {QStringLiteral("Иванов Иван"), QStringLiteral("Ёжик «в тумане» — №1"),
                          QStringLiteral("emoji \U0001F600 ok"), QString(5000, QChar(0x0416)), QStringLiteral("")};
  for (const String& t : texts) {
    SCOPED_TRACE(t.left(40).toStdString());
    c->Execute(QStringLiteral("DELETE FROM client"));
    EXPECT_EQ(c->Execute(QStringLiteral("INSERT INTO client (name, comment) VALUES (?, ?)"),
                         {TOdbcParam::FromText(t.left(250)), TOdbcParam::FromText(t)}),
              1);
    TOdbcTable r = OdbcQuery(*c, QStringLiteral("SELECT name, comment, name = 'Иванов Иван' FROM client"));
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][0], t.left(250));
    EXPECT_EQ(r.Rows[0][1], t);
    EXPECT_FALSE(r.Rows[0][1].isNull());
    EXPECT_EQ(r.Rows[0][2], t == QStringLiteral("Иванов Иван") ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // The stored bytes are proper utf8mb4, not a double encoding.
  c->Execute(QStringLiteral("UPDATE client SET name=?"), {TOdbcParam::FromText(QStringLiteral("Ж\U0001F600"))});
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT HEX(name) FROM client")).trimmed(),
            QStringLiteral("D096F09F9880"));
}

TEST(Odbc, ValuesOfEveryKindRoundTrip) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  auto c = Connect();
  TDateTime when = OdbcEncodeDateTime(2026, 12, 11, 18, 50, 7);
  c->Execute(QStringLiteral("INSERT INTO main (`date`, warranty, date_end, `status`) VALUES (?, ?, ?, ?)"),
             {TOdbcParam::FromDateTime(when), TOdbcParam::FromInt(-2147483647 - 1), TOdbcParam::FromNull(),
              TOdbcParam::FromText(QStringLiteral("Готово"))});
  c->Execute(QStringLiteral("INSERT INTO stock (`date`, moveIn) VALUES (?, ?)"),
             {TOdbcParam::FromDate(OdbcEncodeDateTime(1899, 12, 29)), TOdbcParam::FromBool(true)});
  c->Execute(QStringLiteral("INSERT INTO stockmove (price, buyPrice) VALUES (?, ?)"),
             {TOdbcParam::FromFloat(1200.5), TOdbcParam::FromFloat(0.1)});
  TOdbcTable m = OdbcQuery(
      *c, QStringLiteral("SELECT `date`, warranty, date_end, `status` FROM main WHERE id=(SELECT MAX(id) FROM main)"));
  ASSERT_EQ(m.Rows.size(), 1u);
  EXPECT_EQ(m.Rows[0][0], QStringLiteral("2026-12-11 18:50:07"));
  EXPECT_EQ(m.Rows[0][1], QStringLiteral("-2147483648"));
  EXPECT_TRUE(m.Rows[0][2].isNull());
  EXPECT_EQ(m.Rows[0][3], QStringLiteral("Готово"));
  TOdbcTable s = OdbcQuery(*c, QStringLiteral("SELECT `date`, moveIn FROM stock WHERE id=(SELECT MAX(id) FROM stock)"));
  EXPECT_EQ(s.Rows[0][0], QStringLiteral("1899-12-29 00:00:00"));
  EXPECT_EQ(s.Rows[0][1], QStringLiteral("1"));
  TOdbcTable sm =
      OdbcQuery(*c, QStringLiteral("SELECT price, buyPrice, price*2 FROM stockmove WHERE id=LAST_INSERT_ID()"));
  EXPECT_EQ(sm.Rows[0][0], QStringLiteral("1200.5"));
  EXPECT_EQ(sm.Rows[0][1].toDouble(), 0.1);
  EXPECT_EQ(sm.Rows[0][2], QStringLiteral("2401"));
}

TEST(Odbc, DateTimeEncoding) {
  struct Case {
    int y, m, d, h, n, s;
    double v;
  } cases[] = {{1899, 12, 30, 0, 0, 0, 0.0},
               {1900, 1, 1, 12, 0, 0, 2.5},
               {1899, 12, 29, 6, 0, 0, -1.25},
               {2026, 12, 11, 18, 0, 0, 46367.75}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(OdbcEncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s), c.v);
    int y, m, d, h, n, s, ms;
    OdbcDecodeDateTime(c.v, y, m, d, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{c.y, c.m, c.d, c.h, c.n, c.s, 0}));
  }
}

// The base table and column of joined, aliased and computed columns, and the
// key found for a table: what writing back depends on.
TEST(Odbc, ColumnsTellTheirBaseTable) {
  QUORVEL_REQUIRE_DB();
  auto c = Connect();
  TOdbcStatement st(*c);
  st.Execute(
      QStringLiteral(
          "SELECT sm.*, (sm.quantity*sm.price) AS summa, v.name, v.vendor, s.main_id FROM stockmove AS sm "
          "LEFT JOIN value AS v ON sm.value_id=v.id LEFT JOIN stock AS s ON sm.stock_id=s.id WHERE s.main_id = ?"),
      {TOdbcParam::FromInt(1)});
  struct Expect {
    const char* name;
    const char* table;
    const char* column;
    TOdbcKind kind;
    bool autoInc;
  } expected[] = {
      {"id", "stockmove", "id", TOdbcKind::Integer, true},
      {"stock_id", "stockmove", "stock_id", TOdbcKind::Integer, false},
      {"value_id", "stockmove", "value_id", TOdbcKind::Integer, false},
      {"quantity", "stockmove", "quantity", TOdbcKind::Integer, false},
      {"buyPrice", "stockmove", "buyPrice", TOdbcKind::Float, false},
      {"price", "stockmove", "price", TOdbcKind::Float, false},
      {"summa", "", "", TOdbcKind::Float, false},
      {"name", "value", "name", TOdbcKind::String, false},
      {"vendor", "value", "vendor", TOdbcKind::String, false},
      {"main_id", "stock", "main_id", TOdbcKind::Integer, false},
  };
  ASSERT_EQ(st.Columns().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TOdbcColumn& col = st.Columns()[i];
    SCOPED_TRACE(col.Name.toStdString());
    EXPECT_EQ(col.Name.toStdString(), expected[i].name);
    EXPECT_EQ(col.BaseTable.toStdString(), expected[i].table);
    EXPECT_EQ(col.BaseColumn.toStdString(), expected[i].column);
    EXPECT_EQ(col.Kind, expected[i].kind);
    EXPECT_EQ(col.AutoIncrement, expected[i].autoInc);
  }
  EXPECT_EQ(st.Columns()[7].Size, 250);
  EXPECT_EQ(c->PrimaryKey(String(), QStringLiteral("stockmove")), QStringList{QStringLiteral("id")});
  EXPECT_EQ(c->PrimaryKey(String(), QStringLiteral("value")), QStringList{QStringLiteral("id")});
}

// A statement text run again describes its columns as its first run did,
// also when a run before asked for no sources; a change of the table by
// another connection, or of the current database, is described anew.
TEST(Odbc, AStatementRunAgainDescribesItsColumnsAsItsTablesAreNow) {
  QUORVEL_REQUIRE_DB();
  auto c = Connect();
  auto other = Connect();
  const String second = TestDatabase::Name() + QStringLiteral("_described");
  c->Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(second));
  c->Execute(QStringLiteral("CREATE DATABASE `%1`").arg(second));
  for (const String& db : {TestDatabase::Name(), second}) {
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS `%1`.probe").arg(db));
    c->Execute(
        QStringLiteral("CREATE TABLE `%1`.probe (id INT AUTO_INCREMENT PRIMARY KEY, n INT, t VARCHAR(20))").arg(db));
  }
  const String sql = QStringLiteral("SELECT p.id, p.n, p.t, p.n + 1 AS m FROM probe AS p");
  auto describe = [&](bool sources) {
    TOdbcStatement st(*c);
    st.SetDescribeSources(sources);
    st.Execute(sql);
    return st.Columns();
  };
  auto same = [](const std::vector<TOdbcColumn>& a, const std::vector<TOdbcColumn>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].Name.toStdString());
      EXPECT_EQ(a[i].Name, b[i].Name);
      EXPECT_EQ(a[i].Catalog, b[i].Catalog);
      EXPECT_EQ(a[i].BaseTable, b[i].BaseTable);
      EXPECT_EQ(a[i].BaseColumn, b[i].BaseColumn);
      EXPECT_EQ(a[i].TableAlias, b[i].TableAlias);
      EXPECT_EQ(a[i].Kind, b[i].Kind);
      EXPECT_EQ(a[i].Size, b[i].Size);
      EXPECT_EQ(a[i].AutoIncrement, b[i].AutoIncrement);
      EXPECT_EQ(a[i].Unsigned, b[i].Unsigned);
    }
  };

  const std::vector<TOdbcColumn> bare = describe(false);
  ASSERT_EQ(bare.size(), 4u);
  EXPECT_TRUE(bare[0].BaseTable.isEmpty());
  EXPECT_FALSE(bare[0].AutoIncrement);
  const std::vector<TOdbcColumn> first = describe(true);
  EXPECT_EQ(first[0].Catalog, TestDatabase::Name());
  EXPECT_EQ(first[0].BaseTable.toStdString(), "probe");
  EXPECT_EQ(first[0].TableAlias.toStdString(), "p");
  EXPECT_TRUE(first[0].AutoIncrement);
  EXPECT_EQ(first[2].BaseColumn.toStdString(), "t");
  EXPECT_TRUE(first[3].BaseTable.isEmpty());
  same(describe(true), first);
  same(describe(false), bare);

  // Another workstation makes a column unsigned: the text is described anew.
  other->Execute(QStringLiteral("ALTER TABLE probe MODIFY n INT UNSIGNED"));
  const std::vector<TOdbcColumn> widened = describe(true);
  EXPECT_TRUE(widened[1].Unsigned);
  EXPECT_EQ(widened[0].Catalog, TestDatabase::Name());

  // The same table in the database this connection turns to.
  other->Execute(QStringLiteral("ALTER TABLE `%1`.probe MODIFY n INT UNSIGNED").arg(second));
  c->Execute(QStringLiteral("USE `%1`").arg(second));
  const std::vector<TOdbcColumn> there = describe(true);
  EXPECT_EQ(there[0].Catalog, second);
  EXPECT_EQ(there[0].BaseTable.toStdString(), "probe");
  c->Execute(QStringLiteral("USE `%1`").arg(TestDatabase::Name()));
  c->Execute(QStringLiteral("DROP DATABASE `%1`").arg(second));
  c->Execute(QStringLiteral("DROP TABLE probe"));
}

TEST(Odbc, ServerErrorCarriesItsMessage) {
  QUORVEL_REQUIRE_DB();
  auto c = Connect();
  try {
    c->Execute(QStringLiteral("SELECT * FROM no_such_table"));
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("no_such_table' doesn't exist"))) << e.Message().toStdString();
    EXPECT_EQ(e.NativeError(), 1146);
    EXPECT_EQ(e.SQLState().toStdString(), "42S02");
  }
  // The connection stays usable.
  EXPECT_EQ(OdbcQuery(*c, QStringLiteral("SELECT COUNT(*) FROM users")).Rows[0][0], QStringLiteral("4"));
}

// A result comes whole and in order whatever its size against the fetch's
// blocks (results the driver holds get buffers for their rows only) and
// wherever a value longer than its buffer makes the buffers grow.
TEST(Odbc, ResultsOfEverySizeComeWholeAndInOrder) {
  QUORVEL_REQUIRE_DB();
  auto c = Connect();
  struct Case {
    int Rows;
    int LongAt;  // the row whose text is longer than a buffer (0: none)
  };
  for (const Case& k : {Case{1, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{1023, 0}, Case{1024, 1024},
                        Case{1025, 1025}, Case{1025, 2}, Case{3000, 2999}}) {
    SCOPED_TRACE(std::to_string(k.Rows) + " rows, long at " + std::to_string(k.LongAt));
    TOdbcTable t = OdbcQuery(*c, QStringLiteral("SELECT seq, IF(seq=%1, REPEAT('ж', 5000), CONCAT('r', seq)) "
                                                "FROM seq_1_to_%2 ORDER BY seq")
                                     .arg(k.LongAt)
                                     .arg(k.Rows));
    ASSERT_EQ(t.Rows.size(), size_t(k.Rows));
    for (int r = 0; r < k.Rows; ++r) {
      ASSERT_EQ(t.Rows[size_t(r)][0], QString::number(r + 1));
      if (r + 1 == k.LongAt)
        ASSERT_EQ(t.Rows[size_t(r)][1], QString(5000, QChar(0x0436)));
      else
        ASSERT_EQ(t.Rows[size_t(r)][1], QStringLiteral("r%1").arg(r + 1));
    }
  }
}

// The room a fetch gives a value that did not fit comes from the length
// the driver reports, within what the server sends: a driver that reports
// gigabytes (or no length at all) is refused, naming the column, before any
// allocation.
TEST(Odbc, TheLengthADriverReportsIsBoundedBeforeItIsAllocated) {
  const String column = QStringLiteral("photo");
  const struct {
    Int64 Indicator, Width;
    int Terminator;
    Int64 Room;  // -1: refused
  } cases[] = {
      {-1, 256, 1, 0},                                   // Null
      {255, 256, 1, 0},                                  // fits with its terminator
      {256, 256, 1, 257},                                // one byte more
      {5000, 256, 0, 5000},                              // binary, no terminator
      {-4, 256, 1, 1024},                                // length not known: four times the room
      {kOdbcMaxValueBytes, 256, 0, kOdbcMaxValueBytes},  // the largest the server sends
      {kOdbcMaxValueBytes + 1, 256, 0, -1},              // past it
      {Int64(1) << 62, 256, 1, -1},                      // a driver's nonsense
      {-5, 256, 1, -1},                                  // no length
      {-4, kOdbcMaxValueBytes, 0, -1},                   // grown past the bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Indicator) + " in " + std::to_string(c.Width));
    if (c.Room >= 0) {
      EXPECT_EQ(OdbcValueRoom(column, c.Indicator, c.Width, c.Terminator), c.Room);
      continue;
    }
    try {
      OdbcValueRoom(column, c.Indicator, c.Width, c.Terminator);
      ADD_FAILURE() << "allowed";
    } catch (const EOleException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("column photo"))) << e.Message().toStdString();
    }
  }
}
