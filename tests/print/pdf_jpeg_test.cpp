// A photo of a picture object goes into the PDF as the JPEG file it was
// loaded from, not decoded and deflated again; a PNG's pixels, and a JPEG a
// reader could not take as it is, are embedded decoded.

#include "platform/print/PdfDocument.h"
#include "platform/print/Printers.h"
#include "platform/ui/Canvas.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/Pages.h"
#include "report/Picture.h"
#include "report/Report.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString PdfImagesList(const QString& File) {
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray Encoded(const char* Format, int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.setPixel(x, y, qRgb(x * 255 / W, y * 255 / H, 90));
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, Format, 85);
  return out;
}

// The picture printed into a PDF file at dir/name.
QString PrintPicture(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Data, TfrxPicture::TKind Kind) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetBounds(0, 0, 700, 400);
  auto* view = new TfrxPictureView(band);
  view->SetBounds(20, 20, 300, 200);
  view->Picture()->LoadFromBytes(Data, Kind);
  TfrxPrinter printer(frxPdfPrinterName(), String());
  printer.Init();
  printer.SetPrintParams(9, 0, 0, poPortrait, DMBIN_AUTO, 0, 1);
  const QString pdf = Dir.filePath(Name);
  printer.SetFileName(pdf);
  if (!printer.BeginDoc()) return {};
  printer.BeginPage();
  {
    TCanvasPainter painter(printer.Canvas());
    const double scale = printer.DPI().x() / 96.0;
    view->SetIsPrinting(true);
    view->Draw(painter.Get(), scale, scale, 0, 0);
    view->SetIsPrinting(false);
  }
  printer.EndPage();
  printer.EndDoc();
  return pdf;
}

}  // namespace

TEST(PdfJpeg, APhotoGoesInAsItsFile) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  const QByteArray jpeg = Encoded("JPEG", 320, 200);
  const QString pdf = PrintPicture(dir, QStringLiteral("photo.pdf"), jpeg, TfrxPicture::pkJPEG);
  const QString list = PdfImagesList(pdf);
  // page num type width height color comp bpc enc ...
  EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("image\\s+320\\s+200\\s+rgb\\s+3\\s+8\\s+jpeg")))) << qPrintable(list);
  // The file's bytes are in the PDF whole.
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains(jpeg));

  // A PNG is embedded as its pixels.
  const QString png =
      PrintPicture(dir, QStringLiteral("png.pdf"), Encoded("PNG", 320, 200), TfrxPicture::pkPNG);
  EXPECT_TRUE(PdfImagesList(png).contains(QRegularExpression(QStringLiteral("image\\s+320\\s+200\\s+rgb\\s+3\\s+8\\s+image"))))
      << qPrintable(PdfImagesList(png));
}

TEST(PdfJpeg, OnlyFramesAReaderTakesAsTheyAreAreEmbeddedWhole) {
  UiTest::EnsureApplication();
  QTemporaryDir dir;
  TfrxPdfDocument doc;
  ASSERT_TRUE(doc.Open(dir.filePath(QStringLiteral("x.pdf")), QStringLiteral("x")));
  doc.BeginPage(100, 100);
  const QByteArray jpeg = Encoded("JPEG", 16, 8);
  EXPECT_GE(doc.JpegIndex(jpeg), 0);
  EXPECT_EQ(doc.JpegIndex(jpeg), doc.JpegIndex(QByteArray(jpeg)));  // the same file once
  QByteArray twelveBit = jpeg;
  const int sof = int(twelveBit.indexOf("\xFF\xC0"));
  ASSERT_GT(sof, 0);
  twelveBit[sof + 4] = char(12);
  QByteArray lossless = jpeg;
  lossless[sof + 1] = char(0xC3);
  for (const QByteArray& refused :
       {twelveBit, lossless, jpeg.left(sof), QByteArray("\xFF\xD8\xFF"), QByteArray(), Encoded("PNG", 4, 4)})
    EXPECT_EQ(doc.JpegIndex(refused), -1);
  doc.EndPage();
  EXPECT_TRUE(doc.Close());
}
