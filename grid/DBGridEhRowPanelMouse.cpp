// The data grid's mouse in row-panel mode: a press on a title or a data cell
// inside the panel, sizing a column's width or line height inside the panel
// (with snapping to the neighbours' edges), and dragging a title to another
// place in the panel with the drag box and the move line
// (grid/GridRowPanel.h).
#include "controls/GridDragWindows.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMouseState.h"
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

// Placements are relative to the panel's top-left corner, so callers offset the result by the
// master cell's origin to get client pixels.
TRect TitleRect(const TColumnEhInRowPanelPlacement& P) {
  return TRect(P.Left, P.Top, P.Left + P.Width, P.Top + P.Height);
}

}  // namespace

// The master title cell's top-left in client pixels, and a client point as a
// point of the panel.
static TPoint MasterOrigin(TCustomDBGridEh* G, int ARow) {
  // Row 0 gives the title panel and a data row gives its own copy of the panel. Subtracting this
  // origin from a client point lets both use the same column placements.
  const TRect r = G->CellRect(G->IndicatorOffset(), ARow);
  return TPoint(r.Left, r.Top);
}

bool TCustomDBGridEh::RowPanelMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!RowPanelActive()) return false;
  // Drops whatever an earlier press left behind, so the later mouse steps see only the mode this
  // press sets.
  FRowPanelView->FRowPanelMouse = TRowPanelMouseEh();
  const TGridCoord cell = MouseCoord(X, Y);
  // A border at the right of the panel lies just past the master cell.
  TGridStateEh state = gsNormalEh;
  int index = -1, pos = 0, ofs = 0;
  // Borders are looked for only above the fixed boundary, so a press among the scrolling data rows
  // cannot start sizing.
  if (Y < VertAxis()->FixedBoundary()) CalcSizingStateForRowPanel(X, Y, state, index, pos, ofs);
  if (state == gsNormalEh && (cell.X < FIndicatorOffset || cell.Y < 0)) return false;
  // A border hit goes to the title step even when MouseCoord names another cell. A false result
  // leaves the press to the caller.
  if (state != gsNormalEh || (cell.Y == 0 && FOptions.Contains(dgTitles)))
    MouseDownInTitleRowPanel(Button, Shift, X, Y);
  else if (cell.Y >= FTitleOffset && cell.Y < RowCount())
    MouseDownInDataRowPanel(Button, Shift, X, Y);
  else
    return false;
  return true;
}

void TCustomDBGridEh::MouseDownInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  TGridStateEh state = gsNormalEh;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingStateForRowPanel(X, Y, state, index, pos, ofs);
  if (state != gsNormalEh) {
    // A double press on a right border widens the column into the free space; on a bottom border
    // it does nothing. Neither starts sizing.
    if (Shift.Contains(ssDouble)) {
      if (state == gsColSizingEh) ExpandCellWidthForEmptySpace(index);
      return;
    }
    // Only the mode, column and press point are kept here. The moves shift the line, and the
    // column itself changes in MouseUpInTitleRowPanel.
    FRowPanelView->FRowPanelMouse.Mode =
        state == gsColSizingEh ? TRowPanelMouseEh::ColSizing : TRowPanelMouseEh::LineSizing;
    FRowPanelView->FRowPanelMouse.Column = index;
    FRowPanelView->FRowPanelMouse.Down = TPoint(X, Y);
    SetMouseCapture(true);
    ShowRowPanelSizingLine(X, Y);
    return;
  }
  const TPoint o = MasterOrigin(this, 0);
  TColumnEh* column = GetColumnInRowPanelAtPos(TPoint(X - o.X, Y - o.Y), true);
  if (!column) return;
  FMouseState->FPressedDataCol = column->Index();
  // TitlePressed is still undecided: RowPanelMouseMove turns it into a drag once the mouse has
  // gone far enough, and a release before that is a click.
  FRowPanelView->FRowPanelMouse.Mode = TRowPanelMouseEh::TitlePressed;
  FRowPanelView->FRowPanelMouse.Column = column->Index();
  FRowPanelView->FRowPanelMouse.Down = TPoint(X, Y);
  SetMouseCapture(true);
}

void TCustomDBGridEh::MouseDownInDataRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  // The origin and the column are found before MoveBy, because a scroll could put another record
  // under the pressed point.
  const TPoint o = MasterOrigin(this, cell.Y);
  TColumnEh* column = GetColumnInRowPanelAtPos(TPoint(X - o.X, Y - o.Y), false);
  TAxisGridDataLinkEh* link = DataLink();
  {
    BeginUpdate();
    const auto done = ScopeExit([this] { EndUpdate(); });
    // The edited value goes to the record before the editor is hidden and the row changes, while
    // the link still stands on the record it belongs to.
    link->UpdateRecord();
    HideEditor();
    // The distance from the active record to the pressed row: grid row 5 with FTitleOffset 1 and
    // active record 2 gives 5 - 1 - 2 = 2.
    const int delta = cell.Y - FTitleOffset - link->ActiveRecord();
    if (delta != 0 && link->Active()) MoveBy(delta);
  }
  SyncCurrentRow();
  // The sign is tested after the pressed row has become current, since the detail panel opens
  // under the current row. A hit leaves the current column as it is.
  if (Button == mbLeft && CheckMouseDownInRowDetailSign(Button, Shift, X, Y)) {
    SetRowDetailPanelVisible(!RowDetailPanelVisible());
    return;
  }
  // A press on an empty part of the panel still changes the row, but keeps the current column.
  if (column) {
    FMouseState->FPressedDataCol = column->Index();
    SetColInRowPanel(column);
  }
  InvalidateRow(Row());
}

bool TCustomDBGridEh::RowPanelMouseMove(TShiftState Shift, int X, int Y) {
  if (!RowPanelActive() || FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::None) return false;
  switch (FRowPanelView->FRowPanelMouse.Mode) {
    case TRowPanelMouseEh::TitlePressed:
      // Either direction is enough: a move of 3 pixels is still a press, one of 4 starts the drag.
      // The drag starts from the press point, so the box keeps its distance to the mouse.
      if (FOptionsEh.Contains(dghColumnMove) && MouseCapture() &&
          (std::abs(X - FRowPanelView->FRowPanelMouse.Down.X) > DragThreshold ||
           std::abs(Y - FRowPanelView->FRowPanelMouse.Down.Y) > DragThreshold))
        StartRowPanelTitleCellDrag(Shift, FRowPanelView->FRowPanelMouse.Down.X, FRowPanelView->FRowPanelMouse.Down.Y,
                                   FRowPanelView->FRowPanelMouse.Column);
      // The mode is read again because the start refuses a column index out of range. If it did
      // start, the current point is handled at once.
      if (FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::TitleDragging) GoRowPanelTitleCellDrag(Shift, X, Y);
      return true;
    case TRowPanelMouseEh::TitleDragging: GoRowPanelTitleCellDrag(Shift, X, Y); return true;
    case TRowPanelMouseEh::ColSizing:
    case TRowPanelMouseEh::LineSizing: ShowRowPanelSizingLine(X, Y); return true;
    default: return true;
  }
}

bool TCustomDBGridEh::RowPanelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!RowPanelActive() || FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::None) return false;
  // Runs after the release has been handled, since the steps below still need the mode, column and
  // press point.
  const auto done = ScopeExit([this] {
    FRowPanelView->FRowPanelMouse = TRowPanelMouseEh();
    SetMouseCapture(false);
  });
  if (FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::ColSizing ||
      FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::LineSizing)
    GetMoveLineEh()->Hide();
  if (FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::TitleDragging)
    StopRowPanelTitleCellDrag(Shift, X, Y, true);
  else
    MouseUpInTitleRowPanel(Button, Shift, X, Y);
  return true;
}

void TCustomDBGridEh::MouseUpInTitleRowPanel(TMouseButton, TShiftState Shift, int X, int Y) {
  const int index = FRowPanelView->FRowPanelMouse.Column;
  if (index < 0 || index >= Columns()->Count()) return;
  TColumnEh* column = Column(index);
  TDBGridColumnsEh* cols = Columns();
  const int L = GridLineWidth();
  const bool rtl = UseRightToLeftAlignment();
  if (FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::LineSizing) {
    // Whole lines: the nearest, halves to the even one.
    const int H = std::max(1, InRowPanelLineHeight());
    // The dragged height is rounded to lines: with H 16, two lines and 25 pixels down, (32 + 25) /
    // 16 is about 3.6, so 4 lines.
    const int lines =
        int(std::nearbyint(double(H * column->InRowLineHeight() + Y - FRowPanelView->FRowPanelMouse.Down.Y) / H));
    // A border dragged up to no lines at all leaves the heights unchanged.
    if (lines <= 0) return;
    const int delta = lines - column->InRowLineHeight();
    // The old bottom and the delta are taken before any height is set, because the loop uses them
    // to find the columns that shared this border.
    const int bottom = column->InRowLinePos() + column->InRowLineHeight();
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    // Without Shift, the columns ending on the same line change by the same number of lines, which
    // keeps their bottoms level. Shift sizes this column alone.
    if (!Shift.Contains(ssShift))
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = Column(i);
        if (c == column || c->InRowLinePos() + c->InRowLineHeight() != bottom) continue;
        // A neighbour that would be left with no lines keeps its height.
        if (c->InRowLineHeight() + delta > 0) c->SetInRowLineHeight(c->InRowLineHeight() + delta);
      }
    column->SetInRowLineHeight(lines);
    return;
  }
  if (FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::ColSizing) {
    // In right-to-left layout a move to the left widens the column, so the sign is turned.
    const int dx = rtl ? FRowPanelView->FRowPanelMouse.Down.X - X : X - FRowPanelView->FRowPanelMouse.Down.X;
    int width = column->Width() + dx;
    const TColumnEhInRowPanelPlacement& pl = column->RowPlacement();
    // Ctrl switches the snapping off and the width follows the mouse exactly.
    if (!Shift.Contains(ssCtrl)) {
      // The edge meets a neighbour's edge that the mouse is near.
      const TPoint o = MasterOrigin(this, 0);
      const int px = rtl ? FRowPanelView->FGridMasterCellWidth - (X - o.X) : X - o.X;
      const int line = FOptions.Contains(dgColLines) ? L : 0;
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = Column(i);
        if (c == column || !c->Visible()) continue;
        const int edge = c->RowPlacement().Left + c->RowPlacement().Width;
        // The comparison is with the far side of the column line. With an edge at 200 and a line
        // of 1, a mouse from 198 to 204 snaps. The first matching column in index order wins.
        if (std::abs(px - (edge + line)) < SnapDistance) {
          // The placement can be wider than the column's own width, and that difference is kept
          // out. With edge 200, Left 100, placement 81 and width 80, the new width is 200 - 100 -
          // 1 = 99, which ends at 200.
          width = edge - pl.Left - (pl.Width - column->Width());
          break;
        }
      }
    }
    // A width of 1 or less drops the sizing, before any other column has been touched.
    if (width <= 1) return;
    const int delta = width - column->Width();
    // Taken before any width is set; the loop looks for the columns that ended at this old edge.
    const int right = pl.Left + pl.Width;
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    // Columns with the same right edge follow by the same delta unless Shift is held. One that
    // would come down to 1 or less keeps its width.
    if (!Shift.Contains(ssShift))
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = Column(i);
        if (c == column || c->RowPlacement().Left + c->RowPlacement().Width != right) continue;
        if (c->Width() + delta > 1) c->SetWidth(c->Width() + delta);
      }
    column->SetWidth(width);
    return;
  }
  // A plain click on a title.
  const TGridCoord cell = MouseCoord(X, Y);
  // The mode left here is a press that never became a drag. It counts as a click only if the
  // release is over the title that was pressed.
  if (cell.Y == 0 && cell.X >= FIndicatorOffset) {
    const TPoint o = MasterOrigin(this, 0);
    if (GetColumnInRowPanelAtPos(TPoint(X - o.X, Y - o.Y), true) != column) return;
    DoTitleClick(cell.X, column);
    // The sort marker steps; without Ctrl the sorting applies at once,
    // with it at the release of Ctrl.
    if (FOptionsEh.Contains(dghAutoSortMarking)) {
      // Ctrl counts only with dghMultiSortMarking; without that option a click with Ctrl sorts at
      // once like a plain one.
      const bool ctrl = Shift.Contains(ssCtrl) && FOptionsEh.Contains(dghMultiSortMarking);
      FSortMarking = ctrl;
      column->Title()->SetNextSortMarkerValue(ctrl);
      InvalidateTitle();
      if (!ctrl) DoSortMarkingChanged();
    }
  }
}

// The results are written only when a border is hit, so the caller must pass State as gsNormalEh
// and test it afterwards.
void TCustomDBGridEh::CalcSizingStateForRowPanel(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos,
                                                 int& SizingOfs) {
  const TGridOptionsEh opts = TCustomGridEh::Options();
  const bool colSizing = opts.Contains(goColSizingEh) || FOptionsEh.Contains(dghColumnResize);
  const bool rowSizing = opts.Contains(goRowSizingEh) || RowSizingAllowed();
  if (!FOptions.Contains(dgTitles) || ColCount() <= FIndicatorOffset) return;
  TRect r = CellRect(FIndicatorOffset, 0);
  // The right border of the panel lies a few pixels past the master cell.
  if (Y < r.Top || Y >= r.Bottom || X < r.Left || X > r.Right + BorderZone) return;
  // Right-to-left layout is mirrored into left-to-right coordinates, so the tests below serve
  // both. SizingPos and SizingOfs are then mirrored values too.
  if (UseRightToLeftAlignment()) {
    r = TRect(ClientWidth() - r.Right, r.Top, ClientWidth() - r.Left, r.Bottom);
    X = ClientWidth() - X;
  }
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* c = Column(i);
    if (!c->Visible()) continue;
    TRect p = TitleRect(c->RowPlacement());
    p.Offset(r.Left, r.Top);
    // The right border is tested before the bottom one, so a column's corner sizes its width. With
    // the border at 120, X from 117 to 123 hits, and the first column in index order takes it.
    if (colSizing && p.Top <= Y && Y <= p.Bottom && p.Right - BorderZone <= X && X <= p.Right + BorderZone) {
      State = gsColSizingEh;
      SizingPos = p.Right;
      SizingOfs = p.Right - X;
      Index = i;
      return;
    }
    if (rowSizing && p.Left <= X && X <= p.Right && p.Bottom - BorderZone <= Y && Y <= p.Bottom + BorderZone) {
      State = gsRowSizingEh;
      SizingPos = p.Bottom;
      SizingOfs = p.Bottom - Y;
      Index = i;
      return;
    }
  }
}

// Widens the column up to the nearest visible column on its right, or to the panel's edge if there
// is none. A column covering several lines is limited by the tightest of them.
void TCustomDBGridEh::ExpandCellWidthForEmptySpace(int ColumnIndex) {
  if (ColumnIndex < 0 || ColumnIndex >= Columns()->Count()) return;
  TColumnEh* column = Column(ColumnIndex);
  const TColumnEhInRowPanelPlacement& pl = column->RowPlacement();
  const int right = pl.Left + pl.Width + (FOptions.Contains(dgColLines) ? GridLineWidth() : 0);
  int limit = FRowPanelView->FGridMasterCellWidth;
  for (int line = column->InRowLinePos(); line < column->InRowLinePos() + column->InRowLineHeight(); ++line)
    for (int i = 0; i < Columns()->Count(); ++i) {
      TColumnEh* c = Column(i);
      if (c == column || !c->Visible()) continue;
      // Only columns that cover this line can stand in the way.
      if (line < c->InRowLinePos() || line >= c->InRowLinePos() + c->InRowLineHeight()) continue;
      const int left = c->RowPlacement().Left;
      if (left >= right && left < limit) limit = left;
    }
  // Something already stands at the right edge, so there is no space to take.
  if (right >= limit) return;
  const int w = column->Width();
  // With width 80 at Left 0 and a line of 1, right is 81. A neighbour at 120 gives 80 + 120 - 81 =
  // 119, which with its line ends at 120. At the panel's edge the column gets one pixel more.
  column->SetWidth(limit == FRowPanelView->FGridMasterCellWidth ? limit + w - right + 1 : w + limit - right);
}

void TCustomDBGridEh::StartRowPanelTitleCellDrag(TShiftState, int X, int Y, int ColumnIndex) {
  if (ColumnIndex < 0 || ColumnIndex >= Columns()->Count()) return;
  const TPoint o = MasterOrigin(this, 0);
  TRect title = TitleRect(Column(ColumnIndex)->RowPlacement());
  title.Offset(o.X, o.Y);
  StartRowPanelTitleCellDragBox(X, Y, ColumnIndex, title);
}

// Takes the box in client pixels, so the drag can also start from a rectangle that is not the
// title's own place in the panel.
void TCustomDBGridEh::StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) {
  if (ColumnIndex < 0 || ColumnIndex >= Columns()->Count()) return;
  TColumnEh* column = Column(ColumnIndex);
  FMouseState->FPressedDataCol = ColumnIndex;
  FRowPanelView->FRowPanelMouse.Mode = TRowPanelMouseEh::TitleDragging;
  FRowPanelView->FRowPanelMouse.Column = ColumnIndex;
  FRowPanelView->FRowPanelMouse.Down = TPoint(X, Y);
  // The column is its own target at first; StopRowPanelTitleCellDrag takes that as no move and
  // keeps the order.
  FRowPanelView->FRowPanelMouse.ToMoveColumnIndex = ColumnIndex;
  FRowPanelView->FRowPanelMouse.ToMoveInRowLinePos = column->InRowLinePos();
  // The corner relative to the press, usually negative: a box at 100 pressed at 110 gives -10, and
  // every later box starts 10 pixels left of the mouse.
  FRowPanelView->FRowPanelMouse.TopLeftCellOffset = TPoint(TitleRect.Left - X, TitleRect.Top - Y);
  FRowPanelView->FRowPanelMouse.DragCellRect = TitleRect;
  SetMouseCapture(true);
  DrawMoveLineOrTitleCell(true);
  GetDragBoxEh()->StartShow(this, TPoint(TitleRect.Left, TitleRect.Top), TitleRect.Width(), TitleRect.Height());
}

void TCustomDBGridEh::GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y) {
  TRowPanelMouseEh& m = FRowPanelView->FRowPanelMouse;
  if (m.Column < 0 || m.Column >= Columns()->Count()) return;
  TColumnEh* dragged = Column(m.Column);
  // RowPanelDragTimer replays this point while the mouse rests, so it must be stored before the
  // drag can start to scroll.
  m.LastMouse = TPoint(X, Y);
  // Into the group panel: the panel's own drag takes over (a box dragged
  // out of it goes on as the box it was).
  if (GroupPanelVisible() && InGroupPanel(Y)) {
    if (TimerActive()) StopTimer();
    GetMoveLineEh()->Hide();
    GetDragBoxEh()->Hide();
    // This clears the state that m refers to, so m must not be used after it; the dragged column
    // was fetched beforehand.
    FRowPanelView->FRowPanelMouse = TRowPanelMouseEh();
    if (FGroupRows->FGroupDataMovingIndex >= 0)
      StartGroupPanelTitleMovingMode(Shift, X, Y);
    else
      StartGroupPanelColumnMoving(dragged, Shift, X, Y);
    return;
  }
  const TPoint o = MasterOrigin(this, 0);
  const int L = GridLineWidth();
  const int H = std::max(1, InRowPanelLineHeight());
  const int boxTop = std::max(0, Y + m.TopLeftCellOffset.Y);
  // The line under the box's top, and the column whose right edge is the
  // nearest left of the mouse on that line.
  // One line below the panel is a new line.
  const int line = std::clamp((boxTop - o.Y) / (H + L), 0, FRowPanelView->FGridMasterCellHeight / H);
  const int lineTop = line * (H + L);
  const int px = X - o.X;
  int target = -1, bestRight = -1;
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* c = Column(i);
    if (!c->Visible() || c == dragged) continue;
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    // A column taller than one line counts on each line it covers, not only on its first.
    if (lineTop < pl.Top || lineTop > pl.Top + pl.Height) continue;
    const int right = pl.Left + pl.Width;
    // The nearest right edge before the mouse wins. If there is none, target stays -1, the place
    // in front of the columns.
    if (right < px && right > bestRight) {
      bestRight = right;
      target = i;
    }
  }
  const TRect box(X + m.TopLeftCellOffset.X, boxTop, X + m.TopLeftCellOffset.X + m.DragCellRect.Width(),
                  boxTop + m.DragCellRect.Height());
  // Past the left or right edge, away from the press, the panel scrolls
  // (and timer 1 goes on scrolling while the mouse rests there).
  const bool pastEdge = (box.Left < 0 && X < m.Down.X) || (box.Right > ClientWidth() && X > m.Down.X);
  // An unchanged box means that the mouse rests, as on a timer tick; the scrolling then goes on
  // only if the timer already runs. A box back inside the edges stops it.
  if (!(box == m.DragCellRect)) {
    if (pastEdge) {
      RowPanelDragScroll(box, X);
    } else {
      if (TimerActive()) StopTimer();
      m.DragCellRect = box;
      GetDragBoxEh()->MoveToFor(this, TPoint(box.Left, box.Top));
    }
  } else if (TimerActive()) {
    RowPanelDragScroll(box, X);
  }
  // The line is placed again only when the target or the line changes, not at each mouse move.
  if ((target != m.ToMoveColumnIndex || line != m.ToMoveInRowLinePos) && target != m.Column) {
    m.ToMoveColumnIndex = target;
    m.ToMoveInRowLinePos = line;
    DrawMoveLineOrTitleCell(true);
  }
}

void TCustomDBGridEh::RowPanelDragScroll(const TRect& Box, int X) {
  TRowPanelMouseEh& m = FRowPanelView->FRowPanelMouse;
  // The box is stored even though only the view scrolls, so that the next tick finds it unchanged
  // and takes the timer branch.
  m.DragCellRect = Box;
  const int step = std::max(1, GetHorzScrollStep() / 2);
  const Int64 before = HorzAxis()->RolStartVisPos();
  // The side of the press the mouse is on gives the direction, and the axis corrects the new
  // position.
  const Int64 pos = HorzAxis()->CheckRolStartVisPos(before + (X > m.Down.X ? step : -step));
  // A position that no longer changes means that the end is reached, so the timer stops instead of
  // ticking on without effect.
  if (pos != before) {
    SetRolStartVisPosX(pos);
    Invalidate();
    ResetTimer(DragScrollInterval);
    // The scroll moves the master cell's origin, so the line must be placed again although its
    // target is the same.
    DrawMoveLineOrTitleCell(true);
  } else if (TimerActive()) {
    StopTimer();
  }
  GetDragBoxEh()->MoveToFor(this, TPoint(Box.Left, Box.Top));
}

bool TCustomDBGridEh::RowPanelDragTimer() {
  // A tick outside a title drag is handed back with false, for whatever else uses the timer.
  if (FRowPanelView->FRowPanelMouse.Mode != TRowPanelMouseEh::TitleDragging) return false;
  GoRowPanelTitleCellDrag(KeyboardStateToShiftState(), FRowPanelView->FRowPanelMouse.LastMouse.X,
                          FRowPanelView->FRowPanelMouse.LastMouse.Y);
  return true;
}

void TCustomDBGridEh::GetDrawSizingLineBound(int& StartPos, int& StopPos) {
  TCustomDBAxisGridEh::GetDrawSizingLineBound(StartPos, StopPos);
  // The grid's own bounds stand unless Shift was down at the press; then the line is cut to the
  // one column being sized.
  if (!RowPanelActive() || !FMouseState->FStartShiftState.Contains(ssShift)) return;
  const bool panelSizing = FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::ColSizing ||
                           FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::LineSizing;
  // Sizing started by the panel keeps its column in the panel's mouse state; otherwise the grid's
  // own sizing index and state are used.
  const int index = panelSizing ? FRowPanelView->FRowPanelMouse.Column : SizingIndex();
  if (index < 0 || index >= Columns()->Count()) return;
  const bool lineSizing =
      panelSizing ? FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::LineSizing : GridState() == gsRowSizingEh;
  const bool colSizing =
      panelSizing ? FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::ColSizing : GridState() == gsColSizingEh;
  const TColumnEhInRowPanelPlacement& p = Column(index)->RowPlacement();
  const TPoint o = MasterOrigin(this, 0);
  // A line height is sized with a horizontal line, so the bounds are x positions; a width is sized
  // with a vertical one, so they are y positions.
  if (lineSizing) {
    StartPos = o.X + p.Left;
    StopPos = StartPos + p.Width;
  } else if (colSizing) {
    StartPos = o.Y + p.Top;
    StopPos = StartPos + p.Height;
  }
}

void TCustomDBGridEh::ShowRowPanelSizingLine(int X, int Y) {
  if (!HandleAllocated()) return;
  const bool vert = FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::ColSizing;
  int start = 0;
  // By default a vertical line runs the height of the client area, and a horizontal one ends at
  // the panel's right edge or the client's, whichever comes first.
  int stop = vert ? ClientHeight() : std::min(ClientWidth(), CellRect(FIndicatorOffset, 0).Right);
  if (FMouseState->FStartShiftState.Contains(ssShift)) GetDrawSizingLineBound(start, stop);
  const TPoint at = vert ? TPoint(X, start) : TPoint(start, Y);
  // At least one pixel, even when the panel's edge or the column bounds leave nothing between
  // start and stop.
  const int size = std::max(1, stop - start);
  TGridMoveLineEh* ml = GetMoveLineEh();
  if (ml->Visible())
    ml->MoveToFor(this, at);
  else
    ml->StartShow(this, at, vert, size, this);
}

void TCustomDBGridEh::DrawMoveLineOrTitleCell(bool IsDrawLine) {
  if (!IsDrawLine || !HandleAllocated()) return;
  const TRowPanelMouseEh& m = FRowPanelView->FRowPanelMouse;
  const TPoint o = MasterOrigin(this, 0);
  const int L = GridLineWidth();
  const int H = InRowPanelLineHeight() + (FOptions.Contains(dgColLines) ? L : 0);
  // With no target column the line stands one pixel before the panel, the mark for a drop in front
  // of the columns.
  int x = o.X - 1;
  if (m.ToMoveColumnIndex >= 0 && m.ToMoveColumnIndex < Columns()->Count()) {
    const TColumnEhInRowPanelPlacement& pl = Column(m.ToMoveColumnIndex)->RowPlacement();
    x = o.X + pl.Left + pl.Width;
  }
  // The line is as tall as the dragged column's title, showing the lines it would take. The height
  // is used only when the line is first shown; later calls just move it.
  const int height = m.Column >= 0 && m.Column < Columns()->Count() ? Column(m.Column)->RowPlacement().Height : H;
  // The same step of line height plus grid line as in GoRowPanelTitleCellDrag; the two must agree,
  // or the line would stand beside the chosen place.
  const TPoint at(x, o.Y + m.ToMoveInRowLinePos * (InRowPanelLineHeight() + L));
  TGridMoveLineEh* ml = GetMoveLineEh();
  if (ml->Visible())
    ml->MoveToFor(this, at);
  else
    ml->StartShow(this, at, true, height, this);
}

void TCustomDBGridEh::StopRowPanelTitleCellDrag(TShiftState, int, int, bool IsAccept) {
  if (TimerActive()) StopTimer();
  GetMoveLineEh()->Hide();
  GetDragBoxEh()->Hide();
  // A copy, because the target and column are still needed after the mode has been cleared.
  const TRowPanelMouseEh m = FRowPanelView->FRowPanelMouse;
  FRowPanelView->FRowPanelMouse.Mode = TRowPanelMouseEh::None;
  // The group level's index is cleared before IsAccept is tested, so a cancelled drag does not
  // leave it for the next one.
  const int groupLevel = std::exchange(FGroupRows->FGroupDataMovingIndex, -1);
  if (!IsAccept || m.Column < 0 || m.Column >= Columns()->Count()) return;
  TDBGridColumnsEh* cols = Columns();
  TColumnEh* dragged = Column(m.Column);
  // A group level dragged back into the panel: its column shows where it is
  // dropped and the level goes.
  if (groupLevel >= 0 && groupLevel < DataGrouping()->ActiveGroupLevelsCount()) {
    TDBGridEhDataGroupsEh* groups = DataGrouping();
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->ActiveGroupLevels(groupLevel));
    // The level goes only if it still belongs to the dragged column. It must not be used after the
    // delete, and the group panel is rebuilt without it.
    if (level->GridColumn() == dragged) {
      delete level;
      dragged->SetVisible(true);
      ResetGroupPanel();
      GroupPanelVisibleChanged();
    }
  }
  // No new place was found, so the order stays; a group level dropped back has already been
  // removed and its column shown.
  if (m.ToMoveColumnIndex == m.Column) return;
  // The place after the target: the highest index whose right edge does not
  // pass the target's right edge (none: before every column).
  const int targetRight = m.ToMoveColumnIndex >= 0 ? Column(m.ToMoveColumnIndex)->RowPlacement().Left +
                                                         Column(m.ToMoveColumnIndex)->RowPlacement().Width
                                                   : -1;
  int target = -1;
  for (int i = 0; i < cols->Count(); ++i) {
    TColumnEh* c = Column(i);
    if (c == dragged) continue;
    // Columns are compared by right edge whatever line they are on, and the highest index that
    // fits is kept; -1 means that none does.
    if (c->RowPlacement().Left + c->RowPlacement().Width <= targetRight) target = std::max(target, i);
  }
  cols->BeginUpdate();
  const auto done = ScopeExit([&] { cols->EndUpdate(); });
  // Line and index change inside one update block, and the right edges were all read before it, so
  // the search saw the old layout.
  dragged->SetInRowLinePos(m.ToMoveInRowLinePos);
  int index;
  // Taking a column out moves the later ones down by one. With three columns, dragging 0 behind 2
  // gives index 2, dragging 2 behind 0 gives 0 + 1 = 1, and no target gives 0.
  if (dragged->Index() < target)
    index = target;
  else
    index = std::min(target + 1, cols->Count() - 1);
  dragged->SetIndex(std::max(0, index));
}
