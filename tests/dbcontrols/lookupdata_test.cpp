// Lookup data of grid columns: settings of the column or of its lookup field,
// key-to-text through the cache or the dataset's Lookup, and a cache fill that
// leaves the shared lookup dataset alone.
#include "dbcontrols/LookupData.h"
#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

namespace {

// A grid column as the lookup data sees it.
class TTestColumn : public TCollectionItem, public ILookupColumnEh {
 public:
  // Lookup is declared last, so Field, Grid, Source and StateChanges already have their values
  // when its constructor receives the column.
  TTestColumn() : TCollectionItem(nullptr), Lookup(this) {}
  TField* GetField() override { return Field; }
  TComponent* GetGrid() const override { return Grid; }
  TDataSource* GetGridDataSource() const override { return Source; }
  void LookupStateChanged() override { ++StateChanges; }

  TField* Field = nullptr;
  TComponent* Grid = nullptr;
  TDataSource* Source = nullptr;
  int StateChanges = 0;
  TDBLookupDataEh Lookup;
};

// Orders is the grid's dataset and Clients the lookup dataset. Both start closed and Column starts
// without settings, so a test chooses the order of setting up and opening.
class LookupDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid->SetName("GridOrders");
    Orders->SetName("Orders");
    Orders->AddFieldDef("id", ftInteger).AddFieldDef("client_id", ftInteger).AddFieldDef("brand_id", ftInteger);
    Orders->AddFieldDef("model", ftWideString, 50);
    // The client_id values cover the ways a lookup can end: 2 has one client, 3 has two, 9 has
    // none, and the last order has a Null key.
    Orders->AddRecord({1, 2, 1, String("A5")});
    Orders->AddRecord({2, 3, 2, String("X1")});
    Orders->AddRecord({3, 9, 1, String("S23")});
    Orders->AddRecord({4, Null(), 2, String("P7")});
    OrdersSource->SetDataSet(Orders);

    Clients->SetName("Clients");
    Clients->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 50);
    Clients->AddRecord({3, String("Сидоров")});
    Clients->AddRecord({1, String("Иванов")});
    Clients->AddRecord({2, String("Петров")});
    Clients->AddRecord({3, String("Сидорова")});  // a key twice: the first record wins

    Column.Grid = Grid;
    Column.Source = OrdersSource;
  }

  TDBLookupDataEh& L() { return Column.Lookup; }
  // The four settings a lookup needs before LookupIsSetUp is true. It works with the datasets open
  // or closed; the tests call it both ways.
  void SetUpOwnSettings() {
    L().SetKeyFieldNames("client_id");
    L().SetLookupDataSet(Clients);
    L().SetLookupKeyFieldNames("id");
    L().SetLookupDisplayFieldName("name");
  }
  // The text of the record at RecNo.
  Variant TextAt(int RecNo) {
    // Orders must be open: the key is taken from its current record, and the cursor stays on RecNo
    // afterwards.
    Orders->SetRecNo(RecNo);
    return L().GetLookupValue();
  }

  // Declared first so that it is destroyed last: Column goes while the components it points to
  // still exist, then Owner deletes them.
  TComponent Owner{nullptr};
  TComponent* Grid = new TComponent(&Owner);
  TTestDataSet* Orders = new TTestDataSet(&Owner);
  TDataSource* OrdersSource = new TDataSource(&Owner);
  TTestDataSet* Clients = new TTestDataSet(&Owner);
  TTestColumn Column;
};

}  // namespace

// Separates being set up (all four settings given) from being active, which also needs the lookup
// dataset open. A value asked for in between is Null rather than an error.
TEST_F(LookupDataTest, SetUpButNotActiveWhileTheLookupDatasetIsClosed) {
  EXPECT_TRUE(L().LookupCache());
  EXPECT_EQ(L().LookupListSource()->Name(), QStringLiteral("FInternalLookupSource"));
  SetUpOwnSettings();
  Orders->Open();
  EXPECT_TRUE(L().LookupIsSetUp());
  EXPECT_FALSE(L().LookupActive());
  EXPECT_FALSE(L().LookupInDataField());
  EXPECT_TRUE(VarIsNull(L().GetLookupValue()));

  // The settings and Orders->Open may already have notified the column, so only the growth from
  // here on counts.
  const int before = Column.StateChanges;
  Clients->Open();
  EXPECT_TRUE(L().LookupActive());
  EXPECT_GT(Column.StateChanges, before) << "the column hears of it";
  EXPECT_EQ(L().KeyFields().size(), 1u);
  EXPECT_EQ(L().LookupDisplayField(), Clients->FieldByName("name"));
  EXPECT_EQ(L().DataSource(), OrdersSource);

  Clients->Close();
  EXPECT_FALSE(L().LookupActive());
  EXPECT_TRUE(VarIsNull(L().GetLookupValue()));
}

TEST_F(LookupDataTest, KeysToTextsThroughTheCache) {
  SetUpOwnSettings();
  Orders->Open();
  Clients->Open();
  ASSERT_TRUE(L().LookupActive());
  // Both records with key 3 are kept, so the count is 4 and not the 3 distinct keys; the search
  // decides which one answers.
  EXPECT_EQ(L().LookupListCache()->Count(), 4);
  EXPECT_EQ(TextAt(1), Variant(String("Петров")));
  EXPECT_EQ(TextAt(2), Variant(QStringLiteral("Сидоров"))) << "a duplicate key: the first record's text";
  EXPECT_TRUE(VarIsNull(TextAt(3))) << "a missing key";
  EXPECT_TRUE(VarIsNull(TextAt(4))) << "a Null key";

  // With the cache off the dataset's own Lookup answers, the same way.
  L().SetLookupCache(false);
  EXPECT_EQ(L().LookupListCache()->Count(), 0);
  Clients->SetRecNo(3);
  EXPECT_EQ(TextAt(2), Variant(QStringLiteral("Сидоров")));
  EXPECT_TRUE(VarIsNull(TextAt(3)));
  EXPECT_EQ(Clients->RecNo(), 3) << "Lookup moves nothing";
}

// Code A5 exists under brands 1 and 2, so a lookup that compared only one part of the key could
// return the wrong title. The names pair up by position: brand_id with brand_id, model with code.
TEST_F(LookupDataTest, TwoKeyFieldsTravelAsArrays) {
  // Lives only in this test while Column lives on in the fixture, so its destruction has to clear
  // the lookup's reference to it.
  TTestDataSet models(&Owner);
  models.AddFieldDef("brand_id", ftInteger).AddFieldDef("code", ftWideString, 20);
  models.AddFieldDef("title", ftWideString, 50);
  models.AddRecord({1, String("A5"), String("Samsung Galaxy A5")});
  models.AddRecord({2, String("X1"), String("Sony Xperia X1")});
  models.AddRecord({2, String("A5"), String("Sony A5")});
  L().SetKeyFieldNames("brand_id;model");
  L().SetLookupDataSet(&models);
  L().SetLookupKeyFieldNames("brand_id;code");
  L().SetLookupDisplayFieldName("title");
  Orders->Open();
  models.Open();
  ASSERT_TRUE(L().LookupActive());
  EXPECT_TRUE(VarIsArray(L().LookupListCache()->Pairs(0).KeyValue));
  EXPECT_EQ(TextAt(1), Variant(String("Samsung Galaxy A5")));
  EXPECT_EQ(TextAt(2), Variant(String("Sony Xperia X1")));
  // Order 3 has the key {1, S23}: brand 1 exists, but not with that code, and a half match is no
  // match.
  EXPECT_TRUE(VarIsNull(TextAt(3)));
  L().SetLookupCache(false);
  EXPECT_EQ(TextAt(2), Variant(String("Sony Xperia X1")));
}

// When the column's field is itself a lookup field, the settings come from the field and the
// column's own setters are refused until the field is gone.
TEST_F(LookupDataTest, SettingsOfALookupFieldAndTheirRefusal) {
  // Persistent fields of the orders, one of them a lookup field.
  for (const char* name : {"id", "client_id"}) {
    auto* f = new TIntegerField(&Owner);
    f->SetFieldName(name);
    f->SetDataSet(Orders);
  }
  auto* client = new TWideStringField(&Owner);
  client->SetFieldName("client");
  client->SetSize(50);
  client->SetFieldKind(fkLookup);
  client->SetKeyFields("client_id");
  client->SetLookupDataSet(Clients);
  client->SetLookupKeyFields("id");
  client->SetLookupResultField("name");
  client->SetDataSet(Orders);

  Column.Field = client;
  // Assigning Column.Field tells the lookup nothing, so the state has to be read again by hand.
  L().UpdateLookupState();
  EXPECT_TRUE(L().LookupInDataField());
  EXPECT_EQ(L().KeyFieldNames(), String("client_id"));
  EXPECT_EQ(L().LookupDataSet(), Clients);
  EXPECT_EQ(L().LookupKeyFieldNames(), String("id"));
  EXPECT_EQ(L().LookupDisplayFieldName(), String("name"));
  EXPECT_FALSE(L().IsOwnSettingsStored());
  EXPECT_EQ(L().LookupListSource()->DataSet(), Clients);

  struct Case {
    const char* What;
    std::function<void()> Set;
  } cases[] = {{"KeyFieldNames", [&] { L().SetKeyFieldNames("id"); }},
               {"LookupDataSet", [&] { L().SetLookupDataSet(Orders); }},
               {"LookupKeyFieldNames", [&] { L().SetLookupKeyFieldNames("name"); }},
               {"LookupDisplayFieldName", [&] { L().SetLookupDisplayFieldName("id"); }}};
  // Each setter is tried alone, so all four must guard themselves. The try block is used instead
  // of EXPECT_THROW because the message is compared too.
  for (const Case& c : cases) {
    try {
      c.Set();
      ADD_FAILURE() << c.What;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Property already defined by lookup field")) << c.What;
    }
  }

  Orders->Open();
  Clients->Open();
  EXPECT_TRUE(L().LookupActive());
  EXPECT_EQ(TextAt(1), Variant(String("Петров")));

  // A grid whose data source cannot change refuses the own settings too.
  struct TFixedLookupData : TDBLookupDataEh {
    using TDBLookupDataEh::TDBLookupDataEh;
    void FixDataSource() { DataLink()->SetDataSourceFixed(true); }
  } fixed(nullptr);
  fixed.FixDataSource();
  try {
    fixed.SetKeyFieldNames("client_id");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Operation not allowed in a DBCtrlGrid"));
  }

  // A column without the field takes its own settings again.
  Column.Field = nullptr;
  // Again by hand: the settings that came from the field must go with it, leaving LookupDataSet
  // null rather than still pointing to Clients.
  L().UpdateLookupState();
  EXPECT_FALSE(L().LookupInDataField());
  EXPECT_EQ(L().LookupDataSet(), nullptr);
  EXPECT_FALSE(L().LookupIsSetUp());
  EXPECT_NO_THROW(L().SetKeyFieldNames("client_id"));
}

// The dataset is set last, after the names, so that the error can only come from SetLookupDataSet.
// Orders is already the dataset of the grid's source, so a lookup into it would follow itself.
TEST_F(LookupDataTest, ALookupIntoTheGridsOwnDatasetIsCircular) {
  Orders->Open();
  L().SetKeyFieldNames("client_id");
  L().SetLookupKeyFieldNames("id");
  L().SetLookupDisplayFieldName("model");
  try {
    L().SetLookupDataSet(Orders);
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Circular datalinks are not allowed"));
  }
  EXPECT_FALSE(L().LookupListActive());
  EXPECT_TRUE(VarIsNull(L().GetLookupValue()));
}

TEST_F(LookupDataTest, MissingFieldsNameTheGrid) {
  Orders->Open();
  Clients->Open();
  SetUpOwnSettings();
  ASSERT_TRUE(L().LookupActive());
  try {
    // Changing a name while the lookup is active resolves the fields at once, so the setter itself
    // raises.
    L().SetLookupDisplayFieldName("title");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("GridOrders: Field 'title' not found"));
  }
  EXPECT_FALSE(L().LookupListActive()) << "the lookup stays inactive";
  EXPECT_EQ(L().LookupListCache()->Count(), 0);
  EXPECT_TRUE(VarIsNull(TextAt(1)));
  L().SetLookupDisplayFieldName("name");
  EXPECT_EQ(TextAt(1), Variant(String("Петров")));
}

// The order's key is an integer and the lookup key a text. Opening both datasets is accepted; the
// first search raises.
TEST_F(LookupDataTest, KeysThatCannotBeComparedRaise) {
  TTestDataSet codes(&Owner);
  codes.AddFieldDef("code", ftWideString, 10).AddFieldDef("name", ftWideString, 20);
  codes.AddRecord({String("A"), String("Альфа")});
  codes.AddRecord({String("B"), String("Бета")});
  L().SetKeyFieldNames("client_id");
  L().SetLookupDataSet(&codes);
  L().SetLookupKeyFieldNames("code");
  L().SetLookupDisplayFieldName("name");
  Orders->Open();
  codes.Open();
  try {
    TextAt(1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TMTIndexEh.FindKeyValueIndex: values is not comparable."));
  }
}

TEST_F(LookupDataTest, FillingTheCacheLeavesTheLookupDatasetAlone) {
  TDataSource clientsSource(nullptr);
  clientsSource.SetDataSet(Clients);
  // An editor of the client table: what it hears while the cache fills.
  struct Watcher : TDataLink {
    int Scrolls = 0, Changes = 0;
    bool DisabledSeen = false;
    void DataSetScrolled(int) override { ++Scrolls; }
    void DataSetChanged() override { ++Changes; }
    // Looks at the raw event first, then passes it to the base, which turns it into
    // DataSetScrolled and DataSetChanged; without that call both counters would stay at 0.
    void DataEvent(TDataEvent Event, NativeInt Info) override {
      if (Event == deDisabledStateChange && Info == 0) DisabledSeen = true;
      TDataLink::DataEvent(Event, Info);
    }
  } editor;
  editor.SetDataSource(&clientsSource);

  SetUpOwnSettings();
  Orders->Open();
  Clients->Open();
  Clients->SetRecNo(3);
  // Opening Clients and moving to record 3 may already have counted, so the counters start afresh
  // for the refill.
  editor.Scrolls = editor.Changes = 0;
  L().RefreshLookupListCache();
  EXPECT_EQ(Clients->RecNo(), 3) << "back on its record";
  EXPECT_FALSE(Clients->ControlsDisabled());
  EXPECT_TRUE(editor.DisabledSeen) << "the walk runs with the controls disabled";
  EXPECT_EQ(editor.Scrolls, 0) << "no record of the walk reaches the editor";
  EXPECT_LE(editor.Changes, 1) << "at most the one refresh when the controls are enabled again";
  EXPECT_EQ(L().LookupListCache()->Count(), 4);

  // The application edits a client while the cache is refilled: the fill
  // waits instead of posting the edit, and keys resolve through Lookup.
  Clients->Edit();
  Clients->FieldByName("name")->SetAsString("Петров-Водкин");
  L().SetLookupCache(false);
  L().SetLookupCache(true);
  EXPECT_TRUE(L().LookupCacheWaiting());
  EXPECT_EQ(Clients->State(), dsEdit);
  EXPECT_EQ(Clients->FieldByName("name")->AsString(), QStringLiteral("Петров-Водкин"));
  EXPECT_EQ(TextAt(1), Variant(String("Петров")));  // the stored text until posted
  // Ends the edit, which starts the waiting fill; the cache then holds the new text for client 2.
  Clients->Post();
  EXPECT_FALSE(L().LookupCacheWaiting());
  EXPECT_EQ(L().LookupListCache()->Count(), 4);
  EXPECT_EQ(Clients->RecNo(), 3);
  EXPECT_EQ(TextAt(1), Variant(QStringLiteral("Петров-Водкин")));

  // A cancelled insert ends the wait too.
  Clients->Append();
  L().RefreshLookupListCache();
  EXPECT_TRUE(L().LookupCacheWaiting());
  Clients->Cancel();
  EXPECT_FALSE(L().LookupCacheWaiting());
  EXPECT_EQ(L().LookupListCache()->Count(), 4);
  editor.SetDataSource(nullptr);
}

TEST_F(LookupDataTest, AssignAndADestroyedLookupDataset) {
  SetUpOwnSettings();
  TTestColumn other;
  // Only the settings are checked here: other has a null Source and Grid, and is still set up.
  other.Lookup.Assign(&L());
  EXPECT_EQ(other.Lookup.KeyFieldNames(), String("client_id"));
  EXPECT_EQ(other.Lookup.LookupDataSet(), Clients);
  EXPECT_EQ(other.Lookup.LookupKeyFieldNames(), String("id"));
  EXPECT_EQ(other.Lookup.LookupDisplayFieldName(), String("name"));
  EXPECT_TRUE(other.Lookup.LookupIsSetUp());

  delete Clients;
  Clients = nullptr;
  EXPECT_EQ(L().LookupDataSet(), nullptr);
  EXPECT_EQ(other.Lookup.LookupDataSet(), nullptr);
  EXPECT_EQ(L().LookupListSource()->DataSet(), nullptr);
  Orders->Open();
  EXPECT_TRUE(VarIsNull(TextAt(1)));
}

// ---- the cache alone ---------------------------------------------------------

TEST(LookupList, SortedSearchFindsTheFirstOfEqualKeys) {
  TLookupListEh list;
  // Null, Int64 and short keys stand among the ints because the comparison goes by value, not by
  // type. Sorted, the keys are Null, 1, 3, 3, 5, 7, 9.
  const Variant keys[] = {5, 3, Null(), 9, 3, Int64(7), Variant(short(1))};
  // The display value is the place of insertion, which tells the two 3s apart: 1 and 4.
  for (int i = 0; i < 7; ++i) list.Add(keys[i], i);
  list.SortData();
  std::vector<Variant> sorted;
  for (int i = 0; i < list.Count(); ++i) sorted.push_back(list.Pairs(i).KeyValue);
  EXPECT_TRUE(VarIsNull(sorted[0])) << "Null first";
  EXPECT_EQ(list.Pairs(2).DisplayValue, Variant(1)) << "equal keys keep their order";
  EXPECT_EQ(list.Pairs(3).DisplayValue, Variant(4));

  // Index is where the first equal key stands or, when nothing matches, where the key would be
  // inserted: 4 goes before the 5 at index 4, 0 goes after the Null at index 1, and 100 goes past
  // the end at 7.
  struct Case {
    Variant Key;
    bool Found;
    int Index;
  } cases[] = {{3, true, 2},  {Int64(3), true, 2}, {short(7), true, 5}, {Null(), true, 0},
               {4, false, 4}, {0, false, 1},       {100, false, 7},     {1.0, true, 1}};
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(list.FindKeyValueIndex(c.Key, index), c.Found) << VarToStr(c.Key).toStdString();
    EXPECT_EQ(index, c.Index) << VarToStr(c.Key).toStdString();
  }
  Variant v = String("kept");
  EXPECT_FALSE(list.ValueOfKey(4, v));
  EXPECT_EQ(v, Variant(String("kept"))) << "left as the caller passed it";
  EXPECT_TRUE(VarIsNull(list.ValueOfKey(4)));
  EXPECT_EQ(list.ValueOfKey(3), Variant(1));

  TLookupListEh empty;
  int index = -1;
  EXPECT_FALSE(empty.FindKeyValueIndex(1, index));
  EXPECT_EQ(index, 0);
}

TEST(LookupList, TextKeysAndArrayKeys) {
  TLookupListEh texts;
  // Sorted by code units the keys are B, a, ab, b, so b and B are separate keys.
  for (const char* s : {"b", "a", "B", "ab"}) texts.Add(String(s), String(s).toUpper());
  texts.SortData();
  EXPECT_EQ(texts.Pairs(0).KeyValue, Variant(String("B"))) << "by code units: upper case first";
  EXPECT_EQ(texts.ValueOfKey(String("ab")), Variant(String("AB")));
  // A key of another kind raises instead of counting as not found.
  EXPECT_THROW(texts.ValueOfKey(5), Exception);

  TLookupListEh pairs;
  pairs.Add(VarArrayOf({2, String("A5")}), String("two A5"));
  pairs.Add(VarArrayOf({1, String("X1")}), String("one X1"));
  pairs.Add(VarArrayOf({2, String("A1")}), String("two A1"));
  // Arrays are ordered by their first element, then the next: {1, X1}, {2, A1}, {2, A5}, although
  // the texts alone would put X1 last.
  pairs.SortData();
  EXPECT_EQ(pairs.Pairs(0).DisplayValue, Variant(String("one X1")));
  EXPECT_EQ(pairs.Pairs(1).DisplayValue, Variant(String("two A1")));
  EXPECT_EQ(pairs.ValueOfKey(VarArrayOf({2, String("A5")})), Variant(String("two A5")));
  EXPECT_TRUE(VarIsNull(pairs.ValueOfKey(VarArrayOf({2, String("B")}))));
}
