// The filter language of the filter row: texts read into records, and the
// error of every text that can't be read, with its position.

#include "gridfilter/FilterConsts.h"
#include "gridfilter/STFilterExpression.h"
#include "tests/gridfilter/filter_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

using gridtools_test::Describe;

namespace {

struct ParseCase {
  TSTOperandTypeEh type;
  TSTFilterDefaultOperatorEh def;
  const char* text;
  const char* record;  // Describe() of the result
  bool second;         // ParseSTFilterExpressionEh's result
};

void Check(const ParseCase& c) {
  TSTFilterExpressionEh e;
  e.ExpressionType = c.type;
  bool second = false;
  try {
    second = ParseSTFilterExpressionEh(QString::fromUtf8(c.text), e, c.def);
  } catch (const Exception& x) {
    ADD_FAILURE() << c.text << ": " << x.Message().toStdString();
    return;
  }
  EXPECT_EQ(c.record, Describe(e)) << c.text;
  EXPECT_EQ(c.second, second) << c.text;
  EXPECT_EQ(c.type, e.ExpressionType) << c.text;
}

struct ErrorCase {
  TSTOperandTypeEh type;
  const char* text;
  const char* message;
  int position;
};

}  // namespace

class FilterParser : public RussianFormatSettings {};

TEST_F(FilterParser, OperatorsValuesAndPairs) {
  const ParseCase cases[] = {
      // Empty texts leave the record cleared.
      {botString, fdoAuto, "", "", false},
      {botString, fdoAuto, "   ", "", false},
      // Every operator, with and without blanks.
      {botNumber, fdoAuto, "=1", "foEqual n:1", false},
      {botNumber, fdoAuto, "<> 1", "foNotEqual n:1", false},
      {botNumber, fdoAuto, "!=1", "foNotEqual n:1", false},
      {botNumber, fdoAuto, "> 1", "foGreaterThan n:1", false},
      {botNumber, fdoAuto, "<1", "foLessThan n:1", false},
      {botNumber, fdoAuto, ">= 1", "foGreaterOrEqual n:1", false},
      {botNumber, fdoAuto, "<=1", "foLessOrEqual n:1", false},
      {botString, fdoAuto, "~ ab", "foLike 'ab'", false},
      {botString, fdoAuto, "like ab", "foLike 'ab'", false},
      {botString, fdoAuto, "!~ ab", "foNotLike 'ab'", false},
      {botString, fdoAuto, "NOT LIKE ab", "foNotLike 'ab'", false},
      {botString, fdoAuto, "not ~ab", "foNotLike 'ab'", false},
      // Null tests.
      {botString, fdoAuto, "= Null", "foNull Null", false},
      {botString, fdoAuto, "<>null", "foNotNull Null", false},
      {botNumber, fdoAuto, "= NULL or > 5", "foNull Null | foOR | foGreaterThan n:5", true},
      {botNumber, fdoAuto, "> 5 or = Null", "foGreaterThan n:5 | foOR | foNull Null", true},
      // Null after another operator is read as a LIKE of the whole text.
      {botNumber, fdoAuto, "> Null", "foLike '> Null'", false},
      // Pairs, with words and with & and |.
      {botNumber, fdoAuto, "> 5 and < 10", "foGreaterThan n:5 | foAND | foLessThan n:10", true},
      {botNumber, fdoAuto, ">5 & <10", "foGreaterThan n:5 | foAND | foLessThan n:10", true},
      {botNumber, fdoAuto, "= 5 OR = 6", "foEqual n:5 | foOR | foEqual n:6", true},
      {botNumber, fdoAuto, "= 5 | 6", "foEqual n:5 | foOR | foEqual n:6", true},
      {botString, fdoAuto, "~ 'abc%' or = Null", "foLike 'abc%' | foOR | foNull Null", true},
      {botString, fdoAuto, "a & b", "foLike 'a' | foAND | foLike 'b'", true},
      {botString, fdoAuto, "= 'a' or 'b'", "foEqual 'a' | foOR | foLike 'b'", true},
      // Inside an unquoted value only a blank followed by an operator ends it.
      {botString, fdoAuto, "a&b", "foLike 'a&b'", false},
      {botString, fdoAuto, "New York", "foLike 'New York'", false},
      {botString, fdoAuto, "= 5 xor 6", "foEqual '5 xor 6'", false},
      {botString, fdoAuto, "= x-y", "foEqual 'x-y'", false},
      // Quoted values.
      {botString, fdoAuto, "'it''s'", "foLike 'it's'", false},
      {botString, fdoAuto, "= 'a and b'", "foEqual 'a and b'", false},
      {botString, fdoAuto, "= ''", "foEqual ''", false},
      // A text that is not an operator or value after the first condition.
      {botNumber, fdoAuto, "= 5 (", "foEqual n:5", false},
      {botNumber, fdoAuto, "= 5 (x", "foLike '= 5 (x'", false},
      // AND and OR can even lead; their operand is dropped.
      {botString, fdoAuto, "and x", "foAND Null", false},
  };
  for (const ParseCase& c : cases) Check(c);
}

TEST_F(FilterParser, LikeWildcardsAndDefaultOperators) {
  const ParseCase cases[] = {
      {botString, fdoAuto, "abc", "foLike 'abc'", false},
      {botString, fdoAuto, "~ a*c", "foLike 'a*c'", false},
      {botString, fdoAuto, "~ %abc%", "foLike '%abc%'", false},
      {botNumber, fdoAuto, "5", "foEqual n:5", false},
      {botString, fdoEqual, "abc", "foEqual 'abc'", false},
      {botString, fdoGreaterThan, "abc", "foGreaterThan 'abc'", false},
      {botString, fdoNotLike, "abc", "foNotLike 'abc'", false},
      {botString, fdoIn, "abc", "foIn 'abc'", false},
      {botString, fdoBeginsWith, "abc", "foLike 'abc%'", false},
      {botString, fdoBeginsWith, "abc%", "foLike 'abc%'", false},
      {botString, fdoDoesntBeginWith, "abc", "foNotLike 'abc%'", false},
      {botString, fdoEndsWith, "abc", "foLike '%abc'", false},
      {botString, fdoDoesntEndWith, "abc", "foNotLike '%abc'", false},
      {botString, fdoContains, "abc", "foLike '%abc%'", false},
      {botString, fdoContains, "%abc", "foLike '%abc%'", false},
      {botString, fdoDoesntContain, "a*c", "foNotLike '%a*c%'", false},
      // The default operator applies only to a leading bare value.
      {botString, fdoContains, "= abc", "foEqual 'abc'", false},
      {botString, fdoContains, "abc or def", "foLike '%abc%' | foOR | foLike 'def'", true},
  };
  for (const ParseCase& c : cases) Check(c);
}

TEST_F(FilterParser, InLists) {
  const ParseCase cases[] = {
      {botNumber, fdoAuto, "in (1,2,3)", "foIn [n:1, n:2, n:3]", false},
      {botNumber, fdoAuto, "IN(1)", "foIn n:1", false},
      {botString, fdoAuto, "!In (x,y)", "foNotIn ['x', 'y']", false},
      {botString, fdoAuto, "not in (x,y)", "foNotIn ['x', 'y']", false},
      // A blank after a comma belongs to the next value.
      {botString, fdoAuto, "in (a, b)", "foIn ['a', ' b']", false},
      {botString, fdoAuto, "in ('a,b','c')", "foIn ['a,b', 'c']", false},
      {botNumber, fdoAuto, "in (1,null,3)", "foIn [n:1, Null, n:3]", false},
      {botString, fdoAuto, "in (1,null)", "foIn ['1', 'null']", false},
      // A blank before an operator word ends a value, even inside a list:
      // the list is not closed where the reader stops, so the whole text is
      // a LIKE.
      {botNumber, fdoAuto, "in (1, null, 3)", "foLike 'in (1, null, 3)'", false},
      // Without the closing bracket the whole text is a LIKE.
      {botNumber, fdoAuto, "in (1,2", "foLike 'in (1,2'", false},
      {botNumber, fdoAuto, "in (", "foLike 'in ('", false},
      // A list after AND/OR, and a value after a first list.
      {botNumber, fdoAuto, "> 5 or in (1,2)", "foGreaterThan n:5 | foOR | foIn [n:1, n:2]", true},
      {botNumber, fdoAuto, "in (1,2) or = 5", "foIn [n:1, n:2] | foOR | foEqual n:5", true},
      {botNumber, fdoAuto, "in (1,2) and not in (3, 4)", "foIn [n:1, n:2] | foAND | foNotIn [n:3, n:4]", true},
  };
  for (const ParseCase& c : cases) Check(c);
}

TEST_F(FilterParser, NumbersFollowTheDecimalSeparator) {
  // Russian settings: "," is the decimal separator, but inside an IN list a
  // comma separates values.
  const ParseCase comma[] = {
      {botNumber, fdoAuto, "> 2,5", "foGreaterThan n:2.5", false},
      {botNumber, fdoAuto, "-0,25", "foEqual n:-0.25", false},
      {botNumber, fdoAuto, "= '2,5'", "foEqual n:2.5", false},
      {botNumber, fdoAuto, "in (1,5)", "foIn [n:1, n:5]", false},
      {botNumber, fdoAuto, "> 1e3", "foGreaterThan n:1000", false},
  };
  for (const ParseCase& c : comma) Check(c);

  PinnedFormatSettings point(TFormatSettings::Invariant());
  const ParseCase dot[] = {
      {botNumber, fdoAuto, "> 2.5", "foGreaterThan n:2.5", false},
      {botNumber, fdoAuto, "in (1.5,2)", "foIn [n:1.5, n:2]", false},
  };
  for (const ParseCase& c : dot) Check(c);
}

TEST_F(FilterParser, DatesFollowTheShortDateFormat) {
  const ParseCase cases[] = {
      {botDateTime, fdoAuto, "= 31.12.2017", "foEqual d:2017-12-31", false},
      {botDateTime, fdoAuto, "> 31.12.2017 10:30", "foGreaterThan d:2017-12-31 10:30", false},
      {botDateTime, fdoAuto, ">= 01.11.2026 and < 01.12.2026",
       "foGreaterOrEqual d:2026-11-01 | foAND | foLessThan d:2026-12-01", true},
      {botDateTime, fdoAuto, "in (01.01.2020,null)", "foIn [d:2020-01-01, Null]", false},
      // NOW stays the text as typed.
      {botDateTime, fdoAuto, "= NOW", "foEqual 'NOW'", false},
      {botDateTime, fdoAuto, "< now", "foLessThan 'now'", false},
  };
  for (const ParseCase& c : cases) Check(c);
}

TEST_F(FilterParser, ErrorsTellTheTextAndThePosition) {
  const ErrorCase cases[] = {
      {botString, "'abc", "Отсутствует кавычка: 'abc", 1},
      {botString, "= x 'y", "Отсутствует кавычка: = x 'y", 5},
      {botString, "in 1,2", "'(' пропущена: in 1,2", 4},
      {botString, "= a in b", "'(' пропущена: = a in b", 8},
      {botString, "(", "Ошибка в выражении: (", 1},
      {botString, ")x", "Пропущен AND или OR: )x", 1},
      {botNumber, "= 5 and", "Ошибка в выражении: = 5 and", 8},
      {botNumber, "= 5 and (", "Ошибка в выражении: = 5 and (", 10},
      {botNumber, "= 5 and (x", "Неверное выражение: = 5 and (x", 9},
      {botNumber, "= 5 > 6", "Пропущен AND или OR: = 5 > 6", 5},
      {botString, "'a' 'b'", "Пропущен AND или OR: 'a' 'b'", 5},
      {botString, "Null", "Пропущено выражение после оператора: Null", 5},
      {botString, "!Null", "Пропущено выражение после оператора: !Null", 6},
      {botString, "NOT NULL", "Пропущено выражение после оператора: NOT NULL", 9},
      {botString, "= !Null", "Пропущено выражение после оператора: = !Null", 3},
      {botString, "=", "Пропущено выражение после оператора: =", 2},
      {botNumber, "> 5 or =", "Пропущено выражение после оператора: > 5 or =", 9},
      {botNumber, "> 5 or > Null", "Пропущено выражение перед Null: > 5 or > Null", 10},
      // Blanks around the text do not count.
      {botNumber, "   = 5 > 6  ", "Пропущен AND или OR: = 5 > 6", 5},
      // Operands that do not convert: the class library's text, the operand's
      // position.
      {botNumber, "= abc", "'abc' is not a valid floating point value", 3},
      {botNumber, "= 5 xor 6", "'5 xor 6' is not a valid floating point value", 3},
      {botNumber, "in (1,x,3)", "'x' is not a valid floating point value", 7},
      {botNumber, "> 1 or < y", "'y' is not a valid floating point value", 10},
      {botNumber, "= 2.5", "'2.5' is not a valid floating point value", 3},
      {botNumber, "in (null)", "'null' is not a valid floating point value", 5},
      {botNumber, "in (1,'a''b')", "'a'b' is not a valid floating point value", 7},
      {botDateTime, "in (01.02.2024,x)", "'x' is not a valid date and time", 16},
      {botDateTime, "= 32.13.2017", "'32.13.2017' is not a valid date and time", 3},
  };
  for (const ErrorCase& c : cases) {
    TSTFilterExpressionEh e;
    e.ExpressionType = c.type;
    try {
      ParseSTFilterExpressionEh(QString::fromUtf8(c.text), e, fdoAuto);
      ADD_FAILURE() << c.text << ": no error";
    } catch (const ESTFilterError& x) {
      EXPECT_EQ(c.message, x.Message().toStdString()) << c.text;
      EXPECT_EQ(c.position, x.Position()) << c.text;
    }
  }
}

TEST_F(FilterParser, AFailedTextLeavesTheRecordAsItWas) {
  TSTFilterExpressionEh e;
  e.ExpressionType = botNumber;
  ParseSTFilterExpressionEh("> 5 or < 2", e, fdoAuto);
  const std::string before = Describe(e);
  // The first condition reads and converts; the second does not convert.
  EXPECT_THROW(ParseSTFilterExpressionEh("= 7 or = x", e, fdoAuto), ESTFilterError);
  EXPECT_EQ(before, Describe(e));
  EXPECT_THROW(ParseSTFilterExpressionEh("= 7 >", e, fdoAuto), ESTFilterError);
  EXPECT_EQ(before, Describe(e));
}

TEST_F(FilterParser, LongUnquotedTextsReadInLinearTime) {
  // Every blank of an unquoted value asks whether an operator follows; the
  // answer never reads the rest of the value again.
  String words;
  for (int i = 0; i < 4000; ++i) words += QStringLiteral("w%1 ").arg(i);
  TSTFilterExpressionEh e;
  e.ExpressionType = botString;
  ParseSTFilterExpressionEh(QStringLiteral("= ") + words + QStringLiteral("or = x"), e, fdoAuto);
  EXPECT_EQ(foOR, e.Relation);
  EXPECT_EQ(words.trimmed(), e.Operand1.AsString());
}

TEST_F(FilterParser, LongChainsOfNotAreReadWithoutRecursionInLinearTime) {
  // A chain of NOTs is no operator, however long; reading it neither nests
  // a call per NOT nor reads the chain again at every blank of a value.
  const auto chains = [](int n) {
    return [n] {
      TSTFilterExpressionEh e;
      e.ExpressionType = botString;
      try {
        ParseSTFilterExpressionEh(String(n, QLatin1Char('!')) + QStringLiteral("x"), e, fdoAuto);
        ADD_FAILURE() << "no error";
      } catch (const ESTFilterError& x) {
        EXPECT_EQ(1, x.Position());
      }
      const String nots = QStringLiteral("not ").repeated(n / 4);
      ParseSTFilterExpressionEh(QStringLiteral("~, ") + nots + QStringLiteral("x"), e, fdoAuto);
      EXPECT_EQ(foLike, e.Operator1);
      EXPECT_EQ(QStringLiteral(", ") + nots + QStringLiteral("x"), e.Operand1.AsString());
    };
  };
  EXPECT_TRUE(growth::Linear(chains(20000), chains(200000)));
  // One NOT still makes NOT LIKE, two make no operator.
  TSTFilterExpressionEh e;
  e.ExpressionType = botString;
  ParseSTFilterExpressionEh(QStringLiteral("not like a"), e, fdoAuto);
  EXPECT_EQ(foNotLike, e.Operator1);
  EXPECT_THROW(ParseSTFilterExpressionEh(QStringLiteral("not ! like a"), e, fdoAuto), ESTFilterError);
}

TEST_F(FilterParser, RunsOfBlanksInsideAValueAreReadOnce) {
  // A run of blanks inside a value is one gap: the question whether an
  // operator follows is asked once for the run, not once for each blank.
  const ParseCase cases[] = {
      {botString, fdoAuto, "= New   York", "foEqual 'New   York'", false},
      {botString, fdoAuto, "= a    or   b", "foEqual 'a' | foOR | foLike 'b'", true},
      {botString, fdoAuto, "New   (York", "foLike 'New   (York'", false},
  };
  for (const ParseCase& c : cases) Check(c);
  const auto gap = [](int n) {
    return [blanks = String(n, QLatin1Char(' '))] {
      TSTFilterExpressionEh e;
      e.ExpressionType = botString;
      ParseSTFilterExpressionEh(QStringLiteral("= a") + blanks + QStringLiteral("b or = c"), e, fdoAuto);
      EXPECT_EQ(QStringLiteral("a") + blanks + QStringLiteral("b"), e.Operand1.AsString());
      EXPECT_EQ(foOR, e.Relation);
    };
  };
  // The large text outgrows the processor's caches where the small one does
  // not; a blank read again per blank made it a hundred times.
  EXPECT_TRUE(growth::Linear(gap(30000), gap(300000), 20));
}

TEST_F(FilterParser, TextsBeyondTheLongestAreRefusedWithTheirLength) {
  // Up to the limit (blanks around the text aside) a text reads; one
  // character more is refused with its length instead of the usual echo of
  // the whole text.
  const String atLimit = QStringLiteral("= ") + String(kMaxSTFilterTextLength - 2, QLatin1Char('v'));
  TSTFilterExpressionEh e;
  e.ExpressionType = botString;
  ParseSTFilterExpressionEh(QStringLiteral("  ") + atLimit + QStringLiteral("  "), e, fdoAuto);
  EXPECT_EQ(foEqual, e.Operator1);
  EXPECT_EQ(kMaxSTFilterTextLength - 2, e.Operand1.AsString().size());
  const std::string before = Describe(e);
  for (TSTOperandTypeEh type : {botString, botNumber}) {
    e.ExpressionType = type;
    try {
      ParseSTFilterExpressionEh(atLimit + QStringLiteral("v"), e, fdoAuto);
      ADD_FAILURE() << "no error";
    } catch (const ESTFilterError& x) {
      EXPECT_EQ(RtlMsg(SSTFilterTextTooLong, kMaxSTFilterTextLength + 1, kMaxSTFilterTextLength), x.Message());
      EXPECT_EQ(kMaxSTFilterTextLength + 1, x.Position());
    }
  }
  e.ExpressionType = botString;
  EXPECT_EQ(before, Describe(e));
}

TEST_F(FilterParser, ListsOfTheMostValuesAreReadAndLongerOnesRefused) {
  // A list of the most values reads, each converted once; one value more is
  // refused at the comma before it, with the limit, instead of a list that
  // every record filtered would be compared with.
  String list = QStringLiteral("in (");
  for (int i = 0; i < kMaxSTFilterListValues; ++i) list += (i % 3 == 2 ? QStringLiteral("'1''5'") : QString::number(i)) + QLatin1Char(',');
  list.chop(1);
  TSTFilterExpressionEh e;
  e.ExpressionType = botString;
  ParseSTFilterExpressionEh(list + QLatin1Char(')'), e, fdoAuto);
  const std::vector<Variant> values = STFilterOperandValues(e.Operand1);
  ASSERT_EQ(size_t(kMaxSTFilterListValues), values.size());
  EXPECT_EQ(QStringLiteral("1'5"), values[2].AsString());
  EXPECT_EQ(QStringLiteral("4"), values[4].AsString());
  e.ExpressionType = botNumber;
  ParseSTFilterExpressionEh(list.replace(QStringLiteral("'1''5'"), QStringLiteral("null")) + QLatin1Char(')'), e, fdoAuto);
  const std::vector<Variant> numbers = STFilterOperandValues(e.Operand1);
  ASSERT_EQ(size_t(kMaxSTFilterListValues), numbers.size());
  EXPECT_TRUE(numbers[2].IsNull());
  EXPECT_EQ(kMaxSTFilterListValues - 1, numbers.back().AsDouble());
  const std::string before = Describe(e);
  try {
    ParseSTFilterExpressionEh(list + QStringLiteral(",7)"), e, fdoAuto);
    ADD_FAILURE() << "no error";
  } catch (const ESTFilterError& x) {
    EXPECT_EQ(RtlMsg(SSTFilterTooManyValues, kMaxSTFilterListValues), x.Message());
    EXPECT_EQ(list.size() + 1, x.Position());
  }
  EXPECT_EQ(before, Describe(e));
}
