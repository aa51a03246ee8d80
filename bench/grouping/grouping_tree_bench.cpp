// The group data tree of grid grouping built from a million records:
//
// - Rebuild/Million: a million records grouped into three levels of 10, 100
//   and 1,000 distinct keys (each key of a level lies in one group of the
//   level above), the records in an order that interleaves the groups.
//   "tree_ms" rebuilds the group data tree from an empty one
//   (RebuildDataTreeEx: every record read through the table's instant read,
//   its full key made and the record placed); the peer reads the same keys
//   the same way and groups the record numbers in a std::map of key tuples
//   to vectors ("peer_ms"). The program checks that both give the same
//   groups with the same counts. "objects_ms" makes a million bare objects
//   of the object model, as large as a record node and one after another in
//   memory: what a node object per record costs before any tree work (the
//   live-object registry and the node's memory).
//
// Times are the best of five runs, the tree's and the map's taking turns,
// in milliseconds of the thread's CPU.
// The GOAL line holds the rebuild to 2 s; the RATIO line to 3 times the
// std::map grouping.

#include "bench/support/BenchSupport.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

namespace grouping_tree_bench {

const int kRecords = int(Bench::Size(1000000, 5000));

// Records k1, k2, k3: 10, 100 and 1,000 keys, each finer key inside one
// coarser group; the order scatters the groups.
std::unique_ptr<TMemTableDataSetEh> MakeRecords() {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("k1", ftInteger);
  ds->FieldDefs().Add("k2", ftInteger);
  ds->FieldDefs().Add("k3", ftInteger);
  ds->MemTableData()->DataStruct()->BuildStructFromFieldDefs(&ds->FieldDefs());
  TRecordsListEh* list = ds->RecordsList();
  {
    TUpdateLock lock(list);
    for (int i = 0; i < kRecords; ++i) {
      const int p = int((Int64(i) * 7919) % 1000003);
      TMemoryRecordEh* rec = list->NewRecord();
      rec->SetDataValue(0, dvvValueEh, p % 10);
      rec->SetDataValue(1, dvvValueEh, p % 100);
      rec->SetDataValue(2, dvvValueEh, p % 1000);
      rec->Post();
    }
  }
  ds->Open();
  return ds;
}

class TColumnOf : public TPersistent {
 public:
  explicit TColumnOf(TField* AField) : Field(AField) {}
  TField* Field;
};

// The grid's side: the dataset and its three key columns.
class THost : public IGridDataGroupsHostEh {
 public:
  explicit THost(TMemTableDataSetEh* ADataSet) : DataSet(ADataSet) {
    for (int i = 0; i < 3; ++i) Columns.push_back(std::make_unique<TColumnOf>(DataSet->Fields().Fields(i)));
  }
  TDataSet* DataGroupsDataSet() override { return DataSet; }
  IMemTableEh* DataGroupsMemTable() override { return DataSet; }
  TField* DataGroupsColumnField(TPersistent* Column) override { return static_cast<TColumnOf*>(Column)->Field; }
  TMemTableDataSetEh* DataSet;
  std::vector<std::unique_ptr<TColumnOf>> Columns;
};

// A bare object of the object model as large as a record node.
struct TBareNode : TPersistent {
  char Payload[sizeof(TGroupDataTreeNodeEh) - sizeof(TPersistent)];
};

// Makes and frees Count bare objects one after another in memory.
double BareObjectsMs(int Count) {
  std::vector<std::max_align_t> memory(sizeof(TBareNode) * size_t(Count) / sizeof(std::max_align_t) + 1);
  auto* objects = reinterpret_cast<TBareNode*>(memory.data());
  int made = 0;
  auto freeAll = [&] {
    for (int i = 0; i < made; ++i) objects[i].~TBareNode();
    made = 0;
  };
  const double ms = Bench::BestMs(Bench::Smoke() ? 1 : 3, freeAll, [&] {
    for (; made < Count; ++made) new (&objects[made]) TBareNode();
  });
  freeAll();
  return ms;
}

using TKey = std::tuple<int, int, int>;
using TGroupsMap = std::map<TKey, std::vector<int>>;

void GroupIntoMap(TMemTableDataSetEh* DataSet, TGroupsMap& Groups) {
  Groups.clear();
  TField* f1 = DataSet->Fields().Fields(0);
  TField* f2 = DataSet->Fields().Fields(1);
  TField* f3 = DataSet->Fields().Fields(2);
  const int count = DataSet->GetViewRecordCount();
  for (int r = 0; r < count; ++r) {
    TMemTableInstantReadEh read(DataSet, r);
    Groups[TKey(f1->Value().AsInteger(), f2->Value().AsInteger(), f3->Value().AsInteger())].push_back(r);
  }
}

// Both give the same leaf groups, in the same order, with the same counts.
bool SameGroups(TGridGroupDataTreeEh* Tree, const TGroupsMap& Groups) {
  auto it = Groups.begin();
  size_t leaves = 0;
  for (TBaseTreeNodeEh* n = Tree->GetFirst(); n; n = Tree->GetNext(n)) {
    auto* node = static_cast<TGroupDataTreeNodeEh*>(n);
    if (node->NodeType() != dntDataGroupEh || node->Level() != 3) continue;
    if (it == Groups.end()) return false;
    const int k1 = node->ParentNode()->ParentNode()->KeyValue().AsInteger();
    const int k2 = node->ParentNode()->KeyValue().AsInteger();
    const int k3 = node->KeyValue().AsInteger();
    if (TKey(k1, k2, k3) != it->first || size_t(node->DataItemCount()) != it->second.size()) return false;
    ++it;
    ++leaves;
  }
  return it == Groups.end() && leaves == Groups.size();
}

void BM_RebuildMillion(benchmark::State& state) {
  std::unique_ptr<TMemTableDataSetEh> ds = MakeRecords();
  THost host(ds.get());
  TGridDataGroupsEh groups(&host);
  for (int i = 0; i < 3; ++i) groups.GroupLevels()->Add()->SetColumn(host.Columns[size_t(i)].get());
  groups.SetActive(true);
  TGroupsMap map;
  double tree = 0, peer = 0, objects = 0;
  for (auto _ : state) {
    // The two sides take turns, so that a change of the machine's load
    // between runs falls on both alike.
    tree = peer = 1e300;
    for (int run = 0; run < (Bench::Smoke() ? 1 : 5); ++run) {
      tree = std::min(tree, Bench::BestMs(
                                1, [&] { groups.GroupDataTree()->Clear(); },
                                [&] { groups.GroupDataTree()->RebuildDataTreeEx(); }));
      peer = std::min(peer, Bench::BestMs(1, nullptr, [&] { GroupIntoMap(ds.get(), map); }));
    }
    objects = BareObjectsMs(kRecords);
  }
  if (!SameGroups(groups.GroupDataTree(), map)) {
    state.SkipWithError("the tree and the map give different groups");
    return;
  }
  state.counters["tree_ms"] = tree;
  state.counters["peer_ms"] = peer;
  state.counters["ratio"] = tree / peer;
  state.counters["objects_ms"] = objects;
  state.counters["groups"] = double(map.size());
}

void Register() {
  benchmark::RegisterBenchmark("BM_RebuildMillion", BM_RebuildMillion)->Name("Rebuild/Million")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

const bool Added = Bench::AddSuite("bench_grouping_tree", Register, [](const Bench::Reporter& R) {
  const double tree = R.Counter("Rebuild/Million", "tree_ms");
  Bench::Time("group-tree-million", tree);
  Bench::Ratio("group-tree-vs-map", tree, R.Counter("Rebuild/Million", "peer_ms"), 3.0);
});

}  // namespace grouping_tree_bench
