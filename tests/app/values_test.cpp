// Values typed into the program's dialogs as a shop's staff types them:
// prices with a decimal point or comma, characters a number does not take,
// quantities of zero or below, dates that do not exist or are typed in
// part, and bad values left with Enter, Tab or a click on "Ok". Every step
// goes through the window system; the database is read back after each.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FixPrice.h"
#include "app/FixPriceEdit.h"
#include "app/LookupBox.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

class TypedValues : public AppTest {
 protected:
  static std::string Sql(const String& Query) { return TestDatabase::Sql(Query).trimmed().toStdString(); }
  // The messages shown since the last look, one line each.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (size_t i = FSeen; i < Dialogs->History().size(); ++i)
      texts.push_back(Dialogs->History()[i].Text.toStdString());
    FSeen = Dialogs->History().size();
    return texts;
  }
  size_t FSeen = 0;
};

// The price list: "Справочники" → "Виды работ и цены", a new work with its
// price typed with a decimal point, then edited with a comma, with the
// keypad's separator, and with letters among the digits.
TEST_F(TypedValues, APriceTakesAPointOrACommaAndRefusesLettersAsTheyAreTyped) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  struct Step {
    const char* Typed;
    bool Keypad;        // the separator from the numeric pad
    const char* Shown;  // the edit's text after typing
    const char* Stored;
    bool Refused;  // a character was refused, with a note naming the field
  } const steps[] = {
      {"6500.75", false, "6500,75", "6500.75", false}, {"199,9", false, "199,9", "199.9", false},
      {"42.5", true, "42,5", "42.5", false},           {"12abc00.5", false, "1200,5", "1200.5", true},
      {"-150", false, "-150", "-150", false},  // a discount stays allowed
  };
  bool listed = false;
  WhenModal(fFixPrice, [&] {
    listed = true;
    bool first = true;
    for (const Step& s : steps) {
      SCOPED_TRACE(s.Typed);
      WhenModal(fFixPriceEdit, [&] {
        auto* price = dynamic_cast<TCustomDBEditEh*>(fFixPriceEdit->DBEdit2);
        EXPECT_NE(price, nullptr) << "the price is an edit box that explains what it refuses";
        if (!price) return Walk::Cancel(fFixPriceEdit);
        if (first) {
          EXPECT_TRUE(Walk::HasFocus(fFixPriceEdit->DBLookupComboboxEh1)) << "the dialog opens on its first field";
          EXPECT_TRUE(Walk::ChooseByMouse(fFixPriceEdit->DBLookupComboboxEh1, 5));
          EXPECT_TRUE(Walk::TypeOver(fFixPriceEdit->DBEdit1, QStringLiteral("Чистка после залития")));
        }
        EXPECT_TRUE(Walk::TypeOver(price, String()));
        for (QChar c : QString::fromUtf8(s.Typed)) {
          if (s.Keypad && (c == QLatin1Char('.') || c == QLatin1Char(',')))
            UiTest::Key(price, Qt::Key_Period, QStringLiteral("."), Qt::KeypadModifier);
          else
            UiTest::Type(price, String(c));
        }
        EXPECT_EQ(s.Shown, price->Text().toStdString());
        EXPECT_EQ(s.Refused, !price->RefusedKeyText().isEmpty()) << price->RefusedKeyText().toStdString();
        if (s.Refused) { EXPECT_TRUE(price->RefusedKeyText().contains(QStringLiteral("«Стоимость»"))); }
        // Enter on a plain field presses "Ok".
        Walk::Enter(price);
        EXPECT_TRUE(UiTest::WaitFor([] { return fFixPriceEdit->ModalResult() == mrOk; }));
        return fFixPriceEdit->ModalResult();
      });
      if (first)
        Walk::Click(fFixPrice->tbAdd);
      else
        Walk::Click(fFixPrice->tbEdit);
      first = false;
      EXPECT_EQ(s.Stored, Sql(QStringLiteral("SELECT price FROM fixprice WHERE name='Чистка после залития'")));
      EXPECT_EQ(std::vector<std::string>{}, Shown());
    }
    return int(mrCancel);
  });
  ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuFixPrice));
  ASSERT_TRUE(UiTest::WaitFor([&] { return listed && !fFixPrice->Modal(); }, 20000));
  EXPECT_EQ("5", Sql(QStringLiteral("SELECT deviceType_id FROM fixprice WHERE name='Чистка после залития'")));
}

// The works dialog of an order: a quantity of 0 or below is refused with
// one Russian message naming "Количество" (left with Enter, with Tab, with
// a click on "Ok"), one far above the column's range with the range, the
// dialog stays open with the value to correct, and
// the corrected line is stored; a negative price is a discount.
TEST_F(TypedValues, AWorkQuantityOfZeroOrBelowIsRefusedAndTheLineKept) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=8"));
  std::vector<std::vector<std::string>> messages;
  WhenModal(fMainEdit, [&] {
    WhenModal(fMainWorkEdit, [&] {
      EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBLookupComboboxEh1));
      EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, 3));
      // Enter on the quantity presses "Ok": the value is refused, once.
      EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("0")));
      Dialogs->Answer(IDOK);
      Walk::Enter(fMainWorkEdit->DBEdit1);
      UiTest::ProcessEvents();
      messages.push_back(Shown());
      EXPECT_EQ(0, fMainWorkEdit->ModalResult()) << "the dialog stays open";
      EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBEdit1)) << "on the value to correct";
      // Tab out of -2: once.
      EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("-2")));
      Dialogs->Answer(IDOK);
      Walk::Tab(fMainWorkEdit->DBEdit1);
      UiTest::ProcessEvents();
      messages.push_back(Shown());
      EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBEdit1));
      // A click on "Ok" with -2 still there: once.
      Dialogs->Answer(IDOK);
      EXPECT_EQ(0, Walk::Ok(fMainWorkEdit));
      UiTest::ProcessEvents();
      messages.push_back(Shown());
      EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBEdit1));
      // Far above what the column holds: the message names the range.
      EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("99999999")));
      Dialogs->Answer(IDOK);
      Walk::Tab(fMainWorkEdit->DBEdit1);
      UiTest::ProcessEvents();
      messages.push_back(Shown());
      EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBEdit1));
      // Corrected: 2 at a discount of 100.
      EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("2")));
      EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit2, QStringLiteral("-100")));
      return Walk::Ok(fMainWorkEdit);
    });
    Walk::Click(fMainEdit->tbAddWork);
    EXPECT_TRUE(UiTest::WaitFor([] { return !fMainWorkEdit->Modal(); }));
    return Walk::Ok(fMainEdit);
  });
  ASSERT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 8));
  ASSERT_TRUE(UiTest::WaitFor([] { return !fMainEdit->Modal() && !fMainEdit->qMainEdit->Active(); }, 20000));
  ASSERT_EQ(4u, messages.size());
  for (const auto& m : messages) {
    ASSERT_EQ(1u, m.size());
    EXPECT_NE(std::string::npos, m[0].find("«Количество»")) << m[0];
    EXPECT_EQ(std::string::npos, m[0].find("qWorks")) << m[0];
  }
  EXPECT_NE(std::string::npos, messages[0][0].find("не меньше 1")) << messages[0][0];
  EXPECT_EQ("Поле «Количество»: значение 99999999 недопустимо. Допустимы значения от 1 до 32767.", messages[3][0]);
  EXPECT_EQ(std::to_string(works + 1), Sql(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=8")));
  EXPECT_EQ(
      "3\t2\t-100",
      Sql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=8 ORDER BY id DESC LIMIT 1")));
}

// The stock line dialog of a document: Enter on a quantity of 0, Tab out of
// a price that is no number and a click on "Ok" with it still there each
// give one Russian message naming the field's label, the dialog stays open
// on the value, and the mended line is stored with its retail price typed
// with a point.
TEST_F(TypedValues, TheStockLineDialogKeepsABadValueToMendAndLosesNothing) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  Walk::ClickTab(fMain->pcMain, 1);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  const std::string before =
      Sql(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE id=13"));
  std::vector<std::vector<std::string>> messages;
  WhenModal(fStockEdit, [&] {
    WhenModal(fStockMoveEdit, [&] {
      EXPECT_TRUE(Walk::HasFocus(fStockMoveEdit->DBLookupComboboxEh1)) << "the dialog opens on the item";
      EXPECT_TRUE(Walk::TypeOver(fStockMoveEdit->DBEditEh1, QStringLiteral("0")));
      Dialogs->Answer(IDOK);
      Walk::Enter(fStockMoveEdit->DBEditEh1);
      messages.push_back(Shown());
      EXPECT_EQ(0, fStockMoveEdit->ModalResult()) << "the dialog stays open";
      EXPECT_TRUE(Walk::HasFocus(fStockMoveEdit->DBEditEh1));
      EXPECT_EQ(before, Sql(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE id=13")));
      EXPECT_TRUE(Walk::TypeOver(fStockMoveEdit->DBEditEh1, QStringLiteral("3")));
      EXPECT_TRUE(Walk::TypeOver(fStockMoveEdit->DBEditEh3, QStringLiteral("1.2.3")));
      EXPECT_EQ("1,2,3", fStockMoveEdit->DBEditEh3->Text().toStdString());
      Dialogs->Answer(IDOK);
      Walk::Tab(fStockMoveEdit->DBEditEh3);
      UiTest::ProcessEvents();
      messages.push_back(Shown());
      EXPECT_TRUE(Walk::HasFocus(fStockMoveEdit->DBEditEh3));
      // A click on "Ok": the focus leaves the price for the button, which is
      // refused once; the click itself says nothing more.
      Dialogs->Answer(IDOK);
      EXPECT_EQ(0, Walk::Ok(fStockMoveEdit));
      UiTest::ProcessEvents();
      messages.push_back(Shown());
      EXPECT_TRUE(Walk::HasFocus(fStockMoveEdit->DBEditEh3));
      EXPECT_EQ("1,2,3", fStockMoveEdit->DBEditEh3->Text().toStdString()) << "the text to mend";
      EXPECT_TRUE(Walk::TypeOver(fStockMoveEdit->DBEditEh3, QStringLiteral("6500.75")));
      Walk::Enter(fStockMoveEdit->DBEditEh3);
      EXPECT_TRUE(UiTest::WaitFor([] { return fStockMoveEdit->ModalResult() == mrOk; }));
      return fStockMoveEdit->ModalResult();
    });
    EXPECT_TRUE(Walk::DoubleClickRecord(fStockEdit->DBGridEh1, "id", 13));
    EXPECT_TRUE(UiTest::WaitFor([] { return !fStockMoveEdit->Modal(); }));
    return Walk::Cancel(fStockEdit);
  });
  ASSERT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 5));
  ASSERT_TRUE(UiTest::WaitFor([] { return !fStockEdit->Modal() && !fStockEdit->qStockMove->Active(); }, 20000));
  ASSERT_EQ(3u, messages.size());
  const char* labels[] = {"«Количество»", "«Цена (розн.)»", "«Цена (розн.)»"};
  for (size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(1u, messages[i].size());
    EXPECT_NE(std::string::npos, messages[i][0].find(labels[i])) << messages[i][0];
    EXPECT_EQ(std::string::npos, messages[i][0].find("qStockMove")) << messages[i][0];
  }
  EXPECT_EQ(before.substr(0, before.find('\t')) + "\t3\t" +
                Sql(QStringLiteral("SELECT buyPrice FROM stockmove WHERE id=13")) + "\t6500.75",
            Sql(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE id=13")));
}

}  // namespace

namespace {

// The same with the program's own message boxes, each answered by Enter as
// the user does: the focus goes back and forth between the dialog and the
// box, and the refused value is still reported once for each key or click.
TEST_F(TypedValues, WithTheProgramsOwnMessageBoxesEachActionReportsABadValueOnce) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  Walk::ClickTab(fMain->pcMain, 1);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  std::vector<size_t> counts;
  std::vector<std::string> texts;
  WhenModal(fStockEdit, [&] {
    WhenModal(fStockMoveEdit, [&] {
      Walk::MessageBoxes boxes(Dialogs);
      EXPECT_TRUE(Walk::TypeOver(fStockMoveEdit->DBEditEh1, QStringLiteral("0")));
      Walk::Tab(fStockMoveEdit->DBEditEh1);
      EXPECT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty(); }));
      UiTest::Wait(300);  // nothing more comes
      counts.push_back(boxes.Texts().size());
      EXPECT_TRUE(Walk::HasFocus(fStockMoveEdit->DBEditEh1));
      Walk::Enter(fStockMoveEdit->DBEditEh1);
      UiTest::Wait(300);
      counts.push_back(boxes.Texts().size());
      EXPECT_EQ(0, Walk::Ok(fStockMoveEdit));
      UiTest::Wait(300);
      counts.push_back(boxes.Texts().size());
      texts = boxes.Texts();
      EXPECT_TRUE(Walk::HasFocus(fStockMoveEdit->DBEditEh1));
      return Walk::Cancel(fStockMoveEdit);
    });
    EXPECT_TRUE(Walk::DoubleClickRecord(fStockEdit->DBGridEh1, "id", 13));
    EXPECT_TRUE(UiTest::WaitFor([] { return !fStockMoveEdit->Modal(); }));
    return Walk::Cancel(fStockEdit);
  });
  const std::string before = Sql(QStringLiteral("SELECT quantity FROM stockmove WHERE id=13"));
  ASSERT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 5));
  ASSERT_TRUE(UiTest::WaitFor([] { return !fStockEdit->Modal(); }, 20000));
  EXPECT_EQ((std::vector<size_t>{1, 2, 3}), counts);
  for (const std::string& t : texts)
    EXPECT_EQ("Поле «Количество»: значение 0 недопустимо. Значение должно быть не меньше 1.", t);
  EXPECT_EQ(before, Sql(QStringLiteral("SELECT quantity FROM stockmove WHERE id=13"))) << "cancelled: unchanged";
}

// The order editor's intake date: a digit typed over the selected date, and
// a day the month does not have, are each refused with one message naming
// "Дата и время приемки" while the editor stays open on the text typed;
// the stored date changes only when a whole, real date is typed. A
// warranty with letters in it takes the digits alone, saying so.
TEST_F(TypedValues, TheIntakeDateIsStoredOnlyWhenWholeAndReal) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  const std::string stored = Sql(QStringLiteral("SELECT date FROM main WHERE id=2"));
  std::vector<std::vector<std::string>> messages;
  std::vector<std::string> shown, inDatabase;
  WhenModal(fMainEdit, [&] {
    TDBDateTimeEditEh* date = fMainEdit->DBDateTimeEditEh1;
    const struct { const char* Typed; } steps[] = {{"1"}, {"31022025103000"}};
    for (const auto& step : steps) {
      EXPECT_TRUE(Walk::TypeOver(date, QString::fromUtf8(step.Typed)));
      Dialogs->Answer(IDOK);
      Walk::Enter(date);
      messages.push_back(Shown());
      shown.push_back(date->Text().trimmed().toStdString());
      inDatabase.push_back(Sql(QStringLiteral("SELECT date FROM main WHERE id=2")));
      EXPECT_EQ(0, fMainEdit->ModalResult()) << "the editor stays open";
      EXPECT_TRUE(Walk::HasFocus(date));
    }
    EXPECT_TRUE(Walk::TypeOver(date, QStringLiteral("15032025103000")));
    EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh6, QStringLiteral("1x2")));
    EXPECT_NE(std::string::npos, fMainEdit->DBEditEh6->RefusedKeyText().toStdString().find("«Гарантия (мес)»"));
    return Walk::Ok(fMainEdit);
  });
  ASSERT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 2));
  ASSERT_TRUE(UiTest::WaitFor([] { return !fMainEdit->Modal() && !fMainEdit->qMainEdit->Active(); }, 20000));
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(std::vector<std::string>{"Поле «Дата и время приемки»: дата «1 .  .       :  :» введена не полностью. "
                                     "Введите её целиком или очистите поле."},
            messages[0]);
  EXPECT_EQ(std::vector<std::string>{"Поле «Дата и время приемки»: даты «31.02.2025 10:30:00» не существует. "
                                     "Исправьте её."},
            messages[1]);
  EXPECT_EQ((std::vector<std::string>{"1 .  .       :  :", "31.02.2025 10:30:00"}), shown);
  EXPECT_EQ((std::vector<std::string>{stored, stored}), inDatabase);
  EXPECT_EQ("2025-03-15 10:30:00\t12", Sql(QStringLiteral("SELECT date, warranty FROM main WHERE id=2")));
}

// Lookup boxes: letters that begin no name leave the box's choice (and the
// list under it) as it was; and each dialog opens on its first field, also
// after it was last left in another one.
TEST_F(TypedValues, UnmatchedLettersChangeNoChoiceAndDialogsOpenOnTheirFirstField) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  std::vector<std::string> keys, focus;
  WhenModal(fMainEdit, [&] {
    auto* client = fMainEdit->DBLookupComboboxEh3;
    EXPECT_TRUE(Walk::HasFocus(client));
    keys.push_back(LookupBoxKey(client).AsString().toStdString());
    Walk::Type(client, QStringLiteral("Щюя"));
    keys.push_back(LookupBoxKey(client).AsString().toStdString());
    keys.push_back(fMainEdit->DBEditEh3->Text().toStdString());  // the phone of the client shown
    for (int i = 0; i < 2; ++i) {
      WhenModal(fMainWorkEdit, [&] {
        focus.push_back(UiTest::WaitFor([] { return UiTest::FocusedControl() == fMainWorkEdit->DBLookupComboboxEh1; })
                            ? "first"
                            : "other");
        EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit2, QStringLiteral("5")));  // left in "Цена"
        return Walk::Cancel(fMainWorkEdit);
      });
      Walk::Click(fMainEdit->tbAddWork);
      EXPECT_TRUE(UiTest::WaitFor([] { return !fMainWorkEdit->Modal(); }));
    }
    return Walk::Cancel(fMainEdit);
  });
  ASSERT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 2));
  ASSERT_TRUE(UiTest::WaitFor([] { return !fMainEdit->Modal() && !fMainEdit->qMainEdit->Active(); }, 20000));
  EXPECT_EQ((std::vector<std::string>{"2", "2", "+7(915)234-56-78"}), keys);
  EXPECT_EQ((std::vector<std::string>{"first", "first"}), focus);
  EXPECT_EQ("2", Sql(QStringLiteral("SELECT client_id FROM main WHERE id=2")));
}

}  // namespace
