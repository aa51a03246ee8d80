// Shows an order of the demo shop with its works and materials, edited in
// the grids' cells: the works query of the order editor (the work a lookup
// on fixprice_id over the price list, "Цена", "Кол-во" with an up-down
// button, the read-only "Сумма"), and the order's material lines (the item
// a lookup on value_id over the inventory items). Typing in a cell, Enter
// posts the line to the server; Alt+Down on "Работа" drops the price list
// down, and what is typed narrows it.
//
//   uidemo --page orderlines            (needs scripts/db start)
//   uidemo --page orderlines --walk DIR real keys and clicks through xdotool
//                                        on a throwaway copy of the demo shop:
//                                        a price typed and posted (a SELECT
//                                        shows it in works, fixprice unchanged),
//                                        the quantity stepped 1 -> 2 by its
//                                        up-down button, a work chosen from the
//                                        narrowed price list, Esc restoring a
//                                        changed cell; DIR/list.png shows the
//                                        open list. Exits with 0 when every
//                                        check held.
#include "app/sql/Statements.h"
#include "controls/EditButtonControl.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/PopupDataGridEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Passes Sql to the server apart from the page's own connection, so the answer is what the server
// has stored and not what the grid holds. -N leaves the column headings out and trimmed() drops
// the line end, which lets callers compare with plain text such as "1500". A failure comes back as
// text starting with "error: ", which cannot equal such a number.
String Scalar(const TestServer& Server, const String& Db, const String& Sql) {
  const TestServer::Result r = Server.Run({Db, QStringLiteral("-N"), QStringLiteral("-e"), Sql});
  return r.Ok ? r.Output.trimmed() : QStringLiteral("error: ") + r.Error;
}

// The query comes back closed. Setting the SQL text creates its parameters, so a caller can fill
// them before Open.
TADOQuery* NewQuery(TComponent* Owner, TADOConnection* Conn, const String& Sql) {
  auto* q = new TADOQuery(Owner);
  q->SetConnection(Conn);
  q->SQL()->SetText(Sql);
  return q;
}

// dgAlwaysShowEditor is left out of the options, so a cell that is merely selected shows no
// editor; this is why the walk presses F2 before it types. The columns are added by the caller.
// Form owns both the data source and the grid.
TDBGridEh* NewLinesGrid(TForm* Form, TDataSet* DataSet, int Top, int Height) {
  auto* source = new TDataSource(Form);
  source->SetDataSet(DataSet);
  auto* grid = new TDBGridEh(Form);
  grid->SetParent(Form);
  grid->SetBounds(10, Top, 760, Height);
  grid->SetOptions(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                  dgConfirmDelete, dgCancelOnExit});
  grid->SetDataSource(source);
  return grid;
}

// Title holds UTF-8 bytes and needs fromUtf8 to keep its Cyrillic letters. The column is returned
// so that the caller can give it a lookup, a button or the read-only state.
TColumnEh* AddLineColumn(TDBGridEh* Grid, const char* Field, const char* Title, int Width) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName(QString::fromUtf8(Field));
  c->Title()->SetCaption(QString::fromUtf8(Title));
  c->SetWidth(Width);
  return c;
}

}  // namespace

int RunOrderLinesPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  // Set before the fields and grids exist, so that their numbers are shown and read in the Russian
  // form, with a decimal comma.
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  QString walk;
  // The bound i + 1 leaves room for the option's value: a "--walk" that ends the command line is
  // ignored and the page opens for normal use.
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--walk")) walk = args[i + 1];
  TestServer server;
  // Probe returns the reason the server cannot be used, or an empty text. Exit code 2 means the
  // page could not start, apart from 1 for a walk with failed steps.
  if (!server.Probe().isEmpty()) {
    std::fprintf(stderr, "uidemo: the order lines need the database server: %s\n", qPrintable(server.Probe()));
    return 2;
  }
  String db = QStringLiteral("morwick");
  if (const char* name = std::getenv("QUORVEL_DB_NAME")) db = QString::fromUtf8(name);
  if (!walk.isEmpty()) {
    // The walk changes lines: it works on a copy of the demo shop.
    String error;
    // The process id keeps two walks running at once apart: process 4242 works on
    // uidemo_lines_4242. This name replaces the one taken from the environment.
    db = QStringLiteral("uidemo_lines_%1").arg(QCoreApplication::applicationPid());
    if (!server.CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error)) {
      std::fprintf(stderr, "uidemo: %s\n", qPrintable(error));
      return 2;
    }
  }
  // The order with the most works.
  const String mid =
      Scalar(server, db, "SELECT main_id FROM works GROUP BY main_id ORDER BY COUNT(*) DESC, main_id LIMIT 1");

  TForm* form = nullptr;
  // The first form created becomes the application's main form, so closing it ends Run below.
  Application->CreateForm(form);
  form->SetBounds(40, 40, 780, 560);
  form->SetCaption(QStringLiteral("Заказ %1: работы и материалы").arg(mid));
  auto* conn = new TADOConnection(form);
  conn->SetLoginPrompt(false);
  // The grids connect to the same db that Scalar queries; otherwise the walk would look for its
  // posted values in another database.
  conn->SetConnectionString(ADOConnectionString(server.Settings(db)));
  // The order editor's own works statement, in the order the lines were added.
  TADOQuery* works = NewQuery(form, conn, StatementText("OrderWorks") + QStringLiteral(" ORDER BY w.id"));
  works->Parameters().ParamByName(QStringLiteral("mid"))->SetValue(mid.toInt());
  TADOQuery* prices = NewQuery(form, conn, QStringLiteral("SELECT id, name FROM fixprice ORDER BY name"));
  // The condition on s.main_id also drops movements without a stock row, since their s.main_id is
  // NULL; the LEFT JOIN therefore yields the same lines as an inner one.
  TADOQuery* materials =
      NewQuery(form, conn,
               QStringLiteral("SELECT sm.id, sm.stock_id, sm.value_id, sm.quantity, sm.price FROM stockmove sm "
                              "LEFT JOIN stock s ON s.id=sm.stock_id WHERE s.main_id = %1 ORDER BY sm.id")
                   .arg(mid));
  TADOQuery* items = NewQuery(form, conn, QStringLiteral("SELECT id, name FROM value ORDER BY name"));
  try {
    // The lookup tables open before the lines that refer to them. The works query must be open
    // before the loop below, because its fields are created on opening.
    for (TADOQuery* q : {prices, items, works, materials}) q->Open();
  } catch (Exception& E) {
    std::fprintf(stderr, "uidemo: %s\n", qPrintable(E.Message()));
    return 2;
  }
  // Changes how the amounts are displayed, not their values. The cast gives null for a missing
  // field or one of another type, and such a field keeps its format.
  for (const char* money : {"price", "summa"})
    if (auto* f = dynamic_cast<TFloatField*>(works->FindField(QString::fromUtf8(money)))) f->SetCurrency(true);

  auto* priceSource = new TDataSource(form);
  priceSource->SetDataSet(prices);
  TDBGridEh* worksGrid = NewLinesGrid(form, works, 10, 300);
  worksGrid->Columns()->BeginUpdate();
  TColumnEh* work = AddLineColumn(worksGrid, "fixprice_id", "Работа", 400);
  // The cell keeps fixprice_id but shows the name of the prices row whose id equals it; choosing
  // another name writes that row's id back.
  work->LookupParams()->SetKeyFieldNames("fixprice_id");
  work->LookupParams()->SetLookupDataSet(prices);
  work->LookupParams()->SetLookupKeyFieldNames("id");
  work->LookupParams()->SetLookupDisplayFieldName("name");
  work->DropDownBox()->SetListSource(priceSource);
  // The filter is set on prices itself, the dataset that also supplies the names for the cells.
  // The walk therefore checks that the filter is empty again once a work is chosen.
  work->DropDownBox()->SetListSourceAutoFilter(true);
  work->SetDropDownRows(10);
  // The key is a number, which a column would align to the right; the cell shows a name.
  work->SetAlignment(taLeftJustify);
  TColumnEh* price = AddLineColumn(worksGrid, "price", "Цена", 90);
  TColumnEh* quantity = AddLineColumn(worksGrid, "quantity", "Кол-во", 80);
  quantity->SetButtonStyle(cbsUpDown);
  AddLineColumn(worksGrid, "summa", "Сумма", 90)->SetReadOnly(true);
  worksGrid->Columns()->EndUpdate();

  TDBGridEh* materialsGrid = NewLinesGrid(form, materials, 320, 220);
  materialsGrid->Columns()->BeginUpdate();
  TColumnEh* item = AddLineColumn(materialsGrid, "value_id", "Наименование", 400);
  item->LookupParams()->SetKeyFieldNames("value_id");
  item->LookupParams()->SetLookupDataSet(items);
  item->LookupParams()->SetLookupKeyFieldNames("id");
  item->LookupParams()->SetLookupDisplayFieldName("name");
  item->SetAlignment(taLeftJustify);
  AddLineColumn(materialsGrid, "quantity", "Кол-во", 80);
  AddLineColumn(materialsGrid, "price", "Цена", 90);
  materialsGrid->Columns()->EndUpdate();

  form->Show();
  form->SetActiveControl(worksGrid);
  if (walk.isEmpty()) {
    Application->Run();
    return 0;
  }

  QDir().mkpath(walk);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  // Asked for anew at each use, since the grid creates its editor on demand. The result is null
  // until then, so the checks test it before they look at the text or the list.
  auto editor = [&]() { return dynamic_cast<TDBGridInplaceEdit*>(worksGrid->InplaceEditor()); };
  auto cellPoint = [&](TColumnEh* C) {
    // The middle of the column's cell in the first data row. DataToRawColumn allows for the
    // indicator column and TopDataOffset for the title row; a cell from 12 to 412 across gives x =
    // 212.
    const TRect r = worksGrid->CellRect(worksGrid->DataToRawColumn(C->Index()), worksGrid->TopDataOffset());
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  // Read while works still stands on its first record. The steps move the cursor with Down, but
  // the server checks must stay with this line.
  const String lineId = works->FieldByName("id")->AsString();
  const String fixpriceBefore = Scalar(server, db, "SELECT COUNT(*), SUM(price) FROM fixprice");
  auto serverValue = [&](const char* Column) {
    return Scalar(server, db,
                  QStringLiteral("SELECT %1 FROM works WHERE id = %2").arg(QString::fromUtf8(Column), lineId));
  };
  String textBeforeEsc;
  // Each step has a name, an action and a check of its outcome. Their order matters: the price
  // 1500 posted near the start is what Esc must bring back at the end, and the quantity 1 is the
  // base for the step to 2.
  std::vector<TWalkStep> steps = {
      {"click \"Цена\" of the first line", [&] { WalkClickOn(worksGrid, cellPoint(price).x(), cellPoint(price).y()); },
       [&] { return worksGrid->SelectedIndex() == price->Index(); }},
      {"F2, type 1500, Enter, Down to the next line (the line is posted)",
       [] {
         // Ctrl+A selects the old text so that the typed number replaces it instead of being added
         // to it. Return hands the text to the field, and Down leaves the row, which posts it.
         WalkKeys("F2 ctrl+a");
         WalkType(QStringLiteral("1500"));
         WalkKeys("Return Down");
       },
       [&] { return works->State() == dsBrowse && serverValue("price") == QStringLiteral("1500"); }},
      {"click \"Кол-во\" of the first line",
       [&] { WalkClickOn(worksGrid, cellPoint(quantity).x(), cellPoint(quantity).y()); },
       [&] { return worksGrid->SelectedIndex() == quantity->Index() && works->RecNo() == 1; }},
      {"set the quantity to 1",
       [] {
         // Gives the line a known quantity, so that the next click on the button must yield
         // exactly 2 whatever the demo data held.
         WalkKeys("F2 ctrl+a");
         WalkType(QStringLiteral("1"));
         WalkKeys("Return Down");
       },
       [&] { return works->State() == dsBrowse && serverValue("quantity") == QStringLiteral("1"); }},
      {"back on \"Кол-во\" of the first line, F2",
       [&] {
         WalkClickOn(worksGrid, cellPoint(quantity).x(), cellPoint(quantity).y());
         WalkKeys("F2");
       },
       [&] { return works->RecNo() == 1 && editor() && editor()->Visible() && editor()->ButtonsBox()->Visible(); }},
      {"the up-down button's upper half steps 1 -> 2",
       [&] {
         // A quarter of the height lies within the upper half: on a button 20 pixels high the
         // click lands at y = 5. Without an editor nothing is clicked, the quantity stays 1 and
         // the step's check fails.
         TEditButtonControlEh* b = editor() ? editor()->ButtonsBox()->Entry(0).EditButtonControl : nullptr;
         if (b) WalkClickOn(b, b->Width() / 2, b->Height() / 4);
       },
       [&] { return works->FieldByName("quantity")->AsInteger() == 2; }},
      {"Down posts it", [] { WalkKeys("Down"); },
       [&] { return works->State() == dsBrowse && serverValue("quantity") == QStringLiteral("2"); }},
      {"Alt+Down on \"Работа\" drops the price list",
       [&] {
         WalkClickOn(worksGrid, cellPoint(work).x(), cellPoint(work).y());
         WalkKeys("F2 alt+Down");
       },
       [&] { return editor() && editor()->ListVisible(); }},
      {"\"Зам\" narrows it",
       [] {
         // Clears the current work's name first, so that the list is narrowed by the typed letters
         // alone.
         WalkKeys("ctrl+a Delete");
         WalkType(QStringLiteral("Зам"));
       },
       [&] {
         return prices->Filtered() && prices->RecordCount() > 0 && editor()->Text().startsWith(QStringLiteral("Зам"));
       }},
      {"the open list on the screen", [&] { WalkScreenShot(QDir(walk).filePath(QStringLiteral("list.png"))); },
       [&] { return QFile::exists(QDir(walk).filePath(QStringLiteral("list.png"))); }},
      {"Enter writes fixprice_id, Down posts the line", [] { WalkKeys("Return Down"); },
       [&] {
         // An open list means the choice is not finished, so the server is not asked yet. After
         // that the stored id is followed to its name, because any work beginning with the typed
         // letters will do.
         if (editor() && editor()->ListVisible()) return false;
         const String id = serverValue("fixprice_id");
         const String name = Scalar(server, db, QStringLiteral("SELECT name FROM fixprice WHERE id = %1").arg(id));
         return name.startsWith(QStringLiteral("Зам")) && prices->Filter().isEmpty();
       }},
      {"type into \"Цена\" of the first line",
       [&] {
         WalkClickOn(worksGrid, cellPoint(price).x(), cellPoint(price).y());
         WalkKeys("F2 ctrl+a");
         WalkType(QStringLiteral("77"));
       },
       [&] { return editor() && editor()->Text() == QStringLiteral("77"); }},
      {"Esc restores it", [] { WalkKeys("Escape"); },
       [&] {
         // Compares the editor with the field's own text, so number formatting does not matter,
         // and then the field and the server with 1500. The typed 77 must have reached neither.
         return editor() && editor()->Text() == works->FieldByName("price")->Text() &&
                works->FieldByName("price")->AsInteger() == 1500 && serverValue("price") == QStringLiteral("1500");
       }},
      {"a second Esc ends the edit", [] { WalkKeys("Escape"); }, [&] { return works->State() == dsBrowse; }},
  };
  // The desktop's keyboard gets the Russian layout beside the Latin one, so
  // that xdotool types Cyrillic letters with keys of the map.
  QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,ru")});
  // xdotool's keys go to the window with the focus, so the form and its grid must have it before
  // the first step.
  form->Handle()->activateWindow();
  worksGrid->SetFocus();
  RunWalkSteps(app, steps, check, [&] {
    // Describes the page's state for the walk's report. The count before "works" is that of the
    // price list under its filter, not of the order's lines.
    return QStringLiteral("cell %1, text '%2', state %3, price list filter '%4', %5 works%6")
        .arg(worksGrid->SelectedIndex())
        .arg(editor() ? editor()->Text() : String())
        .arg(int(works->State()))
        .arg(prices->Filter())
        .arg(prices->RecordCount())
        .arg(editor() && editor()->ListVisible() ? QStringLiteral(", list shown") : String());
  });
  // Repeats the count and sum taken before the steps: choosing a work and typing a price must
  // write to the order's line only.
  check(Scalar(server, db, "SELECT COUNT(*), SUM(price) FROM fixprice") == fixpriceBefore,
        QStringLiteral("SELECT: the price list is unchanged"));
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  form->Close();
  server.DropDatabase(db);
  return failures ? 1 : 0;
}
