// The dataset over in-memory table data: instant reads, the view following
// every change of the table, its tree, aggregates, value lists, moving
// records, the receivers' filters and notifications.

#include "grouping/MemTableDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Lists.h"
#include "tests/grouping/memtable_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/grouping/print_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// Adds records through the records list, values in field order.
void AddRecords(TMemTableDataSetEh& Ds, const std::vector<std::vector<Variant>>& Rows) {
  for (const std::vector<Variant>& values : Rows) {
    TMemoryRecordEh* rec = Ds.RecordsList()->NewRecord();
    for (size_t i = 0; i < values.size(); ++i) rec->SetDataValue(int(i), dvvValueEh, values[i]);
    rec->Post();
  }
}

// Clients: id, name; open, with the names given (ids 1, 2, ...).
std::unique_ptr<TMemTableDataSetEh> MakeClients(const std::vector<const char*>& Names) {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("name", ftWideString, 30);
  ds->Open();
  std::vector<std::vector<Variant>> rows;
  for (size_t i = 0; i < Names.size(); ++i) rows.push_back({int(i + 1), Names[i]});
  AddRecords(*ds, rows);
  return ds;
}

// The view's values of one field, read row by row through instant reads.
String ViewTexts(TMemTableDataSetEh& Ds, const char* Field = "name") {
  String s;
  for (int row = 0; row < Ds.GetViewRecordCount(); ++row) {
    TMemTableInstantReadEh read(&Ds, row);
    if (!s.isEmpty()) s += ", ";
    s += Ds.FieldByName(Field)->AsString();
  }
  return s;
}

// The records list's values of one field, in list order.
String ListTexts(TMemTableDataSetEh& Ds, int Field = 1) {
  String s;
  for (int i = 0; i < Ds.RecordsList()->Count(); ++i) {
    if (!s.isEmpty()) s += ", ";
    s += VarToStr(Ds.RecordsList()->Rec(i)->GetDataValue(Field, dvvValueEh));
  }
  return s;
}

// A receiver that writes down what it hears.
class TRecordingReceiver : public IMemTableViewReceiverEh {
 public:
  String Log;
  void MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) override {
    static const char* kNames[] = {"ins", "chg", "del", "mov", "all"};
    if (!Log.isEmpty()) Log += ' ';
    Log += String::fromLatin1(kNames[Event]);
    if (Event == mtRowMovedEh)
      Log += String(" %1<%2").arg(RowNum).arg(OldRowNum);
    else if (Event != mtViewDataChangedEh)
      Log += ' ' + String::number(RowNum);
  }
  String Take() {
    String s = Log;
    Log.clear();
    return s;
  }
};

void SetName(TDataSet& Ds, const char* Name) { Ds.FieldByName("name")->SetAsString(Name); }

}  // namespace

// Texts of numbers as the program's users see them.
class MemTableDataSet : public RussianFormatSettings {};

TEST_F(MemTableDataSet, InstantReadsPairAndNest) {
  auto ds = MakeClients({"Anna", "Boris", "Vera", "Gleb", "Dina"});
  TField* name = ds->FieldByName("name");
  ds->SetRecNo(2);
  ds->InstantReadEnter(4);
  EXPECT_EQ(name->AsString(), "Dina");
  EXPECT_EQ(ds->GetInstantReadViewNo(), 4);
  EXPECT_EQ(ds->BookmarkToViewNo(ds->Bookmark()), 4) << "the bookmark is the record read";
  {
    ds->InstantReadEnter(0);
    EXPECT_EQ(name->AsString(), "Anna");
    ds->InstantReadEnter(1);  // the current row: the active record itself
    EXPECT_EQ(name->AsString(), "Boris");
    ds->InstantReadLeave();
    EXPECT_EQ(name->AsString(), "Anna");
    ds->InstantReadLeave();
  }
  EXPECT_EQ(name->AsString(), "Dina");
  ds->InstantReadLeave();
  EXPECT_EQ(name->AsString(), "Boris");
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 1);
  EXPECT_EQ(ds->GetInstantReadViewNo(), 1);
  ds->InstantReadLeave();  // one too many changes nothing
  EXPECT_EQ(name->AsString(), "Boris");

  // While a record is edited its row shows the edit; a write through another
  // row's read is refused and the edit stays.
  ds->Edit();
  SetName(*ds, "Bob");
  {
    TMemTableInstantReadEh read(ds.get(), 1);
    EXPECT_EQ(name->AsString(), "Bob");
  }
  {
    TMemTableInstantReadEh read(ds.get(), 3);
    EXPECT_EQ(name->AsString(), "Gleb");
    EXPECT_EQ(MessageOf([&] { SetName(*ds, "X"); }), "Dataset not in edit or insert mode");
  }
  EXPECT_EQ(name->AsString(), "Bob");
  ds->Post();
  EXPECT_EQ(ListTexts(*ds), "Anna, Bob, Vera, Gleb, Dina");

  // A failure inside a read leaves it.
  EXPECT_EQ(MessageOf([&] {
              TMemTableInstantReadEh read(ds.get(), 0);
              throw Exception("stop");
            }),
            "stop");
  EXPECT_EQ(name->AsString(), "Bob");
  EXPECT_EQ(MessageOf<EListError>([&] { ds->InstantReadEnter(5); }), "List index out of bounds (5)");
  EXPECT_EQ(MessageOf<EListError>([&] { ds->InstantReadEnter(-1); }), "List index out of bounds (-1)");
}

TEST_F(MemTableDataSet, ViewFollowsEveryChange) {
  auto ds = MakeClients({"Anna", "Boris", "Vera"});
  TRecordingReceiver receiver;
  ds->RegisterEventReceiver(&receiver);

  // Appending holds a row for the new record while it is edited.
  ds->Append();
  EXPECT_EQ(receiver.Take(), "ins 3");
  EXPECT_EQ(ds->GetViewRecordCount(), 4);
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 3);
  EXPECT_EQ(ds->RecordCount(), 3);
  SetName(*ds, "Gleb");
  EXPECT_EQ(ViewTexts(*ds), "Anna, Boris, Vera, Gleb");
  ds->Post();
  EXPECT_EQ(receiver.Take(), "chg 3");

  // Inserting in front of a record puts the record there in the list too.
  ds->SetRecNo(2);
  ds->Insert();
  EXPECT_EQ(receiver.Take(), "ins 1");
  SetName(*ds, "Dina");
  ds->Post();
  EXPECT_EQ(receiver.Take(), "chg 1");
  EXPECT_EQ(ListTexts(*ds), "Anna, Dina, Boris, Vera, Gleb");
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 1);
  ds->Insert();
  ds->Cancel();
  EXPECT_EQ(receiver.Take(), "ins 1 del 1");

  // Changes made on the records list directly reach the view and the
  // cursor, which stays on its record.
  TRecordsListEh* list = ds->RecordsList();
  list->Rec(0)->Edit();
  list->Rec(0)->SetDataValue(1, dvvValueEh, "Alla");
  list->Rec(0)->Post();
  AddRecords(*ds, {{9, "Egor"}});
  list->Move(5, 0);
  EXPECT_EQ(receiver.Take(), "chg 0 ins 5 mov 0<5");
  EXPECT_EQ(ViewTexts(*ds), "Egor, Alla, Dina, Boris, Vera, Gleb");
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Dina");
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 2);

  // The filter leaves records out as they change.
  ds->SetFilter("name <> 'X'");
  ds->SetFiltered(true);
  EXPECT_EQ(receiver.Take(), "all");
  list->Rec(4)->Edit();
  list->Rec(4)->SetDataValue(1, dvvValueEh, "X");
  list->Rec(4)->Post();
  EXPECT_EQ(receiver.Take(), "del 4");
  EXPECT_EQ(ViewTexts(*ds), "Egor, Alla, Dina, Boris, Gleb");
  list->Rec(4)->Edit();
  list->Rec(4)->SetDataValue(1, dvvValueEh, "Vera");
  list->Rec(4)->Post();
  EXPECT_EQ(receiver.Take(), "ins 4");

  // A new filter makes the first record current; deleting it makes the
  // next one current.
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 0);
  ds->Delete();
  EXPECT_EQ(receiver.Take(), "del 0");
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Alla");
  EXPECT_EQ(ListTexts(*ds), "Alla, Dina, Boris, Vera, Gleb");
  ds->UnregisterEventReceiver(&receiver);
  ds->EmptyTable();
  EXPECT_EQ(receiver.Take(), "");
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), -1);
}

TEST_F(MemTableDataSet, SortedViewAndCachedDeletes) {
  auto ds = MakeClients({"Boris", "anna", "Vera"});
  ds->SetSortOrder("name");
  EXPECT_EQ(ViewTexts(*ds), "anna, Boris, Vera");
  ds->SetSortOrder("name DESC, id");
  EXPECT_EQ(ViewTexts(*ds), "Vera, Boris, anna");
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Boris") << "the current record stays current";
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 1);
  AddRecords(*ds, {{4, "Dina"}});
  EXPECT_EQ(ViewTexts(*ds), "Vera, Dina, Boris, anna");
  EXPECT_EQ(MessageOf([&] { ds->SetSortOrder("missing"); }), "Field 'missing' not found");
  EXPECT_EQ(ds->SortOrder(), "name DESC, id");

  // A record deleted under cached updates leaves the view until the changes
  // are cancelled.
  ds->RecordsList()->SetCachedUpdates(true);
  ds->Locate("name", "Boris", TLocateOptions());
  ds->Delete();
  EXPECT_EQ(ViewTexts(*ds), "Vera, Dina, anna");
  EXPECT_EQ(ds->RecordsList()->Count(), 4);
  ds->RecordsList()->CancelUpdates();
  EXPECT_EQ(ViewTexts(*ds), "Vera, Dina, Boris, anna");
}

TEST_F(MemTableDataSet, RefusedPostKeepsTheInsert) {
  auto ds = MakeClients({"Anna"});
  TMTIndexEh* index = ds->RecordsList()->Indexes()->Add();
  index->SetFields("id");
  index->SetUnical(true);
  index->SetActive(true);
  ds->Append();
  ds->FieldByName("id")->SetAsInteger(1);
  SetName(*ds, "Twin");
  EXPECT_FALSE(MessageOf([&] { ds->Post(); }).isEmpty());
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_EQ(ds->RecordsList()->Count(), 1);
  ds->FieldByName("id")->SetAsInteger(2);
  ds->Post();
  EXPECT_EQ(ListTexts(*ds), "Anna, Twin");
  EXPECT_EQ(ds->GetViewRecordCount(), 2);
}

TEST_F(MemTableDataSet, LookupAndLocateLeaveOrMoveTheCursor) {
  auto ds = MakeClients({"Anna", "Boris", "Vera"});
  EXPECT_EQ(ds->Lookup("id", 3, "name").AsString(), "Vera");
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_TRUE(ds->Lookup("id", 7, "name").IsNull());
  EXPECT_TRUE(ds->Locate("name", "bor", TLocateOptions{loPartialKey, loCaseInsensitive}));
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_FALSE(ds->Locate("name", "Gleb", TLocateOptions()));
  EXPECT_EQ(ds->RecNo(), 2);
}

namespace {

// The device catalogue: types, their brands, the brands' models.
std::unique_ptr<TMemTableDataSetEh> MakeCatalogue() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("parent", ftInteger);
  ds->FieldDefs().Add("name", ftWideString, 30);
  ds->TreeList()->SetKeyFieldName("id");
  ds->TreeList()->SetRefParentFieldName("parent");
  ds->TreeList()->SetActive(true);
  ds->Open();
  const Variant none = Variant::Null();
  AddRecords(*ds, {{1, none, "Phones"},
                   {2, 1, "Apple"},
                   {3, 2, "iPhone 12"},
                   {4, 2, "iPhone 13"},
                   {5, 1, "Samsung"},
                   {6, 5, "Galaxy S21"},
                   {7, none, "Laptops"},
                   {8, 7, "Lenovo"},
                   {9, 8, "ThinkPad X1"}});
  return ds;
}

// The levels of the view's rows.
String Levels(TMemTableDataSetEh& Ds) {
  String s;
  for (int row = 0; row < Ds.GetViewRecordCount(); ++row) {
    TMemTableInstantReadEh read(&Ds, row);
    s += String::number(Ds.GetTreeNodeLevel());
  }
  return s;
}

}  // namespace

TEST_F(MemTableDataSet, TreeLevelsAndExpanding) {
  auto ds = MakeCatalogue();
  EXPECT_TRUE(ds->GetTreeViewMode());
  EXPECT_EQ(ViewTexts(*ds), "Phones, Laptops");
  EXPECT_EQ(Levels(*ds), "11");
  EXPECT_TRUE(ds->GetTreeNodeHasChildren());
  EXPECT_FALSE(ds->GetTreeNodeExpanded());

  EXPECT_EQ(ds->SetTreeNodeExpanded(0, true), 0);
  EXPECT_EQ(ds->SetTreeNodeExpanded(1, true), 0);
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Samsung, Laptops");
  EXPECT_EQ(Levels(*ds), "123321");
  {
    // iPhone 13: the last of Apple's models; Apple and Phones have later
    // siblings.
    TMemTableInstantReadEh read(ds.get(), 3);
    EXPECT_EQ(ds->GetTreeNodeLevel(), 3);
    EXPECT_FALSE(ds->GetTreeNodeHasChildren());
    EXPECT_FALSE(ds->GetTreeLevelHasNextSibling(3));
    EXPECT_TRUE(ds->GetTreeLevelHasNextSibling(2));
    EXPECT_TRUE(ds->GetTreeLevelHasNextSibling(1));
    EXPECT_EQ(ds->GetPrevTreeNodeLevel(), 3);
    EXPECT_EQ(ds->GetNextTreeNodeLevel(), 2);
  }
  {
    TMemTableInstantReadEh read(ds.get(), 5);
    EXPECT_FALSE(ds->GetTreeLevelHasNextSibling(1));
    EXPECT_EQ(ds->GetNextTreeNodeLevel(), -1);
  }

  // Collapsing over the current record makes the node's record current and
  // returns its record number; expanding again shows the branch as it was.
  ASSERT_TRUE(ds->Locate("name", "iPhone 13", TLocateOptions()));
  EXPECT_EQ(ds->SetTreeNodeExpanded(0, false), 1);
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Phones");
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 0);
  EXPECT_EQ(ViewTexts(*ds), "Phones, Laptops");
  EXPECT_EQ(ds->SetTreeNodeExpanded(0, true), 0);
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Samsung, Laptops");
  // A collapse that leaves the current record shown keeps it.
  ASSERT_TRUE(ds->Locate("name", "Samsung", TLocateOptions()));
  EXPECT_EQ(ds->SetTreeNodeExpanded(1, false), 0);
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Samsung");
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 2);
  EXPECT_EQ(ds->SetTreeNodeExpanded(1, true), 0);
  EXPECT_EQ(ds->SetTreeNodeExpanded(2, true), 0) << "a leaf has nothing to show";
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Samsung, Laptops");
}

// The current record keeps its place as a node above, at or below it is
// expanded or collapsed: rows after the node move by the rows that came in
// or went, rows before it stay.
TEST_F(MemTableDataSet, CurrentRecordFollowsExpandingAndCollapsing) {
  struct TStep {
    int Row;
    bool Expand;
    const char* Current;
    int CurrentRow;
    const char* View;
  };
  auto ds = MakeCatalogue();
  ASSERT_TRUE(ds->Locate("name", "Laptops", TLocateOptions()));
  const TStep steps[] = {
      {0, true, "Laptops", 3, "Phones, Apple, Samsung, Laptops"},
      {1, true, "Laptops", 5, "Phones, Apple, iPhone 12, iPhone 13, Samsung, Laptops"},
      {4, true, "Laptops", 6, "Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Laptops"},
      {6, true, "Laptops", 6, "Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Laptops, Lenovo"},
      {0, false, "Laptops", 1, "Phones, Laptops, Lenovo"},
      {0, true, "Laptops", 6, "Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Laptops, Lenovo"},
      {7, true, "Laptops", 6,
       "Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Laptops, Lenovo, ThinkPad X1"},
      {1, false, "Laptops", 4, "Phones, Apple, Samsung, Galaxy S21, Laptops, Lenovo, ThinkPad X1"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(testing::Message() << "row " << step.Row << (step.Expand ? " expanded" : " collapsed"));
    EXPECT_EQ(ds->SetTreeNodeExpanded(step.Row, step.Expand), 0);
    EXPECT_EQ(ViewTexts(*ds), step.View);
    EXPECT_EQ(ds->FieldByName("name")->AsString(), step.Current);
    EXPECT_EQ(ds->GetCurrentRecordViewNo(), step.CurrentRow);
  }
  // A record above the node stays where it is; one inside the collapsed
  // branch gives way to the node.
  ASSERT_TRUE(ds->Locate("name", "Apple", TLocateOptions()));
  EXPECT_EQ(ds->SetTreeNodeExpanded(4, false), 0);
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 1);
  EXPECT_EQ(ds->SetTreeNodeExpanded(4, true), 0);
  ASSERT_TRUE(ds->Locate("name", "ThinkPad X1", TLocateOptions()));
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 6);
  EXPECT_EQ(ds->SetTreeNodeExpanded(4, false), 5);
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Laptops");
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 4);
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, Samsung, Galaxy S21, Laptops");
}

TEST_F(MemTableDataSet, PostedRecordShowsInTheTree) {
  auto ds = MakeCatalogue();
  ds->Append();
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 2);
  ds->FieldByName("id")->SetAsInteger(30);
  ds->FieldByName("parent")->SetAsInteger(2);
  SetName(*ds, "iPhone 14");
  ds->Post();
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, iPhone 14, Samsung, Laptops");
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "iPhone 14");
  EXPECT_EQ(ds->GetCurrentRecordViewNo(), 4);
  EXPECT_EQ(Levels(*ds), "1233321");
}

TEST_F(MemTableDataSet, TreeFollowsItsData) {
  auto ds = MakeCatalogue();
  for (int row = 0; row < ds->GetViewRecordCount(); ++row) ds->SetTreeNodeExpanded(row, true);
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Laptops, Lenovo, ThinkPad X1");

  // A new parent moves the record with its branch; the expanded nodes stay
  // expanded.
  ASSERT_TRUE(ds->Locate("name", "Lenovo", TLocateOptions()));
  ds->Edit();
  ds->FieldByName("parent")->SetAsInteger(1);
  ds->Post();
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Lenovo, ThinkPad X1, Laptops");
  EXPECT_EQ(ds->FieldByName("name")->AsString(), "Lenovo");

  // A filtered tree keeps the way to every record that passes.
  ds->SetFilter("name = 'Galaxy S21' or name = 'Laptops'");
  ds->SetFiltered(true);
  EXPECT_EQ(ViewTexts(*ds), "Phones, Samsung, Galaxy S21, Laptops");
  EXPECT_EQ(Levels(*ds), "1231");
  ds->SetFiltered(false);

  // Parents that point at each other can't reach the top: one of them is
  // made a top node.
  const Variant none = Variant::Null();
  AddRecords(*ds, {{20, 21, "Loop A"}, {21, 20, "Loop B"}, {22, 99, "Orphan"}});
  EXPECT_EQ(ds->GetViewRecordCount(), 11) << "Loop B under the collapsed Loop A";
  String tops;
  for (int row = 0; row < ds->GetViewRecordCount(); ++row) {
    TMemTableInstantReadEh read(ds.get(), row);
    if (ds->GetTreeNodeLevel() == 1) tops += ds->FieldByName("name")->AsString() + ' ';
  }
  EXPECT_EQ(tops, "Phones Laptops Loop A Orphan ");

  // Off, the tree is a list in the records' order.
  ds->TreeList()->SetActive(false);
  EXPECT_FALSE(ds->GetTreeViewMode());
  EXPECT_EQ(ds->GetViewRecordCount(), 12);
  EXPECT_EQ(Levels(*ds), "000000000000");
}

TEST_F(MemTableDataSet, AggregatesOfTheView) {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("amount", ftCurrency);
  ds->FieldDefs().Add("weight", ftFloat);
  ds->FieldDefs().Add("qty", ftInteger);
  ds->Open();
  const Variant none = Variant::Null();
  AddRecords(*ds, {{Currency::FromDouble(10.5), 1.25, 2}, {none, 2.5, 3}, {Currency::FromDouble(4), none, 6}});
  const TAggrFunctionsEh all{agfSumEh, agfCountEh, agfAvgEh, agfMinEh, agfMaxEh};
  struct TCase {
    const char* Field;
    const char* Sum;
    int Count;
    const char* Avg;
    const char* Min;
    const char* Max;
  };
  const TCase cases[] = {
      {"amount", "14,5", 2, "7,25", "4", "10,5"},
      {"weight", "3,75", 2, "1,875", "1,25", "2,5"},
      {"qty", "11", 3, "3,6667", "2", "6"},
  };
  for (const TCase& c : cases) {
    TAggrResultsEh r;
    ds->GetAggregatesValues(c.Field, all, r);
    SCOPED_TRACE(c.Field);
    EXPECT_EQ(VarToStr(r[agfSumEh]), c.Sum);
    EXPECT_EQ(r[agfCountEh].AsInteger(), c.Count);
    EXPECT_EQ(VarToStr(r[agfAvgEh]), c.Avg);
    EXPECT_EQ(VarToStr(r[agfMinEh]), c.Min);
    EXPECT_EQ(VarToStr(r[agfMaxEh]), c.Max);
  }
  TAggrResultsEh r;
  ds->GetAggregatesValues("", TAggrFunctionsEh{agfCountEh}, r);
  EXPECT_EQ(r[agfCountEh].AsInteger(), 3);
  EXPECT_TRUE(r[agfSumEh].IsNull()) << "only what was asked";
  ds->SetFilter("qty > 2");
  ds->SetFiltered(true);
  ds->GetAggregatesValues("amount", TAggrFunctionsEh{agfSumEh, agfCountEh}, r);
  EXPECT_EQ(VarToStr(r[agfSumEh]), "4");
  EXPECT_EQ(r[agfCountEh].AsInteger(), 1);
  ds->SetFilter("qty > 100");
  ds->GetAggregatesValues("amount", all, r);
  EXPECT_EQ(r[agfCountEh].AsInteger(), 0);
  EXPECT_TRUE(r[agfSumEh].IsNull());
  EXPECT_TRUE(r[agfMinEh].IsNull());
  EXPECT_EQ(MessageOf([&] { ds->GetAggregatesValues("missing", all, r); }), "Field 'missing' not found");
}

TEST_F(MemTableDataSet, DistinctValuesOfEveryRecord) {
  auto ds = MakeClients({"Vera", "Anna", "Vera", "Boris"});
  ds->SetFilter("name = 'Anna'");
  ds->SetFiltered(true);
  std::shared_ptr<IMemTableDataFieldValueListEh> list = ds->GetFieldValueList("name");
  EXPECT_EQ(list->GetValues()->CommaText(), "Anna,Boris,Vera");
  ds->RecordsList()->Rec(1)->Edit();
  ds->RecordsList()->Rec(1)->SetDataValue(1, dvvValueEh, "Gleb");
  ds->RecordsList()->Rec(1)->Post();
  EXPECT_EQ(list->GetValues()->CommaText(), "Boris,Gleb,Vera");
  EXPECT_EQ(ds->GetFieldValueList("missing")->GetValues()->Count(), 0);
  ds.reset();
  EXPECT_EQ(list->GetValues()->Count(), 0) << "the list outlives its dataset";
}

TEST_F(MemTableDataSet, MoveRecordsInTheList) {
  auto ds = MakeClients({"Anna", "Boris", "Vera", "Gleb"});
  auto bookmarkOf = [&](int Row) {
    TMemTableInstantReadEh read(ds.get(), Row);
    return ds->Bookmark();
  };
  const std::vector<TBookmark> annaAndVera{bookmarkOf(2), bookmarkOf(0)};
  EXPECT_TRUE(ds->MoveRecords(annaAndVera, 4, 0, true));
  EXPECT_EQ(ListTexts(*ds), "Anna, Boris, Vera, Gleb");
  EXPECT_TRUE(ds->MoveRecords(annaAndVera, 4, 0, false));
  EXPECT_EQ(ListTexts(*ds), "Boris, Anna, Vera, Gleb");
  EXPECT_EQ(ViewTexts(*ds), "Boris, Anna, Vera, Gleb");
  EXPECT_TRUE(ds->MoveRecords({bookmarkOf(0)}, 99, 0, false));
  EXPECT_EQ(ViewTexts(*ds), "Anna, Vera, Gleb, Boris");
  ds->SetSortOrder("name");
  EXPECT_FALSE(ds->MoveRecords({bookmarkOf(0)}, 3, 0, true)) << "a sorted view keeps its order";
}

TEST_F(MemTableDataSet, MoveRecordsInTheTree) {
  auto ds = MakeCatalogue();
  for (int row = 0; row < ds->GetViewRecordCount(); ++row) ds->SetTreeNodeExpanded(row, true);
  auto bookmarkOf = [&](const char* Name) {
    EXPECT_TRUE(ds->Locate("name", Name, TLocateOptions()));
    return ds->Bookmark();
  };
  // Rows: Phones, Apple, iPhone 12, iPhone 13, Samsung, Galaxy S21, Laptops,
  // Lenovo, ThinkPad X1. Lenovo dropped before Samsung at level 2 becomes a
  // brand of phones between Apple and Samsung.
  const TBookmark lenovo = bookmarkOf("Lenovo");
  EXPECT_FALSE(ds->MoveRecords({bookmarkOf("Phones")}, 3, 3, true)) << "not under itself";
  EXPECT_FALSE(ds->MoveRecords({lenovo}, 5, 5, true)) << "deeper than under the row above";
  EXPECT_FALSE(ds->MoveRecords({lenovo}, 5, 0, true));
  EXPECT_TRUE(ds->MoveRecords({lenovo}, 5, 2, false));
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Lenovo, ThinkPad X1, Samsung, Galaxy S21, Laptops");
  EXPECT_EQ(Levels(*ds), "123323231");
  // At level 1 after the last row: a top node at the end.
  EXPECT_TRUE(ds->MoveRecords({bookmarkOf("Galaxy S21")}, 10, 1, false));
  EXPECT_EQ(ViewTexts(*ds), "Phones, Apple, iPhone 12, iPhone 13, Lenovo, ThinkPad X1, Samsung, Laptops, Galaxy S21");
  EXPECT_TRUE(ds->FieldByName("parent")->IsNull());
}

TEST_F(MemTableDataSet, ReceiversFiltersAndTheirBracket) {
  auto ds = MakeClients({"Anna", "Boris", "Vera"});
  TRecordingReceiver receiver;
  ds->RegisterEventReceiver(&receiver);
  ds->RegisterEventReceiver(&receiver);  // once only
  String skip = "Boris";
  const int handle = ds->AddFilterProc(
      [&](TDataSet* DataSet, bool& Accept) { Accept = DataSet->FieldByName("name")->AsString() != skip; }, nullptr);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(ViewTexts(*ds), "Anna, Vera");
  skip = "Anna";
  ds->UpdateFilterProc(
      handle, [&](TDataSet* DataSet, bool& Accept) { Accept = DataSet->FieldByName("name")->AsString() != skip; },
      nullptr);
  EXPECT_EQ(ViewTexts(*ds), "Boris, Vera");
  ds->RemoveFilterProc(handle);
  EXPECT_EQ(ViewTexts(*ds), "Anna, Boris, Vera");
  EXPECT_EQ(receiver.Take(), "all all all");

  // Inside the bracket the changes are held back and come out as one.
  ds->BeginGroupingStructChange();
  ds->BeginGroupingStructChange();
  AddRecords(*ds, {{4, "Gleb"}, {5, "Dina"}});
  ds->EndGroupingStructChange(false);
  EXPECT_EQ(receiver.Take(), "");
  ds->EndGroupingStructChange(false);
  EXPECT_EQ(receiver.Take(), "all");
  ds->BeginGroupingStructChange();
  ds->EndGroupingStructChange(false);
  EXPECT_EQ(receiver.Take(), "");
  ds->BeginGroupingStructChange();
  ds->EndGroupingStructChange(true);
  EXPECT_EQ(receiver.Take(), "all");
  ds->UnregisterEventReceiver(&receiver);
}

TEST_F(MemTableDataSet, RecordRefsAndBookmarks) {
  auto ds = MakeClients({"Anna", "Boris", "Vera"});
  ds->SetRecNo(3);
  TObject* vera = ds->GetCurrentRecordRef();
  const TBookmark bookmark = ds->Bookmark();
  ds->First();
  ds->GotoRecordRef(vera);
  EXPECT_EQ(ds->RecNo(), 3);
  ds->First();
  ds->GotoBookmark(bookmark);
  EXPECT_EQ(ds->RecNo(), 3);
  EXPECT_EQ(ds->BookmarkToViewNo(bookmark), 2);
  ds->Delete();
  EXPECT_EQ(ds->BookmarkToViewNo(bookmark), -1);
  EXPECT_FALSE(ds->BookmarkValid(bookmark));
  ds->GotoRecordRef(vera);  // a record that left: nothing happens
  EXPECT_EQ(ds->RecNo(), 2);
}

TEST_F(MemTableDataSet, RecordsFetchedOnDemand) {
  auto ds = MakeClients({});
  int next = 1, asked = 0;
  ds->OnFetchRecords = [&](TMemTableDataSetEh* Sender, int Count, bool& ProviderEOF) {
    ++asked;
    for (int i = 0; (Count < 0 || i < Count) && next <= 10; ++i, ++next) AddRecords(*Sender, {{next, "R"}});
    ProviderEOF = next > 10;
  };
  ds->SetProviderEOF(false);
  EXPECT_EQ(ds->FetchRecords(4), 4);
  EXPECT_EQ(ds->GetViewRecordCount(), 4);
  EXPECT_EQ(ds->FetchRecords(-1), 6);
  EXPECT_TRUE(ds->ProviderEOF());
  EXPECT_EQ(ds->FetchRecords(-1), 0);
  EXPECT_EQ(asked, 2);
}
