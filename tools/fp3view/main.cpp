// Draws one page of a prepared-report file into an image at 96 pixels per
// inch:
//
//   fp3view FILE PAGE OUT.png        (PAGE counts from 1)
//
// A file that cannot be read, or a page it does not have, is reported on
// the error output with exit code 1.

#include "preview/DMPClass.h"
#include "preview/PreviewPages.h"
#include "report/Report.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: fp3view FILE PAGE OUT.png\n");
    return 2;
  }
  frxRegisterReportClasses();
  frxRegisterDMPClasses();
  const String file = String::fromLocal8Bit(argv[1]);
  bool ok = false;
  const int page = String::fromLocal8Bit(argv[2]).toInt(&ok);
  const String out = String::fromLocal8Bit(argv[3]);
  try {
    TfrxReport report(nullptr);
    TfrxPreviewPages pages(&report);
    pages.LoadFromFile(file, true);
    if (!ok || page < 1 || page > pages.GetCount()) {
      std::fprintf(stderr, "%s: no page %s (the file has %d)\n", argv[1], argv[2], pages.GetCount());
      return 1;
    }
    const QPoint size = pages.GetPageSize(page - 1);
    QImage image(std::max(size.x(), 1), std::max(size.y(), 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      pages.DrawPage(page - 1, &painter, 1, 1, 0, 0);
    }
    if (!image.save(out, "PNG")) {
      std::fprintf(stderr, "%s: cannot write the image\n", argv[3]);
      return 1;
    }
    std::printf("%s: page %d of %d, %d x %d, \"%s\"\n", argv[1], page, pages.GetCount(), image.width(), image.height(),
                report.ReportOptions()->Name().toUtf8().constData());
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.Message().toUtf8().constData());
    return 1;
  }
  return 0;
}
