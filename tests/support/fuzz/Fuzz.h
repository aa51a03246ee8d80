// The run of a fuzz target: its mutated inputs, its structured hostile
// cases and the limits every input is held to.
//
//   int main(int argc, char** argv) {
//     fuzz::TFuzz f(argc, argv, 20240611u);     // [INPUTS] [SEED]
//     for (const fuzz::TCase& c : fuzz::Hostile(...)) f.Run(c.Name, [&] { Read(c.Input); });
//     for (long i = 0; i < f.Inputs(); ++i) {
//       const QByteArray input = fuzz::Mutate(seed, f.Rng(), kSpecial);
//       f.Run("mutated", [&] { Read(input); }, input);
//     }
//     return f.Finish();
//   }
//
// An input passes when it is read, or refused with an exception that carries
// a message. It fails on any other exception, when it takes more than two
// seconds of processor time, or when it makes the heap grow by more than
// 512 MB; the sanitizers stop the program on a crash, on undefined behaviour
// and (at the end) on a leak. The heap is the program's own count, which no
// other process moves; processor time is not: a loaded machine (shared
// caches, other programs' memory traffic) makes an input take several
// times as long. So ctest's short run, which runs beside the rest of the
// suite, holds an input to kShortRunSeconds, a limit that only a runaway
// (a hang, work that grows without bound) reaches; the strict two seconds
// hold in every other run, the long run on a quiet machine among them
// (docs/fuzzing.md). A failing input is written to the temporary
// folder for the rerun. A hang is stopped by a watchdog.
//
// INPUTS defaults to what the caller asks for (ctest's short run); the
// environment variable QUORVEL_FUZZ_INPUTS overrides it (the long run).
// With QUORVEL_FUZZ_TIMES set, every structured case (every input run
// without the bytes to write out) prints its processor time and the growth
// of the heap (where the sanitizers' allocator is there to measure it).
// QUORVEL_FUZZ_ONLY=<text> runs only the inputs whose name holds the text
// ("100 MB", "mutated"), to time or debug one case.
// QUORVEL_FUZZ_PROGRESS=<n> prints a line every n inputs (the count so far
// and the wall-clock time since the start), to follow a long run.
// ctest's short run (QUORVEL_FUZZ_SHORT=1, unless QUORVEL_FUZZ_INPUTS is
// set) leaves out the large hostile cases (nesting a million deep, runs of a
// million characters, 100 MB values): under the sanitizers they take minutes
// per target. Every other run, the long one and one by hand, has them all.
#pragma once

#include "platform/rtl/Exception.h"
#include "tests/support/fuzz/Mutate.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// The allocator hooks of the sanitizer runtime (GCC's runtime has them but
// ships no header for them). Weak: a plain build of a fuzz target
// (-DQUORVEL_FUZZ_SANITIZE=OFF, for timing a case) runs without them and
// does not measure the heap.
extern "C" {
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                                                    void (*Free)(const volatile void*));
__attribute__((weak)) size_t __sanitizer_get_allocated_size(const volatile void* Ptr);
}

// The sanitizers' settings for fuzzing, under whatever ASAN_OPTIONS adds:
// uninitialised memory is not filled and freed memory is held back less
// long (both cost most of the time of an input that allocates much), and
// allocations keep a shorter stack.
extern "C" __attribute__((used)) inline const char* __asan_default_options() {
  return "malloc_context_size=8:max_malloc_fill_size=0:quarantine_size_mb=64";
}

namespace fuzz {

// The limits of one input.
constexpr double kMaxSeconds = 2.0;
constexpr double kShortRunSeconds = 60.0;
constexpr long long kMaxHeapGrowth = 512ll << 20;
// A case still running after this long (wall clock) is taken for a hang.
constexpr unsigned kHangSeconds = 300;

// Whether the large hostile cases run (see above).
inline bool Full() {
  static const bool full = qEnvironmentVariableIsEmpty("QUORVEL_FUZZ_SHORT") ||
                           !qEnvironmentVariableIsEmpty("QUORVEL_FUZZ_INPUTS");
  return full;
}

// The numbers counts and sizes are tried with.
inline const std::vector<const char*>& EdgeNumbers() {
  static const std::vector<const char*> numbers = {"0", "-1", "2147483647", "9223372036854775807"};
  return numbers;
}

// A structured hostile case: a name for the report and the input.
struct TCase {
  std::string Name;
  QByteArray Input;
};

// The heap in use, kept by the allocator's hooks, and its peak since the
// last reset.
namespace detail {
inline std::atomic<long long> gHeap{0};
inline std::atomic<long long> gPeak{0};
inline const char* gRunning = "";

inline void OnMalloc(const volatile void*, size_t Size) {
  const long long now = gHeap.fetch_add((long long)Size) + (long long)Size;
  long long peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}

inline void OnFree(const volatile void* Ptr) {
  gHeap.fetch_sub((long long)__sanitizer_get_allocated_size(const_cast<const void*>(Ptr)));
}

inline void OnAlarm(int) {
  const char text[] = "fuzz: an input runs far beyond its time (a hang): ";
  (void)!write(2, text, sizeof text - 1);
  (void)!write(2, gRunning, std::char_traits<char>::length(gRunning));
  (void)!write(2, "\n", 1);
  _exit(1);
}

inline double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace detail

class TFuzz {
 public:
  TFuzz(int argc, char** argv, unsigned DefaultSeed) {
    FName = argc > 0 ? QString::fromLocal8Bit(argv[0]).section(QLatin1Char('/'), -1).toStdString() : "fuzz";
    FInputs = argc > 1 ? std::atol(argv[1]) : 3000;
    if (const char* env = std::getenv("QUORVEL_FUZZ_INPUTS"); env && *env) FInputs = std::atol(env);
    FRng.seed(argc > 2 ? unsigned(std::atol(argv[2])) : DefaultSeed);
    if (__sanitizer_install_malloc_and_free_hooks)
      __sanitizer_install_malloc_and_free_hooks(detail::OnMalloc, detail::OnFree);
    std::signal(SIGALRM, detail::OnAlarm);
    clock_gettime(CLOCK_MONOTONIC, &FStart);
  }

  long Inputs() const { return FInputs; }
  static bool Times() {
    static const bool times = !qEnvironmentVariableIsEmpty("QUORVEL_FUZZ_TIMES");
    return times;
  }
  std::mt19937& Rng() { return FRng; }

  // Runs one input. Input (when given) is what is written out if it fails.
  // Seconds replaces the 2 s of processor time for a structured case whose
  // cost under the sanitizers alone passes them: the case states four times
  // its time without them (build-plain), and why.
  template <class F>
  void Run(const std::string& Name, F&& Body, const QByteArray& Input = QByteArray(), double Seconds = kMaxSeconds) {
    static const std::string only = qEnvironmentVariable("QUORVEL_FUZZ_ONLY").toStdString();
    if (!only.empty() && Name.find(only) == std::string::npos) return;
    detail::gRunning = Name.c_str();
    const long long heapBefore = detail::gHeap.load();
    detail::gPeak.store(heapBefore);
    const double cpuBefore = detail::CpuSeconds();
    alarm(kHangSeconds);
    try {
      Body();
      ++FRead;
    } catch (const Exception& e) {
      if (!HasMessage(e)) Fail(Name, "an exception without a message", Input);
      ++FRefused;
    } catch (const std::bad_alloc&) {
      Fail(Name, "out of memory", Input);
    } catch (const std::exception& e) {
      Fail(Name, std::string("an exception of the C++ library: ") + e.what(), Input);
    } catch (...) {
      Fail(Name, "an unknown exception", Input);
    }
    alarm(0);
    const double seconds = detail::CpuSeconds() - cpuBefore;
    const long long growth = detail::gPeak.load() - heapBefore;
    if (seconds > (Full() ? Seconds : std::max(Seconds, kShortRunSeconds)))
      Fail(Name, "took " + std::to_string(seconds) + " s", Input);
    if (growth > kMaxHeapGrowth) Fail(Name, "made the heap grow by " + std::to_string(growth >> 20) + " MB", Input);
    if (Input.isEmpty() && Times()) {
      if (__sanitizer_install_malloc_and_free_hooks)
        std::printf("%s: case \"%s\": %.3f s, heap +%lld MB\n", FName.c_str(), Name.c_str(), seconds, growth >> 20);
      else
        std::printf("%s: case \"%s\": %.3f s\n", FName.c_str(), Name.c_str(), seconds);
      std::fflush(stdout);
    }
    detail::gRunning = "";
    static const long progress = qEnvironmentVariableIntValue("QUORVEL_FUZZ_PROGRESS");
    if (progress > 0 && ++FDone % progress == 0) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const double elapsed = double(now.tv_sec - FStart.tv_sec) + double(now.tv_nsec - FStart.tv_nsec) * 1e-9;
      std::printf("%s: %ld inputs in %.0f s (%.1f a second), %ld failed\n", FName.c_str(), FDone, elapsed,
                  double(FDone) / elapsed, FFailed);
      std::fflush(stdout);
    }
  }

  // Prints the summary; the exit code of the program.
  int Finish() const {
    std::printf("%s: %ld inputs read, %ld refused with a message, %ld failed\n", FName.c_str(), FRead, FRefused,
                FFailed);
    return FFailed ? 1 : 0;
  }

 private:
  void Fail(const std::string& Name, const std::string& Why, const QByteArray& Input) {
    std::fprintf(stderr, "%s: input \"%s\" %s\n", FName.c_str(), Name.c_str(), Why.c_str());
    if (!Input.isEmpty()) {
      const QString path = QDir::temp().filePath(QString::fromStdString(FName) + QStringLiteral("-failure.bin"));
      QFile f(path);
      if (f.open(QIODevice::WriteOnly)) {
        f.write(Input);
        std::fprintf(stderr, "%s: the input is in %s\n", FName.c_str(), qPrintable(path));
      }
    }
    ++FFailed;
  }

  std::string FName;
  long FInputs = 0;
  std::mt19937 FRng;
  long FRead = 0;
  long FRefused = 0;
  long FFailed = 0;
  long FDone = 0;
  timespec FStart{};
};

// ---- structured hostile inputs

// Open repeated Depth times, then Inner, then Close as often.
inline QByteArray Nest(const QByteArray& Open, const QByteArray& Inner, const QByteArray& Close, int Depth) {
  return Open.repeated(Depth) + Inner + Close.repeated(Depth);
}

// Bytes that are no UTF-8 (a lone continuation byte, an overlong form, a
// cut-off sequence, a surrogate) with a NUL among them.
inline QByteArray InvalidUtf8() { return QByteArray("\x80\xC0\xAF\xE2\x82\xED\xA0\x80\xFF", 9) + QByteArray(1, '\0') + "x"; }

// A value of 100 MB.
inline QByteArray HugeValue() { return QByteArray(100 << 20, 'v'); }

// The usual hostile cases of a text format: Make(Text) puts a piece of text
// where the format holds a value (or a whole document); Nesting(Depth) nests
// the format's deepest construct. Runs of each character of Special, edge
// numbers, a 100 MB value, invalid UTF-8 and NUL bytes.
template <class MakeF, class NestF>
std::vector<TCase> Hostile(const char* Special, MakeF&& Make, NestF&& Nesting) {
  std::vector<TCase> cases;
  cases.push_back({"nesting 100", Nesting(100)});
  if (Full()) {
    cases.push_back({"nesting 1000000", Nesting(1000000)});
    for (const char* c = Special; *c; ++c)
      cases.push_back({std::string("a run of 1,000,000 '") + *c + "'", Make(QByteArray(1000000, *c))});
    cases.push_back({"a 100 MB value", Make(HugeValue())});
  }
  for (const char* n : EdgeNumbers()) {
    cases.push_back({std::string("the number ") + n, Make(QByteArray(n))});
    cases.push_back({std::string("the number -") + n, Make(QByteArray("-") + n)});
  }
  cases.push_back({"invalid UTF-8 and NUL bytes", Make(InvalidUtf8())});
  cases.push_back({"nothing", Make(QByteArray())});
  return cases;
}

}  // namespace fuzz
