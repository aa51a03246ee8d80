// The data grid driven by real keys, mouse and wheel in a shown window:
// the dataset moves and the current row follows; the rows stay one screen.
#include "tests/grid/grid_fixture.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Input goes to the form's window and the dataset's position is compared with the grid's current
// row, which have to move together.
class InteractionTest : public GridFixture {
 protected:
  // The fixture's records are replaced by 1000 numbered ones, many more than one screen, so that
  // an id equals its record number.
  void SetUp() override {
    GridFixture::SetUp();
    DS->Close();
    DS->EmptyTable();
    for (int i = 1; i <= 1000; ++i) DS->AddRecord({i, QStringLiteral("Name %1").arg(i), i * 1.5, Null(), false});
    Bind();
    Show();
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  QWindow* Window() { return Form->Handle()->windowHandle(); }
  // Grid coordinates are turned into those of the form, since the mouse events are sent to the
  // form.
  QPoint At(int X, int Y) { return G->Widget()->mapTo(Form->Handle(), QPoint(X, Y)); }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = {}) {
    UiTest::KeyTo(Form->Handle(), K, QString(), M);
    UiTest::ProcessEvents();
  }
  void Click(int X, int Y) {
    UiTest::ClickAt(Form->Handle(), At(X, Y));
    UiTest::ProcessEvents();
  }
  // The record shown on the current row.
  int CurrentRowRecord() {
    // The row is turned into a position in the link's buffer, counted from 0, and made active for
    // this scope only. The field then reads the record painted on that row, even if the dataset's
    // own position differs.
    TActiveRecordScope row(*G->DataLink(), G->Row() - G->TopDataOffset());
    return DS->FieldByName("id")->AsInteger();
  }
};

TEST_F(InteractionTest, KeysMoveTheDatasetAndTheCurrentRowFollows) {
  const int page = G->DataLink()->BufferCount();
  ASSERT_GT(page, 5);
  // The extra row is the title row.
  EXPECT_EQ(G->RowCount(), page + 1) << "one screen of records";
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(DS->RecNo(), 3);
  EXPECT_EQ(G->Row(), 3);
  EXPECT_EQ(CurrentRowRecord(), 3);
  Key(Qt::Key_Up);
  EXPECT_EQ(DS->RecNo(), 2);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(DS->RecNo(), 2 + page);
  EXPECT_EQ(CurrentRowRecord(), 2 + page);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(DS->RecNo(), 1000);
  EXPECT_EQ(G->Row(), G->RowCount() - 1);
  EXPECT_EQ(CurrentRowRecord(), 1000);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(DS->RecNo(), 1);
  EXPECT_EQ(G->RowCount(), page + 1);
}

TEST_F(InteractionTest, ClickingARowMakesItsRecordCurrent) {
  const TRect r = G->CellRect(2, 5);
  Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(DS->RecNo(), 5);
  EXPECT_EQ(G->Row(), 5);
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(G->GetSelectedIndex(), 2);
  EXPECT_EQ(G->SelectedField(), DS->FieldByName("amount"));
}

TEST_F(InteractionTest, WheelMovesThroughTheRecords) {
  const TRect r = G->CellRect(1, 3);
  // A negative turn of 120 is one notch towards the user.
  UiTest::Wheel(G, r.Left + 5, r.Top + 5, -120);
  EXPECT_GT(DS->RecNo(), 1);
}

TEST_F(InteractionTest, DraggingATitleBorderSizesTheColumn) {
  const TRect title = G->CellRect(1, 0);
  const int y = (title.Top + title.Bottom) / 2;
  const int before = G->Column(1)->Width();
  UiTest::MouseDownAt(Form->Handle(), At(title.Right - 1, y));
  UiTest::MouseMoveAt(Form->Handle(), At(title.Right + 15, y));
  UiTest::MouseMoveAt(Form->Handle(), At(title.Right + 29, y));
  UiTest::MouseUpAt(Form->Handle(), At(title.Right + 29, y));
  UiTest::ProcessEvents();
  // The border is grabbed at Right - 1 and released at Right + 29, a distance of 30 pixels.
  EXPECT_EQ(G->Column(1)->Width(), before + 30);
  EXPECT_TRUE(G->Column(1)->IsWidthStored());
}

}  // namespace
