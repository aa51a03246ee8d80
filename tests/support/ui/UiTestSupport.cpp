#include "tests/support/ui/UiTestSupport.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QBuffer>
#include <QtEndian>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <csignal>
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
  for (auto [m, k] : {std::pair{Qt::ShiftModifier, int(Qt::Key_Shift)}, std::pair{Qt::ControlModifier, int(Qt::Key_Control)},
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

void MouseMoveAt(QWidget* W, QPoint P, Qt::KeyboardModifiers M) { MouseEventAt(W, P, QEvent::MouseMove, Qt::NoButton, M); }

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
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, {}));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                      Qt::NoButton, {}));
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

bool FocusAndWait(TWinControl* C, int TimeoutMs) {
  C->SetFocus();
  const bool ok = WaitFor([C] { return FocusedControl() == C; }, TimeoutMs);
  ProcessEvents();
  return ok;
}

bool ShowAndActivate(TWinControl* Form, int TimeoutMs) {
  Form->Show();
  QWidget* w = Form->Handle();
  // The window manager maps the window in its own time; it is asked for
  // the activation once the window shows.
  WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, TimeoutMs);
  if (!w->isActiveWindow()) w->activateWindow();
  const bool ok = WaitFor([w] { return w->isActiveWindow(); }, TimeoutMs);
  ProcessEvents();
  return ok;
}

int RunModal(TCustomForm* Form, const std::function<void()>& Steps, int TimeoutMs) {
  bool started = false;
  QTimer::singleShot(0, Form->Handle(), [&] {
    started = true;
    QWidget* w = Form->Handle();
    const bool active =
        WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed() && w->isActiveWindow(); }, TimeoutMs);
    EXPECT_TRUE(active) << "the modal window never became the active window";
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

QImage OnScreen(TWinControl* C) {
  ProcessEvents();
  QWidget* w = WidgetOf(C);
  if (!w) return QImage();
  const QPoint g = w->mapToGlobal(QPoint(C->ClientOffset().X, C->ClientOffset().Y));
  return w->screen()->grabWindow(0, g.x(), g.y(), C->ClientWidth(), C->ClientHeight()).toImage().convertToFormat(
      QImage::Format_RGB32);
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
  FShown.push_back({QStringLiteral("MessageBox"), Caption, Text, Flags, mtCustom, {}});
  AnswerItem a;
  if (!Next(a, Caption + QStringLiteral(": ") + Text)) return IDCANCEL;
  return a.Result;
}

int ScriptedDialogs::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn) {
  FShown.push_back({QStringLiteral("MessageDlg"), MsgDlgCaption(DlgType), Msg, 0, DlgType, Buttons});
  AnswerItem a;
  if (!Next(a, Msg)) return 2;
  return a.Result;
}

bool ScriptedDialogs::InputQuery(const String& Caption, const String& Prompt, String& Value) {
  FShown.push_back({QStringLiteral("InputQuery"), Caption, Prompt, 0, mtCustom, {}});
  AnswerItem a;
  if (!Next(a, Caption + QStringLiteral(": ") + Prompt) || !a.Ok) return false;
  Value = a.Value;
  return true;
}

bool ScriptedDialogs::FileDialog(TFileDialogRequest& Request) {
  FShown.push_back({QStringLiteral("FileDialog"), Request.Title, Request.Filter, 0, mtCustom, {}});
  AnswerItem a;
  if (!Next(a, QStringLiteral("file dialog ") + Request.Title) || !a.Ok) return false;
  Request.FileName = a.Value;
  Request.Files = QStringList{a.Value};
  return true;
}

}  // namespace UiTest
