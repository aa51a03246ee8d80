/*
 * Exercises TfsScript as a table of named items and as a program that compiles and runs. Items go
 * in through the Add calls, are found by name without regard to case, and leave by Remove, by
 * owner tag or with the bindings. The fixture hands each test a new program with the basic type
 * names in place, because the declarations here refer to types by text. Several tests make further
 * programs to tell apart what is local, what comes from a parent and what comes from shared
 * registrations. The list of binding modules is shared by the programs, so a test that adds to it
 * takes its entry out again.
 */
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "script/ClassBindings.h"
#include "script/XMLDocument.h"
#include "script_fixture.h"
#include "tree_builder_fixture.h"

using namespace tb;

namespace {

class ScriptProgram : public ScriptFixture {};

// A binding module that registers one class and one constant.
class TTestModule : public TfsRTTIModule {
 public:
  explicit TTestModule(TfsScript* s) : TfsRTTIModule(s) {
    // The second argument names the ancestor class by text; the class itself is looked up later as
    // TComponent.
    s->AddClass(TComponent::StaticClass(), QStringLiteral("TPersistent"));
    // Reading 42 back under this name tells a test that the module has run for its program.
    s->AddConst(QStringLiteral("ModuleConst"), QStringLiteral("Integer"), Variant(42));
  }
};

// Keeps the factory in the list for the life of the object. The destructor takes off whatever
// stands last, so registrations must nest: an entry appended later has to be gone before this
// object is destroyed.
struct ModuleRegistration {
  ModuleRegistration() {
    // The list holds factories, not modules, so a module is built for the script that is passed
    // in.
    fsRTTIModules().push_back([](TfsScript* s) { return std::make_unique<TTestModule>(s); });
  }
  ~ModuleRegistration() { fsRTTIModules().pop_back(); }
};

}  // namespace

TEST_F(ScriptProgram, LookupIgnoresCaseAndNewestWins) {
  prog->AddVariable(QStringLiteral("Total"), QStringLiteral("Integer"), Variant(1));
  EXPECT_EQ(prog->FindLocal(QStringLiteral("TOTAL"))->GetValue().AsInteger(), 1);
  // a second item of the same name added directly shadows the first
  auto* newer =
      prog->Add(QStringLiteral("total"), std::make_unique<TfsVariable>(QStringLiteral("total"), fvtInt, String()));
  // The two items hold 1 and 2, so the value read tells which of them answered.
  newer->SetValue(Variant(2));
  EXPECT_EQ(prog->Find(QStringLiteral("Total")), newer);
  // taken out and handed back, not freed
  std::unique_ptr<TObject> taken = prog->Remove(newer);
  // The pointer returned by Remove owns the item, so newer stays valid until taken goes out of
  // scope.
  EXPECT_EQ(taken.get(), newer);
  // With the newer item out, the older one answers again: adding a second item hid the first and
  // did not overwrite it.
  EXPECT_EQ(prog->Find(QStringLiteral("Total"))->GetValue().AsInteger(), 1);
  // Remove of an item that is not in the table fails
  TfsVariable stray(QStringLiteral("x"), fvtInt, String());
  EXPECT_THROW(prog->Remove(&stray), EListError);

  // lookup through the parent chain; a registration of a name the parent
  // holds does nothing
  TfsScript child(nullptr);
  // The child is a local of the test and is destroyed before the fixture's prog, so its parent
  // outlives it.
  child.SetParent(prog.get());
  EXPECT_EQ(child.FindLocal(QStringLiteral("Total")), nullptr);
  EXPECT_NE(child.Find(QStringLiteral("total")), nullptr);
  // The name is already visible through the parent, so the 9 is dropped: no local item appears and
  // the value read stays 1.
  child.AddVariable(QStringLiteral("Total"), QStringLiteral("Integer"), Variant(9));
  EXPECT_EQ(child.FindLocal(QStringLiteral("Total")), nullptr);
  EXPECT_EQ(child.Variables(QStringLiteral("Total")).AsInteger(), 1);
  // writing a name nobody has creates a Variant variable in the program
  child.SetVariables(QStringLiteral("Fresh"), Variant(QStringLiteral("v")));
  ASSERT_NE(child.FindLocal(QStringLiteral("fresh")), nullptr);
  EXPECT_EQ(child.FindLocal(QStringLiteral("fresh"))->Typ(), fvtVariant);
  // Reading a name that neither program holds gives Null and raises no error.
  EXPECT_TRUE(child.Variables(QStringLiteral("nothing")).IsNull());
}

TEST_F(ScriptProgram, EnumsConstantsAndTypes) {
  // The list separates names by a comma with or without a blank after it; the lookups below use
  // the bare names, so the blank must not become part of a name.
  prog->AddEnum(QStringLiteral("TColorKind"), QStringLiteral("ckRed, ckGreen,ckBlue"));
  prog->AddEnumSet(QStringLiteral("TStyles"), QStringLiteral("fsBold, fsItalic,fsUnderline"));
  const char* names[] = {"ckRed", "ckGreen", "ckBlue"};
  const char* setNames[] = {"fsBold", "fsItalic", "fsUnderline"};
  for (int i = 0; i < 3; ++i) {
    TfsCustomVariable* e = prog->Find(QString::fromLatin1(names[i]));
    ASSERT_NE(e, nullptr);
    // Members of an enumeration count up from 0 in the order of the list.
    EXPECT_EQ(e->GetValue().AsInteger(), i);
    EXPECT_EQ(e->Typ(), fvtEnum);
    EXPECT_EQ(e->TypeName(), QStringLiteral("TColorKind"));
    EXPECT_TRUE(e->IsReadOnly());
    // Members of a set type get one bit each, here 1, 2 and 4, so that a sum of them still tells
    // which are present.
    EXPECT_EQ(prog->Find(QString::fromLatin1(setNames[i]))->GetValue().AsInteger(), 1 << i);
  }
  EXPECT_EQ(prog->Find(QStringLiteral("TColorKind"))->Typ(), fvtEnum);

  // 2.5 lies halfway between two integers and is rounded to the even one, 2, as in the first row
  // of the conversion table in the next test.
  prog->AddConst(QStringLiteral("Limit"), QStringLiteral("Integer"), Variant(2.5));
  TfsCustomVariable* limit = prog->Find(QStringLiteral("Limit"));
  EXPECT_EQ(limit->GetValue().VType(), varInteger);
  EXPECT_EQ(limit->GetValue().AsInteger(), 2);  // converted to the constant's type
  // Writing to a constant is ignored without an exception, so a caller learns of it only by
  // reading the value back.
  limit->SetValue(Variant(10));
  EXPECT_EQ(limit->GetValue().AsInteger(), 2);  // read-only
  prog->AddConst(QStringLiteral("Limit"), QStringLiteral("Integer"), Variant(99));
  EXPECT_EQ(prog->Find(QStringLiteral("Limit"))->GetValue().AsInteger(), 2);  // first registration wins

  prog->AddType(QStringLiteral("TMoney"), fvtFloat);
  EXPECT_NE(dynamic_cast<TfsTypeVariable*>(prog->Find(QStringLiteral("TMoney"))), nullptr);
  // TMoney stands for fvtFloat, so the integer 3 is converted and stored as a Double.
  prog->AddVariable(QStringLiteral("Cash"), QStringLiteral("TMoney"), Variant(3));
  EXPECT_EQ(prog->Find(QStringLiteral("Cash"))->GetValue().VType(), varDouble);
}

TEST_F(ScriptProgram, TypedAssignmentConversions) {
  // One row assigns in to a variable of the given type and expects out, compared by type code as
  // well as by value: 7 put into an Int64 variable must come back as an Int64, not as an Integer.
  struct Case {
    TfsVarType type;
    Variant in;
    Variant out;  // Unassigned: a conversion or overflow error
  } cases[] = {
      {fvtInt, Variant(2.5), Variant(2)},
      {fvtInt, Variant(3.5), Variant(4)},
      {fvtInt, Variant(QStringLiteral("123")), Variant(123)},
      {fvtInt, Variant(), Variant(0)},
      {fvtInt, Variant(QStringLiteral("12a")), Variant()},
      {fvtInt, Variant::Null(), Variant()},
      {fvtInt, Variant(static_cast<long long>(5000000000LL)), Variant()},
      {fvtInt64, Variant(static_cast<long long>(5000000000LL)), Variant(static_cast<long long>(5000000000LL))},
      {fvtInt64, Variant(7), Variant(static_cast<long long>(7))},
      {fvtFloat, Variant(3), Variant(3.0)},
      {fvtFloat, Variant(), Variant(0.0)},
      {fvtBool, Variant(), Variant(false)},
      {fvtBool, Variant(true), Variant(true)},
      {fvtString, Variant(12), Variant(QStringLiteral("12"))},
      {fvtString, Variant(), Variant(String())},
      {fvtVariant, Variant(2.5), Variant(2.5)},
      {fvtEnum, Variant(3), Variant(3)},
  };
  for (const Case& c : cases) {
    // A new variable for each row keeps a value left by one conversion from hiding the failure of
    // the next.
    TfsVariable v(QStringLiteral("v"), c.type, String());
    // Unassigned marks an expected error only in the out column. In the in column it is a real
    // input, which becomes 0, False or the empty text according to the type.
    if (c.out.IsEmpty()) {
      EXPECT_THROW(v.SetValue(c.in), EVariantError) << int(c.type) << " " << qPrintable(VarToStr(c.in));
      continue;
    }
    v.SetValue(c.in);
    EXPECT_EQ(v.GetValue().VType(), c.out.VType()) << int(c.type) << " " << qPrintable(VarToStr(c.in));
    EXPECT_TRUE(VarSameValue(v.GetValue(), c.out)) << int(c.type) << " " << qPrintable(VarToStr(c.in));
  }
  // string variables keep text; parameters take values unconverted
  TfsStringVariable s(QStringLiteral("s"), fvtString, String());
  s.SetValue(Variant(5));
  // The number 5 is turned into text on assignment, so the type code read back is that of a
  // string.
  EXPECT_EQ(s.GetValue().VType(), varUString);
  TfsParamItem p(QStringLiteral("p"), fvtInt, QStringLiteral("Integer"), false, false);
  p.SetValue(Variant(QStringLiteral("text")));
  EXPECT_EQ(p.GetValue().AsString(), QStringLiteral("text"));
}

TEST_F(ScriptProgram, HostHookAnswersReads) {
  String askedName;
  // The hook is asked on a read, before the stored value is used, and a result other than Null
  // takes the place of that value for this read.
  prog->OnGetVarValue = [&](const String& name, TfsVarType, const Variant& old) -> Variant {
    askedName = name;
    if (name == QLatin1String("Hooked")) return Variant(100);
    return Variant::Null();  // Null: the stored value stands
  };
  prog->AddVariable(QStringLiteral("Hooked"), QStringLiteral("Integer"), Variant(1));
  prog->AddVariable(QStringLiteral("Plain"), QStringLiteral("Integer"), Variant(2));
  EXPECT_EQ(prog->Variables(QStringLiteral("Hooked")).AsInteger(), 100);
  // PValue points at the stored Variant itself and goes round the hook, which shows that answering
  // 100 did not overwrite the 1.
  EXPECT_EQ(*prog->Find(QStringLiteral("Hooked"))->PValue() == Variant(1), true);  // stored value untouched
  EXPECT_EQ(prog->Variables(QStringLiteral("Plain")).AsInteger(), 2);
  EXPECT_EQ(askedName, QStringLiteral("Plain"));
}

TEST_F(ScriptProgram, MethodsAndObjects) {
  prog->AddMethod(QStringLiteral("function Twice(x: Integer): Integer"),
                  TfsCallMethodEvent([](TObject*, TClass, const String& name, Variant& params) {
                    // The handler receives the name in upper case, although the declaration spells
                    // it Twice. A handler that serves several methods has to compare against the
                    // upper-case form.
                    EXPECT_EQ(name, QStringLiteral("TWICE"));
                    return Variant(params[0].AsInteger() * 2);
                  }),
                  QStringLiteral("ctMath"));
  auto* m = dynamic_cast<TfsMethodHelper*>(prog->Find(QStringLiteral("twice")));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Description(), QStringLiteral("Twice"));  // empty description: the name
  EXPECT_EQ(m->Category(), QStringLiteral("ctMath"));
  // A call without the compiler has two steps: put the argument into the parameter item, then read
  // the method's value, which runs the handler. 21 gives 42.
  m->Params(0)->SetValue(Variant(21));
  EXPECT_EQ(m->GetValue().AsInteger(), 42);

  // The object is a local of the test, so the program only refers to it and must not free it.
  TComponent owner(nullptr);
  prog->AddObject(QStringLiteral("Owner"), &owner);
  TfsCustomVariable* o = prog->Find(QStringLiteral("Owner"));
  EXPECT_EQ(o->TypeName(), QStringLiteral("TComponent"));
  EXPECT_EQ(o->GetValue().AsObject(), &owner);
}

TEST_F(ScriptProgram, ClearKeepsBindingsAndClearItemsTakesOneOwner) {
  // The registration has to exist before AddRTTI, which runs the factories that are in the list at
  // that moment.
  ModuleRegistration reg;
  prog->AddRTTI();
  prog->AddRTTI();  // once only
  ASSERT_NE(prog->FindClass(QStringLiteral("TComponent")), nullptr);
  EXPECT_EQ(prog->Variables(QStringLiteral("ModuleConst")).AsInteger(), 42);

  int tag = 0;
  // Items added from here on carry this mark until it is changed. The address of the local serves
  // as the owner's identity.
  prog->SetAddedBy(&tag);
  prog->AddVariable(QStringLiteral("Mine"), QStringLiteral("Integer"), Variant(1));
  prog->SetAddedBy(nullptr);
  prog->AddVariable(QStringLiteral("Other"), QStringLiteral("Integer"), Variant(2));
  prog->Statement()->Add(Break(prog.get()));
  // Removes the items that carry the mark and also empties the main statement, whoever added to
  // it; items with another mark stay.
  prog->ClearItems(&tag);
  EXPECT_EQ(prog->Find(QStringLiteral("Mine")), nullptr);
  EXPECT_NE(prog->Find(QStringLiteral("Other")), nullptr);
  EXPECT_EQ(prog->Statement()->Count(), 0);

  prog->SetErrorMsg(QStringLiteral("x"));
  prog->Clear();
  EXPECT_EQ(prog->Find(QStringLiteral("Other")), nullptr);
  EXPECT_EQ(prog->Find(QStringLiteral("Integer")), nullptr);  // registered without the bindings tag
  EXPECT_NE(prog->FindClass(QStringLiteral("TComponent")), nullptr);
  EXPECT_TRUE(prog->ErrorMsg().isEmpty());

  prog->ClearRTTI();
  EXPECT_EQ(prog->FindClass(QStringLiteral("TComponent")), nullptr);
  // ClearRTTI also lifts the once-only rule, so the bindings can be registered a second time.
  prog->AddRTTI();
  EXPECT_NE(prog->FindClass(QStringLiteral("TComponent")), nullptr);
}

// Literals are kept once per program and shared by its routines: a routine
// that outlives the program's statements (another owner's items cleared)
// still reads its own, and a fresh compile starts anew.
TEST_F(ScriptProgram, RoutinesKeepTheirLiteralsWhenTheStatementsGo) {
  // The literal 40 stands both in Caption and in the main body, so the two share one constant of
  // the program.
  prog->Lines()->SetText(
      QStringLiteral("function Caption(n: Integer): String;\r\nbegin\r\n  Result := 'n=' + IntToStr(n + 40)\r\nend;\r\n"
                     "begin\r\n  Caption(40)\r\nend."));
  prog->AddMethod(QStringLiteral("function IntToStr(i: Integer): String"),
                  TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& p) {
                    return Variant(String::number(p[0].AsInteger()));
                  }));
  ASSERT_TRUE(prog->Compile()) << prog->ErrorMsg().toStdString();
  int tag = 0;
  // No item carries this mark, so only the main statement and the program's hold on its literals
  // go, while Caption stays in the table.
  prog->ClearItems(&tag);
  // The loop makes many new constants, 40 among them, so a literal that Caption had merely pointed
  // at would probably be overwritten before the call below.
  for (int i = 0; i < 1000; ++i) prog->SharedConstant(Variant(i));  // the program's own, made anew
  EXPECT_EQ(prog->CallFunction(QStringLiteral("Caption"), VarArrayOf({Variant(2)})).AsString(), QStringLiteral("n=42"));
  prog->Lines()->SetText(QStringLiteral("var n: Integer;\r\nbegin\r\n  n := 40 + 2\r\nend."));
  ASSERT_TRUE(prog->Compile());
  prog->Execute();
  EXPECT_EQ(prog->Variables(QStringLiteral("n")).AsInteger(), 42);
}

TEST_F(ScriptProgram, ProgramsSharingTheRegistrationsKeepTheirOwnExceptionVariables) {
  TfsScript a(nullptr), b(nullptr);
  a.UseSharedRTTI();
  b.UseSharedRTTI();
  EXPECT_TRUE(a.HasRTTI());
  // HasRTTI is also true for shared registrations, whereas RTTIAdded tells only whether this
  // program ran the modules into its own table.
  EXPECT_FALSE(a.RTTIAdded());
  ASSERT_NE(a.FindClass(QStringLiteral("TComponent")), nullptr);
  EXPECT_EQ(a.FindClass(QStringLiteral("TComponent")), b.FindClass(QStringLiteral("TComponent"))) << "one registration";
  EXPECT_EQ(a.FindLocal(QStringLiteral("TComponent")), nullptr);

  // StrToInt raises on 'x' and the empty except part swallows it; what remains visible is the
  // message left in the exception variable of the program that ran.
  a.Lines()->SetText(QStringLiteral("begin try StrToInt('x') except end; end."));
  ASSERT_TRUE(a.Compile()) << qPrintable(a.ErrorMsg());
  a.Execute();
  EXPECT_FALSE(a.Variables(QStringLiteral("ExceptionMessage")).AsString().isEmpty());
  EXPECT_TRUE(b.Variables(QStringLiteral("ExceptionMessage")).AsString().isEmpty()) << "each program its own";
  EXPECT_EQ(b.Evaluate(QStringLiteral("IntToStr(6 * 7)")).AsString(), QStringLiteral("42"));

  // A module that joins later reaches the programs made after it.
  ModuleRegistration reg;
  TfsScript c(nullptr);
  c.UseSharedRTTI();
  EXPECT_EQ(c.Variables(QStringLiteral("ModuleConst")).AsInteger(), 42);
  // Program a took the shared registrations before the module joined, so it does not see the
  // constant.
  EXPECT_EQ(a.Find(QStringLiteral("ModuleConst")), nullptr);
  c.Clear();
  EXPECT_NE(c.FindLocal(QStringLiteral("ExceptionMessage")), nullptr) << "kept as a registration";
}

TEST_F(ScriptProgram, ExecutableLines) {
  prog->AddCodeLine(String(), QStringLiteral("3:5"));
  prog->AddCodeLine(QStringLiteral("util"), QStringLiteral("7:1"));
  EXPECT_TRUE(prog->IsExecutableLine(3));
  EXPECT_FALSE(prog->IsExecutableLine(4));
  EXPECT_FALSE(prog->IsExecutableLine(7));
  EXPECT_TRUE(prog->IsExecutableLine(7, QStringLiteral("util")));
}

TEST_F(ScriptProgram, LinesTextEndsEveryLine) {
  // A bare line feed counts as a line end on input, while the text read back uses CR LF and ends
  // the last line too.
  prog->Lines()->SetText(QStringLiteral("a\nb"));
  EXPECT_EQ(prog->LinesText(), QStringLiteral("a\r\nb\r\n"));
  TStringList other;
  other.Add(QStringLiteral("c"));
  prog->SetLines(&other);  // copies
  other.Clear();
  EXPECT_EQ(prog->LinesText(), QStringLiteral("c\r\n"));
  // The include path of a new program holds one entry, the empty string.
  EXPECT_EQ(prog->IncludePath()->Count(), 1);
  EXPECT_EQ(prog->IncludePath()->Strings(0), String());
}

TEST_F(ScriptProgram, PublishedProperties) {
  SetPropValue(prog.get(), QStringLiteral("SyntaxType"), Variant(QStringLiteral("JScript")));
  EXPECT_EQ(prog->SyntaxType(), QStringLiteral("JScript"));
  TStringList text;
  text.Add(QStringLiteral("x"));
  SetObjectProp(prog.get(), QStringLiteral("Lines"), &text);
  EXPECT_EQ(prog->LinesText(), QStringLiteral("x\r\n"));
  // Setting the property copied the text: the getter still returns the program's own list and not
  // the local one.
  EXPECT_EQ(GetObjectProp(prog.get(), QStringLiteral("Lines")), prog->Lines());
}
