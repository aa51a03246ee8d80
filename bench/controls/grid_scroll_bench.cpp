// Scrolling a full-screen base grid (1920 x 1080, about 50 rows and 60
// columns in view) of 1,000,000 rows down by one row, the repaint of the
// window included, at row 0, at row 100,000 and at row 999,000: each step
// must stay under 4 ms and must not grow with the row it starts from: at
// most 1.05 times the step at row 100,000, whose texts are as long as row
// 999,000's (the position alone), and at most 1.1 times the step at row 0,
// whose cells show shorter numbers. Qt's own table view of as many rows, scrolled the
// same way in the same window size, is the peer: the grid's step at row
// 999,000 at most 1.0 times the table view's there. Each step is timed in
// thread CPU time; the positions take turns step by step (each reached,
// untimed, before its step); each figure is the median of its rounds' means
// and each comparison the median of its rounds' own ratios, so that a change
// in a shared machine's load falls on both sides of a ratio alike. The
// program prints a TIME line for row 0 and the far row and a RATIO line per
// comparison.
#include "bench/support/BenchSupport.h"
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// One row down from where the grid is, timed with its repaint, then back up
// (untimed); the thread CPU time of the step in milliseconds.
double GridStep(TCustomGridEh* g) {
  const double start = Bench::ThreadCpuMs();
  g->ScrollBarMessage(SB_VERT, SB_LINEDOWN, 0, true);
  Flush();
  const double step = Bench::ThreadCpuMs() - start;
  g->ScrollBarMessage(SB_VERT, SB_LINEUP, 0, true);
  Flush();
  return step;
}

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

struct TableWindow {
  BigModel Model;
  QTableView View;
  TableWindow() {
    View.setModel(&Model);
    View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View.verticalHeader()->setDefaultSectionSize(20);
    View.horizontalHeader()->setDefaultSectionSize(32);
    View.setGeometry(0, 0, kWidth, kHeight);
    View.show();
    Flush();
  }
};

double TableStep(QScrollBar* bar) {
  const double start = Bench::ThreadCpuMs();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Flush();
  const double step = Bench::ThreadCpuMs() - start;
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  Flush();
  return step;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The mean step of each round at each position (the positions come in turn
// in every round), and the median of those means.
std::map<std::string, std::vector<double>> GRoundsMs;
std::map<std::string, double> GMedianMs;

// Rounds of StepsPerRound steps at each grid and table view position, the
// positions taking turns step by step; a benchmark iteration is one round.
constexpr int kStepsPerRound = 10;

void BM_ScrollRounds(benchmark::State& state) {
  GridWindow grid;
  TableWindow table;
  const int rows[] = {0, kMiddleRow, kFarRow};
  std::map<std::string, std::vector<double>> rounds;
  auto gridAt = [&](int Row) {
    grid.Grid->SetTopRow(Row + grid.Grid->FixedRowCount());
    Flush();
  };
  auto tableAt = [&](int Row) {
    table.View.verticalScrollBar()->setValue(Row);
    Flush();
  };
  // A round to warm the caches, untimed.
  for (int row : rows) {
    gridAt(row);
    GridStep(grid.Grid);
  }
  int round = 0;
  for (auto _ : state) {
    // Step by step the positions take turns (each reached untimed before
    // its step), in a turned order from round to round, so that a busy
    // moment of the machine falls on all of them alike.
    std::map<std::string, double> spent;
    for (int i = 0; i < kStepsPerRound; ++i) {
      for (int k = 0; k < 3; ++k) {
        const int row = rows[(k + round + i) % 3];
        gridAt(row);
        spent["grid/" + std::to_string(row)] += GridStep(grid.Grid);
      }
      for (int k = 0; k < 2; ++k) {
        const int row = (k + round + i) % 2 ? kFarRow : 0;
        tableAt(row);
        spent["table/" + std::to_string(row)] += TableStep(table.View.verticalScrollBar());
      }
    }
    for (const auto& [name, ms] : spent) rounds[name].push_back(ms / kStepsPerRound);
    ++round;
  }
  GRoundsMs = rounds;
  for (const auto& [name, values] : rounds) {
    GMedianMs[name] = Median(values);
    state.counters[name] = GMedianMs[name];
  }
  state.counters["visible_rows"] = grid.Grid->VisibleRowCount();
  state.counters["visible_cols"] = grid.Grid->VisibleColCount();
}

QtMessageHandler GPreviousHandler = nullptr;

void Register() {
  // The off-screen platform says on every shown window that it stacks none.
  GPreviousHandler = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Msg) {
    if (Type == QtWarningMsg && Msg.contains(QLatin1String("does not support raise"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(Msg));
  });
  // A count of rounds, not a time: a loaded machine would leave a few.
  benchmark::RegisterBenchmark("BM_ScrollRounds", BM_ScrollRounds)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(Bench::Size(41, 1));
}

const bool Added = Bench::AddSuite(
    "bench_grid_scroll", Register,
    [](const Bench::Reporter&) {
      const std::string far = "grid/" + std::to_string(kFarRow), middle = "grid/" + std::to_string(kMiddleRow);
      std::printf(
          "one row down, repaint included (CPU, median of the rounds), rows 0, %d and %d of %d; "
          "Qt's table view at 0: %.3f ms\n",
          kMiddleRow, kFarRow, kRows, GMedianMs["table/0"]);
      Bench::Time("scroll-at-row-0", GMedianMs["grid/0"]);
      Bench::Time("scroll-at-far-row", GMedianMs[far]);
      Bench::RoundsRatio("scroll-far-row-vs-row-0", GRoundsMs[far], GRoundsMs["grid/0"], 1.1);
      // Texts of the same length: the position alone.
      Bench::RoundsRatio("scroll-far-row-vs-middle-row", GRoundsMs[far], GRoundsMs[middle], 1.05);
      Bench::RoundsRatio("scroll-far-row-vs-qtableview", GRoundsMs[far], GRoundsMs["table/" + std::to_string(kFarRow)],
                         1.0);
    },
    [] { qInstallMessageHandler(GPreviousHandler); });

}  // namespace grid_scroll_bench
