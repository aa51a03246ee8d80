// The drop-down data grid (TPopupDataGridEh) over a list of 100,000 clients
// (name and phone, titled, eight rows) side by side with Qt's QTableView
// over a QAbstractTableModel of the same two columns and rows, with the same
// size, font, column widths and row height. Measured in thread CPU time:
//
//   Open                                  a new list bound to the records,
//                                         laid out and painted once, against
//                                         a new table view the same
//   Wheel, PageDown                       one wheel step down (and one up),
//                                         Page Down (and Page Up), each
//                                         with the repaint that follows, in
//                                         the list and in the table view
//   Search/LastRecord                     one typed character of the
//                                         incremental search that finds the
//                                         last record, against the table
//                                         view's keyboardSearch of it
//
// Each case runs its two sides in alternating rounds (a batch of each a
// round, the order turned from round to round), so that a change of the
// machine's load falls on both alike; its figures are the medians of the
// rounds.
//
// Targets: opening, a wheel step and a page at most 1.0 x the table view's;
// the search character at most 1.5 x the view's search. The RATIO lines are
// printed at the end.
#include "bench/support/BenchSupport.h"
#include "grid/AxisGridDataLink.h"
#include "grid/PopupDataGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace lookupgrid_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
constexpr int VisibleRows = 8;
constexpr int NameWidth = 220, PhoneWidth = 130;

QString Name(int i) { return i == Rows ? QStringLiteral("Яна Последняя") : QStringLiteral("Клиент %1").arg(i); }
QString Phone(int i) { return QStringLiteral("+7(900)%1").arg(i, 7, 10, QChar('0')); }

class TClientsModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 2; }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    if (O == Qt::Horizontal && Role == Qt::DisplayRole)
      return Section == 0 ? QStringLiteral("name") : QStringLiteral("phone");
    return QVariant();
  }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return I.column() == 0 ? Name(I.row() + 1) : Phone(I.row() + 1);
  }
};

struct TSetup {
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TClientsModel> Model;
  int RowHeight = 18, TitleHeight = 20, Width = 400, Height = 200;
};

std::unique_ptr<TSetup> GSetup;

TSetup& Setup() {
  if (!GSetup) {
    GSetup = std::make_unique<TSetup>();
    TSetup& s = *GSetup;
    s.DataSet = std::make_unique<TTestDataSet>(nullptr);
    s.DataSet->AddFieldDef("id", ftInteger)
        .AddFieldDef("name", ftWideString, 60)
        .AddFieldDef("phone", ftWideString, 20);
    for (int i = 1; i <= Rows; ++i) s.DataSet->AddRecord({i, Name(i), Phone(i)});
    s.DataSet->Open();
    s.Source = std::make_unique<TDataSource>(nullptr);
    s.Source->SetDataSet(s.DataSet.get());
    s.Model = std::make_unique<TClientsModel>();
  }
  return *GSetup;
}

std::unique_ptr<TPopupDataGridEh> OpenList(TBitmap* Target) {
  TSetup& s = Setup();
  s.DataSet->First();
  auto g = std::make_unique<TPopupDataGridEh>(nullptr);
  g->SetListSource(s.Source.get());
  g->SetKeyField(QStringLiteral("id"));
  g->SetListField(QStringLiteral("name;phone"));
  g->SetShowTitles(true);
  g->SetRowCount(VisibleRows);
  g->SetKeyValue(1);
  g->Column(0)->SetWidth(NameWidth);
  g->Column(1)->SetWidth(PhoneWidth);
  g->SetClientWidth(g->GetColumnsWidthToFit() + 18);
  g->HandleNeeded();
  g->PaintTo(Target->Canvas());
  s.RowHeight = g->DataRowHeight();
  s.TitleHeight = g->TitleRowHeight();
  s.Width = g->Width();
  s.Height = g->Height();
  return g;
}

std::unique_ptr<QTableView> OpenView(QImage& Target) {
  TSetup& s = Setup();
  auto v = std::make_unique<QTableView>();
  v->setModel(s.Model.get());
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(s.RowHeight);
  v->horizontalHeader()->setDefaultSectionSize(NameWidth);
  v->horizontalHeader()->resizeSection(1, PhoneWidth);
  v->horizontalHeader()->setFixedHeight(s.TitleHeight);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->resize(s.Width, s.Height);
  v->setAttribute(Qt::WA_DontShowOnScreen);
  v->show();
  v->selectRow(0);
  v->render(&Target);
  return v;
}

// Opening the list against opening the table view, in alternating rounds
// of a batch of each.
void BM_Open(benchmark::State& State) {
  TBitmap target(600, 400);
  QImage image(600, 400, QImage::Format_RGB32);
  const int batch = int(Bench::Size(8, 1));
  auto grid = [&] {
    for (int i = 0; i < batch; ++i) OpenList(&target);
  };
  auto view = [&] {
    for (int i = 0; i < batch; ++i) OpenView(image);
  };
  // Each once, untimed, to warm the caches (the list first: the view copies
  // its sizes).
  OpenList(&target);
  OpenView(image);
  Bench::AgainstPeer(State, int(Bench::Size(25, 1)), grid, view);
}

// Batches of steps down and up in turn, the list's against the table
// view's, in alternating rounds; a batch is even, so that it ends where it
// began.
void DownAndUpInTurns(benchmark::State& State, const std::function<void(bool)>& GridStep,
                      const std::function<void(bool)>& ViewStep) {
  const int batch = int(Bench::Size(40, 2));
  Bench::AgainstPeer(
      State, int(Bench::Size(31, 1)),
      [&] {
        for (int i = 0; i < batch; ++i) GridStep(i % 2 == 0);
      },
      [&] {
        for (int i = 0; i < batch; ++i) ViewStep(i % 2 == 0);
      });
}

// A batch of wheel steps, down and up in turn, each with its repaint: the
// list against the table view, in alternating rounds.
void BM_Wheel(benchmark::State& State) {
  TBitmap target(600, 400);
  auto g = OpenList(&target);
  TDataSet* ds = Setup().DataSet.get();
  ds->SetRecNo(Rows / 2);
  QImage image(600, 400, QImage::Format_RGB32);
  auto v = OpenView(image);
  v->scrollTo(Setup().Model->index(Rows / 2, 0), QAbstractItemView::PositionAtTop);
  QScrollBar* bar = v->verticalScrollBar();
  auto gridStep = [&](bool Down) {
    g->Perform(WM_MOUSEWHEEL, WPARAM((Down ? -120 : 120) << 16), 0);
    g->PaintTo(target.Canvas());
  };
  auto viewStep = [&](bool Down) {
    bar->setValue(bar->value() + (Down ? 3 : -3));
    v->render(&image);
  };
  // Each once down and up, untimed, to warm the caches; the down step must
  // move each.
  const int recNo = ds->RecNo(), barValue = bar->value();
  gridStep(true);
  const bool gridMoved = ds->RecNo() != recNo;
  gridStep(false);
  viewStep(true);
  const bool viewMoved = bar->value() != barValue;
  viewStep(false);
  DownAndUpInTurns(State, gridStep, viewStep);
  if (!gridMoved) State.SkipWithError("the wheel did not move the list");
  if (!viewMoved) State.SkipWithError("the wheel did not scroll the table view");
}

// A batch of Page Down and Page Up in turn, each with its repaint: the list
// against the table view, in alternating rounds.
void BM_Page(benchmark::State& State) {
  TBitmap target(600, 400);
  auto g = OpenList(&target);
  g->SetKeyValue(Rows / 2);
  QImage image(600, 400, QImage::Format_RGB32);
  auto v = OpenView(image);
  v->setFocus();
  v->selectRow(Rows / 2);
  auto gridStep = [&](bool Down) {
    Word key = Down ? VK_NEXT : VK_PRIOR;
    g->KeyDown(key, TShiftState());
    g->PaintTo(target.Canvas());
  };
  auto viewStep = [&](bool Down) {
    QKeyEvent e(QEvent::KeyPress, Down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(v.get(), &e);
    v->render(&image);
  };
  // Each once down and up, untimed, to warm the caches; Page Down must move
  // each.
  const Variant key = g->KeyValue();
  const int row = v->currentIndex().row();
  gridStep(true);
  const bool gridMoved = g->KeyValue() != key;
  gridStep(false);
  viewStep(true);
  const bool viewMoved = v->currentIndex().row() != row;
  viewStep(false);
  DownAndUpInTurns(State, gridStep, viewStep);
  if (!gridMoved) State.SkipWithError("Page Down did not move the list");
  if (!viewMoved) State.SkipWithError("Page Down did not move the table view");
}

// The typed character against the table view's own keyboard search of the
// same character over its model, in alternating rounds of a batch.
void BM_SearchLast(benchmark::State& State) {
  TBitmap target(600, 400);
  auto g = OpenList(&target);
  QImage image(600, 400, QImage::Format_RGB32);
  auto v = OpenView(image);
  LongWord tick = 1000;
  SetTickCountSource([&] { return tick; });
  const int batch = int(Bench::Size(5, 1));
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int i = 0; i < batch; ++i) {
          tick += 5000;  // a new search each time
          g->SetKeyValue(1);
          g->ProcessSearchKey(QChar(0x042F));  // "Я": only the last record
        }
      },
      [&] {
        for (int i = 0; i < batch; ++i) {
          v->setCurrentIndex(v->model()->index(0, 0));
          v->keyboardSearch(QString());  // a new search each time
          v->keyboardSearch(QStringLiteral("Я"));
        }
      });
  SetTickCountSource({});
  if (v->currentIndex().row() != Rows - 1) State.SkipWithError("the table view's search found no record");
  State.counters["batch"] = batch;
}

void Register() {
  benchmark::RegisterBenchmark("Open", BM_Open)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Wheel", BM_Wheel)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PageDown", BM_Page)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Search/LastRecord", BM_SearchLast)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_lookupgrid", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d list records; thread CPU time\n", Rows);
      for (const char* c : {"Open", "Wheel", "PageDown"})
        Bench::Ratio(std::string("lookup-") + c + "-vs-qtableview", R.Counter(c, "ours_ms"), R.Counter(c, "peer_ms"),
                     1.0);
      Bench::PeerRatio(R, "Search/LastRecord", "lookup-search-char-finding-last-record", "qtableview-keyboardsearch",
                       1.5, 1.0 / R.Counter("Search/LastRecord", "batch"));
    },
    [] { GSetup.reset(); });

}  // namespace lookupgrid_bench
