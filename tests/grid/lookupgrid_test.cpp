// The lookup grid over an in-memory list: the key and the choice, the list
// binding and its errors, the height of whole rows, the scroll bar, the drag
// timer, the keys, the mouse and the incremental search.
#include "tests/grid/lookupgrid_fixture.h"

#include "grid/DBGridParams.h"
#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Edit.h"

#include <QWidget>

using namespace UiTest;

namespace {

using LookupGridTest = LookupFixtureT<TDBLookupGridEh>;

TEST_F(LookupGridTest, KeyValueMovesTheListAndChoosesTheRecord) {
  struct Case {
    const char* What;
    bool SpecRow;
    Variant Key;
    int ExpectedId;
    bool SpecSelected;
    String Item;
  } cases[] = {
      {"a listed key", false, 5, 5, false, QStringLiteral("Мария Кузнецова")},
      {"a listed key under a special row", true, 3, 3, false, QStringLiteral("Abel")},
      {"an unlisted key, special row shown for it", true, 999, -1, true, QStringLiteral("(нет)")},
      {"an unlisted key without a special row", false, 999, 1, false, String()},
      {"Null with a special row standing for Null", true, Null(), -1, true, QStringLiteral("(нет)")},
  };
  MakeGrid();
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    G->SetKeyValue(7);  // a known start
    G->SpecRow()->SetCellsText(QStringLiteral("(нет);"));
    G->SpecRow()->SetVisible(c.SpecRow);
    G->SetKeyValue(c.Key);
    EXPECT_EQ(G->SpecRow()->Selected(), c.SpecSelected);
    EXPECT_EQ(G->SelectedItem(), c.Item);
    if (c.ExpectedId > 0) {
      EXPECT_EQ(CurrentId(), c.ExpectedId);
    }
    if (c.ExpectedId > 1) {
      EXPECT_TRUE(G->KeyRowVisible());
    }
    EXPECT_TRUE(VarEquals(G->KeyValue(), c.Key));
  }
}

TEST_F(LookupGridTest, ListFieldsAndTheirIndex) {
  // Without a list field the key is shown and searched.
  MakeGrid(String());
  Show();
  ASSERT_TRUE(G->ListActive());
  ASSERT_EQ(G->Columns()->Count(), 1);
  EXPECT_EQ(G->Column(0)->FieldName(), QStringLiteral("id"));
  EXPECT_EQ(G->ListFieldObject(), DS->FieldByName("id"));

  // An index beyond the list takes the first field.
  G->SetListFieldIndex(5);
  G->SetListField(QStringLiteral("name;phone"));
  EXPECT_EQ(G->ListFieldObject(), DS->FieldByName("name"));

  // The second of three columns moved to the front: the list field follows.
  G->SetListFieldIndex(1);
  G->SetListField(QStringLiteral("id;name;phone"));
  ASSERT_EQ(G->ListFieldObject(), DS->FieldByName("name"));
  G->Column(1)->SetIndex(0);
  EXPECT_EQ(G->ListField(), QStringLiteral("name;id;phone"));
  EXPECT_EQ(G->ListFieldIndex(), 0);
  EXPECT_EQ(G->ListFieldObject(), DS->FieldByName("name"));
  ASSERT_EQ(G->Columns()->Count(), 3);
  EXPECT_EQ(G->Column(0)->FieldName(), QStringLiteral("name"));

  // Moving the list field's column itself carries the index along.
  G->Column(0)->SetIndex(2);
  EXPECT_EQ(G->ListField(), QStringLiteral("id;phone;name"));
  EXPECT_EQ(G->ListFieldIndex(), 2);
  EXPECT_EQ(G->ListFieldObject(), DS->FieldByName("name"));
}

TEST_F(LookupGridTest, WidthToFitCountsVisibleColumnsAndTheirLines) {
  MakeGrid();
  for (const char* name : {"id", "name", "phone"}) G->Columns()->Add()->SetFieldName(name);
  Show();
  ASSERT_EQ(G->Columns()->Count(), 3);
  G->Column(0)->SetWidth(40);
  G->Column(1)->SetWidth(100);
  G->Column(2)->SetWidth(60);
  G->Column(2)->SetVisible(false);
  ASSERT_EQ(G->VisibleColumnCount(), 2);
  EXPECT_EQ(G->GetColumnsWidthToFit(), 40 + 100 + 2 * G->GridLineWidth());
  G->SetOptions(G->Options() - dlgColLinesEh);
  EXPECT_EQ(G->GetColumnsWidthToFit(), 140);
}

TEST_F(LookupGridTest, WidthOfADefaultColumnStaysInTheColumn) {
  MakeGrid();
  Show();
  const int displayWidth = DS->FieldByName("phone")->DisplayWidth();
  G->Column(1)->SetWidth(120);
  G->Column(0)->SetWidth(170);
  ASSERT_EQ(G->Columns()->Count(), 2);
  EXPECT_FALSE(G->Column(0)->Stored());
  EXPECT_FALSE(G->Column(1)->Stored());
  EXPECT_EQ(G->Column(0)->FieldName(), QStringLiteral("name"));
  EXPECT_EQ(G->Column(1)->Width(), 120);
  EXPECT_EQ(G->Column(0)->Width(), 170);
  EXPECT_EQ(DS->FieldByName("phone")->DisplayWidth(), displayWidth);
}

TEST_F(LookupGridTest, BindingErrors) {
  MakeGrid();
  // An orders table with a lookup field of the clients.
  auto* orders = new TTestDataSet(Form.get());
  orders->AddFieldDef("id", ftInteger).AddFieldDef("client_id", ftInteger);
  for (const char* name : {"id", "client_id"}) {
    auto* f = new TIntegerField(orders);
    f->SetFieldName(name);
    f->SetDataSet(orders);
  }
  auto* client = new TWideStringField(orders);
  client->SetFieldName("client");
  client->SetSize(60);
  client->SetFieldKind(fkLookup);
  client->SetKeyFields("client_id");
  client->SetLookupDataSet(DS);
  client->SetLookupKeyFields("id");
  client->SetLookupResultField("name");
  client->SetDataSet(orders);
  orders->AddRecord({1, 3});
  orders->Open();
  auto* ordersSource = new TDataSource(Form.get());
  ordersSource->SetDataSet(orders);

  struct Case {
    const char* What;
    std::function<void()> Do;
    String Message;
  } cases[] = {
      {"a missing list field", [&] { G->SetListField(QStringLiteral("name;nope")); },
       QStringLiteral("Field 'name;nope' not found")},
      {"a missing key field", [&] { G->SetKeyField(QStringLiteral("nope")); },
       QStringLiteral("Field 'nope' not found")},
      {"the list linked to the data source",
       [&] {
         G->SetLookupDataSource(Source);
         G->SetDataField(QStringLiteral("name"));
       },
       QStringLiteral("Circular datalinks are not allowed")},
      {"a key field over a lookup field",
       [&] {
         G->SetLookupDataSource(ordersSource);
         G->SetDataField(QStringLiteral("client"));
         G->SetKeyField(QStringLiteral("name"));
       },
       QStringLiteral("Property already defined by lookup field")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    G->SetDataField(String());
    G->SetLookupDataSource(nullptr);
    G->SetListField(QStringLiteral("name;phone"));
    G->SetKeyField(QStringLiteral("id"));
    ASSERT_TRUE(G->ListActive());
    try {
      c.Do();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().endsWith(c.Message)) << e.Message().toStdString();
    }
  }
  // In lookup mode the list comes from the field and the record's key shows.
  G->SetDataField(String());
  G->SetLookupDataSource(nullptr);
  G->SetLookupDataSource(ordersSource);
  G->SetDataField(QStringLiteral("client"));
  EXPECT_TRUE(G->ListActive());
  EXPECT_TRUE(VarEquals(G->KeyValue(), 3));
  EXPECT_EQ(G->SelectedItem(), QStringLiteral("Abel"));
}

TEST_F(LookupGridTest, ALocateThatFailsIsNotNotFound) {
  MakeGrid();
  Show();
  G->SpecRow()->SetCellsText(QStringLiteral("(нет)"));
  G->SpecRow()->SetVisible(true);
  G->SetKeyValue(3);
  ASSERT_EQ(G->SelectedItem(), QStringLiteral("Abel"));
  DS->Fail = true;
  // The key set by code: the error reaches the caller, the choice stays.
  EXPECT_THROW(G->SetKeyValue(5), EDatabaseError);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 3));
  EXPECT_EQ(G->SelectedItem(), QStringLiteral("Abel"));
  EXPECT_FALSE(G->SpecRow()->Selected());

  // Typed: the search text stays and the error goes to the application.
  ASSERT_TRUE(FocusAndWait(G));
  SetTick(10000);
  DS->Fail = false;
  G->ProcessSearchKey(QChar('c'));
  ASSERT_EQ(G->SearchText(), QStringLiteral("c"));
  ASSERT_EQ(CurrentId(), 7);
  DS->Fail = true;
  std::vector<String> reported;
  Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message()); };
  const auto restore = ScopeExit([] { Application->OnException = nullptr; });
  Key(G, Qt::Key_A, QStringLiteral("a"));
  ProcessEvents();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], QStringLiteral("Lost connection to server during query"));
  EXPECT_EQ(G->SearchText(), QStringLiteral("c"));
  EXPECT_TRUE(VarEquals(G->KeyValue(), 7));
}

// ---- size and scrolling ---------------------------------------------------------------------

TEST_F(LookupGridTest, RowCountIsKeptWithinOneToOneHundred) {
  MakeGrid();
  Show();
  for (auto [asked, got] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {150, 100}, {100, 100}}) {
    G->SetRowCount(asked);
    EXPECT_EQ(G->RowCount(), got) << asked;
  }
}

TEST_F(LookupGridTest, HeightHoldsWholeRows) {
  // Narrow columns: no horizontal scroll bar.
  MakeGrid(QStringLiteral("id"));
  Show();
  G->Border = 4;
  G->SetOptions(G->Options() + dlgRowLinesEh);
  G->TitleParams()->SetRowHeight(19);  // 20 with the line
  G->SetRowHeight(18);
  G->SetShowTitles(true);
  ProcessEvents();
  ASSERT_EQ(G->GridLineWidth(), 1);
  ASSERT_EQ(G->GetTitleRowHeight(), 20);
  ASSERT_EQ(G->DefaultRowHeight(), 18);
  G->SetRowCount(5);
  EXPECT_EQ(G->Height(), 120);  // 20 + 1 + 5 x 18 + 5 x 1 + 4
  // The rows on the screen are those the height counts: 18 and the line.
  ProcessEvents();
  const int top = G->TopDataOffset();
  for (int r = top; r < G->TCustomGridEh::RowCount(); ++r) EXPECT_EQ(G->RowHeights(r), 19) << r;
  EXPECT_EQ(G->TCustomGridEh::RowCount() - top, 5);
  struct Case {
    int Asked, Height, Rows;
  } cases[] = {{130, 120, 5}, {137, 120, 5}, {139, 139, 6}, {30, 44, 1}, {5, 44, 1}};
  for (const Case& c : cases) {
    G->SetHeight(c.Asked);
    EXPECT_EQ(G->Height(), c.Height) << c.Asked;
    EXPECT_EQ(G->RowCount(), c.Rows) << c.Asked;
  }
  // The special row adds a row.
  G->SpecRow()->SetVisible(true);
  G->SetRowCount(5);
  EXPECT_EQ(G->Height(), 139);
  EXPECT_EQ(G->RowCount(), 5);

  // Columns wider than the grid: the horizontal scroll bar takes its own
  // height, and the rows stay whole above it.
  G->SpecRow()->SetVisible(false);
  G->Border = -1;
  G->SetListField(QStringLiteral("name;phone"));
  G->SetRowCount(5);
  ProcessEvents();
  ASSERT_TRUE(G->HorzScrollBarShowing());
  EXPECT_EQ(G->RowCount(), 5);
  EXPECT_EQ(G->TCustomGridEh::RowCount() - top, 5);
  const int last = G->TCustomGridEh::RowCount() - 1;
  EXPECT_LE(G->CellRect(G->IndicatorOffset(), last).Bottom, G->GridClientHeight());
}

TEST_F(LookupGridTest, OverTheSpecialRowNoSizingCursorShows) {
  // A press on the special row chooses it: the column border there is no
  // sizing place, as it is in the titles.
  MakeGrid();
  Show();
  G->SetOptions(G->Options() + dlgColumnResizeEh);
  G->SetShowTitles(true);
  G->SpecRow()->SetVisible(true);
  G->SetRowCount(5);
  ProcessEvents();
  const int specRow = G->TopDataOffset() - 1;
  ASSERT_EQ(specRow, 1);
  const int border = G->CellRect(G->IndicatorOffset(), 0).Right;
  auto middle = [&](int Row) {
    const TRect r = G->CellRect(G->IndicatorOffset(), Row);
    return (r.Top + r.Bottom) / 2;
  };
  const Qt::CursorShape sizing = Screen->Cursors(crHSplit).shape();
  struct Case {
    const char* Name;
    int Row;
    bool Sizing;
  } cases[] = {{"title", 0, true}, {"special row", specRow, false}, {"title again", 0, true}};
  for (const Case& c : cases) {
    Direct::MouseMove(G, border, middle(c.Row));
    EXPECT_EQ(G->Handle()->cursor().shape() == sizing, c.Sizing) << c.Name;
  }
}

TEST_F(LookupGridTest, ThumbOfAListThatIsNotSequenced) {
  DS->SetSequenced(false);
  MakeGrid();
  Show();
  G->SetRowCount(5);
  ProcessEvents();
  auto thumb = [&] {
    int pos = -1, mn = -1, mx = -1, page = -1;
    G->GetDataForVertScrollBar(pos, mn, mx, page);
    EXPECT_EQ(mx, 4);
    EXPECT_EQ(page, 0);
    return pos;
  };
  DS->First();
  EXPECT_EQ(thumb(), 0);
  G->SetKeyValue(20);
  EXPECT_EQ(thumb(), 2);
  DS->Last();
  EXPECT_EQ(thumb(), 4);

  // A line down shows the next record but leaves the choice.
  G->SetKeyValue(19);
  const int before = CurrentId();
  G->VertScrollBarMessage(SB_LINEDOWN, 0);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 19));
  EXPECT_GT(CurrentId(), before);
}

TEST_F(LookupGridTest, DraggingBelowTheGridScrollsOnTheTimer) {
  MakeGrid();
  Show();
  G->SetRowCount(5);
  G->SetAutoFitColWidths(true);  // no horizontal bar under the rows
  ASSERT_TRUE(FocusAndWait(G));
  G->SetKeyValue(1);
  // The mouse goes straight to the grid and the timer's ticks are given by
  // hand, so that no real tick comes between the steps.
  const int x = 40, below = G->GridClientHeight(), inside = G->GetTitleRowHeight() + 3;
  Direct::MouseDown(G, x, inside);
  ASSERT_TRUE(VarEquals(G->KeyValue(), 1));
  // 10 pixels below: the last row shown is chosen and one record more; a
  // tick every 50 ms brings one more each.
  Direct::MouseMove(G, x, below + 9, Qt::LeftButton);
  const int last = G->KeyValue().AsInteger();
  EXPECT_EQ(last, G->RowCount() + 1);
  EXPECT_TRUE(G->TimerActive());
  EXPECT_EQ(G->TimerInterval(), 50);
  G->Perform(WM_TIMER, 1, 0);
  EXPECT_EQ(G->KeyValue().AsInteger(), last + 1);
  G->Perform(WM_TIMER, 1, 0);
  EXPECT_EQ(G->KeyValue().AsInteger(), last + 2);
  // From 14 pixels on without a pause.
  Direct::MouseMove(G, x, below + 13, Qt::LeftButton);
  EXPECT_EQ(G->TimerInterval(), 0);
  // Back inside: the timer stops.
  Direct::MouseMove(G, x, inside, Qt::LeftButton);
  EXPECT_FALSE(G->TimerActive());
  Direct::MouseUp(G, x, inside);
}

// ---- keys and mouse ----------------------------------------------------------------------------

TEST_F(LookupGridTest, KeysMoveTheChoice) {
  MakeGrid();
  Show();
  G->SetRowCount(5);
  G->SpecRow()->SetCellsText(QStringLiteral("(нет)"));
  G->SpecRow()->SetVisible(true);
  G->SetKeyValue(1);
  ASSERT_TRUE(FocusAndWait(G));
  auto press = [&](Qt::Key K) {
    Key(G, K);
    ProcessEvents();
  };
  press(Qt::Key_Up);
  EXPECT_TRUE(G->SpecRow()->Selected());
  EXPECT_TRUE(G->KeyValue().IsNull());
  press(Qt::Key_Down);
  EXPECT_FALSE(G->SpecRow()->Selected());
  EXPECT_TRUE(VarEquals(G->KeyValue(), 1));
  press(Qt::Key_End);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 40));
  press(Qt::Key_Home);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 1));
  press(Qt::Key_Home);  // at the beginning: the special row
  EXPECT_TRUE(G->SpecRow()->Selected());
  press(Qt::Key_Down);
  const int page = G->VisibleDataRowCount();
  ASSERT_GT(page, 1);
  press(Qt::Key_PageDown);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 1 + page));
  press(Qt::Key_PageUp);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 1));
}

TEST_F(LookupGridTest, LeftAndRightMoveOnlyWithoutAHorizontalBar) {
  MakeGrid();
  Show();
  G->SetKeyValue(10);
  ASSERT_TRUE(FocusAndWait(G));
  // Columns wider than the grid: the bar shows.
  G->Column(0)->SetWidth(400);
  G->Column(1)->SetWidth(400);
  ProcessEvents();
  ASSERT_TRUE(G->HorzScrollBarShowing());
  Key(G, Qt::Key_Right);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 10));
  // Fitted: no bar, the arrows step through the records.
  G->SetAutoFitColWidths(true);
  ProcessEvents();
  ASSERT_FALSE(G->HorzScrollBarShowing());
  Key(G, Qt::Key_Right);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 11));
  Key(G, Qt::Key_Left);
  Key(G, Qt::Key_Left);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 9));
  // Read-only: the keys are the data grid's; the choice stays.
  G->SetReadOnly(true);
  Key(G, Qt::Key_Down);
  Key(G, Qt::Key_End);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 9));
}

TEST_F(LookupGridTest, IncrementalSearch) {
  MakeGrid();
  Show();
  SetTick(100000);
  G->SetKeyValue(1);
  auto type = [&](const QString& Text, LongWord After = 100) {
    for (QChar ch : Text) {
      Tick += After;
      G->ProcessSearchKey(ch);
    }
  };
  struct Case {
    const char* What;
    std::function<void()> Do;
    String Search;
    int Key;
  } cases[] = {
      {"a then b within 2 s, any case", [&] { type(QStringLiteral("aB"), 1900); }, QStringLiteral("aB"), 3},
      {"Cyrillic, any case", [&] { type(QStringLiteral("мА")); }, QStringLiteral("мА"), 5},
      {"a character after 3 s starts again",
       [&] {
         type(QStringLiteral("ab"));
         type(QStringLiteral("c"), 3000);
       },
       QStringLiteral("c"), 7},
      {"a character that matches nothing changes nothing", [&] { type(QStringLiteral("abq")); }, QStringLiteral("ab"),
       3},
      {"Backspace clears",
       [&] {
         type(QStringLiteral("ab"));
         G->ProcessSearchKey(QChar(8));
       },
       String(), 3},
      {"the 33rd character is ignored", [&] { type(String(33, QChar('x'))); }, String(32, QChar('x')), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Tick += 5000;
    G->SetKeyValue(1);
    G->SetSearchText(String());
    c.Do();
    EXPECT_EQ(G->SearchText(), c.Search);
    EXPECT_TRUE(VarEquals(G->KeyValue(), c.Key));
  }
}

TEST_F(LookupGridTest, TypingClicksFocusAndNavigationClearTheSearch) {
  MakeGrid();
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 300, 120, 22);
  Show();
  G->SetRowCount(5);
  ASSERT_TRUE(FocusAndWait(G));
  struct Case {
    const char* What;
    std::function<void()> Clear;
  } cases[] = {
      {"a click", [&] { Click(G, 40, G->GetTitleRowHeight() + 3); }},
      {"a focus change", [&] { ASSERT_TRUE(FocusAndWait(other)); }},
      {"a navigation key", [&] { Key(G, Qt::Key_Down); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(FocusAndWait(G));
    Type(G, QStringLiteral("Ма"));
    ProcessEvents();
    ASSERT_EQ(G->SearchText(), QStringLiteral("Ма"));
    EXPECT_EQ(G->SelectedItem(), QStringLiteral("Мария Кузнецова"));
    c.Clear();
    ProcessEvents();
    EXPECT_EQ(G->SearchText(), String());
  }
}

TEST_F(LookupGridTest, DoubleClickOnTheChosenRow) {
  MakeGrid();
  Show();
  G->SetRowCount(5);
  G->SetKeyValue(2);
  ASSERT_TRUE(FocusAndWait(G));
  int dbl = 0;
  G->OnDblClick = [&](TObject*) { ++dbl; };
  const TRect chosen = G->CellRect(0, G->Row());
  DoubleClick(G, chosen.Left + 10, chosen.Top + 3);
  ProcessEvents();
  EXPECT_EQ(dbl, 1);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 2));
}

}  // namespace
