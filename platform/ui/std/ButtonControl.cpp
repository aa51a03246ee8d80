/*
 * Holds what the button controls share: it carries the caption to the native button and turns the
 * caption's accelerator into focus followed by AccelClick.
 */
#include "platform/ui/std/ButtonControl.h"

#include "platform/ui/std/Menu.h"

#include <QAbstractButton>

TButtonControl::TButtonControl(TComponent* AOwner) : TNativeControl(AOwner) {
  SetTabStop(true);
  // The Qt button reports clicks; the mouse messages must not click again.
  SetControlStyle(ControlStyle() - csClickEvents);
}

int TButtonControl::NativeColorRole() const { return QPalette::Window; }

// Null until the native button exists, so callers test it. The cast relies on a derived class
// creating a QAbstractButton.
QAbstractButton* TButtonControl::Button() const { return static_cast<QAbstractButton*>(NativeWidget()); }

void TButtonControl::CMDialogChar(TMessage& Message) {
  const QChar key = QChar(char16_t(Message.CharCode())).toUpper();
  // A zero character is ruled out first, so it cannot match whatever GetHotkey gives for a caption
  // without an accelerator.
  if (!key.isNull() && GetHotkey(Caption()) == key && CanFocus()) {
    SetFocus();
    AccelClick();
    Message.Result = 1;
    return;
  }
  TNativeControl::CMDialogChar(Message);
}

void TButtonControl::SetTextValue(const String& Value) {
  TNativeControl::SetTextValue(Value);
  if (QAbstractButton* b = Button()) b->setText(Value);
}

RTL_CLASS_IMPL(TButtonControl)
