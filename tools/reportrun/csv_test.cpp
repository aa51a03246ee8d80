// The CSV reader of reportrun: typed header fields, RFC 4180 quoting, Null
// for empty values, numbers and dates independent of the locale, and errors
// that name the record.

#include "CsvDataSet.h"

#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

TEST(CsvDataSet, QuotingTypesAndNulls) {
  TCsvDataSet rows(nullptr);
  rows.LoadFromText(QStringLiteral("id:int,when:datetime,name,total:float,note:string\r\n"
                                   "1,2024-03-08 10:13:29,\"Redmi \"\"Note\"\" 12\",2050.50,\"a, b\"\r\n"
                                   "2,2024-03-09,,,\"two\nlines\"\n"
                                   "\n"
                                   ",,\"\",-0.25,x"),
                    QStringLiteral("rows.csv"));
  rows.Open();
  ASSERT_EQ(rows.RecordCount(), 3);
  EXPECT_EQ(rows.FieldByName(QStringLiteral("id"))->DataType(), ftLargeint);
  EXPECT_EQ(rows.FieldByName(QStringLiteral("when"))->DataType(), ftDateTime);
  EXPECT_EQ(rows.FieldByName(QStringLiteral("total"))->DataType(), ftFloat);
  EXPECT_EQ(rows.FieldByName(QStringLiteral("name"))->DataType(), ftWideString);

  rows.First();
  EXPECT_EQ(rows.FieldByName(QStringLiteral("id"))->AsInteger(), 1);
  EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("when"))->AsDateTime(),
                   EncodeDateTime(2024, 3, 8, 10, 13, 29, 0));
  EXPECT_EQ(rows.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Redmi \"Note\" 12"));
  EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("total"))->AsFloat(), 2050.5);
  EXPECT_EQ(rows.FieldByName(QStringLiteral("note"))->AsString(), QStringLiteral("a, b"));
  rows.Next();
  EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("when"))->AsDateTime(), EncodeDateTime(2024, 3, 9, 0, 0, 0, 0));
  EXPECT_TRUE(rows.FieldByName(QStringLiteral("name"))->IsNull());
  EXPECT_TRUE(rows.FieldByName(QStringLiteral("total"))->IsNull());
  EXPECT_EQ(rows.FieldByName(QStringLiteral("note"))->AsString(), QStringLiteral("two\nlines"));
  rows.Next();
  for (const char* name : {"id", "when", "name"})
    EXPECT_TRUE(rows.FieldByName(QLatin1StringView(name))->IsNull()) << name;
  EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("total"))->AsFloat(), -0.25);
}

TEST(CsvDataSet, NumbersReadWithAPointInAnyOfTheirForms) {
  const struct {
    const char* Text;
    double Value;
  } numbers[] = {{"7700.50", 7700.5}, {"-3", -3}, {"0.1", 0.1},     {".5", 0.5},
                 {"1e3", 1000},       {"+2", 2},  {" 3.25 ", 3.25}, {"12345678901234567890.5", 12345678901234567890.5}};
  String text = QStringLiteral("total:float\n");
  for (const auto& n : numbers) text += QLatin1Char('"') + QString::fromUtf8(n.Text) + QStringLiteral("\"\n");
  TCsvDataSet rows(nullptr);
  rows.LoadFromText(text, QStringLiteral("rows.csv"));
  rows.Open();
  rows.First();
  for (const auto& n : numbers) {
    EXPECT_EQ(rows.FieldByName(QStringLiteral("total"))->AsFloat(), n.Value) << n.Text;
    rows.Next();
  }
}

// The rows move into the dataset's store on the first open: a reopened
// dataset still has them, and a new text replaces them.
TEST(CsvDataSet, RowsStayThroughACloseAndANewTextReplacesThem) {
  TCsvDataSet rows(nullptr);
  rows.LoadFromText(QStringLiteral("id:int,name\n1,a\n2,b\n"), QStringLiteral("rows.csv"));
  for (int open = 0; open < 2; ++open) {
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 2) << open;
    rows.Last();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("b"));
    rows.Close();
  }
  rows.LoadFromText(QStringLiteral("code\nx\n"), QStringLiteral("other.csv"));
  rows.Open();
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.FieldByName(QStringLiteral("code"))->AsString(), QStringLiteral("x"));
  EXPECT_EQ(rows.FindField(QStringLiteral("id")), nullptr);
}

TEST(CsvDataSet, BadInputIsRefusedWithItsPlace) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  const TCase cases[] = {
      {"", "rows.csv: no header line naming the fields"},
      {"a:money\n1", "rows.csv: unknown type \"money\" of field a"},
      {"a,:int\n1,2", "rows.csv: a field without a name"},
      {"a:int\n1\n1,5", "rows.csv: record 2 has 2 values for 1 fields"},
      {"a:int\n12x", "rows.csv: record 1, field a: \"12x\" is not a valid number"},
      // A decimal comma is a second value, not a fraction.
      {"a:float\n1,5\n", "rows.csv: record 1 has 2 values for 1 fields"},
      {"a:float\n1.2.3", "rows.csv: record 1, field a: \"1.2.3\" is not a valid number"},
      {"a:float\n-", "rows.csv: record 1, field a: \"-\" is not a valid number"},
      {"a:datetime\n2024-02-30", "rows.csv: record 1, field a: \"2024-02-30\" is not a valid date"},
      {"a:datetime\n01.03.2024", "rows.csv: record 1, field a: \"01.03.2024\" is not a valid date"},
      {"a\n\"open", "rows.csv: a quoted value is not closed before the end of the text"},
      // Names ignore case, as the dataset's fields do.
      {"id:int,name,ID\n1,x,2", "rows.csv: field ID is named twice"},
  };
  for (const TCase& c : cases) {
    TCsvDataSet rows(nullptr);
    try {
      rows.LoadFromText(QString::fromUtf8(c.Text), QStringLiteral("rows.csv"));
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(), c.Message) << c.Text;
    }
  }
  // A long value, type or name is quoted by its first 100 characters.
  const std::string x100(100, 'x');
  const TCase quoted[] = {
      {"a:int", "rows.csv: record 1, field a: \"" },
      {"a:datetime", "rows.csv: record 1, field a: \"" },
  };
  for (const TCase& c : quoted) {
    TCsvDataSet rows(nullptr);
    try {
      rows.LoadFromText(QString::fromUtf8(c.Text) + "\n" + String(1000000, QLatin1Char('x')), QStringLiteral("rows.csv"));
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(),
                c.Message + x100 + "\u2026\" is not a valid " + (c.Text[2] == 'd' ? "date" : "number"));
    }
  }
  // Sizes no data file comes near.
  const std::pair<String, std::string> large[] = {
      {QStringLiteral("a,").repeated(1024) + "b\n", "rows.csv: 1025 fields, more than the 1024 allowed"},
      {String(8 << 20, QLatin1Char(',')), "rows.csv: 8388609 fields, more than the 1024 allowed"},
      {"a,b\n" + String(8 << 20, QLatin1Char(',')), "rows.csv: record 1 has 8388609 values for 2 fields"},
      {"a\n" + String(16 << 20, QLatin1Char('1')), "rows.csv: the text is 16777218 characters long, more than the 16777216 allowed"},
  };
  for (const auto& [text, message] : large) {
    TCsvDataSet rows(nullptr);
    try {
      rows.LoadFromText(text, QStringLiteral("rows.csv"));
      ADD_FAILURE() << "accepted " << text.size() << " characters";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(), message);
    }
  }
  TCsvDataSet rows(nullptr);
  try {
    rows.LoadFromText("a:" + String(1000, QLatin1Char('x')) + "\n1", QStringLiteral("rows.csv"));
    ADD_FAILURE() << "accepted an unknown type";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().toStdString(), "rows.csv: unknown type \"" + x100 + "\u2026\" of field a");
  }
}
