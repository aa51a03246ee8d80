#include "platform/ui/std/GroupBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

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
  Realign();  // the inside of the frame moves with the caption
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // Below the caption, inside the frame: where the style puts a group's
  // contents (the same before the frame exists).
  QStyleOptionGroupBox opt;
  opt.rect = QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  opt.fontMetrics = QFontMetrics(Font()->Handle());
  opt.text = Caption();
  opt.lineWidth = 1;
  opt.state = QStyle::State_Enabled;
  opt.subControls = QStyle::SC_GroupBoxFrame;
  if (!opt.text.isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
  QWidget* g = NativeWidget();
  QStyle* style = g ? g->style() : QApplication::style();
  const QRect c = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, g);
  Rect = TRect(c.left(), c.top(), std::max(c.left(), c.right() + 1), std::max(c.top(), c.bottom() + 1));
}

RTL_CLASS_IMPL(TCustomGroupBox)
RTL_CLASS_IMPL(TGroupBox)
