// TDBLookupGridEh: construction, the list and data field bindings, the key
// value and the choice (see DBLookupGridEh.h).
#include "grid/DBLookupGridEh.h"
#include "platform/ui/Themes.h"

#include "controls/DataSetFieldValues.h"
#include "controls/SpecRow.h"
#include "dbcontrols/DBControlsConsts.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// Keeps one key value in step between a list dataset, whose records the grid shows, and the data
// field it may be bound to. Reports of the data link reach UpdateDataFields and
// DataLinkRecordChanged, which read the key from the data record and pass it to SetKeyValue.
// Changes of the list side run UpdateListFields, which collects the field objects again. Both
// paths end in KeyValueChanged, which moves the list dataset, refreshes the selected text and puts
// the current row on the key. A choice by the user goes the other way, through SelectKeyValue,
// with FLockPosition set so that the list dataset is not moved again.
LongWord LookupGridSearchTickCount = 0;

namespace {

bool FieldIn(const std::vector<TField*>& Fields, TField* Field) {
  return std::find(Fields.begin(), Fields.end(), Field) != Fields.end();
}

String JoinFieldNames(const std::vector<TField*>& Fields) {
  QStringList names;
  for (TField* f : Fields) names << f->FieldName();
  return names.join(';');
}

}  // namespace

// ---- TLookupGridDataLinkEh -------------------------------------------------------------------

void TLookupGridDataLinkEh::ActiveChanged() {
  if (FDBLookupGrid) FDBLookupGrid->UpdateDataFields();
}

void TLookupGridDataLinkEh::LayoutChanged() {
  // A layout change can replace the dataset's field objects, so the field pointers the grid keeps
  // must be collected anew.
  if (FDBLookupGrid) FDBLookupGrid->UpdateDataFields();
}

void TLookupGridDataLinkEh::RecordChanged(TField* Field) {
  if (FDBLookupGrid) FDBLookupGrid->DataLinkRecordChanged(Field);
}

void TLookupGridDataLinkEh::FocusControl(TField*& Field) {
  // Field() is the first data field only, so a focus request for a further field of a composite
  // data field is left to others. Clearing the reference marks the request as handled.
  if (!FDBLookupGrid || !Field || Field != FDBLookupGrid->Field() || !FDBLookupGrid->CanFocus()) return;
  Field = nullptr;
  FDBLookupGrid->SetFocus();
}

// ---- TGridColumnSpecCellEh --------------------------------------------------------------------

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TPersistent* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  // A change made directly in the font object, its size say, also counts as setting the font.
  // FFontSetting excludes the copying of the default that Font() does itself.
  FFont->OnChange = [this](TObject*) {
    if (!FFontSetting) FFontAssigned = true;
  };
}

TGridColumnSpecCellEh::~TGridColumnSpecCellEh() = default;

TColor TGridColumnSpecCellEh::DefaultColor() const {
  if (auto* col = dynamic_cast<TDBLookupGridColumnEh*>(FOwner); col && col->LookupGrid())
    return col->LookupGrid()->SpecRow()->Color();
  return FColor;
}

TFont* TGridColumnSpecCellEh::DefaultFont() const {
  if (auto* col = dynamic_cast<TDBLookupGridColumnEh*>(FOwner); col && col->LookupGrid())
    return col->LookupGrid()->SpecRow()->Font();
  return FFont.get();
}

String TGridColumnSpecCellEh::DefaultText() const {
  // The cell text is found by the column's index, so the special row's text has to be reordered
  // whenever a column moves (see MoveSpecCell). Without a lookup grid as owner the cell's own text
  // serves.
  if (auto* col = dynamic_cast<TDBLookupGridColumnEh*>(FOwner); col && col->LookupGrid())
    return col->LookupGrid()->SpecRow()->CellText(col->Index());
  return FText;
}

TColor TGridColumnSpecCellEh::Color() const { return FColorAssigned ? FColor : DefaultColor(); }

void TGridColumnSpecCellEh::SetColor(TColor Value) {
  // The assigned flag is tested as well as the value: setting clWindow on a fresh cell changes
  // nothing in FColor, yet it must stop the cell from following the special row.
  if (FColorAssigned && FColor == Value) return;
  FColor = Value;
  FColorAssigned = true;
}

TFont* TGridColumnSpecCellEh::Font() {
  // While no font is set, each call copies the current default into the cell's own font and
  // returns that object. A caller that changes the result therefore changes this cell and not the
  // font of the whole special row.
  if (!FFontAssigned) {
    TFont* def = DefaultFont();
    if (def != FFont.get()) {
      const TValueRestorer setting(FFontSetting, true);
      FFont->Assign(def);
    }
  }
  return FFont.get();
}

void TGridColumnSpecCellEh::SetFont(TFont* Value) {
  FFont->Assign(Value);
  FFontAssigned = true;
}

String TGridColumnSpecCellEh::Text() const { return FTextAssigned ? FText : DefaultText(); }

void TGridColumnSpecCellEh::SetText(const String& Value) {
  if (FTextAssigned && FText == Value) return;
  FText = Value;
  FTextAssigned = true;
}

void TGridColumnSpecCellEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridColumnSpecCellEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Text and colour are copied as they resolve now, so the target stops following its special row
  // for both. The font is handed over only when the source has one of its own.
  SetText(src->Text());
  SetColor(src->Color());
  if (src->FontAssigned()) SetFont(src->Font());
  SetImageIndex(src->ImageIndex());
}

// ---- TDBLookupGridColumnEh ------------------------------------------------------------------

TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* ACollection)
    : TColumnEh(ACollection), FSpecCell(std::make_unique<TGridColumnSpecCellEh>(this)) {}

TDBLookupGridColumnEh::~TDBLookupGridColumnEh() = default;

TDBLookupGridEh* TDBLookupGridColumnEh::LookupGrid() const { return dynamic_cast<TDBLookupGridEh*>(DBGrid()); }

void TDBLookupGridColumnEh::SetIndex(int Value) {
  TDBLookupGridEh* g = LookupGrid();
  const int from = Index();
  if (g && g->LayoutLock() > 0) {
    // The layout orders the columns as the list fields: no field moves.
    TCollectionItem::SetIndex(Value);
    return;
  }
  // Without a bound list there is no field order to keep, and an unchanged index needs no work, so
  // the inherited move is enough.
  if (!g || !g->ListLink()->Active() || from == Value) {
    TColumnEh::SetIndex(Value);
    return;
  }
  // A column that is not a default one moves alone with its special row cell; ListField and
  // ListFieldIndex stay as they are.
  if (!SeenPassthrough()) {
    g->MoveSpecCell(from, Value);
    TColumnEh::SetIndex(Value);
    return;
  }
  QStringList names;
  {
    const TUpdateLock lock(g);
    // The list field index follows its field.
    int idx = g->ListFieldIndex();
    // The index keeps pointing at the same field: taking a column out shifts the later ones down,
    // putting it in shifts those at or after Value up. With index 2, a move from 0 to 3 gives 1,
    // and a move from 3 to 1 gives 3.
    if (idx == from) {
      idx = Value;
    } else {
      if (from < idx) --idx;
      if (idx >= Value) ++idx;
    }
    // This only stores the number. The SetListField call at the end rebinds the list and reads it,
    // so the index must be set before that.
    g->SetListFieldIndex(idx);
    g->MoveSpecCell(from, Value);
    // The move stays among the columns (the list dataset's fields keep
    // their order); the new order becomes the list fields'.
    TCollectionItem::SetIndex(Value);
    for (int i = 0; i < g->Columns()->Count(); ++i) names << g->Column(i)->FieldName();
  }
  // Runs after the update lock has ended, with the names gathered in the new column order; it
  // rebuilds the field list from them.
  g->SetListField(names.join(';'));
}

void TDBLookupGridColumnEh::SetWidth(int Value) {
  if (!SeenPassthrough()) {
    TColumnEh::SetWidth(Value);
    return;
  }
  // The layout the change asks for runs once the column is a default one
  // again (a stored column among default ones would end the default layout).
  const TUpdateLock<TCustomDBAxisGridEh> lock(LookupGrid());
  const bool stored = Stored();
  // Locals are destroyed in reverse order, so the stored flag is put back before the update lock
  // ends, also when the inherited call raises.
  const auto restore = ScopeExit([&] { SetStored(stored); });
  SetStored(true);
  TColumnEh::SetWidth(Value);
}

// ---- TDBLookupGridEh: construction --------------------------------------------------------------

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner) {
  // The columns are the lookup grid's own kind.
  RecreateAxisBarObjects();
  SetControlStyle(ControlStyle() + csReplicatable);
  SetParentColor(false);
  // Owned by the grid as a component. It has no dataset until SetLookupMode gives it the lookup
  // dataset of the data field.
  FLookupSource = new TDataSource(this);
  FDataLink = std::make_unique<TLookupGridDataLinkEh>(this);
  FSpecRow = std::make_unique<TSpecRowEh>(this);
  FSpecRow->OnChanged = [this](TObject* Sender) { SpecRowChanged(Sender); };
  // The call is qualified because this class has its own SetOptions, which takes a different set
  // of options.
  TCustomDBGridEh::SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
  SetOptionsEh(OptionsEh() + dghTraceColSizing);
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
  SetFlat(true);
  SetDrawMemoText(true);
  SetTabStop(false);
  SetVTitleMargin(5);
  FOwnHighlightTextParams = std::make_unique<TGridHighlightTextParamsEh>();
}

TDBLookupGridEh::~TDBLookupGridEh() {
  // The link is cut from the grid before it is destroyed, so that reports raised while it goes
  // down do not reach a grid that is being taken apart.
  FDataLink->ClearGrid();
  FDataLink.reset();
  // The handler captures this grid, and the special row outlives the destructor's body.
  FSpecRow->OnChanged = nullptr;
}

// The base constructor cannot reach this override, since virtual calls made there stay in the base
// class. That is why the constructor recreates the axis bars.
std::unique_ptr<TGridAxisBarsEh> TDBLookupGridEh::CreateAxisBars() {
  return std::make_unique<TDBGridColumnsEh>(this, TDBLookupGridColumnEh::StaticClass());
}

std::unique_ptr<TAxisBarDefValuesEh> TDBLookupGridEh::CreateAxisBarDefValues() {
  return std::make_unique<TDBLookupGridColumnDefValuesEh>(this);
}

void TDBLookupGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBGridEh::Notification(AComponent, Operation);
  // Without this the link would keep a pointer to a destroyed source. SetLookupDataSource asks for
  // the notice with FreeNotification.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

TDataSet* TDBLookupGridEh::ListDataSet() const { return ListLink()->DataSet(); }

// ---- properties ------------------------------------------------------------------------------------

TDataSource* TDBLookupGridEh::ListSource() const { return FLookupMode ? nullptr : TCustomDBGridEh::DataSource(); }

void TDBLookupGridEh::SetListSource(TDataSource* Value) {
  CheckNotLookup();
  SetDataSource(Value);
}

// In lookup mode the stored name is derived from the lookup field and is no setting of the grid,
// so it is not reported.
String TDBLookupGridEh::KeyField() const { return FLookupMode ? String() : FKeyFieldName; }

void TDBLookupGridEh::SetKeyField(const String& Value) {
  CheckNotLookup();
  if (FKeyFieldName == Value) return;
  FKeyFieldName = Value;
  UpdateListFields();
  // The columns follow the list fields, with a window or without.
  if (ListLink()->Active()) LayoutChanged();
  UpdateColumnsList();
}

void TDBLookupGridEh::SetListField(const String& Value) {
  // There is no lookup mode check here, unlike in SetKeyField: extra list fields are allowed
  // there, and UpdateListFields adds the result field to them.
  if (FListFieldName == Value) return;
  FListFieldName = Value;
  UpdateListFields();
  if (ListLink()->Active()) LayoutChanged();
  UpdateColumnsList();
}

TDataSource* TDBLookupGridEh::LookupDataSource() const { return FDataLink->DataSource(); }

void TDBLookupGridEh::SetLookupDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TDBLookupGridEh::SetDataField(const String& Value) {
  if (FDataFieldName == Value) return;
  FDataFieldName = Value;
  UpdateDataFields();
}

bool TDBLookupGridEh::ReadOnly() const { return FDataLink->ReadOnly(); }

void TDBLookupGridEh::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

void TDBLookupGridEh::SetKeyValue(const Variant& Value) {
  // An equal key returns at once, so setting the same value again does not locate the record anew.
  if (VarEquals(FKeyValue, Value)) return;
  // A failure of the list dataset leaves the choice as it was.
  const Variant oldKey = FKeyValue;
  const String oldItem = FSelectedItem;
  const bool oldSpec = FSpecRow->Selected();
  bool done = false;
  // If KeyValueChanged raises on going from key 5 to key 12, done is still false, and the guard
  // puts back 5, its text and the special row's state while the error travels on.
  const auto restore = ScopeExit([&] {
    if (done) return;
    FKeyValue = oldKey;
    FSelectedItem = oldItem;
    FSpecRow->SetSelected(oldSpec);
    Invalidate();
  });
  FKeyValue = Value;
  KeyValueChanged();
  done = true;
}

void TDBLookupGridEh::SetSpecRow(TSpecRowEh* Value) { FSpecRow->Assign(Value); }

void TDBLookupGridEh::SpecRowChanged(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  // The special row's visibility changes the height and the rows.
  if (HandleAllocated()) {
    LayoutChanged();
    SetRowCount(FRowCount);
  }
  Invalidate();
}

bool TDBLookupGridEh::SpecRowVisible() const { return FSpecRow->Visible(); }

// Called before ListSource or KeyField changes. In lookup mode both come from the data field, so a
// value set from outside would contradict it.
void TDBLookupGridEh::CheckNotLookup() {
  if (FLookupMode) RaiseMsg<EDatabaseError>(SPropDefByLookup);
  if (FDataLink->DataSourceFixed()) RaiseMsg<EDatabaseError>(SDataSourceFixed);
}

// If the list dataset itself followed the data source, writing a choice to the data record could
// move the list the choice was taken from. Both bindings check this, since either side may be
// attached last.
void TDBLookupGridEh::CheckNotCircular() {
  TDataSet* ds = ListDataSet();
  if (ListLink()->Active() && ds && FDataLink->DataSource() && ds->IsLinkedTo(FDataLink->DataSource()))
    RaiseMsg<EDatabaseError>(SCircularDataLink);
}

bool TDBLookupGridEh::MasterFieldsCanModify() const {
  for (TField* f : FMasterFields)
    if (!f->CanModify()) return false;
  return true;
}

bool TDBLookupGridEh::CanModify() {
  // Without a data source the choice is the grid's own and needs no field. With one, the empty
  // list is tested separately because MasterFieldsCanModify returns true for no fields.
  return FListActive && !ReadOnly() &&
         (!FDataLink->DataSource() || (!FMasterFields.empty() && MasterFieldsCanModify()));
}

Variant TDBLookupGridEh::CurrentKey() const {
  TDataSet* ds = ListDataSet();
  // Null stands for "no key available". Otherwise the value is read from the dataset's active
  // record, which GetKeyRowIndex relies on when it makes one displayed record after another
  // active.
  if (!ds || !ds->Active() || FKeyFieldName.isEmpty()) return Null();
  return ds->FieldValues(FKeyFieldName);
}

// ---- the data field ----------------------------------------------------------------------------

void TDBLookupGridEh::UpdateDataFields() {
  // Cleared first, so that an inactive link or an empty DataField ends with no master fields, and
  // the last call then sets the key to Null.
  FMasterFieldNames.clear();
  FDataFields.clear();
  FMasterFields.clear();
  if (FDataLink->Active() && !FDataFieldName.isEmpty()) {
    CheckNotCircular();
    TDataSet* ds = FDataLink->DataSet();
    FDataFields = GetFieldsProperty(ds, nullptr, FDataFieldName);
    // A lookup field is not written itself: the choice goes to the fields that hold its key. For a
    // lookup field client_name with key field client_id, FDataFields holds client_name and
    // FMasterFields holds client_id.
    if (FDataFields.size() == 1 && FDataFields[0]->FieldKind() == fkLookup)
      FMasterFields = GetFieldsProperty(ds, nullptr, FDataFields[0]->KeyFields());
    else
      FMasterFields = FDataFields;
    FMasterFieldNames = JoinFieldNames(FMasterFields);
  }
  // The mode is settled before the key is read, because it decides which list dataset and key
  // field the key will be located in.
  SetLookupMode(FDataFields.size() == 1 && FDataFields[0]->FieldKind() == fkLookup);
  DataLinkRecordChanged(nullptr);
}

void TDBLookupGridEh::SetLookupMode(bool Value) {
  if (FLookupMode == Value) return;
  if (Value) {
    TField* f = FDataFields[0];
    FMasterFields = GetFieldsProperty(FDataLink->DataSet(), nullptr, f->KeyFields());
    FLookupSource->SetDataSet(f->LookupDataSet());
    FKeyFieldName = f->LookupKeyFields();
    // The dataset, the key name and this flag are in place before the source is attached, as the
    // list binding that follows reads them.
    FLookupMode = true;
    TCustomDBGridEh::SetDataSource(FLookupSource);
  } else {
    // Leaving goes the other way: the grid is detached first, so the key name and the dataset are
    // cleared when it is no longer bound to them.
    TCustomDBGridEh::SetDataSource(nullptr);
    FLookupMode = false;
    FKeyFieldName.clear();
    FLookupSource->SetDataSet(nullptr);
    FMasterFields = FDataFields;
  }
}

void TDBLookupGridEh::DataLinkRecordChanged(TField* Field) {
  // A null Field means the whole record may have changed. A change in a field that is not part of
  // the key cannot alter the choice and is ignored.
  if (Field && !FieldIn(FMasterFields, Field)) return;
  if (FMasterFields.empty())
    SetKeyValue(Null());
  else
    SetKeyValue(FDataLink->DataSet()->FieldValues(FMasterFieldNames));
}

// ---- the list binding --------------------------------------------------------------------------

void TDBLookupGridEh::UpdateListFields() {
  // The old field pointers are dropped before anything can raise, since they may belong to a
  // dataset that is no longer the list.
  FListActive = false;
  FListField = nullptr;
  FListFields.clear();
  // A binding that fails stays inactive and the grid shows no choice.
  auto failed = ScopeExit([this] {
    FListActive = false;
    FListField = nullptr;
    FListFields.clear();
    ListLinkDataChanged();
  });
  TDataSet* ds = ListDataSet();
  if (ListLink()->Active() && ds && !FKeyFieldName.isEmpty()) {
    CheckNotCircular();
    FKeyFields = GetFieldsProperty(ds, nullptr, FKeyFieldName);
    try {
      ds->GetFieldList(FListFields, FListFieldName);
    } catch (const EDatabaseError&) {
      // The list may be partly filled when a name is not found, so it is emptied. The new error
      // names the complete ListField text.
      FListFields.clear();
      RaiseMsg<EDatabaseError>(SFieldNotFound, FListFieldName);
    }
    if (FLookupMode) {
      TField* result = ds->FieldByName(FDataFields[0]->LookupResultField());
      // In lookup mode the result field gives the selected text, so it must be among the columns:
      // with ListField "phone" and result field "name" the columns become name, phone.
      // ListFieldIndex does not pick the field here.
      if (!FieldIn(FListFields, result)) FListFields.insert(FListFields.begin(), result);
      FListField = result;
    } else {
      if (FListFields.empty()) FListFields = FKeyFields;
      FListField = FListFieldIndex >= 0 && FListFieldIndex < int(FListFields.size()) ? FListFields[FListFieldIndex]
                                                                                     : FListFields.front();
    }
    FListActive = true;
  }
  if (FLookupMode && !FDataFields.empty()) FKeyFieldName = FDataFields[0]->LookupKeyFields();
  // The binding is complete from here on. An error raised by KeyValueChanged below must reach the
  // caller without undoing it.
  failed.Release();
  if (FListActive)
    KeyValueChanged();
  else
    ListLinkDataChanged();
}

void TDBLookupGridEh::LinkActive(bool Value) {
  if (ComponentState().Contains(csDestroying)) return;
  // The fields are collected before the inherited step, because DefineFieldMap and
  // GetDatasetFieldList hand them to the grid for its columns.
  UpdateListFields();
  TCustomDBGridEh::LinkActive(Value);
  UpdateColumnsList();
}

void TDBLookupGridEh::DataChanged() {
  TCustomDBGridEh::DataChanged();
  ListLinkDataChanged();
}

void TDBLookupGridEh::DefineFieldMap() {
  TAxisGridDataLinkEh* link = DataLink();
  // Customized columns are mapped by their own field names, whatever ListField says. Otherwise
  // there is one mapping for each list field, in that order.
  if (Columns()->State() == csCustomized) {
    link->SetSparseMap(true);
    for (int i = 0; i < Columns()->Count(); ++i) link->AddMapping(Column(i)->FieldName());
  } else {
    link->SetSparseMap(false);
    for (TField* f : FListFields) link->AddMapping(f->FieldName());
  }
}

void TDBLookupGridEh::GetDatasetFieldList(std::vector<TField*>& FieldList) {
  FieldList.insert(FieldList.end(), FListFields.begin(), FListFields.end());
}

void TDBLookupGridEh::MoveSpecCell(int FromIndex, int ToIndex) {
  QStringList cells;
  for (int i = 0; i < Columns()->Count(); ++i) cells << FSpecRow->CellText(i);
  // An index outside the cells leaves the special row's text untouched. The target is clamped
  // after the cell is taken out: with a, b, c a move from 0 to 5 inserts at 2 and gives b, c, a.
  // On joining, a cell such as 5" is written as "5""" so that it reads back as one cell.
  if (FromIndex < 0 || FromIndex >= cells.size()) return;
  const String moved = cells.takeAt(FromIndex);
  cells.insert(std::clamp(ToIndex, 0, int(cells.size())), moved);
  // Cells holding ";" or quotes keep them quoted.
  for (String& c : cells)
    if (c.contains(';') || c.contains('"')) c = '"' + String(c).replace("\"", "\"\"") + '"';
  FSpecRow->SetCellsText(cells.join(';'));
}

// ---- the key and the choice ---------------------------------------------------------------------

void TDBLookupGridEh::KeyValueChanged() {
  bool keyLocated = false;
  if (SpecRowVisible()) {
    // The special row is chosen when the key equals its value. With ShowIfNotInKeyList it also
    // stands for a key the list lacks: if key 99 is not located, the special row is selected
    // instead.
    FSpecRow->SetSelected(VarEquals(FKeyValue, FSpecRow->Value()));
    if (!FLockPosition && !FSpecRow->Selected() && FSpecRow->ShowIfNotInKeyList()) {
      keyLocated = LocateKey();
      if (keyLocated)
        ListLinkDataChanged();
      else
        FSpecRow->SetSelected(true);
    }
  } else {
    FSpecRow->SetSelected(false);
  }
  {
    const TInrenalListDataChangingLock moving(this);
    // FLockPosition is set while a choice is being made from the current record or the special
    // row; locating then would move the list under the user.
    if (FListActive && !FLockPosition) {
      // LocateKey comes first in the condition because it also moves the dataset: even with the
      // special row selected the list goes to the key if it is there. Only when neither holds does
      // the list return to its first record.
      if (LocateKey() || FSpecRow->Selected()) {
        ListLinkDataChanged();
      } else if (TDataSet* ds = ListDataSet(); ds && ds->Active()) {
        ds->First();
      }
    }
  }
  TDataSet* ds = ListDataSet();
  // Under FLockPosition nothing was located, yet the current record may already carry the key.
  // Comparing the two lets the selected text be read from it.
  if (ds && ds->Active() && !FKeyFieldName.isEmpty() && VarEquals(CurrentKey(), FKeyValue))
    UpdateSelectedItem(true);
  else
    UpdateSelectedItem(keyLocated);
  UpdateActive();
  Invalidate();
}

bool TDBLookupGridEh::LocateKey() {
  const TInrenalListDataChangingLock moving(this);
  bool result = false;
  // Locate moves the dataset, and what runs in response may set another key. After a successful
  // search the key that was looked for is put back.
  const Variant saved = FKeyValue;
  TDataSet* ds = ListDataSet();
  // An error of the dataset goes to the caller: it is not "not found".
  if (!FKeyValue.IsNull() && ds && ds->Active() && !FKeyFieldName.isEmpty() &&
      CompatibleVarValue(FKeyFields, FKeyValue))
    result = ds->Locate(FKeyFieldName, FKeyValue, TLocateOptions());
  if (result) {
    FKeyValue = saved;
    // Puts the found row near the middle of the view: with row 20 and 7 visible rows the top row
    // becomes 20 - 3 = 17.
    if (ExtendedScrolling()) SafeSetTopRow(Row() - VisibleDataRowCount() / 2);
  }
  UpdateSelectedItem(result);
  return result;
}

// KeyLocated may be true only while the list dataset stands on the chosen record, because the text
// is read from the active record. The special row takes precedence over it.
void TDBLookupGridEh::UpdateSelectedItem(bool KeyLocated) {
  if (!FListField) {
    FSelectedItem.clear();
  } else if (SpecRowVisible() && FSpecRow->Selected()) {
    FSelectedItem = FSpecRow->CellText(FListFieldIndex);
  } else if (KeyLocated) {
    const TFieldType t = FListField->DataType();
    // When memo text is drawn in the cells, the selected item takes the memo's contents too and
    // not its display text.
    if (DrawMemoText() && (t == ftMemo || t == ftWideMemo || t == ftOraClob))
      FSelectedItem = FListField->AsString();
    else
      FSelectedItem = FListField->DisplayText();
  } else {
    FSelectedItem.clear();
  }
}

void TDBLookupGridEh::ListLinkDataChanged() {
  TDataSet* ds = ListDataSet();
  if (FListActive && ds) {
    // With extended scrolling the position and count are those of the whole dataset, and RecNo
    // starts at 1, hence the subtraction. Otherwise they refer only to the records buffered by the
    // link.
    if (ExtendedScrolling()) {
      FRecordIndex = ds->RecNo() - 1;
      FRecordCount = ds->RecordCount();
    } else {
      FRecordIndex = ListLink()->ActiveRecord();
      FRecordCount = ListLink()->RecordCount();
    }
    // False only when the key is Null and the dataset is at its beginning, that is, when nothing
    // has been chosen and the list has not been moved.
    FKeySelected = !(FKeyValue.IsNull() && ds->Bof());
  } else {
    FRecordIndex = 0;
    FRecordCount = 0;
    FKeySelected = false;
  }
  if (HandleAllocated()) {
    UpdateScrollBars();
    LayoutChanged();
  }
}

void TDBLookupGridEh::SelectKeyValue(const Variant& Value) {
  // Without master fields the key is set directly. With them only the data record is written, and
  // the new key comes back through the data link's report. If the dataset refuses to go into edit
  // mode the key stays, but Click is still called.
  if (FMasterFields.empty()) {
    SetKeyValue(Value);
  } else if (FDataLink->Edit()) {
    FDataLink->DataSet()->SetFieldValues(FMasterFieldNames, Value);
  }
  UpdateActive();
  Repaint();
  Click();
}

void TDBLookupGridEh::SelectCurrent() {
  // The key is taken from the record the list already stands on, so KeyValueChanged must not
  // locate it again.
  const TValueRestorer lock(FLockPosition, true);
  const Variant key = CurrentKey();
  // Choosing the same record again neither puts the data record into edit mode nor calls Click.
  if (!VarEquals(key, FKeyValue)) SelectKeyValue(key);
}

void TDBLookupGridEh::SelectSpecRow() {
  {
    const TValueRestorer lock(FLockPosition, true);
    if (!VarEquals(FSpecRow->Value(), FKeyValue)) SelectKeyValue(FSpecRow->Value());
  }
  // Set here explicitly because an unchanged key skips SelectKeyValue, and the row would otherwise
  // not be marked.
  FSpecRow->SetSelected(true);
  Invalidate();
}

void TDBLookupGridEh::SelectItemAt(int X, int Y) {
  const TInrenalListDataChangingLock moving(this);
  const int title = GetTitleRowHeight();
  // With a title of 20 and a special row of 18 pixels, Y from 21 to 38 chooses the special row; a
  // point on the title falls through to the next test and chooses nothing.
  if (SpecRowVisible() && Y > title && Y <= title + FSpecRowHeight) {
    SelectSpecRow();
    return;
  }
  if (Y < title + FSpecRowHeight) return;
  // The rows end above a horizontal scroll bar.
  Y = std::min(Y, GridClientHeight() - 1);
  const TGridCoord c = MouseCoord(X, Y);
  const int top = TopDataOffset();
  if (c.Y < top || c.Y >= TCustomGridEh::RowCount() || c.X < IndicatorOffset()) return;
  TDataSet* ds = ListDataSet();
  if (!ds || !ds->Active()) return;
  // Moves relative to the current record: with one title row, a click on grid row 4 and record
  // index 1 gives 4 - 1 - 1 = 2 records forward. FRecordIndex must therefore match the dataset's
  // position, which ListLinkDataChanged sees to.
  ds->MoveBy(c.Y - top - FRecordIndex);
  SelectCurrent();
}

void TDBLookupGridEh::UpdateActive() {
  if (!InplaceSearching()) StopInplaceSearch();
  FKeyRowVisible = false;
  if (!ListLink()->Active() || !HandleAllocated() || ComponentState().Contains(csLoading)) return;
  const int row = GetKeyRowIndex();
  const int top = TopDataOffset();
  // The key's row counts from the first data row and the grid's from the top: key row 2 below one
  // title row is grid row 3. A key that is not displayed leaves the current row alone and
  // FKeyRowVisible false.
  if (row >= 0 && row < TCustomGridEh::RowCount() - top) {
    if (row + top != Row()) {
      if (!TCustomDBGridEh::Options().Contains(dgAlwaysShowEditor)) HideEditor();
      // MoveColRow asks SelectCell, which by this flag accepts the cell without the inherited
      // step, so the list dataset does not move.
      const TValueRestorer moving(FMovingToKeyRow, true);
      MoveColRow(Col(), row + top, false, false);
      InvalidateEditor();
    }
    FKeyRowVisible = true;
  }
}

bool TDBLookupGridEh::SelectCell(int ACol, int ARow) {
  // The current row shows the choice; the list dataset stays where it is.
  if (FMovingToKeyRow) return true;
  return TCustomDBGridEh::SelectCell(ACol, ARow);
}

int TDBLookupGridEh::GetKeyRowIndex() {
  // With extended scrolling the row is that of the dataset's current record, and no keys are
  // compared.
  if (ExtendedScrolling()) return ListDataSet() ? ListDataSet()->RecNo() - 1 : -1;
  if (FKeyValue.IsNull() || FKeyFieldName.isEmpty() || !ListLink()->Active()) return -1;
  TAxisGridDataLinkEh* link = ListLink();
  for (int i = 0; i < link->RecordCount(); ++i) {
    // Makes buffered record i the active one for the comparison, so that CurrentKey reads its key.
    // The first match wins if a key occurs twice.
    const TActiveRecordScope probe(*link, i);
    if (VarEquals(CurrentKey(), FKeyValue)) return i;
  }
  return -1;
}

int TDBLookupGridEh::GetKeyIndex() { return GetKeyRowIndex(); }

// ---- drawing answers -------------------------------------------------------------------------

bool TDBLookupGridEh::HighlightDataCellColor(const TGridCoord& DataCell, const String& Value, TGridDrawState AState,
                                             TColor& AColor, TFont* AFont) {
  if (FKeyValue.IsNull() || !ListLink()->Active() || UpdateLock() != 0) return false;
  // Relies on the record being drawn as the active one, so CurrentKey gives the key of that row
  // and every cell of the chosen record is highlighted.
  if (!VarEquals(CurrentKey(), FKeyValue)) return false;
  HighlightLookupGridCellColor(DataCell.X, DataCell.Y, Value, AState, AColor, AFont, true);
  return true;
}

void TDBLookupGridEh::HighlightLookupGridCellColor(int, int, const String&, TGridDrawState, TColor& AColor,
                                                   TFont* AFont, bool Selected) {
  if (!Selected) return;
  // Also where the theme draws the selection: its panel shows nothing in a
  // window without the focus (the drop-down never has it), so the choice is
  // filled in the highlight itself.
  AColor = StyleServices().GetSystemColor(clHighlight);
  if (AFont) AFont->SetColor(StyleServices().GetSystemColor(clHighlightText));
}

RTL_CLASS_IMPL(TLookupGridDataLinkEh)
RTL_CLASS_IMPL(TGridColumnSpecCellEh)
RTL_CLASS_IMPL(TDBLookupGridColumnEh)
RTL_CLASS_IMPL(TDBLookupGridColumnDefValuesEh)
RTL_CLASS_IMPL(TDBLookupGridEh)
