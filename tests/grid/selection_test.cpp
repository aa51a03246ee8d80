// The data grid's selection: records, rectangles, column ranges with Shift
// and Ctrl, the repaint rectangles, and the grid rectangle that covers the
// selected records in view.
#include "grid/DBGridEhSelection.h"
#include "tests/grid/keys_fixture.h"

#include <gtest/gtest.h>

namespace {

// Drives the grid's selection object directly and reads the result back as a selection type,
// answers per cell, column indexes and grid rectangles; one test checks the XorRects function on
// plain rectangles. A test sets its options first, calls Start(), then selects through Selection()
// or SelectedRows(). Records are named by bookmark and columns by index, so a corner of a
// rectangle is a pair of the two. SetCurrentRowSelected() works on the dataset's current record,
// so the order of cursor moves and selecting calls matters.
class SelectionTest : public KeysFixture {
 protected:
  // Takes the bookmark by moving to the record and back, so the current record is the same after
  // the call. The result of Locate is not checked: pass an Id that the dataset has.
  TBookmark BookmarkOf(int Id) {
    // Declared first, so it is destroyed last: the controls stay disabled until the cursor is
    // back, and the grid does not follow the trip.
    TControlsDisabled quiet(DS);
    const TBookmark at = DS->Bookmark();
    DS->Locate("id", Id, {});
    const TBookmark bm = DS->Bookmark();
    DS->GotoBookmark(at);
    return bm;
  }
  // The indexes of the selected columns.
  std::vector<int> Cols() {
    std::vector<int> r;
    // Keeps the order of the list, so comparing the result checks the order too: a click on 4 and
    // then Ctrl on 2 must give 2 first.
    for (TColumnEh* c : G->Selection()->Columns()->List()) r.push_back(c->Index());
    return r;
  }
};

TEST_F(SelectionTest, RecordAndRectangleSelectionsOfOneCellAreNoSelection) {
  TDBGridEhSelection* s = G->Selection();
  // The type is gstRecordBookmarks although no record is selected, so the type alone does not tell
  // that there is a selection.
  EXPECT_EQ(s->SelectionType(), gstRecordBookmarks) << "a fresh grid";
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  EXPECT_FALSE(s->DataCellSelected(0, DS->Bookmark())) << "no cell is selected";
  int changes = 0;
  G->OnSelectionChanged = [&](TObject*) { ++changes; };
  G->SelectedRows()->SetCurrentRowSelected(true);
  EXPECT_EQ(s->SelectionType(), gstRecordBookmarks);
  EXPECT_TRUE(s->DataCellSelected(2, DS->Bookmark()));
  G->SelectedRows()->SetCurrentRowSelected(false);
  EXPECT_EQ(s->SelectionType(), gstNon) << "the only record deselected";
  EXPECT_GE(changes, 2);

  // With false the call sets the anchor, with true it moves the opposite corner; only the second
  // can make a rectangle.
  s->Rect()->Select(1, BookmarkOf(2), false);
  EXPECT_EQ(s->SelectionType(), gstNon) << "an anchor alone";
  s->Rect()->Select(3, BookmarkOf(4), true);
  EXPECT_EQ(s->SelectionType(), gstRectangle);
  // Sweeps 25 cells, of which the 9 in records 2 to 4 and columns 1 to 3 are inside. The ring
  // around them catches an edge that is off by one on any side.
  for (int id = 1; id <= 5; ++id)
    for (int col = 0; col <= 4; ++col)
      EXPECT_EQ(s->DataCellSelected(col, BookmarkOf(id)), id >= 2 && id <= 4 && col >= 1 && col <= 3) << id << col;
  s->Rect()->Select(1, BookmarkOf(2), true);
  EXPECT_EQ(s->SelectionType(), gstNon) << "a rectangle that ends on its anchor";
}

TEST_F(SelectionTest, ARowAnswerKeptForAPaintPassFollowsTheListAndTheRecord) {
  TDBGridEhSelection* s = G->Selection();
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  G->SelectedRows()->SetCurrentRowSelected(true);
  const TBookmark first = DS->Bookmark();
  // From here an answer found for a row may be reused for its other cells. The checks below make a
  // reused answer wrong if it is tied to the bookmark's array instead of its value, or outlives a
  // change of the list.
  s->KeepRowAnswer(true);
  // A fresh copy of the bookmark is another array with the same value.
  EXPECT_TRUE(s->DataCellSelected(0, TBookmark(first.constData(), first.size())));
  EXPECT_TRUE(s->DataCellSelected(1, first));
  EXPECT_FALSE(s->DataCellSelected(0, BookmarkOf(3))) << "another record is searched again";
  // Moves the cursor for good, unlike BookmarkOf(), because the next call selects the current
  // record.
  DS->Locate("id", 3, {});
  G->SelectedRows()->SetCurrentRowSelected(true);
  EXPECT_TRUE(s->DataCellSelected(0, BookmarkOf(3))) << "a change of the list is not answered from before it";
  G->SelectedRows()->SetCurrentRowSelected(false);
  EXPECT_FALSE(s->DataCellSelected(0, BookmarkOf(3)));
  EXPECT_TRUE(s->DataCellSelected(0, first));
  s->KeepRowAnswer(false);
}

TEST_F(SelectionTest, ABookmarkAddedDuringARectangleTurnsItIntoRecords) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  TDBGridEhSelection* s = G->Selection();
  s->Rect()->Select(0, BookmarkOf(1), false);
  s->Rect()->Select(2, BookmarkOf(3), true);
  ASSERT_EQ(s->SelectionType(), gstRectangle);
  // Record 7 lies outside the rectangle of records 1 to 3, so the checks on records 7 and 2 tell
  // the two selections apart.
  GoTo(7);
  G->SelectedRows()->SetCurrentRowSelected(true);
  EXPECT_EQ(s->SelectionType(), gstRecordBookmarks);
  EXPECT_TRUE(s->DataCellSelected(0, BookmarkOf(7)));
  EXPECT_FALSE(s->DataCellSelected(0, BookmarkOf(2))) << "the rectangle is gone";
  // Selecting on an empty dataset leaves the list empty.
  DS->Close();
  DS->EmptyTable();
  DS->Open();
  // Record 7 was selected before the table was emptied, so a count of 0 also needs its old
  // bookmark to be gone.
  G->SelectedRows()->SetCurrentRowSelected(true);
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
}

TEST_F(SelectionTest, ShiftExtensionsOfColumnsUndoOnlyWhatTheyDid) {
  Records = 3;
  Start();
  // Eight columns: id, name, amount, created, active and three more.
  G->AxisBars()->SetState(csCustomized);
  // The added columns share one field name, so the cases below tell columns apart by index.
  for (int i = 0; i < 3; ++i) G->Columns()->Add()->SetFieldName("name");
  ASSERT_EQ(G->Columns()->Count(), 8);
  struct Step {
    char Kind;  // 'c' click, 'x' Ctrl+click, 's' Shift+click, 'h' hide
    int Col;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    std::vector<int> Selected;
    TDBGridEhSelectionType Type;
  };
  // A Shift step takes back the previous Shift step before it applies its own range. In the third
  // case 4 is clicked, Ctrl adds 2 and makes it the anchor, and Shift to 5 gives 2 to 5. Shift
  // back to 3 drops only 5, because 4 was selected before the first Shift: 2, 3, 4 remain.
  const Case cases[] = {
      {"click, Shift to 5", {{'c', 2}, {'s', 5}}, {2, 3, 4, 5}, gstColumns},
      {"click 2, Shift to 5, back to 3", {{'c', 2}, {'s', 5}, {'s', 3}}, {2, 3}, gstColumns},
      {"4, Ctrl on 2, Shift to 5, back to 3", {{'c', 4}, {'x', 2}, {'s', 5}, {'s', 3}}, {2, 3, 4}, gstColumns},
      {"Shift past the anchor", {{'c', 4}, {'s', 6}, {'s', 2}}, {2, 3, 4}, gstColumns},
      {"Ctrl on the anchor, then Shift deselects", {{'c', 2}, {'s', 6}, {'x', 2}, {'s', 4}}, {5, 6}, gstColumns},
      {"Ctrl twice", {{'x', 3}, {'x', 3}}, {}, gstNon},
      {"hidden columns stay out", {{'h', 3}, {'c', 1}, {'s', 5}}, {1, 2, 4, 5}, gstColumns},
  };
  for (const Case& c : cases) {
    G->Selection()->Clear();
    // The last case hides a column; showing all of them again keeps the cases independent of their
    // order.
    for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->SetVisible(true);
    for (const Step& st : c.Steps) {
      TColumnEh* col = G->Column(st.Col);
      switch (st.Kind) {
        case 'c': G->Selection()->Columns()->Select(col, false); break;
        // Ctrl on a selected column takes it out and still makes it the anchor, so the next Shift
        // deselects. From 2 to 6, Ctrl on 2 leaves 3 to 6, and Shift to 4 clears 2 to 4: 5 and 6
        // remain.
        case 'x': G->Selection()->Columns()->InvertSelect(col); break;
        case 's': G->Selection()->Columns()->SelectShift(col); break;
        // Hiding does not renumber the columns: with 3 hidden, a Shift from 1 to 5 gives 1, 2, 4,
        // 5.
        case 'h': col->SetVisible(false); break;
      }
    }
    EXPECT_EQ(Cols(), c.Selected) << c.Name;
    EXPECT_EQ(G->Selection()->SelectionType(), c.Type) << c.Name;
  }
  // A column added before a listed one announces nothing by itself.
  G->Selection()->Columns()->Select(G->Column(4), false);
  int changes = 0;
  // Set after the Select() above, so only the two Add() calls are counted.
  G->OnSelectionChanged = [&](TObject*) { ++changes; };
  G->Selection()->Columns()->Add(G->Column(1));
  EXPECT_EQ(changes, 0);
  G->Selection()->Columns()->Add(G->Column(6));
  EXPECT_EQ(changes, 1);
}

TEST_F(SelectionTest, XorRectsGivesTheSymmetricDifference) {
  using R = TRect;
  struct Case {
    const char* Name;
    R A, B;
    // The place in the array counts. For overlapping rectangles the pieces are left, top, right
    // and bottom of the common part. For the corners case that part is (5, 5, 10, 10), and the
    // pieces have areas 50, 25, 50 and 25, which is 100 + 100 less twice 25. Rectangles that lie
    // apart come back whole in the first two places.
    R Expected[4];
  };
  const Case cases[] = {
      {"equal", R(0, 0, 10, 10), R(0, 0, 10, 10), {R(), R(), R(), R()}},
      {"apart", R(0, 0, 10, 10), R(20, 0, 30, 10), {R(0, 0, 10, 10), R(20, 0, 30, 10), R(), R()}},
      {"overlapping corners",
       R(0, 0, 10, 10),
       R(5, 5, 15, 15),
       {R(0, 0, 5, 10), R(5, 0, 10, 5), R(10, 5, 15, 15), R(5, 10, 10, 15)}},
      {"grown downwards", R(0, 0, 10, 10), R(0, 0, 10, 30), {R(), R(), R(), R(0, 10, 10, 30)}},
      {"grown to the right", R(0, 0, 10, 10), R(0, 0, 25, 10), {R(), R(), R(10, 0, 25, 10), R()}},
  };
  for (const Case& c : cases) {
    TRect out[4];
    XorRects(c.A, c.B, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.Expected[i]) << c.Name << " " << i;
  }
}

// Records beyond the grid's buffer.
class LongSelectionTest : public SelectionTest {
 protected:
  // Set in the constructor because gtest runs it before SetUp(), so the size is known before any
  // dataset is built.
  LongSelectionTest() { Records = 200; }
};

TEST_F(LongSelectionTest, GridRectanglesCoverOnlyTheSelectedRecordsInView) {
  G->SetOptions(G->Options() + dgMultiSelect + dgRowSelect);
  Start();
  const int inView = G->DataLink()->RecordCount();
  // The test needs record 150 to be outside the buffer while the grid is at the top; a larger
  // buffer would make the expected rectangles wrong.
  ASSERT_LT(inView, 100);
  for (int id : {150, 3, 5}) {
    ASSERT_TRUE(DS->Locate("id", id, {}));
    G->SelectedRows()->SetCurrentRowSelected(true);
  }
  // The loop left the cursor on record 5 after a trip to 150. Going to the first record makes the
  // data row of a record its id less 1.
  DS->First();
  const int top = G->TopDataOffset();
  // Records 3 and 5 are data rows 2 and 4. The result is one bounding rectangle, so it also covers
  // record 4, which is not selected.
  EXPECT_EQ(G->Selection()->SelectionToGridRect(), (TGridRect{0, top + 2, G->ColCount() - 1, top + 4}))
      << "record 150 is outside the buffer and does not widen it";
  G->Selection()->Clear();
  EXPECT_EQ(G->Selection()->SelectionToGridRect(), (TGridRect{-1, -1, -1, -1}));
  // A rectangle: its columns, and its records as far as they are in view.
  G->SetOptions(G->Options() - dgRowSelect);
  G->Selection()->Rect()->Select(1, BookmarkOf(4), false);
  // The anchor, record 4, is data row 3. The other corner is beyond the buffer, so the rectangle
  // ends at the buffer's last row, inView - 1.
  G->Selection()->Rect()->Select(2, BookmarkOf(150), true);
  EXPECT_EQ(G->Selection()->SelectionToGridRect(),
            (TGridRect{G->ColumnIndexToGridCol(1), top + 3, G->ColumnIndexToGridCol(2), top + inView - 1}));
}

}  // namespace
