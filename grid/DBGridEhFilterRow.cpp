// The data grid's filter row: the rows above the data, starting, placing,
// hiding and stopping the filter editor, its list of commands and values,
// its keys, and applying and clearing the column filters.
#include "controls/ButtonFaces.h"
#include "controls/DatasetFieldValueList.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/InplaceFilterEdit.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinApi.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

// ---- the rows above the data -------------------------------------------------------------

int TCustomDBGridEh::GetTitleRows() { return FOptions.Contains(dgTitles) ? 1 : 0; }

int TCustomDBGridEh::GetSubTitleRows() {
  return FSTFilter->Visible() && FSTFilter->Location() == stflUnderTitleFilterEh ? 1 : 0;
}

bool TCustomDBGridEh::CanFilterCol(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  return column && column->STFilter()->Visible() && FSTFilter->Visible() &&
         FSTFilter->Location() == stflUnderTitleFilterEh;
}

bool TCustomDBGridEh::CheckCellFilter(int, int ARow, TPoint) {
  return TCustomDBGridEh::GetSubTitleRows() > 0 && ARow == FTitleOffset - 1;
}

String TCustomDBGridEh::GetFilterValue(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  if (!column || column->FieldName().isEmpty()) return String();
  return column->STFilter()->ExpressionStr();
}

void TCustomDBGridEh::SetFilterValue(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  if (!column || column->FieldName().isEmpty() || !FFilterEdit) return;
  column->STFilter()->InternalSetExpressionStr(FFilterEdit->Text());
}

// ---- the editor ---------------------------------------------------------------------------

TInplaceFilterEditEh* TCustomDBGridEh::CreateFilterEditor() { return new TInplaceFilterEditEh(this); }

bool TCustomDBGridEh::FilterEditVisible() { return FFilterEdit && FFilterEdit->Visible(); }

bool TCustomDBGridEh::CanFilterEditShow() {
  return FFilterEditMode && !(FOptionsEh.Contains(dghClearSelection) && FSelection->SelectionType() != gstNon);
}

void TCustomDBGridEh::SetFilterEditMode(bool Value) {
  if (Value == FFilterEditMode) return;
  if (Value)
    StartEditFilter(RawToDataColumn(Col()));
  else
    StopEditFilter();
}

void TCustomDBGridEh::StartEditFilter(int DataCol) {
  if (!FSTFilter->Visible() || !CanFilterCol(DataCol) || FSTFilter->Location() != stflUnderTitleFilterEh) return;
  if (DataLink()->Active()) LinkDataSet()->CheckBrowseMode();
  if (!FFilterEdit) {
    FFilterEdit = CreateFilterEditor();
    FFilterEdit->SetVisible(false);
    FFilterEdit->SetInplaceEditHolder(this);
    FFilterEdit->SetParent(this);
    FFilterEdit->SetBorderStyle(bsNone);
    FFilterEdit->Font()->Assign(FSTFilter->Font());
    FFilterEdit->SetColor(FSTFilter->GetColor());
    FFilterEdit->OnKeyPress = [this](TObject* Sender, QChar& Key) { OnFilterKeyPress(Sender, Key); };
    FFilterEdit->SetFlat(Flat());
    // Tab moves between the filter cells (the grid takes it first).
    FFilterEdit->SetWantTabs(true);
  }
  // The cell left keeps its text (the editor knows its own column).
  if (FilterEditVisible() && FFilterEdit->Column() != VisibleColumn(DataCol)) HideFilterEdit();
  FFilterCol = DataCol;
  FFilterEditMode = true;
  HideEditor();
  {
    BeginLayout();
    const auto layout = ScopeExit([this] { EndLayout(); });
    const TPaintLock paint(this);
    TColumnEh* column = VisibleColumn(DataCol);
    if (column && column->STFilter()->Visible()) {
      const int col = DataToRawColumn(DataCol);
      if (FOptions.Contains(dgRowSelect)) {
        // The current cell stays: only the view scrolls to the column.
        if (col > LastFullVisibleCol()) {
          ClampInView(GridCoord(col, Row()), true, false);
        } else if (col < LeftCol()) {
          SetLeftCol(std::max(col, FIndicatorOffset));
        }
      } else if (col != Col()) {
        const TValueRestorer keep(FFilterCol);
        MoveColRow(col, Row(), true, false);
      }
    }
    InvalidateRow(FTitleOffset - 1);
    InvalidateRow(Row());
  }
  UpdateFilterEdit(true);
}

void TCustomDBGridEh::StopEditFilter() {
  if (FSTFilter->UpdateCount() > 0) return;
  HideFilterEditor(!ComponentState().Contains(csDestroying));
  if (FFilterEditMode) {
    FFilterEditMode = false;
    if (FTitleOffset > 0 && FTitleOffset <= RowCount()) InvalidateRow(FTitleOffset - 1);
    if (Row() < RowCount()) InvalidateRow(Row());
  }
  if (!ComponentState().Contains(csDestroying)) UpdateEditorMode();
}

void TCustomDBGridEh::HideFilterEdit() { HideFilterEditor(!ComponentState().Contains(csDestroying)); }

void TCustomDBGridEh::HideFilterEditor(bool StoreText) {
  if (!FFilterEdit) return;
  const bool shown = FFilterEdit->Visible();
  // The editor's own column: a layout may have moved FFilterCol's meaning.
  TColumnEh* column = FFilterEdit->Column();
  FFilterEdit->SetColumn(nullptr);
  const bool destroying = ComponentState().Contains(csDestroying);
  if (shown && !destroying && FFilterEdit->Focused() && Visible() && CanFocus()) SetFocus();
  FFilterEdit->SetVisible(false);
  if (!StoreText || destroying || !shown || !column || column->FieldName().isEmpty()) return;
  // Layout, scrolling and the focus loss hide the editor: a text that
  // cannot be read stays in the cell, and the reader's message is shown
  // once, after the step that hid it.
  const String text = FFilterEdit->Text();
  try {
    column->STFilter()->InternalSetExpressionStr(text);
  } catch (const Exception& E) {
    column->STFilter()->KeepUnreadExpressionStr(text);
    ReportFilterError(E);
  }
  if (FTitleOffset > 0 && FTitleOffset <= RowCount()) InvalidateRow(FTitleOffset - 1);
}

void TCustomDBGridEh::ReportFilterError(const Exception& E) {
  if (*FFilterErrorPending) return;
  *FFilterErrorPending = true;
  // The message waits for the event loop: the grid may be gone by then,
  // so the step keeps only the message and the shared flag.
  QTimer::singleShot(0, [pending = FFilterErrorPending, message = E.Message()] {
    *pending = false;
    if (Application) Application->ShowException(Exception(message));
  });
}

void TCustomDBGridEh::UpdateFilterEdit(bool UpdateData) {
  if (FSTFilter->UpdateCount() > 0) return;
  if (!FSTFilter->Visible() || FSTFilter->Location() != stflUnderTitleFilterEh || !CanFilterCol(FFilterCol) ||
      !FFilterEditMode) {
    SetFilterEditMode(false);
    return;
  }
  if (!FFilterEdit) return;
  TColumnEh* column = VisibleColumn(FFilterCol);
  TRect r = CellEditRect(DataToRawColumn(FFilterCol), FTitleOffset - 1);
  // The first column's filter cell spans the group levels' indent and the
  // detail sign's strip.
  if (FFilterCol == 0 && DataGroupsActive() && InstantReadRecordCount() > 0) r.Left -= FGroupRows->FExtraFirstColumnWidth;
  if (FFilterCol == 0 && RowDetailPanelActive()) r.Left -= 18;
  r.Left += 1;
  if (column->STFilter()->InFilterListBox()) {
    // A value toggled in the open list: the list stays as it is, the text
    // follows the filter (a hide stores the editor's text).
    FFilterEdit->SetBoundsRect(r);
    if (FFilterEdit->Text() != column->STFilter()->ExpressionStr())
      FFilterEdit->SetText(column->STFilter()->ExpressionStr());
    return;
  }
  if (!CanFilterEditShow()) {
    HideFilterEdit();
    return;
  }
  if (UpdateData) FFilterEdit->SetBoundsRect(TRect(0, 0, 0, 0));
  if (HandleAllocated() && FFilterEditMode && !SearchEditorMode()) {
    FFilterEdit->SetVisible(true);
    if (Showing() && FFilterEdit->CanFocus() && !FFilterEdit->Focused()) FFilterEdit->SetFocus();
  }
  if (UpdateData) {
    UpdateFilterEditProps(FFilterCol);
    if (HandleAllocated()) FFilterEdit->SelectAll();
  }
  if (HandleAllocated()) {
    FFilterEdit->SetBoundsRect(r);
    FFilterEdit->SetVisible(true);
  }
}

TComponent* TCustomDBGridEh::GetRestoreStateControl() {
  if (!FFilterEdit || !FFilterEdit->ListVisible()) return nullptr;
  TColumnEh* column = FFilterEdit->Column();
  return column && column->STFilter()->InFilterListBox() ? FFilterEdit->GetPopupListbox() : nullptr;
}

void TCustomDBGridEh::CMDeferLayout(TMessage& Message) {
  TColumnEh* column = FFilterEdit && FFilterEditMode ? FFilterEdit->Column() : nullptr;
  if (Message.WParam == 0 || !column) {
    TCustomDBAxisGridEh::CMDeferLayout(Message);
    return;
  }
  TSTColumnFilterEh* filter = column->STFilter();
  const bool was = filter->InFilterListBox();
  filter->SetInFilterListBox(true);
  const auto back = ScopeExit([filter, was] { filter->SetInFilterListBox(was); });
  TCustomDBAxisGridEh::CMDeferLayout(Message);
}

void TCustomDBGridEh::UpdateFilterEditProps(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  if (!FFilterEdit || !column || FFilterEdit->Items()->UpdateCount() > 0) return;
  TSTColumnFilterEh* filter = column->STFilter();
  FFilterEdit->SetColumn(column);
  FFilterEdit->Items()->Clear();
  FFilterEdit->OnCloseUp = [this](TObject* Sender, bool Accept) { OnFilterCloseUp(Sender, Accept); };
  FFilterEdit->OnClosingUp = [this](TObject* Sender, bool& Accept) { OnFilterClosingUp(Sender, Accept); };
  FFilterEdit->OnGetItemsList = [this](TObject* Sender) { OnFilterGetItemsList(Sender); };
  FFilterEdit->Clear();
  FFilterEdit->SetValue(Variant::Null());
  FFilterEdit->EditButton()->SetVisible(true);
  FFilterEdit->DropDownBox()->SetSizable(true);
  if (!filter->CurrentKeyField().isEmpty())
    FFilterEdit->SetKeyDisplayText(filter->GetOperand1(), filter->ExpressionStr());
  else
    FFilterEdit->SetText(filter->ExpressionStr());
  FFilterEdit->DropDownBox()->SetWidth(filter->DropDownListWidth() > 0 ? filter->DropDownListWidth() : 100);
  FFilterEdit->DropDownBox()->SetRows(filter->DropDownListRows() > 0 ? filter->DropDownListRows() : 17);
}

void TCustomDBGridEh::ShowFilterEditorChar(QChar Ch) {
  if (!FilterEditVisible()) return;
  FFilterEdit->SetFocus();
  String text = FFilterEdit->Text();
  if (Ch.unicode() == 8)
    text.chop(1);
  else
    text += Ch;
  FFilterEdit->SetText(text);
  FFilterEdit->SetSelStart(int(text.size()));
}

// ---- the editor's keys and list ------------------------------------------------------------

void TCustomDBGridEh::OnFilterKeyPress(TObject*, QChar& Key) {
  if (Key == QChar(13)) {
    Key = QChar();
    SetDataFilter();
    return;
  }
  if (Key == QChar(' ') && KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt} == TShiftState{ssCtrl} &&
      FFilterEdit && FFilterEdit->ListVisible()) {
    TPopupListboxEh* list = FFilterEdit->GetPopupListbox();
    const int index = list->ItemIndex();
    auto* item = dynamic_cast<TPopupListboxItemEh*>(list->ItemObject(index));
    TColumnEh* column = VisibleColumn(FFilterCol);
    if (!item || !column) return;
    if (!item->CloseOnExecute(list, index)) item->Execute(list, index, TPoint(-1, -1), KeyboardStateToShiftState());
    column->STFilter()->SetEnterNotClearData(true);
    Key = QChar();
  }
}

void TCustomDBGridEh::OnFilterGetItemsList(TObject*) {
  TColumnEh* column = VisibleColumn(FFilterCol);
  if (!column || !FFilterEdit) return;
  int width = FFilterEdit->DropDownBox()->Width();
  LoadPopupListboxFilterValues(column->STFilter(), FFilterEdit->Items(), width, FFilterEdit->GetPopupListbox());
  FFilterEdit->DropDownBox()->SetWidth(width);
  column->STFilter()->UpdateValuesCheckingStateFromFilter(FFilterEdit->Items(),
                                                          column->STFilter()->ListValuesCheckingState());
}

void TCustomDBGridEh::LoadPopupListboxFilterValues(TSTColumnFilterEh* ASTFilter, TStrings* Items, int& NewWidth,
                                                   TPopupListboxEh* PopupListbox) {
  auto* column = dynamic_cast<TColumnEh*>(ASTFilter->Column());
  bool processed = false;
  if (OnFillSTFilterListValues) OnFillSTFilterListValues(this, column, Items, processed);
  if (!processed) DefaultFillSTFilterListValues(column, Items);
  // The list holds every command.
  // The list shows in the grid's font.
  TFont* font = Font();
  const QFontMetrics m(font->Handle());
  const int border = PopupListbox ? PopupListbox->BorderWidth() : 0;
  for (int i = 0; i < Items->Count(); ++i) {
    auto* item = dynamic_cast<TCustomListboxItemEh*>(Items->Objects(i));
    if (!item || item->IsDataItem()) continue;
    const int w = m.horizontalAdvance(Items->Strings(i)) + DefaultCheckBoxWidth() + GetSystemMetrics(SM_CXVSCROLL) +
                  border * 2 + 4;
    NewWidth = std::max(NewWidth, w);
  }
  ASTFilter->SetPopupListboxDownIndex(-1);
  Items->BeginUpdate();
  for (int i = 0; i < Items->Count(); ++i)
    if (!Items->Objects(i)) Items->SetObjects(i, PopupListboxItemEhData);
  Items->EndUpdate();
  std::vector<bool>& flags = ASTFilter->ListValuesCheckingState();
  flags.assign(size_t(Items->Count()), false);
}

void TCustomDBGridEh::DefaultFillSTFilterListValues(TColumnEh* Column, TStrings* Items) {
  DefaultFillSTFilterListCommandValues(Column, Items);
  DefaultFillSTFilterListDataValues(Column, Items);
}

void TCustomDBGridEh::DefaultFillSTFilterListCommandValues(TColumnEh* Column, TStrings* Items) {
  Center()->DefaultFillSTFilterListCommandValues(this, Column, Items, FSTFilter->InstantApply());
}

void TCustomDBGridEh::DefaultFillSTFilterListDataValues(TColumnEh* Column, TStrings* Items) {
  Center()->DefaultFillSTFilterListDataValues(this, Column, Items);
}

void TCustomDBGridEh::OnFilterClosingUp(TObject*, bool& Accept) {
  TColumnEh* column = VisibleColumn(FFilterCol);
  if (!column || !FFilterEdit) return;
  TSTColumnFilterEh* filter = column->STFilter();
  filter->SetPopupListboxDownIndex(-1);
  if (FFilterEdit->Visible()) {
    filter->SetDropDownListWidth(FFilterEdit->DropDownBox()->Width());
    filter->SetDropDownListRows(FFilterEdit->DropDownBox()->Rows());
  }
  if (!Accept) return;
  TPopupListboxEh* list = FFilterEdit->GetPopupListbox();
  const int index = list->ItemIndex();
  if (auto* item = dynamic_cast<TPopupListboxItemEh*>(list->ItemObject(index))) {
    Accept = false;
    item->Execute(list, index, TPoint(-1, -1), TShiftState());
  }
  filter->SetEnterNotClearData(false);
}

void TCustomDBGridEh::OnFilterCloseUp(TObject*, bool Accept) {
  if (Accept && Center()->FilterEditCloseUpApplyFilter()) SetDataFilter();
}

// ---- applying and clearing -----------------------------------------------------------------

void TCustomDBGridEh::SetDataFilter() {
  if (FFilterEditMode && FilterEditVisible()) SetFilterValue(FFilterCol);
  // A text kept from an earlier hide is read now: its error stops here.
  for (int i = 0; i < Columns()->Count(); ++i) Column(i)->STFilter()->CheckUnreadExpressionStr();
  const int leftCol = LeftCol();
  const auto after = ScopeExit([this, leftCol] {
    if (ComponentState().Contains(csDestroying)) return;
    if (ColCount() > FixedColCount()) SetLeftCol(std::clamp(leftCol, FixedColCount(), ColCount() - 1));
    UpdateFilterEdit(true);
    if (FSumList->Active()) FSumList->RecalcAll();
    Invalidate();
  });
  {
    const TPaintLock paint(this);
    const auto done = ScopeExit([this] {
      UpdateScrollBars();
      Invalidate();
    });
    ApplyFilter();
  }
}

void TCustomDBGridEh::ClearFilter() {
  StopEditFilter();
  for (int i = 0; i < Columns()->Count(); ++i) Column(i)->STFilter()->Clear();
  Invalidate();
}
