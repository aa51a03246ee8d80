#pragma once
// TCustomDBDateTimeEditEh: the edit box for dates and times. Its text is
// shaped by a mask made from an edit format (DateTimeEditFormats.h): the
// locale's date ("DD/MM/YYYY"), time ("HH:NN:SS"), both, or a format of its
// own (Kind dtkCustomEh, EditFormat "DD/MM/YYYY HH:NN:SS").
//
//   auto* date = new TDBDateTimeEditEh(Form);
//   date->SetEditFormat("DD/MM/YYYY HH:NN:SS");
//   date->SetDataSource(OrdersSource);
//   date->SetDataField("date");
//
// It keeps its value as a date-time of its own (Null while the text makes no
// date) and writes the field as a date-time: only the elements of its format
// change, so a date-only edit keeps the field's time of day. Up and Down (and
// the wheel, and up-down buttons) step the element at the caret with
// wrap-around; typing a separator selects the next element of the edit's
// format. Leaving the edit completes and corrects the text (31 April becomes
// 30 April, a missing day today's); an empty text writes Null.
//
// The main button drops a month calendar down below the edit (a
// TPopupMonthCalendarEh that leaves the focus in the edit): Enter or a click
// on a day takes the day (the time of day stays), Esc or a click elsewhere
// closes it without a change.

#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DateTimeEditFormats.h"
#include "platform/rtl/DateUtils.h"

class TPopupMonthCalendarEh;

enum TDateTimeKindEh { dtkDateEh, dtkTimeEh, dtkDateTimeEh, dtkCustomEh };
RTL_ENUM_INFO(TDateTimeKindEh, "dtkDateEh", "dtkTimeEh", "dtkDateTimeEh", "dtkCustomEh")

// Posted to the edit when its calendar has closed (wParam: the main button
// control's Tag).
constexpr UINT CM_DATETIMEDROPDOWNCLOSEDEH = WM_USER + 102;

class TCustomDBDateTimeEditEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBDateTimeEditEh, TCustomDBEditEh)
 public:
  explicit TCustomDBDateTimeEditEh(TComponent* AOwner);

  TDateTimeKindEh Kind() const { return FKind; }
  void SetKind(TDateTimeKindEh Value);
  // The edit format in use; setting one makes the kind dtkCustomEh.
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& Value);
  // The FormatDateTime format derived from the edit format.
  const String& DisplayFormat() const { return FDateTimeFormat; }
  const TDateTimeElementsMaskPosEh& DateTimeMaskPos() const { return FDateTimeMaskPos; }
  bool FourDigitYear() const { return FFourDigitYear; }
  bool CalendarVisible() const { return FCalendarVisible; }
  // The drop-down calendar (made on first use).
  TPopupMonthCalendarEh* GetDropDownCalendar();

  // The text is the mask's empty text.
  bool IsEmpty() override;
  // The masked edit's check, then the text read into the value and shown
  // again: an empty text is no value; a text with an element blank or in
  // part, or a date that does not exist (31.02), raises EConvertError with a
  // message naming the field's label, and the text stays as typed.
  void ValidateEdit() override;
  // Drops the calendar down (today when the value is Null).
  virtual void DropDown();
  // Closes the calendar; Accept takes its day (keeping the value's time).
  void CloseUp(bool Accept) override;

  RTL_EVENT(TCloseUpEventEh, OnCloseUp)
  RTL_EVENT(TNotifyEvent, OnDropDown)

 protected:
  virtual void UpdateFourDigitYear();
  virtual void UpdateMask();
  // Steps the element at the caret and selects it.
  void IncrementItemAtCurPos(bool IsIncrease);

  // A visible drop-down button (Alt+Down) that opens the calendar.
  TEditButtonEh* CreateEditButton() override { return new TVisibleEditButtonEh(this); }
  Variant GetVariantValue() const override { return FValue; }
  void DataChanged() override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void InternalUpdatePostData() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void CMEnter(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void EditButtonDownDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool TopButton,
                                   bool& AutoRepeat, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled) override;
  void FilterMRUItem(const String& AText, bool& Accept) override;

  // The month calendar below the edit: shows it on Date (true when it
  // shows), hides it, and the day it shows.
  virtual bool ShowDropDownCalendar(TDateTime Date);
  virtual void HideDropDownCalendar();
  virtual TDateTime DropDownCalendarDate() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Sets the text without taking it for a change of the value.
  void InternalSetControlText(const String& AText);
  void UpdateValueFromText();
  bool CanStep();
  // Which of the format's elements the edit text holds whole.
  enum TElementsFilled { efNone, efSome, efAll };
  TElementsFilled ElementsFilled(const String& Text) const;

  bool FCalendarVisible = false;
  TPopupMonthCalendarEh* FDropDownCalendar = nullptr;
  bool FEditValidating = false;
  bool FInternalTextSetting = false;
  TDateTimeKindEh FKind = dtkDateEh;
  Variant FValue = Null();
  String FEditFormat;
  String FDateTimeFormat;
  TDateTimeElementsMaskPosEh FDateTimeMaskPos;
  bool FFourDigitYear = false;
};

class TDBDateTimeEditEh : public TCustomDBDateTimeEditEh {
  RTL_CLASS(TDBDateTimeEditEh, TCustomDBDateTimeEditEh)
 public:
  explicit TDBDateTimeEditEh(TComponent* AOwner) : TCustomDBDateTimeEditEh(AOwner) {}

  RTL_PUBLISH(Alignment, .Stored(&TDBDateTimeEditEh::IsAlignmentStored))
  RTL_PUBLISH(AlwaysShowBorder, .Default(false))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButton)
  RTL_PUBLISH(EditButtons)
  RTL_PUBLISH(EmptyDataInfo)
  RTL_PUBLISH(EditFormat, .Stored(&TDBDateTimeEditEh::IsEditFormatStored))
  RTL_PUBLISH(Flat, .Default(false))
  RTL_PUBLISH(HighlightRequired, .Default(false))
  RTL_PUBLISH(Kind, .Default(dtkDateEh).Stored(&TDBDateTimeEditEh::IsKindStored))
  RTL_PUBLISH(MRUList)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(Value, .Stored(&TDBDateTimeEditEh::IsValueStored))
  RTL_PUBLISH(ControlLabelLocation)

  bool IsAlignmentStored() const { return AssignedValues().Contains(evAlignmentEh); }
  bool IsEditFormatStored() const { return Kind() == dtkCustomEh; }
  bool IsKindStored() const { return Kind() != dtkCustomEh; }
  bool IsValueStored() const { return DBEditEhValueStored(this); }
};
