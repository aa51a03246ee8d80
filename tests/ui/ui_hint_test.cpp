// The application's hints: the long part to OnHint at once, the short part in
// a hint window after the pause, gone after the hide pause; none once the
// mouse has left the program's windows.
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/xtest/XTestInput.h"

#include <QApplication>
#include <QWidget>

#include <optional>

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

// Which hint shows: the control under the mouse, or the nearest of its
// parents, whose ShowHint is on shows it (a control's ParentShowHint follows
// its parent's, also for a control put into the parent later), with its
// own hint or, when it has none, the nearest one above it; the long hint
// goes to Hint from the control under the mouse, whoever shows it. A
// control with ShowHint and no hint anywhere shows the text it gives when
// asked.
TEST(HintTest, TheNearestControlWithShowHintShowsTheNearestHint) {
  EnsureApplication();
  Application->Initialize();
  Application->SetHintPause(30);
  Application->SetHintHidePause(0);
  TForm form(nullptr);
  form.SetBounds(300, 300, 420, 160);
  // A control with its hint; ShowHint set only when asked (ParentShowHint
  // otherwise, following the parent's).
  auto put = [&form](TWinControl* Parent, TRect R, const char* Hint, std::optional<bool> Show = {}) {
    auto* c = new TCustomControl(&form);
    c->SetParent(Parent);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    c->SetHint(QString::fromUtf8(Hint));
    if (Show) c->SetShowHint(*Show);
    return c;
  };
  TCustomControl* group = put(&form, TRect(10, 10, 410, 150), "Период|Период отчёта", true);
  TCustomControl* noHint = put(group, TRect(10, 10, 70, 50), "");
  TCustomControl* own = put(group, TRect(80, 10, 140, 50), "С|Первый день");
  TCustomControl* off = put(group, TRect(150, 10, 210, 50), "По|Последний день", false);  // the group shows one
  struct TAsked : TCustomControl {
    using TCustomControl::TCustomControl;
    void CMHintShow(TMessage& M) override {
      reinterpret_cast<THintInfo*>(M.LParam)->HintStr = QStringLiteral("Весь текст");
      M.Result = 0;
    }
  };
  auto* asked = new TAsked(&form);
  asked->SetParent(&form);
  asked->SetBounds(10, 100, 60, 40);
  asked->SetShowHint(true);
  TCustomControl* silent = put(&form, TRect(300, 100, 360, 140), "Никогда");  // no ShowHint anywhere above
  ASSERT_TRUE(ShowAndActivate(&form));
  EXPECT_TRUE(noHint->ShowHint() && own->ShowHint()) << "ParentShowHint follows the parent";

  struct Case {
    TControl* Under;
    const char* Shown;  // "" for no hint window
    const char* Long;
  } const cases[] = {
      {noHint, "Период", "Период отчёта"}, {own, "С", "Первый день"},  {off, "Период", "Последний день"},
      {asked, "Весь текст", ""},           {silent, "", "Никогда"},
  };
  auto hintShown = [] { return Application->HintWindow() && Application->HintWindow()->Handle()->isVisible(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown);
    Application->CancelHint();
    MouseMove(c.Under, 30, 20);
    EXPECT_TRUE(WaitFor([&] { return Application->Hint() == QString::fromUtf8(c.Long); }))
        << Application->Hint().toStdString();
    if (*c.Shown) {
      ASSERT_TRUE(WaitFor(hintShown));
      EXPECT_EQ(Application->HintWindow()->Caption().toStdString(), c.Shown);
    } else {
      // Given the time the others take to show theirs.
      MouseMove(c.Under, 31, 21);
      Wait(200);
      EXPECT_FALSE(hintShown());
    }
  }
  // The application's ShowHint off: none at all.
  Application->SetShowHint(false);
  Application->CancelHint();
  MouseMove(own, 30, 20);
  Wait(200);
  EXPECT_FALSE(hintShown());
  Application->SetShowHint(true);
  Application->SetHintHidePause(2500);
  Application->CancelHint();
}
