// Feeds mutated and hostile prepared-report files to the page store: every
// input must either load or be refused with an exception that carries a
// message, and every page of a loaded file must build, draw and save again.
// Then the mouse goes over every object of every page and clicks it, as in
// the preview: the links of a damaged file may only lead to pages, anchors
// and web or mail addresses; nothing else is ever handed to the desktop.
// Finally the pages are drawn into the PDF writer, as printing into a PDF
// file draws them, and printed in the four print modes on a printer that
// only draws: a page may be refused for its size (with a message), but
// nothing may crash, hang or leak.
//
//   preview_pages_fuzz [INPUTS] [SEED]

#include "platform/print/PdfDevice.h"
#include "platform/print/Printers.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "preview/DMPClass.h"
#include "preview/Outline.h"
#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/XMLDocument.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

QByteArray Png(QRgb Color) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Color);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// A prepared report of four pages from two source pages (one of them
// dot-matrix), with outline, anchors, logical numbers, pictures and a page
// kept whole.
QByteArray SampleFile() {
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  TfrxCustomEngine engine(&report);
  pages.SetEngine(&engine);
  engine.SetFinalPass(true);
  report.ReportOptions()->SetName(QStringLiteral("Акт"));
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* header = new TfrxPageHeader(page);
  header->SetName(QStringLiteral("PageHeader1"));
  header->SetHeight(30);
  auto* data = new TfrxMasterData(page);
  data->SetName(QStringLiteral("MasterData1"));
  data->SetHeight(20);
  auto* memo = new TfrxMemoView(data);
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetBounds(0, 0, 200, 18);
  memo->SetHint(QStringLiteral("short|long"));
  memo->SetShowHint(true);
  auto* group = new TfrxGroupHeader(page);
  group->SetName(QStringLiteral("GroupHeader1"));
  group->SetHeight(20);
  group->SetDrillDown(true);
  auto* groupText = new TfrxMemoView(group);
  groupText->SetName(QStringLiteral("GroupText"));
  groupText->SetBounds(0, 0, 100, 18);
  groupText->SetURL(QStringLiteral("#a1"));
  auto* line = new TfrxLineView(data);
  line->SetName(QStringLiteral("Line1"));
  line->SetBounds(0, 19, 200, 0);
  auto* picture = new TfrxPictureView(data);
  picture->SetName(QStringLiteral("Picture1"));
  picture->SetBounds(210, 0, 16, 16);
  auto* dmp = new TfrxDMPPage(&report);
  dmp->SetName(QStringLiteral("Page2"));
  auto* dmpBand = new TfrxMasterData(dmp);
  dmpBand->SetName(QStringLiteral("MasterData2"));
  auto* dmpMemo = new TfrxDMPMemoView(dmpBand);
  dmpMemo->SetName(QStringLiteral("DMPMemo1"));
  auto* command = new TfrxDMPCommand(dmpBand);
  command->SetName(QStringLiteral("DMPCommand1"));
  pages.AddSourcePage(page);
  pages.AddSourcePage(dmp);
  for (int p = 0; p < 3; ++p) {
    pages.AddPage(page);
    pages.AddObject(header);
    group->SetTop(30);
    group->SetDrillName(QStringLiteral("g%1").arg(p));
    pages.AddObject(group);
    pages.Outline()->LevelRoot();
    pages.Outline()->AddItem(QStringLiteral("page %1").arg(p), 0);
    const String links[] = {QStringLiteral("@2"), QStringLiteral("https://example.com/a?b=1"),
                            QStringLiteral("mailto:x@example.com")};
    for (int i = 0; i < 3; ++i) {
      data->SetTop(50 + i * 20.5);
      memo->SetText(QStringLiteral("Строка %1 & <%2>").arg(i).arg(p));
      memo->SetURL(links[i]);
      picture->Picture()->LoadFromBytes(Png(qRgb(p * 60, i * 80, 0)), TfrxPicture::pkPNG);
      pages.AddObject(data);
      pages.Outline()->AddItem(QStringLiteral("row %1").arg(i), int(data->Top()));
      pages.Outline()->LevelUp();
    }
    pages.Outline()->LevelUp();
    engine.SetCurY(55.5);
    pages.AddAnchor(QStringLiteral("a%1").arg(p));
  }
  pages.AddPage(dmp);
  dmpMemo->SetText(QStringLiteral("DMP"));
  dmpMemo->SetFontStyle(TfrxDMPFontStyles{fsxBold});
  command->SetCommand(QStringLiteral("#27#64"));
  pages.AddObject(dmpBand);
  pages.ResetLogicalPageNumber();
  pages.Finish();
  pages.ModifyPage(1, pages.GetPage(1));
  TMemoryStream s;
  pages.SaveToStream(&s);
  return s.Bytes();
}

// The characters that matter to the format (and to links).
constexpr char kSpecial[] = "<>/=\" &#;.-x0123456789pagemTfrx@:";

// A preview that only writes down where the links lead.
class TLinkPreview : public TfrxCustomPreview {
 public:
  void Init() override {}
  void Lock() override {}
  void Unlock() override {}
  void RefreshReport() override { ++Refreshes; }
  void InternalOnProgressStart(TObject*, TfrxProgressType, int) override {}
  void InternalOnProgress(TObject*, TfrxProgressType, int) override {}
  void InternalOnProgressStop(TObject*, TfrxProgressType, int) override {}
  int GetPageNo() const override { return FPageNo; }
  void SetPageNo(int Value) override { FPageNo = Value; }
  void SetPosition(int PageN, int) override { FPageNo = PageN; }
  void SetObjectHint(const String&, bool) override {}
  void InvalidatePages() override {}
  long Refreshes = 0;

 private:
  int FPageNo = 1;
};

// The objects of every page hovered, clicked and double-clicked at their
// middle; false when the store failed.
bool HoverAndClick(TfrxPreviewPages& Pages) {
  for (int p = 0; p < Pages.GetCount(); ++p) {
    std::vector<std::pair<int, int>> points;
    TfrxReportPage* page = Pages.GetPage(p);
    if (!page) return false;
    const double left = page->LeftMargin() * fr01cm, top = page->TopMargin() * fr01cm;
    TList* all = page->AllObjects();
    for (int i = 0; i < all->Count(); ++i) {
      auto* c = static_cast<TfrxComponent*>(all->Items(i));
      const double x = left + c->AbsLeft() + c->Width() / 2, y = top + c->AbsTop() + c->Height() / 2;
      if (std::isfinite(x) && std::isfinite(y) && std::abs(x) < 1e6 && std::abs(y) < 1e6)
        points.emplace_back(int(x), int(y));
    }
    // At most 16 objects of a page, spread over it: each move looks at every
    // object of the page, and a page of a thousand nested objects would
    // take a thousand moves over a thousand objects a thousand deep (even
    // 64 moves took 1.5–2.3 s of the 2 s a case may take, sanitized, on a
    // loaded machine).
    const size_t stride = std::max<size_t>(1, points.size() / 16);
    for (size_t k = 0; k < points.size(); k += stride) {
      const auto [x, y] = points[k];
      int cursor = 0;
      Pages.ObjectOver(p, x, y, 0, 0, 1, 0, 0, false, cursor, false);
      Pages.ObjectOver(p, x, y, 0, 0, 1, 0, 0, true, cursor, false);
      Pages.ObjectOver(p, x, y, 0, 0, 1, 0, 0, true, cursor, true);
    }
  }
  return true;
}

// Set when a clicked link would have gone to the desktop as something other
// than a web or mail address.
bool gForeignLink = false;

// A printer of the standard papers at 24 dpi whose sheets are one small
// image, drawn over and over.
class TDrawingPrinter : public TfrxCustomPrinter {
 public:
  TDrawingPrinter() : TfrxCustomPrinter(QStringLiteral("Drawing"), String()), FSheet(64, 64, QImage::Format_RGB32) {}
  ~TDrawingPrinter() override { EndDoc(); }
  void Init() override {
    if (FInitialized) return;
    FDPI = QPoint(24, 24);
    FPaperWidth = 210;
    FPaperHeight = 297;
    FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 5;
    FInitialized = true;
  }
  void Abort() override { EndDoc(); }
  bool BeginDoc() override { return true; }
  void BeginPage() override {
    EndDoc();
    FPainter = std::make_unique<QPainter>(&FSheet);
    Canvas()->BeginPainter(FPainter.get());
  }
  void BeginRAWDoc() override {}
  void EndDoc() override {
    Canvas()->EndPainter();
    FPainter.reset();
  }
  void EndPage() override {}
  void EndRAWDoc() override {}
  void WriteRAWDoc(const QByteArray&) override {}
  void SetViewParams(int APaperSize, double APaperWidth, double APaperHeight,
                     TPrinterOrientation AOrientation) override {
    double w = 0, h = 0;
    if (APaperSize == DMPAPER_USER || !frxGetPaperDimensions(APaperSize, w, h)) {
      w = APaperWidth;
      h = APaperHeight;
    } else if (AOrientation == poLandscape) {
      std::swap(w, h);
    }
    FPaperWidth = w;
    FPaperHeight = h;
  }
  void SetPrintParams(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation, int,
                      int, int) override {
    SetViewParams(APaperSize, APaperWidth, APaperHeight, AOrientation);
  }
  void PropertiesDlg() override {}

 private:
  QImage FSheet;
  std::unique_ptr<QPainter> FPainter;
};

// Prints the pages in every mode; a refusal must say why.
constexpr TfrxPrintMode kModes[] = {pmDefault, pmSplit, pmJoin, pmScale};
constexpr const char* kModeNames[] = {"default", "split", "join", "scale"};

// What a run does with a file that loaded: everything (a mutated file), or
// one part, timed on its own (a structured case: each part lays out a long
// text again).
enum TPart { kPdf = -3, kAll = -2, kView = -1 };  // 0..3: printing in kModes[part]

// Every page drawn into the PDF writer at 72 dpi, on its own paper.
void WritePdf(TfrxPreviewPages& Pages) {
  static QTemporaryDir dir;
  TfrxPdfDevice pdf(72);
  if (!pdf.Open(dir.filePath(QStringLiteral("pages.pdf")), QStringLiteral("fuzz")))
    throw std::runtime_error("the PDF file could not be made");
  {
    QPainter painter;
    for (int p = 0; p < Pages.GetCount(); ++p) {
      const QPoint size = Pages.GetPageSize(p);  // pixels at 96 dpi
      pdf.NewPage(QSizeF(size.x() * 0.75, size.y() * 0.75));
      if (!painter.isActive() && !painter.begin(&pdf)) throw std::runtime_error("the PDF writer did not start");
      Pages.DrawPage(p, &painter, 0.75, 0.75, 0, 0);
    }
  }
  if (!pdf.Close()) throw std::runtime_error("the PDF file could not be written");
}

void PrintPages(TfrxReport& Report, int Part) {
  TfrxPrintOptions* o = Report.PrintOptions();
  o->SetShowDialog(false);
  o->SetPrintOnSheet(9);
  for (int m = 0; m < int(std::size(kModes)); ++m) {
    if (Part != kAll && Part != m) continue;
    const TfrxPrintMode mode = kModes[m];
    o->SetPrintMode(mode);
    o->SetCopies(mode == pmJoin ? 2 : 1);
    try {
      Report.Print();
    } catch (const Exception& e) {
      if (e.Message().isEmpty()) throw std::runtime_error("a print was refused without a message");
    }
  }
}

// Loads the file (partly, with Partial: pages read when asked for), then
// builds, draws and saves every page.
void ReadPages(const QByteArray& Input, bool Partial, int Part = kAll) {
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  TLinkPreview preview;
  report.SetPreview(&preview);
  auto detach = ScopeExit([&] { report.SetPreview(nullptr); });
  if (Partial)
    pages.LoadFromStream(new TMemoryStream(Input), true);
  else {
    TMemoryStream s(Input);
    pages.LoadFromStream(&s);
  }
  // A file that loaded gives every page (pages of a partly loaded file may
  // still be refused when they are read) and saves again.
  try {
    if (Part == kAll || Part == kView) {
      QImage image(300, 400, QImage::Format_RGB32);
      QPainter painter(&image);
      for (int p = 0; p < pages.GetCount(); ++p) {
        pages.GetPageSize(p);
        if (!pages.GetPage(p)) throw std::runtime_error("a page of a loaded file is missing");
        pages.DrawPage(p, &painter, 0.5, 0.5, 0, 0);
      }
      TMemoryStream out;
      pages.SaveToStream(&out);
      if (!HoverAndClick(pages)) throw std::runtime_error("a page went missing under the mouse");
      if (gForeignLink) throw std::runtime_error("a link other than a web or mail address reached the desktop");
    }
    if (Part == kAll || Part == kPdf) WritePdf(pages);
    if (Part != kView && Part != kPdf) PrintPages(report, Part);
  } catch (const Exception& e) {
    if (!Partial) throw std::runtime_error("a loaded file failed later: " + e.Message().toStdString());
    throw;
  }
}

// The sample with Depth text objects nested in one another at the end of
// its first page.
QByteArray NestedObjects(const QByteArray& Sample, int Depth) {
  QByteArray file = Sample;
  const qsizetype end = file.indexOf("</page0>");
  if (end < 0) throw std::runtime_error("the sample has no first page");
  file.insert(end, fuzz::Nest(R"(<TfrxMemoView l="4" t="4" w="40" h="12" Text="n">)", "", "</TfrxMemoView>", Depth));
  return file;
}

// How deep the objects of the file's first page nest.
int NestingOf(const QByteArray& File) {
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  TMemoryStream s(File);
  pages.LoadFromStream(&s);
  int deepest = 0;
  TList* all = pages.GetPage(0)->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    int depth = 0;
    for (auto* c = static_cast<TfrxComponent*>(all->Items(i)); c && c->Parent(); c = c->Parent()) ++depth;
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Damaged pictures make the image readers warn on every other input (what
  // libpng prints itself still shows).
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  fuzz::TFuzz f(argc, argv, 20261212u);
  frxRegisterReportClasses();
  frxRegisterDMPClasses();
  const QByteArray sample = SampleFile();
  // Every print goes to a printer that only draws.
  frxPrinters()->AddPrinter(new TDrawingPrinter);
  frxPrinters()->SetPrinterIndex(frxPrinters()->Count() - 1);
  // The desktop is never asked: what it would be asked is checked instead.
  frxUrlOpener = [](const QUrl& Url) {
    const String scheme = Url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
      std::fprintf(stderr, "a link to hand to the desktop: %s\n", Url.toString().toUtf8().constData());
      gForeignLink = true;
    }
    return true;
  };
  // Hostile texts in a text object of a page, and text objects nested in
  // one another on the first page (the reader refuses nesting beyond its
  // deepest; up to it the objects load, draw and print).
  const auto cases = fuzz::Hostile(
      kSpecial, [&](const QByteArray& Value) { return QByteArray(sample).replace("Строка 1", Value); },
      [&](int Depth) { return NestedObjects(sample, Depth); });
  // Each structured case: read, drawn, saved and clicked, then printed in
  // each mode, each part timed on its own.
  auto runCase = [&f](const std::string& Name, const QByteArray& Input) {
    f.Run(Name, [&] { ReadPages(Input, false, kView); });
    f.Run(Name + " (into a PDF)", [&] { ReadPages(Input, false, kPdf); });
    for (int m = 0; m < int(std::size(kModes)); ++m)
      f.Run(Name + " (printed, " + kModeNames[m] + ")", [&] { ReadPages(Input, false, m); });
  };
  for (const fuzz::TCase& c : cases) runCase(c.Name, c.Input);
  // The dot-matrix text in a font smaller or larger than Qt's font engines
  // draw: Qt stands in with a face that has no tables and no family.
  for (const char* size : {"1", "0", "100000"}) {
    QByteArray sized = sample;
    const qsizetype at = sized.indexOf("u=\"DMP\"");
    if (at < 0) throw std::runtime_error("the sample has no dot-matrix text");
    sized.insert(at, QByteArray("Font.Size=\"") + size + "\" ");
    runCase(std::string("a dot-matrix text of ") + size + " points", sized);
  }
  // A text of millions of lines (a line took 130 to 300 bytes: a page of
  // 12 MB of line breaks took 40 s and 2 GB, one of 4 MB past 512 MB): a
  // text object keeps 65,536 of them.
  {
    const QByteArray lines = QByteArray(sample).replace("Строка 1", QByteArray(4 << 20, '\n'));
    // Read, checked, built and drawn, the 4 MB text is copied a dozen times
    // (8 MB each as UTF-16), which the sanitizers' allocator pays for: 1.15 s
    // and 0.82 s without them (a machine at a load of 12), held to four
    // times that.
    f.Run("4 MB of line breaks in a text", [&] { ReadPages(lines, false, kView); }, QByteArray(), 4.6);
    f.Run("4 MB of line breaks in a text (into a PDF)", [&] { ReadPages(lines, false, kPdf); }, QByteArray(), 3.3);
  }
  // A source object of a size no page comes near (it failed at every move
  // of the mouse): refused as the page objects are.
  {
    QByteArray tall = sample;
    const qsizetype sources = tall.indexOf("<sourcepages>");
    const qsizetype object = sources < 0 ? -1 : tall.indexOf("<Tfrx", tall.indexOf("<Tfrx", sources) + 1);
    const qsizetype height = object < 0 ? -1 : tall.indexOf(" Height=\"", object);
    if (height < 0 || height > tall.indexOf('>', object)) throw std::runtime_error("the sample has no source band");
    tall.replace(height + 9, tall.indexOf('"', height + 9) - height - 9, "6e21");
    f.Run("a source band 6e21 pixels high", [&] {
      ReadPages(tall, false, kView);
      throw std::runtime_error("a source band beyond any page was read");
    });
  }
  // The deepest nesting read, really nested.
  const int deepest = TfrxXMLReader::MaxDepth - 3;
  const QByteArray nested = NestedObjects(sample, deepest);
  runCase("nesting " + std::to_string(deepest), nested);
  f.Run("nesting " + std::to_string(deepest) + " (depth)", [&] {
    if (NestingOf(nested) < deepest) throw std::runtime_error("the objects did not nest");
  });
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(sample, f.Rng(), kSpecial, true);
    f.Run(
        "mutated file " + std::to_string(i), [&] { ReadPages(input, i % 4 == 3); }, input);
  }
  return f.Finish();
}
