// How a reader's cost grows with its input: the processor time and the peak
// of resident memory of one read, for a small input and one ten times as
// large. A reader that stays linear reads the large one within twelve times
// the time and the memory of the small one; one that grows as the square
// takes a hundred times.
//
//   const growth::TCost small = growth::Measure([&] { Read(Shape(1000)); });
//   const growth::TCost large = growth::Measure([&] { Read(Shape(10000)); });
//   EXPECT_PRED_FORMAT2(growth::WithinTwelveTimes, small, large);
//
// WithinTwelveTimesOrPeer lets the reader grow as fast as the platform's own
// work under it does (measured on a peer in the same run).
//
// The time is the calling thread's processor time, the least of a few runs
// (a shared machine slows a run, never speeds it up). The memory is the
// growth of the process's peak resident set during the run (the peak is
// reset before it); small figures are raised to a floor so that a read that
// reuses what an earlier one freed does not make the ratio meaningless.
// Inputs should be large enough for the small read to take some tens of
// milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

namespace growth {

struct TCost {
  double Seconds = 0;
  long long PeakBytes = 0;
};

// Below these the figures of a small read are noise.
constexpr double kTimeFloor = 0.005;
constexpr long long kMemoryFloor = 8ll << 20;

namespace detail {
inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
}  // namespace detail

// The cost of Body: the least processor time of Repeats runs and the largest
// growth of the resident peak among them.
template <class F>
TCost Measure(F&& Body, int Repeats = 5) {
  TCost cost;
  cost.Seconds = 1e30;
  for (int i = 0; i < Repeats; ++i) {
    detail::ResetPeak();
    const long long before = detail::StatusBytes("VmRSS");
    const double start = detail::ThreadSeconds();
    Body();
    cost.Seconds = std::min(cost.Seconds, detail::ThreadSeconds() - start);
    cost.PeakBytes = std::max(cost.PeakBytes, detail::StatusBytes("VmHWM") - before);
  }
  return cost;
}

namespace detail {
inline testing::AssertionResult Within(const TCost& Small, const TCost& Large, double Allowed,
                                       const std::string& Peer) {
  const double time = Large.Seconds / std::max(Small.Seconds, kTimeFloor);
  const double memory = double(Large.PeakBytes) / double(std::max(Small.PeakBytes, kMemoryFloor));
  std::ostringstream s;
  s << "10x the input: " << Large.Seconds << " s against " << Small.Seconds << " s (x" << time << "), peak +"
    << (Large.PeakBytes >> 20) << " MB against +" << (Small.PeakBytes >> 20) << " MB (x" << memory
    << "); allowed x" << Allowed << Peer;
  std::printf("growth: %s\n", s.str().c_str());
  if (time <= Allowed && memory <= Allowed) return testing::AssertionSuccess() << s.str();
  return testing::AssertionFailure() << s.str();
}
}  // namespace detail

// The check: Large (ten times the input of Small) within twelve times its
// time and memory.
inline testing::AssertionResult WithinTwelveTimes(const char*, const char*, const TCost& Small, const TCost& Large) {
  return detail::Within(Small, Large, 12.0, "");
}

// The same where the platform's own work under the reader grows faster than
// its input (a text document's blocks sit in a balanced tree: n log n, and
// caches hold less of a larger one): the reader may grow as much as the
// peer (the same result made through the platform directly, on the same two
// sizes) does, times 1.5, where that is more than twelve times.
inline testing::AssertionResult WithinTwelveTimesOrPeer(const char*, const char*, const char*, const char*,
                                                        const TCost& Small, const TCost& Large, const TCost& PeerSmall,
                                                        const TCost& PeerLarge) {
  const double peer = PeerLarge.Seconds / std::max(PeerSmall.Seconds, kTimeFloor);
  std::ostringstream s;
  s << " (the peer grew x" << peer << ")";
  return detail::Within(Small, Large, std::max(12.0, 1.5 * peer), s.str());
}

// A check measured again, up to Tries times, until it holds: a loaded
// machine slows the large read more than the small one (it fills the shared
// caches), never the reverse, so a failure that a second measure does not
// repeat was the machine's, while a reader that grows too fast fails every
// time.
//
//   EXPECT_TRUE(growth::Retried([&] {
//     return growth::WithinTwelveTimes("", "", Measure(small), Measure(large));
//   }));
template <class F>
testing::AssertionResult Retried(F&& Check, int Tries = 3) {
  testing::AssertionResult result = Check();
  for (int i = 1; i < Tries && !result; ++i) result = Check();
  return result;
}

}  // namespace growth
