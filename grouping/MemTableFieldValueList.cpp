#include "grouping/MemTableFieldValueList.h"

#include "grouping/MemTableDataSet.h"
#include "grouping/MemTableView.h"
#include "platform/data/FilterExpr.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>

TMemTableFieldValueListEh::TMemTableFieldValueListEh(TMemTableDataSetEh* DataSet, const String& FieldName)
    : FDataSet(DataSet), FFieldName(FieldName), FValues(std::make_unique<TStringList>()) {
  FValues->SetSorted(true);
  FValues->SetDuplicates(dupIgnore);
}

TMemTableFieldValueListEh::~TMemTableFieldValueListEh() {
  if (FDataSet) FDataSet->DetachValueList(this);
}

void TMemTableFieldValueListEh::DataSetGone() {
  FDataSet = nullptr;
  FValues->Clear();
  FObsolete = false;
}

void TMemTableFieldValueListEh::SetFilter(const String& Filter) {
  if (Filter == FFilter) return;
  FFilter = Filter;
  FObsolete = true;
}

TStrings* TMemTableFieldValueListEh::GetValues() {
  if (!FObsolete || !FDataSet) return FValues.get();
  FValues->Clear();
  TField* field = FDataSet->Active() ? FDataSet->FindField(FFieldName) : nullptr;
  if (!field) return FValues.get();
  // Every record of the table, the view's filter or not, read as an instant
  // read: the cursor and a pending edit stay as they are.
  TRecordsListEh* list = FDataSet->RecordsList();
  TRecordBuffer& buf = FDataSet->FView->Scratch;
  // Read before the records: a filter that cannot be read lists nothing.
  std::unique_ptr<TFilterExpression> filter;
  if (!FFilter.trimmed().isEmpty())
    filter = std::make_unique<TFilterExpression>(FFilter, FDataSet->FilterOptions());
  TUpdateLock lock(FValues.get());
  auto back = ScopeExit([this] { FDataSet->RestoreReadBuffer(); });
  for (int i = 0; i < list->Count(); ++i) {
    TMemoryRecordEh* rec = list->Rec(i);
    if (rec->UpdateStatus() == usDeleted) continue;
    FDataSet->FillBuffer(buf, rec, -1);
    FDataSet->SetReadBuffer(&buf);
    if (filter && !filter->Evaluate(FDataSet)) continue;
    FValues->Add(field->AsString());
  }
  FObsolete = false;
  return FValues.get();
}

RTL_CLASS_IMPL(TMemTableFieldValueListEh)
