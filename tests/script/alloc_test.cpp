// The interpreter's hot loop allocates nothing per pass. This executable
// counts every allocation through the global operator new.

#include "LoopProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(ScriptAllocations, LoopPassesDoNotAllocate) {
  long counts[2];
  const int passes[2] = {1000, 100000};
  for (int k = 0; k < 2; ++k) {
    TLoopProgram loop(passes[k]);
    loop.Prog.Execute();  // warm up
    loop.Reset();
    const long before = gAllocations.load();
    loop.Prog.Execute();
    counts[k] = gAllocations.load() - before;
    EXPECT_EQ(loop.Sum(), Int64(passes[k]) * (passes[k] + 1) / 2);
  }
  EXPECT_EQ(counts[0], counts[1]) << "allocations grow with the number of passes";
  EXPECT_LE(counts[1], 4);
}
