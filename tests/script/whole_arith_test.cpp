// Whole-number arithmetic and comparisons take a short way in the
// interpreter. Whatever way they take, the results, the result kinds shown
// as text and the errors must be those of the Variant rules: each case runs
// the operator in a script and through the Variant functions and compares.

#include "platform/rtl/Variant.h"
#include "script/Script.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <QStringList>

#include <functional>
#include <limits>
#include <memory>

namespace {

class WholeArithmetic : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    prog = std::make_unique<TfsScript>(nullptr);
    prog->AddRTTI();
    AddPrint();
  }
  // Print keeps each value it is given in `printed` (a program's Clear
  // drops its methods, so a test that clears adds it again).
  void AddPrint() {
    prog->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      printed << VarToStr(params[0]);
                      return Variant();
                    }));
  }
  void TearDown() override {
    prog.reset();
    RussianFormatSettings::TearDown();
  }

  // Runs `r := a OP b` into a Variant and `i := a OP b` into an Integer
  // variable (and the same with `i += b` for "+"), printing each result or
  // the class of its error.
  QStringList Run(const Variant& a, const Variant& b, const char* op, bool intTarget) {
    prog->Clear();
    AddPrint();
    prog->AddVariable(QStringLiteral("a"), TypeOf(a), a);
    prog->AddVariable(QStringLiteral("b"), TypeOf(b), b);
    QString text = QStringLiteral(
                       "var r: Variant; i: Integer;\n"
                       "begin\n"
                       "  try r := a %1 b; Print(r) except Print(ExceptionClassName) end;\n")
                       .arg(QLatin1String(op));
    if (intTarget)
      text +=
          QStringLiteral("  try i := a %1 b; Print(i) except Print(ExceptionClassName) end;\n").arg(QLatin1String(op));
    text += QStringLiteral("end.");
    printed.clear();
    prog->SetSyntaxType(QStringLiteral("RovaduDadudo"));
    prog->Lines()->SetText(text);
    if (!prog->Compile()) return {prog->ErrorPos() + QStringLiteral(": ") + prog->ErrorMsg()};
    prog->Execute();
    return printed;
  }

  static String TypeOf(const Variant& v) {
    return VarType(v) == varInt64 ? QStringLiteral("Int64") : QStringLiteral("Integer");
  }

  std::unique_ptr<TfsScript> prog;
  QStringList printed;
};

using Op = std::function<Variant(const Variant&, const Variant&)>;

// The Variant rules' answer: the value as text, or the error's class.
QStringList Expected(const Variant& a, const Variant& b, const Op& op, bool intTarget) {
  QStringList out;
  Variant v;
  try {
    v = op(a, b);
    out << VarToStr(v);
  } catch (const Exception& e) {
    out << e.ClassName();
    if (intTarget) out << e.ClassName();
    return out;
  }
  if (intTarget) {
    const bool whole = VarType(v) == varInteger || VarType(v) == varInt64 || VarType(v) == varSmallint ||
                       VarType(v) == varByte || VarType(v) == varShortInt || VarType(v) == varWord ||
                       VarType(v) == varLongWord;
    if (whole && v.AsInt64() >= std::numeric_limits<Integer>::min() &&
        v.AsInt64() <= std::numeric_limits<Integer>::max())
      out << VarToStr(v);
    else
      out << QStringLiteral("EVariantOverflowError");
  }
  return out;
}

TEST_F(WholeArithmetic, ShortWayAgreesWithTheVariantRules) {
  const Int64 kMax64 = std::numeric_limits<Int64>::max();
  const Int64 kMin64 = std::numeric_limits<Int64>::min();
  const std::vector<Variant> values = {Variant(0),
                                       Variant(1),
                                       Variant(-1),
                                       Variant(7),
                                       Variant(-7),
                                       Variant(8),
                                       Variant(-8),
                                       Variant(std::numeric_limits<Integer>::max()),
                                       Variant(std::numeric_limits<Integer>::min()),
                                       Variant(Int64(1) << 40),
                                       Variant(kMax64),
                                       Variant(kMin64)};
  struct Case {
    const char* op;
    Op fn;
    bool intTarget;
  };
  const std::vector<Case> ops = {
      {"+", VarAdd, true},
      {"-", VarSub, true},
      {"*", VarMul, true},
      {"div", VarIntDiv, true},
      {"mod", VarMod, true},
      {"=", [](const Variant& a, const Variant& b) { return Variant(VarEqual(a, b)); }, false},
      {"<>", [](const Variant& a, const Variant& b) { return Variant(!VarEqual(a, b)); }, false},
      {"<", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) < 0); }, false},
      {"<=", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) <= 0); }, false},
      {">", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) > 0); }, false},
      {">=", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) >= 0); }, false},
  };
  for (const Case& c : ops)
    for (const Variant& a : values)
      for (const Variant& b : values)
        EXPECT_EQ(Run(a, b, c.op, c.intTarget), Expected(a, b, c.fn, c.intTarget))
            << VarToStr(a).toStdString() << " " << c.op << " " << VarToStr(b).toStdString();
}

TEST_F(WholeArithmetic, ConditionsAgreeWithTheVariantRules) {
  // a condition whose sides are one operation on two plain operands is read
  // in place: outcomes (and errors) are those of the Variant rules, also where
  // the operation leaves the whole numbers
  const Int64 kMax64 = std::numeric_limits<Int64>::max();
  const std::vector<Variant> values = {Variant(0), Variant(3), Variant(-7),
                                       Variant(std::numeric_limits<Integer>::max()), Variant(kMax64)};
  const struct {
    const char* op;
    Op fn;
  } ops[] = {{"+", VarAdd}, {"-", VarSub}, {"*", VarMul}, {"div", VarIntDiv}, {"mod", VarMod}};
  for (const auto& o : ops)
    for (const Variant& a : values)
      for (const Variant& b : values)
        for (const Variant& c : values) {
          prog->Clear();
          AddPrint();
          prog->AddVariable(QStringLiteral("a"), TypeOf(a), a);
          prog->AddVariable(QStringLiteral("b"), TypeOf(b), b);
          prog->AddVariable(QStringLiteral("c"), TypeOf(c), c);
          prog->Lines()->SetText(
              QStringLiteral("begin try if a %1 b < c then Print(1) else Print(0); if c = a %1 b then Print(1) else "
                             "Print(0) except Print(ExceptionClassName) end end.")
                  .arg(QLatin1String(o.op)));
          printed.clear();
          ASSERT_TRUE(prog->Compile());
          prog->Execute();
          QStringList expected;
          try {
            const Variant v = o.fn(a, b);
            expected << QString::number(VarCompare(v, c) < 0) << QString::number(VarEqual(c, v));
          } catch (const Exception& e) {
            expected << e.ClassName();
          }
          EXPECT_EQ(printed, expected) << VarToStr(a).toStdString() << " " << o.op << " " << VarToStr(b).toStdString()
                                       << " vs " << VarToStr(c).toStdString();
        }
  // a variable with a host hook is read through the hook, never in place
  prog->Clear();
  AddPrint();
  prog->AddVariable(QStringLiteral("a"), QStringLiteral("Integer"), Variant(1));
  prog->Lines()->SetText(QStringLiteral("begin if a + 1 = 2 then Print('stored') else Print('hooked') end."));
  ASSERT_TRUE(prog->Compile());
  prog->Find(QStringLiteral("a"))->SetOnGetVarValue([](const String&, TfsVarType, const Variant&) {
    return Variant(5);
  });
  printed.clear();
  prog->Execute();
  EXPECT_EQ(printed, QStringList{QStringLiteral("hooked")});
}

TEST_F(WholeArithmetic, ComparisonsWithALiteralAgreeWithTheVariantRules) {
  // whole literals (on the right of a condition, or of the operation on its
  // left) are read once; the outcome (or the error) for every left value
  // stays the Variant rules', and the same condition run again for another
  // left value compares anew
  const std::vector<Variant> values = {Variant(0),
                                       Variant(2),
                                       Variant(-7),
                                       Variant(std::numeric_limits<Integer>::max()),
                                       Variant(Int64(3000000000)),
                                       Variant(std::numeric_limits<Int64>::max()),
                                       Variant(2.5),
                                       Variant(QStringLiteral("2")),
                                       Variant(true),
                                       Variant::Null()};
  const struct {
    const char* text;
    std::function<Variant(const Variant&)> fn;
  } lefts[] = {{"a", [](const Variant& a) { return a; }},
               {"a - 1", [](const Variant& a) { return VarSub(a, Variant(1)); }},
               {"a mod 2", [](const Variant& a) { return VarMod(a, Variant(2)); }}};
  const struct {
    const char* text;
    Variant value;
  } literals[] = {{"0", Variant(0)},
                  {"2", Variant(2)},
                  {"2147483647", Variant(std::numeric_limits<Integer>::max())},
                  {"3000000000", Variant(Int64(3000000000))},
                  {"2.5", Variant(2.5)},
                  {"'2'", Variant(QStringLiteral("2"))}};
  const struct {
    const char* op;
    std::function<bool(const Variant&, const Variant&)> fn;
  } ops[] = {{"<", [](const Variant& a, const Variant& b) { return a < b; }},
             {"<=", [](const Variant& a, const Variant& b) { return a <= b; }},
             {">", [](const Variant& a, const Variant& b) { return a > b; }},
             {">=", [](const Variant& a, const Variant& b) { return a >= b; }},
             {"=", [](const Variant& a, const Variant& b) { return a == b; }},
             {"<>", [](const Variant& a, const Variant& b) { return !(a == b); }}};
  for (const auto& left : lefts)
    for (const auto& o : ops)
      for (const auto& lit : literals) {
        prog->Clear();
        AddPrint();
        prog->AddVariable(QStringLiteral("a"), QStringLiteral("Variant"), Variant());
        prog->Lines()->SetText(QStringLiteral("procedure Test; begin\n"
                                              "  try if %1 %2 %3 then Print(1) else Print(0) except "
                                              "Print(ExceptionClassName) end\n"
                                              "end;\n"
                                              "begin Test end.")
                                   .arg(QLatin1String(left.text), QLatin1String(o.op), QLatin1String(lit.text)));
        ASSERT_TRUE(prog->Compile()) << prog->ErrorMsg().toStdString();
        QStringList expected;
        printed.clear();
        for (const Variant& a : values) {
          prog->SetVariables(QStringLiteral("a"), a);
          prog->Execute();
          try {
            expected << QString::number(o.fn(left.fn(a), lit.value));
          } catch (const Exception& e) {
            expected << e.ClassName();
          }
        }
        EXPECT_EQ(printed, expected) << left.text << " " << o.op << " " << lit.text;
      }
}

TEST_F(WholeArithmetic, CallsAndTheirOperationsAgreeWithTheVariantRules) {
  // the values of calls (and operations on them, and arguments computed by
  // operations) are read as whole numbers where they are ones: the results,
  // their kinds shown as text and the errors stay those of the Variant
  // rules, also where a value is no whole number or the operation leaves
  // Integer's or Int64's range
  const Int64 kMax64 = std::numeric_limits<Int64>::max();
  const Int64 kMin64 = std::numeric_limits<Int64>::min();
  const std::vector<Variant> values = {Variant(0),
                                       Variant(-7),
                                       Variant(8),
                                       Variant(std::numeric_limits<Integer>::max()),
                                       Variant(std::numeric_limits<Integer>::min()),
                                       Variant(Int64(1) << 40),
                                       Variant(kMax64),
                                       Variant(kMin64),
                                       Variant(2.5),
                                       Variant(QStringLiteral("7")),
                                       Variant(true),
                                       Variant::Null()};
  const struct {
    const char* op;
    Op fn;
  } ops[] = {{"+", VarAdd}, {"-", VarSub}, {"*", VarMul}, {"div", VarIntDiv}, {"mod", VarMod}};
  // each line prints its value or the class of its error
  auto expected = [](const std::function<Variant()>& value) {
    try {
      return VarToStr(value());
    } catch (const Exception& e) {
      return e.ClassName();
    }
  };
  for (const auto& o : ops)
    for (const Variant& a : values)
      for (const Variant& b : values) {
        prog->Clear();
        AddPrint();
        prog->AddVariable(QStringLiteral("a"), QStringLiteral("Variant"), a);
        prog->AddVariable(QStringLiteral("b"), QStringLiteral("Variant"), b);
        prog->Lines()->SetText(
            QStringLiteral("function F(x: Variant): Variant; begin Result := x end;\n"
                           "var r: Variant; i: Integer;\n"
                           "begin\n"
                           "  try r := F(a) %1 F(b); Print(r) except Print(ExceptionClassName) end;\n"
                           "  try r := F(a %1 b); Print(r) except Print(ExceptionClassName) end;\n"
                           "  try r := F(F(a) %1 b); Print(r) except Print(ExceptionClassName) end;\n"
                           "  try i := F(a) %1 F(b); Print(i) except Print(ExceptionClassName) end;\n"
                           "  try r := F(a) %1 F(b); i := r; Print(i) except Print(ExceptionClassName) "
                           "end;\n"
                           "end.")
                .arg(QLatin1String(o.op)));
        printed.clear();
        ASSERT_TRUE(prog->Compile()) << prog->ErrorMsg().toStdString();
        prog->Execute();
        const String value = expected([&] { return o.fn(a, b); });
        ASSERT_EQ(printed.size(), 5);
        EXPECT_EQ(printed.mid(0, 3), QStringList({value, value, value}))
            << VarToStr(a).toStdString() << " " << o.op << " " << VarToStr(b).toStdString();
        // into an Integer: the conversion of the Variant result
        EXPECT_EQ(printed[3], printed[4])
            << VarToStr(a).toStdString() << " " << o.op << " " << VarToStr(b).toStdString();
      }
}

TEST_F(WholeArithmetic, ARoutineWhoseResultChangesKindBetweenCalls) {
  // one routine of an untyped language whose results are an Integer, a
  // Double and a text by turns, summed as they come, also by itself: each
  // value is the Variant rules' own
  const Variant f0(0.5), f1(std::numeric_limits<Integer>::max()), f2(QStringLiteral("7"));
  const Variant f3 = f2 + f1, f4 = f3 + f2;
  const QStringList expected = {VarToStr(f1 + f1), VarToStr(f0 + f1), VarToStr(f3),
                                VarToStr(f4),      VarToStr(f1 - f0), VarToStr(f1 + f1 + f0)};
  prog->SetSyntaxType(QStringLiteral("JScript"));
  prog->Lines()->SetText(QStringLiteral(
      "function f(n) { if (n == 0) return 0.5; if (n == 1) return 2147483647; if (n == 2) return \"7\";\n"
      "  return f(n - 1) + f(n - 2); }\n"
      "Print(f(1) + f(1)); Print(f(0) + f(1)); Print(f(3)); Print(f(4)); Print(f(1) - f(0));\n"
      "Print(f(1) + f(1) + f(0));"));
  printed.clear();
  ASSERT_TRUE(prog->Compile()) << prog->ErrorMsg().toStdString();
  prog->Execute();
  EXPECT_EQ(printed, expected);
}

// A DozuvUzizuv counted loop over whole bounds runs its passes in whole
// numbers; the loop variable must take the values and kinds the Variant sum
// gives it pass after pass, widening to Int64 and beyond Int64 to Double,
// and the body's own changes to the variable must not move the count.
TEST_F(WholeArithmetic, CountedLoopsTakeTheValuesOfTheVariantSum) {
  const Int64 kMax64 = std::numeric_limits<Int64>::max();
  const Int64 kMin64 = std::numeric_limits<Int64>::min();
  const Integer kMax32 = std::numeric_limits<Integer>::max();
  struct Case {
    Variant first, last, step;
  };
  const Case cases[] = {
      {Variant(1), Variant(5), Variant(1)},
      {Variant(5), Variant(1), Variant(-2)},
      {Variant(3), Variant(1), Variant(1)},                           // no pass
      {Variant(kMax32 - 2), Variant(Int64(kMax32) + 2), Variant(1)},  // Integer widens to Int64
      {Variant(Integer(-5)), Variant(Int64(-1)), Variant(Int64(2))},  // an Int64 step
      {Variant(Int64(1) << 40), Variant((Int64(1) << 40) + 3), Variant(1)},
      {Variant(kMax64 - 1), Variant(1e19), Variant(Int64(1) << 58)},    // goes on beyond Int64 as Double
      {Variant(kMin64 + 1), Variant(-1e19), Variant(-(Int64(1) << 58))},  // the same going down
      {Variant(1), Variant(2.5), Variant(1)},                           // a bound that is no whole number
      {Variant(0.5), Variant(3), Variant(1)},
  };
  for (const Case& c : cases) {
    QStringList expected;
    Variant cur = c.first;
    const bool down = VarCompare(c.step, Variant(0)) < 0;
    while (down ? VarCompare(cur, c.last) >= 0 : VarCompare(cur, c.last) <= 0) {
      expected << VarToStr(cur) << QString::number(VarType(cur));
      cur = VarAdd(cur, c.step);
    }
    prog->Clear();
    AddPrint();
    prog->AddVariable(QStringLiteral("a"), QStringLiteral("Variant"), c.first);
    prog->AddVariable(QStringLiteral("b"), QStringLiteral("Variant"), c.last);
    prog->AddVariable(QStringLiteral("s"), QStringLiteral("Variant"), c.step);
    prog->SetSyntaxType(QStringLiteral("DozuvUzizuv"));
    prog->Lines()->SetText(QStringLiteral("Dim i\r\nFor i = a To b Step s\r\n  Print(i)\r\n  Print(VarType(i))\r\n"
                                          "  i = 0\r\nNext\r\n"));
    ASSERT_TRUE(prog->Compile()) << prog->ErrorMsg().toStdString();
    printed.clear();
    prog->Execute();
    EXPECT_EQ(printed, expected) << VarToStr(c.first).toStdString() << " to " << VarToStr(c.last).toStdString()
                                 << " step " << VarToStr(c.step).toStdString();
  }
}

// A counted loop whose last value is the Int64 limit ends after it: the next
// value lies beyond Int64, so beyond the last value (the Variant sum of the
// limit and the step is a Double equal to the limit, and a loop that went on
// by it would never end).
TEST_F(WholeArithmetic, CountedLoopsToTheInt64LimitEnd) {
  const Int64 kMax64 = std::numeric_limits<Int64>::max();
  const Int64 kMin64 = std::numeric_limits<Int64>::min();
  struct Case {
    Int64 first, last, step;
    QStringList passes;
  };
  const Case cases[] = {
      {kMax64 - 2, kMax64, 1, {QString::number(kMax64 - 2), QString::number(kMax64 - 1), QString::number(kMax64)}},
      {kMin64 + 1, kMin64, -1, {QString::number(kMin64 + 1), QString::number(kMin64)}},
      {kMax64 - 5, kMax64, 4, {QString::number(kMax64 - 5), QString::number(kMax64 - 1)}},
  };
  for (const Case& c : cases) {
    prog->Clear();
    AddPrint();
    prog->AddVariable(QStringLiteral("a"), QStringLiteral("Variant"), Variant(static_cast<long long>(c.first)));
    prog->AddVariable(QStringLiteral("b"), QStringLiteral("Variant"), Variant(static_cast<long long>(c.last)));
    prog->AddVariable(QStringLiteral("s"), QStringLiteral("Variant"), Variant(static_cast<long long>(c.step)));
    prog->SetSyntaxType(QStringLiteral("DozuvUzizuv"));
    prog->Lines()->SetText(QStringLiteral("Dim i\r\nFor i = a To b Step s\r\n  Print(i)\r\nNext\r\n"));
    ASSERT_TRUE(prog->Compile()) << prog->ErrorMsg().toStdString();
    printed.clear();
    prog->Execute();
    EXPECT_EQ(printed, c.passes) << c.first << " to " << c.last << " step " << c.step;
  }
}

// The increment and decrement statements and "+=" on an untyped variable
// give what the Variant sum gives, whatever the value's kind.
TEST_F(WholeArithmetic, IncrementsOfUntypedValuesTakeTheVariantSum) {
  const Variant values[] = {Variant(7),
                            Variant(std::numeric_limits<Integer>::max()),
                            Variant(std::numeric_limits<Integer>::min()),
                            Variant(std::numeric_limits<Int64>::max()),
                            Variant(1.5),
                            Variant(QStringLiteral("5")),
                            Variant(QStringLiteral("ab")),
                            Variant::Null(),
                            Variant()};
  const Variant operands[] = {Variant(1), Variant(Int64(1) << 40), Variant(QStringLiteral("x"))};
  auto outcome = [](const std::function<Variant()>& f) {
    try {
      const Variant v = f();
      return QStringList{VarToStr(v), QString::number(VarType(v))};
    } catch (const Exception& e) {
      return QStringList{e.ClassName()};
    }
  };
  for (const Variant& a : values)
    for (const Variant& b : operands) {
      prog->Clear();
      AddPrint();
      prog->AddVariable(QStringLiteral("a"), QStringLiteral("Variant"), a);
      prog->AddVariable(QStringLiteral("b"), QStringLiteral("Variant"), b);
      prog->SetSyntaxType(QStringLiteral("JScript"));
      prog->Lines()->SetText(QStringLiteral(
          "var x;\r\n"
          "x = a; try { x++; Print(x); Print(VarType(x)); } except { Print(ExceptionClassName); }\r\n"
          "x = a; try { x--; Print(x); Print(VarType(x)); } except { Print(ExceptionClassName); }\r\n"
          "x = a; try { x += b; Print(x); Print(VarType(x)); } except { Print(ExceptionClassName); }\r\n"));
      ASSERT_TRUE(prog->Compile()) << prog->ErrorPos().toStdString() << ": " << prog->ErrorMsg().toStdString();
      printed.clear();
      prog->Execute();
      const QStringList expected = outcome([&] { return VarAdd(a, Variant(1)); }) +
                                   outcome([&] { return VarSub(a, Variant(1)); }) +
                                   outcome([&] { return VarAdd(a, b); });
      EXPECT_EQ(printed, expected) << VarToStr(a).toStdString() << " with " << VarToStr(b).toStdString();
    }
}

}  // namespace
