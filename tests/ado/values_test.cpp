// Values come back as stored, for every kind of column the schema can hold:
// read through the dataset, copied into another column through the field,
// posted, and compared with what the server holds; then the read value is
// the original of an edit, which the optimistic criteria must find.

#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A field's value as exact text, whatever its kind, without locale:
// integers and decimals with ".", floats with 17 digits, dates
// "yyyy-mm-dd hh:nn:ss[.ffffff]" with the column's digits, spans as the
// server writes TIME, bytes in hex.
String Exact(TField* f) {
  if (f->IsNull()) return QStringLiteral("NULL");
  switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
    case ftWord:
    case ftLongWord: return String::number(f->AsLargeInt());
    case ftBoolean: return f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case ftFloat: return String::number(f->AsFloat(), 'g', 17);
    case ftBCD: return BcdToStr(BcdNormalize(CurrencyToBcd(f->AsCurrency())));
    case ftFMTBcd: return BcdToStr(static_cast<TFMTBCDField*>(f)->AsBcd());
    case ftTime: return OdbcTimeText(f->AsDateTime());
    case ftDate:
    case ftDateTime: return OdbcDateTimeText(f->AsDateTime(), f->Size());  // the column's digits
    case ftBlob:
    case ftVarBytes:
    case ftBytes: return QString::fromLatin1(f->AsBytes().toHex());
    default: return f->AsString();
  }
}

// Copies the value through the field's own typed access.
void Copy(TField* from, TField* to) {
  if (from->IsNull()) {
    to->Clear();
    return;
  }
  switch (from->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
    case ftWord:
    case ftLongWord: to->SetAsLargeInt(from->AsLargeInt()); break;
    case ftBoolean: to->SetAsBoolean(from->AsBoolean()); break;
    case ftFloat: to->SetAsFloat(from->AsFloat()); break;
    case ftBCD: to->SetAsCurrency(from->AsCurrency()); break;
    case ftFMTBcd: static_cast<TFMTBCDField*>(to)->SetAsBcd(static_cast<TFMTBCDField*>(from)->AsBcd()); break;
    case ftDate:
    case ftTime:
    case ftDateTime: to->SetAsDateTime(from->AsDateTime()); break;
    case ftBlob:
    case ftVarBytes:
    case ftBytes: to->SetAsBytes(from->AsBytes()); break;
    default: to->SetAsString(from->AsString()); break;
  }
}

}  // namespace

TEST(ADOValues, EveryKindComesBackAsStored) {
  QUORVEL_REQUIRE_DB();
  struct Case {
    const char* type;
    const char* stored;  // SQL literal
    TFieldType field;
    const char* read;  // Exact() of the field
  } cases[] = {
      {"TINYINT", "-128", ftSmallint, "-128"},
      {"TINYINT UNSIGNED", "255", ftSmallint, "255"},
      {"SMALLINT UNSIGNED", "65535", ftInteger, "65535"},
      {"MEDIUMINT", "-8388608", ftInteger, "-8388608"},
      {"INT", "-2147483648", ftInteger, "-2147483648"},
      {"INT UNSIGNED", "4294967295", ftLargeint, "4294967295"},
      {"BIGINT", "-9223372036854775808", ftLargeint, "-9223372036854775808"},
      {"BIGINT UNSIGNED", "18446744073709551615", ftFMTBcd, "18446744073709551615"},
      {"DECIMAL(18,0)", "999999999999999999", ftFMTBcd, "999999999999999999"},
      {"DECIMAL(18,2)", "-9999999999999999.99", ftFMTBcd, "-9999999999999999.99"},
      {"DECIMAL(18,6)", "123456789012.345678", ftFMTBcd, "123456789012.345678"},
      {"DECIMAL(18,18)", "0.000000000000000001", ftFMTBcd, "0.000000000000000001"},
      {"DECIMAL(38,10)", "-1234567890123456789012345678.0123456789", ftFMTBcd,
       "-1234567890123456789012345678.0123456789"},
      {"DECIMAL(10,2)", "12345678.91", ftBCD, "12345678.91"},
      {"DECIMAL(18,4)", "-99999999999999.9999", ftBCD, "-99999999999999.9999"},
      {"DOUBLE", "0.1", ftFloat, "0.10000000000000001"},
      {"DOUBLE", "-1.7976931348623157e308", ftFloat, "-1.7976931348623157e+308"},
      {"FLOAT", "0.1", ftFloat, "0.10000000149011612"},
      {"BIT(1)", "1", ftBoolean, "1"},
      {"YEAR", "2155", ftInteger, "2155"},
      {"DATE", "'9999-12-31'", ftDate, "9999-12-31 00:00:00"},
      {"DATE", "'1000-01-01'", ftDate, "1000-01-01 00:00:00"},
      {"DATE", "'2024-00-15'", ftDate, "NULL"},
      {"DATE", "'2024-05-00'", ftDate, "NULL"},
      {"DATE", "'0000-00-00'", ftDate, "NULL"},
      {"DATETIME", "'0000-00-00 00:00:00'", ftDateTime, "NULL"},
      {"DATETIME", "'2026-12-11 23:59:59'", ftDateTime, "2026-12-11 23:59:59"},
      {"DATETIME(6)", "'2026-12-11 10:20:30.123456'", ftDateTime, "2026-12-11 10:20:30.123456"},
      {"DATETIME(6)", "'2000-02-29 00:00:00.999999'", ftDateTime, "2000-02-29 00:00:00.999999"},
      {"DATETIME", "'9999-12-31 23:59:59'", ftDateTime, "9999-12-31 23:59:59"},
      {"TIMESTAMP(6) NULL", "'2038-01-19 03:14:07.000001'", ftDateTime, "2038-01-19 03:14:07.000001"},
      {"TIME", "'838:59:59'", ftTime, "838:59:59"},
      {"TIME", "'-838:59:59'", ftTime, "-838:59:59"},
      {"TIME(6)", "'-00:00:00.000001'", ftTime, "-00:00:00.000001"},
      {"TIME(6)", "'25:30:00.5'", ftTime, "25:30:00.500000"},
      {"CHAR(3)", "'ё'", ftWideString, "ё"},
      {"VARCHAR(10)", "'Ж\xF0\x9F\x98\x80 z'", ftWideString, "Ж\xF0\x9F\x98\x80 z"},
      {"TEXT", "REPEAT('ю', 20000)", ftWideMemo, nullptr},
      {"ENUM('а','б')", "'б'", ftWideString, "б"},
      {"SET('x','y')", "'x,y'", ftWideString, "x,y"},
      {"JSON", "'{\"a\": [1, 2]}'", ftWideMemo, "{\"a\": [1, 2]}"},
      {"VARBINARY(4)", "0x80FF0041", ftVarBytes, "80ff0041"},
      {"BLOB", "0x00FF80", ftBlob, "00ff80"},
      {"INET6", "'::1'", ftWideString, "::1"},
      {"UUID", "'123e4567-e89b-12d3-a456-426614174000'", ftWideString, "123e4567-e89b-12d3-a456-426614174000"},
  };
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  for (const Case& c : cases) try {
      SCOPED_TRACE(std::string(c.type) + " " + c.stored);
      TestDatabase::Sql(QStringLiteral("DROP TABLE IF EXISTS v; CREATE TABLE v (id INT PRIMARY KEY, a %1, b %1);"
                                       "SET SESSION sql_mode = ''; INSERT INTO v (id, a) VALUES (1, %2);")
                            .arg(QString::fromUtf8(c.type), QString::fromUtf8(c.stored)));
      const String server = TestDatabase::Sql(QStringLiteral("SELECT HEX(a) FROM v")).trimmed();
      TADOQuery q(nullptr);
      q.SetConnection(&conn);
      q.SQL()->SetText(QStringLiteral("SELECT * FROM v"));
      q.Open();
      TField* a = q.FieldByName(QStringLiteral("a"));
      TField* b = q.FieldByName(QStringLiteral("b"));
      EXPECT_EQ(a->DataType(), c.field) << FieldTypeName(a->DataType()).toStdString();
      const String read = Exact(a);
      if (c.read) { EXPECT_EQ(read.toStdString(), std::string(c.read)); }
      if (read == QStringLiteral("NULL")) {
        // A date without a calendar value: the row is still found when the
        // column is given a real date.
        q.Edit();
        a->SetAsDateTime(46367.0);
        q.Post();
        EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT DATE(a) FROM v")).trimmed(), QStringLiteral("2026-12-11"));
        continue;
      }
      // Written back through the field, the server has the very same value.
      q.Edit();
      Copy(a, b);
      q.Post();
      EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT HEX(b) FROM v")).trimmed(), server);
      // The value read is the row's value exactly: an edit of it finds the row.
      q.Edit();
      a->Clear();
      EXPECT_NO_THROW(q.Post());
      EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT a IS NULL FROM v")).trimmed(), QStringLiteral("1"));
      q.Close();
      q.Open();
      EXPECT_EQ(Exact(q.FieldByName(QStringLiteral("b"))).toStdString(), read.toStdString());
    } catch (const Exception& e) {
      ADD_FAILURE() << c.type << " " << c.stored << ": " << e.Message().toStdString();
    }
}

// An auto-increment key beyond the 32-bit range reads, updates and deletes
// by its exact value; a new row reads its key back.
TEST(ADOValues, UnsignedKeysBeyondTheSignedRange) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Sql(QStringLiteral(
      "DROP TABLE IF EXISTS big; CREATE TABLE big (id INT UNSIGNED AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20)) "
      "AUTO_INCREMENT = 3000000000; INSERT INTO big (name) VALUES ('первый');"
      "DROP TABLE IF EXISTS huge; CREATE TABLE huge (id BIGINT UNSIGNED AUTO_INCREMENT PRIMARY KEY, name "
      "VARCHAR(20)) AUTO_INCREMENT = 18446744073709551000; INSERT INTO huge (name) VALUES ('первый');"));
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  for (const char* table : {"big", "huge"}) {
    SCOPED_TRACE(table);
    TADOTable t(nullptr);
    t.SetConnection(&conn);
    t.SetTableName(QString::fromLatin1(table));
    t.Open();
    const String first = t.FieldByName(QStringLiteral("id"))->AsString();
    EXPECT_EQ(first, TestDatabase::Sql(QStringLiteral("SELECT id FROM %1").arg(QString::fromLatin1(table))).trimmed());
    t.Edit();
    t.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("изменён"));
    t.Post();
    t.Append();
    t.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("второй"));
    t.Post();
    const String second = t.FieldByName(QStringLiteral("id"))->AsString();
    EXPECT_EQ(second, TestDatabase::Sql(
                          QStringLiteral("SELECT id FROM %1 WHERE name = 'второй'").arg(QString::fromLatin1(table)))
                          .trimmed());
    t.First();
    t.Delete();
    EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT GROUP_CONCAT(id, name) FROM %1").arg(QString::fromLatin1(table)))
                  .trimmed(),
              second + QStringLiteral("второй"));
  }
}

// The fetch decodes text in the character set of the session, whichever it
// is.
TEST(ADOValues, TextInTheSessionsCharacterSet) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  for (const char* charset : {"utf8mb4", "cp1251", "latin1"}) {
    SCOPED_TRACE(charset);
    String cs = TestDatabase::ADOConnectionString();
    cs.replace(QStringLiteral("COLUMN_SIZE_S32=1;"),
               QStringLiteral("COLUMN_SIZE_S32=1;CHARSET=%1;").arg(QString::fromLatin1(charset)));
    TADOConnection conn(nullptr);
    conn.SetLoginPrompt(false);
    conn.SetConnectionString(cs);
    conn.Open();
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.SQL()->SetText(
        QStringLiteral("SELECT name, '«© 1»' AS latin, @@character_set_results AS cs FROM client WHERE id = 1"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("cs"))->AsString(), QString::fromLatin1(charset));
    EXPECT_EQ(q.FieldByName(QStringLiteral("latin"))->AsString(), QStringLiteral("«© 1»"));
    if (std::string(charset) != "latin1") {
      EXPECT_EQ(q.FieldByName(QStringLiteral("name"))->AsString(),
                TestDatabase::Sql(QStringLiteral("SELECT name FROM client WHERE id = 1")).trimmed()); }
  }
}

// Microseconds survive being shown and edited: the text a control writes
// back unchanged changes nothing, and an edit of another column leaves them.
TEST(ADOValues, MicrosecondsSurviveDisplayAndEdit) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Sql(
      QStringLiteral("DROP TABLE IF EXISTS ev; CREATE TABLE ev (id INT PRIMARY KEY, at DATETIME(6), "
                     "note VARCHAR(10)); INSERT INTO ev VALUES (1, '2026-12-11 10:20:30.123456', 'x');"));
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName(QStringLiteral("ev"));
  t.Open();
  TField* at = t.FieldByName(QStringLiteral("at"));
  EXPECT_FALSE(at->DisplayText().isEmpty());
  t.Edit();
  at->SetText(at->Text());
  t.FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("y"));
  t.Post();
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT CONCAT(at, note) FROM ev")).trimmed(),
            QStringLiteral("2026-12-11 10:20:30.123456y"));
  // Changing the time itself finds the row by its exact original value.
  t.Edit();
  at->SetAsDateTime(at->AsDateTime() + 1);
  t.Post();
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT at FROM ev")).trimmed(),
            QStringLiteral("2026-12-12 10:20:30.123456"));
}

// Values of a megabyte and more among short ones (a photo, a long note) come
// back whole, each row's values with its row, however long: the ones past a
// megabyte are fetched alone into a buffer of their own that the dataset
// keeps, and a blob read twice is the same bytes. A large blob written back
// reaches the server byte for byte.
TEST(ADOValues, LargeValuesAmongShortOnesComeBackWhole) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Sql(
      QStringLiteral("DROP TABLE IF EXISTS lv; CREATE TABLE lv (id INT PRIMARY KEY, b LONGBLOB, t LONGTEXT, n INT);"
                     "INSERT INTO lv SELECT seq, UNHEX(REPEAT(LPAD(HEX(seq % 256), 2, '0'), seq % 7)),"
                     " REPEAT('ж', seq % 5), seq FROM seq_1_to_300;"
                     "UPDATE lv SET b = REPEAT(CHAR(200, 0, 7), 1000000) WHERE id = 100;"
                     "UPDATE lv SET t = CONCAT(REPEAT('Щ', 700000), 'end') WHERE id = 150;"
                     "UPDATE lv SET b = REPEAT(CHAR(1), 600000), t = REPEAT('q', 300000) WHERE id = 200;"
                     "UPDATE lv SET b = REPEAT(CHAR(9), 2000000) WHERE id = 201;"));
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  TADOQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->SetText(QStringLiteral("SELECT * FROM lv ORDER BY id"));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 300);
  TField* b = q.FieldByName(QStringLiteral("b"));
  TField* t = q.FieldByName(QStringLiteral("t"));
  TField* n = q.FieldByName(QStringLiteral("n"));
  for (int id = 1; !q.Eof(); ++id, q.Next()) {
    SCOPED_TRACE(id);
    ASSERT_EQ(n->AsInteger(), id);
    QByteArray blob(id % 7, char(id % 256));
    String text(id % 5, QChar(0x436));
    if (id == 100) blob = QByteArray("\xC8\x00\x07", 3).repeated(1000000);
    if (id == 150) text = String(700000, QChar(0x429)) + QStringLiteral("end");
    if (id == 200) blob = QByteArray(600000, '\x01'), text = String(300000, QLatin1Char('q'));
    if (id == 201) blob = QByteArray(2000000, '\x09');
    ASSERT_EQ(b->AsBytes(), blob);
    ASSERT_EQ(t->IsNull() ? String() : t->AsString(), text);
    if (id == 100) { EXPECT_EQ(b->AsBytes().constData(), b->AsBytes().constData()); }
  }
  q.Locate(QStringLiteral("id"), 201, TLocateOptions());
  q.Edit();
  b->SetAsBytes(QByteArray("\x00\xFF", 2).repeated(1500000));
  q.Post();
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT LENGTH(b), MD5(b) = MD5(REPEAT(CHAR(0, 255), 1500000)) "
                                             "FROM lv WHERE id = 201"))
                .trimmed(),
            QStringLiteral("3000000\t1"));
}
