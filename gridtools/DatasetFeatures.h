#pragma once
// Dataset features: the per-dataset-class object that applies a grid's
// sorting and filtering to a dataset, and the registry that finds it.
//
// A grid never sorts, filters or searches its dataset itself: its behaviour
// object asks GetDatasetFeaturesForDataSet for the object registered for the
// nearest registered ancestor of the dataset's class and calls it with the
// grid as Sender. The grid describes its sort markers and column filters
// through IDBGridFeaturesSourceEh (GridFeaturesState.h).
//
//   if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet))
//     f->ApplyFilter(Grid, DataSet, DataSet->Active());
//
// Registered at start: TADOQuery with TADOSQLDatasetFeaturesEh (SQL text
// rewrite of its SQL) and TCustomADODataSet with
// TADOCommandTextDatasetFeaturesEh (rewrite of its CommandText), see
// ADOFeatures.h. Features objects are shared by every grid and live until
// the program ends. The data grid's behaviour object finds them through the
// lookup InstallDBGridEhDatasetFeatures installs at start.

#include "grid/AxisBarEditButtons.h"
#include "grid/DBGridParamsHost.h"
#include "gridfilter/FilterBuilders.h"
#include "gridfilter/GridFeaturesState.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Property.h"

class TColumnEh;
class TDataSet;
class TField;
class TMTDataFieldEh;
class TMTDataStructEh;
class TStrings;

// The operation of the simple text filter: TLSAutoFilterTypeEh of the
// grid's columns (lsftBeginsWithEh, lsftContainsEh).

class TDatasetFeaturesEh : public TObject {
  RTL_CLASS(TDatasetFeaturesEh, TObject)
 public:
  TDatasetFeaturesEh() = default;

  // The dataset class the object was registered for.
  TClass DataSetClass() const { return FDataSetClass; }
  void SetDataSetClass(TClass Value) { FDataSetClass = Value; }

  // The local sort list of the grid's sort-marked columns: "[date] DESC,
  // [model]"; a lookup field sorts by its key fields. Empty without marks.
  virtual String BuildSortingString(TObject* AGrid, TDataSet* DataSet);
  // Data and internal-calculated fields can be filtered.
  virtual bool CanFilterField(TField* Field);
  // The string-like fields the simple text filter searches.
  virtual bool CheckFieldForSimpleTextFilter(TField* Field);
  // The descriptor an in-memory table's structure builds for a field of a
  // dataset of this class: BuildAndCopyDataFieldForField here.
  virtual TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField);
  // "*".
  virtual String GetLikeWildcardForSeveralCharacters();
  virtual TNullComparisonSyntaxEh NullComparisonSyntax(TObject* AGrid, TDataSet* DataSet);
  // Nothing here.
  virtual void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen);
  // Sets the dataset's Filter to the text search of FilterText over
  // FieldNames (";" list; "" or "*" for every field that can be filtered):
  // "[name] like '*text*' ESCAPE '\'" for each string-like field, joined by
  // " OR ". The text matches as typed: its wildcards are escaped. An empty
  // FilterText clears the Filter and leaves Filtered as it is.
  virtual void ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames, TLSAutoFilterTypeEh Operation,
                                     const String& FilterText);
  // Nothing here.
  virtual void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen);
  // The grid's text search: DefaultLocateDatasetTextEh (grid/LocateDatasetText.h)
  // for a data grid (the tree range is not used); false for other senders.
  virtual bool LocateText(TObject* AGrid, const String& FieldName, const String& Text, TLocateTextOptionsEh AOptions,
                          TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                          TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut);
  // The find dialog (ExecuteDBGridEhFindDialogProc) for a TDBGridEh sender,
  // with Text and no field name; nothing for other senders.
  virtual void ExecuteFindDialog(TObject* Sender, const String& Text, const String& FieldName, bool Modal);
  // The values of a filter-row list: the grid's behaviour object's
  // StandardFillSTFilterListDataValues.
  virtual void FillSTFilterListDataValues(TObject* AGrid, TColumnEh* Column, TStrings* Items);

 private:
  TClass FDataSetClass = nullptr;
};

// The features of datasets that keep SQL text in a published property.
class TSQLDatasetFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TSQLDatasetFeaturesEh, TDatasetFeaturesEh)
 public:
  TSQLDatasetFeaturesEh() = default;

  // ORDER BY by field names instead of field numbers.
  RTL_PUBLIC_PROPERTY(bool, SortUsingFieldName, false, )
  // The property that holds the SQL text.
  RTL_PUBLIC_PROPERTY(String, SQLPropName, QStringLiteral("SQL"), )
  // Writes date-time values as SQL literals; nullptr: their text in quotes.
  TDateValueToSQLStringProcEh DateValueToSQLString() const { return FDateValueToSQLString; }
  void SetDateValueToSQLString(TDateValueToSQLStringProcEh Value) { FDateValueToSQLString = Value; }
  // The dataset's own Filter understands LIKE.
  RTL_PUBLIC_PROPERTY(bool, SupportsLocalLike, false, )

  // A local grid filter (STFilter.Local) goes to the dataset's Filter (which
  // is switched on even for an empty text); otherwise the filter line of
  // the SQL text is rewritten (SQLTextRewrite.h).
  void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) override;
  // Rewrites the ORDER BY line; raises for a grid that sorts locally.
  void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override;

 private:
  TDateValueToSQLStringProcEh FDateValueToSQLString = nullptr;
};

// The same over a dataset's CommandText.
class TCommandTextDatasetFeaturesEh : public TSQLDatasetFeaturesEh {
  RTL_CLASS(TCommandTextDatasetFeaturesEh, TSQLDatasetFeaturesEh)
 public:
  TCommandTextDatasetFeaturesEh();
};

// ---- the registry -----------------------------------------------------------------------
// Registers a features class (created through its class information) for a
// dataset class; a second registration of the same class name (any case)
// replaces the first. A nullptr dataset class registers nothing.
void RegisterDatasetFeaturesEh(TClass DatasetFeaturesClass, TClass DataSetClass);
// The features of the nearest registered ancestor of DataSetClass (itself
// first); on equal distance the earlier registration; nullptr when none.
TDatasetFeaturesEh* GetDatasetFeaturesForDataSetClass(TClass DataSetClass);
TDatasetFeaturesEh* GetDatasetFeaturesForDataSet(TDataSet* DataSet);

// ---- the data grid ----------------------------------------------------------------------
// Lets the data grid (TDBGridEh) reach the registered features: installs,
// through SetDBGridEhDatasetFeaturesProc, the lookup that answers for a
// dataset with a registered features object. Installed when the program
// starts; calling it again installs it again.
void InstallDBGridEhDatasetFeatures();
