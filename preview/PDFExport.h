#pragma once
// TfrxPDFExport: the export filter that writes prepared pages into a PDF
// file through the PDF printer of the print layer, each page on paper of
// its own size. The preview offers it on its export menu and its quick PDF
// button. With ShowDialog it asks for the file name first, proposing the
// report's name in the folder of the last export (or DefaultPath), and with
// OverwritePrompt the dialog asks before an existing file is replaced.
//
//   TfrxPDFExport pdf(nullptr);               // registered while it lives
//   pdf.SetShowDialog(false);
//   pdf.SetFileName("cash.pdf");
//   report->Export(&pdf);

#include "platform/rtl/OwnedPtr.h"
#include "report/Interfaces.h"

#include <memory>

class TfrxPrinter;

class TfrxPDFExport : public TfrxCustomExportFilter {
  RTL_CLASS(TfrxPDFExport, TfrxCustomExportFilter)
 public:
  explicit TfrxPDFExport(TComponent* AOwner);
  ~TfrxPDFExport() override;

  String GetDescription() const override;
  int ShowModal() override;
  bool Start() override;
  void StartPage(TfrxReportPage* Page, int Index) override;
  void ExportObject(TfrxComponent* Obj) override;
  void FinishPage(TfrxReportPage* Page, int Index) override;
  void Finish() override;

 private:
  TOwnedPtr<TfrxPrinter> FPrinter;
  bool FStarted = false;
};

// The filter the preview offers; made on first use, lives until the end;
// it asks before it replaces a file.
void frxInstallPDFExport();
