// The grid's tools over the demo shop's repair orders: the orders list's
// query read through ADO from the private database (scripts/db start makes
// it; QUORVEL_DB_PORT, QUORVEL_DB_PASSWORD and QUORVEL_DB_NAME as there) in
// a data grid with the search panel above its rows (typing searches every
// column, Enter shows only the orders that contain the text, Escape shows
// them all again) and the navigator in its horizontal scroll bar (the order
// count, with the marked orders in brackets, and the buttons that move
// through, edit, delete and refresh the orders; Prior and Next repeat while
// held).
//
//   scripts/desktop build/tools/uidemo/uidemo --page gridtools
//
// --screenshot FILE saves the window's picture and exits. --walk DIR drives
// the page by the real mouse and keys through the desktop (xdotool): a click
// on Next, Next held until several orders went by, Ctrl+F, a client's name
// typed and Enter to filter, Escape; then the filter button of the "Бренд"
// title, the first order's brand searched and checked in the form and OK;
// screenshots of each go to DIR (navigator.png, held.png, search.png,
// filtered.png, brandfilter.png, brandfiltered.png). Prints each step and
// exits with 0 when every check held.
#include "controls/Listbox.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhNavigatorPanel.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridParams.h"
#include "grid/DBGridSearchPanelControl.h"
#include "gridtools/DBGridEhClipboard.h"
#include "gridtools/DBGridEhFindDlg.h"
#include "gridtools/DBGridFilterDropDownForms.h"
#include "gridtools/DatasetFeatures.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

String OrdersListSql();

namespace {

struct TToolsColumn {
  const char* Name;
  const char* Caption;
  int Width;
};
const TToolsColumn Columns[] = {
    {"id", "Номер", 60},
    {"date", "Дата", 120},
    {"status", "Статус", 90},
    {"client", "Клиент", 170},
    {"devtype", "Тип", 100},
    {"brand", "Бренд", 90},
    {"model", "Модель", 130},
    {"serial", "Серийный номер", 120},
    {"defect", "Неисправность", 170},
};

void LayOutColumns(TDataSet* Orders) {
  for (int i = 0; i < Orders->FieldCount(); ++i) Orders->Fields().Fields(i)->SetVisible(false);
  int index = 0;
  for (const TToolsColumn& c : Columns) {
    TField* f = Orders->FindField(QString::fromUtf8(c.Name));
    if (!f) continue;
    f->SetVisible(true);
    f->SetDisplayLabel(QString::fromUtf8(c.Caption));
    f->SetDisplayWidth(c.Width / 7);
    f->SetIndex(index++);
  }
}

TNavButtonEh* NavButton(TDBGridEh* Grid, TNavigateBtnEh B) {
  TDBGridEhScrollBarPanelControl* p = Grid->NavigatorScrollBarPanel();
  return p && p->ExtraPanel() ? p->ExtraPanel()->Button(B) : nullptr;
}

// A control's own picture, three times enlarged, to look at its pixels.
void SaveEnlarged(TControl* C, const QString& File) {
  const QImage img = C->Widget()->grab().toImage();
  const bool ok = img.scaled(img.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(File);
  std::printf("  %s %s\n", ok ? "saved" : "could not save", qPrintable(File));
}

TColumnEh* BrandColumn(TDBGridEh* Grid) {
  return static_cast<TColumnEh*>(Grid->FindFieldColumn(QStringLiteral("brand")));
}

QPoint CentreOf(TControl* C) { return C->Widget()->mapToGlobal(QPoint(C->Width() / 2, C->Height() / 2)); }

int RunWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  const int total = Orders->RecordCount();
  TNavButtonEh* next = NavButton(Grid, nbNextEh);
  TNavFindEditEh* editor = Grid->SearchPanelControl()->FindEditor();
  String client, brand;
  int heldFrom = 0;
  // The distinct brands of the orders: the filter form's full list.
  int brandCount = 0;
  {
    QStringList seen;
    Orders->DisableControls();
    for (Orders->First(); !Orders->Eof(); Orders->Next()) {
      const String b = Orders->FieldByName("brand")->AsString();
      if (!seen.contains(b)) seen << b;
    }
    Orders->First();
    Orders->EnableControls();
    brandCount = int(seen.size());
  }
  QElapsedTimer held;
  auto allOfClient = [&] {
    if (Orders->RecordCount() == 0 || Orders->RecordCount() >= total) return false;
    bool all = true;
    Orders->DisableControls();
    const TBookmark place = Orders->Bookmark();
    for (Orders->First(); !Orders->Eof(); Orders->Next())
      all = all && Orders->FieldByName("client")->AsString().contains(client, Qt::CaseInsensitive);
    Orders->SetBookmark(place);
    Orders->EnableControls();
    return all;
  };
  std::vector<TWalkStep> steps = {
      {"the grid has the focus, the first order current", [] { WalkKeys("ctrl+Home"); },
       [&] { return Grid->Focused() && Orders->RecNo() == 1; }},
      {"click Next in the navigator", [&] { WalkClickAt(CentreOf(next)); }, [&] { return Orders->RecNo() == 2; }},
      {"screenshot of the navigator",
       [&] {
         WalkScreenShot(Dir + QStringLiteral("/navigator.png"));
         SaveEnlarged(Grid->HorzScrollBarPanelControl(), Dir + QStringLiteral("/navigator-x3.png"));
         SaveEnlarged(Grid->SearchPanelControl(), Dir + QStringLiteral("/searchpanel-x3.png"));
       },
       [] { return true; }},
      {"hold Next down",
       [&] {
         heldFrom = Orders->RecNo();
         WalkMouseDownAt(CentreOf(next));
         held.start();
       },
       // 400 ms to the first repeat, then one every 100 ms, to the last order.
       [&] { return held.elapsed() > 1200 && (Orders->RecNo() >= heldFrom + 5 || Orders->Eof()); }},
      {"screenshot while Next is held", [&] { WalkScreenShot(Dir + QStringLiteral("/held.png")); },
       [] { return true; }},
      {"release Next",
       [&] {
         WalkMouseUpAt(CentreOf(next));
         heldFrom = Orders->RecNo();
         held.start();
       },
       [&] { return held.elapsed() > 600 && Orders->RecNo() == std::min(heldFrom + 1, total); }},
      {"a client's name is taken from the last order",
       [&] {
         client = Orders->FieldByName("client")->AsString().section(QLatin1Char(' '), 0, 0);
         std::printf("  the client of order %d: %s\n", Orders->FieldByName("id")->AsInteger(), qPrintable(client));
       },
       [&] { return !client.isEmpty(); }},
      {"back to the first order", [&] { WalkClickAt(CentreOf(NavButton(Grid, nbFirstEh))); },
       [&] { return Orders->RecNo() == 1; }},
      {"Ctrl+F puts the keys into the search panel", [] { WalkKeys("ctrl+f"); },
       [&] { return editor->Focused() && Grid->SearchEditorMode(); }},
      {"type the client's name",
       [&] {
         // The desktop's keyboard gets the Russian letters beside the
         // Latin ones, as the shop's machines have them.
         QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,ru")});
         WalkType(client);
       },
       [&] {
         return editor->Text() == client &&
                Orders->FieldByName("client")->AsString().contains(client, Qt::CaseInsensitive);
       }},
      {"screenshot of the search", [&] { WalkScreenShot(Dir + QStringLiteral("/search.png")); }, [] { return true; }},
      {"Enter shows only that client's orders", [] { WalkKeys("Return"); }, [&] { return allOfClient(); }},
      {"screenshot of the filtered orders",
       [&] {
         WalkScreenShot(Dir + QStringLiteral("/filtered.png"));
         SaveEnlarged(Grid->SearchPanelControl(), Dir + QStringLiteral("/filtered-searchpanel-x3.png"));
       },
       [] { return true; }},
      {"Escape shows every order again", [] { WalkKeys("Escape"); },
       [&] { return Orders->RecordCount() == total && editor->Text().isEmpty() && Grid->Focused(); }},
      // The filter of the "Бренд" title: its button drops the list of the
      // brands down, the search narrows it, a check and OK filter the orders.
      {"the brand of the first order is taken",
       [&] {
         Orders->First();
         brand = Orders->FieldByName("brand")->AsString();
         std::printf("  the brand of order %d: %s\n", Orders->FieldByName("id")->AsInteger(), qPrintable(brand));
       },
       [&] { return !brand.isEmpty(); }},
      {"the filter button of the \"Бренд\" title opens the brands",
       [&] {
         const TRect title = Grid->CellRect(Grid->ColumnIndexToGridCol(BrandColumn(Grid)->Index()), 0);
         WalkClickOn(Grid, title.Right - 8, (title.Top + title.Bottom) / 2);
       },
       [&] { return DBGridFilterDropDownForm && DBGridFilterDropDownForm->Visible(); }},
      {"the search narrows the list to the brand",
       [&] {
         TDBEditEh* search = DBGridFilterDropDownForm->SearchEdit();
         WalkClickOn(search, search->Width() / 2, search->Height() / 2);
         WalkType(brand.left(3));
       },
       [&] {
         TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
         return list->Count() >= 2 && list->Count() < brandCount + 1;
       }},
      {"the brand is checked",
       [&] {
         TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
         for (int i = 1; i < list->Count(); ++i)
           if (list->Items()->Strings(i) == brand) {
             const TRect r = list->ItemRect(i);
             WalkClickOn(list, r.Left + 8, (r.Top + r.Bottom) / 2);
           }
       },
       [&] {
         TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
         for (int i = 1; i < list->Count(); ++i)
           if (list->Items()->Strings(i) == brand) return DBGridFilterDropDownForm->RowCheckState(i) == cbChecked;
         return false;
       }},
      {"screenshot of the brand filter form", [&] { WalkScreenShot(Dir + QStringLiteral("/brandfilter.png")); },
       [] { return true; }},
      {"OK shows only the orders of that brand", [&] { WalkClickOn(DBGridFilterDropDownForm->bOk, 10, 10); },
       [&] {
         if (DBGridFilterDropDownForm->Visible() || Orders->RecordCount() == 0 || Orders->RecordCount() >= total)
           return false;
         bool all = true;
         Orders->DisableControls();
         for (Orders->First(); !Orders->Eof(); Orders->Next())
           all = all && Orders->FieldByName("brand")->AsString() == brand;
         Orders->First();
         Orders->EnableControls();
         return all;
       }},
      {"screenshot of the orders of the brand", [&] { WalkScreenShot(Dir + QStringLiteral("/brandfiltered.png")); },
       [] { return true; }},
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(App, steps, check, [&] {
    return QStringLiteral("order %1 of %2, search \"%3\"%4")
        .arg(Orders->RecNo())
        .arg(Orders->RecordCount())
        .arg(editor->Text())
        .arg(editor->Focused() ? QStringLiteral(", typing into it") : QString());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}

}  // namespace

int RunGridToolsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  SQLFilterMarker = QStringLiteral("1=1 AND");
  InstallDBGridEhDatasetFeatures();
  InstallDBGridEhClipboardActions();
  InstallDBGridEhFindDialog();
  InstallDBGridFilterDropDownForm();
  InitRes();
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  QString shot, walk;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--walk")) walk = args[i + 1];
  }

  TestServer server;
  if (!server.Probe().isEmpty()) {
    std::fprintf(stderr, "uidemo: the grid tools page needs the database server: %s\n", qPrintable(server.Probe()));
    return 2;
  }
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(40, 40, 1060, 560);
  const char* name = std::getenv("QUORVEL_DB_NAME");
  auto* conn = new TADOConnection(form);
  conn->SetLoginPrompt(false);
  conn->SetConnectionString(ADOConnectionString(server.Settings(name ? QString::fromUtf8(name) : "morwick")));
  auto* orders = new TADOQuery(form);
  orders->SetConnection(conn);
  orders->SQL()->SetText(OrdersListSql());
  try {
    orders->Open();
  } catch (Exception& E) {
    std::fprintf(stderr, "uidemo: %s\n", qPrintable(E.Message()));
    return 2;
  }
  LayOutColumns(orders);
  form->SetCaption(QStringLiteral("Grid tools: navigator and search panel (ADO: main)"));

  auto* source = new TDataSource(form);
  source->SetDataSet(orders);
  auto* grid = new TDBGridEh(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                                  dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect});
  grid->SetDrawMemoText(true);
  grid->SetDataSource(source);
  // The search panel above the rows, filtering on Enter.
  grid->SearchPanel()->SetFilterEnabled(true);
  grid->SearchPanel()->SetEnabled(true);
  // The filter in the titles: the "Бренд" title's button drops the brands
  // of the orders down.
  grid->STFilter()->SetVisible(true);
  grid->STFilter()->SetLocation(stflInTitleFilterEh);
  if (TColumnEh* brand = BrandColumn(grid)) {
    // The list's brand is the joined brand table's name in the query.
    brand->STFilter()->SetDataField(QStringLiteral("b.name"));
    brand->STFilter()->SetListSource(source);
  }
  // The navigator in the horizontal scroll bar.
  static_cast<THorzDBGridEhScrollBar*>(grid->HorzScrollBar())->ExtraPanel()->SetVisible(true);

  if (const std::optional<int> done = ShowDemoPage(app, form, grid, !walk.isEmpty(), shot)) return *done;
  const int result = RunWalk(app, form, grid, orders, walk);
  form->Close();
  return result;
}
