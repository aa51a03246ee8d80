// The preview control and the preview window over a report that builds
// itself: the build shown as it goes (and stopped), zoom, navigation and
// the keys, deleting pages, search, clicks on the pages, drill-down groups
// and the window's buttons and menus.

#include "preview/Preview.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/SpeedButton.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/TreeView.h"
#include "preview/FlatComboBox.h"
#include "preview/PreviewFactories.h"
#include "preview/PreviewForm.h"
#include "preview/PreviewPages.h"
#include "preview/TBPanel.h"
#include "preview/Workspace.h"
#include "report/Cursors.h"
#include "report/Graphics.h"
#include "report/PreviewFactory.h"
#include "report/Resources.h"
#include "report_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include <cmath>
#include <map>
#include <vector>

namespace {

// The preview window of a test report, shown at 1000 x 700.
struct TShownPreview {
  explicit TShownPreview(bool WithDrillDown = false, TfrxPreviewButtons Buttons = frxDefaultPreviewButtons)
      : R(WithDrillDown) {
    R.Report.PreviewOptions()->SetMaximized(false);
    R.Report.PreviewOptions()->SetButtons(Buttons);
    R.Report.SetPreview(Form.Preview());
    R.Report.SetPreviewForm(&Form);
    Form.Init();
    Form.SetBounds(40, 40, 1000, 700);
    Form.Show();
    UiTest::WaitFor([&] { return Form.Handle()->isActiveWindow(); });
  }
  TfrxPreview* P() { return Form.Preview(); }
  TfrxPreviewWorkspace* W() { return Form.Preview()->Workspace(); }
  String Status(int Panel) { return Form.StatusBar()->Panels(Panel).Text; }
  void Build(int Pages) {
    R.Engine.PageCount = Pages;
    R.Report.PrepareReport(true);
  }
  // Gives the pages the keys.
  void FocusPages() {
    P()->SetFocus();
    UiTest::WaitFor([&] { return P()->Focused(); });
  }
  void Key(int QtKey, Qt::KeyboardModifiers M = {}, const QString& Text = QString()) {
    UiTest::Key(P(), QtKey, Text, M);
  }
  // Client point of row Row's text on page Page (0-based) in the workspace.
  TPoint RowPoint(int Page, int Row) {
    const TRect b = W()->PageList().GetPageBounds(Page, W()->ClientWidth(), W()->Zoom(), false);
    const double z = W()->Zoom();
    const TPoint o = W()->Offset();
    const double top = 10 * fr01cm + 70 + 22 * Row + 8;
    return TPoint(b.Left - o.X + int(z * (10 * fr01cm + 20)), b.Top - o.Y + int(z * top));
  }

  TTestReport R;
  TfrxPreviewForm Form{nullptr};
};

struct TPinnedTicks {
  TPinnedTicks() {
    SetTickCountSource([this] { return Now; });
  }
  ~TPinnedTicks() { ResetTickCountSource(); }
  LongWord Now = 100000;
};

}  // namespace

class Preview : public UiTestBase {};

TEST_F(Preview, TheBuildShowsAsItGoesAndEndsWithEveryPage) {
  TShownPreview s;
  bool runningSeen = false;
  s.R.Engine.OnPage = [&](int Page) {
    if (Page != 2) return;
    runningSeen = true;
    // While building: the counter grows, the commands wait, Close reads Cancel.
    EXPECT_TRUE(s.P()->Running());
    EXPECT_TRUE(s.Status(0).startsWith(QLatin1String("Page 1 of ")));
    EXPECT_FALSE(s.Form.PrintB()->Enabled());
    EXPECT_EQ(s.Form.CancelB()->Caption(), QStringLiteral("Cancel"));
    EXPECT_FALSE(s.Form.CloseQuery());
  };
  s.Build(5);
  EXPECT_TRUE(runningSeen);
  EXPECT_FALSE(s.P()->Running());
  EXPECT_EQ(s.P()->PageCount(), 5);
  EXPECT_EQ(s.Status(0), QStringLiteral("Page 1 of 5"));
  EXPECT_EQ(s.Status(1), String());
  EXPECT_EQ(s.Form.CancelB()->Caption(), QStringLiteral("Close"));
  EXPECT_TRUE(s.Form.PrintB()->Enabled());
  EXPECT_EQ(s.W()->PageList().Count(), 5);
  EXPECT_EQ(s.P()->Thumbnail()->PageList().Count(), 5);
  // The outline: one entry per page.
  EXPECT_EQ(s.P()->OutlineTree()->Items()->Count(), 5);
  EXPECT_EQ(s.Form.PageE()->Text(), QStringLiteral("1"));
}

TEST_F(Preview, ALongBuildFollowsItsPagesByHowFastTheyCome) {
  const struct {
    LongWord Step;  // milliseconds between pages
    std::vector<int> Counts;
  } cases[] = {{3, {1, 2, 51, 101, 151, 200}}, {7, {1, 2, 21, 41, 61, 81, 101, 121, 141, 161, 181, 200}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Step);
    TPinnedTicks ticks;
    TShownPreview s;
    s.R.Engine.RowsPerPage = 1;
    std::vector<int> counts;
    s.P()->OnPageChanged = [&](TfrxPreview* Sender, int) { counts.push_back(Sender->PageCount()); };
    s.R.Engine.OnPage = [&](int) { ticks.Now += c.Step; };
    s.Build(200);
    // Start, the first two pages, every interval, the end.
    std::vector<int> expected = {0};
    expected.insert(expected.end(), c.Counts.begin(), c.Counts.end());
    EXPECT_EQ(counts, expected);
    // The first 50 pages are laid out as they come; the rest at the end.
    EXPECT_EQ(s.W()->PageList().Count(), 200);
  }
}

// The view follows a build: a page coming into view is drawn as it comes
// (the first fifty appear one by one), and what the view already shows is
// not drawn again for each page added out of sight.
TEST_F(Preview, ABuildDrawsThePagesInViewAsTheyCome) {
  // At the zoom of the paper the view shows the first page alone: it is
  // drawn once over the whole build.
  {
    TShownPreview s;
    s.P()->SetZoom(1);
    UiTest::ProcessEvents();
    s.R.Engine.OnPage = [&](int) { UiTest::ProcessEvents(); };
    s.Build(12);
    UiTest::ProcessEvents();
    EXPECT_EQ(s.R.Pages.DrawsOf, (std::map<int, int>{{0, 1}}));
  }
  // Small, the view shows rows of pages: each is drawn by the time the
  // page after it comes.
  TShownPreview s;
  s.P()->SetZoom(0.25);
  UiTest::ProcessEvents();
  auto inView = [&](int Page) {
    TRect r = s.W()->PageList().GetPageBounds(Page, s.W()->ClientWidth(), s.W()->Zoom(), false);
    r.Offset(-s.W()->Offset().X, -s.W()->Offset().Y);
    return r.Top < s.W()->ClientHeight() && r.Bottom > 0;
  };
  std::vector<int> notDrawnInTime;
  s.R.Engine.OnPage = [&](int Page) {
    UiTest::ProcessEvents();
    if (Page >= 2 && inView(Page - 2) && s.R.Pages.DrawsOf[Page - 2] == 0) notDrawnInTime.push_back(Page - 2);
  };
  s.Build(12);
  ASSERT_TRUE(inView(9));
  EXPECT_EQ(notDrawnInTime, std::vector<int>{});
}

// A build into a view that shows no page yet (its background alone) draws
// the pages as they come into view and leaves the background beside them
// as it is, also when the growing pages bring the scroll bar; the view ends
// as drawn afresh.
TEST_F(Preview, ABuildIntoABlankViewDrawsItsPagesNotTheBackground) {
  struct TPaintRegions : QObject {
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
      return false;
    }
  };
  TShownPreview s;
  s.P()->SetZoom(1);
  UiTest::ProcessEvents();
  ASSERT_FALSE(s.W()->VertBarVisible());
  TPaintRegions regions;
  s.W()->Widget()->installEventFilter(&regions);
  s.R.Engine.OnPage = [&](int) { UiTest::ProcessEvents(); };
  s.Build(12);
  UiTest::ProcessEvents();
  s.W()->Widget()->removeEventFilter(&regions);
  ASSERT_TRUE(s.W()->VertBarVisible());
  EXPECT_GE(s.R.Pages.DrawsOf[0], 1);
  // The background left of the first page (its frame three pixels out) was
  // not drawn again.
  TRect page = s.W()->PageList().GetPageBounds(0, s.W()->ClientWidth(), s.W()->Zoom(), false);
  page.Offset(-s.W()->Offset().X, -s.W()->Offset().Y);
  ASSERT_GT(page.Left, 20);
  const QRect left(0, 0, page.Left - 4, s.W()->ClientHeight());
  EXPECT_FALSE(regions.Painted.intersects(left)) << "painted " << regions.Painted.boundingRect().x() << ","
                                                   << regions.Painted.boundingRect().width();
  QImage shown, afresh;
  EXPECT_TRUE(UiTest::WaitFor(
      [&] {
        shown = UiTest::OnScreen(s.W());
        afresh = s.W()->Widget()->grab(s.W()->ClientRect().ToQRect()).toImage().convertToFormat(QImage::Format_RGB32);
        return shown == afresh;
      },
      5000));
}

// A page the view drew while it was still being built (the window's events
// are processed between its rows) is drawn again once it is whole: the
// screen ends as the view drawn afresh, every row of every page in view.
TEST_F(Preview, APageDrawnWhileItWasBuiltShowsWholeOnceBuilt) {
  for (double zoom : {1.0, 0.4}) {
    SCOPED_TRACE(zoom);
    TShownPreview s;
    s.P()->SetZoom(zoom);
    UiTest::ProcessEvents();
    s.R.Engine.RowsPerPage = 12;
    s.R.Engine.OnRow = [&](int, int Row) {
      if (Row == 1) UiTest::ProcessEvents();
    };
    s.Build(6);
    QImage shown, afresh;
    EXPECT_TRUE(UiTest::WaitFor(
        [&] {
          shown = UiTest::OnScreen(s.W());
          afresh = s.W()->Widget()->grab(s.W()->ClientRect().ToQRect()).toImage().convertToFormat(QImage::Format_RGB32);
          return shown == afresh;
        },
        5000));
  }
}

// A preview that shows pages clears them for the next build; the new pages
// are drawn in their place.
TEST_F(Preview, ASecondBuildReplacesThePagesShown) {
  TShownPreview s;
  s.Build(5);
  UiTest::ProcessEvents();
  s.R.Pages.DrawsOf.clear();
  s.R.Pages.Draws = 0;
  s.R.Engine.RowText = [](int P, int R) { return QStringLiteral("Again %1.%2").arg(P + 1).arg(R + 1); };
  s.Build(2);
  UiTest::ProcessEvents();
  EXPECT_EQ(s.P()->PageCount(), 2);
  EXPECT_EQ(s.W()->PageList().Count(), 2);
  EXPECT_EQ(s.Status(0), QStringLiteral("Page 1 of 2"));
  EXPECT_GE(s.R.Pages.DrawsOf[0], 1);
}

TEST_F(Preview, EscapeStopsTheBuildAndTheStatusBarSaysSo) {
  TShownPreview s;
  s.R.Engine.OnPage = [&](int Page) {
    if (Page == 9) s.Key(Qt::Key_Escape);
  };
  s.Build(100);
  EXPECT_EQ(s.P()->PageCount(), 10);
  EXPECT_TRUE(s.R.Report.Terminated());
  EXPECT_TRUE(s.Form.Showing());  // the window stays with what was built
  EXPECT_EQ(s.Status(1), frxResources()->Get(QStringLiteral("clBuildStopped")));
  EXPECT_EQ(s.Form.CancelB()->Caption(), QStringLiteral("Close"));
  // Now Escape closes the window.
  s.FocusPages();
  s.Key(Qt::Key_Escape);
  EXPECT_TRUE(UiTest::WaitFor([&] { return !s.Form.Showing(); }));
}

TEST_F(Preview, ZoomHasItsFloorsAndFitModes) {
  TShownPreview s;
  s.Build(3);
  s.P()->SetZoomMode(zmWholePage);
  s.P()->SetZoom(0.1);
  EXPECT_DOUBLE_EQ(s.P()->Zoom(), 0.25);
  EXPECT_EQ(s.P()->ZoomMode(), zmDefault);
  EXPECT_EQ(s.Form.ZoomCB()->Text(), QStringLiteral("25%"));

  // Ctrl and the wheel: 0.1 a notch, never below 0.3; the buttons go to 0.25.
  s.P()->SetZoom(0.5);
  const TPoint c(s.W()->ClientWidth() / 2, s.W()->ClientHeight() / 2);
  for (double expected : {0.4, 0.3, 0.3}) {
    UiTest::Wheel(s.W(), c.X, c.Y, -120, Qt::ControlModifier);
    EXPECT_NEAR(s.P()->Zoom(), expected, 1e-9);
  }
  UiTest::Wheel(s.W(), c.X, c.Y, 120, Qt::ControlModifier);
  EXPECT_NEAR(s.P()->Zoom(), 0.4, 1e-9);
  s.Form.ZoomMinusB()->Click();
  EXPECT_NEAR(s.P()->Zoom(), 0.25, 1e-9);
  s.Form.ZoomPlusB()->Click();
  EXPECT_NEAR(s.P()->Zoom(), 0.5, 1e-9);
  // Without Ctrl the wheel scrolls 20 pixels.
  s.P()->SetZoom(1);
  const int top = s.W()->VertPosition();
  UiTest::Wheel(s.W(), c.X, c.Y, -120);
  EXPECT_EQ(s.W()->VertPosition(), top + 20);

  // The zoom box: typed and entered, chosen from the list.
  s.Form.ZoomCB()->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return s.Form.ActiveControl() == s.Form.ZoomCB(); }));
  s.Form.ZoomCB()->SetText(String());
  for (const QString& ch :
       {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("%")})
    UiTest::Key(s.Form.ZoomCB(), 0, ch);
  UiTest::Key(s.Form.ZoomCB(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_NEAR(s.P()->Zoom(), 1.5, 1e-9);
  EXPECT_TRUE(UiTest::WaitFor([&] { return s.Form.ZoomCB()->Text() == QLatin1String("150%"); }));
  s.Form.ZoomCB()->SetItemIndex(6);
  s.Form.ZoomCBClick();
  EXPECT_EQ(s.P()->ZoomMode(), zmPageWidth);
  EXPECT_NEAR(s.P()->Zoom(), (s.W()->Width() - GetSystemMetrics(SM_CXVSCROLL) - 26) / 794.0, 1e-9);
  // Letters are refused with the conversion's error; the zoom stays.
  s.P()->SetZoom(2);
  s.Form.ZoomCB()->SetText(QStringLiteral("big"));
  try {
    s.Form.ZoomCBClick();
    ADD_FAILURE() << "no error";
  } catch (const Exception&) {}
  EXPECT_DOUBLE_EQ(s.P()->Zoom(), 2);
}

TEST_F(Preview, AWholePageFitsTheControlsShorterSide) {
  TTestReport r;
  TForm form(nullptr);
  form.SetClientSize(800, 600);
  TfrxPreview preview(&form);
  preview.SetParent(&form);
  preview.SetBorderStyle(bsNone);
  preview.SetAlign(alClient);
  r.Report.SetPreview(&preview);
  form.Show();
  r.Report.PrepareReport(true);
  ASSERT_EQ(preview.ClientWidth(), 800);
  ASSERT_EQ(preview.ClientHeight(), 600);
  preview.SetZoomMode(zmWholePage);
  // 1123 / 600 >= 794 / 800: the height decides.
  EXPECT_NEAR(preview.Zoom(), (preview.Workspace()->Height() - 26) / 1123.0, 1e-9);
  EXPECT_EQ(preview.Workspace()->Height(), 600);
  r.Report.SetPreview(nullptr);
}

// The zoom keys of the window do what its zoom buttons do, wherever the
// focus is but in the bar's text boxes, where the numeric pad types.
TEST_F(Preview, CtrlPlusMinusAndTheNumericPadZoom) {
  TShownPreview s;
  s.Build(3);
  const struct {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Mods;
    const char* Text;
    double Change;
  } cases[] = {
      {"Ctrl and +", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+", 0.25},
      {"Ctrl and =, the key of +", Qt::Key_Equal, Qt::ControlModifier, "=", 0.25},
      {"Ctrl and -", Qt::Key_Minus, Qt::ControlModifier, "-", -0.25},
      {"+ of the numeric pad", Qt::Key_Plus, Qt::KeypadModifier, "+", 0.25},
      {"- of the numeric pad", Qt::Key_Minus, Qt::KeypadModifier, "-", -0.25},
      {"Ctrl and + of the numeric pad", Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, "+", 0.25},
      {"- alone", Qt::Key_Minus, Qt::NoModifier, "-", 0},
      {"Alt and +", Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier, "+", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    s.P()->SetZoom(1);
    s.FocusPages();
    s.Key(c.Key, c.Mods, QString::fromLatin1(c.Text));
    EXPECT_DOUBLE_EQ(s.P()->Zoom(), 1 + c.Change);
    EXPECT_EQ(s.Form.ZoomCB()->Text(), QStringLiteral("%1%").arg(int(100 * (1 + c.Change))));
  }
  // In the page number the pad's minus is typed (and refused), not zoomed.
  s.P()->SetZoom(1);
  ASSERT_TRUE(UiTest::FocusAndWait(s.Form.PageE()));
  UiTest::Key(s.Form.PageE(), Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(s.P()->Zoom(), 1);
}

// Tab goes from the pages to the tool bar, whose buttons Left and Right
// walk and Enter presses, then to the zoom box, the page number and back.
TEST_F(Preview, TabReachesTheToolBarsCommands) {
  TShownPreview s;
  s.Build(3);
  s.FocusPages();
  s.Key(Qt::Key_Tab);
  ASSERT_EQ(UiTest::FocusedControl(), s.Form.ToolBar());
  EXPECT_EQ(s.Form.ToolBar()->FocusedButton(), s.Form.PrintB());
  for (int i = 0; i < 20 && s.Form.ToolBar()->FocusedButton() != s.Form.ZoomPlusB(); ++i) s.Key(Qt::Key_Right);
  ASSERT_EQ(s.Form.ToolBar()->FocusedButton(), s.Form.ZoomPlusB());
  const double zoom = s.P()->Zoom();
  s.Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_DOUBLE_EQ(s.P()->Zoom(), zoom + 0.25);
  s.Key(Qt::Key_Right);
  EXPECT_EQ(s.Form.ToolBar()->FocusedButton(), s.Form.ZoomMinusB());
  std::vector<TWinControl*> order;
  for (int i = 0; i < 3; ++i) {
    s.Key(Qt::Key_Tab);
    order.push_back(UiTest::FocusedControl());
  }
  EXPECT_EQ(order, (std::vector<TWinControl*>{s.Form.ZoomCB(), s.Form.PageE(), s.P()}));
}

TEST_F(Preview, KeysTurnPagesAndRespectTheButtons) {
  TShownPreview s;
  s.Build(5);
  s.FocusPages();
  s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(s.P()->PageNo(), 2);
  EXPECT_EQ(s.Status(0), QStringLiteral("Page 2 of 5"));
  s.Key(Qt::Key_End);
  EXPECT_EQ(s.P()->PageNo(), 5);
  s.Key(Qt::Key_PageDown, Qt::ControlModifier);  // the last page stays
  EXPECT_EQ(s.P()->PageNo(), 5);
  s.Key(Qt::Key_Home);
  EXPECT_EQ(s.P()->PageNo(), 1);
  const int top = s.W()->VertPosition();
  s.Key(Qt::Key_PageDown);
  EXPECT_EQ(s.W()->VertPosition(), top + 300);
  s.Key(Qt::Key_Down);
  EXPECT_EQ(s.W()->VertPosition(), top + 308);
  s.Key(Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
  EXPECT_EQ(s.R.Pages.Prints, 1);
  EXPECT_EQ(s.R.Pages.CurPreviewPage(), s.P()->PageNo());

  // The page box takes digits only; Enter turns to the page typed.
  s.Form.PageE()->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return s.Form.ActiveControl() == s.Form.PageE(); }));
  s.Form.PageE()->SelectAll();
  for (const QString& ch : {QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("-")})
    UiTest::Key(s.Form.PageE(), 0, ch);
  EXPECT_EQ(s.Form.PageE()->Text(), QStringLiteral("4"));
  UiTest::Key(s.Form.PageE(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(s.P()->PageNo(), 4);
}

// After a turn the page above ends at the client's top edge: none of it
// shows, so it is not built from the store (a turn builds one page, not two).
TEST_F(Preview, APageTurnBuildsOnlyThePageItShows) {
  TShownPreview s;
  s.Build(5);
  s.FocusPages();
  s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_EQ(s.P()->PageNo(), 2);
  s.R.Pages.ClearPageCache();
  s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_EQ(s.P()->PageNo(), 3);
  s.W()->Widget()->repaint();
  EXPECT_EQ(s.R.Pages.PageCacheKeys(), std::vector<int>{2});
}

// The scroll bar that moves with a turn is drawn over the view: that does
// not lay out and draw the page under it a second time.
TEST_F(Preview, APageTurnDrawsThePageOnce) {
  TShownPreview s;
  s.Build(5);
  s.FocusPages();
  s.P()->SetZoom(1);
  UiTest::ProcessEvents();
  for (int page : {2, 3}) {
    s.R.Pages.Draws = 0;
    s.Key(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(s.P()->PageNo(), page);
    ASSERT_TRUE(UiTest::WaitFor([&] { return s.R.Pages.Draws > 0; }));
    UiTest::ProcessEvents();
    EXPECT_EQ(s.R.Pages.Draws, 1) << "page " << page;
  }
}

// Counts the paint events a widget gets.
struct TPaintCounter : QObject {
  explicit TPaintCounter(QWidget* W) { W->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) ++Paints;
    return false;
  }
  int Paints = 0;
};

TEST_F(Preview, APageTurnDrawsThePaperInItsFrameAndLeavesTheStillScrollBarAlone) {
  TShownPreview s;
  s.Build(5);
  s.FocusPages();
  // Zoomed so that the page is wider than the window: both bars show.
  s.P()->SetZoom(2);
  UiTest::Wait(50);
  QScrollBar* horz = s.W()->HorzScrollBar();
  QScrollBar* vert = s.W()->VertScrollBar();
  ASSERT_TRUE(horz && horz->isVisible() && vert && vert->isVisible());
  TPaintCounter horzPaints(horz), vertPaints(vert);
  s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_EQ(s.P()->PageNo(), 2);
  UiTest::WaitFor([&] { return vertPaints.Paints > 0; });
  UiTest::Wait(50);
  EXPECT_GT(vertPaints.Paints, 0);
  EXPECT_EQ(horzPaints.Paints, 0);

  // Small enough to show whole: a frame of one pixel around white paper on
  // the background.
  s.P()->SetZoom(0.4);
  UiTest::Wait(50);
  const QImage shot = s.W()->Widget()->grab().toImage();
  const TPoint o = s.W()->Offset();
  // The first page the client shows whole.
  TRect b;
  for (int i = 0; i < s.P()->PageCount() && b.IsEmpty(); ++i) {
    TRect r = s.W()->PageList().GetPageBounds(i, s.W()->ClientWidth(), s.W()->Zoom(), false);
    r.Offset(-o.X, -o.Y);
    if (r.Top >= 10 && r.Bottom <= s.W()->ClientHeight() - 10 && r.Left >= 10) b = r;
  }
  ASSERT_FALSE(b.IsEmpty());
  const int y = std::max(b.Top, 0) + 20;
  auto at = [&](int X, int Y) { return shot.pixelColor(X, Y).rgb() & 0xFFFFFF; };
  const QRgb back = frxColor(s.W()->BackColor()).rgb() & 0xFFFFFF;
  const QRgb frame = frxColor(s.W()->FrameColor()).rgb() & 0xFFFFFF;
  ASSERT_LE(b.Bottom, shot.height());
  EXPECT_EQ(at(b.Left - 8, y), back);
  EXPECT_EQ(at(b.Right - 1, y), frame);
  EXPECT_EQ(at(b.Right - 2, y), 0xFFFFFFu);
  EXPECT_EQ(at(b.Right + 8, y), back);
  EXPECT_EQ(at((b.Left + b.Right) / 2, b.Bottom - 2), 0xFFFFFFu);
  EXPECT_EQ(at((b.Left + b.Right) / 2, b.Bottom - 1), frame);
}

TEST_F(Preview, WithoutButtonsTheirKeysDoNothingButPagesStillTurn) {
  TShownPreview s(false, frxDefaultPreviewButtons - TfrxPreviewButtons{pbPrint, pbNavigator});
  s.Build(3);
  EXPECT_FALSE(s.Form.PrintB()->Visible());
  for (TControl* c : std::initializer_list<TControl*>{s.Form.FirstB(), s.Form.PriorB(), s.Form.NextB(), s.Form.LastB(),
                                                      s.Form.Sep4(), s.Form.Sep5()})
    EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(s.Form.FindB()->Visible());
  s.FocusPages();
  s.Key(Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
  EXPECT_EQ(s.R.Pages.Prints, 0);
  s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(s.P()->PageNo(), 2);
  // The pop-up menu repeats the first groups of the tool bar.
  std::vector<String> captions;
  for (int i = 0; i < s.Form.RightMenu()->Items()->Count(); ++i)
    if (s.Form.RightMenu()->Items()->Items(i)->Visible())
      captions.push_back(s.Form.RightMenu()->Items()->Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<String>{QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Find"),
                                           QStringLiteral("-"), QStringLiteral("Zoom In"), QStringLiteral("Zoom Out"),
                                           QStringLiteral("Full Screen")}));
}

TEST_F(Preview, DeletingAPageKeepsThePageThatTakesItsPlace) {
  const struct {
    int Current, Expected;
    const char* ExpectedTitle;
  } cases[] = {{4, 4, "Page 5"}, {2, 2, "Page 3"}, {5, 4, "Page 4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Current);
    TShownPreview s;
    s.Build(5);
    s.P()->SetPageNo(c.Current);
    s.P()->DeletePage();
    EXPECT_EQ(s.P()->PageCount(), 4);
    EXPECT_EQ(s.P()->PageNo(), c.Expected);
    EXPECT_EQ(s.Status(0), QStringLiteral("Page %1 of 4").arg(c.Expected));
    TfrxReportPage* page = s.R.Pages.GetPage(s.P()->PageNo() - 1);
    bool found = false;
    TList* all = page->AllObjects();
    for (int i = 0; i < all->Count(); ++i)
      if (auto* m = dynamic_cast<TfrxMemoView*>(static_cast<TfrxComponent*>(all->Items(i))))
        found |= m->Text().trimmed() == QLatin1String(c.ExpectedTitle);
    EXPECT_TRUE(found);
  }
  // An added page goes before the current one and is shown.
  TShownPreview s;
  s.Build(2);
  s.P()->SetPageNo(2);
  s.P()->AddPage();
  EXPECT_EQ(s.P()->PageCount(), 3);
  EXPECT_EQ(s.P()->PageNo(), 2);
}

TEST_F(Preview, SearchGoesOnWithF3AndThenSaysNotFound) {
  TShownPreview s;
  s.R.Engine.RowText = [](int P, int R) {
    if (P == 0 && R == 1) return QStringLiteral("Итого ABC");
    if (P == 0 && R == 3) return QStringLiteral("xabcx");
    if (P == 2 && R == 0) return QStringLiteral("ABC!");
    return QStringLiteral("Row %1.%2").arg(P + 1).arg(R + 1);
  };
  s.Build(4);
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(mrOk).Answer(mrOk);
  EXPECT_TRUE(s.P()->FindText(QStringLiteral("abc"), true, false));
  TfrxSearchState& search = s.W()->Search();
  EXPECT_EQ(search.LastFoundPage, 0);
  const int first = search.LastFoundRecord;
  s.FocusPages();
  s.Key(Qt::Key_F3);
  EXPECT_TRUE(search.TextFound);
  EXPECT_EQ(search.LastFoundPage, 0);
  EXPECT_GT(search.LastFoundRecord, first);
  s.Key(Qt::Key_F3);
  EXPECT_TRUE(search.TextFound);
  EXPECT_EQ(search.LastFoundPage, 2);
  EXPECT_EQ(dialogs.History().size(), 0u);
  // The found text is shown inverted on its page.
  EXPECT_GT(search.TextBounds.Width(), 10);
  s.Key(Qt::Key_F3);
  EXPECT_FALSE(search.TextFound);
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(dialogs.History()[0].Text, QStringLiteral("Text not found"));
  s.Key(Qt::Key_F3);
  EXPECT_EQ(dialogs.History().size(), 2u);  // and every further search too

  // Letter case counts when asked; a search from the current page starts there.
  s.P()->SetPageNo(2);
  EXPECT_TRUE(s.P()->FindText(QStringLiteral("ABC"), false, true));
  EXPECT_EQ(search.LastFoundPage, 2);
  EXPECT_TRUE(s.P()->FindText(QStringLiteral("итого"), true, false));
  EXPECT_EQ(search.LastFoundPage, 0);
}

// The wheel scrolls through the whole document, notch by notch, while the
// status bar and the page box name the page in view: the first page of the
// row at the top (pages side by side are shown together), and the last row
// once the view reaches the end. A page chosen with the keys stays chosen
// while the view scrolls to it.
TEST_F(Preview, ThePageNumberFollowsTheScrolledPages) {
  const struct {
    double Zoom;
    int Pages;
    std::vector<int> Seen;  // the page numbers met, in order
  } cases[] = {
      {1, 3, {1, 2, 3}},     // a page a row
      {0.55, 6, {1, 3, 5}},  // two pages a row
      {0.3, 7, {1, 4, 7}},   // three a row; the last row never reaches the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zoom);
    TShownPreview s;
    s.Build(c.Pages);
    s.P()->SetZoom(c.Zoom);
    s.FocusPages();
    const TPoint mid(s.W()->ClientWidth() / 2, s.W()->ClientHeight() / 2);
    std::vector<int> seen = {s.P()->PageNo()};
    const int end = s.W()->VertRange() - s.W()->VertPage();
    ASSERT_GT(end, 0);
    while (s.W()->VertPosition() < end) {
      UiTest::Wheel(s.W(), mid.X, mid.Y, -120);
      const int page = s.P()->PageNo();
      EXPECT_EQ(s.Status(0), QStringLiteral("Page %1 of %2").arg(page).arg(c.Pages));
      EXPECT_EQ(s.Form.PageE()->Text(), QString::number(page));
      if (page != seen.back()) seen.push_back(page);
    }
    EXPECT_EQ(seen, c.Seen);
    // Back a page at a time with the keys from the end: each page chosen
    // stays the current one, also when it shares a row with others.
    for (int page = s.P()->PageNo() - 1; page >= c.Seen.back() - 3 && page >= 1; --page) {
      s.Key(Qt::Key_PageUp, Qt::ControlModifier);
      EXPECT_EQ(s.P()->PageNo(), page);
      EXPECT_EQ(s.Status(0), QStringLiteral("Page %1 of %2").arg(page).arg(c.Pages));
    }
  }
}

// A text found below the view is scrolled into its middle, not left at the
// bottom edge, and its page becomes the current one.
TEST_F(Preview, AFoundTextComesToTheMiddleOfTheView) {
  TShownPreview s;
  s.R.Engine.RowsPerPage = 12;
  s.R.Engine.RowText = [](int P, int R) {
    return P == 2 && R == 10 ? QStringLiteral("Needle") : QStringLiteral("Row %1.%2").arg(P + 1).arg(R + 1);
  };
  s.Build(4);
  s.P()->SetZoom(1.5);
  s.FocusPages();
  {
    TSearchDialogAnswer answer(QStringLiteral("needle"));
    s.Key(Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    ASSERT_TRUE(answer.Answered());
  }
  TfrxSearchState& search = s.W()->Search();
  ASSERT_TRUE(search.TextFound);
  EXPECT_EQ(search.LastFoundPage, 2);
  EXPECT_EQ(s.P()->PageNo(), 3);
  EXPECT_EQ(s.Status(0), QStringLiteral("Page 3 of 4"));
  // Where the hit is drawn in the view: around its middle.
  const TRect page = s.W()->PageList().GetPageBounds(2, s.W()->ClientWidth(), s.W()->Zoom(), false);
  const double z = s.W()->Zoom();
  const int top = page.Top - s.W()->Offset().Y + int(search.TextBounds.Top * z);
  const int bottom = page.Top - s.W()->Offset().Y + int(search.TextBounds.Bottom * z);
  EXPECT_NEAR((top + bottom) / 2, s.W()->ClientHeight() / 2, 3);
  // The inverted text shows there on the screen.
  s.W()->Widget()->repaint();
  const QImage shot = UiTest::Grab(s.W());
  const int left = page.Left - s.W()->Offset().X + int(search.TextBounds.Left * z);
  const int right = page.Left - s.W()->Offset().X + int(search.TextBounds.Right * z);
  const TRect hit(left, top, right, bottom);
  EXPECT_GT(UiTest::CountColor(shot, hit, clBlack), hit.Width() * hit.Height() / 2);
}

TEST_F(Preview, ClicksOnPagesAreSingleDoubleAndSingleAgain) {
  TPinnedTicks ticks;
  TShownPreview s;
  s.Build(3);
  s.P()->SetZoom(1);
  int singles = 0, doubles = 0;
  s.R.Report.OnClickObject = [&](TfrxView*, int, TShiftState, bool&) { ++singles; };
  s.R.Report.OnDblClickObject = [&](TfrxView*, int, TShiftState, bool&) { ++doubles; };
  const TPoint p = s.RowPoint(0, 0);
  for (int i = 0; i < 3; ++i) {
    UiTest::Click(s.W(), p.X, p.Y);
    ticks.Now += 100;
  }
  EXPECT_EQ(singles, 2);
  EXPECT_EQ(doubles, 1);
  // Later than the double-click time: single.
  ticks.Now += 5000;
  UiTest::Click(s.W(), p.X, p.Y);
  EXPECT_EQ(singles, 3);

  // A right click makes the clicked page current and nothing else.
  s.P()->SetZoom(0.25);
  const TPoint third = s.RowPoint(2, 0);
  UiTest::Click(s.W(), third.X, third.Y, Qt::RightButton);
  EXPECT_EQ(s.P()->PageNo(), 3);
  EXPECT_EQ(singles + doubles, 4);
}

// The preview's tool is the hand until set; either tool, the drag scrolls
// and nothing zooms (the tool carries no behaviour).
TEST_F(Preview, DraggingThePagesScrollsThem) {
  for (TfrxPreviewTool tool : {ptHand, ptZoom}) {
    SCOPED_TRACE(tool);
    TShownPreview s;
    EXPECT_EQ(s.P()->Tool(), ptHand);
    s.P()->SetTool(tool);
    s.Build(3);
    s.P()->SetZoom(1);
    const int top = s.W()->VertPosition(), left = s.W()->HorzPosition();
    UiTest::MouseDown(s.W(), 300, 300);
    UiTest::MouseMove(s.W(), 300, 200, Qt::LeftButton);
    UiTest::MouseUp(s.W(), 300, 200);
    EXPECT_EQ(s.W()->VertPosition(), top + 100);
    EXPECT_EQ(s.W()->HorzPosition(), left);
    EXPECT_DOUBLE_EQ(s.P()->Zoom(), 1);
    EXPECT_EQ(s.P()->Tool(), tool);
  }
}

TEST_F(Preview, ADrillDownGroupOpensOnAClickAndTheMenuOffersItsCommands) {
  {
    TShownPreview plain;
    plain.Build(2);
    EXPECT_FALSE(plain.Form.CollapseMI()->Visible());
    EXPECT_FALSE(plain.Form.ExpandMI()->Visible());
  }
  TShownPreview s(true);
  s.Build(3);
  EXPECT_TRUE(s.Form.CollapseMI()->Visible());
  EXPECT_TRUE(s.Form.ExpandMI()->Visible());
  s.P()->SetZoom(1);
  s.P()->SetPageNo(2);
  const int runs = s.R.Engine.Runs;
  EXPECT_EQ(s.R.Pages.GetPage(1)->AllObjects()->Count(), 4);  // title and group only
  // The group's caption sits where the first row would be.
  TPoint p = s.RowPoint(1, 0);
  p.Y -= int(30 * s.W()->Zoom());
  UiTest::Click(s.W(), p.X, p.Y);
  EXPECT_EQ(s.R.Engine.Runs, runs + 1);
  EXPECT_EQ(s.R.Report.DrillState()->Text(), QStringLiteral("Group\r\n"));
  EXPECT_EQ(s.P()->PageNo(), 2);  // the page is kept
  EXPECT_GT(s.R.Pages.GetPage(1)->AllObjects()->Count(), 4);
  // "Collapse all" closes every group again.
  s.Form.CollapseAllClick();
  EXPECT_EQ(s.R.Engine.Runs, runs + 2);
  EXPECT_EQ(s.R.Report.DrillState()->Count(), 0);
  EXPECT_EQ(s.R.Pages.GetPage(1)->AllObjects()->Count(), 4);
}

TEST_F(Preview, TheOutlineAndAnchorsMoveToTheirPlaces) {
  TShownPreview s;
  s.R.Report.PreviewOptions()->SetOutlineVisible(true);
  s.Build(3);
  s.P()->SetOutlineVisible(true);
  EXPECT_TRUE(s.Form.OutlineB()->Down());
  TTreeNode* third = s.P()->OutlineTree()->Items()->Item(2);
  EXPECT_EQ(third->Text(), QStringLiteral("Page 3"));
  // The entry chosen and clicked (the tree reports a click on a node as
  // the control's click once the selection is on it).
  s.P()->OutlineTree()->SetSelected(third);
  s.P()->OutlineTree()->Click();
  EXPECT_EQ(s.P()->PageNo(), 3);
  // Thumbnails and outline take turns.
  s.P()->SetThumbnailVisible(true);
  EXPECT_FALSE(s.P()->OutlineVisible());
  EXPECT_TRUE(s.Form.ThumbB()->Down());
  EXPECT_EQ(s.P()->Thumbnail()->PageList().Count(), 3);
}

TEST_F(Preview, TheReportsCursorsAreInTheScreensTable) {
  const TfrxPreviewFactories before = frxPreviewFactories();
  auto restore = ScopeExit([&] { frxPreviewFactories() = before; });
  InstallPreviewFactories();
  for (const auto& [cursor, name] : std::vector<std::pair<int, const char*>>{
           {crHand, "frxHAND"}, {crZoom, "frxZOOM"}, {crFormat, "frxFORMAT"}}) {
    SCOPED_TRACE(name);
    QPoint hotSpot;
    const QImage picture = frxCursorResource(QString::fromLatin1(name), hotSpot);
    ASSERT_FALSE(picture.isNull());
    const QCursor c = Screen->Cursors(cursor);
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), hotSpot);
    EXPECT_EQ(c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), picture);
  }
  QPoint none;
  EXPECT_TRUE(frxCursorResource(QStringLiteral("frxPEN"), none).isNull());
}

TEST_F(Preview, TheInstalledFactoriesMakeThisLibrarysWindowAndStore) {
  const TfrxPreviewFactories before = frxPreviewFactories();
  auto restore = ScopeExit([&] { frxPreviewFactories() = before; });
  InstallPreviewFactories();
  TfrxReport report(nullptr);
  std::unique_ptr<TfrxCustomPreviewPages> pages = frxPreviewFactories().PreviewPages(&report);
  EXPECT_NE(dynamic_cast<TfrxPreviewPages*>(pages.get()), nullptr);
  std::unique_ptr<TfrxPreviewWindow> window(frxPreviewFactories().PreviewWindow(&report));
  auto* form = dynamic_cast<TfrxPreviewForm*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(window->PreviewControl(), form->Preview());
}
