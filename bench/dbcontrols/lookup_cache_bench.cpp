// The lookup cache of a grid column over the client table with 100,000 rows,
// opened through our ADO layer from a MariaDB server:
//
//   FillCache/InKeyOrder     the table as the server gives it (ids ascending)
//   FillCache/Shuffled       the table ordered by a random column, so that the
//                            cache has to sort its keys
//   WalkTable/...            the peer: First..Eof reading the same two fields
//                            into a vector, the least any cache fill must do
//   CacheLookup/N            a key looked up in a cache of N pairs
//   DatasetLookup            the peer of a key lookup: the dataset's own
//                            Lookup over the 100,000 rows (the cache off)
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

void FillCache(benchmark::State& state, TADOTable& table) {
  TClientColumn column(&table);
  if (!column.Lookup.LookupListActive()) {
    state.SkipWithError("the lookup list is not usable");
    return;
  }
  column.Lookup.SetLookupCache(true);
  for (auto _ : state) {
    column.Lookup.RefreshLookupListCache();
    if (column.Lookup.LookupListCache()->Count() != kRows) state.SkipWithError("wrong pair count");
  }
}

void BM_FillCache_InKeyOrder(benchmark::State& state) { FillCache(state, T().Clients); }
void BM_FillCache_Shuffled(benchmark::State& state) { FillCache(state, T().ShuffledClients); }

void WalkTable(benchmark::State& state, TADOTable& t) {
  TField* id = t.FieldByName(QStringLiteral("id"));
  TField* name = t.FieldByName(QStringLiteral("name"));
  std::vector<std::pair<Variant, Variant>> rows;
  for (auto _ : state) {
    rows.clear();
    rows.reserve(kRows);
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) rows.emplace_back(id->AsVariant(), name->AsVariant());
    t.EnableControls();
    benchmark::DoNotOptimize(rows.data());
  }
}

void BM_WalkTable_InKeyOrder(benchmark::State& state) { WalkTable(state, T().Clients); }
void BM_WalkTable_Shuffled(benchmark::State& state) { WalkTable(state, T().ShuffledClients); }

void BM_CacheLookup(benchmark::State& state) {
  const int n = int(state.range(0));
  TLookupListEh list;
  list.Reserve(n);
  for (int i = 1; i <= n; ++i) list.Add(i, QStringLiteral("Клиент %1").arg(i));
  list.SortData();
  std::mt19937 rnd(7);
  std::uniform_int_distribution<int> key(1, n);
  std::vector<int> keys(4096);
  for (int& k : keys) k = key(rnd);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.ValueOfKey(keys[i++ & 4095]));
  }
}

void BM_DatasetLookup(benchmark::State& state) {
  TADOTable& t = T().Clients;
  std::mt19937 rnd(7);
  std::uniform_int_distribution<int> key(1, kRows);
  const String keyField = QStringLiteral("id"), result = QStringLiteral("name");
  for (auto _ : state) benchmark::DoNotOptimize(t.Lookup(keyField, key(rnd), result));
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
  benchmark::RegisterBenchmark("BM_FillCache_InKeyOrder", BM_FillCache_InKeyOrder)->Unit(benchmark::kMillisecond)->MinTime(Bench::MinTime(2.0))->UseRealTime();
  benchmark::RegisterBenchmark("BM_FillCache_Shuffled", BM_FillCache_Shuffled)->Unit(benchmark::kMillisecond)->MinTime(Bench::MinTime(2.0))->UseRealTime();
  benchmark::RegisterBenchmark("BM_WalkTable_InKeyOrder", BM_WalkTable_InKeyOrder)->Unit(benchmark::kMillisecond)->MinTime(Bench::MinTime(2.0))->UseRealTime();
  benchmark::RegisterBenchmark("BM_WalkTable_Shuffled", BM_WalkTable_Shuffled)->Unit(benchmark::kMillisecond)->MinTime(Bench::MinTime(2.0))->UseRealTime();
  benchmark::RegisterBenchmark("BM_CacheLookup", BM_CacheLookup)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("BM_DatasetLookup", BM_DatasetLookup)->Unit(benchmark::kMicrosecond);
}

const bool Added = Bench::AddSuite(
    "dbcontrols_bench", Register,
    [](const Bench::Reporter& R) {
      if (!GMeasuring) return;
      const double inOrder = R.Ms("BM_FillCache_InKeyOrder"), shuffled = R.Ms("BM_FillCache_Shuffled");
      const double walk = R.Ms("BM_WalkTable_InKeyOrder"), walkShuffled = R.Ms("BM_WalkTable_Shuffled");
      const double small = R.Ns("BM_CacheLookup/1000"), large = R.Ns("BM_CacheLookup/100000");
      const double dataset = R.Ns("BM_DatasetLookup");
      std::printf("\nLookup cache over the client table, %d rows:\n", kRows);
      Bench::Time("lookup-fill-in-key-order", inOrder);
      Bench::Time("lookup-fill-shuffled", shuffled);
      Bench::Ratio("lookup-fill-in-key-order-vs-walk", inOrder, walk, 2.0);
      Bench::Ratio("lookup-fill-shuffled-vs-walk", shuffled, walkShuffled, 2.0);
      Bench::Ratio("lookup-key-in-100000-vs-1000-pairs", large, small, 10.0);
      Bench::Ratio("lookup-cached-vs-dataset-lookup", large, dataset, 1.0);
    },
    [] {
      if (!GMeasuring) return;
      T().Clients.Close();
      T().ShuffledClients.Close();
      T().Conn.Close();
      Drop();
    });

}  // namespace lookup_cache_bench
