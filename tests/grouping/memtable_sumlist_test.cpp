// The footer sum list over the in-memory table dataset asks the table for its
// aggregates; its results are those of the walk over an ordinary dataset of
// the same records.

#include "dbcontrols/DBSumList.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/Field.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/grouping/print_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

struct TSumFieldSpec {
  const char* Name;
  TFieldType Type;
};
const TSumFieldSpec kFields[] = {{"amount", ftCurrency}, {"price", ftFloat}, {"qty", ftInteger}};

std::vector<std::vector<Variant>> Payments() {
  const Variant none = Variant::Null();
  return {{12.5, 3.25, 2}, {none, 7.5, 5}, {0.1, none, none}, {100, 1.125, 1}, {7.3, 2, 3}};
}

// The producer with every operation over every field, and a record count.
struct TAllSums {
  TDBSumListProducer Producer{nullptr};
  TAllSums() {
    for (const TSumFieldSpec& f : kFields)
      for (TGroupOperation op : {goSum, goAvg, goCount}) Add(op, f.Name);
    Add(goCount, "");
  }
  void Add(TGroupOperation Op, const char* Field) {
    TDBSum* sum = Producer.SumCollection()->Add();
    sum->SetGroupOperation(Op);
    sum->SetFieldName(Field);
  }
  std::vector<Currency> Values() {
    std::vector<Currency> v;
    for (int i = 0; i < Producer.SumCollection()->Count(); ++i)
      v.push_back(Producer.SumCollection()->Items(i)->SumValue());
    return v;
  }
};

}  // namespace

TEST(MemTableSumList, ResultsOfTheWalk) {
  TTestDataSet walked;
  for (const TSumFieldSpec& f : kFields) walked.AddFieldDef(f.Name, f.Type);
  for (const auto& row : Payments()) walked.AddRecord(row);
  walked.Open();

  // The table's records come only when they are fetched: the sum list's
  // results show it asked the table.
  TMemTableDataSetEh table(nullptr);
  for (const TSumFieldSpec& f : kFields) table.FieldDefs().Add(f.Name, f.Type);
  table.Open();
  int fetches = 0;
  table.OnFetchRecords = [&](TMemTableDataSetEh* Sender, int Count, bool& ProviderEOF) {
    ++fetches;
    for (const auto& row : Payments()) {
      TMemoryRecordEh* rec = Sender->RecordsList()->NewRecord();
      for (size_t i = 0; i < row.size(); ++i) rec->SetDataValue(int(i), dvvValueEh, row[i]);
      rec->Post();
    }
    ProviderEOF = true;
  };
  table.SetProviderEOF(false);

  TAllSums overWalked, overTable;
  overWalked.Producer.SetDataSet(&walked);
  overTable.Producer.SetDataSet(&table);
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(overTable.Values(), overWalked.Values());
  EXPECT_EQ(overTable.Values().back(), Currency::FromInt(5));

  // The same after an edit and under the same filter.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&walked, &table}) {
    ds->First();
    ds->Edit();
    ds->FieldByName("price")->SetAsFloat(4.75);
    ds->Post();
  }
  EXPECT_EQ(overTable.Values(), overWalked.Values());
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&walked, &table}) {
    ds->SetFilter("qty >= 2");
    ds->SetFiltered(true);
  }
  EXPECT_EQ(overTable.Values(), overWalked.Values());
  EXPECT_EQ(overTable.Values().back(), Currency::FromInt(3));
}
