#pragma once
// The fixture of tests that drive controls in a shown window: a form to put
// them on, shown and active as the window manager makes it, and focus that
// waits for the window system.
//
//   class EditTest : public ShownFormTest {};
//   TEST_F(EditTest, EndMovesTheCaret) {
//     auto* e = ShowInForm<TEdit>(10, 10, 200);   // form made, shown, e focused
//     UiTest::Key(e, Qt::Key_End);
//   }
//
// Or step by step: MakeForm(W, H), Put<T>(X, Y, W, H), ShowForm(), Focus(C).
// The form is freed after the test.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

#include <memory>

class ShownFormTest : public UiTestBase {
 protected:
  void TearDown() override {
    FForm.reset();
    Form = nullptr;
    UiTest::ProcessEvents();
  }

  // A form of that size (not yet shown): Form, the owner and parent of the
  // test's controls. A second call replaces the first form.
  TForm* MakeForm(int Width = 480, int Height = 320) {
    FForm.reset();
    FForm = std::make_unique<TForm>(nullptr);
    Form = FForm.get();
    Form->SetBounds(100, 100, Width, Height);
    return Form;
  }
  // A control of class T on the form (made when missing) at (X, Y); a width
  // or height of 0 keeps the control's own.
  template <typename T>
  T* Put(int X, int Y, int Width = 0, int Height = 0) {
    if (!Form) MakeForm();
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(X, Y, Width > 0 ? Width : c->Width(), Height > 0 ? Height : c->Height());
    return c;
  }
  // Shows the form and waits until the window manager has made it the
  // active window; the test fails when it never does.
  void ShowForm() {
    if (!Form) MakeForm();
    EXPECT_TRUE(UiTest::ShowAndActivate(Form)) << "the form never became the active window";
  }
  // The usual start: a control of class T on a new shown form, focused.
  template <typename T>
  T* ShowInForm(int X = 10, int Y = 10, int Width = 0, int Height = 0) {
    MakeForm();
    T* c = Put<T>(X, Y, Width, Height);
    ShowForm();
    if constexpr (std::is_base_of_v<TWinControl, T>) Focus(c);
    return c;
  }
  // Focuses the control and waits until the window system gives it the
  // focus, so that no late focus event crosses the test.
  static void Focus(TWinControl* C) {
    EXPECT_TRUE(UiTest::FocusAndWait(C)) << "the focus never came to " << C->ClassName().toStdString();
  }
  // Types text into the window of the control, as the keyboard does.
  static void Type(TWinControl* C, const QString& Text) { UiTest::Type(C, Text); }
  static int KeyOf(QChar Ch) { return UiTest::KeyOf(Ch); }

  TForm* Form = nullptr;

 private:
  TOwnedPtr<TForm> FForm;
};
