// A large SELECT shows its first rows at open and fetches the others when
// a move, search or count needs them: every row arrives once, in order, also
// when other workstations add or delete rows in between; a statement that
// cannot take a LIMIT is fetched whole. While rows are pending the server's
// count of the whole result is known (a grid sizes its scroll bar by it).

#include "tests/ado/connected_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using ADOInitialFetch = ConnectedTest;

std::vector<int> Walk(TDataSet& ds) {
  std::vector<int> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName(QStringLiteral("id"))->AsInteger());
  return ids;
}

std::vector<int> ServerIds(const String& sql) {
  std::vector<int> ids;
  for (const String& l : TestDatabase::Sql(sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) ids.push_back(l.toInt());
  return ids;
}

TEST_F(ADOInitialFetch, TheRestComesWhenNeededAndEveryRowOnce) {
  const std::vector<int> all = ServerIds(QStringLiteral("SELECT id FROM main ORDER BY id DESC"));
  ASSERT_GT(all.size(), 4u);
  struct Case {
    const char* What;
    std::function<void(TADOQuery&)> Need;
  } const cases[] = {
      {"walking past the rows held", [](TADOQuery& q) { Walk(q); }},
      {"RecordCount", [&](TADOQuery& q) { EXPECT_EQ(int(all.size()), q.RecordCount()); }},
      {"Last", [&](TADOQuery& q) {
         q.Last();
         EXPECT_EQ(all.back(), q.FieldByName(QStringLiteral("id"))->AsInteger());
       }},
      {"Locate beyond the rows held", [&](TADOQuery& q) {
         EXPECT_TRUE(q.Locate(QStringLiteral("id"), all.back(), TLocateOptions()));
       }},
      {"a new record", [](TADOQuery& q) {
         q.Append();
         q.Cancel();
       }},
      // The values of a field read from the rows without a step of the
      // cursor; the records skipped by bookmark left out.
      {"the values of a field", [&](TADOQuery& q) {
         int scrolls = 0;
         q.AfterScroll = [&](TDataSet*) { ++scrolls; };
         q.Next();
         const TBookmark second = q.GetBookmark();
         scrolls = 0;
         std::vector<int> ids;
         q.ForEachValue(q.FieldByName(QStringLiteral("id")), {second},
                        [&](const Variant& Value) { ids.push_back(Value.AsInteger()); });
         std::vector<int> expected = all;
         expected.erase(expected.begin() + 1);
         EXPECT_EQ(expected, ids);
         EXPECT_EQ(0, scrolls);
         EXPECT_EQ(all[1], q.FieldByName(QStringLiteral("id"))->AsInteger());
         q.AfterScroll = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto q = Query(QStringLiteral("SELECT * FROM main ORDER BY id DESC"));
    q->SetInitialFetch(3);
    q->Open();
    EXPECT_FALSE(q->IsSequenced()) << "rows to come";
    EXPECT_EQ(all[0], q->FieldByName(QStringLiteral("id"))->AsInteger());
    c.Need(*q);
    EXPECT_TRUE(q->IsSequenced());
    EXPECT_EQ(all, Walk(*q));
    // A requery starts over with the first rows.
    q->Requery();
    EXPECT_FALSE(q->IsSequenced());
    EXPECT_EQ(all, Walk(*q));
  }
}

TEST_F(ADOInitialFetch, RowsAddedAndDeletedElsewhereNeitherRepeatNorHideOthers) {
  auto q = Query(QStringLiteral("SELECT * FROM main ORDER BY id DESC"));
  q->SetInitialFetch(3);
  q->Open();
  std::vector<int> held;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) q->Next();  // never past the third: that would fetch the rest
    held.push_back(q->FieldByName(QStringLiteral("id"))->AsInteger());
  }
  ASSERT_FALSE(q->IsSequenced());
  // Another workstation adds an order (it sorts first) and deletes one the
  // list holds.
  TestDatabase::Sql(QStringLiteral("INSERT INTO main (date, model, user_id) VALUES (NOW(), 'new', 1);"
                                   "DELETE FROM main WHERE id=%1")
                        .arg(held[1]));
  const std::vector<int> shown = Walk(*q);
  std::vector<int> expected = held;  // the rows held stay as they were read
  for (int id : ServerIds(QStringLiteral("SELECT id FROM main ORDER BY id DESC")))
    if (std::find(held.begin(), held.end(), id) == held.end()) expected.push_back(id);
  EXPECT_EQ(expected, shown);
}

TEST_F(ADOInitialFetch, StatementsThatCannotTakeALimitAreFetchedWhole) {
  const int all = TestDatabase::Sql(QStringLiteral("SELECT COUNT(*) FROM main")).trimmed().toInt();
  struct Case {
    const char* Sql;
    bool Whole;  // fetched whole at open
    int Rows;    // -1: every order
  } const cases[] = {
      {"SELECT * FROM main ORDER BY id LIMIT 5", true, 5},
      {"SELECT * FROM main ORDER BY id FOR UPDATE", true, -1},
      // A LIMIT of a subquery, a text or a comment is not the statement's.
      {"SELECT * FROM main WHERE id IN (SELECT id FROM (SELECT id FROM main LIMIT 4) AS s) ORDER BY id", false, 4},
      {"SELECT id, ';LIMIT' AS t FROM main -- LIMIT\nORDER BY id", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    auto q = Query(QString::fromUtf8(c.Sql));
    q->SetInitialFetch(2);
    q->Open();
    EXPECT_EQ(c.Whole, q->IsSequenced());
    EXPECT_EQ(c.Rows < 0 ? all : c.Rows, q->RecordCount());
  }
}

TEST_F(ADOInitialFetch, TheWholeResultIsCountedWhileRowsArePending) {
  TestDatabase::Sql(QStringLiteral("INSERT INTO main (date, model, user_id) SELECT NOW(), CONCAT('Счёт ', seq), 1 "
                                   "FROM seq_1_to_40"));
  struct Case {
    const char* Sql;
    const char* Count;  // the server's count of the same rows; nullptr: the dataset cannot know
    const char* Param;  // the value of :m, when the statement has it
  } const cases[] = {
      {"SELECT * FROM main ORDER BY id DESC", "SELECT COUNT(*) FROM main", nullptr},
      {"SELECT * FROM main WHERE model LIKE :m ORDER BY id DESC;", "SELECT COUNT(*) FROM main WHERE model LIKE 'Счёт 1%'",
       "Счёт 1%"},
      {"SELECT m.id, m.model, c.name FROM main m LEFT JOIN client c ON c.id = m.client_id\nWHERE m.model LIKE 'Счёт%'\n"
       "ORDER BY m.id",
       "SELECT COUNT(*) FROM main WHERE model LIKE 'Счёт%'", nullptr},
      // Two columns of one name cannot be counted as a derived table: the
      // count waits for the rows.
      {"SELECT m.model, m.model FROM main m ORDER BY m.id", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    auto q = Query(QString::fromUtf8(c.Sql).split(QLatin1Char('\n')));
    if (c.Param) q->Parameters().ParamByName(QStringLiteral("m"))->SetValue(QString::fromUtf8(c.Param));
    q->SetInitialFetch(5);
    q->Open();
    ASSERT_FALSE(q->IsSequenced()) << "rows to come";
    const int expected = c.Count ? TestDatabase::Sql(QString::fromUtf8(c.Count)).trimmed().toInt() : -1;
    EXPECT_EQ(expected, q->KnownRecordCount());
    EXPECT_FALSE(q->IsSequenced()) << "counted without reading the rows";
    if (!c.Count) continue;
    // A record of those held deleted: one less.
    q->Next();
    q->Delete();
    EXPECT_EQ(expected - 1, q->KnownRecordCount());
    EXPECT_EQ(expected - 1, q->RecordCount()) << "the rows read agree";
    // Run again: counted again, also what others added meanwhile.
    TestDatabase::Sql(QStringLiteral("INSERT INTO main (date, model, user_id) VALUES (NOW(), 'Счёт 1 ещё', 1)"));
    q->Requery();
    ASSERT_FALSE(q->IsSequenced());
    EXPECT_EQ(TestDatabase::Sql(QString::fromUtf8(c.Count)).trimmed().toInt(), q->KnownRecordCount());
  }
}

}  // namespace
