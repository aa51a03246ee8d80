// Forms, modal loops and focus bookkeeping.
#include "platform/ui/Form.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/UIConsts.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  InitApplicationObjects();
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 320, 240);
  FCanvas->SetControl(this);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) TApplication::ReportExceptions(this, [this] { OnDestroy(this); });
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (FModalLoop) FModalLoop->quit();
  // Children and the handle go now, while this is still a form.
  DestroyControls();
  DestroyHandle();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (!FWidget || !FWidget->isVisible()) return;
  if (Value == wsMaximized)
    FWidget->showMaximized();
  else if (Value == wsMinimized)
    FWidget->showMinimized();
  else
    FWidget->showNormal();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style &= ~DWORD(WS_CHILD | WS_VISIBLE);
  Params.WndParent = nullptr;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    default: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // A new window (another frame) has no place of its own yet; made again
  // while it is shown modal, it is modal before it shows.
  FHiddenMaximized = QRect();
  if (FModalLoop) FWidget->setWindowModality(Qt::ApplicationModal);
  QWidget* w = FWidget;
  Qt::WindowFlags flags = Qt::Window;
  if (FBorderStyle == bsDialog) flags = Qt::Dialog;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) flags = Qt::Tool;
  if (FBorderStyle == bsNone) flags |= Qt::FramelessWindowHint;
  if (FFormStyle == fsStayOnTop || (WindowExStyle() & WS_EX_TOPMOST)) flags |= Qt::WindowStaysOnTopHint;
  if (WindowExStyle() & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  // The title bar's buttons are the form's own (CustomizeWindowHint keeps
  // the toolkit from adding its defaults): as in the class library, only a
  // single or sizeable frame has the minimize and maximize buttons; a
  // dialog or tool window has the close button alone, so that a modal
  // dialog cannot be minimized away from the window it blocks.
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  const bool minMax = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
  if (minMax && FBorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  if (minMax && FBorderIcons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  w->setWindowFlags(flags);
  if (WindowExStyle() & WS_EX_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setWindowTitle(Text());
  const TSizeConstraints& limits = Constraints();
  if (limits.MinWidth > 0 || limits.MinHeight > 0) w->setMinimumSize(limits.MinWidth, limits.MinHeight);
  if (FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow)
    w->setFixedSize(Width(), Height());
  if (auto* cw = dynamic_cast<TControlWidget*>(w))
    cw->SetWindowGeometry(BoundsRect().ToQRect());
  else
    w->setGeometry(BoundsRect().ToQRect());
}

bool TCustomForm::Showing() const { return FWidget && FWidget->isVisible(); }

bool TCustomForm::Active() const { return FWidget && FWidget->isActiveWindow(); }

TMonitor* TCustomForm::Monitor() const { return Screen->MonitorFromRect(BoundsRect()); }

void TCustomForm::PlaceOnShow() {
  if (!FShownOnce) {
    FShownOnce = true;
    TRect area;
    switch (FPosition) {
      case poScreenCenter: area = Screen->MonitorFromRect(BoundsRect())->WorkareaRect(); break;
      case poDesktopCenter: area = Screen->DesktopRect(); break;
      case poMainFormCenter:
      case poOwnerFormCenter: {
        TCustomForm* ref =
            FPosition == poMainFormCenter ? Application->MainForm() : dynamic_cast<TCustomForm*>(Owner());
        area = ref && ref != this ? ref->BoundsRect() : Screen->WorkAreaRect();
        break;
      }
      default: break;
    }
    if (!area.IsEmpty())
      SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
  }
  FitOnScreen();
}

void TCustomForm::FitOnScreen() {
  // A window opens whole in the work area, its frame and title bar too (a
  // window larger than the work area keeps its title bar and its left edge
  // on the screen).
  auto* cw = dynamic_cast<TControlWidget*>(FWidget);
  if (!cw || !cw->Framed() || FWindowState != wsNormal) return;
  const QMargins m = cw->FrameMargins();
  const TRect outer(Left(), Top(), Left() + m.left() + Width() + m.right(), Top() + m.top() + Height() + m.bottom());
  const TRect fitted = FitInWorkArea(outer);
  if (fitted.Left != outer.Left || fitted.Top != outer.Top) SetBounds(fitted.Left, fitted.Top, Width(), Height());
}

namespace {

// Asks for the activation of a window just shown once the window manager
// has mapped it, unless it was hidden again meanwhile. Asked before the map,
// the toolkit keeps the request and makes it when the map comes, however
// late: a window shown and hidden at once would then take the activation
// from the window that shows.
class TActivateOnMap : public QObject {
 public:
  // One watcher a window until its map. The class has no meta-object of its
  // own, so a search by type among the window's children would match any
  // child: they are told apart by their C++ type.
  static void Watch(QWidget* Window) {
    for (QObject* child : Window->children())
      if (dynamic_cast<TActivateOnMap*>(child)) return;
    new TActivateOnMap(Window);
  }

 private:
  explicit TActivateOnMap(QWidget* Window) : QObject(Window), FWindow(Window) {
    Window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    auto* window = qobject_cast<QWindow*>(Watched);
    if (E->type() == QEvent::Expose && window && window->isExposed()) {
      window->removeEventFilter(this);
      if (FWindow->isVisible()) FWindow->activateWindow();
      // Out of the window's children at once: a show before it goes asks anew.
      setParent(nullptr);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* FWindow;
};

}  // namespace

void TCustomForm::SetVisible(bool Value) {
  if (Value == Showing() && Value == FVisible) return;
  FVisible = Value;
  if (Value) {
    HandleNeeded();
    PlaceOnShow();
    DoShow();
    if (!FVisible) return;
    if (FWindowState == wsMaximized) {
      if (FHiddenMaximized.isValid()) FWidget->setGeometry(FHiddenMaximized);
      FWidget->showMaximized();
    } else if (FWindowState == wsMinimized)
      FWidget->showMinimized();
    else
      FWidget->show();
    if (!(WindowExStyle() & WS_EX_NOACTIVATE)) {
      FWidget->raise();
      QWindow* window = FWidget->windowHandle();
      if (!window || window->isExposed())
        FWidget->activateWindow();
      else
        TActivateOnMap::Watch(FWidget);
    }
    // The remembered active control, else the first in tab order.
    TWinControl* target = FActiveControl;
    if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
    if (target) FocusControl(target);
  } else {
    if (FWidget && FWidget->isVisible()) {
      DoHide();
      FHiddenMaximized = FWindowState == wsMaximized ? FWidget->geometry() : QRect();
      // The controls under the mouse are left: a form shown again (a window
      // kept for the next time) would draw the button that closed it hot.
      QWidget* under = QApplication::widgetAt(QCursor::pos());
      if (under && (under == FWidget || FWidget->isAncestorOf(under)))
        for (QWidget* w = under; w; w = w == FWidget ? nullptr : w->parentWidget()) {
          QEvent leave(QEvent::Leave);
          QCoreApplication::sendEvent(w, &leave);
        }
      FWidget->hide();
    }
  }
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
}

void TCustomForm::Show() {
  SetVisible(true);
  if (FWidget) FWidget->raise();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  if (FModalLoop) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  const bool isMain = Application && Application->MainForm() == this;
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree:
      Hide();
      Release();
      break;
    default: break;
  }
  if (isMain) Application->Terminate();
}

void TCustomForm::Release() {
  // Deleted after the current message, from the event loop, unless someone
  // (its owner) freed it meanwhile.
  TCustomForm* self = this;
  QTimer::singleShot(0, [self]() {
    if (!Screen) return;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i) == self) {
        delete self;
        return;
      }
  });
}

void TCustomForm::CloseModal() {
  if (!CloseQuery()) {
    FModalResult = mrNone;
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree:
      Hide();
      Release();
      break;
    default: Hide(); break;
  }
}

namespace {

// Puts a modal window back when the window manager minimizes it while its
// frame offers no minimize button (a dialog: the class library gives it
// none, but a window manager may draw one all the same): minimized, it
// would leave the windows it blocks with nothing to take their input.
class TModalMinimizeGuard : public QObject {
 public:
  TModalMinimizeGuard(QWidget* Window, bool MayMinimize) : FWindow(Window), FMayMinimize(MayMinimize) {
    Window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FWindow && E->type() == QEvent::WindowStateChange && !FMayMinimize &&
        (FWindow->windowState() & Qt::WindowMinimized)) {
      QPointer<QWidget> window(FWindow);
      QTimer::singleShot(0, this, [window] {
        if (!window || !window->isVisible() || !(window->windowState() & Qt::WindowMinimized)) return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
      });
    }
    return false;
  }

 private:
  QWidget* FWindow;
  bool FMayMinimize;
};

}  // namespace

TModalResult TCustomForm::ShowModal() {
  if (FModalLoop || Showing() || !Enabled()) RaiseMsg<EInvalidOperation>(SCannotShowModal);
  if (GetCapture()) ReleaseCapture();
  HandleNeeded();
  FWidget->setWindowModality(Qt::ApplicationModal);
  FModalResult = mrNone;
  // The loop ends when the form is freed. A window made again (another
  // frame: full screen) is modal from its start and the loop goes on in it.
  bool destroyed = false;
  QObject watch;
  auto watchWindow = [&] { QObject::connect(FWidget, &QObject::destroyed, &watch, [&destroyed]() { destroyed = true; }); };
  watchWindow();
  // However the loop ends, the window is modeless again.
  auto modeless = ScopeExit([&] {
    if (!destroyed && FWidget) FWidget->setWindowModality(Qt::NonModal);
  });
  {
    const bool mayMinimize =
        (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) && FBorderIcons.Contains(biMinimize);
    TModalMinimizeGuard minimizeGuard(FWidget, mayMinimize);
    QEventLoop loop;
    TValueRestorer<QEventLoop*> modal(FModalLoop, &loop);
    Show();
    while (true) {
      if (FModalResult == mrNone) loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
      if (ComponentState().Contains(csDestroying)) break;
      if (destroyed) {
        if (!FWidget) break;
        destroyed = false;
        watchWindow();
      }
      if (Application && Application->Terminated()) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        CloseModal();
        if (FModalResult != mrNone) break;
      }
    }
  }
  const TModalResult result = FModalResult;
  if (!destroyed && FWidget && FWidget->isVisible()) Hide();
  return result;
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control && (Control == this || !ContainsControl(Control))) RaiseMsg<EInvalidOperation>(SInvalidActiveControl);
  FActiveControl = Control;
  if (Control && Showing() && Control->CanFocus()) FocusControl(Control);
}

void TCustomForm::SetFocus() {
  if (!FWidget) return;
  FWidget->activateWindow();
  if (FActiveControl && FActiveControl->CanFocus())
    FocusControl(FActiveControl);
  else
    FWidget->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control) return;
  FActiveControl = Control;
  if (!Showing()) return;
  if (!Control->CanFocus()) RaiseMsg<EInvalidOperation>(SCannotFocus);
  Control->HandleNeeded();
  if (QApplication::focusWidget() == Control->Widget()) {
    SetFocusedControl(Control);
    return;
  }
  Control->Widget()->setFocus(Qt::OtherFocusReason);
  // Without a window manager focus moves on its own event; do the bookkeeping now.
  if (FFocusedControl != Control && QApplication::focusWidget() != Control->Widget()) SetFocusedControl(Control);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) {
    FActiveControl = Control;
    return true;
  }
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  FActiveControl = Control;
  // CM_EXIT from the old control up to the common parent, CM_ENTER down to the new one.
  std::vector<TWinControl*> newChain, oldChain;
  for (TWinControl* c = Control; c && c != this; c = c->Parent()) newChain.push_back(c);
  for (TWinControl* c = old; c && c != this; c = c->Parent()) oldChain.push_back(c);
  auto inChain = [](const std::vector<TWinControl*>& v, TWinControl* c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  for (TWinControl* c : oldChain) {
    if (inChain(newChain, c)) break;
    c->Perform(CM_EXIT);
    if (FFocusedControl != Control) return false;  // a handler moved the focus on
  }
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    if (inChain(oldChain, *it)) continue;
    (*it)->Perform(CM_ENTER);
    if (FFocusedControl != Control) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
  return true;
}

void TCustomForm::FocusNext(TWinControl* From) {
  if (TWinControl* next = FindNextControl(From, true, true, false)) FocusControl(next);
}

void TCustomForm::ControlRemoved(TWinControl* Control) {
  if (FActiveControl && (FActiveControl == Control || Control->ContainsControl(FActiveControl)))
    FActiveControl = nullptr;
  if (FFocusedControl && (FFocusedControl == Control || Control->ContainsControl(FFocusedControl)))
    FFocusedControl = nullptr;
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  return handled;
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); break;
    case WM_ACTIVATE: WMActivate(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TCustomForm::WMActivate(TMessage& Message) {
  const bool active = Message.WParam != 0;
  if (active == FActive) return;
  FActive = active;
  if (active) {
    Screen->FormActivated(this);
    Activate();
  } else {
    // A deactivated window ends whatever mouse operation was under way.
    if (HWND cap = GetCapture())
      if (FWidget && FWidget->isAncestorOf(cap)) SendMessage(cap, WM_CANCELMODE);
    Deactivate();
  }
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  if (!OnPaint) return;
  TControlPaint paint(FCanvas.get(), DC->Painter());
  Paint();
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  const TShiftState shift = KeyboardStateToShiftState();
  // The focus moves by the keyboard: the window shows where it went (a
  // button reached by Tab draws its focus mark until the mouse moves it).
  auto byKeyboard = [this] {
    if (FWidget) FWidget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  };
  switch (Message.CharCode()) {
    case VK_TAB:
      if (!shift.Contains(ssCtrl)) {
        byKeyboard();
        SelectNext(FActiveControl, !shift.Contains(ssShift), true);
        Message.Result = 1;
        return;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (FActiveControl && FActiveControl->Parent()) {
        // The arrows move between alike siblings (a row of buttons) or to
        // a sibling Tab would reach; never to a control that cannot show
        // or use the keyboard (a panel, a status bar).
        TWinControl* from = FActiveControl;
        TWinControl* parent = from->Parent();
        const bool forward = Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN;
        TWinControl* c = from;
        for (int n = 0; n < parent->ControlCount(); ++n) {
          c = parent->FindNextControl(c, forward, false, true);
          if (!c || c == from) break;
          if (!c->TabStop() && c->ClassType() != from->ClassType()) continue;
          byKeyboard();
          c->SetFocus();
          break;
        }
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  // Enter and Esc go to the buttons that claim them (default and cancel).
  std::function<bool(TWinControl*)> broadcast = [&](TWinControl* p) {
    for (int i = 0; i < p->ControlCount(); ++i) {
      auto* w = dynamic_cast<TWinControl*>(p->Controls(i));
      if (!w || !w->Visible()) continue;
      if (dynamic_cast<TCustomForm*>(w)) continue;
      TMessage m(CM_DIALOGKEY, Message.WParam, Message.LParam);
      w->Dispatch(m);
      if (m.Result) {
        Message.Result = m.Result;
        return true;
      }
      if (broadcast(w)) return true;
    }
    return false;
  };
  if (broadcast(this)) return;
  // Esc that no control claims (a cancel button, an open list, an edit in a
  // grid's cell) closes a modal window as a cancel button would; a window
  // that previews its keys handles Esc itself.
  if (Message.CharCode() == VK_ESCAPE && FModalLoop && !FKeyPreview &&
      (shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) {
    SetModalResult(mrCancel);
    Message.Result = 1;
  }
}

RTL_CLASS_IMPL(TCustomForm)
RTL_CLASS_IMPL(TForm)
