// The data-aware check box over a table of parts: the two lists of texts and
// the Boolean field, toggling by click and space bar, Esc, the write-back
// and the stream.
#include "dbcontrols/DBCheckBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/Filer.h"
#include "tests/dbcontrols/edit_form_fixture.h"

namespace {

// Puts a check box over a four-row table, with a second edit beside it. Other is bound to a field
// that Parts does not have, so focusing it only takes the focus from Box. SetUp leaves Box without
// a data field, and each test that uses it picks "flag" or "stocked" first.
class DBCheckBoxTest : public EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    Parts.SetName("Parts");
    Parts.AddFieldDef("id", ftInteger).AddFieldDef("flag", ftWideString, 10).AddFieldDef("stocked", ftBoolean);
    // Each id equals the record number that Go takes. Between them the rows cover a matching text,
    // an unknown text, an empty text and "0", and for the Boolean true, Null and false.
    Parts.AddRecord({1, String("yes"), true});
    Parts.AddRecord({2, String("maybe"), Null()});
    Parts.AddRecord({3, String(""), false});
    Parts.AddRecord({4, String("0"), false});
    PartsSource.SetDataSet(&Parts);
    Parts.Open();
    Box = Put<TDBCheckBoxEh>(20, 20, 150);
    Box->SetCaption("&Есть на складе");
    Box->SetDataSource(&PartsSource);
    Other = Put<TDBEditEh>(20, 60);
    Bind(Other, "model");
  }
  void TearDown() override {
    Parts.Close();
    EditFormFixture::TearDown();
  }
  void Go(int RecNo) { Parts.SetRecNo(RecNo); }
  void ClickBox() { UiTest::Click(Box, 8, Box->Height() / 2); }

  // Members are destroyed in reverse order, so PartsSource goes before the table it points to. The
  // two control pointers are not deleted here.
  TTestDataSet Parts;
  TDataSource PartsSource{nullptr};
  TDBCheckBoxEh* Box = nullptr;
  TDBEditEh* Other = nullptr;
};

}  // namespace

// The list is split at ";" and items are compared trimmed and without case: "Y; YES " accepts
// "yes". An empty value needs an empty item, which "N;" has after its separator and "Y;YES" lacks.
TEST(CheckBoxValueMatch, ItemsMatchTrimmedInAnyCaseAndATrailingSeparatorAcceptsEmpty) {
  struct Case {
    const char* List;
    const char* Value;
    bool Match;
  } cases[] = {
      {"Y;YES", "yes", true},   {"Y;YES", "y", true}, {"Y;YES", "YES", true}, {"Y;YES", "no", false},
      {"Y; YES ", "yes", true}, {"Y;YES", "", false}, {"N;", "", true},       {"", "", true},
      {"0;", "0", true},        {"0;", "", true},     {"True", "TRUE", true}, {"Да;Нет", "да", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckBoxValueMatchEh(String::fromUtf8(c.List), String::fromUtf8(c.Value)), c.Match)
        << c.List << " / " << c.Value;
}

TEST_F(DBCheckBoxTest, TextListsGiveTheStateAndPostingWritesTheFirstItem) {
  Box->SetDataField("flag");
  Box->SetValueChecked("Y;YES");
  Box->SetValueUnchecked("N;NO");
  Go(1);
  EXPECT_EQ(Box->State(), cbChecked);
  Go(2);
  EXPECT_EQ(Box->State(), cbGrayed);  // in neither list
  Go(3);
  EXPECT_EQ(Box->State(), cbGrayed);  // no trailing ";": the empty text is in neither

  Go(2);
  // The row holds "maybe", which is in neither list; checking the box replaces it with "Y", the
  // first item of "Y;YES".
  Box->SetChecked(true);  // written at once
  EXPECT_EQ(Parts.FieldByName("flag")->AsString(), "Y");
  Parts.Post();
  Box->SetChecked(false);
  Parts.Post();
  EXPECT_EQ(Parts.FieldByName("flag")->AsString(), "N");
  // Grayed is written as Null. This edit is not posted, so the Cancel below drops it before the
  // record changes.
  Box->SetState(cbGrayed);
  EXPECT_TRUE(Parts.FieldByName("flag")->IsNull());

  // "0;": an empty text and "0" both show unchecked.
  Parts.Cancel();
  Box->SetValueChecked("1");
  Box->SetValueUnchecked("0;");
  Go(3);
  EXPECT_EQ(Box->State(), cbUnchecked);
  Go(4);
  EXPECT_EQ(Box->State(), cbUnchecked);
  // "yes" showed checked under "Y;YES", but neither "1" nor "0;" holds it, so the same row is now
  // grayed.
  Go(1);
  EXPECT_EQ(Box->State(), cbGrayed);
}

TEST_F(DBCheckBoxTest, ABooleanFieldMapsNullToGrayedAndPostsABoolean) {
  Box->SetDataField("stocked");
  Go(1);
  EXPECT_EQ(Box->State(), cbChecked);
  Go(2);
  EXPECT_EQ(Box->State(), cbGrayed);
  Go(3);
  EXPECT_EQ(Box->State(), cbUnchecked);
  // Setting the state from code reaches the field at once, unlike a click, which waits until the
  // focus leaves.
  Box->SetChecked(true);
  EXPECT_EQ(Parts.FieldByName("stocked")->DataType(), ftBoolean);
  EXPECT_TRUE(Parts.FieldByName("stocked")->AsBoolean());
  Parts.Post();
  // Other lists: the field's text is matched instead of its Boolean.
  Box->SetValueChecked("False");
  Box->SetValueUnchecked("True");
  // Record 3 was just set to true, and its text now matches the unchecked list.
  EXPECT_EQ(Box->State(), cbUnchecked);
}

TEST_F(DBCheckBoxTest, ClicksAndTheSpaceBarToggleAndLeavingWritesTheField) {
  Box->SetDataField("stocked");
  ShowForm();
  Go(3);
  Focus(Box);
  // Without AllowGrayed a toggle never reaches grayed.
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  EXPECT_TRUE(Box->Modified());
  EXPECT_FALSE(Parts.FieldByName("stocked")->AsBoolean());  // not yet written
  ClickBox();
  EXPECT_EQ(Box->State(), cbUnchecked);

  // The space bar: pressed shows the box down, release toggles.
  UiTest::KeyDown(Box, Qt::Key_Space, {}, " ");
  UiTest::ProcessEvents();
  // The state must still be the old one while the key is held; only the release changes it.
  EXPECT_EQ(Box->State(), cbUnchecked);
  const QImage down = UiTest::Grab(Box);
  UiTest::KeyUp(Box, Qt::Key_Space, {}, " ");
  UiTest::ProcessEvents();
  EXPECT_EQ(Box->State(), cbChecked);
  const QImage up = UiTest::Grab(Box);
  EXPECT_NE(down, up);

  // Leaving writes the state.
  Focus(Other);
  EXPECT_TRUE(Parts.FieldByName("stocked")->AsBoolean());
  Parts.Post();

  // A grayed field stays grayed until toggled, then checks; AllowGrayed
  // passes through grayed.
  Go(2);
  EXPECT_EQ(Box->State(), cbGrayed);
  Focus(Box);
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  Box->SetAllowGrayed(true);
  // Two clicks from checked pass through unchecked and end at grayed.
  ClickBox();
  ClickBox();
  EXPECT_EQ(Box->State(), cbGrayed);
  Focus(Other);
  // The grayed state goes into the field as Null when the focus leaves.
  EXPECT_TRUE(Parts.FieldByName("stocked")->IsNull());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBCheckBoxTest, EscResetsTheBoxAndIsNotPassedToTheDialog) {
  Box->SetDataField("stocked");
  ShowForm();
  Go(1);
  Focus(Box);
  ClickBox();
  EXPECT_EQ(Box->State(), cbUnchecked);
  // This message only asks whether the box wants the key. The answer is nonzero while the box is
  // modified; the key press that follows does the reset.
  EXPECT_NE(Box->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);  // the dialog does not get it
  UiTest::Key(Box, Qt::Key_Escape, QString(QChar(VK_ESCAPE)));
  EXPECT_EQ(Box->State(), cbChecked);
  EXPECT_FALSE(Box->Modified());
  EXPECT_EQ(Box->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);  // unmodified: the dialog's again
  Focus(Other);
  // After the reset there is no change left to write, so leaving keeps the field's true.
  EXPECT_TRUE(Parts.FieldByName("stocked")->AsBoolean());
}

// Neither a click nor the space bar changes the state, and the dataset stays in browse rather than
// entering edit.
TEST_F(DBCheckBoxTest, AReadOnlyLinkNeverToggles) {
  Box->SetDataField("stocked");
  Box->SetReadOnly(true);
  ShowForm();
  Go(1);
  Focus(Box);
  ClickBox();
  UiTest::Key(Box, Qt::Key_Space, " ");
  EXPECT_EQ(Box->State(), cbChecked);
  EXPECT_EQ(Parts.State(), dsBrowse);
}

// With no data source the link itself holds the value: true when checked, Null when grayed.
TEST_F(DBCheckBoxTest, UnboundItKeepsTrueFalseOrNullAndStreamsOnlyChangedLists) {
  TDBCheckBoxEh* free = Put<TDBCheckBoxEh>(20, 100);
  EXPECT_TRUE(free->DataIndepended());
  EXPECT_EQ(free->State(), cbUnchecked);
  free->SetChecked(true);
  EXPECT_TRUE(VarSameValue(free->DataLink()->DataIndependentValue(), Variant(true)));
  free->SetState(cbGrayed);
  EXPECT_TRUE(VarIsNull(free->DataLink()->DataIndependentValue()));
  EXPECT_TRUE(free->IsStateStored());

  // Searches the written bytes for a property name. Neither "ValueChecked" nor "ValueUnchecked"
  // contains the other, so one cannot be found in place of the other.
  auto streamHas = [](TComponent* C, const char* Name) {
    TMemoryStream s;
    WriteComponentToStream(&s, C);
    const QByteArray bytes(static_cast<const char*>(s.Memory()), int(s.Size()));
    return bytes.contains(Name);
  };
  EXPECT_FALSE(streamHas(free, "ValueChecked"));
  EXPECT_FALSE(streamHas(free, "ValueUnchecked"));
  free->SetValueChecked("Y;YES");
  EXPECT_TRUE(streamHas(free, "ValueChecked"));
  EXPECT_FALSE(streamHas(free, "ValueUnchecked"));

  TMemoryStream s;
  WriteComponentToStream(&s, free);
  // Writing leaves the position at the end, so it is rewound before reading.
  s.SetPosition(0);
  TDBCheckBoxEh back(nullptr);
  ReadComponentFromStream(&s, &back);
  EXPECT_EQ(back.ValueChecked(), "Y;YES");
  // This list was not in the stream, so the new box shows its default.
  EXPECT_EQ(back.ValueUnchecked(), "False");
  EXPECT_EQ(back.State(), cbGrayed);
}

TEST_F(DBCheckBoxTest, TheAcceleratorFocusesAndToggles) {
  Box->SetDataField("stocked");
  ShowForm();
  Go(3);
  Focus(Other);
  // The letter is the Cyrillic one after "&" in the caption, not the Latin E that looks the same.
  // The message goes to the form while Other has the focus, and record 3 starts unchecked, so one
  // toggle checks it.
  Form->Perform(CM_DIALOGCHAR, QChar(u'Е').unicode(), 0);
  UiTest::ProcessEvents();
  EXPECT_TRUE(Box->Focused());
  EXPECT_EQ(Box->State(), cbChecked);
}
