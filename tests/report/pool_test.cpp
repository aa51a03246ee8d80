// The memory of report objects (report/ObjectPool.h): a chunk is never handed
// out twice while it is in use, whichever thread makes and frees it, and
// chunks freed by a thread that ended are handed out again.

#include "report/ObjectPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

struct TChunk {
  void* P;
  std::size_t Size;
  std::uint8_t Mark;
};

void Fill(const TChunk& C) { std::memset(C.P, C.Mark, C.Size); }

// Whether every byte still holds the chunk's mark: another object given the
// same memory would have written its own.
bool Intact(const TChunk& C) {
  const auto* bytes = static_cast<const std::uint8_t*>(C.P);
  for (std::size_t i = 0; i < C.Size; ++i)
    if (bytes[i] != C.Mark) return false;
  return true;
}

// Makes and frees Rounds objects of sizes up to 2.5 KB (past the pool's
// largest, which the heap serves) in a random order, each marked while it
// lives; false when a live object's bytes were overwritten.
bool Churn(unsigned Seed, int Rounds, std::uint8_t Mark) {
  std::mt19937 random(Seed);
  std::vector<TChunk> live;
  bool intact = true;
  for (int i = 0; i < Rounds; ++i) {
    if (!live.empty() && random() % 5 < 2) {
      const std::size_t at = random() % live.size();
      intact = intact && Intact(live[at]);
      frxFreeObject(live[at].P, live[at].Size);
      live[at] = live.back();
      live.pop_back();
      continue;
    }
    const std::size_t size = random() % 4 == 0 ? 1 + random() % 2560 : 8 + random() % 120;
    TChunk c{frxAllocObject(size), size, std::uint8_t(Mark + i % 7)};
    Fill(c);
    live.push_back(c);
  }
  for (const TChunk& c : live) {
    intact = intact && Intact(c);
    frxFreeObject(c.P, c.Size);
  }
  return intact;
}

}  // namespace

TEST(ReportObjectPool, LiveObjectsNeverShareMemory) {
  // One thread, then several at once: each checks its own objects.
  EXPECT_TRUE(Churn(1, 200000, 1));
  std::atomic<int> broken{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t)
    threads.emplace_back([t, &broken] {
      if (!Churn(100 + t, 100000, std::uint8_t(16 * (t + 1)))) ++broken;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(broken.load(), 0);
}

TEST(ReportObjectPool, ObjectsFreedOnAnotherThreadAreMadeAgain) {
  // Made here, freed by a thread that then ends: the chunks stay with the
  // pool, and the objects made here next take them again instead of new
  // memory (a few may be held elsewhere).
  constexpr int kObjects = 20000;
  constexpr std::size_t kSize = 96;
  std::vector<void*> made(kObjects);
  for (void*& p : made) p = frxAllocObject(kSize);
  const std::set<void*> first(made.begin(), made.end());
  ASSERT_EQ(first.size(), std::size_t(kObjects));
  std::thread([&made] {
    for (void* p : made) frxFreeObject(p, kSize);
  }).join();
  int reused = 0;
  std::set<void*> again;
  for (int i = 0; i < kObjects; ++i) {
    void* p = frxAllocObject(kSize);
    EXPECT_TRUE(again.insert(p).second);
    reused += first.count(p) ? 1 : 0;
  }
  EXPECT_GE(reused, kObjects - 200);
  for (void* p : again) frxFreeObject(p, kSize);
}
