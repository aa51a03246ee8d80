// Painting a full-screen base grid (1920 x 1080, 60 x 20 visible cells) with
// 1,000 and with 10,000,000 rows, in thread CPU time: the time must stay under
// 4 ms and must not grow with the row count (the many rows' time at most 1.1
// times the few rows'). Prints a GOAL line for each count and a RATIO line of
// the many rows against the few.
#include "bench/support/BenchSupport.h"
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

namespace grid_paint_bench {

constexpr int kFewRows = 1'000;
// Smoke mode keeps the row counts apart but spares the huge axis.
const int kManyRows = int(Bench::Size(10'000'000, 100'000));

std::unique_ptr<TCustomGridEh> MakeGrid(int Rows) {
  auto g = std::make_unique<TCustomGridEh>(nullptr);
  g->SetBorderStyle(bsNone);
  g->BeginUpdateBoundaries();
  g->SetDefaultColWidth(32);   // 1920 / 60
  g->SetDefaultRowHeight(54);  // 1080 / 20
  g->SetRolColCount(100);
  g->SetRolRowCount(Rows);
  for (int c = 0; c < g->FullColCount(); ++c) g->SetColWidths(c, 32);
  for (int r = 0; r < std::min(g->FullRowCount(), 10); ++r) g->SetRowHeights(r, 54);
  g->EndUpdateBoundaries();
  g->SetBounds(0, 0, 1920, 1080);
  g->UpdateBoundaries();
  g->SetTopRow(g->RowCount() / 2);
  return g;
}

void BM_PaintFullScreenGrid(benchmark::State& state) {
  const int rows = int(state.range(0));
  std::unique_ptr<TCustomGridEh> g = MakeGrid(rows);
  TBitmap bmp(1920, 1080);
  g->PaintTo(bmp.Canvas());  // warm the glyph cache
  int64_t n = 0;
  // Thread CPU time: the machine may be shared, and waiting is not painting.
  const double start = Bench::ThreadCpuMs();
  for (auto _ : state) {
    g->PaintTo(bmp.Canvas());
    ++n;
  }
  const double ms = Bench::ThreadCpuMs() - start;
  state.counters["cpu_ms"] = n ? ms / double(n) : 0;
  state.counters["visible_cols"] = g->VisibleColCount();
  state.counters["visible_rows"] = g->VisibleRowCount();
}

void Register() {
  benchmark::RegisterBenchmark("BM_PaintFullScreenGrid", BM_PaintFullScreenGrid)->Arg(kFewRows)->Arg(kManyRows)->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("bench_controls", Register, [](const Bench::Reporter& R) {
  const std::string run = "BM_PaintFullScreenGrid/";
  const double few = R.Counter(run + std::to_string(kFewRows), "cpu_ms");
  const double many = R.Counter(run + std::to_string(kManyRows), "cpu_ms");
  Bench::Goal("paint-" + std::to_string(kFewRows) + "-rows", few, 4.0);
  Bench::Goal("paint-" + std::to_string(kManyRows) + "-rows", many, 4.0);
  Bench::Ratio("paint-many-rows-vs-few", many, few, 1.1);
});

}  // namespace grid_paint_bench
