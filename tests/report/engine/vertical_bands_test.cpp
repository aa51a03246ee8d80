// Vertical bands: a cross table whose months run across the page as the
// cells of vertical bands, row by row of a horizontal data band, with the
// totals of each month in the footer; the months that pass the page's
// right edge go onto a page of their own with the row captions again.

#include "engine_fixture.h"
#include "report/Aggregates.h"
#include "report/Engine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

// Bands of a host that run down the page (a file or a script cannot make
// one: the published Vertical stays false).
class TVerticalHeader : public TfrxHeader {
 public:
  explicit TVerticalHeader(TComponent* AOwner) : TfrxHeader(AOwner) { MakeVertical(); }
};

class TVerticalMasterData : public TfrxMasterData {
 public:
  explicit TVerticalMasterData(TComponent* AOwner) : TfrxMasterData(AOwner) { MakeVertical(); }
};

namespace {

// A band of a prepared page as "Name Top text@left|text@left...".
std::vector<String> Cells(TEngineReport& R, int PageIndex) {
  std::vector<String> lines;
  TfrxReportPage* page = R.Pages.GetPage(PageIndex);
  for (int i = 0; page && i < page->Objects()->Count(); ++i) {
    auto* band = dynamic_cast<TfrxBand*>(static_cast<TfrxComponent*>(page->Objects()->Items(i)));
    if (!band) continue;
    QStringList cells;
    for (int k = 0; k < band->Objects()->Count(); ++k)
      if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(band->Objects()->Items(k))))
        cells << memo->Text().trimmed() + QLatin1Char('@') + QString::number(std::lround(memo->Left()));
    lines.push_back(QStringLiteral("%1 %2 %3").arg(band->Name()).arg(std::lround(band->Top())).arg(cells.join('|')));
  }
  return lines;
}

// Products (rows) and months (columns): each cell the product's quantity
// times the month's number; the footer sums each month over the products.
struct TCrossTable {
  explicit TCrossTable(int Months) {
    auto* header = r.Add<TfrxHeader>(QStringLiteral("Header1"), 0, 20);
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 40, 20);
    auto* footer = r.Add<TfrxFooter>(QStringLiteral("Footer1"), 80, 20);
    data->SetDataSet(r.Rows(QStringLiteral("Products"), {QStringLiteral("name"), QStringLiteral("qty")},
                            {{Variant(QStringLiteral("A")), Variant(1)}, {Variant(QStringLiteral("B")), Variant(2)}}));
    // The captions' column, then the months' column (its cells repeat).
    captions = new TVerticalHeader(r.Page);
    captions->SetName(QStringLiteral("Captions"));
    captions->SetLeft(0);
    captions->SetWidth(100);
    captions->SetReprintOnNewPage(true);
    months = new TVerticalMasterData(r.Page);
    months->SetName(QStringLiteral("Months"));
    months->SetLeft(100);
    months->SetWidth(80);
    std::vector<std::vector<Variant>> rows;
    for (int m = 1; m <= Months; ++m) rows.push_back({Variant(m)});
    months->SetDataSet(r.Rows(QStringLiteral("Month"), {QStringLiteral("n")}, std::move(rows)));
    // Objects of the horizontal bands, in the columns they lie in.
    r.Memo(header, QStringLiteral("Product"), 0, 0, 100, 20);
    r.Memo(header, QStringLiteral("Month [Month.\"n\"]"), 100, 0, 80, 20);
    r.Memo(data, QStringLiteral("[Products.\"name\"]"), 0, 0, 100, 20);
    r.Memo(data, QStringLiteral("[<Products.\"qty\"> * <Month.\"n\">]"), 100, 0, 80, 20);
    r.Memo(footer, QStringLiteral("Total"), 0, 0, 100, 20);
    r.Memo(footer, QStringLiteral("[SUM(<Products.\"qty\"> * <Month.\"n\">, MasterData1)]"), 100, 0, 80, 20);
  }
  TEngineReport r;
  TVerticalHeader* captions = nullptr;
  TVerticalMasterData* months = nullptr;
};

}  // namespace

TEST(ReportVerticalBands, ABandCannotBeMadeVerticalThroughItsPublishedProperty) {
  TEngineReport r;
  auto* band = r.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 20);
  band->SetVertical(true);
  EXPECT_FALSE(band->Vertical());
  SetPropValue(band, QStringLiteral("Vertical"), Variant(true));
  EXPECT_FALSE(band->Vertical());
  auto* vertical = new TVerticalMasterData(r.Page);
  EXPECT_TRUE(vertical->Vertical());
  // A vertical band runs down to the foot of the printable area.
  vertical->SetTop(30);
  r.Page->AlignChildren();
  EXPECT_NEAR(vertical->Height(), (297 - 20) * fr01cm - 30, 1e-6);
}

TEST(ReportVerticalBands, TheColumnsOfACrossTableAreCellsOfEachRowWithTotalsPerColumn) {
  TCrossTable t(3);
  // Not on the first page: the cells end no page of their own on it.
  auto* pageFooter = t.r.Add<TfrxPageFooter>(QStringLiteral("PageFooter1"), 300, 20);
  pageFooter->SetPrintOnFirstPage(false);
  t.r.Memo(pageFooter, QStringLiteral("page [Page#]"), 400, 0, 100, 20);
  ASSERT_TRUE(t.r.Build()) << t.r.Errors().toStdString();
  // The vertical band tree: the months' band with its header.
  ASSERT_EQ(t.r.Page->VSubBands()->Count(), 1);
  EXPECT_EQ(t.r.Page->VSubBands()->Items(0), t.months);
  EXPECT_EQ(t.months->Header(), t.captions);
  ASSERT_EQ(t.r.PageCount(), 1);
  EXPECT_EQ(Std(Cells(t.r, 0)),
            (Lines{"Header1 0 Product@0|Month 1@100|Month 2@180|Month 3@260", "MasterData1 20 A@0|1@100|2@180|3@260",
                   "MasterData1 40 B@0|2@100|4@180|6@260", "Footer1 60 Total@0|3@100|6@180|9@260"}));
  // The cells were the build's only: the bands hold their own objects again.
  EXPECT_EQ(t.r.Report.FindObject(QStringLiteral("MasterData1"))->Objects()->Count(), 0);
}

TEST(ReportVerticalBands, CellsPastTheRightEdgeGoOntoAPageOfTheirOwnWithTheHeadersAgain) {
  // 100 + 7 x 80 = 660 pixels fit in the 718 of the page; the 8th month
  // starts the page to the right.
  TCrossTable t(10);
  // Each page of cells gets its page footer, once (the footer's text lies
  // right of the vertical bands: within one it would move into it).
  t.r.Memo(t.r.Add<TfrxPageFooter>(QStringLiteral("PageFooter1"), 300, 20), QStringLiteral("page [Page#]"), 400, 0, 100,
           20);
  ASSERT_TRUE(t.r.Build()) << t.r.Errors().toStdString();
  ASSERT_EQ(t.r.PageCount(), 2);
  const std::string foot = std::to_string(std::lround((297 - 20) * fr01cm) - 20);
  EXPECT_EQ(
      Std(Cells(t.r, 0)),
      (Lines{"Header1 0 Product@0|Month 1@100|Month 2@180|Month 3@260|Month 4@340|Month 5@420|Month 6@500|"
             "Month 7@580",
             "PageFooter1 " + foot + " page 1@400", "MasterData1 20 A@0|1@100|2@180|3@260|4@340|5@420|6@500|7@580",
             "MasterData1 40 B@0|2@100|4@180|6@260|8@340|10@420|12@500|14@580",
             "Footer1 60 Total@0|3@100|6@180|9@260|12@340|15@420|18@500|21@580"}));
  EXPECT_EQ(Std(Cells(t.r, 1)),
            (Lines{"Header1 0 Product@0|Month 8@100|Month 9@180|Month 10@260", "PageFooter1 " + foot + " page 2@400",
                   "MasterData1 20 A@0|8@100|9@180|10@260", "MasterData1 40 B@0|16@100|18@180|20@260",
                   "Footer1 60 Total@0|24@100|27@180|30@260"}));

  // The second page drawn: the totals' row has ink in its three month
  // columns and none to their right.
  QImage image(t.r.Pages.GetPageSize(1).x(), t.r.Pages.GetPageSize(1).y(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    t.r.Pages.DrawPage(1, &p, 1, 1, 0, 0);
  }
  const int margin = int(std::lround(10 * fr01cm));
  auto inked = [&](int Left, int Width) {
    for (int y = margin + 60; y < margin + 80; ++y)
      for (int x = margin + Left; x < margin + Left + Width; ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 100));     // "Total"
  EXPECT_TRUE(inked(100, 80));    // 24
  EXPECT_TRUE(inked(260, 80));    // 30
  EXPECT_FALSE(inked(340, 300));  // no fourth month
}

TEST(ReportVerticalBands, ATotalKeepsAValuePerColumnAndResetsThemAll) {
  TEngineReport r;
  TfrxAggregateItem item(&r.Report, agSum, QStringLiteral("1"));
  EXPECT_TRUE(item.ItemsArray().IsNull());
  for (const int column : {1, 1, 2, 1000}) {
    item.SetVColumn(column);
    item.Calc();
  }
  ASSERT_FALSE(item.ItemsArray().IsNull());
  EXPECT_EQ(VarArrayHighBound(item.ItemsArray(), 1), 1000);
  for (const auto& [column, total] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 0}, {1000, 1}}) {
    item.SetVColumn(column);
    EXPECT_EQ(item.Value().AsInteger(), total) << column;
  }
  // The plain total was not fed.
  EXPECT_EQ(item.ItemsCount(), 0);
  item.SetVColumn(1001);
  EXPECT_THROW(item.Calc(), Exception);
  item.Reset();
  EXPECT_TRUE(item.ItemsArray().IsNull());
  EXPECT_TRUE(item.ItemsCountArray().IsNull());
}
