// The neighbours of a column in the data grid's row panel (along its line,
// above and below it), and the grid's steps that hand the keys, the editor's
// place and the hint cell over to the row panel part
// (grid/DBGridEhRowPanelView.h).
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/GridRowPanel.h"
#include "platform/data/DataSet.h"

#include <algorithm>

namespace {

// Finds a column's neighbours from the pixel placement the layout gave each column, not from
// collection order, so the placements must be current before a search. Both searches scan the
// columns once per pass, keep the best candidate so far and return the starting column itself when
// nothing lies that way, which lets a caller see that there was no move. Hidden columns are passed
// over, and the horizontal search can also be limited to tab stops. The grid's RowPanel steps
// after them hand their arguments to FRowPanelView.
bool Qualifies(TColumnEh* C, bool TabStopsOnly) { return C->Visible() && (!TabStopsOnly || C->IsTabStop()); }

}  // namespace

// ---- neighbours ---------------------------------------------------------------------------------

TColumnEh* TDBGridColumnsEh::GetNextHorzColumn(TColumnEh* ForColumn, bool GoForward, bool TabStopsOnly,
                                               bool TillTheLastCol) const {
  if (!ForColumn) return nullptr;
  const TColumnEhInRowPanelPlacement& f = ForColumn->RowPlacement();
  TColumnEh* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TColumnEh* c = GetColumn(i);
    if (c == ForColumn || !Qualifies(c, TabStopsOnly)) continue;
    const TColumnEhInRowPanelPlacement& p = c->RowPlacement();
    // A column belongs to the line it starts on: one that starts at Top 0 and spans two lines is
    // no neighbour of a column starting at Top 17, though it stands beside it.
    if (p.Top != f.Top) continue;
    if (GoForward) {
      if (p.DataCellLeft > f.DataCellLeft && (!best || p.Left < best->RowPlacement().Left)) best = c;
    } else if (p.Left < f.Left && (!best || p.Left > best->RowPlacement().Left)) {
      best = c;
    }
  }
  // Without TillTheLastCol the search ends at the edge of the line, and getting ForColumn back
  // means there was nothing further.
  if (best || !TillTheLastCol) return best ? best : ForColumn;
  // Past the end of the line: the first column of a lower line (top-most,
  // then left-most), or the last of a higher one (bottom-most, right-most).
  for (int i = 0; i < Count(); ++i) {
    TColumnEh* c = GetColumn(i);
    if (c == ForColumn || !Qualifies(c, TabStopsOnly)) continue;
    const TColumnEhInRowPanelPlacement& p = c->RowPlacement();
    if (GoForward) {
      if (p.Top <= f.Top) continue;
      if (!best || p.Top < best->RowPlacement().Top ||
          (p.Top == best->RowPlacement().Top && p.Left < best->RowPlacement().Left))
        best = c;
    } else {
      if (p.Top >= f.Top) continue;
      if (!best || p.Top > best->RowPlacement().Top ||
          (p.Top == best->RowPlacement().Top && p.Left > best->RowPlacement().Left))
        best = c;
    }
  }
  return best ? best : ForColumn;
}

TColumnEh* TDBGridColumnsEh::GetNextVertColumn(TColumnEh* ForColumn, bool GoForward, TColumnEh* BaseColumn) const {
  if (!ForColumn) return nullptr;
  const TColumnEhInRowPanelPlacement& f = ForColumn->RowPlacement();
  // BaseColumn supplies the horizontal span to match while ForColumn supplies the line to leave.
  // Passing the same base through several steps keeps them in one x range, even after a step has
  // landed on a wider or narrower column.
  const TColumnEhInRowPanelPlacement& b = (BaseColumn ? BaseColumn : ForColumn)->RowPlacement();
  TColumnEh* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TColumnEh* c = GetColumn(i);
    if (c == ForColumn || !c->Visible()) continue;
    const TColumnEhInRowPanelPlacement& p = c->RowPlacement();
    // The spans meet, end points included.
    if (p.Left > b.Left + b.Width || p.Left + p.Width < b.Left) continue;
    if (GoForward) {
      // Going down, a candidate must start at or below the bottom of ForColumn, so with Top 0 and
      // Height 34 a column at Top 17 is skipped and one at Top 34 is taken. The nearest line wins,
      // and the left-most column on it.
      if (p.Top < f.Top + f.Height) continue;
      if (!best || p.Top < best->RowPlacement().Top ||
          (p.Top == best->RowPlacement().Top && p.Left < best->RowPlacement().Left))
        best = c;
    } else {
      if (p.Top >= f.Top) continue;
      if (!best || p.Top > best->RowPlacement().Top ||
          (p.Top == best->RowPlacement().Top && p.Left < best->RowPlacement().Left))
        best = c;
    }
  }
  return best ? best : ForColumn;
}

// ---- the grid's steps --------------------------------------------------------------------------

bool TCustomDBGridEh::RowPanelCellToCellKeys() { return FPrivate->FRowPanelView->CellToCellKeys(); }
void TCustomDBGridEh::RowPanelHorzStep(int Direction) { FPrivate->FRowPanelView->HorzStep(Direction); }
bool TCustomDBGridEh::RowPanelVertStep(int Direction, TShiftState Shift) {
  return FPrivate->FRowPanelView->VertStep(Direction, Shift);
}
TRect TCustomDBGridEh::RowPanelCellEditRect(int ACol, int ARow) {
  return FPrivate->FRowPanelView->CellEditRect(ACol, ARow);
}
bool TCustomDBGridEh::RowPanelEditorMoved() { return FPrivate->FRowPanelView->EditorMoved(); }
// The view is also told whether the editor is showing at this moment.
void TCustomDBGridEh::RowPanelEditorPlaced() { FPrivate->FRowPanelView->EditorPlaced(InplaceEditorVisible()); }
bool TCustomDBGridEh::RowPanelHintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) {
  return FPrivate->FRowPanelView->HintCell(CursorPos, IsTitle, AColumn, ARect);
}
