// Reading cells the way a grid paints: for each visible row, switch the data
// link's active record (TActiveRecordScope) and read every column's AsString. The target is a
// million cells well under a second; "budget_ratio" is the time taken for a
// million cells divided by that second, and the GOAL line gives the time of a
// million cells against it.

#include "bench/support/BenchSupport.h"
#include "platform/data/DataLink.h"
#include "tests/support/data/TestDataSet.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kRows = 1000;
constexpr int kWindow = 50;
// Cells read in one pass (smoke mode reads fewer), and the records scrolled.
const int kCells = int(Bench::Size(1'000'000, 20'000));
const int kScrollRows = int(Bench::Size(100'000, 1'000));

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
  const int pages = std::max(1, kCells / cellsPerPage);
  Int64 cells = 0;
  double seconds = 0;
  for (auto _ : state) {
    const double start = Bench::MonotonicMs();
    Int64 chars = 0;
    for (int p = 0; p < pages; ++p) {
      for (int r = 0; r < link.RecordCount(); ++r) {
        TActiveRecordScope row(link, r);
        for (TField* f : fields) chars += f->AsString().size();
      }
      cells += Int64(link.RecordCount()) * fieldCount;
    }
    benchmark::DoNotOptimize(chars);
    seconds += (Bench::MonotonicMs() - start) / 1e3;
  }
  state.counters["cells"] = double(cells) / double(state.iterations());
  // Time for a million cells against the one-second budget (lower is better).
  state.counters["budget_ratio"] = seconds / (double(cells) / 1e6);
}
BENCHMARK(BM_ReadCellsBySwitchingActiveRecord)->Unit(benchmark::kMillisecond);

void BM_ScrollThroughDataSet(benchmark::State& state) {
  TGridFixture f(kScrollRows);
  TDataSet* ds = f.ds.get();
  for (auto _ : state) {
    ds->First();
    while (!ds->Eof()) ds->Next();
  }
  state.SetItemsProcessed(state.iterations() * kScrollRows);
}
BENCHMARK(BM_ScrollThroughDataSet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    const double ratio = R.Counter("BM_ReadCellsBySwitchingActiveRecord", "budget_ratio");
    Bench::Goal("read-million-cells", ratio < 0 ? -1 : ratio * 1000.0, 1000.0);
  });
}
