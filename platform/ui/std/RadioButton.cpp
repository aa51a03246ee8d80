/*
 * Wraps a QRadioButton and does the exclusion itself: a click or a change from code reaches
 * SetCheckedValue, which updates the widget, stores the state, unchecks the radio siblings and
 * then clicks.
 */
#include "platform/ui/std/RadioButton.h"

#include <QRadioButton>

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

QWidget* TRadioButton::CreateNative(QWidget* Parent) {
  auto* b = new QRadioButton(Parent);
  b->setAutoExclusive(false);  // the control unchecks its siblings itself
  QObject::connect(b, &QRadioButton::clicked, b, [this] {
    if (UpdatingNative()) return;
    SetCheckedValue(true);
  });
  return b;
}

void TRadioButton::NativeCreated() {
  auto* b = static_cast<QRadioButton*>(Button());
  b->setText(Caption());
  b->setChecked(FChecked);
}

void TRadioButton::SetCheckedValue(bool Value) {
  // Comes before the equality test: without auto-exclusion a click on the checked button unchecks
  // the widget, and this checks it again.
  if (auto* b = Button()) {
    TNativeUpdate upd(this);
    b->setChecked(Value);
  }
  if (Value == FChecked) return;
  FChecked = Value;
  SetTabStop(Value);
  if (Value) {
    if (TWinControl* p = Parent())
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->SetCheckedValue(false);
    if (!ClicksDisabled()) Click();
  }
}

RTL_CLASS_IMPL(TRadioButton)
