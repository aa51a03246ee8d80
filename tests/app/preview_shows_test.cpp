// What the report preview shows: each printed form and the cash report,
// opened by the program's own commands, show on the screen the whole page
// their build made (the page drawn on its own at the view's zoom), and so
// they do once the window's left edge was dragged to the right through the
// window manager, narrower than the page: laid out for the new width, the
// page's right side is reached by the horizontal bar.

#include "app/AppConsts.h"
#include "app/Main.h"
#include "app/Report.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/std/ToolBar.h"
#include "preview/Preview.h"
#include "preview/PreviewForm.h"
#include "preview/Workspace.h"
#include "report/Interfaces.h"
#include "report/Report.h"
#include "tests/app/app_fixture.h"
#include "tests/app/reports_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/xtest/XTestInput.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

using PreviewShows = ReportsTest;

// The screen against the pages drawn on their own: the pages the view
// shows, the pixels of their paper compared and those that differ, the
// first row (of the view) where they do.
struct TPreviewShownPixels {
  int Pages = 0;
  long Compared = 0;
  long Differ = 0;
  int FirstRow = -1;
};

// Reads the view's pixels back from the screen and draws each page it
// shows on its own, white paper at the view's zoom; compares the paper
// inside each page's frame, as far as the view shows it.
TPreviewShownPixels PreviewShownPixels(TfrxPreviewForm* Form) {
  TPreviewShownPixels out;
  TfrxPreviewWorkspace* ws = Form->Preview()->Workspace();
  TfrxCustomPreviewPages* pages = Form->Preview()->PreviewPages();
  const QImage screen = UiTest::OnScreen(ws);
  const double zoom = ws->Zoom();
  const TPoint offset = ws->Offset();
  const TRect client(0, 0, std::min(ws->ClientWidth(), screen.width()), std::min(ws->ClientHeight(), screen.height()));
  for (int i = 0; i < ws->PageList().Count(); ++i) {
    TRect r = ws->PageList().GetPageBounds(i, ws->ClientWidth(), zoom, false);
    r.Offset(-offset.X, -offset.Y);
    // The paper inside the page's frame of one pixel, where the view shows it.
    const TRect shown(std::max(r.Left + 1, client.Left), std::max(r.Top + 1, client.Top),
                      std::min(r.Right - 1, client.Right), std::min(r.Bottom - 1, client.Bottom));
    if (shown.IsEmpty()) continue;
    ++out.Pages;
    QImage alone(r.Width(), r.Height(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter painter(&alone);
      painter.setRenderHint(QPainter::TextAntialiasing, true);
      pages->DrawPage(i, &painter, zoom, zoom, 0, 0);
    }
    for (int y = shown.Top; y < shown.Bottom; ++y)
      for (int x = shown.Left; x < shown.Right; ++x) {
        ++out.Compared;
        if ((screen.pixel(x, y) & 0xFFFFFF) == (alone.pixel(x - r.Left, y - r.Top) & 0xFFFFFF)) continue;
        ++out.Differ;
        if (out.FirstRow < 0) out.FirstRow = y;
      }
  }
  return out;
}

// Waits until the screen shows the pages as they are when drawn on their
// own; a failure tells how much differs and from which row of the view.
testing::AssertionResult PreviewShowsItsPages(TfrxPreviewForm* Form, const char* When) {
  TPreviewShownPixels last;
  if (UiTest::WaitFor(
          [&] {
            last = PreviewShownPixels(Form);
            return last.Pages > 0 && last.Differ == 0;
          },
          5000))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << When << ": " << last.Differ << " of " << last.Compared
                                     << " pixels of the paper differ from the page drawn on its own (" << last.Pages
                                     << " pages in view), the first in row " << last.FirstRow << " of "
                                     << Form->Preview()->Workspace()->ClientHeight();
}

// Every page the view shows stands wholly in the content the view scrolls
// over: its right side shows or the horizontal bar reaches it.
testing::AssertionResult PreviewShowsWholeRows(TfrxPreviewForm* Form) {
  TfrxPreviewWorkspace* ws = Form->Preview()->Workspace();
  const int reach = std::max(ws->HorzRange(), ws->ClientWidth());
  for (int i = 0; i < ws->PageList().Count(); ++i) {
    const TRect r = ws->PageList().GetPageBounds(i, ws->ClientWidth(), ws->Zoom(), false);
    if (r.Left < 0 || r.Right > reach)
      return testing::AssertionFailure() << "page " << i + 1 << " spans " << r.Left << ".." << r.Right
                                         << " of a view that shows and scrolls over 0.." << reach << " (client "
                                         << ws->ClientWidth() << ", bar " << (ws->HorzBarVisible() ? "shown" : "hidden")
                                         << ")";
  }
  return testing::AssertionSuccess();
}

// The window manager's hand on the preview window: its left edge dragged
// to the right until the window is Width pixels wide, or 100 narrower when
// it is no wider than that (a window the window manager keeps maximised is
// first restored by a double click on its title bar, which gives it the
// size it had before, whatever that was); waits for the window's new
// width.
testing::AssertionResult PreviewShowsNarrow(XTestInput& In, TfrxPreviewForm* Form, int Width) {
  if (Form->Widget()->windowState() & Qt::WindowMaximized) {
    const int clientTop = Form->ClientToScreen(TPoint(0, 0)).Y;
    In.DoubleClick(QPoint(Form->Left() + Form->Width() / 2, (Form->Top() + clientTop) / 2));
    if (!UiTest::WaitFor([&] { return !(Form->Widget()->windowState() & Qt::WindowMaximized); }, 10000))
      return testing::AssertionFailure() << "the window stayed maximised";
  }
  int wide = 0, narrower = 0;
  // Dragged again while the window manager has not taken it (a window it
  // is still placing, restoring or activating), from where it stands then.
  for (int i = 0; i < 3; ++i) {
    // The edge is taken where the window stands still: a window the window
    // manager is still placing is not where the program last heard it was.
    TRect last = Form->BoundsRect();
    for (int look = 0, still = 0; look < 100 && still < 5; ++look) {
      QThread::msleep(20);
      UiTest::ProcessEvents();
      still = Form->BoundsRect() == last ? still + 1 : 0;
      last = Form->BoundsRect();
    }
    wide = Form->Width();
    narrower = std::max(wide - Width, 100);
    const int left = Form->Left();
    const int y = Form->ClientToScreen(TPoint(0, Form->Height() / 2)).Y;
    In.MoveTo(QPoint(left, y));
    In.MoveTo(QPoint(left, y + 1));
    In.Press(1);
    // Past the drag's threshold, then to the new place in one move, the
    // button held until the window follows (a busy window manager takes the
    // moves late and reads where the pointer is then) or a while passes.
    In.MoveTo(QPoint(left + 10, y));
    UiTest::ProcessEvents();
    In.MoveTo(QPoint(left + narrower, y));
    const auto narrowed = [&] { return Form->Width() <= wide - narrower + 20; };
    UiTest::WaitFor(narrowed, 2000);
    In.Release(1);
    if (UiTest::WaitFor(narrowed, 5000)) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the window's left edge did not move: " << wide << " pixels wide, "
                                     << Form->Width() << " after the drags of " << narrower;
}

}  // namespace

TEST_F(PreviewShows, EveryFormShowsTheWholePageItBuiltAlsoInANarrowerWindow) {
  XTestInput in;
  ASSERT_TRUE(in.Valid()) << "no XTEST extension on the display";
  SignIn();
  struct Case {
    const char* Name;
    TfrxReport* Report;
  } const cases[] = {
      // Order 1 clicked in the list, the form chosen from the print
      // button's menu.
      {SPrintIntake, fMain->frxInReport},
      {SPrintIssue, fMain->frxOutReport},
      {SPrintSheet, fMain->frxFixReport},
      // "Отчеты" from the menu bar, November typed, "Сформировать".
      {"cash report", fReport->frxKassaReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bool looked = false;
    auto look = [&](TfrxPreviewForm* Form) {
      looked = true;
      EXPECT_EQ(Form->Preview()->PageCount(), 1);
      EXPECT_TRUE(PreviewShowsItsPages(Form, "built"));
      // Narrower than the page and its margins: the page's right side is
      // reached by the horizontal bar.
      ASSERT_TRUE(PreviewShowsNarrow(in, Form, 700));
      EXPECT_TRUE(PreviewShowsWholeRows(Form));
      EXPECT_TRUE(Form->Preview()->Workspace()->HorzBarVisible());
      EXPECT_TRUE(PreviewShowsItsPages(Form, "narrower"));
    };
    if (c.Report == fReport->frxKassaReport) {
      EXPECT_TRUE(LookAtCashReport(EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30), look));
    } else {
      ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 1));
      const char* item = c.Name;
      EXPECT_TRUE(LookAtPreview(
          c.Report, [item] { EXPECT_TRUE(Walk::ChooseFromButtonMenu(fMain->tbPrint, item)); }, look));
    }
    EXPECT_TRUE(looked);
    EXPECT_EQ(c.Report->Errors()->Text().toStdString(), "");
  }
}
