#pragma once
// The data grid with helpers for the filter tests: declared columns by field
// name, sort markers set in marking order, and a count of the filters it
// was asked to apply (which it keeps to itself).

#include "grid/DBGridEh.h"
#include "platform/rtl/Exception.h"

#include <utility>
#include <vector>

class TFilterGridEh : public TDBGridEh {
  RTL_CLASS(TFilterGridEh, TDBGridEh)
 public:
  explicit TFilterGridEh(TComponent* AOwner) : TDBGridEh(AOwner) {
    SetOptionsEh(OptionsEh() + dghMultiSortMarking);
  }

  // A declared column showing FieldName.
  TColumnEh* AddColumn(const String& FieldName) {
    TColumnEh* c = Columns()->Add();
    c->SetFieldName(FieldName);
    return c;
  }
  TColumnEh* Col(const String& FieldName) const {
    for (int i = 0; i < Columns()->Count(); ++i)
      if (Column(i)->FieldName() == FieldName) return Column(i);
    return nullptr;
  }
  // The titles' sort markers, in marking order: field name and descending.
  void SetSortMarks(const std::vector<std::pair<TColumnEh*, bool>>& Marks) {
    for (int i = 0; i < Columns()->Count(); ++i) Column(i)->Title()->SetSortMarker(smNoneEh);
    for (const auto& [column, descending] : Marks) column->Title()->SetSortMarker(descending ? smDownEh : smUpEh);
  }

  int AppliedFilters = 0;
  // Set to make applying a filter fail as a server refusing the statement does.
  bool RefuseFilters = false;
  void ApplyFilter() override {
    ++AppliedFilters;
    if (RefuseFilters) throw Exception(QStringLiteral("Unknown column 'brand' in 'WHERE'"));
  }
};
