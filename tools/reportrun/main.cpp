// reportrun: loads a report file and shows what the report engine makes of
// it: the problems met while loading, the objects per page, the time taken;
// saves it again, and draws its pages as designed (backgrounds, frames,
// texts laid out, lines and pictures) into PNG images or a PDF file through
// the printer layer.
//
//   reportrun order.fr3                      summary and load problems
//   reportrun order.fr3 --save copy.fr3      the report written back
//   reportrun order.fr3 --png page           page1.png, page2.png, ...
//   reportrun order.fr3 --pdf order.pdf      every page on the PDF printer

#include "platform/print/Printers.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Canvas.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

void Print(const String& Line) { std::printf("%s\n", Line.toUtf8().constData()); }

std::vector<TfrxReportPage*> Pages(TfrxReport& Report) {
  std::vector<TfrxReportPage*> pages;
  for (int i = 0; i < Report.Objects()->Count(); ++i)
    if (auto* p = dynamic_cast<TfrxReportPage*>(static_cast<TfrxComponent*>(Report.Objects()->Items(i))))
      pages.push_back(p);
  return pages;
}

// The page's background and every view on it, at the device's scale.
void DrawPage(TfrxReportPage* Page, QPainter* Painter, double Scale) {
  Page->Draw(Painter, Scale, Scale, 0, 0);
  const double ox = Scale * Page->LeftMargin() * fr01cm, oy = Scale * Page->TopMargin() * fr01cm;
  TList* all = Page->AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* v = dynamic_cast<TfrxView*>(static_cast<TfrxComponent*>(all->Items(i))))
      if (v->Visible()) v->Draw(Painter, Scale, Scale, ox, oy);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
    Print(QStringLiteral("usage: reportrun FILE [--save OUT] [--png PREFIX] [--pdf OUT.pdf]"));
    return 2;
  }
  auto option = [&](const char* Name) {
    const int i = int(args.indexOf(QLatin1String(Name)));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : String();
  };
  TfrxReport report(nullptr);
  QElapsedTimer timer;
  timer.start();
  try {
    TFileStream in(args.first(), fmOpenRead | fmShareDenyWrite);
    report.LoadFromStream(&in);
  } catch (const Exception& e) {
    Print(QStringLiteral("%1: %2").arg(args.first(), e.Message()));
    return 1;
  }
  const qint64 loadMs = timer.elapsed();
  const auto pages = Pages(report);
  Print(QStringLiteral("%1: %2 objects on %3 pages, loaded in %4 ms")
            .arg(args.first())
            .arg(report.AllObjects()->Count())
            .arg(pages.size())
            .arg(loadMs));
  for (int i = 0; i < report.Errors()->Count(); ++i) Print(QStringLiteral("  ") + report.Errors()->Get(i));

  if (const String out = option("--save"); !out.isEmpty()) {
    timer.restart();
    TFileStream f(out, fmCreate);
    report.SaveToStream(&f);
    Print(QStringLiteral("saved %1 in %2 ms").arg(out).arg(timer.elapsed()));
  }
  if (const String prefix = option("--png"); !prefix.isEmpty()) {
    for (size_t i = 0; i < pages.size(); ++i) {
      QImage image(int(pages[i]->Width()), int(pages[i]->Height()), QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter p(&image);
        DrawPage(pages[i], &p, 1);
      }
      const String name = QStringLiteral("%1%2.png").arg(prefix).arg(i + 1);
      image.save(name);
      Print(QStringLiteral("page %1 drawn into %2").arg(i + 1).arg(name));
    }
  }
  if (const String pdf = option("--pdf"); !pdf.isEmpty()) {
    TfrxPrinter printer(frxPdfPrinterName(), String());
    printer.Init();
    printer.SetFileName(pdf);
    printer.SetTitle(report.ReportOptions()->Name());
    bool started = false;
    for (TfrxReportPage* page : pages) {
      printer.SetPrintParams(page->PaperSize(), page->PaperWidth(), page->PaperHeight(), page->Orientation(),
                             DMBIN_AUTO, 0, 1);
      if (!started) {
        if (!printer.BeginDoc()) return 1;
        started = true;
      }
      printer.BeginPage();
      TCanvasPainter painter(printer.Canvas());
      page->SetIsPrinting(true);
      DrawPage(page, painter.Get(), printer.DPI().x() / 96.0);
      page->SetIsPrinting(false);
      printer.EndPage();
    }
    if (started) printer.EndDoc();
    Print(QStringLiteral("printed %1 pages into %2").arg(pages.size()).arg(pdf));
  }
  return 0;
}
