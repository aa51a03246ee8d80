// Forms: key preview, close actions, tab order, placement; window-system calls.
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/xtest/XTestInput.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <functional>
#include <utility>

#include <xcb/xcb.h>

using namespace UiTest;

namespace {

class TBox : public TCustomControl {
 public:
  TBox(TComponent* AOwner, TWinControl* AParent, int Top) : TCustomControl(AOwner) {
    SetParent(AParent);
    SetBounds(10, Top, 80, 20);
    SetTabStop(true);
  }
};

class FormsTest : public UiTestBase {
 protected:
  void ShowActive(TForm* F) {
    ShowAndActivate(F, 15000);
  }
  // Main as a main window with an edit, shown active: the edit.
  TEdit* ShowWithEdit(TForm& Main) {
    Main.SetBounds(10, 10, 500, 400);
    auto* edit = new TEdit(&Main);
    edit->SetParent(&Main);
    edit->SetBounds(10, 10, 200, 21);
    ShowActive(&Main);
    return edit;
  }
};

}  // namespace

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  TForm form(nullptr);
  auto* box = new TBox(&form, &form, 10);
  QStringList log;
  box->OnKeyDown = [&](TObject*, Word& k, TShiftState) { log << QStringLiteral("box %1").arg(k); };
  form.OnKeyDown = [&](TObject*, Word& k, TShiftState) {
    log << QStringLiteral("form %1").arg(k);
    if (k == VK_F5) k = 0;  // the form keeps F5 to itself
  };
  ShowActive(&form);
  box->SetFocus();
  ProcessEvents();
  Key(box, Qt::Key_A, "a");
  EXPECT_EQ(log, QStringList({"box 65"}));  // no preview yet
  form.SetKeyPreview(true);
  log.clear();
  Key(box, Qt::Key_A, "a");
  Key(box, Qt::Key_F5);
  EXPECT_EQ(log, QStringList({"form 65", "box 65", "form 116"}));
  // Characters and releases take the same way; what the form eats stops there.
  QStringList order;
  box->OnKeyPress = [&](TObject*, QChar& c) { order << QStringLiteral("box press ") + c; };
  form.OnKeyPress = [&](TObject*, QChar& c) {
    order << QStringLiteral("form press ") + c;
    if (c == QLatin1Char('x')) c = QChar();
  };
  box->OnKeyUp = [&](TObject*, Word& k, TShiftState) { order << QStringLiteral("box up %1").arg(k); };
  form.OnKeyUp = [&](TObject*, Word& k, TShiftState) {
    order << QStringLiteral("form up %1").arg(k);
    if (k == 'B') k = 0;
  };
  Key(box, Qt::Key_B, "b");
  Key(box, Qt::Key_X, "x");
  EXPECT_EQ(order,
            QStringList({"form press b", "box press b", "form up 66", "form press x", "form up 88", "box up 88"}));
}

TEST_F(FormsTest, CloseActionsHideKeepOrFreeTheForm) {
  struct Case {
    TCloseAction Action;
    bool Visible;
    bool Freed;
  } cases[] = {{caHide, false, false}, {caNone, true, false}, {caFree, false, true}};
  for (const Case& c : cases) {
    bool destroyed = false;
    auto* f = new TForm(nullptr);
    f->OnClose = [&](TObject*, TCloseAction& a) {
      EXPECT_EQ(a, caHide);  // the default
      a = c.Action;
    };
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    f->Show();
    f->Close();
    ProcessEvents();
    EXPECT_EQ(destroyed, c.Freed) << c.Action;
    if (!destroyed) {
      EXPECT_EQ(f->Showing(), c.Visible) << c.Action;
      delete f;
    }
  }
  // A released form freed by its owner first is not freed twice.
  {
    TForm owner(nullptr);
    auto* child = new TForm(&owner);
    child->Release();
  }
  ProcessEvents();
  // A refused CloseQuery keeps the form; OnShow comes before it shows, OnHide when it goes.
  TForm f(nullptr);
  QStringList log;
  f.OnShow = [&](TObject*) { log << QStringLiteral("show %1").arg(f.Showing()); };
  f.OnHide = [&](TObject*) { log << "hide"; };
  f.OnCloseQuery = [&](TObject*, bool& can) { can = false; };
  f.Show();
  f.Close();
  EXPECT_TRUE(f.Showing());
  f.OnCloseQuery = nullptr;
  f.Close();
  EXPECT_EQ(log, QStringList({"show 0", "hide"}));
}

TEST_F(FormsTest, TabOrderSkipsDisabledAndHiddenControls) {
  TForm form(nullptr);
  auto* a = new TBox(&form, &form, 10);
  auto* b = new TBox(&form, &form, 40);
  auto* c = new TBox(&form, &form, 70);
  auto* d = new TBox(&form, &form, 100);
  d->SetTabOrder(0);  // d first, then a, b, c
  EXPECT_EQ(d->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  ShowActive(&form);
  EXPECT_EQ(form.ActiveControl(), d);  // the first in tab order gets the focus
  b->SetEnabled(false);
  c->SetTabStop(false);
  std::vector<TWinControl*> seen;
  for (int i = 0; i < 4; ++i) {
    Key(static_cast<TWinControl*>(form.ActiveControl()), Qt::Key_Tab, "\t");
    ProcessEvents();
    seen.push_back(form.ActiveControl());
  }
  EXPECT_EQ(seen, (std::vector<TWinControl*>{a, d, a, d}));
  // Shift+Tab goes back: from d (the first) round to a.
  Key(d, Qt::Key_Backtab, "", Qt::ShiftModifier);
  ProcessEvents();
  EXPECT_EQ(form.ActiveControl(), a);
  EXPECT_FALSE(KeyboardStateToShiftState().Contains(ssShift));  // the event's shift is gone again
}

TEST_F(FormsTest, DestroyedControlLeavesTheTabOrder) {
  TForm form(nullptr);
  auto* a = new TBox(&form, &form, 10);
  auto* b = new TBox(&form, &form, 40);
  delete a;
  EXPECT_EQ(b->TabOrder(), 0);
  ShowActive(&form);
  EXPECT_EQ(form.ActiveControl(), b);
}

TEST_F(FormsTest, PositionCentresOnScreenOrMainForm) {
  Screen->SetMonitorsForTesting({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760)}});
  TForm main(nullptr);
  main.SetBounds(100, 100, 400, 300);
  Application->SetMainForm(&main);
  TForm dlg(nullptr);
  dlg.SetBounds(0, 0, 200, 100);
  dlg.SetPosition(poMainFormCenter);
  dlg.Show();
  EXPECT_EQ(dlg.BoundsRect(), Bounds(200, 200, 200, 100));
  TForm centred(nullptr);
  centred.SetBounds(0, 0, 200, 100);
  centred.SetPosition(poScreenCenter);
  centred.Show();
  EXPECT_EQ(centred.BoundsRect(), Bounds(400, 330, 200, 100));
  Application->SetMainForm(nullptr);
  Screen->SetMonitorsForTesting({});
}

TEST_F(FormsTest, ChildrenFollowTheParentsLooksUntilTheyHaveTheirOwn) {
  TForm form(nullptr);
  auto* panel = new TBox(&form, &form, 10);
  auto* inner = new TBox(&form, panel, 0);
  form.Font()->SetSize(12);
  EXPECT_EQ(panel->Font()->Size(), 12);
  EXPECT_EQ(inner->Font()->Size(), 12);
  form.SetColor(clYellow);
  EXPECT_EQ(inner->Color(), clYellow);
  inner->SetColor(clRed);  // its own colour from now on
  form.SetColor(clAqua);
  EXPECT_EQ(panel->Color(), clAqua);
  EXPECT_EQ(inner->Color(), clRed);
  form.SetShowHint(true);
  EXPECT_TRUE(inner->ShowHint());
  form.SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(inner->UseRightToLeftAlignment());
  inner->Font()->SetStyle({fsBold});  // its own font
  EXPECT_FALSE(inner->ParentFont());
  form.Font()->SetSize(14);
  EXPECT_EQ(panel->Font()->Size(), 14);
  EXPECT_EQ(inner->Font()->Size(), 12);
  form.SetCaption("Orders");
  form.HandleNeeded();
  EXPECT_EQ(form.Handle()->windowTitle(), QStringLiteral("Orders"));
}

TEST_F(FormsTest, WindowSystemQueriesAnswerFromTheScreenAndStyle) {
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 5);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  TRect wa;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0));
  EXPECT_EQ(wa, Screen->WorkAreaRect());
  EXPECT_FALSE(wa.IsEmpty());
  TForm form(nullptr);
  form.SetBounds(50, 60, 300, 200);
  auto* box = new TBox(&form, &form, 30);
  form.Show();
  ProcessEvents();
  TPoint p(1, 2);
  MapWindowPoints(box->Handle(), form.Handle(), &p, 1);
  EXPECT_EQ(p, Point(11, 32));
  SetWindowPos(box->Handle(), nullptr, 20, 40, 50, 10, SWP_NOZORDER);
  EXPECT_EQ(box->BoundsRect(), Bounds(20, 40, 50, 10));
  SetWindowPos(box->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(GetDC(box->Handle()), box->Canvas());
}

// Forms and controls publish their design-time settings: set by name as
// scripts and the component stream set them, stored only once they stop
// following the parent, and a form goes through the component stream and back.
TEST_F(FormsTest, FormsAndControlsPublishTheirSettings) {
  TForm form(nullptr);
  auto* box = new TBox(&form, &form, 10);
  struct Case {
    TObject* Object;
    const char* Name;
    Variant Value;
    std::function<bool()> Took;
  } cases[] = {
      {&form, "BorderStyle", Variant(QStringLiteral("bsDialog")), [&] { return form.BorderStyle() == bsDialog; }},
      {&form, "Position", Variant(QStringLiteral("poScreenCenter")), [&] { return form.Position() == poScreenCenter; }},
      {&form, "KeyPreview", Variant(true), [&] { return form.KeyPreview(); }},
      {&form, "Caption", Variant(QStringLiteral("Orders")), [&] { return form.Caption() == QStringLiteral("Orders"); }},
      {&form, "BorderIcons", Variant(QStringLiteral("[biSystemMenu]")),
       [&] { return form.BorderIcons() == TBorderIcons{biSystemMenu}; }},
      {box, "Align", Variant(QStringLiteral("alTop")), [&] { return box->Align() == alTop; }},
      {box, "Anchors", Variant(QStringLiteral("[akLeft,akRight]")),
       [&] {
         return box->Anchors() == TAnchors{akLeft, akRight};
       }},
      {box, "Hint", Variant(QStringLiteral("Order|The receipt's number")),
       [&] { return GetShortHint(box->Hint()) == QStringLiteral("Order"); }},
      {box, "Cursor", Variant(int(crHandPoint)), [&] { return box->Cursor() == crHandPoint; }},
      {box, "Enabled", Variant(false), [&] { return !box->Enabled(); }},
      {box, "TabStop", Variant(false), [&] { return !box->TabStop(); }},
  };
  for (const Case& c : cases) {
    SetPropValue(c.Object, QString::fromLatin1(c.Name), c.Value);
    EXPECT_TRUE(c.Took()) << c.Name;
  }

  struct Stored {
    const char* Name;
    std::function<void()> Set;
  } stored[] = {{"Color", [&] { box->SetColor(clRed); }},
                {"Font", [&] { box->Font()->SetStyle({fsBold}); }},
                {"ShowHint", [&] { box->SetShowHint(true); }}};
  for (const Stored& c : stored) {
    PPropInfo info = GetPropInfo(box, QString::fromLatin1(c.Name));
    ASSERT_NE(info, nullptr) << c.Name;
    EXPECT_FALSE(IsStoredProp(box, info)) << c.Name << " follows the parent";
    c.Set();
    EXPECT_TRUE(IsStoredProp(box, info)) << c.Name << " is its own";
  }

  TForm src(nullptr);
  src.SetName(QStringLiteral("OrderForm"));
  src.SetCaption(QStringLiteral("Orders"));
  src.SetBorderStyle(bsDialog);
  src.SetKeyPreview(true);
  src.SetBounds(10, 20, 300, 200);
  src.Font()->SetName(QStringLiteral("Arial"));
  src.Font()->SetStyle({fsBold});
  TMemoryStream stream;
  WriteComponentToStream(&stream, &src);
  stream.SetPosition(0);
  TForm dst(nullptr);
  ReadComponentFromStream(&stream, &dst);
  EXPECT_EQ(dst.Name(), QStringLiteral("OrderForm"));
  EXPECT_EQ(dst.Caption(), QStringLiteral("Orders"));
  EXPECT_EQ(dst.BorderStyle(), bsDialog);
  EXPECT_TRUE(dst.KeyPreview());
  EXPECT_EQ(dst.BoundsRect(), Rect(10, 20, 310, 220));
  EXPECT_EQ(dst.Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(dst.Font()->Style(), TFontStyles{fsBold});
  EXPECT_FALSE(dst.ParentFont());
}

// A window's Left and Top are where its frame begins (the title bar the
// window manager adds above the client area included), and every window
// opens whole in the work area: a place above the screen or a window taller
// than the room comes down until its title bar shows. The size is the
// client area's; the place and size read back are those asked for.
TEST_F(FormsTest, WindowsOpenWholeOnScreenWithTheirTitleBars) {
  const TRect wa = Screen->MonitorFromRect(Bounds(0, 0, 10, 10))->WorkareaRect();
  struct Case {
    const char* Name;
    TRect Asked;
    TPoint Frame;  // where the frame's top-left must be
  } cases[] = {
      {"at the top-left corner", Bounds(10, 10, 400, 300), TPoint(10, 10)},
      {"at the screen's corner", Bounds(0, 0, 300, 200), TPoint(0, 0)},
      {"above the screen", Bounds(40, -30, 300, 200), TPoint(40, wa.Top)},
      {"left of the screen", Bounds(-50, 60, 300, 200), TPoint(wa.Left, 60)},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBounds(c.Asked.Left, c.Asked.Top, c.Asked.Width(), c.Asked.Height());
    ShowActive(&form);
    QWidget* w = form.Handle();
    // Once the window manager has framed and placed it.
    EXPECT_TRUE(WaitFor([&] { return w->frameGeometry().topLeft() == c.Frame.ToQPoint(); }))
        << c.Name << ": the frame is at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_EQ(TPoint(form.Left(), form.Top()), c.Frame) << c.Name;
    EXPECT_EQ(w->size(), QSize(c.Asked.Width(), c.Asked.Height())) << c.Name;
    EXPECT_GE(w->frameGeometry().top(), wa.Top) << c.Name;
    // A second look finds it where it was.
    ProcessEvents();
    EXPECT_EQ(TPoint(form.Left(), form.Top()), c.Frame) << c.Name;
  }
}

TEST_F(FormsTest, ADialogCentredOverItsMainWindowKeepsItsTitleBarOnScreen) {
  // The program's order editor: wider and taller than the main window, which
  // sits at the top-left corner.
  TForm main(nullptr);
  main.SetBounds(10, 10, 800, 600);
  ShowActive(&main);
  Application->SetMainForm(&main);
  TForm editor(nullptr);
  editor.SetPosition(poMainFormCenter);
  editor.SetBounds(0, 0, 900, 640);
  QRect frame;
  RunModal(&editor, [&] { frame = editor.Handle()->frameGeometry(); });
  Application->SetMainForm(nullptr);
  const TRect wa = Screen->MonitorFromRect(main.BoundsRect())->WorkareaRect();
  EXPECT_GE(frame.top(), wa.Top) << "the title bar is above the screen";
  EXPECT_GE(frame.left(), wa.Left);
  EXPECT_EQ(frame.topLeft(), QPoint(editor.Left(), editor.Top()));
}

// The window manager moves a window (the user drags its title bar): Left
// and Top follow its frame.
TEST_F(FormsTest, AWindowMovedByTheWindowManagerReportsItsFrame) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  ShowActive(&form);
  QWindow* w = form.Handle()->windowHandle();
  ASSERT_TRUE(WaitFor([&] { return form.Handle()->frameGeometry().topLeft() == QPoint(100, 100); }));
  w->setFramePosition(QPoint(150, 130));
  EXPECT_TRUE(WaitFor([&] { return form.Left() == 150 && form.Top() == 130; })) << form.Left() << "," << form.Top();
  EXPECT_EQ(form.Width(), 300);
  EXPECT_EQ(form.Height(), 200);
}

namespace {

// Counts the times a window was minimized.
class TMinimizeCounter : public QObject {
 public:
  explicit TMinimizeCounter(QWidget* W) : FWindow(W) { W->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FWindow && E->type() == QEvent::WindowStateChange && (FWindow->windowState() & Qt::WindowMinimized))
      ++Count;
    return false;
  }

 private:
  QWidget* FWindow;
};

}  // namespace

// The window manager draws a minimize button on every frame (openbox keeps
// it whatever the window asks). A modal dialog minimized by it comes back at
// once and takes the next click: minimized, it would leave the window it
// blocks taking no input, and the program would seem to hang.
TEST_F(FormsTest, AModalDialogMinimizedByTheWindowManagerComesBack) {
  if (qEnvironmentVariable("QUORVEL_DESKTOP") != QLatin1String("openbox"))
    GTEST_SKIP() << "the minimize button is the window manager's";
  XTestInput in;
  ASSERT_TRUE(in.Valid());
  TForm main(nullptr);
  main.SetBounds(10, 10, 500, 400);
  ShowActive(&main);
  TForm dialog(nullptr);
  dialog.SetBorderStyle(bsDialog);
  dialog.SetBounds(120, 120, 300, 150);
  auto* ok = new TButton(&dialog);
  ok->SetParent(&dialog);
  ok->SetBounds(110, 100, 80, 26);
  ok->SetCaption(QStringLiteral("Ok"));
  ok->SetModalResult(mrOk);
  const int result = RunModal(&dialog, [&] {
    QWidget* w = dialog.Handle();
    TMinimizeCounter minimized(w);
    ASSERT_TRUE(WaitFor([&] { return w->frameGeometry().topLeft() == QPoint(dialog.Left(), dialog.Top()); }));
    // Openbox's title bar: the close button at the right end, the maximize
    // and minimize buttons before it, 16 pixels apart.
    const QRect frame = w->frameGeometry();
    in.Click(QPoint(frame.right() - 45, frame.top() + 9));
    ASSERT_TRUE(WaitFor([&] { return minimized.Count > 0; }, 5000)) << "the click did not minimize the dialog";
    EXPECT_TRUE(WaitFor(
        [&] { return !(w->windowState() & Qt::WindowMinimized) && w->isVisible() && w->isActiveWindow(); }, 5000))
        << "the dialog stays minimized";
    // The window manager may still be bringing it back (openbox animates
    // the frame): the click is given again until the button takes it.
    const TPoint p = ok->ClientToScreen(TPoint(40, 13));
    for (int i = 0; i < 5 && dialog.ModalResult() == mrNone; ++i) {
      in.Click(QPoint(p.X, p.Y));
      WaitFor([&] { return dialog.ModalResult() != mrNone; }, 1000);
    }
  });
  EXPECT_EQ(result, mrOk) << "the dialog's button never took the click";
}

namespace {

// Counts the X events of one kind for a widget's X window, as the toolkit
// takes them from its queue: Counts says which events are the window's
// (the event, its kind and the window's X id).
class TXEventCount : public QAbstractNativeEventFilter {
 public:
  using TCounts = std::function<bool(const xcb_generic_event_t* E, int Kind, xcb_window_t Window)>;
  TXEventCount(QWidget* Window, TCounts Counts) : FWindow(Window), FCounts(std::move(Counts)) {
    qApp->installNativeEventFilter(this);
  }
  ~TXEventCount() override { qApp->removeNativeEventFilter(this); }
  int Count() const { return FCount; }

  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(Message);
    if (FCounts(e, e->response_type & 0x7f, xcb_window_t(FWindow->internalWinId()))) ++FCount;
    return false;
  }

 private:
  QWidget* FWindow;
  TCounts FCounts;
  int FCount = 0;
};

// The window manager's coming to the window: a map or a message of its (the
// offer of the keyboard among them).
bool WindowManagerCame(const xcb_generic_event_t* E, int Kind, xcb_window_t Window) {
  return (Kind == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t*>(E)->window == Window) ||
         (Kind == XCB_CLIENT_MESSAGE && reinterpret_cast<const xcb_client_message_event_t*>(E)->window == Window);
}

// A focus-in the X server reports for the window.
bool FocusInCame(const xcb_generic_event_t* E, int Kind, xcb_window_t Window) {
  return Kind == XCB_FOCUS_IN && reinterpret_cast<const xcb_focus_in_event_t*>(E)->event == Window;
}

}  // namespace

// A window shown and hidden again before the window manager has mapped it
// (a short message put up and taken down at once): the window manager comes
// to it late, after the program has hidden it, maps it and offers it the
// keyboard. The keyboard stays with the window that shows: the toolkit does not
// take the hidden window for the active one, and the user's keys, typed as
// on a keyboard, reach the focused edit of the window that shows.
TEST_F(FormsTest, AWindowHiddenBeforeItsMapLeavesTheKeysWithTheWindowThatShows) {
  if (qEnvironmentVariable("QUORVEL_DESKTOP") != QLatin1String("openbox"))
    GTEST_SKIP() << "the late map is the window manager's";
  XTestInput in;
  ASSERT_TRUE(in.Valid());
  TForm main(nullptr);
  TEdit* edit = ShowWithEdit(main);
  ASSERT_TRUE(FocusAndWait(edit));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TForm notice(nullptr);
    notice.SetBorderStyle(bsDialog);
    notice.SetCaption(QStringLiteral("Сообщение"));
    notice.SetBounds(120, 120, 300, 100);
    notice.HandleNeeded();
    TXEventCount late(notice.Handle(), WindowManagerCame);
    notice.Show();
    notice.Hide();
    EXPECT_FALSE(notice.Showing());
    ASSERT_TRUE(WaitFor([&] { return late.Count() > 0; }, 20000))
        << "the window manager never came to the hidden window: " << KeyboardState();
    ASSERT_TRUE(WaitFor(
        [&] { return WindowHasKeyboard(main.Handle()) && QApplication::activeWindow() != notice.Handle(); }, 20000))
        << "the keyboard never came back to the window that shows: " << KeyboardState();
    EXPECT_NE(notice.Handle(), QApplication::activeWindow());
    const String before = edit->Text();
    in.Type(QStringLiteral("ок"));
    EXPECT_TRUE(WaitFor([&] { return edit->Text() == before + QStringLiteral("ок"); }, 20000))
        << "the keys went astray: the edit holds \"" << edit->Text().toStdString() << "\": " << KeyboardState();
  }
}

// A command chosen from a menu opens a modal window, and the program closes
// it again before the window manager has mapped it. The menu's end gives the
// keyboard back to the window below while the modal window stands: the
// toolkit hands that focus-in to the modal window, which goes. The X server
// gives the keys to the window all along and no event follows, yet the
// toolkit has no focus window. The wait for the window's keyboard still
// comes to an end with the window active, and keys typed reach its focused
// edit.
TEST_F(FormsTest, TheWaitForTheKeyboardEndsWhenTheToolkitMissedTheFocusIn) {
  if (qEnvironmentVariable("QUORVEL_DESKTOP") != QLatin1String("openbox"))
    GTEST_SKIP() << "the late map is the window manager's";
  XTestInput in;
  ASSERT_TRUE(in.Valid());
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_TRUE(x11 && x11->connection());
  xcb_connection_t* c = x11->connection();
  TForm main(nullptr);
  TEdit* edit = ShowWithEdit(main);
  ASSERT_TRUE(FocusAndWait(edit));
  QWindow* window = main.Handle()->windowHandle();
  TXEventCount focusIns(main.Handle(), FocusInCame);
  QMenu menu(main.Handle());
  menu.addAction(QStringLiteral("Печать"));
  menu.winId();
  TXEventCount menuFocusIns(&menu, FocusInCame);
  {
    // The server held meanwhile: the window manager takes the modal
    // window's map request only once the window is gone.
    xcb_grab_server(c);
    xcb_flush(c);
    menu.popup(main.Handle()->mapToGlobal(QPoint(20, 40)));
    const bool grabbed = WaitFor([&] { return menuFocusIns.Count() > 0; }, 20000);
    ProcessEvents();
    menu.hide();
    auto* modal = new QWidget;
    modal->setWindowModality(Qt::ApplicationModal);
    modal->resize(200, 100);
    modal->show();
    const bool back = WaitFor([&] { return focusIns.Count() > 0; }, 20000);
    ProcessEvents();
    delete modal;
    xcb_ungrab_server(c);
    xcb_flush(c);
    ASSERT_TRUE(grabbed) << "the menu never took the keyboard: " << KeyboardState();
    ASSERT_TRUE(back) << "the keyboard never came back from the menu: " << KeyboardState();
  }
  ProcessEvents();
  EXPECT_NE(QGuiApplication::focusWindow(), window) << KeyboardState();
  EXPECT_FALSE(WindowHasKeyboard(main.Handle())) << KeyboardState();
  const int before = focusIns.Count();
  EXPECT_TRUE(WindowReady(edit));
  EXPECT_TRUE(WindowHasKeyboard(main.Handle())) << KeyboardState();
  // The window heard a fresh focus-in from the X server itself.
  EXPECT_GT(focusIns.Count(), before);
  ASSERT_TRUE(FocusAndWait(edit));
  const String text = edit->Text();
  in.Type(QStringLiteral("ок"));
  EXPECT_TRUE(WaitFor([&] { return edit->Text() == text + QStringLiteral("ок"); }, 20000))
      << "the keys went astray: the edit holds \"" << edit->Text().toStdString() << "\": " << KeyboardState();
}
