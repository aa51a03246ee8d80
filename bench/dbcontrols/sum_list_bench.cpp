// The footer sum list over an in-memory dataset: the first totals of 100,000
// records (sum, average and count of one field, and a count of records)
// against the bare walk of the same records summing the field, and the cost
// of one edit (Edit, a new value, Post) with the sum list following it
// against the same edit without one, at 1,000 and at 100,000 records.
//
// The first totals and the bare walk are timed in alternating rounds inside
// one benchmark, in the thread's CPU time, so that a change in a shared
// machine's load falls on all of them alike; so are the edits (a batch of
// edits a turn, at 1,000 and at 100,000 records with the sum list and at
// 100,000 without), their medians compared.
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
#include <tuple>
#include <vector>

namespace sum_list_bench {

const int kRows = int(Bench::Size(100000, 5000));

// One dataset per size (and per copy, where two cases need their own),
// opened once.
TTestDataSet& Rows(int count, bool sequenced = true, int copy = 0) {
  static std::map<std::tuple<int, bool, int>, std::unique_ptr<TTestDataSet>> sets;
  auto& ds = sets[{count, sequenced, copy}];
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

// Edits of the record in the middle of a dataset, with or without a sum list
// following them.
class TEditTurn {
 public:
  TEditTurn(TTestDataSet& ds, bool withSums) : FDataSet(ds) {
    if (withSums) {
      FSums = std::make_unique<TDBSumListProducer>(nullptr);
      AddSums(*FSums);
      FSums->SetDataSet(&ds);
    }
    ds.SetRecNo(ds.RecordCount() / 2);
    FAmount = ds.FieldByName(QStringLiteral("amount"));
  }

  // Count edits in a row: Edit, a new value, Post.
  void Run(int count) {
    for (int i = 0; i < count; ++i) {
      FDataSet.Edit();
      FAmount->SetAsFloat(FValue += 0.25);
      FDataSet.Post();
    }
  }

  // Whether the followed total is still the counted one.
  bool SumHolds() {
    if (!FSums) return true;
    const Currency followed = FSums->SumCollection()->Items(0)->SumValue();
    FSums->RecalcAll();
    return followed == FSums->SumCollection()->Items(0)->SumValue();
  }

 private:
  TTestDataSet& FDataSet;
  TField* FAmount = nullptr;
  std::unique_ptr<TDBSumListProducer> FSums;
  double FValue = 0;
};

const int kEditsPerTurn = int(Bench::Size(2000, 20));

// Rounds of three batches of edits: at 1,000 records and at kRows with the
// sum list, and at kRows without one (a dataset of its own, which no sum
// list follows); the median milliseconds of a batch of each in counters.
void BM_EditRounds(benchmark::State& state) {
  TEditTurn small(Rows(1000), true), large(Rows(kRows), true), bare(Rows(kRows, true, 1), false);
  std::vector<double> ms{-1, -1, -1};
  for (auto _ : state)
    ms = Bench::AlternatingMedianMs(int(Bench::Size(31, 1)), {[&] { small.Run(kEditsPerTurn); },
                                                              [&] { large.Run(kEditsPerTurn); },
                                                              [&] { bare.Run(kEditsPerTurn); }});
  if (!small.SumHolds() || !large.SumHolds()) state.SkipWithError("the followed sum drifted");
  state.counters["small_ms"] = ms[0];
  state.counters["large_ms"] = ms[1];
  state.counters["bare_ms"] = ms[2];
}

void Register() {
  benchmark::RegisterBenchmark("BM_FirstTotalsRounds", BM_FirstTotalsRounds)
      ->Arg(kRows)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(2.0));
  benchmark::RegisterBenchmark("BM_EditRounds", BM_EditRounds)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite("bench_sumlist", Register, [](const Bench::Reporter& R) {
  const std::string rows = "/" + std::to_string(kRows);
  const std::string rounds = "BM_FirstTotalsRounds" + rows;
  const double first = R.Counter(rounds, "first_ms");
  const double firstVirtual = R.Counter(rounds, "virtual_ms");
  const double walk = R.Counter(rounds, "walk_ms");
  // Nanoseconds an edit, the medians of the alternating rounds.
  auto editNs = [&](const char* counter) {
    const double ms = R.Counter("BM_EditRounds", counter);
    return ms < 0 ? ms : ms * 1e6 / kEditsPerTurn;
  };
  const double editSmall = editNs("small_ms"), editLarge = editNs("large_ms"), bareLarge = editNs("bare_ms");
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
