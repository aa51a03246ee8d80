// Column model: construction, the assigned-value settings and their
// defaults, field binding, the column's kind, editability, copying and
// restoring defaults, right to left, edit-button sizes.
#include "grid/AxisBar.h"

#include "controls/ColorFunctions.h"
#include "controls/DataFunctions.h"
#include "grid/AxisGridDataLink.h"
#include "grid/GridAxisBars.h"
#include "grid/GridConsts.h"
#include "grid/STFilter.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// Returns nullptr for no collection as well as for one that is not a TGridAxisBarsEh, so a column
// can live outside a grid.
TCustomDBAxisGridEh* GridOfCollection(TCollection* C) {
  auto* bars = dynamic_cast<TGridAxisBarsEh*>(C);
  return bars ? bars->Grid() : nullptr;
}

}  // namespace

TAxisBarEh::TAxisBarEh(TCollection* ACollection) : TCollectionItem(ACollection) {
  // Set here because a virtual call made by the base constructor cannot reach this class's
  // SetCollection.
  FGrid = GridOfCollection(ACollection);
  // Only a column constructed in a grid gets scratch parameters. Without them CanModify skips its
  // GetColCellParams step and CanEditShow answers with TextEditing.
  if (FGrid) FCheckModifyColCellParamsEh = FGrid->CreateColCellParamsEh();
  FDynProps = std::make_unique<TDynVarsEh>(this);
  FFont = std::make_unique<TFont>();
  // Copied before OnChange is connected: afterwards the same Assign could run OwnFontChanged and
  // mark the default font as the column's own. The pointer test skips copying the font onto itself
  // when there is no grid.
  if (TFont* def = DefaultFont(); def && def != FFont.get()) FFont->Assign(def);
  FFont->OnChange = [this](TObject* Sender) { OwnFontChanged(Sender); };
  FDropDownSpecRow = std::make_unique<TSpecRowEh>(this);
  FDropDownSpecRow->OnChanged = [this](TObject*) { SpecRowChanged(); };
  FDropDownBox = std::make_unique<TColumnDropDownBoxEh>(this);
  FMRUList = std::make_unique<TMRUListEh>(this);
  FDropDownFormParams = std::make_unique<TDropDownFormCallParamsEh>();
  FDropDownFormParams->OnCheckDataIsReadOnly = [this](bool& AReadOnly) { CheckDataIsReadOnly(AReadOnly); };
  // The parts call back into the column through these interfaces. They are private bases, so the
  // conversions compile only inside the class.
  FValueLists = std::make_unique<TAxisBarListsEh>(static_cast<IAxisBarListsHostEh&>(*this));
  FCellButtons = std::make_unique<TAxisBarCellButtonsEh>(static_cast<IAxisBarCellButtonsHostEh&>(*this));
  FLookup = std::make_unique<TAxisBarLookupEh>(static_cast<IAxisBarLookupHostEh&>(*this));
}

TAxisBarEh::~TAxisBarEh() {
  // Leave the collection while whole: the grid hears of it first.
  SetCollection(nullptr);
  // FGrid is nullptr by now, so a part that asks the column for its grid while letting go finds
  // none.
  FValueLists->SetImageList(nullptr);
  FLookup->FreeDataList();
}

// FGrid follows only after the base call, so anything the base call notifies still sees the old
// grid through this column.
void TAxisBarEh::SetCollection(TCollection* Value) {
  TCollectionItem::SetCollection(Value);
  FGrid = GridOfCollection(Value);
}

TCustomDBAxisGridEh* TAxisBarEh::GetGrid() const { return FGrid; }

TDataSource* TAxisBarEh::GetGridDataSource() const { return FGrid ? FGrid->DataSource() : nullptr; }

void TAxisBarEh::InvalidateGrid() {
  if (FGrid) FGrid->Invalidate();
}

// False reports this item alone; true reports the whole collection, as Visible does because it
// affects the layout of the other columns too.
void TAxisBarEh::Changed(bool AllItems) { TCollectionItem::Changed(AllItems); }

// ---- owned objects ------------------------------------------------------------------

TAxisBarTitleEh* TAxisBarEh::Title() const {
  // Made on first use and not in the constructor, where the virtual CreateTitle of a subclass
  // could not be reached yet.
  if (!FTitle) FTitle = const_cast<TAxisBarEh*>(this)->CreateTitle();
  return FTitle.get();
}

TAxisBarMainEditButtonEh* TAxisBarEh::EditButton() const { return FCellButtons->EditButton(); }
TEditButtonsEh* TAxisBarEh::EditButtons() const { return FCellButtons->EditButtons(); }
int TAxisBarEh::InplaceEditorButtonHeight() { return FCellButtons->ButtonHeight(); }
void TAxisBarEh::SetInplaceEditorButtonHeight(int Value) { FCellButtons->SetButtonHeight(Value); }

TDBLookupDataEh* TAxisBarEh::LookupParams() const { return FLookup->LookupParams(); }

std::unique_ptr<TAxisBarTitleEh> TAxisBarEh::CreateTitle() { return std::make_unique<TAxisBarTitleEh>(this); }

std::unique_ptr<TDBLookupDataEh> TAxisBarEh::CreateLookupData() { return std::make_unique<TDBLookupDataEh>(this); }

std::unique_ptr<TAxisBarMainEditButtonEh> TAxisBarEh::CreateFirstEditButton() {
  return std::make_unique<TAxisBarMainEditButtonEh>(this);
}

std::unique_ptr<TEditButtonsEh> TAxisBarEh::CreateEditButtons() {
  return std::make_unique<TEditButtonsEh>(this, TVisibleEditButtonEh::StaticClass());
}

// ---- what the feature parts ask of the column ------------------------------------------

void TAxisBarEh::ValueImagesChanged() { InvalidateGrid(); }
TComponent* TAxisBarEh::ImageListWatcher() const { return FGrid; }

std::unique_ptr<TAxisBarMainEditButtonEh> TAxisBarEh::MakeEditButton() { return CreateFirstEditButton(); }
std::unique_ptr<TEditButtonsEh> TAxisBarEh::MakeEditButtons() { return CreateEditButtons(); }
void TAxisBarEh::CellButtonChanged(TObject*) { Changed(false); }

std::unique_ptr<TDBLookupDataEh> TAxisBarEh::MakeLookupParams() { return CreateLookupData(); }
TSpecRowEh* TAxisBarEh::DataListSpecRow() const { return DropDownSpecRow(); }

void TAxisBarEh::SpecRowChanged() { Changed(false); }

// ---- the field ------------------------------------------------------------------------

TField* TAxisBarEh::GetField() {
  // A bound field is returned without checking it against FFieldName again; SetFieldName has to
  // rebind for a new name to count.
  if (FField) return FField;
  if (FFieldName.isEmpty() || !FGrid) return nullptr;
  TDataSet* ds = FGrid->DataLink()->DataSet();
  // A closed dataset still gives the field if it has persistent fields (DefaultFields false).
  // Default fields exist only while the dataset is open.
  if (!ds || !(ds->Active() || !ds->DefaultFields())) return nullptr;
  TField* f = ds->FindField(FFieldName);
  // FField is nullptr here, so the branch runs just when the name was found. A failed search is
  // not remembered, and the next read tries again. Binding this way raises no Changed, unlike
  // SetField.
  if (f != FField) {
    FField = f;
    if (f) {
      // FField is a bare pointer, so the grid is asked to be told when the field is destroyed.
      f->FreeNotification(FGrid);
      FFieldName = f->FieldName();
      LookupParams()->UpdateLookupState();
    }
  }
  return FField;
}

// Binds or unbinds and reports it. A stored column keeps its FieldName when Value is nullptr, so a
// later GetField can bind it again; an equal field returns at once, without Changed.
void TAxisBarEh::SetField(TField* Value) {
  if (FField == Value) return;
  FField = Value;
  if (Value) {
    if (FGrid) Value->FreeNotification(FGrid);
    FFieldName = Value->FieldName();
    LookupParams()->UpdateLookupState();
  } else if (FFieldName.isEmpty()) {
    LookupParams()->UpdateLookupState();
  }
  // A column of the default layout drops its settings with every change of field. When unbinding,
  // the name goes first, so that a GetField call made during RestoreDefaults cannot find the old
  // field by its name and bind it again.
  if (SeenPassthrough()) {
    if (!Value) FFieldName.clear();
    RestoreDefaults();
  }
  Changed(false);
}

// While the grid is loading the column is left unbound even if the dataset could give the field; a
// stored column then binds through GetField on the first read after that.
void TAxisBarEh::BindField() {
  TDataSet* ds = FGrid ? FGrid->DataLink()->DataSet() : nullptr;
  if (ds && !FGrid->ComponentState().Contains(csLoading) && !FFieldName.isEmpty())
    SetField(ds->FindField(FFieldName));
  else
    SetField(nullptr);
}

void TAxisBarEh::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  // The name must be in place before BindField, which searches by it. If it leads to the field
  // already bound, SetField returns early and the name stays as given here.
  FFieldName = Value;
  BindField();
}

// ---- defaults ----------------------------------------------------------------------------

TColor TAxisBarEh::DefaultColor() const { return FGrid ? FGrid->Color() : clWindow; }

TAlignment TAxisBarEh::DefaultAlignment() const {
  // Asking for a default can bind the field, hence the cast: a const getter such as Alignment may
  // change FField and FFieldName on its way.
  TField* f = const_cast<TAxisBarEh*>(this)->GetField();
  return f ? f->Alignment() : taLeftJustify;
}

bool TAxisBarEh::DefaultReadOnly() const {
  TField* f = const_cast<TAxisBarEh*>(this)->GetField();
  return (FGrid && FGrid->ReadOnly()) || (f && f->ReadOnly());
}

// Without a grid the default is the column's own font object, so a caller copying from it must be
// ready for source and target to be the same.
TFont* TAxisBarEh::DefaultFont() const { return FGrid ? FGrid->Font() : FFont.get(); }

// This default reaches far: a Boolean field turns Checkboxes on, GetBarType then answers
// ctCheckboxes, and DefaultTextEditing becomes false, all without a setting on the column.
bool TAxisBarEh::DefaultCheckboxes() const {
  TField* f = const_cast<TAxisBarEh*>(this)->GetField();
  return f && f->DataType() == ftBoolean;
}

bool TAxisBarEh::DefaultAlwaysShowEditButton() const {
  return FGrid && FGrid->AxisBarDefValues()->AlwaysShowEditButton();
}
bool TAxisBarEh::DefaultEndEllipsis() const { return FGrid && FGrid->AxisBarDefValues()->EndEllipsis(); }
TTextLayout TAxisBarEh::DefaultLayout() const { return FGrid ? FGrid->AxisBarDefValues()->Layout() : tlTop; }
bool TAxisBarEh::DefaultHighlightRequired() const { return FGrid && FGrid->AxisBarDefValues()->HighlightRequired(); }
TBiDiMode TAxisBarEh::DefaultBiDiMode() const { return FGrid ? FGrid->BiDiMode() : FBiDiMode; }
bool TAxisBarEh::DefaultAutoDropDown() const { return FGrid && FGrid->AxisBarDefValues()->AutoDropDown(); }
bool TAxisBarEh::DefaultDblClickNextVal() const { return FGrid && FGrid->AxisBarDefValues()->DblClickNextVal(); }
bool TAxisBarEh::DefaultToolTips() const { return FGrid && FGrid->AxisBarDefValues()->ToolTips(); }
bool TAxisBarEh::DefaultDropDownSizing() const { return FGrid && FGrid->AxisBarDefValues()->DropDownSizing(); }
bool TAxisBarEh::DefaultDropDownShowTitles() const { return FGrid && FGrid->AxisBarDefValues()->DropDownShowTitles(); }

TImeMode TAxisBarEh::DefaultImeMode() const { return FGrid ? FGrid->ImeMode() : FImeMode; }
TImeName TAxisBarEh::DefaultImeName() const { return FGrid ? FGrid->ImeName() : FImeName; }

String TAxisBarEh::DefaultLookupDisplayFields() const { return LookupParams()->LookupDisplayFieldName(); }

bool TAxisBarEh::DefaultTextEditing() const {
  const TAxisBarEhType t = const_cast<TAxisBarEh*>(this)->GetBarType();
  return t != ctKeyImageList && t != ctCheckboxes && t != ctGraphicData;
}

// Text and memo fields wrap; numbers, dates and pictures do not, nor does a column without a grid
// or a bound field.
bool TAxisBarEh::DefaultWordWrap() const {
  if (!FGrid) return false;
  TField* f = const_cast<TAxisBarEh*>(this)->GetField();
  if (!f) return false;
  switch (f->DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftWideString:
    case ftOraClob:
    case ftWideMemo: return true;
    default: return false;
  }
}

bool TAxisBarEh::DefaultLimitTextToListValues() const {
  const TAxisBarEhType t = const_cast<TAxisBarEh*>(this)->GetBarType();
  return (t == ctLookupField || t == ctKeyPickList) && !OnNotInList;
}

// ---- setters of their own kinds -------------------------------------------------------------

void TAxisBarEh::SetAlignment(TAlignment Value) {
  // A column of the default layout stores no alignment of its own: the value goes to the field, or
  // is dropped if the link is inactive or the field is not found. SetReadOnly differs here and
  // falls back to the column's own value.
  if (SeenPassthrough()) {
    if (FGrid && FGrid->DataLink()->Active() && GetField()) GetField()->SetAlignment(Value);
    return;
  }
  if (!RtlAssignedSet(FAssignedValues, cvAlignment, FAlignment, Value)) return;
  Changed(false);
}

bool TAxisBarEh::IsAlignmentStored() const {
  return RtlAssignedDiffers(FAssignedValues, cvAlignment, FAlignment, [this] { return DefaultAlignment(); });
}

void TAxisBarEh::SetReadOnly(bool Value) {
  if (SeenPassthrough() && FGrid && FGrid->DataLink()->Active() && GetField()) {
    GetField()->SetReadOnly(Value);
    return;
  }
  if (!RtlAssignedSet(FAssignedValues, cvReadOnly, FReadonly, Value)) return;
  Changed(false);
}

bool TAxisBarEh::IsReadOnlyStored() const {
  return RtlAssignedDiffers(FAssignedValues, cvReadOnly, FReadonly, [this] { return DefaultReadOnly(); });
}

namespace {

// The default-aware setters: the value becomes the column's own when it is
// own already or differs from the default.
template <typename T, typename TDefault>
void AxisBarAssignUnlessDefault(TAxisBarEhValues& Bits, TAxisBarEhValue Bit, T& Field, const T& Value,
                                const TDefault& Default) {
  // A value equal to the default leaves the bit clear, so the column goes on following the
  // default. If the grid's ImeMode is imDontCare, setting imDontCare stores nothing; once another
  // mode has been stored, setting imDontCare is stored too and no longer follows the grid.
  if (Bits.Contains(Bit) || Value != Default()) {
    Field = Value;
    Bits.Include(Bit);
  }
}

}  // namespace

void TAxisBarEh::SetLookupDisplayFields(const String& Value) {
  AxisBarAssignUnlessDefault(FAssignedValues, cvLookupDisplayFields, FLookupDisplayFields, Value,
                             [this] { return DefaultLookupDisplayFields(); });
  Changed(false);
}

bool TAxisBarEh::IsLookupDisplayFieldsStored() const {
  return RtlAssignedDiffers(FAssignedValues, cvLookupDisplayFields, FLookupDisplayFields,
                            [this] { return DefaultLookupDisplayFields(); });
}

void TAxisBarEh::SetImeMode(TImeMode Value) {
  AxisBarAssignUnlessDefault(FAssignedValues, cvImeMode, FImeMode, Value, [this] { return DefaultImeMode(); });
  Changed(false);
}

bool TAxisBarEh::IsImeModeStored() const {
  return RtlAssignedDiffers(FAssignedValues, cvImeMode, FImeMode, [this] { return DefaultImeMode(); });
}

void TAxisBarEh::SetImeName(const TImeName& Value) {
  AxisBarAssignUnlessDefault(FAssignedValues, cvImeName, FImeName, Value, [this] { return DefaultImeName(); });
  Changed(false);
}

bool TAxisBarEh::IsImeNameStored() const {
  return RtlAssignedDiffers(FAssignedValues, cvImeName, FImeName, [this] { return DefaultImeName(); });
}

void TAxisBarEh::SetTextEditing(bool Value) {
  // DefaultTextEditing depends on the field, lists and check boxes, which may not be read yet
  // while loading. The value is therefore kept as own even if it equals the default of that
  // moment.
  const bool loading = FGrid && FGrid->ComponentState().Contains(csLoading);
  if (FAssignedValues.Contains(cvTextEditing) || Value != DefaultTextEditing() || loading) {
    FTextEditing = Value;
    FAssignedValues.Include(cvTextEditing);
  }
  Changed(false);
}

bool TAxisBarEh::IsTextEditingStored() const {
  return RtlAssignedDiffers(FAssignedValues, cvTextEditing, FTextEditing, [this] { return DefaultTextEditing(); });
}

void TAxisBarEh::SetWordWrap(bool Value) {
  // The effective value is read before the bit is set. On a memo column that wraps by default,
  // setting true makes the value own but raises no Changed, as the cells look the same.
  const bool old = WordWrap();
  FWordWrap = Value;
  FAssignedValues.Include(cvWordWrap);
  if (Value != old) Changed(false);
}

bool TAxisBarEh::LimitTextToListValues() const {
  return FLimitTextToListValuesStored ? FLimitTextToListValues : DefaultLimitTextToListValues();
}

void TAxisBarEh::SetLimitTextToListValues(bool Value) {
  if (FLimitTextToListValuesStored && FLimitTextToListValues == Value) return;
  // Must come before the assignment, because turning the flag on overwrites the value with the
  // default. For a plain column (default false) set to true, the flag call writes false and the
  // next line true; in the other order true would be lost.
  SetLimitTextToListValuesStored(true);
  FLimitTextToListValues = Value;
}

void TAxisBarEh::SetLimitTextToListValuesStored(bool Value) {
  if (FLimitTextToListValuesStored == Value) return;
  FLimitTextToListValuesStored = Value;
  // Runs on turning the flag off as well, so no earlier own value survives to come back later.
  FLimitTextToListValues = DefaultLimitTextToListValues();
}

// ---- the font ---------------------------------------------------------------------------------

void TAxisBarEh::CopyDefaultFont() const { AssignFontQuietly(FFont.get(), DefaultFont()); }

TFont* TAxisBarEh::Font() const {
  // The copy is renewed on each read, so a changed grid font shows up without a notification. It
  // is made quietly, since a normal OnChange would set cvFont and cut the column off from the
  // grid's font.
  if (!FAssignedValues.Contains(cvFont)) CopyDefaultFont();
  return FFont.get();
}

void TAxisBarEh::SetFont(TFont* Value) {
  FFont->Assign(Value);
  // Covers an Assign that raises no OnChange, for instance of an equal font: the font must still
  // become the column's own. If OnChange did run, OwnFontChanged has set the bit and reported
  // already.
  if (!FAssignedValues.Contains(cvFont)) {
    FAssignedValues.Include(cvFont);
    Changed(false);
  }
}

void TAxisBarEh::OwnFontChanged(TObject*) {
  FAssignedValues.Include(cvFont);
  FontChanged();
}

void TAxisBarEh::FontChanged() {
  FAssignedValues.Include(cvFont);
  // The title refreshes its default font before Changed, so that whoever reacts to the report
  // finds both fonts up to date.
  Title()->RefreshDefaultFont();
  Changed(false);
}

void TAxisBarEh::RefreshDefaultFont() {
  if (!FAssignedValues.Contains(cvFont)) CopyDefaultFont();
}

// ---- lists, images, menus, button style ---------------------------------------------------

TStrings* TAxisBarEh::PickList() const { return FValueLists->PickList(); }

void TAxisBarEh::SetPickList(TStrings* Value) {
  if (!Value) {
    FValueLists->FreePickList();
    return;
  }
  PickList()->Assign(Value);
}

bool TAxisBarEh::HasPickList() const { return FValueLists->HasPickList(); }
TStrings* TAxisBarEh::KeyList() const { return FValueLists->KeyList(); }

void TAxisBarEh::SetKeyList(TStrings* Value) {
  if (!Value)
    FValueLists->FreeKeyList();
  else
    KeyList()->Assign(Value);
  InvalidateGrid();
}

bool TAxisBarEh::HasKeyList() const { return FValueLists->HasKeyList(); }
TCustomImageList* TAxisBarEh::ImageList() const { return FValueLists->ImageList(); }

void TAxisBarEh::SetImageList(TCustomImageList* Value) {
  if (Value == ImageList()) return;
  FValueLists->SetImageList(Value);
  InvalidateGrid();
}

void TAxisBarEh::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
  // The menu is held as a bare pointer and belongs to someone else, so the grid asks to be told
  // when it is destroyed.
  if (Value && FGrid) Value->FreeNotification(FGrid);
}

TCellButtonStyleEh TAxisBarEh::ButtonStyle() const { return EditButton()->GetAxisBarButtonStyle(); }

void TAxisBarEh::SetButtonStyle(TCellButtonStyleEh Value) { EditButton()->SetAxisBarButtonStyle(Value); }

// ---- the column in its grid -----------------------------------------------------------------

String TAxisBarEh::GetName() const {
  // The name depends on position: a column for NAME at index 2 is Column_2_NAME and becomes
  // Column_0_NAME once moved to the front. It does not serve as a lasting key.
  return QStringLiteral("Column_") + QString::number(Index()) + QLatin1Char('_') + FFieldName;
}

String TAxisBarEh::DisplayName() const { return FFieldName.isEmpty() ? TCollectionItem::DisplayName() : FFieldName; }

void TAxisBarEh::SetIndex(int Value) {
  auto* bars = dynamic_cast<TGridAxisBarsEh*>(Collection());
  if (bars && bars->IndexSeenPassthrough() && FGrid && FGrid->DataLink()->Active()) {
    TField* at = FGrid->DataLink()->GetFields(Value);
    // The target is the dataset index of the field shown at Value, not Value itself, as the two
    // can differ. With columns A, B, C, moving A to 2 gives A's field the index of C's field.
    if (at && GetField() && GetField() != at) GetField()->SetIndex(at->Index());
  }
  // The notification goes out before the move, while Index() is still the old position, and only
  // for a real change to a position within the collection.
  if (bars && Index() >= 0 && Index() != Value && Value >= 0 && Value < bars->Count())
    bars->BarsNotify(this, gabnIndexChangingEh);
  if (Collection() && Index() != Value) TCollectionItem::SetIndex(Value);
}

// The first match wins, so the order of the tests is part of the rule: a column with check boxes
// on is ctCheckboxes whatever lists or lookup it has, and a lookup goes before a pick list.
TAxisBarEhType TAxisBarEh::GetBarType() {
  if (Checkboxes()) return ctCheckboxes;
  if (LookupParams()->LookupIsSetUp()) return ctLookupField;
  if (FDropDownBox->ListSource()) return ctDataList;
  TField* f = GetField();
  if (f && f->IsBlob() && FGrid && FGrid->DrawGraphicData()) {
    auto* blob = dynamic_cast<TBlobField*>(f);
    if (blob && blob->BlobType() == ftGraphic) return ctGraphicData;
  }
  // A pick list alone ignores the images. With pick list, key list and image list together the
  // column is ctKeyImageList, or ctKeyPickList once ShowImageAndText is on.
  if (HasPickList() && !HasKeyList()) return ctPickList;
  if (ImageList() && !ShowImageAndText()) return ctKeyImageList;
  if (HasKeyList() && HasPickList()) return ctKeyPickList;
  return ctCommon;
}

bool TAxisBarEh::IsMemoText(TField* F) const {
  return F && FGrid && FGrid->DrawMemoText() &&
         (F->DataType() == ftMemo || F->DataType() == ftOraClob || F->DataType() == ftWideMemo);
}

// Narrows the answer step by step: grid and link, the column's ReadOnly, the field or lookup keys,
// then the cell parameters. Edit state is tried last, once all of these agree.
bool TAxisBarEh::CanModify(bool TryEdit) {
  bool result = true;
  if (FGrid) {
    TAxisGridDataLinkEh* link = FGrid->DataLink();
    result = !FGrid->ReadOnly() && link->Active() && !link->ReadOnly();
  }
  result = result && !ReadOnly();
  TField* test = nullptr;
  // Editing a lookup cell writes its key fields, so they are tested in place of the shown field.
  // Without any key field found the cell cannot be modified.
  if (LookupParams()->LookupActive()) {
    const bool keys = result && !LookupParams()->KeyFieldNames().isEmpty();
    std::vector<TField*> fields;
    TDataSet* ds = FGrid ? FGrid->DataLink()->DataSet() : nullptr;
    if (ds && !LookupParams()->KeyFieldNames().isEmpty()) ds->GetFieldList(fields, LookupParams()->KeyFieldNames());
    if (!fields.empty()) {
      test = fields.front();
      result = keys && FieldsCanModify(fields);
    } else {
      result = false;
    }
  } else {
    test = GetField();
    if (!test) result = false;
  }
  // From here a true result means test is set: both branches above turn the result false when they
  // find no field.
  if (result) {
    if (!test->CanModify()) {
      result = false;
    } else if (!test->IsBlob() || test->OnSetText) {
      // A blob is refused as a rule. It passes here if it has an OnSetText handler, or below if
      // the grid draws it as memo text.
      result = FGrid ? FGrid->AllowedOperationUpdate() : true;
    } else {
      result = IsMemoText(test) && (FGrid ? FGrid->AllowedOperationUpdate() : true);
    }
  }
  if (TAxisColCellParamsEh* p = FCheckModifyColCellParamsEh.get()) {
    FillColCellParams(p);
    // GetColCellParams starts from the answer so far and has the last word: it can forbid an
    // allowed cell and also allow a refused one.
    p->SetReadOnly(!result);
    GetColCellParams(true, p);
    result = !p->ReadOnly();
  }
  if (TryEdit && result && FGrid) {
    TAxisGridDataLinkEh* link = FGrid->DataLink();
    link->Edit();
    // Edit may leave the dataset out of edit state, so the state is asked for and not assumed.
    // Modified is called only once editing has begun.
    result = link->Editing();
    if (result) link->Modified();
  }
  return result;
}

bool TAxisBarEh::CanEditShow() {
  TAxisColCellParamsEh* p = FCheckModifyColCellParamsEh.get();
  if (!p) return TextEditing();
  // The parameter object is shared with CanModify and refilled on each use, so its values count
  // only until the next call of either method.
  FillColCellParams(p);
  if (!FGrid->ComponentState().Contains(csLoading)) GetColCellParams(false, p);
  return p->TextEditing();
}

bool TAxisBarEh::IsTabStop() {
  if (!Visible() || ReadOnly() || !FGrid || !FGrid->DataLink()->Active()) return false;
  // A lookup column is a stop without a look at its field; other columns need a field that is not
  // calculated and can be modified.
  if (LookupParams()->LookupActive()) return true;
  TField* f = GetField();
  return f && f->FieldKind() != fkCalculated && !f->ReadOnly() && f->CanModify();
}

bool TAxisBarEh::CurLineWordWrap(int RowHeight) {
  if (!WordWrap()) return false;
  const QFontMetrics& m = Font()->Metrics();
  // Text height with its internal leading, the external leading and the
  // grid's vertical margin.
  const int internal = std::max(0, m.ascent() + m.descent() - Font()->Handle().pixelSize());
  const int extra = FGrid ? FGrid->Interlinear() : 0;
  // With ascent 13, descent 3, pixel size 12, no external leading and a grid margin of 2 the sum
  // is 16 + 4 + 0 + 2 = 22: a row of 22 does not wrap, one of 23 does.
  return m.height() + internal + m.leading() + extra < RowHeight;
}

int TAxisBarEh::GetCellHeight(int Row) { return FGrid ? FGrid->RowHeights(Row) : 0; }

void TAxisBarEh::LookupStateChanged() {
  if (FGrid) FGrid->LookupStateChanged(this);
}

void TAxisBarEh::SetTextArea(TRect&) { RaiseMsg<Exception>(SSetTextAreaNotRealized); }

// CanModify calls this whenever scratch parameters exist, and CanEditShow does so outside loading.
// A column class used in a grid must therefore override it.
void TAxisBarEh::GetColCellParams(bool, TAxisColCellParamsEh*) { RaiseMsg<Exception>(SGetColCellParamsNotRealized); }

void TAxisBarEh::RestoreDefaults() {
  // Read before the set is emptied below; a column that had its own font reports a change of all
  // items.
  const bool fontWasSet = FAssignedValues.Contains(cvFont);
  Title()->RestoreDefaults();
  // The bits must be clear before RefreshDefaultFont, which copies the default only while cvFont
  // is absent. The title shares this set and is reset before it is emptied. Settings without a
  // bit, such as DisplayFormat or Visible, keep their values.
  FAssignedValues = TAxisBarEhValues();
  RefreshDefaultFont();
  FValueLists->FreePickList();
  EditButton()->SetVisibleStored(false);
  Changed(fontWasSet);
  FValueLists->FreeKeyList();
}

void TAxisBarEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAxisBarEh*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (Collection()) Collection()->BeginUpdate();
  // Ends the update on every way out, including an exception from one of the setters, so
  // BeginUpdate stays paired.
  const auto ended = ScopeExit([&] {
    if (Collection()) Collection()->EndUpdate();
  });
  RestoreDefaults();
  // The name comes before the settings: binding a column of the default layout calls
  // RestoreDefaults, which would wipe what was copied earlier, and SetLookupDisplayFields compares
  // with a default taken from the lookup.
  SetFieldName(src->FieldName());
  // Settings guarded by a bit stay tied to this column's defaults if the source had none of its
  // own. Unguarded ones, such as EndEllipsis, are copied as effective values: a true the source
  // only read from its grid becomes this column's own.
  const TAxisBarEhValues bits = src->AssignedValues();
  if (bits.Contains(cvColor)) SetColor(src->Color());
  if (bits.Contains(cvFont)) SetFont(src->Font());
  if (bits.Contains(cvImeMode)) SetImeMode(src->ImeMode());
  if (bits.Contains(cvImeName)) SetImeName(src->ImeName());
  if (bits.Contains(cvAlignment)) SetAlignment(src->Alignment());
  if (bits.Contains(cvReadOnly)) SetReadOnly(src->ReadOnly());
  FCaseInsensitiveTextSearch = src->CaseInsensitiveTextSearch();
  if (!LookupParams()->LookupInDataField()) LookupParams()->Assign(src->LookupParams());
  if (src->LimitTextToListValuesStored()) SetLimitTextToListValues(src->LimitTextToListValues());
  SetTitle(src->Title());
  FDropDownRows = src->DropDownRows();
  SetButtonStyle(src->ButtonStyle());
  SetPickList(src->PickList());
  SetPopupMenu(src->PopupMenu());
  if (bits.Contains(cvWordWrap)) SetWordWrap(src->WordWrap());
  SetEndEllipsis(src->EndEllipsis());
  SetDropDownWidth(src->DropDownWidth());
  if (bits.Contains(cvLookupDisplayFields)) SetLookupDisplayFields(src->LookupDisplayFields());
  SetAutoDropDown(src->AutoDropDown());
  SetAlwaysShowEditButton(src->AlwaysShowEditButton());
  SetWordWrap(src->WordWrap());
  SetKeyList(src->KeyList());
  if (bits.Contains(cvCheckboxes)) SetCheckboxes(src->Checkboxes());
  FIncrement = src->Increment();
  SetToolTips(src->ToolTips());
  FTag = src->Tag();
  SetVisible(src->Visible());
  SetImageList(src->ImageList());
  SetNotInKeyListIndex(src->NotInKeyListIndex());
  SetDblClickNextVal(src->DblClickNextVal());
  SetDropDownSizing(src->DropDownSizing());
  SetDropDownShowTitles(src->DropDownShowTitles());
  OnNotInList = src->OnNotInList;
  OnUpdateData = src->OnUpdateData;
  OnButtonClick = src->OnButtonClick;
  OnButtonDown = src->OnButtonDown;
  SetEditButtons(src->EditButtons());
  SetDropDownBox(src->DropDownBox());
  SetMRUList(src->MRUList());
  SetDisplayFormat(src->DisplayFormat());
  SetEditMask(src->EditMask());
  SetShowImageAndText(src->ShowImageAndText());
  SetLayout(src->Layout());
}

// ---- right to left --------------------------------------------------------------------------

bool TAxisBarEh::UseRightToLeftReading() { return BiDiMode() != bdLeftToRight; }

// Alignment is narrower than reading order: bdRightToLeftNoAlign reads right to left and moves the
// scroll bar, but leaves the text alignment as it is.
bool TAxisBarEh::UseRightToLeftAlignment() { return BiDiMode() == bdRightToLeft; }

bool TAxisBarEh::UseRightToLeftScrollBar() { return BiDiMode() == bdRightToLeft || BiDiMode() == bdRightToLeftNoAlign; }

unsigned TAxisBarEh::DrawTextBiDiModeFlagsReadingOnly() {
  return UseRightToLeftReading() ? unsigned(DT_RTLREADING) : 0u;
}

// ---- edit buttons ---------------------------------------------------------------------------

namespace {
bool GridFlat(TCustomDBAxisGridEh* G) { return G && G->Flat(); }
}  // namespace

int TAxisBarEh::InplaceEditorButtonWidth() {
  // A width of 0 means automatic: the flat button width in a flat grid, with one pixel more when
  // themes are off, else the width of a system scroll bar.
  if (EditButton()->Width() != 0) return EditButton()->Width();
  if (GridFlat(FGrid)) return FlatButtonWidth() + (ThemesEnabled() ? 0 : 1);
  return GetSystemMetrics(SM_CXVSCROLL);
}

int TAxisBarEh::CalcInplaceEditorButtonHeight() {
  const int gridHeight = FGrid ? FGrid->InplaceEditorButtonHeight() : 0;
  bool allZero = EditButton()->Width() == 0;
  for (int i = 0; i < EditButtons()->Count(); ++i) allZero = allZero && EditButtons()->Items(i)->Width() == 0;
  if (allZero) return gridHeight;
  // The height is one and a half times the smallest width, hidden buttons included. Widths 20 and
  // 16 give 30 and 24, so 24, cut to 21 by a default row height of 21. A single button of width 0
  // makes h 0, and the grid's height is used.
  int h = int(Round(EditButton()->Width() * 3.0 / 2.0));
  for (int i = 0; i < EditButtons()->Count(); ++i)
    h = std::min(h, int(Round(EditButtons()->Items(i)->Width() * 3.0 / 2.0)));
  if (h < gridHeight) return gridHeight;
  return FGrid ? std::min(h, FGrid->DefaultRowHeight()) : h;
}

int TAxisBarEh::EditButtonsWidth() {
  const bool flat = GridFlat(FGrid);
  int w = 0;
  if (EditButton()->Visible()) {
    if (EditButton()->Width() != 0)
      w += EditButton()->Width();
    else
      w += flat ? FlatButtonWidth() + (ThemesEnabled() ? 0 : 1) : GetSystemMetrics(SM_CXVSCROLL);
  }
  for (int i = 0; i < EditButtons()->Count(); ++i) {
    TEditButtonEh* b = EditButtons()->Items(i);
    if (!b->Visible()) continue;
    if (b->Width() != 0)
      w += b->Width();
    else
      w += flat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
    // A further button gets the extra pixel even with a width of its own, the main button only
    // with an automatic one. In a flat grid without themes, a main button of 20 and a further one
    // of 16 take 37.
    if (flat && !ThemesEnabled()) ++w;
  }
  return w;
}

// True for a picture column left at its defaults, since DefaultTextEditing is false for
// ctGraphicData.
bool TAxisBarEh::IsEditButtonsBoxRequired() { return GetBarType() == ctGraphicData && !TextEditing(); }

void TAxisBarEh::SetDropDownBoxListSource(TDataSource* DataSource) {
  // Only asks for the notice of destruction; this method does not keep the source.
  if (DataSource && FGrid) DataSource->FreeNotification(FGrid);
}

String TAxisBarEh::GetDropDownBoxListField() {
  if (GetBarType() != ctDataList) return LookupParams()->LookupDisplayFieldName();
  // Falls back in steps: the box's own list field, then a field of the list dataset named like
  // this column's, then that dataset's first field. The result is empty if none of them exists.
  const String actual = FDropDownBox->GetActualListField();
  if (!actual.isEmpty()) return actual;
  TDataSource* src = FDropDownBox->ListSource();
  if (src && src->DataSet()) {
    TDataSet* ds = src->DataSet();
    if (ds->FindField(FFieldName)) return FFieldName;
    if (ds->FieldCount() > 0) return ds->Fields()[0]->FieldName();
  }
  return String();
}

// ---- TBaseColumnEh ----------------------------------------------------------------------------

TBaseColumnEh::TBaseColumnEh(TCollection* ACollection)
    : TAxisBarEh(ACollection), FSTFilter(std::make_unique<TSTColumnFilterEh>(this)) {}
TBaseColumnEh::~TBaseColumnEh() = default;
void TBaseColumnEh::SetSTFilter(TSTColumnFilterEh* Value) { FSTFilter->Assign(Value); }

// The width methods end in an error at this level, so a column class whose grid uses widths must
// override them all.
bool TBaseColumnEh::GetAutoFitColWidth() const { AbstractError(); }
void TBaseColumnEh::SetAutoFitColWidth(bool) { AbstractError(); }
int TBaseColumnEh::GetWidth() const { AbstractError(); }
void TBaseColumnEh::SetWidth(int) { AbstractError(); }
void TBaseColumnEh::SetMaxWidth(int) { AbstractError(); }
void TBaseColumnEh::SetMinWidth(int) { AbstractError(); }

RTL_CLASS_IMPL(TAxisBarEh)
RTL_CLASS_IMPL(TBaseColumnEh)
