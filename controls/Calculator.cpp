/*
 * Builds a calculator pad from a table, scales it to the font and runs it as a small state
 * machine. Button clicks and typed characters both end in the virtual ProcessKey, which edits the
 * display or applies an operator. The display text itself holds the current number; beside it
 * stand the left operand, the waiting operator and a status telling whether the next digit starts
 * a new number. The popup variant intercepts ProcessKey to accept or ignore keys, reading the
 * caption of the equal button to learn whether a calculation is still open.
 */
#include "controls/Calculator.h"

#include "controls/ComboEdit.h"
#include "controls/EditButtonControl.h"
#include "controls/PopupCalendar.h"
#include "controls/PopupWatch.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/Panel.h"

#include <QFontMetrics>
#include <QWidget>

#include <cmath>

// Indexed by a button's Tag, so its order must match the tags in kButtons: the "<-" button has Tag
// 18 and sends character 8. Entry 0 is a filler, as the tags start at 1.
const QChar TagToCharArray[24] = {
    QChar(0),        QLatin1Char('7'), QLatin1Char('8'), QLatin1Char('9'), QLatin1Char('/'), QLatin1Char('S'),
    QLatin1Char('C'), QLatin1Char('4'), QLatin1Char('5'), QLatin1Char('6'), QLatin1Char('*'), QLatin1Char('%'),
    QLatin1Char('A'), QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3'), QLatin1Char('-'), QLatin1Char('R'),
    QChar(8),        QLatin1Char('0'), QLatin1Char('I'), QLatin1Char('.'), QLatin1Char('+'), QLatin1Char('=')};

namespace {

// The stored description of the pad: client 184 x 127, font height -11,
// designed at 96 pixels per inch. Its text height is its font's as this
// system draws it at that resolution (the desktop's font measured 13 there),
// so that the pad is laid out as designed at 96 dpi and grows with the font
// at another resolution, whatever the metrics of the font that stands in.
constexpr int kDesignedPixelsPerInch = 96;
constexpr int kDesignedFontHeight = -11;

// Field is a pointer to member, through which the constructor's loop stores each new button in its
// public field. The bounds are the designed ones, before scaling.
struct TButtonDesc {
  TSpeedButtonEh* TCalculatorEh::*Field;
  const char* Name;
  int Tag;
  const char* Caption;
  int Left, Top, Width, Height;
  bool Red;
};

// In the order they are made: "Cancel" first, under the lower half of "C".
const TButtonDesc kButtons[] = {
    {&TCalculatorEh::SpeedButton24, "SpeedButton24", 12, "Cancel", 151, 52, 27, 23, true},
    {&TCalculatorEh::SpeedButton1, "SpeedButton1", 1, "7", 6, 29, 27, 22, false},
    {&TCalculatorEh::SpeedButton12, "SpeedButton12", 2, "8", 35, 29, 27, 22, false},
    {&TCalculatorEh::SpeedButton11, "SpeedButton11", 3, "9", 64, 29, 27, 22, false},
    {&TCalculatorEh::SpeedButton16, "SpeedButton16", 4, "/", 93, 29, 27, 22, true},
    {&TCalculatorEh::SpeedButton20, "SpeedButton20", 5, "sqrt", 122, 29, 27, 22, false},
    {&TCalculatorEh::SpeedButton23, "SpeedButton23", 6, "C", 151, 29, 27, 46, true},
    {&TCalculatorEh::SpeedButton10, "SpeedButton10", 7, "4", 6, 53, 27, 22, false},
    {&TCalculatorEh::SpeedButton9, "SpeedButton9", 8, "5", 35, 53, 27, 22, false},
    {&TCalculatorEh::SpeedButton8, "SpeedButton8", 9, "6", 64, 53, 27, 22, false},
    {&TCalculatorEh::SpeedButton15, "SpeedButton15", 10, "*", 93, 53, 27, 22, true},
    {&TCalculatorEh::SpeedButton19, "SpeedButton19", 11, "%", 122, 53, 27, 22, false},
    {&TCalculatorEh::SpeedButton7, "SpeedButton7", 13, "1", 6, 77, 27, 22, false},
    {&TCalculatorEh::SpeedButton6, "SpeedButton6", 14, "2", 35, 77, 27, 22, false},
    {&TCalculatorEh::SpeedButton5, "SpeedButton5", 15, "3", 64, 77, 27, 22, false},
    {&TCalculatorEh::SpeedButton14, "SpeedButton14", 16, "-", 93, 77, 27, 22, true},
    {&TCalculatorEh::SpeedButton18, "SpeedButton18", 17, "1/x", 122, 77, 27, 22, false},
    {&TCalculatorEh::SpeedButton22, "SpeedButton22", 18, "<-", 151, 77, 27, 22, true},
    {&TCalculatorEh::SpeedButton4, "SpeedButton4", 19, "0", 6, 101, 27, 22, false},
    {&TCalculatorEh::SpeedButton3, "SpeedButton3", 20, "+/-", 35, 101, 27, 22, false},
    {&TCalculatorEh::SpeedButton2, "SpeedButton2", 21, ".", 64, 101, 27, 22, false},
    {&TCalculatorEh::SpeedButton13, "SpeedButton13", 22, "+", 93, 101, 27, 22, true},
    {&TCalculatorEh::spEqual, "spEqual", 23, "Ok", 122, 101, 56, 22, true},
};

// Also serves as state: GetEnterCanClose compares the equal button's caption with it. The caption
// in kButtons must be the same text, or a new popup would not accept Enter at once.
const QString kOk = QStringLiteral("Ok");
const QString kEqual = QStringLiteral("=");
const QString kError = QStringLiteral("Error");

// Leaves out '=' and '%', which FOperator may also hold but which wait for no right operand.
bool IsOperator(QChar C) {
  return C == QLatin1Char('*') || C == QLatin1Char('+') || C == QLatin1Char('-') || C == QLatin1Char('/');
}

// Scales a child's bounds by M / D, keeping its right and bottom edges on
// the scaled grid.
void ScaleBounds(TControl* C, int M, int D) {
  // Scaling the edges instead of the width keeps the gaps even. At 16 / 13 a button at 6 with
  // width 27 runs from 7 to 41, and its neighbour at 35 starts at 43, so the gap of 2 stays.
  const int l = MulDiv(C->Left(), M, D), t = MulDiv(C->Top(), M, D);
  C->SetBounds(l, t, MulDiv(C->Left() + C->Width(), M, D) - l, MulDiv(C->Top() + C->Height(), M, D) - t);
}

}  // namespace

// ---- TCalculatorEh ------------------------------------------------------------------------------

TCalculatorEh::TCalculatorEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  FPixelsPerInch = Screen ? Screen->PixelsPerInch() : kDesignedPixelsPerInch;
  SetColor(clBtnFace);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  Font()->SetHeight(kDesignedFontHeight);
  // The stored description.
  FClientWidth = 184;
  FClientHeight = 127;
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetParent(this);
  Panel1->SetBounds(6, 4, 171, 19);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetBorderWidth(2);
  Panel1->SetColor(clWindow);
  Panel1->SetCaption(String());
  TextBox = new TLabel(this);
  TextBox->SetName(QStringLiteral("TextBox"));
  TextBox->SetParent(Panel1);
  TextBox->SetAutoSize(false);
  TextBox->SetBounds(2, 1, 166, 17);
  TextBox->SetAlignment(taRightJustify);
  TextBox->SetLayout(tlCenter);
  TextBox->SetColor(clWindow);
  TextBox->SetCaption(QStringLiteral("0"));
  for (const TButtonDesc& d : kButtons) {
    auto* b = new TSpeedButtonEh(this);
    b->SetName(QLatin1String(d.Name));
    b->SetParent(this);
    b->SetBounds(d.Left, d.Top, d.Width, d.Height);
    b->SetTag(d.Tag);
    b->SetCaption(QLatin1String(d.Caption));
    b->SetFlat(true);
    b->SetTransparent(false);
    b->SetLayout(blGlyphRight);
    // Detached from the parent's font to keep its own red or blue; ScaleToScreen therefore has to
    // set the height of each button's font itself.
    b->SetParentFont(false);
    b->Font()->Assign(Font());
    b->Font()->SetColor(d.Red ? clRed : clBlue);
    b->SetStyle(ebsGlyphEh);
    b->SetActive(true);
    b->OnClick = [this](TObject* Sender) { SpeedButtonClick(Sender); };
    this->*d.Field = b;
  }
  // From here the fields describe the layout as designed, which gives ScaleToScreen the base it
  // scales from. The text height must be measured now, before the font grows.
  FPixelsPerInch = kDesignedPixelsPerInch;
  FTextHeight = QFontMetrics(Font()->Handle()).height();
  ScaleToScreen();
  SetTabStop(true);
  SetAutoSize(true);
}

TCalculatorEh::~TCalculatorEh() = default;

// Scales from the resolution and text height last recorded and then records the new ones, so a
// second call with nothing changed leaves the layout alone. The font follows the resolution (-11
// at 96 becomes -14 at 120), while the layout follows the measured text: from 13 to 16 the width
// 184 becomes 226.
void TCalculatorEh::ScaleToScreen() {
  // Both values are used as divisors below.
  if (FPixelsPerInch <= 0 || FTextHeight <= 0) return;
  const int screen = Screen ? Screen->PixelsPerInch() : kDesignedPixelsPerInch;
  if (screen != FPixelsPerInch) Font()->SetHeight(MulDiv(Font()->Height(), screen, FPixelsPerInch));
  FPixelsPerInch = screen;
  // The pad follows the height of the text in the font it now has.
  const int height = QFontMetrics(Font()->Handle()).height();
  const int m = height, d = FTextHeight;
  if (m != d) {
    for (int i = 0; i < ControlCount(); ++i) ScaleBounds(Controls(i), m, d);
    // The display label is a child of Panel1, so the loop over the pad's own controls does not
    // reach it.
    for (int i = 0; i < Panel1->ControlCount(); ++i) ScaleBounds(Panel1->Controls(i), m, d);
    FClientWidth = MulDiv(FClientWidth, m, d);
    FClientHeight = MulDiv(FClientHeight, m, d);
  }
  FTextHeight = height;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButtonEh*>(Controls(i))) b->Font()->SetHeight(Font()->Height());
  AdjustSize();
}

void TCalculatorEh::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is a window style set in CreateParams, so an existing window has to be made anew to
  // show it.
  if (HandleAllocated()) RecreateWnd();
  AdjustSize();
}

void TCalculatorEh::SetClientWidth(int Value) {
  FClientWidth = Value;
  AdjustSize();
}

void TCalculatorEh::SetClientHeight(int Value) {
  FClientHeight = Value;
  AdjustSize();
}

int TCalculatorEh::PixelsPerInch() const {
  if (FPixelsPerInch) return FPixelsPerInch;
  return Screen ? Screen->PixelsPerInch() : kDesignedPixelsPerInch;
}

void TCalculatorEh::SetPixelsPerInch(int Value) {
  // Values from 1 to 35 and negative ones are ignored without an error; 0 makes the getter answer
  // the screen's resolution. Nothing is rescaled here.
  if (Value != FPixelsPerInch && (Value == 0 || Value > 35)) FPixelsPerInch = Value;
}

void TCalculatorEh::CreateParams(TCreateParams& Params) {
  TCustomControlEh::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

int TCalculatorEh::GetBorderSize() {
  if (FBorderStyle != bsSingle) return 0;
  // Both sides of the frame the window style gives.
  return Ctl3D() ? 4 : 2;
}

// Ignores the proposed size, so auto-sizing always brings the control back to its client size plus
// border: 184 wide becomes 188 with a 3D frame.
bool TCalculatorEh::CanAutoSize(int& NewWidth, int& NewHeight) {
  NewWidth = GetBorderSize() + FClientWidth;
  NewHeight = GetBorderSize() + FClientHeight;
  return true;
}

String TCalculatorEh::DisplayText() const { return TextBox->Caption(); }

void TCalculatorEh::SetDisplayText(const String& Value) { TextBox->SetCaption(Value); }

// Parses the display text anew each time, so calculations go on with the number as shown, not with
// a more exact one behind it. Text that is no number counts as 0.
long double TCalculatorEh::DisplayValue() const {
  if (FStatus == csErrorEh) return 0;
  String s = DisplayText().trimmed();
  // A number still being typed may end in its separator ("12,").
  if (s.endsWith(FormatSettings.DecimalSeparator)) s.chop(1);
  double v = 0;
  if (!TryStrToFloat(s, v)) return 0;
  return v;
}

void TCalculatorEh::SetDisplayValue(long double Value) {
  if (Value == 0) Value = 0;  // no "-0"
  // Fifteen significant digits hide the binary rounding: 0.1 + 0.2 shows 0.3, and the next step
  // reads 0.3 back.
  SetDisplayText(FloatToStrF(double(Value), ffGeneral, 15, 0));
}

void TCalculatorEh::ShowResult(long double Value) {
  // Tested as a double because the display holds one: a long double may still be finite where the
  // double already overflows.
  if (!std::isfinite(double(Value)))
    Error();
  else
    SetDisplayValue(Value);
}

void TCalculatorEh::Clear() {
  FStatus = csFirstEh;
  SetDisplayValue(0);
  FOperator = QLatin1Char('=');
  FOperand = 0;
  UpdateEqualButton();
}

// The first key of a new entry replaces the old result by "0". ProcessKey then drops that zero
// before a digit or keeps it before a separator.
void TCalculatorEh::CheckFirst() {
  if (FStatus != csFirstEh) return;
  FStatus = csValidEh;
  SetDisplayText(QStringLiteral("0"));
}

// In this state ProcessKey lets only C through, and Clear() resets the status.
void TCalculatorEh::Error() {
  FStatus = csErrorEh;
  SetDisplayText(kError);
}

void TCalculatorEh::DoCopy() { Clipboard()->SetAsText(DisplayText()); }

void TCalculatorEh::Paste() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  // Raises on text that is no number, before the display is touched.
  const double v = StrToFloat(Clipboard()->AsText().trimmed());
  ShowResult(v);
}

// The caption follows the status: typing 12 shows "Ok", "+" leaves "Ok" because no right operand
// has begun, 3 turns it to "=", and Enter shows 15 with "Ok" again.
void TCalculatorEh::UpdateEqualButton() {
  // "=" while an operation waits for its right operand, whatever the left.
  const bool pending = FStatus == csValidEh && IsOperator(FOperator);
  spEqual->SetCaption(pending ? kEqual : kOk);
}

void TCalculatorEh::SpeedButtonClick(TObject* Sender) {
  auto* c = dynamic_cast<TControl*>(Sender);
  // Guards the table lookup against a sender that is no control or whose Tag lies outside the
  // table.
  if (!c || c->Tag() < 0 || c->Tag() >= 24) return;
  ProcessKey(TagToCharArray[c->Tag()]);
}

void TCalculatorEh::KeyPress(QChar& Key) {
  TCustomControlEh::KeyPress(Key);
  // A key the base class has set to 0 is used up and goes no further.
  if (Key.unicode()) ProcessKey(Key);
}

void TCalculatorEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControlEh::KeyDown(Key, Shift);
  // Delete produces no usable character for KeyPress, so it is handled here and works as C.
  if (Key == VK_DELETE) ProcessKey(QLatin1Char('C'));
}

// Steps the number in place: unless the result overflows, the status and the waiting operator stay
// as they are.
void TCalculatorEh::WheelStep(int Delta) {
  if (FStatus != csErrorEh) ShowResult(DisplayValue() + Delta);
}

bool TCalculatorEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!TCustomControlEh::DoMouseWheelDown(Shift, MousePos)) WheelStep(-1);
  return true;
}

bool TCalculatorEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!TCustomControlEh::DoMouseWheelUp(Shift, MousePos)) WheelStep(1);
  return true;
}

void TCalculatorEh::CMBiDiModeChanged(TMessage& Message) {
  TCustomControlEh::CMBiDiModeChanged(Message);
  TextBox->SetAlignment(UseRightToLeftAlignment() ? taLeftJustify : taRightJustify);
}

// Works strictly from left to right, without precedence: at "*" in 2 + 3 * 4 the sum 5 is shown
// and becomes the left operand, and "=" then gives 20. When no new number was entered, a further
// operator merely replaces the waiting one.
void TCalculatorEh::OperatorStep(QChar Key) {
  if (FStatus == csValidEh) {
    // Set before calculating, since Error() may set csErrorEh below and that must last.
    FStatus = csFirstEh;
    long double a = DisplayValue();
    // After * or / the percentage is a plain fraction, after + or - a share of the left operand:
    // 200 * 10 % gives 20, 200 + 10 % gives 200 + 20 = 220.
    if (Key == QLatin1Char('%')) {
      if (FOperator == QLatin1Char('*') || FOperator == QLatin1Char('/'))
        a = a / 100;
      else if (FOperator == QLatin1Char('+') || FOperator == QLatin1Char('-'))
        a = FOperand * a / 100;
    }
    switch (FOperator.unicode()) {
      case '*': ShowResult(FOperand * a); break;
      case '+': ShowResult(FOperand + a); break;
      case '-': ShowResult(FOperand - a); break;
      case '/':
        if (a == 0)
          Error();
        else
          ShowResult(FOperand / a);
        break;
      default: break;
    }
  }
  FOperator = Key;
  // Read back from the display, so the operand is the rounded result, or 0 after an error.
  FOperand = DisplayValue();
}

void TCalculatorEh::ProcessKey(QChar AKey) {
  const QChar key = AKey.toUpper();
  if (FStatus == csErrorEh && key != QLatin1Char('C')) return;
  const QChar sep = FormatSettings.DecimalSeparator;
  // Point, comma and the locale's separator all enter the locale's one; a second separator in the
  // same number is ignored.
  if (key == sep || key == QLatin1Char(',') || key == QLatin1Char('.')) {
    CheckFirst();
    if (!DisplayText().contains(sep)) SetDisplayText(DisplayText() + sep);
    return;
  }
  switch (key.unicode()) {
    case 3: DoCopy(); break;
    case 8: {
      // On a finished result this wipes the whole number, not just its last digit. While typing, a
      // lone digit, with or without a minus, becomes "0".
      CheckFirst();
      String t = DisplayText();
      if (t.size() <= 1 || (t.size() == 2 && t[0] == QLatin1Char('-')))
        t = QStringLiteral("0");
      else
        t.chop(1);
      SetDisplayText(t);
      break;
    }
    case 13:
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=': OperatorStep(key); break;
    case 22: Paste(); break;
    case 27:
    case 'C': Clear(); break;
    // Leaves the status alone, so a number being typed can be continued after its sign changes.
    case 'I': SetDisplayValue(-DisplayValue()); break;
    case 'R': {
      // The status comes first here and for the root, so that Error() can override it.
      FStatus = csFirstEh;
      const long double v = DisplayValue();
      if (v == 0)
        Error();
      else
        ShowResult(1 / v);
      break;
    }
    case 'S': {
      FStatus = csFirstEh;
      const long double v = DisplayValue();
      if (v < 0)
        Error();
      else
        ShowResult(std::sqrt(v));
      break;
    }
    default:
      if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) {
        CheckFirst();
        String t = DisplayText();
        // Avoids a leading zero: 0 followed by 7 gives "7".
        if (t == QLatin1String("0")) t.clear();
        // A number in exponent form takes no more digits, which would extend the exponent: 5 after
        // 1E20 would make 1E205.
        if (t.contains(QLatin1Char('E'))) break;
        // 15 characters, the decimal separator counted; a minus comes on top.
        const int limit = t.startsWith(QLatin1Char('-')) ? 16 : 15;
        if (t.size() < limit) t += key;
        SetDisplayText(t.isEmpty() ? QStringLiteral("0") : t);
      }
      break;
  }
  UpdateEqualButton();
}

// ---- TPopupCalculatorEh -------------------------------------------------------------------------

TPopupCalculatorEh::TPopupCalculatorEh(TComponent* AOwner)
    : TCalculatorEh(AOwner), FWatch(std::make_unique<TPopupWatchEh>()) {
  SetVisible(false);
  SetTabStop(false);
  SetCtl3D(true);
  SetParentCtl3D(false);
  Panel1->SetParentBackground(false);
  UpdateBorderWidth();
  // A press outside closes at once. Any other outside event posts a message instead, so the popup
  // closes from Dispatch after the current event has been handled.
  FWatch->OnOutside = [this](bool Press) {
    if (Press)
      CloseUp(false);
    else if (HandleAllocated())
      PostMessage(Handle(), CMCloseUpEh, 0, 0);
  };
  // The base constructor sized the control with its own CanAutoSize, as virtual calls there do not
  // reach this class; this call adds the popup's border.
  AdjustSize();
}

// Detached first, so the watch no longer follows the window while the object is taken down.
TPopupCalculatorEh::~TPopupCalculatorEh() { FWatch->Attach(nullptr); }

void TPopupCalculatorEh::CloseUp(bool Accept) { CloseUpThroughOwnerEh(this, Accept); }

// WMNCCalcSize and CanAutoSize both use this width and must agree, or the pad would be cut off or
// leave a margin.
void TPopupCalculatorEh::UpdateBorderWidth() { FBorderWidth = Ctl3D() ? 2 : 0; }

void TPopupCalculatorEh::CreateParams(TCreateParams& Params) {
  TCalculatorEh::CreateParams(Params);
  PopupCreateParamsEh(Params, Ctl3D());
}

void TPopupCalculatorEh::CreateWnd() {
  TCalculatorEh::CreateWnd();
  // Runs for each new window, because RecreateWnd replaces the handle that the watch follows.
  FWatch->Attach(Handle());
}

void TPopupCalculatorEh::Dispatch(TMessage& Message) {
  if (Message.Msg == CMCloseUpEh) {
    CloseUp(false);
    return;
  }
  TCalculatorEh::Dispatch(Message);
}

void TPopupCalculatorEh::KeyDown(Word& Key, TShiftState Shift) {
  TCalculatorEh::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    Key = 0;
    CloseUp(false);
  }
}

// Reached by keys and by the "Ok" button alike. After 12 + 3 the first Enter shows 15 and the
// second accepts it.
void TPopupCalculatorEh::ProcessKey(QChar Key) {
  // Enter or "=" on a finished value accepts it; otherwise it finishes the
  // pending operation first.
  if ((Key.unicode() == 13 || Key == QLatin1Char('=')) && GetEnterCanClose()) {
    CloseUp(true);
    return;
  }
  // Esc closes (KeyDown); its character does not clear what the owner reads.
  if (Key.unicode() == 27) return;
  TCalculatorEh::ProcessKey(Key);
}

// True in the error state too, where the caption is "Ok" again: Enter then closes with acceptance
// and GetValue answers the error variant.
bool TPopupCalculatorEh::GetEnterCanClose() { return spEqual->Caption() == kOk; }

Variant TPopupCalculatorEh::GetValue() {
  if (Status() == csErrorEh) return VarAsType(Variant(-1), varError);
  return Variant(double(DisplayValue()));
}

void TPopupCalculatorEh::SetValue(const Variant& Value) {
  // Drops an earlier error or waiting operation first. The status left behind makes the first
  // digit typed replace the seeded value; null and empty count as 0.
  Clear();
  double v = 0;
  if (!Value.IsNull() && !Value.IsEmpty()) v = Value.AsDouble();
  SetDisplayValue(v);
}

void TPopupCalculatorEh::SetFlat(bool Value) {
  // The constructor makes the buttons flat and FFlat starts as true, so this early exit holds from
  // the beginning.
  if (Value == FFlat) return;
  FFlat = Value;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButtonEh*>(Controls(i))) b->SetFlat(Value);
}

void TPopupCalculatorEh::CMCtl3DChanged(TMessage& Message) {
  TCalculatorEh::CMCtl3DChanged(Message);
  // Comes before the window is made anew, as WMNCCalcSize reads the width for the new frame.
  UpdateBorderWidth();
  if (HandleAllocated()) RecreateWnd();
  AdjustSize();
}

void TPopupCalculatorEh::WMNCCalcSize(TMessage& Message) {
  TCalculatorEh::WMNCCalcSize(Message);
  // Takes from the client area what CanAutoSize adds to the outer size: 184 grows to 188 and
  // shrinks back to 184.
  if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) r->Inflate(-FBorderWidth, -FBorderWidth);
}

void TPopupCalculatorEh::WMNCPaint(TMessage& Message) {
  TCalculatorEh::WMNCPaint(Message);
  // Without Ctl3D the border width is 0, so there is no room to paint in.
  if (auto* dc = reinterpret_cast<TCanvas*>(Message.LParam); dc && Ctl3D()) DrawBorder(dc);
}

bool TPopupCalculatorEh::CanAutoSize(int& NewWidth, int& NewHeight) {
  TCalculatorEh::CanAutoSize(NewWidth, NewHeight);
  NewWidth += 2 * FBorderWidth;
  NewHeight += 2 * FBorderWidth;
  return true;
}

void TPopupCalculatorEh::DrawBorder(TCanvas* Canvas) { DrawPopupBorderEh(Canvas, Rect(0, 0, Width(), Height())); }

RTL_CLASS_IMPL(TCalculatorEh)
RTL_CLASS_IMPL(TPopupCalculatorEh)
