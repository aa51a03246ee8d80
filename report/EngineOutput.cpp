// The building engine's output of one band: evaluation and stretching of
// its objects, the shifting of the objects below grown ones, the free-space
// test (place, break or split), page and column starts and ends with the
// bands that repeat there, keep-together blocks and sub-reports.

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "report/Aggregates.h"
#include "report/Bands.h"
#include "report/ClassCast.h"
#include "report/Engine.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/ShiftTree.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>

namespace {

// The source type is deduced, so callers name just the target; they test the result against null,
// which is how this code asks what kind of band or object it holds.
template <class T, class U>
auto As(U* O) {
  return frxAs<T>(O);
}

// The printable objects of a band, in list order: a band of a few dozen
// objects lists them without taking memory from the heap (twice a row).
using TBandObjects = QVarLengthArray<TfrxReportComponent*, 32>;

// The result is a snapshot of pointers, so a caller such as DoSubReports can walk it while new
// objects are being added to the band's own list. List entries that are no TfrxReportComponent are
// left out.
TBandObjects BandObjects(TfrxBand* Band) {
  TBandObjects objects;
  TList* list = Band->Objects();
  objects.reserve(list->Count());
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = As<TfrxReportComponent>(static_cast<TfrxComponent*>(list->Items(i)))) objects.push_back(c);
  return objects;
}

// The same in the order of their tops (equal tops keep their order; a top
// that is no number comes last).
TBandObjects ByTop(TfrxBand* Band) {
  TBandObjects objects = BandObjects(Band);
  std::stable_sort(objects.begin(), objects.end(), [](const TfrxReportComponent* A, const TfrxReportComponent* B) {
    // A plain a < b would make a NaN equivalent to every number while the numbers still differ
    // among themselves. That breaks the strict weak ordering std::stable_sort requires, so NaN is
    // ranked after the numbers.
    const double a = A->Top(), b = B->Top();
    return a < b || (std::isnan(b) && !std::isnan(a));
  });
  return objects;
}

// A component that is no TfrxView has no mode of its own and moves as smAlways.
TfrxShiftMode ShiftModeOf(const TfrxReportComponent* C) {
  auto* view = As<TfrxView>(C);
  return view ? view->ShiftMode() : smAlways;
}

// Turns position and size into edges: Left 10, Top 20, Width 30 and Height 5 give {10, 20, 40,
// 25}.
TfrxShiftArea AreaOf(const TfrxComponent* C) {
  return {C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height()};
}

bool IsPageHeader(const TfrxBand* B) { return As<TfrxPageHeader>(B) != nullptr; }

}  // namespace

// ---- page geometry ----------------------------------------------------------------------------

double TfrxEngine::GetPageHeight() { return FPage && FPage->EndlessHeight() ? FooterHeight() + CurY() : PageHeight(); }

// With a page height of 1000, footers of 60 and CurY at 900, 40 is left, so DoShow splits or moves
// a band 50 high. An endless page returns a figure large enough that ordinary bands pass the test.
double TfrxEngine::FreeSpace() {
  if (FPage->EndlessHeight()) return 1000000;
  // A height noted by EndPage takes the place of the FooterHeight sum until AddPage clears it.
  if (FPrevFooterHeight != 0) return GetPageHeight() - FPrevFooterHeight - CurY();
  return GetPageHeight() - FooterHeight() - CurY();
}

// Both bands count whether or not they are visible, and their children are not added, unlike in
// HeaderHeight.
double TfrxEngine::FooterHeight() {
  double h = 0;
  if (TfrxBand* b = FPage->FindBand(TfrxColumnFooter::StaticClass())) h += b->Height();
  if (TfrxBand* b = FPage->FindBand(TfrxPageFooter::StaticClass())) h += b->Height();
  return h;
}

double TfrxEngine::HeaderHeight() {
  double h = 0;
  for (TClass cls : {TfrxColumnHeader::StaticClass(), TfrxPageHeader::StaticClass()})
    for (TfrxBand* b = FPage->FindBand(cls); b; b = b->Child()) h += b->Height();
  return h;
}

// ---- showing a band --------------------------------------------------------------------------------

void TfrxEngine::ShowBand(TClass BandClass) {
  if (FPage) ShowBand(FPage->FindBand(BandClass));
}

// Shows the band and then its chain of children by recursion. Null is accepted, so the result of
// FindBand or Child can be passed straight in.
void TfrxEngine::ShowBand(TfrxBand* Band) {
  if (!Band) return;
  // The block opens before the band and closes after its children, so they move together.
  // StartKeep does nothing inside an open block and EndKeep ignores a band that did not open it,
  // so nested calls leave the outer block alone.
  if (Band->KeepChild()) StartKeep(Band, 0);
  DoShow(Band);
  auto* data = As<TfrxDataBand>(Band);
  // A data band of several columns shows its child in the first column only.
  TfrxBand* child = data && data->CurColumn() > 1 ? nullptr : Band->Child();
  if (child && (Band->Visible() || Band->PrintChildIfInvisible())) ShowBand(child);
  if (Band->KeepChild()) EndKeep(Band);
  // The row enters the totals after it is out. Added earlier, it would be counted in the footer of
  // a page that DoShow may close before placing the row on the next one.
  if (data) FAggregates->AddValue(Band, 0);
}

// Order matters here: the band is evaluated and stretched, tested against the free space, handed
// to the preview pages while still in its grown shape, and then put back by UnStretch. Totals and
// sub-reports on the page follow after that.
void TfrxEngine::DoShow(TfrxBand* Band) {
  TfrxCustomPreviewPages* pages = PreviewPages();
  // A band that vertical bands cross gets its cells first.
  const bool cells = Band->HasVBands() && !IsPageHeader(Band);
  double saveCurX = 0;
  std::vector<int> cellPages;
  TfrxBand* cellMaster = nullptr;
  if (cells) {
    saveCurX = CurX();
    Report()->SetCurObject(Band->Name());
    Band->BeforePrint();
    Report()->DoBeforePrint(Band);
    ShowVBands(Band);
    SetCurX(0);
    // The vertical data loops set the line numbers to their own rows, so the band's numbers are
    // put back before it is printed.
    SetCurLine(Band->LineN());
    SetCurLineThrough(Band->LineThrough());
    pages->SetAddPageAction(apAdd);
    // Copies are held because a page break further down can show other bands crossed by vertical
    // ones, and ShowVBands would then overwrite these members. They are put back just before
    // RenderVBand.
    cellPages = FVPageList;
    cellMaster = FVMasterBand;
  }
  // A vertical band is a cell of the band being shown.
  if (Band->Vertical()) {
    AddVBand(Band);
    return;
  }
  auto* data = As<TfrxDataBand>(Band);
  auto* groupHeader = As<TfrxGroupHeader>(Band);
  const bool multiColumn = data && data->Columns() > 1;
  const bool nullBand = As<TfrxNullBand>(Band) != nullptr;

  // A data band or group header breaks before every occurrence but the first.
  if (!FCallFromAddPage && Band->Visible() && Band->StartNewPage() && !FOutputTo &&
      (!(data || groupHeader) || Band->LineN() != 1)) {
    // AddPage passes over this band when it repeats the header list. Without the mark, a group
    // header that starts a page would be printed there twice.
    FStartNewPageBand = Band;
    auto clear = ScopeExit([this] { FStartNewPageBand = nullptr; });
    if (groupHeader && groupHeader->ResetPageNumbers()) pages->ResetLogicalPageNumber();
    NewPage();
  }

  Stretch(Band);
  // Kept apart from Height, which UnStretch and DrawSplit may change: CheckSubReports and AddPage
  // need the printed height afterwards.
  Band->SetStretchedHeight(Band->Height());
  {
    auto unstretch = ScopeExit([this, Band] { UnStretch(Band); });
    if (Band->Visible()) {
      bool split = false;
      if (!multiColumn && !nullBand && !As<TfrxOverlay>(Band) && FreeSpace() < Band->Height() &&
          !FOutputTo) {
        // With a page height of 1000 and footers of 100, a page body holds 900. A band of 950 is
        // cut even if splitting is not allowed, because a fresh page would not help it; a band of
        // 800 that may not split moves on whole. A band with cells is not cut.
        if ((Band->AllowSplit() && !FKeeping) || (Band->Height() > GetPageHeight() - FooterHeight() && !cells)) {
          // An oversize band starts on a fresh column unless it is the first row.
          if (!Band->AllowSplit() && Band->LineThrough() > 1 && !Band->StartNewPage()) {
            FCurBand = Band;
            NewColumn();
          }
          // DrawSplit breaks columns between parts. With this band's block still open, such a
          // break would lift the parts already placed and paste them into the next column.
          if (FKeeping) EndKeep(Band);
          DrawSplit(Band);
          split = true;
        } else {
          if (!FKeeping) CheckSuppress(Band);
          // While AddPage shows a page header, a child of it must not ask for a new column: that
          // could lead back into AddPage and show the same header again.
          if (!(As<TfrxChild>(Band) && FCallFromPHeader)) NewColumn();
        }
      }
      if (!split) {
        if (!nullBand) {
          Band->SetLeft(multiColumn ? Band->Left() + CurX() : CurX());
          Band->SetTop(CurY());
        }
        if (FOutputTo) {
          // In a sub-report printed on its parent, the band goes to FOutputTo instead of the
          // pages; DoSubReports later moves the views of these copies into the parent band.
          auto* copy = new TfrxBand(FOutputTo);
          copy->AssignAll(Band);
        } else if (cells) {
          FVPageList = cellPages;
          FVMasterBand = cellMaster;
          // AddVBand has already added CurX to the cells' Left, so the band itself stands at 0;
          // otherwise the offset would count twice.
          Band->SetLeft(0);
          RenderVBand(Band, FVPageList, saveCurX);
        } else if (!FCallFromAddPage || !pages->BandExists(Band)) {
          pages->AddObject(Band);
        }
        SetCurY(CurY() + Band->Height());
      }
    }
  }
  FAggregates->Reset(Band);
  if (Band->Visible()) CheckSubReports(Band);
}

// Evaluates the objects, measures them, shifts what lies below grown ones, takes in sub-reports
// and then sets the band height. The band is left in its grown state, so a call must be followed
// by UnStretch.
void TfrxEngine::Stretch(TfrxBand* Band) {
  TfrxReport* report = Report();
  FCurBand = Band;
  // The links between upper and lower objects come from their present places, so they must be
  // built before anything grows or a script moves an object.
  PrepareShiftTree(Band);
  // A band with its cells: it and its cells were evaluated as the cells
  // were made.
  const bool withCells = Band == FVMasterBand && Band->OriginalObjectsCount() >= 0;
  if (!withCells) {
    report->SetCurObject(Band->Name());
    Band->BeforePrint();
    report->DoBeforePrint(Band);
  }
  const bool visible = Band->Visible();
  bool needShift = false, haveSub = false;
  const TBandObjects objects = BandObjects(Band);
  for (int i = 0; i < int(objects.size()); ++i) {
    TfrxReportComponent* o = objects[i];
    if (auto* sub = As<TfrxSubreport>(o); sub && sub->Visible() && sub->PrintOnParent()) haveSub = true;
    if (!withCells || i < Band->OriginalObjectsCount()) {
      // BeforePrint runs for invisible objects too, because UnStretch calls AfterPrint without
      // looking at visibility and the two calls form a pair.
      report->SetCurObject(o->Name());
      o->BeforePrint();
      if (visible) {
        report->DoBeforePrint(o);
        if (o->Visible()) {
          o->GetData();
          report->DoNotifyEvent(o, o->OnAfterData());
        }
      }
    }
    auto* s = As<TfrxStretcheable>(o);
    if (visible && o->Visible() && s && s->StretchMode() != smDontStretch) {
      // An object 20 high that needs 50 gets a height of 50 and a shift amount of 30. One that
      // needs less than it has keeps its height, so nothing shrinks here.
      const double h = s->CalcHeight();
      if (h > s->Height()) {
        s->SetShiftAmount(h - s->Height());
        s->SetHeight(h);
        needShift = true;
      } else {
        s->SetShiftAmount(0);
      }
    }
  }
  if (!visible) return;
  // Shifting comes before DoSubReports, which starts a sub-report at its object's Top and so needs
  // the shifted place, and before the bottoms are measured.
  if (needShift) ShiftObjects(Band);
  if (haveSub) DoSubReports(Band);

  TList* list = Band->Objects();
  double maxBottom = 0;
  for (int i = 0; i < list->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(list->Items(i));
    maxBottom = std::max(maxBottom, c->Top() + c->Height());
  }
  // If the lowest object ends at 80, a stretched band becomes 80 high, whether it was higher or
  // lower before. Other bands keep their height even if an object reaches past it.
  if (Band->Stretched()) Band->SetHeight(maxBottom);
  report->SetCurObject(Band->Name());
  report->DoNotifyEvent(Band, Band->OnAfterCalcHeight());
  // These objects are filled last, so that they follow the common bottom instead of setting it:
  // with maxBottom 80, one at Top 10 becomes 70 high.
  for (int i = 0; i < list->Count(); ++i)
    if (auto* s = As<TfrxStretcheable>(static_cast<TfrxComponent*>(list->Items(i)));
        s && s->StretchMode() == smMaxHeight)
      s->SetHeight(maxBottom - s->Top());
}

void TfrxEngine::UnStretch(TfrxBand* Band) {
  TfrxReport* report = Report();
  const TBandObjects objects = BandObjects(Band);
  // The current object's name is for the host's handler: without one
  // nothing reads it before the band's name comes back below.
  if (Band->Visible() && report->OnAfterPrint)
    for (TfrxReportComponent* o : objects) {
      report->SetCurObject(o->Name());
      report->DoAfterPrint(o);
    }
  // The cells of a band went through their after-print as they were made.
  const bool withCells = Band == FVMasterBand && Band->OriginalObjectsCount() >= 0;
  const int own = withCells ? Band->OriginalObjectsCount() : int(objects.size());
  for (int i = 0; i < int(objects.size()) && i < own; ++i) objects[i]->AfterPrint();
  report->SetCurObject(Band->Name());
  report->DoAfterPrint(Band);
  Band->AfterPrint();
  // A count of -1 means that nothing was added. Otherwise the surplus at the end of the list is
  // deleted; the loop relies on a deleted component leaving its parent's list, which is what
  // brings the count down.
  if (Band->OriginalObjectsCount() != -1) {
    // Objects added for this output only.
    TList* list = Band->Objects();
    while (list->Count() > Band->OriginalObjectsCount())
      delete static_cast<TfrxComponent*>(list->Items(list->Count() - 1));
    Band->SetOriginalObjectsCount(-1);
  }
}

// ---- stretching and shifting -------------------------------------------------------------------------

void TfrxEngine::PrepareShiftTree(TfrxBand* Band) {
  // The tree is built once for a band and used again on later prints; a filled child list is the
  // sign that it exists.
  if (Band->ShiftChildren()->Count() > 0) return;
  const TBandObjects objects = ByTop(Band);
  if (objects.empty()) return;
  for (TfrxReportComponent* o : objects) o->ShiftChildren()->Clear();
  // Index 0 stands above every object, across the band.
  std::vector<TfrxShiftArea> areas;
  areas.reserve(objects.size() + 1);
  // This strip from -2 to -1 across the band's width lies above objects whose tops start at 0, so
  // objects with nothing else above them can hang from the band itself.
  areas.push_back({0, -2, Band->Width(), -1});
  for (TfrxReportComponent* o : objects) areas.push_back(AreaOf(o));
  std::vector<std::pair<int, int>> links;
  if (!frxMakeShiftTree(areas, kMaxShiftTreeWork - FShiftTreeWork, links, FShiftTreeWork)) {
    // Objects heaped on one another in more ways than a build compares:
    // they keep their places when the ones above them grow.
    Report()->Errors()->Add(RtlMsg(SfrxShiftTreeRefused, Band->Name()));
    return;
  }
  // The numbers are positions in areas, one ahead of objects: the link (0, 3) puts objects[2]
  // under the band, and (2, 3) puts it under objects[1].
  for (const auto& [parent, child] : links)
    (parent == 0 ? Band->ShiftChildren() : objects[parent - 1]->ShiftChildren())->Add(objects[child - 1]);
}

void TfrxEngine::ShiftObjects(TfrxBand* Band) {
  // Every object moves once, after the objects above it: an object below
  // two that grew side by side moves by the larger growth, not the sum.
  const TBandObjects objects = ByTop(Band);
  const int n = int(objects.size());
  // The objects by their addresses, to find a child's position: a grown
  // row shifts on every print, and a map's nodes would be taken each time.
  QVarLengthArray<std::pair<const TfrxReportComponent*, int>, 32> index;
  index.reserve(n);
  for (int i = 0; i < n; ++i) index.push_back({objects[i], i});
  std::sort(index.begin(), index.end());
  // A linked child that is no longer among the band's objects gives -1, and its link is dropped.
  auto positionOf = [&](const void* C) {
    auto at = std::lower_bound(index.begin(), index.end(), static_cast<const TfrxReportComponent*>(C),
                               [](const auto& E, const TfrxReportComponent* K) { return E.first < K; });
    return at != index.end() && at->first == C ? at->second : -1;
  };
  // (child, parent) for every link, the band above all as parent -1; each
  // child's parents in the order they are listed: the band's, then the
  // objects' from the top down.
  QVarLengthArray<std::pair<int, int>, 64> links;
  TList* top = Band->ShiftChildren();
  for (int i = 0; i < top->Count(); ++i)
    if (const int c = positionOf(top->Items(i)); c >= 0) links.push_back({c, -1});
  for (int p = 0; p < n; ++p) {
    TList* children = objects[p]->ShiftChildren();
    for (int i = 0; i < children->Count(); ++i)
      if (const int c = positionOf(children->Items(i)); c >= 0) links.push_back({c, p});
  }
  std::stable_sort(links.begin(), links.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  // What each object passes on to the objects below it.
  QVarLengthArray<double, 32> passed(n, 0.0);
  auto link = links.cbegin();
  // Going from the top down lets a parent's passed amount be ready before the objects below it
  // ask. The link iterator moves forward once over the whole walk, which works because the links
  // are sorted by child position.
  for (int j = 0; j < n; ++j) {
    TfrxReportComponent* o = objects[j];
    const double oldTop = o->Top();
    // An object with no links stays where it is and passes on just its own growth.
    double move = 0, pass = o->ShiftAmount();
    bool first = true;
    for (; link != links.cend() && link->first == j; ++link) {
      TfrxReportComponent* p = link->second < 0 ? nullptr : objects[link->second];
      const double amount = p ? passed[link->second] : 0;
      double m = 0, g = 0;
      switch (ShiftModeOf(o)) {
        case smAlways:
          m = amount;
          g = amount + o->ShiftAmount();
          break;
        case smWhenOverlapped:
          // The parent's bottom already includes its growth and its move. With that bottom at 60,
          // an object whose old top was 50 moves by 10, while one at 65 stays.
          if (p && oldTop < p->Top() + p->Height()) m = p->Top() + p->Height() - oldTop;
          g = m + o->ShiftAmount();
          break;
        // The object itself stays, but the amount from above still goes on to those below it.
        case smDontShift: g = amount + o->ShiftAmount(); break;
      }
      // For an smAlways object below two that pass on 30 and 10, move becomes 30. If it grew by 5
      // itself, it passes on 35. The first link sets the values so that a negative amount is not
      // lost against the starting 0.
      move = first ? m : std::max(move, m);
      pass = first ? g : std::max(pass, g);
      first = false;
    }
    if (move != 0) o->SetTop(oldTop + move);
    passed[j] = pass;
  }
  // Cleared after the walk because the loop still reads these amounts. Left in place, they would
  // count again on a later print in which Stretch does not set them, such as for an object hidden
  // by then.
  for (TfrxReportComponent* o : objects) o->SetShiftAmount(0);
}

void TfrxEngine::CheckSuppress(TfrxBand* Band) {
  bool any = false;
  for (TfrxReportComponent* o : BandObjects(Band))
    if (auto* memo = As<TfrxCustomMemoView>(o); memo && memo->SuppressRepeated()) {
      memo->ResetSuppress();
      any = true;
    }
  if (!any) return;
  // Printed again at the top of the new page.
  UnStretch(Band);
  SetCurLine(Band->LineN());
  SetCurLineThrough(Band->LineThrough());
  SetSecondScriptCall(true);
  auto done = ScopeExit([this] { SetSecondScriptCall(false); });
  Stretch(Band);
}

// ---- splitting --------------------------------------------------------------------------------------------

void TfrxEngine::DrawSplit(TfrxBand* Band) {
  TfrxCustomPreviewPages* pages = PreviewPages();
  TList* list = Band->Objects();
  std::vector<TfrxComponent*> all;
  for (int i = 0; i < list->Count(); ++i) all.push_back(static_cast<TfrxComponent*>(list->Items(i)));
  // Sub-report objects stay out of the parts but remain in the restored list, where
  // CheckSubReports finds them later.
  std::vector<TfrxReportComponent*> work;
  for (TfrxComponent* c : all)
    if (auto* rc = As<TfrxReportComponent>(c); rc && !As<TfrxSubreport>(c)) work.push_back(rc);
  struct TSplit {
    double Height = 0, Top = 0;
  };
  // For a stretchable object, Height is the part of it not yet printed, and Top is its place when
  // the current part began.
  std::unordered_map<TfrxReportComponent*, TSplit> state;
  for (TfrxReportComponent* v : work)
    if (auto* s = As<TfrxStretcheable>(v)) {
      s->InitPart();
      state[v].Height = v->Height();
    }
  list->Clear();
  auto restore = ScopeExit([&] {
    list->Clear();
    for (TfrxComponent* c : all) list->Add(c);
  });
  const size_t count0 = work.size();
  bool partStretched = false;
  double room = FreeSpace();
  std::vector<TfrxReportComponent*> moved;
  // Objects of Work below Top (not moved yet in this part) move by Delta.
  auto shiftBelow = [&](TfrxReportComponent* Top, double Delta) {
    for (TfrxReportComponent* o : work) {
      if (o == Top || std::find(moved.begin(), moved.end(), o) != moved.end()) continue;
      if (o->Top() >= Top->Top() + Top->Height() &&
          frxOverlap(Top->Left(), Top->Left() + Top->Width(), o->Left(), o->Left() + o->Width())) {
        o->SetTop(o->Top() + Delta);
        moved.push_back(o);
      }
    }
  };
  int parts = 0;
  while (!work.empty() && !Terminated()) {
    ProcessMessages();
    moved.clear();
    // Without this way out, headers and footers that fill the whole page would keep work from
    // shrinking, and the loop would go on adding pages.
    if (parts > 0 && room < 1) {
      // A page body with no room at all: what is left goes out as it is.
      for (TfrxReportComponent* v : work) list->Add(v);
      work.clear();
    }
    for (size_t i = 0; i < work.size();) {
      TfrxReportComponent* v = work[i];
      auto* s = As<TfrxStretcheable>(v);
      double corr = 0, need = v->Height();
      bool nextPart = false;
      if (s) {
        state[v].Top = v->Top();
        if (v->Top() >= room) {
          // Wholly below this part: all of it goes to the next one.
          v->SetHeight(state[v].Height);
          ++i;
          continue;
        }
        // The object is offered just the strip down to the page edge. DrawPart returns how much of
        // that strip it could not use.
        v->SetHeight(room - v->Top());
        corr = s->DrawPart();
        need = state[v].Height;
        nextPart = s->HasNextDataPart();
      }
      if (v->Top() + need <= room && !nextPart) {
        v->SetHeight(need);
        list->Add(v);
        work.erase(work.begin() + std::ptrdiff_t(i));
        continue;
      }
      if (s) {
        shiftBelow(v, corr);
        if (std::fabs(corr - v->Height()) < 0.0001) {
          // Nothing of it fits: all of it goes to the next part.
          v->SetTop(room);
          v->SetHeight(state[v].Height);
        } else {
          list->Add(v);
          // With 100 left to print, a strip of 40 and 4 of it unused, 36 went out and 64 remain
          // for the next part.
          state[v].Height = state[v].Height - v->Height() + corr;
          partStretched = true;
        }
        ++i;
      } else if (v->Height() <= GetPageHeight() - FooterHeight()) {
        if (v->Top() < room) {
          shiftBelow(v, room - v->Top());
          // Set at the edge of this part, the object lands at 0 in the next one, when room is
          // taken off its top. What lies below it has moved by the same distance and keeps its
          // gap.
          v->SetTop(room);
        }
        ++i;
      } else {
        // Taller than a page body: cut by the page edge.
        list->Add(v);
        work.erase(work.begin() + std::ptrdiff_t(i));
      }
    }
    double height = 0;
    for (int k = 0; k < list->Count(); ++k) {
      auto* c = static_cast<TfrxComponent*>(list->Items(k));
      height = std::max(height, c->Top() + c->Height());
    }
    Band->SetHeight(height);
    // Bottom alignment and full height make sense just in the last part, when the final height is
    // known.
    if (work.empty())
      for (int k = 0; k < list->Count(); ++k) {
        auto* c = static_cast<TfrxComponent*>(list->Items(k));
        if (auto* view = As<TfrxView>(c); view && view->Align() == baBottom) c->SetTop(height - c->Height());
        if (auto* s = As<TfrxStretcheable>(c); s && s->StretchMode() == smMaxHeight)
          c->SetHeight(height - c->Top());
      }
    Band->SetLeft(CurX());
    Band->SetTop(CurY());
    pages->AddObject(Band);
    SetCurY(CurY() + Band->Height());
    FCurBand = Band;
    ++parts;
    if (!work.empty()) NewColumn();
    list->Clear();
    for (TfrxReportComponent* v : work) {
      // Tops are turned into places in the next part: with room 100, an object at 130 comes to 30.
      // A stretchable one cut at Top 20 would come to -80 and is set to 0, so its remainder starts
      // at the top.
      v->SetTop(v->Top() - room);
      if (As<TfrxStretcheable>(v)) {
        // If no stretchable object has been printed in part and nothing has left work, the tops
        // return to where they stood, so the band begins on the new page with its layout
        // unchanged.
        if (!partStretched && work.size() == count0) v->SetTop(state[v].Top);
        if (v->Top() < 0) v->SetTop(0);
        v->SetHeight(state[v].Height);
      }
    }
    // Measured again after the break, since repeated headers may have used up some of the new
    // column.
    room = FreeSpace();
  }
}

// ---- pages and columns -----------------------------------------------------------------------------------

void TfrxEngine::AddPage() {
  FPrevFooterHeight = 0;
  PreviewPages()->AddPage(FPage);
  SetCurY(0);
  auto* overlay = static_cast<TfrxOverlay*>(FPage->FindBand(TfrxOverlay::StaticClass()));
  if (overlay && !overlay->PrintOnTop()) {
    ShowBand(overlay);  // under everything else
    SetCurY(0);
  }
  const double saveX = CurX();
  // Stays 0 unless a page header is shown below. AddColumn starts later columns at this height,
  // under the page header, which is not repeated for them.
  FFirstColumnY = 0;
  for (int i = 0; i < FHeaderList.Count(); ++i) {
    const TfrxHeaderListItem item = FHeaderList.Items(i);
    SetCurX(item.Left);
    TfrxBand* b = item.Band;
    if (!b || b == FStartNewPageBand) continue;
    if (FIsFirstPage && IsPageHeader(b) && !static_cast<TfrxPageHeader*>(b)->PrintOnFirstPage()) {
      b = b->PrintChildIfInvisible() ? b->Child() : nullptr;
      if (!b) continue;
    }
    const bool isHeader = As<TfrxHeader>(b) != nullptr;
    // Headers that belong to the kept block come back when NewPage pastes it, so repeating them
    // here would print them twice. FKeepFooter turns this exception off.
    if (((isHeader && FKeepHeader) || item.IsInKeepList) && !FKeepFooter) continue;
    // This header is the band that caused the break and is printed right after it, so a repeat
    // would double it.
    if (isHeader && b == FLastBandOnPage) continue;
    const bool isTitle = As<TfrxReportTitle>(b) != nullptr;
    // A break can come in the middle of showing a data row. The repeated headers print with their
    // own line numbers, and the row's numbers are put back after each of them.
    const int line = CurLine(), lineThrough = CurLineThrough();
    b->SetOverflow(true);
    SetCurLine(b->LineN());
    SetCurLineThrough(b->LineThrough());
    FCallFromAddPage = true;
    FCallFromPHeader = IsPageHeader(b);
    auto clear = ScopeExit([&] {
      FCallFromAddPage = false;
      FCallFromPHeader = false;
      b->SetOverflow(false);
      SetCurLine(line);
      SetCurLineThrough(lineThrough);
    });
    if (isTitle) FHeaderList.Items(i).Band = nullptr;  // a title never repeats
    ShowBand(b);
    if (IsPageHeader(b)) FFirstColumnY = b->StretchedHeight();
    if (FIsFirstBand && isTitle) FTitlePrinted = true;
  }
  SetCurX(saveX);
}

void TfrxEngine::EndPage() {
  if (!FCallFromEndPage) EndColumn();
  // On the last page the position stays in the last column, so that the summary follows directly
  // under the data.
  if (!FIsLastPage) {
    SetCurX(FPageCurX);
    SetCurColumn(1);
  }
  if (FIsLastPage && !FCallFromEndPage) {
    // A summary that does not fit calls NewPage, which comes back into EndPage. The flag keeps
    // that inner call from printing the column footer and the summary again.
    FCallFromEndPage = true;
    auto clear = ScopeExit([this] { FCallFromEndPage = false; });
    TfrxBand* summary = FPage->FindBand(TfrxReportSummary::StaticClass());
    const double before = CurY();
    ShowBand(summary);
    if (FPage->EndlessHeight() && summary) {
      SetPageHeight(GetPageHeight() + CurY() - before);
      PreviewPages()->UpdatePageDimensions(FPage,
                                           FPage->LeftMargin() * fr01cm + PageWidth() + FPage->RightMargin() * fr01cm,
                                           GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * fr01cm);
    }
  }
  if (auto* footer = static_cast<TfrxPageFooter*>(FPage->FindBand(TfrxPageFooter::StaticClass()))) {
    // The footer is placed from the page's bottom, not below the last band: a height of 1000 and a
    // footer of 40 put it at 960.
    SetCurY(GetPageHeight() - footer->Height());
    FPrevFooterHeight = FIsLastPage && footer->PrintOnLastPage() && !FCallFromEndPage ? footer->Height() : 0;
    ShowPageFooterStep(footer, true);
  }
  auto* overlay = static_cast<TfrxOverlay*>(FPage->FindBand(TfrxOverlay::StaticClass()));
  if (overlay && overlay->PrintOnTop()) {
    SetCurY(0);
    ShowPageFooterStep(overlay, false);  // on top of everything
  }
  FIsFirstPage = false;
}

// Shows a band without the free-space test. A footer at the page's bottom lies inside the space
// FreeSpace holds back, so DoShow would find no room and ask for another page.
void TfrxEngine::ShowPageFooterStep(TfrxBand* Band, bool IsPageFooter) {
  bool keepTotals = false;
  Stretch(Band);
  {
    auto unstretch = ScopeExit([this, Band] { UnStretch(Band); });
    if (Band->Visible()) {
      Band->SetLeft(0);
      Band->SetTop(CurY());
      bool show = true;
      if (IsPageFooter) {
        auto* footer = static_cast<TfrxPageFooter*>(Band);
        if (FIsFirstPage && !footer->PrintOnFirstPage()) show = false;
        if (FIsLastPage && !footer->PrintOnLastPage() && !FCallFromEndPage) {
          show = false;
          keepTotals = true;
        }
      }
      if (show) {
        if (!PreviewPages()->BandExists(Band)) PreviewPages()->AddObject(Band);
        SetCurY(CurY() + Band->Height());
      }
    }
  }
  if (!keepTotals) FAggregates->Reset(Band);
}

// Moves to a new page and takes an open keep block along: the block is cut out, the old page is
// closed with its footers, the new one is opened with its headers, and the block is pasted under
// them.
void TfrxEngine::NewPage() {
  TfrxCustomPreviewPages* pages = PreviewPages();
  TfrxCustomOutline* outline = pages->Outline();
  // A block taller than an empty page would break anyway: given up.
  if (FKeeping && FKeepBand && CurY() - FKeepCurY + FKeepBand->Height() > GetPageHeight() - FooterHeight()) {
    // With a block begun at 100, CurY at 900 and a kept band of 150, the sum is 950; a page body
    // of 900 cannot take it, so the block breaks where it stands.
    FKeeping = false;
    FAggregates->EndKeep();
  }
  TfrxBand* movedHeader = nullptr;
  if (FKeeping) {
    // The moved row's value is taken out before the footers of the old page are printed and added
    // again after the paste, so it counts on the page where it ends up.
    if (FKeepFooter) FAggregates->DeleteValue(FKeepBand);
    pages->CutObjects(FKeepPosition);
    if (!(std::fabs(pages->GetLastY(0) - CurY()) < 0.0001 || !As<TfrxDataBand>(FCurBand))) {
      movedHeader = FCurBand->Header();
      // The header travels with the block, so it leaves the list while AddPage repeats headers and
      // returns to it after the paste.
      RemoveFromHeaderList(movedHeader);
    }
  }
  // AddPage compares its headers with this band, so it must be set before the page changes; it is
  // cleared right after.
  FLastBandOnPage = FCurBand;
  EndPage();
  if (FPage->EndlessHeight() && pages->Count() > 0) {
    const int last = pages->Count() - 1;
    if (TfrxReportPage* p = pages->GetPage(last)) {
      p->SetPaperWidth(PageWidth() / fr01cm + FPage->LeftMargin() + FPage->RightMargin());
      p->SetPaperHeight((FooterHeight() + CurY()) / fr01cm + FPage->TopMargin() + FPage->BottomMargin());
      p->SetPaperSize(256);
      pages->ModifyPage(last, p);
    }
  }
  AddPage();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    FAggregates->EndKeep();
    pages->PasteObjects(0, CurY());
    outline->ShiftItems(FKeepOutline, int(Round(CurY())));
    pages->ShiftAnchors(FKeepAnchor, int(Round(CurY())));
    SetCurY(pages->GetLastY(0));
    if (FKeepFooter) FAggregates->AddValue(FKeepBand, 0);
    if (movedHeader) AddToHeaderList(movedHeader);
  }
  FKeeping = false;
  FKeepHeader = false;
  FKeepCurY = 0;
  AddPageOutline();
}

// In the last column this becomes a page break; otherwise an open block is moved as in NewPage,
// but to the next column of the same page.
void TfrxEngine::NewColumn() {
  if (CurColumn() >= FPage->Columns()) {
    NewPage();
    return;
  }
  TfrxCustomPreviewPages* pages = PreviewPages();
  if (FKeeping) {
    if (FKeepFooter) FAggregates->DeleteValue(FKeepBand);
    pages->CutObjects(FKeepPosition);
    // CurY returns to the bottom of what remains, so that the column footer does not leave a gap
    // where the block was.
    SetCurY(pages->GetLastY(0));
  }
  FLastBandOnPage = FCurBand;
  EndColumn();
  AddColumn();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    FAggregates->EndKeep();
    pages->PasteObjects(CurX(), CurY());
    pages->Outline()->ShiftItems(FKeepOutline, int(Round(CurY())));
    pages->ShiftAnchors(FKeepAnchor, int(Round(CurY())));
    SetCurY(pages->GetLastY(CurX()));
    if (FKeepFooter) FAggregates->AddValue(FKeepBand, 0);
  }
  FKeeping = false;
  FKeepHeader = false;
}

void TfrxEngine::EndColumn() {
  TfrxBand* footer = FPage->FindBand(TfrxColumnFooter::StaticClass());
  if (!footer) return;
  Stretch(footer);
  {
    auto unstretch = ScopeExit([this, footer] { UnStretch(footer); });
    if (footer->Visible()) {
      // Directly under the last band of the column.
      footer->SetLeft(CurX() - FPageCurX);
      footer->SetTop(CurY());
      PreviewPages()->AddObject(footer);
      SetCurY(CurY() + footer->Height());
    }
  }
  FAggregates->Reset(footer);
}

void TfrxEngine::AddColumn() {
  SetCurColumn(CurColumn() + 1);
  TStrings* positions = FPage->ColumnPositions();
  // Positions are counted from 0, so column 2 reads entry 1. A column without an entry gets no
  // offset.
  const int index = CurColumn() - 1;
  const double addX = index < positions->Count() ? frxStrToFloat(positions->Get(index)) * fr01cm : 0;
  SetCurY(FFirstColumnY);
  for (int i = 0; i < FHeaderList.Count(); ++i) {
    const TfrxHeaderListItem item = FHeaderList.Items(i);
    SetCurX(item.Left + addX);
    TfrxBand* b = item.Band;
    if (!b || IsPageHeader(b) || b == FLastBandOnPage || item.IsInKeepList || FKeepHeader) continue;
    // ShowHeaderBand puts out a single band, so the chain of children is followed here; it ends at
    // an invisible band that does not print its child.
    for (TfrxBand* c = b; c; c = c->Visible() || c->PrintChildIfInvisible() ? c->Child() : nullptr) ShowHeaderBand(c);
  }
  SetCurX(FPageCurX + addX);
}

void TfrxEngine::ShowHeaderBand(TfrxBand* Band) {
  Band->SetOverflow(true);
  // Scope exits run in reverse order, so UnStretch and its after-print events still see the
  // overflow mark.
  auto overflow = ScopeExit([Band] { Band->SetOverflow(false); });
  Stretch(Band);
  auto unstretch = ScopeExit([this, Band] { UnStretch(Band); });
  if (!Band->Visible()) return;
  Band->SetLeft(CurX());
  Band->SetTop(CurY());
  PreviewPages()->AddObject(Band);
  SetCurY(CurY() + Band->Height());
}

// ---- keep-together blocks ------------------------------------------------------------------------------------

void TfrxEngine::StartKeep(TfrxBand* Band, int Position) {
  // The first row of a report page is never kept: there is nothing to move
  // it away from.
  if (FKeeping || FIsFirstBand) return;
  TfrxCustomPreviewPages* pages = PreviewPages();
  FKeepCurY = CurY();
  FKeeping = true;
  FKeepBand = Band;
  // Position 0 starts the block at the current place; another value lets it begin with objects
  // already put out.
  FKeepPosition = Position != 0 ? Position : pages->GetCurPosition();
  FKeepOutline = pages->Outline()->GetCurPosition();
  FKeepAnchor = pages->GetAnchorCurPosition();
  FAggregates->StartKeep();
}

void TfrxEngine::EndKeep(TfrxBand* Band) {
  // An inner band that did not open the block must not close it.
  if (FKeepBand != Band) return;
  BreakAllKeep();
}

void TfrxEngine::BreakAllKeep() {
  FKeepCurY = 0;
  FKeeping = false;
  FKeepBand = nullptr;
  FAggregates->EndKeep();
  FKeepHeader = false;
}

// ---- sub-reports -----------------------------------------------------------------------------------------------

void TfrxEngine::CheckSubReports(TfrxBand* Band) {
  // Asked after every band shown: most have no subreport, and are told so
  // without a list made.
  std::vector<TfrxSubreport*> subs;
  TList* list = Band->Objects();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* s = As<TfrxSubreport>(static_cast<TfrxComponent*>(list->Items(i)));
        s && s->Visible() && !s->PrintOnParent() && s->Page())
      subs.push_back(s);
  if (subs.empty()) return;
  TfrxCustomPreviewPages* pages = PreviewPages();
  const double saveX = CurX(), savePageX = FPageCurX, saveY = CurY();
  const int savePage = pages->CurPage(), saveColumn = CurColumn();
  int bestPage = savePage, bestColumn = saveColumn;
  double bestY = saveY;
  for (TfrxSubreport* s : subs) {
    pages->SetCurPage(savePage);
    FPageCurX = savePageX + s->Left();
    SetCurColumn(saveColumn);
    SetCurX(saveX + s->Left());
    // CurY is already below the band, so its printed height is taken off again: from 500, with a
    // band of 100 and the object at 20, the sub-report starts at 420.
    SetCurY(saveY - Band->StretchedHeight() + s->Top());
    RunPage(s->Page());
    const int page = pages->CurPage(), column = CurColumn();
    // Sub-reports side by side start at the same height but end apart. Printing goes on after the
    // one that got furthest: a later page wins, then a later column, then a lower position.
    if (page > bestPage || (page == bestPage && (column > bestColumn || (column == bestColumn && CurY() > bestY)))) {
      bestPage = page;
      bestColumn = column;
      bestY = CurY();
    }
  }
  pages->SetCurPage(bestPage);
  SetCurColumn(bestColumn);
  double x = savePageX;
  TStrings* positions = FPage->ColumnPositions();
  if (bestColumn > 1 && bestColumn - 1 < positions->Count())
    x += frxStrToFloat(positions->Get(bestColumn - 1)) * fr01cm;
  SetCurX(x);
  SetCurY(bestY);
  FPageCurX = savePageX;
}

void TfrxEngine::DoSubReports(TfrxBand* Band) {
  // Only the outermost band takes the sub-reports' bands as its objects.
  if (FOutputTo) return;
  // Noted before the sub-reports run, so that UnStretch can tell the band's own objects from the
  // ones added here and delete the latter.
  Band->SetOriginalObjectsCount(Band->Objects()->Count());
  std::unique_ptr<TfrxNullBand> output = std::make_unique<TfrxNullBand>(nullptr);
  FOutputTo = output.get();
  auto reset = ScopeExit([this] { FOutputTo = nullptr; });
  const double saveX = CurX(), saveY = CurY(), savePageX = FPageCurX;
  {
    auto restore = ScopeExit([&] {
      SetCurX(saveX);
      SetCurY(saveY);
      FPageCurX = savePageX;
    });
    for (TfrxReportComponent* o : BandObjects(Band)) {
      auto* s = As<TfrxSubreport>(o);
      if (!s || !s->Visible() || !s->PrintOnParent() || !s->Page()) continue;
      FPageCurX = savePageX + s->Left();
      SetCurX(s->Left());
      SetCurY(s->Top());
      RunPage(s->Page());
    }
  }
  // The views are gathered first because SetParent takes them out of the tree being walked. Those
  // left in output are dropped with it.
  std::vector<TfrxView*> views;
  TList* all = output->AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* v = As<TfrxView>(static_cast<TfrxComponent*>(all->Items(i)));
        v && !As<TfrxSubreport>(v))
      views.push_back(v);
  for (TfrxView* v : views) {
    // Read before the change of parent, which changes what Left and Top are measured from.
    const double left = v->AbsLeft(), top = v->AbsTop();
    v->SetParentFont(false);
    v->SetParent(Band);
    v->SetLeft(left);
    v->SetTop(top);
    // These views were stretched in their own bands. With smMaxHeight still set, the last loop of
    // Stretch would pull them down to the bottom of the outer band.
    if (auto* s = As<TfrxStretcheable>(v)) s->SetStretchMode(smDontStretch);
  }
}
