// The state machine, its errors, and what bad input leaves behind.

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small table for the state tests. The last argument of the name column makes it required, and
// the dataset name matters because it starts the error messages compared below. Tests rely on row
// 1 being "Phone", 2, 10.5.
std::unique_ptr<TTestDataSet> Orders() {
  std::unique_ptr<TTestDataSet> ds(new TTestDataSet());
  ds->SetName("Orders");
  ds->AddFieldDef("id", ftAutoInc)
      .AddFieldDef("name", ftWideString, 20, true)
      .AddFieldDef("qty", ftInteger)
      .AddFieldDef("price", ftFloat);
  ds->AddRecord({1, "Phone", 2, 10.5});
  ds->AddRecord({2, "Laptop", 1, 300.0});
  return ds;
}

// Runs op and returns the message of the EDatabaseError it raised ("" if none).
std::string ErrorOf(const std::function<void()>& op) {
  // The base class is caught so that conversion errors are reported along with dataset errors; an
  // exception outside that family passes through to the test. An error with an empty message would
  // look like success.
  try {
    op();
  } catch (const Exception& e) {
    return Str(e.Message());
  }
  return "";
}

}  // namespace

// Nearly every operation is refused with the same "closed" message. Two differ: Post complains
// that nothing is being edited, and Cancel quietly does nothing, so it can be called without
// checking the state first.
TEST(DataState, OperationsOnAClosedDatasetRaise) {
  auto ds = Orders();
  const std::string closed = "Orders: Cannot perform this operation on a closed dataset";
  const std::string notEditing = "Orders: Dataset not in edit or insert mode";
  struct Case {
    const char* what;
    std::function<void()> op;
    std::string message;
  } cases[] = {
      {"First", [&] { ds->First(); }, closed},
      {"Last", [&] { ds->Last(); }, closed},
      {"Next", [&] { ds->Next(); }, closed},
      {"MoveBy", [&] { ds->MoveBy(-2); }, closed},
      {"Edit", [&] { ds->Edit(); }, closed},
      {"Insert", [&] { ds->Insert(); }, closed},
      {"Append", [&] { ds->Append(); }, closed},
      {"Delete", [&] { ds->Delete(); }, closed},
      {"RecordCount", [&] { ds->RecordCount(); }, closed},
      {"Locate", [&] { ds->Locate("id", 1, {}); }, closed},
      {"RecNo :=", [&] { ds->SetRecNo(2); }, closed},
      {"Post", [&] { ds->Post(); }, notEditing},
      {"Cancel", [&] { ds->Cancel(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.message, ErrorOf(c.op));
    // Checked after each operation, so a refused call may not open the dataset or change its state
    // on the way.
    EXPECT_EQ(dsInactive, ds->State());
  }
}

TEST(DataState, BrowseModeErrors) {
  auto ds = Orders();
  ds->Open();
  EXPECT_EQ("Orders: Dataset not in edit or insert mode", ErrorOf([&] { ds->Post(); }));
  EXPECT_EQ("Orders: Dataset not in edit or insert mode", ErrorOf([&] { ds->FieldByName("qty")->SetAsInteger(5); }));
  EXPECT_EQ("Orders: Dataset not in edit or insert mode", ErrorOf([&] { ds->UpdateRecord(); }));
  EXPECT_EQ("Orders: Field 'nope' not found", ErrorOf([&] { ds->FieldByName("nope"); }));
  // FindField is the variant for optional fields: it returns null where FieldByName raises.
  EXPECT_EQ(nullptr, ds->FindField("nope"));
  // Columns are fixed while the dataset is open; definitions can only be added before Open.
  EXPECT_EQ("Orders: Cannot perform this operation on an open dataset",
            ErrorOf([&] { ds->AddFieldDef("x", ftInteger); }));
  // After all the refused calls the value and the state are those of a freshly opened dataset.
  EXPECT_EQ(2, ds->FieldByName("qty")->AsInteger());
  EXPECT_EQ(dsBrowse, ds->State());
}

TEST(DataState, StateTransitions) {
  auto ds = Orders();
  ds->Open();
  EXPECT_EQ(dsBrowse, ds->State());
  ds->Edit();
  EXPECT_EQ(dsEdit, ds->State());
  // Entering edit mode isn't a change yet; Modified turns true with the first assignment. This
  // difference decides below whether leaving the record posts or cancels.
  EXPECT_FALSE(ds->Modified());
  ds->FieldByName("qty")->SetAsInteger(7);
  EXPECT_TRUE(ds->Modified());
  // OldValue keeps giving the value from before the edit, 2, while the field itself already holds
  // 7.
  EXPECT_EQ(2, ds->FieldByName("qty")->OldValue().AsInteger());
  ds->Edit();  // already editing: no change
  EXPECT_EQ(dsEdit, ds->State());
  ds->Next();  // leaving the record posts it
  EXPECT_EQ(dsBrowse, ds->State());
  ds->Prior();
  // Going back shows that the 7 was really written, and not just kept in the buffer that was left.
  EXPECT_EQ(7, ds->FieldByName("qty")->AsInteger());

  ds->Edit();
  ds->CheckBrowseMode();  // unmodified: cancelled
  EXPECT_EQ(dsBrowse, ds->State());

  ds->Insert();
  EXPECT_EQ(dsInsert, ds->State());
  // A new record has no place among the stored ones until it is posted, so its number is 0 and its
  // bookmark is empty.
  EXPECT_EQ(0, ds->RecNo());
  EXPECT_TRUE(ds->Bookmark().isEmpty());
  ds->Delete();  // deleting an unposted record cancels it
  EXPECT_EQ(dsBrowse, ds->State());
  // Neither stored record was touched: Delete dropped only the unposted one.
  EXPECT_EQ(2, ds->RecordCount());
  ds->Close();
  EXPECT_EQ(dsInactive, ds->State());
}

// With no record to change, Edit turns into an insert, so a caller doesn't need to handle an empty
// table separately.
TEST(DataState, EditOnAnEmptyDatasetInserts) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftAutoInc).AddFieldDef("name", ftString, 10);
  ds.Open();
  ds.Edit();
  EXPECT_EQ(dsInsert, ds.State());
  ds.FieldByName("name")->SetAsString("first");
  ds.Post();
  EXPECT_EQ(1, ds.RecordCount());
  EXPECT_EQ(1, ds.FieldByName("id")->AsInteger());  // the key comes from the store
  ds.Append();
  ds.FieldByName("name")->SetAsString("second");
  ds.Post();
  // The second key continues from the first, and it can be read as soon as Post returns.
  EXPECT_EQ(2, ds.FieldByName("id")->AsInteger());
  EXPECT_EQ(2, ds.RecNo());
}

TEST(DataState, InsertPutsTheRecordBeforeTheCurrentOneAppendAtTheEnd) {
  auto ds = Orders();
  ds->Open();
  // With Laptop current at position 2, the inserted record takes position 2 and pushes Laptop to
  // 3.
  ds->Last();
  ds->Insert();
  ds->FieldByName("name")->SetAsString("Inserted");
  ds->Post();
  EXPECT_EQ(2, ds->RecNo());
  // Moves away from the end on purpose: Append has to put the record last even though the cursor
  // stands on the first one.
  ds->First();
  ds->Append();
  ds->FieldByName("name")->SetAsString("Appended");
  ds->Post();
  EXPECT_EQ(4, ds->RecNo());
  std::vector<std::string> names;
  for (ds->First(); !ds->Eof(); ds->Next()) names.push_back(Str(ds->FieldByName("name")->AsString()));
  EXPECT_EQ((std::vector<std::string>{"Phone", "Inserted", "Laptop", "Appended"}), names);
}

TEST(DataState, BadInputRaisesAndLeavesTheRecordAsItWas) {
  auto ds = Orders();
  ds->Open();
  ds->Edit();
  // An unposted change is made first, so the loop can show that a failing assignment keeps the
  // pending 3 and doesn't fall back to the stored 2.
  ds->FieldByName("qty")->SetAsInteger(3);
  // Each operation must raise its message before any value has changed. The last one passes two
  // field names and a single value, 1; if qty were assigned before the count was noticed, it would
  // hold 1 and the check for 3 would fail.
  struct Case {
    const char* what;
    std::function<void()> op;
    std::string message;
  } cases[] = {
      {"text into an integer", [&] { ds->FieldByName("qty")->SetAsString("abc"); },
       "'abc' is not a valid integer value"},
      {"text into a float", [&] { ds->FieldByName("price")->SetText("1.2.3"); },
       "'1.2.3' is not a valid floating point value"},
      {"variant text into an integer", [&] { ds->FieldByName("qty")->SetValue(Variant("1x")); },
       "'1x' is not a valid integer value"},
      {"read-only key", [&] { ds->FieldByName("id")->SetAsInteger(9); }, "Orders: Field 'id' cannot be modified"},
      {"unknown field", [&] { ds->FieldByName("colour")->SetAsString("red"); }, "Orders: Field 'colour' not found"},
      {"wrong number of values", [&] { ds->SetFieldValues("qty;price", VarArrayOf({1})); },
       "Variant or safe array index out of bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.message, ErrorOf(c.op));
    // The error doesn't end the edit, so the user can correct the input and go on.
    EXPECT_EQ(dsEdit, ds->State());
    EXPECT_EQ(3, ds->FieldByName("qty")->AsInteger());
    EXPECT_EQ(10.5, ds->FieldByName("price")->AsFloat());
    EXPECT_EQ("Phone", Str(ds->FieldByName("name")->AsString()));
  }
  // After six refused assignments the same edit can still be posted, with the one good change in
  // it.
  ds->Post();
  EXPECT_EQ(3, ds->FieldByName("qty")->AsInteger());
}

TEST(DataState, PostingARequiredEmptyFieldKeepsTheInsert) {
  auto ds = Orders();
  ds->Open();
  ds->Append();
  ds->FieldByName("qty")->SetAsInteger(4);
  ds->FieldByName("name")->SetAsString("");  // an empty text is no value
  EXPECT_TRUE(ds->FieldByName("name")->IsNull());
  // The required check runs in Post and not at the assignment, so a field may be empty while the
  // record is being filled in.
  EXPECT_EQ("Orders: Field 'name' must have a value", ErrorOf([&] { ds->Post(); }));
  // The insert stays open with the values entered so far, and the unposted record isn't counted.
  // Filling in the name is then enough to make a second Post succeed.
  EXPECT_EQ(dsInsert, ds->State());
  EXPECT_EQ(4, ds->FieldByName("qty")->AsInteger());
  EXPECT_EQ(2, ds->RecordCount());
  ds->FieldByName("name")->SetAsString("Tablet");
  ds->Post();
  EXPECT_EQ(3, ds->RecordCount());
}

// The two handlers stand for a data source that can refuse a change. Whatever they throw has to
// reach the caller with the edit, the stored row and the cursor as they were before the call.
TEST(DataState, FailedWriteBackKeepsTheEditAndTheRow) {
  auto ds = Orders();
  ds->Open();
  // The handlers capture this by reference, so flipping it later switches them between failing and
  // succeeding without assigning them again.
  bool fail = true;
  std::string seenOld, seenNew;
  // The handler gets the row before and after the change; index 1 is the name column, counted from
  // 0 in the order the columns were defined.
  ds->OnApplyUpdate = [&](const TMemRow& oldRow, TMemRow& newRow) {
    seenOld = Str(oldRow.Values[1].AsString());
    seenNew = Str(newRow.Values[1].AsString());
    if (fail) throw EDatabaseError("Lost connection");
  };
  ds->OnApplyDelete = [&](const TMemRow&) {
    if (fail) throw EDatabaseError("Row is locked");
  };
  ds->Edit();
  ds->FieldByName("name")->SetAsString("Phone 2");
  EXPECT_EQ("Lost connection", ErrorOf([&] { ds->Post(); }));
  EXPECT_EQ("Phone", seenOld);
  EXPECT_EQ("Phone 2", seenNew);
  // The dataset stays in edit mode with the typed text, so nothing has to be entered again after a
  // lost connection.
  EXPECT_EQ(dsEdit, ds->State());
  EXPECT_EQ("Phone 2", Str(ds->FieldByName("name")->AsString()));
  ds->Cancel();
  // Cancel brings back the stored name, which proves that the failed Post did not write to the
  // row.
  EXPECT_EQ("Phone", Str(ds->FieldByName("name")->AsString()));

  EXPECT_EQ("Row is locked", ErrorOf([&] { ds->Delete(); }));
  EXPECT_EQ(2, ds->RecordCount());
  EXPECT_EQ("Phone", Str(ds->FieldByName("name")->AsString()));

  // The error handler can retry once the cause is gone, or abort quietly.
  int calls = 0;
  // daRetry runs the delete once more. The handler clears the cause first; if it answered daRetry
  // with the cause still there, the same error would come back to it.
  ds->OnDeleteError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
    ++calls;
    fail = false;
    action = daRetry;
  };
  ds->Delete();
  // One call means that the second attempt went through without an error.
  EXPECT_EQ(1, calls);
  EXPECT_EQ(1, ds->RecordCount());
  fail = true;
  // daAbort replaces the original error with EAbort, and the edit again stays open. The remaining
  // record is Laptop, as Phone was deleted above.
  ds->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
  ds->Edit();
  ds->FieldByName("name")->SetAsString("Phone 2");
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(dsEdit, ds->State());
}

TEST(DataState, ReadOnlyDatasetRefusesChanges) {
  auto ds = Orders();
  ds->SetReadOnly(true);
  ds->Open();
  EXPECT_FALSE(ds->CanModify());
  EXPECT_FALSE(ds->FieldByName("qty")->CanModify());
  // All four ways to start a change are refused at the call itself, so the dataset never leaves
  // browse mode.
  for (auto op : std::vector<std::function<void()>>{[&] { ds->Edit(); }, [&] { ds->Insert(); }, [&] { ds->Append(); },
                                                    [&] { ds->Delete(); }})
    EXPECT_EQ("Orders: Cannot modify a read-only dataset", ErrorOf(op));
  EXPECT_EQ(dsBrowse, ds->State());
  EXPECT_EQ(2, ds->RecordCount());
}

TEST(DataState, PersistentAndDefaultFields) {
  auto ds = Orders();
  // Default fields: one per column, freed on close.
  ds->Open();
  EXPECT_TRUE(ds->DefaultFields());
  EXPECT_EQ(4, ds->FieldCount());
  // The class of a default field follows the column type, and size and required flag are taken
  // over from the definition.
  EXPECT_NE(nullptr, dynamic_cast<TAutoIncField*>(ds->FieldByName("id")));
  EXPECT_NE(nullptr, dynamic_cast<TWideStringField*>(ds->FieldByName("name")));
  EXPECT_EQ(20, ds->FieldByName("name")->Size());
  EXPECT_TRUE(ds->FieldByName("name")->Required());
  ds->Close();
  EXPECT_EQ(0, ds->FieldCount());

  // Declared fields: only those exist, and they stay.
  TComponent owner(nullptr);
  // These fields belong to owner and not to the dataset. As owner is declared after ds, it is
  // destroyed first, and the fields go while the dataset still exists.
  auto* qty = new TIntegerField(&owner);
  qty->SetFieldName("qty");
  qty->SetDataSet(ds.get());
  auto* name = new TWideStringField(&owner);
  name->SetFieldName("name");
  name->SetDataSet(ds.get());
  ds->Open();
  EXPECT_FALSE(ds->DefaultFields());
  EXPECT_EQ(2, ds->FieldCount());
  EXPECT_EQ(qty, ds->FieldByName("qty"));
  EXPECT_EQ(2, qty->AsInteger());
  // FieldNo is the position of the column in the source, counted from 1: id, name, qty gives 3.
  // The field itself comes first in the dataset's own list, so the two numbers must not be mixed
  // up.
  EXPECT_EQ(3, qty->FieldNo());
  ds->Close();
  EXPECT_EQ(2, ds->FieldCount());

  // A declared field the source lacks makes the open fail.
  auto* missing = new TStringField(&owner);
  missing->SetFieldName("colour");
  missing->SetDataSet(ds.get());
  EXPECT_EQ("Orders: Field 'colour' not found", ErrorOf([&] { ds->Open(); }));
  // The failed open leaves the dataset closed, so it can be opened again as soon as the field is
  // gone.
  EXPECT_FALSE(ds->Active());
  // Freeing the field also removes it from the dataset; otherwise the next Open would fail in the
  // same way.
  delete missing;
  ds->Open();
  EXPECT_TRUE(ds->Active());
  // Freeing a declared field takes it out of the dataset.
  ds->Close();
  delete name;
  EXPECT_EQ(1, ds->FieldCount());
}

TEST(DataState, FieldIndexMovesTheField) {
  auto ds = Orders();
  ds->Open();
  TField* price = ds->FieldByName("price");
  price->SetIndex(0);
  EXPECT_EQ(price, ds->Fields()[0]);
  EXPECT_EQ(0, price->Index());
  // Moving a field changes its place in the list only; it still reads the price column.
  EXPECT_EQ(10.5, price->AsFloat());
  QStringList names;
  ds->GetFieldNames(names);
  // The names come in field order, so the moved one is first and the rest keep their sequence.
  EXPECT_EQ(QStringList({"price", "id", "name", "qty"}), names);
}

TEST(DataState, FieldValuesByNameList) {
  auto ds = Orders();
  ds->Open();
  // Several names give an array with one element per name, while a single name gives the plain
  // value, as with price below.
  const Variant v = ds->FieldValues("name;qty");
  ASSERT_TRUE(VarIsArray(v));
  EXPECT_EQ("Phone", Str(VarToStr(v[0])));
  EXPECT_EQ(2, v[1].AsInteger());
  EXPECT_EQ(10.5, ds->FieldValues("price").AsDouble());
  ds->Edit();
  // A blank after the semicolon is not taken as part of the name.
  ds->SetFieldValues("name; qty", VarArrayOf({"Watch", 9}));
  EXPECT_EQ("Watch", Str(ds->FieldByName("name")->AsString()));
  EXPECT_EQ(9, ds->FieldByName("qty")->AsInteger());
  std::vector<TField*> list;
  ds->GetFieldList(list, "qty;id");
  // Asserted because list[1] is read next. The order is that of the request, qty before id, and
  // not that of the columns.
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("id", Str(list[1]->FieldName()));
}

TEST(DataState, NewRecordDefaultsAndAFailingOnNewRecord) {
  auto ds = Orders();
  ds->Open();
  // The handler runs inside Append, when the new record can already take values but does not yet
  // count as modified.
  ds->OnNewRecord = [](TDataSet* d) { d->FieldByName("qty")->SetAsInteger(1); };
  ds->Append();
  EXPECT_EQ(1, ds->FieldByName("qty")->AsInteger());
  EXPECT_FALSE(ds->Modified());  // defaults don't count as a change
  // A new record has no earlier version, so OldValue is Null even for a field with a default.
  EXPECT_TRUE(VarIsNull(ds->FieldByName("qty")->OldValue()));
  ds->Next();  // an untouched new record is dropped when leaving it
  EXPECT_EQ(dsBrowse, ds->State());
  EXPECT_EQ(2, ds->RecordCount());

  ds->OnNewRecord = [](TDataSet*) { throw EDatabaseError("No defaults"); };
  // Puts the cursor on a known record, to check that the failed insert returns to it.
  ds->First();
  EXPECT_THROW(ds->Insert(), EDatabaseError);
  // An exception from the handler undoes the insert that had begun: the state, the count and the
  // current record are as before.
  EXPECT_EQ(dsBrowse, ds->State());
  EXPECT_EQ(2, ds->RecordCount());
  EXPECT_EQ("Phone", Str(ds->FieldByName("name")->AsString()));
}
