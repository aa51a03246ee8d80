#pragma once
// The common controls: tree view, page control, tool bar, status bar, date
// picker, month calendar, up-down, rich edit.

#include "platform/ui/std/ImgList.h"
#include "platform/ui/std/NativeControl.h"
#include "platform/ui/std/StdCtrls.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QTabBar;
class QToolBar;
class QToolButton;
class QAction;
class QStatusBar;
class QLabel;
class QDateTimeEdit;
class QCalendarWidget;
class QSpinBox;
class QTextEdit;
class TPopupMenu;

// ---- tree view ----------------------------------------------------------------

class TTreeNodes;
class TCustomTreeView;

class TTreeNode : public TPersistent {
  RTL_CLASS(TTreeNode, TPersistent)
 public:
  ~TTreeNode() override;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  // Shows an expand button even before there are children.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);

  TTreeNode* Parent() const { return FParent; }
  int Count() const { return int(FChildren.size()); }
  TTreeNode* Item(int Index) const;
  int Index() const;
  int Level() const;
  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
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
  friend class TTreeNodes;
  friend class TCustomTreeView;
  explicit TTreeNode(TTreeNodes* Owner) : FOwner(Owner) {}
  void SyncItem();

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  String FText;
  void* FData = nullptr;
  int FImageIndex = -1, FSelectedIndex = -1;
  bool FHasChildren = false;
  bool FExpanded = false;
  QTreeWidgetItem* FItem = nullptr;  // while the view has a widget
};

class TTreeNodes : public TPersistent {
  RTL_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* Owner) : FOwner(Owner) {}
  ~TTreeNodes() override;

  // Every node, in display order.
  int Count() const;
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  int RootCount() const { return int(FRoots.size()); }
  TTreeNode* Root(int Index) const { return FRoots.at(size_t(Index)); }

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
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InternalAdd(TTreeNode* Parent, int Index, const String& S, void* Ptr);
  std::vector<TTreeNode*>& Siblings(TTreeNode* Parent) { return Parent ? Parent->FChildren : FRoots; }

  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
  int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TCustomTreeView : public TNativeControl {
  RTL_CLASS(TCustomTreeView, TNativeControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value) { FShowButtons = Value; }
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  void FullExpand();
  void FullCollapse();
  // The node at a client point, or nullptr.
  TTreeNode* GetNodeAt(int X, int Y) const;

  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVChangedEvent OnDeletion;

 protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool CanExpand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  QTreeWidget* Tree() const;
  // Mirrors a node (and its subtree) into the widget.
  void BuildItem(TTreeNode* Node, int Index);
  void NodeRemoved(TTreeNode* Node);
  void ApplyIcon(TTreeNode* Node);
  TTreeNode* NodeOfItem(QTreeWidgetItem* Item) const;

  std::unique_ptr<TTreeNodes> FNodes;
  TTreeNode* FSelected = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FReadOnly = false, FShowLines = true, FShowRoot = true, FShowButtons = true;
  bool FHideSelection = true, FAutoExpand = false;
  int FIndent = 19;
  bool FSyncing = false;
};

class TTreeView : public TCustomTreeView {
  RTL_CLASS(TTreeView, TCustomTreeView)
 public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};
