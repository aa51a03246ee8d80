// Navigation, the buffer window that data links see, and bookmarks.

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One dataset of 20 records seen through two data sources, each with its own recording link. The
// links share a log, so the order in which they are notified can be compared too. The log is
// declared before the links because their initializers take its address, and it therefore outlives
// them.
struct WindowFixture {
  std::unique_ptr<TTestDataSet> ds{MakeNumberedDataSet(20)};
  TDataSource srcA{nullptr};
  TDataSource srcB{nullptr};
  Log log;
  TRecordingLink a{&log, "A"};
  TRecordingLink b{&log, "B"};
  // A bufB of 0 leaves the second link detached, for tests that need only one window. The buffer
  // counts are set before attaching, so the dataset knows each window size from the start.
  WindowFixture(int bufA, int bufB) {
    srcA.SetDataSet(ds.get());
    srcB.SetDataSet(ds.get());
    a.SetBufferCount(bufA);
    a.SetDataSource(&srcA);
    if (bufB > 0) {
      b.SetBufferCount(bufB);
      b.SetDataSource(&srcB);
    }
  }
  // Detaches both links while the log, the sources and the dataset all still exist; the members
  // are destroyed only after this body has run.
  ~WindowFixture() {
    a.SetDataSource(nullptr);
    b.SetDataSource(nullptr);
  }
};

// Reads the row that is active at the moment, which is not the cursor's record while a link has
// switched ActiveRecord.
int Id(TDataSet* ds) { return ds->FieldByName("id")->AsInteger(); }

}  // namespace

TEST(DataWindow, NavigationAndMoveByCountsAtBothEnds) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(5));
  ds->Open();
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(1, Id(ds.get()));
  // Operations other than MoveBy have no distance to report and return 0, so moved is only
  // meaningful for the MoveBy steps.
  struct Step {
    std::function<int(TDataSet*)> op;
    int moved, id;
    bool bof, eof;
  };
  // The steps form one path and each starts where the last one ended, so they can't be reordered.
  // Eof and Bof mean that a move ran against the end, not that the cursor is on the last or first
  // record: MoveBy(10) from 3 moves 2, stops at 5 and sets Eof, whereas SetRecNo(99) is clamped to
  // 5 with Eof false.
  const Step steps[] = {
      {[](TDataSet* d) { return d->MoveBy(2); }, 2, 3, false, false},
      {[](TDataSet* d) { return d->MoveBy(10); }, 2, 5, false, true},  // stops at the end
      {[](TDataSet* d) { return d->MoveBy(1); }, 0, 5, false, true},   // already at Eof
      {[](TDataSet* d) { return d->MoveBy(-1); }, -1, 4, false, false},
      {[](TDataSet* d) { return d->MoveBy(-10); }, -3, 1, true, false},
      {[](TDataSet* d) { return d->MoveBy(-1); }, 0, 1, true, false},
      {[](TDataSet* d) { return d->MoveBy(0); }, 0, 1, true, false},
      {[](TDataSet* d) {
         d->Last();
         return 0;
       },
       0, 5, false, true},
      {[](TDataSet* d) {
         d->Next();
         return 0;
       },
       0, 5, false, true},
      {[](TDataSet* d) {
         d->First();
         return 0;
       },
       0, 1, true, false},
      {[](TDataSet* d) {
         d->Prior();
         return 0;
       },
       0, 1, true, false},
      {[](TDataSet* d) {
         d->SetRecNo(4);
         return 0;
       },
       0, 4, false, false},
      {[](TDataSet* d) {
         d->SetRecNo(99);
         return 0;
       },
       0, 5, false, false},  // clamped
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(s.moved, s.op(ds.get()));
    EXPECT_EQ(s.id, Id(ds.get()));
    // The rows are numbered from 1 without gaps, so id and record number have to agree.
    EXPECT_EQ(s.id, ds->RecNo());
    EXPECT_EQ(s.bof, ds->Bof());
    EXPECT_EQ(s.eof, ds->Eof());
  }
  EXPECT_EQ(5, ds->RecordCount());
  EXPECT_TRUE(ds->IsSequenced());
}

TEST(DataWindow, EmptyDatasetIsBofAndEof) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftInteger);
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  // Moving in an empty dataset reports 0 and does not raise.
  EXPECT_EQ(0, ds.MoveBy(3));
  EXPECT_EQ(0, ds.RecordCount());
  // The field can be read without any record and gives Null.
  EXPECT_TRUE(ds.FieldByName("id")->IsNull());
  EXPECT_TRUE(ds.Bookmark().isEmpty());
}

// A link with 5 buffers over 20 records, and a second link with 3 buffers on
// another data source of the same dataset. Each step checks both links'
// ActiveRecord and what they heard; the dataset keeps 5 buffers.
TEST(DataWindow, TwoLinksFollowTheCursor) {
  WindowFixture f(5, 3);
  f.ds->Open();
  // The dataset keeps as many buffers as its largest link asks for, and the link with 3 sees a
  // part of them.
  EXPECT_EQ(5, f.ds->BufferCount());
  EXPECT_EQ(5, f.a.RecordCount());
  EXPECT_EQ(3, f.b.RecordCount());
  f.log.clear();

  // heard lists the notifications in order. The number in DataSetScrolled is how many rows that
  // link's own window moved: 0 when only the active row changed, negative towards the start.
  struct Step {
    const char* what;
    std::function<void(TDataSet*)> op;
    int recNo, activeA, activeB;
    Log heard;
  };
  auto next = [](TDataSet* d) { d->Next(); };
  auto prior = [](TDataSet* d) { d->Prior(); };
  // With A on 5 rows and B on 3, the same move can differ for each. At "Next 3" A goes from row 2
  // to 3 within records 1 to 5, while B is on its last row and shifts by 1. For MoveBy(-12) from
  // 20, A goes from records 16..20 to 8..12, which is -8, and B from 18..20 to 8..10, which is
  // -10. First, Last and RecNo replace the window and give DataSetChanged; a move that goes
  // nowhere gives no event.
  const Step steps[] = {
      {"Next 1", next, 2, 1, 1, {"A.DataSetScrolled(0)", "B.DataSetScrolled(0)"}},
      {"Next 2", next, 3, 2, 2, {"A.DataSetScrolled(0)", "B.DataSetScrolled(0)"}},
      {"Next 3", next, 4, 3, 2, {"A.DataSetScrolled(0)", "B.DataSetScrolled(1)"}},
      {"Next 4", next, 5, 4, 2, {"A.DataSetScrolled(0)", "B.DataSetScrolled(1)"}},
      {"Next 5", next, 6, 4, 2, {"A.DataSetScrolled(1)", "B.DataSetScrolled(1)"}},
      {"Next 6", next, 7, 4, 2, {"A.DataSetScrolled(1)", "B.DataSetScrolled(1)"}},
      {"Next 7", next, 8, 4, 2, {"A.DataSetScrolled(1)", "B.DataSetScrolled(1)"}},
      {"Prior 1", prior, 7, 3, 1, {"A.DataSetScrolled(0)", "B.DataSetScrolled(0)"}},
      {"Prior 2", prior, 6, 2, 0, {"A.DataSetScrolled(0)", "B.DataSetScrolled(0)"}},
      {"Prior 3", prior, 5, 1, 0, {"A.DataSetScrolled(0)", "B.DataSetScrolled(-1)"}},
      {"Last", [](TDataSet* d) { d->Last(); }, 20, 4, 2, {"A.DataSetChanged", "B.DataSetChanged"}},
      {"MoveBy(-12)",
       [](TDataSet* d) { EXPECT_EQ(-12, d->MoveBy(-12)); },
       8,
       0,
       0,
       {"A.DataSetScrolled(-8)", "B.DataSetScrolled(-10)"}},
      {"First", [](TDataSet* d) { d->First(); }, 1, 0, 0, {"A.DataSetChanged", "B.DataSetChanged"}},
      {"MoveBy(-12) at the start", [](TDataSet* d) { EXPECT_EQ(0, d->MoveBy(-12)); }, 1, 0, 0, {}},
      {"RecNo := 10", [](TDataSet* d) { d->SetRecNo(10); }, 10, 2, 2, {"A.DataSetChanged", "B.DataSetChanged"}},
      {"MoveBy(12)",
       [](TDataSet* d) { EXPECT_EQ(10, d->MoveBy(12)); },
       20,
       4,
       2,
       {"A.DataSetScrolled(8)", "B.DataSetScrolled(10)"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared per step, so heard is compared with the events of this step alone.
    f.log.clear();
    s.op(f.ds.get());
    EXPECT_EQ(s.recNo, f.ds->RecNo());
    EXPECT_EQ(s.activeA, f.a.ActiveRecord());
    EXPECT_EQ(s.activeB, f.b.ActiveRecord());
    EXPECT_EQ(s.heard, f.log);
    // The row under each link's ActiveRecord is the current record.
    EXPECT_EQ(WindowNames(f.a)[size_t(f.a.ActiveRecord())], "Name " + std::to_string(s.recNo));
    EXPECT_EQ(WindowNames(f.b)[size_t(f.b.ActiveRecord())], "Name " + std::to_string(s.recNo));
  }
}

TEST(DataWindow, ActiveRecordSwitchReadsRowsWithoutEventsOrMoves) {
  WindowFixture f(5, 0);
  f.ds->Open();
  f.ds->MoveBy(7);  // window: records 4..8, current 8
  f.log.clear();
  int scrolls = 0;
  f.ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  // Collecting the names reads every row of the window; the empty log checked further down covers
  // these reads as well.
  EXPECT_EQ((std::vector<std::string>{"Name 4", "Name 5", "Name 6", "Name 7", "Name 8"}), WindowNames(f.a));
  // Row 1 of the window 4..8 is record 5, and field reads are redirected to it until ActiveRecord
  // is set back.
  f.a.SetActiveRecord(1);
  EXPECT_EQ(5, f.ds->FieldByName("id")->AsInteger());
  EXPECT_EQ(5, f.ds->RecNo());  // the row being read
  // The caller has to restore the row itself; index 4 is where the current record 8 lies.
  f.a.SetActiveRecord(4);
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(0, scrolls);
  EXPECT_EQ(8, f.ds->RecNo());
  // Valid rows are 0 to 4. The refused switch must not leave the reads pointing at another row.
  EXPECT_THROW(f.a.SetActiveRecord(5), EListError);
  EXPECT_EQ(8, f.ds->RecNo());
}

TEST(DataWindow, ActiveRecordScopePutsTheCurrentRecordBackHoweverItEnds) {
  WindowFixture f(5, 0);
  f.ds->Open();
  f.ds->MoveBy(7);  // window: records 4..8, current 8
  {
    // Row 0 is record 4. The scope remembers the active row, and its destructor puts it back at
    // the closing brace, so no explicit restore is needed.
    TActiveRecordScope row(f.a, 0);
    EXPECT_EQ(4, Id(f.ds.get()));
  }
  EXPECT_EQ(8, Id(f.ds.get()));
  EXPECT_THROW(
      {
        TActiveRecordScope row(f.a, 2);
        EXPECT_EQ(6, Id(f.ds.get()));
        f.ds->FieldByName("colour");  // a painter that fails half-way
      },
      EDatabaseError);
  // The exception left the block before its end, and unwinding the scope still brought the current
  // record back.
  EXPECT_EQ(8, Id(f.ds.get()));
  EXPECT_EQ(4, f.a.ActiveRecord());
  // A record outside the window raises before anything changes.
  EXPECT_THROW(TActiveRecordScope(f.a, 5), EListError);
  EXPECT_EQ(8, Id(f.ds.get()));
}

TEST(DataWindow, GrowingTheBufferCountAtTheEndFetchesEarlierRecords) {
  WindowFixture f(5, 0);
  f.ds->Open();
  f.ds->Last();
  // The window holds records 16 to 20 and nothing follows them, so the three extra rows have to
  // come from before: 13 to 20, with record 20 at index 7.
  f.a.SetBufferCount(8);
  EXPECT_EQ(8, f.ds->BufferCount());
  EXPECT_EQ(8, f.a.RecordCount());
  EXPECT_EQ(7, f.a.ActiveRecord());
  EXPECT_EQ(20, f.ds->RecNo());
  EXPECT_EQ("Name 13", WindowNames(f.a).front());
  // Shrinking must keep the current record inside the window, so the rows at the front are given
  // up and 18 to 20 remain.
  f.a.SetBufferCount(3);
  EXPECT_EQ(3, f.ds->BufferCount());
  EXPECT_EQ(2, f.a.ActiveRecord());
  EXPECT_EQ((std::vector<std::string>{"Name 18", "Name 19", "Name 20"}), WindowNames(f.a));
}

TEST(DataWindow, BookmarksSurviveDeletesAndInsertsOfOtherRecords) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(10));
  ds->Open();
  ds->SetRecNo(7);
  const TBookmark seven = ds->Bookmark();
  ds->SetRecNo(3);
  const TBookmark three = ds->GetBookmark();
  // The result is the order of the two records: 1 when the first argument lies later, -1 when
  // earlier, 0 for the same one.
  EXPECT_EQ(1, ds->CompareBookmarks(seven, three));
  EXPECT_EQ(-1, ds->CompareBookmarks(three, seven));
  EXPECT_EQ(0, ds->CompareBookmarks(seven, seven));
  // An empty bookmark sorts before a real one.
  EXPECT_EQ(-1, ds->CompareBookmarks(TBookmark(), seven));

  // Delete records before the bookmarked one and insert another.
  ds->First();
  // After the first delete the cursor is on the following record, so the second call removes id 2
  // without a move in between.
  ds->Delete();  // id 1
  ds->Delete();  // id 2
  EXPECT_EQ(3, ds->FieldByName("id")->AsInteger());
  // The new record goes in front of the current one, id 3, and so becomes number 1.
  ds->Insert();
  ds->FieldByName("name")->SetAsString("New");
  ds->Post();
  EXPECT_EQ(1, ds->RecNo());

  // A bookmark identifies the record and not its position; record 7 is found again although its
  // number has changed to 6.
  ds->GotoBookmark(seven);
  EXPECT_EQ(7, ds->FieldByName("id")->AsInteger());
  EXPECT_EQ(6, ds->RecNo());  // 2 deleted, 1 inserted before it
  EXPECT_TRUE(ds->BookmarkValid(three));

  ds->GotoBookmark(three);
  // The cursor moves on to id 4 here, which is the position the failing GotoBookmark below must
  // keep.
  ds->Delete();
  EXPECT_FALSE(ds->BookmarkValid(three));
  EXPECT_TRUE(ds->BookmarkValid(seven));
  EXPECT_THROW(ds->GotoBookmark(three), EDatabaseError);
  EXPECT_EQ(4, ds->FieldByName("id")->AsInteger());  // position kept after the failure
}

TEST(DataWindow, DeleteMovesToTheNextRecordOrThePreviousAtTheEnd) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(3));
  ds->Open();
  ds->Next();
  // Deleting 2 moves to 3. Deleting 3, now the last, falls back to 1. Deleting that leaves the
  // dataset empty, and one more Delete raises because there is no record.
  ds->Delete();
  EXPECT_EQ(3, ds->FieldByName("id")->AsInteger());
  ds->Delete();
  EXPECT_EQ(1, ds->FieldByName("id")->AsInteger());
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(0, ds->RecordCount());
  EXPECT_THROW(ds->Delete(), EDatabaseError);
}

TEST(DataWindow, UnsequencedDatasetHasNoRecordNumbers) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->SetSequenced(false);
  ds->Open();
  ds->Next();
  EXPECT_FALSE(ds->IsSequenced());
  // Without sequence numbers RecNo answers -1 instead of raising; counting and moving still work.
  EXPECT_EQ(-1, ds->RecNo());
  EXPECT_EQ(4, ds->RecordCount());
  EXPECT_EQ(2, ds->FieldByName("id")->AsInteger());
}

// A window smaller than the data refills its buffers on every step: each
// text must read back as stored (ASCII, Cyrillic, empty, null, characters
// beyond two UTF-8 bytes, a byte-order mark, an embedded NUL, a lone
// surrogate), and a text a caller holds must not change when the buffer
// it came from takes the next record.
TEST(DataWindow, TextsReadBackAsStoredWhileTheBuffersAreRefilled) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 100);
  const QString texts[] = {QStringLiteral("Иванов"),
                           QStringLiteral("abc"),
                           QString(QLatin1String("")),
                           QString(),
                           QStringLiteral("Петров-Водкин Кузьма Сергеевич"),
                           QString::fromUtf8("\xEF\xBB\xBF" "bom"),
                           QString::fromUtf8("смайл \xF0\x9F\x98\x80 и €"),
                           QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"),
                           QString(QChar(0xD800)) + QStringLiteral("x"),
                           QStringLiteral("Я")};
  const int n = int(std::size(texts));
  // A null QString is stored as a Null variant, while the empty but non-null one stays a text.
  // Keeping them apart lets the checks below notice if one comes back as the other.
  for (int i = 0; i < n; ++i) ds.AddRecord({i + 1, texts[i].isNull() ? Variant::Null() : Variant(texts[i])});
  TDataSource src(nullptr);
  src.SetDataSet(&ds);
  Log log;
  TRecordingLink link(&log, "A");
  // Three buffers for ten records force nearly every step of the walk to reuse a buffer that held
  // another text.
  link.SetBufferCount(3);
  link.SetDataSource(&src);
  ds.Open();
  TField* name = ds.FieldByName("name");
  // Compares the field with the stored row. Row counts from 0 and the ids from 1, hence i + 1. The
  // null flags are compared first, and the text only if there is one.
  const auto expect = [&](int i) {
    const Variant stored = ds.Row(i).Values[1];
    SCOPED_TRACE(i);
    EXPECT_EQ(Id(&ds), i + 1);
    EXPECT_EQ(name->IsNull(), stored.IsNull());
    if (!stored.IsNull()) { EXPECT_EQ(name->AsString(), stored.AsString()); }
  };
  // Taken from the first record's buffer before the walk; it is compared at the end, after that
  // buffer has been filled again many times.
  const String held = name->AsString();
  // The walk goes both ways, as buffers are refilled at the other end when moving back. The second
  // pass starts with buffers that have already held other records.
  for (int pass = 0; pass < 2; ++pass) {
    ds.First();
    for (int i = 0; i < n; ++i, ds.Next()) expect(i);
    ds.Last();
    for (int i = n - 1; i >= 0; --i, ds.Prior()) expect(i);
  }
  EXPECT_EQ(held, QStringLiteral("Иванов"));
  // The loop compares with the store only, so these lines check the store against the original
  // texts, to catch a change made while adding or reading.
  EXPECT_EQ(ds.Row(6).Values[1].AsString(), texts[6]);
  EXPECT_EQ(ds.Row(0).Values[1].AsString(), texts[0]);
  link.SetDataSource(nullptr);
}
