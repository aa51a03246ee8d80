// The building engine's vertical bands: the objects of horizontal bands
// moved into the vertical bands they lie in, the vertical data loops that
// make a horizontal band's cells, and the band put out with its cells page
// by page.

#include "platform/rtl/ScopeGuard.h"
#include "report/Aggregates.h"
#include "report/Bands.h"
#include "report/Engine.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <algorithm>

namespace {

// Bands whose cells close a run of cells: their totals end with them.
bool IsVerticalFooter(const TfrxBand* Band) {
  return dynamic_cast<const TfrxFooter*>(Band) || dynamic_cast<const TfrxGroupFooter*>(Band);
}

}  // namespace

void TfrxEngine::MoveIntoVerticalBands(TfrxReportPage* Page, TfrxBand* Band) {
  TList* pageObjects = Page->Objects();
  for (int c = 0; c < pageObjects->Count(); ++c) {
    auto* column = dynamic_cast<TfrxBand*>(static_cast<TfrxComponent*>(pageObjects->Items(c)));
    if (!column || !column->Vertical()) continue;
    TList* objects = Band->Objects();
    for (int i = 0; i < objects->Count();) {
      auto* o = static_cast<TfrxComponent*>(objects->Items(i));
      const bool inside =
          o->Left() >= column->Left() - 0.0001 && column->Left() + column->Width() + 0.0001 >= o->Left() + o->Width();
      if (!inside) {
        ++i;
        continue;
      }
      // The object leaves the list: the next one takes its index.
      Band->SetHasVBands(true);
      o->SetParent(column);
      o->SetOriginalBand(Band);
      o->SetLeft(o->Left() - column->Left());
    }
  }
}

void TfrxEngine::ShowVBands(TfrxBand* Band) {
  TfrxCustomPreviewPages* pages = PreviewPages();
  FVMasterBand = Band;
  Band->SetOriginalObjectsCount(Band->Objects()->Count());
  // The cells cannot be cut: the band goes to the next page whole.
  Band->SetAllowSplit(false);
  const int savePage = pages->CurPage();
  FVHeaderList.clear();
  FVPageList.assign(1, 0);
  SetCurVColumn(0);
  ShowVBandTree(FPage);
  FVPageList.push_back(Band->Objects()->Count());
  pages->SetCurPage(savePage);
}

void TfrxEngine::ShowVBandTree(TfrxComponent* Obj) {
  auto* page = dynamic_cast<TfrxReportPage*>(Obj);
  TList* list = page ? page->VSubBands() : static_cast<TfrxBand*>(Obj)->SubBands();
  for (int i = 0; i < list->Count() && !Terminated(); ++i) {
    auto* b = static_cast<TfrxDataBand*>(list->Items(i));
    TfrxDataSet* ds = b->DataSet();
    if (!ds) continue;
    TfrxBand* group = b->Group();
    ds->First();
    b->SetLineN(1);
    b->SetLineThrough(1);
    b->SetCurColumn(1);
    ResetSuppressValues(b);
    bool firstTime = true;
    while (!ds->Eof()) {
      if (firstTime) {
        ShowBand(b->Header());
        AddToVHeaderList(b->Header());
      }
      if (group) {
        if (firstTime)
          InitGroups(b, group, 0, true);
        else
          CheckGroups(b, group, 0, 0);
      }
      SetCurLine(b->LineN());
      SetCurLineThrough(b->LineThrough());
      ShowBand(b);
      NotifyObjects(b);
      b->SetLineN(b->LineN() + 1);
      b->SetLineThrough(b->LineThrough() + 1);
      ShowVBandTree(b);
      if (b->FooterAfterEach()) ShowBand(b->Footer());
      firstTime = false;
      ds->Next();
      if ((b->RowCount() != 0 && b->RowCount() < b->LineN()) || Terminated()) break;
    }
    if (firstTime) continue;
    if (group) ShowGroupFooters(group, 0, b);
    RemoveFromVHeaderList(b->Header());
    if (!b->FooterAfterEach()) ShowBand(b->Footer());
  }
}

void TfrxEngine::AddVBand(TfrxBand* Band) {
  TfrxReport* report = Report();
  TfrxBand* master = FVMasterBand;
  const bool data = dynamic_cast<TfrxDataBand*>(Band) != nullptr;
  if (data) SetCurVColumn(CurVColumn() + 1);
  FCurBand = IsVerticalFooter(Band) ? Band : master;
  report->SetCurObject(Band->Name());
  Band->BeforePrint();
  report->DoBeforePrint(Band);
  if (Band->Visible() && master) {
    if (CurX() + Band->Width() > PageWidth()) {
      if (FPage->EndlessWidth()) {
        SetPageWidth(PageWidth() + Band->Width());
      } else {
        // The cells go on on the page to the right of this one.
        TfrxCustomPreviewPages* pages = PreviewPages();
        if (pages->CurPage() + 1 < pages->Count())
          pages->SetCurPage(pages->CurPage() + 1);
        else
          pages->AddPage(FPage);
        SetCurX(0);
        FVPageList.push_back(master->Objects()->Count());
        // The vertical headers start the new page of cells (they may grow
        // the list while they are shown).
        const std::vector<TfrxBand*> headers = FVHeaderList;
        for (TfrxBand* header : headers) ShowBand(header);
      }
    }
    // The band's objects of the horizontal band, evaluated for this cell and
    // copied into the horizontal band at the cell's place.
    std::vector<TfrxReportComponent*> cells;
    TList* objects = Band->Objects();
    for (int i = 0; i < objects->Count(); ++i) {
      auto* o = dynamic_cast<TfrxReportComponent*>(static_cast<TfrxComponent*>(objects->Items(i)));
      if (o && o->OriginalBand() == master) cells.push_back(o);
    }
    for (TfrxReportComponent* o : cells) {
      report->SetCurObject(o->Name());
      o->BeforePrint();
      report->DoBeforePrint(o);
      o->GetData();
      report->DoNotifyEvent(o, o->OnAfterData());
      auto* cell = o->ClassType()->CreateAs<TfrxReportComponent>(master);
      cell->Assign(o);
      cell->SetAliasName(o->AliasName());
      cell->SetOriginalComponent(o->OriginalComponent());
      cell->SetLeft(cell->Left() + CurX());
      o->AfterPrint();
    }
    SetCurX(CurX() + Band->Width());
  }
  report->SetCurObject(Band->Name());
  report->DoAfterPrint(Band);
  Band->AfterPrint();
  if (data) FAggregates->AddValue(master, CurVColumn());
  if (IsVerticalFooter(Band)) FAggregates->Reset(Band);
}

void TfrxEngine::RenderVBand(TfrxBand* Band, const std::vector<int>& PageList, double SaveCurX) {
  TfrxCustomPreviewPages* pages = PreviewPages();
  TList* objects = Band->Objects();
  std::vector<void*> all;
  for (int i = 0; i < objects->Count(); ++i) all.push_back(objects->Items(i));
  const int savePage = pages->CurPage();
  const double saveY = CurY();
  pages->SetAddPageAction(apWriteOver);
  auto restore = ScopeExit([&] {
    objects->Clear();
    for (void* o : all) objects->Add(o);
    pages->SetCurPage(savePage);
    SetCurY(saveY);
    SetCurX(SaveCurX);
    pages->SetAddPageAction(apAdd);
  });
  const int slices = int(PageList.size()) - 1;
  for (int j = 0; j < slices; ++j) {
    objects->Clear();
    const int to = std::min(PageList[size_t(j) + 1], int(all.size()));
    for (int k = std::max(PageList[size_t(j)], 0); k < to; ++k) objects->Add(all[size_t(k)]);
    pages->AddObject(Band);
    if (j + 1 < slices) {
      // On to the page of the next cells, which is there already.
      FDontShowHeaders = true;
      auto shown = ScopeExit([this] { FDontShowHeaders = false; });
      NewPage();
    } else if (j > 0) {
      // The last page of cells is closed as the pages before it were; the
      // page the band started on goes on.
      EndPage();
    }
  }
}
