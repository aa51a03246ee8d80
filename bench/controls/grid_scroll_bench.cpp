// Scrolling a full-screen base grid (1920 x 1080, about 50 rows and 60
// columns in view) of 1,000,000 rows down by one row, the repaint of the
// window included, at row 0 and at row 999,000: each step must stay under
// 4 ms and must not grow with the row it starts from (at most 1.1 times the
// step at row 0). Qt's own table view of as many rows, scrolled the same way
// in the same window size, is the peer: the grid's step at row 999,000 at
// most 1.0 times the table view's there. Each step is timed in thread CPU
// time; the program prints a GOAL line per start row and a RATIO line per
// comparison.
#include "bench/support/BenchSupport.h"
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace grid_scroll_bench {

// Smoke mode scrolls a shorter table; the far row stays near its end.
const int kRows = int(Bench::Size(1'000'000, 10'000));
const int kFarRow = kRows - 1'000;
const int kMiddleRow = kRows / 10;
constexpr int kWidth = 1920, kHeight = 1080;

// Runs the events that are due: the paint of what the scroll left to paint.
void Flush() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

struct GridWindow {
  std::unique_ptr<TForm> Form;
  TCustomGridEh* Grid = nullptr;

  GridWindow() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, kWidth, kHeight);
    Grid = new TCustomGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBorderStyle(bsNone);
    Grid->SetAlign(alClient);
    Grid->BeginUpdateBoundaries();
    Grid->SetDefaultColWidth(32);  // 60 columns in view
    Grid->SetRolColCount(100);
    Grid->SetRolRowCount(kRows - 1);
    for (int c = 0; c < Grid->FullColCount(); ++c) Grid->SetColWidths(c, 32);
    Grid->EndUpdateBoundaries();
    Grid->UpdateBoundaries();
    Form->Show();
    Grid->SetFocus();
    Flush();
  }
};

// One row down from Row, timed with its repaint; then back up (untimed). The
// mean CPU time of a step is the run's time (manual time).
void ScrollGrid(benchmark::State& state, int Row) {
  GridWindow w;
  TCustomGridEh* g = w.Grid;
  g->SetTopRow(Row + g->FixedRowCount());
  Flush();
  for (auto _ : state) {
    const double start = Bench::ThreadCpuMs();
    g->ScrollBarMessage(SB_VERT, SB_LINEDOWN, 0, true);
    Flush();
    const double step = Bench::ThreadCpuMs() - start;
    state.SetIterationTime(step / 1e3);
    g->ScrollBarMessage(SB_VERT, SB_LINEUP, 0, true);
    Flush();
  }
  state.counters["visible_rows"] = g->VisibleRowCount();
  state.counters["visible_cols"] = g->VisibleColCount();
}

void BM_GridRowDownAtRow0(benchmark::State& state) { ScrollGrid(state, 0); }
void BM_GridRowDownAtRow999000(benchmark::State& state) { ScrollGrid(state, kFarRow); }
// The cells show "column:row": rows from 100,000 on draw as many digits as row
// 999,000, so this run tells the position apart from the longer texts.
void BM_GridRowDownAtRow100000(benchmark::State& state) { ScrollGrid(state, kMiddleRow); }

// The peer: Qt's table view of as many rows and columns, one item a step.
class BigModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return kRows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 101; }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return QString::number(I.column()) + QLatin1Char(':') + QString::number(I.row());
  }
};

void ScrollTable(benchmark::State& state, int Row) {
  BigModel model;
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(20);
  view.horizontalHeader()->setDefaultSectionSize(32);
  view.setGeometry(0, 0, kWidth, kHeight);
  view.show();
  Flush();
  QScrollBar* bar = view.verticalScrollBar();
  bar->setValue(Row);
  Flush();
  for (auto _ : state) {
    const double start = Bench::ThreadCpuMs();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Flush();
    const double step = Bench::ThreadCpuMs() - start;
    state.SetIterationTime(step / 1e3);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    Flush();
  }
}

void BM_QtTableRowDownAtRow0(benchmark::State& state) { ScrollTable(state, 0); }
void BM_QtTableRowDownAtRow999000(benchmark::State& state) { ScrollTable(state, kFarRow); }

QtMessageHandler GPreviousHandler = nullptr;

void Register() {
  // The off-screen platform says on every shown window that it stacks none.
  GPreviousHandler = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Msg) {
    if (Type == QtWarningMsg && Msg.contains(QLatin1String("does not support raise"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(Msg));
  });
  benchmark::RegisterBenchmark("BM_GridRowDownAtRow0", BM_GridRowDownAtRow0)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GridRowDownAtRow100000", BM_GridRowDownAtRow100000)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GridRowDownAtRow999000", BM_GridRowDownAtRow999000)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_QtTableRowDownAtRow0", BM_QtTableRowDownAtRow0)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_QtTableRowDownAtRow999000", BM_QtTableRowDownAtRow999000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite(
    "bench_grid_scroll", Register,
    [](const Bench::Reporter& R) {
      const double grid0 = R.Ms("BM_GridRowDownAtRow0"), gridFar = R.Ms("BM_GridRowDownAtRow999000");
      const double gridMiddle = R.Ms("BM_GridRowDownAtRow100000");
      const double table0 = R.Ms("BM_QtTableRowDownAtRow0"), tableFar = R.Ms("BM_QtTableRowDownAtRow999000");
      std::printf("one row down, repaint included (CPU), rows 0, %d and %d of %d; Qt's table view at 0: %.3f ms\n",
                  kMiddleRow, kFarRow, kRows, table0);
      Bench::Goal("scroll-at-row-0", grid0, 4.0);
      Bench::Goal("scroll-at-far-row", gridFar, 4.0);
      Bench::Ratio("scroll-far-row-vs-row-0", gridFar, grid0, 1.1);
      // Texts of the same length: the position alone.
      Bench::Ratio("scroll-far-row-vs-middle-row", gridFar, gridMiddle, 1.1);
      Bench::Ratio("scroll-far-row-vs-qtableview", gridFar, tableFar, 1.0);
    },
    [] { qInstallMessageHandler(GPreviousHandler); });

}  // namespace grid_scroll_bench
