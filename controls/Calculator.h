#pragma once
// TCalculatorEh: a small four-function calculator - a display and a pad of
// 23 buttons laid out as its stored description says (184 x 127 at 96 dpi,
// scaled with the text height of its font). Keys and buttons go through
// ProcessKey: digits, the decimal separator, + - * / % and = or Enter,
// Backspace, C or Esc (clear), I (sign), R (reciprocal), S (square root),
// Ctrl+C and Ctrl+V. A division by 0, a root of a negative number or a
// result that is not finite shows "Error" until C.
//
// TPopupCalculatorEh is the drop-down variant under a number edit: it never
// takes the focus, its owner seeds it (IPopupCalculatorEh::SetValue) and it
// closes through the owner's IComboEditEh::CloseUp - Enter or "Ok" on a
// finished value with True, Esc or a press outside with False. While an
// operation is pending the equal button shows "=" and Enter finishes it
// first:
//
//   auto* calc = new TPopupCalculatorEh(edit);          // edit: an IComboEditEh
//   calc->SetValue(Variant(12.5));
//   ShowPopupWindow(calc, Bounds(x, y, calc->Width(), calc->Height()));
//   ... CloseUp(true): Variant v = calc->GetValue();     // varError after an error

#include "controls/BaseControl.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <memory>

class TLabel;
class TPanel;
class TPopupWatchEh;
class TSpeedButtonEh;

enum TCalcStateEh { csFirstEh, csValidEh, csErrorEh };

// What the number edit and the grid's in-place editor ask of their
// drop-down calculator.
class IPopupCalculatorEh {
 public:
  virtual ~IPopupCalculatorEh() = default;
  // Enter accepts the value (no operation is pending).
  virtual bool GetEnterCanClose() = 0;
  virtual bool GetFlat() = 0;
  // The value shown (a double), or an error variant (code -1) in the error state.
  virtual Variant GetValue() = 0;
  virtual void SetFlat(bool Value) = 0;
  // Clears the calculator and shows Value.
  virtual void SetValue(const Variant& Value) = 0;
};

// The key each button sends, by its Tag (Backspace is 8).
extern const QChar TagToCharArray[24];

class TCalculatorEh : public TCustomControlEh {
  RTL_CLASS(TCalculatorEh, TCustomControlEh)
 public:
  explicit TCalculatorEh(TComponent* AOwner);
  ~TCalculatorEh() override;

  TPanel* Panel1 = nullptr;
  TSpeedButtonEh* SpeedButton1 = nullptr;
  TSpeedButtonEh* SpeedButton2 = nullptr;
  TSpeedButtonEh* SpeedButton3 = nullptr;
  TSpeedButtonEh* SpeedButton4 = nullptr;
  TSpeedButtonEh* SpeedButton5 = nullptr;
  TSpeedButtonEh* SpeedButton6 = nullptr;
  TSpeedButtonEh* SpeedButton7 = nullptr;
  TSpeedButtonEh* SpeedButton8 = nullptr;
  TSpeedButtonEh* SpeedButton9 = nullptr;
  TSpeedButtonEh* SpeedButton10 = nullptr;
  TSpeedButtonEh* SpeedButton11 = nullptr;
  TSpeedButtonEh* SpeedButton12 = nullptr;
  TSpeedButtonEh* SpeedButton13 = nullptr;
  TSpeedButtonEh* SpeedButton14 = nullptr;
  TSpeedButtonEh* SpeedButton15 = nullptr;
  TSpeedButtonEh* SpeedButton16 = nullptr;
  TSpeedButtonEh* SpeedButton18 = nullptr;
  TSpeedButtonEh* SpeedButton19 = nullptr;
  TSpeedButtonEh* SpeedButton20 = nullptr;
  TSpeedButtonEh* SpeedButton22 = nullptr;
  TSpeedButtonEh* SpeedButton23 = nullptr;
  TSpeedButtonEh* SpeedButton24 = nullptr;
  TSpeedButtonEh* spEqual = nullptr;
  TLabel* TextBox = nullptr;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  RTL_PUBLISH(BorderStyle, .Default(bsNone))
  // The designed client size (auto-size keeps the control at it).
  int ClientWidth() const { return FClientWidth; }
  void SetClientWidth(int Value);
  RTL_PUBLISH(ClientWidth)
  int ClientHeight() const { return FClientHeight; }
  void SetClientHeight(int Value);
  RTL_PUBLISH(ClientHeight)
  RTL_REPUBLISH(Color, .Default(clBtnFace))
  // The resolution the description was designed at (the screen's when 0).
  int PixelsPerInch() const;
  void SetPixelsPerInch(int Value);
  RTL_PUBLISH(PixelsPerInch)
  // The height of "0" the description was designed with.
  int TextHeight() const { return FTextHeight; }

  String DisplayText() const;
  void SetDisplayText(const String& Value);
  // The value shown: 0 in the error state.
  long double DisplayValue() const;
  void SetDisplayValue(long double Value);
  TCalcStateEh Status() const { return FStatus; }
  // The pending operator ("=" when none) and the left operand.
  QChar Operator() const { return FOperator; }
  long double Operand() const { return FOperand; }

  void Clear();
  void CheckFirst();
  void Error();
  void DoCopy();
  // The clipboard's text as the value; a text that is no number raises
  // EConvertError and leaves the display.
  void Paste();
  void UpdateEqualButton();
  void SpeedButtonClick(TObject* Sender);
  virtual int GetBorderSize();
  // One key of the calculator (see the header comment).
  virtual void ProcessKey(QChar Key);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(QChar& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void CMBiDiModeChanged(TMessage& Message) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void WMGetDlgCode(TMessage& Message) override { Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }
  // The designed size and text height scaled to the screen (as after
  // reading the stored description).
  void ScaleToScreen();

 private:
  void OperatorStep(QChar Key);
  void ShowResult(long double Value);
  void WheelStep(int Delta);

  TBorderStyle FBorderStyle = bsNone;
  int FClientHeight = 0;
  int FClientWidth = 0;
  long double FOperand = 0;
  QChar FOperator = QLatin1Char('=');
  int FPixelsPerInch = 0;
  TCalcStateEh FStatus = csFirstEh;
  int FTextHeight = 0;
};

class TPopupCalculatorEh : public TCalculatorEh, public IPopupCalculatorEh {
  RTL_CLASS(TPopupCalculatorEh, TCalculatorEh)
 public:
  explicit TPopupCalculatorEh(TComponent* AOwner);
  ~TPopupCalculatorEh() override;

  bool CanFocus() const override { return false; }
  void ProcessKey(QChar Key) override;
  bool GetEnterCanClose() override;
  bool GetFlat() override { return FFlat; }
  Variant GetValue() override;
  void SetFlat(bool Value) override;
  void SetValue(const Variant& Value) override;
  int BorderWidth() const { return FBorderWidth; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CMCtl3DChanged(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  virtual void DrawBorder(TCanvas* Canvas);

 private:
  void CloseUp(bool Accept);
  void UpdateBorderWidth();

  int FBorderWidth = 2;
  bool FFlat = true;
  TOwnedPtr<TPopupWatchEh> FWatch;
};
