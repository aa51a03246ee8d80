// The sum list producer: construction, activation, the dataset and its
// hooks, record numbers of the virtual records.
#include "dbcontrols/DBSumList.h"

#include "controls/DataFunctions.h"
#include "controls/FreeNotifier.h"
#include "platform/rtl/ScopeGuard.h"

// The published MasterSource property of a dataset's class (DBSumListMaster.cpp).
const TPropInfo* DBSumListMasterSourceProp(const TObject* DataSet);

// A hook in one event slot. While the producer holds the events the hook runs
// the producer's handler (which hands the event on); once the events are given
// back it only forwards to the handler it replaced, so that a handler chained
// behind it in the meantime still reaches that one.
struct TDBSumListProducer::THookLink {
  TDBSumListProducer* Producer;
  void (TDBSumListProducer::*Handler)(TDataSet*);
  TDataSetNotifyEvent Old;
};

struct TDBSumListProducer::THook {
  std::shared_ptr<THookLink> Link;
  void operator()(TDataSet* DataSet) const {
    // While the producer walks the records itself, its after-scroll hook has
    // nothing to do; with no handler behind it, it returns at once (a walk
    // scrolls a hundred thousand times).
    const THookLink& own = *Link;
    if (!own.Old && own.Producer && own.Producer->FChanging &&
        own.Handler == &TDBSumListProducer::DataSetAfterScroll)
      return;
    // The link is kept alive by this copy while the handler runs, even when
    // the handler gives the events back.
    const std::shared_ptr<THookLink> link = Link;
    if (link->Producer)
      (link->Producer->*(link->Handler))(DataSet);
    else if (link->Old)
      link->Old(DataSet);
  }
};

TDBSumListProducer::TDBSumListProducer(TComponent* AOwner)
    : FOwner(AOwner),
      FSumCollection(std::make_unique<TDBSumCollection>(this)),
      FVirtualRecList(std::make_unique<TSLBookmarkListEh>(this)),
      FNotifier(std::make_unique<TFreeNotifierEh>([this](TComponent* C) { ComponentRemoved(C); })) {}

TDBSumListProducer::~TDBSumListProducer() {
  Deactivate(false);
  // Hooks left by a descendant's own hand-over are detached all the same.
  RemoveHooks(nullptr, true);
  FNotifier.reset();
  FVirtualRecList.reset();
  FSumCollection.reset();
}

TPersistent* TDBSumListProducer::GetOwner() const { return FOwner; }

void TDBSumListProducer::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TDBSumListProducer*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetActive(other->Active());
  SetDataSet(other->DataSet());
  SetExternalRecalc(other->ExternalRecalc());
  FSumCollection->Assign(other->SumCollection());
  SumListChanged = other->SumListChanged;
  SetVirtualRecords(other->VirtualRecords());
  OnAfterRecalcAll = other->OnAfterRecalcAll;
  OnRecalcAll = other->OnRecalcAll;
}

void TDBSumListProducer::Loaded() {
  if (FDataSet && FActive) Activate(true);
}

bool TDBSumListProducer::OwnerLoading() const { return FOwner && FOwner->ComponentState().Contains(csLoading); }

bool TDBSumListProducer::OwnerDesigning() const { return FOwner && FOwner->ComponentState().Contains(csDesigning); }

bool TDBSumListProducer::OwnerHoldsWork() const { return OwnerLoading() || (OwnerDesigning() && !FDesignTimeWork); }

// ---- activation ----------------------------------------------------------------

void TDBSumListProducer::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value)
    Activate(true);
  else
    Deactivate(true);
}

void TDBSumListProducer::Activate(bool ARecalcAll) {
  FActive = true;
  if (OwnerHoldsWork()) return;
  SetDataSetEvents();
  if (ARecalcAll) RecalcAll();
}

void TDBSumListProducer::Deactivate(bool AClearSumValues) {
  FActive = false;
  if (OwnerHoldsWork()) return;
  ReturnEvents();
  if (AClearSumValues && !FDataSetChanging) ClearSumValues();
}

void TDBSumListProducer::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) {
    if (Value && Value->IsDestroying()) {
      ReturnEvents();
      FDataSet = nullptr;
      WatchDataSets();
    }
    return;
  }
  if (OwnerHoldsWork()) {
    FDataSet = Value;
    WatchDataSets();
    return;
  }
  TValueRestorer changing(FDataSetChanging, true);
  const bool wasActive = FActive;
  Deactivate(true);
  FDataSet = Value;
  WatchDataSets();
  if (wasActive)
    Activate(true);
  else
    ClearSumValues();
}

void TDBSumListProducer::SetExternalRecalc(bool Value) {
  if (Value == FExternalRecalc) return;
  FExternalRecalc = Value;
  RecalcAll();
}

void TDBSumListProducer::SetVirtualRecords(bool Value) {
  if (Value == FVirtualRecords) return;
  FVirtualRecords = Value;
  if (Value) RecalcAll();
}

void TDBSumListProducer::Update() {
  if (OwnerLoading() || (FOwner && FOwner->ComponentState().Contains(csDestroying))) return;
  RecalcAll();
}

// ---- the dataset's events --------------------------------------------------------

void TDBSumListProducer::InstallHook(TDataSet* Target, TDataSetNotifyEvent TDataSet::*Slot,
                                     void (TDBSumListProducer::*Handler)(TDataSet*), TDataSetNotifyEvent& Old) {
  Old = Target->*Slot;
  auto link = std::make_shared<THookLink>(THookLink{this, Handler, Old});
  Target->*Slot = THook{link};
  FHooks.push_back(TInstalledHook{Target, Slot, std::move(link)});
}

void TDBSumListProducer::RemoveHooks(TDataSet* Target, bool WriteBack) {
  // Last installed first, so that a dataset hooked twice gets its own
  // handlers back.
  for (auto it = FHooks.rbegin(); it != FHooks.rend(); ++it) {
    if (Target && it->Target != Target) continue;
    it->Link->Producer = nullptr;
    if (!WriteBack || it->Target->IsDestroying()) continue;
    TDataSetNotifyEvent& slot = it->Target->*(it->Slot);
    const THook* installed = slot.target<THook>();
    if (installed && installed->Link == it->Link) slot = it->Link->Old;
  }
  std::erase_if(FHooks, [&](const TInstalledHook& h) { return !Target || h.Target == Target; });
}

std::shared_ptr<TDBSumListProducer::THookLink> TDBSumListProducer::LiftAfterScrollHook() {
  for (const TInstalledHook& h : FHooks) {
    if (h.Target != FDataSet || h.Slot != &TDataSet::AfterScroll) continue;
    TDataSetNotifyEvent& slot = FDataSet->AfterScroll;
    const THook* installed = slot.target<THook>();
    if (!installed || installed->Link != h.Link || h.Link->Old) return nullptr;
    slot = nullptr;
    return h.Link;
  }
  return nullptr;
}

void TDBSumListProducer::PutBackAfterScrollHook(TDataSet* Target, const std::shared_ptr<THookLink>& Link) {
  // Not when the hooks were given back meanwhile, nor over a handler set
  // during the walk.
  if (!Link || Link->Producer != this || Target->AfterScroll) return;
  Target->AfterScroll = THook{Link};
}

void TDBSumListProducer::SetDataSetEvents() {
  if (!FDataSet || FEventsOverloaded) return;
  FMasterPropInfo = DBSumListMasterSourceProp(FDataSet);
  FMasterDataset = GetMasterDataSet(FDataSet, FMasterPropInfo);
  if (FMasterDataset == FDataSet) FMasterDataset = nullptr;
  InstallHook(FDataSet, &TDataSet::AfterEdit, &TDBSumListProducer::DataSetAfterEdit, OldAfterEdit);
  InstallHook(FDataSet, &TDataSet::AfterInsert, &TDBSumListProducer::DataSetAfterInsert, OldAfterInsert);
  InstallHook(FDataSet, &TDataSet::AfterOpen, &TDBSumListProducer::DataSetAfterOpen, OldAfterOpen);
  InstallHook(FDataSet, &TDataSet::AfterPost, &TDBSumListProducer::DataSetAfterPost, OldAfterPost);
  InstallHook(FDataSet, &TDataSet::AfterScroll, &TDBSumListProducer::DataSetAfterScroll, OldAfterScroll);
  InstallHook(FDataSet, &TDataSet::BeforeDelete, &TDBSumListProducer::DataSetBeforeDelete, OldBeforeDelete);
  InstallHook(FDataSet, &TDataSet::AfterDelete, &TDBSumListProducer::DataSetAfterDelete, OldAfterDelete);
  InstallHook(FDataSet, &TDataSet::AfterClose, &TDBSumListProducer::DataSetAfterClose, OldAfterClose);
  InstallHook(FDataSet, &TDataSet::AfterCancel, &TDBSumListProducer::DataSetAfterCancel, OldAfterCancel);
  if (FMasterDataset)
    InstallHook(FMasterDataset, &TDataSet::AfterScroll, &TDBSumListProducer::MasterDataSetAfterScroll,
                OldMasterAfterScroll);
  WatchDataSets();
  FEventsOverloaded = true;
}

void TDBSumListProducer::ReturnEvents() {
  if (!FDataSet || !FEventsOverloaded) return;
  ReleaseEvents();
}

void TDBSumListProducer::ReleaseEvents() {
  RemoveHooks(nullptr, true);
  OldAfterCancel = nullptr;
  OldAfterClose = nullptr;
  OldAfterEdit = nullptr;
  OldAfterInsert = nullptr;
  OldAfterOpen = nullptr;
  OldAfterPost = nullptr;
  OldAfterScroll = nullptr;
  OldBeforeDelete = nullptr;
  OldAfterDelete = nullptr;
  OldMasterAfterScroll = nullptr;
  FMasterPropInfo = nullptr;
  FMasterDataset = nullptr;
  FEventsOverloaded = false;
  FDeletePending = false;
  FVirtualRecList->Clear();
  WatchDataSets();
}

void TDBSumListProducer::WatchDataSets() { FNotifier->SetWatched({FDataSet, FMasterDataset}); }

// A dataset the producer refers to is being destroyed: its slots go with it,
// the hooks elsewhere are given back.
void TDBSumListProducer::ComponentRemoved(TComponent* AComponent) {
  // The component is already gone from the watch list and must not join it
  // again: the references are cleared before anything is watched anew.
  if (AComponent == FDataSet) {
    RemoveHooks(FDataSet, false);
    FDataSet = nullptr;
    ReleaseEvents();
  } else if (AComponent == FMasterDataset) {
    RemoveHooks(FMasterDataset, false);
    OldMasterAfterScroll = nullptr;
    FMasterDataset = nullptr;
    WatchDataSets();
  }
}

// ---- virtual records ---------------------------------------------------------------

bool TDBSumListProducer::UsesVirtualRecords() { return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords; }

int TDBSumListProducer::GetRecNo() {
  if (!FDataSet) return 0;
  if (UsesVirtualRecords() && FActive) return FindVirtualRecord(FDataSet->Bookmark()) + 1;
  return FDataSet->RecNo();
}

void TDBSumListProducer::SetRecNo(int Value) {
  if (!FDataSet) return;
  if (UsesVirtualRecords() && FActive) {
    FDataSet->GotoBookmark(FVirtualRecList->Items(Value - 1));
    return;
  }
  FDataSet->SetRecNo(Value);
}

int TDBSumListProducer::RecordCount() {
  if (!FDataSet) return 0;
  if (UsesVirtualRecords() && FActive) return FVirtualRecList->Count();
  return FDataSet->RecordCount();
}

bool TDBSumListProducer::IsSequenced() {
  if (FDataSet && FDataSet->IsSequenced()) return true;
  if (!FDataSet || !FVirtualRecords || !FActive) return false;
  return FVirtualRecList->Count() > 0 || (FDataSet->Bof() && FDataSet->Eof());
}

int TDBSumListProducer::FindVirtualRecord(const TBookmark& Bookmark) {
  if (FOldRecNo == -1) FOldRecNo = 0;
  const int count = FVirtualRecList->Count();
  if (count == 0) return -1;
  if (FOldRecNo >= count) FOldRecNo = 0;
  const int c = DataSetCompareBookmarks(FDataSet, FVirtualRecList->Items(FOldRecNo), Bookmark);
  if (c > 0) {
    while (FOldRecNo >= 0 && DataSetCompareBookmarks(FDataSet, FVirtualRecList->Items(FOldRecNo), Bookmark) != 0)
      --FOldRecNo;
    if (FOldRecNo < 0) return -1;
  } else if (c < 0) {
    while (FOldRecNo < count && DataSetCompareBookmarks(FDataSet, FVirtualRecList->Items(FOldRecNo), Bookmark) != 0)
      ++FOldRecNo;
    if (FOldRecNo >= count) return -1;
  }
  return FOldRecNo;
}

RTL_CLASS_IMPL(TDBSum)
RTL_CLASS_IMPL(TDBSumCollection)
RTL_CLASS_IMPL(TSLBookmarkListEh)
RTL_CLASS_IMPL(TDBSumListProducer)
