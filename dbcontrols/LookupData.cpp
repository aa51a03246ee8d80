/*
 * Resolves a grid column's lookup: takes the key of the grid's current record, finds that key in a
 * second dataset and returns the display field's value. UpdateDataFields resolves the grid side,
 * then the list side through UpdateListFieldsFrom, and reports the state to the column; events of
 * the two links start this again. FLookupInDataField chooses whether the definition comes from the
 * column's own lookup field or from the names set here. GetLookupValue answers from the cache, or
 * from the list dataset when caching is off or a fill is waiting.
 */
#include "dbcontrols/LookupData.h"

#include "platform/data/DBConsts.h"

#include "dbcontrols/DBControlsConsts.h"
#include "platform/rtl/ScopeGuard.h"

// ---- links -------------------------------------------------------------------

void TDataSourceLinkEh::ActiveChanged() { FLookupData->ActiveChanged(); }
void TDataSourceLinkEh::LayoutChanged() { FLookupData->UpdateDataFields(); }
void TDataSourceLinkEh::DataSetChanged() { FLookupData->DataChanged(); }

TListSourceLinkEh::TListSourceLinkEh(TDBLookupDataEh* ALookupData) : FLookupData(ALookupData) {
  SetVisualControl(true);
}

void TListSourceLinkEh::ActiveChanged() { FLookupData->UpdateListFields(); }
void TListSourceLinkEh::LayoutChanged() { FLookupData->UpdateListFields(); }

void TListSourceLinkEh::DataSetChanged() { FLookupData->ListLinkDataSetChanged(); }

// ---- TDBLookupDataEh ---------------------------------------------------------

TDBLookupDataEh::TDBLookupDataEh(TCollectionItem* AAxisBar)
    : FAxisBar(AAxisBar),
      FInternalLookupSource(std::make_unique<TDataSource>(nullptr)),
      FDataLink(std::make_unique<TDataSourceLinkEh>(this)),
      FLookupLink(std::make_unique<TListSourceLinkEh>(this)),
      FLookupListCache(std::make_unique<TLookupListEh>()),
      FNotifier(std::make_unique<TFreeNotifierEh>([this](TComponent* C) { Forget(C); })) {
  FInternalLookupSource->SetName(QStringLiteral("FInternalLookupSource"));
  // The list link stays on this private source; another lookup dataset is set on the source, not
  // on the link.
  FLookupLink->SetDataSource(FInternalLookupSource.get());
}

TDBLookupDataEh::~TDBLookupDataEh() {
  // The links leave their sources before anything else goes, so that no
  // notification reaches a half-destroyed object.
  FLookupLink.reset();
  FDataLink.reset();
  FNotifier.reset();
  FInternalLookupSource.reset();
}

ILookupColumnEh* TDBLookupDataEh::Column() const { return dynamic_cast<ILookupColumnEh*>(FAxisBar); }

TField* TDBLookupDataEh::ColumnField() const {
  ILookupColumnEh* c = Column();
  return c ? c->GetField() : nullptr;
}

TComponent* TDBLookupDataEh::Grid() const {
  ILookupColumnEh* c = Column();
  return c ? c->GetGrid() : nullptr;
}

TDataSource* TDBLookupDataEh::GridDataSource() const {
  ILookupColumnEh* c = Column();
  return c ? c->GetGridDataSource() : nullptr;
}

// Non-null only while the column's field defines the lookup. The getters of the names and the
// dataset then read that field, and the values stored here stay untouched behind it.
TField* TDBLookupDataEh::LookupField() const { return FLookupInDataField ? ColumnField() : nullptr; }

void TDBLookupDataEh::Forget(TComponent* Removed) {
  if (Removed == FLookupDataSet) FLookupDataSet = nullptr;
}

// ---- settings ----------------------------------------------------------------

void TDBLookupDataEh::CheckNotLookup() const {
  // A value stored now would have no effect while the field defines the lookup, so the setters
  // raise, even for an unchanged value.
  if (FLookupInDataField) DatabaseError(RtlMsg(SPropDefByLookup));
  if (FDataLink->DataSourceFixed()) DatabaseError(RtlMsg(SDataSourceFixed));
}

String TDBLookupDataEh::KeyFieldNames() const {
  if (TField* f = LookupField()) return f->KeyFields();
  return FKeyFieldNames;
}

void TDBLookupDataEh::SetKeyFieldNames(const String& Value) {
  CheckNotLookup();
  if (Value == FKeyFieldNames) return;
  FKeyFieldNames = Value;
  UpdateDataFields();
}

TDataSet* TDBLookupDataEh::LookupDataSet() const {
  if (TField* f = LookupField()) return f->LookupDataSet();
  return FLookupDataSet;
}

void TDBLookupDataEh::SetLookupDataSet(TDataSet* Value) {
  CheckNotLookup();
  if (Value == FLookupDataSet) return;
  FLookupDataSet = Value;
  FNotifier->SetWatched({FLookupDataSet});
  if (Value && Grid()) Value->FreeNotification(Grid());
  UpdateListLinkDataSource();
}

String TDBLookupDataEh::LookupDisplayFieldName() const {
  if (TField* f = LookupField()) return f->LookupResultField();
  return FLookupDisplayFieldName;
}

void TDBLookupDataEh::SetLookupDisplayFieldName(const String& Value) {
  CheckNotLookup();
  if (Value == FLookupDisplayFieldName) return;
  FLookupDisplayFieldName = Value;
  UpdateListFields();
}

String TDBLookupDataEh::LookupKeyFieldNames() const {
  if (TField* f = LookupField()) return f->LookupKeyFields();
  return FLookupKeyFieldNames;
}

void TDBLookupDataEh::SetLookupKeyFieldNames(const String& Value) {
  CheckNotLookup();
  if (Value == FLookupKeyFieldNames) return;
  FLookupKeyFieldNames = Value;
  UpdateListFields();
}

void TDBLookupDataEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDBLookupDataEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Reading through the getters copies a lookup field's definition as plain names when the source
  // is in that mode. The setters raise when this object is itself in it.
  SetKeyFieldNames(src->KeyFieldNames());
  SetLookupCache(src->LookupCache());
  SetLookupDataSet(src->LookupDataSet());
  SetLookupDisplayFieldName(src->LookupDisplayFieldName());
  SetLookupKeyFieldNames(src->LookupKeyFieldNames());
}

void TDBLookupDataEh::UpdateListLinkDataSource() { FInternalLookupSource->SetDataSet(FLookupDataSet); }

// ---- resolving ---------------------------------------------------------------

void TDBLookupDataEh::CheckNotCircular() const {
  TDataSet* lds = FLookupLink->DataSet();
  // Only an active list link is tested, so a loop made while the list is closed passes until the
  // fields are resolved with it open.
  if (FLookupLink->Active() && lds && lds->IsLinkedTo(GridDataSource())) DatabaseError(RtlMsg(SCircularDataLink));
}

void TDBLookupDataEh::UpdateDataFields() {
  // Setting FDataLink's source below can bring LayoutChanged back into this method; the flag drops
  // that inner call, and the ScopeExit clears it even when a field name raises.
  if (FDataFieldsUpdating) return;
  {
    FDataFieldsUpdating = true;
    auto done = ScopeExit([this] { FDataFieldsUpdating = false; });
    FKeyFields.clear();
    CheckNotCircular();
    TField* field = ColumnField();
    const bool fromField = field && !field->ComponentState().Contains(csDestroying) && field->FieldKind() == fkLookup;
    const String names = fromField ? field->KeyFields() : FKeyFieldNames;
    FDataLink->SetDataSource(names.isEmpty() ? nullptr : GridDataSource());
    // The key fields are resolved once the grid's dataset is open (a closed
    // dataset may have no fields yet); its opening resolves them again.
    TDataSet* ds = FDataLink->DataSet();
    if (ds && ds->Active()) FKeyFields = GetFieldsProperty(ds, Grid(), names);
    // The mode is settled before the list fields, since the getters of the lookup names choose
    // their source by it.
    SetLookupInDataField(fromField);
    UpdateListFieldsFrom(true);
  }
  UpdateLookupSetupState();
  UpdateLookupActiveState();
}

void TDBLookupDataEh::SetLookupInDataField(bool Value) {
  TField* field = ColumnField();
  TDataSet* wanted = Value ? (field ? field->LookupDataSet() : nullptr) : FLookupDataSet;
  // The dataset is compared as well as the mode: going from one lookup field to another keeps the
  // mode true but can change the list dataset.
  if (Value == FLookupInDataField && FInternalLookupSource->DataSet() == wanted) return;
  FLookupInDataField = Value;
  FInternalLookupSource->SetDataSet(wanted);
  FLookupLink->SetDataSource(FInternalLookupSource.get());
  UpdateListFields();
}

void TDBLookupDataEh::UpdateListFieldsFrom(bool FromDataFields) {
  TFieldsArrEh keys;
  TField* display = nullptr;
  bool usable = false;
  // The old field pointers are dropped before anything can raise, so a failure leaves none of them
  // behind; keys and display collect the new ones.
  FLookupDisplayField = nullptr;
  FLookupKeyFields.clear();
  FLookupLink->SetDataSource(FInternalLookupSource.get());
  {
    // A missing field leaves the list unusable (and its cache empty).
    bool resolved = false;
    // The flag resolved is set at the very end of the block, so this acts only when something in
    // it raised.
    auto fail = ScopeExit([&] {
      if (resolved || !FLookupListActive) return;
      FLookupListActive = false;
      FCacheWaiting = false;
      FLookupListCache->Clear();
    });
    const String keyNames = LookupKeyFieldNames();
    if (FLookupLink->Active() && !keyNames.isEmpty()) {
      CheckNotCircular();
      TDataSet* lds = FLookupLink->DataSet();
      keys = GetFieldsProperty(lds, Grid(), keyNames);
      const String displayName = LookupDisplayFieldName();
      if (!displayName.isEmpty()) display = GetFieldProperty(lds, Grid(), displayName);
      usable = !keys.empty() && display;
    }
    resolved = true;
  }
  FLookupKeyFields = std::move(keys);
  FLookupDisplayField = display;
  if (usable != FLookupListActive) {
    FLookupListActive = usable;
    RefreshLookupListCache();
  }
  if (!FromDataFields) {
    UpdateLookupSetupState();
    UpdateLookupActiveState();
  }
}

bool TDBLookupDataEh::ActiveCondition() const {
  return !FKeyFields.empty() && !FLookupKeyFields.empty() && FLookupDisplayField && FDataLink->Active() &&
         FLookupLink->Active();
}

void TDBLookupDataEh::UpdateLookupSetupState() {
  FLookupActive = ActiveCondition();
  const bool setUp = !KeyFieldNames().isEmpty() && !LookupKeyFieldNames().isEmpty() &&
                     !LookupDisplayFieldName().isEmpty() && LookupDataSet();
  // Only a repeated "not set up" is silent. A complete set-up notifies the column each time,
  // changed or not, so LookupStateChanged must bear repeated calls.
  if (!setUp && setUp == FLookupIsSetUp) return;
  FLookupIsSetUp = setUp;
  if (ILookupColumnEh* c = Column()) c->LookupStateChanged();
}

void TDBLookupDataEh::UpdateLookupActiveState() {
  const bool active = ActiveCondition();
  // When UpdateLookupSetupState ran just before, FLookupActive is already current, so an inactive
  // lookup returns here and an active one notifies the column again.
  if (!active && active == FLookupActive) return;
  FLookupActive = active;
  if (ILookupColumnEh* c = Column()) c->LookupStateChanged();
}

// ---- the cache ---------------------------------------------------------------

void TDBLookupDataEh::RefreshLookupListCache() {
  FLookupListCache->Clear();
  // Cleared before the fill: enabling the controls after it can notify the list link, and
  // RefillIfWaiting would start another fill if the flag were still set.
  FCacheWaiting = false;
  if (!FLookupListActive || !FLookupCache) return;
  TDataSet* lds = FLookupLink->DataSet();
  if (!lds || !lds->Active()) return;
  // Walking the dataset would post or cancel the pending edit of whoever
  // edits it now: wait for the edit to end.
  if (lds->State() == dsEdit || lds->State() == dsInsert) {
    FCacheWaiting = true;
    return;
  }
  FillCache(lds);
}

void TDBLookupDataEh::FillCache(TDataSet* DataSet) {
  // Declared before the bookmark's ScopeExit and so destroyed after it: the dataset is back on its
  // record before its controls are enabled, and they do not show the walk.
  TControlsDisabled quiet(DataSet);
  const TBookmark bookmark = DataSet->GetBookmark();
  auto back = ScopeExit([&] {
    if (!bookmark.isEmpty() && DataSet->BookmarkValid(bookmark)) DataSet->GotoBookmark(bookmark);
  });
  // The count only sizes the list; with 0 or less the dataset is still walked to its end.
  if (const int n = DataSet->RecordCount(); n > 0) FLookupListCache->Reserve(n);
  DataSet->First();
  while (!DataSet->Eof()) {
    Variant key;
    DataSetGetFieldValues(DataSet, FLookupKeyFields, key);
    FLookupListCache->Add(key, FLookupDisplayField->AsVariant());
    DataSet->Next();
  }
  FLookupListCache->SortData();
}

void TDBLookupDataEh::ListLinkDataSetChanged() {
  ListLinkDataChanged();
  // After a post or a cancel the dataset shows its data again: a fill that
  // waited for the edit to end runs now.
  RefillIfWaiting();
}

void TDBLookupDataEh::RefillIfWaiting() {
  if (!FCacheWaiting) return;
  TDataSet* lds = FLookupLink->DataSet();
  // While the edit lasts FCacheWaiting stays set, so the next data change of the list tries again.
  if (!lds || lds->State() == dsEdit || lds->State() == dsInsert) return;
  RefreshLookupListCache();
}

Variant TDBLookupDataEh::GetLookupValue() {
  if (!FDataLink->Active() || !FLookupListActive || FKeyFields.empty()) return Null();
  Variant key;
  DataSetGetFieldValues(FDataLink->DataSet(), FKeyFields, key);
  // A waiting fill has left the cache empty, so the dataset is asked instead.
  if (FLookupCache && !FCacheWaiting) return FLookupListCache->ValueOfKey(key);
  TDataSet* lds = FLookupLink->DataSet();
  if (!lds || !lds->Active()) return Null();
  // Keys pair by position: with key fields "brand_id;model" and lookup key fields "id;code", a
  // grid record holding 7 and 3 finds the list record whose id is 7 and code is 3.
  return lds->Lookup(LookupKeyFieldNames(), key, FLookupDisplayField->FieldName());
}

RTL_CLASS_IMPL(TDataSourceLinkEh)
RTL_CLASS_IMPL(TListSourceLinkEh)
RTL_CLASS_IMPL(TDBLookupDataEh)
