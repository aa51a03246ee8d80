// The footer sum list over an in-memory dataset: the first totals of 100,000
// records (sum, average and count of one field, and a count of records)
// against the bare walk of the same records summing the field, and the cost
// of one edit (Edit, a new value, Post) with the sum list following it
// against the same edit without one, at 1,000 and at 100,000 records.
//
// The first totals and the bare walk are timed in alternating rounds inside
// one benchmark, in the thread's CPU time, so that a change in a shared
// machine's load falls on all of them alike.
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

// Taking the dataset over and counting every record (with the bookmarks of
// all of them over a dataset that can't number its records); the producer
// is made and freed outside the time.
double FirstTotalsMs(TTestDataSet& ds, bool virtualRecords) {
  auto sums = std::make_unique<TDBSumListProducer>(nullptr);
  AddSums(*sums);
  if (virtualRecords) sums->SetVirtualRecords(true);
  const double start = Bench::ThreadCpuMs();
  sums->SetDataSet(&ds);
  benchmark::DoNotOptimize(sums->SumCollection()->Items(0)->SumValue());
  benchmark::DoNotOptimize(sums->RecordCount());
  return Bench::ThreadCpuMs() - start;
}

// The peer: the bare walk over the records summing the field as doubles.
double BareWalkMs(TTestDataSet& ds) {
  TField* amount = ds.FieldByName(QStringLiteral("amount"));
  const double start = Bench::ThreadCpuMs();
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
  return Bench::ThreadCpuMs() - start;
}

// Rounds of the three: the bare walk, the first totals, the first totals
// with virtual records; the mean of each in counters.
void BM_FirstTotalsRounds(benchmark::State& state) {
  TTestDataSet& ds = Rows(int(state.range(0)));
  TTestDataSet& unsequenced = Rows(int(state.range(0)), false);
  double walk = 0, first = 0, virtualFirst = 0;
  // One round to warm the caches, untimed.
  BareWalkMs(ds);
  FirstTotalsMs(ds, false);
  FirstTotalsMs(unsequenced, true);
  for (auto _ : state) {
    walk += BareWalkMs(ds);
    first += FirstTotalsMs(ds, false);
    virtualFirst += FirstTotalsMs(unsequenced, true);
  }
  const double n = double(state.iterations());
  state.counters["walk_ms"] = walk / n;
  state.counters["first_ms"] = first / n;
  state.counters["virtual_ms"] = virtualFirst / n;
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
  benchmark::RegisterBenchmark("BM_FirstTotalsRounds", BM_FirstTotalsRounds)
      ->Arg(kRows)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(2.0));
  benchmark::RegisterBenchmark("BM_EditWithSumList", BM_EditWithSumList)->Arg(1000)->Arg(kRows)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("BM_EditWithoutSumList", BM_EditWithoutSumList)->Arg(1000)->Arg(kRows)->Unit(benchmark::kNanosecond);
}

const bool Added = Bench::AddSuite("bench_sumlist", Register, [](const Bench::Reporter& R) {
  const std::string rows = "/" + std::to_string(kRows);
  const std::string rounds = "BM_FirstTotalsRounds" + rows;
  const double first = R.Counter(rounds, "first_ms");
  const double firstVirtual = R.Counter(rounds, "virtual_ms");
  const double walk = R.Counter(rounds, "walk_ms");
  const double editSmall = R.Ns("BM_EditWithSumList/1000"), editLarge = R.Ns("BM_EditWithSumList" + rows);
  const double bareLarge = R.Ns("BM_EditWithoutSumList" + rows);
  std::printf("\nSum list over %d records (sum, average and count of a field, count of records):\n", kRows);
  Bench::Time("sumlist-first-totals", first);
  Bench::Ratio("sumlist-first-totals-vs-bare-walk", first, walk, 2.0);
  Bench::Ratio("sumlist-first-totals-virtual-records-vs-bare-walk", firstVirtual, walk, 2.0);
  Bench::Ratio("sumlist-edit-at-" + std::to_string(kRows) + "-vs-1000", editLarge, editSmall, 1.1);
  if (editLarge > 0 && bareLarge > 0)
    std::printf("the sum list adds %.0f ns to an edit at %d records\n", editLarge - bareLarge, kRows);
  Bench::Ratio("sumlist-edit-vs-edit-without", editLarge, bareLarge, 2.0);
});

}  // namespace sum_list_bench
