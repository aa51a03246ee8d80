// The whole road of a repair order through the real program: sign-in, a
// new order with its client, device, a work and a material, saved; then its
// intake act printed from the preview onto the PDF printer. Only keys and
// mouse reach the program, as the user's do.

#include "tests/app_e2e/e2e_fixture.h"

#include <QRegularExpression>

class EndToEnd : public E2EWalk {};

TEST_F(EndToEnd, ARepairOrderTakenInAndItsIntakeActPrinted) {
  const int before = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  QTemporaryDir folder;
  E2EProgram app(folder);

  // Sign in: the user's first letters in the user box (where the dialog
  // opens), Tab, the password, Enter.
  QRect r = app.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000);
  ASSERT_FALSE(r.isEmpty());
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fLogin.DBLookupComboboxEh1"); }))
      << "the sign-in opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Ив"));
  In.Key(QStringLiteral("Tab"));
  In.Type(QStringLiteral("1234"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fLogin")));

  // "Новый ремонт...": the client chosen in its list by typing and Enter, model
  // and defect.
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMain.tbAdd"), QStringLiteral("fMainEdit.DBLookupComboboxEh3")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainEdit.DBLookupComboboxEh3"); }))
      << "the editor opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Мария"));
  // Its drop-down list opens on the client found, Enter takes it.
  In.Key(QStringLiteral("alt+Down"));
  ASSERT_FALSE(app.WaitItem(QStringLiteral("fMainEdit.DBLookupComboboxEh3.list"), QStringLiteral("Мария Кузнецова"))
                   .isEmpty());
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainEdit.DBLookupComboboxEh3.list")));
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainEdit"))) << "the editor closed";
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("Galaxy S21"));
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBMemoEh1"), QStringLiteral("Не заряжается"));

  // A work: the order is saved first ("Да").
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.tbAddWork")).center());
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question to save the order first";
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Работы: Редактирование")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"); }))
      << "the work dialog opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Замена ак"));
  In.Key(QStringLiteral("Tab"));
  In.Type(QStringLiteral("1"));
  In.Key(QStringLiteral("Tab"));
  In.Type(QStringLiteral("800"));
  In.Click(app.WaitFor(QStringLiteral("fMainWorkEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainWorkEdit")));

  // A material, on its tab.
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.tsValues.tab")).center());
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.tbAddValue"),
                       QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1")));
  // The dialog opens in the item box; a click there would open or close
  // its list.
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1"); }))
      << "the line dialog opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Аккумулятор X"));
  // Once the box has taken the letters (it completes the item's name), its
  // list is opened where typing did not drop it down: Enter takes the item
  // there (in the box alone it would press the dialog's "Ok").
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText().startsWith(QStringLiteral("Аккумулятор X")); }))
      << app.FocusedText().toStdString();
  if (!app.Shows(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1.list"), 0)) In.Key(QStringLiteral("alt+Down"));
  ASSERT_FALSE(
      app.WaitItem(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1.list"), QStringLiteral("Аккумулятор Xiaomi"))
          .isEmpty());
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1.list")));
  E2ETypeInto(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh1"), QStringLiteral("1"));
  E2ETypeInto(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh2"), QStringLiteral("700"));
  E2ETypeInto(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh3"), QStringLiteral("1300"));
  In.Click(app.WaitFor(QStringLiteral("fMainStockMoveEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainStockMoveEdit")));
  E2EScreenShot(QStringLiteral("e2e-order-editor.png"));
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainEdit")));

  // The order in the database: the client, the user, the model; its work,
  // its write-off document and the material line.
  const int id = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  ASSERT_EQ(id, before + 1);
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT client_id, user_id, model, defect FROM main WHERE id=%1").arg(id)).toStdString(),
            "2\t2\tGalaxy S21\tНе заряжается");
  EXPECT_EQ(
      E2ESql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(id)).toStdString(),
      "3\t1\t800");
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT COUNT(*), MIN(moveIn) FROM stock WHERE main_id=%1").arg(id)).toStdString(),
            "1\t0");
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT sm.value_id, sm.quantity, sm.buyPrice, sm.price FROM stockmove sm JOIN stock s "
                               "ON s.id=sm.stock_id WHERE s.main_id=%1")
                    .arg(id))
                .toStdString(),
            "4\t1\t700\t1300");

  // "Печать" → "Акт приемки" for the order the list stands on (the new one:
  // its number is on the act); Ctrl+P, the print dialog's OK onto the PDF
  // printer (the default one where no CUPS queue is), the file named in its
  // dialog.
  // (The menu is opened again when the first item was not taken: a menu
  // opened as the machine is busy may show after the keys came.)
  // The menu shows before its keys go: Down takes its first command.
  r = app.WaitFor(QStringLiteral("fMain.tbPrint"));
  E2EWaitTitle(In, QStringLiteral("Quorvel - [Иванов Иван]"));
  for (int i = 0; i < 3 && !app.Shows(QStringLiteral("menu"), 2500); ++i) In.Click(QPoint(r.right() - 4, r.center().y()));
  In.Key(QStringLiteral("Down"));
  In.Key(QStringLiteral("Return"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPreviewForm")).isEmpty());
  // Its print button is enabled once the build has ended.
  EXPECT_FALSE(app.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Print")).isEmpty());
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Акт приемки")));
  const QString shot = E2EScreenShot(QStringLiteral("e2e-intake-act-preview.png"));
  In.Key(QStringLiteral("ctrl+p"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPrintDialog")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Print")));
  In.Key(QStringLiteral("Return"));
  // The PDF printer's file dialog takes the keyboard.
  ASSERT_TRUE(app.WaitGone(QStringLiteral("TfrxPrintDialog")));
  const QString pdf = QDir(folder.path()).filePath(QStringLiteral("act.pdf"));
  ASSERT_TRUE(E2ETypeFileName(In, app, pdf));
  In.Key(QStringLiteral("Return"));
  const QString text = E2EWaitPdfText(app, pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(text.contains(QStringLiteral("Акт приема оборудования в ремонт"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Номер заказа\\s+%1\\b").arg(id)))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Мария Кузнецова"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Galaxy S21"))) << text.toStdString();
  EXPECT_TRUE(QFile::exists(shot));

  // The preview closed, then the program (Alt+F4 each).
  In.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(app.WaitGone(QStringLiteral("TfrxPreviewForm")));
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Quorvel - [Иванов Иван]")));
  In.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(E2EWaitUntil([&] { return !app.Running(); })) << "the program goes on";
}

// The keys that once stored wrong data, given to the real program through
// the X server: Enter in the user box at sign-in, in the order editor's
// client box and in the work dialog's list moves on instead of pressing
// "Ok"; a quantity of 0 is refused with the program's own message box,
// which Enter closes, and the dialog stays open; a price typed with a
// point is stored as typed; a date typed in part is refused. Each step is
// read back from the database.
TEST_F(EndToEnd, KeysThatOnceStoredWrongDataNoLongerDo) {
  const int before = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  const int works = E2ESql(QStringLiteral("SELECT COUNT(*) FROM works")).toInt();
  QTemporaryDir folder;
  E2EProgram app(folder);

  // Sign in: the user's letters, Enter moves on to the password (the
  // program does not end with "Неверный пароль"), the password, Enter.
  QRect r = app.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000);
  ASSERT_FALSE(r.isEmpty());
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fLogin.DBLookupComboboxEh1"); }))
      << "the sign-in opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Ив"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText().startsWith(QStringLiteral("Ив")); }))
      << app.FocusedText().toStdString();
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() != QStringLiteral("fLogin.DBLookupComboboxEh1"); }))
      << "Enter left the keyboard in the user box";
  ASSERT_TRUE(app.Running()) << "Enter in the user box signed in with an empty password";
  ASSERT_TRUE(app.Map().count(QStringLiteral("fLogin"))) << "the sign-in closed on Enter in the user box";
  In.Type(QStringLiteral("1234"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fLogin")));

  // A new order: the client by its first letters and Enter; the order is
  // not saved by that Enter.
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMain.tbAdd"), QStringLiteral("fMainEdit.DBLookupComboboxEh3")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainEdit.DBLookupComboboxEh3"); }))
      << "the editor opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Мария"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText().startsWith(QStringLiteral("Мария")); }))
      << app.FocusedText().toStdString();
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() != QStringLiteral("fMainEdit.DBLookupComboboxEh3"); }))
      << "Enter left the keyboard in the client box";
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainEdit"))) << "Enter in the client box closed the editor";
  EXPECT_EQ(before, E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt()) << "Enter saved a half-filled order";

  // The intake date typed in part: refused with a message, the editor open.
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBDateTimeEditEh1"), QString());
  In.Key(QStringLiteral("ctrl+a"));
  In.Type(QStringLiteral("1"));
  In.Key(QStringLiteral("Tab"));
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Ошибка"))) << "no message for a date typed in part";
  E2EScreenShot(QStringLiteral("e2e-date-refused.png"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainEdit.DBDateTimeEditEh1"); }))
      << "the refused date left the keyboard in " << app.Focused().toStdString();
  In.Key(QStringLiteral("ctrl+a"));
  In.Type(QStringLiteral("15032025103000"));
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("Galaxy A12"));

  // A work: the order saved first; the work chosen by typing and Enter, which
  // moves on to the quantity; a quantity of 0 and Enter: the message, closed
  // by Enter, the dialog still open; then 2 and a price with a point.
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.tbAddWork")).center());
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question to save the order first";
  In.Key(QStringLiteral("Return"));
  r = app.WaitFor(QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"));
  ASSERT_FALSE(r.isEmpty());
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"); }))
      << "the work dialog opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Замена ак"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText().startsWith(QStringLiteral("Замена ак")); }))
      << app.FocusedText().toStdString();
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() != QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"); }))
      << "Enter left the keyboard in the work box";
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainWorkEdit"))) << "Enter in the work box closed the dialog";
  // The field Enter moved to (the quantity), named before the message box
  // takes the keyboard (while it has it, no field of the program does).
  const QString quantity = app.Focused();
  In.Type(QStringLiteral("0"));
  In.Key(QStringLiteral("Return"));
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Ошибка"))) << "no message for a quantity of 0";
  E2EScreenShot(QStringLiteral("e2e-quantity-refused.png"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == quantity; }))
      << "the refused quantity left the keyboard in " << app.Focused().toStdString() << ", not in "
      << quantity.toStdString();
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainWorkEdit"))) << "the dialog closed on a refused quantity";
  EXPECT_EQ(works, E2ESql(QStringLiteral("SELECT COUNT(*) FROM works")).toInt());
  In.Key(QStringLiteral("ctrl+a"));
  In.Type(QStringLiteral("2"));
  In.Key(QStringLiteral("Tab"));
  In.Type(QStringLiteral("6500.75"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainWorkEdit")));
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainEdit")));

  const int id = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  ASSERT_EQ(id, before + 1);
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT client_id, model, date FROM main WHERE id=%1").arg(id)).toStdString(),
            "2\tGalaxy A12\t2025-03-15 10:30:00");
  EXPECT_EQ(
      E2ESql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(id)).toStdString(),
      "3\t2\t6500.75");
  In.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(app.Process().waitForFinished(15000));
}
