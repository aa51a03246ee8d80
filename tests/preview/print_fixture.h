#pragma once
// Printing without paper: a printer that records what the print loop asks
// of it (set-ups, jobs, sheets), an export filter that records what it is
// given, and prepared pages of chosen papers whose texts name them ("P1",
// "P2", ...), fed into the page store the way the building engine does.

#include "platform/print/Printers.h"
#include "platform/rtl/OwnedPtr.h"
#include "preview/PreviewPages.h"
#include "report/Report.h"
#include "tests/support/preview/ScriptEventsReport.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class TfrxMasterData;
class TfrxMemoView;
class TfrxPageFooter;
class TfrxPageHeader;
class TfrxReportPage;

// A printer of the standard papers at 96 dpi whose sheets are images.
class TRecordingPrinter : public TfrxCustomPrinter {
 public:
  explicit TRecordingPrinter(const String& AName, std::vector<int> Papers = {});
  ~TRecordingPrinter() override;

  void Init() override;
  void Abort() override;
  bool BeginDoc() override;
  void BeginPage() override;
  void BeginRAWDoc() override {}
  void EndDoc() override;
  void EndPage() override;
  void EndRAWDoc() override {}
  void WriteRAWDoc(const QByteArray&) override {}
  void SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                     TPrinterOrientation AOrientation) override;
  void SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                      int ABin, int ADuplex, int ACopies) override;
  void PropertiesDlg() override;

  void SetMargins(double Left, double Top, double Right, double Bottom);

  // "SetPrintParams 9 210x297 portrait bin 7 duplex 1 copies 1", "BeginDoc
  // <file>", "BeginPage", "EndPage", "EndDoc", "Abort", and what the test
  // adds itself.
  std::vector<String> Log;
  // The last sheet drawn, as printed.
  QImage Sheet;
  // Called at the end of each sheet.
  std::function<void()> OnEndPage;
  bool Valid = true;
  bool FailBeginDoc = false;
  // What the properties dialog returns.
  int PropertiesDuplex = -1;
  int Sheets = 0;

 private:
  std::vector<int> FPaperCodes;
  TOwnedPtr<QPainter> FPainter;
  bool FFirst = true;
};

// Adds a recording printer to the process's printer list while it lives
// and makes it current; the former current printer comes back afterwards.
class TPrinterInstall {
 public:
  explicit TPrinterInstall(TRecordingPrinter* Printer, bool MakeCurrent = true);
  ~TPrinterInstall();
  TRecordingPrinter* Printer;

 private:
  int FFormerIndex;
};

// A report whose prepared pages are made here.
struct TPrintReport {
  TPrintReport();
  ~TPrintReport();

  // A design page of that paper; its pages get a header, one text naming
  // the page and a footer.
  TfrxReportPage* AddDesignPage(int PaperSize, double Width, double Height, TPrinterOrientation Orientation,
                                int Bin = 7, int BinOtherPages = 7);
  // Prepared pages on the design page (the first one when none is given).
  void AddPages(int Count, TfrxReportPage* Design = nullptr);
  // The page's name text ("P3"), empty for none.
  static String Label(TfrxReportPage* Page);
  // Records "print P<n>/<copy>" in the printer's log for each page printed.
  void LogPages(TRecordingPrinter* Printer);

  TScriptEventsReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};
  TfrxCustomEngine Engine{&Report};

 private:
  struct TDesign {
    TfrxReportPage* Page;
    TfrxPageHeader* Header;
    TfrxMasterData* Data;
    TfrxMemoView* Memo;
    TfrxPageFooter* Footer;
  };
  std::vector<TDesign> FDesigns;
  int FCount = 0;
};

// Texts in test messages.
inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }

// The entries of a log that start with one of the prefixes.
std::vector<String> Only(const std::vector<String>& Log, std::initializer_list<const char*> Prefixes);
