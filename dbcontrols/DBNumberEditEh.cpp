/*
 * Edits a number whose value, FValue, is kept apart from the text that shows it. DataChanged
 * chooses the edit format and loads the value; InternalSetValue then writes the text in edit or
 * display form. Typing runs the other way: KeyPress filters the character, then Change regroups
 * the text and parses it into FValue. Arrow keys, wheel, step buttons, paste and calculator pass
 * their number through CheckValue before setting it. FInternalTextSetting marks text set by the
 * code itself, so that Change does not parse it back.
 */
#include "dbcontrols/DBNumberEditEh.h"

#include "controls/Calculator.h"
#include "controls/DropDownForm.h"
#include "platform/data/DateTimeFields.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageQueue.h"

#include <QWidget>

#include <cmath>

namespace {
bool IsEmptyValue(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }
// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool IsDigit(QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); }
}  // namespace

TCustomDBNumberEditEh::TCustomDBNumberEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  // Otherwise naming the control could put its name into the text, where a number belongs.
  SetControlStyle(ControlStyle() - csSetCaption);
  RecreateEditButton();
  SetMaxLength(0);
  DataLink()->Reset();
}

TCustomDBNumberEditEh::~TCustomDBNumberEditEh() = default;

// ---- settings ------------------------------------------------------------------------------------

String TCustomDBNumberEditEh::DefaultDisplayFormat() const {
  TField* f = Field();
  if (auto* n = dynamic_cast<TNumericField*>(f)) return n->DisplayFormat();
  if (auto* d = dynamic_cast<TDateTimeField*>(f)) return d->DisplayFormat();
  return String();
}

bool TCustomDBNumberEditEh::Currency() const {
  // A value assigned to the control wins over the one the field supplies.
  return RtlAssignedGet(FAssignedValues, evCurrencyEh, FCurrency, [this] { return DefaultCurrency(); });
}

void TCustomDBNumberEditEh::SetCurrency(bool Value) {
  if (RtlAssignedSet(FAssignedValues, evCurrencyEh, FCurrency, Value)) FormatChanged();
}

bool TCustomDBNumberEditEh::DefaultCurrency() const {
  // Without a field each cast gives null, and the result is false.
  TField* f = Field();
  if (auto* fl = dynamic_cast<TFloatField*>(f)) return fl->Currency();
  if (auto* b = dynamic_cast<TBCDField*>(f)) return b->Currency();
  if (auto* b = dynamic_cast<TFMTBCDField*>(f)) return b->Currency();
  return false;
}

double TCustomDBNumberEditEh::DefaultMaxValue() const {
  TField* f = Field();
  if (auto* i = dynamic_cast<TIntegerField*>(f)) return double(i->MaxValue());
  if (auto* b = dynamic_cast<TBCDField*>(f)) return b->MaxValue().ToDouble();
  if (auto* fl = dynamic_cast<TFloatField*>(f)) return fl->MaxValue();
  return 0;
}

double TCustomDBNumberEditEh::DefaultMinValue() const {
  TField* f = Field();
  if (auto* i = dynamic_cast<TIntegerField*>(f)) return double(i->MinValue());
  if (auto* b = dynamic_cast<TBCDField*>(f)) return b->MinValue().ToDouble();
  if (auto* fl = dynamic_cast<TFloatField*>(f)) return fl->MinValue();
  return 0;
}

void TCustomDBNumberEditEh::SetDecimalPlaces(int Value) {
  // A negative count becomes 0, and with 0 places IsValidChar refuses the decimal separator.
  Value = std::max(0, Value);
  if (Value == FDecimalPlaces) return;
  FDecimalPlaces = Value;
  FormatChanged();
}

void TCustomDBNumberEditEh::FormatChanged() {
  Invalidate();
  // Repainting alone would leave the old text standing; the reset has the value shown anew in the
  // changed format.
  DataLink()->Reset();
}

void TCustomDBNumberEditEh::LimitsChanged() {
  // Limits arrive one at a time while a form loads, so a half-read pair must not act on the value.
  // A bound control's data is left alone as well.
  if (!ComponentState().Contains(csLoading) && DataIndepended()) UpdateData();
}

TAlignment TCustomDBNumberEditEh::DefaultAlignment() const {
  return Field() ? TCustomDBEditEh::DefaultAlignment() : taRightJustify;
}

// The limits are the assigned ones only: a field's limits show through the
// properties but do not clamp.
double TCustomDBNumberEditEh::CheckValue(double NewValue) const {
  return CheckNumberValueEh(NewValue, FMinValue, FMaxValue, FDecimalPlaces);
}

// ---- value and text ------------------------------------------------------------------------------

String TCustomDBNumberEditEh::GetDisplayText() const {
  if (IsEmptyValue(FValue)) return String();
  const double v = FValue.AsDouble();
  const String format = DisplayFormat();
  // A display format takes precedence over the currency setting; plain conversion is the last
  // resort.
  if (!format.isEmpty()) return FormatFloat(format, v);
  // Inside this class the bare name Currency is the method, so the money type needs its leading
  // "::".
  if (Currency()) {
    // Amounts beyond the money type's range are shown from the double.
    if (std::fabs(v) < 9.0e14)
      return CurrToStrF(::Currency::FromDouble(v), ffCurrency, FormatSettings.CurrencyDecimals);
    return FloatToStrF(v, ffCurrency, 15, FormatSettings.CurrencyDecimals);
  }
  return FloatToStr(v);
}

// The flag keeps Change from parsing text that was only made for showing: a value of 1.256 shown
// as "1.26" would otherwise become 1.26. A nested call leaves the flag to the outer one, whose
// restorer also resets it after an exception.
void TCustomDBNumberEditEh::InternalSetControlText(const String& AText) {
  if (FInternalTextSetting) {
    SetControlText(AText);
    return;
  }
  TValueRestorer internal(FInternalTextSetting, true);
  SetControlText(AText);
}

void TCustomDBNumberEditEh::InternalSetValue(const Variant& AValue) {
  if (IsEmptyValue(AValue)) {
    FValue = Null();
    InternalSetControlText(String());
    return;
  }
  const double v = AValue.AsDouble();
  // Set before the text, because GetDisplayText formats FValue.
  FValue = Variant(v);
  DataLink()->Modified();
  // A focused control that may be changed shows the plain edit form, which Change can parse;
  // otherwise the display form appears.
  if (IsFocused() && DataLink()->CanModify())
    ReformatEditText(FormatFloat(FEditFormat, v));
  else
    InternalSetControlText(GetDisplayText());
}

void TCustomDBNumberEditEh::InternalSetText(const String& AText) {
  if (AText.isEmpty()) {
    InternalSetValue(Null());
    return;
  }
  double v = 0;
  // Raised before FValue is touched, so a bad text leaves the value as it was.
  if (!TryStrToFloat(TextToValText(AText), v)) RaiseMsg<EConvertError>(SInvalidFloat, AText);
  InternalSetValue(Variant(v));
}

// The value is handed over, not the text, so digits hidden by the display format are not lost.
void TCustomDBNumberEditEh::InternalUpdatePostData() { DataLink()->SetValue(FValue); }

void TCustomDBNumberEditEh::DataChanged() {
  const String display = DisplayFormat();
  // Worked out before any value is set, since InternalSetValue formats with it.
  FEditFormat = display.isEmpty() && Currency() ? CurrencyEditFormat() : DisplayFormatToEditFormat(display);
  if (TField* f = Field()) {
    Variant value;
    bool handled = false;
    if (OnGetFieldData) OnGetFieldData(this, value, handled);
    // A handler that supplies the value replaces both the alignment step and the reading of the
    // field.
    if (!handled) {
      ApplyAlignment();
      value = f->AsVariant();
    }
    InternalSetValue(value);
  } else if (DataIndepended()) {
    InternalSetValue(DataLink()->DataIndependentValue());
  } else {
    InternalSetValue(Null());
  }
  UpdateControlReadOnly();
  // Loading a value is no edit by the user, so the mark is cleared after the text is in place.
  SetModified(false);
}

void TCustomDBNumberEditEh::ReformatEditText(const String& NewText) {
  const String current = GetText();
  // Taken before the text is replaced, which may move the caret.
  const int start = HandleAllocated() ? SelStart() : 0;
  String text = NewText;
  // A lone minus is left as it is, so that a negative number can be begun.
  if (!text.isEmpty() && text != QLatin1String("-")) text = TextToValText(text);
  // In a format string the comma asks for digit grouping, whatever separator the locale uses.
  text = FormatFloatStr(text, FEditFormat.contains(QLatin1Char(',')));
  if (text == current) return;
  InternalSetControlText(text);
  // The caret keeps its place among the digits.
  if (Focused() && !ComponentState().Contains(csDesigning)) {
    // Keeps the caret's distance from the end: "1234" with the caret at 4 becomes "1,234", and 4 +
    // 5 - 4 gives 5.
    SetSelStart(std::clamp(start + int(text.size()) - int(current.size()), 0, int(text.size())));
    SetSelLength(0);
  }
}

void TCustomDBNumberEditEh::UpdateValueFromText() {
  const String text = TextToValText(GetText());
  if (text.isEmpty()) {
    FValue = Null();
    // The text held characters but nothing of a number, so it is emptied to match the null value.
    if (!GetText().isEmpty()) InternalSetControlText(String());
    return;
  }
  // A sign alone is a number just begun and counts as 0, put through the limits.
  if (text == QLatin1String("+") || text == QLatin1String("-")) {
    FValue = Variant(CheckValue(0));
    return;
  }
  // A text that is no number yet (a lone separator, an exponent without its
  // digits) has no value.
  double v = 0;
  // Only the value is limited here, not the text: with a maximum of 100, a typed "150" still reads
  // 150 while FValue is 100.
  FValue = TryStrToFloat(text, v) ? Variant(CheckValue(v)) : Null();
}

void TCustomDBNumberEditEh::Change() {
  if (!FInternalTextSetting) {
    // Regrouping comes first because the parsing reads the text again. A change caused by the
    // regrouping arrives with the flag set and skips both steps.
    ReformatEditText(GetText());
    UpdateValueFromText();
  }
  TCustomDBEditEh::Change();
}

// ---- keys ------------------------------------------------------------------------------------------

bool TCustomDBNumberEditEh::IsValidChar(QChar InputChar) const {
  const QChar decimal = FormatSettings.DecimalSeparator;
  const String text = GetText();
  const int selLength = std::abs(SelLength());
  const int selStart = std::clamp(SelStart(), 0, int(text.size()));
  // With a selection the digit replaces characters, so this count is left out.
  if (selLength == 0 && IsDigit(InputChar)) {
    // At most 17 significant digits, the fraction's counted in.
    int digits = 0;
    for (QChar c : text) {
      if (c == decimal) break;
      if (IsDigit(c)) ++digits;
    }
    if (digits >= NumberEditIntegerDigitsEh(FDecimalPlaces)) return false;
  }
  if (InputChar == decimal && FDecimalPlaces == 0) return false;
  // The rest is judged on the text as it would be after the key: with one decimal place, a 7 typed
  // at the end of "12.5" gives "12.57" and is refused.
  String would = text;
  would.replace(selStart, std::min(selLength, int(text.size()) - selStart), String(InputChar));
  would = TextToValText(would);
  const int point = int(would.indexOf(decimal));
  if (point >= 0) {
    const int exponent = int(would.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive));
    // Without an exponent the index is -1, which is below the point, so the fraction runs to the
    // end. In "1.25E3" the point is at 1 and the E at 4, leaving two fraction digits.
    const int end = exponent < point ? int(would.size()) : exponent;
    int fraction = 0;
    for (int i = point + 1; i < end; ++i)
      if (IsDigit(would[i])) ++fraction;
    if (fraction > FDecimalPlaces) return false;
  }
  if (would.isEmpty()) return true;
  double v = 0;
  if (!IsValidFloat(would, v)) return false;
  // A minus is refused only when the limits rule out negative numbers: with 0 to 100 it is, with
  // both limits at 0 it is not.
  return !(would.startsWith(QLatin1Char('-')) && FMinValue >= 0 && FMaxValue > 0);
}

void TCustomDBNumberEditEh::KeyDown(Word& Key, TShiftState Shift) {
  // Taken before the base class sees it, so that the paste goes through PasteText.
  if (Key == VK_INSERT && Shift == TShiftState{ssShift}) {
    Perform(WM_PASTE);
    Key = 0;
    return;
  }
  TCustomDBEditEh::KeyDown(Key, Shift);
  if (Key == 0) return;
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly()) {
    IncrementValue(Key == VK_UP);
    Key = 0;
  }
}

void TCustomDBNumberEditEh::KeyPress(QChar& Key) {
  if (KeyClosesPopup(Key, FCalculatorVisible, false)) return;
  const char16_t c = Key.unicode();
  if (c == 0x16) {
    // Ctrl+V: a number, never text pasted in the middle.
    Perform(WM_PASTE);
    Key = QChar();
    return;
  }
  // Deleting the separator would achieve nothing: "1,234" with the caret at 2 would become "1234",
  // be regrouped to "1,234", and the caret would return to 2. Stepping to 1 lets the next
  // Backspace delete the digit.
  if (c == 8 && SelLength() == 0) {
    // Backspace right after a thousand separator only steps over it.
    const String text = GetText();
    const int at = SelStart();
    if (at > 0 && at <= text.size() && text[at - 1] == FormatSettings.ThousandSeparator) {
      SetSelStart(at - 1);
      SetSelLength(0);
      Key = QChar();
      return;
    }
  }
  TCustomDBEditEh::KeyPress(Key);
  if (Key.isNull()) return;
  // Either key gives the locale's separator. This precedes the check, which looks for that
  // character alone.
  if (Key == QLatin1Char(',') || Key == QLatin1Char('.')) Key = FormatSettings.DecimalSeparator;
  // Codes below 32, such as Backspace, are commands and not text, so they pass unchecked.
  if (Key.unicode() >= 32 && !IsValidChar(Key)) Key = QChar();
}

// Asking has an effect: the link is told to enter edit state, though not when the control is
// read-only.
bool TCustomDBNumberEditEh::CanStep() { return !ReadOnly() && DataLink()->Edit(); }

bool TCustomDBNumberEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos)) return true;
  // The modifier test stands first, so a wheel turn with Shift or Ctrl held does not start an
  // edit.
  if (!Shift.Empty() || !CanStep()) return false;
  IncrementValue(false);
  return true;
}

bool TCustomDBNumberEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!Shift.Empty() || !CanStep()) return false;
  IncrementValue(true);
  return true;
}

void TCustomDBNumberEditEh::IncrementValue(bool IsIncrease) {
  if (Increment() == 0 || !EditCanModify()) return;
  // An empty value becomes Increment, whichever way.
  const double v = IsEmptyValue(FValue) ? Increment() : FValue.AsDouble() + (IsIncrease ? Increment() : -Increment());
  // A step past a limit stops there: 9 plus 3 with a maximum of 10 gives 10.
  InternalSetValue(Variant(CheckValue(v)));
  SetModified(true);
  // With all selected, the next typed digit replaces the number.
  if (Focused()) SelectAll();
}

void TCustomDBNumberEditEh::PasteText() {
  const String previousText = GetText();
  const Variant previousValue = FValue;
  try {
    const String text = TextToValText(Clipboard()->AsText());
    double v = 0;
    if (!TryStrToFloat(text, v)) RaiseMsg<EConvertError>(SInvalidFloat, text);
    SetValue(Variant(CheckValue(v)));
    UpdateValueFromText();
  } catch (const Exception&) {
    // Not a number (or one the field refuses): the text as it was, selected.
    InternalSetControlText(previousText);
    // Put back by hand, because the restored text was set with the flag on and is not parsed.
    FValue = previousValue;
    SelectAll();
    if (CanFocus() && !Focused()) SetFocus();
  }
}

void TCustomDBNumberEditEh::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE:
      if (EditCanModify()) PasteText();
      // Returns even when nothing may be changed, so the base class does not insert the raw
      // clipboard text.
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      // While the calculator shows it takes the keys of its pad.
      if (FCalculatorVisible && FDropDownCalculator) {
        const WPARAM code = Message.WParam;
        // Backspace, Enter and codes 32 to 126 go to the calculator. Escape is 27, so it stays
        // with this control.
        if (code == 8 || code == 13 || (code >= 32 && code <= 126)) {
          Message.Result = FDropDownCalculator->Perform(Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
    case CM_MOUSEWHEEL:
      if (FCalculatorVisible && FDropDownCalculator) {
        Message.Result = FDropDownCalculator->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
        if (Message.Result) return;
      }
      break;
    case WM_KILLFOCUS:
      if (FCalculatorVisible) CloseUp(false);
      break;
    default: break;
  }
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBNumberEditEh::CMWantSpecialKey(TMessage& Message) {
  const Word key = Message.CharCode();
  // Claims Enter and Escape while the calculator shows; otherwise the form's default or cancel
  // button could take them.
  if (FCalculatorVisible && (key == VK_RETURN || key == VK_ESCAPE)) {
    Message.Result = 1;
    return;
  }
  TCustomDBEditEh::CMWantSpecialKey(Message);
}

// ---- the calculator --------------------------------------------------------------------------------

TPopupCalculatorEh* TCustomDBNumberEditEh::GetDropDownCalculator() {
  // Made at first use and then kept for later openings. This control owns it, and the notification
  // lets the pointer be cleared if it is destroyed earlier.
  if (!FDropDownCalculator) {
    FDropDownCalculator = new TPopupCalculatorEh(this);
    FDropDownCalculator->SetVisible(false);
    FDropDownCalculator->FreeNotification(this);
    if (HandleAllocated()) FDropDownCalculator->HandleNeeded();
  }
  return FDropDownCalculator;
}

void TCustomDBNumberEditEh::DropDown() {
  if (FCalculatorVisible) return;
  if (OnDropDown) OnDropDown(this);
  TPopupCalculatorEh* calc = GetDropDownCalculator();
  // An empty value starts the calculator at 0.
  calc->SetValue(IsEmptyValue(FValue) ? Variant(0.0) : FValue);
  calc->SetFlat(Flat());
  calc->HandleNeeded();
  const TPoint p = AlignDropDownWindow(this, calc, UseRightToLeftAlignment() ? taRightJustify : taLeftJustify);
  ShowPopupWindow(calc, Bounds(p.X, p.Y, calc->Width(), calc->Height()));
  // Set after the window is shown, so a WM_KILLFOCUS arriving while it opens does not close it.
  FCalculatorVisible = true;
  SetEditButtonDroppedDown(EditButton(), GetEditButtonControlByEditButton(EditButton()));
  SetSelLength(0);
}

void TCustomDBNumberEditEh::CloseUp(bool Accept) {
  if (!FCalculatorVisible) {
    TCustomDBEditEh::CloseUp(Accept);
    return;
  }
  if (QWidget* capture = QWidget::mouseGrabber()) capture->releaseMouse();
  // Cleared before the window is hidden: a focus message caused by the hiding then does not start
  // a second close.
  FCalculatorVisible = false;
  if (FDropDownCalculator) {
    if (FDropDownCalculator->HandleAllocated()) FDropDownCalculator->Handle()->hide();
    FDropDownCalculator->SetVisible(false);
  }
  TCustomDBEditEh::CloseUp(Accept);
  if (HandleAllocated()) {
    TEditButtonControlEh* main = GetEditButtonControlByEditButton(EditButton());
    // Posted, not sent, so the current handling finishes first. The tag tells which button the
    // calculator belonged to, 0 if there is none.
    PostMessage(Handle(), CM_NUMBERDROPDOWNCLOSEDEH, WPARAM(main ? main->Tag() : 0), 0);
  }
  if (Accept && FDropDownCalculator && !ReadOnly() && DataLink()->Edit()) {
    const Variant v = FDropDownCalculator->GetValue();
    // A calculator result that is no number leaves the value unchanged.
    if (VarIsNumber(v)) {
      // The result is a value the user gives: kept within the limits and
      // the decimal places like a typed one.
      InternalSetValue(Variant(CheckValue(v.AsDouble())));
      SetModified(true);
      if (Focused()) SelectAll();
    }
  }
  // Called once the new value is in place, so a handler can read it.
  if (OnCloseUp) OnCloseUp(this, Accept);
  SetEditButtonClosedUp();
}

void TCustomDBNumberEditEh::DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                           bool& Handled) {
  // The returned flag reports whether the calculator really opened.
  DropDownFromButton(EditButton, EditButtonControl, Handled, [this] {
    DropDown();
    return FCalculatorVisible;
  });
}

void TCustomDBNumberEditEh::EditButtonDownDefaultAction(TEditButtonEh* EditButton,
                                                        TEditButtonControlEh* EditButtonControl, bool TopButton, bool&,
                                                        bool& Handled) {
  StepOrDropDown(
      EditButton, EditButtonControl, TopButton, Handled,
      [this](bool Up) {
        // The link must enter edit state before the value is stepped.
        if (CanStep()) IncrementValue(Up);
      },
      CM_NUMBERDROPDOWNCLOSEDEH);
}

void TCustomDBNumberEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBEditEh::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownCalculator) {
    FDropDownCalculator = nullptr;
    // Left on, this flag would make DropDown return at once, and no new calculator could open.
    FCalculatorVisible = false;
  }
}

RTL_CLASS_IMPL(TCustomDBNumberEditEh)
RTL_CLASS_IMPL(TDBNumberEditEh)
