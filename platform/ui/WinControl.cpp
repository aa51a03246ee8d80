// TWinControl: the handle, children, alignment, focus and keys.
#include "platform/ui/WinControl.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIConsts.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <algorithm>

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  // Comes first so that RemoveControl, called for each child by DestroyControls, sees csDestroying
  // and does not realign a control that is going away.
  Destroying();
  // Leave the parent while still a windowed control: its tab order forgets
  // this one too (later, in ~TControl, it is only a control).
  if (TWinControl* p = Parent()) p->RemoveControl(this);
  DestroyControls();
  // The widget goes after the children, because a QWidget deletes the child widgets still inside
  // it.
  DestroyWidget();
}

void TWinControl::DestroyControls() {
  // The list is read afresh on each pass, since deleting one child may remove others.
  // RemoveControl clears the child's FParent before the delete, so its destructor does not call
  // back into this control.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    RemoveControl(c);
    delete c;
  }
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= int(FControls.size())) ListIndexError(Index);
  return FControls[Index];
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  // Rejects this control itself and each of its ancestors: either would close a loop in the parent
  // chain, and walks such as ContainsControl would not end. The check runs before the lists
  // change, so a raised error leaves them as they were.
  for (TControl* p = this; p; p = p->Parent())
    if (p == AControl) RaiseMsg<EInvalidOperation>(SControlParentSetToSelf);
  FControls.push_back(AControl);
  AControl->FParent = this;
  // Windowed children alone enter the tab list, at its end, so tab order starts out as insertion
  // order.
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(w);
  // Needs FParent set above, because the child's widget is made inside the parent's.
  AControl->UpdateWidget();
  if (AControl->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  // A control that is not a child here is ignored, so removing one twice does no harm.
  if (it == FControls.end()) return;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The form is told while the control is still in both lists and still has its parent.
    if (auto* f = GetParentForm(this)) f->ControlRemoved(w);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  }
  FControls.erase(it);
  AControl->FParent = nullptr;
  AControl->DestroyWidget();
  if (AControl->Align() != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
  // The walk starts at Control itself, so a control contains itself; a null Control gives false.
  for (TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const {
  // Runs backwards because later children lie above earlier ones: where two overlap, the last
  // inserted wins. With AllowWinControls off, windowed children are looked through, so a graphic
  // control beneath one can be found.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (c->Visible() && (AllowDisabled || c->Enabled()) && c->BoundsRect().Contains(P)) return c;
  }
  return nullptr;
}

// ---- alignment ------------------------------------------------------------

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Calls nest: after two DisableAlign calls only the second EnableAlign realigns. An extra call
  // at level 0 does nothing, so the count cannot go negative.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  // The csAligning test stops recursion, since AlignControls moves children with SetBounds and
  // that may lead back here.
  if (FAlignLevel > 0 || FControlState.Contains(csAligning)) return;
  TRect r = ClientRect();
  r.Offset(-r.Left, -r.Top);
  AdjustClientRect(r);
  FControlState.Include(csAligning);
  // Clears the flag even when AlignControls throws; were it left set, later calls would return at
  // once and alignment would stop for good.
  auto aligned = ScopeExit([this] { FControlState.Exclude(csAligning); });
  AlignControls(nullptr, r);
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  // Top, bottom, left, right, then client, each in insertion order.
  const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  // Each aligned child takes its strip off Rect and the next gets what is left. In a 200 by 100
  // area, an alTop child 20 high gets 0, 0, 200, 20; an alLeft child 50 wide then gets 0, 20, 50,
  // 80; an alClient child gets 50, 20, 150, 80.
  for (TAlign a : order) {
    for (TControl* c : FControls) {
      if (c->Align() != a || !c->Visible()) continue;
      int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      switch (a) {
        case alTop:
          l = Rect.Left;
          t = Rect.Top;
          w = Rect.Width();
          Rect.Top += h;
          break;
        case alBottom:
          l = Rect.Left;
          t = Rect.Bottom - h;
          w = Rect.Width();
          Rect.Bottom -= h;
          break;
        case alLeft:
          l = Rect.Left;
          t = Rect.Top;
          h = Rect.Height();
          Rect.Left += w;
          break;
        case alRight:
          l = Rect.Right - w;
          t = Rect.Top;
          h = Rect.Height();
          Rect.Right -= w;
          break;
        // The alClient case does not reduce Rect, so several such children share the same area and
        // overlap.
        default:
          l = Rect.Left;
          t = Rect.Top;
          w = Rect.Width();
          h = Rect.Height();
          break;
      }
      // Once the strips use up more than there is, the remaining width or height turns negative;
      // the child then gets 0.
      c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    }
  }
}

void TWinControl::FlipChildren(bool AllLevels) {
  // The width is read once, before children move. In a client area 200 wide, a child at Left 10
  // with Width 50 goes to 200 - 10 - 50 = 140.
  const int w = ClientWidth();
  for (TControl* c : FControls) {
    // FAlign is written directly, which leaves the placing of swapped children to the one Realign
    // at the end.
    if (c->Align() == alLeft)
      c->FAlign = alRight;
    else if (c->Align() == alRight)
      c->FAlign = alLeft;
    else
      c->SetBounds(w - c->Left() - c->Width(), c->Top(), c->Width(), c->Height());
    if (AllLevels)
      if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->FlipChildren(true);
  }
  Realign();
}

// ---- bounds and visibility ------------------------------------------------

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldW = ClientWidth(), oldH = ClientHeight();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Children care about the client size, not the outer one, so a plain move skips the block below.
  const int dx = ClientWidth() - oldW, dy = ClientHeight() - oldH;
  if (dx || dy) {
    // Children hear of the size change first and Realign follows, so alignment has the last word
    // on aligned children.
    for (TControl* c : FControls) c->ParentResized(dx, dy);
    Realign();
  }
}

TRect TWinControl::ClientRect() const {
  // FNonClient holds border thicknesses, not a rectangle: 100 wide with 2 on each side gives 96,
  // and 3 wide gives 0 rather than -1.
  return Rect(0, 0, std::max(0, FWidth - FNonClient.Left - FNonClient.Right),
              std::max(0, FHeight - FNonClient.Top - FNonClient.Bottom));
}

TPoint TWinControl::ClientOrigin() const {
  // With a widget, Qt's own mapping gives the screen position; before that it is worked out by
  // TControl. Either way the left and top borders are added to reach the client area.
  if (FWidget) {
    const QPoint g = FWidget->mapToGlobal(QPoint(FNonClient.Left, FNonClient.Top));
    return TPoint(g.x(), g.y());
  }
  const TPoint o = TControl::ClientOrigin();
  return TPoint(o.X + FNonClient.Left, o.Y + FNonClient.Top);
}

void TWinControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // Sent once FVisible has changed, so handlers read the new value. Alignment is requested last,
  // because AlignControls skips hidden children and their space has to be given out again.
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  UpdateShowing();
  RequestAlign();
}

void TWinControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  TControl::SetEnabled(Value);
  // By now the control is disabled, so CanFocus already turns it down while the form looks for
  // another.
  if (!Value && Focused()) {
    if (auto* f = GetParentForm(this)) f->FocusNext(this);
  }
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Without a parent control or a parent window there is nothing to hold the widget, so it is
  // dropped while the old parent is still set.
  if (FWidget && !AParent && !FParentWindow) DestroyHandle();
  TControl::SetParent(AParent);
  UpdateShowing();
}

bool TWinControl::Showing() const {
  if (!FVisible) return false;
  // A child follows the flags up the chain, and the topmost control answers with its widget's real
  // visibility. A visible child on a hidden form is therefore not showing.
  if (FParent) return FParent->Showing();
  return FWidget && FWidget->isVisible();
}

void TWinControl::UpdateShowing() {
  if (FParent) {
    // Handles are made late: a hidden child gets its widget when it first becomes visible in a
    // parent that has one.
    if (FParent->HandleAllocated() && FVisible && !FWidget) HandleNeeded();
    if (FWidget) FWidget->setVisible(FVisible);
  }
}

void TWinControl::SetParentWindow(HWND Value) {
  if (Value == FParentWindow) return;
  FParentWindow = Value;
  // The widget is made again so that CreateParams picks up the new window. With a parent control
  // the value is only stored, since CreateParams prefers FParent.
  if (FWidget && !FParent) {
    DestroyHandle();
    if (Value) HandleNeeded();
  }
}

// ---- the handle -----------------------------------------------------------

TSysLocale& SysLocale() {
  // The system language is read once, on the first call, and later changes to it are not seen.
  // Callers share this one object and can alter it through the reference.
  static TSysLocale locale = [] {
    TSysLocale l;
    switch (QLocale::system().language()) {
      case QLocale::Chinese:
      case QLocale::Japanese:
      case QLocale::Korean:
        l.FarEast = true;
        break;
      case QLocale::Arabic:
      case QLocale::Hebrew:
      case QLocale::Persian:
      case QLocale::Urdu:
        l.MiddleEast = true;
        break;
      default:
        break;
    }
    return l;
  }();
  return locale;
}

HWND TWinControl::Handle() {
  // Asking for the handle creates it, with the parents' handles as well; HandleAllocated tests
  // without that effect.
  HandleNeeded();
  return FWidget;
}

void TWinControl::HandleNeeded() {
  if (!FWidget) CreateHandle();
}

void TWinControl::CreateHandle() {
  if (FWidget) return;
  // The parent goes first because CreateParams takes its FWidget as the parent window.
  if (FParent) FParent->HandleNeeded();
  if (FWidget) return;  // made while the parent made its children
  CreateWnd();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FVisible) Params.Style |= WS_VISIBLE;
  Params.ExStyle = 0;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->FWidget : FParentWindow;
  // With neither kind of parent the child style gives way to WS_POPUP, and CreateWindowHandle then
  // makes a top-level window.
  if (!FParent && !FParentWindow) Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  FStyle = params.Style;
  FExStyle = params.ExStyle;
  // A subclass that clears CS_DBLCLKS in CreateParams turns double clicks off for the control.
  if (!(params.WindowClass.style & CS_DBLCLKS)) FControlStyle.Exclude(csDoubleClicks);
  FControlState.Include(csCreating);
  CreateWindowHandle(params);
  FControlState.Exclude(csCreating);
  // Must follow the storing of FStyle and FExStyle, from which WMNCCalcSize works out the border.
  // Geometry and children come after it because their places depend on that border.
  UpdateNonClient();
  ApplyWidgetLooks();
  UpdateWidgetGeometry();
  // Children: graphic controls always, windowed ones that are showing.
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (w->Visible()) w->HandleNeeded();
    } else {
      c->UpdateWidget();
    }
  }
  // Sent after the visible windowed children have their handles, so a handler can use them.
  Perform(WM_CREATE);
  CreateWndDone();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  QWidget* parent = Params.WndParent;
  // WS_CHILD without a parent window is not enough: such a control is made as a top-level window.
  const bool child = (Params.Style & WS_CHILD) && parent;
  Qt::WindowFlags flags;
  FPopupWindow = false;
  if (!child) {
    // A caption is both of its bits (a border alone is WS_BORDER, one of
    // them): a bordered drop-down has no caption.
    const bool caption = (Params.Style & WS_CAPTION) == WS_CAPTION;
    if (Params.Style & WS_POPUP && !caption && !dynamic_cast<TCustomForm*>(this)) {
      // Drop-downs and popup lists (MakePopupWindow below).
      FPopupWindow = true;
    } else {
      flags = Qt::Window;
    }
    if (Params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  }
  // A popup gets no Qt parent, while another top-level window keeps its parent as its owner.
  auto* w = new TControlWidget(this, child ? parent : (FPopupWindow ? nullptr : parent), flags);
  if (FPopupWindow) {
    MakePopupWindow(w);
    if (Params.ExStyle & WS_EX_TOPMOST) w->setWindowFlag(Qt::WindowStaysOnTopHint);
  }
  if (!child && !Params.Caption.isEmpty()) w->setWindowTitle(Params.Caption);
  w->setEnabled(!(Params.Style & WS_DISABLED));
  // Set before the widget is shown, so events raised by showing find the handle in place. A
  // top-level window stays hidden here and is shown by other calls.
  FWidget = w;
  if (child) w->setVisible(FVisible);
}

void TWinControl::UpdateNonClient() {
  TRect r = Rect(0, 0, FWidth, FHeight);
  TMessage m(WM_NCCALCSIZE, 0, LPARAM(&r));
  // The rectangle starts as the whole window and the handlers shrink it; going through WndProc
  // lets a subclass take its own share. A 100 by 50 control cut to 2, 2, 98, 48 ends with a
  // thickness of 2 on each side.
  WndProc(m);
  FNonClient = TRect(r.Left, r.Top, FWidth - r.Right, FHeight - r.Bottom);
}

void TWinControl::WMNCCalcSize(TMessage& Message) {
  auto* r = reinterpret_cast<TRect*>(Message.LParam);
  if (!r) return;
  // The layers add up on each side: an FBorderWidth of 3, WS_BORDER and a client edge give 3 + 1 +
  // 2 = 6. WMNCPaint has to draw the same widths, or gaps or overdrawn client pixels appear.
  int b = FBorderWidth;
  if (FStyle & WS_BORDER) b += 1;
  if (FExStyle & WS_EX_CLIENTEDGE) b += 2;
  if (b) r->Inflate(-b, -b);
}

void TWinControl::WMNCPaint(TMessage& Message) {
  auto* dc = reinterpret_cast<TCanvas*>(Message.LParam);
  if (!dc) return;
  TRect r = Rect(0, 0, FWidth, FHeight);
  // Painting goes from the outside in: BF_ADJUST shrinks r past the edge, so the next layer starts
  // just inside it.
  if (FExStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (FStyle & WS_BORDER) {
    FrameRect(dc, r, clWindowFrame);
    r.Inflate(-1, -1);
  }
  if (FBorderWidth > 0) {
    TCanvas* c = dc;
    c->Brush()->SetColor(FColor);
    for (int i = 0; i < FBorderWidth; ++i) {
      c->FrameRect(r);
      r.Inflate(-1, -1);
    }
  }
}

void TWinControl::DestroyHandle() {
  if (!FWidget) return;
  // Children give up their widgets first, because deleting the parent's QWidget would delete
  // theirs and leave their FWidget pointing at freed memory. The control objects stay, and
  // CreateWnd makes the widgets of the visible ones again.
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->DestroyHandle();
    else
      c->DestroyWidget();
  }
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  FControlState.Include(csDestroyingHandle);
  // The base version must be named: an unqualified call would reach the override below, which
  // calls DestroyHandle and so comes back here without end.
  TControl::DestroyWidget();
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWidget() { DestroyHandle(); }

void TWinControl::RecreateWnd() {
  if (!FWidget) return;
  // Visibility and focus are noted now because they are lost with the widget. CreateWindowHandle
  // shows a child again by FVisible, but a control without a parent has to be shown here.
  const bool visible = FWidget->isVisible();
  const bool hadFocus = Focused();
  FControlState.Include(csRecreating);
  DestroyHandle();
  HandleNeeded();
  if (visible && !FParent) FWidget->show();
  FControlState.Exclude(csRecreating);
  if (hadFocus) SetFocus();
}

void TWinControl::CMRecreateWnd(TMessage&) { RecreateWnd(); }

void TWinControl::UpdateWidget() {
  if (FParent && FParent->HandleAllocated()) {
    if (FVisible && !FWidget) HandleNeeded();
    if (FWidget) {
      // A widget that sits in another parent's handle is rebuilt rather than moved, so
      // CreateParams runs again for the new parent.
      if (FWidget->parentWidget() != FParent->FWidget) {
        DestroyHandle();
        HandleNeeded();
      }
      UpdateWidgetGeometry();
      FWidget->setVisible(FVisible);
    }
  } else if (FParent) {
    // The parent has no handle, so this control gives up its own; CreateWnd of the parent makes it
    // again.
    DestroyHandle();
  }
}

void TWinControl::UpdateWidgetGeometry() {
  if (!FWidget) return;
  const TRect oldNc = FNonClient;
  UpdateNonClient();
  if (FParent || !FWidget->isWindow()) {
    TControl::UpdateWidgetGeometry();
  } else {
    if (auto* w = dynamic_cast<TControlWidget*>(FWidget))
      w->SetWindowGeometry(QRect(FLeft, FTop, FWidth, FHeight));
    else if (FWidget->geometry() != QRect(FLeft, FTop, FWidth, FHeight))
      FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
  }
  // A changed border moves the client origin: the children keep their Left and Top, but their
  // widgets must be placed anew.
  if (!(oldNc == FNonClient))
    for (TControl* c : FControls) c->UpdateWidgetGeometry();
}

void TWinControl::SetBorderWidth(int Value) {
  if (Value < 0 || Value == FBorderWidth) return;
  FBorderWidth = Value;
  UpdateWidgetGeometry();
  Realign();
  Invalidate();
}

void TWinControl::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  // A value set directly ends the following of the parent's setting.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) { Invalidate(); }

void TWinControl::SetParentBackground(bool Value) {
  if (Value)
    FControlStyle.Include(csParentBackground);
  else
    FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

// ---- inherited looks -------------------------------------------------------

void TWinControl::NotifyControls(UINT Msg) {
  // Works on a copy of the list, because a handler may add or remove children and so invalidate
  // the iterators of FControls.
  for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(Msg, 0, 0);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  // The brush is updated before the message goes on, and children are told last, when this
  // control's own colour is settled.
  FBrush->SetColor(FColor);
  TControl::CMColorChanged(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  TControl::CMBiDiModeChanged(Message);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& Message) {
  TControl::CMShowHintChanged(Message);
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

// ---- painting -------------------------------------------------------------

void TWinControl::Invalidate() {
  // Only queues a paint, and Qt merges several such calls into one; Update and Repaint paint
  // before they return.
  if (FWidget) FWidget->update();
}

void TWinControl::Update() {
  if (FWidget && FWidget->isVisible()) FWidget->repaint(FWidget->visibleRegion());
}

void TWinControl::Repaint() {
  if (FWidget) FWidget->repaint();
}

void TWinControl::ScrollBy(int DX, int DY) {
  // Children are moved through SetBounds, so their Left and Top change for good; ScrollWindow then
  // deals with the control's own pixels.
  for (TControl* c : FControls) c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  ScrollWindow(DX, DY);
}

void TWinControl::ScrollWindow(int DX, int DY, const TRect* R) {
  if (!FWidget) return;
  // R is in client coordinates and is shifted by the border. Without R the whole control is
  // repainted: QWidget::scroll without a rectangle would also move the child widgets, which
  // ScrollBy has already moved.
  if (R)
    FWidget->scroll(DX, DY, R->ToQRect().translated(FNonClient.Left, FNonClient.Top));
  else
    FWidget->update();
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  auto* dc = reinterpret_cast<TCanvas*>(Message.WParam);
  if (dc && FColor != clNone) {
    FBrush->SetColor(FColor);
    dc->Brush()->Assign(FBrush.get());
    // In bands: Qt's raster engine hands a fill of more than about a
    // hundred rows to its thread pool, whose start and wake-ups cost the
    // drawing thread more than the fill (a maximised window's first
    // picture waited for them).
    constexpr int kBand = 24;
    // A client area 60 high is filled as rows 0 to 24, 24 to 48 and 48 to 60; the std::min cuts
    // the last band to fit.
    const TRect client = ClientRect();
    for (int y = client.Top; y < client.Bottom; y += kBand)
      dc->FillRect(TRect(client.Left, y, client.Right, std::min(y + kBand, client.Bottom)));
  }
  // Reports the background as handled in each case, also when clNone or a missing canvas meant
  // that nothing was drawn.
  Message.Result = 1;
}

void TWinControl::PaintHandler(TMessage& Message) {
  auto* dc = reinterpret_cast<TCanvas*>(Message.WParam);
  if (dc) PaintWindow(dc);
}

void TWinControl::PaintWindow(HDC DC) {
  // Goes to DefaultHandler directly, since sending WM_PAINT through Dispatch would call
  // PaintHandler and return here.
  TMessage m(WM_PAINT, WPARAM(DC), 0);
  DefaultHandler(m);
}

// ---- dispatch -------------------------------------------------------------

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: PaintHandler(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); break;
    case WM_SYSKEYUP: WMSysKeyUp(Message); break;
    case WM_SYSCHAR: WMSysChar(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_MOUSEACTIVATE: WMMouseActivate(Message); break;
    case WM_COMMAND: WMCommand(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); break;
    case CN_KEYUP: CNKeyUp(Message); break;
    case CN_CHAR:
    case CN_SYSCHAR: CNChar(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); break;
    case CM_CHILDKEY: CMChildKey(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); break;
    case CM_RECREATEWND: CMRecreateWnd(Message); break;
    case CM_STYLECHANGED: CMStyleChanged(Message); break;
    // A message handled by a new method needs its own case above; otherwise it goes straight to
    // TControl.
    default: TControl::Dispatch(Message); break;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    // Zero means that the control makes no claim on the key, which is how CNKeyDown reads it
    // before offering the key to the form.
    case WM_GETDLGCODE:
    case CM_WANTSPECIALKEY:
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR: Message.Result = 0; break;
    case WM_SETTEXT:
      // LParam must point to a live String; it is read without a null check.
      FText = *reinterpret_cast<const String*>(Message.LParam);
      if (FWidget && FWidget->isWindow()) FWidget->setWindowTitle(FText);
      break;
    default: TControl::DefaultHandler(Message); break;
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (FWidget) FWidget->setVisible(FVisible);
}

void TWinControl::CMChildKey(TMessage& Message) {
  // The message climbs parent by parent until some handler keeps it; at the top Result stays as it
  // was.
  if (FParent) FParent->WndProc(Message);
}

void TWinControl::CMDialogKey(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMDialogChar(TMessage& Message) {
  // Searches depth first, as each child runs the same loop over its own children, and stops at the
  // first one that sets Result. Children that are not showing are passed over.
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Showing()) {
      w->WndProc(Message);
      if (Message.Result) return;
    }
  }
}

void TWinControl::CMFocusChanged(TMessage& Message) {
  // Unlike CMDialogChar this does not stop early: each windowed child gets the message, whatever
  // Result holds.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->WndProc(Message);
}

// ---- focus ----------------------------------------------------------------

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this));
  if (!form) return false;
  // One hidden or disabled parent is enough to refuse the focus. The walk stops at the form, whose
  // own flags are tested afterwards.
  for (const TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return form->Visible() && form->Enabled();
}

// The focus may sit in a Qt widget inside the handle (the standard controls
// wrap one): the control is focused when the nearest control handle above the
// focus widget is its own.
bool TWinControl::Focused() const {
  if (!FWidget) return false;
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (dynamic_cast<TControlWidget*>(w)) return w == FWidget;
  return false;
}

void TWinControl::SetFocus() {
  // The form carries out the change when there is one. Without a form the request climbs to the
  // topmost parent, which takes the focus itself.
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParent) {
    FParent->SetFocus();
  } else {
    HandleNeeded();
    FWidget->setFocus(Qt::OtherFocusReason);
  }
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  const auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!FParent) return;
  auto& l = FParent->FTabList;
  // Taken out before the clamp, so Value counts positions among the others: of three controls two
  // remain, and a Value of 5 becomes 2, the last place.
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  Value = std::clamp(Value, 0, int(l.size()));
  l.insert(l.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  // Each control comes just before its own children: a panel holding an edit, followed by a
  // button, gives panel, edit, button.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = int(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == CurControl) start = i;
  // When CurControl is not in the list, the start is chosen so that the first step lands on an
  // end: forward (n - 1 + 1) % n = 0, backward (0 - 1 + n) % n = n - 1.
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[i];
    // Back at the start, so no other control qualifies; CurControl itself is not returned.
    if (c == CurControl) break;
    if ((!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // CheckParent is the opposite of CheckTabStop: a search by tab stops covers all levels below
  // this control, and one without them stays among its direct children.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::WMSetFocus(TMessage& Message) {
  // Keeps the form's record right when the focus arrives from Qt rather than through SetFocus.
  if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
  DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- keys -----------------------------------------------------------------

void TWinControl::CNKeyDown(TMessage& Message) {
  // Starts as handled, so each early return below reports the key as used up; only reaching the
  // end sets 0 and leaves the key to the control.
  Message.Result = 1;
  if (IsShortCut(Message)) return;
  if (Perform(CM_CHILDKEY, Message.CharCode(), LPARAM(this)) != 0) return;
  UINT mask = 0;
  switch (Message.CharCode()) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The control can keep a navigation key by answering CM_WANTSPECIALKEY or by returning the
  // matching bit for WM_GETDLGCODE. If it does neither, as with the defaults for Tab, the form
  // gets CM_DIALOGKEY. Other keys have mask 0 and skip this.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode(), 0) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    if (TCustomForm* form = GetParentForm(this))
      if (form->Perform(CM_DIALOGKEY, Message.CharCode(), Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

bool TWinControl::DoKey(TMessage& Message, bool (TWinControl::*FormDoKey)(TMessage&),
                        const std::function<void(Word& Key)>& Handle) {
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview on, the form sees the key first and can use it up. The form != this test keeps
  // the form, which runs this same method, from calling itself without end.
  if (form && form != this && form->KeyPreview() && (form->*FormDoKey)(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  Word key = Message.CharCode();
  Handle(key);
  // The handler may have replaced the key, so it is written back for DefaultHandler to use. A
  // handler that sets it to 0 swallows the key, and the result is then true.
  Message.SetCharCode(key);
  return key == 0;
}

bool TWinControl::DoKeyDown(TMessage& Message) {
  return DoKey(Message, &TWinControl::DoKeyDown, [this](Word& Key) { KeyDown(Key, KeyboardStateToShiftState()); });
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  return DoKey(Message, &TWinControl::DoKeyPress, [this](Word& Key) {
    QChar ch{char16_t(Key)};
    KeyPress(ch);
    // Copied back so that DoKey sees what the handler made of the character, a zero included.
    Key = ch.unicode();
  });
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  return DoKey(Message, &TWinControl::DoKeyUp, [this](Word& Key) { KeyUp(Key, KeyboardStateToShiftState()); });
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(QChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  // Keys held with Alt raise the same OnKeyDown as plain ones; the Shift argument is what tells
  // them apart.
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

RTL_CLASS_IMPL(TWinControl)
