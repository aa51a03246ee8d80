#pragma once
// TMonthCalendar: a month's calendar to pick a date from, over
// QCalendarWidget. OnChange fires when the user picks another date, OnClick
// for every click on a date.

#include "platform/ui/std/NativeControl.h"

class TMonthCalendar : public TNativeControl {
  RTL_CLASS(TMonthCalendar, TNativeControl)
 public:
  explicit TMonthCalendar(TComponent* AOwner);
  // The date without its time of day.
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);
  RTL_PUBLISH(Date, .NoDefault().Type(TypeInfoDateTime()))

  RTL_EVENT(TNotifyEvent, OnClick)
  RTL_EVENT(TNotifyEvent, OnChange)

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS; }

 private:
  TDateTime FDate;
  bool FSyncing = false;
};
