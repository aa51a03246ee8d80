// Two workstations on one database, the second one's steps made through a
// connection of its own, and a connection that fails between the program
// and the server: the order editor never stores a reference to a row the
// other desk deleted, never adds a line to an order that is gone, writes an
// order whose commit answer was lost once, and says in Russian what became
// of the data. The database is read after each step.

#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/BrandEdit.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "app/StockMoveEdit.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DBConsts.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/db/TestFaultProxy.h"
#include "tests/support/db/TestPrivateServer.h"
#include "tests/support/xtest/XCursorWatch.h"

#include <QWidget>

namespace {

class TwoDesks : public AppTest {
 protected:
  static int Count(const String& Sql) { return ServerInt(Sql); }
  static void NewOrder() { Walk::Click(fMain->tbAdd); }
  static void OpenOrder(int Id) { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", Id)); }
  // Signs in with the program's Config.ini naming Proxy's port.
  void SignInThrough(const TestFaultProxy& Proxy) {
    TMySQLSettings settings = TestDatabase::Settings();
    settings.Port = Proxy.Port();
    WriteServerSettings(settings);
    SignIn();
  }
  // What the last message box said.
  String LastMessage() const { return Dialogs->History().empty() ? String() : Dialogs->History().back().Text; }
};

// Desk 2 deletes a client no order uses while desk 1 has it chosen in a new
// order: desk 1's "Ok" is refused naming the deleted client, the editor
// stays open, nothing is stored, and the client list no longer offers it.
TEST_F(TwoDesks, ANewOrderForAClientDeletedOnTheOtherDeskIsRefused) {
  TestDatabase::Sql(QStringLiteral("INSERT INTO client (id, name) VALUES (20, 'Яковлев Удалённый')"));
  SignIn();
  Run(
      fMainEdit,
      [&] {
        Walk::Type(fMainEdit->DBLookupComboboxEh3, QStringLiteral("Яковлев"));
        Walk::Enter(fMainEdit->DBLookupComboboxEh3);
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Для удалённого")));
        EXPECT_EQ(20, fMainEdit->qMainEdit->FieldByName(QStringLiteral("client_id"))->AsInteger());
        TestDatabase::Sql(QStringLiteral("DELETE FROM client WHERE id = 20"));  // desk 2
        Dialogs->Answer(IDOK);
        EXPECT_EQ(0, Walk::Ok(fMainEdit)) << "the editor stays open";
        EXPECT_TRUE(LastMessage().contains(QStringLiteral("клиента (№ 20) удалил другой пользователь")))
            << LastMessage().toStdString();
        EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());
        EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'Для удалённого'")));
        EXPECT_FALSE(DM->tClient->Locate(QStringLiteral("id"), 20, TLocateOptions())) << "the list follows the server";
        return Walk::Cancel(fMainEdit);
      },
      NewOrder);
  EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM main WHERE client_id = 20")));
}

// Desk 2 deletes the order desk 1 has open, with its dependents, while
// desk 1 types a work or a material into its line dialog: "Ok" is refused in
// Russian naming what was deleted, the dialog stays open on what was typed,
// nothing is stored; "Отмена" then closes it.
TEST_F(TwoDesks, ALineAddedToAnOrderDeletedOnTheOtherDeskKeepsItsDialogOpen) {
  const struct {
    const char* Name;
    int Tab;
    TToolButton* TfMainEdit::*Add;
    TfRecordDialog* (*Dialog)();
    void (*Type)();
    TDBEditEh* (*Typed)();  // an edit that shows a typed value, "7"
    const char* Said;
    const char* Stored;  // the rows of what was typed
  } cases[] = {
      {"work", 0, &TfMainEdit::tbAddWork, [] { return static_cast<TfRecordDialog*>(fMainWorkEdit); },
       [] {
         EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, 3));
         EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("7")));
       },
       [] { return fMainWorkEdit->DBEdit1; }, "Заказ № 8 удалил другой пользователь",
       "SELECT COUNT(*) FROM works WHERE quantity = 7"},
      {"material", 1, &TfMainEdit::tbAddValue, [] { return static_cast<TfRecordDialog*>(fMainStockMoveEdit); },
       [] {
         EXPECT_TRUE(Walk::ChooseByMouse(fMainStockMoveEdit->DBLookupComboboxEh1, 1));
         EXPECT_TRUE(Walk::TypeOver(fMainStockMoveEdit->DBEditEh1, QStringLiteral("7")));
       },
       [] { return fMainStockMoveEdit->DBEditEh1; }, "Документ склада №",
       "SELECT COUNT(*) FROM stockmove WHERE quantity = 7"},
  };
  SignIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The order again, for the next case; the orders list runs again as a
    // change of tabs runs it.
    TestDatabase::Sql(
        QStringLiteral("INSERT IGNORE INTO main (id, model, client_id, brand_id, devtype_id, user_id) "
                       "VALUES (8, 'Удаляемый', 1, 1, 1, 2)"));
    Walk::ClickTab(fMain->pcMain, 1);
    ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
    Walk::ClickTab(fMain->pcMain, 0);
    ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsFix; }));
    Run(
        fMainEdit,
        [&] {
          Walk::ClickTab(fMainEdit->pcLines, c.Tab);
          TfRecordDialog* dialog = c.Dialog();
          Run(
              dialog,
              [&] {
                c.Type();
                TestDatabase::Sql(QStringLiteral(  // desk 2
                    "DELETE sm FROM stockmove sm JOIN stock s ON s.id = sm.stock_id WHERE s.main_id = 8;"
                    "DELETE FROM stock WHERE main_id = 8; DELETE FROM works WHERE main_id = 8;"
                    "DELETE FROM photo WHERE main_id = 8; DELETE FROM main WHERE id = 8"));
                Dialogs->Answer(IDOK);
                EXPECT_EQ(0, Walk::Ok(dialog)) << "the dialog stays open";
                EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.Said))) << LastMessage().toStdString();
                EXPECT_TRUE(dialog->Visible());
                EXPECT_EQ(QStringLiteral("7"), c.Typed()->Text());
                EXPECT_EQ(0, Count(QString::fromUtf8(c.Stored)));
                return Walk::Cancel(dialog);
              },
              [&] { Walk::Click(fMainEdit->*c.Add); });
          EXPECT_EQ(0, Count(QString::fromUtf8(c.Stored)));
          return Walk::Cancel(fMainEdit);
        },
        [] { OpenOrder(8); });
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id NOT IN (SELECT id FROM main)")));
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id NOT IN (SELECT id FROM stock)")));
  }
}

// Desk 2 deletes the work of the price list desk 1 has just chosen for a
// new line; then the server ends desk 1's session. Each "Ok" is refused in
// Russian with the dialog open on what was typed (the deleted work gone
// from its list); a work chosen again and the next "Ok" store the line once.
TEST_F(TwoDesks, AWorkLineRefusedForAGoneWorkOrALostConnectionIsSavedFromItsDialog) {
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO fixprice (id, deviceType_id, price, name) VALUES (50, 1, 900, "
                     "'Работа, которую удалят')"));
  SignIn();
  Run(
      fMainEdit,
      [&] {
        Run(
            fMainWorkEdit,
            [&] {
              EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, 50));
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("4")));
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit2, QStringLiteral("1234")));
              TestDatabase::Sql(QStringLiteral("DELETE FROM fixprice WHERE id = 50"));  // desk 2
              Dialogs->Answer(IDOK);
              EXPECT_EQ(0, Walk::Ok(fMainWorkEdit)) << "the dialog stays open";
              EXPECT_TRUE(LastMessage().contains(QStringLiteral("работу прайс-листа (№ 50) удалил")))
                  << LastMessage().toStdString();
              EXPECT_FALSE(DM->tFixPrice->Locate(QStringLiteral("id"), 50, TLocateOptions())) << "the list follows";
              EXPECT_EQ(QStringLiteral("4"), fMainWorkEdit->DBEdit1->Text());
              EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM works WHERE price = 1234")));

              EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, 3));
              const String session = OdbcQuery(DM->Conn->Odbc(), QStringLiteral("SELECT CONNECTION_ID()")).Rows[0][0];
              TestDatabase::Sql(QStringLiteral("KILL ") + session);
              Dialogs->Answer(IDOK);
              EXPECT_EQ(0, Walk::Ok(fMainWorkEdit)) << "the dialog stays open";
              EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Связь с сервером базы данных прервалась.")))
                  << LastMessage().toStdString();
              EXPECT_EQ(1234, fMainEdit->qWorks->FieldByName(QStringLiteral("price"))->AsFloat());
              EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM works WHERE price = 1234")));
              return Walk::Ok(fMainWorkEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddWork); });
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenOrder(8); });
  EXPECT_EQ(QStringLiteral("8\t3\t4"),
            TestDatabase::Sql(QStringLiteral("SELECT main_id, fixprice_id, quantity FROM works WHERE price = 1234"))
                .trimmed());
}

// The answer to a new order's COMMIT never arrives: "Ok" finds the order on
// the server after connecting again and closes, with one order stored and
// no message.
TEST_F(TwoDesks, ANewOrderWhoseCommitAnswerWasLostIsStoredOnce) {
  SignIn();
  bool lost = false;
  DM->Conn->Odbc().OnAnswerLost = [&](const String& Sql) {
    if (lost || Sql != QLatin1String("COMMIT")) return false;
    return lost = true;
  };
  const size_t asked = Dialogs->History().size();
  Run(
      fMainEdit,
      [] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Ответ потерян")));
        return Walk::Ok(fMainEdit);
      },
      NewOrder);
  DM->Conn->Odbc().OnAnswerLost = nullptr;
  EXPECT_TRUE(lost);
  EXPECT_EQ(asked, Dialogs->History().size()) << LastMessage().toStdString();
  EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'Ответ потерян'")));
}

// Desk 1 saves a new order and the server forgets it at its COMMIT, whose
// answer never comes: the server is killed and started again, or it ends
// the session and rolls the insert back. Meanwhile desk 2's new order takes
// the id desk 1's order had. Desk 1 is told in Russian (the outcome unknown
// while the server is away; nothing written when it answers at once), the
// editor stays open, and the next "Ok" stores desk 1's order as a new row:
// both orders are whole, desk 2's untouched.
TEST_F(TwoDesks, AnOrderTheServerForgotIsSavedAgainBesideTheOrderThatTookItsId) {
  const struct {
    const char* Name;
    bool Restart;
    const char* Said;  // the start of the message at the first "Ok"
  } cases[] = {
      {"killed and started again", true, "Связь с сервером базы данных прервалась в момент сохранения"},
      {"session ended, insert rolled back", false, "Связь с сервером базы данных прервалась. Несохранённое не записано"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwnedPtr<TestPrivateServer> own;
    if (c.Restart) {
      own = std::make_unique<TestPrivateServer>();
      ASSERT_TRUE(own->Ok()) << own->Error().toStdString();
      WriteServerSettings(own->Settings());
    } else {
      WriteServerSettings();
    }
    // Desk 2's statements, on the server desk 1 uses.
    const auto desk2 = [&](const String& Sql) {
      if (!c.Restart) return TestDatabase::Sql(Sql).trimmed();
      const TestServer::Result r = own->Client().Run({own->Settings().DB, QStringLiteral("-e"), Sql});
      EXPECT_TRUE(r.Ok) << r.Error.toStdString();
      return r.Output.trimmed();
    };
    SignIn();
    const String id = desk2(QStringLiteral(
        "SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'main'"));
    const String session = OdbcQuery(DM->Conn->Odbc(), QStringLiteral("SELECT CONNECTION_ID()")).Rows[0][0];
    bool forgot = false;
    DM->Conn->OnWillExecute = [&](TADOConnection*, const String& Sql) {
      if (forgot || Sql != QLatin1String("COMMIT")) return;
      forgot = true;
      if (c.Restart) {
        own->Kill();
      } else {
        desk2(QStringLiteral("KILL %1").arg(session));
        desk2(QStringLiteral("INSERT INTO main (id, model, client_id, user_id) VALUES (%1, 'Заказ второго места', 2, 3)")
                  .arg(id));
      }
    };
    Run(
        fMainEdit,
        [&] {
          EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Заказ первого места")));
          Dialogs->Answer(IDOK);
          EXPECT_EQ(0, Walk::Ok(fMainEdit)) << "the editor stays open";
          EXPECT_TRUE(forgot);
          DM->Conn->OnWillExecute = nullptr;
          EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.Said))) << LastMessage().toStdString();
          if (c.Restart) {
            EXPECT_TRUE(own->Start()) << own->Error().toStdString();
            desk2(QStringLiteral(
                      "INSERT INTO main (id, model, client_id, user_id) VALUES (%1, 'Заказ второго места', 2, 3)")
                      .arg(id));
          }
          EXPECT_EQ(QStringLiteral("0"),
                    desk2(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'Заказ первого места'")));
          EXPECT_EQ(QStringLiteral("Заказ первого места"), fMainEdit->DBEditEh4->Text());
          return Walk::Ok(fMainEdit);
        },
        NewOrder);
    DM->Conn->OnWillExecute = nullptr;
    EXPECT_EQ(QStringLiteral("Заказ второго места\t2\t3"),
              desk2(QStringLiteral("SELECT model, client_id, user_id FROM main WHERE id = %1").arg(id)))
        << "desk 2's order is whole";
    const String mine = desk2(QStringLiteral("SELECT id FROM main WHERE model = 'Заказ первого места'"));
    EXPECT_FALSE(mine.isEmpty());
    EXPECT_FALSE(mine.contains(QLatin1Char('\n'))) << "stored once: " << mine.toStdString();
    EXPECT_NE(id, mine);
    EXPECT_EQ(QString::number(DM->Session.UserId()),
              desk2(QStringLiteral("SELECT user_id FROM main WHERE model = 'Заказ первого места'")));
    Finish();
  }
}

// A slow link between the program and its server (the fault proxy holds
// every answer a while): opening an order sends no more statements than
// over a fast link, none of them asks the server for a table's keys, and
// the busy cursor shows on the screen while the program waits, gone again
// once it is done.
TEST_F(TwoDesks, OverASlowLinkAnOrderOpensInNoMoreRoundTripsAndShowsTheBusyCursor) {
  TestFaultProxy proxy(TestDatabase::Settings().Port);
  ASSERT_TRUE(proxy.Ok()) << proxy.Error().toStdString();
  SignInThrough(proxy);
  QStringList asked;
  DM->Conn->OnWillExecute = [&](TADOConnection*, const String& Sql) { asked << Sql; };
  const auto openAndClose = [&] {
    const int before = proxy.Commands();
    Run(fMainEdit, [] { return Walk::Cancel(fMainEdit); }, [] { OpenOrder(2); });
    return proxy.Commands() - before;
  };
  openAndClose();  // the first opening fills the lists the editor keeps
  const int fast = openAndClose();
  EXPECT_GT(fast, 0);

  XCursorWatch watch;
  ASSERT_TRUE(watch.Valid()) << "no XFixes on the display";
  QWidget* grid = fMain->gFix->Widget();
  watch.MoveTo(grid->mapToGlobal(grid->rect().center()));
  ASSERT_TRUE(UiTest::WaitFor([&] { return watch.Current() != 0; }));
  const unsigned long normal = watch.Current();
  // The busy cursor as this display shows it.
  Screen->SetCursor(crHourGlass);
  unsigned long busy = 0;
  EXPECT_TRUE(UiTest::WaitFor([&] { return (busy = watch.Current()) != normal && busy != 0; }));
  Screen->SetCursor(crDefault);
  ASSERT_TRUE(UiTest::WaitFor([&] { return watch.Current() == normal; }));

  proxy.SetLatency(150);
  watch.Start([&] { return proxy.Waiting(); });
  const int slow = openAndClose();
  std::set<unsigned long> whileWaiting;
  watch.Stop(&whileWaiting);
  proxy.SetLatency(0);
  DM->Conn->OnWillExecute = nullptr;
  EXPECT_LE(slow, fast) << "statements over the slow link against the fast one";
  EXPECT_TRUE(whileWaiting.count(busy)) << "the busy cursor showed while the program waited for the server";
  EXPECT_TRUE(UiTest::WaitFor([&] { return watch.Current() == normal; })) << "and went";
  for (const String& sql : asked)
    EXPECT_FALSE(sql.startsWith(QLatin1String("SHOW KEYS")) || sql.contains(QLatin1String("information_schema")))
        << sql.toStdString();
}

// The server is restarted while the brands book is open: "Добавить" and
// "Ok" with nothing typed find the connection gone as the list runs again;
// the message says that nothing was changed, not that what was typed stayed
// in a window, and the next "Добавить" works over a connection made again.
TEST_F(TwoDesks, AfterARestartAnAddWithNothingTypedSaysNothingWasChanged) {
  TestPrivateServer server;
  ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
  WriteServerSettings(server.Settings());
  SignIn();
  Run(
      fBrand,
      [&] {
        server.Kill();
        EXPECT_TRUE(server.Start()) << server.Error().toStdString();
        Dialogs->Answer(IDOK);
        Run(fBrandEdit, [] { return Walk::Ok(fBrandEdit); }, [] { Walk::Click(fBrand->tbAdd); });
        const String said = LastMessage();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Связь с сервером базы данных прервалась, и действие не выполнено. "
                                                   "Данные не изменены.")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("введённое"))) << said.toStdString();
        const size_t messages = Dialogs->History().size();
        Run(
            fBrandEdit,
            [] {
              Walk::Type(fBrandEdit->DBEdit1, QStringLiteral("После перезапуска"));
              return Walk::Ok(fBrandEdit);
            },
            [] { Walk::Click(fBrand->tbAdd); });
        EXPECT_EQ(messages, Dialogs->History().size()) << LastMessage().toStdString();
        return int(mrCancel);
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuBrands)); });
  const TestServer::Result r = server.Client().Run(
      {server.Settings().DB, QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM brand WHERE name = 'После перезапуска'")});
  EXPECT_EQ(QStringLiteral("1"), r.Output.trimmed());
}

// The server ends desk 1's session while an order is open: "Ok" says in
// Russian that nothing was saved and to try again, with the driver's text
// below; the editor stays open on what was typed, and the next "Ok" saves
// once.
TEST_F(TwoDesks, ALostConnectionReadsInRussianAndTheNextOkSavesOnce) {
  SignIn();
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("После обрыва")));
        const String session = OdbcQuery(DM->Conn->Odbc(), QStringLiteral("SELECT CONNECTION_ID()")).Rows[0][0];
        TestDatabase::Sql(QStringLiteral("KILL ") + session);
        Dialogs->Answer(IDOK);
        EXPECT_EQ(0, Walk::Ok(fMainEdit)) << "the editor stays open";
        const String said = LastMessage();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Связь с сервером базы данных прервалась."))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Для службы поддержки: "))) << said.toStdString();
        EXPECT_EQ(QStringLiteral("После обрыва"), fMainEdit->DBEditEh4->Text());
        EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'После обрыва'")));
        return Walk::Ok(fMainEdit);
      },
      [] { OpenOrder(2); });
  EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'После обрыва' AND id = 2")));
}

// Each failure of the connection or the driver a clerk may meet reads in
// Russian, saying what became of the data and whether to try again, with
// the driver's text below; any other error keeps the driver's own text.
TEST(DriverFailureTexts, SayWhetherTheDataIsSafeAndWhetherToTryAgain) {
  UseRussianDatabaseMessages();
  const struct {
    const char* State;
    int Native;
    const char* Driver;
    const char* Starts;  // "" for the driver's own text
    TDriverFailureDuring During = TDriverFailureDuring::Writing;
  } cases[] = {
      {"HY000", 2013, "[ma-3.1.15][10.11.6-MariaDB]Lost connection to server during query",
       "Связь с сервером базы данных прервалась. Несохранённое не записано"},
      {"08S01", 0, "Communication link failure", "Связь с сервером базы данных прервалась."},
      {"HY000", 2006, "MySQL server has gone away", "Связь с сервером базы данных прервалась."},
      {"HY000", 2006, "MySQL server has gone away",
       "Связь с сервером базы данных прервалась, и действие не выполнено. Данные не изменены.",
       TDriverFailureDuring::Reading},
      {"08007", 2013, "Lost connection to server during query",
       "Связь с сервером базы данных прервалась в момент сохранения"},
      {"HYT00", 2013, "Query timeout expired", "Сервер базы данных не ответил вовремя"},
      {"70100", 1969, "Query execution was interrupted (max_statement_time exceeded)",
       "Сервер базы данных не ответил вовремя"},
      {"HY000", 1205, "Lock wait timeout exceeded; try restarting transaction", "Эти данные сейчас изменяют"},
      {"40001", 1213, "Deadlock found when trying to get lock; try restarting transaction",
       "Эти данные сейчас изменяют"},
      {"07009", 0, "[unixODBC][Driver Manager]Invalid parameter index.",
       "Действие не выполнено из-за ошибки в программе"},
      {"HY000", 0, "[unixODBC][Driver Manager]Invalid parameter index.",
       "Действие не выполнено из-за ошибки в программе"},
      {"23000", 1062, "Duplicate entry '1' for key 'PRIMARY'", ""},
      {"42S02", 1146, "Table 'x' doesn't exist", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Driver);
    const String said =
        LocalDriverFailureMessage(QString::fromLatin1(c.State), c.Native, QString::fromUtf8(c.Driver), c.During);
    if (!*c.Starts) {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
      continue;
    }
    EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.Starts))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("\n\nДля службы поддержки: ") + QString::fromUtf8(c.Driver)))
        << said.toStdString();
  }
}

// The link is cut (the fault proxy ends the connection as the COMMIT
// passes, so the server never gets it and rolls back) while a new item
// ("ТМЦ" → "Добавить") and a client made by the order editor's "+" are
// saved: the message says nothing was written and that what was typed is
// still in the window, and it is: the dialog stays open on it, nothing is
// stored; the next "Ok" stores it once (and the client is the order's).
TEST_F(TwoDesks, TheItemAndThePlusClientDialogsKeepWhatWasTypedWhenTheCommitIsCut) {
  TestFaultProxy proxy(TestDatabase::Settings().Port);
  ASSERT_TRUE(proxy.Ok()) << proxy.Error().toStdString();
  SignInThrough(proxy);
  const auto refusedThenSaved = [&](TForm* Dialog, TWinControl* Edit, const String& Typed, const String& Stored) {
    const int cuts = proxy.Cuts();
    proxy.CutBefore(QStringLiteral("COMMIT"));
    Dialogs->Answer(IDOK);
    EXPECT_EQ(0, Walk::Ok(Dialog)) << "the dialog stays open";
    EXPECT_EQ(cuts + 1, proxy.Cuts()) << "the COMMIT was cut";
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("Несохранённое не записано, но и не потеряно")))
        << LastMessage().toStdString();
    EXPECT_TRUE(Dialog->Visible());
    EXPECT_EQ(Typed, Edit->Caption()) << "on what was typed";
    EXPECT_EQ(0, Count(Stored)) << "nothing stored";
    return Walk::Ok(Dialog);
  };

  const String item = QStringLiteral("SELECT COUNT(*) FROM `value` WHERE name = 'Шлейф после обрыва'");
  Run(
      fValue,
      [&] {
        Run(
            fValueEdit,
            [&] {
              EXPECT_TRUE(Walk::TypeOver(fValueEdit->DBEdit2, QStringLiteral("Шлейф после обрыва")));
              return refusedThenSaved(fValueEdit, fValueEdit->DBEdit2, QStringLiteral("Шлейф после обрыва"), item);
            },
            [] { Walk::Click(fValue->tbAdd); });
        return int(mrCancel);
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuValues)); });
  EXPECT_EQ(1, Count(item));

  const String client = QStringLiteral("SELECT COUNT(*) FROM client WHERE name = 'Клиент после обрыва'");
  Run(
      fMainEdit,
      [&] {
        Run(
            fClientEdit,
            [&] {
              Walk::Type(fClientEdit->DBEdit1, QStringLiteral("Клиент после обрыва"));
              return refusedThenSaved(fClientEdit, fClientEdit->DBEdit1, QStringLiteral("Клиент после обрыва"), client);
            },
            [] {
              auto* box = fMainEdit->DBLookupComboboxEh3;
              EXPECT_TRUE(Walk::ClickEditButton(box, box->EditButtons()->Items(0)));
            });
        EXPECT_EQ(QStringLiteral("Клиент после обрыва"), fMainEdit->DBLookupComboboxEh3->Text());
        return Walk::Ok(fMainEdit);
      },
      [] { OpenOrder(5); });
  EXPECT_EQ(1, Count(client));
  EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM main m JOIN client c ON c.id = m.client_id "
                                    "WHERE m.id = 5 AND c.name = 'Клиент после обрыва'")));
}

}  // namespace
