#include "controls/GridSizeGripPanel.h"

#include "controls/ColorFunctions.h"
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

void TSizeGripPanelEh::SetTriangleWindow(bool Value) {
  if (Value == FTriangleWindow) return;
  FTriangleWindow = Value;
  UpdateWindowRegion();
}

void TSizeGripPanelEh::SetGripActiveStatus(TGripActiveStatusEh Value) {
  if (Value == FGripActiveStatus) return;
  FGripActiveStatus = Value;
  UpdateCursor();
  Invalidate();
}

void TSizeGripPanelEh::SetPosition(TSizeGripPostionEh Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  UpdateWindowRegion();
  Invalidate();
}

bool TSizeGripPanelEh::CheckGripActive() {
  switch (FGripActiveStatus) {
    case gasNeverEh: return false;
    case gasAlwaysEh: return true;
    default: return CheckInCorner();
  }
}

TWinControl* TSizeGripPanelEh::GetForm() {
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
  const TPoint formCorner = form->ClientToScreen(TPoint(rtl ? 0 : form->ClientWidth(), form->ClientHeight()));
  const TPoint gripCorner = ClientToScreen(TPoint(rtl ? 0 : ClientWidth(), ClientHeight()));
  return std::abs(formCorner.X - gripCorner.X) < 4 && std::abs(formCorner.Y - gripCorner.Y) < 4;
}

TSize TSizeGripPanelEh::MinFormSize() {
  TWinControl* form = GetForm();
  int w = 3 * std::max(1, Width()), h = 3 * std::max(1, Height());
  if (form) {
    w = std::max(w, form->Constraints().MinWidth);
    h = std::max(h, form->Constraints().MinHeight);
  }
  return TSize(w, h);
}

void TSizeGripPanelEh::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  QWidget* w = Handle();
  if (FTriangleWindow) {
    const int W = Width(), H = Height();
    QPolygon poly;
    switch (FPosition) {
      case sgpBottomRight: poly << QPoint(0, H) << QPoint(W, H) << QPoint(W, 0); break;
      case sgpBottomLeft: poly << QPoint(W, H) << QPoint(0, H) << QPoint(0, 0); break;
      case sgpTopLeft: poly << QPoint(W - 1, 0) << QPoint(0, 0) << QPoint(0, H - 1); break;
      case sgpTopRight: poly << QPoint(W, H - 1) << QPoint(W, 0) << QPoint(1, 0); break;
    }
    w->setMask(QRegion(poly, Qt::WindingFill));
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
  if (!CheckGripActive()) return;
  TCanvasPainter p{c};
  if (!p) return;
  const QRect r = ClientRect().ToQRect();
  if (ThemesEnabled() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QStyleOptionSizeGrip opt;
    opt.rect = r;
    opt.palette = QApplication::palette();
    opt.state = QStyle::State_Enabled;
    switch (FPosition) {
      case sgpTopLeft: opt.corner = Qt::TopLeftCorner; break;
      case sgpTopRight: opt.corner = Qt::TopRightCorner; break;
      case sgpBottomLeft: opt.corner = Qt::BottomLeftCorner; break;
      default: opt.corner = Qt::BottomRightCorner; break;
    }
    QApplication::style()->drawControl(QStyle::CE_SizeGrip, &opt, p.Get());
    return;
  }
  // The classic grip: ribs parallel to the diagonal that faces the corner,
  // highlight, shadow, shadow, face; the top corners upside down.
  const QColor colors[4] = {ToQColor(clBtnHighlight), ToQColor(clBtnShadow), ToQColor(clBtnShadow),
                            ToQColor(clBtnFace)};
  p->save();
  const bool right = FPosition == sgpTopRight || FPosition == sgpBottomRight;
  const bool topCorner = FPosition == sgpTopLeft || FPosition == sgpTopRight;
  QTransform t;
  if (!right) t.translate(r.width(), 0).scale(-1, 1);
  if (topCorner) t.translate(0, r.height()).scale(1, -1);
  p->setTransform(t, true);
  const int W = r.width(), H = r.height();
  for (int i = 0; i < W; ++i) {
    p->setPen(colors[i % 4]);
    // From the left of the bottom edge up to the top of the right edge,
    // one pixel nearer the corner each time.
    p->drawLine(QPoint(i, H), QPoint(W, H - (W - i)));
  }
  p->restore();
}

// ---- resizing the window -------------------------------------------------------------

void TSizeGripPanelEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !CheckGripActive()) return;
  TWinControl* form = GetForm();
  if (!form) return;
  FInitFormSize = TPoint(form->Width(), form->Height());
  FInitFormPos = TPoint(form->Left(), form->Top());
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
  const int l = left ? l0 + w0 - w : l0;
  const int t = top ? t0 + h0 - h : t0;
  form->SetBounds(l, t, w, h);
  form->Update();
}

void TSizeGripPanelEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseMousePos = TPoint(-1, -1);
  TCustomPanel::MouseUp(Button, Shift, X, Y);
}
