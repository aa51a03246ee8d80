// TControl: geometry, state, looks and the mouse.
#include "platform/ui/Control.h"

#include "platform/ui/std/ActnList.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UIConsts.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

// Implements the behaviour shared by controls: position and size, properties inherited from the
// parent, an optional Qt widget, and messages. Setters store the new value first and then call
// Perform, which runs WndProc, Dispatch and a handler before it returns; the handler updates the
// widget and repaints. The fields are the master copy, and FWidget may be null at any time, so the
// code tests it and ApplyWidgetLooks and UpdateWidgetGeometry copy the fields into a newly made
// widget. Mouse messages take the same path and end in the On... events, while unhandled wheel and
// context menu messages climb to the parent.
TShiftState KeysToShiftState(Word Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_ALT) s.Include(ssAlt);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  // Kept alive until the function returns, so that it spans all six key reads below.
  const UiPrivate::TKeyStateSnapshot once;
  TShiftState s;
  // A negative result means that the key is down.
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// Climbs from Control itself, so a form passed in counts as its own parent form. Without TopForm
// the nearest form wins; with it the climb goes to the root and the outermost form wins. A null
// Control gives null.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  TCustomForm* found = nullptr;
  for (TControl* c = Control; c; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      found = f;
      if (!TopForm) return f;
    }
  }
  return found;
}

// Gives null for a null widget and for Qt widgets that are not a TControlWidget.
TControl* FindControlOfWidget(QWidget* Widget) {
  auto* w = dynamic_cast<TControlWidget*>(Widget);
  return w ? w->Control() : nullptr;
}

// Also null when the widget belongs to a graphic control, which is a TControl but not a
// TWinControl.
TWinControl* FindControl(HWND Handle) { return dynamic_cast<TWinControl*>(FindControlOfWidget(Handle)); }

// ---- TControl -------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // Changes made directly on the font object arrive here too, so FontChanged has to tell the
  // control's own updates from outside ones.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  Destroying();
  // Capture is released while the widget still exists. The first test keeps a null capture from
  // matching a control that has no widget.
  if (GetCapture() && GetCapture() == FWidget) ReleaseCapture();
  UiPrivate::ForgetControl(this);
  // Leaves the parent's list before the widget is deleted, so the parent keeps no pointer to a
  // dead control.
  if (FParent) FParent->RemoveControl(this);
  DestroyWidget();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Counterpart of the FreeNotification call in SetPopupMenu: it drops the pointer when the menu
  // goes away, so WMContextMenu cannot open a deleted menu.
  if (Operation == opRemove && AComponent == reinterpret_cast<TComponent*>(FPopupMenu)) FPopupMenu = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Checked before the old parent is left, so a refused call changes nothing.
  if (AParent == this) RaiseMsg<EInvalidOperation>(SControlParentSetToSelf);
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    // Insertion comes first because the calls below read FParent and do nothing while it is null.
    AParent->InsertControl(this);
    if (FParentFont) ParentFontChanged();
    if (FParentColor) ParentColorChanged();
    if (FParentBiDiMode) FBiDiMode = AParent->BiDiMode();
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // A limit of 0 means no limit. The maximum is applied after the minimum and wins a conflict:
  // with minimum 100 and maximum 80, a width of 90 becomes 100 and then 80.
  if (FConstraints.MinWidth > 0) AWidth = std::max(AWidth, FConstraints.MinWidth);
  if (FConstraints.MinHeight > 0) AHeight = std::max(AHeight, FConstraints.MinHeight);
  if (FConstraints.MaxWidth > 0) AWidth = std::min(AWidth, FConstraints.MaxWidth);
  if (FConstraints.MaxHeight > 0) AHeight = std::min(AHeight, FConstraints.MaxHeight);
  // CanResize gets the sizes by reference and may change them. A refusal restores the old size
  // only; a new position in the same call still takes effect.
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  // Compared after limiting, so a request that ends at the present bounds sends no messages. This
  // also ends the loop when a realign sets the same bounds again.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  const bool moved = ALeft != FLeft || ATop != FTop;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Fields and widget are both up to date before the messages go out, so handlers see the new
  // bounds.
  UpdateWidgetGeometry();
  if (moved) Perform(WM_MOVE, 0, MAKELPARAM(FLeft, FTop));
  if (sized) {
    Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
    Resize();
  }
  RequestAlign();
}

// The answer is yes unless an OnCanResize handler changes it.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool ok = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }
void TControl::SetClientSize(int W, int H) {
  const TRect c = ClientRect();
  // The difference between outer and client size is the frame, which is added back. With a width
  // of 104 and a client width of 100, asking for 150 sets 154.
  SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}

TPoint TControl::ClientOrigin() const {
  // Without a parent the position is itself the origin. Otherwise the parents' origins add up: a
  // parent origin of (100, 50) and a position of (10, 20) give (110, 70).
  if (!FParent) return TPoint(FLeft, FTop);
  const TPoint p = FParent->ClientOrigin();
  return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const { return P + ClientOrigin(); }
TPoint TControl::ScreenToClient(TPoint P) const { return P - ClientOrigin(); }

TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
  // Null stands for the direct parent; a control without one raises.
  if (!AParent) AParent = FParent;
  if (!AParent) RaiseMsg<EInvalidOperation>(SParentRequired, Name());
  TPoint r = P;
  const TControl* c = this;
  while (c && c != AParent) {
    r = r + TPoint(c->FLeft, c->FTop);
    c = c->FParent;
  }
  // The climb ran past the root without meeting AParent, so AParent is not among this control's
  // parents.
  if (!c) RaiseMsg<EInvalidOperation>(SNotAChildControl, Name(), AParent->Name());
  return r;
}

TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) const {
  // The mapping is a plain shift, so subtracting the mapped origin reverses it.
  const TPoint o = ClientToParent(TPoint(0, 0), AParent);
  return P - o;
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // Aligning discards the anchors. Returning to alNone later leaves left and top, not the earlier
  // set.
  if (Value != alNone) FAnchors = TAnchors{akLeft, akTop};
  RequestAlign();
}

void TControl::SetConstraints(const TSizeConstraints& Value) {
  FConstraints = Value;
  // Sends the present bounds through SetBounds again, so that the new limits apply at once.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  int w = FWidth, h = FHeight;
  // CanAutoSize receives the present size in w and h and may replace it; false leaves the bounds
  // alone.
  if (FAutoSize && CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::RequestAlign() {
  // Only an aligned control makes the parent lay out its children again.
  if (FParent && (FAlign != alNone)) FParent->Realign();
}

// Applies the parent's size change through the anchors; aligned controls are left to Realign. With
// DX 50, left and right anchors widen the control by 50, right alone moves it by 50, left alone
// does nothing, and neither moves it by 25.
void TControl::ParentResized(int DX, int DY) {
  if (FAlign != alNone || (DX == 0 && DY == 0)) return;
  int l = FLeft, t = FTop, w = FWidth, h = FHeight;
  if (FAnchors.Contains(akRight)) {
    if (FAnchors.Contains(akLeft))
      w += DX;
    else
      l += DX;
  } else if (!FAnchors.Contains(akLeft)) {
    // Integer division cuts toward zero, so a DX of 5 moves the control by 2.
    l += DX / 2;
  }
  if (FAnchors.Contains(akBottom)) {
    if (FAnchors.Contains(akTop))
      h += DY;
    else
      t += DY;
  } else if (!FAnchors.Contains(akTop)) {
    t += DY / 2;
  }
  // Goes through SetBounds, so constraints and OnCanResize still have their say.
  SetBounds(l, t, w, h);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  RequestAlign();
}

void TControl::Show() {
  // Parents are shown first, up to the root, because Showing requires every parent to be showing.
  if (FParent) FParent->Show();
  SetVisible(true);
}

// Here a control without a parent is not showing, whatever FVisible says.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const String& Value) {
  // Setting the same text again sends no CM_TEXTCHANGED.
  if (Value == GetText()) return;
  SetTextValue(Value);
  Perform(CM_TEXTCHANGED);
}

void TControl::FontChanged() {
  // A font change from outside ends the link to the parent's font; one made by ParentFontChanged
  // does not.
  if (!FUpdatingFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // Assign can come back through OnChange into FontChanged. The flag makes that call keep
  // FParentFont but still send CM_FONTCHANGED.
  FUpdatingFont = true;
  FFont->Assign(FParent->Font());
  FUpdatingFont = false;
  FParentFont = true;
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) {
    // Setting the same colour still ends the link to the parent, though nothing is repainted.
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  // Written directly because SetColor would clear FParentColor.
  FColor = FParent->Color();
  FParentColor = true;
  Perform(CM_COLORCHANGED);
  // Set again in case a handler of the message called SetColor and cleared it.
  FParentColor = true;
}

void TControl::SetShowHint(bool Value) {
  // Cleared before the comparison, so an explicit call counts as the control's own choice even
  // when the value is unchanged.
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  // Turning the link off keeps the present FShowHint and sends nothing.
  FParentShowHint = Value;
  // Back to the parent's setting (and the children of this one with it).
  if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value) reinterpret_cast<TComponent*>(Value)->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  FParentBiDiMode = Value;
  FollowParentBiDiMode();
}

void TControl::FollowParentBiDiMode() {
  // The message goes out only when the mode really differs from the parent's.
  if (FParentBiDiMode && FParent && FParent->BiDiMode() != FBiDiMode) {
    FBiDiMode = FParent->BiDiMode();
    Perform(CM_BIDIMODECHANGED);
    FParentBiDiMode = true;
  }
}

unsigned TControl::DrawTextBiDiModeFlags(unsigned Flags) const {
  if (UseRightToLeftAlignment()) {
    // DT_LEFT is 0, so this test means that neither right nor centre is set. Right-to-left
    // alignment swaps left and right and leaves centred text alone; the else keeps a flag just set
    // from being removed again.
    if ((Flags & (DT_LEFT | DT_RIGHT | DT_CENTER)) == DT_LEFT)
      Flags |= DT_RIGHT;
    else if (Flags & DT_RIGHT)
      Flags &= ~unsigned(DT_RIGHT);
  }
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  return Flags;
}

// ---- painting -------------------------------------------------------------

void TControl::Invalidate() {
  // Only schedules painting; Qt can merge several calls into one paint event.
  if (FWidget) FWidget->update();
}

void TControl::InvalidateRect(const TRect& R) {
  if (!FWidget) return;
  // R is in client coordinates; the widget's own start at the outer edge of
  // the frame, where the client area is painted shifted by the frame.
  TPoint o;
  // Only a TWinControl has a frame offset; other controls keep the initial o.
  if (const auto* w = dynamic_cast<const TWinControl*>(this)) o = w->ClientOffset();
  FWidget->update(R.ToQRect().translated(o.X, o.Y));
}

void TControl::Update() {
  if (FWidget) FWidget->repaint(QRect());
}

void TControl::Repaint() {
  // Paints before returning, unlike Invalidate.
  if (FWidget) FWidget->repaint();
}

void TControl::BringToFront() {
  if (FParent) {
    // The end of the parent's list is the top of the stack. The control must be in that list,
    // since erase may not be given the end iterator.
    auto& v = FParent->FControls;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
  }
  if (FWidget) FWidget->raise();
}

void TControl::SendToBack() {
  if (FParent) {
    auto& v = FParent->FControls;
    v.erase(std::find(v.begin(), v.end(), this));
    // The front of the list is the bottom of the stack.
    v.insert(v.begin(), this);
  }
  if (FWidget) FWidget->lower();
}

// ---- widgets --------------------------------------------------------------

void TControl::UpdateWidgetGeometry() {
  if (!FWidget) return;
  int x = FLeft, y = FTop;
  if (FParent) {
    // Positions count from the parent's client area, but Qt counts from the widget's outer edge.
    // With an offset of (2, 2), a control at (10, 10) goes to (12, 12).
    const TPoint o = FParent->ClientOffset();
    x += o.X;
    y += o.Y;
  }
  FWidget->setGeometry(x, y, FWidth, FHeight);
}

void TControl::UpdateWidget() {
  // Graphic controls: a widget while the parent has one.
  if (FParent && FParent->HandleAllocated()) {
    if (!FWidget) {
      auto* w = new TControlWidget(this, FParent->Handle());
      w->setAttribute(Qt::WA_NoSystemBackground);
      // Must be set before the two calls below, which return at once while FWidget is null.
      FWidget = w;
      ApplyWidgetLooks();
      UpdateWidgetGeometry();
      // Keep the stacking order of the parent's list.
      w->setVisible(FVisible);
    }
  } else {
    DestroyWidget();
  }
}

void TControl::DestroyWidget() {
  if (!FWidget) return;
  QWidget* w = FWidget;
  // Cleared before hiding and deleting, so that code called back meanwhile finds no widget instead
  // of a dying one.
  FWidget = nullptr;
  if (auto* cw = dynamic_cast<TControlWidget*>(w)) cw->Detach();
  w->hide();
  delete w;
}

void TControl::ApplyWidgetLooks() {
  if (!FWidget) return;
  FWidget->setEnabled(FEnabled);
  FWidget->setFont(FFont->Handle());
  // For the default cursor the widget's own is removed, and Qt then shows the parent widget's
  // cursor.
  if (FCursor != crDefault)
    FWidget->setCursor(CursorOf(FCursor));
  else
    FWidget->unsetCursor();
  FWidget->setLayoutDirection(UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight);
}

// ---- messages -------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Runs the handler at once, without a queue, so the result is ready on return.
  TMessage m(Msg, WParam, LParam);
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    // Without double clicks the second press is a plain press.
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        // The down, up and double click codes follow each other for each button, so one difference
        // serves all three: 0x203 becomes 0x201 and 0x206 becomes 0x204.
        case WM_MBUTTONDBLCLK: Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
        default: break;
      }
    }
  }
  Dispatch(Message);
}

// Sends each known message to its handler. A message without a case goes to DefaultHandler, so a
// new message needs a line here.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); break;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); break;
    case WM_MBUTTONUP: WMMButtonUp(Message); break;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_MOVE: WMMove(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); break;
    case CM_HINTSHOW: CMHintShow(Message); break;
    case CM_CANCELMODE: CMCancelMode(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    case CM_CURSORCHANGED: CMCursorChanged(Message); break;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(Message); break;
    default: DefaultHandler(Message); break;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: Message.Result = GetTextLen(); break;
    default: break;
  }
}

// ---- mouse ----------------------------------------------------------------

bool TControl::MouseCapture() const { return FWidget && GetCapture() == FWidget; }

void TControl::SetMouseCapture(bool Value) {
  if (Value == MouseCapture()) return;
  if (Value) {
    // A graphic control may have no widget yet. If UpdateWidget cannot make one because the parent
    // has none either, no capture is taken.
    if (!FWidget) UpdateWidget();
    if (FWidget) SetCapture(FWidget);
  } else {
    ReleaseCapture();
  }
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (FDragging) return;
  FDragging = true;
  if (Immediate) SetMouseCapture(true);
}

void TControl::EndDrag(bool Drop) {
  if (!FDragging) return;
  FDragging = false;
  // Releases the capture only when this control holds it.
  if (MouseCapture()) SetMouseCapture(false);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// The action decides whether this control is a target for it; false tells the caller that nothing
// ran.
bool TControl::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  // The general event comes first, and the up or down event runs only if that left the wheel
  // unhandled. A delta of 0 calls neither.
  if (!handled) {
    if (WheelDelta < 0)
      handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0)
      handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

namespace {

// Shared by the right and middle buttons. Fn picks the method, so it serves releases as well as
// presses, and Extra adds ssDouble for a double click.
void DoMouseDown(TControl* C, TMessage& M, TMouseButton Button, TShiftState Extra,
                 void (TControl::*Fn)(TMouseButton, TShiftState, int, int)) {
  (C->*Fn)(Button, KeysToShiftState(M.Keys()) + Extra, M.XPos(), M.YPos());
}

}  // namespace

// Press: take the capture, mark the click, then MouseDown.
void TControl::WMLButtonDown(TMessage& Message) {
  // Comes before the new marks are set, because a WM_CANCELMODE reaching this control would wipe
  // the capture and both button states.
  SendCancelMode(this);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  FControlState.Include(csLButtonDown);
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(mbLeft, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// Release: drop the capture, Click when the press was ours and the mouse is
// still inside, then MouseUp.
void TControl::WMLButtonUp(TMessage& Message) {
  // The capture is dropped before any event runs, so a Click handler does not start with the mouse
  // still held.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  FControlState.Exclude(csLButtonDown);
  if (FControlState.Contains(csClicked)) {
    // Cleared before Click, so that messages handled inside the event cannot fire it a second
    // time.
    FControlState.Exclude(csClicked);
    // A release outside the client area gives no Click, but MouseUp still follows.
    if (PtInRect(ClientRect(), Message.Pos())) Click();
  }
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseUp(mbLeft, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// Second press of a double click: DblClick, then MouseDown with ssDouble.
void TControl::WMLButtonDblClk(TMessage& Message) {
  SendCancelMode(this);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  FControlState.Include(csLButtonDown);
  // csClicked is not set here, so the release after a double click fires no second Click. The full
  // order is MouseDown, Click, MouseUp, DblClick, MouseDown, MouseUp.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(mbLeft, KeysToShiftState(Message.Keys()) + ssDouble, Message.XPos(), Message.YPos());
}

// Unlike the left button, the right and middle ones take no capture and never lead to Click.
void TControl::WMRButtonDown(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) DoMouseDown(this, Message, mbRight, {}, &TControl::MouseDown);
}

void TControl::WMRButtonUp(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) DoMouseDown(this, Message, mbRight, {}, &TControl::MouseUp);
}

void TControl::WMRButtonDblClk(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) DoMouseDown(this, Message, mbRight, {ssDouble}, &TControl::MouseDown);
}

void TControl::WMMButtonDown(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) DoMouseDown(this, Message, mbMiddle, {}, &TControl::MouseDown);
}

void TControl::WMMButtonUp(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) DoMouseDown(this, Message, mbMiddle, {}, &TControl::MouseUp);
}

void TControl::WMMButtonDblClk(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) DoMouseDown(this, Message, mbMiddle, {ssDouble}, &TControl::MouseDown);
}

void TControl::WMMouseMove(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMMouseWheel(TMessage& Message) {
  TMessage m(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  // Sent through WndProc rather than straight to the handler, so that WndProc overrides see the
  // CM_MOUSEWHEEL form too.
  WndProc(m);
  Message.Result = m.Result;
}

void TControl::CMMouseWheel(TMessage& Message) {
  const TShiftState shift = KeysToShiftState(Message.Keys());
  const TPoint pos(Message.XPos(), Message.YPos());
  if (DoMouseWheel(shift, Message.WheelDelta(), pos)) {
    Message.Result = 1;
  } else if (FParent) {
    // An unhandled turn climbs parent by parent with the same parameters, until one control
    // handles it and reports 1.
    Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  }
}

void TControl::WMContextMenu(TMessage& Message) {
  TPoint pos(Message.XPos(), Message.YPos());
  // (-1, -1): asked by the keyboard; the control chooses the place.
  const bool keyboard = pos.X == -1 && pos.Y == -1;
  bool handled = false;
  // The handler gets client coordinates, except for a keyboard request, which it can recognise by
  // (-1, -1).
  DoContextPopup(keyboard ? pos : ScreenToClient(pos), handled);
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  // A keyboard request opens the menu at the middle of the control: for 80 by 20 that is (40, 10),
  // converted to the screen.
  if (keyboard) pos = ClientToScreen(TPoint(Width() / 2, Height() / 2));
  if (FPopupMenu && TPopupMenuHooks::Popup) {
    TPopupMenuHooks::Popup(FPopupMenu, this, pos);
    Message.Result = 1;
  } else if (FParent) {
    // The message still holds its original coordinates, so a parent sees a keyboard request as
    // such and uses its own middle. The first control with a menu ends the climb.
    FParent->WndProc(Message);
  }
}

void TControl::WMCancelMode(TMessage& Message) {
  if (MouseCapture()) SetMouseCapture(false);
  // Forgets the press, so a later release does not count as a click.
  FControlState.Exclude(csClicked);
  FControlState.Exclude(csLButtonDown);
}

void TControl::WMPaint(TMessage& Message) { DefaultHandler(Message); }

void TControl::WMSetCursor(TMessage& Message) { DefaultHandler(Message); }

void TControl::WMNCHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

void TControl::CMMouseEnter(TMessage& Message) {
  // Parents are told first. LParam names the control that was entered: a parent whose address
  // differs only passes the message on, while 0 makes every control on the way react.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam);
  if (Message.LParam == 0 || Message.LParam == LPARAM(this)) {
    FMouseInControl = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam);
  // The same address test as on entering, so the flag and event change only for the control that
  // is meant.
  if (Message.LParam == 0 || Message.LParam == LPARAM(this)) {
    FMouseInControl = false;
    if (OnMouseLeave) OnMouseLeave(this);
  }
}

void TControl::CMEnabledChanged(TMessage&) {
  // A control without a widget loses nothing here: ApplyWidgetLooks sets the state when one is
  // made.
  if (FWidget) FWidget->setEnabled(FEnabled);
  Invalidate();
}

void TControl::CMVisibleChanged(TMessage&) {
  if (FWidget) FWidget->setVisible(FVisible);
}

void TControl::CMFontChanged(TMessage&) {
  if (FWidget) FWidget->setFont(FFont->Handle());
  Invalidate();
}

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMTextChanged(TMessage&) {
  // Only a top-level widget has a title to update; for the others the repaint is enough.
  if (FWidget && FWidget->isWindow()) FWidget->setWindowTitle(GetText());
  Invalidate();
}

void TControl::CMShowHintChanged(TMessage&) {}

void TControl::CMParentFontChanged(TMessage&) { ParentFontChanged(); }

void TControl::CMParentColorChanged(TMessage&) { ParentColorChanged(); }

void TControl::CMParentShowHintChanged(TMessage&) {
  // The comparison stops the message where the setting already matches the parent's.
  if (FParentShowHint && FParent && FShowHint != FParent->ShowHint()) {
    FShowHint = FParent->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
    // Set again in case a handler called SetShowHint, which clears the link.
    FParentShowHint = true;
  }
}

void TControl::CMBiDiModeChanged(TMessage&) {
  // Alignment decides the widget's direction, not the reading order used for DT_RTLREADING.
  if (FWidget) FWidget->setLayoutDirection(UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight);
  Invalidate();
}

void TControl::CMParentBiDiModeChanged(TMessage&) { FollowParentBiDiMode(); }

void TControl::CMCursorChanged(TMessage&) {
  // A widget made later gets its cursor from ApplyWidgetLooks.
  if (!FWidget) return;
  if (FCursor != crDefault)
    FWidget->setCursor(CursorOf(FCursor));
  else
    FWidget->unsetCursor();
}

RTL_CLASS_IMPL(TControl)
