/*
 * Times work of ours against Lua chunks run by the external lua5.4 program. A chunk is written
 * into a temporary folder, each round runs our side and then each chunk in a process of its own,
 * and the medians over the rounds become the figures. A negative number marks a missing
 * measurement, which the medians leave out. Chunk paths hold only until DropChunks, so the rounds
 * must come before it.
 */
#include "bench/lang/LuaPeer.h"

#include "bench/support/BenchSupport.h"
#include "script/Script.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace LuaPeer {

namespace {

// A folder of this run's own for the chunks (another run of the program may
// be going on at the same time).
std::unique_ptr<QTemporaryDir> GChunks;

}  // namespace

bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("lua5.4")).isEmpty(); }

// Makes the folder on first use; a second chunk of the same Name overwrites the first. An empty
// result means the file could not be opened, which LuaSeconds turns into -1.
std::string WriteChunk(const char* Name, const std::string& Chunk) {
  if (!GChunks) GChunks = std::make_unique<QTemporaryDir>();
  const std::string path = (GChunks->path() + QLatin1Char('/') + QLatin1String(Name)).toStdString();
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return std::string();
  std::fputs(Chunk.c_str(), f);
  std::fclose(f);
  return path;
}

void DropChunks() { GChunks.reset(); }

// The figure is the number the chunk prints on its first line, not a time taken here, so a chunk
// has to time itself.
double LuaSeconds(const std::string& Path) {
  if (Path.empty()) return -1;
  FILE* p = popen(("lua5.4 '" + Path + "' 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[128] = {};
  double seconds = -1;
  if (std::fgets(buf, sizeof buf, p)) seconds = std::atof(buf);
  pclose(p);
  // atof gives 0 for text that is not a number, so such output counts as no measurement.
  return seconds > 0 ? seconds : -1;
}

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// Takes a copy because it drops and sorts values: {3, -1, 1, 2, 10} becomes 1, 2, 3, 10 and gives
// 2.5.
double Median(std::vector<double> Values) {
  Values.erase(std::remove_if(Values.begin(), Values.end(), [](double v) { return v < 0; }), Values.end());
  if (Values.empty()) return -1;
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

double ProcessSeconds() { return Bench::ProcessCpuMs() / 1e3; }

int Cores() { return std::max(1, QThread::idealThreadCount()); }

TRounds RunRounds(const std::function<double()>& Ours, const std::vector<std::string>& LuaChunks, int Rounds) {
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
    // Pairs the two sides of the same round: ours 2, 4, 9 against 1, 4, 3 gives ratios 2, 1, 3 and
    // a median of 2, while the medians themselves would give 4 / 3.
    for (size_t r = 0; r < p.size(); ++r)
      if (ours[r] >= 0 && p[r] > 0) ratios.push_back(ours[r] / p[r]);
    out.Ratios.push_back(Median(ratios));
  }
  const double loadAfter = LoadAverage();
  if (loadBefore >= 0 && loadAfter >= 0) out.Load = (loadBefore + loadAfter) / 2;
  return out;
}

void ScriptVersusLua(benchmark::State& state, TfsScript& S, const char* ChunkName, const std::string& LuaChunk,
                     const std::function<void(TfsScript&)>& Reset, const std::function<bool(TfsScript&)>& Check,
                     int Rounds) {
  const std::string chunk = WriteChunk(ChunkName, LuaChunk);
  bool right = true;
  TRounds rounds;
  for (auto _ : state) {
    rounds = RunRounds(
        [&] {
          // Reset and Check stay outside the two clock readings, so only Execute is timed.
          Reset(S);
          const double t0 = ProcessSeconds();
          S.Execute();
          const double t = ProcessSeconds() - t0;
          right = right && Check(S);
          return t;
        },
        {chunk}, Rounds);
  }
  if (!right) state.SkipWithError("wrong result");
  state.counters["script_s"] = rounds.Ours;
  state.counters["load"] = rounds.Load;
  // Without a Lua figure the median is -1, and both counters are left unset.
  if (rounds.Peers[0] > 0) {
    state.counters["lua_s"] = rounds.Peers[0];
    state.counters["ratio"] = rounds.Ratios[0];
  }
}

void RatioUnderLoad(const std::string& Case, double Ours, double Peer, double Ratio, double Goal, double Load) {
  const char* smoke = Bench::Smoke() ? " (smoke)" : "";
  // A missing figure on either side prints n/a and counts as FAIL.
  if (Peer <= 0 || Ours < 0 || Ratio < 0) {
    std::printf("RATIO %s ours=%.4g peer=%.4g ratio=n/a goal<=%.4g load=%.1f/%d FAIL%s\n", Case.c_str(), Ours, Peer,
                Goal, Load, Cores(), smoke);
  } else {
    std::printf("RATIO %s ours=%.4g peer=%.4g ratio=%.3f goal<=%.4g load=%.1f/%d %s%s\n", Case.c_str(), Ours, Peer,
                Ratio, Goal, Load, Cores(), Ratio <= Goal ? "PASS" : "FAIL", smoke);
  }
  std::fflush(stdout);
}

}  // namespace LuaPeer
