// The data grid's keyboard: keys move through the records and the columns,
// extend record and rectangle selections, delete, insert and append
// records, run the edit actions, and hand the search, find, filter and
// previous-value keys to their steps. The keyboard selection engine
// (DoSelection), the column move (MoveCol), the typed characters (KeyPress,
// WMChar) and the delete prompt.
#include "controls/InplaceEdit.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhIncSearch.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhTreeKeys.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// States in which typed characters belong to the record or key being entered. KeyPress and WMChar
// test this before they turn a character into search text.
bool IsEditState(TDataSetState State) { return State == dsEdit || State == dsInsert || State == dsSetKey; }

// Reduces a distance to a single step in its direction: -7 gives -1, 4 gives 1 and 0 stays 0.
int Sign(int Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

}  // namespace

// ---- selection rules ------------------------------------------------------------------------

bool TCustomDBGridEh::CanSelectType(TDBGridEhSelectionType Type) {
  // "No selection" is permitted whatever the options say. Any other type needs both dgMultiSelect
  // and the selection model's consent.
  if (Type == gstNon) return true;
  if (!FPrivate->FOptions.Contains(dgMultiSelect) || !FPrivate->FSelectionModel->Allows(Type)) return false;
  // Rectangles and columns are made of single cells, which a grid that selects whole rows does not
  // offer.
  if (Type == gstRectangle || Type == gstColumns) return !FPrivate->FOptions.Contains(dgRowSelect);
  return true;
}

void TCustomDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections Value) {
  FPrivate->FSelectionModel->SetAllowedSelections(Value);
}

bool TCustomDBGridEh::DataCellSelected(int DataCol, const TBookmark& Bookmark) {
  return FPrivate->FSelectionModel->Selection()->DataCellSelected(DataCol, Bookmark);
}

// Works from the raw cell position: the cell's area decides which question the selection is asked.
// A full selection covers every cell, so it is answered before the area is looked up.
bool TCustomDBGridEh::CellIsMultiSelected(int ACol, int ARow, int DataCol, const TBookmark& Bookmark) {
  const TDBGridEhSelectionType t = FPrivate->FSelectionModel->SelectionType();
  if (t == gstAll) return true;
  if (t == gstNon || !DataLink()->Active()) return false;
  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = GetCellAreaType(ACol, ARow, areaCol, areaRow);
  // An indicator cell shows as selected only for marked records. It belongs to no data column,
  // hence the -1.
  if (area.HorzType == hctIndicatorEh)
    return area.VertType == vctDataEh && t == gstRecordBookmarks &&
           FPrivate->FSelectionModel->Selection()->DataCellSelected(-1, Bookmark);
  if (area.VertType == vctDataEh) return FPrivate->FSelectionModel->Selection()->DataCellSelected(DataCol, Bookmark);
  // Outside the data rows no record is involved, so only a column selection can mark the cell.
  return t == gstColumns && FPrivate->FSelectionModel->Selection()->DataCellSelected(DataCol, Bookmark);
}

void TCustomDBGridEh::SelectionChanged() {
  // While the grid is being destroyed, neither the navigator nor the handler is told.
  if (ComponentState().Contains(csDestroying)) return;
  NotifyNavigatorSelectionChanged();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// The bookmarks go first, and the selection type is read afterwards. The general clear and the
// repaint run only if a selection is still reported then.
void TCustomDBGridEh::ClearSelection() {
  if (FPrivate->FOptions.Contains(dgMultiSelect)) FPrivate->FSelectionModel->Bookmarks()->Clear();
  FPrivate->FSelectionModel->StopSelecting();
  if (FPrivate->FSelectionModel->SelectionType() != gstNon) {
    FPrivate->FSelectionModel->Selection()->Clear();
    Invalidate();
    if (InplaceEditorVisible()) InplaceEditor()->Invalidate();
  }
}

// Navigation calls this before an unselecting move. Without dghClearSelection the marked records
// or cells stay, but the selecting in progress ends either way, so a later Shift move starts
// afresh.
void TCustomDBGridEh::CheckClearSelection() {
  if (FPrivate->FOptionsEh.Contains(dghClearSelection)) ClearSelection();
  FPrivate->FSelectionModel->StopSelecting();
}

// Turns an index in Columns into a raw grid column. A hidden column gives the next visible one,
// and an index past the end gives the last. With columns 0, 2 and 5 visible, index 3 gives the
// third visible column, and so does 7. With none visible the result is the first position after
// the indicator. The search relies on the visible columns being in ascending index order.
int TCustomDBGridEh::ColumnIndexToGridCol(int Index) {
  const int count = VisibleColumnCount();
  for (int c = 0; c < count; ++c)
    if (VisibleColumn(c)->Index() >= Index) return DataToRawColumn(c);
  return count > 0 ? DataToRawColumn(count - 1) : FPrivate->FIndicatorOffset;
}

// ---- the keyboard selection -----------------------------------------------------------------

void TCustomDBGridEh::DoSelection(bool Select, int Direction, bool MaxDirection, bool RowOnly) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  // Whole records are walked one at a time so that each can be marked. A rectangle needs only its
  // two corners, so the other branch moves in one go.
  if (RowOnly || FPrivate->FOptions.Contains(dgRowSelect)) {
    // A selection type that is not allowed turns the call into a plain move; the cursor still
    // travels.
    Select = Select && CanSelectType(gstRecordBookmarks);
    {
      // Held across all steps and released by the scope guard, also when a dataset call throws in
      // the middle of the walk.
      BeginUpdate();
      const auto done = ScopeExit([this] { EndUpdate(); });
      const int step = Sign(Direction);
      // A Direction of 3 makes three steps of 1, counting 3, 2, 1, 0. With MaxDirection the count
      // is not reduced, so the walk ends only when MoveBy can go no further.
      while (Direction != 0) {
        bool markNew = false;
        if (FPrivate->FOptions.Contains(dgMultiSelect) && link->Active() && ds) {
          if (!Select) {
            CheckClearSelection();
          } else {
            // Must run while the cursor is still on the row being left. Its answer decides whether
            // the row reached by the move is marked as well.
            markNew = FPrivate->FSelectionModel->LeaveRow(*ds, step);
          }
        }
        // No movement means the first or last record was reached. Leaving here also keeps
        // MarkReachedRow from running on a row that was not newly reached.
        if (MoveBy(step) == 0) break;
        if (markNew) FPrivate->FSelectionModel->MarkReachedRow();
        if (!MaxDirection) Direction -= step;
      }
    }
    // The block above has ended its update by now, so PaintLocked reports only locks held by
    // callers. A size change noted meanwhile is dealt with here.
    if (FPrivate->FSizeChanged && !PaintLocked()) DoAfterSizeChanged();
  } else {
    Select = Select && CanSelectType(gstRectangle);
    auto move = [&] {
      if (MaxDirection) {
        // With MaxDirection the value only names the side: 1 goes to the last record, anything
        // else to the first.
        if (Direction == 1)
          ds->Last();
        else
          ds->First();
      } else {
        MoveBy(Direction);
      }
    };
    if (ds && link->Active()) {
      if (Select) {
        BeginUpdate();
        const auto done = ScopeExit([this] { EndUpdate(); });
        // The anchor takes the column and bookmark before the move, and DragRectTo takes them
        // after it. Swapping the order would lose the starting corner.
        FPrivate->FSelectionModel->AnchorRect(SelectedIndex(), ds->Bookmark());
        move();
        FPrivate->FSelectionModel->DragRectTo(SelectedIndex(), ds->Bookmark());
      } else {
        move();
      }
    }
  }
  if (!PaintLocked()) Update();
}

void TCustomDBGridEh::DoAfterSizeChanged() {
  // Reset before the work, so that a size change raised during the layout is kept for the next
  // call and not wiped out.
  FPrivate->FSizeChanged = false;
  // Column widths that depend on the space available need the whole layout pass. Otherwise a new
  // size affects only the number of rows and the scroll bars.
  if (IsAutoFitColWidthsActiveMode() || CheckIndicatorColWidthChanged()) {
    LayoutChanged();
  } else {
    UpdateRowCount();
    UpdateScrollBars();
  }
}

// DataCol is an index in Columns, hidden ones included, and may lie outside the range; callers
// simply pass the current index plus or minus one. Direction says which way to look past hidden
// columns, and 0 means not to look.
void TCustomDBGridEh::MoveCol(int DataCol, int Direction, bool Select) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  const bool rect =
      Select && !FPrivate->FOptions.Contains(dgRowSelect) && CanSelectType(gstRectangle) && ds && link->Active();
  // Taken before anything moves, since SelectedIndex still names the starting column here.
  if (rect) FPrivate->FSelectionModel->AnchorRect(SelectedIndex(), ds->Bookmark());
  // The pending edit is handed over while the column it belongs to is still the selected one.
  link->UpdateRecord();
  const int count = Columns()->Count();
  // Keeps the target clear of the contra columns at the end: with 10 columns and 2 contra columns,
  // 12 becomes 7, and -1 becomes 0. The inner maximum keeps the bounds valid for an empty grid,
  // which leaves on the next line.
  DataCol = std::clamp(DataCol, 0, std::max(0, count - FPrivate->FContraColCount - 1));
  if (count == 0) return;
  // If columns 2 and 3 are hidden, target 2 with Direction 1 becomes 4. When the search runs off
  // either end, the selected column stays as it is.
  if (Direction != 0) {
    while (DataCol >= 0 && DataCol < count && !Column(DataCol)->Visible()) DataCol += Sign(Direction);
    if (DataCol < 0 || DataCol >= count) return;
  }
  if (DataCol != SelectedIndex()) {
    // ColExit can run a handler that itself moves the column. The flag lets that inner move
    // through without a second exit.
    if (!FPrivate->FInColExit) {
      const TValueRestorer guard(FPrivate->FInColExit, true);
      const int before = SelectedIndex();
      ColExit();
      // The handler has already chosen another column, so its choice stands and this move is
      // dropped.
      if (SelectedIndex() != before) return;
    }
    if (!FPrivate->FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    // In the row panel the column is set through the panel and not through a grid cell. With
    // dgRowSelect and no panel, the cell column is left alone.
    if (RowPanelActive()) {
      SetColInRowPanel(Column(DataCol));
    } else if (!FPrivate->FOptions.Contains(dgRowSelect)) {
      // The column changes here, with the exit above: the cell check passes.
      const TValueRestorer syncing(FPrivate->FSyncing, true);
      const int gridCol = ColumnIndexToGridCol(DataCol);
      // SetCol is called only when the target column and the current row both exist in the grid.
      if (gridCol < ColCount() && Row() < RowCount()) SetCol(gridCol);
    }
    // What the editor remembered about being read-only came from the former column.
    if (InplaceEditor()) InplaceEditor()->ForgetReadOnlyState();
    // Check boxes and key images are changed without a text editor, so none is opened for them
    // even with dgAlwaysShowEditor. Filter editing also keeps the editor from opening here.
    const TAxisBarEhType kind = Column(DataCol)->GetBarType();
    if (kind != ctCheckboxes && kind != ctKeyImageList && FPrivate->FOptions.Contains(dgAlwaysShowEditor) &&
        !FPrivate->FFiltersView->EditMode())
      ShowEditor();
    ColEnter();
  }
  // Runs even when the column did not change, for example at the edge, so that the rectangle still
  // ends at the current cell.
  if (rect) FPrivate->FSelectionModel->DragRectTo(SelectedIndex(), ds->Bookmark());
  StopInplaceSearch();
  FPrivate->FRowPanelView->SetUpDownBase(SelectedIndex());
}

bool TCustomDBGridEh::DeletePrompt() {
  // The plural question needs at least two marked records. None or one gives the single question,
  // since at most one record is then deleted.
  const String text = RtlMsg(FPrivate->FSelectionModel->Bookmarks()->Count() >= 2 ? SDeleteMultipleRecordsQuestion
                                                                                  : SDeleteRecordQuestion);
  if (!FPrivate->FOptions.Contains(dgConfirmDelete)) return true;
  // The focused window is remembered so that the focus can be returned once the dialog closes,
  // whatever the answer.
  const HWND focused = GetFocus();
  const auto back = ScopeExit([focused] {
    if (focused && GetFocus() != focused) ::SetFocus(focused);
  });
  return MessageDlg(text, mtConfirmation, mbOKCancel) != mrCancel;
}

// ---- the edit actions ---------------------------------------------------------------------

bool TCustomDBGridEh::CheckCopyAction() { return DataLink()->Active(); }

bool TCustomDBGridEh::CheckPasteAction() {
  TDataSet* ds = DataLink()->DataSet();
  if (!DataLink()->Active() || ReadOnly() || !ds || !ds->CanModify()) return false;
  if (Clipboard()->AsText().isEmpty()) return false;
  // In a newly inserted record the values are still being filled in, so pasting there does not
  // need the update permission.
  return ds->State() == dsInsert || AllowedOperations().Contains(alopUpdateEh);
}

bool TCustomDBGridEh::CheckCutAction() { return CheckCopyAction() && CheckDeleteAction(); }

// The permission asked for follows the selection type: marked records and a full selection need
// the delete operation, while rectangles and columns need only the update operation. With nothing
// selected there is no delete action; DeleteFromKeyboard then handles the current record itself.
bool TCustomDBGridEh::CheckDeleteAction() {
  TDataSet* ds = DataLink()->DataSet();
  if (!DataLink()->Active() || ReadOnly() || !ds || ds->IsEmpty() || !ds->CanModify()) return false;
  switch (FPrivate->FSelectionModel->SelectionType()) {
    case gstRecordBookmarks:
    case gstAll: return AllowedOperations().Contains(alopDeleteEh);
    case gstRectangle:
    case gstColumns: return AllowedOperations().Contains(alopUpdateEh);
    case gstNon: return false;
  }
  return false;
}

bool TCustomDBGridEh::CheckSelectAllAction() {
  TDataSet* ds = DataLink()->DataSet();
  return DataLink()->Active() && ds && !ds->IsEmpty() && FPrivate->FSelectionModel->Allows(gstAll);
}

void TCustomDBGridEh::TPrivate::EditActionProc(const TDBGridEhEditActionProc& Proc) {
  // An action whose procedure is not set does nothing.
  if (Proc) Proc(&FGrid, false);
}

void TCustomDBGridEh::TPrivate::DeleteFromKeyboard() {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  // Two routes. With the delete action enabled and something selected, the action procedure takes
  // over. Otherwise whole records are deleted here, after the prompt.
  if (!FGrid.EditActions().Contains(geaDeleteEh) || FSelectionModel->SelectionType() == gstNon) {
    if (FGrid.ReadOnly() || !ds || ds->IsEmpty() || !ds->CanModify() ||
        !FGrid.AllowedOperations().Contains(alopDeleteEh))
      return;
    if (!FGrid.DeletePrompt()) return;
    // Marked records take precedence over the current one: a single bookmark on another row
    // deletes that row and leaves the current record.
    if (FSelectionModel->Bookmarks()->Count() > 0)
      FSelectionModel->Bookmarks()->Delete();
    else
      ds->Delete();
  } else if (FGrid.CheckDeleteAction()) {
    EditActionProc(DBGridEhDoDeleteActionProc);
  }
}

void TCustomDBGridEh::ExecuteFindDialog(const String& Text, const String& FieldName, bool Modal) {
  Center()->ExecuteFindDialog(this, Text, FieldName, Modal);
}

// ---- record steps ----------------------------------------------------------------------------

void TCustomDBGridEh::DataAppend() {
  if (TDataSet* ds = DataLink()->DataSet()) ds->Append();
}

// Moves down one record, and adds a new one when the move ends at the end of the data and the grid
// may append.
void TCustomDBGridEh::NextRow(bool Select, TShiftState Shift) {
  TDataSet* ds = DataLink()->DataSet();
  if (!ds) return;
  if (DataGroupsActive()) {
    // Down past the last record row adds a record to its group.
    DataGroupsMoveBy(1, ds->CanModify() && !ReadOnly() && FPrivate->FOptions.Contains(dgEditing) &&
                            AllowedOperations().Contains(alopAppendEh));
    return;
  }
  if (ds->State() == dsInsert && !ds->Modified() && !DataLink()->IsModified()) {
    // An untouched new record: at the end nothing happens, elsewhere it goes.
    if (GetEof()) return;
    // No DoSelection follows: the cancel takes the place of the move.
    ds->Cancel();
  } else if (Shift.Contains(ssShift)) {
    // Where rectangles are not allowed, Shift extends the selection by whole records instead.
    DoSelection(Select, 1, false, !FPrivate->FSelectionModel->Allows(gstRectangle));
  } else {
    DoSelection(false, 1, false, true);
  }
  // Checked after the move, so a Down that still found a record does not append; one made from the
  // last record does.
  if (ds->CanModify() && !ReadOnly() && FPrivate->FOptions.Contains(dgEditing) &&
      AllowedOperations().Contains(alopAppendEh) && GetEof())
    DataAppend();
}

void TCustomDBGridEh::PriorRow(bool Select, TShiftState Shift) {
  TDataSet* ds = DataLink()->DataSet();
  if (!ds) return;
  if (DataGroupsActive()) {
    DataGroupsMoveBy(-1, false);
    return;
  }
  // At the end of the data, dropping the untouched new record is the whole step, with no further
  // move. Elsewhere the ordinary move below is made.
  if (ds->State() == dsInsert && !ds->Modified() && !DataLink()->IsModified() && GetEof()) {
    ds->Cancel();
  } else if (Shift.Contains(ssShift)) {
    DoSelection(Select, -1, false, !FPrivate->FSelectionModel->Allows(gstRectangle));
  } else {
    DoSelection(false, -1, false, true);
  }
}

// Goes to the next tab column in the record. When there is none, a forward step goes to the next
// record first and then to its first tab column, so the last cell of the last record can lead into
// a new record through NextRow.
void TCustomDBGridEh::TabStep(bool GoForward) {
  CheckClearSelection();
  {
    BeginUpdate();
    const auto done = ScopeExit([this] { EndUpdate(); });
    const int index = SelectedIndex();
    TColumnEh* current = index >= 0 && index < Columns()->Count() ? Column(index) : nullptr;
    // With no valid selected column the first tab column is the target. A result equal to the
    // current column counts as having nowhere left to go in this record.
    TColumnEh* next = current ? Columns()->GetNextTabColumn(current, GoForward) : Columns()->GetFirstTabColumn();
    if (next && next != current) {
      SetSelectedIndex(next->Index());
    } else if (GoForward) {
      NextRow(false, TShiftState());
      if (TColumnEh* first = Columns()->GetFirstTabColumn()) SetSelectedIndex(first->Index());
    } else {
      // Without grouping the column stays where it is.
      PriorRow(false, TShiftState());
    }
  }
  // Done after the update block has closed, when the cell under the editor is final.
  if (EditorMode()) InvalidateEditor();
}

// ---- KeyDown -----------------------------------------------------------------------------------

void TCustomDBGridEh::KeyDown(Word& Key, TShiftState Shift) {
  // Set before the key handlers and for each key, so a selection they make already sees the state
  // of Ctrl. Without dghClearSelection it is on permanently.
  FPrivate->FSelectionModel->SetAntiSelection(Shift.Contains(ssCtrl) ||
                                              !FPrivate->FOptionsEh.Contains(dghClearSelection));
  TWinControl::KeyDown(Key, Shift);  // OnKeyDown may change the key
  // A key set to 0 has been used up by a handler.
  if (Key == 0) return;
  // The keys of a grouped grid's group and footer rows.
  if (DataGroupsActive() && FPrivate->FGroupRows->CurNode() &&
      FPrivate->FGroupRows->CurNode()->NodeType() != dntDataSetRecordEh) {
    const bool taken = FPrivate->FGroupRows->CurNode()->NodeType() == dntDataGroupEh
                           ? KeyDownInGroupDataNode(Key, Shift)
                           : KeyDownInGroupFooterNode(Key, Shift);
    if (taken) {
      // Zeroing the key tells the caller that it has been used.
      Key = 0;
      return;
    }
  }
  if (MemTableTreeKeyDown(this, Key, Shift)) return;
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();

  // The filter row under the titles: Up on the first record (or Ctrl+Up).
  if (FPrivate->FFiltersView->EnterFromRecords(Key, Shift)) {
    Key = 0;
    return;
  }
  // The group rows, the tree and the filter row above have seen the arrow as pressed. From here
  // on, shortcuts included, Left and Right are already mirrored.
  if (UseRightToLeftAlignment()) {
    if (Key == VK_LEFT)
      Key = VK_RIGHT;
    else if (Key == VK_RIGHT)
      Key = VK_LEFT;
  }
  if (!link->Active() || !ds || !CanGridAcceptKey(Key, Shift)) return;

  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  const bool multi = FPrivate->FOptions.Contains(dgMultiSelect);
  // The chain below does not use the key up, so the navigation after it sees the same key. Escape
  // during a search stops the search and then also runs the Escape case.
  const TShortCut shortCut = ShortCut(Key, Shift);
  TColumnEh* current = SelectedIndex() >= 0 && SelectedIndex() < Columns()->Count() ? Column(SelectedIndex()) : nullptr;

  // The shortcuts, the first that matches.
  if (shortCut == DBGridEhShowInTitleFilterBox && FPrivate->FFiltersView->Settings()->Visible() &&
      FPrivate->FFiltersView->Settings()->Location() == stflInTitleFilterEh && current &&
      current->STFilter()->Visible()) {
    InTitleFilterListboxDropDown(current);
  } else if (SearchPanel()->Enabled() && shortCut == SearchPanel()->ShortCut()) {
    SetSearchEditorMode(true);
  } else if (shortCut == DBGridEhSetValueFromPrevRecordKey) {
    SetValueFromPrevRecord();
  } else if (shortCut == DBGridEhInplaceSearchKey && FPrivate->FOptionsEh.Contains(dghIncSearch)) {
    // When one key serves both purposes, the first press starts the search and a second press,
    // while it is running, opens the find dialog.
    if (FPrivate->FIncSearch->Searching() && FPrivate->FOptionsEh.Contains(dghDialogFind) &&
        DBGridEhFindDialogKey == DBGridEhInplaceSearchKey) {
      StopInplaceSearch();
      ExecuteFindDialog(String(), String(), IsFindDialogShowAsModal());
    } else {
      StartInplaceSearch(String(), -1, ltdAllEh);
    }
  } else if (shortCut == DBGridEhFindDialogKey && FPrivate->FOptionsEh.Contains(dghDialogFind)) {
    ExecuteFindDialog(String(), String(), IsFindDialogShowAsModal());
  } else if (FPrivate->FIncSearch->Searching()) {
    const bool plain = (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty();
    // These keys are meant to end the search only without modifiers; combinations with Shift, Ctrl
    // or Alt go on to the tests below.
    if (plain && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2)) {
      StopInplaceSearch();
    } else if (plain && Key == VK_BACK) {
      FPrivate->FIncSearch->DropLastChar();
      InvalidateRow(Row());
      StartInplaceSearchTimer();
    } else if (shortCut == DBGridEhInplaceSearchNextKey) {
      // The running search keeps its own time-out when it is continued, here and in the paste
      // cases.
      StartInplaceSearch(String(), FPrivate->FIncSearch->TimeOut(), ltdDownEh);
    } else if (shortCut == DBGridEhInplaceSearchPriorKey) {
      StartInplaceSearch(String(), FPrivate->FIncSearch->TimeOut(), ltdUpEh);
    }
  }

  // Navigation.
  if (ctrl) {
    // Clears before the cursor moves. Ctrl+Left and Ctrl+Right are not in the list, so they leave
    // the selection alone.
    switch (Key) {
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END:
      case VK_UP:
      case VK_DOWN:
        if (!shift) CheckClearSelection();
        break;
      default: break;
    }
    switch (Key) {
      case VK_UP:
      case VK_PRIOR:
        // ActiveRecord is the row's position within the link's buffer, so moving back by it
        // reaches the first buffered row.
        if (shift && multi)
          DoSelection(true, -link->ActiveRecord(), false, false);
        else
          MoveBy(-link->ActiveRecord());
        break;
      case VK_DOWN:
        if (RowDetailPanelActive()) {
          // Showing the panel may not succeed, so its state is read again before the focus goes
          // there.
          SetRowDetailPanelVisible(true);
          if (RowDetailPanelVisible()) FocusRowDetailPanel();
          break;
        }
        [[fallthrough]];
      case VK_NEXT: {
        // The distance to the last buffered row: with 10 buffered rows and the cursor on position
        // 4, it is 10 - 4 - 1 = 5.
        const int distance = link->BufferCount() - link->ActiveRecord() - 1;
        if (shift && multi)
          DoSelection(true, distance, false, false);
        else
          MoveBy(distance);
        break;
      }
      case VK_END:
        if (shift && multi)
          DoSelection(true, 1, true, false);
        else
          ds->Last();
        break;
      case VK_HOME:
        if (shift && multi)
          DoSelection(true, -1, true, false);
        else
          ds->First();
        break;
      // Starts at the outermost column and searches inwards, so hidden columns at the edge are
      // skipped. VK_RIGHT mirrors this from the other end.
      case VK_LEFT: MoveCol(0, 1, false); break;
      case VK_RIGHT: MoveCol(Columns()->Count() - 1, -1, false); break;
      case VK_INSERT:
      case 'C':
        if (CheckCopyAction() && EditActions().Contains(geaCopyEh)) FPrivate->EditActionProc(DBGridEhDoCopyActionProc);
        break;
      case VK_DELETE: FPrivate->DeleteFromKeyboard(); break;
      case 'A':
        // Only Ctrl+A by itself selects; adding Shift or Alt does nothing here.
        if ((Shift * TShiftState{ssShift, ssCtrl, ssAlt}) != TShiftState{ssCtrl}) break;
        // If the full selection is unavailable or its action is switched off, marking every record
        // is the substitute, provided record marks are allowed.
        if (CheckSelectAllAction() && EditActions().Contains(geaSelectAllEh))
          FPrivate->FSelectionModel->Selection()->SelectAll();
        else if (FPrivate->FSelectionModel->Allows(gstRecordBookmarks))
          FPrivate->FSelectionModel->Bookmarks()->SelectAll();
        break;
      case 'V':
        // While a search is running, the clipboard text becomes search text and is not pasted into
        // the data.
        if (FPrivate->FIncSearch->Searching())
          StartInplaceSearch(Clipboard()->AsText(), FPrivate->FIncSearch->TimeOut(), ltdAllEh);
        else if (CheckPasteAction() && EditActions().Contains(geaPasteEh))
          FPrivate->EditActionProc(DBGridEhDoPasteActionProc);
        break;
      case 'X':
        if (CheckCutAction() && EditActions().Contains(geaCutEh)) FPrivate->EditActionProc(DBGridEhDoCutActionProc);
        break;
      default: break;
    }
  } else {
    const int page = VisibleDataRowCount();
    const bool rowOnly = !FPrivate->FSelectionModel->Allows(gstRectangle);
    switch (Key) {
      case VK_TAB:
        if (!Shift.Contains(ssAlt)) TabStep(!shift);
        break;
      case VK_RETURN:
        if (FPrivate->FOptionsEh.Contains(dghEnterAsTab)) TabStep(!shift);
        break;
      case VK_ESCAPE: {
        link->Reset();
        ClearSelection();
        if (!FPrivate->FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
        const TGridStateEh state = GridState();
        // A sizing or moving operation still under way is broken off through the window's cancel
        // message.
        if (state == gsRowSizingEh || state == gsColSizingEh || state == gsColMovingEh ||
            FPrivate->FDBGridEhState == dgsColSizing || FPrivate->FDBGridEhState == dgsRowMoving ||
            FPrivate->FDBGridEhState == dgsGroupPanelTitleMoving)
          Perform(WM_CANCELMODE, 0, 0);
        break;
      }
      case VK_NEXT:
      case VK_PRIOR: {
        const int distance = Key == VK_NEXT ? page : -page;
        if (shift && multi) {
          DoSelection(true, distance, false, rowOnly);
        } else {
          CheckClearSelection();
          MoveBy(distance);
        }
        break;
      }
      case VK_HOME:
      case VK_END: {
        const bool home = Key == VK_HOME;
        // With one visible column, or with row selection, there is no column to travel to, so Home
        // and End go to the first and last record.
        if (VisibleColumnCount() == 1 || FPrivate->FOptions.Contains(dgRowSelect)) {
          if (shift && multi) {
            DoSelection(true, home ? -1 : 1, true, false);
          } else {
            CheckClearSelection();
            if (home)
              ds->First();
            else
              ds->Last();
          }
        } else if (home) {
          MoveCol(0, 1, shift && multi);
        } else {
          MoveCol(Columns()->Count() - 1, -1, shift && multi);
        }
        break;
      }
      case VK_LEFT:
      case VK_RIGHT: {
        const int step = Key == VK_LEFT ? -1 : 1;
        if (FPrivate->FOptions.Contains(dgRowSelect)) {
          TCustomDBAxisGridEh::KeyDown(Key, Shift);
        } else if (shift && multi) {
          // The step is also passed as the direction, so a hidden neighbour is passed over. At the
          // first column the target -1 is brought back to 0 by MoveCol.
          MoveCol(SelectedIndex() + step, step, true);
        } else {
          CheckClearSelection();
          if (RowPanelCellToCellKeys())
            RowPanelHorzStep(step);
          else
            MoveCol(SelectedIndex() + step, step, false);
        }
        break;
      }
      case VK_UP:
        // The row panel gets the key first; the record changes only if it declines.
        if (!RowPanelVertStep(-1, Shift)) PriorRow(true, Shift);
        break;
      case VK_DOWN:
        if (RowDetailPanelVisible())
          FocusRowDetailPanel();
        else if (!RowPanelVertStep(1, Shift))
          NextRow(true, Shift);
        break;
      case VK_INSERT:
        if (shift) {
          if (FPrivate->FIncSearch->Searching())
            StartInplaceSearch(Clipboard()->AsText(), FPrivate->FIncSearch->TimeOut(), ltdAllEh);
          else if (CheckPasteAction() && EditActions().Contains(geaPasteEh))
            FPrivate->EditActionProc(DBGridEhDoPasteActionProc);
        } else if (ds->CanModify() && !ReadOnly() && FPrivate->FOptions.Contains(dgEditing)) {
          CheckClearSelection();
          // Where inserting is not permitted but appending is, the new record goes to the end.
          if (AllowedOperations().Contains(alopInsertEh))
            DataInsert();
          else if (AllowedOperations().Contains(alopAppendEh))
            DataAppend();
        }
        break;
      case VK_DELETE:
        // Plain Delete does not remove records here. Without Shift its only effect is on check-box
        // and key-image columns, after the switch.
        if (shift && CheckCutAction() && EditActions().Contains(geaCutEh))
          FPrivate->EditActionProc(DBGridEhDoCutActionProc);
        break;
      case VK_MULTIPLY:
      case VK_ADD:
      case VK_SUBTRACT:
        // Multiply toggles the detail panel, Add opens it and Subtract closes it.
        if (RowDetailPanelActive()) {
          if (Key == VK_MULTIPLY)
            SetRowDetailPanelVisible(!RowDetailPanelVisible());
          else
            SetRowDetailPanelVisible(Key == VK_ADD);
        }
        break;
      case VK_F2: SetEditorMode(true); break;
      default: break;
    }
  }

  // Delete empties a check-box or key-list image column that may be empty.
  if (Key == VK_DELETE && !ctrl && !shift && !FPrivate->FOptions.Contains(dgRowSelect) && current) {
    const TAxisBarEhType kind = current->GetBarType();
    TField* field = current->GetField();
    // A required field is left untouched, as is a column that cannot be modified.
    if ((kind == ctCheckboxes || kind == ctKeyImageList) && field && !field->Required() && current->CanModify(true))
      current->UpdateDataValues(String(), Null(), false);
  }
}

// ---- characters --------------------------------------------------------------------------------

void TCustomDBGridEh::KeyPress(QChar& Key) {
  if (FPrivate->FOptionsEh.Contains(dghEnterAsTab) && Key == QChar(13)) Key = QChar(9);
  // Sees the key after the replacement above: with dghEnterAsTab, Enter has become Tab and no
  // longer updates the record here.
  if (!FPrivate->FOptions.Contains(dgAlwaysShowEditor) && Key == QChar(13)) DataLink()->UpdateRecord();
  TCustomDBAxisGridEh::KeyPress(Key);
  const bool preferSearch = FPrivate->FOptionsEh.Contains(dghPreferIncSearch) &&
                            !FPrivate->FOptions.Contains(dgAlwaysShowEditor) && !InplaceEditorVisible();
  // A character goes to the search only when one is running or typing is set to start one. The
  // latter does not apply once an editor is visible.
  if (!FPrivate->FIncSearch->Searching() && !preferSearch) return;
  TDataSet* ds = DataLink()->DataSet();
  // Control characters are left out, and so are records being edited, where the character is meant
  // as data.
  if (Key.unicode() > 31 && DataLink()->Active() && ds && !IsEditState(ds->State())) {
    if (FPrivate->FIncSearch->Searching())
      StartInplaceSearch(FPrivate->FCompleteKeyPress, FPrivate->FIncSearch->TimeOut(), ltdAllEh);
    else
      StartInplaceSearch(FPrivate->FCompleteKeyPress, DBGridEhInplaceSearchTimeOut, ltdAllEh);
    // Cleared so that the character that fed the search is not typed as well.
    Key = QChar();
  }
}

void TCustomDBGridEh::WMChar(TMessage& Message) {
  QChar ch(char16_t(Message.WParam));
  TColumnEh* current = SelectedIndex() >= 0 && SelectedIndex() < Columns()->Count() ? Column(SelectedIndex()) : nullptr;
  TField* field = current ? current->GetField() : nullptr;
  // A typed point in a number column is the locale's decimal separator.
  if (ch == QLatin1Char('.') && field && dynamic_cast<TNumericField*>(field) &&
      FormatSettings.DecimalSeparator != QLatin1Char('.')) {
    ch = FormatSettings.DecimalSeparator;
    // Written back into the message, because the code further on reads the character from there.
    Message.WParam = WPARAM(ch.unicode());
  }
  // Kept for KeyPress, which takes its search text from here. The guard empties it on each way
  // out, so it is valid only while this message is being handled.
  FPrivate->FCompleteKeyPress = String(ch);
  const auto cleared = ScopeExit([this] { FPrivate->FCompleteKeyPress.clear(); });
  // DEL comes with the Delete key; it is no character to type.
  const bool printable = ch.unicode() >= 32 && ch.unicode() != 127;
  const bool backspace = ch.unicode() == 8;
  if (FPrivate->FFiltersView->EditMode() && (printable || backspace)) ShowFilterEditorChar(ch);

  const TAxisBarEhType kind = current ? current->GetBarType() : ctCommon;
  if (ch == QLatin1Char(' ') && (kind == ctCheckboxes || kind == ctKeyImageList) &&
      !FPrivate->FOptions.Contains(dgRowSelect)) {
    // Space steps the value after the key-press handlers, backwards with Shift.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // The handlers come first and may use the character up, in which case the value does not
    // change.
    if (DoKeyPress(Message)) return;
    // Read again from the message, since a handler may have replaced the space with something
    // else.
    if (QChar(char16_t(Message.WParam)) == QLatin1Char(' ')) current->SetNextFieldValue(shift ? -1 : 1);
    return;
  }
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active()) {
    TCustomDBAxisGridEh::WMChar(Message);
    return;
  }
  TDataSet* ds = DataLink()->DataSet();
  const bool preferSearch = FPrivate->FOptionsEh.Contains(dghPreferIncSearch) &&
                            !FPrivate->FOptions.Contains(dgAlwaysShowEditor) && !InplaceEditorVisible();
  // With dghIncSearch, typing in a column that cannot be edited is kept out of the normal editing
  // route.
  const bool cannotEdit = FPrivate->FOptionsEh.Contains(dghIncSearch) && !CanEditModifyColumn(SelectedIndex());
  if ((FPrivate->FIncSearch->Searching() || cannotEdit || preferSearch) && (printable || backspace) && ds &&
      !IsEditState(ds->State())) {
    // Only the key-press handlers run, KeyPress among them; the inherited character handling is
    // skipped.
    DoKeyPress(Message);
    return;
  }
  TCustomDBAxisGridEh::WMChar(Message);
}

// ---- texts of the editor ---------------------------------------------------------------------

String TCustomDBGridEh::GetEditText(int ACol, int ARow) {
  if (!DataLink()->Active()) return String();
  // In the row panel the column comes from the panel, and the cell coordinates are ignored.
  TColumnEh* column = RowPanelActive() ? InRowPanelColumn() : VisibleColumn(RawToDataColumn(ACol));
  return column ? column->GetEditText() : String();
}

String TCustomDBGridEh::GetEditMask(int ACol, int ARow) {
  TColumnEh* column = RowPanelActive() ? InRowPanelColumn() : VisibleColumn(RawToDataColumn(ACol));
  return column ? column->GetEditMask() : String();
}

void TCustomDBGridEh::EditingChanged() {
  TCustomDBAxisGridEh::EditingChanged();
  // The indicator of the row recorded by the last paint is redrawn as editing changes. The row
  // count may have shrunk since that paint, hence the range check.
  if (FPrivate->FOptions.Contains(dgIndicator) && FPrivate->FPaintState->PaintPass().SelRow >= 0 &&
      FPrivate->FPaintState->PaintPass().SelRow < RowCount())
    InvalidateCell(0, FPrivate->FPaintState->PaintPass().SelRow);
}

// Gives out the selection model's own list, not a copy, so changes made through it act on the
// grid's marked records.
TBookmarkListEh* TCustomDBGridEh::SelectedRows() const { return FPrivate->FSelectionModel->Bookmarks(); }
TDBGridEhAllowedSelections TCustomDBGridEh::AllowedSelections() const {
  return FPrivate->FSelectionModel->AllowedSelections();
}

TDBGridEhSelection* TCustomDBGridEh::Selection() const { return FPrivate->FSelectionModel->Selection(); }

// ---- the selection model's part ----
