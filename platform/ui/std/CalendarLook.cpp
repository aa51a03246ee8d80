#include "platform/ui/std/CalendarLook.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <QVariant>

#include <algorithm>

namespace {

// Draws a tool button that drops down a menu (the calendar's month) with its
// arrow beside the text instead of over the text's end.
class TMenuArrowRoomStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override {
    QSize s = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    if (Type == CT_ToolButton && HasMenuArrow(Option)) s.rwidth() += Room(Option, Widget);
    return s;
  }

  void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                          const QWidget* Widget) const override {
    if (Control != CC_ToolButton || !HasMenuArrow(Option)) {
      QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
      return;
    }
    const auto* button = static_cast<const QStyleOptionToolButton*>(Option);
    const int arrow = ArrowSize(Option, Widget);
    // The button with its text, left of the arrow's room, then the arrow.
    QStyleOptionToolButton label = *button;
    label.features &= ~QStyleOptionToolButton::HasMenu;
    label.rect.setRight(button->rect.right() - Room(Option, Widget));
    QProxyStyle::drawComplexControl(Control, &label, Painter, Widget);
    QStyleOption mark = *button;
    // In the colour of the text beside it.
    const QColor text = button->palette.color(QPalette::ButtonText);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      mark.palette.setColor(role, text);
    mark.rect =
        QRect(button->rect.right() - kEdge - arrow + 1, button->rect.center().y() - arrow / 2 + 1, arrow, arrow);
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &mark, Painter, Widget);
  }

 private:
  static constexpr int kGap = 4;   // between the text and the arrow
  static constexpr int kEdge = 3;  // between the arrow and the button's edge

  static bool HasMenuArrow(const QStyleOption* Option) {
    const auto* b = qstyleoption_cast<const QStyleOptionToolButton*>(Option);
    return b && (b->features & QStyleOptionToolButton::HasMenu) &&
           !(b->features & QStyleOptionToolButton::MenuButtonPopup);
  }
  int ArrowSize(const QStyleOption* Option, const QWidget* Widget) const {
    return std::max(5, pixelMetric(PM_MenuButtonIndicator, Option, Widget) - 6);
  }
  int Room(const QStyleOption* Option, const QWidget* Widget) const { return kGap + ArrowSize(Option, Widget) + kEdge; }
};

// Paints the popup's frame around the calendar (the popup paints nothing of
// its own, so the frame is drawn as its paint event arrives).
class TPopupFrame : public QObject {
 public:
  explicit TPopupFrame(QWidget* Popup) : QObject(Popup) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::Paint)
      if (auto* w = qobject_cast<QWidget*>(Watched)) {
        QPainter p(w);
        QStyleOption opt;
        opt.initFrom(w);
        w->style()->drawPrimitive(QStyle::PE_FrameMenu, &opt, &p, w);
      }
    return false;
  }
};

}  // namespace

void SetCalendarLook(QCalendarWidget* Calendar) {
  Calendar->setGridVisible(false);
  Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  Calendar->setFirstDayOfWeek(Qt::Monday);
  if (auto* month = Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
    // Over a style of the application's kind, owned by the button.
    auto* style = new TMenuArrowRoomStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(month);
    month->setStyle(style);
  }
}

void FramePopupCalendar(QWidget* Popup) {
  static const char* const kFramed = "calendarFramed";
  if (!Popup || Popup->property(kFramed).toBool()) return;
  Popup->setProperty(kFramed, true);
  QStyleOption opt;
  opt.initFrom(Popup);
  const int w = std::max(1, Popup->style()->pixelMetric(QStyle::PM_MenuPanelWidth, &opt, Popup));
  if (QLayout* l = Popup->layout()) l->setContentsMargins(w, w, w, w);
  Popup->installEventFilter(new TPopupFrame(Popup));
}
