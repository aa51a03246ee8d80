#pragma once
// IMemTableEh: what a dataset that holds an in-memory table can offer the
// data-aware controls beyond the dataset interface. A dataset offers it by
// deriving from it as well as from TDataSet; the controls find it with
// dynamic_cast and fall back on walking the dataset when it is absent.
//
//   if (auto* Table = dynamic_cast<IMemTableEh*>(DataSet)) {
//     Table->FetchRecords(-1);
//     TAggrResultsEh Results;
//     Table->GetAggregatesValues("amount", TAggrFunctionsEh{agfSumEh}, Results);
//   }

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <array>

// The aggregate functions of GetAggregatesValues, in the order of its results.
enum TAggrFunctionEh { agfSumEh, agfCountEh, agfAvgEh, agfMinEh, agfMaxEh };
using TAggrFunctionsEh = TSet<TAggrFunctionEh>;
// One result per function, indexed by TAggrFunctionEh; Null where a function
// was not asked for or has no value (no records).
using TAggrResultsEh = std::array<Variant, 5>;

class IMemTableEh {
 public:
  virtual ~IMemTableEh() = default;
  // Makes Count more records of the source available (-1: all of them);
  // returns the number fetched.
  virtual int FetchRecords(int Count) = 0;
  // The aggregates of the field FieldName over the records of the table's
  // current view, for the functions in Functions.
  virtual void GetAggregatesValues(const String& FieldName, TAggrFunctionsEh Functions, TAggrResultsEh& Results) = 0;
};
