// The Filter text at its bounds: chains of OR and AND of any length,
// parentheses and NOTs nested up to the limit, a text over the longest
// length refused, each in time linear in the text.

#include "data_fixture.h"
#include "platform/data/FilterExpr.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

std::set<int> FilteredIds(TDataSet* ds, const String& Filter) {
  ds->SetFilter(Filter);
  ds->SetFiltered(true);
  std::set<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids.insert(ds->FieldByName("id")->AsInteger());
  return ids;
}

// "id = 1 or id = 2 or ..." up to Count terms (each id again from 1 after
// every 20).
String IdChain(int Count, const char* Join) {
  String s;
  for (int i = 0; i < Count; ++i) {
    if (i) s += QLatin1String(Join);
    s += QStringLiteral("id = ") + String::number(i % 20 + 1);
  }
  return s;
}

// The message of the error a filter text raises (the dataset filtered).
std::string FilterError(TDataSet* ds, const String& Filter) {
  ds->SetFiltered(true);
  try {
    ds->SetFilter(Filter);
  } catch (const EDatabaseError& e) {
    return e.Message().toStdString();
  }
  return "no error";
}

}  // namespace

TEST(DataFilterBounds, LongChainsReadAndEvaluate) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(30));
  ds->Open();
  std::set<int> first20;
  for (int i = 1; i <= 20; ++i) first20.insert(i);
  EXPECT_EQ(FilteredIds(ds.get(), IdChain(200000, " or ")), first20);
  EXPECT_EQ(FilteredIds(ds.get(), IdChain(200000, " and ")), std::set<int>());
  EXPECT_EQ(FilteredIds(ds.get(), "(" + IdChain(3, " or ") + ") and not id = 2 and (id > 1 or id = 1)"),
            std::set<int>({1, 3}));
  // A chain of 100,000 parenthesised terms.
  String terms;
  for (int i = 0; i < 100000; ++i) terms += QStringLiteral(" or (not ([id] > 3))");
  EXPECT_EQ(FilteredIds(ds.get(), "id = 30" + terms), std::set<int>({1, 2, 3, 30}));
}

TEST(DataFilterBounds, NestingBeyondTheLimitIsRefused) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(5));
  ds->Open();
  const auto parens = [](int Depth) { return String(Depth, QLatin1Char('(')) + "id = 2" + String(Depth, QLatin1Char(')')); };
  const auto nots = [](int Depth) { return QStringLiteral("not ").repeated(Depth) + "id = 2"; };
  // Each NOT inside parentheses is a level of its own.
  const auto mixed = [](int Pairs) { return QStringLiteral("(not ").repeated(Pairs) + "id = 2" + String(Pairs, QLatin1Char(')')); };
  EXPECT_EQ(FilteredIds(ds.get(), parens(256)), std::set<int>({2}));
  EXPECT_EQ(FilteredIds(ds.get(), nots(256)), std::set<int>({2}));
  EXPECT_EQ(FilteredIds(ds.get(), mixed(128)), std::set<int>({2}));
  for (const String& deep : {parens(257), nots(257), mixed(129), parens(5000), nots(20000), parens(1000000)}) {
    const String quoted = deep.size() > 100 ? deep.left(100) + QChar(0x2026) : deep;
    EXPECT_EQ(FilterError(ds.get(), deep),
              ("Filter expression error in \"" + quoted + "\": parentheses and NOT nested more than 256 deep").toStdString());
  }
  // The previous filter stays.
  EXPECT_EQ(ds->Filter().toStdString(), mixed(128).toStdString());
}

TEST(DataFilterBounds, ATextOverTheLongestLengthIsRefused) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(3));
  ds->Open();
  const String longest = "id = 1" + String((4 << 20) - 6, QLatin1Char(' '));
  EXPECT_EQ(FilteredIds(ds.get(), longest), std::set<int>({1}));
  EXPECT_EQ(FilterError(ds.get(), longest + " "),
            "Filter expression is 4194305 characters long, more than the 4194304 allowed");
  // A syntax error quotes the start of a long text only.
  EXPECT_EQ(FilterError(ds.get(), IdChain(1000, " or ") + " or"),
            ("Filter expression error in \"" + IdChain(1000, " or ").left(100) + QChar(0x2026) +
             "\": operand expected at \"end\"")
                .toStdString());
}

// A chain no record meets, read and evaluated whole for every record. A
// tree of many nodes fits the caches less well than one of few: the peer is
// a std::map of as many texts, walked as often.
TEST(DataFilterBounds, ReadingAndEvaluatingGrowLinearly) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(30));
  ds->Open();
  const auto cost = [&](int Terms) {
    String chain = QStringLiteral("(id = 0");
    for (int i = 1; i < Terms; ++i) chain += QStringLiteral(" or not (id < ") + String::number(1000 + i) + ")";
    chain += QStringLiteral(") and id = 0");
    return [chain, &ds] {
      TFilterExpression e(chain, TFilterOptions());
      for (ds->First(); !ds->Eof(); ds->Next()) ASSERT_FALSE(e.Evaluate(ds.get()));
    };
  };
  const auto peer = [](int Terms) {
    return [Terms] {
      std::map<int, String> terms;
      for (int i = 0; i < Terms; ++i) terms.emplace(i * 7919 % Terms, QStringLiteral("id < ") + String::number(1000 + i));
      qsizetype total = 0;
      for (int record = 0; record < 30; ++record)
        for (const auto& [key, text] : terms) total += text.size() + key;
      ASSERT_GT(total, 0);
    };
  };
  EXPECT_TRUE(growth::LinearOrPeer(cost(4000), cost(40000), peer(4000), peer(40000)));
}

namespace {

// LIKE as the filter has always matched: backtracking to the last '%'. Right,
// but its time grows with the value times the pattern.
bool BacktrackingLike(const String& T, const String& P) {
  qsizetype ti = 0, pi = 0, star = -1, mark = 0;
  const auto isStar = [&](qsizetype i) { return P[i] == QLatin1Char('%') || P[i] == QLatin1Char('*'); };
  const auto isOne = [&](qsizetype i) { return P[i] == QLatin1Char('_') || P[i] == QLatin1Char('?'); };
  while (ti < T.size()) {
    if (pi < P.size() && !isStar(pi) && (isOne(pi) || P[pi] == T[ti])) {
      ++ti;
      ++pi;
    } else if (pi < P.size() && isStar(pi)) {
      star = pi++;
      mark = ti;
    } else if (star >= 0) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < P.size() && isStar(pi)) ++pi;
  return pi == P.size();
}

}  // namespace

// LIKE takes each part between two '%' at its first place: every value and
// pattern over a small alphabet agrees with backtracking, and the escape
// character, case and the edges hold.
TEST(DataFilterBounds, LikeMatchesEveryPatternAsBacktrackingDoes) {
  struct TCase {
    const char* Text;
    const char* Pattern;
    bool Match;
  };
  const TCase cases[] = {
      {"", "", true},        {"", "%", true},           {"a", "", false},        {"abc", "a%c", true},
      {"ac", "a%%c", true},  {"a", "a%a", false},       {"aXbXc", "%b%", true},  {"abcabd", "%abd", true},
      {"ab", "_%_", true},   {"a", "_%_", false},       {"ABC", "a_c", true},    {"aaab", "%aab%", true},
      {"xaabaab", "%aab_ab", true}, {"50%", "50\\%", true}, {"500", "50\\%", false}, {"a\\", "a\\", true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FilterLikeMatch(QString::fromUtf8(c.Text), QString::fromUtf8(c.Pattern), true, QLatin1Char('\\')), c.Match)
        << c.Text << " like " << c.Pattern;
  unsigned seed = 7;
  const auto next = [&seed](int Range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(Range));
  };
  for (int i = 0; i < 20000; ++i) {
    String text, pattern;
    for (int k = next(9); k > 0; --k) text += QLatin1Char("ab"[next(2)]);
    for (int k = next(7); k > 0; --k) pattern += QLatin1Char("ab%_"[next(4)]);
    ASSERT_EQ(FilterLikeMatch(text, pattern, false), BacktrackingLike(text, pattern))
        << text.toStdString() << " like " << pattern.toStdString();
  }
}

// A long value against "%aaa…b%": each start tried again once made the time
// grow with the value times the pattern. A part with '_' longer than any
// real pattern is refused.
TEST(DataFilterBounds, LikeGrowsLinearlyAndRefusesAHugeWildcardPart) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(30));
  ds->Open();
  const auto cost = [&](int Length) {
    const String filter = "'" + String(Length, QLatin1Char('a')) + "' like '%" + String(Length / 4, QLatin1Char('a')) + "b%'";
    return [filter, &ds] {
      TFilterExpression e(filter, TFilterOptions());
      for (ds->First(); !ds->Eof(); ds->Next()) ASSERT_FALSE(e.Evaluate(ds.get()));
    };
  };
  EXPECT_TRUE(growth::Linear(cost(4000), cost(40000)));

  const String part = QStringLiteral("a_").repeated(2048);
  EXPECT_EQ(FilteredIds(ds.get(), "[name] like '%" + part + "%' or id = 1"), std::set<int>({1}));
  ds->SetFiltered(false);
  ds->SetFilter("[name] like '%" + part + "a%' or id = 1");
  try {
    ds->SetFiltered(true);
    ADD_FAILURE() << "a part of 4097 characters with '_' was read";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message().toStdString(),
              "LIKE pattern has a part of 4097 characters with a one-character wildcard, more than the 4096 allowed");
  }
}
