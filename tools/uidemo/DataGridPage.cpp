// Shows the data grid over the demo shop's repair orders: the orders query
// of the application (its lines, with the filter line and the ORDER BY line
// on lines of their own, and the price of each order's works) read through
// ADO from the private database (scripts/db start makes it; QUORVEL_DB_PORT,
// QUORVEL_DB_PASSWORD and QUORVEL_DB_NAME as there), one column per field
// under two-level titles (the order, the device, its issue: "Заказ|Номер",
// "Устройство|Модель"...); the brand, device type, client and user columns
// show the names the query joins in. The dataset features are installed as
// the application installs them at start (the filter marker "1=1 AND"), so a
// click on a title sorts the orders on the server: the ORDER BY line is
// rewritten and the query opened again (Ctrl-clicks mark several columns,
// sorted once when Ctrl is released). Without a server it shows in-memory
// datasets with the same columns (the names looked up by key), whose titles
// only mark. The list opens newest first, as the query orders it, and the
// number column's marker says so. The indicator shows record numbers; titles
// can be dragged to move columns and their borders to size them; the footer counts the orders, sums the price of their
// works (a money column) and shows the current model, the sums kept by the grid's sum list as records are posted and
// deleted. The keyboard, the wheel and the scroll bar move through the records; the grid has the orders list's options
// (whole-row selection, marking several rows with Shift, Ctrl+Delete after "Delete record?"). --screenshot FILE saves
// the window's picture and exits; --keys DIR walks the grid by real keys on
// a throwaway copy of the demo database (DataGridKeys.cpp). The filter row
// under the titles filters the orders on the server (Enter applies it, its
// list offers the commands and the values, "(Условие...)" the simple filter
// dialog); --filter DIR walks it by real clicks and keys
// (DataGridFilterWalk.cpp). Ctrl+F opens the "Поиск" dialog; --find DIR
// walks it, modal and beside the grid (DataGridFindWalk.cpp). --hints DIR
// walks the menus, the tool tip, the incremental search, Ctrl+' and the
// frozen columns by the real mouse and keys on a throwaway copy of the demo
// database (DataGridHintsWalk.cpp). --layout FILE reads the grid's layout
// (column order, widths, sort markers, visibility, row height) from the INI
// file when it exists, sorts the query by the markers read, and writes the
// layout back when the window closes. A double click on a title border fits
// the column to its values. --layoutwalk DIR walks that over two runs of the
// program (DataGridLayoutWalk.cpp).
#include "app/sql/Statements.h"
#include "dbcontrols/DBSumList.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridParams.h"
#include "gridtools/DBGridEhClipboard.h"
#include "gridtools/DBGridEhFindDlg.h"
#include "gridtools/DBGridEhSimpleFilterDialog.h"
#include "gridtools/DBGridFilterDropDownForms.h"
#include "gridtools/DatasetFeatures.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

struct TFieldLabel {
  const char* Name;
  const char* Label;
};

// The order list's titles.
const TFieldLabel Labels[] = {
    {"id", "ID"},
    {"date", "Дата"},
    {"brand_id", "Бренд"},
    {"devtype_id", "Тип устройства"},
    {"status", "Статус"},
    {"client_id", "Клиент"},
    {"model", "Модель"},
    {"serial", "Серийный номер"},
    {"user_id", "Пользователь"},
    {"devtype", "Тип устройства"},
    {"brand", "Бренд"},
    {"client", "Клиент"},
    {"user", "Пользователь"},
    {"date_end", "Дата выдачи"},
    {"defect", "Неисправность"},
    {"comment", "Комментарий"},
    {"warranty", "Гарантия"},
    {"total", "Сумма работ"},
};

void SetLabels(TDataSet* DataSet) {
  for (const TFieldLabel& l : Labels)
    if (TField* f = DataSet->FindField(QString::fromUtf8(l.Name))) f->SetDisplayLabel(QString::fromUtf8(l.Label));
}

// The orders query of the application, line by line, with the price of each
// order's works after its last column: the filter line (it begins with the
// filter marker) and the ORDER BY line are lines of their own, which sorting
// and filtering rewrite.
String OrdersSQL() {
  QStringList lines = StatementLines("OrdersList");
  const int from = int(lines.indexOf(QStringLiteral("FROM main AS m")));
  lines[from - 1] += QLatin1Char(',');
  lines.insert(from, QStringLiteral("  (SELECT SUM(w.price*w.quantity) FROM works AS w WHERE w.main_id=m.id) AS total"));
  return lines.join(QStringLiteral("\r\n"));
}

// The same columns in memory, for a machine without the server.
TDataSet* MakeOfflineOrders(TComponent* Owner) {
  auto* ds = new TTestDataSet(Owner);
  ds->AddFieldDef("id", ftAutoInc)
      .AddFieldDef("date", ftDateTime)
      .AddFieldDef("brand_id", ftInteger)
      .AddFieldDef("devtype_id", ftInteger)
      .AddFieldDef("status", ftWideString, 50)
      .AddFieldDef("client_id", ftInteger)
      .AddFieldDef("model", ftWideString, 100)
      .AddFieldDef("serial", ftWideString, 50)
      .AddFieldDef("user_id", ftInteger)
      .AddFieldDef("date_end", ftDateTime)
      .AddFieldDef("defect", ftWideString, 250)
      .AddFieldDef("comment", ftWideString, 250)
      .AddFieldDef("warranty", ftInteger)
      .AddFieldDef("total", ftFloat);
  const char* statuses[] = {"Принят", "В работе", "Готово", "Выдан"};
  const char* models[] = {"iPhone 11", "Galaxy S21", "Redmi Note 9", "ThinkPad X230", "iPad Air"};
  const char* defects[] = {"Разбит экран", "Не заряжается", "Не включается", "Залит жидкостью"};
  for (int i = 60; i >= 1; --i) {  // the newest first, as the orders list opens
    const TDateTime date = EncodeDate(2026, 11, 1) + (i - 1) * 0.37;
    ds->AddRecord({Variant(i), Variant(date), Variant(1 + i % 5), Variant(1 + i % 4),
                   Variant(QString::fromUtf8(statuses[i % 4])), Variant(1 + i % 7),
                   Variant(QString::fromUtf8(models[i % 5])), Variant(QStringLiteral("SN%1").arg(10000 + i * 37)),
                   Variant(1 + i % 2), i % 4 == 3 ? Variant(date + 3) : Null(),
                   Variant(QString::fromUtf8(defects[i % 4])), Null(), Variant(i % 3 == 0 ? 3 : 0),
                   i % 6 == 5 ? Null() : Variant(500.0 + (i * 173) % 4500)});
  }
  return ds;
}

// A reference table of names by id, in memory.
TDataSet* MakeOfflineNames(TComponent* Owner, std::initializer_list<const char*> Names) {
  auto* ds = new TTestDataSet(Owner);
  ds->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 100);
  int id = 0;
  for (const char* name : Names) ds->AddRecord({++id, QString::fromUtf8(name)});
  ds->Open();
  return ds;
}

// The key columns show the names of the reference tables.
struct TLookupOf {
  const char* Key;
  const char* Table;
};
const TLookupOf Lookups[] = {
    {"brand_id", "brand"}, {"devtype_id", "devtype"}, {"client_id", "client"}, {"user_id", "users"}};

void ShowNames(TDBGridEh* Grid, const std::function<TDataSet*(const char*)>& Table) {
  Grid->AxisBars()->SetState(csCustomized);
  for (const TLookupOf& l : Lookups) {
    TAxisBarEh* column = Grid->FindFieldColumn(QString::fromUtf8(l.Key));
    TDataSet* names = Table(l.Table);
    if (!column || !names) continue;
    column->LookupParams()->SetKeyFieldNames(QString::fromUtf8(l.Key));
    column->LookupParams()->SetLookupDataSet(names);
    column->LookupParams()->SetLookupKeyFieldNames("id");
    column->LookupParams()->SetLookupDisplayFieldName("name");
    column->SetAlignment(taLeftJustify);
    static_cast<TColumnEh*>(column)->SetWidth(150);
  }
}

// The order list's columns in the order they are shown, with their
// two-level titles: the group above, the column's own caption below.
// A name column is the joined name of the query, or the key field looked up
// in memory.
struct TColumnTitle {
  const char* Name;
  const char* KeyName;
  const char* Caption;
  int Width;
};
const TColumnTitle Titles[] = {
    {"id", nullptr, "Заказ|Номер", 80},
    {"date", nullptr, "Заказ|Дата", 120},
    {"status", nullptr, "Заказ|Статус", 120},
    {"total", nullptr, "Заказ|Сумма работ", 110},
    {"devtype", "devtype_id", "Устройство|Тип устройства", 110},
    {"brand", "brand_id", "Устройство|Бренд", 90},
    {"model", nullptr, "Устройство|Модель", 120},
    {"serial", nullptr, "Устройство|Серийный номер", 110},
    {"defect", nullptr, "Устройство|Неисправность", 150},
    {"client", "client_id", "Клиент", 140},
    {"date_end", nullptr, "Выдача|Дата выдачи", 120},
    {"warranty", nullptr, "Выдача|Гарантия", 70},
    {"user", "user_id", "Принял", 120},
    {"comment", nullptr, "Комментарий", 160},
};

void SetTitles(TDBGridEh* Grid) {
  Grid->Columns()->BeginUpdate();
  int index = 0;
  for (const TColumnTitle& t : Titles) {
    auto* column = static_cast<TColumnEh*>(Grid->FindFieldColumn(QString::fromUtf8(t.Name)));
    if (!column && t.KeyName) column = static_cast<TColumnEh*>(Grid->FindFieldColumn(QString::fromUtf8(t.KeyName)));
    if (!column) continue;
    column->Title()->SetCaption(QString::fromUtf8(t.Caption));
    column->SetWidth(t.Width);
    column->SetIndex(index++);
  }
  Grid->Columns()->EndUpdate();
  Grid->ColumnDefValues()->Title()->SetAlignment(taCenter);
  Grid->TitleParams()->SetMultiTitle(true);
}

}  // namespace

String OrdersListSql();
int RunDataGridKeyScenario(QApplication& App, TForm* Form, TDBGridEh* Grid, TDataSet* Orders, const TestServer& Server,
                           const String& Db, const QString& Dir);
int RunDataGridFilterWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir);
int RunDataGridMouseWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir);
int RunDataGridClipboardWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TDataSet* Orders, const QString& Dir);
int RunDataGridFindWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir);
int RunDataGridLayoutWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& LayoutFile,
                          const QString& Dir);
int RunDataGridLayoutCheck(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir);
String DataGridOrderByLine(TADOQuery* Q);
int RunDataGridHintsWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const TestServer& Server,
                         const String& Db, const QString& Dir);

int RunDataGridPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  // The application's start: its filter marker, and the grids reach the
  // dataset features registered for their datasets.
  SQLFilterMarker = QStringLiteral("1=1 AND");
  InstallDBGridEhDatasetFeatures();
  InstallDBGridEhSimpleFilterDialog();
  InstallDBGridEhClipboardActions();
  InstallDBGridEhFindDialog();
  InstallDBGridFilterDropDownForm();
  // Dates, numbers and money as the shop's machines write them.
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  QString shot, keys, filterWalk, mouseWalk, clipboardWalk, findWalk, hintsWalk, layout, layoutWalk, layoutCheck;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--keys")) keys = args[i + 1];
    if (args[i] == QLatin1String("--filter")) filterWalk = args[i + 1];
    if (args[i] == QLatin1String("--mouse")) mouseWalk = args[i + 1];
    if (args[i] == QLatin1String("--clipboard")) clipboardWalk = args[i + 1];
    if (args[i] == QLatin1String("--find")) findWalk = args[i + 1];
    if (args[i] == QLatin1String("--hints")) hintsWalk = args[i + 1];
    if (args[i] == QLatin1String("--layout")) layout = args[i + 1];
    if (args[i] == QLatin1String("--layoutwalk")) layoutWalk = args[i + 1];
    if (args[i] == QLatin1String("--layoutcheck")) layoutCheck = args[i + 1];
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(40, 40, 1000, 560);

  TDataSet* orders = nullptr;
  std::function<TDataSet*(const char*)> names;
  String source;
  TestServer server;
  // The key walk deletes an order: it works on a copy of the demo shop.
  String throwaway;
  if (!keys.isEmpty() || !hintsWalk.isEmpty()) {
    String error;
    throwaway = QStringLiteral("uidemo_keys_%1").arg(QCoreApplication::applicationPid());
    if (!server.Probe().isEmpty() || !server.CreateDatabase(throwaway, {QStringLiteral("db/demo.sql")}, error)) {
      std::fprintf(stderr, "uidemo: the key walk needs the database server: %s\n",
                   qPrintable(error.isEmpty() ? server.Probe() : error));
      return 2;
    }
  }
  if (server.Probe().isEmpty()) {
    const char* name = std::getenv("QUORVEL_DB_NAME");
    auto* conn = new TADOConnection(form);
    conn->SetLoginPrompt(false);
    conn->SetConnectionString(ADOConnectionString(server.Settings(!throwaway.isEmpty() ? throwaway
                                                                  : name               ? QString::fromUtf8(name)
                                                                                       : "morwick")));
    auto* query = new TADOQuery(form);
    query->SetConnection(conn);
    query->SQL()->SetText(!keys.isEmpty() || !hintsWalk.isEmpty() ? OrdersListSql() : OrdersSQL());
    try {
      query->Open();
      orders = query;
      source = QStringLiteral("ADO: main");
      // The keys and the client's contacts stay in the dataset, unshown.
      for (const char* key : {"brand_id", "devtype_id", "client_id", "user_id", "address", "phone", "phone2"})
        if (TField* f = orders->FindField(QString::fromUtf8(key))) f->SetVisible(false);
    } catch (Exception& E) {
      std::fprintf(stderr, "uidemo: %s; showing the in-memory orders\n", qPrintable(E.Message()));
    }
  }
  if (!orders) {
    orders = MakeOfflineOrders(form);
    orders->Open();
    source = QStringLiteral("in memory");
    names = [form](const char* Table) -> TDataSet* {
      const String t = QString::fromUtf8(Table);
      if (t == "brand") return MakeOfflineNames(form, {"Apple", "Samsung", "Xiaomi", "Lenovo", "Huawei"});
      if (t == "devtype") return MakeOfflineNames(form, {"Телефон", "Планшет", "Ноутбук", "Часы"});
      if (t == "users") return MakeOfflineNames(form, {"Администратор", "Мастер"});
      return MakeOfflineNames(form, {"Иванов И.И.", "Петров П.П.", "Сидорова А.В.", "Козлов Д.С.", "Орлова Е.Н.",
                                     "Фёдоров К.А.", "Смирнова О.Л."});
    };
  }
  SetLabels(orders);
  // Every re-open prints the query's filter line (the orders list is
  // filtered through the row under its titles).
  if (auto* query = dynamic_cast<TADOQuery*>(orders)) {
    query->AfterOpen = [query, form](TDataSet*) {
      for (int i = 0; i < query->SQL()->Count(); ++i)
        if (query->SQL()->Strings(i).startsWith(SQLFilterMarker)) {
          std::printf("filter: %s (%d rows)\n", qPrintable(query->SQL()->Strings(i)), query->RecordCount());
          std::fflush(stdout);
          form->SetHint(query->SQL()->Strings(i));
        }
    };
  }
  if (auto* total = dynamic_cast<TFloatField*>(orders->FindField("total"))) total->SetCurrency(true);
  form->SetCaption(QStringLiteral("Data grid: repair orders (%1)").arg(source));

  auto* ds = new TDataSource(form);
  ds->SetDataSet(orders);
  auto* grid = new TDBGridEh(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  // The orders list's options, and marking several rows.
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                                  dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect});
  grid->SetOptionsEh(TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghAutoSortMarking,
                                      dghMultiSortMarking, dghDblClickOptimizeColWidth, dghDialogFind, dghColumnResize,
                                      dghColumnMove, dghExtendVertLines, dghShowRecNo});
  grid->SetDrawMemoText(true);  // the defect and comment are memo fields
  grid->SetDataSource(ds);
  if (names) ShowNames(grid, names);
  SetTitles(grid);
  grid->SetFooterRowCount(1);
  {
    // The footers register their sums in one go: the sum list counts once.
    TDBSumCollection* sums = grid->SumList()->SumCollection();
    sums->BeginUpdate();
    if (TColumnEh* id = static_cast<TColumnEh*>(grid->FindFieldColumn("id"))) {
      id->Footer()->SetValueType(fvtCount);
      id->Footer()->SetDisplayFormat(QString::fromUtf8("'Всего: '0"));
      id->Footer()->SetEndEllipsis(true);
    }
    if (TColumnEh* total = static_cast<TColumnEh*>(grid->FindFieldColumn("total")))
      total->Footer()->SetValueType(fvtSum);
    if (TColumnEh* model = static_cast<TColumnEh*>(grid->FindFieldColumn("model"))) {
      model->Footer()->SetValueType(fvtFieldValue);
      model->Footer()->SetFieldName("model");
    }
    sums->EndUpdate();
  }
  grid->SumList()->SetActive(true);
  // The filter row under the titles; the brand is chosen by name from the
  // brand table and filters on the order's brand key.
  grid->STFilter()->SetVisible(true);
  if (orders != nullptr && dynamic_cast<TADOQuery*>(orders)) {
    auto* brands = new TADOTable(form);
    brands->SetConnection(static_cast<TADOQuery*>(orders)->Connection());
    brands->SetTableName(QStringLiteral("brand"));
    try {
      brands->Open();
      auto* brandSource = new TDataSource(form);
      brandSource->SetDataSet(brands);
      if (auto* brand = static_cast<TColumnEh*>(grid->FindFieldColumn("brand"))) {
        brand->STFilter()->SetDataField(QStringLiteral("m.brand_id"));
        brand->STFilter()->SetKeyField(QStringLiteral("id"));
        brand->STFilter()->SetListField(QStringLiteral("name"));
        brand->STFilter()->SetListSource(brandSource);
      }
    } catch (Exception& E) {
      std::fprintf(stderr, "uidemo: %s\n", qPrintable(E.Message()));
    }
  }
  // The newest orders first, as the query orders them (ORDER BY id DESC).
  if (TColumnEh* id = static_cast<TColumnEh*>(grid->FindFieldColumn("id"))) id->Title()->SetSortMarker(smDownEh);

  // The layout kept in a file: read now, written when the window closes.
  if (!layout.isEmpty()) {
    grid->SetName(QStringLiteral("OrdersGrid"));
    grid->PopupMenuParams()->SetUseIndicatorMenu(true);
    const String section = GetDefaultSection(grid);
    if (QFile::exists(layout)) {
      grid->RestoreGridLayoutIni(layout, section, AllGridRestoreParams());
      grid->DoSortMarkingChanged();
    }
    if (auto* query = dynamic_cast<TADOQuery*>(orders))
      std::printf("layout: %s\n", qPrintable(DataGridOrderByLine(query)));
    form->OnClose = [grid, layout, section](TObject*, TCloseAction&) {
      grid->SaveGridLayoutIni(layout, section, true);
    };
  }

  const bool walking = !layoutWalk.isEmpty() || !layoutCheck.isEmpty() || !keys.isEmpty() || !hintsWalk.isEmpty() ||
                       !clipboardWalk.isEmpty() || !filterWalk.isEmpty() || !mouseWalk.isEmpty() || !findWalk.isEmpty();
  if (const std::optional<int> done = ShowDemoPage(app, form, grid, walking, shot)) return *done;
  if (!layoutWalk.isEmpty() || !layoutCheck.isEmpty()) {
    auto* query = dynamic_cast<TADOQuery*>(orders);
    if (!query || layout.isEmpty()) {
      std::fprintf(stderr, "uidemo: the layout walk needs the database server and --layout FILE\n");
      return 2;
    }
    return !layoutWalk.isEmpty() ? RunDataGridLayoutWalk(app, form, grid, query, layout, layoutWalk)
                                 : RunDataGridLayoutCheck(app, form, grid, query, layoutCheck);
  }
  if (!keys.isEmpty()) {
    const int result = RunDataGridKeyScenario(app, form, grid, orders, server, throwaway, keys);
    form->Close();
    server.DropDatabase(throwaway);
    return result;
  }
  if (!hintsWalk.isEmpty()) {
    auto* query = dynamic_cast<TADOQuery*>(orders);
    const int result = query ? RunDataGridHintsWalk(app, form, grid, query, server, throwaway, hintsWalk) : 2;
    if (!query) std::fprintf(stderr, "uidemo: the walk needs the database server\n");
    form->Close();
    server.DropDatabase(throwaway);
    return result;
  }
  if (!clipboardWalk.isEmpty()) {
    const int result = RunDataGridClipboardWalk(app, form, grid, orders, clipboardWalk);
    form->Close();
    return result;
  }
  if (!filterWalk.isEmpty() || !mouseWalk.isEmpty() || !findWalk.isEmpty()) {
    auto* query = dynamic_cast<TADOQuery*>(orders);
    if (!query) {
      std::fprintf(stderr, "uidemo: the walk needs the database server\n");
      return 2;
    }
    const int result = !filterWalk.isEmpty()  ? RunDataGridFilterWalk(app, form, grid, query, filterWalk)
                       : !mouseWalk.isEmpty() ? RunDataGridMouseWalk(app, form, grid, query, mouseWalk)
                                              : RunDataGridFindWalk(app, form, grid, query, findWalk);
    form->Close();
    return result;
  }
  return 0;
}
