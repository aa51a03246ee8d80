#pragma once
// The printers the report system prints on, and the one list of them.
//
//   TfrxPrinters* list = frxPrinters();             // system printers + "PDF"
//   TfrxCustomPrinter* p = list->Printer();          // the current one
//   p->SetViewParams(9, 0, 0, poPortrait);           // A4: PaperWidth 210 ...
//   p->SetFileName("out.pdf");
//   if (p->BeginDoc()) { p->BeginPage(); draw on p->Canvas(); p->EndPage(); p->EndDoc(); }
//
// Sizes and margins are millimetres, resolution dots per inch, paper codes
// those of print drivers (9 = A4, 256 = custom), bin 7 the default bin; a
// print queue's own paper sources are bins 257 and on, named as the queue
// names them.
// TfrxPrinter prints through the system's print service (CUPS) or, for the
// printer named "PDF" and for any printer given a file name, into a PDF file
// that the PDF writer of this library makes (PdfDevice.h; Qt's own PDF
// engine when frxPdfThroughQt is set); TfrxVirtualPrinter stands in when
// there is no printer at all and only measures.

#include "platform/print/paper/PaperSizes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Graphics.h"

#include <QPoint>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class TfrxCustomPrinter;
class TfrxPdfDevice;

// A text of the printer layer by its resource key; the report engine's
// resource table installs itself here, the default gives the English text.
extern std::function<String(const String& Key, const String& English)> frxPrinterText;
// The text of Key through frxPrinterText, English while none is installed.
String frxPrinterTextOf(const char* Key, const char* English);

// The PDF printer and "Print to file" write their file with the PDF writer
// of this library (PdfDevice.h); set, they go through Qt's own PDF engine
// instead (slower: kept for comparison).
extern bool frxPdfThroughQt;

// A canvas on the printer's page whose fonts follow the printer's resolution.
class TfrxPrinterCanvas : public TCanvas {
  RTL_CLASS(TfrxPrinterCanvas, TCanvas)
 public:
  TfrxPrinterCanvas() = default;
  TfrxCustomPrinter* Printer() const { return FPrinter; }
  void SetPrinter(TfrxCustomPrinter* Value) { FPrinter = Value; }
  // Keeps the font's point size at the printer's vertical resolution.
  void UpdateFont();

 private:
  TfrxCustomPrinter* FPrinter = nullptr;
};

class TfrxCustomPrinter : public TObject {
  RTL_CLASS(TfrxCustomPrinter, TObject)
 public:
  TfrxCustomPrinter(const String& AName, const String& APort);
  ~TfrxCustomPrinter() override;

  virtual void Init() = 0;
  // Cancels a running job.
  virtual void Abort() = 0;
  // Starts a job; false (after saying why) when it cannot start.
  virtual bool BeginDoc() = 0;
  virtual void BeginPage() = 0;
  virtual void BeginRAWDoc() = 0;
  virtual void EndDoc() = 0;
  virtual void EndPage() = 0;
  virtual void EndRAWDoc() = 0;
  virtual void WriteRAWDoc(const QByteArray& Buf) = 0;
  // Prepares the printer for measuring a paper (not for printing).
  virtual void SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                             TPrinterOrientation AOrientation) = 0;
  virtual void SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                              int ABin, int ADuplex, int ACopies) = 0;
  // The printer's own settings dialog; afterwards Bin and Duplex hold the
  // choices made in it (print-driver numbering), -1 for a setting left alone.
  virtual void PropertiesDlg() = 0;
  // Where the canvas's origin lies on the paper, in millimetres: the
  // corner of the printable area (the left and top margins) unless a
  // printer draws from the paper's own corner.
  virtual double OriginX() const { return FLeftMargin; }
  virtual double OriginY() const { return FTopMargin; }

  int BinIndex(int ABin) const;
  int PaperIndex(int APaper) const;
  // Unlisted names give the first entry: bin 7, paper 256.
  int BinNameToNumber(const String& ABin) const;
  int PaperNameToNumber(const String& APaper) const;

  int Bin() const { return FBin; }
  int Duplex() const { return FDuplex; }
  TStrings* Bins() const { return FBins.get(); }
  TfrxPrinterCanvas* Canvas() const { return FCanvas.get(); }
  TPrinterOrientation DefOrientation() const { return FDefOrientation; }
  int DefPaper() const { return FDefPaper; }
  double DefPaperHeight() const { return FDefPaperHeight; }
  double DefPaperWidth() const { return FDefPaperWidth; }
  int DefBin() const { return FDefBin; }
  int DefDuplex() const { return FDefDuplex; }
  QPoint DPI() const { return FDPI; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  const String& Name() const { return FName; }
  int Paper() const { return FPaper; }
  TStrings* Papers() const { return FPapers.get(); }
  double PaperHeight() const { return FPaperHeight; }
  double PaperWidth() const { return FPaperWidth; }
  double LeftMargin() const { return FLeftMargin; }
  double TopMargin() const { return FTopMargin; }
  double RightMargin() const { return FRightMargin; }
  double BottomMargin() const { return FBottomMargin; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  const String& Port() const { return FPort; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  bool Initialized() const { return FInitialized; }

 protected:
  int FBin = -1;
  int FDuplex = -1;
  TOwnedPtr<TStringList> FBins;
  TOwnedPtr<TfrxPrinterCanvas> FCanvas;
  TPrinterOrientation FDefOrientation = poPortrait;
  int FDefPaper = 0;
  double FDefPaperHeight = 0;
  double FDefPaperWidth = 0;
  int FDefDuplex = 0;
  int FDefBin = 0;
  QPoint FDPI;
  String FFileName;
  bool FInitialized = false;
  String FName;
  int FPaper = 0;
  TOwnedPtr<TStringList> FPapers;
  double FPaperHeight = 0, FPaperWidth = 0;
  double FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
  TPrinterOrientation FOrientation = poPortrait;
  String FPort;
  bool FPrinting = false;
  String FTitle;
};

// Stands in when the machine has no printer: 600 dpi, the standard papers,
// 5 mm margins; jobs do nothing.
class TfrxVirtualPrinter : public TfrxCustomPrinter {
  RTL_CLASS(TfrxVirtualPrinter, TfrxCustomPrinter)
 public:
  using TfrxCustomPrinter::TfrxCustomPrinter;
  void Init() override;
  void Abort() override {}
  bool BeginDoc() override { return true; }
  void BeginPage() override {}
  void BeginRAWDoc() override {}
  void EndDoc() override {}
  void EndPage() override {}
  void EndRAWDoc() override {}
  void WriteRAWDoc(const QByteArray&) override {}
  void SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                     TPrinterOrientation AOrientation) override;
  void SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                      int ABin, int ADuplex, int ACopies) override;
  void PropertiesDlg() override {}
};

// A printer of the system's print service, or the PDF printer (named "PDF").
class TfrxPrinter : public TfrxCustomPrinter {
  RTL_CLASS(TfrxPrinter, TfrxCustomPrinter)
 public:
  TfrxPrinter(const String& AName, const String& APort);
  ~TfrxPrinter() override;

  void Init() override;
  void Abort() override;
  bool BeginDoc() override;
  void BeginPage() override;
  void BeginRAWDoc() override {}
  void EndDoc() override;
  void EndPage() override {}
  void EndRAWDoc() override {}
  void WriteRAWDoc(const QByteArray&) override {}
  void SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                     TPrinterOrientation AOrientation) override;
  void SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation,
                      int ABin, int ADuplex, int ACopies) override;
  void PropertiesDlg() override;
  // The canvas covers the whole paper.
  double OriginX() const override { return 0; }
  double OriginY() const override { return 0; }

  // The device the printer draws on (after Init).
  QPrinter* Device() const { return FDevice.get(); }
  bool IsPdf() const;

 private:
  bool UpdateDeviceCaps();
  void ApplyPaper(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation);

  // The first bin number of the queue's own paper sources (after the
  // standard bins of print drivers).
  static constexpr int FirstSourceBin = 257;

  TOwnedPtr<QPrinter> FDevice;
  // The job option (name, value) that chooses each of the queue's paper
  // sources, in the order of Bins from FirstSourceBin on.
  QList<QStringList> FSources;
  // The file of a job printed into a PDF by the PDF writer.
  TOwnedPtr<TfrxPdfDevice> FPdf;
  TOwnedPtr<QPainter> FPainter;
  bool FFirstPage = true;
};

// The printers of the system, with a current one.
class TfrxPrinters : public TObject {
  RTL_CLASS(TfrxPrinters, TObject)
 public:
  // The system's printers, and the PDF printer when WithPdf.
  explicit TfrxPrinters(bool WithPdf = true);
  // Printers by name (for a fixed set); DefaultName is the default one.
  TfrxPrinters(const QStringList& Names, const String& DefaultName);
  ~TfrxPrinters() override;

  void FillPrinters();
  void Clear();
  // Adds a printer made elsewhere, which the list then owns; it counts as a
  // physical printer. RemovePrinter takes it out again (freeing it) and
  // makes the first printer current when it was.
  void AddPrinter(TfrxCustomPrinter* APrinter);
  void RemovePrinter(TfrxCustomPrinter* APrinter);
  // The first printer of that name (any case), -1 when none.
  int IndexOf(const String& AName) const;
  TfrxCustomPrinter* Items(int Index) const;
  TfrxCustomPrinter* Printer() const { return Items(FPrinterIndex); }
  int PrinterIndex() const { return FPrinterIndex; }
  // -1 selects the system's default printer, or the first one when the
  // default is not in the list; the chosen printer is initialised.
  void SetPrinterIndex(int Value);
  bool HasPhysicalPrinters() const { return FHasPhysicalPrinters; }
  TStringList* Printers() const { return FPrinters.get(); }
  int Count() const { return FPrinterList->Count(); }
  String GetDefaultPrinter() const;

 private:
  void Setup();
  void AddPrinter(const String& AName, const String& APort);

  bool FHasPhysicalPrinters = false;
  TOwnedPtr<TStringList> FPrinters;
  int FPrinterIndex = -1;
  TOwnedPtr<TObjectList> FPrinterList;
  QStringList FNames;
  String FDefaultName;
  bool FSystem = true;
  bool FWithPdf = true;
};

// The one list of the process (made on first use).
TfrxPrinters* frxPrinters();
// The name of the PDF printer.
String frxPdfPrinterName();
