// The view of the in-memory table dataset, without the grid:
//
// - View/Million: a million repair orders. "open_ms" opens the dataset (the
//   view in the records' order), "sort_ms" sorts it by the client's name,
//   against Qt's QSortFilterProxyModel sorting a table model of the same
//   rows by the same column without regard to case ("peer_sort_ms",
//   "sort_ratio"); "filter_ms" filters it on the status.
// - Expand/HundredThousand: a node with 100,000 children. "tree_ms" expands
//   it in the tree list and walks the nodes shown (what a grid's row list is
//   rebuilt from), "dataset_ms" expands it in the dataset's tree view
//   (SetTreeNodeExpanded: the view's rows and the notification); the peer is
//   Qt's QTreeView with uniform row heights over a QStandardItemModel,
//   expanding the same node and painting once ("peer_ms"). The grid's own
//   repaint comes on top of the dataset's time; the grid's target for both
//   together is 16 ms.
//
// Times are the best of a few runs, in milliseconds of the thread's CPU. The
// RATIO lines at the end compare the sort and the expansion with their peers
// (goal: no slower); the GOAL line holds the dataset's expansion to 16 ms.

#include "bench/support/BenchSupport.h"
#include "grouping/MemTableDataSet.h"
#include "grouping/TreeList.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QImage>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace memtable_view_bench {

// A million orders and 100,000 children; a few hundred in smoke mode.
const int kMillion = int(Bench::Size(1000000, 2000));
const int kChildren = int(Bench::Size(100000, 500));

const char* const kStatuses[] = {"Принят", "В работе", "Готово", "Выдан"};

// The clients' names in an order that is not theirs.
String ClientName(int I) { return QStringLiteral("Client %1").arg((Int64(I) * 7919) % kMillion); }

std::unique_ptr<TMemTableDataSetEh> MakeOrders() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("client", ftWideString, 40);
  ds->FieldDefs().Add("amount", ftFloat);
  ds->FieldDefs().Add("status", ftWideString, 20);
  ds->MemTableData()->DataStruct()->BuildStructFromFieldDefs(&ds->FieldDefs());
  TRecordsListEh* list = ds->RecordsList();
  TUpdateLock lock(list);
  for (int i = 0; i < kMillion; ++i) {
    TMemoryRecordEh* rec = list->NewRecord();
    rec->SetDataValue(0, dvvValueEh, i + 1);
    rec->SetDataValue(1, dvvValueEh, ClientName(i));
    rec->SetDataValue(2, dvvValueEh, (i % 1000) * 10.5);
    rec->SetDataValue(3, dvvValueEh, QString::fromUtf8(kStatuses[i % 4]));
    rec->Post();
  }
  return ds;
}

// The same rows for Qt's views.
class TOrdersModel : public QAbstractTableModel {
 public:
  TOrdersModel() {
    FClients.reserve(kMillion);
    for (int i = 0; i < kMillion; ++i) FClients.push_back(ClientName(i));
  }
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override { return Parent.isValid() ? 0 : kMillion; }
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override { return Parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    const int i = Index.row();
    switch (Index.column()) {
      case 0: return i + 1;
      case 1: return FClients[size_t(i)];
      case 2: return (i % 1000) * 10.5;
      default: return QString::fromUtf8(kStatuses[i % 4]);
    }
  }

 private:
  std::vector<QString> FClients;
};

void BM_ViewOfAMillion(benchmark::State& state) {
  std::unique_ptr<TMemTableDataSetEh> ds = MakeOrders();
  double open = 0, sort = 0, filter = 0, peer = 0;
  for (auto _ : state) {
    open = Bench::BestMs(
        3, [&] { ds->Close(); }, [&] { ds->Open(); });
    sort = Bench::BestMs(
        3, [&] { ds->SetSortOrder(String()); }, [&] { ds->SetSortOrder("client"); });
    ds->SetSortOrder(String());
    ds->SetFilter("status = 'Готово'");
    filter = Bench::BestMs(
        3, [&] { ds->SetFiltered(false); }, [&] { ds->SetFiltered(true); });
    benchmark::DoNotOptimize(ds->GetViewRecordCount());
    ds->SetFiltered(false);

    TOrdersModel model;
    QSortFilterProxyModel proxy;
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&model);
    peer = Bench::BestMs(
        3, [&] { proxy.sort(-1); }, [&] { proxy.sort(1); });
  }
  state.counters["open_ms"] = open;
  state.counters["sort_ms"] = sort;
  state.counters["filter_ms"] = filter;
  state.counters["peer_sort_ms"] = peer;
  state.counters["sort_ratio"] = sort / peer;
}

void BM_ExpandHundredThousand(benchmark::State& state) {
  double tree = 0, dataset = 0, peer = 0;
  for (auto _ : state) {
    // The tree list: three top nodes, the second with the children.
    TTreeListEh list;
    list.AddChild("Before", nullptr, nullptr);
    TBaseTreeNodeEh* parent = list.AddChild("Phones", nullptr, nullptr);
    list.AddChild("After", nullptr, nullptr);
    for (int i = 0; i < kChildren; ++i)
      list.AddNode(list.CreateNodeApart(String(), nullptr), parent, naAddChildEh, false);
    std::vector<TBaseTreeNodeEh*> shown;
    tree = Bench::BestMs(
        5, [&] { list.Collapse(parent, false); },
        [&] {
          list.Expand(parent, false);
          shown.clear();
          for (TBaseTreeNodeEh* n = list.GetFirstVisible(); n; n = list.GetNextVisible(n, true)) shown.push_back(n);
        });
    if (shown.size() != size_t(kChildren + 3)) std::abort();

    // The dataset's tree view of the same shape.
    TMemTableDataSetEh ds(nullptr);
    ds.FieldDefs().Add("id", ftInteger);
    ds.FieldDefs().Add("parent", ftInteger);
    ds.FieldDefs().Add("name", ftWideString, 30);
    ds.TreeList()->SetKeyFieldName("id");
    ds.TreeList()->SetRefParentFieldName("parent");
    ds.TreeList()->SetActive(true);
    ds.Open();
    {
      TRecordsListEh* records = ds.RecordsList();
      TUpdateLock lock(records);
      auto add = [&](int Id, const Variant& Parent, const String& Name) {
        TMemoryRecordEh* rec = records->NewRecord();
        rec->SetDataValue(0, dvvValueEh, Id);
        rec->SetDataValue(1, dvvValueEh, Parent);
        rec->SetDataValue(2, dvvValueEh, Name);
        rec->Post();
      };
      add(1, Variant::Null(), "Before");
      add(2, Variant::Null(), "Phones");
      add(3, Variant::Null(), "After");
      for (int i = 0; i < kChildren; ++i) add(10 + i, 2, QStringLiteral("Model %1").arg(i));
    }
    dataset = Bench::BestMs(
        5, [&] { ds.SetTreeNodeExpanded(1, false); }, [&] { ds.SetTreeNodeExpanded(1, true); });
    if (ds.GetViewRecordCount() != kChildren + 3) std::abort();

    // Qt's tree view, shown off screen, over the same shape.
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Before"));
    auto* phones = new QStandardItem("Phones");
    model.appendRow(phones);
    model.appendRow(new QStandardItem("After"));
    QList<QStandardItem*> children;
    for (int i = 0; i < kChildren; ++i) children.append(new QStandardItem(QStringLiteral("Model %1").arg(i)));
    phones->appendRows(children);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(1920, 1080);
    view.show();
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    const QModelIndex index = model.indexFromItem(phones);
    peer = Bench::BestMs(
        5,
        [&] {
          view.collapse(index);
          view.render(&image);
        },
        [&] {
          view.expand(index);
          view.render(&image);
        });
  }
  state.counters["tree_ms"] = tree;
  state.counters["dataset_ms"] = dataset;
  state.counters["peer_ms"] = peer;
  state.counters["tree_ratio"] = tree / peer;
  state.counters["dataset_ratio"] = dataset / peer;
}

void Register() {
  benchmark::RegisterBenchmark("BM_ViewOfAMillion", BM_ViewOfAMillion)->Name("View/Million")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RegisterBenchmark("BM_ExpandHundredThousand", BM_ExpandHundredThousand)
    ->Name("Expand/HundredThousand")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
}

const bool Added = Bench::AddSuite("bench_memtable_view", Register, [](const Bench::Reporter& R) {
  Bench::Ratio("sort-million", R.Counter("View/Million", "sort_ms"), R.Counter("View/Million", "peer_sort_ms"), 1.0);
  const double expand = R.Counter("Expand/HundredThousand", "dataset_ms");
  Bench::Ratio("expand-100k", expand, R.Counter("Expand/HundredThousand", "peer_ms"), 1.0);
  Bench::Time("expand-100k-dataset", expand);
});

}  // namespace memtable_view_bench
