// Column values and texts: display and edit text (key and pick lists,
// lookups, display formats by field type), check-box states, writing typed
// values back, stepping to the next value and key filtering.
#include "platform/rtl/DateUtils.h"
#include "tests/grid/grid_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

namespace {

// Checks how a column turns a field value into texts and check-box states, and how it writes
// typed, stepped or checked values back. The base is a dataset with one record, which has a field
// for each type needed, and a list of four brands for lookups. The table-driven tests mostly put a
// value in the field, add a column over it, set the column up and compare. Writes through a column
// happen in an open edit of the record, and Cancel() takes them back, so the next case starts from
// the last posted value.
class ValuesTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    // Settings is a member and not the running test, so gtest does not call its SetUp() and
    // TearDown(); this fixture has to. The expected texts with a decimal comma and day.month.year
    // dates depend on it.
    Settings.SetUp();
    Rec = new TTestDataSet(Form.get());
    Rec->AddFieldDef("flag", ftWideString, 10)
        .AddFieldDef("num", ftInteger)
        .AddFieldDef("small", ftSmallint)
        .AddFieldDef("price", ftFloat)
        .AddFieldDef("stamp", ftDateTime)
        .AddFieldDef("ok", ftBoolean)
        .AddFieldDef("brand_id", ftInteger);
    // 32767 is the largest value of a 16-bit integer, so one step up from it must fail. Brand 2
    // has neighbours on both sides in the list.
    Rec->AddRecord({String("Y"), 5, 32767, 1.5, Variant::FromDateTime(EncodeDate(2024, 3, 9)), true, 2});
    Brands = new TTestDataSet(Form.get());
    Brands->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    for (int i = 1; i <= 4; ++i) Brands->AddRecord({i, QStringLiteral("Brand %1").arg(i)});
    Brands->Open();
    Source->SetDataSet(Rec);
    G->SetDataSource(Source);
    Rec->Open();
    // Leaves the grid without columns, so a test works only with those it adds.
    G->AxisBars()->Clear();
  }
  void TearDown() override {
    Settings.TearDown();
    GridFixture::TearDown();
  }
  // The column is added to the grid's own collection. The table loops delete it after each case,
  // so that the next case's column stands alone again.
  TColumnEh* Column(const String& FieldName) {
    auto* c = static_cast<TColumnEh*>(G->AxisBars()->Add());
    c->SetFieldName(FieldName);
    return c;
  }
  // Matches brand_id of the record with id of the list and shows name, so the key 2 reads "Brand
  // 2".
  TColumnEh* BrandColumn() {
    TColumnEh* c = Column("brand_id");
    c->LookupParams()->SetKeyFieldNames("brand_id");
    c->LookupParams()->SetLookupDataSet(Brands);
    c->LookupParams()->SetLookupKeyFieldNames("id");
    c->LookupParams()->SetLookupDisplayFieldName("name");
    return c;
  }
  // Posts the value, so a later Cancel() goes back to it and not to the value from SetUp().
  void Set(const String& Field, const Variant& Value) {
    Rec->Edit();
    Rec->FieldByName(Field)->SetAsVariant(Value);
    Rec->Post();
  }
  // An empty string leaves that list unset instead of assigning an empty one. Entries are
  // separated by line breaks, and a key belongs to the pick text at the same index.
  static void Lists(TAxisBarEh* C, const char* Keys, const char* Picks) {
    TStringList k, p;
    k.SetText(QString::fromUtf8(Keys));
    p.SetText(QString::fromUtf8(Picks));
    if (Keys[0]) C->SetKeyList(&k);
    if (Picks[0]) C->SetPickList(&p);
  }

  // A fixture class used as a plain member. The overrides make its set-up and tear-down public for
  // ValuesTest to call, and the empty TestBody() makes the class concrete.
  struct Pinned : RussianFormatSettings {
    void SetUp() override { RussianFormatSettings::SetUp(); }
    void TearDown() override { RussianFormatSettings::TearDown(); }
    void TestBody() override {}
  } Settings;
  TTestDataSet* Rec = nullptr;
  TTestDataSet* Brands = nullptr;
};

TEST_F(ValuesTest, DisplayAndEditTexts) {
  struct Case {
    const char* What;
    const char* Field;
    Variant Value;
    std::function<void(TAxisBarEh*)> Setup;
    const char* Display;
    const char* Edit;
    // The in-place editor's text (a value outside the key list gives none).
    const char* GridEdit;
  } cases[] = {
      {"key list hit", "flag", String("Y"), [](TAxisBarEh* c) { Lists(c, "Y\nN", "Yes\nNo"); }, "Yes", "Yes", "Yes"},
      {"key list is case-sensitive", "flag", String("y"), [](TAxisBarEh* c) { Lists(c, "Y\nN", "Yes\nNo"); }, "", "",
       ""},
      {"not in the key list, shown as entry 1", "flag", String("X"),
       [](TAxisBarEh* c) {
         Lists(c, "Y\nN", "Yes\nNo");
         // Index 1 is "No", so X, which is not a key, is shown as "No". The in-place editor's text
         // stays empty, since the substitute is not the entry of the value itself.
         c->SetNotInKeyListIndex(1);
       },
       "No", "No", ""},
      {"not in the key list", "flag", String("X"), [](TAxisBarEh* c) { Lists(c, "Y\nN", "Yes\nNo"); }, "", "", ""},
      {"pick list", "flag", String("Q"), [](TAxisBarEh* c) { Lists(c, "", "Yes\nNo"); }, "Q", "Q", "Q"},
      {"float with a format", "price", 1.5, [](TAxisBarEh* c) { c->SetDisplayFormat("0.00"); }, "1,50", "1,5", "1,5"},
      {"date with a format", "stamp", Variant::FromDateTime(EncodeDate(2024, 3, 9)),
       [](TAxisBarEh* c) { c->SetDisplayFormat("yyyy"); }, "2024", "09.03.2024", "09.03.2024"},
      {"text with a format keeps its text", "flag", String("abc"), [](TAxisBarEh* c) { c->SetDisplayFormat("0.00"); },
       "abc", "abc", "abc"},
      {"null number with a format", "num", Null(), [](TAxisBarEh* c) { c->SetDisplayFormat("0.00"); }, "", "", ""},
      {"integer", "num", 42, [](TAxisBarEh*) {}, "42", "42", "42"},
  };
  for (const Case& c : cases) {
    // A display format changes the display text alone: 1.5 with "0.00" shows "1,50" but is edited
    // as "1,5", and a date with "yyyy" shows "2024" but is edited in full.
    Set(c.Field, c.Value);
    TColumnEh* col = Column(c.Field);
    c.Setup(col);
    EXPECT_EQ(col->DisplayText(), QString::fromUtf8(c.Display)) << c.What;
    EXPECT_EQ(col->EditText(), QString::fromUtf8(c.Edit)) << c.What;
    EXPECT_EQ(col->GetEditText(), QString::fromUtf8(c.GridEdit)) << c.What;
    // The grid's call takes no column, so it relies on the column under test being the only one in
    // the grid.
    EXPECT_EQ(G->EditText(), QString::fromUtf8(c.GridEdit)) << c.What;
    delete col;
  }
}

TEST_F(ValuesTest, LookupColumnShowsTheKeysTextAndItsEditKey) {
  TColumnEh* c = BrandColumn();
  EXPECT_EQ(c->GetBarType(), ctLookupField);
  EXPECT_EQ(c->DisplayText(), "Brand 2");
  EXPECT_EQ(c->GetEditText(), "Brand 2");
  // The text is the brand's name, but the edit key stays the value stored in brand_id.
  EXPECT_EQ(G->EditKeyValue().AsInteger(), 2);
  Rec->Edit();
  c->SetValueAsVariant(4);
  EXPECT_EQ(Rec->FieldByName("brand_id")->AsInteger(), 4);
  EXPECT_EQ(c->DisplayText(), "Brand 4");
  // The special row stands for its key value.
  c->DropDownSpecRow()->SetVisible(true);
  c->DropDownSpecRow()->SetCellsText("(нет)");
  // Key 4 is also in the brand list as "Brand 4"; the visible special row with the same key takes
  // precedence.
  c->DropDownSpecRow()->SetValue(4);
  EXPECT_EQ(c->DisplayText(), "(нет)");
}

TEST_F(ValuesTest, CheckBoxStatesReadAndWritten) {
  struct Case {
    const char* Field;
    Variant Value;
    // The first line holds the values that mean checked, the second those that mean unchecked,
    // with ";" between alternatives. The ";" at the end of "Y\nN;" adds the empty text to the
    // unchecked ones, so "" is unchecked while "Q", found in neither line, is grayed. Case does
    // not matter here, unlike for the display text. Without a list, a number is checked only at 1
    // in these cases: 2 is unchecked.
    const char* Keys;
    TCheckBoxState State;
  } cases[] = {
      {"ok", Null(), "", cbGrayed},
      {"ok", true, "", cbChecked},
      {"ok", false, "", cbUnchecked},
      {"num", 1, "", cbChecked},
      {"num", 2, "", cbUnchecked},
      {"num", Null(), "", cbGrayed},
      {"flag", String("Y"), "Y\nN;", cbChecked},
      {"flag", String("y"), "Y\nN;", cbChecked},
      {"flag", String("N"), "Y\nN;", cbUnchecked},
      {"flag", String(""), "Y\nN;", cbUnchecked},
      {"flag", String("Q"), "Y\nN;", cbGrayed},
      {"flag", String("Y"), "Да;Y\nНет", cbChecked},
  };
  for (const Case& c : cases) {
    Set(c.Field, c.Value);
    TColumnEh* col = Column(c.Field);
    Lists(col, c.Keys, "");
    EXPECT_EQ(col->GetCheckboxState(), c.State) << c.Field << " " << c.Value.AsString().toStdString();
    delete col;
  }
  struct Write {
    const char* Field;
    // Of several alternatives the first is written: checking with "Да;Y" stores "Да", although "Y"
    // would also read as checked.
    const char* Keys;
    TCheckBoxState State;
    Variant Stored;
  } writes[] = {
      {"ok", "", cbChecked, true},
      {"ok", "", cbUnchecked, false},
      {"num", "", cbChecked, 1},
      {"num", "", cbUnchecked, 0},
      {"flag", "Y\nN;", cbUnchecked, String("N")},
      {"flag", "Да;Y\nНет", cbChecked, String("Да")},
  };
  for (const Write& w : writes) {
    TColumnEh* col = Column(w.Field);
    Lists(col, w.Keys, "");
    Rec->Edit();
    col->SetCheckboxState(w.State);
    EXPECT_EQ(Rec->FieldByName(w.Field)->AsString(), w.Stored.AsString()) << w.Field;
    // The grayed state is written as null, also for a field with a key list.
    col->SetCheckboxState(cbGrayed);
    EXPECT_TRUE(Rec->FieldByName(w.Field)->IsNull()) << w.Field;
    Rec->Cancel();
    delete col;
  }
}

TEST_F(ValuesTest, TypedValuesWrittenBack) {
  struct Case {
    const char* Field;
    const char* Text;
    Variant Value;
  } cases[] = {
      {"num", "42", 42},
      {"price", "2,5", 2.5},
      {"stamp", "01.02.2024", Variant::FromDateTime(EncodeDate(2024, 2, 1))},
      {"flag", "abc", String("abc")},
      {"ok", "True", true},
  };
  for (const Case& c : cases) {
    TColumnEh* col = Column(c.Field);
    Rec->Edit();
    col->SetValueAsText(QString::fromUtf8(c.Text));
    // Both sides are compared as text, so the variant's inner type does not have to match the one
    // in the table.
    EXPECT_EQ(Rec->FieldByName(c.Field)->AsVariant().AsString(), c.Value.AsString()) << c.Field;
    col->SetValueAsVariant(Null());
    EXPECT_TRUE(Rec->FieldByName(c.Field)->IsNull()) << c.Field;
    Rec->Cancel();
    delete col;
  }
  // A text the field cannot take raises to the caller.
  TColumnEh* num = Column("num");
  Rec->Edit();
  // The exception must reach the caller and still leave the data link's update guard off, which
  // the next line checks.
  EXPECT_THROW(num->SetValueAsText("abc"), Exception);
  EXPECT_FALSE(G->DataLink()->InUpdateData());
  Rec->Cancel();
}

TEST_F(ValuesTest, UpdateDataHandlerCanTakeOverTheWrite) {
  TColumnEh* c = Column("flag");
  // With the list active, a text that was written could be remembered; the count of 0 below shows
  // that a write taken over by the handler is not.
  c->MRUList()->SetActive(true);
  String seen;
  c->OnUpdateData = [&](TObject*, String& Text, Variant&, bool&, bool& Handled) {
    seen = Text;
    Handled = Text == "skip";
    // Changed after the comparison, so "skip" is still recognised. For "done" the column writes
    // the changed text, "DONE"; for "skip" Handled keeps the field at "Y".
    Text = Text.toUpper();
  };
  Rec->Edit();
  c->SetValueAsText("skip");
  EXPECT_EQ(seen, "skip");
  EXPECT_EQ(Rec->FieldByName("flag")->AsString(), "Y");
  EXPECT_EQ(c->MRUList()->Items()->Count(), 0);
  c->SetValueAsText("done");
  EXPECT_EQ(Rec->FieldByName("flag")->AsString(), "DONE");
  Rec->Cancel();
  // Another update's guard is left as it is.
  G->DataLink()->SetInUpdateData(true);
  Rec->Edit();
  c->SetValueAsText("x");
  EXPECT_TRUE(G->DataLink()->InUpdateData());
  G->DataLink()->SetInUpdateData(false);
  Rec->Cancel();
}

TEST_F(ValuesTest, SteppingToTheNextValue) {
  TColumnEh* num = Column("num");
  struct Step {
    Variant From;
    double Increment;
    Variant To;
  } steps[] = {{Null(), 1, 0}, {Null(), -1, 0}, {5, 1, 6}, {5, -1, 4}, {5, 2, 7}};
  // A null becomes 0 in either direction, not 1 or -1; otherwise the increment is added, as in 5 +
  // 2 = 7.
  for (const Step& s : steps) {
    Set("num", s.From);
    num->SetNextFieldValue(s.Increment);
    EXPECT_EQ(Rec->FieldByName("num")->AsVariant().AsString(), s.To.AsString());
    Rec->Cancel();
  }
  // Key lists wrap both ways.
  TColumnEh* flag = Column("flag");
  Lists(flag, "A\nB\nC", "Ant\nBee\nCat");
  // The step moves through the keys and stores a key, not its pick text. Z is not a key, so a step
  // forward starts at the first key, A, and a step back at the last, C.
  for (auto [from, inc, to] : std::vector<std::tuple<const char*, double, const char*>>{
           {"C", 1, "A"}, {"A", -1, "C"}, {"B", 1, "C"}, {"Z", 1, "A"}, {"Z", -1, "C"}}) {
    Set("flag", String(from));
    flag->SetNextFieldValue(inc);
    EXPECT_EQ(Rec->FieldByName("flag")->AsString(), to) << from << " " << inc;
    Rec->Cancel();
  }
}

TEST_F(ValuesTest, PickListWrapGoesThroughTheUpdateStep) {
  TColumnEh* c = Column("flag");
  Lists(c, "", "one\ntwo\nthree");
  int updates = 0;
  // Leaves Handled as it came, so the write goes on and the handler only counts it.
  c->OnUpdateData = [&](TObject*, String&, Variant&, bool&, bool&) { ++updates; };
  struct Case {
    const char* From;
    double Increment;
    const char* To;
  } cases[] = {{"elsewhere", 1, "one"},
               {"elsewhere", -1, "three"},
               {"three", 1, "one"},
               {"one", -1, "three"},
               {"one", 1, "two"}};
  for (const Case& k : cases) {
    Set("flag", String(k.From));
    // Reset after Set(), so the count covers the step alone. It must be 1 for a wrap as well as
    // for a plain move.
    updates = 0;
    c->SetNextFieldValue(k.Increment);
    EXPECT_EQ(Rec->FieldByName("flag")->AsString(), k.To) << k.From;
    EXPECT_EQ(updates, 1) << k.From;
    Rec->Cancel();
  }
}

TEST_F(ValuesTest, LookupSteppingMovesThroughTheListDataset) {
  TColumnEh* c = BrandColumn();
  c->SetNextFieldValue(1);
  EXPECT_EQ(Rec->FieldByName("brand_id")->AsInteger(), 3);
  Rec->Cancel();
  Set("brand_id", 4);
  c->SetNextFieldValue(1);
  EXPECT_EQ(Rec->FieldByName("brand_id")->AsInteger(), 1) << "past the last record: the first";
  Rec->Cancel();
  Set("brand_id", 99);
  // Differs from key and pick lists, where a step back from an unknown value gives the last entry:
  // here it gives the first record.
  c->SetNextFieldValue(-1);
  EXPECT_EQ(Rec->FieldByName("brand_id")->AsInteger(), 1) << "a key not in the list: the first record";
  Rec->Cancel();
}

TEST_F(ValuesTest, AStepTheFieldRefusesReachesTheCaller) {
  TColumnEh* small = Column("small");
  // 32767 + 1 does not fit the field. The step raises, and the field keeps its old value with the
  // update guard off.
  EXPECT_THROW(small->SetNextFieldValue(1), Exception);
  EXPECT_EQ(Rec->FieldByName("small")->AsInteger(), 32767);
  EXPECT_FALSE(G->DataLink()->InUpdateData());
  // Ends the edit the failed step may have left open; otherwise the check for dsBrowse below would
  // say nothing about the read-only column.
  Rec->Cancel();
  // A read-only column does not step at all.
  small->SetReadOnly(true);
  // A step down to 32766 would fit the field, so only the read-only setting stops it, before an
  // edit is opened.
  small->SetNextFieldValue(-1);
  EXPECT_EQ(Rec->State(), dsBrowse);
}

TEST_F(ValuesTest, KeysTheColumnAccepts) {
  TColumnEh* none = Column("");
  EXPECT_FALSE(none->CanEditAcceptKey(QLatin1Char('a')));
  // The handler does nothing; its presence is enough for a column without a field to accept keys,
  // since a handler could take the text.
  none->OnUpdateData = [](TObject*, String&, Variant&, bool&, bool&) {};
  EXPECT_TRUE(none->CanEditAcceptKey(QLatin1Char('a')));
  TColumnEh* num = Column("num");
  EXPECT_TRUE(num->CanEditAcceptKey(QLatin1Char('5')));
  EXPECT_FALSE(num->CanEditAcceptKey(QLatin1Char('a')));
  // The filter works character by character and does not check for a valid number: it drops the
  // letters but keeps a minus in the middle.
  EXPECT_EQ(num->GetAcceptableEditText("1a2-b3"), "12-3");
  // With lists the user types a pick text such as "Ant", so letters are accepted although the
  // field is an integer.
  Lists(num, "A\nB", "Ant\nBee");
  EXPECT_TRUE(num->CanEditAcceptKey(QLatin1Char('a')));
  // With true the start of an entry is enough and case is ignored, so "be" finds "Bee" at index 1.
  // With false the part does not match.
  EXPECT_EQ(num->LocatePickList("be", true), 1);
  EXPECT_EQ(num->LocatePickList("be", false), -1);
}

}  // namespace
