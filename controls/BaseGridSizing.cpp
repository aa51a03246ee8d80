// Base grid: the sizing and moving of rows and columns by the mouse (the
// zones, the sizing line, the move's drop place and its marker).
#include "controls/BaseGridSizing.h"

#include "controls/BaseGrid.h"
#include "controls/GridCellLength.h"
#include "controls/GridDragWindows.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// The cell line of axis A whose zone of Z pixels holds P: the cell's full
// index and the line's position.
bool GridSizingZoneSearch(TGridAxisDataEh* A, int P, int Z, bool FixedAllowed, int& Index, int& Line) {
  const int back = Z / 2;
  // The zone reaches back pixels before the line and Z - back after it, both ends included: a Z of
  // 7 takes P from L - 3 to L + 4. The first match wins, so where the zones of narrow cells
  // overlap the earlier cell is taken.
  auto match = [&](int L) { return L - back <= P && P <= L + Z - back; };
  const int stop = A->GridClientStopRaw();
  const int contra = A->ContraStart();
  // Fixed lines (all of them, or the frozen part only).
  {
    const int first = FixedAllowed ? 0 : A->FixedCelCount() - A->FrozenCelCount();
    // L starts at the near edge of the first cell searched, and each length moves it to that
    // cell's far edge, so a hit gives the cell before the line.
    int L = FixedAllowed ? A->GridClientStartRaw() : A->FixedBoundary() - A->FrozenLen();
    for (int i = std::max(0, first); i < A->FixedCelCount(); ++i) {
      L += A->FixedCelLensArray()[size_t(i)];
      if (L >= stop) break;
      if (match(L)) {
        Index = i;
        Line = L;
        return true;
      }
    }
  }
  // Rolling lines.
  {
    // The first visible cell may be partly scrolled away, so its start lies before the boundary:
    // with a boundary of 100, an offset of 30 and a length of 80 its line is at 150.
    Int64 L = Int64(A->FixedBoundary()) - A->RolStartVisCelOfst();
    const TExtentsArray& lens = A->RolCelLensArray();
    for (int k = A->RolStartVisCel(); k < A->RolCelCount(); ++k) {
      L += lens[size_t(k)];
      if (L >= contra) break;
      if (match(int(L))) {
        Index = k + A->FixedCelCount();
        Line = int(L);
        return true;
      }
    }
  }
  // The loop above stops at a line equal to contra, so a rolling cell ending exactly there is
  // tested here, and only on its near side: the pixels past contra go to the first contra cell.
  const int rolEnd = A->RolInClientBoundary();
  if (rolEnd == contra && rolEnd - back <= P && P <= rolEnd) {
    Index = A->RolLastVisCel() + A->FixedCelCount();
    Line = rolEnd;
    return true;
  }
  const bool onContraStart = A->ContraCelCount() > 0 && contra <= P && P <= contra + back;
  if (!onContraStart) {
    // A contra cell is sized by the line at its start, so the line after cell i gives cell i + 1,
    // and the far edge of the last one gives nothing.
    int L = contra;
    const TExtentsArray& lens = A->ContraCelLensArray();
    for (int i = 0; i + 1 < A->ContraCelCount(); ++i) {
      L += lens[size_t(i)];
      if (L >= stop) break;
      if (match(L)) {
        Index = A->CelCount() + i + 1;
        Line = L;
        return true;
      }
    }
    return false;
  }
  Index = A->CelCount();
  Line = contra;
  return true;
}

}  // namespace

// ---- the zones ----------------------------------------------------------------------

void TGridSizingEh::CalcZone(int X, int Y, bool ColSizing, bool RowSizing, TGridStateEh& State, int& Index,
                             int& SizingPos, int& SizingOfs) {
  State = gsNormalEh;
  Index = -1;
  if (!RowSizing && !ColSizing) return;
  TGridAxisDataEh* h = FGrid.HorzAxis();
  TGridAxisDataEh* v = FGrid.VertAxis();
  const bool rtl = FGrid.UseRightToLeftAlignment();
  // The search runs in left-to-right coordinates, so in right-to-left mode SizingPos and SizingOfs
  // come out reflected too.
  const int px = rtl ? h->RightToLeftReflect(X) : X;
  const bool fixedCols = FHost.FixedCellsSizable(true);
  const int leftBound = fixedCols ? h->GridClientStartRaw() : h->FixedBoundary() - h->FrozenLen();
  int index = -1, line = 0;
  if (px > leftBound && ColSizing) {
    if (v->GridClientStartRaw() <= Y && Y < v->FixedBoundary() - v->FrozenLen() &&
        GridSizingZoneSearch(h, px, 7, fixedCols, index, line)) {
      State = gsColSizingEh;
      Index = index;
      SizingPos = line;
      SizingOfs = line - px;
    }
    // Returns on a miss as well: past leftBound, row sizing is tried only when columns may not be
    // sized.
    return;
  }
  if (Y > v->FixedBoundary() - v->FrozenLen() && RowSizing && px < h->FixedBoundary() - h->FrozenLen() &&
      GridSizingZoneSearch(v, Y, 5, FHost.FixedCellsSizable(false), index, line)) {
    State = gsRowSizingEh;
    Index = index;
    SizingPos = line;
    SizingOfs = line - Y;
  }
}

// ---- the sizing ---------------------------------------------------------------------

int TGridSizingEh::MirroredX(int X) const { return FGrid.ClientWidth() - X; }

// In right-to-left mode the offset belongs to the mirrored pointer, so it is subtracted: in a
// client width of 400 a pointer at 100 mirrors to 300, a line at 302 gives an offset of 2, and on
// the screen that line is at 98.
void TGridSizingEh::FollowPointer(TGridStateEh State, int X, int Y) {
  if (State == gsRowSizingEh)
    FPos = Y + FOfs;
  else
    FPos = FGrid.UseRightToLeftAlignment() ? X - FOfs : X + FOfs;
}

int TGridSizingEh::SizedLength(TGridAxisDataEh* A) const { return GridCellLengthToLine(A, FIndex, FPos); }

// Works from the position and state ToggleLine kept, not from FPos, so the line is taken away
// where it was drawn even after FollowPointer has moved FPos.
TRect TGridSizingEh::LineRect() const {
  int start = 0, stop = 0;
  FHost.SizingLineSpan(start, stop);
  if (FLineState == gsRowSizingEh) {
    // A row line runs across the grid area, mirrored in right-to-left mode
    // (the line is drawn as the screen shows it).
    if (FGrid.UseRightToLeftAlignment()) return TRect(MirroredX(stop), FLinePos, MirroredX(start), FLinePos + 1);
    return TRect(start, FLinePos, stop, FLinePos + 1);
  }
  return TRect(FLinePos, start, FLinePos + 1, stop);
}

void TGridSizingEh::ToggleLine(TGridStateEh State) {
  // Drawn with the paint (inverting the pixels under it); a second call
  // takes it away again.
  if (FLineShown) {
    FLineShown = false;
    if (FGrid.HandleAllocated()) FGrid.InvalidateRect(LineRect());
    return;
  }
  FLineShown = true;
  FLineState = State;
  FLinePos = FPos;
  if (FGrid.HandleAllocated()) FGrid.InvalidateRect(LineRect());
}

// ---- the move -----------------------------------------------------------------------

void TGridSizingEh::StartColumnMove(int ColIndex, int X, int Y) {
  FMoveIndex = ColIndex;
  const TGridCoord c = FGrid.CalcCoordFromPoint(X, Y);
  FMovePos = c.X;
  if (c.X == -1 && X > FGrid.HorzAxis()->RolInClientBoundary())
    FMovePos = FGrid.ColCount() - 1;
  else if (c.X < FGrid.LeftCol())
    FMovePos = FGrid.LeftCol();
  // Needs at least one rolling column: std::clamp requires that its lower bound not exceed the
  // upper.
  FMovePos = std::clamp(FMovePos, FGrid.FixedColCount(), FGrid.ColCount() - 1);
  FMovePosRightSite = FMoveIndex < FMovePos;
}

void TGridSizingEh::MoveAndScroll(int Mouse, int CellHit, TGridAxisDataEh* Axis, int ScrollBar, TPoint MousePt) {
  const bool horz = Axis == FGrid.HorzAxis();
  const bool rtl = FGrid.UseRightToLeftAlignment();
  if (horz && rtl) Mouse = Axis->RightToLeftReflect(Mouse);
  const int fixed = Axis->FixedCelCount(), count = Axis->CelCount();
  const int firstRol = fixed, lastCel = count - 1;
  // Nothing to do before an unscrolled first cell, or past the last one.
  if (Axis->RolStartVisPos() == 0 && FMovePos == firstRol && Mouse < Axis->FixedBoundary()) return;
  if (FMovePos == lastCel && Mouse >= Axis->ContraStart()) return;

  bool side;
  if (Mouse < Axis->FixedBoundary()) {
    if (FMovePos > firstRol || Axis->RolStartVisCelOfst() > 0) {
      FGrid.ScrollBarMessage(ScrollBar, SB_LINEUP, 0, false);
      FGrid.Update();
    }
    // Read after the scroll, so the drop cell is the first one visible now.
    CellHit = Axis->StartVisCel();
    side = false;
  } else if (Mouse < Axis->ContraStart() && Mouse < Axis->GridClientStopRaw()) {
    if (CellHit == -1 && Mouse > Axis->RolInClientBoundary())
      CellHit = lastCel;
    else if (CellHit < 0)
      CellHit = FMovePos;
    CellHit = std::clamp(CellHit, firstRol, lastCel);
    // The drop falls after a cell on the way forward, unless the pointer is
    // in the first half of a column: then before it.
    side = CellHit > FMoveIndex;
    if (side && horz) {
      // With a column at 100 and 200 wide, a pointer at 150 drops before it and one at 250 after
      // it.
      const TRect r = FGrid.CellRect(CellHit, 0);
      const int l = rtl ? Axis->RightToLeftReflect(r.Right) : r.Left;
      const int w = r.Width();
      if (w > 0 && Mouse < l + w / 2) side = false;
    }
  } else {
    const int lastFull = Axis->RolLastFullVisCel() + fixed;
    // Scrolls only once the drop cell is already the last full one: with 9 as that cell and a drop
    // at 7, this call moves the drop to 9 and a later one scrolls.
    if (FMovePos == lastFull && FMovePos != lastCel) {
      FGrid.ScrollBarMessage(ScrollBar, SB_LINEDOWN, 0, false);
      FGrid.Update();
    }
    CellHit = std::clamp(Axis->RolLastFullVisCel() + fixed, firstRol, lastCel);
    side = CellHit > FMoveIndex;
  }
  if (CellHit == FMovePos && side == FMovePosRightSite) return;
  // The host gets both indexes by reference and may change them. When it refuses, the earlier drop
  // cell and side stay and the marker shows there.
  if (FHost.MoveDropAccepted(horz, FMoveIndex, CellHit, MousePt)) {
    FMovePos = CellHit;
    FMovePosRightSite = side;
  }
  FHost.ShowMoveMarker();
}

void TGridSizingEh::ShowMarker(TGridStateEh State, bool ExtendVertLines) {
  TGridMoveLineEh* line = GetMoveLineEh();
  if (!line || !FGrid.HandleAllocated()) return;
  TGridAxisDataEh* h = FGrid.HorzAxis();
  TGridAxisDataEh* v = FGrid.VertAxis();
  TPoint pt;
  int size = 0;
  bool vert = true;
  if (State == gsRowMovingEh) {
    const TRect r = FGrid.CellRect(0, FMovePos);
    // A row's side comes from the indexes, not FMovePosRightSite: row 2 moved to 5 is marked below
    // 5.
    const bool down = FMovePos > FMoveIndex;
    pt = TPoint(h->GridClientStartRaw(), down ? r.Bottom : r.Top);
    size = h->GridClientLen();
    vert = false;
  } else {
    const TRect r = FGrid.CellRect(FMovePos, 0);
    const bool rtl = FGrid.UseRightToLeftAlignment();
    int x;
    if (FMovePosRightSite)
      x = rtl ? r.Left : r.Right;
    else
      x = rtl ? r.Right : r.Left - 1;
    pt = TPoint(x, v->GridClientStartRaw());
    size = ExtendVertLines ? v->RolInClientBoundary() - v->GridClientStartRaw() : v->GridClientLen();
  }
  // MoveToFor gets neither direction nor size, so a hidden marker or one of the other direction
  // must be started anew.
  if (line->Visible() && line->IsVert() == vert)
    line->MoveToFor(&FGrid, pt);
  else
    line->StartShow(&FGrid, pt, vert, size, &FGrid);
}
