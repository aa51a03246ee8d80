#pragma once
// TDatasetFieldValueListEh: the sorted distinct texts of one field over all
// records of a dataset, as the grid's filter row offers them in its value
// drop-down. The list is rebuilt lazily: a change of field, data source or
// dataset, and the dataset's data-set, property, field-list and state changes
// only mark it obsolete; the next Values() walks the dataset once.
//
//   auto list = std::make_shared<TDatasetFieldValueListEh>();
//   list->SetDataSet(Orders);
//   list->SetFieldName("status");
//   TStrings* values = list->Values();     // each text once, Null as ''
//
// The walk leaves the dataset where it stood (by bookmark) with its controls
// disabled meanwhile, and waits while the dataset is being edited (the list
// keeps what it had and stays obsolete), so that it never posts or cancels a
// user's pending edit. A filter (the dataset Filter syntax, FilterExpr.h)
// leaves out the records it does not pass. Consumers hold it through IMemTableDataFieldValueListEh
// (platform/data/MemTableEh.h; shared ownership), as they hold the list an
// in-memory table hands out.

#include "controls/DataSetFieldValues.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TDatasetFieldValueListEh : public TInterfacedObject, public IMemTableDataFieldValueListEh {
  RTL_CLASS(TDatasetFieldValueListEh, TInterfacedObject)
 public:
  TDatasetFieldValueListEh();
  ~TDatasetFieldValueListEh() override;

  bool CaseSensitive() const { return FValues->CaseSensitive(); }
  void SetCaseSensitive(bool Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // An outside data source (the grid's).
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  // A dataset given directly (through the list's own data source).
  TDataSet* DataSet() const { return FDataSource->DataSet(); }
  void SetDataSet(TDataSet* Value);
  TStrings* Values() { return GetValues(); }
  bool Obsolete() const { return FDataObsoleted; }

  TStrings* GetValues() override;
  // Lists the values of the records that pass Filter alone ('' for all).
  void SetFilter(const String& Filter) override;
  const String& Filter() const { return FFilter; }

 protected:
  virtual void DataSetEvent(TDataEvent Event, NativeInt Info);
  void RefreshValues();

 private:
  TOwnedPtr<TStringList> FValues;
  bool FDataObsoleted = false;
  String FFieldName;
  String FFilter;
  TOwnedPtr<TDataLinkEh> FDataLink;
  TOwnedPtr<TDataSource> FDataSource;
};
