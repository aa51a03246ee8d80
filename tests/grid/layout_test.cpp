// Axis grid: columns from the dataset's fields, the update and layout locks,
// the deferred layout, the field map and the data link's protocol.
#include "grid/GridConsts.h"
#include "tests/grid/grid_fixture.h"

#include <gtest/gtest.h>

namespace {

using LayoutTest = GridFixture;

// Bind leaves the columns in their default state, so they follow the dataset's fields by
// themselves.
TEST_F(LayoutTest, VisibleFieldsGiveColumnsInOrderAndAHiddenFieldDropsItsColumn) {
  Bind();
  EXPECT_EQ(FieldNames(), QStringList({"id", "name", "amount", "created", "active"}));
  EXPECT_EQ(G->AxisBars()->State(), csDefault);
  // With no field hidden, column index and field index agree; they part as soon as one is hidden.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(G->Fields(i), DS->Fields()[i]);

  DS->FieldByName("amount")->SetVisible(false);
  EXPECT_EQ(FieldNames(), QStringList({"id", "name", "created", "active"}));
  // The count is of visible fields, so five become four.
  EXPECT_EQ(G->FieldCount(), 4);
  // A closed dataset with default fields leaves one empty column.
  DS->Close();
  // This is one column with an empty name, not an empty list.
  EXPECT_EQ(FieldNames(), QStringList({""}));
  EXPECT_EQ(Bar(0)->GetField(), nullptr);
}

TEST_F(LayoutTest, CustomisedColumnsStayAndBindByName) {
  Bind();
  G->AxisBars()->SetState(csCustomized);
  ASSERT_EQ(G->AxisBars()->Count(), 5);
  // The added column takes index 5. No field bears its name, so its entry in the map is -1 while
  // the column itself stays.
  G->AxisBars()->Add()->SetFieldName("nosuch");
  EXPECT_EQ(G->AxisBars()->State(), csCustomized);
  EXPECT_EQ(G->DataLink()->GetMappedIndex(5), -1);
  EXPECT_EQ(G->Fields(5), nullptr);
  EXPECT_FALSE(G->DataLink()->DefaultFields());
  // Unlike default columns, customised ones outlive a close. All six are still there after
  // reopening and find their fields again by name.
  DS->Close();
  DS->Open();
  EXPECT_EQ(G->AxisBars()->Count(), 6);
  EXPECT_EQ(Bar(1)->GetField(), DS->FieldByName("name"));
  EXPECT_EQ(Bar(5)->GetField(), nullptr);
}

TEST_F(LayoutTest, LayoutChangedInsideUpdateLaysOutOnceAtTheOutermostEnd) {
  Bind();
  // Layouts that ran during Bind are in this number, so the checks below compare against it and
  // not against zero.
  const int before = G->LayoutCount();
  G->BeginUpdate();
  G->BeginUpdate();
  G->LayoutChanged();
  G->LayoutChanged();
  // Hiding a field asks for a layout too. With the two calls above that makes three requests,
  // answered by one layout.
  DS->FieldByName("name")->SetVisible(false);
  G->EndUpdate();
  // The inner EndUpdate still leaves one lock held, so nothing may run yet.
  EXPECT_EQ(G->LayoutCount(), before);
  G->EndUpdate();
  EXPECT_EQ(G->LayoutCount(), before + 1);
  EXPECT_EQ(G->AxisBars()->Count(), 4);
  // Inside a layout lock a request is covered by the layout that runs.
  G->BeginLayout();
  G->LayoutChanged();
  G->EndLayout();
  // One layout came from the update block and one from the layout block, hence before + 2.
  EXPECT_EQ(G->LayoutCount(), before + 2);
  EXPECT_EQ(G->UpdateLock(), 0);
  EXPECT_EQ(G->LayoutLock(), 0);
}

TEST_F(LayoutTest, TwoDeferredLayoutsGiveOne) {
  Bind();
  Show();
  const int before = G->LayoutCount();
  // Each DeferLayout follows a lock taken just before it and gives that lock up. Both counters are
  // therefore zero before the queue has run, while the layout itself is still owed.
  G->BeginLayout();
  G->DeferLayout();
  ASSERT_TRUE(G->AcquireLayoutLock());
  G->DeferLayout();
  EXPECT_EQ(G->UpdateLock(), 0);
  EXPECT_EQ(G->LayoutLock(), 0);
  EXPECT_EQ(G->LayoutCount(), before);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->LayoutCount(), before + 1);
  // A second pass through the queue shows that no further layout was left in it.
  UiTest::ProcessEvents();
  EXPECT_EQ(G->LayoutCount(), before + 1);
}

TEST_F(LayoutTest, ADeferredLayoutLeavesAnotherCallersLockAlone) {
  Bind();
  Show();
  const int before = G->LayoutCount();
  // Another caller holds an update lock while the deferred layout arrives.
  G->BeginUpdate();
  G->BeginLayout();
  G->DeferLayout();
  // The 1 is the caller's own BeginUpdate. What BeginLayout added has already gone.
  EXPECT_EQ(G->UpdateLock(), 1);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->UpdateLock(), 1);
  EXPECT_EQ(G->LayoutLock(), 0);
  // The queued request has arrived by now, but it must not lay out under a lock it does not own.
  EXPECT_EQ(G->LayoutCount(), before);
  // The layout comes with the caller's last EndUpdate.
  G->EndUpdate();
  EXPECT_EQ(G->LayoutCount(), before + 1);
  EXPECT_EQ(G->UpdateLock(), 0);
}

TEST_F(LayoutTest, ARemovedFieldLeavesEveryColumnAtOnceAlsoWithControlsDisabled) {
  Bind();
  Show();
  G->AxisBars()->SetState(csCustomized);
  // A second column on "name", at index 5, so that one field has two columns to leave.
  G->AxisBars()->Add()->SetFieldName("name");
  ASSERT_EQ(Bar(5)->BoundField(), DS->FieldByName("name"));
  const int before = G->LayoutCount();
  // With controls disabled the columns must still drop their field pointers during Close, or they
  // would point at freed fields until the queue runs.
  DS->DisableControls();
  DS->Close();  // frees the dataset's default fields
  for (int i = 0; i < G->AxisBars()->Count(); ++i) EXPECT_EQ(Bar(i)->BoundField(), nullptr) << i;
  // Only the layout waits, for the message queue.
  EXPECT_EQ(G->LayoutCount(), before);
  EXPECT_EQ(G->UpdateLock(), 0);
  EXPECT_EQ(G->LayoutLock(), 0);
  UiTest::ProcessEvents();
  // Just "more than before", since the exact number of layouts is not part of the rule here.
  EXPECT_GT(G->LayoutCount(), before);
  DS->EnableControls();
  DS->Open();
  // Reopening makes new field objects, so the column has to look its field up by name again.
  EXPECT_EQ(Bar(5)->GetField(), DS->FieldByName("name"));
}

TEST_F(LayoutTest, FieldMapGrowsByDoublingAndAnswersMinusOneOutside) {
  TAxisGridDataLinkEh link(G);
  link.SetDataSource(Source);
  DS->Open();
  link.SetSparseMap(true);
  // Even entries are "id" and odd ones "name". Eight entries fill the map exactly, so the ninth,
  // below, doubles it from 8 to 16.
  for (int i = 0; i < 8; ++i) link.AddMapping(i % 2 ? "name" : "id");
  EXPECT_EQ(link.FieldMapSize(), 8);
  link.AddMapping("missing");
  EXPECT_EQ(link.FieldMapSize(), 16);
  EXPECT_EQ(link.FieldCount(), 9);
  EXPECT_EQ(link.GetMappedIndex(1), 1);
  // Entry 8 exists but has no field. Indexes -1 and 9 lie outside the nine entries, and 9 gives -1
  // although the map has room for 16: the count is the limit, not the size.
  EXPECT_EQ(link.GetMappedIndex(8), -1);
  EXPECT_EQ(link.GetMappedIndex(-1), -1);
  EXPECT_EQ(link.GetMappedIndex(9), -1);
  EXPECT_EQ(link.GetFields(8), nullptr);
  EXPECT_FALSE(link.DefaultFields());
  // A dense map takes no unknown name.
  link.ClearMapping();
  link.SetSparseMap(false);
  EXPECT_THROW(link.AddMapping("missing"), EDatabaseError);
  // The refused name leaves no entry behind, so the link is back to default fields.
  EXPECT_EQ(link.FieldCount(), 0);
  EXPECT_TRUE(link.DefaultFields());
}

// The map takes MaxMapSize entries (2^28 - 1) and refuses the next with the
// text of old, which says 256; the map keeps what it had.
TEST_F(LayoutTest, AFullFieldMapRefusesOneMoreColumn) {
  TAxisGridDataLinkEh link(G);
  // Built once, because the loop below runs 2^28 - 1 times.
  const String name("id");
  for (int i = 0; i < TAxisGridDataLinkEh::MaxMapSize; ++i) link.AddMapping(name);
  EXPECT_EQ(link.FieldCount(), TAxisGridDataLinkEh::MaxMapSize);
  // Plain doubling from 8 would reach 2^28, one more than the bound.
  EXPECT_EQ(link.FieldMapSize(), TAxisGridDataLinkEh::MaxMapSize) << "the doubling stops at the bound";
  try {
    link.AddMapping(name);
    ADD_FAILURE() << "one more column was taken";
  } catch (const EInvalidGridOperationEh& e) {
    EXPECT_EQ(e.Message(), "Grid requested to display more than 256 columns");
  }
  EXPECT_EQ(link.FieldCount(), TAxisGridDataLinkEh::MaxMapSize);
  // This link has no data source, so even the last valid entry has no field to map to.
  EXPECT_EQ(link.GetMappedIndex(TAxisGridDataLinkEh::MaxMapSize - 1), -1);
}

TEST_F(LayoutTest, FieldAxisBarsNamesTheMissingField) {
  Bind();
  // The lookup ignores case: "AMOUNT" finds the third column.
  EXPECT_EQ(G->FieldAxisBars("AMOUNT"), Bar(2));
  try {
    G->FieldAxisBars("price");
    FAIL() << "no error";
  } catch (EInvalidGridOperationEh& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Имя поля 'price' не найдено"));
  }
}

TEST_F(LayoutTest, LinkKeepsAPendingChangeAcrossAScrollAndForgetsItOnADataChange) {
  Bind();
  TAxisGridDataLinkEh* link = G->DataLink();
  link->Modified();
  // Next counts as a scroll and keeps the modified flag; First, below, counts as a data change and
  // clears it.
  DS->Next();
  EXPECT_TRUE(link->IsModified());
  DS->First();
  EXPECT_FALSE(link->IsModified());
  EXPECT_EQ(link->LastBookmark(), DS->Bookmark());
}

TEST_F(LayoutTest, BaseStepsThatADescendantSuppliesRaiseTheirTexts) {
  // The base class itself, without the fixture's grid, so the steps are reached without a
  // descendant's versions.
  TCustomDBAxisGridEh plain(nullptr);
  struct Case {
    std::function<void()> Call;
    const char* Text;
  } cases[] = {
      {[&] { plain.SetSelectedIndex(1); }, SSetSelectedIndexNotRealized},
      {[&] { plain.GetTitleFont(); }, SGetTitleFontNotRealized},
      {[&] { plain.SetTitleFont(nullptr); }, SSetTitleFontNotRealized},
  };
  for (const Case& c : cases) {
    try {
      c.Call();
      // Records the failure and goes on, so one silent step does not hide the cases after it.
      ADD_FAILURE() << c.Text;
    } catch (Exception& E) {
      EXPECT_EQ(E.Message(), QString::fromUtf8(c.Text));
    }
  }
  // Reading the index does not raise as setting it does; it answers -1.
  EXPECT_EQ(plain.GetSelectedIndex(), -1);
  EXPECT_EQ(plain.AxisColumnsStorePropertyName(), QStringLiteral("<Define property Name>"));
}

}  // namespace
