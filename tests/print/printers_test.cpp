// Paper sizes, the virtual printer, the printer list and a PDF job.

#include "platform/print/Printers.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// A known paper type fills both sizes in millimetres and returns true; an unknown one returns
// false and leaves the caller's variables alone.
TEST(PaperSizes, Table) {
  double w = -1, h = -1;
  EXPECT_TRUE(frxGetPaperDimensions(9, w, h));
  EXPECT_EQ(w, 210);
  EXPECT_EQ(h, 297);
  // Type 4 is 17 x 11 inches: 17 * 25.4 = 431.8 and 11 * 25.4 = 279.4, so its width exceeds its
  // height even before any orientation applies.
  EXPECT_TRUE(frxGetPaperDimensions(4, w, h));
  EXPECT_DOUBLE_EQ(w, 431.8);
  EXPECT_DOUBLE_EQ(h, 279.4);
  // 48 and 49 are gaps inside the table, 0 and 69 lie just outside its ends. The sizes go back to
  // -1 on each pass, so a value written on failure would show.
  for (int unknown : {256, 48, 49, 0, 69}) {
    w = h = -1;
    EXPECT_FALSE(frxGetPaperDimensions(unknown, w, h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
  }
  EXPECT_EQ(PaperInfo[PaperInfoCount - 1].Typ, 68);
}

TEST(VirtualPrinter, ViewParamsAndLookups) {
  TfrxVirtualPrinter p(QStringLiteral("Virtual"), String());
  EXPECT_EQ(p.Papers()->Count(), 1);
  p.Init();
  EXPECT_EQ(p.DPI(), QPoint(600, 600));
  EXPECT_EQ(p.Papers()->Count(), 67);
  EXPECT_EQ(p.Paper(), 0);
  // The zero sizes are ignored for a type the table knows; landscape then swaps its 210 x 297 to
  // 297 x 210.
  p.SetViewParams(9, 0, 0, poLandscape);
  EXPECT_EQ(p.PaperWidth(), 297);
  EXPECT_EQ(p.PaperHeight(), 210);
  EXPECT_EQ(p.LeftMargin(), 5);
  EXPECT_EQ(p.BottomMargin(), 5);
  // A type the table lacks becomes 256 and takes its size from the arguments, here 100 x 150.
  p.SetViewParams(1000, 100, 150, poPortrait);
  EXPECT_EQ(p.Paper(), 256);
  EXPECT_EQ(p.PaperWidth(), 100);
  EXPECT_EQ(p.PaperHeight(), 150);
  EXPECT_EQ(p.PaperNameToNumber(QStringLiteral("Nope")), 256);
  EXPECT_EQ(p.PaperNameToNumber(String()), 1);  // the first unnamed row
  EXPECT_EQ(p.BinNameToNumber(QStringLiteral("Nope")), 7);
  // Numbers and list positions differ: bin number 7, also the fallback for an unknown bin name,
  // sits at position 0.
  EXPECT_EQ(p.BinIndex(7), 0);
  EXPECT_EQ(p.PaperIndex(9), 9);
  EXPECT_EQ(p.PaperIndex(48), -1);
  p.SetPrintParams(9, 0, 0, poPortrait, 15, 0, 1);
  EXPECT_EQ(p.Bin(), 15);
  EXPECT_TRUE(p.BeginDoc());
}

TEST(PrinterList, VirtualWhenThereIsNoPrinterAndDefaults) {
  // With no names, one virtual printer stands in, so Printer() can be used, while the list of
  // names stays empty.
  TfrxPrinters none{QStringList(), String()};
  EXPECT_FALSE(none.HasPhysicalPrinters());
  ASSERT_EQ(none.Count(), 1);
  EXPECT_EQ(none.Printer()->Name(), QStringLiteral("Virtual"));
  EXPECT_EQ(none.Printers()->Count(), 0);
  EXPECT_EQ(none.Items(-1), nullptr);

  // The default is matched without regard to case: "shop" selects "Shop" at index 1.
  TfrxPrinters some(QStringList{"Office", "Shop"}, QStringLiteral("shop"));
  EXPECT_TRUE(some.HasPhysicalPrinters());
  EXPECT_EQ(some.PrinterIndex(), 1);
  EXPECT_EQ(some.IndexOf(QStringLiteral("OFFICE")), 0);
  some.SetPrinterIndex(0);
  EXPECT_EQ(some.PrinterIndex(), 0);
  // -1 means the default printer. The selection was moved to 0 first, so a return to 1 proves the
  // reset.
  some.SetPrinterIndex(-1);
  EXPECT_EQ(some.PrinterIndex(), 1);
  // A default that is not in the list falls back to the first printer.
  TfrxPrinters missing(QStringList{"Office"}, QStringLiteral("Gone"));
  EXPECT_EQ(missing.PrinterIndex(), 0);
  missing.SetPrinterIndex(-1);
  EXPECT_EQ(missing.PrinterIndex(), 0);
  ASSERT_NE(missing.Printer(), nullptr);
}

TEST(PdfPrinter, PrintsPagesIntoAFile) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  TfrxPrinter p(frxPdfPrinterName(), String());
  p.Init();
  ASSERT_TRUE(p.Initialized());
  EXPECT_GT(p.DPI().x(), 0);
  EXPECT_EQ(p.PaperNameToNumber(QStringLiteral("A4")), 9);
  p.SetViewParams(9, 0, 0, poPortrait);
  EXPECT_EQ(p.PaperWidth(), 210);
  EXPECT_EQ(p.PaperHeight(), 297);
  p.SetViewParams(256, 100, 150, poPortrait);
  EXPECT_EQ(p.PaperWidth(), 100);
  EXPECT_EQ(p.PaperHeight(), 150);
  p.SetPrintParams(9, 0, 0, poLandscape, 7, 0, 1);
  EXPECT_EQ(p.PaperWidth(), 297);
  // The name must be set before BeginDoc(), which refuses an empty one.
  p.SetFileName(dir.filePath(QStringLiteral("out.pdf")));
  ASSERT_TRUE(p.BeginDoc());
  for (int page = 0; page < 2; ++page) {
    p.BeginPage();
    p.Canvas()->TextOut(100, 100, QStringLiteral("Page"));
    p.EndPage();
  }
  // The file is read only after EndDoc(), which finishes it.
  p.EndDoc();
  QFile file(p.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {p.FileName()});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << infoText.toStdString();
  // Landscape A4 in points: 297 / 25.4 * 72 = 841.89 by 210 / 25.4 * 72 = 595.28; the pattern
  // allows for rounding to 842.
  EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595"))))
      << infoText.toStdString();

  // A job that cannot start reports False, and its message says why: the
  // file it was given and what the file system answered.
  UiTest::ScriptedDialogs dialogs;
  const struct {
    const char* File;
    const char* Why;
  } refused[] = {{"/nonexistent/dir/out.pdf", "No such file or directory"}, {"", "No file name"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.File);
    // The answer is set before BeginDoc() because the message appears during that call.
    dialogs.Answer(IDOK);
    const size_t before = dialogs.History().size();
    TfrxPrinter bad(frxPdfPrinterName(), String());
    bad.SetFileName(QString::fromUtf8(r.File));
    EXPECT_FALSE(bad.BeginDoc());
    ASSERT_EQ(dialogs.History().size(), before + 1);
    const QString text = dialogs.History().back().Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The print job could not be started on PDF (file \"%1\"): %2")
                                    .arg(QString::fromUtf8(r.File), QString::fromUtf8(r.Why))))
        << text.toStdString();
    // The empty name gives no path whose absence could be checked.
    if (*r.File) {
      EXPECT_FALSE(QFile::exists(bad.FileName()));
    }
  }

  // A file that cannot be written whole (a full disk) is not passed over
  // in silence.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    dialogs.Answer(IDOK);
    TfrxPrinter full(frxPdfPrinterName(), String());
    full.SetFileName(QStringLiteral("/dev/full"));
    // /dev/full opens normally and fails only on writing, so the job starts and the error is
    // reported later, by the time EndDoc() returns.
    ASSERT_TRUE(full.BeginDoc());
    full.BeginPage();
    full.Canvas()->TextOut(100, 100, QStringLiteral("Page"));
    full.EndPage();
    full.EndDoc();
    // Two messages came from the refused jobs and the third from this one; another row in that
    // table would shift both this count and the index 2 below.
    ASSERT_EQ(dialogs.History().size(), 3u);
    EXPECT_TRUE(dialogs.History()[2].Text.contains(QStringLiteral("/dev/full could not be written")))
        << dialogs.History()[2].Text.toStdString();
  }
}
