// The application's hints: the long part to OnHint at once, the short part in
// a hint window after the pause, gone after the hide pause; none once the
// mouse has left the program's windows.
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/xtest/XTestInput.h"

#include <QApplication>
#include <QWidget>

using namespace UiTest;

TEST(HintTest, PauseShowsAndHidePauseHidesTheHint) {
  EnsureApplication();
  Application->Initialize();
  Application->SetHintPause(30);
  Application->SetHintHidePause(150);
  TForm form(nullptr);
  form.SetBounds(300, 300, 200, 100);
  auto* box = new TCustomControl(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 100, 40);
  box->SetHint("Save|Saves the order");
  box->SetShowHint(true);
  QStringList hints;
  Application->OnHint = [&](TObject*) { hints << Application->Hint(); };
  String shown;
  box->OnMouseMove = [](TObject*, TShiftState, int, int) {};
  form.Show();
  WaitFor([&] { return form.Handle()->isVisible(); });
  Wait(50);
  MouseMove(box, 20, 20);
  EXPECT_EQ(hints, QStringList({"Saves the order"}));
  ASSERT_TRUE(
      WaitFor([&] { return Application->HintWindow() && Application->HintWindow()->Handle()->isVisible(); }, 1000));
  EXPECT_EQ(Application->HintWindow()->Caption(), QStringLiteral("Save"));
  EXPECT_TRUE(WaitFor([&] { return !Application->HintWindow()->Handle()->isVisible(); }, 1000));
  // A control may change or cancel its hint when asked.
  struct TQuiet : TCustomControl {
    using TCustomControl::TCustomControl;
    void CMHintShow(TMessage& M) override { M.Result = 1; }
  };
  auto* quiet = new TQuiet(&form);
  quiet->SetParent(&form);
  quiet->SetBounds(120, 10, 60, 40);
  quiet->SetHint("Never");
  quiet->SetShowHint(true);
  MouseMove(quiet, 5, 5);
  Wait(120);
  EXPECT_FALSE(Application->HintWindow()->Handle()->isVisible());
  Application->OnHint = nullptr;
  Application->CancelHint();
}

// A hint in the status bar goes when the mouse leaves the program's windows
// (the pointer moved by the X server, as the user's hand moves it); from one
// control to another it changes at once, to none over a control without one.
TEST(HintTest, TheHintGoesWhenTheMouseLeavesTheWindows) {
  EnsureApplication();
  Application->Initialize();
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  TForm form(nullptr);
  form.SetBounds(300, 300, 300, 120);
  auto* add = new TCustomControl(&form);
  add->SetParent(&form);
  add->SetBounds(10, 10, 60, 30);
  add->SetHint(QStringLiteral("Новый ремонт..."));
  auto* plain = new TCustomControl(&form);
  plain->SetParent(&form);
  plain->SetBounds(100, 10, 60, 30);
  QStringList hints;
  Application->OnHint = [&](TObject*) { hints << Application->Hint(); };
  ASSERT_TRUE(ShowAndActivate(&form));
  auto at = [](TControl* C) { return C->ClientToScreen(TPoint(20, 15)).ToQPoint(); };
  x.MoveTo(at(add));
  EXPECT_TRUE(WaitFor([] { return Application->Hint() == QStringLiteral("Новый ремонт..."); }));
  x.MoveTo(at(plain));
  EXPECT_TRUE(WaitFor([] { return Application->Hint().isEmpty(); })) << Application->Hint().toStdString();
  x.MoveTo(at(add));
  EXPECT_TRUE(WaitFor([] { return !Application->Hint().isEmpty(); }));
  // Out of the window, onto the bare desktop.
  const QRect frame = form.Handle()->frameGeometry();
  x.MoveTo(QPoint(frame.right() + 200, frame.bottom() + 100));
  EXPECT_TRUE(WaitFor([] { return Application->Hint().isEmpty(); })) << "an old hint stays";
  EXPECT_EQ(hints.last(), QString());
  Application->OnHint = nullptr;
  Application->CancelHint();
}
