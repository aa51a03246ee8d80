// The orders grid filtered through its filter row by real clicks and keys:
// xdotool moves the mouse, clicks and types into the X server, which gives
// them to the windows as it gives the user's. A pattern typed into the
// "Модель" cell and Enter; two brands ticked in the "Бренд" cell's list,
// the list closed and Enter; Ctrl+A, Delete and Enter clear a cell; End
// at the end of a text goes to the last filter cell, scrolled into view
// (Ctrl+Home back to the first); "(Условие...)" of the model's list, "содержит"
// and a text in the dialog and OK. After each the query's filter line is
// printed and every shown order is checked against the condition.
// Screenshots go to DIR (list.png with the brand list open, dialog.png).
// Prints each step and exits with 0 when every check held.
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "grid/InplaceFilterEdit.h"
#include "gridtools/DBGridEhSimpleFilterDialog.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The Qt combo box under a combo box control.
QComboBox* ComboOf(TControl* C) {
  // The control's widget may be the combo box itself or only contain it. The result is null when
  // neither holds.
  if (auto* combo = qobject_cast<QComboBox*>(C->Widget())) return combo;
  return C->Widget()->findChild<QComboBox*>();
}

// The first line of the query's text that starts with the filter marker, or an empty string when
// there is none. The steps compare it before and after their keys to see that the filter changed.
String FilterLine(TADOQuery* Q) {
  for (int i = 0; i < Q->SQL()->Count(); ++i)
    if (Q->SQL()->Strings(i).startsWith(SQLFilterMarker)) return Q->SQL()->Strings(i);
  return String();
}

// Every shown order satisfies Pred (and there is at least one).
bool EveryRow(TDataSet* D, const std::function<bool(TDataSet*)>& Pred) {
  // No rows counts as a failure; otherwise a filter that hides every order would pass any
  // condition.
  if (!D->Active() || D->RecordCount() == 0) return false;
  bool all = true;
  for (D->First(); !D->Eof(); D->Next()) all = all && Pred(D);
  // Leaves the first order current instead of the end of the data, since the grid shows this same
  // dataset.
  D->First();
  return all;
}

}  // namespace

int RunDataGridFilterWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  // Looks only among the visible columns; null when the field has none there.
  auto column = [&](const char* Name) -> TColumnEh* {
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i)
      if (Grid->VisibleColumn(i)->FieldName() == QString::fromUtf8(Name)) return Grid->VisibleColumn(i);
    return nullptr;
  };
  auto clickFilterCell = [&](const char* Name) {
    TColumnEh* c = column(Name);
    if (!c) return;
    int data = 0;
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i)
      if (Grid->VisibleColumn(i) == c) data = i;
    // CellRect wants a raw column, so the index among the visible columns is converted first. The
    // filter row is the one directly above the first data row, hence TopDataOffset() - 1.
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(data), Grid->TopDataOffset() - 1);
    WalkClickOn(Grid, r.Left + 8, (r.Top + r.Bottom) / 2);
  };
  // Visible over the right column is not enough: without the focus, the keys of the next step
  // would go elsewhere.
  auto editing = [&](const char* Name) {
    return Grid->FilterEdit() && Grid->FilterEdit()->Visible() && Grid->FilterEdit()->Column() == column(Name) &&
           Grid->FilterEdit()->Focused();
  };
  // The last and the first column that can be filtered.
  auto lastFilterColumn = [&]() -> const char* {
    // Static, so the returned pointer stays valid after the lambda ends. The next call overwrites
    // the bytes.
    static QByteArray name;
    for (int i = Grid->VisibleColumnCount() - 1; i >= 0; --i)
      if (Grid->CanFilterCol(i)) return (name = Grid->VisibleColumn(i)->FieldName().toUtf8()).constData();
    return nullptr;
  };
  auto firstFilterCol = [&] {
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i)
      if (Grid->CanFilterCol(i)) return i;
    // No visible column can be filtered.
    return -1;
  };
  // The editor shows whole inside the grid, over its column's filter cell.
  auto editorShows = [&] {
    TInplaceFilterEditEh* e = Grid->FilterEdit();
    if (!e || !e->Visible() || !e->Column()) return false;
    int data = -1;
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i)
      if (Grid->VisibleColumn(i) == e->Column()) data = i;
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(data), Grid->TopDataOffset() - 1);
    const TRect edit = e->BoundsRect();
    // The cell must lie wholly within the grid's width: one from 780 to 900 in a client width of
    // 850 fails. The 20 pixel minimum rejects a mere sliver, and a point 2 pixels inside the
    // editor's corner shows that it sits over this cell and not over a neighbour.
    return cell.Width() > 20 && cell.Left >= 0 && cell.Right <= Grid->ClientWidth() && edit.Width() > 20 &&
           cell.Contains(TPoint(edit.Left + 2, edit.Top + 2));
  };
  // Taken before any step filters the query; clearing the model's filter must bring back exactly
  // this number.
  const int allOrders = Orders->RecordCount();
  // Null unless the list is dropped at this moment, so the steps test the result before they use
  // it.
  auto list = [&]() -> TPopupListboxEh* {
    return Grid->FilterEdit() && Grid->FilterEdit()->ListVisible() ? Grid->FilterEdit()->GetPopupListbox() : nullptr;
  };
  // Clicks the first item whose text is exactly Text. Without a list or a match nothing is
  // clicked, and the step's own condition has to show it.
  auto clickItem = [&](const String& Text) {
    TPopupListboxEh* l = list();
    if (!l) return;
    for (int i = 0; i < l->Count(); ++i)
      if (l->Items()->Strings(i) == Text) {
        const TRect r = l->ItemRect(i);
        WalkClickOn(l, r.Left + 30, (r.Top + r.Bottom) / 2);
        return;
      }
  };
  String line;
  // True once for each change of the filter line: it stores the new line, so a second call is
  // false until the line changes again. An action therefore records the line before it sends its
  // keys. The query must also be open, because the new text alone does not show that the orders
  // were fetched again.
  auto reopened = [&] {
    const String now = FilterLine(Orders);
    if (now == line || !Orders->Active()) return false;
    line = now;
    std::printf("  filter line: %s (%d orders)\n", qPrintable(line), Orders->RecordCount());
    return true;
  };
  // Filled when the step that ticks the brands runs and read again by the later check of the rows.
  QStringList brands;
  // The steps depend on their order, each starting from the cell, list or dialog the one before
  // left open. Those with an empty action only check what the previous step brought about.
  std::vector<TWalkStep> steps = {
      {"the grid has the focus", [] {}, [&] { return Grid->Focused(); }},
      {"click the Модель filter cell", [&] { clickFilterCell("model"); }, [&] { return editing("model"); }},
      {"type a pattern and Enter",
       [&] {
         line = FilterLine(Orders);
         WalkType(QStringLiteral("~%a%"));
         WalkKeys("Return");
       },
       [&] { return reopened(); }},
      {"only models with an a", [] {},
       [&] {
         // Case is ignored, so a model with a capital A passes as well.
         return EveryRow(Orders, [](TDataSet* D) {
           return D->FieldByName("model")->AsString().contains(QLatin1Char('a'), Qt::CaseInsensitive);
         });
       }},
      {"clear the model's filter by Ctrl+A, Delete and Enter: every order again",
       [&] {
         line = FilterLine(Orders);
         WalkKeys("ctrl+a Delete Return");
       },
       [&] { return reopened() && Grid->FilterEdit()->Text().isEmpty() && Orders->RecordCount() == allOrders; }},
      {"End at the end of the (empty) text: the last filter cell, scrolled into view", [&] { WalkKeys("End"); },
       [&] { return lastFilterColumn() && editing(lastFilterColumn()) && editorShows(); }},
      {"Ctrl+Home: back to the first filter cell, which shows", [&] { WalkKeys("ctrl+Home"); },
       [&] {
         return Grid->FilterCol() >= 0 && Grid->FilterEdit()->Column() == Grid->VisibleColumn(firstFilterCol()) &&
                editorShows() && Grid->FilterEdit()->Focused();
       }},
      {"screenshot of the first filter cell", [&] { WalkScreenShot(Dir + QStringLiteral("/home.png")); },
       [] { return true; }},
      {"click the Бренд filter cell", [&] { clickFilterCell("brand"); }, [&] { return editing("brand"); }},
      {"drop its list", [] { WalkKeys("alt+Down"); }, [&] { return list() && list()->Showing(); }},
      {"tick two brands",
       [&] {
         TPopupListboxEh* l = list();
         // Takes the first two entries that are data and have a text, passing over the list's
         // command entries and blanks. The names are gathered before the first click, so ticking
         // cannot change the choice.
         for (int i = 0; l && i < l->Count() && brands.size() < 2; ++i)
           if (l->Items()->Objects(i) == PopupListboxItemEhData && !l->Items()->Strings(i).isEmpty())
             brands << l->Items()->Strings(i);
         for (const QString& b : brands) clickItem(b);
       },
       [&] {
         // Ticking already changes the column's expression while the list is open; the query's
         // filter line is checked only after Enter.
         return brands.size() == 2 && column("brand")->STFilter()->ExpressionStr().startsWith(QStringLiteral("in ("));
       }},
      {"screenshot of the open list", [&] { WalkScreenShot(Dir + QStringLiteral("/list.png")); }, [] { return true; }},
      {"close the list and Enter",
       [&] {
         // Escape closes the list and Return then applies the ticks, which have to survive the
         // Escape for the filter line to change.
         line = FilterLine(Orders);
         WalkKeys("Escape Return");
       },
       [&] { return reopened(); }},
      {"only the two brands", [] {},
       [&] {
         // Checks that no other brand is shown, not that both brands occur.
         return EveryRow(Orders, [&](TDataSet* D) { return brands.contains(D->FieldByName("brand")->AsString()); });
       }},
      {"clear the brands",
       [&] {
         line = FilterLine(Orders);
         WalkKeys("ctrl+a BackSpace Return");
       },
       [&] { return reopened(); }},
      {"back to the Модель cell and drop its list",
       [&] {
         clickFilterCell("model");
         WalkKeys("alt+Down");
       },
       [&] { return editing("model") && list() && list()->Showing(); }},
      {"pick (Условие...)", [&] { clickItem(QStringLiteral("(Условие...)")); },
       [&] { return DBGridEhSimpleFilterDialog && DBGridEhSimpleFilterDialog->Showing(); }},
      {"open the operator list",
       [&] {
         TDBGridEhSimpleFilterDialog* d = DBGridEhSimpleFilterDialog;
         // The click lands on the Qt combo box inside the control, so the condition asks that
         // box's own view whether the list is open.
         WalkClickOn(d->ComboBox1, d->ComboBox1->Width() / 2, d->ComboBox1->Height() / 2);
       },
       [&] { return ComboOf(DBGridEhSimpleFilterDialog->ComboBox1)->view()->isVisible(); }},
      {"choose содержит",
       [&] {
         QComboBox* combo = ComboOf(DBGridEhSimpleFilterDialog->ComboBox1);
         const int row = combo->findText(QStringLiteral("содержит"));
         QAbstractItemView* view = combo->view();
         // The row is scrolled into view first, because its rectangle is a usable click target
         // only while it shows. The rectangle is in viewport coordinates, so the viewport and not
         // the view maps it to the screen.
         view->scrollTo(view->model()->index(row, 0));
         const QPoint p = view->viewport()->mapToGlobal(view->visualRect(view->model()->index(row, 0)).center());
         WalkClickAt(p);
       },
       [&] {
         TComboBox* c = DBGridEhSimpleFilterDialog->ComboBox1;
         // The index is -1 while nothing is chosen and must not reach Strings.
         return c->ItemIndex() >= 0 && c->Items()->Strings(c->ItemIndex()) == QStringLiteral("содержит");
       }},
      {"type a text",
       [&] {
         TDBGridEhSimpleFilterDialog* d = DBGridEhSimpleFilterDialog;
         // The click near the left edge moves the focus from the operator box to the text box;
         // without it the text would be typed into the wrong control.
         WalkClickOn(d->DBComboBoxEh1, 10, d->DBComboBoxEh1->Height() / 2);
         WalkType(QStringLiteral("on"));
       },
       [&] { return DBGridEhSimpleFilterDialog->DBComboBoxEh1->Text() == QStringLiteral("on"); }},
      {"screenshot of the dialog", [&] { WalkScreenShot(Dir + QStringLiteral("/dialog.png")); }, [] { return true; }},
      {"OK",
       [&] {
         // Recorded before OK but compared only in the next step, after Enter. This step's
         // condition just waits for the dialog to go, so the change is noticed there whichever of
         // the two actions brings it.
         line = FilterLine(Orders);
         TDBGridEhSimpleFilterDialog* d = DBGridEhSimpleFilterDialog;
         WalkClickOn(d->bOk, d->bOk->Width() / 2, d->bOk->Height() / 2);
       },
       [&] { return !DBGridEhSimpleFilterDialog->Showing(); }},
      {"Enter", [&] { WalkKeys("Return"); }, [&] { return reopened(); }},
      {"only models that contain on", [] {},
       [&] {
         return EveryRow(Orders, [](TDataSet* D) {
           return D->FieldByName("model")->AsString().contains(QStringLiteral("on"), Qt::CaseInsensitive);
         });
       }},
  };
  // Describes where the filter row stands. The editor may not exist yet, so it is tested before
  // its focus is asked for.
  auto state = [&] {
    return QStringLiteral("filter row %1, cell %2, editor %3")
        .arg(Grid->FilterEditMode())
        .arg(Grid->FilterCol())
        .arg(Grid->FilterEdit() && Grid->FilterEdit()->Focused());
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(App, steps, check, state);
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}
