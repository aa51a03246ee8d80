// The data grid's mouse in row-panel mode: a press on a title or a data cell
// inside the panel, sizing a column's width or line height inside the panel
// (with snapping to the neighbours' edges), and dragging a title to another
// place in the panel with the drag box and the move line
// (grid/GridRowPanel.h). The row panel's part (grid/DBGridEhRowPanelView.h)
// runs them; the grid's steps hand over to it.
#include "controls/GridDragWindows.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowPanelView.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A press becomes a title drag beyond this many pixels.
constexpr int DragThreshold = 3;
// A border sizes from this many pixels either side.
constexpr int BorderZone = 3;
// A sized edge snaps to a neighbour's edge nearer than this.
constexpr int SnapDistance = 4;
// Timer 1 scrolls a title drag past the grid's edge at this interval.
constexpr unsigned DragScrollInterval = 60;

// The placement is in panel coordinates, so the result must be offset by the master cell's corner
// before it is compared with a client point or drawn.
TRect TitleRect(const TColumnEhInRowPanelPlacement& P) {
  return TRect(P.Left, P.Top, P.Left + P.Width, P.Top + P.Height);
}

}  // namespace

// The master title cell's top-left in client pixels, and a client point as a
// point of the panel.
static TPoint MasterOrigin(TCustomDBGridEh* G, int ARow) {
  // Row 0 gives the title's corner. A data press passes its own grid row, so the same subtraction
  // turns the mouse into a panel point for whichever record was hit.
  const TRect r = G->CellRect(G->IndicatorOffset(), ARow);
  return TPoint(r.Left, r.Top);
}

// ---- the grid's row-panel mouse steps: they hand over to the part (grid/DBGridEhRowPanelView.h) ----

bool TCustomDBGridEh::RowPanelMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  return FPrivate->FRowPanelView->MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseDownInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPrivate->FRowPanelView->MouseDownInTitle(Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseDownInDataRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPrivate->FRowPanelView->MouseDownInData(Button, Shift, X, Y);
}

bool TCustomDBGridEh::RowPanelMouseMove(TShiftState Shift, int X, int Y) {
  return FPrivate->FRowPanelView->MouseMove(Shift, X, Y);
}

bool TCustomDBGridEh::RowPanelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  return FPrivate->FRowPanelView->MouseUp(Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseUpInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPrivate->FRowPanelView->MouseUpInTitle(Button, Shift, X, Y);
}

void TCustomDBGridEh::CalcSizingStateForRowPanel(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos,
                                                 int& SizingOfs) {
  FPrivate->FRowPanelView->CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
}

void TCustomDBGridEh::ExpandCellWidthForEmptySpace(int ColumnIndex) {
  FPrivate->FRowPanelView->ExpandCellWidth(ColumnIndex);
}

void TCustomDBGridEh::StartRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, int ColumnIndex) {
  FPrivate->FRowPanelView->StartTitleDrag(Shift, X, Y, ColumnIndex);
}

void TCustomDBGridEh::StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) {
  FPrivate->FRowPanelView->StartTitleDragBox(X, Y, ColumnIndex, TitleRect);
}

void TCustomDBGridEh::GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y) {
  FPrivate->FRowPanelView->GoTitleDrag(Shift, X, Y);
}

void TCustomDBGridEh::RowPanelDragScroll(const TRect& Box, int X) { FPrivate->FRowPanelView->DragScroll(Box, X); }

bool TCustomDBGridEh::RowPanelDragTimer() { return FPrivate->FRowPanelView->DragTimer(); }

void TCustomDBGridEh::GetDrawSizingLineBound(int& StartPos, int& StopPos) {
  FPrivate->FRowPanelView->SizingLineBound(StartPos, StopPos);
}

void TCustomDBGridEh::ShowRowPanelSizingLine(int X, int Y) { FPrivate->FRowPanelView->ShowSizingLine(X, Y); }

void TCustomDBGridEh::DrawMoveLineOrTitleCell(bool IsDrawLine) { FPrivate->FRowPanelView->DrawMoveLine(IsDrawLine); }

void TCustomDBGridEh::StopRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, bool IsAccept) {
  FPrivate->FRowPanelView->StopTitleDrag(Shift, X, Y, IsAccept);
}

// ---- the part's mouse ----

bool TDBGridRowPanelViewEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A false result tells the caller that the row panel did not take the press.
  if (!FGrid.RowPanelActive()) return false;
  // Each press starts from a fresh state, so the column, the press point and the drop target of an
  // earlier gesture cannot reach this one.
  FRowPanelMouse = TDBGridRowPanelMouseEh();
  const TGridCoord cell = FGrid.MouseCoord(X, Y);
  // A border at the right of the panel lies just past the master cell.
  TGridStateEh state = gsNormalEh;
  int index = -1, pos = 0, ofs = 0;
  // CalcSizingState writes its outputs only when it finds an edge, so state stays gsNormalEh for a
  // press below the fixed rows or away from an edge.
  if (Y < FGrid.VertAxis()->FixedBoundary()) CalcSizingState(X, Y, state, index, pos, ofs);
  // The cell test is skipped when a border was found, because a press just past the panel's right
  // border may not map to a cell of the panel at all.
  if (state == gsNormalEh && (cell.X < FGrid.IndicatorOffset() || cell.Y < 0)) return false;
  if (state != gsNormalEh || (cell.Y == 0 && FGrid.Options().Contains(dgTitles)))
    FHost.MouseDownInTitleRowPanel(Button, Shift, X, Y);
  else if (cell.Y >= FGrid.TopDataOffset() && cell.Y < FGrid.RowCount())
    FHost.MouseDownInDataRowPanel(Button, Shift, X, Y);
  else
    return false;
  return true;
}

// Sorts a left press into three cases: a double click on an edge, the start of a sizing, or a
// pressed title. The edge is looked up again here because the caller does not pass on what it
// found.
void TDBGridRowPanelViewEh::MouseDownInTitle(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  TGridStateEh state = gsNormalEh;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingState(X, Y, state, index, pos, ofs);
  if (state != gsNormalEh) {
    // A double click on a right edge widens the column into free space, and on a bottom edge it
    // does nothing. Both return before a mode is set, so the following release sizes nothing.
    if (Shift.Contains(ssDouble)) {
      if (state == gsColSizingEh) ExpandCellWidth(index);
      return;
    }
    FRowPanelMouse.Mode =
        state == gsColSizingEh ? TDBGridRowPanelMouseEh::ColSizing : TDBGridRowPanelMouseEh::LineSizing;
    FRowPanelMouse.Column = index;
    FRowPanelMouse.Down = TPoint(X, Y);
    FGrid.SetMouseCapture(true);
    // This has to come after the mode is set, since ShowSizingLine reads the mode to choose a
    // vertical or a horizontal line.
    ShowSizingLine(X, Y);
    return;
  }
  const TPoint o = MasterOrigin(&FGrid, 0);
  TColumnEh* column = FGrid.GetColumnInRowPanelAtPos(TPoint(X - o.X, Y - o.Y), true);
  if (!column) return;
  FMouseState.SetPressedDataCol(column->Index());
  // At this point the press can still become a click or a drag. MouseMove turns it into a drag
  // past the threshold, otherwise MouseUpInTitle handles it as a click.
  FRowPanelMouse.Mode = TDBGridRowPanelMouseEh::TitlePressed;
  FRowPanelMouse.Column = column->Index();
  FRowPanelMouse.Down = TPoint(X, Y);
  FGrid.SetMouseCapture(true);
}

void TDBGridRowPanelViewEh::MouseDownInData(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridCoord cell = FGrid.MouseCoord(X, Y);
  // The cell, its origin and the column are worked out before the record moves, so they describe
  // the layout that was on screen when the button went down.
  const TPoint o = MasterOrigin(&FGrid, cell.Y);
  TColumnEh* column = FGrid.GetColumnInRowPanelAtPos(TPoint(X - o.X, Y - o.Y), false);
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  {
    // The inner block closes the update before SyncCurrentRow runs, and the guard closes it even
    // if storing the record or moving throws.
    FGrid.BeginUpdate();
    const auto done = ScopeExit([this] { FGrid.EndUpdate(); });
    // The pending edit is stored and the editor hidden before MoveBy, so both act on the record
    // that was current until now.
    link->UpdateRecord();
    FGrid.HideEditor();
    // Turns the grid row into a distance from the active record. With TopDataOffset 1, a press on
    // row 4 and ActiveRecord 1, delta is 4 - 1 - 1 = 2, so the data moves two records on.
    const int delta = cell.Y - FGrid.TopDataOffset() - link->ActiveRecord();
    if (delta != 0 && link->Active()) FGrid.MoveBy(delta);
  }
  FHost.SyncCurrentRow();
  // The sign is checked after the move, so the detail panel that toggles belongs to the pressed
  // record. The early return leaves the current column as it was.
  if (Button == mbLeft && FGrid.CheckMouseDownInRowDetailSign(Button, Shift, X, Y)) {
    FGrid.SetRowDetailPanelVisible(!FGrid.RowDetailPanelVisible());
    return;
  }
  // A press on a part of the panel without a column still makes its record current, and just the
  // column stays unchanged.
  if (column) {
    FMouseState.SetPressedDataCol(column->Index());
    FGrid.SetColInRowPanel(column);
  }
  FGrid.InvalidateRow(FGrid.Row());
}

// Returns true for as long as a gesture is active, even when the move changes nothing, so the
// caller can tell that the mouse is in use here.
bool TDBGridRowPanelViewEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FGrid.RowPanelActive() || FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::None) return false;
  switch (FRowPanelMouse.Mode) {
    case TDBGridRowPanelMouseEh::TitlePressed:
      // The distance must exceed the threshold: from a press at X = 100, a move to 103 is still a
      // click and 104 starts the drag. The press point is passed on instead of the current one, so
      // the box keeps the spot where the title was gripped.
      if (FGrid.OptionsEh().Contains(dghColumnMove) && FGrid.MouseCapture() &&
          (std::abs(X - FRowPanelMouse.Down.X) > DragThreshold || std::abs(Y - FRowPanelMouse.Down.Y) > DragThreshold))
        FHost.StartRowPanelTitleCellDrag(Shift, FRowPanelMouse.Down.X, FRowPanelMouse.Down.Y, FRowPanelMouse.Column);
      // The mode is read again because starting the drag changes it through StartTitleDragBox. The
      // move that crosses the threshold then already carries the box to the mouse.
      if (FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::TitleDragging) FHost.GoRowPanelTitleCellDrag(Shift, X, Y);
      return true;
    case TDBGridRowPanelMouseEh::TitleDragging: FHost.GoRowPanelTitleCellDrag(Shift, X, Y); return true;
    case TDBGridRowPanelMouseEh::ColSizing:
    case TDBGridRowPanelMouseEh::LineSizing: ShowSizingLine(X, Y); return true;
    default: return true;
  }
}

bool TDBGridRowPanelViewEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FGrid.RowPanelActive() || FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::None) return false;
  // The reset waits for the end of the method because the release handlers below still read the
  // mode, the column and the press point. The guard also frees the mouse when one of them throws.
  const auto done = ScopeExit([this] {
    FRowPanelMouse = TDBGridRowPanelMouseEh();
    FGrid.SetMouseCapture(false);
  });
  if (FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::ColSizing ||
      FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::LineSizing)
    GetMoveLineEh()->Hide();
  if (FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::TitleDragging)
    FHost.StopRowPanelTitleCellDrag(Shift, X, Y, true);
  else
    FHost.MouseUpInTitleRowPanel(Button, Shift, X, Y);
  return true;
}

// Finishes what MouseDownInTitle began, choosing by the stored mode: a new line height, a new
// width or a click. Sizes change only here; until the release just the sizing line moves.
void TDBGridRowPanelViewEh::MouseUpInTitle(TMouseButton, TShiftState Shift, int X, int Y) {
  const int index = FRowPanelMouse.Column;
  // The index was stored at the press, so it is checked against the present number of columns
  // before use.
  if (index < 0 || index >= FGrid.Columns()->Count()) return;
  TColumnEh* column = FGrid.Column(index);
  TDBGridColumnsEh* cols = FGrid.Columns();
  const int L = FGrid.GridLineWidth();
  const bool rtl = FGrid.UseRightToLeftAlignment();
  if (FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::LineSizing) {
    // Whole lines: the nearest, halves to the even one.
    const int H = std::max(1, FGrid.InRowPanelLineHeight());
    // With lines of 20 pixels and a title one line high, dragging 31 pixels down gives 51 / 20 =
    // 2.55, so 3 lines. Dragging 30 gives exactly 2.5 and so 2 lines.
    const int lines = int(std::nearbyint(double(H * column->InRowLineHeight() + Y - FRowPanelMouse.Down.Y) / H));
    // Dragging up to the title's top or beyond rounds to no lines at all, and the release is then
    // dropped without a change.
    if (lines <= 0) return;
    const int delta = lines - column->InRowLineHeight();
    // The common bottom is taken before any height changes, so the loop compares the other columns
    // with where the sized one used to end.
    const int bottom = column->InRowLinePos() + column->InRowLineHeight();
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    // Without Shift, columns that end on the same line grow or shrink by the same number of lines,
    // so their bottoms stay level. With Shift only the sized column changes.
    if (!Shift.Contains(ssShift))
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = FGrid.Column(i);
        if (c == column || c->InRowLinePos() + c->InRowLineHeight() != bottom) continue;
        // A column that the change would leave without a line keeps its height. With delta -1, one
        // of two lines goes to 1 and one of a single line stays.
        if (c->InRowLineHeight() + delta > 0) c->SetInRowLineHeight(c->InRowLineHeight() + delta);
      }
    column->SetInRowLineHeight(lines);
    return;
  }
  if (FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::ColSizing) {
    // In a right-to-left grid the title's free edge is on its left, so moving the mouse left is
    // what makes the column wider.
    const int dx = rtl ? FRowPanelMouse.Down.X - X : X - FRowPanelMouse.Down.X;
    int width = column->Width() + dx;
    const TColumnEhInRowPanelPlacement& pl = column->RowPlacement();
    if (!Shift.Contains(ssCtrl)) {
      // The edge meets a neighbour's edge that the mouse is near.
      const TPoint o = MasterOrigin(&FGrid, 0);
      // Brings the mouse into panel coordinates, measured from the right side when the grid runs
      // right to left, so that it can be compared with the placements.
      const int px = rtl ? FGridMasterCellWidth - (X - o.X) : X - o.X;
      const int line = FGrid.Options().Contains(dgColLines) ? L : 0;
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = FGrid.Column(i);
        if (c == column || !c->Visible()) continue;
        const int edge = c->RowPlacement().Left + c->RowPlacement().Width;
        if (std::abs(px - (edge + line)) < SnapDistance) {
          // Takes off what the placement adds to the column's own width. With Left 50, placement
          // width 100, column width 98, a neighbour's edge at 160 and a line of 1, a mouse at 163
          // is 2 from 161 and snaps. The width becomes 160 - 50 - 2 = 108.
          width = edge - pl.Left - (pl.Width - column->Width());
          // The first edge within reach in column order wins, even if a later one is nearer.
          break;
        }
      }
    }
    if (width <= 1) return;
    const int delta = width - column->Width();
    // Kept as a number because pl is a reference into the column, and the loop needs the edge as
    // it was before the widths change.
    const int right = pl.Left + pl.Width;
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    // As with the heights, columns sharing the old right edge follow by the same delta unless
    // Shift is held, and one that would end up 1 pixel wide or less is left alone.
    if (!Shift.Contains(ssShift))
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = FGrid.Column(i);
        if (c == column || c->RowPlacement().Left + c->RowPlacement().Width != right) continue;
        if (c->Width() + delta > 1) c->SetWidth(c->Width() + delta);
      }
    column->SetWidth(width);
    return;
  }
  // A plain click on a title.
  const TGridCoord cell = FGrid.MouseCoord(X, Y);
  if (cell.Y == 0 && cell.X >= FGrid.IndicatorOffset()) {
    const TPoint o = MasterOrigin(&FGrid, 0);
    // A release over another title than the pressed one cancels the click, so neither the click
    // event nor the sorting runs.
    if (FGrid.GetColumnInRowPanelAtPos(TPoint(X - o.X, Y - o.Y), true) != column) return;
    FHost.DoTitleClick(cell.X, column);
    // The sort marker steps; without Ctrl the sorting applies at once,
    // with it at the release of Ctrl.
    if (FGrid.OptionsEh().Contains(dghAutoSortMarking)) {
      // Ctrl counts only where multiple sort markers are allowed. Otherwise a Ctrl click is
      // treated as a plain one and its sorting applies at once.
      const bool ctrl = Shift.Contains(ssCtrl) && FGrid.OptionsEh().Contains(dghMultiSortMarking);
      FHost.SetSortMarking(ctrl);
      column->Title()->SetNextSortMarkerValue(ctrl);
      FGrid.InvalidateTitle();
      if (!ctrl) FGrid.DoSortMarkingChanged();
    }
  }
}

// Looks for a title edge near the mouse. The outputs are written only on a hit, so callers must
// set State to gsNormalEh beforehand and test it afterwards.
void TDBGridRowPanelViewEh::CalcSizingState(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos,
                                            int& SizingOfs) {
  // Reads the option set of the base grid, which is separate from the data grid's own Options.
  // Sizing is allowed if either the base option or the data grid's setting permits it.
  const TGridOptionsEh opts = FGrid.TCustomGridEh::Options();
  const bool colSizing = opts.Contains(goColSizingEh) || FGrid.OptionsEh().Contains(dghColumnResize);
  const bool rowSizing = opts.Contains(goRowSizingEh) || FGrid.RowSizingAllowed();
  if (!FGrid.Options().Contains(dgTitles) || FGrid.ColCount() <= FGrid.IndicatorOffset()) return;
  TRect r = FGrid.CellRect(FGrid.IndicatorOffset(), 0);
  // The right border of the panel lies a few pixels past the master cell.
  if (Y < r.Top || Y >= r.Bottom || X < r.Left || X > r.Right + BorderZone) return;
  // Mirrors both the cell and the mouse, so that the edge tests below serve either direction. For
  // a column edge, SizingPos is then a mirrored position too.
  if (FGrid.UseRightToLeftAlignment()) {
    r = TRect(FGrid.ClientWidth() - r.Right, r.Top, FGrid.ClientWidth() - r.Left, r.Bottom);
    X = FGrid.ClientWidth() - X;
  }
  for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
    TColumnEh* c = FGrid.Column(i);
    if (!c->Visible()) continue;
    TRect p = TitleRect(c->RowPlacement());
    p.Offset(r.Left, r.Top);
    // The zone around an edge of the title (At: the mouse across it; Along:
    // the mouse beside the title along it) sizes the column by the edge.
    const auto sizesAt = [&](bool Allowed, bool Along, int Edge, int At, TGridStateEh Sizing) {
      // The zone includes both ends: with an edge at 140, positions 137 to 143 hit it. A mouse at
      // 138 gives SizingOfs 2, the distance from the mouse to the edge.
      if (!Allowed || !Along || At < Edge - BorderZone || At > Edge + BorderZone) return false;
      State = Sizing;
      SizingPos = Edge;
      SizingOfs = Edge - At;
      Index = i;
      return true;
    };
    // The right edge sizes the width, the bottom edge the line's height.
    if (sizesAt(colSizing, p.Top <= Y && Y <= p.Bottom, p.Right, X, gsColSizingEh) ||
        sizesAt(rowSizing, p.Left <= X && X <= p.Right, p.Bottom, Y, gsRowSizingEh))
      return;
  }
}

// Widens a column up to the nearest title to its right on the lines it occupies, or to the panel's
// right side if none is there.
void TDBGridRowPanelViewEh::ExpandCellWidth(int ColumnIndex) {
  if (ColumnIndex < 0 || ColumnIndex >= FGrid.Columns()->Count()) return;
  TColumnEh* column = FGrid.Column(ColumnIndex);
  const TColumnEhInRowPanelPlacement& pl = column->RowPlacement();
  const int right = pl.Left + pl.Width + (FGrid.Options().Contains(dgColLines) ? FGrid.GridLineWidth() : 0);
  // The panel's full width stands for "no neighbour found", and the last line of the method relies
  // on this to tell the two cases apart.
  int limit = FGridMasterCellWidth;
  // A title several lines high must fit on each of its lines, so the smallest left edge over all
  // of them sets the limit.
  for (int line = column->InRowLinePos(); line < column->InRowLinePos() + column->InRowLineHeight(); ++line)
    for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
      TColumnEh* c = FGrid.Column(i);
      if (c == column || !c->Visible()) continue;
      if (line < c->InRowLinePos() || line >= c->InRowLinePos() + c->InRowLineHeight()) continue;
      const int left = c->RowPlacement().Left;
      if (left >= right && left < limit) limit = left;
    }
  if (right >= limit) return;
  const int w = column->Width();
  // With width 100, right 201 and a neighbour starting at 300, the width becomes 100 + 300 - 201 =
  // 199. With no neighbour in a panel 400 wide it becomes 400 + 100 - 201 + 1 = 300.
  column->SetWidth(limit == FGridMasterCellWidth ? limit + w - right + 1 : w + limit - right);
}

void TDBGridRowPanelViewEh::StartTitleDrag(TShiftState, int X, int Y, int ColumnIndex) {
  if (ColumnIndex < 0 || ColumnIndex >= FGrid.Columns()->Count()) return;
  const TPoint o = MasterOrigin(&FGrid, 0);
  TRect title = TitleRect(FGrid.Column(ColumnIndex)->RowPlacement());
  title.Offset(o.X, o.Y);
  FHost.StartRowPanelTitleCellDragBox(X, Y, ColumnIndex, title);
}

// Sets up the drag from a title rectangle in client pixels given by the caller, so the box can
// also start from a rectangle that is not the column's place in the panel.
void TDBGridRowPanelViewEh::StartTitleDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) {
  if (ColumnIndex < 0 || ColumnIndex >= FGrid.Columns()->Count()) return;
  TColumnEh* column = FGrid.Column(ColumnIndex);
  FMouseState.SetPressedDataCol(ColumnIndex);
  FRowPanelMouse.Mode = TDBGridRowPanelMouseEh::TitleDragging;
  FRowPanelMouse.Column = ColumnIndex;
  FRowPanelMouse.Down = TPoint(X, Y);
  // The column itself as target means "not moved yet". StopTitleDrag compares the two and leaves
  // the order alone if they are still equal.
  FRowPanelMouse.ToMoveColumnIndex = ColumnIndex;
  FRowPanelMouse.ToMoveInRowLinePos = column->InRowLinePos();
  // The offset from the mouse to the box's corner is added to each later mouse position. A title
  // at 200 gripped at 230 gives -30, so with the mouse at 300 the box stands at 270.
  FRowPanelMouse.TopLeftCellOffset = TPoint(TitleRect.Left - X, TitleRect.Top - Y);
  FRowPanelMouse.DragCellRect = TitleRect;
  FGrid.SetMouseCapture(true);
  // The target fields must be filled before this call, since DrawMoveLine takes the line's place
  // and height from them.
  DrawMoveLine(true);
  GetDragBoxEh()->StartShow(&FGrid, TPoint(TitleRect.Left, TitleRect.Top), TitleRect.Width(), TitleRect.Height());
}

void TDBGridRowPanelViewEh::GoTitleDrag(TShiftState Shift, int X, int Y) {
  TDBGridRowPanelMouseEh& m = FRowPanelMouse;
  if (m.Column < 0 || m.Column >= FGrid.Columns()->Count()) return;
  TColumnEh* dragged = FGrid.Column(m.Column);
  // Remembered for DragTimer, which repeats this step with the same point while the mouse rests.
  m.LastMouse = TPoint(X, Y);
  // Into the group panel: the panel's own drag takes over (a box dragged
  // out of it goes on as the box it was).
  if (FGrid.GroupPanelVisible() && FGrid.InGroupPanel(Y)) {
    if (FGrid.TimerActive()) FGrid.StopTimer();
    GetMoveLineEh()->Hide();
    GetDragBoxEh()->Hide();
    // m refers to this same state, so after the reset its column is gone. The handover below uses
    // dragged, which was fetched earlier.
    FRowPanelMouse = TDBGridRowPanelMouseEh();
    if (FGroupRows.MovingLevelIdx() >= 0)
      FGrid.StartGroupPanelTitleMovingMode(Shift, X, Y);
    else
      FGrid.StartGroupPanelColumnMoving(dragged, Shift, X, Y);
    return;
  }
  const TPoint o = MasterOrigin(&FGrid, 0);
  const int L = FGrid.GridLineWidth();
  const int H = std::max(1, FGrid.InRowPanelLineHeight());
  const int boxTop = std::max(0, Y + m.TopLeftCellOffset.Y);
  // The line under the box's top, and the column whose right edge is the
  // nearest left of the mouse on that line.
  // One line below the panel is a new line.
  const int line = std::clamp((boxTop - o.Y) / (H + L), 0, FGridMasterCellHeight / H);
  const int lineTop = line * (H + L);
  const int px = X - o.X;
  // A target of -1 means that no title ends left of the mouse on this line, so the drop goes
  // before the columns.
  int target = -1, bestRight = -1;
  for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
    TColumnEh* c = FGrid.Column(i);
    if (!c->Visible() || c == dragged) continue;
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    // Both ends count, so a title that stops exactly at the line's top is still a candidate.
    if (lineTop < pl.Top || lineTop > pl.Top + pl.Height) continue;
    const int right = pl.Left + pl.Width;
    if (right < px && right > bestRight) {
      bestRight = right;
      target = i;
    }
  }
  const TRect box(X + m.TopLeftCellOffset.X, boxTop, X + m.TopLeftCellOffset.X + m.DragCellRect.Width(),
                  boxTop + m.DragCellRect.Height());
  // Past the left or right edge, away from the press, the panel scrolls
  // (and timer 1 goes on scrolling while the mouse rests there).
  const bool pastEdge = (box.Left < 0 && X < m.Down.X) || (box.Right > FGrid.ClientWidth() && X > m.Down.X);
  // A repeat from the timer brings the same box as before, so it lands in the second branch and
  // scrolls on for as long as the timer runs.
  if (!(box == m.DragCellRect)) {
    if (pastEdge) {
      DragScroll(box, X);
    } else {
      if (FGrid.TimerActive()) FGrid.StopTimer();
      m.DragCellRect = box;
      GetDragBoxEh()->MoveToFor(&FGrid, TPoint(box.Left, box.Top));
    }
  } else if (FGrid.TimerActive()) {
    DragScroll(box, X);
  }
  // The move line is touched only when the target column or the line changes, not on each mouse
  // move.
  if ((target != m.ToMoveColumnIndex || line != m.ToMoveInRowLinePos) && target != m.Column) {
    m.ToMoveColumnIndex = target;
    m.ToMoveInRowLinePos = line;
    DrawMoveLine(true);
  }
}

void TDBGridRowPanelViewEh::DragScroll(const TRect& Box, int X) {
  TDBGridRowPanelMouseEh& m = FRowPanelMouse;
  m.DragCellRect = Box;
  // Half a scroll step, but at least one pixel, so that a small step cannot bring the scrolling to
  // a halt.
  const int step = std::max(1, FGrid.GetHorzScrollStep() / 2);
  const Int64 before = FGrid.HorzAxis()->RolStartVisPos();
  const Int64 pos = FGrid.HorzAxis()->CheckRolStartVisPos(before + (X > m.Down.X ? step : -step));
  // If the checked position equals the old one, there is nothing further to scroll and the timer
  // stops. Otherwise it is set again, and the move line is placed anew because the titles have
  // shifted under it.
  if (pos != before) {
    FGrid.SetRolStartVisPosX(pos);
    FGrid.Invalidate();
    FGrid.ResetTimer(DragScrollInterval);
    DrawMoveLine(true);
  } else if (FGrid.TimerActive()) {
    FGrid.StopTimer();
  }
  GetDragBoxEh()->MoveToFor(&FGrid, TPoint(Box.Left, Box.Top));
}

// Returns false when no title is being dragged, so the caller knows the tick was not for this
// drag. A tick carries no mouse event, so the shift keys are read from the keyboard.
bool TDBGridRowPanelViewEh::DragTimer() {
  if (FRowPanelMouse.Mode != TDBGridRowPanelMouseEh::TitleDragging) return false;
  FHost.GoRowPanelTitleCellDrag(KeyboardStateToShiftState(), FRowPanelMouse.LastMouse.X, FRowPanelMouse.LastMouse.Y);
  return true;
}

// Starts from the inherited bounds and cuts them down to the sized title if Shift was held at the
// press, the key that on release limits the sizing to that one column.
void TDBGridRowPanelViewEh::SizingLineBound(int& StartPos, int& StopPos) {
  FHost.InheritedGetDrawSizingLineBound(StartPos, StopPos);
  if (!FGrid.RowPanelActive() || !FMouseState.StartShiftState().Contains(ssShift)) return;
  // The sizing can be the panel's own gesture or one that the grid tracks through its state and
  // sizing index, so the column and the direction come from whichever is active.
  const bool panelSizing = FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::ColSizing ||
                           FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::LineSizing;
  const int index = panelSizing ? FRowPanelMouse.Column : FHost.SizingIndex();
  if (index < 0 || index >= FGrid.Columns()->Count()) return;
  const bool lineSizing =
      panelSizing ? FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::LineSizing : FGrid.GridState() == gsRowSizingEh;
  const bool colSizing =
      panelSizing ? FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::ColSizing : FGrid.GridState() == gsColSizingEh;
  const TColumnEhInRowPanelPlacement& p = FGrid.Column(index)->RowPlacement();
  const TPoint o = MasterOrigin(&FGrid, 0);
  // A height is shown by a horizontal line, so its bounds run along X. With an origin of 20, Left
  // 100 and Width 80 they are 120 and 200. A width is shown by a vertical line, bounded along Y.
  if (lineSizing) {
    StartPos = o.X + p.Left;
    StopPos = StartPos + p.Width;
  } else if (colSizing) {
    StartPos = o.Y + p.Top;
    StopPos = StartPos + p.Height;
  }
}

void TDBGridRowPanelViewEh::ShowSizingLine(int X, int Y) {
  if (!FGrid.HandleAllocated()) return;
  const bool vert = FRowPanelMouse.Mode == TDBGridRowPanelMouseEh::ColSizing;
  int start = 0;
  int stop =
      vert ? FGrid.ClientHeight() : std::min(FGrid.ClientWidth(), FGrid.CellRect(FGrid.IndicatorOffset(), 0).Right);
  if (FMouseState.StartShiftState().Contains(ssShift)) FHost.GetDrawSizingLineBound(start, stop);
  const TPoint at = vert ? TPoint(X, start) : TPoint(start, Y);
  const int size = std::max(1, stop - start);
  TGridMoveLineEh* ml = GetMoveLineEh();
  // The length and direction are handed over only when the line first appears. Later calls just
  // move it.
  if (ml->Visible())
    ml->MoveToFor(&FGrid, at);
  else
    ml->StartShow(&FGrid, at, vert, size, &FGrid);
}

void TDBGridRowPanelViewEh::DrawMoveLine(bool IsDrawLine) {
  if (!IsDrawLine || !FGrid.HandleAllocated()) return;
  const TDBGridRowPanelMouseEh& m = FRowPanelMouse;
  const TPoint o = MasterOrigin(&FGrid, 0);
  const int L = FGrid.GridLineWidth();
  const int H = FGrid.InRowPanelLineHeight() + (FGrid.Options().Contains(dgColLines) ? L : 0);
  // Without a target column the line stands one pixel left of the panel, which marks the place
  // before the first column.
  int x = o.X - 1;
  if (m.ToMoveColumnIndex >= 0 && m.ToMoveColumnIndex < FGrid.Columns()->Count()) {
    const TColumnEhInRowPanelPlacement& pl = FGrid.Column(m.ToMoveColumnIndex)->RowPlacement();
    x = o.X + pl.Left + pl.Width;
  }
  // The line is as high as the dragged title, and one text line serves as the height when there is
  // no valid column.
  const int height =
      m.Column >= 0 && m.Column < FGrid.Columns()->Count() ? FGrid.Column(m.Column)->RowPlacement().Height : H;
  // Uses the same line height plus grid line as GoTitleDrag, so the mark starts at the top of the
  // line that was picked there.
  const TPoint at(x, o.Y + m.ToMoveInRowLinePos * (FGrid.InRowPanelLineHeight() + L));
  TGridMoveLineEh* ml = GetMoveLineEh();
  if (ml->Visible())
    ml->MoveToFor(&FGrid, at);
  else
    ml->StartShow(&FGrid, at, true, height, &FGrid);
}

void TDBGridRowPanelViewEh::StopTitleDrag(TShiftState, int, int, bool IsAccept) {
  if (FGrid.TimerActive()) FGrid.StopTimer();
  GetMoveLineEh()->Hide();
  GetDragBoxEh()->Hide();
  // The copy keeps the drop target while the shared mode is cleared at once, so that a mouse move
  // or timer tick arriving during the changes below finds no drag.
  const TDBGridRowPanelMouseEh m = FRowPanelMouse;
  FRowPanelMouse.Mode = TDBGridRowPanelMouseEh::None;
  // Taken before the accept test, so a cancelled drag gives up its moving level as well.
  const int groupLevel = FGroupRows.TakeMovingLevelIdx();
  if (!IsAccept || m.Column < 0 || m.Column >= FGrid.Columns()->Count()) return;
  TDBGridColumnsEh* cols = FGrid.Columns();
  TColumnEh* dragged = FGrid.Column(m.Column);
  // A group level dragged back into the panel: its column shows where it is
  // dropped and the level goes.
  if (groupLevel >= 0 && groupLevel < FGrid.DataGrouping()->ActiveGroupLevelsCount()) {
    TDBGridEhDataGroupsEh* groups = FGrid.DataGrouping();
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->ActiveGroupLevels(groupLevel));
    // The level is deleted only if it still belongs to the dragged column, since the index was
    // stored when the drag began.
    if (level->GridColumn() == dragged) {
      delete level;
      dragged->SetVisible(true);
      FGrid.ResetGroupPanel();
      FGrid.GroupPanelVisibleChanged();
    }
  }
  // Tested after the group level is dealt with, so a column dropped without a new target still
  // becomes visible again.
  if (m.ToMoveColumnIndex == m.Column) return;
  // The place after the target: the highest index whose right edge does not
  // pass the target's right edge (none: before every column).
  const int targetRight = m.ToMoveColumnIndex >= 0 ? FGrid.Column(m.ToMoveColumnIndex)->RowPlacement().Left +
                                                         FGrid.Column(m.ToMoveColumnIndex)->RowPlacement().Width
                                                   : -1;
  int target = -1;
  for (int i = 0; i < cols->Count(); ++i) {
    TColumnEh* c = FGrid.Column(i);
    if (c == dragged) continue;
    if (c->RowPlacement().Left + c->RowPlacement().Width <= targetRight) target = std::max(target, i);
  }
  cols->BeginUpdate();
  const auto done = ScopeExit([&] { cols->EndUpdate(); });
  dragged->SetInRowLinePos(m.ToMoveInRowLinePos);
  int index;
  // Taking the column out from before the target moves the target down by one. In A B C D, A
  // dropped after C gets index 2, giving B C A D, while D dropped after A gets index 1, giving A D
  // B C. A target of -1 gives index 0.
  if (dragged->Index() < target)
    index = target;
  else
    index = std::min(target + 1, cols->Count() - 1);
  dragged->SetIndex(std::max(0, index));
}
