// TCustomDBLookupComboboxEh: the drop-down data grid, its close-up and the
// list filter (see DBLookupComboboxEh.h).
#include "gridtools/DBLookupComboboxEh.h"

#include "controls/DropDownForm.h"
#include "controls/SpecRow.h"
#include "grid/DropDownBoxFilter.h"
#include "grid/GridAxisBars.h"
#include "grid/PopupDataGridEh.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"

#include <QWidget>

// ---- drop-down ---------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                               bool& Handled) {
  if (!FListActive) return;
  TEditPlumbingEh::DropDownFromButton(this, EditButton, EditButtonControl, Handled, [this, EditButton] {
    DropDown(EditButton);
    return FListVisible;
  });
}

void TCustomDBLookupComboboxEh::EditButtonDownDefaultAction(TEditButtonEh* EditButton,
                                                            TEditButtonControlEh* EditButtonControl, bool TopButton,
                                                            bool&, bool& Handled) {
  TEditPlumbingEh::StepOrDropDown(this, EditButton, EditButtonControl, TopButton, Handled, [this](bool Up) {
    if (!ReadOnly() && DataLink()->Edit()) SelectNextValue(Up);
  });
}

void TCustomDBLookupComboboxEh::DropDown(TEditButtonEh* AEditButton) {
  if (FListVisible || !FListActive || !FDataList) return;
  TInrenalListDataChangingLock lock(this);
  if (Enabled() && !IsFocused() && CanFocus()) SetFocus();
  if (!IsFocused() && !Focused()) return;
  if (OnDropDown) OnDropDown(this);
  if (!FListActive) return;
  TEditButtonEh* button = AEditButton ? AEditButton : GetFirstDefaultActionEditButton();
  if (button) SetEditButtonDroppedDown(button, GetEditButtonControlByEditButton(button));

  TPopupDataGridEh* g = FDataList;
  g->SetKeyValue(Null());
  g->SetSpecRow(FDropDownBox->SpecRow());
  g->SetColor(Color());
  g->Font()->Assign(Font());
  g->SetShowTitles(FDropDownBox->ShowTitles());
  g->SetUseMultiTitle(FDropDownBox->UseMultiTitle());
  g->SetReadOnly(!CanModify(false));
  int rows = FDropDownBox->Rows();
  TDataSet* ds = ListDataSet();
  if (ds && ds->IsSequenced()) {
    const int n = ds->RecordCount();
    if (n > 0 && n < rows) rows = n;
  }
  g->SetRowCount(rows);
  g->SetKeyField(FKeyFieldName);
  String names;
  int index = 0;
  for (size_t i = 0; i < FListFields.size(); ++i) {
    names += FListFields[i]->FieldName() + QLatin1Char(';');
    if (FListFields[i] == FListField) index = int(i);
  }
  g->SetListField(names);
  g->SetListFieldIndex(index);
  g->SetAutoFitColWidths(false);
  g->SetListSource(ListLinkSource());

  // Width: -1 fits the columns, 0 or less the box, else as set; never
  // narrower than the box.
  if (FDropDownBox->Width() == -1)
    g->SetClientWidth(g->GetColumnsWidthToFit());
  else if (FDropDownBox->Width() <= 0)
    g->SetWidth(Width());
  else
    g->SetWidth(FDropDownBox->Width());
  if (g->Width() < Width()) g->SetWidth(Width());

  g->SetKeyValue(FKeyValue);
  g->SetReadOnly(!CanModify(false));
  FListColumnMothed = false;
  g->OnColumnMoved = [this](TObject* Sender, int FromIndex, int ToIndex) {
    ListColumnMoved(Sender, FromIndex, ToIndex);
  };

  TDropDownAlign align = FDropDownBox->Align();
  if (FListField && UseRightToLeftAlignment()) {
    if (align == daLeft)
      align = daRight;
    else if (align == daRight)
      align = daLeft;
  }
  const TAlignment alignment = align == daRight ? taRightJustify : align == daLeft ? taLeftJustify : taCenter;
  g->SetAutoFitColWidths(FDropDownBox->AutoFitColWidths());
  g->SetSizeGripAlwaysShow(FDropDownBox->Sizable());
  TPoint p = AlignDropDownWindow(this, g, alignment);
  ShowPopupWindow(g, Bounds(p.X, p.Y, g->Width(), g->Height()));
  g->SetAutoFitColWidths(FDropDownBox->AutoFitColWidths());
  g->SetRowCount(g->RowCount());
  FListVisible = true;
  p = AlignDropDownWindow(this, g, alignment);
  g->SetBounds(p.X, p.Y, g->Width(), g->Height());
  Invalidate();
  g->SetSizeGripResized(false);
}

void TCustomDBLookupComboboxEh::ListMouseCloseUp(TObject*, bool Accept) { CloseUp(Accept); }

void TCustomDBLookupComboboxEh::ListColumnMoved(TObject*, int, int) { FListColumnMothed = true; }

void TCustomDBLookupComboboxEh::CloseUp(bool Accept) {
  if (!FListVisible || !FDataList) {
    TCustomDBEditEh::CloseUp(Accept);
    return;
  }
  TPopupDataGridEh* g = FDataList;
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  const Variant chosen = g->KeyValue();
  if (g->HandleAllocated()) g->Handle()->hide();
  g->SetVisible(false);
  FListVisible = false;
  if (g->SizeGripResized()) {
    FDropDownBox->SetRows(g->RowCount());
    FDropDownBox->SetWidth(g->Width());
  }
  g->OnColumnMoved = nullptr;
  g->SetAutoFitColWidths(false);
  // The list field the user's column moves ended with stays for the next
  // drop-down.
  const bool moved = FListColumnMothed;
  const int movedIndex = g->ListFieldIndex();
  const String movedFields = g->ListField();
  const bool defaultColumns = g->Columns()->State() == csDefault;
  const String specCells = g->SpecRow()->CellsText();
  g->SetListSource(nullptr);
  if (moved) {
    if (defaultColumns) {
      FListFieldIndex = movedIndex;
      String names = movedFields;
      if (names.endsWith(QLatin1Char(';'))) names.chop(1);
      FListFieldName = names;
      UpdateListFields();
    }
    FDropDownBox->SpecRow()->SetCellsText(specCells);
  }
  Invalidate();
  TCustomDBEditEh::CloseUp(Accept);
  if (Accept && CanModify(true)) {
    SetKeyValue(chosen);
    const bool found = LocateKey();
    if (FDropDownBox->SpecRow()->Visible() && SpecRowCovers(FKeyValue, found)) SetDisplayText(SpecRowText());
    SelectAll();
  }
  if (FStyle == csDropDownEh && HandleAllocated()) SelectAll();
  SetEditButtonClosedUp();
  if (FDropDownBox->ListSourceAutoFilter() && FDropDownBox->ListSource() && FDropDownBox->ListSource()->DataSet())
    RefilterDropDownBoxListSource(String());
  if (OnCloseUp) OnCloseUp(this, Accept);
}

// ---- list filter ------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::RefilterDropDownBoxListSource(const String& FilterText) {
  TDataSet* ds = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr;
  const TLSAutoFilterTypeEh type = FDropDownBox->ListSourceAutoFilterType();
  if (OnDropDownBoxApplyTextFilter)
    OnDropDownBoxApplyTextFilter(this, ds, FListFieldName, type, FilterText);
  else
    DefaultDropDownBoxApplyTextFilter(ds, FListFieldName, FilterText, type);
  if (FDataList) FDataList->ResetHighlightSubstr(type == lsftContainsEh ? FilterText : String());
}

void TCustomDBLookupComboboxEh::DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName,
                                                                  const String& FilterText,
                                                                  TLSAutoFilterTypeEh Operation) {
  if (!DataSet) return;
  if (FilterText.isEmpty()) {
    DataSet->SetFilter(String());
    return;
  }
  DataSet->SetFilter(DropDownBoxLikeFilterText(FieldName, FilterText, Operation == lsftContainsEh,
                                               FDropDownBox->GetLikeWildcardForSeveralCharacters()));
  DataSet->SetFiltered(true);
}

void TCustomDBLookupComboboxEh::StartDropDownBoxListSourceFilter() {
  if (TDataSet* ds = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr)
    ds->DisableControls();
}

void TCustomDBLookupComboboxEh::StopDropDownBoxListSourceFilter() {
  if (TDataSet* ds = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr) ds->EnableControls();
}

// ---- the drop-down grid's events ----------------------------------------------------------

TDBGridEhCheckButtonEvent TCustomDBLookupComboboxEh::OnDropDownBoxCheckButton() const {
  return FDataList ? FDataList->OnCheckButton : TDBGridEhCheckButtonEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxCheckButton(TDBGridEhCheckButtonEvent Value) {
  if (FDataList) FDataList->OnCheckButton = std::move(Value);
}

TDBGridEhDrawColumnCellEvent TCustomDBLookupComboboxEh::OnDropDownBoxDrawColumnCell() const {
  return FDataList ? FDataList->OnDrawColumnCell : TDBGridEhDrawColumnCellEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxDrawColumnCell(TDBGridEhDrawColumnCellEvent Value) {
  if (FDataList) FDataList->OnDrawColumnCell = std::move(Value);
}

TDBGridEhGetCellParamsEvent TCustomDBLookupComboboxEh::OnDropDownBoxGetCellParams() const {
  return FDataList ? FDataList->OnGetCellParams : TDBGridEhGetCellParamsEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxGetCellParams(TDBGridEhGetCellParamsEvent Value) {
  if (FDataList) FDataList->OnGetCellParams = std::move(Value);
}

TNotifyEvent TCustomDBLookupComboboxEh::OnDropDownBoxSortMarkingChanged() const {
  return FDataList ? FDataList->OnSortMarkingChanged : TNotifyEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxSortMarkingChanged(TNotifyEvent Value) {
  if (FDataList) FDataList->OnSortMarkingChanged = std::move(Value);
}

TDBGridEhTitleBtnClickEvent TCustomDBLookupComboboxEh::OnDropDownBoxTitleBtnClick() const {
  return FDataList ? FDataList->OnTitleBtnClick : TDBGridEhTitleBtnClickEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxTitleBtnClick(TDBGridEhTitleBtnClickEvent Value) {
  if (FDataList) FDataList->OnTitleBtnClick = std::move(Value);
}
