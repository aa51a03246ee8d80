/*
 * Keeps the check state in FState and lets the Qt box mirror it. A click on the box or the
 * accelerator goes to Toggle, which picks the next state; SetState stores it, writes it to the box
 * and then fires Click if it changed.
 */
#include "platform/ui/std/CheckBox.h"

#include <QCheckBox>

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

QWidget* TCustomCheckBox::CreateNative(QWidget* Parent) {
  auto* b = new QCheckBox(Parent);
  QObject::connect(b, &QCheckBox::clicked, b, [this] {
    if (UpdatingNative()) return;
    // Qt has already advanced its own box by now. Toggle starts from FState instead, and SetState
    // overwrites what Qt chose.
    Toggle();
  });
  return b;
}

void TCustomCheckBox::NativeCreated() {
  auto* b = static_cast<QCheckBox*>(Button());
  b->setText(Caption());
  b->setTristate(FAllowGrayed);
  b->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  b->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    // With graying allowed the round is unchecked, grayed, checked, unchecked; without it the
    // grayed step is skipped.
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (Value == cbGrayed && !FAllowGrayed) FAllowGrayed = true;
  const bool changed = Value != FState;
  FState = Value;
  if (auto* b = static_cast<QCheckBox*>(Button())) {
    TNativeUpdate upd(this);
    b->setTristate(FAllowGrayed);
    b->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  }
  // Click comes after both FState and the box hold the new value, so a handler reads the new
  // state.
  if (changed && !ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAllowGrayed(bool Value) {
  FAllowGrayed = Value;
  if (!Value && FState == cbGrayed) SetState(cbUnchecked);
  if (auto* b = static_cast<QCheckBox*>(Button())) b->setTristate(Value);
}

RTL_CLASS_IMPL(TCustomCheckBox)
RTL_CLASS_IMPL(TCheckBox)
