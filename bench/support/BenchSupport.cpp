/*
 * Measures work with clocks and processor pinning, keeps the figures Google Benchmark reports, and
 * prints them as RATIO, TIME and GOAL lines. A run starts in Main or SuitesMain, which parse the
 * options, print the load, run the cases through a Reporter and then hand that Reporter to a
 * callback. The callback looks times and counters up by run name, and a figure that is absent
 * comes back as -1, which Ratio and Goal turn into FAIL. Smoke mode and the failure flag are
 * shared by the whole process. Helpers that pin threads nest as scopes, so masks are restored in
 * reverse order when the work ends.
 */
#include "bench/support/BenchSupport.h"

#include <dirent.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

namespace {

double ClockMs(clockid_t Clock) {
  timespec ts{};
  clock_gettime(Clock, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The minimum time of one smoke pass: a single iteration of every case.
constexpr double kSmokeMinTime = 1e-6;

const char* SmokeMark() { return Smoke() ? " (smoke)" : ""; }

// Cuts the name at the first of these markers and drops all that follows, so a lookup needs only
// the case and its arguments: "BM_ScriptLoopSum/10000000/iterations:3" is kept as
// "BM_ScriptLoopSum/10000000".
std::string RunName(std::string Name) {
  for (const char* suffix : {"/min_time", "/real_time", "/iterations", "/manual_time"}) {
    const size_t at = Name.find(suffix);
    if (at != std::string::npos) Name.erase(at);
  }
  return Name;
}

}  // namespace

double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }
double MonotonicMs() { return ClockMs(CLOCK_MONOTONIC); }

bool Smoke() {
  // The environment is read once, at the first call, so every later answer agrees with it even if
  // the variable changes. Unset, empty and "0" mean off; any other text means on.
  static const bool smoke = [] {
    const char* v = std::getenv("QUORVEL_BENCH_SMOKE");
    return v && *v && std::string(v) != "0";
  }();
  return smoke;
}

long long Size(long long Full, long long Small) { return Smoke() ? Small : Full; }

double MinTime(double Full) { return Smoke() ? kSmokeMinTime : Full; }

double BestMs(int Runs, const std::function<void()>& Prepare, const std::function<void()>& Work) {
  // Larger than any real time, so the first run replaces it; with Runs of 0 or less it is what the
  // caller gets.
  double best = 1e300;
  for (int i = 0; i < Runs; ++i) {
    if (Prepare) Prepare();
    const double start = ThreadCpuMs();
    Work();
    best = std::min(best, ThreadCpuMs() - start);
  }
  return best;
}

void MeasureCpu(benchmark::State& State, const std::function<void()>& Step) {
  // This warming call comes before the clock is read and is not counted in n.
  Step();
  int64_t n = 0;
  const double start = ThreadCpuMs();
  for (auto _ : State) {
    Step();
    ++n;
  }
  // The clock is read once around the whole loop, so the mean includes the loop's own small
  // overhead. With no iterations the counter is 0 instead of a division by zero.
  State.counters["cpu_ms"] = n ? (ThreadCpuMs() - start) / double(n) : 0;
}

double MeanStepMs(benchmark::State& State, const std::function<void()>& Reset, const std::function<void()>& Step) {
  Reset();
  Step();
  int64_t n = 0;
  double spent = 0;
  for (auto _ : State) {
    // Pausing keeps Reset out of the library's own time only; the returned mean leaves it out
    // because the thread clock is read after Reset.
    State.PauseTiming();
    Reset();
    State.ResumeTiming();
    const double start = ThreadCpuMs();
    Step();
    spent += ThreadCpuMs() - start;
    ++n;
  }
  return n ? spent / double(n) : 0;
}

double MeanBatchMs(int Batch, const std::function<void()>& Reset, const std::function<void()>& Step) {
  // Unlike MeanStepMs there is no warming run here: the first Step counts like the rest.
  double spent = 0;
  for (int k = 0; k < Batch; ++k) {
    Reset();
    const double start = ThreadCpuMs();
    Step();
    spent += ThreadCpuMs() - start;
  }
  return Batch > 0 ? spent / Batch : 0;
}

// Takes its own copy because it sorts. An even count averages the middle two: 9, 1, 4, 2 sorts to
// 1, 2, 4, 9 and gives (2 + 4) / 2 = 3.
double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

namespace {

// Work with the calling thread (and every thread and process it starts
// meanwhile) kept on the processors Set; its own are given back after.
void OnProcessors(const cpu_set_t& Set, const std::function<void()>& Work) {
  cpu_set_t before;
  // Without the old mask there would be nothing to restore, so Work runs unpinned.
  if (sched_getaffinity(0, sizeof before, &before) != 0) {
    Work();
    return;
  }
  const bool pinned = sched_setaffinity(0, sizeof Set, &Set) == 0;
  // Restoring in a destructor also covers Work leaving by an exception. When the pinning was
  // refused, Work still runs and there is nothing to undo.
  struct TGiveBack {
    bool Pinned;
    cpu_set_t* Before;
    ~TGiveBack() {
      if (Pinned) sched_setaffinity(0, sizeof *Before, Before);
    }
  } giveBack{pinned, &before};
  Work();
}

// The threads of process Pid (their ids), from /proc.
std::vector<pid_t> ThreadsOf(int Pid) {
  // A snapshot: threads started after the listing are missing from it, and a process that is gone
  // gives an empty list.
  std::vector<pid_t> threads;
  const std::string dir = "/proc/" + std::to_string(Pid) + "/task";
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') threads.push_back(pid_t(std::atoi(e->d_name)));
    closedir(d);
  }
  return threads;
}

// Every thread of the processes Servers kept on the processors Set while
// this lives; after, each gets its processors back, and one a server
// started meanwhile gets its process's first thread's.
class TKeptThreads {
 public:
  TKeptThreads(const std::vector<int>& Servers, const cpu_set_t& Set) : FServers(Servers) {
    for (int pid : Servers)
      for (pid_t tid : ThreadsOf(pid)) {
        TKept k{tid, {}};
        // Only a thread whose old mask was read and whose new one was accepted is recorded, so the
        // destructor restores exactly what was changed and Count tells how many really moved.
        if (sched_getaffinity(tid, sizeof k.Before, &k.Before) == 0 && sched_setaffinity(tid, sizeof Set, &Set) == 0)
          FKept.push_back(k);
      }
  }
  ~TKeptThreads() {
    for (const TKept& k : FKept) sched_setaffinity(k.Thread, sizeof k.Before, &k.Before);
    // A new thread inherits the mask of the thread that started it, which may be the narrowed one,
    // so the processes are listed again to find ids not recorded at the start. The first thread's
    // id equals the process id; if that thread was not kept, there is no mask to copy and the
    // process is skipped.
    for (int pid : FServers) {
      const auto first = std::find_if(FKept.begin(), FKept.end(), [pid](const TKept& k) { return k.Thread == pid; });
      if (first == FKept.end()) continue;
      for (pid_t tid : ThreadsOf(pid))
        if (std::none_of(FKept.begin(), FKept.end(), [tid](const TKept& k) { return k.Thread == tid; }))
          sched_setaffinity(tid, sizeof first->Before, &first->Before);
    }
  }
  // A copy would restore the masks a second time, possibly while the work still runs.
  TKeptThreads(const TKeptThreads&) = delete;
  TKeptThreads& operator=(const TKeptThreads&) = delete;
  int Count() const { return int(FKept.size()); }

 private:
  struct TKept {
    pid_t Thread;
    cpu_set_t Before;
  };
  std::vector<int> FServers;
  std::vector<TKept> FKept;
};

// The time of one short loop on Cpu, the best of three tries (a try the
// system interrupted does not count): a chain of multiplications no
// compiler can shorten.
double PaceOf(int Cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(Cpu, &one);
  // Negative means no try has finished yet.
  double best = -1;
  OnProcessors(one, [&] {
    for (int t = 0; t < 3; ++t) {
      const double start = MonotonicMs();
      std::uint64_t x = std::uint64_t(t) + 1;
      for (int i = 0; i < 100000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      // Makes the compiler treat x as used; otherwise it could drop the loop and the time would be
      // near nothing.
      benchmark::DoNotOptimize(x);
      const double took = MonotonicMs() - start;
      if (best < 0 || took < best) best = took;
    }
  });
  return best;
}

}  // namespace

void OnOneProcessor(const std::function<void()>& Work) {
  const int cpu = sched_getcpu();
  if (cpu < 0) {
    Work();
    return;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  OnProcessors(one, Work);
}

int WithServersOnAnotherProcessor(const std::vector<int>& Servers, const std::function<void()>& Work) {
  // Read before the pinning below, since afterwards this thread's mask holds just its own
  // processor. If it cannot be read, the empty mask leads to no other processor being found, and
  // Work still runs with a result of 0.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) CPU_ZERO(&allowed);
  int kept = 0;
  OnOneProcessor([&] {
    // This thread is on its processor now: the servers go to the next one
    // it was allowed.
    const int own = sched_getcpu();
    // The search starts just after this processor and wraps round the set. With processors 0 to 3
    // allowed and this thread on 3, it passes the unset numbers above 3 and comes back to 0.
    int other = -1;
    for (int k = 1; own >= 0 && k < CPU_SETSIZE && other < 0; ++k)
      if (CPU_ISSET((own + k) % CPU_SETSIZE, &allowed)) other = (own + k) % CPU_SETSIZE;
    cpu_set_t one;
    CPU_ZERO(&one);
    if (other >= 0 && other != own) CPU_SET(other, &one);
    // With no second processor the list is empty, so no thread is given an empty mask. The object
    // lives to the end of the lambda: the servers get their masks back after Work and before this
    // thread gets its own.
    const TKeptThreads servers(other >= 0 && other != own ? Servers : std::vector<int>{}, one);
    kept = servers.Count();
    Work();
  });
  return kept;
}

int OnQuickProcessors(const std::vector<int>& Servers, const std::function<void()>& Work) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    Work();
    return 0;
  }
  std::vector<std::pair<double, int>> paces;
  // PaceOf pins this thread to each processor in turn and restores it, so the timing is over
  // before anything is pinned for Work.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) paces.emplace_back(PaceOf(cpu), cpu);
  if (paces.empty()) {
    Work();
    return 0;
  }
  // Pairs sort by time first, then by processor number when times are equal.
  std::sort(paces.begin(), paces.end());
  // The program on the two quickest, the servers on the third.
  cpu_set_t quick, third;
  CPU_ZERO(&quick);
  CPU_ZERO(&third);
  for (size_t k = 0; k < paces.size() && k < 2; ++k) CPU_SET(paces[k].second, &quick);
  // With four processors this is index 2, the third quickest. With two it is index 1, shared with
  // the program, and with one everything shares index 0.
  CPU_SET(paces[std::min<size_t>(2, paces.size() - 1)].second, &third);
  int kept = 0;
  OnProcessors(quick, [&] {
    const TKeptThreads servers(Servers, third);
    kept = servers.Count();
    Work();
  });
  return kept;
}

void InTurns(int Round, const std::function<void()>& Ours, const std::function<void()>& Peer) {
  if (Round % 2 == 0) {
    Ours();
    Peer();
  } else {
    Peer();
    Ours();
  }
}

void InTurns(int Round, const std::vector<std::function<void()>>& Works) {
  const size_t n = Works.size();
  // With three works, round 1 runs 1, 2, 0. Round must not be negative; an empty list does
  // nothing, as the remainder is never taken.
  for (size_t k = 0; k < n; ++k) Works[(k + size_t(Round)) % n]();
}

std::vector<double> AlternatingMedianMs(int Rounds, const std::vector<std::function<void()>>& Works,
                                        const std::vector<std::function<void()>>& Prepare) {
  const size_t n = Works.size();
  std::vector<std::vector<double>> times(n);
  if (Smoke()) Rounds = 1;
  for (int round = 0; round < Rounds; ++round)
    for (size_t k = 0; k < n; ++k) {
      // Times are filed under the work's index, not its place in the round, so the medians come
      // back in the order of Works whatever the turn.
      const size_t i = (k + size_t(round)) % n;
      // Prepare may be shorter than Works or hold empty functions; those works run without
      // preparation.
      if (i < Prepare.size() && Prepare[i]) Prepare[i]();
      const double start = ThreadCpuMs();
      Works[i]();
      times[i].push_back(ThreadCpuMs() - start);
    }
  std::vector<double> medians;
  for (auto& t : times) medians.push_back(Median(std::move(t)));
  return medians;
}

void AgainstPeer(benchmark::State& State, int Rounds, const std::function<void()>& Ours,
                 const std::function<void()>& Peer, const std::function<void()>& PrepareOurs,
                 const std::function<void()>& PreparePeer) {
  // Stays at -1 if the loop body never runs, which later prints as a failed ratio. Each iteration
  // replaces the medians of the one before, hence the single iteration the case is registered
  // with.
  std::vector<double> medians{-1, -1};
  for (auto _ : State) medians = AlternatingMedianMs(Rounds, {Ours, Peer}, {PrepareOurs, PreparePeer});
  State.counters["ours_ms"] = medians[0];
  State.counters["peer_ms"] = medians[1];
}

bool PeerRatio(const Reporter& R, const std::string& Run, const std::string& Case, const std::string& Peer, double Goal,
               double Scale, const std::string& Unit, const std::string& Measure) {
  const double ours = R.Counter(Run, "ours_ms"), peer = R.Counter(Run, "peer_ms");
  // A missing figure is printed as -1 rather than scaled. Otherwise 3 ms with a Scale of 1e6 /
  // 1000 items prints as 3000, in nanoseconds an item; the ratio below uses the unscaled figures.
  Time(Case, ours < 0 ? ours : ours * Scale, Unit);
  return Ratio(Case + "-vs-" + Peer, ours, peer, Goal, Measure);
}

long long ThreadPageFaults() {
  rusage usage{};
  // The count runs from the thread's start, so a piece of work is measured as the difference of
  // two readings; -1 means the system gave none.
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return -1;
  return usage.ru_minflt + usage.ru_majflt;
}

void KeepFreedMemory() {
  // Blocks of up to 32 MiB come from the heap; once either threshold is set,
  // freeing a block no longer moves them.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // The heap's free top goes back to the system only beyond 1 GiB.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

bool RoundsRatio(const std::string& Case, const std::vector<double>& Ours, const std::vector<double>& Peer, double Goal,
                 const std::string& Measure) {
  // Ours 2, 9, 4 against Peer 1, 3, 4 gives ratios 2, 3, 1 with median 2. Peer's median is 3, so
  // the line shows ours=6, peer=3, ratio=2.000; that ours is derived, not the median of Ours,
  // which is 4.
  std::vector<double> ratios;
  std::printf("%s, each round's ratio:", Case.c_str());
  for (size_t k = 0; k < std::min(Ours.size(), Peer.size()); ++k)
    if (Peer[k] > 0 && Ours[k] >= 0) {
      ratios.push_back(Ours[k] / Peer[k]);
      std::printf(" %.3f", ratios.back());
    }
  std::printf("\n");
  // No usable round: the two -1 make Ratio print n/a and FAIL.
  if (ratios.empty()) return Ratio(Case, -1, -1, Goal, Measure);
  const double peer = Median(Peer);
  return Ratio(Case, Median(std::move(ratios)) * peer, peer, Goal, Measure);
}

// A virtual machine's processors need not run alike: when the host is busy,
// some of them run code that loads and stores (as ours and the database
// server's does) at a third to three fifths of the speed, though pure
// arithmetic at the full, and which ones changes by the minute. A program
// that lands on a slow one, or whose peer does (the database server's
// thread), measures that, which the load does not show. So each processor
// in turn runs the same loop of a counter loaded, added to and stored back,
// some 25 ms on a quick one, and its time is printed against the quickest
// one's.
static void PrintProcessorSpeeds() {
  cpu_set_t saved;
  if (sched_getaffinity(0, sizeof(saved), &saved) != 0) return;
  std::vector<std::pair<int, double>> times;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &saved)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    // A processor that refuses the thread is left out of the line.
    if (sched_setaffinity(0, sizeof(one), &one) != 0) continue;
    timespec a{}, b{};
    clock_gettime(CLOCK_MONOTONIC, &a);
    // Volatile forces a real load and store on each pass; without it the compiler could reduce the
    // loop to arithmetic, which does not show the slowdown.
    volatile uint64_t counter = 0;
    for (uint64_t i = 0; i < 80000000; ++i) counter = counter + i;
    clock_gettime(CLOCK_MONOTONIC, &b);
    times.emplace_back(cpu, double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6);
  }
  sched_setaffinity(0, sizeof(saved), &saved);
  if (times.empty()) return;
  double quickest = times.front().second;
  for (const auto& t : times) quickest = std::min(quickest, t.second);
  std::printf("SPEEDS of the processors against the quickest (the same loop on each, %.1f ms there):", quickest);
  // The quickest shows 1.00; one that takes 50 ms against 25 ms shows 0.50.
  for (const auto& t : times) std::printf(" %d:%.2f", t.first, quickest / t.second);
  std::printf("\n");
}

void PrintLoad() {
  double load[3] = {-1, -1, -1};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    // A partly read line is discarded whole, so the output has either three real averages or three
    // times -1.
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = load[1] = load[2] = -1;
    std::fclose(f);
  }
  std::printf("LOAD %.2f %.2f %.2f (1, 5, 15 min) processors=%ld\n", load[0], load[1], load[2],
              sysconf(_SC_NPROCESSORS_ONLN));
  // A smoke run's figures are not read: it does not spend the time.
  if (!Smoke()) PrintProcessorSpeeds();
  std::fflush(stdout);
}

bool Ratio(const std::string& Case, double Ours, double Peer, double Goal, const std::string& Measure) {
  const std::string note = Measure.empty() ? std::string() : " [" + Measure + "]";
  // A missing figure arrives here as -1, and a peer of 0 cannot be divided by; both print the raw
  // values and fail.
  if (Peer <= 0 || Ours < 0) {
    std::printf("RATIO %s ours=%.4g peer=%.4g ratio=n/a goal<=%.4g FAIL%s%s\n", Case.c_str(), Ours, Peer, Goal,
                note.c_str(), SmokeMark());
    std::fflush(stdout);
    return false;
  }
  const double ratio = Ours / Peer;
  const bool pass = ratio <= Goal;
  std::printf("RATIO %s ours=%.4g peer=%.4g ratio=%.3f goal<=%.4g %s%s%s\n", Case.c_str(), Ours, Peer, ratio, Goal,
              pass ? "PASS" : "FAIL", note.c_str(), SmokeMark());
  std::fflush(stdout);
  return pass;
}

void Time(const std::string& Case, double Value, const std::string& Unit) {
  std::printf("TIME %s value=%.4g%s%s\n", Case.c_str(), Value, Unit.c_str(), SmokeMark());
  std::fflush(stdout);
}

bool Goal(const std::string& Case, double Value, double Goal, const std::string& Unit) {
  // The lower bound matters because a missing counter reads as -1, which would otherwise pass any
  // goal, such as the 0.001 allocations a pass of the script loop.
  const bool pass = Value >= 0 && Value <= Goal;
  std::printf("GOAL %s value=%.4g%s goal<=%.4g%s %s%s\n", Case.c_str(), Value, Unit.c_str(), Goal, Unit.c_str(),
              pass ? "PASS" : "FAIL", SmokeMark());
  std::fflush(stdout);
  return pass;
}

void Reporter::ReportRuns(const std::vector<Run>& Runs) {
  ConsoleReporter::ReportRuns(Runs);
  for (const Run& r : Runs) {
    // Aggregates such as mean or median rows and failed runs are not stored, so looking a failed
    // run up gives -1. Runs that share a trimmed name overwrite each other, the last one staying.
    if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
    const std::string name = RunName(r.benchmark_name());
    // GetAdjustedRealTime is in the run's time unit.
    const double toNs = r.time_unit == benchmark::kSecond        ? 1e9
                        : r.time_unit == benchmark::kMillisecond ? 1e6
                        : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                 : 1.0;
    // Everything is stored in nanoseconds whatever unit the case prints in: 2.5 ms is kept as
    // 2.5e6, and Ms turns it back into 2.5.
    FNs[name] = r.GetAdjustedRealTime() * toNs;
    for (const auto& [key, counter] : r.counters) FCounters[name][key] = counter.value;
  }
}

double Reporter::Ns(const std::string& Name) const {
  auto it = FNs.find(Name);
  return it == FNs.end() ? -1 : it->second;
}

double Reporter::Ms(const std::string& Name) const {
  const double ns = Ns(Name);
  // The -1 is passed on undivided, so callers can test for it.
  return ns < 0 ? -1 : ns / 1e6;
}

double Reporter::Counter(const std::string& Name, const std::string& Key) const {
  auto it = FCounters.find(Name);
  if (it == FCounters.end()) return -1;
  auto c = it->second.find(Key);
  return c == it->second.end() ? -1 : c->second;
}

namespace {

// Google Benchmark's own options from args (smoke mode adds --benchmark_min_time
// for a single short pass); false for an option it does not know.
bool InitializeBenchmark(std::vector<char*> args) {
  // A writable array, since Initialize takes char pointers. It is added last, after the command
  // line's own options.
  static char minTime[] = "--benchmark_min_time=0.000001";
  if (Smoke()) args.push_back(minTime);
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  // Initialize removes the options it knows and lowers n; whatever is left besides the program
  // name is reported and makes this false.
  return !benchmark::ReportUnrecognizedArguments(n, args.data());
}

struct Suite {
  // Just the pointer is kept, so the text must outlive the program's run, as a string literal
  // does.
  const char* Name;
  void (*Register)();
  std::function<void(const Reporter&)> After;
  std::function<void()> Teardown;
};

// Set by Fail and never cleared, so one failing suite makes the whole program return 1 although
// the later suites still run.
bool GFailed = false;

// Suites are added by constants in several files, initialised before main in no fixed order
// between files. A static inside the function is built at the first call, so the list exists
// whichever file comes first.
std::vector<Suite>& Suites() {
  static std::vector<Suite> suites;
  return suites;
}

}  // namespace

void Fail() { GFailed = true; }

int Main(int argc, char** argv, const std::function<void(const Reporter&)>& After) {
  if (!InitializeBenchmark(std::vector<char*>(argv, argv + argc))) return 1;
  PrintLoad();
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Runs after Shutdown, which is fine for lookups because the Reporter holds its own copies of
  // names and figures.
  if (After) After(reporter);
  std::fflush(stdout);
  return GFailed ? 1 : 0;
}

bool AddSuite(const char* Name, void (*Register)(), std::function<void(const Reporter&)> After,
              std::function<void()> Teardown) {
  Suites().push_back({Name, Register, std::move(After), std::move(Teardown)});
  return true;
}

int SuitesMain(int argc, char** argv) {
  std::vector<char*> args;
  std::set<std::string> wanted;
  bool list = false;
  const std::string suiteOption = "--suite=";
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // The suite options are taken out here because InitializeBenchmark rejects what Google
    // Benchmark does not know. The program name at index 0 is always passed on.
    if (i > 0 && arg.compare(0, suiteOption.size(), suiteOption) == 0) {
      // The added comma ends the last name like the others, and empty names are skipped: "a,,b"
      // gives a and b. An empty --suite= names none, so every suite runs.
      std::string names = arg.substr(suiteOption.size()) + ",";
      for (std::size_t from = 0, comma; (comma = names.find(',', from)) != std::string::npos; from = comma + 1)
        if (comma > from) wanted.insert(names.substr(from, comma - from));
    } else if (i > 0 && arg == "--list_suites") {
      list = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  // All names are checked before anything runs, so a misspelt one stops the program at once
  // instead of after the suites before it.
  for (const std::string& name : wanted)
    if (std::none_of(Suites().begin(), Suites().end(), [&](const Suite& S) { return name == S.Name; })) {
      std::fprintf(stderr, "%s: no suite \"%s\"; --list_suites lists them\n", argv[0], name.c_str());
      return 1;
    }
  if (list) {
    for (const Suite& S : Suites()) std::printf("%s\n", S.Name);
    return 0;
  }
  if (!InitializeBenchmark(args)) return 1;
  PrintLoad();
  int ran = 0;
  for (const Suite& S : Suites()) {
    if (!wanted.empty() && !wanted.count(S.Name)) continue;
    // The heading is left out for the first suite run when exactly one was named.
    if (ran++ > 0 || wanted.size() != 1) std::printf("\n== %s\n", S.Name);
    std::fflush(stdout);
    // A fresh Reporter for each suite keeps equal case names in two suites from overwriting each
    // other.
    Reporter reporter;
    if (S.Register) {
      S.Register();
      benchmark::RunSpecifiedBenchmarks(&reporter);
      // The registered cases are global to the library; without clearing them the next suite would
      // run these again.
      benchmark::ClearRegisteredBenchmarks();
    }
    if (S.After) S.After(reporter);
    std::fflush(stdout);
    // Comes after the callback, which may still use what the cases built.
    if (S.Teardown) S.Teardown();
  }
  benchmark::Shutdown();
  return GFailed ? 1 : 0;
}

}  // namespace Bench
