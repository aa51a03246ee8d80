// The bookmark list over an in-memory dataset: the order kept by the
// dataset's bookmark comparison, the one-entry cache of Find, Refresh and
// Delete against the dataset, the hooks a subclass hears, and index errors.
#include "controls/BookmarkList.h"

#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Counts the dataset's bookmark comparisons.
class CountingDataSet : public TTestDataSet {
 public:
  mutable int Compares = 0;
  int CompareBookmarks(const TBookmark& A, const TBookmark& B) const override {
    ++Compares;
    return TTestDataSet::CompareBookmarks(A, B);
  }
};

// A list over a dataset that records what it is told.
class TestList : public TBMListEh {
 public:
  explicit TestList(TDataSet* DS) : FDataSet(DS) {}
  int Changes = 0, Invalidates = 0, States = 0;

  void ListChanged(TObject* Sender) override {
    ++Changes;
    TBMListEh::ListChanged(Sender);
  }

 protected:
  TDataSet* GetDataSet() override { return FDataSet; }
  void Invalidate() override { ++Invalidates; }
  void UpdateState() override { ++States; }

 private:
  TDataSet* FDataSet;
};

class BookmarkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DS.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    for (int i = 1; i <= 10; ++i) DS.AddRecord({i, QStringLiteral("row %1").arg(i)});
    DS.Open();
    List = std::make_unique<TestList>(&DS);
    List->LinkActive(true);
  }
  TBookmark BookmarkOf(int Id) {
    DS.Locate("id", Id, {});
    return DS.GetBookmark();
  }
  // The ids of the listed records, in list order.
  std::vector<int> Ids() {
    std::vector<int> ids;
    const TBookmark saved = DS.GetBookmark();
    for (int i = 0; i < List->Count(); ++i) {
      DS.GotoBookmark(List->Items(i));
      ids.push_back(DS.FieldByName("id")->AsInteger());
    }
    DS.GotoBookmark(saved);
    return ids;
  }

  CountingDataSet DS;
  std::unique_ptr<TestList> List;
};

}  // namespace

TEST_F(BookmarkListTest, SelectingKeepsTheDatasetOrder) {
  for (int id : {7, 2, 9, 4, 2}) {
    DS.Locate("id", id, {});
    List->SetCurrentRowSelected(true);  // twice for 2: listed once
  }
  EXPECT_EQ(Ids(), (std::vector<int>{2, 4, 7, 9}));
  DS.Locate("id", 4, {});
  EXPECT_TRUE(List->CurrentRowSelected());
  List->SetCurrentRowSelected(false);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 7, 9}));
  DS.Locate("id", 5, {});
  const int changes = List->Changes;
  List->SetCurrentRowSelected(false);  // not listed: nothing changes
  EXPECT_EQ(List->Changes, changes);
  EXPECT_EQ(List->IndexOf(BookmarkOf(9)), 2);
  EXPECT_EQ(List->IndexOf(BookmarkOf(3)), -1);
}

TEST_F(BookmarkListTest, FindAsksTheDatasetOnceForTheSameBookmark) {
  // An empty list answers without the dataset.
  int index = 5;
  DS.Compares = 0;
  EXPECT_FALSE(List->Find(BookmarkOf(3), index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(DS.Compares, 0);
  for (int id : {1, 3, 5, 7}) List->AppendItem(BookmarkOf(id));
  const TBookmark five = BookmarkOf(5);
  EXPECT_TRUE(List->Find(five, index));
  EXPECT_EQ(index, 2);
  const int compares = DS.Compares;
  ASSERT_GT(compares, 0);
  // The very same bookmark again: the cache answers.
  EXPECT_TRUE(List->Find(five, index));
  EXPECT_EQ(DS.Compares, compares);
  // An equal bookmark of its own is looked up.
  EXPECT_TRUE(List->Find(BookmarkOf(5), index));
  EXPECT_GT(DS.Compares, compares);
  // A change of the list forgets the answer.
  List->DeleteItem(0);
  const int after = DS.Compares;
  EXPECT_TRUE(List->Find(five, index));
  EXPECT_EQ(index, 1);
  EXPECT_GT(DS.Compares, after);
  // The insertion point of a bookmark that is not listed.
  EXPECT_FALSE(List->Find(BookmarkOf(6), index));
  EXPECT_EQ(index, 2);
}

TEST_F(BookmarkListTest, IndexErrors) {
  List->AppendItem(BookmarkOf(1));
  List->InsertItem(1, BookmarkOf(2));  // at Count: appends
  EXPECT_EQ(List->Count(), 2);
  struct Bad {
    std::function<void()> Call;
    int Index;
  } bad[] = {
      {[&] { List->InsertItem(3, BookmarkOf(3)); }, 3},
      {[&] { List->InsertItem(-1, BookmarkOf(3)); }, -1},
      {[&] { List->DeleteItem(2); }, 2},
      {[&] { List->Items(2); }, 2},
      {[&] { List->Items(-1); }, -1},
      {[&] { List->SetItems(5, BookmarkOf(3)); }, 5},
  };
  for (const Bad& b : bad) {
    try {
      b.Call();
      ADD_FAILURE() << b.Index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(b.Index));
    }
  }
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
}

TEST_F(BookmarkListTest, RefreshDropsWhatTheDatasetNoLongerHas) {
  for (int id : {2, 4, 6}) List->AppendItem(BookmarkOf(id));
  // Nothing to do: no change, no repaint, but the state and the cursor.
  int changes = List->Changes, invalidates = List->Invalidates, states = List->States;
  EXPECT_FALSE(List->Refresh());
  EXPECT_EQ(List->Changes, changes);
  EXPECT_EQ(List->Invalidates, invalidates);
  EXPECT_EQ(List->States, states + 1);
  // Record 4 goes from the dataset.
  DS.Locate("id", 4, {});
  DS.Delete();
  changes = List->Changes;
  EXPECT_TRUE(List->Refresh());
  EXPECT_EQ(Ids(), (std::vector<int>{2, 6}));
  EXPECT_GT(List->Changes, changes);
  EXPECT_EQ(List->Invalidates, invalidates + 1);
}

TEST_F(BookmarkListTest, SelectAllAndDeleteWorkOnTheDataset) {
  DS.Locate("id", 3, {});
  List->SelectAll();
  EXPECT_EQ(List->Count(), 10);
  EXPECT_EQ(DS.FieldByName("id")->AsInteger(), 3);  // back where it was
  List->Clear();
  for (int id : {8, 3, 5}) {
    DS.Locate("id", id, {});
    List->SetCurrentRowSelected(true);
  }
  List->Delete();
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(DS.RecordCount(), 7);
  EXPECT_FALSE(DS.Locate("id", 5, {}));
  EXPECT_FALSE(DS.ControlsDisabled());
}

// Selecting every record lists none of them: the list keeps the records
// taken out since, answers for each record as a full list would, and lists
// the records only when asked for them by index.
TEST_F(BookmarkListTest, SelectAllKeepsTheRecordsTakenOutOnly) {
  DS.Locate("id", 3, {});
  int scrolls = 0;
  DS.AfterScroll = [&](TDataSet*) { ++scrolls; };
  DS.Compares = 0;
  const int changes = List->Changes;
  List->SelectAll();
  EXPECT_EQ(0, scrolls) << "no walk over the records";
  EXPECT_EQ(0, DS.Compares);
  EXPECT_EQ(changes + 1, List->Changes);
  EXPECT_TRUE(List->AllSelected());
  EXPECT_FALSE(List->Empty());
  EXPECT_EQ(10, List->Count());
  EXPECT_TRUE(List->CurrentRowSelected());

  // Taken out and put back by the current record, as Ctrl+click does.
  for (int id : {4, 7, 9}) {
    DS.Locate("id", id, {});
    List->SetCurrentRowSelected(false);
  }
  DS.Locate("id", 7, {});
  List->SetCurrentRowSelected(true);
  List->SetCurrentRowSelected(true);  // already selected: no change
  EXPECT_TRUE(List->AllSelected());
  EXPECT_EQ(2u, List->Deselected().size());
  EXPECT_EQ(8, List->Count());
  for (int id = 1; id <= 10; ++id) EXPECT_EQ(id != 4 && id != 9, List->RowSelected(BookmarkOf(id))) << id;

  // A record taken out that leaves the dataset is no longer among them.
  DS.Locate("id", 9, {});
  DS.Delete();
  EXPECT_TRUE(List->Refresh());
  EXPECT_EQ(1u, List->Deselected().size());
  EXPECT_EQ(8, List->Count());

  // Asked by index, the list holds every selected record in order.
  DS.Locate("id", 5, {});
  scrolls = 0;
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 10}));
  EXPECT_FALSE(List->AllSelected());
  EXPECT_EQ(5, DS.FieldByName("id")->AsInteger()) << "the cursor back where it was";
  EXPECT_EQ(8, List->Count());
  int index = -1;
  EXPECT_TRUE(List->Find(BookmarkOf(6), index));
  EXPECT_EQ(4, index);
}

// Taking every record out of a selection of all leaves nothing selected;
// an empty dataset gives nothing to select.
TEST_F(BookmarkListTest, EveryRecordTakenOutOfSelectAllLeavesNoSelection) {
  List->SelectAll();
  for (int id = 1; id <= 10; ++id) {
    EXPECT_FALSE(List->Empty()) << id;
    DS.Locate("id", id, {});
    List->SetCurrentRowSelected(false);
  }
  EXPECT_TRUE(List->Empty());
  EXPECT_FALSE(List->AllSelected());
  EXPECT_EQ(0, List->Count());
  List->SelectAll();
  List->Clear();
  EXPECT_TRUE(List->Empty());
  EXPECT_FALSE(List->AllSelected());

  CountingDataSet empty;
  empty.AddFieldDef("id", ftInteger);
  empty.Open();
  TestList none(&empty);
  none.LinkActive(true);
  none.SelectAll();
  EXPECT_FALSE(none.AllSelected());
  EXPECT_TRUE(none.Empty());
}

TEST_F(BookmarkListTest, ClosedLinkAndEmptyClear) {
  const int changes = List->Changes, invalidates = List->Invalidates;
  List->Clear();  // empty: nobody hears of it
  EXPECT_EQ(List->Changes, changes);
  EXPECT_EQ(List->Invalidates, invalidates);
  List->LinkActive(false);
  for (auto call : std::vector<std::function<void()>>{[&] { List->CurrentRow(); }, [&] { List->CurrentRowSelected(); },
                                                      [&] { List->SetCurrentRowSelected(true); }}) {
    try {
      call();
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
  }
  // A list of no dataset is a plain container.
  TBMListEh plain;
  plain.AppendItem(TBookmark("a"));
  plain.AppendItem(TBookmark("b"));
  EXPECT_EQ(plain.Count(), 2);
  EXPECT_THROW(plain.IndexOf(TBookmark("c")), Exception);
  EXPECT_FALSE(plain.Refresh());
}

TEST_F(BookmarkListTest, CustomSortFollowsThePivot) {
  for (int id : {5, 1, 9, 3, 7, 2, 8}) List->AppendItem(BookmarkOf(id));
  int calls = 0;
  // Descending by id through the dataset.
  List->CustomSort(&DS, [&](TBMListEh* L, TDataSet* D, int I1, int I2) {
    ++calls;
    D->GotoBookmark(L->Items(I1));
    const int a = D->FieldByName("id")->AsInteger();
    D->GotoBookmark(L->Items(I2));
    const int b = D->FieldByName("id")->AsInteger();
    return b - a;
  });
  EXPECT_EQ(Ids(), (std::vector<int>{9, 8, 7, 5, 3, 2, 1}));
  EXPECT_GT(calls, 0);
  // One item: the comparison is never asked.
  List->Clear();
  List->AppendItem(BookmarkOf(1));
  calls = 0;
  List->CustomSort(&DS, [&](TBMListEh*, TDataSet*, int, int) { return ++calls, 0; });
  EXPECT_EQ(calls, 0);
}

TEST(BookmarkListSearch, FindFromTheLastAnswerAgreesWithABinarySearchAndWalksCheaply) {
  // 600 records; listed: every record (a paint pass over everything
  // selected) or every third one (misses between the hits).
  CountingDataSet ds;
  ds.AddFieldDef("id", ftInteger);
  constexpr int records = 600;
  for (int i = 1; i <= records; ++i) ds.AddRecord({i});
  ds.Open();
  std::vector<TBookmark> marks;
  for (ds.First(); !ds.Eof(); ds.Next()) marks.push_back(ds.GetBookmark());
  struct Case {
    const char* Name;
    int Every;
  };
  for (const Case& c : {Case{"all listed", 1}, Case{"every third listed", 3}}) {
    SCOPED_TRACE(c.Name);
    TestList list(&ds);
    list.LinkActive(true);
    std::vector<int> listed;
    for (int i = 0; i < records; i += c.Every) {
      list.AppendItem(marks[size_t(i)]);
      listed.push_back(i);
    }
    // The questions: forwards, backwards, and jumping about.
    std::vector<int> order;
    for (int i = 0; i < records; ++i) order.push_back(i);
    for (int i = records - 1; i >= 0; --i) order.push_back(i);
    for (int i = 0, x = 17; i < 300; ++i, x = (x * 37 + 11) % records) order.push_back(x);
    for (int record : order) {
      int index = -1;
      // A copy of its own, so that the one-entry cache does not answer.
      const TBookmark mark(marks[size_t(record)].constData(), marks[size_t(record)].size());
      const bool found = list.Find(mark, index);
      const auto at = std::lower_bound(listed.begin(), listed.end(), record);
      ASSERT_EQ(index, int(at - listed.begin())) << "record " << record;
      ASSERT_EQ(found, at != listed.end() && *at == record) << "record " << record;
    }
    // One record after the other costs a few comparisons each, not a
    // search over the whole list.
    int index = -1;
    list.Find(TBookmark(marks[0].constData(), marks[0].size()), index);
    ds.Compares = 0;
    for (int i = 1; i < records; ++i) list.Find(TBookmark(marks[size_t(i)].constData(), marks[size_t(i)].size()), index);
    EXPECT_LE(ds.Compares, 3 * (records - 1));
  }
}
