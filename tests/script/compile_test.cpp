// Compiler messages: each produced by a small source and reported at the
// position of the element being built (just after a name or operator, at
// the first character of a statement or declaration), and syntax errors
// of each language at the position where the missing part was expected.

#include "lang_fixture.h"

namespace {

// Checks the messages and positions the script compiler reports, using small sources in several
// script languages. TBox is a host class for those sources, with an index property, a constructor,
// methods and an event that TBoxChangeEvent connects to a script routine. ScriptCompile registers
// it in Prepare together with the function Pair. The table tests call Renew, compile a row, and
// then compare the error text and position kept in prog. Two tests also run a script: one reads
// Variant arrays passed through routines, the other fires the event.
class TBox : public TObject {
  RTL_CLASS(TBox, TObject)
 public:
  int Cells[4] = {};
  std::function<void(TObject*)> OnChange;
};

class TBoxChangeEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String&) override {
    // The lambda keeps a bare pointer to this event, so OnChange must be emptied before the event
    // object goes away. The second callback given to AddEvent in Prepare does that.
    static_cast<TBox*>(Instance())->OnChange = [this](TObject* Sender) {
      // The handler gets one argument, the sender, which matches the single parameter of Changed
      // in the EventHandlers source.
      Variant params = VarArrayOf({VarFromObject(Sender)});
      CallHandler(params);
    };
    return true;
  }
};

class ScriptCompile : public LangFixture {
 protected:
  // The base class prepares the script first, then the names used by the sources are added. A row
  // that uses TBox or Pair would otherwise stop at an unknown name instead of the message it is
  // meant to produce.
  void Prepare(TfsScript* p) override {
    LangFixture::Prepare(p);
    TfsClassVariable* box = p->AddClass(TBox::StaticClass(), String());
    box->AddIndexProperty(QStringLiteral("Cells"), QStringLiteral("Integer"), QStringLiteral("Integer"),
                          TfsCallMethodEvent([](TObject* o, TClass, const String& name, Variant& params) {
                            // One handler serves both reading and writing. The mask keeps the
                            // index within the four cells, so 5 reaches cell 1 and -1 reaches cell
                            // 3.
                            int& cell = static_cast<TBox*>(o)->Cells[params[0].AsInteger() & 3];
                            // params[1] is read only for the write access, whose name ends in
                            // ".SET"; a read uses the index alone.
                            if (name.endsWith(QLatin1String(".SET"))) cell = params[1].AsInteger();
                            return Variant(cell);
                          }));
    box->AddConstructor(
        QStringLiteral("constructor Create"),
        TfsCallMethodEvent([](TObject*, TClass, const String&, Variant&) { return VarFromObject(new TBox); }));
    box->AddMethod(QStringLiteral("procedure Change"),
                   TfsCallMethodEvent([](TObject* o, TClass, const String&, Variant&) {
                     // Calling an empty std::function throws std::bad_function_call, so Change
                     // does nothing while no handler is set.
                     if (auto& f = static_cast<TBox*>(o)->OnChange) f(o);
                     return Variant();
                   }));
    box->AddMethod(QStringLiteral("procedure Free"),
                   TfsCallMethodEvent([](TObject* o, TClass, const String&, Variant&) {
                     // This deletes the object that Create made with new, so a script must not use
                     // the box after Free.
                     delete o;
                     return Variant();
                   }));
    // The first callback builds the event object that ties a box to a script routine, and the
    // second disconnects the box by emptying OnChange.
    box->AddEvent(
        QStringLiteral("OnChange"),
        [](TObject* o, TfsProcVariable* h) -> std::unique_ptr<TfsCustomEvent> {
          return std::make_unique<TBoxChangeEvent>(o, h);
        },
        [](TObject* o, const String&) {
          static_cast<TBox*>(o)->OnChange = nullptr;
          return true;
        });
    p->AddMethod(QStringLiteral("function Pair(a: Integer; b: String = 'x'): String"),
                 TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& params) {
                   // Both arguments are read as strings and joined, so Pair(1, 'y') gives "1y".
                   return Variant(params[0].AsString() + params[1].AsString());
                 }));
  }
};

}  // namespace

TEST_F(ScriptCompile, TheCompilerMessages) {
  // Positions are line:column, counted from 1. In "begin x := 1 end." the name x stands in column
  // 7, and the message is reported just after it, at 1:8.
  const struct {
    const char* source;
    const char* message;
    const char* pos;
  } cases[] = {
      {"var a: Integer; a: String;\nbegin end.", "Identifier redeclared: 'a'", "1:18"},
      {"var a: TFoo;\nbegin end.", "Unknown type: 'TFoo'", "1:12"},
      {"var s: String;\nbegin s := 'a' * 2 end.", "Incompatible types", "2:17"},
      {"var i: Integer;\nbegin i := 'x' end.", "Incompatible types: 'Integer', 'String'", "2:7"},
      {"var i: Integer;\nbegin i := Pair(1, 2) end.", "Incompatible types: 'String', 'Integer'", "2:20"},
      {"begin x := 1 end.", "Undeclared identifier: 'x'", "1:8"},
      {"var i: Integer;\nbegin with i do Print(1) end.", "Class type required", "2:12"},
      {"var b: TBox;\nbegin b.Cells.Size := 1 end.", "Index required", "2:14"},
      {"var s: String;\nbegin s.Length end.", "Strings doesn't have properties or methods", "2:15"},
      {"var b: TBox;\nbegin b[0] := 1 end.", "Class TBox does not have a default property", "2:9"},
      {"var i: Integer;\nbegin i[0] := 1 end.", "Array type required", "2:9"},
      {"var v: Variant;\nbegin v := @Print.Value end.", "Variable required", "2:13"},
      {"begin Print() end.", "Not enough actual parameters", "1:12"},
      {"begin Print(1, 2) end.", "Too many actual parameters", "1:12"},
      {"const C = 1;\nbegin C := 2 end.", "Left side cannot be assigned to", "2:7"},
      {"var s: String;\nbegin for s := 1 to 2 do Print(s) end.", "For loop variable must be numeric variable", "2:12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Rows declare the same names again, such as i and s, so a new start keeps one row's
    // declarations and error out of the next.
    Renew();
    EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), QString::fromUtf8(c.source)));
    EXPECT_EQ(prog->ErrorMsg().toStdString(), std::string(c.message));
    EXPECT_EQ(prog->ErrorPos().toStdString(), std::string(c.pos));
    EXPECT_EQ(prog->ErrorUnit(), String());
  }
  // This call stands outside the try block: an unknown language name must be accepted here and
  // refused only by Compile.
  prog->SetSyntaxType(QStringLiteral("Cobol"));
  try {
    prog->Compile();
    ADD_FAILURE();
  } catch (const EfsLanguageError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language 'Cobol' not found"));
  }
}

// A type name is no value in any language: indexed, followed by a member or
// read whole, it is refused where it stands (the compiler once followed
// the type Array to an element accessor it has not). A parameter or result
// declared Array holds a Variant array and is indexed as one.
TEST_F(ScriptCompile, TypeNamesAreNoValues) {
  const struct {
    const char* lang;
    const char* source;
    const char* pos;
  } cases[] = {
      {"JScript", "array[1]", "1:6"},
      {"JScript", "var x = array;", "1:14"},
      {"V++Irovov", "{ array.x; }", "1:8"},
      {"DozuvUzizuv", "x = array.y", "1:10"},
      {"RovaduDadudo", "begin Print(Integer[0]) end.", "1:20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Renew();
    EXPECT_FALSE(Compile(QString::fromLatin1(c.lang), QString::fromUtf8(c.source)));
    // Only the first word and the ending are compared, because the type name between them differs
    // from row to row.
    EXPECT_EQ(prog->ErrorMsg().section(QLatin1Char(' '), 0, 0), QStringLiteral("Type"));
    EXPECT_TRUE(prog->ErrorMsg().endsWith(QLatin1String(" cannot be used as a value")))
        << prog->ErrorMsg().toStdString();
    EXPECT_EQ(prog->ErrorPos().toStdString(), std::string(c.pos));
  }
  Renew();
  prog->AddRTTI();
  // Two returns an array holding 5 and 6, and Second receives it as a parameter and prints element
  // 1, hence "6".
  EXPECT_EQ(Run(QStringLiteral("V++Irovov"),
                QStringLiteral("Array Two() { Variant a = VarArrayCreate([0, 1], 12); a[0] = 5; a[1] = 6; return a; }\n"
                               "void Second(Array a) { Print(a[1]); }\n"
                               "{ Second(Two()); }"))
                .toStdString(),
            "6");
}

// The one message raised while running: an event handler must be a routine.
TEST_F(ScriptCompile, EventHandlers) {
  // The assignment of @n has to compile, since n is only found to be no routine when the statement
  // runs. The script catches that error itself and prints its text, then frees the box last.
  const char* source =
      "var b: TBox; n: Integer;\n"
      "procedure Changed(Sender: Variant); begin Print('changed') end;\n"
      "begin b := TBox.Create; b.OnChange := @Changed; b.Change;\n"
      "  try b.OnChange := @n except Print(ExceptionMessage) end; b.Free end.";
  prog->AddRTTI();
  // A failed compile ends the test here, before Execute is reached.
  ASSERT_TRUE(Compile(QStringLiteral("RovaduDadudo"), QString::fromUtf8(source))) << prog->ErrorMsg().toStdString();
  prog->Execute();
  EXPECT_EQ(printed.join(QLatin1Char('|')).toStdString(), "changed|Event handler must be a procedure");
}

TEST_F(ScriptCompile, SyntaxErrorsOfEachLanguage) {
  // An empty message and position mark a source that must compile. The sources without their
  // closing part expect a position on the line after the last one, such as 2:1 for a one-line
  // program that lacks its final dot.
  const struct {
    const char* lang;
    const char* source;
    const char* message;
    const char* pos;
  } cases[] = {
      // no blank between ":" and "="
      {"RovaduDadudo", "var x: Integer;\nbegin x : = 1 end.", "'=' expected", "2:11"},
      {"RovaduDadudo", "begin Print(1) end", "'.' expected", "2:1"},
      {"RovaduDadudo", "begin Print(1)\nPrint(2) end.", "';' expected", "2:1"},
      {"RovaduDadudo", "begin if 1 = 1 Print(1) end.", "'THEN' expected", "1:16"},
      {"RovaduDadudo", "begin try Print(1) end.", "'FINALLY' or 'EXCEPT' expected", "1:20"},
      {"RovaduDadudo", "var i: Integer;\nbegin for i := 1 do ; end.", "'TO' or 'DOWNTO' expected", "2:18"},
      {"RovaduDadudo", "begin Print((1 + 2) end.", "')' expected", "1:21"},
      // keywords of V++Irovov are lower case: "IF" is an identifier
      {"V++Irovov", "{ if (1 == 1) Print(1); }", "", ""},
      {"V++Irovov", "{ IF (1 == 1) Print(1); }", "';' expected", "1:15"},
      {"V++Irovov", "{ Print(1) }", "';' expected", "1:12"},
      {"DozuvUzizuv", "Dim i\nFor i = 1 To 3\nPrint(i)\n", "'NEXT' expected", "4:1"},
      {"DozuvUzizuv", "Print(1) Print(2)\n", "End of line expected", "1:10"},
      {"DozuvUzizuv", "If 1 = 1 Then\nPrint(1)\nEnd\n", "'IF' expected", "3:4"},
      {"JScript", "function (x) { return x; }", "Expression expected", "1:10"},
      {"JScript", "do { Print(1); } until (1);", "'WHILE' expected", "1:18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Renew();
    const bool ok = Compile(QString::fromLatin1(c.lang), QString::fromUtf8(c.source));
    // An empty expected message begins with the terminating zero, so this demands success for that
    // row and failure for the others.
    EXPECT_EQ(ok, *c.message == 0);
    EXPECT_EQ(prog->ErrorMsg().toStdString(), std::string(c.message));
    EXPECT_EQ(prog->ErrorPos().toStdString(), std::string(c.pos));
  }
}

RTL_CLASS_IMPL(TBox)
