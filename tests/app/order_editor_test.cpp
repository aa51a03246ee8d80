// The order editor over the demo shop, opened from the main window's tool
// buttons and a double click on the orders list, its fields typed, its
// lists driven by their tool buttons and its line dialog filled by keys:
// a new order, the save-first rule, the status rules for new and edited
// orders, the totals, the client "+", the works. The database is read
// after each step.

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
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/dbstd/DBText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QWidget>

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
  // A work line typed into the line dialog: the work chosen in its list by
  // the mouse, the quantity and the price typed; then "Ok".
  static int TypeWork(int FixPriceId, const char* Quantity, const char* Price) {
    EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, FixPriceId));
    EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QString::fromUtf8(Quantity)));
    EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit2, QString::fromUtf8(Price)));
    return Walk::Ok(fMainWorkEdit);
  }
  // The status box stepped to a status by keys: its text changes at each
  // step, the field only when the box hands it over.
  static void SetStatus(const char* Status) {
    EXPECT_TRUE(Walk::StepComboTo(fMainEdit->DBComboBoxEh1, QString::fromUtf8(Status))) << Status;
  }
  // Opens the order with that id from a double click on its row.
  static void OpenOrder(int Id) { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", Id)); }
  static void NewOrder() { Walk::Click(fMain->tbAdd); }
};

TEST_F(OrderEditor, ANewOrderStartsEmptyAndIsPostedWithTheUserAndTheClock) {
  SignIn();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  Run(
      fMainEdit,
      [&] {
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
        EXPECT_EQ(DM->Session.UserId(), fMainEdit->qMainEdit->FieldByName(QStringLiteral("user_id"))->AsInteger());
        EXPECT_EQ("05.03.2017 14:07:09", fMainEdit->DBDateTimeEditEh1->Text().toStdString());
        EXPECT_FALSE(fMainEdit->SmsButton()->Visible());
        // The client by the first letters of the name, and Enter moves on
        // (it does not press "Ok").
        EXPECT_TRUE(Walk::HasFocus(fMainEdit->DBLookupComboboxEh3));
        Walk::Type(fMainEdit->DBLookupComboboxEh3, QStringLiteral("Алекс"));
        Walk::Enter(fMainEdit->DBLookupComboboxEh3);
        EXPECT_EQ(0, fMainEdit->ModalResult()) << "Enter in the client box does not save the order";
        EXPECT_TRUE(UiTest::WaitFor(
            [] {
              TWinControl* focused = UiTest::FocusedControl();
              return UiTest::WindowHasKeyboard(fMainEdit->Handle()) && focused &&
                     focused != fMainEdit->DBLookupComboboxEh3;
            },
            20000))
            << "the focus moved on: " << UiTest::KeyboardState();
        EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM main")));
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Galaxy S10")));
        return Walk::Ok(fMainEdit);
      },
      NewOrder);
  const int id = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  ASSERT_GT(id, before);
  EXPECT_EQ("2017-03-05 14:07:09\t2\t1\tGalaxy S10\tNULL",
            Text(QStringLiteral("SELECT date, user_id, client_id, model, date_end FROM main WHERE id=%1").arg(id))
                .toStdString());
  EXPECT_EQ(id, Id(DM->qMain)) << "the list stands on the new order";
  EXPECT_FALSE(fMainEdit->qMainEdit->Active());
  EXPECT_FALSE(fMainEdit->qWorks->Active());
  EXPECT_FALSE(DM->tFixPrice->Active());

  // "Отмена" adds nothing and the list stays where it was.
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 1));
  Run(
      fMainEdit,
      [] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Отменён")));
        return Walk::Cancel(fMainEdit);
      },
      NewOrder);
  EXPECT_EQ(id, ServerInt(QStringLiteral("SELECT MAX(id) FROM main")));
  EXPECT_EQ(1, Id(DM->qMain));
}

// "Ok" in a new order the user changed nothing in closes the editor as
// "Отмена" does: nothing stored, the list where it was; by a click and by
// Enter, also after a model typed and rubbed out again. An order given only
// its brand is stored.
TEST_F(OrderEditor, ANewOrderNobodyFilledInIsNotStored) {
  SignIn();
  const int orders = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 4));
  const struct {
    const char* Road;
    std::function<int()> Act;
  } roads[] = {
      {"Ok clicked", [] { return Walk::Ok(fMainEdit); }},
      {"Enter",
       [] {
         EXPECT_TRUE(UiTest::FocusAndWait(fMainEdit->DBEditEh4));
         Walk::Enter(fMainEdit->DBEditEh4);
         EXPECT_TRUE(UiTest::WaitFor([] { return fMainEdit->ModalResult() == mrOk; })) << "Enter is \"Ok\"";
         return int(mrOk);
       }},
      {"a model typed and rubbed out",
       [] {
         EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Pixel")));
         UiTest::Key(fMainEdit->DBEditEh4, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
         UiTest::Key(fMainEdit->DBEditEh4, Qt::Key_Delete);
         return Walk::Ok(fMainEdit);
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.Road);
    Run(fMainEdit, r.Act, NewOrder);
    EXPECT_FALSE(fMainEdit->Visible());
    EXPECT_EQ(orders, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"))) << "nothing stored";
    EXPECT_EQ(4, Id(DM->qMain)) << "the list stays where it was";
  }
  EXPECT_TRUE(Dialogs->History().empty());

  Run(
      fMainEdit,
      [] {
        EXPECT_TRUE(Walk::ChooseByMouse(fMainEdit->DBLookupComboboxEh2, 8));
        return Walk::Ok(fMainEdit);
      },
      NewOrder);
  EXPECT_EQ(orders + 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));
  EXPECT_EQ(
      "8\t2\tNULL",
      Text(QStringLiteral("SELECT brand_id, user_id, client_id FROM main ORDER BY id DESC LIMIT 1")).toStdString());
}

TEST_F(OrderEditor, AWorkAddedToANewOrderSavesTheOrderFirst) {
  SignIn();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  int order = 0;
  String number;
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Redmi 7")));
        // No: nothing happens.
        Dialogs->Answer(IDNO);
        auto shown = WhenModal(fMainWorkEdit, [] { return int(mrOk); });
        Walk::Click(fMainEdit->tbAddWork);
        EXPECT_FALSE(shown->Ran);
        shown->Cancel();
        EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM main")));
        EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());

        // Yes: the order is posted, numbered, and the work stored under it.
        // Enter in the work's box moves on to the quantity; it stores no
        // line without a quantity and a price.
        Dialogs->Answer(IDYES);
        Run(
            fMainWorkEdit,
            [] {
              EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBLookupComboboxEh1));
              Walk::Type(fMainWorkEdit->DBLookupComboboxEh1, QStringLiteral("Замена ак"));
              Walk::Enter(fMainWorkEdit->DBLookupComboboxEh1);
              EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBEdit1)) << "Enter moved on to the quantity";
              EXPECT_EQ(0, fMainWorkEdit->ModalResult());
              Walk::Type(fMainWorkEdit->DBEdit1, QStringLiteral("2"));
              Walk::Tab(fMainWorkEdit->DBEdit1);
              Walk::Type(fMainWorkEdit->DBEdit2, QStringLiteral("750"));
              Walk::Enter(fMainWorkEdit->DBEdit2);
              return fMainWorkEdit->ModalResult();
            },
            [] { Walk::Click(fMainEdit->tbAddWork); });
        order = fMainEdit->OrderId();
        number = fMainEdit->DBEditEh1->Text();
        EXPECT_EQ(dsEdit, fMainEdit->qMainEdit->State()) << "back in edit state";
        EXPECT_EQ(1, fMainEdit->qWorks->RecordCount());
        EXPECT_EQ("Замена аккумулятора",
                  fMainEdit->qWorks->FieldByName(QStringLiteral("fixprice"))->AsString().toStdString());
        EXPECT_EQ(1500, Sum("sumWork"));
        EXPECT_EQ(1500, Sum("sumAll"));
        EXPECT_EQ("3\t750\t2",
                  Text(QStringLiteral("SELECT fixprice_id, price, quantity FROM works WHERE main_id=%1").arg(order))
                      .toStdString());
        // A later change is dropped by "Отмена".
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Redmi 8")));
        return Walk::Cancel(fMainEdit);
      },
      NewOrder);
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
  // Each case: the statuses stepped to in turn, the answers to the
  // question, and whether the saved order carries an issue date.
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
    for (int a : c.Answers) Dialogs->Answer(a);
    String dateShown;
    Run(
        fMainEdit,
        [&] {
          for (const char* s : c.Statuses) SetStatus(s);
          dateShown = fMainEdit->qMainEdit->FieldByName(QStringLiteral("date_end"))->AsString();
          return Walk::Ok(fMainEdit);
        },
        [&] {
          if (c.NewOrder)
            NewOrder();
          else
            OpenOrder(3);  // "Готово"
        });
    ASSERT_EQ(c.Answers.size(), Dialogs->History().size() - asked);
    EXPECT_EQ("Установить дату выдачи?", Dialogs->History().back().Text.toStdString());
    EXPECT_EQ(c.Answers[0] == IDYES, !dateShown.isEmpty());
    const int id = Id(DM->qMain);
    EXPECT_EQ(c.Statuses.back(), Text(QStringLiteral("SELECT status FROM main WHERE id=%1").arg(id)).toStdString());
    const String saved = Text(QStringLiteral("SELECT date_end FROM main WHERE id=%1").arg(id));
    EXPECT_EQ(c.DateSaved ? "2017-03-05 14:07:09" : "NULL", saved.toStdString());
  }

  // An order already issued asks nothing, also when shown again as "Выдан".
  const size_t asked = Dialogs->History().size();
  Run(
      fMainEdit,
      [] {
        SetStatus("Готово");
        SetStatus("Выдан");
        return Walk::Ok(fMainEdit);
      },
      [] { OpenOrder(1); });
  EXPECT_EQ(asked, Dialogs->History().size());
  EXPECT_EQ("2026-11-05 17:40:00", Text(QStringLiteral("SELECT date_end FROM main WHERE id=1")).toStdString());
}

// A post the server refuses (as "Ok" is clicked): its message, and the
// editor stays open on what was typed, in insert state; mended, it saves.
TEST_F(OrderEditor, APostTheServerRefusesKeepsTheEditorOpenWithWhatWasTyped) {
  SignIn();
  TestDatabase::Sql(
      QStringLiteral("ALTER TABLE main ADD CONSTRAINT refuse_model CHECK (model IS NULL OR model <> 'Отказ')"));
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  String kept;
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Отказ")));
        Dialogs->Answer(IDOK);  // the server's error
        EXPECT_EQ(0, Walk::Ok(fMainEdit)) << "the editor stays open";
        kept = fMainEdit->DBEditEh4->Text();
        EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());
        EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM main")));
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Принято")));
        return Walk::Ok(fMainEdit);
      },
      NewOrder);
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
  Run(
      fMainEdit,
      [this] {
        EXPECT_FALSE(fMainEdit->SmsButton()->Visible());
        EXPECT_EQ("Отправить SMS о статусе", fMainEdit->SmsButton()->Hint().toStdString());
        EXPECT_EQ(25, fMainEdit->SmsButton()->Width());
        const QStringList statuses = RtlMsg(SOrderStatuses).split(QLatin1Char('\n'));
        EXPECT_EQ(8, statuses.size());
        for (const String& s : statuses) {
          // "Выдан" asks for the issue date: No.
          if (s == QStringLiteral("Выдан")) Dialogs->Answer(IDNO);
          SetStatus(s.toUtf8().constData());
          EXPECT_EQ(s == QStringLiteral("Готово") || s == QStringLiteral("Выдан"), fMainEdit->SmsButton()->Visible())
              << s.toStdString();
        }
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenOrder(4); });  // "Без ремонта"
}

TEST_F(OrderEditor, TheEditCommandOpensTheOrderChosenEvenWhenRowsMoved) {
  SignIn();
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 5));
  // Another workstation adds an order: the rows shift under the list.
  TestDatabase::Sql(QStringLiteral("INSERT INTO main (date, model) VALUES ('2026-12-12 10:00:00', 'Чужой')"));
  int opened = 0;
  Run(
      fMainEdit,
      [&] {
        opened = fMainEdit->OrderId();
        EXPECT_EQ(dsEdit, fMainEdit->qMainEdit->State());
        EXPECT_EQ("Galaxy A52", fMainEdit->DBEditEh4->Text().toStdString());
        return Walk::Cancel(fMainEdit);
      },
      [] { Walk::Click(fMain->tbEdit); });
  EXPECT_EQ(5, opened);
  EXPECT_EQ(5, Id(DM->qMain));

  // An order deleted meanwhile: the editor does not open.
  TestDatabase::Sql(QStringLiteral("DELETE FROM main WHERE id=5"));
  auto shown = WhenModal(fMainEdit, [] { return int(mrOk); });
  Walk::Click(fMain->tbEdit);
  UiTest::Wait(50);
  EXPECT_FALSE(shown->Ran);
  shown->Cancel();
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main WHERE id=5")));
  EXPECT_FALSE(fMainEdit->qMainEdit->Active());
}

// The user comes back to the orders list from another window (one that
// took the activation, as the editor's close hands it back late on a busy
// desktop) and double-clicks an order: the order opens.
TEST_F(OrderEditor, ADoubleClickOnTheListOfAWindowNotActiveOpensTheOrder) {
  SignIn();
  QWidget other;
  other.setWindowTitle(QStringLiteral("Другое окно"));
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::WindowHasKeyboard(&other); }, 20000)) << UiTest::KeyboardState();
  ASSERT_FALSE(fMain->Handle()->isActiveWindow());
  int opened = 0;
  Run(
      fMainEdit,
      [&] {
        opened = fMainEdit->OrderId();
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenOrder(5); });
  EXPECT_EQ(5, opened);
}

TEST_F(OrderEditor, TotalsFollowTheWorksOfTheOrder) {
  SignIn();
  Run(
      fMainEdit,
      [&] {
        EXPECT_EQ(2000, Sum("sumWork"));
        EXPECT_EQ(6500, Sum("sumStock"));
        EXPECT_EQ(8500, Sum("sumAll"));
        EXPECT_EQ(fMainEdit->qSumma->FieldByName(QStringLiteral("sumAll"))->DisplayText(),
                  fMainEdit->lSumAll->Caption());
        EXPECT_TRUE(fMainEdit->lSumAll->Caption()
                        .remove(QChar(0xA0))
                        .remove(QLatin1Char(' '))
                        .startsWith(QStringLiteral("8500")))
            << fMainEdit->lSumAll->Caption().toStdString();
        EXPECT_EQ(2, fMainEdit->qWorks->RecordCount());
        EXPECT_EQ(1, fMainEdit->qStockMove->RecordCount());

        // A work added without a price: the list stands on it, the totals
        // follow; the line's price is the one typed, not the price list's.
        Run(
            fMainWorkEdit, [] { return TypeWork(3, "1", ""); }, [] { Walk::Click(fMainEdit->tbAddWork); });
        const int added = Id(fMainEdit->qWorks);
        EXPECT_EQ(3, fMainEdit->qWorks->RecordCount());
        EXPECT_TRUE(fMainEdit->qWorks->FieldByName(QStringLiteral("price"))->IsNull()) << "no list price copied";
        EXPECT_EQ(2000, Sum("sumWork"));

        // Edited from a double click on its row: the list stays on the line.
        Run(
            fMainWorkEdit,
            [] {
              EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBLookupComboboxEh1)) << "the dialog opens on the work";
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit2, QStringLiteral("300")));
              return Walk::Ok(fMainWorkEdit);
            },
            [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMainEdit->gWorks, "id", added)); });
        EXPECT_EQ(added, Id(fMainEdit->qWorks));
        EXPECT_EQ(2300, Sum("sumWork"));
        EXPECT_EQ(8800, Sum("sumAll"));
        EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE id=%1 AND price=300").arg(added)));

        // Deleted on Yes only.
        Dialogs->Answer(IDNO);
        Walk::Click(fMainEdit->tbDelWork);
        EXPECT_EQ(3, fMainEdit->qWorks->RecordCount());
        Dialogs->Answer(IDYES);
        Walk::Click(fMainEdit->tbDelWork);
        EXPECT_EQ(2, fMainEdit->qWorks->RecordCount());
        EXPECT_EQ(2000, Sum("sumWork"));
        EXPECT_EQ(8500, Sum("sumAll"));
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenOrder(1); });
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=1 AND price=300")));
  EXPECT_EQ(2, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=1")));
}

TEST_F(OrderEditor, EditAndDeleteOnEmptyWorksPhotosAndMaterialsListsDoNothing) {
  SignIn();
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works"));
  const int moves = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove"));
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  const int photos = ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo"));
  Run(
      fMainEdit,
      [&] {
        struct Case {
          int Tab;
          TDataSet* List;
          TForm* Dialog;
          TToolButton* Edit;
          TToolButton* Delete;
        } const cases[] = {
            {0, fMainEdit->qWorks, fMainWorkEdit, fMainEdit->tbEditWork, fMainEdit->tbDelWork},
            {2, fMainEdit->qPhoto, fPhotoEdit, fMainEdit->tbEditPhoto, fMainEdit->tbDelPhoto},
            {1, fMainEdit->qStockMove, fMainStockMoveEdit, fMainEdit->tbEditValue, fMainEdit->tbDelValue},
        };
        for (const Case& c : cases) {
          Walk::ClickTab(fMainEdit->pcLines, c.Tab);
          EXPECT_TRUE(c.List->IsEmpty());
          auto shown = WhenModal(c.Dialog, [] { return int(mrOk); });
          Walk::Click(c.Edit);
          Walk::Click(c.Delete);
          UiTest::Wait(50);
          EXPECT_FALSE(shown->Ran) << c.Dialog->Caption().toStdString();
          shown->Cancel();
          EXPECT_TRUE(c.List->IsEmpty());
        }
        EXPECT_TRUE(Dialogs->History().empty());
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenOrder(8); });  // no works, photos, materials
  EXPECT_EQ(works, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works")));
  EXPECT_EQ(photos, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo")));
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id IS NULL")));
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id IS NULL")));
  EXPECT_EQ(moves, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
  EXPECT_EQ(documents, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
}

// A client made through the client box's "+" is the order's client from
// then on: chosen in "ФИО", its address and phone shown, stored with the
// order by "Ok"; by the mouse (the "+" clicked, "Ok" clicked) and by the
// keys (Insert in the box, Enter in the client dialog).
TEST_F(OrderEditor, AClientMadeByThePlusButtonIsTheOrdersClient) {
  SignIn();
  const struct {
    const char* Road;
    const char* Name;
    bool ByKeys;
  } roads[] = {{"mouse", "Олег Новый", false}, {"keys", "Ирина Новая", true}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.Road);
    const String name = QString::fromUtf8(r.Name);
    Run(
        fMainEdit,
        [&] {
          EXPECT_EQ("+7(915)234-56-78", fMainEdit->DBEditEh3->Text().toStdString());
          Run(
              fClientEdit,
              [&] {
                EXPECT_TRUE(Walk::HasFocus(fClientEdit->DBEdit1));
                Walk::Type(fClientEdit->DBEdit1, name);
                Walk::Tab(fClientEdit->DBEdit1);
                Walk::Type(fClientEdit->DBEdit2, QStringLiteral("г. Тверь, ул. Новая, д. 1"));
                Walk::Click(fClientEdit->DBEdit3);
                UiTest::Key(fClientEdit->DBEdit3, Qt::Key_Home);
                Walk::Type(fClientEdit->DBEdit3, QStringLiteral("79991112233"));
                if (!r.ByKeys) return Walk::Ok(fClientEdit);
                Walk::Enter(fClientEdit->DBEdit3);
                EXPECT_TRUE(UiTest::WaitFor([] { return fClientEdit->ModalResult() == mrOk; })) << "Enter is \"Ok\"";
                return fClientEdit->ModalResult();
              },
              [&] {
                auto* client = fMainEdit->DBLookupComboboxEh3;
                if (!r.ByKeys) {
                  EXPECT_TRUE(Walk::ClickEditButton(client, client->EditButtons()->Items(0)));
                  return;
                }
                EXPECT_TRUE(UiTest::FocusAndWait(client));
                UiTest::Key(client, Qt::Key_Insert);
              });
          const int made = ServerInt(QStringLiteral("SELECT id FROM client WHERE name='%1'").arg(name));
          EXPECT_GT(made, 6) << "the client is stored as its dialog closes";
          EXPECT_EQ(made, fMainEdit->qMainEdit->FieldByName(QStringLiteral("client_id"))->AsInteger());
          EXPECT_EQ(name, fMainEdit->DBLookupComboboxEh3->Text()) << "chosen in \"ФИО\"";
          EXPECT_EQ("г. Тверь, ул. Новая, д. 1", fMainEdit->DBEditEh2->Text().toStdString());
          EXPECT_EQ("+7(999)111-22-33", fMainEdit->DBEditEh3->Text().toStdString());
          return Walk::Ok(fMainEdit);
        },
        [] { OpenOrder(2); });  // client 2
    EXPECT_EQ(
        name.toStdString(),
        Text(QStringLiteral("SELECT c.name FROM main m JOIN client c ON c.id=m.client_id WHERE m.id=2")).toStdString());
    TestDatabase::Sql(QStringLiteral("UPDATE main SET client_id=2 WHERE id=2"));
  }
  EXPECT_EQ("Добавить нового клиента (Insert)",
            fMainEdit->DBLookupComboboxEh3->EditButtons()->Items(0)->Hint().toStdString());
  EXPECT_EQ(ebsPlusEh, fMainEdit->DBLookupComboboxEh3->EditButtons()->Items(0)->Style());
}

}  // namespace
