// Exporting prepared pages: the loop that hands pages and objects to an
// export filter, and the PDF filter, whose files poppler reads back.

#include "print_fixture.h"

#include "platform/ui/Forms.h"
#include "preview/PDFExport.h"
#include "preview/PrintLayout.h"
#include "report/Bands.h"
#include "report/Pages.h"
#include "report/Registries.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Records the filter calls: "start", "page 0", "TfrxPageHeader", "Title1",
// "end page 0", "finish".
class TRecordingFilter : public TfrxCustomExportFilter {
 public:
  // Without its dialog the filter exports at once, so these tests need no scripted answer for it.
  TRecordingFilter() : TfrxCustomExportFilter(nullptr) { SetShowDialog(false); }
  bool Start() override {
    Log.push_back(QStringLiteral("start"));
    return StartResult;
  }
  void StartPage(TfrxReportPage*, int Index) override { Log.push_back(QStringLiteral("page %1").arg(Index)); }
  void ExportObject(TfrxComponent* Obj) override {
    // An unnamed object is logged under its class name, so each object handed over leaves an
    // entry.
    const String name = Obj->Name().isEmpty() ? Obj->ClassName() : Obj->Name();
    Log.push_back(name);
    // The hook runs after the entry is written, so an object whose hook throws or stops the report
    // is still in Log.
    if (OnObject) OnObject(Obj);
  }
  void FinishPage(TfrxReportPage*, int Index) override { Log.push_back(QStringLiteral("end page %1").arg(Index)); }
  void Finish() override { Log.push_back(QStringLiteral("finish")); }

  std::vector<String> Log;
  bool StartResult = true;
  std::function<void(TfrxComponent*)> OnObject;
};

// Runs a program and returns what it wrote to standard output, read as UTF-8. A program that does
// not start, or is not done within 30 seconds, gives an empty string, so a missing poppler tool
// shows up as a failed expectation on the text. The exit code is not looked at.
String Tool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  if (!p.waitForFinished(30000)) return String();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Each test gets a new report and a new recording filter, so page lists, suppression and hooks set
// in one test do not reach the next.
class ExportTest : public UiTestBase {
 protected:
  TPrintReport R;
  TRecordingFilter Filter;
};

TEST_F(ExportTest, PagesGoObjectByObjectAndHeadersFootersCanBeSuppressed) {
  R.AddPages(3);
  Filter.SetSuppressPageHeadersFooters(true);
  ASSERT_TRUE(R.Report.Export(&Filter));
  // Bands carry the design's names on the prepared pages.
  const std::vector<String> bands =
      Only(Filter.Log, {"PageHeader", "PageFooter", "page", "end page", "start", "finish"});
  // With three pages and suppression on, the header stays on page 0 only and the footer on page 2
  // only; page 1 has neither.
  const std::vector<String> expected{"start",      "page 0", "PageHeader1", "end page 0", "page 1",
                                     "end page 1", "page 2", "PageFooter1", "end page 2", "finish"};
  EXPECT_EQ(bands, std::vector<String>(expected.begin(), expected.end()));
  // The page's background comes first, then each band before its objects.
  const auto p0 = std::find(Filter.Log.begin(), Filter.Log.end(), QStringLiteral("page 0"));
  // Stops the test here if the page was not logged, because the next lines read the entries after
  // p0.
  ASSERT_NE(p0, Filter.Log.end());
  EXPECT_EQ(*(p0 + 1), QStringLiteral("_pagebackground"));
  EXPECT_EQ(*(p0 + 2), QStringLiteral("PageHeader1"));
  EXPECT_EQ(*(p0 + 3), QStringLiteral("Title1"));

  // The same filter runs again and Log only grows: without clearing, the header left by the first
  // run would make the count 4 instead of 3.
  Filter.Log.clear();
  Filter.SetSuppressPageHeadersFooters(false);
  ASSERT_TRUE(R.Report.Export(&Filter));
  EXPECT_EQ(Only(Filter.Log, {"PageHeader"}).size(), 3u);
  EXPECT_EQ(Only(Filter.Log, {"PageFooter"}).size(), 3u);
}

TEST_F(ExportTest, PageListsAndDataOnlyChooseWhatIsExported) {
  R.AddPages(4);
  // The list counts pages from 1 while StartPage gets an index from 0, so "4,2" means indexes 3
  // and 1. They come out in page order, not in the order listed.
  Filter.SetPageNumbers(QStringLiteral("4,2"));
  Filter.SetDataOnly(true);
  ASSERT_TRUE(R.Report.Export(&Filter));
  EXPECT_EQ(Only(Filter.Log, {"page"}), (std::vector<String>{QStringLiteral("page 1"), QStringLiteral("page 3")}));
  // Only the objects of data bands.
  EXPECT_EQ(Only(Filter.Log, {"Name", "Title", "Foot", "Page", "_page"}),
            (std::vector<String>{QStringLiteral("Name1"), QStringLiteral("Name1")}));
}

TEST_F(ExportTest, AFilterThatDoesNotStartOrAStoppedExportIsNoSuccess) {
  R.AddPages(3);
  Filter.StartResult = false;
  EXPECT_FALSE(R.Report.Export(&Filter));
  // After a refused Start neither a page nor Finish is called.
  EXPECT_EQ(Filter.Log, std::vector<String>{QStringLiteral("start")});

  Filter.StartResult = true;
  Filter.Log.clear();
  // Stops the report from inside ExportObject, in the middle of page 0, so pages 1 and 2 must
  // never start.
  Filter.OnObject = [&](TfrxComponent* Obj) {
    if (Obj->Name() == QLatin1String("Name1")) R.Report.SetTerminated(true);
  };
  EXPECT_FALSE(R.Report.Export(&Filter));
  EXPECT_EQ(Only(Filter.Log, {"page"}), std::vector<String>{QStringLiteral("page 0")});
  // The page and the filter are finished all the same.
  EXPECT_EQ(Only(Filter.Log, {"end page", "finish"}),
            (std::vector<String>{QStringLiteral("end page 0"), QStringLiteral("finish")}));
  // A stop is not an error: Export returns false but lists nothing, unlike the exception in the
  // next test.
  EXPECT_TRUE(R.Report.Errors()->Count() == 0);
}

TEST_F(ExportTest, AnErrorOfTheFilterIsListedAndShown) {
  R.AddPages(2);
  // The exception must not leave Export: it ends up in the report's error list and in one message,
  // and Export returns false.
  Filter.OnObject = [](TfrxComponent* Obj) {
    if (Obj->Name() == QLatin1String("Name1")) throw Exception(QStringLiteral("No room left on the device"));
  };
  UiTest::ScriptedDialogs dialogs;
  // The answer has to be queued before the export, since the message opens while Export is
  // running.
  dialogs.Answer(mrOk);
  EXPECT_FALSE(R.Report.Export(&Filter));
  EXPECT_GE(R.Report.Errors()->IndexOf(QStringLiteral("No room left on the device")), 0);
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_TRUE(dialogs.History()[0].Text.startsWith(QStringLiteral("The following error(s) have occured:\r\n")));
  EXPECT_TRUE(dialogs.History()[0].Text.contains(QStringLiteral("No room left on the device")));
  EXPECT_EQ(Filter.Log.back(), QStringLiteral("finish"));
}

TEST_F(ExportTest, ThePdfFilterWritesEveryPageOnItsPaper) {
  TfrxReportPage* a5 = R.AddDesignPage(11, 210, 148, poLandscape);
  R.AddPages(2);
  R.AddPages(1, a5);
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("cash.pdf"));
  TfrxPDFExport pdf(nullptr);
  pdf.SetShowDialog(false);
  pdf.SetFileName(file);
  // The preview finds it among the registered filters.
  bool registered = false;
  // Compares addresses, so it finds this very filter; constructing it was enough to register it.
  for (int i = 0; i < frxExportFilters()->Count(); ++i)
    registered = registered || frxExportFilters()->GetExportFilterItem(i)->Filter == &pdf;
  EXPECT_TRUE(registered);
  ASSERT_TRUE(R.Report.Export(&pdf));
  // Given a page range, pdfinfo prints a size line for each page, "Page 3 size:", which the
  // patterns below rely on.
  const String info = Tool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                       QStringLiteral("3"), file});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
  // Sizes are in points: 210 mm / 25.4 * 72 = 595.3 and 297 mm gives 841.9, hence 841 or 842.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595(\\.\\d+)? x 84[12]\\b"))))
      << info.toStdString();
  // The third page is the landscape one: 148 mm / 25.4 * 72 = 419.5, so 419 or 420 passes.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+595(\\.\\d+)? x 4(19|20)\\b"))))
      << info.toStdString();
  // pdfinfo prints the document's properties, not its page text, so the name found here comes from
  // the metadata.
  EXPECT_TRUE(info.contains(QStringLiteral("Кассовый отчёт"))) << info.toStdString();
  const String text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  for (const char* s : {"P1", "P2", "P3", "Итого"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("Кассовый отчёт")), 3);
}

// The file of the PDF writer against the one of Qt's PDF engine, drawn by
// poppler: the same texts, their ink in the same places.
TEST_F(ExportTest, ThePdfWriterDrawsThePagesAsQtsEngineDoes) {
  R.AddPages(2);
  QTemporaryDir dir;
  auto write = [&](bool ThroughQt) {
    const String file = dir.filePath(ThroughQt ? QStringLiteral("qt.pdf") : QStringLiteral("ours.pdf"));
    // The switch is global, so its former value is put back after the export for whatever runs
    // next.
    const bool former = frxPdfThroughQt;
    frxPdfThroughQt = ThroughQt;
    TfrxPDFExport pdf(nullptr);
    pdf.SetShowDialog(false);
    pdf.SetFileName(file);
    // An ASSERT cannot be used in a lambda that returns a value; with EXPECT a failed export also
    // still reaches the line that restores the switch.
    EXPECT_TRUE(R.Report.Export(&pdf));
    frxPdfThroughQt = former;
    return file;
  };
  const String ours = write(false), qt = write(true);
  auto text = [](const String& File) {
    // simplified() folds runs of white space into one blank, so the words and their order are
    // compared, not the gaps between them.
    return Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")}).simplified();
  };
  EXPECT_EQ(text(ours), text(qt));
  EXPECT_TRUE(text(ours).contains(QStringLiteral("Кассовый отчёт"))) << text(ours).toStdString();
  auto picture = [&dir](const String& File) {
    const String stem = File + QStringLiteral("-page");
    // Draws page 1 in gray at 72 dpi, one pixel to a point, into stem.png. The tool's output is
    // not needed: if no picture was made, the image is null and the check below stops the test.
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                      QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("72"),
                                      QStringLiteral("-gray"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                      File, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
  };
  const QImage a = picture(ours), b = picture(qt);
  ASSERT_FALSE(a.isNull());
  // Equal sizes give both ink counts the same length, so index i means the same row or column in
  // each.
  ASSERT_EQ(a.size(), b.size());
  // The rows and columns holding ink: each within two pixels of the other's.
  auto ink = [](const QImage& I, bool Rows) {
    std::vector<int> counts(size_t(Rows ? I.height() : I.width()));
    for (int y = 0; y < I.height(); ++y)
      for (int x = 0; x < I.width(); ++x)
        if (qGray(I.pixel(x, y)) < 160) ++counts[size_t(Rows ? y : x)];
    return counts;
  };
  for (bool rows : {true, false}) {
    const std::vector<int> ia = ink(a, rows), ib = ink(b, rows);
    int total = 0, unmatched = 0;
    for (size_t i = 0; i < ia.size(); ++i) {
      if (!ia[i]) continue;
      ++total;
      bool near = false;
      // Looks from two before i to two after it: i = 10 checks 8 to 12. Near the start it begins
      // at 0, because i - 2 would wrap around in an unsigned type.
      for (size_t j = i >= 2 ? i - 2 : 0; j <= i + 2 && j < ib.size(); ++j) near = near || ib[j] > 0;
      if (!near) ++unmatched;
    }
    // Keeps a blank or almost blank page from passing with nothing to match.
    EXPECT_GT(total, 10);
    EXPECT_EQ(unmatched, 0) << (rows ? "rows" : "columns");
    long sumA = 0, sumB = 0;
    for (int v : ia) sumA += v;
    for (int v : ib) sumB += v;
    // The amount of ink may differ by 15 percent: if Qt's page has 1000 dark pixels, 850 to 1150
    // pass.
    EXPECT_NEAR(double(sumA), double(sumB), 0.15 * double(sumB));
  }
}

TEST_F(ExportTest, ThePdfFilterAsksForItsFileAndACancelExportsNothing) {
  R.AddPages(1);
  QTemporaryDir dir;
  // Neither a file name nor SetShowDialog(false) is set here, so Export has to ask for the file.
  TfrxPDFExport pdf(nullptr);
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(false, String());
  EXPECT_FALSE(R.Report.Export(&pdf));
  // The same filter is used again, so a cancelled export must leave it able to run.
  dialogs.AnswerFile(true, dir.filePath(QStringLiteral("act.pdf")));
  EXPECT_TRUE(R.Report.Export(&pdf));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("act.pdf"))));
  // Both scripted answers were used up, so each of the two exports did ask.
  EXPECT_EQ(dialogs.Pending(), 0);
}
