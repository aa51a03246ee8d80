// The screen, its monitors and where popups go.
#include "platform/ui/Screen.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <climits>

// Null until the application objects are made, and null again once that screen is destroyed, so
// the placement functions below call InitApplicationObjects before they read it.
TScreen* Screen = nullptr;

// Only moves the rectangle and keeps its size. The far edges are corrected first and the near ones
// last, so a rectangle too big for the work area ends with its left or top edge visible. With a
// work area from 0 to 1000, 900..1100 becomes 800..1000, while 0..1200 moves to -200..1000 and
// then back to 0..1200.
TRect FitInWorkArea(const TRect& R) {
  InitApplicationObjects();
  const TRect wa = Screen->MonitorFromRect(R)->WorkareaRect();
  TRect r = R;
  if (r.Right > wa.Right) r.Offset(wa.Right - r.Right, 0);
  if (r.Left < wa.Left) r.Offset(wa.Left - r.Left, 0);
  if (r.Bottom > wa.Bottom) r.Offset(0, wa.Bottom - r.Bottom);
  if (r.Top < wa.Top) r.Offset(0, wa.Top - r.Top);
  return r;
}

// Tries below the host, then above it, and shortens the popup only when neither side has room for
// H; W is never changed. With a work area of 0..768, a host at 680..700 and H 100, below would end
// at 800, so the popup goes to 580.
TRect PlacePopup(const TRect& Host, int W, int H, bool RightAligned) {
  InitApplicationObjects();
  const TRect wa = Screen->MonitorFromRect(Host)->WorkareaRect();
  int x = RightAligned ? Host.Right - W : Host.Left;
  int y = Host.Bottom;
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
        // Here y stays at the host's bottom edge and only the height shrinks, so the popup never
        // covers the host.
        H = wa.Bottom - Host.Bottom;
      }
    }
  }
  // The left edge is checked last and wins: a popup wider than the work area starts at its left
  // side and runs over on the right.
  if (x + W > wa.Right) x = wa.Right - W;
  if (x < wa.Left) x = wa.Left;
  return Bounds(x, y, W, H);
}

void MakePopupWindow(HWND Window) {
  if (!Window) return;
  // Qt hides a widget whose window flags are changed, so this belongs before the popup is shown.
  Window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
  Window->setAttribute(Qt::WA_ShowWithoutActivating);
  // This attribute is also the mark by which IsPopupWindowHandle, and through it
  // AttachPopupToOpener, recognises a popup.
  Window->setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
}

bool IsPopupWindowHandle(HWND Window) {
  return Window && Window->isWindow() && Window->testAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
}

namespace {

// The shown top-level window of a control, the popup's own excepted.
QWindow* OpenerWindowOf(TComponent* C, QWidget* Popup) {
  // The cast gives null for a null component too, so a popup without a parent or an owner simply
  // has no opener here.
  auto* control = dynamic_cast<TControl*>(C);
  if (!control) return nullptr;
  // A graphic control has its parent's window.
  TWinControl* win = dynamic_cast<TWinControl*>(control);
  if (!win) win = control->Parent();
  if (!win || !win->HandleAllocated()) return nullptr;
  QWidget* top = win->Handle()->window();
  if (!top || top == Popup || !top->isVisible()) return nullptr;
  return top->windowHandle();
}

}  // namespace

void AttachPopupToOpener(HWND Window, TControl* Popup) {
  if (!IsPopupWindowHandle(Window)) return;
  QWindow* self = Window->windowHandle();
  // Qt gives a widget its QWindow only when the native window is created; before that there is
  // nothing to attach.
  if (!self) return;
  QWindow* opener = nullptr;
  if (Popup) {
    opener = OpenerWindowOf(Popup->Parent(), Window);
    if (!opener) opener = OpenerWindowOf(Popup->Owner(), Window);
  }
  if (!opener) opener = QGuiApplication::focusWindow();
  if (!opener) opener = QGuiApplication::modalWindow();
  while (opener && opener->parent()) opener = opener->parent();
  // Never a window that belongs to the popup itself (one it opened).
  for (QWindow* w = opener; w; w = w->transientParent())
    if (w == self) {
      // Attaching to such a window would close the chain of transient parents into a loop, so the
      // popup is left without one.
      opener = nullptr;
      break;
    }
  // A null opener is passed on as well, which drops the window the popup was attached to at an
  // earlier showing.
  if (opener != self->transientParent()) self->setTransientParent(opener);
}

void ShowPopupWindow(TWinControl* Popup, const TRect& R) {
  if (!Popup) return;
  Popup->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  Popup->HandleNeeded();
  QWidget* w = Popup->Handle();
  Popup->FVisible = true;
  w->show();
  w->raise();
}

// ---- TScreen --------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FHintFont(std::make_unique<TFont>()) {}

TScreen::~TScreen() {
  // Another TScreen being destroyed must not clear the global while it points to a different one.
  if (Screen == this) Screen = nullptr;
}

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  // ActiveForm falls back on this pointer, so it must not outlive the form.
  if (FLastActive == Form) FLastActive = nullptr;
}

TCustomForm* TScreen::ActiveForm() const {
  if (QWidget* w = QApplication::activeWindow())
    if (auto* f = dynamic_cast<TCustomForm*>(FindControlOfWidget(w))) return f;
  // Reached when no window of the program is active or the active one is not a form, such as a
  // bare Qt dialog; the form activated last then still counts.
  return FLastActive;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  // Read before FCursor changes, as it tells whether an override is in place. Qt stacks override
  // cursors, so the old one is popped before a new one is pushed and the screen keeps at most one
  // there. Going from default to a busy cursor pushes one, and going back to default pops it.
  const bool had = FCursor != crDefault;
  FCursor = Value;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (had) QGuiApplication::restoreOverrideCursor();
  if (Value != crDefault) QGuiApplication::setOverrideCursor(CursorOf(Value));
}

QCursor TScreen::Cursors(TCursor Index) const { return CursorOf(Index); }

void TScreen::SetCursors(TCursor Index, const QCursor& Value) { SetCustomCursor(Index, Value); }

// The list is filled at the first call and kept, so fonts installed later do not appear. The
// screen owns it; callers must not free it.
TStrings* TScreen::Fonts() const {
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    for (const QString& f : families) FFonts->Add(f);
  }
  return FFonts.get();
}

// Builds the list anew at each query, so changes of the desktop are seen at once. It also frees
// the previous TMonitor objects: a pointer from Monitors or MonitorFromRect holds only until the
// next call that refreshes.
void TScreen::RefreshMonitors() const {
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
    // The number follows Qt's order of screens, while the primary one is moved to the front of the
    // list. If the second of two screens is primary, Monitors(0) has MonitorNum 1.
    mon->FNum = n++;
    if (mon->FPrimary)
      FMonitors.insert(FMonitors.begin(), std::move(mon));
    else
      FMonitors.push_back(std::move(mon));
  }
  // Keeps the list from ever being empty, which PrimaryMonitor and the front() in MonitorFromRect
  // rely on.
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
  if (Index < 0 || Index >= int(FMonitors.size())) ListIndexError(Index);
  return FMonitors[Index].get();
}

TMonitor* TScreen::PrimaryMonitor() const { return Monitors(0); }

// Picks the monitor that shares the largest area with R; on a tie the earlier in the list wins, so
// the primary one comes first. Default matters only when R overlaps no monitor.
TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo Default) const {
  RefreshMonitors();
  TMonitor* best = nullptr;
  long bestArea = -1;
  for (const auto& m : FMonitors) {
    TRect x;
    const long area = IntersectRect(x, R, m->FBounds) ? long(x.Width()) * x.Height() : 0;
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
  // Squared distances sort like the distances themselves, so no root is needed. From a centre at
  // (2000, 300), monitors centred at (512, 384) and (3000, 384) give 2221200 and 1007056, and the
  // second is taken.
  long bestDist = LONG_MAX;
  for (const auto& m : FMonitors) {
    const TPoint mc = m->FBounds.CenterPoint();
    const long d = long(mc.X - c.X) * (mc.X - c.X) + long(mc.Y - c.Y) * (mc.Y - c.Y);
    if (d < bestDist) {
      bestDist = d;
      best = m.get();
    }
  }
  return best;
}

TMonitor* TScreen::MonitorFromPoint(TPoint P, TMonitorDefaultTo Default) const {
  // The point becomes a rectangle of one pixel, since an empty one would have no area to share
  // with a monitor.
  return MonitorFromRect(Rect(P.X, P.Y, P.X + 1, P.Y + 1), Default);
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default) const {
  // Without a window there is no position to measure from, so mdNearest gets the primary monitor
  // as well.
  if (!Handle) return Default == mdNull ? nullptr : PrimaryMonitor();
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

RTL_CLASS_IMPL(TMonitor)
RTL_CLASS_IMPL(TScreen)
