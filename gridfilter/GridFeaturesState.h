#pragma once
// What the dataset features read of a data grid when they apply its sorting
// and filtering to a dataset: the grid's dataset, whether it filters and
// sorts locally, its sort-marked columns and the parsed filter condition of
// each column. The grid offers it through IDBGridFeaturesSourceEh and only
// fills the description; the features decide what to make of it.
//
//   class TCustomDBGridEh : public ..., public IDBGridFeaturesSourceEh {
//     void GetDataSetFeaturesState(TDBGridFeaturesStateEh& State) const override {
//       State.DataSet = ...;                                  // the data source's dataset
//       State.FilterLocal = STFilter()->Local();
//       AddColumnFiltersToFeaturesState(Columns(), State);    // grid/STFilter.h
//       for (each sort-marked column) State.SortMarkedColumns.push_back(...);
//     }
//   };
//
// The operations of the features (DatasetFeatures.h) take the grid as the
// Sender object they are given, and do nothing for a Sender that offers no
// description.

#include "gridfilter/STFilterExpression.h"
#include "platform/rtl/Types.h"

#include <vector>

class TDataSet;
class TObject;

// One sort-marked column.
struct TSortMarkedFieldEh {
  // The column's FieldName. A lookup field sorts by its key fields.
  String FieldName;
  // The behaviour object's sort order for the column title's sort marker is
  // descending.
  bool Descending = false;
};

// The filter condition of one column that has a field.
struct TSTFieldFilterEh {
  // The name the condition applies to: the column filter's filter field
  // name (its DataField, a lookup field's key fields, the key field names of
  // the column's lookup settings, else the column's FieldName).
  String FieldName;
  // The Origin of the column's field when the column filter names no
  // DataField of its own, else empty; the SQL rewrite writes it instead of
  // the name when it is set.
  String FieldOrigin;
  // The parsed condition, its operands already turned into key values for
  // lookup columns.
  TSTFilterExpressionEh Expression;
};

struct TDBGridFeaturesStateEh {
  // The dataset of the grid's data source; nullptr without a data source or
  // a dataset.
  TDataSet* DataSet = nullptr;
  // The grid's STFilter.Local: filter through the dataset's own Filter.
  bool FilterLocal = false;
  // The grid's SortLocal: sort the records in memory.
  bool SortLocal = false;
  // The sort-marked columns in marking order, without gaps: a column whose
  // place in the marking order is empty is simply not listed.
  std::vector<TSortMarkedFieldEh> SortMarkedColumns;
  // The columns that have a field, visible or not, in collection order.
  std::vector<TSTFieldFilterEh> ColumnFilters;
};

// Implemented by the data grid.
class IDBGridFeaturesSourceEh {
 public:
  virtual ~IDBGridFeaturesSourceEh() = default;
  virtual void GetDataSetFeaturesState(TDBGridFeaturesStateEh& State) const = 0;
};

// The description of Sender when it is a grid that offers one.
bool GetDBGridFeaturesState(TObject* Sender, TDBGridFeaturesStateEh& State);
