// The orders grid's menus, tool tips, incremental search, Ctrl+' and frozen
// columns, driven by the real mouse and keys (xdotool) on a throwaway copy
// of the demo shop: a right click on the indicator title opens its menu,
// whose "Видимые столбцы" list hides "Серийный номер"; resting the mouse on
// a cut "Неисправность" shows the whole text over the cell; after a click on
// the "Номер" title (ascending), Ctrl+F and "red" in "Модель" reach "Redmi
// Note 10" with "Red" on yellow and Ctrl+Enter "Redmi 9"; Ctrl+' in
// "Статус" copies the status of the order above and Down posts it, which a
// SELECT on the server shows; with two frozen columns "Номер" and "Дата"
// stay while Right scrolls the others. Screenshots go to DIR (menu.png,
// tooltip.png, search.png, frozen.png). Prints each step and exits with 0
// when every check held.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhMenus.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

// Gives the first SQL line that starts with ORDER BY, or an empty string when no line does. The
// match is case-sensitive and looks only at the start of a line. The title click step compares
// this line before and after the click.
String OrderBy(TADOQuery* Q) {
  for (int i = 0; i < Q->SQL()->Count(); ++i)
    if (Q->SQL()->Strings(i).startsWith(QStringLiteral("ORDER BY"))) return Q->SQL()->Strings(i);
  return String();
}

// Null when no popup is open or the open one is not a QMenu. Once a submenu opens, Qt reports that
// submenu here, so the steps that need the top menu ask for its Handle() instead.
QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Finds by the start of the text and takes the first match. A null menu gives null, so a submenu
// that does not exist can be passed straight in.
QAction* ActionOf(QMenu* M, const String& Text) {
  if (!M) return nullptr;
  for (QAction* a : M->actions())
    if (a->text().startsWith(Text)) return a;
  return nullptr;
}

// actionGeometry() is in the menu's own coordinates, while the mouse needs screen ones. Neither
// pointer may be null.
QPoint ActionCentre(QMenu* M, QAction* A) { return M->mapToGlobal(M->actionGeometry(A).center()); }

}  // namespace

// Every step has a name, an action and a condition. The steps build on each other: the search
// relies on the ascending sort, and the SELECT on the order picked and posted before it.
int RunDataGridHintsWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const TestServer& Server,
                         const String& Db, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  // The field must have a column in the grid, because the callers use the result without a null
  // test.
  auto column = [&](const char* Name) -> TColumnEh* {
    return static_cast<TColumnEh*>(Grid->FindFieldColumn(QString::fromUtf8(Name)));
  };
  // Worked out anew at each call, so the number stays right after "Серийный номер" is hidden.
  auto rawCol = [&](const char* Name) { return Grid->ColumnIndexToGridCol(column(Name)->Index()); };
  // The screen point of a cell of the n-th shown order (1-based), DX from
  // its left edge.
  auto cellAt = [&](int RawCol, int Order, int Dx) {
    // Order 1 is the first row below the titles: with a TopDataOffset() of 1, order 2 is grid row
    // 2. A negative Dx means the middle of the cell: for a cell from 100 to 190, Dx 8 gives 108
    // and Dx -1 gives 145.
    const TRect r = Grid->CellRect(RawCol, Grid->TopDataOffset() + Order - 1);
    return Grid->Widget()->mapToGlobal(QPoint(Dx >= 0 ? r.Left + Dx : (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  auto field = [&](const char* Name) { return Orders->FieldByName(QString::fromUtf8(Name))->AsString(); };

  // The walk's settings: cells current one by one (no whole-row selection),
  // typing to find, the indicator menu, tool tips on the cut defects.
  Grid->SetOptions(Grid->Options() - dgRowSelect);
  Grid->SetOptionsEh(Grid->OptionsEh() + dghIncSearch);
  Grid->PopupMenuParams()->SetUseIndicatorMenu(true);
  column("defect")->SetToolTips(true);
  // The tool tip step counts on the second order's text being too long for this width.
  column("defect")->SetWidth(90);

  QElapsedTimer settle;
  // These locals carry values from one step to the next. The steps capture them by reference, so
  // they have to live until RunWalkSteps returns.
  String orderBy, aboveStatus;
  int orderId = 0, leftBefore = 0;
  TRect idRect, dateRect;
  std::vector<TWalkStep> steps = {
      {"the grid has the focus", [] { WalkKeys("ctrl+Home"); }, [&] { return Grid->Focused(); }},
      {"right click on the indicator title",
       [&] {
         // Column 0 of row 0 is the corner where the indicator column meets the title row.
         const TRect r = Grid->CellRect(0, 0);
         WalkRightClickAt(Grid->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
       },
       [&] { return ShownMenu() && ShownMenu() == DBGridEhIndicatorTitlePopupMenu()->Handle(); }},
      {"rest on \"Видимые столбцы\"",
       [&] {
         // A missing entry leaves the mouse where it is, and the step then fails on its condition,
         // since no submenu appears.
         if (QAction* a = ActionOf(ShownMenu(), QStringLiteral("Видимые столбцы")))
           WalkMouseMoveTo(ActionCentre(ShownMenu(), a));
       },
       [&] {
         QAction* a = ActionOf(DBGridEhIndicatorTitlePopupMenu()->Handle(), QStringLiteral("Видимые столбцы"));
         return a && a->menu() && a->menu()->isVisible();
       }},
      {"screenshot of the menu", [&] { WalkScreenShot(Dir + QStringLiteral("/menu.png")); }, [] { return true; }},
      {"click \"Устройство - Серийный номер\"",
       [&] {
         // Starts from the top menu again, because the active popup is now the submenu.
         QAction* a = ActionOf(DBGridEhIndicatorTitlePopupMenu()->Handle(), QStringLiteral("Видимые столбцы"));
         QMenu* list = a ? a->menu() : nullptr;
         if (QAction* serial = ActionOf(list, QStringLiteral("Устройство - Серийный номер"))) {
           WalkMouseMoveTo(ActionCentre(list, serial));
           WalkClickAt(ActionCentre(list, serial));
         }
       },
       [&] { return !column("serial")->Visible(); }},
      {"Escape closes the menu", [] { WalkKeys("Escape Escape"); }, [] { return ShownMenu() == nullptr; }},
      {"rest on the cut \"Неисправность\" of the second order",
       [&] { WalkMouseMoveTo(cellAt(rawCol("defect"), 2, 8)); },
       [&] {
         // The window is tested for null before its caption is read, as the condition may be asked
         // before a tip exists.
         TGridToolTipsWindowEh* tip = Grid->ToolTipsWindow();
         const bool ok = tip && tip->Visible() && tip->Widget()->isVisible() && tip->Caption().size() > 12;
         return ok;
       }},
      {"the tool tip lies over the cell",
       [&] {
         // The condition accepts the position only after 300 ms from here, so it judges the tip
         // once it has settled.
         settle.start();
         const QRect g = Grid->ToolTipsWindow()->Widget()->geometry();
         // TopDataOffset() + 1 is the second order's row, the one cellAt gave the mouse for order
         // 2.
         const TRect r = Grid->CellRect(rawCol("defect"), Grid->TopDataOffset() + 1);
         const TPoint cell = Grid->ClientToScreen(TPoint(r.Left, r.Top));
         std::printf("  tool tip: \"%s\" at %d,%d (%dx%d), the cell at %d,%d (%dx%d)\n",
                     qPrintable(Grid->ToolTipsWindow()->Caption()), g.x(), g.y(), g.width(), g.height(), cell.X, cell.Y,
                     r.Width(), r.Height());
       },
       [&] {
         const TRect r = Grid->CellRect(rawCol("defect"), Grid->TopDataOffset() + 1);
         // The tip is expected one pixel above the cell's top: a cell whose top is at 40 wants the
         // tip at 39, with the same left edge.
         const TPoint at = Grid->ClientToScreen(TPoint(r.Left, r.Top - 1));
         return settle.elapsed() > 300 && Grid->ToolTipsWindow()->Widget()->geometry().topLeft() == QPoint(at.X, at.Y);
       }},
      {"screenshot of the tool tip", [&] { WalkScreenShot(Dir + QStringLiteral("/tooltip.png")); },
       [] { return true; }},
      {"click the Номер title: ascending",
       [&] {
         // Kept before the click, since the condition wants a different ORDER BY line and one
         // without DESC.
         orderBy = OrderBy(Orders);
         const TRect r = Grid->CellRect(rawCol("id"), 0);
         WalkClickAt(Grid->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, r.Bottom - 6)));
       },
       [&] { return Orders->Active() && OrderBy(Orders) != orderBy && !OrderBy(Orders).contains("DESC"); }},
      {"click the first order's Модель", [&] { WalkClickAt(cellAt(rawCol("model"), 1, -1)); },
       [&] { return Orders->RecNo() == 1 && Grid->SelectedIndex() == column("model")->Index(); }},
      {"Ctrl+F and \"red\"",
       [&] {
         // The typed "red" is expected back as "Red", so the search has to ignore case and report
         // the text as the cell spells it.
         WalkKeys("ctrl+f");
         WalkType(QStringLiteral("red"));
       },
       [&] { return field("model") == QStringLiteral("Redmi Note 10") && Grid->InplaceSearchText() == "Red"; }},
      {"screenshot of the typed part", [&] { WalkScreenShot(Dir + QStringLiteral("/search.png")); },
       [] { return true; }},
      {"Ctrl+Enter: the next Redmi", [] { WalkKeys("ctrl+Return"); },
       [&] { return field("model") == QStringLiteral("Redmi 9") && Grid->InplaceSearching(); }},
      {"Escape ends the search", [] { WalkKeys("Escape"); }, [&] { return !Grid->InplaceSearching(); }},
      {"click the Статус of an order whose status differs from the one above",
       [&] {
         // Looks for neighbours with different statuses, since copying an equal one would prove
         // nothing. For order 4, First() and MoveBy(2) stand on order 3, whose status is read, and
         // Next() goes on to order 4. When orders 2 to 11 yield no such pair, orderId stays 0 and
         // the step fails.
         for (int order = 2; order < 12; ++order) {
           Orders->First();
           Orders->MoveBy(order - 2);
           const String above = field("status");
           Orders->Next();
           if (field("status") != above) {
             aboveStatus = above;
             orderId = Orders->FieldByName(QStringLiteral("id"))->AsInteger();
             // Turns the grid's current row back into the 1-based number cellAt takes. The loop's
             // own number would miss if the grid had scrolled.
             const int row = Grid->Row() - Grid->TopDataOffset() + 1;
             WalkClickAt(cellAt(rawCol("status"), row, -1));
             return;
           }
         }
       },
       [&] {
         return orderId > 0 && Orders->FieldByName(QStringLiteral("id"))->AsInteger() == orderId &&
                Grid->SelectedIndex() == column("status")->Index();
       }},
      {"Ctrl+' copies the status of the order above", [] { WalkKeys("ctrl+apostrophe"); },
       [&] { return Orders->State() == dsEdit && field("status") == aboveStatus; }},
      {"Down posts it", [] { WalkKeys("Down"); }, [&] { return Orders->State() == dsBrowse; }},
      {"SELECT shows the status posted",
       [&] {
         // Asks the server and not the dataset, whose own copy would show the new status even if
         // it had not reached the table.
         const TestServer::Result r =
             Server.Run({Db, QStringLiteral("-N"), QStringLiteral("-e"),
                         QStringLiteral("SELECT status FROM main WHERE id = %1").arg(orderId)});
         std::printf("  SELECT: order %d has \"%s\"\n", orderId, qPrintable(r.Output.trimmed()));
         // From here aboveStatus holds the verdict: empty when the server's value equals the
         // copied status, "differs" when it does not or the query failed.
         aboveStatus = r.Ok && r.Output.trimmed() == aboveStatus ? QString() : QStringLiteral("differs");
       },
       [&] { return aboveStatus.isEmpty(); }},
      {"two frozen columns",
       [&] {
         Grid->SetFrozenCols(2);
         WalkKeys("ctrl+Home");
       },
       [&] { return Grid->FixedColCount() == Grid->IndicatorOffset() + 2; }},
      {"Right scrolls past the frozen columns",
       [&] {
         // Both rectangles are taken before the keys. Afterwards they must be unchanged while
         // LeftCol() has grown, which shows that only the other columns moved.
         idRect = Grid->CellRect(rawCol("id"), 1);
         dateRect = Grid->CellRect(rawCol("date"), 1);
         leftBefore = Grid->LeftCol();
         WalkKeys("Right Right Right Right Right Right Right Right Right Right");
       },
       [&] {
         return Grid->LeftCol() > leftBefore && Grid->CellRect(rawCol("id"), 1) == idRect &&
                Grid->CellRect(rawCol("date"), 1) == dateRect;
       }},
      {"screenshot of the frozen columns", [&] { WalkScreenShot(Dir + QStringLiteral("/frozen.png")); },
       [] { return true; }},
  };
  // xdotool's keys go to whichever window has the focus, so the form and the grid must take it
  // before the first step.
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  // The model and status go in with one arg() call, so a "%" followed by a digit in the model is
  // not taken for a place to fill.
  RunWalkSteps(App, steps, check, [&] {
    return QStringLiteral("order %1 (%2, %3), column %4, search \"%5\"")
        .arg(Orders->RecNo())
        .arg(field("model"), field("status"))
        .arg(Grid->SelectedIndex())
        .arg(Grid->InplaceSearchText());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}
