// Compiling, evaluating and intermediate code through the front-end
// interface, with a small stand-in front end that understands the
// evaluation template only.

#include "script_fixture.h"
#include "tree_builder_fixture.h"
#include "platform/rtl/Streams.h"
#include "script/XMLDocument.h"

using namespace tb;

namespace {

// Compiling runs in two stages with the XML document between them. MakeILScript turns source text
// into one "function" item with the properties "name" and "expr", and ParseILScript turns such
// items into variables and statements of FProg. Neither stage keeps state of its own, so a
// document can be built into another script than the one that produced it.
class TFakeFrontEnd : public TfsFrontEnd {
 public:
  explicit TFakeFrontEnd(TfsScript* Prog) : FProg(Prog) {}

  // An unknown language is thrown as an exception, while errors in the source are left in the
  // script's ErrorMsg and ErrorPos.
  void SelectLanguage(const String& Name) override {
    if (Name.compare(QLatin1String("RovaduDadudo"), Qt::CaseInsensitive) != 0)
      throw EfsLanguageError(QStringLiteral("Language '%1' not found").arg(Name));
  }

  // "function <name>: Variant; begin Result := <expr> end; begin end."
  bool MakeILScript(const String& Text, TfsXMLDocument* Doc) override {
    const int f = Text.indexOf(QLatin1String("function "));
    // The first colon is the one before the return type, so it also ends the function's name.
    const int colon = Text.indexOf(QLatin1Char(':'));
    const int a = Text.indexOf(QLatin1String("Result := "));
    // The program's closing " end." has a full stop and does not match, so the last " end;" is the
    // one that closes the function.
    const int b = Text.lastIndexOf(QLatin1String(" end;"));
    if (f < 0 || colon < 0 || a < 0 || b < a) {
      FProg->SetErrorMsg(QStringLiteral("Statement expected"));
      FProg->SetErrorPos(QStringLiteral("1:1"));
      return false;
    }
    // The 10 is the length of "Result := ". For "Result := 4 * end;" the text cut out is "4 *",
    // and its trailing operator is what the next check refuses.
    const String expr = Text.mid(a + 10, b - a - 10).trimmed();
    if (expr.isEmpty() || expr.endsWith(QLatin1Char('*'))) {
      FProg->SetErrorMsg(QStringLiteral("Expression expected"));
      // b counts from 0 and the reported column from 1: in the F3 program below, b is 41 and the
      // position becomes "1:42".
      FProg->SetErrorPos(QStringLiteral("1:%1").arg(b + 1));
      return false;
    }
    Doc->Root()->SetName(QStringLiteral("program"));
    TfsXMLItem* fn = Doc->Root()->Add();
    fn->SetName(QStringLiteral("function"));
    // The 9 is the length of "function ". With f = 0 and the colon at 11, as in "function F1:
    // Variant", the two characters "F1" are taken.
    fn->SetProp(QStringLiteral("name"), Text.mid(f + 9, colon - f - 9).trimmed());
    fn->SetProp(QStringLiteral("expr"), expr);
    return true;
  }

  // The expression is "a * b" of two integers, or one name.
  void ParseILScript(TfsXMLDocument* Doc) override {
    for (int i = 0; i < Doc->Root()->Count(); ++i) {
      TfsXMLItem* fn = Doc->Root()->Items(i);
      const String name = fn->GetProp(QStringLiteral("name"));
      // The function is added to FProg before its body is built, because the expression and the
      // assignment below belong to the function's own inner script, lp.
      auto* proc = FProg->Add(name, std::make_unique<TfsProcVariable>(name, fvtVariant, String(), FProg, true));
      TfsScript* lp = proc->Prog();
      // "2 * 3" splits into two parts, which are trimmed and read as integers. A text without '*'
      // gives one part, which is taken as a name.
      const QStringList parts = fn->GetProp(QStringLiteral("expr")).split(QLatin1Char('*'));
      std::unique_ptr<TfsExpression> value;
      if (parts.size() == 2) {
        value = Expr(lp, {Variant(parts[0].trimmed().toInt()), Op{"*"}, Variant(parts[1].trimmed().toInt())});
      } else {
        TfsCustomVariable* item = lp->Find(parts[0].trimmed());
        if (!item) {
          // There is no return value to carry the failure, so the message set here is the only
          // sign of it.
          FProg->SetErrorMsg(QStringLiteral("Undeclared identifier: '%1'").arg(parts[0].trimmed()));
          return;
        }
        value = Expr(lp, {item});
      }
      // Assigning to RefItem is what gives the function its result, as "Result :=" does in the
      // source.
      lp->Statement()->Add(Assign(lp, proc->RefItem(), std::move(value)));
      FProg->AddCodeLine(String(), QStringLiteral("1:1"));
    }
  }

  // Only the "name" property is read, not the item's own name. A failure gives a null pointer with
  // the reason in the script's ErrorMsg.
  std::unique_ptr<TfsDesignator> BuildDesignator(TfsXMLItem* Xml) override {
    const String name = Xml->GetProp(QStringLiteral("name"));
    TfsCustomVariable* item = FProg->Find(name);
    if (!item) {
      FProg->SetErrorMsg(QStringLiteral("Undeclared identifier: '%1'").arg(name));
      return nullptr;
    }
    auto d = std::make_unique<TfsDesignator>(FProg);
    d->AddStep(item);
    d->Finalize();
    return d;
  }

 private:
  TfsScript* FProg;
};

class ScriptFrontEnd : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    // The factory is installed outside any one script, so TearDown has to take it out again or it
    // would stay in place for later tests.
    fsSetFrontEnd([](TfsScript* p) { return std::make_unique<TFakeFrontEnd>(p); });
  }
  void TearDown() override { fsSetFrontEnd(nullptr); }
};

}  // namespace

TEST_F(ScriptFrontEnd, UnknownLanguages) {
  prog->SetSyntaxType(QStringLiteral("Cobol"));
  try {
    prog->Compile();
    ADD_FAILURE();
  } catch (const EfsLanguageError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language 'Cobol' not found"));
  }
  // With no front end installed, even the language the fake accepts must be refused, with the same
  // wording. This time Run is the entry point, so it has to report the error as Compile does.
  fsSetFrontEnd(nullptr);
  prog->SetSyntaxType(QStringLiteral("RovaduDadudo"));
  try {
    prog->Run();
    ADD_FAILURE();
  } catch (const EfsLanguageError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language 'RovaduDadudo' not found"));
  }
}

TEST_F(ScriptFrontEnd, CompileReportsErrorsAndAddsToWhatIsThere) {
  prog->Lines()->SetText(QStringLiteral("function F1: Variant; begin Result := 2 * 3 end; begin end."));
  EXPECT_TRUE(prog->Compile());
  prog->Lines()->SetText(QStringLiteral("function F2: Variant; begin Result := 4 * 5 end; begin end."));
  // F2 is never compiled explicitly, so Run must compile the new text itself. F1 must survive that
  // second compile, which is why both functions are called afterwards.
  EXPECT_TRUE(prog->Run());
  EXPECT_EQ(prog->CallFunction(QStringLiteral("F1"), Variant()).AsInteger(), 6);
  EXPECT_EQ(prog->CallFunction(QStringLiteral("F2"), Variant()).AsInteger(), 20);
  EXPECT_TRUE(prog->IsExecutableLine(1));

  prog->Lines()->SetText(QStringLiteral("function F3: Variant; begin Result := 4 * end; begin end."));
  EXPECT_FALSE(prog->Compile());
  EXPECT_EQ(prog->ErrorMsg(), QStringLiteral("Expression expected"));
  EXPECT_FALSE(prog->ErrorPos().isEmpty());
  EXPECT_FALSE(prog->Run());
  // A good compile after a failed one must clear the old message and position.
  prog->Lines()->SetText(QStringLiteral("function F4: Variant; begin Result := 1 * 1 end; begin end."));
  EXPECT_TRUE(prog->Compile());
  EXPECT_TRUE(prog->ErrorMsg().isEmpty());
  EXPECT_TRUE(prog->ErrorPos().isEmpty());
}

TEST_F(ScriptFrontEnd, Evaluate) {
  int lines = 0;
  prog->OnRunLine = [&lines](TfsScript*, const String&, const String&) { ++lines; };
  EXPECT_EQ(prog->Evaluate(QStringLiteral("6 * 7")).AsInteger(), 42);
  EXPECT_FALSE(prog->EvaluteRiseError());
  EXPECT_EQ(lines, 0);  // the line hook is off while evaluating
  // A failed evaluation does not throw: the error message comes back as the value, and
  // EvaluteRiseError tells it from a real text result.
  EXPECT_EQ(prog->Evaluate(QStringLiteral("6 *")).AsString(), QStringLiteral("Expression expected"));
  EXPECT_TRUE(prog->EvaluteRiseError());
  // The hook must be back in place after the evaluations, including the failed one.
  EXPECT_TRUE(bool(prog->OnRunLine));

  // a watch inside a running routine sees its parameters
  TfsScript* p = prog.get();
  Variant seen;
  // Peek stands in for a debugger stopped inside a routine: it evaluates "v" while Watch is still
  // running. It is added before Watch because the body of Watch looks it up by name.
  p->AddMethod(QStringLiteral("procedure Peek"),
               TfsCallMethodEvent([p, &seen](TObject*, TClass, const String&, Variant&) {
                 seen = p->Evaluate(QStringLiteral("v"));
                 return Variant();
               }));
  TfsProcVariable* watch = Routine(p, "Watch", fvtVariant, String(), false);
  Param(watch, "v", fvtInt, QStringLiteral("Integer"));
  watch->Prog()->Statement()->Add(Call(watch->Prog(), Path(watch->Prog(), {p->Find(QStringLiteral("Peek"))})));
  // The main program calls Watch(5), Watch calls Peek, and the evaluation in there must find the
  // parameter and give 5.
  p->Statement()->Add(Call(p, Path(p, {watch}, {{Const(p, Variant(5))}})));
  p->Execute();
  EXPECT_EQ(seen.AsInteger(), 5);
  EXPECT_EQ(p->ProgRunning(), nullptr);
  // Shows that the hook does fire in an ordinary run, so the zero checked earlier was not just a
  // hook that never works.
  EXPECT_GT(lines, 0);
}

TEST_F(ScriptFrontEnd, IntermediateCodeRoundTrip) {
  prog->Lines()->SetText(QStringLiteral("function G: Variant; begin Result := 3 * 4 end; begin end."));
  TMemoryStream il;
  ASSERT_TRUE(prog->GetILCode(il));
  EXPECT_EQ(prog->Find(QStringLiteral("G")), nullptr);  // written out, not built
  EXPECT_TRUE(il.Bytes().startsWith("<?xml"));

  TfsScript other(nullptr);
  // Writing left the position at the end of the stream, so it is rewound before reading.
  il.SetPosition(0);
  ASSERT_TRUE(other.SetILCode(il));
  EXPECT_EQ(other.CallFunction(QStringLiteral("G"), Variant()).AsInteger(), 12);

  // a truncated intermediate script is refused whole
  TfsScript third(nullptr);
  // Dropping the last 12 bytes leaves the XML without its proper end. The error must come before
  // anything is built, so G must not exist in the third script.
  TMemoryStream cut(il.Bytes().left(il.Bytes().size() - 12));
  try {
    third.SetILCode(cut);
    ADD_FAILURE();
  } catch (const EfsXMLError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
  }
  EXPECT_EQ(third.Find(QStringLiteral("G")), nullptr);
}

TEST_F(ScriptFrontEnd, LateBindingResolvesOnFirstUse) {
  TfsScript* p = prog.get();
  Var(p, "Target", fvtInt, Variant(5));
  TfsDesignator d(p);
  auto xml = std::make_unique<TfsXMLItem>();
  xml->SetName(QStringLiteral("designator"));
  xml->SetProp(QStringLiteral("name"), QStringLiteral("Target"));
  // The designator has no steps yet, only the XML that names its target. The first GetValue
  // resolves it through BuildDesignator and drops the XML, and the later SetValue must reach the
  // same variable.
  d.SetLateBindingXmlSource(std::move(xml));
  EXPECT_EQ(d.GetValue().AsInteger(), 5);
  EXPECT_EQ(d.LateBindingXmlSource(), nullptr);
  d.SetValue(Variant(6));
  EXPECT_EQ(p->Variables(QStringLiteral("Target")).AsInteger(), 6);

  TfsDesignator bad(p);
  auto xml2 = std::make_unique<TfsXMLItem>();
  xml2->SetProp(QStringLiteral("name"), QStringLiteral("Nope"));
  bad.SetLateBindingXmlSource(std::move(xml2));
  try {
    // Here BuildDesignator returns null, and the message it left in the script must arrive as the
    // text of the exception.
    bad.GetValue();
    ADD_FAILURE();
  } catch (const EfsError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Undeclared identifier: 'Nope'"));
  }
  EXPECT_EQ(bad.LateBindingXmlSource(), nullptr);  // dropped all the same
}
