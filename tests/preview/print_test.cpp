// Printing prepared pages: the arithmetic of page lists, odd/even pages and
// sheets, and the print loops driving a printer that records what it is
// asked, in the four print modes.

#include "print_fixture.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "preview/PrintLayout.h"
#include "report/Pages.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<String> Strings(std::initializer_list<const char*> List) {
  std::vector<String> result;
  for (const char* s : List) result.push_back(QString::fromUtf8(s));
  return result;
}

}  // namespace

// ---- arithmetic ------------------------------------------------------------------

TEST(PrintLayoutTest, PiecesCoverALengthWithinElevenMillimetres) {
  struct Case {
    double V, S;
    int Pieces;
  } cases[] = {
      {300, 148, 2},  // 4 mm over two pieces: still two
      {200, 148, 2},  // rounded up
      {297, 210, 2},       {420, 297, 2}, {297, 297, 1}, {420, 210, 2}, {158, 148, 1},  // 10 mm over: one
      {160, 148, 2},                                                                    // 12 mm over: two
      {1, 148, 1},                                                                      // a sliver still takes a sheet
      {148000, 148, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(frxTrySplit(c.V, c.S), c.Pieces) << c.V << " over " << c.S;
}

TEST(PrintLayoutTest, LengthsThatCannotBeSplitAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double V, S;
  } cases[] = {{297, 0},  {297, -4},  {297, nan}, {297, inf}, {0, 210},
               {-1, 210}, {nan, 210}, {inf, 210}, {1e9, 1},   {2147483647.0 * 300, 0.5}};
  for (const Case& c : cases) {
    try {
      frxTrySplit(c.V, c.S);
      ADD_FAILURE() << c.V << " over " << c.S << " was split";
    } catch (const EfrxPrintError& E) {
      EXPECT_FALSE(E.Message().isEmpty());
    }
  }
}

TEST(PrintLayoutTest, TheSheetTurnsOnlyWhenThatTakesFewerSheets) {
  struct Case {
    double A, B, C, D;
    int X, Y;
    bool Rotate;
  } cases[] = {
      {297, 420, 210, 297, 1, 2, true},   // A3 on A4: 2 x 2 upright, 1 x 2 turned
      {210, 297, 148, 210, 1, 2, true},   // A4 sheet over A5 pages (join): 2 x 2, turned 1 x 2
      {210, 297, 210, 297, 1, 1, false},  // a tie keeps the sheet upright
      {400, 200, 210, 297, 2, 1, false}, {5000, 5000, 210, 297, 24, 17, false},  // 408 sheets: still printed
  };
  for (const Case& c : cases) {
    const TfrxSplit s = frxSplitPage(c.A, c.B, c.C, c.D);
    EXPECT_EQ(s.X, c.X) << c.A << "x" << c.B;
    EXPECT_EQ(s.Y, c.Y) << c.A << "x" << c.B;
    EXPECT_EQ(s.Rotate, c.Rotate) << c.A << "x" << c.B;
  }
}

TEST(PrintLayoutTest, APageOfMoreThanAThousandSheetsIsRefused) {
  // 100 x 100 pieces: each side is within bounds, the whole is not.
  EXPECT_THROW(frxSplitPage(21000, 29700, 210, 297), EfrxPrintError);
  // Join mode the other way round: ten thousand 2 mm pages on a sheet.
  EXPECT_THROW(frxSplitPage(210, 297, 2.1, 2.97), EfrxPrintError);
}

TEST(PrintLayoutTest, PositionsMapToPagesOfTheList) {
  struct Case {
    const char* Numbers;
    int Pages;
    std::vector<int> Indexes;  // page index of each position, -1 none
  } cases[] = {
      {"", 3, {0, 1, 2}},
      {"3,1", 5, {2, 0}},
      {"2-4", 5, {1, 2, 3}},
      {"4-", 5, {3, 4}},
      {"2,9", 3, {1}},   // no page 9: nothing for it
      {"5-2", 5, {-1}},  // a backward range names no page
      {"9", 3, {-1}},    // nor a page beyond the last: not all pages
      {"1-2000000000", 2, {0, 1}},
      {"2-4,3-5,1", 5, {1, 2, 3, 4, 0}},  // each page once, in the order first named
      {"1-3,", 3, {0, 1, 2}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    const std::vector<int> list = frxPrintPageList(QString::fromLatin1(c.Numbers), c.Pages);
    const int count = frxPrintPositionCount(list, c.Pages);
    std::vector<int> got;
    for (int i = 0; i < count; ++i) got.push_back(frxPrintPageIndex(list, i, c.Pages));
    EXPECT_EQ(got, c.Indexes) << c.Numbers;
    EXPECT_EQ(frxPrintPageIndex(list, count, c.Pages), -1) << c.Numbers;
    EXPECT_EQ(frxPrintPageIndex(list, -1, c.Pages), -1) << c.Numbers;
  }
  EXPECT_THROW(frxPrintPageList(QStringLiteral("1,x"), 3), EConvertError);
}

TEST(PrintLayoutTest, OddAndEvenGoByPageNumber) {
  const bool all[] = {true, true, true, true}, odd[] = {true, false, true, false}, even[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frxPrintPageWanted(i, ppAll), all[i]);
    EXPECT_EQ(frxPrintPageWanted(i, ppOdd), odd[i]);
    EXPECT_EQ(frxPrintPageWanted(i, ppEven), even[i]);
  }
}

TEST(PrintLayoutTest, ScalingStretchesEachWayAndTextsTakeTheSmallerFactor) {
  const TfrxSheetScale s = frxScaleToSheet(297, 210, 210, 297);
  EXPECT_NEAR(s.X, 210.0 / 297, 1e-9);
  EXPECT_NEAR(s.Y, 297.0 / 210, 1e-9);
  EXPECT_NEAR(s.Text, 210.0 / 297, 1e-9);
  EXPECT_THROW(frxScaleToSheet(297, 210, 0, 297), EfrxPrintError);
  EXPECT_THROW(frxScaleToSheet(0, 210, 210, 297), EfrxPrintError);
}

// ---- the print loops --------------------------------------------------------------

class PrintLoopTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Printer = new TRecordingPrinter(QStringLiteral("Counter printer"));
    Install = std::make_unique<TPrinterInstall>(Printer);
  }
  void TearDown() override { Install.reset(); }
  // The pages printed, in order ("P2/1": page P2, copy 1).
  std::vector<String> Printed() const { return Only(Printer->Log, {"print"}); }
  TfrxPrintOptions* Options() { return R.Report.PrintOptions(); }

  TPrintReport R;
  TRecordingPrinter* Printer = nullptr;
  std::unique_ptr<TPrinterInstall> Install;
};

TEST_F(PrintLoopTest, PageListsOrderAndOddEvenChoosePages) {
  struct Case {
    const char* Numbers;
    bool Reverse;
    TfrxPrintPages Pages;
    std::vector<String> Printed;
  } cases[] = {
      {"3,1", true, ppAll, Strings({"print P1/1", "print P3/1"})},
      {"3,1", false, ppAll, Strings({"print P3/1", "print P1/1"})},
      {"", true, ppAll, Strings({"print P6/1", "print P5/1", "print P4/1", "print P3/1", "print P2/1", "print P1/1"})},
      // Page numbers 2, 4 of the list 2-5, not its 2nd and 4th entries.
      {"2-5", false, ppEven, Strings({"print P2/1", "print P4/1"})},
      {"2-5", false, ppOdd, Strings({"print P3/1", "print P5/1"})},
      {"2,7", false, ppAll, Strings({"print P2/1"})},  // no page 7
      {"7", false, ppAll, {}},
      // A page named again prints once, where it was first named.
      {"4-6,1-5", false, ppAll,
       Strings({"print P4/1", "print P5/1", "print P6/1", "print P1/1", "print P2/1", "print P3/1"})},
  };
  R.AddPages(6);
  R.LogPages(Printer);
  for (const Case& c : cases) {
    Printer->Log.clear();
    Options()->SetPageNumbers(QString::fromLatin1(c.Numbers));
    Options()->SetReverse(c.Reverse);
    Options()->SetPrintPages(c.Pages);
    EXPECT_TRUE(R.Report.Print()) << c.Numbers;
    EXPECT_EQ(Printed(), c.Printed) << c.Numbers;
    // A job only when there is something to print.
    EXPECT_EQ(Only(Printer->Log, {"BeginDoc"}).size(), c.Printed.empty() ? 0u : 1u) << c.Numbers;
    EXPECT_EQ(Only(Printer->Log, {"EndDoc"}).size(), c.Printed.empty() ? 0u : 1u) << c.Numbers;
  }
}

// A stored page list of the document's ranges typed forty thousand times
// (240 KB) prints each page once.
TEST_F(PrintLoopTest, ARangeRepeatedOverAndOverPrintsEachPageOnce) {
  R.AddPages(6);
  R.LogPages(Printer);
  Options()->SetPageNumbers(QStringLiteral("1-6,").repeated(40000));
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Printed(), Strings({"print P1/1", "print P2/1", "print P3/1", "print P4/1", "print P5/1", "print P6/1"}));
}

TEST_F(PrintLoopTest, CollatedDuplexCopiesStartOnANewSheet) {
  R.AddPages(3);
  R.LogPages(Printer);
  Options()->SetCopies(2);
  Options()->SetCollate(true);
  Options()->SetDuplex(dmVertical);
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Only(Printer->Log, {"print", "BeginPage"}),
            Strings({"print P1/1", "BeginPage", "print P2/1", "BeginPage", "print P3/1", "BeginPage",
                     "BeginPage",  // the back of the third page stays empty
                     "print P1/2", "BeginPage", "print P2/2", "BeginPage", "print P3/2", "BeginPage"}));
  // Each page once per pass: the printer makes no copies itself.
  EXPECT_EQ(Only(Printer->Log, {"SetPrintParams"}),
            Strings({"SetPrintParams 9 210x297 portrait bin 7 duplex 1 copies 1"}));
  // The options are the report's again.
  EXPECT_EQ(Options()->Duplex(), dmVertical);
}

TEST_F(PrintLoopTest, UncollatedCopiesAreThePrintersAndSimplexAddsNoSheet) {
  R.AddPages(3);
  R.LogPages(Printer);
  Options()->SetCopies(2);
  Options()->SetCollate(false);
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Printed(), Strings({"print P1/1", "print P2/1", "print P3/1"}));
  EXPECT_EQ(Only(Printer->Log, {"SetPrintParams"}),
            Strings({"SetPrintParams 9 210x297 portrait bin 7 duplex 0 copies 2"}));
  EXPECT_EQ(Printer->Sheets, 3);
}

TEST_F(PrintLoopTest, EachPageGetsItsOwnPaperOrientationAndBin) {
  TfrxReportPage* a4 = R.AddDesignPage(9, 210, 297, poPortrait, 259, 260);
  TfrxReportPage* a5 = R.AddDesignPage(11, 210, 148, poLandscape, 259, 261);
  R.AddPages(1, a4);
  R.AddPages(2, a5);
  R.AddPages(1, a4);
  ASSERT_TRUE(R.Report.Print());
  // The first page takes its first-page bin; a page like the one before
  // sets nothing up.
  EXPECT_EQ(Only(Printer->Log, {"SetPrintParams"}),
            Strings({"SetPrintParams 9 210x297 portrait bin 259 duplex 0 copies 1",
                     "SetPrintParams 11 210x148 landscape bin 261 duplex 0 copies 1",
                     "SetPrintParams 9 210x297 portrait bin 260 duplex 0 copies 1"}));
  EXPECT_EQ(Printer->Sheets, 4);
}

TEST_F(PrintLoopTest, SplitModeTurnsTheSheetForAnA3Page) {
  TfrxReportPage* a3 = R.AddDesignPage(8, 297, 420, poPortrait);
  R.AddPages(1, a3);
  Options()->SetPageNumbers(QStringLiteral("1"));
  Options()->SetPrintMode(pmSplit);
  Options()->SetPrintOnSheet(9);
  Options()->SetSplicingLine(0);
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Only(Printer->Log, {"SetPrintParams"}),
            Strings({"SetPrintParams 9 210x297 landscape bin 7 duplex 0 copies 1"}));
  EXPECT_EQ(Printer->Sheets, 2);
  EXPECT_EQ(Printer->Log.back(), QStringLiteral("EndDoc"));
}

TEST_F(PrintLoopTest, SplitModeRefusesASheetWithNoRoomLeft) {
  TfrxReportPage* a3 = R.AddDesignPage(8, 297, 420, poPortrait);
  R.AddPages(1, a3);
  // 210 mm less 2 x 110 mm of margins: no room across.
  Printer->SetMargins(110, 10, 110, 10);
  Options()->SetPrintMode(pmSplit);
  Options()->SetPrintOnSheet(9);
  int after = 0;
  R.Report.OnAfterPrintReport = [&](TObject*) { ++after; };
  EXPECT_THROW(R.Report.Print(), EfrxPrintError);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Printer->Sheets, 0);
  // The options come back after the failed run too.
  EXPECT_EQ(Options()->PrintMode(), pmSplit);
}

TEST_F(PrintLoopTest, JoinModePutsTwoA5PagesSideBySideOnALandscapeSheet) {
  TfrxReportPage* a5 = R.AddDesignPage(11, 148, 210, poPortrait);
  R.AddPages(3, a5);
  R.LogPages(Printer);
  Options()->SetPrintMode(pmJoin);
  Options()->SetPrintOnSheet(9);
  std::vector<QImage> sheets;
  Printer->OnEndPage = [&] { sheets.push_back(Printer->Sheet.copy()); };
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Only(Printer->Log, {"SetPrintParams"}),
            Strings({"SetPrintParams 9 210x297 landscape bin 7 duplex 0 copies 1"}));
  EXPECT_EQ(Only(Printer->Log, {"print", "BeginPage"}),
            Strings({"BeginPage", "print P1/1", "print P2/1", "BeginPage", "print P3/1"}));
  ASSERT_EQ(sheets.size(), 2u);
  // Ink in both halves of the first sheet, only in the left one of the second.
  auto inked = [](const QImage& Sheet, int From, int To) {
    for (int x = From; x < To; ++x)
      for (int y = 0; y < Sheet.height(); y += 2)
        if (qGray(Sheet.pixel(x, y)) < 128) return true;
    return false;
  };
  const int half = sheets[0].width() / 2;
  EXPECT_GT(sheets[0].width(), sheets[0].height());
  EXPECT_TRUE(inked(sheets[0], 0, half));
  EXPECT_TRUE(inked(sheets[0], half, sheets[0].width()));
  EXPECT_TRUE(inked(sheets[1], 0, half));
  EXPECT_FALSE(inked(sheets[1], half, sheets[1].width()));
}

TEST_F(PrintLoopTest, ScaleModeStretchesALandscapePageAndTextsTakeTheSmallerFactor) {
  TfrxReportPage* wide = R.AddDesignPage(DMPAPER_USER, 400, 200, poLandscape);
  R.AddPages(1, wide);
  Options()->SetPageNumbers(QStringLiteral("1"));
  Options()->SetPrintMode(pmScale);
  Options()->SetPrintOnSheet(9);
  double textScale = 0;
  Printer->OnEndPage = [&] { textScale = R.Pages.PrintScale(); };
  ASSERT_TRUE(R.Report.Print());
  // The sheet follows the page's orientation: 297 x 210 for 400 x 200.
  EXPECT_EQ(Only(Printer->Log, {"SetPrintParams"}),
            Strings({"SetPrintParams 9 210x297 landscape bin 7 duplex 0 copies 1"}));
  EXPECT_NEAR(textScale, std::min(297.0 / 400, 210.0 / 200), 1e-9);
  EXPECT_EQ(R.Pages.PrintScale(), 1);
}

TEST_F(PrintLoopTest, TerminatedAbortsTheJob) {
  R.AddPages(3);
  R.LogPages(Printer);
  R.Report.OnPrintPage = [&](TfrxReportPage* Page, int) {
    Printer->Log.push_back(QStringLiteral("print ") + TPrintReport::Label(Page));
    if (TPrintReport::Label(Page) == QLatin1String("P2")) R.Report.SetTerminated(true);
  };
  EXPECT_FALSE(R.Report.Print());
  EXPECT_EQ(Printed(), Strings({"print P1", "print P2"}));
  EXPECT_EQ(Printer->Log.back(), QStringLiteral("Abort"));
  EXPECT_TRUE(Only(Printer->Log, {"EndDoc"}).empty());
}

TEST_F(PrintLoopTest, EventsRunAroundTheJobAndTheOptionsComeBack) {
  R.AddPages(2);
  std::vector<String> events;
  R.Report.OnPrintReport = [&](TObject*) {
    events.push_back(QStringLiteral("start ") + QString::number(Printer->Log.size()));
  };
  R.Report.OnPrintPage = [&](TfrxReportPage* Page, int) {
    events.push_back(TPrintReport::Label(Page));
    // A handler's changes last for this run only.
    Options()->SetCopies(5);
    Options()->SetPageNumbers(QStringLiteral("9"));
  };
  R.Report.OnAfterPrintReport = [&](TObject*) { events.push_back(QStringLiteral("after ") + Printer->Log.back()); };
  R.Report.SetOnReportPrint(QStringLiteral("CountCopies"));
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(events, Strings({"start 0", "P1", "P2", "after EndDoc"}));
  // The report's print script is asked for once, as the job starts.
  EXPECT_EQ(R.Report.Asked, Strings({"CountCopies"}));
  EXPECT_EQ(Options()->Copies(), 1);
  EXPECT_EQ(Options()->PageNumbers(), String());
  EXPECT_EQ(R.Pages.CopyNo(), 0);
}

TEST_F(PrintLoopTest, AFileNamedByTheCallerTakesTheJob) {
  R.AddPages(1);
  Printer->SetFileName(QStringLiteral("left-over.pdf"));
  // Without a dialog and without a file the job goes to the printer.
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Only(Printer->Log, {"BeginDoc"}), Strings({"BeginDoc "}));
  Printer->Log.clear();
  Options()->SetPrnOutFileName(QStringLiteral("/tmp/act.pdf"));
  ASSERT_TRUE(R.Report.Print());
  EXPECT_EQ(Only(Printer->Log, {"BeginDoc"}), Strings({"BeginDoc /tmp/act.pdf"}));
}

TEST_F(PrintLoopTest, APrinterThatIsNotValidPrintsNothingAndSaysSo) {
  R.AddPages(1);
  auto* broken = new TRecordingPrinter(QStringLiteral("Broken"));
  broken->Valid = false;
  TPrinterInstall install(broken);
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(mrOk);
  EXPECT_FALSE(R.Report.Print());
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(dialogs.History()[0].Text, QStringLiteral("Printer selected is not valid"));
  EXPECT_TRUE(broken->Log.empty());
}

TEST_F(PrintLoopTest, AJobThatCannotBeginIsNotPrinted) {
  R.AddPages(2);
  Printer->FailBeginDoc = true;
  EXPECT_FALSE(R.Report.Print());
  EXPECT_EQ(Printer->Sheets, 0);
  EXPECT_TRUE(Only(Printer->Log, {"EndDoc", "BeginPage"}).empty());
}
