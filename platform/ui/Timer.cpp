/*
 * Runs a QTimer for the component; each tick goes through TApplication::ReportExceptions, because
 * an exception must not escape into Qt's event loop.
 */
#include "platform/ui/Timer.h"

#include "platform/ui/Application.h"

#include <QTimer>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    TApplication::ReportExceptions(this, [this] { Timer(); });
  });
  UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::UpdateTimer() {
  FTimer->stop();
  // An Interval of 0 means stopped, whereas a QTimer started with 0 would fire on each pass of the
  // event loop.
  if (FEnabled && FInterval > 0) FTimer->start(int(FInterval));
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

RTL_CLASS_IMPL(TTimer)
