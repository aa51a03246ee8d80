// The progress window: shown over a disabled form, its bar and message, and
// Cancel by mouse or Escape stopping the work.

#include "preview/Progress.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAbstractButton>

// Drives a real progress window through its life over a shown form. The form is disabled as soon
// as the window is constructed, before Execute shows anything, and is enabled again when the
// window is destroyed or hidden by Cancel. Execute sets the maximum, the message, and whether the
// Cancel button and the bar appear; later calls move the position or change the text.
class Progress : public UiTestBase {};

TEST_F(Progress, DisablesTheActiveFormWhileItLives) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  // The form has to be active before the window is constructed, because the window is expected to
  // pick it up as ActiveForm.
  ASSERT_TRUE(UiTest::WaitFor([&] { return form.Handle()->isActiveWindow(); }));
  {
    // The inner block destroys the window before the last check, which expects the form enabled
    // again.
    TfrxProgress progress(nullptr);
    EXPECT_EQ(progress.ActiveForm(), &form);
    EXPECT_FALSE(form.Enabled());
    EXPECT_EQ(progress.CancelB()->Caption(), QStringLiteral("Cancel"));
    EXPECT_EQ(progress.ClientWidth(), 271);
    EXPECT_EQ(progress.ClientHeight(), 101);
    progress.Execute(3, QStringLiteral("Building"), true, true);
    EXPECT_TRUE(UiTest::WaitFor([&] { return progress.Showing(); }));
    EXPECT_EQ(progress.LMessage()->Caption(), QStringLiteral("Building"));
    EXPECT_EQ(progress.LMessage()->Top(), 15);
    EXPECT_TRUE(progress.Bar()->Visible());
    // With a maximum of 3, the five ticks give 1, 2, 3, 3, 3.
    for (int i = 0; i < 5; ++i) progress.Tick();
    EXPECT_EQ(progress.Position(), 3);  // at the maximum a tick changes nothing
    EXPECT_EQ(progress.Bar()->Position(), 3);
    progress.Reset();
    EXPECT_EQ(progress.Position(), 0);
    progress.SetShowProgress(false);
    EXPECT_FALSE(progress.Bar()->Visible());
    EXPECT_EQ(progress.LMessage()->Top(), 35);
    EXPECT_FALSE(form.Enabled());
  }
  EXPECT_TRUE(form.Enabled());
}

TEST_F(Progress, CancelStopsAndHidesAtOnce) {
  // Each pass builds its own form and window, so the second starts with Terminated false.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Escape" : "click");
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    form.Show();
    ASSERT_TRUE(UiTest::WaitFor([&] { return form.Handle()->isActiveWindow(); }));
    TfrxProgress progress(nullptr);
    progress.Execute(0, QStringLiteral("Printing page 1"), true, false);
    // Being visible is not enough: the Escape pass needs an active window for the button to take
    // keyboard focus.
    ASSERT_TRUE(UiTest::WaitFor([&] { return progress.Showing() && progress.Handle()->isActiveWindow(); }));
    EXPECT_FALSE(progress.Terminated());
    if (byKey) {
      progress.CancelB()->SetFocus();
      UiTest::ProcessEvents();
      UiTest::Key(progress.CancelB(), Qt::Key_Escape);
    } else {
      static_cast<QAbstractButton*>(progress.CancelB()->NativeNeeded())->click();
    }
    EXPECT_TRUE(UiTest::WaitFor([&] { return progress.Terminated(); }));
    // Checked without waiting: once Terminated reads true the window must already be hidden.
    EXPECT_FALSE(progress.Showing());
    EXPECT_TRUE(form.Enabled());  // hiding gives the form back
  }
}

TEST_F(Progress, WithoutCancel) {
  TfrxProgress progress(nullptr);
  progress.Execute(10, String(), false, true);
  ASSERT_TRUE(UiTest::WaitFor([&] { return progress.Showing(); }));
  EXPECT_FALSE(progress.CancelB()->Visible());
  progress.SetPosition(7);
  EXPECT_EQ(progress.Bar()->Position(), 7);
  progress.SetMessage(QStringLiteral("Exporting page 7"));
  EXPECT_EQ(progress.LMessage()->Caption(), QStringLiteral("Exporting page 7"));
}
