// The data grid grouping an in-memory table dataset, full screen (1920 x
// 1080, titles, the indicator column, the group panel), measured in thread
// CPU time:
//
//   Expand/Grid, Expand/QTreeView      a group of 100,000 records among a
//                                      million in three levels opened by
//                                      numeric-pad + on its row and closed
//                                      by numeric-pad -, each with the flat
//                                      list, the row count and the repaint
//                                      that follow (the view: QTreeView with
//                                      uniform row heights expanding a node
//                                      of 100,000 children of a
//                                      QStandardItemModel, and rendering)
//   Repaint/Grouped, Repaint/Plain     one full repaint of the grid grouped
//                                      in three levels, its groups open, at
//                                      a screen of records with their
//                                      indents, group rows and footers; and
//                                      of the same grid over the same records
//                                      without grouping, the two in
//                                      alternating rounds
//
// Targets: opening and closing the group each under 16 ms (and compared
// with the tree view's); the grouped repaint at most 1.2 x the plain one.
// The GOAL and RATIO lines are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace datagrid_grouping_bench {

const int Rows = int(Bench::Size(1'000'000, 20'000));
// The records of the one big group: the first level's "A", the second's
// "A", the third's "A".
const int BigGroup = int(Bench::Size(100'000, 2'000));
constexpr int Width = 1920, Height = 1080;
constexpr int ColWidth = 240;

QString Key(int K) { return QStringLiteral("K%1").arg(K, 2, 10, QLatin1Char('0')); }

// Records: the first BigGroup share the keys ("A", "A", "A"); the others
// spread over 9 x 10 x 10 groups of about a thousand each.
std::unique_ptr<TMemTableDataSetEh> MakeOrders() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("region", ftWideString, 10);
  ds->FieldDefs().Add("city", ftWideString, 10);
  ds->FieldDefs().Add("status", ftWideString, 10);
  ds->FieldDefs().Add("name", ftWideString, 30);
  ds->FieldDefs().Add("amount", ftFloat);
  ds->MemTableData()->DataStruct()->BuildStructFromFieldDefs(&ds->FieldDefs());
  TRecordsListEh* list = ds->RecordsList();
  TUpdateLock lock(list);
  const QString a = QStringLiteral("A");
  for (int i = 0; i < Rows; ++i) {
    TMemoryRecordEh* rec = list->NewRecord();
    rec->SetDataValue(0, dvvValueEh, 1'000'000 + i);
    const bool big = i < BigGroup;
    rec->SetDataValue(1, dvvValueEh, big ? a : Key(1 + i % 9));
    rec->SetDataValue(2, dvvValueEh, big ? a : Key(i / 9 % 10));
    rec->SetDataValue(3, dvvValueEh, big ? a : Key(i / 90 % 10));
    rec->SetDataValue(4, dvvValueEh, QStringLiteral("Customer %1").arg(1'000'000 + i));
    rec->SetDataValue(5, dvvValueEh, 1000.5 + i % 9000);
    rec->Post();
  }
  return ds;
}

struct TSetup {
  std::unique_ptr<TMemTableDataSetEh> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TDBGridEh> Grid;
  std::unique_ptr<TBitmap> Target;
};
std::unique_ptr<TSetup> GSetup;

TSetup& Setup() {
  if (GSetup) return *GSetup;
  GSetup = std::make_unique<TSetup>();
  TSetup& s = *GSetup;
  s.DataSet = MakeOrders();
  s.DataSet->Open();
  s.Source = std::make_unique<TDataSource>(nullptr);
  s.Source->SetDataSet(s.DataSet.get());
  s.Grid = std::make_unique<TDBGridEh>(nullptr);
  SetUpBenchGrid(s.Grid.get(), s.Source.get(), Width, Height, ColWidth, false);
  TDBGridEhDataGroupsEh* groups = s.Grid->DataGrouping();
  TGridDataGroupFooterEh* footer = groups->Footers()->Add();
  footer->SetVisible(true);
  footer->ColumnItems()->Items(0)->SetValueType(gfvCountEh);
  footer->ColumnItems()->Items(5)->SetValueType(gfvSumEh);
  groups->SetGroupPanelVisible(true);
  s.Target = std::make_unique<TBitmap>(Width, Height);
  return s;
}

void Group(TSetup& s, bool On) {
  TDBGridEhDataGroupsEh* groups = s.Grid->DataGrouping();
  if (!On) {
    groups->GroupLevels()->Clear();
    groups->SetActive(false);
    return;
  }
  if (groups->ActiveGroupLevelsCount() == 3) return;
  groups->GroupLevels()->Clear();
  for (int c = 1; c <= 3; ++c) {
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->GroupLevels()->Add());
    level->SetColumn(s.Grid->Columns()->Items(c));
  }
  groups->SetActive(true);
}

// The big group, its ancestors open, current and on the first screen row.
TGroupDataTreeNodeEh* BigGroupRow(TSetup& s) {
  Group(s, true);
  TGridGroupDataTreeEh* tree = s.Grid->DataGrouping()->GroupDataTree();
  TGroupDataTreeNodeEh* node = tree->GroupRoot()->DataItem(0);
  node->SetExpanded(true);
  node = node->DataItem(0);
  node->SetExpanded(true);
  node = node->DataItem(0);
  node->SetExpanded(false);
  s.Grid->SetCurGroupDataNode(node, true);
  return node;
}

// Numeric-pad + on the big group's row (Open) or numeric-pad - (Close),
// each with the repaint that follows; the other key, untimed, before each.
void ToggleGrid(benchmark::State& State, bool Open) {
  TSetup& s = Setup();
  TGroupDataTreeNodeEh* big = BigGroupRow(s);
  s.Grid->PaintTo(s.Target->Canvas());
  auto press = [&](unsigned Key) {
    s.Grid->Perform(WM_KEYDOWN, Key, 0);
    s.Grid->PaintTo(s.Target->Canvas());
  };
  State.counters["cpu_ms"] = Bench::MeanStepMs(
      State, [&] { press(Open ? VK_SUBTRACT : VK_ADD); }, [&] { press(Open ? VK_ADD : VK_SUBTRACT); });
  State.counters["group_records"] = big->DataItemCount();
  State.counters["rows"] = s.Grid->DataGrouping()->GroupDataTree()->FlatVisibleCount();
  if (big->Expanded() != Open || s.Grid->CurGroupDataNode() != big)
    State.SkipWithError("the group did not open and close on its row");
}
void BM_ExpandGrid(benchmark::State& State) { ToggleGrid(State, true); }
void BM_CollapseGrid(benchmark::State& State) { ToggleGrid(State, false); }

void ToggleTreeView(benchmark::State& State, bool Open) {
  QStandardItemModel model;
  QTreeView view;
  const QModelIndex index = model.indexFromItem(
      SetUpPeerTree(&view, &model, QStringLiteral("A"), QStringLiteral("Customer "), BigGroup, Width, Height));
  QImage image(view.size(), QImage::Format_RGB32);
  auto collapse = [&] {
    view.collapse(index);
    view.render(&image);
  };
  auto expand = [&] {
    view.expand(index);
    view.render(&image);
  };
  State.counters["cpu_ms"] =
      Open ? Bench::MeanStepMs(State, collapse, expand) : Bench::MeanStepMs(State, expand, collapse);
}
void BM_ExpandTreeView(benchmark::State& State) { ToggleTreeView(State, true); }
void BM_CollapseTreeView(benchmark::State& State) { ToggleTreeView(State, false); }

// A screen of the open groups: the first level's second group, its first
// city open, its statuses open, so that the screen holds group rows,
// records with their indents and footers; the dataset on a record there.
void ShowGroupedScreen(TSetup& s) {
  Group(s, true);
  TGridGroupDataTreeEh* tree = s.Grid->DataGrouping()->GroupDataTree();
  TGroupDataTreeNodeEh* region = tree->GroupRoot()->DataItem(1);
  region->SetExpanded(true);
  TGroupDataTreeNodeEh* city = region->DataItem(0);
  city->SetExpanded(true);
  for (int i = 0; i < city->DataItemCount(); ++i) city->DataItem(i)->SetExpanded(true);
  s.Grid->SetCurGroupDataNode(city->DataItem(0)->DataItem(5), true);
}

// The same grid over the same records without grouping.
void ShowPlainScreen(TSetup& s) {
  Group(s, false);
  s.DataSet->SetRecNo(BigGroup + 500);
}

// The repaint's rounds, each screen's median frame a round, for the report
// (a suite's report reads only the cases' counters).
std::vector<double> GGroupedRounds, GPlainRounds;

// The grouped screen and the plain one in alternating rounds, so that a
// change of the machine's load falls on both alike: a round groups the grid
// (or ungroups it), untimed, and paints it Frames times, each frame timed
// in thread CPU time; each screen's figure is the median of its rounds'
// medians, the line the median of the rounds' own ratios.
void BM_RepaintGroupedVsPlain(benchmark::State& State) {
  TSetup& s = Setup();
  const int rounds = int(Bench::Size(5, 1)), frames = int(Bench::Size(60, 1));
  std::vector<double> grouped, plain;
  for (auto _ : State)
    for (int r = 0; r < rounds; ++r)
      for (int k = 0; k < 2; ++k) {
        const bool isGrouped = (k + r) % 2 == 0;
        if (isGrouped) ShowGroupedScreen(s);
        else ShowPlainScreen(s);
        s.Grid->PaintTo(s.Target->Canvas());  // what the switch left to lay out
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
          const double start = Bench::ThreadCpuMs();
          s.Grid->PaintTo(s.Target->Canvas());
          times.push_back(Bench::ThreadCpuMs() - start);
        }
        (isGrouped ? grouped : plain).push_back(Bench::Median(std::move(times)));
        if (isGrouped) {
          State.counters["visible_rows_grouped"] = s.Grid->VisibleDataRowCount();
          State.counters["flat_rows"] = s.Grid->DataGrouping()->GroupDataTree()->FlatVisibleCount();
        } else {
          State.counters["visible_rows_plain"] = s.Grid->VisibleDataRowCount();
        }
      }
  State.counters["grouped_ms"] = Bench::Median(grouped);
  State.counters["plain_ms"] = Bench::Median(plain);
  GGroupedRounds = grouped;
  GPlainRounds = plain;
}

void Register() {
  benchmark::RegisterBenchmark("Expand/Grid", BM_ExpandGrid)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Collapse/Grid", BM_CollapseGrid)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Expand/QTreeView", BM_ExpandTreeView)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Collapse/QTreeView", BM_CollapseTreeView)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(Bench::MinTime(1.0));
  benchmark::RegisterBenchmark("Repaint/GroupedVsPlain", BM_RepaintGroupedVsPlain)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_grouping", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d records in three levels, a group of %d opened and closed; thread CPU time\n", Rows, BigGroup);
      for (const char* step : {"Expand", "Collapse"}) {
        const std::string name = step == std::string("Expand") ? "open" : "close";
        const double ours = R.Counter(std::string(step) + "/Grid", "cpu_ms");
        Bench::Time("grouping-grid-" + name + "-100k-group", ours);
        Bench::Ratio("grouping-grid-" + name + "-100k-group-vs-qtreeview", ours,
                     R.Counter(std::string(step) + "/QTreeView", "cpu_ms"), 1.0);
      }
      Bench::RoundsRatio("grouping-grid-repaint-grouped-vs-plain", GGroupedRounds, GPlainRounds, 1.2,
                         "thread CPU time");
    },
    [] {
      if (GSetup) SaveBenchImage(GSetup->Target.get());
      GSetup.reset();
    });

}  // namespace datagrid_grouping_bench
