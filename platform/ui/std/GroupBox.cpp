#include "platform/ui/std/GroupBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace {

// Draws a group box's frame as a line only. The style's own frame is a
// picture whose inside is a see-through white, which leaves the inside of
// the box a shade lighter than the dialog while the labels, radio buttons
// and check boxes in it fill their rectangles with the dialog's colour.
class TGroupBoxFrameStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element != PE_FrameGroupBox) {
      QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
      return;
    }
    // The outline in the shade the style gives its other frames.
    const QColor outline = Option->palette.color(QPalette::Window).darker(140);
    Painter->save();
    Painter->setRenderHint(QPainter::Antialiasing, true);
    Painter->setPen(QPen(outline, 1));
    Painter->setBrush(Qt::NoBrush);
    Painter->drawRoundedRect(QRectF(Option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    Painter->restore();
  }
};

// One for every group box, over a style of the application's kind; freed
// with the application (and made again for a later one).
QStyle* GroupBoxFrameStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new TGroupBoxFrameStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  SetControlStyle(ControlStyle() + csAcceptsControls);
}

QWidget* TCustomGroupBox::CreateNative(QWidget* Parent) {
  auto* g = new QGroupBox(Parent);
  g->setFocusPolicy(Qt::NoFocus);
  g->setStyle(GroupBoxFrameStyle());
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
