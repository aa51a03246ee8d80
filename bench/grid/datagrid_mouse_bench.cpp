// The data grid's mouse over 100,000 records, each step delivered as mouse
// events to the grid's window with the full repaint that follows, beside
// Qt's QTableView over a QAbstractTableModel of the same rows (same size,
// column widths and row height). Measured in thread CPU time:
//
//   Click/<at>        a click on the sixth row with the cursor at the first
//                     record and at the 99,000th
//   Hover             a hot-tracking move to the next cell (dghHotTrack),
//                     against the view's hover move with mouse tracking
//   Size              one step of live column sizing (dghTraceColSizing),
//                     against a QHeaderView section resize
//   Tick/<at>         a timed-scroll tick of 8 rows extending a record
//                     selection, at the first record and at the 99,000th
//
// The records are numbered from 100,001, so that their numbers and names are
// as long at the first record as at the 99,000th (numbered from 1 the far
// page drew half as many glyphs again) and the two positions differ only in
// where they are.
//
// The click and the tick are measured at the first and at the 99,000th
// record in turn, and the hover and the sizing step run in alternating
// rounds with the view's, a batch of steps a side each round, so that a
// change in a shared machine's load falls on both alike.
//
// Targets: the click at the 99,000th record at most 1.1 x at the first; the
// hover at most 1.0 x the view's; the sizing step at most 1.0 x the header
// resize; the tick at the 99,000th record at most 1.1 x at the first. The
// ratios are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace datagrid_mouse_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
constexpr int Width = 1280, Height = 800;
constexpr int ColWidth = 120;
const int Far = Rows / 100 * 99;

std::map<std::string, double> GMeanMs;
// Each round's mean step of a side measured in rounds, by its name.
std::map<std::string, std::vector<double>> GRounds;

// The number of the i-th record (from 1).
int RecordId(int i) { return 100'000 + i; }

// Numbered records (id, name, amount, created, active) whose texts are as
// long at the first record as at the last.
TTestDataSet* MakeRecords() {
  auto* ds = new TTestDataSet(nullptr);
  ds->AddFieldDef(QStringLiteral("id"), ftAutoInc)
      .AddFieldDef(QStringLiteral("name"), ftWideString, 40)
      .AddFieldDef(QStringLiteral("amount"), ftFloat)
      .AddFieldDef(QStringLiteral("created"), ftDate)
      .AddFieldDef(QStringLiteral("active"), ftBoolean);
  const TDateTime start = EncodeDate(2024, 1, 1);
  for (int i = 1; i <= Rows; ++i)
    ds->AddRecord({Variant(RecordId(i)), Variant(QStringLiteral("Name %1").arg(RecordId(i))),
                   Variant(RecordId(i) * 1.5), Variant::FromDateTime(start + i - 1), Variant(i % 2 == 1)});
  return ds;
}

class TRowsModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 5; }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    const int i = RecordId(I.row() + 1);
    switch (I.column()) {
      case 0: return QString::number(i);
      case 1: return QStringLiteral("Name %1").arg(i);
      case 2: return QString::number(i * 1.5);
      case 3: return QStringLiteral("01.01.2024");
      default: return i % 2 ? QStringLiteral("1") : QStringLiteral("0");
    }
  }
};

// The grid with its press position reachable for the timer's tick.
class TBenchGrid : public TDBGridEh {
 public:
  explicit TBenchGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  using TCustomDBAxisGridEh::SetDownMouseInfo;
};

void Send(QWidget* W, QEvent::Type T, QPoint P, Qt::MouseButton B, Qt::MouseButtons Held,
          Qt::KeyboardModifiers M = {}) {
  QMouseEvent e(T, QPointF(P), QPointF(W->mapToGlobal(P)), B, Held, M);
  QApplication::sendEvent(W, &e);
}

struct TGridSetup {
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TBenchGrid> Grid;
  std::unique_ptr<TBitmap> Target;
  TGridSetup() {
    DataSet.reset(MakeRecords());
    DataSet->Open();
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(DataSet.get());
    Grid = std::make_unique<TBenchGrid>(nullptr);
    Grid->SetOptionsEh(Grid->OptionsEh() + dghHotTrack + dghTraceColSizing);
    SetUpBenchGrid(Grid.get(), Source.get(), Width, Height, ColWidth);
    // A grid without a form takes a press only while it shows (hidden, a
    // click would not move the cursor, nor a press start the sizing or the
    // record selection): it shows off the screen.
    Grid->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    Grid->Widget()->show();
    QApplication::processEvents();
    Target = std::make_unique<TBitmap>(Width, Height);
  }
  void Paint() { Grid->PaintTo(Target->Canvas()); }
  void GoTo(int RecNo) {
    Grid->SelectedRows()->Clear();
    DataSet->SetRecNo(RecNo + 1);
  }
  QPoint Mid(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

std::unique_ptr<TGridSetup> GGrid;
TGridSetup* GridSetup() {
  if (!GGrid) GGrid = std::make_unique<TGridSetup>();
  return GGrid.get();
}

struct TViewSetup {
  std::unique_ptr<TRowsModel> Model;
  std::unique_ptr<QTableView> View;
  QImage Target;
  TViewSetup() {
    TGridSetup* g = GridSetup();
    Model = std::make_unique<TRowsModel>();
    View = std::make_unique<QTableView>();
    View->setMouseTracking(true);
    SetUpPeerView(View.get(), Model.get(), g->Grid.get(), Width, Height, ColWidth);
    Target = QImage(Width, Height, QImage::Format_RGB32);
  }
  void Paint() { View->render(&Target); }
};

std::unique_ptr<TViewSetup> GView;
TViewSetup* ViewSetup() {
  if (!GView) GView = std::make_unique<TViewSetup>();
  return GView.get();
}

// A side of a comparison: Reset runs unmeasured before each Step.
struct TSide {
  std::function<void()> Reset, Step;
};

// Runs the grid's and the view's steps in alternating rounds of a batch of
// steps a side, the order turned from round to round, so that a change in
// the machine's load falls on both alike; each side once before,
// unmeasured, to warm the caches. Each round's mean step goes to
// GRounds[Name + "/grid"] and GRounds[Name + "/view"].
void MeasureInTurns(benchmark::State& State, const std::string& Name, const TSide& Grid, const TSide& View) {
  const int rounds = int(Bench::Size(15, 1)), batch = int(Bench::Size(20, 1));
  std::vector<double>& grid = GRounds[Name + "/grid"];
  std::vector<double>& view = GRounds[Name + "/view"];
  grid.clear();
  view.clear();
  auto batchOf = [batch](const TSide& Side, std::vector<double>& Figures) {
    Figures.push_back(Bench::MeanBatchMs(batch, Side.Reset, Side.Step));
  };
  for (const TSide* side : {&Grid, &View}) {
    side->Reset();
    side->Step();
  }
  for (auto _ : State)
    for (int r = 0; r < rounds; ++r)
      Bench::InTurns(
          r, [&] { batchOf(Grid, grid); }, [&] { batchOf(View, view); });
  State.counters["grid_ms"] = Bench::Median(grid);
  State.counters["view_ms"] = Bench::Median(view);
}

// Runs Step at the first record and at the far one in turn, Reset(at)
// before each step unmeasured, so that a change in the machine's load falls
// on both alike; the means go to Name + "/0" and Name + "/" + Far.
void MeasureAtBoth(benchmark::State& State, const std::string& Name, const std::function<void(int)>& Reset,
                   const std::function<void()>& Step) {
  const int positions[] = {0, Far};
  double spent[2] = {0, 0};
  int64_t n = 0;
  for (const int at : positions) {
    Reset(at);
    Step();
  }
  for (auto _ : State) {
    for (int i = 0; i < 2; ++i) {
      Reset(positions[i]);
      const double start = Bench::ThreadCpuMs();
      Step();
      spent[i] += Bench::ThreadCpuMs() - start;
    }
    ++n;
  }
  for (int i = 0; i < 2; ++i) GMeanMs[Name + "/" + std::to_string(positions[i])] = n ? spent[i] / double(n) : 0;
}

void BM_Click(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  QWidget* w = g->Grid->Widget();
  const QPoint p = g->Mid(2, 6);
  MeasureAtBoth(
      State, "click", [&](int at) { g->GoTo(at); },
      [&] {
        Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        g->Paint();
      });
  // The click made its row's record current.
  g->GoTo(0);
  Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  State.counters["record"] = g->DataSet->RecNo();
  if (g->DataSet->RecNo() == 1) State.SkipWithError("the click did not move to its row");
}

// The grid's hot-tracking move against the view's hover move, in turns.
void BM_Hover(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  TViewSetup* v = ViewSetup();
  QWidget* gw = g->Grid->Widget();
  QWidget* vw = v->View->viewport();
  int gridRow = 3, viewRow = 3;
  MeasureInTurns(State, "hover",
                 {[&] { g->GoTo(Rows / 2); },
                  [&] {
                    gridRow = gridRow == 3 ? 4 : 3;
                    Send(gw, QEvent::MouseMove, g->Mid(2, gridRow), Qt::NoButton, Qt::NoButton);
                    g->Paint();
                  }},
                 {[&] { v->View->scrollTo(v->Model->index(Rows / 2, 0)); },
                  [&] {
                    viewRow = viewRow == 3 ? 4 : 3;
                    const QRect r = v->View->visualRect(v->Model->index(v->View->rowAt(0) + viewRow, 2));
                    Send(vw, QEvent::MouseMove, r.center(), Qt::NoButton, Qt::NoButton);
                    v->Paint();
                  }});
}

// One step of the grid's live column sizing against a header section
// resize, in turns. The grid's title border stays pressed throughout.
void BM_Size(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  TViewSetup* v = ViewSetup();
  QWidget* w = g->Grid->Widget();
  g->GoTo(Rows / 2);
  const TRect title = g->Grid->CellRect(2, 0);
  const int y = (title.Top + title.Bottom) / 2;
  Send(w, QEvent::MouseButtonPress, QPoint(title.Right - 1, y), Qt::LeftButton, Qt::LeftButton);
  int gridDx = 0, viewDx = 0;
  MeasureInTurns(State, "size",
                 {[] {},
                  [&] {
                    gridDx = gridDx == 0 ? 1 : 0;
                    Send(w, QEvent::MouseMove, QPoint(title.Right - 1 + gridDx, y), Qt::NoButton, Qt::LeftButton);
                    g->Paint();
                  }},
                 {[] {},
                  [&] {
                    viewDx = viewDx == 0 ? 1 : 0;
                    v->View->horizontalHeader()->resizeSection(1, ColWidth + viewDx);
                    v->Paint();
                  }});
  // The column follows the mouse while sized.
  Send(w, QEvent::MouseMove, QPoint(title.Right, y), Qt::NoButton, Qt::LeftButton);
  const int sized = g->Grid->Column(1)->Width();
  // The column as it was, for the cases after.
  Send(w, QEvent::MouseMove, QPoint(title.Right - 1, y), Qt::NoButton, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, QPoint(title.Right - 1, y), Qt::LeftButton, Qt::NoButton);
  State.counters["width"] = g->Grid->Column(1)->Width();
  State.counters["sized"] = sized;
  if (sized != ColWidth + 1) {
    GRounds["size/grid"].clear();
    State.SkipWithError("the column does not follow the mouse while sized");
  }
}

void BM_Tick(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  QWidget* w = g->Grid->Widget();
  const QPoint press = g->Mid(0, 3);
  const TRect data = g->Grid->DataRect();
  bool pressed = false;
  MeasureAtBoth(
      State, "tick",
      [&](int at) {
        // The selection of the last step ends before the next starts.
        if (pressed) Send(w, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
        pressed = true;
        g->GoTo(at);
        // A press in the indicator starts the record selection; the mouse
        // then lies far below the data.
        Send(w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        g->Grid->SetDownMouseInfo(TPoint(press.x(), data.Bottom + 100), 0);
      },
      [&] {
        g->Grid->TimerScroll();
        g->Paint();
      });
  Send(w, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
  State.counters["selected"] = g->Grid->SelectedRows()->Count();
}

void Register() {
  benchmark::RegisterBenchmark("Click", BM_Click)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Hover", BM_Hover)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Size", BM_Size)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Tick", BM_Tick)->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_mouse", Register,
    [](const Bench::Reporter&) {
      std::printf("%d records; mouse steps with their repaint in thread CPU time\n", Rows);
      const std::string far = std::to_string(Far);
      Bench::Ratio("datagrid-click-at-far-record-vs-record-0", GMeanMs["click/" + far], GMeanMs["click/0"], 1.1);
      Bench::RoundsRatio("datagrid-hot-tracking-move-vs-qtableview-hover", GRounds["hover/grid"], GRounds["hover/view"],
                         1.0);
      Bench::RoundsRatio("datagrid-live-sizing-step-vs-qheaderview-resize", GRounds["size/grid"], GRounds["size/view"],
                         1.0);
      Bench::Ratio("datagrid-timed-scroll-tick-at-far-record-vs-record-0", GMeanMs["tick/" + far], GMeanMs["tick/0"],
                   1.1);
      std::fflush(stdout);
    },
    [] {
      GView.reset();
      GGrid.reset();
    });

}  // namespace datagrid_mouse_bench
