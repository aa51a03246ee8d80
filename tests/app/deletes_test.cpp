// Deletes through the program's lists as the staff does them, by keys and
// clicks: every record selected with Ctrl+A and Ctrl+Delete, the question
// answered by Enter on its default button or by "Да"; a record still in use
// refused with the places that use it; the items catalogue opened from its
// menu command. After every step the database is read: no row may be left
// pointing at a removed one.

#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/Client.h"
#include "app/DataModule.h"
#include "app/DevType.h"
#include "app/FixPrice.h"
#include "app/ListDialogDelete.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/StockEdit.h"
#include "app/Users.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/growth/Growth.h"

namespace {

void CtrlDelete(TDBGridEh* Grid) { UiTest::Key(Grid, Qt::Key_Delete, QString(), Qt::ControlModifier); }

class Deletes : public AppTest {
 protected:
  // Rows that point at a row that is not there, table by table.
  static int Dangling() {
    return ServerInt(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM works WHERE main_id NOT IN (SELECT id FROM main))"
        " + (SELECT COUNT(*) FROM photo WHERE main_id NOT IN (SELECT id FROM main))"
        " + (SELECT COUNT(*) FROM stock WHERE main_id IS NOT NULL AND main_id NOT IN (SELECT id FROM main))"
        " + (SELECT COUNT(*) FROM stockmove WHERE stock_id NOT IN (SELECT id FROM stock))"
        " + (SELECT COUNT(*) FROM stockmove WHERE value_id NOT IN (SELECT id FROM `value`))"
        " + (SELECT COUNT(*) FROM works WHERE fixprice_id NOT IN (SELECT id FROM fixprice))"
        " + (SELECT COUNT(*) FROM main WHERE client_id NOT IN (SELECT id FROM client))"
        " + (SELECT COUNT(*) FROM main WHERE brand_id NOT IN (SELECT id FROM brand))"
        " + (SELECT COUNT(*) FROM main WHERE devtype_id NOT IN (SELECT id FROM devtype))"
        " + (SELECT COUNT(*) FROM main WHERE user_id NOT IN (SELECT id FROM users))"
        " + (SELECT COUNT(*) FROM stock WHERE user_id NOT IN (SELECT id FROM users))"
        " + (SELECT COUNT(*) FROM `value` WHERE deviceType_id NOT IN (SELECT id FROM devtype))"
        " + (SELECT COUNT(*) FROM fixprice WHERE deviceType_id NOT IN (SELECT id FROM devtype))"
        " + (SELECT COUNT(*) FROM devtype WHERE parent_id <> 0 AND parent_id NOT IN (SELECT id FROM devtype))"));
  }

  static int Count(const char* Sql) { return ServerInt(QString::fromUtf8(Sql)); }
  // A busier shop than the demo: Count more orders, each with a work, every
  // third with a photo and a write-off document with its line.
  static void AddBulkOrders(int Count) {
    TestDatabase::Sql(
        QStringLiteral(
            "INSERT INTO main (date, brand_id, devtype_id, status, client_id, model, user_id)"
            "  SELECT NOW(), 1 + seq % 8, 1, 'Принят', 1 + seq % 6, CONCAT('Bulk ', seq), 2 FROM seq_1_to_%1;"
            "SET @first = LAST_INSERT_ID();"
            "INSERT INTO works (main_id, fixprice_id, price, quantity) SELECT id, 1, 500, 1 FROM main WHERE id >= "
            "@first;"
            "INSERT INTO photo (name, main_id) SELECT CONCAT('p', id, '.jpg'), id FROM main WHERE id >= @first AND id "
            "% 3 = 0;"
            "INSERT INTO stock (date, moveIn, main_id, base, user_id)"
            "  SELECT CURDATE(), 0, id, CONCAT('Ремонт № ', id), 2 FROM main WHERE id >= @first AND id % 3 = 0;"
            "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price)"
            "  SELECT s.id, 7, 1, 390, 700 FROM stock s LEFT JOIN stockmove m ON m.stock_id = s.id"
            "  WHERE s.main_id >= @first AND m.id IS NULL;")
            .arg(Count));
  }
  // Every order of the list selected with Ctrl+A and deleted by Ctrl+Delete
  // and "Да".
  void DeleteEveryOrder() {
    TDBGridEh* grid = fMain->gFix;
    ASSERT_FALSE(DM->qMain->IsEmpty());
    Walk::ClickCurrentRow(grid);
    UiTest::Key(grid, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    Dialogs->Answer(IDYES);
    CtrlDelete(grid);
  }
  // The orders list run again, as a change of tabs runs it.
  static void RefreshOrders() {
    Walk::ClickTab(fMain->pcMain, 1);
    ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
    Walk::ClickTab(fMain->pcMain, 0);
    ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsFix; }));
  }
  // Opens the reference book Item of "Справочники" by the mouse; Act runs in
  // its window, which then closes as its close box closes it.
  void InBook(TForm* Book, const char* Item, const std::function<void()>& Act) {
    Run(
        Book,
        [&] {
          Act();
          return int(mrCancel);
        },
        [&] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, Item)); });
  }
};

TEST(DeleteTexts, RussianCountsOfRecords) {
  const struct {
    int N;
    const char* Word;
  } cases[] = {{1, "запись"},     {2, "записи"},    {4, "записи"},    {5, "записей"}, {11, "записей"},
               {12, "записей"},   {14, "записей"},  {21, "запись"},   {22, "записи"}, {111, "записей"},
               {3609, "записей"}, {1001, "запись"}, {3602, "записи"}, {10, "записей"}};
  for (const auto& c : cases) EXPECT_EQ(c.Word, RecordsWord(c.N).toStdString()) << c.N;
}

// The whole orders list selected with Ctrl+A and Ctrl+Delete: the question
// names every order and what goes with them, and Enter (its default, "Нет")
// deletes nothing; "Да" deletes the orders with their works, photos and
// write-off documents with their lines, and leaves the incoming documents,
// the clients and the other reference books.
TEST_F(Deletes, EveryOrderSelectedAndDeletedByKeysTakesItsDependentsAlong) {
  // More orders than the list fetches at open.
  AddBulkOrders(700);
  SignIn();
  const int orders = Count("SELECT COUNT(*) FROM main");
  ASSERT_GT(orders, TDM::OrdersInitialFetch);
  const int incoming = Count("SELECT COUNT(*) FROM stock WHERE main_id IS NULL");
  const int incomingLines =
      Count("SELECT COUNT(*) FROM stockmove WHERE stock_id IN (SELECT id FROM stock WHERE main_id IS NULL)");
  const int clients = Count("SELECT COUNT(*) FROM client");
  const int works = Count("SELECT COUNT(*) FROM works");
  ASSERT_EQ(0, Dangling());

  TDBGridEh* grid = fMain->gFix;
  ASSERT_TRUE(Walk::ClickRecord(grid, "id", 5));
  UiTest::Key(grid, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
  {
    Walk::MessageBoxes boxes(Dialogs);
    CtrlDelete(grid);
    ASSERT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty(); }, 10000));
    const std::string& text = boxes.Texts()[0];
    EXPECT_EQ(0u, text.rfind(RtlMsg("Удалить %1 записей?", orders).toStdString(), 0)) << text;
    EXPECT_NE(std::string::npos, text.find(RtlMsg("работы: %1", works).toStdString())) << text;
    EXPECT_NE(std::string::npos, text.find("документы списания")) << text;
    EXPECT_NE(std::string::npos, text.find("строки документов")) << text;
    EXPECT_NE(std::string::npos, text.find("фотографии")) << text;
  }
  EXPECT_EQ(orders, Count("SELECT COUNT(*) FROM main")) << "Enter answers the default, \"Нет\"";
  EXPECT_EQ(works, Count("SELECT COUNT(*) FROM works"));

  Dialogs->Answer(IDYES);
  CtrlDelete(grid);
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_EQ("Подтверждение", Dialogs->History()[0].Caption.toStdString());
  EXPECT_TRUE(Dialogs->History()[0].Flags & MB_DEFBUTTON2) << "\"Нет\" is the default";
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM main"));
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM works"));
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM photo"));
  EXPECT_EQ(incoming, Count("SELECT COUNT(*) FROM stock"));
  EXPECT_EQ(incomingLines, Count("SELECT COUNT(*) FROM stockmove"));
  EXPECT_EQ(clients, Count("SELECT COUNT(*) FROM client"));
  EXPECT_EQ(0, Dangling());
  EXPECT_TRUE(DM->qMain->IsEmpty()) << "the list shows what is left";
}

// Desk 1 selects every order of a list that has not fetched them all with
// Ctrl+A; desk 2 then adds an order. Ctrl+Delete asks about the orders
// the selection covered, "Да" deletes those with their dependents, and
// desk 2's order stays, whole.
TEST_F(Deletes, ASelectAllDeleteLeavesTheOrderAnotherDeskAddedAfterTheSelection) {
  AddBulkOrders(500);
  SignIn();
  const int orders = Count("SELECT COUNT(*) FROM main");
  ASSERT_GT(orders, TDM::OrdersInitialFetch);
  TDBGridEh* grid = fMain->gFix;
  Walk::ClickCurrentRow(grid);
  UiTest::Key(grid, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
  ASSERT_FALSE(DM->qMain->IsSequenced()) << "the list has rows still to fetch";
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO main (date, brand_id, devtype_id, status, client_id, model, user_id) "
                     "VALUES (NOW(), 2, 1, 'Принят', 3, 'Со второго места', 3)"));
  Dialogs->Answer(IDYES);
  CtrlDelete(grid);
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_TRUE(Dialogs->History()[0].Text.startsWith(RtlMsg("Удалить %1 записей?", orders)))
      << Dialogs->History()[0].Text.toStdString();
  EXPECT_EQ("Со второго места\t2\t3\t3",
            TestDatabase::Sql(QStringLiteral("SELECT model, brand_id, client_id, user_id FROM main")).trimmed().toStdString());
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM works"));
  EXPECT_EQ(0, Dangling());
}

// One order by the tool button: "Удалить запись?" names what goes with it;
// the order's works, photos and write-off document go, nothing else.
TEST_F(Deletes, OneOrderByTheToolButtonTakesItsWorksPhotosAndWriteOff) {
  SignIn();
  const int stockLines = Count("SELECT COUNT(*) FROM stockmove");
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 1));
  Dialogs->Answer(IDNO);
  Walk::Click(fMain->tbDelete);
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_EQ(
      "Удалить запись?\n\nВместе с ней будут удалены:\nработы: 2 записи\nфотографии: 2 записи\n"
      "документы списания: 1 запись\nстроки документов: 1 запись",
      Dialogs->History()[0].Text.toStdString());
  EXPECT_EQ(1, Count("SELECT COUNT(*) FROM main WHERE id=1"));

  Dialogs->Answer(IDYES);
  Walk::Click(fMain->tbDelete);
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM main WHERE id=1"));
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM works WHERE main_id=1"));
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM stock WHERE main_id=1"));
  EXPECT_EQ(stockLines - 1, Count("SELECT COUNT(*) FROM stockmove"));
  EXPECT_EQ(8, Count("SELECT COUNT(*) FROM main"));
  EXPECT_EQ(0, Dangling());
  EXPECT_EQ(1, DM->qMain->RecNo());
}

// A client, brand, device type, work or user that rows still use is not
// deleted, by keys or by the tool button: a message names the places and
// how many rows use it. A record nothing uses is deleted.
TEST_F(Deletes, ARecordInUseIsRefusedWithWhereItIsUsed) {
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO brand (id, name) VALUES (20, 'Никому не нужный'), (21, 'И этот');"
                     "INSERT INTO client (id, name) VALUES (20, 'Без заказов'), (21, 'И без них');"));
  SignIn();
  struct Case {
    const char* Item;
    TfListDialog* Book;
    int Id;
    bool ByKeys;
    const char* Message;
  } const cases[] = {
      {SMenuClients, fClient, 1, true, "Запись используется и не может быть удалена:\nЗаказы: 2 записи"},
      {SMenuBrands, fBrand, 3, false, "Запись используется и не может быть удалена:\nЗаказы: 2 записи"},
      {SMenuDevTypes, fDevType, 1, true,
       "Запись используется и не может быть удалена:\nЗаказы: 5 записей\nВиды работ и цены: 1 "
       "запись\nДочерние типы устройств: 2 записи"},
      {SMenuFixPrice, fFixPrice, 5, true, "Запись используется и не может быть удалена:\nРаботы заказов: 2 записи"},
      {SMenuUsers, fUsers, 3, false,
       "Запись используется и не может быть удалена:\nЗаказы: 3 записи\nДокументы склада: 2 записи"},
      {SMenuUsers, fUsers, 2, true,
       "Запись используется и не может быть удалена:\nэто пользователь, под которым выполнен вход\nЗаказы: 5 "
       "записей\nДокументы склада: 2 записи"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    const String table = c.Book->Table()->TableName();
    const int rows = ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    const size_t asked = Dialogs->History().size();
    Dialogs->Answer(IDOK);
    InBook(c.Book, c.Item, [&] {
      ASSERT_TRUE(Walk::ClickRecord(c.Book->DBGridEh1, "id", c.Id));
      if (c.ByKeys)
        CtrlDelete(c.Book->DBGridEh1);
      else
        Walk::Click(c.Book->tbDelete);
    });
    ASSERT_EQ(asked + 1, Dialogs->History().size()) << "one message, no question";
    EXPECT_EQ(c.Message, Dialogs->History().back().Text.toStdString());
    EXPECT_EQ("Удаление невозможно", Dialogs->History().back().Caption.toStdString());
    EXPECT_EQ(rows, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)));
  }

  // Every brand selected with Ctrl+A: refused as a whole, the unused ones
  // too.
  const int brands = Count("SELECT COUNT(*) FROM brand");
  Dialogs->Answer(IDOK);
  InBook(fBrand, SMenuBrands, [&] {
    UiTest::Key(fBrand->DBGridEh1, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    CtrlDelete(fBrand->DBGridEh1);
  });
  EXPECT_EQ(RtlMsg("Среди выбранных записей (%1) есть используемые, поэтому ни одна не удалена:\n"
                   "Заказы: 9 записей",
                   brands)
                .toStdString(),
            Dialogs->History().back().Text.toStdString());
  EXPECT_EQ(brands, Count("SELECT COUNT(*) FROM brand"));

  // Unused records go, by keys.
  for (auto [item, book] : {std::pair<const char*, TfListDialog*>{SMenuBrands, fBrand}, {SMenuClients, fClient}}) {
    const String table = book->Table()->TableName();
    Dialogs->Answer(IDYES);
    InBook(book, item, [&] {
      ASSERT_TRUE(Walk::ClickRecord(book->DBGridEh1, "id", 20));
      CtrlDelete(book->DBGridEh1);
    });
    EXPECT_EQ("Удалить запись?", Dialogs->History().back().Text.toStdString());
    EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=20").arg(table)));
    EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=21").arg(table)));
  }
  EXPECT_EQ(0, Dangling());
}

// "ТМЦ": the caption after the main window's, the device types opened
// before the items and closed after them, the item dialog's type list filled
// without the price list opened first; an item on stock lines is refused.
TEST_F(Deletes, TheItemsCatalogueOpensTheDeviceTypesAndRefusesAnItemInUse) {
  SignIn();
  ASSERT_FALSE(DM->tDevType->Active());
  String caption;
  bool typesOpen = false;
  Run(
      fValue,
      [&] {
        caption = fValue->Caption();
        typesOpen = DM->tDevType->Active() && !DM->tDevType->IsEmpty();
        // A new item filed under "Ноутбуки" (2) from the dialog's type list.
        Run(
            fValueEdit,
            [] {
              EXPECT_TRUE(Walk::ChooseByKeys(fValueEdit->DBLookupComboboxEh1, 2));
              EXPECT_TRUE(Walk::TypeOver(fValueEdit->DBEdit2, QStringLiteral("Петля крышки")));
              return Walk::Ok(fValueEdit);
            },
            [] { Walk::Click(fValue->tbAdd); });
        // Item 1 is on two stock lines.
        EXPECT_TRUE(Walk::ClickRecord(fValue->DBGridEh1, "id", 1));
        Dialogs->Answer(IDOK);
        CtrlDelete(fValue->DBGridEh1);
        return int(mrCancel);
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuValues)); });
  EXPECT_EQ("Quorvel - [Иванов Иван] - ТМЦ", caption.toStdString());
  EXPECT_TRUE(typesOpen);
  EXPECT_FALSE(DM->tDevType->Active());
  EXPECT_FALSE(fValue->qValue->Active());
  EXPECT_EQ(2, ServerInt(QStringLiteral("SELECT deviceType_id FROM `value` WHERE name='Петля крышки'")));
  ASSERT_FALSE(Dialogs->History().empty());
  EXPECT_EQ("Запись используется и не может быть удалена:\nСтроки документов склада: 2 записи",
            Dialogs->History().back().Text.toStdString());
  EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value` WHERE id=1")));
}

// Ctrl+Delete in the stock list deletes the document with its lines; in the
// document editor, the line list deletes a line after its question.
TEST_F(Deletes, AStockDocumentGoesWithItsLines) {
  SignIn();
  Walk::ClickTab(fMain->pcMain, 1);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  // A line of delivery 2 deleted in the document editor by keys.
  Run(
      fStockEdit,
      [&] {
        EXPECT_TRUE(Walk::ClickRecord(fStockEdit->DBGridEh1, "id", 7));
        Dialogs->Answer(IDYES);
        CtrlDelete(fStockEdit->DBGridEh1);
        EXPECT_EQ(4, fStockEdit->qStockMove->RecordCount());
        return Walk::Cancel(fStockEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 2)); });
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_EQ("Удалить запись?", Dialogs->History()[0].Text.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE id=7")));
  EXPECT_EQ(4, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id=2")));

  // A write-off document in the list by keys, with its lines.
  ASSERT_TRUE(Walk::ClickRecord(fMain->gStock, "id", 5));
  Dialogs->Answer(IDYES);
  CtrlDelete(fMain->gStock);
  ASSERT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ("Удалить запись?\n\nВместе с ней будут удалены:\nстроки документов: 2 записи",
            Dialogs->History()[1].Text.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock WHERE id=5")));
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id=5")));
  EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main WHERE id=3"))) << "the order stays";
  EXPECT_EQ(0, Dangling());
  EXPECT_FALSE(DM->qStock->Locate(QStringLiteral("id"), 5, TLocateOptions()));
}

// In the order editor Ctrl+Delete in the works list is the list's delete
// button: its question, "Нет" the default; "Да" deletes the current line
// alone, also when every line was selected.
TEST_F(Deletes, CtrlDeleteInTheOrderEditorsWorksIsTheListsDelete) {
  SignIn();
  const int works = Count("SELECT COUNT(*) FROM works");
  Run(
      fMainEdit,
      [&] {
        Walk::ClickTab(fMainEdit->pcLines, 0);
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gWorks, "id", 2));
        // Every line selected: the list's delete takes the current one
        // alone, and says so.
        UiTest::Key(fMainEdit->gWorks, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
        Dialogs->Answer(IDNO);
        CtrlDelete(fMainEdit->gWorks);
        EXPECT_EQ(works, Count("SELECT COUNT(*) FROM works"));
        Dialogs->Answer(IDYES);
        CtrlDelete(fMainEdit->gWorks);
        EXPECT_EQ(1, fMainEdit->qWorks->RecordCount());
        return Walk::Cancel(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
  ASSERT_EQ(2u, Dialogs->History().size());
  for (const auto& shown : Dialogs->History()) {
    EXPECT_EQ("Удалить запись?", shown.Text.toStdString());
    EXPECT_TRUE(shown.Flags & MB_DEFBUTTON2);
  }
  EXPECT_EQ(0, Count("SELECT COUNT(*) FROM works WHERE id=2"));
  EXPECT_EQ(works - 1, Count("SELECT COUNT(*) FROM works"));
}

// Answers the delete question "Да" after another workstation made an
// order of client 20; every other box is answered OK. What they said is
// kept.
class TOtherWorkstationDialogs : public TDialogService {
 public:
  int MessageBox(const String& Text, const String& Caption, UINT) override {
    Texts.push_back(Caption + QStringLiteral(": ") + Text);
    if (!Text.startsWith(QStringLiteral("Удалить запись?"))) return IDOK;
    TestDatabase::Sql(QStringLiteral("INSERT INTO main (date, client_id, model, user_id) VALUES (NOW(), 20, 'x', 3)"));
    return IDYES;
  }
  int MessageDlg(const String&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) override { return mrCancel; }
  bool InputQuery(const String&, const String&, String&) override { return false; }
  bool FileDialog(TFileDialogRequest&) override { return false; }
  std::vector<String> Texts;
};

// A client that another workstation puts on an order while the question is
// open is not deleted: the delete checks again in its transaction, says
// why, and deletes nothing.
TEST_F(Deletes, ARecordThatComesIntoUseDuringTheQuestionIsNotDeleted) {
  TestDatabase::Sql(QStringLiteral("INSERT INTO client (id, name) VALUES (20, 'Без заказов')"));
  SignIn();
  auto dialogs = std::make_shared<TOtherWorkstationDialogs>();
  Run(
      fClient,
      [&] {
        EXPECT_TRUE(Walk::ClickRecord(fClient->DBGridEh1, "id", 20));
        auto previous = SetDialogService(dialogs);
        CtrlDelete(fClient->DBGridEh1);
        SetDialogService(previous);
        return int(mrCancel);
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuClients)); });
  ASSERT_EQ(2u, dialogs->Texts.size());
  EXPECT_NE(-1, dialogs->Texts[1].indexOf(QStringLiteral("Заказы: 1 запись"))) << dialogs->Texts[1].toStdString();
  EXPECT_EQ(1, Count("SELECT COUNT(*) FROM client WHERE id=20"));
  EXPECT_EQ(0, Dangling());
}

// A selection of tens of thousands of orders is deleted in batches: the
// program's work grows with the selection alone (ten times the orders in
// at most twelve times the processor time; one look-up of a parameter by
// name per id made it grow as the square), and every batch goes in the one
// transaction.
TEST_F(Deletes, AMassDeleteOfOrdersGrowsWithTheSelectionAlone) {
  SignIn();
  const auto cost = [&](int Orders) {
    return [this, Orders] {
      AddBulkOrders(Orders);
      RefreshOrders();
      DeleteEveryOrder();
      ASSERT_EQ(0, Count("SELECT COUNT(*) FROM main"));
      ASSERT_EQ(0, Count("SELECT COUNT(*) FROM works"));
      ASSERT_EQ(0, Dangling());
    };
  };
  EXPECT_TRUE(growth::Linear(cost(2500), cost(25000)));
  EXPECT_TRUE(DM->qMain->IsEmpty()) << "the list shows what is left";
}

// A delete of many records shows how many are gone; "Отмена" there, clicked
// as the second batch of orders goes, rolls the whole delete back: every
// order and dependent row is still there, and the list still shows them.
TEST_F(Deletes, CancelInALongDeletesProgressRollsEverythingBack) {
  AddBulkOrders(12000);
  SignIn();
  RefreshOrders();
  const int orders = Count("SELECT COUNT(*) FROM main");
  const int works = Count("SELECT COUNT(*) FROM works");
  const int lines = Count("SELECT COUNT(*) FROM stockmove");
  int batches = 0;
  std::string shown;
  DM->Conn->OnWillExecute = [&](TADOConnection*, const String& Sql) {
    if (!Sql.startsWith(QStringLiteral("DELETE FROM `main`")) || ++batches != 2) return;
    TCustomForm* progress = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Name() == QLatin1String("fDeleteProgress")) progress = Screen->Forms(i);
    ASSERT_TRUE(progress && progress->Visible());
    if (auto* label = dynamic_cast<TControl*>(progress->FindComponent(QStringLiteral("lbDeleted"))))
      shown = label->Caption().toStdString();
    Walk::Click(dynamic_cast<TControl*>(progress->FindComponent(QStringLiteral("btnCancel"))));
  };
  auto unhook = ScopeExit([] { DM->Conn->OnWillExecute = nullptr; });
  DeleteEveryOrder();
  EXPECT_EQ(2, batches) << "the delete ends after the batch under way";
  EXPECT_EQ(RtlMsg("Удалено записей: 5000 из %1", orders).toStdString(), shown);
  EXPECT_EQ(orders, Count("SELECT COUNT(*) FROM main"));
  EXPECT_EQ(works, Count("SELECT COUNT(*) FROM works"));
  EXPECT_EQ(lines, Count("SELECT COUNT(*) FROM stockmove"));
  EXPECT_EQ(0, Dangling());
  EXPECT_FALSE(DM->qMain->IsEmpty());
  EXPECT_FALSE(DM->Conn->InTransaction());
}

// The answer to the mass delete's COMMIT is lost. With the server back at
// once the delete is looked for and found done: nothing is said, every
// order and its dependents are gone, the list is empty. With the server out
// of reach the clerk is told in Russian that it is not known whether the
// delete went through, never that nothing was written.
TEST_F(Deletes, AMassDeleteWhoseCommitAnswerWasLostIsFoundOut) {
  SignIn();
  for (const bool reachable : {true, false}) {
    SCOPED_TRACE(reachable ? "reachable" : "out of reach");
    AddBulkOrders(700);
    RefreshOrders();
    bool lost = false;
    bool down = false;
    DM->Conn->Odbc().OnAnswerLost = [&](const String& Sql) {
      if (lost || Sql != QLatin1String("COMMIT")) return false;
      down = !reachable;
      return lost = true;
    };
    DM->Conn->BeforeConnect = [&](TObject*) {
      if (down)
        throw EOleException(QStringLiteral("Can't connect to server"), QString(), QStringLiteral("08001"), 2002);
    };
    auto unhook = ScopeExit([] {
      DM->Conn->Odbc().OnAnswerLost = nullptr;
      DM->Conn->BeforeConnect = nullptr;
    });
    const size_t asked = Dialogs->History().size();
    Walk::ClickCurrentRow(fMain->gFix);
    UiTest::Key(fMain->gFix, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    Dialogs->Answer(IDYES);
    if (!reachable) Dialogs->Answer(IDOK);
    CtrlDelete(fMain->gFix);
    EXPECT_TRUE(lost);
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM main")) << "the server committed";
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM works"));
    EXPECT_EQ(0, Dangling());
    if (reachable) {
      EXPECT_EQ(asked + 1, Dialogs->History().size()) << "the question alone";
      EXPECT_TRUE(DM->qMain->IsEmpty()) << "the list shows what is left";
    } else {
      ASSERT_EQ(asked + 2, Dialogs->History().size());
      const String said = Dialogs->History().back().Text;
      EXPECT_TRUE(said.contains(QStringLiteral("неизвестно, успело ли оно записаться"))) << said.toStdString();
      EXPECT_FALSE(said.contains(QStringLiteral("Несохранённое не записано"))) << said.toStdString();
    }
    down = false;
    EXPECT_FALSE(DM->Conn->InTransaction());
  }
}

}  // namespace
