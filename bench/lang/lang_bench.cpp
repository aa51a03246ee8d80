// The language front end and the interpreter on source text:
//  - compiling a generated 5,000-line RovaduDadudo program (target: under
//    200 ms);
//  - the summing loop of the interpreter benchmark written as source and
//    run 10,000,000 times, against the same loop in Lua 5.4 (target: within
//    3 times Lua's time). Lua's time is measured by lua5.4 itself (os.clock
//    around the loop) when the program is installed, with the sums in locals
//    and in globals; the ratios are printed;
//  - the same loop written in each of the four languages, and recursive
//    fib(30) in each (calls: arguments, locals, results), against Lua 5.4
//    (target: within 3 times Lua's time, locals in Lua). Both sides are
//    timed in processor time, which a busy machine disturbs least.
//
// Printed at the end: the GOAL line of the compile and one RATIO line per
// comparison with Lua. Without lua5.4 the program says so and its RATIO
// lines have no peer.

#include "bench/support/BenchSupport.h"
#include "script/ILParser.h"
#include "script/Script.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace lang_bench {

// Smoke mode: shorter loops, a smaller fib and program, one pass each.
const int kLoopCount = int(Bench::Size(10000000, 10000));
const int kFibN = int(Bench::Size(30, 15));
const int kProgramLines = int(Bench::Size(5000, 500));
const int kPasses = int(Bench::Size(3, 1));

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

// A folder of this run's own for the chunks given to lua5.4 (another run
// of the program may be going on at the same time).
std::unique_ptr<QTemporaryDir> GChunks;

std::string ChunkPath(const char* Name) {
  if (!GChunks) GChunks = std::make_unique<QTemporaryDir>();
  return (GChunks->path() + QLatin1Char('/') + QLatin1String(Name)).toStdString();
}

// Lua's time for the loop, its sums kept in locals (Local) or, as the
// script keeps them, in variables of the whole program (globals); -1 when
// lua5.4 cannot be run.
double LuaSeconds(bool Local) {
  const std::string decl = Local ? "local even, odd = 0, 0\n" : "even, odd = 0, 0\n";
  const std::string script = "local n = " + std::to_string(kLoopCount) + "\n" + decl +
                             "local t = os.clock()\n"
                             "for i = 1, n do if i % 2 == 0 then even = even + i else odd = odd + i end end\n"
                             "io.write(os.clock() - t, ' ', even + odd)\n";
  const std::string path = ChunkPath("loop.lua");
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return -1;
  std::fputs(script.c_str(), f);
  std::fclose(f);
  FILE* p = popen(("lua5.4 '" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[128] = {};
  double seconds = -1;
  if (std::fgets(buf, sizeof buf, p)) seconds = std::atof(buf);
  pclose(p);
  return seconds > 0 ? seconds : -1;
}

// Lua's best time of three runs for a chunk that writes its own os.clock
// time; -1 when lua5.4 cannot be run.
double LuaBest(const std::string& Chunk) {
  const std::string path = ChunkPath("chunk.lua");
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return -1;
  std::fputs(Chunk.c_str(), f);
  std::fclose(f);
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    FILE* p = popen(("lua5.4 '" + path + "' 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    char buf[128] = {};
    double seconds = -1;
    if (std::fgets(buf, sizeof buf, p)) seconds = std::atof(buf);
    pclose(p);
    if (seconds > 0 && (best < 0 || seconds < best)) best = seconds;
  }
  return best;
}

// The processor time of this process, in seconds.
double ProcessSeconds() { return Bench::ProcessCpuMs() / 1e3; }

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

void RunVersusLua(benchmark::State& state, const TLangText& Text, int Count, const std::string& LuaChunk,
                  const char* What, const std::function<void(TfsScript&)>& Reset,
                  const std::function<bool(TfsScript&)>& Check) {
  TfsScript s(nullptr);
  AddTypes(s);
  s.SetSyntaxType(QString::fromLatin1(Text.Lang));
  s.Lines()->SetText(QString::fromLatin1(Text.Text).arg(Count));
  if (!s.Compile()) {
    state.SkipWithError(qPrintable(s.ErrorPos() + QStringLiteral(": ") + s.ErrorMsg()));
    return;
  }
  double best = 1e9;
  for (auto _ : state) {
    Reset(s);
    // processor time, as Lua's os.clock measures it
    const double t0 = ProcessSeconds();
    s.Execute();
    best = std::min(best, ProcessSeconds() - t0);
    if (!Check(s)) state.SkipWithError("wrong result");
  }
  state.counters["script_s"] = best;
  const double lua = LuaBest(LuaChunk);
  if (lua > 0) {
    state.counters["lua_s"] = lua;
    state.counters["ratio"] = best / lua;
  }
  state.SetLabel(std::string(What) + " in " + Text.Lang);
}

static void BM_LoopVersusLua(benchmark::State& state) {
  const std::string chunk = "local n = " + std::to_string(kLoopCount) +
                            "\nlocal even, odd = 0, 0\nlocal t = os.clock()\n"
                            "for i = 1, n do if i % 2 == 0 then even = even + i else odd = odd + i end end\n"
                            "io.write(os.clock() - t, ' ', even + odd)\n";
  RunVersusLua(
      state, kLoops[state.range(0)], kLoopCount, chunk, "loop",
      [](TfsScript& s) {
        s.SetVariables(QStringLiteral("even"), Variant(0LL));
        s.SetVariables(QStringLiteral("odd"), Variant(0LL));
      },
      [](TfsScript& s) {
        const Int64 sum = s.Variables(QStringLiteral("even")).AsInt64() + s.Variables(QStringLiteral("odd")).AsInt64();
        return sum == Int64(kLoopCount) * (kLoopCount + 1) / 2;
      });
}

static void BM_FibVersusLua(benchmark::State& state) {
  const std::string chunk =
      "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
      "local t = os.clock()\nlocal r = fib(" +
      std::to_string(kFibN) + ")\nio.write(os.clock() - t, ' ', r)\n";
  RunVersusLua(
      state, kFibs[state.range(0)], kFibN, chunk, "fib",
      [](TfsScript& s) { s.SetVariables(QStringLiteral("r"), Variant(0)); },
      [](TfsScript& s) { return s.Variables(QStringLiteral("r")).AsInt64() == Fib(kFibN); });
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
  double best = 1e9;
  for (auto _ : state) {
    s.SetVariables(QStringLiteral("even"), Variant(0LL));
    s.SetVariables(QStringLiteral("odd"), Variant(0LL));
    const double t0 = Bench::MonotonicMs();
    s.Execute();
    const double sec = (Bench::MonotonicMs() - t0) / 1e3;
    best = std::min(best, sec);
    const Int64 sum = s.Variables(QStringLiteral("even")).AsInt64() + s.Variables(QStringLiteral("odd")).AsInt64();
    if (sum != Int64(kLoopCount) * (kLoopCount + 1) / 2) state.SkipWithError("wrong sum");
  }
  state.counters["script_s"] = best;
  // the best of three Lua runs of each kind
  double luaLocal = -1, luaGlobal = -1;
  for (int i = 0; i < 3; ++i) {
    const double l = LuaSeconds(true), g = LuaSeconds(false);
    if (l > 0 && (luaLocal < 0 || l < luaLocal)) luaLocal = l;
    if (g > 0 && (luaGlobal < 0 || g < luaGlobal)) luaGlobal = g;
  }
  if (luaLocal > 0 && luaGlobal > 0) {
    state.counters["lua_local_s"] = luaLocal;
    state.counters["lua_global_s"] = luaGlobal;
    state.counters["ratio"] = best / luaLocal;
    state.counters["ratio_global"] = best / luaGlobal;
  }
}

bool GHaveLua = false;

void Register() {
  GHaveLua = !QStandardPaths::findExecutable(QStringLiteral("lua5.4")).isEmpty();
  benchmark::RegisterBenchmark("BM_LoopVersusLua", BM_LoopVersusLua)
      ->DenseRange(0, 3)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kPasses);
  benchmark::RegisterBenchmark("BM_FibVersusLua", BM_FibVersusLua)
      ->DenseRange(0, 3)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kPasses);
  benchmark::RegisterBenchmark("BM_Compile5000Lines", BM_Compile5000Lines)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(Bench::Size(5, 1));
  benchmark::RegisterBenchmark("BM_SourceLoopVersusLua", BM_SourceLoopVersusLua)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kPasses);
}

const bool Added = Bench::AddSuite(
    "lang_bench", Register,
    [](const Bench::Reporter& R) {
      if (!GHaveLua) std::printf("lua5.4 is not installed: the comparisons with Lua have no peer\n");
      std::printf("loops of %d passes, fib(%d), processor time in seconds\n", kLoopCount, kFibN);
      Bench::Goal("lang-compile-" + std::to_string(kProgramLines) + "-lines", R.Ms("BM_Compile5000Lines"), 200.0);
      const char* const source = "BM_SourceLoopVersusLua";
      Bench::Ratio("lang-source-loop-vs-lua-locals", R.Counter(source, "script_s"), R.Counter(source, "lua_local_s"),
                   3.0);
      Bench::Ratio("lang-source-loop-vs-lua-globals", R.Counter(source, "script_s"), R.Counter(source, "lua_global_s"),
                   3.0);
      for (int i = 0; i < 4; ++i) {
        const std::string loop = "BM_LoopVersusLua/" + std::to_string(i), fib = "BM_FibVersusLua/" + std::to_string(i);
        Bench::Ratio(std::string("lang-loop-") + kLoops[i].Lang + "-vs-lua", R.Counter(loop, "script_s"),
                     R.Counter(loop, "lua_s"), 3.0);
        Bench::Ratio(std::string("lang-fib-") + kFibs[i].Lang + "-vs-lua", R.Counter(fib, "script_s"),
                     R.Counter(fib, "lua_s"), 3.0);
      }
    },
    [] { GChunks.reset(); });

}  // namespace lang_bench
