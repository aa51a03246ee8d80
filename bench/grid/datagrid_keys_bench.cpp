// The data grid's keys over 100,000 records, each delivered as a key event
// to the grid's window with the full repaint that follows, side by side with
// Qt's QTableView over a QAbstractTableModel of the same rows (the same
// size, font, column widths and row height; the view's own key handling
// and its selection model). Measured in thread CPU time:
//
//   BM_Key/<key>             Down, Up, PgDn, PgUp, Shift+Down and Ctrl+End
//                            at the first record and at the 99,000th, over
//                            the in-memory test dataset, over an ADO query of
//                            generated orders (needs the MariaDB server of
//                            the tests; left out without one), and in the
//                            view, all in alternating rounds
//   SelectAll                Ctrl+A over every record and the repaint after
//                            it, and the view's, in alternating rounds
//   Repaint/Selected         a repaint with every record selected, against
//                            one without a selection, in alternating rounds
//
// Before each measured key the position goes back where it was,
// unmeasured; the sources and positions take turns round by round, so that a
// change in a shared machine's load falls on all of them alike.
// The orders are numbered from 100,001, so that every record's texts are as
// long at the first record as at the 99,000th (numbered from 1 the far page
// drew a seventh more glyphs) and the two positions differ only in where
// they are.
// Targets: at the 99,000th record at most 1.1 x the cost at the first; each
// key at most 1.0 x the view's; Ctrl+A with its repaint at most 10 x the
// view's (a bookmark a record against one range of rows); the
// repaint with everything selected at most 1.05 x the plain one. The ratios
// are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/db/TestServer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QTableView>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace datagrid_keys_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
constexpr int Width = 1280, Height = 800;
constexpr int ColWidth = 120;
const int Far = Rows / 100 * 99;

// The plain and the all-selected repaint, each round's mean paint of either.
std::vector<double> GRepaintNone, GRepaintAll;

// ---- the keys ----------------------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  int QtKey;
  Qt::KeyboardModifiers Mods;
};
const TKeyCase Keys[] = {
    {"Down", Qt::Key_Down, Qt::NoModifier},         {"Up", Qt::Key_Up, Qt::NoModifier},
    {"PgDn", Qt::Key_PageDown, Qt::NoModifier},     {"PgUp", Qt::Key_PageUp, Qt::NoModifier},
    {"ShiftDown", Qt::Key_Down, Qt::ShiftModifier}, {"CtrlEnd", Qt::Key_End, Qt::ControlModifier},
};

void SendKey(QWidget* W, const TKeyCase& K) {
  QKeyEvent press(QEvent::KeyPress, K.QtKey, K.Mods);
  QApplication::sendEvent(W, &press);
  QKeyEvent release(QEvent::KeyRelease, K.QtKey, K.Mods);
  QApplication::sendEvent(W, &release);
}

// ---- the rows -----------------------------------------------------------------------------------

struct TRowData {
  // The order number of the i-th record (from 1).
  static int Id(int i) { return FirstId + i - 1; }
  static constexpr int FirstId = 100'001;
  static QString Model(int i) { return QStringLiteral("Galaxy A%1").arg(i % 90); }
  static QString Serial(int i) { return QStringLiteral("SN%1").arg(i, 10, 10, QLatin1Char('0')); }
  static QString Status(int i) {
    static const char* s[] = {"Принят", "В ремонте", "Готово", "Выдан"};
    return QString::fromUtf8(s[i % 4]);
  }
};

TTestDataSet* MakeDataSet() {
  auto* ds = new TTestDataSet(nullptr);
  ds->AddFieldDef("id", ftInteger)
      .AddFieldDef("date", ftDateTime)
      .AddFieldDef("status", ftWideString, 50)
      .AddFieldDef("model", ftWideString, 100)
      .AddFieldDef("serial", ftWideString, 50)
      .AddFieldDef("client_id", ftInteger)
      .AddFieldDef("warranty", ftInteger);
  const TDateTime start = EncodeDate(2026, 1, 1);
  for (int i = 1; i <= Rows; ++i)
    ds->AddRecord({TRowData::Id(i), Variant::FromDateTime(start + i / 1440.0), TRowData::Status(i), TRowData::Model(i),
                   TRowData::Serial(i), i % 500 + 1, i % 13});
  return ds;
}

class TRowsModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 7; }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    static const char* names[] = {"id", "date", "status", "model", "serial", "client_id", "warranty"};
    if (O == Qt::Horizontal && Role == Qt::DisplayRole) return QString::fromLatin1(names[Section]);
    return QVariant();
  }
  QVariant data(const QModelIndex& I, int Role) const override {
    const int i = I.row() + 1;
    const int c = I.column();
    if (Role == Qt::TextAlignmentRole)
      return c == 0 || c >= 5 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (Role != Qt::DisplayRole) return QVariant();
    switch (c) {
      case 0: return QString::number(TRowData::Id(i));
      case 1:
        return QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(qint64(i) * 60).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      case 2: return TRowData::Status(i);
      case 3: return TRowData::Model(i);
      case 4: return TRowData::Serial(i);
      case 5: return QString::number(i % 500 + 1);
      case 6: return QString::number(i % 13);
      default: return QVariant();
    }
  }
};

// ---- the grids -------------------------------------------------------------------------------------

struct TGridSetup {
  std::unique_ptr<TDataSet> DataSet;
  std::unique_ptr<TADOConnection> Connection;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TDBGridEh> Grid;
  std::unique_ptr<TBitmap> Target;
  void Make(TDataSet* ds) {
    DataSet.reset(ds);
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(ds);
    Grid = std::make_unique<TDBGridEh>(nullptr);
    SetUpBenchGrid(Grid.get(), Source.get(), Width, Height, ColWidth);
    Target = std::make_unique<TBitmap>(Width, Height);
  }
  void Paint() { Grid->PaintTo(Target->Canvas()); }
  void GoTo(int RecNo) {
    Grid->SelectedRows()->Clear();
    DataSet->SetRecNo(RecNo + 1);
  }
};

std::unique_ptr<TGridSetup> GMemory, GAdo;
String GAdoError;
const String AdoDb = QStringLiteral("qbench_keys_%1").arg(::getpid());

TGridSetup* MemoryGrid() {
  if (!GMemory) {
    GMemory = std::make_unique<TGridSetup>();
    TTestDataSet* ds = MakeDataSet();
    ds->Open();
    GMemory->Make(ds);
  }
  return GMemory.get();
}

const TestServer& Server() {
  static const TestServer server;
  return server;
}

TGridSetup* AdoGrid() {
  if (GAdo || !GAdoError.isEmpty()) return GAdo.get();
  GAdoError = Server().Probe();
  if (!GAdoError.isEmpty()) return nullptr;
  if (!Server().CreateDatabase(AdoDb, {}, GAdoError)) return nullptr;
  const QByteArray fill =
      "INSERT INTO main (id, `date`, brand_id, devtype_id, `status`, client_id, model, serial, user_id, warranty)"
      " SELECT seq + " +
      QByteArray::number(TRowData::FirstId - 1) +
      ", '2026-01-01 00:00:00' + INTERVAL seq MINUTE, seq % 8 + 1, seq % 4 + 1,"
      " ELT(seq % 4 + 1, 'Принят', 'В ремонте', 'Готово', 'Выдан'), seq % 500 + 1, CONCAT('Galaxy A', seq % 90),"
      " CONCAT('SN', LPAD(seq, 10, '0')), seq % 4 + 1, seq % 13 FROM seq_1_to_" +
      QByteArray::number(Rows) + ";\n";
  const TestServer::Result r = Server().Run({AdoDb}, fill, -1);
  if (!r.Ok) {
    GAdoError = r.Error;
    return nullptr;
  }
  auto setup = std::make_unique<TGridSetup>();
  setup->Connection = std::make_unique<TADOConnection>(nullptr);
  setup->Connection->SetLoginPrompt(false);
  setup->Connection->SetConnectionString(ADOConnectionString(Server().Settings(AdoDb)));
  auto* q = new TADOQuery(nullptr);
  q->SetConnection(setup->Connection.get());
  q->SQL()->SetText(
      QStringLiteral("SELECT id, `date`, `status`, model, serial, client_id, warranty FROM main ORDER BY id"));
  q->Open();
  setup->Make(q);
  GAdo = std::move(setup);
  return GAdo.get();
}

struct TViewSetup {
  std::unique_ptr<TRowsModel> Model;
  std::unique_ptr<QTableView> View;
  QImage Target;
  void GoTo(int Row) {
    View->clearSelection();
    View->setCurrentIndex(Model->index(Row, 0));
    View->scrollTo(Model->index(Row, 0), QAbstractItemView::PositionAtCenter);
  }
  void Paint() { View->render(&Target); }
};

std::unique_ptr<TViewSetup> GView;

TViewSetup* ViewSetup() {
  if (!GView) {
    TGridSetup* g = MemoryGrid();
    GView = std::make_unique<TViewSetup>();
    TViewSetup& v = *GView;
    v.Model = std::make_unique<TRowsModel>();
    v.View = std::make_unique<QTableView>();
    v.View->setSelectionBehavior(QAbstractItemView::SelectRows);
    v.View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetUpPeerView(v.View.get(), v.Model.get(), g->Grid.get(), Width, Height, ColWidth);
    v.Target = QImage(Width, Height, QImage::Format_RGB32);
  }
  return GView.get();
}

// Each side's figure a round, by its name and position ("grid/memory/Down/0",
// "view/Down/99000").
std::map<std::string, std::vector<double>> GRounds;

// One side of a key's comparison: a grid or the view, its own way to a
// position and its step.
struct TKeySide {
  std::string Name;
  std::function<void(int)> GoTo;
  std::function<void()> Step;
};

// Runs every side's Step at the first record and at the far one in
// alternating rounds, the order turned by one from round to round, so that a
// change in the machine's load falls on all of them alike; GoTo(at) goes
// before each step unmeasured. A side's figure at a position in a round is
// the median of Repeats steps.
void MeasureInTurns(benchmark::State& State, const std::vector<TKeySide>& Sides) {
  const int positions[] = {0, Far};
  const int rounds = int(Bench::Size(15, 1)), repeats = int(Bench::Size(3, 1));
  std::vector<std::function<void()>> works;
  for (const TKeySide& side : Sides)
    for (const int at : positions) {
      // Once each, unmeasured, to warm the caches.
      side.GoTo(at);
      side.Step();
      std::vector<double>* figures = &GRounds[side.Name + "/" + std::to_string(at)];
      figures->clear();
      works.push_back([&side, at, repeats, figures] {
        std::vector<double> times;
        for (int k = 0; k < repeats; ++k) {
          side.GoTo(at);
          const double start = Bench::ThreadCpuMs();
          side.Step();
          times.push_back(Bench::ThreadCpuMs() - start);
        }
        figures->push_back(Bench::Median(std::move(times)));
      });
    }
  for (auto _ : State)
    for (int r = 0; r < rounds; ++r) Bench::InTurns(r, works);
}

// A key in the grid over the test dataset, over the ADO query (when the
// server answers) and in the view, in turns.
void BM_Key(benchmark::State& State) {
  const TKeyCase& key = Keys[State.range(0)];
  std::vector<TKeySide> sides;
  for (const auto& [source, setup] : {std::pair{"memory", &MemoryGrid}, std::pair{"ado", &AdoGrid}}) {
    TGridSetup* g = setup();
    if (!g) continue;
    sides.push_back({std::string("grid/") + source + "/" + key.Name, [g](int at) { g->GoTo(at); },
                     [g, &key] {
                       SendKey(g->Grid->Widget(), key);
                       g->Paint();
                     }});
  }
  TViewSetup* v = ViewSetup();
  sides.push_back({std::string("view/") + key.Name, [v](int at) { v->GoTo(at); },
                   [v, &key] {
                     SendKey(v->View.get(), key);
                     v->Paint();
                   }});
  MeasureInTurns(State, sides);
}

void KeyArgs(benchmark::internal::Benchmark* B) {
  for (int k = 0; k < int(std::size(Keys)); ++k) B->Args({k});
}


// Ctrl+A with its repaint, against the view's Ctrl+A with its repaint, in
// alternating rounds.
void BM_SelectAll(benchmark::State& State) {
  TGridSetup* g = MemoryGrid();
  TViewSetup* v = ViewSetup();
  const TKeyCase ctrlA{"CtrlA", Qt::Key_A, Qt::ControlModifier};
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        SendKey(g->Grid->Widget(), ctrlA);
        g->Paint();
      },
      [&] {
        SendKey(v->View.get(), ctrlA);
        v->Paint();
      },
      [&] { g->GoTo(Rows / 2); },
      [&] {
        v->View->clearSelection();
        v->GoTo(Rows / 2);
      });
  State.counters["selected"] = g->Grid->SelectedRows()->Count();
  State.counters["view_selected"] = double(v->View->selectionModel()->selectedRows().size());
}

// The plain and the all-selected repaint measured in alternating rounds of
// RepaintRound paints each, the order turned from round to round, so that a
// change in the machine's load between the two falls on both alike; the line
// is the median of the rounds' ratios. Selecting and clearing go untimed
// between the rounds. Both sides do the same work a paint (counted in
// instructions), and a round's ratio moves by a quarter with the load, so
// the rounds fill six seconds of paints, for a median that holds still.
constexpr int RepaintRound = 40;

void BM_RepaintSelected(benchmark::State& State) {
  TGridSetup* g = MemoryGrid();
  g->GoTo(Rows / 2);
  double spent[2] = {0, 0};
  int64_t paints = 0;
  GRepaintNone.clear();
  GRepaintAll.clear();
  for (auto _ : State) {
    double round[2] = {0, 0};
    const bool allFirst = GRepaintNone.size() % 2 == 1;
    for (const bool all : {allFirst, !allFirst}) {
      State.PauseTiming();
      if (all)
        g->Grid->SelectedRows()->SelectAll();
      else
        g->Grid->SelectedRows()->Clear();
      g->Paint();
      State.ResumeTiming();
      const double start = Bench::ThreadCpuMs();
      for (int i = 0; i < RepaintRound; ++i) g->Paint();
      round[all] = Bench::ThreadCpuMs() - start;
      spent[all] += round[all];
    }
    paints += RepaintRound;
    GRepaintNone.push_back(round[0] / RepaintRound);
    GRepaintAll.push_back(round[1] / RepaintRound);
  }
  g->Grid->SelectedRows()->Clear();
  State.counters["none_ms"] = paints ? spent[0] / double(paints) : 0;
  State.counters["all_ms"] = paints ? spent[1] / double(paints) : 0;
}

void Register() {
  benchmark::RegisterBenchmark("BM_Key", BM_Key)->Apply(KeyArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("SelectAll", BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Repaint/Selected", BM_RepaintSelected)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(6.0));
}

void PrintResults(const Bench::Reporter& R) {
  std::printf("%d records; keys with their repaint in thread CPU time\n", Rows);
  for (const TKeyCase& k : Keys) {
    const std::string name = k.Name;
    for (const char* source : {"memory", "ado"}) {
      if (std::string(source) == "ado" && !GAdo) continue;
      const std::string g = std::string("grid/") + source + "/" + name + "/";
      const std::string tag = std::string("datagrid-") + source + "-" + name;
      Bench::RoundsRatio(tag + "-at-far-record-vs-record-0", GRounds[g + std::to_string(Far)], GRounds[g + "0"], 1.1);
      for (const int at : {0, Far})
        Bench::RoundsRatio(tag + "-at-" + std::to_string(at) + "-vs-qtableview", GRounds[g + std::to_string(at)],
                           GRounds["view/" + name + "/" + std::to_string(at)], 1.0);
    }
  }
  Bench::PeerRatio(R, "SelectAll", "datagrid-ctrl-a-with-repaint", "qtableview", 10.0);
  Bench::RoundsRatio("datagrid-repaint-all-selected-vs-none", GRepaintAll, GRepaintNone, 1.05);
  if (!GAdoError.isEmpty()) std::printf("ADO query: %s\n", qPrintable(GAdoError));
  std::fflush(stdout);
}

// The query and its connection go before the database they read.
void Teardown() {
  GView.reset();
  GMemory.reset();
  const bool dropAdo = bool(GAdo);
  GAdo.reset();
  if (dropAdo) Server().DropDatabase(AdoDb);
}

const bool Added = Bench::AddSuite("bench_datagrid_keys", Register, PrintResults, Teardown);

}  // namespace datagrid_keys_bench
