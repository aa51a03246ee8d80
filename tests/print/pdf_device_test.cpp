// The PDF writer as poppler reads it back: pages of their own sizes, texts
// of embedded TrueType fonts that copy as the characters drawn (Cyrillic
// included, through QPainter's texts and through glyph runs), fills, lines,
// clips and images where they were drawn.

#include "platform/print/PdfDevice.h"
#include "platform/print/paper/DrawnGlyphRun.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString PdfToolOutput(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Page Page of the file at Dpi, in colour.
QImage PdfPageImage(const QString& File, int Page, int Dpi, const QString& Dir) {
  const QString stem = Dir + QStringLiteral("/page");
  const QString n = QString::number(Page);
  PdfToolOutput(QStringLiteral("pdftoppm"),
                {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-r"), QString::number(Dpi),
                 QStringLiteral("-singlefile"), QStringLiteral("-png"), File, stem});
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(PdfDevice, WritesWhatPopplerReadsBack) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  TfrxPdfDevice pdf(1200);
  ASSERT_TRUE(pdf.Open(file, QStringLiteral("Акт приёма")));
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(QColor(0, 0, 255));
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) picture.setPixel(x, y, qRgba(0, 0, 0, 0));  // the right half clear
  {
    pdf.NewPage(QSizeF(595.28, 841.89));  // A4
    QPainter p(&pdf);
    EXPECT_EQ(pdf.width(), 9921);  // 210 mm at 1200 dpi
    EXPECT_EQ(pdf.devType(), int(QInternal::Printer));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(1200, 1200), QStringLiteral("Квитанция №12 Ёлка"));
    // A run of glyphs, as the report's texts are drawn.
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(200);  // 12 points at 1200 dpi
    const QString runText = QStringLiteral("Сумма итого");
    QGlyphRun run;
    run.setRawFont(raw);
    const QList<quint32> glyphs = raw.glyphIndexesForString(runText);
    QList<QPointF> positions;
    QPointF at(1200, 2400);
    for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs)) {
      positions.append(at);
      at += a;
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    {
      TfrxDrawnGlyphRun drawn(run);
      p.drawGlyphRun(QPointF(0, 0), run);
    }
    // A red square, a black square clipped to its left half, a line, an
    // image whose right half is clear.
    p.fillRect(QRectF(1200, 3600, 1200, 1200), Qt::red);
    p.save();
    p.setClipRect(QRectF(3600, 3600, 600, 1200));
    p.fillRect(QRectF(3600, 3600, 1200, 1200), Qt::black);
    p.restore();
    p.setPen(QPen(Qt::green, 60));
    p.drawLine(QPointF(1200, 6000), QPointF(6000, 6000));
    p.drawImage(QRectF(6000, 3600, 2400, 1200), picture);
    // A hatched square, which QPainter draws into an image for the engine.
    p.fillRect(QRectF(6000, 6600, 1200, 1200), QBrush(Qt::black, Qt::DiagCrossPattern));
    // A glyph run turned a quarter up, as a text object at 90 degrees is
    // drawn: its ink stands in a column above its start.
    p.save();
    p.setPen(Qt::black);
    p.translate(1800, 9600);
    p.rotate(-90);
    p.translate(-1200, -2400);
    {
      TfrxDrawnGlyphRun drawn(run);
      p.drawGlyphRun(QPointF(0, 0), run);
    }
    p.restore();
    // The second page is A5 across.
    pdf.NewPage(QSizeF(595.28, 419.53));
    EXPECT_EQ(pdf.width(), 9921);
    EXPECT_EQ(pdf.height(), 6992);
    p.setPen(Qt::black);
    p.drawText(QPointF(1200, 1200), QStringLiteral("Вторая страница"));
  }
  ASSERT_TRUE(pdf.Close()) << pdf.Error().toStdString();

  const QString info = PdfToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                 QStringLiteral("-l"), QStringLiteral("2"), file});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595\\.28 x 841\\.89"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+595\\.28 x 419\\.53"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Акт приёма"))) << info.toStdString();

  // The texts copy as drawn, each on its page.
  const QString page1 = PdfToolOutput(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                       QStringLiteral("1"), QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(page1.contains(QStringLiteral("Квитанция №12 Ёлка"))) << page1.toStdString();
  EXPECT_TRUE(page1.contains(QStringLiteral("Сумма итого"))) << page1.toStdString();
  EXPECT_FALSE(page1.contains(QStringLiteral("Вторая")));
  const QString page2 =
      PdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                  QStringLiteral("2"), file, QStringLiteral("-")});
  EXPECT_TRUE(page2.contains(QStringLiteral("Вторая страница"))) << page2.toStdString();

  // One embedded TrueType font, a subset, with its map to the characters.
  const QString fonts = PdfToolOutput(QStringLiteral("pdffonts"), {file});
  EXPECT_TRUE(fonts.contains(
      QRegularExpression(QStringLiteral("\\+LiberationSans\\S*\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))))
      << fonts.toStdString();

  // At 100 dpi a device pixel is 1/12 of an image pixel.
  const QImage shown = PdfPageImage(file, 1, 100, dir.path());
  ASSERT_FALSE(shown.isNull());
  auto at = [&shown](int X, int Y) { return QColor(shown.pixel(X / 12, Y / 12)); };
  EXPECT_EQ(at(1800, 4200), QColor(Qt::red));
  EXPECT_EQ(at(3900, 4200), QColor(Qt::black));  // inside the clip
  EXPECT_EQ(at(4500, 4200), QColor(Qt::white));  // outside it
  EXPECT_EQ(at(3000, 6000), QColor(Qt::green));
  EXPECT_EQ(at(6600, 4200), QColor(Qt::blue));
  EXPECT_EQ(at(7800, 4200), QColor(Qt::white));  // the image's clear half
  // The texts' ink lies where they were drawn: above their baselines.
  int ink = 0;
  for (int x = 1200; x < 3600; x += 12)
    for (int y = 1000; y < 1200; y += 12) ink += qGray(at(x, y).rgb()) < 128;
  EXPECT_GT(ink, 20);
  // The turned run: ink between x 1600 and 1800, from y 9600 up to about
  // 7700, none to its right or beyond its end.
  auto inkIn = [&at](int X0, int X1, int Y0, int Y1) {
    int n = 0;
    for (int x = X0; x < X1; x += 12)
      for (int y = Y0; y < Y1; y += 12) n += qGray(at(x, y).rgb()) < 128;
    return n;
  };
  EXPECT_GT(inkIn(1560, 1800, 8000, 9600), 40);
  EXPECT_EQ(inkIn(1900, 2400, 7000, 9700), 0);
  EXPECT_EQ(inkIn(1400, 1900, 6400, 7000), 0);
  // The hatching (fine lines of device pixels): the square greyed, not
  // black.
  long grey = 0, pixels = 0;
  for (int x = 6000; x < 7200; x += 12)
    for (int y = 6600; y < 7800; y += 12, ++pixels) grey += qGray(at(x, y).rgb());
  EXPECT_LT(grey / pixels, 250);
  EXPECT_GT(grey / pixels, 60);
}

TEST(PdfDevice, AFileThatCannotBeWrittenIsRefused) {
  TfrxPdfDevice pdf;
  EXPECT_FALSE(pdf.Open(QStringLiteral("/nonexistent/dir/out.pdf"), QString()));
  EXPECT_FALSE(pdf.Error().isEmpty());
  EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent/dir/out.pdf")));
}

// A file whose writing fails says so when it closes; a device is not
// removed for it.
TEST(PdfDevice, AWriteThatFailsIsReported) {
  UiTest::EnsureApplication();
  const QString full = QStringLiteral("/dev/full");
  if (!QFile::exists(full)) GTEST_SKIP() << "no /dev/full on this machine";
  TfrxPdfDevice pdf;
  ASSERT_TRUE(pdf.Open(full, QString()));
  pdf.NewPage(QSizeF(100, 100));
  {
    QPainter p(&pdf);
    p.fillRect(QRectF(0, 0, 100, 100), Qt::black);
  }
  EXPECT_FALSE(pdf.Close());
  EXPECT_FALSE(pdf.Error().isEmpty());
  EXPECT_TRUE(QFile::exists(full));
}

TEST(PdfDevice, AnAbortedFileIsRemoved) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("gone.pdf"));
  TfrxPdfDevice pdf;
  ASSERT_TRUE(pdf.Open(file, QString()));
  pdf.NewPage(QSizeF(100, 100));
  {
    QPainter p(&pdf);
    p.fillRect(QRectF(0, 0, 100, 100), Qt::black);
  }
  pdf.Abort();
  EXPECT_FALSE(QFile::exists(file));
}
