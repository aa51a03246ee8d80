// Characters the text object's font lacks (the rouble sign in Arial's
// stand-in) are drawn with the glyph of the font Qt falls back to: on paper
// they stay text of an embedded font, where the screen shows them too.

#include "platform/print/Printers.h"
#include "platform/ui/Canvas.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString RunPoppler(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The columns holding ink in the rows of a rectangle: the leftmost and the
// rightmost, -1 when there is none.
std::pair<int, int> InkColumns(const QImage& I, const QRect& R) {
  int l = -1, r = -1;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x)
      if (qGray(I.pixel(x, y)) < 128) {
        if (l < 0 || x < l) l = x;
        r = std::max(r, x);
      }
  return {l, r};
}

}  // namespace

TEST(FallbackGlyphs, ACharacterTheFontLacksIsPrintedAsTextOfTheFallbackFont) {
  UiTest::EnsureApplication();
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(20);
  const QRawFont raw = QRawFont::fromFont(arial);
  ASSERT_TRUE(raw.isValid());
  if (raw.supportsCharacter(QChar(0x20BD))) GTEST_SKIP() << "this machine's Arial has the rouble sign";

  QTemporaryDir dir;
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetBounds(0, 0, 700, 300);
  // A right-aligned amount, as the cash report prints them, and a line that
  // goes on after the sign.
  const QString amount = QStringLiteral("12 345,67 ₽");
  const QString words = QStringLiteral("Итого ₽ к оплате");
  auto* right = new TfrxMemoView(band);
  right->Font()->SetName(QStringLiteral("Arial"));
  right->Font()->SetSize(14);
  right->SetBounds(20, 20, 200, 30);
  right->SetHAlign(haRight);
  right->SetText(amount);
  auto* left = new TfrxMemoView(band);
  left->Font()->SetName(QStringLiteral("Arial"));
  left->Font()->SetSize(14);
  left->SetBounds(20, 70, 260, 30);
  left->SetText(words);

  QImage screen(320, 120, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter p(&screen);
    right->Draw(&p, 1, 1, 0, 0);
    left->Draw(&p, 1, 1, 0, 0);
  }

  TfrxPrinter printer(frxPdfPrinterName(), String());
  printer.Init();
  printer.SetPrintParams(9, 0, 0, poPortrait, DMBIN_AUTO, 0, 1);
  const QString pdf = dir.filePath(QStringLiteral("amount.pdf"));
  printer.SetFileName(pdf);
  ASSERT_TRUE(printer.BeginDoc());
  printer.BeginPage();
  {
    TCanvasPainter painter(printer.Canvas());
    ASSERT_TRUE(painter);
    const double scale = printer.DPI().x() / 96.0;
    for (TfrxMemoView* memo : {right, left}) {
      memo->SetIsPrinting(true);
      memo->SetPrintScale(1);
      memo->Draw(painter.Get(), scale, scale, 0, 0);
      memo->SetIsPrinting(false);
    }
  }
  printer.EndPage();
  printer.EndDoc();

  // The sign is text: it copies and searches with the rest.
  const QString text = RunPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(amount)) << qPrintable(text);
  EXPECT_TRUE(text.contains(words)) << qPrintable(text);
  // Its font is embedded beside the text's own, both cut down to their glyphs.
  const QStringList fonts =
      RunPoppler(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(fonts.size(), 2) << qPrintable(fonts.join(QLatin1Char('\n')));
  for (const QString& f : fonts) {
    EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")))) << qPrintable(f);
    EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+yes\\s+yes")))) << qPrintable(f);
  }

  // The paper shows the sign where the screen does.
  RunPoppler(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
              QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
              QStringLiteral("-W"), QStringLiteral("320"), QStringLiteral("-H"), QStringLiteral("120"), pdf,
              dir.filePath(QStringLiteral("page"))});
  QImage paper(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(paper.isNull());
  paper = paper.convertToFormat(QImage::Format_RGB32);
  for (const QRect& line : {QRect(20, 20, 201, 30), QRect(20, 70, 261, 30)}) {
    const auto a = InkColumns(screen, line), b = InkColumns(paper, line);
    ASSERT_GE(a.first, 0);
    EXPECT_NEAR(a.first, b.first, 2);
    EXPECT_NEAR(a.second, b.second, 2);
  }
  // The sign's own columns (the last of the amount) hold ink on both.
  const QRect sign(190, 20, 30, 30);
  EXPECT_GE(InkColumns(screen, sign).first, 0);
  EXPECT_GE(InkColumns(paper, sign).first, 0);
}
