// The building engine: the run and its passes, the band tree of each page,
// the report pages, the data loops with their groups and columns, repeated
// headers and the outline.

#include "report/Engine.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "report/Aggregates.h"
#include "report/Bands.h"
#include "report/ClassCast.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"


#include <algorithm>

namespace {

// ---- the band tree --------------------------------------------------------------------

using TBandList = std::vector<TfrxBand*>;

bool IsData(const TfrxBand* B) { return dynamic_cast<const TfrxDataBand*>(B) != nullptr; }

// The resource text for Key, a space and the band's name, so that each entry in the error list
// tells which band of the design it is about.
String Message(const char* Key, const TfrxBand* Band) {
  return frxResources()->Get(QLatin1StringView(Key)) + QLatin1Char(' ') + Band->Name();
}

void ClearNils(TBandList& Bands) { Bands.erase(std::remove(Bands.begin(), Bands.end(), nullptr), Bands.end()); }

// Expects Bands in the order of their position. Bands that are paired leave the list, so that
// afterwards a page header of data stands right next to its data band. For G1, G2, M, F2, F1 the
// chain {G1, G2} is kept in G1, M gets G1 as its group, F2 is paired with G2 and F1 with G1, and
// only M is left.
void ConnectGroups(TBandList& Bands, TStrings* Errors) {
  const int n = int(Bands.size());
  for (int i = 0; i < n; ++i) {
    auto* header = dynamic_cast<TfrxGroupHeader*>(Bands[size_t(i)]);
    if (!header) continue;
    // The outermost header of a chain lists the chain, outermost first.
    header->SubBands()->Add(header);
    // Starts behind the first header, takes the group headers that follow without a gap into the
    // chain, then passes over other bands up to the data band that the chain belongs to.
    int k = i + 1;
    while (k < n && dynamic_cast<TfrxGroupHeader*>(Bands[size_t(k)])) header->SubBands()->Add(Bands[size_t(k++)]);
    while (k < n && !IsData(Bands[size_t(k)])) ++k;
    if (k < n)
      Bands[size_t(k)]->SetGroup(header);
    else
      Errors->Add(Message("enUnconnGroup", header));
    // The loop's own increment goes on from k, so headers already in this chain do not start one
    // of their own.
    i = k - 1;
  }
  for (int i = 0; i < n; ++i) {
    if (!dynamic_cast<TfrxGroupFooter*>(Bands[size_t(i)])) continue;
    // Searches upwards for the nearest header that is still free. A paired header is set to null
    // at once, and the cast of a null slot gives null, so the next footer further down finds the
    // header one level further out.
    for (int k = i - 1; k >= 0; --k) {
      if (!dynamic_cast<TfrxGroupHeader*>(Bands[size_t(k)])) continue;
      Bands[size_t(k)]->SetFooter(Bands[size_t(i)]);
      Bands[size_t(k)] = nullptr;
      Bands[size_t(i)] = nullptr;
      break;
    }
  }
  // A group header without a footer is allowed and is dropped without a message, as its chain is
  // already connected. A footer left over has no header to close and is an error.
  for (TfrxBand*& b : Bands) {
    if (dynamic_cast<TfrxGroupHeader*>(b)) {
      b = nullptr;
    } else if (dynamic_cast<TfrxGroupFooter*>(b)) {
      Errors->Add(Message("enUnconnGFooter", b));
      b = nullptr;
    }
  }
  ClearNils(Bands);
}

// Only direct neighbours of a data band are connected, which is why the group bands must be gone
// first. Header, G1, M, F1, Footer has become Header, M, Footer by now. A connected band is set to
// null, so a second data band cannot claim it too.
void ConnectHeaders(TBandList& Bands) {
  const int n = int(Bands.size());
  for (int i = 0; i < n; ++i) {
    TfrxBand* b = Bands[size_t(i)];
    if (!IsData(b)) continue;
    if (i > 0 && dynamic_cast<TfrxHeader*>(Bands[size_t(i - 1)])) {
      b->SetHeader(Bands[size_t(i - 1)]);
      Bands[size_t(i - 1)] = nullptr;
    }
    if (i + 1 < n && dynamic_cast<TfrxFooter*>(Bands[size_t(i + 1)])) {
      b->SetFooter(Bands[size_t(i + 1)]);
      Bands[size_t(i + 1)] = nullptr;
    }
  }
}

void DropUnconnectedHeaders(TBandList& Bands, TStrings* Errors) {
  ClearNils(Bands);
  for (TfrxBand*& b : Bands)
    if (dynamic_cast<TfrxHeader*>(b) || dynamic_cast<TfrxFooter*>(b)) {
      Errors->Add(Message("enUnconnHeader", b));
      b = nullptr;
    }
  ClearNils(Bands);
}

// Hangs the data bands from index From on under Parent by their band numbers: one higher than
// Parent's is a direct child, the same or lower ends Parent's part of the list. A number that
// skips a level is passed over and stays in Bands, where PreparePage later reports it.
void MakeTree(TfrxBand* Parent, TBandList& Bands, size_t From) {
  const int level = Parent->BandNumber();
  for (size_t i = From; i < Bands.size(); ++i) {
    TfrxBand* b = Bands[i];
    if (!b) continue;
    const int n = b->BandNumber();
    if (n == level + 1) {
      // A child without a data set is not listed, so it and all below it are never run. Its slot
      // is still cleared and its own children are still collected, so none of them is reported as
      // misplaced.
      if (static_cast<TfrxDataBand*>(b)->DataSet()) Parent->SubBands()->Add(b);
      Bands[i] = nullptr;
      // The call takes its descendants out of Bands before this loop reaches them; the null test
      // above then skips their slots. TfrxDataBand6 is taken as the deepest level and gets no
      // children.
      if (!dynamic_cast<TfrxDataBand6*>(b)) MakeTree(b, Bands, i + 1);
    } else if (n <= level) {
      break;
    }
  }
}

// Every tree starts at a master band. Whatever is not null afterwards found no place in a tree,
// which is how PreparePage recognises a detail band without its master.
void MakePageTree(TfrxReportPage* Page, TBandList& Bands, bool Vertical) {
  TList* masters = Vertical ? Page->VSubBands() : Page->SubBands();
  for (size_t i = 0; i < Bands.size(); ++i) {
    auto* master = dynamic_cast<TfrxMasterData*>(Bands[i]);
    if (!master) continue;
    if (master->DataSet()) masters->Add(master);
    Bands[i] = nullptr;
    MakeTree(master, Bands, i + 1);
  }
}

// Pages in the order of the report's objects, subreport pages included: they need preparing as
// well, and DoPages leaves them out itself.
std::vector<TfrxReportPage*> ReportPages(TfrxReport* Report) {
  std::vector<TfrxReportPage*> pages;
  TList* objects = Report->Objects();
  for (int i = 0; i < objects->Count(); ++i)
    if (auto* p = dynamic_cast<TfrxReportPage*>(static_cast<TfrxComponent*>(objects->Items(i)))) pages.push_back(p);
  return pages;
}

TfrxBand* BandAt(TList* List, int Index) { return static_cast<TfrxBand*>(List->Items(Index)); }

// A group condition; an empty one never changes.
Variant CalcCondition(TfrxReport* Report, TfrxGroupHeader* Header) {
  if (Header->Condition().trimmed().isEmpty()) return Variant::Null();
  return Report->Calc(Header->Condition());
}

// A header or group header shown again at the top of each new page.
bool RepeatsOnNewPage(const TfrxBand* Band) {
  if (auto* h = dynamic_cast<const TfrxHeader*>(Band)) return h->ReprintOnNewPage();
  if (auto* g = dynamic_cast<const TfrxGroupHeader*>(Band)) return g->ReprintOnNewPage();
  return false;
}

// Null is handled before VarEqual: two nulls are equal, a null and a value differ. As an empty
// condition gives Null each time, its group is never closed by a change of its own.
bool Differs(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull()) return A.IsNull() != B.IsNull();
  return !VarEqual(A, B);
}

}  // namespace

// ---- header list -------------------------------------------------------------------------

void TfrxHeaderList::RemoveItem(TfrxBand* ABand) {
  // Takes out the first entry of the band only, and does nothing when there is none. Callers rely
  // on that: ShowDataBand may remove the same header twice.
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->Band == ABand) {
      FItems.erase(it);
      return;
    }
}

// ---- engine --------------------------------------------------------------------------------

TfrxEngine::TfrxEngine(TfrxReport* AReport)
    : TfrxCustomEngine(AReport), FAggregates(std::make_unique<TfrxAggregateList>(AReport)) {}

TfrxEngine::~TfrxEngine() = default;

bool TfrxEngine::Terminated() const { return Report()->Terminated(); }

void TfrxEngine::ProcessMessages() {
  // Often enough for a stop request to take effect at once, seldom enough
  // to cost nothing per row; on the same clock as the progress the pages
  // report, so that the window is not drawn twice in each turn.
  Report()->ProcessProgressEvents();
}

Variant TfrxEngine::GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band, int Flags) {
  return FAggregates->GetValue(FCurBand, CurVColumn(), Name, Expression, Band, Flags);
}

void TfrxEngine::AddToHeaderList(TfrxBand* Band) {
  // A null band is allowed, since the casts in RepeatsOnNewPage then fail. The last argument marks
  // an entry made while bands are being kept together, but not for a data header, only for a group
  // header.
  if (RepeatsOnNewPage(Band)) FHeaderList.AddItem(Band, FPageCurX, FKeeping && !dynamic_cast<TfrxHeader*>(Band));
}

void TfrxEngine::RemoveFromHeaderList(TfrxBand* Band) {
  if (Band) FHeaderList.RemoveItem(Band);
}

void TfrxEngine::AddToVHeaderList(TfrxBand* Band) {
  if (RepeatsOnNewPage(Band)) FVHeaderList.push_back(Band);
}

void TfrxEngine::RemoveFromVHeaderList(TfrxBand* Band) {
  if (!Band) return;
  if (auto it = std::find(FVHeaderList.begin(), FVHeaderList.end(), Band); it != FVHeaderList.end())
    FVHeaderList.erase(it);
}

// ---- the run ---------------------------------------------------------------------------------

bool TfrxEngine::Run() {
  TfrxReport* report = Report();
  TfrxCustomPreviewPages* pages = report->PreviewPages();
  if (!pages) RaiseMsg<EInvalidOperation>(SfrxNoPreviewPages, report->Name());
  SetPreviewPages(pages);
  pages->SetEngine(this);
  SetStopped(false);
  // Set up before Initialize, so that Finalize also runs when the design has errors or when
  // something below throws.
  auto finalize = ScopeExit([this] { Finalize(); });
  if (!Initialize()) return false;
  {
    // The inner scope ends before the finalize guard does, so OnStopReport is called while the
    // data sets are not yet finalized. It is called after a cancelled dialog or an exception too.
    auto stop = ScopeExit([report] { report->DoNotifyEvent(report, report->OnStopReport()); });
    report->DataSets()->Initialize();
    report->DoNotifyEvent(report, report->OnStartReport());
    if (!RunDialogs()) return false;  // a dialog was cancelled: nothing is built
    for (TfrxReportPage* page : ReportPages(report)) {
      FPage = page;
      pages->AddSourcePage(page);
      FAggregates->AddItems(page);
    }
    SetFinalPass(!DoublePass());
    SetTotalPages(0);
    pages->BeginPass();
    RunReportPages();
    // A first pass that was stopped keeps its pages: a second pass would
    // throw them away and build nothing.
    if (DoublePass() && !Terminated()) {
      // The page total is known only now; during the first pass it was 0. It has to be read before
      // the pages of that pass are cleared, and the aggregates start afresh so that the second
      // pass does not add to the sums of the first.
      SetTotalPages(pages->Count());
      pages->SetCurPage(pages->Count() - 1);
      pages->ClearFirstPassPages();
      FAggregates->ClearValues();
      SetFinalPass(true);
      RunReportPages();
    }
  }
  SetStopped(Terminated());
  return true;
}

bool TfrxEngine::RunDialogs() { return true; }

void TfrxEngine::Finalize() {
  // As a guard this also runs when finalizing a data set throws, so the pages are finished and the
  // running state is ended in any case.
  auto finish = ScopeExit([this] {
    if (PreviewPages()) PreviewPages()->Finish();
    SetRunning(false);
  });
  Report()->DataSets()->Finalize();
}

// Puts the state of an earlier run back to its start, builds the band trees of all pages and
// checks the data sets. The result is false as soon as the report's error list holds an entry, and
// Run then builds nothing.
bool TfrxEngine::Initialize() {
  TfrxReport* report = Report();
  TfrxCustomPreviewPages* pages = PreviewPages();
  FPrevFooterHeight = 0;
  pages->Initialize();
  pages->SetAddPageAction(apAdd);
  SetStartDate(::Date());
  SetStartTime(::Time());
  SetRunning(true);
  FKeeping = false;
  FKeepBand = nullptr;
  FKeepHeader = false;
  FKeepFooter = false;
  SetCurVColumn(0);
  FVMasterBand = nullptr;
  FVHeaderList.clear();
  FVPageList.clear();
  FDontShowHeaders = false;
  FOutputTo = nullptr;
  FCurBand = nullptr;
  FLastBandOnPage = nullptr;
  FStartNewPageBand = nullptr;
  FHeaderList.Clear();
  FHBandNamesTree.clear();
  FShiftTreeWork = 0;
  FAggregates->Clear();

  TStrings* errors = report->Errors();
  const std::vector<TfrxReportPage*> reportPages = ReportPages(report);
  // Horizontal and vertical bands of a page form separate trees, so each page is prepared twice.
  // FPage is set first because the engine's methods work on the current page.
  for (TfrxReportPage* page : reportPages) {
    FPage = page;
    PreparePage(page, errors, false);
    PreparePage(page, errors, true);
  }
  TfrxDataSet* reportData = report->DataSet();
  for (TfrxReportPage* page : reportPages) {
    FPage = page;
    // Report, page and master band each step through their data set in nested loops. If two of
    // them shared one, the inner loop would move the row of the outer one and leave it at the end.
    if (reportData && page->DataSet() == reportData) {
      errors->Add(QString::fromLatin1(SfrxSameReportPageDataSet));
      break;
    }
    TList* masters = page->SubBands();
    for (int i = 0; i < masters->Count(); ++i) {
      TfrxDataSet* ds = static_cast<TfrxDataBand*>(masters->Items(i))->DataSet();
      if (reportData && ds == reportData) {
        errors->Add(QString::fromLatin1(SfrxSameReportBandDataSet));
        break;
      }
      if (page->DataSet() && ds == page->DataSet()) {
        errors->Add(QString::fromLatin1(SfrxSamePageBandDataSet));
        // Leaves only the loop over this page's masters, so each page can add one message of its
        // own; a page that shares the report's data set ends the whole check above.
        break;
      }
    }
  }
  return errors->Count() == 0;
}

// Builds the tree for one direction: collects the bands, sorts them by position, then lets each
// step take the bands it can place. The links of the last run are cleared first; otherwise group
// chains and child lists would grow with each run.
void TfrxEngine::PreparePage(TfrxReportPage* Page, TStrings* Errors, bool Vertical) {
  Page->AlignChildren();
  (Vertical ? Page->VSubBands() : Page->SubBands())->Clear();
  TBandList bands;
  TList* objects = Page->Objects();
  for (int i = 0; i < objects->Count(); ++i) {
    auto* band = dynamic_cast<TfrxBand*>(static_cast<TfrxComponent*>(objects->Items(i)));
    if (!band || band->Vertical() != Vertical) continue;
    // The shift tree follows the design as it is now.
    band->ShiftChildren()->Clear();
    PrepareShiftTree(band);
    band->SubBands()->Clear();
    band->SetHeader(nullptr);
    band->SetFooter(nullptr);
    band->SetGroup(nullptr);
    band->SetHasVBands(false);
    // With only a RowCount the band gets its virtual data set, so the row loop has something to
    // step through. With neither a data set nor a row count it stays out of the tree.
    if (auto* data = dynamic_cast<TfrxDataBand*>(band); data && !data->DataSet() && data->RowCount() > 0) {
      data->SetDataSet(data->VirtualDataSet());
      data->VirtualDataSet()->Initialize();
    }
    if (!Vertical && !dynamic_cast<TfrxOverlay*>(band)) MoveIntoVerticalBands(Page, band);
    const int n = band->BandNumber();
    // Only these numbers take part in the tree. A band let in here that none of the steps below
    // takes is reported as misplaced, so kinds that InitPage fetches by class must stay outside
    // the range.
    if (n >= 4 && n <= 13) bands.push_back(band);
  }
  // By position (vertical bands from the left, horizontal ones from the
  // top), page order breaking ties: every band takes part, whatever its
  // position (above the page or far below it).
  std::stable_sort(bands.begin(), bands.end(), [Vertical](const TfrxBand* A, const TfrxBand* B) {
    return Vertical ? A->Left() < B->Left() : A->Top() < B->Top();
  });
  // The order matters: groups must go before headers are matched by neighbourhood, and unmatched
  // headers must go before the tree is built, which expects data bands.
  ConnectGroups(bands, Errors);
  ConnectHeaders(bands);
  DropUnconnectedHeaders(bands, Errors);
  MakePageTree(Page, bands, Vertical);
  ClearNils(bands);
  for (TfrxBand* b : bands) Errors->Add(Message("enBandPos", b));
}

// Runs once per pass. The flag is raised again here so that the second pass also tells the preview
// pages which page is the first. With a report data set all pages are repeated for each of its
// rows.
void TfrxEngine::RunReportPages() {
  FFirstReportPage = true;
  if (TfrxDataSet* ds = Report()->DataSet()) {
    ds->First();
    while (!ds->Eof() && !Terminated()) {
      DoPages();
      ds->Next();
    }
  } else {
    DoPages();
  }
}

void TfrxEngine::DoPages() {
  for (TfrxReportPage* page : ReportPages(Report())) {
    FPage = page;
    if (!page->SubReport() && page->Visible()) RunPage(page);
    if (Terminated()) break;
    FFirstReportPage = false;
  }
}

void TfrxEngine::RunPage(TfrxReportPage* Page) {
  // A subreport is shown into the page being built: no page events, no InitPage and no EndPage.
  if (Page->SubReport()) {
    ShowBandTree(Page);
    return;
  }
  TfrxReport* report = Report();
  FIsFirstBand = true;
  report->DoNotifyEvent(Page, Page->OnBeforePrint());
  if (TfrxDataSet* ds = Page->DataSet()) {
    ds->First();
    while (!ds->Eof() && !Terminated()) {
      ShowPage();
      ds->Next();
    }
  } else {
    for (int i = 0; i < Page->PageCount() && !Terminated(); ++i) ShowPage();
  }
  report->DoNotifyEvent(Page, Page->OnAfterPrint());
}

void TfrxEngine::ShowPage() {
  TfrxReport* report = Report();
  // Asks before a page is begun, so a page without data to show leaves no empty sheet unless
  // PrintIfEmpty is set.
  if (!CanShow(FPage, report->EngineOptions()->PrintIfEmpty())) return;
  InitPage();
  ShowNullBand();
  if (report->OnManualBuild)
    report->OnManualBuild(FPage);
  else if (!FPage->OnManualBuild().trimmed().isEmpty())
    report->DoNotifyEvent(FPage, FPage->OnManualBuild());
  else
    ShowBandTree(FPage);
  // True only while this page is being closed; the guard takes it back even when EndPage throws.
  FIsLastPage = true;
  auto last = ScopeExit([this] { FIsLastPage = false; });
  if (FPage->EndlessHeight() || FPage->EndlessWidth()) {
    const double width = FPage->EndlessWidth()
                             ? FPage->LeftMargin() * fr01cm + PageWidth() + FPage->RightMargin() * fr01cm
                             : FPage->PaperWidth() * fr01cm;
    double height = FPage->PaperHeight() * fr01cm;
    if (FPage->EndlessHeight()) {
      // Puts the footer right below the last band: with CurY at 500 and a footer of 40 the page
      // becomes 540 high, and the paper gets the margins on top. It must be done before EndPage,
      // which then works with the new height.
      SetPageHeight(FooterHeight() + CurY());
      height = GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * fr01cm;
    }
    PreviewPages()->UpdatePageDimensions(FPage, width, height);
  }
  EndPage();
}

void TfrxEngine::InitPage() {
  TfrxCustomPreviewPages* pages = PreviewPages();
  FHeaderList.Clear();
  TfrxBand* title = FPage->FindBand(TfrxReportTitle::StaticClass());
  TfrxBand* header = FPage->FindBand(TfrxPageHeader::StaticClass());
  if (FPage->TitleBeforeHeader()) {
    // The title is in the list only while the first page is set up and is removed at the end of
    // this method. Page header and column header stay in it.
    FHeaderList.AddItem(title, 0, false);
    FHeaderList.AddItem(header, 0, false);
  } else {
    FHeaderList.AddItem(header, 0, false);
    FHeaderList.AddItem(title, 0, false);
  }
  SetPageHeight(FPage->PaperHeight() * fr01cm - FPage->TopMargin() * fr01cm - FPage->BottomMargin() * fr01cm);
  SetPageWidth(FPage->PaperWidth() * fr01cm - FPage->LeftMargin() * fr01cm - FPage->RightMargin() * fr01cm);
  SetCurX(0);
  SetCurY(0);
  FPageCurX = 0;
  SetCurColumn(1);
  FVMasterBand = nullptr;
  FIsFirstPage = true;
  FIsLastPage = false;
  OutlineRoot();
  if (FPage->ResetPageNumbers()) pages->ResetLogicalPageNumber();
  if (pages->Count() > 0 && FPage->PrintOnPreviousPage()) {
    pages->SetCurPage(pages->Count() - 1);
    // Goes on below what the last page already holds. No page is added here, so the title is taken
    // from the list and shown directly.
    SetCurY(pages->GetLastY(0));
    FHeaderList.RemoveItem(title);
    ShowBand(title);
  } else {
    AddPage();
  }
  if (FFirstReportPage) pages->SetFirstPage(pages->CurPage());
  // Taken after the title and page header but before the column header, so the first column starts
  // where its column header does.
  FFirstColumnY = CurY();
  TfrxBand* columnHeader = FPage->FindBand(TfrxColumnHeader::StaticClass());
  ShowBand(columnHeader);
  FHeaderList.AddItem(columnHeader, FPageCurX, false);
  FHeaderList.RemoveItem(title);
  AddPageOutline();
}

// Objects that lie directly on the page, in no band, are shown through a temporary band of the
// page's size. CurY is put back afterwards, as they take no room from the bands.
void TfrxEngine::ShowNullBand() {
  auto band = std::make_unique<TfrxNullBand>(nullptr);
  band->SetWidth(PageWidth());
  band->SetHeight(GetPageHeight());
  TList* objects = FPage->Objects();
  for (int i = 0; i < objects->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(objects->Items(i));
    if (!dynamic_cast<TfrxBand*>(c)) band->Objects()->Add(c);  // the objects keep their parent
  }
  // Runs before the band is destroyed, being declared after it. The objects belong to the page, so
  // the band must not hold them when it goes.
  auto release = ScopeExit([&] { band->Objects()->Clear(); });
  if (band->Objects()->Count() == 0) return;
  band->AlignChildren();
  const double saveY = CurY();
  ShowBand(band.get());
  SetCurY(saveY);
}

// Tells whether Obj has anything to print, looking down through its details. A band without
// sub-bands counts as shown, a page without any does not. A master is shown when some detail row
// can be shown in turn. The search moves the detail data sets and calls OnMasterDetail, so
// ShowDataBand has to begin with First again.
bool TfrxEngine::CanShow(TfrxComponent* Obj, bool PrintIfDetailEmpty) {
  if (PrintIfDetailEmpty) return true;
  auto* page = frxAs<TfrxReportPage>(Obj);
  TList* list = page ? page->SubBands() : static_cast<TfrxBand*>(Obj)->SubBands();
  bool result = list->Count() == 0 && !page;
  for (int i = 0; i < list->Count(); ++i) {
    auto* sub = static_cast<TfrxDataBand*>(list->Items(i));
    TfrxDataSet* ds = sub->DataSet();
    if (!ds) continue;
    Report()->DoNotifyEvent(sub, sub->OnMasterDetail());
    ds->First();
    while (!ds->Eof()) {
      if (CanShow(sub, sub->PrintIfDetailEmpty())) {
        result = true;
        // One row is enough for this sub-band, but the outer loop goes on, so the remaining ones
        // still get their OnMasterDetail and are placed on a row.
        break;
      }
      ds->Next();
    }
  }
  return result;
}

void TfrxEngine::ResetSuppressValues(TfrxBand* Band) {
  TList* objects = Band->Objects();
  for (int i = 0; i < objects->Count(); ++i)
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(objects->Items(i))))
      memo->ResetSuppress();
}

void TfrxEngine::NotifyObjects(TfrxBand* Band) {
  TList* list = NotifyList();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = static_cast<TfrxComponent*>(list->Items(i))) c->OnNotify(Band);
}

void TfrxEngine::ShowBandTree(TfrxComponent* Obj) {
  ProcessMessages();
  if (Terminated()) return;
  // These positions live here, not in ShowDataBand, so they carry over from one band of the list
  // to the next.
  double saveCurY = CurY();
  int footerKeepPos = 0, columnKeepPos = 0;
  auto* page = frxAs<TfrxReportPage>(Obj);
  TList* list = page ? page->SubBands() : static_cast<TfrxBand*>(Obj)->SubBands();
  for (int i = 0; i < list->Count(); ++i) {
    auto* b = static_cast<TfrxDataBand*>(list->Items(i));
    if (!b->DataSet()) continue;
    ShowDataBand(b, saveCurY, footerKeepPos, columnKeepPos);
    if (Terminated()) return;
    FIsFirstBand = false;
  }
}

void TfrxEngine::ShowDataBand(TfrxDataBand* B, double& SaveCurY, int& FooterKeepPos, int& ColumnKeepPos) {
  TfrxCustomPreviewPages* pages = PreviewPages();
  TfrxDataSet* ds = B->DataSet();
  TfrxBand* group = B->Group();
  TfrxBand* header = B->Header();
  ds->First();
  B->SetLineN(1);
  B->SetLineThrough(1);
  B->SetCurColumn(1);
  ResetSuppressValues(B);
  // Stays true until a row is really shown. The header, the start of the groups and the footers
  // all depend on it, so a data set whose rows are all skipped prints nothing.
  bool firstTime = true;
  while (!ds->Eof()) {
    if (CanShow(B, B->PrintIfDetailEmpty())) {
      const bool keepHeader = firstTime && B->KeepHeader() && header;
      if (firstTime) {
        if (keepHeader) {
          // At the very first band the flag stays set only when no title was printed, and then
          // FKeepHeader is false.
          if (FIsFirstBand) FIsFirstBand = !FTitlePrinted;
          FKeepHeader = !FIsFirstBand;
          StartKeep(B, 0);
        }
        AddToHeaderList(header);
        ShowBand(header);
        if (B->KeepTogether()) StartKeep(B, 0);
      } else if (!group && B->KeepTogether()) {
        // Without a group each row, with its details, is kept for itself and released at the end
        // of its turn. With a group the keep begun at the first row lasts until after the last
        // footer.
        StartKeep(B, 0);
      }
      if (group) {
        if (firstTime)
          InitGroups(B, group, 0, true);
        else
          CheckGroups(B, group, ColumnKeepPos, SaveCurY);
      }
      // Overwritten at each row, so after the loop it is where the last shown row begins.
      // KeepFooter starts its keep there and so moves that row along with the footer.
      if (B->KeepFooter()) FooterKeepPos = pages->GetCurPosition();
      if (B->Columns() > 1 && B->CurColumn() == 1) ColumnKeepPos = pages->GetCurPosition();
      SaveCurY = CurY();
      SetCurLine(B->LineN());
      SetCurLineThrough(B->LineThrough());
      ShowBand(B);
      FKeepHeader = false;
      NotifyObjects(B);
      if (keepHeader) EndKeep(B);
      // Names the row whose details are shown next; CheckDrill builds the names of nested groups
      // from the last entry. It is removed once the details are done.
      FHBandNamesTree.emplace_back(B, B->LineThrough());
      B->SetLineN(B->LineN() + 1);
      B->SetLineThrough(B->LineThrough() + 1);
      CheckBandColumns(B, ColumnKeepPos, SaveCurY);
      AddBandOutline(B);
      ShowBandTree(B);
      FHBandNamesTree.pop_back();
      OutlineUp(B);
      FIsFirstBand = false;
      if (B->FooterAfterEach()) ShowBand(B->Footer());
      firstTime = false;
    }
    if (!group && B->KeepTogether()) EndKeep(B);
    ds->Next();
    // LineN is already one ahead: with a RowCount of 3 it is 4 after the third row, and the loop
    // ends. A RowCount of 0 sets no limit.
    if ((B->RowCount() != 0 && B->RowCount() < B->LineN()) || Terminated()) break;
  }
  if (B->Columns() > 1) {
    // Closes an unfinished row of columns.
    B->SetCurColumn(B->Columns());
    CheckBandColumns(B, ColumnKeepPos, SaveCurY);
  }
  if (firstTime) return;
  if (group) ShowGroupFooters(group, 0, B);
  // While bands are kept, the header leaves the list before the footer is shown, so a page begun
  // for the footer does not repeat it. Otherwise it goes after the footer.
  if (FKeeping) RemoveFromHeaderList(header);
  if (!B->FooterAfterEach()) {
    if (B->KeepFooter()) StartKeep(B, FooterKeepPos);
    FKeepFooter = true;
    auto keepFooter = ScopeExit([this] { FKeepFooter = false; });
    ShowBand(B->Footer());
    if (B->KeepFooter()) EndKeep(B);
  }
  RemoveFromHeaderList(header);
  if (group && B->KeepTogether()) EndKeep(B);
}

// ---- groups -------------------------------------------------------------------------------------

void TfrxEngine::InitGroups(TfrxDataBand* Master, TfrxBand* Group, int Index, bool ResetLineN) {
  // Opens the groups from Index inwards. Counting and showing are two loops because CheckDrill, in
  // between, needs the new LineThrough of the groups and decides which headers are visible.
  TList* chain = Group->SubBands();
  const int n = chain->Count();
  for (int k = Index; k < n; ++k) {
    TfrxBand* e = BandAt(chain, k);
    if (ResetLineN) {
      e->SetLineN(1);
      e->SetLineThrough(1);
      ResetSuppressValues(e);
    } else {
      // With G1, G2, G3 and Index 1, G3 is set to 0 and G2 goes from 1 to 2; the next turn brings
      // G3 to 1. LineThrough is not set back and counts on through the whole data band.
      if (k + 1 < n) BandAt(chain, k + 1)->SetLineN(0);  // inner groups start again at 1
      e->SetLineN(e->LineN() + 1);
      e->SetLineThrough(e->LineThrough() + 1);
    }
  }
  CheckDrill(Master, Group);
  TfrxReport* report = Report();
  for (int k = Index; k < n; ++k) {
    auto* e = static_cast<TfrxGroupHeader*>(BandAt(chain, k));
    SetCurLine(e->LineN());
    SetCurLineThrough(e->LineThrough());
    report->SetCurObject(e->Name());
    // Evaluated on the group's first row; CheckGroups compares every later row with this value.
    e->SetLastValue(CalcCondition(report, e));
    if (e->KeepTogether()) StartKeep(e, 0);
    ShowBand(e);
    AddBandOutline(e);
    if (e->Vertical())
      AddToVHeaderList(e);
    else
      AddToHeaderList(e);
  }
}

void TfrxEngine::CheckGroups(TfrxDataBand* Master, TfrxBand* Group, int ColumnKeepPos, double SaveCurY) {
  CheckDrill(Master, Group);
  TfrxReport* report = Report();
  TList* chain = Group->SubBands();
  int changed = -1;
  // The outermost changed level decides, and every level inside it closes too. From (FR, Paris) to
  // (US, Paris) the result is 0, so the inner group starts anew although its own value is the
  // same.
  for (int k = 0; k < chain->Count() && changed < 0; ++k) {
    auto* e = static_cast<TfrxGroupHeader*>(BandAt(chain, k));
    report->SetCurObject(e->Name());
    if (Differs(CalcCondition(report, e), e->LastValue())) changed = k;
  }
  if (changed < 0) return;
  if (Master->Columns() > 1) {
    Master->SetCurColumn(Master->Columns());
    CheckBandColumns(Master, ColumnKeepPos, SaveCurY);
  }
  // The footers show the last row of the closing group.
  TfrxDataSet* ds = Master->DataSet();
  String priorError;
  try {
    // The change is noticed on the first row of the next group. One step back lets the footers
    // read the closing group's last row, and Next returns to the new one.
    ds->Prior();
  } catch (const Exception& e) {
    priorError = e.Message();
  }
  if (priorError.isEmpty()) {
    ShowGroupFooters(Group, changed, Master);
    ds->Next();
  } else {
    // The data source stands on the next group's first row: footers shown
    // now would pass that row off as the closing group's.
    TfrxBand* footer = BandAt(chain, changed)->Footer();
    report->Errors()->Add(RtlMsg(SfrxNoPrior, footer ? footer->Name() : Group->Name(), ds->UserName(), priorError));
    ShowGroupFooters(Group, changed, Master, false);
  }
  InitGroups(Master, Group, changed, false);
  // Only after the footers, which judge by LineN whether the group had a single record.
  Master->SetLineN(1);
  ResetSuppressValues(Master);
}

// Closes from the innermost group out to Index and undoes for each what InitGroups began: its
// outline level, its place in the header list and its keep.
void TfrxEngine::ShowGroupFooters(TfrxBand* Group, int Index, TfrxDataBand* Master, bool Print) {
  TList* chain = Group->SubBands();
  for (int k = chain->Count() - 1; k >= Index; --k) {
    auto* e = static_cast<TfrxGroupHeader*>(BandAt(chain, k));
    if (TfrxBand* footer = e->Footer()) {
      auto* gf = dynamic_cast<TfrxGroupFooter*>(footer);
      // LineN is raised after each row, so one record leaves it at 2 and two records at 3.
      const bool single = gf && gf->HideIfSingleDataRecord() && Master->LineN() < 3;
      // A footer that is not shown still has its aggregates reset, or the next group would go on
      // adding to this one's totals.
      if (!Print || single)
        FAggregates->Reset(footer);
      else
        ShowBand(footer);
    }
    OutlineUp(e);
    if (e->Vertical())
      RemoveFromVHeaderList(e);
    else
      RemoveFromHeaderList(e);
    if (e->KeepTogether()) EndKeep(e);
  }
}

void TfrxEngine::CheckDrill(TfrxDataBand* Master, TfrxBand* Group) {
  TList* chain = Group->SubBands();
  auto* outer = static_cast<TfrxGroupHeader*>(Group);
  for (int k = 0; k < chain->Count(); ++k) {
    auto* e = static_cast<TfrxGroupHeader*>(BandAt(chain, k));
    if (!e->DrillDown()) continue;
    String name;
    if (!FHBandNamesTree.empty()) {
      // Under row 3 of a band Master, the second group of G1 is called Master.3.G1.2, so the same
      // group under another row keeps a state of its own.
      const auto& [band, row] = FHBandNamesTree.back();
      name = band->Name() + QLatin1Char('.') + QString::number(row) + QLatin1Char('.');
    }
    name += e->Name() + QLatin1Char('.') + QString::number(e->LineThrough());
    e->SetDrillName(name);
    // DrillState lists the groups that differ from their initial state: a listed one is open when
    // ExpandDrillDown is off and closed when it is on.
    const bool visible = e->ExpandDrillDown() != (Report()->DrillState()->IndexOf(name) >= 0);
    if (e->Child() && !outer->ShowChildIfDrillDown()) e->Child()->SetVisible(visible);
    for (int m = k + 1; m < chain->Count(); ++m) {
      TfrxBand* later = BandAt(chain, m);
      later->SetVisible(visible);
      if (later->Footer()) later->Footer()->SetVisible(visible);
    }
    Master->SetVisible(visible);
    if (!e->ShowFooterIfDrillDown() && e->Footer()) e->Footer()->SetVisible(visible);
    // A closed group has already hidden everything inside it. Going on to an inner group that is
    // open would make the data band visible again.
    if (!visible) break;
  }
}

// ---- columns of a data band ----------------------------------------------------------------------

void TfrxEngine::CheckBandColumns(TfrxDataBand* B, int ColumnKeepPos, double SaveCurY) {
  if (B->Columns() < 2) return;
  // MaxY is the bottom of the tallest column so far. With three columns from 100 and heights 20,
  // 50 and 30, CurY returns to 100 twice and goes to 150 after the third.
  B->SetMaxY(std::max(B->MaxY(), CurY()));
  if (B->CurColumn() < B->Columns()) {
    SetCurY(SaveCurY);
  } else if (GetPageHeight() - FooterHeight() - B->MaxY() > 0.0001 || FPage->EndlessHeight()) {
    SetCurY(B->MaxY());
  } else if (FKeeping) {
    NewColumn();
  } else {
    TfrxCustomPreviewPages* pages = PreviewPages();
    // Moves the whole row of columns: everything put out since its first column is cut and pasted
    // at the new place. CurY then advances by the row's height, so MaxY 750 and SaveCurY 700 add
    // 50.
    pages->CutObjects(ColumnKeepPos);
    NewColumn();
    pages->PasteObjects(CurX(), CurY());
    SetCurY(CurY() + B->MaxY() - SaveCurY);
  }
  // A hidden band uses up no column, so the next visible row takes its place.
  if (B->Visible()) B->SetCurColumn(B->CurColumn() + 1);
}

// ---- outline ----------------------------------------------------------------------------------------

void TfrxEngine::AddPageOutline() {
  if (FPage->OutlineText().isEmpty()) return;
  // Back to the top level first, so a page's item is never nested under one of an earlier page.
  OutlineRoot();
  Report()->SetCurObject(FPage->Name());
  PreviewPages()->Outline()->AddItem(VarToStr(Report()->Calc(FPage->OutlineText())), 0);
}

void TfrxEngine::AddBandOutline(TfrxBand* Band) {
  if (Band->OutlineText().isEmpty() || !Band->Visible()) return;
  const double height = Band->Stretched() ? Band->StretchedHeight() : Band->Height();
  // Takes CurY as the bottom of the band just shown: at 430 with a height of 30 the item points to
  // 400. A stretched band counts with the height it was really given.
  const int top = int(Round(CurY() - height));
  Report()->SetCurObject(Band->Name());
  PreviewPages()->Outline()->AddItem(VarToStr(Report()->Calc(Band->OutlineText())), top);
}

void TfrxEngine::OutlineUp(TfrxBand* Band) {
  // Only a band that added an item goes back up from it.
  if (!Band->OutlineText().isEmpty() && Band->Visible()) PreviewPages()->Outline()->LevelUp();
}

void TfrxEngine::OutlineRoot() { PreviewPages()->Outline()->LevelRoot(); }

RTL_CLASS_IMPL(TfrxEngine)
