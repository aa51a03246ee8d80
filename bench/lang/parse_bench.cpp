// The language front end against Lua 5.4's compiler (lua5.4, load()) on
// programs of the same shape, in each of the four languages:
//  - programs of 1,000, 5,000 and 20,000 lines (routines with locals,
//    loops, conditions and calls): the time per line against Lua's (goal:
//    within 40 times), and at each size against the time per line at 1,000
//    lines (goal: within 2 times: the time grows with the text);
//  - brackets nested 100, 1,000 and 10,000 deep: the deep ones are refused
//    ("Too deeply nested", as Lua refuses them), in time against Lua's
//    (goal: within 40 times);
//  - 200,000 short statements (0.8 MB of text) and the 20,000 lines: the
//    time against Lua's (goal: within 40 times) and the memory, the peak of
//    the resident memory while compiling above what it was before, in bytes
//    per character of the text (goal: within 50), beside Lua's;
//  - the whole process on the short statements: tools/scriptrun compiling
//    and running the file against lua5.4 running its own, their processor
//    time (goal: within 40 times) and their peak resident memory (goal:
//    within 40 times Lua's, of which most is what the process holds before
//    it reads a program: Qt and the library).
// Compiling is timed in processor time (the thread's, which compiles), as
// Lua's os.clock measures its load(): the best of three rounds, a round
// repeating the compile until it took 20 ms (the time of one compile of a
// short text is a few microseconds); the program sizes in nine rounds taken
// in turns, each size's growth the median of the rounds' ratios (see
// BM_ParseLines). Without lua5.4 the program says so and the RATIO lines
// have no peer.
//
//   bench_lang --suite=parse_bench

#include "bench/support/BenchSupport.h"
#include "script/ILParser.h"
#include "script/Script.h"
#include "tests/script/program_shapes_fixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace parse_bench {

using ScriptShapes::kLanguages;
using ScriptShapes::TLanguage;

// Smoke mode: 100, 300 and 1,000 lines, nesting 10 to 1,000, 3,000 short
// statements.
// The largest texts stay within the longest source compiled
// (fsMaxSourceLength, some 25,000 lines), as a program must.
const int kLines[] = {int(Bench::Size(1000, 100)), int(Bench::Size(5000, 300)), int(Bench::Size(20000, 1000))};
const int kDepths[] = {int(Bench::Size(100, 10)), int(Bench::Size(1000, 100)), int(Bench::Size(10000, 1000))};
const int kShortStatements = int(Bench::Size(200000, 3000));
const double kRoundSeconds = Bench::Smoke() ? 0 : 0.02;
// Rounds of the three program sizes, in turns.
constexpr int kLineRounds = 9;

bool GHaveLua = false;
std::unique_ptr<QTemporaryDir> GDir;  // the chunks given to lua5.4

std::string TempPath(const char* Name) { return (GDir->path() + QLatin1Char('/') + QLatin1String(Name)).toStdString(); }

bool WriteFile(const std::string& Path, const std::string& Text) {
  QFile f(QString::fromStdString(Path));
  return f.open(QIODevice::WriteOnly) && f.write(Text.data(), qint64(Text.size())) == qint64(Text.size());
}

// A figure of this process's /proc/self/status, in bytes.
long long StatusBytes(const char* Key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
  const QByteArray key = QByteArray(Key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// Starts the peak of the resident memory afresh (VmHWM) from what is
// resident now, which it returns.
long long RestartPeak() {
  malloc_trim(0);
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
  return StatusBytes("VmRSS");
}

struct TCompiled {
  double Seconds = 0;  // one compile, the best of the rounds
  double Bytes = -1;   // the peak resident memory it took, when asked for
  String Error;
};

TfsScript* NewScript(const char* Lang, const String& Text) {
  auto* s = new TfsScript(nullptr);
  s->AddRTTI();
  s->SetSyntaxType(QString::fromLatin1(Lang));
  s->Lines()->SetText(Text);
  return s;
}

// One round of compiles of Text in the language: compiled again until the
// round took kRoundSeconds; the time of one compile (the thread's processor
// time: the compile runs on it) and the page faults of one. Error gets the
// compile's error.
struct TRound {
  double Seconds = 0;
  double Faults = 0;
};

TRound CompileRound(const char* Lang, const String& Text, String* Error = nullptr) {
  double spent = 0;
  long long faults = 0;
  int count = 0;
  do {
    std::unique_ptr<TfsScript> s(NewScript(Lang, Text));
    const long long f0 = Bench::ThreadPageFaults();
    const double t0 = Bench::ThreadCpuMs();
    const bool ok = s->Compile();
    spent += (Bench::ThreadCpuMs() - t0) / 1e3;
    faults += Bench::ThreadPageFaults() - f0;
    ++count;
    if (Error) *Error = ok ? String() : s->ErrorMsg();
  } while (spent < kRoundSeconds);
  return {spent / count, double(faults) / count};
}

// The peak of the resident memory of one compile of Text, above what was
// resident before.
double CompilePeakBytes(const char* Lang, const String& Text) {
  std::unique_ptr<TfsScript> s(NewScript(Lang, Text));
  const long long before = RestartPeak();
  s->Compile();
  return double(StatusBytes("VmHWM") - before);
}

// Compiles Text in the language: the time of one compile, the best of three
// rounds, and, with Memory, the peak of the resident memory of one more
// compile, above what was resident before.
TCompiled Compile(const char* Lang, const String& Text, bool Memory) {
  TCompiled result;
  double best = 1e300;
  for (int round = 0; round < 3; ++round) best = std::min(best, CompileRound(Lang, Text, &result.Error).Seconds);
  result.Seconds = best;
  if (Memory) result.Bytes = CompilePeakBytes(Lang, Text);
  return result;
}

// The same for Lua: lua5.4 loads the chunk (its source already read), the
// best of three rounds; Bytes < 0 and Seconds < 0 when lua5.4 cannot be run.
struct TLuaCompiled {
  double Seconds = -1;
  double Bytes = -1;
  bool Refused = false;
};

const char kLuaLoader[] =
    "local path, round, memory = arg[1], tonumber(arg[2]), arg[3] == '1'\n"
    "local src = io.open(path, 'rb'):read('a')\n"
    "local bytes = -1\n"
    "if memory then\n"
    "  local function status(key)\n"
    "    for line in io.lines('/proc/self/status') do\n"
    "      local v = line:match('^' .. key .. ':%s+(%d+)')\n"
    "      if v then return tonumber(v) * 1024 end\n"
    "    end\n"
    "  end\n"
    "  collectgarbage(); collectgarbage()\n"
    "  local before = status('VmRSS')\n"
    "  local f = io.open('/proc/self/clear_refs', 'w'); f:write('5'); f:close()\n"
    "  local fn = load(src)\n"
    "  bytes = status('VmHWM') - before\n"
    "  fn = nil; collectgarbage(); collectgarbage()\n"
    "end\n"
    "local ok = load(src) ~= nil\n"
    "local best = math.huge\n"
    "for r = 1, 3 do\n"
    "  local count, t = 0, os.clock()\n"
    "  repeat load(src); count = count + 1 until os.clock() - t >= round\n"
    "  best = math.min(best, (os.clock() - t) / count)\n"
    "end\n"
    "print(string.format('%.9f %d %d', best, ok and 1 or 0, bytes))\n";

TLuaCompiled LuaCompile(const std::string& Chunk, bool Memory) {
  TLuaCompiled result;
  if (!GHaveLua) return result;
  const std::string loader = TempPath("loader.lua"), chunk = TempPath("chunk.lua");
  if (!WriteFile(loader, kLuaLoader) || !WriteFile(chunk, Chunk)) return result;
  const std::string command = "lua5.4 '" + loader + "' '" + chunk + "' " + std::to_string(kRoundSeconds) + " " +
                              (Memory ? "1" : "0") + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return result;
  double seconds = -1, bytes = -1;
  int ok = 1;
  if (std::fscanf(p, "%lf %d %lf", &seconds, &ok, &bytes) == 3) {
    result.Seconds = seconds;
    result.Bytes = bytes;
    result.Refused = ok == 0;
  }
  pclose(p);
  return result;
}

// The same shapes in Lua.
const char kLuaRoutine[] =
    "function Step%1(a, b)\n  local i, k\n  k = a * 2 + b % 3\n  for i = 1, 3 do\n"
    "    if (i > 1) and (k ~= 0) then\n      k = k + i\n    else\n      k = k - 1\n    end\n  end\n"
    "  while k > 100 do k = k - 7 end\n  return k\nend\n";

std::string LuaRoutines(int Lines) {
  const String routine = QString::fromLatin1(kLuaRoutine);
  const int perRoutine = int(routine.count(QLatin1Char('\n')));
  String text = QStringLiteral("local total\n");
  for (int r = 0; r * perRoutine < Lines; ++r) text += routine.arg(r);
  return (text + QStringLiteral("total = Step0(1, 2)\n")).toStdString();
}

std::string LuaNested(int Depth) {
  return "local x = " + std::string(size_t(Depth), '(') + "1" + std::string(size_t(Depth), ')') + "\n";
}

std::string LuaShortStatements(int Count) {
  std::string text = "x = 0\n";
  for (int i = 0; i < Count; ++i) text += "x=1;";
  return text + "\n";
}

// The processor time and the peak resident memory of a whole process, the
// peak as GNU time measures it (the peak a process started from this one
// reports of itself starts from this process's); negative when it could not
// be measured.
struct TProcess {
  double Seconds = -1;
  double Bytes = -1;
};

const char kTime[] = "/usr/bin/time";

TProcess RunProcess(const std::vector<std::string>& Args) {
  TProcess result;
  const std::string figures = TempPath("time.txt");
  std::vector<std::string> args = {kTime, "-f", "%M", "-o", figures};
  args.insert(args.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, kTime, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return result;
  // the time, to the microsecond, from the usage of GNU time and the
  // process it waited for
  int status = 0;
  rusage usage;
  std::memset(&usage, 0, sizeof usage);
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
  FILE* f = std::fopen(figures.c_str(), "r");
  if (!f) return result;
  double kb = 0;
  if (std::fscanf(f, "%lf", &kb) == 1) {
    result.Seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    result.Bytes = kb * 1024;
  }
  std::fclose(f);
  return result;
}

// The best time and the least peak of three runs.
TProcess BestProcess(const std::vector<std::string>& Args) {
  TProcess best;
  for (int run = 0; run < 3; ++run) {
    const TProcess p = RunProcess(Args);
    if (p.Seconds < 0) return p;
    if (best.Seconds < 0 || p.Seconds < best.Seconds) best.Seconds = p.Seconds;
    if (best.Bytes < 0 || p.Bytes < best.Bytes) best.Bytes = p.Bytes;
  }
  return best;
}

void WarmUp(const TLanguage& L) {
  fsInstallDefaultFrontEnd();
  // the first compile in a language makes its grammar
  Compile(L.Name, ScriptShapes::Routines(L, 20), false);
}

// Programs of 1,000, 5,000 and 20,000 lines in each language: the time
// per line at each size, and Lua's for the same program; the memory of the
// largest. The three sizes are compiled in kLineRounds rounds, the order
// turned by one each round, after an untimed compile of each: with the heap
// keeping what it frees (Bench::KeepFreedMemory) every timed compile, of
// any size, reuses the pages of the one before instead of the largest
// meeting fresh pages in each. The time per line at a size is its best
// round (against Lua's best); its growth is read from each round, the
// median of the rounds' ratios of its time per line to the 1,000 lines'.
static void BM_ParseLines(benchmark::State& state) {
  const TLanguage& lang = kLanguages[state.range(0)];
  WarmUp(lang);
  constexpr int kSizes = int(std::size(kLines));
  std::vector<String> texts;
  std::vector<int> counted;
  for (int lines : kLines) {
    texts.push_back(ScriptShapes::Routines(lang, lines));
    counted.push_back(int(texts.back().count(QLatin1Char('\n'))));
    String error;
    CompileRound(lang.Name, texts.back(), &error);
    if (!error.isEmpty()) return state.SkipWithError(qPrintable(error));
  }
  std::vector<std::vector<double>> perLine(kSizes);
  std::vector<double> faults(kSizes);
  for (auto _ : state) {
    for (int round = 0; round < int(Bench::Size(kLineRounds, 1)); ++round)
      for (int turn = 0; turn < kSizes; ++turn) {
        const int i = (turn + round) % kSizes;
        const TRound r = CompileRound(lang.Name, texts[size_t(i)]);
        perLine[size_t(i)].push_back(r.Seconds / counted[size_t(i)] * 1e6);
        faults[size_t(i)] = std::max(faults[size_t(i)], r.Faults);
      }
    for (int i = 0; i < kSizes; ++i) {
      const int lines = kLines[i];
      const std::string size = std::to_string(lines);
      const TLuaCompiled lua = LuaCompile(LuaRoutines(lines), i == kSizes - 1);
      state.counters["us_per_line_" + size] = *std::min_element(perLine[size_t(i)].begin(), perLine[size_t(i)].end());
      state.counters["lua_us_per_line_" + size] = lua.Seconds / counted[size_t(i)] * 1e6;
      state.counters["faults_per_compile_" + size] = faults[size_t(i)];
      std::vector<double> growth;
      for (size_t k = 0; k < perLine[size_t(i)].size(); ++k)
        if (perLine[0][k] > 0) growth.push_back(perLine[size_t(i)][k] / perLine[0][k]);
      state.counters["growth_" + size] = Bench::Median(growth);
      if (i == kSizes - 1) {
        state.counters["bytes_per_char"] =
            CompilePeakBytes(lang.Name, texts[size_t(i)]) / double(texts[size_t(i)].size());
        state.counters["lua_bytes_per_char"] = lua.Bytes / double(LuaRoutines(lines).size());
      }
    }
  }
}

// Brackets nested 100, 1,000 and 10,000 deep: compiled or refused, and Lua
// on the same expression.
static void BM_ParseNesting(benchmark::State& state) {
  const TLanguage& lang = kLanguages[state.range(0)];
  WarmUp(lang);
  for (auto _ : state) {
    for (int depth : kDepths) {
      const TCompiled ours = Compile(lang.Name, ScriptShapes::Nested(lang, depth), false);
      const TLuaCompiled lua = LuaCompile(LuaNested(depth), false);
      std::printf("nesting %d in %s: %s in %.1f us; Lua %s in %.1f us\n", depth, lang.Name,
                  ours.Error.isEmpty() ? "compiled" : qPrintable(QStringLiteral("refused (") + ours.Error + ')'),
                  ours.Seconds * 1e6,
                  lua.Seconds < 0 ? "not available"
                  : lua.Refused   ? "refused"
                                  : "compiled",
                  lua.Seconds * 1e6);
      state.counters["us_" + std::to_string(depth)] = ours.Seconds * 1e6;
      state.counters["lua_us_" + std::to_string(depth)] = lua.Seconds * 1e6;
    }
  }
}

// 200,000 short statements: compiled here, against Lua's load(); then the
// whole process, scriptrun against lua5.4.
static void BM_ParseShortStatements(benchmark::State& state) {
  const TLanguage& lang = kLanguages[state.range(0)];
  WarmUp(lang);
  const String text = ScriptShapes::ShortStatements(lang, kShortStatements);
  const std::string luaText = LuaShortStatements(kShortStatements);
  for (auto _ : state) {
    const TCompiled ours = Compile(lang.Name, text, true);
    if (!ours.Error.isEmpty()) {
      state.SkipWithError(qPrintable(ours.Error));
      return;
    }
    const TLuaCompiled lua = LuaCompile(luaText, true);
    state.counters["ms"] = ours.Seconds * 1e3;
    state.counters["lua_ms"] = lua.Seconds * 1e3;
    state.counters["bytes_per_char"] = ours.Bytes / double(text.size());
    state.counters["lua_bytes_per_char"] = lua.Bytes / double(luaText.size());

    const std::string program = TempPath("program.txt"), chunk = TempPath("program.lua");
    const QByteArray utf8 = text.toUtf8();
    if (!WriteFile(program, utf8.toStdString()) || !WriteFile(chunk, luaText)) return;
    const TProcess run = BestProcess({QUORVEL_SCRIPTRUN, "--lang", lang.Name, program});
    const TProcess luaRun = GHaveLua ? BestProcess({"lua5.4", chunk}) : TProcess();
    if (run.Seconds < 0 && access(kTime, X_OK) != 0)
      std::printf("%s is not installed: no figures of whole processes\n", kTime);
    state.counters["process_s"] = run.Seconds;
    state.counters["process_mb"] = run.Bytes / 1048576;
    state.counters["lua_process_s"] = luaRun.Seconds;
    state.counters["lua_process_mb"] = luaRun.Bytes / 1048576;
    std::printf(
        "%d short statements in %s (%lld characters): compiled in %.1f ms, %.1f bytes a character; "
        "scriptrun %s; Lua %.1f ms, %.1f bytes a character\n",
        kShortStatements, lang.Name, (long long)text.size(), ours.Seconds * 1e3, ours.Bytes / double(text.size()),
        run.Seconds < 0 ? "failed" : "ran", lua.Seconds * 1e3, lua.Bytes / double(luaText.size()));
  }
}

void Register() {
  Bench::KeepFreedMemory();
  GHaveLua = !QStandardPaths::findExecutable(QStringLiteral("lua5.4")).isEmpty();
  GDir = std::make_unique<QTemporaryDir>();
  for (auto* bm : {benchmark::RegisterBenchmark("BM_ParseLines", BM_ParseLines),
                   benchmark::RegisterBenchmark("BM_ParseNesting", BM_ParseNesting),
                   benchmark::RegisterBenchmark("BM_ParseShortStatements", BM_ParseShortStatements)})
    bm->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);
}

void After(const Bench::Reporter& R) {
  if (!GHaveLua) std::printf("lua5.4 is not installed: the comparisons with Lua have no peer\n");
  std::printf("compile times in microseconds per line or per compile, memory in bytes a character of the text\n");
  for (int k = 0; k < int(std::size(kLanguages)); ++k) {
    const std::string index = std::to_string(k), lang = kLanguages[k].Name;
    const std::string run = "BM_ParseLines/" + index;
    const std::string first = std::to_string(kLines[0]);
    for (int lines : kLines) {
      const std::string size = std::to_string(lines);
      Bench::Ratio("parse-" + lang + "-" + size + "-lines-vs-lua", R.Counter(run, "us_per_line_" + size),
                   R.Counter(run, "lua_us_per_line_" + size), 40);
      if (lines != kLines[0]) {
        const double near = R.Counter(run, "us_per_line_" + first);
        std::printf("%s, %s lines: %.0f page faults a compile, %s lines %.0f\n", lang.c_str(), size.c_str(),
                    R.Counter(run, "faults_per_compile_" + size), first.c_str(),
                    R.Counter(run, "faults_per_compile_" + first));
        Bench::Ratio("parse-" + lang + "-" + size + "-lines-per-line-vs-" + first,
                     R.Counter(run, "growth_" + size) * near, near, 2,
                     "thread processor time, the median of the rounds' ratios");
      }
    }
    const std::string last = std::to_string(kLines[2]);
    Bench::Ratio("parse-" + lang + "-" + last + "-lines-memory-vs-lua", R.Counter(run, "bytes_per_char"),
                 R.Counter(run, "lua_bytes_per_char"), 40);
    Bench::Goal("parse-" + lang + "-" + last + "-lines-memory", R.Counter(run, "bytes_per_char"), 50, "B/char");

    const std::string nest = "BM_ParseNesting/" + index;
    for (int depth : kDepths) {
      const std::string d = std::to_string(depth);
      Bench::Ratio("parse-" + lang + "-nesting-" + d + "-vs-lua", R.Counter(nest, "us_" + d),
                   R.Counter(nest, "lua_us_" + d), 40);
    }

    const std::string shorts = "BM_ParseShortStatements/" + index;
    const std::string count = std::to_string(kShortStatements);
    Bench::Ratio("parse-" + lang + "-" + count + "-statements-vs-lua", R.Counter(shorts, "ms"),
                 R.Counter(shorts, "lua_ms"), 40);
    Bench::Ratio("parse-" + lang + "-" + count + "-statements-memory-vs-lua", R.Counter(shorts, "bytes_per_char"),
                 R.Counter(shorts, "lua_bytes_per_char"), 40);
    Bench::Goal("parse-" + lang + "-" + count + "-statements-memory", R.Counter(shorts, "bytes_per_char"), 50,
                "B/char");
    Bench::Ratio("process-" + lang + "-" + count + "-statements-time-vs-lua", R.Counter(shorts, "process_s"),
                 R.Counter(shorts, "lua_process_s"), 40);
    Bench::Ratio("process-" + lang + "-" + count + "-statements-memory-vs-lua", R.Counter(shorts, "process_mb"),
                 R.Counter(shorts, "lua_process_mb"), 40);
  }
}

const bool Added = Bench::AddSuite("parse_bench", Register, After, [] { GDir.reset(); });

}  // namespace parse_bench
