// The CSV reader of reportrun: typed header fields, RFC 4180 quoting, Null
// for empty values, numbers and dates independent of the locale, and errors
// that name the record.

#include "CsvDataSet.h"

#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <sys/stat.h>

// One text covers mixed CR LF and LF line ends, a blank line, a line break inside quotes and a
// last record with no line end. LoadFromText only fills the pending store. The rows reach the
// dataset at Open, so the checks below come after it.
TEST(CsvDataSet, QuotingTypesAndNulls) {
  TCsvDataSet rows(nullptr);
  rows.LoadFromText(QStringLiteral("id:int,when:datetime,name,total:float,note:string\r\n"
                                   "1,2024-03-08 10:13:29,\"Redmi \"\"Note\"\" 12\",2050.50,\"a, b\"\r\n"
                                   "2,2024-03-09,,,\"two\nlines\"\n"
                                   "\n"
                                   ",,\"\",-0.25,x"),
                    QStringLiteral("rows.csv"));
  rows.Open();
  // Three, because the parser makes no record of a blank line: nothing has begun when its line end
  // arrives. The last record has no line end and is completed by Finish.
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
  // A date without a time matches with its hour, minute and second groups empty. They convert to
  // 0, so the value is midnight.
  EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("when"))->AsDateTime(), EncodeDateTime(2024, 3, 9, 0, 0, 0, 0));
  EXPECT_TRUE(rows.FieldByName(QStringLiteral("name"))->IsNull());
  EXPECT_TRUE(rows.FieldByName(QStringLiteral("total"))->IsNull());
  EXPECT_EQ(rows.FieldByName(QStringLiteral("note"))->AsString(), QStringLiteral("two\nlines"));
  rows.Next();
  // The name here is written as "" and the other two as nothing at all. ReadValue sees only the
  // text left after unquoting, so a quoted empty value is Null as well, even in a string field.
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
  // The first Open moves the loaded store into the dataset and the second finds none pending, so
  // the second round passes only if Close kept the rows.
  for (int open = 0; open < 2; ++open) {
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 2) << open;
    rows.Last();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("b"));
    rows.Close();
  }
  // Load begins with CheckInactive, so this relies on the loop having closed the dataset. Load
  // also clears the old rows and columns, which is why the field id can no longer be found below.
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
  // Messages are compared whole, so a change of wording in the reader has to be made here too.
  // Some texts pass a first check and fail a later one: "2024-02-30" fits the date pattern but is
  // no day of the calendar, and "1.2.3" has only allowed characters but is not consumed to its
  // end.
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
  // These are only the beginnings of the messages. The cut value and the ending are added in the
  // comparison, where the third character of the header, 'd' or 'i', chooses between "date" and
  // "number".
  const TCase quoted[] = {
      {"a:int", "rows.csv: record 1, field a: \"" },
      {"a:datetime", "rows.csv: record 1, field a: \"" },
  };
  for (const TCase& c : quoted) {
    TCsvDataSet rows(nullptr);
    try {
      // A million characters stay under the limit of 1,048,576 for one value, so the parser passes
      // the value on and the refusal comes from reading it as a number or date.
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
      {"a\n" + String(16 << 20, QLatin1Char('1')),
       "rows.csv: record 1, field 1: a value longer than the 1048576 characters allowed"},
      {String(kMaxCsvValueLength + 1, QLatin1Char('a')) + ",b\n1,2",
       "rows.csv: the header, field 1: a value longer than the 1048576 characters allowed"},
      {"a,b\n\"" + String(2 * (kMaxCsvValueLength + 1), QLatin1Char('"')) + "\"",
       "rows.csv: record 1, field 1: a value longer than the 1048576 characters allowed"},
      {[] {
         // Twenty short names make a valid header. In the record after it, four values of
         // 1,048,576 characters reach exactly the 4,194,304 allowed together, and the fifth goes
         // past it, though no single value is too long.
         QStringList names;
         for (int i = 0; i < 20; ++i) names << QStringLiteral("c%1").arg(i);
         return names.join(QLatin1Char(',')) + QLatin1Char('\n');
       }() +
           (String(kMaxCsvValueLength, QLatin1Char('x')) + QLatin1Char(',')).repeated(5),
       "rows.csv: record 1: values longer than the 4194304 characters allowed together"},
  };
  // Counts go on after the parser stops storing values: 8 << 20 commas give 8,388,609 values, of
  // which at most 1,025 are kept. Lengths are measured after unquoting, so the run of doubled
  // quotes counts one character for each pair and is one over the limit.
  for (const auto& [text, message] : large) {
    TCsvDataSet rows(nullptr);
    try {
      rows.LoadFromText(text, QStringLiteral("rows.csv"));
      // Only the size is printed, as these texts run to millions of characters.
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

// Text given in pieces reads as the whole: a quote, a doubled quote or a
// CR LF may fall across two pieces.
TEST(CsvDataSet, TextInPiecesReadsAsTheWhole) {
  const String text = QStringLiteral(
      "id:int,name,note\r\n1,\"Redmi \"\"Note\"\" 12\",\"a, "
      "b\"\r\n2,,\"two\r\nlines\"\n\n3,x,\"\"\"\"\r\n\r\n4,\"\",y");
  const std::vector<QStringList> whole = ParseCsv(text);
  // The header and four records; the two blank lines add none.
  ASSERT_EQ(whole.size(), 5u);
  // The fixed seed gives the same cuts in every run, so a failing split number can be reproduced.
  std::mt19937 rng(20261216u);
  for (int split = 0; split < 2000; ++split) {
    std::vector<QStringList> records;
    TCsvParser parser([&](QStringList& Record, qsizetype) { records.push_back(Record); });
    qsizetype at = 0;
    while (at < text.size()) {
      // Pieces of 1 to 7 characters, cut short at the end of the text. The size is never 0, so the
      // loop always advances.
      const qsizetype n = std::min<qsizetype>(text.size() - at, 1 + rng() % 7);
      parser.Feed(QStringView(text).sliced(at, n));
      at += n;
    }
    // The last record has no line end, so without this call it would never be handed over.
    parser.Finish();
    ASSERT_EQ(records, whole) << "split " << split;
  }
}

// A file is read as a stream in the encoding of its byte-order mark, with
// no bound on its length; only a regular file is read.
TEST(CsvDataSet, FilesOfEveryEncodingAndAnyLength) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String text = QStringLiteral("id:int,name\n1,Иванов\n2,\"Пётр, \"\"мл.\"\"\"\n");
  // The file is closed when f goes out of scope, so its bytes are written before a reader opens
  // the returned path.
  const auto write = [&](const char* Name, const QByteArray& Bytes) {
    QFile f(dir.filePath(QLatin1StringView(Name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return f.fileName();
  };
  QByteArray le("\xFF\xFE"), be("\xFE\xFF");
  // Each UTF-16 unit is written low byte first in one array and high byte first in the other:
  // U+0418 becomes 18 04 and 04 18.
  for (QChar c : text) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  for (const String& file : {write("utf8.csv", text.toUtf8()), write("bom.csv", "\xEF\xBB\xBF" + text.toUtf8()),
                             write("le.csv", le), write("be.csv", be)}) {
    SCOPED_TRACE(file.toStdString());
    TCsvDataSet rows(nullptr);
    rows.LoadFromFile(file);
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 2);
    // A byte-order mark left in the text would become part of the first field's name.
    EXPECT_EQ(rows.Fields().Fields(0)->FieldName(), QStringLiteral("id"));
    rows.Last();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Пётр, \"мл.\""));
  }

  // Past the 16 Mi characters a whole text was once held to: 20 Mi in
  // 200,000 records of 100 characters, read in pieces of a megabyte.
  QByteArray many = "id:int,text\n";
  // The id is kept to one digit so that each record takes 100 bytes. The megabyte pieces are no
  // multiple of that, so records are cut across them: after the 12-byte header, a full first piece
  // ends 64 bytes into a record.
  for (int i = 0; i < 200000; ++i) many += QByteArray::number(i % 10) + ',' + QByteArray(97, 'x') + '\n';
  TCsvDataSet rows(nullptr);
  rows.LoadFromFile(write("many.csv", many));
  rows.Open();
  EXPECT_EQ(rows.RecordCount(), 200000);

  const String fifo = dir.filePath(QStringLiteral("pipe.csv"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Reading /dev/zero would never reach an end, and an ordinary open of a pipe nobody writes to
  // would wait, so both must be refused before any reading.
  for (const String& name : {QStringLiteral("/dev/zero"), fifo}) {
    TCsvDataSet refused(nullptr);
    try {
      refused.LoadFromFile(name);
      ADD_FAILURE() << "read " << name.toStdString();
    } catch (const Exception& e) {
      // The file is opened before Load runs, so this message lacks the "file: " prefix that Load
      // puts before parsing errors.
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". It is not a regular file").arg(name));
    }
  }
}
