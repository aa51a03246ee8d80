#pragma once
// TRadioButton: the radio button, over QRadioButton. Checking one unchecks
// the other radio buttons of its parent; only the checked one is a tab stop.

#include "platform/ui/std/ButtonControl.h"

class TRadioButton : public TButtonControl {
  RTL_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  RTL_PUBLISH(Caption)
  RTL_PUBLISH(Checked, .Default(false))

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  bool GetChecked() const override { return FChecked; }
  void SetCheckedValue(bool Value) override;
  void AccelClick() override { SetCheckedValue(true); }

 private:
  bool FChecked = false;
};
