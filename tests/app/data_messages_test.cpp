// The data-access layer's messages as the shop's staff reads them: in
// Russian, naming a field by the label of its edit, never the dataset the
// program keeps behind the window.

#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/BrandEdit.h"
#include "app/Client.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DBConsts.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/std/StdCtrls.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

class DataMessages : public AppTest {
 protected:
  static std::string Sql(const String& Query) { return TestDatabase::Sql(Query).trimmed().toStdString(); }
};

// What the program's own datasets say when an operation does not fit their
// state, each through a step a window could take.
TEST_F(DataMessages, DatasetAndFieldErrorsReadInRussianWithoutTheDatasetsName) {
  SignIn();
  TADOTable* clients = DM->tClient;
  ASSERT_TRUE(clients->Active());
  TField* name = clients->FieldByName(QStringLiteral("name"));
  name->SetDisplayLabel(QStringLiteral("Имя Фамилия"));
  struct Case {
    const char* Step;
    std::function<void()> Act;
    const char* Message;
  } const cases[] = {
      {"a closed table edited", [] { DM->tConfig->Edit(); }, "Действие невозможно: данные не открыты."},
      {"a browsed record posted", [=] { clients->Post(); }, "Действие невозможно: запись не открыта для изменения."},
      {"a field the table has not", [=] { clients->FieldByName(QStringLiteral("nickname")); },
       "Поле «nickname» не найдено."},
      {"a required field left empty",
       [=] {
         name->SetRequired(true);
         clients->Append();
         clients->Post();
       },
       "Поле «Имя Фамилия» должно быть заполнено."},
      {"a read-only field written",
       [=] {
         clients->Cancel();
         name->SetReadOnly(true);
         clients->Edit();
         name->SetAsString(QStringLiteral("Ольга"));
       },
       "Поле «Имя Фамилия» изменить нельзя."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Step);
    try {
      c.Act();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(c.Message, e.Message().toStdString());
    }
  }
  clients->Cancel();
  name->SetReadOnly(false);
  name->SetRequired(false);
}

// Rules the shop's database keeps beyond the program's own (a column made
// NOT NULL, a unique key added), met through the record dialogs: the post is
// refused under the label the user reads in the dialog, and nothing is
// stored.
TEST_F(DataMessages, AServersRefusalNamesTheFieldByTheLabelOfItsEdit) {
  TestDatabase::Sql(
      QStringLiteral("ALTER TABLE client MODIFY name VARCHAR(250) NOT NULL; "
                     "ALTER TABLE brand ADD UNIQUE KEY name (name)"));
  SignIn();
  struct Case {
    const char* Book;
    TForm* List;
    TForm* Dialog;
    TToolButton* Add;
    TWinControl* Edit;
    const char* Typed;
    const char* Table;
    const char* Message;
  } const cases[] = {
      {SMenuClients, fClient, fClientEdit, fClient->tbAdd, fClientEdit->DBEdit2, "г. Тверь, ул. Советская, 1", "client",
       "Поле «Имя Фамилия» должно быть заполнено."},
      {SMenuBrands, fBrand, fBrandEdit, fBrand->tbAdd, fBrandEdit->DBEdit1, "Apple", "brand",
       "Поле «Наименование»: значение «Apple» уже есть у другой записи, а повторяться оно не может."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Book);
    const std::string before = Sql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.Table)));
    std::vector<std::string> texts;
    {
      Walk::MessageBoxes boxes(Dialogs);
      Run(
          c.List,
          [&] {
            Run(
                c.Dialog,
                [&] {
                  EXPECT_TRUE(Walk::TypeOver(c.Edit, QString::fromUtf8(c.Typed)));
                  EXPECT_EQ(0, Walk::Ok(c.Dialog));
                  EXPECT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty(); }, 5000)) << "the refusal is shown";
                  EXPECT_TRUE(c.Dialog->Visible()) << "the dialog stays open";
                  EXPECT_EQ(c.Typed, c.Edit->Caption().toStdString()) << "on what was typed";
                  return Walk::Cancel(c.Dialog);
                },
                [&] { Walk::Click(c.Add); });
            return int(mrCancel);
          },
          [&] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, c.Book)); });
      texts = boxes.Texts();
    }
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(c.Message, texts[0]);
    EXPECT_EQ(before, Sql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.Table))));
  }
}

// An order another workstation changed while it was open here: "Ok" stores
// nothing over the other change, says why in Russian, and the editor stays
// open on what was typed.
TEST_F(DataMessages, AnOrderChangedElsewhereMeanwhileIsNotOverwritten) {
  SignIn();
  std::vector<std::string> texts;
  {
    Walk::MessageBoxes boxes(Dialogs);
    Run(
        fMainEdit,
        [&] {
          TestDatabase::Sql(QStringLiteral("UPDATE main SET model='Vivobook 15' WHERE id=3"));
          EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("TUF Gaming FX506")));
          EXPECT_EQ(0, Walk::Ok(fMainEdit));
          EXPECT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty(); }, 5000)) << "the refusal is shown";
          EXPECT_TRUE(fMainEdit->Visible()) << "the editor stays open";
          EXPECT_EQ("TUF Gaming FX506", fMainEdit->DBEditEh4->Text().toStdString());
          return Walk::Cancel(fMainEdit);
        },
        [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 3)); });
    texts = boxes.Texts();
  }
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(
      "Запись не сохранена: пока она была открыта, её изменил или удалил другой пользователь. Закройте окно "
      "без сохранения и откройте запись заново.",
      texts[0]);
  EXPECT_EQ("Vivobook 15", Sql(QStringLiteral("SELECT model FROM main WHERE id=3")));
}

// A client edited here while another workstation changed it: "Ok" stores
// nothing over the other change, says why, and the dialog stays open on
// what was typed; "Отмена" then leaves the other workstation's value.
TEST_F(DataMessages, AClientChangedElsewhereKeepsTheDialogOpenOnWhatWasTyped) {
  SignIn();
  std::vector<std::string> texts;
  {
    Walk::MessageBoxes boxes(Dialogs);
    Run(
        fClient,
        [&] {
          EXPECT_TRUE(Walk::ClickRecord(fClient->DBGridEh1, "id", 2));
          Run(
              fClientEdit,
              [&] {
                TestDatabase::Sql(QStringLiteral("UPDATE client SET name='Мария Соседова' WHERE id=2"));
                EXPECT_TRUE(Walk::TypeOver(fClientEdit->DBEdit1, QStringLiteral("Мария Петрова")));
                EXPECT_EQ(0, Walk::Ok(fClientEdit));
                EXPECT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty(); }, 5000)) << "the refusal is shown";
                EXPECT_TRUE(fClientEdit->Visible()) << "the dialog stays open";
                EXPECT_EQ("Мария Петрова", fClientEdit->DBEdit1->Text().toStdString());
                return Walk::Cancel(fClientEdit);
              },
              [] { Walk::Click(fClient->tbEdit); });
          return int(mrCancel);
        },
        [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuClients)); });
    texts = boxes.Texts();
  }
  ASSERT_EQ(1u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find("изменил или удалил другой пользователь")) << texts[0];
  EXPECT_EQ("Мария Соседова", Sql(QStringLiteral("SELECT name FROM client WHERE id=2")));
}

// The server's words for each refusal a user can mend, read into the field's
// label (the clients table's, with the labels of its dialog).
TEST_F(DataMessages, TheServersRefusalsAreReadForTheirField) {
  SignIn();
  TADOTable* clients = DM->tClient;
  // The client dialog labels the table's fields as the clients list or the
  // order editor's "+" binds it to the table on opening it.
  fClientEdit->BindTo(clients);
  clients->FieldByName(QStringLiteral("name"))->SetDisplayLabel(QStringLiteral("Имя Фамилия"));
  clients->FieldByName(QStringLiteral("phone"))->SetDisplayLabel(QStringLiteral("Телефон"));
  const String prefix = QStringLiteral("[ma-3.1.15][10.11.19-MariaDB]");
  struct Case {
    int Native;
    const char* Server;
    const char* Message;  // "" when the server's own stands
  } const cases[] = {
      {1048, "Column 'name' cannot be null", "Поле «Имя Фамилия» должно быть заполнено."},
      {1364, "Field 'name' doesn't have a default value", "Поле «Имя Фамилия» должно быть заполнено."},
      {1406, "Data too long for column 'phone' at row 1", "Поле «Телефон»: текст длиннее допустимых 100 символов."},
      {1264, "Out of range value for column 'id' at row 1", "Поле «id»: значение вне допустимых пределов."},
      {1292, "Incorrect datetime value: '2025-02-31' for column `quorvel`.`client`.`comment` at row 1",
       "Поле «Комментарий»: значение «2025-02-31» недопустимо."},
      {1062, "Duplicate entry '7' for key 'PRIMARY'",
       "Поле «id»: значение «7» уже есть у другой записи, а повторяться оно не может."},
      {1062, "Duplicate entry 'Анна' for key 'client.name'",
       "Поле «Имя Фамилия»: значение «Анна» уже есть у другой записи, а повторяться оно не может."},
      {1062, "Duplicate entry 'x-1' for key 'pair'",
       "Значение «x-1» уже есть у другой записи, а повторяться оно не может."},
      {1146, "Table 'quorvel.clients' doesn't exist", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Server);
    EXPECT_EQ(c.Message,
              LocalServerWriteMessage(clients, c.Native, prefix + QString::fromUtf8(c.Server)).toStdString());
  }
}

}  // namespace
