// Parse-time scaling of the language front end, against Lua 5.4's compiler
// on programs of the same shape:
//  - programs of 1,000, 10,000 and 100,000 lines in each of the four
//    languages (routines with locals, loops, conditions and calls): the time
//    per line stays roughly the same (goal: at 100,000 lines within 2 times
//    the time per line at 1,000);
//  - brackets nested 100, 1,000 and 10,000 deep: the deep ones are refused
//    ("Too deeply nested", as Lua refuses them), in time that grows with the
//    text, never faster.
// Compiling is timed in processor time (best of three), as Lua's os.clock
// measures its load(); a line "RATIO <case> ours=… peer=… ratio=… goal<=…"
// is printed per case.
//
//   parse_bench

#include "script/ILParser.h"
#include "script/Script.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One routine of each language, %1 its number: about twelve lines with a
// local, a loop, a condition, an expression and a call.
struct TShape {
  const char* Lang;
  const char* Head;     // before the routines
  const char* Routine;  // one routine
  const char* Main;     // after the routines
  const char* Nest;     // %1: a bracketed expression nested as deep as asked
};

const TShape kShapes[] = {
    {"RovaduDadudo", "var total: Integer;\r\n",
     "function Step%1(a, b: Integer): Integer;\r\nvar i, k: Integer;\r\nbegin\r\n  k := a * 2 + b mod 3;\r\n"
     "  for i := 1 to 3 do\r\n    if (i > 1) and (k <> 0) then\r\n      k := k + i\r\n    else\r\n      k := k - 1;\r\n"
     "  while k > 100 do k := k - 7;\r\n  Result := k\r\nend;\r\n",
     "begin\r\n  total := Step0(1, 2)\r\nend.\r\n", "var x: Integer;\r\nbegin\r\n  x := %1\r\nend.\r\n"},
    {"V++Irovov", "int total;\r\n",
     "int Step%1(int a, int b)\r\n{\r\n  int i, k;\r\n  k = a * 2 + b % 3;\r\n  for (i = 1; i <= 3; i++)\r\n"
     "    if ((i > 1) && (k != 0))\r\n      k = k + i;\r\n    else\r\n      k = k - 1;\r\n"
     "  while (k > 100) k = k - 7;\r\n  return k;\r\n}\r\n",
     "{\r\n  total = Step0(1, 2);\r\n}\r\n", "{\r\n  int x;\r\n  x = %1;\r\n}\r\n"},
    {"DozuvUzizuv", "Dim total\r\n",
     "Function Step%1(a, b)\r\n  Dim i, k\r\n  k = a * 2 + b Mod 3\r\n  For i = 1 To 3\r\n"
     "    If (i > 1) And (k <> 0) Then\r\n      k = k + i\r\n    Else\r\n      k = k - 1\r\n    End If\r\n"
     "  Next\r\n  Return k\r\nEnd Function\r\n",
     "total = Step0(1, 2)\r\n", "Dim x\r\nx = %1\r\n"},
    {"JScript", "var total;\r\n",
     "function Step%1(a, b)\r\n{\r\n  var i, k;\r\n  k = a * 2 + b % 3;\r\n  for (i = 1; i <= 3; i++)\r\n"
     "    if ((i > 1) && (k != 0))\r\n      k = k + i;\r\n    else\r\n      k = k - 1;\r\n"
     "  while (k > 100) k = k - 7;\r\n  return k;\r\n}\r\n",
     "total = Step0(1, 2);\r\n", "var x;\r\nx = %1;\r\n"},
};

const char kLuaRoutine[] =
    "function Step%1(a, b)\n  local i, k\n  k = a * 2 + b % 3\n  for i = 1, 3 do\n"
    "    if (i > 1) and (k ~= 0) then\n      k = k + i\n    else\n      k = k - 1\n    end\n  end\n"
    "  while k > 100 do k = k - 7 end\n  return k\nend\n";

String Program(const TShape& Shape, int Lines) {
  const int perRoutine = int(QString::fromLatin1(Shape.Routine).count(QLatin1Char('\n')));
  String text = QString::fromLatin1(Shape.Head);
  for (int r = 0; r * perRoutine < Lines; ++r) text += QString::fromLatin1(Shape.Routine).arg(r);
  return text + QString::fromLatin1(Shape.Main);
}

String Nested(const TShape& Shape, int Depth) {
  return QString::fromLatin1(Shape.Nest).arg(QString(Depth, QLatin1Char('(')) + QLatin1Char('1') +
                                             QString(Depth, QLatin1Char(')')));
}

// Best processor time of three compiles; Error gets the compile error.
double CompileSeconds(const char* Lang, const String& Text, String& Error) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    TfsScript s(nullptr);
    s.AddRTTI();
    s.SetSyntaxType(QString::fromLatin1(Lang));
    s.Lines()->SetText(Text);
    const double t0 = ProcessSeconds();
    const bool ok = s.Compile();
    best = std::min(best, ProcessSeconds() - t0);
    Error = ok ? String() : s.ErrorMsg();
  }
  return best;
}

// Lua's best time of three for loading the chunk; -1 when lua5.4 cannot be
// run. Refused tells whether Lua refused the chunk.
double LuaLoadSeconds(const std::string& Chunk, bool* Refused = nullptr) {
  const char* path = "/tmp/parse_bench_chunk.lua";
  FILE* f = std::fopen(path, "wb");
  if (!f) return -1;
  std::fwrite(Chunk.data(), 1, Chunk.size(), f);
  std::fclose(f);
  FILE* p = popen(
      "lua5.4 -e \"local src = io.open('/tmp/parse_bench_chunk.lua'):read('a'); local best = 1e9; local ok; "
      "for run = 1, 3 do local t = os.clock(); ok = load(src) ~= nil; best = math.min(best, os.clock() - t) end; "
      "print(best, ok and 1 or 0)\" 2>/dev/null",
      "r");
  if (!p) return -1;
  double seconds = -1;
  int ok = 1;
  if (std::fscanf(p, "%lf %d", &seconds, &ok) != 2) seconds = -1;
  pclose(p);
  if (Refused) *Refused = ok == 0;
  return seconds;
}

std::string LuaProgram(int Lines) {
  const String routine = QString::fromLatin1(kLuaRoutine);
  const int perRoutine = int(routine.count(QLatin1Char('\n')));
  String text = QStringLiteral("local total\n");
  for (int r = 0; r * perRoutine < Lines; ++r) text += routine.arg(r);
  return (text + QStringLiteral("total = Step0(1, 2)\n")).toStdString();
}

void Ratio(const std::string& Case, double Ours, double Peer, double Goal) {
  const double ratio = Peer > 0 ? Ours / Peer : 0;
  if (Goal > 0)
    std::printf("RATIO %s ours=%.6f peer=%.6f ratio=%.2f goal<=%.2f %s\n", Case.c_str(), Ours, Peer, ratio, Goal,
                Peer > 0 && ratio <= Goal ? "PASS" : "FAIL");
  else
    std::printf("RATIO %s ours=%.6f peer=%.6f ratio=%.2f\n", Case.c_str(), Ours, Peer, ratio);
}

const int kLines[] = {1000, 10000, 100000};
const int kDepths[] = {100, 1000, 10000};

}  // namespace

// Programs of 1,000, 10,000 and 100,000 lines in each language; the per-line
// time at each size against Lua's, and the scaling of our own per-line time.
static void BM_ParseLines(benchmark::State& state) {
  fsInstallDefaultFrontEnd();
  const TShape& shape = kShapes[state.range(0)];
  double firstPerLine = 0;
  for (auto _ : state) {
    for (int lines : kLines) {
      const String text = Program(shape, lines);
      const int counted = int(text.count(QLatin1Char('\n')));
      String error;
      const double ours = CompileSeconds(shape.Lang, text, error);
      if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
      }
      const double lua = LuaLoadSeconds(LuaProgram(lines));
      const std::string name = std::string("parse-") + shape.Lang + "-" + std::to_string(lines) + "-lines";
      Ratio(name + "-vs-lua", ours, lua, 0);
      const double perLine = ours / counted;
      state.counters[std::to_string(lines) + "_us_per_line"] = perLine * 1e6;
      if (lines == kLines[0])
        firstPerLine = perLine;
      else
        Ratio(name + "-per-line-vs-1000", perLine, firstPerLine, 2);
    }
  }
}
BENCHMARK(BM_ParseLines)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// Brackets nested 100, 1,000 and 10,000 deep: compiled or refused, in time
// that follows the text's length.
static void BM_ParseNesting(benchmark::State& state) {
  fsInstallDefaultFrontEnd();
  const TShape& shape = kShapes[state.range(0)];
  for (auto _ : state) {
    for (int depth : kDepths) {
      String error;
      const double ours = CompileSeconds(shape.Lang, Nested(shape, depth), error);
      bool luaRefused = false;
      const double lua = LuaLoadSeconds("local x = " + std::string(size_t(depth), '(') + "1" +
                                            std::string(size_t(depth), ')') + "\n",
                                        &luaRefused);
      std::printf("nesting %d in %s: %s; Lua %s\n", depth, shape.Lang,
                  error.isEmpty() ? "compiled" : qPrintable(QStringLiteral("refused (") + error + ')'),
                  lua < 0 ? "not available" : luaRefused ? "refused" : "compiled");
      Ratio(std::string("parse-") + shape.Lang + "-nesting-" + std::to_string(depth) + "-vs-lua", ours, lua, 0);
      state.counters["depth_" + std::to_string(depth) + "_ms"] = ours * 1e3;
    }
  }
}
BENCHMARK(BM_ParseNesting)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
