// The orders grid driven by the real mouse: xdotool moves, presses and
// releases the mouse in the X server, which gives it to the window as it
// gives the user's. A click makes an order current; Ctrl+click marks an
// order; Shift+click in the indicator marks every order from the current
// one to the clicked one; a click on the "Номер" title re-opens the query
// sorted the other way on the server; the "Модель" title's border is
// dragged wider, with a screenshot mid-drag showing the sizing line over
// the marked orders. Screenshots go to DIR (marked.png, sizing.png).
// Prints each step and exits with 0 when every check held.
#include "grid/DBGridEh.h"
#include "grid/DBGridColumns.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Forms.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

String OrderByLine(TADOQuery* Q) {
  for (int i = 0; i < Q->SQL()->Count(); ++i)
    if (Q->SQL()->Strings(i).startsWith(QStringLiteral("ORDER BY"))) return Q->SQL()->Strings(i);
  return String();
}

}  // namespace

int RunDataGridMouseWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) {
    std::printf("  %s %s\n", Ok ? "ok  " : "FAIL", qPrintable(What));
    if (!Ok) ++failures;
  };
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
  QPoint border;
  QElapsedTimer settle;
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
         WalkMouseDownAt(border);
         WalkMouseMoveTo(border + QPoint(30, 0));
         WalkMouseMoveTo(border + QPoint(60, 0));
         settle.start();
       },
       // The moves reach the grid and the line is drawn before the picture.
       [&] { return settle.elapsed() > 500; }},
      {"screenshot mid-drag", [&] { WalkScreenShot(Dir + QStringLiteral("/sizing.png")); }, [] { return true; }},
      {"release the border", [&] { WalkMouseUpAt(border + QPoint(60, 0)); },
       [&] { return Grid->VisibleColumn(model)->Width() >= widthBefore + 40; }},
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
