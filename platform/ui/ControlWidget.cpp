// Qt events to messages.
#include "platform/ui/ControlWidget.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QImage>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>

namespace {

Qt::CursorShape ShapeOf(TCursor c) {
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit: return c == crVSplit ? Qt::SplitVCursor : Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

namespace {

QHash<TCursor, QCursor>& CustomCursors() {
  static QHash<TCursor, QCursor> cursors;
  return cursors;
}

}  // namespace

QCursor CursorOf(TCursor c) {
  if (const auto it = CustomCursors().constFind(c); it != CustomCursors().constEnd()) return *it;
  return QCursor(ShapeOf(c));
}

void SetCustomCursor(TCursor Cursor, const QCursor& Value) { CustomCursors().insert(Cursor, Value); }

namespace {

Word MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods) {
  Word k = 0;
  if (Buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (Buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (Mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (Mods & Qt::ControlModifier) k |= MK_CONTROL;
  if (Mods & Qt::AltModifier) k |= MK_ALT;
  return k;
}

}  // namespace

namespace {

// The frame of the windows shown so far (all alike under one window manager).
QMargins& LastFrameMargins() {
  static QMargins frame;
  return frame;
}

}  // namespace

TControlWidget::TControlWidget(TControl* Control, QWidget* Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Flags), FControl(Control) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

TControlWidget::~TControlWidget() {
  if (FControl && FControl->FWidget == this) FControl->FWidget = nullptr;
}

void TControlWidget::MapNewPicture() {
#ifdef MADV_POPULATE_WRITE
  QBackingStore* store = backingStore();
  auto* picture = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
  if (!picture || picture->constBits() == FMappedPicture) return;
  FMappedPicture = picture->constBits();
  // A new maximised window's picture is some 8 MB of memory not yet
  // mapped: written for the first time, each of its 2,000 pages costs the
  // drawing thread a fault of its own. Mapped in one call it costs a tenth
  // of that; the pixels are not touched. Only whole pages inside the
  // picture are asked for; a kernel without this call refuses it, and the
  // pages then come as they are written.
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto from = (std::uintptr_t(picture->constBits()) + page - 1) / page * page;
  const auto to = (std::uintptr_t(picture->constBits()) + std::uintptr_t(picture->sizeInBytes())) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

void TControlWidget::paintEvent(QPaintEvent*) {
  // A window painted without a frame anywhere: no window manager places it,
  // it stands where it was asked.
  if (FPlacePending && KnownFrameMargins().isNull() && LastFrameMargins().isNull()) FPlacePending = false;
  if (!FControl) return;
  if (isWindow()) MapNewPicture();
  QPainter painter(this);
  TCanvas dc;
  auto* win = dynamic_cast<TWinControl*>(FControl);
  const TRect& nc = win ? win->FNonClient : TRect();
  if (win && (nc.Left || nc.Top || nc.Right || nc.Bottom)) {
    // The frame in widget coordinates, then the client area at its origin.
    {
      TCanvasBinding frame(&dc, &painter);
      TMessage ncPaint(WM_NCPAINT, 0, LPARAM(&dc));
      FControl->WndProc(ncPaint);
    }
    if (!FControl) return;
    const TRect client = win->ClientRect();
    painter.setClipRect(QRect(nc.Left, nc.Top, client.Width(), client.Height()));
    painter.translate(nc.Left, nc.Top);
  }
  TCanvasBinding client(&dc, &painter);
  if (win) {
    TMessage erase(WM_ERASEBKGND, WPARAM(&dc), 0);
    FControl->WndProc(erase);
    dc.Refresh();
  }
  if (FControl) {
    TMessage paint(WM_PAINT, WPARAM(&dc), 0);
    FControl->WndProc(paint);
  }
}

void TControlWidget::Mouse(QEvent* E) {
  auto* me = static_cast<QMouseEvent*>(E);
  UiPrivate::SetMessageTime(DWORD(me->timestamp()));
  QPoint pos = me->position().toPoint();
  if (auto* win = dynamic_cast<TWinControl*>(FControl)) pos -= QPoint(win->FNonClient.Left, win->FNonClient.Top);
  const LPARAM lp = MAKELPARAM(pos.x(), pos.y());
  UINT msg = 0;
  Qt::MouseButtons buttons = me->buttons();
  switch (E->type()) {
    case QEvent::MouseMove: msg = WM_MOUSEMOVE; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const bool dbl = E->type() == QEvent::MouseButtonDblClick;
      if (me->button() == Qt::LeftButton) {
        msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        UiPrivate::SetKeyDown(VK_LBUTTON, true);
      } else if (me->button() == Qt::RightButton) {
        msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        UiPrivate::SetKeyDown(VK_RBUTTON, true);
      } else if (me->button() == Qt::MiddleButton) {
        msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        UiPrivate::SetKeyDown(VK_MBUTTON, true);
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (me->button() == Qt::LeftButton) {
        msg = WM_LBUTTONUP;
        UiPrivate::SetKeyDown(VK_LBUTTON, false);
      } else if (me->button() == Qt::RightButton) {
        msg = WM_RBUTTONUP;
        UiPrivate::SetKeyDown(VK_RBUTTON, false);
      } else if (me->button() == Qt::MiddleButton) {
        msg = WM_MBUTTONUP;
        UiPrivate::SetKeyDown(VK_MBUTTON, false);
      }
      break;
    default: break;
  }
  if (!msg) return;
  // The capture holder gets the mouse wherever it is.
  TControl* target = FControl;
  if (HWND cap = GetCapture(); cap && cap != this) {
    if (TControl* c = FindControlOfWidget(cap)) {
      target = c;
      QPoint p = cap->mapFromGlobal(me->globalPosition().toPoint());
      if (auto* win = dynamic_cast<TWinControl*>(c)) p -= QPoint(win->FNonClient.Left, win->FNonClient.Top);
      TMessage m(msg, MouseKeys(buttons, me->modifiers()), MAKELPARAM(p.x(), p.y()));
      target->WndProc(m);
      return;
    }
  }
  TMessage m(msg, MouseKeys(buttons, me->modifiers()), lp);
  QPointer<QWidget> alive(this);
  target->WndProc(m);
  // A right click asks for the context menu after the button message.
  if (alive && FControl && msg == WM_RBUTTONUP) {
    const QPoint g = me->globalPosition().toPoint();
    TMessage cm(WM_CONTEXTMENU, WPARAM(this), MAKELPARAM(g.x(), g.y()));
    FControl->WndProc(cm);
  }
}

void TControlWidget::Key(QEvent* E) {
  auto* ke = static_cast<QKeyEvent*>(E);
  auto* win = dynamic_cast<TWinControl*>(FControl);
  if (!win) return;
  UiPrivate::SetMessageTime(DWORD(ke->timestamp()));
  UiPrivate::DeliverKey(win, ke->key(), ke->modifiers(), ke->text(), E->type() == QEvent::KeyPress, ke->isAutoRepeat());
}

bool TControlWidget::event(QEvent* E) {
  // Exceptions of handlers must not cross Qt: the application reports them.
  try {
    return Translate(E);
  } catch (...) {
    if (Application) Application->HandleException(FControl);
    return true;
  }
}

bool TControlWidget::Translate(QEvent* E) {
  if (!FControl) return QWidget::event(E);
  switch (E->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: Mouse(E); return true;
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(E);
      const QPoint g = we->globalPosition().toPoint();
      int delta = we->angleDelta().y();
      if (delta == 0) delta = we->angleDelta().x();
      TMessage m(WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(we->buttons(), we->modifiers()), delta), MAKELPARAM(g.x(), g.y()));
      FControl->WndProc(m);
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      if (E->type() == QEvent::ShortcutOverride) {
        E->accept();  // keys go to the control first, as on the desktop
        return true;
      }
      Key(E);
      return true;
    case QEvent::FocusIn: {
      TMessage m(WM_SETFOCUS, 0, 0);
      FControl->WndProc(m);
      return true;
    }
    case QEvent::FocusOut: {
      TMessage m(WM_KILLFOCUS, WPARAM(QApplication::focusWidget()), 0);
      FControl->WndProc(m);
      return true;
    }
    case QEvent::Enter: {
      TMessage m(CM_MOUSEENTER, 0, LPARAM(FControl));
      FControl->WndProc(m);
      return true;
    }
    case QEvent::Leave: {
      TMessage m(CM_MOUSELEAVE, 0, LPARAM(FControl));
      FControl->WndProc(m);
      return true;
    }
    case QEvent::ContextMenu:
      // Sent by us after the right button goes up (see Mouse).
      return true;
    case QEvent::Close: {
      TMessage m(WM_CLOSE);
      FControl->WndProc(m);
      E->ignore();
      return true;
    }
    case QEvent::Resize:
    case QEvent::Move:
      if (isWindow()) WindowGeometryReported(E);
      return QWidget::event(E);
    case QEvent::Show:
      // Sent before the window shows: a popup joins the window it opens from.
      if (isWindow()) AttachPopupToOpener(this, FControl);
      return QWidget::event(E);
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      TMessage m(WM_ACTIVATE, E->type() == QEvent::WindowActivate ? 1 : 0, 0);
      FControl->WndProc(m);
      return QWidget::event(E);
    }
    default: return QWidget::event(E);
  }
}

namespace {

// Finds the report among the values asked for: a report of the latest one
// (or of none: the user or the window manager) ends the wait; one of an
// older request is late, and the requests up to it are answered.
template <typename T>
bool LateAmong(std::vector<T>& Asked, const T& Reported) {
  for (size_t i = Asked.size(); i-- > 0;) {
    if (!(Asked[i] == Reported)) continue;
    const bool latest = i + 1 == Asked.size();
    Asked.erase(Asked.begin(), Asked.begin() + std::ptrdiff_t(i + 1));
    return !latest;
  }
  Asked.clear();
  return false;
}

template <typename T>
void Remember(std::vector<T>& Asked, const T& Value) {
  if (!Asked.empty() && Asked.back() == Value) return;
  // Requests the window system never answers (a window that is never
  // mapped) must not pile up.
  if (Asked.size() >= 16) Asked.erase(Asked.begin());
  Asked.push_back(Value);
}

}  // namespace

bool TControlWidget::Framed() const {
  return isWindow() && !IsPopupWindowHandle(const_cast<TControlWidget*>(this)) &&
         !windowFlags().testFlag(Qt::FramelessWindowHint) && !windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

QMargins TControlWidget::KnownFrameMargins() const {
  if (!Framed()) return QMargins();
  QWindow* w = windowHandle();
  if (!w || !isVisible()) return QMargins();
  const QMargins m = w->frameMargins();
  if (!m.isNull()) LastFrameMargins() = m;
  return m;
}

QMargins TControlWidget::FrameMargins() const {
  if (!Framed()) return QMargins();
  const QMargins m = KnownFrameMargins();
  return !m.isNull() ? m : LastFrameMargins();
}

void TControlWidget::WindowGeometryReported(QEvent* E) {
  if (LateReport(E)) return;
  auto* win = dynamic_cast<TWinControl*>(FControl);
  if (!win) return;
  QMargins frame;
  const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  if (Framed()) {
    // While a place asked for is on its way, only the window system's
    // reports count: Qt's own echo of the request knows nothing of the frame.
    if (FPlacePending && !E->spontaneous()) return;
    frame = KnownFrameMargins();
    // The frame is not known yet while other windows have one: the next
    // report tells.
    if (frame.isNull() && !LastFrameMargins().isNull() && E->spontaneous()) return;
    // Without a known frame (no window manager) the place is the client
    // area's and there is nothing to put right.
    if (FPlacePending && normal && !frame.isNull()) {
      const QPoint at = geometry().topLeft() - QPoint(frame.left(), frame.top());
      if (at != QPoint(win->FLeft, win->FTop) && FPlaceTries < 2) {
        // The window system took the place for another part of the window
        // than its frame: asked again, now that the frame is known.
        ++FPlaceTries;
        SetWindowGeometry(QRect(win->FLeft, win->FTop, win->FWidth, win->FHeight));
        return;
      }
      FPlacePending = false;
    }
  }
  // The user or the window manager moved or sized the window.
  const QRect g = geometry().translated(-frame.left(), -frame.top());
  if (g.x() == win->FLeft && g.y() == win->FTop && g.width() == win->FWidth && g.height() == win->FHeight) return;
  // The control takes the place and size the window shows and asks nothing
  // back: while the window manager changes the frame (maximising or
  // restoring the window) a request made from a frame it no longer has
  // would move the window, and a maximised window would be restored to it.
  {
    const TValueRestorer following(FFollowingWindowSystem, true);
    win->SetBounds(g.x(), g.y(), g.width(), g.height());
  }
  // A size the control does not take (its constraints) goes back to the
  // window, unless the window manager holds the size (maximised).
  if (normal && (win->FWidth != g.width() || win->FHeight != g.height()))
    SetWindowGeometry(QRect(win->FLeft, win->FTop, win->FWidth, win->FHeight));
}

void TControlWidget::SetWindowGeometry(const QRect& Frame) {
  if (FFollowingWindowSystem) return;
  QRect R = Frame;
  if (Framed()) {
    if (Frame.topLeft() != FAskedFrame) FPlaceTries = 0;
    FAskedFrame = Frame.topLeft();
    FPlacePending = true;
    if (!testAttribute(Qt::WA_WState_Created)) {
      // Before the window is made the window system places its frame there.
      if (size() != Frame.size()) resize(Frame.size());
      move(Frame.topLeft());
      return;
    }
    const QMargins m = FrameMargins();
    R.translate(m.left(), m.top());
  }
  const QRect g = geometry();
  if (g == R) return;
  // The window system is sent the whole rectangle and reports it back whole.
  if (testAttribute(Qt::WA_WState_Created)) {
    Remember(FAskedSizes, R.size());
    Remember(FAskedPlaces, R.topLeft());
  }
  setGeometry(R);
}

bool TControlWidget::LateReport(QEvent* E) {
  if (!E->spontaneous()) return false;
  const QRect g = geometry();
  return E->type() == QEvent::Resize ? LateAmong(FAskedSizes, g.size()) : LateAmong(FAskedPlaces, g.topLeft());
}
