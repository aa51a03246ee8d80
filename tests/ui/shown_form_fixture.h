#pragma once
// The fixture of the standard controls' tests: a form shown and active to put
// controls on, and keyboard input that waits for the focus to arrive.
//
//   class EditTest : public ShownFormTest {
//     void SetUp() override { ShownFormTest::SetUp(); MakeForm(400, 300); ShowForm(); }
//   };

#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

#include <memory>

class ShownFormTest : public UiTestBase {
 protected:
  void TearDown() override {
    FForm.reset();
    Form = nullptr;
  }

  // A form of that size (not yet shown): Form, the owner and parent of the
  // test's controls.
  void MakeForm(int Width, int Height) {
    FForm = std::make_unique<TForm>(nullptr);
    Form = FForm.get();
    Form->SetBounds(100, 100, Width, Height);
  }
  // Shows the form and waits until it is the active window (the window
  // system activates it in its own time).
  void ShowForm() {
    Form->Show();
    UiTest::WaitFor([this] { return Form->Handle()->isActiveWindow(); }, 2000);
    UiTest::ProcessEvents();
  }

  // Focuses the control and waits until its widget has the focus, so that
  // no late focus event of the window system crosses the test.
  static void Focus(TWinControl* C) {
    C->SetFocus();
    UiTest::WaitFor([C] { return C->Handle()->hasFocus(); }, 1000);
    UiTest::ProcessEvents();
  }
  // Types text into the control as the keyboard does.
  static void Type(TWinControl* C, const QString& Text) {
    for (QChar ch : Text) UiTest::Key(C, ch.toUpper().unicode(), QString(ch));
  }

  TForm* Form = nullptr;

 private:
  std::unique_ptr<TForm> FForm;
};
