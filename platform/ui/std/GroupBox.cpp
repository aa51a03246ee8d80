#include "platform/ui/std/GroupBox.h"

#include <QGroupBox>

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  SetControlStyle(ControlStyle() + csAcceptsControls);
}

QWidget* TCustomGroupBox::CreateNative(QWidget* Parent) {
  auto* g = new QGroupBox(Parent);
  g->setFocusPolicy(Qt::NoFocus);
  return g;
}

void TCustomGroupBox::NativeCreated() {
  static_cast<QGroupBox*>(NativeWidget())->setTitle(Caption());
  // Child controls live on the control's own widget, above the Qt frame.
  NativeWidget()->lower();
}

int TCustomGroupBox::NativeColorRole() const { return QPalette::Window; }

void TCustomGroupBox::SetTextValue(const String& Value) {
  TNativeControl::SetTextValue(Value);
  if (auto* g = static_cast<QGroupBox*>(NativeWidget())) g->setTitle(Value);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // Below the caption, inside the frame.
  QFontMetrics fm(Font()->Handle());
  Rect.Top += fm.height() + 2;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}
