// The data grid's cell editor and record moves: showing, hiding and placing
// the editor, moving the current record, cancelling an edit, the ends of
// the data, and the keys of the filter row's editor that the grid hosts.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridInplaceEdit.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"

#include <algorithm>

std::unique_ptr<TAxisGridDataLinkEh> TCustomDBGridEh::CreateDataLink() {
  return std::make_unique<TGridDataLinkEh>(this);
}

TInplaceEdit* TCustomDBGridEh::CreateEditor() { return new TDBGridInplaceEdit(this); }

// ---- the editor ---------------------------------------------------------------------------

void TCustomDBGridEh::ShowEditor() {
  if (FPrivate->FFiltersView->EditMode()) StopEditFilter();
  TCustomDBAxisGridEh::ShowEditor();
}

void TCustomDBGridEh::HideEditor() {
  TCustomDBAxisGridEh::HideEditor();
  // In a row panel the editor is placed afresh at its next showing.
  if (RowPanelActive()) {
    if (Row() < RowCount() && Col() < ColCount()) InvalidateCell(Col(), Row());
    FPrivate->FRowPanelView->EditorPlaced(false);
  }
}

void TCustomDBGridEh::UpdateEditorMode() {
  if (!FPrivate->FOptions.Contains(dgAlwaysShowEditor) || FPrivate->FFiltersView->EditMode() ||
      ComponentState().Contains(csDestroying))
    HideEditor();
  else
    ShowEditor();
}

void TCustomDBGridEh::UpdateEdit() {
  if (LockEditorCount() >= 1) return;
  // In a row panel the editor moves between the panel's cells of one grid
  // cell: a move loads it again.
  if (RowPanelEditorMoved() && InplaceEditorVisible()) HideEdit();
  TCustomDBAxisGridEh::UpdateEdit();
  if (RowPanelActive()) RowPanelEditorPlaced();
  // The editor now serves the current column: its input method follows.
  UpdateIme();
}

void TCustomDBGridEh::SetIme() {
  if (!SysLocale().FarEast || Columns()->Count() == 0) return;
  SetImeName(FPrivate->FOriginalImeName);
  SetImeMode(FPrivate->FOriginalImeMode);
  const int i = SelectedIndex();
  if (i >= 0 && i < Columns()->Count()) {
    auto* column = Columns()->Items(i);
    if (column->IsImeNameStored()) SetImeName(column->ImeName());
    if (column->IsImeModeStored()) SetImeMode(column->ImeMode());
  }
  if (TInplaceEdit* editor = InplaceEditor()) {
    editor->SetImeName(ImeName());
    editor->SetImeMode(ImeMode());
  }
}

void TCustomDBGridEh::UpdateText() {
  // A row panel's editor holds the text of the panel cell it was placed on.
  int col = 0, row = 0;
  if (FPrivate->FRowPanelView->EditorCell(col, row) && InplaceEditor()) {
    SetEditText(col, row, InplaceEditor()->Text());
    return;
  }
  TCustomDBAxisGridEh::UpdateText();
}

TRect TCustomDBGridEh::CellEditRect(int ACol, int ARow) {
  if (RowPanelActive()) return RowPanelCellEditRect(ACol, ARow);
  TRect r = TCustomDBAxisGridEh::CellEditRect(ACol, ARow);
  // Grouped records: the first column's indent of the group levels, and the
  // data line under a record row.
  if (DataGroupsActive() && InstantReadRecordCount() > 0 && VisibleColumnCount() > 0 && ACol == DataToRawColumn(0)) {
    r.Left += FPrivate->FGroupRows->ExtraFirstColumnWidth();
    if (ARow >= FPrivate->FTitleOffset && FPrivate->FOptions.Contains(dgRowLines)) r.Bottom -= GridLineWidth();
  }
  // The sign strip of the first column and the data part above an open panel.
  if (RowDetailPanelActive() && ACol == FPrivate->FIndicatorOffset && r.Left + 18 < r.Right) {
    if (UseRightToLeftAlignment())
      r.Right -= 18;
    else
      r.Left += 18;
  }
  RowDetailPanelCellRect(ARow, r);
  return r;
}

// A row panel is one wide cell: it scrolls by pixels.
bool TCustomDBGridEh::IsSmoothHorzScroll() { return HorzScrollBar()->SmoothStep() || RowPanelActive(); }

bool TCustomDBGridEh::IsSmoothVertScroll() { return VertScrollBar()->SmoothStep(); }

// ---- records -------------------------------------------------------------------------------

int TCustomDBGridEh::MoveBy(int Distance) {
  if (RowDetailPanelVisible() && DataLink()->Active()) {
    SetRowDetailPanelVisible(false);
    if (RowDetailPanelVisible()) return 0;
  }
  if (DataGroupsActive()) return DataGroupsMoveBy(Distance, false);
  return DataLink()->MoveBy(Distance);
}

void TCustomDBGridEh::CancelEditing() {
  TDataSet* ds = DataLink()->DataSet();
  if (!ds) return;
  // An untouched record added at the end of its group goes by a move to
  // the record before it.
  if (DataGroupsActive() && FPrivate->FGroupRows->LeaveUntouchedAppend(*ds)) return;
  ds->Cancel();
}

bool TCustomDBGridEh::GetEof() {
  if (DataGroupsActive()) return FPrivate->FGroupRows->ListEof();
  TDataSet* ds = DataLink()->DataSet();
  if (!ds) return false;
  return ds->Eof() || (ds->State() == dsInsert && ds->ActiveBookmarkFlag() == bfEOF);
}

bool TCustomDBGridEh::GetBof() {
  if (DataGroupsActive()) return FPrivate->FGroupRows->ListBof();
  TDataSet* ds = DataLink()->DataSet();
  return ds && ds->Bof();
}

// ---- the filter button in a title --------------------------------------------------------------

bool TCustomDBGridEh::CheckTitleCellFilterButtonPos(TPoint MousePos, const TRect& CellRect, TColumnEh*,
                                                    TRect& StateRect) {
  int width = Flat() ? FlatButtonWidth() + (ThemesEnabled() ? 0 : 1) : GetSystemMetrics(SM_CXVSCROLL);
  TRect r = CellRect;
  if (FPrivate->FOptionsEh.Contains(dghFixed3D)) r.Inflate(-1, -1);
  width = std::min(width, r.Width() / 2);
  StateRect = r;
  if (UseRightToLeftAlignment())
    StateRect.Right = StateRect.Left + width;
  else
    StateRect.Left = StateRect.Right - width;
  const int height = InplaceEditorButtonHeight();
  if (height < StateRect.Height()) {
    StateRect.Top = (StateRect.Top + StateRect.Bottom - height) / 2;
    StateRect.Bottom = StateRect.Top + height;
  }
  return StateRect.Contains(MousePos);
}

TDBGridEhState TCustomDBGridEh::GetMouseHitCellState(TGridCoord Cell, TPoint MousePos, const TRect& CellRect,
                                                     TColumnEh* Column, TRect& StateRect) {
  if (!FPrivate->FOptions.Contains(dgTitles) || Cell.Y != 0 || Cell.X < FPrivate->FIndicatorOffset || !Column)
    return dgsNormal;
  if (!FPrivate->FFiltersView->Settings()->Visible() ||
      FPrivate->FFiltersView->Settings()->Location() != stflInTitleFilterEh || !Column->STFilter()->Visible())
    return dgsNormal;
  const TRect rect = IsUseMultiTitle() ? TitleLeafRect(Column, CellRect) : CellRect;
  return CheckTitleCellFilterButtonPos(MousePos, rect, Column, StateRect) ? dgsTitleFilterButtonDown : dgsNormal;
}

// ---- the filter row's editor -----------------------------------------------------------------

void TCustomDBGridEh::InplaceEditKeyPress(TControl* Control, QChar& Key) {
  TCustomDBAxisGridEh::InplaceEditKeyPress(Control, Key);
  if (Key == QChar(9)) Key = QChar();
}

void TCustomDBGridEh::InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift) {
  TCustomDBAxisGridEh::InplaceEditKeyDown(Control, Key, Shift);
  if (UseRightToLeftAlignment()) {
    if (Key == VK_LEFT)
      Key = VK_RIGHT;
    else if (Key == VK_RIGHT)
      Key = VK_LEFT;
  }
  FPrivate->FFiltersView->EditorKeyDown(Control, Key, Shift);
}
