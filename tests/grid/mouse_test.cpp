// The data grid's mouse, driven through the window system in a shown grid:
// clicks, Ctrl and Shift clicks, title sorting, drags and sizing; the tables
// of the numeric rules (automatic scrolling ticks, sizing zones,
// permissions); the kept position and the vertical scroll bar.
#include "controls/InplaceEdit.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhScrollBar.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/StdActns.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// Sends mouse and key events to a shown grid and checks the selection, current record, column
// widths, scrolling and painted pixels that result. The probe grid publishes inherited members,
// counts or records what its overridden methods are called with, and has switches such as Frozen
// and ColumnCursor that steer them. The fixture's Start binds the data, shows the form and focuses
// the grid, so options and switches are mostly set before it and cell positions are read after it.
// Tests of numeric rules skip the events: they plant a mouse position or call the handler
// directly, so no clock or real pointer takes part.
class MouseProbeGrid : public TDBGridEh {
 public:
  explicit MouseProbeGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  using TCustomDBAxisGridEh::DataLink;
  using TCustomDBAxisGridEh::SetDownMouseInfo;
  using TCustomDBGridEh::CalcSizingState;
  using TCustomDBGridEh::VertScrollBarMessage;
  using TCustomGridEh::HorzScrollBarShowing;

  // The width optimisation of the layout store.
  int Optimized = 0;
  // Holds the column of the latest call. Resetting Optimized does not clear it, so it says
  // something new only once the count has gone up again.
  TColumnEh* OptimizedColumn = nullptr;
  // The inherited method is not called, so a double click is counted without changing a width.
  void OptimizeSelectedColsWidth(TColumnEh* Column) override {
    ++Optimized;
    OptimizedColumn = Column;
  }
  // Data columns kept left of the scrolling ones.
  int Frozen = 0;
  // The inherited layout runs first, because the frozen columns are carved out of its result.
  // Widths are collected before the fixed count changes and written back after it, so the columns
  // keep their own widths whatever the change does to them.
  void InternalLayout() override {
    TDBGridEh::InternalLayout();
    if (Frozen <= 0) return;
    std::vector<int> widths;
    // Frozen must not exceed the number of visible columns, as each index below it is looked up
    // here.
    for (int i = 0; i < Frozen; ++i) widths.push_back(ColWidthToCellWidth(VisibleColumn(i), VisibleColumn(i)->Width()));
    // The fixed count includes the indicator: two frozen columns behind one indicator column make
    // 3.
    SetFixedColCount(IndicatorOffset() + Frozen);
    for (int i = 0; i < Frozen; ++i) SetColWidths(IndicatorOffset() + i, widths[size_t(i)]);
  }
  // The cursor handling's answer: the column-selection cursor over titles.
  bool ColumnCursor = false;
  // The switch alone is not enough: the point must also lie in row 0, the titles, and the grid
  // must permit selecting columns.
  bool ColSelectionCursorShown(int X, int Y) override {
    return ColumnCursor && MouseCoord(X, Y).Y == 0 && CanSelectType(gstColumns);
  }
  // The cells the paint passes draw, while recording.
  bool Recording = false;
  // Holds column and row pairs. Being a set, it keeps a cell once however often it is painted, so
  // tests can ask which cells were drawn but not how many times.
  std::set<std::pair<int, int>> Drawn;
  // Notes the cell and then paints it as usual, so recording does not alter the picture.
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    if (Recording) Drawn.insert({ACol, ARow});
    TDBGridEh::DrawCell(ACol, ARow, ARect, State);
  }
};

// A behaviour object that can compare no column.
class NoSortCenter : public TDBGridEhCenter {
 public:
  // Refusing every column makes a title click that wants to sort end in the grid's message
  // instead.
  bool ColumnValueTypeIsComparable(TCustomDBGridEh*, TColumnEh*) override { return false; }
};

// Tests address cells by raw grid coordinates: column 0 is the indicator and row 0 the titles, so
// data starts at column 1 and row 1.
class MouseTest : public ShownGridFixture<MouseProbeGrid> {
 protected:
  // The ids run from 1 to 40 in record order. While the grid is not scrolled, grid row 6 therefore
  // shows id 6, and many expected values rest on that.
  MouseTest() { Records = 40; }
  // Returns void because the ASSERT macros require it. A failed one ends Start, not the test that
  // called it.
  void Start() {
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  // The centre of a cell keeps clear of the sizing zones at its borders. The point holds for the
  // present layout, so take it again after a width change or a scroll.
  TPoint Mid(int ACol, int ARow) {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Click(int ACol, int ARow, Qt::KeyboardModifiers M = {}) {
    const TPoint p = Mid(ACol, ARow);
    UiTest::Click(G, p.X, p.Y, Qt::LeftButton, M);
    UiTest::ProcessEvents();
  }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }
  // Visits each marked bookmark with the data set itself and reads the id there, then goes back to
  // the record it started from, so asking does not disturb the current record.
  std::vector<int> SelectedIds() {
    std::vector<int> ids;
    // Keeps the controls from following the walk. It lives until the function returns, by which
    // time the position has been put back.
    TControlsDisabled quiet(DS);
    const TBookmark at = DS->Bookmark();
    for (int i = 0; i < G->SelectedRows()->Count(); ++i) {
      DS->GotoBookmark(G->SelectedRows()->Items(i));
      ids.push_back(DS->FieldByName("id")->AsInteger());
    }
    DS->GotoBookmark(at);
    // Sorting makes the comparisons independent of the order in which the records were marked.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Turns a column's index into the raw grid column that CellRect and Click expect, which counts
  // the indicator too.
  int GridCol(const char* Name) { return G->ColumnIndexToGridCol(Col(Name)->Index()); }
};

// ---- clicks and selection -----------------------------------------------------------------------

TEST_F(MouseTest, AClickMakesTheRecordAndTheColumnCurrent) {
  Start();
  const int col = GridCol("amount");
  Click(col, 6);
  EXPECT_EQ(CurrentId(), 6);
  EXPECT_EQ(G->Row(), 6);
  EXPECT_EQ(G->Col(), col);
  EXPECT_EQ(G->SelectedField(), DS->FieldByName("amount"));
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  // A finished click must give the capture back, or later mouse events would still go to the grid.
  EXPECT_FALSE(G->MouseCapture());
}

TEST_F(MouseTest, IndicatorClicksMarkRecordsWithCtrlAndShift) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  Click(0, 3);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3}));
  Click(0, 6, Qt::ControlModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 6}));
  // Unmarks record 3 but leaves it current. The Shift click that follows therefore runs from 3 to
  // 8, although 6 is the one record still marked.
  Click(0, 3, Qt::ControlModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{6})) << "Ctrl+click takes a marked record out";
  EXPECT_EQ(CurrentId(), 3);
  Click(0, 8, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 4, 5, 6, 7, 8})) << "from the current record to the clicked one";
  EXPECT_EQ(CurrentId(), 8);
  Click(0, 2);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2})) << "a plain click starts again";
}

TEST_F(MouseTest, RowSelectClicksInTheDataMarkRecords) {
  // The orders list's options: whole rows, several marked.
  G->SetOptions(G->Options() + dgMultiSelect + dgRowSelect);
  Start();
  const int col = GridCol("name");
  Click(col, 3);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3}));
  Click(col, 5, Qt::ControlModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 5}));
  // Record 5 is current after the Ctrl click, so the range is 5 to 7. It is added to the marks,
  // which is why 3 stays.
  Click(col, 7, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 5, 6, 7}));
  EXPECT_EQ(CurrentId(), 7);
  Click(col, 5, Qt::ControlModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 6, 7}));
}

TEST_F(MouseTest, AClickOnASelectedCellOfADraggableGridClearsTheSelection) {
  G->SetOptions(G->Options() + dgMultiSelect + dgRowSelect);
  G->SetDragMode(dmAutomatic);
  Start();
  Click(0, 2);
  Click(0, 4, Qt::ControlModifier);
  ASSERT_EQ(SelectedIds(), (std::vector<int>{2, 4}));
  const TPoint p = Mid(GridCol("name"), 4);
  // Press and release are sent apart, so that the selection can be read while the grid cannot yet
  // tell a drag from a click.
  UiTest::MouseDown(G, p.X, p.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 4})) << "the press alone may start a drag";
  UiTest::MouseUp(G, p.X, p.Y);
  UiTest::ProcessEvents();
  EXPECT_TRUE(SelectedIds().empty()) << "released unmoved, the press was a click";
  EXPECT_FALSE(G->Dragging());
}

TEST_F(MouseTest, AClickOnACheckBoxCellStepsTheValue) {
  Start();
  const int col = GridCol("active");
  ASSERT_EQ(Col("active")->GetBarType(), ctCheckboxes);
  ASSERT_TRUE(DS->Locate("id", 2, {}));
  const bool before = DS->FieldByName("active")->AsBoolean();
  // Leaves record 2 after reading its value, so that the single click has to change the record and
  // step the box as well.
  DS->First();
  Click(col, 2);
  ASSERT_EQ(CurrentId(), 2);
  EXPECT_NE(DS->FieldByName("active")->AsBoolean(), before) << "one click on another record's box";
}

// ---- titles ---------------------------------------------------------------------------------

TEST_F(MouseTest, CtrlClicksOnTwoTitlesSortOnceWhenCtrlIsReleased) {
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
  int sorted = 0;
  G->OnSortMarkingChanged = [&](TObject*) { ++sorted; };
  Start();
  const TPoint a = Mid(GridCol("name"), 0), b = Mid(GridCol("amount"), 0);
  UiTest::MouseDown(G, a.X, a.Y, Qt::LeftButton, Qt::ControlModifier);
  UiTest::MouseUp(G, a.X, a.Y, Qt::LeftButton, Qt::ControlModifier);
  UiTest::MouseDown(G, b.X, b.Y, Qt::LeftButton, Qt::ControlModifier);
  UiTest::MouseUp(G, b.X, b.Y, Qt::LeftButton, Qt::ControlModifier);
  UiTest::ProcessEvents();
  EXPECT_EQ(sorted, 0) << "nothing sorts while Ctrl is held";
  // The markers are set at the clicks already; what waits for Ctrl is the sort event.
  EXPECT_NE(Col("name")->Title()->SortMarker(), smNoneEh);
  EXPECT_NE(Col("amount")->Title()->SortMarker(), smNoneEh);
  // The mouse events merely carried the Ctrl modifier. This sends the key itself, which ends the
  // wait: two marked titles give one sort event.
  UiTest::Key(G, Qt::Key_Control, QString());
  UiTest::ProcessEvents();
  EXPECT_EQ(sorted, 1);
  const TPoint c = Mid(GridCol("created"), 0);
  UiTest::Click(G, c.X, c.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(sorted, 2) << "a plain click sorts at once";
}

// Records what the grid was doing when a message showed.
class WatchedDialogs : public UiTest::ScriptedDialogs {
 public:
  // Runs before the scripted answer is given, so it sees the grid as it stands while the message
  // would be open. It may be left empty.
  std::function<void()> OnShown;
  int MessageBox(const String& Text, const String& Caption, UINT Flags) override {
    if (OnShown) OnShown();
    return ScriptedDialogs::MessageBox(Text, Caption, Flags);
  }
  // Both ways of showing a message are watched, so the test does not depend on which of them the
  // grid uses.
  int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) override {
    if (OnShown) OnShown();
    return ScriptedDialogs::MessageDlg(Msg, DlgType, Buttons, DefaultButton);
  }
};

TEST_F(MouseTest, ANonSortableTitleFinishesTheReleaseBeforeItSaysSo) {
  NoSortCenter center;
  G->SetCenter(&center);
  // Declared after the center, so it runs before the center is destroyed and the grid is not left
  // pointing at a dead object.
  const auto back = ScopeExit([&] { G->SetCenter(nullptr); });
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking);
  Start();
  WatchedDialogs dialogs;
  dialogs.Answer(IDOK);
  // These start as the opposite of what is expected, and so does the state below, so the checks
  // fail if the callback never runs.
  bool captured = true, timer = true, pressed = true;
  TDBGridEhState state = dgsTitleDown;
  dialogs.OnShown = [&] {
    captured = G->MouseCapture();
    timer = G->TimerActive();
    state = G->DBGridEhState();
    pressed = G->GridState() != gsNormalEh;
  };
  const TPoint p = Mid(GridCol("name"), 0);
  UiTest::MouseDown(G, p.X, p.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsTitleDown);
  EXPECT_TRUE(G->MouseCapture());
  UiTest::MouseUp(G, p.X, p.Y);
  UiTest::ProcessEvents();
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_TRUE(dialogs.History()[0].Text.contains(QString::fromUtf8("Сортировка по этому полю невозможна")));
  EXPECT_FALSE(captured) << "the capture was released before the message";
  EXPECT_FALSE(timer);
  EXPECT_FALSE(pressed);
  EXPECT_EQ(state, dgsNormal) << "the title was released before the message";
  EXPECT_EQ(Col("name")->Title()->SortMarker(), smNoneEh);
  // The grid still answers the next click.
  Click(GridCol("amount"), 5);
  EXPECT_EQ(CurrentId(), 5);
}

TEST_F(MouseTest, IndicatorTitlePressesClearTheSelectionThenSelectAll) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  Click(0, 3);
  ASSERT_EQ(G->Selection()->SelectionType(), gstRecordBookmarks);
  // With something selected the press just clears it. The same press again finds nothing selected
  // and selects all.
  Click(0, 0);
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon);
  Click(0, 0);
  EXPECT_EQ(G->Selection()->SelectionType(), gstAll);
}

TEST_F(MouseTest, OnlyTheLeftButtonWorksTheIndicatorTitle) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  const TPoint p = Mid(0, 0);
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button == Qt::RightButton ? "right" : "middle");
    // The second pass begins with record 3 still marked by the first, so the empty selection has
    // to be made anew.
    G->Selection()->Clear();
    UiTest::Click(G, p.X, p.Y, button);
    UiTest::ProcessEvents();
    EXPECT_EQ(G->Selection()->SelectionType(), gstNon) << "nothing selected";
    Click(0, 3);
    ASSERT_EQ(SelectedIds(), (std::vector<int>{3}));
    UiTest::Click(G, p.X, p.Y, button);
    UiTest::ProcessEvents();
    EXPECT_EQ(SelectedIds(), (std::vector<int>{3})) << "the marked record stays marked";
  }
  // The left button on the same cell is the counterpart: it clears the mark that the other buttons
  // left alone.
  Click(0, 0);
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon);
  Click(0, 0);
  EXPECT_EQ(G->Selection()->SelectionType(), gstAll);
}

// ---- sizing ---------------------------------------------------------------------------------

// A list that opens its record on a double click (the orders list: whole
// rows, title buttons): a double click on a title's column border fits the
// column (on by default) and never opens the record, with or without the
// fitting.
TEST_F(MouseTest, ADoubleClickOnABorderOptimizesTheWidthInsteadOfOnDblClick) {
  EXPECT_TRUE(G->OptionsEh().Contains(dghDblClickOptimizeColWidth));
  G->SetOptions(G->Options() + dgRowSelect);
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking);
  int dbl = 0;
  G->OnDblClick = [&](TObject*) { ++dbl; };
  Start();
  for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->Title()->SetTitleButton(true);
  const int col = GridCol("name");
  // The fitting pass must come first, because the option is taken away for the second pass and not
  // put back.
  for (const bool fit : {true, false}) {
    SCOPED_TRACE(fit ? "fitting" : "without fitting");
    if (!fit) G->SetOptionsEh(G->OptionsEh() - dghDblClickOptimizeColWidth);
    G->Optimized = 0;
    const TRect title = G->CellRect(col, 0);
    // One pixel inside the title's right edge is still within the border's sizing zone.
    UiTest::DoubleClick(G, title.Right - 1, (title.Top + title.Bottom) / 2);
    UiTest::ProcessEvents();
    EXPECT_EQ(G->Optimized, fit ? 1 : 0);
    if (fit) { EXPECT_EQ(G->OptimizedColumn, Col("name")); }
    EXPECT_EQ(dbl, 0);
    EXPECT_EQ(Col("name")->Title()->SortMarker(), smNoneEh) << "the border's clicks are no title clicks";
  }
  const TPoint cell = Mid(col, 3);
  UiTest::DoubleClick(G, cell.X, cell.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(dbl, 1) << "elsewhere a double click is one";
  EXPECT_EQ(G->Optimized, 0);
}

TEST_F(MouseTest, LiveSizingFollowsTheMouseAndAutoFitKeepsTheLastColumn) {
  G->SetOptionsEh(G->OptionsEh() + dghTraceColSizing);
  Start();
  const int col = GridCol("name");
  TRect title = G->CellRect(col, 0);
  const int y = (title.Top + title.Bottom) / 2;
  const int before = Col("name")->Width();
  UiTest::MouseDown(G, title.Right - 1, y);
  // The press was at Right - 1 and the mouse is now at Right + 9, so the border has travelled 10
  // pixels.
  UiTest::MouseMove(G, title.Right + 9, y, Qt::LeftButton);
  UiTest::ProcessEvents();
  EXPECT_EQ(Col("name")->Width(), before + 10) << "the width follows before the release";
  UiTest::MouseUp(G, title.Right + 9, y);
  UiTest::ProcessEvents();
  EXPECT_EQ(Col("name")->Width(), before + 10);
  EXPECT_EQ(G->GridState(), gsNormalEh);

  G->SetAutoFitColWidths(true);
  UiTest::ProcessEvents();
  // The first drag and the automatic fit have both moved the border, so its position is read
  // again.
  title = G->CellRect(col, 0);
  UiTest::MouseDown(G, title.Right - 1, y);
  // Drags in steps of 20 to beyond the client area, asking for more width than the view has. The
  // other columns must give way but not vanish.
  for (int x = title.Right; x < G->ClientWidth() + 40; x += 20) UiTest::MouseMove(G, x, y, Qt::LeftButton);
  UiTest::MouseUp(G, G->ClientWidth() + 40, y);
  UiTest::ProcessEvents();
  for (int i = 0; i < G->VisibleColumnCount(); ++i)
    EXPECT_GE(G->VisibleColumn(i)->Width(), 1) << "column " << i << " keeps a pixel";
}

TEST_F(MouseTest, SizingZones) {
  // The zone of a frozen column's border by the grid line's width.
  struct ZoneCase {
    int Line, First, Last;
  } zones[] = {{1, -3, 4}, {3, -2, 5}, {7, 0, 7}, {9, 0, 9}};
  for (const ZoneCase& c : zones) {
    const TPoint z = TCustomDBGridEh::FrozenSizingZone(100, c.Line);
    EXPECT_EQ(z.X, 100 + c.First) << "line " << c.Line;
    EXPECT_EQ(z.Y, 100 + c.Last) << "line " << c.Line;
  }

  G->Frozen = 2;
  G->SetRowSizingAllowed(true);
  Start();
  ASSERT_EQ(G->FixedColCount(), 3);
  const TRect frozen = G->CellRect(1, 0);
  const int y = (frozen.Top + frozen.Bottom) / 2;
  const int pos = frozen.Right;
  struct PointCase {
    int Dx;
    bool Sizing;
  } points[] = {{-4, false}, {-3, true}, {0, true}, {4, true}, {5, false}};
  for (const PointCase& c : points) {
    TDBGridEhState state = dgsNormal;
    int index = -1, sizingPos = 0, ofs = 0;
    G->CalcFrozenSizingState(pos + c.Dx, y, state, index, sizingPos, ofs);
    EXPECT_EQ(state == dgsColSizing, c.Sizing) << "dx " << c.Dx;
    if (c.Sizing) {
      EXPECT_EQ(index, 1);
      EXPECT_EQ(sizingPos, pos);
      // The offset is the border less the mouse position, so 4 pixels to the right of the border
      // gives -4.
      EXPECT_EQ(ofs, -c.Dx);
    }
  }
  // Below the titles nothing sizes a frozen column.
  TDBGridEhState state = dgsNormal;
  int index = -1, sizingPos = 0, ofs = 0;
  G->CalcFrozenSizingState(pos, G->CellRect(1, 3).Top + 3, state, index, sizingPos, ofs);
  EXPECT_EQ(state, dgsNormal);

  // Rows size only from their border in the indicator.
  const TRect ind = G->CellRect(0, 3);
  TGridStateEh gs = gsNormalEh;
  G->CalcSizingState(ind.Left + 3, ind.Bottom, gs, index, sizingPos, ofs);
  EXPECT_EQ(gs, gsRowSizingEh);
  const TRect data = G->CellRect(GridCol("amount"), 3);
  // The call before left row sizing in this variable. Without the reset an unchanged value would
  // look like a hit.
  gs = gsNormalEh;
  G->CalcSizingState(data.Left + 3, data.Bottom, gs, index, sizingPos, ofs);
  EXPECT_EQ(gs, gsNormalEh);

  // Frozen columns wider than the view: a grip at the right edge.
  Col("id")->SetWidth(400);
  Col("name")->SetWidth(400);
  UiTest::ProcessEvents();
  // Read after the new widths have been laid out. Two columns of 400 put the real border beyond
  // this edge, so the edge stands in for it.
  const int cw = G->HorzAxis()->GridClientStopRaw();
  struct EdgeCase {
    int X;
    bool Sizing;
  } edges[] = {{cw - 4, false}, {cw - 3, true}, {cw, true}};
  for (const EdgeCase& c : edges) {
    state = dgsNormal;
    G->CalcFrozenSizingState(c.X, y, state, index, sizingPos, ofs);
    EXPECT_EQ(state == dgsColSizing, c.Sizing) << "x " << c.X;
    if (c.Sizing) {
      EXPECT_EQ(sizingPos, cw);
    }
  }
}

TEST_F(MouseTest, AFrozenColumnBorderDragSizesTheColumn) {
  G->Frozen = 1;
  Start();
  const TRect title = G->CellRect(1, 0);
  const int y = (title.Top + title.Bottom) / 2;
  const int before = Col("id")->Width();
  // The line inverts what lies under it, down through the data rows.
  const QPoint probe(title.Right + 20, G->CellRect(2, 4).Top + 2);
  // The picture before the press is the reference: the line inverts pixels, so it shows as a
  // difference from this one.
  const QImage plain = UiTest::Grab(G);
  UiTest::MouseDown(G, title.Right, y);
  // The press was exactly on the border, so the line stands at the mouse, 20 pixels on, where the
  // probe looks.
  UiTest::MouseMove(G, title.Right + 20, y, Qt::LeftButton);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsColSizing);
  EXPECT_EQ(Col("id")->Width(), before) << "without tracing the line moves, not the border";
  const QImage midDrag = UiTest::Grab(G);
  EXPECT_NE(midDrag.pixel(probe), plain.pixel(probe)) << "the sizing line shows at the mouse";
  EXPECT_EQ(midDrag.pixel(probe.x() + 3, probe.y()), plain.pixel(probe.x() + 3, probe.y())) << "one pixel wide";
  UiTest::MouseUp(G, title.Right + 20, y);
  UiTest::ProcessEvents();
  EXPECT_EQ(Col("id")->Width(), before + 20);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
}

TEST_F(MouseTest, TheSizingLineReachesTheScreenMidDrag) {
  // What the display shows, read back from it: the paint that the drag asks
  // for must cover the line where it is drawn, inside the grid's frame.
  G->Frozen = 1;
  Start();
  struct Case {
    const char* Name;
    int RawCol;
  };
  // With one frozen column, raw column 1 is frozen and 2 is the first that scrolls. The two report
  // sizing through different states, hence the either-or check below.
  for (const Case& c : {Case{"a frozen column's border", 1}, Case{"a title border", 2}}) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(G->ClientOffset(), TPoint(0, 0)) << "the grid has a frame";
    // Read inside the loop because the first case ends by widening its column, which shifts the
    // next border.
    const TRect title = G->CellRect(c.RawCol, 0);
    const int y = (title.Top + title.Bottom) / 2;
    const QPoint probe(title.Right + 25, G->CellRect(c.RawCol + 1, 4).Top + 3);
    const QImage plain = UiTest::OnScreen(G);
    UiTest::MouseDown(G, title.Right, y);
    // The line is drawn first at 12 and then at 25 pixels past the border. The check 13 pixels
    // left of the probe looks at the first place, which must have been restored.
    UiTest::MouseMove(G, title.Right + 12, y, Qt::LeftButton);
    UiTest::MouseMove(G, title.Right + 25, y, Qt::LeftButton);
    const QImage midDrag = UiTest::OnScreen(G);
    EXPECT_TRUE(G->GridState() == gsColSizingEh || G->DBGridEhState() == dgsColSizing);
    EXPECT_NE(midDrag.pixel(probe), plain.pixel(probe)) << "the line shows at the mouse";
    EXPECT_EQ(midDrag.pixel(probe.x() - 13, probe.y()), plain.pixel(probe.x() - 13, probe.y()))
        << "where it stood before, nothing is left";
    EXPECT_EQ(midDrag.pixel(probe.x() + 3, probe.y()), plain.pixel(probe.x() + 3, probe.y())) << "one pixel wide";
    UiTest::MouseUp(G, title.Right + 25, y);
    UiTest::ProcessEvents();
  }
}

// ---- hot tracking -----------------------------------------------------------------------------

TEST_F(MouseTest, HotTrackingRepaintsOnlyTheCellsThatChange) {
  G->SetOptionsEh(G->OptionsEh() + dghHotTrack);
  Start();
  const int col = GridCol("name");
  TPoint p = Mid(col, 3);
  UiTest::MouseMove(G, p.X, p.Y);
  // Waits until the first cell is hot, then lets its painting finish, so that the recording holds
  // the second move alone.
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->HotTrackCell() == GridCoord(col, 3); }));
  UiTest::ProcessEvents();
  G->Drawn.clear();
  G->Recording = true;
  p = Mid(col, 4);
  UiTest::MouseMove(G, p.X, p.Y);
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Drawn.count({col, 4}) > 0; }));
  G->Recording = false;
  EXPECT_TRUE(G->Drawn.count({col, 3})) << "the old hot cell is repainted";
  // Rows 3 and 4 swap the hot state. One cell of margin around them is allowed, hence rows 2 to 5
  // and one column to either side.
  for (const auto& [c, r] : G->Drawn)
    EXPECT_TRUE(std::abs(c - col) <= 1 && r >= 2 && r <= 5) << "cell " << c << "," << r << " did not change";
}

// ---- automatic scrolling ------------------------------------------------------------------------

TEST_F(MouseTest, TimedScrollingTicks) {
  Start();
  const TPoint press = Mid(GridCol("name"), 2);
  UiTest::MouseDown(G, press.X, press.Y);
  UiTest::ProcessEvents();
  const TRect data = G->DataRect();
  // Distance below the data area: rows moved by one tick, next interval.
  struct TickCase {
    // The rows are the distance divided by 6, rounded down and at most 8: 30 gives 5, and 100
    // would give 16 but gives 8. The interval is 200 less 15 for each pixel: 6 gives 110 and 13
    // gives 5. From 14 on that would be negative, and 10 is used.
    int Distance, Rows, Interval;
  } ticks[] = {{5, 0, 125}, {6, 1, 110}, {12, 2, 20}, {13, 2, 5}, {14, 2, 10}, {30, 5, 10}, {100, 8, 10}};
  for (const TickCase& c : ticks) {
    // Every case starts from the same record, with room below for the largest step of 8.
    ASSERT_TRUE(DS->Locate("id", 10, {}));
    const int before = CurrentId();
    // Plants the mouse position in place of a real move. Distances count from the last row of
    // pixels inside the data, so 1 is the first pixel outside.
    G->SetDownMouseInfo(TPoint(press.X, data.Bottom - 1 + c.Distance), 0);
    G->TimerScroll();
    EXPECT_EQ(CurrentId() - before, c.Rows) << "distance " << c.Distance;
    EXPECT_EQ(G->TimerInterval(), c.Interval) << "distance " << c.Distance;
  }
  // Above the data the records go back.
  ASSERT_TRUE(DS->Locate("id", 20, {}));
  // The same rule upwards: 12 pixels above the top make two rows, from 20 back to 18.
  G->SetDownMouseInfo(TPoint(press.X, data.Top - 12), 0);
  G->TimerScroll();
  EXPECT_EQ(CurrentId(), 18);
  // Back inside, the timer stops.
  G->SetDownMouseInfo(press, 0);
  G->TimerScroll();
  EXPECT_FALSE(G->TimerActive());
  UiTest::MouseUp(G, press.X, press.Y);
  UiTest::ProcessEvents();
}

TEST_F(MouseTest, ColumnSelectingPastTheRightEdgeScrollsAColumnEvery150ms) {
  G->SetOptions(G->Options() + dgMultiSelect);
  G->ColumnCursor = true;
  G->SetWidth(300);
  Start();
  // Wide columns in a narrow grid force some out of view; without them there would be nothing to
  // scroll to.
  for (int i = 0; i < G->VisibleColumnCount(); ++i) G->VisibleColumn(i)->SetWidth(80);
  UiTest::ProcessEvents();
  ASSERT_LT(G->LastFullVisibleCol(), G->ColCount() - 1) << "some columns lie right of the view";
  const TPoint title = Mid(1, 0);
  UiTest::MouseDown(G, title.X, title.Y);
  UiTest::ProcessEvents();
  ASSERT_EQ(G->DBGridEhState(), dgsColSelecting);
  ASSERT_EQ(G->Selection()->SelectionType(), gstColumns);
  const TRect data = G->DataRect();
  const int left = G->LeftCol();
  // Sideways the interval is 200 less 10 for each pixel past the edge, so 5 pixels give 150.
  G->SetDownMouseInfo(TPoint(data.Right + 5, title.Y), 0);
  G->TimerScroll();
  EXPECT_EQ(G->TimerInterval(), 150);
  EXPECT_EQ(G->LeftCol(), left + 1);
  EXPECT_GE(G->Selection()->Columns()->Count(), 2);
  G->SetDownMouseInfo(TPoint(data.Right + 30, title.Y), 0);
  G->TimerScroll();
  EXPECT_EQ(G->TimerInterval(), 10) << "200 - 300 is below the floor";
  UiTest::MouseUp(G, title.X, title.Y);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  EXPECT_FALSE(G->TimerActive());
}

TEST_F(MouseTest, DraggingASelectionPastTheBottomScrollsOn) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  const TPoint press = Mid(GridCol("name"), 2);
  UiTest::MouseDown(G, press.X, press.Y);
  const TRect data = G->DataRect();
  UiTest::MouseMove(G, press.X, data.Bottom + 40, Qt::LeftButton);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsRectSelecting);
  // The move itself may have scrolled already. Counting from here leaves the further records to
  // the timer, as no more mouse events are sent.
  const int reached = CurrentId();
  EXPECT_TRUE(UiTest::WaitFor([&] { return CurrentId() > reached + 3; })) << "the timer goes on scrolling";
  UiTest::MouseUp(G, press.X, data.Bottom + 40);
  UiTest::ProcessEvents();
  EXPECT_FALSE(G->TimerActive());
  EXPECT_EQ(G->Selection()->SelectionType(), gstRectangle);
}

// ---- permissions ------------------------------------------------------------------------------

TEST_F(MouseTest, EditActionPermissions) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  // Clears first, so the current record is the one mark whatever the case before left behind.
  auto selectRecord = [&] {
    G->Selection()->Clear();
    G->SelectedRows()->SetCurrentRowSelected(true);
  };
  struct Case {
    const char* What;
    std::function<void()> Arrange;
    bool Delete;
  } cases[] = {
      {"records selected", [&] { selectRecord(); }, true},
      {"no selection", [&] { G->Selection()->Clear(); }, false},
      {"read-only grid",
       [&] {
         selectRecord();
         G->SetReadOnly(true);
       },
       false},
      {"records without alopDeleteEh",
       [&] {
         selectRecord();
         G->SetAllowedOperations(G->AllowedOperations() - alopDeleteEh);
       },
       false},
      {"rectangle without alopDeleteEh",
       [&] {
         // Unlike marked records, a rectangle passes without alopDeleteEh.
         G->Selection()->Clear();
         G->SetAllowedOperations(G->AllowedOperations() - alopDeleteEh);
         // The two calls give the rectangle its opposite corners: column 0 on this record and
         // column 2 on the next.
         G->Selection()->Rect()->Select(0, DS->Bookmark(), false);
         DS->Next();
         G->Selection()->Rect()->Select(2, DS->Bookmark(), true);
       },
       true},
      {"empty dataset",
       [&] {
         selectRecord();
         // Reopening makes the link active again with no records, so the refusal comes from the
         // emptiness. This case must stay last, as it removes the records that the others select.
         DS->Close();
         DS->EmptyTable();
         DS->Open();
       },
       false},
  };
  for (const Case& c : cases) {
    c.Arrange();
    EXPECT_EQ(G->CheckDeleteAction(), c.Delete) << c.What;
    // Read-only and the permitted operations are put back after each case. The selection is not,
    // so each case arranges its own.
    G->SetReadOnly(false);
    G->SetAllowedOperations({alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh});
  }

  EXPECT_TRUE(G->CanSelectType(gstRectangle));
  G->SetOptions(G->Options() + dgRowSelect);
  EXPECT_FALSE(G->CanSelectType(gstRectangle)) << "rows only under dgRowSelect";
  EXPECT_TRUE(G->CanSelectType(gstRecordBookmarks));

  G->SetEditActions({geaCopyEh});
  TEditCopy copy(nullptr);
  TEditCut cut(nullptr);
  // The return value says whether the grid answers for the action at all; Enabled says whether it
  // can be used now. With the link gone the first stays true and the second turns false.
  EXPECT_TRUE(G->UpdateAction(&copy));
  EXPECT_TRUE(copy.Enabled());
  EXPECT_FALSE(G->UpdateAction(&cut)) << "cut is not among the grid's actions";
  G->SetDataSource(nullptr);
  EXPECT_TRUE(G->UpdateAction(&copy));
  EXPECT_FALSE(copy.Enabled()) << "no copying while the link is inactive";
}

// ---- kept position and the scroll bar ------------------------------------------------------------

TEST_F(MouseTest, KeptPositionComesBackAfterAWalk) {
  Start();
  TAxisGridDataLinkEh* link = G->DataLink();
  // Grows the grid a pixel at a time until exactly seven records are buffered, so the test does
  // not depend on the row height. The assertion after the loop catches running out of heights.
  for (int h = 80; h < 300 && link->RecordCount() != 7; ++h) {
    G->SetHeight(h);
    UiTest::ProcessEvents();
  }
  ASSERT_EQ(link->RecordCount(), 7) << "seven buffered records";
  // The cursor on buffered row 5.
  DS->First();
  DS->MoveBy(5);
  ASSERT_EQ(link->ActiveRecord(), 5);
  auto idAtRow = [&](int Row) {
    // Makes another buffered row active for the length of this scope, so that its id can be read
    // without moving the data set.
    TActiveRecordScope row(*link, Row);
    return CurrentId();
  };
  const int current = CurrentId(), middle = idAtRow(3);
  G->SaveBookmark();
  // The place is kept relative to the middle row: of seven rows the middle is 3, and the cursor on
  // row 5 is 2 below it.
  EXPECT_EQ(G->LookedOffset(), 2);
  DS->First();
  // Far enough away that none of the seven buffered records is still in the buffer.
  DS->MoveBy(25);
  G->RestoreBookmark();
  EXPECT_EQ(CurrentId(), current);
  EXPECT_EQ(link->ActiveRecord(), 5) << "the same place on screen";
  EXPECT_EQ(idAtRow(3), middle);

  // The saved record deleted: restoring changes nothing.
  G->SaveBookmark();
  // The bookmark belongs to the middle row, not to the current record, so the record on row 3 is
  // the one to delete.
  const int saved = idAtRow(3);
  ASSERT_TRUE(DS->Locate("id", saved, {}));
  DS->Delete();
  // Moves to the far end, where an attempt to restore would show.
  DS->Last();
  const int last = CurrentId(), lastRow = link->ActiveRecord();
  G->RestoreBookmark();
  EXPECT_EQ(CurrentId(), last);
  EXPECT_EQ(link->ActiveRecord(), lastRow);
}

TEST_F(MouseTest, RestoreWithNothingSavedDoesNothing) {
  Start();
  // Away from the first record, so that a jump to the start would be noticed.
  DS->MoveBy(12);
  const int at = CurrentId();
  const int row = G->DataLink()->ActiveRecord();
  EXPECT_FALSE(G->HasSavedBookmark());
  G->RestoreBookmark();
  EXPECT_EQ(CurrentId(), at);
  EXPECT_EQ(G->DataLink()->ActiveRecord(), row);
}

TEST_F(MouseTest, VerticalScrollBarCommands) {
  Start();
  TAxisGridDataLinkEh* link = G->DataLink();
  // Line down at the last buffered row: exactly the next record.
  DS->MoveBy(link->RecordCount() - 1);
  const int last = CurrentId();
  ASSERT_EQ(link->ActiveRecord(), link->RecordCount() - 1);
  G->VertScrollBarMessage(SB_LINEDOWN, 0);
  EXPECT_EQ(CurrentId(), last + 1);
  // Unsequenced: five thumb positions.
  DS->SetSequenced(false);
  DS->First();
  DS->MoveBy(15);
  const int mid = CurrentId();
  G->VertScrollBarMessage(SB_THUMBPOSITION, 2);
  EXPECT_EQ(CurrentId(), mid) << "the middle position does nothing";
  // The positions run from 0 to 4: the two ends go to the first and the last record, here 1 and
  // 40.
  G->VertScrollBarMessage(SB_THUMBPOSITION, 4);
  EXPECT_EQ(CurrentId(), 40);
  G->VertScrollBarMessage(SB_THUMBPOSITION, 0);
  EXPECT_EQ(CurrentId(), 1);
  // Sequenced, tracking off: the dragged thumb moves nothing until released.
  DS->SetSequenced(true);
  G->VertScrollBar()->SetTracking(false);
  G->VertScrollBarMessage(SB_THUMBTRACK, 20);
  EXPECT_EQ(CurrentId(), 1);
  // In a sequenced data set the position is the record's number counted from 1, so 20 leads to id
  // 20.
  G->VertScrollBarMessage(SB_THUMBPOSITION, 20);
  EXPECT_EQ(CurrentId(), 20);
  G->VertScrollBar()->SetTracking(true);
  G->VertScrollBarMessage(SB_THUMBTRACK, 25);
  EXPECT_EQ(CurrentId(), 25);
}

TEST_F(MouseTest, AVisibleExtraPanelShowsTheHorizontalStrip) {
  Start();
  // The columns must fit to begin with, so that the panel alone can be the reason for the strip.
  ASSERT_FALSE(G->HorzScrollBarShowing()) << "every column fits";
  auto* horz = dynamic_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar());
  ASSERT_TRUE(horz);
  horz->ExtraPanel()->SetVisible(true);
  UiTest::ProcessEvents();
  EXPECT_TRUE(G->HorzScrollBarShowing());
  horz->ExtraPanel()->SetVisible(false);
  UiTest::ProcessEvents();
  EXPECT_FALSE(G->HorzScrollBarShowing());
}

}  // namespace
