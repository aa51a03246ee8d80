/*
 * Keeps a tree of group, footer and record nodes in step with the view of an in-memory table, and
 * derives from it the flat list of rows to show. A rebuild reads the records in view order, finds
 * or makes the group for their level keys and hangs a record node there; inserts, changes and
 * deletions patch the same tree by view number. Footer nodes stand behind the data nodes of their
 * parent, so data nodes are placed before the first footer. Structural work runs under an update
 * lock, and the flat list is rebuilt once the lock has ended. Footer values are emptied, gathered
 * from the records upwards and then finalized.
 */
#include "grouping/GridGroupDataTree.h"

#include "grouping/GridDataGroupFooters.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

RTL_CLASS_IMPL(TGroupDataTreeNodeEh)
RTL_CLASS_IMPL(TGridGroupDataTreeEh)

// ---- node slots ------------------------------------------------------------------------------

// Slots of one node size cut in address order from blocks of their own; a
// freed slot is used again first. A block is aligned to its size and starts
// with the store it belongs to, so a node finds its store when it is freed.
// With KeepBlocks the blocks stay when the last node goes, and the next
// nodes are cut from the first block again in order: a rebuild writes its
// record nodes over the memory of the last one, front to back, instead of
// hopping through a list of freed slots. Without it the blocks go back to
// the heap.
class TGroupDataNodeStoreEh {
 public:
  explicit TGroupDataNodeStoreEh(bool KeepBlocks) : FKeepBlocks(KeepBlocks) {}
  // The head of each block points to this object and the destructor frees the blocks, so a copy
  // would free them a second time.
  TGroupDataNodeStoreEh(const TGroupDataNodeStoreEh&) = delete;
  TGroupDataNodeStoreEh& operator=(const TGroupDataNodeStoreEh&) = delete;
  ~TGroupDataNodeStoreEh() { FreeBlocks(); }

  // Freed slots form a list through their own first bytes, so the list needs no memory of its own.
  // FNext and FEnd both start as nullptr, which makes the first call fetch a block.
  void* Take() {
    void* p;
    if (FFree) {
      p = FFree;
      FFree = *static_cast<void**>(p);
    } else {
      if (FNext == FEnd) NextBlock();
      p = FNext;
      FNext += SlotBytes;
    }
    ++FLive;
    return p;
  }

  // P must come from Take of this same store and its node must already be destroyed, because the
  // link to the next free slot overwrites its first bytes.
  void Give(void* P) {
    *static_cast<void**>(P) = FFree;
    FFree = P;
    if (--FLive > 0) return;
    // The store deletes itself here, so no member may be touched afterwards.
    if (FReleased) {
      delete this;
      return;
    }
    if (!FKeepBlocks) FreeBlocks();
    // The free list has to be dropped together with the positions: its slots lie in blocks that
    // are either gone or about to be cut again from the front, and keeping it would hand out the
    // same slot twice.
    FFree = nullptr;
    FUsedBlocks = 0;
    FNext = FEnd = nullptr;
  }

  // The owner is done with the store: it goes with its last node.
  void Release() {
    // Nodes may still be live at this point. In that case the Give that brings FLive down to 0
    // deletes the store.
    FReleased = true;
    if (FLive == 0) delete this;
  }

  // Clears the low bits of the address to reach the head of the block. With blocks of 0x100000
  // bytes a node at 0x12345678 lies in the block at 0x12300000. P must be a slot of some store;
  // memory of the general heap has no such head.
  static TGroupDataNodeStoreEh* Of(void* P) {
    return reinterpret_cast<THead*>(reinterpret_cast<std::uintptr_t>(P) & ~std::uintptr_t(BlockBytes - 1))->Store;
  }

  // Rounds the node size up to a multiple of the strictest ordinary alignment, so that every slot
  // in a row is aligned. A size of 100 with an alignment of 16 gives (100 + 15) / 16 * 16 = 112.
  static constexpr size_t SlotBytes = (sizeof(TGroupDataTreeNodeEh) + alignof(std::max_align_t) - 1) /
                                      alignof(std::max_align_t) * alignof(std::max_align_t);

 private:
  struct THead {
    TGroupDataNodeStoreEh* Store;
  };
  // Must stay a power of two: the aligned allocation requires it, and Of relies on it to mask an
  // address down to the start of its block.
  static constexpr size_t BlockBytes = size_t(1) << 20;
  // Leaves room for the head. It must remain a multiple of the slot alignment, or the nodes behind
  // it would be misaligned.
  static constexpr size_t FirstSlot = 64;
  static constexpr size_t SlotsPerBlock = (BlockBytes - FirstSlot) / SlotBytes;
  static_assert(sizeof(THead) <= FirstSlot && SlotsPerBlock > 0);

  // Moves on to a block that is already allocated before asking the heap, which is how a store
  // with KeepBlocks refills its memory in the old order.
  void NextBlock() {
    if (FUsedBlocks == FBlocks.size()) {
      void* block = ::operator new(BlockBytes, std::align_val_t(BlockBytes));
      static_cast<THead*>(block)->Store = this;
      FBlocks.push_back(static_cast<char*>(block));
    }
    FNext = FBlocks[FUsedBlocks++] + FirstSlot;
    // The end lies a whole number of slots after the start, so the equality test in Take meets it
    // exactly. Bytes left over at the end of the block stay unused.
    FEnd = FNext + SlotsPerBlock * SlotBytes;
  }

  void FreeBlocks() {
    for (char* block : FBlocks) ::operator delete(block, std::align_val_t(BlockBytes));
    FBlocks.clear();
  }

  std::vector<char*> FBlocks;
  // Blocks cut into since the store was last empty. It may be smaller than FBlocks.size() when
  // blocks were kept.
  size_t FUsedBlocks = 0;
  char* FNext = nullptr;
  char* FEnd = nullptr;
  void* FFree = nullptr;
  // Slots taken and not yet given back. At 0 the store starts over or, once released, deletes
  // itself.
  size_t FLive = 0;
  bool FKeepBlocks;
  bool FReleased = false;
};

namespace {

// The key a record being appended into a group takes: after every record
// of the group.
constexpr int AppendedRecordViewNo = 2147483647;

// The cast is unchecked: the item class of the tree must be TGroupDataTreeNodeEh or a descendant
// of it.
TGroupDataTreeNodeEh* AsNode(TBaseTreeNodeEh* Node) { return static_cast<TGroupDataTreeNodeEh*>(Node); }

// Calls Fn for every node of tree level Level under Node (Node itself at
// its own level), in order; Fn may delete the node it gets.
template <typename F>
void ForEachAtLevel(TGroupDataTreeNodeEh* Node, int Level, F&& Fn) {
  if (Node->Level() == Level) {
    Fn(Node);
    return;
  }
  // A copy of the list, because Fn may delete a child and so change the original while the loop
  // runs.
  const std::vector<TBaseTreeNodeEh*> children = Node->Children();
  for (TBaseTreeNodeEh* child : children) ForEachAtLevel(AsNode(child), Level, Fn);
}

// Every node under Node in depth-first order.
template <typename F>
void ForEachNode(TGroupDataTreeNodeEh* Node, F&& Fn) {
  // Fn gets a child before that child's own children are fetched, so it may add or remove those,
  // as RebuildFooters does. It must not change the list being walked here.
  for (TBaseTreeNodeEh* child : Node->Children()) {
    Fn(AsNode(child));
    ForEachNode(AsNode(child), Fn);
  }
}

// Holds the nodes of the plain class that are made by ordinary new, for all trees together. The
// store takes no lock, so such nodes must be made and freed by one thread at a time.
TGroupDataNodeStoreEh& SharedNodeStore() {
  // Never freed: a tree made with static storage may free its nodes after
  // every static of this file is gone.
  static TGroupDataNodeStoreEh* store = new TGroupDataNodeStoreEh(false);
  return *store;
}

// Marks Node and every group and footer node under it for measuring again.
// After a rebuild every record node is new, and a new node is marked: the
// records (nearly every node) are not visited.
void MarkGroupRowHeights(TGroupDataTreeNodeEh* Node) {
  Node->RowDataChanged();
  // A node's data items are all records or all groups.
  const int data = Node->DataItemCount();
  // The first data item tells the kind of them all. When they are records the loop starts behind
  // them: with 1000 records and 2 footers it visits items 1000 and 1001 only.
  const bool records = data > 0 && Node->DataItem(0)->NodeType() == dntDataSetRecordEh;
  for (int i = records ? data : 0; i < Node->Count(); ++i) MarkGroupRowHeights(AsNode(Node->Items(i)));
}

// Replaces the view number at the end of a full key and leaves the level keys as they are: {5,
// "x", 12} with Value 13 becomes {5, "x", 13}. A value that is not an array is left alone.
void SetLastElement(Variant& FullKey, int Value) {
  if (!FullKey.IsArray()) return;
  FullKey.PutElement({VarArrayHighBound(FullKey, 1)}, Value);
}

}  // namespace

// ---- a node ------------------------------------------------------------------------------

void* TGroupDataTreeNodeEh::operator new(size_t Size) {
  // Descendants of other sizes use the general heap.
  return Size == sizeof(TGroupDataTreeNodeEh) ? SharedNodeStore().Take() : ::operator new(Size);
}

// Nodes of this size come either from the shared store or from the record store of a tree, so the
// owner is looked up from the address instead of being assumed. The size test must match the one
// in operator new.
void TGroupDataTreeNodeEh::operator delete(void* P, size_t Size) {
  if (!P) return;
  if (Size == sizeof(TGroupDataTreeNodeEh))
    TGroupDataNodeStoreEh::Of(P)->Give(P);
  else
    ::operator delete(P);
}

// Returns a reference, so a node without extras needs a string that outlives the call; one shared
// empty string serves them all.
const String& TGroupDataTreeNodeEh::DisplayValue() const {
  static const String none;
  return FExtras ? FExtras->DisplayValue : none;
}

TGridGroupDataTreeEh* TGroupDataTreeNodeEh::Tree() const { return static_cast<TGridGroupDataTreeEh*>(Owner()); }

// An index outside the stored values, or a node without extras, gives Unassigned instead of an
// error.
Variant TGroupDataTreeNodeEh::FooterValues(int Index) const {
  if (!FExtras || Index < 0 || size_t(Index) >= FExtras->FooterValue.size()) return Variant();
  return FExtras->FooterValue[size_t(Index)];
}

// Record nodes normally store no full key: it is put together from the keys of the groups above
// them, which saves an array per record. A key stored on the node takes precedence.
Variant TGroupDataTreeNodeEh::FullKey() const {
  if (FNodeType != dntDataSetRecordEh || HasFullKey()) return FExtras ? FExtras->FullKey : Variant();
  // One element per group above the record, plus its view number. A record at level 3 gets three
  // elements: its view number at index 2, the key of its group at 1 and that of the outer group at
  // 0. The loop ends before the root, which has no parent and no key.
  std::vector<Variant> key(size_t(std::max(0, Level() - 1)) + 1);
  size_t i = key.size() - 1;
  key[i] = FDataSetRecordViewNo;
  for (const TGroupDataTreeNodeEh* n = ParentNode(); n && n->ParentNode(); n = n->ParentNode()) key[--i] = n->FKeyValue;
  return VarArrayOf(key);
}

// Measures only when the node is marked, so marking a whole tree costs little until the heights
// are asked for.
int TGroupDataTreeNodeEh::RowHeight() {
  if (FRowHeightNeedUpdate) UpdateRowHeight();
  return FRowHeight;
}

void TGroupDataTreeNodeEh::UpdateRowHeight() {
  TGridGroupDataTreeEh* tree = Tree();
  TGridDataGroupsEh* groups = tree ? tree->GridDataGroups() : nullptr;
  IGridDataGroupsHostEh* host = groups ? groups->Host() : nullptr;
  if (!host) {
    SetRowHeight(0);
    return;
  }
  if (FNodeType != dntDataSetRecordEh) {
    SetRowHeight(host->DataGroupsGroupNodeHeight(this));
    return;
  }
  // The host measures whichever record is being read, so the read must stay open until the height
  // has been returned.
  TMemTableInstantReadEh read(groups->MemTable(), FDataSetRecordViewNo);
  SetRowHeight(host->DataGroupsRecordRowHeight());
}

// Matches the footer nodes of a group, or of the root, to the footers defined for it and empties
// their values. The values stay Unassigned until RecalculateFootersValues runs.
void TGroupDataTreeNodeEh::ResetFooters() {
  TGridDataGroupsEh* groups = Tree()->GridDataGroups();
  if (!groups) return;
  const bool root = this == Tree()->Root();
  // Record and footer nodes have no level and therefore no footers. A new group must have its
  // level set before this call.
  if (!root && !FDataGroupLevel) return;
  const int count = root ? groups->Footers()->Count() : FDataGroupLevel->VisibleFootersCount();
  SetFooterItemCount(count);
  for (int i = 0; i < count; ++i) {
    TGroupDataTreeNodeEh* node = FooterItems(i);
    TGridDataGroupFooterEh* footer = root ? groups->Footers()->Items(i) : FDataGroupLevel->VisibleFooter(i);
    node->FNodeType = dntDataGroupFooterEh;
    node->Extras().DataGroupFooter = footer;
    node->Extras().FooterValue.assign(size_t(footer->ColumnItems()->Count()), Variant());
    node->RowDataChanged();
  }
}

// Adds and removes at the end of the children, where the footers stand, so the data items in front
// keep their places. Going from 3 to 1 deletes the last two children.
void TGroupDataTreeNodeEh::SetFooterItemCount(int Value) {
  TGridGroupDataTreeEh* tree = Tree();
  while (FFooterItemCount < Value) {
    tree->AddChild(String(), this, nullptr);
    ++FFooterItemCount;
  }
  while (FFooterItemCount > Value) {
    tree->DeleteNode(Items(Count() - 1), true);
    --FFooterItemCount;
  }
}

bool TGroupDataTreeNodeEh::RecordNodeLastInGroup() const {
  const TGroupDataTreeNodeEh* parent = ParentNode();
  return FNodeType == dntDataSetRecordEh && parent && parent->DataItemCount() > 0 &&
         parent->DataItem(parent->DataItemCount() - 1) == this;
}

// Records hang only under groups of the deepest active level. With two active levels a group at
// tree level 2 accepts a record, as does the first footer of such a group; a group at level 1 does
// not.
bool TGroupDataTreeNodeEh::CanAppendDataRec() const {
  TGridDataGroupsEh* groups = Tree()->GridDataGroups();
  const int n = groups ? groups->ActiveGroupLevelsCount() : 0;
  if (FNodeType == dntDataGroupEh) return n > 0 && Level() == n;
  if (FNodeType == dntDataGroupFooterEh) {
    const TGroupDataTreeNodeEh* parent = ParentNode();
    return parent && parent->FNodeType == dntDataGroupEh && parent->Level() == n && parent->FooterItemCount() > 0 &&
           parent->FooterItems(0) == this;
  }
  return false;
}

void TGroupDataTreeNodeEh::AppendDataRec() {
  TGroupDataTreeNodeEh* group = FNodeType == dntDataGroupFooterEh ? ParentNode() : this;
  if (!group->CanAppendDataRec() || group->DataItemCount() == 0) return;
  TGridDataGroupsEh* groups = Tree()->GridDataGroups();
  IGridDataGroupsHostEh* host = groups->Host();
  IMemTableEh* table = groups->MemTable();
  TDataSet* dataSet = host ? host->DataGroupsDataSet() : nullptr;
  if (!table || !dataSet) return;
  // The new record is to follow the last one of the group, so that record supplies both the level
  // keys and the position.
  const int last = group->DataItem(group->DataItemCount() - 1)->DataSetRecordViewNo();
  Variant key = groups->GetKeyValueForViewRecNo(last);
  SetLastElement(key, AppendedRecordViewNo);
  // View numbers start at 0, so last + 1 equals the count when the group ends the view, and Append
  // is enough. With 10 records and last = 4 the dataset goes to record 4, then on to 5, and Insert
  // places the new record before that one.
  if (table->GetViewRecordCount() != last + 1) {
    TBookmark bookmark;
    {
      TMemTableInstantReadEh read(table, last);
      // The bookmark is taken while record last is being read and used after that read has ended,
      // to move the dataset itself there.
      bookmark = dataSet->GetBookmark();
    }
    dataSet->GotoBookmark(bookmark);
    dataSet->Next();
  }
  // The key lives only for the length of the call that inserts: the tree
  // takes it when the new record arrives, and a call that raises (or a
  // record that never arrives) leaves none behind for a later insert.
  groups->SetInsertingKeyValue(key);
  {
    auto clear = ScopeExit([groups] { groups->ClearInsertingKeyValue(); });
    if (table->GetViewRecordCount() == last + 1)
      dataSet->Append();
    else
      dataSet->Insert();
  }
  // The fields can be written only while the dataset is inserting. If the insert did not take
  // place, nothing is written.
  if (dataSet->State() == dsInsert) groups->SetDataSetKeyValue(key);
  if (host) host->DataGroupsGotoRecordViewNo(table->GetCurrentRecordViewNo());
}

// Sorts the range of data items only, so the footers behind them stay at the end. With ARecurse
// the same comparison is applied to every level below.
void TGroupDataTreeNodeEh::SortData(const TCompareNodesEh& CompareProg, TObject* ParamSort, bool ARecurse) {
  const int n = DataItemCount();
  if (n == 0) return;
  QuickSort(0, n - 1, CompareProg, ParamSort);
  // The order of the children has changed, so the visible items derived from it are built again.
  BuildVisibleItems();
  if (ARecurse)
    for (int i = 0; i < n; ++i) DataItem(i)->SortData(CompareProg, ParamSort, true);
}

// ---- the tree -----------------------------------------------------------------------------

TGridGroupDataTreeEh::TGridGroupDataTreeEh(TGridDataGroupsEh* AGridDataGroups, TClass ItemClass)
    : TTreeListEh(ItemClass ? ItemClass : TGroupDataTreeNodeEh::StaticClass()),
      FGridDataGroups(AGridDataGroups),
      FRecordNodes(new TGroupDataNodeStoreEh(true)) {}

// This runs before the base class part of the tree is destroyed, so record nodes may still exist.
// Release therefore lets the store live on until the last of them is freed.
TGridGroupDataTreeEh::~TGridGroupDataTreeEh() { FRecordNodes->Release(); }

TBaseTreeNodeEh* TGridGroupDataTreeEh::CreateNode() {
  if (ItemClass() == TGroupDataTreeNodeEh::StaticClass()) return new TGroupDataTreeNodeEh;
  return TTreeListEh::CreateNode();
}

// Puts record nodes into the tree's own store, apart from groups and footers, so that a rebuild
// can refill it in order. Descendant node classes may have another size and take the ordinary way.
TGroupDataTreeNodeEh* TGridGroupDataTreeEh::CreateRecordNode() {
  if (ItemClass() != TGroupDataTreeNodeEh::StaticClass()) return AsNode(CreateNodeApart(String(), nullptr));
  void* slot = FRecordNodes->Take();
  // Returns the slot if the constructor raises. It is called off as soon as the node exists,
  // because from then on deleting the node gives the slot back.
  auto giveBack = ScopeExit([&] { FRecordNodes->Give(slot); });
  auto* node = ::new (slot) TGroupDataTreeNodeEh;
  giveBack.Release();
  SetUpNodeApart(node, String(), nullptr);
  return node;
}

// Tries the position of the last hit first and checks it against the list, since a rebuild may
// have moved the node. Otherwise it searches from the start; -1 means that the node has no row.
int TGridGroupDataTreeEh::IndexOfVisibleNode(TGroupDataTreeNodeEh* Node) const {
  if (FFlatIndexHint < FFlatVisibleList.size() && FFlatVisibleList[FFlatIndexHint] == Node) return int(FFlatIndexHint);
  auto it = std::find(FFlatVisibleList.begin(), FFlatVisibleList.end(), Node);
  if (it == FFlatVisibleList.end()) return -1;
  FFlatIndexHint = size_t(it - FFlatVisibleList.begin());
  return int(FFlatIndexHint);
}

int TGridGroupDataTreeEh::IndexOfVisibleRecordViewNo(int RecordViewNo) const {
  for (size_t i = 0; i < FFlatVisibleList.size(); ++i)
    if (FFlatVisibleList[i]->DataSetRecordViewNo() == RecordViewNo) return int(i);
  return -1;
}

void TGridGroupDataTreeEh::RebuildFlatVisibleList() {
  FFlatVisibleList.clear();
  for (TBaseTreeNodeEh* n = GetFirstVisible(); n; n = GetNextVisible(n, true)) {
    TGroupDataTreeNodeEh* node = AsNode(n);
    if (node->NodeType() == dntDataGroupFooterEh) {
      TGroupDataTreeNodeEh* parent = node->ParentNode();
      if (parent == Root()) continue;  // the grand footers: the grid's footer area
      if (!node->DataGroupFooter() || !node->DataGroupFooter()->Visible()) continue;
      // Only the first footer moves into the group row. Further footers of the same group keep
      // rows of their own.
      if (parent->DataGroupLevel() && parent->DataGroupLevel()->FooterInGroupRow() && parent->FooterItemCount() > 0 &&
          parent->FooterItems(0) == node)
        continue;  // shown inside the group row
    }
    FFlatVisibleList.push_back(node);
  }
  // The host is told once the list is complete, because its rows follow the list.
  if (FGridDataGroups && FGridDataGroups->Host()) FGridDataGroups->Host()->DataGroupsVisibleChanged();
}

// Walks the tree until it finds the number. The type test is needed because group nodes also carry
// the view number of a record.
TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetNodeByRecordViewNo(int RecordViewNo) const {
  for (TBaseTreeNodeEh* n = GetFirst(); n; n = GetNext(n)) {
    TGroupDataTreeNodeEh* node = AsNode(n);
    if (node->NodeType() == dntDataSetRecordEh && node->DataSetRecordViewNo() == RecordViewNo) return node;
  }
  return nullptr;
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetFirstNodeAtLevel(int Level) const {
  for (TBaseTreeNodeEh* n = GetFirst(); n; n = GetNext(n))
    if (n->Level() == Level) return AsNode(n);
  return nullptr;
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetNextNodeAtLevel(TGroupDataTreeNodeEh* Node, int Level) const {
  for (TBaseTreeNodeEh* n = GetNext(Node); n; n = GetNext(n))
    if (n->Level() == Level) return AsNode(n);
  return nullptr;
}

// Expands the ancestors but not the node itself. Call it under an update lock, as RecordInserted
// does; otherwise ExpandedChanged rebuilds the flat list along the way.
void TGridGroupDataTreeEh::ExpandNodePathToView(TGroupDataTreeNodeEh* Node) {
  for (TBaseTreeNodeEh* n = Node ? Node->Parent() : nullptr; n && n != Root(); n = n->Parent()) n->SetExpanded(true);
}

void TGridGroupDataTreeEh::CollapseLevel(int LevelIndex) {
  {
    // While the lock is held ExpandedChanged leaves the flat list alone, so the list is built once
    // after the block instead of once per group.
    TUpdateLock lock(this);
    ForEachAtLevel(GroupRoot(), LevelIndex, [](TGroupDataTreeNodeEh* Node) {
      if (Node->NodeType() == dntDataGroupEh) Node->SetExpanded(false);
    });
  }
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::ExpandLevel(int LevelIndex) {
  {
    TUpdateLock lock(this);
    ForEachAtLevel(GroupRoot(), LevelIndex, [](TGroupDataTreeNodeEh* Node) {
      if (Node->NodeType() == dntDataGroupEh) Node->SetExpanded(true);
    });
  }
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::ExpandedChanged(TBaseTreeNodeEh* Node) {
  TTreeListEh::ExpandedChanged(Node);
  // During an update the list is left as it was, so whoever holds the lock has to rebuild it
  // afterwards.
  if (FUpdateCount == 0) RebuildFlatVisibleList();
}

// ---- placing nodes ------------------------------------------------------------------------

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::AddChildDataNode(TGroupDataTreeNodeEh* Parent) {
  // Without footers the end of the children is the right place. With footers the node is made
  // apart and inserted before the first of them, which keeps the data items together in front.
  if (Parent->FooterItemCount() == 0 || Parent->Count() == 0) return AsNode(AddChild(String(), Parent, nullptr));
  std::unique_ptr<TBaseTreeNodeEh> node(CreateNodeApart(String(), nullptr));
  // The pointer keeps ownership until the node is linked, so the node is freed if AddNode raises.
  AddNode(node.get(), Parent->FooterItems(0), naInsertEh, true);
  return AsNode(node.release());
}

void TGridGroupDataTreeEh::AddDataNode(TGroupDataTreeNodeEh* Node, TGroupDataTreeNodeEh* Destination,
                                       TNodeAttachModeEh Mode, bool ReIndex) {
  // Adding a child and adding a sibling both mean the end of the data items, which is the place
  // before the first footer when there is one. Inserting before a given data item needs no such
  // change and is passed on.
  if (Mode == naAddChildEh && Destination->FooterItemCount() > 0) {
    AddNode(Node, Destination->FooterItems(0), naInsertEh, ReIndex);
    return;
  }
  TGroupDataTreeNodeEh* parent = Destination->ParentNode();
  if (Mode == naAddEh && parent && parent->FooterItemCount() > 0) {
    AddNode(Node, parent->FooterItems(0), naInsertEh, ReIndex);
    return;
  }
  AddNode(Node, Destination, Mode, ReIndex);
}

// Finds the place of Key1 among the data items of ParentNode, which must already be in SortOrder.
// The result is read together with InsertMode: naAddChildEh with a node means that this node has
// the key, naAddChildEh with nullptr that the parent is empty, naAddEh that the key goes after the
// last item, and naInsertEh that it goes before the node returned.
TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetNodeToInsertForKey1(TGroupDataTreeNodeEh* ParentNode,
                                                                   const Variant& Key1, TSortOrderEh SortOrder,
                                                                   TNodeAttachModeEh& InsertMode) const {
  const int count = ParentNode->DataItemCount();
  InsertMode = naAddChildEh;
  if (count == 0) return nullptr;
  // Negative: the item goes before the key in the level's order.
  auto order = [&](int Index) {
    const int c = CompareGroupKeysEh(ParentNode->DataItem(Index)->KeyValue(), Key1);
    return SortOrder == soDescEh ? -c : c;
  };
  // The usual case of a rebuild first: the key goes after every item.
  const int lastOrder = order(count - 1);
  if (lastOrder < 0) {
    InsertMode = naAddEh;
    return ParentNode->DataItem(count - 1);
  }
  if (lastOrder == 0) return ParentNode->DataItem(count - 1);
  // Bisection for the first item not before the key.
  int lo = 0, hi = count - 1;
  // The last item is known not to go before the key, so the range always holds an answer. For key
  // 15 among 10, 20, 30: mid 1 gives 20 and hi becomes 1, mid 0 gives 10 and lo becomes 1, so the
  // key is inserted before 20.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (order(mid) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (order(lo) != 0) InsertMode = naInsertEh;
  return ParentNode->DataItem(lo);
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::AddRecordNodeForKey(const Variant& AKey, int RecViewNo) {
  const int n = FGridDataGroups ? FGridDataGroups->ActiveGroupLevelsCount() : 0;
  std::vector<Variant> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[size_t(i)] = AKey[i];
  TGroupDataTreeNodeEh* record = AddRecordNodeForKeys(keys, RecViewNo);
  // A key other than the record's own (the last element is not its view
  // number) stays with the record until it is placed again.
  const Variant last = AKey[VarArrayHighBound(AKey, 1)];
  // A record appended into a group arrives with AppendedRecordViewNo as its last element. While
  // that key is kept, RecordChanged finds it different from the key read from the table and places
  // the record again.
  if (!VarIsWholeKind(last) || last.AsInteger() != RecViewNo) record->Extras().FullKey = AKey;
  return record;
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::AddRecordNodeForKeys(const std::vector<Variant>& LevelKeys, int RecViewNo) {
  return AddRecordNodeTo(GroupForKeys(LevelKeys, RecViewNo), RecViewNo);
}

// Walks the levels from the outermost inwards, entering the group that has the key or making one
// where none does. Returns the innermost group, or the root when there are no keys.
TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GroupForKeys(const std::vector<Variant>& LevelKeys, int RecViewNo) {
  TGroupDataTreeNodeEh* parent = GroupRoot();
  TGroupDataTreeNodeEh* candidate = parent;
  TNodeAttachModeEh mode = naAddChildEh;
  const int n = int(LevelKeys.size());
  for (int i = 0; i < n; ++i) {
    TGridDataGroupLevelEh* level = FGridDataGroups->ActiveGroupLevels(i);
    const Variant& key1 = LevelKeys[size_t(i)];
    // The candidate is nullptr once a group had to be made. Everything under a new group is new as
    // well, so the deeper levels are added without a search.
    if (mode == naAddChildEh && candidate) candidate = GetNodeToInsertForKey1(parent, key1, level->SortOrder(), mode);
    if (mode == naAddChildEh && candidate) {
      parent = candidate;
      // DeleteRecordNodes sets the number of the groups it keeps to -1; the first record that
      // reaches such a group supplies it again.
      if (parent->FDataSetRecordViewNo == -1) parent->FDataSetRecordViewNo = RecViewNo;
      continue;
    }
    TGroupDataTreeNodeEh* group;
    if (!candidate) {
      group = AddChildDataNode(parent);
    } else {
      std::unique_ptr<TBaseTreeNodeEh> made(CreateNodeApart(String(), nullptr));
      AddDataNode(AsNode(made.get()), candidate, mode, true);
      group = AsNode(made.release());
      candidate = nullptr;
    }
    // Level, type and key must be set before the calls below: GetKeyValueAsText receives the node
    // and not the key, and ResetFooters returns at once for a node without a level.
    group->FDataGroupLevel = level;
    group->FNodeType = dntDataGroupEh;
    group->FDataSetRecordViewNo = RecViewNo;
    group->FKeyValue = key1;
    group->Extras().DisplayValue = level->GetKeyValueAsText(group);
    if (FGridDataGroups->DefaultStateExpanded()) group->SetExpanded(true);
    group->RowDataChanged();
    group->ResetFooters();
    parent = group;
  }
  return parent;
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::AddRecordNodeTo(TGroupDataTreeNodeEh* Group, int RecViewNo) {
  std::unique_ptr<TGroupDataTreeNodeEh> made(CreateRecordNode());
  const int count = Group->DataItemCount();
  if (count == 0) {
    AddDataNode(made.get(), Group, naAddChildEh, true);
  } else {
    TNodeAttachModeEh recMode = naAddEh;
    TGroupDataTreeNodeEh* at = Group->DataItem(count - 1);
    // Records of a rebuild come in view order: the usual place is the end.
    if (at->FDataSetRecordViewNo >= RecViewNo) at = GetNodeToInsertForKey1(Group, RecViewNo, soAscEh, recMode);
    // The mode naAddChildEh means that the view number is already present, and adding a child
    // would hang a record under a record. It becomes an insert instead: number 5 among 2, 5, 9
    // goes before the existing 5.
    AddDataNode(made.get(), at, recMode == naAddChildEh ? naInsertEh : recMode, true);
  }
  return SetUpRecordNode(made.release(), RecViewNo);
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::SetUpRecordNode(TGroupDataTreeNodeEh* Record, int RecViewNo) {
  Record->FNodeType = dntDataSetRecordEh;
  Record->FDataGroupLevel = nullptr;
  Record->FDataSetRecordViewNo = RecViewNo;
  // The view number doubles as the key, because GetNodeToInsertForKey1 compares KeyValue when it
  // places records within a group. The two must change together, as in ShiftViewNumbers.
  Record->FKeyValue = RecViewNo;
  Record->RowDataChanged();
  return Record;
}

// Reads the level keys from the table while the read is open and places the record by them. Keys
// is a buffer that is overwritten.
void TGridGroupDataTreeEh::AddRecordNodeAt(int RecViewNo, std::vector<Variant>& Keys) {
  TMemTableInstantReadEh read(FGridDataGroups->MemTable(), RecViewNo);
  const int n = FGridDataGroups->ActiveGroupLevelsCount();
  Keys.resize(size_t(n));
  for (int i = 0; i < n; ++i) Keys[size_t(i)] = FGridDataGroups->ActiveGroupLevels(i)->GetKeyValue();
  AddRecordNodeForKeys(Keys, RecViewNo);
}

// The groups of the last active level that a rebuild has met, by their
// level keys written out byte for byte. Keys written out alike are the same
// values, so they lead to the same group: the search through the levels runs
// once per distinct key instead of once per record. Keys of other kinds
// (arrays, objects, currencies, other texts) are not written out and are
// searched for every time.
class TGridGroupDataTreeEh::TRebuildIndex {
 public:
  // False when a key is of a kind not written out.
  bool Encode(const std::vector<Variant>& Keys) {
    FKey.clear();
    for (const Variant& key : Keys)
      if (!Append(key)) return false;
    FHash = HashOf(FKey);
    return true;
  }

  // The group of the keys last encoded; nullptr.
  TGroupDataTreeNodeEh* Find() const {
    if (FSlots.empty()) return nullptr;
    // The number of slots is a power of two, so masking with size - 1 gives a valid position and
    // lets the probe wrap around to the start.
    const size_t mask = FSlots.size() - 1;
    for (size_t i = size_t(FHash) & mask;; i = (i + 1) & mask) {
      const TSlot& slot = FSlots[i];
      if (!slot.Group) return nullptr;
      // The bytes are compared even when the hashes agree, so two different keys with the same
      // hash never share a group. The probe ends because Add keeps at least half of the slots
      // empty.
      if (slot.Hash == FHash && slot.Length == FKey.size() &&
          std::memcmp(FKeys.data() + slot.Offset, FKey.data(), slot.Length) == 0)
        return slot.Group;
    }
  }

  // Group is the group of the keys last encoded, which Find did not know.
  void Add(TGroupDataTreeNodeEh* Group) {
    // Keeps the table at most half full. With 64 slots the 33rd group gives (32 + 1) * 2 = 66,
    // which is more than 64, and the table grows to 128. The first call finds 0 slots and makes
    // 64.
    if ((FCount + 1) * 2 > FSlots.size()) Grow();
    // The offset is taken before the bytes are appended. Slots hold offsets and not pointers
    // because FKeys may move when it grows.
    Place(TSlot{FHash, FKeys.size(), FKey.size(), Group});
    FKeys += FKey;
    ++FCount;
  }

 private:
  struct TSlot {
    std::uint64_t Hash;
    size_t Offset;
    size_t Length;
    TGroupDataTreeNodeEh* Group;
  };

  static std::uint64_t HashOf(const std::string& Bytes) {
    const char* p = Bytes.data();
    const size_t n = Bytes.size();
    // The length enters the start value, so that keys which differ only in trailing zero bytes do
    // not begin alike.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    // Takes the bytes left over, padded with zeros: of 20 bytes the loop handles 16 and this word
    // the last 4.
    std::uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
  }

  // Expects a free slot and a key that is not yet in the table. It checks for neither.
  void Place(const TSlot& Slot) {
    const size_t mask = FSlots.size() - 1;
    size_t i = size_t(Slot.Hash) & mask;
    while (FSlots[i].Group) i = (i + 1) & mask;
    FSlots[i] = Slot;
  }

  void Grow() {
    std::vector<TSlot> old(FSlots.empty() ? 64 : FSlots.size() * 2, TSlot{0, 0, 0, nullptr});
    old.swap(FSlots);
    // The larger mask changes where a probe starts, so every used slot is placed again. The key
    // bytes themselves stay where they are.
    for (const TSlot& slot : old)
      if (slot.Group) Place(slot);
  }

  template <typename T>
  void Put(const T& Value) {
    FKey.append(reinterpret_cast<const char*>(&Value), sizeof(T));
  }

  bool Append(const Variant& Key) {
    const TVarType kind = Key.Kind();
    // The kind goes first, so values of different kinds are never written alike. Equal numbers of
    // two kinds get two entries, and the search leads both to the same group.
    Put(kind);
    if (VarTypeIsInteger(kind)) {
      Put(Key.RawInt());
      return true;
    }
    switch (kind) {
      case varEmpty:
      case varNull: return true;
      case varBoolean: Put(Key.AsBoolean()); return true;
      case varSingle:
      case varDouble:
      case varDate: Put(Key.AsDouble()); return true;
      case varUString: {
        const String text = Key.AsString();
        // The length marks where the text ends, so its characters cannot run into the key that
        // follows.
        Put(qsizetype(text.size()));
        FKey.append(reinterpret_cast<const char*>(text.constData()), size_t(text.size()) * sizeof(QChar));
        return true;
      }
      default: return false;
    }
  }

  std::string FKey;
  std::uint64_t FHash = 0;
  // Every key added, one after the other; the slots point into it.
  std::string FKeys;
  std::vector<TSlot> FSlots;
  size_t FCount = 0;
};

// Expects a tree without record nodes. Groups may remain from before, and records with their keys
// join them.
void TGridGroupDataTreeEh::AddViewRecordNodes() {
  IMemTableEh* table = FGridDataGroups ? FGridDataGroups->MemTable() : nullptr;
  const int count = table ? table->GetViewRecordCount() : 0;
  const int n = FGridDataGroups ? FGridDataGroups->ActiveGroupLevelsCount() : 0;
  std::vector<Variant> keys(static_cast<size_t>(n));
  TRebuildIndex index;
  for (int r = 0; r < count; ++r) {
    // Stays open for the whole round, because GetKeyValue takes the key from the record being
    // read.
    TMemTableInstantReadEh read(table, r);
    for (int i = 0; i < n; ++i) keys[size_t(i)] = FGridDataGroups->ActiveGroupLevels(i)->GetKeyValue();
    TGroupDataTreeNodeEh* group = n == 0 ? GroupRoot() : nullptr;
    const bool encoded = n > 0 && index.Encode(keys);
    if (encoded) group = index.Find();
    // Reached for keys met for the first time and for those that could not be encoded.
    // GroupForKeys may still return an existing group; it is indexed so that the next record with
    // these keys skips the search.
    if (!group) {
      group = GroupForKeys(keys, r);
      if (encoded) index.Add(group);
    }
    // Every record node of the group is of an earlier record: the new one
    // goes last.
    std::unique_ptr<TGroupDataTreeNodeEh> made(CreateRecordNode());
    AddDataNode(made.get(), group, naAddChildEh, true);
    SetUpRecordNode(made.release(), r);
  }
}

// ---- deleting nodes -----------------------------------------------------------------------

void TGridGroupDataTreeEh::DeleteRecordNode(TGroupDataTreeNodeEh* RecNode) {
  // Fetched before the deletion, after which the node can no longer be asked.
  TGroupDataTreeNodeEh* parent = RecNode->ParentNode();
  DeleteNode(RecNode, true);
  const int n = FGridDataGroups ? FGridDataGroups->ActiveGroupLevelsCount() : 0;
  // Removes the groups left empty, from the inside out, and stops at the first that still has data
  // items or at the root. With two levels, deleting the only record of an inner group removes that
  // group, and then the outer one if it held nothing else.
  for (int i = 0; i < n && parent && parent != Root() && parent->DataItemCount() == 0; ++i) {
    TGroupDataTreeNodeEh* up = parent->ParentNode();
    DeleteNode(parent, true);
    parent = up;
  }
}

// Takes out the records but keeps the groups that still match the active levels. The rebuild
// reuses these nodes, so their expanded state survives it.
void TGridGroupDataTreeEh::DeleteRecordNodes() {
  const int n = FGridDataGroups ? FGridDataGroups->ActiveGroupLevelsCount() : 0;
  // Groups whose level is no longer the active level of their depth go
  // with everything under them; the records go from every node.
  std::function<void(TGroupDataTreeNodeEh*)> clean = [&](TGroupDataTreeNodeEh* Node) {
    Node->FDataSetRecordViewNo = -1;
    bool removed = false;
    // Runs backwards, so that a deletion does not move the items still to be visited.
    for (int i = Node->DataItemCount() - 1; i >= 0; --i) {
      TGroupDataTreeNodeEh* child = Node->DataItem(i);
      const int depth = child->Level();
      // Tree level 1 belongs to active level 0, hence depth - 1. The test of depth against n comes
      // first and keeps that index in range.
      const bool stale = child->NodeType() == dntDataGroupEh &&
                         (depth > n || FGridDataGroups->ActiveGroupLevels(depth - 1) != child->DataGroupLevel());
      if (child->NodeType() == dntDataSetRecordEh || stale) {
        // Deletes without indexing the siblings again; that is done once after the loop instead of
        // once per record.
        DeleteNode(child, false);
        removed = true;
      } else {
        clean(child);
      }
    }
    for (int i = 0; i < Node->FooterItemCount(); ++i) Node->FooterItems(i)->FDataSetRecordViewNo = -1;
    if (removed) BuildChildrenIndex(Node, false);
  };
  clean(GroupRoot());
}

void TGridGroupDataTreeEh::DeleteEmptyNodes() {
  std::function<void(TGroupDataTreeNodeEh*)> clean = [&](TGroupDataTreeNodeEh* Node) {
    // Records hold no groups.
    if (Node->DataItemCount() == 0 || Node->DataItem(0)->NodeType() == dntDataSetRecordEh) return;
    bool removed = false;
    for (int i = Node->DataItemCount() - 1; i >= 0; --i) {
      TGroupDataTreeNodeEh* child = Node->DataItem(i);
      if (child->NodeType() != dntDataGroupEh) continue;
      // The children come first, so a group whose subgroups have all gone is itself found empty
      // just below.
      clean(child);
      if (child->DataItemCount() == 0) {
        DeleteNode(child, false);
        removed = true;
      }
    }
    if (removed) BuildChildrenIndex(Node, false);
  };
  clean(GroupRoot());
}

// Deletes the groups at this tree level with all that is under them. They are collected first;
// nodes of one level never contain each other, so the pointers stay valid while the others are
// deleted.
void TGridGroupDataTreeEh::DeleteRecordNodesUpToLevel(int Level) {
  std::vector<TGroupDataTreeNodeEh*> groups;
  ForEachAtLevel(GroupRoot(), Level, [&](TGroupDataTreeNodeEh* Node) {
    if (Node->NodeType() == dntDataGroupEh) groups.push_back(Node);
  });
  for (TGroupDataTreeNodeEh* node : groups) DeleteNode(node, true);
}

void TGridGroupDataTreeEh::Clear() {
  TTreeListEh::Clear();
  // The footer nodes of the root went with the rest, so its count must return to 0, or
  // ResetFooters would take them as present and make too few.
  GroupRoot()->FFooterItemCount = 0;
  // The list holds plain pointers to nodes that no longer exist.
  FFlatVisibleList.clear();
}

// ---- building -------------------------------------------------------------------------------

void TGridGroupDataTreeEh::RebuildDataTreeEx() {
  {
    TUpdateLock lock(this);
    // The order of these steps matters: the records go first while their groups stay, the view
    // then fills those groups again, and only afterwards can it be told which groups remained
    // empty.
    DeleteRecordNodes();
    GroupRoot()->ResetFooters();
    AddViewRecordNodes();
    DeleteEmptyNodes();
  }
  RecalculateFootersValues();
  // RecalculateFootersValues returns early when no footers are defined, so the list cannot be left
  // to it.
  RebuildFlatVisibleList();
  MarkGroupRowHeights(GroupRoot());
}

void TGridGroupDataTreeEh::RebuildDataTree() {
  {
    TUpdateLock lock(this);
    // Unlike in RebuildDataTreeEx no group survives, so every group is made anew and takes its
    // state from DefaultStateExpanded.
    Clear();
    GroupRoot()->ResetFooters();
    AddViewRecordNodes();
  }
  RebuildFlatVisibleList();
  MarkGroupRowHeights(GroupRoot());
}

// Renumbers groups as well as records: with From 3 and Delta 1, number 2 stays and 3 becomes 4. An
// insert shifts before it adds its node and a deletion after it has removed its own, so two
// records never share a number.
void TGridGroupDataTreeEh::ShiftViewNumbers(int From, int Delta) {
  ForEachNode(GroupRoot(), [&](TGroupDataTreeNodeEh* Node) {
    if (Node->FDataSetRecordViewNo < From) return;
    Node->FDataSetRecordViewNo += Delta;
    if (Node->NodeType() != dntDataSetRecordEh) return;
    // The key and any stored full key repeat the view number, so they are brought along; otherwise
    // later searches and comparisons would use the old one.
    Node->FKeyValue = Node->FDataSetRecordViewNo;
    if (Node->HasFullKey()) SetLastElement(Node->FExtras->FullKey, Node->FDataSetRecordViewNo);
  });
}

void TGridGroupDataTreeEh::UpdateRecordNodePosInTree(TGroupDataTreeNodeEh* RecNode) {
  // Copied, because the next step destroys the node.
  const Variant key = RecNode->FullKey();
  const int viewNo = RecNode->DataSetRecordViewNo();
  DeleteRecordNode(RecNode);
  TMemTableInstantReadEh read(FGridDataGroups->MemTable(), viewNo);
  AddRecordNodeForKey(key, viewNo);
}

void TGridGroupDataTreeEh::RecordChanged(int RecNum) {
  bool moved = false;
  {
    TUpdateLock lock(this);
    TGroupDataTreeNodeEh* node = GetNodeByRecordViewNo(RecNum);
    if (!node) {
      // A record the tree missed: it joins at its key.
      std::vector<Variant> keys;
      AddRecordNodeAt(RecNum, keys);
      moved = true;
    } else if (const Variant key = FGridDataGroups->GetKeyValueForViewRecNo(RecNum);
               CompareGroupKeysEh(key, node->FullKey()) != 0) {
      // UpdateRecordNodePosInTree takes the new place from the node's own full key, so the key has
      // to be stored first.
      node->Extras().FullKey = key;
      UpdateRecordNodePosInTree(node);
      moved = true;
    } else {
      // With an unchanged key the node keeps its place, and only its height may differ. The host
      // is told only when the record has a row.
      node->RowDataChanged();
      const int p = IndexOfVisibleNode(node);
      if (p >= 0 && FGridDataGroups->Host()) FGridDataGroups->Host()->UpdateDataRowHeight(p);
    }
  }
  // A move deletes the old node and makes a new one, so the pointers in the flat list must be
  // renewed.
  if (moved) RebuildFlatVisibleList();
  RecalculateFootersValues();
}

void TGridGroupDataTreeEh::RecordInserted(int RecNum) {
  IGridDataGroupsHostEh* host = FGridDataGroups->Host();
  IMemTableEh* table = FGridDataGroups->MemTable();
  {
    TUpdateLock lock(this);
    // Makes room for the number: the record that had RecNum and those after it move up by one
    // before the new node takes it.
    ShiftViewNumbers(RecNum, 1);
    TMemTableInstantReadEh read(table, RecNum);
    Variant key = FGridDataGroups->ReadKeyValue(RecNum);
    // A key is set only while a record is appended into a group: this is
    // that record. It takes the group's key; its fields get the values when
    // the dataset already inserts (else the appending call writes them).
    const Variant inserting = FGridDataGroups->InsertingKeyValue();
    const bool intoGroup = inserting.IsArray();
    if (intoGroup) {
      FGridDataGroups->ClearInsertingKeyValue();
      TDataSet* dataSet = host ? host->DataGroupsDataSet() : nullptr;
      if (dataSet && dataSet->State() == dsInsert) FGridDataGroups->SetDataSetKeyValue(inserting);
      key = inserting;
    }
    TGroupDataTreeNodeEh* node = AddRecordNodeForKey(key, RecNum);
    // A record appended into a group is brought into view even when that group was collapsed.
    if (intoGroup) ExpandNodePathToView(node);
  }
  RecalculateFootersValues();
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::RecordDeleted(int RecNum) {
  {
    TUpdateLock lock(this);
    if (TGroupDataTreeNodeEh* node = GetNodeByRecordViewNo(RecNum)) DeleteRecordNode(node);
    // Runs even when no node was found, because the view has lost the record either way. After
    // record 4 is deleted, number 5 becomes 4.
    ShiftViewNumbers(RecNum + 1, -1);
  }
  RecalculateFootersValues();
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::ResortLevel(int LevelIndex, TSortOrderEh SortOrder) {
  auto compare = [SortOrder](TBaseTreeNodeEh* Node1, TBaseTreeNodeEh* Node2, TObject*) {
    if (AsNode(Node1)->NodeType() != dntDataGroupEh) return 0;
    const int c = CompareGroupKeysEh(AsNode(Node1)->KeyValue(), AsNode(Node2)->KeyValue());
    return SortOrder == soDescEh ? -c : c;
  };
  {
    TUpdateLock lock(this);
    // The nodes visited are the parents of the groups to sort: level 0 is the root, whose children
    // are the groups of the first active level. This is why an index counted from 0 fits here.
    ForEachAtLevel(GroupRoot(), LevelIndex,
                   [&](TGroupDataTreeNodeEh* Node) { Node->SortData(compare, nullptr, false); });
  }
  RebuildFlatVisibleList();
}

// ---- footers --------------------------------------------------------------------------------

void TGridGroupDataTreeEh::RebuildFooters() {
  {
    TUpdateLock lock(this);
    ForEachNode(GroupRoot(), [](TGroupDataTreeNodeEh* Node) {
      if (Node->NodeType() == dntDataGroupEh) Node->ResetFooters();
    });
    GroupRoot()->ResetFooters();
  }
  RecalculateFootersValues();
  UpdateAllDataRowHeights();
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::RecalculateFootersValues() {
  if (!FGridDataGroups) return;
  // With no footers defined at all there is nothing to add up, and reading every record again is
  // avoided.
  bool any = FGridDataGroups->Footers()->Count() > 0;
  for (int i = 0; !any && i < FGridDataGroups->GroupLevels()->Count(); ++i)
    any = FGridDataGroups->GroupLevels()->Items(i)->Footers()->Count() > 0;
  if (!any) return;
  std::vector<TGroupDataTreeNodeEh*> footerNodes;
  std::vector<TGroupDataTreeNodeEh*> records;
  auto collectFooters = [&](TGroupDataTreeNodeEh* Node) {
    for (int i = 0; i < Node->FooterItemCount(); ++i) footerNodes.push_back(Node->FooterItems(i));
  };
  collectFooters(GroupRoot());
  ForEachNode(GroupRoot(), [&](TGroupDataTreeNodeEh* Node) {
    if (Node->NodeType() == dntDataGroupEh) collectFooters(Node);
    if (Node->NodeType() == dntDataSetRecordEh) records.push_back(Node);
  });
  for (TGroupDataTreeNodeEh* node : footerNodes) {
    const int items = node->DataGroupFooter() ? node->DataGroupFooter()->ColumnItems()->Count() : 0;
    // Starts from Unassigned; otherwise the new values would be added to those of the last
    // calculation.
    node->Extras().FooterValue.assign(size_t(items), Variant());
  }
  IMemTableEh* table = FGridDataGroups->MemTable();
  for (TGroupDataTreeNodeEh* record : records) {
    // Each record is read once, and all footers above it take their share during that read.
    TMemTableInstantReadEh read(table, record->DataSetRecordViewNo());
    AggregateValuesForDataNode(record);
  }
  for (TGroupDataTreeNodeEh* node : footerNodes) {
    if (!node->DataGroupFooter()) continue;
    TGridDataGroupFooterColumnItemsEh* items = node->DataGroupFooter()->ColumnItems();
    std::vector<Variant>& values = node->Extras().FooterValue;
    for (int j = 0; j < items->Count() && size_t(j) < values.size(); ++j)
      items->Items(j)->FinalizeValue(values[size_t(j)]);
  }
  UpdateAllDataRowHeights();
  RebuildFlatVisibleList();
}

// Climbs from a record to the root and gives each footer on the way the child through which the
// record is reached. For a record in group B within group A, the footers of B get the record,
// those of A get B and those of the root get A.
void TGridGroupDataTreeEh::AggregateValuesForDataNode(TGroupDataTreeNodeEh* Node) {
  for (TGroupDataTreeNodeEh* child = Node; child->ParentNode(); child = child->ParentNode()) {
    TGroupDataTreeNodeEh* parent = child->ParentNode();
    for (int f = 0; f < parent->FooterItemCount(); ++f) {
      TGroupDataTreeNodeEh* footerNode = parent->FooterItems(f);
      TGridDataGroupFooterEh* footer = footerNode->DataGroupFooter();
      if (!footer) continue;
      TGridDataGroupFooterColumnItemsEh* items = footer->ColumnItems();
      std::vector<Variant>& values = footerNode->Extras().FooterValue;
      for (int j = 0; j < items->Count() && size_t(j) < values.size(); ++j)
        items->Items(j)->AggregateValue(values[size_t(j)], child);
    }
  }
}

// Marks every node, records included, unlike MarkGroupRowHeights. Nothing is measured until a
// height is asked for.
void TGridGroupDataTreeEh::UpdateAllDataRowHeights() {
  GroupRoot()->RowDataChanged();
  ForEachNode(GroupRoot(), [](TGroupDataTreeNodeEh* Node) { Node->RowDataChanged(); });
}
