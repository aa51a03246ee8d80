/*
 * Paints, shapes and runs a corner grip that resizes its host when dragged. A new position or a
 * newly made window leads to UpdateWindowRegion, which cuts the triangle, has UpdatePosition put
 * the grip into its corner and picks the cursor. MouseDown records the pointer and the host's
 * sizes, and MouseMove works out new bounds from that record rather than from the previous step,
 * so clamping at a limit leaves no drift. FTracking spans the drag.
 */
#include "controls/SizeGrip.h"

#include "controls/ColorFunctions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

TSizeGripPosition ChangedGripPositionEh(TSizeGripPosition From, TSizeGripChangePosition Request) {
  struct Move {
    TSizeGripChangePosition Request;
    TSizeGripPosition From, To;
  };
  // Each request has a row for the two corners on the opposite side. A grip already on the wanted
  // side matches no row and keeps its corner. Going from bottom right to top left takes two
  // requests, sgcpToTop and then sgcpToLeft.
  static const Move moves[] = {
      {sgcpToLeft, sgpTopRight, sgpTopLeft},       {sgcpToLeft, sgpBottomRight, sgpBottomLeft},
      {sgcpToRight, sgpTopLeft, sgpTopRight},      {sgcpToRight, sgpBottomLeft, sgpBottomRight},
      {sgcpToTop, sgpBottomRight, sgpTopRight},    {sgcpToTop, sgpBottomLeft, sgpTopLeft},
      {sgcpToBottom, sgpTopRight, sgpBottomRight}, {sgcpToBottom, sgpTopLeft, sgpBottomLeft},
  };
  for (const Move& m : moves)
    if (m.Request == Request && m.From == From) return m.To;
  return From;
}

QPolygon SizeGripTriangleEh(TSizeGripPosition Position, int W, int H) {
  // The right angle lies in the grip's own corner: a 16 x 16 grip at the bottom right gets (0,
  // 16), (16, 16), (16, 0).
  QPolygon poly;
  switch (Position) {
    case sgpBottomRight: poly << QPoint(0, H) << QPoint(W, H) << QPoint(W, 0); break;
    case sgpBottomLeft: poly << QPoint(W, H) << QPoint(0, H) << QPoint(0, 0); break;
    case sgpTopLeft: poly << QPoint(W - 1, 0) << QPoint(0, 0) << QPoint(0, H - 1); break;
    case sgpTopRight: poly << QPoint(W, H - 1) << QPoint(W, 0) << QPoint(1, 0); break;
  }
  return poly;
}

void DrawSizeGripEh(TCanvas* Canvas, const TRect& R, TSizeGripPosition Position) {
  TCanvasPainter p{Canvas};
  if (!p) return;
  const QRect r = R.ToQRect();
  // The widget style needs a running QApplication; under any other application object the cast
  // gives null and the ribs below are drawn.
  if (ThemesEnabled() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QStyleOptionSizeGrip opt;
    opt.rect = r;
    opt.palette = QApplication::palette();
    opt.state = QStyle::State_Enabled;
    switch (Position) {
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
  const bool right = Position == sgpTopRight || Position == sgpBottomRight;
  const bool topCorner = Position == sgpTopLeft || Position == sgpTopRight;
  // The ribs are laid out for the bottom right corner and mirrored for the others: x becomes width
  // - x on the left, y becomes height - y at the top.
  QTransform t;
  t.translate(r.left(), r.top());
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

// ---- TSizeGripEh ---------------------------------------------------------------

TSizeGripEh::TSizeGripEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL));
  SetColor(clBtnFace);
  SetCursor(crSizeNWSE);
}

void TSizeGripEh::ChangePosition(TSizeGripChangePosition NewPosition) {
  SetPosition(ChangedGripPositionEh(FPosition, NewPosition));
}

void TSizeGripEh::UpdatePosition() {
  TWinControl* host = HostControl();
  if (!host || !HandleAllocated()) return;
  // Placing the grip during a drag can bring in mouse moves; MouseMove ignores them while this
  // flag is set.
  TValueRestorer<bool> internal(FInternalMove, true);
  const int cw = host->ClientWidth(), ch = host->ClientHeight();
  int x = 0, y = 0;
  switch (FPosition) {
    case sgpTopLeft: break;
    case sgpTopRight: x = cw - Width(); break;
    case sgpBottomRight:
      x = cw - Width();
      y = ch - Height();
      break;
    case sgpBottomLeft: y = ch - Height(); break;
  }
  SetBounds(x, y, Width(), Height());
  Invalidate();
}

void TSizeGripEh::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  if (FTriangleWindow)
    Handle()->setMask(QRegion(SizeGripTriangleEh(FPosition, Width(), Height()), Qt::WindingFill));
  else
    Handle()->clearMask();
  UpdatePosition();
  SetCursor(FPosition == sgpTopLeft || FPosition == sgpBottomRight ? crSizeNWSE : crSizeNESW);
}

void TSizeGripEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  // A shape set before the window existed was skipped, so it is applied once the base class has
  // made the handle.
  UpdateWindowRegion();
}

void TSizeGripEh::Paint() {
  Canvas()->Brush()->SetColor(clBtnFace);
  Canvas()->FillRect(ClientRect());
  DrawSizeGripEh(Canvas(), ClientRect(), FPosition);
}

void TSizeGripEh::ParentResized() {
  if (OnParentResized) OnParentResized(this);
}

void TSizeGripEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
  TWinControl* host = HostControl();
  if (Button != mbLeft || !host) return;
  // Screen coordinates are needed because the grip travels with the corner, which would shift any
  // position measured inside it.
  FInitScreenMousePos = ClientToScreen(TPoint(X, Y));
  FLastPos = FInitScreenMousePos;
  FParentRect = TRect(host->ClientWidth(), host->ClientHeight(), host->Width(), host->Height());
  FTracking = true;
}

void TSizeGripEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseMove(Shift, X, Y);
  TWinControl* host = HostControl();
  if (!FTracking || !Shift.Contains(ssLeft) || FInternalMove || !host) return;
  const TPoint p = ClientToScreen(TPoint(X, Y));
  // The grip moving beneath a still pointer changes X and Y but not the screen point, so such a
  // move is dropped.
  if (p == FLastPos) return;
  FLastPos = p;
  const TRect wa = Screen->MonitorFromRect(ClientToScreenRect(host))->WorkareaRect();
  const int frameW = host->Width() - host->ClientWidth(), frameH = host->Height() - host->ClientHeight();
  // The host never gets smaller than its constraints or three grips.
  const int minW = std::max(host->Constraints().MinWidth, 3 * Width());
  const int minH = std::max(host->Constraints().MinHeight, 3 * Height());
  const int oldCW = host->ClientWidth(), oldCH = host->ClientHeight();
  int left = host->Left(), top = host->Top(), w = host->Width(), h = host->Height();
  // The host's outer edges on the screen (its frame counted once).
  const TPoint origin = host->ClientOrigin() - host->ClientOffset();
  if (FPosition == sgpTopRight || FPosition == sgpBottomRight) {
    // Left holds the client width at the press, so the frame is added for the outer width. With
    // 200, a frame of 10 and a pull of 30, c is 230 and w is 240; if that passes the work area by
    // 20, c drops to 210 and w to 220. The minimum is applied last and wins over the work area.
    int c = FParentRect.Left + (p.X - FInitScreenMousePos.X);
    const int outer = origin.X + c + frameW;
    if (outer > wa.Right) c -= outer - wa.Right;
    w = std::max(minW, c + frameW);
  } else {
    // Here c is the outer width, which Right holds. The left edge shifts by the change in width so
    // that the right edge stays put: 300 wide at left 100, pulled 20 to the left, becomes 320 wide
    // at 80.
    int c = FParentRect.Right + (FInitScreenMousePos.X - p.X);
    const int newLeft = origin.X + host->Width() - c;
    if (newLeft < wa.Left) c -= wa.Left - newLeft;
    c = std::max(minW, c);
    left += host->Width() - c;
    w = c;
  }
  if (FPosition == sgpTopLeft || FPosition == sgpTopRight) {
    int c = FParentRect.Bottom + (FInitScreenMousePos.Y - p.Y);
    const int newTop = origin.Y + host->Height() - c;
    if (newTop < wa.Top) c -= wa.Top - newTop;
    c = std::max(minH, c);
    top += host->Height() - c;
    h = c;
  } else {
    int c = FParentRect.Top + (p.Y - FInitScreenMousePos.Y);
    const int outer = origin.Y + c + frameH;
    if (outer > wa.Bottom) c -= outer - wa.Bottom;
    h = std::max(minH, c + frameH);
  }
  host->SetBounds(left, top, w, h);
  // Compared after SetBounds, so the event is raised only if the client area really changed, not
  // when a limit held it at the same size.
  if (host->ClientWidth() != oldCW || host->ClientHeight() != oldCH) ParentResized();
  UpdatePosition();
}

void TSizeGripEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FTracking = false;
  TCustomControlEh::MouseUp(Button, Shift, X, Y);
}

RTL_CLASS_IMPL(TSizeGripEh)
