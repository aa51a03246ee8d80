// The data grid in its in-memory mode: 1,000,000 generated repair orders in
// an in-memory table dataset, every one a row of the grid, and the device
// catalogue (type, brand, model) shown as a tree.
//
//   uidemo --page memtable                  runs the window
//   uidemo --page memtable --screenshot F   saves the window and exits
//   uidemo --page memtable --walk DIR       real keys and clicks through
//                                           xdotool: Ctrl+End in the orders,
//                                           the signs of the catalogue clicked,
//                                           numeric-pad +, - and *; three
//                                           orders marked and dragged by the
//                                           indicator, the move line showing
//                                           where they land; DIR holds a
//                                           picture after each. Exits with 0
//                                           when every check held.
//
// The orders grid marks several orders (dgMultiSelect) and moves them to
// another place when they are dragged by the indicator (dghRecordMoving):
// the table moves its own records.
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Label.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

const char* const kClients[] = {"Иванов И. П.",  "Петрова А. С.", "Сидоров В. Н.", "Кузнецова Е. А.",
                                "Смирнов Д. О.", "Попова М. В.",  "Волков С. И.",  "Орлова Т. Г."};
const char* const kDevices[] = {"Samsung Galaxy S10", "iPhone 12", "Xiaomi Redmi 9", "Lenovo IdeaPad 3",
                                "HP Pavilion 15",     "iPad Air",  "Huawei P30",     "ASUS VivoBook"};
const char* const kDemoStatuses[] = {"Принят", "В работе", "Ждёт запчасть", "Готов", "Выдан"};

TColumnEh* AddColumn(TDBGridEh* Grid, const char* Field, const char* Title, int Width) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName(QString::fromUtf8(Field));
  c->Title()->SetCaption(QString::fromUtf8(Title));
  c->SetWidth(Width);
  return c;
}

TMemTableDataSetEh* NewOrders(TComponent* Owner, int Count) {
  auto* ds = new TMemTableDataSetEh(Owner);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("received", ftDate);
  ds->FieldDefs().Add("client", ftWideString, 40);
  ds->FieldDefs().Add("device", ftWideString, 40);
  ds->FieldDefs().Add("status", ftWideString, 20);
  ds->FieldDefs().Add("amount", ftFloat);
  ds->Open();
  const TDateTime first = EncodeDate(2024, 1, 9);
  for (int i = 1; i <= Count; ++i) {
    TMemoryRecordEh* rec = ds->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, i);
    rec->SetDataValue(1, dvvValueEh, Variant::FromDateTime(first + i / 1000));
    rec->SetDataValue(2, dvvValueEh, QString::fromUtf8(kClients[(i * 7) % 8]));
    rec->SetDataValue(3, dvvValueEh, QString::fromUtf8(kDevices[(i * 5) % 8]));
    rec->SetDataValue(4, dvvValueEh, QString::fromUtf8(kDemoStatuses[(i * 3) % 5]));
    rec->SetDataValue(5, dvvValueEh, double(500 + (i * 37) % 9500));
    rec->Post();
  }
  if (auto* f = dynamic_cast<TFloatField*>(ds->FindField("amount"))) f->SetCurrency(true);
  return ds;
}

TMemTableDataSetEh* NewCatalogue(TComponent* Owner) {
  auto* ds = new TMemTableDataSetEh(Owner);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("parent", ftInteger);
  ds->FieldDefs().Add("name", ftWideString, 40);
  ds->FieldDefs().Add("repairs", ftInteger);
  ds->Open();
  struct TBrand {
    const char* Name;
    std::vector<const char*> Models;
  };
  struct TType {
    const char* Name;
    std::vector<TBrand> Brands;
  };
  const std::vector<TType> types = {
      {"Телефоны",
       {{"Samsung", {"Galaxy S10", "Galaxy S20", "Galaxy A51"}},
        {"Apple", {"iPhone 11", "iPhone 12"}},
        {"Xiaomi", {"Redmi 9", "Redmi Note 10"}}}},
      {"Ноутбуки", {{"Lenovo", {"IdeaPad 3", "ThinkPad E14"}}, {"HP", {"Pavilion 15"}}, {"ASUS", {"VivoBook 15"}}}},
      {"Планшеты", {{"Apple", {"iPad Air", "iPad mini"}}, {"Huawei", {"MatePad 11"}}}},
  };
  int id = 0;
  auto add = [&](int Parent, const char* Name) {
    TMemoryRecordEh* rec = ds->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, ++id);
    if (Parent) rec->SetDataValue(1, dvvValueEh, Parent);
    rec->SetDataValue(2, dvvValueEh, QString::fromUtf8(Name));
    rec->SetDataValue(3, dvvValueEh, (id * 13) % 40 + 1);
    rec->Post();
    return id;
  };
  for (const TType& t : types) {
    const int type = add(0, t.Name);
    for (const TBrand& b : t.Brands) {
      const int brand = add(type, b.Name);
      for (const char* m : b.Models) add(brand, m);
    }
  }
  ds->TreeList()->SetKeyFieldName("id");
  ds->TreeList()->SetRefParentFieldName("parent");
  ds->TreeList()->SetDefaultNodeExpanded(true);
  ds->TreeList()->SetActive(true);
  ds->First();
  return ds;
}

TDBGridEh* NewGrid(TForm* Form, TDataSet* DataSet, int Left, int Top, int Width, int Height) {
  auto* source = new TDataSource(Form);
  source->SetDataSet(DataSet);
  auto* grid = new TDBGridEh(Form);
  grid->SetParent(Form);
  grid->SetBounds(Left, Top, Width, Height);
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                  dgAlwaysShowSelection, dgCancelOnExit});
  grid->SetDataSource(source);
  return grid;
}

TLabel* NewLabel(TForm* Form, int Left, int Top, const String& Caption) {
  auto* label = new TLabel(Form);
  label->SetParent(Form);
  label->SetLeft(Left);
  label->SetTop(Top);
  label->SetCaption(Caption);
  return label;
}

}  // namespace

int RunMemTablePage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  QString walk, shot;
  int count = 1000000;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--walk")) walk = args[i + 1];
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--rows")) count = std::max(1, args[i + 1].toInt());
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(40, 40, 1120, 640);
  form->SetCaption(QStringLiteral("Заказы в памяти и каталог устройств"));
  QElapsedTimer made;
  made.start();
  TMemTableDataSetEh* orders = NewOrders(form, count);
  const qint64 madeMs = made.elapsed();
  TMemTableDataSetEh* catalogue = NewCatalogue(form);

  NewLabel(form, 10, 8, QStringLiteral("Заказы (%L1, созданы за %2 мс)").arg(count).arg(madeMs));
  TDBGridEh* ordersGrid = NewGrid(form, orders, 10, 28, 730, 600);
  ordersGrid->Columns()->BeginUpdate();
  AddColumn(ordersGrid, "id", "№", 70);
  AddColumn(ordersGrid, "received", "Принят", 80);
  AddColumn(ordersGrid, "client", "Клиент", 130);
  AddColumn(ordersGrid, "device", "Устройство", 140);
  AddColumn(ordersGrid, "status", "Состояние", 100);
  AddColumn(ordersGrid, "amount", "Сумма", 80);
  ordersGrid->Columns()->EndUpdate();
  ordersGrid->SetOptions(ordersGrid->Options() + dgMultiSelect);
  ordersGrid->SetOptionsEh(ordersGrid->OptionsEh() + dghShowRecNo + dghRecordMoving);

  NewLabel(form, 750, 8, QStringLiteral("Каталог устройств"));
  TDBGridEh* catalogueGrid = NewGrid(form, catalogue, 750, 28, 360, 600);
  catalogueGrid->Columns()->BeginUpdate();
  AddColumn(catalogueGrid, "name", "Тип, марка, модель", 240);
  AddColumn(catalogueGrid, "repairs", "Ремонтов", 80);
  catalogueGrid->Columns()->EndUpdate();

  if (const std::optional<int> done = ShowDemoPage(app, form, ordersGrid, !walk.isEmpty(), shot)) return *done;

  QDir().mkpath(walk);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  auto picture = [&](const char* Name) { WalkScreenShot(QDir(walk).filePath(QString::fromUtf8(Name))); };
  // The sign of a catalogue row (a top node's sign is in the first 18
  // pixels of the name).
  auto signPoint = [&](int DataRow, int Level) {
    const TRect r = catalogueGrid->CellRect(1, catalogueGrid->TopDataOffset() + DataRow);
    return QPoint(r.Left + 18 * (Level - 1) + 9, (r.Top + r.Bottom) / 2);
  };
  auto catalogueRows = [&] { return catalogue->GetViewRecordCount(); };
  auto name = [&] { return catalogue->FieldByName("name")->AsString(); };
  const int allRows = catalogueRows();
  // The indicator of the n-th order shown (0-based), on the screen.
  auto indicator = [&](int Shown) {
    const TRect r = ordersGrid->CellRect(0, ordersGrid->TopRow() + Shown);
    return ordersGrid->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  // The ids of the first ten orders shown.
  auto shownIds = [&] {
    std::vector<int> ids;
    const int first = ordersGrid->TopRow() - ordersGrid->TopDataOffset();
    for (int i = 0; i < 10; ++i) {
      TGridRowReadEh read(ordersGrid, first + i);
      ids.push_back(orders->FieldByName("id")->AsInteger());
    }
    return ids;
  };
  std::vector<int> idsBefore, idsExpected;
  std::vector<TWalkStep> steps = {
      {"Ctrl+End in the orders goes to the last of them",
       [&] {
         const TRect r = ordersGrid->CellRect(2, ordersGrid->TopDataOffset() + 1);
         WalkClickOn(ordersGrid, r.Left + 5, r.Top + 5);
         WalkKeys("ctrl+End");
       },
       [&] {
         return orders->RecNo() == count && ordersGrid->IsCurrentRow(count - 1) &&
                ordersGrid->LastFullVisibleRow() >= ordersGrid->Row();
       }},
      {"the last order on the screen", [&] { picture("orders-end.png"); }, [] { return true; }},
      {"Ctrl+Home and Page Down in the orders", [&] { WalkKeys("ctrl+Home Next"); },
       [&] { return orders->RecNo() > 1 && orders->RecNo() < 100; }},
      {"a click on the sign of \"Телефоны\" collapses it",
       [&] {
         const QPoint p = signPoint(0, 1);
         WalkClickOn(catalogueGrid, p.x(), p.y());
       },
       [&] { return catalogueRows() < allRows && !catalogue->GetTreeNodeExpanded(); }},
      {"the catalogue with the phones collapsed", [&] { picture("phones-collapsed.png"); }, [] { return true; }},
      {"a second click expands it again",
       [&] {
         const QPoint p = signPoint(0, 1);
         WalkClickOn(catalogueGrid, p.x(), p.y());
       },
       [&] { return catalogueRows() == allRows; }},
      {"Down to \"Samsung\", numeric-pad - collapses it", [&] { WalkKeys("Down KP_Subtract"); },
       [&] { return name() == QStringLiteral("Samsung") && catalogueRows() == allRows - 3; }},
      {"numeric-pad + expands it", [&] { WalkKeys("KP_Add"); }, [&] { return catalogueRows() == allRows; }},
      {"numeric-pad * toggles it", [&] { WalkKeys("KP_Multiply"); }, [&] { return catalogueRows() == allRows - 3; }},
      {"the catalogue with Samsung collapsed", [&] { picture("samsung-collapsed.png"); }, [] { return true; }},
      {"Ctrl+Home in the orders",
       [&] {
         WalkClickOn(ordersGrid, 5, ordersGrid->CellRect(0, 1).Top + 5);
         WalkKeys("ctrl+Home");
       },
       [&] { return orders->RecNo() == 1 && ordersGrid->TopRow() == ordersGrid->TopDataOffset(); }},
      {"the second, third and fourth orders shown are marked by their indicators",
       [&] {
         WalkClickAt(indicator(1));
         WalkClickAtWith(indicator(2), "ctrl");
         WalkClickAtWith(indicator(3), "ctrl");
       },
       [&] { return ordersGrid->SelectedRows()->Count() == 3; }},
      {"the third is dragged by its indicator down to the ninth, the move line under it",
       [&] {
         idsBefore = shownIds();
         idsExpected = {idsBefore[0], idsBefore[4], idsBefore[5], idsBefore[6], idsBefore[7],
                        idsBefore[8], idsBefore[1], idsBefore[2], idsBefore[3], idsBefore[9]};
         WalkMouseDownAt(indicator(2));
         WalkMouseMoveTo(indicator(4));
         WalkMouseMoveTo(indicator(8));
       },
       [&] {
         return ordersGrid->DBGridEhState() == dgsRowMoving && ordersGrid->DataRowMoveVisible() &&
                ordersGrid->MoveRowDest() == ordersGrid->TopRow() + 8;
       }},
      {"the orders being dragged", [&] { picture("orders-moving.png"); }, [] { return true; }},
      {"the release moves the three orders behind the ninth", [&] { WalkMouseUpAt(indicator(8)); },
       [&] { return ordersGrid->DBGridEhState() == dgsNormal && shownIds() == idsExpected; }},
      {"the orders moved", [&] { picture("orders-moved.png"); }, [] { return true; }},
  };
  form->Handle()->activateWindow();
  ordersGrid->SetFocus();
  RunWalkSteps(app, steps, check, [&] {
    return QStringLiteral("order %1 of %2, catalogue '%3', %4 rows; %5 orders marked, drag target %6")
        .arg(orders->RecNo())
        .arg(count)
        .arg(name())
        .arg(catalogueRows())
        .arg(ordersGrid->SelectedRows()->Count())
        .arg(ordersGrid->MoveRowDest() - ordersGrid->TopRow());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  form->Close();
  return failures ? 1 : 0;
}
