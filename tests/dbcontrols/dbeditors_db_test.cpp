// The editors of the order editor on a row of the shop's `main` table, opened
// through ADO from the test server: typed, stepped and chosen values are
// posted and the server holds them.
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBMemoEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

namespace {

// Edits one row of a live table through four bound editors, posts it, and compares what the server
// stores with what was entered. The fixture sets the Russian format settings and makes sure the
// application exists; its helpers move the focus and send keys. Data runs from the connection
// through the query and data source to the editors, and comes back for checking through
// TestDatabase::Sql, not through the dataset under test.
class DBEditorsOnTheShopTest : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    UiTest::EnsureApplication();
  }
  static void Focus(TWinControl* C) {
    C->SetFocus();
    UiTest::WaitFor([C] { return C->Handle()->hasFocus(); }, 1000);
    UiTest::ProcessEvents();
  }
  // Sends one key per character, with the code from its upper-case form and the text as written:
  // "г" goes out with the code of "Г" and the text "г".
  static void Type(TWinControl* C, const QString& Text) {
    for (QChar ch : Text) UiTest::Key(C, ch.toUpper().unicode(), QString(ch));
  }
};

}  // namespace

TEST_F(DBEditorsOnTheShopTest, AnOrderEditedAndPosted) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  TADOConnection conn(nullptr);
  conn.SetLoginPrompt(false);
  conn.SetConnectionString(TestDatabase::ADOConnectionString());
  conn.Open();
  TADOQuery orders(nullptr);
  orders.SetConnection(&conn);
  orders.SQL()->Add("SELECT id, date, status, model, defect FROM main WHERE id = 1");
  orders.Open();
  TDataSource src(nullptr);
  src.SetDataSet(&orders);

  // Declared after the connection, query and source, so it is destroyed before them, together with
  // the editors it owns.
  TForm form(nullptr);
  form.SetBounds(100, 100, 420, 260);
  auto put = [&](auto* c, const char* field, int y) {
    TControl* control = c;
    control->SetParent(&form);
    control->SetBounds(20, y, 300, control->Height());
    c->SetDataSource(&src);
    c->SetDataField(QString::fromUtf8(field));
    return c;
  };
  auto* date = put(new TDBDateTimeEditEh(&form), "date", 10);
  date->SetEditFormat("DD/MM/YYYY HH:NN:SS");
  auto* status = put(new TDBComboBoxEh(&form), "status", 40);
  for (const char* s : {"", "Принят", "В ремонте", "Готово", "Выдан"}) status->Items()->Add(QString::fromUtf8(s));
  auto* model = put(new TDBEditEh(&form), "model", 70);
  auto* defect = put(new TDBMemoEh(&form), "defect", 100);
  form.Show();
  UiTest::WaitFor([&] { return form.Handle()->isActiveWindow(); }, 2000);

  const String before = date->Text();
  Focus(date);
  // At position 0 the caret stands in the day, so Up must leave the month, year and time alone.
  date->SetSelStart(0);
  UiTest::Key(date, Qt::Key_Up);  // the next day
  Focus(status);
  status->SelectAll();
  UiTest::Key(status, Qt::Key_Delete);
  // One letter is enough: of the listed items only "Готово" begins with it, and the match ignores
  // case.
  Type(status, "г");
  EXPECT_EQ(status->Text(), QStringLiteral("Готово"));
  Focus(model);
  model->SelectAll();
  Type(model, "iPhone 11 Pro");
  defect->Lines()->Add("Заменён дисплей");
  // The model editor still has the focus, so its typed text must reach the record without the
  // focus leaving it.
  orders.Post();

  const QStringList row =
      TestDatabase::Sql("SELECT DATE_FORMAT(date, '%d.%m.%Y %H:%i:%s'), status, model, defect FROM main WHERE id = 1")
          .trimmed()
          .split(QLatin1Char('\t'));
  ASSERT_EQ(row.size(), 4);
  EXPECT_NE(row[0], before);
  // Skips the two day digits; the query's format matches the editor's text under the Russian
  // separators.
  EXPECT_EQ(row[0].mid(2), before.mid(2)) << "only the day changed";
  EXPECT_EQ(row[1], QStringLiteral("Готово"));
  EXPECT_EQ(row[2], QStringLiteral("iPhone 11 Pro"));
  EXPECT_TRUE(row[3].endsWith(QStringLiteral("Заменён дисплей"))) << row[3].toStdString();
}
