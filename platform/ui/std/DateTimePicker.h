#pragma once
// TDateTimePicker: a date (with a calendar to drop down) or a time, over
// QDateTimeEdit. DateTime stays between MinDate and MaxDate (0: no limit);
// with ShowCheckbox the value may be switched off (Checked false). OnChange
// fires for the user's changes.

#include "platform/ui/std/NativeControl.h"

enum TDateTimeKind { dtkDate, dtkTime };
RTL_ENUM_INFO(TDateTimeKind, "dtkDate", "dtkTime")
enum TDTDateFormat { dfShort, dfLong };
RTL_ENUM_INFO(TDTDateFormat, "dfShort", "dfLong")

class TDateTimePicker : public TNativeControl {
  RTL_CLASS(TDateTimePicker, TNativeControl)
 public:
  explicit TDateTimePicker(TComponent* AOwner);
  RTL_PROPERTY(bool, Checked, true, Apply())
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  RTL_PUBLISH(Date, .NoDefault().Type(TypeInfoDateTime()))
  RTL_PROPERTY(TDTDateFormat, DateFormat, dfShort, Apply())
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  RTL_PROPERTY(TDateTimeKind, Kind, dtkDate, Apply())
  RTL_PROPERTY(TDateTime, MaxDate, 0, Apply(), .Type(TypeInfoDateTime()))
  RTL_PROPERTY(TDateTime, MinDate, 0, Apply(), .Type(TypeInfoDateTime()))
  // With ShowCheckbox the value may be switched off (Checked false).
  RTL_PROPERTY(bool, ShowCheckbox, false, Apply())
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  RTL_PUBLISH(Time, .NoDefault().Type(TypeInfoDateTime()))

  RTL_EVENT(TNotifyEvent, OnChange)

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  // Shows the settings and the value in the widget.
  void Apply();

 private:
  TDateTime FDateTime;
  bool FSyncing = false;
};
