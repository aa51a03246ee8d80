// Two workstations on one database, the second one's steps made through a
// connection of its own, and a connection that fails between the program
// and the server: the order editor never stores a reference to a row the
// other desk deleted, never adds a line to an order that is gone, writes an
// order whose commit answer was lost once, and says in Russian what became
// of the data. The database is read after each step.

#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

class TwoDesks : public AppTest {
 protected:
  static int Count(const String& Sql) { return ServerInt(Sql); }
  static void NewOrder() { Walk::Click(fMain->tbAdd); }
  static void OpenOrder(int Id) { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", Id)); }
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

// Desk 2 deletes the order desk 1 has open; desk 1 adds a work: refused in
// Russian, no work stored for the order that is gone.
TEST_F(TwoDesks, AWorkAddedToAnOrderDeletedOnTheOtherDeskIsRefused) {
  SignIn();
  Run(
      fMainEdit,
      [&] {
        TestDatabase::Sql(QStringLiteral("DELETE FROM main WHERE id = 8"));  // desk 2
        Dialogs->Answer(IDOK);
        Run(
            fMainWorkEdit,
            [] {
              EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, 3));
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("1")));
              return Walk::Ok(fMainWorkEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddWork); });
        EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Заказ № 8 удалил другой пользователь")))
            << LastMessage().toStdString();
        EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id = 8")));
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenOrder(8); });
  EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id NOT IN (SELECT id FROM main)")));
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

}  // namespace
