// Painting a 1920x1080 control with 1,000 text cells through TCanvas, against
// the same drawing straight on QPainter. Target: under 4 ms a frame, on a
// bitmap and rendered as a control (GOAL lines), and the canvas no slower
// than the bare QPainter (RATIO line, at most 1.0).
#include "bench/support/BenchSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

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
      C->MoveTo(cell.Right - 1, cell.Top);
      C->LineTo(cell.Right - 1, cell.Bottom);
      C->LineTo(cell.Left - 1, cell.Bottom - 1);
    }
  }
}

class TBenchGrid : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void Paint() override { PaintCells(Canvas()); }
};

void BM_TCanvasBitmap(benchmark::State& state) {
  App();
  TBitmap bmp(kW, kH);
  for (auto _ : state) {
    PaintCells(bmp.Canvas());
    bmp.Canvas()->Refresh();
  }
}

void BM_TCustomControlRender(benchmark::State& state) {
  App();
  InitApplicationObjects();
  TForm form(nullptr);
  auto* grid = new TBenchGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, kW, kH);
  QImage target(kW, kH, QImage::Format_RGB32);
  QWidget* w = grid->Handle();
  for (auto _ : state) w->render(&target);
}

// The peer: the same cells drawn straight with QPainter.
void BM_QPainterPeer(benchmark::State& state) {
  App();
  QImage img(kW, kH, QImage::Format_RGB32);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  const QFontMetrics m(f);
  for (auto _ : state) {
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
}

}  // namespace

BENCHMARK(BM_TCanvasBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TCustomControlRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPeer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    Bench::Goal("ui-paint-tcanvas", R.Ms("BM_TCanvasBitmap"), 4.0);
    Bench::Goal("ui-paint-control", R.Ms("BM_TCustomControlRender"), 4.0);
    Bench::Ratio("ui-paint-tcanvas-vs-qpainter", R.Ms("BM_TCanvasBitmap"), R.Ms("BM_QPainterPeer"), 1.0);
  });
}
