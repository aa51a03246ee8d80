// The data grid's row panels over the demo shop's repair orders:
//
// - above, the orders list with a row detail panel: the +/- sign at the
//   left of an order opens, under it, the order's defect and comment; the
//   bar at the panel's bottom sizes it (40 to 220 pixels);
// - below, the same orders in row-panel mode, two lines per order: number,
//   client and brand on the first line, model and status on the second, the
//   date beside both; a title dragged to another line moves its column
//   there.
//
//   uidemo --page rowpanels [--screenshot FILE] [--walk DIR]
//
// --walk DIR drives it through the desktop by the real mouse and keys: the
// second order's sign is clicked, the panel's bar dragged lower, Ctrl+Down
// goes into the panel and Ctrl+Up back, the "Статус" title of the lower grid
// is dragged up to the first line behind "Бренд". Screenshots go to DIR
// (detail.png, sized.png, rowpanel.png, moved.png). Prints each step and
// exits with 0 when every check held.
#include "grid/DBGridEh.h"
#include "grid/GridRowPanel.h"
#include "grid/RowDetailPanel.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/dbstd/DBMemo.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Label.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The left joins keep orders that have no brand or client; those fields are then null. The aliases
// give the two name columns distinct field names, which the column lists below rely on, and the
// descending id puts the highest order number in record 1.
String RowPanelOrdersSQL() {
  return QStringList{QStringLiteral("SELECT m.id, m.date, c.name AS client, b.name AS brand, m.model, m.status,"),
                     QStringLiteral("  m.defect, m.comment"),
                     QStringLiteral("FROM main AS m"),
                     QStringLiteral("LEFT JOIN brand AS b ON m.brand_id=b.id"),
                     QStringLiteral("LEFT JOIN client AS c ON m.client_id=c.id"),
                     QStringLiteral("ORDER BY m.id DESC")}
      .join(QStringLiteral("\r\n"));
}

// One grid column to build. Line is the zero-based line inside a row and Lines the number of lines
// the cell covers: date with 0, 2 in the lower grid starts on the first line and spans both, while
// status with 1, 1 sits on the second.
struct TColumnSpec {
  const char* Field;
  const char* Title;
  int Width;
  int Line;
  int Lines;
};

// Columns are appended, so the order of the specs is the order of the columns. Captions go through
// fromUtf8 because they are Cyrillic literals.
TColumnEh* AddPanelColumn(TDBGridEh* Grid, const TColumnSpec& S) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName(QString::fromUtf8(S.Field));
  c->Title()->SetCaption(QString::fromUtf8(S.Title));
  c->SetWidth(S.Width);
  c->SetInRowLinePos(S.Line);
  c->SetInRowLineHeight(S.Lines);
  return c;
}

TDBGridEh* MakeGrid(TForm* Form, TDataSource* Source) {
  auto* grid = new TDBGridEh(Form);
  grid->SetParent(Form);
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                  dgAlwaysShowSelection, dgCancelOnExit});
  // Moving columns has to stay enabled: the last walk steps drag a title to another line.
  grid->SetOptionsEh(TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghColumnResize, dghColumnMove});
  grid->SetDataSource(Source);
  return grid;
}

}  // namespace

// Returns 2 when the database can't be reached or the query fails, 1 when a walk step failed and 0
// when all held; without --walk the result comes from ShowDemoPage.
int RunRowPanelsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  // Dates as the shop's machines write them.
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  QString shot, walk;
  for (int i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--walk")) walk = args[i + 1];
  }
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(40, 40, 980, 640);
  form->SetCaption(QString::fromUtf8("Заказы: панели строк"));

  TestServer server;
  // Probe answers with the reason for a failure; an empty string means the server can be used.
  if (String why = server.Probe(); !why.isEmpty()) {
    std::fprintf(stderr, "uidemo: the page needs the database server: %s\n", qPrintable(why));
    return 2;
  }
  // Only an unset variable falls back to the default database name; one that is set but empty is
  // passed on as it is.
  const char* name = std::getenv("QUORVEL_DB_NAME");
  auto* conn = new TADOConnection(form);
  conn->SetLoginPrompt(false);
  conn->SetConnectionString(ADOConnectionString(server.Settings(name ? QString::fromUtf8(name) : "morwick")));
  auto* orders = new TADOQuery(form);
  orders->SetConnection(conn);
  orders->SQL()->SetText(RowPanelOrdersSQL());
  try {
    orders->Open();
  } catch (Exception& E) {
    std::fprintf(stderr, "uidemo: %s\n", qPrintable(E.Message()));
    return 2;
  }
  // Both grids and the two memos share this source and so one current record: choosing an order in
  // either grid moves the other and changes the memo texts.
  auto* source = new TDataSource(form);
  source->SetDataSet(orders);

  // The orders list with the detail panel.
  TDBGridEh* list = MakeGrid(form, source);
  list->SetBounds(8, 8, 964, 300);
  for (const TColumnSpec& s : {TColumnSpec{"id", "Номер", 60, 0, 1}, TColumnSpec{"date", "Дата", 130, 0, 1},
                               TColumnSpec{"client", "Клиент", 200, 0, 1}, TColumnSpec{"brand", "Бренд", 110, 0, 1},
                               TColumnSpec{"model", "Модель", 170, 0, 1}, TColumnSpec{"status", "Статус", 110, 0, 1}})
    AddPanelColumn(list, s);
  TRowDetailPanelEh* detail = list->RowDetailPanel();
  detail->SetActive(true);
  // The memos end at 22 + 56 = 78 pixels, so they fit into 96. The walk drags the bar 60 lower, to
  // 156, which stays under the maximum of 220; a larger start height or a lower maximum could
  // break that step's check.
  detail->SetHeight(96);
  detail->SetMinHeight(40);
  detail->SetMaxHeight(220);
  detail->SetVertSizing(true);
  TRowDetailPanelControlEh* panel = list->RowDetailPanelControl();
  // Puts a caption with a memo under it into the detail panel. The form owns both, but the panel
  // is their parent, so they show and hide with it. At 360 pixels wide, the memo at 8 ends at 368
  // and the next starts at 376.
  auto addMemo = [&](const char* Caption, const char* Field, int Left) {
    auto* label = new TLabel(form);
    label->SetParent(panel);
    label->SetCaption(QString::fromUtf8(Caption));
    label->SetBounds(Left, 4, 200, 16);
    auto* memo = new TDBMemo(form);
    memo->SetParent(panel);
    memo->SetDataSource(source);
    memo->SetDataField(QString::fromUtf8(Field));
    memo->SetBounds(Left, 22, 360, 56);
    return memo;
  };
  TDBMemo* defect = addMemo("Неисправность", "defect", 8);
  addMemo("Комментарий", "comment", 376);
  // The walk expects Ctrl+Down to put the focus into this memo.
  detail->SetActiveControl(defect);

  // The same orders, two lines each.
  TDBGridEh* panels = MakeGrid(form, source);
  // The list ends at 308, so this grid starts after a gap of 8 and ends at 632, leaving 8 of the
  // form's 640.
  panels->SetBounds(8, 316, 964, 316);
  // The widths make both lines equally long beside the date: 60 + 230 + 120 = 410 above and 290 +
  // 120 = 410 below, so status stands right under brand.
  for (const TColumnSpec& s : {TColumnSpec{"date", "Дата", 130, 0, 2}, TColumnSpec{"id", "Номер", 60, 0, 1},
                               TColumnSpec{"client", "Клиент", 230, 0, 1}, TColumnSpec{"brand", "Бренд", 120, 0, 1},
                               TColumnSpec{"model", "Модель", 290, 1, 1}, TColumnSpec{"status", "Статус", 120, 1, 1}})
    AddPanelColumn(panels, s);
  panels->RowPanel()->SetActive(true);

  // A returned value ends the page with that exit code; an empty one lets the walk below go on.
  // The callback opens the detail panel.
  if (const std::optional<int> done =
          ShowDemoPage(app, form, list, !walk.isEmpty(), shot, [&] { detail->SetVisible(true); }))
    return *done;
  // The cast holds because AddPanelColumn creates the columns as TColumnEh. The callers use the
  // result without a null check, so the field must be among the grid's columns.
  auto findColumn = [&](TDBGridEh* Grid, const char* Field) -> TColumnEh* {
    return static_cast<TColumnEh*>(Grid->FindFieldColumn(QString::fromUtf8(Field)));
  };

  QDir().mkpath(walk);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  // The walk drives the real mouse, which needs desktop coordinates, while the grids and the panel
  // give positions relative to themselves.
  auto onScreen = [](TControl* C, int X, int Y) { return C->Widget()->mapToGlobal(QPoint(X, Y)); };
  auto shotTo = [&](const char* File) { WalkScreenShot(QDir(walk).filePath(QString::fromUtf8(File))); };
  // TopDataOffset skips the title row, so one more is the second order. This matches RecNo 2 only
  // while the list stands at its top.
  const int secondRow = list->TopDataOffset() + 1;
  // These variables outlive the single steps: one step fills them and later ones read them through
  // the captured references, so the steps can't be reordered freely.
  int heightBefore = 0;
  QPoint bar;
  TColumnEh* status = findColumn(panels, "status");
  QPoint statusFrom, statusTo;
  std::vector<TWalkStep> steps = {
      {"click the second order's sign",
       [&] {
         // Half a standard row height is used instead of half the cell, so the click stays on the
         // order's first line however tall the row is. The closing step aims the same way.
         const TRect r = list->CellRect(list->IndicatorOffset(), secondRow);
         WalkClickAt(onScreen(list, r.Left + 9, r.Top + list->StdDefaultRowHeight() / 2));
       },
       [&] { return detail->Visible() && panel->Visible() && orders->RecNo() == 2; }},
      {"the defect shows in the panel", [&] { shotTo("detail.png"); },
       [&] { return defect->Text() == orders->FieldByName("defect")->AsString(); }},
      {"press the panel's sizing bar",
       [&] {
         // The height is noted before the press, as the next two checks compare with it plus 60.
         heightBefore = panel->Height();
         // The sizing bar lies below the panel's client area, so the point is half a bar's height
         // past ClientHeight.
         bar = onScreen(panel, 60, panel->ClientHeight() + detail->SizingBarHeight() / 2);
         WalkMouseDownAt(bar);
       },
       [&] { return panel->SizingBarDragging(); }},
      {"drag it 60 pixels lower", [&] { WalkMouseMoveTo(bar + QPoint(0, 60)); },
       [&] { return detail->Height() == heightBefore + 60; }},
      {"release the bar", [&] { WalkMouseUpAt(bar + QPoint(0, 60)); },
       [&] { return !panel->SizingBarDragging() && panel->Height() == heightBefore + 60; }},
      {"screenshot of the sized panel", [&] { shotTo("sized.png"); }, [] { return true; }},
      {"Ctrl+Down goes into the panel", [&] { WalkKeys("ctrl+Down"); }, [&] { return defect->Focused(); }},
      {"Ctrl+Up comes back to the list", [&] { WalkKeys("ctrl+Up"); }, [&] { return list->Focused(); }},
      {"the sign closes the panel",
       [&] {
         const TRect r = list->CellRect(list->IndicatorOffset(), secondRow);
         WalkClickAt(onScreen(list, r.Left + 9, r.Top + list->StdDefaultRowHeight() / 2));
       },
       [&] { return !detail->Visible() && !panel->Visible(); }},
      {"screenshot of the row panel", [&] { shotTo("rowpanel.png"); }, [] { return true; }},
      {"press the \"Статус\" title on the second line",
       [&] {
         // Row 0 holds the titles. Placements are offsets inside this one cell, so its corner is
         // added to each of them.
         const TRect t = panels->CellRect(panels->IndicatorOffset(), 0);
         const TColumnEhInRowPanelPlacement& pl = status->RowPlacement();
         statusFrom = onScreen(panels, t.Left + pl.Left + pl.Width / 2, t.Top + pl.Top + pl.Height / 2);
         TColumnEh* brand = findColumn(panels, "brand");
         const TColumnEhInRowPanelPlacement& bp = brand->RowPlacement();
         // The target is 30 pixels past the right edge of the brand title, at the middle of its
         // height, so the drop falls behind it on the first line.
         statusTo = onScreen(panels, t.Left + bp.Left + bp.Width + 30, t.Top + bp.Top + bp.Height / 2);
         WalkMouseDownAt(statusFrom);
       },
       [&] { return panels->MouseCapture(); }},
      {"drag it up behind \"Бренд\"",
       [&] {
         // A short move near the pressed point comes first, so the grid sees the drag begin on the
         // title before the pointer jumps to the target.
         WalkMouseMoveTo(statusFrom + QPoint(10, -4));
         WalkMouseMoveTo(statusTo);
       },
       [&] { return panels->MouseCapture(); }},
      {"drop it", [&] { WalkMouseUpAt(statusTo); },
       [&] { return status->InRowLinePos() == 0 && !panels->MouseCapture(); }},
      {"screenshot of the moved title", [&] { shotTo("moved.png"); }, [] { return true; }},
  };
  // The window is activated and the list focused first, because the Ctrl+Down step sends real
  // keys, which go to whatever has the focus.
  form->Handle()->activateWindow();
  list->SetFocus();
  // The last callback describes the current state in words: the order, the panel's height and
  // whether it is open, and the line of the status column.
  RunWalkSteps(app, steps, check, [&] {
    return QStringLiteral("order %1, panel %2 px %3, Статус on line %4")
        .arg(orders->RecNo())
        .arg(panel->Height())
        .arg(detail->Visible() ? "open" : "closed")
        .arg(status->InRowLinePos());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  form->Close();
  return failures ? 1 : 0;
}
