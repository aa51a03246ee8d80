/*
 * Checks that the runtime's exceptions keep their message and dynamic class when caught, copied
 * and raised through the base class, and that sets over an enum follow set algebra.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

#include <gtest/gtest.h>

enum class TColorKind { Red, Green, Blue };

TEST(Exceptions, KeepMessageAndDynamicClass) {
  try {
    throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    // Clone() is called through the base reference, so Raise() has to throw the class of the
    // original and not Exception; unique_ptr frees the copy.
    std::unique_ptr<Exception> copy(e.Clone());
    EXPECT_THROW(copy->Raise(), EConvertError);
  }
  EXPECT_THROW(Abort(), EAbort);
  EXPECT_THROW(AbstractError(), EAbstractError);
  EXPECT_TRUE(ExceptionIs<EConvertError>(EParserError(QStringLiteral("x"))));
  EXPECT_TRUE(ExceptionIs<EStreamError>(EReadError(QStringLiteral("x"))));
  EXPECT_FALSE(ExceptionIs<EListError>(EReadError(QStringLiteral("x"))));
}

TEST(Sets, OperatorsFollowSetAlgebra) {
  using S = TSet<TColorKind>;
  S a{TColorKind::Red, TColorKind::Green};
  S b{TColorKind::Green, TColorKind::Blue};
  EXPECT_EQ(a + b, (S{TColorKind::Red, TColorKind::Green, TColorKind::Blue}));
  EXPECT_EQ(a - b, S{TColorKind::Red});
  EXPECT_EQ(a * b, S{TColorKind::Green});
  EXPECT_TRUE(S{TColorKind::Green} <= a);
  // <= asks for a subset: a holds Red, which b lacks.
  EXPECT_FALSE(a <= b);
  EXPECT_TRUE(S().Empty());
  S c = a;
  // Both calls change c itself and chain.
  c.Exclude(TColorKind::Red).Include(TColorKind::Blue);
  EXPECT_EQ(c, b);
}
