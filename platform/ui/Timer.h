/*
 * A component holding a QTimer: setting Enabled or Interval runs UpdateTimer, and each timeout
 * reaches OnTimer through the virtual Timer, which a subclass can override.
 */
#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled.

#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class QTimer;

class TTimer : public TComponent {
  RTL_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  RTL_PROPERTY(bool, Enabled, true, UpdateTimer())
  RTL_PROPERTY(unsigned, Interval, 1000u, UpdateTimer())
  RTL_EVENT(TNotifyEvent, OnTimer)

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  TOwnedPtr<QTimer> FTimer;
};
