// Fonts the PDF writer cannot embed as they come: a face Qt only stands in
// with (a size beyond its font engines: no tables, no family) and a font
// whose glyph location table does not ascend. Neither may crash the writer
// or make the file a multiple of the font; the damaged one is drawn as
// outlines, with a warning that names it.

#include "platform/print/PdfDevice.h"
#include "platform/print/paper/DrawnGlyphRun.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

namespace {

void PutBigEndian(QByteArray& Out, quint32 Value, int Bytes) {
  for (int k = Bytes - 1; k >= 0; --k) Out.append(char((Value >> (8 * k)) & 0xFF));
}

quint32 BigEndianAt(const QByteArray& T, int At, int Bytes) {
  quint32 v = 0;
  for (int k = 0; k < Bytes; ++k) v = (v << 8) | uchar(T[At + k]);
  return v;
}

// The face's tables as a font file, its glyph locations (long ones) made to
// jump back to the start at every other glyph: each even glyph then spans
// the whole glyph data.
QByteArray FontWithOverlappingGlyphs(const QRawFont& Raw, int& GlyphDataSize) {
  const char* const tags[] = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
  QByteArray head = Raw.fontTable("head");
  const QByteArray glyf = Raw.fontTable("glyf"), maxp = Raw.fontTable("maxp");
  const int glyphs = int(BigEndianAt(maxp, 4, 2));
  GlyphDataSize = int(glyf.size());
  QByteArray loca;
  for (int g = 0; g <= glyphs; ++g) PutBigEndian(loca, g % 2 ? 0 : quint32(glyf.size()), 4);
  head[50] = 0;
  head[51] = 1;  // long locations
  QByteArray out;
  const int n = int(std::size(tags));
  PutBigEndian(out, 0x00010000, 4);
  PutBigEndian(out, quint32(n), 2);
  PutBigEndian(out, 128, 2);  // search range for 10 tables: 8 * 16
  PutBigEndian(out, 3, 2);
  PutBigEndian(out, quint32(n * 16 - 128), 2);
  std::vector<QByteArray> data;
  for (const char* tag : tags)
    data.push_back(!qstrcmp(tag, "head") ? head : !qstrcmp(tag, "loca") ? loca : Raw.fontTable(tag));
  quint32 offset = 12 + 16 * quint32(n);
  for (int i = 0; i < n; ++i) {
    out.append(tags[i], 4);
    PutBigEndian(out, 0, 4);  // checksum: not checked by the reader
    PutBigEndian(out, offset, 4);
    PutBigEndian(out, quint32(data[size_t(i)].size()), 4);
    offset += (quint32(data[size_t(i)].size()) + 3) & ~3u;
  }
  for (const QByteArray& d : data) {
    out.append(d);
    while (out.size() % 4) out.append('\0');
  }
  return out;
}

// Draws Text in Raw as a glyph run, as report texts are drawn.
void DrawRun(QPainter& P, const QRawFont& Raw, const QString& Text, QPointF At) {
  QGlyphRun run;
  run.setRawFont(Raw);
  const QList<quint32> glyphs = Raw.glyphIndexesForString(Text);
  QList<QPointF> positions;
  for (const QPointF& a : Raw.advancesForGlyphIndexes(glyphs)) {
    positions.append(At);
    At += a;
  }
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  TfrxDrawnGlyphRun drawn(run);
  P.drawGlyphRun(QPointF(0, 0), run);
}

}  // namespace

// A PDF file of one A4 page at 72 dpi, open to draw on.
class PdfFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::EnsureApplication();
    ASSERT_TRUE(pdf.Open(file, QStringLiteral("fonts")));
    pdf.NewPage(QSizeF(595.28, 841.89));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("fonts.pdf"));
  TfrxPdfDevice pdf{72};
};

TEST_F(PdfFontsTest, AFaceWithoutTablesIsDrawnWithoutReadingItsFamily) {
  {
    QPainter p(&pdf);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(100000);  // beyond every font engine: Qt stands in with boxes
    p.setFont(font);
    p.drawText(QPointF(10, 10), QStringLiteral("DMP"));
    QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    DrawRun(p, raw, QStringLiteral("DMP"), QPointF(10, 20));
  }
  EXPECT_TRUE(pdf.Close()) << pdf.Error().toStdString();
  EXPECT_TRUE(pdf.Warnings().isEmpty());
}

TEST_F(PdfFontsTest, AFontWithGlyphsThatOverlapIsDrawnAsOutlinesWithAWarning) {
  QFont base(QStringLiteral("Arial"));
  base.setPixelSize(20);
  int glyphData = 0;
  const QByteArray damaged = FontWithOverlappingGlyphs(QRawFont::fromFont(base), glyphData);
  QRawFont raw(damaged, 20);
  ASSERT_TRUE(raw.isValid());
  ASSERT_GT(glyphData, 10000);
  {
    QPainter p(&pdf);
    p.setPen(Qt::black);
    // Many distinct glyphs: embedded as they were, each even one would carry
    // the whole glyph data.
    QString all;
    for (char16_t c = 0x21; c < 0x7F; ++c) all.append(QChar(c));
    for (int line = 0; line < 4; ++line) DrawRun(p, raw, all.mid(line * 24, 24), QPointF(20, 40 + 30 * line));
  }
  ASSERT_TRUE(pdf.Close()) << pdf.Error().toStdString();
  ASSERT_EQ(pdf.Warnings().size(), 1);
  EXPECT_TRUE(pdf.Warnings()[0].contains(QStringLiteral("damaged glyph location table")))
      << pdf.Warnings()[0].toStdString();
  // Outlines, not a font: the file stays far below the glyph data.
  EXPECT_LT(QFileInfo(file).size(), glyphData) << QFileInfo(file).size();

  // The text still shows.
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int y = 20; y < 160; ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 500);
}
