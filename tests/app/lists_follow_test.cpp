// The orders list follows the records: a name the program adds (a client by
// the order editor's "+", a brand in "Справочники") shows in its cells at
// once, one another workstation adds shows after the list's refresh (a tab
// change), and the order editor opens and closes over a long list without
// running the list again: the order edited is read again in its row. The
// database is read after each step.

#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/BrandEdit.h"
#include "app/DevType.h"
#include "app/DevTypeEdit.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <functional>

namespace {

class ListsFollow : public AppTest {
 protected:
  // The text the orders list shows in the column of Field for its current order.
  static std::string ShownIn(const char* Field) {
    TDBGridEh* grid = fMain->gFix;
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Column(i)->FieldName() == QLatin1String(Field)) return grid->Column(i)->DisplayText().toStdString();
    ADD_FAILURE() << "no column " << Field;
    return {};
  }
  static int CurrentOrder() { return DM->qMain->FieldByName(QStringLiteral("id"))->AsInteger(); }
  static std::string Sql(const String& Text) { return TestDatabase::Sql(Text).trimmed().toStdString(); }
};

TEST_F(ListsFollow, AClientAddedByThePlusShowsInTheOrdersListAtOnce) {
  SignIn();
  int client = 0;
  Run(
      fMainEdit,
      [&] {
        Run(
            fClientEdit,
            [] {
              EXPECT_TRUE(Walk::HasFocus(fClientEdit->DBEdit1));
              Walk::Type(fClientEdit->DBEdit1, QStringLiteral("Олег Новый"));
              return Walk::Ok(fClientEdit);
            },
            [] {
              auto* box = fMainEdit->DBLookupComboboxEh3;
              EXPECT_TRUE(Walk::ClickEditButton(box, box->EditButtons()->Items(0)));
            });
        client = ServerInt(QStringLiteral("SELECT id FROM client WHERE name='Олег Новый'"));
        EXPECT_GT(client, 6) << "a new client";
        // The new client is in the box's list and is chosen there.
        EXPECT_TRUE(Walk::ChooseByKeys(fMainEdit->DBLookupComboboxEh3, client));
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Pixel 7")));
        return Walk::Ok(fMainEdit);
      },
      [] { Walk::Click(fMain->tbAdd); });
  const int order = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  EXPECT_EQ(QString::number(client).toStdString(),
            Sql(QStringLiteral("SELECT client_id FROM main WHERE id=%1").arg(order)));
  ASSERT_EQ(order, CurrentOrder()) << "the list stands on the new order";
  EXPECT_EQ("Олег Новый", ShownIn("client"));
  EXPECT_EQ("Pixel 7", ShownIn("model"));
}

// A brand and a top-level device type added in their reference books,
// then given to an order in the editor: the order's row shows them when the
// editor closes.
TEST_F(ListsFollow, NamesAddedInTheBooksShowOnTheOrderEditedNext) {
  SignIn();
  struct {
    TfListDialog* Book;
    const char* Menu;
    TForm* Dialog;
    std::function<int()> Fill;
    const char* Table;
    const char* Name;
    TCustomDBEditEh* Box;
    const char* Column;
  } const cases[] = {
      {fBrand, SMenuBrands, fBrandEdit,
       [] {
         EXPECT_TRUE(Walk::TypeOver(fBrandEdit->DBEdit1, QStringLiteral("Realme")));
         return Walk::Ok(fBrandEdit);
       },
       "brand", "Realme", fMainEdit->DBLookupComboboxEh2, "brand"},
      {fDevType, SMenuDevTypes, fDevTypeEdit,
       [] {
         EXPECT_TRUE(Walk::TypeOver(fDevTypeEdit->DBEdit1, QStringLiteral("Часы")));
         EXPECT_TRUE(Walk::TypeOver(fDevTypeEdit->DBEdit2, QStringLiteral("0")));
         return Walk::Ok(fDevTypeEdit);
       },
       "devtype", "Часы", fMainEdit->DBLookupComboboxEh1, "devtype"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WhenModal(c.Book, [&] {
      Run(c.Dialog, c.Fill, [&] { Walk::Click(c.Book->tbAdd); });
      return int(mrCancel);
    });
    ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, c.Menu));
    ASSERT_TRUE(UiTest::WaitFor([&] { return !c.Book->Modal(); }, 10000));
    const int added =
        ServerInt(QStringLiteral("SELECT id FROM %1 WHERE name='%2'").arg(QLatin1String(c.Table), QString::fromUtf8(c.Name)));
    ASSERT_GT(added, 0);

    Run(
        fMainEdit,
        [&] {
          EXPECT_TRUE(Walk::ChooseByKeys(c.Box, added));
          return Walk::Ok(fMainEdit);
        },
        [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 4)); });
    EXPECT_EQ(QString::number(added).toStdString(),
              Sql(QStringLiteral("SELECT %1_id FROM main WHERE id=4").arg(QLatin1String(c.Table))));
    ASSERT_EQ(4, CurrentOrder());
    EXPECT_EQ(c.Name, ShownIn(c.Column));
    EXPECT_EQ("Redmi Note 10", ShownIn("model")) << "the rest of the row as it was";
  }
}

// Names another workstation adds and gives to order 3: the list shows them
// once it is refreshed by a change of tabs.
TEST_F(ListsFollow, NamesAnotherWorkstationAddsShowAfterTheListsRefresh) {
  SignIn();
  struct {
    const char* Column;
    const char* Sql;
    const char* Shown;
  } const cases[] = {
      {"client",
       "INSERT INTO client (name, address, phone) VALUES ('Ирина Соседова', 'г. Тверь', '+7(900)000-00-01');"
       "UPDATE main SET client_id=LAST_INSERT_ID() WHERE id=3",
       "Ирина Соседова"},
      {"brand", "INSERT INTO brand (name) VALUES ('Honor'); UPDATE main SET brand_id=LAST_INSERT_ID() WHERE id=3",
       "Honor"},
      {"devtype",
       "INSERT INTO devtype (name, parent_id) VALUES ('Часы', 0); UPDATE main SET devtype_id=LAST_INSERT_ID() WHERE "
       "id=3",
       "Часы"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 3));
    TestDatabase::Sql(QString::fromUtf8(c.Sql));
    Walk::ClickTab(fMain->pcMain, 1);
    ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
    Walk::ClickTab(fMain->pcMain, 0);
    ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsFix; }));
    ASSERT_EQ(3, CurrentOrder()) << "the list stays on its order";
    EXPECT_EQ(c.Shown, ShownIn(c.Column));
  }
  EXPECT_EQ("Часы\tHonor\tИрина Соседова",
            Sql(QStringLiteral("SELECT dt.name, b.name, c.name FROM main m JOIN devtype dt ON dt.id=m.devtype_id "
                               "JOIN brand b ON b.id=m.brand_id JOIN client c ON c.id=m.client_id WHERE m.id=3")));
}

// Over a list longer than its first screenful the list holds only its
// first rows; opening and closing the editor keeps it so, and the row of
// the order edited shows what was saved, Ok or Cancel.
TEST_F(ListsFollow, TheEditorOpensAndClosesOverALongListWithoutRunningIt) {
  TestDatabase::Sql(QStringLiteral(
      "INSERT INTO main (date, brand_id, devtype_id, status, client_id, model, user_id) "
      "SELECT '2026-12-01 09:00:00' + INTERVAL seq MINUTE, 2, 1, 'Принят', 4, CONCAT('Galaxy S', seq), 2 "
      "FROM seq_1_to_500"));
  SignIn();
  ASSERT_FALSE(DM->qMain->IsSequenced()) << "the list holds its first rows only";
  const int newest = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  ASSERT_EQ(newest, CurrentOrder());
  EXPECT_EQ("Galaxy S500", ShownIn("model"));

  struct {
    const char* Typed;
    bool Ok;
    const char* Saved;
  } const steps[] = {{"Galaxy S500 Ultra", true, "Galaxy S500 Ultra"}, {"Отменено", false, "Galaxy S500 Ultra"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Typed);
    Run(
        fMainEdit,
        [&] {
          EXPECT_EQ(newest, fMainEdit->OrderId());
          EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QString::fromUtf8(s.Typed)));
          EXPECT_TRUE(Walk::ChooseByKeys(fMainEdit->DBLookupComboboxEh3, 5));
          return s.Ok ? Walk::Ok(fMainEdit) : Walk::Cancel(fMainEdit);
        },
        [] { Walk::DoubleClickCurrentRow(fMain->gFix); });
    EXPECT_EQ(std::string(s.Saved) + "\t5", Sql(QStringLiteral("SELECT model, client_id FROM main WHERE id=%1").arg(newest)));
    ASSERT_EQ(newest, CurrentOrder());
    EXPECT_EQ(s.Saved, ShownIn("model"));
    EXPECT_EQ("ООО «Верхневолжье»", ShownIn("client"));
    EXPECT_FALSE(DM->qMain->IsSequenced()) << "the rest of the list is still not fetched";
  }
}

// The list's row of one order read again from the server: its own columns
// and the joined names as they are now, the other rows as they were; an
// order the list can no longer show is left alone.
TEST_F(ListsFollow, AnOrderReadAgainTakesWhatTheServerHoldsNowAndNothingElse) {
  SignIn();
  TADOQuery* orders = DM->qMain;
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 2));
  TestDatabase::Sql(
      QStringLiteral("UPDATE main SET model='ThinkPad X1' WHERE id IN (2, 3); UPDATE client SET phone='+7(999)000-00-02' "
                     "WHERE id=2"));
  ASSERT_TRUE(orders->RefreshRecord());
  EXPECT_EQ(2, CurrentOrder());
  EXPECT_EQ("ThinkPad X1", orders->FieldByName(QStringLiteral("model"))->AsString().toStdString());
  EXPECT_EQ("+7(999)000-00-02", orders->FieldByName(QStringLiteral("phone"))->AsString().toStdString());
  EXPECT_EQ("ThinkPad X1", ShownIn("model"));
  ASSERT_TRUE(orders->Locate(QStringLiteral("id"), 3, TLocateOptions()));
  EXPECT_EQ("TUF Gaming FX505", ShownIn("model")) << "only the row read again";

  struct {
    int Id;
    const char* Sql;
    const char* Why;
  } const gone[] = {{3, "DELETE FROM main WHERE id=3", "deleted"},
                    {4, "UPDATE main SET status='Выдан' WHERE id=4", "filtered out"}};
  // The list shows the orders in repair only.
  orders->Close();
  orders->SQL()->SetStrings(15, QStringLiteral("1=1 AND (m.status <> 'Выдан')"));
  orders->Open();
  for (const auto& g : gone) {
    SCOPED_TRACE(g.Why);
    const int id = g.Id;
    ASSERT_TRUE(orders->Locate(QStringLiteral("id"), id, TLocateOptions()));
    const String model = orders->FieldByName(QStringLiteral("model"))->AsString();
    TestDatabase::Sql(QString::fromUtf8(g.Sql));
    EXPECT_FALSE(orders->RefreshRecord());
    EXPECT_EQ(id, CurrentOrder());
    EXPECT_EQ(model, orders->FieldByName(QStringLiteral("model"))->AsString());
  }
  EXPECT_EQ("0", Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE id=3")));
}

}  // namespace
