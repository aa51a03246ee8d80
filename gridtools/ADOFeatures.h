#pragma once
// The dataset features of the ADO datasets: a query's SQL and another ADO
// dataset's CommandText are rewritten for server-side filtering and sorting
// (SQLTextRewrite.h), with date literals in the dialect of the connection's
// server; a grid that sorts locally sorts the records in memory (the
// dataset's Sort).
//
// The registry makes these registrations when it starts, in this order:
//   TADOQuery          TADOSQLDatasetFeaturesEh
//   TCustomADODataSet  TADOCommandTextDatasetFeaturesEh
// so a TADOQuery (and its descendants) rewrites its SQL, a TADOTable or a
// TADODataSet its CommandText.

#include "gridtools/DatasetFeatures.h"

class TCustomADODataSet;

// The kind of server whose date literals a dataset's filters use: "MSSQL"
// for the providers SQLOLEDB and SQLNCLI, "MYSQL" for the ODBC provider with
// a MySQL or MariaDB driver, "MSACCESS" for anything else and without a
// connection.
String ADODataSetDriverName(TCustomADODataSet* DataSet);
// DateValueToDataBaseSQLString for the dataset's kind of server.
String DateValueToADOSQLStringProc(TDataSet* DataSet, const Variant& Value);

class TADOSQLDatasetFeaturesEh : public TSQLDatasetFeaturesEh {
  RTL_CLASS(TADOSQLDatasetFeaturesEh, TSQLDatasetFeaturesEh)
 public:
  TADOSQLDatasetFeaturesEh();

  // "= NULL" in a local filter, IS NULL on the server.
  TNullComparisonSyntaxEh NullComparisonSyntax(TObject* AGrid, TDataSet* DataSet) override;
  // A grid that sorts locally sorts the dataset's records in memory.
  void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override;
  // The dataset's Sort becomes BuildSortingString (cleared when empty).
  void SortDataInADODataSet(TObject* Grid, TCustomADODataSet* DataSet);
};

class TADOCommandTextDatasetFeaturesEh : public TCommandTextDatasetFeaturesEh {
  RTL_CLASS(TADOCommandTextDatasetFeaturesEh, TCommandTextDatasetFeaturesEh)
 public:
  TADOCommandTextDatasetFeaturesEh();

  TNullComparisonSyntaxEh NullComparisonSyntax(TObject* AGrid, TDataSet* DataSet) override;
  void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override;
  void SortDataInADODataSet(TObject* Grid, TCustomADODataSet* DataSet);
};

// The registrations of the start (made once, by the registry).
void RegisterADODatasetFeaturesEh();
