#pragma once
// TCustomDBNumberEditEh: the edit box for numbers. It keeps its value as a
// double (Null when empty), shows it formatted while unfocused
// (DisplayFormat, else the field's, else money when `currency`, else the
// shortest text) and in an editable form while focused (grouped into
// thousands when the format groups), and lets only keys through that keep
// the text a number with at most DecimalPlaces fraction digits:
//
//   auto* price = new TDBNumberEditEh(Form);
//   price->SetDataSource(WorksSource);
//   price->SetDataField("price");
//   price->SetDisplayFormat("#,##0.00");     // "1 500,00", grouped while typing too
//   price->SetMinValue(0);                    // no minus sign can be typed
//   price->EditButton()->SetVisible(true);    // drops the calculator down
//
// Every value the user gives (typed, pasted, stepped, from the calculator)
// is kept within MinValue..MaxValue (equal limits: none; one limit 0 and the
// other beyond it: only that side) and rounded to DecimalPlaces, halves to
// the even digit. Up and Down, the wheel and up-down buttons step by
// Increment (an empty value becomes Increment). The main button (Alt+Down)
// drops a calculator below the edit; Enter takes its result, Esc or a click
// elsewhere drops it; the edit is posted CM_NUMBERDROPDOWNCLOSEDEH when it
// has closed. The value reaches the field as a number.
//
// The text functions of the edit (the key rules, the reduction of a text to
// its number, the grouping) are unit functions below, usable on their own.

#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/AssignedValue.h"

class TPopupCalculatorEh;

enum TDBNumberValue { evDisplayFormatEh, evCurrencyEh, evMaxValueEh, evMinValueEh };
using TDBNumberValues = TSet<TDBNumberValue>;

// Posted to the edit when its calculator has closed (wParam: the main button
// control's Tag); the same number the date-time edit posts for its calendar.
constexpr UINT CM_NUMBERDROPDOWNCLOSEDEH = WM_USER + 102;

// True when Value is made only of the decimal separator, signs, digits and
// "E" and reads as a number (its first 127 characters); "+" and "-" read as 0.
bool IsValidFloat(const String& Value, double& RetValue);
// Thousand separators put into the integer part of a number text (before the
// decimal separator and the exponent); the sign stays in front.
String FormatFloatStr(const String& S, bool Thousands);
// The edit format of money: ",#." and a "0" per currency decimal.
String CurrencyEditFormat();
// The format used while editing for a display format: only "#", ",", "."
// and "0" of the positive section, outside quotes; the first "0" of an
// exponent is dropped ("0.00E+00" gives "0.000").
String DisplayFormatToEditFormat(const String& DisplayFormat);
// The number in a text: the first decimal separator, one leading sign, the
// first exponent letter with the sign right after it, and the digits;
// everything else (thousand separators, blanks, letters) goes.
String TextToValText(const String& AValue);
// Value kept within the limits (see the header comment) and rounded to
// DecimalPlaces fraction digits, halves to even. A value whose scaled form
// leaves the 64-bit range, or more than 37 places, stays as it is.
double CheckNumberValueEh(double Value, double MinValue, double MaxValue, int DecimalPlaces);
// How many digits may stand before the decimal separator when typing.
int NumberEditIntegerDigitsEh(int DecimalPlaces);

class TCustomDBNumberEditEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBNumberEditEh, TCustomDBEditEh)
 public:
  explicit TCustomDBNumberEditEh(TComponent* AOwner);
  ~TCustomDBNumberEditEh() override;

  // ---- settings (each follows the field until it is assigned) ----
  RTL_ASSIGNED_PROPERTY_IN(FAssignedValues, String, DisplayFormat, evDisplayFormatEh, FormatChanged())
  String DefaultDisplayFormat() const;
  // Money format while no DisplayFormat is set (published as "currency").
  bool Currency() const;
  void SetCurrency(bool Value);
  bool DefaultCurrency() const;
  bool IsCurrencyStored() const { return FAssignedValues.Contains(evCurrencyEh); }
  RTL_ASSIGNED_PROPERTY_IN(FAssignedValues, double, MaxValue, evMaxValueEh, LimitsChanged())
  double DefaultMaxValue() const;
  RTL_ASSIGNED_PROPERTY_IN(FAssignedValues, double, MinValue, evMinValueEh, LimitsChanged())
  double DefaultMinValue() const;
  // Fraction digits allowed and kept (a negative value counts as 0).
  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int Value);
  RTL_PUBLIC_PROPERTY(double, Increment, 1.0, )

  // The format used while the text is edited (made from the display format
  // at every reading of the data).
  const String& EditFormat() const { return FEditFormat; }
  bool CalculatorVisible() const { return FCalculatorVisible; }
  String DisplayText() const { return GetDisplayText(); }

  // Value within the assigned limits and rounded to DecimalPlaces.
  double CheckValue(double NewValue) const;
  // Steps the value by Increment (an empty value becomes Increment).
  void IncrementValue(bool IsIncrease);
  // The calculator below the edit (made on first use).
  virtual TPopupCalculatorEh* GetDropDownCalculator();
  virtual void DropDown();
  // Closes the calculator; Accept takes its result.
  void CloseUp(bool Accept) override;

  RTL_EVENT(TCloseUpEventEh, OnCloseUp)
  RTL_EVENT(TNotifyEvent, OnDropDown)

 protected:
  virtual String GetDisplayText() const;
  // Reduces and regroups a text and puts it in the edit, keeping the caret
  // at its place among the digits.
  virtual void ReformatEditText(const String& NewText);

  TEditButtonEh* CreateEditButton() override { return new TDropDownEditButtonEh(this); }
  TAlignment DefaultAlignment() const override;
  Variant GetVariantValue() const override { return FValue; }
  bool IsValidChar(QChar InputChar) const override;
  void DataChanged() override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void InternalUpdatePostData() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled) override;
  void EditButtonDownDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool TopButton,
                                   bool& AutoRepeat, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void FormatChanged();
  void LimitsChanged();
  void InternalSetControlText(const String& AText);
  void UpdateValueFromText();
  void PasteText();
  bool CanStep();

  TDBNumberValues FAssignedValues;
  int FDecimalPlaces = 2;
  bool FCurrency = false;
  bool FCalculatorVisible = false;
  bool FInternalTextSetting = false;
  TPopupCalculatorEh* FDropDownCalculator = nullptr;
  String FEditFormat;
  Variant FValue = Null();
};

class TDBNumberEditEh : public TCustomDBNumberEditEh {
  RTL_CLASS(TDBNumberEditEh, TCustomDBNumberEditEh)
 public:
  explicit TDBNumberEditEh(TComponent* AOwner) : TCustomDBNumberEditEh(AOwner) {}

  RTL_PUBLISH(Alignment, .Stored(&TDBNumberEditEh::IsAlignmentStored))
  RTL_PUBLISH(AlwaysShowBorder, .Default(false))
  RTL_PUBLISH_CODE(currency) {
    P.template Prop<RtlSelf>(
         QStringLiteral("currency"), [](RtlSelf* O) { return O->Currency(); },
         [](RtlSelf* O, bool Value) { O->SetCurrency(Value); })
        .NoDefault()
        .Stored(&RtlSelf::IsCurrencyStored);
  }
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DecimalPlaces, .Default(2))
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButton)
  RTL_PUBLISH(EditButtons)
  RTL_PUBLISH(EmptyDataInfo)
  RTL_PUBLISH(Increment, .Default(1.0))
  RTL_PUBLISH(Flat, .Default(false))
  RTL_PUBLISH(HighlightRequired, .Default(false))
  RTL_PUBLISH(MRUList)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(Value, .Stored(&TDBNumberEditEh::IsValueStored))
  RTL_PUBLISH(ControlLabelLocation)

  bool IsAlignmentStored() const { return AssignedValues().Contains(evAlignmentEh); }
  bool IsValueStored() const { return DBEditEhValueStored(this); }
};
