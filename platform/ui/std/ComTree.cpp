// TTreeView over QTreeWidget. The nodes are ours; the widget mirrors them.
#include "platform/ui/std/ComCtrls.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {
// Keeps a tree of nodes that exists with or without a widget and mirrors it into a QTreeWidget
// while there is one. Nodes own their children, the node list owns the roots, and each mirrored
// item carries a pointer back to its node under this role. Changes made in code alter the node
// first and then its item, with FSyncing raised so that the widget's signals are ignored. Changes
// made by the user arrive as signals, are put to the view's events for permission, and then update
// the nodes. Items come and go with the widget, so FItem may be null at any time.
constexpr int NodeRole = Qt::UserRole + 1;
}

// ---- TTreeNode ------------------------------------------------------------------

TTreeNode::~TTreeNode() {
  for (TTreeNode* c : FChildren) delete c;
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->FOwner; }

// Copies text, expand arrow and icon to the item; a node with no item keeps its fields until
// BuildItem calls this. The arrow follows HasChildren(), so a node can offer to open before its
// children have been added.
void TTreeNode::SyncItem() {
  if (!FItem) return;
  TCustomTreeView* tv = TreeView();
  tv->FSyncing = true;
  FItem->setText(0, FText);
  FItem->setChildIndicatorPolicy(HasChildren() ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  tv->ApplyIcon(this);
  tv->FSyncing = false;
}

void TTreeNode::SetText(const String& Value) {
  FText = Value;
  SyncItem();
}

void TTreeNode::SetImageIndex(int Value) {
  FImageIndex = Value;
  SyncItem();
}

void TTreeNode::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  SyncItem();
}

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  SyncItem();
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FChildren[size_t(Index)];
}

// Searches the sibling list, so the cost grows with the number of siblings. Roots have no parent
// and are looked up in FRoots.
int TTreeNode::Index() const {
  const auto& s = FParent ? FParent->FChildren : FOwner->FRoots;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == this) return int(i);
  return -1;
}

int TTreeNode::Level() const {
  int l = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++l;
  return l;
}

TTreeNode* TTreeNode::getNextSibling() const {
  const auto& s = FParent ? FParent->FChildren : FOwner->FRoots;
  const int i = Index();
  return i + 1 < int(s.size()) ? s[size_t(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  const auto& s = FParent ? FParent->FChildren : FOwner->FRoots;
  const int i = Index();
  return i > 0 ? s[size_t(i - 1)] : nullptr;
}

// Walks the tree in display order, closed branches included: first child, else next sibling, else
// the next sibling of the nearest ancestor that has one. If A holds B, B holds C and D follows A,
// then C leads to D. It returns null after the last node.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

// Asks OnExpanding before opening. A refusal returns at once, so the recursion skips this branch
// as well; a node already open goes straight to its children.
void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (!FExpanded && HasChildren()) {
    if (!tv->CanExpand(this)) return;
    // The OnExpanding handler may have added children or withdrawn them, so this is tested again.
    // If none are left, the node stays closed and OnExpanded is not raised.
    FExpanded = HasChildren();
    if (FItem) {
      tv->FSyncing = true;
      FItem->setExpanded(FExpanded);
      tv->FSyncing = false;
    }
    SyncItem();
    if (FExpanded && tv->OnExpanded) tv->OnExpanded(tv, this);
  }
  if (Recurse)
    for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Expand(true);
}

// With Recurse the descendants are closed even if this node was closed already, but a refusal from
// OnCollapsing leaves the whole branch as it is.
void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (FExpanded) {
    if (!tv->CanCollapse(this)) return;
    FExpanded = false;
    if (FItem) {
      tv->FSyncing = true;
      FItem->setExpanded(false);
      tv->FSyncing = false;
    }
    if (tv->OnCollapsed) tv->OnCollapsed(tv, this);
  }
  if (Recurse)
    for (TTreeNode* c : FChildren) c->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->SetSelected(this);
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

// Each Delete takes its node out of FChildren, which is what ends the loop. Clearing FHasChildren
// also withdraws the expand arrow that SetHasChildren may have asked for.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
  FHasChildren = false;
  FExpanded = false;
  SyncItem();
}

void TTreeNode::Delete() { FOwner->Delete(this); }

// Opens the ancestors from the nearest one up, each through the usual OnExpanding question, then
// scrolls to the item if there is one.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = FParent; p; p = p->FParent) p->Expand(false);
  if (FItem) TreeView()->Tree()->scrollToItem(FItem);
}

// ---- TTreeNodes -------------------------------------------------------------------

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* n : FRoots) delete n;
}

// Counts by walking all levels, not just the roots, so the cost grows with the size of the tree.
int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

// Index is the position in GetNext order over the whole tree. Each call walks from the first node,
// so a loop over Item takes quadratic time; step with GetNext instead.
TTreeNode* TTreeNodes::Item(int Index) const {
  int i = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i)
    if (i == Index) return p;
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// All the adding methods end here. A null Parent means a root, and Index is clamped, so 9 among 3
// siblings appends at 3. The node joins its sibling list before BuildItem gives the item the same
// index, which keeps both orders equal. The parent is refreshed last because it may now need an
// expand arrow.
TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Index, const String& S, void* Ptr) {
  auto* n = new TTreeNode(this);
  n->FText = S;
  n->FData = Ptr;
  n->FParent = Parent;
  auto& sib = Siblings(Parent);
  Index = std::clamp(Index, 0, int(sib.size()));
  sib.insert(sib.begin() + Index, n);
  FOwner->BuildItem(n, Index);
  if (Parent) Parent->SyncItem();
  return n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

// Sibling only picks the level: the new node goes to the end of that list, not next to Sibling. A
// null Sibling adds a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
  return InternalAdd(parent, int(Siblings(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InternalAdd(Parent, int(Siblings(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) { return InternalAdd(Parent, 0, S, nullptr); }

// Puts the new node directly before Sibling, which moves down one place; without a Sibling it is
// appended as a root.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return Add(nullptr, S);
  return InternalAdd(Sibling->FParent, Sibling->Index(), S, nullptr);
}

// Removes the subtree from the leaves up, so OnDeletion is raised for children before their
// parent. NodeRemoved runs while the node is still in its sibling list, letting the handler read
// its text, data and Index. The pointer must leave the list before the node is freed.
void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  while (!Node->FChildren.empty()) Delete(Node->FChildren.back());
  FOwner->NodeRemoved(Node);
  auto& sib = Siblings(Node->FParent);
  sib.erase(std::remove(sib.begin(), sib.end(), Node), sib.end());
  TTreeNode* parent = Node->FParent;
  delete Node;
  if (parent) {
    // A parent that loses its last child counts as closed, so a later Expand asks OnExpanding
    // again.
    if (parent->FChildren.empty()) parent->FExpanded = false;
    parent->SyncItem();
  }
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoots.empty()) Delete(FRoots.back());
  EndUpdate();
}

// Calls nest: only the outermost BeginUpdate stops repainting and only its matching EndUpdate
// resumes it. EndUpdate ignores a call with no matching begin, so the count never goes below zero.
void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0)
    if (QTreeWidget* t = FOwner->Tree()) t->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    if (QTreeWidget* t = FOwner->Tree()) t->setUpdatesEnabled(true);
}

// ---- TCustomTreeView ----------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TNativeControl(AOwner), FNodes(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
}

// Frees the nodes while the view's own members still exist. The reset goes through the destructors
// and not through Delete, so it raises no OnDeletion.
TCustomTreeView::~TCustomTreeView() {
  Destroying();
  FSelected = nullptr;
  FNodes.reset();
}

QTreeWidget* TCustomTreeView::Tree() const { return static_cast<QTreeWidget*>(NativeWidget()); }

TTreeNode* TCustomTreeView::NodeOfItem(QTreeWidgetItem* Item) const {
  return Item ? static_cast<TTreeNode*>(Item->data(0, NodeRole).value<void*>()) : nullptr;
}

// Creates an empty widget and wires its signals; NativeCreated fills it from the nodes. The widget
// is also the context of each connection, so the handlers are dropped together with it.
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
    if (!n || n->FExpanded) return;
    // The widget opened the node: ask first, and close it again when refused.
    FSyncing = true;
    // Undone silently so that Expand starts from a closed item, asks OnExpanding and reopens it
    // only if allowed. The collapse handler below mirrors this by reopening first.
    item->setExpanded(false);
    FSyncing = false;
    n->Expand(false);
  });
  QObject::connect(t, &QTreeWidget::itemCollapsed, t, [this](QTreeWidgetItem* item) {
    if (FSyncing) return;
    TTreeNode* n = NodeOfItem(item);
    if (!n || !n->FExpanded) return;
    FSyncing = true;
    item->setExpanded(true);
    FSyncing = false;
    n->Collapse(false);
  });
  QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
    if (FSyncing) return;
    TTreeNode* n = NodeOfItem(cur);
    bool allow = true;
    if (OnChanging) OnChanging(this, n, allow);
    if (!allow) {
      FSyncing = true;
      // The widget has already moved, so a refusal puts the previous item back; FSyncing keeps
      // that move from asking again.
      Tree()->setCurrentItem(prev);
      FSyncing = false;
      return;
    }
    TTreeNode* old = FSelected;
    // Must be set before the icons are refreshed, since ApplyIcon picks the selected or the normal
    // image by comparing with FSelected.
    FSelected = n;
    if (old) ApplyIcon(old);
    if (n) ApplyIcon(n);
    if (OnChange) OnChange(this, n);
  });
  return t;
}

// Applies what was set while no widget existed, then builds an item for every node and restores
// the selection without raising OnChange.
void TCustomTreeView::NativeCreated() {
  QTreeWidget* t = Tree();
  t->setIndentation(FIndent);
  t->setRootIsDecorated(FShowRoot);
  if (FImages) t->setIconSize(QSize(FImages->Width(), FImages->Height()));
  FSyncing = true;
  for (size_t i = 0; i < FNodes->FRoots.size(); ++i) BuildItem(FNodes->FRoots[i], int(i));
  if (FSelected && FSelected->FItem) t->setCurrentItem(FSelected->FItem);
  FSyncing = false;
}

// The items go away with the widget but the nodes stay, so their pointers are cleared here;
// BuildItem sets them again for the next widget.
void TCustomTreeView::NativeDestroying() {
  for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext()) n->FItem = nullptr;
}

void TCustomTreeView::BuildItem(TTreeNode* Node, int Index) {
  QTreeWidget* t = Tree();
  if (!t) return;
  // A child cannot be placed before its parent has an item; it is built later by the parent's own
  // pass over FChildren.
  if (Node->FParent && !Node->FParent->FItem) return;
  auto* item = new QTreeWidgetItem();
  item->setData(0, NodeRole, QVariant::fromValue<void*>(Node));
  // The previous value is put back at the end because this method calls itself and also runs
  // inside NativeCreated, which has raised the flag already.
  const bool old = FSyncing;
  FSyncing = true;
  if (Node->FParent) Node->FParent->FItem->insertChild(Index, item);
  else t->insertTopLevelItem(Index, item);
  Node->FItem = item;
  Node->SyncItem();
  for (size_t i = 0; i < Node->FChildren.size(); ++i) BuildItem(Node->FChildren[i], int(i));
  // FExpanded is already true for a node being opened here, so the itemExpanded handler would
  // return without asking OnExpanding.
  item->setExpanded(Node->FExpanded);
  FSyncing = old;
}

// Raises OnDeletion first, while node and item are whole. Deleting the item can make the widget
// change its current item, and FSyncing keeps that from reaching OnChanging and OnChange.
void TCustomTreeView::NodeRemoved(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
  if (FSelected == Node) FSelected = nullptr;
  if (QTreeWidgetItem* item = Node->FItem) {
    const bool old = FSyncing;
    FSyncing = true;
    Node->FItem = nullptr;
    delete item;
    FSyncing = old;
  }
}

// A negative index, or no image list, gives an empty icon, which also clears one set earlier.
void TCustomTreeView::ApplyIcon(TTreeNode* Node) {
  if (!Node->FItem) return;
  const int index = Node == FSelected ? Node->FSelectedIndex : Node->FImageIndex;
  Node->FItem->setIcon(0, FImages && index >= 0 ? ImageListIcon(FImages, index) : QIcon());
}

// Selecting from code raises OnChange but does not ask OnChanging. The event is raised here
// directly because the widget's own signal is muted, and it also fires when there is no widget.
void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == FSelected) return;
  TTreeNode* old = FSelected;
  FSelected = Value;
  if (QTreeWidget* t = Tree()) {
    FSyncing = true;
    t->setCurrentItem(Value ? Value->FItem : nullptr);
    FSyncing = false;
  }
  if (old) ApplyIcon(old);
  if (Value) ApplyIcon(Value);
  if (OnChange) OnChange(this, Value);
}

// Registers with the new list so that Notification can drop the pointer when the list is freed,
// then redraws every node's icon from it.
void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  if (QTreeWidget* t = Tree()) {
    if (FImages) t->setIconSize(QSize(FImages->Width(), FImages->Height()));
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext()) ApplyIcon(n);
  }
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TNativeControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TCustomTreeView::SetShowLines(bool Value) { FShowLines = Value; }

void TCustomTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  if (QTreeWidget* t = Tree()) t->setRootIsDecorated(Value);
}

void TCustomTreeView::SetIndent(int Value) {
  FIndent = Value;
  if (QTreeWidget* t = Tree()) t->setIndentation(Value);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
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
  for (size_t i = 0; i < FNodes->FRoots.size(); ++i) FNodes->FRoots[i]->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n : FNodes->FRoots) n->Collapse(true);
}

// X and Y are relative to FWidget while itemAt expects viewport coordinates, hence the mapping.
// The result is null over empty space or when there is no widget.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  QTreeWidget* t = Tree();
  if (!t) return nullptr;
  const QPoint p = t->viewport()->mapFrom(FWidget, QPoint(X, Y));
  return NodeOfItem(t->itemAt(p));
}
