// Painting a full-screen base grid (1920 x 1080, 60 x 20 visible cells) with
// 1,000 and with 10,000,000 rows, against Qt's painter filling the same cells
// and drawing their lines (the peer), the three frames in alternating rounds
// in thread CPU time and compared by their medians. Goals: each grid at most
// 3 times the peer (the grid also draws its fixed cells and their edges; the
// former goal of 4 ms was 2.4 times the peer), and the time does not grow
// with the row count (the many rows' frame at most 1.1 times the few rows').
#include "bench/support/BenchSupport.h"
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grid_paint_bench {

constexpr int kFewRows = 1'000;
// Smoke mode keeps the row counts apart but spares the huge axis.
const int kManyRows = int(Bench::Size(10'000'000, 100'000));
constexpr double GoalVsPeer = 3.0;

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

// The peer: Qt's painter filling the same 60 x 20 cells and drawing their
// right and bottom lines.
void PaintPeer(QImage& Img) {
  QPainter p(&Img);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 60; ++c) {
      const QRect cell(c * 32, r * 54, 32, 54);
      p.fillRect(cell, QColor(Qt::white));
      p.setPen(QColor(192, 192, 192));
      p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      p.drawLine(cell.right(), cell.bottom(), cell.left(), cell.bottom());
    }
}

// The grid of few rows, the grid of many and the peer in alternating rounds
// (a change of the machine's load falls on all three alike), each frame
// timed in thread CPU time; the medians go to the counters.
void BM_PaintFullScreenGrid(benchmark::State& state) {
  std::unique_ptr<TCustomGridEh> few = MakeGrid(kFewRows), many = MakeGrid(kManyRows);
  TBitmap bmp(1920, 1080);
  QImage img(1920, 1080, QImage::Format_RGB32);
  const std::vector<std::function<void()>> frames = {[&] { few->PaintTo(bmp.Canvas()); },
                                                     [&] { many->PaintTo(bmp.Canvas()); }, [&] { PaintPeer(img); }};
  for (const auto& f : frames) f();  // the glyph cache warmed
  std::vector<double> ms;
  for (auto _ : state) ms = Bench::AlternatingMedianMs(int(Bench::Size(61, 1)), frames);
  state.counters["few_ms"] = ms[0];
  state.counters["many_ms"] = ms[1];
  state.counters["peer_ms"] = ms[2];
  state.counters["visible_cols"] = many->VisibleColCount();
  state.counters["visible_rows"] = many->VisibleRowCount();
}

void Register() {
  benchmark::RegisterBenchmark("BM_PaintFullScreenGrid", BM_PaintFullScreenGrid)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("bench_controls", Register, [](const Bench::Reporter& R) {
  const std::string run = "BM_PaintFullScreenGrid";
  const double few = R.Counter(run, "few_ms"), many = R.Counter(run, "many_ms"), peer = R.Counter(run, "peer_ms");
  Bench::Ratio("paint-" + std::to_string(kFewRows) + "-rows-vs-qpainter", few, peer, GoalVsPeer);
  Bench::Ratio("paint-" + std::to_string(kManyRows) + "-rows-vs-qpainter", many, peer, GoalVsPeer);
  Bench::Ratio("paint-many-rows-vs-few", many, few, 1.1);
});

}  // namespace grid_paint_bench
