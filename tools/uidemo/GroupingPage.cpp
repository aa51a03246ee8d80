// The data grid grouping its rows: repair orders in an in-memory table
// dataset, grouped by state and then by brand through the group panel above
// the titles, with a footer under every group (the sum of the orders and
// their count).
//
//   uidemo --page grouping                  runs the window (grouped by state
//                                           and brand, the first state open)
//   uidemo --page grouping --screenshot F   saves the window and exits
//   uidemo --page grouping --walk DIR       starts ungrouped and drives the
//                                           grid by real keys and clicks
//                                           through xdotool: the state's title
//                                           dragged into the panel, the brand's
//                                           after it, groups opened and closed
//                                           by their boxes and by keys, a walk
//                                           down to a footer row, a box clicked
//                                           to turn the order round; DIR holds a
//                                           picture after each. Exits with 0
//                                           when every check held.
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Label.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QWidget>

#include <cstdio>

namespace {

// NewGroupOrders picks a client with (i * 5) % 9, so the 9 there has to follow the length of this
// list. As 5 and 9 share no factor, nine orders in a row name nine different clients; order 1 gets
// entry 5.
const char* const kGroupClients[] = {"Иванов И. П.",    "Петрова А. С.", "Сидоров В. Н.",
                                     "Кузнецова Е. А.", "Смирнов Д. О.", "Попова М. В.",
                                     "Волков С. И.",    "Орлова Т. Г.",  "Фёдоров К. Л."};
// Brand is what the second group level groups by, while Model only fills the device column. Brands
// may repeat: the ten entries below hold seven brands.
struct TGroupDevice {
  const char* Brand;
  const char* Model;
};
// The 10 in NewGroupOrders' (i * 7) % 10 is the length of this list. Ten orders in a row take each
// entry once; order 1 takes entry 7, the ASUS.
const TGroupDevice kGroupDevices[] = {{"Samsung", "Galaxy S10"},  {"Apple", "iPhone 12"},  {"Xiaomi", "Redmi 9"},
                                      {"Lenovo", "IdeaPad 3"},    {"HP", "Pavilion 15"},   {"Apple", "iPad Air"},
                                      {"Huawei", "P30"},          {"ASUS", "VivoBook 15"}, {"Samsung", "Galaxy Tab A7"},
                                      {"Xiaomi", "Redmi Note 10"}};
const char* const kGroupStatuses[] = {"Принят", "В работе", "Ждёт запчасть", "Готов", "Выдан"};
// Must equal the number of entries in kGroupStatuses. It is the divisor that picks a status, the
// smallest number of orders the page makes, and the row count the walk expects while every state
// is closed.
constexpr int kGroupStatusCount = 5;

// One order of columns shared by three places: the value indexes 0 to 6 in NewGroupOrders, the
// columns array in RunGroupingPage and the footer's ColumnItems. A column added or moved in one
// has to be changed in all of them, or a footer sum lands under the wrong title.
enum TOrderColumn { ocId, ocReceived, ocClient, ocBrand, ocDevice, ocStatus, ocAmount };

// Builds Count orders whose values all follow from the order number, so every run shows the same
// groups and the walk can check them. The dataset is created with Owner as its owner, and the
// caller only borrows the pointer.
TMemTableDataSetEh* NewGroupOrders(TComponent* Owner, int Count) {
  auto* ds = new TMemTableDataSetEh(Owner);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("received", ftDate);
  ds->FieldDefs().Add("client", ftWideString, 40);
  ds->FieldDefs().Add("brand", ftWideString, 20);
  ds->FieldDefs().Add("device", ftWideString, 40);
  ds->FieldDefs().Add("status", ftWideString, 20);
  ds->FieldDefs().Add("amount", ftFloat);
  // The field definitions have to be complete before this: opening makes the dataset's fields from
  // them, and the records below address their values by the position of each definition.
  ds->Open();
  const TDateTime first = EncodeDate(2024, 3, 4);
  for (int i = 1; i <= Count; ++i) {
    const TGroupDevice& device = kGroupDevices[(i * 7) % 10];
    TMemoryRecordEh* rec = ds->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, i);
    // Integer division puts six orders on a day, except the first day, which has five (1 to 5).
    // Order 6 is on 5 March, and order 400 comes 66 days after the start, on 9 May.
    rec->SetDataValue(1, dvvValueEh, Variant::FromDateTime(first + i / 6));
    rec->SetDataValue(2, dvvValueEh, QString::fromUtf8(kGroupClients[(i * 5) % 9]));
    rec->SetDataValue(3, dvvValueEh, QString::fromUtf8(device.Brand));
    rec->SetDataValue(4, dvvValueEh, QString::fromUtf8(device.Model));
    // The i / 10 moves the status on by one after every ten orders. Without it the status would
    // depend on i % 5 alone, and since the device depends on i % 10, each device would be tied to
    // a single status. With it, fifty orders in a row bring every device into every status. Order
    // 1 gives 3 % 5 = 3, order 11 gives (1 + 33) % 5 = 4, both for the same device.
    rec->SetDataValue(5, dvvValueEh, QString::fromUtf8(kGroupStatuses[(i / 10 + i * 3) % kGroupStatusCount]));
    // Amounts are multiples of ten from 500 to 9990. Order 1 costs 870; order 26 wraps round, 9620
    // % 9500 = 120, and costs 620.
    rec->SetDataValue(6, dvvValueEh, double(500 + (i * 370) % 9500));
    rec->Post();
  }
  // Currency is a matter of display only; the stored amount stays a plain double, which the
  // footers sum.
  if (auto* f = dynamic_cast<TFloatField*>(ds->FindField("amount"))) f->SetCurrency(true);
  ds->First();
  return ds;
}

// Appends a column at the right end of the grid, so the order of the calls decides the column's
// index.
TColumnEh* AddGroupColumn(TDBGridEh* Grid, const char* Field, const char* Title, int Width) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName(QString::fromUtf8(Field));
  c->Title()->SetCaption(QString::fromUtf8(Title));
  c->SetWidth(Width);
  // A title button: its box in the group panel turns the groups round when
  // clicked.
  c->Title()->SetTitleButton(true);
  return c;
}

// Adds Column as the innermost group level so far: the first call makes the outer groups, the next
// one the groups inside them. The column is hidden because its value already stands in the group
// rows. The walk does not come through here; there the grid makes the level and hides the column
// when a title is dropped.
TDBGridEhDataGroupLevelEh* AddLevel(TDBGridEh* Grid, TColumnEh* Column) {
  auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(Grid->DataGrouping()->GroupLevels()->Add());
  level->SetColumn(Column);
  Column->SetVisible(false);
  return level;
}

}  // namespace

int RunGroupingPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  QString walk, shot;
  int count = 400;
  // The loop stops one short of the end so that args[i + 1] exists; an option given last, without
  // its value, is ignored. When an option is repeated, the last one counts.
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--walk")) walk = args[i + 1];
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    // At least five orders, since orders 1 to 5 already fall into five different states (3, 1, 4,
    // 2, 0) and the walk counts on five groups. Text that is no number reads as 0 and becomes 5 as
    // well.
    if (args[i] == QLatin1String("--rows")) count = std::max(kGroupStatusCount, args[i + 1].toInt());
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(40, 40, 980, 660);
  form->SetCaption(QStringLiteral("Заказы по состояниям и маркам"));
  TMemTableDataSetEh* orders = NewGroupOrders(form, count);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(10, 8, 900, 16);
  label->SetCaption(QStringLiteral("Заказы (%L1). Перетащите заголовок столбца на панель над таблицей, чтобы "
                                   "сгруппировать по нему; щелчок по кнопке группы меняет порядок.")
                        .arg(count));
  auto* source = new TDataSource(form);
  source->SetDataSet(orders);
  auto* grid = new TDBGridEh(form);
  grid->SetParent(form);
  grid->SetBounds(10, 30, 960, 620);
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                  dgAlwaysShowSelection, dgCancelOnExit});
  // Lets titles be dragged. The walk's drags into the group panel begin as an ordinary column
  // move, so they depend on this option.
  grid->SetOptionsEh(grid->OptionsEh() + dghColumnMove);
  grid->SetDataSource(source);
  grid->Columns()->BeginUpdate();
  // A braced list is evaluated from left to right, so the columns are added in the order of
  // TOrderColumn and columns[ocStatus] is the status column.
  TColumnEh* columns[7] = {AddGroupColumn(grid, "id", "№", 60),
                           AddGroupColumn(grid, "received", "Принят", 90),
                           AddGroupColumn(grid, "client", "Клиент", 150),
                           AddGroupColumn(grid, "brand", "Марка", 110),
                           AddGroupColumn(grid, "device", "Устройство", 150),
                           AddGroupColumn(grid, "status", "Состояние", 130),
                           AddGroupColumn(grid, "amount", "Сумма", 110)};
  grid->Columns()->EndUpdate();

  TDBGridEhDataGroupsEh* groups = grid->DataGrouping();
  // One footer definition serves the groups of every level: the count of orders under the number
  // column and the sum under the amount. The walk adds FooterItemCount() to the rows it expects
  // under an open group.
  TGridDataGroupFooterEh* footer = groups->Footers()->Add();
  footer->SetVisible(true);
  footer->ColumnItems()->Items(ocId)->SetValueType(gfvCountEh);
  footer->ColumnItems()->Items(ocAmount)->SetValueType(gfvSumEh);
  groups->SetGroupPanelVisible(true);
  groups->SetActive(true);
  // Only the plain window and the screenshot start grouped. A walk needs both columns still in the
  // titles, because it drags them into the panel itself.
  if (walk.isEmpty()) {
    AddLevel(grid, columns[ocStatus]);
    AddLevel(grid, columns[ocBrand]);
    // Opens the first state and its first brand, so that both levels, some orders and their
    // footers can be seen at once. The counts are checked first because DataItem(0) needs an item
    // to return.
    if (TGridGroupDataTreeEh* tree = groups->GroupDataTree(); tree->GroupRoot()->DataItemCount() > 0) {
      TGroupDataTreeNodeEh* first = tree->GroupRoot()->DataItem(0);
      first->SetExpanded(true);
      if (first->DataItemCount() > 0) first->DataItem(0)->SetExpanded(true);
    }
  }

  // The condition asks whether there is an exit code, not whether it is nonzero, so a window
  // closed with 0 returns here too. Everything below runs only for a walk.
  if (const std::optional<int> done = ShowDemoPage(app, form, grid, !walk.isEmpty(), shot)) return *done;

  QDir().mkpath(walk);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  auto picture = [&](const char* Name) { WalkScreenShot(QDir(walk).filePath(QString::fromUtf8(Name))); };
  // The tree, the current node and the points on the screen are asked for anew at each call, since
  // nearly every step changes the rows or the layout.
  auto tree = [&] { return groups->GroupDataTree(); };
  auto rows = [&] { return tree()->FlatVisibleCount(); };
  auto current = [&] { return grid->CurGroupDataNode(); };
  auto screen = [&](int X, int Y) { return grid->Widget()->mapToGlobal(QPoint(X, Y)); };
  auto middle = [&](const TRect& R) { return screen((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
  auto titleOf = [&](TColumnEh* Column) { return middle(grid->CellRect(grid->DataToRawColumn(Column->Index()), 0)); };
  // The point of the expand box of flat row FlatRow (the box is the first 18
  // pixels after the enclosing groups' bars).
  auto boxOf = [&](int FlatRow) {
    // A level 1 box is centred 9 pixels from the left edge of the first data column, a level 2 box
    // at 18 + 9 = 27. FlatRow counts the rows on show, so the same number can mean another node
    // once a group opens or closes.
    TGroupDataTreeNodeEh* node = tree()->FlatVisibleItem(FlatRow);
    const TRect r = grid->CellRect(grid->IndicatorOffset(), grid->TopDataOffset() + FlatRow);
    return screen(r.Left + 18 * (node->Level() - 1) + 9, (r.Top + r.Bottom) / 2);
  };
  // A title pressed and moved a few pixels starts a column drag; moved on
  // into the panel it turns into a drag of a new level there. Each move is
  // its own step, so that the grid sees it before the next one.
  auto pressTitle = [&](TColumnEh* Column) -> TWalkStep {
    // The step runs long after pressTitle has returned, so Column is captured by value; a
    // reference to the parameter would dangle by then. The button stays down when this step ends,
    // and a later step has to release it.
    return {"the title pressed and moved a few pixels: a column drag",
            [&, Column] {
              WalkMouseDownAt(titleOf(Column));
              WalkMouseMoveTo(titleOf(Column) + QPoint(8, 0));
            },
            [&] { return grid->GridState() == gsColMovingEh; }};
  };
  auto panelPoint = [&](int X) { return screen(X, groups->Top() + grid->OutBoundaryData()->TopIndent() / 2); };
  // Gives null for a level that does not exist yet, so a check made before the drop has taken
  // effect just fails and is tried again.
  auto levelColumn = [&](int Active) {
    return Active < groups->ActiveGroupLevelsCount()
               ? static_cast<TDBGridEhDataGroupLevelEh*>(groups->ActiveGroupLevels(Active))->GridColumn()
               : nullptr;
  };
  // The first group in the present sort order, not a fixed state: after the order is turned round
  // it is another node.
  auto firstGroup = [&] { return tree()->GroupRoot()->DataItem(0); };
  auto textOf = [](TGroupDataTreeNodeEh* Node) { return Node ? Node->KeyValue().AsString() : QStringLiteral("-"); };
  // Both are set in one step's Do and read by later checks. The steps hold them by reference,
  // which works because RunWalkSteps returns before these locals go.
  int brandRecords = 0;
  QString firstAscending;

  // Each step starts from what the one before it left behind (an open group, the current row, a
  // pressed button), so steps cannot be reordered or dropped singly. A Done may be called many
  // times while the desktop catches up, so it only looks and changes nothing.
  std::vector<TWalkStep> steps = {
      {"the empty panel asks for a title", [&] { picture("grouping-empty.png"); }, [] { return true; }},
      pressTitle(columns[ocStatus]),
      {"the state's title dragged on into the panel, the move line at its place",
       [&] {
         WalkMouseMoveTo(panelPoint(120));
         WalkMouseMoveTo(panelPoint(60));
       },
       [&] { return grid->DBGridEhState() == dgsGroupPanelTitleMoving; }},
      {"the title being dropped", [&] { picture("grouping-drag-state.png"); }, [] { return true; }},
      {"released there, the rows are the five states and the state's column is hidden",
       [&] { WalkMouseUpAt(panelPoint(62)); },
       [&] {
         return grid->DBGridEhState() == dgsNormal && groups->ActiveGroupLevelsCount() == 1 &&
                levelColumn(0) == columns[ocStatus] && !columns[ocStatus]->Visible() && rows() == kGroupStatusCount;
       }},
      {"grouped by state", [&] { picture("grouping-state.png"); }, [] { return true; }},
      pressTitle(columns[ocBrand]),
      {"the brand's title dragged on into the panel after the state's box",
       [&] {
         // The box is measured when the step runs, as it exists only since the state's title was
         // dropped. Both points lie to the right of it, which puts the brand after the state.
         const TRect box = grid->GroupPanelBoxRect(0);
         WalkMouseMoveTo(screen(box.Right + 40, (box.Top + box.Bottom) / 2));
         WalkMouseMoveTo(screen(box.Right + 12, (box.Top + box.Bottom) / 2));
       },
       [&] { return grid->DBGridEhState() == dgsGroupPanelTitleMoving; }},
      {"released there, the brand is the second level",
       [&] {
         const TRect box = grid->GroupPanelBoxRect(0);
         WalkMouseUpAt(screen(box.Right + 12, (box.Top + box.Bottom) / 2));
       },
       [&] {
         // The row count is still five: the new level lies inside the states, and they are all
         // closed.
         return groups->ActiveGroupLevelsCount() == 2 && levelColumn(0) == columns[ocStatus] &&
                levelColumn(1) == columns[ocBrand] && !columns[ocBrand]->Visible() && rows() == kGroupStatusCount;
       }},
      {"a click on the first state's box opens it: its brands and its footer", [&] { WalkClickAt(boxOf(0)); },
       [&] {
         // With the default 400 orders every state holds all seven brands, so the opened state
         // adds seven brand rows and its footer rows to the five states.
         TGroupDataTreeNodeEh* g = firstGroup();
         return g->Expanded() && rows() == kGroupStatusCount + g->DataItemCount() + g->FooterItemCount();
       }},
      {"the first state open", [&] { picture("grouping-state-open.png"); }, [] { return true; }},
      {"a second click on the box closes it again", [&] { WalkClickAt(boxOf(0)); },
       [&] { return !firstGroup()->Expanded() && rows() == kGroupStatusCount; }},
      {"a click on the first state's row, Right opens it, Down to its first brand",
       [&] {
         // The click goes to a column further right, away from the expand box at the left edge, so
         // that it makes the row current without opening the group.
         const TRect r = grid->CellRect(grid->IndicatorOffset() + 2, grid->TopDataOffset());
         WalkClickOn(grid, r.Left + 20, (r.Top + r.Bottom) / 2);
         WalkKeys("Right Down");
       },
       [&] {
         // There may be no current node yet, hence the test of c. The brand must still be closed,
         // because the next step opens it and counts on that change.
         TGroupDataTreeNodeEh* c = current();
         return firstGroup()->Expanded() && c && c->NodeType() == dntDataGroupEh && c->Level() == 2 &&
                c == firstGroup()->DataItem(0) && !c->Expanded();
       }},
      {"numeric-pad + opens the brand (the second level): its orders and its footer",
       [&] {
         // Counted before the key is sent, while the brand is surely the current node; the next
         // step needs the number for its Down keys.
         brandRecords = current()->DataItemCount();
         WalkKeys("KP_Add");
       },
       [&] { return current()->Expanded() && brandRecords > 0; }},
      {"Down through the brand's orders to its footer row, the order under it is the brand's last",
       [&] {
         QByteArray keys;
         // One Down more than there are orders: with 16 orders, 16 presses reach the last order
         // and the 17th its footer.
         for (int i = 0; i <= brandRecords; ++i) keys += "Down ";
         // The trimmed copy is a temporary that lives until the call returns, so the pointer must
         // not be kept beyond it.
         WalkKeys(keys.trimmed().constData());
       },
       [&] {
         TGroupDataTreeNodeEh* c = current();
         if (!c || c->NodeType() != dntDataGroupFooterEh || c->ParentNode() != firstGroup()->DataItem(0)) return false;
         // A footer row has no record of its own, so the dataset is expected to rest on the
         // brand's last order. RecNo counts from 1 and DataSetRecordViewNo from 0, hence the + 1.
         TGroupDataTreeNodeEh* last = c->ParentNode()->DataItem(c->ParentNode()->DataItemCount() - 1);
         return orders->RecNo() == last->DataSetRecordViewNo() + 1;
       }},
      {"the brand's footer row current", [&] { picture("grouping-footer-row.png"); }, [] { return true; }},
      {"Up to its last order, the order's row is current", [&] { WalkKeys("Up"); },
       [&] { return current() && current()->NodeType() == dntDataSetRecordEh; }},
      {"a click on the brand's box closes it, its row becomes current", [&] { WalkClickAt(boxOf(1)); },
       [&] { return !firstGroup()->DataItem(0)->Expanded() && current() == firstGroup()->DataItem(0); }},
      {"numeric-pad * opens it", [&] { WalkKeys("KP_Multiply"); },
       [&] { return firstGroup()->DataItem(0)->Expanded() && current() == firstGroup()->DataItem(0); }},
      {"numeric-pad - closes it", [&] { WalkKeys("KP_Subtract"); },
       [&] { return !firstGroup()->DataItem(0)->Expanded() && current() == firstGroup()->DataItem(0); }},
      {"Up to the state and Left closes it", [&] { WalkKeys("Up Left"); },
       [&] { return !firstGroup()->Expanded() && current() == firstGroup() && rows() == kGroupStatusCount; }},
      {"Ctrl+numeric-pad * opens every state", [&] { WalkKeys("ctrl+KP_Multiply"); },
       [&] {
         for (int i = 0; i < tree()->GroupRoot()->DataItemCount(); ++i)
           if (!tree()->GroupRoot()->DataItem(i)->Expanded()) return false;
         return true;
       }},
      {"every state open", [&] { picture("grouping-all-states.png"); }, [] { return true; }},
      {"a click on the state's box in the panel turns the states round",
       [&] {
         // Must be read before the click, since afterwards another state is first. The check then
         // looks for this text in the last group, which shows that the groups themselves were
         // turned round and not just the level's setting.
         firstAscending = textOf(firstGroup());
         WalkClickAt(middle(grid->GroupPanelBoxRect(0)));
       },
       [&] {
         TGroupDataTreeNodeEh* root = tree()->GroupRoot();
         return groups->ActiveGroupLevels(0)->SortOrder() == soDescEh &&
                textOf(root->DataItem(root->DataItemCount() - 1)) == firstAscending;
       }},
      {"the states in descending order", [&] { picture("grouping-descending.png"); }, [] { return true; }},
  };
  // The keys go through the X server to whichever window has the focus, so the window has to be
  // active and the grid focused before the first step.
  form->Handle()->activateWindow();
  grid->SetFocus();
  // This text goes with each step's report. The state and node type are printed as their enum
  // numbers, and -1 with "-" stands for no current node.
  RunWalkSteps(app, steps, check, [&] {
    TGroupDataTreeNodeEh* c = current();
    return QStringLiteral("%1 levels, %2 rows, state %3; current %4 at level %5 ('%6'), order %7")
        .arg(groups->ActiveGroupLevelsCount())
        .arg(rows())
        .arg(int(grid->DBGridEhState()))
        .arg(c ? int(c->NodeType()) : -1)
        .arg(c ? c->Level() : -1)
        .arg(textOf(c))
        .arg(orders->RecNo());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  form->Close();
  return failures ? 1 : 0;
}
