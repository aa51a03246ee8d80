/*
 * Joins a masked text box to a date-time value that it keeps in FValue. Data comes in through
 * DataChanged and InternalSetValue, which set FValue and format the text from it; typing goes the
 * other way, through Change and UpdateValueFromText. ValidateEdit settles the text, and
 * InternalUpdatePostData merges FValue into the bound value. UpdateMask derives the mask, the
 * element positions and the display format from one edit format, so the three must change
 * together. FInternalTextSetting is on while the code itself writes text, which stops Change from
 * reading that text back into FValue.
 */
#include "dbcontrols/DBDateTimeEditEh.h"

#include "controls/DropDownForm.h"
#include "controls/LibraryBase.h"
#include "controls/PopupCalendar.h"
#include "dbcontrols/DBControlsConsts.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

#include <QWidget>

TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  SetControlStyle(ControlStyle() - csSetCaption);
  // A virtual call made while the base constructor runs cannot reach this class's
  // CreateEditButton, so the button is made again here.
  RecreateEditButton();
  UpdateFourDigitYear();
  // UpdateFourDigitYear returns early when the locale has a short year, as the flag starts false;
  // this call builds the mask in that case.
  UpdateMask();
}

// ---- format --------------------------------------------------------------------

void TCustomDBDateTimeEditEh::SetKind(TDateTimeKindEh Value) {
  if (Value == FKind) return;
  FKind = Value;
  UpdateMask();
  DataLink()->Reset();
}

void TCustomDBDateTimeEditEh::SetEditFormat(const String& Value) {
  // The kind changes even when the format is the same one. Otherwise a later UpdateMask would
  // replace the format with the locale's.
  FKind = dtkCustomEh;
  if (Value == FEditFormat) return;
  FEditFormat = Value;
  UpdateMask();
  DataLink()->Reset();
}

void TCustomDBDateTimeEditEh::UpdateFourDigitYear() {
  const String f = FormatSettings.ShortDateFormat.toUpper();
  // Three or more Y in a row count as a four-digit year: "dd.MM.yyyy" gives true, "dd.MM.yy"
  // false.
  const bool four = f.contains(QLatin1String("YYY"));
  if (four == FFourDigitYear) return;
  FFourDigitYear = four;
  UpdateMask();
}

void TCustomDBDateTimeEditEh::UpdateMask() {
  switch (FKind) {
    case dtkDateEh: FEditFormat = DefDateFormat(FFourDigitYear); break;
    case dtkTimeEh: FEditFormat = DefTimeFormat(); break;
    case dtkDateTimeEh: FEditFormat = DefDateFormat(FFourDigitYear) + QLatin1Char(' ') + DefTimeFormat(); break;
    case dtkCustomEh: break;
  }
  // A new mask can reshape the text; with the flag on, that does not overwrite FValue.
  TValueRestorer internal(FInternalTextSetting, true);
  // Without a format the edit is plain text: no mask, no elements and an empty display format.
  if (FEditFormat.isEmpty()) {
    FDateTimeFormat.clear();
    ClearDateTimeElementsMask(FDateTimeMaskPos);
    TCustomMaskEdit::SetEditMask(String());
    return;
  }
  TDateTimeElementsMaskPosEh pos;
  const String mask = EditFormatToEditMask(FEditFormat, pos);
  // Positions and display format are stored before the mask is set, so code run by the mask change
  // finds them already matching it.
  FDateTimeMaskPos = pos;
  FDateTimeFormat = DateTimeEditFormatToDisplayFormat(FEditFormat);
  TCustomMaskEdit::SetEditMask(mask);
}

// Pos counts from 1, the string from 0. With the format DD/MM/YYYY, "31.0_.2024" has digits but
// lacks one in the month, so it gives efSome. Characters past the end of a short text count as
// missing digits, and a format with no elements gives efNone.
TCustomDBDateTimeEditEh::TElementsFilled TCustomDBDateTimeEditEh::ElementsFilled(const String& Text) const {
  bool any = false, all = true;
  for (const TElementMaskPosEh* e : {&FDateTimeMaskPos.Year, &FDateTimeMaskPos.Month, &FDateTimeMaskPos.Day,
                                     &FDateTimeMaskPos.Hour, &FDateTimeMaskPos.Min, &FDateTimeMaskPos.Sec}) {
    if (!e->Present) continue;
    const String part = Text.mid(e->Pos - 1, e->Length);
    for (int i = 0; i < e->Length; ++i) {
      const bool digit = i < part.size() && part[i].isDigit();
      any = any || digit;
      all = all && digit;
    }
  }
  return !any ? efNone : all ? efAll : efSome;
}

bool TCustomDBDateTimeEditEh::IsEmpty() {
  // A masked text keeps its separators when nothing is typed, so it is compared with the mask's
  // empty text and not with an empty string.
  if (!IsMasked()) return GetText().isEmpty();
  return EditText() == TEditMask(EditMask()).EmptyEditText();
}

// ---- value and text ----------------------------------------------------------------

void TCustomDBDateTimeEditEh::InternalSetControlText(const String& AText) {
  if (FInternalTextSetting) {
    SetControlText(AText);
    return;
  }
  TValueRestorer internal(FInternalTextSetting, true);
  SetControlText(AText);
}

void TCustomDBDateTimeEditEh::InternalSetValue(const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    FValue = Null();
    InternalSetControlText(String());
  } else {
    const TDateTime d = AValue.AsDateTime();
    // FValue keeps the whole date-time even when the format shows less: 05.03.2024 14:30 in a
    // date-only edit shows 05.03.2024 and still holds 14:30.
    FValue = VarFromDateTime(d);
    InternalSetControlText(IsMasked() ? FormatDateTime(FDateTimeFormat, d) : DateTimeToStr(d));
  }
  UpdateImageIndex();
}

void TCustomDBDateTimeEditEh::InternalSetText(const String& AText) {
  Variant v = FValue;
  if (IsMasked()) {
    TDateTimeStampEh stamp;
    DateTimeStrToDate(TEditMask(EditMask()).EditTextFromText(AText), FDateTimeMaskPos, stamp);
    if (!DateTimeStampToVarValue(stamp, FDateTimeMaskPos, v, false))
      RaiseMsg<EConvertError>(SInvalidDateTimeText, AText);
  } else {
    v = AText.trimmed().isEmpty() ? Null() : VarFromDateTime(StrToDateTime(AText));
  }
  // Reached only when the text was converted; a refused text raises above and leaves both the
  // value and the shown text as they were.
  FValue = v;
  InternalSetControlText(AText);
}

// Runs on each typed change, so unlike ValidateEdit it raises nothing: a text that makes no date
// yet simply gives Null.
void TCustomDBDateTimeEditEh::UpdateValueFromText() {
  Variant v = FValue;
  if (IsMasked()) {
    TDateTimeStampEh stamp;
    DateTimeStrToDate(EditText(), FDateTimeMaskPos, stamp);
    if (!DateTimeStampToVarValue(stamp, FDateTimeMaskPos, v, false)) v = Null();
  } else {
    TDateTime d = 0;
    v = TryStrToDateTime(GetText(), d) ? VarFromDateTime(d) : Null();
  }
  FValue = v;
}

void TCustomDBDateTimeEditEh::Change() {
  // Typed text makes the value (Null while it makes no date).
  if (!FInternalTextSetting) UpdateValueFromText();
  // By now FValue matches the text, so the image and whatever the base Change calls see the new
  // value.
  UpdateImageIndex();
  TCustomDBEditEh::Change();
}

void TCustomDBDateTimeEditEh::ValidateEdit() {
  // Stops a nested call, since the steps below set the text again. The guard is released on an
  // exception too, so the next attempt is checked afresh.
  if (FEditValidating) return;
  TValueRestorer validating(FEditValidating, true);
  TCustomDBEditEh::ValidateEdit();
  if (!IsMasked()) return;
  // A text with no element is no date; one with some elements blank, or
  // with a day the month does not have, is refused with the text kept for
  // the user to mend (nothing typed in part becomes a date of its own).
  TDateTimeStampEh stamp;
  const bool readable = DateTimeStrToDate(EditText(), FDateTimeMaskPos, stamp);
  const TElementsFilled filled = ElementsFilled(EditText());
  Variant v = FValue;
  if (filled == efNone) {
    v = Null();
  } else {
    if (filled != efAll || !readable)
      RaiseMsg<EConvertError>(SDateTimeIncomplete, LabelForMessages(), GetText().trimmed());
    if (!DateTimeStampToVarValue(stamp, FDateTimeMaskPos, v, false) || VarIsNull(v))
      RaiseMsg<EConvertError>(SDateTimeNotReal, LabelForMessages(), GetText().trimmed());
  }
  // Assigned only after both refusals, so a text that raises leaves FValue untouched.
  FValue = v;
  InternalSetControlText(VarIsNull(v) ? String() : FormatDateTime(FDateTimeFormat, v.AsDateTime()));
}

void TCustomDBDateTimeEditEh::DataChanged() {
  if (TField* f = Field()) {
    Variant value;
    bool handled = false;
    if (OnGetFieldData) OnGetFieldData(this, value, handled);
    // The handler's value counts only if it set handled; otherwise the field's own value is shown.
    InternalSetValue(handled ? value : f->AsVariant());
  } else if (DataIndepended()) {
    InternalSetValue(DataLink()->DataIndependentValue());
  } else {
    InternalSetValue(Null());
  }
  UpdateControlReadOnly();
  // Comes last: showing loaded data is not an edit by the user.
  SetModified(false);
}

void TCustomDBDateTimeEditEh::InternalUpdatePostData() {
  TField* f = Field();
  // The merge starts from the stored value, not from FValue. With 05.03.2024 14:30 stored and
  // 07.03.2024 in a date-only edit, 07.03.2024 14:30 is written. An empty edit writes Null and
  // drops the time as well.
  Variant fv = f ? f->AsVariant() : DataLink()->DataIndependentValue();
  if (IsMasked()) {
    if (VarIsNull(FValue) || VarIsEmpty(FValue)) {
      fv = Null();
    } else {
      // Only the elements of the format change: a date-only edit keeps the
      // field's time of day.
      if (!DateTimeStampToVarValue(VarToDateTimeStamp(FValue), FDateTimeMaskPos, fv, true)) fv = FValue;
    }
  } else {
    // An unreadable text raises here, before anything is written.
    fv = GetText().trimmed().isEmpty() ? Null() : VarFromDateTime(StrToDateTime(GetText()));
  }
  DataLink()->SetValue(fv);
}

// ---- stepping and keys -----------------------------------------------------------

bool TCustomDBDateTimeEditEh::CanStep() { return IsMasked() && !ReadOnly() && DataLink()->Edit(); }

void TCustomDBDateTimeEditEh::IncrementItemAtCurPos(bool IsIncrease) {
  // The selection counts from 0, the format positions from 1. With the caret before the month of
  // "05.03.2024", SelStart 3 becomes pos 4; the call hands back the element's pos 4 and len 2, and
  // the lines at the end select "03" again, ready for the next step.
  int pos = SelStart() + 1, len = SelLength();
  String result;
  if (!IncrementStrDateAtPos(EditText(), RemoveNonFormatDateTimeText(FEditFormat), IsIncrease, pos, len, result))
    return;
  {
    // The value is read again when the edit is validated.
    TValueRestorer internal(FInternalTextSetting, true);
    SetEditTextDirect(result);
  }
  DataLink()->Modified();
  SetModified(true);
  SetSelStart(pos - 1);
  SetSelLength(len);
}

void TCustomDBDateTimeEditEh::KeyDown(Word& Key, TShiftState Shift) {
  // F4 drops the calendar down as Alt+Down, the main button's key, does.
  if (Key == VK_F4 && Shift.Empty()) {
    // A copy is passed, so if the base does not take Alt+Down, Key is still F4 and goes on through
    // the normal handling.
    Word down = VK_DOWN;
    TCustomDBEditEh::KeyDown(down, TShiftState{ssAlt});
    if (down == 0) {
      Key = 0;
      return;
    }
  }
  if (IsMasked() && Shift.Empty()) {
    if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly()) {
      // The base KeyDown is skipped for these keys, so the event is raised here; a handler that
      // zeroes Key cancels the step.
      if (OnKeyDown) OnKeyDown(this, Key, Shift);
      if (Key == 0) return;
      if (DataLink()->Edit()) IncrementItemAtCurPos(Key == VK_UP);
      // The key is used up even when the link refuses editing, so the arrow does not move the
      // caret instead.
      Key = 0;
      return;
    }
    if ((Key == VK_LEFT || Key == VK_RIGHT) && SelLength() > 1) {
      if (OnKeyDown) OnKeyDown(this, Key, Shift);
      if (Key == 0) return;
      const int start = SelStart(), len = SelLength();
      // Puts the caret on the first or last character of the selected element: for start 3 and
      // length 2, Left gives 3 and Right gives 4.
      SetSelStart(Key == VK_LEFT ? start : start + len - 1);
      Key = 0;
      return;
    }
  }
  TCustomDBEditEh::KeyDown(Key, Shift);
}

void TCustomDBDateTimeEditEh::KeyPress(QChar& Key) {
  if (KeyClosesPopup(Key, FCalendarVisible, false)) return;
  if (IsMasked() && (Key == FormatSettings.DateSeparator || Key == FormatSettings.TimeSeparator)) {
    TWinControl::KeyPress(Key);  // OnKeyPress
    if (Key.isNull()) return;
    // The next element of the edit's own format.
    const String text = EditText();
    const int at = int(text.indexOf(Key, SelStart()));
    // The index counts from 0, so +2 is the position after the separator counted from 1. In
    // "05.03.2024" with the caret at 0, the point is at 2, pos is 4 and the month is selected.
    // With no separator after the caret, as in the year, it wraps to the first element.
    int pos = at < 0 ? 1 : at + 2, len = 0;
    if (GetFormatElementAtPos(RemoveNonFormatDateTimeText(FEditFormat), pos, len)) {
      SetSelStart(pos - 1);
      SetSelLength(len);
    }
    // The separator only moves the selection; it is never typed into the text.
    Key = QChar();
    return;
  }
  TCustomDBEditEh::KeyPress(Key);
}

bool TCustomDBDateTimeEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos)) return true;
  // CanStep is asked last because it calls Edit on the link, which should not happen for a wheel
  // turn that does no step.
  if (!Shift.Empty() || !CanStep()) return false;
  IncrementItemAtCurPos(false);
  return true;
}

bool TCustomDBDateTimeEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!Shift.Empty() || !CanStep()) return false;
  IncrementItemAtCurPos(true);
  return true;
}

void TCustomDBDateTimeEditEh::CMEnter(TMessage& Message) {
  // The locale's date format may have changed since the last visit, so it is checked again before
  // the base handles the entry. A custom format stays as it is.
  UpdateFourDigitYear();
  TCustomDBEditEh::CMEnter(Message);
}

void TCustomDBDateTimeEditEh::WndProc(TMessage& Message) {
  // Closes without taking a day, before the base handles the loss of focus.
  if (FCalendarVisible && (Message.Msg == WM_KILLFOCUS)) CloseUp(false);
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBDateTimeEditEh::FilterMRUItem(const String& AText, bool& Accept) {
  // Trailing blanks and date separators are cut, so with only the day typed "05.  .    " becomes
  // "05" and matches the item "05.03.2024". An empty text accepts every item.
  String text = GetText();
  while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == FormatSettings.DateSeparator))
    text.chop(1);
  Accept = NlsCompareText(AText.left(text.size()), text) == 0;
}

// ---- buttons and calendar --------------------------------------------------------

void TCustomDBDateTimeEditEh::EditButtonDownDefaultAction(TEditButtonEh* EditButton,
                                                          TEditButtonControlEh* EditButtonControl, bool TopButton,
                                                          bool&, bool& Handled) {
  StepOrDropDown(
      EditButton, EditButtonControl, TopButton, Handled,
      [this](bool Up) {
        if (CanStep()) IncrementItemAtCurPos(Up);
      },
      CM_DATETIMEDROPDOWNCLOSEDEH);
}

void TCustomDBDateTimeEditEh::DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                             bool& Handled) {
  DropDownFromButton(EditButton, EditButtonControl, Handled, [this] {
    DropDown();
    // Tells the helper whether the calendar really opened, as an override of ShowDropDownCalendar
    // may return false.
    return FCalendarVisible;
  });
}

void TCustomDBDateTimeEditEh::DropDown() {
  if (FCalendarVisible) return;
  if (OnDropDown) OnDropDown(this);
  // Read after OnDropDown, so a value set by the handler is the one the calendar opens on.
  const TDateTime date = VarIsNull(FValue) || VarIsEmpty(FValue) ? Date() : FValue.AsDateTime();
  FCalendarVisible = ShowDropDownCalendar(date);
}

void TCustomDBDateTimeEditEh::CloseUp(bool Accept) {
  if (!FCalendarVisible) {
    TCustomDBEditEh::CloseUp(Accept);
    return;
  }
  // Cleared before hiding, so a loss of focus caused by the hiding does not close the calendar a
  // second time through WndProc.
  FCalendarVisible = false;
  HideDropDownCalendar();
  if (HandleAllocated()) {
    TEditButtonControlEh* main = GetEditButtonControlByEditButton(EditButton());
    // Posted, not sent, so it arrives after the message being handled now; it goes out whether or
    // not a day is taken.
    PostMessage(Handle(), CM_DATETIMEDROPDOWNCLOSEDEH, WPARAM(main ? main->Tag() : 0), 0);
  }
  if (Accept && !ReadOnly() && DataLink()->Edit()) {
    TDateTime day = DateOf(DropDownCalendarDate());
    // The calendar gives a bare day, so the value's time is put into it: 07.03.2024 with a value
    // of 05.03.2024 14:30 becomes 07.03.2024 14:30.
    if (!VarIsNull(FValue) && !VarIsEmpty(FValue)) ReplaceTime(day, FValue.AsDateTime());
    // Only the elements of the format change.
    Variant v = FValue;
    if (DateTimeStampToVarValue(DateTimeToDateTimeStamp(day), FDateTimeMaskPos, v, true)) {
      InternalSetValue(v);
      // InternalSetValue does not count as typing, so the link and the edit are marked as changed
      // by hand.
      DataLink()->Modified();
      SetModified(true);
    }
    if (Focused()) SelectAll();
  }
  SetEditButtonClosedUp();
  // Accept is passed as asked for, even when a read-only edit took no day.
  if (OnCloseUp) OnCloseUp(this, Accept);
}

TPopupMonthCalendarEh* TCustomDBDateTimeEditEh::GetDropDownCalendar() {
  if (!FDropDownCalendar) {
    // Owned by the edit and kept between openings; if it is freed earlier, Notification clears the
    // pointer and the next call makes a new one.
    FDropDownCalendar = new TPopupMonthCalendarEh(this);
    FDropDownCalendar->SetVisible(false);
    FDropDownCalendar->FreeNotification(this);
  }
  return FDropDownCalendar;
}

bool TCustomDBDateTimeEditEh::ShowDropDownCalendar(TDateTime ADate) {
  TPopupMonthCalendarEh* cal = GetDropDownCalendar();
  cal->SetDate(ADate);
  // The window must exist before the alignment and the bounds below use its size.
  cal->HandleNeeded();
  const TPoint p = AlignDropDownWindow(this, cal, UseRightToLeftAlignment() ? taRightJustify : taLeftJustify);
  ShowPopupWindow(cal, Bounds(p.X, p.Y, cal->Width(), cal->Height()));
  return true;
}

void TCustomDBDateTimeEditEh::HideDropDownCalendar() {
  if (!FDropDownCalendar) return;
  // A mouse grab left on a hidden widget would keep the mouse from the rest of the application.
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FDropDownCalendar->HandleAllocated()) FDropDownCalendar->Handle()->hide();
  FDropDownCalendar->SetVisible(false);
}

TDateTime TCustomDBDateTimeEditEh::DropDownCalendarDate() const {
  return FDropDownCalendar ? FDropDownCalendar->Date() : Date();
}

void TCustomDBDateTimeEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBEditEh::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownCalendar) {
    FDropDownCalendar = nullptr;
    // With the calendar gone, the flag must drop too, or DropDown would return at once and never
    // open a new one.
    FCalendarVisible = false;
  }
}

RTL_CLASS_IMPL(TCustomDBDateTimeEditEh)
RTL_CLASS_IMPL(TDBDateTimeEditEh)
