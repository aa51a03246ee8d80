// Reading cells the way a grid paints: for each visible row, switch the data
// link's active record (TActiveRecordScope) and read every column's AsString. The target is a
// million cells well under a second; "budget_ratio" is the time taken for a
// million cells divided by that second.

#include "platform/data/DataLink.h"
#include "tests/support/data/TestDataSet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kRows = 1000;
constexpr int kWindow = 50;

// An open dataset of numbered rows, seen by a link with a window of kWindow
// records, as a grid sees it.
struct TGridFixture {
  explicit TGridFixture(int rows) : ds(MakeNumberedDataSet(rows)) {
    src.SetDataSet(ds.get());
    link.SetBufferCount(kWindow);
    link.SetDataSource(&src);
    ds->Open();
  }
  ~TGridFixture() { link.SetDataSource(nullptr); }
  std::unique_ptr<TTestDataSet> ds;
  TDataSource src{nullptr};
  TDataLink link;
};

void BM_ReadCellsBySwitchingActiveRecord(benchmark::State& state) {
  TGridFixture f(kRows);
  TDataSet* ds = f.ds.get();
  TDataLink& link = f.link;
  const int fieldCount = ds->FieldCount();
  std::vector<TField*> fields;
  for (int i = 0; i < fieldCount; ++i) fields.push_back(ds->Fields()[i]);
  const int cellsPerPage = kWindow * fieldCount;
  const int pages = 1000000 / cellsPerPage;
  Int64 cells = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Int64 chars = 0;
    for (int p = 0; p < pages; ++p) {
      for (int r = 0; r < link.RecordCount(); ++r) {
        TActiveRecordScope row(link, r);
        for (TField* f : fields) chars += f->AsString().size();
      }
      cells += Int64(link.RecordCount()) * fieldCount;
    }
    benchmark::DoNotOptimize(chars);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cells"] = double(cells) / double(state.iterations());
  // Time for a million cells against the one-second budget (lower is better).
  state.counters["budget_ratio"] = seconds / (double(cells) / 1e6);
}
BENCHMARK(BM_ReadCellsBySwitchingActiveRecord)->Unit(benchmark::kMillisecond);

void BM_ScrollThroughDataSet(benchmark::State& state) {
  TGridFixture f(100000);
  TDataSet* ds = f.ds.get();
  for (auto _ : state) {
    ds->First();
    while (!ds->Eof()) ds->Next();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ScrollThroughDataSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
