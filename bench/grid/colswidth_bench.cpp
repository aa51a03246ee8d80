// The data grid's column width optimisation and layout store:
//
//   Optimize/All             OptimizeAllColsWidth over 100,000 in-memory
//                            records and 10 columns, without limits, against
//                            QTableView::resizeColumnsToContents over a model
//                            of the same texts, resizeContentsPrecision -1,
//                            in alternating rounds
//   Optimize/Limited         OptimizeAllColsWidth with the behaviour object's
//                            default time limit (2,000 ms) over 1,000,000
//                            records (wall time)
//   Layout/Save, Layout/Restore
//                            a 50-column grid layout written to and read
//                            from an INI file
//
// Against QSettings writing the same keys and values to an INI file and
// reading them back (the layout's peer), a batch each in alternating rounds.
//
// Targets (thread CPU time, the limited scan in wall time): the optimisation
// at most 1.0 x the peer; the limited scan back within 1.05 x the limit it
// was given plus what the same call costs under a limit of 1 ms (the
// bookmark, the widths set), measured in turns with it (a limit is kept in
// wall time, whatever the load); the layout saved at most 2 x QSettings, restored (the columns
// found and set again from what was read) at most 3 x. The RATIO lines are
// printed at the end.
#include "bench/support/BenchSupport.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace colswidth_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
const int BigRows = int(Bench::Size(1'000'000, 20'000));
const int Cols = 10;
const int LayoutCols = 50;

QString CellText(int Row, int Col) {
  switch (Col % 5) {
    case 0: return QString::number(Row + 1);
    case 1: return QStringLiteral("Клиент %1").arg(Row % 9973);
    case 2: return QStringLiteral("Model %1").arg(Row % 977);
    case 3: return QStringLiteral("SN%1").arg(100000 + Row);
    default: return Row % 7 == 0 ? QStringLiteral("Разбит экран, не заряжается") : QStringLiteral("Не включается");
  }
}

class TTextsModel : public QAbstractTableModel {
 public:
  explicit TTextsModel(const std::vector<QString>* Cells) : FCells(Cells) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return int(FCells->size() / Cols); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return Cols; }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return (*FCells)[size_t(I.row()) * Cols + size_t(I.column())];
  }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return O == Qt::Horizontal ? QStringLiteral("c%1").arg(Section) : QVariant(Section + 1);
  }

 private:
  const std::vector<QString>* FCells;
};

struct TGridSetup {
  std::unique_ptr<TForm> Form;
  TTestDataSet* DataSet = nullptr;
  TDBGridEh* Grid = nullptr;
};

std::unique_ptr<TGridSetup> MakeGrid(int RecordCount, int ColumnCount) {
  auto s = std::make_unique<TGridSetup>();
  s->Form = std::make_unique<TForm>(nullptr);
  s->Form->SetBounds(0, 0, 1000, 600);
  s->DataSet = new TTestDataSet(s->Form.get());
  for (int c = 0; c < ColumnCount; ++c) s->DataSet->AddFieldDef(QStringLiteral("f%1").arg(c), ftWideString, 60);
  for (int r = 0; r < RecordCount; ++r) {
    std::vector<Variant> values;
    values.reserve(size_t(ColumnCount));
    for (int c = 0; c < ColumnCount; ++c) values.emplace_back(CellText(r, c));
    s->DataSet->AddRecord(values);
  }
  auto* source = new TDataSource(s->Form.get());
  source->SetDataSet(s->DataSet);
  s->Grid = new TDBGridEh(s->Form.get());
  s->Grid->SetName(QStringLiteral("Grid"));
  s->Grid->SetParent(s->Form.get());
  s->Grid->SetAlign(alClient);
  for (int c = 0; c < ColumnCount; ++c) s->Grid->Columns()->Add()->SetFieldName(QStringLiteral("f%1").arg(c));
  s->Grid->SetDataSource(source);
  s->DataSet->Open();
  s->Form->Show();
  QApplication::processEvents();
  return s;
}

std::unique_ptr<TGridSetup> GGrid, GBig, GLayout;
std::vector<QString> GCells;
std::unique_ptr<TTextsModel> GModel;
std::unique_ptr<QTableView> GView;
std::unique_ptr<QTemporaryDir> GDir;

// The grid's optimisation against the view's resize over the same texts,
// each warmed once, then in alternating rounds (the order turned from round
// to round), so that a change of the machine's load falls on both alike.
void BM_OptimizeAll(benchmark::State& State) {
  if (!GGrid) GGrid = MakeGrid(Rows, Cols);
  if (GCells.empty()) {
    GCells.reserve(size_t(Rows) * Cols);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) GCells.push_back(CellText(r, c));
    GModel = std::make_unique<TTextsModel>(&GCells);
    GView = std::make_unique<QTableView>();
    GView->resize(1000, 600);
    GView->setModel(GModel.get());
    GView->horizontalHeader()->setResizeContentsPrecision(-1);
    GView->show();
    QApplication::processEvents();
  }
  const auto optimize = [] { GGrid->Grid->OptimizeAllColsWidth(-1, 0); };
  const auto resize = [] { GView->resizeColumnsToContents(); };
  optimize();
  resize();
  // About 5 s a round.
  Bench::AgainstPeer(State, int(Bench::Size(3, 1)), optimize, resize);
}

double LimitMs = 2000;

// The scan under its limit, and the same call under a limit of 1 ms: what
// the call costs around its scan (the bookmark kept and gone back to, the
// widths set), which the limit does not bound; in turns, wall time.
void BM_OptimizeLimited(benchmark::State& State) {
  if (!GBig) GBig = MakeGrid(BigRows, 3);
  std::vector<double> limited, around;
  const auto timed = [](int Limit) {
    const double start = Bench::MonotonicMs();
    GBig->Grid->OptimizeAllColsWidth(-1, Limit);
    return Bench::MonotonicMs() - start;
  };
  LimitMs = GBig->Grid->Center()->ColWidthsOptimizationMaxWaitingTime();
  for (auto _ : State)
    for (int round = 0; round < int(Bench::Size(3, 1)); ++round) {
      around.push_back(timed(1));
      limited.push_back(timed(int(LimitMs)));
    }
  State.counters["wall_ms"] = Bench::Median(limited);
  State.counters["around_ms"] = Bench::Median(around);
  GBig.reset();
}

QString LayoutFile() {
  if (!GDir) GDir = std::make_unique<QTemporaryDir>();
  return GDir->filePath(QStringLiteral("layout.ini"));
}

// The keys and values the grid writes, read back once (by Qt's reader) for
// the peer to write and read the same.
std::vector<std::pair<QString, QVariant>> LayoutEntries() {
  std::vector<std::pair<QString, QVariant>> entries;
  QSettings file(LayoutFile(), QSettings::IniFormat);
  for (const QString& key : file.allKeys()) entries.emplace_back(key, file.value(key));
  return entries;
}

// Each round the peer takes a file of a new name: Qt keeps what it read of
// a file by its name.
int GPeerFile = 0;
QString PeerFile() { return GDir->filePath(QStringLiteral("peer%1.ini").arg(GPeerFile)); }

// The grid's layout written to its INI file, against QSettings writing the
// same keys and values to an INI file, in alternating rounds of a batch.
void BM_LayoutSave(benchmark::State& State) {
  if (!GLayout) GLayout = MakeGrid(10, LayoutCols);
  GLayout->Grid->SaveGridLayoutIni(LayoutFile(), QStringLiteral("Orders"), true);
  const auto entries = LayoutEntries();
  const int batch = int(Bench::Size(20, 1));
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int i = 0; i < batch; ++i)
          GLayout->Grid->SaveGridLayoutIni(LayoutFile(), QStringLiteral("Orders"), true);
      },
      [&] {
        for (int i = 0; i < batch; ++i) {
          ++GPeerFile;
          QSettings file(PeerFile(), QSettings::IniFormat);
          for (const auto& [key, value] : entries) file.setValue(key, value);
          file.sync();
        }
      });
  State.counters["batch"] = batch;
  State.counters["keys"] = double(entries.size());
}

// The layout read back from the file, against QSettings reading every key
// of the same file.
void BM_LayoutRestore(benchmark::State& State) {
  if (!GLayout) GLayout = MakeGrid(10, LayoutCols);
  GLayout->Grid->SaveGridLayoutIni(LayoutFile(), QStringLiteral("Orders"), true);
  const int batch = int(Bench::Size(20, 1));
  qint64 read = 0;
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int i = 0; i < batch; ++i)
          GLayout->Grid->RestoreGridLayoutIni(LayoutFile(), QStringLiteral("Orders"), AllGridRestoreParams());
      },
      [&] {
        for (int i = 0; i < batch; ++i) {
          QSettings file(PeerFile() + QString::number(i), QSettings::IniFormat);
          for (const QString& key : file.allKeys()) read += file.value(key).toString().size();
        }
      },
      {},
      [&] {
        ++GPeerFile;
        for (int i = 0; i < batch; ++i) QFile::copy(LayoutFile(), PeerFile() + QString::number(i));
      });
  benchmark::DoNotOptimize(read);
  State.counters["batch"] = batch;
}

void Register() {
  benchmark::RegisterBenchmark("Optimize/All", BM_OptimizeAll)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Optimize/Limited", BM_OptimizeLimited)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Layout/Save", BM_LayoutSave)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Layout/Restore", BM_LayoutRestore)->Unit(benchmark::kMillisecond)->Iterations(1);
}

// The texts are laid out in Russian formats; the suites after this one get
// the application's own settings back.
TFormatSettings GFormatsBefore;

void Start() {
  GFormatsBefore = FormatSettings;
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  Register();
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_colswidth", Start,
    [](const Bench::Reporter& R) {
      std::printf("%d records x %d columns against QTableView; %d records for the time limit; thread CPU time\n", Rows,
                  Cols, BigRows);
      Bench::Ratio("optimize-all-cols-vs-resize-columns-to-contents", R.Counter("Optimize/All", "ours_ms"),
                   R.Counter("Optimize/All", "peer_ms"), 1.0);
      // A time limit is kept in wall time whatever the load: the call is
      // compared with the limit plus its own cost around the scan, measured
      // in the same run.
      Bench::Ratio("optimize-1e6-records-vs-its-2000ms-limit", R.Counter("Optimize/Limited", "wall_ms"),
                   LimitMs + R.Counter("Optimize/Limited", "around_ms"), 1.05,
                   "wall time against the limit and the call's cost around its scan");
      Bench::PeerRatio(R, "Layout/Save", "layout-50-columns-save-ini", "qsettings", 2.0,
                       1.0 / R.Counter("Layout/Save", "batch"));
      Bench::PeerRatio(R, "Layout/Restore", "layout-50-columns-restore-ini", "qsettings", 3.0,
                       1.0 / R.Counter("Layout/Restore", "batch"));
    },
    [] {
      GView.reset();
      GModel.reset();
      GCells.clear();
      GGrid.reset();
      GBig.reset();
      GLayout.reset();
      GDir.reset();
      FormatSettings = GFormatsBefore;
    });

}  // namespace colswidth_bench
