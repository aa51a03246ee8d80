// The data grid's in-memory mode over an in-memory table dataset: the mode
// taken up and left with the dataset, reading rows without moving the
// cursor, the current row, the receiver and the search filter following a
// change of dataset, the records fetched for the free rows, and the width of
// the tree area.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace UiTest;

namespace {

// Opens the grid's protected steps to the tests.
class TProbeGrid : public TDBGridEh {
 public:
  using TDBGridEh::ExtendedScrolling;
  using TDBGridEh::SetMemTableFilterHandle;
  using TDBGridEh::TDBGridEh;
  using TDBGridEh::VertScrollBarMessage;
};

TMemTableDataSetEh* MakeOrders(TComponent* Owner, int Count) {
  auto* ds = new TMemTableDataSetEh(Owner);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("parent", ftInteger);
  ds->FieldDefs().Add("name", ftWideString, 30);
  ds->Open();
  for (int i = 1; i <= Count; ++i) {
    TMemoryRecordEh* rec = ds->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, i);
    rec->SetDataValue(2, dvvValueEh, QStringLiteral("order %1").arg(i));
    rec->Post();
  }
  return ds;
}

class DBGridMemTableTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 500, 400);
    Source = new TDataSource(Form.get());
    G = new TProbeGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 480, 300);
    G->SetDataSource(Source);
  }
  void TearDown() override { Form.reset(); }
  void Show() {
    Form->Show();
    ProcessEvents();
  }

  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TProbeGrid* G = nullptr;
};

TEST_F(DBGridMemTableTest, DatasetWithoutTheInterfaceKeepsDatasetMode) {
  auto* ds = new TTestDataSet(Form.get());
  ds->AddFieldDef("id", ftInteger);
  ds->Open();
  for (int i = 1; i <= 5; ++i) ds->AddRecord({i});
  Source->SetDataSet(ds);
  Show();
  EXPECT_FALSE(G->MemTableSupport());
  EXPECT_EQ(G->InstantReadRecordCount(), G->DataLink()->RecordCount());
  ds->First();
  const int active = G->DataLink()->ActiveRecord();
  G->InstantReadRecordEnter(3);
  EXPECT_EQ(G->DataLink()->ActiveRecord(), 3);
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 4);
  G->InstantReadRecordLeave();
  EXPECT_EQ(G->DataLink()->ActiveRecord(), active);
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 1);
  EXPECT_EQ(G->GetCellTreeElmentsAreaWidth(), 0);
  // Nor does the grid take a table it is told not to use.
  auto* orders = MakeOrders(Form.get(), 3);
  G->SetTryUseMemTableInt(false);
  Source->SetDataSet(orders);
  EXPECT_FALSE(G->MemTableSupport());
  G->SetTryUseMemTableInt(true);
  EXPECT_TRUE(G->MemTableSupport());
}

TEST_F(DBGridMemTableTest, EveryViewRecordIsARowReadWithoutMovingTheCursor) {
  auto* orders = MakeOrders(Form.get(), 200);
  Source->SetDataSet(orders);
  Show();
  ASSERT_TRUE(G->MemTableSupport());
  EXPECT_EQ(G->RowCount() - G->TopDataOffset() - G->GetFullFooterRowCount(), 200);
  EXPECT_EQ(G->InstantReadRecordCount(), 200);
  orders->First();
  // Reads nest and leave the cursor where it was.
  G->InstantReadRecordEnter(150);
  EXPECT_EQ(orders->FieldByName("id")->AsInteger(), 151);
  G->InstantReadRecordEnter(7);
  EXPECT_EQ(orders->FieldByName("id")->AsInteger(), 8);
  G->InstantReadRecordLeave();
  EXPECT_EQ(orders->FieldByName("id")->AsInteger(), 151);
  G->InstantReadRecordLeave();
  EXPECT_EQ(orders->FieldByName("id")->AsInteger(), 1);
  EXPECT_TRUE(G->IsCurrentRow(0));
  EXPECT_FALSE(G->IsCurrentRow(150));

  // The current row follows the cursor to the end and is shown.
  orders->Last();
  ProcessEvents();
  EXPECT_EQ(G->Row(), G->TopDataOffset() + 199);
  EXPECT_TRUE(G->IsCurrentRow(199));
  EXPECT_GE(G->LastFullVisibleRow(), G->Row());
  EXPECT_GT(G->TopRow(), G->TopDataOffset());

  // A row the user picks moves the cursor there.
  G->SetFocus();
  G->MoveColRow(1, G->TopRow() + 2, false, true);
  ProcessEvents();
  EXPECT_EQ(orders->RecNo(), G->TopRow() + 2 - G->TopDataOffset() + 1);

  // A record added to the view adds a row.
  orders->Append();
  orders->FieldByName("id")->SetAsInteger(201);
  orders->Post();
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 201);
  EXPECT_EQ(G->RowCount() - G->TopDataOffset() - G->GetFullFooterRowCount(), 201);
}

TEST_F(DBGridMemTableTest, NoRowIsCurrentOnAnEmptyDataset) {
  auto* orders = MakeOrders(Form.get(), 0);
  Source->SetDataSet(orders);
  Show();
  ASSERT_TRUE(G->MemTableSupport());
  // The empty view still shows one empty row.
  EXPECT_EQ(G->RowCount() - G->TopDataOffset() - G->GetFullFooterRowCount(), 1);
  for (int row : {-1, 0, 1}) EXPECT_FALSE(G->IsCurrentRow(row)) << row;
}

TEST_F(DBGridMemTableTest, ADatasetChangeMovesTheReceiverAndDropsTheOldSearchFilter) {
  auto* first = MakeOrders(Form.get(), 10);
  auto* second = MakeOrders(Form.get(), 4);
  Source->SetDataSet(first);
  Show();
  ASSERT_TRUE(G->MemTableSupport());
  // The grid's search filter on the first table leaves everything out.
  const int handle = first->AddFilterProc([](TDataSet*, bool& Accept) { Accept = false; }, G);
  G->SetMemTableFilterHandle(handle);
  ProcessEvents();
  ASSERT_EQ(first->GetViewRecordCount(), 0);

  auto* secondSource = new TDataSource(Form.get());
  secondSource->SetDataSet(second);
  G->SetDataSource(secondSource);
  ProcessEvents();
  EXPECT_EQ(G->IntMemTable(), static_cast<IMemTableEh*>(second));
  EXPECT_EQ(G->MemTableFilterHandle(), 0);
  EXPECT_EQ(first->GetViewRecordCount(), 10);
  EXPECT_EQ(G->InstantReadRecordCount(), 4);

  // The new table's changes reach the grid, the old one's no more.
  const int rows = G->RowCount();
  first->Append();
  first->FieldByName("id")->SetAsInteger(11);
  first->Post();
  second->Append();
  second->FieldByName("id")->SetAsInteger(5);
  second->Post();
  ProcessEvents();
  EXPECT_EQ(G->RowCount(), rows + 1);

  // A closed dataset ends the mode.
  second->Close();
  EXPECT_FALSE(G->MemTableSupport());
}

// Over an in-memory table the wheel and the vertical scroll bar scroll the
// view and leave the record; with Shift the wheel moves the record (a page
// with Ctrl), and OnMouseWheelDown may take the wheel first. Without the
// behaviour object's extended scrolling the wheel moves the record.
TEST_F(DBGridMemTableTest, TheWheelAndTheScrollBarScrollTheViewOverTheRecords) {
  auto* orders = MakeOrders(Form.get(), 100);
  Source->SetDataSet(orders);
  Show();
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  ASSERT_TRUE(G->MemTableSupport());
  ASSERT_TRUE(G->ExtendedScrolling());
  orders->First();
  const TRect cell = G->CellRect(1, G->TopDataOffset() + 1);
  const int top = G->TopRow();
  Wheel(G, cell.Left + 4, cell.Top + 4, -120);
  ProcessEvents();
  EXPECT_GT(G->TopRow(), top) << "the view scrolled";
  EXPECT_EQ(orders->RecNo(), 1) << "the record stayed";
  G->VertScrollBarMessage(SB_LINEDOWN, 0);
  EXPECT_EQ(orders->RecNo(), 1);
  Wheel(G, cell.Left + 4, cell.Top + 4, -120, Qt::ShiftModifier);
  ProcessEvents();
  EXPECT_EQ(orders->RecNo(), 2) << "Shift moves the record";
  Wheel(G, cell.Left + 4, cell.Top + 4, -120, Qt::ShiftModifier | Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(orders->RecNo(), 2 + G->VisibleDataRowCount()) << "Ctrl+Shift a page";
  int wheels = 0;
  G->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    ++wheels;
    Handled = true;
  };
  const int recNo = orders->RecNo();
  Wheel(G, cell.Left + 4, cell.Top + 4, -120, Qt::ShiftModifier);
  ProcessEvents();
  EXPECT_EQ(wheels, 1);
  EXPECT_EQ(orders->RecNo(), recNo) << "the handler took the wheel";
  G->OnMouseWheelDown = nullptr;

  G->Center()->SetUseExtendedScrollingForMemTable(false);
  const auto back = ScopeExit([&] { G->Center()->SetUseExtendedScrollingForMemTable(true); });
  EXPECT_FALSE(G->ExtendedScrolling());
  Wheel(G, cell.Left + 4, cell.Top + 4, -120);
  ProcessEvents();
  EXPECT_EQ(orders->RecNo(), recNo + 1);
}

// The kept position over the view: the current record comes back as many
// rows below the top as it was, by bookmark or by the values of its keys.
TEST_F(DBGridMemTableTest, TheKeptPositionComesBackRowsBelowTheTop) {
  auto* orders = MakeOrders(Form.get(), 100);
  Source->SetDataSet(orders);
  Show();
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  orders->SetRecNo(40);
  G->SafeSetTopRow(G->Row() - 3);
  ASSERT_EQ(G->Row() - G->TopRow(), 3);
  for (const bool byKeys : {false, true}) {
    SCOPED_TRACE(byKeys ? "by keys" : "by bookmark");
    if (byKeys)
      G->SaveVertPos(QStringLiteral("id"));
    else
      G->SaveBookmark();
    orders->Last();
    ASSERT_NE(orders->RecNo(), 40);
    if (byKeys)
      G->RestoreVertPos(QStringLiteral("id"));
    else
      G->RestoreBookmark();
    EXPECT_EQ(orders->FieldByName("id")->AsInteger(), 40);
    EXPECT_EQ(G->Row() - G->TopRow(), 3);
  }
  EXPECT_EQ(G->DataRowToRecNo(5), 6);
}

// The incremental search over the view puts the found row in the middle of
// the visible rows; a record move of anything else ends the search.
TEST_F(DBGridMemTableTest, TheIncrementalSearchShowsTheFoundRowInTheMiddle) {
  auto* orders = MakeOrders(Form.get(), 100);
  Source->SetDataSet(orders);
  G->SetOptionsEh(G->OptionsEh() + dghIncSearch);
  Show();
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  ASSERT_TRUE(FocusAndWait(G));
  G->SetSelectedIndex(2);
  Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  ASSERT_TRUE(G->InplaceSearching());
  Type(G, QStringLiteral("order 60"));
  ASSERT_EQ(orders->FieldByName("id")->AsInteger(), 60);
  EXPECT_TRUE(G->InplaceSearching()) << "the search's own moves do not end it";
  EXPECT_EQ(G->TopRow(), G->Row() - G->VisibleDataRowCount() / 2);
  orders->Next();
  EXPECT_FALSE(G->InplaceSearching()) << "another move ends it";
}

TEST_F(DBGridMemTableTest, FetchesWhatFillsTheFreeHeightPlusOne) {
  auto* orders = MakeOrders(Form.get(), 3);
  std::vector<int> asked;
  orders->SetProviderEOF(false);
  orders->OnFetchRecords = [&](TMemTableDataSetEh*, int Count, bool& Eof) {
    asked.push_back(Count);
    Eof = true;
  };
  Source->SetDataSet(orders);
  Show();
  ASSERT_TRUE(G->MemTableSupport());
  ASSERT_FALSE(asked.empty());
  // The first request is made for the free height under the three rows.
  TGridAxisDataEh* axis = G->VertAxis();
  const int line = G->Options().Contains(dgRowLines) ? G->GridLineWidth() : 0;
  const int pitch = G->StdDefaultRowHeight() + line;
  const int rowsEnd = axis->FixedBoundary() + 3 * pitch;
  EXPECT_EQ(asked.front(), (axis->ContraStart() - rowsEnd) / pitch + 1);
}

TEST_F(DBGridMemTableTest, TheTreeAreaIsEighteenPixelsALevel) {
  auto* tree = MakeOrders(Form.get(), 0);
  auto add = [&](int Id, int Parent) {
    TMemoryRecordEh* rec = tree->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, Id);
    if (Parent) rec->SetDataValue(1, dvvValueEh, Parent);
    rec->SetDataValue(2, dvvValueEh, QStringLiteral("node %1").arg(Id));
    rec->Post();
  };
  add(1, 0);
  add(2, 1);
  add(3, 2);
  tree->TreeList()->SetKeyFieldName("id");
  tree->TreeList()->SetRefParentFieldName("parent");
  tree->TreeList()->SetDefaultNodeExpanded(true);
  tree->TreeList()->SetActive(true);
  Source->SetDataSet(tree);
  Show();
  ASSERT_TRUE(G->MemTableSupport());
  ASSERT_EQ(G->InstantReadRecordCount(), 3);
  for (int row : {0, 1, 2}) {
    TGridRowReadEh read(G, row);
    EXPECT_EQ(G->GetCellTreeElmentsAreaWidth(), 18 * (row + 1)) << row;
  }
  // A row of another height takes the standard one again with the next
  // row count (here: the first node collapsed); the title keeps its own.
  const int top = G->TopDataOffset();
  const int title = G->RowHeights(0);
  G->SetCellRowHeights(top + 1, 40);
  tree->SetTreeNodeExpanded(0, false);
  ProcessEvents();
  ASSERT_EQ(G->InstantReadRecordCount(), 1);
  tree->SetTreeNodeExpanded(0, true);
  ProcessEvents();
  ASSERT_EQ(G->InstantReadRecordCount(), 3);
  for (int row : {0, 1, 2}) EXPECT_EQ(G->CellRowHeights(top + row), G->StdDefaultRowHeight()) << row;
  EXPECT_EQ(G->RowHeights(0), title);
}

}  // namespace

// The in-memory mode keeps a column's lookup texts per view record: filled
// on first reading, shifted with the rows the view inserts, deletes and
// moves, forgotten for a changed record, and dropped with the mode.
class DBGridMemTableLookupTest : public DBGridMemTableTest {
 protected:
  void SetUp() override {
    DBGridMemTableTest::SetUp();
    Clients = new TTestDataSet(Form.get());
    Clients->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    Clients->AddRecord({1, QStringLiteral("Иванов")});
    Clients->AddRecord({2, QStringLiteral("Петров")});
    Clients->AddRecord({3, QStringLiteral("Сидоров")});
    Clients->Open();
    Orders = new TMemTableDataSetEh(Form.get());
    Orders->FieldDefs().Add("id", ftInteger);
    Orders->FieldDefs().Add("client", ftInteger);
    Orders->Open();
    for (int i = 1; i <= 5; ++i) {
      TMemoryRecordEh* rec = Orders->RecordsList()->NewRecord();
      rec->SetDataValue(0, dvvValueEh, i);
      rec->SetDataValue(1, dvvValueEh, (i - 1) % 3 + 1);
      rec->Post();
    }
    Source->SetDataSet(Orders);
    C = static_cast<TColumnEh*>(G->FindFieldColumn("client"));
    C->LookupParams()->SetKeyFieldNames("client");
    C->LookupParams()->SetLookupDataSet(Clients);
    C->LookupParams()->SetLookupKeyFieldNames("id");
    C->LookupParams()->SetLookupDisplayFieldName("name");
    Show();
  }
  TDBGridColumnLookupDataEh* Cache() { return C->LookupParams(); }
  // The column's text of view row Row, read as the grid reads it.
  String TextOf(int Row) {
    G->InstantReadRecordEnter(Row);
    const String s = C->DisplayText();
    G->InstantReadRecordLeave();
    return s;
  }
  // Writes a marker into every entry: whatever the column shows from the
  // cache is then told apart from what the lookup gives.
  void Mark() {
    for (int i = 0; i < Cache()->LookupValuesCount(); ++i)
      *Cache()->LookupValueSlot(i) = Variant(QString("m%1").arg(i));
  }
  // The entries in view order: the marker, "" for an unknown one, "*" for
  // a text read since.
  std::vector<String> Entries() {
    std::vector<String> r;
    for (int i = 0; i < Cache()->LookupValuesCount(); ++i) {
      const Variant& v = *Cache()->LookupValueSlot(i);
      const String s = VarIsEmpty(v) ? String() : VarToStr(v);
      r.push_back(s.startsWith('m') || s.isEmpty() ? s : String("*"));
    }
    return r;
  }
  void GoToRow(int Row) {
    Orders->First();
    Orders->MoveBy(Row);
  }

  TTestDataSet* Clients = nullptr;
  TMemTableDataSetEh* Orders = nullptr;
  TColumnEh* C = nullptr;
};

TEST_F(DBGridMemTableLookupTest, LookupTextsAreCachedPerViewRecordAndFollowTheView) {
  ASSERT_TRUE(G->MemTableSupport());
  ASSERT_TRUE(Cache()->LookupActive());
  EXPECT_TRUE(Cache()->LookupValuesCached());
  ASSERT_EQ(Cache()->LookupValuesCount(), 5);
  // Read once, then from the cache.
  EXPECT_EQ(TextOf(4), QStringLiteral("Петров"));
  EXPECT_EQ(VarToStr(*Cache()->LookupValueSlot(4)), QStringLiteral("Петров"));
  Mark();
  EXPECT_EQ(TextOf(1), QStringLiteral("m1")) << "the cached text is shown";

  // A record inserted before row 1 takes an unknown entry there.
  GoToRow(1);
  Orders->Insert();
  Orders->FieldByName("id")->SetAsInteger(10);
  Orders->FieldByName("client")->SetAsInteger(3);
  Orders->Post();
  EXPECT_EQ(Entries(), (std::vector<String>{"m0", Entries()[1], "m1", "m2", "m3", "m4"}));
  EXPECT_FALSE(Entries()[1].startsWith('m'));
  EXPECT_EQ(TextOf(1), QStringLiteral("Сидоров"));
  // A deleted row takes its entry with it.
  Mark();
  GoToRow(3);
  Orders->Delete();
  EXPECT_EQ(Entries(), (std::vector<String>{"m0", "m1", "m2", "m4", "m5"}));
  // A changed record forgets its text: the new key shows.
  GoToRow(0);
  Orders->Edit();
  Orders->FieldByName("client")->SetAsInteger(2);
  Orders->Post();
  EXPECT_NE(Entries()[0], "m0");
  EXPECT_EQ(TextOf(0), QStringLiteral("Петров"));
  EXPECT_EQ(Entries()[1], "m1");
  // A moved row carries its entry, both ways.
  Mark();
  Cache()->ViewDataEvent(3, mtRowMovedEh, 0);
  EXPECT_EQ(Entries(), (std::vector<String>{"m1", "m2", "m3", "m0", "m4"}));
  Cache()->ViewDataEvent(0, mtRowMovedEh, 4);
  EXPECT_EQ(Entries(), (std::vector<String>{"m4", "m1", "m2", "m3", "m0"}));
  // A new view (here a sort) starts over, all unknown.
  Orders->SetSortOrder("id DESC");
  EXPECT_EQ(Entries(), std::vector<String>(5));
  EXPECT_EQ(TextOf(0), QStringLiteral("Сидоров")) << "order 10";
}

TEST_F(DBGridMemTableLookupTest, TheCacheGoesWithTheLookupAndTheMode) {
  ASSERT_EQ(Cache()->LookupValuesCount(), 5);
  Mark();
  // The lookup's list closed: no lookup, no cache.
  Clients->Close();
  EXPECT_EQ(Cache()->LookupValuesCount(), 0);
  Clients->Open();
  EXPECT_EQ(Cache()->LookupValuesCount(), 5);
  EXPECT_EQ(Entries(), std::vector<String>(5)) << "sized to the view, all unknown";
  // Out of the in-memory mode the lookup is asked each time.
  Mark();
  G->SetTryUseMemTableInt(false);
  EXPECT_FALSE(Cache()->LookupValuesCached());
  Orders->First();
  EXPECT_EQ(C->DisplayText(), QStringLiteral("Иванов"));
  G->SetTryUseMemTableInt(true);
  EXPECT_EQ(Entries(), std::vector<String>(5));
  EXPECT_EQ(TextOf(2), QStringLiteral("Сидоров"));
}

// Rows selected when the search filter starts keep the search to their
// records over an in-memory table too: the copy of the selection names them
// by bookmarks, which such a table keeps for each record whatever its view
// shows, and which never point at a record that has gone.
TEST_F(DBGridMemTableTest, ASearchStartedWithRowsSelectedLooksInThoseRecordsOnly) {
  auto* orders = MakeOrders(Form.get(), 12);
  Source->SetDataSet(orders);
  G->SetOptions(G->Options() + dgMultiSelect);
  Show();
  ASSERT_TRUE(G->MemTableSupport());
  auto viewIds = [&] {
    std::vector<int> ids;
    for (int row = 0; row < orders->GetViewRecordCount(); ++row) {
      TMemTableInstantReadEh read(orders, row);
      ids.push_back(orders->FieldByName("id")->AsInteger());
    }
    return ids;
  };
  for (int id : {1, 10, 12}) {
    orders->Locate("id", id, {});
    G->SelectedRows()->SetCurrentRowSelected(true);
  }
  G->SetSearchFilter("order 1");
  EXPECT_EQ(viewIds(), (std::vector<int>{1, 10, 12}));
  // The search took the selection: a new text looks in every record.
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
  G->SetSearchFilter("2");
  EXPECT_EQ(viewIds(), (std::vector<int>{2, 12}));
  G->ClearSearchFilter();
  EXPECT_EQ(orders->GetViewRecordCount(), 12);
}
