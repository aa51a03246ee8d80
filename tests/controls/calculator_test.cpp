// The calculator: its state machine on key sequences, the display's limits,
// the error state, the pad's layout at two resolutions, and the drop-down
// variant driven by clicks and keys under an edit that keeps the focus.
#include "controls/Calculator.h"
#include "controls/ComboEdit.h"
#include "controls/DropDownForm.h"
#include "controls/EditButtonControl.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFontMetrics>
#include <QWidget>

using namespace UiTest;

namespace {

// Exposes the wheel steps, which report whether they handled the wheel.
class TTestCalculator : public TCalculatorEh {
 public:
  using TCalculatorEh::TCalculatorEh;
  using TCalculatorEh::DoMouseWheelDown;
  using TCalculatorEh::DoMouseWheelUp;
};

class CalculatorTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    FSaved = FormatSettings;
    FormatSettings = RussianSettings();
  }
  void TearDown() override {
    Screen->SetPixelsPerInch(96);
    FormatSettings = FSaved;
    ProcessEvents();
  }
  static void Keys(TCalculatorEh* C, const QString& Keys) {
    for (QChar k : Keys) C->ProcessKey(k);
  }

 private:
  TFormatSettings FSaved;
};

}  // namespace

TEST_F(CalculatorTest, KeySequences) {
  struct Case {
    const char16_t* Keys;
    const char* Clipboard;  // pasted by Ctrl+V (\x16) in the sequence
    const char16_t* Display;
    const char* Equal;  // the equal button's caption afterwards
  };
  const Case cases[] = {
      {u"5+3=", nullptr, u"8", "Ok"},
      {u"200+10%", nullptr, u"220", "Ok"},
      {u"50*10%", nullptr, u"5", "Ok"},
      {u"7/0=", nullptr, u"Error", "Ok"},
      {u"7/0=5", nullptr, u"Error", "Ok"},  // digits are dropped in the error state
      {u"7/0=5C", nullptr, u"0", "Ok"},
      {u"7/0=5C4+1=", nullptr, u"5", "Ok"},
      {u"4I\x1b", nullptr, u"0", "Ok"},                              // Esc clears as C does
      {u"1234567890123456", nullptr, u"123456789012345", "Ok"},      // 15 digits kept
      {u"5I12345678901234567", nullptr, u"-512345678901234", "Ok"},  // with a minus, 15 still fit
      {u"1,23456789012345678", nullptr, u"1,2345678901234", "Ok"},    // the separator counts
      {u"1..5", nullptr, u"1,5", "Ok"},                              // one separator, the locale's
      {u"5\x16" u"3", "1E20", u"1E20", "Ok"},                        // exponent form refuses digits
      {u"5I\b", nullptr, u"0", "Ok"},                                // Backspace on "-5"
      {u"123\b", nullptr, u"12", "Ok"},
      {u"5+-3=", nullptr, u"2", "Ok"},  // a second operator replaces the pending one
      {u"5+3", nullptr, u"3", "="},
      {u"0-7", nullptr, u"7", "="},  // pending whatever the left operand
      {u"9S", nullptr, u"3", "Ok"},
      {u"4IS", nullptr, u"Error", "Ok"},
      {u"0R", nullptr, u"Error", "Ok"},
      {u"4R", nullptr, u"0,25", "Ok"},
      {u"1\x16*1\x16=", "1E300", u"Error", "Ok"},  // a result that is not finite
  };
  TForm form(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.Keys).toStdString());
    auto* calc = new TCalculatorEh(&form);
    if (c.Clipboard) Clipboard()->SetAsText(QString::fromLatin1(c.Clipboard));
    Keys(calc, QString::fromUtf16(c.Keys));
    EXPECT_EQ(calc->DisplayText(), QString::fromUtf16(c.Display));
    EXPECT_EQ(calc->spEqual->Caption(), QLatin1String(c.Equal));
    delete calc;
  }
}

TEST_F(CalculatorTest, ErrorStateValueWheelAndPaste) {
  TForm form(nullptr);
  auto* calc = new TTestCalculator(&form);
  Keys(calc, QStringLiteral("41"));
  EXPECT_TRUE(calc->DoMouseWheelUp({}, TPoint()));
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("42"));
  EXPECT_TRUE(calc->DoMouseWheelDown({}, TPoint()));
  EXPECT_TRUE(calc->DoMouseWheelDown({}, TPoint()));
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("40"));
  // In the error state the wheel changes nothing and still counts as handled.
  Keys(calc, QStringLiteral("/0="));
  ASSERT_EQ(calc->Status(), csErrorEh);
  EXPECT_TRUE(calc->DoMouseWheelUp({}, TPoint()));
  EXPECT_TRUE(calc->DoMouseWheelDown({}, TPoint()));
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("Error"));
  EXPECT_EQ(calc->DisplayValue(), 0);
  // A pasted text that is no number raises and leaves the display.
  Keys(calc, QStringLiteral("C12"));
  Clipboard()->SetAsText(QStringLiteral("двенадцать"));
  EXPECT_THROW(calc->ProcessKey(QChar(22)), EConvertError);
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("12"));
  // Ctrl+C copies the display.
  calc->ProcessKey(QChar(3));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("12"));
}

TEST_F(CalculatorTest, PadSitsAsDescribedAndScalesWithTheResolution) {
  struct Expect {
    TSpeedButtonEh* TCalculatorEh::*Button;
    const char* Caption;
    int Left, Top, Width, Height;
  };
  const Expect pad[] = {
      {&TCalculatorEh::SpeedButton1, "7", 6, 29, 27, 22},    {&TCalculatorEh::SpeedButton12, "8", 35, 29, 27, 22},
      {&TCalculatorEh::SpeedButton11, "9", 64, 29, 27, 22},  {&TCalculatorEh::SpeedButton16, "/", 93, 29, 27, 22},
      {&TCalculatorEh::SpeedButton20, "sqrt", 122, 29, 27, 22}, {&TCalculatorEh::SpeedButton23, "C", 151, 29, 27, 46},
      {&TCalculatorEh::SpeedButton10, "4", 6, 53, 27, 22},   {&TCalculatorEh::SpeedButton9, "5", 35, 53, 27, 22},
      {&TCalculatorEh::SpeedButton8, "6", 64, 53, 27, 22},   {&TCalculatorEh::SpeedButton15, "*", 93, 53, 27, 22},
      {&TCalculatorEh::SpeedButton19, "%", 122, 53, 27, 22}, {&TCalculatorEh::SpeedButton24, "Cancel", 151, 52, 27, 23},
      {&TCalculatorEh::SpeedButton7, "1", 6, 77, 27, 22},    {&TCalculatorEh::SpeedButton6, "2", 35, 77, 27, 22},
      {&TCalculatorEh::SpeedButton5, "3", 64, 77, 27, 22},   {&TCalculatorEh::SpeedButton14, "-", 93, 77, 27, 22},
      {&TCalculatorEh::SpeedButton18, "1/x", 122, 77, 27, 22}, {&TCalculatorEh::SpeedButton22, "<-", 151, 77, 27, 22},
      {&TCalculatorEh::SpeedButton4, "0", 6, 101, 27, 22},   {&TCalculatorEh::SpeedButton3, "+/-", 35, 101, 27, 22},
      {&TCalculatorEh::SpeedButton2, ".", 64, 101, 27, 22},  {&TCalculatorEh::SpeedButton13, "+", 93, 101, 27, 22},
      {&TCalculatorEh::spEqual, "Ok", 122, 101, 56, 22},
  };
  TForm form(nullptr);
  int d = 0;  // the text height at the designed resolution
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    Screen->SetPixelsPerInch(ppi);
    auto* calc = new TCalculatorEh(&form);
    // The font follows the resolution; the pad follows the font's text height.
    const int fontHeight = ppi == 96 ? -11 : -17;
    EXPECT_EQ(calc->Font()->Height(), fontHeight);
    const int m = calc->TextHeight();
    EXPECT_EQ(m, QFontMetrics(calc->Font()->Handle()).height());
    if (ppi == 96)
      d = m;  // laid out as described
    else
      EXPECT_GT(m, d);
    auto scaled = [&](int L, int T, int W, int H) {
      const int l = MulDiv(L, m, d), t = MulDiv(T, m, d);
      return Bounds(l, t, MulDiv(L + W, m, d) - l, MulDiv(T + H, m, d) - t);
    };
    int buttons = 0;
    for (int i = 0; i < calc->ControlCount(); ++i) buttons += dynamic_cast<TSpeedButtonEh*>(calc->Controls(i)) ? 1 : 0;
    EXPECT_EQ(buttons, 23);
    for (const Expect& e : pad) {
      TSpeedButtonEh* b = calc->*e.Button;
      SCOPED_TRACE(e.Caption);
      EXPECT_EQ(b->Caption(), QLatin1String(e.Caption));
      EXPECT_EQ(b->BoundsRect(), scaled(e.Left, e.Top, e.Width, e.Height));
      EXPECT_EQ(b->Font()->Height(), fontHeight);
      EXPECT_EQ(TagToCharArray[b->Tag()].isNull(), false);
    }
    EXPECT_EQ(calc->Panel1->BoundsRect(), scaled(6, 4, 171, 19));
    EXPECT_EQ(calc->Width(), MulDiv(184, m, d));
    EXPECT_EQ(calc->Height(), MulDiv(127, m, d));
    delete calc;
  }
}

namespace {

// An edit that opens the calculator below itself and is told how it closed.
class TCalcHost : public TEdit, public IComboEditEh {
 public:
  explicit TCalcHost(TComponent* AOwner) : TEdit(AOwner) { Calc = new TPopupCalculatorEh(this); }
  TPopupCalculatorEh* Calc;
  std::vector<bool> CloseUps;
  Variant Taken;
  void CloseUp(bool Accept) override {
    CloseUps.push_back(Accept);
    if (Calc->HandleAllocated()) Calc->Handle()->hide();
    if (Accept) Taken = Calc->GetValue();
  }
  void DropDown(double Value) {
    Calc->SetValue(Variant(Value));
    const TPoint p = AlignDropDownWindow(this, Calc, taLeftJustify);
    ShowPopupWindow(Calc, Bounds(p.X, p.Y, Calc->Width(), Calc->Height()));
  }
};

class PopupCalculatorTest : public CalculatorTest {
 protected:
  void SetUp() override {
    CalculatorTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 320);
    Edit = new TCalcHost(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 180, 22);
    ASSERT_TRUE(ShowAndActivate(Form.get(), 15000));
    Edit->SetFocus();
    ProcessEvents();
  }
  void TearDown() override {
    Form.reset();
    CalculatorTest::TearDown();
  }
  void Open(double Value) {
    Edit->DropDown(Value);
    ASSERT_TRUE(WaitFor([&] { return Edit->Calc->HandleAllocated() && Edit->Calc->Handle()->isVisible(); }));
  }
  // A key as the user types it: the popup has the keyboard while it shows.
  void Type(int QtKey, const QString& Text) {
    Key(Edit->Calc, QtKey, Text);
    ProcessEvents();
  }
  void Press(TSpeedButtonEh* B) {
    Click(B, B->Width() / 2, B->Height() / 2);
    ProcessEvents();
  }
  std::unique_ptr<TForm> Form;
  TCalcHost* Edit = nullptr;
};

}  // namespace

TEST_F(PopupCalculatorTest, EnterFinishesThenAcceptsAndEscapeRefuses) {
  TPopupCalculatorEh* calc = Edit->Calc;
  Open(0);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Form->Handle()->isActiveWindow());
  EXPECT_FALSE(calc->Handle()->isActiveWindow());
  EXPECT_TRUE(calc->GetEnterCanClose());
  // 0, -, 7, Enter: the subtraction is done first, not 7 accepted.
  Type(Qt::Key_Minus, QStringLiteral("-"));
  Type(Qt::Key_7, QStringLiteral("7"));
  EXPECT_EQ(calc->spEqual->Caption(), QStringLiteral("="));
  EXPECT_FALSE(calc->GetEnterCanClose());
  Type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(Edit->CloseUps.empty());
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("-7"));
  Type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(Edit->CloseUps, std::vector<bool>{true});
  EXPECT_EQ(Edit->Taken.AsDouble(), -7.0);
  // Clicks on the pad, then Escape: closed without taking the value.
  Open(12.5);
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("12,5"));
  Press(calc->SpeedButton13);  // +
  Press(calc->SpeedButton6);   // 2
  Press(calc->spEqual);        // =
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("14,5"));
  EXPECT_EQ(Edit->CloseUps.size(), 1u);
  Type(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(Edit->CloseUps, (std::vector<bool>{true, false}));
  EXPECT_FALSE(calc->Handle()->isVisible());
  // An error is answered as an error value, which the owner does not take.
  Open(5);
  Type(Qt::Key_Slash, QStringLiteral("/"));
  Type(Qt::Key_0, QStringLiteral("0"));
  Press(calc->spEqual);
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("Error"));
  EXPECT_EQ(VarType(calc->GetValue()), varError);
  // Delete clears (the key C), and the "Ok" button accepts.
  Type(Qt::Key_Delete, QString());
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("0"));
  Press(calc->SpeedButton9);  // 5
  Press(calc->spEqual);
  EXPECT_EQ(Edit->CloseUps.back(), true);
  EXPECT_EQ(Edit->Taken.AsDouble(), 5.0);
  // A press outside closes without accepting.
  Open(1);
  Click(Form.get(), 300, 250);
  ProcessEvents();
  EXPECT_EQ(Edit->CloseUps.back(), false);
}
