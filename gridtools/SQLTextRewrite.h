#pragma once
// Server-side filtering and sorting by rewriting the SQL text a dataset keeps
// in one of its published properties (a query's SQL, another dataset's
// CommandText), then re-opening it. Two lines of the text are rewritten:
//
//   ...
//   WHERE
//   1=1 AND 1=1           <- the filter line: it begins with SQLFilterMarker
//   ORDER BY id DESC      <- the sort line: it begins with ORDER BY
//
// Filtering replaces the filter line with the marker + " (" + the grid's
// conditions + ")" ("1=1" without any), sorting replaces the ORDER BY line
// (or adds one at the end) with the sort-marked columns by field number. A
// text without a filter line is never filtered on the server.
//
// When the dataset can't be opened again with the rewritten text, the
// previous text is put back and the dataset re-opened with it as it was, and
// then the error goes on to the caller: the list stays usable.

#include "gridfilter/FilterBuilders.h"
#include "gridfilter/GridFeaturesState.h"
#include "platform/rtl/Types.h"

#include <vector>

class TDataSet;
class TStrings;

// The marker text of the filter line; programs may assign it (the
// application assigns "1=1 AND").
extern String SQLFilterMarker;

// ---- the line rewrites, as pure functions of the lines -----------------------------
// The first line that begins with Marker (ASCII letters compared without
// case), -1 when none.
int FindSQLFilterLine(const TStrings& Lines, const String& Marker);
// Replaces the filter line with Marker + " (" + FilterText + ")", FilterText
// "1=1" when empty. False (and nothing changed) without a filter line.
bool ReplaceSQLFilterLine(TStrings& Lines, const String& Marker, const String& FilterText);
// Replaces the first line that begins with ORDER BY (ASCII letters without
// case) with OrderByLine; without one, the last line when it is empty, else
// a line added at the end.
void ReplaceOrderByLine(TStrings& Lines, const String& OrderByLine);
// "ORDER BY 2 DESC, 7" for the sort-marked fields of DataSet: by field
// number, or by name with UseFieldName; a lookup field sorts by its key
// fields; a field the dataset does not have (or has no number for) gives no
// entry. Empty without entries.
String BuildOrderByLine(const std::vector<TSortMarkedFieldEh>& Fields, TDataSet* DataSet, bool UseFieldName);

// ---- the SQL property ----------------------------------------------------------------
// Whether DataSet has a published property SQLPropName holding SQL text (a
// string, or a string list), and its text.
bool IsDataSetHaveSQLLikeProp(TDataSet* DataSet, const String& SQLPropName, String& SQLText);
// Writes the text back into that property.
void SetDataSetSQLLikeProp(TDataSet* DataSet, const String& SQLPropName, const String& SQLText);

// ---- applying a grid's filter and sort -------------------------------------------------
// Writes the grid's conditions into the filter line (SQL builder, the given
// date literals, field origins, IS NULL) and, when IsReopen, opens the
// dataset again. Raises "<class> is not SQL based dataset".
void ApplyFilterSQLBasedDataSet(const TDBGridFeaturesStateEh& Grid, TDataSet* DataSet,
                                TDateValueToSQLStringProcEh DateValueToSQLString, const String& SQLPropName,
                                bool IsReopen);
// Writes the grid's sort-marked columns into the ORDER BY line and, when
// IsReopen, opens the dataset again.
void ApplySortingForSQLBasedDataSet(const TDBGridFeaturesStateEh& Grid, TDataSet* DataSet, bool UseFieldName,
                                    bool IsReopen, const String& SQLPropName);
