// The orders grid's layout kept in a file between two runs of the program
// (uidemo --page datagrid --layout FILE), walked by the real mouse and keys
// through xdotool.
//
// --layoutwalk DIR: the "Сумма работ" title is dragged in front of
// "Дата", the "Модель" border is dragged wider, the "Статус" and "Бренд"
// titles are Ctrl+clicked (the query is sorted on the server by the marked
// columns), "Серийный номер" is hidden through the indicator title's menu;
// the window's picture goes to DIR/before.png, then Alt+F4 closes it and
// the layout is written to FILE. The program is started again with
// --layoutcheck DIR: it reads the layout, sorts the query as it was, saves
// DIR/after.png, which must equal before.png, prints its ORDER BY line,
// which must equal the first run's, and a double click on the "Модель"
// border fits the column to its longest model. Exits with 0 when every
// check held.
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMenus.h"
#include "grid/DBGridEhSelection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

// Stands outside the unnamed namespace, so other source files can link to it. An empty result
// means that the query has no line starting with ORDER BY.
String DataGridOrderByLine(TADOQuery* Q) {
  for (int i = 0; i < Q->SQL()->Count(); ++i)
    if (Q->SQL()->Strings(i).startsWith(QStringLiteral("ORDER BY"))) return Q->SQL()->Strings(i);
  return String();
}

namespace {

QMenu* ShownPopupMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Accepts a null menu, which lets the "Серийный номер" step pass on a submenu it did not find.
QAction* MenuActionOf(QMenu* M, const String& Text) {
  if (!M) return nullptr;
  for (QAction* a : M->actions())
    if (a->text().startsWith(Text)) return a;
  return nullptr;
}

QPoint MenuActionCentre(QMenu* M, QAction* A) { return M->mapToGlobal(M->actionGeometry(A).center()); }

// What both runs share: the form, grid and query, which it does not own, and the count of failed
// checks that decides the exit code.
struct TWalkContext {
  TForm* Form;
  TDBGridEh* Grid;
  TADOQuery* Orders;
  int Failures = 0;
  void Check(bool Ok, const QString& What) {
    std::printf("  %s %s\n", Ok ? "ok  " : "FAIL", qPrintable(What));
    // Output to a pipe or file is held in a buffer, so without the flush a step's line could
    // appear long after the step.
    std::fflush(stdout);
    if (!Ok) ++Failures;
  }
  TColumnEh* Column(const char* Name) const {
    return static_cast<TColumnEh*>(Grid->FindFieldColumn(QString::fromUtf8(Name)));
  }
  // Row 0 holds the titles. The rectangle is asked for at each call, so it follows a column that
  // was moved or resized.
  TRect Title(const char* Name) const { return Grid->CellRect(Grid->ColumnIndexToGridCol(Column(Name)->Index()), 0); }
  // A point of the title's own (lower) part, on the screen.
  QPoint TitlePoint(const char* Name, int Dx) const {
    // A Dx of 0 or more counts from the left edge, a negative one means the middle: for a title
    // from 200 to 300, Dx 6 gives 206 and Dx -1 gives 250.
    const TRect r = Title(Name);
    return Grid->Widget()->mapToGlobal(QPoint(Dx >= 0 ? r.Left + Dx : (r.Left + r.Right) / 2, r.Bottom - 6));
  }
  QString State() const {
    return QStringLiteral("Модель %1 px, %2").arg(Column("model")->Width()).arg(DataGridOrderByLine(Orders));
  }
};

// What the longest model of the query needs in the "Модель" column.
int LongestModelWidth(TDBGridEh* Grid, TADOQuery* Orders, TColumnEh* Model) {
  // The texts must be measured in the column's own font, or the result would not match the fitted
  // width.
  Grid->Canvas()->Font()->Assign(Model->Font());
  int widest = 0;
  // Keeps the grid from following the cursor through the whole query. The controls come back when
  // this object goes out of scope, after the bookmark has restored the current order.
  TControlsDisabled quiet(Orders);
  const TBookmark at = Orders->Bookmark();
  for (Orders->First(); !Orders->Eof(); Orders->Next())
    widest = std::max(widest, Grid->Canvas()->TextWidth(Orders->FieldByName(QStringLiteral("model"))->AsString()) + 5);
  Orders->GotoBookmark(at);
  // The title counts too: with a longest text of 110 px, 5 px added, and a title of 60 px the
  // result is 115. For an empty query it is the title's width alone.
  return std::max(widest, Grid->CalcTitleWidth(Model));
}

// Why is filled in on every path, also when the pictures are equal, because the caller prints it
// either way.
bool SameImages(const QString& A, const QString& B, QString& Why) {
  const QImage a(A), b(B);
  if (a.isNull() || b.isNull()) {
    Why = QStringLiteral("a picture is missing");
    return false;
  }
  // Has to come before the pixel loop, which uses one picture's size to read both.
  if (a.size() != b.size()) {
    Why = QStringLiteral("%1x%2 against %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    return false;
  }
  // One common format makes the pixel values comparable whatever format each file was loaded in.
  const QImage ca = a.convertToFormat(QImage::Format_RGB32), cb = b.convertToFormat(QImage::Format_RGB32);
  int differ = 0;
  for (int y = 0; y < ca.height(); ++y)
    for (int x = 0; x < ca.width(); ++x)
      if (ca.pixel(x, y) != cb.pixel(x, y)) ++differ;
  Why = QStringLiteral("%1 pixels differ").arg(differ);
  return differ == 0;
}

}  // namespace

// Changes the layout with the mouse, closes the window so that the layout is written, then starts
// the program again and compares its sort line and picture with those of this run.
int RunDataGridLayoutWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& LayoutFile,
                          const QString& Dir) {
  QDir().mkpath(Dir);
  // The last step takes the file's existence as proof that closing the window wrote it, so one
  // left by an earlier run must go first.
  QFile::remove(LayoutFile);
  TWalkContext w{Form, Grid, Orders};
  int totalIndex = 0, modelWidth = 0;
  String orderBy;
  QPoint from, to, border;
  QElapsedTimer settle;
  std::vector<TWalkStep> steps = {
      {"the grid has the focus", [] { WalkKeys("ctrl+Home"); }, [&] { return Grid->Focused(); }},
      {"press on the Сумма работ title and drag it over Дата",
       [&] {
         totalIndex = w.Column("total")->Index();
         // Both points are fixed before the press, as the release step needs the same target. It
         // lies 6 px inside the left edge of "Дата", so the drop falls in front of that column.
         from = w.TitlePoint("total", -1);
         to = w.TitlePoint("date", 6);
         WalkMouseDownAt(from);
         // The mouse travels in stages, as a user's does: from x 400 to x 106 it passes 380 and
         // 253.
         WalkMouseMoveTo(from - QPoint(20, 0));
         WalkMouseMoveTo((from + to) / 2);
         WalkMouseMoveTo(to);
         // The release is a step of its own, and half a second passes first so that the grid can
         // handle the moves.
         settle.start();
       },
       [&] { return settle.elapsed() > 500; }},
      {"release it in front of Дата", [&] { WalkMouseUpAt(to); },
       [&] { return w.Column("total")->Index() < totalIndex; }},
      {"drag the Модель title's border 40 px wider",
       [&] {
         modelWidth = w.Column("model")->Width();
         const TRect r = w.Title("model");
         // Right is just past the title, so the border is pressed on the title's last pixel.
         border = Grid->Widget()->mapToGlobal(QPoint(r.Right - 1, r.Bottom - 6));
         WalkMouseDownAt(border);
         WalkMouseMoveTo(border + QPoint(20, 0));
         // The drag covers 40 px in all, and the release step accepts a gain of 30 or more: a
         // column of 120 px must reach at least 150.
         WalkMouseMoveTo(border + QPoint(40, 0));
         settle.start();
       },
       [&] { return settle.elapsed() > 500; }},
      {"release the border", [&] { WalkMouseUpAt(border + QPoint(40, 0)); },
       [&] { return w.Column("model")->Width() >= modelWidth + 30; }},
      {"Ctrl+click the Статус title",
       [&] {
         // Kept so the condition can ask for both effects of the click: a sort marker on the title
         // and a changed query.
         orderBy = DataGridOrderByLine(Orders);
         WalkClickAtWith(w.TitlePoint("status", -1), "ctrl");
       },
       [&] { return w.Column("status")->Title()->SortMarker() != smNoneEh && DataGridOrderByLine(Orders) != orderBy; }},
      {"Ctrl+click the Бренд title",
       [&] {
         // Now holds the line that already sorts by "Статус", so the second click must change it
         // once more.
         orderBy = DataGridOrderByLine(Orders);
         WalkClickAtWith(w.TitlePoint("brand", -1), "ctrl");
       },
       [&] { return w.Column("brand")->Title()->SortMarker() != smNoneEh && DataGridOrderByLine(Orders) != orderBy; }},
      {"right click on the indicator title",
       [&] {
         const TRect r = Grid->CellRect(0, 0);
         WalkRightClickAt(Grid->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
       },
       [&] { return ShownPopupMenu() && ShownPopupMenu() == DBGridEhIndicatorTitlePopupMenu()->Handle(); }},
      {"rest on \"Видимые столбцы\"",
       [&] {
         if (QAction* a = MenuActionOf(ShownPopupMenu(), QStringLiteral("Видимые столбцы")))
           WalkMouseMoveTo(MenuActionCentre(ShownPopupMenu(), a));
       },
       [&] {
         QAction* a = MenuActionOf(DBGridEhIndicatorTitlePopupMenu()->Handle(), QStringLiteral("Видимые столбцы"));
         return a && a->menu() && a->menu()->isVisible();
       }},
      {"click \"Устройство - Серийный номер\"",
       [&] {
         QAction* a = MenuActionOf(DBGridEhIndicatorTitlePopupMenu()->Handle(), QStringLiteral("Видимые столбцы"));
         QMenu* list = a ? a->menu() : nullptr;
         if (QAction* serial = MenuActionOf(list, QStringLiteral("Устройство - Серийный номер"))) {
           WalkMouseMoveTo(MenuActionCentre(list, serial));
           WalkClickAt(MenuActionCentre(list, serial));
         }
       },
       [&] { return !w.Column("serial")->Visible(); }},
      {"Escape closes the menu", [] { WalkKeys("Escape Escape"); }, [&] { return ShownPopupMenu() == nullptr; }},
      // The press on the indicator title selected every order.
      {"Escape clears the selection, the first order current", [] { WalkKeys("Escape ctrl+Home"); },
       [&] { return Grid->Selection()->SelectionType() == gstNon && Orders->RecNo() == 1; }},
      {"the window's picture",
       [&] {
         // The picture is taken with no selection and the first order current. The second run must
         // photograph the same state, or the two would differ for reasons other than the layout.
         Grid->Repaint();
         const QImage img = Form->Handle()->grab().toImage();
         img.save(Dir + QStringLiteral("/before.png"));
         // Kept for the comparison with the line the second run prints.
         orderBy = DataGridOrderByLine(Orders);
         std::printf("  ORDER BY line: %s\n", qPrintable(orderBy));
       },
       [] { return true; }},
      {"Alt+F4 closes the window", [] { WalkKeys("alt+F4"); },
       [&] { return !Form->Visible() && QFile::exists(LayoutFile); }},
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(
      App, steps, [&](bool Ok, const QString& What) { w.Check(Ok, What); }, [&] { return w.State(); });
  // Stops here after a failure, since the file and picture of a broken walk are no measure for a
  // second run.
  if (w.Failures) {
    std::printf("some steps failed\n");
    return 1;
  }

  // The program again, over the same file.
  QProcess second;
  // Only the error output passes straight through. The standard output stays readable here,
  // because the ORDER BY line is looked for in it.
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Gets the same DIR, so that after.png lands beside before.png.
  second.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--page"), QStringLiteral("datagrid"), QStringLiteral("--layout"), LayoutFile,
                QStringLiteral("--layoutcheck"), Dir});
  // Waits two minutes at most.
  second.waitForFinished(120000);
  const QString out = QString::fromUtf8(second.readAllStandardOutput());
  std::printf("%s", qPrintable(out));
  w.Check(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
          QStringLiteral("the second run's checks"));
  // The line break belongs to the text searched for: without it "ORDER BY a" would also be found
  // in "ORDER BY a, b".
  w.Check(out.contains(QStringLiteral("ORDER BY line: ") + orderBy + QLatin1Char('\n')),
          QStringLiteral("the same ORDER BY line"));
  QString why;
  // A statement of its own, because why must be filled before the message is built, and C++ does
  // not fix the order in which a call's arguments are evaluated.
  const bool same = SameImages(Dir + QStringLiteral("/before.png"), Dir + QStringLiteral("/after.png"), why);
  w.Check(same, QStringLiteral("the same picture (%1)").arg(why));
  std::printf("%s\n", w.Failures ? "some steps failed" : "every step held");
  return w.Failures ? 1 : 0;
}

// Runs in the second process. The picture comes before the double click, which changes the width
// of "Модель" and would spoil the comparison.
int RunDataGridLayoutCheck(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir) {
  TWalkContext w{Form, Grid, Orders};
  int longest = 0;
  std::vector<TWalkStep> steps = {
      {"the grid has the focus", [] { WalkKeys("ctrl+Home"); },
       [&] { return Grid->Focused() && Orders->RecNo() == 1; }},
      {"the window's picture",
       [&] {
         Grid->Repaint();
         const QImage img = Form->Handle()->grab().toImage();
         img.save(Dir + QStringLiteral("/after.png"));
         // The first run searches for this exact wording, so the two must change together.
         std::printf("  ORDER BY line: %s\n", qPrintable(DataGridOrderByLine(Orders)));
       },
       [] { return true; }},
      {"double click on the Модель title's border",
       [&] {
         // Worked out from the query's own values before the click, so the grid's fitted width is
         // held against an independent figure, to the pixel.
         longest = LongestModelWidth(Grid, Orders, w.Column("model"));
         const TRect r = w.Title("model");
         const QPoint border = Grid->Widget()->mapToGlobal(QPoint(r.Right - 1, r.Bottom - 6));
         // The xdotool click below names no place and presses wherever the pointer is, so the
         // mouse must be on the border first.
         WalkMouseMoveTo(border);
         // Both clicks come from one xdotool call, 80 ms apart, so that they count as a double
         // click.
         QProcess::execute(QStringLiteral("xdotool"),
                           {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
       },
       [&] { return w.Column("model")->Width() == longest; }},
      {"the fitted column's picture", [&] { WalkScreenShot(Dir + QStringLiteral("/fitted.png")); },
       [] { return true; }},
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(
      App, steps, [&](bool Ok, const QString& What) { w.Check(Ok, What); },
      [&] { return QStringLiteral("%1; the longest model needs %2 px").arg(w.State()).arg(longest); });
  // The first run reads this as the exit code and counts anything but 0 as a failed check.
  return w.Failures ? 1 : 0;
}
