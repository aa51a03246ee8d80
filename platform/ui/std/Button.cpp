/*
 * Turns a click of the Qt button, or Enter or Esc arriving as a dialog key, into Click, which
 * hands the modal result to the form before the base click runs. Focus changes keep FActive up to
 * date, and the key handling reads it.
 */
#include "platform/ui/std/Button.h"

#include "platform/ui/Forms.h"

#include <QPushButton>

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

QWidget* TButton::CreateNative(QWidget* Parent) {
  auto* b = new QPushButton(Parent);
  // Keeps Qt from choosing a default button of its own inside a dialog; FDefault alone sets it
  // here.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [this] {
    if (!UpdatingNative()) Click();
  });
  return b;
}

void TButton::NativeCreated() {
  auto* b = static_cast<QPushButton*>(Button());
  b->setText(Caption());
  b->setDefault(FDefault);
}

void TButton::ApplyDefault() {
  if (auto* b = static_cast<QPushButton*>(Button())) b->setDefault(FDefault);
}

void TButton::Click() {
  if (FModalResult != 0)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

UINT TButton::DialogCode() const { return FDefault || FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON; }

void TButton::CMDialogKey(TMessage& Message) {
  const Word key = Message.CharCode();
  const bool enter = key == VK_RETURN && (FDefault || FActive);
  const bool esc = key == VK_ESCAPE && FCancel;
  // With Shift held, or when the button cannot take the focus, the key goes on to the base
  // handler.
  if ((enter || esc) && KeyboardStateToShiftState().Contains(ssShift) == false && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(Message);
}

void TButton::CMFocusChanged(TMessage& Message) {
  // Enter presses the focused button, or the default one when the focus is
  // on something that is no button.
  auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
  FActive = focused == this;
  // The cast asks for TButton, not TButtonControl, so focus on a check box counts as focus on no
  // button.
  if (!focused || !dynamic_cast<TButton*>(focused)) FActive = FDefault;
  TButtonControl::CMFocusChanged(Message);
}

RTL_CLASS_IMPL(TButton)
