// The screen rectangles of the shown forms and their named controls.

#include "app/UiMap.h"

#include "controls/EditButtonControl.h"
#include "controls/Listbox.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridColumns.h"
#include "grid/DBLookupGridEh.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/SpeedButton.h"
#include "preview/Workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

void AddRect(QStringList& Lines, const String& Name, TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint(0, 0));
  Lines << QStringLiteral("%1 %2 %3 %4 %5").arg(Name).arg(p.X).arg(p.Y).arg(C->Width()).arg(C->Height());
}

// The tab of each named page of a page control ("<form>.<page>.tab").
void AddTabs(QStringList& Lines, const String& Form, TPageControl* Pages) {
  QTabBar* tabs = Pages->Handle()->findChild<QTabBar*>();
  if (!tabs || !tabs->isVisible()) return;
  for (int i = 0; i < Pages->PageCount() && i < tabs->count(); ++i) {
    if (Pages->Pages(i)->Name().isEmpty()) continue;
    const QRect r = tabs->tabRect(i);
    const QPoint p = tabs->mapToGlobal(r.topLeft());
    Lines << QStringLiteral("%1.%2.tab %3 %4 %5 %6")
                 .arg(Form, Pages->Pages(i)->Name())
                 .arg(p.x())
                 .arg(p.y())
                 .arg(r.width())
                 .arg(r.height());
  }
}

// An item line: its rectangle on the screen and its text ("<list>.item x y w h text").
void AddItem(QStringList& Lines, const String& List, const QRect& R, const String& Text) {
  String text = Text;
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  Lines << QStringLiteral("%1.item %2 %3 %4 %5 %6")
               .arg(List)
               .arg(R.x())
               .arg(R.y())
               .arg(R.width())
               .arg(R.height())
               .arg(text);
}

// The data rows of a list grid that show, each with the texts of its
// visible columns joined by " | " ("<form>.<grid>.item").
void AddGridRows(QStringList& Lines, const String& Name, TCustomDBGridEh* Grid) {
  TAxisGridDataLinkEh* link = Grid->DataLink();
  if (!link || !link->Active()) return;
  for (int i = 0; i < link->RecordCount(); ++i) {
    const int row = Grid->TopDataOffset() + i;
    if (row > Grid->LastFullVisibleRow()) break;
    const TRect r = Grid->CellRect(0, row);
    const TPoint p = Grid->ClientToScreen(TPoint(0, r.Top));
    const TActiveRecordScope record(*link, i);
    QStringList texts;
    for (int c = 0; c < Grid->Columns()->Count(); ++c) {
      TColumnEh* column = Grid->Columns()->GetColumn(c);
      if (column->Visible()) texts << column->DisplayText();
    }
    AddItem(Lines, Name, QRect(p.X, p.Y, Grid->ClientWidth(), r.Height()), texts.join(QStringLiteral(" | ")));
  }
}

void CollectEditButtons(TWinControl* Parent, std::vector<TControl*>& Buttons) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (!c->Showing() || !c->Name().isEmpty()) continue;
    if (dynamic_cast<TEditButtonControlEh*>(c)) Buttons.push_back(c);
    else if (auto* w = dynamic_cast<TWinControl*>(c)) CollectEditButtons(w, Buttons);
  }
}

// The edit buttons of an edit box, from the left: "<form>.<control>.button1", ...
void AddEditButtons(QStringList& Lines, const String& Name, TWinControl* Edit) {
  std::vector<TControl*> buttons;
  CollectEditButtons(Edit, buttons);
  std::sort(buttons.begin(), buttons.end(), [](TControl* A, TControl* B) {
    return A->ClientToScreen(TPoint(0, 0)).X < B->ClientToScreen(TPoint(0, 0)).X;
  });
  for (size_t i = 0; i < buttons.size(); ++i)
    AddRect(Lines, Name + QStringLiteral(".button%1").arg(i + 1), buttons[i]);
}

// The page view of a report preview: where the pages show ("<form>.pages")
// and each page in view, its whole rectangle with its number
// ("<form>.pages.item x y w h 1").
void AddPreviewPages(QStringList& Lines, const String& Form, TfrxPreviewWorkspace* View) {
  if (View->IsThumbnail()) return;
  const TPoint o = View->ClientToScreen(TPoint(0, 0));
  const String name = Form + QStringLiteral(".pages");
  Lines << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(name)
               .arg(o.X)
               .arg(o.Y)
               .arg(View->ClientWidth())
               .arg(View->ClientHeight());
  for (int i = 0; i < View->PageList().Count(); ++i) {
    TRect r = View->PageList().GetPageBounds(i, View->ClientWidth(), View->Zoom(), View->RTLLanguage());
    r.Offset(-View->Offset().X, -View->Offset().Y);
    if (r.Bottom <= 0 || r.Top >= View->ClientHeight() || r.Right <= 0 || r.Left >= View->ClientWidth()) continue;
    AddItem(Lines, name, QRect(o.X + r.Left, o.Y + r.Top, r.Width(), r.Height()), QString::number(i + 1));
  }
}

void AddControls(QStringList& Lines, const String& Form, TWinControl* Parent) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (!c->Showing()) continue;
    if (!c->Name().isEmpty()) AddRect(Lines, Form + QLatin1Char('.') + c->Name(), c);
    // A control made without a name (the tool buttons of the report
    // preview) goes by its hint, while it is enabled.
    if (c->Name().isEmpty() && !c->Hint().isEmpty() && c->Enabled()) {
      const TPoint p = c->ClientToScreen(TPoint(0, 0));
      AddItem(Lines, Form + QStringLiteral(".hint"), QRect(p.X, p.Y, c->Width(), c->Height()), c->Hint());
    }
    // A push button made without a name (the print dialog's, the preview's
    // "Close") by its caption.
    if (c->Name().isEmpty() && (dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c)) &&
        !c->Caption().isEmpty() && c->Enabled()) {
      const TPoint p = c->ClientToScreen(TPoint(0, 0));
      AddItem(Lines, Form + QStringLiteral(".button"), QRect(p.X, p.Y, c->Width(), c->Height()), c->Caption());
    }
    if (!c->Name().isEmpty())
      if (auto* w = dynamic_cast<TWinControl*>(c)) AddEditButtons(Lines, Form + QLatin1Char('.') + c->Name(), w);
    if (!c->Name().isEmpty())
      if (auto* grid = dynamic_cast<TCustomDBGridEh*>(c)) AddGridRows(Lines, Form + QLatin1Char('.') + c->Name(), grid);
    if (auto* pages = dynamic_cast<TPageControl*>(c)) AddTabs(Lines, Form, pages);
    if (auto* view = dynamic_cast<TfrxPreviewWorkspace*>(c)) AddPreviewPages(Lines, Form, view);
    if (auto* w = dynamic_cast<TWinControl*>(c)) AddControls(Lines, Form, w);
  }
}

// The commands of a menu or a menu bar, each with its caption.
void AddActions(QStringList& Lines, const String& List, QWidget* Menu) {
  for (QAction* a : Menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    QRect r;
    if (auto* m = qobject_cast<QMenu*>(Menu)) r = m->actionGeometry(a);
    if (auto* b = qobject_cast<QMenuBar*>(Menu)) r = b->actionGeometry(a);
    if (r.isEmpty()) continue;
    // The caption as it shows: its underlined letter's mark left out.
    AddItem(Lines, List, QRect(Menu->mapToGlobal(r.topLeft()), r.size()), StripHotkey(a->text()));
  }
}

// A drop-down popup goes by the named control it was opened for:
// "<form>.<control>.list"; one of nobody's, "popup".
String PopupName(TControl* Popup) {
  for (TComponent* c = Popup; c; c = c->Owner()) {
    TComponent* owner = c->Owner();
    if (!c->Name().isEmpty() && dynamic_cast<TCustomForm*>(owner))
      return (owner->Name().isEmpty() ? owner->ClassName() : owner->Name()) + QLatin1Char('.') + c->Name() +
             QStringLiteral(".list");
  }
  return QStringLiteral("popup");
}

// The days of a drop-down calendar, each with its date ("yyyy-MM-dd"),
// found as the calendar lays out its month: its first row holds the days
// before the first of the month, a whole week of them when the month
// starts on the week's first day.
void AddCalendarDays(QStringList& Lines, const String& List, QCalendarWidget* Calendar) {
  auto* view = Calendar->findChild<QTableView*>();
  if (!view || !view->model()) return;
  const QDate first(Calendar->yearShown(), Calendar->monthShown(), 1);
  const bool weekNumbers = Calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader;
  const bool dayNames = Calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
  int column = (first.dayOfWeek() - int(Calendar->firstDayOfWeek()) + 7) % 7;
  if (column < 1) column += 7;
  const QDate start = first.addDays(-column);
  for (int row = dayNames ? 1 : 0; row < view->model()->rowCount(); ++row)
    for (int col = weekNumbers ? 1 : 0; col < view->model()->columnCount(); ++col) {
      const QRect r = view->visualRect(view->model()->index(row, col));
      if (r.isEmpty()) continue;
      const QDate day = start.addDays(7 * (row - (dayNames ? 1 : 0)) + col - (weekNumbers ? 1 : 0));
      AddItem(Lines, List, QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size()),
              day.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

// The rows of a drop-down list that show, with their texts.
void AddPopupRows(QStringList& Lines, const String& List, TControl* Popup) {
  if (auto* calendar = Popup->Widget() ? Popup->Widget()->findChild<QCalendarWidget*>() : nullptr) {
    AddCalendarDays(Lines, List, calendar);
    return;
  }
  if (auto* box = dynamic_cast<TCustomListboxEh*>(Popup)) {
    TStrings* items = box->Items();
    const int last = std::min(box->LastFullVisibleRow(), items ? items->Count() - 1 : -1);
    for (int i = std::max(box->TopIndex(), 0); i <= last; ++i) {
      const TRect r = box->ItemRect(i);
      const TPoint p = box->ClientToScreen(TPoint(r.Left, r.Top));
      AddItem(Lines, List, QRect(p.X, p.Y, r.Width(), r.Height()), items->Strings(i));
    }
    return;
  }
  auto* grid = dynamic_cast<TDBLookupGridEh*>(Popup);
  if (!grid || !grid->ListLink()->Active() || !grid->ListFieldObject()) return;
  TAxisGridDataLinkEh* link = grid->ListLink();
  for (int i = 0; i < link->RecordCount(); ++i) {
    const int row = grid->TopDataOffset() + i;
    if (row > grid->LastFullVisibleRow()) break;
    const TRect r = grid->CellRect(0, row);
    const TPoint p = grid->ClientToScreen(TPoint(0, r.Top));
    const TActiveRecordScope record(*link, i);
    AddItem(Lines, List, QRect(p.X, p.Y, grid->ClientWidth(), r.Height()), grid->ListFieldObject()->DisplayText());
  }
}

// The popups that show: drop-down lists (with their rows), drop-down forms
// and calendars, menus (with their commands); and the windows that are not
// forms: message boxes ("message", with their text) and the toolkit's own
// dialogs ("dialog", with their title and the text of their text field), with
// their buttons.
void AddPopups(QStringList& Lines) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (qobject_cast<QDialog*>(w) && !FindControl(w)) {
      const String name = qobject_cast<QMessageBox*>(w) ? QStringLiteral("message") : QStringLiteral("dialog");
      const QRect g = w->geometry();
      Lines << QStringLiteral("%1 %2 %3 %4 %5").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
      // What a message says, so that a walk that meets one can tell it; a
      // dialog's title (the window manager shows it on the window that has
      // the keyboard) and what its text field holds (a file dialog's name),
      // so that a walk sees where its keys go and what it typed there.
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        AddItem(Lines, QStringLiteral("message.text"), g, box->text());
      } else {
        AddItem(Lines, QStringLiteral("dialog.title"), g, w->windowTitle());
        auto* edit = qobject_cast<QLineEdit*>(w->focusWidget());
        if (!edit)
          for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isVisible()) {
              edit = e;
              break;
            }
        if (edit)
          AddItem(Lines, QStringLiteral("dialog.text"), QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()),
                  edit->text());
      }
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
          AddItem(Lines, name, QRect(b->mapToGlobal(QPoint(0, 0)), b->size()), b->text());
      continue;
    }
    if (qobject_cast<QMenu*>(w)) {
      Lines << QStringLiteral("menu %1 %2 %3 %4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
      AddActions(Lines, QStringLiteral("menu"), w);
      continue;
    }
    if (!IsPopupWindowHandle(w) && w->windowType() != Qt::Popup) continue;
    TControl* popup = FindControl(w);
    const String name = popup ? PopupName(popup) : QStringLiteral("popup");
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    Lines << QStringLiteral("%1 %2 %3 %4 %5").arg(name).arg(p.x()).arg(p.y()).arg(w->width()).arg(w->height());
    if (popup) AddPopupRows(Lines, name, popup);
  }
}

String UiMapText() {
  QStringList lines;
  for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (!form->Showing()) continue;
    // A form made without a name (the report preview, its dialogs) goes by
    // its class.
    const String name = form->Name().isEmpty() ? form->ClassName() : form->Name();
    AddRect(lines, name, form);
    AddControls(lines, name, form);
    if (QMenuBar* bar = form->Handle()->findChild<QMenuBar*>())
      if (bar->isVisible()) AddActions(lines, name + QStringLiteral(".menu"), bar);
  }
  AddPopups(lines);
  // The control that has the keyboard, by its name on its form.
  if (QWidget* focused = QApplication::focusWidget()) {
    TControl* c = nullptr;
    for (QWidget* w = focused; w && !c; w = w->parentWidget()) c = FindControlOfWidget(w);
    while (c && c->Name().isEmpty()) c = c->Parent();
    TCustomForm* form = c ? GetParentForm(c) : nullptr;
    if (c && form && c != form) {
      const TPoint p = c->ClientToScreen(TPoint(0, 0));
      const QRect r(p.X, p.Y, c->Width(), c->Height());
      AddItem(lines, QStringLiteral("focus"), r,
              (form->Name().isEmpty() ? form->ClassName() : form->Name()) + QLatin1Char('.') + c->Name());
      // A masked field's text is its secret: the map says only that it is
      // masked, never what was typed.
      const auto* edit = dynamic_cast<TCustomEdit*>(c);
      if (edit && !edit->PasswordChar().isNull())
        AddItem(lines, QStringLiteral("focus.masked"), r, String());
      else
        AddItem(lines, QStringLiteral("focus.text"), r, c->Caption());
    }
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace

void InstallUiMap() {
  const String path = qEnvironmentVariable("QUORVEL_UI_MAP");
  if (path.isEmpty()) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(50);
  auto last = std::make_shared<String>();
  QObject::connect(timer, &QTimer::timeout, [path, last] {
    const String text = UiMapText();
    if (text == *last) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    if (file.commit()) *last = text;
  });
  timer->start();
}
