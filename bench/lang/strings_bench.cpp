// The script languages' string work against Lua 5.4, in each language:
//  - a text built by 100,000 appends of ten characters ("s := s + x", and
//    each language's own way of writing it), ten texts a run, against Lua
//    building the same texts the way Lua builds a text, in a table joined
//    by table.concat (target: within 1.5 times Lua's time);
//  - a parse of 100,000 lines of "id;name;quantity" (Pos, Copy and StrToInt
//    on each line, the lines in a string list the host gives), against Lua
//    doing the same with string.find, string.sub and tonumber on a table of
//    the lines (target: within 1.5 times Lua's time).
// Both sides are timed in processor time (Lua's own os.clock around the
// work), in rounds that alternate ours and Lua's on one processor
// (bench/lang/LuaPeer.h); each line is the median of the rounds' ratios,
// with the load during the rounds. Without lua5.4 the program says so and
// the lines have no peer.

#include "bench/lang/LuaPeer.h"
#include "bench/support/BenchSupport.h"
#include "script/ILParser.h"
#include "script/Script.h"

#include "platform/rtl/Lists.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace strings_bench {

const int kAppends = int(Bench::Size(100000, 1000));
const int kLines = int(Bench::Size(100000, 1000));
const int kRounds = int(Bench::Size(9, 1));
constexpr double kGoal = 1.5;
// The texts built in one run (each of kAppends appends).
constexpr int kTexts = 10;

struct TLangText {
  const char* Lang;
  const char* Text;  // %1: the count
};

const TLangText kAppendTexts[] = {
    {"RovaduDadudo",
     "var s: String; i, k: Integer;\r\n"
     "begin\r\n"
     "  for k := 1 to 10 do\r\n"
     "  begin\r\n"
     "    s := '';\r\n"
     "    for i := 1 to %1 do s := s + 'abcdefghij'\r\n"
     "  end\r\n"
     "end."},
    {"V++Irovov",
     "string s; int i, k;\r\n"
     "{ for (k = 1; k <= 10; k++) { s = \"\"; for (i = 1; i <= %1; i++) s += \"abcdefghij\"; } }"},
    {"DozuvUzizuv",
     "Dim s, i, k\r\n"
     "For k = 1 To 10\r\n  s = \"\"\r\n  For i = 1 To %1\r\n    s = s & \"abcdefghij\"\r\n  Next\r\nNext\r\n"},
    {"JScript",
     "var s, i, k;\r\n"
     "for (k = 1; k <= 10; k++) { s = \"\"; for (i = 1; i <= %1; i++) s = s + \"abcdefghij\"; }"},
};

const TLangText kParseTexts[] = {
    {"RovaduDadudo",
     "var i, p, q: Integer; total: Int64; line, rest: String;\r\n"
     "begin\r\n"
     "  total := 0;\r\n"
     "  for i := 0 to Lines.Count - 1 do\r\n"
     "  begin\r\n"
     "    line := Lines[i];\r\n"
     "    p := Pos(';', line);\r\n"
     "    total := total + StrToInt(Copy(line, 1, p - 1));\r\n"
     "    rest := Copy(line, p + 1, Length(line));\r\n"
     "    q := Pos(';', rest);\r\n"
     "    total := total + StrToInt(Copy(rest, q + 1, Length(rest)))\r\n"
     "  end\r\n"
     "end."},
    {"V++Irovov",
     "int i, p, q; Int64 total; string line, rest;\r\n"
     "{\r\n"
     "  total = 0;\r\n"
     "  for (i = 0; i < Lines.Count; i++) {\r\n"
     "    line = Lines[i];\r\n"
     "    p = Pos(\";\", line);\r\n"
     "    total += StrToInt(Copy(line, 1, p - 1));\r\n"
     "    rest = Copy(line, p + 1, Length(line));\r\n"
     "    q = Pos(\";\", rest);\r\n"
     "    total += StrToInt(Copy(rest, q + 1, Length(rest)));\r\n"
     "  }\r\n"
     "}"},
    {"DozuvUzizuv",
     "Dim i, p, q, total, line, rest\r\n"
     "total = 0\r\n"
     "For i = 0 To Lines.Count - 1\r\n"
     "  line = Lines[i]\r\n"
     "  p = Pos(\";\", line)\r\n"
     "  total += StrToInt(Copy(line, 1, p - 1))\r\n"
     "  rest = Copy(line, p + 1, Length(line))\r\n"
     "  q = Pos(\";\", rest)\r\n"
     "  total += StrToInt(Copy(rest, q + 1, Length(rest)))\r\n"
     "Next\r\n"},
    {"JScript",
     "var i, p, q, total, line, rest;\r\n"
     "total = 0;\r\n"
     "for (i = 0; i < Lines.Count; i++) {\r\n"
     "  line = Lines[i];\r\n"
     "  p = Pos(\";\", line);\r\n"
     "  total += StrToInt(Copy(line, 1, p - 1));\r\n"
     "  rest = Copy(line, p + 1, Length(line));\r\n"
     "  q = Pos(\";\", rest);\r\n"
     "  total += StrToInt(Copy(rest, q + 1, Length(rest)));\r\n"
     "}"},
};

// Line i (from 1) of the parse: its id, a name and a quantity.
String Line(int I) { return QStringLiteral("%1;item %1;%2").arg(I).arg(I % 97); }

// What the parse sums: the ids and the quantities.
Int64 ParseTotal(int Lines) {
  Int64 total = 0;
  for (int i = 1; i <= Lines; ++i) total += i + i % 97;
  return total;
}

std::string LuaAppendChunk() {
  return "local n = " + std::to_string(kAppends) +
         "\n"
         "local t = os.clock()\n"
         "local s\n"
         "for k = 1, 10 do\n"
         "  local parts = {}\n"
         "  for i = 1, n do parts[i] = 'abcdefghij' end\n"
         "  s = table.concat(parts)\n"
         "end\n"
         "io.write(os.clock() - t, ' ', #s)\n";
}

std::string LuaParseChunk() {
  return "local n = " + std::to_string(kLines) +
         "\n"
         "local lines = {}\n"
         "for i = 1, n do lines[i] = i .. ';item ' .. i .. ';' .. (i % 97) end\n"
         "local t = os.clock()\n"
         "local total = 0\n"
         "for i = 1, #lines do\n"
         "  local line = lines[i]\n"
         "  local p = string.find(line, ';', 1, true)\n"
         "  total = total + tonumber(string.sub(line, 1, p - 1))\n"
         "  local rest = string.sub(line, p + 1)\n"
         "  local q = string.find(rest, ';', 1, true)\n"
         "  total = total + tonumber(string.sub(rest, q + 1))\n"
         "end\n"
         "io.write(os.clock() - t, ' ', total)\n";
}

// Compiles Text (its %1 the Count, when not 0; over the library bindings
// and the host's Lines) and runs it in rounds alternating with Lua's chunk
// (LuaPeer::ScriptVersusLua).
void RunVersusLua(benchmark::State& state, const TLangText& Text, int Count, TStringList* Lines,
                  const std::string& LuaChunk, const char* What, const std::function<bool(TfsScript&)>& Check) {
  TfsScript s(nullptr);
  s.AddRTTI();
  if (Lines) s.AddObject(QStringLiteral("Lines"), Lines);
  s.SetSyntaxType(QString::fromLatin1(Text.Lang));
  const String text = QString::fromLatin1(Text.Text);
  s.Lines()->SetText(Count > 0 ? text.arg(Count) : text);
  if (!s.Compile()) {
    state.SkipWithError(qPrintable(s.ErrorPos() + QStringLiteral(": ") + s.ErrorMsg()));
    return;
  }
  LuaPeer::ScriptVersusLua(
      state, s, "strings.lua", LuaChunk, [](TfsScript&) {}, Check, kRounds);
  state.SetLabel(std::string(What) + " in " + Text.Lang);
}

static void BM_AppendVersusLua(benchmark::State& state) {
  RunVersusLua(state, kAppendTexts[state.range(0)], kAppends, nullptr, LuaAppendChunk(), "appends",
               [](TfsScript& s) { return VarToStr(s.Variables(QStringLiteral("s"))).size() == 10 * kAppends; });
}

std::unique_ptr<TStringList> GLines;

static void BM_ParseVersusLua(benchmark::State& state) {
  RunVersusLua(state, kParseTexts[state.range(0)], 0, GLines.get(), LuaParseChunk(), "a parse of lines",
               [](TfsScript& s) { return s.Variables(QStringLiteral("total")).AsInt64() == ParseTotal(kLines); });
}

bool GHaveLua = false;

void Register() {
  GHaveLua = LuaPeer::Installed();
  GLines = std::make_unique<TStringList>();
  for (int i = 1; i <= kLines; ++i) GLines->Add(Line(i));
  benchmark::RegisterBenchmark("BM_AppendVersusLua", BM_AppendVersusLua)
      ->DenseRange(0, 3)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_ParseVersusLua", BM_ParseVersusLua)
      ->DenseRange(0, 3)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "strings_bench", Register,
    [](const Bench::Reporter& R) {
      if (!GHaveLua) std::printf("lua5.4 is not installed: the comparisons with Lua have no peer\n");
      std::printf("%d texts of %d appends, %d lines parsed, processor time in seconds\n", kTexts, kAppends, kLines);
      for (int i = 0; i < 4; ++i) {
        const std::string append = "BM_AppendVersusLua/" + std::to_string(i);
        const std::string parse = "BM_ParseVersusLua/" + std::to_string(i);
        LuaPeer::RatioUnderLoad(std::string("lang-append-") + kAppendTexts[i].Lang + "-vs-lua-table-concat",
                                R.Counter(append, "script_s"), R.Counter(append, "lua_s"), R.Counter(append, "ratio"),
                                kGoal, R.Counter(append, "load"));
        LuaPeer::RatioUnderLoad(
            std::string("lang-parse-") + std::to_string(kLines) + "-lines-" + kParseTexts[i].Lang + "-vs-lua",
            R.Counter(parse, "script_s"), R.Counter(parse, "lua_s"), R.Counter(parse, "ratio"), kGoal,
            R.Counter(parse, "load"));
      }
    },
    [] {
      LuaPeer::DropChunks();
      GLines.reset();
    });

}  // namespace strings_bench
