// The database schema: twelve tables, their columns in order with the types
// and lengths the windows bind to, and the conventions the program relies on.

#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

TEST(Schema, TablesAndColumns) {
  QUORVEL_REQUIRE_DB();
  // One line per table in name order, columns in table order. A varchar carries its length, other
  // types stand bare, and AI marks auto-increment. The literals join into one string, so a table's
  // line ends at its \n, not at the end of a source line.
  const char* expected =
      "brand: id int AI, name varchar(250)\n"
      "client: id int AI, name varchar(250), address varchar(250), phone varchar(100), phone2 varchar(100), "
      "comment longtext\n"
      "config: id int AI, name varchar(250), inn varchar(50), ogrn varchar(50), address varchar(250), "
      "phone varchar(250), smsApi varchar(250)\n"
      "devtype: id int AI, name varchar(250), parent_id int\n"
      "fixprice: id int AI, deviceType_id int, price double, name varchar(250), description longtext\n"
      "main: id int AI, date datetime, brand_id int, devtype_id int, status varchar(50), client_id int, "
      "model varchar(150), serial varchar(150), user_id int, date_end datetime, defect longtext, comment longtext, "
      "warranty int\n"
      "photo: id int AI, name varchar(250), main_id int\n"
      "stock: id int AI, date date, moveIn smallint, main_id int, base varchar(250), comment longtext, user_id int\n"
      "stockmove: id int AI, stock_id int, value_id int, quantity int, buyPrice double, price double\n"
      "users: id int AI, login varchar(250), name varchar(250), password varchar(250), rights smallint\n"
      "value: id int AI, deviceType_id int, vendor varchar(50), name varchar(250), isFolder smallint\n"
      "works: id int AI, main_id int, fixprice_id int, price double, quantity smallint\n";
  // Builds the same layout on the server, one row per table. ORDER BY inside GROUP_CONCAT fixes
  // the column order, and the IFs add an empty string where there is no length or auto-increment
  // to show, so a key reads "id int AI".
  String rows = TestDatabase::Sql(QStringLiteral(
      "SELECT TABLE_NAME, GROUP_CONCAT(CONCAT(COLUMN_NAME, ' ', DATA_TYPE,"
      " IF(DATA_TYPE = 'varchar', CONCAT('(', CHARACTER_MAXIMUM_LENGTH, ')'), ''), IF(EXTRA LIKE '%auto_increment%', ' "
      "AI', ''))"
      " ORDER BY ORDINAL_POSITION SEPARATOR ', ') FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
      " GROUP BY TABLE_NAME ORDER BY TABLE_NAME"));
  // The tab between the two result columns, table name and column list, becomes the ": " of the
  // expected text.
  rows.replace(QLatin1Char('\t'), QStringLiteral(": "));
  // The query takes in each table of the current database, so an extra table left there fails this
  // as much as a missing one.
  EXPECT_EQ(rows.toStdString(), expected);
  // Keys are the id columns; text is utf8mb4; nothing but the key is required.
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral(
                "SELECT COUNT(*), SUM(COLUMN_NAME = 'id'), SUM(IS_NULLABLE = 'NO') FROM information_schema.COLUMNS "
                "WHERE TABLE_SCHEMA = DATABASE() AND (COLUMN_KEY = 'PRI' OR IS_NULLABLE = 'NO')")),
            QStringLiteral("12\t12\t12\n"));
  // DISTINCT folds equal sets into one row, so a single column in another set adds a line. Numbers
  // and dates have a NULL set and are filtered out.
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral(
                "SELECT DISTINCT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                "AND CHARACTER_SET_NAME IS NOT NULL")),
            QStringLiteral("utf8mb4\n"));
}

// Rows that point to deleted rows stay and list with empty names; a type
// added without a parent is top-level; a free stock document counts for no
// order.
TEST(Schema, Conventions) {
  // The batch below deletes and inserts rows and does not undo it, so the data is reset first; a
  // second run on the same rows would find two devtype rows of that name and print an extra line.
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  // Only the three SELECTs print. Order 1 still lists, with both names NULL, because of the LEFT
  // JOINs; the new type's parent_id is 0, not NULL; and the sum stays 6500 because the 99999 move
  // belongs to stock document 1, which is not tied to order 1.
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral(
                "DELETE FROM client WHERE id = 1; DELETE FROM brand WHERE id = 1; "
                "INSERT INTO devtype (name) VALUES ('Смарт-часы'); "
                "INSERT INTO stockmove (stock_id, value_id, quantity, price) VALUES (1, 1, 1, 99999); "
                "SELECT m.id, c.name IS NULL, b.name IS NULL FROM main AS m LEFT JOIN client AS c ON m.client_id=c.id "
                "LEFT JOIN brand AS b ON m.brand_id=b.id WHERE m.id = 1; "
                "SELECT parent_id FROM devtype WHERE name = 'Смарт-часы'; "
                "SELECT SUM(sm.price*sm.quantity) FROM stockmove sm LEFT JOIN stock s ON s.id=sm.stock_id "
                "WHERE s.main_id = 1;")),
            QStringLiteral("1\t1\t1\n0\n6500\n"));
}
