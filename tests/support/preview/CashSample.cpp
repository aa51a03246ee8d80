/*
 * Builds a cash report page by page without a general layout engine. The constructor makes one
 * design page with its bands and cells, and Run refills those same objects and adds them to the
 * preview pages at a running height, so texts and tops must be set before AddObject. Orders are
 * computed from the row number alone. A page gets its footer once the next row no longer fits, and
 * the totals go on the last page of rows or on one more.
 */
#include "CashSample.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "preview/Outline.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"

#include <vector>

namespace {

constexpr double mm = fr01cm;

// Column widths of the report, in millimetres.
const double kColumns[] = {12, 20, 74, 21, 21, 21, 21};
// Heads, kColumns, FCells and the cells array in Run share one column index, so a new column must
// go into all of them and into the loops up to 7.
const char* const kHeads[] = {"#", "Выдан", "Устройство", "Затраты", "Материалы", "Работа", "Итого"};

// The memo is placed at the top edge of Parent; callers that want it lower call SetTop afterwards.
TfrxMemoView* Text(TfrxComponent* Parent, const String& Name, double Left, double Width, double Height,
                   TfrxHAlign Align, bool Bold, bool Framed) {
  auto* m = new TfrxMemoView(Parent);
  m->SetName(Name);
  m->SetBounds(Left, 0, Width, Height);
  m->SetHAlign(Align);
  m->SetVAlign(vaCenter);
  m->Font()->SetName(QStringLiteral("Arial"));
  m->Font()->SetHeight(-13);
  if (Bold) m->Font()->SetStyle(frxFontBold);
  if (Framed) m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  return m;
}

}  // namespace

TCashSampleEngine::TCashSampleEngine(TfrxReport* AReport) : TfrxCustomEngine(AReport) {
  FPage = new TfrxReportPage(AReport);
  FPage->SetName(QStringLiteral("Page1"));
  FPage->SetPaperSize(9);
  for (auto set : {&TfrxReportPage::SetLeftMargin, &TfrxReportPage::SetTopMargin, &TfrxReportPage::SetRightMargin,
                   &TfrxReportPage::SetBottomMargin})
    (FPage->*set)(10);
  FTitle = new TfrxReportTitle(FPage);
  FTitle->SetName(QStringLiteral("ReportTitle1"));
  FTitle->SetBounds(0, 0, 190 * mm, 15 * mm);
  FTitleText = Text(FTitle, QStringLiteral("TitleText"), 0, 190 * mm, 6 * mm, haCenter, true, false);
  FTitleText->Font()->SetHeight(-21);
  FHeader = new TfrxPageHeader(FPage);
  FHeader->SetName(QStringLiteral("PageHeader1"));
  FHeader->SetBounds(0, 0, 190 * mm, 7 * mm);
  FData = new TfrxMasterData(FPage);
  FData->SetName(QStringLiteral("MasterData1"));
  FData->SetBounds(0, 0, 190 * mm, 5 * mm);
  FSummary = new TfrxReportSummary(FPage);
  FSummary->SetName(QStringLiteral("ReportSummary1"));
  FSummary->SetBounds(0, 0, 190 * mm, 31 * mm);
  double x = 0;
  for (int i = 0; i < 7; ++i) {
    const double w = kColumns[i] * mm;
    auto* head = Text(FHeader, QStringLiteral("Head%1").arg(i + 1), x, w, 7 * mm, haCenter, true, true);
    head->SetText(QString::fromUtf8(kHeads[i]));
    FCells.push_back(
        Text(FData, QStringLiteral("Cell%1").arg(i + 1), x, w, 5 * mm, i == 2 ? haLeft : haCenter, false, true));
    // The last four columns are money: Total1 to Total4 stand under columns 3 to 6, in the order
    // of the totals array in Run.
    if (i >= 3) {
      auto* total = Text(FSummary, QStringLiteral("Total%1").arg(i - 2), x, w, 5 * mm, haCenter, i == 6, true);
      total->SetTop(2 * mm);
      FTotals.push_back(total);
    }
    x += w;
  }
  // 106 is 12 + 20 + 74, the columns left of the first total.
  auto* label = Text(FSummary, QStringLiteral("TotalLabel"), 0, 106 * mm, 5 * mm, haRight, true, false);
  label->SetTop(2 * mm);
  label->SetText(QStringLiteral("Итого по кассе:"));
  FFooter = new TfrxPageFooter(FPage);
  FFooter->SetName(QStringLiteral("PageFooter1"));
  FFooter->SetBounds(0, 0, 190 * mm, 6 * mm);
  FPageNo = Text(FFooter, QStringLiteral("PageNo"), 0, 190 * mm, 5 * mm, haRight, false, false);
  FPageNo->SetTop(1 * mm);
  FPageNo->Frame()->SetTyp(TfrxFrameTypes{ftTop});
  FPageNo->Frame()->SetWidth(1.5);
}

namespace {

String Money(double Value) { return FormatFloat(QStringLiteral("#,##0.00"), Value); }

// The shop's orders, made up the same way every time.
struct TOrder {
  int Id;
  TDateTime Issued;
  String Device;
  double Buy, Materials, Works;
};

// Unsigned multiplication wraps, which scatters the values yet repeats them for the same row. Row
// / 40 is a whole division, so forty orders share a day, and the added time stays under ten hours,
// so dates never go back. Row 1 gives an Apple iPhone 11 at 06:01 on 1 March, with Buy 1750,
// Materials 2450 and Works 2800.
TOrder MakeOrder(int Row) {
  static const char* const brands[] = {"Samsung", "Apple", "Xiaomi", "Lenovo", "HP", "Asus", "Huawei", "Acer"};
  static const char* const models[] = {"Galaxy A52",    "iPhone 11",  "Redmi Note 9", "IdeaPad 3",
                                       "LaserJet 1018", "ZenBook 14", "P30 Lite",     "Aspire 5"};
  const unsigned h = unsigned(Row) * 2654435761u;
  TOrder o;
  o.Id = 17000 + Row;
  o.Issued = EncodeDate(2024, 3, 1) + Row / 40 + (h % 600) / 1440.0;
  o.Device = QStringLiteral("%1 %2").arg(QLatin1String(brands[h % 8]), QLatin1String(models[(h >> 8) % 8]));
  o.Buy = double((h >> 4) % 40) * 50;
  o.Materials = o.Buy * 1.4;
  o.Works = double((h >> 12) % 30) * 100 + 300;
  return o;
}

}  // namespace

bool TCashSampleEngine::Run() {
  TfrxCustomPreviewPages* pages = PreviewPages();
  SetRunning(true);
  SetFinalPass(true);
  // Clears the running flag on an exception too.
  auto done = ScopeExit([this] { SetRunning(false); });
  pages->Clear();
  pages->Initialize();
  pages->BeginPass();
  pages->AddSourcePage(FPage);
  // The footer's top and the limit for rows: 277 - 6 = 271 mm. The first page starts its rows at
  // 15 + 7 = 22 mm and takes 49 of 5 mm; later ones start at 7 mm and take 52.
  const double bottom = (297 - 20) * mm - FFooter->Height();
  double totals[4] = {0, 0, 0, 0};
  int row = 0, pageCount = 0;
  String day;
  bool summaryDone = false;
  while (!summaryDone && !Report()->Terminated()) {
    pages->AddPage(FPage);
    ++pageCount;
    double y = 0;
    if (pageCount == 1) {
      FTitle->SetTop(0);
      FTitleText->SetText(QStringLiteral("Отчет по кассе за период с 2024-03-01 по 2024-03-31"));
      pages->AddObject(FTitle);
      y += FTitle->Height();
    }
    FHeader->SetTop(y);
    pages->AddObject(FHeader);
    y += FHeader->Height();
    while (row < Rows && y + FData->Height() <= bottom && !Report()->Terminated()) {
      const TOrder o = MakeOrder(row);
      const String issued = FormatDateTime(QStringLiteral("dd-mm-yyyy"), o.Issued);
      // Dates rise with the row, so comparing with the last one is enough for a single outline
      // entry per day; day starts empty, so the first row makes one.
      if (issued != day) {
        day = issued;
        pages->Outline()->LevelRoot();
        SetCurY(y);
        pages->Outline()->AddItem(issued, int(y));
      }
      const double margin = o.Materials + o.Works - o.Buy;
      const String cells[] = {IntToStr(o.Id),     issued,         o.Device,     Money(o.Buy),
                              Money(o.Materials), Money(o.Works), Money(margin)};
      for (int i = 0; i < 7; ++i) FCells[size_t(i)]->SetText(cells[i]);
      totals[0] += o.Buy;
      totals[1] += o.Materials;
      totals[2] += o.Works;
      totals[3] += margin;
      FData->SetTop(y);
      pages->AddObject(FData);
      y += FData->Height();
      ++row;
    }
    // The summary is 31 mm high and needs y at 240 mm or less. Otherwise the loop makes another
    // page with just heads, summary and footer. A build terminated before the last row gets no
    // summary, but its current page is still closed and Finish still runs.
    if (row >= Rows && y + FSummary->Height() <= bottom) {
      for (int i = 0; i < 4; ++i) FTotals[size_t(i)]->SetText(Money(totals[i]));
      FSummary->SetTop(y);
      pages->AddObject(FSummary);
      summaryDone = true;
    }
    FPageNo->SetText(QStringLiteral("Страница %1").arg(pageCount));
    FFooter->SetTop(bottom);
    pages->AddObject(FFooter);
    if (OnPage) OnPage(pageCount);
  }
  pages->Finish();
  return true;
}

// Run works on PreviewPages() and Rows, so both are set here, before a build can start.
TCashSample::TCashSample(int Rows) {
  Report.ReportOptions()->SetName(QStringLiteral("Отчет по кассе"));
  Report.PreviewOptions()->SetOutlineVisible(true);
  // The engine keeps the design objects it made; the snapshot a build
  // loads back afterwards would put others in their place.
  Report.EngineOptions()->SetDestroyForms(false);
  Report.SetEngine(&Engine);
  Pages.SetEngine(&Engine);
  Engine.SetPreviewPages(&Pages);
  Engine.Rows = Rows;
}

TCashSample::~TCashSample() = default;

RTL_CLASS_IMPL(TCashSampleEngine)
