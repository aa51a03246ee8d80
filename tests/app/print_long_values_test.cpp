// The printed forms with the largest values the shop's database holds, on
// the program's own road: the print menu's intake act and the cash report's
// "Сформировать" open their previews, the preview's print button and the
// print dialog send the pages to the PDF printer, and the PDF's text and a
// picture of its pages show every value whole.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/Report.h"
#include "platform/ado/ADODataSet.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/ToolBar.h"
#include "preview/PreviewForm.h"
#include "preview/PrintDialog.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/app/app_fixture.h"
#include "tests/app/reports_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace {

using PrintLongValues = AppTest;

String LongValuesTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  if (!p.waitForFinished(60000)) return String();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Words of a repair shop's notes, Chars characters of them, ending in Tail.
String LongNote(int Chars, const String& Tail) {
  static const char* const words[] = {"не",      "включается", "после",  "падения",   "экран",   "разбит",
                                      "сенсор",  "реагирует",  "корпус", "разъём",    "зарядки", "аккумулятор",
                                      "вздулся", "клиент",     "просит", "сохранить", "данные",  "динамик"};
  String text;
  for (int i = 1; text.size() < Chars - Tail.size() - 1; i = i * 7 + 3) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += QString::fromUtf8(words[size_t(i) % std::size(words)]);
  }
  return text.left(Chars - Tail.size() - 1) + QLatin1Char(' ') + Tail;
}

// The text without blanks, line breaks and the signs the PDF's text layer
// leaves out, for comparing a text that wraps and goes over pages.
String Squeezed(String S) {
  S.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{20BD}]")));
  return S;
}

// Clicks the preview's print button and confirms the print dialog with OK
// (the printer chosen is the current one, the PDF printer).
bool PrintLongValuesFromPreview(TfrxPreviewForm* Form) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = dynamic_cast<TfrxPrintDialog*>(Screen->ActiveForm());
    if (!d || !d->Handle()->isActiveWindow()) return;
    poll.stop();
    answered = true;
    UiTest::Click(d->OkB());
  });
  poll.start();
  UiTest::Click(Form->PrintB());
  poll.stop();
  return answered;
}

// Prints the report shown by Show into Pdf through its preview; the text of
// the PDF, its page count in Pages.
String PrintThroughPreview(TfrxReport* Report, const std::function<void()>& Show, UiTest::ScriptedDialogs& Dialogs,
                           const String& Pdf, int& Pages) {
  Dialogs.AnswerFile(true, Pdf);
  bool printed = false;
  EXPECT_TRUE(LookAtPreview(Report, Show, [&](TfrxPreviewForm* Form) {
    Pages = Report->PreviewPages()->GetCount();
    printed = PrintLongValuesFromPreview(Form);
  }));
  EXPECT_TRUE(printed) << "no print dialog";
  EXPECT_TRUE(UiTest::WaitFor([&] { return QFile::exists(Pdf); }, 10000));
  return LongValuesTool(QStringLiteral("pdftotext"), {Pdf, QStringLiteral("-")});
}

// The PDF's pages drawn into pictures (Prefix-1.png, ...): each one has
// text on it (dark pixels) and the page's white paper around it.
void ExpectPicturesWithText(const String& Pdf, const String& Prefix, int Pages) {
  LongValuesTool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), Pdf, Prefix});
  for (int p = 1; p <= Pages; ++p) {
    QImage page;
    for (const String& name : {QStringLiteral("%1-%2.png").arg(Prefix).arg(p),
                               QStringLiteral("%1-%2.png").arg(Prefix).arg(p, 2, 10, QLatin1Char('0'))})
      if (page.isNull()) page.load(name);
    ASSERT_FALSE(page.isNull()) << "page " << p;
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200) << "page " << p;
    EXPECT_EQ(qGray(page.pixel(2, 2)), 255) << "page " << p;
  }
}

}  // namespace

TEST_F(PrintLongValues, AFaultOfFiveThousandCharactersAndAMonthOfMillions) {
  SignIn();
  const String defect = LongNote(5000, QStringLiteral("КОНЕЦ ОПИСАНИЯ НЕИСПРАВНОСТИ."));
  const String brand = LongNote(250, QStringLiteral("конец марки"));
  const String model = LongNote(150, QStringLiteral("конец модели"));
  const String client = LongNote(250, QStringLiteral("конец имени"));
  const String serial = QString(150, QLatin1Char('S'));
  ASSERT_EQ(defect.size(), 5000);
  TestDatabase::Sql(QStringLiteral("INSERT INTO brand (id, name) VALUES (900, '%1')").arg(brand));
  TestDatabase::Sql(QStringLiteral("INSERT INTO devtype (id, name, parent_id) VALUES (900, 'Планшет', 0)"));
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO client (id, name, phone) VALUES (900, '%1', '+7 900 000-00-00')").arg(client));
  TestDatabase::Sql(
      QStringLiteral(
          "INSERT INTO main (id, date, brand_id, devtype_id, status, client_id, model, serial, user_id, "
          "date_end, defect, comment) VALUES (900, '2026-12-01 10:00:00', 900, 900, 'Выдан', 900, '%1', '%2', "
          "2, '2026-12-03 12:00:00', '%3', 'Следы падения')")
          .arg(model, serial, defect));
  // A month of three issued orders whose works come to more than a billion.
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO main (id, date, brand_id, devtype_id, status, client_id, model, user_id, date_end) "
                     "VALUES (901, '2026-12-02 10:00:00', 1, 1, 'Выдан', 1, 'A', 2, '2026-12-10 12:00:00'), "
                     "(902, '2026-12-02 10:00:00', 1, 1, 'Выдан', 1, 'B', 2, '2026-12-11 12:00:00')"));
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO works (main_id, fixprice_id, price, quantity) VALUES (900, 1, 4729400, 1), "
                     "(901, 1, 999999999.99, 1), (902, 1, 2500000, 2)"));
  RequeryAndLocate(DM->qMain, 900);
  ASSERT_EQ(DM->qMain->FieldByName(QStringLiteral("id"))->AsInteger(), 900);

  TfrxPrinters* printers = frxPrinters();
  const int former = printers->PrinterIndex();
  printers->SetPrinterIndex(printers->IndexOf(frxPdfPrinterName()));
  auto restore = ScopeExit([&] { printers->SetPrinterIndex(former); });
  QTemporaryDir dir;

  // The intake act: the fault goes on over the next page, every value whole.
  const String intakePdf = dir.filePath(QStringLiteral("intake.pdf"));
  int pages = 0;
  const String intake = PrintThroughPreview(
      fMain->frxInReport, [] { EXPECT_TRUE(Walk::ChooseFromButtonMenu(fMain->tbPrint, SPrintIntake)); }, *Dialogs,
      intakePdf, pages);
  EXPECT_GE(pages, 2);
  // The PDF's text runs down the page: the labels beside a value of many
  // lines, and the header and footer that every page repeats, stand between
  // its parts.
  String body = intake;
  for (const char* other : {"Сервисный центр «Morwick»", "Подпись Заказчика", "Подпись Исполнителя",
                            "Имя и фамилия клиента", "Серийный номер", "Планшет"})
    body.remove(QString::fromUtf8(other));
  for (const String& value : {defect, brand, model, client, serial})
    EXPECT_TRUE(Squeezed(body).contains(Squeezed(value))) << value.left(60).toStdString();
  ExpectPicturesWithText(intakePdf, dir.filePath(QStringLiteral("intake")), pages);

  // The cash report of the month: each amount and the month's totals whole.
  fReport->dtpFrom->SetDate(EncodeDate(2026, 12, 1));
  fReport->dtpTo->SetDate(EncodeDate(2026, 12, 31));
  const String cashPdf = dir.filePath(QStringLiteral("cash.pdf"));
  const String cash = PrintThroughPreview(
      fReport->frxKassaReport, [] { fReport->Button1Click(fReport->Button1); }, *Dialogs, cashPdf, pages);
  EXPECT_EQ(pages, 1);
  for (double amount : {4729400.0, 999999999.99, 5000000.0, 4729400.0 + 999999999.99 + 5000000.0})
    EXPECT_TRUE(Squeezed(cash).contains(Squeezed(Money(amount)))) << Money(amount).toStdString();
  ExpectPicturesWithText(cashPdf, dir.filePath(QStringLiteral("cash")), pages);
}
