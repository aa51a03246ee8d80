#pragma once
// The tree view: TCustomTreeView and TTreeView over QTreeWidget, with its
// nodes (TTreeNode) in a TTreeNodes list. The nodes are ours; the widget
// mirrors them while it exists. The list builds and links its nodes; both
// tell the view of their changes through ITreeViewNodesHost, which the view
// implements privately, and the view reads them through their public steps.
//
// Expanding asks OnExpanding first (which may fill the children or refuse); a
// node that says HasChildren shows an expand button before it has any. The
// selection changes only when OnChanging allows. Nodes are owned by their
// parent (the top-level ones by the list) and freed with it; OnDeletion sees
// each node that goes.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/ImageIcons.h"
#include "platform/ui/std/NativeControl.h"

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TTreeNode;
class TTreeNodes;
class TCustomTreeView;
struct TTreeViewItems;

// What the nodes ask of the view that shows them: the view's widget follows
// their changes, and the view's steps and events decide on expanding.
class ITreeViewNodesHost {
 public:
  virtual ~ITreeViewNodesHost() = default;
  // Node was put at Index among its siblings (its subtree with it).
  virtual void NodeAdded(TTreeNode* Node, int Index) = 0;
  // Node goes (its children have gone before it).
  virtual void NodeRemoved(TTreeNode* Node) = 0;
  // Node's text, images or expand button changed.
  virtual void NodeChanged(TTreeNode* Node) = 0;
  // Whether Node may open or close (the view's virtual steps).
  virtual bool CanExpand(TTreeNode* Node) = 0;
  virtual bool CanCollapse(TTreeNode* Node) = 0;
  // Node opened or closed.
  virtual void NodeExpandedChanged(TTreeNode* Node) = 0;
  virtual void MakeNodeVisible(TTreeNode* Node) = 0;
  // The widget is not refreshed while Updating.
  virtual void NodesUpdating(bool Updating) = 0;
};

class TTreeNode : public TPersistent {
  RTL_CLASS(TTreeNode, TPersistent)
 public:
  ~TTreeNode() override;

  RTL_PUBLIC_PROPERTY(String, Text, String(), SyncItem())
  RTL_PUBLIC_PROPERTY(void*, Data, nullptr, )
  RTL_PUBLIC_PROPERTY(int, ImageIndex, -1, SyncItem())
  RTL_PUBLIC_PROPERTY(int, SelectedIndex, -1, SyncItem())
  // Shows an expand button even before there are children.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);

  TTreeNode* Parent() const { return FParent; }
  int Count() const { return int(FChildren.size()); }
  // Raises EListError for a bad index.
  TTreeNode* Item(int Index) const;
  int Index() const;
  int Level() const;
  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in display order (children first), or nullptr.
  TTreeNode* GetNext() const;
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  // OnExpanding first: it may fill the children or refuse.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  // Frees the children; the node then has no expand button.
  void DeleteChildren();
  // Frees the node and its children.
  void Delete();
  void MakeVisible();

 private:
  // The list makes, links and frees its nodes (a tight family).
  friend class TTreeNodes;
  TTreeNode(TTreeNodes* Owner, ITreeViewNodesHost* Host) : FOwner(Owner), FHost(Host) {}
  void SyncItem();
  // The siblings (the parent's children, or the top-level nodes).
  int SiblingCount() const;
  TTreeNode* Sibling(int Index) const;

  TTreeNodes* FOwner;
  ITreeViewNodesHost* FHost;
  TTreeNode* FParent = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  bool FHasChildren = false;
  bool FExpanded = false;
};

class TTreeNodes : public TPersistent {
  RTL_CLASS(TTreeNodes, TPersistent)
 public:
  // Host: the view, told of every change of the nodes.
  TTreeNodes(TCustomTreeView* Owner, ITreeViewNodesHost* Host) : FOwner(Owner), FHost(Host) {}
  ~TTreeNodes() override;

  // Every node, in display order.
  int Count() const;
  // Raises EListError for a bad index.
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
  int RootCount() const { return int(FRoots.size()); }
  TTreeNode* Root(int Index) const { return FRoots.at(size_t(Index)).get(); }

  // A node after the last sibling of Sibling (at the top level when null).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  // A last child of Parent (a top-level node when null).
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // The widget is not refreshed between them.
  void BeginUpdate();
  void EndUpdate();
  TCustomTreeView* Owner() const { return FOwner; }

 private:
  TTreeNode* InternalAdd(TTreeNode* Parent, int Index, const String& S, void* Ptr);
  std::vector<std::unique_ptr<TTreeNode>>& Siblings(TTreeNode* Parent) { return Parent ? Parent->FChildren : FRoots; }

  TCustomTreeView* FOwner;
  ITreeViewNodesHost* FHost;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TCustomTreeView : public TNativeControl, private ITreeViewNodesHost {
  RTL_CLASS(TCustomTreeView, TNativeControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Value);
  RTL_PROPERTY(bool, AutoExpand, false, )
  RTL_PROPERTY(bool, HideSelection, true, )
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  RTL_PUBLISH(Images)
  RTL_PROPERTY(int, Indent, 19, ApplySettings())
  RTL_PROPERTY(bool, ReadOnly, false, )
  RTL_PROPERTY(bool, ShowButtons, true, )
  RTL_PROPERTY(bool, ShowLines, true, )
  RTL_PROPERTY(bool, ShowRoot, true, ApplySettings())
  void FullExpand();
  void FullCollapse();
  // The node at a client point, or nullptr.
  TTreeNode* GetNodeAt(int X, int Y) const;

  RTL_EVENT(TTVChangedEvent, OnChange)
  RTL_EVENT(TTVChangingEvent, OnChanging)
  RTL_EVENT(TTVExpandedEvent, OnCollapsed)
  RTL_EVENT(TTVCollapsingEvent, OnCollapsing)
  RTL_EVENT(TTVChangedEvent, OnDeletion)
  RTL_EVENT(TTVExpandedEvent, OnExpanded)
  RTL_EVENT(TTVExpandingEvent, OnExpanding)

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool CanExpand(TTreeNode* Node) override;
  bool CanCollapse(TTreeNode* Node) override;
  QTreeWidget* Tree() const;

 private:
  // ---- ITreeViewNodesHost ----
  void NodeAdded(TTreeNode* Node, int Index) override { BuildItem(Node, Index); }
  void NodeRemoved(TTreeNode* Node) override;
  void NodeChanged(TTreeNode* Node) override;
  void NodeExpandedChanged(TTreeNode* Node) override;
  void MakeNodeVisible(TTreeNode* Node) override;
  void NodesUpdating(bool Updating) override;

  // Mirrors a node (and its subtree) into the widget.
  void BuildItem(TTreeNode* Node, int Index);
  void ApplyIcon(TTreeNode* Node);
  void ApplySettings();
  TTreeNode* NodeOfItem(QTreeWidgetItem* Item) const;
  // The widget's item of a node (nullptr without a widget).
  QTreeWidgetItem* ItemOf(const TTreeNode* Node) const;

  TOwnedPtr<TTreeNodes> FNodes;
  // The widget's items of the nodes, while the widget exists.
  TOwnedPtr<TTreeViewItems> FItems;
  TTreeNode* FSelected = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FSyncing = false;
};

class TTreeView : public TCustomTreeView {
  RTL_CLASS(TTreeView, TCustomTreeView)
 public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};
