/*
 * Keeps a tree of nodes and mirrors it in a QTreeWidget whenever the native widget exists. The
 * nodes hold the real state: each is owned by its parent's child list or by the root list, and
 * reports changes to the control through FHost. In the other direction, widget signals are mapped
 * back to nodes, which ask the event handlers before they open or close. FSyncing is set while the
 * control itself alters the widget, so that the resulting signals are ignored. Nodes can be added
 * before the widget exists; NativeCreated then builds the items from them.
 */
#include "platform/ui/std/TreeView.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>

namespace {
// The item data under this role holds the node pointer, the way back from an item to its node.
constexpr int NodeRole = Qt::UserRole + 1;
}

// The widget's item of each node the widget shows.
struct TTreeViewItems {
  // Neither side is owned here, so an entry has to go when its node or its item does.
  QHash<const TTreeNode*, QTreeWidgetItem*> Of;
};

// ---- TTreeNode ------------------------------------------------------------------

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

// A top-level node has no parent, so its siblings are the roots held by the node list.
int TTreeNode::SiblingCount() const { return FParent ? FParent->Count() : FOwner->RootCount(); }

TTreeNode* TTreeNode::Sibling(int Index) const {
  // The child list is read without a range check; callers keep Index below SiblingCount().
  return FParent ? FParent->FChildren[size_t(Index)].get() : FOwner->Root(Index);
}

void TTreeNode::SyncItem() { FHost->NodeChanged(this); }

void TTreeNode::SetHasChildren(bool Value) {
  // This flag is kept apart from the child list, so setting it adds or removes no nodes.
  FHasChildren = Value;
  SyncItem();
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FChildren[size_t(Index)].get();
}

// A linear search, which the sibling steps below repeat on each call.
int TTreeNode::Index() const {
  const int n = SiblingCount();
  for (int i = 0; i < n; ++i)
    if (Sibling(i) == this) return i;
  return -1;
}

int TTreeNode::Level() const {
  int l = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++l;
  return l;
}

TTreeNode* TTreeNode::getNextSibling() const {
  const int i = Index();
  return i + 1 < SiblingCount() ? Sibling(i + 1) : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  const int i = Index();
  return i > 0 ? Sibling(i - 1) : nullptr;
}

// Walks the tree depth first: children, then the next sibling, then the next sibling of the
// nearest ancestor that has one. With roots A and D, and B and C under A, the order is A, B, C, D;
// from C the loop climbs to A and finds D.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value)
    Expand(false);
  else
    Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
  if (!FExpanded && HasChildren()) {
    // The handler runs while the node still counts as closed, so it can add the children that are
    // about to be shown. A refusal also skips the recursion below.
    if (!FHost->CanExpand(this)) return;
    // OnExpanding may have taken the children away: then only the expand
    // button goes.
    FExpanded = HasChildren();
    if (FExpanded)
      FHost->NodeExpandedChanged(this);
    else
      SyncItem();
  }
  // The loop goes by index and reads the size each time, because handlers run by Expand may add
  // nodes to this list.
  if (Recurse)
    for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  if (FExpanded) {
    if (!FHost->CanCollapse(this)) return;
    // Changed before the host is told, since NodeExpandedChanged reads the new state from the
    // node.
    FExpanded = false;
    FHost->NodeExpandedChanged(this);
  }
  if (Recurse)
    for (const auto& c : FChildren) c->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

// Clearing the flag on a node that is not selected leaves the current selection alone.
void TTreeNode::SetSelected(bool Value) {
  if (Value)
    TreeView()->SetSelected(this);
  else if (Selected())
    TreeView()->SetSelected(nullptr);
}

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back().get());
  // Without this a node marked as having children could keep its expand button after the last
  // child is gone.
  FHasChildren = false;
  FExpanded = false;
  SyncItem();
}

// The node is destroyed by this call, so nothing may use it afterwards.
void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::MakeVisible() {
  // An ancestor whose expansion is refused stays closed, and the loop still goes on to those above
  // it.
  for (TTreeNode* p = FParent; p; p = p->FParent) p->Expand(false);
  FHost->MakeNodeVisible(this);
}

// ---- TTreeNodes -------------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

// Counts in GetNext order over every level, not just the roots. Each call starts from the first
// node, so walking with GetNext is cheaper than calling Item in a loop.
TTreeNode* TTreeNodes::Item(int Index) const {
  int i = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i)
    if (i == Index) return p;
  ListIndexError(Index);
}

// Each way of adding a node ends here. The node has its text, data, parent and place in the list
// before the host hears of it.
TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Index, const String& S, void* Ptr) {
  std::unique_ptr<TTreeNode> node(new TTreeNode(this, FHost));
  // The plain pointer stays good after the move below, which hands over ownership but leaves the
  // node where it is in memory.
  TTreeNode* n = node.get();
  n->FText = S;
  n->FData = Ptr;
  n->FParent = Parent;
  auto& sib = Siblings(Parent);
  // An index past the end appends: 5 in a list of two becomes 2.
  Index = std::clamp(Index, 0, int(sib.size()));
  sib.insert(sib.begin() + Index, std::move(node));
  FHost->NodeAdded(n, Index);
  // The parent's expand button may have to appear now that it has a child.
  if (Parent) Parent->SyncItem();
  return n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

// Sibling only tells which list to use: the new node goes to the end of it, not next to Sibling. A
// null Sibling means the roots.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
  return InternalAdd(parent, int(Siblings(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InternalAdd(Parent, int(Siblings(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) { return InternalAdd(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return Add(nullptr, S);
  // Taking over Sibling's index puts the new node just before it.
  return InternalAdd(Sibling->FParent, Sibling->Index(), S, nullptr);
}

// Children go first, last to first, so OnDeletion comes for the descendants before the node
// itself.
void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  while (!Node->FChildren.empty()) Delete(Node->FChildren.back().get());
  // Told while the node is still whole and in its list; the erase below destroys it.
  FHost->NodeRemoved(Node);
  // Read now, because Node cannot be used after the erase.
  TTreeNode* parent = Node->FParent;
  auto& sib = Siblings(parent);
  // The node goes with its place in the list.
  auto it = std::find_if(sib.begin(), sib.end(), [Node](const auto& n) { return n.get() == Node; });
  if (it != sib.end()) sib.erase(it);
  if (parent) {
    // Otherwise an emptied parent would count as open and a child added later would show without
    // OnExpanding being asked.
    if (parent->FChildren.empty()) parent->FExpanded = false;
    parent->SyncItem();
  }
}

void TTreeNodes::Clear() {
  TUpdateLock lock(this);
  while (!FRoots.empty()) Delete(FRoots.back().get());
}

void TTreeNodes::BeginUpdate() {
  // Calls nest and only the outermost pair reaches the host: after two BeginUpdate calls and one
  // EndUpdate the count is 1 and painting is still off.
  if (FUpdateCount++ == 0) FHost->NodesUpdating(true);
}

void TTreeNodes::EndUpdate() {
  // A surplus EndUpdate is ignored, so the count cannot fall below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) FHost->NodesUpdating(false);
}

// ---- TCustomTreeView ----------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TNativeControl(AOwner),
      FNodes(std::make_unique<TTreeNodes>(this, static_cast<ITreeViewNodesHost*>(this))),
      FItems(std::make_unique<TTreeViewItems>()) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  FSelected = nullptr;
  // The nodes are freed by their destructors and not through Delete, so this step raises no
  // OnDeletion.
  FNodes.reset();
}

QTreeWidget* TCustomTreeView::Tree() const { return static_cast<QTreeWidget*>(NativeWidget()); }

TTreeNode* TCustomTreeView::NodeOfItem(QTreeWidgetItem* Item) const {
  return Item ? static_cast<TTreeNode*>(Item->data(0, NodeRole).value<void*>()) : nullptr;
}

// Gives nullptr for a node without an item and for a null node, which callers use to mean the top
// level or no selection.
QTreeWidgetItem* TCustomTreeView::ItemOf(const TTreeNode* Node) const { return FItems->Of.value(Node); }

QWidget* TCustomTreeView::CreateNative(QWidget* Parent) {
  auto* t = new QTreeWidget(Parent);
  t->setHeaderHidden(true);
  t->setColumnCount(1);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setExpandsOnDoubleClick(true);
  t->header()->setStretchLastSection(true);
  QObject::connect(t, &QTreeWidget::itemExpanded, t, [this](QTreeWidgetItem* item) {
    if (FSyncing) return;
    TTreeNode* n = NodeOfItem(item);
    // If the node is already open, the widget has merely caught up with it and there is nothing to
    // ask.
    if (!n || n->Expanded()) return;
    // The widget opened the node: ask first, and close it again when refused.
    {
      TValueRestorer syncing(FSyncing, true);
      item->setExpanded(false);
    }
    // If allowed, NodeExpandedChanged opens the item again; if refused, it stays closed as just
    // set.
    n->Expand(false);
  });
  QObject::connect(t, &QTreeWidget::itemCollapsed, t, [this](QTreeWidgetItem* item) {
    if (FSyncing) return;
    TTreeNode* n = NodeOfItem(item);
    if (!n || !n->Expanded()) return;
    {
      TValueRestorer syncing(FSyncing, true);
      // The same exchange in reverse: the item is reopened until Collapse has asked OnCollapsing.
      item->setExpanded(true);
    }
    n->Collapse(false);
  });
  // A click on a node is a click of the control (OnClick), after the
  // selection moved to it.
  QObject::connect(t, &QTreeWidget::itemClicked, t, [this](QTreeWidgetItem*, int) { Click(); });
  QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
    // Selection changes made by the program are skipped here; SetSelected raises OnChange itself.
    if (FSyncing) return;
    TTreeNode* n = NodeOfItem(cur);
    bool allow = true;
    if (OnChanging) OnChanging(this, n, allow);
    if (!allow) {
      TValueRestorer syncing(FSyncing, true);
      // FSelected has not changed yet, so moving the widget back is all a refusal needs.
      Tree()->setCurrentItem(prev);
      return;
    }
    TTreeNode* old = FSelected;
    // Set before the icons are applied, since ApplyIcon compares each node with FSelected to pick
    // its picture.
    FSelected = n;
    if (old) ApplyIcon(old);
    if (n) ApplyIcon(n);
    if (OnChange) OnChange(this, n);
  });
  return t;
}

void TCustomTreeView::NativeCreated() {
  QTreeWidget* t = Tree();
  ApplySettings();
  if (FImages) t->setIconSize(QSize(FImages->Width(), FImages->Height()));
  // Held over the whole build, so restoring the items and the selection raises no change or expand
  // events.
  TValueRestorer syncing(FSyncing, true);
  for (int i = 0; i < FNodes->RootCount(); ++i) BuildItem(FNodes->Root(i), i);
  if (QTreeWidgetItem* item = ItemOf(FSelected)) t->setCurrentItem(item);
}

void TCustomTreeView::ApplySettings() {
  if (QTreeWidget* t = Tree()) {
    t->setIndentation(FIndent);
    t->setRootIsDecorated(FShowRoot);
  }
}

// Only the map is emptied. The nodes remain, ready for NativeCreated to build items for a new
// widget.
void TCustomTreeView::NativeDestroying() { FItems->Of.clear(); }

void TCustomTreeView::BuildItem(TTreeNode* Node, int Index) {
  QTreeWidget* t = Tree();
  if (!t) return;
  QTreeWidgetItem* parentItem = ItemOf(Node->Parent());
  // A node under a parent without an item waits: building the parent later builds its children
  // too.
  if (Node->Parent() && !parentItem) return;
  auto* item = new QTreeWidgetItem();
  item->setData(0, NodeRole, QVariant::fromValue<void*>(Node));
  TValueRestorer syncing(FSyncing, true);
  if (parentItem)
    parentItem->insertChild(Index, item);
  else
    t->insertTopLevelItem(Index, item);
  // Has to come before NodeChanged, which looks the item up in this map and does nothing when it
  // is missing.
  FItems->Of.insert(Node, item);
  NodeChanged(Node);
  for (int i = 0; i < Node->Count(); ++i) BuildItem(Node->Item(i), i);
  // An item can be expanded only once it is in the widget, so this follows the insertion.
  item->setExpanded(Node->Expanded());
}

void TCustomTreeView::NodeRemoved(TTreeNode* Node) {
  // The handler runs first, while the node can still be read and its item is still shown.
  if (OnDeletion) OnDeletion(this, Node);
  if (FSelected == Node) FSelected = nullptr;
  if (QTreeWidgetItem* item = FItems->Of.take(Node)) {
    TValueRestorer syncing(FSyncing, true);
    delete item;  // takes the item out of the widget
  }
}

void TCustomTreeView::NodeChanged(TTreeNode* Node) {
  QTreeWidgetItem* item = ItemOf(Node);
  if (!item) return;
  TValueRestorer syncing(FSyncing, true);
  item->setText(0, Node->Text());
  // ShowIndicator draws the expand button even when the item has no child items yet.
  item->setChildIndicatorPolicy(Node->HasChildren() ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  ApplyIcon(Node);
}

void TCustomTreeView::NodeExpandedChanged(TTreeNode* Node) {
  if (QTreeWidgetItem* item = ItemOf(Node)) {
    TValueRestorer syncing(FSyncing, true);
    item->setExpanded(Node->Expanded());
  }
  if (Node->Expanded()) {
    NodeChanged(Node);
    if (OnExpanded) OnExpanded(this, Node);
  } else if (OnCollapsed) {
    OnCollapsed(this, Node);
  }
}

void TCustomTreeView::MakeNodeVisible(TTreeNode* Node) {
  if (QTreeWidgetItem* item = ItemOf(Node)) Tree()->scrollToItem(item);
}

void TCustomTreeView::NodesUpdating(bool Updating) {
  if (QTreeWidget* t = Tree()) t->setUpdatesEnabled(!Updating);
}

void TCustomTreeView::ApplyIcon(TTreeNode* Node) {
  QTreeWidgetItem* item = ItemOf(Node);
  if (!item) return;
  // A negative index, or a control without an image list, gives an empty icon, which also wipes an
  // earlier one.
  const int index = Node == FSelected ? Node->SelectedIndex() : Node->ImageIndex();
  item->setIcon(0, FImages && index >= 0 ? ImageListIcon(FImages, index) : QIcon());
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == FSelected) return;
  TTreeNode* old = FSelected;
  // Kept even without a widget; NativeCreated makes this node current later. OnChanging is not
  // asked on this path.
  FSelected = Value;
  if (QTreeWidget* t = Tree()) {
    TValueRestorer syncing(FSyncing, true);
    t->setCurrentItem(ItemOf(Value));
  }
  if (old) ApplyIcon(old);
  if (Value) ApplyIcon(Value);
  if (OnChange) OnChange(this, Value);
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  if (QTreeWidget* t = Tree()) {
    if (FImages) t->setIconSize(QSize(FImages->Width(), FImages->Height()));
    // Also run when the list is set to nullptr, which clears the icons.
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext()) ApplyIcon(n);
  }
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TNativeControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  // Without a handler the answer stays true.
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::FullExpand() {
  for (int i = 0; i < FNodes->RootCount(); ++i) FNodes->Root(i)->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  // Parents close before their children, and a node that refuses leaves its whole branch as it
  // was.
  for (int i = 0; i < FNodes->RootCount(); ++i) FNodes->Root(i)->Collapse(true);
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  QTreeWidget* t = Tree();
  if (!t) return nullptr;
  // X and Y are relative to the control, while itemAt expects viewport coordinates. An empty spot
  // gives nullptr.
  const QPoint p = t->viewport()->mapFrom(Widget(), QPoint(X, Y));
  return NodeOfItem(t->itemAt(p));
}

RTL_CLASS_IMPL(TTreeNode)
RTL_CLASS_IMPL(TTreeNodes)
RTL_CLASS_IMPL(TCustomTreeView)
RTL_CLASS_IMPL(TTreeView)
