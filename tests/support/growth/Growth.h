// How the cost of some code grows with its input: the work and the peak of
// resident memory of one run, for a small input and one ten times as large.
// Code that stays linear does the large one within twelve times the work and
// the memory of the small one; code that grows as the square takes a hundred
// times.
//
//   const auto read = [](int Count) {
//     const QByteArray input = Shape(Count);      // made outside the measure
//     return [input] { Read(input); };
//   };
//   EXPECT_TRUE(growth::Linear(read(1000), read(10000)));
//
// LinearOrPeer lets the code grow as fast as the platform's own work under
// it does, measured on a peer (the same result made through the platform
// directly, on the same two sizes) in the same rounds.
//
// The work is what the machine's load does not move, as far as the machine
// tells it:
// - the instructions the thread runs in user mode, counted by the kernel's
//   performance counters (perf_event_open), where it gives them: a count
//   that other processes do not change, so one round is enough;
// - else the thread's processor time (this is all many virtual machines
//   give), measured so that other processes move it as little as they can.
//   The comparison is made in attempts: an attempt runs the sizes and the
//   peer's one after the other, in rounds whose order turns (small, large,
//   peer's large, peer's small, then back), and keeps the least of each;
//   each run repeats its body until the small one takes some tens of
//   milliseconds; the heap keeps the memory it was given (a fresh page from
//   the system costs a fault and zeroing, which is counted in the memory,
//   not again in the time). The check holds as soon as one attempt holds,
//   or the least of each over all attempts so far does. Another run's tests
//   beside this one load the memory and the shared caches, which slows a
//   large input's run (its data no longer fits the core's own caches) more
//   than a small one's; a busy spell that lasts seconds spoils the
//   attempts it falls on, so up to sixteen are made. An attempt's sizes and
//   peer meet the same load within a second of each other, so its peer
//   shows what that load made of the platform's work. Code that is not
//   linear fails every attempt (a quadratic step makes a hundred, where
//   load makes twelve twenty at worst), and a ratio three times the
//   allowed one in two attempts is judged at once.
// The memory is the growth of the process's peak resident set during the
// first run of each size (the peak is reset before it), small figures raised
// to a floor so that a run that reuses what an earlier one freed does not
// make the ratio meaningless.
//
// Growth checks need the machine's processor caches to themselves: their
// tests are marked HEAVY in their CMakeLists.txt (CTest's RUN_SERIAL), so
// that no other test of the run measures beside them, and each check holds
// a lock of the user's for the machine while it measures, so that the checks
// of two runs side by side (two clones tested at once) take turns.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/file.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>

namespace growth {

// The work of a piece of code, while it runs: user-mode instructions of the
// calling thread where the kernel counts them, else its processor seconds.
class TWorkCounter {
 public:
  TWorkCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    FFd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    // Some virtual machines open the counter and never count.
    if (FFd >= 0) {
      Start();
      volatile long sum = 0;
      for (long i = 0; i < 10000; ++i) sum = sum + i;
      if (Stop() < 10000) {
        close(FFd);
        FFd = -1;
      }
    }
  }
  ~TWorkCounter() {
    if (FFd >= 0) close(FFd);
  }
  TWorkCounter(const TWorkCounter&) = delete;
  TWorkCounter& operator=(const TWorkCounter&) = delete;

  bool CountsInstructions() const { return FFd >= 0; }
  const char* Unit() const { return FFd >= 0 ? "instructions" : "s"; }

  void Start() {
    if (FFd >= 0) {
      ioctl(FFd, PERF_EVENT_IOC_RESET, 0);
      ioctl(FFd, PERF_EVENT_IOC_ENABLE, 0);
    }
    FStart = ThreadSeconds();
  }
  // The work since Start.
  double Stop() {
    const double seconds = ThreadSeconds() - FStart;
    if (FFd < 0) return seconds;
    ioctl(FFd, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    if (read(FFd, &count, sizeof count) != sizeof count) return seconds;
    return double(count);
  }

  static double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }

 private:
  int FFd = -1;
  double FStart = 0;
};

// The calling thread's counter (opened once).
inline TWorkCounter& Counter() {
  static thread_local TWorkCounter counter;
  return counter;
}

// The machine's growth lock of this user, held while it lives: other runs'
// growth checks wait for it. A machine where the lock cannot be opened
// measures without it.
class TMachineLock {
 public:
  TMachineLock() {
    const std::string path = "/tmp/quorvel-growth-" + std::to_string(getuid()) + ".lock";
    FFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd < 0) return;
    if (flock(FFd, LOCK_EX | LOCK_NB) == 0) return;
    std::printf("growth: waiting for another run's growth check to end\n");
    std::fflush(stdout);
    while (flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~TMachineLock() {
    if (FFd >= 0) close(FFd);  // closing lets go of the lock
  }
  TMachineLock(const TMachineLock&) = delete;
  TMachineLock& operator=(const TMachineLock&) = delete;

 private:
  int FFd = -1;
};

struct TCost {
  double Work = 0;  // instructions or processor seconds of one run (Counter().Unit())
  long long PeakBytes = 0;
};

// Below this the memory of a small run is noise.
constexpr long long kMemoryFloor = 8ll << 20;
// A timed run repeats its body until the small size takes this long.
constexpr double kLeastTimedRun = 0.03;

namespace detail {
// A line of /proc/self/status in bytes ("VmHWM:  1234 kB").
inline long long StatusBytes(const char* Key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long long kb = 0;
  const size_t keyLength = std::strlen(Key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, Key, keyLength) == 0 && line[keyLength] == ':') {
      kb = std::atoll(line + keyLength + 1);
      break;
    }
  std::fclose(f);
  return kb * 1024;
}

// Makes the peak resident set the current one.
inline void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// The heap keeps what it was given: large blocks come from it rather than
// from pages mapped afresh for each, and freed memory is not handed back.
inline void KeepHeap() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// The growth of the resident peak over one run of Body.
inline long long PeakOf(const std::function<void()>& Body) {
  ResetPeak();
  const long long before = StatusBytes("VmRSS");
  Body();
  return StatusBytes("VmHWM") - before;
}

// The work of Times runs of Body, per run.
inline double WorkOf(const std::function<void()>& Body, int Times) {
  Counter().Start();
  for (int i = 0; i < Times; ++i) Body();
  return Counter().Stop() / Times;
}

inline testing::AssertionResult Judge(const TCost& Small, const TCost& Large, double Allowed, int Runs,
                                      const std::string& Peer) {
  const double work = Large.Work / std::max(Small.Work, 1e-12);
  const double memory = double(Large.PeakBytes) / double(std::max(Small.PeakBytes, kMemoryFloor));
  std::ostringstream s;
  s << "10x the input: " << Large.Work << " " << Counter().Unit() << " against " << Small.Work << " (x" << work
    << "; the nearest of " << Runs << " attempts), peak +" << (Large.PeakBytes >> 20) << " MB against +"
    << (Small.PeakBytes >> 20) << " MB (x" << memory << "); allowed x" << Allowed << Peer;
  std::printf("growth: %s\n", s.str().c_str());
  std::fflush(stdout);
  if (work <= Allowed && memory <= Allowed) return testing::AssertionSuccess() << s.str();
  return testing::AssertionFailure() << s.str();
}
}  // namespace detail

// The growth of the process's resident peak over one run of Body: what a
// refusal costs, for instance, which must not grow with what it refuses.
inline long long PeakBytesOf(const std::function<void()>& Body) { return detail::PeakOf(Body); }

// The attempts of a timed comparison: the check holds as soon as one
// holds, and is judged by the one nearest to holding.
class TAttempts {
 public:
  explicit TAttempts(int Most) : FMost(Most) {}

  // Whether another attempt is to be made.
  bool More() const { return !Held() && FMade < FMost && FFarPast < 2; }
  // An attempt made: its ratio and what it allows. True where it is now the
  // one to judge.
  bool Take(double Work, double Allowed) {
    ++FMade;
    FFarPast = Work > 3 * Allowed ? FFarPast + 1 : 0;
    return Offer(Work, Allowed);
  }
  // Figures of no attempt of their own (the least of each over the
  // attempts made): true where they are now the ones to judge.
  bool Offer(double Work, double Allowed) {
    if (FWork >= 0 && Work / Allowed >= FWork / FAllowed) return false;
    FWork = Work;
    FAllowed = Allowed;
    return true;
  }
  bool Held() const { return FWork >= 0 && FWork <= FAllowed; }
  int Made() const { return FMade; }
  double Allowed() const { return FAllowed; }

 private:
  int FMost;
  int FMade = 0;
  int FFarPast = 0;  // attempts in a row far past what they allow
  double FWork = -1, FAllowed = 1;
};

// Large (ten times the input of Small) within Allowed times its work and
// memory. Peer, when given, is measured on the same two sizes in the same
// rounds, and the code may grow as much as the peer does, times 1.5, where
// that is more than Allowed.
inline testing::AssertionResult LinearOrPeer(const std::function<void()>& Small, const std::function<void()>& Large,
                                             const std::function<void()>& PeerSmall,
                                             const std::function<void()>& PeerLarge, double Allowed = 12.0) {
  const TMachineLock machine;
  detail::KeepHeap();
  TWorkCounter& counter = Counter();
  const bool peer = bool(PeerSmall);
  // The first runs: the memory, lazy start-ups out of the way, the heap
  // grown to what the large run takes.
  TCost small, large;
  small.PeakBytes = detail::PeakOf(Small);
  large.PeakBytes = detail::PeakOf(Large);
  if (peer) {
    PeerSmall();
    PeerLarge();
  }
  const double memory = double(large.PeakBytes) / double(std::max(small.PeakBytes, kMemoryFloor));
  // Timed runs repeat their bodies until the small one takes long enough to
  // measure.
  int times = 1;
  if (!counter.CountsInstructions()) {
    const double once = std::max(detail::WorkOf(Small, 1), 1e-6);
    times = int(std::clamp(std::ceil(kLeastTimedRun / once), 1.0, 1000.0));
  }
  const int rounds = counter.CountsInstructions() ? 1 : 2;
  TAttempts attempts(counter.CountsInstructions() ? 1 : 16);
  const std::function<void()>* bodies[4] = {&Small, &Large, &PeerSmall, &PeerLarge};
  // The work of each (small, large, peer's small, peer's large): the least
  // in the attempt, and the least over all attempts.
  double all[4] = {1e300, 1e300, 1e300, 1e300};
  double peerGrew = 1;  // in the figures judged
  const auto judge = [&](const double* Work, bool Attempt) {
    const double grew = Work[1] / std::max(Work[0], 1e-12);
    const double peerGrows = peer ? Work[3] / std::max(Work[2], 1e-12) : 1;
    const double allowed = std::max(Allowed, 1.5 * peerGrows);
    if (Attempt ? attempts.Take(grew, allowed) : attempts.Offer(grew, allowed)) {
      small.Work = Work[0];
      large.Work = Work[1];
      peerGrew = peerGrows;
    }
  };
  while (attempts.More()) {
    double one[4] = {1e300, 1e300, 1e300, 1e300};
    for (int round = 0; round < rounds; ++round)
      for (int k = 0; k < 4; ++k) {
        // small, large, peer's large, peer's small; the next round back
        static constexpr int kOrder[4] = {0, 1, 3, 2};
        const int which = kOrder[round % 2 ? 3 - k : k];
        if (which >= 2 && !peer) continue;
        one[which] = std::min(one[which], detail::WorkOf(*bodies[which], times));
        all[which] = std::min(all[which], one[which]);
      }
    judge(one, true);
    judge(all, false);
    if (memory > attempts.Allowed()) break;  // memory does not move with the load
  }
  std::ostringstream note;
  if (peer) note << " (the peer grew x" << peerGrew << ")";
  return detail::Judge(small, large, attempts.Allowed(), attempts.Made(), note.str());
}

inline testing::AssertionResult Linear(const std::function<void()>& Small, const std::function<void()>& Large,
                                       double Allowed = 12.0) {
  return LinearOrPeer(Small, Large, {}, {}, Allowed);
}

}  // namespace growth
