/*
 * Turns prepared pages into a PDF by drawing them on a printer object that writes to a file. Start
 * creates and prepares the printer, then each page goes through StartPage, ExportObject for its
 * objects and FinishPage, and Finish closes the document and frees the printer. The document
 * itself opens only with the first page, and FStarted records that. The objects draw themselves,
 * as they would for printing.
 */
#include "preview/PDFExport.h"

#include "platform/print/Printers.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "preview/PrintLayout.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

TfrxPDFExport::TfrxPDFExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
  SetDefaultExt(QStringLiteral(".pdf"));
  SetFilterDesc(QStringLiteral("PDF (*.pdf)|*.pdf"));
}

TfrxPDFExport::~TfrxPDFExport() = default;

String TfrxPDFExport::GetDescription() const { return QStringLiteral("PDF"); }

namespace {

// The file a PDF export proposes: the report's name (the file's own name
// for a report without one) in the default folder, else in the folder of
// the file exported last.
String ProposedPdfName(const String& LastFile, const String& DefaultPath, const String& ReportName) {
  const QFileInfo last(LastFile);
  // With no report name and no default folder, a last file of "/out/cash.v2.pdf" gives the name
  // "cash.v2" and the folder "/out", so the same path is proposed again. Only the last suffix is
  // dropped.
  const String name = ReportName.isEmpty() ? last.completeBaseName() : ReportName;
  if (name.isEmpty()) return String();
  const String folder = !DefaultPath.isEmpty()                ? DefaultPath
                        : LastFile.contains(QLatin1Char('/')) ? last.path()
                                                              : String();
  const String file = name + QStringLiteral(".pdf");
  return folder.isEmpty() ? file : QDir(folder).filePath(file);
}

}  // namespace

int TfrxPDFExport::ShowModal() {
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(frxGet(151));
  dialog.SetFilter(FilterDesc());
  dialog.SetDefaultExt(QStringLiteral("pdf"));
  if (OverwritePrompt()) dialog.SetOptions(dialog.Options() + ofOverwritePrompt);
  dialog.SetFileName(
      ProposedPdfName(FileName(), DefaultPath(), Report() ? Report()->ReportOptions()->Name() : String()));
  if (!dialog.Execute()) return mrCancel;
  SetFileName(dialog.FileName());
  return mrOk;
}

bool TfrxPDFExport::Start() {
  // Without a file name there is nowhere to write, so the export is refused before a printer is
  // made.
  if (FileName().isEmpty()) return false;
  FPrinter = std::make_unique<TfrxPrinter>(frxPdfPrinterName(), String());
  FPrinter->Init();
  if (!FPrinter->Initialized()) return false;
  FPrinter->SetFileName(FileName());
  FPrinter->SetTitle(Report() ? Report()->ReportOptions()->Name() : String());
  FStarted = false;
  return true;
}

void TfrxPDFExport::StartPage(TfrxReportPage* Page, int) {
  // The paper is set before BeginDoc and again for each later page, so the first page already has
  // its own size and pages of different sizes can follow.
  FPrinter->SetPrintParams(Page->PaperSize(), Page->PaperWidth(), Page->PaperHeight(), Page->Orientation(), DMBIN_AUTO,
                           0, 1);
  if (!FStarted) {
    // The printer has said why it cannot write the file.
    if (!FPrinter->BeginDoc()) throw EExportTerminated(QStringLiteral("The PDF file could not be written"));
    FStarted = true;
  }
  FPrinter->BeginPage();
}

void TfrxPDFExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  QPainter* canvas = FPrinter->Canvas()->Painter();
  if (!view || !canvas || (!view->Printable() && !ExportNotPrintable())) return;
  // Report coordinates are in 96ths of an inch: a 600 dpi printer gives a scale of 6.25. The
  // printer's origin is scaled the same way and passed negated, so an origin of 10 shifts the
  // drawing by -62.5.
  const double sx = FPrinter->DPI().x() / 96.0, sy = FPrinter->DPI().y() / 96.0;
  // The flag is on only around Draw, because the view belongs to the page and may be drawn
  // elsewhere later.
  view->SetIsPrinting(true);
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(view)) memo->SetPrintScale(1);
  view->Draw(canvas, sx, sy, FPrinter->OriginX() * -sx, FPrinter->OriginY() * -sy);
  view->SetIsPrinting(false);
}

void TfrxPDFExport::FinishPage(TfrxReportPage*, int) {
  if (FStarted) FPrinter->EndPage();
}

void TfrxPDFExport::Finish() {
  // An export that had no pages never opened the document, so there is nothing to end, but the
  // printer is still released.
  if (FStarted) FPrinter->EndDoc();
  FStarted = false;
  FPrinter.reset();
}

void frxInstallPDFExport() {
  // The static is initialised once, so repeated calls do not create a second filter; the lambda
  // sets the prompt as part of that single step.
  static std::unique_ptr<TfrxPDFExport> filter = [] {
    auto pdf = std::make_unique<TfrxPDFExport>(nullptr);
    // The preview's export asks before it replaces a file.
    pdf->SetOverwritePrompt(true);
    return pdf;
  }();
}

RTL_CLASS_IMPL(TfrxPDFExport)
