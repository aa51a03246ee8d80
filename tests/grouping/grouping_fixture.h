#pragma once
// The orders fixture of the grouping tests: 20 repair orders in an
// in-memory table dataset, and a grid sink that stands in for the grid: it
// shows the dataset's fields as columns, hears the table's view changes and
// hands them to the grouping settings, and counts what it is told.
//
//   TOrdersFixture F;                          // 20 orders, open
//   auto* Level = F.Groups.GroupLevels()->Add();
//   Level->SetColumn(F.Column("status"));
//   F.Groups.SetActive(true);
//   F.Tree()->RebuildDataTreeEx();

#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

// A grid column: the name of the field it shows.
class TFakeColumn : public TPersistent {
 public:
  explicit TFakeColumn(const String& AFieldName) : FieldName(AFieldName) {}
  String FieldName;
};

class TFakeGridSink : public IGridDataGroupsHostEh, public IMemTableViewReceiverEh {
 public:
  explicit TFakeGridSink(TMemTableDataSetEh* ADataSet) : DataSet(ADataSet) {
    for (int i = 0; i < DataSet->FieldCount(); ++i)
      Columns.push_back(std::make_unique<TFakeColumn>(DataSet->Fields().Fields(i)->FieldName()));
    DataSet->RegisterEventReceiver(this);
  }
  ~TFakeGridSink() override { DataSet->UnregisterEventReceiver(this); }

  TFakeColumn* Column(const String& FieldName) const {
    for (const auto& c : Columns)
      if (c->FieldName == FieldName) return c.get();
    return nullptr;
  }

  TDataSet* DataGroupsDataSet() override { return DataSet; }
  IMemTableEh* DataGroupsMemTable() override { return DataSet; }
  TField* DataGroupsColumnField(TPersistent* Column) override {
    return DataSet->FindField(static_cast<TFakeColumn*>(Column)->FieldName);
  }
  int DataGroupsColumnCount() override { return int(Columns.size()); }
  TPersistent* DataGroupsColumn(int Index) override { return Columns.at(size_t(Index)).get(); }
  void DataGroupsVisibleChanged() override { ++VisibleChanges; }
  bool DataGroupFooterAggregateValue(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue,
                                     TGroupDataTreeNodeEh* Node) override {
    return OnAggregate && OnAggregate(Item, AValue);
  }

  void MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) override {
    if (Groups) Groups->ViewDataEvent(RowNum, Event, OldRowNum);
  }

  TMemTableDataSetEh* DataSet;
  TGridDataGroupsEh* Groups = nullptr;
  std::vector<std::unique_ptr<TFakeColumn>> Columns;
  int VisibleChanges = 0;
  std::function<bool(TGridDataGroupFooterColumnItemEh*, Variant&)> OnAggregate;
};

// Orders: id, status, master, amount. Statuses: Open 12, Closed 5,
// Waiting 3; masters Anna, Boris, Vera.
inline std::unique_ptr<TMemTableDataSetEh> MakeOrders() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("status", ftWideString, 20);
  ds->FieldDefs().Add("master", ftWideString, 20);
  ds->FieldDefs().Add("amount", ftFloat);
  ds->Open();
  const char* statuses[20] = {"Open",   "Closed", "Open",    "Waiting", "Open",   "Open", "Closed",
                              "Open",   "Open",   "Waiting", "Closed",  "Open",   "Open", "Open",
                              "Closed", "Open",   "Waiting", "Open",    "Closed", "Open"};
  const char* masters[3] = {"Anna", "Boris", "Vera"};
  for (int i = 0; i < 20; ++i) {
    TMemoryRecordEh* rec = ds->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, i + 1);
    rec->SetDataValue(1, dvvValueEh, statuses[i]);
    rec->SetDataValue(2, dvvValueEh, masters[(i * 7) % 3]);
    rec->SetDataValue(3, dvvValueEh, double(100 * (i + 1)));
    rec->Post();
  }
  return ds;
}

struct TOrdersFixture {
  TOrdersFixture() : Orders(MakeOrders()), Sink(Orders.get()), Groups(&Sink) { Sink.Groups = &Groups; }

  TFakeColumn* Column(const String& FieldName) const { return Sink.Column(FieldName); }
  TGridGroupDataTreeEh* Tree() const { return Groups.GroupDataTree(); }
  TGridDataGroupLevelEh* AddLevel(const String& FieldName) {
    TGridDataGroupLevelEh* level = Groups.GroupLevels()->Add();
    level->SetColumn(Column(FieldName));
    return level;
  }
  // Groups by the fields given, active, built.
  void GroupBy(std::initializer_list<const char*> FieldNames) {
    for (const char* name : FieldNames) AddLevel(name);
    Groups.SetActive(true);
    Tree()->RebuildDataTreeEx();
  }
  // A footer of the settings, visible, with ValueType on the item of Field.
  TGridDataGroupFooterEh* AddFooter(const String& FieldName, TGroupFooterValueTypeEh ValueType,
                                    TGridDataGroupFootersEh* Footers = nullptr) {
    TGridDataGroupFooterEh* footer = (Footers ? Footers : Groups.Footers())->Add();
    footer->SetVisible(true);
    footer->ColumnItems()->Items(Orders->FieldByName(FieldName)->Index())->SetValueType(ValueType);
    return footer;
  }

  TOwnedPtr<TMemTableDataSetEh> Orders;
  TFakeGridSink Sink;
  TGridDataGroupsEh Groups;
};
