/*
 * Collects the distinct texts of one field over a dataset's records into a sorted list. Setters
 * and dataset events only mark the list obsolete; GetValues does the walk when the list is next
 * asked for. The dataset is reached through a data link, attached either to a caller's data source
 * or to the object's own.
 */
#include "controls/DatasetFieldValueList.h"

#include "platform/data/FilterExpr.h"
#include "platform/rtl/ScopeGuard.h"

TDatasetFieldValueListEh::TDatasetFieldValueListEh()
    : FValues(std::make_unique<TStringList>()),
      FDataLink(std::make_unique<TDataLinkEh>()),
      FDataSource(std::make_unique<TDataSource>(nullptr)) {
  // Duplicates are ignored only in a sorted list, so both settings are needed: values b, a, b end
  // up as a, b.
  FValues->SetSorted(true);
  FValues->SetDuplicates(dupIgnore);
  FDataLink->OnDataEvent = [this](TDataEvent Event, NativeInt Info) { DataSetEvent(Event, Info); };
}

TDatasetFieldValueListEh::~TDatasetFieldValueListEh() {
  // The callback goes first, so that detaching the link and source cannot call back into an object
  // being destroyed.
  FDataLink->OnDataEvent = nullptr;
  FDataLink->SetDataSource(nullptr);
  FDataSource->SetDataSet(nullptr);
}

void TDatasetFieldValueListEh::SetCaseSensitive(bool Value) {
  if (Value == FValues->CaseSensitive()) return;
  FValues->SetCaseSensitive(Value);
  // Values that now count as one (or two) must be listed again.
  FDataObsoleted = true;
}

void TDatasetFieldValueListEh::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  FDataObsoleted = true;
}

void TDatasetFieldValueListEh::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  FDataObsoleted = true;
  FDataLink->SetDataSource(Value);
}

void TDatasetFieldValueListEh::SetDataSet(TDataSet* Value) {
  // The detour through nullptr makes the link change its source each time, so a call marks the
  // list obsolete even when the dataset is the same.
  SetDataSource(nullptr);
  SetDataSource(FDataSource.get());
  if (Value != FDataSource->DataSet()) {
    FDataObsoleted = true;
    FDataSource->SetDataSet(Value);
  }
}

void TDatasetFieldValueListEh::SetFilter(const String& Filter) {
  if (Filter == FFilter) return;
  FFilter = Filter;
  FDataObsoleted = true;
}

TStrings* TDatasetFieldValueListEh::GetValues() {
  // The same list object is refilled in place, and it stays owned by this object.
  if (FDataObsoleted) RefreshValues();
  return FValues.get();
}

void TDatasetFieldValueListEh::DataSetEvent(TDataEvent Event, NativeInt Info) {
  switch (Event) {
    case deDataSetChange:
    case dePropertyChange:
    case deFieldListChange:
    case deUpdateState:  // opened, closed, or an edit ended
      FDataObsoleted = true;
      break;
    default: break;
  }
}

void TDatasetFieldValueListEh::RefreshValues() {
  TDataSet* ds = FDataLink->DataSet();
  // Walking would post or cancel the user's pending edit: the list keeps
  // what it has until the edit ends.
  if (FDataLink->Active() && ds && IsEditModeState(ds->State())) return;
  FValues->Clear();
  if (!FDataLink->Active() || !ds) return;
  TField* field = ds->FindField(FFieldName);
  if (!field) return;
  std::unique_ptr<TFilterExpression> filter;
  if (!FFilter.trimmed().isEmpty()) filter = std::make_unique<TFilterExpression>(FFilter, ds->FilterOptions());
  {
    // Locals are undone in reverse order: the list is unlocked, the record restored, and only then
    // are controls enabled again. This also holds when the filter raises.
    TControlsDisabled quiet(ds);
    const TBookmark bookmark = ds->GetBookmark();
    auto back = ScopeExit([&] {
      if (!bookmark.isEmpty() && ds->BookmarkValid(bookmark)) ds->GotoBookmark(bookmark);
    });
    TUpdateLock lock(FValues.get());
    ds->First();
    while (!ds->Eof()) {
      if (!filter || filter->Evaluate(ds)) FValues->Add(field->AsString());
      ds->Next();
    }
  }
  // Set after the block has closed, so that change events caused by the walk or its clean-up don't
  // leave the fresh list marked obsolete.
  FDataObsoleted = false;
}

RTL_CLASS_IMPL(TDatasetFieldValueListEh)
