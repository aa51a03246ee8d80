#pragma once
// The program's windows over a fresh test database: Config.ini in a folder
// of its own naming the test server, the windows and the data module created
// as the program creates them, scripted message boxes, and modal windows
// answered by code once they show.
//
//   TEST_F(AppTest, Something) {
//     SignIn("Иванов Иван", "1234");
//     fMain->miClientsClick(nullptr);
//   }

#include "platform/ado/ConnectionString.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the test server's [MySQL] keys into Config.ini (SetUp does), or
  // those of another server (a private one, a proxy before a server).
  void WriteServerSettings();
  void WriteServerSettings(const TMySQLSettings& Settings);
  // Creates the windows (in FWindowOrder's order when given) and shows the
  // main window, which connects and shows
  // the sign-in dialog; that is answered with the user named (none: the
  // list left alone), the password and the button.
  void Start(const String& UserName, const String& Password, int Button);
  // Start with OK, expecting to be signed in.
  void SignIn(const String& UserName = QStringLiteral("Иванов Иван"), const String& Password = QStringLiteral("1234"));
  // Frees the windows as the program does at its end.
  void Finish();
  // The user's road into a modal window: Open (a click, a menu item) shows
  // Form, Act runs inside it (its steps, ending with a click on "Ok" or
  // "Отмена"; it returns the modal result, 0 when the form closed by
  // itself), and the window is awaited closed.
  static void Run(TForm* Form, const std::function<int()>& Act, const std::function<void()>& Open,
                  int TimeoutMs = 20000);

  String IniPath() const;
  // The `id`s of the rows the SQL selects (one column).
  static std::vector<int> ServerIds(const String& Sql);
  static int ServerInt(const String& Sql);

  // The windows made after the main window and the data module, in this
  // order (empty: the program's).
  std::vector<void (*)()> FWindowOrder;
  TOwnedPtr<PinnedFormatSettings> FFormat;
  TOwnedPtr<QTemporaryDir> FDir;
  TOwnedPtr<UiTest::ScriptedDialogs> Dialogs;
  bool FStarted = false;
};

// When Form shows modally, runs Act within its loop and ends it with the
// modal result Act returns. Ran tells whether it did; Cancel stops waiting.
struct TModalAnswer {
  bool Ran = false;
  bool Cancelled = false;
  void Cancel() { Cancelled = true; }
};
std::shared_ptr<TModalAnswer> WhenModal(TForm* Form, std::function<int()> Act);

// What the step that was to open a window saw (a double click on a record
// notes where it went and what the grid did with it): AppTest::Run clears it
// before the step and tells it when the window never showed.
std::string& OpeningNote();
