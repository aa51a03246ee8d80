#pragma once
// TButtonControl: the base of the push button, the check box and the radio
// button, over a QAbstractButton.
//
// Checked is what the kind of button keeps (GetChecked, SetCheckedValue);
// changing it clicks the button unless ClicksDisabled. Alt and the caption's
// accelerator focus the button and act as a click (AccelClick).

#include "platform/ui/std/NativeControl.h"

class QAbstractButton;

class TButtonControl : public TNativeControl {
  RTL_CLASS(TButtonControl, TNativeControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool Checked() const { return GetChecked(); }
  void SetChecked(bool Value) { SetCheckedValue(Value); }
  // While set, changing Checked does not click.
  RTL_PUBLIC_PROPERTY(bool, ClicksDisabled, false, )
  RTL_PROPERTY(bool, WordWrap, false, )

 protected:
  virtual bool GetChecked() const { return false; }
  virtual void SetCheckedValue(bool) {}
  int NativeColorRole() const override;
  void SetTextValue(const String& Value) override;
  QAbstractButton* Button() const;
  // Alt and the caption's accelerator: focus and click (AccelClick).
  void CMDialogChar(TMessage& Message) override;
  virtual void AccelClick() { Click(); }
};
