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
// measures its load(). RATIO lines: each size's time per line against the
// time per line at 1,000 lines (goal 2), and each size against Lua.
//
//   bench_lang --suite=parse_bench

#include "bench/support/BenchSupport.h"
#include "script/ILParser.h"
#include "script/Script.h"

#include <QStringList>

#include <cstdio>
#include <string>

namespace parse_bench {

double ProcessSeconds() { return Bench::ProcessCpuMs() / 1e3; }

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

// Smoke mode: 100, 300 and 1,000 lines, nesting 10 to 1,000.
const int kLines[] = {int(Bench::Size(1000, 100)), int(Bench::Size(10000, 300)), int(Bench::Size(100000, 1000))};
const int kDepths[] = {int(Bench::Size(100, 10)), int(Bench::Size(1000, 100)), int(Bench::Size(10000, 1000))};


// Programs of 1,000, 10,000 and 100,000 lines in each language: the time
// per line at each size, and Lua's for the same program.
static void BM_ParseLines(benchmark::State& state) {
  fsInstallDefaultFrontEnd();
  const TShape& shape = kShapes[state.range(0)];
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
      const std::string size = std::to_string(lines);
      state.counters["us_per_line_" + size] = ours / counted * 1e6;
      state.counters["lua_us_per_line_" + size] = LuaLoadSeconds(LuaProgram(lines)) / counted * 1e6;
    }
  }
}

// Brackets nested 100, 1,000 and 10,000 deep: compiled or refused, and Lua
// on the same expression.
static void BM_ParseNesting(benchmark::State& state) {
  fsInstallDefaultFrontEnd();
  const TShape& shape = kShapes[state.range(0)];
  for (auto _ : state) {
    for (int depth : kDepths) {
      String error;
      const double ours = CompileSeconds(shape.Lang, Nested(shape, depth), error);
      bool luaRefused = false;
      const double lua = LuaLoadSeconds(
          "local x = " + std::string(size_t(depth), '(') + "1" + std::string(size_t(depth), ')') + "\n", &luaRefused);
      std::printf("nesting %d in %s: %s in %.3f ms; Lua %s\n", depth, shape.Lang,
                  error.isEmpty() ? "compiled" : qPrintable(QStringLiteral("refused (") + error + ')'), ours * 1e3,
                  lua < 0 ? "not available" : luaRefused ? "refused" : "compiled");
      state.counters["ms_" + std::to_string(depth)] = ours * 1e3;
      state.counters["lua_ms_" + std::to_string(depth)] = lua * 1e3;
    }
  }
}

void Register() {
  benchmark::RegisterBenchmark("BM_ParseLines", BM_ParseLines)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_ParseNesting", BM_ParseNesting)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite("parse_bench", Register, [](const Bench::Reporter& R) {
  for (int k = 0; k < int(std::size(kShapes)); ++k) {
    const std::string run = "BM_ParseLines/" + std::to_string(k);
    const std::string lang = kShapes[k].Lang;
    const std::string first = std::to_string(kLines[0]);
    for (int lines : kLines) {
      const std::string size = std::to_string(lines);
      // The front end is several times slower than Lua's single-pass
      // compiler: it builds an intermediate tree first.
      Bench::Ratio("parse-" + lang + "-" + size + "-lines-vs-lua", R.Counter(run, "us_per_line_" + size),
                   R.Counter(run, "lua_us_per_line_" + size), 40);
      if (lines != kLines[0])
        Bench::Ratio("parse-" + lang + "-" + size + "-lines-per-line-vs-" + first, R.Counter(run, "us_per_line_" + size),
                     R.Counter(run, "us_per_line_" + first), 2);
    }
    const std::string nest = "BM_ParseNesting/" + std::to_string(k);
    for (int depth : kDepths) {
      const std::string d = std::to_string(depth);
      Bench::Ratio("parse-" + lang + "-nesting-" + d + "-vs-lua", R.Counter(nest, "ms_" + d),
                   R.Counter(nest, "lua_ms_" + d), 40);
    }
  }
});

}  // namespace parse_bench
