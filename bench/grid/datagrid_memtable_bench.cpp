// The data grid in its in-memory mode (over an in-memory table dataset),
// full screen (1920 x 1080, titles, the indicator column), side by side
// with Qt's views over models of the same rows, with the same size, font,
// column widths and row height. Measured in thread CPU time:
//
//   Repaint/Grid, Repaint/QTableView   one full repaint of a million
//                                      repair orders into an image, at the
//                                      middle record (the view: a table
//                                      model of the same rows)
//   PageDown/0, PageDown/990000        Page Down and the repaint that
//                                      follows, at the first record and at
//                                      the 990,000th (and Page Up back)
//   Expand/Grid, Expand/QTreeView      a node of 100,000 children expanded
//                                      in the grid's tree view, with the
//                                      repaint that follows (the view:
//                                      QTreeView with uniform row heights
//                                      over a QStandardItemModel, expand
//                                      and render)
//
// Targets: the repaint at most 1.0 x the table view's and under 4 ms; a
// page at record 990,000 costs what it costs at record 0 (at most 1.1
// times); the expansion with its repaint under 16 ms (and compared with the
// tree view's). Each pair runs in alternating rounds (a change of the
// machine's load falls on both alike) and the medians are compared. The
// TIME and RATIO lines are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "grid/DBGridEh.h"
#include "grouping/MemTableDataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <cstdio>
#include <utility>
#include <memory>
#include <string>

namespace datagrid_memtable_bench {

const int Rows = int(Bench::Size(1'000'000, 3'000));
// The far page: record 990,000 of 1,000,000.
const int FarRecord = Rows - Rows / 100;
const int Children = int(Bench::Size(100'000, 500));
constexpr int Width = 1920, Height = 1080;
constexpr int ColWidth = 300;

// The rows both views show: five columns of numbers, texts and dates (a
// million records of more fields take more memory than a shared machine
// should give a benchmark). Numbers and names are as long at the first
// record as at the last, so that the two pages paint texts of one length
// and differ only in where they are.
struct TRowData {
  static int Id(int i) { return 1'000'000 + i; }
  static double Amount(int i) { return 1000.5 + i % 9000; }
  static QString Name(int i) { return QStringLiteral("Customer %1").arg(Id(i)); }
  static const QString& City(int i) {
    static const QString cities[] = {QStringLiteral("Moscow"), QStringLiteral("Kazan"), QStringLiteral("Tver"),
                                     QStringLiteral("Omsk"), QStringLiteral("Perm")};
    return cities[i % 5];
  }
};

std::unique_ptr<TMemTableDataSetEh> MakeOrders() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("name", ftWideString, 40);
  ds->FieldDefs().Add("city", ftWideString, 20);
  ds->FieldDefs().Add("amount", ftFloat);
  ds->FieldDefs().Add("created", ftDate);
  ds->MemTableData()->DataStruct()->BuildStructFromFieldDefs(&ds->FieldDefs());
  const TDateTime start = EncodeDate(2024, 1, 1);
  TRecordsListEh* list = ds->RecordsList();
  TUpdateLock lock(list);
  for (int i = 1; i <= Rows; ++i) {
    TMemoryRecordEh* rec = list->NewRecord();
    rec->SetDataValue(0, dvvValueEh, TRowData::Id(i));
    rec->SetDataValue(1, dvvValueEh, TRowData::Name(i));
    rec->SetDataValue(2, dvvValueEh, TRowData::City(i));
    rec->SetDataValue(3, dvvValueEh, TRowData::Amount(i));
    rec->SetDataValue(4, dvvValueEh, Variant::FromDateTime(start + i % 365));
    rec->Post();
  }
  return ds;
}

// The same rows for the table view, formatted on demand as the grid does.
class TRowsModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 5; }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    static const char* names[] = {"id", "name", "city", "amount", "created"};
    if (O == Qt::Horizontal && Role == Qt::DisplayRole) return QString::fromLatin1(names[Section]);
    return QVariant();
  }
  QVariant data(const QModelIndex& I, int Role) const override {
    const int i = I.row() + 1;
    const int c = I.column();
    if (Role == Qt::TextAlignmentRole)
      return c == 0 || c == 3 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (Role != Qt::DisplayRole) return QVariant();
    switch (c) {
      case 0: return QString::number(TRowData::Id(i));
      case 1: return TRowData::Name(i);
      case 2: return TRowData::City(i);
      case 3: return QString::number(TRowData::Amount(i));
      default: return QDate(2024, 1, 1).addDays(i % 365).toString(QStringLiteral("dd.MM.yyyy"));
    }
  }
};

struct TOrdersSetup {
  std::unique_ptr<TMemTableDataSetEh> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TDBGridEh> Grid;
  std::unique_ptr<TBitmap> Target;
  std::unique_ptr<TRowsModel> Model;
  std::unique_ptr<QTableView> View;
  QImage ViewTarget;
};
std::unique_ptr<TOrdersSetup> GOrders;

TOrdersSetup& Orders() {
  if (GOrders) return *GOrders;
  GOrders = std::make_unique<TOrdersSetup>();
  TOrdersSetup& s = *GOrders;
  s.DataSet = MakeOrders();
  s.DataSet->Open();
  s.Source = std::make_unique<TDataSource>(nullptr);
  s.Source->SetDataSet(s.DataSet.get());
  s.Grid = std::make_unique<TDBGridEh>(nullptr);
  SetUpBenchGrid(s.Grid.get(), s.Source.get(), Width, Height, ColWidth, false);
  s.Target = std::make_unique<TBitmap>(Width, Height);
  s.Model = std::make_unique<TRowsModel>();
  s.View = std::make_unique<QTableView>();
  SetUpPeerView(s.View.get(), s.Model.get(), s.Grid.get(), Width, Height, ColWidth);
  s.ViewTarget = QImage(Width, Height, QImage::Format_RGB32);
  return s;
}

// Rounds of each pair below: ours and the peer once each a round, in
// turned order, thread CPU time, the medians compared (Bench::AgainstPeer).
const int kRounds = int(Bench::Size(61, 1));

// The grid's repaint at the middle record against the table view's there.
void BM_Repaint(benchmark::State& State) {
  TOrdersSetup& s = Orders();
  s.DataSet->SetRecNo(Rows / 2);
  s.View->scrollTo(s.Model->index(Rows / 2, 0), QAbstractItemView::PositionAtTop);
  Bench::AgainstPeer(
      State, kRounds, [&] { s.Grid->PaintTo(s.Target->Canvas()); }, [&] { s.View->render(&s.ViewTarget); });
  State.counters["memtable_mode"] = s.Grid->MemTableSupport() ? 1 : 0;
  State.counters["visible_rows"] = s.Grid->VisibleDataRowCount();
}

// Page Down and Page Up back with their repaints at the far record against
// the same at the first, in alternating rounds.
void BM_PageDown(benchmark::State& State) {
  TOrdersSetup& s = Orders();
  PageFarAgainstRecord0(State, kRounds, s.Grid.get(), s.DataSet.get(), s.Target.get(), FarRecord);
  State.counters["recno"] = s.DataSet->RecNo();
}

// Three top nodes, the second ("Phones") with the children; collapsed.
std::unique_ptr<TMemTableDataSetEh> MakeCatalogue() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("parent", ftInteger);
  ds->FieldDefs().Add("name", ftWideString, 30);
  ds->TreeList()->SetKeyFieldName("id");
  ds->TreeList()->SetRefParentFieldName("parent");
  ds->TreeList()->SetActive(true);
  ds->Open();
  TRecordsListEh* records = ds->RecordsList();
  TUpdateLock lock(records);
  auto add = [&](int Id, const Variant& Parent, const String& Name) {
    TMemoryRecordEh* rec = records->NewRecord();
    rec->SetDataValue(0, dvvValueEh, Id);
    rec->SetDataValue(1, dvvValueEh, Parent);
    rec->SetDataValue(2, dvvValueEh, Name);
    rec->Post();
  };
  add(1, Variant::Null(), QStringLiteral("Before"));
  add(2, Variant::Null(), QStringLiteral("Phones"));
  add(3, Variant::Null(), QStringLiteral("After"));
  for (int i = 0; i < Children; ++i) add(10 + i, 2, QStringLiteral("Model %1").arg(i));
  return ds;
}

// The grid's node of 100,000 children expanded with its repaint, against
// the tree view's, each collapsed again untimed before.
void BM_Expand(benchmark::State& State) {
  std::unique_ptr<TMemTableDataSetEh> ds = MakeCatalogue();
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TDBGridEh grid(nullptr);
  SetUpBenchGrid(&grid, &source, Width, Height, 0, false);
  TBitmap target(Width, Height);
  grid.PaintTo(target.Canvas());
  QStandardItemModel model;
  QTreeView view;
  const QModelIndex index = model.indexFromItem(
      SetUpPeerTree(&view, &model, QStringLiteral("Phones"), QStringLiteral("Model "), Children, Width, Height));
  QImage image(view.size(), QImage::Format_RGB32);
  Bench::AgainstPeer(
      State, int(Bench::Size(31, 1)),
      [&] {
        ds->SetTreeNodeExpanded(1, true);
        grid.PaintTo(target.Canvas());
      },
      [&] {
        view.expand(index);
        view.render(&image);
      },
      [&] {
        ds->SetTreeNodeExpanded(1, false);
        grid.PaintTo(target.Canvas());
      },
      [&] {
        view.collapse(index);
        view.render(&image);
      });
  State.counters["rows"] = ds->GetViewRecordCount();
  State.counters["memtable_mode"] = grid.MemTableSupport() ? 1 : 0;
  grid.SetDataSource(nullptr);
}

void Register() {
  for (const auto& [name, run] : {std::pair<const char*, void (*)(benchmark::State&)>{"Repaint", BM_Repaint},
                                  {"PageDown", BM_PageDown},
                                  {"Expand", BM_Expand}})
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_memtable", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d records in memory mode (%d children expanded); thread CPU time, medians of alternating"
                  " rounds\n",
                  Rows, Children);
      Bench::Time("memtable-grid-repaint", R.Counter("Repaint", "ours_ms"));
      Bench::Ratio("memtable-grid-repaint-vs-qtableview", R.Counter("Repaint", "ours_ms"),
                   R.Counter("Repaint", "peer_ms"), 1.0);
      Bench::Ratio("memtable-grid-page-at-far-record-vs-record-0", R.Counter("PageDown", "ours_ms"),
                   R.Counter("PageDown", "peer_ms"), 1.1);
      const double expand = R.Counter("Expand", "ours_ms");
      Bench::Time("memtable-grid-expand-100k-with-repaint", expand);
      Bench::Ratio("memtable-grid-expand-100k-vs-qtreeview", expand, R.Counter("Expand", "peer_ms"), 1.0);
    },
    [] {
      if (GOrders) SaveBenchImage(GOrders->Target.get());
      GOrders.reset();
    });

}  // namespace datagrid_memtable_bench
