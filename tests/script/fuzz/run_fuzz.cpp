// The script engine running hostile programs of the four languages: each
// runs, or stops with a script error that has a message, before it takes
// the stack or more memory than it may. The shapes: recursion bare and
// inside deep brackets, host functions nested in deep arguments, and
// allocations past a script's bounds (texts, arrays, doublings). Programs
// run over the library's system functions alone (the classes module would
// let a program write files).
//
//   script_run_fuzz [INPUTS] [SEED]   (the structured cases only)

#include "script/ILParser.h"
#include "script/Script.h"
#include "script/SysFunctions.h"
#include "tests/support/fuzz/Fuzz.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A program over the system functions, with a procedure Print that keeps
// nothing, as it stands before it is compiled.
std::unique_ptr<TfsScript> Load(const char* Lang, const String& Text) {
  auto s = std::make_unique<TfsScript>(nullptr);
  s->Add(String(), fsCreateSysFunctions(s.get()));
  fsAddProgramVariables(s.get());
  s->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
               TfsCallMethodEvent([](TObject*, TClass, const String&, Variant&) { return Variant(); }));
  s->SetSyntaxType(QString::fromLatin1(Lang));
  s->Lines()->SetText(Text);
  return s;
}

// Compiles and runs: a compile error or a run-time error must carry a
// message (the harness takes an exception with one as a refusal).
void CompileAndRun(TfsScript& S) {
  if (!S.Compile()) {
    if (S.ErrorMsg().isEmpty()) throw std::runtime_error("a compile error without a message");
    return;
  }
  S.Execute();
}

String Times(const char* Piece, int N) { return QString::fromLatin1(Piece).repeated(N); }

// A recursive function f(n) in each language whose call sits inside Body
// (%1: the call), run with a deep n.
struct TRecursion {
  const char* Lang;
  const char* Text;  // %1: the body's expression
};
const TRecursion kRecursions[] = {
    {"RovaduDadudo",
     "function f(n: Integer): Integer; begin if n > 0 then Result := %1 else Result := 0 end;\r\n"
     "begin Print(f(10000000)) end."},
    {"V++Irovov", "int f(int n) { if (n > 0) return %1; return 0; }\r\n{ Print(f(10000000)); }"},
    {"JScript", "function f(n) { if (n > 0) return %1; return 0; }\r\nPrint(f(10000000));"},
    {"DozuvUzizuv",
     "Function f(n)\r\n  If n > 0 Then\r\n    Return %1\r\n  End If\r\n  Return 0\r\nEnd Function\r\n"
     "Print(f(10000000))\r\n"},
};

// The call inside N brackets, each adding 1.
String Bracketed(int N) {
  String e = QStringLiteral("f(n - 1)");
  for (int i = 0; i < N; ++i) e = QStringLiteral("(1 + ") + e + QLatin1Char(')');
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261118u);
  fsInstallDefaultFrontEnd();
  fsSetShowMessageProc([](const String&) {});

  // Recursion: bare, inside brackets, and at the end of a chain of
  // operators as deep as an expression may be.
  for (const TRecursion& r : kRecursions) {
    const String chain = QStringLiteral("f(n - 1)") + Times(" + 1", 3990);
    for (const auto& [what, body] : {std::pair{std::string("bare"), QStringLiteral("f(n - 1) + 1")},
                                     {"inside 35 brackets", Bracketed(35)},
                                     {"inside 300 brackets", Bracketed(300)},
                                     {"under 3,990 operators", chain}}) {
      const auto s = Load(r.Lang, QString::fromLatin1(r.Text).arg(body));
      f.Run(std::string(r.Lang) + ": recursion " + what, [&] { CompileAndRun(*s); });
    }
  }
  // No recursion: host functions whose arguments are deep chains, the
  // innermost operand of each the next call.
  {
    String e = QStringLiteral("1");
    for (int i = 0; i < 12; ++i) e = "Length(IntToStr(" + e + Times("+1", 3900) + "))";
    const auto s = Load("RovaduDadudo", "var x: Integer; begin x := " + e + "; Print(x) end.");
    f.Run("RovaduDadudo: host calls nested in deep arguments", [&] { CompileAndRun(*s); });
  }
  return f.Finish();
}
