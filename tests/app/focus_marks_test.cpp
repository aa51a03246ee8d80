// The focus marks of the program's windows, reached by the Tab and arrow
// keys as the staff reach them: the main window's and the order editor's
// tab bars ring their current tab while they have the keyboard, and an
// empty line list of a new order marks its one blank row's current cell. Each window is
// grabbed with and without the focus and the two pictures are compared.

#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"

#include <QTabBar>

namespace {

using FocusMarks = AppTest;

QTabBar* TabBarOf(TPageControl* Pages) { return Pages->Handle()->findChild<QTabBar*>(); }

// Tab (or Shift+Tab) pressed in the form until Target has the keyboard.
testing::AssertionResult TabTo(TForm* Form, TWinControl* Target, bool Back = false) {
  for (int i = 0; i < 40; ++i) {
    if (UiTest::FocusedControl() == Target) return testing::AssertionSuccess();
    UiTest::Key(Form, Qt::Key_Tab, QString(), Back ? Qt::ShiftModifier : Qt::NoModifier);
    UiTest::WaitFor([&] { return UiTest::FocusedControl() == Target; }, 200);
  }
  return testing::AssertionFailure() << "the Tab key never reached " << Target->Name().toStdString();
}

// The tab bar as the page control shows it, in the bar's own coordinates.
QImage GrabTabBar(TPageControl* Pages) {
  QTabBar* bar = TabBarOf(Pages);
  const QPoint at = bar->mapTo(Pages->Handle(), QPoint(0, 0));
  return UiTest::Grab(Pages).copy(QRect(at, bar->size()));
}

// The smallest rectangle that holds every pixel in which A and B differ
// (empty when they are alike).
QRect Differences(const QImage& A, const QImage& B) {
  EXPECT_EQ(A.size(), B.size());
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// The focused tab bar differs from the unfocused one inside its current
// tab and nowhere else; Leave takes the keyboard away from the bar.
void ExpectTabMark(TForm* Form, TPageControl* Pages, const std::function<void()>& Leave) {
  ASSERT_TRUE(TabTo(Form, Pages));
  QImage focused;
  ASSERT_TRUE(UiTest::WaitFor([&] {
    focused = GrabTabBar(Pages);
    return !focused.isNull();
  }));
  const QRect tab = TabBarOf(Pages)->tabRect(TabBarOf(Pages)->currentIndex());
  Leave();
  ASSERT_NE(Pages, UiTest::FocusedControl());
  QRect marked;
  // The bar is painted again once the focus has left.
  EXPECT_TRUE(UiTest::WaitFor([&] {
    marked = Differences(focused, GrabTabBar(Pages));
    return !marked.isEmpty();
  })) << "the focused tab shows no focus mark";
  EXPECT_TRUE(tab.contains(marked)) << "the mark lies outside the current tab";
}

TEST_F(FocusMarks, TheMainWindowsTabBarRingsItsCurrentTab) {
  SignIn();
  for (int page : {1, 0}) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(TabTo(fMain, fMain->pcMain));
    // The arrows move the current tab; the mark goes with it.
    UiTest::Key(fMain, page ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_TRUE(UiTest::WaitFor([page] { return fMain->pcMain->ActivePageIndex() == page; }));
    ExpectTabMark(fMain, fMain->pcMain, [] { UiTest::Key(fMain, Qt::Key_Tab); });
  }
}

TEST_F(FocusMarks, TheOrderEditorsTabBarAndItsEmptyWorksListShowTheFocus) {
  SignIn();
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works"));
  Run(
      fMainEdit,
      [] {
        TDBGridEh* grid = fMainEdit->gWorks;
        EXPECT_TRUE(fMainEdit->qWorks->Active() && fMainEdit->qWorks->IsEmpty());
        // The list as the screen shows it before it ever had the keyboard.
        QImage unfocused;
        EXPECT_TRUE(UiTest::WaitFor([&] {
          unfocused = UiTest::OnScreen(grid);
          return grid->Showing() && !unfocused.isNull();
        }));
        ExpectTabMark(fMainEdit, fMainEdit->pcLines, [] { UiTest::Key(fMainEdit, Qt::Key_Tab); });
        EXPECT_TRUE(TabTo(fMainEdit, grid));
        const TRect c = grid->CellRect(grid->Col(), grid->Row());
        const QRect cell(c.Left, c.Top, c.Width(), c.Height());
        QRect marked;
        EXPECT_TRUE(UiTest::WaitFor([&] {
          marked = Differences(unfocused, UiTest::OnScreen(grid));
          return !marked.isEmpty();
        })) << "the empty list shows no focus mark";
        // The blank row shows it (its current cell and its indicator), no other row.
        EXPECT_TRUE(QRect(0, cell.top(), grid->Width(), cell.height()).contains(marked))
            << "the mark lies outside the blank row";
        EXPECT_TRUE(marked.intersects(cell)) << "the current cell shows no mark";
        UiTest::Key(fMainEdit, Qt::Key_Tab, QString(), Qt::ShiftModifier);
        EXPECT_TRUE(UiTest::WaitFor([grid] { return UiTest::FocusedControl() != grid; }));
        EXPECT_TRUE(UiTest::WaitFor([&] { return Differences(unfocused, UiTest::OnScreen(grid)).isEmpty(); }))
            << "the mark stays after the focus left";
        return Walk::Cancel(fMainEdit);
      },
      [] { Walk::Click(fMain->tbAdd); });
  EXPECT_EQ(works, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works")));
}

}  // namespace
