#include "platform/ui/std/DateTimePicker.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/QtDateTime.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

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

QWidget* TDateTimePicker::CreateNative(QWidget* Parent) {
  auto* box = new QWidget(Parent);
  auto* lay = new QHBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(2);
  auto* check = new QCheckBox(box);
  check->setObjectName(QStringLiteral("check"));
  lay->addWidget(check);
  auto* edit = new QDateTimeEdit(box);
  edit->setObjectName(QStringLiteral("edit"));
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
  edit->setEnabled(!FShowCheckbox || FChecked);
  if (FKind == dtkDate) {
    edit->setCalendarPopup(true);
    // Qt's format letters: the short date "dd.mm.yyyy" is "dd.MM.yyyy".
    edit->setDisplayFormat(FDateFormat == dfShort ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("d MMMM yyyy"));
  } else {
    edit->setCalendarPopup(false);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  }
  if (FMinDate != 0) edit->setMinimumDateTime(DateTimeToQDateTime(FMinDate));
  if (FMaxDate != 0) edit->setMaximumDateTime(DateTimeToQDateTime(FMaxDate));
  edit->setDateTime(DateTimeToQDateTime(FDateTime));
}
