// The properties the grids' SQL rewrite reaches by name.

#include "platform/ado/ADODataSet.h"
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

TEST(ADOPublished, SQLAndCommandTextByName) {
  TADOQuery q(nullptr);
  q.SQL()->Add(QStringLiteral("SELECT * FROM main"));
  q.SQL()->Add(QStringLiteral("WHERE id = :mid"));
  // Both sides are compared as TObject pointers, so this checks identity: the property hands out
  // the query's own list, not a copy.
  EXPECT_EQ(GetObjectProp(&q, QStringLiteral("SQL")), static_cast<TObject*>(q.SQL()));
  // Each line is followed by a line break, the last one too, so two lines give two breaks.
  EXPECT_EQ(GetStrProp(&q, QStringLiteral("CommandText")), QStringLiteral("SELECT * FROM main\r\nWHERE id = :mid\r\n"));
  SetStrProp(&q, QStringLiteral("CommandText"), QStringLiteral("SELECT *\r\nFROM works\r\nWHERE main_id = :m"));
  // Setting the text replaces the two old lines with three split at the breaks, and the parameters
  // are rebuilt: mid is gone, m remains.
  EXPECT_EQ(q.SQL()->Count(), 3);
  EXPECT_EQ(q.SQL()->Strings(2), QStringLiteral("WHERE main_id = :m"));
  ASSERT_EQ(q.Parameters().Count(), 1);
  EXPECT_EQ(q.Parameters()[0]->Name(), QStringLiteral("m"));

  TADODataSet d(nullptr);
  SetStrProp(&d, QStringLiteral("CommandText"), QStringLiteral("SELECT * FROM photo WHERE main_id = :mid"));
  EXPECT_EQ(d.CommandText(), QStringLiteral("SELECT * FROM photo WHERE main_id = :mid"));
  EXPECT_EQ(d.Parameters().Count(), 1);

  TADOTable t(nullptr);
  SetStrProp(&t, QStringLiteral("TableName"), QStringLiteral("value"));
  // A table's command text is its bare name, which holds no parameter.
  EXPECT_EQ(GetStrProp(&t, QStringLiteral("CommandText")), QStringLiteral("value"));
  EXPECT_EQ(t.Parameters().Count(), 0);
}
