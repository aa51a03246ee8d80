// Axis grid: construction, the update and layout locks, the deferred layout,
// binding the columns to the dataset's fields, the data link's reactions,
// notifications, focus and streaming.
#include "grid/DBAxisGrid.h"

#include "controls/DataFunctions.h"
#include "controls/DynVars.h"
#include "controls/InplaceEdit.h"
#include "controls/LibraryBase.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/GridAxisBars.h"
#include "grid/GridConsts.h"
#include "grid/GridLineParams.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

#include <algorithm>

// The columns, column defaults and data link are not made here. Their factories are virtual, and a
// call from this constructor would reach this class's versions instead of a descendant's, so the
// accessors make them on first use.
TCustomDBAxisGridEh::TCustomDBAxisGridEh(TComponent* AOwner) : TCustomGridEh(AOwner) {
  FVisibleAxisBars = std::make_unique<TAxisBarsEhList>();
  SetRowCount(2);
  SetColCount(2);
  SetColor(clWindow);
  SetParentColor(false);
  FDummiFont = std::make_unique<TFont>();
  FDynProps = std::make_unique<TDynVarsEh>(this);
  FBorder = std::make_unique<TControlBorderEh>(this);
  // The line parameters are this grid's kind (the base constructor made its own).
  RecreateLookObjects();
}

TCustomDBAxisGridEh::~TCustomDBAxisGridEh() {
  // Sets csDestroying first, because Invalidate, EndUpdate and InternalLayout test it and do
  // nothing from here on.
  Destroying();
  // The source is detached while the columns still exist. The link may answer with LinkActive,
  // which calls AxisBars(), and after the reset below that call would make a new collection inside
  // a dying grid.
  if (FDataLink) FDataLink->SetDataSource(nullptr);
  FColCellParamsEh.reset();
  FAxisBars.reset();
  FColumnDefValues.reset();
  FVisibleAxisBars.reset();
  FDataLink.reset();
  FDynProps.reset();
  FBorder.reset();
}

// ---- owned objects ---------------------------------------------------------------

TGridAxisBarsEh* TCustomDBAxisGridEh::AxisBars() const {
  // Made on demand even from const methods, hence the mutable field and the cast. Code that must
  // not create a collection as a side effect, such as Notification, tests FAxisBars itself.
  if (!FAxisBars) FAxisBars = const_cast<TCustomDBAxisGridEh*>(this)->CreateAxisBars();
  return FAxisBars.get();
}

void TCustomDBAxisGridEh::SetAxisBars(TGridAxisBarsEh* Value) { AxisBars()->Assign(Value); }

// Only an empty collection is dropped. Once it holds columns, both it and the defaults object stay
// as they are, so a descendant has to call this before it adds any.
void TCustomDBAxisGridEh::RecreateAxisBarObjects() {
  if (FAxisBars && FAxisBars->Count() == 0) FAxisBars.reset();
  if (FAxisBars) return;
  FVisibleAxisBars->Clear();
  FColumnDefValues.reset();
}

TAxisBarDefValuesEh* TCustomDBAxisGridEh::AxisBarDefValues() const {
  if (!FColumnDefValues) FColumnDefValues = const_cast<TCustomDBAxisGridEh*>(this)->CreateAxisBarDefValues();
  return FColumnDefValues.get();
}

void TCustomDBAxisGridEh::SetAxisBarDefValues(TAxisBarDefValuesEh* Value) { AxisBarDefValues()->Assign(Value); }

TAxisGridDataLinkEh* TCustomDBAxisGridEh::DataLink() const {
  // Only this accessor creates the link. DataSource, FieldCount, Fields and DataSetActive read
  // FDataLink directly and give an empty answer when there is none, so merely asking about the
  // data does not build a link.
  if (!FDataLink) FDataLink = const_cast<TCustomDBAxisGridEh*>(this)->CreateDataLink();
  return FDataLink.get();
}

void TCustomDBAxisGridEh::SetBorder(TControlBorderEh* Value) { FBorder->Assign(Value); }

void TCustomDBAxisGridEh::SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }

std::unique_ptr<TGridAxisBarsEh> TCustomDBAxisGridEh::CreateAxisBars() {
  return std::make_unique<TGridAxisBarsEh>(this, TAxisBarEh::StaticClass());
}

std::unique_ptr<TAxisBarDefValuesEh> TCustomDBAxisGridEh::CreateAxisBarDefValues() {
  return std::make_unique<TAxisBarDefValuesEh>(this);
}

std::unique_ptr<TAxisGridDataLinkEh> TCustomDBAxisGridEh::CreateDataLink() {
  return std::make_unique<TAxisGridDataLinkEh>(this);
}

TAxisColCellParamsEh* TCustomDBAxisGridEh::GetColCellParamsEh() {
  if (!FColCellParamsEh) FColCellParamsEh = CreateColCellParamsEh();
  return FColCellParamsEh.get();
}

std::unique_ptr<TAxisColCellParamsEh> TCustomDBAxisGridEh::CreateColCellParamsEh() {
  return std::make_unique<TAxisColCellParamsEh>();
}

std::unique_ptr<TGridLineColorsEh> TCustomDBAxisGridEh::CreateGridLineColors() {
  return std::make_unique<TDBAxisGridLineParamsEh>(this);
}

// ---- data ------------------------------------------------------------------------

TDataSource* TCustomDBAxisGridEh::DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

void TCustomDBAxisGridEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  const TComponentState state = ComponentState();
  // At run time, and while a form is being read, ownership on the side plays no part: the source
  // is linked and nothing is freed.
  if (!state.Contains(csDesigning) || state.Contains(csLoading)) {
    DataLink()->SetDataSource(Value);
    // Asks the source to report its destruction, which arrives in Notification with opRemove and
    // unlinks it.
    if (Value) Value->FreeNotification(this);
    return;
  }
  // A source owned by no grid is an ordinary one.
  auto* owned = dynamic_cast<ISideOwnedComponentEh*>(Value);
  if (owned && !owned->SideOwner()) owned = nullptr;
  TDataSource* old = DataSource();
  auto* oldOwned = dynamic_cast<ISideOwnedComponentEh*>(old);
  // The old source is a candidate for freeing only if this very grid owns it on the side; one
  // owned by another grid, or by none, is left alone.
  TDataSource* toFree = oldOwned && oldOwned->IsSideOwnedBy(this) ? old : nullptr;
  if (toFree && !state.Contains(csDestroying)) {
    const String text = "Component \"" + toFree->Name() + "\" belongs to \"" + Name() +
                        "\"and will be deleted if DataSource property is assigned by a new component or nil.\r\n"
                        "Do you want to assign new component to the DataSource property and delete \"" +
                        toFree->Name() + "\" ?";
    if (MessageDlg(text, mtConfirmation, mbYesNo) != mrYes) {
      if (owned) delete Value;
      return;
    }
  }
  {
    // A new side-owned source goes with the assignment that failed.
    auto freeNew = ScopeExit([&] {
      if (owned) delete Value;
    });
    DataLink()->SetDataSource(Value);
    // The link has accepted the source, so the guard must no longer delete it.
    freeNew.Release();
  }
  if (Value) Value->FreeNotification(this);
  if (owned) owned->SetSideOwner(this);
  // Comes last, when the link already points at the new source and nothing here uses the old one.
  // With no owned source toFree is null and the delete does nothing.
  delete toFree;
}

bool TCustomDBAxisGridEh::IsSideParentableForProperty(const String& PropertyName) {
  return PropertyName == QLatin1String("DataSource");
}

bool TCustomDBAxisGridEh::CanSideOwnClass(TClass ComponentClass) {
  return ComponentClass && ComponentClass->InheritsFrom(TDataSource::StaticClass());
}

int TCustomDBAxisGridEh::FieldCount() const { return FDataLink ? FDataLink->FieldCount() : 0; }

TField* TCustomDBAxisGridEh::Fields(int FieldIndex) const {
  return FDataLink ? FDataLink->GetFields(FieldIndex) : nullptr;
}

bool TCustomDBAxisGridEh::ValidFieldIndex(int FieldIndex) const {
  return FDataLink && FDataLink->GetMappedIndex(FieldIndex) >= 0;
}

TAxisBarEh* TCustomDBAxisGridEh::FindFieldColumn(const String& FieldName) const {
  TGridAxisBarsEh* bars = AxisBars();
  for (int i = 0; i < bars->Count(); ++i)
    if (bars->Items(i)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0) return bars->Items(i);
  return nullptr;
}

TAxisBarEh* TCustomDBAxisGridEh::FieldAxisBars(const String& FieldName) const {
  TAxisBarEh* bar = FindFieldColumn(FieldName);
  if (!bar) RaiseMsg<EInvalidGridOperationEh>(SFieldNameNotFound, FieldName);
  return bar;
}

bool TCustomDBAxisGridEh::DataSetActive() const {
  return FDataLink && FDataLink->Active() && FDataLink->DataSet() && FDataLink->DataSet()->Active();
}

// An index of -1 (nothing selected) or one past the last column gives nullptr.
TField* TCustomDBAxisGridEh::SelectedField() {
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  return index >= 0 && index < bars->Count() ? bars->Items(index)->GetField() : nullptr;
}

// Selects the first column bound to the field. A null field, or one that no column shows, leaves
// the selection unchanged. The base SetSelectedIndex raises, so this works only where a descendant
// overrides it.
void TCustomDBAxisGridEh::SetSelectedField(TField* Value) {
  if (!Value) return;
  TGridAxisBarsEh* bars = AxisBars();
  for (int i = 0; i < bars->Count(); ++i)
    if (bars->Items(i)->GetField() == Value) {
      SetSelectedIndex(i);
      return;
    }
}

void TCustomDBAxisGridEh::SetSelectedIndex(int) { RaiseMsg<Exception>(SSetSelectedIndexNotRealized); }

// Appends to FieldList without clearing it, and includes the fields that are not visible. With no
// dataset the list stays as the caller passed it.
void TCustomDBAxisGridEh::GetDatasetFieldList(std::vector<TField*>& FieldList) {
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!ds) return;
  for (int i = 0; i < ds->FieldCount(); ++i) FieldList.push_back(ds->Fields()[i]);
}

// The base ignores the column and answers with the current cell.
void TCustomDBAxisGridEh::GetColRowForAxisCol(TAxisBarEh*, int& ACol, int& ARow) {
  ACol = Col();
  ARow = Row();
}

// ---- settings ----------------------------------------------------------------------

void TCustomDBAxisGridEh::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Invalidate();
  // During loading the columns may not have been read yet; Loaded asks for a layout afterwards.
  if (!ComponentState().Contains(csLoading)) {
    SetColumnAttributes();
    DataChanged();
  }
}

void TCustomDBAxisGridEh::SetAllowedOperations(TDBGridEhAllowedOperations Value) {
  if (FAllowedOperations == Value) return;
  FAllowedOperations = Value;
  if (!IsDestroyingGrid()) {
    // Lays out as the dataset would ask it.
    const bool was = FLayoutFromDataset;
    const auto restore = ScopeExit([&] { FLayoutFromDataset = was; });
    FLayoutFromDataset = true;
    LayoutChanged();
  }
}

String TCustomDBAxisGridEh::AxisColumnsStorePropertyName() { return RtlMsg(SColumnsStorePropertyName); }

// Title fonts belong to descendants that have titles: here both the setter and the getter raise,
// so such a descendant must override the two together.
void TCustomDBAxisGridEh::SetTitleFont(TFont*) { RaiseMsg<Exception>(SSetTitleFontNotRealized); }

TFont* TCustomDBAxisGridEh::GetTitleFont() { RaiseMsg<Exception>(SGetTitleFontNotRealized); }

TColor TCustomDBAxisGridEh::GetSelectionInactiveColor() { return ColorToGray(clHighlight); }

String TCustomDBAxisGridEh::GetEditText(int, int) { return RtlMsg(SEditTextNotRealized); }

String TCustomDBAxisGridEh::GetEditMask(int, int) { return RtlMsg(SEditTextNotRealized); }

bool TCustomDBAxisGridEh::InplaceEditorVisible() { return InplaceEditor() && InplaceEditor()->Visible(); }

void TCustomDBAxisGridEh::GetMouseDownInfo(TPoint& Pos, LongWord& Time) {
  Pos = FDownMousePos;
  // The press was stored in client coordinates and is handed out in screen coordinates, which
  // needs a window handle.
  if (HandleAllocated()) ::ClientToScreen(Handle(), Pos);
  Time = FDownMouseMessageTime;
  // Reading the time uses it up: a second call for the same press gets 0, while the position stays
  // available.
  FDownMouseMessageTime = 0;
}

// ---- locks and layout ----------------------------------------------------------------

void TCustomDBAxisGridEh::BeginUpdate() {
  // Only the outermost call clears the request flag; a nested one must keep a request already
  // noted under the outer lock.
  if (FUpdateLock == 0) FLayoutChangedInUpdateLock = false;
  ++FUpdateLock;
}

void TCustomDBAxisGridEh::EndUpdate() {
  if (FUpdateLock > 0) --FUpdateLock;
  // With two BeginUpdate calls and one LayoutChanged, the first EndUpdate takes the count from 2
  // to 1 and does nothing, and the second reaches 0 and lays out once. LayoutChanged has to come
  // after the decrement, since AcquireLayoutLock refuses while the count is above 0.
  if (FUpdateLock == 0 && FLayoutChangedInUpdateLock && !IsDestroyingGrid()) {
    FLayoutChangedInUpdateLock = false;
    LayoutChanged();
  }
}

// Holds the update lock as well, so a LayoutChanged raised by a column change is only noted. The
// collection is locked once, by the outermost call, and EndLayout or CancelLayout must release it.
void TCustomDBAxisGridEh::BeginLayout() {
  BeginUpdate();
  if (FLayoutLock == 0) AxisBars()->BeginUpdate();
  ++FLayoutLock;
}

void TCustomDBAxisGridEh::EndLayout() {
  // An unmatched call is ignored, so the counters do not go below zero.
  if (FLayoutLock == 0) return;
  // Each step runs even when the one before raises; the first error passes on.
  const auto release = ScopeExit([&] {
    // Guards run in reverse order of declaration, so this one follows the collection guard below.
    // The layout count must fall before EndUpdate, which may start a new layout and needs both
    // counters at 0 for it.
    if (FLayoutLock > 0) --FLayoutLock;
    EndUpdate();
    UpdateBoundaries();
  });
  const auto collection = ScopeExit([&] {
    if (FLayoutLock == 1) {
      AxisBars()->EndUpdate();
      // Cleared after the collection's EndUpdate, so requests raised by the layout itself or by
      // unlocking the columns count as done and do not start a second pass.
      FLayoutChangedInUpdateLock = false;
    }
  });
  // Nested calls only count down. The outermost one lays out at once, even if some caller still
  // holds a BeginUpdate of its own.
  if (FLayoutLock == 1) InternalLayout();
}

// Mirrors EndLayout but does not call InternalLayout itself. A LayoutChanged noted while the lock
// was held still runs if this EndUpdate is the last one.
void TCustomDBAxisGridEh::CancelLayout() {
  if (FLayoutLock == 0) return;
  if (FLayoutLock == 1) AxisBars()->EndUpdate();
  --FLayoutLock;
  EndUpdate();
}

// Fails if either lock is held, even by the same caller. After true the caller owes exactly one
// EndLayout, CancelLayout or DeferLayout.
bool TCustomDBAxisGridEh::AcquireLayoutLock() {
  if (FUpdateLock != 0 || FLayoutLock != 0) return false;
  BeginLayout();
  return true;
}

void TCustomDBAxisGridEh::LayoutChanged() {
  if (AcquireLayoutLock())
    EndLayout();
  else if (FUpdateLock > 0)
    FLayoutChangedInUpdateLock = true;
}

void TCustomDBAxisGridEh::DeferLayout() {
  if (HandleAllocated()) {
    TMsg queued;
    // Looks without removing, so any number of calls before the queue is handled leave a single
    // message.
    if (!PeekMessage(queued, Handle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_NOREMOVE))
      PostMessage(Handle(), CM_DEFERLAYOUT, WPARAM(GetRestoreStateControl()), 0);
  }
  // Only the lock this caller took goes; another caller's stays as it is.
  CancelLayout();
}

void TCustomDBAxisGridEh::CMDeferLayout(TMessage&) {
  if (AcquireLayoutLock())
    EndLayout();
  else
    // A lock is held: its last EndUpdate lays out (a running layout covers
    // it); the counters are left alone.
    FLayoutChangedInUpdateLock = true;
}

void TCustomDBAxisGridEh::InternalLayout() {
  const TComponentState state = ComponentState();
  // A grid being read or destroyed is not laid out, and such a call is not counted in
  // FLayoutCount.
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  ++FLayoutCount;
  if (HandleAllocated()) {
    TMsg queued;
    // This pass does the work of a deferred layout still in the queue, so that message is taken
    // out.
    PeekMessage(queued, Handle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_REMOVE);
  }
  LockPaint();
  const auto unlock = ScopeExit([&] { UnlockPaint(); });
  TGridAxisBarsEh* bars = AxisBars();
  TAxisGridDataLinkEh* link = DataLink();

  // Columns of the default layout mixed into customised ones go.
  bool seenDefault = false;
  // Looks for a stored column that follows a default one. With stored flags no, yes, no, the
  // second column triggers the cleanup and only it remains; with yes, no nothing is removed.
  for (int i = 0; i < bars->Count(); ++i) {
    if (!bars->Items(i)->Stored()) {
      seenDefault = true;
    } else if (seenDefault) {
      for (int j = bars->Count() - 1; j >= 0; --j)
        if (!bars->Items(j)->Stored()) delete bars->Items(j);
      break;
    }
  }

  // The map is rebuilt on each pass before any column is matched to it, since the steps below
  // compare the columns' fields with its entries.
  link->ClearMapping();
  if (link->Active()) DefineFieldMap();

  if (bars->State() == csCustomized) {
    // Fields the dataset creates for itself exist only while it is open, so after closing the
    // customised columns drop their pointers; in the other cases each column looks its field up
    // again.
    const bool clear = !link->Active() && link->DefaultFields();
    for (int i = 0; i < bars->Count(); ++i) {
      if (clear)
        bars->Items(i)->SetField(nullptr);
      else
        bars->Items(i)->BindField();
    }
  } else {
    if (link->Active() || !link->DefaultFields()) {
      // Removes columns that have no field or whose field is no longer in the map. It walks
      // backwards because a deletion shifts the indexes after it.
      for (int i = bars->Count() - 1; i >= 0; --i) {
        TField* f = bars->Items(i)->BoundField();
        bool mapped = false;
        if (f)
          for (int k = 0; k < link->FieldCount() && !mapped; ++k) mapped = link->GetFields(k) == f;
        if (!mapped) delete bars->Items(i);
      }
    } else {
      bars->Clear();
    }
    if (bars->IndexSeenPassthrough()) {
      int n = link->FieldCount();
      // With no fields and no columns, one pass of the loop still makes an empty column, so the
      // grid is not left without any.
      if (n == 0 && bars->Count() == 0) n = 1;
      for (int i = 0; i < n; ++i) {
        TField* f = link->GetFields(i);
        TAxisBarEh* bar = nullptr;
        if (f) {
          // Positions before i are already settled, so the search starts at i. For a map of A, B,
          // C and columns A, C, step 1 finds no column for B, makes one and moves it to index 1,
          // ahead of C; step 2 then finds C in place.
          for (int j = i; j < bars->Count() && !bar; ++j)
            if (bars->Items(j)->BoundField() == f) bar = bars->Items(j);
          if (!bar) {
            bar = bars->InternalAdd();
            bar->SetField(f);
          }
        } else {
          // A map entry without a field gets an empty column to hold its position. The unbound
          // columns of the previous layout were deleted above, so these do not pile up.
          bar = bars->InternalAdd();
        }
        if (bar->Index() != i) bar->SetIndex(i);
      }
    } else if (!bars->CheckAxisBarsToFieldsNoOrders()) {
      // The columns no longer match the fields: all are rebuilt in map order, skipping entries
      // without a field. When the check passes, the columns keep the order they have.
      bars->Clear();
      for (int i = 0; i < link->FieldCount(); ++i)
        if (TField* f = link->GetFields(i)) bars->InternalAdd()->SetField(f);
    } else if (bars->Count() == 0) {
      bars->Add();
    }
  }
  // Columns may have been deleted above, so the list must not keep pointers to them.
  FVisibleAxisBars->Clear();
}

// InternalLayout calls this just after ClearMapping and only while the link is active; the default
// branch relies on that when it uses the link's dataset without a null check.
void TCustomDBAxisGridEh::DefineFieldMap() {
  TAxisGridDataLinkEh* link = DataLink();
  TGridAxisBarsEh* bars = AxisBars();
  if (bars->State() == csCustomized) {
    link->SetSparseMap(true);
    // One entry per column, in column order, whether or not the dataset has a field of that name.
    for (int i = 0; i < bars->Count(); ++i) link->AddMapping(bars->Items(i)->FieldName());
  } else {
    link->SetSparseMap(false);
    TDataSet* ds = link->DataSet();
    for (int i = 0; i < ds->FieldCount(); ++i) {
      TField* f = ds->Fields()[i];
      // Hidden fields get no entry, and therefore no column in the default layout.
      if (f->Visible()) link->AddMapping(f->FieldName());
    }
  }
}

// ---- the link's notifications ------------------------------------------------------

void TCustomDBAxisGridEh::LinkActive(bool Value) {
  // The editor goes before the layout, which may delete or rebind the column it is editing; it
  // comes back only after the columns are bound again.
  if (!Value) HideEditor();
  LayoutChanged();
  if (Value && CanEditorMode()) ShowEditor();
  if (!ComponentState().Contains(csLoading)) AxisBars()->ActiveChanged();
}

void TCustomDBAxisGridEh::DataLinkActive(bool Value) { LinkActive(Value); }
void TCustomDBAxisGridEh::DataLinkChanged() { DataChanged(); }
void TCustomDBAxisGridEh::DataLinkScrolled(int Distance) { Scroll(Distance); }
void TCustomDBAxisGridEh::DataLinkEditingChanged() { EditingChanged(); }
void TCustomDBAxisGridEh::DataLinkFieldChanged(TField* Field) { RecordChanged(Field); }

void TCustomDBAxisGridEh::DataLinkLayoutChanged() {
  const bool was = FLayoutFromDataset;
  // Restores the previous value instead of false, so a call made inside another dataset-driven
  // layout does not end that state early.
  const auto restore = ScopeExit([&] { FLayoutFromDataset = was; });
  FLayoutFromDataset = true;
  LayoutChanged();
}

// ---- notifications -----------------------------------------------------------------

void TCustomDBAxisGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGridEh::Notification(AComponent, Operation);
  // FAxisBars is tested directly because AxisBars() would create a collection just to search it.
  // Before there are columns there is nothing to release here.
  if (Operation != opRemove || !FAxisBars) return;
  TGridAxisBarsEh* bars = FAxisBars.get();
  // The component is being destroyed: only its address is compared.
  for (int i = 0; i < bars->Count(); ++i) {
    TAxisBarEh* bar = bars->Items(i);
    if (static_cast<TComponent*>(bar->PopupMenu()) == AComponent) bar->SetPopupMenu(nullptr);
    if (static_cast<TComponent*>(bar->Title()->PopupMenu()) == AComponent) bar->Title()->SetPopupMenu(nullptr);
    if (static_cast<TComponent*>(bar->ImageList()) == AComponent) bar->SetImageList(nullptr);
    if (static_cast<TComponent*>(bar->DropDownBox()->ListSource()) == AComponent)
      bar->DropDownBox()->ForgetListSource();
  }
  // Unlinks a source that is going away; calling DataSource() does not create a link.
  if (FDataLink && static_cast<TComponent*>(DataSource()) == AComponent) SetDataSource(nullptr);
  if (!FDataLink || IsDestroyingGrid()) return;
  bool uses = false;
  // Checks first whether any column holds the component, so that the removal of an unrelated one
  // causes no layout.
  for (int i = 0; i < bars->Count() && !uses; ++i)
    uses = static_cast<TComponent*>(bars->Items(i)->BoundField()) == AComponent;
  if (!uses) return;
  // Every column holding the field lets it go at once; only the layout
  // waits while the dataset's controls are disabled.
  BeginLayout();
  // Runs after the loop below, also when it raises. Either branch gives back the one lock taken
  // above: DeferLayout through CancelLayout, EndLayout by laying out now.
  const auto ended = ScopeExit([&] {
    TDataSet* ds = FDataLink->DataSet();
    if (!ds || ds->ControlsDisabled())
      DeferLayout();
    else
      EndLayout();
  });
  for (int i = 0; i < bars->Count(); ++i)
    if (static_cast<TComponent*>(bars->Items(i)->BoundField()) == AComponent) bars->Items(i)->SetField(nullptr);
}

// ---- focus and messages ---------------------------------------------------------------

bool TCustomDBAxisGridEh::AcquireFocus() {
  auto focused = [&] {
    return Focused() || (InplaceEditor() && InplaceEditor()->HandleAllocated() && InplaceEditor()->Focused());
  };
  if (focused() || !AcquireFocusOnMouse() || !CanFocus()) return true;
  SetFocus();
  return focused();
}

bool TCustomDBAxisGridEh::IsSelectionActive() {
  if (!HandleAllocated()) return false;
  HWND focus = GetFocus();
  // Focus in a child window, such as the in-place editor, counts as the grid's own.
  return focus && (focus == Handle() || IsChild(Handle(), focus));
}

void TCustomDBAxisGridEh::SelectionActiveChanged() {
  InvalidateFocusLook();
  FSelectionActive = IsSelectionActive();
}

void TCustomDBAxisGridEh::DoEnter() {
  TCustomGridEh::DoEnter();
  SelectionActiveChanged();
}

void TCustomDBAxisGridEh::DoExit() {
  TCustomGridEh::DoExit();
  SelectionActiveChanged();
}

void TCustomDBAxisGridEh::WMSetFocus(TMessage& Message) {
  TCustomGridEh::WMSetFocus(Message);
  // Focus can move between the grid and its editor without changing the answer. Comparing it with
  // the stored state avoids a needless repaint.
  if (IsSelectionActive() != FSelectionActive) SelectionActiveChanged();
}

void TCustomDBAxisGridEh::WMKillFocus(TMessage& Message) {
  TCustomGridEh::WMKillFocus(Message);
  if (IsSelectionActive() != FSelectionActive) SelectionActiveChanged();
}

void TCustomDBAxisGridEh::CMWantSpecialKey(TMessage& Message) {
  TCustomGridEh::CMWantSpecialKey(Message);
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  // A nonzero result claims the key for the grid, so while the record has unsaved changes Escape
  // reaches it and does not press the form's cancel button.
  if (Message.CharCode() == VK_ESCAPE && ds && ds->Modified()) Message.Result = 1;
}

void TCustomDBAxisGridEh::CMFontChanged(TMessage& Message) {
  TCustomGridEh::CMFontChanged(Message);
  // Each font refresh may ask for a layout; under the lock they all end in a single one, after
  // every column and title has its new font.
  BeginLayout();
  const auto done = ScopeExit([&] { EndLayout(); });
  TGridAxisBarsEh* bars = AxisBars();
  for (int i = 0; i < bars->Count(); ++i) {
    bars->Items(i)->RefreshDefaultFont();
    bars->Items(i)->Title()->RefreshDefaultFont();
  }
}

void TCustomDBAxisGridEh::CMSysColorChange(TMessage& Message) {
  TCustomGridEh::CMSysColorChange(Message);
  ClearButtonsBitmapCache();
}

void TCustomDBAxisGridEh::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DEFERLAYOUT) {
    CMDeferLayout(Message);
    // The message is private to this grid, so it does not go on to the base class.
    return;
  }
  TCustomGridEh::WndProc(Message);
  // Painted after the base has handled the message, so the border lies on top of its frame. LParam
  // is read as a TCanvas pointer, so a sender of this message must put one there.
  if (Message.Msg == WM_NCPAINT && FBorder->ExtendedDraw() && !ControlStyle().Contains(csOverrideStylePaint))
    DrawBorder(reinterpret_cast<TCanvas*>(Message.LParam));
}

void TCustomDBAxisGridEh::CreateWnd() {
  {
    // Layout requests raised while the window is being made wait until the end of this block, when
    // the handle exists.
    BeginUpdate();
    const auto done = ScopeExit([&] { EndUpdate(); });
    TCustomGridEh::CreateWnd();
  }
  SetInplaceEditorButtonWidth(Flat() ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL));
}

void TCustomDBAxisGridEh::FlatChanged() {
  TCustomGridEh::FlatChanged();
  FInterlinear = Flat() ? 2 : 4;
}

void TCustomDBAxisGridEh::RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY) {
  TCustomGridEh::RolPosChanged(OldRowPosX, OldRowPosY);
  // The box of edit buttons lies over the current cell, so it must follow both scrolling and, in
  // CurrentCellMoved, a change of cell.
  UpdateEditButtonsBox();
}

void TCustomDBAxisGridEh::CurrentCellMoved(TGridCoord OldCurCell) {
  TCustomGridEh::CurrentCellMoved(OldCurCell);
  UpdateEditButtonsBox();
}

void TCustomDBAxisGridEh::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

// ---- painting helpers ------------------------------------------------------------------

void TCustomDBAxisGridEh::Invalidate() {
  if (IsDestroyingGrid()) return;
  TCustomGridEh::Invalidate();
  // Child controls are invalidated one by one, as the base call is made for the grid itself.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TCustomDBAxisGridEh::InvalidateGridRect(const TGridRect& ARect) {
  if (!HandleAllocated()) return;
  const TRect r = BoxRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  ::InvalidateRect(Handle(), &r, false);
}

bool TCustomDBAxisGridEh::IsMouseInRect(const TRect& ARect) {
  if (!HandleAllocated()) return false;
  TPoint p = SafeGetMouseCursorPos();
  ::ScreenToClient(Handle(), p);
  // The right and bottom edges are outside: for a rectangle from 0 to 10, position 9 is in and 10
  // is not. Neighbouring cells therefore never both claim the cursor.
  return ARect.Left <= p.X && p.X < ARect.Right && ARect.Top <= p.Y && p.Y < ARect.Bottom;
}

bool TCustomDBAxisGridEh::IsDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType) {
  bool draw = false, extent = false;
  TColor color = clNone;
  // The colour and extent are also worked out by this call but dropped; only the yes or no is
  // wanted.
  CheckDrawCellBorder(ACol, ARow, BorderType, draw, color, extent);
  return draw;
}

// ---- timer 1 -------------------------------------------------------------------------------

void TCustomDBAxisGridEh::ResetTimer(unsigned Interval) {
  // Calling again with the interval already running leaves the timer alone, so frequent calls do
  // not keep postponing the next tick. With 50 running, 50 changes nothing, while 20 stops the
  // timer and starts it anew.
  if (!FTimerActive) {
    if (HandleAllocated()) SetTimer(Handle(), 1, Interval);
    FTimerInterval = int(Interval);
  } else if (int(Interval) != FTimerInterval) {
    StopTimer();
    if (HandleAllocated()) SetTimer(Handle(), 1, Interval);
    FTimerInterval = int(Interval);
  }
  FTimerActive = true;
}

void TCustomDBAxisGridEh::StopTimer() {
  if (!FTimerActive) return;
  if (HandleAllocated()) KillTimer(Handle(), 1);
  FTimerActive = false;
  FTimerInterval = -1;
}

// ---- streaming --------------------------------------------------------------------------

void TCustomDBAxisGridEh::Loaded() {
  TCustomGridEh::Loaded();
  // Layouts asked for during reading returned early because of csLoading. The base Loaded has
  // ended that state, so this is the first that can act on the columns read.
  LayoutChanged();
  // A layout once the form is whole (no lock is taken here to release).
  if (HandleAllocated()) {
    TMsg queued;
    if (!PeekMessage(queued, Handle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_NOREMOVE))
      PostMessage(Handle(), CM_DEFERLAYOUT, 0, 0);
  }
}

void TCustomDBAxisGridEh::DefineProperties(TFiler* Filer) {
  TCustomGridEh::DefineProperties(Filer);
  // Default columns are made again from the dataset's fields at each layout, so only customised
  // ones need storing.
  bool write = AxisBars()->State() == csCustomized;
  if (auto* ancestor = dynamic_cast<TCustomDBAxisGridEh*>(Filer->Ancestor()))
    write =
        ancestor->AxisBars()->State() != AxisBars()->State() || AxisBars()->Count() != ancestor->AxisBars()->Count();
  Filer->DefineProperty(
      AxisColumnsStorePropertyName(), [this](TReader* R) { ReadColumns(R); }, [this](TWriter* W) { WriteColumns(W); },
      write);
}

void TCustomDBAxisGridEh::ReadColumns(TReader* Reader) {
  // Columns already present, such as those from an ancestor form, are dropped, so the stored
  // collection replaces them.
  AxisBars()->Clear();
  Reader->ReadCollection(AxisBars());
}

void TCustomDBAxisGridEh::WriteColumns(TWriter* Writer) { Writer->WriteCollection(AxisBars()); }

RTL_CLASS_IMPL(TCustomDBAxisGridEh)
