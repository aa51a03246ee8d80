// Footer texts of many totals, long arguments and deep or unclosed brackets:
// the totals are split, found and looked up in time linear in the text.

#include "engine_fixture.h"
#include "report/Aggregates.h"
#include "report/Engine.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

TEST(ReportTotalsBounds, CallsSplitIntoTheirArguments) {
  struct TCase {
    const char* Text;
    int Start;
    std::vector<const char*> Params;
    int End;
  } cases[] = {
      {"SUM(<a.\"b\">, Data, 1)", 3, {"<a.\"b\">", "Data", "1"}, 20},
      {"x SUM( f(1, 2) , 'c,d' ,\"e)\" , 4)", 5, {"f(1, 2)", "'c,d'", "\"e)\""}, 32},
      {"COUNT()", 5, {""}, 6},
      {"SUM(a, (b", 3, {"a", "(b"}, 8},  // not closed: to the end
      {"no call", 0, {""}, 6},
  };
  for (const TCase& c : cases) {
    int end = -1;
    const std::vector<String> params = frxAggregateParams(QString::fromUtf8(c.Text), c.Start, end);
    std::vector<std::string> got, expected;
    for (const String& p : params) got.push_back(p.toStdString());
    for (const char* p : c.Params) expected.push_back(p);
    EXPECT_EQ(got, expected) << c.Text;
    EXPECT_EQ(end, c.End) << c.Text;
  }
}

TEST(ReportTotalsBounds, ManyTotalsAndDeepBracketsStayLinear) {
  // A footer of many totals: each found once and its value looked up in one
  // step.
  const auto totals = [](int Count) {
    return [Count] {
      TEngineReport r;
      auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
      data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {{1}, {2}, {3}}));
      String text;
      for (int i = 0; i < Count; ++i) text += QStringLiteral("[SUM(<Rows.\"n\"> + %1)] ").arg(i % 50);
      r.Memo(r.Add<TfrxFooter>(QStringLiteral("Foot"), 30, 20), text);
      ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
      ASSERT_EQ(static_cast<TfrxEngine*>(r.Report.Engine())->Aggregates()->Count(), Count);
      ASSERT_TRUE(r.Texts(0, QStringLiteral("Memo1")).at(0).startsWith(QStringLiteral("6 9 12 ")));
    };
  };
  EXPECT_TRUE(growth::Linear(totals(1000), totals(10000)));
  // Brackets nested deep or never closed: the scan stops at a depth no
  // expression reaches and at the first bracket never closed; both calls
  // are found.
  const auto brackets = [](int Count) {
    return [Count] {
      TEngineReport r;
      auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
      data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {{1}, {2}}));
      const String deep = "[SUM(" + String(Count, QLatin1Char('(')) + "<Rows.\"n\">" + String(Count, QLatin1Char(')')) + ")]";
      r.Memo(r.Add<TfrxFooter>(QStringLiteral("Foot"), 30, 20), "[SUM(<Rows.\"n\">)] " + deep + String(Count, QLatin1Char('[')));
      r.Build();  // the deep expression is the script's to refuse
      ASSERT_EQ(static_cast<TfrxEngine*>(r.Report.Engine())->Aggregates()->Count(), 2);
    };
  };
  EXPECT_TRUE(growth::Linear(brackets(10000), brackets(100000)));
}
