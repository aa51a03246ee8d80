#include "controls/BookmarkList.h"

#include "platform/data/DBConsts.h"

#include "controls/ControlsConsts.h"
#include "controls/DataFunctions.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <iterator>

namespace {

// The very same bookmark (one shared array), never merely an equal one.
bool SameReference(const TBookmark& A, const TBookmark& B) {
  return A.constData() == B.constData() && A.size() == B.size();
}

}  // namespace

TBMListEh::~TBMListEh() {
  Clear();
  UpdateState();
}

int TBMListEh::Count() const {
  if (!FAll) return int(FList.size());
  TDataSet* ds = const_cast<TBMListEh*>(this)->GetDataSet();
  if (!ds || !ds->Active()) return 0;
  return std::max(0, ds->RecordCount() - int(FList.size()));
}

bool TBMListEh::Empty() const {
  if (!FAll) return FList.empty();
  TDataSet* ds = const_cast<TBMListEh*>(this)->GetDataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return true;
  // While rows are still to come some of them are selected.
  const int known = ds->KnownRecordCount();
  return known >= 0 && int(FList.size()) >= known;
}

const std::vector<TBookmark>& TBMListEh::Deselected() const {
  static const std::vector<TBookmark> none;
  return FAll ? FList : none;
}

const std::vector<TBookmark>& TBMListEh::List() const {
  ListAll();
  return FList;
}

const TBookmark& TBMListEh::Items(int Index) const {
  ListAll();
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[size_t(Index)];
}

void TBMListEh::SetItems(int Index, const TBookmark& Item) {
  ListAll();
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList[size_t(Index)] = Item;
}

int TBMListEh::IndexOf(const TBookmark& Item) {
  int index = -1;
  return Find(Item, index) ? index : -1;
}

bool TBMListEh::Find(const TBookmark& Item, int& Index) {
  ListAll();
  return FindListed(Item, Index);
}

bool TBMListEh::RowSelected(const TBookmark& Item) {
  int index = 0;
  return FindListed(Item, index) != FAll;
}

bool TBMListEh::FindListed(const TBookmark& Item, int& Index) {
  if (FCacheIndex >= 0 && SameReference(Item, FCache)) {
    Index = FCacheIndex;
    return FCacheFind;
  }
  // The place is the first item not before Item, somewhere in [lo, hi]:
  // every item before lo lies before Item, the item at hi (when hi < n)
  // does not, and hiOrder is how it compares with Item.
  const int n = int(FList.size());
  int lo = 0, hi = n, hiOrder = 1;
  if (FCacheIndex >= 0 && n > 0) {
    // A paint pass asks about the records of its rows one after the other,
    // which in a list of selected records lie next to each other: the search
    // starts at the last answer and widens in doubling steps, so that the
    // next record costs two comparisons, however long the list.
    const int h = std::min(FCacheIndex, n - 1);
    const int c = Compare(FList[size_t(h)], Item);
    if (c < 0) {
      lo = h + 1;
      for (int step = 1;; step *= 2) {
        const int probe = lo + step - 1;
        if (probe >= n) break;
        const int pc = Compare(FList[size_t(probe)], Item);
        if (pc >= 0) {
          hi = probe;
          hiOrder = pc;
          break;
        }
        lo = probe + 1;
      }
    } else {
      hi = h;
      hiOrder = c;
      for (int step = 1;; step *= 2) {
        const int probe = hi - step;
        if (probe < 0) break;
        const int pc = Compare(FList[size_t(probe)], Item);
        if (pc < 0) {
          lo = probe + 1;
          break;
        }
        hi = probe;
        hiOrder = pc;
      }
    }
  }
  while (lo < hi) {
    const int i = int((unsigned(lo) + unsigned(hi)) >> 1);
    const int c = Compare(FList[size_t(i)], Item);
    if (c < 0) {
      lo = i + 1;
    } else {
      hi = i;
      hiOrder = c;
    }
  }
  const bool found = hi < n && hiOrder == 0;
  Index = hi;
  FCache = Item;
  FCacheIndex = hi;
  FCacheFind = found;
  return found;
}

int TBMListEh::Compare(const TBookmark& Item1, const TBookmark& Item2) {
  TDataSet* ds = GetDataSet();
  if (!ds) RaiseBMListError(RtlMsg(SDataSetClosed));
  return DataSetCompareBookmarks(ds, Item1, Item2);
}

TBookmark TBMListEh::CurrentRow() {
  TDataSet* ds = GetDataSet();
  if (!FLinkActive || !ds) RaiseBMListError(RtlMsg(SDataSetClosed));
  return ds->GetBookmark();
}

bool TBMListEh::CurrentRowSelected() { return RowSelected(CurrentRow()); }

void TBMListEh::SetCurrentRowSelected(bool Value) {
  const TBookmark current = CurrentRow();
  int index = 0;
  // While every record is selected the list holds those taken out.
  const bool listed = FindListed(current, index);
  const bool selected = listed != FAll;
  if (selected == Value) return;
  if (listed)
    FList.erase(FList.begin() + index);
  else
    FList.insert(FList.begin() + index, current);
  if (FAll && Empty()) {
    // The last selected record taken out: no record is selected.
    FAll = false;
    FList.clear();
  }
  ListChanged(this);
}

void TBMListEh::InsertItem(int Index, const TBookmark& Item) {
  ListAll();
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FList.insert(FList.begin() + Index, Item);
  ListChanged(this);
}

void TBMListEh::DeleteItem(int Index) {
  ListAll();
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList.erase(FList.begin() + Index);
  ListChanged(this);
}

void TBMListEh::Clear() {
  if (FList.empty() && !FAll) return;
  FAll = false;
  FList.clear();
  ListChanged(this);
  Invalidate();
}

void TBMListEh::LinkActive(bool Value) {
  Clear();
  UpdateState();
  FLinkActive = Value;
}

void TBMListEh::ListChanged(TObject*) { ForgetFind(); }

void TBMListEh::ForgetFind() {
  FCache = TBookmark();
  FCacheIndex = -1;
}

bool TBMListEh::Refresh() {
  TDataSet* ds = GetDataSet();
  bool removed = false;
  const bool hadItems = !Empty();
  const auto closing = ScopeExit([&] {
    UpdateState();
    if (ds) ds->UpdateCursorPos();
    if (hadItems && removed) ListChanged(this);
    if (removed) Invalidate();
  });
  if (!ds) return false;
  ds->CheckBrowseMode();
  // While every record is selected the records taken out are checked: a
  // record gone is no longer among them.
  for (int i = int(FList.size()) - 1; i >= 0; --i) {
    if (!DataSetBookmarkValid(ds, FList[size_t(i)])) {
      removed = true;
      FList.erase(FList.begin() + i);
      ListChanged(this);
    }
  }
  return removed;
}

void TBMListEh::SelectAll() {
  if (!FLinkActive) return;
  TDataSet* ds = GetDataSet();
  if (!ds || !ds->Active() || ds->IsEmpty() || (FAll && FList.empty())) return;
  FAll = true;
  FList.clear();
  ListChanged(this);
  Invalidate();
}

void TBMListEh::ListAll() const {
  if (!FAll) return;
  auto* self = const_cast<TBMListEh*>(this);
  TDataSet* ds = self->GetDataSet();
  std::vector<TBookmark> all;
  if (ds && ds->Active()) {
    const TControlsDisabled quiet(ds);
    const TBookmark saved = ds->GetBookmark();
    const auto back = ScopeExit([&] {
      if (!saved.isEmpty()) ds->GotoBookmark(saved);
    });
    all.reserve(size_t(std::max(0, ds->RecordCount())));
    for (ds->First(); !ds->Eof(); ds->Next()) all.push_back(ds->GetBookmark());
  }
  auto less = [&](const TBookmark& A, const TBookmark& B) { return self->Compare(A, B) < 0; };
  // The walk meets the records in bookmark order as a rule: sorting is the
  // exception.
  if (!std::is_sorted(all.begin(), all.end(), less)) std::stable_sort(all.begin(), all.end(), less);
  all.erase(std::unique(all.begin(), all.end(),
                        [&](const TBookmark& A, const TBookmark& B) { return self->Compare(A, B) == 0; }),
            all.end());
  if (!FList.empty()) {
    std::vector<TBookmark> kept;
    kept.reserve(all.size());
    std::set_difference(all.begin(), all.end(), FList.begin(), FList.end(), std::back_inserter(kept), less);
    all = std::move(kept);
  }
  self->FAll = false;
  self->FList = std::move(all);
  self->ForgetFind();
}

void TBMListEh::SetList(std::vector<TBookmark> Items) {
  FAll = false;
  FList = std::move(Items);
  ListChanged(this);
}

void TBMListEh::Delete() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  ListAll();
  {
    const TControlsDisabled quiet(ds);
    for (int i = Count() - 1; i >= 0; --i) {
      ds->GotoBookmark(FList[size_t(i)]);
      ds->Delete();
      DeleteItem(i);
    }
  }
  UpdateState();
}

void TBMListEh::CustomSort(TDataSet* ADataSet, const TBMListSortCompare& Compare) {
  ListAll();
  if (Count() >= 2) QuickSort(ADataSet, 0, Count() - 1, Compare);
}

void TBMListEh::QuickSort(TDataSet* ADataSet, int L, int R, const TBMListSortCompare& SCompare) {
  int i = 0;
  do {
    i = L;
    int j = R;
    int p = int((unsigned(L) + unsigned(R)) >> 1);
    do {
      while (SCompare(this, ADataSet, i, p) < 0) ++i;
      while (SCompare(this, ADataSet, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(FList[size_t(i)], FList[size_t(j)]);
        // The pivot is followed by its index.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(ADataSet, L, j, SCompare);
    L = i;
  } while (i < R);
}

void TBMListEh::RaiseBMListError(const String& S) { throw Exception(S); }

RTL_CLASS_IMPL(TBMListEh)
