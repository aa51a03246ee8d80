#include "tests/support/ui/UiTestSupport.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include <csignal>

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

void SendMouse(TControl* C, QEvent::Type T, int X, int Y, Qt::MouseButton B, Qt::MouseButtons Held,
               Qt::KeyboardModifiers M) {
  QWidget* w = WidgetOf(C);
  if (!w) return;
  const QPointF local = WidgetPoint(C, X, Y);
  QMouseEvent e(T, local, w->mapToGlobal(local), B, Held, M);
  QApplication::sendEvent(w, &e);
}

}  // namespace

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
