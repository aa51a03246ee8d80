// The data grid losing and regaining the keyboard focus: what it repaints
// then leaves on the screen the picture a full paint makes, whatever is
// selected, and a grid with nothing selected repaints less than its whole
// area.
#include "grid/DBGridEhSelection.h"
#include "platform/ui/std/Edit.h"
#include "tests/grid/keys_fixture.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adds up the area the paint events of one widget cover.
class FocusPaintedArea : public QObject {
 public:
  explicit FocusPaintedArea(QWidget* W) : FWidget(W) { W->installEventFilter(this); }
  ~FocusPaintedArea() override { FWidget->removeEventFilter(this); }
  long long Pixels = 0;
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Object == FWidget && Event->type() == QEvent::Paint)
      for (const QRect& r : static_cast<QPaintEvent*>(Event)->region()) Pixels += (long long)r.width() * r.height();
    return false;
  }

 private:
  QWidget* FWidget;
};

struct FocusSetup {
  const char* Name;
  std::function<void(KeysProbeGrid*, TTestDataSet*)> Setup;
};

void PrintTo(const FocusSetup& C, std::ostream* Os) { *Os << C.Name; }

class FocusRepaintTest : public KeysFixture, public testing::WithParamInterface<FocusSetup> {
 protected:
  void SetUp() override {
    KeysFixture::SetUp();
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(665, 0, 30, 22);
  }
  // Whether the screen shows the grid as a paint of all of it draws it now.
  bool ScreenIsFullPaint() {
    return UiTest::WaitFor([&] { return UiTest::OnScreen(G) == UiTest::Grab(G); }, 5000);
  }
  TEdit* Other = nullptr;
};

TEST_P(FocusRepaintTest, TheScreenMatchesAFullPaintAfterTheFocusGoesAndComesBack) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  GetParam().Setup(G, DS);
  ASSERT_TRUE(ScreenIsFullPaint()) << "before the focus moves";

  ASSERT_TRUE(UiTest::FocusAndWait(Other));
  EXPECT_TRUE(ScreenIsFullPaint()) << "the focus away";

  ASSERT_TRUE(UiTest::FocusAndWait(G));
  EXPECT_TRUE(ScreenIsFullPaint()) << "the focus back";
}

const FocusSetup FocusSetups[] = {
    {"Plain", [](KeysProbeGrid*, TTestDataSet*) {}},
    {"RowSelect", [](KeysProbeGrid* G, TTestDataSet*) { G->SetOptions(G->Options() + dgRowSelect); }},
    {"Rows",
     [](KeysProbeGrid* G, TTestDataSet* DS) {
       // Two records apart and the current one between them, not selected.
       DS->SetRecNo(2);
       G->SelectedRows()->SetCurrentRowSelected(true);
       DS->SetRecNo(5);
       G->SelectedRows()->SetCurrentRowSelected(true);
       DS->SetRecNo(3);
     }},
    {"CellRange",
     [](KeysProbeGrid* G, TTestDataSet* DS) {
       DS->SetRecNo(2);
       const TBookmark a = DS->Bookmark();
       DS->SetRecNo(6);
       const TBookmark b = DS->Bookmark();
       G->Selection()->Rect()->Select(1, a, false);
       G->Selection()->Rect()->Select(3, b, true);
     }},
    {"Columns",
     [](KeysProbeGrid* G, TTestDataSet*) {
       G->Selection()->Columns()->Select(G->Column(1), false);
       G->Selection()->Columns()->Select(G->Column(3), true);
     }},
    {"CellEditor",
     [](KeysProbeGrid* G, TTestDataSet*) {
       G->SetSelectedIndex(1);
       UiTest::Key(G, Qt::Key_F2);
       UiTest::ProcessEvents();
     }},
    {"Empty", [](KeysProbeGrid*, TTestDataSet* DS) { DS->EmptyTable(); }},
};

INSTANTIATE_TEST_SUITE_P(Setups, FocusRepaintTest, testing::ValuesIn(FocusSetups),
                         [](const testing::TestParamInfo<FocusSetup>& I) { return std::string(I.param.Name); });

TEST_F(FocusRepaintTest, LosingTheFocusRepaintsLessThanTheWholeGrid) {
  Start();
  ASSERT_TRUE(ScreenIsFullPaint());
  long long pixels = 0;
  {
    // Counted before the check below: a grab paints the grid too.
    FocusPaintedArea painted(G->Handle());
    ASSERT_TRUE(UiTest::FocusAndWait(Other));
    EXPECT_TRUE(UiTest::WaitFor([&] { return painted.Pixels > 0; })) << "the current row's look changes";
    UiTest::ProcessEvents();
    pixels = painted.Pixels;
  }
  EXPECT_TRUE(ScreenIsFullPaint());
  const long long whole = (long long)G->ClientWidth() * G->ClientHeight();
  EXPECT_LT(pixels, whole / 4) << "of " << whole;
}

}  // namespace
