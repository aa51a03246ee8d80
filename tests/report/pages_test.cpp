// Report pages and bands as data: paper, orientation, margins, columns,
// child chains, dot-matrix cells, the band table and whole pages saved and
// read back.

#include "report/Pages.h"
#include "platform/rtl/Streams.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

namespace {

// A report page that differs only in answering true to IsDotMatrix, which is what makes the bands
// placed on it snap to character cells.
class TDotMatrixPage : public TfrxReportPage {
  RTL_CLASS(TDotMatrixPage, TfrxReportPage)
 public:
  using TfrxReportPage::TfrxReportPage;
  bool IsDotMatrix() const override { return true; }
};

QByteArray Save(TfrxReport* Report) {
  TMemoryStream s;
  Report->SaveToStream(&s);
  return s.Bytes();
}

}  // namespace

class ReportPages : public RussianFormatSettings {};

// The blocks share one page, so each starts from the paper, orientation and margins the previous
// one left; reordering them changes the expected numbers.
TEST_F(ReportPages, PaperOrientationAndMargins) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  EXPECT_EQ(page->PaperSize(), 9);
  EXPECT_EQ(page->PaperWidth(), 210);
  EXPECT_EQ(page->PaperHeight(), 297);
  EXPECT_EQ(page->Width(), 794);  // 793.70 rounded
  // 297 mm at 96 dots per inch is 297 / 25.4 * 96 = 1122.52, rounded to 1123.
  EXPECT_EQ(page->Height(), 1123);
  EXPECT_EQ(page->Bin(), 7);
  EXPECT_EQ(page->BaseName(), QStringLiteral("Page"));

  page->SetLeftMargin(10);
  page->SetRightMargin(20);
  page->SetTopMargin(30);
  page->SetBottomMargin(40);
  page->SetOrientation(poLandscape);
  EXPECT_EQ(page->PaperWidth(), 297);
  EXPECT_EQ(page->PaperHeight(), 210);
  EXPECT_EQ(page->Width(), 1123);
  EXPECT_EQ(page->Height(), 794);
  // Turning the page turns the margins with it: the old top (30) becomes the left, the old bottom
  // (40) the right, the old right (20) the top and the old left (10) the bottom. Going back to
  // portrait undoes exactly this.
  EXPECT_EQ((std::vector<double>{page->LeftMargin(), page->RightMargin(), page->TopMargin(), page->BottomMargin()}),
            (std::vector<double>{30, 40, 20, 10}));
  page->SetOrientation(poPortrait);
  EXPECT_EQ((std::vector<double>{page->LeftMargin(), page->RightMargin(), page->TopMargin(), page->BottomMargin()}),
            (std::vector<double>{10, 20, 30, 40}));

  page->SetOrientation(poLandscape);
  // A width set by hand changes the paper size to 256, and the width is kept to eight decimals, so
  // 100.123456789 reads back as 100.12345679.
  page->SetPaperWidth(100.123456789);
  EXPECT_EQ(page->PaperSize(), 256);
  EXPECT_EQ(page->PaperWidth(), 100.12345679);
  page->SetPaperSize(9);  // A4 again, turned
  EXPECT_EQ(page->PaperWidth(), 297);
  EXPECT_EQ(page->PaperHeight(), 210);
  page->SetPaperSize(48);  // not in the table: the size stays
  EXPECT_EQ(page->PaperWidth(), 297);

  page->SetOrientation(poPortrait);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  // The columns share the width between the margins: (210 - 10 - 10) / 3 = 63.333, which puts the
  // third column at 2 * 63.333 = 126.667. The positions are kept as text with the decimal comma of
  // the fixture's Russian settings.
  page->SetColumns(3);
  EXPECT_NEAR(page->ColumnWidth(), 63.3333333, 1e-6);
  ASSERT_EQ(page->ColumnPositions()->Count(), 3);
  EXPECT_EQ(page->ColumnPositions()->Get(0), QStringLiteral("0"));
  EXPECT_TRUE(page->ColumnPositions()->Get(2).startsWith(QStringLiteral("126,666")));
  page->SetPageCount(0);
  EXPECT_EQ(page->PageCount(), 1);
}

TEST_F(ReportPages, BandsChildChainsAndCells) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* master = new TfrxMasterData(page);
  auto* child = new TfrxChild(page);
  auto* grandChild = new TfrxChild(page);
  master->SetChild(child);
  child->SetChild(grandChild);
  // The chain is now master, child, grandChild. Linking its end back to the master would close a
  // loop, as would a band that is its own child, so both are refused and the old value stays.
  EXPECT_THROW(grandChild->SetChild(master), Exception);
  EXPECT_THROW(master->SetChild(master), Exception);
  EXPECT_EQ(grandChild->Child(), nullptr);
  // Deleting a band also clears the reference its parent in the chain holds; otherwise master
  // would be left pointing at freed memory.
  delete child;
  EXPECT_EQ(master->Child(), nullptr);

  master->SetVertical(true);
  EXPECT_FALSE(master->Vertical());
  EXPECT_EQ(master->BandName(), QStringLiteral("MasterData"));
  EXPECT_EQ(master->BandNumber(), 6);
  EXPECT_EQ((new TfrxOverlay(page))->BandNumber(), 17);
  EXPECT_EQ((new TfrxNullBand(page))->BandNumber(), 0);
  EXPECT_EQ(frxBands()[12], TfrxGroupHeader::StaticClass());
  EXPECT_TRUE((new TfrxPageFooter(page))->PrintOnLastPage());

  master->SetTop(40);
  master->SetLeft(15);
  EXPECT_EQ(master->Top(), 40);  // an ordinary page keeps the positions
  auto* dmp = new TDotMatrixPage(&report);
  auto* band = new TfrxHeader(dmp);
  // Positions go to the nearest cell, not down to the lower one: 40 / 17 = 2.35 gives 2 cells, 15
  // / 9.6 = 1.56 gives 2, and the height 30 / 17 = 1.76 gives 2.
  band->SetTop(40);
  band->SetLeft(15);
  band->SetHeight(30);
  EXPECT_EQ(band->Top(), 34);            // 2 cells of 17
  EXPECT_DOUBLE_EQ(band->Left(), 19.2);  // 2 cells of 9.6
  EXPECT_EQ(band->Height(), 34);

  // Columns of a data band; the page gives the bands their widths.
  master->SetColumns(2);
  master->SetColumnWidth(100);
  master->SetColumnGap(10);
  // The current column is counted from 1 and moves the band: (2 - 1) * (100 + 10) = 110. This
  // replaces the left position of 15 set earlier.
  master->SetCurColumn(2);
  EXPECT_EQ(master->Left(), 110);
  master->SetCurColumn(3);  // past the last column
  EXPECT_EQ(master->CurColumn(), 1);
  EXPECT_EQ(master->Left(), 0);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->AlignChildren();
  // The band takes the width between the margins, 210 - 10 - 10 = 190, multiplied by fr01cm to get
  // from paper units to the band's units.
  EXPECT_NEAR(master->Width(), 190 * fr01cm, 1e-9);
}

TEST_F(ReportPages, APageReadsBackAsItWasWritten) {
  TfrxReport report(nullptr);
  // Every report read from a file has its data page.
  (new TfrxDataPage(&report))->SetName(QStringLiteral("Data"));
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetOrientation(poLandscape);
  page->SetLeftMargin(10);
  page->SetTopMargin(15);
  page->SetColumns(2);
  page->SetColor(0xE0E0E0);
  page->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
  auto* header = new TfrxPageHeader(page);
  header->SetName(QStringLiteral("PageHeader1"));
  header->SetBounds(0, 20, 700, 30);
  header->SetPrintOnFirstPage(false);
  auto* group = new TfrxGroupHeader(page);
  group->SetName(QStringLiteral("GroupHeader1"));
  group->SetCondition(QStringLiteral("Orders.\"client\""));
  group->SetDrillName(QStringLiteral("a\"b"));
  auto* master = new TfrxMasterData(page);
  master->SetName(QStringLiteral("MasterData1"));
  master->SetRowCount(4);
  group->SetChild(nullptr);
  auto* memo = new TfrxMemoView(master);
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetBounds(5, 0, 200, 18);
  // The closing line break ends the line and doesn't start another, which is why the copy is
  // expected to have one line.
  memo->SetText(QStringLiteral("[Orders.\"amount\" #n%2,2m]\r\n"));
  memo->SetHAlign(haRight);
  memo->Frame()->SetWidth(2);
  memo->Frame()->BottomLine()->SetColor(0xFF);

  const QByteArray first = Save(&report);
  TfrxReport copy(nullptr);
  TMemoryStream in(first);
  copy.LoadFromStream(&in);
  // Loading collects property errors in a list instead of throwing, so a damaged property would go
  // unnoticed without this check.
  EXPECT_EQ(copy.Errors()->Count(), 0) << copy.Errors()->Text().toStdString();
  // Comparing the bytes of both saves covers every property written. It can't notice one that is
  // missing from both, hence the single values checked afterwards.
  EXPECT_EQ(Save(&copy), first) << first.constData();
  auto* page2 = dynamic_cast<TfrxReportPage*>(copy.FindObject(QStringLiteral("Page1")));
  ASSERT_TRUE(page2);
  EXPECT_EQ(page2->Orientation(), poLandscape);
  EXPECT_EQ(page2->PaperSize(), 9);
  EXPECT_EQ(page2->PaperWidth(), 297);
  EXPECT_EQ(page2->ColumnPositions()->Count(), 2);
  auto* memo2 = dynamic_cast<TfrxMemoView*>(copy.FindObject(QStringLiteral("Memo1")));
  ASSERT_TRUE(memo2);
  EXPECT_EQ(memo2->Memo()->Count(), 1);
  EXPECT_EQ(memo2->Frame()->BottomLine()->Color(), 0xFF);
  EXPECT_EQ(memo2->Frame()->TopLine()->Width(), 2);
  EXPECT_EQ(dynamic_cast<TfrxMasterData*>(copy.FindObject(QStringLiteral("MasterData1")))->RowCount(), 4);

  // The drill name is escaped in a group header's delta.
  group->SetDrillDown(true);
  auto* other = new TfrxGroupHeader(page);
  EXPECT_TRUE(group->Diff(other).endsWith(QStringLiteral(" DrillName=\"a&#34;b\"")));
}

RTL_CLASS_IMPL(TDotMatrixPage)

// Counts read from a file are held to sane ones: a page of 2^31 columns is
// refused with the property's error while the file loads (each column gets a
// position; it once took 2 GB), and the rest of the file still loads.
TEST_F(ReportPages, AColumnCountBeyondReasonIsRefusedOnLoading) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetColumns(2);
  // The limit itself is still accepted and gives one position per column. The count then returns
  // to 2, because the replacement below looks for exactly that text in the saved bytes.
  page->SetColumns(frxMaxPageColumns);
  EXPECT_EQ(page->ColumnPositions()->Count(), frxMaxPageColumns);
  page->SetColumns(2);
  auto* memo = new TfrxMemoView(page);
  memo->SetName(QStringLiteral("Memo1"));
  const QByteArray saved = Save(&report);
  // Guards the loop: if this text were absent, the replacement would change nothing and the copies
  // would load with an ordinary count.
  ASSERT_TRUE(saved.contains("Columns=\"2\""));
  for (const char* count : {"2147483647", "1001"}) {
    QByteArray bytes = saved;
    bytes.replace("Columns=\"2\"", QByteArray("Columns=\"") + count + "\"");
    TfrxReport copy(nullptr);
    TMemoryStream in(bytes);
    copy.LoadFromStream(&in);
    EXPECT_EQ(copy.Errors()->Text().trimmed(), QStringLiteral("Invalid property value")) << count;
    auto* page2 = dynamic_cast<TfrxReportPage*>(copy.FindObject(QStringLiteral("Page1")));
    ASSERT_TRUE(page2);
    // The refused count leaves the value of a newly made page, 0, and not the 2 the report had
    // when it was saved.
    EXPECT_EQ(page2->Columns(), 0) << count;
    EXPECT_TRUE(copy.FindObject(QStringLiteral("Memo1"))) << count;
  }
  // Set directly, the same refusal reaches the caller as an exception, and the earlier count of 2
  // is kept.
  EXPECT_THROW(page->SetColumns(frxMaxPageColumns + 1), EPropertyError);
  EXPECT_EQ(page->Columns(), 2);
}
