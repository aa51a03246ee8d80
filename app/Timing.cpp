// Start-up milestones on the monotonic clock.

#include "app/Timing.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Microseconds on the monotonic clock.
long long MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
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
  // Integers only: the user's locale may write a decimal comma.
  const long long us = MonotonicUs();
  std::fprintf(stderr, "QUORVEL_TIMING %s %lld.%03lld\n", Name, us / 1000, us % 1000);
  std::fflush(stderr);
}

void TimingAtFirstPaint(QWidget* Widget, const char* Name, bool (*Ready)()) {
  if (!TimingEnabled() || !Widget) return;
  Widget->installEventFilter(new TFirstPaintWatch(Widget, Name, Ready));
}
