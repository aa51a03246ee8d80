#pragma once
// TTreeListEh: a general in-memory tree of nodes (TBaseTreeNodeEh) under a
// hidden root. Every node keeps its ordered children, its depth, an expanded
// flag and a visible flag; the tree answers the walks a grid needs (first,
// next and previous node in depth-first order, the next node shown on
// screen with or without regard to collapsed nodes) and attaches, moves,
// extracts and deletes nodes, guarding the depth limit (1000 levels below the
// root) and reference loops. The group data tree of grid grouping and the
// tree view of the in-memory table dataset stand on it.
//
//   TTreeListEh tree(TBaseTreeNodeEh::StaticClass());
//   TBaseTreeNodeEh* phones = tree.AddChild("Phones", nullptr, nullptr);
//   TBaseTreeNodeEh* apple = tree.AddChild("Apple", phones, nullptr);
//   tree.MoveTo(apple, nullptr, naAddChildEh, true);  // to the top level
//   tree.Expand(nullptr, true);                        // every node with children
//   for (TBaseTreeNodeEh* n = tree.GetFirstVisible(); n; n = tree.GetNextVisible(n, true)) ...
//
// Nodes are made through the tree's node class, so a subclass of
// TBaseTreeNodeEh gets its own constructor. A node owns its children:
// freeing it frees its subtree. A node's Index is its position among its
// parent's children; an attach without ReIndex leaves the later siblings'
// indexes stale until BuildChildrenIndex (bulk loading re-indexes once). The
// operations that take a node out of its parent's list find it there even
// when its index is stale.
//
// A refused attach or move (a node under itself, deeper than the limit, a
// node of another tree) raises Exception and leaves the tree as it was.

#include "platform/rtl/Classes.h"

#include <functional>
#include <vector>

class TTreeListEh;
class TBaseTreeNodeEh;

// How AddNode and MoveTo place a node relative to Destination.
enum TNodeAttachModeEh {
  naAddEh,            // last child of Destination's parent
  naAddFirstEh,       // first child of Destination's parent
  naAddChildEh,       // last child of Destination
  naAddChildFirstEh,  // first child of Destination
  naInsertEh,         // before Destination
  naAddAfterEh        // after Destination
};

// The change TreeChanged reports.
enum TTreeListNotificationEh { tlnNodeAddedEh, tlnNodeExtractedEh };

using TTreeNodeNotifyEvent = std::function<void(TBaseTreeNodeEh* Sender)>;
using TTreeNodeNotifyResultEvent = std::function<bool(TBaseTreeNodeEh* Sender)>;
// Negative, zero or positive for Node1 before, level with or after Node2.
using TCompareNodesEh = std::function<int(TBaseTreeNodeEh* Node1, TBaseTreeNodeEh* Node2, TObject* ParamSort)>;

class TBaseTreeNodeEh : public TPersistent {
  RTL_CLASS(TBaseTreeNodeEh, TPersistent)
 public:
  // Not attached, visible, collapsed, level 0.
  TBaseTreeNodeEh();
  // Frees the subtree.
  ~TBaseTreeNodeEh() override;

  // The caller's data (not owned) and text.
  TObject* Data() const { return FData; }
  void SetData(TObject* Value) { FData = Value; }
  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }

  TTreeListEh* Owner() const { return FOwner; }
  TBaseTreeNodeEh* Parent() const { return FParent; }
  // Depth: the root 0, a top-level node 1.
  int Level() const { return FLevel; }
  // Position among the parent's children; -1 while not attached.
  int Index() const { return FIndex; }

  bool Expanded() const { return FExpanded; }
  // Asks ExpandedChanging (the tree's OnExpandedChanging may veto), then
  // tells ExpandedChanged.
  void SetExpanded(bool Value);
  bool Visible() const { return FVisible; }
  // Asks VisibleChanging, then tells VisibleChanged (the parent's list of
  // visible children goes stale).
  void SetVisible(bool Value);
  // Whether a child was ever attached (recomputed when one is taken out).
  bool HasChildren() const { return FHasChildren; }
  // Whether a visible child exists, as of the last count of them.
  bool HasVisibleChildren() const { return FHasVisibleChildren; }
  // Position among the parent's visible children, as of its last count.
  int VisibleIndex() const { return FVisibleIndex; }

  int Count() const { return int(FItems.size()); }
  // Raises "List index out of bounds (%d)".
  TBaseTreeNodeEh* Items(int Index) const;
  int VisibleCount();
  TBaseTreeNodeEh* VisibleItem(int Index);
  // The children in order.
  const std::vector<TBaseTreeNodeEh*>& Children() const { return FItems; }

  // Node is this node or one of its ancestors below the root.
  bool HasParentOf(const TBaseTreeNodeEh* Node) const;
  // The number of levels below this node (0 without children).
  int SubtreeHeight() const;

  // The child list itself. Add and Insert raise "TBaseTreeNodeEh.Add: Tree
  // nodes can not has different Owners" for a node of another tree; none of
  // them sets the node's parent, index or level (the tree does that).
  int Add(TBaseTreeNodeEh* Item);
  void Insert(int Index, TBaseTreeNodeEh* Item);
  // Takes the child at Index out of the list without freeing it.
  void Delete(int Index);
  // Swaps two children and their indexes.
  void Exchange(int Index1, int Index2);
  // Empties the lists without freeing the children.
  virtual void Clear();

  // Sets the depth of the node and its subtree; raises "TBaseTreeNodeEh.
  // SetLevel: Max level exceed - 1000" for a depth over the tree's limit.
  void SetLevel(int ALevel);
  virtual void SortData(const TCompareNodesEh& CompareProg, TObject* ParamSort, bool ARecurse);

 protected:
  // Hooks: the owner's answers for this node; VisibleChanging always agrees.
  virtual bool ExpandedChanging();
  virtual void ExpandedChanged();
  virtual bool VisibleChanging() { return true; }
  virtual void VisibleChanged();
  virtual void ChildVisibleChanged(TBaseTreeNodeEh* ChildNode);
  // Only marks the list of visible children stale.
  virtual void BuildVisibleItems() { FVisibleItemsObsolete = true; }
  void QuickSort(int L, int R, const TCompareNodesEh& Compare, TObject* ParamSort);

 private:
  friend class TTreeListEh;
  void InternalBuildVisibleItems();
  void CheckVisibleItems() {
    if (FVisibleItemsObsolete) InternalBuildVisibleItems();
  }
  void CheckSameOwner(const TBaseTreeNodeEh* Item) const;
  // Child's position in the list, also when its index is stale; -1.
  int PositionOf(const TBaseTreeNodeEh* Child) const;

  // Pointers and lists first, then the numbers, then the flags: no gaps
  // between them (a grouped million records are a million nodes).
  TObject* FData = nullptr;
  TTreeListEh* FOwner = nullptr;
  TBaseTreeNodeEh* FParent = nullptr;
  std::vector<TBaseTreeNodeEh*> FItems;
  std::vector<TBaseTreeNodeEh*> FVisibleItems;
  String FText;
  int FIndex = 0;
  int FLevel = 0;
  int FVisibleCount = 0;
  int FVisibleIndex = 0;
  bool FExpanded = false;
  bool FHasChildren = false;
  bool FHasVisibleChildren = false;
  bool FVisible = true;
  bool FVisibleItemsObsolete = false;
};

// A class of nodes: TBaseTreeNodeEh or a descendant.
using TTreeNodeClassEh = TClass;

class TTreeListEh : public TComponent {
  RTL_CLASS(TTreeListEh, TComponent)
 public:
  // Nodes of ItemClass (TBaseTreeNodeEh when nullptr); the root is one too.
  explicit TTreeListEh(TTreeNodeClassEh ItemClass = nullptr);
  ~TTreeListEh() override;

  TBaseTreeNodeEh* Root() const { return FRoot; }
  TTreeNodeClassEh ItemClass() const { return FItemClass; }
  // The deepest level a node may have: 1000.
  int MaxLevel() const { return FMaxLevel; }

  // A new node of the item class, not attached (index -1).
  TBaseTreeNodeEh* CreateNodeApart(const String& Text, TObject* Data);
  // A new node appended to Parent's children (the root's when nullptr).
  TBaseTreeNodeEh* AddChild(const String& Text, TBaseTreeNodeEh* Parent, TObject* Data);
  // Attaches a node that has no parent (made apart or extracted) relative
  // to Destination (the root when nullptr). Nothing for the root itself or
  // a place beside the root. With ReIndex the siblings after the node get
  // their new indexes.
  void AddNode(TBaseTreeNodeEh* Node, TBaseTreeNodeEh* Destination, TNodeAttachModeEh Mode, bool ReIndex);
  // Moves an attached node with its subtree; Destination nullptr is the
  // root. Raises "Reference-loop found" for a place inside the node's own
  // subtree.
  virtual void MoveTo(TBaseTreeNodeEh* Node, TBaseTreeNodeEh* Destination, TNodeAttachModeEh Mode, bool ReIndex);
  // Takes the node out of the tree without freeing it: no parent, index -1.
  void ExtractNode(TBaseTreeNodeEh* Node, bool ReIndex);
  // Frees the node with its subtree.
  void DeleteNode(TBaseTreeNodeEh* Node, bool ReIndex);
  void DeleteChildren(TBaseTreeNodeEh* Node);
  void Clear();
  // Node nullptr is the root, which is never expanded. Expand leaves nodes
  // without children alone; Collapse clears every flag it reaches.
  void Expand(TBaseTreeNodeEh* Node, bool Recurse);
  void Collapse(TBaseTreeNodeEh* Node, bool Recurse);
  // Index := position for the children FromIndex..ToIndex (-1: the first /
  // the last) of Node (the root when nullptr), their children too with
  // Recurse.
  void BuildChildrenIndex(TBaseTreeNodeEh* Node, bool Recurse, int FromIndex = -1, int ToIndex = -1);

  // Depth-first walks; none (nullptr) past either end. The root is never
  // part of a walk: its next and previous nodes are none.
  TBaseTreeNodeEh* GetFirst() const;
  TBaseTreeNodeEh* GetNext(TBaseTreeNodeEh* Node) const;
  TBaseTreeNodeEh* GetPrevious(TBaseTreeNodeEh* Node) const;
  // The deepest last descendant of Node (the root when nullptr); none when
  // it has no children.
  TBaseTreeNodeEh* GetLast(TBaseTreeNodeEh* Node = nullptr) const;
  TBaseTreeNodeEh* GetFirstChild(TBaseTreeNodeEh* Node) const;
  TBaseTreeNodeEh* GetLastChild(TBaseTreeNodeEh* Node) const;
  TBaseTreeNodeEh* GetNextSibling(TBaseTreeNodeEh* Node) const;
  TBaseTreeNodeEh* GetPrevSibling(TBaseTreeNodeEh* Node) const;
  bool IsHasChildren(TBaseTreeNodeEh* Node = nullptr) const;

  // Walks over visible nodes (hidden nodes hide their subtrees); with
  // ConsiderCollapsed a node that is not expanded hides its children too.
  TBaseTreeNodeEh* GetFirstVisible() const;
  // The node shown after Node. For a node that is not shown itself, the
  // node shown after the hidden part that holds it.
  TBaseTreeNodeEh* GetNextVisible(TBaseTreeNodeEh* Node, bool ConsiderCollapsed) const;
  // Every ancestor of Node below the root is visible (and expanded with
  // ConsiderCollapsed); false for the root and nullptr.
  bool GetPathVisible(TBaseTreeNodeEh* Node, bool ConsiderCollapsed) const;
  // The nearest ancestor of Node that is shown and shows its children; the
  // root when none is.
  TBaseTreeNodeEh* GetParentVisible(TBaseTreeNodeEh* Node, bool ConsiderCollapsed) const;

  // Sorts the root's children (and every level with ARecurse).
  virtual void SortData(const TCompareNodesEh& CompareProg, TObject* ParamSort, bool ARecurse);
  // A default comparison for descendants: 0.
  virtual int CompareTreeNodes(TBaseTreeNodeEh* Rec1, TBaseTreeNodeEh* Rec2, TObject* ParamSort) { return 0; }

  // OnExpandedChanging when assigned (false vetoes), else true.
  virtual bool ExpandedChanging(TBaseTreeNodeEh* Node);
  // OnExpandedChanged when assigned.
  virtual void ExpandedChanged(TBaseTreeNodeEh* Node);

  TTreeNodeNotifyResultEvent OnExpandedChanging;
  TTreeNodeNotifyEvent OnExpandedChanged;

 protected:
  // A new node of the item class, before the tree sets its fields (every
  // node but the root comes from here). A tree that knows its node class
  // makes the node directly instead of through the class's constructor.
  virtual TBaseTreeNodeEh* CreateNode();
  // Gives a node made apart (by CreateNode or otherwise by the descendant)
  // to this tree, not attached (index -1), with its text and data.
  void SetUpNodeApart(TBaseTreeNodeEh* Node, const String& Text, TObject* Data);
  // After every attach (OldIndex -1, no old parent) and extract.
  virtual void TreeChanged(TBaseTreeNodeEh* Node, TTreeListNotificationEh Operation, int OldIndex,
                           TBaseTreeNodeEh* OldParentNode) {}

 private:
  void CheckDepth(const TBaseTreeNodeEh* Node, int NewLevel) const;
  // Takes an attached node out of its parent's list (the tree keeps it).
  void DetachFromParent(TBaseTreeNodeEh* Node, bool ReIndex);
  TBaseTreeNodeEh* NextShownAfter(TBaseTreeNodeEh* Node) const;

  TTreeNodeClassEh FItemClass;
  int FMaxLevel = 1000;
  TBaseTreeNodeEh* FRoot = nullptr;
};
