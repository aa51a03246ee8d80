#pragma once
// A step inside a modal loop that the code under test starts itself (a
// dialog a click opens): the step waits, from the event loop, until the
// window shows.
#include "platform/ui/Controls.h"

#include <QTimer>
#include <QWidget>

namespace UiTest {

// Runs Then(w) once Window() answers a window w whose widget is shown; it
// looks every 10 ms from the event loop, so a modal window's own loop runs
// it. Window and Then are kept until then.
template <class GetWindow, class Step>
void WhenShowing(GetWindow Window, Step Then) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, Window, Then] {
    auto* w = Window();
    if (!w || !w->HandleAllocated() || !w->Handle()->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    Then(w);
  });
  timer->start();
}

}  // namespace UiTest
