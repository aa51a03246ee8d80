// One text object drawn into an image and printed into a PDF file through
// the printer layer: both show the same line breaks, at the same places.

#include "platform/print/Printers.h"
#include "platform/ui/Canvas.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

bool Ink(const QImage& I, int X, int Y) { return qGray(I.pixel(X, Y)) < 128; }

// Rows holding ink as bands (gaps of one row joined), with each band's
// leftmost and rightmost ink column.
struct TBand {
  int Top, Bottom, Left, Right;
};
std::vector<TBand> Bands(const QImage& I) {
  std::vector<TBand> bands;
  for (int y = 0; y < I.height(); ++y) {
    int l = -1, r = -1;
    for (int x = 0; x < I.width(); ++x)
      if (Ink(I, x, y)) {
        if (l < 0) l = x;
        r = x;
      }
    if (l < 0) continue;
    if (!bands.empty() && y - bands.back().Bottom <= 2) {
      TBand& b = bands.back();
      b.Bottom = y;
      b.Left = std::min(b.Left, l);
      b.Right = std::max(b.Right, r);
    } else {
      bands.push_back({y, y, l, r});
    }
  }
  return bands;
}

QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PrintedText, ImageAndPdfBreakTheSameLines) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetBounds(0, 0, 700, 300);
  auto* memo = new TfrxMemoView(band);
  memo->Font()->SetName(QStringLiteral("DejaVu Sans"));
  memo->Font()->SetSize(11);
  memo->SetBounds(20, 20, 260, 200);
  memo->SetHAlign(haBlock);
  memo->SetLineSpacing(6);  // lines well apart, for counting them in the pictures
  memo->SetText(
      QStringLiteral("Устройство принято в ремонт без видимых повреждений корпуса. Клиент предупреждён, что "
                     "диагностика может занять до трёх рабочих дней, а замена дисплея выполняется после "
                     "согласования стоимости."));
  const QStringList expected = memo->WrapText(true).split(QStringLiteral("\r\n"));
  ASSERT_GE(expected.size(), 4);

  // The screen: an image at 96 pixels per inch.
  QImage screen(320, 260, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter p(&screen);
    memo->Draw(&p, 1, 1, 0, 0);
  }

  // The printer: the PDF printer at its own resolution.
  TfrxPrinter printer(frxPdfPrinterName(), String());
  printer.Init();
  printer.SetPrintParams(9, 0, 0, poPortrait, DMBIN_AUTO, 0, 1);
  const QString pdf = dir.filePath(QStringLiteral("memo.pdf"));
  printer.SetFileName(pdf);
  ASSERT_TRUE(printer.BeginDoc());
  printer.BeginPage();
  {
    TCanvasPainter painter(printer.Canvas());
    ASSERT_TRUE(painter);
    const double scale = printer.DPI().x() / 96.0;
    memo->SetIsPrinting(true);
    memo->SetPrintScale(1);
    memo->Draw(painter.Get(), scale, scale, 0, 0);
    memo->SetIsPrinting(false);
  }
  printer.EndPage();
  printer.EndDoc();

  // The words of each printed line are the layout's lines.
  QStringList printed;
  for (const QString& l : RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                              .split(QLatin1Char('\n'))) {
    const QString words = l.simplified();
    if (!words.isEmpty()) printed << words;
  }
  QStringList laidOut;
  for (const QString& l : expected) laidOut << l.simplified();
  EXPECT_EQ(printed, laidOut);

  // The page rendered back at 96 pixels per inch shows the lines where the
  // image has them, each as long.
  RunTool(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
       QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
       QStringLiteral("320"), QStringLiteral("-H"), QStringLiteral("260"), pdf, dir.filePath(QStringLiteral("page"))});
  QImage paper(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(paper.isNull());
  paper = paper.convertToFormat(QImage::Format_RGB32);
  const QString keep = QStringLiteral(QUORVEL_PICTURES_DIR);
  QDir().mkpath(keep);
  screen.save(keep + QStringLiteral("/memo_screen.png"));
  paper.save(keep + QStringLiteral("/memo_pdf.png"));
  const auto a = Bands(screen), b = Bands(paper);
  ASSERT_EQ(a.size(), size_t(expected.size()));
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].Top, b[i].Top, 2) << i;
    EXPECT_NEAR(a[i].Left, b[i].Left, 2) << i;
    EXPECT_NEAR(a[i].Right, b[i].Right, 2) << i;
  }
}
