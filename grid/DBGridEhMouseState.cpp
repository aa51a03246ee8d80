// The steps of one mouse operation on a data grid: the start of a press, a
// pressed title followed by the mouse and its release, the moves that follow
// the data cells, the indicator and the column selection, the end of the
// tracking, live and frozen column sizing, the cancel and the hot edit
// button (grid/DBGridEhMouseState.h).
#include "grid/DBGridEhMouseState.h"

#include "controls/GridCellLength.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/GridConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// How far the mouse must travel from a pressed title before it drags the
// column instead of clicking it.
constexpr int TitleDragThreshold = 3;

}  // namespace

// Reading the flag also clears it, so one press on a selected cell can be taken once: a second
// call returns false until PressSelectedCell runs again.
bool TDBGridMouseStateEh::ReleaseSelectedCell() {
  if (!FSelectedCellPressed) return false;
  FSelectedCellPressed = false;
  return true;
}

// Both key sets start from the same Shift, but ssLeft is added to the start set alone; FMouseShift
// is then overwritten by each FollowData. The raw pressed column and the tracking flags are not
// reset here: StopTracking and StopMouseTracking clear those.
void TDBGridMouseStateEh::BeginPress(TShiftState Shift, bool LeftButton) {
  FStartShiftState = Shift;
  if (LeftButton) FStartShiftState.Include(ssLeft);
  FMouseShift = Shift;
  FSelectedCellPressed = false;
  FColDragAllowed = false;
  FPressedDataCol = -1;
}

void TDBGridMouseStateEh::PressTitle(int ACol, int DataCol, TPoint Pos, bool ShowPressed) {
  FTracking = true;
  FPressedCol = ACol;
  FPressedDataCol = DataCol;
  FPressedPos = Pos;
  if (ShowPressed) FPressed = true;
}

void TDBGridMouseStateEh::TrackButton(int X, int Y) {
  TCustomDBGridEh& g = FGrid;
  const TGridCoord c = g.MouseCoord(X, Y);
  const bool inClient = X >= 0 && Y >= 0 && X < g.ClientWidth() && Y < g.ClientHeight();
  bool over = false;
  // An indicator press counts as over in row 0 alone, whereas a column's title may span several
  // rows.
  if (FPressedCol >= 0 && FPressedCol < g.IndicatorOffset()) {
    // The indicator's title cell.
    over = inClient && c.X == FPressedCol && c.Y == 0;
  } else {
    // On another column than the pressed one col stays null, which makes the test below false
    // before TitleLeafRect is asked. With multi-level titles just the leaf part counts: for a cell
    // from 0 to 60 and a leaf height of 21 the leaf starts at 60 - 21 + 1 = 40, so the mouse at Y
    // 39, on a strip above it, shows the title released.
    TColumnEh* col = c.X == FPressedCol ? g.VisibleColumn(g.RawToDataColumn(c.X)) : nullptr;
    over = inClient && c.Y >= 0 && c.Y < g.GetTitleRows() && col &&
           g.TitleLeafRect(col, g.CellRect(c.X, c.Y)).Contains(TPoint(X, Y));
  }
  // Most moves change nothing; leaving here avoids repainting the title rows on each of them.
  if (over == FPressed) return;
  FPressed = over;
  for (int r = 0; r < g.TopDataOffset(); ++r) g.InvalidateRow(r);
}

void TDBGridMouseStateEh::FollowTitle(int X, int Y) {
  TCustomDBGridEh& g = FGrid;
  if (FPressedCol < g.IndicatorOffset()) {
    // The indicator's title cell, pressed as a button.
    TrackButton(X, Y);
    return;
  }
  const TPoint down = FPressedPos;
  // Travel on either axis is enough, and it must exceed the threshold: from a press at (100, 10)
  // the mouse at (103, 10) still tracks the button, at (104, 10) it starts the drag. Both the base
  // grid's option and the data grid's must allow moving columns.
  if (g.TCustomGridEh::Options().Contains(goColMovingEh) && g.OptionsEh().Contains(dghColumnMove) &&
      (std::abs(X - down.X) > TitleDragThreshold || std::abs(Y - down.Y) > TitleDragThreshold)) {
    // The press becomes a column drag.
    const int pressed = FPressedCol;
    // StopTracking resets FPressedCol to -1 during a title press, so the column was copied first
    // for StartColumnDrag.
    StopTracking();
    g.SetMouseCapture(true);
    g.Canvas()->Pen()->SetColor(clSilver);
    const TValueRestorer allowed(FColDragAllowed, true);
    FHost.StartColumnDrag(pressed, down);
  } else {
    TrackButton(X, Y);
  }
}

void TDBGridMouseStateEh::FollowData(TShiftState Shift, int X, int Y) {
  TCustomDBGridEh& g = FGrid;
  TAxisGridDataLinkEh* link = g.DataLink();
  const TRect data = g.DataRect();
  // The empty check also guards the clamps below: std::clamp needs a low bound that is not above
  // the high one.
  if (link->Active() && !data.IsEmpty()) {
    const int cx = std::clamp(X, data.Left, data.Right - 1);
    const int cy = std::clamp(Y, data.Top, data.Bottom - 1);
    // The cell is looked up at the clamped point, while the row and column tests below use the
    // real one. With data rows from 40 to 240 a mouse at Y 300 finds the cell at 239, yet the
    // record does not move here; TimerScroll takes over.
    const TGridCoord c = g.MouseCoord(cx, cy);
    const bool rect = g.DBGridEhState() == dgsRectSelecting;
    if (Y >= data.Top && Y < data.Bottom && c.Y >= g.TopDataOffset() &&
        c.Y - g.TopDataOffset() != g.CurrentDataRowNum()) {
      const bool select = Shift.Contains(ssLeft) && !(TPoint(X, Y) == FHost.DownMousePos());
      // The distance is in rows from the current record: grid row 5 with two title rows is data
      // row 3, so from data row 1 the step is +2, and a negative step goes up.
      g.DoSelection(select, c.Y - g.TopDataOffset() - g.CurrentDataRowNum(), false, !rect);
    }
    // FDataTracking is not set by an indicator press, so such a press moves through records but
    // leaves the current column alone.
    if (FDataTracking && X >= data.Left && X < data.Right && c.X >= g.IndicatorOffset() && c.X != g.Col()) {
      TColumnEh* column = g.VisibleColumn(g.RawToDataColumn(c.X));
      if (column) {
        g.MoveCol(column->Index(), c.X > g.Col() ? 1 : -1, g.CanSelectType(gstRectangle));
        if (rect) {
          // The bookmark is read after DoSelection has had its turn with the record, so the
          // rectangle's corner goes to the record that is current now.
          if (TDataSet* ds = FGrid.DataLink()->DataSet()) FSelection.DragRectTo(column->Index(), ds->Bookmark());
        }
      }
    }
  }
  // Noted after the comparison with DownMousePos above; noted earlier, the two points would be
  // equal and no move would select.
  FHost.NoteDownMousePoint(TPoint(X, Y));
  FMouseShift = Shift;
  if (!data.Contains(TPoint(X, Y)))
    g.TimerScroll();
  else
    g.StopTimer();
}

void TDBGridMouseStateEh::FollowColumns(int X, int Y) {
  TCustomDBGridEh& g = FGrid;
  const TRect data = g.DataRect();
  const TGridCoord c = g.MouseCoord(X, Y);
  // Y is not tested: the column selection keeps extending while the mouse is above or below the
  // data, and scrolls once it leaves at the left or right.
  if (X >= data.Left && X < data.Right && c.X >= g.IndicatorOffset()) {
    if (TColumnEh* column = g.VisibleColumn(g.RawToDataColumn(c.X))) FSelection.DragColumnsTo(column);
  } else {
    FHost.NoteDownMousePoint(TPoint(X, Y));
    g.TimerScroll();
  }
}

bool TDBGridMouseStateEh::FollowLiveSizing(TShiftState Shift, int X, int Y) {
  TCustomDBGridEh& g = FGrid;
  // FLiveColSizing is also set for a live frozen sizing, so the grid's state must confirm that the
  // base grid is sizing a column.
  if (!FLiveColSizing || g.GridState() != gsColSizingEh) return false;
  // The base grid follows the border (its line stays away); the column
  // takes the width at once.
  FHost.InheritedMouseMove(Shift, X, Y);
  const int index = FHost.SizingIndex();
  // Read after the inherited move, which lets the base grid bring the border's position up to
  // date.
  const int width = GridCellLengthToLine(g.HorzAxis(), index, FHost.SizingPos());
  TColumnEh* column = index >= g.IndicatorOffset() ? g.VisibleColumn(g.RawToDataColumn(index)) : nullptr;
  if (!column) return true;
  // Example: with a boundary of 400, 6 columns and index 2, the border must stay below 400 + 2 - 6
  // = 396. Past that the move is still consumed, but the width stays as it was.
  const bool fitted = g.AutoFitColWidths() && !g.ComponentState().Contains(csDesigning);
  // Every column right of it keeps at least one pixel.
  if (fitted && !(FHost.SizingPos() < g.HorzAxis()->RolInClientBoundary() + index - g.ColCount())) return true;
  // Kept for the way back: the new width has to be set before its effect on the other columns can
  // be checked.
  const int previous = g.ColWidths(index);
  g.SetColWidths(index, std::max(1, width));
  if (fitted) {
    // The fitted columns share what is left: none may be squeezed out.
    for (int c = 0; c < g.VisibleColumnCount(); ++c)
      if (g.VisibleColumn(c)->Width() < 1) {
        g.SetColWidths(index, previous);
        break;
      }
  }
  return true;
}

void TDBGridMouseStateEh::StopTracking() {
  TCustomDBGridEh& g = FGrid;
  FTracking = false;
  // Without a title press just the tracking flag falls; the grid's state and the pressed fields
  // belong to another operation and stay.
  if (g.DBGridEhState() != dgsTitleDown) return;
  const int col = FPressedCol;
  FHost.SetDBGridEhState(dgsNormal);
  FPressed = false;
  FPressedCol = -1;
  FPressedDataCol = -1;
  // The raw column is checked against the present column count before its title cells are
  // repainted.
  if (col >= 0 && col < g.ColCount())
    for (int r = 0; r < g.TopDataOffset(); ++r) g.InvalidateCell(col, r);
}

void TDBGridMouseStateEh::StopMouseTracking() {
  TCustomDBGridEh& g = FGrid;
  // Worked out before the flags are cleared and the state changes, since both tell whether this
  // press may have used the scrolling timer.
  const bool timer = FIndicatorPressed || FDataTracking || DBGridEhSelectingState(g.DBGridEhState());
  FIndicatorPressed = false;
  FDataTracking = false;
  FTracking = false;
  if (g.DBGridEhState() == dgsTitleDown) {
    // A point outside the client area is over no title, so a title still shown pressed is released
    // and repainted before StopTracking forgets it.
    TrackButton(-1, -1);
    StopTracking();
  }
  if (timer || g.TimerActive()) g.StopTimer();
  if (DBGridEhSelectingState(g.DBGridEhState())) FHost.SetDBGridEhState(dgsNormal);
  g.SetMouseCapture(false);
}

void TDBGridMouseStateEh::TitleButtonReleased(int ACol, TShiftState Shift) {
  TCustomDBGridEh& g = FGrid;
  TColumnEh* col = g.VisibleColumn(g.RawToDataColumn(ACol));
  if (!col) return;
  FHost.TitleClicked(col);
  if (!g.OptionsEh().Contains(dghAutoSortMarking)) return;
  const bool ctrl = Shift.Contains(ssCtrl) && g.OptionsEh().Contains(dghMultiSortMarking);
  // Raised after the click events but before the marker steps, so a column that cannot be sorted
  // keeps its marker.
  if (!g.Center()->ColumnValueTypeIsComparable(&g, col)) RaiseMsg<Exception>(SSortingNotPossible);
  FHost.SetSortMarking(ctrl);
  col->Title()->SetNextSortMarkerValue(ctrl);
  g.InvalidateTitle();
  // With Ctrl the markers of several columns can be stepped first; the change is not announced
  // here.
  if (!ctrl) g.DoSortMarkingChanged();
}

// No raw title column is involved, hence -1; the box is known by its data column, which
// ReleasePanelBox leaves in place.
void TDBGridMouseStateEh::PressPanelBox(int DataCol, TPoint Pos) {
  FTracking = true;
  FPressed = true;
  FPressedCol = -1;
  FPressedDataCol = DataCol;
  FPressedPos = Pos;
}

void TDBGridMouseStateEh::ReleasePanelBox() {
  FTracking = false;
  FPressed = false;
}

void TDBGridMouseStateEh::StartFrozenSizing(int Index, int Pos, int Ofs, bool Live) {
  FFrozenSizing.Index = Index;
  FFrozenSizing.Pos = Pos;
  FFrozenSizing.Ofs = Ofs;
  FLiveColSizing = Live;
  if (!FLiveColSizing) FHost.DrawSizingLineEx(0, FGrid.DataRect().Bottom);
}

void TDBGridMouseStateEh::MoveFrozenSizing(int X) {
  TCustomDBGridEh& g = FGrid;
  if (FLiveColSizing) {
    // Right to left, X is measured from the right edge: with a client width of 500, X 180 and Ofs
    // 3 the border is at 320 + 3 = 323.
    FFrozenSizing.Pos = FFrozenSizing.Ofs + (g.UseRightToLeftAlignment() ? g.ClientWidth() - X : X);
    g.SetColWidths(FFrozenSizing.Index,
                   std::max(1, GridCellLengthToLine(g.HorzAxis(), FFrozenSizing.Index, FFrozenSizing.Pos)));
  } else {
    // The calls work as a pair: the first takes the line away at its old place, the second shows
    // it at the new Pos. An odd number of calls would leave the line in the wrong state.
    FHost.DrawSizingLineEx(0, g.DataRect().Bottom);
    FFrozenSizing.Pos = FFrozenSizing.Ofs + (g.UseRightToLeftAlignment() ? g.ClientWidth() - X : X);
    FHost.DrawSizingLineEx(0, g.DataRect().Bottom);
  }
}

void TDBGridMouseStateEh::EndFrozenSizing() {
  TCustomDBGridEh& g = FGrid;
  if (!FLiveColSizing) {
    FHost.DrawSizingLineEx(0, g.DataRect().Bottom);
    const int width = GridCellLengthToLine(g.HorzAxis(), FFrozenSizing.Index, FFrozenSizing.Pos);
    // A width of 1 or less is dropped and the column keeps its old one; a live sizing has already
    // set its width while moving.
    if (FFrozenSizing.Index >= g.IndicatorOffset() && width > 1) g.SetColWidths(FFrozenSizing.Index, width);
  }
  FLiveColSizing = false;
  FFrozenSizing.Index = -1;
}

void TDBGridMouseStateEh::ToggleFrozenSizingLine(int, int VertLen) {
  // The line is state of the grid, drawn by the paint pass (inverting the
  // pixels under it); the same call again takes it away.
  TCustomDBGridEh& g = FGrid;
  // Uses LinePos, the place where the line was shown, not Pos, which may have moved since;
  // otherwise the wrong strip would be repainted.
  const int pos = g.UseRightToLeftAlignment() ? g.ClientWidth() - FFrozenSizing.LinePos : FFrozenSizing.LinePos;
  if (FFrozenSizing.LineShown) {
    FFrozenSizing.LineShown = false;
    if (g.HandleAllocated()) g.TCustomControlEh::InvalidateRect(TRect(pos, 0, pos + 1, FFrozenSizing.LineLen));
    return;
  }
  FFrozenSizing.LineShown = true;
  FFrozenSizing.LinePos = FFrozenSizing.Pos;
  FFrozenSizing.LineLen = std::max(VertLen, 0);
  const int at = g.UseRightToLeftAlignment() ? g.ClientWidth() - FFrozenSizing.LinePos : FFrozenSizing.LinePos;
  if (g.HandleAllocated()) g.TCustomControlEh::InvalidateRect(TRect(at, 0, at + 1, FFrozenSizing.LineLen));
}

void TDBGridMouseStateEh::PaintFrozenSizingLine() {
  if (!FFrozenSizing.LineShown) return;
  TCustomDBGridEh& g = FGrid;
  const int at = g.UseRightToLeftAlignment() ? g.ClientWidth() - FFrozenSizing.LinePos : FFrozenSizing.LinePos;
  const TRect r(at, 0, at + 1, FFrozenSizing.LineLen);
  TCanvasPainter painter(FGrid.PaintCanvasForLook());
  if (!painter) return;
  painter->save();
  // The mode is set between save and restore so that later drawing in the same paint pass does not
  // inherit it.
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter->fillRect(r.ToQRect(), ToQColor(clWindow));
  painter->restore();
}

void TDBGridMouseStateEh::Cancel() {
  // LineShown is tested because the call toggles: with no line up it would show one. The zero
  // lengths do no harm, as hiding uses the stored LineLen.
  if (FGrid.DBGridEhState() == dgsColSizing && !FLiveColSizing && FFrozenSizing.LineShown) FHost.DrawSizingLineEx(0, 0);
  FLiveColSizing = false;
  FSelectedCellPressed = false;
}

void TDBGridMouseStateEh::SetHotTrackEditButton(int Button, int HotCol, int HotRow, bool InGrid) {
  // Compares the button alone: the same button number in another hot cell causes no repaint here.
  if (Button == FHotTrackEditButton) return;
  FHotTrackEditButton = Button;
  if (InGrid) FGrid.InvalidateCell(HotCol, HotRow);
}
