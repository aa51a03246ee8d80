// reportrun: builds a report file from data into prepared pages and shows
// what came of it: the errors of the build, the pages and the time taken;
// saves the prepared pages, prints them into a PDF file through the printer
// layer or draws them into PNG images.
//
//   reportrun cash.fr3 --csv kassaReport=rows.csv --value dateFrom=2024-03-01
//             --value dateTo=2024-03-31 --fp3 out.fp3 --pdf out.pdf
//   reportrun order.fr3 --png page           page1.png, page2.png, ...
//   reportrun order.fr3 --save copy.fr3      the report written back
//   reportrun cash.fr3 --csv kassaReport=rows.csv --progress
//             the progress window counts the pages while the report builds
//   reportrun cash.fr3 --csv kassaReport=rows.csv --show
//             the preview window opens at once and fills while it builds
//   reportrun cash.fr3 --csv kassaReport=rows.csv --pdf out.pdf --pdf-through-qt
//             the PDF written by Qt's own PDF engine instead of the
//             program's writer (a peer to compare with)
//
// --csv NAME=FILE gives the report a data source NAME read from a CSV file
// (see CsvDataSet.h); --value NAME=TEXT answers the report's request for a
// value NAME; --locale NAME formats numbers, money and dates as that locale
// does (ru_RU as in the shop; the machine's own without it). The exit code
// is 0 for a finished build, 1 for errors and 3 for a build that was stopped
// before its end.

#include "CsvDataSet.h"

#include "platform/print/Printers.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "preview/PreviewFactories.h"
#include "preview/PreviewPages.h"
#include "preview/PreviewScriptBindings.h"
#include "report/Engine.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

void Print(const String& Line) { std::printf("%s\n", Line.toUtf8().constData()); }

// The values of every "--Name VALUE" pair.
QStringList Options(const QStringList& Args, const char* Name) {
  QStringList values;
  for (int i = 0; i + 1 < Args.size(); ++i)
    if (Args.at(i) == QLatin1String(Name)) values << Args.at(i + 1);
  return values;
}

String Option(const QStringList& Args, const char* Name) {
  const QStringList values = Options(Args, Name);
  return values.isEmpty() ? String() : values.last();
}

bool SplitPair(const String& Pair, String& Name, String& Value) {
  const int eq = int(Pair.indexOf(QLatin1Char('=')));
  if (eq <= 0) return false;
  Name = Pair.left(eq);
  Value = Pair.mid(eq + 1);
  return true;
}

void PrintPdf(TfrxPreviewPages& Pages, const String& FileName, const String& Title) {
  TfrxPrinter printer(frxPdfPrinterName(), String());
  printer.Init();
  printer.SetFileName(FileName);
  printer.SetTitle(Title);
  bool started = false;
  for (int i = 0; i < Pages.Count(); ++i) {
    TfrxReportPage* page = Pages.GetPage(i);
    printer.SetPrintParams(page->PaperSize(), page->PaperWidth(), page->PaperHeight(), page->Orientation(), DMBIN_AUTO,
                           0, 1);
    if (!started) {
      if (!printer.BeginDoc()) throw Exception(QStringLiteral("%1: the PDF printer does not start").arg(FileName));
      started = true;
    }
    printer.BeginPage();
    {
      TCanvasPainter painter(printer.Canvas());
      const double scaleX = printer.DPI().x() / 96.0, scaleY = printer.DPI().y() / 96.0;
      // The whole sheet is the area to draw (a painter without a clip would
      // count as a screen's worth of pixels only).
      const QPoint size = Pages.GetPageSize(i);
      painter.Get()->setClipRect(QRectF(0, 0, size.x() * scaleX, size.y() * scaleY));
      Pages.DrawPage(i, painter.Get(), scaleX, scaleY, 0, 0);
    }
    printer.EndPage();
    // As the print of the preview does: no page is kept once printed.
    Pages.ClearPageCache();
  }
  if (started) printer.EndDoc();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
    Print(
        QStringLiteral("usage: reportrun FILE [--csv NAME=FILE]... [--value NAME=TEXT]... [--locale NAME] "
                       "[--fp3 OUT.fp3] [--pdf OUT.pdf] [--png PREFIX] [--save OUT.fr3] [--progress] [--show]"));
    return 2;
  }
  const String file = args.first();
  if (const String locale = Option(args, "--locale"); !locale.isEmpty())
    FormatSettings = TFormatSettings::Create(QLocale(locale));

  // The data sources first: the report's bands find them by name as it loads.
  std::vector<std::unique_ptr<TCsvDataSet>> tables;
  std::vector<std::unique_ptr<TfrxDBDataset>> sources;
  for (const String& pair : Options(args, "--csv")) {
    String name, path;
    if (!SplitPair(pair, name, path)) {
      Print(QStringLiteral("--csv %1: NAME=FILE expected").arg(pair));
      return 2;
    }
    try {
      auto table = std::make_unique<TCsvDataSet>(nullptr);
      table->LoadFromFile(path);
      table->Open();
      auto source = std::make_unique<TfrxDBDataset>(nullptr);
      source->SetUserName(name);
      source->SetDataSet(table.get());
      Print(QStringLiteral("%1: %2 rows from %3").arg(name).arg(table->RecordCount()).arg(path));
      tables.push_back(std::move(table));
      sources.push_back(std::move(source));
    } catch (const Exception& e) {
      Print(e.Message());
      return 1;
    }
  }
  std::map<String, String> values;
  for (const String& pair : Options(args, "--value")) {
    String name, value;
    if (!SplitPair(pair, name, value)) {
      Print(QStringLiteral("--value %1: NAME=TEXT expected").arg(pair));
      return 2;
    }
    values[name.toUpper()] = value;
  }

  if (args.contains(QStringLiteral("--pdf-through-qt"))) frxPdfThroughQt = true;
  const bool progress = args.contains(QStringLiteral("--progress"));
  const bool show = args.contains(QStringLiteral("--show"));
  if (progress || show) {
    // The progress and preview windows are forms of the application.
    QApplication::setStyle(QStringLiteral("Fusion"));
    InitApplicationObjects();
    Application->Initialize();
    InstallPreviewFactories();
  }

  // A report's scripts see the dot-matrix and picture classes too.
  frxRegisterPreviewScriptBindings();
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  // The errors are printed here, not shown in a message box.
  report.EngineOptions()->SetNewSilentMode(simSilent);
  QElapsedTimer timer;
  timer.start();
  try {
    // By its name: the templates it names are found beside it.
    report.LoadFromFile(file, true);
  } catch (const Exception& e) {
    Print(QStringLiteral("%1: %2").arg(file, e.Message()));
    return 1;
  }
  Print(QStringLiteral("%1: %2 objects, loaded in %3 ms")
            .arg(file)
            .arg(report.AllObjects()->Count())
            .arg(timer.elapsed()));
  for (int i = 0; i < report.Errors()->Count(); ++i) Print(QStringLiteral("  ") + report.Errors()->Get(i));

  if (const String out = Option(args, "--save"); !out.isEmpty()) {
    TFileStream f(out, fmCreate);
    report.SaveToStream(&f);
    Print(QStringLiteral("saved %1").arg(out));
  }

  for (const auto& source : sources) report.DataSets()->Add(source.get());
  report.OnGetValue = [&values](const String& Name, Variant& Value) {
    // Asked for every expression that is no field: the few names given are
    // compared as they are, without an upper-case copy of each expression.
    for (const auto& [name, value] : values)
      if (name.size() == Name.size() && name.compare(Name, Qt::CaseInsensitive) == 0) {
        Value = value;
        return;
      }
  };
  report.SetOldStyleProgress(progress);
  report.SetShowProgress(true);
  timer.restart();
  bool built = false;
  try {
    if (show) {
      int ended = 0;
      report.OnEndDoc = [&](TObject*) { ++ended; };
      report.ShowReport(true);
      built = ended > 0 && report.Errors()->Count() == 0;
    } else {
      built = report.PrepareReport(true);
    }
  } catch (const Exception& e) {
    report.Errors()->Add(e.Message());
  }
  const qint64 buildMs = timer.elapsed();
  const bool stopped = report.Engine()->Stopped();
  for (int i = 0; i < report.Errors()->Count(); ++i) Print(QStringLiteral("  ") + report.Errors()->Get(i));
  const int errors = report.Errors()->Count();
  Print(QStringLiteral("%1: %2 pages built in %3 ms, %4%5")
            .arg(built ? QStringLiteral("built") : QStringLiteral("failed"))
            .arg(pages.Count())
            .arg(buildMs)
            .arg(errors == 0 ? QStringLiteral("no errors") : QStringLiteral("%1 errors").arg(errors))
            .arg(stopped ? QStringLiteral(", stopped before the end") : String()));

  try {
    if (const String fp3 = Option(args, "--fp3"); !fp3.isEmpty()) {
      pages.SaveToFile(fp3);
      Print(QStringLiteral("prepared pages saved into %1").arg(fp3));
    }
    if (const String pdf = Option(args, "--pdf"); !pdf.isEmpty()) {
      timer.restart();
      PrintPdf(pages, pdf, report.ReportOptions()->Name());
      Print(QStringLiteral("%1 pages printed into %2 in %3 ms").arg(pages.Count()).arg(pdf).arg(timer.elapsed()));
    }
    if (const String prefix = Option(args, "--png"); !prefix.isEmpty()) {
      for (int i = 0; i < pages.Count(); ++i) {
        const QPoint size = pages.GetPageSize(i);
        QImage image(size.x(), size.y(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
          QPainter p(&image);
          pages.DrawPage(i, &p, 1, 1, 0, 0);
        }
        const String name = QStringLiteral("%1%2.png").arg(prefix).arg(i + 1);
        image.save(name);
        Print(QStringLiteral("page %1 drawn into %2").arg(i + 1).arg(name));
      }
    }
  } catch (const Exception& e) {
    Print(e.Message());
    return 1;
  }
  if (!built || errors > 0) return 1;
  return stopped ? 3 : 0;
}
