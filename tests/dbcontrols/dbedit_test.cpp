// The data-aware edit box through real focus, key and mouse events: display
// and edit text, Esc, the field's length, OnGetFieldData, failing writes, an
// unbound edit's own value.
#include "dbcontrols/DBEditEh.h"
#include "platform/data/DateTimeFields.h"
#include "platform/data/NumericFields.h"
#include "tests/dbcontrols/edit_form_fixture.h"

namespace {

// Drives data-aware edits with focus changes, keys and assignments in code, then checks both what
// the edit shows and what the field of the Orders record holds. Model and Price are bound to two
// fields of the same record, so moving the focus from one to the other is what makes the left edit
// write its typed text. That write reaches the field only; the record stays in edit state until
// Post or Cancel. Tests that need another field put a further edit on the form, most of them
// before ShowForm.
class DBEditTest : public EditFormFixture {
 protected:
  // The base SetUp comes first, because F, Put and Bind work on the form and dataset it prepares.
  // The format on price gives Price two decimals while unfocused, so 900 shows as 900,00.
  void SetUp() override {
    EditFormFixture::SetUp();
    dynamic_cast<TNumericField*>(F("price"))->SetDisplayFormat("0.00");
    Model = Put<TDBEditEh>(20, 20);
    Bind(Model, "model");
    Price = Put<TDBEditEh>(20, 60);
    Bind(Price, "price");
  }
  TDBEditEh* Model = nullptr;
  TDBEditEh* Price = nullptr;
};

}  // namespace

TEST_F(DBEditTest, ImDisableTurnsTheInputMethodOffAndOtherModesLeaveItOn) {
  auto* serial = Put<TDBEditEh>(20, 100);
  Bind(serial, "serial");
  // Set before the form shows, so this edit's window starts out with the mode; Model below gets it
  // while already focused, and the change must work there without a focus change.
  serial->SetImeMode(imDisable);
  ShowForm();
  EXPECT_EQ(Model->ImeMode(), imDontCare);
  Focus(Model);
  EXPECT_TRUE(UiTest::InputMethodOnAtFocus());
  Focus(serial);
  EXPECT_FALSE(UiTest::InputMethodOnAtFocus()) << "a window made with imDisable";
  Focus(Model);
  Model->SetImeMode(imDisable);
  EXPECT_FALSE(UiTest::InputMethodOnAtFocus());
  // Keys still type; a change of read-only does not bring the input method back.
  Model->SelectAll();
  Type(Model, "Z3");
  EXPECT_EQ(Model->Text(), QStringLiteral("Z3"));
  Model->SetReadOnly(true);
  Model->SetReadOnly(false);
  EXPECT_FALSE(UiTest::InputMethodOnAtFocus());
  struct Case {
    TImeMode Mode;
    bool On;
  } cases[] = {{imDontCare, true}, {imClose, true}, {imHanguel, true}, {imDisable, false}, {imOpen, true}};
  // The order matters: imOpen follows imDisable, so the last pass also proves that the input
  // method comes back on the same focused edit.
  for (const Case& c : cases) {
    Model->SetImeMode(c.Mode);
    EXPECT_EQ(UiTest::InputMethodOnAtFocus(), c.On) << "mode " << int(c.Mode);
  }
}

TEST_F(DBEditTest, DisplayTextWhileUnfocusedEditTextWhileFocused) {
  dynamic_cast<TDateTimeField*>(F("date"))->SetDisplayFormat("dd.mm.yy");
  auto* date = Put<TDBEditEh>(20, 100);
  Bind(date, "date");
  ShowForm();
  EXPECT_EQ(date->Text(), QStringLiteral("02.11.26"));
  Focus(date);
  // The focused text ignores the display format and carries the full year and the time: 10
  // characters of date, a space and 8 of time make the 19 selected below.
  EXPECT_EQ(date->Text(), QStringLiteral("02.11.2026 10:15:00"));
  EXPECT_EQ(date->SelLength(), 19) << "AutoSelect";
  Focus(Model);
  EXPECT_EQ(date->Text(), QStringLiteral("02.11.26"));
  // The record moves while Model has the focus, so date and Price must reload as unfocused edits,
  // in their display formats.
  Orders.Next();
  EXPECT_EQ(date->Text(), QStringLiteral("30.11.26"));
  EXPECT_EQ(Price->Text(), QStringLiteral("900,00"));
  EXPECT_EQ(Model->Text(), QStringLiteral("Galaxy A5"));
}

TEST_F(DBEditTest, TypingEditsTheRecordAndLeavingWritesIt) {
  ShowForm();
  Focus(Model);
  Model->SelectAll();
  Type(Model, "Pixel 7");
  EXPECT_EQ(Orders.State(), dsEdit) << "the first typed character puts the record into edit state";
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("iPhone 11")) << "not written while typing";
  Focus(Price);
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("Pixel 7"));
  // Posting while the edit has the focus writes its pending text too.
  Focus(Model);
  Model->SelectAll();
  Type(Model, "X1");
  Orders.Post();
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("X1"));
}

TEST_F(DBEditTest, EscReloadsTheFieldsValue) {
  ShowForm();
  Focus(Model);
  Model->SelectAll();
  Type(Model, "Nokia");
  EXPECT_EQ(Model->Text(), QStringLiteral("Nokia"));
  UiTest::Key(Model, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(Model->Text(), QStringLiteral("iPhone 11"));
  EXPECT_EQ(Model->SelLength(), 9) << "all text selected";
  Focus(Price);
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("iPhone 11")) << "nothing pending after Esc";
}

// The record being edited shown again (the list re-read around it, its
// controls enabled again, its calculated fields refreshed) keeps what the
// user typed into it: it shows, and leaving writes it. Leaving the record
// (Cancel) drops it.
TEST_F(DBEditTest, TypingOutlivesTheRecordShownAgain) {
  // The lambdas capture nothing, so they convert to plain function pointers and each way gets the
  // dataset as its argument.
  const struct {
    const char* Name;
    void (*ShowAgain)(TDataSet&);
  } ways[] = {
      {"controls enabled again",
       [](TDataSet& D) {
         D.DisableControls();
         D.EnableControls();
       }},
      {"calculated fields refreshed", [](TDataSet& D) { D.RefreshCalcFields(); }},
  };
  ShowForm();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    Focus(Price);
    // The appended record has an empty model, so the typing needs no SelectAll first.
    Orders.Append();
    Focus(Model);
    Type(Model, "Pixel 7");
    way.ShowAgain(Orders);
    EXPECT_EQ(Model->Text(), QStringLiteral("Pixel 7"));
    Focus(Price);
    EXPECT_EQ(F("model")->AsString(), QStringLiteral("Pixel 7"));
    F("serial")->SetAsString("S1");
    Orders.Post();
    EXPECT_EQ(F("model")->AsString(), QStringLiteral("Pixel 7"));

    // Back to the record that holds iPhone 11. The Cancel below undoes this half's change, so the
    // next way starts from the same value.
    Orders.First();
    Focus(Model);
    Model->SelectAll();
    Type(Model, "Nokia");
    way.ShowAgain(Orders);
    EXPECT_EQ(Model->Text(), QStringLiteral("Nokia"));
    // Cancel comes while Model still has the focus and unsaved text. Were that text kept as
    // pending, the move to Price would write Nokia into the field after all.
    Orders.Cancel();
    EXPECT_EQ(Model->Text(), QStringLiteral("iPhone 11")) << "the cancelled change goes";
    Focus(Price);
    EXPECT_EQ(F("model")->AsString(), QStringLiteral("iPhone 11"));
  }
}

TEST_F(DBEditTest, MaxLengthFollowsTheBoundStringField) {
  auto* e = Put<TDBEditEh>(20, 100);
  Bind(e, "client");
  EXPECT_EQ(e->MaxLength(), 20);
  e->SetDataField("model");
  EXPECT_EQ(e->MaxLength(), 150) << "the limit of the old field is forgotten";
  e->SetDataField("price");
  // A number field sets no length, and 0 means no limit, so the 150 of model must not linger.
  EXPECT_EQ(e->MaxLength(), 0);
  e->SetDataField("client");
  ShowForm();
  Focus(e);
  e->SelectAll();
  // 23 characters are typed; the first 20 stay, up to and including the hyphen.
  Type(e, "Константинопольский-Ааа");
  EXPECT_EQ(e->Text().size(), 20) << "typing stops at the field's size";

  // A limit of the edit's own stays.
  auto* own = Put<TDBEditEh>(20, 140);
  // Set before binding, so neither client's 20 nor model's 150 may replace it.
  own->SetMaxLength(5);
  Bind(own, "client");
  own->SetDataField("model");
  EXPECT_EQ(own->MaxLength(), 5);
}

TEST_F(DBEditTest, OnGetFieldDataSuppliesTheShownValue) {
  F("client")->SetEditMask("!>L<llllllll;0;_");
  auto* e = Put<TDBEditEh>(20, 100);
  // Assigned before Bind, so the first load of the field already asks the handler.
  e->OnGetFieldData = [](TObject*, Variant& Value, bool& Handled) {
    Value = String("из события");
    Handled = true;
  };
  Bind(e, "client");
  EXPECT_EQ(e->Text(), QStringLiteral("из события"));
  EXPECT_EQ(e->EditMask(), String()) << "the field's mask is not taken";
  EXPECT_EQ(e->MaxLength(), 0) << "nor its length";

  // Unhandled, the field's value, mask and length are taken.
  e->OnGetFieldData = [](TObject*, Variant& Value, bool&) { Value = String("пропущено"); };
  // Moving on makes the edit load again and call the new handler, which leaves Handled alone, so
  // the value it supplies is dropped.
  Orders.Next();
  // The mask has nine letter positions and the name fills six; trimming removes any blanks left
  // for the others.
  EXPECT_EQ(e->Text().trimmed(), QStringLiteral("Петров"));
  EXPECT_EQ(e->EditMask(), QStringLiteral("!>L<llllllll;0;_"));
  EXPECT_EQ(e->MaxLength(), 20);
}

TEST_F(DBEditTest, AFailingWriteKeepsTheFocusAndTheTypedText) {
  ShowForm();
  Focus(Price);
  Price->SelectAll();
  // Digits and commas are all accepted as typed, so the text fails only when it is converted on
  // leaving.
  Type(Price, "1,2,3");
  // The focus is not expected to stay in Model, so the test waits for the error and then for Price
  // to get the focus back.
  Model->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([this] { return !Errors.empty(); }));
  EXPECT_TRUE(UiTest::WaitFor([this] { return Price->Focused(); })) << "the focus comes back";
  EXPECT_EQ(Price->Text(), QStringLiteral("1,2,3"));
  EXPECT_EQ(Price->SelLength(), 5);
  EXPECT_EQ(F("price")->AsFloat(), 1500.0);

  // Mended, it writes on leaving.
  Price->SelectAll();
  Type(Price, "1,25");
  Focus(Model);
  EXPECT_EQ(F("price")->AsFloat(), 1.25);
}

TEST_F(DBEditTest, TextAssignedInCodeWritesAtOnce) {
  // No form is shown and nothing has the focus: the assignment itself must start the edit and
  // write the field.
  Model->SetText("Redmi 9");
  EXPECT_EQ(Orders.State(), dsEdit);
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("Redmi 9"));
  EXPECT_EQ(Model->Value(), Variant(String("Redmi 9")));
  // A value the field refuses: the field's value shows again, the error goes on.
  EXPECT_THROW(Price->SetText("много"), Exception);
  // Price is unfocused, so the restored value comes back in the display format, not as 1500.
  EXPECT_EQ(Price->Text(), QStringLiteral("1500,00"));
  EXPECT_EQ(F("price")->AsFloat(), 1500.0);
  Orders.Cancel();
}

TEST_F(DBEditTest, AnUnboundEditKeepsItsOwnValue) {
  auto* e = Put<TDBEditEh>(20, 100);
  EXPECT_TRUE(e->DataIndepended());
  ShowForm();
  Focus(e);
  Type(e, "Samsung");
  EXPECT_EQ(e->Text(), QStringLiteral("Samsung"));
  // With no field to write to, leaving stores the typed text in the data link's own value;
  // SetValue below stores it at once.
  Focus(Model);
  EXPECT_EQ(e->DataLink()->DataIndependentValue(), Variant(String("Samsung")));
  EXPECT_EQ(e->Value(), Variant(String("Samsung")));
  e->SetValue(String("LG"));
  EXPECT_EQ(e->DataLink()->DataIndependentValue(), Variant(String("LG")));
  EXPECT_EQ(e->Text(), QStringLiteral("LG"));
}

TEST_F(DBEditTest, ReadOnlyRefusesTypingAndACharacterTheFieldRefusesBeeps) {
  ShowForm();
  Model->SetReadOnly(true);
  Focus(Model);
  Type(Model, "zz");
  // Delete carries no character, so it checks that read-only also stops editing keys, not just
  // typed text.
  UiTest::Key(Model, Qt::Key_Delete);
  EXPECT_EQ(Model->Text(), QStringLiteral("iPhone 11"));
  EXPECT_EQ(Orders.State(), dsBrowse);

  Focus(Price);
  Price->SelectAll();
  // The 7 replaces the selection and the x is refused at the key press, so no write is needed to
  // reject it.
  Type(Price, "7x");
  EXPECT_EQ(Price->Text(), QStringLiteral("7")) << "a letter is no character of a number";
}
