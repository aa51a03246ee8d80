// The lookup cache of a grid column over the client table with 100,000 rows,
// opened through our ADO layer from a MariaDB server:
//
//   FillVsWalk/InKeyOrder    the table as the server gives it (ids ascending)
//   FillVsWalk/Shuffled      the table ordered by a random column, so that the
//                            cache has to sort its keys; against the peer:
//                            First..Eof reading the same two fields into a
//                            vector, the least any cache fill must do
//   CacheLookupLargeVsSmall  keys looked up in a cache of 100,000 pairs and
//                            in one of 1,000
//   CachedVsDatasetLookup    a key looked up in the cache, against the peer:
//                            the dataset's own Lookup over the 100,000 rows
//                            (the cache off)
// Each case runs its two sides in alternating rounds, in thread CPU time.
//
// Goals: each fill under 150 ms and at most 2 times the bare walk of the same
// order; a key lookup in 100,000 pairs at most 10 times one in 1,000 (a
// tenth of the 100 times a linear search would take); the cached lookup
// faster than the dataset's own.
//
// Needs the MariaDB server that scripts/test or scripts/db started
// (QUORVEL_DB_PORT and QUORVEL_DB_PASSWORD as for the tests) and its
// command-line client. Creates a database of its own on it, fills it,
// measures, prints the goals and ratios, and drops the database. Without the
// client it says so and measures nothing.

#include "bench/support/BenchSupport.h"
#include "dbcontrols/LookupData.h"
#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <random>

namespace lookup_cache_bench {

const int kRows = int(Bench::Size(100000, 2000));

const TestServer& Srv() {
  static TestServer s;
  return s;
}

String DbName() { return QStringLiteral("qbench_lookup_%1").arg(QCoreApplication::applicationPid()); }

// A database of its own with the schema and kRows clients.
bool Prepare(QString& error) {
  error = Srv().Probe();
  if (!error.isEmpty() || !Srv().CreateDatabase(DbName(), {}, error)) return false;
  const QByteArray fill =
      "INSERT INTO client (name, address, phone, phone2, comment)"
      " SELECT CONCAT('Клиент ', seq), CONCAT('ул. Ленина, д. ', seq % 300),"
      " CONCAT('+7', LPAD((seq * 7919) % 100003, 10, '0')), NULL, NULL"
      " FROM seq_1_to_" +
      QByteArray::number(kRows) + ";\n";
  const TestServer::Result r = Srv().Run({DbName()}, fill);
  error = r.Error;
  return r.Ok;
}

void Drop() { Srv().DropDatabase(DbName()); }

TMySQLSettings Settings() { return Srv().Settings(DbName()); }

// The client table opened once for the whole run.
struct Tables {
  TADOConnection Conn{nullptr};
  TADOTable Clients{nullptr};
  TADOTable ShuffledClients{nullptr};
  bool Open() {
    Conn.SetLoginPrompt(false);
    Conn.SetConnectionString(ADOConnectionString(Settings()));
    Conn.Open();
    for (TADOTable* t : {&Clients, &ShuffledClients}) {
      t->SetConnection(&Conn);
      t->SetTableName(QStringLiteral("client"));
    }
    ShuffledClients.SetIndexFieldNames(QStringLiteral("phone"));
    Clients.Open();
    ShuffledClients.Open();
    return Clients.RecordCount() == kRows && ShuffledClients.RecordCount() == kRows;
  }
};

Tables& T() {
  static Tables t;
  return t;
}

// A grid column of the orders list showing the client's name.
class TClientColumn : public TCollectionItem, public ILookupColumnEh {
 public:
  explicit TClientColumn(TDataSet* Clients) : TCollectionItem(nullptr), Lookup(this) {
    Lookup.SetLookupCache(false);  // filled by the benchmark itself
    Lookup.SetKeyFieldNames(QStringLiteral("client_id"));
    Lookup.SetLookupDataSet(Clients);
    Lookup.SetLookupKeyFieldNames(QStringLiteral("id"));
    Lookup.SetLookupDisplayFieldName(QStringLiteral("name"));
  }
  TField* GetField() override { return nullptr; }
  TComponent* GetGrid() const override { return nullptr; }
  TDataSource* GetGridDataSource() const override { return nullptr; }
  void LookupStateChanged() override {}
  TDBLookupDataEh Lookup;
};

// A fill of the cache, as when a grid's column first shows its lookup values,
// against the bare walk of the same table, in alternating rounds, so that a
// change of the machine's load falls on both alike. Before each, unmeasured,
// the cache is turned off (its pairs freed) and the walk's vector emptied:
// freeing 100,000 pairs costs a refill a third more in the shuffled table
// (the pairs go in key order, their texts lie in the table's order).
void FillVsWalk(benchmark::State& state, TADOTable& t) {
  TClientColumn column(&t);
  if (!column.Lookup.LookupListActive()) {
    state.SkipWithError("the lookup list is not usable");
    return;
  }
  TField* id = t.FieldByName(QStringLiteral("id"));
  TField* name = t.FieldByName(QStringLiteral("name"));
  std::vector<std::pair<Variant, Variant>> rows;
  bool counted = true;
  // The cache turned on fills itself.
  auto fill = [&] {
    column.Lookup.SetLookupCache(true);
    counted = counted && column.Lookup.LookupListCache()->Count() == kRows;
  };
  auto drop = [&] { column.Lookup.SetLookupCache(false); };
  auto walk = [&] {
    rows.reserve(kRows);
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) rows.emplace_back(id->AsVariant(), name->AsVariant());
    t.EnableControls();
    benchmark::DoNotOptimize(rows.data());
  };
  auto empty = [&] { std::vector<std::pair<Variant, Variant>>().swap(rows); };
  fill();
  drop();
  walk();
  empty();
  Bench::AgainstPeer(state, int(Bench::Size(15, 1)), fill, walk, drop, empty);
  if (!counted) state.SkipWithError("wrong pair count");
}

void BM_FillVsWalk_InKeyOrder(benchmark::State& state) { FillVsWalk(state, T().Clients); }
void BM_FillVsWalk_Shuffled(benchmark::State& state) { FillVsWalk(state, T().ShuffledClients); }

// A cache of n pairs, its keys in a random order.
struct TCachedKeys {
  TLookupListEh List;
  std::vector<int> Keys;
  explicit TCachedKeys(int n) : Keys(4096) {
    List.Reserve(n);
    for (int i = 1; i <= n; ++i) List.Add(i, QStringLiteral("Клиент %1").arg(i));
    List.SortData();
    std::mt19937 rnd(7);
    std::uniform_int_distribution<int> key(1, n);
    for (int& k : Keys) k = key(rnd);
  }
  void Look(int Count) {
    for (int i = 0; i < Count; ++i) benchmark::DoNotOptimize(List.ValueOfKey(Keys[size_t(i) & 4095]));
  }
};

const int kLookups = int(Bench::Size(100000, 1000));
const int kDatasetLookups = int(Bench::Size(20, 2));

// Keys looked up in a cache of 100,000 pairs against one of 1,000, in
// alternating rounds of kLookups keys each.
void BM_CacheLookupLargeVsSmall(benchmark::State& state) {
  TCachedKeys large(kRows), small(1000);
  large.Look(kLookups);
  small.Look(kLookups);
  Bench::AgainstPeer(
      state, int(Bench::Size(31, 1)), [&] { large.Look(kLookups); }, [&] { small.Look(kLookups); });
}

// Keys looked up in the cache of 100,000 pairs, against the dataset's own
// Lookup over the 100,000 rows (the cache off), in alternating rounds: the
// figures are a key's, in nanoseconds.
void BM_CachedVsDatasetLookup(benchmark::State& state) {
  TCachedKeys cached(kRows);
  TADOTable& t = T().Clients;
  std::mt19937 rnd(7);
  std::uniform_int_distribution<int> key(1, kRows);
  const String keyField = QStringLiteral("id"), result = QStringLiteral("name");
  auto dataset = [&] {
    for (int i = 0; i < kDatasetLookups; ++i) benchmark::DoNotOptimize(t.Lookup(keyField, key(rnd), result));
  };
  cached.Look(kLookups);
  dataset();
  std::vector<double> ms{-1, -1};
  for (auto _ : state)
    ms = Bench::AlternatingMedianMs(int(Bench::Size(9, 1)), {[&] { cached.Look(kLookups); }, dataset});
  state.counters["ours_ns"] = ms[0] * 1e6 / kLookups;
  state.counters["peer_ns"] = ms[1] * 1e6 / kDatasetLookups;
}

// True once the database was made and the cases registered.
bool GMeasuring = false;

void Register() {
  GMeasuring = false;
  if (Srv().Client().isEmpty()) {
    std::printf("dbcontrols_bench: %s; nothing measured\n", qPrintable(Srv().Probe()));
    return;
  }
  QString error;
  if (!Prepare(error) || !T().Open()) {
    std::fprintf(stderr, "dbcontrols_bench: no database to measure on (%s)\n", qPrintable(error));
    Drop();
    Bench::Fail();
    return;
  }
  GMeasuring = true;
  benchmark::RegisterBenchmark("BM_FillVsWalk_InKeyOrder", BM_FillVsWalk_InKeyOrder)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_FillVsWalk_Shuffled", BM_FillVsWalk_Shuffled)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_CacheLookupLargeVsSmall", BM_CacheLookupLargeVsSmall)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_CachedVsDatasetLookup", BM_CachedVsDatasetLookup)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "dbcontrols_bench", Register,
    [](const Bench::Reporter& R) {
      if (!GMeasuring) return;
      std::printf("\nLookup cache over the client table, %d rows (thread CPU time):\n", kRows);
      Bench::PeerRatio(R, "BM_FillVsWalk_InKeyOrder", "lookup-fill-in-key-order", "walk", 2.0);
      Bench::PeerRatio(R, "BM_FillVsWalk_Shuffled", "lookup-fill-shuffled", "walk", 2.0);
      Bench::Ratio("lookup-key-in-100000-vs-1000-pairs", R.Counter("BM_CacheLookupLargeVsSmall", "ours_ms"),
                   R.Counter("BM_CacheLookupLargeVsSmall", "peer_ms"), 10.0);
      Bench::Ratio("lookup-cached-vs-dataset-lookup", R.Counter("BM_CachedVsDatasetLookup", "ours_ns"),
                   R.Counter("BM_CachedVsDatasetLookup", "peer_ns"), 1.0);
    },
    [] {
      if (!GMeasuring) return;
      T().Clients.Close();
      T().ShuffledClients.Close();
      T().Conn.Close();
      Drop();
    });

}  // namespace lookup_cache_bench
