// The search panel's filter: the grid takes over the dataset's record
// filter, chaining to the dataset's own handler, and gives it back with
// the dataset's Filtered setting as it was.
#include "dbcontrols/FieldDataLink.h"
#include "dbcontrols/LookupData.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSearchState.h"
#include "grid/DBGridEhSelectionModel.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/SysUtils.h"

void TCustomDBGridEh::SetSearchFilter(const String& FilterStr) {
  FSearchState->FSearchFilter = FilterStr;
  if (!FSearchState->FSearchFilterSelection)
    FSearchState->FSearchFilterSelection = std::make_unique<TDBGridEhSelection>();
  FSearchState->FSearchFilterSelection->AssignAsBaseRef(FSelectionModel->FSelection.get());
  if (FSelectionModel->FSelection->SelectionType() == gstRecordBookmarks ||
      FSelectionModel->FSelection->SelectionType() == gstRectangle)
    FSelectionModel->FSelection->Clear();
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = link->Active() ? LinkDataSet() : nullptr;
  if (ds) {
    if (FSearchState->FLastDataSet != ds) {
      CheckReturnSearchPanelFilter();
      FSearchState->FLastFilterPanelEvent = ds->OnFilterRecord();
      FSearchState->FLastFiltered = ds->Filtered();
      FSearchState->FLastDataSet = ds;
      ds->FreeNotification(this);
      ds->SetOnFilterRecord([this](TDataSet* DataSet, bool& Accept) { SearchFilterEvent(DataSet, Accept); });
    }
    if (ds->Filtered()) {
      TControlsDisabled quiet(ds);
      ds->SetFiltered(false);
      ds->SetFiltered(true);
    } else {
      ds->SetFiltered(true);
    }
  }
  if (FSumList->Active()) FSumList->RecalcAll();
}

void TCustomDBGridEh::ClearSearchFilter() {
  ReturnSearchPanelFilter();
  FSearchState->FSearchFilter.clear();
  if (FSearchState->FSearchFilterSelection) FSearchState->FSearchFilterSelection->Clear();
  if (FSumList->Active()) FSumList->RecalcAll();
}

void TCustomDBGridEh::ReturnSearchPanelFilter() {
  TDataSet* ds = FSearchState->FLastDataSet;
  if (!ds) return;
  FSearchState->FLastDataSet = nullptr;
  TFilterRecordEvent own = std::move(FSearchState->FLastFilterPanelEvent);
  FSearchState->FLastFilterPanelEvent = nullptr;
  if (ds->ComponentState().Contains(csDestroying)) return;
  if (!ds->Active()) {
    ds->SetOnFilterRecord(own);
    ds->SetFiltered(FSearchState->FLastFiltered);
    return;
  }
  // The dataset's own handler and Filtered come back as they were before
  // the search (a handler it had while not filtered stays off).
  TControlsDisabled quiet(ds);
  ds->SetFiltered(false);
  ds->SetOnFilterRecord(own);
  if (FSearchState->FLastFiltered) ds->SetFiltered(true);
}

void TCustomDBGridEh::CheckReturnSearchPanelFilter() {
  if (!FSearchState->FLastDataSet) return;
  if (FSearchState->FLastDataSet != LinkDataSet() || !FSearchState->FLastDataSet->Active()) ReturnSearchPanelFilter();
}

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

void TCustomDBGridEh::SearchFilterEvent(TDataSet* DataSet, bool& Accept) {
  // The dataset's own filter, when it was on, decides first.
  if (FSearchState->FLastFilterPanelEvent && FSearchState->FLastFiltered) {
    FSearchState->FLastFilterPanelEvent(DataSet, Accept);
    if (!Accept) return;
  }
  Accept = false;
  TDBGridEhSelection* sel = FSearchState->FSearchFilterSelection.get();
  // Rows selected when the search started: only they are searched.
  if (sel && sel->SelectionType() == gstRecordBookmarks && sel->Rows()->IndexOf(DataSet->Bookmark()) < 0) return;
  std::vector<TColumnEh*> columns;
  if (sel && sel->SelectionType() == gstColumns) {
    columns = sel->Columns()->List();
  } else {
    for (int c = 0; c < VisibleColumnCount(); ++c) columns.push_back(VisibleColumn(c));
  }
  const String pattern = AnsiUpperCase(FSearchState->FSearchFilter);
  for (TColumnEh* col : columns) {
    const String text = AnsiUpperCase(SearchFilterColumnText(col, LinkDataSet()));
    if (pattern.isEmpty() ? text.isEmpty() : text.contains(pattern)) {
      Accept = true;
      return;
    }
  }
}

bool TCustomDBGridEh::SearchEditorMode() { return FSearchState->FSearchEditorMode; }
const String& TCustomDBGridEh::SearchFilter() const { return FSearchState->FSearchFilter; }
bool TCustomDBGridEh::SearchFilterActive() const { return FSearchState->FLastDataSet != nullptr; }

// ---- the part ----

TDBGridSearchStateEh::TDBGridSearchStateEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}

TDBGridSearchStateEh::~TDBGridSearchStateEh() = default;
