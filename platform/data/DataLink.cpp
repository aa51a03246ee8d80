// Data sources and data links.

#include "platform/data/DataLink.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// ---- TDataSource -------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

// Works on a copy of the list because each SetDataSource(nullptr) calls back into RemoveDataLink,
// which erases from FDataLinks and would invalidate a loop over it.
TDataSource::~TDataSource() {
  // Links forget the source; the dataset forgets it.
  std::vector<TDataLink*> links = FDataLinks;
  // Set directly instead of through UpdateState, so OnStateChange does not fire from a source that
  // is being destroyed.
  FState = dsInactive;
  for (TDataLink* l : links) l->SetDataSource(nullptr);
  if (FDataSet) {
    FDataSet->UnregisterDataSource(this);
    FDataSet->RemoveFreeNotification(this);
    FDataSet = nullptr;
  }
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  // Checked before anything is changed, so a refused dataset leaves the old connection as it was.
  if (value && value->IsLinkedTo(this)) DatabaseErrorMsg(this, SCircularDataLink);
  if (FDataSet) {
    FDataSet->UnregisterDataSource(this);
    if (!FDataSet->IsDestroying()) FDataSet->RemoveFreeNotification(this);
    // The links leave the old dataset first: going from one open dataset
    // to another they close and open again, and read the new one afresh.
    FDataSet = nullptr;
    UpdateState();
  }
  FDataSet = value;
  if (FDataSet) {
    FDataSet->FreeNotification(this);
    FDataSet->RegisterDataSource(this);
    // The links' buffer needs are reported before UpdateState activates them, because activation
    // places each link's window within the dataset's buffers.
    FDataSet->UpdateBufferCount();
  }
  UpdateState();
}

void TDataSource::Edit() {
  // FState is dsInactive for a disabled source, so Enabled = false also keeps a control from
  // starting an edit.
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* dataSet) const {
  return dataSet && dataSet->IsLinkedTo(const_cast<TDataSource*>(this));
}

void TDataSource::AddDataLink(TDataLink* link) {
  FDataLinks.push_back(link);
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), link), FDataLinks.end());
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::NotifyLinks(TDataEvent event, NativeInt info) {
  // A hook may add or remove links while the event goes round. The copy keeps the loop valid, and
  // the lookup compares pointers only, so a link that has left, and may be freed, is skipped
  // without being touched.
  std::vector<TDataLink*> links = FDataLinks;
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(event, info);
}

void TDataSource::UpdateState() {
  const TDataSetState state = (FEnabled && FDataSet && !FDataSet->IsDestroying()) ? FDataSet->State() : dsInactive;
  // Opening counts as inactive: going dsInactive, dsOpening, dsBrowse, the links hear nothing at
  // the second state and become active once, at the third.
  const TDataSetState effective = state == dsOpening ? dsInactive : state;
  if (effective == FState) return;
  const TDataSetState prior = FState;
  // Stored before the links are told, since they read State() back from the source to work out
  // their own flags.
  FState = effective;
  NotifyLinks(deUpdateState, 0);
  if (ComponentState().Contains(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  // Only activation counts as new data here: from browse to edit, or on closing, OnStateChange
  // fires alone.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, NativeInt info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  // State changes are handled above this test because they are what brings the source out of
  // dsInactive.
  if (FState == dsInactive) return;
  // Links come before the source's own events, so OnUpdateData runs after the controls have
  // written their values.
  NotifyLinks(event, info);
  switch (event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default: break;
  }
}

// ---- TDataLink ---------------------------------------------------------------------

TDataLink::TDataLink() = default;

// Leaves the source directly: SetDataSource would raise for a fixed source, and virtual hooks
// called from here no longer reach the derived class.
TDataLink::~TDataLink() {
  if (FDataSource) {
    FDataSource->RemoveDataLink(this);
    FDataSource = nullptr;
  }
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSourceFixed) RaiseMsg<EDatabaseError>(DatabaseMessage(SDataSourceChange));
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = value;
  if (FDataSource) FDataSource->AddDataLink(this);
  UpdateState();
}

void TDataLink::UpdateState() {
  const bool active = FDataSource && FDataSource->State() != dsInactive;
  SetActive(active);
  // The state is read again because ActiveChanged, called through SetActive, may have changed it
  // or the source.
  const TDataSetState st = FDataSource ? FDataSource->State() : dsInactive;
  SetEditing((st == dsEdit || st == dsInsert) && !FReadOnly);
}

void TDataLink::SetActive(bool value) {
  if (FActive == value) return;
  FActive = value;
  if (value)
    UpdateRange();
  else
    FFirstRecord = 0;
  // Called last, so the hook already sees the new Active value and a window start that fits.
  ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
  if (FEditing == value) return;
  FEditing = value;
  EditingChanged();
}

void TDataLink::SetBufferCount(int value) {
  if (value < 1) value = 1;
  if (value == FBufferCount) return;
  FBufferCount = value;
  if (FActive) {
    UpdateRange();
    DataSet()->UpdateBufferCount();
    // Repeated because resizing the dataset's buffers can change the active index and the filled
    // count the window was computed from.
    UpdateRange();
  }
}

// Needs a dataset. With FBufferCount 5, 10 filled buffers and active record 7, lo is 3 and hi is
// 5: a `first` of 0 becomes 3, 4 stays, 6 becomes 5. With only 3 filled, both limits are 0.
int TDataLink::WindowStartFor(int first) const {
  // As near to `first` as keeps the active record inside the window and the
  // window inside the filled buffers.
  const TDataSet* ds = DataSet();
  const int active = ds->ActiveRecordIndex();
  const int lo = std::max(0, active - FBufferCount + 1);
  // The outer max keeps hi from falling below lo, which std::clamp requires.
  const int hi = std::max(lo, std::min(active, std::max(0, ds->BufferedRecordCount() - FBufferCount)));
  return std::clamp(first, lo, hi);
}

void TDataLink::UpdateRange() {
  if (!DataSet()) return;
  FFirstRecord = WindowStartFor(FFirstRecord);
}

void TDataLink::AdjustFirstRecord(int delta) {
  if (delta == 0 || !FActive) return;
  FFirstRecord = std::max(0, FFirstRecord + delta);
  UpdateRange();
}

int TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  if (!ds || !FActive) return 0;
  // In dsSetKey the link shows a single row, whatever is buffered: record 0, with RecordCount 1.
  if (FDataSource->State() == dsSetKey) return 0;
  return ds->ActiveRecordIndex() - FFirstRecord;
}

void TDataLink::SetActiveRecord(int value) {
  TDataSet* ds = DataSet();
  if (!ds || !FActive || FDataSource->State() == dsSetKey) return;
  const int index = value + FFirstRecord;
  // The max lets index 0 through for an empty dataset.
  if (index < 0 || index >= std::max(1, ds->BufferedRecordCount())) ListIndexError(value);
  ds->SetActiveRecordIndex(index);
}

TActiveRecordScope::TActiveRecordScope(TDataLink& link, int record) {
  TDataSet* ds = link.DataSet();
  if (!ds) return;
  const int saved = ds->ActiveRecordIndex();
  link.SetActiveRecord(record);
  // Assigned only after the switch succeeded; if SetActiveRecord raises, there is nothing to put
  // back.
  FDataSet = ds;
  FSaved = saved;
}

int TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!ds || !FActive) return 0;
  if (FDataSource->State() == dsSetKey) return 1;
  // With 6 filled buffers, a window starting at 3 and FBufferCount 5, this gives 3.
  return std::max(0, std::min(ds->BufferedRecordCount() - FFirstRecord, FBufferCount));
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // FEditing is not set here; it changes when the dataset's new state comes back through
  // UpdateState. It stays false if AutoEdit is off or the link is read-only.
  return FEditing;
}

// FUpdating stops recursion and also makes DataEvent hold back RecordChanged, so a field change
// caused by UpdateData does not reload the control halfway through writing.
void TDataLink::UpdateRecord() {
  if (FUpdating) return;
  TValueRestorer updating(FUpdating, true);
  UpdateData();
}

int TDataLink::MoveBy(int distance) {
  TDataSet* ds = DataSet();
  if (!ds || !FActive) return 0;
  return ds->MoveBy(distance);
}

void TDataLink::DataEvent(TDataEvent event, NativeInt info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      int count = 0;
      if (FDataSource->State() != dsSetKey) {
        // The buffers moved by `info`; keep showing the same records, then
        // move the window just far enough to hold the active record.
        const int first = FFirstRecord + (event == deDataSetScroll ? int(info) : 0);
        // Window of 3 starting at 2, active record going from 4 to 7 with info 0: the start
        // becomes 5 and the hook gets 3. If instead 5 full buffers recycle one going forward (info
        // -1, window of 5 at 0), `first` is -1, the start stays 0 and the hook gets 1.
        const int newFirst = WindowStartFor(first);
        count = newFirst - first;
        FFirstRecord = newFirst;
      }
      if (event == deDataSetChange)
        DataSetChanged();
      else if (event == deDataSetScroll)
        DataSetScrolled(count);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    // Here info is the address of a field pointer, so a hook can change the sender's pointer and
    // links notified later see the change.
    case deFocusControl: FocusControl(*reinterpret_cast<TField**>(info)); break;
    default: break;
  }
}

RTL_CLASS_IMPL(TDataSource)
RTL_CLASS_IMPL(TDataLink)
