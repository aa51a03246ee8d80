// The navigator in the data grid's horizontal scroll bar, in a shown grid:
// the strip shows with it, the button states follow the data and the
// grid's permissions, Next held repeats 400 ms after the press and then
// every 100 ms (on a fake tick count), the records info counts the selected
// rows, Delete asks its questions, hidden buttons leave no divider, and the
// search panel can sit after the buttons.

#include "grid/DBGridEhNavigatorPanel.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridEhSelection.h"
#include "grid/DBGridParams.h"
#include "grouping/MemTableDataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Timer.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>
#include <vector>

namespace {

// The millisecond tick, pinned for a test and moved by hand.
struct FakeTicks {
  LongWord Now = 20000;
  // The tick source captures this, so the object has to stay in place while it is installed. A
  // test declares it as a local before it presses a button.
  FakeTicks() {
    SetTickCountSource([this] { return Now; });
  }
  // Resetting here also covers a test that a failed ASSERT leaves early, so the next test doesn't
  // read a clock that is gone.
  ~FakeTicks() { ResetTickCountSource(); }
};

// Runs a button's repeat timer as the window timer would on the fake clock:
// a tick every Interval after the last one, up to the time To.
void RunTimerUntil(TNavButtonEh* B, FakeTicks& Clock, LongWord To) {
  // A button that doesn't repeat may have no timer. The loop is then skipped and only the clock
  // moves.
  TTimer* t = B->GetTimer();
  while (t && t->Enabled()) {
    // Worked out anew on each pass, because the interval drops from 400 to 100 after the first
    // repeat. With a press at t0 and To at t0 + 650, the ticks fall at t0 + 400, 500 and 600; 700
    // lies past To and ends the loop.
    const LongWord due = B->LastRepeatTick() + t->Interval();
    if (due > To) break;
    // The clock has to reach the due time before the handler runs, since the button ignores a tick
    // that comes too early. The loop also relies on the handler moving LastRepeatTick on or
    // stopping the timer; otherwise due would stay the same for ever.
    Clock.Now = due;
    t->OnTimer(t);
  }
  // Time passes even when no tick was due, so a later call or a mouse event sees the clock at To.
  Clock.Now = To;
}

// Adds the navigator to the shown grid fixture. The grid is shown by Start and not during set-up,
// so a test can first change the dataset, the options or the search panel's place and then call
// Start once.
class NavigatorTest : public ShownGridFixture<TDBGridEh> {
 protected:
  void Start() {
    InitRes();
    G->SetDataSource(Source);
    // Opens whatever DS points to at this moment, so a test that replaces DS does so before Start.
    // A test that connects another table to Source opens that table itself.
    DS->Open();
    static_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar())->ExtraPanel()->SetVisible(true);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    UiTest::ProcessEvents();
    // Nav is a borrowed pointer to the grid's own panel, taken once the grid is on screen; the
    // fixture doesn't delete it.
    Nav = G->NavigatorScrollBarPanel()->ExtraPanel();
    ASSERT_TRUE(Nav);
  }
  TNavButtonEh* B(TNavigateBtnEh I) const { return Nav->Button(I); }
  // Collects the enabled states in enum order, from First at index 0 to Refresh at index 9, so
  // that one comparison checks the whole row of buttons.
  std::vector<bool> States() const {
    std::vector<bool> s;
    for (int i = 0; i < 10; ++i) s.push_back(Nav->Button(TNavigateBtnEh(i))->Enabled());
    return s;
  }
  // Tells which record is current: the names are numbered, so "Name 4" means the fourth record. It
  // reads DS, and is of no use where Source shows another table.
  String Name() { return DS->FieldByName(QStringLiteral("name"))->AsString(); }
  TDBGridEhNavigatorPanel* Nav = nullptr;
};

TEST_F(NavigatorTest, TheStripShowsTheNavigatorBeforeTheBarEvenWhenTheColumnsFit) {
  Start();
  TGridScrollBarPanelControlEh* strip = G->HorzScrollBarPanelControl();
  ASSERT_TRUE(strip->Visible());
  EXPECT_GT(strip->Height(), 0);
  EXPECT_TRUE(Nav->Visible());
  EXPECT_EQ(Nav->Left(), 0);
  EXPECT_EQ(Nav->Height(), strip->ClientHeight());
  EXPECT_EQ(strip->ScrollBar()->Left(), Nav->Width()) << "the bar starts after the navigator";
  // The buttons are square, so the strip's height serves as the unit for the expected positions
  // and widths.
  const int h = Nav->Height();
  // Records info, the divider, then the ten buttons, each as wide as high.
  EXPECT_EQ(B(nbFirstEh)->Left(), Nav->Width() - 10 * h);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(B(TNavigateBtnEh(i))->Width(), h);
    EXPECT_EQ(B(TNavigateBtnEh(i))->Hint(), Nav->Button(TNavigateBtnEh(i))->Hint());
  }
  EXPECT_EQ(B(nbNextEh)->Hint(), QStringLiteral("Следующая запись"));
  // Without a selection the text is the bare record count; selected rows would add a number in
  // brackets.
  EXPECT_EQ(Nav->RecordsInfoText(), QStringLiteral("20"));

  static_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar())->ExtraPanel()->SetVisible(false);
  UiTest::ProcessEvents();
  EXPECT_FALSE(Nav->Visible());
}

// Walks one grid through a chain of states, so the order of steps matters: each block undoes its
// setting or builds on the place the last one left.
TEST_F(NavigatorTest, ButtonStatesFollowThePlaceThePermissionsAndEditing) {
  Start();
  using S = std::vector<bool>;
  //                 First  Prior  Next   Last   Insert Delete Edit   Post   Cancel Refresh
  EXPECT_EQ(States(), (S{false, false, true, true, true, true, true, false, false, true})) << "on the first record";
  DS->Last();
  EXPECT_EQ(States(), (S{true, true, false, false, true, true, true, false, false, true})) << "on the last record";
  // Still on the last record, so Next and Last stay off. Edit gives way to Post and Cancel, while
  // Insert and Delete remain on.
  DS->Edit();
  EXPECT_EQ(States(), (S{true, true, false, false, true, true, false, true, true, true})) << "editing";
  // Leaves editing, so that the read-only checks below start with Post and Cancel off.
  DS->Cancel();

  G->SetReadOnly(true);
  DS->First();
  EXPECT_EQ(States(), (S{false, false, true, true, false, false, false, false, false, true})) << "a read-only grid";
  G->SetReadOnly(false);
  DS->SetReadOnly(true);
  // Steps from the first record to the second, where all four moving buttons are on; only the
  // changing ones are held back by the dataset.
  DS->Next();
  EXPECT_EQ(States(), (S{true, true, true, true, false, false, false, false, false, true})) << "a read-only dataset";
  DS->SetReadOnly(false);

  // With no records there is nothing to delete or move to, yet Edit stays on as long as inserting
  // is allowed.
  DS->EmptyTable();
  DS->Refresh();
  EXPECT_EQ(States(), (S{false, false, false, false, true, false, true, false, false, true})) << "an empty dataset";
  G->SetAllowedOperations(TDBGridEhAllowedOperations{alopUpdateEh, alopDeleteEh});
  DS->Refresh();
  EXPECT_EQ(States(), (S{false, false, false, false, false, false, false, false, false, true}))
      << "no inserting into an empty dataset: nothing to edit either";

  // The expected value below uses round brackets to get ten false entries; a braced list would
  // name the elements themselves.
  DS->Close();
  EXPECT_EQ(States(), S(10, false)) << "a closed dataset";
}

TEST_F(NavigatorTest, NextHeldRepeatsAfter400MsThenEvery100MsAndStopsAtTheRelease) {
  // Set up before Start and the press, so every tick the button reads comes from the fake clock.
  FakeTicks clock;
  Start();
  TNavButtonEh* next = B(nbNextEh);
  const LongWord t0 = clock.Now;
  UiTest::MouseDown(next, next->Width() / 2, next->Height() / 2);
  EXPECT_EQ(Name(), QStringLiteral("Name 1")) << "nothing moves at the press";
  ASSERT_TRUE(next->GetTimer());
  EXPECT_EQ(next->GetTimer()->Interval(), 400u);
  // Called by hand with the clock still at t0: the handler checks the elapsed time itself and
  // doesn't trust the timer alone.
  next->GetTimer()->OnTimer(next->GetTimer());
  EXPECT_EQ(Name(), QStringLiteral("Name 1")) << "a tick before its time does nothing";

  RunTimerUntil(next, clock, t0 + 399);
  EXPECT_EQ(Name(), QStringLiteral("Name 1"));
  RunTimerUntil(next, clock, t0 + 400);
  EXPECT_EQ(Name(), QStringLiteral("Name 2"));
  EXPECT_EQ(next->GetTimer()->Interval(), 100u);
  RunTimerUntil(next, clock, t0 + 650);
  EXPECT_EQ(Name(), QStringLiteral("Name 4")) << "at 500 and 600 ms";

  // Two repeats have brought the grid from record 2 to record 4; the release adds one more step,
  // to 5.
  UiTest::MouseUp(next, next->Width() / 2, next->Height() / 2);
  EXPECT_EQ(Name(), QStringLiteral("Name 5")) << "the release over the button is a click";
  EXPECT_FALSE(next->GetTimer()->Enabled());
  // The timer is off, so this only moves the clock, and the record must not change.
  RunTimerUntil(next, clock, t0 + 2000);
  EXPECT_EQ(Name(), QStringLiteral("Name 5"));

  // First and Last do not repeat.
  TNavButtonEh* last = B(nbLastEh);
  // Last gets no timer at all, and its move to record 20 comes with the release.
  UiTest::MouseDown(last, 3, 3);
  EXPECT_FALSE(last->GetTimer());
  UiTest::MouseUp(last, 3, 3);
  EXPECT_EQ(Name(), QStringLiteral("Name 20"));
}

TEST_F(NavigatorTest, TheRecordsInfoCountsTheSelectedRows) {
  Records = 120;
  // Has to come before Start, which opens DS. Three digits give the records info a longer text to
  // measure.
  DS = MakeNumberedDataSet(Records, Form.get());
  Source->SetDataSet(DS);
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  EXPECT_EQ(Nav->RecordsInfoText(), QStringLiteral("120"));
  const int before = B(nbFirstEh)->Left();
  // Each pass selects the current row and then moves on, so three different rows are selected;
  // moving doesn't drop the earlier ones.
  for (int i = 0; i < 3; ++i) {
    G->SelectedRows()->SetCurrentRowSelected(true);
    DS->Next();
  }
  UiTest::ProcessEvents();
  EXPECT_EQ(Nav->RecordsInfoText(), QStringLiteral("120 (3)"));
  EXPECT_GT(B(nbFirstEh)->Left(), before) << "the wider text pushes the buttons";
}

TEST_F(NavigatorTest, DeleteAsksItsQuestions) {
  Start();
  std::vector<bool> actions;
  // The hook is global and holds a reference to the local actions. The guard below is declared
  // after actions and so destroyed before it, which clears the hook in time, also when an ASSERT
  // ends the test early.
  DBGridEhDoDeleteActionProc = [&](TCustomDBGridEh*, bool Whole) { actions.push_back(Whole); };
  struct Restore {
    ~Restore() { DBGridEhDoDeleteActionProc = nullptr; }
  } restore;
  TNavButtonEh* del = B(nbDeleteEh);
  {
    // A new script for each block keeps its history apart, so the count of one question below
    // refers to this click alone.
    UiTest::ScriptedDialogs dialogs;
    dialogs.Answer(mrCancel);
    UiTest::Click(del, 4, 4);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].Text, QStringLiteral("Delete record?"));
    EXPECT_EQ(DS->RecordCount(), 20) << "Cancel keeps the record";
    dialogs.Answer(mrOk);
    UiTest::Click(del, 4, 4);
    EXPECT_EQ(DS->RecordCount(), 19);
  }
  {
    // No answer is scripted here, since the click must delete at once: 19 records become 18.
    G->SetOptions(G->Options() - dgConfirmDelete);
    UiTest::ScriptedDialogs dialogs;
    UiTest::Click(del, 4, 4);
    EXPECT_TRUE(dialogs.History().empty()) << "no question without dgConfirmDelete";
    EXPECT_EQ(DS->RecordCount(), 18);
  }
  // Selected records go to the grid's delete action, with its own questions.
  G->SetOptions(G->Options() + dgMultiSelect + dgConfirmDelete);
  // One selected row is enough to send the click to the hook instead of the single-record path.
  // The hook only notes its argument, so the count stays at 18.
  G->SelectedRows()->SetCurrentRowSelected(true);
  UiTest::ScriptedDialogs dialogs;
  UiTest::Click(del, 4, 4);
  EXPECT_TRUE(dialogs.History().empty());
  EXPECT_EQ(actions, std::vector<bool>{false});
  EXPECT_EQ(DS->RecordCount(), 18);
}

TEST_F(NavigatorTest, HiddenButtonsLeaveNoDividerAndTheGridMayDoTheWork) {
  Start();
  auto* extra = static_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar())->ExtraPanel();
  const int withButtons = Nav->Width();
  extra->SetNavigatorButtons(TNavButtonSetEh{});
  UiTest::ProcessEvents();
  const int h = Nav->Height();
  EXPECT_EQ(withButtons - Nav->Width(), 10 * h + Nav->DividerWidth()) << "the buttons and the divider go";
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(B(TNavigateBtnEh(i))->Visible());
  EXPECT_EQ(G->HorzScrollBarPanelControl()->ScrollBar()->Left(), Nav->Width());

  // Two of ten buttons return, so eight widths are still missing; the divider is back and no
  // longer part of the difference.
  extra->SetNavigatorButtons(TNavButtonSetEh{nbPriorEh, nbNextEh});
  UiTest::ProcessEvents();
  EXPECT_EQ(withButtons - Nav->Width(), 8 * h);
  EXPECT_EQ(extra->NavigatorButtons(), (TNavButtonSetEh{nbPriorEh, nbNextEh}));
  // Prior and Next are neighbours here because hidden buttons take no room.
  EXPECT_EQ(B(nbNextEh)->Left(), B(nbPriorEh)->Left() + h);

  std::vector<TNavigateBtnEh> asked;
  G->OnNavigatorPanelButtonClick = [&](TObject*, TNavigateBtnEh Button, bool& Processed) {
    asked.push_back(Button);
    // Setting Processed keeps the navigator from moving the record; without it the click would go
    // on to "Name 2".
    Processed = true;
  };
  UiTest::Click(B(nbNextEh), 3, 3);
  EXPECT_EQ(asked, std::vector<TNavigateBtnEh>{nbNextEh});
  EXPECT_EQ(Name(), QStringLiteral("Name 1")) << "processed by the grid: the navigator does nothing";
}

TEST_F(NavigatorTest, TheSearchPanelSitsAfterTheButtons) {
  G->SearchPanel()->SetLocation(splHorzScrollBarExtraPanelEh);
  G->SearchPanel()->SetEnabled(true);
  Start();
  TDBGridSearchPanelControlEh* panel = G->SearchPanelControl();
  UiTest::ProcessEvents();
  EXPECT_EQ(panel->Parent(), Nav);
  EXPECT_TRUE(panel->Visible());
  const int h = Nav->Height();
  // Refresh is the last button and h wide, so the panel begins right at its end.
  EXPECT_EQ(panel->Left(), B(nbRefreshEh)->Left() + h);
  EXPECT_EQ(panel->Width(), 4 * h + 100);
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), 0) << "nothing above the titles";
  EXPECT_TRUE(panel->FindEditor()->MiniHeight());

  // Moves the panel while the grid is shown: its parent becomes the grid, the navigator lets go of
  // it, and the space above the titles grows by its height.
  G->SearchPanel()->SetLocation(splGridTopEh);
  UiTest::ProcessEvents();
  EXPECT_EQ(panel->Parent(), G);
  EXPECT_EQ(Nav->SearchPanelControl(), nullptr);
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), panel->Height());
}

// Over an in-memory table the navigator adds up the selected values: a
// rectangle's rows from its top to its bottom record, a column selection's
// whole view; a click on a value offers to copy it.
TEST_F(NavigatorTest, TheSelectionInfoAddsUpTheSelectedValuesAndCopiesOne) {
  // The expected texts use a decimal comma, so the format settings stay pinned until the test
  // ends.
  const PinnedFormatSettings russian(RussianSettings());
  auto* table = new TMemTableDataSetEh(Form.get());
  table->FieldDefs().Add("id", ftInteger);
  table->FieldDefs().Add("amount", ftFloat);
  table->FieldDefs().Add("name", ftWideString, 20);
  table->Open();
  for (int i = 1; i <= 6; ++i) {
    table->Append();
    table->FieldByName(QStringLiteral("id"))->SetAsInteger(i);
    // Multiples of 1.25 are exact in binary, so the sums and the average carry no rounding noise.
    table->FieldByName(QStringLiteral("amount"))->SetAsFloat(i * 1.25);
    table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Name %1").arg(i));
    table->Post();
  }
  table->First();
  Source->SetDataSet(table);
  G->SetOptions(G->Options() + dgMultiSelect);
  G->SetAllowedSelections(TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns});
  Start();
  ASSERT_TRUE(G->MemTableSupport());
  EXPECT_TRUE(Nav->SelectionInfoPanelText().isEmpty()) << "nothing selected, nothing shown";
  EXPECT_TRUE(Nav->SelectionInfoRect().IsEmpty());
  const int widthBefore = Nav->Width();

  // Rows 2 to 5 of "amount", selected by keys from the bottom up: the
  // rectangle's top and bottom records bound the walk whatever its anchor.
  ASSERT_TRUE(UiTest::FocusAndWait(G));
  // Four steps down lead from row 1 to row 5, Right goes to "amount", and three Shift+Up steps
  // stretch the selection up to row 2.
  for (int i = 0; i < 4; ++i) UiTest::Key(G, Qt::Key_Down);
  UiTest::Key(G, Qt::Key_Right);
  for (int i = 0; i < 3; ++i) UiTest::Key(G, Qt::Key_Up, QString(), Qt::ShiftModifier);
  ASSERT_EQ(G->Selection()->SelectionType(), gstRectangle);
  UiTest::ProcessEvents();
  // Rows 2 to 5 hold 2.5, 3.75, 5 and 6.25: the sum is 17.5, and a quarter of it is 4.375.
  EXPECT_EQ(Nav->SelectionInfoPanelText(),
            QStringLiteral(" Sum: 17,5    Count: 4    Average: 4,375    Min: 2,5    Max: 6,25 "));
  std::vector<String> values;
  for (const auto& item : Nav->SelectionInfoPanelData()) values.push_back(item.Text);
  EXPECT_EQ(values, (std::vector<String>{QStringLiteral("17,5"), QStringLiteral("4"), QStringLiteral("4,375"),
                                         QStringLiteral("2,5"), QStringLiteral("6,25")}));
  const TRect info = Nav->SelectionInfoRect();
  ASSERT_FALSE(info.IsEmpty());
  EXPECT_GE(info.Left, B(nbRefreshEh)->Left() + B(nbRefreshEh)->Width()) << "after the buttons";
  EXPECT_GT(Nav->Width(), widthBefore) << "the navigator makes room for it";
  EXPECT_EQ(G->HorzScrollBarPanelControl()->ScrollBar()->Left(), Nav->Width());

  // A click on the average offers "Copy", which puts it on the clipboard.
  const QFontMetrics fm(G->Font()->Handle());
  // The text is centred in its rectangle, so half of the spare width gives its left edge. The font
  // must be the grid's, or the click would miss the value.
  const int textLeft = info.Left + (info.Width() - fm.horizontalAdvance(Nav->SelectionInfoPanelText())) / 2;
  const auto& average = Nav->SelectionInfoPanelData()[2];
  // A marker, so that the check after the click proves the menu wrote the value and it wasn't
  // there before.
  Clipboard()->SetAsText(QStringLiteral("-"));
  UiTest::Click(Nav, textLeft + (average.StartPos + average.EndPos) / 2, Nav->Height() / 2);
  // Gives null both when no popup is open and when the popup is no menu, so it serves to wait for
  // opening and for closing.
  auto shown = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
  ASSERT_TRUE(UiTest::WaitFor([&] { return shown() != nullptr; }));
  QMenu* menu = shown();
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* copy = menu->actions().front();
  EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
  // Read while the menu is open and in the menu's own coordinates, as the mouse calls below
  // expect.
  const QPoint at = menu->actionGeometry(copy).center();
  UiTest::MouseMoveAt(menu, at);
  UiTest::ClickAt(menu, at);
  ASSERT_TRUE(UiTest::WaitFor([&] { return shown() == nullptr; }));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("4,375"));
  // A click beside the values offers nothing.
  UiTest::Click(Nav, info.Left + 1, Nav->Height() / 2);
  UiTest::ProcessEvents();
  EXPECT_EQ(shown(), nullptr);

  // A column of texts: counted and bounded over the whole view, not summed.
  G->Selection()->Columns()->Select(Col("name"), false);
  ASSERT_EQ(G->Selection()->SelectionType(), gstColumns);
  UiTest::ProcessEvents();
  EXPECT_EQ(Nav->SelectionInfoPanelText(), QStringLiteral(" Count: 6    Min: Name 1    Max: Name 6 "));

  // Without the item, or without a selection, the info goes.
  static_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar())
      ->ExtraPanel()
      ->SetVisibleItems(TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator});
  EXPECT_TRUE(Nav->SelectionInfoPanelText().isEmpty());
  EXPECT_TRUE(Nav->SelectionInfoRect().IsEmpty());
  static_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar())
      ->ExtraPanel()
      ->SetVisibleItems(TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh});
  // Hiding the item left the selection alone, so the text returns without selecting again.
  EXPECT_FALSE(Nav->SelectionInfoPanelText().isEmpty());
  G->Selection()->Clear();
  UiTest::ProcessEvents();
  EXPECT_TRUE(Nav->SelectionInfoPanelText().isEmpty());
  // With the info gone the navigator gives back the room it took.
  EXPECT_EQ(Nav->Width(), widthBefore);
}

}  // namespace
