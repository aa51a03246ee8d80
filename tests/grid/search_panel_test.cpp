// The search panel placed by its form (location splExternal) and the one the
// grid places across its top, driven by real keys and mouse: every change
// of the text restarts a search limited to 500 ms, Enter filters and keeps
// the text in the list once, filtering on typing follows every character,
// Escape empties the editor and removes the filter, and the buttons do
// nothing while the dataset is closed.

#include "controls/GridScrollBarPanel.h"
#include "grid/DBGridParams.h"
#include "grid/DBGridSearchPanelControl.h"
#include "tests/grid/shown_grid_fixture.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/Edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A grid that keeps the searches and filters it was asked for.
class TWatchedGridEh : public TDBGridEh {
 public:
  explicit TWatchedGridEh(TComponent* AOwner) : TDBGridEh(AOwner) {}
  // One call of LocateText: the text looked for and the limit in milliseconds, where 0 stands for
  // no limit.
  struct Search {
    String Text;
    unsigned TimeOut;
  };
  std::vector<Search> Searches;
  std::vector<String> Filters;  // "" for a cleared filter
  bool LocateText(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) override {
    // Logged before the base class runs, so a search that finds nothing or gives up is counted
    // too.
    Searches.push_back({Text, TimeOut});
    return TDBGridEh::LocateText(FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
  }
  void SetSearchFilter(const String& FilterStr) override {
    // Shares one list with ClearSearchFilter, so a test sees setting and removing in the order
    // they happened. An empty text set here looks the same as a cleared filter.
    Filters.push_back(FilterStr);
    TDBGridEh::SetSearchFilter(FilterStr);
  }
  void ClearSearchFilter() override {
    Filters.push_back(String());
    TDBGridEh::ClearSearchFilter();
  }
};

class SearchPanelTest : public ShownGridFixture<TWatchedGridEh> {
 protected:
  TDBGridSearchPanelControlEh* Panel = nullptr;
  void Start(bool FilterEnabled, bool FilterOnTyping) {
    // The grid starts at 40 to leave room for the panel above it, which takes 4 to 32.
    G->SetBounds(0, 40, 660, 340);
    G->SearchPanel()->SetLocation(splExternal);
    G->SearchPanel()->SetFilterEnabled(FilterEnabled);
    G->SearchPanel()->SetFilterOnTyping(FilterOnTyping);
    G->SetDataSource(Source);
    DS->Open();
    // The panel is made for the grid but parented to the form, so it stands outside the grid's own
    // area.
    Panel = new TDBGridSearchPanelControlEh(G);
    Panel->SetParent(Form.get());
    Panel->SetLocation(splExternal);
    Panel->SetBounds(0, 4, 400, 28);
    // Comes after the filter settings and the location, which decide the buttons to show.
    Panel->ResetVisibleControls();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    G->SetSearchEditorMode(true);
    ASSERT_TRUE(UiTest::FocusAndWait(Panel->FindEditor()));
    // Emptied last, so the lists hold only what the test itself causes and not the work of opening
    // and focusing.
    G->Searches.clear();
    G->Filters.clear();
  }
  TNavFindEditEh* Editor() const { return Panel->FindEditor(); }
  // Counts by walking the dataset, so records the filter hides are not counted. The walk leaves
  // the dataset at its end; check the current record before calling this.
  int VisibleRecords() {
    int n = 0;
    DS->First();
    while (!DS->Eof()) {
      ++n;
      DS->Next();
    }
    return n;
  }
};

TEST_F(SearchPanelTest, EachTypedCharacterRestartsASearchLimitedTo500Ms) {
  Start(true, false);
  UiTest::Type(Editor(), QStringLiteral("12"));
  ASSERT_EQ(G->Searches.size(), 2u);
  EXPECT_EQ(G->Searches[0].Text, QStringLiteral("1"));
  EXPECT_EQ(G->Searches[1].Text, QStringLiteral("12"));
  for (const auto& s : G->Searches) EXPECT_EQ(s.TimeOut, 500u);
  EXPECT_TRUE(G->Filters.empty()) << "no filtering while typing";
  // The first record with "12" in any column: amount 12 of record 8.
  EXPECT_EQ(DS->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Name 8")) << "found";
  EXPECT_FALSE(Editor()->TextAppliedAsFilter());
  // Image 14 is shown while the text is not applied as a filter, image 10 once it is.
  EXPECT_EQ(Panel->FindButton(gnfbCancelSearchFilterEh)->ImageIndex(), 14);
}

TEST_F(SearchPanelTest, EnterFiltersAndKeepsTheTextInTheListOnce) {
  Start(true, false);
  UiTest::Type(Editor(), QStringLiteral("Name 1"));
  UiTest::Key(Editor(), Qt::Key_Return);
  // The second Enter applies the same text again, so the filter is logged twice while the list of
  // texts must still hold one entry.
  UiTest::Key(Editor(), Qt::Key_Return);
  EXPECT_EQ(G->Filters, (std::vector<String>{QStringLiteral("Name 1"), QStringLiteral("Name 1")}));
  EXPECT_EQ(Editor()->Items()->Count(), 1);
  EXPECT_TRUE(Editor()->TextAppliedAsFilter());
  EXPECT_EQ(VisibleRecords(), 11) << "Name 1 and Name 10 to Name 19";
  EXPECT_EQ(Panel->FindButton(gnfbCancelSearchFilterEh)->ImageIndex(), 10);

  UiTest::Key(Editor(), Qt::Key_Escape);
  // One Escape does three things: it empties the editor, leaves search-editor mode and removes the
  // filter, after which all 20 records are back.
  EXPECT_TRUE(Editor()->Text().isEmpty());
  EXPECT_FALSE(G->SearchEditorMode());
  EXPECT_EQ(G->Filters.back(), String()) << "the filter is removed";
  EXPECT_EQ(VisibleRecords(), 20);
}

TEST_F(SearchPanelTest, FilteringOnTypingFollowsEveryCharacterAndBackspaceToEmptyRemovesIt) {
  Start(true, true);
  UiTest::Type(Editor(), QStringLiteral("19"));
  EXPECT_EQ(G->Filters, (std::vector<String>{QStringLiteral("1"), QStringLiteral("19")}));
  EXPECT_EQ(VisibleRecords(), 2) << "Name 19 and the amount 19.5";
  // The first Backspace turns "19" into "1" and filters by that; the second leaves no text. With
  // the two typed characters that makes four entries: "1", "19", "1" and an empty one.
  UiTest::Key(Editor(), Qt::Key_Backspace);
  UiTest::Key(Editor(), Qt::Key_Backspace);
  ASSERT_EQ(G->Filters.size(), 4u);
  EXPECT_EQ(G->Filters[2], QStringLiteral("1"));
  EXPECT_EQ(G->Filters[3], String()) << "empty: the filter goes";
  EXPECT_EQ(VisibleRecords(), 20);
}

TEST_F(SearchPanelTest, WithoutFilteringTheCancelButtonHidesAndEnterFindsNext) {
  Start(false, false);
  EXPECT_FALSE(Panel->FindButton(gnfbCancelSearchFilterEh)->Visible());
  EXPECT_FALSE(Panel->FindButton(gnfbOptionsEh)->Visible());
  const int b = Panel->ButtonWidth;
  // Two buttons are left beside the editor. With a panel 400 wide and buttons of 20, for example,
  // the editor would end at 400 - 3 - 40 - 1 = 356.
  EXPECT_EQ(Editor()->Left() + Editor()->Width(), Panel->Width() - 3 - 2 * b - 1) << "one button more room";
  UiTest::Type(Editor(), QStringLiteral("Name 1"));
  // Typing six characters has already logged searches of its own; without this the single search
  // of Enter could not be told apart.
  G->Searches.clear();
  UiTest::Key(Editor(), Qt::Key_Return);
  ASSERT_EQ(G->Searches.size(), 1u);
  EXPECT_TRUE(G->Filters.empty());
}

TEST_F(SearchPanelTest, AClosedDatasetIgnoresTheButtons) {
  Start(true, false);
  UiTest::Type(Editor(), QStringLiteral("Name 2"));
  DS->Close();
  G->Searches.clear();
  // Calls the panel's handler directly, so the handler itself must see that the dataset is closed.
  for (TDBGridEhNavigatorFindBtn i : {gnfbCancelSearchFilterEh, gnfbFindNextEh, gnfbFindPrevEh}) Panel->FindBtnClick(i);
  EXPECT_TRUE(G->Searches.empty());
  EXPECT_TRUE(G->Filters.empty());
  DS->Open();
  TNavFindButtonEh* next = Panel->FindButton(gnfbFindNextEh);
  UiTest::Click(next, next->Width() / 2, next->Height() / 2);
  // The list was emptied above and stayed empty while the dataset was closed, so the one search
  // comes from this click.
  EXPECT_EQ(G->Searches.size(), 1u) << "a click finds the next match";
}

// ---- the panel the grid places above its rows ----------------------------------------------------

class GridSearchPanelTest : public ShownGridFixture<TWatchedGridEh> {
 protected:
  // Unlike an external panel, this one is created by the grid, so the test only enables it and
  // asks for the control once the grid is shown. The lists are not emptied here but in OpenByKey.
  void Start(bool FilterOnTyping = false) {
    G->SetBounds(0, 0, 660, 380);
    G->SearchPanel()->SetFilterOnTyping(FilterOnTyping);
    G->SearchPanel()->SetEnabled(true);
    G->SetDataSource(Source);
    DS->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
    Panel = G->SearchPanelControl();
  }
  // Ctrl+F in the grid: the editor takes the keys.
  void OpenByKey() {
    UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
    // The focus may arrive later than the key, so typing has to wait until the editor has it.
    ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Editor(); }));
    G->Searches.clear();
    G->Filters.clear();
  }
  TNavFindEditEh* Editor() const { return Panel->FindEditor(); }
  // Leaves the dataset at its end, so checks of the found record belong before a call.
  int VisibleRecords() {
    int n = 0;
    DS->First();
    while (!DS->Eof()) {
      ++n;
      DS->Next();
    }
    return n;
  }
  TDBGridSearchPanelControlEh* Panel = nullptr;
};

TEST_F(GridSearchPanelTest, AnEnabledPanelStandsAboveTheTitlesAndGoesWithItsRoom) {
  Start();
  ASSERT_TRUE(Panel->Visible()) << "persistent showing: the panel shows before any search";
  EXPECT_EQ(Panel->Parent(), G);
  EXPECT_EQ(Panel->Top(), 0);
  EXPECT_EQ(Panel->Left(), 0);
  EXPECT_EQ(Panel->Height(), Panel->CalcAutoHeight());
  TWinControl* bar = G->VertScrollBarPanelControl();
  // A scroll bar that is hidden or has no width takes no room, and then the panel reaches across
  // the whole client area.
  EXPECT_EQ(Panel->Width(), bar->Visible() && bar->Width() > 0 ? bar->Left() : G->ClientWidth())
      << "up to the vertical scroll bar";
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), Panel->Height());
  EXPECT_EQ(G->CellRect(1, 0).Top, Panel->Height()) << "the title row starts under the panel";
  // The top row is still a data row a click can reach.
  EXPECT_FALSE(G->SearchEditorMode());

  // Turning the panel off must give its room back: the indent falls to 0 and the title row returns
  // to the top edge.
  G->SearchPanel()->SetEnabled(false);
  UiTest::ProcessEvents();
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(G->OutBoundaryData()->TopIndent(), 0);
  EXPECT_EQ(G->CellRect(1, 0).Top, 0);
}

TEST_F(GridSearchPanelTest, CtrlFTypingEnterAndEscapeThroughTheKeyboard) {
  Start();
  OpenByKey();
  EXPECT_TRUE(G->SearchEditorMode());
  EXPECT_TRUE(G->SearchPanel()->Active());

  UiTest::Type(Editor(), QStringLiteral("12"));
  ASSERT_EQ(G->Searches.size(), 2u) << "each character restarts the search";
  EXPECT_EQ(G->Searches[0].Text, QStringLiteral("1"));
  EXPECT_EQ(G->Searches[1].Text, QStringLiteral("12"));
  for (const auto& s : G->Searches) EXPECT_EQ(s.TimeOut, 500u);
  EXPECT_TRUE(G->Filters.empty());
  EXPECT_EQ(G->SearchPanel()->SearchingText(), QStringLiteral("12"));
  // Looks at the current record before VisibleRecords moves it.
  EXPECT_EQ(DS->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Name 8"));

  // Empties the editor again. Unlike the test with filtering on typing, reaching the empty text
  // must not log a removed filter.
  UiTest::Key(Editor(), Qt::Key_Backspace);
  UiTest::Key(Editor(), Qt::Key_Backspace);
  EXPECT_TRUE(G->Filters.empty()) << "no filter without filtering on typing";
  UiTest::Type(Editor(), QStringLiteral("Name 1"));
  UiTest::Key(Editor(), Qt::Key_Return);
  UiTest::Key(Editor(), Qt::Key_Return);
  EXPECT_EQ(G->Filters, (std::vector<String>{QStringLiteral("Name 1"), QStringLiteral("Name 1")}));
  EXPECT_EQ(Editor()->Items()->Count(), 1) << "the list keeps the text once";
  EXPECT_EQ(VisibleRecords(), 11);
  EXPECT_EQ(Panel->FindButton(gnfbCancelSearchFilterEh)->ImageIndex(), 10);
  EXPECT_TRUE(Panel->FindButton(gnfbCancelSearchFilterEh)->Enabled());

  UiTest::Key(Editor(), Qt::Key_Escape);
  EXPECT_TRUE(Editor()->Text().isEmpty());
  EXPECT_FALSE(G->SearchEditorMode());
  EXPECT_EQ(G->Filters.back(), String());
  EXPECT_EQ(VisibleRecords(), 20);
  // Escape also hands the focus back from the editor, which can take a few events, hence the wait.
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == G; })) << "the grid has the keys again";
  EXPECT_TRUE(Panel->Visible()) << "persistent showing";
}

TEST_F(GridSearchPanelTest, FilteringOnTypingAndBackspaceToEmpty) {
  Start(true);
  OpenByKey();
  UiTest::Type(Editor(), QStringLiteral("19"));
  EXPECT_EQ(G->Filters, (std::vector<String>{QStringLiteral("1"), QStringLiteral("19")}));
  EXPECT_EQ(VisibleRecords(), 2);
  UiTest::Key(Editor(), Qt::Key_Backspace);
  // Ends with an empty text, the fourth entry in the list, and brings all 20 records back.
  UiTest::Key(Editor(), Qt::Key_Backspace);
  ASSERT_EQ(G->Filters.size(), 4u);
  EXPECT_EQ(G->Filters[3], String()) << "empty: the filter goes";
  EXPECT_EQ(VisibleRecords(), 20);
}

TEST_F(GridSearchPanelTest, TheSearchOfATypedCharacterGivesUpAfter500Ms) {
  Start();
  OpenByKey();
  // Every look at the clock takes 100 ms: the walk from the top gives up
  // before it reaches record 18; finding next (no limit) gets there.
  LongWord now = 50000;
  // The clock reads 50100, 50200 and so on. A search begun at 50100 has used its 500 ms at the
  // sixth look, 50600, however fast the machine is.
  SetTickCountSource([&] { return now += 100; });
  // Declared after now, so the real clock is back before the variable the lambda refers to is
  // gone, also when an assertion ends the test early.
  const auto reset = ScopeExit([] { ResetTickCountSource(); });
  UiTest::Type(Editor(), QStringLiteral("Name 18"));
  EXPECT_NE(DS->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Name 18"));
  // Starts again from the top, so finding next has the whole way to record 18 to walk and cannot
  // profit from where the typing stopped.
  DS->First();
  UiTest::Key(Editor(), Qt::Key_Down);
  EXPECT_EQ(DS->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Name 18"));
}

TEST_F(GridSearchPanelTest, AClickInTheEditorStartsSearchingAndAClosedDatasetIgnoresTheButtons) {
  G->SearchPanel()->SetFilterEnabled(true);
  Start();
  // No Ctrl+F here: the click alone has to put the grid into search-editor mode.
  UiTest::Click(Editor(), 10, Editor()->Height() / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Editor(); }));
  EXPECT_TRUE(G->SearchEditorMode());
  UiTest::Type(Editor(), QStringLiteral("Name 2"));
  DS->Close();
  // OpenByKey was not used, so the lists still hold the searches from typing and are emptied by
  // hand.
  G->Searches.clear();
  G->Filters.clear();
  for (TDBGridEhNavigatorFindBtn i : {gnfbCancelSearchFilterEh, gnfbFindNextEh, gnfbFindPrevEh}) {
    TNavFindButtonEh* b = Panel->FindButton(i);
    // Real clicks on the buttons, so the whole path from the mouse to the search is covered.
    UiTest::Click(b, b->Width() / 2, b->Height() / 2);
  }
  EXPECT_TRUE(G->Searches.empty());
  EXPECT_TRUE(G->Filters.empty());
  DS->Open();
  TNavFindButtonEh* apply = Panel->FindButton(gnfbCancelSearchFilterEh);
  EXPECT_EQ(apply->ImageIndex(), 14) << "the text is not applied yet";
  // While the text is not applied, the button that otherwise cancels the filter applies it.
  UiTest::Click(apply, apply->Width() / 2, apply->Height() / 2);
  EXPECT_EQ(G->Filters, std::vector<String>{QStringLiteral("Name 2")});
}

TEST_F(GridSearchPanelTest, FocusingTheGridInSearchEditorModeGoesToTheEditor) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  // Placed at 382, just below the grid that ends at 380, so it can take the focus without
  // overlapping it.
  other->SetBounds(0, 382, 120, 20);
  Start();
  OpenByKey();
  UiTest::Type(Editor(), QStringLiteral("Name"));
  // The keys go elsewhere; the grid stays in search-editor mode.
  ASSERT_TRUE(UiTest::FocusAndWait(other));
  EXPECT_TRUE(G->SearchEditorMode());
  G->SetFocus();
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Editor(); })) << "the search goes on";
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Name"));
  // The focus is taken away a second time so that AcquireFocus, too, has to bring it back to the
  // editor.
  ASSERT_TRUE(UiTest::FocusAndWait(other));
  EXPECT_TRUE(G->AcquireFocus()) << "the editor's focus counts as the grid's";
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Editor(); }));

  // Out of the mode (Tab) the grid takes the focus itself.
  UiTest::Key(Editor(), Qt::Key_Tab);
  ASSERT_FALSE(G->SearchEditorMode());
  // The focus goes elsewhere first; otherwise the grid might already have it after Tab and
  // SetFocus would prove nothing.
  ASSERT_TRUE(UiTest::FocusAndWait(other));
  G->SetFocus();
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == G; }));
}

}  // namespace
