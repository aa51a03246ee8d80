// Reaching the fields and values of a dataset, and the distinct values of a
// field.
#include "controls/DataSetFieldValues.h"
#include "controls/DatasetFieldValueList.h"
#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

namespace {

// Orders of a small shop: id, status, client_id, model.
struct Orders {
  // Has to stand before ds, whose initializer passes its address; it also frees the dataset.
  TComponent owner{nullptr};
  TTestDataSet* ds = new TTestDataSet(&owner);
  // The records are chosen for the distinct lists: "A5" occurs twice and once more as "a5", one
  // status occurs twice, and status, client_id and model each have one Null. The dataset is left
  // closed for the test to open.
  Orders() {
    ds->SetName("Orders");
    ds->AddFieldDef("id", ftInteger).AddFieldDef("status", ftWideString, 50);
    ds->AddFieldDef("client_id", ftInteger).AddFieldDef("model", ftWideString, 50);
    ds->AddRecord({1, String("Готово"), 10, String("A5")});
    ds->AddRecord({2, String("Принят"), 11, String("a5")});
    ds->AddRecord({3, Null(), 10, String("X1")});
    ds->AddRecord({4, String("Готово"), Null(), String("A5")});
    ds->AddRecord({5, String("Выдан"), 12, Null()});
  }
};

// Copies the strings into a Qt list, so that a whole result is compared, order included.
QStringList Texts(TStrings* s) {
  QStringList r;
  for (int i = 0; i < s->Count(); ++i) r << s->Get(i);
  return r;
}

}  // namespace

TEST(FieldValues, FieldsOfANameList) {
  Orders o;
  o.ds->Open();
  TComponent grid(nullptr);
  grid.SetName("Grid1");
  // Blanks around a name are ignored, and the result follows the order of the names, not that of
  // the dataset's fields.
  TFieldsArrEh f = GetFieldsProperty(o.ds, &grid, "model; id ;status");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0]->FieldName(), String("model"));
  EXPECT_EQ(f[1]->FieldName(), String("id"));
  EXPECT_EQ(f[2]->FieldName(), String("status"));
  EXPECT_TRUE(GetFieldsProperty(o.ds, &grid, "").empty());

  struct Case {
    const char* Names;
    const char* Message;
    size_t Found;
  } cases[] = {{"id;brand_id", "Grid1: Field 'brand_id' not found", 1},
               {"id;;model", "Grid1: Field '' not found", 1},
               {"nothing", "Grid1: Field 'nothing' not found", 0}};
  for (const Case& c : cases) {
    TFieldsArrEh list;
    try {
      // This overload fills the caller's list as it goes, so the list outlives the exception. For
      // "id;;model" it holds id when the empty name stops the search, hence 1.
      GetFieldsProperty(&list, o.ds, &grid, c.Names);
      ADD_FAILURE() << c.Names;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    EXPECT_EQ(list.size(), c.Found) << "the fields found before the missing one stay";
  }
  // With no list to fill, the call serves to check that the names exist.
  EXPECT_NO_THROW(GetFieldsProperty(nullptr, o.ds, &grid, "id;model"));
}

TEST(FieldValues, ReadingOneOrSeveralFields) {
  Orders o;
  o.ds->Open();
  Variant v;
  // The component only lends its name to the error message, so null will do for names that exist.
  DataSetGetFieldValues(o.ds, GetFieldsProperty(o.ds, nullptr, "model"), v);
  EXPECT_EQ(v, Variant(String("A5"))) << "one field: the value itself, not an array";
  EXPECT_FALSE(VarIsArray(v));

  DataSetGetFieldValues(o.ds, GetFieldsProperty(o.ds, nullptr, "id;client_id"), v);
  ASSERT_TRUE(VarIsArray(v));
  EXPECT_EQ(VarArrayLowBound(v, 1), 0);
  EXPECT_EQ(VarArrayHighBound(v, 1), 1);
  EXPECT_EQ(v[0], Variant(1));
  EXPECT_EQ(v[1], Variant(10));

  // A leftover value, so that the Null below must come from the call.
  v = 5;
  DataSetGetFieldValues(o.ds, {}, v);
  EXPECT_TRUE(VarIsNull(v)) << "no fields: Null";
}

TEST(FieldValues, WritingOneOrSeveralFields) {
  Orders o;
  o.ds->Open();
  // Fields accept values only while the dataset is in an edit state.
  o.ds->Edit();
  DataSetSetFieldValues(o.ds, "status;client_id;model", Null());
  for (const char* name : {"status", "client_id", "model"}) EXPECT_TRUE(o.ds->FieldByName(name)->IsNull()) << name;
  DataSetSetFieldValues(o.ds, "model", String("S23"));
  EXPECT_EQ(o.ds->FieldByName("model")->AsString(), String("S23"));
  // The names are in the opposite order to the dataset's fields: the elements follow the name
  // list, so 7 goes to client_id.
  DataSetSetFieldValues(o.ds, "client_id;status", VarArrayOf({7, String("Принят")}));
  EXPECT_EQ(o.ds->FieldByName("client_id")->AsInteger(), 7);
  EXPECT_EQ(o.ds->FieldByName("status")->AsString(), QStringLiteral("Принят"));
  o.ds->Cancel();
}

TEST(FieldValues, TheDataLinkHandsOnEveryEvent) {
  Orders o;
  TDataSource src(nullptr);
  src.SetDataSet(o.ds);
  TDataLinkEh link;
  std::vector<TDataEvent> events;
  // Set before the data source, so events caused by attaching are recorded as well. Only the kind
  // of event is kept.
  link.OnDataEvent = [&](TDataEvent e, NativeInt) { events.push_back(e); };
  link.SetDataSource(&src);
  o.ds->Open();
  o.ds->Next();
  o.ds->DisableControls();
  o.ds->EnableControls();
  o.ds->Close();
  // Tells whether an event came at all; the order and the number of events are left open.
  auto has = [&](TDataEvent e) { return std::find(events.begin(), events.end(), e) != events.end(); };
  EXPECT_TRUE(has(deUpdateState));
  EXPECT_TRUE(has(deDataSetScroll));
  EXPECT_TRUE(has(deDisabledStateChange));
  EXPECT_TRUE(has(deDataSetChange));
}

TEST(FieldValueList, DistinctSortedValuesWithNullAsEmptyText) {
  Orders o;
  o.ds->Open();
  // Shared from the start because the same object is handed on as an interface pointer further
  // down.
  auto list = std::make_shared<TDatasetFieldValueListEh>();
  list->SetDataSet(o.ds);
  list->SetFieldName("status");
  // Five records give four texts: the repeated status is listed once, and the Null becomes the
  // empty text, which sorts first.
  EXPECT_EQ(Texts(list->Values()),
            QStringList({"", QStringLiteral("Выдан"), QStringLiteral("Готово"), QStringLiteral("Принят")}));
  list->SetFieldName("model");
  EXPECT_EQ(Texts(list->Values()), QStringList({"", "A5", "X1"})) << "A5 and a5 once without case";
  list->SetCaseSensitive(true);
  // The four are the empty text, "A5", "a5" and "X1"; the second "A5" is still merged. Only the
  // number is checked, not where the two spellings sort.
  EXPECT_EQ(Texts(list->Values()).size(), 4);

  // Through the interface the consumers hold: the filter (the other
  // columns' conditions) narrows the list to the records that pass it.
  std::shared_ptr<IMemTableDataFieldValueListEh> values = list;
  // Records 1 and 4 pass the filter. Both have the model "A5", so one entry is left, and the empty
  // text of record 5 is gone.
  values->SetFilter("status = 'Готово'");
  EXPECT_EQ(Texts(values->GetValues()), QStringList({"A5"}));

  // A field the dataset lacks lists nothing.
  list->SetFieldName("brand");
  EXPECT_EQ(list->Values()->Count(), 0);
}

TEST(FieldValueList, AClosedThenOpenedDataset) {
  Orders o;
  TDatasetFieldValueListEh list;
  list.SetDataSet(o.ds);
  list.SetFieldName("model");
  EXPECT_EQ(list.Values()->Count(), 0);
  EXPECT_TRUE(list.Obsolete()) << "tries again on the next read";
  o.ds->Open();
  EXPECT_EQ(Texts(list.Values()), QStringList({"", "A5", "X1"}));
  o.ds->Close();
  EXPECT_EQ(list.Values()->Count(), 0) << "a closed dataset has no values";
  // Added while the dataset is closed; the new model can only show up if the list is read afresh
  // after the reopening.
  o.ds->AddRecord({6, String("Принят"), 13, String("Z9")});
  o.ds->Open();
  EXPECT_EQ(Texts(list.Values()), QStringList({"", "A5", "X1", "Z9"}));
}

TEST(FieldValueList, TheWalkLeavesTheDatasetWhereItWas) {
  Orders o;
  TDataSource src(nullptr);
  src.SetDataSet(o.ds);
  o.ds->Open();
  // Neither the first nor the last record, so a walk that did not return to its starting place
  // would be noticed. It is also the record with the Null status.
  o.ds->SetRecNo(3);
  TDatasetFieldValueListEh list;
  // Here the list reaches the dataset through a data source instead of SetDataSet.
  list.SetDataSource(&src);
  list.SetFieldName("status");
  EXPECT_EQ(list.Values()->Count(), 4);
  EXPECT_EQ(o.ds->RecNo(), 3);
  // Controls left disabled by the walk would no longer follow the dataset.
  EXPECT_FALSE(o.ds->ControlsDisabled());
  EXPECT_FALSE(list.Obsolete());

  // A change only marks the list; the next read walks again.
  o.ds->Edit();
  o.ds->FieldByName("status")->SetAsString("Ждем запчасти");
  // Setting the field is enough to mark the list; it does not wait for the post.
  EXPECT_TRUE(list.Obsolete());
  // While the record is being edited the list does not walk (it would post
  // the edit): it keeps its values and the user's change stays pending.
  EXPECT_EQ(list.Values()->Count(), 4);
  EXPECT_EQ(o.ds->State(), dsEdit);
  EXPECT_EQ(o.ds->FieldByName("status")->AsString(), QStringLiteral("Ждем запчасти"));
  // Ends the edit, so the next read may walk. Record 3 had the only Null status, so its new text
  // takes the place of the empty one and the list still has four entries.
  o.ds->Post();
  EXPECT_EQ(Texts(list.Values()), QStringList({QStringLiteral("Выдан"), QStringLiteral("Готово"),
                                               QStringLiteral("Ждем запчасти"), QStringLiteral("Принят")}));
  EXPECT_EQ(o.ds->RecNo(), 3);
}
