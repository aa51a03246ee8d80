// The row detail panel's settings and its window (RowDetailPanel.h).
#include "grid/RowDetailPanel.h"

#include "grid/DBGridEh.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/MessageQueue.h"

#include <algorithm>

// Keeps the settings of a data grid's detail panel and implements the child window that shows it.
// Most setters on the settings object store a value and call Changed, which has the grid update
// the panel; opening and closing go through the grid too. The window reserves its sizing bar and
// bevels outside the client area in WMNCCalcSize and paints them in WMNCPaint, so both must reckon
// the same sizes. Dragging the bar does not resize the window directly: it sets the height in the
// settings, and the grid follows.
RTL_CLASS_IMPL(TRowDetailPanelEh)
RTL_CLASS_IMPL(TRowDetailPanelControlEh)

// ---- the settings ----------------------------------------------------------------------------

TRowDetailPanelEh::TRowDetailPanelEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {
  // FixedColor is the starting colour, and IsColorStored compares with it; without a grid the
  // colour stays clBtnFace.
  if (FGrid) FColor = FGrid->FixedColor();
}

void TRowDetailPanelEh::Changed() {
  if (FGrid) FGrid->UpdateRowDetailPanel();
}

void TRowDetailPanelEh::SetActive(bool Value) {
  if (FActive == Value) return;
  // FActive is set before the panel is opened or closed, so the grid already sees the new state
  // when SetVisible calls it. At design time switching on also opens the panel, except during
  // loading.
  FActive = Value;
  if (FGrid) {
    const TComponentState state = FGrid->ComponentState();
    if (!Value)
      SetVisible(false);
    else if (state.Contains(csDesigning) && !state.Contains(csLoading))
      SetVisible(true);
  }
  Changed();
  if (FGrid) FGrid->LayoutChanged();
}

void TRowDetailPanelEh::SetVisible(bool Value) {
  // With a grid, FVisible is not touched here: the grid decides, and MarkVisible records the
  // outcome.
  if (FGrid)
    FGrid->SetRowDetailPanelVisible(Value);
  else
    FVisible = Value;
}

void TRowDetailPanelEh::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TRowDetailPanelEh::SetHeight(int Value) {
  // 0 keeps its meaning (down to the footer); the limits bound a height.
  if (Value != 0) {
    // With limits of 40 and 200, a value of 10 becomes 40 and 500 becomes 200. The maximum is
    // applied last, so it wins should it be below the minimum; a maximum of 0 means no upper
    // limit.
    Value = std::max(Value, FMinHeight);
    if (FMaxHeight > 0) Value = std::min(Value, FMaxHeight);
  }
  if (FHeight == Value) return;
  FHeight = Value;
  // The row takes the new height at once.
  if (FVisible) FRowExtent = 0;
  Changed();
}

void TRowDetailPanelEh::SetMinHeight(int Value) {
  if (FMinHeight == Value) return;
  FMinHeight = Value;
  if (FHeight < FMinHeight) SetHeight(FMinHeight);
  Changed();
}

void TRowDetailPanelEh::SetMaxHeight(int Value) {
  if (FMaxHeight == Value) return;
  FMaxHeight = Value;
  Changed();
}

void TRowDetailPanelEh::SetVertSizing(bool Value) {
  if (FVertSizing == Value) return;
  FVertSizing = Value;
  // A stored height above the limit is brought down here: 120 with a MaxHeight of 100 becomes 100.
  if (FMaxHeight > 0 && FHeight > FMaxHeight) SetHeight(FMaxHeight);
  Changed();
}

void TRowDetailPanelEh::SetSizingBarHeight(int Value) {
  if (FSizingBarHeight == Value) return;
  FSizingBarHeight = std::max(0, Value);
  Changed();
}

void TRowDetailPanelEh::SetSizingBarBeveled(bool Value) {
  if (FSizingBarBeveled == Value) return;
  FSizingBarBeveled = Value;
  Changed();
}

void TRowDetailPanelEh::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Changed();
}

// The grid's colour is looked up on each call rather than copied, so a change of it needs no
// update here.
TColor TRowDetailPanelEh::Color() const { return FParentColor && FGrid ? FGrid->Color() : FColor; }

void TRowDetailPanelEh::SetColor(TColor Value) {
  FParentColor = false;
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

bool TRowDetailPanelEh::IsColorStored() const { return !FParentColor && (!FGrid || FColor != FGrid->FixedColor()); }

void TRowDetailPanelEh::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  Changed();
}

bool TRowDetailPanelEh::ParentPopupMenu() const {
  // The flag lives in the window, not in the settings; while there is no window it reads as true
  // and setting it does nothing.
  TRowDetailPanelControlEh* w = FGrid ? FGrid->RowDetailPanelControl() : nullptr;
  return w ? w->ParentPopupMenu() : true;
}

void TRowDetailPanelEh::SetParentPopupMenu(bool Value) {
  if (TRowDetailPanelControlEh* w = FGrid ? FGrid->RowDetailPanelControl() : nullptr) w->SetParentPopupMenu(Value);
}

void TRowDetailPanelEh::SetActiveControl(TWinControl* Value) {
  if (FActiveControl == Value) return;
  FActiveControl = Value;
  // The grid is told when this control is destroyed, so that Forget can clear the pointer before
  // it dangles.
  if (Value && FGrid) Value->FreeNotification(FGrid);
}

void TRowDetailPanelEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TRowDetailPanelEh*>(Source)) {
    // This goes through the setter, so copying the value can also close an open panel.
    SetActive(src->Active());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- the window ------------------------------------------------------------------------------

TRowDetailPanelControlEh::TRowDetailPanelControlEh(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  SetBounds(0, 0, 185, 41);
}

void TRowDetailPanelControlEh::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TRowDetailPanelControlEh::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style applied in CreateParams, so the window has to be made again to
  // get it.
  RecreateWnd();
}

void TRowDetailPanelControlEh::SetVertSizing(bool Value) {
  if (FVertSizing == Value) return;
  FVertSizing = Value;
  // The bar takes its room from the client area in WMNCCalcSize; making the window again has that
  // room reckoned anew.
  RecreateWnd();
}

void TRowDetailPanelControlEh::SetSizingBarHeight(int Value) {
  if (FSizingBarHeight == Value) return;
  FSizingBarHeight = Value;
  RecreateWnd();
}

void TRowDetailPanelControlEh::SetSizingBarBeveled(bool Value) {
  if (FSizingBarBeveled == Value) return;
  FSizingBarBeveled = Value;
  // The bevel changes only how the bar is painted, not its size, so the window need not be made
  // again.
  if (HandleAllocated()) Invalidate();
}

void TRowDetailPanelControlEh::FrameChanged() {
  // Before the window exists there is nothing to redo: the frame fields are read when it is made.
  if (HandleAllocated()) RecreateWnd();
}

// The pixels the bevels take on each of their edges.
static int RowDetailBevelSize(TBevelKind Kind, TBevelCut Inner, TBevelCut Outer, int Width) {
  // A BevelWidth of 2 with both cuts set gives 4 pixels per edge. A bvSpace cut counts like a
  // drawn one.
  if (Kind == bkNone || Width <= 0) return 0;
  return (Inner != bvNone ? Width : 0) + (Outer != bvNone ? Width : 0);
}

void TRowDetailPanelControlEh::WMNCCalcSize(TMessage& Message) {
  TCustomControl::WMNCCalcSize(Message);
  // Both forms of this message's data begin with the rectangle to adjust, so one cast serves for
  // either. The inherited call has already run, and the bar and bevels come off what it left.
  auto* r = reinterpret_cast<TRect*>(Message.LParam);
  if (!r) return;
  // The bar is taken before the bevels, which therefore end above it. From Top 1 and Bottom 40 a
  // bar of 8 leaves Bottom 32; in a window too low for the bar the height stops at zero instead of
  // turning negative.
  if (FVertSizing) r->Bottom = std::max(r->Top, r->Bottom - FSizingBarHeight);
  const int size = RowDetailBevelSize(FBevelKind, FBevelInner, FBevelOuter, FBevelWidth);
  if (size == 0) return;
  if (FBevelEdges.Contains(beLeft)) r->Left += size;
  if (FBevelEdges.Contains(beTop)) r->Top += size;
  if (FBevelEdges.Contains(beRight)) r->Right -= size;
  if (FBevelEdges.Contains(beBottom)) r->Bottom -= size;
  r->Right = std::max(r->Left, r->Right);
  r->Bottom = std::max(r->Top, r->Bottom);
}

void TRowDetailPanelControlEh::WMNCPaint(TMessage& Message) {
  TCustomControl::WMNCPaint(Message);
  auto* dc = reinterpret_cast<TCanvas*>(Message.LParam);
  if (!dc) return;
  PaintBevels(dc);
  if (!FVertSizing) return;
  // The bar is painted inside a one-pixel frame. At a height of 150 with a bar of 8, y starts at
  // 141: the shadow line falls on 141, the highlight on 142, and the face fills 143 to 148.
  // Without the bevel the face starts at 141.
  int y = Height() - FSizingBarHeight - 1;
  const int left = 1, right = Width() - 1;
  if (FSizingBarBeveled) {
    dc->Pen()->SetColor(clBtnShadow);
    dc->MoveTo(left, y);
    dc->LineTo(right, y);
    ++y;
    dc->Pen()->SetColor(clBtnHighlight);
    dc->MoveTo(left, y);
    dc->LineTo(right, y);
    ++y;
  }
  dc->Brush()->SetStyle(bsSolid);
  dc->Brush()->SetColor(clBtnFace);
  dc->FillRect(TRect(left, y, right, Height() - 1));
}

// The bevels frame what lies inside the border and above the sizing bar:
// the outer cut, then the inner one, each BevelWidth lines deep (a bvSpace
// cut only takes its room); the room is first filled with the window's
// colour.
void TRowDetailPanelControlEh::PaintBevels(TCanvas* DC) {
  const int size = RowDetailBevelSize(FBevelKind, FBevelInner, FBevelOuter, FBevelWidth);
  if (size == 0) return;
  // This rectangle has to match the room WMNCCalcSize took: border first, then the sizing bar,
  // then the bevels.
  TRect r(0, 0, Width(), Height());
  if (FBorderStyle == bsSingle) r.Inflate(-1, -1);
  if (FVertSizing) r.Bottom -= FSizingBarHeight;
  if (r.IsEmpty()) return;
  unsigned edges = 0;
  if (FBevelEdges.Contains(beLeft)) edges |= BF_LEFT;
  if (FBevelEdges.Contains(beTop)) edges |= BF_TOP;
  if (FBevelEdges.Contains(beRight)) edges |= BF_RIGHT;
  if (FBevelEdges.Contains(beBottom)) edges |= BF_BOTTOM;
  if (edges == 0) return;
  TRect inner = r;
  if (edges & BF_LEFT) inner.Left += size;
  if (edges & BF_TOP) inner.Top += size;
  if (edges & BF_RIGHT) inner.Right -= size;
  if (edges & BF_BOTTOM) inner.Bottom -= size;
  DC->Brush()->SetStyle(bsSolid);
  DC->Brush()->SetColor(Color());
  // The top and bottom bands run the full width and the side bands fit between them, so no pixel
  // is filled twice. An edge without a bevel gives an empty band.
  for (const TRect& band :
       {TRect(r.Left, r.Top, r.Right, inner.Top), TRect(r.Left, inner.Bottom, r.Right, r.Bottom),
        TRect(r.Left, inner.Top, inner.Left, inner.Bottom), TRect(inner.Right, inner.Top, r.Right, inner.Bottom)})
    if (!band.IsEmpty()) DC->FillRect(band);
  const unsigned kind = FBevelKind == bkSoft ? unsigned(BF_SOFT) : FBevelKind == bkFlat ? unsigned(BF_FLAT) : 0u;
  // The rectangle is captured by reference and BF_ADJUST shrinks it with each line drawn, so every
  // line lands inside the one before and the inner cut starts where the outer one ended. Calling
  // the cuts in the other order would swap them.
  const auto cut = [&](TBevelCut Cut, unsigned Raised, unsigned Sunken) {
    if (Cut == bvNone) return;
    for (int i = 0; i < FBevelWidth; ++i) {
      if (Cut == bvSpace) {
        DrawEdge(DC, r, 0, edges | BF_ADJUST);
      } else {
        DrawEdge(DC, r, Cut == bvRaised ? Raised : Sunken, edges | kind | BF_ADJUST);
      }
    }
  };
  cut(FBevelOuter, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
  cut(FBevelInner, BDR_RAISEDINNER, BDR_SUNKENINNER);
}

int TRowDetailPanelControlEh::HitTest(int X, int Y) {
  FHitTest = TPoint(X, Y);
  // With a client height of 140 and a bar of 8, Y 133 is in the zone and 132 is not. While the
  // mouse is captured the answer is HTCLIENT and FSizeArea keeps its value, so a drag does not
  // lose it.
  if (FVertSizing && !MouseCapture() && Y > ClientHeight() - FSizingBarHeight) {
    FSizeArea = true;
    return HTBOTTOM;
  }
  if (!MouseCapture()) FSizeArea = false;
  return HTCLIENT;
}

void TRowDetailPanelControlEh::WMNCHitTest(TMessage& Message) {
  const TPoint p = ScreenToClient(TPoint(Message.XPos(), Message.YPos()));
  Message.Result = HitTest(p.X, p.Y);
}

void TRowDetailPanelControlEh::WMContextMenu(TMessage& Message) {
  // Without ParentPopupMenu the grid's menu does not show over the panel.
  if (!FParentPopupMenu && !PopupMenu()) {
    // A nonzero result marks the message as handled, so it goes no further. A menu of the panel's
    // own still opens through the inherited call.
    Message.Result = 1;
    return;
  }
  TCustomControl::WMContextMenu(Message);
}

void TRowDetailPanelControlEh::CMChildKey(TMessage& Message) {
  // This serves keys pressed in a control on the panel, while KeyDown does the same for the panel
  // itself. GetKeyState is negative while the key is down. Ctrl+Up gives the focus back to the
  // grid.
  if (Message.WParam == VK_UP && GetKeyState(VK_CONTROL) < 0 && !ComponentState().Contains(csDesigning)) {
    if (auto* grid = dynamic_cast<TWinControl*>(Parent()); grid && grid->CanFocus()) {
      grid->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::CMChildKey(Message);
}

void TRowDetailPanelControlEh::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_UP && Shift.Contains(ssCtrl) && !ComponentState().Contains(csDesigning)) {
    if (auto* grid = dynamic_cast<TWinControl*>(Parent()); grid && grid->CanFocus()) {
      grid->SetFocus();
      // Clearing the key keeps it from being handled again after the focus has moved.
      Key = 0;
      return;
    }
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TRowDetailPanelControlEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The mouse reaches the control also over the bar under the client area.
  if (Button == mbLeft && FVertSizing && Y >= ClientHeight()) {
    HitTest(X, Y);
    FDownGlobPos = TPoint(X, Y);
    // The distance from the bottom edge is kept so that the edge does not jump to the pointer.
    // Pressed at 145 in a window 150 high it is -5, and a move to 165 then asks for a height of
    // 170.
    FYDelta = Y - Height();
    FDragging = true;
    FSizeArea = true;
    // Capture keeps the moves coming when the pointer leaves the window during the drag.
    SetMouseCapture(true);
    return;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TRowDetailPanelControlEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragging) {
    // SetHeight bounds the value and has the grid update the panel. Without settings attached the
    // drag changes nothing.
    if (FSettings) FSettings->SetHeight(Y - FYDelta);
    return;
  }
  // The split cursor over the bar below the client area.
  const bool overBar = HitTest(X, Y) == HTBOTTOM && Y >= ClientHeight();
  // HitTest runs on every move outside a drag, which also keeps FSizeArea current.
  SetCursor(overBar ? crVSplit : crDefault);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TRowDetailPanelControlEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The height has followed each move, so the release only ends the drag and has nothing left to
  // apply.
  if (FDragging) {
    FDragging = false;
    FSizeArea = false;
    SetMouseCapture(false);
    return;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TRowDetailPanelControlEh::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  // The background is filled before the inherited painting, which would otherwise be covered by
  // it.
  C->FillRect(ClientRect());
  TCustomControl::Paint();
}
