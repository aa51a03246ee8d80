// Source text to running programs: the intermediate script, language lines,
// included units, what the tree builder makes of declarations and
// statements, with-blocks and late binding, and the faults mended in the
// parser (nothing may follow the program unnoticed; the JScript for-list).

#include "lang_fixture.h"

#include "script/Statements.h"
#include "script/XMLDocument.h"

#include "platform/rtl/Streams.h"

#include <QMap>

namespace {

// The element tree as "name(child,child)" with the text of leaves.
String Shape(const TfsXMLItem* x) {
  String s = x->Name();
  if (x->PropExists(QStringLiteral("text"))) s += QLatin1Char('=') + x->GetProp(QStringLiteral("text"));
  if (x->Count() == 0) return s;
  QStringList parts;
  for (int i = 0; i < x->Count(); ++i) parts << Shape(x->Items(i));
  return s + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

class TPlainHost : public TComponent {
  RTL_CLASS(TPlainHost, TComponent)
 public:
  explicit TPlainHost(TComponent* AOwner) : TComponent(AOwner) {}
  int Size = 3;
};

class ScriptLang : public LangFixture {
 protected:
  void Prepare(TfsScript* p) override {
    LangFixture::Prepare(p);
    p->AddMethod(QStringLiteral("function Pair(a: Integer; b: String = 'x'): String"),
                 TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& params) {
                   return Variant(params[0].AsString() + params[1].AsString());
                 }));
    p->AddMethod(QStringLiteral("macrofunction Text(Expr: Variant): Variant"),
                 TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& params) { return params[0]; }));
    p->AddMethod(QStringLiteral("function Get(Name: String): Variant"),
                 TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& params) {
                   return Variant(QStringLiteral("<") + params[0].AsString() + QStringLiteral(">"));
                 }));
    TfsClassVariable* host = p->AddClass(TPlainHost::StaticClass(), String());
    host->AddConstructor(QStringLiteral("constructor Create"),
                         TfsCallMethodEvent([](TObject*, TClass, const String&, Variant&) {
                           return VarFromObject(new TPlainHost(nullptr));
                         }));
    host->AddMethod(QStringLiteral("procedure Free"),
                    TfsCallMethodEvent([](TObject* o, TClass, const String&, Variant&) {
                      delete o;
                      return Variant();
                    }));
    host->AddProperty(
        QStringLiteral("Size"), QStringLiteral("Integer"),
        [](TObject* o, TClass, const String&) { return Variant(static_cast<TPlainHost*>(o)->Size); },
        [](TObject* o, TClass, const String&, const Variant& v) { static_cast<TPlainHost*>(o)->Size = v.AsInteger(); });
  }

  // The intermediate script of Text, or the error.
  String IL(const String& Lang, const String& Text) {
    prog->SetSyntaxType(Lang);
    prog->Lines()->SetText(Text);
    TMemoryStream ms;
    if (!prog->GetILCode(ms)) return prog->ErrorPos() + QStringLiteral(": ") + prog->ErrorMsg();
    TfsXMLDocument doc;
    ms.SetPosition(0);
    doc.LoadFromStream(ms);
    return Shape(doc.Root());
  }

  std::string R(const char* lang, const char* text) {
    return Run(QString::fromLatin1(lang), QString::fromUtf8(text)).toStdString();
  }
};

}  // namespace

TEST_F(ScriptLang, ReportExpressionFormAndFieldText) {
  EXPECT_EQ(IL(QStringLiteral("RovaduDadudo"),
               QStringLiteral("function fr3f0: Variant; begin Result := <DS.\"Na>me\"> end; begin end."))
                .toStdString(),
            "program(function(name=fr3f0,type=Variant,compoundstmt(assignstmt(dsgn(node=Result),"
            "expr(dsgn(node=Get,expr(string='DS.\"Na>me\"')))))),compoundstmt,types)");
  // a macro routine is handed the source text of its argument
  EXPECT_EQ(R("RovaduDadudo", "begin Print(Text( 1 + <A.\"b\">  )); Print(<A.\"b\"> + '!') end."),
            "1 + <A.\"b\">|<A.\"b\">!");
}

TEST_F(ScriptLang, LanguageLineAndLineEnds) {
  // the first line chooses the language; positions count it
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    Renew();
    const String e = QString::fromLatin1(eol);
    EXPECT_EQ(
        Run(QStringLiteral("RovaduDadudo"), QStringLiteral("#language DozuvUzizuv") + e + QStringLiteral("Dim i") + e +
                                                QStringLiteral("For i = 1 To 2") + e +
                                                QStringLiteral("  Print(i) ' count") + e + QStringLiteral("Next") + e)
            .toStdString(),
        "1|2");
    EXPECT_EQ(
        Run(QStringLiteral("RovaduDadudo"), QStringLiteral("#language DozuvUzizuv") + e + QStringLiteral("Print(1") + e)
            .toStdString(),
        "2:8: ')' expected");
  }
  Renew();
  // comment lines, continuations, and "rem" only as a whole word
  EXPECT_EQ(R("DozuvUzizuv", "' first\r\nremains = 2 rem trailing\r\nrem whole line\r\nPrint(remains + _\r\n  1)\r\n"),
            "3");
  Renew();
  EXPECT_EQ(R("DozuvUzizuv", "_x = 1\r\nx = 2\r\nPrint(_x)\r\n"), "1");
}

TEST_F(ScriptLang, IncludedUnits) {
  QMap<String, String> units = {
      {QStringLiteral("a.pas"),
       QStringLiteral("uses 'c.pas'; procedure A; begin Print('A') end; begin Print('init a') end.")},
      {QStringLiteral("b.pas"), QStringLiteral("uses 'c.pas'; procedure B; begin Print('B') end; begin end.")},
      {QStringLiteral("c.pas"), QStringLiteral("procedure C; begin Print('C') end; begin Print('init c') end.")},
      {QStringLiteral("bad.pas"), QStringLiteral("procedure D; begin Print('D' end; begin end.")}};
  QStringList asked;
  prog->OnGetUnit = [&](TfsScript*, const String& name, String& text) {
    asked << name;
    text = units.value(name);
  };
  // each unit once; two units of one clause in reverse order
  EXPECT_EQ(R("RovaduDadudo", "uses 'a.pas', 'b.pas'; begin A; B; C end."), "init c|init a|A|B|C");
  EXPECT_EQ(asked.join(QLatin1Char(',')).toStdString(), "b.pas,c.pas,a.pas");
  Renew();
  prog->OnGetUnit = [&](TfsScript*, const String& name, String& text) { text = units.value(name); };
  EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), QStringLiteral("uses 'bad.pas';\nbegin end.")));
  EXPECT_EQ(prog->ErrorMsg().toStdString(), "')' expected");
  EXPECT_EQ(prog->ErrorPos().toStdString(), "1:30");
  EXPECT_EQ(prog->ErrorUnit().toStdString(), "bad.pas");
  // a tree-builder error inside a unit names the unit too
  units[QStringLiteral("bad.pas")] = QStringLiteral("begin\n  Nope := 1\nend.");
  Renew();
  prog->OnGetUnit = [&](TfsScript*, const String& name, String& text) { text = units.value(name); };
  EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), QStringLiteral("uses 'bad.pas';\nbegin end.")));
  EXPECT_EQ(prog->ErrorMsg().toStdString(), "Undeclared identifier: 'Nope'");
  EXPECT_EQ(prog->ErrorPos().toStdString(), "2:7");
  EXPECT_EQ(prog->ErrorUnit().toStdString(), "bad.pas");
}

TEST_F(ScriptLang, NothingMayFollowTheProgram) {
  const struct {
    const char* lang;
    const char* text;
    const char* result;
  } cases[] = {
      {"RovaduDadudo", "begin Print(1) end.\n  Print(2);", "2:3: Statement expected"},
      {"RovaduDadudo", "begin end. // a comment { and another }", ""},
      {"V++Irovov", "{ Print(1); }\nPrint(2);", "2:1: Statement expected"},
      {"JScript", "Print(1);\n) Print(2);", "2:1: Statement expected"},
      {"JScript", "Print(1); /* done */", "1"},
      {"DozuvUzizuv", "Print(1)\r\n)\r\nPrint(2)\r\n", "2:1: End of line expected"},
      // a parse that stops where no rule records a message still fails
      {"DozuvUzizuv", ")\r\n", "1:1: Syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(R(c.lang, c.text), c.result);
    Renew();
  }
}

TEST_F(ScriptLang, JScriptForWithADeclarationList) {
  EXPECT_EQ(R("JScript", "for (var j = 0, k = 6; j < k; j++) { Print(j * 10 + k); k--; }"), "6|15|24");
  const String il = IL(QStringLiteral("JScript"), QStringLiteral("for (var j = 0, k = 1; j < 2; j++) {}"));
  EXPECT_TRUE(
      il.startsWith(QLatin1String("program(compoundstmt(cppforstmt(compoundstmt(var(ident=j,init(expr(number=0))),"
                                  "var(ident=k,init(expr(number=1)))),expr(")))
      << il.toStdString();
}

TEST_F(ScriptLang, Declarations) {
  const struct {
    const char* lang;
    const char* text;
    const char* result;
  } cases[] = {
      // arrays: one bound n gives 0..n-1, two bounds lo..hi
      {"RovaduDadudo",
       "var a: array[10] of Integer; b: array[1..5] of Integer;\nbegin a[9] := 3; b[5] := 4; Print(a[9] + b[5]) end.",
       "7"},
      {"RovaduDadudo", "var a: array[3] of Integer;\nbegin a[3] := 1 end.", "run-time"},
      // a local may have a global's name
      {"RovaduDadudo",
       "var x: Integer; procedure P; var x: String; begin x := 'in'; Print(x) end;\nbegin x := 5; P; Print(x) end.",
       "in|5"},
      // constants, initial values, typed conversion on assignment
      {"RovaduDadudo", "const C = 2 * 3; var f: Extended = 1.5; i: Integer = C;\nbegin Print(C + f + i) end.", "13.5"},
      // an undeclared name inside a routine becomes a global
      {"DozuvUzizuv", "Sub S\r\n  g = 41\r\nEnd Sub\r\nS\r\nPrint(g + 1)\r\n", "42"},
      {"JScript", "function f() { g = 41; } f(); Print(g + 1);", "42"},
      // an initial value inside a loop is assigned on each pass
      {"JScript", "var i; for (i = 0; i < 3; i++) { var k = 10; k += i; Print(k); }", "10|11|12"},
      // optional parameters take their defaults
      {"RovaduDadudo", "begin Print(Pair(1)); Print(Pair(2, 'y')) end.", "1x|2y"},
      // a routine's default parameter value, and var parameters
      {"RovaduDadudo",
       "procedure Inc2(var v: Integer; by: Integer = 2); begin v := v + by end;\nvar n: Integer;\nbegin Inc2(n); "
       "Inc2(n, 5); Print(n) end.",
       "7"},
      // the V++Irovov type aliases
      {"V++Irovov", "float f = 2; long n = 3; bool b = 1 < 2;\n{ Print(f / 4); Print(n); Print(b); }", "0.5|3|True"},
      // a return without a value only leaves
      {"JScript", "function f() { Print(1); return; Print(2); } f();", "1"},
      // the address of a routine is its name
      {"RovaduDadudo", "var s: Variant;\nbegin s := @Print; Print(s) end.", "Print"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (std::string(c.result) == "run-time") {
      EXPECT_TRUE(Compile(QString::fromLatin1(c.lang), QString::fromUtf8(c.text)));
      EXPECT_THROW(prog->Execute(), Exception);
    } else {
      EXPECT_EQ(R(c.lang, c.text), c.result);
    }
    Renew();
  }
}

TEST_F(ScriptLang, Statements) {
  const struct {
    const char* lang;
    const char* text;
    const char* result;
  } cases[] = {
      // a selector with an empty statement is dropped: its value runs the else branch
      {"RovaduDadudo", "begin case 2 of 1: Print('one'); 2: ; 3: Print('three') else Print('else') end end.", "else"},
      {"RovaduDadudo", "var i: Integer;\nbegin for i := 3 downto 1 do Print(i); for i := 1 to 0 do Print('never') end.",
       "3|2|1"},
      {"RovaduDadudo", "procedure P(n: Integer); begin for n := n to 2 do Print(n) end;\nbegin P(1) end.", "1|2"},
      {"RovaduDadudo", "const C = 1;\nbegin for C := 1 to 2 do Print(C) end.",
       "2:12: For loop variable must be numeric variable"},
      {"DozuvUzizuv", "Dim i\r\nFor i = 2 To 1 Step -0.5\r\n  Print(i)\r\nNext\r\n", "2|1.5|1"},
      {"DozuvUzizuv",
       "Dim i = 3\r\nIf i = 1 Then\r\n  Print(\"one\")\r\nElseIf i = 3 Then\r\n  Print(\"three\")\r\nElse\r\n  "
       "Print(\"other\")\r\nEnd If\r\n",
       "three"},
      {"DozuvUzizuv", "Dim s = \"\", i\r\ni = 1 : s = s & i & \",\" : i = 2 : s = s & i\r\nPrint(s)\r\n", "1,2"},
      {"V++Irovov", "int i = 0;\n{ do { i++; } while (i < 3); Print(i); i--; Print(i); }", "3|2"},
      {"RovaduDadudo",
       "var i: Integer;\nbegin i := 0; repeat i := i + 1; if i = 2 then continue; Print(i) until i >= 3 end.", "1|3"},
      {"RovaduDadudo",
       "begin try try Print(1); exit finally Print('f') end; Print('never') except Print('no') end end.", "1|f"},
      {"JScript", "switch (5) { case 1, 2: Print(\"a\"); case 4..6: Print(\"b\"); default: Print(\"c\"); }", "b"},
      {"RovaduDadudo", "begin Print(not true = false); Print(1 and 3); Print(2 in [1, 2..4]) end.", "True|1|True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(R(c.lang, c.text), c.result);
    Renew();
  }
  // x := x + 1 is built as an add-assignment of 1; 1 - x stays an assignment
  ASSERT_TRUE(
      Compile(QStringLiteral("RovaduDadudo"), QStringLiteral("var x: Integer;\nbegin x := x + 1; x := 1 - x end.")));
  EXPECT_NE(dynamic_cast<TfsAssignPlusStmt*>(prog->Statement()->GetItem(0)), nullptr);
  EXPECT_EQ(typeid(*prog->Statement()->GetItem(1)), typeid(TfsAssignmentStmt));
  EXPECT_TRUE(prog->IsExecutableLine(2));
  EXPECT_FALSE(prog->IsExecutableLine(1));
}

TEST_F(ScriptLang, WithBlocksAndLateBinding) {
  // members of a class-typed with-variable come first, before globals
  EXPECT_EQ(R("RovaduDadudo",
              "var h, k: TPlainHost; Size: Integer;\nbegin Size := 1; h := TPlainHost.Create; k := TPlainHost.Create;\n"
              "with h, k do begin Size := 7; Print(Size) end; Print(h.Size); Print(k.Size); Print(Size); h.Free; "
              "k.Free end."),
            "7|3|7|1");
  TfsScript* p = prog.get();
  EXPECT_NE(p->FindLocal(QStringLiteral("_WithList_0")), nullptr);
  EXPECT_NE(p->FindLocal(QStringLiteral("_WithList_1")), nullptr);
  Renew();
  // a Variant with-variable: its members are found when first used
  EXPECT_EQ(R("JScript", "var h = TPlainHost.Create; with (h) { Size = 9; Print(Size); } Print(h.Size); h.Free();"),
            "9|9");
  Renew();
  // an undeclared name followed by a member is a Variant resolved at run time
  EXPECT_EQ(R("DozuvUzizuv", "Set o = New TPlainHost\r\nPrint(o.Size)\r\no.Free\r\n"), "3");
  Renew();
  ASSERT_TRUE(Compile(QStringLiteral("DozuvUzizuv"), QStringLiteral("o = 5\r\nPrint(o.Size)\r\n")));
  EXPECT_THROW(prog->Execute(), Exception);
}

TEST_F(ScriptLang, EvaluateInEachLanguage) {
  for (const char* lang : {"RovaduDadudo", "V++Irovov", "DozuvUzizuv", "JScript"}) {
    SCOPED_TRACE(lang);
    prog->SetSyntaxType(QString::fromLatin1(lang));
    EXPECT_EQ(prog->Evaluate(QStringLiteral("6 * 7")).AsInteger(), 42);
    EXPECT_FALSE(prog->EvaluteRiseError());
    prog->Evaluate(QStringLiteral("6 *"));
    EXPECT_TRUE(prog->EvaluteRiseError());
  }
}

TEST_F(ScriptLang, IntermediateCodeRoundTrip) {
  prog->Lines()->SetText(
      QStringLiteral("var n: Integer;\nfunction Sq(x: Integer): Integer; begin Result := x * x end;\n"
                     "begin n := Sq(7); Print(n) end."));
  TMemoryStream il;
  ASSERT_TRUE(prog->GetILCode(il));
  EXPECT_EQ(prog->Find(QStringLiteral("Sq")), nullptr);
  Renew();
  il.SetPosition(0);
  ASSERT_TRUE(prog->SetILCode(il));
  printed.clear();
  prog->Execute();
  EXPECT_EQ(printed.join(QLatin1Char('|')).toStdString(), "49");
  EXPECT_EQ(prog->CallFunction(QStringLiteral("Sq"), VarArrayOf({Variant(5)})).AsInteger(), 25);
}

TEST_F(ScriptLang, ConcatenationOfVariants) {
  // "&" joins texts; with a Variant that holds a text it never adds numbers
  EXPECT_EQ(R("DozuvUzizuv",
              "Dim s = \"\", i\r\nFor i = 1 To 3\r\n  s = s & i\r\nNext\r\nPrint(s)\r\ns = \"1\"\r\ns = s & "
              "2\r\nPrint(s)\r\n"),
            "123|12");
}

TEST_F(ScriptLang, MalformedIntermediateCodeNeverCrashes) {
  // intermediate code comes from files too: odd element trees give errors
  const char* cases[] = {
      "<program><assignstmt><op text=\"+\"/><expr><number text=\"1\"/></expr></assignstmt></program>",
      "<program><callstmt><expr/></callstmt></program>",
      "<program><assignstmt><dsgn/><expr/></assignstmt></program>",
      "<program><forstmt><ident text=\"nope\"/></forstmt></program>",
      "<program><callstmt><dsgn><node text=\"Print\"/><expr><op text=\")\"/></expr></dsgn></callstmt></program>",
      "<program><ifstmt/><whilestmt/><casestmt/><repeatstmt/><cppforstmt/><vbforstmt/><with/><delete/></program>",
      "<program><var><ident text=\"a\"/><array><dim><expr><number text=\"-5\"/></expr></dim></array></var></program>",
      "<program><function/><procedure/><const/></program>",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    Renew();
    TMemoryStream il(QByteArray("<?xml version=\"1.0\"?>") + c);
    try {
      prog->SetILCode(il);
    } catch (const Exception&) {}
    // what was built before an error runs without crashing
    try {
      prog->Execute();
    } catch (const Exception&) {}
  }
  // a statement whose parts failed to build is not left behind
  Renew();
  EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), QStringLiteral("begin Print(1); if Nope then Print(2) end.")));
  EXPECT_EQ(prog->Statement()->Count(), 1);
}

TEST_F(ScriptLang, UnitsServedAsIntermediateCode) {
  // a host may hand over a unit's intermediate code instead of its text
  TMemoryStream unitIL;
  {
    TfsScript unit(nullptr);
    unit.Lines()->SetText(QStringLiteral("procedure Hi; begin Print('hi') end; begin end."));
    ASSERT_TRUE(unit.GetILCode(unitIL));
  }
  prog->OnGetUnit = [](TfsScript*, const String&, String& text) { text = QStringLiteral("begin end."); };
  prog->OnGetILUnit = [&](TfsScript*, const String& name, String& il) {
    if (name == QLatin1String("hi.pas")) il = String::fromUtf8(unitIL.Bytes());
  };
  EXPECT_EQ(R("RovaduDadudo", "uses 'hi.pas'; begin Hi end."), "hi");
}

TEST_F(ScriptLang, ReturnAssignsResultThenLeaves) {
  // a return is the assignment of Result, then the exit: both take the line
  // hook, the exit leaves enclosing loops and runs finally parts, and a stop
  // raised while the value is computed leaves no exit to run
  const struct {
    const char* lang;
    const char* text;
    const char* result;
  } cases[] = {
      {"JScript",
       "function f(n) { while (n < 5) { try { return n * 2; } finally { Print(\"f\"); } } return 0; }\r\n"
       "Print(f(1)); Print(f(7));",
       "f|2|0"},
      {"V++Irovov",
       "int f(int n) { for (n = n; n < 9; n++) { if (n > 2) return n + 1; } return 0; }\r\n{ Print(f(1)); }", "4"},
      {"DozuvUzizuv", "Function F(n)\r\n  While True\r\n    Return n * 10\r\n  Wend\r\nEnd Function\r\nPrint(F(3))\r\n",
       "30"},
      {"JScript", "function f() { return Stop(); Print(\"never\"); }\r\nf(); Print(\"never\");", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TfsScript* p = prog.get();
    p->AddMethod(QStringLiteral("function Stop: Variant"),
                 TfsCallMethodEvent([p](TObject*, TClass, const String&, Variant&) {
                   p->Terminate();
                   return Variant(1);
                 }));
    EXPECT_EQ(R(c.lang, c.text), c.result);
    Renew();
  }
  // the hook sees the call, the assignment (at the value) and the exit (at
  // the return)
  QStringList lines;
  prog->OnRunLine = [&lines](TfsScript*, const String&, const String& pos) { lines << pos; };
  EXPECT_EQ(R("JScript", "function f(n) {\r\n  return n;\r\n}\r\nPrint(f(4));"), "4");
  EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("4:1 2:10 2:3"));
}

TEST_F(ScriptLang, StatementsAfterAGuardRunOnlyWhenItsConditionFails) {
  // "if (c) return a; ...": what follows an if whose then part ends in an
  // exit runs only when the condition fails (with or without an else part,
  // in a routine, in a loop's body); what follows an exit is never reached
  // but is still compiled; the line hook sees the same lines in the same
  // order
  const struct {
    const char* lang;
    const char* text;
    const char* result;
    const char* lines;
  } cases[] = {
      {"V++Irovov",
       "int f(int n) {\r\n  if (n < 2) return n;\r\n  Print(n);\r\n  return f(n - 1) + 1;\r\n}\r\n"
       "{ Print(f(3)); }",
       "3|2|3", "6:3 2:3 3:3 4:10 2:3 3:3 4:10 2:3 2:21 2:14 4:3 4:3"},
      {"JScript",
       "function f(n) {\r\n  if (n < 0) { return -1; } else { Print(\"else\"); }\r\n  Print(\"after\");\r\n"
       "  return n;\r\n}\r\nPrint(f(-5)); Print(f(5));",
       "-1|else|after|5", "6:1 2:3 2:23 2:16 6:15 2:3 2:36 3:3 4:10 4:3"},
      {"DozuvUzizuv",
       "Function F(n)\r\n  If n < 2 Then\r\n    Return n\r\n  End If\r\n  Print(n)\r\nEnd Function\r\n"
       "Print(F(1))\r\nPrint(F(4))\r\n",
       "1|4|", "7:1 2:3 3:12 3:5 8:1 2:3 5:3 6:5"},
      {"RovaduDadudo",
       "procedure P(n: Integer);\r\nbegin\r\n  if n > 0 then exit;\r\n  Print(n)\r\nend;\r\n"
       "begin P(1); P(-1) end.",
       "-1", "6:7 3:3 3:17 6:13 3:3 4:3"},
      {"JScript",
       "function f() {\r\n  for (var i = 0; i < 3; i++) {\r\n    if (i == 1) return i;\r\n    Print(i);\r\n  }\r\n"
       "  return 9;\r\n}\r\nPrint(f());",
       "0|1", "8:1 2:3 2:12 3:5 4:5 2:26 3:5 3:24 3:17"},
      {"JScript", "function f() {\r\n  return 1;\r\n  Print(2);\r\n}\r\nPrint(f());", "1", "5:1 2:10 2:3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QStringList lines;
    prog->OnRunLine = [&lines](TfsScript*, const String&, const String& pos) { lines << pos; };
    EXPECT_EQ(R(c.lang, c.text), c.result);
    EXPECT_EQ(lines.join(QLatin1Char(' ')).toStdString(), c.lines);
    prog->OnRunLine = nullptr;
    Renew();
  }
  // a statement never reached is still compiled: its errors are reported
  EXPECT_EQ(R("JScript", "function f() {\r\n  return 1;\r\n  NoSuchName(2);\r\n}\r\nPrint(f());").substr(0, 5),
            "3:13:");
}

TEST_F(ScriptLang, TheLineHookFiresWhileAnyProgramHasOne) {
  // Statements look for a hook only while one is set somewhere: switched
  // off around an Evaluate and back, copied to another program, freed with
  // a program, it must keep reaching the statements of the programs that
  // still have one.
  QStringList lines;
  TfsScript* p = prog.get();
  p->AddMethod(QStringLiteral("procedure Watch"), TfsCallMethodEvent([p](TObject*, TClass, const String&, Variant&) {
                 EXPECT_EQ(p->Evaluate(QStringLiteral("6 * 7")).AsInteger(), 42);
                 return Variant();
               }));
  p->OnRunLine = [&lines](TfsScript*, const String&, const String& pos) { lines << pos; };
  EXPECT_EQ(Run("JScript", "Watch();\r\nPrint(1);"), "1");
  EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("1:1 2:1"));

  TfsScript other(nullptr);
  RegisterTypes(&other);
  other.SetSyntaxType(QStringLiteral("JScript"));
  other.Lines()->SetText(QStringLiteral("var a = 1;\r\na = a + 1;"));
  ASSERT_TRUE(other.Compile());
  {
    TfsScript gone(nullptr);
    gone.OnRunLine = p->OnRunLine;  // a copy, freed with its program
  }
  other.OnRunLine = p->OnRunLine;
  p->OnRunLine = nullptr;
  Renew();  // the program cleared of its hook goes
  lines.clear();
  EXPECT_EQ(Run("JScript", "Print(2);"), "2");
  other.Execute();
  EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("1:5 2:1"));

  other.OnRunLine = TfsRunLineHook();
  lines.clear();
  other.Execute();
  EXPECT_TRUE(lines.isEmpty());
}

// An append to a text ("s := s + x", "s = s & x") grows the variable's own
// text in place, and gives what the addition and the concatenation give:
// a copy of the text elsewhere is not touched, an operand that changes the
// variable meets the value read before it, a number still adds.
TEST_F(ScriptLang, AppendsToATextKeepTheRulesOfTheirOperators) {
  const struct {
    const char* lang;
    const char* text;
    const char* result;
  } cases[] = {
      {"RovaduDadudo", "var s, t: String; begin s := 'a'; t := s; s := s + 'b'; s := s + t; Print(s); Print(t) end.",
       "aba|a"},
      {"RovaduDadudo",
       "var s: String;\r\nfunction Other: String; begin s := 'changed'; Result := 'y' end;\r\n"
       "begin s := 'x'; s := s + Other; Print(s) end.",
       "xy"},
      {"RovaduDadudo",
       "procedure P(s: String); begin s := s + '!'; Print(s) end;\r\n"
       "function F: String; begin Result := 'r'; Result := Result + 's' end;\r\nbegin P('p'); Print(F) end.",
       "p!|rs"},
      {"RovaduDadudo", "var v: Variant; begin v := '5'; v := v + 1; Print(v); v := 'a'; v := v + v; Print(v) end.",
       "6|aa"},
      {"JScript", "var s = \"a\", t; t = s; s += \"b\"; Print(s); Print(t);", "ab|a"},
      {"V++Irovov", "{ string s = \"a\"; int i; for (i = 1; i <= 3; i++) s += \"b\"; Print(s); }", "abbb"},
      {"DozuvUzizuv",
       "Dim s, n\r\ns = \"1\"\r\ns = s & 5\r\ns = s & Null\r\nn = 1\r\nn = n & 5\r\nPrint(s)\r\nPrint(n)\r\n", "15|6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(R(c.lang, c.text), c.result);
    Renew();
  }
}

TEST_F(ScriptLang, StepsAndCompoundsFollowTheVariantRules) {
  // an Integer that leaves its range becomes an Int64 in a Variant, is kept
  // by an Int64 and is an overflow error in an Integer variable; a Variant
  // that became an Int64 stays one
  const struct {
    const char* lang;
    const char* text;
    const char* result;
  } cases[] = {
      {"JScript", "var i = 2147483646, j = -2147483647; i++; i++; j--; j--; Print(i); Print(j);",
       "2147483648|-2147483649"},
      {"JScript",
       "var s = 2147483647, f = 0.5; s += 1; Print(s); s -= 2147483649; Print(s); s *= 3; Print(s); f += 1; Print(f);",
       "2147483648|-1|-3|1.5"},
      {"V++Irovov", "Int64 k = 2147483647; Variant v = 1.5;\r\n{ k++; v++; Print(k); Print(v); }", "2147483648|2.5"},
      {"V++Irovov", "int n = 2147483647;\r\n{ n--; Print(n); n++; n++; }", "run-time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (std::string(c.result) == "run-time") {
      ASSERT_TRUE(Compile(QString::fromLatin1(c.lang), QString::fromUtf8(c.text)));
      printed.clear();
      EXPECT_THROW(prog->Execute(), Exception);
      EXPECT_EQ(printed.join(QLatin1Char('|')), QStringLiteral("2147483646"));
    } else {
      EXPECT_EQ(R(c.lang, c.text), c.result);
    }
    Renew();
  }
}

RTL_CLASS_IMPL(TPlainHost)
