// The data grid's record moving, driven by real presses, moves and releases
// in the indicator of a shown grid: where a drag starts and where it does
// not, the drop, the scrolling while the mouse is past the data, a refused
// target, the kept current row, and the in-memory table moving its records.
#include "controls/GridDragWindows.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grouping/MemTableDataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records how far each step of a drag scrolled the view.
class MovingGrid : public TDBGridEh {
 public:
  explicit MovingGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  // The read object makes the dataset's fields answer for the grid's row 0 while it lives, so the
  // id is converted to a number before the object goes out of scope.
  int TopId() {
    TGridRowReadEh read(this, 0);
    return DataSource()->DataSet()->FieldByName("id")->AsInteger();
  }
  // Signed differences between top ids: a view going from top id 5 to 7 adds 2, one going from 7
  // to 6 adds -1.
  std::vector<int> Scrolls;
  void MoveDataRowAndScroll(int X, int Y) override {
    const int before = TopId();
    TDBGridEh::MoveDataRowAndScroll(X, Y);
    // A step that leaves the top row where it was is not recorded, so the size of Scrolls counts
    // real scrolls and a test can wait on it.
    if (TopId() != before) Scrolls.push_back(TopId() - before);
  }
};

// A behaviour object whose move answers yes and, as a re-opened query
// would, leaves the dataset at its first record.
class ReopeningCenter : public TDBGridEhCenter {
 public:
  int Moves = 0;
  bool MoveRecords(TObject* Sender, const std::vector<TBookmark>&, int, bool CheckOnly) override {
    // A check neither counts nor touches the dataset, so Moves holds drops alone.
    if (CheckOnly) return true;
    ++Moves;
    // This loses the current record on purpose: the grid has to find it again after the move. The
    // cast needs the sender to be the grid.
    static_cast<TCustomDBGridEh*>(Sender)->DataSource()->DataSet()->First();
    return true;
  }
};

struct MoveCall {
  int Count;
  int ToRecNo;
};

class RowMovingTest : public ShownGridFixture<MovingGrid> {
 protected:
  // gtest runs the constructor before SetUp, so the count is already set when the fixture builds
  // its objects.
  RowMovingTest() { Records = 40; }
  // Returns void because gtest's ASSERT macros need that. Options that must be there when the grid
  // is first shown are set before this call.
  void Start() {
    G->SetOptionsEh(G->OptionsEh() + dghRecordMoving);
    G->SetDataSource(Source);
    if (DS && !DS->Active()) DS->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  // Records the moves (not the checks) the grid asks for.
  void RecordMoves() {
    // Checks are answered with yes as well, so under this handler no target is refused. Only the
    // list's size is kept, not the list itself.
    G->OnMoveRecords = [this](TObject*, TBMListEh* List, int ToRecNo, int, bool CheckOnly) {
      if (!CheckOnly) Moves.push_back({List->Count(), ToRecNo});
      return true;
    };
  }
  // Column 0 is the indicator. Row counts from the title row, so with one title row and the view
  // at the top, row 7 is record 7.
  TPoint Indicator(int Row) {
    const TRect r = G->CellRect(0, Row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Press(int Row, Qt::KeyboardModifiers M = {}) {
    const TPoint p = Indicator(Row);
    UiTest::MouseDown(G, p.X, p.Y, Qt::LeftButton, M);
    UiTest::ProcessEvents();
  }
  void MoveTo(int X, int Y) {
    // The left button is passed as held, which makes this a drag rather than a plain hover.
    UiTest::MouseMove(G, X, Y, Qt::LeftButton);
    UiTest::ProcessEvents();
  }
  void MoveToRow(int Row) {
    const TPoint p = Indicator(Row);
    MoveTo(p.X, p.Y);
  }
  void Release(int Row) {
    const TPoint p = Indicator(Row);
    UiTest::MouseUp(G, p.X, p.Y);
    UiTest::ProcessEvents();
  }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }

  std::vector<MoveCall> Moves;
};

TEST_F(RowMovingTest, NoDragFromAnEmptyDatasetATitleOrTheFilterRow) {
  G->STFilter()->SetVisible(true);
  Start();
  ASSERT_EQ(G->TopDataOffset(), 2) << "a title row and the filter row";
  RecordMoves();
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    Press(row);
    EXPECT_EQ(G->DBGridEhState(), dgsNormal);
    Release(row);
  }
  // With two rows above the data, row 3 is the second record. It is released where it was pressed,
  // so it adds nothing to Moves.
  Press(3);
  EXPECT_EQ(G->DBGridEhState(), dgsRowMoving) << "a data row starts one";
  Release(3);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);

  auto* empty = new TTestDataSet(Form.get());
  empty->AddFieldDef(QStringLiteral("id"), ftInteger);
  empty->Open();
  Source->SetDataSet(empty);
  UiTest::ProcessEvents();
  // Row 2 is where the first record would stand below the title and the filter row, so the press
  // lands on the data area of a grid without records.
  Press(2);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  Release(2);
  EXPECT_TRUE(Moves.empty());
}

TEST_F(RowMovingTest, WithMultiSelectOnlyASelectedRowWithoutCtrlStartsADrag) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  RecordMoves();
  Press(4);
  EXPECT_NE(G->DBGridEhState(), dgsRowMoving) << "an unselected row is selected instead";
  Release(4);
  EXPECT_TRUE(G->SelectedRows()->CurrentRowSelected());
  Press(4, Qt::ControlModifier);
  EXPECT_NE(G->DBGridEhState(), dgsRowMoving) << "Ctrl toggles the selection instead";
  Release(4);
  // The Ctrl press took row 4 out of the selection, so a plain click selects it again; the next
  // press then finds a selected row.
  const TPoint p = Indicator(4);
  UiTest::Click(G, p.X, p.Y);
  UiTest::ProcessEvents();
  Press(4);
  EXPECT_EQ(G->DBGridEhState(), dgsRowMoving);
  MoveToRow(7);
  Release(7);
  ASSERT_EQ(Moves.size(), 1u);
  EXPECT_EQ(Moves[0].Count, 1);
  EXPECT_EQ(Moves[0].ToRecNo, 7);
}

TEST_F(RowMovingTest, ADropOnTheSourceRowMovesNothingElsewhereTheLineShows) {
  Start();
  RecordMoves();
  Press(5);
  EXPECT_TRUE(G->DataRowMoveVisible());
  EXPECT_TRUE(GetMoveLineEh()->Visible());
  // The mouse leaves the row and returns, so the drop is judged by where it ends and not by
  // whether the mouse moved.
  MoveToRow(6);
  MoveToRow(5);
  Release(5);
  EXPECT_TRUE(Moves.empty());
  EXPECT_FALSE(GetMoveLineEh()->Visible());
  EXPECT_FALSE(G->TimerActive());

  Press(5);
  MoveToRow(9);
  EXPECT_EQ(G->MoveRowDest(), 9);
  Release(9);
  ASSERT_EQ(Moves.size(), 1u);
  EXPECT_EQ(Moves[0].ToRecNo, 9);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
}

TEST_F(RowMovingTest, BelowTheDataTheViewScrollsTwoRowsATickAboveItOne) {
  Start();
  RecordMoves();
  Press(3);
  ASSERT_TRUE(G->TimerActive());
  EXPECT_EQ(G->TimerInterval(), 60);
  const TPoint p = Indicator(3);
  // The mouse stays at one point 20 pixels below the client area, so the further scrolls come from
  // the timer. Four steps of two rows put the view at least eight rows down, which leaves room for
  // the single steps upwards.
  MoveTo(p.X, G->ClientHeight() + 20);
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Scrolls.size() >= 4; }));
  for (int step : G->Scrolls) EXPECT_EQ(step, 2);
  // Emptied before the mouse goes above the data, so the second loop sees only upward steps.
  G->Scrolls.clear();
  MoveTo(p.X, -20);
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Scrolls.size() >= 3; }));
  for (int step : G->Scrolls) EXPECT_EQ(step, -1);
  // The mouse is above the grid, yet the target stays within the data: MoveRowDest is a grid row,
  // and TopDataOffset is the first one that holds a record.
  EXPECT_EQ(G->MoveRowDest(), G->TopDataOffset()) << "the target is the first data row";
  UiTest::MouseUp(G, p.X, -20);
  UiTest::ProcessEvents();
  EXPECT_FALSE(G->TimerActive()) << "the ticks end with the drag";
}

TEST_F(RowMovingTest, ARefusedTargetKeepsTheLine) {
  Start();
  G->OnMoveRecords = [](TObject*, TBMListEh*, int ToRecNo, int, bool CheckOnly) {
    // Only the check for record 8 is refused; rows 6 and 9 pass, and so does the real move.
    return !(CheckOnly && ToRecNo == 8);
  };
  Press(4);
  MoveToRow(6);
  EXPECT_EQ(G->MoveRowDest(), 6);
  const int lineTop = GetMoveLineEh()->Top();
  MoveToRow(8);
  EXPECT_EQ(G->MoveRowDest(), 6) << "record 8 refused";
  EXPECT_EQ(GetMoveLineEh()->Top(), lineTop);
  // Going on to row 9 shows that a refusal only holds the line at its last accepted place and does
  // not end the drag.
  MoveToRow(9);
  EXPECT_EQ(G->MoveRowDest(), 9);
  EXPECT_GT(GetMoveLineEh()->Top(), lineTop);
  Release(9);
}

TEST_F(RowMovingTest, AfterADropTheCurrentRowKeepsItsScreenPosition) {
  ReopeningCenter center;
  G->SetCenter(&center);
  // Declared after center, so it runs first at the end of the test and the grid lets go of the
  // center before that local object is destroyed.
  const auto back = ScopeExit([this] { G->SetCenter(nullptr); });
  Start();
  DS->SetRecNo(25);
  UiTest::ProcessEvents();
  const int row = G->Row();
  // The view must have scrolled away from the first record; otherwise the First() in the center's
  // move would hardly disturb it and the checks below would prove little.
  ASSERT_GT(G->TopId(), 1);
  Press(3);
  MoveToRow(10);
  Release(10);
  EXPECT_EQ(center.Moves, 1);
  // The center left the dataset on record 1, so id 25 on the same grid row means the grid restored
  // both the record and its place on the screen.
  EXPECT_EQ(CurrentId(), 25);
  EXPECT_EQ(G->Row(), row);
}

// ---- the in-memory table moves its own records ----------------------------------------------

class MemTableRowMovingTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 500, 420);
    // The form owns the table, the source and the grid, so resetting the form frees them all and
    // the raw pointers need no delete.
    Table = new TMemTableDataSetEh(Form.get());
    Table->FieldDefs().Add("id", ftInteger);
    Table->FieldDefs().Add("name", ftWideString, 30);
    Table->Open();
    // The twelve records carry ids 1 to 12 in order and are posted before the grid is attached, so
    // an id equals the record's first position.
    for (int i = 1; i <= 12; ++i) {
      TMemoryRecordEh* rec = Table->RecordsList()->NewRecord();
      rec->SetDataValue(0, dvvValueEh, i);
      rec->SetDataValue(1, dvvValueEh, QStringLiteral("order %1").arg(i));
      rec->Post();
    }
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Table);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 480, 380);
    G->SetOptions(G->Options() + dgMultiSelect);
    G->SetOptionsEh(G->OptionsEh() + dghRecordMoving);
    G->SetDataSource(Source);
  }
  void TearDown() override {
    Form.reset();
    UiTest::ProcessEvents();
  }
  TPoint Indicator(int Row) {
    const TRect r = G->CellRect(0, Row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Reads the ids in the order the grid shows them. A new read object for each row limits the
  // dataset's detour to one pass of the loop.
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (int i = 0; i < G->InstantReadRecordCount(); ++i) {
      TGridRowReadEh read(G, i);
      ids.push_back(Table->FieldByName("id")->AsInteger());
    }
    return ids;
  }

  std::unique_ptr<TForm> Form;
  TMemTableDataSetEh* Table = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
};

TEST_F(MemTableRowMovingTest, FarFromTheTopClicksAndDragsFindTheirRecords) {
  for (int i = 13; i <= 200; ++i) {
    TMemoryRecordEh* rec = Table->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, i);
    rec->Post();
  }
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  Table->SetRecNo(150);
  UiTest::ProcessEvents();
  const int top = G->TopRow();
  // Grid rows are numbered through the whole table here, not from the top of the window, so a row
  // near record 150 has a number above 100.
  ASSERT_GT(top, 100);
  auto idAt = [&](int Row) {
    // The read object counts records from 0 while Row includes the title, hence the subtraction:
    // with one title row, grid row 120 is index 119.
    TGridRowReadEh read(G, Row - G->TopDataOffset());
    return Table->FieldByName("id")->AsInteger();
  };
  const TRect cell = G->CellRect(1, top + 2);
  UiTest::Click(G, cell.Left + 5, cell.Top + 5);
  UiTest::ProcessEvents();
  EXPECT_EQ(Table->FieldByName("id")->AsInteger(), idAt(top + 2))
      << "the record under the mouse, not one a buffer away";

  for (int k : {3, 4, 5}) {
    const TPoint p = Indicator(top + k);
    UiTest::Click(G, p.X, p.Y, Qt::LeftButton, Qt::ControlModifier);
    UiTest::ProcessEvents();
  }
  // Both ids are read before the drag, since the drop changes which record stands on these rows.
  const int first = idAt(top + 3), target = idAt(top + 8);
  const TPoint from = Indicator(top + 4), to = Indicator(top + 8);
  UiTest::MouseDown(G, from.X, from.Y);
  UiTest::ProcessEvents();
  ASSERT_EQ(G->DBGridEhState(), dgsRowMoving);
  UiTest::MouseMove(G, to.X, to.Y, Qt::LeftButton);
  UiTest::ProcessEvents();
  UiTest::MouseUp(G, to.X, to.Y);
  UiTest::ProcessEvents();
  // Rows top+3 to top+5 go behind top+8. The two rows between them and the target move up three
  // places, the target lands on top+5 and the first dragged record on top+6.
  EXPECT_EQ(idAt(top + 5), target);
  EXPECT_EQ(idAt(top + 6), first);
}

TEST_F(MemTableRowMovingTest, ThreeSelectedRowsAreDraggedBehindTheTarget) {
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  ASSERT_TRUE(G->MemTableSupport());
  for (int row : {2, 3, 4}) {
    const TPoint p = Indicator(row);
    UiTest::Click(G, p.X, p.Y, Qt::LeftButton, Qt::ControlModifier);
    UiTest::ProcessEvents();
  }
  ASSERT_EQ(G->SelectedRows()->Count(), 3);
  // The press is on the middle one of the selected rows, and the whole selection moves, not just
  // the row under the mouse.
  const TPoint from = Indicator(3), to = Indicator(8);
  UiTest::MouseDown(G, from.X, from.Y);
  UiTest::ProcessEvents();
  ASSERT_EQ(G->DBGridEhState(), dgsRowMoving);
  UiTest::MouseMove(G, to.X, to.Y, Qt::LeftButton);
  UiTest::ProcessEvents();
  EXPECT_TRUE(GetMoveLineEh()->Visible());
  EXPECT_EQ(G->MoveRowDest(), 8);
  UiTest::MouseUp(G, to.X, to.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 5, 6, 7, 8, 2, 3, 4, 9, 10, 11, 12}));
  EXPECT_FALSE(GetMoveLineEh()->Visible());

  // Upwards they go in front of the target.
  const TPoint up = Indicator(1);
  // After the first drop ids 2, 3 and 4 stand on rows 6, 7 and 8. Row 7 is therefore id 3, still
  // selected, and pressing it drags all three again.
  const TPoint again = Indicator(7);
  UiTest::MouseDown(G, again.X, again.Y);
  UiTest::ProcessEvents();
  UiTest::MouseMove(G, up.X, up.Y, Qt::LeftButton);
  UiTest::ProcessEvents();
  UiTest::MouseUp(G, up.X, up.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
