// TCustomDBLookupComboboxEh: construction, binding, the key and the data
// cycle (see DBLookupComboboxEh.h).
#include "gridtools/DBLookupComboboxEh.h"

#include "controls/DataSetFieldValues.h"
#include "controls/SpecRow.h"
#include "dbcontrols/DBControlsConsts.h"
#include "grid/DBGridColumns.h"
#include "grid/DropDownBoxFilter.h"
#include "grid/GridAxisBars.h"
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEhKey.h"
#include "gridtools/DBLookupComboboxEhText.h"
#include "platform/data/DBConsts.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <QFontMetrics>

// ---- the links ------------------------------------------------------------------------

// The link to the list dataset in use.
class TCustomDBLookupComboboxEh::TListSourceLinkEh : public TDataLink {
 public:
  explicit TListSourceLinkEh(TCustomDBLookupComboboxEh* AControl) : FDBLookupControl(AControl) {
    SetVisualControl(true);
  }
  // The destructor calls this before it takes the link off its data source. The handlers below
  // test the pointer, so a notification that arrives while the box is going away does nothing.
  void Detach() { FDBLookupControl = nullptr; }

 protected:
  // Both an opening or closing and a change of layout bind the fields again, because the box keeps
  // pointers to the list dataset's field objects and these may have been replaced.
  void ActiveChanged() override {
    if (FDBLookupControl) FDBLookupControl->UpdateListFields();
  }
  void LayoutChanged() override {
    if (FDBLookupControl) FDBLookupControl->UpdateListFields();
  }
  void DataSetChanged() override {
    if (FDBLookupControl) FDBLookupControl->ListLinkDataChanged();
  }
  // The list moving to another record leaves the key and the text alone. The box's own methods,
  // not the position of the list, decide which record is chosen.
  void DataSetScrolled(int) override {}
  void RecordChanged(TField*) override {}

 private:
  TCustomDBLookupComboboxEh* FDBLookupControl;
};

namespace {

// No fields counts as not modifiable, so CanModify refuses a box that has a data source but no
// bound field. Otherwise one read-only field of a composite key is enough to refuse.
bool FieldsCanModify(const std::vector<TField*>& Fields) {
  if (Fields.empty()) return false;
  for (TField* f : Fields)
    if (!f->CanModify()) return false;
  return true;
}

// Gives "a;b" for the fields a and b, the form that both the data link's field name and the
// dataset's Locate take for several fields.
String JoinFieldNames(const std::vector<TField*>& Fields) {
  QStringList names;
  for (TField* f : Fields) names << f->FieldName();
  return names.join(QLatin1Char(';'));
}

}  // namespace

// ---- drop-down box ----------------------------------------------------------------------

TLookupComboboxDropDownBoxEh::TLookupComboboxDropDownBoxEh(TPersistent* AOwner) : TColumnDropDownBoxEh(AOwner) {
  // Must agree with the .Default(7) that the header publishes for Rows, otherwise a stored form
  // would leave out a value that differs from the one made here.
  SetRows(7);
}

String TLookupComboboxDropDownBoxEh::GetLikeWildcardForSeveralCharacters() const {
  return DropDownBoxLikeWildcard(ListSource() ? ListSource()->DataSet() : nullptr);
}

// Null when the owner is no ILookupGridOwner. The accessors below go through this or LookupGrid
// and test the result, which is why a box without such an owner reads as empty and ignores writes.
ILookupGridOwner* TLookupComboboxDropDownBoxEh::GridOwner() const {
  return dynamic_cast<ILookupGridOwner*>(GetOwner());
}

TDBLookupGridEh* TLookupComboboxDropDownBoxEh::LookupGrid() const {
  ILookupGridOwner* owner = GridOwner();
  return owner ? owner->GetLookupGrid() : nullptr;
}

TDBGridColumnsEh* TLookupComboboxDropDownBoxEh::Columns() const {
  TDBLookupGridEh* grid = LookupGrid();
  return grid ? grid->Columns() : nullptr;
}

void TLookupComboboxDropDownBoxEh::SetColumns(TDBGridColumnsEh* Value) {
  if (TDBGridColumnsEh* columns = Columns()) columns->Assign(Value);
}

bool TLookupComboboxDropDownBoxEh::StoreColumns() const {
  TDBGridColumnsEh* columns = Columns();
  return columns && columns->State() == csCustomized;
}

TColumnDefValuesEh* TLookupComboboxDropDownBoxEh::ColumnDefValues() const {
  TDBLookupGridEh* grid = LookupGrid();
  return grid ? grid->ColumnDefValues() : nullptr;
}

void TLookupComboboxDropDownBoxEh::SetColumnDefValues(TColumnDefValuesEh* Value) {
  if (TColumnDefValuesEh* defaults = ColumnDefValues()) defaults->Assign(Value);
}

TDBLookupGridEhOptions TLookupComboboxDropDownBoxEh::Options() const {
  ILookupGridOwner* owner = GridOwner();
  return owner ? owner->GetOptions() : TDBLookupGridEhOptions();
}

void TLookupComboboxDropDownBoxEh::SetOptions(TDBLookupGridEhOptions Value) {
  if (ILookupGridOwner* owner = GridOwner()) owner->SetOptions(Value);
}

void TLookupComboboxDropDownBoxEh::Assign(TPersistent* Source) {
  TColumnDropDownBoxEh::Assign(Source);
  auto* box = dynamic_cast<TLookupComboboxDropDownBoxEh*>(Source);
  // The test for itself matters: assigning a box to itself while its columns are not customised
  // would reach the Clear below and empty them.
  if (!box || box == this) return;
  SetColumnDefValues(box->ColumnDefValues());
  if (TDBGridColumnsEh* columns = Columns()) {
    if (box->StoreColumns())
      columns->Assign(box->Columns());
    else
      columns->Clear();
  }
  SetOptions(box->Options());
}

// ---- construction -----------------------------------------------------------------------

TCustomDBLookupComboboxEh::TCustomDBLookupComboboxEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  // The parts first: every step after may ask them (the list's grid is
  // made below, in its place among the box's components).
  FKey = std::make_unique<TDBLookupComboboxKeyEh>();
  FText = std::make_unique<TDBLookupComboboxTextEh>();
  FListBox = std::make_unique<TDBLookupComboboxListBoxEh>(*this, static_cast<IDBLookupComboboxListBoxHostEh&>(*this));
  // The main button of the edit box was made before this class was
  // complete: make it again as the lookup's own. The link carries the
  // master fields as one value.
  RecreateEditButton();
  DataLink()->SetMultiFields(true);
  FLookupSource = new TDataSource(this);
  FListLink = std::make_unique<TListSourceLinkEh>(this);
  FListBox->MakeGrid();
  // FDropDownBox is null up to this line, so UsedListSource, UpdateListLinkDataSource and
  // Notification test it before use. The special row belongs to it, hence its handler can only be
  // attached afterwards.
  FDropDownBox = std::make_unique<TLookupComboboxDropDownBoxEh>(this);
  FDropDownBox->SpecRow()->OnChanged = [this](TObject* Sender) { SpecRowChanged(Sender); };
  UpdateControlReadOnly();
}

TCustomDBLookupComboboxEh::~TCustomDBLookupComboboxEh() {
  // Destroying comes first so that Notification sees csDestroying and does not reload the box.
  // Detach must precede SetDataSource(nullptr), as closing the link would otherwise call
  // UpdateListFields on a box being taken apart. The special row's handler holds this box's
  // pointer and is dropped for the same reason.
  Destroying();
  FListLink->Detach();
  FListLink->SetDataSource(nullptr);
  FDropDownBox->SpecRow()->OnChanged = nullptr;
}

TEditButtonEh* TCustomDBLookupComboboxEh::CreateEditButton() { return new TVisibleEditButtonEh(this); }

void TCustomDBLookupComboboxEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBEditEh::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FListSource) SetListSource(nullptr);
  FListBox->Forget(AComponent);
  if (FDropDownBox && AComponent == FDropDownBox->ListSource()) {
    // The pointer is forgotten first, so that UsedListSource falls back to the full list and the
    // link leaves the source that is being removed. Reset then reloads key and text against that
    // list.
    FDropDownBox->ForgetListSource();
    UpdateListLinkDataSource();
    if (!ComponentState().Contains(csDestroying)) Reset();
  }
}

// ---- binding ----------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SetDataField(const String& Value) {
  if (FDataFieldName == Value) return;
  FDataFieldName = Value;
  // The name is kept even while the dataset is closed. ActiveChanged calls UpdateDataFields again,
  // and the name is turned into fields once the dataset is open.
  UpdateDataFields();
}

String TCustomDBLookupComboboxEh::KeyField() const { return FLookupMode ? String() : FKey->FieldNames(); }

void TCustomDBLookupComboboxEh::SetKeyField(const String& Value) {
  CheckNotLookup();
  if (!FKey->SetFieldNames(Value)) return;
  UpdateListFields();
}

// Unlike KeyField, this gives the names in use in lookup mode too, where they come from the lookup
// field.
String TCustomDBLookupComboboxEh::ListBoxKeyFieldNames() const { return FKey->FieldNames(); }

void TCustomDBLookupComboboxEh::SetListField(const String& Value) {
  if (FListFieldName == Value) return;
  FListFieldName = Value;
  UpdateListFields();
}

void TCustomDBLookupComboboxEh::SetListFieldIndex(int Value) {
  if (FListFieldIndex == Value) return;
  FListFieldIndex = Value;
  UpdateListFields();
}

TDataSource* TCustomDBLookupComboboxEh::ListSource() const { return FLookupMode ? nullptr : FListSource; }

void TCustomDBLookupComboboxEh::SetListSource(TDataSource* Value) {
  CheckNotLookup();
  if (FListSource == Value) return;
  FListSource = Value;
  // While the box has the focus and the drop-down box has a list source of its own, the used
  // source does not change here. The link then moves to the new list when SetFocused chooses
  // again.
  UpdateListLinkDataSource();
  if (Value) Value->FreeNotification(this);
}

void TCustomDBLookupComboboxEh::SetStyle(TDBLookupComboboxEhStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  UpdateControlReadOnly();
  UpdateCursor();
}

void TCustomDBLookupComboboxEh::ClearDataProps() {
  {
    // Every setter below may bind the box again and recompute FKeyTextIndependent. Held at true,
    // the flag keeps the half unbound states from reloading the data or changing the shown text.
    TValueRestorer lock(FLockUpdateKeyTextIndependent, true);
    FKeyTextIndependent = true;
    SetDataSource(nullptr);
    // Emptying the data field ends lookup mode, so it has to come before SetKeyField and
    // SetListSource, which CheckNotLookup refuses in that mode.
    SetDataField(String());
    SetKeyField(String());
    SetListField(String());
    SetListSource(nullptr);
  }
  UpdateKeyTextIndependent();
}

void TCustomDBLookupComboboxEh::UpdateKeyTextIndependent() {
  if (FLockUpdateKeyTextIndependent) return;
  // One setting is enough to make the box a lookup box, even if nothing is open yet: with only
  // KeyField "id" set the flag is already false, and the value is the key instead of the text.
  FKeyTextIndependent = !DataSource() && FDataFieldName.isEmpty() && !FListSource && FListFieldName.isEmpty() &&
                        FKey->FieldNames().isEmpty();
}

void TCustomDBLookupComboboxEh::CheckNotLookup() {
  // Guards KeyField and ListSource, which the lookup field supplies itself. ListField is not
  // guarded: in lookup mode it may name further columns, and UpdateListFields adds the result
  // field to them.
  if (FLookupMode) RaiseMsg<EDatabaseError>(SPropDefByLookup);
  if (DataLink()->DataSourceFixed()) RaiseMsg<EDatabaseError>(SDataSourceFixed);
}

void TCustomDBLookupComboboxEh::CheckNotCircular() {
  // A list that follows the edited dataset would change its records whenever the edited record
  // moves. Both binding methods ask this, since either dataset may be the last one to open.
  TDataSet* ds = ListDataSet();
  if (FListLink->Active() && ds && DataSource() && ds->IsLinkedTo(DataSource()))
    RaiseMsg<EDatabaseError>(SCircularDataLink);
}

void TCustomDBLookupComboboxEh::ActiveChanged() {
  TCustomDBEditEh::ActiveChanged();
  UpdateDataFields();
}

void TCustomDBLookupComboboxEh::UpdateDataFields() {
  // SetFieldName and Reset below can lead back here through the link's notifications. The flag
  // stops a second binding, and DataChanged reads it too, so that it does not compare field names
  // that are only half updated.
  if (FDataFieldsUpdating) return;
  TValueRestorer updating(FDataFieldsUpdating, true);
  FDataFields.clear();
  FMasterFields.clear();
  FMasterFieldNames.clear();
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (ds && ds->Active() && !FDataFieldName.isEmpty()) {
    CheckNotCircular();
    GetFieldsProperty(&FDataFields, ds, this, FDataFieldName);
    // The data fields are those named, the master fields those that hold the key. For a lookup
    // field "client" with the key field "client_id" they are {client} and {client_id}; for the
    // plain DataField "a;b" both are {a, b}.
    if (FDataFields.size() == 1 && FDataFields.front()->FieldKind() == fkLookup)
      GetFieldsProperty(&FMasterFields, ds, this, FDataFields.front()->KeyFields());
    else
      FMasterFields = FDataFields;
    FMasterFieldNames = JoinFieldNames(FMasterFields);
  }
  SetLookupMode(FDataFields.size() == 1 && FDataFields.front()->FieldKind() == fkLookup);
  // The link reads and writes the master fields. With the dataset closed there are none, and the
  // link gets the name as it was set; DataChanged works out its expected name in the same way.
  DataLink()->SetFieldName(FMasterFieldNames.isEmpty() ? FDataFieldName : FMasterFieldNames);
  UpdateKeyTextIndependent();
  UpdateControlReadOnly();
  UpdateEditButtonControlsState();
  // Loads the key of the current record through the new fields. A box with nothing bound keeps the
  // text it has.
  if (!FKeyTextIndependent) DataLink()->Reset();
}

void TCustomDBLookupComboboxEh::SetLookupMode(bool Value) {
  // Staying in lookup mode still fetches the master fields anew, because the data fields may have
  // been made again.
  if (Value == FLookupMode) {
    if (Value)
      FMasterFields = GetFieldsProperty(FDataFields.front()->DataSet(), this, FDataFields.front()->KeyFields());
    return;
  }
  if (Value) {
    TField* lookup = FDataFields.front();
    FMasterFields = GetFieldsProperty(lookup->DataSet(), this, lookup->KeyFields());
    // The link is not on FLookupSource yet, so its dataset and the key names can be set without
    // binding in between. FLookupMode must be true before UpdateListLinkDataSource, as
    // FullListSource chooses by it. The names go straight to FKey, since SetKeyField would bind
    // the list too early.
    FLookupSource->SetDataSet(lookup->LookupDataSet());
    FKey->SetFieldNames(lookup->LookupKeyFields());
    FLookupMode = true;
    UpdateListLinkDataSource();
  } else {
    // The flag goes first, so that a rebinding caused by the emptied source already runs as for an
    // ordinary box and does not ask for a lookup field that is gone.
    FLookupMode = false;
    FKey->SetFieldNames(String());
    FLookupSource->SetDataSet(nullptr);
    FMasterFields = FDataFields;
    UpdateListLinkDataSource();
  }
}

TDataSource* TCustomDBLookupComboboxEh::FullListSource() const { return FLookupMode ? FLookupSource : FListSource; }

TDataSource* TCustomDBLookupComboboxEh::UsedListSource() const {
  TDataSource* own = FDropDownBox ? FDropDownBox->ListSource() : nullptr;
  if (own && IsFocused() && !ComponentState().Contains(csDesigning)) return own;
  return FullListSource();
}

bool TCustomDBLookupComboboxEh::SpecListMode() {
  // The first test is needed: with no list of its own in the drop-down box and no full list
  // either, both sides of the comparison would be null and equal.
  return FDropDownBox->ListSource() && UsedListSource() == FDropDownBox->ListSource();
}

void TCustomDBLookupComboboxEh::UpdateListLinkDataSource() {
  if (TDataSource* own = FDropDownBox ? FDropDownBox->ListSource() : nullptr) own->FreeNotification(this);
  TDataSource* used = UsedListSource();
  // Runs on each gain and loss of focus. When the drop-down box has no list of its own the source
  // stays the same, and text and fields are left untouched.
  if (FListLink->DataSource() == used) return;
  // From one open list to another the link reports no activation: the
  // fields are bound again here.
  FListLink->SetDataSource(used);
  UpdateListFields();
}

TDataSource* TCustomDBLookupComboboxEh::ListLinkSource() const { return FListLink->DataSource(); }

TDataSet* TCustomDBLookupComboboxEh::ListDataSet() const {
  TDataSource* src = FListLink->DataSource();
  return src ? src->DataSet() : nullptr;
}

void TCustomDBLookupComboboxEh::SetFocused(bool Value) {
  // The base step comes first, because UsedListSource asks IsFocused when it chooses between the
  // drop-down box's list and the full one.
  TCustomDBEditEh::SetFocused(Value);
  UpdateListLinkDataSource();
}

void TCustomDBLookupComboboxEh::UpdateListFields() {
  // The shown grid works on the bound list, so the fields are not taken away under it.
  if (FListBox->Visible()) return;
  // The box is marked inactive before the pointers are dropped. If a field name cannot be bound
  // and an error leaves this method, it stays inactive instead of working with an incomplete set.
  FListActive = false;
  UpdateEditButtonControlsState();
  FListField = nullptr;
  FListFields.clear();
  FKey->ClearFields();
  TDataSet* ds = ListDataSet();
  if (FListLink->Active() && ds && !FKey->FieldNames().isEmpty()) {
    CheckNotCircular();
    FKey->BindFields(ds, this);
    GetFieldsProperty(&FListFields, ds, this, FListFieldName);
    if (FLookupMode) {
      // In lookup mode the shown field is the result field, whatever ListFieldIndex says. With the
      // result "name", a ListField of "city" becomes {name, city}, while "city;name" already holds
      // it and keeps its order.
      TField* result = GetFieldsProperty(ds, this, FDataFields.front()->LookupResultField()).front();
      if (std::find(FListFields.begin(), FListFields.end(), result) == FListFields.end())
        FListFields.insert(FListFields.begin(), result);
      FListField = result;
    } else {
      // Without a ListField the key fields themselves are shown.
      if (FListFields.empty()) FListFields = FKey->Fields();
      // An index outside the list falls back to the first field: with two fields, 1 picks the
      // second, while 2 or -1 picks the first.
      const int i = FListFieldIndex >= 0 && FListFieldIndex < int(FListFields.size()) ? FListFieldIndex : 0;
      FListField = FListFields.empty() ? nullptr : FListFields[size_t(i)];
    }
    FListActive = FListField != nullptr;
  }
  UpdateKeyTextIndependent();
  UpdateControlReadOnly();
  UpdateEditButtonControlsState();
  UpdateCursor();
  if (!FKeyTextIndependent) {
    if (FListActive) {
      TDataSource* full = FullListSource();
      // With the focus the link is on the drop-down box's list, which may be filtered and lack the
      // chosen record. The text is then read from the full list, by field name, since FListField
      // belongs to the other dataset.
      if (IsFocused() && SpecListMode() && LocateDataSourceKey(full)) {
        TField* f = full->DataSet()->FindField(FListField->FieldName());
        SetDisplayText(f ? f->DisplayText() : String());
      } else {
        ResetDisplayText();
      }
    } else {
      // In the designer a box without an active list shows its component name.
      SetDisplayText(ComponentState().Contains(csDesigning) ? Name() : String());
    }
  }
  Invalidate();
}

int TCustomDBLookupComboboxEh::GetListFieldsWidth() {
  const QFontMetrics fm(Font()->Handle());
  const int zero = fm.horizontalAdvance(QLatin1Char('0'));
  int w = 0;
  // Each field gets its display width in zeros plus 4 pixels. With a zero 7 pixels wide, fields of
  // 10 and 20 characters give 74 + 144 = 218.
  for (TField* f : FListFields) w += f->DisplayWidth() * zero + 4;
  return w;
}

// ---- the key ----------------------------------------------------------------------------

const Variant& TCustomDBLookupComboboxEh::KeyValue() const { return FKey->Value(); }

void TCustomDBLookupComboboxEh::SetKeyValue(const Variant& Value) {
  if (FKey->SetValue(Value)) KeyValueChanged();
}

bool TCustomDBLookupComboboxEh::CompatibleVarValue(const std::vector<TField*>& AFieldsArr, const Variant& AValue) {
  // One field takes any value. Several need an array with exactly one element per field: for "a;b"
  // the bounds 0 and 1 give 1 - 0 + 1 = 2 and pass, while Null or a single value fails.
  if (AFieldsArr.size() < 2) return true;
  if (!VarIsArray(AValue)) return false;
  return VarArrayHighBound(AValue, 1) - VarArrayLowBound(AValue, 1) + 1 == int(AFieldsArr.size());
}

bool TCustomDBLookupComboboxEh::LocateKey() {
  TInrenalListDataChangingLock lock(this);
  TDataSet* ds = ListDataSet();
  // An empty key, a closed list or a key of the wrong shape counts as not found and leaves the
  // list where it stands. The shape is tested last because it needs the bound key fields.
  if (FKey->Empty() || !ds || !ds->Active() || FKey->Fields().empty() ||
      !CompatibleVarValue(FKey->Fields(), FKey->Value()))
    return false;
  // A failure of the search (a lost connection) is not "not found": it goes
  // on to the caller.
  // The list standing on the key already (a match just located) needs no
  // search.
  if (!ds->IsEmpty() && VarEquals(CurrentListKey(), FKey->Value())) return true;
  // The key stays what it was whatever the move made of it.
  const Variant key = FKey->Value();
  const bool found = FKey->Locate(ds);
  // Goes to the key part directly rather than through SetKeyValue, so putting the key back does
  // not run KeyValueChanged.
  FKey->SetValue(key);
  return found;
}

bool TCustomDBLookupComboboxEh::LocateDataSourceKey(TDataSource* DataSource) {
  TDataSet* ds = DataSource ? DataSource->DataSet() : nullptr;
  if (!ds || !ds->Active() || VarIsNull(FKey->Value()) || FKey->Fields().empty() ||
      !CompatibleVarValue(FKey->Fields(), FKey->Value()))
    return false;
  // FKey's fields belong to the list in use, but Locate takes only their names. The search
  // therefore works in another dataset that has key fields of the same names.
  return FKey->Locate(ds);
}

Variant TCustomDBLookupComboboxEh::CurrentListKey() const { return FKey->KeyOf(ListDataSet()); }

bool TCustomDBLookupComboboxEh::SpecRowCovers(const Variant& Key, bool Found) const {
  TSpecRowEh* spec = FDropDownBox->SpecRow();
  if (!spec->Visible()) return false;
  // Found matters only for the second case: a row that holds the key covers it even if the list
  // has a record with that key too.
  return spec->LocateKey(Key) || (spec->ShowIfNotInKeyList() && !Found);
}

String TCustomDBLookupComboboxEh::SpecRowText() const { return FDropDownBox->SpecRow()->CellText(FListFieldIndex); }

void TCustomDBLookupComboboxEh::KeyValueChanged() {
  // Both marks are made before the text is set. SetDisplayText puts back the flags it finds, so
  // they outlast the change of text.
  DataLink()->Modified();
  SetModified(true);
  // Without data the box keeps its key itself: a reload (focus comes or
  // goes) shows the key set, not the one last written.
  if (DataIndepended() && !FText->ValueIsText()) DataLink()->SetDataIndependentValue(FKey->Value());
  if (!FKeyTextIndependent) {
    if (FListActive) {
      // The special row wins over a record with the same key. If neither gives a text, it is
      // cleared, except while typed text is being matched, when what the user typed must stay.
      const bool found = LocateKey();
      if (found && !FDropDownBox->SpecRow()->LocateKey(FKey->Value()))
        SetDisplayText(FListField->DisplayText());
      else if (SpecRowCovers(FKey->Value(), found))
        SetDisplayText(SpecRowText());
      else if (!FText->IsMatching())
        // A key the list lacks shows nothing rather than the former name.
        SetDisplayText(String());
    } else if (ComponentState().Contains(csDesigning)) {
      SetDisplayText(Name());
    }
  }
  // The grid follows and the event fires after the text is settled, so a handler of
  // OnKeyValueChanged sees key, text and list in agreement.
  FListBox->FollowKey(FKey->Value());
  if (FStyle == csDropDownListEh && HandleAllocated()) SelectAll();
  if (OnKeyValueChanged) OnKeyValueChanged(this);
}

void TCustomDBLookupComboboxEh::ResetDisplayText() {
  if (FKeyTextIndependent) return;
  if (!FListActive) {
    SetDisplayText(String());
    return;
  }
  // The same choice of text as in KeyValueChanged, but with no exception for matching: a key found
  // nowhere empties the text. The key itself is not changed.
  const bool found = LocateKey();
  if (found && !FDropDownBox->SpecRow()->LocateKey(FKey->Value()))
    SetDisplayText(FListField->DisplayText());
  else if (SpecRowCovers(FKey->Value(), found))
    SetDisplayText(SpecRowText());
  else
    SetDisplayText(String());
}

void TCustomDBLookupComboboxEh::SetDisplayText(const String& AText) {
  // Setting the edit's text can mark the box and the link as changed, as typing would. Both flags
  // are saved here and put back after the scope that FText opens for the change has ended.
  const bool linkModified = DataLink()->IsModified();
  const bool modified = Modified();
  {
    auto setting = FText->SettingText();
    SetEditTextDirect(AText);
  }
  DataLink()->SetModified(linkModified);
  SetModified(modified);
}

void TCustomDBLookupComboboxEh::Change() {
  // A change that FText holds back ends here, and the base step does not run for it.
  if (FText->HoldBack()) return;
  TCustomDBEditEh::Change();
}

// ---- the data cycle ---------------------------------------------------------------------

Variant TCustomDBLookupComboboxEh::GetVariantValue() const {
  // The value is the key, not the shown text; only an unbound box hands out its text.
  if (FKeyTextIndependent) return TCustomDBEditEh::GetVariantValue();
  return FKey->Value();
}

void TCustomDBLookupComboboxEh::InternalSetValue(const Variant& AValue) {
  if (FKeyTextIndependent) {
    TCustomDBEditEh::InternalSetValue(AValue);
    return;
  }
  SetKeyValue(AValue);
}

void TCustomDBLookupComboboxEh::InternalSetText(const String& AText) {
  if (FKeyTextIndependent) {
    TCustomDBEditEh::InternalSetText(AText);
    return;
  }
  // In the free style the text stays even if no record matches. In the list style it is shown only
  // through a match, so an unknown text does not appear.
  if (FStyle == csDropDownEh) SetDisplayText(AText);
  LocateStr(AText, false);
}

TAlignment TCustomDBLookupComboboxEh::DefaultAlignment() const {
  return FKeyTextIndependent ? TCustomDBEditEh::DefaultAlignment() : taLeftJustify;
}

bool TCustomDBLookupComboboxEh::IsValidChar(QChar InputChar) const {
  // Typed characters are matched against the list's text, so the list field decides. A name can be
  // typed although the data field holds a number.
  if (FListActive && FListField) return FListField->IsValidChar(InputChar);
  return TCustomDBEditEh::IsValidChar(InputChar);
}

bool TCustomDBLookupComboboxEh::ButtonEnabled() const {
  return TCustomDBEditEh::ButtonEnabled() && (FListActive || OnButtonClick || OnButtonDown);
}

void TCustomDBLookupComboboxEh::DataChanged() {
  // A data field named through the edit box's own setter (a caller that
  // holds the box as a TCustomDBEditEh) binds the box all the same.
  // Fields made again (a layout change of the edited dataset) are bound
  // again as well.
  if (!FDataFieldsUpdating) {
    // In lookup mode the link holds the master names, say "client_id" while DataField is "client".
    // Comparing with DataField alone would take that for a new name and bind the wrong field.
    const String expected = FMasterFieldNames.isEmpty() ? FDataFieldName : FMasterFieldNames;
    if (DataLink()->FieldName() != expected) {
      FDataFieldName = DataLink()->FieldName();
      UpdateDataFields();
      return;
    }
    // Compares field objects, not names: after a layout change the names are equal but the stored
    // pointers are old. UpdateDataFields ends with a Reset that loads the data again, so this pass
    // can stop.
    if (!FMasterFields.empty() && DataLink()->Fields() != FMasterFields) {
      UpdateDataFields();
      return;
    }
  }
  if (FKeyTextIndependent) {
    TCustomDBEditEh::DataChanged();
    return;
  }
  // UpdateData may have stored a text that no record matches. It is shown as it is, and the
  // matching scope keeps KeyValueChanged from clearing it if the search changes the key.
  if (DataIndepended() && FText->ValueIsText()) {
    const String text = VarToStrEh(DataLink()->DataIndependentValue());
    SetDisplayText(text);
    auto matching = FText->Matching();
    LocateStr(text, false);
  } else {
    // Without an open dataset, or with no master field bound, the key becomes Null, so the choice
    // of the former record does not linger.
    Variant key = Null();
    if (DataLink()->DataSetActive() && !FMasterFields.empty())
      DataSetGetFieldValues(DataSource()->DataSet(), FMasterFields, key);
    else if (DataIndepended())
      key = DataLink()->DataIndependentValue();
    SetKeyValue(key);
  }
  if (FListActive) {
    TDataSource* full = FullListSource();
    if (IsFocused() && SpecListMode() && LocateDataSourceKey(full)) {
      TField* f = full->DataSet()->FindField(FListField->FieldName());
      SetDisplayText(f ? f->DisplayText() : String());
    } else if (!(FText->ValueIsText() && DataIndepended())) {
      // Needed even if the key is the same as before: SetKeyValue then does nothing, while the
      // text may hold unfinished typing.
      ResetDisplayText();
    }
  }
  // KeyValueChanged marks the box modified for a loaded key as well. This takes the mark back,
  // since nothing was entered by the user.
  SetModified(false);
}

bool TCustomDBLookupComboboxEh::CanModify(bool TryEdit) {
  // A bound box without an active list has nothing to choose from and counts as read-only.
  if (!(FKeyTextIndependent || FListActive) || ReadOnly()) return false;
  if (DataSource()) {
    // The master fields are asked, not the data field: in lookup mode it is the key fields that
    // get written. With TryEdit the answer also depends on whether the dataset enters edit mode.
    if (!FieldsCanModify(FMasterFields)) return false;
    if (TryEdit) return DataLink()->Edit();
    return true;
  }
  if (TryEdit) DataLink()->Edit();
  return true;
}

void TCustomDBLookupComboboxEh::UpdateControlReadOnly() {
  if (FKeyTextIndependent) {
    TCustomDBEditEh::UpdateControlReadOnly();
    return;
  }
  // Concerns only direct typing into the edit window. In csDropDownListEh it stays read-only even
  // while editing, as typed characters reach the list through the key handling.
  const bool writable = !ReadOnly() && DataLink()->Editing() && FStyle == csDropDownEh;
  TCustomMaskEdit::SetReadOnly(!writable);
}

void TCustomDBLookupComboboxEh::SelectAll() {
  const int n = int(GetText().size());
  // A negative length selects backwards from the end: for a text of 4 characters the start is 4
  // and the length -4, which leaves the caret at 0.
  SetSelStart(n);
  SetSelLength(-n);
}

void TCustomDBLookupComboboxEh::UpdateData() {
  TInrenalListDataChangingLock lock(this);
  TDataSet* ds = ListDataSet();
  if (FListActive && OnNotInList && ds) {
    const String text = GetText();
    if (!ds->Locate(FListField->FieldName(), text, TLocateOptions{loCaseInsensitive})) {
      // The handler may add the missing record and set recheck. Only then is the text searched
      // again and the key of the record found taken; a hit in the first search leaves the key as
      // it is.
      bool recheck = false;
      OnNotInList(this, text, recheck);
      if (recheck && ds->Locate(FListField->FieldName(), text, TLocateOptions{loCaseInsensitive}))
        SetKeyValue(CurrentListKey());
    }
  }
  ValidateEdit();
  bool handled = false;
  if (OnUpdateData) OnUpdateData(this, handled);
  if (!handled) {
    // The typed text is stored in place of the key only in the free style, without a data source,
    // when an active list has no record for the key and no special row is visible. LocateKey
    // stands last because it can move the list. SetValueIsText records the choice, and DataChanged
    // uses it to read the value back.
    if (DataIndepended() && FListActive && !GetText().isEmpty() && FStyle == csDropDownEh &&
        !FDropDownBox->SpecRow()->Visible() && !LocateKey()) {
      FText->SetValueIsText(true);
      DataLink()->SetValue(GetText());
    } else {
      FText->SetValueIsText(false);
      DataLink()->SetValue(FKey->Value());
    }
  }
  SetModified(false);
}

void TCustomDBLookupComboboxEh::SelectKeyValue(const Variant& Value) {
  // Without master fields the box sets its key and writes it at once. With them the value goes
  // through the link into the fields, and if the dataset refuses to edit, nothing is written.
  if (FMasterFields.empty()) {
    SetKeyValue(Value);
    if (!DataPosting()) {
      // If UpdateData fails, for example through an error raised in a handler, the link is reset
      // and the box returns to its stored value. Release cancels that after success.
      auto reset = ScopeExit([this] { DataLink()->Reset(); });
      UpdateData();
      reset.Release();
    }
  } else if (DataLink()->Edit()) {
    DataLink()->SetValue(Value);
  }
  if (FListActive) {
    const bool found = LocateKey();
    if (!found && !SpecRowCovers(FKey->Value(), found)) SetDisplayText(String());
  }
}

void TCustomDBLookupComboboxEh::SpecRowChanged(TObject*) {
  // While the form is loading, the list settings may still be incomplete, so the row's changes are
  // not acted on yet.
  if (ComponentState().Contains(csLoading)) return;
  DataLink()->Reset();
  UpdateListFields();
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->SetSpecRow(FDropDownBox->SpecRow());
}

// ---- ILookupGridOwner -------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SetDropDownBoxListSource(TDataSource* AListSource) {
  if (AListSource) AListSource->FreeNotification(this);
  UpdateListLinkDataSource();
}

TDBLookupGridEh* TCustomDBLookupComboboxEh::GetLookupGrid() { return FListBox->Grid(); }

TDBLookupGridEhOptions TCustomDBLookupComboboxEh::GetOptions() {
  return FListBox->Grid() ? FListBox->Grid()->Options() : TDBLookupGridEhOptions();
}

void TCustomDBLookupComboboxEh::SetOptions(TDBLookupGridEhOptions Value) {
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->SetOptions(Value);
}

// ---- the key part ------------------------------------------------------------------------

bool TDBLookupComboboxKeyEh::SetValue(const Variant& Value) {
  if (VarEquals(FValue, Value)) return false;
  FValue = Value;
  return true;
}

// Null and an unassigned variant both mean that nothing is chosen; LocateKey fails for either
// without searching.
bool TDBLookupComboboxKeyEh::Empty() const { return VarIsNull(FValue) || VarIsEmpty(FValue); }

bool TDBLookupComboboxKeyEh::SetFieldNames(const String& Value) {
  // The result tells SetKeyField whether to bind the list again; the same names cause no work.
  if (FFieldNames == Value) return false;
  FFieldNames = Value;
  return true;
}

void TDBLookupComboboxKeyEh::BindFields(TDataSet* DataSet, TComponent* Component) {
  GetFieldsProperty(&FFields, DataSet, Component, FFieldNames);
}

bool TDBLookupComboboxKeyEh::Locate(TDataSet* DataSet) {
  // Empty options ask for a whole, case-sensitive match, unlike the text searches in UpdateData.
  // For several fields the value must be an array in the order of the names, which callers check
  // with CompatibleVarValue.
  return DataSet->Locate(JoinFieldNames(FFields), FValue, TLocateOptions());
}

Variant TDBLookupComboboxKeyEh::KeyOf(TDataSet* DataSet) const {
  Variant v;
  // Reads the fields bound by BindFields, so the result has the same shape as KeyValue and
  // LocateKey can compare the two directly.
  DataSetGetFieldValues(DataSet, FFields, v);
  return v;
}

RTL_CLASS_IMPL(TLookupComboboxDropDownBoxEh)
RTL_CLASS_IMPL(TCustomDBLookupComboboxEh)
RTL_CLASS_IMPL(TDBLookupComboboxEh)
