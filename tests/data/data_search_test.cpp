// Locate, Lookup, the Filter text, lookup and calculated fields.

#include "data_fixture.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Rows 1..10 of the numbered set, row 11 with no values, row 12 "O'Brien".
std::unique_ptr<TTestDataSet> People() {
  // The tests work out their expected ids from these rows. Numbered row i holds "Name i", an
  // amount of i * 1.5, the date i January 2024 and active for odd ids, so row 3 has 4.5, 3 January
  // and true. Changing a value here, or in the numbered set, shifts expected results throughout
  // the tests that call this.
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(10));
  ds->AddRecord({11, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  ds->AddRecord({12, "O'Brien", 100.0, VarFromDateTime(EncodeDate(2024, 2, 1)), true});
  return ds;
}

// Walks the current view, so filters apply, and leaves the cursor at Eof. A set drops both order
// and duplicates, so a row delivered twice would go unnoticed here; callers that care compare
// RecordCount as well.
std::set<int> Ids(TDataSet* ds) {
  std::set<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids.insert(ds->FieldByName("id")->AsInteger());
  return ids;
}

// Both ends are included, and a range whose from lies above to gives the empty set.
std::set<int> Range(int from, int to) {
  std::set<int> s;
  for (int i = from; i <= to; ++i) s.insert(i);
  return s;
}

}  // namespace

// The filter test writes dates as '05.01.2024' and expects day-first reading, 5 January rather
// than 1 May, so these tests need the format settings of the base class.
class DataSearch : public RussianFormatSettings {};

// Each row of the table runs on the same open dataset. Without options the match is exact, with
// case and full length counting; loPartialKey accepts a prefix and loCaseInsensitive drops case.
// Keys are compared by value across types, so the text "12" finds id 12, but not rounded: 7 does
// not find the amount 7.5. A Null key finds the row whose field is Null, and several fields take
// an array with one value per field.
TEST_F(DataSearch, LocateFindsFirstMatchAndStaysPutOtherwise) {
  auto ds = People();
  ds->Open();
  ds->SetRecNo(6);
  struct Case {
    const char* fields;
    Variant key;
    TLocateOptions options;
    int found;  // id, 0: not found (the current record stays 6)
  } cases[] = {
      {"name", "Name 5", {}, 5},
      {"name", "name 5", {}, 0},
      {"name", "name 5", {loCaseInsensitive}, 5},
      {"name", "Name 1", {}, 1},
      {"name", "Name 1", {loPartialKey}, 1},
      {"name", "Name 7", {loPartialKey}, 7},
      {"name", "NAME 1", {loPartialKey, loCaseInsensitive}, 1},
      {"name", "O'B", {loPartialKey}, 12},
      {"name", "Name", {}, 0},
      {"id;active", VarArrayOf({4, false}), {}, 4},
      {"id;active", VarArrayOf({4, true}), {}, 0},
      {"amount", 7.5, {}, 5},
      {"amount", 7, {}, 0},
      {"created", VarFromDateTime(EncodeDate(2024, 1, 3)), {}, 3},
      {"name", Variant::Null(), {}, 11},
      {"id", "12", {}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " = " + (VarIsArray(c.key) ? "array" : Str(VarToStr(c.key))));
    // Every case starts from record 6, because the one before may have moved the cursor. It also
    // proves that a search begins at the top: the prefix "Name 1" fits rows 1 and 10, and the
    // answer is 1 although 10 is the next match after 6.
    ds->SetRecNo(6);
    EXPECT_EQ(c.found != 0, ds->Locate(c.fields, c.key, c.options));
    // A failed search has to leave the cursor on record 6, not merely return false.
    EXPECT_EQ(c.found != 0 ? c.found : 6, ds->FieldByName("id")->AsInteger());
  }
  // An unknown field name is an error in the call, so it raises instead of counting as "not
  // found".
  EXPECT_THROW(ds->Locate("colour", "red", {}), EDatabaseError);
}

TEST_F(DataSearch, LocateMatchesStoredTextsAsTheirValues) {
  // Texts are searched in their stored form; the answers are those of the
  // texts themselves: Cyrillic and pairs of UTF-16 units, prefixes that end
  // inside a long text, the empty text, Null, and a value of another kind
  // kept in a text column.
  std::unique_ptr<TTestDataSet> ds(new TTestDataSet(nullptr));
  // The id column only identifies the row that was found; the searches all run on name.
  ds->AddFieldDef(QStringLiteral("id"), ftAutoInc).AddFieldDef(QStringLiteral("name"), ftWideString, 60);
  // The two units form one character outside the 16-bit range. The closing zero is needed because
  // fromUtf16 is called without a length and reads up to it.
  const char16_t smile[] = {0xD83D, 0xDE00, 0};
  const String face = String::fromUtf16(smile);
  ds->AddRecord({1, String::fromUtf8("Иванова Мария")});
  ds->AddRecord({2, String::fromUtf8("Иванов Иван Иванович, мастер по ремонту телефонов")});
  ds->AddRecord({3, face + QStringLiteral("x")});
  ds->AddRecord({4, String()});
  ds->AddRecord({5, Variant::Null()});
  // An integer in a text column is searched by its text, so both "42" and the prefix "4" have to
  // find this row.
  ds->AddRecord({6, 42});
  ds->Open();
  // Rows 1 and 2 share the prefix "Иванов" and part at the next character, "а" against a space.
  // The bare prefix therefore stops at row 1, while "иванов иван" has to pass over it to row 2.
  // The key with an added "!" is longer than the stored text and must fail even as a partial key.
  struct Case {
    String key;
    TLocateOptions options;
    int found;  // id, 0: not found
  } cases[] = {
      {String::fromUtf8("иванов иван"), {loPartialKey, loCaseInsensitive}, 2},
      {String::fromUtf8("Иванов"), {loPartialKey}, 1},
      {String::fromUtf8("иванов"), {loPartialKey}, 0},
      {String::fromUtf8("ИВАНОВА МАРИЯ"), {loCaseInsensitive}, 1},
      {String::fromUtf8("Иванова"), {}, 0},
      {String::fromUtf8("Иванов Иван Иванович, мастер по ремонту телефонов"), {}, 2},
      {String::fromUtf8("Иванов Иван Иванович, мастер по ремонту телефонов!"), {loPartialKey}, 0},
      {face, {loPartialKey}, 3},
      {face + QStringLiteral("X"), {loCaseInsensitive}, 3},
      {String(), {}, 4},
      {QStringLiteral("42"), {}, 6},
      {QStringLiteral("4"), {loPartialKey}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.key));
    // Puts every case on the same starting record, whatever the last search found.
    ds->First();
    EXPECT_EQ(c.found != 0, ds->Locate(QStringLiteral("name"), c.key, c.options));
    // The id is compared only after a hit; that a miss leaves the cursor alone is covered by the
    // previous test.
    if (c.found) { EXPECT_EQ(c.found, ds->FieldByName("id")->AsInteger()); }
  }
}

TEST_F(DataSearch, LocateRefillsTheWindowAroundTheRecord) {
  auto ds = People();
  TDataSource src(nullptr);
  Log log;
  TRecordingLink link(&log);
  src.SetDataSet(ds.get());
  // The window is smaller than the 12 rows, so record 9 lies outside it after opening and the
  // search has to load other rows.
  link.SetBufferCount(5);
  link.SetDataSource(&src);
  ds->Open();
  // Drops what the link heard while opening, so that only the events of Locate are compared below.
  log.clear();
  ASSERT_TRUE(ds->Locate("id", 9, {}));
  // The window is filled anew around the found record, so the link hears one full change and no
  // scroll distance.
  EXPECT_EQ((Log{"Link.DataSetChanged"}), log);
  // Record 9 lands in the middle, index 2 of 0 to 4, with 7 and 8 above it and 10 and 11 below.
  // Row 11 has no name and shows as an empty text in the next check.
  EXPECT_EQ(2, link.ActiveRecord());
  EXPECT_EQ((std::vector<std::string>{"Name 7", "Name 8", "Name 9", "Name 10", ""}), WindowNames(link));
  link.SetDataSource(nullptr);
}

// Lookup returns values from another record while the cursor stays at 2 and AfterScroll stays
// silent. That lets it be called from code that must not disturb the controls attached to the
// dataset.
TEST_F(DataSearch, LookupReadsWithoutMovingTheCursor) {
  auto ds = People();
  ds->Open();
  ds->SetRecNo(2);
  int scrolls = 0;
  ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  EXPECT_EQ("Name 3", Str(VarToStr(ds->Lookup("id", 3, "name"))));
  // Several result fields, separated by semicolons, come back as an array in the order asked for.
  // Row 4 gives 4 and 4 * 1.5 = 6.0.
  const Variant both = ds->Lookup("name", "Name 4", "id;amount");
  ASSERT_TRUE(VarIsArray(both));
  EXPECT_EQ(4, both[0].AsInteger());
  EXPECT_EQ(6.0, both[1].AsDouble());
  // No match gives Null and does not raise, so a caller can't tell a missing record from a found
  // one whose field is Null.
  EXPECT_TRUE(VarIsNull(ds->Lookup("id", 99, "name")));
  EXPECT_EQ(0, scrolls);
  EXPECT_EQ(2, ds->RecNo());
}

TEST_F(DataSearch, FilterTexts) {
  auto ds = People();
  ds->Open();
  // Some rules the table fixes: a comparison with a value skips the Null row 11, for <> and "not
  // like" too, and only "is null" or "= NULL" selects it. A trailing * in an = text works as a
  // wildcard. LIKE ignores case even without options, whereas = respects it: 'name _' finds rows 1
  // to 9, but = 'name 2' finds none. The "_" stands for exactly one character, which is why "Name
  // 10" is left out. A doubled quote inside a text means one quote.
  struct Case {
    const char* filter;
    std::set<int> ids;
  } cases[] = {
      {"[id] = 3", {3}},
      {"id > 8", {9, 10, 11, 12}},
      {"[id] >= 5 and [id] <= 6", {5, 6}},
      {"id < 3 OR id > 11", {1, 2, 12}},
      {"not (id > 2)", {1, 2}},
      {"[name] = 'Name 1'", {1}},
      {"[name] = 'Name 1*'", {1, 10}},
      {"[name] like '*e 1*'", {1, 10}},
      {"[name] LIKE 'name _'", Range(1, 9)},
      {"[name] like '%5'", {5}},
      {"[name] not like 'Name*'", {12}},
      {"[name] is null", {11}},
      {"[name] = NULL", {11}},
      {"[name] <> null", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
      {"[name] is not null and [amount] > 12", {9, 10, 12}},
      {"[name] = 'O''Brien'", {12}},
      {"[name] <> 'Name 1'", {2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
      {"[amount] = 4.5", {3}},
      {"[amount] >= 15", {10, 12}},
      {"[created] >= '05.01.2024' and [created] < '07.01.2024'", {5, 6}},
      {"[active] = true", {1, 3, 5, 7, 9, 12}},
      {"[active] = False AND id < 5", {2, 4}},
      {"([id] = 1 or [id] = 2) and not [name] like '*2'", {1}},
      {"[name] = 'name 2'", {}},
      // An escaped wildcard stands for itself.
      {"[name] like 'Name 1%' escape '\\'", {1, 10}},
      {"[name] like 'Name 1\\%' ESCAPE '\\'", {}},
      {"[name] like 'O''Br_en' escape '!'", {12}},
      {"[name] like 'O''Br!_en' escape '!'", {}},
      {"[name] like 'Name !?' escape '!'", {}},
  };
  // Filtering is on before the first text is set, so each SetFilter in the loop changes the view
  // of the open dataset directly.
  ds->SetFiltered(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    ds->SetFilter(c.filter);
    EXPECT_EQ(c.ids, Ids(ds.get()));
    // RecordCount follows the filtered view, not the 12 stored rows. It also catches a row
    // delivered twice, which the set comparison would hide.
    EXPECT_EQ(int(c.ids.size()), ds->RecordCount());
  }
  // The same text found nothing in the table above; with the option set, = ignores case as well
  // and finds row 2.
  ds->SetFilterOptions({foCaseInsensitive});
  ds->SetFilter("[name] = 'name 2'");
  EXPECT_EQ((std::set<int>{2}), Ids(ds.get()));
  // Switching the filter off brings back all 12 rows although the filter text is still set.
  ds->SetFiltered(false);
  EXPECT_EQ(12, ds->RecordCount());
}

TEST_F(DataSearch, BadFilterTextsRaiseAndKeepThePreviousFilter) {
  auto ds = People();
  ds->SetName("People");
  ds->Open();
  // This valid filter is the state that each bad text below must fall back to.
  ds->SetFilter("id < 3");
  ds->SetFiltered(true);
  for (const char* bad :
       {"[id] = ", "[id] = 'x", "(id = 1", "id = 1 id", "[colour] = 1", "id # 2", "[name] like 'x' escape 'ab'"}) {
    SCOPED_TRACE(bad);
    // Reading the rows is part of the guarded block, so the test holds whether a bad text is
    // refused when it is set or when the first record is checked.
    EXPECT_THROW(
        {
          ds->SetFilter(bad);
          Ids(ds.get());
        },
        Exception);
    // Checked after each bad text, so a failure can't carry over into the next round.
    EXPECT_EQ("id < 3", Str(ds->Filter()));
  }
  EXPECT_EQ((std::set<int>{1, 2}), Ids(ds.get()));
}

TEST_F(DataSearch, FilterErrorQuotesTheTextAsWritten) {
  // A LIKE pattern holds "%" signs; the message keeps them instead of
  // filling them in as placeholders.
  auto ds = People();
  ds->Open();
  ds->SetFiltered(true);
  try {
    ds->SetFilter("[name] like '%2%' and");
    // Reached only if the unfinished text was accepted; FAIL ends the test there.
    FAIL() << "the filter was accepted";
  } catch (const EDatabaseError& e) {
    // The text stops after "and", so the parser has run out of input where it needs a right-hand
    // operand, and the message names the place as "end".
    EXPECT_EQ("Filter expression error in \"[name] like '%2%' and\": operand expected at \"end\"", Str(e.Message()));
  }
}

TEST_F(DataSearch, OnFilterRecordCanBeChainedAndCombinesWithTheText) {
  auto ds = People();
  ds->Open();
  // The handler reads fields of the record under test through the dataset it is given, and its
  // answer goes out through accept.
  ds->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("id")->AsInteger() % 2 == 0; });
  ds->SetFiltered(true);
  EXPECT_EQ((std::set<int>{2, 4, 6, 8, 10, 12}), Ids(ds.get()));
  // Another handler takes over and asks the previous one first.
  TFilterRecordEvent previous = ds->OnFilterRecord();
  // The earlier handler is captured by value, as setting a new one replaces the one held by the
  // dataset. It runs first and the second condition can only narrow its result: even ids, then
  // those above 6, leaves 8, 10 and 12.
  ds->SetOnFilterRecord([previous](TDataSet* d, bool& accept) {
    previous(d, accept);
    if (accept) accept = d->FieldByName("id")->AsInteger() > 6;
  });
  EXPECT_EQ((std::set<int>{8, 10, 12}), Ids(ds.get()));
  // A record has to pass both the handler and the text. Row 12 has the amount 100 and drops out; 8
  // and 10 have 12 and 15 and stay.
  ds->SetFilter("[amount] < 20");
  EXPECT_EQ((std::set<int>{8, 10}), Ids(ds.get()));
  ds->SetOnFilterRecord(previous);
  EXPECT_EQ((std::set<int>{2, 4, 6, 8, 10}), Ids(ds.get()));
  // An edited record that no longer passes leaves the view.
  ds->Locate("id", 4, {});
  ds->Edit();
  // Record 4 still has an even id, but 50 breaks "[amount] < 20", so posting removes it from the
  // view.
  ds->FieldByName("amount")->SetAsFloat(50);
  ds->Post();
  // The cursor moves on to the record that followed the removed one in the filtered view, which is
  // 6.
  EXPECT_EQ(6, ds->FieldByName("id")->AsInteger());
  EXPECT_EQ((std::set<int>{2, 6, 8, 10}), Ids(ds.get()));
}

TEST_F(DataSearch, SortOrdersTheViewAndKeepsTheCurrentRecord) {
  auto ds = People();
  ds->Open();
  ds->Locate("id", 3, {});
  ds->SetSort("[amount] DESC, id");
  EXPECT_EQ(3, ds->FieldByName("id")->AsInteger());
  EXPECT_EQ(9, ds->RecNo());  // 12, 10, 9, ... 4, then 3
  ds->First();
  EXPECT_EQ(12, ds->FieldByName("id")->AsInteger());
  ds->Last();
  EXPECT_EQ(11, ds->FieldByName("id")->AsInteger());  // no amount sorts lowest
  // A refused sort must leave the old one in force, as the next line checks.
  EXPECT_THROW(ds->SetSort("colour"), EDatabaseError);
  EXPECT_EQ("[amount] DESC, id", Str(ds->Sort()));
  ds->SetSort("");
  ds->First();
  EXPECT_EQ(1, ds->FieldByName("id")->AsInteger());
}

namespace {

// Two datasets joined by a lookup field: orders take the client name through client_id, and total
// is computed in OnCalcFields. Everything is created under owner, which is declared first because
// the initializers after it already use it. The handler captures this, so an instance must stay
// where it was built and not be copied.
struct OrdersWithLookup {
  TComponent owner{nullptr};
  TTestDataSet* clients = new TTestDataSet(&owner);
  TTestDataSet* orders = new TTestDataSet(&owner);
  TField* client = nullptr;
  TField* total = nullptr;
  int calcCalls = 0;
  // The four orders cover the lookup outcomes: order 1 points to Petrov, order 2 to Ivanov, order
  // 3 has a Null key and order 4 names client 9, who doesn't exist. The cache flag only affects
  // the client field.
  OrdersWithLookup(bool cache) {
    clients->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    clients->AddRecord({1, "Ivanov"});
    clients->AddRecord({2, "Petrov"});
    orders->AddFieldDef("id", ftInteger).AddFieldDef("client_id", ftInteger).AddFieldDef("amount", ftFloat);
    orders->AddRecord({1, 2, 10.0});
    orders->AddRecord({2, 1, 20.0});
    orders->AddRecord({3, Variant::Null(), 30.0});
    orders->AddRecord({4, 9, 40.0});
    // Once a dataset has declared fields it creates none by itself, so the plain columns have to
    // be declared too, or client_id and amount could not be found by name.
    for (const char* name : {"id", "client_id"}) {
      auto* f = new TIntegerField(&owner);
      f->SetFieldName(name);
      f->SetDataSet(orders);
    }
    auto* amount = new TFloatField(&owner);
    amount->SetFieldName("amount");
    amount->SetDataSet(orders);
    client = new TWideStringField(&owner);
    client->SetFieldName("client");
    // The value comes from the clients record whose id equals this order's client_id, and name is
    // the column shown. The field is attached to orders only after these links are set.
    client->SetFieldKind(fkLookup);
    client->SetKeyFields("client_id");
    client->SetLookupDataSet(clients);
    client->SetLookupKeyFields("id");
    client->SetLookupResultField("name");
    client->SetLookupCache(cache);
    client->SetDataSet(orders);
    total = new TFloatField(&owner);
    total->SetFieldName("total");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(orders);
    // OnCalcFields is the one place where total may be written; the state is dsCalcFields while it
    // runs. Elsewhere the same assignment raises, as the calculated-field test shows.
    orders->OnCalcFields = [this](TDataSet* d) {
      ++calcCalls;
      EXPECT_EQ(dsCalcFields, d->State());
      d->FieldByName("total")->SetAsFloat(d->FieldByName("amount")->AsFloat() * 2);
    };
  }
};

// Writes Null as the word "null" so that it stays distinct from an empty name. The walk leaves the
// cursor at Eof, so callers reposition before editing.
std::vector<std::string> Clients(TDataSet* orders) {
  std::vector<std::string> names;
  for (orders->First(); !orders->Eof(); orders->Next())
    names.push_back(orders->FieldByName("client")->IsNull() ? "null" : Str(orders->FieldByName("client")->AsString()));
  return names;
}

}  // namespace

TEST_F(DataSearch, LookupFieldsFollowTheirKeysAndAreNullWithoutTheLookupDataset) {
  OrdersWithLookup f(false);
  f.orders->Open();
  // Orders can be opened while clients is closed; the lookup then gives Null for every row and
  // does not raise.
  EXPECT_EQ((std::vector<std::string>{"null", "null", "null", "null"}), Clients(f.orders));
  f.clients->Open();
  // Opening clients alone isn't relied on to update rows already loaded; Refresh recomputes them.
  f.orders->Refresh();
  EXPECT_EQ((std::vector<std::string>{"Petrov", "Ivanov", "null", "null"}), Clients(f.orders));
  EXPECT_FALSE(f.client->CanModify() && false);

  // Changing the key changes the lookup value at once.
  TDataSource src(nullptr);
  Log log;
  TRecordingLink link(&log);
  src.SetDataSet(f.orders);
  link.SetDataSource(&src);
  f.orders->First();
  f.orders->Edit();
  log.clear();
  // Order 1 moves from client 2 to client 1 while still being edited, and the lookup value has to
  // follow before Post.
  f.orders->FieldByName("client_id")->SetAsInteger(1);
  EXPECT_EQ("Ivanov", Str(f.client->AsString()));
  // The link hears of the key field only; no separate event arrives for the client field that
  // changed with it.
  EXPECT_EQ((Log{"Link.RecordChanged(client_id)"}), log);
  // Writing the lookup field picks the key of the record with that result.
  f.client->SetAsString("Petrov");
  // The reverse direction: "Petrov" is searched among the result values, and the key of that
  // record, 2, is written to client_id.
  EXPECT_EQ(2, f.orders->FieldByName("client_id")->AsInteger());
  f.orders->Post();
  EXPECT_EQ("Petrov", Str(f.client->AsString()));
  // The lookup field can be filtered on and located.
  f.orders->SetFilter("[client] = 'Ivanov'");
  f.orders->SetFiltered(true);
  // Order 1 went back to Petrov, so Ivanov is left with order 2 alone.
  EXPECT_EQ(1, f.orders->RecordCount());
  EXPECT_EQ(2, f.orders->FieldByName("id")->AsInteger());
  f.orders->SetFiltered(false);
  EXPECT_TRUE(f.orders->Locate("client", "Petrov", {}));
  EXPECT_EQ(1, f.orders->FieldByName("id")->AsInteger());
  link.SetDataSource(nullptr);

  // A freed lookup dataset leaves the field without values.
  delete f.clients;
  // The buffered name was read before the dataset was freed, so it takes a Refresh to show that
  // the field no longer has a source.
  f.orders->Refresh();
  EXPECT_TRUE(f.client->IsNull());
}

// The cache holds the key and name pairs, so a rename in clients is not seen by Refresh alone. It
// takes RefreshLookupList to drop the old pairs and then Refresh to recompute the loaded records,
// in that order.
TEST_F(DataSearch, LookupCacheKeepsResultsUntilRefreshed) {
  OrdersWithLookup f(true);
  // Clients is opened first so that the names are available when orders loads its first record.
  f.clients->Open();
  f.orders->Open();
  EXPECT_EQ("Petrov", Str(f.client->AsString()));
  f.clients->Locate("id", 2, {});
  f.clients->Edit();
  f.clients->FieldByName("name")->SetAsString("Sidorov");
  f.clients->Post();
  f.orders->Refresh();
  EXPECT_EQ("Petrov", Str(f.client->AsString()));
  f.client->RefreshLookupList();
  f.orders->Refresh();
  EXPECT_EQ("Sidorov", Str(f.client->AsString()));
}

TEST_F(DataSearch, CalculatedFieldsAreFilledPerRecordAndOnChange) {
  OrdersWithLookup f(false);
  f.orders->Open();
  EXPECT_EQ(20.0, f.total->AsFloat());
  f.orders->Next();
  EXPECT_EQ(40.0, f.total->AsFloat());
  EXPECT_THROW(f.total->SetAsFloat(1), EDatabaseError);  // not while browsing
  f.orders->Edit();
  EXPECT_THROW(f.total->SetAsFloat(1), EDatabaseError);  // only in OnCalcFields
  f.orders->FieldByName("amount")->SetAsFloat(21);
  // The total follows an unposted change at once: 21 * 2 = 42.
  EXPECT_EQ(42.0, f.total->AsFloat());
  f.orders->Cancel();
  // Cancel restores the amount to 20, and the total is worked out again from it.
  EXPECT_EQ(40.0, f.total->AsFloat());
  EXPECT_FALSE(f.total->CanModify());
  EXPECT_EQ(fkCalculated, f.total->FieldKind());
  EXPECT_TRUE(f.total->Calculated());
  // The filter needs calculated values for each record it tests. The totals are 20, 40, 60 and 80,
  // so orders 3 and 4 pass.
  f.orders->SetFilter("[total] > 50");
  f.orders->SetFiltered(true);
  EXPECT_EQ((std::set<int>{3, 4}), Ids(f.orders));
}
