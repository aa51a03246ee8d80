// The compact record store: every cell gives back the very Variant it was
// given, whatever the column keeps natively.

#include "data_fixture.h"
#include "platform/data/RecordStore.h"

#include <gtest/gtest.h>

TEST(DataRecordStore, CellsGiveBackWhatTheyWereGiven) {
  using S = TRecordStore;
  struct Case {
    S::TCellKind kind;
    Variant value;
  } cases[] = {
      {S::ckInt32, Variant(-2147483647 - 1)},
      {S::ckInt32, Variant(QStringLiteral("12"))},  // another kind: kept as it is
      {S::ckInt64, Variant(static_cast<long long>(-9223372036854775807LL - 1))},
      {S::ckInt64, Variant(7)},
      {S::ckDouble, Variant(0.1)},
      {S::ckDouble, Variant(Currency::FromRaw(15))},
      {S::ckDate, VarFromDateTime(46367.123456789)},
      {S::ckBool, Variant(true)},
      {S::ckBool, Variant(false)},
      {S::ckCurrency, Variant(Currency::FromRaw(-922337203685477580LL))},
      {S::ckText, Variant(QStringLiteral("Ж\U0001F600 z"))},
      {S::ckText, Variant(QString(QLatin1String("")))},
      {S::ckText, Variant(QString(300000, QChar(0x416)))},  // longer than a text block
      {S::ckBytes, Variant::FromText(QString::fromLatin1("\x80\xff\x00", 3), varString)},
      {S::ckVariant, VarArrayOf({1, QStringLiteral("a")})},
      {S::ckText, Variant()},  // Empty is not Null
  };
  std::vector<S::TCellKind> kinds;
  for (const Case& c : cases) kinds.push_back(c.kind);
  TRecordStore s;
  s.Define(kinds);
  // Enough rows for a second block of each column.
  for (int r = 0; r < 70000; ++r) s.AddRow();
  for (int row : {0, 69999}) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(std::to_string(row) + ":" + std::to_string(i));
      EXPECT_TRUE(s.IsNull(row, int(i)));
      EXPECT_TRUE(s.Get(row, int(i)).IsNull());
      s.Set(row, int(i), cases[i].value);
      const Variant back = s.Get(row, int(i));
      EXPECT_EQ(back.Kind(), cases[i].value.Kind());
      EXPECT_TRUE(VarSameValue(back, cases[i].value));
      if (back.IsText()) {
        EXPECT_EQ(back.AsString(), cases[i].value.AsString());
      }
      s.Set(row, int(i), Variant::Null());
      EXPECT_TRUE(s.Get(row, int(i)).IsNull());
    }
  }
  EXPECT_EQ(s.Get(1, 0).Kind(), varNull);
  EXPECT_GT(s.BytesHeld(), size_t(0));
  s.Clear();
  EXPECT_EQ(s.RowCount(), 0);
  EXPECT_EQ(s.BytesHeld(), size_t(0));
}
