// The data grid grouping an in-memory table dataset, full screen (1920 x
// 1080, titles, the indicator column, the group panel), measured in thread
// CPU time:
//
//   Toggle/GridVsQTreeView             a group of 100,000 records among a
//                                      million in three levels opened by
//                                      numeric-pad + on its row and closed
//                                      by numeric-pad -, each with the flat
//                                      list, the row count and the repaint
//                                      that follow; and the peer, QTreeView
//                                      with uniform row heights expanding
//                                      and collapsing a node of 100,000
//                                      children of a QStandardItemModel, and
//                                      rendering; the two in alternating
//                                      rounds
//   Repaint/GroupedVsPlain             one full repaint of the grid grouped
//                                      in three levels, its groups open, at
//                                      a screen of records with their
//                                      indents, group rows and footers; and
//                                      of the same grid over the same records
//                                      without grouping, the two in
//                                      alternating rounds
//
// Targets: opening and closing the group each at most the tree view's time;
// the grouped repaint at most 1.2 x the plain one. The TIME and RATIO lines
// are printed at the end.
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
#include <functional>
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

// The grid grouped by region, city and status.
void Group(TSetup& s) {
  TDBGridEhDataGroupsEh* groups = s.Grid->DataGrouping();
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
  Group(s);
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

// Each side's rounds, one figure a round, of opening and of closing.
struct TToggleRounds {
  std::vector<double> Open, Close;
};
TToggleRounds GGridToggles, GViewToggles;

// Opens and closes the group Times times, each step timed in thread CPU time
// with what it repaints, and adds the median of each step to Rounds.
void ToggleRound(TToggleRounds& Rounds, int Times, const std::function<void()>& Open,
                 const std::function<void()>& Close) {
  std::vector<double> open, close;
  for (int t = 0; t < Times; ++t) {
    double start = Bench::ThreadCpuMs();
    Open();
    open.push_back(Bench::ThreadCpuMs() - start);
    start = Bench::ThreadCpuMs();
    Close();
    close.push_back(Bench::ThreadCpuMs() - start);
  }
  Rounds.Open.push_back(Bench::Median(std::move(open)));
  Rounds.Close.push_back(Bench::Median(std::move(close)));
}

// Numeric-pad + on the big group's row and numeric-pad - in the grid, each
// with the repaint that follows; the tree view expanding and collapsing the
// same number of children, and rendering. The two take turns round by round,
// so that a change of the machine's load falls on both alike.
void BM_ToggleGridVsTreeView(benchmark::State& State) {
  TSetup& s = Setup();
  TGroupDataTreeNodeEh* big = BigGroupRow(s);
  s.Grid->PaintTo(s.Target->Canvas());
  auto press = [&](unsigned Key) {
    s.Grid->Perform(WM_KEYDOWN, Key, 0);
    s.Grid->PaintTo(s.Target->Canvas());
  };
  QStandardItemModel model;
  QTreeView view;
  const QModelIndex index = model.indexFromItem(
      SetUpPeerTree(&view, &model, QStringLiteral("A"), QStringLiteral("Customer "), BigGroup, Width, Height));
  QImage image(view.size(), QImage::Format_RGB32);
  const int rounds = int(Bench::Size(15, 1)), times = int(Bench::Size(5, 1));
  TToggleRounds grid, tree;
  auto gridRound = [&] {
    ToggleRound(
        grid, times, [&] { press(VK_ADD); }, [&] { press(VK_SUBTRACT); });
  };
  auto viewRound = [&] {
    ToggleRound(
        tree, times,
        [&] {
          view.expand(index);
          view.render(&image);
        },
        [&] {
          view.collapse(index);
          view.render(&image);
        });
  };
  // Both once, untimed, to warm the caches.
  TToggleRounds warm;
  ToggleRound(
      warm, 1, [&] { press(VK_ADD); }, [&] { press(VK_SUBTRACT); });
  for (auto _ : State)
    for (int r = 0; r < rounds; ++r) Bench::InTurns(r, gridRound, viewRound);
  const bool closed = !big->Expanded();
  press(VK_ADD);
  const bool opened = big->Expanded();
  State.counters["group_records"] = big->DataItemCount();
  State.counters["rows"] = s.Grid->DataGrouping()->GroupDataTree()->FlatVisibleCount();
  press(VK_SUBTRACT);
  State.counters["grid_open_ms"] = Bench::Median(grid.Open);
  State.counters["grid_close_ms"] = Bench::Median(grid.Close);
  State.counters["view_open_ms"] = Bench::Median(tree.Open);
  State.counters["view_close_ms"] = Bench::Median(tree.Close);
  if (!closed || !opened || s.Grid->CurGroupDataNode() != big)
    State.SkipWithError("the group did not open and close on its row");
  GGridToggles = std::move(grid);
  GViewToggles = std::move(tree);
}

// A screen of the open groups: the first level's second group, its first
// city open, its statuses open, so that the screen holds group rows,
// records with their indents and footers; the dataset on a record there.
void ShowGroupedScreen(TSetup& s) {
  Group(s);
  TGridGroupDataTreeEh* tree = s.Grid->DataGrouping()->GroupDataTree();
  TGroupDataTreeNodeEh* region = tree->GroupRoot()->DataItem(1);
  region->SetExpanded(true);
  TGroupDataTreeNodeEh* city = region->DataItem(0);
  city->SetExpanded(true);
  for (int i = 0; i < city->DataItemCount(); ++i) city->DataItem(i)->SetExpanded(true);
  s.Grid->SetCurGroupDataNode(city->DataItem(0)->DataItem(5), true);
}

// The repaint's rounds, each screen's median frame a round, for the report
// (a suite's report reads only the cases' counters).
std::vector<double> GGroupedRounds, GPlainRounds;

// The grouped grid against a second grid over the same dataset, set up
// alike but not grouped: its screen holds the dataset's first records, a
// screen of text and numbers as the grouped one's. The two paint in turns frame by frame, so that a
// change of the machine's load or of the processor's speed falls on both
// alike (grouping a million records takes a second, and a processor of a
// virtual machine can change its pace within it). A round is Frames frames
// of each, each timed in thread CPU time; each grid's figure is the median
// of its rounds' medians, the line the median of the rounds' own ratios.
void BM_RepaintGroupedVsPlain(benchmark::State& State) {
  TSetup& s = Setup();
  ShowGroupedScreen(s);
  TDataSource plainSource(nullptr);
  plainSource.SetDataSet(s.DataSet.get());
  TDBGridEh plain(nullptr);
  SetUpBenchGrid(&plain, &plainSource, Width, Height, ColWidth, false);
  plain.DataGrouping()->SetGroupPanelVisible(true);
  TBitmap plainTarget(Width, Height);
  // What the setting up left to lay out.
  s.Grid->PaintTo(s.Target->Canvas());
  plain.PaintTo(plainTarget.Canvas());
  const int rounds = int(Bench::Size(15, 1)), frames = int(Bench::Size(20, 1));
  std::vector<double> grouped, flat;
  for (auto _ : State)
    for (int r = 0; r < rounds; ++r) {
      std::vector<double> groupedFrames, plainFrames;
      for (int f = 0; f < frames; ++f)
        Bench::InTurns(
            r + f,
            [&] {
              const double start = Bench::ThreadCpuMs();
              s.Grid->PaintTo(s.Target->Canvas());
              groupedFrames.push_back(Bench::ThreadCpuMs() - start);
            },
            [&] {
              const double start = Bench::ThreadCpuMs();
              plain.PaintTo(plainTarget.Canvas());
              plainFrames.push_back(Bench::ThreadCpuMs() - start);
            });
      grouped.push_back(Bench::Median(std::move(groupedFrames)));
      flat.push_back(Bench::Median(std::move(plainFrames)));
    }
  State.counters["visible_rows_grouped"] = s.Grid->VisibleDataRowCount();
  State.counters["flat_rows"] = s.Grid->DataGrouping()->GroupDataTree()->FlatVisibleCount();
  State.counters["visible_rows_plain"] = plain.VisibleDataRowCount();
  State.counters["grouped_ms"] = Bench::Median(grouped);
  State.counters["plain_ms"] = Bench::Median(flat);
  GGroupedRounds = std::move(grouped);
  GPlainRounds = std::move(flat);
}

void Register() {
  benchmark::RegisterBenchmark("Toggle/GridVsQTreeView", BM_ToggleGridVsTreeView)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Repaint/GroupedVsPlain", BM_RepaintGroupedVsPlain)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_grouping", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d records in three levels, a group of %d opened and closed; thread CPU time\n", Rows, BigGroup);
      for (const bool open : {true, false}) {
        const std::string name = open ? "open" : "close";
        const auto& ours = open ? GGridToggles.Open : GGridToggles.Close;
        const auto& peer = open ? GViewToggles.Open : GViewToggles.Close;
        Bench::Time("grouping-grid-" + name + "-100k-group", Bench::Median(ours));
        Bench::RoundsRatio("grouping-grid-" + name + "-100k-group-vs-qtreeview", ours, peer, 1.0, "thread CPU time");
      }
      Bench::RoundsRatio("grouping-grid-repaint-grouped-vs-plain", GGroupedRounds, GPlainRounds, 1.2,
                         "thread CPU time");
    },
    [] {
      if (GSetup) SaveBenchImage(GSetup->Target.get());
      GSetup.reset();
    });

}  // namespace datagrid_grouping_bench
