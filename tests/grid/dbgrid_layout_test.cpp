// The data grid's rows and layout in a shown window: the data link's buffer
// sized from the client height, the vertical scroll bar's thumb, row heights
// fitted to the text, automatic column widths, contra columns, repaints of a
// scrolled dataset; the search filter over the dataset's own record filter;
// sort marking collected by Ctrl-clicks and applied once.
#include "controls/GridScrollBar.h"
#include "controls/InplaceEdit.h"
#include "grid/DBGridColumnInterceptors.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridParams.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/std/Edit.h"
#include "tests/grid/grid_fixture.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A features object that records the sortings it was asked for.
struct SortRecorder : IDBGridDatasetFeaturesEh {
  // Sender must be a grid, because the cast is unchecked. Marked is emptied first, so it holds the
  // columns of the latest request alone, in the order in which the grid lists them.
  void ApplySorting(TObject* Sender, TDataSet*, bool) override {
    ++Sortings;
    Marked.clear();
    for (TColumnEh* c : static_cast<TCustomDBGridEh*>(Sender)->SortMarkedColumns()) Marked << c->FieldName();
  }
  void ApplyFilter(TObject*, TDataSet*, bool) override {}
  // Counts up for as long as the recorder lives and is not reset between steps, so a test compares
  // running totals: 1 after the first application, still 1 after a release that must do nothing.
  int Sortings = 0;
  QStringList Marked;
};

// Shared helpers for the tests of shown grids. Form, G, DS and Source come from GridFixture. The
// helpers take care of the two coordinate systems in use, the grid's own and the form window's,
// and of processing events after a change so that sizes can be read at once.
class DBGridLayoutTest : public GridFixture {
 protected:
  // The features procedure is global, and SortMarkingTest installs one that captures the fixture
  // and returns the address of its member. It has to be taken away before the fixture goes, or the
  // next grid would call into a destroyed object.
  void TearDown() override {
    SetDBGridEhDatasetFeaturesProc(nullptr);
    GridFixture::TearDown();
  }
  // A failed ASSERT ends only this helper, not the test that called it; the test goes on, though
  // it is reported as failed.
  void ShowFocused() {
    Show();
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  // The callers use the result without a null check, so Name has to be the field of a column the
  // grid has at that moment.
  TColumnEh* Col(const char* Name) { return static_cast<TColumnEh*>(G->FindFieldColumn(QString::fromUtf8(Name))); }
  // Replaces whatever columns the grid has. The order of Names becomes the column order, which the
  // tests rely on when they address columns by number afterwards.
  void MakeColumns(std::initializer_list<const char*> Names) {
    G->Columns()->Clear();
    for (const char* n : Names) G->Columns()->Add()->SetFieldName(QString::fromUtf8(n));
    UiTest::ProcessEvents();
  }
  QWindow* Window() { return Form->Handle()->windowHandle(); }
  // Mouse events are sent to the form's window, while cell rectangles are in the grid widget's
  // coordinates; every point taken from CellRect has to pass through here before a click.
  QPoint At(int X, int Y) { return G->Widget()->mapTo(Form->Handle(), QPoint(X, Y)); }
  // Finds the title by walking the visible columns, since CellRect wants a raw column number and
  // DataToRawColumn supplies it from the display position. Titles are row 0, so the grid must show
  // titles, and C must be visible: otherwise no rectangle is ever assigned to r.
  void ClickTitle(TColumnEh* C, Qt::KeyboardModifiers M = {}) {
    TRect r;
    for (int d = 0; d < G->VisibleColumnCount(); ++d)
      if (G->VisibleColumn(d) == C) r = G->CellRect(G->DataToRawColumn(d), 0);
    UiTest::ClickAt(Form->Handle(), At(r.Left + 6, (r.Top + r.Bottom) / 2), Qt::LeftButton, M);
    UiTest::ProcessEvents();
  }
  // The height a row's line adds to the row, 0 when row lines are switched off. The height checks
  // add it to a cell's height to get the row's.
  int Line() { return G->Options().Contains(dgRowLines) ? G->GridLineWidth() : 0; }
  // Keeps the position alone of the four values the scroll bar reports; a test that needs the
  // range asks for the parameters itself.
  int Thumb() {
    int pos = 0, mn = 0, mx = 0, page = 0;
    G->VertScrollBar()->GetScrollBarParams(pos, mn, mx, page);
    return pos;
  }
};

// ---- rows ------------------------------------------------------------------------------------

TEST_F(DBGridLayoutTest, BufferHoldsTheRowsThatFitTheClientHeight) {
  Bind();
  Show();
  struct Case {
    int Height, Footers;
  };
  // The four cases cover a plain grid, footers taking room from the data, a height that need not
  // be a whole number of rows, and a window too low for even one row. The last one has to stay
  // last, because the checks after the loop use its height of 10.
  for (const Case c : {Case{300, 0}, Case{300, 2}, Case{157, 1}, Case{10, 0}}) {
    G->SetFooterRowCount(c.Footers);
    G->SetBounds(0, 0, 600, c.Height);
    UiTest::ProcessEvents();
    const String name = QStringLiteral("height %1, footers %2").arg(c.Height).arg(c.Footers);
    // Adds up what is not available to data rows: the title, then each footer with its line.
    // Footers are addressed behind the data rows, so the first one has the index RowCount().
    int occupied = G->RowHeights(0) + Line();
    for (int i = 0; i < c.Footers; ++i) occupied += G->CellRowHeights(G->RowCount() + i) + Line();
    // With footers present one more line is counted, once and not per footer, besides the line
    // that belongs to each of them.
    if (c.Footers > 0) occupied += Line();
    // Integer division drops a row that would show only in part. Supposing 20 pixels occupied and
    // rows of 17 + 1, a client height of 300 gives 280 / 18 = 15 rows. In the lowest window the
    // quotient falls below 1, and max keeps one row.
    const int fit = std::max(1, (G->ClientHeight() - occupied) / (G->StdDefaultRowHeight() + Line()));
    EXPECT_EQ(G->DataLink()->BufferCount(), fit) << name.toStdString();
    // RowCount takes in the title and the data rows but not the footers, which are counted
    // separately as contra rows.
    EXPECT_EQ(G->RowCount(), 1 + fit) << name.toStdString();
    EXPECT_EQ(G->ContraRowCount(), c.Footers) << name.toStdString();
    // Each data row is the standard height and its line, so the rows the
    // buffer holds fill the room to less than one row.
    EXPECT_EQ(G->CellRowHeights(1), G->StdDefaultRowHeight()) << name.toStdString();
    // RowHeights includes the line under the row and CellRowHeights leaves it out; mixing up the
    // two shifts every computed height by the line's width.
    EXPECT_EQ(G->RowHeights(1), G->StdDefaultRowHeight() + Line()) << name.toStdString();
  }
  // A window shorter than one row still shows the current record.
  EXPECT_EQ(G->DataLink()->BufferCount(), 1);
  // With a buffer of a single record there is no other row to move to, so the buffer itself
  // scrolls: the grid stays on row 1 and the active record stays at index 0, although the dataset
  // is three records further.
  DS->MoveBy(3);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->Row(), 1);
  EXPECT_EQ(G->DataLink()->ActiveRecord(), 0);
}

TEST_F(DBGridLayoutTest, EmptyDatasetShowsTitleOneEmptyRowAndFooters) {
  // Emptied before the grid is bound, so the grid never sees a record and the one data row it
  // shows does not stand for any.
  DS->EmptyTable();
  Bind();
  G->SetFooterRowCount(2);
  Show();
  EXPECT_EQ(G->RowCount(), 2) << "the title and one empty data row";
  EXPECT_EQ(G->ContraRowCount(), 2);
  // The full count is the sum of both parts: title and empty row, 2, plus two footers, 4.
  EXPECT_EQ(G->FullRowCount(), 4);
  G->SetFooterRowCount(-1);
  EXPECT_EQ(G->FooterRowCount(), 2) << "a negative count is ignored";
  // Taking the titles away removes the only fixed row. What remains is the empty data row, so the
  // row count falls from 2 to 1 and not to 0.
  G->SetOptions(G->Options() - dgTitles);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->RowCount(), 1);
  EXPECT_EQ(G->FixedRowCount(), 0);
}

// An unsequenced dataset gives the scroll bar no usable record numbers. The thumb then knows just
// the ends and the middle: 0 on the first record, 4 on the last and 2 anywhere between, whatever
// the distance moved.
TEST_F(DBGridLayoutTest, ThumbOfAnUnsequencedDatasetHasFivePositions) {
  DS->SetSequenced(false);
  Bind();
  Show();
  struct Case {
    const char* Where;
    std::function<void()> Move;
    int Thumb;
  };
  // The moves build on each other: seven records on from the first, then the last, then three back
  // from there. Changing the order or a distance changes which record the later cases stand on.
  const Case cases[] = {{"first", [&] { DS->First(); }, 0},
                        {"inside", [&] { DS->MoveBy(7); }, 2},
                        {"last", [&] { DS->Last(); }, 4},
                        {"back inside", [&] { DS->MoveBy(-3); }, 2}};
  for (const Case& c : cases) {
    c.Move();
    UiTest::ProcessEvents();
    EXPECT_EQ(Thumb(), c.Thumb) << c.Where;
  }
  int pos = 0, mn = 0, mx = 0, page = 0;
  G->VertScrollBar()->GetScrollBarParams(pos, mn, mx, page);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 4);
}

// Here the thumb position is the record number itself, counted from 1: nine steps from record 1
// give 10.
TEST_F(DBGridLayoutTest, ThumbOfASequencedDatasetFollowsTheRecordButNotAnInsert) {
  Bind();
  Show();
  DS->MoveBy(9);
  UiTest::ProcessEvents();
  EXPECT_EQ(Thumb(), 10);
  DS->Insert();
  UiTest::ProcessEvents();
  EXPECT_EQ(DS->State(), dsInsert);
  EXPECT_EQ(Thumb(), 10) << "the thumb stays while inserting";
  // Cancelling leaves the dataset on record 10 again, so five more steps lead to 15. Without the
  // cancel the move would start from the inserted record.
  DS->Cancel();
  DS->MoveBy(5);
  UiTest::ProcessEvents();
  EXPECT_EQ(Thumb(), 15);
}

TEST_F(DBGridLayoutTest, RowHeightAndRowLinesSizeTheDataRows) {
  Bind();
  Show();
  // Taken before any height is set, as the value the grid must come back to at the end of the
  // test.
  const int standard = G->StdDefaultRowHeight();
  EXPECT_FALSE(G->AllowWordWrap()) << "one line per row";
  // An explicit height replaces the one derived from the font as the standard height. At 30 pixels
  // there is room for wrapped text, which is why AllowWordWrap changes along with it.
  G->SetRowHeight(30);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->StdDefaultRowHeight(), 30);
  EXPECT_TRUE(G->AllowWordWrap()) << "room for more than a line";
  EXPECT_EQ(G->CellRowHeights(2), 30);
  const QFontMetrics m = G->Font()->Metrics();
  G->SetRowLines(2);
  UiTest::ProcessEvents();
  // Row height and row lines add up; neither replaces the other. With a font 13 pixels high and no
  // leading the cell would be 30 + 2 * 13 = 56 pixels.
  EXPECT_EQ(G->CellRowHeights(2), 30 + 2 * (m.leading() + m.height()));
  // Negative values are stored as 0: back to the standard height.
  G->SetRowLines(-2);
  G->SetRowHeight(-5);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->RowHeight(), 0);
  EXPECT_EQ(G->RowLines(), 0);
  EXPECT_EQ(G->CellRowHeights(2), standard);
}

TEST_F(DBGridLayoutTest, RowHeightFitsWholeTextLines) {
  // A font whose line is 13 pixels high; without row lines in a raised grid
  // the row's extra is 3.
  bool found = false;
  // The loop condition checks found before the next size is set, so the font stays at the size
  // that matched. Font sizes give different pixel heights on different systems, hence the search
  // and the assertion after it.
  for (int size = 5; size <= 20 && !found; ++size) {
    G->Font()->SetSize(size);
    found = G->Font()->Metrics().height() == 13;
  }
  ASSERT_TRUE(found) << "no font size gives a 13-pixel line";
  G->SetOptions(G->Options() - dgRowLines);
  Bind();
  Show();
  struct Case {
    int RowHeight, Fitted, Lines;
  };
  // 40: 37 = 2 lines + 11, more than half a line: 3 lines. 35: 32 = 2 lines
  // + 6, half a line: cut. 5: less than a line: one.
  for (const Case c : {Case{40, 42, 3}, Case{35, 29, 2}, Case{16, 16, 1}, Case{5, 16, 1}}) {
    // Fitting rewrites both settings: the height becomes the extra of 3 and the lines the number
    // fitted. It is switched off and the lines set to 0 before each new height, or the previous
    // case's lines would be added to it.
    G->SetOptionsEh(G->OptionsEh() - dghFitRowHeightToText);
    G->SetRowLines(0);
    G->SetRowHeight(c.RowHeight);
    G->SetOptionsEh(G->OptionsEh() + dghFitRowHeightToText);
    UiTest::ProcessEvents();
    // The fitted height is the extra plus whole lines of 13 pixels: 3 + 3 * 13 = 42, 3 + 2 * 13 =
    // 29 and 3 + 13 = 16. A height of 16 is already exact and stays as it is.
    EXPECT_EQ(G->StdDefaultRowHeight(), c.Fitted) << c.RowHeight;
    EXPECT_EQ(G->RowHeights(1), c.Fitted) << c.RowHeight;
    EXPECT_EQ(G->RowLines(), c.Lines) << c.RowHeight;
    EXPECT_EQ(G->RowHeight(), 3) << "the row height keeps the extra";
  }
}

TEST_F(DBGridLayoutTest, RowHeightHandlerAndRecordNumbersOfDataRows) {
  Bind();
  Show();
  int asked = 0;
  // The handler receives the height the grid has worked out and changes it in place. Adding to it,
  // rather than assigning, shows that the standard height was passed in.
  G->OnGetRowHeight = [&](TObject*, int& Height) {
    ++asked;
    Height += 4;
  };
  // Without dghAutoFitRowHeight every row has the one standard height.
  G->UpdateAllDataRowHeights();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(G->CellRowHeights(1), G->StdDefaultRowHeight());
  G->SetOptionsEh(G->OptionsEh() + dghAutoFitRowHeight);
  UiTest::ProcessEvents();
  // A lower bound, because a row may be asked about more than once while the layout settles. The
  // title is taken off the row count, as it is not a buffered record.
  EXPECT_GE(asked, G->RowCount() - 1) << "asked for every buffered row";
  for (int r = 1; r < G->RowCount(); ++r) EXPECT_EQ(G->CellRowHeights(r), G->StdDefaultRowHeight() + 4) << r;
  // The record numbers of other rows are read without moving the cursor.
  DS->MoveBy(4);
  // Data rows are numbered from 0 here. The buffer still begins at record 1, so row 2 is record 3
  // and row 0 is record 1, while the dataset itself stands on record 5.
  EXPECT_EQ(G->DataRowToRecNo(2), 3);
  EXPECT_EQ(G->DataRowToRecNo(0), 1);
  EXPECT_EQ(DS->RecNo(), 5);
}

TEST_F(DBGridLayoutTest, RowSizedByTheUserSetsTheHeightOfEveryDataRow) {
  // The indicator gives the grid a fixed column 0, and the drag below takes hold of a row's bottom
  // line inside that column.
  G->SetOptions(G->Options() + dgIndicator);
  G->SetRowSizingAllowed(true);
  Bind();
  Show();
  const int before = G->RowHeights(2);
  const TRect r = G->CellRect(0, 2);
  // The bottom edge of row 2 is the line to take hold of; every later mouse position is measured
  // from it.
  const int line = r.Bottom;
  UiTest::MouseDownAt(Form->Handle(), At(4, line));
  UiTest::ProcessEvents();
  // Moves in steps to 4, 8 and 12 pixels below the line. The button is released at the last of
  // these positions, so the row grows by 12.
  for (int step = 1; step <= 3; ++step) {
    // The button stays down: a drag.
    UiTest::MouseMoveAt(Form->Handle(), At(4, line + step * 4));
  }
  UiTest::MouseUpAt(Form->Handle(), At(4, line + 12));
  UiTest::ProcessEvents();
  // The rows end where the button was released: the row height is the
  // cell's, without its line.
  EXPECT_EQ(G->RowHeight(), before + 12 - Line());
  // One row was dragged, but the result is the grid's common row height, so every data row has to
  // show it.
  for (int row = 1; row < G->RowCount(); ++row) EXPECT_EQ(G->RowHeights(row), before + 12) << row;
  EXPECT_EQ(G->RowLines(), 0);
}

// ---- widths ----------------------------------------------------------------------------------

TEST_F(DBGridLayoutTest, AutoFitSharesTheWidthAndSpreadsTheRest) {
  // The grid is narrower than the minimum fitting width set below, so the columns are fitted to
  // that minimum and the expected numbers do not depend on the window.
  G->SetWidth(250);
  MakeColumns({"id", "name", "amount"});
  // Equal starting widths make equal shares, which keeps the rounding easy to follow: 301 / 3 is
  // 100 with one pixel left over.
  for (const char* n : {"id", "name", "amount"}) Col(n)->SetWidth(100);
  Bind();
  Show();
  // 304 pixels less a line per column: 301 for three shares of 100.
  G->SetMinAutoFitWidth(304);
  G->SetAutoFitColWidths(true);
  UiTest::ProcessEvents();
  EXPECT_EQ(Col("id")->Width(), 100);
  EXPECT_EQ(Col("name")->Width(), 100);
  EXPECT_EQ(Col("amount")->Width(), 101) << "the last column takes the odd pixel";
  EXPECT_EQ(G->ColWidths(2), 101);
  // A column whose maximum refuses its share keeps it; the others share
  // the rest (241 = 121 + 120).
  Col("name")->SetMaxWidth(60);
  G->LayoutChanged();
  UiTest::ProcessEvents();
  EXPECT_EQ(Col("name")->Width(), 60);
  EXPECT_TRUE(Col("name")->NotInWidthRange());
  EXPECT_EQ(Col("id")->Width(), 121);
  EXPECT_EQ(Col("amount")->Width(), 120);
  // Whatever the limits of single columns, the widths must still fill the fitted width exactly:
  // 121 + 60 + 120 = 301.
  EXPECT_EQ(G->ColWidths(0) + G->ColWidths(1) + G->ColWidths(2), 301);
}

TEST_F(DBGridLayoutTest, ContraColumnCountIsCheckedAgainstTheScrollingColumns) {
  G->SetOptions(G->Options() + dgIndicator);
  MakeColumns({"id", "name", "amount", "created", "active"});
  Bind();
  Show();
  // Five columns and the indicator. These two numbers decide which contra counts are accepted: 6
  // less 1 fixed column leaves five that scroll.
  ASSERT_EQ(G->FullColCount(), 6);
  ASSERT_EQ(G->FixedColCount(), 1);
  G->SetContraColCount(2);
  UiTest::ProcessEvents();
  // The qualified call reads the count from the base grid class itself, without going through a
  // possible override in the data grid; further down the plain call is used.
  EXPECT_EQ(G->TCustomGridEh::ContraColCount(), 2);
  // Contra columns are taken out of the scrolling ones, not added to them, so the full count does
  // not grow.
  EXPECT_EQ(G->FullColCount(), 6);
  EXPECT_EQ(G->ColWidths(5), Col("active")->Width()) << "contra columns keep their widths";
  struct Case {
    int Value;
    const char* Message;
  };
  // 5 equals the number of scrolling columns and is therefore the first value refused, since at
  // least one column must be left to scroll. A negative value fails an earlier kind of check and
  // has another message.
  for (const Case c : {Case{5, "Contra column count must be less than scrollable column count"},
                       Case{-1, "Grid index out of range"}}) {
    try {
      G->SetContraColCount(c.Value);
      // Reached only when the setter did not throw, so a silently accepted value fails the test
      // instead of passing it.
      ADD_FAILURE() << c.Value << " accepted";
    } catch (const EInvalidGridOperationEh& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    EXPECT_EQ(G->ContraColCount(), 2) << "the old value stays";
  }
  // The boundary lines follow the line options.
  EXPECT_TRUE(G->CheckPersistentContraLine(true));
  // Only the column lines are switched off. The answer for true changes with them and the answer
  // for false stays.
  G->SetOptions(G->Options() - dgColLines);
  EXPECT_FALSE(G->CheckPersistentContraLine(true));
  EXPECT_TRUE(G->CheckPersistentContraLine(false));
}

// A grid that writes the title and footer settings the way older streams
// kept them, on the grid itself.
class OldStreamGrid : public ProbeGrid {
 public:
  using ProbeGrid::ProbeGrid;

 protected:
  // This class only writes: the reader passed is null and the last argument of true says there is
  // data to store. Reading is left to the plain ProbeGrid the stream is loaded into.
  void DefineProperties(TFiler* Filer) override {
    ProbeGrid::DefineProperties(Filer);
    // Value is captured by copy in the inner function, so the writer does not depend on the
    // variables of this call.
    auto integer = [Filer](const char* Name, int Value) {
      Filer->DefineProperty(
          QString::fromUtf8(Name), nullptr, [Value](TWriter* W) { W->WriteInteger(Value); }, true);
    };
    integer("TitleHeight", 30);
    integer("TitleLines", 2);
    integer("VTitleMargin", 7);
    integer("FooterColor", int(clRed));
    Filer->DefineProperty(
        "UseMultiTitle", nullptr, [](TWriter* W) { W->WriteBoolean(true); }, true);
  }
};

TEST_F(DBGridLayoutTest, OlderStreamsSetTheTitleAndFooterSettings) {
  OldStreamGrid old(nullptr);
  TMemoryStream stream;
  WriteComponentToStream(&stream, &old);
  ProbeGrid loaded(nullptr);
  // Writing leaves the stream at its end; without going back to the start there would be nothing
  // to read.
  stream.SetPosition(0);
  ReadComponentFromStream(&stream, &loaded);
  EXPECT_EQ(loaded.TitleParams()->RowHeight(), 30);
  EXPECT_EQ(loaded.TitleParams()->RowLines(), 2);
  EXPECT_EQ(loaded.TitleParams()->VTitleMargin(), 7);
  EXPECT_TRUE(loaded.TitleParams()->MultiTitle());
  EXPECT_EQ(loaded.FooterParams()->Color(), clRed);
  // They are never written again under those names.
  TMemoryStream again;
  WriteComponentToStream(&again, &loaded);
  // In the binary component format a property name follows its length byte. Searching for both
  // together, 11 and then TitleHeight for instance, keeps the name from being found as the tail of
  // a longer one.
  const QByteArray bytes = again.Bytes();
  for (const QByteArray name : {"TitleHeight", "TitleLines", "UseMultiTitle", "FooterColor", "VTitleMargin"})
    EXPECT_FALSE(bytes.contains(QByteArray(1, char(name.size())) + name)) << name.constData();
}

// ---- scrolling -------------------------------------------------------------------------------

TEST_F(DBGridLayoutTest, ScrollByMoreThanTheVisibleRowsRepaintsEverything) {
  // The move to the last visible row comes first, so that the next single step is the first that
  // has to scroll. The invalidation counter is set to 0 just before each measured move, after
  // pending events are handled, so earlier repaints are not counted.
  Bind();
  Show();
  const int visible = G->RowCount() - G->TopDataOffset();
  ASSERT_GT(visible, 3);
  DS->MoveBy(visible - 1);
  UiTest::ProcessEvents();
  // One row past the window: the rows move, the grid is not repainted whole.
  G->Invalidations = 0;
  DS->MoveBy(1);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->Invalidations, 0);
  EXPECT_EQ(G->Row(), G->RowCount() - 1);
  // Further than the window holds.
  G->Invalidations = 0;
  // Nothing of the old window remains in view after such a jump, so there are no rows to move and
  // the grid has to be drawn anew.
  DS->MoveBy(visible + 5);
  UiTest::ProcessEvents();
  EXPECT_GT(G->Invalidations, 0);
  EXPECT_EQ(G->Row(), G->RowCount() - 1);
}

// ---- search filter ---------------------------------------------------------------------------

class SearchFilterTest : public DBGridLayoutTest {
 protected:
  // Points Source at Items but does not bind the grid. Each test does that itself, since some
  // first need a filter of the dataset's own in place.
  void SetUp() override {
    DBGridLayoutTest::SetUp();
    Items = new TTestDataSet(Form.get());
    Items->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20).AddFieldDef("note", ftWideString, 20);
    // The texts are chosen for the searches below: ab is in the names of records 1 and 4 and in
    // the note of record 2, in mixed case. Record 3 has it nowhere, and zz is only in record 4.
    Items->AddRecord({1, "xAbz", "one"});
    Items->AddRecord({2, "plain", "cab"});
    Items->AddRecord({3, "other", "none"});
    Items->AddRecord({4, "ABC", "zz"});
    Source->SetDataSet(Items);
  }
  // Installs a handler that refuses record 2 and sets Filtered separately, so a handler that
  // exists but is switched off can be tested too.
  void OwnFilter(bool Filtered) {
    Items->SetOnFilterRecord([](TDataSet* D, bool& Accept) { Accept = D->FieldByName("id")->AsInteger() != 2; });
    Items->SetFiltered(Filtered);
  }
  // The ids the dataset shows now.
  std::vector<int> Ids() {
    std::vector<int> ids;
    // The walk moves the dataset's cursor through all records. With controls disabled the bound
    // grid does not follow it, and the bookmark brings the cursor back if its record is still
    // there under the present filter.
    TControlsDisabled quiet(Items);
    const TBookmark at = Items->Bookmark();
    for (Items->First(); !Items->Eof(); Items->Next()) ids.push_back(Items->FieldByName("id")->AsInteger());
    if (!at.isEmpty() && Items->BookmarkValid(at)) Items->GotoBookmark(at);
    return ids;
  }
  TBookmark BookmarkOf(int Id) {
    Items->Locate("id", Id, {});
    return Items->Bookmark();
  }
  using V = std::vector<int>;
  TTestDataSet* Items = nullptr;
};

TEST_F(SearchFilterTest, SearchRunsUnderTheDatasetsOwnFilterAndGivesItBack) {
  G->SetDataSource(Source);
  Items->Open();
  Show();
  struct Case {
    const char* Name;
    int Own;  // 0: no handler, 1: handler and Filtered, 2: handler, not filtered
    V Found, After;
    bool FilteredAfter;
  };
  const Case cases[] = {
      {"unfiltered", 0, V{1, 2, 4}, V{1, 2, 3, 4}, false},
      {"own filter", 1, V{1, 4}, V{1, 3, 4}, true},
      {"own handler switched off", 2, V{1, 2, 4}, V{1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a dataset with neither filter nor handler, because the case before may
    // have left both.
    Items->SetFiltered(false);
    Items->SetOnFilterRecord(nullptr);
    if (c.Own) OwnFilter(c.Own == 1);
    G->SetSearchFilter("ab");
    UiTest::ProcessEvents();
    EXPECT_EQ(Ids(), c.Found) << c.Name;
    // The search works through the dataset's own filtering, so Filtered is on during a search even
    // where the dataset had it switched off.
    EXPECT_TRUE(Items->Filtered()) << c.Name;
    // A second search only changes the text.
    G->SetSearchFilter("N");
    // n occurs in one, plain and none, which are records 1 to 3; the dataset's own filter still
    // takes out record 2. The second text replaces the first and is not combined with it.
    EXPECT_EQ(Ids(), (c.Own == 1 ? V{1, 3} : V{1, 2, 3})) << c.Name;
    G->ClearSearchFilter();
    UiTest::ProcessEvents();
    EXPECT_EQ(Ids(), c.After) << c.Name;
    EXPECT_EQ(Items->Filtered(), c.FilteredAfter) << c.Name;
    // The handler has to come back even when it was switched off, and a dataset that had none must
    // not keep the one the search used.
    EXPECT_EQ(bool(Items->OnFilterRecord()), c.Own != 0) << c.Name;
    EXPECT_EQ(G->RowCount(), 1 + int(c.After.size())) << c.Name;
  }
}

TEST_F(SearchFilterTest, SelectedColumnsAndRowsLimitTheSearch) {
  G->SetDataSource(Source);
  Items->Open();
  Show();
  // Two columns selected: the names are not searched.
  G->Selection()->Columns()->Select(Col("id"), false);
  // The second argument adds the column to the selection instead of replacing it. With id and note
  // selected, cab in record 2 is the only match; xAbz and ABC are names.
  G->Selection()->Columns()->Select(Col("note"), true);
  G->SetSearchFilter("AB");
  EXPECT_EQ(Ids(), V{2});
  EXPECT_EQ(G->Selection()->SelectionType(), gstColumns) << "a column selection stays";
  G->ClearSearchFilter();
  // Rows selected: only they are searched, and the selection is taken.
  for (int id : {1, 2, 3}) {
    Items->Locate("id", id, {});
    G->SelectedRows()->SetCurrentRowSelected(true);
  }
  G->SetSearchFilter("ab");
  // Record 4 would match by its name but was not among the selected rows, so it stays out.
  EXPECT_EQ(Ids(), (V{1, 2}));
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon);
  G->ClearSearchFilter();
  EXPECT_EQ(Ids(), (V{1, 2, 3, 4}));
  // An empty text finds the records with an empty cell.
  Items->Append();
  // The note of record 5 is never set, which makes it the only record with an empty cell and so
  // the only one the empty search text can find.
  Items->FieldByName("id")->SetAsInteger(5);
  Items->FieldByName("name")->SetAsString("full");
  Items->Post();
  G->SetSearchFilter("");
  EXPECT_EQ(Ids(), V{5});
  G->ClearSearchFilter();
}

TEST_F(SearchFilterTest, LookupColumnsAreSearchedByTheirShownText) {
  // The lookup table turns the ids of Items into titles. Only title 2, Zabu, contains ab, so a
  // match on record 2 can come from nowhere but the shown text.
  auto* kinds = new TTestDataSet(Form.get());
  kinds->AddFieldDef("id", ftInteger).AddFieldDef("title", ftWideString, 20);
  for (const auto& [id, title] : {std::pair{1, "none"}, {2, "Zabu"}, {3, "q"}, {4, "w"}}) kinds->AddRecord({id, title});
  kinds->Open();
  G->SetDataSource(Source);
  Items->Open();
  // The note column is left out on purpose: its cab would otherwise find record 2 without the
  // lookup.
  MakeColumns({"name", "id"});
  TColumnEh* kind = G->Column(1);
  kind->LookupParams()->SetKeyFieldNames("id");
  kind->LookupParams()->SetLookupDataSet(kinds);
  kind->LookupParams()->SetLookupKeyFieldNames("id");
  kind->LookupParams()->SetLookupDisplayFieldName("title");
  Show();
  ASSERT_TRUE(kind->LookupParams()->LookupActive());
  G->SetSearchFilter("zAB");
  EXPECT_EQ(Ids(), V{2}) << "the shown title, not the key";
  G->SetSearchFilter("ab");
  // Records 1 and 4 are found by name and record 2 by its title. Once the lookup dataset is
  // closed, the same search loses record 2 and keeps the other two.
  EXPECT_EQ(Ids(), (V{1, 2, 4}));
  // A closed lookup dataset shows nothing to find.
  kinds->Close();
  G->SetSearchFilter("ab");
  EXPECT_EQ(Ids(), (V{1, 4}));
  G->ClearSearchFilter();
  // Sorting by the shown title needs a sorter of its own.
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  // A marker on a plain field column needs no external sorting. The second marker, on the lookup
  // column, is what changes the answer, after its dataset has been opened again.
  G->Column(0)->Title()->SetSortMarker(smUpEh);
  EXPECT_FALSE(G->RequireExternalSorting());
  kinds->Open();
  kind->Title()->SetSortMarker(smUpEh);
  EXPECT_TRUE(G->RequireExternalSorting());
}

TEST_F(SearchFilterTest, GridLeavingTheDatasetGivesItsFilterBack) {
  // The dataset's own filter is in place before the grid ever sees the dataset, so what the grid
  // has to give back is a state it did not create.
  OwnFilter(true);
  Items->Open();
  G->SetDataSource(Source);
  Show();
  G->SetSearchFilter("ab");
  EXPECT_EQ(Ids(), (V{1, 4}));
  // The grid bound to another source: the dataset filters by its own
  // handler alone.
  auto* other = MakeNumberedDataSet(3, Form.get());
  other->Open();
  auto* otherSource = new TDataSource(Form.get());
  otherSource->SetDataSet(other);
  G->SetDataSource(otherSource);
  UiTest::ProcessEvents();
  EXPECT_EQ(Ids(), (V{1, 3, 4}));
  EXPECT_FALSE(G->SearchFilterActive());
  // Closed while searching: opened again it has its own filter only.
  G->SetDataSource(Source);
  G->SetSearchFilter("zz");
  EXPECT_EQ(Ids(), V{4});
  // Closing ends the search by itself, without ClearSearchFilter being called; otherwise the old
  // text would limit the records after opening again.
  Items->Close();
  EXPECT_FALSE(G->SearchFilterActive());
  Items->Open();
  EXPECT_EQ(Ids(), (V{1, 3, 4}));
  // A grid that goes while searching leaves a working dataset behind.
  G->SetSearchFilter("zz");
  EXPECT_EQ(Ids(), V{4});
  delete G;
  // The fixture still holds the pointer, so it is cleared at once and cannot be used after the
  // grid is gone.
  G = nullptr;
  EXPECT_EQ(Ids(), (V{1, 3, 4}));
  // Switching the dataset's filter off brings back record 2, which shows that nothing of the
  // deleted grid's search is left in the filtering.
  Items->SetFiltered(false);
  EXPECT_EQ(Ids(), (V{1, 2, 3, 4}));
}

// ---- sort marking ----------------------------------------------------------------------------

class SortMarkingTest : public DBGridLayoutTest {
 protected:
  // One recorder answers for every dataset. Automatic marking is needed for a change to be applied
  // at all and multiple marking for Ctrl-clicks to collect several columns.
  void SetUp() override {
    DBGridLayoutTest::SetUp();
    SetDBGridEhDatasetFeaturesProc([this](TDataSet*) { return &Features; });
    G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
    Bind();
  }
  // Sends the release alone. The clicks carry Ctrl as a modifier without a key press of their own,
  // so this event is what ends the marking.
  void ReleaseKey(Qt::Key Key) {
    UiTest::KeyUpTo(Form->Handle(), Key);
    UiTest::ProcessEvents();
  }
  SortRecorder Features;
};

TEST_F(SortMarkingTest, CtrlClicksApplyOnceWhenCtrlIsReleasedOrTheFocusLeaves) {
  // Only a second place for the focus to go to; leaving the grid for it must have the same effect
  // as letting go of Ctrl.
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 320, 100, 24);
  ShowFocused();
  int events = 0;
  ClickTitle(Col("amount"), Qt::ControlModifier);
  ClickTitle(Col("id"), Qt::ControlModifier);
  ClickTitle(Col("name"), Qt::ControlModifier);
  // Another key's release changes nothing.
  ReleaseKey(Qt::Key_Shift);
  EXPECT_EQ(Features.Sortings, 0);
  EXPECT_TRUE(G->SortMarking());
  ReleaseKey(Qt::Key_Control);
  EXPECT_EQ(Features.Sortings, 1);
  EXPECT_EQ(Features.Marked, (QStringList{"amount", "id", "name"})) << "in click order";
  ReleaseKey(Qt::Key_Control);
  EXPECT_EQ(Features.Sortings, 1) << "once";

  // The focus leaves the grid while marking.
  ClickTitle(Col("created"), Qt::ControlModifier);
  other->SetFocus();
  // A focus change may arrive later than the call that asks for it, so the test waits for it
  // before it counts the sortings.
  ASSERT_TRUE(UiTest::WaitFor([&] { return other->Focused(); }));
  EXPECT_EQ(Features.Sortings, 2);
  EXPECT_FALSE(G->SortMarking());
  G->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  // The marking was closed when the focus left. A late release of Ctrl finds nothing pending and
  // must not apply the same sorting again.
  ReleaseKey(Qt::Key_Control);
  EXPECT_EQ(Features.Sortings, 2);

  // An assigned event replaces the default application.
  G->OnSortMarkingChanged = [&](TObject*) { ++events; };
  ClickTitle(Col("id"), Qt::ControlModifier);
  ReleaseKey(Qt::Key_Control);
  EXPECT_EQ(events, 1);
  // The total stays at 2: with a handler assigned, the features object is not called in addition
  // to it.
  EXPECT_EQ(Features.Sortings, 2);
}

// The editor belongs to the grid, so moving the focus into it does not count as leaving, and the
// collected marks wait for Ctrl to be released.
TEST_F(SortMarkingTest, FocusGoingIntoTheCellEditorKeepsTheMarkingOpen) {
  G->SetOptions(G->Options() + dgEditing);
  ShowFocused();
  ClickTitle(Col("name"), Qt::ControlModifier);
  G->ShowEditor();
  ASSERT_TRUE(G->InplaceEditor());
  G->InplaceEditor()->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->InplaceEditor()->Focused(); }));
  EXPECT_EQ(Features.Sortings, 0);
  EXPECT_TRUE(G->SortMarking());
}

TEST_F(SortMarkingTest, WithoutAutoSortMarkingNothingIsApplied) {
  G->SetOptionsEh(G->OptionsEh() - dghAutoSortMarking);
  int events = 0;
  G->OnSortMarkingChanged = [&](TObject*) { ++events; };
  ShowFocused();
  ClickTitle(Col("name"), Qt::ControlModifier);
  ReleaseKey(Qt::Key_Control);
  // Even the direct call, without any key or focus change, applies nothing while automatic marking
  // is off. The Ctrl-click did not set a marker either.
  G->DoSortMarkingChanged();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Features.Sortings, 0);
  EXPECT_EQ(Col("name")->Title()->SortMarker(), smNoneEh);
}

TEST_F(SortMarkingTest, StoredSortIndexesAreListedInOrderWithoutGaps) {
  MakeColumns({"id", "name", "amount", "created"});
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, int>> Stored;
    QStringList Listed;
  };
  const Case cases[] = {
      {"2 and 1", {{"id", 2}, {"name", 1}}, {"name", "id"}},
      {"gap", {{"id", 1}, {"amount", 3}}, {"id", "amount"}},
      {"gap first", {{"created", 4}, {"name", 2}}, {"name", "created"}},
  };
  for (const Case& c : cases) {
    // The cases share one grid, so every marker and index is cleared first; a leftover index from
    // the case before would take part in the ordering.
    for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->Title()->SetSortStateQuietly(smNoneEh, 0);
    for (const auto& [name, index] : c.Stored) Col(name)->Title()->SetSortStateQuietly(smDownEh, index);
    // Rebuilds the list from the indexes stored in the titles, which were set above one by one
    // without the grid being told.
    G->SetSortMarkedColumns();
    QStringList listed;
    for (TColumnEh* col : G->SortMarkedColumns()) listed << (col ? col->FieldName() : QStringLiteral("<gap>"));
    EXPECT_EQ(listed, c.Listed) << c.Name;
    // The list also renumbers the titles. Stored indexes 1 and 3 become 1 and 2; 4 and 2 become
    // name 1 and created 2.
    for (int k = 0; k < int(G->SortMarkedColumns().size()); ++k)
      EXPECT_EQ(G->SortMarkedColumns()[size_t(k)]->Title()->SortIndex(), k + 1) << c.Name;
    G->DoSortMarkingChanged();
    EXPECT_EQ(Features.Marked, c.Listed) << c.Name;
  }
}

TEST_F(SortMarkingTest, ShownValuesRequireExternalSorting) {
  MakeColumns({"id", "name", "amount"});
  EXPECT_FALSE(G->RequireExternalSorting()) << "nothing marked";
  Col("name")->Title()->SetSortMarker(smUpEh);
  EXPECT_FALSE(G->RequireExternalSorting());
  // A key pick list shows its texts, not the field's values.
  Col("id")->KeyList()->SetText("1\n2");
  // Keys and texts are paired by their line: the value 1 shows one and 2 shows two.
  Col("id")->PickList()->SetText("one\ntwo");
  Col("id")->Title()->SetSortMarker(smDownEh);
  EXPECT_TRUE(G->RequireExternalSorting());
  DS->MoveBy(1);
  Variant v;
  // The number counts the sort-marked columns, not the grid's columns. name was marked first and
  // is 0, id is 1, and for id the value is the text shown for the key 2 of the second record.
  G->GetSortValue(v, 0);
  EXPECT_EQ(VarToStr(v), "Name 2");
  G->GetSortValue(v, 1);
  EXPECT_EQ(VarToStr(v), "two");
}

}  // namespace

// The vertical scroll bar shows only while some record does not show whole:
// three orders in a tall grid need none, fifty do.
TEST_F(DBGridLayoutTest, TheVerticalBarShowsOnlyWhenRowsDoNotFit) {
  // Three records first, then the same source is pointed at the larger dataset. The bar therefore
  // has to appear in a grid already on screen, not just be right when the grid is first shown.
  TTestDataSet* few = MakeNumberedDataSet(3, Form.get());
  Source->SetDataSet(few);
  G->SetDataSource(Source);
  few->Open();
  Show();
  UiTest::ProcessEvents();
  EXPECT_FALSE(G->VertScrollBarShowing()) << "every row fits";
  Source->SetDataSet(DS);
  DS->Open();
  UiTest::ProcessEvents();
  EXPECT_TRUE(G->VertScrollBarShowing()) << "fifty rows do not fit";
}

// The stored column order and widths through the read-property interceptors
// the grid registers.
TEST_F(DBGridLayoutTest, TheColumnInterceptorsTakeTheOrderAndTheWidths) {
  Bind();
  MakeColumns({"id", "name", "amount"});
  // Registers the interceptors; the two lookups by class that follow depend on it having run.
  DBGridEhModuleStartUp();
  EXPECT_EQ(ReadPropertyInterceptorFor(TColumnEh::StaticClass()), TColumnEhPropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorFor(TDBGridColumnsEh::StaticClass()), TColumnsEhPropertyInterceptor::StaticClass());
  auto order = [&] {
    QStringList names;
    for (int i = 0; i < G->Columns()->Count(); ++i) names << G->Column(i)->FieldName();
    return names.join(QLatin1Char(','));
  };
  TColumnsEhPropertyInterceptor columns(G->Columns());
  EXPECT_EQ(columns.ColumnsIndex(), QStringLiteral(R"("id","name","amount")"));
  // The cases run on from each other's order. Columns not named in the stored text go behind the
  // named ones, and a name without a column is passed over: from name,id,amount the text
  // amount,nothing,id makes amount,id,name.
  const struct {
    const char* Stored;
    const char* Order;
  } cases[] = {{R"("name","id")", "name,id,amount"},
               {R"("amount","nothing","id")", "amount,id,name"},
               {R"("name","amount","id")", "name,amount,id"}};
  for (const auto& c : cases) {
    columns.SetColumnsIndex(QString::fromUtf8(c.Stored));
    EXPECT_EQ(order(), QString::fromUtf8(c.Order)) << c.Stored;
  }

  TColumnEh* name = Col("name");
  TColumnEhPropertyInterceptor width(name);
  width.SetWidth(140);
  EXPECT_EQ(name->Width(), 140);
  // From here on the grid decides the actual widths. The same setter then has to change the
  // starting width, since a width set directly would be replaced at the next fitting.
  G->SetAutoFitColWidths(true);
  width.SetWidth(90);
  EXPECT_EQ(name->InitWidth(), 90) << "the width the fitting starts from";
}
