/*
 * Turns the cell lengths of one grid direction into offsets, scroll limits and visible cell
 * indexes. A change to the rolling cells only marks the offset table stale;
 * CheckUpdateRolCelPosArr, which the readers call, rebuilds it, recomputes the visible cells and
 * tells the host. Changes are stored before the host is notified, so a host that reads the axis
 * inside a callback sees the new values. The boundaries come from outside and are used as last
 * set.
 */
#include "controls/GridAxis.h"

#include "controls/ControlsConsts.h"
#include "controls/ValueFunctions.h"

#include <algorithm>

TGridRect GridRect(TGridCoord Coord1, TGridCoord Coord2) {
  TGridRect r;
  r.Left = std::min(Coord1.X, Coord2.X);
  r.Right = std::max(Coord1.X, Coord2.X);
  r.Top = std::min(Coord1.Y, Coord2.Y);
  r.Bottom = std::max(Coord1.Y, Coord2.Y);
  return r;
}

// Moving index 0 to 2 in 10, 20, 30, 40 gives 20, 30, 10, 40. An empty array is left alone
// whatever the indexes are.
void ArrayMove(TExtentsArray& Extents, int FromIndex, int ToIndex) {
  if (Extents.empty()) return;
  const int n = int(Extents.size());
  if (FromIndex < 0 || FromIndex >= n) ListIndexError(FromIndex);
  if (ToIndex < 0 || ToIndex >= n) ListIndexError(ToIndex);
  if (FromIndex == ToIndex) return;
  const int v = Extents[size_t(FromIndex)];
  // The ranges overlap, so the copy direction matters: a shift to the left runs forwards and a
  // shift to the right runs backwards, or elements would be overwritten before they are moved.
  if (FromIndex < ToIndex)
    std::move(Extents.begin() + FromIndex + 1, Extents.begin() + ToIndex + 1, Extents.begin() + FromIndex);
  else
    std::move_backward(Extents.begin() + ToIndex, Extents.begin() + FromIndex, Extents.begin() + FromIndex + 1);
  Extents[size_t(ToIndex)] = v;
}

void FillArray(TExtentsArray& Arr, int Pos, int Count, int Value) {
  if (Count <= 0) return;
  if (Pos < 0 || size_t(Pos) + size_t(Count) > Arr.size()) ListIndexError(Pos + Count - 1);
  std::fill(Arr.begin() + Pos, Arr.begin() + Pos + Count, Value);
}

// With offsets 0, 10, 30 the target 15 gives cell 1, offset 5; 45 gives cell 2, offset 15; -3
// gives cell 0, offset -3. No cells give -1. Zero-length cells share an offset with their
// neighbour, and an exact hit may then return either of them.
void BinarySearch(const TPositionsArray& Poses, Int64 TargetPos, int& ACol, int& AColOffset) {
  const int n = int(Poses.size());
  if (n == 0) {
    ACol = -1;
    AColOffset = 0;
    return;
  }
  if (TargetPos <= Poses[0]) {
    ACol = 0;
    AColOffset = int(TargetPos - Poses[0]);
    return;
  }
  if (TargetPos >= Poses[size_t(n - 1)]) {
    ACol = n - 1;
    AColOffset = int(TargetPos - Poses[size_t(n - 1)]);
    return;
  }
  // The target now lies strictly between the first and last offsets. The loop keeps it above the
  // offset at lo and below the one at hi.
  int lo = 0, hi = n - 1, i = hi / 2;
  for (;;) {
    int next;
    if (TargetPos < Poses[size_t(i)]) {
      next = (i + lo) / 2;
      hi = i;
    } else if (Poses[size_t(i)] == TargetPos) {
      ACol = i;
      AColOffset = 0;
      return;
    } else {
      next = (i + hi) / 2;
      lo = i;
    }
    // The midpoint stops moving only when hi is i + 1, which leaves i as the last cell starting
    // before the target.
    if (next == i) break;
    i = next;
  }
  ACol = i;
  AColOffset = int(TargetPos - Poses[size_t(i)]);
}

// A null axis equals nothing, not even another null. The split into areas is not compared: one
// fixed and three rolling cells can match two fixed and two rolling.
bool CompareAxisSize(const TGridAxisDataEh* Ax1, const TGridAxisDataEh* Ax2) {
  if (!Ax1 || !Ax2) return false;
  if (Ax1->FullCelCount() != Ax2->FullCelCount()) return false;
  for (int i = 0; i < Ax1->FullCelCount(); ++i)
    if (Ax1->CelLens(i) != Ax2->CelLens(i)) return false;
  return true;
}

// ---- TGridAxisDataEh ------------------------------------------------------

TGridAxisDataEh::TGridAxisDataEh(IGridAxisHostEh* AGrid) : FGrid(AGrid) {}

int TGridAxisDataEh::FixedCelLens(int Index) const {
  if (Index < 0 || Index >= int(FFixedCelLens.size())) ListIndexError(Index);
  return FFixedCelLens[size_t(Index)];
}

int TGridAxisDataEh::RolCelLens(int Index) const {
  CheckRolIndex(Index);
  return FRolCelLens[size_t(Index)];
}

int TGridAxisDataEh::ContraCelLens(int Index) const {
  if (Index < 0 || Index >= FContraCelCount) ListIndexError(Index);
  return FContraCelLens[size_t(Index)];
}

void TGridAxisDataEh::CheckRolIndex(int Index) const {
  if (Index < 0 || Index >= FRolCelCount) ListIndexError(Index);
}

// With 2 fixed, 5 rolling and 1 contra cell, index 4 is rolling cell 2 and index 7 is contra cell
// 0. A negative index falls to FixedCelLens, which raises the error.
int TGridAxisDataEh::CelLens(int Index) const {
  if (Index < FFixedCelCount) return FixedCelLens(Index);
  if (Index < CelCount()) return FRolCelLens[size_t(Index - FFixedCelCount)];
  return ContraCelLens(Index - CelCount());
}

void TGridAxisDataEh::SetCelLens(int Index, int Value) {
  if (Index < 0) ListIndexError(Index);
  if (Index < FFixedCelCount)
    SetFixedCelLens(Index, Value);
  else if (Index < CelCount())
    SetRolCelLens(Index - FFixedCelCount, Value);
  else
    SetContraCelLens(Index - CelCount(), Value);
}

void TGridAxisDataEh::SetFixedCelLens(int Index, int Value) {
  const int old = FixedCelLens(Index);
  if (old == Value) return;
  FFixedCelLens[size_t(Index)] = Value;
  if (FGrid) FGrid->CelLenChanged(this, Index, old);
}

void TGridAxisDataEh::SetRolCelLens(int Index, int Value) {
  const int old = RolCelLens(Index);
  if (old == Value) return;
  FRolCelLens[size_t(Index)] = Value;
  // Set before the host is called, so that offsets it asks for in the callback are rebuilt.
  FRolLocCelPosArrObsolete = true;
  if (FGrid) {
    // The host is given full indexes, hence the added fixed count.
    FGrid->CelLenChanged(this, Index + FFixedCelCount, old);
    FGrid->CellCountChanged();
  }
}

void TGridAxisDataEh::SetContraCelLens(int Index, int Value) {
  const int old = ContraCelLens(Index);
  if (old == Value) return;
  FContraCelLens[size_t(Index)] = Value;
  if (FGrid) FGrid->CelLenChanged(this, Index + CelCount(), old);
}

Int64 TGridAxisDataEh::RolLocCelPosArr(int Index) {
  CheckRolIndex(Index);
  CheckUpdateRolCelPosArr();
  return FRolLocCelPosArr[size_t(Index)];
}

// Cells that remain keep their lengths; NewLen goes only to added ones. Unlike the other count
// setters this does not notify the host.
void TGridAxisDataEh::SetFixedCelCountAndLens(int Value, int NewLen) {
  if (Value < 0) RaiseMsg<Exception>(SCountTooSmall, QStringLiteral("FixedCelCount"), 0);
  const size_t old = FFixedCelLens.size();
  FFixedCelLens.resize(size_t(Value));
  for (size_t i = old; i < FFixedCelLens.size(); ++i) FFixedCelLens[i] = NewLen;
  FFixedCelCount = Value;
}

void TGridAxisDataEh::SetRolCelCount(int Value) {
  if (Value == FRolCelCount) return;
  // An axis starts with no rolling cells, but this setter cannot return it to none; DeleteRolCels
  // has no such check of its own.
  if (Value < 1) RaiseMsg<Exception>(SCountTooSmall, QStringLiteral("RolCelCount"), 1);
  if (Value > FRolCelCount)
    InsertRolCels(FRolCelCount, Value - FRolCelCount);
  else
    DeleteRolCels(Value, FRolCelCount - Value);
}

void TGridAxisDataEh::InsertRolCels(int Pos, int Count) {
  ArrayInsertRange(FRolCelLens, Pos, Count);
  FillArray(FRolCelLens, Pos, Count, FDefaultCelLen);
  // Only the size is corrected here; the offsets themselves stay out of date until the rebuild.
  FRolLocCelPosArr.resize(FRolCelLens.size());
  FRolCelCount = int(FRolCelLens.size());
  FRolLocCelPosArrObsolete = true;
  if (FGrid) FGrid->CellCountChanged();
}

void TGridAxisDataEh::DeleteRolCels(int Pos, int Count) {
  ArrayDeleteRange(FRolCelLens, Pos, Count);
  FRolLocCelPosArr.resize(FRolCelLens.size());
  FRolCelCount = int(FRolCelLens.size());
  FRolLocCelPosArrObsolete = true;
  if (FGrid) FGrid->CellCountChanged();
}

void TGridAxisDataEh::SetContraCelCount(int Value) {
  if (Value == FContraCelCount) return;
  if (Value < 0) RaiseMsg<Exception>(SCountTooSmall, QStringLiteral("ContraCelCount"), 0);
  const size_t old = FContraCelLens.size();
  FContraCelLens.resize(size_t(Value));
  for (size_t i = old; i < FContraCelLens.size(); ++i) FContraCelLens[i] = FDefaultCelLen;
  FContraCelCount = Value;
  if (FGrid) {
    FGrid->CellCountChanged();
    FGrid->UpdateBoundaries();
  }
}

// Asks the host to bring its axes up to date first, so a call made from within CheckUpdateAxises
// would enter it again; the raw getters avoid that.
int TGridAxisDataEh::GridClientStart() {
  if (FGrid) FGrid->CheckUpdateAxises();
  return FGridClientStart;
}

int TGridAxisDataEh::GridClientStop() {
  if (FGrid) FGrid->CheckUpdateAxises();
  return FGridClientStop;
}

int TGridAxisDataEh::GridClientLen() {
  if (FGrid) FGrid->CheckUpdateAxises();
  return FGridClientStop - FGridClientStart;
}

// The position may go up to RolLen, beyond the last one that fills the window; callers wanting
// that limit pass the value through CheckRolStartVisPos first.
void TGridAxisDataEh::SetRolStartVisPos(Int64 Value) {
  if (Value == FRolStartVisPos) return;
  if (Value > RolLen()) RaiseMsg<Exception>(SRolStartVisPosBeyondLen);
  const Int64 old = FRolStartVisPos;
  FRolStartVisPos = Value;
  CheckUpdateRolCelPosArr();
  // The visible cells depend on the scroll position too, so they are recomputed even when the
  // offsets were current.
  UpdateVisCells();
  if (FGrid) FGrid->RolPosAxisChanged(this, old);
}

// The last offset plus the last length: cells of 10, 20 and 30 have offsets 0, 10, 30 and a total
// of 60.
Int64 TGridAxisDataEh::RolLen() {
  CheckUpdateRolCelPosArr();
  if (FRolCelCount == 0) return 0;
  return FRolLocCelPosArr[size_t(FRolCelCount - 1)] + FRolCelLens[size_t(FRolCelCount - 1)];
}

Int64 TGridAxisDataEh::RolStopVisPos() { return RolLen() + FRolStartVisPos; }

// Where the rolling cells end in client coordinates, cut off at the contra area. With a fixed
// boundary of 50, a length of 300 and a scroll position of 100 they end at 250, or at 200 if the
// contra cells start there.
int TGridAxisDataEh::RolInClientBoundary() {
  const Int64 end = Int64(FFixedBoundary) + RolLen() - FRolStartVisPos;
  return int(std::min<Int64>(FContraStart, end));
}

// Refreshes first because the visible cells go stale with the offsets; RolStartVisCel returns its
// stored value without doing so.
int TGridAxisDataEh::RolLastVisCel() {
  CheckUpdateRolCelPosArr();
  return FRolLastVisCel;
}

int TGridAxisDataEh::RolLastFullVisCel() {
  CheckUpdateRolCelPosArr();
  return FRolLastFullVisCel;
}

// The clamp to 0 must come last: 60 pixels of cells in a window of 100 make maxPos -40, which has
// to end as 0.
Int64 TGridAxisDataEh::CheckRolStartVisPos(Int64 APos) {
  const Int64 maxPos = RolLen() - RolClientLen();
  if (APos > maxPos) APos = maxPos;
  if (APos < 0) APos = 0;
  return APos;
}

// Four cells of 30 in a window of 70 can scroll to 50. Asking for cell 3, at offset 90, gives 50
// by pixel, but 60 by cell: cell 2 starts exactly at the edge and 10 pixels stay empty after the
// last cell.
void TGridAxisDataEh::SafeSetRolStartVisCel(int NewStartCell, TScrollStepTypeEh ScrollStepType) {
  if (FRolCelCount == 0) return;
  NewStartCell = std::clamp(NewStartCell, 0, FRolCelCount - 1);
  Int64 pos = RolLocCelPosArr(NewStartCell);
  const Int64 maxPos = RolLen() - RolClientLen();
  if (pos > maxPos) {
    if (ScrollStepType == sstByCellEh) {
      SetRolStartVisPos(RolLocCelPosArr(CalcMaxStartCellFor(FRolCelCount - 1)));
      return;
    }
    pos = maxPos;
  }
  SetRolStartVisPos(CheckRolStartVisPos(pos));
}

// Walks back from the finish cell while the span still fits the window. A finish cell wider than
// the window is returned itself.
int TGridAxisDataEh::CalcMaxStartCellFor(int RolFinishCell) {
  CheckRolIndex(RolFinishCell);
  CheckUpdateRolCelPosArr();
  const Int64 end = FRolLocCelPosArr[size_t(RolFinishCell)] + FRolCelLens[size_t(RolFinishCell)];
  const Int64 room = RolClientLen();
  int result = RolFinishCell;
  for (int i = RolFinishCell; i >= 0; --i) {
    if (end - FRolLocCelPosArr[size_t(i)] <= room)
      result = i;
    else
      break;
  }
  return result;
}

// Pos is measured in the rolling strip, not in client coordinates.
void TGridAxisDataEh::RolCellAtPos(Int64 Pos, int& ACel, int& ACelOffset) {
  CheckUpdateRolCelPosArr();
  BinarySearch(FRolLocCelPosArr, Pos, ACel, ACelOffset);
}

// A twentieth of the rolling window: 400 pixels give 20, while 15 divide to 0 and are raised to 1
// so that scrolling still advances.
int TGridAxisDataEh::GetScrollStep() const {
  const int s = (FContraStart - FFixedBoundary) / 20;
  return s == 0 ? 1 : s;
}

// Takes full indexes, and both must lie in the same area. With 2 fixed and 5 rolling cells, moving
// 2 to 4 moves rolling cell 0 to 2. Only rolling cells have stored offsets to mark stale.
void TGridAxisDataEh::MoveCel(int FromIndex, int ToIndex) {
  const int full = FullCelCount();
  if (FromIndex < 0 || FromIndex >= full) ListIndexError(FromIndex);
  if (ToIndex < 0 || ToIndex >= full) ListIndexError(ToIndex);
  const int fixed = FFixedCelCount, cel = CelCount();
  if (FromIndex < fixed && ToIndex < fixed) {
    ArrayMove(FFixedCelLens, FromIndex, ToIndex);
  } else if (FromIndex >= fixed && FromIndex < cel && ToIndex >= fixed && ToIndex < cel) {
    ArrayMove(FRolCelLens, FromIndex - fixed, ToIndex - fixed);
    FRolLocCelPosArrObsolete = true;
  } else if (FromIndex >= cel && ToIndex >= cel) {
    ArrayMove(FContraCelLens, FromIndex - cel, ToIndex - cel);
  } else {
    RaiseMsg<Exception>(SMoveCelInDifferentAreas, FromIndex, ToIndex);
  }
  if (FGrid) FGrid->AxisMoved(this, FromIndex, ToIndex);
}

void TGridAxisDataEh::SwapRightToLeftPoses(int& Pos1, int& Pos2) const {
  const int p1 = RightToLeftReflect(Pos2);
  const int p2 = RightToLeftReflect(Pos1);
  Pos1 = p1;
  Pos2 = p2;
}

void TGridAxisDataEh::CheckUpdateRolCelPosArr() {
  if (!FRolLocCelPosArrObsolete) return;
  UpdateRolCelPosArr();
  // Sent once the flag is clear and the visible cells are set, so a host that reads offsets here
  // does not start another rebuild.
  if (FGrid) FGrid->RolSizeUpdated();
}

void TGridAxisDataEh::UpdateRolCelPosArr() {
  // Cleared before anything else: UpdateVisCells, called at the end, would otherwise come straight
  // back here without end.
  FRolLocCelPosArrObsolete = false;
  FRolLocCelPosArr.resize(FRolCelLens.size());
  Int64 pos = 0;
  for (size_t k = 0; k < FRolCelLens.size(); ++k) {
    FRolLocCelPosArr[k] = pos;
    pos += FRolCelLens[k];
  }
  UpdateVisCells();
}

void TGridAxisDataEh::UpdateVisCells() {
  if (FRolLocCelPosArrObsolete) {
    UpdateRolCelPosArr();
    return;
  }
  if (FRolCelCount == 0) {
    FRolStartVisCel = 0;
    FRolStartVisCelOfst = 0;
    FRolLastVisCel = -1;
    FRolLastFullVisCel = -1;
    return;
  }
  BinarySearch(FRolLocCelPosArr, FRolStartVisPos, FRolStartVisCel, FRolStartVisCelOfst);
  GetLastVisibleCell(FRolLastVisCel, FRolLastFullVisCel);
}

// Four cells of 30 in a window of 70 from position 0: the last pixel, 69, is in cell 2 at offset
// 9, short of 29, so cell 2 is last visible and cell 1 last full. When the first visible cell is
// also the last, it counts as full even if cut off.
void TGridAxisDataEh::GetLastVisibleCell(int& LastVis, int& LastFullVis) {
  LastVis = -1;
  LastFullVis = -1;
  if (FFixedBoundary < FContraStart) {
    int cel = 0, ofs = 0;
    BinarySearch(FRolLocCelPosArr, FRolStartVisPos + RolClientLen() - 1, cel, ofs);
    LastVis = cel;
    if (ofs < FRolCelLens[size_t(cel)] - 1 && cel > FRolStartVisCel)
      LastFullVis = cel - 1;
    else
      LastFullVis = cel;
    return;
  }
  // With no room for rolling cells the fixed ones are walked, so the results are fixed cell
  // indexes here; both stay -1 if the fixed lengths never reach FContraStart.
  Int64 sum = 0;
  for (int i = 0; i < FFixedCelCount; ++i) {
    sum += FFixedCelLens[size_t(i)];
    if (sum >= FContraStart) {
      LastFullVis = i;
      LastVis = (sum > FContraStart && i != FFixedCelCount - 1) ? i + 1 : i;
      return;
    }
  }
}

RTL_CLASS_IMPL(TGridAxisDataEh)
