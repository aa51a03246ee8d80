// Start-up milestones on the monotonic clock.

#include "app/Timing.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Prints its milestone after the first paint that finds the program ready,
// then goes.
class TFirstPaintWatch : public QObject {
 public:
  TFirstPaintWatch(QWidget* Widget, const char* Name, bool (*Ready)()) : QObject(Widget), FName(Name), FReady(Ready) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && (!FReady || FReady())) {
      // After the paint itself.
      const bool handled = Watched->event(Event);
      TimingMilestone(FName);
      Watched->removeEventFilter(this);
      deleteLater();
      return handled;
    }
    return false;
  }

 private:
  const char* FName;
  bool (*FReady)();
};

}  // namespace

bool TimingEnabled() {
  static const bool enabled = std::getenv("QUORVEL_TIMING") != nullptr;
  return enabled;
}

void TimingMilestone(const char* Name) {
  if (!TimingEnabled()) return;
  std::fprintf(stderr, "QUORVEL_TIMING %s %.3f\n", Name, MonotonicMs());
  std::fflush(stderr);
}

void TimingAtFirstPaint(QWidget* Widget, const char* Name, bool (*Ready)()) {
  if (!TimingEnabled() || !Widget) return;
  Widget->installEventFilter(new TFirstPaintWatch(Widget, Name, Ready));
}
