// Connection strings of many items, and settings full of the characters
// that must be quoted, read and written in time linear in their length.

#include "platform/ado/ConnectionString.h"
#include "platform/ado/OleException.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <QStringView>

TEST(ConnectionStringGrowth, ManyItemsAndQuotedValuesStayLinear) {
  // Items without a value, then one braced: each item is read once, however
  // many there are.
  const auto items = [](int Count) {
    const String text = QStringLiteral("key;").repeated(Count) + QStringLiteral("PWD={a}}b};x=y");
    return [text, Count] {
      const auto odbc = ParseODBCConnectionString(text);
      ASSERT_EQ(odbc.size(), size_t(Count + 2));
      ASSERT_EQ(ConnectionStringValue(odbc, QStringLiteral("pwd")), QStringLiteral("a}b"));
      ASSERT_EQ(ParseADOConnectionString(text).size(), size_t(Count + 2));
    };
  };
  // The peer makes as many pairs of texts from the same text: a list of
  // 200,000 items outgrows the processor's caches, where one of 20,000 fits.
  const auto pairs = [](int Count) {
    const String text = QStringLiteral("key;").repeated(Count) + QStringLiteral("PWD={a}}b};x=y");
    return [text, Count] {
      for (int round = 0; round < 2; ++round) {
        std::vector<TConnectionStringItem> list;
        for (const QStringView part : QStringView(text).split(QLatin1Char(';')))
          list.emplace_back(part.toString(), String());
        ASSERT_EQ(list.size(), size_t(Count + 2));
      }
    };
  };
  EXPECT_TRUE(growth::LinearOrPeer(items(20000), items(200000), pairs(20000), pairs(200000)));

  // Every setting holds braces, quotes and semicolons: each reaches the
  // driver as it was. The peer copies and splits texts of the same length
  // as often.
  const auto peer = [](int Count) {
    const String value = QStringLiteral("}\";'").repeated(Count);
    return [value, Count] {
      String all;
      for (int i = 0; i < 16; ++i) all += value;
      ASSERT_EQ(all.split(QLatin1Char(';')).size(), 16 * Count + 1);
    };
  };
  const auto settings = [](int Count) {
    TMySQLSettings s;
    s.Password = QStringLiteral("}\";'").repeated(Count);
    s.User = s.DB = s.Host = s.Password;
    return [s] {
      const auto odbc = ParseODBCConnectionString(ODBCConnectionString(ADOConnectionString(s)));
      for (const char* key : {"UID", "PWD", "SERVER", "DATABASE"})
        ASSERT_EQ(ConnectionStringValue(odbc, QString::fromLatin1(key)), s.Password) << key;
    };
  };
  EXPECT_TRUE(growth::LinearOrPeer(settings(2000), settings(20000), peer(2000), peer(20000)));
}

TEST(ConnectionStringGrowth, StringsLongerThanADriverTakesAreRefused) {
  const String longest = "PWD={" + String((1 << 20) - 6, QLatin1Char('x')) + "}";
  EXPECT_EQ(ConnectionStringValue(ParseODBCConnectionString(longest), QStringLiteral("PWD")).size(), (1 << 20) - 6);
  const String text = longest + ";";
  for (const auto& read : {ParseODBCConnectionString, ParseADOConnectionString}) {
    try {
      read(text);
      ADD_FAILURE() << "read a string of " << text.size() << " characters";
    } catch (const EOleException& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Connection string is 1048577 characters long, more than the 1048576 allowed"));
    }
  }
  TMySQLSettings s;
  s.Password = String(600000, QLatin1Char('p'));
  try {
    ADOConnectionString(s);
    ADD_FAILURE() << "made a string of a password of 600,000 characters";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The database settings make a connection string of more than ")))
        << e.Message().toStdString();
  }
}
