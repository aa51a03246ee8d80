#include "grouping/MemTableView.h"

#include "grouping/GroupingConsts.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace {

int CompareSign(int Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

// The order of two values of a sort key: Null first, texts without regard to
// case, whole numbers as numbers, anything else as the variant comparison
// orders it (values it can't compare by their text).
int CompareSortValues(const Variant& A, const Variant& B) {
  const bool na = A.IsNull() || A.IsEmpty(), nb = B.IsNull() || B.IsEmpty();
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  if (VarIsWholeKind(A) && VarIsWholeKind(B)) return A.RawInt() < B.RawInt() ? -1 : (A.RawInt() > B.RawInt() ? 1 : 0);
  if (A.IsText() && B.IsText()) return CompareSign(A.AsString().compare(B.AsString(), Qt::CaseInsensitive));
  try {
    return VarCompare(A, B);
  } catch (const Exception&) {
    return CompareSign(VarToStr(A).compare(VarToStr(B)));
  }
}

}  // namespace

int MTCompareTreeKeys(const Variant& A, const Variant& B) {
  const bool na = A.IsNull() || A.IsEmpty(), nb = B.IsNull() || B.IsEmpty();
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  if (VarIsWholeKind(A) && VarIsWholeKind(B)) return A.RawInt() < B.RawInt() ? -1 : (A.RawInt() > B.RawInt() ? 1 : 0);
  // Keys of one kind compare by value; keys of different kinds (a text
  // beside a number) by kind, so that every key has one place.
  const bool ta = A.IsText(), tb = B.IsText();
  if (ta != tb) return ta ? 1 : -1;
  if (ta) return CompareSign(A.AsString().compare(B.AsString()));
  try {
    const TVariantRelationship r = VarCompareValue(A, B);
    if (r == vrLessThan) return -1;
    if (r == vrGreaterThan) return 1;
    if (r == vrEqual) return 0;
  } catch (const Exception&) {}
  if (A.VType() != B.VType()) return A.VType() < B.VType() ? -1 : 1;
  return CompareSign(VarToStr(A).compare(VarToStr(B)));
}

TMemTableViewEh::TMemTableViewEh(TMemTableDataSetEh* DataSet) : FDataSet(DataSet) {}

TMemTableViewEh::~TMemTableViewEh() = default;

// ---- rows --------------------------------------------------------------------------

int TMemTableViewEh::RowOf(const TMemoryRecordEh* Rec, NativeInt Hint) const {
  if (!Rec) return -1;
  if (Hint >= 0 && Hint < NativeInt(Rows.size()) && Rows[size_t(Hint)] == Rec) return int(Hint);
  const int index = Rec->Index();
  if (index < 0) return -1;
  if (!FPositionsValid) {
    int size = 0;
    for (const TMemoryRecordEh* r : Rows)
      if (r) size = std::max(size, r->Index() + 1);
    FPositions.assign(size_t(size), -1);
    for (size_t i = 0; i < Rows.size(); ++i)
      if (Rows[i] && Rows[i]->Index() >= 0) FPositions[size_t(Rows[i]->Index())] = int(i);
    FPositionsValid = true;
  }
  if (index >= int(FPositions.size())) return -1;
  const int row = FPositions[size_t(index)];
  return row >= 0 && Rows[size_t(row)] == Rec ? row : -1;
}

void TMemTableViewEh::InsertRow(int Row, TMemoryRecordEh* Rec, TBaseTreeNodeEh* Node) {
  Rows.insert(Rows.begin() + Row, Rec);
  if (TreeMode) Nodes.insert(Nodes.begin() + Row, Node);
  RowsMoved();
}

void TMemTableViewEh::EraseRows(int Row, int Count) {
  Rows.erase(Rows.begin() + Row, Rows.begin() + Row + Count);
  if (TreeMode) Nodes.erase(Nodes.begin() + Row, Nodes.begin() + Row + Count);
  RowsMoved();
}

// ---- order -------------------------------------------------------------------------

int TMemTableViewEh::CompareRecords(const TMemoryRecordEh* A, const TMemoryRecordEh* B) const {
  for (const TSortKey& key : SortKeys) {
    const int c = CompareSortValues(A->Data()[size_t(key.Field)], B->Data()[size_t(key.Field)]);
    if (c != 0) return key.Desc ? -c : c;
  }
  return 0;
}

namespace {

// The values of one sort key for every record being sorted, in the form that
// compares fastest: texts folded to one case, numbers as doubles, anything
// else (a mix of kinds) as the values themselves.
struct TSortColumn {
  enum TKind { kText, kNumber, kOther } Kind = kOther;
  bool Desc = false;
  std::vector<char> Null;
  std::vector<QString> Texts;
  std::vector<double> Numbers;
  std::vector<const Variant*> Values;

  int Compare(int A, int B) const {
    if (Null[size_t(A)] || Null[size_t(B)]) return Null[size_t(A)] == Null[size_t(B)] ? 0 : (Null[size_t(A)] ? -1 : 1);
    switch (Kind) {
      case kText: return CompareSign(Texts[size_t(A)].compare(Texts[size_t(B)]));
      case kNumber:
        return Numbers[size_t(A)] < Numbers[size_t(B)] ? -1 : (Numbers[size_t(A)] > Numbers[size_t(B)] ? 1 : 0);
      default: return CompareSortValues(*Values[size_t(A)], *Values[size_t(B)]);
    }
  }
};

bool IsNumberForSort(const Variant& V) { return VarIsNumeric(V) || V.VType() == varDate; }

}  // namespace

void TMemTableViewEh::SortRecords(std::vector<TMemoryRecordEh*>& Records) const {
  if (SortKeys.empty() || Records.size() < 2) return;
  const size_t n = Records.size();
  std::vector<TSortColumn> columns(SortKeys.size());
  for (size_t k = 0; k < SortKeys.size(); ++k) {
    TSortColumn& c = columns[k];
    c.Desc = SortKeys[k].Desc;
    c.Null.resize(n);
    c.Values.resize(n);
    bool texts = true, numbers = true;
    for (size_t i = 0; i < n; ++i) {
      const Variant& v = Records[i]->Data()[size_t(SortKeys[k].Field)];
      c.Values[i] = &v;
      c.Null[i] = v.IsNull() || v.IsEmpty();
      if (c.Null[i]) continue;
      texts = texts && v.IsText();
      numbers = numbers && IsNumberForSort(v);
    }
    if (texts) {
      c.Kind = TSortColumn::kText;
      c.Texts.resize(n);
      for (size_t i = 0; i < n; ++i)
        if (!c.Null[i]) c.Texts[i] = c.Values[i]->AsString().toCaseFolded();
    } else if (numbers) {
      c.Kind = TSortColumn::kNumber;
      c.Numbers.resize(n);
      for (size_t i = 0; i < n; ++i)
        if (!c.Null[i]) c.Numbers[i] = c.Values[i]->AsDouble();
    }
  }
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
    for (const TSortColumn& c : columns) {
      const int r = c.Compare(A, B);
      if (r != 0) return (c.Desc ? -r : r) < 0;
    }
    return false;
  });
  std::vector<TMemoryRecordEh*> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = Records[size_t(order[i])];
  Records.swap(sorted);
}

int TMemTableViewEh::InsertionRow(const TMemoryRecordEh* Rec) const {
  // The row of the record nearest to R at or after Row, skipping the row of
  // a record being inserted.
  auto recordAt = [&](int Row) {
    const TMemoryRecordEh* r = Rows[size_t(Row)];
    if (!r && Row + 1 < Count()) r = Rows[size_t(Row + 1)];
    if (!r && Row > 0) r = Rows[size_t(Row - 1)];
    return r;
  };
  auto before = [&](const TMemoryRecordEh* r) {
    // Whether Rec goes after r: after every record of an equal key, and in
    // the records list's order without sort keys.
    if (!SortKeys.empty()) return CompareRecords(r, Rec) <= 0;
    return r->Index() < Rec->Index();
  };
  if (Rows.empty()) return 0;
  const TMemoryRecordEh* last = recordAt(Count() - 1);
  if (!last || before(last)) return Count();
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const TMemoryRecordEh* r = recordAt(mid);
    if (r && before(r))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// ---- the tree ------------------------------------------------------------------------

void TMemTableViewEh::BuildTree(TRecordsListEh* List, const std::vector<bool>& Passing, bool DefaultExpanded) {
  // The records' expanded state survives a rebuild.
  // Records are told apart by their serial numbers: a record freed since
  // may have left its address to a new one.
  std::vector<Cardinal> known, expanded;
  if (Tree) {
    for (TBaseTreeNodeEh* n = Tree->GetFirst(); n; n = Tree->GetNext(n)) {
      known.push_back(static_cast<TMemTableTreeNodeEh*>(n)->RecordHash);
      if (n->Expanded()) expanded.push_back(known.back());
    }
    std::sort(known.begin(), known.end());
    std::sort(expanded.begin(), expanded.end());
  }
  Tree = std::make_unique<TTreeListEh>(TMemTableTreeNodeEh::StaticClass());

  // The records in view order (list order, or sorted), deleted ones left
  // out; Passing is by list position.
  std::vector<TMemoryRecordEh*> records;
  records.reserve(size_t(List->Count()));
  for (int i = 0; i < List->Count(); ++i)
    if (List->Rec(i)->UpdateStatus() != usDeleted) records.push_back(List->Rec(i));
  SortRecords(records);
  std::vector<int> order;
  order.reserve(records.size());
  for (const TMemoryRecordEh* rec : records) order.push_back(rec->Index());

  // Each record's parent (list position, -1 for a top node).
  auto keyLess = [](const Variant& a, const Variant& b) { return MTCompareTreeKeys(a, b) < 0; };
  std::map<Variant, int, decltype(keyLess)> byKey(keyLess);
  for (int i : order) {
    const Variant& key = List->Rec(i)->Data()[size_t(KeyField)];
    if (!key.IsNull() && !key.IsEmpty()) byKey.emplace(key, i);
  }
  std::vector<int> parent(size_t(List->Count()), -1);
  for (int i : order) {
    const Variant& ref = List->Rec(i)->Data()[size_t(ParentField)];
    if (ref.IsNull() || ref.IsEmpty()) continue;
    auto it = byKey.find(ref);
    if (it != byKey.end() && it->second != i) parent[size_t(i)] = it->second;
  }
  // A chain of parents that comes back to itself has no way to the top: the
  // record where the walk met the loop becomes a top node.
  std::vector<char> state(size_t(List->Count()), 0);  // 0 new, 1 on the walk, 2 done
  for (int i : order) {
    std::vector<int> walk;
    int j = i;
    while (j >= 0 && state[size_t(j)] == 0) {
      state[size_t(j)] = 1;
      walk.push_back(j);
      j = parent[size_t(j)];
    }
    if (j >= 0 && state[size_t(j)] == 1) parent[size_t(j)] = -1;
    for (int k : walk) state[size_t(k)] = 2;
  }

  // Children in view order; then the nodes, parents first.
  std::vector<std::vector<int>> children(size_t(List->Count()));
  std::vector<int> tops;
  for (int i : order) (parent[size_t(i)] < 0 ? tops : children[size_t(parent[size_t(i)])]).push_back(i);
  // A record is shown when it passes or one of its descendants does.
  std::vector<char> shown(size_t(List->Count()), 0);
  std::vector<std::pair<int, TBaseTreeNodeEh*>> stack;
  std::vector<int> dfs;
  for (auto t = tops.rbegin(); t != tops.rend(); ++t) stack.emplace_back(*t, Tree->Root());
  std::vector<TBaseTreeNodeEh*> nodeOf(size_t(List->Count()), nullptr);
  while (!stack.empty()) {
    auto [i, parentNode] = stack.back();
    stack.pop_back();
    TMemoryRecordEh* rec = List->Rec(i);
    auto* node = static_cast<TMemTableTreeNodeEh*>(Tree->CreateNodeApart(String(), rec));
    node->RecordHash = rec->HashCode();
    std::unique_ptr<TBaseTreeNodeEh> guard(node);
    Tree->AddNode(node, parentNode, naAddChildEh, false);
    guard.release();
    node->SetExpanded(std::binary_search(known.begin(), known.end(), rec->HashCode())
                          ? std::binary_search(expanded.begin(), expanded.end(), rec->HashCode())
                          : DefaultExpanded);
    nodeOf[size_t(i)] = node;
    dfs.push_back(i);
    const std::vector<int>& kids = children[size_t(i)];
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.emplace_back(*k, node);
  }
  for (auto it = dfs.rbegin(); it != dfs.rend(); ++it) {
    const int i = *it;
    if (Passing.empty() || Passing[size_t(i)]) shown[size_t(i)] = 1;
    if (shown[size_t(i)] && parent[size_t(i)] >= 0) shown[size_t(parent[size_t(i)])] = 1;
  }
  for (int i : dfs)
    if (!shown[size_t(i)]) nodeOf[size_t(i)]->SetVisible(false);
  FlattenTree();
}

void TMemTableViewEh::FlattenTree() {
  Rows.clear();
  Nodes.clear();
  for (TBaseTreeNodeEh* n = Tree->GetFirstVisible(); n; n = Tree->GetNextVisible(n, true)) {
    Rows.push_back(static_cast<TMemoryRecordEh*>(n->Data()));
    Nodes.push_back(n);
  }
  RowsMoved();
}

namespace {

// Calls Visit for each node shown in Node's subtree, in order: each shown
// child followed by its own shown children when it is expanded; a hidden
// child hides its subtree. The children's lists are walked directly, so a
// step costs the same however deep or wide the tree is.
template <typename F>
void ForEachShownDescendant(TBaseTreeNodeEh* Node, F&& Visit) {
  struct TLevelPos {
    const std::vector<TBaseTreeNodeEh*>* Children;
    size_t Next;
  };
  std::vector<TLevelPos> stack;
  stack.push_back({&Node->Children(), 0});
  while (!stack.empty()) {
    TLevelPos& top = stack.back();
    if (top.Next >= top.Children->size()) {
      stack.pop_back();
      continue;
    }
    TBaseTreeNodeEh* n = (*top.Children)[top.Next++];
    if (!n->Visible()) continue;
    Visit(n);
    if (n->Expanded() && n->Count() > 0) stack.push_back({&n->Children(), 0});
  }
}

}  // namespace

int TMemTableViewEh::InsertShownDescendants(TBaseTreeNodeEh* Node, int Row) {
  // Counted first, then written into a gap made once: the lists keep their
  // memory from one expansion to the next, and the rows after Row move once.
  size_t count = 0;
  ForEachShownDescendant(Node, [&](TBaseTreeNodeEh*) { ++count; });
  if (count == 0) return 0;
  Rows.insert(Rows.begin() + Row, count, nullptr);
  Nodes.insert(Nodes.begin() + Row, count, nullptr);
  size_t i = size_t(Row);
  ForEachShownDescendant(Node, [&](TBaseTreeNodeEh* n) {
    Rows[i] = static_cast<TMemoryRecordEh*>(n->Data());
    Nodes[i] = n;
    ++i;
  });
  RowsMoved();
  return int(count);
}

// ---- records by identity ---------------------------------------------------------------

TMemoryRecordEh* TMemTableViewEh::RecordByHash(Int64 Hash, TRecordsListEh* List) {
  if (!FByHashValid) {
    FByHash.clear();
    FByHash.reserve(size_t(List->Count()));
    for (int i = 0; i < List->Count(); ++i) FByHash.emplace(Int64(List->Rec(i)->HashCode()), List->Rec(i));
    FByHashValid = true;
  }
  auto it = FByHash.find(Hash);
  return it == FByHash.end() ? nullptr : it->second;
}

RTL_CLASS_IMPL(TMemTableTreeNodeEh)

void TMemTableViewEh::RecordJoined(TMemoryRecordEh* Rec) {
  if (FByHashValid) FByHash[Int64(Rec->HashCode())] = Rec;
}

void TMemTableViewEh::RecordLeft(TMemoryRecordEh* Rec) {
  if (FByHashValid) FByHash.erase(Int64(Rec->HashCode()));
}

TRecordBuffer* TMemTableViewEh::ReadBuffer(size_t Depth) {
  while (FReadBuffers.size() <= Depth) FReadBuffers.push_back(std::make_unique<TRecordBuffer>());
  return FReadBuffers[Depth].get();
}
