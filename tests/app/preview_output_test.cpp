// What the user takes out of a report's preview: the pages printed through
// the print dialog onto the PDF printer, and the prepared pages saved into
// a file that loads back the same.

#include "app/AppConsts.h"
#include "app/Main.h"
#include "app/Report.h"
#include "grid/DBGridEh.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/ToolBar.h"
#include "preview/PreviewForm.h"
#include "preview/PreviewPages.h"
#include "preview/PrintDialog.h"
#include "report/Report.h"
#include "tests/app/app_fixture.h"
#include "tests/app/reports_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace {

using PreviewOutput = AppTest;

String Tool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  if (!p.waitForFinished(30000)) return String();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Clicks the preview's print button and answers the print dialog with OK
// (the printer chosen is the current one).
bool PrintFromPreview(TfrxPreviewForm* Form) {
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

}  // namespace

TEST_F(PreviewOutput, PrintedToThePdfPrinterAndSavedPagesLoadBackTheSame) {
  SignIn();
  // A month of 150 more issued orders: the cash report runs over pages.
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO main (date, brand_id, devtype_id, status, client_id, model, user_id, date_end) "
                     "SELECT '2026-11-10 10:00:00', 1 + seq % 8, 1, 'Выдан', 1 + seq % 6, CONCAT('Модель ', seq), 2, "
                     "'2026-11-20 12:00:00' FROM seq_1_to_150"));
  QTemporaryDir dir;
  struct Case {
    const char* Name;
    TfrxReport* Report;
    std::function<void()> Show;
    int Pages;
    const char* Text;
  } const cases[] = {
      // Order 1 clicked in the list, "Акт приемки" from the print button.
      {"intake", fMain->frxInReport,
       [] {
         EXPECT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 1));
         EXPECT_TRUE(Walk::ChooseFromButtonMenu(fMain->tbPrint, SPrintIntake));
       },
       1, "Акт приема оборудования в ремонт"},
      // "Отчеты" clicked on the menu bar, November typed into the dialog
      // and "Сформировать" clicked.
      {"cash", fReport->frxKassaReport,
       [] {
         AppTest::Run(
             fReport,
             [] {
               EXPECT_TRUE(Walk::TypeDate(fReport->dtpFrom, EncodeDate(2026, 11, 1)));
               EXPECT_TRUE(Walk::TypeDate(fReport->dtpTo, EncodeDate(2026, 11, 30)));
               Walk::Click(fReport->Button1);
               return int(mrCancel);
             },
             [] {
               EXPECT_TRUE(UiTest::ShowAndActivate(fMain));
               ASSERT_TRUE(Walk::ClickMenuBarItem(fMain, SMenuReports));
             });
       },
       4, "Отчет по кассе за период с 2026-11-01 по 2026-11-30"},
  };
  TfrxPrinters* printers = frxPrinters();
  const int former = printers->PrinterIndex();
  printers->SetPrinterIndex(printers->IndexOf(frxPdfPrinterName()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const String pdf = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".pdf"));
    const String fp3 = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".fp3"));
    // The PDF printer asks where to write; the save button too.
    Dialogs->AnswerFile(true, pdf).AnswerFile(true, fp3);
    int pages = 0;
    String shown;
    ASSERT_TRUE(LookAtPreview(c.Report, c.Show, [&](TfrxPreviewForm* Form) {
      pages = c.Report->PreviewPages()->GetCount();
      shown = PreparedDump(c.Report);
      EXPECT_TRUE(PrintFromPreview(Form)) << "no print dialog";
      UiTest::Click(Form->SaveB());
    }));
    EXPECT_EQ(pages, c.Pages);
    ASSERT_TRUE(UiTest::WaitFor([&] { return QFile::exists(pdf); }, 10000));
    const String info = Tool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();
    const String text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Text))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Сервисный центр «Morwick»")) || c.Pages > 1)
        << text.left(500).toStdString();
    if (c.Pages > 1) { EXPECT_TRUE(text.contains(QStringLiteral("Страница %1").arg(c.Pages))); }
    // The saved pages, loaded into a store of their own, are the pages shown.
    TfrxReport loader(nullptr);
    TfrxPreviewPages store(&loader);
    ASSERT_TRUE(store.LoadFromFile(fp3));
    EXPECT_EQ(store.GetCount(), pages);
    EXPECT_EQ(PreparedDump(&store).toStdString(), shown.toStdString());
  }
  printers->SetPrinterIndex(former);
}
