/*
 * Measures paper and runs print jobs on CUPS queues or into PDF files, and keeps the list of
 * printers. A job needs Init first, then SetPrintParams, BeginDoc, BeginPage for each page and
 * finally EndDoc or Abort; drawing goes through the canvas, which is given FPainter for the length
 * of the job. TfrxPrinter holds a QPrinter for resolution and page layout even when the PDF writer
 * makes the file, and a set FPdf is what steers the later steps to that writer. Paper and bin
 * codes travel as numbers in the object slots of FPapers and FBins.
 */
#include "platform/print/Printers.h"

#include "platform/print/PdfDevice.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cmath>
#include <vector>

std::function<String(const String& Key, const String& English)> frxPrinterText;
bool frxPdfThroughQt = false;

// An empty std::function counts as false, so the English text serves until a translation is
// installed; calling it empty would throw.
String frxPrinterTextOf(const char* Key, const char* English) {
  const String key = QLatin1StringView(Key), english = QLatin1StringView(English);
  return frxPrinterText ? frxPrinterText(key, english) : english;
}

namespace {

// Packs a driver code into the object slot of a string list, and CodeOf unpacks it. Such a pointer
// leads to no object: it must not be dereferenced, and a list holding it must not free its
// objects.
TObject* Code(int N) { return reinterpret_cast<TObject*>(intptr_t(N)); }
int CodeOf(TObject* O) { return int(reinterpret_cast<intptr_t>(O)); }

// Rounded to whole millimetres, ties to even.
double Mm(double V) { return std::nearbyint(V); }

void ErrorBox(const String& Message) {
  MessageBox(nullptr, Message, frxPrinterTextOf("mbError", "Error"), MB_ICONERROR);
}

// A paper source of a print queue: the job option that chooses it (name and
// value) and the name the user reads.
struct TQueueSource {
  String Option;
  String Value;
  String Name;
};

// The driver description (PPD) calls are marked as old by the print service;
// they are still the only way to read a driver's own names for its paper
// sources.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The choices of the queue's driver for its paper source (InputSlot), named
// as the driver names them.
std::vector<TQueueSource> QueuePpdSources(const QByteArray& Queue) {
  std::vector<TQueueSource> sources;
  const char* file = cupsGetPPD(Queue.constData());
  if (!file) return sources;
  // cupsGetPPD returns a name in a buffer that CUPS may reuse, so the name is copied before
  // further calls.
  const QByteArray fileName(file);
  if (ppd_file_t* ppd = ppdOpenFile(fileName.constData())) {
    if (const ppd_option_t* slot = ppdFindOption(ppd, "InputSlot"))
      for (int i = 0; i < slot->num_choices; ++i) {
        const ppd_choice_t& c = slot->choices[i];
        // The PPD texts sit in arrays of fixed size; qstrnlen stops at the array's end should the
        // terminator be lacking.
        const String value = QString::fromUtf8(c.choice, int(qstrnlen(c.choice, sizeof c.choice)));
        const String text = QString::fromUtf8(c.text, int(qstrnlen(c.text, sizeof c.text)));
        if (!value.isEmpty()) sources.push_back({QStringLiteral("InputSlot"), value, text.isEmpty() ? value : text});
      }
    ppdClose(ppd);
  }
  // cupsGetPPD makes a temporary copy of the description, which is the caller's to delete, whether
  // or not it could be opened. It goes after ppdClose, when nothing reads it any more.
  QFile::remove(QString::fromLocal8Bit(fileName));
  return sources;
}

#pragma GCC diagnostic pop

// The paper sources the queue offers, in its order: its driver's where it
// has one, else those the print service names (media-source); none when
// the service does not answer or the queue offers no choice.
std::vector<TQueueSource> QueueSources(const String& Queue) {
  const QByteArray name = Queue.toUtf8();
  std::vector<TQueueSource> sources = QueuePpdSources(name);
  if (!sources.empty()) return sources;
  // The names come from the server over a connection of our own (the
  // default one gives none).
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
  // The connection attempt above blocks for up to 10 seconds (10000 ms), and Init waits with it.
  // Failure gives an empty list, which leaves the printer with its "Default" bin alone.
  if (!http) return sources;
  const auto closeHttp = qScopeGuard([http] { httpClose(http); });
  cups_dest_t* dest = cupsGetNamedDest(http, name.constData(), nullptr);
  if (!dest) return sources;
  const auto freeDest = qScopeGuard([dest] { cupsFreeDests(1, dest); });
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (!info) return sources;
  // The three guards run in reverse order of their making: the details first, then the
  // destination, then the connection. An early return frees just what was obtained up to there.
  const auto freeInfo = qScopeGuard([info] { cupsFreeDestInfo(info); });
  if (ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, "media-source")) {
    const int n = ippGetCount(attr);
    for (int i = 0; i < n; ++i) {
      const char* keyword = ippGetString(attr, i, nullptr);
      if (!keyword || !*keyword) continue;
      const char* text = cupsLocalizeDestValue(http, dest, info, "media-source", keyword);
      const String key = QString::fromUtf8(keyword);
      // The keyword is what the job option needs, the localized text is only for display; without
      // a text the keyword stands in for it.
      sources.push_back({QStringLiteral("media-source"), key, text && *text ? QString::fromUtf8(text) : key});
    }
  }
  return sources;
}

// The print engine's list of job options for the print service (pairs of
// name and value), which Qt's own print dialog sets the same way.
constexpr auto PrintEngineJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

String frxPdfPrinterName() { return QStringLiteral("PDF"); }

// ---- canvas -------------------------------------------------------------------

void TfrxPrinterCanvas::UpdateFont() {
  // Before Init the resolution is still 0 and gives nothing to scale by, so the font stays as it
  // is.
  if (!FPrinter || FPrinter->DPI().y() <= 0) return;
  TFont* f = Font();
  if (f->PixelsPerInch() == FPrinter->DPI().y()) return;
  // The point size is read before the resolution changes and set again afterwards, so that the
  // height in pixels follows: 10 points at 600 dpi are about 83 pixels.
  const int size = f->Size();
  f->SetPixelsPerInch(FPrinter->DPI().y());
  f->SetSize(size);
}

// ---- base -----------------------------------------------------------------------

TfrxCustomPrinter::TfrxCustomPrinter(const String& AName, const String& APort)
    : FBins(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TfrxPrinterCanvas>()),
      FName(AName),
      FPapers(std::make_unique<TStringList>()),
      FPort(APort) {
  // These entries stay first in their lists, and the name lookups fall back on them. Their texts
  // are fetched once, here, so a translation installed later does not change printers already
  // made.
  FBins->AddObject(frxPrinterTextOf("prDefault", "Default"), Code(DMBIN_AUTO));
  FPapers->AddObject(frxPrinterTextOf("prCustom", "Custom"), Code(DMPAPER_USER));
  FCanvas->SetPrinter(this);
}

TfrxCustomPrinter::~TfrxCustomPrinter() = default;

// Finds a bin by the code in its object slot, not by its name, and gives its position in Bins;
// PaperIndex does the same for papers.
int TfrxCustomPrinter::BinIndex(int ABin) const {
  for (int i = 0; i < FBins->Count(); ++i)
    if (CodeOf(FBins->Objects(i)) == ABin) return i;
  return -1;
}

int TfrxCustomPrinter::PaperIndex(int APaper) const {
  for (int i = 0; i < FPapers->Count(); ++i)
    if (CodeOf(FPapers->Objects(i)) == APaper) return i;
  return -1;
}

int TfrxCustomPrinter::BinNameToNumber(const String& ABin) const {
  const int i = FBins->IndexOf(ABin);
  return CodeOf(FBins->Objects(i < 0 ? 0 : i));
}

int TfrxCustomPrinter::PaperNameToNumber(const String& APaper) const {
  const int i = FPapers->IndexOf(APaper);
  return CodeOf(FPapers->Objects(i < 0 ? 0 : i));
}

// ---- virtual printer ----------------------------------------------------------------

void TfrxVirtualPrinter::Init() {
  // The papers are appended to the list, so a second run would list them twice.
  if (FInitialized) return;
  FDPI = QPoint(600, 600);
  FDefPaper = 9;
  FDefOrientation = poPortrait;
  FDefPaperWidth = 210;
  FDefPaperHeight = 297;
  for (const TPaperInfo& p : PaperInfo) FPapers->AddObject(QString::fromLatin1(p.Name), Code(p.Typ));
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

// A known paper code takes its size from the table and ignores the width and height passed in:
// code 9 in landscape gives 297 x 210. A custom or unknown code is kept as 256 with the caller's
// sizes, which are taken as already turned and not swapped.
void TfrxVirtualPrinter::SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                                       TPrinterOrientation AOrientation) {
  double w = 0, h = 0;
  if (APaperSize != DMPAPER_USER && frxGetPaperDimensions(APaperSize, w, h)) {
    FPaperWidth = AOrientation == poPortrait ? w : h;
    FPaperHeight = AOrientation == poPortrait ? h : w;
    FPaper = APaperSize;
  } else {
    FPaper = DMPAPER_USER;
    FPaperWidth = APaperWidth;
    FPaperHeight = APaperHeight;
  }
  FOrientation = AOrientation;
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 5;
}

// Only the bin is remembered beyond the measurements; duplex and copies are ignored, as no job is
// printed.
void TfrxVirtualPrinter::SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight,
                                        TPrinterOrientation AOrientation, int ABin, int, int) {
  SetViewParams(APaperSize, APaperWidth, APaperHeight, AOrientation);
  FBin = ABin;
}

// ---- real printer -------------------------------------------------------------------------

TfrxPrinter::TfrxPrinter(const String& AName, const String& APort) : TfrxCustomPrinter(AName, APort) {}

// The canvas belongs to the base class and so outlives FPainter; it is parted from the painter
// here, while the painter still exists. An active painter has to end before the device it paints
// on is destroyed.
TfrxPrinter::~TfrxPrinter() {
  if (FPainter && FPainter->isActive()) FPainter->end();
  Canvas()->EndPainter();
}

bool TfrxPrinter::IsPdf() const { return FName == frxPdfPrinterName(); }

void TfrxPrinter::Init() {
  if (FInitialized) return;
  if (IsPdf()) {
    FDevice = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FDevice->setOutputFormat(QPrinter::PdfFormat);
    for (const TPaperInfo& p : PaperInfo) {
      const QPageSize size(QPageSize::id(p.Typ));
      // A code for which Qt knows no page size is listed under its number.
      FPapers->AddObject(size.isValid() ? size.name() : QString::number(p.Typ), Code(p.Typ));
    }
    FDevice->setPageSize(QPageSize(QPageSize::A4));
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(FName);
    if (info.isNull()) return;  // stays uninitialised; the next Init tries again
    FDevice = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    for (const QPageSize& size : info.supportedPageSizes()) {
      const int code = size.windowsId();
      // Sizes without a driver code cannot be addressed by number and are left out; 256 is already
      // in the list as "Custom".
      if (code <= 0 || code == DMPAPER_USER) continue;
      FPapers->AddObject(size.name(), Code(code));
    }
    // The queue's paper sources after "Default", numbered from 257 on.
    FSources.clear();
    for (const TQueueSource& source : QueueSources(FName)) {
      // The bin number is formed before the source is appended, so it matches the position in
      // FSources: the first source gets 257, the second 258. SetPrintParams relies on this when it
      // subtracts FirstSourceBin.
      FBins->AddObject(source.Name, Code(FirstSourceBin + int(FSources.size())));
      FSources << QStringList{source.Option, source.Value};
    }
  }
  // Full page puts the painter's origin at the paper's corner instead of the printable area's,
  // which is why OriginX and OriginY return 0 for this class.
  FDevice->setFullPage(true);
  if (!UpdateDeviceCaps()) {
    FDevice.reset();
    return;
  }
  // windowsId gives no positive code for a size unknown to print drivers; such a default paper
  // counts as custom.
  FDefPaper = FDevice->pageLayout().pageSize().windowsId();
  if (FDefPaper <= 0) FDefPaper = DMPAPER_USER;
  FDefBin = DMBIN_AUTO;
  FDefDuplex = FDevice->duplex() == QPrinter::DuplexLongSide    ? 2
               : FDevice->duplex() == QPrinter::DuplexShortSide ? 3
                                                                : 1;
  FPaper = FDefPaper;
  // These are the sizes UpdateDeviceCaps has just measured for the device's default page, so they
  // must be copied before SetViewParams or SetPrintParams changes the layout.
  FDefPaperWidth = FPaperWidth;
  FDefPaperHeight = FPaperHeight;
  FDefOrientation = FDevice->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  FOrientation = FDefOrientation;
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

// Reads resolution, paper size and margins back from the device, so it has to run after each
// change of the page layout. Sizes are whole millimetres: Letter, 215.9 x 279.4, becomes 216 x
// 279.
bool TfrxPrinter::UpdateDeviceCaps() {
  const int dpi = FDevice->resolution();
  FDPI = QPoint(dpi, dpi);
  if (dpi <= 0) {
    ErrorBox(QStringLiteral("Printer selected is not valid"));
    return false;
  }
  const QPageLayout layout = FDevice->pageLayout();
  const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
  const QMarginsF margins = layout.minimumMargins().isNull() ? QMarginsF() : layout.minimumMargins();
  // A temporary layout that has the minimum margins as its margins converts them to points
  // whatever the layout's unit. The factor 25.4 / 72 then gives millimetres: 18 points are 6.35,
  // rounded to 6.
  const QMarginsF mm = QPageLayout(layout.pageSize(), layout.orientation(), margins, layout.units()).marginsPoints();
  FPaperWidth = Mm(paper.width());
  FPaperHeight = Mm(paper.height());
  const double k = 25.4 / 72;
  FLeftMargin = Mm(mm.left() * k);
  FTopMargin = Mm(mm.top() * k);
  FRightMargin = Mm(mm.right() * k);
  FBottomMargin = Mm(mm.bottom() * k);
  Canvas()->UpdateFont();
  return true;
}

// Qt takes a page size in portrait and turns it by the orientation, while the caller passes the
// sizes as the turned page has them. A custom landscape page of 300 x 200 is therefore set as 200
// x 300 and then turned.
void TfrxPrinter::ApplyPaper(int APaperSize, double APaperWidth, double APaperHeight,
                             TPrinterOrientation AOrientation) {
  const QPageLayout::Orientation o = AOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (APaperSize == DMPAPER_USER) {
    const QSizeF portrait =
        AOrientation == poLandscape ? QSizeF(APaperHeight, APaperWidth) : QSizeF(APaperWidth, APaperHeight);
    FDevice->setPageSize(QPageSize(portrait, QPageSize::Millimeter));
  } else {
    FDevice->setPageSize(QPageSize(QPageSize::id(APaperSize)));
  }
  FDevice->setPageOrientation(o);
}

void TfrxPrinter::SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                                TPrinterOrientation AOrientation) {
  if (!FDevice) return;  // an uninitialised printer has nothing to measure with
  if (APaperSize == DMPAPER_USER) {
    // A custom paper is measured as A4 (code 9) for the margins, then the caller's sizes replace
    // the A4 ones. The device itself stays on A4, so SetPrintParams must set the real paper before
    // printing.
    SetViewParams(9, 0, 0, AOrientation);
    FPaperWidth = APaperWidth;
    FPaperHeight = APaperHeight;
  } else {
    ApplyPaper(APaperSize, 0, 0, AOrientation);
    if (!UpdateDeviceCaps()) return;
  }
  FPaper = APaperSize;
  FOrientation = AOrientation;
}

void TfrxPrinter::SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight,
                                 TPrinterOrientation AOrientation, int ABin, int ADuplex, int ACopies) {
  if (!FDevice) return;
  ApplyPaper(APaperSize, APaperWidth, APaperHeight, AOrientation);
  // A running job keeps its copies.
  if (!(FPainter && FPainter->isActive())) FDevice->setCopyCount(std::max(1, ACopies));
  // ADuplex counts one lower than the driver numbering: 1 becomes 2 (long edge), 2 becomes 3
  // (short edge), and 0 takes the printer's default. A choice from the properties dialog overrides
  // all of these.
  int d = ADuplex == 0 ? FDefDuplex : ADuplex + 1;
  if (FDuplex != -1) d = FDuplex;
  FDevice->setDuplex(d == 2 ? QPrinter::DuplexLongSide : d == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
  // The paper source: the one chosen in the properties dialog stands for
  // the default bin; the queue's own default when neither names one.
  const int bin = ABin == DMBIN_AUTO ? (FBin != -1 ? FBin : FDefBin) : ABin;
  // With ABin 7 and bin 258 chosen in the dialog, source is 1, the second entry of FSources. Bins
  // below 257 give a negative number and so an empty option list, which also clears the options of
  // an earlier job.
  const int source = bin - FirstSourceBin;
  const QStringList options = source >= 0 && source < FSources.size() ? FSources[source] : QStringList();
  // A job takes the options it has when it ends: the first page's source
  // stands for the whole job.
  if (!(FPainter && FPainter->isActive()) && !IsPdf() && FDevice->printEngine())
    FDevice->printEngine()->setProperty(PrintEngineJobOptions, options);
  // The measured sizes, FPaper and FOrientation keep their values during a running job, although
  // the device already has the new layout.
  if (FPainter && FPainter->isActive()) return;  // takes effect with the next page
  if (UpdateDeviceCaps()) {
    FPaper = APaperSize;
    FOrientation = AOrientation;
  }
}

bool TfrxPrinter::BeginDoc() {
  Init();
  if (!FDevice) {
    ErrorBox(QStringLiteral("Printer selected is not valid"));
    return false;
  }
  const String title = FTitle.isEmpty() ? QStringLiteral("Velmora Document") : FTitle;
  FDevice->setDocName(title);
  // A file name turns a job for any printer into a PDF; the PDF printer makes one even without a
  // name.
  const bool toPdf = IsPdf() || !FFileName.isEmpty();
  FPainter = std::make_unique<QPainter>();
  FPrinting = true;
  FFirstPage = true;
  bool started = false;
  String why;  // what kept the job from starting
  if (toPdf && !frxPdfThroughQt) {
    FPdf = std::make_unique<TfrxPdfDevice>(FDPI.x() > 0 ? FDPI.x() : 1200);
    if (!FPdf->Open(FFileName, title))
      why = FPdf->Error();
    else if (!(started = FPainter->begin(FPdf.get())))
      why = QStringLiteral("the PDF writer did not start");
    // BeginPage, EndDoc and Abort choose their way by FPdf, so it must not stay set after a failed
    // start.
    if (!started) FPdf.reset();
  } else {
    if (toPdf) {
      FDevice->setOutputFormat(QPrinter::PdfFormat);
      FDevice->setOutputFileName(FFileName);
    }
    // Beginning a painter on a QPrinter opens the first page as well, which BeginPage allows for
    // through FFirstPage.
    started = FPainter->begin(FDevice.get());
    if (!started) {
      FDevice->abort();
      why = toPdf ? QStringLiteral("the file could not be written") : QStringLiteral("the printer refused the job");
    }
  }
  // A job that does not start is not printed into; the message says why.
  if (!started) {
    FPainter.reset();
    FPrinting = false;
    const String file = toPdf ? QStringLiteral(" (file \"%1\")").arg(FFileName) : String();
    ErrorBox(QStringLiteral("The print job could not be started on %1%2: %3").arg(FName, file, why));
    return false;
  }
  // The canvas gets the painter only once it is active, and its font is then brought to the
  // printer's resolution.
  Canvas()->BeginPainter(FPainter.get());
  Canvas()->UpdateFont();
  return true;
}

void TfrxPrinter::BeginPage() {
  // The PDF writer is told of each page, the first included, with its size in points (A4 is 595 x
  // 842) from the device's current layout. That is how a SetPrintParams between two pages takes
  // effect. On a QPrinter the first call starts nothing, or the job would open with a blank page.
  if (!FPainter) return;
  if (FPdf)
    FPdf->NewPage(FDevice->pageLayout().fullRect(QPageLayout::Point).size());
  else if (!FFirstPage)
    FDevice->newPage();
  FFirstPage = false;
  Canvas()->Refresh();
}

// Ends the job from the outside in: the canvas lets go of the painter, the painter finishes, and
// only then is the PDF file closed. Without a running job it does nothing.
void TfrxPrinter::EndDoc() {
  if (!FPainter) return;
  Canvas()->EndPainter();
  FPainter->end();
  FPainter.reset();
  FPrinting = false;
  // Choices made in the properties dialog hold for one job; the next one starts from the report's
  // settings.
  FBin = -1;
  FDuplex = -1;
  if (FPdf) {
    const bool written = FPdf->Close();
    // Error and warnings are copied out because the writer is destroyed before the message is
    // shown.
    const String error = FPdf->Error();
    const QStringList warnings = FPdf->Warnings();
    FPdf.reset();
    if (!written)
      ErrorBox(QStringLiteral("The file %1 could not be written: %2").arg(FFileName, error));
    else if (!warnings.isEmpty())
      MessageBox(nullptr,
                 QStringLiteral("The file %1 was written, but:\n%2").arg(FFileName, warnings.join(QLatin1Char('\n'))),
                 frxPrinterTextOf("mbWarning", "Warning"), MB_ICONWARNING);
  }
}

void TfrxPrinter::Abort() {
  if (!FPainter) return;
  Canvas()->EndPainter();
  // The device is aborted while the painter is still active, since ending the painter first would
  // finish the job and send it. The PDF writer is aborted after its painter has ended.
  if (!FPdf) FDevice->abort();
  if (FPainter->isActive()) FPainter->end();
  FPainter.reset();
  if (FPdf) FPdf->Abort();
  FPdf.reset();
  FPrinting = false;
}

// ---- the list -----------------------------------------------------------------------------------

TfrxPrinters::TfrxPrinters(bool WithPdf)
    : FPrinters(std::make_unique<TStringList>()), FPrinterList(std::make_unique<TObjectList>()), FWithPdf(WithPdf) {
  Setup();
}

TfrxPrinters::TfrxPrinters(const QStringList& Names, const String& DefaultName)
    : FPrinters(std::make_unique<TStringList>()),
      FPrinterList(std::make_unique<TObjectList>()),
      FNames(Names),
      FDefaultName(DefaultName),
      FSystem(false),
      FWithPdf(false) {
  Setup();
}

TfrxPrinters::~TfrxPrinters() = default;

// Chooses the current printer without initialising it; that is left to SetPrinterIndex or
// BeginDoc, so making the list does not query each queue. The PDF printer counts as physical here,
// and the virtual one appears only when there is neither a name nor a PDF printer.
void TfrxPrinters::Setup() {
  FillPrinters();
  if (FPrinterList->Count() > 0) {
    FHasPhysicalPrinters = true;
    FPrinterIndex = IndexOf(GetDefaultPrinter());
    if (FPrinterIndex == -1) FPrinterIndex = 0;
  } else {
    FPrinterList->Add(new TfrxVirtualPrinter(frxPrinterTextOf("prVirtual", "Virtual"), String()));
    FHasPhysicalPrinters = false;
    FPrinterIndex = 0;
  }
}

void TfrxPrinters::AddPrinter(const String& AName, const String& APort) {
  FPrinterList->Add(new TfrxPrinter(AName, APort));
  FPrinters->Add(AName);
}

void TfrxPrinters::AddPrinter(TfrxCustomPrinter* APrinter) {
  FPrinterList->Add(APrinter);
  FPrinters->Add(APrinter->Name());
  FHasPhysicalPrinters = true;
}

// The position is looked up before the deletion, which frees the printer. With printer 3 current,
// removing printer 1 makes the index 2, so the same printer stays current. A printer that is not
// in the list is left alone.
void TfrxPrinters::RemovePrinter(TfrxCustomPrinter* APrinter) {
  const int i = FPrinterList->IndexOf(APrinter);
  if (i < 0) return;
  const bool current = i == FPrinterIndex;
  FPrinterList->Delete(i);
  FPrinters->Delete(i);
  if (current)
    FPrinterIndex = Count() > 0 ? 0 : -1;
  else if (i < FPrinterIndex)
    --FPrinterIndex;
}

// Clear frees the printers made before, so pointers from Items or Printer do not survive a refill.
// The current index is not touched here; Setup sets it afterwards.
void TfrxPrinters::FillPrinters() {
  Clear();
  const QStringList names = FSystem ? QPrinterInfo::availablePrinterNames() : FNames;
  for (const String& name : names) AddPrinter(name, String());
  if (FWithPdf) AddPrinter(frxPdfPrinterName(), String());
}

void TfrxPrinters::Clear() {
  FPrinterList->Clear();
  FPrinters->Clear();
}

int TfrxPrinters::IndexOf(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (static_cast<TfrxCustomPrinter*>(FPrinterList->Items(i))->Name().compare(AName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

TfrxCustomPrinter* TfrxPrinters::Items(int Index) const {
  // An index outside the list gives null, so Printer() is null while the index is -1.
  if (Index < 0 || Index >= Count()) return nullptr;
  return static_cast<TfrxCustomPrinter*>(FPrinterList->Items(Index));
}

void TfrxPrinters::SetPrinterIndex(int Value) {
  if (Value == -1) {
    Value = IndexOf(GetDefaultPrinter());
    // No default among the printers: the first one, as when the list was made.
    if (Value == -1 && Count() > 0) Value = 0;
  }
  // An index other than -1 is stored unchecked; Items gives null for one out of range, and nothing
  // is initialised then.
  FPrinterIndex = Value;
  if (TfrxCustomPrinter* p = Items(FPrinterIndex)) p->Init();
}

String TfrxPrinters::GetDefaultPrinter() const {
  if (!FSystem) return FDefaultName;
  const String name = QPrinterInfo::defaultPrinterName();
  // Without a system default the PDF printer takes its place, provided it is in the list. An empty
  // name otherwise goes back to the caller, which falls back on the first printer.
  return name.isEmpty() && FWithPdf ? frxPdfPrinterName() : name;
}

TfrxPrinters* frxPrinters() {
  // The first call asks the print service for its printers and may take a while; later calls
  // return the same list, which the caller must not delete.
  static std::unique_ptr<TfrxPrinters> printers = std::make_unique<TfrxPrinters>();
  return printers.get();
}

RTL_CLASS_IMPL(TfrxPrinterCanvas)
RTL_CLASS_IMPL(TfrxCustomPrinter)
RTL_CLASS_IMPL(TfrxVirtualPrinter)
RTL_CLASS_IMPL(TfrxPrinter)
RTL_CLASS_IMPL(TfrxPrinters)
