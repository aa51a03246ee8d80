// Start-up: Config.ini and its defaults, the connection string, the
// password hash, sign-in with its answers, and a start that cannot reach
// the database.

#include "app/DataModule.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Program.h"
#include "platform/ado/ADOConnection.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFile>

namespace {

using Startup = AppTest;

// Pins the built-in values a start falls back on when there is no file to read: the window
// rectangle, the database name and the whole connection string. It then runs the program to its
// end, because what gets written back depends on those same values.
TEST_F(Startup, WithoutConfigIniTheDefaultsAreUsedAndTheStartEndsCleanly) {
  QFile::remove(IniPath());
  // The default server (port 3306 of this machine) is not there: the error,
  // then the end, nobody signed in.
  Dialogs->Answer(IDOK);
  // The answer is queued before this call because the error box comes up during the start. The
  // empty name and password are never used, as sign-in is not reached.
  Start(String(), String(), mrCancel);
  EXPECT_FALSE(fLogin->Visible()) << "no sign-in without the database";
  EXPECT_EQ(TfMain::StartFailed, fMain->ExitCode());
  EXPECT_EQ(0, DM->Session.UserId());
  EXPECT_EQ("Quorvel", fMain->Caption().toStdString());
  // The corners are left, top, right, bottom: 810 - 10 gives the width 800 and 610 - 10 the height
  // 600, the numbers expected in the file below.
  EXPECT_EQ(TRect(10, 10, 810, 610), fMain->BoundsRect());
  EXPECT_EQ("morwick", fMain->db.toStdString());
  EXPECT_EQ(
      "Provider=MSDASQL.1;Password=739251wfy;Persist Security Info=True;User ID=root;Extended "
      "Properties=\"DRIVER=MySQL "
      "ODBC 5.3 Unicode Driver;UID=root;PWD=739251wfy;SERVER=127.0.0.1;DATABASE=morwick;PORT=3306;COLUMN_SIZE_S32=1;\";"
      "Initial Catalog=morwick",
      DM->Conn->ConnectionString().toStdString());
  // An assertion that stops the test, since the next lines index the first entry and an empty
  // history has none.
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_EQ("Ошибка", Dialogs->History()[0].Caption.toStdString());
  EXPECT_FALSE(Dialogs->History()[0].Text.contains(QStringLiteral("739251wfy"))) << "the password is never shown";

  // At the end the size and position are written, and only they.
  Finish();
  TIniFile ini(IniPath());
  TStringList sections;
  ini.ReadSections(&sections);
  // The count and the two lookups work together: exactly two sections, and both are known, so no
  // server defaults were written to the file.
  EXPECT_EQ(2, sections.Count()) << sections.CommaText().toStdString();
  EXPECT_GE(sections.IndexOf(QStringLiteral("Size")), 0);
  EXPECT_GE(sections.IndexOf(QStringLiteral("Position")), 0);
  // The fallback 0 differs from each expected number, so a missing key fails the check instead of
  // passing unnoticed.
  EXPECT_EQ(800, ini.ReadInteger(QStringLiteral("Size"), QStringLiteral("Width"), 0));
  EXPECT_EQ(600, ini.ReadInteger(QStringLiteral("Size"), QStringLiteral("Height"), 0));
  EXPECT_EQ(10, ini.ReadInteger(QStringLiteral("Position"), QStringLiteral("X"), 0));
  EXPECT_EQ(10, ini.ReadInteger(QStringLiteral("Position"), QStringLiteral("Y"), 0));
}

TEST_F(Startup, SizeAndPositionComeBackAndTheServerKeysStayAsWritten) {
  {
    // The inner scope ends this object before the program opens the same file.
    TIniFile ini(IniPath());
    ini.WriteInteger(QStringLiteral("Size"), QStringLiteral("Width"), 1000);
    ini.WriteInteger(QStringLiteral("Size"), QStringLiteral("Height"), 700);
    ini.WriteInteger(QStringLiteral("Position"), QStringLiteral("X"), 30);
    ini.WriteInteger(QStringLiteral("Position"), QStringLiteral("Y"), 40);
  }
  SignIn();
  // Stored as position plus size, compared as corners: 30 + 1000 = 1030 and 40 + 700 = 740.
  EXPECT_EQ(TRect(30, 40, 1030, 740), fMain->BoundsRect());
  // The window manager answers the first showing with its own report of the
  // size; the change below comes after that answer, as a user's would.
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  UiTest::Wait(200);
  fMain->SetBounds(50, 60, 900, 650);
  UiTest::WaitFor([this] { return fMain->Width() == 900; });
  Finish();
  TIniFile ini(IniPath());
  // SetBounds took left, top, width, height, so 900 is the width itself and 60 the top edge.
  EXPECT_EQ(900, ini.ReadInteger(QStringLiteral("Size"), QStringLiteral("Width"), 0));
  EXPECT_EQ(60, ini.ReadInteger(QStringLiteral("Position"), QStringLiteral("Y"), 0));
  // Saving the window's place must leave the other sections alone; a rewritten file would lose the
  // port and read 0 here.
  EXPECT_EQ(TestDatabase::Settings().Port, ini.ReadInteger(QStringLiteral("MySQL"), QStringLiteral("Port"), 0));
}

TEST(PasswordHash, NonAsciiUnitsAreHashedAsQuestionMarks) {
  struct Case {
    const char* Text;
    const char* Hash;
  } const cases[] = {
      {"admin", "21232f297a57a5a743894a0e4a801fc3"},  {"пароль", "df64dc2eb4a0b85091dd31eb4923eaac"},
      {"??????", "df64dc2eb4a0b85091dd31eb4923eaac"}, {"1234", "81dc9bdb52d04dc20036dbd8313ed055"},
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Hash, TfMain::md5(QString::fromUtf8(c.Text)).toStdString()) << c.Text;
}

// Each row is a complete run, from start to finish, against the same database.
TEST_F(Startup, SignInAnswers) {
  // The stored hash of "1234" in upper case for Петров Пётр: it never
  // matches.
  TestDatabase::Sql(
      QStringLiteral("UPDATE users SET password='817DBB620833CA83C7E023DD08E9D302' WHERE login='petrov'"));
  struct Case {
    const char* User;  // "" leaves the list alone
    const char* Password;
    int Button;
    int ExitCode;
    // 0 means nobody signed in. A refusal and a cancel share it, so only the exit code tells them
    // apart.
    int UserId;
    const char* Message;  // "" for none
  } const cases[] = {
      {"Иванов Иван", "1234", mrOk, TfMain::ExitNormal, 2, ""},
      {"", "admin", mrOk, TfMain::ExitNormal, 1, ""},  // the first user
      {"Иванов Иван", "12345", mrOk, TfMain::SignInRefused, 0, "Неверный пароль"},
      {"Петров Пётр", "1234", mrOk, TfMain::SignInRefused, 0, "Неверный пароль"},
      {"Сидорова Анна", "", mrOk, TfMain::SignInRefused, 0, "Неверный пароль"},  // no password set
      {"Иванов Иван", "1234", mrCancel, TfMain::ExitNormal, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.User) + " / " + c.Password);
    // Assigning alone would build the new service first and destroy the old one after, and the old
    // one's clean-up would then undo the new one's installation.
    Dialogs.reset();  // the service it replaced comes back first
    Dialogs = std::make_unique<UiTest::ScriptedDialogs>();
    // Queued only for rows that expect a message; the others must leave the history empty.
    if (*c.Message) Dialogs->Answer(IDOK);
    Start(QString::fromUtf8(c.User), QString::fromUtf8(c.Password), c.Button);
    EXPECT_EQ(c.ExitCode, fMain->ExitCode());
    EXPECT_EQ(c.UserId, DM->Session.UserId());
    if (*c.Message) {
      ASSERT_EQ(1u, Dialogs->History().size());
      EXPECT_EQ(c.Message, Dialogs->History()[0].Text.toStdString());
      EXPECT_EQ("Ошибка", Dialogs->History()[0].Caption.toStdString());
    } else {
      EXPECT_TRUE(Dialogs->History().empty());
    }
    if (c.UserId == 2) { EXPECT_EQ("Quorvel - [Иванов Иван]", fMain->Caption().toStdString()); }
    if (c.UserId == 0) { EXPECT_EQ("Quorvel", fMain->Caption().toStdString()); }
    EXPECT_EQ(c.UserId != 0, fMain->Visible()) << "the window closes when nobody signed in";
    // Ends this run before the next row starts another.
    Finish();
  }
}

// The server can be reached here, but one table is gone. The outcome must match that of an
// unreachable server: one error, no sign-in, no main window.
TEST_F(Startup, ADatasetThatCannotOpenEndsTheStart) {
  TestDatabase::Sql(QStringLiteral("DROP TABLE stock"));
  Dialogs->Answer(IDOK);
  Start(String(), String(), mrCancel);
  EXPECT_FALSE(fLogin->Visible()) << "no sign-in without the database";
  EXPECT_EQ(TfMain::StartFailed, fMain->ExitCode());
  EXPECT_EQ(0, DM->Session.UserId());
  EXPECT_FALSE(fMain->Visible());
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_EQ("Ошибка", Dialogs->History()[0].Caption.toStdString());
  // The message has to name the missing table, so a general failure text would not pass.
  EXPECT_TRUE(Dialogs->History()[0].Text.contains(QStringLiteral("stock"))) << Dialogs->History()[0].Text.toStdString();
}

}  // namespace
