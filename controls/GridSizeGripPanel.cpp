/*
 * Draws the corner grip and turns a left-button drag on it into new bounds for the top-level
 * window. The press records the window's size, its position and the mouse point; every move
 * computes the bounds afresh from that record, so rounding or clamping in one step does not carry
 * into the next. The release puts the mouse point back to (-1, -1), the value that stands for no
 * drag. Whether the grip works is not stored but asked again for painting, for the cursor and at
 * the press, since in automatic mode it depends on where the panel sits in the window.
 */
#include "controls/GridSizeGripPanel.h"

#include "controls/ColorFunctions.h"
#include "controls/SizeGrip.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

TSizeGripPanelEh::TSizeGripPanelEh(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetShowCaption(false);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
}

bool TSizeGripPanelEh::CheckGripActive() {
  switch (FGripActiveStatus) {
    case gasNeverEh: return false;
    case gasAlwaysEh: return true;
    default: return CheckInCorner();
  }
}

TWinControl* TSizeGripPanelEh::GetForm() {
  // Null when the panel has no parent, so callers test the result.
  TWinControl* c = Parent();
  while (c && c->Parent()) c = c->Parent();
  return c;
}

bool TSizeGripPanelEh::CheckInCorner() {
  TWinControl* form = GetForm();
  if (!form || !form->HandleAllocated() || !HandleAllocated()) return false;
  // A form is sizable by its border style; the other top-level windows that
  // hold a grid with a grip (drop-down windows) are sized by it.
  if (auto* f = dynamic_cast<TCustomForm*>(form))
    if (f->BorderStyle() != bsSizeable && f->BorderStyle() != bsSizeToolWin) return false;
  const bool rtl = UseRightToLeftAlignment();
  // Both corners are taken in screen coordinates, so the panel may be nested at any depth. With
  // the form's corner at (800, 600), a grip corner at (797, 600) passes and one at (796, 600) does
  // not.
  const TPoint formCorner = form->ClientToScreen(TPoint(rtl ? 0 : form->ClientWidth(), form->ClientHeight()));
  const TPoint gripCorner = ClientToScreen(TPoint(rtl ? 0 : ClientWidth(), ClientHeight()));
  return std::abs(formCorner.X - gripCorner.X) < 4 && std::abs(formCorner.Y - gripCorner.Y) < 4;
}

TSize TSizeGripPanelEh::MinFormSize() {
  TWinControl* form = GetForm();
  // A 17 by 17 grip gives 51 by 51; a MinWidth of 200 raises that to 200 by 51. The inner max
  // keeps the result above zero for a panel without size.
  int w = 3 * std::max(1, Width()), h = 3 * std::max(1, Height());
  if (form) {
    w = std::max(w, form->Constraints().MinWidth);
    h = std::max(h, form->Constraints().MinHeight);
  }
  return TSize(w, h);
}

void TSizeGripPanelEh::UpdateWindowRegion() {
  // Without a handle there is nothing to mask; CreateWnd calls this again, so a shape set earlier
  // still takes effect.
  if (!HandleAllocated()) return;
  QWidget* w = Handle();
  if (FTriangleWindow) {
    w->setMask(QRegion(SizeGripTriangleEh(FPosition, Width(), Height()), Qt::WindingFill));
  } else {
    w->clearMask();
  }
  UpdateCursor();
}

void TSizeGripPanelEh::UpdateCursor() {
  TCursor c = crDefault;
  if (CheckGripActive()) c = (FPosition == sgpTopLeft || FPosition == sgpBottomRight) ? crSizeNWSE : crSizeNESW;
  SetCursor(c);
}

void TSizeGripPanelEh::Resize() {
  TCustomPanel::Resize();
  // The triangle is built from Width and Height, so a new size needs a new mask.
  if (FTriangleWindow) UpdateWindowRegion();
  UpdateCursor();
}

void TSizeGripPanelEh::CreateWnd() {
  TCustomPanel::CreateWnd();
  UpdateWindowRegion();
  Invalidate();
}

void TSizeGripPanelEh::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(ClientRect());
  if (CheckGripActive()) DrawSizeGripEh(c, ClientRect(), FPosition);
}

// ---- resizing the window -------------------------------------------------------------

void TSizeGripPanelEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !CheckGripActive()) return;
  TWinControl* form = GetForm();
  if (!form) return;
  FInitFormSize = TPoint(form->Width(), form->Height());
  FInitFormPos = TPoint(form->Left(), form->Top());
  // Kept in screen coordinates because the panel itself moves with the window during the drag.
  FMouseMousePos = ClientToScreen(TPoint(X, Y));
}

void TSizeGripPanelEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  // Whether it works may have changed since it was placed (the window moved).
  if (FMouseMousePos == TPoint(-1, -1)) UpdateCursor();
  if (FMouseMousePos == TPoint(-1, -1) || !MouseCapture()) return;
  const TPoint p = ClientToScreen(TPoint(X, Y));
  if (p == FMouseMousePos) return;
  TWinControl* form = GetForm();
  if (!form) return;
  const int dx = p.X - FMouseMousePos.X, dy = p.Y - FMouseMousePos.Y;
  const int w0 = FInitFormSize.X, h0 = FInitFormSize.Y, l0 = FInitFormPos.X, t0 = FInitFormPos.Y;
  const TSize least = MinFormSize();
  const bool left = FPosition == sgpTopLeft || FPosition == sgpBottomLeft;
  const bool top = FPosition == sgpTopLeft || FPosition == sgpTopRight;
  // The window stops at its least size; the edge opposite the grip stays.
  const int w = std::max(least.cx, left ? w0 - dx : w0 + dx);
  const int h = std::max(least.cy, top ? h0 - dy : h0 + dy);
  // The left edge follows from the clamped width, which keeps the right edge still: from left 100
  // and width 300, a drag of 280 to the right with a least width of 51 gives width 51 and left
  // 349, so the right edge stays at 400.
  const int l = left ? l0 + w0 - w : l0;
  const int t = top ? t0 + h0 - h : t0;
  form->SetBounds(l, t, w, h);
  form->Update();
}

void TSizeGripPanelEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Cleared before the inherited call, so the drag is already over for whatever that call runs.
  FMouseMousePos = TPoint(-1, -1);
  TCustomPanel::MouseUp(Button, Shift, X, Y);
}

RTL_CLASS_IMPL(TSizeGripPanelEh)
