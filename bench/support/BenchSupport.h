#pragma once
// What every benchmark program shares: the clocks, a reporter that keeps the
// time of each run, the smoke mode and the one line a comparison prints.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);                  // when the bench needs one
//     return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
//       Bench::Ratio("repaint", R.Ms("Repaint/Grid"), R.Ms("Repaint/QTableView"), 1.0);
//       Bench::Goal("repaint-grid", R.Ms("Repaint/Grid"), 4.0, "ms");
//     });
//   }
//
// A comparison prints one line that scripts and people read alike:
//
//   RATIO <case> ours=<value> peer=<value> ratio=<ours/peer> goal<=<goal> PASS|FAIL
//   GOAL <case> value=<value><unit> goal<=<goal><unit> PASS|FAIL
//
// Smoke mode (QUORVEL_BENCH_SMOKE=1, as `ctest -L bench-smoke` runs every
// benchmark): the program shrinks its data (Bench::Size) and runs each case
// about once, only to show that it still builds and runs; its figures mean
// nothing then and its lines end in "(smoke)". A program's exit status never
// depends on its goals.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Bench {

// CPU time of the calling thread, of the whole process, and the monotonic
// clock, in milliseconds.
double ThreadCpuMs();
double ProcessCpuMs();
double MonotonicMs();

// True in smoke mode.
bool Smoke();
// Full normally, Small in smoke mode.
long long Size(long long Full, long long Small);
// The minimum time of a benchmark that sets its own (->MinTime(Bench::MinTime(2.0))):
// Full seconds normally, the single short pass in smoke mode, where a
// benchmark's own MinTime would override the command line's.
double MinTime(double Full);

// The best thread CPU time in milliseconds of Runs runs of Work; Prepare
// (when given) runs before each, untimed.
double BestMs(int Runs, const std::function<void()>& Prepare, const std::function<void()>& Work);

// The mean thread CPU time in milliseconds of Step over the benchmark's
// iterations, Reset running untimed before each (and both once before, to
// warm the caches).
double MeanStepMs(benchmark::State& State, const std::function<void()>& Reset, const std::function<void()>& Step);

// The mean thread CPU time in milliseconds of Batch runs of Step, Reset
// running unmeasured before each: one side's figure of a round.
double MeanBatchMs(int Batch, const std::function<void()>& Reset, const std::function<void()>& Step);

// Runs Step once to warm the caches, then once per iteration of the
// benchmark; the mean thread CPU time of a step goes to its "cpu_ms" counter.
void MeasureCpu(benchmark::State& State, const std::function<void()>& Step);

// Runs Works in alternating rounds, each once per round and the order turned
// by one from round to round, so that a change in the machine's load falls
// on all of them alike; Prepare[i] (when given) runs untimed before Works[i].
// Returns the median thread CPU time in milliseconds of each work. Smoke
// mode runs a single round.
std::vector<double> AlternatingMedianMs(int Rounds, const std::vector<std::function<void()>>& Works,
                                        const std::vector<std::function<void()>>& Prepare = {});
// The median of Values (0 for none).
double Median(std::vector<double> Values);
// Runs Ours and Peer once each, ours first in an even Round and the peer
// first in an odd one, so that a change in the machine's load falls on both
// alike (for works timed by their own clocks; AlternatingMedianMs times
// thread CPU time itself).
void InTurns(int Round, const std::function<void()>& Ours, const std::function<void()>& Peer);
// The same for more works: each once, starting at Works[Round % n], the
// order turned by one from round to round.
void InTurns(int Round, const std::vector<std::function<void()>>& Works);

// A benchmark case that compares ours with a peer doing the same work: runs
// them in Rounds alternating rounds (AlternatingMedianMs) once, as the
// case's single iteration, and keeps the medians in the case's counters
// "ours_ms" and "peer_ms"; PrepareOurs and PreparePeer (when given) run
// untimed before each. Register the case with ->Iterations(1).
void AgainstPeer(benchmark::State& State, int Rounds, const std::function<void()>& Ours,
                 const std::function<void()>& Peer, const std::function<void()>& PrepareOurs = {},
                 const std::function<void()>& PreparePeer = {});

// The page faults of the calling thread so far, minor and major: memory
// touched for the first time faults once a page.
long long ThreadPageFaults();

// The heap keeps the memory it frees, and gives blocks of up to 32 MiB from
// itself instead of mapping fresh pages for each, for the rest of the
// process. By default glibc hands the top of its heap back to the system once
// more than a threshold is free, and the threshold follows the blocks freed:
// a large work then meets fresh pages on every run while a small one reuses
// its pages, and a growth from the small to the large reads the machine's
// page faults. With this each run of either size reuses the pages of the run
// before (a first, untimed run touches them).
void KeepFreedMemory();

// Runs Work with the calling thread kept on the processor it is on, and so
// every process it starts meanwhile (a child takes its parent's processors):
// a comparison with a peer program then meets the same processor on both
// sides. On a virtual machine one processor can run half as fast as another
// for minutes (what shares its host's core is not seen from inside), and a
// newly started peer is put on the least busy one while this process stays
// where it is. The thread's processors are given back after Work.
void OnOneProcessor(const std::function<void()>& Work);

// OnOneProcessor, with every thread of the processes Servers kept on one
// other processor meanwhile: a local database server that runs the
// statements of both sides of a comparison (ours and the client's). The
// server's thread for a connection otherwise runs wherever the system puts
// it, and on a virtual machine one processor can run at two thirds of
// another's pace: the same statement then takes one of two times from run
// to run, on either side. The client and the server stay on two processors,
// so that the client's reading and the server's sending still run side by
// side. The threads get their processors back after (one the server started
// meanwhile gets its process's first thread's). Returns how many of the
// servers' threads were kept (none where the system refused, or on one
// processor).
int WithServersOnAnotherProcessor(const std::vector<int>& Servers, const std::function<void()>& Work);

// Work with the calling thread (and every thread and process it starts
// meanwhile) kept on the two quickest processors and every thread of the
// processes Servers on the third, each processor timed on one short loop
// afresh at each call. On a virtual machine a processor can run at a third
// of another's pace for minutes (what shares its host's core is not seen
// from inside), and a thread the system put there stays: a database
// server's thread for a connection then runs the same statement in one of
// two times, and a program's work in one of two, from round to round. The
// program keeps two processors, so that a thread it starts still runs
// beside it. Everything gets its processors back after. Returns how many of
// the servers' threads were kept.
int OnQuickProcessors(const std::vector<int>& Servers, const std::function<void()>& Work);

// Prints the RATIO line of works measured in rounds, one figure of each side
// a round, the two run one right after the other (in turns or Bench::InTurns):
// the median of the rounds' ratios Ours[k] / Peer[k] against Goal, after a
// line with every round's ratio. The line's ours is that median times the
// median of Peer, its peer the median of Peer. Returns whether it is within
// Goal.
bool RoundsRatio(const std::string& Case, const std::vector<double>& Ours, const std::vector<double>& Peer, double Goal,
                 const std::string& Measure = {});

// Prints the machine's load (the load averages of /proc/loadavg and the
// processors) on one line: every program does so at its start, so that its
// figures are read with the load they were measured at.
void PrintLoad();

// Prints the RATIO line of Case and returns whether ours/peer <= Goal. A
// peer of 0 or less (it did not run) prints ratio=n/a and FAIL. Measure,
// when given, names what the figures are where they are not time (a count
// of instructions under callgrind: "instructions, callgrind"); it ends the
// line in brackets.
bool Ratio(const std::string& Case, double Ours, double Peer, double Goal, const std::string& Measure = {});
// Prints the TIME line of a figure whose goal is a comparison with a peer
// measured in the same run (a RATIO line of its own): the figure itself is
// for reading, not a goal, since a time alone moves with the machine's load.
//
//   TIME <case> value=<value><unit>
void Time(const std::string& Case, double Value, const std::string& Unit = "ms");
// For a case measured by AgainstPeer (its run named Run): prints the TIME
// line of Case, ours in Unit (the milliseconds times Scale: 1e6 / items for
// nanoseconds an item), and the RATIO line "<Case>-vs-<Peer>" of ours against
// the peer; returns whether the ratio is within Goal.
class Reporter;
bool PeerRatio(const Reporter& R, const std::string& Run, const std::string& Case, const std::string& Peer,
               double Goal, double Scale = 1, const std::string& Unit = "ms", const std::string& Measure = {});
// Prints the GOAL line of an absolute figure and returns whether Value <= Goal.
bool Goal(const std::string& Case, double Value, double Goal, const std::string& Unit = "ms");

// A console reporter that also keeps the mean real time of every run, by its
// name without the "/min_time:..." and "/real_time" suffixes.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override;
  // The time of a run in milliseconds; -1 when it did not run.
  double Ms(const std::string& Name) const;
  double Ns(const std::string& Name) const;
  // A user counter of the run (state.counters[...]); -1 when absent.
  double Counter(const std::string& Name, const std::string& Counter) const;

 private:
  std::map<std::string, double> FNs;
  std::map<std::string, std::map<std::string, double>> FCounters;
};

// Marks the run as one that could not measure (no database server
// answering, a failed run): Main and SuitesMain return 1 when they end.
void Fail();

// Initialises Google Benchmark (smoke mode adds --benchmark_min_time for a
// single short pass), runs the benchmarks the command line selects with a
// Reporter, calls After with it and returns 0 (or 1 for a bad command line
// or after Fail).
int Main(int argc, char** argv, const std::function<void(const Reporter&)>& After = {});

// A folder of benchmarks builds one program (bench_<folder>) whose files are
// suites: each registers its cases at run time, under names of its own
// choosing (two suites may both have "Repaint/Grid"), and prints its lines
// from its own reporter once its cases have run.
//
//   namespace celledit_bench {                  // a named namespace per file:
//   void Register() {                           // a folder's files share unity batches
//     benchmark::RegisterBenchmark("Edit/grid", BM_EditGrid)->Unit(benchmark::kMillisecond);
//   }
//   const bool Added = Bench::AddSuite("bench_celledit", Register,
//       [](const Bench::Reporter& R) { Bench::Goal("cell-edit", R.Ms("Edit/grid"), 2.0); },
//       [] { GGrid.reset(); });
//   }  // namespace celledit_bench
//
// and the folder's main() makes what the suites need (a QApplication) and
// returns Bench::SuitesMain(argc, argv). `--suite=<name>[,<name>...]` runs
// only the suites named (in the order they were added), `--list_suites`
// prints their names; by default every suite runs, each after the other,
// with the same --benchmark_* options.

// Adds a suite to the program and returns true, for a namespace-scope
// constant. Name is the program the suite once was and its bench-smoke test;
// Register registers its cases (benchmark::RegisterBenchmark), or is null for
// a suite that measures in After on its own, without cases; After prints
// its RATIO and GOAL lines from the times of its runs; Teardown frees what
// the cases built, before the next suite runs and before main()'s
// QApplication goes.
bool AddSuite(const char* Name, void (*Register)(), std::function<void(const Reporter&)> After = {},
              std::function<void()> Teardown = {});

// Runs the suites the command line selects, as Main runs one program's
// benchmarks, and returns 0 (or 1 for a bad command line or suite name, or
// after Fail).
int SuitesMain(int argc, char** argv);

}  // namespace Bench
