#pragma once
// TCustomCheckBox and TCheckBox: the check box, over QCheckBox. A click
// advances the state: unchecked, (grayed when AllowGrayed,) checked.

#include "platform/ui/std/ButtonControl.h"

class TCustomCheckBox : public TButtonControl {
  RTL_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  // Clicks when it changes (unless ClicksDisabled); cbGrayed allows graying.
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value);
  RTL_PUBLISH(AllowGrayed, .Default(false))
  // The side the box is on (taRightJustify: the caption right of the box).
  RTL_PROPERTY(TAlignment, Alignment, taRightJustify, )

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  bool GetChecked() const override { return FState == cbChecked; }
  void SetCheckedValue(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  // Advances the state as a click does.
  virtual void Toggle();
  void AccelClick() override { Toggle(); }

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

class TCheckBox : public TCustomCheckBox {
  RTL_CLASS(TCheckBox, TCustomCheckBox)
 public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
  RTL_PUBLISH(Caption)
  RTL_PUBLISH(Checked, .Default(false))
};
