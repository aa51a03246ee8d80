// The data grid over a dataset of 100,000 records, full screen (1920 x
// 1080, ten columns, titles, the indicator column and a footer row with a
// sum and a count), side by side with Qt's QTableView over a
// QAbstractTableModel of the same rows and columns (its row header in the
// indicator's place), with the same size, font, column widths and row
// height. Measured in thread CPU time:
//
//   Repaint     one full repaint into an image of the grid, of the
//               same grid in row-panel mode (its ten columns on two
//               lines per record) and of the table view
//   PageDown    Page Down and Page Up back, each with the repaint that
//               follows, at the 99,000th record and at the first
//
// Each case runs its sides in alternating rounds (a batch of each a round,
// the order turned from round to round), so that a change of the machine's
// load falls on all alike; its figures are the medians of the rounds.
//
// Targets: the grid's repaint at most 1.0 x the table view's and under 4 ms;
// a page at record 99,000 costs what it costs at record 0 (at most 1.1
// times); the row-panel repaint at most 1.5 x the same grid's in line mode.
// The TIME and RATIO lines are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSumList.h"
#include "grid/GridRowPanel.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace datagrid_paint_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
// The far page: record 99,000 of 100,000.
const int FarRecord = Rows - Rows / 100;
constexpr int Width = 1920, Height = 1080;
constexpr int ColWidth = 190;

// The rows both views show: ten columns of numbers, texts, dates and flags.
// Numbers and names are as long at the first record as at the last, so that
// the pages at the two ends paint texts of one length and differ only in
// where they are.
struct TRowData {
  static int Id(int i) { return 100'000 + i; }
  static double Amount(int i) { return 1000.5 + i % 9000; }
  static double Price(int i) { return 100.25 + i % 900; }
  static QString Name(int i) { return QStringLiteral("Customer %1").arg(Id(i)); }
  static QString City(int i) {
    static const char* cities[] = {"Moscow", "Kazan", "Tver", "Omsk", "Perm"};
    return QString::fromLatin1(cities[i % 5]);
  }
  static QString Note(int i) { return i % 3 ? QStringLiteral("Screen replaced") : QStringLiteral("Battery"); }
  static QString Code(int i) { return QStringLiteral("SN-%1").arg(100000 + i * 7); }
};

TTestDataSet* MakeDataSet() {
  auto* ds = new TTestDataSet(nullptr);
  ds->AddFieldDef("id", ftInteger)
      .AddFieldDef("name", ftWideString, 40)
      .AddFieldDef("city", ftWideString, 20)
      .AddFieldDef("amount", ftFloat)
      .AddFieldDef("qty", ftInteger)
      .AddFieldDef("created", ftDate)
      .AddFieldDef("active", ftBoolean)
      .AddFieldDef("note", ftWideString, 40)
      .AddFieldDef("price", ftFloat)
      .AddFieldDef("code", ftWideString, 20);
  const TDateTime start = EncodeDate(2024, 1, 1);
  for (int i = 1; i <= Rows; ++i)
    ds->AddRecord({TRowData::Id(i), TRowData::Name(i), TRowData::City(i), TRowData::Amount(i), 10 + i % 89,
                   Variant::FromDateTime(start + i % 365), i % 2 == 1, TRowData::Note(i), TRowData::Price(i),
                   TRowData::Code(i)});
  return ds;
}

// The same rows for the table view, formatted on demand as the grid does.
class TRowsModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 10; }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    static const char* names[] = {"id", "name", "city", "amount", "qty", "created", "active", "note", "price", "code"};
    if (O == Qt::Horizontal && Role == Qt::DisplayRole) return QString::fromLatin1(names[Section]);
    return QVariant();
  }
  QVariant data(const QModelIndex& I, int Role) const override {
    const int i = I.row() + 1;
    const int c = I.column();
    if (Role == Qt::TextAlignmentRole)
      return c == 0 || c == 3 || c == 4 || c == 8 ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                  : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (Role == Qt::CheckStateRole && c == 6) return i % 2 == 1 ? Qt::Checked : Qt::Unchecked;
    if (Role != Qt::DisplayRole) return QVariant();
    switch (c) {
      case 0: return QString::number(TRowData::Id(i));
      case 1: return TRowData::Name(i);
      case 2: return TRowData::City(i);
      case 3: return QString::number(TRowData::Amount(i));
      case 4: return QString::number(10 + i % 89);
      case 5: return QDate(2024, 1, 1).addDays(i % 365).toString(QStringLiteral("dd.MM.yyyy"));
      case 7: return TRowData::Note(i);
      case 8: return QString::number(TRowData::Price(i));
      case 9: return TRowData::Code(i);
      default: return QVariant();
    }
  }
};

struct TGridSetup {
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TDBGridEh> Grid;
  std::unique_ptr<TBitmap> Target;
};

std::unique_ptr<TGridSetup> GGrid;
std::unique_ptr<TGridSetup> GPanelGrid;

// The grid; in row-panel mode its first five columns on the first line of
// each record, the other five on the second.
std::unique_ptr<TGridSetup> MakeGridSetup(bool RowPanel) {
  auto setup = std::make_unique<TGridSetup>();
  {
    TGridSetup& g = *setup;
    g.DataSet.reset(MakeDataSet());
    g.DataSet->Open();
    g.Source = std::make_unique<TDataSource>(nullptr);
    g.Source->SetDataSet(g.DataSet.get());
    g.Grid = std::make_unique<TDBGridEh>(nullptr);
    g.Grid->SetBorderStyle(bsNone);
    // Titles, the indicator (the peer's row header) and a footer row with
    // a sum and a count.
    g.Grid->SetFooterRowCount(1);
    g.Grid->SetBounds(0, 0, Width, Height);
    g.Grid->SetDataSource(g.Source.get());
    for (int c = 0; c < g.Grid->AxisBars()->Count(); ++c) g.Grid->Column(c)->SetWidth(ColWidth);
    g.Grid->SumList()->SetActive(true);
    g.Grid->Column(3)->Footer()->SetValueType(fvtSum);
    g.Grid->Column(0)->Footer()->SetValueType(fvtCount);
    if (RowPanel) {
      for (int c = 0; c < g.Grid->AxisBars()->Count(); ++c) g.Grid->Column(c)->SetInRowLinePos(c / 5);
      g.Grid->RowPanel()->SetActive(true);
    }
    g.Target = std::make_unique<TBitmap>(Width, Height);
  }
  return setup;
}

TGridSetup& GridSetup() {
  if (!GGrid) GGrid = MakeGridSetup(false);
  return *GGrid;
}

TGridSetup& PanelGridSetup() {
  if (!GPanelGrid) GPanelGrid = MakeGridSetup(true);
  return *GPanelGrid;
}

struct TViewSetup {
  std::unique_ptr<TRowsModel> Model;
  std::unique_ptr<QTableView> View;
  QImage Target;
};

std::unique_ptr<TViewSetup> GView;

TViewSetup& ViewSetup() {
  if (!GView) {
    GView = std::make_unique<TViewSetup>();
    TViewSetup& v = *GView;
    TGridSetup& g = GridSetup();
    v.Model = std::make_unique<TRowsModel>();
    v.View = std::make_unique<QTableView>();
    v.View->setModel(v.Model.get());
    v.View->setFont(g.Grid->Font()->Handle());
    v.View->resize(Width, Height);
    v.View->verticalHeader()->setDefaultSectionSize(g.Grid->DataRowHeight());
    v.View->verticalHeader()->setFixedWidth(g.Grid->ColWidths(0));
    v.View->horizontalHeader()->setDefaultSectionSize(ColWidth);
    v.View->horizontalHeader()->setFixedHeight(g.Grid->TitleRowHeight());
    v.View->setFrameShape(QFrame::NoFrame);
    v.View->setAttribute(Qt::WA_DontShowOnScreen);
    v.View->show();
    v.Target = QImage(Width, Height, QImage::Format_RGB32);
  }
  return *GView;
}

// One full repaint of the grid, of the grid in row-panel mode and of the
// table view, the three in alternating rounds of a batch of each; each
// figure is the median of the rounds per repaint.
void BM_Repaint(benchmark::State& State) {
  TGridSetup& g = GridSetup();
  TGridSetup& p = PanelGridSetup();
  TViewSetup& v = ViewSetup();
  g.DataSet->SetRecNo(Rows / 2);
  p.DataSet->SetRecNo(Rows / 2);
  v.View->scrollTo(v.Model->index(Rows / 2, 0), QAbstractItemView::PositionAtTop);
  const int batch = int(Bench::Size(4, 1));
  auto batchOf = [&](const std::function<void()>& Repaint) {
    return [=] {
      for (int i = 0; i < batch; ++i) Repaint();
    };
  };
  const std::vector<std::function<void()>> repaints{[&] { g.Grid->PaintTo(g.Target->Canvas()); },
                                                    [&] { p.Grid->PaintTo(p.Target->Canvas()); },
                                                    [&] { v.View->render(&v.Target); }};
  // Each once, untimed, to warm the caches.
  for (const auto& repaint : repaints) repaint();
  std::vector<double> ms{-1, -1, -1};
  for (auto _ : State)
    ms = Bench::AlternatingMedianMs(int(Bench::Size(31, 1)),
                                    {batchOf(repaints[0]), batchOf(repaints[1]), batchOf(repaints[2])});
  State.counters["grid_ms"] = ms[0] / batch;
  State.counters["rowpanel_ms"] = ms[1] / batch;
  State.counters["view_ms"] = ms[2] / batch;
  State.counters["visible_rows"] = g.Grid->DataLink()->BufferCount();
  State.counters["rowpanel_visible_rows"] = p.Grid->DataLink()->BufferCount();
  State.counters["columns"] = g.Grid->ColCount();
}

// Page Down and Page Up back with their repaints at the far record against
// the same at the first, in alternating rounds.
void BM_PageDown(benchmark::State& State) {
  TGridSetup& g = GridSetup();
  PageFarAgainstRecord0(State, int(Bench::Size(151, 1)), g.Grid.get(), g.DataSet.get(), g.Target.get(), FarRecord);
  State.counters["recno"] = g.DataSet->RecNo();
}

void Register() {
  benchmark::RegisterBenchmark("Repaint", BM_Repaint)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PageDown", BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_paint", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d records; repaint, and page + repaint, medians of alternating rounds in thread CPU time\n", Rows);
      const double grid = R.Counter("Repaint", "grid_ms");
      Bench::Time("datagrid-repaint", grid);
      Bench::Ratio("datagrid-repaint-vs-qtableview", grid, R.Counter("Repaint", "view_ms"), 1.0);
      Bench::Ratio("datagrid-page-at-far-record-vs-record-0", R.Counter("PageDown", "ours_ms"),
                   R.Counter("PageDown", "peer_ms"), 1.1);
      Bench::Ratio("rowpanel-repaint-vs-line-mode", R.Counter("Repaint", "rowpanel_ms"), grid, 1.5);
    },
    [] {
      if (GGrid) SaveBenchImage(GGrid->Target.get());
      GView.reset();
      GPanelGrid.reset();
      GGrid.reset();
    });

}  // namespace datagrid_paint_bench
