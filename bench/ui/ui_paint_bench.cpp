// Painting a 1920x1080 control with 1,000 text cells through TCanvas, against
// the same drawing straight on QPainter (the peer), the three frames in
// alternating rounds and compared by their medians. Target: a frame on a
// bitmap and one rendered as a control each at most 0.4 of the peer's (the
// canvas keeps laid-out texts and fills that Qt's painter makes anew).
#include "bench/support/BenchSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

constexpr int kW = 1920, kH = 1080, kCols = 40, kRows = 25;  // 1,000 cells
constexpr int kCellW = kW / kCols, kCellH = kH / kRows;

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_ui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

QString CellText(int r, int c) {
  static std::vector<QString> texts = [] {
    std::vector<QString> t;
    for (int i = 0; i < kCols * kRows; ++i)
      t.push_back(i % 3 == 0   ? QStringLiteral("Order %1").arg(i * 7)
                  : i % 3 == 1 ? QStringLiteral("%1,50").arg(i * 13)
                               : QStringLiteral("Ivanov %1 long text").arg(i));
    return t;
  }();
  return texts[r * kCols + c];
}

// The paint a grid does: cell background, text with ellipsis, grid lines.
void PaintCells(TCanvas* C) {
  C->Font()->SetName(QStringLiteral("Tahoma"));
  C->Font()->SetHeight(-11);
  C->Pen()->SetColor(clSilver);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      TRect cell = Bounds(c * kCellW, r * kCellH, kCellW, kCellH);
      C->Brush()->SetColor(r % 2 ? clWindow : RGB(240, 244, 250));
      C->FillRect(cell);
      TRect t = cell;
      t.Inflate(-2, 0);
      C->Brush()->SetStyle(bsClear);
      DrawText(C, CellText(r, c), -1, t,
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (c % 3 == 1 ? DT_RIGHT : DT_LEFT));
      // The cell's right and bottom lines, as the peer draws them.
      C->MoveTo(cell.Right - 1, cell.Top);
      C->LineTo(cell.Right - 1, cell.Bottom);
      C->MoveTo(cell.Right - 1, cell.Bottom - 1);
      C->LineTo(cell.Left - 1, cell.Bottom - 1);
    }
  }
}

class TBenchGrid : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void Paint() override { PaintCells(Canvas()); }
};

// The peer: the same cells drawn straight with QPainter.
void PaintPeer(QImage& img) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  const QFontMetrics m(f);
  QPainter p(&img);
  p.setFont(f);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const QRect cell(c * kCellW, r * kCellH, kCellW, kCellH);
      p.fillRect(cell, r % 2 ? QColor(Qt::white) : QColor(250, 244, 240));
      p.setPen(Qt::black);
      const QString t = m.elidedText(CellText(r, c), Qt::ElideRight, kCellW - 4);
      p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter | (c % 3 == 1 ? Qt::AlignRight : Qt::AlignLeft), t);
      p.setPen(QColor(192, 192, 192));
      p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      p.drawLine(cell.right(), cell.bottom(), cell.left(), cell.bottom());
    }
}

// The three drawings of one frame in alternating rounds (the machine's load
// falls on each alike), each round's frame timed in thread CPU time; the
// medians go to the counters.
void BM_PaintFrames(benchmark::State& state) {
  App();
  InitApplicationObjects();
  TBitmap bmp(kW, kH);
  TForm form(nullptr);
  auto* grid = new TBenchGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, kW, kH);
  QImage target(kW, kH, QImage::Format_RGB32);
  QWidget* w = grid->Handle();
  QImage img(kW, kH, QImage::Format_RGB32);
  const std::vector<std::function<void()>> frames = {
      [&] {
        PaintCells(bmp.Canvas());
        bmp.Canvas()->Refresh();
      },
      // As the window system has a child control
      // repaint itself: without the window background
      // Qt's render() fills first for a widget drawn as
      // the root (the control erases its own).
      [&] { w->render(&target, QPoint(), QRegion(), QWidget::DrawChildren); }, [&] { PaintPeer(img); }};
  // Once each first: the glyphs, the laid-out texts and the widget's backing
  // are made once in the program's life, not per frame.
  for (const auto& f : frames) f();
  std::vector<double> ms;
  for (auto _ : state) ms = Bench::AlternatingMedianMs(int(Bench::Size(61, 1)), frames);
  state.counters["canvas_ms"] = ms[0];
  state.counters["control_ms"] = ms[1];
  state.counters["qpainter_ms"] = ms[2];
}

}  // namespace

BENCHMARK(BM_PaintFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    const double peer = R.Counter("BM_PaintFrames", "qpainter_ms");
    Bench::Ratio("ui-paint-tcanvas-vs-qpainter", R.Counter("BM_PaintFrames", "canvas_ms"), peer, 0.4);
    Bench::Ratio("ui-paint-control-vs-qpainter", R.Counter("BM_PaintFrames", "control_ms"), peer, 0.4);
  });
}
