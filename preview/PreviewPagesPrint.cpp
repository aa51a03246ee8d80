// Printing the prepared pages on the current printer: the page list,
// copies and collation, odd or even pages, reverse order, duplex, per-page
// paper, orientation and bin, and the four print modes.

#include "platform/print/Printers.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "preview/PreviewConsts.h"
#include "preview/PreviewPages.h"
#include "preview/PrintDialog.h"
#include "preview/PrintLayout.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QPainter>

#include <cmath>

namespace {

void ErrorMsg(const String& Text) { MessageDlg(Text, mtError, TMsgDlgButtons{mbOK}); }

// The report's own printer, when it names one of the list.
void SelectPrinter(TfrxReport* Report) {
  const String name = Report->PrintOptions()->Printer();
  if (name.isEmpty()) return;
  const int i = frxPrinters()->IndexOf(name);
  if (i >= 0) frxPrinters()->SetPrinterIndex(i);
}

// What a printed page asks of the printer.
struct TPageSetup {
  int PaperSize = 0;
  double PaperWidth = 0, PaperHeight = 0;
  TPrinterOrientation Orientation = poPortrait;
  int Bin = DMBIN_AUTO;
  TfrxDuplexMode Duplex = dmNone;
};

// One run of Print: the printer, the options and what was printed last.
class TPrintRun {
 public:
  TPrintRun(TfrxPreviewPages* Pages, TfrxCustomPrinter* Printer, TfrxDuplexMode Duplex)
      : FPages(Pages),
        FReport(Pages->Report()),
        FOptions(FReport->PrintOptions()),
        FPrinter(Printer),
        FDuplexMode(Duplex) {}

  // Sets the sheet up for the modes that print on a sheet of their own.
  void SetupSheet();
  // The whole job; false when nothing was printed because the job could
  // not start or was stopped.
  bool DoPrint();

 private:
  // Prints each position of the page list with PrintOne, last first with
  // Reverse; false when a page stops the run.
  bool PrintEachPosition(bool (TPrintRun::*PrintOne)(int Position));
  bool PrintPages();
  bool PrintPage(int Position);
  bool PrintSplittedPages();
  bool PrintSplittedPage(int Position);
  bool PrintJoinedPages();
  // The page of a position with the odd/even choice applied, -1 for none.
  int PrintedIndex(int Position) const;
  TPageSetup ReadPage(int Index);
  // The copies the printer makes of each page, and the copy number of this
  // pass; the report hears of the page.
  int PageCopies();
  // Begins the document before the first page; false when it cannot begin.
  bool StartDoc();
  void PageDone(int Index, const TPageSetup& Setup);
  void FinishDuplex(const TPageSetup& Setup);
  QPainter* Canvas() const { return FPrinter->Canvas()->Painter(); }
  double OffsetX() const { return -(FPrinter->OriginX() * FPrinter->DPI().x() / 25.4); }
  double OffsetY() const { return -(FPrinter->OriginY() * FPrinter->DPI().y() / 25.4); }

  TfrxPreviewPages* FPages;
  TfrxReport* FReport;
  TfrxPrintOptions* FOptions;
  TfrxCustomPrinter* FPrinter;
  TfrxDuplexMode FDuplexMode;
  std::vector<int> FList;
  int FMaxCount = 0;
  int FCopies = 1;
  int FCopyNo = 1;
  int FPagesPrinted = 0;
  bool FPagePrinted = false;
  bool FNeedFinishDuplex = false;
  int FLastPaperSize = 0;
  long long FLastPaperWidth = 0, FLastPaperHeight = 0;
  int FLastBin = 0;
  TPrinterOrientation FLastOrientation = poPortrait;
  TfrxDuplexMode FLastDuplexMode = dmNone;
  double FSheetWidth = 0, FSheetHeight = 0;
  double FSplicingLine = 0;
};

void TPrintRun::SetupSheet() {
  if (FOptions->PrintMode() == pmDefault) return;
  if (FOptions->PrintOnSheet() == DMPAPER_USER)
    FPrinter->SetViewParams(DMPAPER_USER, FPrinter->PaperWidth(), FPrinter->PaperHeight(), poPortrait);
  else
    FPrinter->SetViewParams(FOptions->PrintOnSheet(), 0, 0, poPortrait);
  FSheetWidth = FPrinter->PaperWidth();
  FSheetHeight = FPrinter->PaperHeight();
  FSplicingLine = std::max(0, FOptions->SplicingLine());
}

bool TPrintRun::DoPrint() {
  FReport->SetTerminated(false);
  FReport->InternalOnProgressStart(ptPrinting);
  FPrinter->SetTitle(FReport->ReportOptions()->Name());
  FCopies = std::max(1, FOptions->Copies());
  const int count = FPages->GetCount();
  FList = frxPrintPageList(FOptions->PageNumbers(), count);
  FMaxCount = frxPrintPositionCount(FList, count);
  FPagePrinted = false;
  FLastDuplexMode = dmNone;
  FNeedFinishDuplex = false;
  // A job left by an error is cancelled, not sent half-printed.
  bool finished = false;
  auto cleanup = ScopeExit([&] {
    if (FPagePrinted && !finished) FPrinter->Abort();
    FReport->InternalOnProgressStop(ptPrinting);
  });

  auto modeRoutine = [this] {
    switch (FOptions->PrintMode()) {
      case pmSplit: return PrintSplittedPages();
      case pmJoin: return PrintJoinedPages();
      default: return PrintPages();
    }
  };
  bool ok = true;
  // Join mode repeats every page Copies times on the sheets already, so the
  // run is not repeated as well.
  if (FOptions->Collate() && FOptions->PrintMode() != pmJoin) {
    for (FCopyNo = 1; FCopyNo <= FCopies && ok; ++FCopyNo) {
      ok = modeRoutine();
      if (ok && FNeedFinishDuplex && FCopyNo < FCopies) {
        // The next copy starts on a sheet of its own.
        FPrinter->BeginPage();
        FPrinter->EndPage();
      }
      FNeedFinishDuplex = false;
      if (FReport->Terminated()) ok = false;
    }
  } else {
    FCopyNo = 1;
    ok = modeRoutine();
  }
  // A stopped job is cancelled (by the guard above).
  if (!ok) return false;
  finished = true;
  if (FPagePrinted) FPrinter->EndDoc();
  return true;
}

int TPrintRun::PrintedIndex(int Position) const {
  const int index = frxPrintPageIndex(FList, Position, FPages->GetCount());
  if (index < 0 || !frxPrintPageWanted(index, FOptions->PrintPages())) return -1;
  return index;
}

TPageSetup TPrintRun::ReadPage(int Index) {
  TfrxReportPage* page = FPages->GetPage(Index);
  TPageSetup s;
  if (!page) return s;
  s.PaperSize = page->PaperSize();
  s.PaperWidth = page->PaperWidth();
  s.PaperHeight = page->PaperHeight();
  s.Orientation = page->Orientation();
  s.Bin = Index == 0 ? page->Bin() : page->BinOtherPages();
  s.Duplex = FDuplexMode != dmNone ? FDuplexMode : page->Duplex();
  return s;
}

int TPrintRun::PageCopies() {
  if (FOptions->Collate()) {
    FPages->SetCopyNo(FCopyNo);
    return 1;
  }
  FPages->SetCopyNo(1);
  return FCopies;
}

bool TPrintRun::StartDoc() {
  if (FPagePrinted) return true;
  if (!FPrinter->BeginDoc()) return false;
  FPagePrinted = true;
  return true;
}

void TPrintRun::FinishDuplex(const TPageSetup& Setup) {
  if (Setup.Duplex != FLastDuplexMode) FNeedFinishDuplex = false;
  if (Setup.Duplex == dmVertical || Setup.Duplex == dmHorizontal) FNeedFinishDuplex = !FNeedFinishDuplex;
}

void TPrintRun::PageDone(int Index, const TPageSetup& Setup) {
  FReport->InternalOnProgress(ptPrinting, Index + 1);
  ++FPagesPrinted;
  FLastPaperSize = Setup.PaperSize;
  FLastPaperWidth = Round(Setup.PaperWidth);
  FLastPaperHeight = Round(Setup.PaperHeight);
  FLastBin = Setup.Bin;
  FLastOrientation = Setup.Orientation;
  FLastDuplexMode = Setup.Duplex;
  // Printing keeps no pages: memory stays flat however long the report.
  FPages->ClearPageCache();
}

bool TPrintRun::PrintEachPosition(bool (TPrintRun::*PrintOne)(int Position)) {
  FPagesPrinted = 0;
  if (FOptions->Reverse()) {
    for (int i = FMaxCount - 1; i >= 0; --i)
      if (!(this->*PrintOne)(i)) return false;
  } else {
    for (int i = 0; i < FMaxCount; ++i)
      if (!(this->*PrintOne)(i)) return false;
  }
  return true;
}

bool TPrintRun::PrintPages() { return PrintEachPosition(&TPrintRun::PrintPage); }

bool TPrintRun::PrintPage(int Position) {
  const int index = PrintedIndex(Position);
  if (index < 0) return true;
  if (FReport->Terminated()) return false;
  const TPageSetup setup = ReadPage(index);
  const int copies = PageCopies();
  if (FReport->OnPrintPage) FReport->OnPrintPage(FPages->GetPage(index), FPages->CopyNo());
  FinishDuplex(setup);

  const bool scale = FOptions->PrintMode() == pmScale;
  if (!scale) {
    const bool same = FPagePrinted && setup.PaperSize == FLastPaperSize && Round(setup.PaperWidth) == FLastPaperWidth &&
                      Round(setup.PaperHeight) == FLastPaperHeight && setup.Bin == FLastBin &&
                      setup.Orientation == FLastOrientation && setup.Duplex == FLastDuplexMode;
    if (!same)
      FPrinter->SetPrintParams(setup.PaperSize, setup.PaperWidth, setup.PaperHeight, setup.Orientation, setup.Bin,
                               setup.Duplex, copies);
  } else {
    const bool same = FPagePrinted && setup.Bin == FLastBin && setup.Orientation == FLastOrientation &&
                      setup.Duplex == FLastDuplexMode;
    if (!same) {
      FPrinter->SetPrintParams(FOptions->PrintOnSheet(), FSheetWidth, FSheetHeight, setup.Orientation, setup.Bin,
                               setup.Duplex, copies);
      FSheetWidth = FPrinter->PaperWidth();
      FSheetHeight = FPrinter->PaperHeight();
    }
  }
  if (!StartDoc()) return false;
  FPrinter->BeginPage();

  double zoomX = 1, zoomY = 1;
  if (scale) {
    const TfrxSheetScale s = frxScaleToSheet(setup.PaperWidth, setup.PaperHeight, FSheetWidth, FSheetHeight);
    zoomX = s.X;
    zoomY = s.Y;
    FPages->SetPrintScale(s.Text);
  }
  const QPoint dpi = FPrinter->DPI();
  FPages->DrawPage(index, Canvas(), zoomX * dpi.x() / 96, zoomY * dpi.y() / 96, OffsetX(), OffsetY());
  FPrinter->EndPage();
  PageDone(index, setup);
  return true;
}

bool TPrintRun::PrintSplittedPages() { return PrintEachPosition(&TPrintRun::PrintSplittedPage); }

bool TPrintRun::PrintSplittedPage(int Position) {
  const int index = PrintedIndex(Position);
  if (index < 0) return true;
  if (FReport->Terminated()) return false;
  const TPageSetup setup = ReadPage(index);
  const int copies = PageCopies();
  if (FReport->OnPrintPage) FReport->OnPrintPage(FPages->GetPage(index), FPages->CopyNo());
  FinishDuplex(setup);

  TfrxSplit split = frxSplitPage(setup.PaperWidth, setup.PaperHeight, FSheetWidth, FSheetHeight);
  double addX = split.X > 1 ? FSplicingLine + FPrinter->TopMargin() + FPrinter->BottomMargin() : 0;
  double addY = split.Y > 1 ? FSplicingLine + FPrinter->LeftMargin() + FPrinter->RightMargin() : 0;
  if (split.Rotate) std::swap(addX, addY);
  // A sheet that margins and splicing leave no room on is refused by the
  // split itself.
  split = frxSplitPage(setup.PaperWidth, setup.PaperHeight, FSheetWidth - addX, FSheetHeight - addY);

  const TPrinterOrientation orientation = split.Rotate ? poLandscape : poPortrait;
  if (!(FPagePrinted && orientation == FLastOrientation))
    FPrinter->SetPrintParams(FOptions->PrintOnSheet(), FSheetWidth, FSheetHeight, orientation, setup.Bin, setup.Duplex,
                             copies);
  if (!StartDoc()) return false;

  const QPoint dpi = FPrinter->DPI();
  const double kx = dpi.x() / 25.4, ky = dpi.y() / 25.4;
  const double sx = kx * (split.Rotate ? FSheetHeight : FSheetWidth);
  const double sy = ky * (split.Rotate ? FSheetWidth : FSheetHeight);
  const double l = FPrinter->LeftMargin() * kx, t = FPrinter->TopMargin() * ky;
  const double r = FPrinter->RightMargin() * kx, b = FPrinter->BottomMargin() * ky;
  const double spX = kx * FSplicingLine, spY = ky * FSplicingLine;
  // The canvas's origin on the paper, in printer pixels.
  const double ox = FPrinter->OriginX() * kx, oy = FPrinter->OriginY() * ky;

  double sumY = 0, offY = -t;
  for (int row = 0; row < split.Y; ++row) {
    double sumX = 0, offX = -l;
    for (int col = 0; col < split.X; ++col) {
      FPrinter->BeginPage();
      QPainter* canvas = Canvas();
      // The printable part of the sheet, less the splicing strip that the
      // previous sheet printed already. A clip of the whole sheet (a printer
      // without margins, the first sheet of a row) cuts nothing and is not
      // set: a PDF would repeat its path at every change of the drawing state.
      const double clipX = col == 0 ? 0 : spX, clipY = row == 0 ? 0 : spY;
      const bool clipped = l + clipX > 0 || t + clipY > 0 || r > 0 || b > 0;
      if (canvas) {
        canvas->save();
        if (clipped)
          canvas->setClipRect(QRectF(QPointF(l + clipX - ox, t + clipY - oy), QPointF(sx - r - ox, sy - b - oy)));
      }
      FPages->DrawPage(index, canvas, dpi.x() / 96.0, dpi.y() / 96.0, offX + (l - ox), offY + (t - oy));
      if (canvas) canvas->restore();
      FPrinter->EndPage();
      sumX += (sx - l - r) - spX;
      offX = -sumX;
    }
    sumY += (sy - t - b) - spY;
    offY = -sumY;
  }
  PageDone(index, setup);
  FLastOrientation = orientation;
  return true;
}

bool TPrintRun::PrintJoinedPages() {
  FPagesPrinted = 0;
  int position = -1;
  int pageIndex = -1;
  auto nextPage = [&]() -> bool {
    ++position;
    pageIndex = frxPrintPageIndex(FList, position, FPages->GetCount());
    return pageIndex >= 0 && FPages->GetPage(pageIndex);
  };
  if (FMaxCount <= 0 || !nextPage()) return true;
  const TPageSetup first = ReadPage(pageIndex);
  const int firstBin = FPages->GetPage(pageIndex)->Bin();
  TfrxSplit grid = frxSplitPage(FSheetWidth, FSheetHeight, first.PaperWidth, first.PaperHeight);
  TPrinterOrientation orientation = poPortrait;
  if (grid.Rotate) {
    std::swap(grid.X, grid.Y);
    orientation = poLandscape;
  }
  FPrinter->SetPrintParams(FOptions->PrintOnSheet(), FSheetWidth, FSheetHeight, orientation, firstBin, first.Duplex, 1);
  if (!StartDoc()) return false;

  const QPoint dpi = FPrinter->DPI();
  const double cw = dpi.x() / 25.4 * first.PaperWidth, ch = dpi.y() / 25.4 * first.PaperHeight;
  const double l = FPrinter->LeftMargin() * dpi.x() / 25.4, t = FPrinter->TopMargin() * dpi.y() / 25.4;
  const double ox = FPrinter->OriginX() * dpi.x() / 25.4, oy = FPrinter->OriginY() * dpi.y() / 25.4;
  position = -1;
  while (position < FMaxCount - 1) {
    FPrinter->BeginPage();
    double offY = -t;
    int cp = 1;
    bool ended = false;
    for (int row = 0; row < grid.Y && !ended; ++row) {
      double offX = -l;
      for (int col = 0; col < grid.X; ++col) {
        FPages->SetCopyNo(cp);
        bool have;
        if (cp == 1) {
          have = nextPage();
        } else {
          FPages->ClearPageCache();
          have = pageIndex >= 0 && FPages->GetPage(pageIndex);
        }
        cp = cp >= FCopies ? 1 : cp + 1;
        if (!have) {
          ended = true;
          break;
        }
        if (FReport->OnPrintPage) FReport->OnPrintPage(FPages->GetPage(pageIndex), FPages->CopyNo());
        FPages->DrawPage(pageIndex, Canvas(), dpi.x() / 96.0, dpi.y() / 96.0, offX + (l - ox), offY + (t - oy));
        offX += cw;
      }
      offY += ch;
    }
    FPrinter->EndPage();
    FReport->InternalOnProgress(ptPrinting, position + 1);
    if (FReport->Terminated()) return false;
    ++FPagesPrinted;
    FPages->ClearPageCache();
  }
  return true;
}

}  // namespace

bool TfrxPreviewPages::Print() {
  TfrxReport* report = Report();
  if (!report) return false;
  if (!frxPrinters()->HasPhysicalPrinters()) {
    ErrorMsg(frxResources()->Get(QStringLiteral("clNoPrinters")));
    return false;
  }
  SetPrintScale(1);
  TfrxPrintOptions* options = report->PrintOptions();
  TfrxPrintOptions saved;
  saved.Assign(options);
  const TfrxDuplexMode savedDuplex = options->Duplex();
  TfrxDuplexMode duplex = options->Duplex();
  SelectPrinter(report);
  const bool dialog = options->ShowDialog();
  if (dialog) {
    TfrxPrintDialog form(Application);
    form.AReport = report;
    form.ADuplexMode = duplex;
    if (form.ShowModal() != mrOk) {
      SetCopyNo(0);
      return false;
    }
    duplex = form.ADuplexMode;
    options->SetDuplex(duplex);
  }
  auto restore = ScopeExit([&] {
    if (report->OnAfterPrintReport) report->OnAfterPrintReport(report);
    SetCopyNo(0);
    SetPrintScale(1);
    options->Assign(&saved);
    options->SetDuplex(savedDuplex);
  });

  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  if (!printer) {
    ErrorMsg(RtlMsg(SfrxPrinterNotValid));
    return false;
  }
  // A file named by the caller wins; otherwise the dialog's choice stands,
  // and without the dialog the job goes to the printer itself.
  if (!options->PrnOutFileName().isEmpty())
    printer->SetFileName(options->PrnOutFileName());
  else if (!dialog)
    printer->SetFileName(String());

  // The PDF printer writes a file: without one, the user names it.
  if (printer->Name() == frxPdfPrinterName() && printer->FileName().isEmpty()) {
    TSaveDialog save(nullptr);
    save.SetTitle(frxGet(507));
    save.SetFilter(QStringLiteral("PDF (*.pdf)|*.pdf"));
    save.SetDefaultExt(QStringLiteral("pdf"));
    save.SetOptions(save.Options() + ofOverwritePrompt);
    if (!report->ReportOptions()->Name().isEmpty())
      save.SetFileName(report->ReportOptions()->Name() + QStringLiteral(".pdf"));
    if (!save.Execute()) return false;
    printer->SetFileName(ChangeFileExt(save.FileName(), QStringLiteral(".pdf")));
  }

  TPrintRun run(this, printer, duplex);
  if (printer->Initialized()) run.SetupSheet();
  if (report->OnPrintReport) report->OnPrintReport(report);
  report->DoNotifyEvent(report, report->OnReportPrint());
  if (TfrxCustomPreview* preview = report->Preview()) preview->Lock();

  if (!printer->Initialized()) {
    ErrorMsg(RtlMsg(SfrxPrinterNotValid));
    return false;
  }
  ClearPageCache();
  return run.DoPrint();
}
