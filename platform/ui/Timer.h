#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled.

#include "platform/rtl/Classes.h"

class QTimer;

class TTimer : public TComponent {
  RTL_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);

  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  bool FEnabled = true;
  unsigned FInterval = 1000;
  QTimer* FTimer = nullptr;
};
