// The PDF writer joins the frames of a table's cells: the shared sides of
// neighbouring cells are written once and the edges along a row or a
// column as one line, while texts between them stay one text object. The
// page still shows what a picture of the same drawing shows, a fill drawn
// over lines included.

#include "platform/print/PdfDevice.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString PopplerOutput(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The content of the file's first page (its first deflated stream).
QByteArray FirstContent(const QString& File) {
  QFile f(File);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = f.readAll();
  const QRegularExpression head(QStringLiteral("/Filter/FlateDecode/Length (\\d+)>>\nstream\n"));
  const QRegularExpressionMatch m = head.match(QString::fromLatin1(data));
  if (!m.hasMatch()) return {};
  QByteArray zipped = data.mid(m.capturedEnd(), m.captured(1).toInt());
  // qUncompress reads the size first, big-endian.
  const quint32 size = 1 << 24;
  zipped.prepend(char(size & 0xFF)).prepend(char((size >> 8) & 0xFF)).prepend(char((size >> 16) & 0xFF)).prepend(char(size >> 24));
  return qUncompress(zipped);
}

// A table of Rows x Columns cells of 120 x 30 pixels from (40, 40), each
// framed by its four sides and holding its number; then a red box over the
// corner of the second row's first two cells.
void DrawTable(QPainter& P, double Scale, int Rows, int Columns) {
  P.scale(Scale, Scale);
  QPen pen(Qt::black, 1);
  pen.setCosmetic(false);
  P.setPen(pen);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(14);
  P.setFont(font);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      const QRectF cell(40 + c * 120, 40 + r * 30, 120, 30);
      P.drawLine(cell.topLeft(), cell.topRight());
      P.drawLine(cell.bottomLeft(), cell.bottomRight());
      P.drawLine(cell.topLeft(), cell.bottomLeft());
      P.drawLine(cell.topRight(), cell.bottomRight());
      P.drawText(cell.topLeft() + QPointF(8, 20), QStringLiteral("ячейка %1").arg(r * Columns + c + 1));
    }
  P.fillRect(QRectF(100, 60, 120, 20), Qt::red);
}

}  // namespace

TEST(PdfFrames, SharedSidesAreWrittenOnceAndEdgesJoined) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("table.pdf"));
  const int rows = 4, columns = 3;
  {
    TfrxPdfDevice pdf(1200);
    ASSERT_TRUE(pdf.Open(file, QStringLiteral("Таблица")));
    pdf.NewPage(QSizeF(595.28, 841.89));
    QPainter p(&pdf);
    DrawTable(p, 1200 / 96.0, rows, columns);
    p.end();
    ASSERT_TRUE(pdf.Close()) << qPrintable(pdf.Error());
  }
  const QByteArray content = FirstContent(file);
  ASSERT_FALSE(content.isEmpty());
  // 48 sides drawn; the first row's lines are cut by the red box (drawn
  // over them, so they are written before it), the rest join: one line a
  // row edge and a column edge of each part.
  const qsizetype lines = content.count(" l\n");
  EXPECT_LE(lines, 2 * (rows + 1 + columns + 1)) << content.constData();
  EXPECT_GE(lines, rows + 1 + columns + 1);
  // The texts of all the cells in one text object.
  EXPECT_EQ(content.count("BT\n"), 1) << content.constData();
  EXPECT_EQ(content.count(" TJ\n"), rows * columns);

  QStringList expected;
  for (int i = 1; i <= rows * columns; ++i) expected << QStringLiteral("ячейка %1").arg(i);
  const QString text = PopplerOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  for (const QString& cell : expected) EXPECT_TRUE(text.contains(cell)) << qPrintable(cell);

  // The page at 96 dpi beside the same drawing in a picture: the lines and
  // the box where the picture has them.
  PopplerOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"),
                                             QStringLiteral("-png"), file, dir.filePath(QStringLiteral("page"))});
  const QImage paper = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(paper.isNull());
  QImage picture(paper.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    DrawTable(p, 1, rows, columns);
  }
  auto dark = [](const QImage& I, int X, int Y) { return qGray(I.pixel(X, Y)) < 160 && qRed(I.pixel(X, Y)) < 160; };
  auto red = [](const QImage& I, int X, int Y) {
    const QRgb c = I.pixel(X, Y);
    return qRed(c) > 200 && qGreen(c) < 80;
  };
  // Along every edge, between the cells' texts.
  for (int r = 0; r <= rows; ++r)
    for (int x = 45; x < 40 + columns * 120; x += 7) {
      const int y = 40 + r * 30;
      const bool covered = y > 60 && y < 80 && x >= 100 && x < 220;
      EXPECT_EQ(red(paper, x, y) || red(paper, x, y - 1), covered) << x << "," << y;
      if (!covered) { EXPECT_TRUE(dark(paper, x, y) || dark(paper, x, y - 1)) << x << "," << y; }
    }
  for (int c = 0; c <= columns; ++c)
    for (int y = 45; y < 40 + rows * 30; y += 5) {
      const int x = 40 + c * 120;
      if (y > 58 && y < 82 && x > 98 && x < 222) continue;
      EXPECT_TRUE(dark(paper, x, y) || dark(paper, x - 1, y)) << x << "," << y;
    }
  // The box covers the line it was drawn over.
  EXPECT_TRUE(red(paper, 160, 70) && red(picture, 160, 70));
}
