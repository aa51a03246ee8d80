/*
 * Checks how connection settings become an ADO string, how the ODBC part is taken out of it, and
 * how both are parsed back. The ODBC string sits inside the ADO string as one quoted value, so a
 * setting passes through two levels of quoting, and the tests compare exact texts or parsed values
 * at each level. The last test covers the masking of passwords in message texts.
 */
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OleException.h"

#include <gtest/gtest.h>

TEST(ConnectionString, DefaultsGiveTheApplicationsExactString) {
  EXPECT_EQ(ADOConnectionString(TMySQLSettings()).toStdString(),
            "Provider=MSDASQL.1;Password=739251wfy;Persist Security Info=True;User ID=root;"
            "Extended Properties=\"DRIVER=MySQL ODBC 5.3 Unicode Driver;UID=root;PWD=739251wfy;"
            "SERVER=127.0.0.1;DATABASE=morwick;PORT=3306;COLUMN_SIZE_S32=1;\";Initial Catalog=morwick");
}

// The database name is also in Initial Catalog, yet DATABASE appears once: a key the ODBC part
// already has is not added again.
TEST(ConnectionString, ODBCPartIsTheExtendedProperties) {
  TMySQLSettings s;
  s.Port = 33410;
  s.DB = QStringLiteral("shop");
  EXPECT_EQ(ODBCConnectionString(ADOConnectionString(s)).toStdString(),
            "DRIVER=MySQL ODBC 5.3 Unicode Driver;UID=root;PWD=739251wfy;SERVER=127.0.0.1;DATABASE=shop;"
            "PORT=33410;COLUMN_SIZE_S32=1;");
}

// Settings holding the string's own delimiters reach the driver intact.
TEST(ConnectionString, AwkwardValuesSurviveTheRoundTrip) {
  // Each value would be cut or changed if written bare: the semicolon ends an item, quotes and
  // braces open or close a value, and outer blanks could be trimmed.
  const char* values[] = {"pa;ss", "with \"quote\"", "it's", "{braced}", " blank ", "x}=y", "Пароль"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    TMySQLSettings s;
    s.Password = QString::fromUtf8(v);
    s.User = QString::fromUtf8(v);
    s.DB = QString::fromUtf8(v);
    auto ado = ParseADOConnectionString(ADOConnectionString(s));
    EXPECT_EQ(ConnectionStringValue(ado, QStringLiteral("password")), s.Password);
    EXPECT_EQ(ConnectionStringValue(ado, QStringLiteral("User ID")), s.User);
    EXPECT_EQ(ConnectionStringValue(ado, QStringLiteral("Initial Catalog")), s.DB);
    // This path undoes both levels, first the quotes around the extended properties, then the
    // quoting of the single ODBC value.
    auto odbc = ParseODBCConnectionString(ODBCConnectionString(ADOConnectionString(s)));
    EXPECT_EQ(ConnectionStringValue(odbc, QStringLiteral("PWD")), s.Password);
    EXPECT_EQ(ConnectionStringValue(odbc, QStringLiteral("UID")), s.User);
    EXPECT_EQ(ConnectionStringValue(odbc, QStringLiteral("DATABASE")), s.DB);
    EXPECT_EQ(ConnectionStringValue(odbc, QStringLiteral("PORT")), QStringLiteral("3306"));
  }
}

TEST(ConnectionString, ADOLevelValuesCompleteTheODBCPart) {
  // The first case lacks UID, PWD and DATABASE, so all three are appended. In the second, Data
  // Source turns into DSN. In the third the inner UID=x wins over User ID=u, and in the fourth the
  // inner PWD wins over the outer password, while the key is found despite its case and the blanks
  // around it.
  struct Case {
    const char* ado;
    const char* odbc;
  } cases[] = {
      {"Provider=MSDASQL.1;User ID=u;Password=p;Extended Properties=\"DRIVER=D;SERVER=h\";Initial Catalog=c",
       "DRIVER=D;SERVER=h;UID=u;PWD=p;DATABASE=c;"},
      {"Provider=MSDASQL.1;Data Source=shopdsn;User ID=u", "DSN=shopdsn;UID=u;"},
      {"Extended Properties='DSN=a;UID=x';User ID=u", "DSN=a;UID=x"},
      {"  extended properties = \"DRIVER={My Driver};PWD={a;b}}c}\" ; password=zz", "DRIVER={My Driver};PWD={a;b}}c}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ado);
    EXPECT_EQ(ODBCConnectionString(QString::fromUtf8(c.ado)).toStdString(), c.odbc);
  }
  // Inside braces a semicolon is plain text and a doubled closing brace stands for one, so
  // {a;b}}c} reads as a;b}c. The lookup ignores the case of the key.
  auto items = ParseODBCConnectionString(QStringLiteral("DRIVER={My Driver};PWD={a;b}}c}"));
  EXPECT_EQ(ConnectionStringValue(items, QStringLiteral("pwd")), QStringLiteral("a;b}c"));
}

TEST(ConnectionString, UnterminatedQuoteIsAnError) {
  EXPECT_THROW(ParseADOConnectionString(QStringLiteral("Provider=MSDASQL;Extended Properties=\"DRIVER=x;")),
               EOleException);
}

// Messages that quote a connection string never show its passwords, however
// the value is written.
TEST(ConnectionString, PasswordsAreMaskedInMessages) {
  // A mask has to cover the whole value, including semicolons within braces or quotes and doubled
  // closing marks. Inside the quoted extended properties it stops before the closing quote, so
  // SERVER survives. An unclosed brace masks everything to the end. Text is left alone where the
  // word is not a key of its own: after a colon, as the value of UID, or as the start of PWDX.
  struct Case {
    const char* text;
    const char* masked;
  } cases[] = {
      {"DRIVER=D;UID=u;PWD=secret;SERVER=h", "DRIVER=D;UID=u;PWD=***;SERVER=h"},
      {"pwd = secret", "pwd = ***"},
      {"DRIVER=D;PWD={se;cr}}et};SERVER=h", "DRIVER=D;PWD=***;SERVER=h"},
      {"Password=\"se;cr\"\"et\";User ID=u", "Password=***;User ID=u"},
      {"password='a''b';x=1", "password=***;x=1"},
      {"Extended Properties=\"DRIVER=D;PWD=p\"\"w;SERVER=h\";Password=top",
       "Extended Properties=\"DRIVER=D;PWD=***;SERVER=h\";Password=***"},
      {"PWD={unterminated;SERVER=h", "PWD=***"},
      {"Access denied for user 'root'@'localhost' (using password: YES)",
       "Access denied for user 'root'@'localhost' (using password: YES)"},
      {"UID=pwd;PWDX=1", "UID=pwd;PWDX=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MaskConnectionPasswords(QString::fromUtf8(c.text)).toStdString(), c.masked);
  }
}
