// A frozen column's border sized by the mouse through the window system,
// with the column following the mouse (dghTraceColSizing): the column takes
// each width as the mouse moves and keeps the last one at the release; a
// press that ends elsewhere leaves nothing of the sizing behind.
#include "grid/DBGridEh.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class FrozenSizingTest : public ShownGridFixture<TDBGridEh> {
 protected:
  FrozenSizingTest() { Records = 30; }
  void Start() {
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    G->SetFrozenCols(1);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
    ASSERT_EQ(G->FixedColCount(), G->IndicatorOffset() + 1) << "the first data column is frozen";
  }
};

TEST_F(FrozenSizingTest, TheColumnFollowsTheMouseAndKeepsTheLastWidth) {
  G->SetOptionsEh(G->OptionsEh() + dghTraceColSizing);
  Start();
  const TRect title = G->CellRect(1, 0);
  const int y = (title.Top + title.Bottom) / 2;
  const int before = Col("id")->Width();
  UiTest::MouseDown(G, title.Right, y);
  ASSERT_EQ(G->DBGridEhState(), dgsColSizing) << "the press lies on the frozen column's border";
  for (const int dx : {15, 30, 22}) {
    SCOPED_TRACE(dx);
    UiTest::MouseMove(G, title.Right + dx, y, Qt::LeftButton);
    UiTest::ProcessEvents();
    EXPECT_EQ(Col("id")->Width(), before + dx) << "the border moves with the mouse";
    EXPECT_EQ(G->CellRect(1, 0).Right, title.Right + dx);
  }
  // No sizing line over the data: around the moved border the data rows
  // show mid-drag what they show after the release.
  const int rowY = G->CellRect(2, 4).Top + 2;
  const QImage shown = UiTest::Grab(G);
  UiTest::MouseUp(G, title.Right + 22, y);
  UiTest::ProcessEvents();
  const QImage after = UiTest::Grab(G);
  for (int x = title.Right + 20; x <= title.Right + 24; ++x) EXPECT_EQ(shown.pixel(x, rowY), after.pixel(x, rowY)) << x;
  EXPECT_EQ(Col("id")->Width(), before + 22);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);

  // The next press on a data cell is a plain click: nothing of the sizing
  // answers it.
  const TRect cell = G->CellRect(2, 5);
  UiTest::Click(G, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2, Qt::LeftButton);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  EXPECT_EQ(G->Row(), 5);
  EXPECT_EQ(Col("id")->Width(), before + 22);
}

}  // namespace
