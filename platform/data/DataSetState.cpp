// TDataSet: opening and closing, the state machine, editing, notifications.

#include "platform/data/DBConsts.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/FilterExpr.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// Drives a dataset through its states, from inactive through opening to browse and on to edit or
// insert, while the Internal hooks do the work on the source. Opening binds each field to a slot
// of the record buffers, and closing undoes that. Post, Cancel and Delete end alike: back to
// dsBrowse, then a resync of the buffers. News of changes goes through DataEvent, which hands it
// to the data sources or, while controls are disabled, keeps only what EnableControls must catch
// up on. Filter changes on an open dataset are made with a way back if the new filter fails.
TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFields(this), FFieldDefs(this) {}

// Has to run while the descendant still exists, because DoClose reaches InternalClose; the
// destructor can only drop what the base holds. FDestroying is set first so that CheckInactive
// stops raising.
void TDataSet::CloseForDestruction() {
  FDestroying = true;
  Destroying();
  // An open that has not finished has a cursor and buffers to give back too, so dsOpening is
  // closed like an active dataset.
  if (Active() || FState == dsOpening) {
    try {
      SetState(dsInactive);
      DoClose();
    } catch (...) {
      // A failing source must not stop the destruction.
    }
  }
}

TDataSet::~TDataSet() {
  FDestroying = true;
  Destroying();
  if (FState != dsInactive) {
    // The descendant did not close: drop what the base holds without
    // calling into the (already destroyed) descendant.
    FState = dsInactive;
    FBuffers.clear();
    FBufferCount = 0;
    ClearBuffers();
    UnbindFields();
  }
  // Data sources forget this dataset.
  std::vector<TDataSource*> sources = FDataSources;
  // The loop walks a copy because a source that unregisters itself erases its entry from
  // FDataSources, which would invalidate an iteration over the list itself.
  for (TDataSource* s : sources) s->SetDataSet(nullptr);
  // Fields go with the dataset (persistent ones leave their owner).
  while (FFields.Count() > 0) {
    TField* f = FFields.Fields(FFields.Count() - 1);
    delete f;  // removes itself from the list
  }
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseErrorMsg(this, SDataSetClosed);
}

void TDataSet::CheckInactive() const {
  // Waived during destruction, since TField::SetDataSet and other field setters call this check
  // and must not raise there.
  if (Active() && !FDestroying) DatabaseErrorMsg(this, SDataSetOpen);
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseErrorMsg(this, SDataSetReadOnly);
}

// Setting the current state again does nothing: no event goes out and FModified keeps its value. A
// real change clears FModified, so each edit starts as unmodified.
void TDataSet::SetState(TDataSetState value) {
  if (FState == value) return;
  FState = value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// ---- opening -------------------------------------------------------------------

void TDataSet::SetActive(bool value) {
  if (Active() == value) return;
  if (value) {
    DoOpen();
  } else {
    if (!FDestroying) CallEvent(BeforeClose);
    // The data sources hear of the closing before DoClose, while the cursor, buffers and field
    // bindings still exist.
    SetState(dsInactive);
    DoClose();
    if (!FDestroying) CallEvent(AfterClose);
  }
}

// An exception from BeforeOpen leaves the dataset closed, as nothing has changed yet. The state is
// then written directly instead of through SetState, so the data sources hear nothing until
// dsBrowse is reached with everything in place.
void TDataSet::DoOpen() {
  CallEvent(BeforeOpen);
  FState = dsOpening;
  {
    // A failing open leaves the dataset closed.
    auto closeOnFailure = ScopeExit([this] {
      // Runs when a step before Release raises. DoClose copes with a half-finished open because it
      // calls InternalClose only if the cursor is open.
      FState = dsInactive;
      DoClose();
    });
    InternalOpen();
    // Fields that exist already are kept and bound as they are. Otherwise the field definitions
    // must be filled by now, as the default fields are made from them.
    if (FFields.Count() == 0) CreateDefaultFields();
    BindFields();
    if (FFiltered && !FFilterText.isEmpty()) CompileFilter();
    InternalPrepare();
    FBuffers.clear();
    FBufferCount = 0;
    ClearBuffers();
    InternalFirst();
    // The data link that shows most records decides the number of buffers, with one as the
    // minimum: links wanting 4 and 10 give 10, no links give 1.
    int wanted = 1;
    for (TDataSource* s : FDataSources)
      for (int i = 0; i < s->DataLinkCount(); ++i) wanted = std::max(wanted, s->DataLinks(i)->BufferCount());
    SetBufferCount(wanted);
    FBOF = true;
    closeOnFailure.Release();
  }
  FState = dsInactive;
  SetState(dsBrowse);
  CallEvent(AfterOpen);
  if (!IsEmpty()) CallEvent(AfterScroll);
}

// InternalClose comes first, while the buffers and bindings it may use are still there. Default
// fields are deleted only after they are unbound.
void TDataSet::DoClose() {
  FReadBuffer = nullptr;
  if (IsCursorOpen()) InternalClose();
  FreeFieldBuffers();
  FBuffers.clear();
  FBufferCount = 0;
  ClearBuffers();
  UnbindFields();
  // While FKeepFields is above zero the default fields survive the close, and the last
  // EndKeepFields deletes them if the dataset is still closed then.
  if (FDefaultFields && FKeepFields == 0) FreeDefaultFields();
  FFilterExpr.reset();
}

void TDataSet::FreeDefaultFields() {
  while (FFields.Count() > 0) delete FFields.Fields(FFields.Count() - 1);
  FDefaultFields = false;
}

// Calls nest: only the one that brings the counter to zero may delete the fields, and a call with
// the counter already at zero does nothing.
void TDataSet::EndKeepFields() {
  if (FKeepFields == 0 || --FKeepFields > 0) return;
  if (FDefaultFields && !Active()) FreeDefaultFields();
}

void TDataSet::CreateDefaultFields() {
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    TFieldDef* def = FFieldDefs.Items(i);
    // A hidden column gets no field, so its entry in FDefSlots stays -1 after binding.
    if (def->Attributes().Contains(faHiddenCol)) continue;
    def->CreateField(this)->SetDataSet(this);
  }
  FDefaultFields = true;
}

namespace {
// Families of types that can back one another (a declared field of one type
// bound to a column of another type of the same family).
int TypeFamily(TFieldType t) {
  // A result of 0 means no family. Such a type fits only itself, unless one of the wildcards in
  // TypesCompatible applies.
  if (IsIntegerFieldType(t)) return 2;
  switch (t) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftGuid: return 1;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle: return 3;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp: return 4;
    case ftBoolean: return 5;
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftOraClob: return 6;
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle: return 7;
    default: return 0;
  }
}

// An integer field (family 2) may sit on a ftBCD column (family 3), while a ftDate field (4) on a
// ftString column (1) is refused.
bool TypesCompatible(TFieldType field, TFieldType column) {
  // ftVariant is a wildcard only on the field's side: a ftVariant column does not fit a ftString
  // field.
  if (field == column || field == ftVariant || field == ftUnknown || column == ftUnknown) return true;
  const int a = TypeFamily(field), b = TypeFamily(column);
  if (a == 0 || b == 0) return false;
  if (a == b) return true;
  // Numbers read from any numeric column; texts from memo columns and back.
  if ((a == 2 || a == 3) && (b == 2 || b == 3)) return true;
  if ((a == 1 || a == 6) && (b == 1 || b == 6)) return true;
  return false;
}
}  // namespace

// Builds two maps that mirror each other, with -1 for no partner: FDefSlots leads from column to
// slot, FSlotDefs from slot to column. Slots follow the order of FFields. With columns A, B, C and
// the fields B, a calculated one and A, FDefSlots becomes {2, 0, -1} and FSlotDefs {1, -1, 0}.
void TDataSet::BindFields() {
  FDefSlots.assign(size_t(FFieldDefs.Count()), -1);
  FSlotDefs.assign(size_t(FFields.Count()), -1);
  int slot = 0;
  FCalcFieldCount = 0;
  FLookupFieldCount = 0;
  for (TField* f : FFields) {
    if (f->FieldKind() == fkData) {
      const int di = FFieldDefs.IndexOf(f->FieldName());
      if (di < 0) DatabaseErrorMsg(this, SFieldNotFound, f->FieldName());
      TFieldDef* def = FFieldDefs.Items(di);
      if (!TypesCompatible(f->DataType(), def->DataType()))
        DatabaseErrorMsg(this, SFieldTypeMismatch, f->FieldName(), FieldTypeName(f->DataType()),
                         FieldTypeName(def->DataType()));
      // The column is passed counting from 1, because 0 stands for a field without a column, as in
      // the call for the other kinds below.
      f->BindSlot(slot, di + 1);
      FDefSlots[size_t(di)] = slot;
      FSlotDefs[size_t(slot)] = di;
    } else {
      if (f->FieldKind() == fkLookup) {
        if (!f->LookupDataSet() || f->KeyFields().isEmpty() || f->LookupKeyFields().isEmpty() ||
            f->LookupResultField().isEmpty())
          DatabaseErrorMsg(this, SLookupInfoError, f->DisplayName());
        if (f->LookupDataSet() == this) DatabaseErrorMsg(this, SCircularDataLink);
        std::vector<TField*> keys;
        GetFieldList(keys, f->KeyFields());
        ++FLookupFieldCount;
      } else {
        // Every kind other than data and lookup is counted here, so fkInternalCalc fields are
        // included.
        ++FCalcFieldCount;
      }
      f->BindSlot(slot, 0);
      f->RefreshLookupList();
    }
    ++slot;
  }
  FSlotCount = slot;
}

void TDataSet::UnbindFields() {
  for (TField* f : FFields) f->UnbindSlot();
  FDefSlots.clear();
  FSlotDefs.clear();
  FSlotCount = 0;
  FCalcFieldCount = 0;
  FLookupFieldCount = 0;
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  CallEvent(BeforeRefresh);
  UpdateCursorPos();
  InternalRefresh();
  Resync(TResyncMode());
  CallEvent(AfterRefresh);
}

// ---- editing -------------------------------------------------------------------

void TDataSet::FreeFieldBuffers() {
  FOldValid = false;
  FOldBuffer.ResetValues(0);
}

// Only EDatabaseError is offered to the handler; other exceptions pass straight through. The
// action starts as daFail, so a handler that sets nothing lets the original error go on. There is
// no limit on retries: the loop runs as long as the handler answers daRetry.
void TDataSet::CheckOperation(const std::function<void()>& op, const TDataSetErrorEvent& handler) {
  for (;;) {
    try {
      op();
      return;
    } catch (EDatabaseError& e) {
      if (!handler) throw;
      TDataAction action = daFail;
      handler(this, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
      // daRetry: run the operation again.
    }
  }
}

void TDataSet::UpdateRecord() {
  if (!IsEditModeState(FState)) DatabaseErrorMsg(this, SNotEditing);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (FState) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      // FModified is tested only after UpdateRecord, because controls may write their pending
      // input there and so set it. An untouched record is cancelled, not posted.
      if (FModified)
        Post();
      else
        Cancel();
      break;
    case dsSetKey: Post(); break;
    default: break;
  }
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (FRecordCount == 0) {
    // Editing an empty dataset adds a record.
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  CallEvent(BeforeEdit);
  UpdateCursorPos();
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  // The copy is taken after InternalEdit, so it includes whatever that puts into the buffer, and
  // before the user can change a value. TField::OldValue reads from it.
  FOldBuffer = *FBuffers[size_t(FActiveRecord)];
  FOldValid = true;
  GetCalcFields(*FBuffers[size_t(FActiveRecord)]);
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  CallEvent(AfterEdit);
}

void TDataSet::InitRecord(TRecordBuffer& buf) {
  // The buffer must have its slots before InternalInitRecord, which loops over ValueCount. The
  // bookmark, hint and flag are set after the hook, so it can't leave its own there; Insert and
  // Append then adjust them.
  buf.ResetValues(FSlotCount);
  InternalInitRecord(buf);
  buf.BookmarkId = 0;
  buf.Hint = -1;
  buf.Flag = bfInserted;
}

void TDataSet::InternalInitRecord(TRecordBuffer& buf) {
  for (int i = 0; i < buf.ValueCount(); ++i) buf.SetValue(i, Variant::Null());
}

// Once a pending edit is settled, nothing is changed here, so an exception from BeforeInsert or
// BeforeScroll stops the insert with the buffers as they were.
void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  CallEvent(BeforeInsert);
  CallEvent(BeforeScroll);
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  {
    // A failing OnNewRecord takes the new record back.
    auto undoOnFailure = ScopeExit([this] {
      UpdateCursorPos();
      FreeFieldBuffers();
      SetState(dsBrowse);
      Resync(TResyncMode());
    });
    // Runs in dsInsert already, so the handler can assign default values to fields.
    if (OnNewRecord) OnNewRecord(this);
    undoOnFailure.Release();
  }
  // Defaults set by OnNewRecord do not count as a change, so CheckBrowseMode cancels a new record
  // that the user never touched.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  CallEvent(AfterInsert);
  CallEvent(AfterScroll);
}

void TDataSet::Insert() {
  BeginInsertAppend();
  UpdateCursorPos();
  Int64 oldId = 0;
  NativeInt oldHint = -1;
  const bool empty = FRecordCount == 0;
  if (!empty) {
    // Saved before MoveBuffer, since afterwards this row holds another buffer.
    oldId = FBuffers[size_t(FActiveRecord)]->BookmarkId;
    oldHint = FBuffers[size_t(FActiveRecord)]->Hint;
  }
  // Brings the spare buffer behind the last record to the active row and shifts the rest down.
  // With 5 records and active row 2, buffer 5 goes to row 2 and the old rows 2 to 4 become 3 to 5.
  MoveBuffer(FRecordCount, FActiveRecord);
  TRecordBuffer& buf = *FBuffers[size_t(FActiveRecord)];
  InitRecord(buf);
  if (empty) {
    buf.Flag = bfBOF;
  } else {
    buf.Flag = bfInserted;
    // The new record takes the bookmark of the record it is inserted in front of, which marks its
    // place.
    buf.BookmarkId = oldId;
    buf.Hint = oldHint;
  }
  // When all rows are in use the last record drops out of the window, so the count stays.
  if (FRecordCount < FBufferCount) ++FRecordCount;
  FCurrentRecord = -1;
  FBOF = FEOF = false;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer& buf = *FBuffers[0];
  InitRecord(buf);
  // The new record is first the only one in the buffers and is marked as standing at the end;
  // GetPriorRecords then fills in stored records ahead of it.
  buf.Flag = bfEOF;
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = false;
  FEOF = false;
  GetPriorRecords();
  InternalLast();
  FCurrentRecord = -1;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::InternalPost() { CheckRequiredFields(); }

void TDataSet::CheckRequiredFields() {
  for (TField* f : FFields) {
    // Read-only fields are passed over, since the user could not fill them in. The control gets
    // the focus before the exception ends the post.
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseErrorMsg(this, SFieldRequired, f->DisplayName());
    }
  }
}

// Outside the edit modes this raises SNotEditing through UpdateRecord instead of returning
// quietly.
void TDataSet::Post() {
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  CallEvent(BeforePost);
  CheckOperation([this] { InternalPost(); }, OnPostError);
  // The old values are dropped only after InternalPost has succeeded. If it fails, the state and
  // the buffers stay, so the input can be corrected and posted again.
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync(TResyncMode());
  CallEvent(AfterPost);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  CallEvent(BeforeCancel);
  // Read before SetState changes it. Only a cancelled insert moves to another record, so only then
  // does AfterScroll follow.
  const bool wasInsert = FState == dsInsert;
  UpdateCursorPos();
  InternalCancel();
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync(TResyncMode());
  CallEvent(AfterCancel);
  if (wasInsert) CallEvent(AfterScroll);
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not stored yet, so deleting it means cancelling the insert.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  if (FRecordCount == 0) DatabaseErrorMsg(this, SDataSetEmpty);
  CheckCanModify();
  // Only the notification is sent, not CheckBrowseMode: posting a pending edit of a record that is
  // about to go would be pointless.
  DataEvent(deCheckBrowseMode, 0);
  CallEvent(BeforeDelete);
  CallEvent(BeforeScroll);
  UpdateCursorPos();
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  FCurrentRecord = -1;
  Resync(TResyncMode());
  CallEvent(AfterDelete);
  CallEvent(AfterScroll);
}

void TDataSet::ClearFields() {
  if (!IsEditModeState(FState)) DatabaseErrorMsg(this, SNotEditing);
  // Writes to the buffer without TField::SetData, so OnValidate and OnChange do not run, and one
  // deRecordChange stands for all fields.
  TRecordBuffer& buf = *FBuffers[size_t(FActiveRecord)];
  for (TField* f : FFields)
    if (f->FieldKind() == fkData && f->Slot() >= 0) buf.SetValue(f->Slot(), Variant::Null());
  GetCalcFields(buf);
  DataEvent(deRecordChange, 0);
}

// ---- notifications -------------------------------------------------------------

void TDataSet::RegisterDataSource(TDataSource* source) {
  // A source that registers twice is kept once and so gets each event once.
  if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end()) FDataSources.push_back(source);
}

void TDataSet::UnregisterDataSource(TDataSource* source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source), FDataSources.end());
}

void TDataSet::DataEvent(TDataEvent event, NativeInt info) {
  if (event == deFieldChange) {
    // For deFieldChange, info carries the address of the field itself.
    TField* field = reinterpret_cast<TField*>(info);
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) FModified = true;
    // Calculated and lookup fields are brought up to date before OnChange, so its handler reads
    // the new values.
    if (FAutoCalcFields && FState != dsSetKey && (FCalcFieldCount > 0 || FLookupFieldCount > 0)) {
      if (TRecordBuffer* buf = ActiveRecBuf()) GetCalcFields(*buf);
    }
    if (field->OnChange) field->OnChange(field);
  }
  // Passed on even while controls are disabled, since it is the news of that very change.
  if (event == deDisabledStateChange) {
    std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* s : sources) s->DataEvent(event, info);
    return;
  }
  if (!ControlsDisabled()) {
    std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* s : sources) s->DataEvent(event, info);
  } else if ((event == deUpdateState && FState == dsInactive) || event == deLayoutChange) {
    // Other events are lost while controls are disabled. A close or a layout change is remembered,
    // because a plain data refresh would not be enough for the controls afterwards.
    FEnableEvent = deLayoutChange;
  }
}

void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    // Only the outermost call records the state and resets the event; nested calls just count.
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
  if (FDisableCount == 1) DataEvent(deDisabledStateChange, 0);
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount != 0) return;
  DataEvent(deDisabledStateChange, 1);
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  // Closing and reopening between the two calls leaves the state at dsBrowse, so deUpdateState is
  // not sent, but the close has set FEnableEvent to deLayoutChange and the controls still follow.
  // Nothing is sent if the dataset was closed at either end.
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

bool TDataSet::IsLinkedTo(TDataSource* dataSource) const {
  // Follow the chain of master sources: a data source whose dataset is this
  // one, or is a detail of it, is linked to it.
  int guard = 0;
  // The limit of 64 steps ends the walk when master sources form a circle that this dataset is not
  // part of.
  while (dataSource && guard++ < 64) {
    TDataSet* ds = dataSource->DataSet();
    if (!ds) break;
    if (ds == this) return true;
    dataSource = ds->GetDataSource();
  }
  return false;
}

void TDataSet::InitFieldDefs() {
  if (Active()) return;
  InternalInitFieldDefs();
  FFieldDefs.SetUpdated(true);
}

// ---- filter settings -------------------------------------------------------------

void TDataSet::CompileFilter() {
  // The old expression goes first, so a text that fails to compile leaves none behind. Text of
  // blanks only counts as no filter.
  FFilterExpr.reset();
  if (!FFiltered || FFilterText.trimmed().isEmpty()) return;
  FFilterExpr = std::make_unique<TFilterExpression>(FFilterText, FFilterOptions);
}

// Applies a change of the filter settings to an open dataset; when the new
// filter can't be compiled or evaluated the old settings come back.
void TDataSet::ChangeFilter(const std::function<void()>& change, const std::function<void()>& undo) {
  // On a closed dataset the setting is only stored; DoOpen compiles the filter later.
  if (!Active()) {
    change();
    FFilterExpr.reset();
    return;
  }
  CheckBrowseMode();
  change();
  {
    // The guard covers compiling and FilterChanged. The last First runs after Release, so an error
    // there does not bring the old settings back.
    auto restoreOnFailure = ScopeExit([&] {
      undo();
      CompileFilter();
      FilterChanged();
      First();
    });
    CompileFilter();
    FilterChanged();
    restoreOnFailure.Release();
  }
  First();
}

template <typename T>
void TDataSet::SetFilterSetting(T& setting, const T& value) {
  if (value == setting) return;
  // With filtering off the setting cannot affect any record, so it is stored without moving the
  // cursor. SetFiltered compiles it when filtering is turned on.
  if (!FFiltered) {
    setting = value;
    FFilterExpr.reset();
    return;
  }
  const T old = setting;
  ChangeFilter([&] { setting = value; }, [&] { setting = old; });
}

void TDataSet::SetFilter(const String& value) { SetFilterSetting(FFilterText, value); }

void TDataSet::SetFiltered(bool value) {
  if (value == FFiltered) return;
  // The undo can use !value because the test above has shown that the old value was the opposite.
  ChangeFilter([&] { FFiltered = value; }, [&] { FFiltered = !value; });
}

void TDataSet::SetFilterOptions(TFilterOptions value) { SetFilterSetting(FFilterOptions, value); }

void TDataSet::SetOnFilterRecord(TFilterRecordEvent value) {
  if (!FFiltered || !Active()) {
    FOnFilterRecord = std::move(value);
    return;
  }
  TFilterRecordEvent old = FOnFilterRecord;
  ChangeFilter([&] { FOnFilterRecord = value; }, [&] { FOnFilterRecord = old; });
}

bool TDataSet::RecordPassesFilter(TRecordBuffer& buf) {
  if (!FFiltered) return true;
  if (!FFilterExpr && !FOnFilterRecord) return true;
  // Field reads in the expression and the handler must see the candidate record, not the active
  // one. Both members are put back on leaving, also after an exception, and no state event goes
  // out.
  TValueRestorer state(FState, dsFilter);
  TValueRestorer filterBuffer(FFilterBuffer, &buf);
  bool accept = true;
  if (FFilterExpr) accept = FFilterExpr->Evaluate(this);
  // The handler is asked only about records the expression let through. It gets accept as true, so
  // a handler that leaves it alone keeps the record.
  if (accept && FOnFilterRecord) FOnFilterRecord(this, accept);
  return accept;
}
