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
    throw Exception(S.ErrorMsg());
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
  // Allocations past a script's bounds, in each language: declared,
  // resized, created and grown by doubling.
  const struct {
    const char* Lang;
    const char* What;
    const char* Text;
  } kAllocations[] = {
      {"RovaduDadudo", "an array of 100,000,000 declared", "var a: array[0..99999999] of Integer; begin end."},
      {"V++Irovov", "an array of 100,000,000 declared", "{ int a[100000000]; }"},
      {"JScript", "an array of 100,000,000 declared", "var a[10000, 10000];"},
      {"RovaduDadudo", "SetLength of an array to 100,000,000",
       "var a: Variant; begin a := VarArrayCreate([0, 1], 12); SetLength(a, 100000000) end."},
      {"DozuvUzizuv", "an array of 2147483647 by 2147483647 created",
       "a = VarArrayCreate([0, 2147483647, 0, 2147483647], 12)\r\n"},
      {"RovaduDadudo", "SetLength of a text to 2147483647", "var s: String; begin SetLength(s, 2147483647) end."},
      {"RovaduDadudo", "a text doubled 40 times",
       "var s: String; i: Integer; begin s := 'ab'; for i := 1 to 40 do s := s + s end."},
      {"V++Irovov", "a text doubled 40 times", "{ string s = \"ab\"; int i; for (i = 1; i <= 40; i++) s += s; }"},
      {"JScript", "a text doubled 40 times", "var s = \"ab\"; for (var i = 1; i <= 40; i++) s = s + s;"},
      {"DozuvUzizuv", "a text doubled 40 times",
       "Dim s, i\r\ns = \"ab\"\r\nFor i = 1 To 40\r\n  s = s & s\r\nNext\r\n"},
      {"RovaduDadudo", "a text inserted into itself 40 times",
       "var s: String; i: Integer; begin s := 'ab'; for i := 1 to 40 do Insert(s, s, 1) end."},
  };
  for (const auto& a : kAllocations) {
    const auto s = Load(a.Lang, QString::fromLatin1(a.Text));
    f.Run(std::string(a.Lang) + ": " + a.What, [&] { CompileAndRun(*s); });
  }
  return f.Finish();
}
