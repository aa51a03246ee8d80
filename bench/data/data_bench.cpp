// Reading cells the way a grid paints: for each visible row, switch the data
// link's ActiveRecord and read every column's AsString. The target is a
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

void BM_ReadCellsBySwitchingActiveRecord(benchmark::State& state) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(kRows));
  TDataSource src(nullptr);
  TDataLink link;
  src.SetDataSet(ds.get());
  link.SetBufferCount(kWindow);
  link.SetDataSource(&src);
  ds->Open();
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
  link.SetDataSource(nullptr);
}
BENCHMARK(BM_ReadCellsBySwitchingActiveRecord)->Unit(benchmark::kMillisecond);

void BM_ScrollThroughDataSet(benchmark::State& state) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(100000));
  TDataSource src(nullptr);
  TDataLink link;
  src.SetDataSet(ds.get());
  link.SetBufferCount(kWindow);
  link.SetDataSource(&src);
  ds->Open();
  for (auto _ : state) {
    ds->First();
    while (!ds->Eof()) ds->Next();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  link.SetDataSource(nullptr);
}
BENCHMARK(BM_ScrollThroughDataSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
