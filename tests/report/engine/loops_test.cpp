// The data loops: rows of data bands and their details, empty pages and
// empty details, groups and their footers, multi-column data bands, two
// passes and a stopped build.

#include "engine_fixture.h"
#include "platform/rtl/RtlMath.h"
#include "report/Engine.h"

#include <gtest/gtest.h>

#include <QTimer>

// Without a data source the row count alone makes the rows; with one it is an upper limit, so two
// of the five rows are printed. Over starts at 60, after three rows of 20, whatever its design top
// of 40 says.
TEST(EngineLoops, RowCountWithAndWithoutADataSource) {
  TEngineReport r;
  auto* alone = r.Add<TfrxMasterData>(QStringLiteral("Alone"), 0, 20);
  alone->SetRowCount(3);
  r.Memo(alone, QStringLiteral("[Line#]"));
  auto* over = r.Add<TfrxMasterData>(QStringLiteral("Over"), 40, 20);
  over->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {{10}, {20}, {30}, {40}, {50}}));
  over->SetRowCount(2);
  r.Memo(over, QStringLiteral("[Rows.\"n\"]"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.AllBands()), (Lines{"Alone 0 1", "Alone 20 2", "Alone 40 3", "Over 60 10", "Over 80 20"}));
}

// The data source has no rows. With the option on, the other bands are still printed and the
// summary follows the page header at 40; the footer stands at the bottom of the body, 1046.9 - 20,
// rounded to 1027. With it off the build still succeeds but leaves no page.
TEST(EngineLoops, AnEmptyPageIsBuiltOnlyWhenAsked) {
  for (bool printIfEmpty : {true, false}) {
    TEngineReport r;
    r.Report.EngineOptions()->SetPrintIfEmpty(printIfEmpty);
    r.Memo(r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 20), QStringLiteral("title"));
    r.Memo(r.Add<TfrxPageHeader>(QStringLiteral("Head"), 30, 20), QStringLiteral("head"));
    r.Add<TfrxMasterData>(QStringLiteral("Data"), 60, 20)
        ->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {}));
    r.Memo(r.Add<TfrxReportSummary>(QStringLiteral("Summary"), 90, 20), QStringLiteral("summary"));
    r.Memo(r.Add<TfrxPageFooter>(QStringLiteral("Foot"), 200, 20), QStringLiteral("foot"));
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    if (printIfEmpty)
      EXPECT_EQ(Std(r.AllBands()), (Lines{"Title 0 title", "Head 20 head", "Summary 40 summary", "Foot 1027 foot"}));
    else
      EXPECT_EQ(r.PageCount(), 0);
  }
}

TEST(EngineLoops, MasterRowsWithoutDetailsAreSkippedUnlessAsked) {
  for (bool printIfDetailEmpty : {false, true}) {
    TEngineReport r;
    TRowsDataSet* masters = r.Rows(QStringLiteral("M"), {QStringLiteral("id")}, {{1}, {2}, {3}});
    TRowsDataSet* details = r.Rows(QStringLiteral("D"), {QStringLiteral("x")}, {});
    // The details of the current master: none for master 2.
    details->OnFirst = [masters, details](TObject*) {
      // The masters' cursor stands on the row being printed when the details are rewound, so its
      // id picks the new rows: master 1 gets 10 and 11, master 3 gets 30 and 31, and master 2 an
      // empty set.
      const int id = masters->GetValue(QStringLiteral("id")).AsInteger();
      std::vector<std::vector<Variant>> rows;
      if (id != 2) rows = {{id * 10}, {id * 10 + 1}};
      details->SetRows({QStringLiteral("x")}, rows);
    };
    auto* master = r.Add<TfrxMasterData>(QStringLiteral("Master"), 0, 20);
    master->SetDataSet(masters);
    master->SetPrintIfDetailEmpty(printIfDetailEmpty);
    r.Memo(master, QStringLiteral("[Line] [M.\"id\"]"));
    auto* detail = r.Add<TfrxDetailData>(QStringLiteral("Detail"), 50, 20);
    detail->SetDataSet(details);
    r.Memo(detail, QStringLiteral("[D.\"x\"]"));
    // Between the master and its detail in the design: the master's footer.
    auto* footer = r.Add<TfrxFooter>(QStringLiteral("Total"), 25, 20);
    r.Memo(footer, QStringLiteral("[COUNT(Master)]"));
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    if (!printIfDetailEmpty)
      EXPECT_EQ(Std(r.AllBands()), (Lines{"Master 0 1 1", "Detail 20 10", "Detail 40 11", "Master 60 2 3",
                                          "Detail 80 30", "Detail 100 31", "Total 120 2"}));
    else
      EXPECT_EQ(Std(r.AllBands()), (Lines{"Master 0 1 1", "Detail 20 10", "Detail 40 11", "Master 60 2 2",
                                          "Master 80 3 3", "Detail 100 30", "Detail 120 31", "Total 140 3"}));
  }
}

namespace {

// Groups of the rows by "g", each row with its value "v"; the group footer
// shows the value of the row it stands on and the group's total.
struct TGroupedReport : TEngineReport {
  // The members stay reachable so that a test can change the design or the data source between
  // construction and Build().
  explicit TGroupedReport(std::vector<std::vector<Variant>> Rows) {
    // The parameter hides the method of the same name, hence the call through this.
    Data = this->Rows(QStringLiteral("Rows"), {QStringLiteral("g"), QStringLiteral("v")}, std::move(Rows));
    Header = Add<TfrxGroupHeader>(QStringLiteral("GH"), 0, 20);
    // A change in this value from one row to the next starts a new group, so the test rows keep
    // equal values side by side.
    Header->SetCondition(QStringLiteral("Rows.\"g\""));
    Memo(Header, QStringLiteral("[Rows.\"g\"]"));
    Band = Add<TfrxMasterData>(QStringLiteral("Data"), 30, 20);
    Band->SetDataSet(Data);
    Memo(Band, QStringLiteral("[Line] [Rows.\"v\"]"));
    Footer = Add<TfrxGroupFooter>(QStringLiteral("GF"), 60, 20);
    Memo(Footer, QStringLiteral("last [Rows.\"v\"] sum [SUM(<Rows.\"v\">)]"));
  }
  TRowsDataSet* Data;
  TfrxGroupHeader* Header;
  TfrxMasterData* Band;
  TfrxGroupFooter* Footer;
};

}  // namespace

// The end of group A shows only once B's first row has been reached, yet the footer has to print
// A's last value, 2, with the sum 1 + 2 = 3. Both [Line] and the sum start again in each group: C
// gives 7 + 8 = 15.
TEST(EngineLoops, AGroupFooterSeesTheLastRowOfItsGroup) {
  TGroupedReport r({{"A", 1}, {"A", 2}, {"B", 5}, {"C", 7}, {"C", 8}});
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.AllBands()),
            (Lines{"GH 0 A", "Data 20 1 1", "Data 40 2 2", "GF 60 last 2 sum 3", "GH 80 B", "Data 100 1 5",
                   "GF 120 last 5 sum 5", "GH 140 C", "Data 160 1 7", "Data 180 2 8", "GF 200 last 8 sum 15"}));
}

// Group A has one row, so its footer is left out and takes no room: B's header follows at 40
// instead of 60. B has two rows and keeps its footer, with 2 + 3 = 5.
TEST(EngineLoops, AFooterOfASingleRowGroupCanBeHidden) {
  TGroupedReport r({{"A", 1}, {"B", 2}, {"B", 3}});
  r.Footer->SetHideIfSingleDataRecord(true);
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.AllBands()),
            (Lines{"GH 0 A", "Data 20 1 1", "GH 40 B", "Data 60 1 2", "Data 80 2 3", "GF 100 last 3 sum 5"}));
}

TEST(EngineLoops, ADataSourceThatCannotStepBackLeavesTheFooterOutWithAnError) {
  TGroupedReport r({{"A", 1}, {"A", 2}, {"B", 5}});
  r.Data->FailPrior = true;
  // The failed step back doesn't fail the build; it is reported through the errors alone. The sum
  // of A is dropped even though its footer isn't printed, so B shows 5 and not 8.
  ASSERT_TRUE(r.Build());
  // No footer that would show B's first row as A's last; B's footer at the
  // end of the data needs no step back.
  EXPECT_EQ(Std(r.AllBands()),
            (Lines{"GH 0 A", "Data 20 1 1", "Data 40 2 2", "GH 60 B", "Data 80 1 5", "GF 100 last 5 sum 5"}));
  EXPECT_EQ(r.Errors().toStdString(),
            "GF: the data source Rows cannot go back to the last row of the group, its footer is left out (the cursor "
            "only goes forward)");
}

TEST(EngineLoops, AThreeColumnBandFillsRowsOfColumns) {
  TEngineReport r;
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= 7; ++i) rows.push_back({i});
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, rows));
  // Columns start every 200 + 10 = 210 pixels, at 0, 210 and 420. Seven rows fill lines of 3, 3
  // and 1, and the unfinished third line still takes its full height, which puts the footer at 60.
  data->SetColumns(3);
  data->SetColumnWidth(200);
  data->SetColumnGap(10);
  r.Memo(data, QStringLiteral("[Rows.\"n\"]"), 0, 0, 200, 20);
  r.Memo(r.Add<TfrxFooter>(QStringLiteral("Foot"), 40, 20), QStringLiteral("end"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  TfrxReportPage* page = r.Pages.GetPage(0);
  ASSERT_TRUE(page);
  Lines placed;
  for (int i = 0; i < page->Objects()->Count(); ++i) {
    // The cast needs no check because this report puts nothing but bands directly on the page. The
    // left edge is read here as Bands() gives only the top.
    auto* b = static_cast<TfrxBand*>(page->Objects()->Items(i));
    placed.push_back(QStringLiteral("%1 %2,%3 %4")
                         .arg(b->Name())
                         .arg(Round(b->Left()))
                         .arg(Round(b->Top()))
                         .arg(BandTexts(b))
                         .toStdString());
  }
  EXPECT_EQ(placed, (Lines{"Data 0,0 1", "Data 210,0 2", "Data 420,0 3", "Data 0,20 4", "Data 210,20 5",
                           "Data 420,20 6", "Data 0,40 7", "Foot 0,60 end"}));
}

TEST(EngineLoops, TheTotalPageCountOfTwoPassesIsKnownOnEveryPage) {
  for (bool doublePass : {false, true}) {
    TEngineReport r;
    r.Report.EngineOptions()->SetDoublePass(doublePass);
    // The footer leaves 1046.9 - 20 = 1026.9 pixels, room for 51 rows of 20, so 120 rows make
    // pages of 51, 51 and 18.
    std::vector<std::vector<Variant>> rows(120, std::vector<Variant>{1});
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
    data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, rows));
    auto* foot = r.Add<TfrxPageFooter>(QStringLiteral("Foot"), 900, 20);
    // The macro is filled in when pages are drawn; the system variable is
    // known while building only with two passes.
    r.Memo(foot, QStringLiteral("[Page#] / [TotalPages#] [IIF(<Page#> = <TotalPages#>, 'last', '-')]"));
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    ASSERT_EQ(r.PageCount(), 3);
    for (int p = 0; p < 3; ++p) {
      // [TotalPages#] stays in the prepared text as written, while the condition beside it is
      // worked out during the build. It can match only on the third page, and only when a first
      // pass has already counted the pages.
      const String expected =
          QStringLiteral("%1 / [TotalPages#] %2").arg(p + 1).arg(doublePass && p == 2 ? "last" : "-");
      EXPECT_EQ(r.Texts(p, QStringLiteral("Memo1")), std::vector<String>{expected}) << doublePass << " page " << p;
    }
  }
}

TEST(EngineLoops, AStoppedBuildKeepsItsPagesAndSaysSo) {
  TEngineReport r;
  // At 52 rows to a page these would fill 193 pages, so a count of 3 can come only from the stop.
  std::vector<std::vector<Variant>> rows(10000, std::vector<Variant>{1});
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, rows));
  r.Memo(data, QStringLiteral("[Line#]"));
  // The user presses Cancel while the third page is built.
  r.Report.OnAfterPrint = [&](TfrxReportComponent* Obj) {
    if (Obj == data && r.Pages.Count() == 3) r.Report.SetTerminated(true);
  };
  // A stopped build still returns true and has no errors to show; Stopped() is what tells it from
  // a finished one.
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_TRUE(r.Report.Engine()->Stopped());
  EXPECT_EQ(r.PageCount(), 3);
  // A finished build is not stopped.
  r.Report.OnAfterPrint = nullptr;
  // Two rows end the second run on its first page. Build() resets the terminated flag that the
  // handler set, so the same report can run again.
  data->SetRowCount(2);
  ASSERT_TRUE(r.Build());
  EXPECT_FALSE(r.Report.Engine()->Stopped());
}
