/*
 * Drives a demo window with real desktop input and checks what comes of it. Keys, clicks and drags
 * go out through xdotool in screen coordinates. ShowDemoPage shows the form and either hands
 * control back for a walk or runs the event loop itself; RunWalkSteps plays a walk's steps from a
 * timer inside that loop, so the window handles the input between ticks.
 */
#include "tools/uidemo/DesktopWalk.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Blocks until xdotool exits, which keeps successive calls in order.
void Xdo(const QStringList& Args) { QProcess::execute(QStringLiteral("xdotool"), Args); }

}  // namespace

// Keys are separated by spaces and pressed in turn: "Down ctrl+f" runs "xdotool key Down ctrl+f".
void WalkKeys(const char* Keys) {
  QStringList args{QStringLiteral("key")};
  args += QString::fromLatin1(Keys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  Xdo(args);
}

void WalkType(const QString& Text) {
  Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), Text});
}

void WalkClickAt(const QPoint& P) { WalkClickAtWith(P, nullptr); }

// One xdotool run holds the modifier around the click: "ctrl" at (10, 20) gives keydown ctrl,
// mousemove 10 20, click 1, keyup ctrl.
void WalkClickAtWith(const QPoint& P, const char* Modifier) {
  QStringList args;
  if (Modifier) args << QStringLiteral("keydown") << QString::fromLatin1(Modifier);
  args << QStringLiteral("mousemove") << QString::number(P.x()) << QString::number(P.y()) << QStringLiteral("click")
       << QStringLiteral("1");
  if (Modifier) args << QStringLiteral("keyup") << QString::fromLatin1(Modifier);
  Xdo(args);
}

void WalkRightClickAt(const QPoint& P) {
  Xdo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y()), QStringLiteral("click"),
       QStringLiteral("3")});
}

// The button stays pressed until WalkMouseUpAt; moves in between make a drag.
void WalkMouseDownAt(const QPoint& P) {
  Xdo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y()), QStringLiteral("mousedown"),
       QStringLiteral("1")});
}

void WalkMouseMoveTo(const QPoint& P) {
  Xdo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y())});
}

void WalkMouseUpAt(const QPoint& P) {
  Xdo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y()), QStringLiteral("mouseup"),
       QStringLiteral("1")});
}

void WalkClickOn(TControl* C, int X, int Y) { WalkClickAt(C->Widget()->mapToGlobal(QPoint(X, Y))); }

// Grabs the whole screen, so popups and other windows over the form are in the picture too.
void WalkScreenShot(const QString& File) {
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  std::printf("  %s %s\n", screen.save(File) ? "saved" : "could not save", qPrintable(File));
}

void WalkCheck(bool Ok, const QString& What, int& Failures) {
  std::printf("  %s %s\n", Ok ? "ok  " : "FAIL", qPrintable(What));
  if (!Ok) ++Failures;
}

// An empty result means the caller goes on with its walk; a number is the exit code, given once
// the event loop has ended.
std::optional<int> ShowDemoPage(QApplication& App, TForm* Form, TWinControl* Active, bool Walking, const QString& Shot,
                                const std::function<void()>& BeforeShot) {
  Form->Show();
  if (Active) Form->SetActiveControl(Active);
  if (Walking) return std::nullopt;
  if (!Shot.isEmpty()) {
    if (BeforeShot) BeforeShot();
    // The delay gives the form time to paint. Capturing by reference works because exec() below
    // keeps this frame alive.
    QTimer::singleShot(300, [&] {
      const QImage img = Form->Handle()->grab().toImage();
      const bool ok = img.save(Shot);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(Shot), img.width(), img.height());
      App.exit(ok ? 0 : 1);
    });
    return App.exec();
  }
  Application->Run();
  return 0;
}

void RunWalkSteps(QApplication& App, std::vector<TWalkStep>& Steps,
                  const std::function<void(bool Ok, const QString& What)>& Check,
                  const std::function<QString()>& State) {
  size_t next = 0;
  bool waiting = false;
  QElapsedTimer clock;
  QTimer timer;
  timer.setInterval(150);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (next >= Steps.size()) {
      timer.stop();
      App.exit(0);
      return;
    }
    TWalkStep& s = Steps[next];
    if (!waiting) {
      std::printf("%s\n", s.What);
      std::fflush(stdout);
      s.Do();
      waiting = true;
      clock.start();
      return;
    }
    const bool done = s.Done();
    // Done is polled every 150 ms for up to 5 s: a step that takes 400 ms passes on the third
    // poll.
    if (!done && clock.elapsed() < 5000) return;
    Check(done, QString::fromUtf8(s.What) + QStringLiteral(" (") + State() + QStringLiteral(")"));
    waiting = false;
    ++next;
    // A failed step skips the rest, and the next tick leaves the loop. The exit code is 0 either
    // way, so failures reach the caller only through Check.
    if (!done) next = Steps.size();
  });
  timer.start();
  App.exec();
}
