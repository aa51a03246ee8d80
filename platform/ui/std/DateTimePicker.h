#pragma once
// TDateTimePicker: a date, with a month calendar to drop down, or a time of
// day. DateTime stays between MinDate and MaxDate (0: no limit); with
// ShowCheckbox the value may be switched off (Checked false). OnChange fires
// for the user's changes.
//
// The date is typed into a masked text of the picker's own: day, month and
// year ("ДД.ММ.ГГГГ", the dots in place; a time "ЧЧ:ММ:СС"), typed over place
// by place (after Ctrl+A the digits replace the whole text). A whole, real
// date becomes the value as it is typed. A text typed in part, or a date
// that does not exist (29.02.2025), never becomes a date of its own: leaving
// the picker, or Enter, is refused with a message naming the picker's label
// (EConvertError), the text staying as typed for the user to mend, and Esc
// puts the value's text back. Up and Down step the day, month or year at the
// caret; a typed separator moves on to the next one. Alt+Down, F4 and the
// arrow drop the calendar down: Enter or a click takes a day, Esc closes it.

#include "platform/ui/std/NativeControl.h"

class QLineEdit;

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

  // The text the picker shows (the value's, or the one being typed).
  String EditText() const;
  // The text shows the value: nothing typed waits for a check.
  bool TextIsValue() const;
  // Raises EConvertError, naming the picker's label, when the text typed is
  // in part, no real date, or out of MinDate..MaxDate; the text stays.
  void ValidateText();
  // The calendar below the picker (dates only).
  bool DroppedDown() const;
  void DropDown();
  void CloseUp(bool Accept);

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  // Shows the settings and the value in the widget.
  void Apply();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;

 private:
  QLineEdit* Editor() const;
  QWidget* CalendarPopup() const;
  // The value's text, the caret kept where it was.
  void ShowValue();
  // Puts the user's edit into the text; a whole, real date becomes the value.
  void SetEdited(const String& Text, int SelStart, int SelLength);
  void SelectRange(int Start, int Length);
  // Up and Down: the element at the caret steps, wrapping round.
  void StepAtCaret(bool Up);
  // A typed separator: the next element is selected.
  void SelectNextElement();
  void TakeValue(TDateTime Value);
  String LabelForMessages() const;
  // Takes the focus back to the picker once the focus change and the
  // message that tells why the text was refused are over (while the message
  // shows, the window's focus is its to give back where the user went, and
  // a focus taken sooner would be taken from the picker again as it closes,
  // refusing the text a second time).
  void RegainFocusLater();

  TDateTime FDateTime;
  bool FSyncing = false;
};
