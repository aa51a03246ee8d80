// The application's hints: the long part to OnHint at once, the short part in
// a hint window after the pause, gone after the hide pause.
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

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
