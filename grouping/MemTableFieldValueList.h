#pragma once
// TMemTableFieldValueListEh: the sorted distinct texts of one field over
// every record of an in-memory table dataset (MemTableDataSet.h), as the
// grid's filter row offers them in its value drop-down. The dataset hands
// it out (GetFieldValueList) and marks it obsolete at every change of its
// table; the next GetValues reads the records again. A filter (the dataset
// Filter syntax, FilterExpr.h) leaves out the records it does not pass. The
// list may outlive its dataset: it is empty from then on.

#include "platform/data/MemTableEh.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TMemTableDataSetEh;
class TStringList;

class TMemTableFieldValueListEh : public TObject, public IMemTableDataFieldValueListEh {
  RTL_CLASS(TMemTableFieldValueListEh, TObject)
 public:
  TMemTableFieldValueListEh(TMemTableDataSetEh* DataSet, const String& FieldName);
  ~TMemTableFieldValueListEh() override;

  const String& FieldName() const { return FFieldName; }
  TMemTableDataSetEh* DataSet() const { return FDataSet; }
  bool Obsolete() const { return FObsolete; }
  void SetObsolete() { FObsolete = true; }
  // The dataset goes.
  void DataSetGone();

  // Each text once, Null as ''.
  TStrings* GetValues() override;
  // Lists the values of the records that pass Filter alone ('' for all).
  void SetFilter(const String& Filter) override;
  const String& Filter() const { return FFilter; }

 private:
  TMemTableDataSetEh* FDataSet;
  String FFieldName;
  String FFilter;
  TOwnedPtr<TStringList> FValues;
  bool FObsolete = true;
};
