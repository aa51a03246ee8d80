#include "tests/support/ui/UiTestSupport.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtEndian>

#include <QtGui/qguiapplication_platform.h>

#include <QAbstractNativeEventFilter>
#include <deque>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <vector>

// The toolkit's entry for input from the window system (exported by Qt Gui
// for its platform plugins and test tools, without a public header): a turn
// of the wheel takes the way the platform plugin gives it, modality and all.
class QWindowSystemInterface {
 public:
  static bool handleWheelEvent(QWindow* window, ulong timestamp, const QPointF& local, const QPointF& global,
                               QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                               Qt::MouseEventSource source, bool inverted);
  static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace UiTest {

namespace {

// The program's window with the X window number Id, by its title.
std::string TitleOfXWindow(xcb_window_t Id) {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->handle() && xcb_window_t(w->winId()) == Id)
      return '"' + w->title().toStdString() + '"' + (w->isVisible() ? "" : " (hidden)");
  std::ostringstream s;
  s << "X window 0x" << std::hex << Id;
  return s.str();
}

// The last keyboard focus changes and window mappings the X server told the
// program, as the toolkit took them from its queue, with the modal window
// standing then: a wait for the keyboard that fails tells in what order the
// window manager moved it.
//
// It also takes back the marks the program puts in its own X event stream
// (PostMark): a mark taken means every event the server sent before it has
// been taken too.
class TFocusEventLog : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(Message);
    const int kind = e->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE && FMarkAtom != XCB_NONE) {
      auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
      if (m->type != FMarkAtom) return false;
      FMarkTaken = std::max(FMarkTaken, m->data.data32[0]);
      return true;  // the program's own: the toolkit never sees it
    }
    std::ostringstream s;
    switch (kind) {
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        auto* f = reinterpret_cast<xcb_focus_in_event_t*>(e);
        // Focus moving between a window's own parts tells nothing here.
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER || f->detail == XCB_NOTIFY_DETAIL_INFERIOR) return false;
        s << (kind == XCB_FOCUS_IN ? "focus in " : "focus out ") << TitleOfXWindow(f->event);
        if (f->mode != XCB_NOTIFY_MODE_NORMAL) s << " (mode " << int(f->mode) << ')';
        break;
      }
      case XCB_MAP_NOTIFY:
        s << "mapped " << TitleOfXWindow(reinterpret_cast<xcb_map_notify_event_t*>(e)->window);
        break;
      case XCB_UNMAP_NOTIFY:
        s << "unmapped " << TitleOfXWindow(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
        break;
      default: return false;
    }
    if (QWidget* modal = QApplication::activeModalWidget())
      s << " [modal \"" << modal->windowTitle().toStdString() << "\"]";
    if (!FClock.isValid()) FClock.start();
    s << " at " << FClock.elapsed() << " ms";
    FEvents.push_back(s.str());
    if (FEvents.size() > 12) FEvents.pop_front();
    return false;
  }
  std::string Text() const {
    std::string t;
    for (const std::string& e : FEvents) t += (t.empty() ? "" : "; ") + e;
    return t.empty() ? std::string("none") : t;
  }

  // Sends a mark to the program's own X window Window, behind every event
  // the server has sent the program so far; its number (0 when it could
  // not be sent).
  uint32_t PostMark(xcb_connection_t* Connection, xcb_window_t Window) {
    if (FMarkAtom == XCB_NONE) {
      static const char kName[] = "_QUORVEL_TEST_MARK";
      xcb_intern_atom_reply_t* atom =
          xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, sizeof(kName) - 1, kName), nullptr);
      if (!atom) return 0;
      FMarkAtom = atom->atom;
      std::free(atom);
    }
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = Window;
    m.type = FMarkAtom;
    m.data.data32[0] = ++FMarkSent;
    // No event mask: the server gives it to the window's own client alone.
    xcb_send_event(Connection, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(Connection);
    return FMarkSent;
  }
  // Whether the mark Number has come back through the toolkit's queue.
  bool MarkTaken(uint32_t Number) const { return Number != 0 && FMarkTaken >= Number; }

 private:
  std::deque<std::string> FEvents;
  QElapsedTimer FClock;
  xcb_atom_t FMarkAtom = XCB_NONE;
  uint32_t FMarkSent = 0;
  uint32_t FMarkTaken = 0;
};

// The log, listening from the first call on that finds the application.
TFocusEventLog& FocusEvents() {
  static TFocusEventLog log;
  static bool listening = false;
  if (!listening && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(&log);
    listening = true;
  }
  return log;
}

xcb_connection_t* XConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The window the X server gives the keys to now (XCB_NONE, or
// XCB_INPUT_FOCUS_POINTER_ROOT), asked of the server itself.
xcb_window_t XFocus(xcb_connection_t* Connection) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
  if (!reply) return XCB_NONE;
  const xcb_window_t focus = reply->focus;
  std::free(reply);
  return focus;
}

// Whether the X server's keyboard focus lies in the X window Top (the top
// level window itself or a native window inside it).
bool XFocusIn(xcb_connection_t* Connection, xcb_window_t Top) {
  xcb_window_t w = XFocus(Connection);
  for (int depth = 0; w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && depth < 16; ++depth) {
    if (w == Top) return true;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(Connection, xcb_query_tree(Connection, w), nullptr);
    if (!tree) return false;
    const xcb_window_t parent = tree->parent;
    const bool atRoot = parent == tree->root;
    std::free(tree);
    if (atRoot) return false;
    w = parent;
  }
  return false;
}

// Takes the X server's keyboard focus off the window Focus and gives it
// straight back, the server held meanwhile so that no other client (the
// window manager) acts in between: the window hears a focus-out and a fresh
// focus-in, as when the user turns to another program and back.
void RenewXFocus(xcb_connection_t* Connection, xcb_window_t Focus) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
  const uint8_t revert = reply ? reply->revert_to : uint8_t(XCB_INPUT_FOCUS_PARENT);
  std::free(reply);
  xcb_grab_server(Connection);
  xcb_set_input_focus(Connection, revert, XCB_NONE, XCB_CURRENT_TIME);
  xcb_set_input_focus(Connection, revert, Focus, XCB_CURRENT_TIME);
  xcb_ungrab_server(Connection);
  xcb_flush(Connection);
}

}  // namespace

QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "quorvel-test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // A write to an X connection the server has closed would kill the test
  // with SIGPIPE and no word; ignored, Qt reports the broken connection.
  std::signal(SIGPIPE, SIG_IGN);
  auto* app = new QApplication(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  RefreshSystemColors();
  InitApplicationObjects();
  FocusEvents();
  return app;
}

void ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Wait(int Ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < Ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

bool WaitFor(const std::function<bool()>& Pred, int TimeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!Pred()) {
    if (t.elapsed() > TimeoutMs) return Pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

TColor PixelAt(const QImage& Image, int X, int Y) {
  if (!Image.rect().contains(X, Y)) return clNone;
  return FromQColor(QColor(Image.pixel(X, Y)));
}

int CountColor(const QImage& Image, const TRect& R, TColor Color) {
  int n = 0;
  const TColor want = ColorToRGB(Color);
  for (int y = std::max(0, R.Top); y < std::min(Image.height(), R.Bottom); ++y)
    for (int x = std::max(0, R.Left); x < std::min(Image.width(), R.Right); ++x)
      if (PixelAt(Image, x, y) == want) ++n;
  return n;
}

int CountReddish(const QImage& Image, const TRect& R) {
  int n = 0;
  for (int y = std::max(0, R.Top); y < std::min(Image.height(), R.Bottom); ++y)
    for (int x = std::max(0, R.Left); x < std::min(Image.width(), R.Right); ++x) {
      const QRgb c = Image.pixel(x, y);
      if (qRed(c) > std::max(qGreen(c), qBlue(c)) + 40) ++n;
    }
  return n;
}

QByteArray JpegClaiming(int Width, int Height) {
  QImage small(12, 9, QImage::Format_RGB32);
  small.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "JPG");
  for (qsizetype at = 2; at + 9 < jpeg.size(); ++at)
    if (uchar(jpeg[at]) == 0xFF && (uchar(jpeg[at + 1]) == 0xC0 || uchar(jpeg[at + 1]) == 0xC2)) {
      qToBigEndian<quint16>(quint16(Height), jpeg.data() + at + 5);
      qToBigEndian<quint16>(quint16(Width), jpeg.data() + at + 7);
      break;
    }
  return jpeg;
}

TRect InkBounds(const QImage& Image, const TRect& R, TColor Background) {
  const TColor bg = ColorToRGB(Background);
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  for (int y = std::max(0, R.Top); y < std::min(Image.height(), R.Bottom); ++y)
    for (int x = std::max(0, R.Left); x < std::min(Image.width(), R.Right); ++x)
      if (PixelAt(Image, x, y) != bg) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  if (l == INT_MAX) return TRect();
  return TRect(l, t, r, b);
}

namespace {

QWidget* WidgetOf(TControl* C) {
  if (!C->Widget())
    if (auto* w = dynamic_cast<TWinControl*>(C)) w->HandleNeeded();
  return C->Widget();
}

QPoint WidgetPoint(TControl* C, int X, int Y) {
  TPoint o;
  if (auto* w = dynamic_cast<TWinControl*>(C)) o = w->ClientOffset();
  return QPoint(X + o.X, Y + o.Y);
}

// The timestamps of the input given: one clock for the mouse and the keys,
// shared with QTest's, a release moving it past the double-click time so
// that two clicks are two clicks.
ulong NextTimestamp(int Step = 1) {
  QTest::lastMouseTimestamp += Step;
  return ulong(QTest::lastMouseTimestamp);
}

// The buttons held down by the input given so far.
Qt::MouseButtons& HeldButtons() { return QTestPrivate::qtestMouseButtons; }

QWindow* TopWindow(QWidget* W) {
  if (!W) return nullptr;
  QWidget* top = W->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

// A mouse event at point P of widget W, given to W's window as the window
// system gives it.
void MouseEventAt(QWidget* W, QPoint P, QEvent::Type T, Qt::MouseButton B, Qt::KeyboardModifiers M,
                  bool Double = false) {
  QWindow* window = TopWindow(W);
  if (!window) {
    ADD_FAILURE() << "no window for the mouse";
    return;
  }
  const QPointF local = W->mapTo(W->window(), P);
  const QPointF global = W->mapToGlobal(P);
  if (T == QEvent::MouseButtonPress) HeldButtons() |= B;
  if (T == QEvent::MouseButtonRelease) HeldButtons() &= ~Qt::MouseButtons(B);
  qt_handleMouseEvent(window, local, global, HeldButtons(), T == QEvent::MouseMove ? Qt::NoButton : B, T, M,
                      int(NextTimestamp()));
  if (T == QEvent::MouseButtonRelease && !Double) NextTimestamp(QTest::mouseDoubleClickInterval);
  ProcessEvents();
}

// The widget and its point that stand for client point (X, Y) of a control.
std::pair<QWidget*, QPoint> TargetOf(TControl* C, int X, int Y) {
  if (QWidget* w = WidgetOf(C)) return {w, WidgetPoint(C, X, Y)};
  // A control drawn on its parent: the parent's client point.
  if (TWinControl* p = C->Parent()) return TargetOf(p, C->Left() + X, C->Top() + Y);
  return {nullptr, QPoint(X, Y)};
}

void WindowMouse(TControl* C, QEvent::Type T, int X, int Y, Qt::MouseButton B, Qt::KeyboardModifiers M,
                 bool Double = false) {
  const auto [w, p] = TargetOf(C, X, Y);
  if (!w) {
    ADD_FAILURE() << "no window for the mouse";
    return;
  }
  MouseEventAt(w, p, T, B, M, Double);
}

void WindowKey(QWindow* Window, QEvent::Type T, int QtKey, Qt::KeyboardModifiers M, const QString& Text) {
  if (!Window) {
    // A release after the press closed the last window goes nowhere.
    if (T == QEvent::KeyPress) ADD_FAILURE() << "no window for the key";
    return;
  }
  qt_handleKeyEvent(Window, T, QtKey, M, Text);
  ProcessEvents();
}

// The modifier keys of M, in the order a hand presses them.
std::vector<std::pair<Qt::KeyboardModifier, int>> ModifierKeys(Qt::KeyboardModifiers M) {
  std::vector<std::pair<Qt::KeyboardModifier, int>> keys;
  for (auto [m, k] :
       {std::pair{Qt::ShiftModifier, int(Qt::Key_Shift)}, std::pair{Qt::ControlModifier, int(Qt::Key_Control)},
        std::pair{Qt::AltModifier, int(Qt::Key_Alt)}, std::pair{Qt::MetaModifier, int(Qt::Key_Meta)}})
    if (M & m) keys.emplace_back(m, k);
  return keys;
}

// A key with its modifiers to a window, as a hand types it.
void KeyToWindow(QWindow* Window, int QtKey, const QString& Text, Qt::KeyboardModifiers M) {
  QPointer<QWindow> window = Window;
  const auto modifiers = ModifierKeys(M);
  Qt::KeyboardModifiers held;
  for (auto [m, k] : modifiers) {
    WindowKey(window, QEvent::KeyPress, k, held, QString());
    held |= m;
  }
  WindowKey(window, QEvent::KeyPress, QtKey, M, Text);
  // The press may have closed the window (Esc in a dialog): the release then
  // goes to the window that has the focus now, as on the screen.
  if (!window) window = QGuiApplication::focusWindow();
  WindowKey(window, QEvent::KeyRelease, QtKey, M, Text);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    if (!window) window = QGuiApplication::focusWindow();
    held &= ~Qt::KeyboardModifiers(it->first);
    WindowKey(window, QEvent::KeyRelease, it->second, held, QString());
  }
}

void SendMouse(TControl* C, QEvent::Type T, int X, int Y, Qt::MouseButton B, Qt::MouseButtons Held,
               Qt::KeyboardModifiers M) {
  QWidget* w = WidgetOf(C);
  if (!w) return;
  const QPointF local = WidgetPoint(C, X, Y);
  QMouseEvent e(T, local, w->mapToGlobal(local), B, Held, M);
  QApplication::sendEvent(w, &e);
}

}  // namespace

QWindow* WindowOf(TControl* C) { return C ? TopWindow(TargetOf(C, 0, 0).first) : nullptr; }

QPoint PointInWindow(TControl* C, int X, int Y) {
  const auto [w, p] = TargetOf(C, X, Y);
  return w ? w->mapTo(w->window(), p) : p;
}

void MouseDown(TControl* C, int X, int Y, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  WindowMouse(C, QEvent::MouseButtonPress, X, Y, B, M);
}

void MouseUp(TControl* C, int X, int Y, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  WindowMouse(C, QEvent::MouseButtonRelease, X, Y, B, M);
}

void MouseMove(TControl* C, int X, int Y, Qt::MouseButtons Held, Qt::KeyboardModifiers M) {
  // The buttons named held are down for the window system too.
  HeldButtons() |= Held;
  WindowMouse(C, QEvent::MouseMove, X, Y, Qt::NoButton, M);
}

void Click(TControl* C, int X, int Y, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  MouseDown(C, X, Y, B, M);
  MouseUp(C, X, Y, B, M);
}

void Click(TControl* C) { Click(C, C->ClientWidth() / 2, C->ClientHeight() / 2); }

void DoubleClick(TControl* C, int X, int Y) {
  // Two presses within the double-click time: the window system makes the
  // second one a double click.
  WindowMouse(C, QEvent::MouseButtonPress, X, Y, Qt::LeftButton, {});
  WindowMouse(C, QEvent::MouseButtonRelease, X, Y, Qt::LeftButton, {}, true);
  WindowMouse(C, QEvent::MouseButtonPress, X, Y, Qt::LeftButton, {});
  WindowMouse(C, QEvent::MouseButtonRelease, X, Y, Qt::LeftButton, {});
}

void Wheel(TControl* C, int X, int Y, int Delta, Qt::KeyboardModifiers M) {
  // To the control's window, as the window system gives a turn of the wheel:
  // the toolkit routes it to the widget under the point (and on to its
  // parents while they leave it), and a window a modal one blocks takes none.
  const auto [w, p] = TargetOf(C, X, Y);
  if (!w) {
    ADD_FAILURE() << "no window for the wheel";
    return;
  }
  QWindow* window = TopWindow(w);
  const QPointF local = w->mapTo(w->window(), p);
  const QPointF global = w->mapToGlobal(p);
  QWindowSystemInterface::handleWheelEvent(window, ulong(NextTimestamp()), local, global, QPoint(), QPoint(0, Delta), M,
                                           Qt::NoScrollPhase, Qt::MouseEventNotSynthesized, false);
  QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
  ProcessEvents();
}

void MouseDownAt(QWidget* W, QPoint P, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  MouseEventAt(W, P, QEvent::MouseButtonPress, B, M);
}

void MouseUpAt(QWidget* W, QPoint P, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  MouseEventAt(W, P, QEvent::MouseButtonRelease, B, M);
}

void MouseMoveAt(QWidget* W, QPoint P, Qt::KeyboardModifiers M) {
  MouseEventAt(W, P, QEvent::MouseMove, Qt::NoButton, M);
}

void ClickAt(QWidget* W, QPoint P, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  MouseDownAt(W, P, B, M);
  MouseUpAt(W, P, B, M);
}

ulong InputTime() { return ulong(QTest::lastMouseTimestamp); }

void ClickAtTime(QWidget* W, QPoint P, ulong Time) {
  // The clock never runs back: the toolkit would take a press before the
  // last one for a fresh click whatever the times.
  if (Time <= InputTime()) {
    ADD_FAILURE() << "a press at " << Time << " comes before the input given at " << InputTime();
    return;
  }
  // The clock stands just before Time; the release follows at once and does
  // not move it past the double-click time.
  QTest::lastMouseTimestamp = int(Time) - 1;
  MouseEventAt(W, P, QEvent::MouseButtonPress, Qt::LeftButton, {});
  MouseEventAt(W, P, QEvent::MouseButtonRelease, Qt::LeftButton, {}, true);
}

void PostClick(TControl* C, int X, int Y) {
  const auto [w, p] = TargetOf(C, X, Y);
  if (!w) {
    ADD_FAILURE() << "no window for the mouse";
    return;
  }
  // The widget of the window under the point takes it, as the toolkit routes
  // a click it takes from the window system.
  QWidget* top = w->window();
  const QPoint inTop = w->mapTo(top, p);
  QWidget* target = top->childAt(inTop);
  if (!target) target = top;
  const QPointF local = target->mapFrom(top, inTop);
  const QPointF global = target->mapToGlobal(local);
  QCoreApplication::postEvent(
      target, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {}));
  QCoreApplication::postEvent(
      target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {}));
}

DropResult DropFiles(QWidget* W, QPoint P, const QStringList& Files) {
  DropResult result;
  QWidget* top = W->window();
  const QPoint inTop = W->mapTo(top, P);
  QWidget* target = top->childAt(inTop);
  if (!target) target = top;
  const QPoint local = target->mapFrom(top, inTop);
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& f : Files) urls << QUrl::fromLocalFile(f);
  data.setUrls(urls);
  QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &enter);
  result.EnterAccepted = enter.isAccepted();
  if (result.EnterAccepted) {
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    result.DropAccepted = drop.isAccepted();
  }
  ProcessEvents();
  return result;
}

void Key(TWinControl* C, int QtKey, const QString& Text, Qt::KeyboardModifiers M) {
  KeyToWindow(WindowOf(C), QtKey, Text, M);
}

void KeyTo(QWidget* W, int QtKey, const QString& Text, Qt::KeyboardModifiers M) {
  KeyToWindow(TopWindow(W), QtKey, Text, M);
}

void KeyUpTo(QWidget* W, int QtKey, Qt::KeyboardModifiers M) {
  WindowKey(TopWindow(W), QEvent::KeyRelease, QtKey, M, QString());
}

void KeyDown(TWinControl* C, int QtKey, Qt::KeyboardModifiers M, const QString& Text) {
  WindowKey(WindowOf(C), QEvent::KeyPress, QtKey, M, Text);
}

void KeyUp(TWinControl* C, int QtKey, Qt::KeyboardModifiers M, const QString& Text) {
  WindowKey(WindowOf(C), QEvent::KeyRelease, QtKey, M, Text);
}

int KeyOf(QChar Ch) { return Ch.toUpper().unicode(); }

void Type(TWinControl* C, const QString& Text) {
  for (QChar ch : Text) Key(C, KeyOf(ch), QString(ch));
}

TWinControl* FocusedControl() {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

bool WindowHasKeyboard(QWidget* W) {
  if (!W) return false;
  QWidget* top = W->window();
  QWindow* window = top->windowHandle();
  if (!window || !top->isVisible() || !top->isActiveWindow() || QGuiApplication::focusWindow() != window) return false;
  // Without an X connection (another platform) the toolkit's word stands.
  xcb_connection_t* connection = XConnection();
  return !connection || XFocusIn(connection, xcb_window_t(window->winId()));
}

bool HasKeyboard(TWinControl* C) { return WindowHasKeyboard(C->Widget()) && FocusedControl() == C; }

namespace {

// The X window of W's top-level window (XCB_NONE without one).
xcb_window_t XWindowOf(QWidget* W) {
  QWidget* top = W ? W->window() : nullptr;
  QWindow* window = top ? top->windowHandle() : nullptr;
  return window ? xcb_window_t(window->winId()) : XCB_NONE;
}

// The rectangle of the X window Id on the screen.
QRect XRectOnScreen(xcb_connection_t* Connection, xcb_window_t Id) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Id), nullptr);
  if (!g) return QRect();
  const xcb_window_t root = g->root;
  const QSize size(g->width + 2 * g->border_width, g->height + 2 * g->border_width);
  std::free(g);
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(Connection, xcb_translate_coordinates(Connection, Id, root, 0, 0), nullptr);
  if (!t) return QRect();
  const QPoint at(t->dst_x, t->dst_y);
  std::free(t);
  return QRect(at, size);
}

// The ancestor of the X window Id just below the root: the window manager's
// frame, or Id itself while it has none.
xcb_window_t XTopAncestor(xcb_connection_t* Connection, xcb_window_t Id) {
  for (int depth = 0; Id != XCB_NONE && depth < 16; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Id), nullptr);
    if (!tree) return XCB_NONE;
    const bool atRoot = tree->parent == tree->root || tree->parent == XCB_NONE;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (atRoot) return Id;
    Id = parent;
  }
  return XCB_NONE;
}

}  // namespace

QRect FrameOnScreen(QWidget* W) {
  xcb_connection_t* connection = XConnection();
  const xcb_window_t id = XWindowOf(W);
  if (!connection || id == XCB_NONE) return QRect();
  return XRectOnScreen(connection, XTopAncestor(connection, id));
}

QRect ClientOnScreen(QWidget* W) {
  xcb_connection_t* connection = XConnection();
  const xcb_window_t id = XWindowOf(W);
  if (!connection || id == XCB_NONE) return QRect();
  return XRectOnScreen(connection, id);
}

bool ParkPointer() {
  xcb_connection_t* connection = XConnection();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!connection || !screen) return false;
  const QPoint corner = screen->geometry().bottomRight();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(corner.x()), int16_t(corner.y()));
  xcb_flush(connection);
  return WaitFor([&] { return QCursor::pos() == corner; });
}

bool WindowManagerActive(QWidget* W) {
  xcb_connection_t* connection = XConnection();
  const xcb_window_t id = XWindowOf(W);
  if (!connection || id == XCB_NONE) return false;
  static const char kName[] = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(kName) - 1, kName), nullptr);
  if (!atom) return false;
  const xcb_atom_t name = atom->atom;
  std::free(atom);
  if (name == XCB_NONE) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_get_property_reply_t* p =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, name, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (!p) return false;
  const bool active = xcb_get_property_value_length(p) >= int(sizeof(xcb_window_t)) &&
                      *static_cast<xcb_window_t*>(xcb_get_property_value(p)) == id;
  std::free(p);
  return active;
}

testing::AssertionResult WindowReady(TControl* C, int TimeoutMs) {
  QWidget* w = TargetOf(C, 0, 0).first;
  if (!w) return testing::AssertionFailure() << C->Name().toStdString() << " has no window";
  QWidget* window = w->window();
  QElapsedTimer t;
  t.start();
  // A window another modal window blocks takes no input: the user goes on
  // once the modal window before has gone.
  if (!WaitFor(
          [window] {
            QWidget* modal = QApplication::activeModalWidget();
            return !modal || modal == window;
          },
          TimeoutMs))
    return testing::AssertionFailure() << "another modal window held the input of " << Describe(window) << " for "
                                       << t.elapsed() << " ms: " << KeyboardState();
  // The window manager gives a window the keyboard in its own time (a
  // dialog that closed hands it back to the window below), and the toolkit
  // learns of it from an event later still: the window takes keys once both
  // have (WindowHasKeyboard). A key given earlier reaches the toolkit before
  // that event, which it then takes for the window another modal window
  // opened since blocks, and the toolkit never sees the window active. A
  // window the window manager leaves without the keyboard is asked for it
  // once it shows, as a click on it would.
  //
  // The toolkit may also have let the focus-in go by while the server gives
  // the window the keys: it came while a modal window still stood (one shown
  // and closed again before the window manager mapped it, the focus coming
  // back from a menu's grab meanwhile), and the toolkit handed it to that
  // window, which is gone. No event follows, the keys staying where they are,
  // and asking the window manager for a window it has already focused
  // changes nothing. So once no modal window or popup is left, the X focus
  // stands in the window and the toolkit has taken every event the server
  // sent up to then (a mark sent behind them has come back) without making
  // the window its focus window, the focus is renewed: the window hears a
  // fresh focus-in.
  xcb_connection_t* connection = XConnection();
  bool asked = false, exposed = false;
  int renewed = 0;
  uint32_t mark = 0;
  const bool active = WaitFor(
      [&] {
        if (WindowHasKeyboard(window)) return true;
        QWindow* handle = window->windowHandle();
        if (!window->isVisible() || !handle || !handle->isExposed()) return false;
        exposed = true;
        const xcb_window_t id = xcb_window_t(handle->winId());
        if (!connection || !XFocusIn(connection, id)) {
          if (!asked) {
            window->activateWindow();
            asked = true;
          }
          mark = 0;
          return false;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && modal != window) || QApplication::activePopupWidget() ||
            QGuiApplication::focusWindow() == handle) {
          mark = 0;
          return false;
        }
        if (!mark) {
          mark = FocusEvents().PostMark(connection, id);
          return false;
        }
        if (!FocusEvents().MarkTaken(mark)) return false;
        mark = 0;
        // Taken all along, the focus-in would have made the window the
        // toolkit's focus window by now.
        if (renewed < 3 && QGuiApplication::focusWindow() != handle) {
          RenewXFocus(connection, XFocus(connection));
          ++renewed;
        }
        return false;
      },
      TimeoutMs);
  ProcessEvents();
  if (!active) {
    std::string how = asked ? " (asked for)" : exposed ? " (the X focus in it)" : " (never exposed)";
    if (renewed) how += " (its X focus renewed " + std::to_string(renewed) + " times)";
    return testing::AssertionFailure() << Describe(window) << " was not activated in " << t.elapsed() << " ms" << how
                                       << ": " << KeyboardState();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult FocusAndWait(TWinControl* C, int TimeoutMs) {
  C->HandleNeeded();
  C->SetFocus();
  if (testing::AssertionResult ready = WindowReady(C, TimeoutMs); !ready)
    return testing::AssertionFailure() << "no focus for " << C->Name().toStdString() << ": " << ready.message();
  // The focus given once the window is active: an activation restores the
  // window's own last focus, which may stand elsewhere by the time it comes
  // (the program's activation handlers, a focus given before). The control
  // is focused again while the active window's focus stands elsewhere.
  QElapsedTimer t;
  t.start();
  const bool ok = WaitFor(
      [C] {
        if (HasKeyboard(C)) return true;
        if (WindowHasKeyboard(C->Widget()) && C->CanFocus()) C->SetFocus();
        return HasKeyboard(C);
      },
      TimeoutMs);
  ProcessEvents();
  if (!ok)
    return testing::AssertionFailure() << "the focus never came to " << Describe(C->Widget()) << " in " << t.elapsed()
                                       << " ms: " << KeyboardState();
  return testing::AssertionSuccess();
}

std::string Describe(QObject* O) {
  if (!O) return "none";
  std::string s = O->metaObject()->className();
  if (!O->objectName().isEmpty()) s += " '" + O->objectName().toStdString() + "'";
  if (auto* w = qobject_cast<QWidget*>(O)) {
    for (QWidget* p = w; p; p = p->parentWidget())
      if (TControl* c = FindControlOfWidget(p)) {
        s += (p == w ? " of " : " in ") + c->Name().toStdString();
        break;
      }
    if (!w->window()->windowTitle().isEmpty()) s += " in window \"" + w->window()->windowTitle().toStdString() + '"';
    if (w->isWindow() && !w->isVisible()) s += " (hidden)";
  } else if (auto* window = qobject_cast<QWindow*>(O)) {
    s += " \"" + window->title().toStdString() + '"';
  }
  return s;
}

namespace {

// The window the X server gives the keys to now (the window manager's
// choice, which the toolkit learns from an event still to come): one of
// the program's windows by its title, else the X window's number.
std::string XKeyboardWindow() {
  xcb_connection_t* connection = XConnection();
  if (!connection) return "unknown (no X connection)";
  const xcb_window_t focus = XFocus(connection);
  if (focus == XCB_NONE) return "none";
  if (focus == XCB_INPUT_FOCUS_POINTER_ROOT) return "the window under the pointer";
  return TitleOfXWindow(focus);
}

}  // namespace

std::string KeyboardState() {
  std::ostringstream s;
  s << "the X server gives the keys to " << XKeyboardWindow() << "; the toolkit's focus window "
    << Describe(QGuiApplication::focusWindow()) << ", focus widget " << Describe(QApplication::focusWidget())
    << ", focused control " << (FocusedControl() ? FocusedControl()->Name().toStdString() : std::string("none"))
    << ", active window " << Describe(QApplication::activeWindow()) << ", modal "
    << Describe(QApplication::activeModalWidget()) << ", popup " << Describe(QApplication::activePopupWidget())
    << "; the last focus events: " << FocusEvents().Text();
  return s.str();
}

bool ShowAndActivate(TWinControl* Form, int TimeoutMs) {
  Form->Show();
  QWidget* w = Form->Handle();
  // The window manager maps the window in its own time; it is asked for
  // the activation once the window shows.
  WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, TimeoutMs);
  if (!WindowHasKeyboard(w)) w->activateWindow();
  const bool ok = WaitFor([w] { return WindowHasKeyboard(w); }, TimeoutMs);
  ProcessEvents();
  return ok;
}

int RunModal(TCustomForm* Form, const std::function<void()>& Steps, int TimeoutMs) {
  bool started = false;
  QTimer::singleShot(0, Form->Handle(), [&] {
    started = true;
    QWidget* w = Form->Handle();
    const bool active =
        WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed() && WindowHasKeyboard(w); }, TimeoutMs);
    EXPECT_TRUE(active) << "the modal window never had the keyboard: " << KeyboardState();
    ProcessEvents();
    if (active) Steps();
    if (Form->Modal() && Form->ModalResult() == mrNone) Form->SetModalResult(mrCancel);
  });
  const int result = Form->ShowModal();
  EXPECT_TRUE(started) << "the modal loop never ran";
  ProcessEvents();
  return result;
}

namespace Direct {

void MouseDown(TControl* C, int X, int Y, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  SendMouse(C, QEvent::MouseButtonPress, X, Y, B, B, M);
}

void MouseUp(TControl* C, int X, int Y, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  SendMouse(C, QEvent::MouseButtonRelease, X, Y, B, Qt::NoButton, M);
}

void MouseMove(TControl* C, int X, int Y, Qt::MouseButtons Held, Qt::KeyboardModifiers M) {
  SendMouse(C, QEvent::MouseMove, X, Y, Qt::NoButton, Held, M);
}

void Click(TControl* C, int X, int Y, Qt::MouseButton B) {
  MouseDown(C, X, Y, B);
  MouseUp(C, X, Y, B);
}

void DoubleClick(TControl* C, int X, int Y) {
  Click(C, X, Y);
  SendMouse(C, QEvent::MouseButtonDblClick, X, Y, Qt::LeftButton, Qt::LeftButton, {});
  MouseUp(C, X, Y);
}

void Wheel(TControl* C, int X, int Y, int Delta, Qt::KeyboardModifiers M) {
  QWidget* w = WidgetOf(C);
  if (!w) return;
  const QPointF local = WidgetPoint(C, X, Y);
  QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, Delta), Qt::NoButton, M, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

void Key(TWinControl* C, int QtKey, const QString& Text, Qt::KeyboardModifiers M) {
  QWidget* w = WidgetOf(C);
  if (!w) return;
  QKeyEvent press(QEvent::KeyPress, QtKey, M, Text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, QtKey, M, Text);
  QApplication::sendEvent(w, &release);
}

void Type(TWinControl* C, const QString& Text) {
  for (QChar ch : Text) Key(C, KeyOf(ch), QString(ch));
}

}  // namespace Direct

void PerformClick(TControl* C, int X, int Y) {
  C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  C->Perform(WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

void PerformKey(TWinControl* C, Word VK, QChar Ch) {
  TMessage cn(CN_KEYDOWN, VK, 0);
  C->WndProc(cn);
  if (cn.Result) return;
  C->Perform(WM_KEYDOWN, VK, 0);
  if (!Ch.isNull()) C->Perform(WM_CHAR, Ch.unicode(), 0);
  C->Perform(WM_KEYUP, VK, 0);
}

QRect VertScrollBarPart(QScrollBar* Bar, int Part) {
  QStyleOptionSlider opt;
  opt.initFrom(Bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = Bar->minimum();
  opt.maximum = Bar->maximum();
  opt.sliderPosition = Bar->sliderPosition();
  opt.sliderValue = Bar->value();
  opt.pageStep = Bar->pageStep();
  return Bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SubControl(Part), Bar);
}

int ScrollBarPixelsApartFromPlain(QScrollBar* Bar, QScrollBar& Plain, const QPoint& At) {
  Plain.setPalette(Bar->palette());
  Plain.setGeometry(QRect(At, Bar->size()));
  Plain.setRange(Bar->minimum(), Bar->maximum());
  Plain.setPageStep(Bar->pageStep());
  Plain.setValue(Bar->value());
  Plain.show();
  const QRect thumb = VertScrollBarPart(Bar, QStyle::SC_ScrollBarSlider);
  if (thumb.isEmpty()) return -1;
  const auto onScreen = [](QWidget* W) {
    const QPoint g = W->mapToGlobal(QPoint(0, 0));
    return W->screen()->grabWindow(0, g.x(), g.y(), W->width(), W->height()).toImage().convertToFormat(
        QImage::Format_RGB32);
  };
  const int x = Bar->width() / 2, inThumb = thumb.center().y();
  const int outside = thumb.top() > Bar->height() / 2 ? thumb.top() / 2 : (thumb.bottom() + Bar->height()) / 2;
  const auto drawn = [&](const QImage& I) { return I.pixel(x, inThumb) != I.pixel(x, outside); };
  QImage ours, plain;
  const bool alike = WaitFor([&] {
    ours = onScreen(Bar);
    plain = onScreen(&Plain);
    return drawn(ours) && drawn(plain) && ours == plain;
  });
  if (!alike && !(drawn(ours) && drawn(plain))) return -1;
  if (ours.size() != plain.size()) return -1;
  int differ = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x) differ += ours.pixel(x, y) != plain.pixel(x, y);
  return differ;
}

QImage OnScreen(TWinControl* C) {
  ProcessEvents();
  QWidget* w = WidgetOf(C);
  if (!w) return QImage();
  const QPoint g = w->mapToGlobal(QPoint(C->ClientOffset().X, C->ClientOffset().Y));
  return w->screen()
      ->grabWindow(0, g.x(), g.y(), C->ClientWidth(), C->ClientHeight())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QImage Grab(TControl* C, bool WithFrame) {
  QWidget* w = WidgetOf(C);
  if (!w) return QImage();
  ProcessEvents();
  QRect r = w->rect();
  if (!WithFrame)
    if (auto* wc = dynamic_cast<TWinControl*>(C))
      r = wc->ClientRect().ToQRect().translated(wc->ClientOffset().X, wc->ClientOffset().Y);
  return w->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

// ---- ScriptedDialogs ------------------------------------------------------

ScriptedDialogs::ScriptedDialogs() {
  FPrevious = SetDialogService(std::shared_ptr<TDialogService>(this, [](TDialogService*) {}));
}

ScriptedDialogs::~ScriptedDialogs() {
  SetDialogService(FPrevious);
  EXPECT_TRUE(FAnswers.empty()) << FAnswers.size() << " scripted dialog answers were not used";
}

ScriptedDialogs& ScriptedDialogs::Answer(int Result) {
  FAnswers.push_back({Result, true, String()});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerInput(bool Ok, const String& Value) {
  FAnswers.push_back({Ok ? 1 : 0, Ok, Value});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerFile(bool Ok, const String& FileName) {
  FAnswers.push_back({Ok ? 1 : 0, Ok, FileName});
  return *this;
}

bool ScriptedDialogs::Next(AnswerItem& A, const String& What) {
  if (FAnswers.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << What.toStdString();
    return false;
  }
  A = FAnswers.front();
  FAnswers.erase(FAnswers.begin());
  return true;
}

int ScriptedDialogs::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  FShown.push_back({QStringLiteral("MessageBox"), Caption, Text, Flags, mtCustom, {}, {}, {}});
  AnswerItem a;
  if (!Next(a, Caption + QStringLiteral(": ") + Text)) return IDCANCEL;
  return a.Result;
}

int ScriptedDialogs::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn) {
  FShown.push_back({QStringLiteral("MessageDlg"), MsgDlgCaption(DlgType), Msg, 0, DlgType, Buttons, {}, {}});
  AnswerItem a;
  if (!Next(a, Msg)) return 2;
  return a.Result;
}

bool ScriptedDialogs::InputQuery(const String& Caption, const String& Prompt, String& Value) {
  FShown.push_back({QStringLiteral("InputQuery"), Caption, Prompt, 0, mtCustom, {}, {}, {}});
  AnswerItem a;
  if (!Next(a, Caption + QStringLiteral(": ") + Prompt) || !a.Ok) return false;
  Value = a.Value;
  return true;
}

bool ScriptedDialogs::FileDialog(TFileDialogRequest& Request) {
  FShown.push_back({QStringLiteral("FileDialog"),
                    Request.Title,
                    Request.Filter,
                    0,
                    mtCustom,
                    {},
                    Request.FileName,
                    Request.Options});
  AnswerItem a;
  if (!Next(a, QStringLiteral("file dialog ") + Request.Title) || !a.Ok) return false;
  Request.FileName = a.Value;
  Request.Files = QStringList{a.Value};
  return true;
}

}  // namespace UiTest

bool UiTest::InputMethodOnAtFocus() {
  QObject* focus = QGuiApplication::focusObject();
  if (!focus) return false;
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(focus, &query);
  return query.value(Qt::ImEnabled).toBool();
}
