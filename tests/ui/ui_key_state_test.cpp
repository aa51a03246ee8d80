// The key state as controls read it (GetKeyState, the shift state of
// mouse messages) follows the real keyboard, keys given through the X
// server, also where a key goes up over a window a modal one blocks.
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/xtest/XTestInput.h"

#include <QWidget>

using namespace UiTest;

namespace {

class KeyStateTest : public UiTestBase {};

bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// Ctrl held in the main window while a dialog opens and let go before the
// window manager has given the dialog the keyboard: the release goes to the
// main window, blocked by the dialog, and reaches no control. A click on the
// dialog's button must not read Ctrl as held ("Find next" would search
// backwards).
TEST_F(KeyStateTest, AShiftKeyReleasedOverABlockedWindowIsUpForTheNextClick) {
  XTestInput in;
  ASSERT_TRUE(in.Valid());
  TForm main(nullptr);
  main.SetBounds(60, 60, 420, 300);
  auto* edit = new TEdit(&main);
  edit->SetParent(&main);
  edit->SetBounds(20, 20, 200, 22);
  ASSERT_TRUE(ShowAndActivate(&main));
  // The keyboard in the edit by a click, as the user's hand puts it there.
  const TPoint e = edit->ClientToScreen(TPoint(20, 10));
  in.Click(QPoint(e.X, e.Y));
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == edit; }));
  in.Type(QStringLiteral("x"));
  ASSERT_TRUE(WaitFor([&] { return edit->Text() == QStringLiteral("x"); })) << "the edit takes no keys";

  bool ctrlSeen = false;
  edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { ctrlSeen = ctrlSeen || Key == VK_CONTROL; };
  in.KeyDown(QStringLiteral("Control_L"));
  ASSERT_TRUE(WaitFor([&] { return ctrlSeen; })) << "the edit never saw Ctrl go down";
  ASSERT_TRUE(CtrlDown());

  TForm dialog(nullptr);
  dialog.SetBorderStyle(bsDialog);
  dialog.SetBounds(140, 120, 300, 150);
  auto* find = new TButton(&dialog);
  find->SetParent(&dialog);
  find->SetBounds(110, 100, 100, 26);
  find->SetCaption(QStringLiteral("Найти далее"));
  int clicks = 0;
  bool ctrlAtClick = true;
  find->OnClick = [&](TObject*) {
    ++clicks;
    ctrlAtClick = CtrlDown();
    dialog.SetModalResult(mrOk);
  };
  const int result = RunModal(&dialog, [&] {
    // The keyboard back on the main window for the release, as before the
    // window manager moved it to the dialog.
    in.FocusWindow(main.Handle()->winId());
    in.KeyUp(QStringLiteral("Control_L"));
    const TPoint p = find->ClientToScreen(TPoint(50, 13));
    // A dialog whose window manager is still placing it may miss a click.
    for (int i = 0; i < 5 && clicks == 0; ++i) {
      in.Click(QPoint(p.X, p.Y));
      WaitFor([&] { return clicks > 0; }, 1000);
    }
  });
  EXPECT_EQ(result, mrOk);
  ASSERT_EQ(clicks, 1);
  EXPECT_FALSE(ctrlAtClick) << "the click read the Ctrl released over the blocked window";
  EXPECT_FALSE(CtrlDown());
}

// Held and let go in the window that has the keyboard, with a click between:
// the click's message and GetKeyState both see Ctrl.
TEST_F(KeyStateTest, AShiftKeyHeldAcrossAClickReadsAsHeld) {
  XTestInput in;
  ASSERT_TRUE(in.Valid());
  TForm main(nullptr);
  main.SetBounds(60, 60, 420, 300);
  auto* button = new TButton(&main);
  button->SetParent(&main);
  button->SetBounds(20, 20, 100, 26);
  ASSERT_TRUE(ShowAndActivate(&main));
  std::vector<bool> seen;
  button->OnClick = [&](TObject*) { seen.push_back(CtrlDown()); };
  const TPoint p = button->ClientToScreen(TPoint(50, 13));
  in.KeyDown(QStringLiteral("Control_L"));
  in.Click(QPoint(p.X, p.Y));
  ASSERT_TRUE(WaitFor([&] { return seen.size() == 1; }));
  in.KeyUp(QStringLiteral("Control_L"));
  in.Click(QPoint(p.X, p.Y));
  ASSERT_TRUE(WaitFor([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}
