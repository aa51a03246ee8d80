// The data-aware combo box through real keys, focus and mouse: completion of
// typed text from the items, key mode with LimitTextToListValues, stepping
// through the list, Delete on required and optional fields, the list's width
// and its Enter and Esc.
#include "dbcontrols/DBComboBoxEh.h"
#include "tests/dbcontrols/edit_form_fixture.h"

namespace {

// Drives combo boxes on a test form in two setups: items alone, where the text itself is the
// value, and items with parallel keys, where the key is the value. The fixture supplies the form
// and a record to bind to, and the tests then send input and compare text, selection, item index
// and value. Where a test reads the bound field after typing, deleting or picking, it first moves
// the focus to Other, because leaving the edit writes the value. Steps within a test build on the
// state left by earlier ones. Positions in this array matter: the tests expect 2, 6 and 7 by
// number.
const char* const kStatuses[] = {"",       "Принят", "В ремонте", "На согласовании", "Ждем запчасти", "Без ремонта",
                                 "Готово", "Выдан"};

class DBComboBoxTest : public EditFormFixture {
 protected:
  // The base SetUp must run first, since the controls are put on what it prepares. Other has no
  // binding and serves as somewhere for the focus to go.
  void SetUp() override {
    EditFormFixture::SetUp();
    Status = Put<TDBComboBoxEh>(20, 20);
    for (const char* s : kStatuses) Status->Items()->Add(QString::fromUtf8(s));
    Bind(Status, "status");
    Other = Put<TDBEditEh>(20, 200);
  }
  // Items and keys pair up by position, and the two lists may differ in length, which some tests
  // use to leave items without a key. It appends, so a second call would add to the lists.
  static void FillKeys(TCustomDBComboBoxEh* C, std::initializer_list<const char*> Items,
                       std::initializer_list<const char*> Keys) {
    for (const char* s : Items) C->Items()->Add(QString::fromUtf8(s));
    for (const char* s : Keys) C->KeyItems()->Add(QString::fromUtf8(s));
  }
  TDBComboBoxEh* Status = nullptr;
  TDBEditEh* Other = nullptr;
};

}  // namespace

TEST_F(DBComboBoxTest, TypingCompletesTheTextFromTheItems) {
  EXPECT_FALSE(Status->KeyBased());
  EXPECT_FALSE(Status->LimitTextToListValues());
  EXPECT_EQ(Status->Text(), QStringLiteral("Выдан"));
  EXPECT_EQ(Status->ItemIndex(), 7);
  ShowForm();
  Focus(Status);
  Status->SelectAll();
  UiTest::Key(Status, Qt::Key_Delete);
  EXPECT_EQ(Status->Text(), String());

  // "В ремонте" has 9 characters, so typed part and selected tail add up to 9 each time: 1+8, 2+7,
  // 3+6. Lower-case letters match, the case comes from the item, and "в" finds item 2 before
  // "Выдан" at 7.
  struct Step {
    const char* Typed;
    int SelStart, SelLength;
  } steps[] = {{"в", 1, 8}, {" ", 2, 7}, {"р", 3, 6}};
  for (const Step& s : steps) {
    Type(Status, QString::fromUtf8(s.Typed));
    EXPECT_EQ(Status->Text(), QStringLiteral("В ремонте")) << s.Typed;
    EXPECT_EQ(Status->SelStart(), s.SelStart) << "the caret after the typed part";
    EXPECT_EQ(Status->SelLength(), s.SelLength) << "the untyped tail selected";
  }
  EXPECT_EQ(Status->ItemIndex(), 2);
  Focus(Other);
  EXPECT_EQ(F("status")->AsString(), QStringLiteral("В ремонте"));

  // Free text that is in no line is kept as typed.
  Focus(Status);
  Status->SelectAll();
  // The first letter replaces the selected text; no status begins with it, so nothing is
  // completed.
  Type(Status, "Утерян");
  EXPECT_EQ(Status->Text(), QStringLiteral("Утерян"));
  EXPECT_EQ(Status->ItemIndex(), -1);
}

TEST_F(DBComboBoxTest, KeyModeKeepsTheTextToTheList) {
  auto* dir = Put<TDBComboBoxEh>(20, 60);
  FillKeys(dir, {"Вверх", "Вниз", "Все"}, {"Вверх", "Вниз", "Все"});
  EXPECT_TRUE(dir->KeyBased());
  EXPECT_TRUE(dir->LimitTextToListValues()) << "the default in key mode";
  dir->SetOnNotInList([](TObject*, const String&, bool&) {});
  EXPECT_FALSE(dir->LimitTextToListValues()) << "not with OnNotInList";
  dir->SetLimitTextToListValues(true);
  EXPECT_TRUE(dir->LimitTextToListValues()) << "an assigned value wins";
  // Removing the handler leaves the explicit true in force, so the typing below runs against a
  // limited list with nobody to accept unknown text.
  dir->SetOnNotInList(nullptr);

  ShowForm();
  Focus(dir);
  Type(dir, "в");
  EXPECT_EQ(dir->Text(), QStringLiteral("Вверх"));
  EXPECT_EQ(dir->Value(), Variant(String("Вверх")));
  // The letter replaces the selected tail of "Вверх", giving "Вн", which only "Вниз" continues.
  Type(dir, "н");
  EXPECT_EQ(dir->Text(), QStringLiteral("Вниз"));
  EXPECT_EQ(dir->SelStart(), 2);
  Type(dir, "q");
  EXPECT_EQ(dir->Text(), QStringLiteral("Вниз")) << "a text in no line is refused";
  // Backspace grows the selected tail to the left; the text stays.
  UiTest::Key(dir, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(dir->Text(), QStringLiteral("Вниз"));
  // The caret goes from 2 to 1, so 3 of the 4 letters are selected.
  EXPECT_EQ(dir->SelStart(), 1);
  EXPECT_EQ(dir->SelLength(), 3);
}

TEST_F(DBComboBoxTest, KeysAndNamesOfKeyMode) {
  auto* c = Put<TDBComboBoxEh>(20, 60);
  FillKeys(c, {"Принят", "В ремонте", "Выдан"}, {"1", "2"});
  EXPECT_EQ(c->ItemsCount(), 2) << "only as many items as keys";
  c->SetValue(String("2"));
  EXPECT_EQ(c->Text(), QStringLiteral("В ремонте"));
  EXPECT_EQ(c->ItemIndex(), 1);
  c->SetValue(String("3"));
  EXPECT_EQ(c->Text(), String()) << "a key that is not in the list shows nothing";
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Value(), Variant(String("3"))) << "and the value stays the key";
  // "Выдан" is item 2, but keys exist only for 0 and 1.
  c->SetText("Выдан");
  EXPECT_EQ(c->Value(), Variant(String("3"))) << "a line past the keys cannot be chosen";
}

TEST_F(DBComboBoxTest, UpAndDownStepThroughTheUsableItems) {
  auto* c = Put<TDBComboBoxEh>(20, 60);
  FillKeys(c, {"a", "b", "c"}, {"1", "2"});
  ShowForm();
  Focus(c);
  EXPECT_EQ(c->ItemIndex(), -1);
  // With two keys the last usable index is 1, so "c" at 2 is never reached.
  UiTest::Key(c, Qt::Key_Up);
  EXPECT_EQ(c->ItemIndex(), 1) << "prior from no selection: the last usable item";
  UiTest::Key(c, Qt::Key_Down);
  EXPECT_EQ(c->ItemIndex(), 1) << "next at the last item stays";
  UiTest::Key(c, Qt::Key_Up);
  // The first Up goes from 1 to 0, and this one has nowhere left to go.
  UiTest::Key(c, Qt::Key_Up);
  EXPECT_EQ(c->ItemIndex(), 0) << "prior from the first stays";
  EXPECT_EQ(c->Text(), QStringLiteral("a"));
  EXPECT_EQ(c->SelLength(), 1) << "the whole text selected";
  // A negative wheel delta steps forward like Down, from item 0 to item 1, whose key is "2".
  UiTest::Wheel(c, 5, 5, -120);
  EXPECT_EQ(c->Value(), Variant(String("2")));
}

TEST_F(DBComboBoxTest, DeleteEmptiesAnOptionalValueOnly) {
  auto* required = Put<TDBComboBoxEh>(20, 60);
  // The record's serial equals the first key, so the combo shows "Один" once bound.
  FillKeys(required, {"Один", "Два"}, {"F2LX", "SN1"});
  Bind(required, "serial");
  auto* optional = Put<TDBComboBoxEh>(20, 100);
  FillKeys(optional, {"Иванов", "Петров"}, {"Иванов", "Петров"});
  Bind(optional, "client");
  ShowForm();
  EXPECT_EQ(required->Text(), QStringLiteral("Один"));
  Focus(required);
  UiTest::Key(required, Qt::Key_Delete);
  EXPECT_EQ(required->Text(), QStringLiteral("Один")) << "a required field keeps its value";
  EXPECT_EQ(required->Value(), Variant(String("F2LX")));

  Focus(optional);
  UiTest::Key(optional, Qt::Key_Delete);
  EXPECT_EQ(optional->Text(), String());
  // The emptied value is Null, not an empty string, and the field gets the same.
  EXPECT_TRUE(VarIsNull(optional->Value()));
  Focus(Other);
  EXPECT_TRUE(F("client")->IsNull());
}

TEST_F(DBComboBoxTest, TheListIsNeverNarrowerThanTheEdit) {
  auto* c = Put<TDBComboBoxEh>(20, 60, 150);
  // A width of -1 fits the list to its widest item with the edit's 150 as the minimum; 0 takes the
  // edit's width whatever the items; a positive number such as 320 is used as given.
  c->DropDownBox()->SetWidth(-1);
  EXPECT_EQ(c->PopupListboxWidth(), 150) << "no items";
  c->Items()->Add("a");
  EXPECT_EQ(c->PopupListboxWidth(), 150) << "narrow items";
  c->Items()->Add(String(60, QLatin1Char('W')));
  EXPECT_GT(c->PopupListboxWidth(), 150) << "the widest item";
  c->DropDownBox()->SetWidth(0);
  EXPECT_EQ(c->PopupListboxWidth(), 150);
  c->DropDownBox()->SetWidth(320);
  EXPECT_EQ(c->PopupListboxWidth(), 320);
  EXPECT_EQ(c->PopupListboxRowCount(), 2) << "fewer lines than rows";
}

TEST_F(DBComboBoxTest, EnterTakesTheHighlightedLineEscChangesNothing) {
  // The popup list box stands in as the line the user highlighted.
  struct TPickingCombo : TDBComboBoxEh {
    using TDBComboBoxEh::TDBComboBoxEh;
    int Highlighted = -1;
    // Returning true reports the list as shown without opening a window, so ListVisible follows
    // the combo's own state.
    bool ShowPopupListbox() override { return true; }
    int PopupListboxItemIndex() const override { return Highlighted; }
  };
  auto* c = Put<TPickingCombo>(20, 60);
  for (const char* s : kStatuses) c->Items()->Add(QString::fromUtf8(s));
  Bind(c, "status");
  ShowForm();
  Focus(c);
  TEditButtonControlEh* button = c->ButtonsBox()->Entry(0).EditButtonControl;
  UiTest::Click(button, 3, 3);
  EXPECT_TRUE(c->ListVisible());
  EXPECT_TRUE(button->AlwaysDown());
  c->Highlighted = 6;
  UiTest::Key(c, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(c->ListVisible());
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(c->Text(), QStringLiteral("Выдан"));
  UiTest::ProcessEvents();  // the close is handled before the next key

  UiTest::Key(c, Qt::Key_Down, QString(), Qt::AltModifier);  // the button's shortcut
  EXPECT_TRUE(c->ListVisible());
  // Highlighted is still 6 from before, so Enter takes "Готово".
  UiTest::Key(c, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(c->ListVisible());
  EXPECT_EQ(c->Text(), QStringLiteral("Готово"));
  Focus(Other);
  EXPECT_EQ(F("status")->AsString(), QStringLiteral("Готово"));
}
