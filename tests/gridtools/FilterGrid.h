#pragma once
// A record-view grid that offers its columns' filters and its sort marks to
// the dataset features as the data grid does: the grid filter settings
// (STFilter), the plain answers about the filter row, and a count of the
// filters it was asked to apply.

#include "grid/DBAxisGridView.h"
#include "grid/GridFeaturesState.h"
#include "grid/STFilter.h"
#include "platform/data/DataSet.h"

#include <memory>
#include <utility>
#include <vector>

class TFilterGridEh : public TDBAxisGridEh, public IDBGridFeaturesSourceEh, public ISTFilterGridEh {
  RTL_CLASS(TFilterGridEh, TDBAxisGridEh)
 public:
  explicit TFilterGridEh(TComponent* AOwner)
      : TDBAxisGridEh(AOwner), FSTFilter(std::make_unique<TSTDBGridEhFilter>(this)) {}

  TSTDBGridEhFilter* STFilter() const { return FSTFilter.get(); }

  // A declared column showing FieldName.
  TBaseColumnEh* AddColumn(const String& FieldName) {
    auto* c = static_cast<TBaseColumnEh*>(AxisBars()->Add());
    c->SetFieldName(FieldName);
    return c;
  }
  TBaseColumnEh* Col(const String& FieldName) const {
    for (int i = 0; i < AxisBars()->Count(); ++i)
      if (AxisBars()->Items(i)->FieldName() == FieldName) return static_cast<TBaseColumnEh*>(AxisBars()->Items(i));
    return nullptr;
  }

  // The sort markers of the titles, in marking order: column and
  // descending.
  std::vector<std::pair<TBaseColumnEh*, bool>> SortMarks;
  int AppliedFilters = 0;

  TSTDBGridEhFilter* GridSTFilter() override { return FSTFilter.get(); }
  void SetDataFilter() override { ++AppliedFilters; }

  void GetDataSetFeaturesState(TDBGridFeaturesStateEh& State) const override {
    State.DataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    State.FilterLocal = FSTFilter->Local();
    AddColumnFiltersToFeaturesState(AxisBars(), State);
    for (const auto& [column, descending] : SortMarks)
      State.SortMarkedColumns.push_back({column->FieldName(), descending});
  }

 private:
  std::unique_ptr<TSTDBGridEhFilter> FSTFilter;
};
