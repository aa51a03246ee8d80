// The properties the grids' SQL rewrite reaches by name.

#include "platform/ado/ADOCommand.h"
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

TEST(ADOPublished, SQLAndCommandTextByName) {
  TADOQuery q(nullptr);
  q.SQL()->Add(QStringLiteral("SELECT * FROM main"));
  q.SQL()->Add(QStringLiteral("WHERE id = :mid"));
  // Compares pointers, so the property has to hand out the query's own list; a copy with equal
  // lines would fail.
  EXPECT_EQ(GetObjectProp(&q, QStringLiteral("SQL")), static_cast<TObject*>(q.SQL()));
  // Each line of the list ends in CR LF, the last one too, so two added lines give two line
  // breaks.
  EXPECT_EQ(GetStrProp(&q, QStringLiteral("CommandText")), QStringLiteral("SELECT * FROM main\r\nWHERE id = :mid\r\n"));
  // Writing the property splits the text back into lines and declares the parameters anew: mid is
  // gone and m is the one left.
  SetStrProp(&q, QStringLiteral("CommandText"), QStringLiteral("SELECT *\r\nFROM works\r\nWHERE main_id = :m"));
  EXPECT_EQ(q.SQL()->Count(), 3);
  EXPECT_EQ(q.SQL()->Strings(2), QStringLiteral("WHERE main_id = :m"));
  ASSERT_EQ(q.Parameters().Count(), 1);
  EXPECT_EQ(q.Parameters()[0]->Name(), QStringLiteral("m"));

  TADODataSet d(nullptr);
  // With no line list behind it, the text comes back without a line break added at the end.
  SetStrProp(&d, QStringLiteral("CommandText"), QStringLiteral("SELECT * FROM photo WHERE main_id = :mid"));
  EXPECT_EQ(d.CommandText(), QStringLiteral("SELECT * FROM photo WHERE main_id = :mid"));
  EXPECT_EQ(d.Parameters().Count(), 1);

  TADOTable t(nullptr);
  SetStrProp(&t, QStringLiteral("TableName"), QStringLiteral("value"));
  EXPECT_EQ(GetStrProp(&t, QStringLiteral("CommandText")), QStringLiteral("value"));
  EXPECT_EQ(t.Parameters().Count(), 0);
}

TEST(ADOPublished, ConnectionAndDataSetSettingsByName) {
  // Declared before the query and the command that point to it, so it is destroyed after them.
  TADOConnection conn(nullptr);
  const String text = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"DSN=nowhere\"");
  SetStrProp(&conn, QStringLiteral("ConnectionString"), text);
  EXPECT_EQ(text, conn.ConnectionString());
  SetPropValue(&conn, QStringLiteral("LoginPrompt"), false);
  EXPECT_FALSE(conn.LoginPrompt());
  EXPECT_EQ(QStringLiteral("MSDASQL.1"), GetStrProp(&conn, QStringLiteral("Provider")));

  TADOQuery q(nullptr);
  SetObjectProp(&q, QStringLiteral("Connection"), &conn);
  EXPECT_EQ(&conn, q.Connection());
  EXPECT_TRUE(q.CanModify());
  // An enumerated property takes the name of its value as text.
  SetPropValue(&q, QStringLiteral("LockType"), QStringLiteral("ltReadOnly"));
  EXPECT_FALSE(q.CanModify());
  // Has to be off before the text is set, since setting the text is what declares parameters;
  // otherwise :id would be counted.
  SetPropValue(&q, QStringLiteral("ParamCheck"), false);
  q.SQL()->SetText(QStringLiteral("SELECT * FROM main WHERE id = :id"));
  EXPECT_EQ(0, q.Parameters().Count());

  TADOCommand cmd(nullptr);
  SetObjectProp(&cmd, QStringLiteral("Connection"), &conn);
  SetStrProp(&cmd, QStringLiteral("CommandText"), QStringLiteral("DELETE FROM main WHERE id = :id"));
  EXPECT_EQ(&conn, cmd.Connection());
  ASSERT_EQ(1, cmd.Parameters().Count());
  EXPECT_EQ(QStringLiteral("id"), cmd.Parameters()[0]->Name());
}
