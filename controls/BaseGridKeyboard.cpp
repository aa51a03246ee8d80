// Base grid: the current cell and the anchor of the selection, the options,
// and the keyboard (navigation keys, page steps, Tab, Enter, F2, Esc and the
// keys the grid claims from the dialog's navigation).
#include "controls/BaseGrid.h"

#include "controls/ControlsConsts.h"
#include "controls/InplaceEdit.h"

#include <algorithm>

// ---- current cell and anchor ------------------------------------------------------

namespace {

// Keeps the current cell, the selection's anchor and the options in step, and turns keys into
// moves. KeyDown works out a target cell, clamps it and hands it to FocusCell, which moves through
// MoveCurrent. With Shift and range selection it moves only the anchor. MoveCurrent puts the
// anchor back on the current cell, so a plain move ends a range. Typed characters take another
// path, from WMChar to ShowEditorChar.
void CheckGridCurrentCellRange(const TCustomGridEh& G, int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= G.ColCount() || ARow >= G.RowCount())
    RaiseMsg<EInvalidGridOperationEh>(SGridIndexOutOfRange);
}

}  // namespace

void TCustomGridEh::MoveCurrent(int ACol, int ARow, bool ShowX, bool ShowY) {
  CheckGridCurrentCellRange(*this, ACol, ARow);
  // A refused cell leaves everything as it was, while one out of range has already raised an
  // exception.
  if (!SelectCell(ACol, ARow)) return;
  const TGridRect oldSel = Selection();
  const TGridCoord oldCur = FCurCell;
  const bool wasMulti = IsMultiSelected();
  FCurCell = GridCoord(ACol, ARow);
  // FCurCell is new already, but the text still reaches the old cell, because the editor place
  // remembers which cell it was loaded for.
  if (!FOptions.Contains(goAlwaysShowEditorEh)) HideEditor();
  FAnchorCell = FCurCell;
  if (ShowX || ShowY) ClampInView(FCurCell, ShowX, ShowY);
  // A range that ends changes the look of many cells; otherwise the old and the new current cell
  // are enough.
  if (wasMulti != IsMultiSelected()) {
    InvalidateGrid();
  } else {
    InvalidateCell(oldCur.X, oldCur.Y);
    InvalidateCell(FCurCell.X, FCurCell.Y);
  }
  SelectionChanged(oldSel);
  CurrentCellMoved(oldCur);
}

void TCustomGridEh::FocusCell(int ACol, int ARow, bool) {
  MoveCurrent(ACol, ARow, true, true);
  // MoveCurrent leaves an always-shown editor on the old cell; this brings it to the new one.
  UpdateEdit();
  Click();
}

void TCustomGridEh::SetCol(int Value) {
  if (Value != FCurCell.X) FocusCell(Value, FCurCell.Y, true);
}

void TCustomGridEh::SetRow(int Value) {
  if (Value != FCurCell.Y) FocusCell(FCurCell.X, Value, true);
}

void TCustomGridEh::MoveAnchorCell(int ACol, int ARow, bool) {
  if (FAnchorCell == GridCoord(ACol, ARow)) return;
  // The anchor may stand on contra cells, hence the full counts; the current cell may not.
  if (ACol < 0 || ARow < 0 || ACol >= FullColCount() || ARow >= FullRowCount())
    RaiseMsg<EInvalidGridOperationEh>(SAnchorIndexOutOfRange);
  const TGridRect oldSel = Selection();
  FAnchorCell = GridCoord(ACol, ARow);
  ClampInView(FAnchorCell, true, true);
  SelectionChanged(oldSel);
}

void TCustomGridEh::SelectionChanged(const TGridRect&) { InvalidateGrid(); }

void TCustomGridEh::ColumnMoved(int FromIndex, int ToIndex) {
  const TGridCoord oldCur = FCurCell;
  // Keeps the same column current after the move. With column 3 current, moving 1 to 5 makes it 2,
  // moving 5 to 1 makes it 4, and moving 3 itself to 5 makes it 5.
  int col = FCurCell.X;
  if (FromIndex == col)
    col = ToIndex;
  else if (FromIndex < col && ToIndex >= col)
    --col;
  else if (FromIndex > col && ToIndex <= col)
    ++col;
  FCurCell.X = col;
  // An anchor elsewhere marks a range and stays put.
  if (FAnchorCell == oldCur) FAnchorCell = FCurCell;
}

// ---- options ------------------------------------------------------------------------

void TCustomGridEh::SetOptions(TGridOptionsEh Value) {
  // Done before the comparison, so that asking for both options does not count as a change when
  // only row selection was set.
  if (Value.Contains(goRowSelectEh)) Value.Exclude(goAlwaysShowEditorEh);
  if (Value == FOptions) return;
  FOptions = Value;
  if (!FEditorMode) {
    if (FOptions.Contains(goAlwaysShowEditorEh))
      ShowEditor();
    else
      HideEditor();
  }
  if (FOptions.Contains(goRowSelectEh) && FCurCell.X < ColCount() && FCurCell.Y < RowCount())
    MoveCurrent(FCurCell.X, FCurCell.Y, true, false);
  // The contra boundary lines take room: the areas are laid out again.
  UpdateBoundaries();
  InvalidateGrid();
}

// ---- keys the grid claims ---------------------------------------------------------------

void TCustomGridEh::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS;
  if (!FOptions.Contains(goRowSelectEh)) {
    if (FOptions.Contains(goTabsEh)) Message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditingEh)) Message.Result |= DLGC_WANTCHARS;
  }
}

void TCustomGridEh::CMWantSpecialKey(TMessage& Message) {
  TCustomControlEh::CMWantSpecialKey(Message);
  // Set after the inherited call, so that its answer cannot take the key away from the grid.
  if (FOptions.Contains(goEditingEh) && Message.CharCode() == VK_RETURN) Message.Result = 1;
  // Esc ends the editing before a dialog's cancel button sees it.
  if (Message.CharCode() == VK_ESCAPE && FEditorMode && FEditorPlace->Editor() && FEditorPlace->Editor()->Visible())
    Message.Result = 1;
}

// ---- page extents -------------------------------------------------------------------------

namespace {

// The rows Page Down and Page Up move the current row to.
void GridPageExtents(const TCustomGridEh& G, int& NextPageRow, int& PrevPageRow) {
  TGridAxisDataEh* v = G.VertAxis();
  const int fixed = G.FixedRowCount();
  const int cur = G.Row();
  // These stand when there are no rolling rows: the last row and the first row after the fixed
  // ones.
  NextPageRow = G.RowCount() - 1;
  PrevPageRow = fixed;
  const int n = v->RolCelCount();
  if (n == 0) return;
  const Int64 pos = v->RolStartVisPos();
  const Int64 window = v->RolClientLen();
  // The next page: from the row just past the view, the rows that end within
  // another window; the last one of them stays the next page's bottom.
  int next = n - 1;
  if (pos + window < v->RolLen()) {
    int c = 0, ofs = 0;
    v->RolCellAtPos(pos + window, c, ofs);
    next = n - 2;
    // With rows of 20, a window of 100 and position 0, the search starts at row 5. Row 9 ends at
    // 200 and fits, row 10 ends at 220, so the answer is 9 plus the fixed rows.
    for (int k = c; k < n; ++k) {
      if (v->RolLocCelPosArr(k) + v->RolCelLens(k) > pos + 2 * window) {
        next = k - 1;
        break;
      }
    }
    next = std::max(next, 0);
  }
  NextPageRow = next + fixed;
  // Never behind the current row: at least one row on, and not past the end.
  if (cur >= NextPageRow) NextPageRow = std::min(cur + 1, G.RowCount() - 1);
  // The previous page: the row a window back (the next one when that
  // position falls inside it).
  int c = 0, ofs = 0;
  v->RolCellAtPos(pos - window, c, ofs);
  // Less than a window above the view: the first rolling row is the target.
  if (pos - window < 0) {
    c = 0;
    ofs = 0;
  }
  // With rows of 20, position 110 lies 10 into row 5, so row 6 is taken, the first one whole.
  PrevPageRow = (ofs > 0 ? c + 1 : c) + fixed;
  if (PrevPageRow >= cur) PrevPageRow = std::max(cur - 1, 0);
}

}  // namespace

// ---- key handling --------------------------------------------------------------------------

void TCustomGridEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControlEh::KeyDown(Key, Shift);
  // Key is zero when the inherited handling has used the key up.
  if (Key == 0 || !CanGridAcceptKey(Key, Shift)) return;

  // Esc while editing: the cell gets its text back and the editor goes.
  TInplaceEdit* editor = FEditorPlace->Editor();
  if (Key == VK_ESCAPE && FEditorMode && editor && editor->Visible() && !FOptions.Contains(goAlwaysShowEditorEh)) {
    // The old text must be in the editor before HideEditor, which writes whatever the editor holds
    // to the cell.
    if (FEditorPlace->Placed()) editor->SetText(FEditorPlace->LoadedText());
    HideEditor();
    Key = 0;
    return;
  }

  int nextPage = 0, prevPage = 0;
  GridPageExtents(*this, nextPage, prevPage);
  const int rtlFactor = UseRightToLeftAlignment() ? -1 : 1;
  TGridCoord cell = FCurCell;
  bool repaint = false;
  // Frozen cells can be reached by key, other fixed ones cannot: with 3 fixed and 1 frozen, column
  // 2 is the lowest.
  const int minCol = std::max(0, FixedColCount() - FrozenColCount());
  const int minRow = std::max(0, FixedRowCount() - FrozenRowCount());

  if (Shift.Contains(ssShift) && FOptions.Contains(goRangeSelectEh)) {
    TGridCoord anchor = FAnchorCell;
    switch (Key) {
      case VK_LEFT: --anchor.X; break;
      case VK_RIGHT: ++anchor.X; break;
      case VK_UP: --anchor.Y; break;
      case VK_DOWN: ++anchor.Y; break;
      default: break;
    }
    anchor.X = std::clamp(anchor.X, minCol, std::max(minCol, FullColCount() - 1));
    anchor.Y = std::clamp(anchor.Y, minRow, std::max(minRow, FullRowCount() - 1));
    // Keys other than the arrows leave the anchor where it is, and the call then changes nothing.
    MoveAnchorCell(anchor.X, anchor.Y, true);
    return;
  }

  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      case VK_PRIOR: cell.Y = TopRow(); break;
      case VK_HOME:
        cell = GridCoord(FixedColCount(), FixedRowCount());
        repaint = UseRightToLeftAlignment();
        break;
      case VK_END:
        cell = GridCoord(ColCount() - 1, RowCount() - 1);
        repaint = UseRightToLeftAlignment();
        break;
      default: break;
    }
  } else {
    switch (Key) {
      case VK_TAB:
        if (!Shift.Contains(ssAlt)) {
          // Past the last column Tab goes on in the next row, and from the last row to the first.
          // The loop also ends on the starting column, so a grid without tab stops does not run
          // forever.
          do {
            if (Shift.Contains(ssShift)) {
              if (--cell.X < FixedColCount()) {
                cell.X = ColCount() - 1;
                if (--cell.Y < FixedRowCount()) cell.Y = RowCount() - 1;
              }
              Shift.Exclude(ssShift);
            } else {
              if (++cell.X >= ColCount()) {
                cell.X = FixedColCount();
                if (++cell.Y >= RowCount()) cell.Y = FixedRowCount();
              }
            }
          } while (!GetTabStops(cell.X) && cell.X != FCurCell.X);
        }
        break;
      case VK_PRIOR: cell.Y = prevPage; break;
      case VK_NEXT: cell.Y = nextPage; break;
      case VK_HOME: cell.X = FixedColCount(); break;
      case VK_END: cell.X = ColCount() - 1; break;
      // In right-to-left layout the next column to the left has the higher index.
      case VK_LEFT: cell.X -= rtlFactor; break;
      case VK_RIGHT: cell.X += rtlFactor; break;
      case VK_UP: --cell.Y; break;
      case VK_DOWN: ++cell.Y; break;
      case VK_F2: SetEditorMode(true); break;
      default: break;
    }
  }
  // The upper bound is raised to the lower one, since std::clamp needs them in order even when the
  // grid has no columns to move to.
  cell.X = std::clamp(cell.X, minCol, std::max(minCol, ColCount() - 1));
  cell.Y = std::clamp(cell.Y, minRow, std::max(minRow, RowCount() - 1));
  if (!(cell == FCurCell)) FocusCell(cell.X, cell.Y, !Shift.Contains(ssShift));
  if (repaint) InvalidateGrid();
}

void TCustomGridEh::KeyPress(QChar& Key) {
  TCustomControlEh::KeyPress(Key);
  if (FOptions.Contains(goEditingEh) && !FOptions.Contains(goAlwaysShowEditorEh) && Key == QChar(13)) {
    if (FEditorMode)
      HideEditor();
    else
      ShowEditor();
    // The character is used up, so later handlers do not act on Enter too.
    Key = QChar();
  }
}

void TCustomGridEh::WMChar(TMessage& Message) {
  const QChar ch(char16_t(Message.CharCode()));
  // Backspace and characters from the space on start the editing with that character; other
  // control characters go to the inherited handling.
  if (FOptions.Contains(goEditingEh) && (ch.unicode() == 8 || ch.unicode() >= 32) && CanEditModify()) {
    ShowEditorChar(ch);
    return;
  }
  TCustomControlEh::WMChar(Message);
}
