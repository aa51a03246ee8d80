// In-memory table data:
//
// - appending a million records of five fields under a unique index, with
//   the keys in a random order, against an ordered std::map of the same rows
//   as the peer ("peer_ratio"); and with the descending keys the
//   auto-increment counter hands out, against std::map taking the same
//   descending keys;
// - a key lookup in the index at 10,000, 100,000 and 1,000,000 records: the
//   lookup is logarithmic when the ratio of the first and the last
//   ("growth_ratio") stays near log(1e6) / log(1e4) = 1.5 plus what a million
//   keys cost in cache misses, far from the 100 of a linear search; the peer
//   is std::map::find over the same million keys ("peer_ratio").
//
// Every figure is the thread's CPU time. A million records take some
// 400 MB. Each measured run follows a run of the same work whose memory the
// heap keeps ("table_s", "peer_s", the medians of three rounds, the table
// and the map in turn): the time of the code, not of the system's first
// touch of fresh pages, which some virtual machines make very slow. "cold_s" is the first run in a fresh
// heap, "touch_s" the time this machine takes to touch 400 MB of fresh
// memory once.
//
// Printed at the end: TIME lines of both appends under the index, RATIO
// lines of each append against std::map (at most 3 times), of
// the lookup at a million records against 10,000 (at most 10, a tenth of
// the linear search's 100) and of the lookup against std::map::find (at
// most 3 times).

#include "bench/support/BenchSupport.h"
#include "grouping/MTIndex.h"
#include "grouping/MemTableData.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace memtable_bench {

// Smoke mode: a table of 10,000 records, lookups at 1,000 to 10,000.
const int kMillion = int(Bench::Size(1000000, 10000));
const int kLookupSmall = kMillion / 100, kLookupMiddle = kMillion / 10;
const int kProbes = int(Bench::Size(200000, 2000));

// The clock of every figure: the thread's CPU time, so that what other
// programs of a shared machine do while it runs does not count.
double Now() { return Bench::ThreadCpuMs(); }

// Seconds since Start (a Now reading).
double Seconds(double Start) { return (Now() - Start) / 1e3; }

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Rounds of the appends: the figures are their medians.
const int kRounds = int(Bench::Size(3, 1));

// The auto-increment case's rounds, each side's seconds, for the report (a
// suite's report reads only the cases' counters).
std::vector<double> GAutoIncTables, GAutoIncPeers;

// The heap keeps what it frees, so that a second run reuses the first one's
// pages.
void KeepFreedMemory() {
  static const bool kept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)kept;
}

double TouchFreshMemory() {
  const size_t size = size_t(Bench::Size(400, 4)) << 20;
  const double start = Now();
  std::unique_ptr<char[]> block(new char[size]);
  for (size_t i = 0; i < size; i += 4096) block[i] = char(i);
  benchmark::DoNotOptimize(block.get());
  return Seconds(start);
}

std::unique_ptr<TMemTableDataEh> MakeTable(TFieldType KeyType, bool WithIndex) {
  auto table = std::make_unique<TMemTableDataEh>(nullptr);
  TMTDataStructEh* s = table->DataStruct();
  s->BuildDataFieldForDef("Id", KeyType, 0, 0);
  s->BuildDataFieldForDef("Name", ftWideString, 30, 0);
  s->BuildDataFieldForDef("Amount", ftFloat, 0, 0);
  s->BuildDataFieldForDef("Created", ftDateTime, 0, 0);
  s->BuildDataFieldForDef("Active", ftBoolean, 0, 0);
  if (WithIndex) {
    TMTIndexEh* index = table->RecordsList()->Indexes()->Add();
    index->SetFields("Id");
    index->SetUnical(true);
    index->SetActive(true);
  }
  return table;
}

// Keys 1..n in a shuffled order (every insertion lands somewhere inside).
std::vector<int> ShuffledKeys(int n) {
  std::vector<int> keys(static_cast<size_t>(n));
  std::iota(keys.begin(), keys.end(), 1);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  return keys;
}

// Appends a record per key; a key of 0 leaves the Id to the counter.
void Append(TMemTableDataEh* Table, const std::vector<int>& Keys) {
  TRecordsListEh* list = Table->RecordsList();
  for (int key : Keys) {
    TMemoryRecordEh* rec = list->NewRecord();
    if (key != 0) rec->SetDataValue(0, dvvValueEh, key);
    rec->SetDataValue(1, dvvValueEh, QStringLiteral("Client %1").arg(key));
    rec->SetDataValue(2, dvvValueEh, key * 1.5);
    rec->SetDataValue(3, dvvValueEh, VarFromDateTime(45000.0 + key % 365));
    rec->SetDataValue(4, dvvValueEh, (key & 1) != 0);
    rec->Post();
  }
}

// Seconds to build a table of Keys (the table is freed afterwards).
double BuildTable(TFieldType KeyType, bool WithIndex, const std::vector<int>& Keys) {
  const double start = Now();
  std::unique_ptr<TMemTableDataEh> t = MakeTable(KeyType, WithIndex);
  Append(t.get(), Keys);
  benchmark::DoNotOptimize(t->RecordsList()->Count());
  return Seconds(start);
}

struct TPeerRow {
  String Name;
  double Amount;
  double Created;
  bool Active;
};

double BuildPeer(const std::vector<int>& Keys) {
  const double start = Now();
  std::map<Int64, TPeerRow> rows;
  for (int key : Keys)
    rows.emplace(key, TPeerRow{QStringLiteral("Client %1").arg(key), key * 1.5, 45000.0 + key % 365, (key & 1) != 0});
  benchmark::DoNotOptimize(rows.size());
  return Seconds(start);
}

void BM_AppendMillionWithUniqueIndex(benchmark::State& state) {
  KeepFreedMemory();
  const std::vector<int> keys = ShuffledKeys(kMillion);
  const double touch = TouchFreshMemory();
  const double cold = BuildTable(ftInteger, true, keys);
  std::vector<double> tables, peers;
  for (auto _ : state) {
    // The table and the map in turn: a change in the machine's load falls
    // on both alike.
    for (int round = 0; round < kRounds; ++round) {
      tables.push_back(BuildTable(ftInteger, true, keys));
      BuildPeer(keys);
      peers.push_back(BuildPeer(keys));
    }
  }
  const double table = MedianOf(tables), peer = MedianOf(peers);
  state.counters["touch_s"] = touch;
  state.counters["cold_s"] = cold;
  state.counters["table_s"] = table;
  state.counters["peer_s"] = peer;
  state.counters["peer_ratio"] = table / peer;
}

// The same records without an index: what the index itself costs.
void BM_AppendMillionWithoutIndex(benchmark::State& state) {
  KeepFreedMemory();
  const std::vector<int> keys = ShuffledKeys(kMillion);
  BuildTable(ftInteger, false, keys);
  std::vector<double> tables;
  for (auto _ : state)
    for (int round = 0; round < kRounds; ++round) tables.push_back(BuildTable(ftInteger, false, keys));
  const double table = MedianOf(tables);
  state.counters["table_s"] = table;
}

// Descending keys, as the auto-increment counter hands them out (-1, -2, ...):
// every new key goes to the front of the index.
void BM_AppendMillionAutoIncrement(benchmark::State& state) {
  KeepFreedMemory();
  const std::vector<int> keys(static_cast<size_t>(kMillion), 0);
  // The peer: std::map taking the same descending keys, each at its front.
  std::vector<int> descending(static_cast<size_t>(kMillion));
  for (int i = 0; i < kMillion; ++i) descending[size_t(i)] = -1 - i;
  BuildTable(ftAutoInc, true, keys);
  BuildPeer(descending);
  std::vector<double> tables, peers;
  // Five rounds, the table and the map in turns (which goes first alternates):
  // the line is the median of the rounds' own ratios. The map is built once
  // untimed before its timed build, as before the rounds took turns: its
  // nodes then come from a heap its own last build left.
  const int rounds = int(Bench::Size(5, 1));
  for (auto _ : state)
    for (int round = 0; round < rounds; ++round)
      Bench::InTurns(
          round, [&] { tables.push_back(BuildTable(ftAutoInc, true, keys)); },
          [&] {
            BuildPeer(descending);
            peers.push_back(BuildPeer(descending));
          });
  GAutoIncTables = tables;
  GAutoIncPeers = peers;
  state.counters["table_s"] = MedianOf(tables);
  state.counters["peer_s"] = MedianOf(peers);
}

std::vector<Variant> Probes(int Records) {
  std::vector<Variant> probes;
  std::mt19937 random(7);
  for (int i = 0; i < kProbes; ++i) probes.emplace_back(int(random() % unsigned(Records)) + 1);
  return probes;
}

// Nanoseconds per lookup of 200,000 random keys in the index (fewer in smoke
// mode).
double LookupNanoseconds(int Records) {
  std::unique_ptr<TMemTableDataEh> t = MakeTable(ftInteger, true);
  Append(t.get(), ShuffledKeys(Records));
  TMTIndexEh* index = t->RecordsList()->Indexes()->Items(0);
  const std::vector<Variant> probes = Probes(Records);
  int found = 0;
  const double start = Now();
  for (const Variant& key : probes) {
    int pos = 0;
    found += index->FindRecordIndexByKey(key, pos) ? 1 : 0;
  }
  const double ns = Seconds(start) * 1e9 / double(probes.size());
  benchmark::DoNotOptimize(found);
  return ns;
}

// The same lookups in an ordered std::map of the keys.
double PeerLookupNanoseconds(int Records) {
  std::map<Int64, int> rows;
  int position = 0;
  for (int key : ShuffledKeys(Records)) rows.emplace(key, position++);
  const std::vector<Variant> probes = Probes(Records);
  Int64 found = 0;
  const double start = Now();
  for (const Variant& key : probes) {
    auto it = rows.find(key.AsInt64());
    if (it != rows.end()) found += it->second;
  }
  const double ns = Seconds(start) * 1e9 / double(probes.size());
  benchmark::DoNotOptimize(found);
  return ns;
}

void BM_KeyLookup(benchmark::State& state) {
  KeepFreedMemory();
  double small = 0, middle = 0, large = 0, peer = 0;
  for (auto _ : state) {
    small = LookupNanoseconds(kLookupSmall);
    middle = LookupNanoseconds(kLookupMiddle);
    large = LookupNanoseconds(kMillion);
    peer = PeerLookupNanoseconds(kMillion);
  }
  state.counters["ns_at_1e4"] = small;
  state.counters["ns_at_1e5"] = middle;
  state.counters["ns_at_1e6"] = large;
  state.counters["growth_ratio"] = large / small;
  state.counters["peer_ns_at_1e6"] = peer;
  state.counters["peer_ratio"] = large / peer;
}

void Register() {
  benchmark::RegisterBenchmark("BM_AppendMillionWithUniqueIndex", BM_AppendMillionWithUniqueIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RegisterBenchmark("BM_AppendMillionWithoutIndex", BM_AppendMillionWithoutIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RegisterBenchmark("BM_AppendMillionAutoIncrement", BM_AppendMillionAutoIncrement)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RegisterBenchmark("BM_KeyLookup", BM_KeyLookup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

const bool Added = Bench::AddSuite("bench_grouping", Register, [](const Bench::Reporter& R) {
  const auto ms = [&](const char* Run, const char* Counter) {
    const double s = R.Counter(Run, Counter);
    return s < 0 ? -1 : s * 1e3;
  };
  const char* const unique = "BM_AppendMillionWithUniqueIndex";
  std::printf("%d records\n", kMillion);
  // A million appends under a unique index take 1.70-1.84 s of processor
  // time on a quiet machine, 0.58-0.63 of std::map inserting the same keys:
  // about 40% is the index's search for the key's place, cache misses over
  // a million keys, and most of the rest the records' own stores. 1.5 s
  // (once measured in wall time, one run) is not reached by this layout.
  Bench::Time("memtable-append-unique-index", ms(unique, "table_s"));
  const char* const autoInc = "BM_AppendMillionAutoIncrement";
  Bench::Time("memtable-append-auto-increment", ms(autoInc, "table_s"));
  const auto toMs = [](std::vector<double> Seconds) {
    for (double& s : Seconds) s *= 1e3;
    return Seconds;
  };
  Bench::RoundsRatio("memtable-append-auto-increment-vs-std-map", toMs(GAutoIncTables), toMs(GAutoIncPeers), 3.0);
  Bench::Ratio("memtable-append-vs-std-map", ms(unique, "table_s"), ms(unique, "peer_s"), 3.0);
  Bench::Ratio("memtable-lookup-growth", R.Counter("BM_KeyLookup", "ns_at_1e6"),
               R.Counter("BM_KeyLookup", "ns_at_1e4"), 10.0);
  Bench::Ratio("memtable-lookup-vs-std-map-find", R.Counter("BM_KeyLookup", "ns_at_1e6"),
               R.Counter("BM_KeyLookup", "peer_ns_at_1e6"), 3.0);
});

}  // namespace memtable_bench
