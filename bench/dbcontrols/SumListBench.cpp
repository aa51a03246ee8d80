// The footer sum list over an in-memory dataset: the first totals of 100,000
// records (sum, average and count of one field, and a count of records)
// against the bare walk of the same records summing the field, and the cost
// of one edit (Edit, a new value, Post) with the sum list following it
// against the same edit without one, at 1,000 and at 100,000 records.
//
// Goals: the first totals under 50 ms and, with or without virtual records,
// at most 2 times the bare walk; a followed edit at 100,000 records at most
// 1.1 times one at 1,000 (its cost does not grow with the records) and at
// most 2 times the same edit without a sum list.
#include "bench/support/BenchSupport.h"
#include "dbcontrols/DBSumList.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/support/data/TestDataSet.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace sum_list_bench {

const int kRows = int(Bench::Size(100000, 5000));

// One dataset per size, opened once.
TTestDataSet& Rows(int count, bool sequenced = true) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TTestDataSet>> sets;
  auto& ds = sets[{count, sequenced}];
  if (!ds) {
    ds.reset(MakeNumberedDataSet(count));
    ds->SetSequenced(sequenced);
    ds->Open();
  }
  return *ds;
}

void AddSums(TDBSumListProducer& sums) {
  const TGroupOperation ops[] = {goSum, goAvg, goCount};
  for (TGroupOperation op : ops) {
    TDBSum* sum = sums.SumCollection()->Add();
    sum->SetGroupOperation(op);
    sum->SetFieldName(QStringLiteral("amount"));
  }
  sums.SumCollection()->Add()->SetGroupOperation(goCount);
}

// Taking the dataset over and counting every record.
void BM_SumListFirstTotals(benchmark::State& state) {
  TTestDataSet& ds = Rows(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto sums = std::make_unique<TDBSumListProducer>(nullptr);
    AddSums(*sums);
    state.ResumeTiming();
    sums->SetDataSet(&ds);
    benchmark::DoNotOptimize(sums->SumCollection()->Items(0)->SumValue());
    state.PauseTiming();
    sums.reset();
    state.ResumeTiming();
  }
}

// The same over a dataset that can't number its records, keeping the
// bookmarks of all of them.
void BM_SumListFirstTotalsVirtualRecords(benchmark::State& state) {
  TTestDataSet& ds = Rows(int(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    auto sums = std::make_unique<TDBSumListProducer>(nullptr);
    AddSums(*sums);
    sums->SetVirtualRecords(true);
    state.ResumeTiming();
    sums->SetDataSet(&ds);
    benchmark::DoNotOptimize(sums->RecordCount());
    state.PauseTiming();
    sums.reset();
    state.ResumeTiming();
  }
}

// The peer: the bare walk over the records summing the field as doubles.
void BM_BareWalk(benchmark::State& state) {
  TTestDataSet& ds = Rows(int(state.range(0)));
  TField* amount = ds.FieldByName(QStringLiteral("amount"));
  for (auto _ : state) {
    double total = 0;
    int count = 0;
    const TBookmark place = ds.Bookmark();
    {
      TControlsDisabled quiet(&ds);
      for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!amount->IsNull()) total += amount->AsFloat();
        ++count;
      }
      ds.GotoBookmark(place);
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(count);
  }
}

// One edit of the record in the middle, with or without the sum list.
void EditLoop(benchmark::State& state, bool withSums) {
  TTestDataSet& ds = Rows(int(state.range(0)));
  std::unique_ptr<TDBSumListProducer> sums;
  if (withSums) {
    sums = std::make_unique<TDBSumListProducer>(nullptr);
    AddSums(*sums);
    sums->SetDataSet(&ds);
  }
  ds.SetRecNo(ds.RecordCount() / 2);
  TField* amount = ds.FieldByName(QStringLiteral("amount"));
  double value = 0;
  for (auto _ : state) {
    ds.Edit();
    amount->SetAsFloat(value += 0.25);
    ds.Post();
  }
  if (sums) {
    // The followed total must still be the counted one.
    const Currency followed = sums->SumCollection()->Items(0)->SumValue();
    sums->RecalcAll();
    if (followed != sums->SumCollection()->Items(0)->SumValue()) state.SkipWithError("the followed sum drifted");
  }
}

void BM_EditWithSumList(benchmark::State& state) { EditLoop(state, true); }
void BM_EditWithoutSumList(benchmark::State& state) { EditLoop(state, false); }

void Register() {
  benchmark::RegisterBenchmark("BM_SumListFirstTotals", BM_SumListFirstTotals)
    ->Arg(kRows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(Bench::MinTime(1.0))
    ->UseRealTime();
  benchmark::RegisterBenchmark("BM_SumListFirstTotalsVirtualRecords", BM_SumListFirstTotalsVirtualRecords)
    ->Arg(kRows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(Bench::MinTime(1.0))
    ->UseRealTime();
  benchmark::RegisterBenchmark("BM_BareWalk", BM_BareWalk)->Arg(kRows)->Unit(benchmark::kMillisecond)->MinTime(Bench::MinTime(1.0))->UseRealTime();
  benchmark::RegisterBenchmark("BM_EditWithSumList", BM_EditWithSumList)->Arg(1000)->Arg(kRows)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("BM_EditWithoutSumList", BM_EditWithoutSumList)->Arg(1000)->Arg(kRows)->Unit(benchmark::kNanosecond);
}

const bool Added = Bench::AddSuite("bench_sumlist", Register, [](const Bench::Reporter& R) {
  const std::string rows = "/" + std::to_string(kRows);
  const double first = R.Ms("BM_SumListFirstTotals" + rows);
  const double firstVirtual = R.Ms("BM_SumListFirstTotalsVirtualRecords" + rows);
  const double walk = R.Ms("BM_BareWalk" + rows);
  const double editSmall = R.Ns("BM_EditWithSumList/1000"), editLarge = R.Ns("BM_EditWithSumList" + rows);
  const double bareLarge = R.Ns("BM_EditWithoutSumList" + rows);
  std::printf("\nSum list over %d records (sum, average and count of a field, count of records):\n", kRows);
  Bench::Goal("sumlist-first-totals", first, 50.0);
  Bench::Ratio("sumlist-first-totals-vs-bare-walk", first, walk, 2.0);
  Bench::Ratio("sumlist-first-totals-virtual-records-vs-bare-walk", firstVirtual, walk, 2.0);
  Bench::Ratio("sumlist-edit-at-" + std::to_string(kRows) + "-vs-1000", editLarge, editSmall, 1.1);
  if (editLarge > 0 && bareLarge > 0)
    std::printf("the sum list adds %.0f ns to an edit at %d records\n", editLarge - bareLarge, kRows);
  Bench::Ratio("sumlist-edit-vs-edit-without", editLarge, bareLarge, 2.0);
});

}  // namespace sum_list_bench
