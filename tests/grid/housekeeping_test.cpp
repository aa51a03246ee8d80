// The data grid's housekeeping in shown grids: Ctrl+' (the value of the
// record above, also from the top row of the window), frozen columns, cell
// widths without the grid line, the focus loss with dgCancelOnExit, and the
// style falling back to the default one.
#include "controls/InplaceEdit.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhStyle.h"
#include "grid/GridConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Edit.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Orders with a status key and its lookup field over a status table.
class GridHousekeepingTest : public UiTestBase {
 protected:
  // Each record's status_id is 1 + i % 3, so records 1, 2, 3, 4, 5 hold 2, 3, 1, 2, 3. Neighbours
  // therefore never share a status, and a copy from the record above is always visible. The grid
  // gets no data source here, so a test can still set options before it calls Start.
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 600, 300);
    Statuses = new TTestDataSet(Form.get());
    Statuses->AddFieldDef(QStringLiteral("id"), ftInteger).AddFieldDef(QStringLiteral("name"), ftWideString, 20);
    Statuses->AddRecord({1, QStringLiteral("Принят")});
    Statuses->AddRecord({2, QStringLiteral("В ремонте")});
    Statuses->AddRecord({3, QStringLiteral("Готово")});
    Statuses->Open();
    Orders = new TTestDataSet(Form.get());
    Orders->AddFieldDef(QStringLiteral("id"), ftInteger)
        .AddFieldDef(QStringLiteral("status_id"), ftInteger)
        .AddFieldDef(QStringLiteral("defect"), ftWideString, 40);
    // The fields are made by hand because status, a lookup field, has no field definition in the
    // dataset.
    for (const char* name : {"id", "status_id"}) {
      auto* f = new TIntegerField(Orders);
      f->SetFieldName(QString::fromUtf8(name));
      f->SetDataSet(Orders);
    }
    auto* defect = new TWideStringField(Orders);
    defect->SetFieldName(QStringLiteral("defect"));
    defect->SetSize(40);
    defect->SetDataSet(Orders);
    // The lookup finds the Statuses record whose id equals status_id and shows its name: key 2
    // gives "В ремонте". The text is derived, so writing this column means writing status_id.
    auto* status = new TWideStringField(Orders);
    status->SetFieldName(QStringLiteral("status"));
    status->SetSize(20);
    status->SetFieldKind(fkLookup);
    status->SetKeyFields(QStringLiteral("status_id"));
    status->SetLookupDataSet(Statuses);
    status->SetLookupKeyFields(QStringLiteral("id"));
    status->SetLookupResultField(QStringLiteral("name"));
    status->SetDataSet(Orders);
    // The number inside the defect text tells which record a copied value came from.
    for (int i = 1; i <= 30; ++i) Orders->AddRecord({i, 1 + i % 3, QStringLiteral("Дефект %1").arg(i)});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Orders);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 560, 200);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 220, 100, 22);
  }
  // The form owns the datasets, the source, the grid and the edit, so the raw pointers of the
  // fixture are dead after the reset. The events still queued run here and not in the next test.
  void TearDown() override {
    Form.reset();
    UiTest::ProcessEvents();
  }
  // The link is made before the dataset opens, and the focus is taken last because it needs a
  // shown form. A failing ASSERT leaves only this function; the calling test carries on.
  void Start() {
    G->SetDataSource(Source);
    Orders->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  TColumnEh* Col(const char* Name) { return static_cast<TColumnEh*>(G->FindFieldColumn(QString::fromUtf8(Name))); }
  void SelectColumn(const char* Name) { G->SetSelectedIndex(Col(Name)->Index()); }
  // The key goes through the event path with its text and the Ctrl modifier, so the grid's own key
  // handling decides what happens.
  void CopyFromAbove() { UiTest::Key(G, Qt::Key_Apostrophe, QStringLiteral("'"), Qt::ControlModifier); }
  int Int(const char* Name) { return Orders->FieldByName(QString::fromUtf8(Name))->AsInteger(); }

  std::unique_ptr<TForm> Form;
  TTestDataSet* Statuses = nullptr;
  TTestDataSet* Orders = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
  TEdit* Other = nullptr;
};

// Record 5 is current and record 4 lies above it. The copy must put key 2 into status_id, after
// which the lookup shows the matching name by itself.
TEST_F(GridHousekeepingTest, CtrlQuoteOnALookupColumnWritesTheKeysOfTheRecordAbove) {
  Start();
  SelectColumn("status");
  ASSERT_TRUE(Orders->Locate(QStringLiteral("id"), 5, {}));
  // The current row must not be the top one: here the record above is in the window, while the top
  // row has a test of its own.
  ASSERT_GT((G->Row() - G->TopDataOffset()), 0);
  // Record 5 starts with 1 + 5 % 3 = 3, so finding 2 afterwards proves that the copy wrote
  // something.
  ASSERT_NE(Int("status_id"), 2);  // record 4 has 2
  CopyFromAbove();
  EXPECT_EQ(Orders->State(), dsEdit);
  EXPECT_EQ(Int("status_id"), 2) << "the key, not the text, is written";
  EXPECT_EQ(Orders->FieldByName(QStringLiteral("status"))->AsString(), QStringLiteral("В ремонте"));
  EXPECT_EQ(Int("id"), 5);
  // Posting ends the first edit, so the second copy starts from browse state on the same record.
  Orders->Post();

  SelectColumn("defect");
  CopyFromAbove();
  EXPECT_EQ(Orders->FieldByName(QStringLiteral("defect"))->AsString(), QStringLiteral("Дефект 4"));
  Orders->Cancel();
}

// In the top row the window holds no row above, so the value has to come from the dataset, and the
// current record must be the same afterwards. On the first record there is no source and no edit
// may start.
TEST_F(GridHousekeepingTest, TheTopRowOfTheWindowCopiesFromTheDatasetAndTheFirstRecordNothing) {
  Start();
  SelectColumn("defect");
  // Scrolled down: the current record in the top row with records above.
  Orders->Last();
  // Up moves the current row to the top of the window without reaching the first record. The limit
  // of 40 exceeds the 30 records, so the loop ends even if the row never gets there.
  for (int i = 0; i < 40 && (G->Row() - G->TopDataOffset()) > 0; ++i) UiTest::Key(G, Qt::Key_Up);
  ASSERT_EQ((G->Row() - G->TopDataOffset()), 0);
  const int id = Int("id");
  // With an id above 1 a record exists above the window, which is the case wanted here.
  ASSERT_GT(id, 1);
  int scrolled = 0;
  Source->OnDataChange = [&scrolled](TObject*, TField*) { ++scrolled; };
  CopyFromAbove();
  EXPECT_EQ(Int("id"), id) << "back on the record";
  EXPECT_EQ(Orders->State(), dsEdit);
  // Ids run without gaps, so the record above has id - 1 and its text carries that number.
  EXPECT_EQ(Orders->FieldByName(QStringLiteral("defect"))->AsString(), QStringLiteral("Дефект %1").arg(id - 1));
  Orders->Cancel();

  // The edit was cancelled first, so a state other than dsBrowse after the next key could only
  // come from the copy.
  Orders->First();
  ASSERT_EQ(G->Row() - G->TopDataOffset(), 0);
  ASSERT_EQ(Orders->State(), dsBrowse);
  CopyFromAbove();
  EXPECT_EQ(Orders->State(), dsBrowse) << "nothing above the first record";
  EXPECT_EQ(Int("id"), 1);
}

// Two refusals are checked: a read-only column must neither start an edit nor drop the selection,
// and a grid whose dataset is closed must take the call quietly.
TEST_F(GridHousekeepingTest, AReadOnlyColumnOrAnInactiveLinkChangesNothing) {
  // Selecting a record below needs dgMultiSelect.
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  SelectColumn("defect");
  Orders->Locate(QStringLiteral("id"), 5, {});
  G->SelectedRows()->SetCurrentRowSelected(true);
  Col("defect")->SetReadOnly(true);
  const String before = Orders->FieldByName(QStringLiteral("defect"))->AsString();
  CopyFromAbove();
  EXPECT_EQ(Orders->State(), dsBrowse);
  EXPECT_EQ(Orders->FieldByName(QStringLiteral("defect"))->AsString(), before);
  EXPECT_EQ(G->SelectedRows()->Count(), 1) << "the selection stays";
  Col("defect")->SetReadOnly(false);
  Orders->Close();
  // The step is called directly here, so the inactive link is tested without depending on the key
  // path.
  G->SetValueFromPrevRecord();
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
}

// The requested count and the count in use are separate. FrozenCols keeps the 5 asked for, while
// ActualFrozenCols is held to one less than the visible columns: with the four fields as columns,
// 3.
TEST_F(GridHousekeepingTest, FrozenColumnsAreCheckedKeptAndClamped) {
  // Without a link and with default columns any count is kept.
  G->SetFrozenCols(5);
  EXPECT_EQ(G->FrozenCols(), 5);
  G->SetFrozenCols(-1);
  EXPECT_EQ(G->FrozenCols(), 5) << "a negative count is ignored";
  Start();
  EXPECT_EQ(G->FrozenCols(), 5);
  EXPECT_EQ(G->ActualFrozenCols(), G->VisibleColumnCount() - 1) << "clamped: one column scrolls";
  try {
    // Once the grid is linked, a count that leaves no column to scroll raises an error, so the
    // largest valid value is the visible count less one.
    G->SetFrozenCols(G->VisibleColumnCount());
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGridOperationEh& E) {
    EXPECT_EQ(E.Message(), QString::fromUtf8(SFrozenColCountTooLarge));
  }
  EXPECT_EQ(G->FrozenCols(), 5) << "the old count stays";
  // The fixed columns of the grid are the indicator, if there is one, plus the frozen ones.
  G->SetFrozenCols(2);
  EXPECT_EQ(G->FixedColCount(), G->IndicatorOffset() + 2);
  // The frozen columns stay while Right scrolls the others.
  for (TColumnEh* c : {Col("id"), Col("status_id"), Col("defect"), Col("status")}) c->SetWidth(250);
  // The rectangle is taken before the scrolling, and the frozen cell must still be in the same
  // place after it.
  const TRect id = G->CellRect(1, 1);
  for (int i = 0; i < 6; ++i) UiTest::Key(G, Qt::Key_Right);
  EXPECT_GT(G->LeftCol(), G->FixedColCount()) << "the others scrolled";
  EXPECT_EQ(G->CellRect(1, 1), id);
}

// A cell size is the inner size, and the stored column or row size adds the line when that line is
// drawn. A width of 64 is stored as 65 with dgColLines and as 64 without.
TEST_F(GridHousekeepingTest, CellWidthsLeaveTheGridLineOut) {
  Start();
  ASSERT_TRUE(G->Options().Contains(dgColLines));
  ASSERT_EQ(G->GridLineWidth(), 1);
  G->SetCellColWidths(2, 64);
  EXPECT_EQ(G->ColWidths(2), 65);
  EXPECT_EQ(G->CellColWidths(2), 64);
  G->SetCellRowHeights(3, 20);
  EXPECT_EQ(G->RowHeights(3), G->Options().Contains(dgRowLines) ? 21 : 20);
  EXPECT_EQ(G->CellRowHeights(3), 20);
  // The width is set again after the option changes, so the check covers the conversion in the
  // setter.
  G->SetOptions(G->Options() - dgColLines);
  G->SetCellColWidths(2, 64);
  EXPECT_EQ(G->ColWidths(2), 64);

  // The default row height the same way: written, every row of the grid
  // (titles and footers too) takes it with its line.
  G->SetFooterRowCount(1);
  UiTest::ProcessEvents();
  // Both settings are run on the same grid, so the second round also shows that a height set
  // earlier with the line does not linger.
  for (const bool lines : {true, false}) {
    G->SetOptions(lines ? G->Options() + dgRowLines : G->Options() - dgRowLines);
    G->SetDefaultRowHeight(20);
    const int full = lines ? 21 : 20;
    EXPECT_EQ(G->DefaultRowHeight(), 20) << lines;
    // The qualified call bypasses the data grid's own version and reads the base grid's value,
    // which includes the line: 21 against the 20 read above.
    EXPECT_EQ(G->TCustomGridEh::DefaultRowHeight(), full) << lines;
    for (int r = 0; r < G->FullRowCount(); ++r) EXPECT_EQ(G->RowHeights(r), full) << lines << " row " << r;
  }
}

// Three exits are compared: an untouched insert with the option, a touched one with the option,
// and an untouched one without it. Only the first may lose its record.
TEST_F(GridHousekeepingTest, LeavingWithCancelOnExitCancelsOnlyAnUntouchedInsert) {
  G->SetOptions(G->Options() + dgCancelOnExit + dgEditing);
  Start();
  const int count = Orders->RecordCount();
  Orders->Append();
  ASSERT_TRUE(UiTest::FocusAndWait(Other));
  EXPECT_EQ(Orders->State(), dsBrowse) << "the untouched new record goes";
  EXPECT_EQ(Orders->RecordCount(), count);

  ASSERT_TRUE(UiTest::FocusAndWait(G));
  Orders->Append();
  SelectColumn("defect");
  // Typing opens the cell editor, and the text is still in it when the focus leaves. The exit must
  // write it to the field before it decides about the record.
  UiTest::Type(G, QStringLiteral("Нет звука"));
  ASSERT_TRUE(G->InplaceEditorVisible());
  ASSERT_TRUE(UiTest::FocusAndWait(Other));
  EXPECT_EQ(Orders->State(), dsInsert) << "a touched one stays";
  EXPECT_EQ(Orders->FieldByName(QStringLiteral("defect"))->AsString(), QStringLiteral("Нет звука"))
      << "the editor's text is written";
  // The insert is cancelled, so the last part starts in browse state again.
  Orders->Cancel();

  G->SetOptions(G->Options() - dgCancelOnExit);
  ASSERT_TRUE(UiTest::FocusAndWait(G));
  Orders->Append();
  ASSERT_TRUE(UiTest::FocusAndWait(Other));
  EXPECT_EQ(Orders->State(), dsInsert) << "without the option it stays";
  Orders->Cancel();
}

TEST_F(GridHousekeepingTest, StyleNilKeepsTheDefaultStyleRegisteredOnce) {
  ASSERT_EQ(G->Style(), DBGridEhDefaultStyle());
  G->SetStyle(nullptr);
  EXPECT_EQ(G->Style(), DBGridEhDefaultStyle());
  EXPECT_TRUE(DBGridEhDefaultStyle()->GridInChangeNotification(G));
  // This style lives on the stack and ends with the test, while the grid lives until TearDown. The
  // grid must therefore be given another style before the scope closes, which SetStyle(nullptr)
  // below does.
  TDBGridEhStyle own;
  G->SetStyle(&own);
  // Changing the style moves the grid from one notification list to the other, so a grid is told
  // about changes by its current style only.
  EXPECT_FALSE(DBGridEhDefaultStyle()->GridInChangeNotification(G));
  G->SetStyle(nullptr);
  EXPECT_EQ(G->Style(), DBGridEhDefaultStyle());
  EXPECT_FALSE(own.GridInChangeNotification(G));
}

}  // namespace
