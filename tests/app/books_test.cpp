// The reference books: captions and the tables each command opens and
// closes, add and edit moving to the record, empty lists, the users
// dialog's passwords and rights, child device types, the phone mask and
// the requisites.

#include "app/Brand.h"
#include "app/Client.h"
#include "app/ClientEdit.h"
#include "app/Config.h"
#include "app/DataModule.h"
#include "app/DevType.h"
#include "app/DevTypeEdit.h"
#include "app/FixPrice.h"
#include "app/BrandEdit.h"
#include "app/Main.h"
#include "app/Users.h"
#include "app/UsersEdit.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/ColorValues.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/RadioGroup.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

using Books = AppTest;

TEST_F(Books, EachCommandCaptionsItsDialogAndOpensAndClosesItsTable) {
  SignIn();
  struct Case {
    void (TfMain::*Command)(TObject*);
    TForm* Dialog;
    TADOTable* Table;
    const char* Caption;
    bool OpenAfter;
  } const cases[] = {
      {&TfMain::miClientsClick, fClient, DM->tClient, "Quorvel - [Иванов Иван] - Клиенты", true},
      {&TfMain::miDevTypesClick, fDevType, DM->tDevType, "Quorvel - [Иванов Иван] - Тип устройства", false},
      {&TfMain::miBrandsClick, fBrand, DM->tBrand, "Quorvel - [Иванов Иван] - Бренды", true},
      {&TfMain::miFixPriceClick, fFixPrice, DM->tFixPrice, "Quorvel - [Иванов Иван] - Виды работ и цены", false},
      {&TfMain::miUsersClick, fUsers, DM->tUsers, "Quorvel - [Иванов Иван] - Пользователи", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    bool openWhileShown = false;
    String caption;
    auto ran = WhenModal(c.Dialog, [&] {
      openWhileShown = c.Table->Active() && !c.Table->IsEmpty();
      caption = c.Dialog->Caption();
      return mrCancel;
    });
    (fMain->*c.Command)(nullptr);
    EXPECT_TRUE(ran->Ran);
    EXPECT_TRUE(openWhileShown);
    EXPECT_EQ(c.Caption, caption.toStdString());
    EXPECT_EQ(c.OpenAfter, c.Table->Active());
  }
}

TEST_F(Books, AddAndEditStandOnTheRecordAndEmptyListsDoNothing) {
  SignIn();
  DM->tBrand->First();
  // Add: the new brand is the current record after the re-query.
  WhenModal(fBrandEdit, [] {
    fBrandEdit->DBEdit1->SetText(QStringLiteral("Новый бренд"));
    return mrOk;
  });
  fBrand->tbAddClick(nullptr);
  const int added = ServerInt(QStringLiteral("SELECT id FROM brand WHERE name='Новый бренд'"));
  ASSERT_GT(added, 0);
  EXPECT_EQ(added, DM->tBrand->FieldByName(QStringLiteral("id"))->AsInteger());

  // Edit of the second record: the list stands on it again.
  DM->tBrand->First();
  DM->tBrand->Next();
  const int second = DM->tBrand->FieldByName(QStringLiteral("id"))->AsInteger();
  WhenModal(fBrandEdit, [] {
    fBrandEdit->DBEdit1->SetText(QStringLiteral("Переименован"));
    return mrOk;
  });
  fBrand->tbEditClick(nullptr);
  EXPECT_EQ(second, DM->tBrand->FieldByName(QStringLiteral("id"))->AsInteger());
  EXPECT_EQ("Переименован",
            TestDatabase::Sql(QStringLiteral("SELECT name FROM brand WHERE id=%1").arg(second)).trimmed().toStdString());

  // Cancel writes nothing.
  const int brands = ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand"));
  WhenModal(fBrandEdit, [] {
    fBrandEdit->DBEdit1->SetText(QStringLiteral("Отменён"));
    return mrCancel;
  });
  fBrand->tbAddClick(nullptr);
  EXPECT_EQ(brands, ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand")));

  // An empty list: Edit shows no dialog and makes no record, Delete asks nothing.
  TestDatabase::Sql(QStringLiteral("DELETE FROM brand"));
  DM->tBrand->Requery();
  ASSERT_TRUE(DM->tBrand->IsEmpty());
  auto shown = WhenModal(fBrandEdit, [] { return mrOk; });
  fBrand->tbEditClick(nullptr);
  fBrand->tbDeleteClick(nullptr);
  UiTest::Wait(50);
  EXPECT_FALSE(shown->Ran);
  shown->Cancel();
  EXPECT_TRUE(Dialogs->History().empty());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM brand")));
}

TEST_F(Books, DeleteAsksAndRemovesTheRecord) {
  SignIn();
  DM->tClient->Last();
  const int id = DM->tClient->FieldByName(QStringLiteral("id"))->AsInteger();
  Dialogs->Answer(IDYES);
  fClient->tbDeleteClick(nullptr);
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_EQ("Удалить запись?", Dialogs->History()[0].Text.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM client WHERE id=%1").arg(id)));
}

TEST_F(Books, UsersPasswordsAndRights) {
  SignIn();
  DM->tUsers->Open();
  TfUsersEdit* e = fUsersEdit;

  // The two edits steer OK while typing.
  struct Step {
    TEdit* Edit;
    const char* Text;
    bool OkEnabled;
  } const steps[] = {
      {e->Edit1, "abc", false}, {e->Edit2, "ab", false}, {e->Edit2, "abc", true},
      {e->Edit1, "", true},     {e->Edit2, "x", false},  {e->Edit1, "y", false}, {e->Edit1, "", true},
  };
  WhenModal(e, [&] {
    EXPECT_EQ("", e->Edit1->Text().toStdString()) << "emptied when shown";
    for (const Step& s : steps) {
      s.Edit->SetText(QString::fromUtf8(s.Text));
      SCOPED_TRACE(s.Text);
      EXPECT_EQ(s.OkEnabled, e->btnOk->Enabled());
      EXPECT_EQ(s.OkEnabled ? clWindow : clRed, e->Edit1->Color());
      EXPECT_EQ(s.OkEnabled ? clWindow : clRed, e->Edit2->Color());
    }
    return mrCancel;
  });
  fUsers->tbEditClick(nullptr);

  // Edit with equal passwords stores the new hash; with none keeps the old.
  ASSERT_TRUE(DM->tUsers->Locate(QStringLiteral("login"), QStringLiteral("petrov"), TLocateOptions()));
  struct Edit {
    const char* Password;
    const char* Hash;
  } const edits[] = {{"новый1", "fe10b3f323494f3be8e6a0a828e4bf62"}, {"", nullptr}};
  for (const Edit& x : edits) {
    const String before = TestDatabase::Sql(QStringLiteral("SELECT password FROM users WHERE login='petrov'")).trimmed();
    WhenModal(e, [&] {
      e->Edit1->SetText(QString::fromUtf8(x.Password));
      e->Edit2->SetText(QString::fromUtf8(x.Password));
      EXPECT_EQ(3, e->rgRigths->ItemIndex()) << "the record's level";
      return mrOk;
    });
    fUsers->tbEditClick(nullptr);
    const String after = TestDatabase::Sql(QStringLiteral("SELECT password FROM users WHERE login='petrov'")).trimmed();
    if (x.Hash)
      EXPECT_EQ(x.Hash, after.toStdString());
    else
      EXPECT_EQ(before, after);
    EXPECT_EQ("petrov", DM->tUsers->FieldByName(QStringLiteral("login"))->AsString().toStdString());
  }

  // A new user takes the level chosen for the previous one.
  for (const char* login : {"first", "second"}) {
    WhenModal(e, [&] {
      e->DBEdit1->SetText(QString::fromUtf8(login));
      if (QByteArray(login) == "first") e->rgRigths->SetItemIndex(5);
      return mrOk;
    });
    fUsers->tbAddClick(nullptr);
  }
  EXPECT_EQ("5\tNULL\n5\tNULL", TestDatabase::Sql(QStringLiteral(
                            "SELECT rights, password FROM users WHERE login IN ('first','second') ORDER BY id"))
                            .trimmed()
                            .toStdString());
}

TEST_F(Books, AChildDeviceTypeTakesItsParentsId) {
  SignIn();
  DM->tDevType->Open();
  ASSERT_TRUE(DM->tDevType->Locate(QStringLiteral("id"), 5, TLocateOptions()));
  WhenModal(fDevTypeEdit, [] {
    fDevTypeEdit->DBEdit1->SetText(QStringLiteral("Складные"));
    return mrOk;
  });
  fDevType->tbAddChildClick(nullptr);
  EXPECT_EQ(5, ServerInt(QStringLiteral("SELECT parent_id FROM devtype WHERE name='Складные'")));
  EXPECT_EQ("Складные", DM->tDevType->FieldByName(QStringLiteral("name"))->AsString().toStdString());
  DM->tDevType->Close();
}

TEST_F(Books, ANewClientWithMaskedPhones) {
  SignIn();
  EXPECT_EQ("+9(999)999-99-99", fClientEdit->DBEdit3->EditMask().toStdString());
  EXPECT_EQ("+9(999)999-99-99", fClientEdit->DBEdit4->EditMask().toStdString());
  EXPECT_EQ(16, fClientEdit->DBEdit3->MaxLength());
  int current = 0;
  WhenModal(fClient, [&] {
    WhenModal(fClientEdit, [] {
      fClientEdit->DBEdit1->SetText(QStringLiteral("Новиков Олег"));
      fClientEdit->DBEdit3->SetText(QStringLiteral("+7(912)345-67-89"));
      return mrOk;
    });
    fClient->tbAddClick(nullptr);
    current = DM->tClient->FieldByName(QStringLiteral("id"))->AsInteger();
    return mrCancel;
  });
  fMain->miClientsClick(nullptr);
  EXPECT_EQ("Новиков Олег\t+7(912)345-67-89",
            TestDatabase::Sql(QStringLiteral("SELECT name, phone FROM client WHERE id=%1").arg(current))
                .trimmed()
                .toStdString());
  EXPECT_TRUE(DM->tClient->Active()) << "the clients stay open for the order editor";
}

TEST_F(Books, RequisitesStartTheFirstRowOfAnEmptyTable) {
  SignIn();
  TestDatabase::Sql(QStringLiteral("DELETE FROM config"));
  WhenModal(fConfig, [] {
    fConfig->DBEdit1->SetText(QStringLiteral("Мастерская"));
    fConfig->DBEdit2->SetText(QStringLiteral("7701234567"));
    return mrOk;
  });
  fMain->N10Click(nullptr);
  EXPECT_EQ("Мастерская\t7701234567",
            TestDatabase::Sql(QStringLiteral("SELECT name, inn FROM config")).trimmed().toStdString());
  EXPECT_FALSE(DM->tConfig->Active());
}

}  // namespace
