// The ADO dataset features and the kind of server of an ADO dataset.

#include "gridtools/ADOFeatures.h"

#include "platform/ado/ADODataSet.h"
#include "platform/ado/ConnectionString.h"

namespace {

// When the features state can't be had, the answer is false and the caller takes the server's
// route; FilterLocal is read only after the call has filled the record.
bool GridFiltersLocally(TObject* AGrid) {
  TDBGridFeaturesStateEh grid;
  return GetDBGridFeaturesState(AGrid, grid) && grid.FilterLocal;
}

bool GridSortsLocally(TObject* Sender) {
  TDBGridFeaturesStateEh grid;
  return GetDBGridFeaturesState(Sender, grid) && grid.SortLocal;
}

// Callers pass the result of a dynamic_cast, so a dataset of another kind arrives as null and
// nothing is sorted.
void SortInMemory(TDatasetFeaturesEh* Features, TObject* Grid, TCustomADODataSet* DataSet) {
  if (DataSet) DataSet->SetSort(Features->BuildSortingString(Grid, DataSet));
}

}  // namespace

String ADODataSetDriverName(TCustomADODataSet* DataSet) {
  TADOConnection* connection = DataSet ? DataSet->Connection() : nullptr;
  if (!connection) return QStringLiteral("MSACCESS");
  // The provider is matched by its start, so a version suffix does no harm: "SQLOLEDB.1" gives
  // MSSQL.
  const String provider = connection->Provider();
  if (provider.startsWith(QLatin1String("SQLOLEDB")) || provider.startsWith(QLatin1String("SQLNCLI")))
    return QStringLiteral("MSSQL");
  if (provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive)) {
    // For ODBC the driver's name sits in the ODBC string nested within the ADO connection string,
    // so that string is taken out first and then parsed. DRIVER={MySQL ODBC 8.0 Driver} contains
    // "MySQL" and gives MYSQL; a driver matching neither name falls through to MSACCESS.
    const String driver = ConnectionStringValue(
        ParseODBCConnectionString(ODBCConnectionString(connection->ConnectionString())), QStringLiteral("DRIVER"));
    if (driver.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) ||
        driver.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive))
      return QStringLiteral("MYSQL");
  }
  return QStringLiteral("MSACCESS");
}

String DateValueToADOSQLStringProc(TDataSet* DataSet, const Variant& Value) {
  // A dataset that isn't an ADO one becomes null in the cast, and its dates are written in the
  // MSACCESS form.
  return DateValueToDataBaseSQLString(ADODataSetDriverName(dynamic_cast<TCustomADODataSet*>(DataSet)), Value);
}

TADOSQLDatasetFeaturesEh::TADOSQLDatasetFeaturesEh() {
  SetDateValueToSQLString(DateValueToADOSQLStringProc);
  SetSupportsLocalLike(true);
}

TNullComparisonSyntaxEh TADOSQLDatasetFeaturesEh::NullComparisonSyntax(TObject* AGrid, TDataSet* DataSet) {
  return GridFiltersLocally(AGrid) ? ncsAsEqualToNullEh : ncsAsIsNullEh;
}

void TADOSQLDatasetFeaturesEh::ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) {
  // The grid's own setting picks the route. Sorting in memory has no use for IsReopen; the
  // inherited route gets it unchanged.
  if (GridSortsLocally(Sender))
    SortDataInADODataSet(Sender, dynamic_cast<TCustomADODataSet*>(DataSet));
  else
    TSQLDatasetFeaturesEh::ApplySorting(Sender, DataSet, IsReopen);
}

void TADOSQLDatasetFeaturesEh::SortDataInADODataSet(TObject* Grid, TCustomADODataSet* DataSet) {
  SortInMemory(this, Grid, DataSet);
}

TADOCommandTextDatasetFeaturesEh::TADOCommandTextDatasetFeaturesEh() {
  SetDateValueToSQLString(DateValueToADOSQLStringProc);
  SetSupportsLocalLike(true);
}

TNullComparisonSyntaxEh TADOCommandTextDatasetFeaturesEh::NullComparisonSyntax(TObject* AGrid, TDataSet* DataSet) {
  return GridFiltersLocally(AGrid) ? ncsAsEqualToNullEh : ncsAsIsNullEh;
}

void TADOCommandTextDatasetFeaturesEh::ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) {
  // Same choice as in TADOSQLDatasetFeaturesEh, but the server route here is the one that rewrites
  // CommandText.
  if (GridSortsLocally(Sender))
    SortDataInADODataSet(Sender, dynamic_cast<TCustomADODataSet*>(DataSet));
  else
    TCommandTextDatasetFeaturesEh::ApplySorting(Sender, DataSet, IsReopen);
}

void TADOCommandTextDatasetFeaturesEh::SortDataInADODataSet(TObject* Grid, TCustomADODataSet* DataSet) {
  SortInMemory(this, Grid, DataSet);
}

void RegisterADODatasetFeaturesEh() {
  RegisterDatasetFeaturesEh(TADOSQLDatasetFeaturesEh::StaticClass(), TADOQuery::StaticClass());
  RegisterDatasetFeaturesEh(TADOCommandTextDatasetFeaturesEh::StaticClass(), TCustomADODataSet::StaticClass());
}

RTL_CLASS_IMPL(TADOSQLDatasetFeaturesEh)
RTL_CLASS_IMPL(TADOCommandTextDatasetFeaturesEh)
