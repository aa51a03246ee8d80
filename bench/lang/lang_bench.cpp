// The language front end and the interpreter on source text:
//  - compiling a generated 5,000-line RovaduDadudo program (target: under
//    200 ms);
//  - the summing loop of the interpreter benchmark written as source and
//    run 10,000,000 times, against the same loop in Lua 5.4 (target: within
//    2 times Lua's time with its sums in locals; also printed against Lua
//    keeping them in globals, as the script does);
//  - the same loop written in each of the four languages, and recursive
//    fib(30) in each (calls: arguments, locals, results), against Lua 5.4
//    (target: within 2 times Lua's time, locals in Lua).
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

#include "bench/support/BenchSupport.h"
#include "script/ILParser.h"
#include "script/Script.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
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
// Our time against Lua's.
constexpr double kGoal = 2.0;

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

// Writes Chunk to a file of the folder named Name; its path, empty when the
// file cannot be written.
std::string WriteChunk(const char* Name, const std::string& Chunk) {
  if (!GChunks) GChunks = std::make_unique<QTemporaryDir>();
  const std::string path = (GChunks->path() + QLatin1Char('/') + QLatin1String(Name)).toStdString();
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return std::string();
  std::fputs(Chunk.c_str(), f);
  std::fclose(f);
  return path;
}

// One run of lua5.4 on the chunk at Path, which writes its own os.clock
// time first; -1 when lua5.4 cannot be run.
double LuaSeconds(const std::string& Path) {
  if (Path.empty()) return -1;
  FILE* p = popen(("lua5.4 '" + Path + "' 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[128] = {};
  double seconds = -1;
  if (std::fgets(buf, sizeof buf, p)) seconds = std::atof(buf);
  pclose(p);
  return seconds > 0 ? seconds : -1;
}

// The machine's 1-minute load average; -1 when it cannot be read.
double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// The median of Values (-1 for none; a value of -1 is a round that failed).
double Median(std::vector<double> Values) {
  Values.erase(std::remove_if(Values.begin(), Values.end(), [](double v) { return v < 0; }), Values.end());
  if (Values.empty()) return -1;
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The rounds of one comparison: each round runs our side, then each peer
// (Lua chunks), one after the other; the figures are the medians, and per
// peer the median of the rounds' ratios ours / peer (-1 when no round has
// both). The load is the mean of the 1-minute averages read before and
// after the rounds.
struct TRounds {
  double Ours = -1;
  std::vector<double> Peers;
  std::vector<double> Ratios;
  double Load = -1;
};

TRounds RunRounds(const std::function<double()>& Ours, const std::vector<std::string>& LuaChunks,
                  int Rounds = kRounds) {
  std::vector<double> ours;
  std::vector<std::vector<double>> peers(LuaChunks.size());
  const double loadBefore = LoadAverage();
  Bench::OnOneProcessor([&] {
    for (int r = 0; r < Rounds; ++r) {
      ours.push_back(Ours());
      for (size_t k = 0; k < LuaChunks.size(); ++k) peers[k].push_back(LuaSeconds(LuaChunks[k]));
    }
  });
  TRounds out;
  out.Ours = Median(ours);
  for (const std::vector<double>& p : peers) {
    out.Peers.push_back(Median(p));
    std::vector<double> ratios;
    for (size_t r = 0; r < p.size(); ++r)
      if (ours[r] >= 0 && p[r] > 0) ratios.push_back(ours[r] / p[r]);
    out.Ratios.push_back(Median(ratios));
  }
  const double loadAfter = LoadAverage();
  if (loadBefore >= 0 && loadAfter >= 0) out.Load = (loadBefore + loadAfter) / 2;
  return out;
}

// Processor time of this process, in seconds (what Lua's os.clock measures).
double ProcessSeconds() { return Bench::ProcessCpuMs() / 1e3; }

int Cores() { return std::max(1, QThread::idealThreadCount()); }

// A RATIO line as Bench::Ratio prints it (Ours and Peer the medians of the
// two sides, Ratio the median of the rounds' ratios), with the load during
// the rounds (1-minute average / cores) before the verdict.
void RatioUnderLoad(const std::string& Case, double Ours, double Peer, double Ratio, double Goal, double Load) {
  const char* smoke = Bench::Smoke() ? " (smoke)" : "";
  if (Peer <= 0 || Ours < 0 || Ratio < 0) {
    std::printf("RATIO %s ours=%.4g peer=%.4g ratio=n/a goal<=%.4g load=%.1f/%d FAIL%s\n", Case.c_str(), Ours, Peer,
                Goal, Load, Cores(), smoke);
  } else {
    const double ratio = Ratio;
    std::printf("RATIO %s ours=%.4g peer=%.4g ratio=%.3f goal<=%.4g load=%.1f/%d %s%s\n", Case.c_str(), Ours, Peer,
                ratio, Goal, Load, Cores(), ratio <= Goal ? "PASS" : "FAIL", smoke);
  }
  std::fflush(stdout);
}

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
  const std::string chunk = WriteChunk("chunk.lua", LuaChunk);
  bool right = true;
  TRounds rounds;
  for (auto _ : state) {
    rounds = RunRounds(
        [&] {
          Reset(s);
          const double t0 = ProcessSeconds();
          s.Execute();
          const double t = ProcessSeconds() - t0;
          right = right && Check(s);
          return t;
        },
        {chunk}, Rounds);
  }
  if (!right) state.SkipWithError("wrong result");
  state.counters["script_s"] = rounds.Ours;
  state.counters["load"] = rounds.Load;
  if (rounds.Peers[0] > 0) {
    state.counters["lua_s"] = rounds.Peers[0];
    state.counters["ratio"] = rounds.Ratios[0];
  }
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
  const std::string locals = WriteChunk("locals.lua", LuaLoopChunk(true));
  const std::string globals = WriteChunk("globals.lua", LuaLoopChunk(false));
  bool right = true;
  TRounds rounds;
  for (auto _ : state) {
    rounds = RunRounds(
        [&] {
          s.SetVariables(QStringLiteral("even"), Variant(0LL));
          s.SetVariables(QStringLiteral("odd"), Variant(0LL));
          const double t0 = ProcessSeconds();
          s.Execute();
          const double t = ProcessSeconds() - t0;
          const Int64 sum =
              s.Variables(QStringLiteral("even")).AsInt64() + s.Variables(QStringLiteral("odd")).AsInt64();
          right = right && sum == Int64(kLoopCount) * (kLoopCount + 1) / 2;
          return t;
        },
        {locals, globals});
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
  GHaveLua = !QStandardPaths::findExecutable(QStringLiteral("lua5.4")).isEmpty();
  std::printf("load %.1f (1-minute average) on %d cores at the start\n", LoadAverage(), Cores());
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
      RatioUnderLoad("lang-source-loop-vs-lua-locals", R.Counter(source, "script_s"), R.Counter(source, "lua_local_s"),
                     R.Counter(source, "ratio"), kGoal, sourceLoad);
      RatioUnderLoad("lang-source-loop-vs-lua-globals", R.Counter(source, "script_s"),
                     R.Counter(source, "lua_global_s"), R.Counter(source, "ratio_global"), kGoal, sourceLoad);
      for (int i = 0; i < 4; ++i) {
        const std::string loop = "BM_LoopVersusLua/" + std::to_string(i), fib = "BM_FibVersusLua/" + std::to_string(i);
        RatioUnderLoad(std::string("lang-loop-") + kLoops[i].Lang + "-vs-lua", R.Counter(loop, "script_s"),
                       R.Counter(loop, "lua_s"), R.Counter(loop, "ratio"), kGoal, R.Counter(loop, "load"));
        RatioUnderLoad(std::string("lang-fib-") + kFibs[i].Lang + "-vs-lua", R.Counter(fib, "script_s"),
                       R.Counter(fib, "lua_s"), R.Counter(fib, "ratio"), kGoal, R.Counter(fib, "load"));
      }
    },
    [] { GChunks.reset(); });

}  // namespace lang_bench
