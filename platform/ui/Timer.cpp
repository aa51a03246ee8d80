#include "platform/ui/Timer.h"
#include "platform/ui/Application.h"

#include <QTimer>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(new QTimer()) {
  QObject::connect(FTimer, &QTimer::timeout, [this] {
    try {
      Timer();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  });
  UpdateTimer();
}

TTimer::~TTimer() { delete FTimer; }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  FTimer->stop();
  if (FEnabled && FInterval > 0) FTimer->start(int(FInterval));
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
