// The interpreter's hot loop allocates nothing per pass. This executable
// counts every allocation through the global operator new.

#include "counting_new_fixture.h"
#include "loop_program_fixture.h"

#include <gtest/gtest.h>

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
