// The keyboard and the cell editor inside the data grid's row panel: the
// neighbours of a column in the panel (along its line, above and below it),
// the arrow keys and Tab between the panel's cells, the editor placed over
// the current column's data cell, and the hint over a cut cell of the panel
// (grid/GridRowPanel.h).
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/GridRowPanel.h"
#include "platform/data/DataSet.h"

#include <algorithm>

namespace {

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
    if (p.Top != f.Top) continue;
    if (GoForward) {
      if (p.DataCellLeft > f.DataCellLeft && (!best || p.Left < best->RowPlacement().Left)) best = c;
    } else if (p.Left < f.Left && (!best || p.Left > best->RowPlacement().Left)) {
      best = c;
    }
  }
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
  const TColumnEhInRowPanelPlacement& b = (BaseColumn ? BaseColumn : ForColumn)->RowPlacement();
  TColumnEh* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TColumnEh* c = GetColumn(i);
    if (c == ForColumn || !c->Visible()) continue;
    const TColumnEhInRowPanelPlacement& p = c->RowPlacement();
    // The spans meet, end points included.
    if (p.Left > b.Left + b.Width || p.Left + p.Width < b.Left) continue;
    if (GoForward) {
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

// ---- keys ---------------------------------------------------------------------------------------

bool TCustomDBGridEh::RowPanelCellToCellKeys() {
  return RowPanelActive() && RowPanel()->NavKeysNavigationType() == rpntCellToCellEh;
}

void TCustomDBGridEh::RowPanelHorzStep(int Direction) {
  TColumnEh* current = InRowPanelColumn();
  if (!current) return;
  TColumnEh* next = Columns()->GetNextHorzColumn(current, Direction > 0, false, false);
  if (next != current) MoveCol(next->Index(), 0, false);
}

bool TCustomDBGridEh::RowPanelVertStep(int Direction, TShiftState Shift) {
  if (!RowPanelCellToCellKeys()) return false;
  TColumnEh* current = InRowPanelColumn();
  if (!current) return false;
  TColumnEh* base = FRowPanelView->FUpDownBaseColumn >= 0 && FRowPanelView->FUpDownBaseColumn < Columns()->Count()
                        ? Column(FRowPanelView->FUpDownBaseColumn)
                        : current;
  TColumnEh* next = Columns()->GetNextVertColumn(current, Direction > 0, base);
  const int keepBase = base->Index();
  if (next != current) {
    MoveCol(next->Index(), 0, false);
  } else {
    // Off the panel's edge: the neighbouring record, at its line's far end.
    TDataSet* ds = LinkDataSet();
    if (!ds || (Direction > 0 ? GetEof() : GetBof())) return true;
    if (Direction > 0)
      NextRow(true, Shift);
    else
      PriorRow(true, Shift);
    // The column of that record nearest the edge under the base column.
    TColumnEh* c = base;
    for (TColumnEh* step = Columns()->GetNextVertColumn(c, Direction < 0, base); step != c;
         step = Columns()->GetNextVertColumn(c, Direction < 0, base))
      c = step;
    MoveCol(c->Index(), 0, false);
  }
  FRowPanelView->FUpDownBaseColumn = keepBase;
  return true;
}

// ---- the editor ---------------------------------------------------------------------------------

TRect TCustomDBGridEh::RowPanelCellEditRect(int ACol, int ARow) {
  const TRect cell = CellRect(ACol, ARow);
  TColumnEh* column = InRowPanelColumn();
  if (!column || cell.IsEmpty()) return TRect();
  const TColumnEhInRowPanelPlacement& p = column->RowPlacement();
  TRect r(p.DataCellLeft, p.Top, p.DataCellLeft + p.DataCellWidth, p.Top + p.Height);
  r.Offset(cell.Left, cell.Top);
  if (UseRightToLeftAlignment()) {
    const int left = cell.Right - (r.Right - cell.Left);
    const int right = cell.Right - (r.Left - cell.Left);
    r.Left = left;
    r.Right = right;
  }
  // The detail sign keeps its strip in the first visible column.
  if (RowDetailPanelActive() && column == VisibleColumn(0) && r.Left + 18 < r.Right) {
    if (UseRightToLeftAlignment())
      r.Right -= 18;
    else
      r.Left += 18;
  }
  return r;
}

bool TCustomDBGridEh::RowPanelEditorMoved() {
  if (!RowPanelActive()) return false;
  return FRowPanelView->FInplaceColInRowPanel != FRowPanelView->FInRowPanelCol ||
         FRowPanelView->FInplaceRowInRowPanel != Row();
}

void TCustomDBGridEh::RowPanelEditorPlaced() {
  const bool shown = InplaceEditorVisible();
  FRowPanelView->FInplaceColInRowPanel = shown ? FRowPanelView->FInRowPanelCol : -1;
  FRowPanelView->FInplaceRowInRowPanel = shown ? Row() : -1;
}

// ---- hints --------------------------------------------------------------------------------------

bool TCustomDBGridEh::RowPanelHintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) {
  const TRect cell = ARect;
  const TPoint o(cell.Left, cell.Top);
  TColumnEh* column = GetColumnInRowPanelAtPos(TPoint(CursorPos.X - o.X, CursorPos.Y - o.Y), IsTitle);
  if (!column || !column->Visible()) return false;
  const TColumnEhInRowPanelPlacement& p = column->RowPlacement();
  TRect r = IsTitle ? TRect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height)
                    : TRect(p.DataCellLeft, p.Top, p.DataCellLeft + p.DataCellWidth, p.Top + p.Height);
  r.Offset(o.X, o.Y);
  if (UseRightToLeftAlignment()) {
    const int left = cell.Right - (r.Right - cell.Left);
    const int right = cell.Right - (r.Left - cell.Left);
    r.Left = left;
    r.Right = right;
  }
  AColumn = column;
  ARect = r;
  return true;
}
