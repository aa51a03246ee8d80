/*
 * Keeps an ordered tree of nodes under one root that is created and freed with the tree; freeing a
 * node frees its subtree. Nodes are attached, moved and taken out through the tree, which checks
 * loops, owner and depth first and then calls the node's own list methods. Those methods don't set
 * the parent link, so they can't replace the tree's. Two things are cached: a node's FIndex, which
 * may be out of date and is verified by PositionOf, and a parent's visible children, which changes
 * mark obsolete. The walks at the end read the child lists directly.
 */
#include "grouping/TreeList.h"

#include "grouping/GroupingConsts.h"

#include <algorithm>
#include <memory>

namespace {

// In these modes Destination becomes the parent; in the others it is a sibling, and its parent
// receives the node.
bool IsChildMode(TNodeAttachModeEh Mode) { return Mode == naAddChildEh || Mode == naAddChildFirstEh; }

}  // namespace

// ---- node --------------------------------------------------------------------------

TBaseTreeNodeEh::TBaseTreeNodeEh() = default;

// The parent is not told, so an attached node must be taken out of its parent's list first, as
// DeleteNode does.
TBaseTreeNodeEh::~TBaseTreeNodeEh() {
  for (TBaseTreeNodeEh* child : FItems) delete child;
}

TBaseTreeNodeEh* TBaseTreeNodeEh::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

// With children A, B, C and B hidden, FVisibleItems becomes A, C with visible indexes 0 and 1, and
// the count is 2. B keeps its earlier FVisibleIndex, which means nothing while it is hidden.
void TBaseTreeNodeEh::InternalBuildVisibleItems() {
  FVisibleItems.clear();
  int visible = 0;
  for (TBaseTreeNodeEh* child : FItems)
    if (child->FVisible) ++visible;
  if (visible == Count()) {
    // Every child is visible: the child list itself serves, no copy.
    for (int i = 0; i < Count(); ++i) FItems[size_t(i)]->FVisibleIndex = i;
  } else {
    FVisibleItems.reserve(size_t(visible));
    for (TBaseTreeNodeEh* child : FItems) {
      if (!child->FVisible) continue;
      child->FVisibleIndex = int(FVisibleItems.size());
      FVisibleItems.push_back(child);
    }
  }
  FVisibleCount = visible;
  FVisibleItemsObsolete = false;
  FHasVisibleChildren = visible > 0;
}

int TBaseTreeNodeEh::VisibleCount() {
  CheckVisibleItems();
  return FVisibleCount;
}

TBaseTreeNodeEh* TBaseTreeNodeEh::VisibleItem(int Index) {
  CheckVisibleItems();
  if (Index < 0 || Index >= FVisibleCount) ListIndexError(Index);
  // Equal counts mean that all children are visible; FVisibleItems is then empty and must not be
  // read.
  return FVisibleCount == Count() ? FItems[size_t(Index)] : FVisibleItems[size_t(Index)];
}

void TBaseTreeNodeEh::CheckSameOwner(const TBaseTreeNodeEh* Item) const {
  if (Item->FOwner != FOwner) RaiseMsg<Exception>(STreeNodesDifferentOwners);
}

// FIndex is only a hint, since changes made without reindexing leave later siblings with old
// numbers. If A is deleted from A, B, C, B still has index 1, but C now stands there, so the
// search finds B at 0. Gives -1 when Child is not in the list.
int TBaseTreeNodeEh::PositionOf(const TBaseTreeNodeEh* Child) const {
  const int index = Child->FIndex;
  if (index >= 0 && index < Count() && FItems[size_t(index)] == Child) return index;
  auto it = std::find(FItems.begin(), FItems.end(), Child);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Only puts the node into the list; the caller sets its parent, FIndex and level.
int TBaseTreeNodeEh::Add(TBaseTreeNodeEh* Item) {
  CheckSameOwner(Item);
  FItems.push_back(Item);
  const int position = Count() - 1;
  // position is the count before the addition, so equality means that no earlier child is hidden.
  // This can be trusted only while the cached count is current.
  if (Item->FVisible && FVisibleCount == position && !FVisibleItemsObsolete) {
    // Every child stays visible: the count and the new child's place are
    // known without a recount.
    ++FVisibleCount;
    Item->FVisibleIndex = position;
    FHasVisibleChildren = true;
  } else {
    FVisibleItemsObsolete = true;
  }
  return position;
}

// Index may equal Count(), which appends. The siblings behind it keep their old FIndex until
// BuildChildrenIndex runs.
void TBaseTreeNodeEh::Insert(int Index, TBaseTreeNodeEh* Item) {
  CheckSameOwner(Item);
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FItems.insert(FItems.begin() + Index, Item);
  FVisibleItemsObsolete = true;
}

// Takes the pointer out of the list; the node is not freed and its parent link stays.
void TBaseTreeNodeEh::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FItems.erase(FItems.begin() + Index);
  FVisibleItemsObsolete = true;
}

void TBaseTreeNodeEh::Exchange(int Index1, int Index2) {
  if (Index1 == Index2) return;
  if (Index1 < 0 || Index1 >= Count()) ListIndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) ListIndexError(Index2);
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  // Renumbering both nodes at each swap keeps indexes that were right before a sort right after
  // it.
  FItems[size_t(Index1)]->FIndex = Index1;
  FItems[size_t(Index2)]->FIndex = Index2;
}

// Forgets the children without freeing them: DeleteChildren takes the pointers out first.
void TBaseTreeNodeEh::Clear() {
  FItems.clear();
  FVisibleItems.clear();
  FVisibleCount = 0;
  FHasVisibleChildren = false;
  FVisibleItemsObsolete = false;
}

void TBaseTreeNodeEh::SetLevel(int ALevel) {
  // An unchanged level ends the descent, which relies on the children already being one level
  // deeper than their parent.
  if (ALevel == FLevel) return;
  if (FOwner && ALevel > FOwner->MaxLevel()) RaiseMsg<Exception>(STreeMaxLevelExceed, FOwner->MaxLevel());
  FLevel = ALevel;
  for (TBaseTreeNodeEh* child : FItems) child->SetLevel(ALevel + 1);
}

// A leaf has height 0, a node with grandchildren but nothing deeper has 2.
int TBaseTreeNodeEh::SubtreeHeight() const {
  int height = 0;
  for (const TBaseTreeNodeEh* child : FItems) height = std::max(height, child->SubtreeHeight() + 1);
  return height;
}

// The walk starts at this node itself, so a node counts as its own parent; the loop checks need
// that. It stops before the root, which is never matched.
bool TBaseTreeNodeEh::HasParentOf(const TBaseTreeNodeEh* Node) const {
  const TBaseTreeNodeEh* root = FOwner ? FOwner->Root() : nullptr;
  for (const TBaseTreeNodeEh* n = this; n && n != root; n = n->FParent)
    if (n == Node) return true;
  return false;
}

void TBaseTreeNodeEh::SetExpanded(bool Value) {
  // Handlers are asked only about a real change, and a refusal leaves the flag as it was.
  if (Value == FExpanded || !ExpandedChanging()) return;
  FExpanded = Value;
  ExpandedChanged();
}

void TBaseTreeNodeEh::SetVisible(bool Value) {
  if (Value == FVisible || !VisibleChanging()) return;
  FVisible = Value;
  VisibleChanged();
}

bool TBaseTreeNodeEh::ExpandedChanging() { return FOwner ? FOwner->ExpandedChanging(this) : true; }

void TBaseTreeNodeEh::ExpandedChanged() {
  if (FOwner) FOwner->ExpandedChanged(this);
}

// A detached node has no parent to tell; Add and Insert take its visibility into account when it
// is attached.
void TBaseTreeNodeEh::VisibleChanged() {
  if (FParent) FParent->ChildVisibleChanged(this);
}

void TBaseTreeNodeEh::ChildVisibleChanged(TBaseTreeNodeEh*) { FVisibleItemsObsolete = true; }

// Needs L <= R and a consistent Compare, negative when the first node goes before the second;
// otherwise the scans could leave the range. Equal nodes may change their order. The left part is
// sorted by recursion, the right part by the next round with L = I. For 3, 1, 2 the pivot is 1:
// the first swap gives 1, 3, 2, and the next round sorts the last two.
void TBaseTreeNodeEh::QuickSort(int L, int R, const TCompareNodesEh& Compare, TObject* ParamSort) {
  int I = L;
  do {
    I = L;
    int J = R;
    // The pivot is kept as a pointer, because a swap may move it to another position.
    TBaseTreeNodeEh* pivot = FItems[size_t((L + R) >> 1)];
    do {
      while (Compare(FItems[size_t(I)], pivot, ParamSort) < 0) ++I;
      while (Compare(FItems[size_t(J)], pivot, ParamSort) > 0) --J;
      if (I <= J) {
        Exchange(I, J);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(L, J, Compare, ParamSort);
    L = I;
  } while (I < R);
}

void TBaseTreeNodeEh::SortData(const TCompareNodesEh& CompareProg, TObject* ParamSort, bool ARecurse) {
  if (FItems.empty()) return;
  QuickSort(0, Count() - 1, CompareProg, ParamSort);
  // The visible children keep their order among themselves only by chance.
  FVisibleItemsObsolete = true;
  if (ARecurse)
    for (TBaseTreeNodeEh* child : FItems) child->SortData(CompareProg, ParamSort, true);
}

// ---- tree --------------------------------------------------------------------------

TTreeListEh::TTreeListEh(TTreeNodeClassEh ItemClass)
    : TComponent(nullptr), FItemClass(ItemClass ? ItemClass : TBaseTreeNodeEh::StaticClass()) {
  FRoot = FItemClass->CreateAs<TBaseTreeNodeEh>();
  // The root needs the owner as well: CheckSameOwner compares each new node's owner with that of
  // its parent.
  FRoot->FOwner = this;
}

TTreeListEh::~TTreeListEh() { delete FRoot; }

TBaseTreeNodeEh* TTreeListEh::CreateNode() { return FItemClass->CreateAs<TBaseTreeNodeEh>(); }

// The base node's destructor does not free Data. The index -1 marks a node without a place.
void TTreeListEh::SetUpNodeApart(TBaseTreeNodeEh* Node, const String& Text, TObject* Data) {
  Node->FOwner = this;
  Node->FData = Data;
  Node->FText = Text;
  Node->FIndex = -1;
}

// The node belongs to the caller until it is attached.
TBaseTreeNodeEh* TTreeListEh::CreateNodeApart(const String& Text, TObject* Data) {
  TBaseTreeNodeEh* node = CreateNode();
  SetUpNodeApart(node, Text, Data);
  return node;
}

TBaseTreeNodeEh* TTreeListEh::AddChild(const String& Text, TBaseTreeNodeEh* Parent, TObject* Data) {
  // The new node is freed when it can't be attached.
  std::unique_ptr<TBaseTreeNodeEh> node(CreateNodeApart(Text, Data));
  AddNode(node.get(), Parent ? Parent : FRoot, naAddChildEh, true);
  return node.release();
}

// With a maximum level of 5, a node of height 2 can't go to level 4, since its deepest nodes would
// be at 6.
void TTreeListEh::CheckDepth(const TBaseTreeNodeEh* Node, int NewLevel) const {
  if (NewLevel + Node->SubtreeHeight() > FMaxLevel) RaiseMsg<Exception>(STreeMaxLevelExceed, FMaxLevel);
}

// Reduces every mode to adding a child or inserting before a sibling. The other modes call this
// method again and return, so only the innermost call sends the notification.
void TTreeListEh::AddNode(TBaseTreeNodeEh* Node, TBaseTreeNodeEh* Destination, TNodeAttachModeEh Mode, bool ReIndex) {
  if (!Node || Node == FRoot) return;
  if (!Destination) Destination = FRoot;
  if (Destination == FRoot && !IsChildMode(Mode)) return;
  if (Node->FParent) {
    // An attached node changes its place.
    MoveTo(Node, Destination, Mode, ReIndex);
    return;
  }
  // Beside a node that is not in the tree there is no place.
  if (!IsChildMode(Mode) && !Destination->FParent) return;
  // A node without children is an ancestor of no node: only Destination
  // itself would make the loop.
  if (Node->FItems.empty() ? Destination == Node : Destination->HasParentOf(Node))
    RaiseMsg<Exception>(STreeReferenceLoop);
  switch (Mode) {
    case naAddEh: AddNode(Node, Destination->FParent, naAddChildEh, false); return;
    case naAddFirstEh: AddNode(Node, Destination->FParent, naAddChildFirstEh, ReIndex); return;
    case naAddAfterEh: {
      TBaseTreeNodeEh* parent = Destination->FParent;
      const int position = parent->PositionOf(Destination);
      // With children A, B, C, adding after A means inserting before B, at position 1. After C
      // there is no next sibling to insert before, so the node is appended.
      if (position == parent->Count() - 1)
        AddNode(Node, Destination, naAddEh, ReIndex);
      else
        AddNode(Node, parent->FItems[size_t(position + 1)], naInsertEh, ReIndex);
      return;
    }
    case naAddChildEh:
    case naAddChildFirstEh: {
      // Every check comes before the first change: a refused node leaves the
      // tree as it was.
      Destination->CheckSameOwner(Node);
      CheckDepth(Node, Destination->FLevel + 1);
      Node->FParent = Destination;
      Destination->FHasChildren = true;
      if (Mode == naAddChildEh) {
        Node->FIndex = Destination->Add(Node);
      } else {
        Destination->Insert(0, Node);
        Node->FIndex = 0;
      }
      // Brings the levels of the whole subtree up to date. CheckDepth has already ruled out that
      // SetLevel raises halfway for depth.
      Node->SetLevel(Destination->FLevel + 1);
      if (Mode == naAddChildFirstEh && ReIndex) BuildChildrenIndex(Destination, false);
      break;
    }
    case naInsertEh: {
      TBaseTreeNodeEh* parent = Destination->FParent;
      parent->CheckSameOwner(Node);
      CheckDepth(Node, parent->FLevel + 1);
      const int position = parent->PositionOf(Destination);
      Node->FParent = parent;
      parent->FHasChildren = true;
      parent->Insert(position, Node);
      Node->FIndex = position;
      Node->SetLevel(parent->FLevel + 1);
      // Only the siblings from the new position on have shifted; -1 stands for the last one.
      if (ReIndex) BuildChildrenIndex(parent, false, position, -1);
      break;
    }
  }
  TreeChanged(Node, tlnNodeAddedEh, -1, nullptr);
}

// Sends no notification, so MoveTo reports just the new place while ExtractNode reports the
// removal itself. The levels in the subtree stay as they were until the next attach.
void TTreeListEh::DetachFromParent(TBaseTreeNodeEh* Node, bool ReIndex) {
  TBaseTreeNodeEh* parent = Node->FParent;
  const int position = parent->PositionOf(Node);
  if (position >= 0) parent->Delete(position);
  parent->FHasChildren = parent->Count() > 0;
  // The next sibling now stands at position, so renumbering starts there; after removing the last
  // child there is nothing to renumber.
  if (ReIndex && position >= 0 && position < parent->Count()) BuildChildrenIndex(parent, false, position, -1);
  Node->FParent = nullptr;
  Node->FIndex = -1;
}

// The new place is looked up after the node has left the old one: moving A after C in A, B, C
// first leaves B, C, and then appends A.
void TTreeListEh::MoveTo(TBaseTreeNodeEh* Node, TBaseTreeNodeEh* Destination, TNodeAttachModeEh Mode, bool ReIndex) {
  if (!Node || Node == FRoot) return;
  if (!Destination) Destination = FRoot;
  if (Destination == FRoot && !IsChildMode(Mode)) return;
  if (Destination->HasParentOf(Node)) RaiseMsg<Exception>(STreeReferenceLoop);
  if (!Node->FParent) {
    AddNode(Node, Destination, Mode, ReIndex);
    return;
  }
  TBaseTreeNodeEh* newParent = IsChildMode(Mode) ? Destination : Destination->FParent;
  if (!newParent) return;
  // The checks of the attach, before the node leaves its place.
  newParent->CheckSameOwner(Node);
  CheckDepth(Node, newParent->FLevel + 1);
  DetachFromParent(Node, ReIndex);
  AddNode(Node, Destination, Mode, ReIndex);
}

void TTreeListEh::ExtractNode(TBaseTreeNodeEh* Node, bool ReIndex) {
  if (!Node || !Node->FParent) return;
  TBaseTreeNodeEh* oldParent = Node->FParent;
  // Read before the detach, because listeners get the old position and parent. Afterwards the
  // caller owns the node and its subtree.
  const int oldIndex = oldParent->PositionOf(Node);
  DetachFromParent(Node, ReIndex);
  TreeChanged(Node, tlnNodeExtractedEh, oldIndex, oldParent);
}

void TTreeListEh::DeleteChildren(TBaseTreeNodeEh* Node) {
  if (!Node) return;
  std::vector<TBaseTreeNodeEh*> children;
  // The list is emptied before the children are freed, so Node never holds pointers to freed
  // nodes. No notification is sent for them.
  children.swap(Node->FItems);
  Node->Clear();
  Node->FHasChildren = false;
  for (TBaseTreeNodeEh* child : children) delete child;
}

void TTreeListEh::DeleteNode(TBaseTreeNodeEh* Node, bool ReIndex) {
  if (!Node || Node == FRoot) return;
  DeleteChildren(Node);
  // Listeners hear of the removal while the node still exists, but its children are already gone.
  // A node without a parent is skipped by ExtractNode and still freed below.
  ExtractNode(Node, ReIndex);
  delete Node;
}

void TTreeListEh::Clear() { DeleteChildren(FRoot); }

// Nodes without children are left alone and the root's own flag is not set. Where a handler
// refuses, the recursion still goes on to the children. Collapse differs: it also clears the flag
// of leaves and of the root.
void TTreeListEh::Expand(TBaseTreeNodeEh* Node, bool Recurse) {
  TBaseTreeNodeEh* node = Node ? Node : FRoot;
  if (node->FItems.empty()) return;
  if (node != FRoot) node->SetExpanded(true);
  if (Recurse)
    for (TBaseTreeNodeEh* child : node->FItems) Expand(child, true);
}

void TTreeListEh::Collapse(TBaseTreeNodeEh* Node, bool Recurse) {
  TBaseTreeNodeEh* node = Node ? Node : FRoot;
  node->SetExpanded(false);
  if (Recurse)
    for (TBaseTreeNodeEh* child : node->FItems) Collapse(child, true);
}

// A negative ToIndex means the last child, and the range is cut to the list. With Recurse, the
// children's own lists are renumbered in full.
void TTreeListEh::BuildChildrenIndex(TBaseTreeNodeEh* Node, bool Recurse, int FromIndex, int ToIndex) {
  TBaseTreeNodeEh* node = Node ? Node : FRoot;
  const int from = std::max(FromIndex, 0);
  const int to = ToIndex < 0 ? node->Count() - 1 : std::min(ToIndex, node->Count() - 1);
  for (int i = from; i <= to; ++i) {
    TBaseTreeNodeEh* child = node->FItems[size_t(i)];
    child->FIndex = i;
    if (Recurse) BuildChildrenIndex(child, true);
  }
  node->FVisibleItemsObsolete = true;
}

// ---- depth-first walks ---------------------------------------------------------------

TBaseTreeNodeEh* TTreeListEh::GetFirst() const { return GetFirstChild(FRoot); }

TBaseTreeNodeEh* TTreeListEh::GetFirstChild(TBaseTreeNodeEh* Node) const {
  return Node && !Node->FItems.empty() ? Node->FItems.front() : nullptr;
}

TBaseTreeNodeEh* TTreeListEh::GetLastChild(TBaseTreeNodeEh* Node) const {
  return Node && !Node->FItems.empty() ? Node->FItems.back() : nullptr;
}

TBaseTreeNodeEh* TTreeListEh::GetNextSibling(TBaseTreeNodeEh* Node) const {
  if (!Node || !Node->FParent) return nullptr;
  const int position = Node->FParent->PositionOf(Node);
  if (position < 0 || position + 1 >= Node->FParent->Count()) return nullptr;
  return Node->FParent->FItems[size_t(position + 1)];
}

TBaseTreeNodeEh* TTreeListEh::GetPrevSibling(TBaseTreeNodeEh* Node) const {
  if (!Node || !Node->FParent) return nullptr;
  const int position = Node->FParent->PositionOf(Node);
  if (position <= 0) return nullptr;
  return Node->FParent->FItems[size_t(position - 1)];
}

// Parents come before their children: with A holding a1 and a2, followed by B, the order is A, a1,
// a2, B. The root gives nullptr, so a walk starts with GetFirst.
TBaseTreeNodeEh* TTreeListEh::GetNext(TBaseTreeNodeEh* Node) const {
  if (!Node || Node == FRoot) return nullptr;
  if (!Node->FItems.empty()) return Node->FItems.front();
  for (TBaseTreeNodeEh* n = Node; n && n != FRoot; n = n->FParent)
    if (TBaseTreeNodeEh* sibling = GetNextSibling(n)) return sibling;
  return nullptr;
}

// The reverse of GetNext: before B comes a2, the deepest last node under A, and before a1 comes A.
// GetLast gives nullptr for a leaf, so a childless sibling is returned directly.
TBaseTreeNodeEh* TTreeListEh::GetPrevious(TBaseTreeNodeEh* Node) const {
  if (!Node || Node == FRoot) return nullptr;
  if (TBaseTreeNodeEh* sibling = GetPrevSibling(Node)) return sibling->FItems.empty() ? sibling : GetLast(sibling);
  return Node->FParent == FRoot ? nullptr : Node->FParent;
}

TBaseTreeNodeEh* TTreeListEh::GetLast(TBaseTreeNodeEh* Node) const {
  TBaseTreeNodeEh* node = Node ? Node : FRoot;
  if (node->FItems.empty()) return nullptr;
  while (!node->FItems.empty()) node = node->FItems.back();
  return node;
}

bool TTreeListEh::IsHasChildren(TBaseTreeNodeEh* Node) const { return !(Node ? Node : FRoot)->FItems.empty(); }

// ---- walks over visible nodes ----------------------------------------------------------

TBaseTreeNodeEh* TTreeListEh::GetFirstVisible() const {
  for (TBaseTreeNodeEh* child : FRoot->FItems)
    if (child->FVisible) return child;
  return nullptr;
}

// Tests the ancestors only, not Node's own flag. A node outside the tree never reaches the root
// and gives false.
bool TTreeListEh::GetPathVisible(TBaseTreeNodeEh* Node, bool ConsiderCollapsed) const {
  if (!Node || Node == FRoot) return false;
  TBaseTreeNodeEh* ancestor = Node->FParent;
  for (; ancestor && ancestor != FRoot; ancestor = ancestor->FParent)
    if (!ancestor->FVisible || (ConsiderCollapsed && !ancestor->FExpanded)) return false;
  return ancestor == FRoot;
}

// An ancestor must be shown itself, not just be visible and expanded. If A is collapsed and its
// child B is expanded, a node under B gets the root: B is hidden by A, and A hides its children.
TBaseTreeNodeEh* TTreeListEh::GetParentVisible(TBaseTreeNodeEh* Node, bool ConsiderCollapsed) const {
  if (!Node) return FRoot;
  for (TBaseTreeNodeEh* ancestor = Node->FParent; ancestor && ancestor != FRoot; ancestor = ancestor->FParent)
    if (ancestor->FVisible && (!ConsiderCollapsed || ancestor->FExpanded) &&
        GetPathVisible(ancestor, ConsiderCollapsed))
      return ancestor;
  return FRoot;
}

// The first visible node after Node's subtree: a later sibling, else a later
// sibling of an ancestor.
TBaseTreeNodeEh* TTreeListEh::NextShownAfter(TBaseTreeNodeEh* Node) const {
  // Passes over a hidden sibling together with its subtree. Ancestors are climbed without testing
  // them, so the caller must pass a node whose ancestors are shown.
  TBaseTreeNodeEh* node = Node;
  while (node && node != FRoot) {
    if (TBaseTreeNodeEh* sibling = GetNextSibling(node)) {
      node = sibling;
      if (node->FVisible) return node;
    } else {
      node = node->FParent;
    }
  }
  return nullptr;
}

TBaseTreeNodeEh* TTreeListEh::GetNextVisible(TBaseTreeNodeEh* Node, bool ConsiderCollapsed) const {
  if (!Node || Node == FRoot) return nullptr;
  if (!Node->FVisible || !GetPathVisible(Node, ConsiderCollapsed)) {
    // Node is not shown: the walk goes on after the hidden part that holds
    // it, the child of the nearest ancestor whose children are shown.
    TBaseTreeNodeEh* shown = GetParentVisible(Node, ConsiderCollapsed);
    // In the example at GetParentVisible, the climb from the node under B ends at A, and the walk
    // goes on after A.
    TBaseTreeNodeEh* top = Node;
    while (top->FParent && top->FParent != shown) top = top->FParent;
    if (!top->FParent) return nullptr;  // not in the tree
    return NextShownAfter(top);
  }
  if ((ConsiderCollapsed && !Node->FExpanded) || Node->FItems.empty()) return NextShownAfter(Node);
  TBaseTreeNodeEh* first = Node->FItems.front();
  // When the first child is hidden, its later siblings are tried, then those of Node and of its
  // ancestors.
  return first->FVisible ? first : NextShownAfter(first);
}

// ---- sorting and notifications -----------------------------------------------------------

void TTreeListEh::SortData(const TCompareNodesEh& CompareProg, TObject* ParamSort, bool ARecurse) {
  FRoot->SortData(CompareProg, ParamSort, ARecurse);
}

// Without a handler every change is allowed.
bool TTreeListEh::ExpandedChanging(TBaseTreeNodeEh* Node) {
  return OnExpandedChanging ? OnExpandedChanging(Node) : true;
}

void TTreeListEh::ExpandedChanged(TBaseTreeNodeEh* Node) {
  if (OnExpandedChanged) OnExpandedChanged(Node);
}

RTL_CLASS_IMPL(TBaseTreeNodeEh)
RTL_CLASS_IMPL(TTreeListEh)
