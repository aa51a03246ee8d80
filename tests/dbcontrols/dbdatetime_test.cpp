// The data-aware date-time edit through real keys and focus: the field's time
// kept by a date-only edit, dates refused on leaving, stepping with Up, Down, the
// wheel and up-down buttons, separators that jump to the next element of the
// edit's own format, and the calendar's choice.
#include "dbcontrols/DBDateTimeEditEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/TypInfo.h"
#include "tests/dbcontrols/edit_form_fixture.h"

namespace {

class DBDateTimeEditTest : public EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    SetClock([] { return EncodeDateTime(2026, 3, 17, 12, 0, 0, 0); });
    Date = Put<TDBDateTimeEditEh>(20, 20);
    Bind(Date, "date");
    Other = Put<TDBDateTimeEditEh>(20, 60);
  }
  void TearDown() override {
    ResetClock();
    EditFormFixture::TearDown();
  }
  String FieldStamp() {
    return F("date")->IsNull() ? String("Null") : FormatDateTime("yyyy-mm-dd hh:nn:ss", F("date")->AsDateTime());
  }
  // Puts the caret at a position of the text (0-based).
  static void Caret(TCustomEdit* E, int Pos) {
    E->SetSelStart(Pos);
    E->SetSelLength(0);
  }
  TDBDateTimeEditEh* Date = nullptr;
  TDBDateTimeEditEh* Other = nullptr;
};

}  // namespace

TEST_F(DBDateTimeEditTest, KindsGiveTheirFormatsAndMasks) {
  EXPECT_EQ(Date->Kind(), dtkDateEh);
  EXPECT_TRUE(Date->FourDigitYear());
  EXPECT_EQ(Date->EditFormat(), QStringLiteral("DD/MM/YYYY"));
  EXPECT_EQ(Date->EditMask(), QStringLiteral("!99/99/9999;1; "));
  EXPECT_EQ(Date->Text(), QStringLiteral("02.11.2026"));
  EXPECT_EQ(Date->Value(), VarFromDateTime(EncodeDateTime(2026, 11, 2, 10, 15, 0, 0))) << "the value keeps the time";
  Date->SetKind(dtkTimeEh);
  EXPECT_EQ(Date->EditFormat(), QStringLiteral("HH:NN:SS"));
  EXPECT_EQ(Date->Text(), QStringLiteral("10:15:00"));
  Date->SetKind(dtkDateTimeEh);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.11.2026 10:15:00"));
  Date->SetEditFormat("DD/MM/YYYY HH:NN");
  EXPECT_EQ(Date->Kind(), dtkCustomEh);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.11.2026 10:15"));
  EXPECT_THROW(Date->SetEditFormat("DD/MM/YYY"), Exception);
}

TEST_F(DBDateTimeEditTest, ADateOnlyEditKeepsTheFieldsTime) {
  ShowForm();
  Focus(Date);
  Caret(Date, 0);
  Type(Date, "05");
  EXPECT_EQ(Date->Text(), QStringLiteral("05.11.2026"));
  Focus(Other);
  EXPECT_EQ(FieldStamp(), QStringLiteral("2026-11-05 10:15:00"));
}

// Leaving the edit: a date that does not exist, or one typed in part, is
// refused with a message naming the field's label; the text stays as typed
// and the edit keeps the focus; nothing reaches the field. An empty text
// writes Null.
TEST_F(DBDateTimeEditTest, LeavingRefusesADateThatIsNoneOrInPartAndAnEmptyTextWritesNull) {
  Date->ControlLabel()->SetCaption(QStringLiteral("Дата приемки:"));
  Date->ControlLabel()->SetVisible(true);
  ShowForm();
  struct Case {
    const char* Typed;  // over the whole text, from its start
    const char* Shown;
    const char* Message;
  } const cases[] = {
      {"31042026", "31.04.2026", "Поле «Дата приемки»: даты «31.04.2026» не существует. Исправьте её."},
      {"29022026", "29.02.2026", "Поле «Дата приемки»: даты «29.02.2026» не существует. Исправьте её."},
      {"5", "5 .  .", "Поле «Дата приемки»: дата «5 .  .» введена не полностью. Введите её целиком или очистите поле."},
      {"0503202", "05.03.202",
       "Поле «Дата приемки»: дата «05.03.202» введена не полностью. Введите её целиком или "
       "очистите поле."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Errors.clear();
    Focus(Date);
    Date->SelectAll();
    UiTest::Key(Date, Qt::Key_Delete);
    Caret(Date, 0);
    Type(Date, c.Typed);
    UiTest::FocusAndWait(Other);
    ASSERT_TRUE(UiTest::WaitFor([this] { return UiTest::FocusedControl() == Date; })) << "the edit keeps the focus";
    ASSERT_EQ(1u, Errors.size());
    EXPECT_EQ(c.Message, Errors[0].toStdString());
    EXPECT_EQ(c.Shown, Date->Text().trimmed().toStdString()) << "the text as typed";
    EXPECT_EQ(FieldStamp(), QStringLiteral("2026-11-02 10:15:00")) << "nothing written";
  }
  // 29 February of a leap year is a date.
  Errors.clear();
  Date->SelectAll();
  UiTest::Key(Date, Qt::Key_Delete);
  Caret(Date, 0);
  Type(Date, "29022028");
  UiTest::FocusAndWait(Other);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(FieldStamp(), QStringLiteral("2028-02-29 10:15:00"));

  // Nothing left: Null.
  Focus(Date);
  Date->SelectAll();
  UiTest::Key(Date, Qt::Key_Delete);
  EXPECT_TRUE(Date->IsEmpty());
  Focus(Other);
  EXPECT_EQ(FieldStamp(), QStringLiteral("Null"));
  EXPECT_TRUE(Date->IsEmpty());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBDateTimeEditTest, UpAndDownStepTheElementAtTheCaret) {
  Date->SetEditFormat("DD/MM/YYYY HH:NN:SS");
  Orders.Edit();
  F("date")->SetAsDateTime(EncodeDateTime(2026, 11, 2, 10, 59, 0, 0));
  ShowForm();
  Focus(Date);
  Caret(Date, 15);  // in the minutes
  UiTest::Key(Date, Qt::Key_Up);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.11.2026 10:00:00")) << "59 wraps to 00, the hour stays";
  EXPECT_EQ(Date->SelStart(), 14);
  EXPECT_EQ(Date->SelLength(), 2) << "the element is selected";
  UiTest::Key(Date, Qt::Key_Down);
  UiTest::Key(Date, Qt::Key_Down);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.11.2026 10:58:00"));
  // The wheel steps too.
  Caret(Date, 0);
  UiTest::Wheel(Date, 5, 5, -120);
  EXPECT_EQ(Date->Text(), QStringLiteral("01.11.2026 10:58:00"));
  Focus(Other);
  EXPECT_EQ(FieldStamp(), QStringLiteral("2026-11-01 10:58:00"));
}

TEST_F(DBDateTimeEditTest, ASeparatorJumpsToTheNextElementOfTheOwnFormat) {
  Date->SetEditFormat("DD/MM/YYYY HH:NN:SS");
  ShowForm();
  Focus(Date);
  Caret(Date, 0);
  Type(Date, ".");
  EXPECT_EQ(Date->SelStart(), 3) << "the month";
  EXPECT_EQ(Date->SelLength(), 2);
  Caret(Date, 11);
  Type(Date, ":");
  EXPECT_EQ(Date->SelStart(), 14) << "the minutes of this format, not the year of the default date format";
  EXPECT_EQ(Date->SelLength(), 2);

  // A time-only edit jumps within its time.
  Other->SetKind(dtkTimeEh);
  Other->SetValue(VarFromDateTime(EncodeTime(9, 30, 0, 0)));
  Focus(Other);
  Caret(Other, 0);
  Type(Other, ":");
  EXPECT_EQ(Other->SelStart(), 3);
  Type(Other, ":");
  EXPECT_EQ(Other->SelStart(), 6);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.11.2026 10:15:00")) << "jumping changes nothing";
}

TEST_F(DBDateTimeEditTest, AnUpDownButtonStepsAndTextInCodeMustBeADate) {
  TEditButtonEh* updown = Date->EditButtons()->Add();
  updown->SetStyle(ebsUpDownEh);
  ShowForm();
  Focus(Date);
  Caret(Date, 4);  // the month
  TEditButtonControlEh* c = Date->ButtonsBox()->Entry(1).EditButtonControl;
  UiTest::MouseDown(c, 3, 2);
  UiTest::MouseUp(c, 3, 2);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.12.2026"));
  UiTest::MouseDown(c, 3, c->Height() - 2);
  UiTest::MouseUp(c, 3, c->Height() - 2);
  UiTest::MouseDown(c, 3, c->Height() - 2);
  UiTest::MouseUp(c, 3, c->Height() - 2);
  EXPECT_EQ(Date->Text(), QStringLiteral("02.10.2026"));

  try {
    Other->SetText("32.13.2026");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid datetime: \"32.13.2026\""));
  }
  Other->SetText("07.03.2026");
  EXPECT_EQ(Other->Value(), VarFromDateTime(EncodeDate(2026, 3, 7)));
}

TEST_F(DBDateTimeEditTest, TheCalendarsDayKeepsTheTimeOfTheValue) {
  // The popup calendar stands in as a date the user picked.
  struct TPickingEdit : TDBDateTimeEditEh {
    using TDBDateTimeEditEh::TDBDateTimeEditEh;
    TDateTime Picked = 0;
    TDateTime ShownWith = -1;
    bool ShowDropDownCalendar(TDateTime Date) override {
      ShownWith = Date;
      return true;
    }
    TDateTime DropDownCalendarDate() const override { return Picked; }
  };
  auto* e = Put<TPickingEdit>(20, 100);
  Bind(e, "date");
  e->Picked = EncodeDate(2026, 12, 24);
  ShowForm();
  Focus(e);
  TEditButtonControlEh* main = e->ButtonsBox()->Entry(0).EditButtonControl;
  UiTest::MouseDown(main, 3, 3);
  EXPECT_TRUE(e->CalendarVisible());
  EXPECT_EQ(e->ShownWith, EncodeDateTime(2026, 11, 2, 10, 15, 0, 0));
  EXPECT_TRUE(main->AlwaysDown()) << "the button stays down while the calendar is open";
  UiTest::MouseUp(main, 3, 3);
  EXPECT_TRUE(e->CalendarVisible()) << "the click that opened it does not close it";
  UiTest::Key(e, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(e->CalendarVisible());
  EXPECT_FALSE(main->AlwaysDown());
  EXPECT_EQ(e->Text(), QStringLiteral("24.12.2026"));
  Focus(Other);
  EXPECT_EQ(FieldStamp(), QStringLiteral("2026-12-24 10:15:00"));

  // Esc closes it without a change.
  Focus(e);
  UiTest::MouseDown(main, 3, 3);
  UiTest::MouseUp(main, 3, 3);
  e->Picked = EncodeDate(2027, 1, 1);
  UiTest::Key(e, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(e->CalendarVisible());
  EXPECT_EQ(e->Text(), QStringLiteral("24.12.2026"));
}

TEST_F(DBDateTimeEditTest, AnUnboundEditStoresItsValueWhenItHasOne) {
  PPropInfo value = GetPropInfo(Other, "Value");
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(IsStoredProp(Other, value)) << "Null is not stored";
  Other->SetValue(VarFromDateTime(EncodeDate(2026, 5, 9)));
  EXPECT_TRUE(IsStoredProp(Other, value)) << "a value of its own is stored";
  EXPECT_FALSE(IsStoredProp(Date, GetPropInfo(Date, "Value"))) << "a bound edit's value is the field's";
}

// The character under the caret shows selected while the edit has the
// focus; once the user clicks elsewhere, and when the record changes under
// an edit without the focus, the edit shows no selection at all.
TEST_F(DBDateTimeEditTest, AnEditWithoutTheFocusShowsNoSelection) {
  auto* date = Put<TDBDateTimeEditEh>(20, 20, 180);
  Bind(date, "date");
  auto* other = Put<TDBEditEh>(20, 80);
  Bind(other, "model");
  ShowForm();
  const TColor highlight = ColorToRGB(clHighlight);
  auto highlighted = [&] {
    const QImage img = UiTest::Grab(date);
    return UiTest::CountColor(img, Rect(0, 0, img.width(), img.height()), highlight);
  };
  UiTest::Click(date, 30, 8);
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == date; }));
  UiTest::Wait(20);  // the caret settles after the click
  EXPECT_GT(highlighted(), 0) << "the character under the caret, while focused";
  UiTest::Click(other, 10, 8);
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == other; }));
  UiTest::Wait(20);
  EXPECT_EQ(date->SelLength(), 0);
  EXPECT_EQ(highlighted(), 0) << "no selection shows without the focus";
  Orders.Next();
  UiTest::Wait(20);
  EXPECT_EQ(highlighted(), 0) << "nor after the record changed";
}
