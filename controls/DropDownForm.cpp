/*
 * Places drop-down windows against a host rectangle and runs a borderless form as a popup with a
 * close button, a sizing bar and two grips. A run sizes and places the window first, then hands
 * the variables to InitForm, and calls ReturnParams only for mrOk. Execute pumps events until the
 * form has a result, hides or is left; ExecuteNomodal returns at once, and DoClose later delivers
 * the callback. The variables, system parameters and callback stay in the form's fields between
 * those two calls, so a close has to take them out before anything else can start a run.
 */
#include "controls/DropDownForm.h"

#include "controls/DynVars.h"
#include "controls/PopupWatch.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <map>

// ---- placement ----------------------------------------------------------------

namespace {

// The grip request names the window it tells: a grid that also posts itself
// layout requests under the message's number tells the two apart by it.
LPARAM TellsWindow(TWinControl* DropDownWin) { return LPARAM(DropDownWin); }

}  // namespace

// Only the size is applied to the window here; its position is just returned, and the caller has
// to move it. With a work area from 0 to 1000, a host at 900 to 920 and a height of 200, the
// window would end at 1120, so it goes above with y = 700.
TPoint AlignDropDownWindowRect(const TRect& MasterAbsRect, TWinControl* DropDownWin, TAlignment Align) {
  InitApplicationObjects();
  const TRect W = Screen->MonitorFromRect(MasterAbsRect)->WorkareaRect();
  int width = DropDownWin->Width(), height = DropDownWin->Height();
  int y;
  const bool fitsAbove = MasterAbsRect.Top - height >= W.Top;
  const bool passesBelow = MasterAbsRect.Bottom + height > W.Bottom;
  // The second case needs no test of passesBelow: a height that exceeds the room above also
  // exceeds the smaller room below.
  if ((passesBelow && fitsAbove) || (!fitsAbove && W.Bottom - MasterAbsRect.Bottom < MasterAbsRect.Top - W.Top)) {
    if (!fitsAbove) height = MasterAbsRect.Top - W.Top;
    y = MasterAbsRect.Top - height;
    DropDownWin->Perform(CMSetSizeGripChangePosition, sgcpToTop, TellsWindow(DropDownWin));
  } else {
    // Reached when neither side has the full height but below has at least as much room. A host at
    // 300 to 320 in a work area from 0 to 1000 leaves 680 below, so a window of 800 is cut to 680.
    if (passesBelow) height = W.Bottom - MasterAbsRect.Bottom;
    y = MasterAbsRect.Bottom;
    DropDownWin->Perform(CMSetSizeGripChangePosition, sgcpToBottom, TellsWindow(DropDownWin));
  }
  // The alignment uses the full width, before it is cut. Centring a width of 160 on a host from
  // 100 to 200 gives 100 - 60 / 2 = 70. A window then cut to the width of the work area ends at
  // W.Left through either correction below.
  int x = MasterAbsRect.Left;
  if (Align == taRightJustify)
    x = MasterAbsRect.Right - width;
  else if (Align == taCenter)
    x = MasterAbsRect.Left - (width - MasterAbsRect.Width()) / 2;
  width = std::min(width, W.Width());
  TSizeGripChangePosition side;
  if (x + width > W.Right) {
    x = W.Right - width;
    side = sgcpToLeft;
  } else if (x < W.Left) {
    x = W.Left;
    side = sgcpToRight;
  } else {
    // A right-aligned window has its free edge on the left, so its grip goes there; the two
    // corrections above likewise choose the side away from the edge the window was pushed against.
    side = Align == taRightJustify ? sgcpToLeft : sgcpToRight;
  }
  DropDownWin->Perform(CMSetSizeGripChangePosition, side, TellsWindow(DropDownWin));
  if (width != DropDownWin->Width() || height != DropDownWin->Height())
    DropDownWin->SetBounds(DropDownWin->Left(), DropDownWin->Top(), width, height);
  return TPoint(x, y);
}

TPoint AlignDropDownWindow(TWinControl* MasterWin, TWinControl* DropDownWin, TAlignment Align) {
  return AlignDropDownWindowRect(ClientToScreenRect(MasterWin), DropDownWin, Align);
}

// Unlike AlignDropDownWindowRect this moves the form itself, starts one pixel below the host, and
// goes above only when the form passes the bottom and there is more room above. The result becomes
// FDropLayout, on which the grips and InitElements depend.
bool TCustomDropDownFormEh::AdjustDropDownForm(const TRect& HostRect, TAlignment Align) {
  InitApplicationObjects();
  // The monitor the host is on, not the primary one.
  const TRect W = Screen->MonitorFromRect(HostRect)->WorkareaRect();
  int width = Width(), height = Height();
  int left = HostRect.Left, top = HostRect.Bottom + 1;
  if (Align == taRightJustify)
    left = HostRect.Right - width;
  else if (Align == taCenter)
    left = HostRect.Left - (width - HostRect.Width()) / 2;
  width = std::min(width, W.Width());
  // The left edge is applied last and wins.
  left = std::max(std::min(left, W.Right - width), W.Left);
  bool under = true;
  if (top + height > W.Bottom && W.Bottom - HostRect.Bottom < HostRect.Top - W.Top) {
    top = HostRect.Top - height;
    under = false;
  }
  // A form above the host loses height at its top, so its lower edge still touches the host: a
  // host at 300 and a height of 400 give top -100, which becomes top 0 and height 300.
  if (top < W.Top) {
    height -= W.Top - top;
    top = W.Top;
  }
  if (top + height > W.Bottom) height = W.Bottom - top;
  SetBounds(left, top, width, height);
  return under;
}

// ---- close button ---------------------------------------------------------------

TDDFCloseButtonEh::TDDFCloseButtonEh(TComponent* AOwner) : TCustomControlEh(AOwner) { SetBounds(0, 0, 17, 16); }

// The glyph is drawn in the largest centred square, so a client area of 17 by 16 gets 16 by 16.
void TDDFCloseButtonEh::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  const int s = std::min(ClientWidth(), ClientHeight());
  TRect r = Bounds((ClientWidth() - s) / 2, (ClientHeight() - s) / 2, s, s);
  UINT state = DFCS_CAPTIONCLOSE | DFCS_FLAT;
  if (FDown) state |= DFCS_CHECKED;
  if (FHot) state |= DFCS_HOT;
  DrawFrameControl(c, r, DFC_CAPTION, state);
}

void TDDFCloseButtonEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FDown = true;
  Invalidate();
}

// A click counts only if the press began on the button and the release is still inside it;
// dragging off cancels it. Close comes last, when the button's own state is settled, since closing
// can lead to the form being freed.
void TDDFCloseButtonEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool was = FDown;
  FDown = false;
  Invalidate();
  TCustomControlEh::MouseUp(Button, Shift, X, Y);
  if (!was || Button != mbLeft || !PtInRect(ClientRect(), TPoint(X, Y))) return;
  if (auto* form = dynamic_cast<TCustomForm*>(Parent())) form->Close();
}

void TDDFCloseButtonEh::CMMouseEnter(TMessage& Message) {
  TCustomControlEh::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TDDFCloseButtonEh::CMMouseLeave(TMessage& Message) {
  TCustomControlEh::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

// ---- sizing bar -------------------------------------------------------------------

TDDFSizingBarEh::TDDFSizingBarEh(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetShowCaption(false);
}

// The grab strip is 10 pixels once the bar is at least 10 high, otherwise half the bar: a height
// of 20 gives 10, a height of 8 gives 4.
void TDDFSizingBarEh::Resize() {
  TCustomPanel::Resize();
  FSizingArea = 2 * Height() > 18 ? 10 : Height() / 2;
}

// The strip lies on the outer edge of the bar, away from the form's content.
bool TDDFSizingBarEh::InSizingArea(int Y) const {
  return Align() == alBottom ? Y >= Height() - FSizingArea : Y < FSizingArea;
}

void TDDFSizingBarEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  // A negative Y means that no drag is going on; MouseMove tests for it.
  FMouseDownPos = Button == mbLeft && InSizingArea(Y) ? TPoint(X, Y) : TPoint(-1, -1);
}

void TDDFSizingBarEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  SetCursor(InSizingArea(Y) || FMouseDownPos.Y >= 0 ? crSizeNS : crDefault);
  if (!FHostControl || !Shift.Contains(ssLeft) || FMouseDownPos.Y < 0) return;
  // The bar moves along with the host edge it is aligned to, so the press position stays the
  // reference and d is only the step since the last resize.
  const int d = Y - FMouseDownPos.Y;
  if (d == 0) return;
  TWinControl* h = FHostControl;
  // The host keeps at least three bar heights. With a bar of 20 and a host of 70, a shrink by 15
  // stops at 60 at the bottom edge; at the top edge the step is dropped whole, because clamping
  // the height alone would shift the lower edge.
  if (Align() == alBottom)
    h->SetBounds(h->Left(), h->Top(), h->Width(), std::max(h->Height() + d, 3 * Height()));
  else if (h->Height() - d >= 3 * Height())
    h->SetBounds(h->Left(), h->Top() + d, h->Width(), h->Height() - d);
}

void TDDFSizingBarEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseDownPos = TPoint(-1, -1);
  TCustomPanel::MouseUp(Button, Shift, X, Y);
}

// ---- the form ---------------------------------------------------------------------

namespace {
// One registered instance per class; the map does not own the forms.
std::map<TClass, TCustomDropDownFormEh*>& GlobalRefs() {
  static std::map<TClass, TCustomDropDownFormEh*> refs;
  return refs;
}
}  // namespace

TCustomDropDownFormEh::TCustomDropDownFormEh(TComponent* AOwner)
    : TCustomForm(AOwner), FWatch(std::make_unique<TPopupWatchEh>()) {
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons{});
  // Lets the form see Esc before the focused child does.
  SetKeyPreview(true);
  // The elements are owned by the form and start hidden. InitElements shows those that
  // FormElements names, once the side of the host is known.
  FCloseButton = new TDDFCloseButtonEh(this);
  FCloseButton->SetVisible(false);
  FCloseButton->SetAnchors(TAnchors{akTop, akRight});
  FCloseButton->SetParent(this);
  FSizingBar = new TDDFSizingBarEh(this);
  FSizingBar->SetVisible(false);
  FSizingBar->SetHostControl(this);
  FSizingBar->SetParent(this);
  FSizeGrip = new TSizeGripEh(this);
  FSizeGrip->SetHostControl(this);
  FSizeGrip->SetVisible(false);
  FSizeGrip->SetParent(this);
  FSizeGrip2 = new TSizeGripEh(this);
  FSizeGrip2->SetHostControl(this);
  FSizeGrip2->SetPosition(sgpBottomLeft);
  FSizeGrip2->SetVisible(false);
  FSizeGrip2->SetParent(this);
  // A modal run must not be closed from here: the flag ends the loop in Execute, which then hides
  // the form and returns false.
  FWatch->OnOutside = [this](bool) {
    if (FModalMode)
      FModalDeactivated = true;
    else
      CloseOnDeactivate();
  };
  // Gives the focused widget inside the form, or nullptr. Qt does not count a widget as its own
  // ancestor, so focus on the window itself gives nullptr too.
  FWatch->KeyTarget = [this]() -> QWidget* {
    QWidget* w = HandleAllocated() ? Handle()->focusWidget() : nullptr;
    return w && Handle()->isAncestorOf(w) ? w : nullptr;
  };
}

TCustomDropDownFormEh::~TCustomDropDownFormEh() {
  // The watch's callbacks capture this form, so it is detached before the form goes.
  FWatch->Attach(nullptr);
  SetGlobalRef(nullptr);
}

TCustomDropDownFormEh* TCustomDropDownFormEh::GlobalRefOf(TClass AClass) {
  auto it = GlobalRefs().find(AClass);
  return it != GlobalRefs().end() ? it->second : nullptr;
}

// Creating an instance is the only way to learn whether the class shares one: a sharing class
// registers itself while it is constructed. If the new object is not what GetGlobalRef reports, it
// is deleted again.
TCustomDropDownFormEh* TCustomDropDownFormEh::SharedOf(TClass AClass) {
  TCustomDropDownFormEh* shared = GlobalRefOf(AClass);
  if (!shared) {
    InitApplicationObjects();
    auto* made = AClass->CreateAs<TCustomDropDownFormEh>(Application);
    shared = made->GetGlobalRef();
    if (shared != made) delete made;
  }
  return shared;
}

TCustomDropDownFormEh* TCustomDropDownFormEh::GetGlobalRef() { return GlobalRefOf(ClassType()); }

// The key is the class of this object, not of Value. Clearing removes the entry only if it is this
// instance, so a second form of the class cannot unregister the shared one.
void TCustomDropDownFormEh::SetGlobalRef(TCustomDropDownFormEh* Value) {
  if (Value)
    GlobalRefs()[ClassType()] = Value;
  else if (GlobalRefOf(ClassType()) == this)
    GlobalRefs().erase(ClassType());
}

void TCustomDropDownFormEh::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  if (!FDropDownMode) return;
  // The style is replaced, which drops any caption or frame; WS_EX_NOACTIVATE keeps the focus in
  // the opener when the popup is clicked.
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

void TCustomDropDownFormEh::CreateWnd() {
  TCustomForm::CreateWnd();
  if (FDropDownMode) {
    // A drop-down: no frame of the desktop's, never the active window.
    QWidget* w = Handle();
    // This also runs when a change of DropDownMode recreates the window, so the watch is tied to
    // the new handle each time.
    MakePopupWindow(w);
    w->setGeometry(BoundsRect().ToQRect());
    FWatch->Attach(w);
  } else {
    // An ordinary window must not close on a press outside it.
    FWatch->Attach(nullptr);
  }
  UpdateGrips();
}

void TCustomDropDownFormEh::WMNCCalcSize(TMessage& Message) {
  if (!FDropDownMode) return TCustomForm::WMNCCalcSize(Message);
  // Reserves the frame: with a border of 3, a window 200 wide has a client area of 194.
  if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) r->Inflate(-FBorderWidth, -FBorderWidth);
}

void TCustomDropDownFormEh::WMNCPaint(TMessage& Message) {
  if (!FDropDownMode) return TCustomForm::WMNCPaint(Message);
  if (auto* dc = reinterpret_cast<TCanvas*>(Message.LParam)) DrawBorder(dc, Rect(0, 0, Width(), Height()));
}

void TCustomDropDownFormEh::DrawBorder(TCanvas* Canvas, const TRect& R) {
  // Three one-pixel frames from the outside in: a dark shadow, then light.
  TRect r = R;
  const TColor colors[3] = {cl3DDkShadow, cl3DLight, cl3DLight};
  // The second bound keeps the index within the three colours.
  for (int i = 0; i < FBorderWidth && i < 3; ++i) {
    FrameRect(Canvas, r, colors[i]);
    r.Inflate(-1, -1);
  }
}

// The grips sit in the corners away from the host, where the form is free to grow.
void TCustomDropDownFormEh::PlaceGrips(bool Under) {
  FSizeGrip->SetPosition(Under ? sgpBottomRight : sgpTopRight);
  FSizeGrip2->SetPosition(Under ? sgpBottomLeft : sgpTopLeft);
}

void TCustomDropDownFormEh::UpdateGrips() {
  for (TSizeGripEh* g : {FSizeGrip, FSizeGrip2}) {
    // The null test lets a Resize pass that arrives before the constructor has made the grips.
    if (!g || !g->Visible()) continue;
    g->UpdatePosition();
    g->BringToFront();
  }
}

void TCustomDropDownFormEh::Resize() {
  TCustomForm::Resize();
  UpdateGrips();
  if (FDropDownMode) Invalidate();
}

// Needs FDropLayout and an existing window, because everything is laid out against the client
// size. The bar is hidden while it changes sides.
void TCustomDropDownFormEh::InitElements() {
  const bool under = FDropLayout == dlUnderControlEh;
  const int barHeight = GetSystemMetrics(SM_CYVSCROLL) + 3;
  FSizingBar->SetVisible(false);
  if (FFormElements.Contains(ddfeSizingBarEh)) {
    FSizingBar->BringToFront();
    if (under) {
      FSizingBar->SetBounds(0, ClientHeight(), ClientWidth(), barHeight);
      FSizingBar->SetAlign(alBottom);
    } else {
      FSizingBar->SetBounds(0, -1, ClientWidth(), barHeight);
      FSizingBar->SetAlign(alTop);
    }
    FSizingBar->SetVisible(true);
  }
  if (FFormElements.Contains(ddfeCloseButtonEh)) {
    TDDFCloseButtonEh* b = FCloseButton;
    b->BringToFront();
    // With a client width of 194 and a button of 17, this puts it at 174. Above the host it moves
    // to 160 to clear the top right grip; below the host with a sizing bar it sits on the bar at
    // the left, at 17 to clear the left grip or else at 2, and is anchored to the bottom so that
    // it follows the bar.
    b->SetBounds(ClientWidth() - b->Width() - 3, 2, b->Width(), b->Height());
    if (!under) {
      b->SetBounds(ClientWidth() - b->Width() - 17, 1, b->Width(), b->Height());
      b->SetAnchors(TAnchors{akTop, akRight});
    } else if (FFormElements.Contains(ddfeSizingBarEh)) {
      b->SetBounds(FFormElements.Contains(ddfeLeftGripEh) ? 17 : 2, ClientHeight() - b->Height() - 1, b->Width(),
                   b->Height());
      b->SetAnchors(TAnchors{akLeft, akBottom});
    } else {
      b->SetAnchors(TAnchors{akTop, akRight});
    }
    b->SetVisible(true);
  } else {
    FCloseButton->SetVisible(false);
  }
  FSizeGrip->SetVisible(FFormElements.Contains(ddfeRightGripEh));
  FSizeGrip2->SetVisible(FFormElements.Contains(ddfeLeftGripEh));
  // Has to follow the visibility changes, since hidden grips are skipped.
  UpdateGrips();
}

// The event is raised by this default only; an override that does not call it silences OnInitForm.
// ReturnParams works the same way.
void TCustomDropDownFormEh::InitForm(TComponent*, TDynVarsEh* DynParams) {
  if (OnInitForm) OnInitForm(this, DynParams);
}

void TCustomDropDownFormEh::ReturnParams(TComponent*, TDynVarsEh* DynParams) {
  if (OnReturnParams) OnReturnParams(this, DynParams);
}

// FModalMode holds for the whole call and is restored on return. It keeps DoClose from calling a
// callback and turns an outside press into a flag.
bool TCustomDropDownFormEh::Execute(TControl* RelativePosControl, TControl*, TAlignment Align, TDynVarsEh* DynParams) {
  TValueRestorer<bool> modal(FModalMode, true);
  SetInDynParams(DynParams);
  if (Showing()) Hide();
  HandleNeeded();
  const TRect host = ClientToScreenRect(RelativePosControl);
  FDropLayout = AdjustDropDownForm(host, Align) ? dlUnderControlEh : dlAboveControlEh;
  PlaceGrips(FDropLayout == dlUnderControlEh);
  InitForm(nullptr, DynParams);
  // A result left from an earlier run would end the loop at once.
  SetModalResult(mrNone);
  FModalDeactivated = false;
  TCustomForm::Show();
  // The run lasts while the form shows, has no result and was not left by a
  // press outside it.
  while (Showing() && ModalResult() == mrNone && !FModalDeactivated && !ComponentState().Contains(csDestroying) &&
         !(Application && Application->Terminated()))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // A result or an outside press ends the loop with the form still showing; Esc has already hidden
  // it.
  Hide();
  if (ModalResult() != mrOk) return false;
  ReturnParams(nullptr, DynParams);
  return true;
}

// Returns while the form is open. The form only stores DynParams and SysParams and passes them on
// to the callback, so both must live until then.
void TCustomDropDownFormEh::ExecuteNomodal(const TRect& RelativePosRect, TControl*, TAlignment Align,
                                           TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams,
                                           TDropDownFormCallbackProcEh CallbackProc) {
  // An earlier Show or ShowModal may have left the form an ordinary window or a dialog.
  SetBorderStyle(bsNone);
  SetDropDownMode(true);
  FModalMode = false;
  SetInDynParams(DynParams);
  FSysParams = SysParams;
  // Taken before the form shows, so that DoClose can give the focus back.
  FMasterForm = Screen->ActiveForm();
  if (Showing()) Hide();
  // The frame is known once the window exists: the elements align inside it.
  HandleNeeded();
  FDropLayout = AdjustDropDownForm(RelativePosRect, Align) ? dlUnderControlEh : dlAboveControlEh;
  PlaceGrips(FDropLayout == dlUnderControlEh);
  // Follows the placement, because it reads FDropLayout and the final client size.
  InitElements();
  InitForm(nullptr, DynParams);
  SetModalResult(mrNone);
  FCallbackProc = std::move(CallbackProc);
  TCustomForm::Show();
}

void TCustomDropDownFormEh::CloseOnDeactivate() {
  if (!FDropDownMode || FModalMode || FKeepFormVisible || FActivateClosing || !Showing()) return;
  if (InDestructionEh(this)) return;
  // The flag blocks a second close from within this one and tells DoClose to leave the focus
  // alone. ModalResult is not set, so a run left without a result counts as not accepted.
  TValueRestorer<bool> closing(FActivateClosing, true);
  TCustomForm::Close();
}

void TCustomDropDownFormEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomForm::KeyDown(Key, Shift);
  // The inherited handler runs first and can consume Esc by clearing Key. In a modal run hiding is
  // enough to end the loop; otherwise Close is needed to reach the callback.
  if (Key == VK_ESCAPE && FDropDownMode && Showing()) {
    Key = 0;
    SetModalResult(mrCancel);
    if (FModalMode)
      Hide();
    else
      TCustomForm::Close();
  }
}

// Ends a non-modal run: accepted values go into the variables, then the callback gets them. A
// modal run skips this, as Execute returns its own values.
void TCustomDropDownFormEh::DoClose(TCloseAction& Action) {
  if (!ComponentState().Contains(csDesigning)) {
    if (FSysParams && FSysParams->FreeFormOnClose()) Action = caFree;
    if (!FModalMode && FCallbackProc) {
      const bool accept = ModalResult() == mrOk;
      TDynVarsEh* vars = FDynParams;
      TDropDownFormSysParams* sys = FSysParams;
      if (accept) ReturnParams(nullptr, vars);
      // The callback and both pointers leave the fields before the call. The callback may delete
      // the objects or close the form again, and must find neither stale pointers nor itself still
      // registered.
      TDropDownFormCallbackProcEh callback = std::move(FCallbackProc);
      FCallbackProc = nullptr;
      FDynParams = nullptr;
      FSysParams = nullptr;
      FKeepRunOpen = false;
      callback(this, accept, vars, sys);
      if (FKeepRunOpen) {
        // The run goes on: the form keeps its variables and stays open.
        FKeepRunOpen = false;
        FDynParams = vars;
        FSysParams = sys;
        FCallbackProc = std::move(callback);
        SetModalResult(mrNone);
        // Overrides a caFree chosen above. Returning here also keeps FMasterForm, so the later
        // real close can still restore the focus.
        Action = caNone;
        return;
      }
    }
  }
  TCustomForm::DoClose(Action);
  // After a press outside, the focus belongs where the user pressed, not with the opener.
  if (FMasterForm && !FActivateClosing && FMasterForm->Showing()) FMasterForm->SetFocus();
  FMasterForm = nullptr;
}

void TCustomDropDownFormEh::Show() {
  // Recreates the window if there is one, now with an ordinary style and no outside watch.
  SetDropDownMode(false);
  TCustomForm::Show();
}

// Runs as a dialog without a callback: the variables are read before and written after the
// inherited call. The dialog border stays until ExecuteNomodal sets bsNone again.
TModalResult TCustomDropDownFormEh::ShowModal() {
  SetDropDownMode(false);
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  SetPosition(poScreenCenter);
  // No stored variables: the form reads an empty collection.
  std::unique_ptr<TDynVarsEh> own;
  TDynVarsEh* vars = FDynParams;
  if (!vars) {
    own = std::make_unique<TDynVarsEh>(nullptr);
    vars = own.get();
  }
  InitForm(nullptr, vars);
  const TModalResult result = TCustomForm::ShowModal();
  if (result == mrOk) ReturnParams(nullptr, vars);
  return result;
}

RTL_CLASS_IMPL(TDropDownFormSysParams)
RTL_CLASS_IMPL(TDDFCloseButtonEh)
RTL_CLASS_IMPL(TDDFSizingBarEh)
RTL_CLASS_IMPL(TCustomDropDownFormEh)
