// Forms, modal loops, focus bookkeeping and the screen.
#include "platform/ui/Forms.h"
#include "platform/ui/SystemChanges.h"
#include "platform/ui/ControlWidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

// Turns Qt top-level widgets into forms with modal loops, focus tracking, hint and popup windows,
// and describes the monitors they are placed on. A form enters the screen's form list in its
// constructor and leaves it in its destructor, and that list is what a delayed Release checks.
// Showing runs in a fixed order: window handle, first placement, OnShow, the Qt window, then
// focus. Closing asks CloseQuery and OnClose before acting; for a modal form ShowModal's loop does
// this once a result is set. Placement code asks the screen for a monitor, and the answer is
// rebuilt from Qt at each query.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// Can be called repeatedly: the two globals are created only while null. The form constructor and
// the popup placement functions call it first because they dereference Screen straight afterwards.
void InitApplicationObjects() {
  if (!Application) Application = new TApplication(nullptr);
  if (!Screen) Screen = new TScreen(nullptr);
  InstallSystemChangeWatcher();
}

// ---- TCustomForm ----------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  InitApplicationObjects();
  // The fields are written directly, without the setters, as there is no window yet to update. A
  // form starts hidden and appears through SetVisible.
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  FCanvas->SetControl(this);
  Screen->FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // The handler runs first, while the child controls still exist. An exception must not leave a
  // destructor, as that would terminate the program, so it is handed to the application instead.
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  // Leaving the list is also what tells a pending Release that this form is gone. FLastActive is
  // cleared so that ActiveForm cannot return a dead form.
  if (Screen) {
    auto& f = Screen->FForms;
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
    if (Screen->FLastActive == this) Screen->FLastActive = nullptr;
  }
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (FModalLoop) FModalLoop->quit();
  // Children and the handle go now, while this is still a form.
  while (!FControls.empty()) {
    // Children go last first, and each is taken out of the list before it is deleted; the loop
    // relies on the list shrinking with each pass.
    TControl* c = FControls.back();
    RemoveControl(c);
    delete c;
  }
  DestroyHandle();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  // Setting the same value again must not recreate the window, which is costly. CreateParams and
  // CreateWnd read the new style when the window is built again.
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // On a hidden form the state is just stored, and SetVisible later picks the matching show call.
  // An OnShow handler can therefore still choose how the window first appears.
  FWindowState = Value;
  if (!FWidget || !FWidget->isVisible()) return;
  if (Value == wsMaximized) FWidget->showMaximized();
  else if (Value == wsMinimized) FWidget->showMinimized();
  else FWidget->showNormal();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form is a window of its own, so the child bit and the parent go. The visible bit goes too,
  // because showing is left to SetVisible.
  Params.Style &= ~DWORD(WS_CHILD | WS_VISIBLE);
  Params.WndParent = nullptr;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME; Params.ExStyle |= WS_EX_DLGMODALFRAME; break;
    default: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  QWidget* w = FWidget;
  // The window type is chosen by plain assignment, so it must come before the hints that are added
  // with |=. A later assignment would wipe them.
  Qt::WindowFlags flags = Qt::Window;
  if (FBorderStyle == bsDialog) flags = Qt::Dialog;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) flags = Qt::Tool;
  if (FBorderStyle == bsNone) flags |= Qt::FramelessWindowHint;
  // The extended style bits are tested as well as the properties, so a window whose style carries
  // the bit gets the Qt flag even when FormStyle is fsNormal.
  if (FFormStyle == fsStayOnTop || (FExStyle & WS_EX_TOPMOST)) flags |= Qt::WindowStaysOnTopHint;
  if (FExStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (FBorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  if (FBorderIcons.Contains(biMaximize) && FBorderStyle != bsDialog) flags |= Qt::WindowMaximizeButtonHint;
  w->setWindowFlags(flags);
  if (FExStyle & WS_EX_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setWindowTitle(FText);
  if (FConstraints.MinWidth > 0 || FConstraints.MinHeight > 0) w->setMinimumSize(FConstraints.MinWidth, FConstraints.MinHeight);
  // Borders that cannot be dragged pin the size. This sets both the minimum and maximum, and so
  // overrides the minimum from the constraints above.
  if (FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow) w->setFixedSize(FWidth, FHeight);
  w->setGeometry(FLeft, FTop, FWidth, FHeight);
}

bool TCustomForm::Showing() const { return FWidget && FWidget->isVisible(); }

bool TCustomForm::Active() const { return FWidget && FWidget->isActiveWindow(); }

TMonitor* TCustomForm::Monitor() const { return Screen->MonitorFromRect(BoundsRect()); }

void TCustomForm::PlaceOnShow() {
  // Placement happens on the first show only. Later shows keep the position the window has by
  // then, for example where the user dragged it.
  if (FShownOnce) return;
  FShownOnce = true;
  TRect area;
  switch (FPosition) {
    case poScreenCenter:
      area = Screen->MonitorFromRect(BoundsRect())->WorkareaRect();
      break;
    case poDesktopCenter:
      area = Screen->DesktopRect();
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* ref = FPosition == poMainFormCenter ? Application->MainForm() : dynamic_cast<TCustomForm*>(Owner());
      // Without a reference form, when the owner is not a form, or when the reference is this form
      // itself, the primary monitor's work area is used.
      area = ref && ref != this ? ref->BoundsRect() : Screen->WorkAreaRect();
      break;
    }
    default:
      return;
  }
  // Centres on the area: a 320 by 240 form in a work area of 1920 by 1040 at the origin lands at
  // 800, 400. The next step pulls it back into the work area, since centring over a form near the
  // screen edge can put part of it outside.
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
  SetBoundsRect(FitInWorkArea(BoundsRect()));
}

void TCustomForm::SetVisible(bool Value) {
  // Both the flag and the real window must already agree before the call is skipped. If FVisible
  // is true but the window is not up yet, the form still has to be shown.
  if (Value == Showing() && Value == FVisible) return;
  FVisible = Value;
  if (Value) {
    HandleNeeded();
    PlaceOnShow();
    // OnShow runs before the window appears, so changes it makes are in place from the start.
    DoShow();
    // OnShow may have hidden the form again through a nested call, which cleared FVisible. Going
    // on would show a form that was just told to hide.
    if (!FVisible) return;
    if (FWindowState == wsMaximized) FWidget->showMaximized();
    else if (FWindowState == wsMinimized) FWidget->showMinimized();
    else FWidget->show();
    if (!(FExStyle & WS_EX_NOACTIVATE)) {
      FWidget->raise();
      FWidget->activateWindow();
    }
    // The remembered active control, else the first in tab order.
    TWinControl* target = FActiveControl;
    if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
    if (target) FocusControl(target);
  } else {
    // OnHide fires just for a window that is really on screen, and before it disappears, so hiding
    // a hidden form does not fire it.
    if (FWidget && FWidget->isVisible()) {
      DoHide();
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
  // A modal form is not closed here. The result ends the wait in ShowModal, whose CloseModal then
  // asks CloseQuery and OnClose, so this call returns while the form is still open.
  if (FModalLoop) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  // caNone is the handler's veto: the form stays as it is, and for the main form the application
  // keeps running too.
  if (action == caNone) return;
  const bool isMain = Application && Application->MainForm() == this;
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Hide(); Release(); break;
    default: break;
  }
  if (isMain) Application->Terminate();
}

void TCustomForm::Release() {
  // Deleted after the current message, from the event loop, unless someone
  // (its owner) freed it meanwhile.
  TCustomForm* self = this;
  // The captured pointer is merely compared with the listed forms and used only if found. Two
  // Release calls thus delete the form once: the first deletion takes it off the list and the
  // second finds nothing.
  QTimer::singleShot(0, [self]() {
    if (!Screen) return;
    const auto& forms = Screen->FForms;
    if (std::find(forms.begin(), forms.end(), self) != forms.end()) delete self;
  });
}

// Decides whether a result that was set may end the modal loop. A refusal by CloseQuery, or caNone
// from OnClose, puts back mrNone, which ShowModal reads as a sign to carry on. Unlike Close, it
// hides the form for caMinimize as well.
void TCustomForm::CloseModal() {
  if (!CloseQuery()) {
    FModalResult = mrNone;
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    // The deletion waits for a later pass of an event loop, so ShowModal can still read the result
    // and return it.
    case caFree: Hide(); Release(); break;
    default: Hide(); break;
  }
}

TModalResult TCustomForm::ShowModal() {
  // The form must be hidden, enabled and not already in a modal loop; otherwise this throws before
  // anything has changed.
  if (FModalLoop || Showing() || !FEnabled)
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  if (GetCapture()) ReleaseCapture();
  HandleNeeded();
  // Qt applies a change of modality when a window is shown, so it has to be set before Show.
  FWidget->setWindowModality(Qt::ApplicationModal);
  FModalResult = mrNone;
  QEventLoop loop;
  FModalLoop = &loop;
  bool destroyed = false;
  // The guard owns the connection whose lambda refers to a local variable. Deleting it on both
  // ways out cuts the connection before that variable goes out of scope.
  auto* guard = new QObject();
  QObject::connect(FWidget, &QObject::destroyed, guard, [&destroyed]() { destroyed = true; });
  try {
    Show();
    while (true) {
      // Waits just while no result is set. OnShow may already have set one during Show, and
      // waiting then would block until some unrelated event arrived.
      if (FModalResult == mrNone) loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
      if (destroyed || ComponentState().Contains(csDestroying)) break;
      if (Application && Application->Terminated()) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        CloseModal();
        // CloseModal may have refused and reset the result to mrNone, in which case the loop goes
        // round again.
        if (FModalResult != mrNone) break;
      }
    }
  } catch (...) {
    delete guard;
    FModalLoop = nullptr;
    if (FWidget) FWidget->setWindowModality(Qt::NonModal);
    throw;
  }
  delete guard;
  FModalLoop = nullptr;
  // Copied before the Hide below, because that can run OnHide, and a handler there could change
  // ModalResult.
  const TModalResult result = FModalResult;
  if (!destroyed && FWidget) {
    if (FWidget->isVisible()) Hide();
    FWidget->setWindowModality(Qt::NonModal);
  }
  return result;
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  // Null is allowed and clears the active control. Otherwise the control must lie inside this
  // form, and the form itself does not count.
  if (Control && (Control == this || !ContainsControl(Control)))
    throw EInvalidOperation(QStringLiteral("Invalid control for the active control"));
  FActiveControl = Control;
  if (Control && Showing() && Control->CanFocus()) FocusControl(Control);
}

void TCustomForm::SetFocus() {
  if (!FWidget) return;
  FWidget->activateWindow();
  if (FActiveControl && FActiveControl->CanFocus()) FocusControl(FActiveControl);
  else FWidget->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control) return;
  FActiveControl = Control;
  // On a hidden form the control is just remembered, and SetVisible gives it the focus once the
  // window is up.
  if (!Showing()) return;
  if (!Control->CanFocus())
    throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  Control->HandleNeeded();
  // Qt sends no focus event when the widget already has the focus, so the form's own record is
  // brought up to date here.
  if (QApplication::focusWidget() == Control->FWidget) {
    SetFocusedControl(Control);
    return;
  }
  Control->FWidget->setFocus(Qt::OtherFocusReason);
  // Without a window manager focus moves on its own event; do the bookkeeping now.
  if (FFocusedControl != Control && QApplication::focusWidget() != Control->FWidget) SetFocusedControl(Control);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) {
    FActiveControl = Control;
    return true;
  }
  TWinControl* old = FFocusedControl;
  // Both fields change before any message goes out, so handlers see the new focus. Each handler
  // may move the focus again; the nested call then does its own notifications, and the outer one
  // sees the changed field and returns false.
  FFocusedControl = Control;
  FActiveControl = Control;
  // CM_EXIT from the old control up to the common parent, CM_ENTER down to the new one.
  std::vector<TWinControl*> newChain, oldChain;
  for (TWinControl* c = Control; c && c != this; c = c->Parent()) newChain.push_back(c);
  for (TWinControl* c = old; c && c != this; c = c->Parent()) oldChain.push_back(c);
  auto inChain = [](const std::vector<TWinControl*>& v, TWinControl* c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  // With edits A and B on one panel, moving from A to B sends CM_EXIT to A and CM_ENTER to B, and
  // the panel hears nothing. Moving from A to a control directly on the form sends CM_EXIT to A
  // and then to the panel. A null Control exits the whole old chain and enters nothing.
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
  // Taking out a container also drops a focused or active control somewhere inside it, so neither
  // field keeps pointing into a removed branch. No exit messages are sent.
  if (FActiveControl && (FActiveControl == Control || Control->ContainsControl(FActiveControl))) FActiveControl = nullptr;
  if (FFocusedControl && (FFocusedControl == Control || Control->ContainsControl(FFocusedControl))) FFocusedControl = nullptr;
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
  // Repeated messages with the same state are dropped, so OnActivate and OnDeactivate fire once
  // per change.
  if (active == FActive) return;
  FActive = active;
  if (active) {
    Screen->FLastActive = this;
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
  // The canvas borrows the painter for this one call. EndPainter runs on the exception path too,
  // so the canvas does not keep a painter that is no longer valid.
  FCanvas->BeginPainter(DC->Painter());
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->SetColor(FColor);
  try {
    Paint();
  } catch (...) {
    FCanvas->EndPainter();
    throw;
  }
  FCanvas->EndPainter();
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  const TShiftState shift = KeyboardStateToShiftState();
  switch (Message.CharCode()) {
    case VK_TAB:
      // Tab moves forward and Shift+Tab backward. With Ctrl held the key is not used here and is
      // offered to the controls below.
      if (!shift.Contains(ssCtrl)) {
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
        // Arrow keys step from the active control through its own parent: Right and Down go
        // forward, Left and Up back.
        FActiveControl->Parent()->SelectNext(FActiveControl,
                                             Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN, false);
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  // Enter and Esc go to the buttons that claim them (default and cancel).
  std::function<bool(TWinControl*)> broadcast = [&](TWinControl* p) {
    for (TControl* c : p->FControls) {
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w || !w->Visible()) continue;
      if (dynamic_cast<TCustomForm*>(w)) continue;
      // Each control gets a fresh message, so a nonzero result can come just from that control.
      // The search asks a control before its children, skips hidden branches and nested forms, and
      // stops at the first claim. If nobody claims the key, the caller's result stays untouched.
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
  broadcast(this);
}

// ---- THintWindow ----------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FColor = clInfoBk;
  FParentColor = false;
  Font()->Assign(Screen->HintFont());
  Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The inherited styles are replaced, not extended, to make this a popup without a parent. The
  // no-activate bit keeps a hint from taking the focus away from the form in use.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint) {
  TRect r = Rect(0, 0, MaxWidth, 0);
  Canvas()->Font()->Assign(Font());
  // The text wraps at MaxWidth and the measured rectangle is then padded for the margins used in
  // Paint: text of 100 by 13 gives 106 by 17.
  DrawText(Canvas(), AHint, -1, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.Right += 6;
  r.Bottom += 2 + 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  Rect = FitInWorkArea(Rect);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  ShowPopupWindow(this, Rect);
  // A hint that is already visible may get new text at the same place, so a repaint is asked for
  // explicitly.
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  // The window is just hidden and its widget kept, so the next hint can use it again.
  if (FWidget) FWidget->hide();
  FVisible = false;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(FColor);
  Canvas()->FillRect(r);
  r.Inflate(-2, -1);
  // The background is already filled, so the text is drawn with a clear brush.
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Font()->Assign(Font());
  DrawText(Canvas(), Caption(), -1, r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

// ---- popups ---------------------------------------------------------------

TRect FitInWorkArea(const TRect& R) {
  InitApplicationObjects();
  const TRect wa = Screen->MonitorFromRect(R)->WorkareaRect();
  TRect r = R;
  // The right and bottom edges are corrected before the left and top, so an oversized rectangle
  // keeps its top left corner visible. In a work area from 0 to 1000, a span of 900 to 1100 moves
  // to 800 to 1000, while -50 to 1100 ends as 0 to 1150. The size never changes.
  if (r.Right > wa.Right) r.Offset(wa.Right - r.Right, 0);
  if (r.Left < wa.Left) r.Offset(wa.Left - r.Left, 0);
  if (r.Bottom > wa.Bottom) r.Offset(0, wa.Bottom - r.Bottom);
  if (r.Top < wa.Top) r.Offset(0, wa.Top - r.Top);
  return r;
}

TRect PlacePopup(const TRect& Host, int W, int H, bool RightAligned) {
  InitApplicationObjects();
  const TRect wa = Screen->MonitorFromRect(Host)->WorkareaRect();
  int x = RightAligned ? Host.Right - W : Host.Left;
  int y = Host.Bottom;
  // Below the host is preferred, then above. In a work area from 0 to 768, a host at 700 to 720
  // with a height of 200 puts the popup at 500. For a host at 300 to 320 and a height of 500
  // neither side fits, and the larger one, below, shortens it to 448.
  if (y + H > wa.Bottom) {
    const int above = Host.Top - H;
    if (above >= wa.Top) {
      y = above;
    } else {
      // Neither fits: take the larger side and shorten.
      if (Host.Top - wa.Top > wa.Bottom - Host.Bottom) {
        H = Host.Top - wa.Top;
        y = wa.Top;
      } else {
        H = wa.Bottom - Host.Bottom;
      }
    }
  }
  if (x + W > wa.Right) x = wa.Right - W;
  if (x < wa.Left) x = wa.Left;
  return Bounds(x, y, W, H);
}

void ShowPopupWindow(TWinControl* Popup, const TRect& R) {
  if (!Popup) return;
  Popup->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  Popup->HandleNeeded();
  QWidget* w = Popup->Handle();
  w->setGeometry(R.ToQRect());
  // The flag is set directly, so the control's own SetVisible does not run; the widget is shown
  // here after its geometry is set.
  Popup->FVisible = true;
  w->show();
  w->raise();
}

// ---- TScreen --------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FHintFont(std::make_unique<TFont>()) {}

TScreen::~TScreen() {
  if (Screen == this) Screen = nullptr;
}

TCustomForm* TScreen::ActiveForm() const {
  // When the active window is not a form, or no window is active, the form last activated is
  // returned. This may be null.
  if (QWidget* w = QApplication::activeWindow())
    if (auto* f = dynamic_cast<TCustomForm*>(FindControlOfWidget(w))) return f;
  return FLastActive;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  const bool had = FCursor != crDefault;
  FCursor = Value;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Qt keeps override cursors on a stack. The previous one is taken off before a new one is
  // pushed, so changes do not pile up.
  if (had) QGuiApplication::restoreOverrideCursor();
  if (Value != crDefault) QGuiApplication::setOverrideCursor(CursorOf(Value));
}

QCursor TScreen::Cursors(TCursor Index) const { return CursorOf(Index); }

TStrings* TScreen::Fonts() const {
  // The list is built on first use and kept; the screen owns it, so callers must not delete it.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    for (const QString& f : families) FFonts->Add(f);
  }
  return FFonts.get();
}

void TScreen::RefreshMonitors() const {
  // Destroys the monitor objects of the previous query, so a TMonitor pointer from any query here
  // must be used before the next one.
  FMonitors.clear();
  if (!FTestMonitors.empty()) {
    int n = 0;
    for (const auto& m : FTestMonitors) {
      auto mon = std::make_unique<TMonitor>();
      mon->FBounds = m.first;
      mon->FWorkArea = m.second;
      mon->FPrimary = n == 0;
      mon->FNum = n++;
      FMonitors.push_back(std::move(mon));
    }
    return;
  }
  const auto screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  int n = 0;
  for (QScreen* s : screens) {
    auto mon = std::make_unique<TMonitor>();
    mon->FBounds = TRect::From(s->geometry());
    mon->FWorkArea = TRect::From(s->availableGeometry());
    mon->FPrimary = s == primary;
    mon->FNum = n++;
    // The primary monitor goes to the front, as PrimaryMonitor relies on index 0. FNum keeps Qt's
    // order: if the second of two screens is primary, the list holds numbers 1 and 0.
    if (mon->FPrimary)
      FMonitors.insert(FMonitors.begin(), std::move(mon));
    else
      FMonitors.push_back(std::move(mon));
  }
  // With no screens reported a made-up one is added, so code that takes the first monitor finds
  // one.
  if (FMonitors.empty()) {
    auto mon = std::make_unique<TMonitor>();
    mon->FBounds = mon->FWorkArea = Rect(0, 0, 1024, 768);
    mon->FPrimary = true;
    FMonitors.push_back(std::move(mon));
  }
}

void TScreen::SetMonitorsForTesting(const std::vector<std::pair<TRect, TRect>>& Monitors) {
  FTestMonitors = Monitors;
  FMonitors.clear();
}

int TScreen::MonitorCount() const {
  RefreshMonitors();
  return int(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) const {
  RefreshMonitors();
  if (Index < 0 || Index >= int(FMonitors.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FMonitors[Index].get();
}

TMonitor* TScreen::PrimaryMonitor() const { return Monitors(0); }

TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo Default) const {
  RefreshMonitors();
  TMonitor* best = nullptr;
  long bestArea = -1;
  for (const auto& m : FMonitors) {
    TRect x;
    const long area = IntersectRect(x, R, m->FBounds) ? long(x.Width()) * x.Height() : 0;
    // The largest overlap wins, and on a tie the earlier monitor stays, which favours the primary
    // one.
    if (area > bestArea) {
      bestArea = area;
      best = m.get();
    }
  }
  if (bestArea > 0) return best;
  if (Default == mdNull) return nullptr;
  if (Default == mdPrimary) return FMonitors.front().get();
  // Nearest by distance between centres.
  const TPoint c = R.CenterPoint();
  long bestDist = LONG_MAX;
  for (const auto& m : FMonitors) {
    const TPoint mc = m->FBounds.CenterPoint();
    // Squared distances are enough for a comparison. For a centre at 2500, 500 and monitors
    // centred at 960, 540 and 2880, 540 the values are 2373200 and 146000, so the second is
    // chosen.
    const long d = long(mc.X - c.X) * (mc.X - c.X) + long(mc.Y - c.Y) * (mc.Y - c.Y);
    if (d < bestDist) {
      bestDist = d;
      best = m.get();
    }
  }
  return best;
}

TMonitor* TScreen::MonitorFromPoint(TPoint P, TMonitorDefaultTo Default) const {
  // The point becomes a one by one rectangle, because an empty one would overlap no monitor.
  return MonitorFromRect(Rect(P.X, P.Y, P.X + 1, P.Y + 1), Default);
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default) const {
  if (!Handle) return Default == mdNull ? nullptr : PrimaryMonitor();
  // The position is mapped to screen coordinates, so this also works for a widget inside another
  // window.
  const QRect g(Handle->mapToGlobal(QPoint(0, 0)), Handle->size());
  return MonitorFromRect(TRect::From(g), Default);
}

int TScreen::Width() const { return PrimaryMonitor()->Width(); }
int TScreen::Height() const { return PrimaryMonitor()->Height(); }

TRect TScreen::DesktopRect() const {
  RefreshMonitors();
  TRect r;
  for (const auto& m : FMonitors) UnionRect(r, r, m->FBounds);
  return r;
}

TRect TScreen::WorkAreaRect() const { return PrimaryMonitor()->WorkareaRect(); }
