/*
 * Works out when a column's main edit button shows and in which style, passes the drop-down
 * settings on to the owner's grid, and lays the button box over the current cell. The main
 * button's own visibility counts only while FVisibleStored is set, and the column's button style
 * is derived from it and Style(), not kept separately. The drop-down box reaches its grid through
 * ILookupGridOwner and takes care not to make a column's grid when a plain answer will do. The
 * layout at the end puts the main button at entry 0, which the column's click and press dispatch
 * relies on.
 */
#include "grid/AxisBarEditButtons.h"

#include "grid/DBLookupGridEh.h"

#include "dbcontrols/EditButtonsBox.h"
#include "grid/AxisBar.h"

#include <algorithm>

// ---- main edit button ------------------------------------------------------------------

TAxisBarMainEditButtonEh::TAxisBarMainEditButtonEh(TAxisBarEh* AAxisBar)
    : TEditButtonEh(static_cast<TCollection*>(nullptr)), FAxisBar(AAxisBar) {}

// Lookup and data-list columns show the button even when read-only; pick lists and date fields
// need a writable column. A case that fails falls through to the next, so a read-only pick list
// can still show it for a drop-down form.
bool TAxisBarMainEditButtonEh::DefaultVisible() const {
  TAxisBarEh* bar = FAxisBar;
  if (!bar) return false;
  if (bar->LookupParams()->LookupActive()) return true;
  const TAxisBarEhType t = bar->GetBarType();
  if ((t == ctPickList || t == ctKeyPickList) && !bar->ReadOnly()) return true;
  if (t == ctDataList) return true;
  if (TField* f = bar->GetField()) {
    const TFieldType ft = f->DataType();
    if ((ft == ftDate || ft == ftDateTime || ft == ftTimeStamp) && !bar->ReadOnly()) return true;
  }
  const TDropDownFormCallParamsEh* form = bar->DropDownFormParams();
  // A form given only by class name counts as much as a form object.
  return form && (form->DropDownForm() || !form->DropDownFormClassName().isEmpty());
}

bool TAxisBarMainEditButtonEh::GetVisible() const { return FVisibleStored ? FVisible : DefaultVisible(); }

void TAxisBarMainEditButtonEh::SetVisible(bool Value) {
  // The stored flag is tested too: setting a value equal to the default must still make it the
  // button's own.
  if (FVisibleStored && FVisible == Value) return;
  // Must come before FVisible is written, because turning the flag on loads DefaultVisible into
  // FVisible and would overwrite the new value.
  SetVisibleStored(true);
  FVisible = Value;
  Changed();
}

void TAxisBarMainEditButtonEh::SetVisibleStored(bool Value) {
  // This setter does not call Changed; SetVisible and SetAxisBarButtonStyle do so themselves.
  if (FVisibleStored == Value) return;
  FVisibleStored = Value;
  FVisible = DefaultVisible();
}

TCellButtonStyleEh TAxisBarMainEditButtonEh::GetAxisBarButtonStyle() const {
  if (!FVisibleStored) return cbsAuto;
  // Visibility is tested before the style, so a hidden button reads as cbsNone whatever Style it
  // holds.
  if (!GetVisible()) return cbsNone;
  switch (Style()) {
    case ebsDropDownEh: return cbsDropDown;
    case ebsEllipsisEh: return cbsEllipsis;
    case ebsUpDownEh: return cbsUpDown;
    case ebsAltDropDownEh: return cbsAltDropDown;
    case ebsAltUpDownEh: return cbsAltUpDown;
    default: return cbsAuto;
  }
}

void TAxisBarMainEditButtonEh::SetAxisBarButtonStyle(TCellButtonStyleEh Value) {
  if (Value == GetAxisBarButtonStyle()) return;
  // Going back to cbsAuto only gives up the own visibility. Style keeps its last value but no
  // longer shows in GetAxisBarButtonStyle.
  if (Value == cbsAuto) {
    SetVisibleStored(false);
    Changed();
    return;
  }
  struct Map {
    bool Visible;
    TEditButtonStyleEh Style;
  };
  // The starting value serves cbsDropDown, which has no case of its own below.
  Map m{true, ebsDropDownEh};
  switch (Value) {
    case cbsEllipsis: m = {true, ebsEllipsisEh}; break;
    case cbsNone: m = {false, ebsDropDownEh}; break;
    case cbsUpDown: m = {true, ebsUpDownEh}; break;
    case cbsAltUpDown: m = {true, ebsAltUpDownEh}; break;
    case cbsAltDropDown: m = {true, ebsAltDropDownEh}; break;
    default: break;
  }
  // Both parts are set, so the style reads back as given: cbsEllipsis stores visible with
  // ebsEllipsisEh, and cbsNone stores hidden with ebsDropDownEh.
  SetVisible(m.Visible);
  SetStyle(m.Style);
}

// ---- drop-down box ----------------------------------------------------------------------

TColumnDropDownBoxEh::TColumnDropDownBoxEh(TPersistent* AOwner)
    : FSpecRow(std::make_unique<TSpecRowEh>(this)), FOwner(AOwner) {}

TColumnDropDownBoxEh::~TColumnDropDownBoxEh() = default;

void TColumnDropDownBoxEh::SetListSource(TDataSource* Value) {
  if (FListSource == Value) return;
  FListSource = Value;
  if (auto* owner = dynamic_cast<ILookupGridOwner*>(FOwner)) owner->SetDropDownBoxListSource(Value);
}

// Make matters only for a column that has no grid yet; other owners are asked for theirs either
// way.
TDBLookupGridEh* TColumnDropDownBoxEh::LookupGrid(bool Make) const {
  auto* owner = dynamic_cast<ILookupGridOwner*>(FOwner);
  if (!owner) return nullptr;
  // A column makes its grid on first use: only when something is set.
  if (auto* bar = dynamic_cast<TAxisBarEh*>(FOwner); bar && !Make && !bar->DataListMade()) return nullptr;
  return owner->GetLookupGrid();
}

// Even reading makes a column's grid. Use StoreColumns when the question is only whether there is
// something to keep.
TDBGridColumnsEh* TColumnDropDownBoxEh::Columns() const {
  TDBLookupGridEh* grid = LookupGrid(true);
  return grid ? grid->Columns() : nullptr;
}

void TColumnDropDownBoxEh::SetColumns(TDBGridColumnsEh* Value) {
  if (TDBLookupGridEh* grid = LookupGrid(true)) grid->Columns()->Assign(Value);
}

// Passes false, so asking whether the columns need storing never makes a grid; a column without
// one answers false.
bool TColumnDropDownBoxEh::StoreColumns() const {
  TDBLookupGridEh* grid = LookupGrid(false);
  return grid && grid->Columns()->State() == csCustomized;
}

TColumnDefValuesEh* TColumnDropDownBoxEh::ColumnDefValues() const {
  TDBLookupGridEh* grid = LookupGrid(true);
  return grid ? grid->ColumnDefValues() : nullptr;
}

void TColumnDropDownBoxEh::SetColumnDefValues(TColumnDefValuesEh* Value) {
  if (TDBLookupGridEh* grid = LookupGrid(true)) grid->ColumnDefValues()->Assign(Value);
}

TDBLookupGridEhOptions TColumnDropDownBoxEh::Options() const {
  auto* owner = dynamic_cast<ILookupGridOwner*>(FOwner);
  if (!owner) return TDBLookupGridEhOptions();
  // Stands in for a grid not made yet. The value must match the default published for Options, or
  // untouched columns would be stored as changed.
  if (auto* bar = dynamic_cast<TAxisBarEh*>(FOwner); bar && !bar->DataListMade())
    return TDBLookupGridEhOptions{dlgColLinesEh};
  return owner->GetOptions();
}

void TColumnDropDownBoxEh::SetOptions(TDBLookupGridEhOptions Value) {
  if (auto* owner = dynamic_cast<ILookupGridOwner*>(FOwner)) owner->SetOptions(Value);
}

bool TColumnDropDownBoxEh::SortLocal() const {
  TDBLookupGridEh* grid = LookupGrid(false);
  return grid && grid->SortLocal();
}

void TColumnDropDownBoxEh::SetSortLocal(bool Value) {
  if (TDBLookupGridEh* grid = LookupGrid(true)) grid->SetSortLocal(Value);
}

// Without a semicolon the whole text is the name. For " Id;Name" semi is 3, the left part is " Id"
// and the result "Id"; a leading semicolon gives an empty name.
String TColumnDropDownBoxEh::GetActualListField() const {
  const int semi = ListFieldNames().indexOf(QLatin1Char(';'));
  return (semi < 0 ? ListFieldNames() : ListFieldNames().left(semi)).trimmed();
}

void TColumnDropDownBoxEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TColumnDropDownBoxEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetAlign(src->Align());
  SetAutoDrop(src->AutoDrop());
  SetAutoFitColWidths(src->AutoFitColWidths());
  // The drop-down grids' columns and their settings, where both owners have
  // them (a column's grid is made only when the source's has something).
  if (src->LookupGrid(false)) {
    // Setting the defaults makes this column's grid if needed, so the steps after it may find one
    // that was not there before.
    if (TColumnDefValuesEh* defaults = src->ColumnDefValues()) SetColumnDefValues(defaults);
    if (src->StoreColumns())
      SetColumns(src->Columns());
    else if (TDBLookupGridEh* grid = LookupGrid(false))
      grid->Columns()->Clear();
  }
  // Compared first because SetOptions would make a grid. Two columns without grids both read as
  // dlgColLinesEh, and nothing is made.
  if (src->Options() != Options()) SetOptions(src->Options());
  SetRows(src->Rows());
  SetWidth(src->Width());
  SetSizable(src->Sizable());
  SetShowTitles(src->ShowTitles());
  SetUseMultiTitle(src->UseMultiTitle());
  SetListSource(src->ListSource());
}

RTL_CLASS_IMPL(TAxisBarMainEditButtonEh)
RTL_CLASS_IMPL(TColumnDropDownBoxEh)

// ---- the edit-buttons box of the current cell -----------------------------------------------

void TAxisBarEh::UpdateEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& ARect) {
  if (!IsEditButtonsBoxRequired()) return;
  // The events first: the layout hands them to the button controls.
  Box->OnClick = [this](TObject* Sender) { EditButtonClick(Sender); };
  // The handlers hold a plain pointer to this column, so they are valid only while it lives.
  Box->OnDown = [this](TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
    EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
  };
  Box->OnMouseMove = nullptr;
  Box->OnMouseUp = nullptr;
  Box->BeginLayout();
  // One entry for the main button plus the further ones; item i of EditButtons goes to entry i +
  // 1.
  Box->SetButtonsCount(1 + EditButtons()->Count());
  if (FGrid) Box->SetFlat(FGrid->Flat());
  Box->SetMaxButtonHeight(ARect.Height());
  Box->SetEditButton(0, EditButton());
  for (int i = 0; i < EditButtons()->Count(); ++i) Box->SetEditButton(i + 1, EditButtons()->Items(i));
  Box->EndLayout();
  // The box sits at the cell's right edge and is never wider than the cell. With buttons 40 wide
  // in a cell from 100 to 200 it starts at 160; in a cell 30 wide it is cut to 30.
  const int width = std::min(Box->ButtonsWidth(), ARect.Width());
  Box->SetBounds(ARect.Right - width, ARect.Top, width, ARect.Height());
  UpdateEditButtonControlsState(Box);
  // A cell with no width left hides the box.
  Box->SetVisible(width > 0);
}
