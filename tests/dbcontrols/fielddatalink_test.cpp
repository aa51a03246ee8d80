// The field data link of the data-aware controls: no data, one field and
// several fields, following the dataset's state and writing values back.
#include "dbcontrols/FieldDataLink.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

namespace {

// What a control hears from its link.
struct Listener {
  // The events in the order they came; the tests clear it just before the step whose events they
  // count.
  std::vector<std::string> Log;
  // The handlers capture this object's address, so a copy of a Listener would stay empty while the
  // link went on writing to the original.
  explicit Listener(TFieldDataLinkEh& L) {
    L.OnDataChange = [this](TObject*) { Log.push_back("data"); };
    L.OnEditingChange = [this](TObject*) { Log.push_back("editing"); };
    L.OnUpdateData = [this](TObject*) { Log.push_back("update"); };
    L.OnActiveChange = [this](TObject*) { Log.push_back("active"); };
  }
  // Compares whole tags, so a tag spelled differently from those in the constructor gives 0 and
  // would make a check for 0 pass for nothing.
  int Count(const std::string& What) const { return int(std::count(Log.begin(), Log.end(), What)); }
};

// SetUp connects the dataset to the source but leaves it closed, and gives the link only its
// control. Each test therefore chooses its own order of binding, naming fields and opening.
class FieldDataLinkTest : public RussianFormatSettings {
 protected:
  void SetUp() override {
    // Runs first for the format settings: the decimal comma of "12,5" in WritingTextsAndValues
    // depends on them.
    RussianFormatSettings::SetUp();
    Orders->SetName("Orders");
    Orders->AddFieldDef("id", ftInteger).AddFieldDef("brand_id", ftInteger).AddFieldDef("model", ftWideString, 50);
    Orders->AddFieldDef("price", ftFloat).AddFieldDef("defect", ftWideMemo);
    Orders->AddRecord({1, 3, String("A5"), 1500.0, String("Разбит экран")});
    Orders->AddRecord({2, 4, String("X1"), 900.0, Null()});
    Source->SetDataSet(Orders);
    // The name is part of the messages MissingFieldsNameTheControl expects.
    Edit->SetName("EditModel");
    Link.SetControl(Edit);
  }

  // Declared first because the next three members pass its address to their constructors.
  // Destruction runs the other way: Link goes first, then Owner frees the dataset, the source and
  // the control.
  TComponent Owner{nullptr};
  TTestDataSet* Orders = new TTestDataSet(&Owner);
  TDataSource* Source = new TDataSource(&Owner);
  TComponent* Edit = new TComponent(&Owner);
  TFieldDataLinkEh Link;
};

}  // namespace

TEST_F(FieldDataLinkTest, ANewLinkKeepsItsOwnValue) {
  Listener l(Link);
  EXPECT_TRUE(Link.DataIndepended());
  EXPECT_TRUE(VarIsNull(Link.DataIndependentValue()));
  // Without a data source and a field name the link counts as active and modifiable, although it
  // has no field.
  EXPECT_TRUE(Link.Active());
  EXPECT_TRUE(Link.CanModify());
  EXPECT_EQ(Link.Field(), nullptr);
  EXPECT_EQ(Link.FieldsCount(), 0);

  EXPECT_TRUE(Link.Edit());
  // The whole log is compared: starting to edit an own value must not also reload the control.
  EXPECT_EQ(l.Log, std::vector<std::string>({"editing"}));
  Link.SetValue(42);
  EXPECT_EQ(Link.DataIndependentValue(), Variant(42));
  EXPECT_EQ(l.Count("data"), 1);
  Link.SetText("abc");
  EXPECT_EQ(Link.DataIndependentValue(), Variant(String("abc")));

  // The pending value is asked for only when the control marked it.
  Link.UpdateRecord();
  EXPECT_EQ(l.Count("update"), 0);
  EXPECT_FALSE(Link.Editing()) << "an update ends the own editing state";
  Link.Edit();
  Link.Modified();
  Link.UpdateRecord();
  EXPECT_EQ(l.Count("update"), 1);
  // The flag is cleared even though this listener only logs the question and writes no value back.
  EXPECT_FALSE(Link.IsModified());

  // A read-only link does not start editing.
  Link.SetReadOnly(true);
  EXPECT_FALSE(Link.Edit());
}

TEST_F(FieldDataLinkTest, SwitchingBetweenOwnValueAndData) {
  Listener l(Link);
  // A value other than Null, so that the reset caused by the binding below can be seen.
  Link.SetValue(String("own"));
  // The data source alone ends the independent state; no field name is set yet.
  Link.SetDataSource(Source);
  EXPECT_FALSE(Link.DataIndepended());
  EXPECT_TRUE(VarIsNull(Link.DataIndependentValue())) << "the own value is reset";
  EXPECT_FALSE(Link.Active()) << "bound to a closed dataset";
  EXPECT_FALSE(Link.CanModify());

  Link.SetFieldName("model");
  Orders->Open();
  ASSERT_NE(Link.Field(), nullptr);
  EXPECT_EQ(Link.Field()->FieldName(), String("model"));
  EXPECT_TRUE(Link.Active());
  EXPECT_TRUE(Link.DataSetActive());

  // The field name alone keeps it bound; removing both makes it independent
  // again, and the control shows the (Null) value.
  Link.SetDataSource(nullptr);
  EXPECT_FALSE(Link.DataIndepended());
  EXPECT_EQ(Link.Field(), nullptr);
  l.Log.clear();
  Link.SetFieldName("");
  EXPECT_TRUE(Link.DataIndepended());
  EXPECT_GE(l.Count("data"), 1);
  EXPECT_TRUE(VarIsNull(Link.DataIndependentValue()));
}

TEST_F(FieldDataLinkTest, OneFieldFollowsTheDataset) {
  Listener l(Link);
  Link.SetDataSource(Source);
  Link.SetFieldName("model");
  // Drops whatever the binding itself reported, so the exact count of "active" below belongs to
  // Open alone.
  l.Log.clear();
  Orders->Open();
  EXPECT_EQ(l.Count("active"), 1);
  EXPECT_GE(l.Count("data"), 1);
  EXPECT_EQ(Link.Field(), Orders->FieldByName("model"));

  // Scrolling reloads the control.
  l.Log.clear();
  // Moves to the second record, model "X1" at 900, which the rest of the test edits.
  Orders->Next();
  EXPECT_GE(l.Count("data"), 1);

  // Edit puts the dataset into edit mode; the link's editing state follows.
  l.Log.clear();
  EXPECT_TRUE(Link.Edit());
  EXPECT_EQ(Orders->State(), dsEdit);
  EXPECT_EQ(l.Count("editing"), 1);

  // A change of another field does not reload this control.
  l.Log.clear();
  Orders->FieldByName("price")->SetAsFloat(1000);
  EXPECT_EQ(l.Count("data"), 0);
  Orders->FieldByName("model")->SetAsString("X2");
  EXPECT_EQ(l.Count("data"), 1);

  // Before the post the dataset asks for the pending value, if there is one.
  l.Log.clear();
  Link.OnUpdateData = [&](TObject*) {
    // This handler replaces the Listener's own, so it has to log the tag itself for Count to keep
    // working.
    l.Log.push_back("update");
    Link.SetText("X3 Pro");
  };
  Link.Modified();
  // Post reaches the handler before the record is stored, so its text wins over the earlier one:
  // the model goes from "X1" to "X2" to "X3 Pro".
  Orders->Post();
  EXPECT_EQ(l.Count("update"), 1);
  EXPECT_FALSE(Link.Editing());
  EXPECT_EQ(Orders->FieldByName("model")->AsString(), String("X3 Pro"));

  // This edit is not followed by Modified(), and the flag of the previous edit was used up by its
  // post.
  Orders->Edit();
  l.Log.clear();
  Orders->Post();
  EXPECT_EQ(l.Count("update"), 0) << "no pending modification, no question";

  // Closing empties the field list.
  Orders->Close();
  EXPECT_EQ(Link.Field(), nullptr);
  EXPECT_FALSE(Link.Active());
}

TEST_F(FieldDataLinkTest, WritingTextsAndValues) {
  Link.SetDataSource(Source);
  Link.SetFieldName("price");
  Orders->Open();
  // The dataset is put into edit mode directly, not through Link.Edit(); the link's writes work
  // all the same.
  Orders->Edit();
  Link.SetText("12,5");
  EXPECT_EQ(Orders->FieldByName("price")->AsFloat(), 12.5);
  Link.SetValue(7);
  EXPECT_EQ(Orders->FieldByName("price")->AsFloat(), 7.0);
  EXPECT_THROW(Link.SetText("abc"), Exception) << "the field's conversion error passes";
  // The failed conversion leaves the 7 written before it.
  EXPECT_EQ(Orders->FieldByName("price")->AsFloat(), 7.0);

  // The link is bound to another field while the dataset is open and in edit mode; the new field
  // takes the next write at once.
  Link.SetFieldName("defect");
  Link.SetText("Не включается");
  EXPECT_EQ(Orders->FieldByName("defect")->AsString(), QStringLiteral("Не включается"));
  Orders->Cancel();
}

TEST_F(FieldDataLinkTest, SeveralFieldsTravelAsAnArray) {
  Link.SetDataSource(Source);
  Link.SetMultiFields(true);
  Link.SetFieldName("brand_id;model;price");
  Orders->Open();
  ASSERT_EQ(Link.FieldsCount(), 3);
  EXPECT_EQ(Link.GetFieldsField(1), Orders->FieldByName("model"));
  // The index counts from 0, so 3 is one past the last of the three fields and gives null instead
  // of an exception.
  EXPECT_EQ(Link.GetFieldsField(3), nullptr);
  // With several fields, Field() is the first one of the name list.
  EXPECT_EQ(Link.Field(), Orders->FieldByName("brand_id"));

  Orders->Edit();
  // A single Null clears all the listed fields; no array of Nulls is needed.
  Link.SetValue(Null());
  for (const char* name : {"brand_id", "model", "price"}) EXPECT_TRUE(Orders->FieldByName(name)->IsNull()) << name;
  // The elements go to the fields by position in the name list: 5 to brand_id, "Pixel" to model,
  // 99.5 to price.
  Link.SetValue(VarArrayOf({5, String("Pixel"), 99.5}));
  EXPECT_EQ(Orders->FieldByName("brand_id")->AsInteger(), 5);
  EXPECT_EQ(Orders->FieldByName("model")->AsString(), String("Pixel"));
  EXPECT_EQ(Orders->FieldByName("price")->AsFloat(), 99.5);
  // Too few elements for the fields: refused, nothing half written.
  EXPECT_THROW(Link.SetValue(VarArrayOf({6, String("Nord")})), Exception);
  // Still 5 and not 6, so the number of elements has to be checked before the first field is
  // written.
  EXPECT_EQ(Orders->FieldByName("brand_id")->AsInteger(), 5);
  Orders->Cancel();

  // Two fields take a two-element array.
  Link.SetFieldName("brand_id;model");
  Orders->Edit();
  Link.SetValue(VarArrayOf({6, String("Nord")}));
  EXPECT_EQ(Orders->FieldByName("brand_id")->AsInteger(), 6);
  EXPECT_EQ(Orders->FieldByName("model")->AsString(), String("Nord"));
  Orders->Cancel();

  // One field name in multi-field mode is one field.
  Link.SetFieldName("model");
  EXPECT_EQ(Link.FieldsCount(), 1);
}

TEST_F(FieldDataLinkTest, MissingFieldsNameTheControl) {
  Link.SetDataSource(Source);
  // Opened before any name is set, so the lookup, and with it the exception, happens inside
  // SetFieldName. On a closed dataset a name is accepted without a lookup.
  Orders->Open();
  struct Case {
    bool Multi;
    const char* Names;
    const char* Message;
  } cases[] = {{false, "serial", "EditModel: Field 'serial' not found"},
               {true, "model;serial", "EditModel: Field 'serial' not found"}};
  for (const Case& c : cases) {
    Link.SetMultiFields(c.Multi);
    try {
      Link.SetFieldName(c.Names);
      // Reached only when SetFieldName did not throw.
      ADD_FAILURE() << c.Names;
    } catch (const EDatabaseError& e) {
      // In the second case "model" exists, so the message names just the missing field and not the
      // whole list.
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    // Removes the missing name, so that the next case switches the multi-field mode without it.
    Link.SetFieldName("");
  }
  // Without a control the dataset names itself.
  Link.SetControl(nullptr);
  // The last case left the multi-field mode on.
  Link.SetMultiFields(false);
  try {
    Link.SetFieldName("serial");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Orders: Field 'serial' not found"));
  }
}

TEST_F(FieldDataLinkTest, DisabledControlsEmptyTheFieldList) {
  Listener l(Link);
  Link.SetDataSource(Source);
  Link.SetFieldName("model");
  Orders->Open();
  Orders->DisableControls();
  // The dataset is still open here, so a control must expect a null Field() at such times too and
  // not only after a close.
  EXPECT_EQ(Link.Field(), nullptr);
  l.Log.clear();
  Orders->EnableControls();
  EXPECT_EQ(Link.Field(), Orders->FieldByName("model"));
  EXPECT_GE(l.Count("data"), 1);
}

TEST(FieldDataLinkText, VarToStrNeverRaises) {
  struct Case {
    Variant V;
    const char* Text;
  } cases[] = {{Null(), ""}, {Unassigned(), ""}, {VarArrayOf({1, 2}), ""}, {42, "42"}, {String("abc"), "abc"}};
  // An array has no single text; it gives an empty one, like Null and Unassigned, where a plain
  // conversion could raise.
  for (const Case& c : cases) EXPECT_EQ(VarToStrEh(c.V), QString::fromUtf8(c.Text));
}
