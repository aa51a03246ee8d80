#pragma once
// TButton: the push button, over QPushButton.
//
// Enter presses the focused button, or the Default button while the focus is
// on something that is no button; Esc presses the Cancel button. A click sets
// the form's ModalResult (when not mrNone) before OnClick.

#include "platform/ui/std/ButtonControl.h"

class TButton : public TButtonControl {
  RTL_CLASS(TButton, TButtonControl)
 public:
  explicit TButton(TComponent* AOwner);
  RTL_PUBLISH(Caption)
  RTL_PROPERTY(bool, Cancel, false, )
  RTL_PROPERTY(bool, Default, false, ApplyDefault())
  RTL_PROPERTY(int, ModalResult, 0, )
  // Sets the form's ModalResult (when not mrNone), then OnClick.
  void Click() override;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override;
  void CMDialogKey(TMessage& Message) override;
  void CMFocusChanged(TMessage& Message) override;

 private:
  void ApplyDefault();

  bool FActive = false;  // the button Enter presses now
};
