// The language front end and the interpreter on source text:
//  - compiling a generated 5,000-line RovaduDadudo program (target: under
//    200 ms);
//  - the summing loop of the interpreter benchmark written as source and
//    run 10,000,000 times, against the same loop in Lua 5.4 (target: within
//    2 times Lua's time with its sums in locals; also printed against Lua
//    keeping them in globals, as the script does);
//  - the same loop written in each of the four languages (target: within 2
//    times Lua's time, locals in Lua), and recursive fib(30) in each (calls:
//    arguments, locals, results; target: within 1.5 times Lua's).
// Lua runs as the lua5.4 program and times itself (os.clock around the
// loop). Both sides are timed in processor time, which a busy machine
// disturbs least, in alternating rounds (ours, then Lua's, seven times; fib
// eleven times), so that a change in the machine's load falls on both
// alike; each side's figure is the median of its rounds, and the ratio the
// median of the rounds' own ratios (each round's two runs meet the same
// load, where the two medians may come from rounds far apart in it). A
// comparison's rounds run on one processor, Lua's too (Bench::OnOneProcessor):
// a processor of a virtual machine can run at half the pace of another for a
// while, and a newly started lua5.4 would be put on another than ours.
//
// Printed at the start: the machine's load. At the end: the GOAL line of the
// compile and one RATIO line per comparison with Lua, each with the load
// (the 1-minute average over the cores) during its rounds. Without lua5.4
// the program says so and its RATIO lines have no peer.

#include "bench/lang/LuaPeer.h"
#include "bench/support/BenchSupport.h"
#include "script/ILParser.h"
#include "script/Script.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lang_bench {

// Smoke mode: shorter loops, a smaller fib and program, one round each.
const int kLoopCount = int(Bench::Size(10000000, 10000));
const int kFibN = int(Bench::Size(30, 15));
const int kProgramLines = int(Bench::Size(5000, 500));
// Rounds of each comparison with Lua (ours and Lua's alternating). A round
// of a loop lasts a fifth of a second and one of fib(30) a tenth, short
// enough for the load to move one round's time by a third (Lua's own too):
// the medians are taken over more rounds, fib's most.
const int kRounds = int(Bench::Size(7, 1));
const int kFibRounds = int(Bench::Size(11, 1));
// Our time against Lua's: the loops within 2 times, fib within 1.5.
constexpr double kGoal = 2.0;
constexpr double kFibGoal = 1.5;

Int64 Fib(int N) { return N < 2 ? N : Fib(N - 1) + Fib(N - 2); }

void AddTypes(TfsScript& s) { s.AddRTTI(); }

// A program of about Lines lines: routines with local variables, loops,
// conditions, case statements, string and arithmetic expressions, calls.
String BigProgram(int Lines) {
  QStringList out;
  out << QStringLiteral("program Big;") << QStringLiteral("var total: Integer; text: String;");
  int routine = 0;
  while (out.size() < Lines - 12) {
    const String n = QString::number(routine);
    out << QStringLiteral("function Step%1(a, b: Integer; var acc: Integer): Integer;").arg(n)
        << QStringLiteral("var i, k: Integer; s: String;") << QStringLiteral("begin")
        << QStringLiteral("  k := a * 2 + b div 3 - (a mod 7) * (b + 1);")
        << QStringLiteral("  s := 'step' + '%1';").arg(n) << QStringLiteral("  for i := 1 to 3 do")
        << QStringLiteral("    if (i > 1) and (k <> 0) then k := k + i else k := k - 1;")
        << QStringLiteral("  while k > 100 do k := k div 2;") << QStringLiteral("  case k mod 4 of")
        << QStringLiteral("    0: acc := acc + 1;") << QStringLiteral("    1, 2: acc := acc + 2")
        << QStringLiteral("  else") << QStringLiteral("    acc := acc + 3") << QStringLiteral("  end;")
        << QStringLiteral("  repeat k := k - 10 until k < 0;") << QStringLiteral("  Result := k + acc")
        << QStringLiteral("end;") << String();
    ++routine;
  }
  out << QStringLiteral("begin") << QStringLiteral("  total := 0;");
  for (int r = 0; r < routine && out.size() < Lines - 2; ++r)
    out << QStringLiteral("  total := total + Step%1(%2, %3, total);").arg(r).arg(r % 17).arg(r % 5 + 1);
  out << QStringLiteral("end.");
  return out.join(QStringLiteral("\r\n"));
}

const char* const kLoopSource =
    "var i: Integer; even, odd: Int64;\r\n"
    "begin\r\n"
    "  for i := 1 to %1 do\r\n"
    "    if i mod 2 = 0 then even := even + i else odd := odd + i\r\n"
    "end.";

struct TLangText {
  const char* Lang;
  const char* Text;  // %1: the count
};

// The summing loop in each language; the sums are program variables.
const TLangText kLoops[] = {
    {"RovaduDadudo", kLoopSource},
    {"V++Irovov",
     "int i; Int64 even, odd;\r\n"
     "{ for (i = 1; i <= %1; i++) if (i % 2 == 0) even += i; else odd += i; }"},
    {"DozuvUzizuv",
     "Dim i, even, odd\r\n"
     "For i = 1 To %1\r\n  If i Mod 2 = 0 Then\r\n    even += i\r\n  Else\r\n    odd += i\r\n  End If\r\nNext\r\n"},
    {"JScript", "var i, even, odd;\r\nfor (i = 1; i <= %1; i++) if (i % 2 == 0) even += i; else odd += i;"},
};

// Recursive Fibonacci in each language; the result goes to a program
// variable.
const TLangText kFibs[] = {
    {"RovaduDadudo",
     "var r: Integer;\r\n"
     "function Fib(n: Integer): Integer;\r\n"
     "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\r\n"
     "begin r := Fib(%1) end."},
    {"V++Irovov",
     "int r;\r\nint fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\r\n"
     "{ r = fib(%1); }"},
    {"DozuvUzizuv",
     "Dim r\r\nFunction Fib(n)\r\n  If n < 2 Then\r\n    Return n\r\n  End If\r\n"
     "  Return Fib(n - 1) + Fib(n - 2)\r\nEnd Function\r\nr = Fib(%1)\r\n"},
    {"JScript", "var r;\r\nfunction fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\r\nr = fib(%1);"},
};

// Lua's summing loop, its sums in locals or (as the script keeps them) in
// globals.
std::string LuaLoopChunk(bool Local) {
  return "local n = " + std::to_string(kLoopCount) + "\n" +
         (Local ? "local even, odd = 0, 0\n" : "even, odd = 0, 0\n") +
         "local t = os.clock()\n"
         "for i = 1, n do if i % 2 == 0 then even = even + i else odd = odd + i end end\n"
         "io.write(os.clock() - t, ' ', even + odd)\n";
}

std::string LuaFibChunk() {
  return "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
         "local t = os.clock()\nlocal r = fib(" +
         std::to_string(kFibN) + ")\nio.write(os.clock() - t, ' ', r)\n";
}

// Compiles Text and runs it in rounds alternating with Lua's LuaChunk; the
// medians go to the counters script_s and lua_s, the load to load.
void RunVersusLua(benchmark::State& state, const TLangText& Text, int Count, const std::string& LuaChunk,
                  const char* What, const std::function<void(TfsScript&)>& Reset,
                  const std::function<bool(TfsScript&)>& Check, int Rounds) {
  TfsScript s(nullptr);
  AddTypes(s);
  s.SetSyntaxType(QString::fromLatin1(Text.Lang));
  s.Lines()->SetText(QString::fromLatin1(Text.Text).arg(Count));
  if (!s.Compile()) {
    state.SkipWithError(qPrintable(s.ErrorPos() + QStringLiteral(": ") + s.ErrorMsg()));
    return;
  }
  LuaPeer::ScriptVersusLua(state, s, "chunk.lua", LuaChunk, Reset, Check, Rounds);
  state.SetLabel(std::string(What) + " in " + Text.Lang);
}

static void BM_LoopVersusLua(benchmark::State& state) {
  RunVersusLua(
      state, kLoops[state.range(0)], kLoopCount, LuaLoopChunk(true), "loop",
      [](TfsScript& s) {
        s.SetVariables(QStringLiteral("even"), Variant(0LL));
        s.SetVariables(QStringLiteral("odd"), Variant(0LL));
      },
      [](TfsScript& s) {
        const Int64 sum = s.Variables(QStringLiteral("even")).AsInt64() + s.Variables(QStringLiteral("odd")).AsInt64();
        return sum == Int64(kLoopCount) * (kLoopCount + 1) / 2;
      },
      kRounds);
}

static void BM_FibVersusLua(benchmark::State& state) {
  RunVersusLua(
      state, kFibs[state.range(0)], kFibN, LuaFibChunk(), "fib",
      [](TfsScript& s) { s.SetVariables(QStringLiteral("r"), Variant(0)); },
      [](TfsScript& s) { return s.Variables(QStringLiteral("r")).AsInt64() == Fib(kFibN); }, kFibRounds);
}

static void BM_Compile5000Lines(benchmark::State& state) {
  const String text = BigProgram(kProgramLines);
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<TfsScript>(nullptr);
    AddTypes(*s);
    s->Lines()->SetText(text);
    state.ResumeTiming();
    if (!s->Compile()) state.SkipWithError(qPrintable(s->ErrorPos() + QStringLiteral(": ") + s->ErrorMsg()));
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["lines"] = double(text.count(QLatin1Char('\n')) + 1);
}

static void BM_SourceLoopVersusLua(benchmark::State& state) {
  TfsScript s(nullptr);
  AddTypes(s);
  s.Lines()->SetText(QString::fromLatin1(kLoopSource).arg(kLoopCount));
  if (!s.Compile()) {
    state.SkipWithError(qPrintable(s.ErrorMsg()));
    return;
  }
  const std::string locals = LuaPeer::WriteChunk("locals.lua", LuaLoopChunk(true));
  const std::string globals = LuaPeer::WriteChunk("globals.lua", LuaLoopChunk(false));
  bool right = true;
  LuaPeer::TRounds rounds;
  for (auto _ : state) {
    rounds = LuaPeer::RunRounds(
        [&] {
          s.SetVariables(QStringLiteral("even"), Variant(0LL));
          s.SetVariables(QStringLiteral("odd"), Variant(0LL));
          const double t0 = LuaPeer::ProcessSeconds();
          s.Execute();
          const double t = LuaPeer::ProcessSeconds() - t0;
          const Int64 sum =
              s.Variables(QStringLiteral("even")).AsInt64() + s.Variables(QStringLiteral("odd")).AsInt64();
          right = right && sum == Int64(kLoopCount) * (kLoopCount + 1) / 2;
          return t;
        },
        {locals, globals}, kRounds);
  }
  if (!right) state.SkipWithError("wrong sum");
  state.counters["script_s"] = rounds.Ours;
  state.counters["load"] = rounds.Load;
  if (rounds.Peers[0] > 0 && rounds.Peers[1] > 0) {
    state.counters["lua_local_s"] = rounds.Peers[0];
    state.counters["lua_global_s"] = rounds.Peers[1];
    state.counters["ratio"] = rounds.Ratios[0];
    state.counters["ratio_global"] = rounds.Ratios[1];
  }
}

bool GHaveLua = false;

void Register() {
  GHaveLua = LuaPeer::Installed();
  std::printf("load %.1f (1-minute average) on %d cores at the start\n", LuaPeer::LoadAverage(), LuaPeer::Cores());
  benchmark::RegisterBenchmark("BM_LoopVersusLua", BM_LoopVersusLua)
      ->DenseRange(0, 3)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_FibVersusLua", BM_FibVersusLua)
      ->DenseRange(0, 3)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_Compile5000Lines", BM_Compile5000Lines)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(Bench::Size(5, 1));
  benchmark::RegisterBenchmark("BM_SourceLoopVersusLua", BM_SourceLoopVersusLua)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "lang_bench", Register,
    [](const Bench::Reporter& R) {
      if (!GHaveLua) std::printf("lua5.4 is not installed: the comparisons with Lua have no peer\n");
      std::printf("loops of %d passes, fib(%d), processor time in seconds\n", kLoopCount, kFibN);
      Bench::Goal("lang-compile-" + std::to_string(kProgramLines) + "-lines", R.Ms("BM_Compile5000Lines"), 200.0);
      const char* const source = "BM_SourceLoopVersusLua";
      const double sourceLoad = R.Counter(source, "load");
      LuaPeer::RatioUnderLoad("lang-source-loop-vs-lua-locals", R.Counter(source, "script_s"),
                              R.Counter(source, "lua_local_s"), R.Counter(source, "ratio"), kGoal, sourceLoad);
      LuaPeer::RatioUnderLoad("lang-source-loop-vs-lua-globals", R.Counter(source, "script_s"),
                              R.Counter(source, "lua_global_s"), R.Counter(source, "ratio_global"), kGoal, sourceLoad);
      for (int i = 0; i < 4; ++i) {
        const std::string loop = "BM_LoopVersusLua/" + std::to_string(i), fib = "BM_FibVersusLua/" + std::to_string(i);
        LuaPeer::RatioUnderLoad(std::string("lang-loop-") + kLoops[i].Lang + "-vs-lua", R.Counter(loop, "script_s"),
                                R.Counter(loop, "lua_s"), R.Counter(loop, "ratio"), kGoal, R.Counter(loop, "load"));
        LuaPeer::RatioUnderLoad(std::string("lang-fib-") + kFibs[i].Lang + "-vs-lua", R.Counter(fib, "script_s"),
                                R.Counter(fib, "lua_s"), R.Counter(fib, "ratio"), kFibGoal, R.Counter(fib, "load"));
      }
    },
    [] { LuaPeer::DropChunks(); });

}  // namespace lang_bench
