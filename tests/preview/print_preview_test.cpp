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

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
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

namespace {

// The print service's queue the tests print to: the one of the private
// print server scripts/test starts (scripts/cups), else any queue whose name
// says PDF; empty when there is none.
String CupsQueue() {
  const String named = qEnvironmentVariable("QUORVEL_TEST_CUPS_QUEUE");
  const QStringList queues = QPrinterInfo::availablePrinterNames();
  if (!named.isEmpty()) return queues.contains(named) ? named : String();
  for (const String& name : queues)
    if (name.contains(QStringLiteral("PDF"), Qt::CaseInsensitive)) return name;
  return String();
}

// The numbers of the jobs the queue has completed, as lpstat lists them.
QList<int> CompletedJobs(const String& Queue) {
  const String listed = ToolOutput(QStringLiteral("lpstat"),
                                   {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), Queue});
  const QRegularExpression job(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(Queue)),
                               QRegularExpression::MultilineOption);
  QList<int> ids;
  for (auto it = job.globalMatch(listed); it.hasNext();) ids << it.next().captured(1).toInt();
  return ids;
}

// Waits until lpstat lists a completed job of the queue newer than After;
// its number, 0 when none came.
int AwaitCompletedJob(const String& Queue, int After) {
  int id = 0;
  UiTest::WaitFor(
      [&] {
        for (int j : CompletedJobs(Queue)) id = std::max(id, j > After ? j : 0);
        return id > 0;
      },
      20000);
  return id;
}

int LastCompletedJob(const String& Queue) {
  const QList<int> ids = CompletedJobs(Queue);
  return ids.isEmpty() ? 0 : *std::max_element(ids.begin(), ids.end());
}

// What the test queue's device wrote for a job: the document and the
// options the job reached it with (empty where the queue is not the test
// server's, which does not tell).
struct TQueueOutput {
  String Pdf;
  String Options;
};
TQueueOutput QueueOutput(int Job) {
  const String dir = qEnvironmentVariable("QUORVEL_TEST_CUPS_OUTPUT");
  if (dir.isEmpty()) return {};
  const String pdf = QDir(dir).filePath(QStringLiteral("job-%1.pdf").arg(Job));
  QFile options(QDir(dir).filePath(QStringLiteral("job-%1.options").arg(Job)));
  UiTest::WaitFor([&] { return options.exists(); }, 10000);
  if (!options.open(QIODevice::ReadOnly)) return {pdf, String()};
  return {pdf, QString::fromUtf8(options.readAll())};
}

// Prints PageNumbers of the cash report on the queue, without the dialog.
bool PrintOnQueue(TCashSample& Sample, const String& Queue, const String& PageNumbers, int Copies) {
  Sample.Report.PrintOptions()->SetShowDialog(false);
  Sample.Report.PrintOptions()->SetPrinter(Queue);
  Sample.Report.PrintOptions()->SetPageNumbers(PageNumbers);
  Sample.Report.PrintOptions()->SetCopies(Copies);
  const int former = frxPrinters()->PrinterIndex();
  const bool printed = Sample.Report.Print();
  frxPrinters()->SetPrinterIndex(former);
  return printed;
}

}  // namespace

#define SKIP_WITHOUT_A_CUPS_QUEUE(Queue)                                                                  \
  if ((Queue).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())            \
  GTEST_SKIP() << "no CUPS queue on this machine (cupsd with a PDF queue; scripts/test starts one): the " \
                  "print to a queue was skipped"

TEST_F(PrintFromPreviewTest, TheSameJobThroughACupsQueue) {
  const String queue = CupsQueue();
  SKIP_WITHOUT_A_CUPS_QUEUE(queue);
  TCashSample sample(200);
  sample.Report.PrepareReport(true);
  const int before = LastCompletedJob(queue);
  ASSERT_TRUE(PrintOnQueue(sample, queue, QStringLiteral("2-3"), 2));
  const int job = AwaitCompletedJob(queue, before);
  ASSERT_GT(job, 0) << "lpstat lists no completed job of " << queue.toStdString();
  const TQueueOutput out = QueueOutput(job);
  if (out.Pdf.isEmpty()) return;  // a queue of the machine's own: its paper is out of reach
  // Collated copies are drawn by the print loop: one job of four A4 pages,
  // 2, 3, 2, 3, printed once.
  const String info = ToolOutput(QStringLiteral("pdfinfo"), {out.Pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
      << info.toStdString();
  const String text = ToolOutput(QStringLiteral("pdftotext"), {out.Pdf, QStringLiteral("-")});
  QStringList numbers;
  const QRegularExpression pageNo(QStringLiteral("Страница (\\d+)"));
  for (auto it = pageNo.globalMatch(text); it.hasNext();) numbers << it.next().captured(1);
  EXPECT_EQ(numbers.join(QLatin1Char(',')), QStringLiteral("2,3,2,3"));
  EXPECT_TRUE(out.Options.startsWith(QStringLiteral("copies=1 "))) << out.Options.toStdString();
  EXPECT_FALSE(out.Options.contains(QStringLiteral("InputSlot="))) << out.Options.toStdString();
}

// The queue's paper sources are the printer's bins; the one chosen in the
// printer's "Properties" dialog goes with the next job, and only with it.
TEST_F(PrintFromPreviewTest, TheQueuesPaperSourcesAreBinsThatReachTheJob) {
  const String queue = CupsQueue();
  SKIP_WITHOUT_A_CUPS_QUEUE(queue);
  const int at = frxPrinters()->IndexOf(queue);
  ASSERT_GE(at, 0);
  TfrxCustomPrinter* printer = frxPrinters()->Items(at);
  printer->Init();
  ASSERT_TRUE(printer->Initialized());
  QStringList bins;
  for (int i = 0; i < printer->Bins()->Count(); ++i) bins << printer->Bins()->Strings(i);
  if (qEnvironmentVariable("QUORVEL_TEST_CUPS_OUTPUT").isEmpty()) {
    // A queue of the machine's own: its sources are its own.
    EXPECT_EQ(bins.value(0), QStringLiteral("Default"));
    return;
  }
  // The test queue's paper sources (tests/print/data/shop-pdf.ppd).
  EXPECT_EQ(bins.join(QLatin1Char('|')), QStringLiteral("Default|Upper Tray|Lower Tray|Manual Feed"));
  EXPECT_EQ(printer->BinIndex(258), 2);

  // The dialog lists them; keys choose "Lower Tray" and printing on the
  // long edge (the queue's driver offers both edges), Enter confirms.
  QStringList listed, sides;
  bool done = false;
  QTimer::singleShot(0, [&] {
    TCustomForm* form = nullptr;
    UiTest::WaitFor([&] {
      form = Screen->ActiveForm();
      return form && form->Handle()->isActiveWindow();
    });
    std::vector<TComboBox*> lists;
    for (int i = 0; form && i < form->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<TComboBox*>(form->Components(i))) lists.push_back(c);
    if (lists.size() != 2) return;
    TComboBox* sources = lists[0];
    TComboBox* duplex = lists[1];
    for (int i = 0; i < sources->Items()->Count(); ++i) listed << sources->Items()->Strings(i);
    for (int i = 0; i < duplex->Items()->Count(); ++i) sides << duplex->Items()->Strings(i);
    EXPECT_TRUE(UiTest::FocusAndWait(sources));
    UiTest::Key(sources, Qt::Key_Down);
    UiTest::Key(sources, Qt::Key_Down);
    EXPECT_EQ(sources->Text(), QStringLiteral("Lower Tray"));
    EXPECT_TRUE(UiTest::FocusAndWait(duplex));
    UiTest::Key(duplex, Qt::Key_Down);
    EXPECT_EQ(duplex->Text(), QStringLiteral("Long edge"));
    done = true;
    UiTest::Key(duplex, Qt::Key_Return);
  });
  // A dialog the steps left open is closed, so that the test ends.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (TCustomForm* form = Screen->ActiveForm()) form->SetModalResult(mrCancel);
  });
  guard.start(20000);
  printer->PropertiesDlg();
  guard.stop();
  ASSERT_TRUE(done) << "the properties dialog did not show its paper source and two-sided lists";
  EXPECT_EQ(listed, bins);
  EXPECT_EQ(sides.join(QLatin1Char('|')), QStringLiteral("One-sided|Long edge|Short edge"));
  EXPECT_EQ(printer->Bin(), 258);
  EXPECT_EQ(printer->Duplex(), 2);

  // The next job takes the source and the long edge; the one after it the
  // queue's defaults.
  TCashSample sample(30);
  sample.Report.PrepareReport(true);
  int last = LastCompletedJob(queue);
  for (const bool chosen : {true, false}) {
    ASSERT_TRUE(PrintOnQueue(sample, queue, QStringLiteral("1"), 1));
    const int job = AwaitCompletedJob(queue, last);
    ASSERT_GT(job, 0);
    last = job;
    const String options = QueueOutput(job).Options;
    EXPECT_FALSE(options.isEmpty());
    EXPECT_EQ(options.contains(QStringLiteral(" InputSlot=Lower ")), chosen) << options.toStdString();
    EXPECT_EQ(options.contains(QStringLiteral(" sides=two-sided-long-edge ")), chosen) << options.toStdString();
    EXPECT_FALSE(!chosen && options.contains(QStringLiteral("InputSlot="))) << options.toStdString();
  }
  EXPECT_EQ(printer->Bin(), -1);
  EXPECT_EQ(printer->Duplex(), -1);
}
