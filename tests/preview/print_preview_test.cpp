// Printing the shop's cash report from its preview, the way the cashier
// does: Ctrl+P, the print dialog driven by keys and clicks, and the PDF
// printer writing the file; and the same job through a CUPS queue where
// the machine has one.

#include "print_fixture.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/RadioButton.h"
#include "preview/Preview.h"
#include "preview/PreviewForm.h"
#include "preview/PrintDialog.h"
#include "tests/support/preview/CashSample.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

String ToolOutput(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  if (!p.waitForFinished(30000)) return String();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The cash report of 200 rows (five pages) in its preview window.
struct TShownCashReport {
  TShownCashReport() : Sample(200) {
    Sample.Report.PreviewOptions()->SetMaximized(false);
    Sample.Report.SetPreview(Form.Preview());
    Sample.Report.SetPreviewForm(&Form);
    Form.Init();
    Form.SetBounds(40, 40, 1000, 700);
    Form.Show();
    UiTest::WaitFor([&] { return Form.Handle()->isActiveWindow(); });
    Sample.Report.PrepareReport(true);
  }
  ~TShownCashReport() {
    Sample.Report.SetPreview(nullptr);
    Sample.Report.SetPreviewForm(nullptr);
  }
  TCashSample Sample;
  TfrxPreviewForm Form{nullptr};
};

}  // namespace

// A click on the box of a check box or radio button (its caption may end
// well before the control does).
inline void ClickCheckBox(TControl* C) { UiTest::Click(C, 7, C->Height() / 2); }

class PrintFromPreviewTest : public UiTestBase {};

TEST_F(PrintFromPreviewTest, CtrlPPrintsChosenPagesAndCopiesIntoAPdf) {
  TShownCashReport shown;
  ASSERT_GE(shown.Sample.Pages.GetCount(), 3);
  QTemporaryDir dir;
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(true, dir.filePath(QStringLiteral("cash.prn")));
  const String screenshot = QDir::temp().filePath(QStringLiteral("quorvel-print-dialog.png"));
  ASSERT_TRUE(UiTest::FocusAndWait(shown.Form.Preview()));
  // A dialog the steps below leave open is closed, so that the test ends.
  QTimer::singleShot(20000, [&] {
    if (auto* d = dynamic_cast<TfrxPrintDialog*>(Screen->ActiveForm())) d->SetModalResult(mrCancel);
  });
  // The steps run once the dialog that Ctrl+P opens is the active window.
  QTimer poll;
  poll.setInterval(50);
  bool done = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = dynamic_cast<TfrxPrintDialog*>(Screen->ActiveForm());
    if (done || !d || !d->Handle()->isActiveWindow()) return;
    done = true;
    poll.stop();
    ASSERT_TRUE(UiTest::FocusAndWait(d->PrintersCB()));
    const int pdf = frxPrinters()->IndexOf(frxPdfPrinterName());
    while (d->PrintersCB()->ItemIndex() < pdf) UiTest::Key(d->PrintersCB(), Qt::Key_Down);
    while (d->PrintersCB()->ItemIndex() > pdf) UiTest::Key(d->PrintersCB(), Qt::Key_Up);
    EXPECT_EQ(d->PrintersCB()->Text(), QStringLiteral("PDF"));
    ClickCheckBox(d->PageNumbersRB());
    UiTest::Type(d->PageNumbersE(), QStringLiteral("2-3"));
    ASSERT_TRUE(UiTest::FocusAndWait(d->CopiesE()));
    UiTest::Key(d->CopiesE(), Qt::Key_A, QString(), Qt::ControlModifier);
    UiTest::Type(d->CopiesE(), QStringLiteral("2"));
    if (!d->CollateCB()->Checked()) ClickCheckBox(d->CollateCB());
    ClickCheckBox(d->FileCB());
    UiTest::ProcessEvents();
    UiTest::Grab(d, true).save(screenshot);
    UiTest::Click(d->OkB());
  });
  poll.start();
  UiTest::Key(shown.Form.Preview(), Qt::Key_P, QStringLiteral("p"), Qt::ControlModifier);
  EXPECT_TRUE(done) << "Ctrl+P opened no print dialog";
  ASSERT_TRUE(UiTest::WaitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("cash.pdf"))); }, 10000));
  const String info = ToolOutput(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("cash.pdf"))});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b")))) << info.toStdString();
  EXPECT_TRUE(
      info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
      << info.toStdString();
  // Collated: pages 2, 3, then 2, 3 again.
  QStringList pages;
  for (int p = 1; p <= 4; ++p)
    pages << ToolOutput(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"), QString::number(p),
                   dir.filePath(QStringLiteral("cash.pdf")), QStringLiteral("-")});
  const QRegularExpression pageNo(QStringLiteral("Страница (\\d+)"));
  QStringList numbers;
  for (const String& text : pages) numbers << pageNo.match(text).captured(1);
  EXPECT_EQ(numbers.join(QLatin1Char(',')), QStringLiteral("2,3,2,3"))
      << pages.join(QStringLiteral("\n---\n")).left(3000).toStdString();
  // The dialog as the user saw it.
  const QImage shot(screenshot);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), 557);
  // The printer chosen in the dialog stays current after a print.
  EXPECT_EQ(frxPrinters()->Printer()->Name(), QStringLiteral("PDF"));
}

TEST_F(PrintFromPreviewTest, TheSameJobThroughACupsQueue) {
  String queue;
  for (const String& name : QPrinterInfo::availablePrinterNames())
    if (name.contains(QStringLiteral("PDF"), Qt::CaseInsensitive)) queue = name;
  if (queue.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
    GTEST_SKIP() << "no CUPS queue on this machine (cupsd with a PDF queue): the print to a queue was skipped";
  TCashSample sample(200);
  sample.Report.PrepareReport(true);
  sample.Report.PrintOptions()->SetShowDialog(false);
  sample.Report.PrintOptions()->SetPrinter(queue);
  sample.Report.PrintOptions()->SetPageNumbers(QStringLiteral("2-3"));
  sample.Report.PrintOptions()->SetCopies(2);
  const int former = frxPrinters()->PrinterIndex();
  ASSERT_TRUE(sample.Report.Print());
  frxPrinters()->SetPrinterIndex(former);
  EXPECT_TRUE(UiTest::WaitFor(
      [&] {
        return ToolOutput(QStringLiteral("lpstat"),
                    {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue})
            .contains(queue);
      },
      20000));
}
