// In-memory table data: appending a million records of five fields under a
// unique index (target: under 1.5 s; "budget_ratio" is the time over 1.5 s),
// against an ordered std::map of the same rows as the peer ("peer_ratio"),
// and a key lookup in the index at 10,000 and at 1,000,000 records
// (logarithmic when the ratio of the two is near log(1e6) / log(1e4) = 1.5,
// not 100).

#include "grouping/MTIndex.h"
#include "grouping/MemTableData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kMillion = 1000000;

std::unique_ptr<TMemTableDataEh> MakeTable(bool WithIndex = true) {
  auto table = std::make_unique<TMemTableDataEh>(nullptr);
  TMTDataStructEh* s = table->DataStruct();
  s->BuildDataFieldForDef("Id", ftInteger, 0, 0);
  s->BuildDataFieldForDef("Name", ftWideString, 30, 0);
  s->BuildDataFieldForDef("Amount", ftFloat, 0, 0);
  s->BuildDataFieldForDef("Created", ftDateTime, 0, 0);
  s->BuildDataFieldForDef("Active", ftBoolean, 0, 0);
  if (!WithIndex) return table;
  TMTIndexEh* index = table->RecordsList()->Indexes()->Add();
  index->SetFields("Id");
  index->SetUnical(true);
  index->SetActive(true);
  return table;
}

// Keys 1..n in a shuffled order (every insertion lands somewhere inside).
std::vector<int> ShuffledKeys(int n) {
  std::vector<int> keys(static_cast<size_t>(n));
  std::iota(keys.begin(), keys.end(), 1);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  return keys;
}

void Append(TMemTableDataEh* Table, const std::vector<int>& Keys) {
  TRecordsListEh* list = Table->RecordsList();
  for (int key : Keys) {
    TMemoryRecordEh* rec = list->NewRecord();
    rec->SetDataValue(0, dvvValueEh, key);
    rec->SetDataValue(1, dvvValueEh, QStringLiteral("Client %1").arg(key));
    rec->SetDataValue(2, dvvValueEh, key * 1.5);
    rec->SetDataValue(3, dvvValueEh, VarFromDateTime(45000.0 + key % 365));
    rec->SetDataValue(4, dvvValueEh, (key & 1) != 0);
    rec->Post();
  }
}

struct TPeerRow {
  String Name;
  double Amount;
  double Created;
  bool Active;
};

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_AppendMillionWithUniqueIndex(benchmark::State& state) {
  const std::vector<int> keys = ShuffledKeys(kMillion);
  double table = 0, peer = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      std::unique_ptr<TMemTableDataEh> t = MakeTable();
      Append(t.get(), keys);
      benchmark::DoNotOptimize(t->RecordsList()->Count());
      table += Seconds(start);
      state.PauseTiming();
      t.reset();
      state.ResumeTiming();
    }
    start = std::chrono::steady_clock::now();
    {
      std::map<Int64, TPeerRow> rows;
      for (int key : keys)
        rows.emplace(key,
                     TPeerRow{QStringLiteral("Client %1").arg(key), key * 1.5, 45000.0 + key % 365, (key & 1) != 0});
      benchmark::DoNotOptimize(rows.size());
      peer += Seconds(start);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["table_s"] = table / n;
  state.counters["peer_s"] = peer / n;
  state.counters["peer_ratio"] = table / peer;
  state.counters["budget_ratio"] = table / n / 1.5;
}
BENCHMARK(BM_AppendMillionWithUniqueIndex)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same records without an index: what the index itself costs.
void BM_AppendMillionWithoutIndex(benchmark::State& state) {
  const std::vector<int> keys = ShuffledKeys(kMillion);
  for (auto _ : state) {
    std::unique_ptr<TMemTableDataEh> t = MakeTable(false);
    Append(t.get(), keys);
    benchmark::DoNotOptimize(t->RecordsList()->Count());
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendMillionWithoutIndex)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Descending keys, as the auto-increment counter hands them out (-1, -2, ...):
// every new key goes to the front of the index.
void BM_AppendMillionAutoIncrement(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto t = std::make_unique<TMemTableDataEh>(nullptr);
    t->DataStruct()->BuildDataFieldForDef("Id", ftAutoInc, 0, 0);
    t->DataStruct()->BuildDataFieldForDef("Name", ftWideString, 30, 0);
    t->DataStruct()->BuildDataFieldForDef("Amount", ftFloat, 0, 0);
    t->DataStruct()->BuildDataFieldForDef("Created", ftDateTime, 0, 0);
    t->DataStruct()->BuildDataFieldForDef("Active", ftBoolean, 0, 0);
    TMTIndexEh* index = t->RecordsList()->Indexes()->Add();
    index->SetFields("Id");
    index->SetUnical(true);
    index->SetActive(true);
    TRecordsListEh* list = t->RecordsList();
    for (int i = 0; i < kMillion; ++i) {
      TMemoryRecordEh* rec = list->NewRecord();
      rec->SetDataValue(1, dvvValueEh, QStringLiteral("Client %1").arg(i));
      rec->SetDataValue(2, dvvValueEh, i * 1.5);
      rec->SetDataValue(3, dvvValueEh, VarFromDateTime(45000.0 + i % 365));
      rec->SetDataValue(4, dvvValueEh, (i & 1) != 0);
      rec->Post();
    }
    benchmark::DoNotOptimize(list->Count());
    seconds += Seconds(start);
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["table_s"] = seconds / double(state.iterations());
  state.counters["budget_ratio"] = seconds / double(state.iterations()) / 1.5;
}
BENCHMARK(BM_AppendMillionAutoIncrement)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Nanoseconds per lookup of every key in a random order.
double LookupNanoseconds(int Records) {
  std::unique_ptr<TMemTableDataEh> t = MakeTable();
  Append(t.get(), ShuffledKeys(Records));
  TMTIndexEh* index = t->RecordsList()->Indexes()->Items(0);
  std::vector<Variant> probes;
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) probes.emplace_back(int(random() % unsigned(Records)) + 1);
  int found = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const Variant& key : probes) {
    int pos = 0;
    found += index->FindRecordIndexByKey(key, pos) ? 1 : 0;
  }
  const double ns = Seconds(start) * 1e9 / double(probes.size());
  benchmark::DoNotOptimize(found);
  return ns;
}

void BM_KeyLookup(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = LookupNanoseconds(10000);
    large = LookupNanoseconds(kMillion);
  }
  state.counters["ns_at_1e4"] = small;
  state.counters["ns_at_1e6"] = large;
  state.counters["growth_ratio"] = large / small;
}
BENCHMARK(BM_KeyLookup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
