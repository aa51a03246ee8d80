#include "platform/rtl/Classes.h"
#include "platform/rtl/RtlConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTimer>

#include <algorithm>

TComponent* RtlOwnerAsComponent(TObject* AOwner) {
  if (!AOwner) return nullptr;
  if (auto* c = dynamic_cast<TComponent*>(AOwner)) return c;
  RaiseMsg<EInvalidCast>(SInvalidCast);
}

TCollection* RtlOwnerAsCollection(TObject* AOwner) {
  if (!AOwner) return nullptr;
  if (auto* c = dynamic_cast<TCollection*>(AOwner)) return c;
  RaiseMsg<EInvalidCast>(SInvalidCast);
}

// ---- TPersistent ----------------------------------------------------------

namespace {
// Whether the class publishes state to copy (a component's Name and Tag are
// not copied).
bool PublishesState(TClass AClass) {
  for (PPropInfo p : GetPropList(AClass))
    if (p->Owner != TComponent::StaticClass() && p->Kind() != tkMethod) return true;
  return false;
}
}  // namespace

void TPersistent::Assign(TPersistent* Source) {
  if (!Source) AssignError(nullptr);
  if (Source == this) return;
  // One class descends from the other: they share the published properties
  // of the nearer one.
  TClass shared = Source->InheritsFrom(ClassType())   ? ClassType()
                  : InheritsFrom(Source->ClassType()) ? Source->ClassType()
                                                      : nullptr;
  if (shared && PublishesState(shared)) {
    AssignPublishedProperties(this, Source);
    return;
  }
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const String source = Source ? Source->ClassName() : QStringLiteral("nil");
  RaiseMsg<EConvertError>(SAssignError, source, ClassName());
}

String TPersistent::GetNamePath() const {
  String result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    const String s = owner->GetNamePath();
    if (!s.isEmpty()) result = s + QLatin1Char('.') + result;
  }
  return result;
}

// ---- TComponent -----------------------------------------------------------

namespace {

// Item's last place in List, or the end: components mostly go in the
// reverse order of their coming (a tree freed from its last child up), so
// the search starts at the back, and a list of thousands is not walked for
// each of them.
std::vector<TComponent*>::iterator LastPlaceOf(std::vector<TComponent*>& List, const TComponent* Item) {
  for (auto it = List.end(); it != List.begin();) {
    --it;
    if (*it == Item) return it;
  }
  return List.end();
}

void EraseLast(std::vector<TComponent*>& List, const TComponent* Item) {
  const auto it = LastPlaceOf(List, Item);
  if (it != List.end()) List.erase(it);
}

// Whether two components asked to hear of each other's freeing: each lists
// the other then, so the shorter list tells (a script that keeps thousands
// of a report's objects, each of which keeps only the script).
bool ListEachOther(std::vector<TComponent*>& AList, const TComponent* A, std::vector<TComponent*>& BList,
                   const TComponent* B) {
  return AList.size() <= BList.size() ? LastPlaceOf(AList, B) != AList.end() : LastPlaceOf(BList, A) != BList.end();
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  SendFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  Destroying();
  SendFreeNotifications();
  if (FOwner) FOwner->RemoveComponent(this);
}

// Tells everyone who keeps a pointer to this component.
void TComponent::SendFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    EraseLast(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  int cur = ComponentIndex();
  if (cur < 0) return;
  auto& list = FOwner->FComponents;
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.isEmpty() && !IsValidIdent(NewName)) RaiseMsg<EComponentError>(SInvalidComponentName, NewName);
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (!AComponent || NewName.isEmpty() || SameText(CurName, NewName)) return;
  TComponent* found = FindComponent(NewName);
  if (found && found != AComponent) RaiseMsg<EComponentError>(SComponentNameExists, NewName);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (AComponent == this) RaiseMsg<EComponentError>(SComponentOwnsItself);
  for (TComponent* o = this; o; o = o->FOwner)
    if (o == AComponent) RaiseMsg<EComponentError>(SComponentOwnsOwner);
  AComponent->ValidateInsert(this);
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  EraseLast(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    // The remaining children hear of the removal before the child goes.
    Notification(child, opRemove);
    if (!FComponents.empty() && FComponents.back() == child) {
      FComponents.pop_back();
      child->FOwner = nullptr;
    } else {
      Remove(child);
    }
    delete child;
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (!ListEachOther(FFreeNotifies, this, AComponent->FFreeNotifies, AComponent)) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
    AComponent->FComponentState.Include(csFreeNotification);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent && ListEachOther(FFreeNotifies, this, AComponent->FFreeNotifies, AComponent)) {
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
    return;
  }
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
  if (AComponent && AComponent->FFreeNotifies.empty()) AComponent->FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  EraseLast(FFreeNotifies, AComponent);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear of it too; the list may shrink while they react.
  for (int i = int(FComponents.size()) - 1; i >= 0; --i) {
    if (i >= int(FComponents.size())) continue;
    TComponent* c = FComponents[size_t(i)];
    if (c != AComponent) c->Notification(AComponent, Operation);
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Loading() { FComponentState.Include(csLoading); }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

// ---- global component lookup ----------------------------------------------

namespace {

struct GlobalFinders {
  QMutex Lock;
  int Next = 1;
  std::vector<std::pair<int, TFindGlobalComponent>> Procs;
};

GlobalFinders& Finders() {
  static GlobalFinders f;
  return f;
}

}  // namespace

int RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  GlobalFinders& f = Finders();
  QMutexLocker lock(&f.Lock);
  f.Procs.emplace_back(f.Next, std::move(Proc));
  return f.Next++;
}

void UnregisterFindGlobalComponentProc(int Handle) {
  GlobalFinders& f = Finders();
  QMutexLocker lock(&f.Lock);
  std::erase_if(f.Procs, [Handle](const auto& p) { return p.first == Handle; });
}

TComponent* FindGlobalComponent(const String& Name) {
  std::vector<TFindGlobalComponent> procs;
  {
    GlobalFinders& f = Finders();
    QMutexLocker lock(&f.Lock);
    for (const auto& p : f.Procs) procs.push_back(p.second);
  }
  for (const auto& proc : procs)
    if (TComponent* c = proc(Name)) return c;
  return nullptr;
}

// ---- TCollection ----------------------------------------------------------

namespace {
// An item made with its collection (`new TColumn(Columns)`) joins the list
// from TCollectionItem's constructor, before its own parts are built, so the
// collection cannot be told then. It is told (Notify(cnAdded), the change
// report) on the collection's next change (BeginUpdate, Add, Delete, and
// what runs through them) or, at the latest, when the event loop runs next;
// Add reports its own items once they are made, as before. Collections are
// used from the UI thread only.
struct TPendingJoin {
  TCollection* Collection;
  TCollectionItem* Item;
};
std::vector<TPendingJoin> GPendingJoins;
// Set while TCollectionItem's constructor joins its collection.
bool GJoiningFromConstructor = false;

// Takes the collection's waiting items off the list, in joining order.
std::vector<TCollectionItem*> TakePendingJoins(const TCollection* C) {
  std::vector<TCollectionItem*> items;
  if (GPendingJoins.empty()) return items;
  for (const TPendingJoin& j : GPendingJoins)
    if (j.Collection == C) items.push_back(j.Item);
  std::erase_if(GPendingJoins, [C](const TPendingJoin& j) { return j.Collection == C; });
  return items;
}

// Forgets a waiting item (or every one of the collection when Item is null);
// true when there was one.
bool DropPendingJoin(const TCollection* C, const TCollectionItem* Item) {
  return std::erase_if(GPendingJoins,
                       [C, Item](const TPendingJoin& j) { return j.Collection == C && (!Item || j.Item == Item); }) > 0;
}

// Reports the collection's waiting items through Report(Item).
template <typename TReport>
void ReportPendingJoins(const TCollection* C, TReport&& Report) {
  for (TCollectionItem* item : TakePendingJoins(C)) Report(item);
}
}  // namespace

TCollection::TCollection(TClass AItemClass) : FItemClass(AItemClass) {
  if (!FItemClass) FItemClass = TCollectionItem::StaticClass();
  if (!FItemClass->InheritsFrom(TCollectionItem::StaticClass()))
    RaiseMsg<EInvalidOperation>(SNotCollectionItemClass, FItemClass->Name);
}

TCollection::~TCollection() {
  DropPendingJoin(this, nullptr);
  FUpdateCount = 1;
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    RemoveItem(item);
    delete item;
  }
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::Add() {
  ReportPendingJoins(this, [this](TCollectionItem* i) {
    Notify(i, cnAdded);
    Changed();
  });
  TCollectionItem* item = nullptr;
  {
    TValueRestorer adding(FAdding, true);
    item = FItemClass->CreateAs<TCollectionItem>(this);
  }
  if (item->FCollection != this) item->SetCollection(this);
  Notify(item, cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  TUpdateLock lock(this);
  TCollectionItem* item = Add();
  item->SetIndex(std::clamp(Index, 0, Count() - 1));
  return item;
}

// Items leave the collection before they are freed, so that Notify sees
// them whole.
void TCollection::Delete(int Index) {
  ReportPendingJoins(this, [this](TCollectionItem* i) {
    Notify(i, cnAdded);
    Changed();
  });
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  RemoveItem(item);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  TUpdateLock lock(this);
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    RemoveItem(item);
    delete item;
  }
}

void TCollection::BeginUpdate() {
  ReportPendingJoins(this, [this](TCollectionItem* i) {
    Notify(i, cnAdded);
    Changed();
  });
  ++FUpdateCount;
}

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  TUpdateLock lock(this);
  Clear();
  for (TCollectionItem* item : src->FItems) Add()->Assign(item);
}

String TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  const String s = owner->GetNamePath();
  if (s.isEmpty() || FPropName.isEmpty()) return ClassName();
  return s + QLatin1Char('.') + FPropName;
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  if (FAdding) return;  // Add reports once the item is complete
  if (GJoiningFromConstructor) {
    GPendingJoins.push_back({this, Item});
    if (QCoreApplication::instance())
      QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        // Nothing waiting: reported already, or the collection is gone.
        ReportPendingJoins(this, [this](TCollectionItem* i) {
          Notify(i, cnAdded);
          Changed();
        });
      });
    return;
  }
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  if (DropPendingJoin(this, Item)) {
    // Never reported (its constructor failed, or it left at once): it
    // leaves as quietly.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
    Item->FCollection = nullptr;
    return;
  }
  Notify(Item, cnExtracting);
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::MoveItem(int CurIndex, int NewIndex) {
  TCollectionItem* item = FItems[size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, item);
}

// ---- TCollectionItem ------------------------------------------------------

// The dynamic class is not final while the constructor runs, so joining here
// skips the item class check (Add creates the collection's own class), and
// the collection is told later (see GPendingJoins).
TCollectionItem::TCollectionItem(TCollection* ACollection) {
  if (!ACollection) return;
  TValueRestorer joining(GJoiningFromConstructor, true);
  ACollection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (Value && !InheritsFrom(Value->FItemClass)) RaiseMsg<EInvalidOperation>(SInvalidPropertyValue);
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& list = FCollection->FItems;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || cur == Value) return;
  if (Value < 0 || Value >= FCollection->Count()) ListIndexError(Value);
  FCollection->MoveItem(cur, Value);
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

RTL_CLASS_IMPL(TInterfacedObject)
RTL_CLASS_IMPL(TPersistent)
RTL_CLASS_IMPL(TComponent)
RTL_CLASS_IMPL(TDataModule)
RTL_CLASS_IMPL(TCollection)
RTL_CLASS_IMPL(TOwnedCollection)
RTL_CLASS_IMPL(TCollectionItem)
