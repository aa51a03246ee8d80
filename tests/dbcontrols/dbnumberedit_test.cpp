// The data-aware number edit: its text functions as tables, then the edit
// itself through real focus, keys, the clipboard and its calculator: the
// limits, the decimal places, digits grouped while typing with the caret in
// place, the sign rule, stepping, pasting and the calculator's result.
#include "controls/Calculator.h"
#include "dbcontrols/DBNumberEditEh.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageQueue.h"
#include "tests/dbcontrols/edit_form_fixture.h"

#include <cmath>
#include <limits>

namespace {

const QChar kNbsp(0x00A0);  // the Russian thousand separator

// Russian separators (decimal ",", thousands U+00A0) in the tables.
String Ru(const char* Text) { return String::fromUtf8(Text).replace(QLatin1Char('_'), kNbsp); }

class NumberTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings = RussianSettings();
  }
  void TearDown() override { FormatSettings = FSaved; }
  TFormatSettings FSaved;
};

class DBNumberEditTest : public EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    Price = Put<TDBNumberEditEh>(20, 20);
    Bind(Price, "price");
    Other = Put<TDBEditEh>(20, 60);
    Bind(Other, "model");
  }
  // Puts the caret at a position of the text.
  static void Caret(TCustomEdit* E, int Pos) {
    E->SetSelStart(Pos);
    E->SetSelLength(0);
  }
  double FieldPrice() { return F("price")->AsFloat(); }
  TDBNumberEditEh* Price = nullptr;
  TDBEditEh* Other = nullptr;
};

}  // namespace

TEST_F(NumberTextTest, CheckValueClampsByTheLimitsAndRoundsHalvesToEven) {
  const double big = std::numeric_limits<double>::max();
  struct Case {
    double Min, Max;
    int Places;
    double In, Out;
  } cases[] = {
      {0, 0, 2, -1e9, -1e9},
      {0, 0, 2, 1e9, 1e9},  // equal limits: none
      {5, 0, 2, 3, 5},
      {5, 0, 2, 1000, 1000},  // only the lower limit
      {0, -5, 2, -1, -5},
      {0, -5, 2, -9, -9},  // only the upper limit
      {-5, 0, 2, -7, -5},
      {-5, 0, 2, 3, 0},  // both sides
      {10, 20, 2, 25, 20},
      {10, 20, 2, 5, 10},  // an ordinary range
      {-5, 5, 2, 3, 3},
      {3, 7, 2, 5, 5},  // inside
      {0, 0, 2, 0.125, 0.12},
      {0, 0, 2, 0.375, 0.38},  // halves go to the even digit
      {0, 0, 0, 2.5, 2},
      {0, 0, 0, 3.5, 4},
      {0, 0, 1, -0.25, -0.2},
      {0, 0, 2, 1e17, 1e17},
      {0, 0, 2, -1e17, -1e17},  // scaled beyond 64 bits: as it is
      {0, 0, 2, big, big},
      {0, 0, 20, 1.5, 1.5},  // no overflow for any number of places
      {0, 0, 38, 1.23456, 1.23456},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckNumberValueEh(c.In, c.Min, c.Max, c.Places), c.Out)
        << c.In << " in " << c.Min << ".." << c.Max << " with " << c.Places << " places";
}

TEST_F(NumberTextTest, TextsReduceToTheirNumbersAndGroupByThousands) {
  struct Reduce {
    const char* In;
    const char* Out;
  } reduce[] = {
      {"-1_234,50", "-1234,50"},
      {"1E-5", "1E-5"},
      {"1e+12", "1e+12"},
      {"2,5E-3", "2,5E-3"},
      {"--5", "-5"},
      {"5-", "5"},
      {"12,3,4", "12,34"},
      {"1 500,00 ₽", "1500,00"},
      {"a1b2", "12"},
      {"1E5E6", "1E56"},
      {"1.5", "15"},
      {"", ""},
      {"+", "+"},
      {"1E 5", "1E5"},
      {"1E -5", "1E5"},
  };
  for (const Reduce& r : reduce) EXPECT_EQ(TextToValText(Ru(r.In)), Ru(r.Out)) << r.In;

  struct Group {
    const char* In;
    bool Thousands;
    const char* Out;
  } group[] = {
      {"1234567", true, "1_234_567"},
      {"-1234,567", true, "-1_234,567"},
      {"123", true, "123"},
      {"1234E12", true, "1_234E12"},
      {"+12345,6", true, "+12_345,6"},
      {"1234567", false, "1234567"},
      {"", true, ""},
      {"-", true, "-"},
      {",5", true, ",5"},
  };
  for (const Group& g : group) EXPECT_EQ(FormatFloatStr(Ru(g.In), g.Thousands), Ru(g.Out)) << g.In;

  struct Format {
    const char* Display;
    const char* Edit;
  } formats[] = {
      {"#,##0.00", "#,##0.00"},  {"0.00E+00", "0.000"}, {"#,##0.00;(#,##0.00)", "#,##0.00"}, {"0.00 'руб.'", "0.00"},
      {"\"№\" 0", "0"},          {"0.0e+000", "0.000"}, {"#,##0.## ₽", "#,##0.##"},        {"", ""},
      {"0E+0E+0E+0E+0E+0", "0"},
  };
  for (const Format& f : formats) EXPECT_EQ(DisplayFormatToEditFormat(Ru(f.Display)), Ru(f.Edit)) << f.Display;

  EXPECT_EQ(CurrencyEditFormat(), QStringLiteral(",#.00"));
  struct Valid {
    const char* Text;
    bool Ok;
    double Value;
  } valid[] = {{"12,5", true, 12.5}, {"-", true, 0},     {"+", true, 0},    {"1,", true, 1},   {",", false, 0},
               {"1E", false, 0},     {"1E5", true, 1e5}, {"1.5", false, 0}, {"1_5", false, 0}, {"1E999", false, 0}};
  for (const Valid& v : valid) {
    double value = -1;
    EXPECT_EQ(IsValidFloat(Ru(v.Text), value), v.Ok) << v.Text;
    if (v.Ok) { EXPECT_EQ(value, v.Value) << v.Text; }
  }
  // The integer digits one may type, whatever the decimal places.
  const std::pair<int, int> digits[] = {{0, 17}, {2, 15}, {16, 1}, {17, 1}, {18, 1}, {37, 1}};
  for (auto [places, limit] : digits) EXPECT_EQ(NumberEditIntegerDigitsEh(places), limit) << places;
}

TEST_F(DBNumberEditTest, ShowsTheDisplayFormatUnfocusedAndGroupsWhileTyping) {
  dynamic_cast<TNumericField*>(F("price"))->SetDisplayFormat("#,##0.00 ₽");
  ShowForm();
  Focus(Other);
  EXPECT_EQ(Price->Text(), Ru("1_500,00 ₽"));
  EXPECT_EQ(Price->EditFormat(), QStringLiteral("#,##0.00"));
  EXPECT_EQ(Price->Alignment(), taRightJustify);
  Focus(Price);
  EXPECT_EQ(Price->Text(), Ru("1_500,00"));
  Price->SelectAll();
  Type(Price, "1234567");
  EXPECT_EQ(Price->Text(), Ru("1_234_567"));
  EXPECT_EQ(Price->SelStart(), 9) << "the caret stays after the last digit";
  // A digit typed in the middle: the grouping moves, the caret stays after it.
  Caret(Price, 1);
  Type(Price, "9");
  EXPECT_EQ(Price->Text(), Ru("19_234_567"));
  EXPECT_EQ(Price->SelStart(), 2);
  EXPECT_EQ(Price->Value().AsDouble(), 19234567.0);
  // "." is the decimal separator too.
  UiTest::Key(Price, Qt::Key_End);
  Type(Price, ".5");
  EXPECT_EQ(Price->Text(), Ru("19_234_567,5"));
  // Backspace right after a separator steps over it; the next one deletes.
  Caret(Price, 3);
  UiTest::Key(Price, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(Price->Text(), Ru("19_234_567,5"));
  EXPECT_EQ(Price->SelStart(), 2);
  UiTest::Key(Price, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(Price->Text(), Ru("1_234_567,5"));
  EXPECT_EQ(Price->SelStart(), 1);
  Focus(Other);
  EXPECT_EQ(FieldPrice(), 1234567.5);
  EXPECT_EQ(Price->Text(), Ru("1_234_567,50 ₽"));
}

TEST_F(DBNumberEditTest, KeysThatBreakTheNumberAreRefused) {
  ShowForm();
  struct Case {
    int Places;
    double Min, Max;
    const char* Keys;
    const char* Text;
  } cases[] = {
      {2, 0, 0, "12,345", "12,34"},                         // a third fraction digit
      {0, 0, 0, "12,3", "123"},                             // no separator at all
      {2, 0, 0, "1234567890123456789", "123456789012345"},  // 15 integer digits
      {2, 0, 100, "-5", "5"},                               // no minus within 0..100
      {2, -100, 100, "-5", "-5"},
      {2, 0, 0, "1-2", "12"},  // a sign inside the number
      {2, 0, 0, "1E5", "15"},  // "1E" is no number yet
      {4, 0, 0, ",5", "5"},    // a separator needs a digit before it
      {4, 0, 0, "0,0001", "0,0001"},
  };
  for (const Case& c : cases) {
    Price->SetDecimalPlaces(c.Places);
    Price->SetMinValue(c.Min);
    Price->SetMaxValue(c.Max);
    Focus(Price);
    Price->SelectAll();
    UiTest::Key(Price, Qt::Key_Delete);
    Type(Price, c.Keys);
    String text = Price->Text();
    EXPECT_EQ(text.remove(kNbsp), String::fromUtf8(c.Text)) << c.Keys << " with " << c.Places << " places";
  }
  Orders.Cancel();
}

TEST_F(DBNumberEditTest, TypedValuesAreCheckedAndUnboundValuesStayTheEdits) {
  ShowForm();
  Price->SetMinValue(5);
  Focus(Price);
  Price->SelectAll();
  Type(Price, "3");
  EXPECT_EQ(Price->Value().AsDouble(), 5.0) << "below the limit while typing";
  Focus(Other);
  EXPECT_EQ(FieldPrice(), 5.0);
  EXPECT_EQ(Price->Text(), QStringLiteral("5"));

  // An unbound edit keeps its own value; Down on an empty one gives +Increment.
  auto* own = Put<TDBNumberEditEh>(20, 100);
  own->SetIncrement(2.5);
  EXPECT_TRUE(own->DataIndepended());
  EXPECT_TRUE(VarIsNull(own->Value()));
  Focus(own);
  UiTest::Key(own, Qt::Key_Down);
  EXPECT_EQ(own->Value().AsDouble(), 2.5);
  UiTest::Key(own, Qt::Key_Down);
  UiTest::Key(own, Qt::Key_Down);
  EXPECT_EQ(own->Value().AsDouble(), -2.5);
  UiTest::Wheel(own, 5, 5, 120);
  EXPECT_EQ(own->Value().AsDouble(), 0.0);
  EXPECT_EQ(own->SelLength(), int(own->Text().size())) << "a step selects the text";
  own->SetValue(Variant(12.0));
  EXPECT_EQ(own->Text(), QStringLiteral("12"));
  own->SetText(String());
  EXPECT_TRUE(VarIsNull(own->Value()));
}

TEST_F(DBNumberEditTest, PasteAndTextTakeNumbersAndRefuseTheRest) {
  ShowForm();
  Price->SetDecimalPlaces(6);
  Focus(Price);
  struct Case {
    const char* Clip;
    double Value;
  } pasted[] = {{"-1_234,50", -1234.5}, {"1E-5", 0.00001}, {"Итого: 7,125 руб.", 7.125}, {"2,0000004", 2.0}};
  for (const Case& c : pasted) {
    Clipboard()->SetAsText(Ru(c.Clip));
    UiTest::Key(Price, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(FieldPrice(), c.Value) << c.Clip << ": written at once";
  }
  // Not a number: the text as it was, selected.
  Price->SelectAll();
  Type(Price, "42");
  Caret(Price, 1);
  Clipboard()->SetAsText(QStringLiteral("abc"));
  UiTest::Key(Price, Qt::Key_Insert, QString(), Qt::ShiftModifier);
  EXPECT_EQ(Price->Text(), QStringLiteral("42"));
  EXPECT_EQ(Price->SelLength(), 2);
  EXPECT_EQ(Price->Value().AsDouble(), 42.0);
  EXPECT_TRUE(Errors.empty());

  // Text: the number of the text, or the conversion error naming it.
  Price->SetText(QStringLiteral("1E-5"));
  EXPECT_DOUBLE_EQ(FieldPrice(), 0.00001) << "the exponent keeps its sign";
  try {
    Price->SetText(QStringLiteral("abc"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("abc"))) << e.Message().toStdString();
  }
  EXPECT_DOUBLE_EQ(FieldPrice(), 0.00001);
}

TEST_F(DBNumberEditTest, TheCalculatorDropsDownAndItsResultGoesToTheField) {
  Price->EditButton()->SetVisible(true);
  Price->SetDecimalPlaces(1);
  ShowForm();
  Focus(Price);
  TEditButtonControlEh* button = Price->GetEditButtonControlByEditButton(Price->EditButton());
  ASSERT_NE(button, nullptr);
  UiTest::Click(button, button->Width() / 2, button->Height() / 2);
  ASSERT_TRUE(Price->CalculatorVisible());
  TPopupCalculatorEh* calc = Price->GetDropDownCalculator();
  ASSERT_TRUE(UiTest::WaitFor([calc] { return calc->Handle()->isVisible(); }));
  EXPECT_TRUE(Price->Focused()) << "the edit keeps the focus";
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("1500"));
  // C, 5 + 3, Enter finishes the sum, / 3, Enter again takes it.
  for (auto [key, text] : {std::pair{Qt::Key_C, "c"},
                           {Qt::Key_5, "5"},
                           {Qt::Key_Plus, "+"},
                           {Qt::Key_3, "3"},
                           {Qt::Key_Return, "\r"},
                           {Qt::Key_Slash, "/"},
                           {Qt::Key_3, "3"},
                           {Qt::Key_Return, "\r"}}) {
    UiTest::Key(Price, key, QString::fromLatin1(text));
    UiTest::ProcessEvents();
  }
  EXPECT_TRUE(Price->CalculatorVisible());
  EXPECT_EQ(calc->DisplayText().left(6), QStringLiteral("2,6666"));
  UiTest::Key(Price, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(Price->CalculatorVisible());
  // The edit hears that it closed through a posted message, which the
  // window system's key delivery has already handed on: what it guards (a
  // press that closes the calculator does not open it again) is tried below.
  EXPECT_EQ(Price->Value().AsDouble(), 2.7) << "rounded to the decimal places";
  EXPECT_FALSE(button->AlwaysDown());
  Focus(Other);
  EXPECT_EQ(FieldPrice(), 2.7);

  // The press that closes it does not open it again; Esc drops the result.
  Focus(Price);
  UiTest::Click(button, button->Width() / 2, button->Height() / 2);
  ASSERT_TRUE(Price->CalculatorVisible());
  UiTest::Click(button, button->Width() / 2, button->Height() / 2);
  EXPECT_FALSE(Price->CalculatorVisible());
  UiTest::ProcessEvents();
  UiTest::Key(Price, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(Price->CalculatorVisible()) << "Alt+Down";
  UiTest::Key(Price, Qt::Key_9, QStringLiteral("9"));
  UiTest::Key(Price, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(Price->CalculatorVisible());
  EXPECT_EQ(Price->Value().AsDouble(), 2.7);
}

TEST_F(DBNumberEditTest, SettingsFollowTheFieldUntilAssignedAndStreamSo) {
  auto* f = dynamic_cast<TFloatField*>(F("price"));
  f->SetMaxValue(10000);
  f->SetCurrency(true);
  EXPECT_EQ(Price->MaxValue(), 10000.0);
  EXPECT_TRUE(Price->Currency());
  EXPECT_EQ(Price->Text(), Ru("1_500,00 ₽"));
  EXPECT_FALSE(Price->IsMaxValueStored());
  EXPECT_FALSE(Price->IsCurrencyStored());
  Price->SetCurrency(false);
  EXPECT_EQ(Price->Text(), QStringLiteral("1500"));
  EXPECT_TRUE(Price->IsCurrencyStored());
  Price->SetDisplayFormat("0.0");
  EXPECT_EQ(Price->Text(), QStringLiteral("1500,0"));
  EXPECT_TRUE(Price->IsDisplayFormatStored());
  // The field's limit shows through the property but does not clamp.
  EXPECT_EQ(Price->CheckValue(20000), 20000.0);
  const PPropInfo currency = GetPropInfo(Price, "currency");
  ASSERT_NE(currency, nullptr) << "published in lower case";
}
