#pragma once
// Lua 5.4 as the peer of the script languages' benchmarks: a chunk written
// to a file of this run's own folder, run by the lua5.4 program, which
// times its own work (os.clock) and writes that first; rounds in which our
// side and each Lua chunk take turns on one processor; and the RATIO line
// with the load during the rounds.
//
//   const std::string chunk = LuaPeer::WriteChunk("fib.lua", "...");
//   const LuaPeer::TRounds r = LuaPeer::RunRounds([&] { return OurSeconds(); }, {chunk}, 11);
//   LuaPeer::RatioUnderLoad("lang-fib-vs-lua", r.Ours, r.Peers[0], r.Ratios[0], 1.5, r.Load);

#include <functional>
#include <string>
#include <vector>

class TfsScript;
namespace benchmark {
class State;
}

namespace LuaPeer {

// Whether lua5.4 is there to run.
bool Installed();
// Writes Chunk to a file named Name in this run's folder; its path, empty
// when the file cannot be written.
std::string WriteChunk(const char* Name, const std::string& Chunk);
// Removes the folder of the chunks.
void DropChunks();
// One run of lua5.4 on the chunk at Path, which writes its own os.clock
// time first; -1 when lua5.4 cannot be run.
double LuaSeconds(const std::string& Path);
// The machine's 1-minute load average; -1 when it cannot be read.
double LoadAverage();
// The median of Values (-1 for none; a value of -1 is a round that failed).
double Median(std::vector<double> Values);
// Processor time of this process, in seconds (what Lua's os.clock measures).
double ProcessSeconds();
int Cores();

// The rounds of one comparison: each round runs our side, then each peer
// (Lua chunks), one after the other, all on one processor; the figures are
// the medians, and per peer the median of the rounds' ratios ours / peer
// (-1 when no round has both). The load is the mean of the 1-minute
// averages read before and after the rounds.
struct TRounds {
  double Ours = -1;
  std::vector<double> Peers;
  std::vector<double> Ratios;
  double Load = -1;
};
TRounds RunRounds(const std::function<double()>& Ours, const std::vector<std::string>& LuaChunks, int Rounds);

// Runs the compiled program S in rounds alternating with the Lua chunk
// LuaChunk (written as ChunkName): Reset before each of our runs (untimed),
// Check after it; the medians go to the counters script_s and lua_s, the
// median of the rounds' ratios to ratio, the load to load; a wrong result
// is the case's error.
void ScriptVersusLua(benchmark::State& state, TfsScript& S, const char* ChunkName, const std::string& LuaChunk,
                     const std::function<void(TfsScript&)>& Reset, const std::function<bool(TfsScript&)>& Check,
                     int Rounds);

// A RATIO line as Bench::Ratio prints it (Ours and Peer the medians of the
// two sides, Ratio the median of the rounds' ratios), with the load during
// the rounds (1-minute average / cores) before the verdict.
void RatioUnderLoad(const std::string& Case, double Ours, double Peer, double Ratio, double Goal, double Load);

}  // namespace LuaPeer
