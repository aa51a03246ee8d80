#include "platform/ui/std/DateTimePicker.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/CalendarLook.h"
#include "platform/ui/std/QtDateTime.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 186, 23);
  SetTabStop(true);
  SetColor(clWindow);
  FDateTime = Now();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }

void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(std::trunc(Value) + (FDateTime - std::trunc(FDateTime))); }

TDateTime TDateTimePicker::Time() const { return FDateTime - std::trunc(FDateTime); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(std::trunc(FDateTime) + (Value - std::trunc(Value))); }

void TDateTimePicker::SetDateTime(TDateTime Value) {
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  if (Value == FDateTime) return;
  FDateTime = Value;
  Apply();
}

namespace {

// The picker's widget: the date edit filling it and, when it is shown, the
// check box inside the edit's frame before the text, as part of the field.
class TPickerBox : public QWidget {
 public:
  using QWidget::QWidget;

  void PlaceCheck() {
    auto* edit = findChild<QDateTimeEdit*>(QStringLiteral("edit"));
    auto* check = findChild<QCheckBox*>(QStringLiteral("check"));
    if (!edit || !check) return;
    int textLeft = 0;
    if (!check->isHidden()) {
      QStyleOptionButton opt;
      opt.initFrom(check);
      const QSize s(style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, check),
                    style()->pixelMetric(QStyle::PM_IndicatorHeight, &opt, check));
      QStyleOptionFrame frame;
      frame.initFrom(edit);
      const int x = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) + 2;
      check->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
      check->raise();
      textLeft = s.width() + 4;
    }
    if (auto* line = edit->findChild<QLineEdit*>()) line->setTextMargins(textLeft, 0, 0, 0);
  }

 protected:
  void resizeEvent(QResizeEvent* E) override {
    QWidget::resizeEvent(E);
    PlaceCheck();
  }
};

// Alt+Down and F4 drop the calendar down, as the arrow does: the edit opens
// it only for a press on its arrow, so the keys press the arrow.
class TPickerKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::KeyPress) return false;
    auto* edit = qobject_cast<QDateTimeEdit*>(Watched);
    const auto* key = static_cast<QKeyEvent*>(E);
    const bool altDown =
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && key->modifiers() == Qt::AltModifier;
    const bool f4 = key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier;
    if (!edit || !edit->calendarPopup() || !edit->isEnabled() || !(altDown || f4)) return false;
    QStyleOptionComboBox combo;
    combo.initFrom(edit);
    combo.editable = true;
    combo.subControls = QStyle::SC_All;
    const QPointF arrow =
        edit->style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, edit).center();
    const QPointF global = edit->mapToGlobal(arrow);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &release);
    return true;
  }
};

}  // namespace

QWidget* TDateTimePicker::CreateNative(QWidget* Parent) {
  auto* box = new TPickerBox(Parent);
  auto* lay = new QHBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* check = new QCheckBox(box);  // over the edit, placed by the box
  check->setObjectName(QStringLiteral("check"));
  auto* edit = new QDateTimeEdit(box);
  edit->setObjectName(QStringLiteral("edit"));
  edit->installEventFilter(new TPickerKeys(edit));
  lay->addWidget(edit, 1);
  box->setFocusProxy(edit);
  box->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& v) {
    if (FSyncing) return;
    FDateTime = QDateTimeToDateTime(v);
    if (OnChange) OnChange(this);
  });
  QObject::connect(check, &QCheckBox::toggled, check, [this, edit](bool on) {
    if (FSyncing) return;
    FChecked = on;
    edit->setEnabled(on);
    if (OnChange) OnChange(this);
  });
  return box;
}

void TDateTimePicker::NativeCreated() { Apply(); }

void TDateTimePicker::Apply() {
  QWidget* box = NativeWidget();
  if (!box) return;
  auto* edit = box->findChild<QDateTimeEdit*>(QStringLiteral("edit"));
  auto* check = box->findChild<QCheckBox*>(QStringLiteral("check"));
  TValueRestorer syncing(FSyncing, true);
  check->setVisible(FShowCheckbox);
  check->setChecked(FChecked);
  static_cast<TPickerBox*>(box)->PlaceCheck();
  edit->setEnabled(!FShowCheckbox || FChecked);
  if (FKind == dtkDate) {
    edit->setCalendarPopup(true);
    // Qt's format letters: the short date "dd.mm.yyyy" is "dd.MM.yyyy".
    edit->setDisplayFormat(FDateFormat == dfShort ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("d MMMM yyyy"));
    // The drop-down month: the month calendar's look, in a framed popup.
    if (!edit->findChild<QCalendarWidget*>(QStringLiteral("calendar"))) {
      auto* calendar = new QCalendarWidget;
      calendar->setObjectName(QStringLiteral("calendar"));
      SetCalendarLook(calendar);
      edit->setCalendarWidget(calendar);
      FramePopupCalendar(calendar->parentWidget());
    }
  } else {
    edit->setCalendarPopup(false);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  }
  if (FMinDate != 0) edit->setMinimumDateTime(DateTimeToQDateTime(FMinDate));
  if (FMaxDate != 0) edit->setMaximumDateTime(DateTimeToQDateTime(FMaxDate));
  edit->setDateTime(DateTimeToQDateTime(FDateTime));
}

RTL_CLASS_IMPL(TDateTimePicker)
