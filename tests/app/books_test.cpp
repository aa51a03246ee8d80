// The reference books as the shop's staff uses them: each opened from
// "Справочники" by the mouse, its records added, edited and deleted with
// the tool buttons and typed into the record dialogs, each closed with its
// "Ok" or "Отмена"; the database read back after every step. Captions and
// the tables each command opens and closes, the users dialog's passwords
// and rights, child device types, the phone mask and the requisites.

#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/BrandEdit.h"
#include "app/Client.h"
#include "app/ClientEdit.h"
#include "app/Config.h"
#include "app/DataModule.h"
#include "app/DevType.h"
#include "app/DevTypeEdit.h"
#include "app/FixPrice.h"
#include "app/Main.h"
#include "app/Users.h"
#include "app/UsersEdit.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/ColorValues.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/RadioGroup.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

class Books : public AppTest {
 protected:
  static std::string Sql(const String& Query) { return TestDatabase::Sql(Query).trimmed().toStdString(); }
  // Opens the reference book Item of "Справочники" by the mouse; Act runs
  // in its window, which closes as its close box closes it.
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

TEST_F(Books, EachCommandCaptionsItsDialogAndOpensAndClosesItsTable) {
  SignIn();
  struct Case {
    const char* Item;
    TForm* Dialog;
    TADOTable* Table;
    const char* Caption;
    bool OpenAfter;
  } const cases[] = {
      {SMenuClients, fClient, DM->tClient, "Quorvel - [Иванов Иван] - Клиенты", true},
      {SMenuDevTypes, fDevType, DM->tDevType, "Quorvel - [Иванов Иван] - Тип устройства", false},
      {SMenuBrands, fBrand, DM->tBrand, "Quorvel - [Иванов Иван] - Бренды", true},
      {SMenuFixPrice, fFixPrice, DM->tFixPrice, "Quorvel - [Иванов Иван] - Виды работ и цены", false},
      {SMenuUsers, fUsers, DM->tUsers, "Quorvel - [Иванов Иван] - Пользователи", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    bool openWhileShown = false;
    String caption;
    InBook(c.Dialog, c.Item, [&] {
      openWhileShown = c.Table->Active() && !c.Table->IsEmpty();
      caption = c.Dialog->Caption();
    });
    EXPECT_TRUE(openWhileShown);
    EXPECT_EQ(c.Caption, caption.toStdString());
    EXPECT_EQ(c.OpenAfter, c.Table->Active());
  }
}

// A row another workstation adds shows in its book as the book opens
// again, whether the program held the book's table open meanwhile (the
// names the orders list looks up) or not.
TEST_F(Books, EachBookShowsWhatAnotherWorkstationAdded) {
  SignIn();
  struct Case {
    const char* Item;
    TForm* Dialog;
    TADOTable* Table;
    const char* Insert;
    const char* Field;
    const char* Value;
  } const cases[] = {
      {SMenuClients, fClient, DM->tClient,
       "INSERT INTO client (name, address, phone) VALUES ('Ирина Соседова', 'г. Тверь', '+7(900)000-00-01')", "name",
       "Ирина Соседова"},
      {SMenuBrands, fBrand, DM->tBrand, "INSERT INTO brand (name) VALUES ('Honor')", "name", "Honor"},
      {SMenuDevTypes, fDevType, DM->tDevType, "INSERT INTO devtype (name, parent_id) VALUES ('Часы', 0)", "name",
       "Часы"},
      {SMenuUsers, fUsers, DM->tUsers,
       "INSERT INTO users (login, name, password, rights) VALUES ('kozlov', 'Козлов Кирилл', '', 3)", "login",
       "kozlov"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    InBook(c.Dialog, c.Item, [] {});
    TestDatabase::Sql(QString::fromUtf8(c.Insert));
    bool shown = false;
    InBook(c.Dialog, c.Item, [&] {
      shown = c.Table->Locate(QString::fromLatin1(c.Field), QString::fromUtf8(c.Value), TLocateOptions());
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ("1", Sql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                           .arg(c.Table->TableName(), QString::fromLatin1(c.Field), QString::fromUtf8(c.Value))));
  }
}

// Brands: "Добавить" stands on the new brand, "Редактировать" (and a double
// click on a row) on the edited one, "Отмена" stores nothing; the last
// brand deleted by "Удалить" leaves an empty list in which the buttons ask
// and show nothing.
TEST_F(Books, AddAndEditStandOnTheRecordAndEmptyListsDoNothing) {
  SignIn();
  InBook(fBrand, SMenuBrands, [&] {
    TDataSet* brands = fBrand->DataSource1->DataSet();
    // Add: the new brand is the current record after the re-query.
    Run(
        fBrandEdit,
        [] {
          EXPECT_TRUE(Walk::HasFocus(fBrandEdit->DBEdit1));
          Walk::Type(fBrandEdit->DBEdit1, QStringLiteral("Новый бренд"));
          return Walk::Ok(fBrandEdit);
        },
        [] { Walk::Click(fBrand->tbAdd); });
    const int added = ServerInt(QStringLiteral("SELECT id FROM brand WHERE name='Новый бренд'"));
    ASSERT_GT(added, 0);
    EXPECT_EQ(added, brands->FieldByName(QStringLiteral("id"))->AsInteger());

    // The second brand edited from a double click on its row: the list stands
    // on it again.
    Run(
        fBrandEdit,
        [] {
          EXPECT_TRUE(Walk::TypeOver(fBrandEdit->DBEdit1, QStringLiteral("Переименован")));
          return Walk::Ok(fBrandEdit);
        },
        [] { EXPECT_TRUE(Walk::DoubleClickRecord(fBrand->DBGridEh1, "id", 2)); });
    EXPECT_EQ(2, brands->FieldByName(QStringLiteral("id"))->AsInteger());
    EXPECT_EQ("Переименован", Sql(QStringLiteral("SELECT name FROM brand WHERE id=2")));
    // "Редактировать" on the first one.
    EXPECT_TRUE(Walk::ClickRecord(fBrand->DBGridEh1, "id", 1));
    Run(
        fBrandEdit,
        [] {
          EXPECT_TRUE(Walk::TypeOver(fBrandEdit->DBEdit1, QStringLiteral("Apple Inc.")));
          return Walk::Ok(fBrandEdit);
        },
        [] { Walk::Click(fBrand->tbEdit); });
    EXPECT_EQ("Apple Inc.", Sql(QStringLiteral("SELECT name FROM brand WHERE id=1")));

    // "Отмена" writes nothing.
    const int count = ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand"));
    Run(
        fBrandEdit,
        [] {
          Walk::Type(fBrandEdit->DBEdit1, QStringLiteral("Отменён"));
          return Walk::Cancel(fBrandEdit);
        },
        [] { Walk::Click(fBrand->tbAdd); });
    EXPECT_EQ(count, ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand")));

    // Every brand deleted, each on "Да" (the orders named none: a brand in
    // use is not deleted).
    TestDatabase::Sql(QStringLiteral("UPDATE main SET brand_id=NULL"));
    for (int i = 0; i < count && !brands->IsEmpty(); ++i) {
      Dialogs->Answer(IDYES);
      Walk::Click(fBrand->tbDelete);
    }
    EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand")));
    // An empty list: "Редактировать" shows no dialog and makes no record,
    // "Удалить" asks nothing.
    const size_t asked = Dialogs->History().size();
    auto shown = WhenModal(fBrandEdit, [] { return int(mrOk); });
    Walk::Click(fBrand->tbEdit);
    Walk::Click(fBrand->tbDelete);
    UiTest::Wait(50);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
    EXPECT_EQ(asked, Dialogs->History().size());
  });
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand")));
}

TEST_F(Books, DeleteAsksAndRemovesTheRecord) {
  // A client no order names (a client in use is not deleted).
  TestDatabase::Sql(QStringLiteral("INSERT INTO client (name) VALUES ('Без заказов')"));
  SignIn();
  const int last = ServerInt(QStringLiteral("SELECT MAX(id) FROM client"));
  InBook(fClient, SMenuClients, [&] {
    EXPECT_TRUE(Walk::ClickRecord(fClient->DBGridEh1, "id", last));
    Dialogs->Answer(IDNO);
    Walk::Click(fClient->tbDelete);
    EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM client WHERE id=%1").arg(last)));
    Dialogs->Answer(IDYES);
    Walk::Click(fClient->tbDelete);
  });
  ASSERT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ("Удалить запись?", Dialogs->History()[1].Text.toStdString());
  EXPECT_EQ("Подтверждение", Dialogs->History()[1].Caption.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM client WHERE id=%1").arg(last)));
}

TEST_F(Books, UsersPasswordsAndRights) {
  SignIn();
  TfUsersEdit* e = fUsersEdit;
  InBook(fUsers, SMenuUsers, [&] {
    // The two edits steer OK while typing.
    struct Step {
      TEdit* Edit;
      const char* Text;
      bool OkEnabled;
    } const steps[] = {
        {e->Edit1, "abc", false}, {e->Edit2, "ab", false}, {e->Edit2, "abc", true}, {e->Edit1, "", true},
        {e->Edit2, "x", false},   {e->Edit1, "y", false},  {e->Edit1, "", true},
    };
    Run(
        e,
        [&] {
          EXPECT_EQ("", e->Edit1->Text().toStdString()) << "emptied when shown";
          for (const Step& s : steps) {
            SCOPED_TRACE(s.Text);
            EXPECT_TRUE(Walk::TypeOver(s.Edit, QString::fromUtf8(s.Text)));
            if (!*s.Text) UiTest::Key(s.Edit, Qt::Key_Delete);
            EXPECT_EQ(s.Text, s.Edit->Text().toStdString());
            EXPECT_EQ(s.OkEnabled, e->btnOk->Enabled());
            EXPECT_EQ(s.OkEnabled ? clWindow : clRed, e->Edit1->Color());
            EXPECT_EQ(s.OkEnabled ? clWindow : clRed, e->Edit2->Color());
          }
          return Walk::Cancel(e);
        },
        [] { Walk::Click(fUsers->tbEdit); });

    // Edit with equal passwords stores the new hash; with none keeps the old.
    struct Edit {
      const char* Password;
      const char* Hash;
    } const edits[] = {{"новый1", "utf8:b03599bb0e81680c5cdf57b1576e2cab"}, {"", nullptr}};
    for (const Edit& x : edits) {
      SCOPED_TRACE(x.Password);
      const std::string before = Sql(QStringLiteral("SELECT password FROM users WHERE login='petrov'"));
      Run(
          e,
          [&] {
            EXPECT_TRUE(Walk::TypeOver(e->Edit1, QString::fromUtf8(x.Password)));
            EXPECT_TRUE(Walk::TypeOver(e->Edit2, QString::fromUtf8(x.Password)));
            EXPECT_EQ(3, e->rgRigths->ItemIndex()) << "the record's level";
            return Walk::Ok(e);
          },
          [] { EXPECT_TRUE(Walk::DoubleClickRecord(fUsers->DBGridEh1, "login", QStringLiteral("petrov"))); });
      const std::string after = Sql(QStringLiteral("SELECT password FROM users WHERE login='petrov'"));
      EXPECT_EQ(x.Hash ? std::string(x.Hash) : before, after);
      EXPECT_EQ("petrov",
                fUsers->DataSource1->DataSet()->FieldByName(QStringLiteral("login"))->AsString().toStdString());
    }

    // A new user takes the level chosen for the previous one.
    for (const char* login : {"first", "second"}) {
      Run(
          e,
          [&] {
            Walk::Type(e->DBEdit1, QString::fromUtf8(login));
            if (QByteArray(login) == "first") {
              TRadioButton* guest = e->rgRigths->Buttons(5);
              UiTest::Click(guest, 8, guest->Height() / 2);
              EXPECT_EQ(5, e->rgRigths->ItemIndex());
            }
            return Walk::Ok(e);
          },
          [] { Walk::Click(fUsers->tbAdd); });
    }
  });
  EXPECT_EQ("5\tNULL\n5\tNULL",
            Sql(QStringLiteral("SELECT rights, password FROM users WHERE login IN ('first','second') ORDER BY id")));
}

// A password stored before every letter counted still signs its user in; one
// set in the users dialog from now on counts each letter, and a password of
// Latin letters alone is stored as before.
TEST_F(Books, APasswordCountsEveryLetterAndStoredHashesStillSignIn) {
  // Сидорова Анна's "пароль1" as the first form stored it: "??????1".
  TestDatabase::Sql(
      QStringLiteral("UPDATE users SET password='8fd47c559355205e632444f9eee28eef' WHERE login='sidorova'"));
  SignIn();
  TfUsersEdit* e = fUsersEdit;
  InBook(fUsers, SMenuUsers, [&] {
    for (auto [login, password] : {std::pair{"petrov", "пароль1"}, std::pair{"admin", "secret"}}) {
      Run(
          e,
          [&] {
            EXPECT_EQ(login, e->DBEdit1->Text().toStdString());
            EXPECT_TRUE(Walk::TypeOver(e->Edit1, QString::fromUtf8(password)));
            EXPECT_TRUE(Walk::TypeOver(e->Edit2, QString::fromUtf8(password)));
            return Walk::Ok(e);
          },
          [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fUsers->DBGridEh1, "login", QString::fromLatin1(login))); });
    }
  });
  Finish();
  EXPECT_EQ("admin\t5ebe2294ecd0e0f08eab7690d2a6ee69\npetrov\tutf8:e407e53eca54710e84ef7094c9cfab44",
            Sql(QStringLiteral("SELECT login, password FROM users WHERE login IN ('petrov','admin') ORDER BY id")));

  struct Case {
    const char* User;
    const char* Password;
    bool In;
  } const cases[] = {
      {"Петров Пётр", "абвгде1", false},
      {"Петров Пётр", "??????1", false},
      {"Петров Пётр", "ПАРОЛЬ1", false},
      {"Петров Пётр", "пароль1", true},
      {"Администратор", "secret", true},
      // A stored hash of the first form still signs its user in (and, as it
      // always did, with any letters of the same count in place of the
      // non-Latin ones: that form keeps no more).
      {"Сидорова Анна", "пароль1", true},
      {"Сидорова Анна", "абвгде1", true},
      {"Сидорова Анна", "пароль2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.User) + " / " + c.Password);
    Dialogs.reset();
    Dialogs = std::make_unique<UiTest::ScriptedDialogs>();
    if (!c.In) Dialogs->Answer(IDOK);  // "Неверный пароль"
    Start(QString::fromUtf8(c.User), QString::fromUtf8(c.Password), mrOk);
    EXPECT_EQ(c.In, DM->Session.UserId() != 0);
    Finish();
  }
}

TEST_F(Books, AChildDeviceTypeTakesItsParentsId) {
  SignIn();
  InBook(fDevType, SMenuDevTypes, [this] {
    EXPECT_TRUE(Walk::ClickRecord(fDevType->DBGridEh1, "id", 5));
    Run(
        fDevTypeEdit,
        [] {
          Walk::Type(fDevTypeEdit->DBEdit1, QStringLiteral("Складные"));
          return Walk::Ok(fDevTypeEdit);
        },
        [] { Walk::Click(fDevType->tbAddChild); });
    EXPECT_EQ(5, ServerInt(QStringLiteral("SELECT parent_id FROM devtype WHERE name='Складные'")));
    EXPECT_EQ("Складные", DM->tDevType->FieldByName(QStringLiteral("name"))->AsString().toStdString());
  });
  EXPECT_FALSE(DM->tDevType->Active());
}

TEST_F(Books, ANewClientWithMaskedPhones) {
  SignIn();
  EXPECT_EQ("+9(999)999-99-99", fClientEdit->DBEdit3->EditMask().toStdString());
  EXPECT_EQ("+9(999)999-99-99", fClientEdit->DBEdit4->EditMask().toStdString());
  EXPECT_EQ(16, fClientEdit->DBEdit3->MaxLength());
  int current = 0;
  InBook(fClient, SMenuClients, [&] {
    Run(
        fClientEdit,
        [] {
          Walk::Type(fClientEdit->DBEdit1, QStringLiteral("Новиков Олег"));
          Walk::Click(fClientEdit->DBEdit3);
          UiTest::Key(fClientEdit->DBEdit3, Qt::Key_Home);
          Walk::Type(fClientEdit->DBEdit3, QStringLiteral("79123456789"));
          return Walk::Ok(fClientEdit);
        },
        [] { Walk::Click(fClient->tbAdd); });
    current = DM->tClient->FieldByName(QStringLiteral("id"))->AsInteger();
  });
  EXPECT_EQ("Новиков Олег\t+7(912)345-67-89",
            Sql(QStringLiteral("SELECT name, phone FROM client WHERE id=%1").arg(current)));
  EXPECT_TRUE(DM->tClient->Active()) << "the clients stay open for the order editor";
}

TEST_F(Books, RequisitesStartTheFirstRowOfAnEmptyTable) {
  SignIn();
  TestDatabase::Sql(QStringLiteral("DELETE FROM config"));
  Run(
      fConfig,
      [] {
        EXPECT_EQ("Реквизиты: Редактирование", fConfig->Caption().toStdString());
        EXPECT_TRUE(Walk::HasFocus(fConfig->DBEdit1));
        Walk::Type(fConfig->DBEdit1, QStringLiteral("Мастерская"));
        Walk::Tab(fConfig->DBEdit1);
        Walk::Type(fConfig->DBEdit2, QStringLiteral("7701234567"));
        // Enter on a plain field presses "Ok".
        Walk::Enter(fConfig->DBEdit2);
        return fConfig->ModalResult();
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuRequisites)); });
  EXPECT_EQ("Мастерская\t7701234567", Sql(QStringLiteral("SELECT name, inn FROM config")));
  EXPECT_FALSE(DM->tConfig->Active());
}

// Lines pasted into a single-line field become one line with spaces, as
// shown, so no hidden line break reaches the forms that print the value.
TEST_F(Books, PastedLinesInTheAddressBecomeOneLine) {
  SignIn();
  Clipboard()->SetAsText(QStringLiteral("ул. Ленина, 5\nофис 3\r\nвход\rсо двора"));
  Run(
      fConfig,
      [] {
        Walk::Click(fConfig->DBEdit4);
        EXPECT_TRUE(Walk::HasFocus(fConfig->DBEdit4));
        UiTest::Key(fConfig->DBEdit4, Qt::Key_A, QString(), Qt::ControlModifier);
        UiTest::Key(fConfig->DBEdit4, Qt::Key_V, QString(), Qt::ControlModifier);
        EXPECT_EQ("ул. Ленина, 5 офис 3 вход со двора", fConfig->DBEdit4->Text().toStdString());
        Walk::Click(fConfig->btnOk);
        return fConfig->ModalResult();
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuRequisites)); });
  EXPECT_EQ("ул. Ленина, 5 офис 3 вход со двора", Sql(QStringLiteral("SELECT address FROM config")));
}

}  // namespace
