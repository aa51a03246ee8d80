// printers: lists the printers the report engine can print on (the system's
// print queues, the PDF printer, and the virtual printer when there is no
// printer at all), with the current one marked, and prints a test page.
//
//   printers                      the list
//   printers --no-pdf             the list without the PDF printer
//   printers --test-page out.pdf  one A4 test page on the PDF printer

#include "platform/print/Printers.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

void Print(const String& Line) { std::printf("%s\n", Line.toUtf8().constData()); }

int TestPage(const String& FileName) {
  TfrxPrinter printer(frxPdfPrinterName(), String());
  printer.Init();
  printer.SetPrintParams(9, 0, 0, poPortrait, DMBIN_AUTO, 0, 1);
  printer.SetTitle(QStringLiteral("Test page"));
  printer.SetFileName(FileName);
  if (!printer.BeginDoc()) return 1;
  printer.BeginPage();
  TCanvas* c = printer.Canvas();
  const double dots = printer.DPI().x() / 25.4;  // per millimetre
  auto mm = [&](double V) { return int(V * dots); };
  c->Pen()->SetWidth(mm(0.5));
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(mm(10), mm(10), mm(200), mm(287));
  c->Font()->SetName(QStringLiteral("Arial"));
  c->Font()->SetSize(20);
  c->TextOut(mm(20), mm(20), QStringLiteral("Quorvel test page"));
  c->Font()->SetSize(11);
  c->TextOut(mm(20), mm(35),
             QStringLiteral("Paper: A4, %1 x %2 mm, %3 dpi")
                 .arg(printer.PaperWidth())
                 .arg(printer.PaperHeight())
                 .arg(printer.DPI().x()));
  printer.EndPage();
  printer.EndDoc();
  Print(QStringLiteral("Test page written to %1").arg(FileName));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const int page = int(args.indexOf(QStringLiteral("--test-page")));
  if (page >= 0) {
    if (page + 1 >= args.size()) {
      Print(QStringLiteral("usage: printers [--no-pdf] [--test-page FILE.pdf]"));
      return 2;
    }
    return TestPage(args.at(page + 1));
  }
  TfrxPrinters printers(!args.contains(QStringLiteral("--no-pdf")));
  for (int i = 0; i < printers.Count(); ++i) {
    TfrxCustomPrinter* p = printers.Items(i);
    const bool virtualOne = !printers.HasPhysicalPrinters();
    Print(QStringLiteral("%1 %2%3")
              .arg(i == printers.PrinterIndex() ? QLatin1Char('*') : QLatin1Char(' '))
              .arg(p->Name())
              .arg(virtualOne ? QStringLiteral(" (virtual)") : String()));
  }
  return 0;
}
