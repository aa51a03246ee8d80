#pragma once
// Messages of the grid tools: the errors of the dataset features, raised
// with RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<Exception>(SNotSQLBasedDataSet, DataSet->ClassName());
//
// The filter messages of the grid's filter row are the grid library's
// (grid/GridConsts.h).

#include "grid/GridConsts.h"

// ---- dataset features ----------------------------------------------------------------
constexpr char SNotSQLBasedDataSet[] = "%1 is not SQL based dataset";
constexpr char SSQLFeaturesLocalSort[] = "TSQLDatasetFeaturesEh can not sort data in dataset \"%1\" in local mode";
