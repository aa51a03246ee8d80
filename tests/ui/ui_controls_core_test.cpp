// Controls: message order, posted messages, timers, capture, focus, forms,
// ownership and painting.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

using namespace UiTest;

namespace {

// Drives real controls on a form and checks what reaches them, mostly by comparing a shared string
// list with an exact sequence. Two probe controls write to that list: a message is logged by the
// name found here before it is dispatched, so its line comes ahead of the lines of the events it
// sets off. The fixture builds the form without showing it; tests that need focus, mouse or pixels
// show it first, which also empties the list. The later tests add small subclasses that raise on
// request, to check that painting, aligning and modal loops clean up after themselves.
String MsgName(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case CN_KEYDOWN: return "CN_KEYDOWN";
    case CN_KEYUP: return "CN_KEYUP";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case CM_ENTER: return "CM_ENTER";
    case CM_EXIT: return "CM_EXIT";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case CM_MOUSEWHEEL: return "CM_MOUSEWHEEL";
    case CM_WANTSPECIALKEY: return "CM_WANTSPECIALKEY";
    case WM_GETDLGCODE: return "WM_GETDLGCODE";
    case WM_USER: return "WM_USER";
    case WM_USER + 1: return "WM_USER+1";
    case WM_TIMER: return "WM_TIMER";
    case WM_CANCELMODE: return "WM_CANCELMODE";
    // The empty name keeps a message out of the log, so messages not listed here cannot upset the
    // exact comparisons.
    default: return String();
  }
}

// A custom control that writes down what reaches it.
class TProbe : public TCustomControl {
 public:
  // Log may be null for a probe that only takes up space; otherwise the list must outlive the
  // probe. A test that assigns its own handler replaces the one set here, and that event's line is
  // then no longer written.
  explicit TProbe(TComponent* AOwner, QStringList* Log) : TCustomControl(AOwner), FLog(Log) {
    // Lets Tab land on the probe; the Tab test relies on it to go from A to B.
    SetTabStop(true);
    OnClick = [this](TObject*) { Add("Click"); };
    OnDblClick = [this](TObject*) { Add("DblClick"); };
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int x, int y) {
      // The mark comes from the shift state: a second press at 5,6 gives "MouseDown(double) 5,6",
      // a plain one "MouseDown 5,6".
      Add(QStringLiteral("MouseDown%1 %2,%3").arg(s.Contains(ssDouble) ? "(double)" : "").arg(x).arg(y));
    };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Add("MouseUp"); };
    OnKeyDown = [this](TObject*, Word& k, TShiftState s) {
      Add(QStringLiteral("KeyDown %1%2").arg(k).arg(s.Contains(ssCtrl) ? "+Ctrl" : ""));
    };
    OnKeyPress = [this](TObject*, QChar& c) { Add(QStringLiteral("KeyPress %1").arg(c.unicode())); };
    OnKeyUp = [this](TObject*, Word& k, TShiftState) { Add(QStringLiteral("KeyUp %1").arg(k)); };
    OnEnter = [this](TObject*) { Add("Enter"); };
    OnExit = [this](TObject*) { Add("Exit"); };
    OnMouseWheel = [this](TObject*, TShiftState, int d, TPoint, bool&) { Add(QStringLiteral("Wheel %1").arg(d)); };
    OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& h) {
      Add("WheelDown");
      // Claims downward wheel steps, so they stop at the probe. There is no such handler for
      // upward steps, which leaves them to the parent.
      h = true;
    };
  }
  void WndProc(TMessage& M) override {
    const String n = MsgName(M.Msg);
    // A timer message carries its id in WParam; adding it gives "WM_TIMER 1" and "WM_TIMER 2",
    // which can be counted apart.
    if (!n.isEmpty() && LogMessages) Add(M.Msg == WM_TIMER ? n + QStringLiteral(" %1").arg(M.WParam) : n);
    // Returns without the inherited handling so that this answer stands. The message has been
    // logged by then, so a probe that claims Tab still shows the question.
    if (M.Msg == WM_GETDLGCODE && WantTab) {
      M.Result = DLGC_WANTTAB;
      return;
    }
    TCustomControl::WndProc(M);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(PaintColor);
    Canvas()->FillRect(ClientRect());
    Canvas()->Brush()->SetColor(clBlue);
    // Right and bottom edges are exclusive: the blue square covers pixels 2 to 11, and pixel 12,12
    // keeps PaintColor.
    Canvas()->FillRect(Rect(2, 2, 12, 12));
  }
  void Add(const String& S) {
    if (FLog) FLog->append((Name().isEmpty() ? String() : Name() + QStringLiteral(": ")) + S);
  }
  bool LogMessages = true;
  bool WantTab = false;
  TColor PaintColor = clYellow;

 private:
  // Borrowed from the test, never freed here; null turns logging off.
  QStringList* FLog;
};

// A covers 10,10 to 110,60 and B 10,80 to 110,130 in the form. They share the left edge, and the
// tests' expected coordinates are worked out from these places.
class ControlsTest : public UiTestBase {
 protected:
  // Leaves the form hidden and asks for no handle, since one test checks that A has none at first.
  void SetUp() override {
    UiTestBase::SetUp();
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    A = new TProbe(Form, &Log);
    A->SetName("A");
    A->SetParent(Form);
    A->SetBounds(10, 10, 100, 50);
    B = new TProbe(Form, &Log);
    B->SetName("B");
    B->SetParent(Form);
    B->SetBounds(10, 80, 100, 50);
  }
  // The form owns the probes, so deleting it frees them too. A probe a test has already deleted
  // has left the owner's list and is not freed twice.
  void TearDown() override { delete Form; }
  // Activation is asked for once the window manager has mapped the window
  // (asked before, a loaded desktop may let the request go by).
  void ShowActive() {
    ASSERT_TRUE(ShowAndActivate(Form, 15000)) << "the form never became the active window";
    // Drops what showing and activating logged, so a test starts from an empty list.
    Log.clear();
  }
  QStringList Log;
  TForm* Form = nullptr;
  TProbe* A = nullptr;
  TProbe* B = nullptr;
};

}  // namespace

TEST_F(ControlsTest, ClickAndDoubleClickArriveInTheOriginalOrder) {
  ShowActive();
  Click(A, 5, 6);
  // Click is raised before MouseUp: the release message fires both, in that order.
  EXPECT_EQ(Log, QStringList({"A: WM_LBUTTONDOWN", "A: MouseDown 5,6", "A: WM_LBUTTONUP", "A: Click", "A: MouseUp"}));
  Log.clear();
  DoubleClick(A, 5, 6);
  // The double click is ten lines: a full single click, then a second press that brings DblClick
  // ahead of its MouseDown, and a release with no second Click.
  EXPECT_EQ(Log, QStringList({"A: WM_LBUTTONDOWN", "A: MouseDown 5,6", "A: WM_LBUTTONUP", "A: Click", "A: MouseUp",
                              "A: WM_LBUTTONDBLCLK", "A: DblClick", "A: MouseDown(double) 5,6", "A: WM_LBUTTONUP",
                              "A: MouseUp"}));
  // Without double clicks the second press is a press again, with its click.
  A->SetControlStyle(A->ControlStyle() - csDoubleClicks);
  Log.clear();
  DoubleClick(A, 5, 6);
  EXPECT_EQ(Log.count("A: Click"), 2);
  EXPECT_FALSE(Log.contains("A: DblClick"));
  // A release outside the control is no click.
  Log.clear();
  MouseDown(A, 5, 6);
  // The release is still addressed to A, but x = 500 lies far beyond its width of 100.
  MouseUp(A, 500, 6);
  EXPECT_FALSE(Log.contains("A: Click"));
}

TEST_F(ControlsTest, KeysGoDownCharUpAndDialogKeysMoveTheFocus) {
  ShowActive();
  A->SetFocus();
  ProcessEvents();
  ASSERT_TRUE(A->Focused());
  // Taking the focus logs lines of its own, which would otherwise stand before the key's.
  Log.clear();
  Key(A, Qt::Key_A, "a");
  // 65 is the key code of the A key, 97 the character "a". The CN_ form of a key message comes
  // before its WM_ form, and the character falls between press and release.
  EXPECT_EQ(Log, QStringList({"A: CN_KEYDOWN", "A: WM_KEYDOWN", "A: KeyDown 65", "A: WM_CHAR", "A: KeyPress 97",
                              "A: CN_KEYUP", "A: WM_KEYUP", "A: KeyUp 65"}));
  // Tab: the control is asked whether it wants it; it does not, so the form
  // moves the focus and no key messages follow.
  Log.clear();
  Key(A, Qt::Key_Tab, "\t");
  ProcessEvents();
  EXPECT_TRUE(B->Focused());
  // Only the first three lines are compared, because the focus change that follows logs more.
  EXPECT_EQ(Log.mid(0, 3), QStringList({"A: CN_KEYDOWN", "A: CM_WANTSPECIALKEY", "A: WM_GETDLGCODE"}));
  EXPECT_FALSE(Log.contains("A: WM_KEYDOWN"));
  EXPECT_FALSE(Log.contains("A: WM_CHAR"));
  // A control that claims Tab gets it as a key and a character.
  B->WantTab = true;
  Log.clear();
  Key(B, Qt::Key_Tab, "\t");
  EXPECT_TRUE(B->Focused());
  EXPECT_TRUE(Log.contains("B: KeyDown 9"));
  EXPECT_TRUE(Log.contains("B: KeyPress 9"));
  // A KeyDown handler that clears the key stops WM_KEYDOWN's default, not the character.
  B->OnKeyDown = [](TObject*, Word& k, TShiftState) { k = 0; };
  Log.clear();
  // The handler that replaced the probe's writes nothing, so the proof is the character line
  // alone; 120 is "x".
  Key(B, Qt::Key_X, "x");
  EXPECT_TRUE(Log.contains("B: KeyPress 120"));
}

TEST_F(ControlsTest, FocusChangeSendsKillSetThenExitEnter) {
  ShowActive();
  A->SetFocus();
  ProcessEvents();
  Log.clear();
  B->SetFocus();
  ProcessEvents();
  // Both window-level focus messages come first, and only then the exit and enter pair with their
  // events.
  EXPECT_EQ(Log,
            QStringList({"A: WM_KILLFOCUS", "B: WM_SETFOCUS", "A: CM_EXIT", "A: Exit", "B: CM_ENTER", "B: Enter"}));
  EXPECT_EQ(Form->ActiveControl(), B);
  EXPECT_EQ(Screen->ActiveControl(), B);
}

TEST_F(ControlsTest, WheelGoesThroughCmMouseWheelToTheUpDownEvents) {
  ShowActive();
  Wheel(A, 5, 5, -120);
  // -120 is one wheel step towards the user. The general wheel event is raised first and leaves
  // the step unhandled, so the down event follows.
  EXPECT_EQ(Log, QStringList({"A: WM_MOUSEWHEEL", "A: CM_MOUSEWHEEL", "A: Wheel -120", "A: WheelDown"}));
  // Unhandled wheel goes on to the parent.
  int parentWheel = 0;
  Form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& h) {
    ++parentWheel;
    h = true;
  };
  // A logs this step but does not claim it, so the form's handler runs, once.
  Wheel(A, 5, 5, 120);
  EXPECT_EQ(parentWheel, 1);
}

TEST_F(ControlsTest, CaptureFollowsThePressAndCancelModeEndsIt) {
  ShowActive();
  MouseDown(A, 5, 5);
  EXPECT_TRUE(A->MouseCapture());
  EXPECT_EQ(GetCapture(), A->Handle());
  // Moves over another control reach the capture holder.
  int moves = 0;
  A->OnMouseMove = [&](TObject*, TShiftState, int x, int) {
    ++moves;
    EXPECT_EQ(x, 5);
  };
  // Aimed at B's point 5,5, which is 15,85 in the form and 5,75 in A. The handler therefore sees x
  // = 5 although the move was over B.
  MouseMove(B, 5, 5, Qt::LeftButton);
  EXPECT_EQ(moves, 1);
  MouseUp(A, 5, 5);
  EXPECT_FALSE(A->MouseCapture());
  EXPECT_EQ(GetCapture(), nullptr);

  MouseDown(A, 5, 5);
  // Cleared after the press, so the log shows only what the cancel and the late release cause.
  Log.clear();
  SendCancelMode(nullptr);
  EXPECT_TRUE(Log.contains("A: WM_CANCELMODE"));
  EXPECT_FALSE(A->MouseCapture());
  MouseUp(A, 5, 5);
  EXPECT_FALSE(Log.contains("A: Click"));  // the cancelled press gives no click
}

TEST_F(ControlsTest, PostedMessagesArePeekedThenDeliveredInOrder) {
  // Posting goes by window handle, and the form has not been shown, so A's handle has to be made
  // first.
  A->HandleNeeded();
  ASSERT_TRUE(PostMessage(A->Handle(), WM_USER, 7, 8));
  ASSERT_TRUE(PostMessage(A->Handle(), WM_USER + 1, 0, 0));
  TMsg m;
  // The equal bounds let only WM_USER through, and PM_NOREMOVE leaves it queued for the delivery
  // checked below.
  ASSERT_TRUE(PeekMessage(m, A->Handle(), WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER));
  EXPECT_EQ(m.wParam, WPARAM(7));
  EXPECT_EQ(m.lParam, LPARAM(8));
  // Bounds of 0 and 0 mean no filter by message, so this says that nothing at all waits for B.
  EXPECT_FALSE(PeekMessage(m, B->Handle(), 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(Log.isEmpty());  // nothing delivered yet
  ProcessEvents();
  EXPECT_EQ(Log, QStringList({"A: WM_USER", "A: WM_USER+1"}));
  EXPECT_FALSE(PeekMessage(m, A->Handle(), 0, 0, PM_NOREMOVE));
  // A removed message is never delivered.
  Log.clear();
  PostMessage(A->Handle(), WM_USER, 1, 0);
  // A null window matches the messages of any window; the range of six numbers takes in the one
  // just posted, and PM_REMOVE takes it off the queue.
  ASSERT_TRUE(PeekMessage(m, nullptr, WM_USER, WM_USER + 5, PM_REMOVE));
  ProcessEvents();
  EXPECT_TRUE(Log.isEmpty());
  // Messages to a control that is gone are dropped.
  PostMessage(B->Handle(), WM_USER, 1, 0);
  delete B;
  B = nullptr;
  ProcessEvents();
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_FALSE(PostMessage(nullptr, WM_USER));
}

TEST_F(ControlsTest, WindowTimersFireByIdUntilKilled) {
  A->HandleNeeded();
  SetTimer(A->Handle(), 1, 10);
  SetTimer(A->Handle(), 2, 60);
  // In 200 ms the 10 ms timer could fire about 20 times and the 60 ms timer about 3. The limits of
  // 5 and 1 leave room for a slow machine.
  Wait(200);
  const int ones = Log.count("A: WM_TIMER 1"), twos = Log.count("A: WM_TIMER 2");
  EXPECT_GE(ones, 5);
  EXPECT_GE(twos, 1);
  EXPECT_GT(ones, twos);
  EXPECT_TRUE(KillTimer(A->Handle(), 1));
  // The id is gone after the first call, so a second kill reports false.
  EXPECT_FALSE(KillTimer(A->Handle(), 1));
  Log.clear();
  // Longer than the second timer's 60 ms, so it must fire at least once more: killing one id
  // leaves the other running.
  Wait(80);
  EXPECT_EQ(Log.count("A: WM_TIMER 1"), 0);
  EXPECT_GE(Log.count("A: WM_TIMER 2"), 1);
  // The component timer.
  TTimer t(nullptr);
  int ticks = 0;
  t.SetInterval(15);
  t.OnTimer = [&](TObject*) { ++ticks; };
  Wait(100);
  EXPECT_GE(ticks, 2);
  t.SetEnabled(false);
  const int stopped = ticks;
  Wait(50);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(ControlsTest, ModalFormReturnsItsResult) {
  TForm dlg(nullptr);
  dlg.SetBounds(0, 0, 200, 100);
  // Set up before ShowModal, which does not return until the form closes; the timer fires inside
  // its event loop.
  QTimer::singleShot(20, [&] { dlg.SetModalResult(mrOk); });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_FALSE(dlg.Showing());

  // CloseQuery can refuse; Close on a modal form answers mrCancel.
  int asked = 0;
  // The first query makes asked 1 and refuses, the second makes it 2 and agrees. So mrYes at 10 ms
  // is turned down and the form stays, and Close at 40 ms ends it with mrCancel.
  dlg.OnCloseQuery = [&](TObject*, bool& can) { can = ++asked > 1; };
  QTimer::singleShot(10, [&] { dlg.SetModalResult(mrYes); });
  QTimer::singleShot(40, [&] { dlg.Close(); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  // Showing an already visible form modally is an error.
  dlg.OnCloseQuery = nullptr;
  dlg.Show();
  EXPECT_THROW(dlg.ShowModal(), EInvalidOperation);
}

TEST_F(ControlsTest, OwnersAndParentsFreeEverything) {
  // A local class cannot use its function's ordinary local variables, so the count is static, and
  // it is set to 0 below for a repeated run.
  static int freed = 0;
  struct Counted : TCustomControl {
    using TCustomControl::TCustomControl;
    ~Counted() override { ++freed; }
  };
  freed = 0;
  auto* form = new TForm(nullptr);
  auto* panel = new Counted(form);
  panel->SetParent(form);
  auto* inner = new Counted(form);  // owned by the form, parented by the panel
  inner->SetParent(panel);
  auto* orphan = new Counted(nullptr);  // owned by nobody, parented by the panel
  orphan->SetParent(panel);
  form->Show();
  ProcessEvents();
  EXPECT_EQ(panel->ControlCount(), 2);
  // Freeing the panel takes its children with it; the owner forgets them.
  const int before = form->ComponentCount();
  delete panel;
  EXPECT_EQ(freed, 3);
  // Three controls were freed but the count falls by two: the orphan was never among the form's
  // components.
  EXPECT_EQ(form->ComponentCount(), before - 2);
  EXPECT_EQ(form->ControlCount(), 0);
  auto* last = new Counted(form);
  last->SetParent(form);
  delete form;
  EXPECT_EQ(freed, 4);
}

TEST_F(ControlsTest, CustomControlPaintsThroughItsCanvas) {
  Form->SetColor(clWhite);
  ShowActive();
  A->PaintColor = clLime;
  // The form is already on screen in the old colour, so the new one needs a repaint.
  A->Invalidate();
  const QImage img = Grab(A);
  ASSERT_EQ(img.width(), 100);
  EXPECT_EQ(PixelAt(img, 50, 25), clLime);
  EXPECT_EQ(PixelAt(img, 5, 5), clBlue);
  EXPECT_EQ(PixelAt(img, 12, 12), clLime);
  const QImage whole = Grab(Form);
  EXPECT_EQ(PixelAt(whole, 150, 30), clWhite);  // the form's own colour
  // A starts at 10,10 in the form, so this is its own point 50,25 again; the point 150,30 above
  // lies to the right of A, which ends at 110.
  EXPECT_EQ(PixelAt(whole, 60, 35), clLime);
}

TEST_F(ControlsTest, AlignmentAndAnchorsFollowTheParent) {
  Form->SetClientSize(300, 200);
  auto* top = new TProbe(Form, nullptr);
  top->SetParent(Form);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* client = new TProbe(Form, nullptr);
  client->SetParent(Form);
  client->SetAlign(alClient);
  // A keeps its width of 100 and gives up its height. It is aligned last, yet the client control
  // gets only what the top and left ones leave.
  A->SetAlign(alLeft);  // A was at 10,10 100x50
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 30));
  EXPECT_EQ(A->BoundsRect(), Rect(0, 30, 100, 200));
  EXPECT_EQ(client->BoundsRect(), Rect(100, 30, 300, 200));
  B->SetAnchors({akRight, akBottom});
  const TRect b0 = B->BoundsRect();
  Form->SetClientSize(400, 260);
  EXPECT_EQ(client->BoundsRect(), Rect(100, 30, 400, 260));
  // Anchored right and bottom only, B keeps its size and moves by the growth: 400 - 300 = 100
  // across and 260 - 200 = 60 down.
  EXPECT_EQ(B->BoundsRect(), Rect(b0.Left + 100, b0.Top + 60, b0.Right + 100, b0.Bottom + 60));
}

TEST_F(ControlsTest, HandlesAreMadeOnDemandAndRecreated) {
  EXPECT_FALSE(A->HandleAllocated());
  HWND h = A->Handle();
  EXPECT_TRUE(Form->HandleAllocated());  // the parent comes first
  EXPECT_EQ(FindControl(h), A);
  EXPECT_EQ(h->parentWidget(), Form->Handle());
  A->RecreateWnd();
  EXPECT_TRUE(A->HandleAllocated());
  // Asks for the handle anew: h was taken before the window was recreated and must not be relied
  // on after it.
  EXPECT_EQ(FindControl(A->Handle()), A);
  // Screen coordinates go through the parent chain.
  Form->Show();
  ProcessEvents();
  const TPoint p = A->ClientToScreen(Point(3, 4));
  EXPECT_EQ(A->ScreenToClient(p), Point(3, 4));
  // A's place 10,10 plus the point 3,4 gives 13,14 from the form's client origin.
  EXPECT_EQ(p - Form->ClientOrigin(), Point(13, 14));
}

TEST_F(ControlsTest, ExceptionsOfHandlersReachTheApplicationHandler) {
  ShowActive();
  A->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  ScriptedDialogs dialogs;
  // Queued before the click, because the error box opens while the click is being handled and
  // needs its answer then.
  dialogs.Answer(IDOK);
  Click(A, 5, 5);
  ASSERT_EQ(dialogs.History().size(), 1u);
  // The closing full stop is not in the exception's text; it is added on the way to the box.
  EXPECT_EQ(dialogs.History()[0].Text, QStringLiteral("'x' is not a valid integer value."));
  // The mask keeps just the icon bits of the flags, so the buttons do not matter here.
  EXPECT_EQ(dialogs.History()[0].Flags & 0xF0, UINT(MB_ICONERROR));
  // EAbort stays silent.
  A->OnClick = [](TObject*) { Abort(); };
  Click(A, 5, 5);
  EXPECT_EQ(dialogs.History().size(), 1u);
}

TEST_F(ControlsTest, DialogServiceAnswersFromTheScript) {
  ScriptedDialogs dialogs;
  // Answers are used in the order given. They are not matched against the buttons offered: the
  // first dialog has OK and Cancel, yet returns mrYes.
  dialogs.Answer(mrYes).Answer(IDNO).AnswerInput(true, "42").AnswerInput(false, "").AnswerFile(true, "/tmp/a.png");
  EXPECT_EQ(MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0), mrYes);
  EXPECT_EQ(Application->MessageBox(QString::fromUtf8("Удалить запись?"), QString::fromUtf8("Подтверждение"),
                                    MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(InputBox("Caption", "Prompt", "1"), QStringLiteral("42"));
  EXPECT_EQ(InputBox("Caption", "Prompt", "1"), QStringLiteral("1"));  // cancelled: the default
  TOpenPictureDialog open(nullptr);
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), QStringLiteral("/tmp/a.png"));
  EXPECT_TRUE(open.Filter().contains("*.png"));
  ASSERT_EQ(dialogs.History().size(), 5u);
  // No caption was passed; it comes from the dialog type mtConfirmation.
  EXPECT_EQ(dialogs.History()[0].Caption, QStringLiteral("Confirm"));
  EXPECT_EQ(dialogs.History()[0].Buttons, mbOKCancel);
  EXPECT_EQ(dialogs.History()[1].Caption, QString::fromUtf8("Подтверждение"));
}

TEST_F(ControlsTest, PopupsStayInsideTheWorkArea) {
  // Each pair is a monitor's bounds and its work area. The first monitor loses its bottom 40
  // pixels, the second none.
  Screen->SetMonitorsForTesting(
      {{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760)}, {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800)}});
  struct Case {
    TRect Host;
    int W, H;
    TRect Expect;
  } cases[] = {
      {Rect(100, 100, 200, 120), 150, 200, Rect(100, 120, 250, 320)},      // below
      {Rect(100, 700, 200, 720), 150, 200, Rect(100, 500, 250, 700)},      // no room below: above
      {Rect(900, 100, 990, 120), 150, 50, Rect(850, 120, 1000, 170)},      // pushed left inside the monitor
      {Rect(1900, 700, 1990, 720), 150, 200, Rect(1850, 500, 2000, 700)},  // on the second monitor
      {Rect(100, 300, 200, 320), 150, 700, Rect(100, 320, 250, 760)},      // neither fits: shortened below
  };
  // Second case: 720 + 200 = 920 passes 760, so the popup ends at the host's top, 700 - 200 = 500.
  // Third: 900 + 150 = 1050 passes 1000, so left becomes 850. Last: 440 pixels are free below and
  // 300 above, so a height of 700 is cut to 440.
  for (const Case& c : cases) EXPECT_EQ(PlacePopup(c.Host, c.W, c.H), c.Expect);
  // Screen is shared with other tests, so the made-up monitors must not stay.
  Screen->SetMonitorsForTesting({});
}

namespace {

// Paints a lime square, or raises while Fail is set.
template <typename Base>
class TFailingPaint : public Base {
 public:
  using Base::Base;
  bool Fail = false;

 protected:
  void Paint() override {
    if (Fail) Abort();
    // The base is a template parameter, so its members are found only through this.
    this->Canvas()->Brush()->SetColor(clLime);
    this->Canvas()->FillRect(Rect(0, 0, 10, 10));
  }
};

class TFailingAlign : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  bool Fail = false;

 protected:
  void AlignControls(TControl* AControl, TRect& R) override {
    // Raises before the inherited call, so no child is placed while Fail is set.
    if (Fail) Abort();
    TCustomControl::AlignControls(AControl, R);
  }
};

}  // namespace

// A paint, an alignment or a modal loop that raises leaves nothing behind:
// the canvas is unbound and unlocked, the aligning mark cleared, the form
// modeless, and the next time works.
TEST_F(ControlsTest, HandlersThatRaiseLeaveNoStateBehind) {
  auto* custom = new TFailingPaint<TCustomControl>(Form);
  auto* graphic = new TFailingPaint<TGraphicControl>(Form);
  graphic->SetParent(Form);
  TFailingPaint<TForm> form(nullptr);
  form.OnPaint = [](TObject*) {};
  struct Case {
    const char* Name;
    TControl* Control;
    TCanvas* Canvas;
    // A reference, so the loop can switch the control's own flag through a const Case.
    bool& Fail;
  } cases[] = {{"custom control", custom, custom->Canvas(), custom->Fail},
               {"graphic control", graphic, graphic->Canvas(), graphic->Fail},
               {"form", &form, form.Canvas(), form.Fail}};
  for (const Case& c : cases) {
    TBitmap bmp(20, 20);
    ASSERT_TRUE(bmp.Canvas()->HandleNeeded());
    c.Fail = true;
    // The bitmap's canvas travels in WParam as the target to paint on, so nothing has to be shown.
    EXPECT_THROW(c.Control->Perform(WM_PAINT, WPARAM(bmp.Canvas())), EAbort) << c.Name;
    EXPECT_EQ(c.Canvas->Painter(), nullptr) << c.Name;
    EXPECT_EQ(c.Canvas->LockCount(), 0) << c.Name;
    c.Fail = false;
    // The same control paints again after the failure; pixel 5,5 lies in its 10 by 10 lime square.
    c.Control->Perform(WM_PAINT, WPARAM(bmp.Canvas()));
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 5), clLime) << c.Name;
  }

  auto* panel = new TFailingAlign(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 0, 80, 60);
  auto* child = new TProbe(Form, nullptr);
  child->SetParent(panel);
  panel->Fail = true;
  // Setting the child's alignment makes the parent align its children at once, and the exception
  // passes out through the setter.
  EXPECT_THROW(child->SetAlign(alClient), EAbort);
  EXPECT_FALSE(panel->ControlState().Contains(csAligning));
  panel->Fail = false;
  // The child kept alClient despite the exception, so a plain realign now fills the panel's 80 by
  // 60.
  panel->Realign();
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 80, 60));

  TForm dlg(nullptr);
  dlg.SetBounds(0, 0, 200, 100);
  // OnShow runs inside ShowModal, so this raises after the modal showing has begun.
  dlg.OnShow = [](TObject*) { Abort(); };
  EXPECT_THROW(dlg.ShowModal(), EAbort);
  EXPECT_FALSE(dlg.Modal());
  EXPECT_EQ(dlg.Handle()->windowModality(), Qt::NonModal);
  dlg.OnShow = nullptr;
  QTimer::singleShot(20, [&] { dlg.SetModalResult(mrOk); });
  // The same form is run again: a modal mark left over from the failed attempt would show up here.
  EXPECT_EQ(dlg.ShowModal(), mrOk);
}
