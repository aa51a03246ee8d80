// Expressions and statements on hand-built program trees.

#include "script_fixture.h"
#include "tree_builder_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <stdexcept>

using namespace tb;

namespace {

// Runs expressions and statements on program trees put together by hand, so no source text is
// parsed. Tests build nodes with the helpers of the tb namespace, hand them to Run, which adds
// them to the main statement of prog and executes it, and then read script variables. Counter and
// Raiser register host functions that count their calls or throw, while Log appends to a text that
// shows the order of execution. Statements stay in the tree after a run, so a test that runs again
// calls Clear on the main statement first.
class ScriptExec : public ScriptFixture {
 protected:
  // A registered function counting its calls and answering `answer`.
  TfsMethodHelper* Counter(const char* name, const Variant& answer, int& calls, const char* type = "Boolean") {
    // The handler holds calls by reference, so the counter must live as long as the function can
    // be called. The answer is copied into the handler.
    prog->AddMethod(QStringLiteral("function %1: %2").arg(QString::fromLatin1(name), QString::fromLatin1(type)),
                    TfsCallMethodEvent([&calls, answer](TObject*, TClass, const String&, Variant&) {
                      ++calls;
                      return answer;
                    }));
    // The unchecked cast relies on Find returning the method registered just above, so the name
    // must not already belong to some other kind of item.
    return static_cast<TfsMethodHelper*>(prog->Find(QString::fromLatin1(name)));
  }

  // A procedure that raises the given error.
  TfsMethodHelper* Raiser(const char* name, std::function<void()> raise) {
    // The handler keeps its own copy of raise, so a temporary lambda may be passed in.
    prog->AddMethod(QStringLiteral("procedure %1").arg(QString::fromLatin1(name)),
                    TfsCallMethodEvent([raise](TObject*, TClass, const String&, Variant&) -> Variant {
                      raise();
                      // Reached only when raise returns normally; the lambdas the tests pass throw
                      // instead.
                      return Variant();
                    }));
    return static_cast<TfsMethodHelper*>(prog->Find(QString::fromLatin1(name)));
  }

  // "log := log & value & ','"
  std::unique_ptr<TfsStatement> Log(TfsScript* p, TfsVariable* log, Tok value) {
    // The log variable has to start as an empty string, because STRCAT with a number on the left
    // adds. Logging 3 and then 2 gives "3,2,". The script passed in is the one the statement
    // belongs to, which is the routine's own script inside a routine.
    return Assign(p, log, Expr(p, {log, Op{"STRCAT"}, value, Op{"STRCAT"}, Variant(QStringLiteral(","))}));
  }

  void Run(Stmts body) {
    // The body is added to what the main statement already holds, so without a Clear between two
    // runs the earlier statements would run a second time.
    AddAll(prog->Statement(), body);
    prog->Execute();
  }
};

}  // namespace

TEST_F(ScriptExec, OperatorPrecedenceAndValues) {
  TfsScript* p = prog.get();
  // Tokens are listed in written order and the expression has to apply precedence itself. "10 - 4
  // - 3" must give 3, since grouping from the right would give 9, and "2 * 3 div 4" must give 1,
  // since dividing first would give 0. The last column is the type the expression reports, so 7 /
  // 2 is a float and 7 div 2 an integer.
  struct Case {
    const char* name;
    std::vector<Tok> toks;
    Variant value;
    TfsVarType type;
  } cases[] = {
      {"2 + 3 * 4", {Variant(2), Op{"+"}, Variant(3), Op{"*"}, Variant(4)}, Variant(14), fvtInt},
      {"(2 + 3) * 4", {Op{"("}, Variant(2), Op{"+"}, Variant(3), Op{")"}, Op{"*"}, Variant(4)}, Variant(20), fvtInt},
      {"10 - 4 - 3", {Variant(10), Op{"-"}, Variant(4), Op{"-"}, Variant(3)}, Variant(3), fvtInt},
      {"2 * 3 div 4", {Variant(2), Op{"*"}, Variant(3), Op{"div"}, Variant(4)}, Variant(1), fvtInt},
      {"not true = false", {Op{"not"}, Variant(true), Op{"="}, Variant(false)}, Variant(true), fvtBool},
      {"1 and 3", {Variant(1), Op{"and"}, Variant(3)}, Variant(1), fvtInt},
      {"-2 * 3", {Op{"unminus"}, Variant(2), Op{"*"}, Variant(3)}, Variant(-6), fvtInt},
      {"7 / 2", {Variant(7), Op{"/"}, Variant(2)}, Variant(3.5), fvtFloat},
      {"7 div 2", {Variant(7), Op{"div"}, Variant(2)}, Variant(3), fvtInt},
      {"7 mod 3", {Variant(7), Op{"mod"}, Variant(3)}, Variant(1), fvtInt},
      {"1 shl 3", {Variant(1), Op{"shl"}, Variant(3)}, Variant(8), fvtInt},
      {"2 + 3 > 4", {Variant(2), Op{"+"}, Variant(3), Op{">"}, Variant(4)}, Variant(true), fvtBool},
      {"1 + 2.5", {Variant(1), Op{"+"}, Variant(2.5)}, Variant(3.5), fvtFloat},
      {"((1))", {Op{"("}, Op{"("}, Variant(1), Op{")"}, Op{")"}}, Variant(1), fvtInt},
      {"(1 + 2) * (3 + 4)",
       {Op{"("}, Variant(1), Op{"+"}, Variant(2), Op{")"}, Op{"*"}, Op{"("}, Variant(3), Op{"+"}, Variant(4), Op{")"}},
       Variant(21),
       fvtInt},
      {"'a' + 'b'",
       {Variant(QStringLiteral("a")), Op{"+"}, Variant(QStringLiteral("b"))},
       Variant(QStringLiteral("ab")),
       fvtString},
      {"3 <> 4", {Variant(3), Op{"<>"}, Variant(4)}, Variant(true), fvtBool},
      {"true xor true", {Variant(true), Op{"xor"}, Variant(true)}, Variant(false), fvtBool},
  };
  for (Case& c : cases) {
    auto e = std::make_unique<TfsExpression>(p);
    // The column counts tokens, not characters, so an error position names the token at fault.
    int col = 1;
    for (const Tok& t : c.toks) {
      e->SetSourcePos(QStringLiteral("1:%1").arg(col++));
      if (auto* v = std::get_if<Variant>(&t))
        e->AddConst(*v);
      else
        e->AddOperator(QString::fromLatin1(std::get<Op>(t).text));
    }
    // Finalize comes after the last token and before the value is read. It returns an empty string
    // when the types fit, otherwise the position of the operator that does not.
    EXPECT_EQ(e->Finalize(), String()) << c.name;
    EXPECT_TRUE(VarSameValue(e->GetValue(), c.value)) << c.name << " = " << qPrintable(VarToStr(e->GetValue()));
    EXPECT_EQ(e->Typ(), c.type) << c.name;
  }
}

TEST_F(ScriptExec, TypingErrorsGiveTheOperatorPosition) {
  TfsScript* p = prog.get();
  // A Variant operand puts the type check off until run time, so the rows that mix v with a string
  // must report no error.
  TfsVariable* v = Var(p, "v", fvtVariant, Variant(1));
  TfsVariable* i64 = Var(p, "big", fvtInt64, Variant(5));
  // With one column for each token, "1:2" is the operator of a two-operand row. In 1 + 2 + 'x' the
  // first sum is valid, so the second plus, token 4, is reported.
  struct Case {
    const char* name;
    std::vector<Tok> toks;
    const char* errorPos;
  } cases[] = {
      {"'a' * 2", {Variant(QStringLiteral("a")), Op{"*"}, Variant(2)}, "1:2"},
      {"'a' + 1", {Variant(QStringLiteral("a")), Op{"+"}, Variant(1)}, "1:2"},
      {"1 + 'a'", {Variant(1), Op{"+"}, Variant(QStringLiteral("a"))}, "1:2"},
      {"true + 1", {Variant(true), Op{"+"}, Variant(1)}, "1:2"},
      {"true < false", {Variant(true), Op{"<"}, Variant(false)}, "1:2"},
      {"1 + 2 + 'x' (first error)", {Variant(1), Op{"+"}, Variant(2), Op{"+"}, Variant(QStringLiteral("x"))}, "1:4"},
      {"v + 'a'", {v, Op{"+"}, Variant(QStringLiteral("a"))}, ""},
      {"'a' + v", {Variant(QStringLiteral("a")), Op{"+"}, v}, ""},
      {"big / 2", {i64, Op{"/"}, Variant(2)}, ""},
  };
  for (Case& c : cases) {
    auto e = std::make_unique<TfsExpression>(p);
    int col = 1;
    for (const Tok& t : c.toks) {
      e->SetSourcePos(QStringLiteral("1:%1").arg(col++));
      if (auto* val = std::get_if<Variant>(&t))
        e->AddConst(*val);
      else if (auto* item = std::get_if<TfsCustomVariable*>(&t))
        e->AddDesignator(Path(p, {*item}));
      else
        e->AddOperator(QString::fromLatin1(std::get<Op>(t).text));
    }
    EXPECT_EQ(e->Finalize(), QString::fromLatin1(c.errorPos)) << c.name;
  }
  // Division gives a float even when the left side is an Int64, the same as for 7 / 2 above.
  std::unique_ptr<TfsExpression> div(Expr(p, {i64, Op{"/"}, Variant(2)}));
  EXPECT_EQ(div->Typ(), fvtFloat);
}

TEST_F(ScriptExec, BooleanAndOrSkipTheRightOperand) {
  TfsScript* p = prog.get();
  int calls = 0;
  TfsMethodHelper* hit = Counter("Hit", Variant(true), calls);
  // The last column is the number of calls of Hit. It must be 0 where the left operand already
  // settles the result: true for "or", false for "and".
  struct Case {
    const char* name;
    Variant left;
    const char* op;
    bool value;
    int calls;
  } cases[] = {
      {"true or Hit", Variant(true), "or", true, 0},
      {"false or Hit", Variant(false), "or", true, 1},
      {"false and Hit", Variant(false), "and", false, 0},
      {"true and Hit", Variant(true), "and", true, 1},
  };
  for (const Case& c : cases) {
    // The counter is shared by all rows, so it starts at zero for each of them.
    calls = 0;
    std::unique_ptr<TfsExpression> e(Expr(p, {c.left, Op{c.op}, Path(p, {hit})}));
    EXPECT_EQ(e->GetValue().AsBoolean(), c.value) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
  }
  // integers: bitwise, both sides evaluated
  calls = 0;
  int numCalls = 0;
  TfsMethodHelper* num = Counter("Num", Variant(6), numCalls, "Integer");
  // In binary 3 is 011 and 6 is 110, so the bitwise result is 010, which is 2. The left side can't
  // settle it, and Num must be called once.
  std::unique_ptr<TfsExpression> e(Expr(p, {Variant(3), Op{"and"}, Path(p, {num})}));
  EXPECT_EQ(e->GetValue().AsInteger(), 2);
  EXPECT_EQ(numCalls, 1);
}

TEST_F(ScriptExec, InWithSetsAndRanges) {
  TfsScript* p = prog.get();
  int hiCalls = 0;
  TfsMethodHelper* hi = Counter("Nine", Variant(9), hiCalls, "Integer");
  // Builds the set [1, 5..Nine, 12], where Nine is a counted function. Its unique_ptr is handed to
  // the expression that uses it, so a fresh set is made for each expression.
  auto makeSet = [&] {
    auto set = std::make_unique<TfsSetExpression>();
    set->AddValue(Const(p, Variant(1)));
    set->AddValue(Const(p, Variant(5)));
    // The marker belongs between the two bounds: it turns the value before it and the one after it
    // into a range.
    set->AddRangeMarker();
    set->AddValue(Expr(p, {Path(p, {hi})}));
    set->AddValue(Const(p, Variant(12)));
    return set;
  };
  // Items are tried from left to right and the search stops at a match. The value 1 matches at
  // once and never calls Nine; 12 passes the low bound 5, calls Nine, fails against 9 and then
  // matches the last item.
  struct Case {
    int value;
    bool in;
    int hiCalls;  // a value below the range's low bound never reads the high bound
  } cases[] = {{7, true, 1}, {12, true, 1}, {10, false, 1}, {3, false, 0}, {1, true, 0}, {5, true, 1}, {9, true, 1}};
  for (const Case& c : cases) {
    hiCalls = 0;
    std::unique_ptr<TfsExpression> e(Expr(p, {Variant(c.value), Op{"in"}, makeSet()}));
    EXPECT_EQ(e->Typ(), fvtBool);
    EXPECT_EQ(e->GetValue().AsBoolean(), c.in) << c.value;
    EXPECT_EQ(hiCalls, c.hiCalls) << c.value;
  }
  // the value form: a Variant array with (low, Null, high) ranges
  std::unique_ptr<TfsSetExpression> set(makeSet());
  // The elements are 1, 5, Null, 9 and 12, so the range marker is found at index 2.
  const Variant arr = set->GetValue();
  EXPECT_TRUE(VarArrayGet(arr, {2}).IsNull());
  // The same rows must give the same answers from the array. Calls are not compared here, because
  // Nine was already read when the array was made.
  for (const Case& c : cases) {
    std::unique_ptr<TfsExpression> e(Expr(p, {Variant(c.value), Op{"in"}, arr}));
    EXPECT_EQ(e->GetValue().AsBoolean(), c.in) << c.value;
  }
  // strings against numbers cannot be compared
  std::unique_ptr<TfsExpression> bad(Expr(p, {Variant(QStringLiteral("x")), Op{"in"}, makeSet()}));
  // The expression can be built, and the error comes only when the value is read and 'x' is
  // compared with a number.
  EXPECT_THROW(bad->GetValue(), EVariantError);
}

TEST_F(ScriptExec, CountedLoops) {
  TfsScript* p = prog.get();
  TfsVariable* i = Var(p, "i", fvtInt);
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  // The last column is the loop variable after the loop. It stays at the final value used, so 1 to
  // 5 leaves 5 and not 6.
  struct Case {
    const char* name;
    int from, to;
    bool down;
    const char* log;
    int last;
  } cases[] = {
      {"1 to 0", 1, 0, false, "", -1},         {"3 to 3", 3, 3, false, "3,", 3},
      {"3 downto 1", 3, 1, true, "3,2,1,", 1}, {"1 to 5", 1, 5, false, "1,2,3,4,5,", 5},
      {"1 downto 2", 1, 2, true, "", -1},
  };
  for (const Case& c : cases) {
    prog->Statement()->Clear();
    // A value of -1 lies outside the tested bounds, so finding it afterwards proves that an empty
    // loop never assigned the variable.
    i->SetValue(Variant(-1));
    log->SetValue(Variant(String()));
    Run({For(p, i, Const(p, Variant(c.from)), Const(p, Variant(c.to)), c.down, {Log(p, log, i)})});
    EXPECT_EQ(log->GetValue().AsString(), QString::fromLatin1(c.log)) << c.name;
    EXPECT_EQ(i->GetValue().AsInteger(), c.last) << c.name;
  }
  // assigning to the loop variable neither shortens nor lengthens the loop
  prog->Statement()->Clear();
  TfsVariable* passes = Var(p, "passes", fvtInt, Variant(0));
  // The body counts its passes and then sets i to 100. Ten passes show that the loop keeps its own
  // count instead of reading i back.
  Run({For(p, i, Const(p, Variant(1)), Const(p, Variant(10)), false,
           {Assign(p, passes, Expr(p, {passes, Op{"+"}, Variant(1)})), Assign(p, i, Const(p, Variant(100)))})});
  EXPECT_EQ(passes->GetValue().AsInteger(), 10);
  // bounds that are no numbers fail before the loop runs
  prog->Statement()->Clear();
  passes->SetValue(Variant(0));
  // The text 'x' can't be turned into a number. The body would set passes to 1, so the 0 checked
  // below shows that it never ran.
  EXPECT_THROW(Run({For(p, i, Const(p, Variant(QStringLiteral("x"))), Const(p, Variant(3)), false,
                        {Assign(p, passes, Const(p, Variant(1)))})}),
               EVariantError);
  EXPECT_EQ(passes->GetValue().AsInteger(), 0);
}

TEST_F(ScriptExec, StepLoops) {
  // The Russian settings write a decimal comma, so 1.5 appears in the log as "1,5". They are
  // pinned to keep the result independent of the machine's own settings.
  PinnedFormatSettings russian(RussianSettings());
  TfsScript* p = prog.get();
  TfsVariable* x = Var(p, "x", fvtVariant);
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  // An empty step means that none is set and the loop counts up by 1. Going from 3 to 1 then makes
  // no pass, as only a negative step counts down.
  struct Case {
    Variant from, to, step;
    const char* log;
  } cases[] = {
      {Variant(1), Variant(2), Variant(0.5), "1;1,5;2;"},
      {Variant(2), Variant(1), Variant(-0.5), "2;1,5;1;"},
      {Variant(1), Variant(3), Variant(), "1;2;3;"},
      {Variant(3), Variant(1), Variant(), ""},
  };
  for (const Case& c : cases) {
    prog->Statement()->Clear();
    log->SetValue(Variant(String()));
    auto s = std::make_unique<TfsVbForStmt>(p, String(), QStringLiteral("1:1"));
    s->SetVariable(x);
    s->SetBeginValue(Const(p, c.from));
    s->SetEndValue(Const(p, c.to));
    if (!c.step.IsEmpty()) s->SetStep(Const(p, c.step));
    // Log is not used because its comma could not be told from the decimal comma; a semicolon
    // separates the values instead.
    s->Add(Assign(p, log, Expr(p, {log, Op{"STRCAT"}, x, Op{"STRCAT"}, Variant(QStringLiteral(";"))})));
    Run({std::move(s)});
    EXPECT_EQ(log->GetValue().AsString(), QString::fromLatin1(c.log));
  }
}

TEST_F(ScriptExec, WhileRepeatAndCppFor) {
  TfsScript* p = prog.get();
  TfsVariable* i = Var(p, "i", fvtInt, Variant(0));
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  // repeat i := i + 1; if i = 2 then continue; if i = 4 then break; log until i >= 10
  Run({Repeat(p, Expr(p, {i, Op{">="}, Variant(10)}),
              {Assign(p, i, Expr(p, {i, Op{"+"}, Variant(1)})), If(p, Expr(p, {i, Op{"="}, Variant(2)}), {Continue(p)}),
               If(p, Expr(p, {i, Op{"="}, Variant(4)}), {Break(p)}), Log(p, log, i)})});
  EXPECT_EQ(i->GetValue().AsInteger(), 4);
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("1,3,"));

  // the inverse (do-while) form ends when the condition is false
  prog->Statement()->Clear();
  i->SetValue(Variant(0));
  // The final true selects the inverse form, which repeats while the condition holds. The body
  // raises i to 1, 2 and 3, and 3 < 3 ends the loop.
  Run({Repeat(p, Expr(p, {i, Op{"<"}, Variant(3)}), {Assign(p, i, Expr(p, {i, Op{"+"}, Variant(1)}))}, true)});
  EXPECT_EQ(i->GetValue().AsInteger(), 3);

  // break inside an if inside a while leaves the while; what follows runs
  prog->Statement()->Clear();
  i->SetValue(Variant(0));
  log->SetValue(Variant(String()));
  // The condition is constantly true, so the break is the only way out. It is taken when i reaches
  // 3, and it must end the loop without also stopping the statement after it.
  Run({While(p, Const(p, Variant(true)),
             {Assign(p, i, Expr(p, {i, Op{"+"}, Variant(1)})), If(p, Expr(p, {i, Op{">"}, Variant(2)}), {Break(p)})}),
       Log(p, log, Variant(QStringLiteral("after")))});
  EXPECT_EQ(i->GetValue().AsInteger(), 3);
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("after,"));

  // for (i = 0; i < 3; i++) log
  prog->Statement()->Clear();
  log->SetValue(Variant(String()));
  auto cpp = std::make_unique<TfsCppForStmt>(p, String(), QStringLiteral("1:1"));
  // The parts have separate places: the start in FirstStmt, the step in SecondStmt and the loop
  // body in the statement itself.
  cpp->FirstStmt()->Add(Assign(p, i, Const(p, Variant(0))));
  cpp->SetCondition(Expr(p, {i, Op{"<"}, Variant(3)}));
  auto inc = std::make_unique<TfsCallStmt>(p, String(), QStringLiteral("1:1"));
  inc->SetDesignator(Path(p, {i}));
  // A call statement on a variable with the modificator "+" is the tree form of i++.
  inc->SetModificator(QStringLiteral("+"));
  cpp->SecondStmt()->Add(std::move(inc));
  // The body runs before the step, so 0 is logged first, and 3 fails the condition before it can
  // be logged.
  cpp->Add(Log(p, log, i));
  Run({std::move(cpp)});
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("0,1,2,"));

  // a condition that is no Boolean nor number fails
  prog->Statement()->Clear();
  // The text 'yes' is refused as a condition when the statement runs, even though the body is
  // empty.
  EXPECT_THROW(Run({If(p, Const(p, Variant(QStringLiteral("yes"))), {})}), EVariantError);
}

TEST_F(ScriptExec, CaseReadsItsConditionOnce) {
  TfsScript* p = prog.get();
  int calls = 0;
  TfsMethodHelper* seven = Counter("Seven", Variant(7), calls, "Integer");
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  // Makes one branch: a set of constant values and a body that logs the given text, so the log
  // names the branch taken.
  auto selector = [&](std::initializer_list<int> values, const char* text) {
    auto sel = std::make_unique<TfsCaseSelector>(p, String(), String());
    auto set = std::make_unique<TfsSetExpression>();
    for (int v : values) set->AddValue(Const(p, Variant(v)));
    sel->SetSetExpression(std::move(set));
    sel->Add(Log(p, log, Variant(QString::fromLatin1(text))));
    return sel;
  };
  // With match 0 the middle branch holds 8 and only the last one fits, giving "again,". With match
  // 1 both the middle and the last hold 7, and only the first of them may run.
  for (int match : {0, 1}) {
    prog->Statement()->Clear();
    calls = 0;
    log->SetValue(Variant(String()));
    auto cs = std::make_unique<TfsCaseStmt>(p, String(), QStringLiteral("1:1"));
    cs->SetCondition(Expr(p, {Path(p, {seven})}));
    cs->Add(selector({1, 2}, "low"));
    cs->Add(selector({match ? 7 : 8}, "seven"));
    cs->Add(selector({7}, "again"));
    cs->ElseStmt()->Add(Log(p, log, Variant(QStringLiteral("else"))));
    Run({std::move(cs)});
    EXPECT_EQ(log->GetValue().AsString(), match ? QStringLiteral("seven,") : QStringLiteral("again,"));
    // Three selectors are compared with the condition, yet Seven is called once, so its value must
    // be kept for the whole statement.
    EXPECT_EQ(calls, 1);
  }
  prog->Statement()->Clear();
  auto cs = std::make_unique<TfsCaseStmt>(p, String(), QStringLiteral("1:1"));
  // No branch holds 99, so the else part must run; in the loop above it had to stay silent.
  cs->SetCondition(Const(p, Variant(99)));
  cs->Add(selector({1}, "one"));
  cs->ElseStmt()->Add(Log(p, log, Variant(QStringLiteral("else"))));
  log->SetValue(Variant(String()));
  Run({std::move(cs)});
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("else,"));
}

TEST_F(ScriptExec, TryFinallyRunsWholeOnBreakContinueAndExit) {
  TfsScript* p = prog.get();
  TfsVariable* i = Var(p, "i", fvtInt, Variant(0));
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  // while true do try i := i + 1; if i = 1 then continue; break finally log 'f'; log 'g' end; log 'after'
  Run({While(p, Const(p, Variant(true)),
             {Try(p, false,
                  {Assign(p, i, Expr(p, {i, Op{"+"}, Variant(1)})),
                   If(p, Expr(p, {i, Op{"="}, Variant(1)}), {Continue(p)}), Break(p)},
                  {Log(p, log, Variant(QStringLiteral("f"))), Log(p, log, Variant(QStringLiteral("g")))})}),
       Log(p, log, Variant(QStringLiteral("after")))});
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("f,g,f,g,after,"));
  EXPECT_EQ(i->GetValue().AsInteger(), 2);

  // exit inside try/finally in a routine: the finally part runs, the routine
  // returns, the caller goes on
  prog->Statement()->Clear();
  log->SetValue(Variant(String()));
  TfsProcVariable* proc = Routine(p, "P", fvtVariant, String(), false);
  // The routine has a script of its own, and its statements are built against that script and
  // added there, not to the main program.
  TfsScript* lp = proc->Prog();
  lp->Statement()->Add(
      Try(lp, false,
          {Log(lp, log, Variant(QStringLiteral("body"))), Exit(lp), Log(lp, log, Variant(QStringLiteral("never")))},
          {Log(lp, log, Variant(QStringLiteral("finally")))}));
  // This follows the try block in the same routine. It must be skipped, since the exit still holds
  // once the finally part has run.
  lp->Statement()->Add(Log(lp, log, Variant(QStringLiteral("never2"))));
  // The exit ends only the routine, so the caller's next statement still runs and logs "caller,".
  Run({Call(p, Path(p, {proc})), Log(p, log, Variant(QStringLiteral("caller")))});
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("body,finally,caller,"));

  // an error leaves through the finally part
  prog->Statement()->Clear();
  log->SetValue(Variant(String()));
  TfsMethodHelper* boom = Raiser("Boom", [] { throw EConvertError(QStringLiteral("bad")); });
  // Finally doesn't swallow the error: its log entry is written and the same EConvertError still
  // reaches the host.
  EXPECT_THROW(Run({Try(p, false, {Call(p, Path(p, {boom})), Log(p, log, Variant(QStringLiteral("never")))},
                        {Log(p, log, Variant(QStringLiteral("finally")))})}),
               EConvertError);
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("finally,"));
  // The running state must be cleared even when Execute is left by an exception.
  EXPECT_FALSE(prog->IsRunning());
}

TEST_F(ScriptExec, ExceptSetsExceptionMessage) {
  TfsScript* p = prog.get();
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  TfsMethodHelper* boom = Raiser("Boom", [] { throw EConvertError(QStringLiteral("boom")); });
  // The error skips the rest of the try part, the handler runs, and execution goes on after the
  // statement as if nothing had been raised.
  Run({Try(p, true, {Call(p, Path(p, {boom})), Log(p, log, Variant(QStringLiteral("never")))},
           {Log(p, log, Variant(QStringLiteral("handler")))}),
       Log(p, log, Variant(QStringLiteral("after")))});
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("handler,after,"));
  // The text and class name of the caught error are script variables and can still be read after
  // the run has finished.
  EXPECT_EQ(p->Variables(QStringLiteral("ExceptionMessage")).AsString(), QStringLiteral("boom"));
  EXPECT_EQ(p->Variables(QStringLiteral("ExceptionClassName")).AsString(), QStringLiteral("EConvertError"));

  // an error raised by the handler leaves as a new error
  prog->Statement()->Clear();
  TfsMethodHelper* again = Raiser("Again", [] { throw Exception(QStringLiteral("again")); });
  try {
    // The handler itself fails, so the host must get the message "again" and not the "boom" that
    // the handler was dealing with.
    Run({Try(p, true, {Call(p, Path(p, {boom}))}, {Call(p, Path(p, {again}))})});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("again"));
  }
  // errors that are not of the exception class pass through
  prog->Statement()->Clear();
  // std::runtime_error doesn't derive from the Exception class, so the except part must not catch
  // it and the host receives it unchanged.
  TfsMethodHelper* foreign = Raiser("Foreign", [] { throw std::runtime_error("x"); });
  EXPECT_THROW(Run({Try(p, true, {Call(p, Path(p, {foreign}))}, {})}), std::runtime_error);
}

TEST_F(ScriptExec, TerminateStopsEverythingAndExecuteRunsAgain) {
  TfsScript* p = prog.get();
  TfsVariable* i = Var(p, "i", fvtInt, Variant(0));
  TfsVariable* after = Var(p, "after", fvtInt, Variant(0));
  prog->AddMethod(QStringLiteral("procedure Stop"),
                  TfsCallMethodEvent([p, i](TObject*, TClass, const String&, Variant&) {
                    // Stop ends the run only on the third pass, so two full passes show that the
                    // loop works before it is stopped.
                    if (i->GetValue().AsInteger() == 3) p->Terminate();
                    return Variant();
                  }));
  // a routine running an endless loop that calls Stop
  TfsProcVariable* proc = Routine(p, "Loop", fvtVariant, String(), false);
  TfsScript* lp = proc->Prog();
  // Stop must be registered before this body is built, because Find looks it up here. The
  // increment of after stands behind the call on purpose: it runs for i = 1 and i = 2 and must not
  // run once i is 3.
  lp->Statement()->Add(While(
      lp, Const(lp, Variant(true)),
      {Assign(lp, i, Expr(lp, {i, Op{"+"}, Variant(1)})), Call(lp, Path(lp, {prog->Find(QStringLiteral("Stop"))})),
       Assign(lp, after, Expr(lp, {after, Op{"+"}, Variant(1)}))}));
  // The assignment of 100 would overwrite after if the caller went on, so the 2 found below covers
  // the routine and the caller together.
  Run({Call(p, Path(p, {proc})), Assign(p, after, Const(p, Variant(100)))});
  EXPECT_EQ(i->GetValue().AsInteger(), 3);
  EXPECT_EQ(after->GetValue().AsInteger(), 2);  // nothing after Stop ran, in the routine or the caller
  // The flag is cleared by the time Execute has returned, otherwise the next run would stop at
  // once.
  EXPECT_FALSE(p->Terminated());

  // a new run starts afresh
  i->SetValue(Variant(10));
  prog->Statement()->Clear();
  Run({Assign(p, after, Const(p, Variant(7)))});
  EXPECT_EQ(after->GetValue().AsInteger(), 7);
}

TEST_F(ScriptExec, RecursionKeepsEachActivationsValues) {
  TfsScript* p = prog.get();
  // function Fact(n: Integer): Integer;
  // var k: Integer;
  // begin k := n; if n <= 1 then Result := 1 else Result := n * Fact(n - 1); Result := Result + k - n end;
  TfsProcVariable* fact = Routine(p, "Fact", fvtInt, QStringLiteral("Integer"), true);
  TfsParamItem* n = Param(fact, "n", fvtInt, QStringLiteral("Integer"));
  TfsScript* lp = fact->Prog();
  TfsVariable* k = Var(lp, "k", fvtInt);
  TfsCustomVariable* result = fact->RefItem();
  // The local k takes the value of n before the recursive call, which gives a later check on both
  // of them.
  lp->Statement()->Add(Assign(lp, k, Expr(lp, {n})));
  lp->Statement()->Add(
      If(lp, Expr(lp, {n, Op{"<="}, Variant(1)}), {Assign(lp, result, Const(lp, Variant(1)))},
         {Assign(lp, result, Expr(lp, {n, Op{"*"}, Path(lp, {fact}, {{Expr(lp, {n, Op{"-"}, Variant(1)})}})}))}));
  // This adds k - n, which is 0 only if both values belong to this activation. If the inner call
  // for 1 left k at 1, Fact(2) would give 2 + 1 - 2 = 1 instead of 2.
  lp->Statement()->Add(Assign(lp, result, Expr(lp, {result, Op{"+"}, k, Op{"-"}, n})));

  TfsVariable* out = Var(p, "out", fvtInt);
  // The argument goes into the call path as an expression, and the result is 5 * 4 * 3 * 2 * 1 =
  // 120.
  Run({Assign(p, out, Expr(p, {Path(p, {fact}, {{Const(p, Variant(5))}})}))});
  EXPECT_EQ(out->GetValue().AsInteger(), 120);

  // called by name from the host
  Variant args = VarArrayOf({Variant(6)});
  // A call from the host needs no running program: the main statement has ended, and the routine
  // is found by its name.
  EXPECT_EQ(p->CallFunction(QStringLiteral("Fact"), args).AsInteger(), 720);
}

TEST_F(ScriptExec, RoutineResultsAndExit) {
  TfsScript* p = prog.get();
  // Pairs a result type with the value a function gives when its body assigns nothing, such as 0
  // for an Integer and an empty string for a String.
  struct Case {
    TfsVarType type;
    Variant empty;
  } cases[] = {
      {fvtInt, Variant(0)}, {fvtString, Variant(String())}, {fvtVariant, Variant()}, {fvtBool, Variant(false)}};
  for (const Case& c : cases) {
    TfsProcVariable f(QStringLiteral("F"), c.type, String(), p, true);
    const Variant v = f.GetValue();
    // The variant type is compared as well as the value, so the unassigned result must also carry
    // the type the function declares.
    EXPECT_EQ(v.VType(), c.empty.VType()) << int(c.type);
    EXPECT_TRUE(VarSameValue(v, c.empty)) << int(c.type);
  }
  TfsProcVariable proc(QStringLiteral("P"), fvtVariant, String(), p, false);
  // A procedure has no result and gives Null, unlike the Variant function above, whose unassigned
  // result is Empty.
  EXPECT_TRUE(proc.GetValue().IsNull());
}

TEST_F(ScriptExec, CallFunctionParameters) {
  TfsScript* p = prog.get();
  // procedure Dbl(var x: Integer; y: Integer = 10); begin x := x * 2 + y end;
  TfsProcVariable* dbl = Routine(p, "Dbl", fvtVariant, String(), false);
  // The two flags are optional and var. Here x is required and passed by reference, while y below
  // is optional and needs its default value set separately.
  TfsParamItem* x = Param(dbl, "x", fvtInt, QStringLiteral("Integer"), false, true);
  TfsParamItem* y = Param(dbl, "y", fvtInt, QStringLiteral("Integer"), true);
  y->SetDefValue(Variant(10));
  TfsScript* lp = dbl->Prog();
  lp->Statement()->Add(Assign(lp, x, Expr(lp, {x, Op{"*"}, Variant(2), Op{"+"}, y})));

  Variant args = VarArrayOf({Variant(5), Variant(1)});
  // CallFunction1 writes var parameters back into args, so element 0 changes from 5 to 5 * 2 + 1 =
  // 11.
  p->CallFunction1(QStringLiteral("Dbl"), args);
  EXPECT_EQ(VarArrayGet(args, {0}).AsInteger(), 11);

  // a left-out optional parameter takes its default, not the last call's value
  args = VarArrayOf({Variant(5)});
  // The lower-case name must find Dbl. The default gives 5 * 2 + 10 = 20, whereas a y of 1 left
  // from the call before would give 11 again.
  p->CallFunction1(QStringLiteral("dbl"), args);
  EXPECT_EQ(VarArrayGet(args, {0}).AsInteger(), 20);

  try {
    // Null stands for an empty argument list, and x has no default, so the call is refused.
    p->CallFunction(QStringLiteral("Dbl"), Variant::Null());
    ADD_FAILURE();
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Not enough actual parameters"));
  }
  try {
    // Three arguments exceed the two parameters, and the extra one is an error instead of being
    // dropped.
    p->CallFunction(QStringLiteral("Dbl"), VarArrayOf({Variant(1), Variant(2), Variant(3)}));
    ADD_FAILURE();
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Too many actual parameters"));
  }
  // names that are no routines, or live only in a parent, give Null
  Var(p, "notARoutine", fvtInt, Variant(1));
  EXPECT_TRUE(p->CallFunction(QStringLiteral("notARoutine"), Variant()).IsNull());
  // The child declares nothing itself. CallFunction doesn't search its parent, so Dbl isn't found
  // and no error is raised.
  TfsScript child(nullptr);
  child.SetParent(p);
  EXPECT_TRUE(child.CallFunction(QStringLiteral("Dbl"), VarArrayOf({Variant(1)})).IsNull());
}

TEST_F(ScriptExec, HostCallIntoARunningRoutineKeepsItsLocals) {
  TfsScript* p = prog.get();
  // procedure Show(v: Integer); begin log; if v = 1 then Host; log end
  // where Host calls Show(2) by name while Show(1) runs.
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  TfsProcVariable* show = Routine(p, "Show", fvtVariant, String(), false);
  TfsParamItem* v = Param(show, "v", fvtInt, QStringLiteral("Integer"));
  // Host enters the same routine from outside the script tree, through CallFunction, while an
  // activation of it is still open.
  prog->AddMethod(QStringLiteral("procedure Host"), TfsCallMethodEvent([p](TObject*, TClass, const String&, Variant&) {
                    p->CallFunction(QStringLiteral("Show"), VarArrayOf({Variant(2)}));
                    return Variant();
                  }));
  TfsScript* lp = show->Prog();
  lp->Statement()->Add(Log(lp, log, v));
  // Only the activation with v = 1 calls Host, which stops the recursion at the second level.
  lp->Statement()->Add(
      If(lp, Expr(lp, {v, Op{"="}, Variant(1)}), {Call(lp, Path(lp, {p->Find(QStringLiteral("Host"))}))}));
  lp->Statement()->Add(Log(lp, log, v));
  Run({Call(p, Path(p, {show}, {{Const(p, Variant(1))}}))});
  // Show(1) logs 1, the nested Show(2) logs 2 twice, and the outer one logs 1 again. A last entry
  // of 2 would mean that the nested call had overwritten v.
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("1,2,2,1,"));
}

TEST_F(ScriptExec, SelfReferenceOptimisation) {
  TfsScript* p = prog.get();
  TfsVariable* n = Var(p, "n", fvtInt, Variant(10));
  TfsVariable* s = Var(p, "s", fvtString, Variant(QStringLiteral("b")));
  TfsVariable* v = Var(p, "v", fvtVariant, Variant(String()));
  TfsVariable* i = Var(p, "i", fvtInt, Variant(1));
  // The last column is the operator when the assignment can be done as "target op value", and a
  // blank when it can't. The target may stand on the right only if the order doesn't matter: 2 * n
  // is the same as n * 2, but 1 - n, 'a' + s and i & v are not reversible.
  struct Case {
    const char* name;
    TfsVariable* target;
    std::vector<Tok> toks;
    const char* mod;
  } cases[] = {
      {"n := n - 1", n, {n, Op{"-"}, Variant(1)}, "-"},
      {"n := 1 - n", n, {Variant(1), Op{"-"}, n}, " "},
      {"n := 2 * n", n, {Variant(2), Op{"*"}, n}, "*"},
      {"n := n / 2", n, {n, Op{"/"}, Variant(2)}, "/"},
      {"s := 'a' + s", s, {Variant(QStringLiteral("a")), Op{"+"}, s}, " "},
      {"v := v & i", v, {v, Op{"STRCAT"}, i}, "&"},  // a concatenation of its own
      {"v := i & v", v, {i, Op{"STRCAT"}, v}, " "},
      {"v := v + i", v, {v, Op{"+"}, i}, "+"},
  };
  for (Case& c : cases) {
    auto e = std::make_unique<TfsExpression>(p);
    for (const Tok& t : c.toks) {
      if (auto* val = std::get_if<Variant>(&t))
        e->AddConst(*val);
      else if (auto* item = std::get_if<TfsCustomVariable*>(&t))
        e->AddDesignator(Path(p, {*item}));
      else
        e->AddOperator(QString::fromLatin1(std::get<Op>(t).text));
    }
    // The operands are arranged and typed here, so it has to come before Optimize. The test looks
    // only at the operator chosen, and the returned position is not needed.
    e->Finalize();
    // Optimize compares the expression with a designator of the target variable, the left side of
    // the assignment.
    std::unique_ptr<TfsDesignator> d = Path(p, {c.target});
    EXPECT_EQ(e->Optimize(d.get()), QString::fromLatin1(c.mod)) << c.name;
  }
}

TEST_F(ScriptExec, ConcatenationIsNeverAnAddition) {
  TfsScript* p = prog.get();
  TfsVariable* s = Var(p, "s", fvtVariant, Variant(String()));
  TfsVariable* i = Var(p, "i", fvtInt, Variant(1));
  // These assignments use AssignOpt, so concatenation is tested in its shortened "&" form. An
  // empty string and 1 must give the text "1".
  Run({AssignOpt(p, s, Expr(p, {s, Op{"STRCAT"}, i}))});
  EXPECT_EQ(s->GetValue().AsString(), QStringLiteral("1"));
  prog->Statement()->Clear();
  s->SetValue(Variant(QStringLiteral("1")));
  i->SetValue(Variant(2));
  // Joining '1' and 2 must give "12"; treating the text as a number would give 3.
  Run({AssignOpt(p, s, Expr(p, {s, Op{"STRCAT"}, i}))});
  EXPECT_EQ(s->GetValue().AsString(), QStringLiteral("12"));
  // a number on the left adds
  prog->Statement()->Clear();
  s->SetValue(Variant(5));
  // With the Integer 5 on the left the same operator gives 5 + 2 = 7, so the kind of the left
  // value decides.
  Run({AssignOpt(p, s, Expr(p, {s, Op{"STRCAT"}, i}))});
  EXPECT_EQ(s->GetValue().AsInteger(), 7);
}

TEST_F(ScriptExec, CompoundAssignments) {
  TfsScript* p = prog.get();
  TfsVariable* n = Var(p, "n", fvtInt, Variant(7));
  TfsVariable* s = Var(p, "s", fvtString, Variant(QStringLiteral("ab")));
  // The quotient is a float but n is an Integer, so it is converted when stored. Cutting off the
  // fraction would leave 3 instead of 4.
  Run({AssignOpt(p, n, Expr(p, {n, Op{"/"}, Variant(2)})),  // 3.5 stored rounded to even
       AssignOpt(p, s, Expr(p, {s, Op{"+"}, Variant(QStringLiteral("c"))}))});
  EXPECT_EQ(n->GetValue().AsInteger(), 4);
  EXPECT_EQ(s->GetValue().AsString(), QStringLiteral("abc"));
}

TEST_F(ScriptExec, WithEvaluatesItsObjectOnce) {
  TfsScript* p = prog.get();
  int calls = 0;
  TfsMethodHelper* make = Counter("MakeObj", Variant(QStringLiteral("obj")), calls, "Variant");
  // The with statement stores its object in this variable, and statements that need the object
  // read it from here.
  TfsVariable* hidden = Var(p, "_WithList_0", fvtVariant);
  auto with = std::make_unique<TfsWithStmt>(p, String(), QStringLiteral("1:1"));
  with->SetDesignator(Path(p, {make}));
  with->SetVariable(hidden);
  TfsVariable* log = Var(p, "log", fvtVariant, Variant(String()));
  // The two Log calls read the hidden variable and not MakeObj, so one call is enough for both
  // entries.
  Run({std::move(with), Log(p, log, hidden), Log(p, log, hidden)});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log->GetValue().AsString(), QStringLiteral("obj,obj,"));
}

TEST_F(ScriptExec, ExpressionsAsTargets) {
  TfsScript* p = prog.get();
  TfsVariable* v = Var(p, "v", fvtInt, Variant(1));
  // An expression of just one variable can stand for that variable: SingleItem returns it, and
  // SetValue writes through to it. This is how it can serve as a var argument.
  std::unique_ptr<TfsExpression> single(Expr(p, {v}));
  EXPECT_EQ(single->SingleItem(), v);
  EXPECT_FALSE(single->IsReadOnly());
  single->SetValue(Variant(5));
  EXPECT_EQ(v->GetValue().AsInteger(), 5);

  // With an operator there is no single item to write to, so the expression is read-only and v
  // keeps its 5.
  std::unique_ptr<TfsExpression> sum(Expr(p, {v, Op{"+"}, Variant(1)}));
  EXPECT_EQ(sum->SingleItem(), nullptr);
  EXPECT_TRUE(sum->IsReadOnly());
  sum->SetValue(Variant(9));  // ignored: a var argument that is no variable
  EXPECT_EQ(v->GetValue().AsInteger(), 5);

  std::unique_ptr<TfsExpression> constant(Expr(p, {Variant(3)}));
  // A lone constant also counts as a single item, so a non-null SingleItem doesn't by itself mean
  // that there is a variable. ASSERT_NE ends the test before a null pointer could be used.
  ASSERT_NE(constant->SingleItem(), nullptr);
  EXPECT_EQ(constant->SingleItem()->GetValue().AsInteger(), 3);
}

TEST(ScriptItems, FullTypeNames) {
  // All items get the type name TFoo, but only the class and enum types show it. The others answer
  // with their built-in name, and a constructor answers Variant.
  struct Case {
    TfsVarType type;
    const char* name;
  } cases[] = {{fvtInt, "Integer"},   {fvtBool, "Boolean"},        {fvtFloat, "Extended"}, {fvtChar, "Char"},
               {fvtString, "String"}, {fvtClass, "TFoo"},          {fvtArray, "Array"},    {fvtVariant, "Variant"},
               {fvtEnum, "TFoo"},     {fvtConstructor, "Variant"}, {fvtInt64, "Int64"}};
  for (const Case& c : cases) {
    TfsCustomVariable v(QStringLiteral("x"), c.type, QStringLiteral("TFoo"));
    EXPECT_EQ(v.GetFullTypeName(), QString::fromLatin1(c.name)) << int(c.type);
  }
  TfsCustomVariable item(QStringLiteral("MyName"), fvtInt, String());
  EXPECT_EQ(item.UppercaseName(), QStringLiteral("MYNAME"));
  // The base item holds no value of its own and reads as Null, even with the type Integer.
  EXPECT_TRUE(item.GetValue().IsNull());
  EXPECT_TRUE(item.NeedResult());
  item.SetIsReadOnly(true);
  // Writing to a read-only item is silently ignored: nothing is thrown and the value stays Null.
  item.SetValue(Variant(1));
  EXPECT_TRUE(item.GetValue().IsNull());
}
