// Exact decimals at the ends of their range turned into currency: a value of
// 38 digits is refused, not scaled past the 128 bits that hold it.

#include "platform/data/Bcd.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DataDecimalBounds, WideDecimalsDoNotFitACurrency) {
  struct Case {
    const char* Text;
    bool Fits;
    Int64 Raw;
  } cases[] = {
      {"99999999999999999999999999999999999999", false, 0},
      {"-99999999999999999999999999999999999999", false, 0},
      {"17014118346046923173168730371588410.5", false, 0},
      {"922337203685477.5807", true, std::numeric_limits<Int64>::max()},
      {"-922337203685477.5808", true, std::numeric_limits<Int64>::min()},
      {"922337203685477.5808", false, 0},
      {"922337203685478", false, 0},
  };
  for (const Case& c : cases) {
    TBcd b;
    ASSERT_TRUE(TryStrToBcd(QString::fromLatin1(c.Text), b)) << c.Text;
    Currency v;
    EXPECT_EQ(BcdToCurrency(b, v), c.Fits) << c.Text;
    if (c.Fits) { EXPECT_EQ(v.Raw, c.Raw) << c.Text; }
  }
}
