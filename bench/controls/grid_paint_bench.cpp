// Painting a full-screen base grid (1920 x 1080, 60 x 20 visible cells) with
// 1,000 and with 10,000,000 rows: the time must stay under 4 ms and must not
// grow with the row count. The second figure printed at the end is the ratio
// of the two.
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

namespace {

std::map<int64_t, double> GMeanMs;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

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
  const double start = ThreadCpuMs();
  for (auto _ : state) {
    g->PaintTo(bmp.Canvas());
    ++n;
  }
  const double ms = ThreadCpuMs() - start;
  GMeanMs[rows] = n ? ms / double(n) : 0;
  state.counters["visible_cols"] = g->VisibleColCount();
  state.counters["visible_rows"] = g->VisibleRowCount();
}
BENCHMARK(BM_PaintFullScreenGrid)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  InitApplicationObjects();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (GMeanMs.count(1'000) && GMeanMs.count(10'000'000) && GMeanMs[1'000] > 0)
    std::printf(
        "paint (CPU): %.3f ms with 1,000 rows, %.3f ms with 10,000,000 rows, ratio %.2f (target: under 4 ms, "
        "ratio near 1)\n",
        GMeanMs[1'000], GMeanMs[10'000'000], GMeanMs[10'000'000] / GMeanMs[1'000]);
  return 0;
}
