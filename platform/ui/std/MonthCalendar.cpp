/*
 * Keeps the chosen day in FDate whether or not a widget exists: SetDate pushes it into the
 * QCalendarWidget, and the widget's selection signal writes the user's pick back before OnChange
 * runs.
 */
#include "platform/ui/std/MonthCalendar.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/CalendarLook.h"
#include "platform/ui/std/QtDateTime.h"

#include <QCalendarWidget>

#include <cmath>

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 250, 190);
  SetTabStop(true);
  FDate = std::trunc(Now());
}

void TMonthCalendar::SetDate(TDateTime Value) {
  FDate = std::trunc(Value);
  if (auto* c = static_cast<QCalendarWidget*>(NativeWidget())) {
    // setSelectedDate emits selectionChanged at once; the flag keeps a date set by code from
    // firing OnChange.
    TValueRestorer syncing(FSyncing, true);
    c->setSelectedDate(DateTimeToQDateTime(FDate).date());
  }
}

QWidget* TMonthCalendar::CreateNative(QWidget* Parent) {
  auto* c = new QCalendarWidget(Parent);
  SetCalendarLook(c);
  QObject::connect(c, &QCalendarWidget::selectionChanged, c, [this, c] {
    if (FSyncing) return;
    FDate = QDateTimeToDateTime(QDateTime(c->selectedDate(), QTime(0, 0)));
    if (OnChange) OnChange(this);
  });
  QObject::connect(c, &QCalendarWidget::clicked, c, [this](QDate) {
    if (!FSyncing && OnClick) OnClick(this);
  });
  return c;
}

// A date set before the widget existed is only in FDate; this shows it.
void TMonthCalendar::NativeCreated() { SetDate(FDate); }

RTL_CLASS_IMPL(TMonthCalendar)
