/*
 * Stands in for a real printer and for the building engine, so that print tests can check what was
 * asked for without paper. Calls from the print loop end up as lines in the printer's log, and
 * each sheet is painted into a 96 dpi image that the next one replaces. The report side keeps a
 * few design pages and feeds their bands to the page store again and again, changing one text so
 * that each prepared page can be told apart. Print events can be written to the same log, which
 * keeps them in order with the printer's own entries.
 */
#include "print_fixture.h"

#include "platform/print/paper/PaperSizes.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"

#include <QPageSize>

namespace {

// Packs a number into the object slot of a string list. The pointer leads to no object, so it must
// not be dereferenced or freed.
TObject* Code(int N) { return reinterpret_cast<TObject*>(intptr_t(N)); }

}  // namespace

TRecordingPrinter::TRecordingPrinter(const String& AName, std::vector<int> Papers)
    : TfrxCustomPrinter(AName, QStringLiteral("Counter")), FPaperCodes(std::move(Papers)) {}

TRecordingPrinter::~TRecordingPrinter() {
  Canvas()->EndPainter();
  // EndDoc or Abort may have ended the painter already, hence the check.
  if (FPainter && FPainter->isActive()) FPainter->end();
}

void TRecordingPrinter::Init() {
  // A printer with Valid off stays uninitialized with empty lists; a later call fills them once
  // Valid is on. The FInitialized check keeps papers from being added twice.
  if (FInitialized || !Valid) return;
  FDPI = QPoint(96, 96);
  // No codes means every paper in the table. Otherwise the table's order holds, not the caller's:
  // {9, 1} and {1, 9} give the same list.
  for (const TPaperInfo& p : PaperInfo)
    if (FPaperCodes.empty() || std::find(FPaperCodes.begin(), FPaperCodes.end(), p.Typ) != FPaperCodes.end()) {
      // Qt looks the page size up by its Windows paper code. A code it doesn't know gives an
      // invalid size, and the number itself becomes the name.
      const QPageSize size(QPageSize::id(p.Typ));
      FPapers->AddObject(size.isValid() ? size.name() : QString::number(p.Typ), Code(p.Typ));
    }
  FBins->AddObject(QStringLiteral("Upper tray"), Code(259));
  FDefPaper = 9;
  FDefPaperWidth = 210;
  FDefPaperHeight = 297;
  FPaperWidth = 210;
  FPaperHeight = 297;
  FPaper = 9;
  FInitialized = true;
}

void TRecordingPrinter::SetMargins(double Left, double Top, double Right, double Bottom) {
  FLeftMargin = Left;
  FTopMargin = Top;
  FRightMargin = Right;
  FBottomMargin = Bottom;
}

void TRecordingPrinter::SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                                      TPrinterOrientation AOrientation) {
  double w = 0, h = 0;
  // A known code overrides the caller's width and height and is turned for landscape: 9 becomes
  // 297 x 210. A custom or unknown paper takes the passed size as it is, without a swap.
  if (APaperSize != DMPAPER_USER && frxGetPaperDimensions(APaperSize, w, h)) {
    FPaperWidth = AOrientation == poPortrait ? w : h;
    FPaperHeight = AOrientation == poPortrait ? h : w;
  } else {
    FPaperWidth = APaperWidth;
    FPaperHeight = APaperHeight;
  }
  FPaper = APaperSize;
  FOrientation = AOrientation;
}

void TRecordingPrinter::SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight,
                                       TPrinterOrientation AOrientation, int ABin, int ADuplex, int ACopies) {
  // Logs the arguments as passed, before the paper code replaces the size. Duplex and copies are
  // only logged here, not stored.
  Log.push_back(QStringLiteral("SetPrintParams %1 %2x%3 %4 bin %5 duplex %6 copies %7")
                    .arg(APaperSize)
                    .arg(APaperWidth)
                    .arg(APaperHeight)
                    .arg(AOrientation == poPortrait ? QStringLiteral("portrait") : QStringLiteral("landscape"))
                    .arg(ABin)
                    .arg(ADuplex)
                    .arg(ACopies));
  SetViewParams(APaperSize, APaperWidth, APaperHeight, AOrientation);
  FBin = ABin;
}

bool TRecordingPrinter::BeginDoc() {
  Log.push_back(QStringLiteral("BeginDoc ") + FFileName);
  if (FailBeginDoc) return false;
  FFirst = true;
  return true;
}

void TRecordingPrinter::BeginPage() {
  Log.push_back(QStringLiteral("BeginPage"));
  ++Sheets;
  // The old painter must be finished before Sheet is assigned anew, since it paints on that image.
  Canvas()->EndPainter();
  if (FPainter) FPainter->end();
  // Millimetres to pixels, rounded down: 210 x 297 gives 793 x 1122. The minimum of 1 keeps a zero
  // size from making a null image.
  const int w = std::max(1, int(FPaperWidth * 96 / 25.4)), h = std::max(1, int(FPaperHeight * 96 / 25.4));
  Sheet = QImage(w, h, QImage::Format_RGB32);
  Sheet.fill(Qt::white);
  FPainter = std::make_unique<QPainter>(&Sheet);
  // The canvas's origin is the printable corner, as on a driver's page.
  FPainter->translate(FLeftMargin * 96 / 25.4, FTopMargin * 96 / 25.4);
  Canvas()->BeginPainter(FPainter.get());
}

void TRecordingPrinter::EndPage() {
  Log.push_back(QStringLiteral("EndPage"));
  // The painter is still active on Sheet here; it ends with the next BeginPage, EndDoc or Abort.
  if (OnEndPage) OnEndPage();
}

void TRecordingPrinter::EndDoc() {
  Log.push_back(QStringLiteral("EndDoc"));
  Canvas()->EndPainter();
  if (FPainter) FPainter->end();
}

void TRecordingPrinter::Abort() {
  Log.push_back(QStringLiteral("Abort"));
  Canvas()->EndPainter();
  if (FPainter) FPainter->end();
}

void TRecordingPrinter::PropertiesDlg() {
  Log.push_back(QStringLiteral("PropertiesDlg"));
  // No window opens: the value the test set beforehand takes effect at once.
  FDuplex = PropertiesDuplex;
}

// The former index is read before the list grows. Making the printer current relies on AddPrinter
// putting it last.
TPrinterInstall::TPrinterInstall(TRecordingPrinter* APrinter, bool MakeCurrent)
    : Printer(APrinter), FFormerIndex(frxPrinters()->PrinterIndex()) {
  frxPrinters()->AddPrinter(APrinter);
  if (MakeCurrent) frxPrinters()->SetPrinterIndex(frxPrinters()->Count() - 1);
}

// The saved index counts positions as they were before this printer was added, so it is restored
// after the removal. Nested installs should therefore end in reverse order.
TPrinterInstall::~TPrinterInstall() {
  frxPrinters()->RemovePrinter(Printer);
  frxPrinters()->SetPrinterIndex(FFormerIndex);
}

TPrintReport::TPrintReport() {
  Pages.SetEngine(&Engine);
  Engine.SetFinalPass(true);
  Report.ReportOptions()->SetName(QStringLiteral("Кассовый отчёт"));
  Report.PrintOptions()->SetShowDialog(false);
  // This first design page is what AddPages falls back on, so FDesigns is not empty there.
  AddDesignPage(9, 210, 297, poPortrait);
}

TPrintReport::~TPrintReport() = default;

TfrxReportPage* TPrintReport::AddDesignPage(int PaperSize, double Width, double Height, TPrinterOrientation Orientation,
                                            int Bin, int BinOtherPages) {
  TDesign d{};
  // Names are numbered from 1 per design, so the second one gets Page2, Title2, Name2 and so on.
  const int n = int(FDesigns.size()) + 1;
  d.Page = new TfrxReportPage(&Report);
  d.Page->SetName(QStringLiteral("Page%1").arg(n));
  d.Page->SetOrientation(Orientation);
  d.Page->SetSizeAndDimensions(PaperSize, Width, Height);
  d.Page->SetLeftMargin(10);
  d.Page->SetTopMargin(10);
  d.Page->SetRightMargin(10);
  d.Page->SetBottomMargin(10);
  d.Page->SetBin(Bin);
  d.Page->SetBinOtherPages(BinOtherPages);
  d.Header = new TfrxPageHeader(d.Page);
  d.Header->SetName(QStringLiteral("PageHeader%1").arg(n));
  d.Header->SetBounds(0, 0, 300, 30);
  auto* title = new TfrxMemoView(d.Header);
  title->SetName(QStringLiteral("Title%1").arg(n));
  title->SetBounds(0, 0, 300, 24);
  title->SetText(QStringLiteral("Кассовый отчёт"));
  d.Data = new TfrxMasterData(d.Page);
  d.Data->SetName(QStringLiteral("MasterData%1").arg(n));
  d.Data->SetBounds(0, 40, 300, 60);
  d.Memo = new TfrxMemoView(d.Data);
  d.Memo->SetName(QStringLiteral("Name%1").arg(n));
  d.Memo->SetBounds(0, 0, 200, 40);
  d.Memo->Font()->SetSize(20);
  d.Footer = new TfrxPageFooter(d.Page);
  d.Footer->SetName(QStringLiteral("PageFooter%1").arg(n));
  d.Footer->SetBounds(0, 200, 300, 30);
  auto* foot = new TfrxMemoView(d.Footer);
  foot->SetName(QStringLiteral("Foot%1").arg(n));
  foot->SetBounds(0, 0, 300, 24);
  foot->SetText(QStringLiteral("Итого"));
  Pages.AddSourcePage(d.Page);
  FDesigns.push_back(d);
  return d.Page;
}

void TPrintReport::AddPages(int Count, TfrxReportPage* Design) {
  // A null or unknown Design leaves the first design chosen.
  const TDesign* d = &FDesigns.front();
  for (const TDesign& x : FDesigns)
    if (x.Page == Design) d = &x;
  for (int i = 0; i < Count; ++i) {
    Pages.AddPage(d->Page);
    Pages.AddObject(d->Header);
    // One memo serves all pages of a design, so its text is set before the band is added. FCount
    // runs on across calls and designs: two pages, then one more, are P1, P2 and P3.
    d->Memo->SetText(QStringLiteral("P%1").arg(++FCount));
    Pages.AddObject(d->Data);
    Pages.AddObject(d->Footer);
  }
}

String TPrintReport::Label(TfrxReportPage* Page) {
  if (!Page) return String();
  TList* all = Page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* memo = dynamic_cast<TfrxMemoView*>(static_cast<TfrxComponent*>(all->Items(i)));
    // The title and foot are memos too; only the one inside a master data band carries the page's
    // name.
    if (memo && memo->Parent() && memo->Parent()->InheritsFrom(TfrxMasterData::StaticClass()))
      return memo->Text().trimmed();
  }
  return String();
}

void TPrintReport::LogPages(TRecordingPrinter* Printer) {
  // Replaces any earlier OnPrintPage handler and holds a plain pointer, so the printer must
  // outlive the prints.
  Report.OnPrintPage = [Printer](TfrxReportPage* Page, int CopyNo) {
    Printer->Log.push_back(QStringLiteral("print %1/%2").arg(Label(Page)).arg(CopyNo));
  };
}

std::vector<String> Only(const std::vector<String>& Log, std::initializer_list<const char*> Prefixes) {
  std::vector<String> result;
  for (const String& s : Log)
    for (const char* p : Prefixes)
      if (s.startsWith(QLatin1StringView(p))) {
        result.push_back(s);
        // An entry that matches several prefixes is still listed once, and the log's order is
        // kept.
        break;
      }
  return result;
}
