// The band tree of a page: data bands nested by level with their headers,
// footers and groups; layout problems reported by band; the order of bands
// by position; the checks that refuse a build.

#include "engine_fixture.h"
#include "report/Engine.h"
#include "report/ReportConsts.h"

#include <gtest/gtest.h>

namespace {

// "MasterData1 h=Header1 f=Footer1 g=GroupHeader1/GroupFooter1,GroupHeader2/- {DetailData1 ...}"
String TreeText(TfrxBand* B) {
  // Goes depth first: a band writes its own name, header, footer and group chain, then calls
  // itself for the bands below it. Parts that are absent print nothing, so a lone data band gives
  // just its name, such as "MasterData1".
  String s = B->Name();
  if (B->Header()) s += QStringLiteral(" h=") + B->Header()->Name();
  if (B->Footer()) s += QStringLiteral(" f=") + B->Footer()->Name();
  // The name of g is not written separately. The chain is read from g's own SubBands, so that list
  // has to hold the outermost header too, as in "g=GH1/GF1,GH2/GF2", which runs from the outer
  // group to the inner one.
  if (TfrxBand* g = B->Group()) {
    QStringList chain;
    for (int i = 0; i < g->SubBands()->Count(); ++i) {
      auto* e = static_cast<TfrxBand*>(g->SubBands()->Items(i));
      // A group header without a footer still prints, with "-" in the footer's place, so a missing
      // pairing shows up in the comparison, as in "GH1/-".
      chain << e->Name() + QLatin1Char('/') + (e->Footer() ? e->Footer()->Name() : QStringLiteral("-"));
    }
    s += QStringLiteral(" g=") + chain.join(QLatin1Char(','));
  }
  if (B->SubBands()->Count() > 0) {
    QStringList subs;
    for (int i = 0; i < B->SubBands()->Count(); ++i) subs << TreeText(static_cast<TfrxBand*>(B->SubBands()->Items(i)));
    s += QStringLiteral(" {") + subs.join(QStringLiteral("; ")) + QLatin1Char('}');
  }
  return s;
}

// Starts from the bands attached directly to the page. A band that found no place in the tree is
// simply absent from the text, which is how the cases show that D2 or Lost was left out.
String PageTree(TfrxReportPage* Page) {
  QStringList masters;
  for (int i = 0; i < Page->SubBands()->Count(); ++i)
    masters << TreeText(static_cast<TfrxBand*>(Page->SubBands()->Items(i)));
  return masters.join(QStringLiteral("; "));
}

struct TBandSpec {
  const char* Kind;
  const char* Name;
  double Top;
};

// Tree is the expected PageTree text. Errors holds the expected messages in sorted order, joined
// by "\n", and is empty when the layout is accepted.
struct TTreeCase {
  const char* Title;
  std::vector<TBandSpec> Bands;
  const char* Tree;
  const char* Errors;
};

// Kind is the class name without its "Tfrx" prefix, so "MasterData" creates a TfrxMasterData.
// Bands are created on the page in the order of the specs, which is what decides between equal
// tops.
TfrxBand* MakeBand(TEngineReport& R, const TBandSpec& S) {
  const String kind = QLatin1StringView(S.Kind);
  const String name = QLatin1StringView(S.Name);
  TClass cls = GetClass(QStringLiteral("Tfrx") + kind);
  EXPECT_TRUE(cls) << S.Kind;
  auto* band = cls->CreateAs<TfrxBand>(R.Page);
  band->SetName(name);
  band->SetTop(S.Top);
  band->SetHeight(10);
  return band;
}

}  // namespace

// Specs need not be listed from top to bottom. In the last case Footer1 is created first but has
// the largest Top, so it follows MasterData2 and becomes that band's footer, while Header1 at -30
// goes to MasterData1.
TEST(EngineBandTree, BandsConnectByKindAndPosition) {
  const std::vector<TTreeCase> cases = {
      {"page header, header, master, footer, page footer",
       {{"PageHeader", "PageHeader1", 0},
        {"Header", "Header1", 20},
        {"MasterData", "MasterData1", 40},
        {"Footer", "Footer1", 60},
        {"PageFooter", "PageFooter1", 900}},
       "MasterData1 h=Header1 f=Footer1",
       ""},
      {"nested groups pair their footers inside out",
       {{"GroupHeader", "GH1", 0},
        {"GroupHeader", "GH2", 20},
        {"MasterData", "Data", 40},
        {"GroupFooter", "GF2", 60},
        {"GroupFooter", "GF1", 80}},
       "Data g=GH1/GF1,GH2/GF2",
       ""},
      {"a header above the group headers of its band",
       {{"Header", "Header1", 0}, {"GroupHeader", "GH1", 20}, {"MasterData", "Data", 40}, {"Footer", "Footer1", 60}},
       "Data h=Header1 f=Footer1 g=GH1/-",
       ""},
      {"levels nest; a detail without a data source is left out",
       {{"MasterData", "M1", 0},
        {"DetailData", "D1", 20},
        {"SubdetailData", "S1", 40},
        {"DetailData", "D2", 60},
        {"MasterData", "M2", 80}},
       "M1 {D1 {S1}}; M2",
       ""},
      {"a header with no data band below it",
       {{"Header", "Header1", 0}, {"Footer", "Footer1", 20}, {"MasterData", "MasterData1", 40}},
       "MasterData1",
       "Unconnected header/footer Footer1\nUnconnected header/footer Header1"},
      {"a group without a data band, a group footer without a header",
       {{"GroupFooter", "GF0", 0}, {"MasterData", "MasterData1", 20}, {"GroupHeader", "GH1", 40}},
       "MasterData1",
       "No data band for the group GH1\nNo group header for GF0"},
      {"a detail band without a master is misplaced",
       {{"DetailData", "Lost", 0}, {"MasterData", "MasterData1", 20}},
       "MasterData1",
       "Incorrect band position: Lost"},
      {"bands above the page and far below it keep their order; equal tops keep page order",
       {{"Footer", "Footer1", 2000000},
        {"MasterData", "MasterData1", 1500000},
        {"Header", "Header1", -30},
        {"MasterData", "MasterData2", 1500000}},
       "MasterData1 h=Header1; MasterData2 f=Footer1",
       ""},
  };
  for (const TTreeCase& c : cases) {
    TEngineReport r;
    // One row is enough, because no case here runs a build; the bands only need a data source to
    // be kept in the tree.
    TRowsDataSet* rows = r.Rows(QStringLiteral("Rows"), {QStringLiteral("a")}, {{1}});
    for (const TBandSpec& spec : c.Bands) {
      TfrxBand* band = MakeBand(r, spec);
      // Every data band but D2 reads the rows.
      if (auto* data = dynamic_cast<TfrxDataBand*>(band); data && band->Name() != QLatin1StringView("D2"))
        data->SetDataSet(rows);
    }
    TStringList errors;
    // Sorting makes the comparison independent of the order in which problems are found, so
    // Footer1's message is expected before Header1's.
    errors.SetSorted(true);
    // Called directly instead of through Build, so the tree can be examined even when the layout
    // has errors.
    static_cast<TfrxEngine*>(r.Report.Engine())->PreparePage(r.Page, &errors);
    EXPECT_EQ(PageTree(r.Page).toStdString(), c.Tree) << c.Title;
    // The list's text uses "\r\n" and ends with a line break; both are brought to the form the
    // cases are written in.
    EXPECT_EQ(errors.Text().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString(), c.Errors)
        << c.Title;
  }
}

TEST(EngineBandTree, LayoutErrorsStopTheBuildBeforeAnyPage) {
  TEngineReport r;
  r.Add<TfrxHeader>(QStringLiteral("Header1"), 0, 20);
  r.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 100, 20);  // not directly below the header: a footer is between
  r.Add<TfrxFooter>(QStringLiteral("Footer1"), 50, 20);
  EXPECT_FALSE(r.Build());
  EXPECT_EQ(r.PageCount(), 0);
}

// Covers the three pairs that may clash: report and page, report and band, page and band.
TEST(EngineBandTree, OneDataSourceForTwoLevelsIsRefused) {
  struct TCase {
    const char* Level;
    const char* Error;
  };
  for (const TCase& c : std::vector<TCase>{{"page", SfrxSameReportPageDataSet}, {"band", SfrxSameReportBandDataSet}}) {
    TEngineReport r;
    TRowsDataSet* rows = r.Rows(QStringLiteral("Rows"), {QStringLiteral("a")}, {{1}, {2}});
    r.Report.SetDataSet(rows);
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 20);
    // Only one of the two gets the source, so each run has a single clash and a single expected
    // message.
    if (QLatin1StringView(c.Level) == QLatin1StringView("page"))
      r.Page->SetDataSet(rows);
    else
      data->SetDataSet(rows);
    EXPECT_FALSE(r.Build()) << c.Level;
    EXPECT_EQ(r.Errors().toStdString(), c.Error) << c.Level;
    EXPECT_EQ(r.PageCount(), 0) << c.Level;
  }
  // The report itself has no data source this time, which leaves the page and its band as the only
  // pair sharing one.
  TEngineReport r;
  TRowsDataSet* rows = r.Rows(QStringLiteral("Rows"), {QStringLiteral("a")}, {{1}});
  r.Page->SetDataSet(rows);
  r.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 20)->SetDataSet(rows);
  EXPECT_FALSE(r.Build());
  EXPECT_EQ(r.Errors().toStdString(), SfrxSamePageBandDataSet);
}
