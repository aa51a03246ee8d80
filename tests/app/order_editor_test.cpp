// The order editor over the demo shop: a new order, the save-first rule,
// the status rules for new and edited orders, the totals, the client "+",
// the works and their line dialog, and the main window's two commands.

#include "app/AppConsts.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "app/PhotoEdit.h"
#include "app/StockMoveEdit.h"
#include "controls/EditButtons.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/dbstd/DBText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

class OrderEditor : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (IsSkipped()) return;
    // 2017-03-05 14:07:09, the editor's "now".
    SetClock([] { return EncodeDateTime(2017, 3, 5, 14, 7, 9, 0); });
  }
  void TearDown() override {
    ResetClock();
    AppTest::TearDown();
  }

  static String Text(const String& Sql) { return TestDatabase::Sql(Sql).trimmed(); }
  static int Id(TDataSet* ds) { return ds->FieldByName(QStringLiteral("id"))->AsInteger(); }
  static double Sum(const char* Field) {
    return fMainEdit->qSumma->IsEmpty() ? 0 : fMainEdit->qSumma->FieldByName(QString::fromLatin1(Field))->AsFloat();
  }
  // A work line typed into the line dialog.
  static void TypeWork(int FixPriceId, const char* Quantity, const char* Price) {
    fMainWorkEdit->DBLookupComboboxEh1->SetValue(FixPriceId);
    fMainWorkEdit->DBEdit1->SetText(QString::fromUtf8(Quantity));
    fMainWorkEdit->DBEdit2->SetText(QString::fromUtf8(Price));
  }
  // The status box's text changed as the user does it: the box's own text,
  // not yet the field's.
  static void SetStatus(const char* Status) { fMainEdit->DBComboBoxEh1->SetText(QString::fromUtf8(Status)); }
};

TEST_F(OrderEditor, ANewOrderStartsEmptyAndIsPostedWithTheUserAndTheClock) {
  SignIn();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  bool checked = false;
  WhenModal(fMainEdit, [&] {
    checked = true;
    EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());
    for (TDataSet* list :
         std::initializer_list<TDataSet*>{fMainEdit->qWorks, fMainEdit->qStockMove, fMainEdit->qPhoto}) {
      EXPECT_TRUE(list->Active());
      EXPECT_TRUE(list->IsEmpty());
    }
    EXPECT_EQ(0, Sum("sumAll"));
    // No row of totals yet, and the sums read as zero money.
    EXPECT_TRUE(fMainEdit->qSumma->IsEmpty());
    for (TDBText* sum : {fMainEdit->lSumWork, fMainEdit->lSumStock, fMainEdit->lSumAll})
      EXPECT_EQ(FloatToStrF(0.0, ffCurrency, 15, FormatSettings.CurrencyDecimals), sum->Caption());
    EXPECT_EQ(fMain->user_id, fMainEdit->qMainEdit->FieldByName(QStringLiteral("user_id"))->AsInteger());
    EXPECT_EQ("05.03.2017 14:07:09", fMainEdit->DBDateTimeEditEh1->Text().toStdString());
    EXPECT_FALSE(fMainEdit->SmsButton()->Visible());
    fMainEdit->DBLookupComboboxEh3->SetValue(1);
    fMainEdit->DBEditEh4->SetText(QStringLiteral("Galaxy S10"));
    return mrOk;
  });
  fMain->tbAddClick(nullptr);
  ASSERT_TRUE(checked);
  const int id = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  ASSERT_GT(id, before);
  EXPECT_EQ("2017-03-05 14:07:09\t2\t1\tGalaxy S10\tNULL",
            Text(QStringLiteral("SELECT date, user_id, client_id, model, date_end FROM main WHERE id=%1").arg(id))
                .toStdString());
  EXPECT_EQ(id, Id(DM->qMain)) << "the list stands on the new order";
  EXPECT_FALSE(fMainEdit->qMainEdit->Active());
  EXPECT_FALSE(fMainEdit->qWorks->Active());
  EXPECT_FALSE(DM->tFixPrice->Active());

  // Cancel adds nothing and the list stays where it was.
  DM->qMain->Last();
  const int last = Id(DM->qMain);
  WhenModal(fMainEdit, [] {
    fMainEdit->DBEditEh4->SetText(QStringLiteral("Отменён"));
    return mrCancel;
  });
  fMain->tbAddClick(nullptr);
  EXPECT_EQ(id, ServerInt(QStringLiteral("SELECT MAX(id) FROM main")));
  EXPECT_EQ(last, Id(DM->qMain));
}

TEST_F(OrderEditor, AWorkAddedToANewOrderSavesTheOrderFirst) {
  SignIn();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  int order = 0;
  String number;
  WhenModal(fMainEdit, [&] {
    fMainEdit->DBEditEh4->SetText(QStringLiteral("Redmi 7"));
    // No: nothing happens.
    Dialogs->Answer(IDNO);
    auto shown = WhenModal(fMainWorkEdit, [] { return mrOk; });
    fMainEdit->tbAddWorkClick(nullptr);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
    EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM main")));
    EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());

    // Yes: the order is posted, numbered, and the work stored under it.
    Dialogs->Answer(IDYES);
    WhenModal(fMainWorkEdit, [] {
      TypeWork(3, "2", "750");
      return mrOk;
    });
    fMainEdit->tbAddWorkClick(nullptr);
    order = fMainEdit->OrderId();
    number = fMainEdit->DBEditEh1->Text();
    EXPECT_EQ(dsEdit, fMainEdit->qMainEdit->State()) << "back in edit state";
    EXPECT_EQ(1, fMainEdit->qWorks->RecordCount());
    EXPECT_EQ("Замена аккумулятора",
              fMainEdit->qWorks->FieldByName(QStringLiteral("fixprice"))->AsString().toStdString());
    EXPECT_EQ(1500, Sum("sumWork"));
    EXPECT_EQ(1500, Sum("sumAll"));
    // A later change is dropped by Cancel.
    fMainEdit->DBEditEh4->SetText(QStringLiteral("Redmi 8"));
    return mrCancel;
  });
  fMain->tbAddClick(nullptr);
  ASSERT_GT(order, before);
  EXPECT_EQ(QString::number(order), number);
  ASSERT_EQ(2u, Dialogs->History().size()) << "the question, asked twice";
  EXPECT_EQ("Для продолжения необходимо сохранить текущую запись. Сохранить?",
            Dialogs->History()[0].Text.toStdString());
  EXPECT_EQ("Подтверждение", Dialogs->History()[0].Caption.toStdString());
  EXPECT_EQ("Redmi 7", Text(QStringLiteral("SELECT model FROM main WHERE id=%1").arg(order)).toStdString());
  EXPECT_EQ(
      "3\t750\t2",
      Text(QStringLiteral("SELECT fixprice_id, price, quantity FROM works WHERE main_id=%1").arg(order)).toStdString());
  EXPECT_EQ(order, Id(DM->qMain)) << "the list stands on the order the line saved";
}

TEST_F(OrderEditor, TheIssueDateFollowsTheStatusForNewAndEditedOrders) {
  SignIn();
  // Each case: the statuses chosen in turn, the answers to the question, and
  // whether the saved order carries an issue date.
  struct Case {
    const char* Name;
    bool NewOrder;
    std::vector<const char*> Statuses;
    std::vector<int> Answers;
    bool DateSaved;
  } const cases[] = {
      {"new: Готово, Выдан, Yes", true, {"Готово", "Выдан"}, {IDYES}, true},
      {"new: Выдан, No", true, {"Выдан"}, {IDNO}, false},
      {"new: Выдан Yes, then В ремонте", true, {"Выдан", "В ремонте"}, {IDYES}, false},
      {"edited: Выдан Yes, then В ремонте", false, {"Выдан", "В ремонте"}, {IDYES}, false},
      {"edited: Выдан Yes", false, {"Готово", "Выдан"}, {IDYES}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t asked = Dialogs->History().size();
    if (!c.NewOrder) ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 3, TLocateOptions()));  // "Готово"
    for (int a : c.Answers) Dialogs->Answer(a);
    String dateShown;
    WhenModal(fMainEdit, [&] {
      for (const char* s : c.Statuses) SetStatus(s);
      dateShown = fMainEdit->qMainEdit->FieldByName(QStringLiteral("date_end"))->AsString();
      return mrOk;
    });
    if (c.NewOrder)
      fMain->tbAddClick(nullptr);
    else
      fMain->tbEditClick(nullptr);
    ASSERT_EQ(c.Answers.size(), Dialogs->History().size() - asked);
    EXPECT_EQ("Установить дату выдачи?", Dialogs->History().back().Text.toStdString());
    EXPECT_EQ(c.Answers[0] == IDYES, !dateShown.isEmpty());
    const int id = Id(DM->qMain);
    EXPECT_EQ(c.Statuses.back(), Text(QStringLiteral("SELECT status FROM main WHERE id=%1").arg(id)).toStdString());
    const String saved = Text(QStringLiteral("SELECT date_end FROM main WHERE id=%1").arg(id));
    EXPECT_EQ(c.DateSaved ? "2017-03-05 14:07:09" : "NULL", saved.toStdString());
  }

  // An order already issued asks nothing, also when shown again as "Выдан".
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 1, TLocateOptions()));
  const size_t asked = Dialogs->History().size();
  WhenModal(fMainEdit, [] {
    SetStatus("Готово");
    SetStatus("Выдан");
    return mrOk;
  });
  fMain->tbEditClick(nullptr);
  EXPECT_EQ(asked, Dialogs->History().size());
  EXPECT_EQ("2026-11-05 17:40:00", Text(QStringLiteral("SELECT date_end FROM main WHERE id=1")).toStdString());
}

TEST_F(OrderEditor, APostTheServerRefusesKeepsTheEditorOpenWithWhatWasTyped) {
  SignIn();
  TestDatabase::Sql(
      QStringLiteral("ALTER TABLE main ADD CONSTRAINT refuse_model CHECK (model IS NULL OR model <> 'Отказ')"));
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  int shown = 0;
  String kept;
  WhenModal(fMainEdit, [&] {
    ++shown;
    fMainEdit->DBEditEh4->SetText(QStringLiteral("Отказ"));
    Dialogs->Answer(IDOK);  // the server's error
    // Shown again after the refused post.
    WhenModal(fMainEdit, [&] {
      ++shown;
      kept = fMainEdit->DBEditEh4->Text();
      EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());
      fMainEdit->DBEditEh4->SetText(QStringLiteral("Принято"));
      return mrOk;
    });
    return mrOk;
  });
  fMain->tbAddClick(nullptr);
  EXPECT_EQ(2, shown);
  EXPECT_EQ("Отказ", kept.toStdString());
  ASSERT_EQ(1u, Dialogs->History().size());
  EXPECT_TRUE(Dialogs->History()[0].Text.contains(QStringLiteral("refuse_model")))
      << Dialogs->History()[0].Text.toStdString();
  const int id = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  EXPECT_GT(id, before);
  EXPECT_EQ("Принято", Text(QStringLiteral("SELECT model FROM main WHERE id=%1").arg(id)).toStdString());
  EXPECT_EQ(id, Id(DM->qMain));
}

TEST_F(OrderEditor, TheSmsButtonShowsForReadyAndIssuedOnly) {
  SignIn();
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 4, TLocateOptions()));  // "Без ремонта"
  WhenModal(fMainEdit, [this] {
    EXPECT_FALSE(fMainEdit->SmsButton()->Visible());
    EXPECT_EQ("Отправить SMS о статусе", fMainEdit->SmsButton()->Hint().toStdString());
    EXPECT_EQ(25, fMainEdit->SmsButton()->Width());
    const QStringList statuses = RtlMsg(SOrderStatuses).split(QLatin1Char('\n'));
    EXPECT_EQ(8, statuses.size());
    for (const String& s : statuses) {
      // "Выдан" asks for the issue date: No.
      if (s == QStringLiteral("Выдан")) Dialogs->Answer(IDNO);
      fMainEdit->DBComboBoxEh1->SetText(s);
      EXPECT_EQ(s == QStringLiteral("Готово") || s == QStringLiteral("Выдан"), fMainEdit->SmsButton()->Visible())
          << s.toStdString();
    }
    return mrCancel;
  });
  fMain->tbEditClick(nullptr);
}

TEST_F(OrderEditor, TheEditCommandOpensTheOrderChosenEvenWhenRowsMoved) {
  SignIn();
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 5, TLocateOptions()));
  // Another workstation adds an order: the rows shift under the list.
  TestDatabase::Sql(QStringLiteral("INSERT INTO main (date, model) VALUES ('2026-12-12 10:00:00', 'Чужой')"));
  int opened = 0;
  WhenModal(fMainEdit, [&] {
    opened = fMainEdit->OrderId();
    EXPECT_EQ(dsEdit, fMainEdit->qMainEdit->State());
    EXPECT_EQ("Galaxy A52", fMainEdit->DBEditEh4->Text().toStdString());
    return mrCancel;
  });
  fMain->gFixDblClick(nullptr);
  EXPECT_EQ(5, opened);
  EXPECT_EQ(5, Id(DM->qMain));

  // An order deleted meanwhile: the editor does not open.
  TestDatabase::Sql(QStringLiteral("DELETE FROM main WHERE id=5"));
  auto shown = WhenModal(fMainEdit, [] { return mrOk; });
  fMain->tbEditClick(nullptr);
  UiTest::Wait(50);
  EXPECT_FALSE(shown->Ran);
  shown->Cancel();
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main WHERE id=5")));
  EXPECT_FALSE(fMainEdit->qMainEdit->Active());
}

TEST_F(OrderEditor, TotalsFollowTheWorksOfTheOrder) {
  SignIn();
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 1, TLocateOptions()));
  WhenModal(fMainEdit, [&] {
    EXPECT_EQ(2000, Sum("sumWork"));
    EXPECT_EQ(6500, Sum("sumStock"));
    EXPECT_EQ(8500, Sum("sumAll"));
    EXPECT_EQ(fMainEdit->qSumma->FieldByName(QStringLiteral("sumAll"))->DisplayText(), fMainEdit->lSumAll->Caption());
    EXPECT_TRUE(
        fMainEdit->lSumAll->Caption().remove(QChar(0xA0)).remove(QLatin1Char(' ')).startsWith(QStringLiteral("8500")))
        << fMainEdit->lSumAll->Caption().toStdString();
    EXPECT_EQ(2, fMainEdit->qWorks->RecordCount());
    EXPECT_EQ(1, fMainEdit->qStockMove->RecordCount());

    // A work added: the list stands on it, the totals follow; the line's
    // price is the one typed, not the price list's.
    WhenModal(fMainWorkEdit, [] {
      TypeWork(3, "1", "");
      return mrOk;
    });
    fMainEdit->tbAddWorkClick(nullptr);
    const int added = Id(fMainEdit->qWorks);
    EXPECT_EQ(3, fMainEdit->qWorks->RecordCount());
    EXPECT_TRUE(fMainEdit->qWorks->FieldByName(QStringLiteral("price"))->IsNull()) << "no list price copied";
    EXPECT_EQ(2000, Sum("sumWork"));

    // Edited: the list stays on the line.
    WhenModal(fMainWorkEdit, [] {
      fMainWorkEdit->DBEdit2->SetText(QStringLiteral("300"));
      return mrOk;
    });
    fMainEdit->tbEditWorkClick(nullptr);
    EXPECT_EQ(added, Id(fMainEdit->qWorks));
    EXPECT_EQ(2300, Sum("sumWork"));
    EXPECT_EQ(8800, Sum("sumAll"));

    // Deleted on Yes only.
    Dialogs->Answer(IDNO);
    fMainEdit->tbDelWorkClick(nullptr);
    EXPECT_EQ(3, fMainEdit->qWorks->RecordCount());
    Dialogs->Answer(IDYES);
    fMainEdit->tbDelWorkClick(nullptr);
    EXPECT_EQ(2, fMainEdit->qWorks->RecordCount());
    EXPECT_EQ(2000, Sum("sumWork"));
    EXPECT_EQ(8500, Sum("sumAll"));
    return mrCancel;
  });
  fMain->tbEditClick(nullptr);
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=1 AND price=300")));
  EXPECT_EQ(2, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=1")));
}

TEST_F(OrderEditor, EditAndDeleteOnEmptyWorksPhotosAndMaterialsListsDoNothing) {
  SignIn();
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 8, TLocateOptions()));  // no works, photos, materials
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works"));
  const int moves = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove"));
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  const int photos = ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo"));
  WhenModal(fMainEdit, [&] {
    struct Case {
      TDataSet* List;
      TForm* Dialog;
      void (TfMainEdit::*Edit)(TObject*);
      void (TfMainEdit::*Delete)(TObject*);
    } const cases[] = {
        {fMainEdit->qWorks, fMainWorkEdit, &TfMainEdit::tbEditWorkClick, &TfMainEdit::tbDelWorkClick},
        {fMainEdit->qPhoto, fPhotoEdit, &TfMainEdit::tbEditPhotoClick, &TfMainEdit::tbDelPhotoClick},
        {fMainEdit->qStockMove, fMainStockMoveEdit, &TfMainEdit::tbEditValueClick, &TfMainEdit::tbDelValueClick},
    };
    for (const Case& c : cases) {
      EXPECT_TRUE(c.List->IsEmpty());
      auto shown = WhenModal(c.Dialog, [] { return mrOk; });
      (fMainEdit->*c.Edit)(nullptr);
      (fMainEdit->*c.Delete)(nullptr);
      UiTest::Wait(50);
      EXPECT_FALSE(shown->Ran) << c.Dialog->Caption().toStdString();
      shown->Cancel();
      EXPECT_TRUE(c.List->IsEmpty());
    }
    EXPECT_TRUE(Dialogs->History().empty());
    return mrCancel;
  });
  fMain->tbEditClick(nullptr);
  EXPECT_EQ(works, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works")));
  EXPECT_EQ(photos, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo")));
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id IS NULL")));
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id IS NULL")));
  EXPECT_EQ(moves, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
  EXPECT_EQ(documents, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
}

TEST_F(OrderEditor, ANewClientFromThePlusButtonBecomesTheShownClient) {
  SignIn();
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 2, TLocateOptions()));  // client 2
  WhenModal(fMainEdit, [] {
    EXPECT_EQ("+7(915)234-56-78", fMainEdit->DBEditEh3->Text().toStdString());
    WhenModal(fClientEdit, [] {
      fClientEdit->DBEdit1->SetText(QStringLiteral("Олег Новый"));
      fClientEdit->DBEdit2->SetText(QStringLiteral("г. Тверь, ул. Новая, д. 1"));
      fClientEdit->DBEdit3->SetText(QStringLiteral("+7(999)111-22-33"));
      return mrOk;
    });
    bool handled = false;
    fMainEdit->DBLookupComboboxEh3EditButtons0Click(nullptr, handled);
    EXPECT_EQ("Олег Новый", DM->tClient->FieldByName(QStringLiteral("name"))->AsString().toStdString());
    EXPECT_EQ("г. Тверь, ул. Новая, д. 1", fMainEdit->DBEditEh2->Text().toStdString());
    EXPECT_EQ("+7(999)111-22-33", fMainEdit->DBEditEh3->Text().toStdString());
    EXPECT_EQ(2, fMainEdit->qMainEdit->FieldByName(QStringLiteral("client_id"))->AsInteger());
    return mrOk;
  });
  fMain->tbEditClick(nullptr);
  EXPECT_EQ(2, ServerInt(QStringLiteral("SELECT client_id FROM main WHERE id=2")));
  EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM client WHERE name='Олег Новый'")));
  EXPECT_EQ("Добавить нового клиента", fMainEdit->DBLookupComboboxEh3->EditButtons()->Items(0)->Hint().toStdString());
  EXPECT_EQ(ebsPlusEh, fMainEdit->DBLookupComboboxEh3->EditButtons()->Items(0)->Style());
}

}  // namespace
