// The program's windows over a fresh test database.

#include "tests/app/app_fixture.h"

#include "app/DataModule.h"
#include "app/Login.h"
#include "app/LookupBox.h"
#include "app/Main.h"
#include "app/Program.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/Field.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Edit.h"
#include "tests/support/db/TestDatabase.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

void AppTest::SetUp() {
  UiTest::EnsureApplication();
  if (!TestDatabase::Available()) GTEST_SKIP() << TestDatabase::SkipReason().toStdString();
  TestDatabase::Reset();
  InitApplicationObjects();
  FFormat = std::make_unique<PinnedFormatSettings>(RussianSettings());
  FDir = std::make_unique<QTemporaryDir>();
  SetConfigIniPath(IniPath());
  WriteServerSettings();
  Dialogs = std::make_unique<UiTest::ScriptedDialogs>();
}

void AppTest::TearDown() {
  Finish();
  Dialogs.reset();
  SetConfigIniPath(String());
  FFormat.reset();
}

String AppTest::IniPath() const { return FDir ? FDir->filePath(QStringLiteral("Config.ini")) : String(); }

void AppTest::WriteServerSettings() { WriteServerSettings(TestDatabase::Settings()); }

void AppTest::WriteServerSettings(const TMySQLSettings& s) {
  TIniFile ini(IniPath());
  ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("User"), s.User);
  ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("Password"), s.Password);
  ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("Host"), s.Host);
  ini.WriteInteger(QStringLiteral("MySQL"), QStringLiteral("Port"), s.Port);
  ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("DB"), s.DB);
  ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("Driver"), s.Driver);
}

namespace {
// Answers still waiting: the windows they wait for go at Finish.
std::vector<std::weak_ptr<TModalAnswer>>& Waiting() {
  static std::vector<std::weak_ptr<TModalAnswer>> waiting;
  return waiting;
}
}  // namespace

std::shared_ptr<TModalAnswer> WhenModal(TForm* Form, std::function<int()> Act) {
  auto ran = std::make_shared<TModalAnswer>();
  Waiting().push_back(ran);
  auto* timer = new QTimer;
  timer->setInterval(5);
  // The timer holds the answer: the list above only looks at it.
  // Act runs once the window shows modally and has the keyboard: the window
  // manager has given it the keys and the toolkit has taken that in. A
  // window still active in the toolkit's eyes from an earlier showing is
  // not enough: closed before the window manager moved the keyboard to it,
  // it would leave the toolkit without the activation of the window below.
  // A window that never has the keyboard fails the test, and Act still runs.
  auto modalSince = std::make_shared<QElapsedTimer>();
  QObject::connect(timer, &QTimer::timeout, [timer, Form, Act, ran, modalSince] {
    if (ran->Cancelled) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (!Form->Modal()) return;
    if (!modalSince->isValid()) modalSince->start();
    const bool keyboard = UiTest::WindowHasKeyboard(Form->Handle());
    if (!keyboard && modalSince->elapsed() < UiTest::KeyboardWaitMs) return;
    timer->stop();
    timer->deleteLater();
    if (!keyboard)
      ADD_FAILURE() << Form->Name().toStdString() << " shows modally without the keyboard: " << UiTest::KeyboardState();
    ran->Ran = true;
    Form->SetModalResult(Act());
  });
  timer->start();
  return ran;
}

void AppTest::Start(const String& UserName, const String& Password, int Button) {
  // An earlier start ended its program (Terminate): this one gets a fresh
  // application object, as a process would.
  if (Application && Application->Terminated()) {
    delete Application;
    Application = nullptr;
    InitApplicationObjects();
  }
  if (FWindowOrder.empty())
    CreateQuorvelWindows();
  else
    CreateQuorvelWindows(FWindowOrder);
  FStarted = true;
  // The sign-in as the user gives it: the name typed into the user box
  // (which has the focus), Enter moves on to the password, the password,
  // and Enter (OK) or Esc (Отмена).
  WhenModal(fLogin, [=] {
    EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fLogin->DBLookupComboboxEh1; }))
        << "the user box has the focus";
    if (!UserName.isEmpty()) {
      const Variant id = DM->tUsers->Lookup(QStringLiteral("name"), UserName, QStringLiteral("id"));
      EXPECT_FALSE(id.IsNull()) << UserName.toStdString();
      UiTest::Type(fLogin->DBLookupComboboxEh1, UserName);
      EXPECT_EQ(LookupBoxKey(fLogin->DBLookupComboboxEh1), id);
    }
    UiTest::Key(fLogin->DBLookupComboboxEh1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fLogin->Edit1; }))
        << "Enter in the user box moves on to the password";
    EXPECT_EQ(0, fLogin->ModalResult()) << "Enter in the user box does not press Ok";
    UiTest::Type(fLogin->Edit1, Password);
    if (Button == mrOk)
      UiTest::Key(fLogin->Edit1, Qt::Key_Return, QStringLiteral("\r"));
    else
      UiTest::Key(fLogin->Edit1, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(UiTest::WaitFor([] { return fLogin->ModalResult() != 0; }));
    EXPECT_EQ(Button, fLogin->ModalResult());
    return fLogin->ModalResult() ? fLogin->ModalResult() : Button;
  });
  fMain->Show();
  UiTest::ProcessEvents();
}

void AppTest::SignIn(const String& UserName, const String& Password) {
  Start(UserName, Password, mrOk);
  ASSERT_GT(DM->Session.UserId(), 0) << "not signed in";
  ASSERT_EQ(fMain->ExitCode(), TfMain::ExitNormal);
  // The user's hand finds the main window shown and active.
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
}

std::string& OpeningNote() {
  static std::string note;
  return note;
}

void AppTest::Run(TForm* Form, const std::function<int()>& Act, const std::function<void()>& Open, int TimeoutMs) {
  auto answer = WhenModal(Form, Act);
  OpeningNote().clear();
  Open();
  EXPECT_TRUE(UiTest::WaitFor([&] { return answer->Ran && !Form->Modal(); }, TimeoutMs))
      << Form->Name().toStdString() << (answer->Ran ? " did not close" : " never showed") << "; "
      << (OpeningNote().empty() ? std::string("the step that opens it noted nothing") : OpeningNote());
  answer->Cancel();
}

void AppTest::Finish() {
  if (!FStarted) return;
  FStarted = false;
  for (const auto& w : Waiting())
    if (auto answer = w.lock()) answer->Cancel();
  Waiting().clear();
  UiTest::ProcessEvents();
  FreeQuorvelWindows();
}

std::vector<int> AppTest::ServerIds(const String& Sql) {
  std::vector<int> ids;
  for (const String& line : TestDatabase::Sql(Sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    ids.push_back(line.toInt());
  return ids;
}

int AppTest::ServerInt(const String& Sql) { return TestDatabase::Sql(Sql).trimmed().toInt(); }
