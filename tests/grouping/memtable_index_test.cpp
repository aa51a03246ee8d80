// Key indexes: order, lookups, unique keys, and the upkeep of the items as
// the records list changes.

#include "memtable_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <random>

// Keeps a key index honest against the records list it is built on. The tests fill an empty
// two-field store, put an index on one or both fields, change the list and then look at the
// index's (key text, record position) pairs. Those pairs hold positions, so a change to one record
// can shift the items of others. The expected pairs are either written out or taken from a second
// index built from scratch, which makes the rebuild the yardstick for the step-by-step upkeep.
class MemTableIndex : public RussianFormatSettings {
 protected:
  void SetUp() override {
    // The override hides the base fixture's SetUp, so its settings apply only through this call.
    RussianFormatSettings::SetUp();
    Table = MakeTable({{"Id", ftInteger}, {"Name", ftString, 20}});
    List = Table->RecordsList();
  }
  // Sets the key fields and uniqueness before activation, so the items are built once with the
  // final settings. Rows already in the list are taken in at that point. The list's index
  // collection creates the index, and callers never delete the pointer.
  TMTIndexEh* AddIndex(const char* Fields, bool Unique = false) {
    TMTIndexEh* index = List->Indexes()->Add();
    index->SetFields(QString::fromUtf8(Fields));
    index->SetUnical(Unique);
    index->SetActive(true);
    return index;
  }
  // The items a rebuilt index would hold: what upkeep must arrive at.
  static std::vector<std::pair<String, int>> Rebuilt(TMTIndexEh* Index) {
    // Only the fields are set before the items are read, without the SetActive step of AddIndex.
    // The pairs are copied out before the smart pointer frees the index.
    auto fresh = TMTIndexEh::CreateApart(Index->RecordsList());
    fresh->SetFields(Index->Fields());
    return IndexItems(fresh.get());
  }
  // List below is borrowed from this store and is valid only while Table lives.
  std::unique_ptr<TMemTableDataEh> Table;
  TRecordsListEh* List = nullptr;
};

using Items = std::vector<std::pair<String, int>>;

TEST_F(MemTableIndex, ItemsAreInKeyOrder) {
  for (int id : {3, 1, 2}) AddRow(Table.get(), {id, "x"});
  TMTIndexEh* index = AddIndex("Id");
  EXPECT_EQ(IndexItems(index), (Items{{"1", 1}, {"2", 2}, {"3", 0}}));
  int pos = -1;
  // The two lookups answer in different units: key 2 is item 1 of the index, while key 3 is item 2
  // but is reported as record 0.
  EXPECT_TRUE(index->FindKeyValueIndex(2, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(index->FindRecordIndexByKey(3, pos));
  EXPECT_EQ(pos, 0);
  EXPECT_FALSE(index->FindKeyValueIndex(0, pos));
  EXPECT_EQ(pos, 0);  // where 0 would go
  // A key above all others gets the position past the last item, here 3.
  EXPECT_FALSE(index->FindKeyValueIndex(10, pos));
  EXPECT_EQ(pos, 3);

  // An insertion at the front moves every position up.
  TMemoryRecordEh* rec = List->NewRecord();
  rec->SetDataValue(0, dvvValueEh, 0);
  List->InsertRecord(0, rec);
  EXPECT_EQ(IndexItems(index), (Items{{"0", 0}, {"1", 2}, {"2", 3}, {"3", 1}}));
  // Position 1 now holds key 3, the list being 0, 3, 1, 2. Its item goes, and the records behind
  // it drop from 2 and 3 to 1 and 2.
  List->DeleteRecord(1);
  EXPECT_EQ(IndexItems(index), (Items{{"0", 0}, {"1", 1}, {"2", 2}}));
}

TEST_F(MemTableIndex, NullsAndCompositeKeys) {
  AddRow(Table.get(), {2, "b"});
  AddRow(Table.get(), {Null(), "a"});
  AddRow(Table.get(), {2, "a"});
  TMTIndexEh* byId = AddIndex("Id");
  // Null sorts ahead of the numbers, and the two equal keys follow record order, 0 before 2.
  EXPECT_EQ(IndexItems(byId), (Items{{"<null>", 1}, {"2", 0}, {"2", 2}}));
  TMTIndexEh* byBoth = AddIndex("Id;Name");
  ASSERT_EQ(byBoth->Count(), 3);
  EXPECT_EQ(byBoth->Item(1)->RecIndex, 2);  // (2, "a") before (2, "b")
  int pos = -1;
  // A composite key is passed as an array with one value per key field, in the order of the field
  // list.
  EXPECT_TRUE(byBoth->FindRecordIndexByKey(VarArrayOf({2, "b"}), pos));
  EXPECT_EQ(pos, 0);
  // Text that cannot be compared with integer keys raises an error instead of counting as not
  // found.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { byId->FindKeyValueIndex("abc", pos); }),
            "TMTIndexEh.FindKeyValueIndex: values is not comparable.");
}

TEST_F(MemTableIndex, UniqueKeysAreRefusedBeforeTheListChanges) {
  AddRow(Table.get(), {1, "a"});
  AddRow(Table.get(), {2, "b"});
  AddIndex("Id", true);
  TMemoryRecordEh* rec = List->NewRecord();
  rec->SetDataValue(0, dvvValueEh, 2);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->Post(); }), "Unique key violation \r FieldNames: Id\r Value: \"2\"");
  EXPECT_EQ(List->Count(), 2);
  // The refused record never joined the list, so it has to be cancelled here, which frees it.
  rec->Cancel();

  TMemoryRecordEh* first = List->Rec(0);
  first->Edit();
  first->SetDataValue(0, dvvValueEh, 2);
  // An edit that runs into a taken key is refused with a different message from an insertion.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { first->Post(); }), "Unical key violation 2");
  // Puts key 1 back, so the edit below starts from a valid record.
  first->Cancel();
  EditRow(Table.get(), 0, 1, "same key, new name");  // its own key is no violation

  // A Null key equals a Null key.
  AddRow(Table.get(), {Null(), "n"});
  TMemoryRecordEh* second = List->NewRecord();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { second->Post(); }), "Unique key violation \r FieldNames: Id\r Value: \"\"");
  second->Cancel();

  // Id 2 is already taken, so this index would refuse the next record first. Lifting its
  // uniqueness leaves the refusal to the pair index.
  List->Indexes()->Items(0)->SetUnical(false);
  TMTIndexEh* pair = AddIndex("Id;Name", true);
  TMemoryRecordEh* third = List->NewRecord();
  third->SetDataValues("Id;Name", dvvValueEh, VarArrayOf({2, "b"}));
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { third->Post(); }),
            "Unique key violation \r FieldNames: Id;Name\r Value: \"2, b\"");
  third->Cancel();
  EXPECT_EQ(pair->Count(), 3);
}

TEST_F(MemTableIndex, MatchingRecordsAndFindingIndexes) {
  for (const char* name : {"b", "a", "b", "c", "b"}) AddRow(Table.get(), {1, name});
  TMTIndexEh* index = AddIndex("Name");
  std::vector<TMemoryRecordEh*> recs;
  index->FillMatchedRecsList("b", recs);
  ASSERT_EQ(recs.size(), 3u);
  // The positions are sorted before comparing, so the test does not depend on the order in which
  // matches are returned.
  std::vector<int> positions;
  for (TMemoryRecordEh* r : recs) positions.push_back(r->Index());
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int>{0, 2, 4}));
  recs.clear();
  index->FillMatchedRecsList("z", recs);
  EXPECT_TRUE(recs.empty());

  // Field names are matched without regard to case, and a field list with no index gives nullptr.
  EXPECT_EQ(List->Indexes()->GetIndexForFields("NAME"), index);
  EXPECT_EQ(List->Indexes()->GetIndexForFields("Id"), nullptr);

  index->SetActive(false);
  EXPECT_EQ(index->Count(), 0);
  AddRow(Table.get(), {1, "a"});  // not kept while inactive
  EXPECT_EQ(index->Count(), 0);
  index->SetActive(true);
  // Activation rebuilds from the whole list: five rows from the start plus the one added while
  // inactive.
  EXPECT_EQ(index->Count(), 6);
}

TEST_F(MemTableIndex, EqualKeysUpdateTheRecordsOwnItem) {
  // With four equal keys the key alone cannot tell which item belongs to a record, so upkeep has
  // to go by the record as well.
  for (int i = 0; i < 4; ++i) AddRow(Table.get(), {i, "same"});
  TMTIndexEh* index = AddIndex("Name");
  EditRow(Table.get(), 2, 1, "other");
  EXPECT_EQ(IndexItems(index), (Items{{"other", 2}, {"same", 0}, {"same", 1}, {"same", 3}}));
  List->DeleteRecord(1);
  // Removing record 1 moves "other" from 2 to 1 and the last "same" from 3 to 2.
  EXPECT_EQ(IndexItems(index), (Items{{"other", 1}, {"same", 0}, {"same", 2}}));

  // Marked deleted, then reverted: the item goes and comes back for that
  // record alone.
  List->SetCachedUpdates(true);
  List->DeleteRecord(2);
  // With cached updates the record is only marked and keeps its place, so no other position moves.
  EXPECT_EQ(IndexItems(index), (Items{{"other", 1}, {"same", 0}}));
  List->RevertRecord(2);
  EXPECT_EQ(IndexItems(index), (Items{{"other", 1}, {"same", 0}, {"same", 2}}));
  List->DeleteRecord(0);
  List->MergeChangeLog();  // the deleted record leaves the list
  EXPECT_EQ(IndexItems(index), (Items{{"other", 0}, {"same", 1}}));
  EXPECT_EQ(IndexItems(index), Rebuilt(index));

  // A record inserted before the last one while that one is marked deleted
  // (and has no item): the items after it still move up.
  List->DeleteRecord(1);
  EXPECT_EQ(IndexItems(index), (Items{{"other", 0}}));
  TMemoryRecordEh* rec = List->NewRecord();
  rec->SetDataValue(1, dvvValueEh, "new");
  List->InsertRecord(0, rec);
  // The list is now "new", "other" and the marked "same", so "other" moves from 0 to 1.
  EXPECT_EQ(IndexItems(index), (Items{{"new", 0}, {"other", 1}}));
  // Drops the inserted record and brings the marked one back, which returns both positions to
  // their earlier values.
  List->CancelUpdates();
  EXPECT_EQ(IndexItems(index), (Items{{"other", 0}, {"same", 1}}));
}

TEST_F(MemTableIndex, UpkeepMatchesARebuildThroughRandomChanges) {
  TMTIndexEh* byName = AddIndex("Name");
  TMTIndexEh* byBoth = AddIndex("Name;Id");
  // The fixed seed lets a failing step be reproduced. Three names and ten ids make equal keys
  // frequent.
  std::mt19937 random(20240601);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const char* names[] = {"a", "b", "c"};
  for (int step = 0; step < 400; ++step) {
    const int count = List->Count();
    // An empty list forces an insertion, since pick(0) would divide by zero. Two of the five
    // actions insert, so the list tends to grow.
    const int action = count == 0 ? 0 : pick(5);
    if (action <= 1) {
      TMemoryRecordEh* rec = List->NewRecord();
      rec->SetDataValue(0, dvvValueEh, pick(10));
      rec->SetDataValue(1, dvvValueEh, names[pick(3)]);
      // count + 1 choices include the place after the last record.
      List->InsertRecord(pick(count + 1), rec);
    } else if (action == 2) {
      const int field = pick(2);
      EditRow(Table.get(), pick(count), field, field == 1 ? Variant(names[pick(3)]) : Variant(pick(10)));
    } else if (action == 3) {
      List->DeleteRecord(pick(count));
    } else {
      List->Move(pick(count), pick(count));
    }
    // Comparing after each step makes the reported step the one that broke the index.
    ASSERT_EQ(IndexItems(byName), Rebuilt(byName)) << "step " << step;
    ASSERT_EQ(IndexItems(byBoth), Rebuilt(byBoth)) << "step " << step;
  }
}

TEST_F(MemTableIndex, ALargeIndexStaysInOrder) {
  // Enough items for many blocks, arriving ascending, descending and at
  // random, then thinned out: the index must equal a rebuilt one.
  TMTIndexEh* byId = AddIndex("Id");
  std::mt19937 random(7);
  auto add = [&](int id, int position) {
    TMemoryRecordEh* rec = List->NewRecord();
    rec->SetDataValue(0, dvvValueEh, id);
    List->InsertRecord(position, rec);
  };
  // These three loops insert 6000 records, and the deletions that follow leave 3500.
  for (int i = 0; i < 1500; ++i) add(i, List->Count());
  for (int i = 0; i < 1500; ++i) add(-i, 0);
  for (int i = 0; i < 3000; ++i) add(int(random() % 5000u), int(random() % unsigned(List->Count() + 1)));
  for (int i = 0; i < 2500; ++i) List->DeleteRecord(int(random() % unsigned(List->Count())));
  for (int i = 0; i < 500; ++i) EditRow(Table.get(), int(random() % unsigned(List->Count())), 0, int(random() % 5000u));
  ASSERT_EQ(byId->Count(), List->Count());
  EXPECT_EQ(IndexItems(byId), Rebuilt(byId));
  int pos = -1;
  for (int i = 0; i < byId->Count(); i += 97) {
    ASSERT_TRUE(byId->FindKeyValueIndex(byId->KeyValue(i), pos));
    EXPECT_EQ(MTCompareKeys(byId->KeyValue(pos), byId->KeyValue(i)), 0);
    EXPECT_LE(pos, i);  // the first of equal keys
  }
}

TEST_F(MemTableIndex, IndexesFollowTheStructure) {
  for (int id : {2, 1}) AddRow(Table.get(), {id, QStringLiteral("R%1").arg(id)});
  TMTIndexEh* byId = AddIndex("Id");
  TMTIndexEh* byName = AddIndex("Name");
  TMTDataStructEh* edited = Table->BeginRestruct();
  // Id goes to position 1 and falls back to 0 once Name is removed, so byId has to follow its
  // field by name through both shifts.
  edited->FieldByName("Id")->SetIndex(1);
  // Takes charge of the field object, which is freed at the end of the test, after it has left the
  // structure.
  std::unique_ptr<TMTDataFieldEh> name(edited->FieldByName("Name"));
  edited->RemoveField(name.get());
  Table->CommitRestruct();
  EXPECT_TRUE(byId->Active());
  EXPECT_EQ(IndexItems(byId), (Items{{"1", 1}, {"2", 0}}));
  EXPECT_FALSE(byName->Active());  // its field is gone
  AddRow(Table.get(), {0});
  EXPECT_EQ(IndexItems(byId), (Items{{"0", 2}, {"1", 1}, {"2", 0}}));
}

TEST_F(MemTableIndex, AnUnknownKeyFieldStopsChangesBeforeTheyHappen) {
  TMTIndexEh* index = AddIndex("Code");  // no records yet: nothing to look up
  TMemoryRecordEh* rec = List->NewRecord();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->Post(); }), "Field 'Code' not found");
  EXPECT_EQ(List->Count(), 0);
  rec->Cancel();
  // The index is still active, so naming an existing field is enough for the next row to be kept.
  index->SetFields("Name");
  AddRow(Table.get(), {1, "a"});
  EXPECT_EQ(index->Count(), 1);
}
