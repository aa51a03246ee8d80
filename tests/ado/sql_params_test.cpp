/*
 * Runs ParseSQLParams over a table of statements and checks the three parts of its result against
 * each other's order: the text with ? for each marker, the distinct names, and the name index for
 * each ?.
 */
#include "platform/ado/SQLParams.h"

#include <gtest/gtest.h>

TEST(SQLParams, MarkersOutsideLiteralsAndComments) {
  // A backslash does not escape a quote, a doubled colon outside literals shrinks to one, and --
  // with no space after it starts no comment, so a-:p--:q has two markers.
  struct Case {
    const char* sql;
    const char* text;
    const char* names;  // comma-separated
    // For :x, :X and :y the names are x,y and the indexes 0, 0, 1: case is ignored and the first
    // spelling kept.
    std::vector<int> occurrences;
  } cases[] = {
      {"SELECT * FROM main WHERE id=:mid", "SELECT * FROM main WHERE id=?", "mid", {0}},
      {"WHERE date_end BETWEEN STR_TO_DATE(:dfrom, '%Y-%m-%d %H:%i:%s') AND STR_TO_DATE(:dto, '%Y-%m-%d %H:%i:%s')",
       "WHERE date_end BETWEEN STR_TO_DATE(?, '%Y-%m-%d %H:%i:%s') AND STR_TO_DATE(?, '%Y-%m-%d %H:%i:%s')",
       "dfrom,dto",
       {0, 1}},
      {"w.main_id = :vmid UNION ALL SELECT 1 WHERE s.main_id = :smid",
       "w.main_id = ? UNION ALL SELECT 1 WHERE s.main_id = ?",
       "vmid,smid",
       {0, 1}},
      {"a=:x OR b=:X OR c=:y", "a=? OR b=? OR c=?", "x,y", {0, 0, 1}},
      {"SELECT ':no', \"a:b\", `c:d` -- :no\n, :yes # :no\n/* :no */ FROM t",
       "SELECT ':no', \"a:b\", `c:d` -- :no\n, ? # :no\n/* :no */ FROM t",
       "yes",
       {0}},
      {"SELECT 'it''s :no', 'back\\' , :p", "SELECT 'it''s :no', 'back\\' , ?", "p", {0}},
      {"SELECT '12::30', 5 :: x, : y, :\"long name\"", "SELECT '12::30', 5 : x, : y, ?", "long name", {0}},
      {"SELECT a-:p--:q", "SELECT a-?--?", "p,q", {0, 1}},
      {"SELECT 'unterminated :x", "SELECT 'unterminated :x", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    TParsedSQL p = ParseSQLParams(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.Text.toStdString(), c.text);
    EXPECT_EQ(p.Names.join(QLatin1Char(',')).toStdString(), c.names);
    EXPECT_EQ(p.Occurrences, c.occurrences);
  }
}
