#pragma once
// A cash report of the shop's layout (title, column heads on every page,
// rows of orders with money columns, the totals, "Страница N" at the foot)
// that builds itself into its page store the way the building engine does,
// page by page with the preview told as it goes; an outline entry per day.
// For demonstrations and benchmarks of the preview that need many real-looking
// pages without the building engine.
//
//   TCashSample sample(5000);          // rows
//   report->SetPreview(form.Preview());
//   sample.Report.PrepareReport(true);

#include "preview/PreviewPages.h"
#include "report/Report.h"

#include <functional>
#include <vector>

class TfrxMasterData;
class TfrxMemoView;
class TfrxPageFooter;
class TfrxPageHeader;
class TfrxReportPage;
class TfrxReportSummary;
class TfrxReportTitle;

class TCashSampleEngine : public TfrxCustomEngine {
  RTL_CLASS(TCashSampleEngine, TfrxCustomEngine)
 public:
  // Makes the report's design page.
  explicit TCashSampleEngine(TfrxReport* AReport);
  bool Run() override;
  int Rows = 0;
  // Called after each page (the number of pages so far).
  std::function<void(int Pages)> OnPage;

 private:
  TfrxReportPage* FPage = nullptr;
  TfrxReportTitle* FTitle = nullptr;
  TfrxMemoView* FTitleText = nullptr;
  TfrxPageHeader* FHeader = nullptr;
  TfrxMasterData* FData = nullptr;
  std::vector<TfrxMemoView*> FCells;
  TfrxReportSummary* FSummary = nullptr;
  std::vector<TfrxMemoView*> FTotals;
  TfrxPageFooter* FFooter = nullptr;
  TfrxMemoView* FPageNo = nullptr;
};

struct TCashSample {
  explicit TCashSample(int Rows);
  ~TCashSample();

  TfrxReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};
  TCashSampleEngine Engine{&Report};
};
