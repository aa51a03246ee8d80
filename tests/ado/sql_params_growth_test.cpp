// Statements of many parameter markers read, bound and re-declared in time
// linear in their length.

#include "platform/ado/SQLParams.h"
#include "tests/support/growth/Growth.h"

#include <QHash>

#include <gtest/gtest.h>

TEST(SqlParamsGrowth, ManyMarkersStayLinear) {
  // Distinct names, each used twice in another case, and quoted names.
  const auto statement = [](int Count) {
    String s = QStringLiteral("select 1");
    for (int i = 0; i < Count; ++i) s += QStringLiteral(", :p%1, :P%1, :\"q %1\"").arg(i);
    return s;
  };
  const auto cost = [&](int Count) {
    const String sql = statement(Count);
    return [sql, Count] {
      const TParsedSQL parsed = ParseSQLParams(sql);
      ASSERT_EQ(parsed.Names.size(), 2 * Count);
      ASSERT_EQ(parsed.Occurrences.size(), size_t(3 * Count));
      TParameters params;
      ADOUpdateParameters(params, sql);
      ASSERT_EQ(params.Count(), 2 * Count);
      for (int i = 0; i < params.Count(); ++i) params.Items(i)->SetValue(Variant(Int64(i)));
      ASSERT_EQ(ADOBindParameters(params, parsed, nullptr).size(), size_t(3 * Count));
      TParams own;
      own.ParseSQL(sql, true);
      ASSERT_EQ(own.Count(), Count);  // the list's own reading takes no quoted names
    };
  };
  // A hash of many names fits the caches less well than one of few: the
  // peer puts as many names in a hash and looks each up as often.
  const auto peer = [](int Count) {
    return [Count] {
      for (int round = 0; round < 4; ++round) {
        QHash<String, int> names;
        for (int i = 0; i < 2 * Count; ++i) names.insert(QStringLiteral("p%1").arg(i).toCaseFolded(), i);
        for (int i = 0; i < 3 * Count; ++i) ASSERT_TRUE(names.contains(QStringLiteral("P%1").arg(i % Count).toCaseFolded()));
      }
    };
  };
  EXPECT_TRUE(growth::LinearOrPeer(cost(2000), cost(20000), peer(2000), peer(20000)));
}

TEST(SqlParamsGrowth, NamesIgnoreCaseAndKeepTheirValues) {
  TParameters params;
  ADOUpdateParameters(params, QStringLiteral("select :Id, :name"));
  params.FindParam(QStringLiteral("ID"))->SetValue(Variant(Int64(7)));
  params.FindParam(QStringLiteral("NAME"))->SetValue(Variant(QStringLiteral("Anna")));
  // A new statement keeps the values of the names that stay.
  ADOUpdateParameters(params, QStringLiteral("select :NAME, :id, :other, :ID"));
  ASSERT_EQ(params.Count(), 3);
  EXPECT_EQ(params.Items(0)->Value().AsString(), QStringLiteral("Anna"));
  EXPECT_EQ(params.Items(1)->Value().AsInt64(), 7);
  const TParsedSQL parsed = ParseSQLParams(QStringLiteral("select :NAME, :id, :other, :ID"));
  EXPECT_EQ(parsed.Occurrences, (std::vector<int>{0, 1, 2, 1}));
  const std::vector<TOdbcParam> bound = ADOBindParameters(params, parsed, nullptr);
  ASSERT_EQ(bound.size(), 4u);
  EXPECT_EQ(bound[3].Int, 7);

  TParams own;
  own.ParseSQL(QStringLiteral("select :a, :b"), true);
  own.FindParam(QStringLiteral("B"))->SetValue(Variant(Int64(2)));
  own.ParseSQL(QStringLiteral("select :B, :c, :b, :A"), true);
  ASSERT_EQ(own.Count(), 3);
  EXPECT_EQ(own.Items(0)->Value().AsInt64(), 2);
  EXPECT_EQ(own.Items(2)->Name(), QStringLiteral("a")) << "the declaration there was";
}

TEST(SqlParamsGrowth, AStatementLongerThanTheServerTakesIsRefused) {
  EXPECT_TRUE(ParseSQLParams("select '" + String((16 << 20) - 9, QLatin1Char('x')) + "'").Names.isEmpty());
  try {
    ParseSQLParams("select :a, '" + String(16 << 20, QLatin1Char('x')) + "'");
    ADD_FAILURE() << "read a statement of more than 16 Mi characters";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("SQL text is 16777229 characters long, more than the 16777216 allowed"));
  }
}
