// Scrolling a full-screen base grid (1920 x 1080, about 50 rows and 60
// columns in view) of 1,000,000 rows down by one row, the repaint of the
// window included, at row 0 and at row 999,000: each step must stay under
// 4 ms and must not grow with the row it starts from. Qt's own table view of
// as many rows, scrolled the same way in the same window size, is the peer.
// The figures printed at the end are the mean CPU time per step and the
// ratios.
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kWidth = 1920, kHeight = 1080;

std::map<std::string, double> GMeanMs;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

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

// One row down from Row, timed with its repaint; then back up (untimed).
void ScrollGrid(benchmark::State& state, int Row, const char* Key) {
  GridWindow w;
  TCustomGridEh* g = w.Grid;
  g->SetTopRow(Row + g->FixedRowCount());
  Flush();
  double ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    g->ScrollBarMessage(SB_VERT, SB_LINEDOWN, 0, true);
    Flush();
    const double step = ThreadCpuMs() - start;
    state.SetIterationTime(step / 1e3);
    ms += step;
    ++n;
    g->ScrollBarMessage(SB_VERT, SB_LINEUP, 0, true);
    Flush();
  }
  GMeanMs[Key] = n ? ms / double(n) : 0;
  state.counters["visible_rows"] = g->VisibleRowCount();
  state.counters["visible_cols"] = g->VisibleColCount();
}

void BM_GridRowDownAtRow0(benchmark::State& state) { ScrollGrid(state, 0, "grid0"); }
void BM_GridRowDownAtRow999000(benchmark::State& state) { ScrollGrid(state, 999'000, "grid999000"); }
// The cells show "column:row": rows from 100,000 on draw as many digits as row
// 999,000, so this run tells the position apart from the longer texts.
void BM_GridRowDownAtRow100000(benchmark::State& state) { ScrollGrid(state, 100'000, "grid100000"); }
BENCHMARK(BM_GridRowDownAtRow0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRowDownAtRow100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRowDownAtRow999000)->UseManualTime()->Unit(benchmark::kMillisecond);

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

void ScrollTable(benchmark::State& state, int Row, const char* Key) {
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
  double ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Flush();
    const double step = ThreadCpuMs() - start;
    state.SetIterationTime(step / 1e3);
    ms += step;
    ++n;
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    Flush();
  }
  GMeanMs[Key] = n ? ms / double(n) : 0;
}

void BM_QtTableRowDownAtRow0(benchmark::State& state) { ScrollTable(state, 0, "table0"); }
void BM_QtTableRowDownAtRow999000(benchmark::State& state) { ScrollTable(state, 999'000, "table999000"); }
BENCHMARK(BM_QtTableRowDownAtRow0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTableRowDownAtRow999000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The off-screen platform says on every shown window that it stacks none.
  qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Msg) {
    if (Type == QtWarningMsg && Msg.contains(QLatin1String("does not support raise"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(Msg));
  });
  QApplication app(argc, argv);
  InitApplicationObjects();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto m = [](const char* k) { return GMeanMs.count(k) ? GMeanMs[k] : 0.0; };
  if (m("grid0") > 0 && m("grid999000") > 0)
    std::printf(
        "one row down, repaint included (CPU): %.3f ms at row 0, %.3f ms at row 999,000, ratio %.2f "
        "(target: under 4 ms, ratio near 1)\n",
        m("grid0"), m("grid999000"), m("grid999000") / m("grid0"));
  if (m("grid100000") > 0 && m("grid999000") > 0)
    std::printf("with texts of the same length: %.3f ms at row 100,000, %.3f ms at row 999,000, ratio %.2f\n",
                m("grid100000"), m("grid999000"), m("grid999000") / m("grid100000"));
  if (m("grid0") > 0 && m("table0") > 0 && m("table999000") > 0)
    std::printf("Qt's table view: %.3f ms at row 0, %.3f ms at row 999,000; grid / table view at row 999,000: %.2f\n",
                m("table0"), m("table999000"), m("grid999000") / m("table999000"));
  return 0;
}
