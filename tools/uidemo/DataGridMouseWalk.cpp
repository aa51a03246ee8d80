// The orders grid driven by the real mouse: xdotool moves, presses and
// releases the mouse in the X server, which gives it to the window as it
// gives the user's. A click makes an order current; Ctrl+click marks an
// order; Shift+click in the indicator marks every order from the current
// one to the clicked one; a click on the "Номер" title re-opens the query
// sorted the other way on the server; the "Модель" title's border is
// dragged wider, with a screenshot mid-drag showing the sizing line over
// the marked orders, read back from the screen; a double click on that border
// fits the column to its values without raising the list's double click,
// which a double click on an order does. The window is then made low enough for the orders to
// need the scroll bar: its down arrow brings the order below the last shown
// one into view and its thumb dragged to the bottom reaches the last order. Two columns are frozen and the
// border of the second is dragged wider, its line read back from the screen; then, without whole-row selection,
// a rectangle pressed in the first order and dragged past the bottom of the
// rows goes on scrolling and marking while the button is held. Screenshots
// go to DIR (marked.png, sizing.png, frozen.png, rectangle.png). Prints each
// step and exits with 0 when every check held.
#include "controls/GridScrollBarPanel.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Forms.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

String OrderByLine(TADOQuery* Q) {
  for (int i = 0; i < Q->SQL()->Count(); ++i)
    if (Q->SQL()->Strings(i).startsWith(QStringLiteral("ORDER BY"))) return Q->SQL()->Strings(i);
  return String();
}

// The grid's vertical scroll bar as Qt shows it, when it is shown.
QScrollBar* VertBar(TDBGridEh* Grid) {
  TGridScrollBarPanelControlEh* panel = Grid->VertScrollBarPanelControl();
  if (!panel || !panel->Visible() || !panel->ScrollBar() || !panel->ScrollBar()->Widget()) return nullptr;
  QWidget* w = panel->ScrollBar()->Widget();
  auto* bar = qobject_cast<QScrollBar*>(w);
  if (!bar) bar = w->findChild<QScrollBar*>();
  return bar && bar->isVisible() && bar->maximum() > bar->minimum() ? bar : nullptr;
}

// A part of the scroll bar (arrow, thumb), on the screen.
QRect BarPart(QScrollBar* Bar, QStyle::SubControl Part) {
  QStyleOptionSlider opt;
  opt.initFrom(Bar);
  opt.orientation = Bar->orientation();
  opt.minimum = Bar->minimum();
  opt.maximum = Bar->maximum();
  opt.sliderPosition = Bar->sliderPosition();
  opt.sliderValue = Bar->value();
  opt.singleStep = Bar->singleStep();
  opt.pageStep = Bar->pageStep();
  opt.upsideDown = Bar->invertedAppearance();
  opt.subControls = QStyle::SC_All;
  const QRect r = Bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, Part, Bar);
  return QRect(Bar->mapToGlobal(r.topLeft()), r.size());
}

}  // namespace

int RunDataGridMouseWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  auto column = [&](const char* Name) -> int {
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i)
      if (Grid->VisibleColumn(i)->FieldName() == QString::fromUtf8(Name)) return i;
    return -1;
  };
  // The centre of the data cell of visible column DataCol in the n-th shown
  // order (1-based), and of the indicator cell of that order.
  auto cellCentre = [&](int RawCol, int Order) {
    const TRect r = Grid->CellRect(RawCol, Grid->TopDataOffset() + Order - 1);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  auto clickCell = [&](int RawCol, int Order, const char* Modifier) {
    const QPoint p = Grid->Widget()->mapToGlobal(cellCentre(RawCol, Order));
    WalkClickAtWith(p, Modifier);
  };
  const int model = column("model");
  const int modelRaw = Grid->DataToRawColumn(model);
  String orderBy;
  int widthBefore = 0;
  QPoint border, below;
  QElapsedTimer settle;
  // The screen before a border is pressed, and whether the sizing line
  // stands on it now: a column of pixels near X (global), changed down most
  // of the grid's rows since Before.
  QImage beforePress;
  auto screenNow = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
  auto lineOnScreen = [&](int X) {
    const QImage now = screenNow();
    const QRect rows(Grid->Widget()->mapToGlobal(QPoint(0, Grid->DataRect().Top)),
                     Grid->Widget()->mapToGlobal(QPoint(0, Grid->DataRect().Bottom - 1)));
    int best = 0;
    for (int x = X - 4; x <= X + 4; ++x) {
      int changed = 0;
      for (int y = rows.top(); y <= rows.bottom(); ++y)
        if (x >= 0 && y >= 0 && x < now.width() && y < now.height() && x < beforePress.width() &&
            y < beforePress.height() && now.pixel(x, y) != beforePress.pixel(x, y))
          ++changed;
      best = std::max(best, changed);
    }
    return best * 4 > rows.height() * 3;
  };
  int recNo = 0;
  TColumnEh* frozen = nullptr;
  int widened = 0, dblClicks = 0;
  Grid->OnDblClick = [&](TObject*) { ++dblClicks; };
  auto doubleClick = [](const QPoint& P) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y()),
                       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  };
  std::vector<TWalkStep> steps = {
      {"the grid has the focus, the first order current", [] { WalkKeys("ctrl+Home"); },
       [&] { return Grid->Focused() && Orders->RecNo() == 1; }},
      {"click the third order", [&] { clickCell(modelRaw, 3, nullptr); }, [&] { return Orders->RecNo() == 3; }},
      {"Ctrl+click the fifth order", [&] { clickCell(modelRaw, 5, "ctrl"); },
       [&] { return Orders->RecNo() == 5 && Grid->SelectedRows()->Count() >= 1; }},
      {"Shift+click the eighth order's indicator", [&] { clickCell(0, 8, "shift"); },
       [&] { return Orders->RecNo() == 8 && Grid->SelectedRows()->Count() >= 4; }},
      {"screenshot of the marked orders", [&] { WalkScreenShot(Dir + QStringLiteral("/marked.png")); },
       [] { return true; }},
      {"click the Номер title",
       [&] {
         orderBy = OrderByLine(Orders);
         const int id = Grid->DataToRawColumn(column("id"));
         const TRect r = Grid->CellRect(id, 0);
         WalkClickAtWith(Grid->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, r.Bottom - 6)), nullptr);
       },
       [&] { return Orders->Active() && !OrderByLine(Orders).isEmpty() && OrderByLine(Orders) != orderBy; }},
      {"press on the Модель title's border and drag it",
       [&] {
         std::printf("  ORDER BY line: %s\n", qPrintable(OrderByLine(Orders)));
         widthBefore = Grid->VisibleColumn(model)->Width();
         const TRect r = Grid->CellRect(modelRaw, 0);
         border = Grid->Widget()->mapToGlobal(QPoint(r.Right - 1, r.Bottom - 6));
         beforePress = screenNow();
         WalkMouseDownAt(border);
         WalkMouseMoveTo(border + QPoint(30, 0));
         WalkMouseMoveTo(border + QPoint(60, 0));
         settle.start();
       },
       // The moves reach the grid and the line is drawn before the picture.
       [&] { return settle.elapsed() > 500; }},
      {"screenshot mid-drag: the sizing line on the screen",
       [&] { WalkScreenShot(Dir + QStringLiteral("/sizing.png")); }, [&] { return lineOnScreen(border.x() + 60); }},
      {"release the border", [&] { WalkMouseUpAt(border + QPoint(60, 0)); },
       [&] { return Grid->VisibleColumn(model)->Width() >= widthBefore + 40; }},
      // A double click on the border fits the column to its values; it is no
      // double click on the list (which would open the order).
      {"double click on the Модель title's border",
       [&] {
         widened = Grid->VisibleColumn(model)->Width();
         recNo = Orders->RecNo();
         const TRect r = Grid->CellRect(modelRaw, 0);
         doubleClick(Grid->Widget()->mapToGlobal(QPoint(r.Right - 1, r.Bottom - 6)));
       },
       [&] {
         return Grid->VisibleColumn(model)->Width() < widened - 20 && dblClicks == 0 && Orders->RecNo() == recNo;
       }},
      {"double click on an order: the list's double click",
       [&] { doubleClick(Grid->Widget()->mapToGlobal(cellCentre(modelRaw, 2))); },
       [&] { return dblClicks == 1 && Orders->RecNo() == 2; }},
      // The scroll bar: a window too low for the nine orders.
      {"make the window low: the orders need the scroll bar",
       [&] {
         Form->SetClientHeight(Grid->DataRect().Top + 4 * Grid->RowHeights(Grid->TopDataOffset()) + 80);
         WalkKeys("ctrl+Home");
       },
       [&] { return VertBar(Grid) && Orders->RecNo() == 1; }},
      {"click the scroll bar's down arrow",
       [&] {
         recNo = Orders->RecNo();
         QScrollBar* bar = VertBar(Grid);
         const QRect arrow = BarPart(bar, QStyle::SC_ScrollBarAddLine);
         const QRect whole(bar->mapToGlobal(QPoint(0, 0)), bar->size());
         std::printf("  scroll bar at %d,%d %dx%d, its down arrow at %d,%d %dx%d\n", whole.x(), whole.y(),
                     whole.width(), whole.height(), arrow.x(), arrow.y(), arrow.width(), arrow.height());
         WalkScreenShot(Dir + QStringLiteral("/scrollbar.png"));
         WalkClickAt(arrow.center());
       },
       // The rows move up by one: the order below the last one shown becomes
       // current, as a line down from the last shown row does.
       [&] { return Orders->RecNo() > recNo + 1 && Orders->RecNo() < Orders->RecordCount(); }},
      {"drag the scroll bar's thumb to the bottom",
       [&] {
         QScrollBar* bar = VertBar(Grid);
         const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
         const QRect groove = BarPart(bar, QStyle::SC_ScrollBarGroove);
         WalkMouseDownAt(thumb.center());
         WalkMouseMoveTo(QPoint(thumb.center().x(), (thumb.center().y() + groove.bottom()) / 2));
         WalkMouseMoveTo(QPoint(thumb.center().x(), groove.bottom() + 20));
         WalkMouseUpAt(QPoint(thumb.center().x(), groove.bottom() + 20));
       },
       [&] { return Orders->RecNo() == Orders->RecordCount(); }},
      // A frozen column's border, dragged live.
      {"freeze two columns and press on the second one's border",
       [&] {
         Grid->SetFrozenCols(2);
         frozen = Grid->VisibleColumn(1);
         widthBefore = frozen->Width();
         const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), 0);
         border = Grid->Widget()->mapToGlobal(QPoint(r.Right - 1, r.Bottom - 6));
         beforePress = screenNow();
         WalkMouseDownAt(border);
         WalkMouseMoveTo(border + QPoint(20, 0));
         WalkMouseMoveTo(border + QPoint(40, 0));
         settle.start();
       },
       [&] { return Grid->DBGridEhState() == dgsColSizing && settle.elapsed() > 500; }},
      {"screenshot of the frozen border mid-drag: the sizing line on the screen",
       [&] { WalkScreenShot(Dir + QStringLiteral("/frozen.png")); }, [&] { return lineOnScreen(border.x() + 40); }},
      {"release the frozen border", [&] { WalkMouseUpAt(border + QPoint(40, 0)); },
       [&] { return Grid->DBGridEhState() == dgsNormal && frozen->Width() >= widthBefore + 30; }},
      // A rectangle dragged past the bottom, without whole-row selection.
      {"cells, not rows: the first order current",
       [&] {
         Grid->SetFrozenCols(0);
         Grid->SetOptions(Grid->Options() - dgRowSelect);
         Grid->Selection()->Clear();
         WalkKeys("ctrl+Home");
       },
       [&] { return !Grid->Options().Contains(dgRowSelect) && Orders->RecNo() == 1; }},
      {"press in the first order and drag past the bottom of the rows",
       [&] {
         const TRect data = Grid->DataRect();
         const QPoint press = Grid->Widget()->mapToGlobal(cellCentre(modelRaw, 1));
         below = QPoint(press.x(), Grid->Widget()->mapToGlobal(QPoint(0, data.Bottom + 30)).y());
         WalkMouseDownAt(press);
         WalkMouseMoveTo(QPoint(press.x(), (press.y() + below.y()) / 2));
         WalkMouseMoveTo(below);
       },
       // The button is held: the timer scrolls on to orders below the window.
       [&] { return Grid->DBGridEhState() == dgsRectSelecting && Orders->RecNo() >= 7; }},
      {"screenshot of the rectangle mid-drag", [&] { WalkScreenShot(Dir + QStringLiteral("/rectangle.png")); },
       [] { return true; }},
      {"release below the rows", [&] { WalkMouseUpAt(below); },
       [&] {
         return Grid->DBGridEhState() == dgsNormal && Grid->Selection()->SelectionType() == gstRectangle &&
                Orders->RecNo() >= 7;
       }},
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(App, steps, check, [&] {
    return QStringLiteral("order %1, %2 marked, Модель %3 px")
        .arg(Orders->RecNo())
        .arg(Grid->SelectedRows()->Count())
        .arg(Grid->VisibleColumn(model)->Width());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}
