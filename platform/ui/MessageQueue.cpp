// Posted messages, timers, capture, key state and keyboard delivery.
#include "platform/ui/MessageQueue.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"

#include "platform/rtl/DateUtils.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimerEvent>

#include <deque>
#include <map>

namespace {

// Registered with Qt, so the number cannot collide with another event type obtained the same way.
const QEvent::Type kPostedType = QEvent::Type(QEvent::registerEventType());

struct Posted {
  uint64_t Id;
  QPointer<QWidget> Target;
  TMsg Msg;
};

// Holds the posted messages and the window timers, and receives the Qt events that drive both. A
// posted Qt event carries no message itself; it only says that one more entry of Queue may be
// delivered.
class Dispatcher : public QObject {
 public:
  std::deque<Posted> Queue;
  uint64_t NextId = 1;

  struct Timer {
    TControl* Control;
    uintptr_t Id;
  };
  // SetTimer removes an older timer of the same control and id first, so such a pair occurs at
  // most once.
  std::map<int, Timer> Timers;  // Qt timer id -> window timer

  bool event(QEvent* E) override {
    if (E->type() == kPostedType) {
      // PeekMessage removes entries but not their Qt events. With two posted and one removed, the
      // first event delivers the other message and the second ends here.
      if (Queue.empty()) return true;
      // Deliver the oldest message (PeekMessage may have removed some).
      Posted p = Queue.front();
      // Taken off before the handler runs, because the handler may post, peek or run an event loop
      // of its own, and must not meet this message again.
      Queue.pop_front();
      if (TWinControl* c = FindControl(p.Target.data())) {
        // Makes GetMessageTime return the time of posting while the message is handled.
        UiPrivate::SetMessageTime(p.Msg.time);
        TApplication::ReportExceptions(c, [&] { c->Perform(p.Msg.message, p.Msg.wParam, p.Msg.lParam); });
      }
      return true;
    }
    return QObject::event(E);
  }

  void timerEvent(QTimerEvent* E) override {
    auto it = Timers.find(E->timerId());
    if (it == Timers.end()) {
      // A Qt timer without an entry has no control to tell, so it is stopped.
      killTimer(E->timerId());
      return;
    }
    TControl* c = it->second.Control;
    // The id is read before Perform starts and the entry is not touched afterwards, so a WM_TIMER
    // handler may kill its own timer.
    TApplication::ReportExceptions(c, [&] { c->Perform(WM_TIMER, it->second.Id, 0); });
  }
};

Dispatcher& Disp() {
  // Created on first use and never deleted, so it still exists while static objects are destroyed
  // at exit.
  static Dispatcher* d = new Dispatcher();
  return *d;
}

// Turns null by itself when the capturing widget is destroyed.
QPointer<QWidget> gCapture;
DWORD gMessageTime = 0;
// Both tables are indexed by virtual key code, 0 to 255: gKeys tells whether a key is down,
// gToggled flips with a press.
bool gKeys[256] = {};
bool gToggled[256] = {};

}  // namespace

namespace UiPrivate {

TControl* ControlOfWidget(QWidget* W) {
  // Climbs to the nearest ancestor that belongs to a control, so a helper widget inside a control
  // resolves to that control.
  for (QWidget* w = W; w; w = w->parentWidget())
    if (TControl* c = FindControlOfWidget(w)) return c;
  return nullptr;
}

void SetMessageTime(DWORD Time) { gMessageTime = Time; }

void SetKeyDown(Word VK, bool Down) {
  if (VK > 255) return;
  // Flips only on the way from up to down. Auto-repeat, or a second report of the same press,
  // leaves the toggle state alone.
  if (Down && !gKeys[VK]) gToggled[VK] = !gToggled[VK];
  gKeys[VK] = Down;
}

void ForgetControl(TControl* Control) {
  Dispatcher& d = Disp();
  // Without this, timerEvent would call Perform on a control that no longer exists.
  for (auto it = d.Timers.begin(); it != d.Timers.end();) {
    if (it->second.Control == Control) {
      d.killTimer(it->first);
      it = d.Timers.erase(it);
    } else {
      ++it;
    }
  }
  // Messages to its widget are dropped on delivery (the widget is gone by then).
}

}  // namespace UiPrivate

// Zero means that no posted message has been delivered yet; the current tick count stands in for
// it.
DWORD GetMessageTime() { return gMessageTime ? gMessageTime : GetTickCount(); }

UINT GetDoubleClickTime() {
  // The style hints need a GUI application; without one a fixed 500 ms is returned.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return UINT(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  return 500;
}

LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TControl* c = FindControlOfWidget(Handle);
  // Runs the handler at once, ahead of anything in the queue. A handle without a control gives 0,
  // the same as a handler that returns 0.
  return c ? c->Perform(Msg, WParam, LParam) : 0;
}

bool PostMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!Handle) return false;
  Dispatcher& d = Disp();
  Posted p;
  p.Id = d.NextId++;
  p.Target = Handle;
  p.Msg.hwnd = Handle;
  p.Msg.message = Msg;
  p.Msg.wParam = WParam;
  p.Msg.lParam = LParam;
  // Time and cursor position are those of posting, not of delivery.
  p.Msg.time = GetTickCount();
  p.Msg.pt = TPoint::From(QCursor::pos());
  d.Queue.push_back(p);
  // One event for one queue entry; without it the message would wait until some other event or a
  // PeekMessage took it.
  QCoreApplication::postEvent(&d, new QEvent(kPostedType));
  return true;
}

// Looks only at messages posted through PostMessage; it runs no Qt events, so input and paint
// requests do not show up here. The oldest match wins.
bool PeekMessage(TMsg& Msg, HWND Handle, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg) {
  Dispatcher& d = Disp();
  for (auto it = d.Queue.begin(); it != d.Queue.end(); ++it) {
    if (!it->Target) continue;
    if (Handle && it->Target.data() != Handle) continue;
    const UINT m = it->Msg.message;
    // Two zeros switch the filter off; otherwise both ends of the range are included.
    if ((MsgFilterMin || MsgFilterMax) && (m < MsgFilterMin || m > MsgFilterMax)) continue;
    Msg = it->Msg;
    // Without PM_REMOVE the message stays in the queue and is still delivered later.
    if (RemoveMsg & PM_REMOVE) d.Queue.erase(it);
    return true;
  }
  return false;
}

void PostQuitMessage(int) {
  // Terminate lets the application object end its own way; Qt's quit is the fallback when there is
  // none. The exit code is ignored.
  if (Application)
    Application->Terminate();
  else
    QCoreApplication::quit();
}

uintptr_t SetTimer(HWND Handle, uintptr_t IDEvent, UINT Elapse) {
  TControl* c = FindControlOfWidget(Handle);
  if (!c) return 0;
  // Setting an id that is already running replaces it, so the interval starts afresh and the
  // control does not get two series of WM_TIMER.
  KillTimer(Handle, IDEvent);
  Dispatcher& d = Disp();
  // An interval of 0 is raised to 1 ms, because a zero timer in Qt fires whenever the event loop
  // has nothing else to do.
  const int qt = d.startTimer(int(std::max<UINT>(1, Elapse)));
  if (qt == 0) return 0;
  d.Timers[qt] = {c, IDEvent};
  return IDEvent;
}

bool KillTimer(HWND Handle, uintptr_t IDEvent) {
  TControl* c = FindControlOfWidget(Handle);
  if (!c) return false;
  Dispatcher& d = Disp();
  for (auto it = d.Timers.begin(); it != d.Timers.end(); ++it) {
    if (it->second.Control == c && it->second.Id == IDEvent) {
      // The Qt timer is stopped first, while the entry still holds its number.
      d.killTimer(it->first);
      d.Timers.erase(it);
      return true;
    }
  }
  return false;
}

HWND SetCapture(HWND Handle) {
  HWND old = gCapture.data();
  if (old == Handle) return old;
  if (old) old->releaseMouse();
  // Recorded before WM_CAPTURECHANGED goes out, so a handler that asks GetCapture already sees the
  // new owner.
  gCapture = Handle;
  // Qt can grab the mouse only for a visible widget. For a hidden one the capture is recorded
  // without a grab.
  if (Handle && Handle->isVisible()) Handle->grabMouse();
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(Handle));
  return old;
}

bool ReleaseCapture() {
  HWND old = gCapture.data();
  // Cleared before the notification, so the handler finds no capture and a nested ReleaseCapture
  // does nothing.
  gCapture = nullptr;
  if (old) {
    old->releaseMouse();
    SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  }
  return true;
}

HWND GetCapture() { return gCapture.data(); }

HWND GetFocus() { return QApplication::focusWidget(); }

HWND SetFocus(HWND Handle) {
  HWND old = QApplication::focusWidget();
  // A control takes the focus through its own SetFocus; a plain widget is focused directly. A null
  // handle leaves the focus where it is.
  if (TWinControl* c = FindControl(Handle))
    c->SetFocus();
  else if (Handle)
    Handle->setFocus(Qt::OtherFocusReason);
  return old;
}

bool IsWindowVisible(HWND Handle) { return Handle && Handle->isVisible(); }
bool IsWindowEnabled(HWND Handle) { return Handle && Handle->isEnabled(); }
bool IsChild(HWND Parent, HWND Child) { return Parent && Child && Parent != Child && Parent->isAncestorOf(Child); }

bool InvalidateRect(HWND Handle, const TRect* R, bool) {
  if (!Handle) return false;
  TPoint o;
  // R is in client coordinates, while Qt wants those of the widget: with a client offset of (0,
  // 20), a rectangle from 5 to 15 is repainted from 25 to 35.
  if (TWinControl* c = FindControl(Handle)) o = c->ClientOffset();
  if (R)
    Handle->update(R->ToQRect().translated(o.X, o.Y));
  else
    Handle->update();
  return true;
}

bool ValidateRect(HWND, const TRect*) { return true; }

bool UpdateWindow(HWND Handle) {
  if (!Handle) return false;
  // Paints before returning, where update in InvalidateRect only schedules a paint.
  Handle->repaint();
  return true;
}

bool GetWindowRect(HWND Handle, TRect& R) {
  if (!Handle) return false;
  // Measured from the widget's own corner, so a frame the window manager adds around a top-level
  // window is not included.
  const QPoint g = Handle->mapToGlobal(QPoint(0, 0));
  R = Bounds(g.x(), g.y(), Handle->width(), Handle->height());
  return true;
}

bool GetClientRect(HWND Handle, TRect& R) {
  if (!Handle) return false;
  if (TWinControl* c = FindControl(Handle))
    R = c->ClientRect();
  else
    R = Rect(0, 0, Handle->width(), Handle->height());
  return true;
}

bool ClientToScreen(HWND Handle, TPoint& P) {
  if (!Handle) return false;
  if (TWinControl* c = FindControl(Handle)) {
    P = c->ClientToScreen(P);
    return true;
  }
  P = TPoint::From(Handle->mapToGlobal(P.ToQPoint()));
  return true;
}

bool ScreenToClient(HWND Handle, TPoint& P) {
  if (!Handle) return false;
  if (TWinControl* c = FindControl(Handle)) {
    P = c->ScreenToClient(P);
    return true;
  }
  P = TPoint::From(Handle->mapFromGlobal(P.ToQPoint()));
  return true;
}

bool ShowWindow(HWND Handle, int CmdShow) {
  if (!Handle) return false;
  // The result is the visibility before the call, not whether the call succeeded.
  const bool was = Handle->isVisible();
  switch (CmdShow) {
    case SW_HIDE: Handle->hide(); break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
      // The attribute stays on a widget once set, so the old value is put back; otherwise later
      // ordinary shows would not activate the window either.
      const bool a = Handle->testAttribute(Qt::WA_ShowWithoutActivating);
      Handle->setAttribute(Qt::WA_ShowWithoutActivating, true);
      Handle->show();
      Handle->setAttribute(Qt::WA_ShowWithoutActivating, a);
      break;
    }
    case SW_SHOWMAXIMIZED: Handle->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: Handle->showMinimized(); break;
    case SW_RESTORE: Handle->showNormal(); break;
    default: Handle->show(); break;
  }
  return was;
}

bool GetCursorPos(TPoint& P) {
  P = TPoint::From(QCursor::pos());
  return true;
}

namespace {

// The modifiers and buttons of the snapshot that lives now (Taken once asked).
struct TKeySnapshot {
  // Counts the living TKeyStateSnapshot objects. While it is above zero, the first GetKeyState
  // asks Qt and later ones reuse the answer.
  int Depth = 0;
  bool Taken = false;
  Qt::KeyboardModifiers Modifiers;
  Qt::MouseButtons Buttons;
} gSnapshot;

// Every input event the application takes carries the shift keys as the
// window system saw them at that moment. The key state follows them, so
// that a key released where no control hears it (over a window a modal one
// blocks, whose keys the toolkit drops; in a message box) is up again by
// the next click or key: a stale Ctrl would turn "Find next" into "Find
// previous". A shift key's own press and release set it; the mouse buttons
// keep to the presses and releases the controls see.
class TKeyStateWatcher : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* E) override {
    switch (E->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(E);
        const Word own = QtKeyToVirtualKey(ke->key());
        // The event's own key is left out here and set below from the kind of event, press or
        // release.
        Follow(ke->modifiers(), own);
        if (own == VK_SHIFT || own == VK_CONTROL || own == VK_MENU) {
          // One press can pass an application-wide filter several times, for the window and then
          // for a widget. SetKeyDown flips the toggle only once for it.
          if (!ke->isAutoRepeat()) UiPrivate::SetKeyDown(own, E->type() == QEvent::KeyPress);
        }
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: Follow(static_cast<QInputEvent*>(E)->modifiers(), 0); break;
      default: break;
    }
    // Only watches: the event goes on to its receiver.
    return false;
  }

 private:
  // Writes gKeys directly, so following the modifiers does not count as a press and leaves
  // gToggled alone. A click that reports no modifiers clears a Ctrl still marked as down.
  static void Follow(Qt::KeyboardModifiers M, Word Own) {
    const std::pair<Word, Qt::KeyboardModifier> keys[] = {
        {VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}};
    for (const auto& [vk, m] : keys)
      if (vk != Own) gKeys[vk] = M.testFlag(m);
  }
};

QPointer<TKeyStateWatcher> gKeyStateWatcher;

}  // namespace

void UiPrivate::InstallKeyStateWatcher() {
  // The watcher belongs to the application object and dies with it, which empties the pointer, so
  // a later application gets a watcher of its own.
  if (gKeyStateWatcher || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  gKeyStateWatcher = new TKeyStateWatcher();
  gKeyStateWatcher->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(gKeyStateWatcher);
}

UiPrivate::TKeyStateSnapshot::TKeyStateSnapshot() { ++gSnapshot.Depth; }

UiPrivate::TKeyStateSnapshot::~TKeyStateSnapshot() {
  // Snapshots nest: an inner one ending keeps the answer, and the outermost one drops it so the
  // next query is fresh.
  if (--gSnapshot.Depth == 0) gSnapshot.Taken = false;
}

int16_t GetKeyState(int VirtKey) {
  if (VirtKey < 0 || VirtKey > 255) return 0;
  // A key counts as down if either the table or Qt says so. Qt is consulted for the shift keys and
  // mouse buttons; other keys rest on the table alone.
  bool down = gKeys[VirtKey];
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (!gSnapshot.Taken) {
      gSnapshot.Modifiers = QGuiApplication::queryKeyboardModifiers();
      gSnapshot.Buttons = QGuiApplication::mouseButtons();
      // Outside a snapshot this stays false, so the next call asks again.
      gSnapshot.Taken = gSnapshot.Depth > 0;
    }
    const Qt::KeyboardModifiers m = gSnapshot.Modifiers;
    const Qt::MouseButtons b = gSnapshot.Buttons;
    switch (VirtKey) {
      case VK_SHIFT: down = down || (m & Qt::ShiftModifier); break;
      case VK_CONTROL: down = down || (m & Qt::ControlModifier); break;
      case VK_MENU: down = down || (m & Qt::AltModifier); break;
      case VK_LBUTTON: down = down || (b & Qt::LeftButton); break;
      case VK_RBUTTON: down = down || (b & Qt::RightButton); break;
      case VK_MBUTTON: down = down || (b & Qt::MiddleButton); break;
      default: break;
    }
  }
  // The high bit makes the result negative while the key is down, and the low bit is the toggle
  // state: a held key that is toggled on gives 0x8001.
  int16_t r = down ? int16_t(0x8000) : 0;
  if (gToggled[VirtKey]) r |= 1;
  return r;
}

int16_t GetAsyncKeyState(int VirtKey) { return GetKeyState(VirtKey); }

void SendCancelMode(TControl* Sender) {
  if (TCustomForm* f = GetParentForm(Sender)) {
    if (TWinControl* a = f->ActiveControl(); a && a != Sender) a->Perform(CM_CANCELMODE, 0, LPARAM(Sender));
  }
  // Asked after the active control has been told, since its handler may have released or moved the
  // capture.
  if (HWND cap = GetCapture()) {
    TControl* c = FindControlOfWidget(cap);
    if (c && c != Sender) c->Perform(WM_CANCELMODE);
  }
}

// ---- keys -----------------------------------------------------------------

Word QtKeyToVirtualKey(int K) {
  // For letters and digits the Qt code, the ASCII code and the virtual key code are the same
  // number.
  if ((K >= Qt::Key_A && K <= Qt::Key_Z) || (K >= Qt::Key_0 && K <= Qt::Key_9)) return Word(K);
  // Both ranges are consecutive, so F5 becomes VK_F1 + 4.
  if (K >= Qt::Key_F1 && K <= Qt::Key_F24) return Word(VK_F1 + (K - Qt::Key_F1));
  switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    // Plus and Equal share one code here; DeliverKey changes the numeric pad's plus to VK_ADD.
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Zero means no virtual key, as for "(" or an accented letter. DeliverKey then tries the text,
    // or sends characters alone.
    default: return 0;
  }
}

namespace UiPrivate {

bool DeliverKey(TWinControl* Control, int QtKey, Qt::KeyboardModifiers Mods, const QString& Text, bool Press,
                bool AutoRepeat) {
  Word vk = QtKeyToVirtualKey(QtKey);
  // The numeric pad's operator keys have codes of their own.
  if (Mods & Qt::KeypadModifier) {
    if (QtKey == Qt::Key_Plus) vk = VK_ADD;
    if (QtKey == Qt::Key_Minus) vk = VK_SUBTRACT;
    if (QtKey == Qt::Key_Asterisk) vk = VK_MULTIPLY;
  }
  if (vk == 0 && Text.size() == 1) {
    // Letters of other layouts: the key code of the upper-case character when
    // it is an ASCII letter or digit. Punctuation keeps no code: "(" is not
    // Down, nor "%" Left.
    const QChar u = Text[0].toUpper();
    if (u.unicode() < 128 && u.isLetterOrNumber()) vk = u.unicode();
  }
  // AltGr can arrive as Ctrl and Alt together; such a key types a character, so it is not treated
  // as a system key.
  const bool alt = (Mods & Qt::AltModifier) && !(Mods & Qt::ControlModifier);
  // A handler may destroy the control, so this is checked before the control is used again.
  QPointer<QWidget> alive = Control->Widget();
  // While the key is handled the shift keys read as the event says.
  struct ModState {
    bool Saved[3];
    const Word Keys[3] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    ModState(Qt::KeyboardModifiers M, Word Own) {
      const bool on[3] = {bool(M & Qt::ShiftModifier), bool(M & Qt::ControlModifier), bool(M & Qt::AltModifier)};
      for (int i = 0; i < 3; ++i) {
        Saved[i] = gKeys[Keys[i]];
        // The key being handled is left to SetKeyDown. Were it saved and restored too, pressing
        // Shift itself would be undone on return.
        if (Keys[i] != Own) gKeys[Keys[i]] = on[i];
      }
      OwnKey = Own;
    }
    ~ModState() {
      for (int i = 0; i < 3; ++i)
        if (Keys[i] != OwnKey) gKeys[Keys[i]] = Saved[i];
    }
    Word OwnKey = 0;
  } mods(Mods, vk);
  try {
    if (!Press) {
      // Auto-repeat sends releases while the key is still held; they are swallowed and the key
      // stays down.
      if (AutoRepeat) return true;
      SetKeyDown(vk, false);
      if (vk == 0) return true;
      // The code after CN_SYSKEYDOWN is the release, just as WM_SYSKEYUP follows WM_SYSKEYDOWN.
      TMessage cn(alt ? CN_SYSKEYDOWN + 1 : CN_KEYUP, vk, 0);
      Control->WndProc(cn);
      if (cn.Result || !alive) return true;
      Control->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
      return true;
    }
    if (vk) {
      SetKeyDown(vk, true);
      // Lets a handler tell a repeat from the first press.
      const LPARAM keyData = AutoRepeat ? LPARAM(0x40000000) : 0;
      TMessage cn(alt ? CN_SYSKEYDOWN : CN_KEYDOWN, vk, keyData);
      Control->WndProc(cn);
      if (cn.Result || !alive) return true;  // a dialog key: no WM_KEYDOWN, no WM_CHAR
      Control->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, keyData);
      if (!alive) return true;
    }
    // Sent one UTF-16 unit at a time, so a character outside the basic plane arrives as two
    // messages. Text without a virtual key comes straight here.
    for (QChar ch : Text) {
      if (!alive) break;
      Control->Perform(alt ? WM_SYSCHAR : WM_CHAR, ch.unicode(), 0);
    }
  } catch (...) {
    // Handled here because an exception must not travel through Qt's event delivery.
    if (Application) Application->HandleException(Control);
  }
  return true;
}

}  // namespace UiPrivate
