// Calls of script routines: recursion keeps each call's locals and
// by-reference arguments, and a runaway recursion ends in a script error
// that the script can catch before the stack runs out, on the main thread
// and on Qt threads of a large and of a small stack alike, however much
// stack each call takes (calls inside deep expressions, host functions
// nested in arguments).

#include "lang_fixture.h"

#include "script/StackBound.h"

#include <QThread>

namespace {

class ScriptCalls : public LangFixture {
 protected:
  void Prepare(TfsScript* s) override {
    s->AddRTTI();
    LangFixture::Prepare(s);
  }
};

// The same deep recursion in each language: the error is caught by the
// script, and a recursion within the bound still runs.
struct DeepCase {
  const char* Lang;
  const char* Text;
};
const DeepCase kDeep[] = {
    {"RovaduDadudo",
     "function Depth(n: Integer): Integer;\r\n"
     "begin if n = 0 then Result := 0 else Result := Depth(n - 1) + 1 end;\r\n"
     "begin\r\n"
     "  try Print(Depth(100000)) except Print(ExceptionClassName + ': ' + ExceptionMessage) end;\r\n"
     "  Print(Depth(%1))\r\n"
     "end."},
    {"V++Irovov",
     "int depth(int n) { if (n == 0) return 0; return depth(n - 1) + 1; }\r\n"
     "{ try { Print(depth(100000)); } except { Print(ExceptionClassName + \": \" + ExceptionMessage); }\r\n"
     "  Print(depth(%1)); }"},
    {"JScript",
     "function depth(n) { if (n == 0) return 0; return depth(n - 1) + 1; }\r\n"
     "try { Print(depth(100000)); } except { Print(ExceptionClassName + \": \" + ExceptionMessage); }\r\n"
     "Print(depth(%1));"},
    {"DozuvUzizuv",
     "Function Depth(n)\r\n  If n = 0 Then\r\n    Return 0\r\n  End If\r\n  Return Depth(n - 1) + 1\r\nEnd Function\r\n"
     "Try\r\n  Print(Depth(100000))\r\nCatch\r\n  Print(ExceptionClassName & \": \" & ExceptionMessage)\r\nEnd Try\r\n"
     "Print(Depth(%1))\r\n"},
};

// A recursion of a thousand calls runs on any stack of a megabyte or more.
constexpr int kWithinBound = 1000;

String DeepText(const DeepCase& c) { return QString::fromLatin1(c.Text).arg(kWithinBound); }

// A program in a language and what it prints.
struct ProgramCase {
  const char* Lang;
  const char* Text;
  const char* Expected;
};

// A recursive call inside N nested brackets, each adding 1: every level of
// the brackets nests the evaluation once more within each call.
String BracketedRecursion(const char* Lang, int N) {
  String e = QStringLiteral("f(n - 1)");
  for (int i = 0; i < N; ++i) e = QStringLiteral("(1 + ") + e + QLatin1Char(')');
  const String lang = QString::fromLatin1(Lang);
  if (lang == QLatin1String("RovaduDadudo"))
    return "function f(n: Integer): Integer; begin if n > 0 then Result := " + e +
           " else Result := 0 end;\r\nbegin try Print(f(100000)) except Print(ExceptionMessage) end end.";
  if (lang == QLatin1String("V++Irovov"))
    return "int f(int n) { if (n > 0) return " + e +
           "; return 0; }\r\n"
           "{ try { Print(f(100000)); } except { Print(ExceptionMessage); } }";
  if (lang == QLatin1String("JScript"))
    return "function f(n) { if (n > 0) return " + e +
           "; return 0; }\r\n"
           "try { Print(f(100000)); } except { Print(ExceptionMessage); }";
  return "Function f(n)\r\n  If n > 0 Then\r\n    Return " + e +
         "\r\n  End If\r\n  Return 0\r\nEnd Function\r\n"
         "Try\r\n  Print(f(100000))\r\nCatch\r\n  Print(ExceptionMessage)\r\nEnd Try\r\n";
}

}  // namespace

TEST_F(ScriptCalls, DeepRecursionIsACatchableStackOverflow) {
  const String within = QString::number(kWithinBound);
  for (const DeepCase& c : kDeep) {
    Renew();
    EXPECT_EQ(Run(QString::fromLatin1(c.Lang), DeepText(c)), QStringLiteral("EfsError: Stack overflow|") + within)
        << c.Lang;
  }
}

// A call nested in deep expressions takes many times a plain call's stack:
// the bound is the stack left, not a count of calls (2,000 calls inside 35
// brackets once took more than the 8 MB of the main thread).
TEST_F(ScriptCalls, RecursionInsideDeepExpressionsStopsBeforeTheStackEnds) {
  for (const char* lang : {"RovaduDadudo", "V++Irovov", "JScript", "DozuvUzizuv"})
    for (int brackets : {35, 300}) {
      Renew();
      EXPECT_EQ(Run(QString::fromLatin1(lang), BracketedRecursion(lang, brackets)), QStringLiteral("Stack overflow"))
          << lang << " " << brackets;
    }
}

// No routine calls itself, and still each argument of a host function is an
// expression thousands of levels deep whose innermost operand calls the
// next (together some 14 MB of stack): the stack is checked where an
// argument is entered, too.
TEST_F(ScriptCalls, HostCallsNestedInDeepArgumentsStopBeforeTheStackEnds) {
  String e = QStringLiteral("1");
  for (int i = 0; i < 40; ++i) e = "Length(IntToStr(" + e + QStringLiteral("+1").repeated(3000) + "))";
  EXPECT_EQ(Run(QStringLiteral("RovaduDadudo"),
                "var x: Integer; begin try x := " + e + "; Print(x) except Print(ExceptionMessage) end end."),
            QStringLiteral("Stack overflow"));
}

TEST_F(ScriptCalls, UncaughtStackOverflowLeavesTheProgramUsable) {
  ASSERT_TRUE(Compile(QStringLiteral("JScript"), QStringLiteral("function down(n) { return down(n + 1); }\r\n"
                                                                "function twice(x) { return x * 2; }\r\n"
                                                                "down(0);")));
  try {
    prog->Execute();
    FAIL() << "no error";
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stack overflow"));
  }
  // the stack is back: a call by name runs again
  EXPECT_EQ(prog->CallFunction(QStringLiteral("twice"), VarArrayOf({Variant(21)})).AsInteger(), 42);
}

// A thread of Qt's own stops in time on its default stack, and on a stack
// of a megabyte, where two thousand plain calls would not fit; a shallower
// recursion still runs on each.
TEST_F(ScriptCalls, DeepRecursionOnAQtThread) {
  const DeepCase& c = kDeep[0];
  for (const auto& [stack, within] : {std::pair{0u, kWithinBound}, {1u << 20, 100}}) {
    SCOPED_TRACE(stack);
    Renew();
    printed.clear();
    ASSERT_TRUE(Compile(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text).arg(within)));
    String error;
    size_t left = 0;
    std::unique_ptr<QThread> thread(QThread::create([this, &error, &left] {
      left = fsStackLeft();
      try {
        prog->Execute();
      } catch (const Exception& e) {
        error = e.Message();
      }
    }));
    thread->setStackSize(stack);
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(printed.join(QLatin1Char('|')), QStringLiteral("EfsError: Stack overflow|") + QString::number(within));
    if (stack != 0) {
      EXPECT_LT(left, stack);
    }
  }
}

// Each call keeps its own locals (a string among them) while it calls
// itself; a by-reference argument gets the callee's value after the
// caller's own locals are back.
TEST_F(ScriptCalls, RecursionKeepsLocalsAndByReferenceArguments) {
  EXPECT_EQ(Run(QStringLiteral("RovaduDadudo"),
                QStringLiteral("var c: Integer;\r\n"
                               "procedure Count(var c: Integer; n: Integer);\r\n"
                               "var mine: Integer;\r\n"
                               "begin mine := n; if n > 0 then Count(c, n - 1); c := c + mine end;\r\n"
                               "function Path(n: Integer): String;\r\n"
                               "var s: String;\r\n"
                               "begin s := IntToStr(n); if n > 0 then s := s + Path(n - 1) + s; Result := s end;\r\n"
                               "begin c := 0; Count(c, 4); Print(c); Print(Path(2)) end.")),
            QStringLiteral("10|21012"));
  Renew();
  EXPECT_EQ(Run(QStringLiteral("JScript"),
                QStringLiteral("function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\r\n"
                               "function swap(&a, &b) { var t = a; a = b; b = t; }\r\n"
                               "var x = 1, y = \"two\"; swap(x, y);\r\n"
                               "Print(fib(20)); Print(x); Print(y);")),
            QStringLiteral("6765|two|1"));
}

// A call's argument that calls the routine itself, or fails, is read in
// the caller's frame before the routine is entered: the caller's parameter
// is still its own after either.
TEST_F(ScriptCalls, ArgumentsThatCallOrFailReadTheCallersFrame) {
  const ProgramCase cases[] = {
      {"RovaduDadudo",
       "function G(n: Integer): Integer;\r\n"
       "begin if n = 0 then Result := 0 else Result := n - G(G(n - 1)) end;\r\n"
       "var i: Integer;\r\nbegin for i := 0 to 10 do Print(G(i)) end.",
       "0|1|1|2|3|3|4|4|5|6|6"},
      {"RovaduDadudo",
       "function F(n: Integer): Integer;\r\n"
       "begin Result := n; if n > 0 then try Result := F(F(n - 1) div 0) except Result := n * 10 + Result end end;\r\n"
       "begin Print(F(1)); Print(F(3)) end.",
       "11|33"},
      {"JScript",
       "function g(n) { if (n == 0) return 0; return n - g(g(n - 1)); }\r\n"
       "Print(g(7)); Print(g(10));",
       "4|6"},
  };
  for (const ProgramCase& c : cases) {
    Renew();
    EXPECT_EQ(Run(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected)) << c.Text;
  }
}

// A re-entered routine's locals come back whatever they held: the callee
// gives each local a value of another kind (a text where the caller had a
// number, and the reverse), in frames of a few values and of many.
TEST_F(ScriptCalls, RecursionRestoresLocalsOfEveryKind) {
  const char* const kinds =
      "function Walk(n: Integer; v: Variant): Variant;\r\n"
      "var a%1: Variant;\r\n"
      "begin\r\n"
      "  a := v;%2\r\n"
      "  if n > 0 then\r\n"
      "    if n mod 2 = 0 then Result := Walk(n - 1, 'x' + IntToStr(n)) else Result := Walk(n - 1, n * 10)\r\n"
      "  else Result := '';\r\n"
      "  Result := Result + ',' + VarToStr(a) + ':' + IntToStr(n)%3\r\n"
      "end;\r\n"
      "begin Print(Walk(4, 7)) end.";
  struct Case {
    const char* Extra;  // more locals
    const char* Set;    // their values
    const char* Read;   // read back after the call
    const char* Expected;
  } cases[] = {
      {"", "", "", ",10:0,x2:1,30:2,x4:3,7:4"},
      {", b, c, d", " b := a; c := n; d := 'd' + IntToStr(n);", " + VarToStr(b) + IntToStr(c) + d",
       ",10:0100d0,x2:1x21d1,30:2302d2,x4:3x43d3,7:474d4"},
  };
  for (const Case& c : cases) {
    Renew();
    EXPECT_EQ(Run(QStringLiteral("RovaduDadudo"),
                  QString::fromLatin1(kinds).arg(QLatin1String(c.Extra), QLatin1String(c.Set), QLatin1String(c.Read))),
              QString::fromLatin1(c.Expected))
        << c.Extra;
  }
}

// A routine re-entered with one argument, in each language: through another
// routine (mutual recursion, a local read after the inner call), with a
// local that holds a number at one level and a text at the next (frames
// kept as bytes and frames kept as values alternate), and with a watch
// evaluated by name after the inner call (it must see the caller's
// parameter, not the callee's).
TEST_F(ScriptCalls, ReenteredRoutinesSeeTheirOwnLocalsInEveryLanguage) {
  const ProgramCase cases[] = {
      {"RovaduDadudo",
       "function Odd1(n: Integer): Integer;\r\nvar k: Integer;\r\n"
       "begin k := n; if n = 0 then Result := 0 else Result := Even2(n - 1) + k end;\r\n"
       "function Even2(n: Integer): Integer;\r\nbegin if n = 0 then Result := 1 else Result := Odd1(n - 1) * 2 end;\r\n"
       "function Mix(n: Integer): Variant;\r\nvar v: Variant;\r\n"
       "begin if n mod 2 = 0 then v := 'e' + IntToStr(n) else v := n * 10;\r\n"
       "  if n > 0 then Result := Mix(n - 1) else Result := ''; Result := Result + ',' + VarToStr(v) end;\r\n"
       "procedure Down(n: Integer);\r\nbegin if n > 0 then Down(n - 1); Peek end;\r\n"
       "begin Print(Odd1(5)); Print(Mix(5)); Down(3) end.",
       "19|,e0,10,e2,30,e4,50|0|1|2|3"},
      {"V++Irovov",
       "int odd1(int n) { int k = n; if (n == 0) return 0; return even2(n - 1) + k; }\r\n"
       "int even2(int n) { if (n == 0) return 1; return odd1(n - 1) * 2; }\r\n"
       "Variant mix(int n) { Variant v, r; if (n % 2 == 0) v = \"e\" + IntToStr(n); else v = n * 10;\r\n"
       "  r = \"\"; if (n > 0) r = mix(n - 1); return r + \",\" + VarToStr(v); }\r\n"
       "void down(int n) { if (n > 0) down(n - 1); Peek; }\r\n"
       "{ Print(odd1(5)); Print(mix(5)); down(3); }",
       "19|,e0,10,e2,30,e4,50|0|1|2|3"},
      {"DozuvUzizuv",
       "Function Odd1(n)\r\n  Dim k\r\n  k = n\r\n  If n = 0 Then\r\n    Return 0\r\n  End If\r\n"
       "  Return Even2(n - 1) + k\r\nEnd Function\r\n"
       "Function Even2(n)\r\n  If n = 0 Then\r\n    Return 1\r\n  End If\r\n  Return Odd1(n - 1) * 2\r\nEnd "
       "Function\r\n"
       "Function Mix(n)\r\n  Dim v, r\r\n  If n Mod 2 = 0 Then\r\n    v = \"e\" & IntToStr(n)\r\n  Else\r\n"
       "    v = n * 10\r\n  End If\r\n  r = \"\"\r\n  If n > 0 Then\r\n    r = Mix(n - 1)\r\n  End If\r\n"
       "  Return r & \",\" & VarToStr(v)\r\nEnd Function\r\n"
       "Sub Down(n)\r\n  If n > 0 Then\r\n    Down(n - 1)\r\n  End If\r\n  Peek\r\nEnd Sub\r\n"
       "Print(Odd1(5))\r\nPrint(Mix(5))\r\nDown(3)\r\n",
       "19|,e0,10,e2,30,e4,50|0|1|2|3"},
      {"JScript",
       "function odd1(n) { var k = n; if (n == 0) return 0; return even2(n - 1) + k; }\r\n"
       "function even2(n) { if (n == 0) return 1; return odd1(n - 1) * 2; }\r\n"
       "function mix(n) { var v, r; if (n % 2 == 0) v = \"e\" + IntToStr(n); else v = n * 10;\r\n"
       "  r = \"\"; if (n > 0) r = mix(n - 1); return r + \",\" + VarToStr(v); }\r\n"
       "function down(n) { if (n > 0) down(n - 1); Peek; }\r\n"
       "Print(odd1(5)); Print(mix(5)); down(3);",
       "19|,e0,10,e2,30,e4,50|0|1|2|3"},
  };
  for (const ProgramCase& c : cases) {
    Renew();
    TfsScript* p = prog.get();
    p->AddMethod(QStringLiteral("procedure Peek"),
                 TfsCallMethodEvent([this, p](TObject*, TClass, const String&, Variant&) {
                   printed << VarToStr(p->Evaluate(QStringLiteral("n")));
                   return Variant();
                 }));
    EXPECT_EQ(Run(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected)) << c.Lang;
  }
}

// The host calls a routine by name while the script runs it: the running
// call's locals are back when the host's call returns, whichever way the
// routine was entered before.
TEST_F(ScriptCalls, ARoutineReenteredByTheHostKeepsTheRunningCallsLocals) {
  TfsScript* p = prog.get();
  p->AddMethod(QStringLiteral("function Again(n: Integer): Integer"),
               TfsCallMethodEvent([p](TObject*, TClass, const String&, Variant& params) {
                 return p->CallFunction(QStringLiteral("F"), VarArrayOf({params[0]}));
               }));
  EXPECT_EQ(
      Run(QStringLiteral("RovaduDadudo"), QStringLiteral("function F(n: Integer): Integer;\r\nvar mine: Integer;\r\n"
                                                         "begin mine := n * 100;\r\n"
                                                         "  if n = 0 then Result := 0\r\n"
                                                         "  else if n mod 2 = 0 then Result := Again(n - 1) + mine\r\n"
                                                         "  else Result := F(n - 1) + mine end;\r\n"
                                                         "begin Print(F(5)) end.")),
      QStringLiteral("1500"));
}

// A bound function called on its own reads every argument before its
// parameters are written (an argument may call the same function) and
// gives back what it writes into a var argument.
TEST_F(ScriptCalls, ABoundFunctionCallReadsItsArgumentsFirstAndGivesBackVarArguments) {
  const auto bind = [](TfsScript* p) {
    p->AddMethod(QStringLiteral("function Pair(a, b: Integer): Integer"),
                 TfsCallMethodNewEvent([](TObject*, TClass, const String&, TfsMethodHelper* m) {
                   return Variant(m->GetVParam(0).AsInteger() * 100 + m->GetVParam(1).AsInteger());
                 }));
    p->AddMethod(QStringLiteral("function Twice(a: Integer): Integer"),
                 TfsCallMethodNewEvent([](TObject*, TClass, const String&, TfsMethodHelper* m) {
                   return Variant(m->GetVParam(0).AsInteger() * 2);
                 }));
    p->AddMethod(QStringLiteral("procedure Bump(var x: Integer; by: Integer)"),
                 TfsCallMethodNewEvent([](TObject*, TClass, const String&, TfsMethodHelper* m) {
                   m->SetVParam(0, m->GetVParam(0).AsInteger() + m->GetVParam(1).AsInteger());
                   return Variant::Null();
                 }));
  };
  const ProgramCase cases[] = {
      {"RovaduDadudo",
       "var n: Integer;\r\n"
       "begin Print(Pair(Pair(1, 2), Pair(3, 4)));\r\n"
       "  Print(Twice(Twice(Twice(3))));\r\n"
       "  n := 1; Bump(n, Twice(2)); Bump(n, n); Print(n)\r\n"
       "end.",
       "10504|24|10"},
      {"JScript",
       "var total = 1;\r\n"
       "Print(Pair(Pair(1, 2), Pair(3, 4)));\r\n"
       "Print(Twice(Twice(Twice(3))));\r\n"
       "Bump(total, Twice(2)); Bump(total, total); Print(total);",
       "10504|24|10"},
  };
  for (const ProgramCase& c : cases) {
    Renew();
    bind(prog.get());
    EXPECT_EQ(Run(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected)) << c.Lang;
  }
}
