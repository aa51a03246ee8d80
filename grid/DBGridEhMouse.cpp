// The data grid's mouse: a press makes a record and a column current and
// selects records, rectangles or columns; titles are pressed like buttons
// and a click marks them for sorting; column borders size the columns (live
// with dghTraceColSizing, frozen columns from their own zone); check-box
// cells step their value; the cell and edit button under the mouse are hot.
// Also the wheel, releasing Ctrl after Ctrl-clicks on titles, the timer of
// the automatic scrolling and the indicator title press.
#include "controls/InplaceEdit.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDrawState.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowMoving.h"
#include "grid/DBGridEhSearchState.h"
#include "grid/DBGridEhSelection.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/GridAxisBars.h"
#include "grid/GridConsts.h"
#include "grid/GridRowPanel.h"
#include "grid/InplaceFilterEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// The first interval of the column-selection timer.
constexpr unsigned ColSelectingInterval = 60;

// A column whose cells step their value on a click.
bool IsSteppingColumn(TColumnEh* Column) {
  if (!Column) return false;
  const TAxisBarEhType kind = Column->GetBarType();
  return kind == ctCheckboxes || kind == ctKeyImageList;
}

}  // namespace

// ---- keys and wheel -------------------------------------------------------------------------

void TCustomDBGridEh::KeyUp(Word& Key, TShiftState Shift) {
  // Ctrl-clicks on titles collect sort markers; releasing Ctrl applies them.
  if (Key == VK_CONTROL && FPrivate->FSortMarking) {
    FPrivate->FSortMarking = false;
    DoSortMarkingChanged();
  }
  TCustomDBAxisGridEh::KeyUp(Key, Shift);
}

// Scrolling over the records the wheel scrolls the view, and with Shift
// moves the record (a page with Ctrl); over a dataset it moves the record.
// OnMouseWheelDown / OnMouseWheelUp come first wherever the wheel moves the
// record, and a handler that handles it ends the step.
bool TCustomDBGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  TAxisGridDataLinkEh* link = DataLink();
  if (RecordViewScrolling()) {
    if (!Shift.Contains(ssShift)) return TCustomDBAxisGridEh::DoMouseWheelDown(Shift, MousePos);
    if (TCustomControlEh::DoMouseWheelDown(Shift, MousePos)) return true;
    if (Shift.Contains(ssCtrl))
      MoveBy(std::max(1, VisibleDataRowCount()));
    else
      link->DataSet()->Next();
    return true;
  }
  if (TCustomControlEh::DoMouseWheelDown(Shift, MousePos)) return true;
  if (link->Active()) MoveBy(1);
  return true;
}

bool TCustomDBGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TAxisGridDataLinkEh* link = DataLink();
  if (RecordViewScrolling()) {
    if (!Shift.Contains(ssShift)) return TCustomDBAxisGridEh::DoMouseWheelUp(Shift, MousePos);
    if (TCustomControlEh::DoMouseWheelUp(Shift, MousePos)) return true;
    if (Shift.Contains(ssCtrl))
      MoveBy(-std::max(1, VisibleDataRowCount()));
    else
      link->DataSet()->Prior();
    return true;
  }
  if (TCustomControlEh::DoMouseWheelUp(Shift, MousePos)) return true;
  if (link->Active()) MoveBy(-1);
  return true;
}

// ---- the press ----------------------------------------------------------------------------

void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPrivate->FSearchState->EditorMode()) SetSearchEditorMode(false);
  if (Button == mbRight) SetMouseCapture(true);
  FPrivate->FMouseState->BeginPress(Shift, Button == mbLeft);
  SetPressedCell(GridCoord(-1, -1));
  SetDownMouseInfo(TPoint(X, Y), DWORD(GetMessageTime()));
  if (!AcquireFocus()) {
    SetMouseCapture(false);
    return;
  }
  if (InGroupPanel(Y)) {
    MouseDownInOutBoundary(Button, Shift, X, Y);
    return;
  }
  const TGridCoord cell = MouseCoord(X, Y);
  SetPressedCell(cell);
  if (RowPanelMouseDown(Button, Shift, X, Y)) return;
  const bool valid = cell.X >= 0 && cell.Y >= 0;
  TCellAreaTypeEh area;
  int areaCol = 0, areaRow = 0;
  if (valid) area = GetCellAreaType(cell.X, cell.Y, areaCol, areaRow);
  if (valid && FPrivate->FFiltersView->EditMode() && area.VertType == vctDataEh) StopEditFilter();
  // A press in a filter cell edits it.
  if (valid && Button == mbLeft && !Shift.Contains(ssDouble) && cell.X >= FPrivate->FIndicatorOffset &&
      CheckCellFilter(cell.X, cell.Y, TPoint(X, Y)) && CanFilterCol(RawToDataColumn(cell.X))) {
    StartEditFilter(RawToDataColumn(cell.X));
    // A press on the cell's arrow opens its list as well.
    FPrivate->FFiltersView->PressedAt(TPoint(X, Y));
    return;
  }

  // The second press of a double click: a column border fits the column to
  // its text (with dghDblClickOptimizeColWidth), a stepping cell with
  // DblClickNextVal steps, else OnDblClick. A double click on a border is
  // the border's, never the grid's: a list that opens its record on a double
  // click must not open it for a click that sized a column.
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    TGridStateEh state = gsNormalEh;
    int index = -1, pos = 0, ofs = 0;
    CalcSizingState(X, Y, state, index, pos, ofs);
    if (state != gsColSizingEh) {
      TDBGridEhState frozen = dgsNormal;
      CalcFrozenSizingState(X, Y, frozen, index, pos, ofs);
      if (frozen == dgsColSizing) state = gsColSizingEh;
    }
    const bool onBorder = state == gsColSizingEh;
    if (onBorder) {
      if (FPrivate->FOptionsEh.Contains(dghDblClickOptimizeColWidth))
        OptimizeSelectedColsWidth(index >= FPrivate->FIndicatorOffset ? VisibleColumn(RawToDataColumn(index))
                                                                      : nullptr);
    } else if (valid && area.VertType == vctDataEh && area.HorzType == hctDataEh && DataLink()->Active()) {
      TColumnEh* column = VisibleColumn(RawToDataColumn(cell.X));
      if (IsSteppingColumn(column) && column->DblClickNextVal())
        column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
    }
    if (!onBorder) DblClick();
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
    return;
  }

  // A border: sizing with the line (the base grid), or live.
  if (Sizing(X, Y)) {
    DataLink()->UpdateRecord();
    TDBGridEhState frozen = dgsNormal;
    int index = -1, pos = 0, ofs = 0;
    CalcFrozenSizingState(X, Y, frozen, index, pos, ofs);
    if (frozen == dgsColSizing && Button == mbLeft) {
      FPrivate->FDBGridEhState = dgsColSizing;
      FPrivate->FMouseState->StartFrozenSizing(
          index, pos, ofs, FPrivate->FOptionsEh.Contains(dghTraceColSizing) && !ComponentState().Contains(csDesigning));
      SetMouseCapture(true);
      TCustomControlEh::MouseDown(Button, Shift, X, Y);
      return;
    }
    FPrivate->FMouseState->SetLiveColSizing(Button == mbLeft && FPrivate->FOptionsEh.Contains(dghTraceColSizing) &&
                                            !ComponentState().Contains(csDesigning) &&
                                            CheckSizingState(X, Y) == gsColSizingEh);
    // The base grid takes the press; live sizing keeps its line away.
    TCustomDBAxisGridEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (!valid) {
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
    return;
  }

  TColumnEh* column = area.HorzType == hctDataEh ? VisibleColumn(RawToDataColumn(cell.X)) : nullptr;
  const bool designing = ComponentState().Contains(csDesigning);
  if (column && Button == mbLeft && ColSelectionCursorShown(X, Y)) {
    // Whole columns: a range with Shift, one more or less with Ctrl.
    InvalidateCol(cell.X);
    FPrivate->FDBGridEhState = dgsColSelecting;
    SetMouseCapture(true);
    ResetTimer(ColSelectingInterval);
    FPrivate->FSelectionModel->PressColumn(column, Shift);
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (area.VertType == vctTitleEh || area.VertType == vctSubTitleEh) {
    if (column && !designing) {
      // Above a column's own part of a multi-level title lies a group
      // strip: no title button there.
      const TRect cellRect = CellRect(cell.X, cell.Y);
      TRect filterRect;
      if (GetMouseHitCellState(cell, TPoint(X, Y), cellRect, column, filterRect) == dgsTitleFilterButtonDown) {
        InTitleFilterListboxDropDown(column);
        InvalidateTitle();
        return;
      }
      if (Button == mbLeft && TitleLeafRect(column, cellRect).Contains(TPoint(X, Y))) {
        bool button = column->Title()->TitleButton() || FPrivate->FOptionsEh.Contains(dghAutoSortMarking);
        CheckTitleButton(cell.X, button);
        if (button || TCustomGridEh::Options().Contains(goColMovingEh)) {
          SetMouseCapture(true);
          FPrivate->FDBGridEhState = dgsTitleDown;
          FPrivate->FMouseState->PressTitle(cell.X, RawToDataColumn(cell.X), TPoint(X, Y), true);
          InvalidateCell(cell.X, cell.Y);
          TCustomControlEh::MouseDown(Button, Shift, X, Y);
          return;
        }
      }
    }
    if (area.HorzType == hctIndicatorEh && cell.Y == 0) {
      const TRect r = CellRect(cell.X, cell.Y);
      IndicatorTitleMouseDown(cell, Button, Shift, X - r.Left, Y - r.Top);
      InvalidateEditor();
    }
    DataLink()->UpdateRecord();
    Canvas()->Pen()->SetColor(clSilver);
    TCustomDBAxisGridEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (area.VertType == vctDataEh && DataLink()->Active()) {
    MouseDownInData(Button, Shift, X, Y, cell);
    return;
  }
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseDownInData(TMouseButton Button, TShiftState Shift, int X, int Y, TGridCoord Cell) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  const bool inIndicator = Cell.X < FPrivate->FIndicatorOffset;
  TColumnEh* column = inIndicator ? nullptr : VisibleColumn(RawToDataColumn(Cell.X));
  const bool multi = FPrivate->FOptions.Contains(dgMultiSelect);
  const bool rowSelect = FPrivate->FOptions.Contains(dgRowSelect);
  const bool clearSel = FPrivate->FOptionsEh.Contains(dghClearSelection);
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  const TGridCoord oldCur = CurCell();
  const TBookmark oldBookmark = ds ? ds->Bookmark() : TBookmark();
  if (CheckBeginRowMoving(Button, Shift, X, Y) || CellTreeElementMouseDown(X, Y, false)) return;
  {
    BeginUpdate();
    const auto done = ScopeExit([this] { EndUpdate(); });
    link->UpdateRecord();
    HideEditor();
    if (DataGroupsActive()) {
      // A grouped row is a node: it becomes current and the dataset follows.
      FPrivate->FGroupRows->GroupRowSelectCell(Cell.X, Cell.Y);
    } else if (!(shift && multi && (inIndicator || rowSelect))) {
      const int delta = Cell.Y - FPrivate->FTitleOffset - CurrentDataRowNum();
      if (delta != 0) MoveBy(delta);
    }
    if (column) MoveCol(column->Index(), 0, false);
  }
  FPrivate->SyncCurrentRow();
  // A press on the row's detail sign opens or closes its panel.
  if (Button == mbLeft && CheckMouseDownInRowDetailSign(Button, Shift, X, Y)) {
    SetRowDetailPanelVisible(!RowDetailPanelVisible());
    return;
  }
  if (!MouseCapture() && Button == mbLeft) SetMouseCapture(true);

  // A press on a selected cell may start a drag of the grid.
  if (DragMode() == dmAutomatic && Button == mbLeft && !shift && column && ds &&
      FPrivate->FSelectionModel->CellSelected(column, ds->Bookmark())) {
    FPrivate->FMouseState->PressSelectedCell();
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
    return;
  }

  const bool canRect = CanSelectType(gstRectangle);
  const bool canRows = CanSelectType(gstRecordBookmarks);
  const bool rowCheckboxes = FPrivate->FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
  if (!(multi && rowSelect) && !inIndicator) {
    FPrivate->FMouseState->TrackData();
    if (!ctrl && !shift && clearSel) {
      const bool keep =
          Button == mbRight && column && ds && FPrivate->FSelectionModel->CellSelected(column, ds->Bookmark());
      if (!keep) CheckClearSelection();
    }
    if (canRect && Button == mbLeft && column && ds && !ds->IsEmpty()) {
      TColumnEh* old = oldCur.X >= FPrivate->FIndicatorOffset ? VisibleColumn(RawToDataColumn(oldCur.X)) : nullptr;
      FPrivate->FSelectionModel->PressRectCell(column, old ? old->Index() : column->Index(), oldBookmark,
                                               ds->Bookmark(), shift, clearSel);
      FPrivate->FDBGridEhState = dgsRectSelecting;
    }
  }
  if (canRows && ((rowSelect && !rowCheckboxes) || inIndicator || (!canRect && !rowCheckboxes))) {
    FPrivate->FSelectionModel->PressRows(Button == mbLeft, shift, Cell.Y - FPrivate->FTitleOffset - CurrentDataRowNum(),
                                         ctrl || !clearSel || rowCheckboxes, clearSel);
    if ((rowSelect || !canRect || inIndicator) && MouseCapture() && ds) {
      FPrivate->FMouseState->TrackIndicator();
      FPrivate->FSelectionModel->StartRowDrag(ds->Bookmark(), ctrl || !clearSel || rowCheckboxes);
      FPrivate->FDBGridEhState = dgsRowSelecting;
    }
  }

  if (Button == mbLeft && column) {
    // The column's edit buttons lie at the cell's right edge.
    const TRect r = CellRect(Cell.X, Cell.Y);
    const int strip = column->EditButtonsWidth();
    const bool inStrip = strip > 0 && (UseRightToLeftAlignment() ? X < r.Left + strip : X >= r.Right - strip);
    if (FPrivate->FOptions.Contains(dgAlwaysShowEditor) || inStrip || Cell == oldCur) {
      if (CanEditorMode() || Cell == oldCur) ShowEditor();
    }
    if (IsSteppingColumn(column)) SetPressedCell(Cell);
  } else {
    InvalidateEditor();
  }
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
}

// ---- moving -------------------------------------------------------------------------------

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  FPrivate->FMouseState->NoteMove(X, Y);
  if (FPrivate->FGroupRows->GroupPanelMouseMove(Shift, X, Y)) return;
  if (RowPanelMouseMove(Shift, X, Y)) return;
  if (FPrivate->FMouseState->ReleaseSelectedCell()) {
    BeginDrag(true);
    return;
  }
  if (FPrivate->FDBGridEhState == dgsTitleDown) FPrivate->FMouseState->FollowTitle(X, Y);
  if (FPrivate->FMouseState->TrackingData() || FPrivate->FDBGridEhState == dgsRectSelecting)
    FPrivate->FMouseState->FollowData(Shift, X, Y);
  if (FPrivate->FDBGridEhState == dgsColSelecting) FPrivate->FMouseState->FollowColumns(X, Y);

  if (FPrivate->FDBGridEhState == dgsRowMoving) {
    MoveDataRowAndScroll(X, Y);
    TCustomControlEh::MouseMove(Shift, X, Y);
    return;
  }
  if (FPrivate->FDBGridEhState == dgsColSizing) {
    // A frozen column's border.
    FPrivate->FMouseState->MoveFrozenSizing(X);
    TCustomControlEh::MouseMove(Shift, X, Y);
    return;
  }

  if (FPrivate->FMouseState->FollowLiveSizing(Shift, X, Y)) return;
  TCustomDBAxisGridEh::MouseMove(Shift, X, Y);
}

// ---- the release ----------------------------------------------------------------------------

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPrivate->FGroupRows->GroupPanelMouseUp(Button, Shift, X, Y)) return;
  if (RowPanelMouseUp(Button, Shift, X, Y)) return;
  const TGridCoord cell = MouseCoord(X, Y);
  // A row the user sizes gives every data row its height (RowHeightsChanged).
  FPrivate->FDefaultRowChanged = GridState() == gsRowSizingEh;
  const auto sized = ScopeExit([this] { FPrivate->FDefaultRowChanged = false; });

  if (FPrivate->FDBGridEhState == dgsColSizing) {
    // A frozen column's border.
    FPrivate->FMouseState->EndFrozenSizing();
    FPrivate->FDBGridEhState = dgsNormal;
    SetMouseCapture(false);
    TCustomControlEh::MouseUp(Button, Shift, X, Y);
    return;
  }

  if (FPrivate->FDBGridEhState == dgsRowMoving) EndRowMoving(X, Y, true);
  if (FPrivate->FMouseState->ReleaseSelectedCell()) {
    // A press on a selected cell that started no drag: a click.
    if (Shift.Contains(ssCtrl) && FPrivate->FOptions.Contains(dgRowSelect))
      FPrivate->FSelectionModel->ToggleCurrentRow();
    else
      CheckClearSelection();
  } else if (FPrivate->FMouseState->LiveColSizing() && GridState() == gsColSizingEh) {
    FPrivate->FMouseState->SetLiveColSizing(false);
    SetGridState(gsNormalEh);
    UpdateScrollBars();
    TCustomControlEh::MouseUp(Button, Shift, X, Y);
    return;
  }
  FPrivate->FMouseState->SetLiveColSizing(false);

  if (FPrivate->FDBGridEhState == dgsTitleDown) TrackButton(X, Y);
  const TDBGridEhState state = FPrivate->FDBGridEhState;
  const TGridStateEh gridState = GridState();
  const bool titleTracked = state == dgsTitleDown;
  const bool counted = titleTracked && FPrivate->FMouseState->TitlePressed() && Button == mbLeft;
  const int pressedCol = FPrivate->FMouseState->PressedCol();
  FPrivate->FSelectionModel->StopSelecting();

  // Everything the press started ends before anything is reported: a title
  // click that fails leaves no capture, timer or pressed title behind.
  StopMouseTracking();
  TCustomDBAxisGridEh::MouseUp(Button, Shift, X, Y);
  FPrivate->FDBGridEhState = dgsNormal;

  if (counted) FPrivate->FMouseState->TitleButtonReleased(pressedCol, Shift);

  if (gridState == gsRowSizingEh || gridState == gsColSizingEh || state == dgsColSelecting) return;
  if (InplaceEditorVisible() && InplaceEditor()->BoundsRect().Contains(TPoint(X, Y))) return;
  if (Button != mbLeft || cell.X < FPrivate->FIndicatorOffset || cell.Y < 0) return;
  TColumnEh* column = VisibleColumn(RawToDataColumn(cell.X));
  if (!column) return;
  if (cell.Y < FPrivate->FTitleOffset) {
    // A group strip of a multi-level title is no column's title; the rows
    // under the title (the filter row) are no title at all.
    if (cell.Y < GetTitleRows() && !titleTracked &&
        TitleLeafRect(column, CellRect(cell.X, cell.Y)).Contains(TPoint(X, Y)))
      TitleClick(column);
    return;
  }
  if (!DataLink()->Active()) return;
  CellClick(column);
  if (IsSteppingColumn(column) && cell == PressedCell() && !column->DblClickNextVal() && !Shift.Contains(ssDouble) &&
      column->CanModify(false))
    column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
}

void TCustomDBGridEh::StopMouseTracking() { FPrivate->FMouseState->StopMouseTracking(); }

void TCustomDBGridEh::CancelMode() {
  if (FPrivate->FDBGridEhState == dgsRowMoving) EndRowMoving(-1, -1, false);
  FPrivate->FMouseState->Cancel();
  FPrivate->FGroupRows->CancelGroupPanelMode();
  StopMouseTracking();
  FPrivate->FDBGridEhState = dgsNormal;
  TCustomDBAxisGridEh::CancelMode();
}

// ---- title buttons ------------------------------------------------------------------------

void TCustomDBGridEh::TrackButton(int X, int Y) { FPrivate->FMouseState->TrackButton(X, Y); }

void TCustomDBGridEh::StopTracking() { FPrivate->FMouseState->StopTracking(); }

void TCustomDBGridEh::WMSetFocus(TMessage& Message) {
  // The input method as the current column wants it. Coming back from the
  // cell editor this finds the settings the editor already has.
  SetIme();
  if (FPrivate->FOptions.Contains(dgRowSelect) && Row() < RowCount()) InvalidateRow(Row());
  TCustomDBAxisGridEh::WMSetFocus(Message);
  const bool fromEditor = FPrivate->FFiltersView->Editor() && FPrivate->FFiltersView->Editor()->TakeFocusLostToGrid();
  if (!fromEditor && FPrivate->FFiltersView->EditMode() && FilterEditVisible() &&
      FPrivate->FFiltersView->Editor()->CanFocus())
    FPrivate->FFiltersView->Editor()->SetFocus();
}

void TCustomDBGridEh::WMKillFocus(TMessage& Message) {
  if (FPrivate->FOptions.Contains(dgRowSelect) && Row() < RowCount()) InvalidateRow(Row());
  TCustomDBAxisGridEh::WMKillFocus(Message);
  if (!FPrivate->FSortMarking) return;
  // Focus going into the grid's own cell editor keeps the marking open.
  auto* next = reinterpret_cast<QWidget*>(Message.WParam);
  TInplaceEdit* editor = InplaceEditor();
  if (editor && next && editor->HandleAllocated()) {
    QWidget* own = editor->Handle();
    if (next == own || own->isAncestorOf(next)) return;
  }
  FPrivate->FSortMarking = false;
  DoSortMarkingChanged();
}

void TCustomDBGridEh::InvalidateFocusLook() {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  // Edit buttons shown in every cell while the grid is active, and a
  // selection of everything, change the look of the whole grid.
  const TEditButtonsShowOptionsEh buttons = EditButtonsShowOptions();
  const bool buttonsEverywhere = buttons.Contains(sebShowOnlyWhenGridActiveEh) &&
                                 !buttons.Contains(sebShowOnlyForCurCellEh) &&
                                 !buttons.Contains(sebShowOnlyForCurRowEh);
  TDBGridEhSelection* selection = Selection();
  if (buttonsEverywhere || selection->SelectionType() == gstAll) {
    TCustomDBAxisGridEh::InvalidateFocusLook();
    return;
  }
  // The current row carries the focus frame and the highlight of the
  // current cell or row; the cells between the current cell and the
  // anchor are the plain selection.
  InvalidateRow(Row());
  InvalidateRect(TCustomGridEh::Selection());
  // The selected records, rectangle or columns in view: their colours tell
  // an active selection from an inactive one. A rectangle's and the
  // columns' title and footer cells go with them.
  const TGridRect sel = selection->SelectionToGridRect();
  if (sel.Left >= 0 && sel.Top >= 0) {
    switch (selection->SelectionType()) {
      case gstRecordBookmarks:
        for (int r = sel.Top; r <= sel.Bottom; ++r) InvalidateRow(r);
        break;
      case gstRectangle:
      case gstColumns:
        for (int c = sel.Left; c <= sel.Right; ++c) InvalidateCol(c);
        break;
      default: break;
    }
  }
  // The controls the grid holds draw themselves; they follow as before.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

// ---- the indicator title ------------------------------------------------------------------

void TCustomDBGridEh::IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool processed = false;
  if (OnIndicatorTitleMouseDown) OnIndicatorTitleMouseDown(this, Cell, Button, Shift, X, Y, processed);
  if (!processed) DefaultIndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

void TCustomDBGridEh::DefaultIndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState, int X, int Y) {
  // Only the left button works the cell: a right press belongs to the
  // context menu and must neither drop the title menu down nor touch the
  // selection (OnIndicatorTitleMouseDown still sees every button).
  if (Button != mbLeft) return;
  if (FIndicatorTitle->TitleButton()) {
    // The cell is a button that drops its menu down; it shows pressed
    // until the menu closes.
    TPopupMenu* menu = nullptr;
    BuildIndicatorTitleMenu(menu);
    if (!menu || menu->Items()->Count() == 0) {
      // No menu: the cell is pressed like a title button while the button
      // is held (and shows released when the mouse leaves it).
      if (!MouseCapture()) return;
      const TRect cell = CellRect(Cell.X, Cell.Y);
      FPrivate->FDBGridEhState = dgsTitleDown;
      FPrivate->FMouseState->PressTitle(Cell.X, -1, TPoint(cell.Left + X, cell.Top + Y), false);
      TrackButton(FPrivate->FMouseState->PressedPos().X, FPrivate->FMouseState->PressedPos().Y);
      return;
    }
    FIndicatorTitle->SetDown(true);
    const TRect cell = CellRect(0, 0);
    const TPoint at = ClientToScreen(TPoint(cell.Left, cell.Bottom));
    TNotifyEvent previous = menu->OnClose;
    TDBGridEhIndicatorTitle* title = FIndicatorTitle.get();
    menu->OnClose = [title, menu, previous](TObject* Sender) {
      const TNotifyEvent chain = previous;
      TDBGridEhIndicatorTitle* t = title;
      menu->OnClose = chain;
      t->SetDown(false);
      if (chain) chain(Sender);
    };
    menu->SetPopupComponent(this);
    menu->Popup(at.X, at.Y);
    return;
  }
  if (!FPrivate->FOptions.Contains(dgMultiSelect) || !DataLink()->Active()) return;
  FPrivate->FSelectionModel->PressIndicatorTitle();
}

// ---- sizing zones -------------------------------------------------------------------------

void TCustomDBGridEh::CalcSizingState(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos, int& SizingOfs) {
  // In the row panel's titles the borders inside the panel size.
  if (RowPanelActive() && Y < VertAxis()->FixedBoundary()) {
    State = gsNormalEh;
    CalcSizingStateForRowPanel(X, Y, State, Index, SizingPos, SizingOfs);
    return;
  }
  TCustomDBAxisGridEh::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
  if (State != gsRowSizingEh) return;
  // Rows are sized only from their border in the indicator column.
  int indicator = HorzAxis()->GridClientStartRaw();
  for (int i = 0; i < FPrivate->FIndicatorOffset; ++i) indicator += ColWidths(i);
  const int px = UseRightToLeftAlignment() ? ClientWidth() - X : X;
  if (px >= indicator) State = gsNormalEh;
}

bool TCustomDBGridEh::Sizing(int X, int Y) { return TCustomDBAxisGridEh::Sizing(X, Y) || FrozenSizing(X, Y); }

void TCustomDBGridEh::CalcFrozenSizingState(int X, int Y, TDBGridEhState& State, int& Index, int& SizingPos,
                                            int& SizingOfs) {
  State = dgsNormal;
  Index = -1;
  TGridOptionsEh opts = TCustomGridEh::Options();
  if (!opts.Contains(goColSizingEh)) return;
  if (UseRightToLeftAlignment()) X = ClientWidth() - X;
  // Cell lengths hold their grid line: a border lies where a cell ends.
  const int line = GridLineWidth();
  int titleBottom = VertAxis()->GridClientStartRaw();
  for (int r = 0; r < FPrivate->FTitleOffset; ++r) titleBottom += RowHeights(r);
  if (Y >= titleBottom) return;
  int pos = HorzAxis()->GridClientStartRaw();
  for (int i = 0; i < FPrivate->FIndicatorOffset; ++i) pos += ColWidths(i);
  const int back = line < 7 ? (7 - line) / 2 : 0;
  const int dataEnd = HorzAxis()->RolInClientBoundary();
  for (int i = FPrivate->FIndicatorOffset; i < FixedColCount(); ++i) {
    const int width = ColWidths(i);
    pos += width;
    if (width > 0) {
      if (pos > dataEnd) {
        Index = i;
        break;
      }
      const TPoint zone = FrozenSizingZone(pos, line);
      if (zone.X <= X && X <= zone.Y) {
        State = dgsColSizing;
        SizingPos = pos;
        SizingOfs = pos - X;
        Index = i;
        return;
      }
    }
  }
  // Frozen columns wider than the view: a grip at the right edge of the
  // cells (the scroll bar, when it shows, lies beyond it).
  const int cw = HorzAxis()->GridClientStopRaw();
  if (pos > dataEnd && dataEnd == cw && cw - back <= X && X <= cw) {
    State = dgsColSizing;
    SizingPos = cw;
    SizingOfs = cw - X;
  }
}

TPoint TCustomDBGridEh::FrozenSizingZone(int Pos, int LineWidth) {
  if (LineWidth < 7) {
    const int back = (7 - LineWidth) / 2;
    return TPoint(Pos - back, Pos - back + 7);
  }
  return TPoint(Pos, Pos + LineWidth);
}

bool TCustomDBGridEh::FrozenSizing(int X, int Y) {
  if (FPrivate->FDBGridEhState != dgsNormal) return FPrivate->FDBGridEhState == dgsColSizing;
  TDBGridEhState state = dgsNormal;
  int index = -1, pos = 0, ofs = 0;
  CalcFrozenSizingState(X, Y, state, index, pos, ofs);
  return state == dgsColSizing;
}

bool TCustomDBGridEh::CheckForDesigntTimeColMoving(int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) return false;
  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = GetCellAreaType(cell.X, cell.Y, areaCol, areaRow);
  return RowPanel()->Active() && area.HorzType == hctDataEh && area.VertType == vctTitleEh;
}

bool TCustomDBGridEh::CMDesignHitTest(int X, int Y) {
  bool hit = TCustomDBAxisGridEh::CMDesignHitTest(X, Y) || FrozenSizing(X, Y);
  TAxisGridDataLinkEh* link = DataLink();
  const bool customised = Columns()->State() == csCustomized;
  if (hit && (!link || (!customised && (link->DefaultFields() || !link->Active())))) hit = false;
  if (!hit && customised && RowPanel()->Active()) hit = CheckForDesigntTimeColMoving(X, Y);
  // No design-time controller claims points in this program.
  if (!hit) hit = Y >= 0 && Y < OutBoundaryData()->TopIndent();
  return hit;
}

void TCustomDBGridEh::DrawSizingLine() {
  // Live sizing shows the column itself instead of the line.
  if (FPrivate->FMouseState->LiveColSizing()) return;
  TCustomDBAxisGridEh::DrawSizingLine();
}

void TCustomDBGridEh::DrawSizingLineEx(int HorzLen, int VertLen) {
  FPrivate->FMouseState->ToggleFrozenSizingLine(HorzLen, VertLen);
}

// ---- hot tracking -------------------------------------------------------------------------

bool TCustomDBGridEh::CanHotTackCell(int X, int Y) {
  if (X < 0 || Y < 0) return false;
  if (FPrivate->FOptionsEh.Contains(dghHotTrack)) return true;
  return X < FPrivate->FIndicatorOffset && Y >= FPrivate->FTitleOffset;
}

int TCustomDBGridEh::GetEditButtonIndexAt(int ACol, int ARow, TColumnEh* Column, int InCellX, int InCellY) {
  if (!Column || ACol < 0 || ARow < 0) return -1;
  const TRect r = CellRect(ACol, ARow);
  if (ARow < FPrivate->FTitleOffset) {
    TRect button;
    return CheckTitleCellFilterButtonPos(TPoint(r.Left + InCellX, r.Top + InCellY), r, Column, button) ? 0 : -1;
  }
  const int strip = Column->EditButtonsWidth();
  if (strip <= 0) return -1;
  const int x = InCellX - (r.Width() - strip);
  if (x < 0 || InCellY < 0 || InCellY >= Column->InplaceEditorButtonHeight()) return -1;
  const bool flat = Flat();
  const int line = flat ? 1 : 0;
  int right = 0;
  if (Column->EditButton()->Visible()) {
    right += InplaceEditorButtonWidth() + (flat ? 1 : 0);
    if (x < right) return 0;
  }
  for (int i = 0; i < Column->EditButtons()->Count(); ++i) {
    TEditButtonEh* b = Column->EditButtons()->Items(i);
    if (!b->Visible()) continue;
    right += b->Width() >= 1 ? b->Width() + 2 * line : InplaceEditorButtonWidth() + line;
    if (x < right) return i + 1;
  }
  return -1;
}

void TCustomDBGridEh::UpdateHotTackInfo(int X, int Y) {
  const TGridCoord old = HotTrackCell();
  TCustomDBAxisGridEh::UpdateHotTackInfo(X, Y);
  const TGridCoord hot = HotTrackCell();
  auto inGrid = [this](TGridCoord C) { return C.X >= 0 && C.Y >= 0 && C.X < FullColCount() && C.Y < FullRowCount(); };
  int button = -1;
  if (hot.X >= FPrivate->FIndicatorOffset && hot.Y >= 0 && hot == old) {
    if (TColumnEh* column = VisibleColumn(RawToDataColumn(hot.X)))
      button = GetEditButtonIndexAt(hot.X, hot.Y, column, HotTrackInCellPos().X, HotTrackInCellPos().Y);
  }
  FPrivate->FMouseState->SetHotTrackEditButton(button, hot.X, hot.Y, inGrid(hot));
  // A highlighted hot row repaints whole when the mouse changes rows.
  if (FPrivate->FOptionsEh.Contains(dghHotTrack) &&
      (FPrivate->FOptionsEh.Contains(dghRowHighlight) || FPrivate->FOptions.Contains(dgRowSelect))) {
    const bool sideChanged = (old.X < FPrivate->FIndicatorOffset) != (hot.X < FPrivate->FIndicatorOffset);
    if (old.Y != hot.Y || sideChanged) {
      if (inGrid(old)) InvalidateRow(old.Y);
      if (inGrid(hot)) InvalidateRow(hot.Y);
    }
  }
}

// ---- the timer ----------------------------------------------------------------------------

void TCustomDBGridEh::WMTimer(TMessage& Message) {
  // Timer 2: the pause that ends an incremental search.
  if (Message.WParam == 2) {
    StopInplaceSearch();
    return;
  }
  // Timer 1 while a row panel's title is dragged past an edge.
  if (Message.WParam == 1 && TimerActive() && RowPanelDragTimer()) return;
  // Timer 1 while records are dragged: the drag follows the last mouse point.
  if (Message.WParam == 1 && TimerActive() && FPrivate->FDBGridEhState == dgsRowMoving && FPrivate->FRowMove) {
    MoveDataRowAndScroll(FPrivate->FRowMove->LastMouse.X, FPrivate->FRowMove->LastMouse.Y);
    return;
  }
  if (Message.WParam == 1 && TimerActive() &&
      (FPrivate->FMouseState->TrackingData() || DBGridEhSelectingState(FPrivate->FDBGridEhState))) {
    TimerScroll();
    return;
  }
  TCustomDBAxisGridEh::WMTimer(Message);
}

int TCustomDBGridEh::HotTrackEditButton() const { return FPrivate->FMouseState->HotTrackEditButton(); }
