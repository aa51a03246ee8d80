// The search panel's filter: the grid takes over the dataset's record
// filter, chaining to the dataset's own handler, and gives it back with
// the dataset's Filtered setting as it was.
#include "grid/DBGridEhSearchState.h"
#include "dbcontrols/FieldDataLink.h"
#include "dbcontrols/LookupData.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhSumList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

#include <utility>

void TCustomDBGridEh::SetSearchFilter(const String& FilterStr) { FPrivate->FSearchState->SetFilter(FilterStr); }

void TCustomDBGridEh::ClearSearchFilter() { FPrivate->FSearchState->ClearFilter(); }

void TCustomDBGridEh::ReturnSearchPanelFilter() { FPrivate->FSearchState->ReturnFilter(); }

void TCustomDBGridEh::CheckReturnSearchPanelFilter() { FPrivate->FSearchState->CheckReturnFilter(); }

void TCustomDBGridEh::SearchFilterEvent(TDataSet* DataSet, bool& Accept) {
  FPrivate->FSearchState->FilterRecord(DataSet, Accept);
}

bool TCustomDBGridEh::SearchEditorMode() { return FPrivate->FSearchState->EditorMode(); }
const String& TCustomDBGridEh::SearchFilter() const { return FPrivate->FSearchState->Filter(); }
bool TCustomDBGridEh::SearchFilterActive() const { return FPrivate->FSearchState->FilterActive(); }

// ---- the part ----

TDBGridSearchStateEh::TDBGridSearchStateEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}

TDBGridSearchStateEh::~TDBGridSearchStateEh() = default;

namespace {

// The text of a column the search filter looks in: a lookup column's display
// value, else the column's text.
String SearchFilterColumnText(TColumnEh* Column, TDataSet* ds) {
  TDBLookupDataEh* lookup = Column->LookupParams();
  if (lookup->LookupActive()) {
    // The lookup dataset's display value for the record's keys.
    TDataSet* list = lookup->LookupDataSet();
    if (!list || !list->Active() || !ds) return String();
    const Variant keys = ds->FieldValues(lookup->KeyFieldNames());
    return VarToStrEh(list->Lookup(lookup->LookupKeyFieldNames(), keys, lookup->LookupDisplayFieldName()));
  }
  return Column->DisplayText();
}

}  // namespace

void TDBGridSearchStateEh::SetFilter(const String& FilterStr) {
  FSearchFilter = FilterStr;
  if (!FSearchFilterSelection) FSearchFilterSelection.reset(new TDBGridEhSelection());
  FSearchFilterSelection->AssignAsBaseRef(FGrid.Selection());
  if (FGrid.Selection()->SelectionType() == gstRecordBookmarks || FGrid.Selection()->SelectionType() == gstRectangle)
    FGrid.Selection()->Clear();
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  TDataSet* ds = link->Active() ? FGrid.DataLink()->DataSet() : nullptr;
  if (ds) {
    if (FLastDataSet != ds) {
      CheckReturnFilter();
      FLastFilterPanelEvent = ds->OnFilterRecord();
      FLastFiltered = ds->Filtered();
      FLastDataSet = ds;
      ds->FreeNotification(&FGrid);
      ds->SetOnFilterRecord(
          [Grid = &FGrid](TDataSet* DataSet, bool& Accept) { Grid->SearchFilterEvent(DataSet, Accept); });
    }
    if (ds->Filtered()) {
      TControlsDisabled quiet(ds);
      ds->SetFiltered(false);
      ds->SetFiltered(true);
    } else {
      ds->SetFiltered(true);
    }
  }
  if (FGrid.SumList()->Active()) FGrid.SumList()->RecalcAll();
}

void TDBGridSearchStateEh::ClearFilter() {
  ReturnFilter();
  FSearchFilter.clear();
  if (FSearchFilterSelection) FSearchFilterSelection->Clear();
  if (FGrid.SumList()->Active()) FGrid.SumList()->RecalcAll();
}

void TDBGridSearchStateEh::ReturnFilter() {
  TDataSet* ds = FLastDataSet;
  if (!ds) return;
  FLastDataSet = nullptr;
  TFilterRecordEvent own = std::move(FLastFilterPanelEvent);
  FLastFilterPanelEvent = nullptr;
  if (ds->ComponentState().Contains(csDestroying)) return;
  if (!ds->Active()) {
    ds->SetOnFilterRecord(std::move(own));
    ds->SetFiltered(FLastFiltered);
    return;
  }
  // The dataset's own handler and Filtered come back as they were before
  // the search (a handler it had while not filtered stays off).
  TControlsDisabled quiet(ds);
  ds->SetFiltered(false);
  ds->SetOnFilterRecord(std::move(own));
  if (FLastFiltered) ds->SetFiltered(true);
}

void TDBGridSearchStateEh::CheckReturnFilter() {
  if (!FLastDataSet) return;
  if (FLastDataSet != FGrid.DataLink()->DataSet() || !FLastDataSet->Active()) ReturnFilter();
}

void TDBGridSearchStateEh::FilterRecord(TDataSet* DataSet, bool& Accept) {
  // The dataset's own filter, when it was on, decides first.
  if (FLastFilterPanelEvent && FLastFiltered) {
    FLastFilterPanelEvent(DataSet, Accept);
    if (!Accept) return;
  }
  Accept = false;
  TDBGridEhSelection* sel = FSearchFilterSelection.get();
  // Rows selected when the search started: only they are searched.
  if (sel && sel->SelectionType() == gstRecordBookmarks && sel->Rows()->IndexOf(DataSet->Bookmark()) < 0) return;
  // The selected columns when the search started with columns selected,
  // else the visible ones (read in place: no list is copied per record).
  TDBGridEhSelectionCols* selectedCols = sel && sel->SelectionType() == gstColumns ? sel->Columns() : nullptr;
  const int count = selectedCols ? selectedCols->Count() : FGrid.VisibleColumnCount();
  const String pattern = AnsiUpperCase(FSearchFilter);
  for (int c = 0; c < count; ++c) {
    TColumnEh* col = selectedCols ? selectedCols->Items(c) : FGrid.VisibleColumn(c);
    const String text = AnsiUpperCase(SearchFilterColumnText(col, FGrid.DataLink()->DataSet()));
    if (pattern.isEmpty() ? text.isEmpty() : text.contains(pattern)) {
      Accept = true;
      return;
    }
  }
}

TDBGridSearchPanelControlEh* TDBGridSearchStateEh::TakePanelControl() {
  return std::exchange(FSearchPanelControl, nullptr);
}

void TDBGridSearchStateEh::Forget(TComponent* AComponent) {
  if (!FLastDataSet || static_cast<TComponent*>(FLastDataSet) != AComponent) return;
  FLastDataSet = nullptr;
  FLastFilterPanelEvent = nullptr;
}

void TDBGridSearchStateEh::ColumnGone(TColumnEh* Column) {
  if (FSearchFilterSelection) FSearchFilterSelection->Columns()->ColumnGone(Column);
}
