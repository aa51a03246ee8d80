// A shop's day through the real program by the mouse: every choice is a
// click in a drop-down list, every button, tab and menu command a click;
// only the texts of text fields are typed. Sign-in, a new order with its
// client, device type, brand, status, a work and a material, the order
// issued; its intake act previewed and printed onto the PDF printer; the
// cash report from the menu bar; an incoming stock document with a line;
// the program left through its menu. The database is checked after each
// step, and each step leaves a screenshot (QUORVEL_SCREENSHOTS).

#include "tests/app_e2e/e2e_fixture.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace {

// The screenshots of this walk, numbered in the order taken.
QString MouseWalkShot(const QString& Step) {
  static int n = 0;
  return E2EScreenShot(QStringLiteral("mouse-walk-%1-%2.png").arg(++n, 2, 10, QLatin1Char('0')).arg(Step));
}

// Clicks a button and waits until the form that holds it has closed.
bool MouseWalkClose(XTestInput& In, const E2EProgram& App, const QString& Form, const QString& Button) {
  E2EWaitUntil([&] { return !App.AnyPopup(); }, 5000);
  const QRect r = App.WaitFor(Form + QLatin1Char('.') + Button);
  if (r.isEmpty()) return false;
  In.Click(r.center());
  return App.WaitGone(Form);
}

// Clicks the close box at the right end of a form's title bar, which the
// window manager draws above the form's client area, until the form has
// closed.
bool MouseWalkCloseBox(XTestInput& In, const E2EProgram& App, const QString& Form) {
  for (int i = 0; i < 3; ++i) {
    const QRect r = App.WaitFor(Form);
    if (r.isEmpty()) return false;
    In.Click(QPoint(r.right() - 6, r.top() - 10));
    if (E2EWaitUntil([&] { return !App.Map().count(Form); }, 3000)) return true;
  }
  ADD_FAILURE() << "the close box of " << Form.toStdString() << " left it open ("
                << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
  return false;
}

// Prints the report of the preview that shows onto the PDF printer by its
// tool button, the print dialog's "OK" and the file dialog's "Save"; the
// PDF's text.
QString MouseWalkPrintToPdf(XTestInput& In, const E2EProgram& App, const QString& Pdf) {
  // The print button is enabled once the build has ended.
  const QRect print = App.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Print"));
  if (print.isEmpty()) return QString();
  In.Click(print.center());
  const QRect ok = App.WaitItem(QStringLiteral("TfrxPrintDialog.button"), QStringLiteral("OK"));
  if (ok.isEmpty() || !E2EWaitTitle(In, QStringLiteral("Print"))) return QString();
  MouseWalkShot(QStringLiteral("print-dialog"));
  // The PDF printer asks for the file: its name typed, "Save" clicked.
  // (The rectangle read anew for each click: the window manager may still
  // be placing the dialog.)
  for (int i = 0; i < 4 && !App.Shows(QStringLiteral("dialog"), i ? 2500 : 0); ++i)
    In.Click(App.WaitItem(QStringLiteral("TfrxPrintDialog.button"), QStringLiteral("OK")).center());
  if (!E2ETypeFileName(In, App, Pdf)) return QString();
  MouseWalkShot(QStringLiteral("pdf-file-dialog"));
  // Its accept button: "Сохранить" on the Russian desktop ("Save" where
  // the toolkit has no translation).
  QRect save;
  E2EWaitUntil([&] {
    for (const E2EMapItem& i : App.Items(QStringLiteral("dialog")))
      if (i.Text.endsWith(QStringLiteral("Сохранить")) || i.Text.endsWith(QStringLiteral("Save"))) save = i.Rect;
    return !save.isEmpty();
  });
  if (save.isEmpty()) {
    ADD_FAILURE() << "no button to save the PDF (" << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString()
                  << ")";
    return QString();
  }
  In.Click(save.center());
  if (!App.WaitGone(QStringLiteral("dialog"))) return QString();
  return E2EWaitPdfText(App, Pdf);
}

// Exports the report the preview shows by its "Export to PDF" button onto
// the PDF that printing wrote: the dialog proposes the report's name
// (Name, ".pdf"), the path typed over it, "Сохранить" clicked; the dialog
// asks before it replaces the file, and "Да" replaces it. The PDF's text.
QString MouseWalkExportOver(XTestInput& In, const E2EProgram& App, const QString& Name, const QString& Pdf) {
  const QFileInfo before(Pdf);
  if (!before.exists()) return QString();
  const QRect button = App.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Export to PDF"));
  if (button.isEmpty()) return QString();
  for (int i = 0; i < 3 && !App.Shows(QStringLiteral("dialog"), i ? 2500 : 0); ++i) In.Click(button.center());
  if (App.WaitFor(QStringLiteral("dialog")).isEmpty()) return QString();
  E2EWaitUntil([&] { return !App.DialogText().isEmpty(); });
  EXPECT_EQ(App.DialogText(), Name + QStringLiteral(".pdf")) << "the name the export proposes";
  if (!E2ETypeFileName(In, App, Pdf, true)) return QString();
  QRect save;
  E2EWaitUntil([&] {
    for (const E2EMapItem& i : App.Items(QStringLiteral("dialog")))
      if (i.Text.endsWith(QStringLiteral("Сохранить")) || i.Text.endsWith(QStringLiteral("Save"))) save = i.Rect;
    return !save.isEmpty();
  });
  if (save.isEmpty()) return QString();
  // The question before the file is replaced (the button clicked again
  // while the window manager may still be placing the dialog).
  for (int i = 0; i < 3 && App.MessageText().isEmpty(); ++i) {
    In.Click(save.center());
    E2EWaitUntil([&] { return !App.MessageText().isEmpty() || !App.Map().count(QStringLiteral("dialog")); }, 2500);
  }
  if (App.MessageText().isEmpty()) {
    ADD_FAILURE() << "the export replaced " << Pdf.toStdString() << " without a question ("
                  << MouseWalkShot(QStringLiteral("export-no-question")).toStdString() << ")";
    return QString();
  }
  MouseWalkShot(QStringLiteral("export-replace-question"));
  EXPECT_TRUE(App.MessageText().contains(QFileInfo(Pdf).fileName())) << App.MessageText().toStdString();
  QString yes;
  for (const E2EMapItem& i : App.Items(QStringLiteral("message")))
    if (i.Text == QStringLiteral("Да") || i.Text == QStringLiteral("Yes")) yes = i.Text;
  if (yes.isEmpty() || !E2EClickItem(In, App, QStringLiteral("message"), yes)) return QString();
  if (!App.WaitGone(QStringLiteral("dialog"))) return QString();
  E2EWaitUntil([&] { return QFileInfo(Pdf).lastModified() != before.lastModified(); });
  return E2EWaitPdfText(App, Pdf);
}

// The issue act and the repair sheet of the order the list stands on, each
// from the print button's menu by the mouse: what the preview shows once
// built against the pages printed from it onto the PDF printer; the
// preview closed by its "Close".
void MouseWalkTheOtherForms(XTestInput& In, const E2EProgram& App, const QString& Folder, const QString& Caption) {
  const struct {
    const char* Title;
    const char* Pdf;
    const char* Heading;
  } forms[] = {{"Акт выдачи", "issue.pdf", "Акт выполненных работ"}, {"Лист ремонта", "sheet.pdf", "Лист ремонта"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.Title);
    const QRect printButton = App.WaitFor(QStringLiteral("fMain.tbPrint"));
    for (int i = 0; i < 3 && !App.Shows(QStringLiteral("menu"), i ? 2500 : 0); ++i)
      In.Click(QPoint(printButton.right() - 4, printButton.center().y()));
    ASSERT_TRUE(E2EClickItem(In, App, QStringLiteral("menu"), QString::fromUtf8(f.Title)));
    ASSERT_FALSE(App.WaitFor(QStringLiteral("TfrxPreviewForm")).isEmpty());
    ASSERT_TRUE(E2EWaitTitle(In, QString::fromUtf8(f.Title)));
    const E2EPreviewShot shown = E2EStillPreview(App);
    const QString pdf = QDir(Folder).filePath(QString::fromLatin1(f.Pdf));
    const QString text = MouseWalkPrintToPdf(In, App, pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8(f.Heading))) << text.toStdString();
    EXPECT_TRUE(E2EPreviewShowsPdf(shown, pdf));
    const QRect close = App.WaitItem(QStringLiteral("TfrxPreviewForm.button"), QStringLiteral("Close"));
    ASSERT_FALSE(close.isEmpty());
    In.Click(close.center());
    ASSERT_TRUE(App.WaitGone(QStringLiteral("TfrxPreviewForm")));
    ASSERT_TRUE(E2EWaitTitle(In, Caption));
  }
}

}  // namespace

class MouseWalk : public E2EWalk {};

TEST_F(MouseWalk, AShopsDayByTheMouse) {
  const int lastOrder = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  const int lastDocument = E2ESql(QStringLiteral("SELECT MAX(id) FROM stock")).toInt();
  QTemporaryDir folder;
  E2EProgram app(folder);
  const QString caption = QStringLiteral("Quorvel - [Иванов Иван]");

  // Sign-in: the user chosen in the list, the password typed, "Ok".
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Авторизация")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fLogin.DBLookupComboboxEh1"), QStringLiteral("Иванов Иван")));
  E2ETypeInto(In, app, QStringLiteral("fLogin.Edit1"), QStringLiteral("1234"));
  // The map says that a masked field has the keyboard, never what it holds.
  ASSERT_TRUE(E2EWaitUntil([&] { return !app.Items(QStringLiteral("focus.masked")).empty(); }, 5000));
  EXPECT_TRUE(app.FocusedText().isEmpty());
  {
    QFile map(app.MapPath());
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_FALSE(map.readAll().contains("1234"));
  }
  MouseWalkShot(QStringLiteral("sign-in"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fLogin"), QStringLiteral("btnOk")));
  ASSERT_TRUE(E2EWaitTitle(In, caption));
  MouseWalkShot(QStringLiteral("orders"));

  // A new order: status, client, device type and brand chosen in their
  // lists; model, serial number and fault typed.
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMain.tbAdd"), QStringLiteral("fMainEdit")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainEdit.DBComboBoxEh1"), QStringLiteral("Принят")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainEdit.DBLookupComboboxEh3"), QStringLiteral("Мария Кузнецова")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainEdit.DBLookupComboboxEh1"), QStringLiteral("Телефоны")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainEdit.DBLookupComboboxEh2"), QStringLiteral("Samsung")));
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("Galaxy S21"));
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBEditEh5"), QStringLiteral("R58N12345"));
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBMemoEh1"), QStringLiteral("Не заряжается, разъём шатается"));
  E2ETypeInto(In, app, QStringLiteral("fMainEdit.DBEditEh6"), QStringLiteral("3"));
  MouseWalkShot(QStringLiteral("new-order"));

  // A work: the order is saved first ("Да"); the work chosen in its list,
  // quantity and price typed.
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.tsWorks.tab")).center());
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.tbAddWork"), QStringLiteral("message")));
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение")));
  MouseWalkShot(QStringLiteral("save-first"));
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("message"), QStringLiteral("Да")));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainWorkEdit")).isEmpty());
  const int order = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  ASSERT_EQ(order, lastOrder + 1) << "the order was not saved before its first line";
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT status, client_id, devtype_id, brand_id, model, serial, defect, user_id, "
                                  "warranty, date_end IS NULL FROM main WHERE id=%1")
                       .arg(order))
                .toStdString(),
            "Принят\t2\t1\t2\tGalaxy S21\tR58N12345\tНе заряжается, разъём шатается\t2\t3\t1");
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Работы: Редактирование")));
  ASSERT_TRUE(
      E2EChoose(In, app, QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"), QStringLiteral("Замена аккумулятора")));
  E2ETypeInto(In, app, QStringLiteral("fMainWorkEdit.DBEdit1"), QStringLiteral("1"));
  E2ETypeInto(In, app, QStringLiteral("fMainWorkEdit.DBEdit2"), QStringLiteral("800"));
  MouseWalkShot(QStringLiteral("work"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fMainWorkEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(order))
                .toStdString(),
            "3\t1\t800");
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fMainEdit.gWorks"), QStringLiteral("Замена аккумулятора")).isEmpty());

  // A material on its tab: the item chosen in its list, quantity and prices
  // typed.
  In.Click(app.WaitFor(QStringLiteral("fMainEdit.tsValues.tab")).center());
  ASSERT_TRUE(
      E2EClickFor(In, app, QStringLiteral("fMainEdit.tbAddValue"), QStringLiteral("fMainStockMoveEdit.btnOk")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("ТМЦ: Редактирование")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1"),
                        QStringLiteral("Аккумулятор Xiaomi BN54")));
  E2ETypeInto(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh1"), QStringLiteral("1"));
  E2ETypeInto(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh2"), QStringLiteral("700"));
  E2ETypeInto(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh3"), QStringLiteral("1300"));
  MouseWalkShot(QStringLiteral("material"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fMainStockMoveEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT COUNT(*), MIN(moveIn), MIN(user_id) FROM stock WHERE main_id=%1").arg(order))
                .toStdString(),
            "1\t0\t2");
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT sm.value_id, sm.quantity, sm.buyPrice, sm.price FROM stockmove sm JOIN stock "
                                  "s ON s.id=sm.stock_id WHERE s.main_id=%1")
                       .arg(order))
                .toStdString(),
            "4\t1\t700\t1300");
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fMainEdit.gStockMove"), QStringLiteral("V000000004")).isEmpty());

  // Issued: "Выдан" chosen, the issue date confirmed ("Да"), then "Ok".
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainEdit.DBComboBoxEh1"), QStringLiteral("Выдан")));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("message")).isEmpty()) << "no question for the issue date";
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение")));
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("message"), QStringLiteral("Да")));
  MouseWalkShot(QStringLiteral("issued"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fMainEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT status, DATE(date_end)=CURDATE() FROM main WHERE id=%1").arg(order))
                .toStdString(),
            "Выдан\t1");
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT COUNT(*) FROM main")).toInt(), lastOrder + 1);

  // The intake act of the new order: its row clicked in the list, "Акт
  // приемки" from the print button's menu, printed onto the PDF printer.
  ASSERT_TRUE(E2EWaitTitle(In, caption));
  const QRect row = app.WaitItem(QStringLiteral("fMain.gFix"), QStringLiteral("%1 |").arg(order));
  ASSERT_FALSE(row.isEmpty());
  In.Click(QPoint(row.left() + 120, row.center().y()));
  const QRect printButton = app.WaitFor(QStringLiteral("fMain.tbPrint"));
  for (int i = 0; i < 3 && !app.Shows(QStringLiteral("menu"), i ? 2500 : 0); ++i)
    In.Click(QPoint(printButton.right() - 4, printButton.center().y()));
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("menu"), QStringLiteral("Акт приемки")));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPreviewForm")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Акт приемки")));
  ASSERT_FALSE(app.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Print")).isEmpty());
  MouseWalkShot(QStringLiteral("intake-act"));
  const E2EPreviewShot shownAct = E2EStillPreview(app);
  const QString act = MouseWalkPrintToPdf(In, app, QDir(folder.path()).filePath(QStringLiteral("act.pdf")));
  EXPECT_TRUE(E2EPreviewShowsPdf(shownAct, QDir(folder.path()).filePath(QStringLiteral("act.pdf"))));
  EXPECT_TRUE(act.contains(QStringLiteral("Акт приема оборудования в ремонт"))) << act.toStdString();
  EXPECT_TRUE(act.contains(QRegularExpression(QStringLiteral("Номер заказа\\s+%1\\b").arg(order)))) << act.toStdString();
  EXPECT_TRUE(act.contains(QStringLiteral("Мария Кузнецова"))) << act.toStdString();
  EXPECT_TRUE(act.contains(QStringLiteral("Samsung Galaxy S21"))) << act.toStdString();
  EXPECT_TRUE(act.contains(QStringLiteral("R58N12345"))) << act.toStdString();
  EXPECT_TRUE(act.contains(QStringLiteral("Не заряжается, разъём шатается"))) << act.toStdString();
  const QRect close = app.WaitItem(QStringLiteral("TfrxPreviewForm.button"), QStringLiteral("Close"));
  ASSERT_FALSE(close.isEmpty());
  In.Click(close.center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("TfrxPreviewForm")));
  ASSERT_TRUE(E2EWaitTitle(In, caption));
  MouseWalkTheOtherForms(In, app, folder.path(), caption);

  // The cash report from the menu bar's "Отчеты": today's period, the order
  // issued today with its works, materials and margin.
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("fMain.menu"), QStringLiteral("Отчеты")) ||
              app.Shows(QStringLiteral("fReport"), 0));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fReport.Button1")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Отчеты")));
  MouseWalkShot(QStringLiteral("reports"));
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fReport.Button1"), QStringLiteral("TfrxPreviewForm")));
  ASSERT_FALSE(app.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Print")).isEmpty());
  MouseWalkShot(QStringLiteral("cash-report"));
  const E2EPreviewShot shownCash = E2EStillPreview(app);
  const QString cash = MouseWalkPrintToPdf(In, app, QDir(folder.path()).filePath(QStringLiteral("cash.pdf")));
  EXPECT_TRUE(E2EPreviewShowsPdf(shownCash, QDir(folder.path()).filePath(QStringLiteral("cash.pdf"))));
  // Exported onto the PDF just printed, after the question.
  const QString exported = MouseWalkExportOver(In, app, QStringLiteral("Отчет по кассе"),
                                               QDir(folder.path()).filePath(QStringLiteral("cash.pdf")));
  EXPECT_TRUE(exported.contains(QStringLiteral("Итого по кассе:"))) << exported.toStdString();
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_TRUE(cash.contains(QStringLiteral("Отчет по кассе за период с %1 по %1").arg(today))) << cash.toStdString();
  EXPECT_TRUE(cash.contains(QRegularExpression(QStringLiteral("\\b%1\\b.*Samsung Galaxy S21").arg(order))))
      << cash.toStdString();
  // Cost 700, materials 1300, works 800: the margin 1400, in roubles.
  EXPECT_TRUE(cash.contains(
      QRegularExpression(QStringLiteral("Итого по кассе:\\s+700,00 ₽\\s+1.300,00 ₽\\s+800,00 ₽\\s+1.400,00 ₽"))))
      << cash.toStdString();
  const QRect closeCash = app.WaitItem(QStringLiteral("TfrxPreviewForm.button"), QStringLiteral("Close"));
  ASSERT_FALSE(closeCash.isEmpty());
  In.Click(closeCash.center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("TfrxPreviewForm")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Отчеты")));
  // Made again: it opens in the window the report kept from the first, and
  // the screen shows what the first preview showed (the button that closed
  // it is not drawn hot).
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fReport.Button1"), QStringLiteral("TfrxPreviewForm")));
  const E2EPreviewShot shownAgain = E2EStillPreview(app);
  MouseWalkShot(QStringLiteral("cash-report-again"));
  ASSERT_FALSE(shownAgain.Screen.isNull());
  EXPECT_EQ(shownAgain.View, shownCash.View);
  EXPECT_EQ(shownAgain.Page, shownCash.Page);
  // The whole screen: the tool bar's buttons too (none drawn hot).
  EXPECT_TRUE(shownAgain.Screen == shownCash.Screen) << "the second preview shows another picture";
  const QRect closeAgain = app.WaitItem(QStringLiteral("TfrxPreviewForm.button"), QStringLiteral("Close"));
  ASSERT_FALSE(closeAgain.isEmpty());
  In.Click(closeAgain.center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("TfrxPreviewForm")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Отчеты")));
  // The dialog closed by its frame's close box (it has no other way out).
  ASSERT_TRUE(MouseWalkCloseBox(In, app, QStringLiteral("fReport")));
  ASSERT_TRUE(E2EWaitTitle(In, caption));

  // An incoming stock document on the "Склад" tab: yesterday chosen in the
  // date's calendar, its basis typed, a line added (the document saved
  // first, "Да") with the item chosen in its list.
  In.Click(app.WaitFor(QStringLiteral("fMain.tsStock.tab")).center());
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMain.ToolButton22"), QStringLiteral("fStockEdit")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Документ")));
  const QDate day = QDate::currentDate().addDays(-1);
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fStockEdit.DBDateTimeEditEh1"),
                        day.toString(QStringLiteral("yyyy-MM-dd"))));
  EXPECT_TRUE(E2EWaitUntil([&] { return app.FocusedText() == day.toString(QStringLiteral("dd.MM.yyyy")); }))
      << "the date edit shows " << app.FocusedText().toStdString();
  E2ETypeInto(In, app, QStringLiteral("fStockEdit.DBEditEh3"), QStringLiteral("Накладная № 17 от поставщика"));
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fStockEdit.tbAdd"), QStringLiteral("message")));
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("message"), QStringLiteral("Да")));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fStockMoveEdit.btnOk")).isEmpty());
  const int document = E2ESql(QStringLiteral("SELECT MAX(id) FROM stock")).toInt();
  ASSERT_EQ(document, lastDocument + 2) << "the order's write-off document, then this one";
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT moveIn, user_id, base, main_id IS NULL OR main_id=0, DATE(date) FROM stock "
                                  "WHERE id=%1")
                       .arg(document))
                .toStdString(),
            QStringLiteral("1\t2\tНакладная № 17 от поставщика\t1\t%1")
                .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                .toStdString());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("ТМЦ: Редактирование")));
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fStockMoveEdit.DBLookupComboboxEh1"),
                        QStringLiteral("Дисплей Samsung A52 AMOLED")));
  E2ETypeInto(In, app, QStringLiteral("fStockMoveEdit.DBEditEh1"), QStringLiteral("3"));
  E2ETypeInto(In, app, QStringLiteral("fStockMoveEdit.DBEditEh2"), QStringLiteral("2000"));
  E2ETypeInto(In, app, QStringLiteral("fStockMoveEdit.DBEditEh3"), QStringLiteral("3500"));
  MouseWalkShot(QStringLiteral("stock-line"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fStockMoveEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE stock_id=%1")
                       .arg(document))
                .toStdString(),
            "2\t3\t2000\t3500");
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fStockEdit.DBGridEh1"), QStringLiteral("V000000002")).isEmpty());
  MouseWalkShot(QStringLiteral("stock-document"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fStockEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT COUNT(*) FROM stock")).toInt(), lastDocument + 2);
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fMain.gStock"), QStringLiteral("%1 |").arg(document)).isEmpty());
  MouseWalkShot(QStringLiteral("stock"));

  // "Файл" → "Выход" ends the program, which keeps its window's place.
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("fMain.menu"), QStringLiteral("Файл")) ||
              app.Shows(QStringLiteral("menu"), 0));
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("menu"), QStringLiteral("Выход")));
  EXPECT_TRUE(E2EWaitUntil([&] { return !app.Running(); })) << "the program goes on";
  QFile ini(QDir(folder.path()).filePath(QStringLiteral("Config.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("[Position]")));
}

namespace {

// Signs in as Иванов Иван by the mouse and waits for the main window.
bool MouseWalkSignIn(XTestInput& In, const E2EProgram& App) {
  if (App.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000).isEmpty()) return false;
  if (!E2EWaitTitle(In, QStringLiteral("Авторизация"))) return false;
  if (!E2EChoose(In, App, QStringLiteral("fLogin.DBLookupComboboxEh1"), QStringLiteral("Иванов Иван"))) return false;
  E2ETypeInto(In, App, QStringLiteral("fLogin.Edit1"), QStringLiteral("1234"));
  return MouseWalkClose(In, App, QStringLiteral("fLogin"), QStringLiteral("btnOk")) &&
         E2EWaitTitle(In, QStringLiteral("Quorvel - [Иванов Иван]"));
}

// Opens the order Id in the editor by a double click on its row (given
// again while the window manager may still be placing the main window) and
// waits until the editor has the keyboard.
bool MouseWalkOpenOrder(XTestInput& In, const E2EProgram& App, int Id) {
  const QRect row = App.WaitItem(QStringLiteral("fMain.gFix"), QStringLiteral("%1 |").arg(Id));
  if (row.isEmpty()) return false;
  for (int i = 0; i < 3 && !App.Shows(QStringLiteral("fMainEdit"), i ? 2500 : 0); ++i)
    In.DoubleClick(QPoint(row.left() + 120, row.center().y()));
  return E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование"));
}

// Opens a command of the menu bar's "Справочники" by two clicks and waits
// for its window to be placed and take the keyboard.
bool MouseWalkOpenBook(XTestInput& In, const E2EProgram& App, const QString& Command, const QString& Form) {
  for (int i = 0; i < 3 && !App.Shows(QStringLiteral("menu"), i ? 2500 : 0); ++i)
    In.Click(App.WaitItem(QStringLiteral("fMain.menu"), QStringLiteral("Справочники")).center());
  return E2EClickItem(In, App, QStringLiteral("menu"), Command) &&
         !App.WaitFor(Form + QStringLiteral(".tbAdd")).isEmpty() && E2EWaitPlaced(In, App, Form);
}

}  // namespace

// Every reference book from the menu bar, a record added to each by the
// mouse (the add button, the fields typed, lists chosen by clicks, "Ok"),
// checked in the database, and the book closed.
TEST_F(MouseWalk, TheReferenceBooksByTheMouse) {
  QTemporaryDir folder;
  E2EProgram app(folder);
  ASSERT_TRUE(MouseWalkSignIn(In, app));

  struct Field {
    const char* Control;
    const char* Text;
    bool Choose;  // a list's row clicked rather than text typed
  };
  struct Book {
    const char* Command;
    const char* List;
    const char* Editor;
    std::vector<Field> Fields;
    const char* Check;  // SQL that reads the new record back
    const char* Expected;
  } books[] = {
      {"Клиенты", "fClient", "fClientEdit",
       {{"DBEdit1", "Сергей Орлов", false}, {"DBEdit2", "ул. Ленина, 5", false}, {"DBEdit3", "89161234567", false}},
       "SELECT name, address, phone FROM client WHERE name='Сергей Орлов'",
       "Сергей Орлов\tул. Ленина, 5\t+8(916)123-45-67"},
      {"Бренды", "fBrand", "fBrandEdit", {{"DBEdit1", "Honor", false}}, "SELECT name FROM brand WHERE name='Honor'",
       "Honor"},
      {"Тип устройства", "fDevType", "fDevTypeEdit", {{"DBEdit1", "Часы", false}},
       "SELECT name FROM devtype WHERE name='Часы'", "Часы"},
      {"Пользователи", "fUsers", "fUsersEdit",
       {{"DBEdit1", "kozlov", false}, {"DBEdit2", "Козлов Кирилл", false}},
       "SELECT login, name FROM users WHERE login='kozlov'", "kozlov\tКозлов Кирилл"},
      {"Виды работ и цены", "fFixPrice", "fFixPriceEdit",
       {{"DBLookupComboboxEh1", "Телефоны", true}, {"DBEdit1", "Замена стекла камеры", false}, {"DBEdit2", "900", false}},
       "SELECT f.name, f.price, d.name FROM fixprice f JOIN devtype d ON d.id=f.deviceType_id WHERE "
       "f.name='Замена стекла камеры'",
       "Замена стекла камеры\t900\tТелефоны"},
      {"ТМЦ", "fValue", "fValueEdit",
       {{"DBLookupComboboxEh1", "Телефоны", true}, {"DBEditEh1", "Honor", false}, {"DBEdit2", "Шлейф Honor X8", false}},
       "SELECT v.name, v.vendor, d.name FROM value v JOIN devtype d ON d.id=v.deviceType_id WHERE v.name='Шлейф Honor "
       "X8'",
       "Шлейф Honor X8\tHonor\tТелефоны"},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.Command);
    const QString list = QString::fromLatin1(b.List), editor = QString::fromLatin1(b.Editor);
    ASSERT_TRUE(MouseWalkOpenBook(In, app, QString::fromUtf8(b.Command), list));
    MouseWalkShot(list);
    ASSERT_TRUE(E2EClickFor(In, app, list + QStringLiteral(".tbAdd"), editor + QStringLiteral(".btnOk")));
    for (const Field& f : b.Fields) {
      const QString control = editor + QLatin1Char('.') + QString::fromLatin1(f.Control);
      if (f.Choose)
        EXPECT_TRUE(E2EChoose(In, app, control, QString::fromUtf8(f.Text))) << f.Control;
      else
        E2ETypeInto(In, app, control, QString::fromUtf8(f.Text));
    }
    MouseWalkShot(editor);
    ASSERT_TRUE(MouseWalkClose(In, app, editor, QStringLiteral("btnOk")));
    EXPECT_EQ(E2ESql(QString::fromUtf8(b.Check)).toStdString(), b.Expected);
    // The catalogue has no "Ok": its frame's close box.
    if (app.Map().count(list + QStringLiteral(".btnOk")))
      ASSERT_TRUE(MouseWalkClose(In, app, list, QStringLiteral("btnOk")));
    else
      ASSERT_TRUE(MouseWalkCloseBox(In, app, list));
  }
}

// A photo of a device added to its order by the mouse: the order opened by
// a double click on its row, the "Фотографии" tab, the add button, the
// photo chosen in the file dialog, "Ok"; the photo's row is in the database
// and the file in the program's photo folder, and the editor shows it.
TEST_F(MouseWalk, AnOrdersPhotoByTheMouse) {
  QTemporaryDir folder;
  // The shop's camera: a picture of 640 x 480 in a JPEG file. (The first
  // screenshot starts the toolkit that writes it.)
  E2EScreenShot(QStringLiteral("mouse-walk-photo-start.png"));
  const QString jpeg = QDir(folder.path()).filePath(QStringLiteral("device.jpg"));
  {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(30, 110, 200));
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
  }
  // The shop's installation has the photo folder in the program's folder
  // (the program never makes it).
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("photo")));
  const int photos = E2ESql(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id=8")).toInt();
  E2EProgram app(folder);
  ASSERT_TRUE(MouseWalkSignIn(In, app));

  ASSERT_TRUE(MouseWalkOpenOrder(In, app, 8));
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.tsPhotos.tab"), QStringLiteral("fMainEdit.tbAddPhoto")));
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.tbAddPhoto"), QStringLiteral("fPhotoEdit.bOpen")));
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fPhotoEdit.bOpen"), QStringLiteral("dialog")));
  ASSERT_TRUE(E2ETypeFileName(In, app, jpeg));
  MouseWalkShot(QStringLiteral("photo-file-dialog"));
  QRect open;
  E2EWaitUntil([&] {
    for (const E2EMapItem& i : app.Items(QStringLiteral("dialog")))
      if (i.Text.endsWith(QStringLiteral("Открыть")) || i.Text.endsWith(QStringLiteral("Open"))) open = i.Rect;
    return !open.isEmpty();
  });
  ASSERT_FALSE(open.isEmpty()) << "no button to open the photo";
  // (Clicked again while the window manager may still be placing the dialog.)
  for (int i = 0; i < 3 && app.Shows(QStringLiteral("dialog"), 0); ++i) {
    In.Click(open.center());
    E2EWaitUntil([&] { return !app.Map().count(QStringLiteral("dialog")); }, 2500);
  }
  ASSERT_TRUE(app.WaitGone(QStringLiteral("dialog")));
  MouseWalkShot(QStringLiteral("photo"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fPhotoEdit"), QStringLiteral("btnOk")));
  EXPECT_TRUE(E2EWaitUntil(
      [&] { return E2ESql(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id=8")).toInt() == photos + 1; }))
      << "no photo row for the order";
  const QString name = E2ESql(QStringLiteral("SELECT name FROM photo WHERE main_id=8 ORDER BY id DESC LIMIT 1"));
  EXPECT_FALSE(name.isEmpty());
  EXPECT_TRUE(QDir(folder.path()).exists(QStringLiteral("photo/") + name)) << name.toStdString();
  MouseWalkShot(QStringLiteral("photos-tab"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fMainEdit"), QStringLiteral("btnOk")));
}

// The SMS notice's question by the mouse: an order's status set to
// "Готово" in its list shows the status box's SMS button; a click on it
// asks whether to send, and "Нет" sends nothing and leaves the order as
// it was chosen.
TEST_F(MouseWalk, TheSmsQuestionByTheMouse) {
  QTemporaryDir folder;
  E2EProgram app(folder);
  const QString ready = QStringLiteral("SELECT COUNT(*) FROM main WHERE status='Готово'");
  const int readyBefore = E2ESql(ready).toInt();
  ASSERT_TRUE(MouseWalkSignIn(In, app));
  ASSERT_TRUE(MouseWalkOpenOrder(In, app, 8));
  ASSERT_FALSE(app.Shows(QStringLiteral("fMainEdit.DBComboBoxEh1.button2"), 0))
      << "an SMS button for an order taken in";
  ASSERT_TRUE(E2EChoose(In, app, QStringLiteral("fMainEdit.DBComboBoxEh1"), QStringLiteral("Готово")));
  ASSERT_TRUE(app.Shows(QStringLiteral("fMainEdit.DBComboBoxEh1.button2"), 5000)) << "no SMS button for a ready order";
  // The SMS button stands right of the list's button.
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.DBComboBoxEh1.button2"), QStringLiteral("message")));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("message")).isEmpty()) << "no question before the SMS";
  EXPECT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение")));
  bool asked = false;
  for (const E2EMapItem& i : app.Items(QStringLiteral("message")))
    asked = asked || i.Text.contains(QStringLiteral("Нет"));
  EXPECT_TRUE(asked) << "the question has no \"Нет\"";
  MouseWalkShot(QStringLiteral("sms-question"));
  ASSERT_TRUE(E2EClickItem(In, app, QStringLiteral("message"), QStringLiteral("Нет")));
  EXPECT_FALSE(app.Shows(QStringLiteral("message"), 1500)) << "a message after \"Нет\"";
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fMainEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(ready).toInt(), readyBefore + 1) << "the status chosen was not stored";
}

// Where the last trial found the order editor wanting, by the mouse: a
// client made through the client box's "+" is the order's client (stored
// with it by "Ok"), and Enter on a row clicked in each line list (works,
// materials, photos) opens that line, whose "Отмена" leaves the editor open
// and stores nothing. The database is read after each step.
TEST_F(MouseWalk, AClientMadeByThePlusAndEachLineOpenedByEnter) {
  QTemporaryDir folder;
  E2EProgram app(folder);
  ASSERT_TRUE(MouseWalkSignIn(In, app));
  const QString lines = QStringLiteral(
      "SELECT (SELECT COUNT(*) FROM works), (SELECT COUNT(*) FROM stockmove), (SELECT COUNT(*) FROM photo)");
  const QString before = E2ESql(lines);

  // Order 1 (a work, a material and photos) by a double click on its row.
  ASSERT_TRUE(MouseWalkOpenOrder(In, app, 1));
  ASSERT_TRUE(E2EWaitPlaced(In, app, QStringLiteral("fMainEdit")));

  // The client box's "+" (right of its list's button): the new client typed, "Ok".
  ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.DBLookupComboboxEh3.button2"),
                          QStringLiteral("fClientEdit.btnOk")));
  ASSERT_TRUE(E2EWaitPlaced(In, app, QStringLiteral("fClientEdit")));
  E2ETypeInto(In, app, QStringLiteral("fClientEdit.DBEdit1"), QStringLiteral("Сергей Орлов"));
  E2ETypeInto(In, app, QStringLiteral("fClientEdit.DBEdit2"), QStringLiteral("ул. Ленина, 5"));
  MouseWalkShot(QStringLiteral("plus-client"));
  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fClientEdit"), QStringLiteral("btnOk")));
  const QString client = E2ESql(QStringLiteral("SELECT id FROM client WHERE name='Сергей Орлов'"));
  ASSERT_FALSE(client.isEmpty()) << "the client was not stored";
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  MouseWalkShot(QStringLiteral("plus-client-chosen"));

  // Each line list: a row clicked, Enter opens its line, "Отмена" closes it.
  const struct {
    const char* Tab;
    const char* List;
    const char* Dialog;
  } tabs[] = {{"tsWorks", "gWorks", "fMainWorkEdit"},
              {"tsValues", "gStockMove", "fMainStockMoveEdit"},
              {"tsPhotos", "gPhoto", "fPhotoEdit"}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.List);
    const QString list = QStringLiteral("fMainEdit.") + QString::fromLatin1(t.List);
    const QString dialog = QString::fromLatin1(t.Dialog);
    ASSERT_TRUE(E2EClickFor(In, app, QStringLiteral("fMainEdit.%1.tab").arg(QString::fromLatin1(t.Tab)), list));
    const QRect first = app.WaitItem(list, QString());
    ASSERT_FALSE(first.isEmpty());
    for (int i = 0; i < 3 && app.Focused() != list; ++i) {
      In.Click(first.center());
      E2EWaitUntil([&] { return app.Focused() == list; }, 3000);
    }
    ASSERT_EQ(app.Focused().toStdString(), list.toStdString());
    In.Key(QStringLiteral("Return"));
    ASSERT_FALSE(app.WaitFor(dialog + QStringLiteral(".btnCancel")).isEmpty()) << "Enter opened no line";
    EXPECT_TRUE(app.Shows(QStringLiteral("fMainEdit"), 0)) << "Enter closed the order editor";
    ASSERT_TRUE(E2EWaitPlaced(In, app, dialog));
    MouseWalkShot(dialog);
    ASSERT_TRUE(MouseWalkClose(In, app, dialog, QStringLiteral("btnCancel")));
    ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  }
  EXPECT_EQ(before.toStdString(), E2ESql(lines).toStdString()) << "an opened line was stored";

  ASSERT_TRUE(MouseWalkClose(In, app, QStringLiteral("fMainEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(client.toStdString(), E2ESql(QStringLiteral("SELECT client_id FROM main WHERE id=1")).toStdString())
      << "the client made by the \"+\" is the order's";
}
