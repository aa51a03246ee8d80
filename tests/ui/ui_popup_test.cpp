// Popups shown without activation keep the keyboard focus in their owner.
#include "platform/ui/Forms.h"
#include "tests/support/ui/ShownForm.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

using namespace UiTest;

namespace {

class TPopupList : public TCustomControl {
 public:
  explicit TPopupList(TComponent* AOwner) : TCustomControl(AOwner) { SetVisible(false); }
  int Paints = 0;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  }
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(ClientRect());
  }
};

class PopupTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(300, 200);
    Form->SetBounds(200, 200, 300, 200);
    Edit = Put<TCustomControl>(10, 10, 120, 22);
    Edit->SetTabStop(true);
    ShowForm();
    Focus(Edit);
  }
  TCustomControl* Edit = nullptr;
};

}  // namespace

TEST_F(PopupTest, DropDownShowsWithoutTakingTheFocus) {
  ASSERT_TRUE(Edit->Focused());
  auto* list = new TPopupList(Form);
  const TPoint o = Edit->ClientToScreen(Point(0, 0));
  const TRect r = PlacePopup(Bounds(o.X, o.Y, 120, 22), 120, 80);
  ShowPopupWindow(list, r);
  Wait(100);
  QWidget* w = list->Handle();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->geometry(), r.ToQRect());
  EXPECT_EQ(r.Top, o.Y + 22);  // right below its owner
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Form->Handle()->isActiveWindow());
  EXPECT_GT(list->Paints, 0);
  // The frame from the border style, the client painted inside it.
  const QImage img = Grab(list, true);
  EXPECT_EQ(PixelAt(img, 0, 0), ColorToRGB(clWindowFrame));
  EXPECT_EQ(PixelAt(img, 5, 5), clLime);
  EXPECT_EQ(list->ClientRect(), Rect(0, 0, 118, 78));
}

TEST_F(PopupTest, HintWindowMeasuresAndShowsItsText) {
  THintWindow hint(nullptr);
  const TRect r = hint.CalcHintRect(300, QStringLiteral("Save the order"));
  EXPECT_EQ(r.Width(), hint.Canvas()->TextWidth(QStringLiteral("Save the order")) + 6);
  EXPECT_GE(r.Height(), hint.Canvas()->TextHeight(QStringLiteral("S")));
  const TRect narrow = hint.CalcHintRect(60, QStringLiteral("Save the order with its works"));
  EXPECT_GT(narrow.Height(), r.Height());  // wrapped over more lines
  TRect at = r;
  at.Offset(250, 250);
  hint.ActivateHint(at, QStringLiteral("Save the order"));
  Wait(50);
  EXPECT_TRUE(hint.Handle()->isVisible());
  EXPECT_TRUE(Edit->Focused());
  EXPECT_GT(CountColor(Grab(&hint), hint.ClientRect(), clInfoBk), 10);
  hint.ReleaseHandle();
  EXPECT_FALSE(hint.Handle()->isVisible());
  EXPECT_EQ(GetShortHint("Save|Saves the order"), QStringLiteral("Save"));
  EXPECT_EQ(GetLongHint("Save|Saves the order"), QStringLiteral("Saves the order"));
  EXPECT_EQ(GetLongHint("Save"), QStringLiteral("Save"));
}

// The window system answers each size and place asked for in its own time:
// an answer to an older request arriving after a newer one was made (the
// user's drag of a size grip, a list growing as it filters) must not undo
// the newer one, neither in the control nor on the screen.
TEST_F(PopupTest, ALateReportOfAnOlderSizeUndoesNothing) {
  auto* list = new TPopupList(Form);
  const TPoint o = Edit->ClientToScreen(Point(0, 22));
  ShowPopupWindow(list, Bounds(o.X, o.Y, 120, 80));
  ASSERT_TRUE(WaitFor([&] { return list->Handle()->windowHandle()->isExposed(); }));
  Wait(50);
  // Three sizes and places in a row, before any answer comes.
  list->SetBounds(o.X, o.Y, 140, 100);
  list->SetBounds(o.X + 10, o.Y, 160, 120);
  list->SetBounds(o.X + 20, o.Y + 5, 180, 140);
  const QRect last(o.X + 20, o.Y + 5, 180, 140);
  // Every answer arrives (there is nothing in the program to wait for).
  Wait(300);
  EXPECT_EQ(list->BoundsRect().ToQRect(), last);
  EXPECT_EQ(list->Handle()->geometry(), last);
  // What the window system has is what was asked for last.
  EXPECT_EQ(list->Handle()->windowHandle()->geometry(), last);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Form->Handle()->isActiveWindow());
}
