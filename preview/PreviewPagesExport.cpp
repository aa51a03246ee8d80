// Handing the prepared pages to an export filter, page by page and object
// by object.

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "preview/PreviewPages.h"
#include "preview/PrintLayout.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// One run of Export.
class TExportRun {
 public:
  TExportRun(TfrxPreviewPages* Pages, TfrxCustomExportFilter* Filter)
      : FPages(Pages), FReport(Pages->Report()), FFilter(Filter), FScratch(1, 1, QImage::Format_RGB32) {}

  // False when the filter would not start or the export was stopped.
  bool DoExport();

 private:
  void ExportPage(int Index);
  void ExportObject(TfrxComponent* C);

  TfrxPreviewPages* FPages;
  TfrxReport* FReport;
  TfrxCustomExportFilter* FFilter;
  // One-based numbers of the pages to export; an empty list means all of them.
  std::vector<int> FList;
  // Gives memos a surface to measure themselves on; its pixels are not used.
  QImage FScratch;
};

bool TExportRun::DoExport() {
  // Worked out before OnBeginExport, so page numbers changed in that handler do not affect this
  // run.
  FList = frxPrintPageList(FFilter->PageNumbers(), FPages->GetCount());
  if (FFilter->OnBeginExport) FFilter->OnBeginExport(FFilter);
  // Leaves before the guard below exists: a filter that did not start gets no Finish, and the
  // preview is not locked.
  if (!FFilter->Start()) return false;
  TfrxCustomPreview* preview = FReport->Preview();
  if (preview) preview->Lock();
  if (FFilter->ShowProgress()) FReport->InternalOnProgressStart(ptExporting);
  // Also runs when ExportObject throws to stop the export, so the preview is unlocked and the
  // filter finished in that case too.
  auto done = ScopeExit([&] {
    if (preview) preview->Unlock();
    if (FFilter->ShowProgress()) FReport->InternalOnProgressStop(ptExporting);
    FFilter->Finish();
  });
  for (int i = 0; i < FPages->GetCount(); ++i) ExportPage(i);
  return true;
}

void TExportRun::ExportPage(int Index) {
  // With a list of 2 and 5, the pages at Index 1 and 4 pass.
  if (!FList.empty() && std::find(FList.begin(), FList.end(), Index + 1) == FList.end()) return;
  if (FFilter->ShowProgress()) FReport->InternalOnProgress(ptExporting, Index + 1);
  TfrxReportPage* page = FPages->GetPage(Index);
  if (!page) return;
  FFilter->StartPage(page, Index);
  // FinishPage comes first because it still needs the page, which clearing the cache may destroy.
  // With a preview the cache is kept, so the position set below is put back to zero instead.
  auto finish = ScopeExit([&] {
    FFilter->FinishPage(page, Index);
    if (FReport->Preview()) {
      page->SetLeft(0);
      page->SetTop(0);
    } else {
      FPages->ClearPageCache();
    }
  });
  // Unlike DrawPage, this picks the margin instead of swapping the two; the background's width
  // subtracts their sum, which is the same either way.
  const bool mirrored = page->MirrorMargins() && Index % 2 == 1;
  page->SetLeft((mirrored ? page->RightMargin() : page->LeftMargin()) * fr01cm);
  page->SetTop(page->TopMargin() * fr01cm);

  {
    // The page's colour, frame and background picture, over its printable
    // part.
    TfrxPictureView background(nullptr);
    background.SetName(QStringLiteral("_pagebackground"));
    background.SetColor(page->Color());
    background.SetFrame(page->Frame());
    background.SetPicture(page->BackPicture());
    background.SetStretched(true);
    background.SetKeepAspectRatio(false);
    background.SetBounds(page->Left(), page->Top(), page->Width() - (page->LeftMargin() + page->RightMargin()) * fr01cm,
                         page->Height() - (page->TopMargin() + page->BottomMargin()) * fr01cm);
    // The background lives on the stack, so the filter must be done with it when ExportObject
    // returns.
    ExportObject(&background);
  }

  // Keeps the page header of the first prepared page and the page footer of the last. Both are
  // counted over all pages, not the chosen ones: of five pages, exporting 2 to 3 gives neither.
  const bool suppress = FFilter->SuppressPageHeadersFooters();
  const int last = FPages->GetCount() - 1;
  TList* objects = page->Objects();
  for (int i = 0; i < objects->Count(); ++i) {
    auto* band = dynamic_cast<TfrxBand*>(static_cast<TfrxComponent*>(objects->Items(i)));
    if (!band) continue;
    if (suppress && ((band->InheritsFrom(TfrxPageHeader::StaticClass()) && Index != 0) ||
                     (band->InheritsFrom(TfrxPageFooter::StaticClass()) && Index != last)))
      continue;
    // The band goes out before its children, so a filter that paints in order puts them on top of
    // it.
    ExportObject(band);
    TList* children = band->Objects();
    for (int k = 0; k < children->Count(); ++k) ExportObject(static_cast<TfrxComponent*>(children->Items(k)));
  }
}

void TExportRun::ExportObject(TfrxComponent* C) {
  // The test looks at the direct parent: objects lying on a data band pass, while the band itself,
  // a child of the page, does not.
  if (FFilter->DataOnly() && !(C->Parent() && C->Parent()->InheritsFrom(TfrxDataBand::StaticClass()))) return;
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(C)) {
    // Has to precede the AutoWidth drawing, since the width depends on the font.
    if (memo->Highlight()->Active()) memo->Font()->Assign(memo->Highlight()->Font());
    memo->SetTotalPages(FPages->GetCount());
    memo->SetCopyNo(1);
    if (memo->AutoWidth()) {
      // Drawing once fixes the width.
      QPainter p(&FScratch);
      memo->Draw(&p, 1, 1, 0, 0);
    }
  }
  FFilter->ExportObject(C);
  // Checked after each object, so a stop takes effect within a page. The exception unwinds through
  // the guards of ExportPage and DoExport and ends in Export, which returns false.
  if (FReport->Terminated()) throw EExportTerminated(QStringLiteral("Export terminated"));
}

}  // namespace

bool TfrxPreviewPages::Export(TObject* AFilter) {
  SetCopyNo(0);
  auto* filter = dynamic_cast<TfrxCustomExportFilter*>(AFilter);
  TfrxReport* report = Report();
  if (!filter || !report) return false;
  filter->SetCreationTime(Now());
  filter->SetReport(report);
  if (filter->ShowDialog() && filter->ShowModal() != mrOk) return false;
  // Comes after the dialog, where the user may choose the current page; it replaces any page
  // numbers entered.
  if (filter->CurPage())
    filter->SetPageNumbers(report->Preview() ? QString::number(CurPreviewPage()) : QStringLiteral("1"));
  // A flag left from an earlier stopped run would end this one at its first object.
  report->SetTerminated(false);
  try {
    return TExportRun(this, filter).DoExport();
  } catch (const EExportTerminated&) {
    // Stopped by the user: nothing to report, but nothing was exported whole.
    return false;
  } catch (const Exception& E) {
    report->Errors()->Add(E.Message());
    MessageDlg(frxResources()->Get(QStringLiteral("clErrors")) + QStringLiteral("\r\n") + report->Errors()->Text(),
               mtError, TMsgDlgButtons{mbOK});
    return false;
  }
}
