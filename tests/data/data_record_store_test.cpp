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

// Texts come in as UTF-8 from the fetch and as strings from edits; each
// reads back as String::fromUtf8 reads the bytes, however the store chose
// to keep it (a byte a character for Latin-1 or Cyrillic text, UTF-8 for
// the rest), also when a row's text is changed to one of another kind.
TEST(DataRecordStore, TextsReadBackAsTheirUtf8) {
  const QByteArray texts[] = {
      "SN0000012345",
      QStringLiteral("Не включается, разбит экран, заказ 12345").toUtf8(),
      QStringLiteral("Ärger über Straße, façade").toUtf8(),
      QStringLiteral("Ёлка і ґанок").toUtf8(),  // ґ is past the Cyrillic page
      QStringLiteral("Жук é").toUtf8(),         // two pages in one text
      QStringLiteral("日本 \U0001F600").toUtf8(),
      QByteArray("bad \xd0 \xc2\x41 \xff end"),  // invalid UTF-8
      QByteArray("cut \xd0", 5),
      QByteArray(""),
      QByteArray(70000, 'x') + QStringLiteral("Я").toUtf8(),  // longer than a text block's first size
      QByteArray(1 << 20, 'y'),                               // longer than any text block
  };
  TRecordStore s;
  s.Define({TRecordStore::ckText});
  for (const QByteArray& t : texts) {
    SCOPED_TRACE(t.left(40).toStdString());
    const int row = s.AddRow();
    s.SetText(row, 0, t.constData(), t.size());
    const String expected = t.isEmpty() ? String(QLatin1String("")) : String::fromUtf8(t);
    EXPECT_EQ(s.Get(row, 0).AsString(), expected);
    EXPECT_FALSE(s.Get(row, 0).AsString().isNull());
    TRecordStore::TTextView view;
    ASSERT_EQ(s.Text(row, 0, view), 1);
    EXPECT_EQ(TRecordStore::ToString(view), expected);
    // The same text set as a string, then another text over it.
    s.Set(row, 0, Variant(expected));
    EXPECT_EQ(s.Get(row, 0).AsString(), expected);
    s.Set(row, 0, Variant(QStringLiteral("Ж")));
    EXPECT_EQ(s.Get(row, 0).AsString(), QStringLiteral("Ж"));
    s.SetText(row, 0, t.constData(), t.size());
    EXPECT_EQ(s.Get(row, 0).AsString(), expected);
  }
}

// Whole numbers start in a byte a cell; a value that needs more makes its
// block wider and leaves the values already there as they were.
TEST(DataRecordStore, WholeNumbersWidenTheirBlock) {
  TRecordStore s;
  s.Define({TRecordStore::ckInt32, TRecordStore::ckInt64});
  const Int64 values[] = {0, -1, 127, -128, 128, 40000, -32769, 2147483647, -2147483647 - 1, 5};
  const Int64 wide[] = {INT64_MAX, INT64_MIN, 1LL << 40};
  for (int r = 0; r < 70000; ++r) s.AddRow();
  std::vector<std::pair<int, Int64>> set;
  int row = 0;
  for (Int64 v : values) {
    s.SetInt(row, 0, v);
    s.SetInt(row + 65536, 0, -v);
    set.push_back({row++, v});
    for (const auto& [r, expected] : set) {
      ASSERT_EQ(s.Get(r, 0).AsInteger(), expected) << r;
      ASSERT_EQ(s.Get(r + 65536, 0).AsInteger(), int(-expected)) << r;
    }
  }
  for (Int64 v : wide) {
    s.SetInt(row, 1, v);
    EXPECT_EQ(s.Get(row, 1).AsInt64(), v);
    ++row;
  }
  EXPECT_EQ(s.Get(0, 1).Kind(), varNull);
  EXPECT_EQ(s.Get(row - 3, 1).Kind(), varInt64);

  // Filled as a fetch fills it, a row added and then set: the block widens
  // while only its first rows exist, and the rows added after it read what
  // they were given, nulls as nulls.
  TRecordStore f;
  f.Define({TRecordStore::ckInt64});
  std::vector<Int64> given;
  for (int r = 0; r < 3000; ++r) {
    f.AddRow();
    const Int64 v = r % 7 == 3 ? 0 : Int64(r) * r * r * (r % 2 ? -1 : 1) * (r > 2000 ? 1000000 : 1);
    given.push_back(v);
    if (v != 0) f.SetInt(r, 0, v);
  }
  for (int r = 0; r < 3000; ++r)
    if (given[size_t(r)] == 0)
      ASSERT_EQ(f.Get(r, 0).Kind(), varNull) << r;
    else
      ASSERT_EQ(f.Get(r, 0).AsInt64(), given[size_t(r)]) << r;
}

// What a list of orders takes: the texts a list repeats (statuses, models,
// notes) are kept once, Cyrillic text a byte a letter, whole numbers as wide
// as they need; a large blob is held once however often it is read.
TEST(DataRecordStore, AListOfOrdersStaysCompact) {
  TRecordStore s;
  s.Define({TRecordStore::ckInt32, TRecordStore::ckDate, TRecordStore::ckInt32, TRecordStore::ckText,
            TRecordStore::ckText, TRecordStore::ckText, TRecordStore::ckText, TRecordStore::ckText,
            TRecordStore::ckBytes});
  const char* statuses[] = {"Принят", "В ремонте", "Готово", "Выдан"};
  const int rows = 100000;
  for (int i = 1; i <= rows; ++i) {
    const int row = s.AddRow();
    const auto text = [&](int col, const QByteArray& t) { s.SetText(row, col, t.constData(), t.size()); };
    s.SetInt(row, 0, i);
    s.SetDouble(row, 1, 46000.5 + i);
    s.SetInt(row, 2, i % 500);
    text(3, statuses[i % 4]);
    text(4, "Galaxy A" + QByteArray::number(i % 90));
    text(5, "SN" + QByteArray::number(i).rightJustified(10, '0'));
    text(6, QStringLiteral("Не включается, разбит экран, заказ %1").arg(i).toUtf8());
    if (i % 3) text(7, QStringLiteral("Клиент просил позвонить").toUtf8());
  }
  // Cells about 40 bytes a row and the unique texts about 55, in blocks of
  // 65,536 rows and of up to a megabyte of text (kept as UTF-8 in eight-byte
  // cells it took over 200 bytes a row).
  EXPECT_LT(s.BytesHeld(), size_t(rows) * 140);
  EXPECT_EQ(s.Get(rows - 1, 6).AsString(), QStringLiteral("Не включается, разбит экран, заказ %1").arg(rows));
  EXPECT_EQ(s.Get(rows - 1, 3).AsString(), QString::fromUtf8(statuses[rows % 4]));
  EXPECT_TRUE(s.Get(rows - 2, 7).IsNull());
  EXPECT_EQ(s.Get(rows - 1, 7).AsString(), QStringLiteral("Клиент просил позвонить"));

  const size_t before = s.BytesHeld();
  const QByteArray blob(8 << 20, '\xAB');
  s.SetBytes(0, 8, QByteArray(blob));
  EXPECT_LT(s.BytesHeld() - before, blob.size() + (64u << 10));
  const QByteArray a = s.Bytes(0, 8), b = s.Bytes(0, 8);
  EXPECT_EQ(a, blob);
  EXPECT_EQ(a.constData(), b.constData()) << "readers share the blob's bytes";
  s.SetBytes(1, 8, "\x00\x80\xff", 3);
  EXPECT_EQ(s.Bytes(1, 8), QByteArray("\x00\x80\xff", 3));
  EXPECT_EQ(s.Get(1, 8).AsString(), QString::fromLatin1("\x00\x80\xff", 3));
}

// Rows come one by one as a fetch adds them, and the first block grows with
// them (a few rows, then more, then a whole block); whatever the size at
// which a result ends, each cell reads back its value or its null, also a
// whole number that widened its block before or after the block grew, and
// a store emptied and filled again.
TEST(DataRecordStore, RowsAddedOneByOneReadBackAtEverySize) {
  using S = TRecordStore;
  const auto text = [](int r) { return QStringLiteral("Строка %1").arg(r).toUtf8(); };
  const auto whole = [](int r) { return r < 100 ? Int64(r % 100) : Int64(r) * 1000003; };
  const auto isNull = [](int r, int col) { return (r + col) % 5 == 0; };
  TRecordStore s;
  s.Define({S::ckInt32, S::ckInt64, S::ckDouble, S::ckBool, S::ckText});
  for (const int rows : {1, 63, 64, 65, 255, 257, 1025, 4096, 4097, 16385, 65537}) {
    SCOPED_TRACE(rows);
    s.Clear();
    for (int r = 0; r < rows; ++r) {
      ASSERT_EQ(s.AddRow(), r);
      if (!isNull(r, 0)) s.SetInt(r, 0, int32_t(whole(r)));
      if (!isNull(r, 1)) s.SetInt(r, 1, -whole(r) * 1000);
      if (!isNull(r, 2)) s.SetDouble(r, 2, r + 0.25);
      if (!isNull(r, 3)) s.SetBool(r, 3, r % 2 == 1);
      if (!isNull(r, 4)) s.SetText(r, 4, text(r).constData(), text(r).size());
    }
    ASSERT_EQ(s.RowCount(), rows);
    for (int r = 0; r < rows; ++r) {
      for (int col = 0; col < 5; ++col) ASSERT_EQ(s.IsNull(r, col), isNull(r, col)) << r << ":" << col;
      const Variant expected[] = {Variant(int32_t(whole(r))), Variant(static_cast<long long>(-whole(r) * 1000)),
                                  Variant(r + 0.25), Variant(r % 2 == 1), Variant(QString::fromUtf8(text(r)))};
      for (int col = 0; col < 5; ++col) {
        if (isNull(r, col)) continue;
        const Variant back = s.Get(r, col);
        ASSERT_EQ(back.Kind(), expected[col].Kind()) << r << ":" << col;
        ASSERT_TRUE(VarSameValue(back, expected[col])) << r << ":" << col;
      }
    }
  }
}
