// Base grid: mouse operations. Selecting cells, sizing a row or a column (an
// inverted line follows the pointer), moving a row or a column (the shared
// marker window shows the drop place; the sizing and moving part, in
// BaseGridSizing.cpp, keeps their state), the timer that scrolls while the
// pointer is held outside the data, hot tracking, the cell press and click
// events, double-click filtering and cancel mode.
#include "controls/BaseGrid.h"

#include "controls/GridDragWindows.h"
#include "controls/InplaceEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Runs the mouse work of the grid around one state, FGridState. MouseDown chooses between sizing,
// moving and selecting, MouseMove and the timer carry the chosen one on, and MouseUp applies it or
// CancelMode drops it. FSizing keeps the positions these steps share, among them the last pointer
// position, which lets the timer scroll while the pointer rests. The button messages wrap this:
// after the inherited handling they look up the cell and raise the cell press and click events,
// for which FMouseDownCell links press and release.
constexpr uintptr_t GridTimerId = 1;
constexpr int GridTimerDefault = 60;

bool IsMoving(TGridStateEh S) { return S == gsRowMovingEh || S == gsColMovingEh; }
bool IsSizingState(TGridStateEh S) { return S == gsRowSizingEh || S == gsColSizingEh; }

}  // namespace

// ---- the grid's timer -------------------------------------------------------------

void TCustomGridEh::SetGridTimer(int Interval) {
  // The interval is remembered even without a window, and zero means that no timer runs. Setting
  // the same timer id again replaces the running timer.
  FGridTimerInterval = Interval;
  if (HandleAllocated()) SetTimer(Handle(), GridTimerId, UINT(Interval));
}

void TCustomGridEh::KillGridTimer() {
  if (FGridTimerInterval == 0) return;
  FGridTimerInterval = 0;
  if (HandleAllocated()) KillTimer(Handle(), GridTimerId);
}

// ---- sizing zones -----------------------------------------------------------------

void TCustomGridEh::CalcSizingState(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos, int& SizingOfs) {
  // At design time rows and columns may always be sized.
  const bool designing = ComponentState().Contains(csDesigning);
  FSizing->CalcZone(X, Y, designing || FOptions.Contains(goColSizingEh), designing || FOptions.Contains(goRowSizingEh),
                    State, Index, SizingPos, SizingOfs);
}

TGridStateEh TCustomGridEh::CheckSizingState(int X, int Y) {
  // During an operation its own state is the answer, wherever the pointer has gone since.
  if (FGridState != gsNormalEh) return FGridState;
  TGridStateEh state = gsNormalEh;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(X, Y, state, index, pos, ofs);
  return state;
}

// ---- the sizing line ----------------------------------------------------------------

void TCustomGridEh::GetDrawSizingLineBound(int& StartPos, int& StopPos) {
  // The line of a row being sized lies across the columns, so its ends come from the horizontal
  // axis; for a column it is the other way round.
  TGridAxisDataEh* a = FGridState == gsRowSizingEh ? FHorzAxis.get() : FVertAxis.get();
  StartPos = a->GridClientStartRaw();
  StopPos = a->GridClientStopRaw();
}

// The line is inverted, so a second call at the same position takes it away. The calls must come
// in pairs around each change of position.
void TCustomGridEh::DrawSizingLine() {
  FSizing->ToggleLine(FGridState);
}

// ---- moving -----------------------------------------------------------------------------

bool TCustomGridEh::EndColumnDrag(int& Origin, int& Destination, TPoint) {
  // Both indexes may change here. MouseUp moves the column only when they still differ afterwards.
  FSizing->AdjustColumnDrop(Origin, Destination);
  return true;
}

void TCustomGridEh::StartColMoving(int ColIndex, int X, int Y) {
  FSizing->StartColumnMove(ColIndex, X, Y);
  // The state is set before DrawMove, which passes it on to choose the marker, and pending
  // painting is done first so that it does not come after the marker.
  FGridState = gsColMovingEh;
  Update();
  DrawMove();
  SetGridTimer(GridTimerDefault);
}

void TCustomGridEh::StartRowDrag(int StartRow, TPoint) {
  // Start and target are the same row at first, so a release without any movement moves nothing.
  FSizing->SetMoveCells(StartRow, StartRow);
  FSizing->SetMoveSide(false);
  FGridState = gsRowMovingEh;
  Update();
  DrawMove();
  SetGridTimer(GridTimerDefault);
}

void TCustomGridEh::MoveAndScroll(int Mouse, int CellHit, TGridAxisDataEh* Axis, int ScrollBar, TPoint MousePt) {
  FSizing->MoveAndScroll(Mouse, CellHit, Axis, ScrollBar, MousePt);
}

void TCustomGridEh::DrawMove() { FSizing->ShowMarker(FGridState, FOptions.Contains(goExtendVertLinesEh)); }

void TCustomGridEh::HideMove() {
  if (TGridMoveLineEh* line = GetMoveLineEh()) line->Hide();
}

// ---- auto-scroll ------------------------------------------------------------------------

void TCustomGridEh::TimedScroll(int Direction) {
  // One cell per tick on each axis, limited to the data cells. MoveAnchorCell then brings the new
  // anchor into view, and that is what scrolls the grid.
  TGridCoord a = FAnchorCell;
  if (Direction & GridScrollLeftEh) a.X = std::max(a.X - 1, FixedColCount());
  if (Direction & GridScrollRightEh) a.X = std::min(a.X + 1, ColCount() - 1);
  if (Direction & GridScrollUpEh) a.Y = std::max(a.Y - 1, FixedRowCount());
  if (Direction & GridScrollDownEh) a.Y = std::min(a.Y + 1, RowCount() - 1);
  // At the edge of the data the anchor stays the same and the tick does nothing.
  if (!(a == FAnchorCell)) MoveAnchorCell(a.X, a.Y, true);
}

namespace {

// The timer's interval while a column is moved with the pointer at P: the
// farther past the fixed or contra boundary, the faster it scrolls.
int GridColumnMovingInterval(const TCustomGridEh& G, int MovePos, TPoint P, int OldLeftCol, Int64 OldLeftPos) {
  TGridAxisDataEh* h = G.HorzAxis();
  if (MovePos < G.FixedColCount()) return GridTimerDefault;
  // D is the distance past the boundary and M its upper limit. With M = 200, up to 11 gives 60 +
  // 300 = 360 ms, 60 gives 60 + 6 = 66 ms and 200 gives 61 ms.
  auto formula = [](int D, int M) {
    D = std::min(D, M);
    const int d = D > 10 ? D - 10 : 1;
    return GridTimerDefault + int(std::trunc(double(M) / double(d) * 1.5));
  };
  // Distances are measured on the screen, since the room between the boundary and the screen's
  // edge limits how far the pointer can go.
  const int fixedScreenX = G.ClientToScreen(TPoint(h->FixedBoundary(), 0)).X;
  const int contraScreenX = G.ClientToScreen(TPoint(h->ContraStart(), 0)).X;
  const int pointerScreenX = G.ClientToScreen(P).X;
  if (P.X < h->FixedBoundary()) return formula(fixedScreenX - pointerScreenX, std::min(fixedScreenX, 200));
  if (P.X > h->ContraStart()) {
    InitApplicationObjects();
    // The room to the right is kept at 1 or more, so that a grid at the edge of the desktop still
    // gets a positive limit.
    const int desktop = Screen->DesktopRect().Right;
    return formula(pointerScreenX - contraScreenX, std::max(1, std::min(desktop - contraScreenX, 200)));
  }
  // The pointer is between the boundaries, yet the last step scrolled forward: the long interval
  // delays the next step.
  if (G.LeftCol() > OldLeftCol || h->RolStartVisPos() > OldLeftPos) return 360;
  return GridTimerDefault;
}

}  // namespace

void TCustomGridEh::WMTimer(TMessage& Message) {
  // Other timer ids belong to the inherited handling.
  if (Message.WParam != GridTimerId) {
    TCustomControlEh::WMTimer(Message);
    return;
  }
  // A tick may still arrive when the operation is over or another one has begun; it must not
  // scroll then.
  if (FGridState != gsSelectingEh && !IsMoving(FGridState)) return;
  // The pointer may be at rest, so the position noted by the last press or move is used.
  const TPoint p = FSizing->TrackPos();
  const TGridCoord c = CalcCoordFromPoint(p.X, p.Y);
  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();
  switch (FGridState) {
    case gsSelectingEh: {
      int dir = 0;
      if (UseRightToLeftAlignment()) {
        // The borders are kept unmirrored while the pointer is not. With a width of 500 and
        // ContraStart at 460, a pointer left of 40 scrolls towards the higher columns.
        const int cw = ClientWidth();
        if (p.X < cw - h->ContraStart())
          dir |= GridScrollRightEh;
        else if (p.X > cw - h->FixedBoundary())
          dir |= GridScrollLeftEh;
      } else {
        if (p.X < h->FixedBoundary()) dir |= GridScrollLeftEh;
        if (p.X > h->ContraStart()) dir |= GridScrollRightEh;
      }
      // Independent of the columns, so a pointer past a corner scrolls both ways in one tick.
      if (p.Y < v->FixedBoundary()) dir |= GridScrollUpEh;
      if (p.Y > v->ContraStart()) dir |= GridScrollDownEh;
      if (dir) TimedScroll(dir);
      break;
    }
    case gsRowMovingEh: MoveAndScroll(p.Y, c.Y, v, SB_VERT, p); break;
    case gsColMovingEh: {
      // Taken before the scroll, since the interval depends on whether this step moved the view.
      const int oldLeft = LeftCol();
      const Int64 oldPos = h->RolStartVisPos();
      MoveAndScroll(p.X, c.X, h, SB_HORZ, p);
      const int interval = GridColumnMovingInterval(*this, FSizing->MovePos(), p, oldLeft, oldPos);
      // Setting the timer restarts its count, so it is left alone while the interval stays the
      // same.
      if (interval != FGridTimerInterval) SetGridTimer(interval);
      break;
    }
    default: break;
  }
}

// ---- cancel mode ----------------------------------------------------------------------------

void TCustomGridEh::CancelMode() {
  switch (FGridState) {
    case gsSelectingEh: KillGridTimer(); break;
    case gsRowSizingEh:
    case gsColSizingEh:
      // Drawn once more to take the line away. The state must still name the sizing here, which is
      // why it is reset last.
      if (FSizing->LineShown()) DrawSizingLine();
      break;
    case gsRowMovingEh:
    case gsColMovingEh:
      HideMove();
      KillGridTimer();
      break;
    default: break;
  }
  FGridState = gsNormalEh;
}

void TCustomGridEh::WMCancelMode(TMessage& Message) {
  TCustomControlEh::WMCancelMode(Message);
  CancelMode();
}

void TCustomGridEh::CMCancelMode(TMessage& Message) {
  // The editor is a window of its own and has to hear of the cancel as well.
  if (TInplaceEdit* editor = FEditorPlace->Editor()) editor->Perform(Message.Msg, Message.WParam, Message.LParam);
  TCustomControlEh::CMCancelMode(Message);
  CancelMode();
}

// ---- the pointer -------------------------------------------------------------------------------

void TCustomGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The edited text goes back to its cell before the press can change the current cell.
  HideEdit();
  FSizing->SetTrackPos(TPoint(X, Y));
  if (!ComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this))) {
    if (!IsPopupWindow()) SetFocus();
    // The focus may not have come here, for instance when another control refused to let it go.
    // The press then starts nothing, and the capture is let go.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  // Kept to tell, should the handler fail, whether this press began an operation.
  const TGridStateEh stateBefore = FGridState;
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
  } else if (Button == mbLeft) {
    // The stored values serve as the start, so whatever CalcSizingState does not set is stored
    // back unchanged.
    int index = FSizing->Index(), pos = FSizing->Pos(), ofs = FSizing->Ofs();
    CalcSizingState(X, Y, FGridState, index, pos, ofs);
    FSizing->SetSizing(index, pos, ofs);
    if (IsSizingState(FGridState)) {
      if (FGridState == gsColSizingEh && UseRightToLeftAlignment()) FSizing->MirrorPos();
      DrawSizingLine();
      return;
    }
    const TGridCoord c = CalcCoordFromPoint(X, Y);
    // Frozen cells count as data here: with 3 fixed columns and 1 frozen, a press in column 2
    // selects, while columns 0 and 1 can only begin a move.
    const bool outside = c.X < FixedColCount() - FrozenColCount() || c.Y < FixedRowCount() - FrozenRowCount() ||
                         c.X >= ColCount() || c.Y >= RowCount() || c.X < 0 || c.Y < 0;
    if (outside) {
      // A press in the fixed columns beside a data row drags the row; the branch after it does the
      // same for columns from the fixed rows.
      if (FOptions.Contains(goRowMovingEh) && c.X >= 0 && c.X < FixedColCount() && c.Y >= FixedRowCount() &&
          c.Y < RowCount()) {
        int from = c.Y, to = c.Y;
        // CheckBeginRowDrag may refuse the drag or change both rows, so they are stored only after
        // it.
        const bool begins = CheckBeginRowDrag(from, to, TPoint(X, Y));
        FSizing->SetMoveCells(from, to);
        if (begins) {
          FSizing->SetMoveSide(false);
          FGridState = gsRowMovingEh;
          Update();
          DrawMove();
          SetGridTimer(GridTimerDefault);
        }
      } else if (FOptions.Contains(goColMovingEh) && c.Y >= 0 && c.Y < FixedRowCount() && c.X >= FixedColCount() &&
                 c.X < ColCount()) {
        int origin = c.X, dest = c.X;
        // Only the origin is passed on; the target follows the pointer from then on.
        if (CheckBeginColumnDrag(origin, dest, TPoint(X, Y))) StartColMoving(origin, X, Y);
      }
    } else if (FOptions.Contains(goEditingEh)) {
      // The first press on a cell makes it current, and a press on the current cell opens the
      // editor.
      if (c == FCurCell) {
        ShowEditor();
      } else {
        // Without range selection an editing grid does not enter the selecting state, so dragging
        // does not extend anything.
        if (FOptions.Contains(goRangeSelectEh)) {
          FGridState = gsSelectingEh;
          SetGridTimer(GridTimerDefault);
        }
        if (Shift.Contains(ssShift))
          MoveAnchorCell(c.X, c.Y, true);
        else
          MoveCurrent(c.X, c.Y, true, true);
      }
      // HideEdit at the top took even an always-shown editor away; this places it again, on the
      // current cell.
      UpdateEdit();
      Click();
    } else {
      // No Click here: MouseUp calls it at the end of the selecting state.
      FGridState = gsSelectingEh;
      SetGridTimer(GridTimerDefault);
      if (Shift.Contains(ssShift))
        MoveAnchorCell(c.X, c.Y, true);
      else
        MoveCurrent(c.X, c.Y, true, true);
    }
  }
  // A failing OnMouseDown ends what this press started (the marker goes, the
  // tracking stops) and goes on to the application's handler.
  auto failed = ScopeExit([&] {
    if (FGridState != stateBefore) CancelMode();
    SetMouseCapture(false);
  });
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
  // Reached only when the handler did not throw; the state begun above then lives on until the
  // release.
  failed.Release();
}

void TCustomGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  // Noted in every state, because WMTimer scrolls by this position.
  FSizing->SetTrackPos(TPoint(X, Y));
  if (IsSizingState(FGridState)) {
    // The first call removes the line at the old position, the second draws it at the new one.
    DrawSizingLine();
    FSizing->FollowPointer(FGridState, X, Y);
    DrawSizingLine();
  } else if (FGridState == gsNormalEh) {
    UpdateHotTackInfo(X, Y);
  } else if (FGridState == gsSelectingEh || IsMoving(FGridState)) {
    TGridCoord c = CalcCoordFromPoint(X, Y);
    bool counts = true;
    if (!ComponentState().Contains(csDesigning)) {
      const int minCol = FixedColCount() - FrozenColCount(), minRow = FixedRowCount() - FrozenRowCount();
      // A cell that shows only in part counts as outside, so that merely touching it does not
      // scroll it into view.
      const int maxCol = std::min(LastFullVisibleCol(), ColCount() - 1);
      const int maxRow = std::min(LastFullVisibleRow(), RowCount() - 1);
      const bool colIn = c.X >= minCol && c.X <= maxCol;
      const bool rowIn = c.Y >= minRow && c.Y <= maxRow;
      // Past the side the column holds still and the row still follows: with the anchor at column
      // 4, row 7 and the pointer beyond the last column on row 9, the anchor goes to column 4, row
      // 9. With both outside nothing moves here and the timer does the work.
      if (!colIn) {
        counts = rowIn;
        c.X = FAnchorCell.X;
      } else if (!rowIn) {
        c.Y = FAnchorCell.Y;
      }
    }
    if (counts) {
      switch (FGridState) {
        case gsSelectingEh:
          if (!(c == FAnchorCell)) MoveAnchorCell(c.X, c.Y, true);
          break;
        case gsRowMovingEh: MoveAndScroll(Y, c.Y, FVertAxis.get(), SB_VERT, TPoint(X, Y)); break;
        case gsColMovingEh: MoveAndScroll(X, c.X, FHorzAxis.get(), SB_HORZ, TPoint(X, Y)); break;
        default: break;
      }
    }
  }
  TCustomControlEh::MouseMove(Shift, X, Y);
}

void TCustomGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Runs on every way out, an exception included, and after the inherited call, so the code called
  // there still sees the operation's state.
  const auto normal = ScopeExit([this] { FGridState = gsNormalEh; });
  switch (FGridState) {
    case gsSelectingEh:
      // Brings the anchor to the point of release, in case no move message came for it.
      MouseMove(Shift, X, Y);
      KillGridTimer();
      UpdateEdit();
      Click();
      break;
    case gsRowSizingEh:
    case gsColSizingEh: {
      // The line is removed at the position where it was drawn; only then may the position be
      // mirrored for the calculation.
      if (FSizing->LineShown()) DrawSizingLine();
      if (FGridState == gsColSizingEh && UseRightToLeftAlignment()) FSizing->MirrorPos();
      TGridAxisDataEh* axis = FGridState == gsColSizingEh ? FHorzAxis.get() : FVertAxis.get();
      const int size = FSizing->SizedLength(axis);
      // A length of 1 or less leaves the row or column as it was.
      if (size > 1) {
        if (FGridState == gsColSizingEh)
          SetColWidths(FSizing->Index(), size);
        else
          SetRowHeights(FSizing->Index(), size);
        UpdateDesigner();
      }
      break;
    }
    case gsRowMovingEh:
    case gsColMovingEh: {
      const bool cols = FGridState == gsColMovingEh;
      // The marker and the timer go first, so that neither is still active while the drop is
      // decided and the cells are moved.
      HideMove();
      KillGridTimer();
      // Copies, because the drop check may change them before the move.
      int from = FSizing->MoveIndex(), to = FSizing->MovePos();
      const bool ok = cols ? EndColumnDrag(from, to, TPoint(X, Y)) : EndRowDrag(from, to, TPoint(X, Y));
      if (ok && from != to) {
        if (cols)
          MoveColumn(from, to);
        else
          MoveRow(from, to);
        UpdateDesigner();
      }
      UpdateEdit();
      break;
    }
    default: UpdateEdit(); break;
  }
  TCustomControlEh::MouseUp(Button, Shift, X, Y);
}

// ---- cursor -------------------------------------------------------------------------------------

void TCustomGridEh::ApplyCursor(TCursor Cursor) {
  if (!HandleAllocated()) return;
  // This is called on every mouse move, so an unchanged cursor is not set again.
  if (FCursorApplied && FAppliedCursor == Cursor) return;
  FCursorApplied = true;
  FAppliedCursor = Cursor;
  InitApplicationObjects();
  if (Cursor == crDefault)
    Handle()->unsetCursor();
  else
    Handle()->setCursor(Screen->Cursors(Cursor));
}

void TCustomGridEh::ApplyCustomCursor(const QCursor& Cursor) {
  if (!HandleAllocated()) return;
  // The next ApplyCursor sets its cursor again.
  FCursorApplied = false;
  Handle()->setCursor(Cursor);
}

void TCustomGridEh::WMSetCursor(TMessage& Message) {
  if (LOWORD(Message.LParam) == HTCLIENT) {
    // During sizing the state alone decides, so the sizing cursor stays when the pointer leaves
    // the narrow zone at the line.
    TGridStateEh state = FGridState;
    if (state == gsNormalEh) {
      int index = 0, pos = 0, ofs = 0;
      // Uses the hit point, which WMMouseMove stores before it sends this message.
      CalcSizingState(FHitTest.X, FHitTest.Y, state, index, pos, ofs);
    }
    if (state == gsRowSizingEh) {
      ApplyCursor(crVSplit);
      return;
    }
    if (state == gsColSizingEh) {
      ApplyCursor(crHSplit);
      return;
    }
  }
  ApplyCursor(Cursor());
  TCustomControlEh::WMSetCursor(Message);
}

void TCustomGridEh::WMMouseMove(TMessage& Message) {
  // The desktop asks for the cursor on every move: the hit point, then the
  // cursor of that point.
  FHitTest = Message.Pos();
  Perform(WM_SETCURSOR, WPARAM(HandleAllocated() ? Handle() : nullptr), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  TCustomControlEh::WMMouseMove(Message);
}

// ---- hot tracking --------------------------------------------------------------------------------

void TCustomGridEh::UpdateHotTackInfo(int X, int Y) {
  if (ComponentState().Contains(csDesigning)) return;
  const TGridCoord c = CalcCoordFromPoint(X, Y);
  // The noted cell may lie beyond the end when rows or columns have gone since, so it is checked
  // before it is invalidated.
  auto inFull = [this](TGridCoord P) { return P.X >= 0 && P.Y >= 0 && P.X < FullColCount() && P.Y < FullRowCount(); };
  if (CanHotTackCell(c.X, c.Y)) {
    if (!(c == FHotTrackCell)) {
      if (inFull(FHotTrackCell)) InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
      FHotTrackCell = c;
      if (c.X >= 0 && c.Y >= 0) InvalidateCell(c.X, c.Y);
    }
  } else if (FHotTrackCell.X >= 0 || FHotTrackCell.Y >= 0) {
    if (inFull(FHotTrackCell)) InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
    FHotTrackCell = GridCoord(-1, -1);
  }
  if (FHotTrackCell.X >= 0 && FHotTrackCell.Y >= 0) {
    const TRect r = CellRect(FHotTrackCell.X, FHotTrackCell.Y);
    FHotTrackInCellPos = TPoint(X - r.Left, Y - r.Top);
  }
  // The new spot is always filled; the old one is replaced only when the cell differs. Movement
  // within one cell thus repaints nothing here.
  SetHotTrackSpotInfo(FNewHotTrackSpot.get(), X, Y);
  if (!HotTrackSpotsEqual(FOldHotTrackSpot.get(), FNewHotTrackSpot.get())) {
    InvalidateSpot(FNewHotTrackSpot.get());
    InvalidateSpot(FOldHotTrackSpot.get());
    FOldHotTrackSpot->Assign(FNewHotTrackSpot.get());
  }
}

void TCustomGridEh::SetHotTrackSpotInfo(TGridHotTrackSpotEh* HTSpot, int X, int Y) {
  if (ComponentState().Contains(csDesigning) || !HTSpot) return;
  const TGridCoord c = CalcCoordFromPoint(X, Y);
  if (!CanHotTackCell(c.X, c.Y)) {
    // A cell that cannot be hot is noted as (-1, -1), which InvalidateSpot passes over.
    HTSpot->SetCol(-1);
    HTSpot->SetRow(-1);
    return;
  }
  HTSpot->SetCol(c.X);
  HTSpot->SetRow(c.Y);
  if (c.X >= 0 && c.Y >= 0) {
    const TRect r = CellRect(c.X, c.Y);
    int inX = X - r.Left, inY = Y - r.Top;
    // CellRect is cut at the fixed boundary, so the part scrolled away is added: 5 from the
    // visible edge with 12 scrolled off makes 17 from the cell's true start.
    if (c.X == LeftCol()) inX += LeftColOffset();
    if (c.Y == TopRow()) inY += FVertAxis->RolStartVisCelOfst();
    HTSpot->SetInCellX(inX);
    HTSpot->SetInCellY(inY);
  }
}

bool TCustomGridEh::HotTrackSpotsEqual(TGridHotTrackSpotEh* OldHTSpot, TGridHotTrackSpotEh* NewHTSpot) {
  return OldHTSpot->Col() == NewHTSpot->Col() && OldHTSpot->Row() == NewHTSpot->Row();
}

void TCustomGridEh::InvalidateSpot(TGridHotTrackSpotEh* HTSpot) {
  if (HTSpot->Col() >= 0 && HTSpot->Row() >= 0 && HTSpot->Col() < FullColCount() && HTSpot->Row() < FullRowCount())
    InvalidateCell(HTSpot->Col(), HTSpot->Row());
}

void TCustomGridEh::CMMouseLeave(TMessage& Message) {
  TCustomControlEh::CMMouseLeave(Message);
  // A leave message that names another control does not concern this grid.
  if (Message.LParam != 0 && Message.LParam != LPARAM(this)) return;
  TPoint p;
  // The position is asked for now, not taken from the last move, which may still lie inside a
  // cell.
  GetCursorPos(p);
  p = ScreenToClient(p);
  UpdateHotTackInfo(p.X, p.Y);
}

// ---- cell press and click events -----------------------------------------------------------------

void TCustomGridEh::CellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                  const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  bool processed = false;
  // The handler sets processed to keep the default action from running.
  if (OnCellMouseDown) OnCellMouseDown(this, Cell, Button, Shift, CellMousePos.X, CellMousePos.Y, processed);
  if (!processed) DefaultCellMouseDown(Cell, Button, Shift, CellMousePos.X, CellMousePos.Y);
}

void TCustomGridEh::CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                   const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  bool processed = false;
  if (OnCellMouseClick) OnCellMouseClick(this, Cell, Button, Shift, CellMousePos.X, CellMousePos.Y, processed);
  if (!processed) DefaultCellMouseClick(Cell, Button, Shift, CellMousePos.X, CellMousePos.Y);
}

bool TCustomGridEh::CheckCellMouseClick(const TMessage& Message) {
  // The pointer may be released left of or above the grid while it is captured, which gives
  // negative coordinates. Sizing and moving do not end in a click.
  return !IsSizingState(FGridState) && !IsMoving(FGridState) && Message.XPos() >= 0 && Message.YPos() >= 0;
}

void TCustomGridEh::CellPressMessage(TMessage& Message, TMouseButton Button) {
  if (TInplaceEdit* editor = FEditorPlace->Editor()) editor->SetClickTime(GetMessageTime());
  const TPoint p = Message.Pos();
  const TGridCoord c = CalcCoordFromPoint(p.X, p.Y);
  // Kept for CellReleaseMessage, which makes a click only of a release over the same cell.
  FMouseDownCell = c;
  if (c.X < 0 && c.Y < 0) {
    FMouseDownCell = GridCoord(-1, -1);
    return;
  }
  const TRect r = CellRect(c.X, c.Y);
  CellMouseDown(c, Button, KeysToShiftState(Message.Keys()), r, p, TPoint(p.X - r.Left, p.Y - r.Top));
}

void TCustomGridEh::CellReleaseMessage(TMessage& Message, TMouseButton Button, bool Double) {
  const TPoint p = Message.Pos();
  const TGridCoord c = CalcCoordFromPoint(p.X, p.Y);
  if (!(c == FMouseDownCell) || c.X < 0 || c.Y < 0) return;
  TShiftState shift = KeysToShiftState(Message.Keys());
  // The click event is the same for both kinds; this mark lets its handler tell a double click
  // from a single one.
  if (Double) shift.Include(ssDouble);
  const TRect r = CellRect(c.X, c.Y);
  CellMouseClick(c, Button, shift, r, p, TPoint(p.X - r.Left, p.Y - r.Top));
}

void TCustomGridEh::WMLButtonDown(TMessage& Message) {
  // The inherited call runs MouseDown first, which may scroll. The cell is looked up after that,
  // from the grid as it then stands.
  TCustomControlEh::WMLButtonDown(Message);
  CellPressMessage(Message, mbLeft);
}

void TCustomGridEh::WMRButtonDown(TMessage& Message) {
  TCustomControlEh::WMRButtonDown(Message);
  CellPressMessage(Message, mbRight);
}

void TCustomGridEh::WMMButtonDown(TMessage& Message) {
  TCustomControlEh::WMMButtonDown(Message);
  CellPressMessage(Message, mbMiddle);
}

void TCustomGridEh::WMLButtonUp(TMessage& Message) {
  // Asked before the inherited call, because MouseUp in there sets the state back to normal and a
  // finished sizing would look like a click.
  const bool allowed = CheckCellMouseClick(Message);
  TCustomControlEh::WMLButtonUp(Message);
  if (allowed) CellReleaseMessage(Message, mbLeft, false);
}

void TCustomGridEh::WMRButtonUp(TMessage& Message) {
  const bool allowed = CheckCellMouseClick(Message);
  TCustomControlEh::WMRButtonUp(Message);
  if (allowed) CellReleaseMessage(Message, mbRight, false);
}

void TCustomGridEh::WMMButtonUp(TMessage& Message) {
  const bool allowed = CheckCellMouseClick(Message);
  TCustomControlEh::WMMButtonUp(Message);
  if (allowed) CellReleaseMessage(Message, mbMiddle, false);
}

void TCustomGridEh::WMLButtonDblClk(TMessage& Message) {
  const bool allowed = CheckCellMouseClick(Message);
  TCustomControlEh::WMLButtonDblClk(Message);
  // No press is noted for a double-click message, so the cell is compared with that of the last
  // noted press.
  if (allowed) CellReleaseMessage(Message, mbLeft, true);
}

void TCustomGridEh::WMRButtonDblClk(TMessage& Message) {
  const bool allowed = CheckCellMouseClick(Message);
  TCustomControlEh::WMRButtonDblClk(Message);
  if (allowed) CellReleaseMessage(Message, mbRight, true);
}

void TCustomGridEh::WMMButtonDblClk(TMessage& Message) {
  const bool allowed = CheckCellMouseClick(Message);
  TCustomControlEh::WMMButtonDblClk(Message);
  if (allowed) CellReleaseMessage(Message, mbMiddle, true);
}

// ---- double clicks ------------------------------------------------------------------------------

bool TCustomGridEh::WMCheckCanSendDoubleClicks(const TMessage& MouseEvent) {
  TMouseButton button = mbLeft;
  if (MouseEvent.Msg == WM_RBUTTONDBLCLK) button = mbRight;
  if (MouseEvent.Msg == WM_MBUTTONDBLCLK) button = mbMiddle;
  TShiftState shift = KeysToShiftState(MouseEvent.Keys());
  const TPoint p = MouseEvent.Pos();
  const TGridCoord c = CalcCoordFromPoint(p.X, p.Y);
  // Outside the cells there is nothing to ask, and the double click goes through.
  if (c.X < 0 || c.Y < 0) return true;
  const TRect r = CellRect(c.X, c.Y);
  return CheckCellCanSendDoubleClicks(c, button, shift, p, TPoint(p.X - r.Left, p.Y - r.Top));
}

void TCustomGridEh::WndProc(TMessage& Message) {
  const UINT m = Message.Msg;
  if ((m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK) &&
      ControlStyle().Contains(csDoubleClicks) && !WMCheckCanSendDoubleClicks(Message)) {
    // This one double click arrives as a plain press.
    SetControlStyle(ControlStyle() - csDoubleClicks);
    // The style comes back when the scope ends, even if the handling throws, so only this one
    // message is affected.
    const auto back = ScopeExit([this] { SetControlStyle(ControlStyle() + csDoubleClicks); });
    TCustomControlEh::WndProc(Message);
    return;
  }
  TCustomControlEh::WndProc(Message);
}
