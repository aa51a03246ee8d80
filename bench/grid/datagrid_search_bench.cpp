// The data grid's incremental search and tool tips over 100,000 records,
// side by side with Qt's QTableView over a QAbstractTableModel of the same
// rows (the same size, font, column widths and row height). Measured in
// thread CPU time:
//
//   Type                   the three characters of a prefix whose first
//                          match is the 99,000th record, typed one by one
//                          from the first record, each with the repaint
//                          that follows (the grid: key events into its
//                          window, dghPreferIncSearch; the view:
//                          keyboardSearch of the prefix so far and a render)
//   Next                   Ctrl+Enter from a match to the next one, 1,000
//                          records on; the view's model finding the next
//                          row holding the text (match) and making it current
//   ToolTip                the decision of the tool tip over a cut cell
//                          (the hint text, its place and its rectangle); the
//                          view's cell under the point, its rectangle and
//                          its delegate's size hint for the text
//
// Type runs the grid and the view in alternating rounds of a batch of
// prefixes a side, Next and ToolTip a batch each in alternating rounds with
// their peers, so that a change in the machine's load falls on both alike.
// Targets: a typed character at most 1.5 x the view's; Ctrl+Enter at most
// 1.5 x the model's match; a tool-tip decision at most 3 x the view's. The
// ratios are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "grid/DBGridEh.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace datagrid_search_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
constexpr int Width = 1280, Height = 800;
constexpr int ColWidth = 120;
const int Far = Rows / 100 * 99;
const QString Prefix = QStringLiteral("Xpe");

// Each round's mean typed character of the grid and of the view.
std::vector<double> GTypeGrid, GTypeView;

// Models "Galaxy A<n>", every 1,000th "Redmi <n>", the 99,000th "Xperia 10".
QString Model(int i) {
  if (i == Far) return QStringLiteral("Xperia 10");
  if (i % 1000 == 500) return QStringLiteral("Redmi %1").arg(i);
  return QStringLiteral("Galaxy A%1").arg(i % 90);
}
QString Defect(int i) { return QStringLiteral("Не включается после падения, разбит экран (%1)").arg(i); }

class TRowsModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    const int i = I.row() + 1;
    switch (I.column()) {
      case 0: return QString::number(i);
      case 1: return Model(i);
      default: return Defect(i);
    }
  }
};

struct TSetup {
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TDBGridEh> Grid;
  std::unique_ptr<TBitmap> Target;
  std::unique_ptr<TRowsModel> Model;
  std::unique_ptr<QTableView> View;
  QImage ViewTarget;
};
std::unique_ptr<TSetup> G;

TSetup* Setup() {
  if (G) return G.get();
  G = std::make_unique<TSetup>();
  G->DataSet = std::make_unique<TTestDataSet>(nullptr);
  G->DataSet->AddFieldDef("id", ftInteger)
      .AddFieldDef("model", ftWideString, 100)
      .AddFieldDef("defect", ftWideString, 250);
  for (int i = 1; i <= Rows; ++i) G->DataSet->AddRecord({i, Model(i), Defect(i)});
  G->DataSet->Open();
  G->Source = std::make_unique<TDataSource>(nullptr);
  G->Source->SetDataSet(G->DataSet.get());
  G->Grid = std::make_unique<TDBGridEh>(nullptr);
  SetUpBenchGrid(G->Grid.get(), G->Source.get(), Width, Height, ColWidth);
  // Cells one by one, typing searches the model column.
  G->Grid->SetOptions(G->Grid->Options() - dgRowSelect - dgMultiSelect);
  G->Grid->SetOptionsEh(G->Grid->OptionsEh() + dghPreferIncSearch + dghIncSearch);
  G->Grid->SetSelectedIndex(1);
  static_cast<TColumnEh*>(G->Grid->FindFieldColumn("defect"))->SetToolTips(true);
  G->Target = std::make_unique<TBitmap>(Width, Height);
  G->Model = std::make_unique<TRowsModel>();
  G->View = std::make_unique<QTableView>();
  SetUpPeerView(G->View.get(), G->Model.get(), G->Grid.get(), Width, Height, ColWidth);
  G->ViewTarget = QImage(Width, Height, QImage::Format_RGB32);
  return G.get();
}

void SendKey(QWidget* W, int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
  QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
  QApplication::sendEvent(W, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
  QApplication::sendEvent(W, &release);
}

// The prefix typed into the grid against the view's keyboardSearch, in
// alternating rounds of a batch of prefixes a side, the order turned from
// round to round; each side once before, unmeasured, to warm the caches.
// Going back to the first record is not measured.
void BM_Type(benchmark::State& State) {
  TSetup* s = Setup();
  TDBGridEh* g = s->Grid.get();
  QTableView* v = s->View.get();
  const int rounds = int(Bench::Size(15, 1)), batch = int(Bench::Size(6, 1));
  auto resetGrid = [&] {
    g->StopInplaceSearch();
    s->DataSet->First();
  };
  auto typeGrid = [&] {
    for (QChar c : Prefix) {
      SendKey(g->Widget(), c.toUpper().unicode(), Qt::NoModifier, QString(c));
      g->PaintTo(s->Target->Canvas());
    }
  };
  auto resetView = [&] {
    // A fresh search text, from the first row.
    v->keyboardSearch(QString());
    v->setCurrentIndex(s->Model->index(0, 1));
    v->scrollTo(s->Model->index(0, 1));
  };
  auto typeView = [&] {
    for (int n = 1; n <= Prefix.size(); ++n) {
      // The view adds each character to its own search text within the key
      // interval.
      v->keyboardSearch(Prefix.mid(n - 1, 1));
      v->render(&s->ViewTarget);
    }
  };
  // A batch of prefixes; the round's figure is the mean typed character.
  auto batchOf = [&](const std::function<void()>& Reset, const std::function<void()>& Type,
                     std::vector<double>& Figures) {
    Figures.push_back(Bench::MeanBatchMs(batch, Reset, Type) / Prefix.size());
  };
  GTypeGrid.clear();
  GTypeView.clear();
  resetGrid();
  typeGrid();
  resetView();
  typeView();
  for (auto _ : State)
    for (int r = 0; r < rounds; ++r)
      Bench::InTurns(
          r, [&] { batchOf(resetGrid, typeGrid, GTypeGrid); }, [&] { batchOf(resetView, typeView, GTypeView); });
  // Each side's last prefix stays found (the other side leaves it alone).
  State.counters["found"] = s->DataSet->RecNo();
  State.counters["view_found"] = v->currentIndex().row() + 1;
  State.counters["grid_ms"] = Bench::Median(GTypeGrid);
  State.counters["view_ms"] = Bench::Median(GTypeView);
  if (State.counters["found"] != Far || State.counters["view_found"] != Far) {
    GTypeGrid.clear();
    State.SkipWithError("the prefix does not find its record");
  }
}

// Ctrl+Enter, against the view's model finding the next row that holds the
// same text from the row after the current one and making it current, in
// alternating rounds of a batch.
void BM_Next(benchmark::State& State) {
  TSetup* s = Setup();
  TDBGridEh* g = s->Grid.get();
  QTableView* v = s->View.get();
  // A match ("Redmi" every 1,000th record) whose next is 1,000 records on.
  const int from = Rows / 2 - 500, batch = int(Bench::Size(20, 1));
  int recNo = 0, row = 0;
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int i = 0; i < batch; ++i) {
          s->DataSet->SetRecNo(from);
          SendKey(g->Widget(), Qt::Key_Return, Qt::ControlModifier, QString());
        }
        recNo = s->DataSet->RecNo();
      },
      [&] {
        for (int i = 0; i < batch; ++i) {
          v->setCurrentIndex(s->Model->index(from - 1, 1));
          const QModelIndexList hits = s->Model->match(s->Model->index(from, 1), Qt::DisplayRole,
                                                       QStringLiteral("Redmi"), 1, Qt::MatchContains);
          if (!hits.isEmpty()) v->setCurrentIndex(hits.first());
        }
        row = v->currentIndex().row() + 1;
      },
      [&] {
        g->StopInplaceSearch();
        s->DataSet->SetRecNo(from);
        g->StartInplaceSearch(QStringLiteral("Redmi"), -1, ltdAllEh);
      });
  if (recNo != from + 1000 || row != from + 1000) State.SkipWithError("the next match is not 1,000 records on");
  State.counters["batch"] = batch;
  g->StopInplaceSearch();
  // Control is let go, or the grid takes it as held from now on (a tool tip
  // is not shown while it is held).
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(g->Widget(), &release);
}

// The tool tip's decision, against the view deciding the same: the cell
// under the point, its rectangle and its delegate's size for the cell's
// text and font, in alternating rounds of a batch.
void BM_ToolTip(benchmark::State& State) {
  TSetup* s = Setup();
  TDBGridEh* g = s->Grid.get();
  QTableView* v = s->View.get();
  g->StopInplaceSearch();
  s->DataSet->SetRecNo(Rows / 2);
  const int col = g->ColumnIndexToGridCol(g->FindFieldColumn("defect")->Index());
  const TRect r = g->CellRect(col, g->TopDataOffset() + 3);
  const TPoint at(r.Left + 5, r.Top + 3);
  v->scrollTo(s->Model->index(Rows / 2, 2), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const QPoint viewAt = v->visualRect(s->Model->index(Rows / 2 + 3, 2)).topLeft() + QPoint(5, 3);
  if (v->indexAt(viewAt).row() != Rows / 2 + 3) return State.SkipWithError("the view shows another cell there");
  TDBGridEhDataHintParams info;
  bool shown = false, cut = false;
  const int batch = int(Bench::Size(2000, 1));
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int i = 0; i < batch; ++i) shown = g->GetCellHintInfo(at, info);
      },
      [&] {
        for (int i = 0; i < batch; ++i) {
          const QModelIndex index = v->indexAt(viewAt);
          QStyleOptionViewItem option;
          option.initFrom(v);
          option.rect = v->visualRect(index);
          option.font = v->font();
          option.fontMetrics = v->fontMetrics();
          cut = v->itemDelegateForIndex(index)->sizeHint(option, index).width() > option.rect.width();
        }
      });
  State.counters["hint"] = shown ? 1 : 0;
  if (!shown) State.SkipWithError("the grid shows no tool tip over the cut cell");
  if (!cut) State.SkipWithError("the view's cell is not cut");
  State.counters["batch"] = batch;
}

void Register() {
  benchmark::RegisterBenchmark("Type", BM_Type)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Next", BM_Next)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("ToolTip", BM_ToolTip)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_search", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d records; a prefix first matched at record %d, per typed character with its repaint\n", Rows,
                  Far);
      Bench::RoundsRatio("datagrid-inc-search-char-vs-qtableview-keyboardsearch", GTypeGrid, GTypeView, 1.5);
      Bench::Time("datagrid-inc-search-char", Bench::Median(GTypeGrid));
      Bench::PeerRatio(R, "Next", "datagrid-inc-search-next-1000-on", "qabstractitemmodel-match", 1.5,
                       1.0 / R.Counter("Next", "batch"));
      Bench::PeerRatio(R, "ToolTip", "datagrid-tool-tip-decision", "qtableview-delegate-size", 3.0,
                       1.0 / R.Counter("ToolTip", "batch"));
      std::fflush(stdout);
    },
    [] { G.reset(); });

}  // namespace datagrid_search_bench
