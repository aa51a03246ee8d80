// What the user takes out of a report's preview: the pages printed through
// the print dialog onto the PDF printer, and the prepared pages saved into
// a file that loads back the same; exported and saved by keys under the
// shown report's own name.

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
#include "preview/Preview.h"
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

using PreviewOutput = ReportsTest;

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

// Each report proposes its own name to the export and the save, in the
// folder of the last export, and asks before a file is replaced: after the
// intake act, the cash report's export proposes "Отчет по кассе.pdf".
TEST_F(PreviewOutput, ExportAndSaveByKeysProposeTheShownReportsNameAndAskBeforeReplacing) {
  SignIn();
  QTemporaryDir dir;
  const String act = dir.filePath(QStringLiteral("Акт приемки.pdf"));
  const String cash = dir.filePath(QStringLiteral("Отчет по кассе.pdf"));
  const String saved = dir.filePath(QStringLiteral("Отчет по кассе.fp3"));
  Dialogs->AnswerFile(true, act).AnswerFile(true, cash).AnswerFile(true, saved);

  // The intake act: Ctrl+E drops the export menu, Down and Enter take its
  // "PDF...".
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 1));
  ASSERT_TRUE(LookAtPreview(
      fMain->frxInReport, [] { EXPECT_TRUE(Walk::ChooseFromButtonMenu(fMain->tbPrint, SPrintIntake)); },
      [&](TfrxPreviewForm* Form) {
        ASSERT_TRUE(UiTest::FocusAndWait(Form->Preview()));
        UiTest::Key(Form->Preview(), Qt::Key_E, QStringLiteral("\x05"), Qt::ControlModifier);
        ASSERT_TRUE(UiTest::WaitFor([&] { return Form->ExportPopup()->Handle() != nullptr; }));
        UiTest::Key(Form->Preview(), Qt::Key_Down);
        UiTest::Key(Form->Preview(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(UiTest::WaitFor([&] { return QFile::exists(act); }));
      }));

  // The cash report: Ctrl+Shift+E exports it to PDF, Ctrl+S saves its pages.
  EXPECT_TRUE(LookAtCashReport(EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30), [&](TfrxPreviewForm* Form) {
    ASSERT_TRUE(UiTest::FocusAndWait(Form->Preview()));
    UiTest::Key(Form->Preview(), Qt::Key_E, QStringLiteral("\x05"), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(UiTest::WaitFor([&] { return QFile::exists(cash); }));
    UiTest::Key(Form->Preview(), Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier);
    EXPECT_TRUE(UiTest::WaitFor([&] { return QFile::exists(saved); }));
  }));

  std::vector<UiTest::ScriptedDialogs::Shown> files;
  for (const auto& shown : Dialogs->History())
    if (shown.Kind == QLatin1StringView("FileDialog")) files.push_back(shown);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(files[0].FileName.endsWith(QStringLiteral("Акт приемки.pdf"))) << files[0].FileName.toStdString();
  EXPECT_EQ(files[1].FileName.toStdString(), cash.toStdString());
  EXPECT_EQ(files[2].FileName.toStdString(), "Отчет по кассе.fp3");
  for (const auto& f : files) EXPECT_TRUE(f.Options.Contains(ofOverwritePrompt)) << f.FileName.toStdString();
  // Each file holds its own report.
  EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {act, QStringLiteral("-")})
                  .contains(QStringLiteral("Акт приема оборудования в ремонт")));
  EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {cash, QStringLiteral("-")})
                  .contains(QStringLiteral("Отчет по кассе за период с 2026-11-01 по 2026-11-30")));
  TfrxReport loader(nullptr);
  TfrxPreviewPages store(&loader);
  ASSERT_TRUE(store.LoadFromFile(saved));
  EXPECT_EQ(loader.ReportOptions()->Name(), QStringLiteral("Отчет по кассе"));
}
