// The program's statements: how the file is read, how identifiers and
// lists go into a statement, and that the server takes every statement the
// program holds on the program's schema.

#include "app/sql/Statements.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <numeric>

namespace {

// Runs the call and hands back the message of the EStatementError it throws, so a test compares
// the whole refusal as text. A call that throws nothing gives "no error", which matches no
// expected message and so fails the comparison. Exceptions of other types are not caught here and
// reach the test framework.
std::string Error(const std::function<void()>& Run) {
  try {
    Run();
  } catch (const EStatementError& E) {
    return E.Message().toStdString();
  }
  return "no error";
}

// Sql with every ":name" marker outside quotes replaced by "?", as the
// server's PREPARE takes it.
QString Placeholders(const QString& Sql) {
  QString out;
  // Flips at each single quote. A doubled quote inside a literal flips it twice, so the literal
  // still counts as open after it.
  bool quoted = false;
  for (int i = 0; i < Sql.size(); ++i) {
    const QChar c = Sql[i];
    if (c == QLatin1Char('\'')) quoted = !quoted;
    // A marker needs a letter or underscore right after the colon, so ":=" or the colon in 10:30
    // is copied as it stands.
    if (!quoted && c == QLatin1Char(':') && i + 1 < Sql.size() && (Sql[i + 1].isLetter() || Sql[i + 1] == '_')) {
      // One "?" stands for the whole marker: the inner loop moves i to the last character of the
      // name and the for loop steps past it, so ":id1," becomes "?,".
      out += QLatin1Char('?');
      while (i + 1 < Sql.size() && (Sql[i + 1].isLetterOrNumber() || Sql[i + 1] == '_')) ++i;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

TEST(StatementFile, ReadsNamesLinesAndComments) {
  // Line ends are mixed on purpose, CRLF in the first statement and LF in the second. The comment
  // between the two must end up in neither.
  const auto statements = ParseStatements(QStringLiteral(
      "-- a comment on the file\r\n"
      "\n"
      "-- name: First\r\n"
      "SELECT\r\n"
      "  1\r\n"
      "\r\n"
      "-- the second one\n"
      "-- name: Second\n"
      "SELECT 2\n"
      "\n"
      "FROM dual\n"
      "\n\n"));
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(2u, statements.size());
  EXPECT_EQ("First", statements[0].first.toStdString());
  EXPECT_EQ(QStringList({"SELECT", "  1"}), statements[0].second) << "line ends and closing empty lines dropped";
  EXPECT_EQ("Second", statements[1].first.toStdString());
  EXPECT_EQ(QStringList({"SELECT 2", "", "FROM dual"}), statements[1].second) << "an inner empty line stays";
}

// A statement can turn out empty in two ways: the next name follows at once, or only empty lines
// are left before the end of the text. Both give the same message.
TEST(StatementFile, RefusesAMalformedFile) {
  struct Case {
    const char* Text;
    const char* Error;
  } cases[] = {
      {"-- name: A\nSELECT 1\n-- name: A\nSELECT 2\n", "The statement A is named twice"},
      {"-- name: A\n-- name: B\nSELECT 1\n", "The statement A is empty"},
      {"-- name: A\n\n\n", "The statement A is empty"},
      {"-- name: two words\nSELECT 1\n", "A statement name is not a name: \"two words\""},
      {"SELECT 0\n-- name: A\nSELECT 1\n", "Text before the first statement's name: \"SELECT 0\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Error, Error([&] { ParseStatements(QString::fromUtf8(c.Text)); })) << c.Text;
}

TEST(StatementFile, IdentifiersGoInOnlyAsNames) {
  // Only the {table} slot is filled in; the :id marker stays in the text for a value to be bound
  // later.
  EXPECT_EQ("SELECT * FROM main WHERE id=:id", StatementWith("RowById", {{"table", "main"}}).toStdString());
  struct Case {
    const char* Name;
    // The list only points at its pairs, which live as long as the cases array. Copying a Case out
    // of this scope would not take them along.
    std::initializer_list<std::pair<const char*, const char*>> Identifiers;
    const char* Error;
  } cases[] = {
      {"RowById", {{"table", "main WHERE 1=1 OR id"}}, "Not a table or column name: \"main WHERE 1=1 OR id\""},
      {"RowById", {{"table", "main`; DROP TABLE main; --"}}, "Not a table or column name: \"main`; DROP TABLE main; --\""},
      {"RowById", {{"table", ""}}, "Not a table or column name: \"\""},
      {"RowById", {}, "The slot {table} of the statement RowById is not filled"},
      {"RowById", {{"table", "main"}, {"column", "id"}}, "The statement RowById has no slot {column}"},
      {"ReferenceCountThrough",
       {{"table", "stockmove"}, {"owner", "stock"}},
       "The slot {column} of the statement ReferenceCountThrough is not filled"},
      {"NoSuchStatement", {}, "The program has no statement NoSuchStatement"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Error, Error([&] { StatementWith(c.Name, c.Identifiers); })) << c.Name;
}

TEST(StatementFile, ListMarkersWidenToOnePerValue) {
  // Each use of :ids gets the same numbered names, so a value bound to :ids1 serves both lists.
  // :idsOther stays whole because the marker must match as a full name, not as a prefix.
  EXPECT_EQ("a IN (:ids1, :ids2, :ids3) AND b NOT IN (:ids1, :ids2, :ids3) AND c = :idsOther",
            ExpandListMarker(QStringLiteral("a IN (:ids) AND b NOT IN (:ids) AND c = :idsOther"), "ids", 3)
                .toStdString());
  EXPECT_EQ("x IN (:ids1)", ExpandListMarker(QStringLiteral("x IN (:ids)"), "ids", 1).toStdString());
  EXPECT_EQ("An empty list for :ids", Error([] { ExpandListMarker(QStringLiteral("x IN (:ids)"), "ids", 0); }));
  // The names to bind come without the colon and must agree with the numbering that
  // ExpandListMarker writes.
  EXPECT_EQ(QStringList({"ids1", "ids2"}), ListMarkerNames("ids", 2));
}

// Ids keep their order and their repeats, unlike the id sets below, which are regrouped into
// ranges.
TEST(StatementFile, IdListsGoInAsWholeNumbers) {
  EXPECT_EQ("WHERE deviceType_id IN(3,5,7,5,7,8)",
            StatementWithIds("ItemsOfDeviceTypesFilter", "ids", {3, 5, 7, 5, 7, 8}).toStdString());
  EXPECT_EQ("SELECT * FROM devtype WHERE parent_id IN(-1)",
            StatementWithIds("DeviceTypesOfParents", "ids", {-1}).toStdString());
  // RowById also has an unfilled {table} slot, yet the missing {ids} slot is what gets reported.
  EXPECT_EQ("The statement RowById has no slot {ids}", Error([] { StatementWithIds("RowById", "ids", {1}); }));
}

// A set of ids reads as ranges where they run one after the other and as a
// list where they do not; only whole numbers and a checked column name go
// in.
TEST(StatementFile, IdSetsGoInAsRangesAndWholeNumbers) {
  // Three ids in a row are the shortest run written as BETWEEN; {1,2} stays a list. In the long
  // case 1-3 and 9-12 become ranges, and the leftovers 5 and 40 share one IN at the end. The last
  // case ends at the largest int, where finding the end of a run by adding one to the id would
  // overflow.
  const struct {
    std::vector<int> Ids;
    const char* Condition;
  } cases[] = {
      {{7}, "(`main_id` IN (7))"},
      {{1, 2}, "(`main_id` IN (1,2))"},
      {{1, 2, 3}, "(`main_id` BETWEEN 1 AND 3)"},
      {{1, 2, 3, 5, 9, 10, 11, 12, 40},
       "(`main_id` BETWEEN 1 AND 3 OR `main_id` BETWEEN 9 AND 12 OR `main_id` IN (5,40))"},
      {{-3, -2, -1, 0, 1}, "(`main_id` BETWEEN -3 AND 1)"},
      {{2147483645, 2147483646, 2147483647}, "(`main_id` BETWEEN 2147483645 AND 2147483647)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Condition, IdSetCondition("main_id", c.Ids).toStdString());
  std::vector<int> million(1000000);
  // The ids run from 11 to 11 + 999999 = 1000010, a single run, so a million ids make one short
  // condition.
  std::iota(million.begin(), million.end(), 11);
  EXPECT_EQ("DELETE FROM `works` WHERE (`main_id` BETWEEN 11 AND 1000010)",
            StatementWithIdSet("ReferenceDelete", {{"table", "works"}}, "main_id", million).toStdString());
  // A column may carry a table alias: each side of the dot is quoted by itself. A second dot is
  // refused below.
  EXPECT_EQ(
      "SELECT COUNT(*) FROM `stockmove` AS d JOIN `stock` AS o ON o.`id` = d.`stock_id` WHERE (`o`.`main_id` IN (4))",
      StatementWithIdSet("ReferenceCountThrough", {{"table", "stockmove"}, {"owner", "stock"}, {"column", "stock_id"}},
                         "o.main_id", std::vector<int>{4})
          .toStdString());
  EXPECT_EQ("Not a table or column name: \"id) OR (1=1\"",
            Error([] { IdSetCondition("id) OR (1=1", std::vector<int>{1}); }));
  EXPECT_EQ("Not a table or column name: \"a.b.c\"", Error([] { IdSetCondition("a.b.c", std::vector<int>{1}); }));
  EXPECT_EQ("An empty set of ids for id", Error([] { IdSetCondition("id", {}); }));
  EXPECT_EQ("The statement RowById has no slot {rows}", Error([] {
              StatementWithIdSet("RowById", {{"table", "main"}}, "id", std::vector<int>{1});
            }));
}

TEST(ProgramStatements, TheOrdersListKeepsItsFilterAndSortLines) {
  const QStringList lines = StatementLines("OrdersList");
  ASSERT_EQ(17, lines.size());
  EXPECT_EQ("SELECT", lines[0].toStdString());
  EXPECT_EQ("1=1 AND 1=1", lines[15].toStdString());
  EXPECT_EQ("ORDER BY id DESC", lines[16].toStdString());
  EXPECT_EQ(1, lines.filter(QRegularExpression(QStringLiteral("^1=1 AND"))).size())
      << "the filter line is the only line that begins with the marker";
  EXPECT_EQ(35, StatementLines("ItemsWithResidues").size()) << "the catalogue's filter line follows line 35";
  EXPECT_EQ(lines.join(QLatin1Char('\n')), StatementText("OrdersList"));
}

// Every statement of the program is prepared by the server on the schema:
// a misspelt table, column or keyword fails here rather than in a window.
TEST(ProgramStatements, TheServerPreparesEveryStatement) {
  QUORVEL_REQUIRE_DB();
  // The fragments, and the statements with identifier slots, as the program
  // puts them together.
  const std::map<QString, QString> composed = {
      {QStringLiteral("RowById"), StatementWith("RowById", {{"table", "works"}})},
      {QStringLiteral("ItemsOfDeviceTypesFilter"),
       StatementText("ItemsWithResidues") + QLatin1Char('\n') +
           StatementWithIds("ItemsOfDeviceTypesFilter", "ids", {3, 5})},
      {QStringLiteral("DeviceTypesOfParents"), StatementWithIds("DeviceTypesOfParents", "ids", {1, 2})},
      {QStringLiteral("ReferenceCountThrough"),
       StatementWithIdSet("ReferenceCountThrough", {{"table", "stockmove"}, {"owner", "stock"}, {"column", "stock_id"}},
                          "o.main_id", std::vector<int>{1, 2, 3, 7})},
      {QStringLiteral("ReferenceDeleteThrough"),
       StatementWithIdSet("ReferenceDeleteThrough",
                          {{"table", "stockmove"}, {"owner", "stock"}, {"column", "stock_id"}}, "o.main_id",
                          std::vector<int>{1, 2, 3, 7})},
  };
  const QStringList names = StatementNames();
  // Without a lower bound, an empty list of names would let the loop pass with nothing prepared.
  EXPECT_GE(names.size(), 25);
  for (const String& name : names) {
    SCOPED_TRACE(name.toStdString());
    QString sql;
    // A statement with {rows} is filled with a table and an id set only, so one that also has a
    // {column} slot needs its own entry in composed.
    if (const auto it = composed.find(name); it != composed.end())
      sql = it->second;
    else if (StatementText(name.toLatin1().constData()).contains(QLatin1String("{rows}")))
      sql = StatementWithIdSet(name.toLatin1().constData(), {{"table", "devtype"}}, "parent_id",
                               std::vector<int>{1, 2, 3, 7});
    else if (StatementText(name.toLatin1().constData()).contains(QLatin1String("{column}")))
      sql = StatementWith(name.toLatin1().constData(), {{"table", "devtype"}, {"column", "parent_id"}});
    else
      sql = StatementText(name.toLatin1().constData());
    // Must come before Placeholders, which turns :ids into a bare "?" and leaves no name to widen.
    sql = ExpandListMarker(sql, "ids", 2);
    // Quotes are doubled because the statement travels inside a quoted string. This has to come
    // last: in ''a:b'' the doubled quotes would cancel out and Placeholders would take :b for a
    // marker.
    sql = Placeholders(sql).replace(QLatin1Char('\''), QStringLiteral("''"));
    // PREPARE makes the server parse the statement and resolve its names without running it, so
    // even the deletes change no rows. The closing SELECT supplies the "1" that is compared.
    EXPECT_EQ("1", TestDatabase::Sql(QStringLiteral("PREPARE s FROM '%1'; DEALLOCATE PREPARE s; SELECT 1;").arg(sql))
                       .trimmed()
                       .toStdString())
        << sql.toStdString();
  }
}
