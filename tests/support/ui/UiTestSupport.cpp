#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace UiTest {

QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "quorvel-test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  auto* app = new QApplication(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  RefreshSystemColors();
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

}  // namespace UiTest
