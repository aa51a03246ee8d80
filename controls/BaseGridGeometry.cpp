// Base grid: boundaries of the axes, points to cells, cells to rectangles,
// invalidation.
#include "controls/BaseGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// Lays out both axes and translates between points, cells and rectangles. Along an axis come the
// fixed cells, then the rolling cells shifted by the scroll position, then the contra cells from
// ContraStart on. UpdateBoundaries sets these borders, and CalcCoordFromPoint and
// GridRectToScreenRect read them after CheckUpdateAxises. Invalidation goes through the same
// rectangles, so a cell scrolled out of view gives an empty one and asks for no painting.
int SumLens(const TExtentsArray& A, int From, int To) {
  Int64 s = 0;
  for (int i = From; i < To && i < int(A.size()); ++i) s += A[size_t(i)];
  return int(std::clamp<Int64>(s, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// Half the int range is the limit, so that a further small addition to the result cannot overflow.
int ClampPos(Int64 V) {
  return int(std::clamp<Int64>(V, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

}  // namespace

void TCustomGridEh::UpdateBoundaries() {
  if (BoundariesUpdating() || ComponentState().Contains(csLoading) || !FHorzAxis || !FVertAxis) return;
  {
    BeginUpdateBoundaries();
    // The lock is released even when a step below throws; while it is held, a nested call returns
    // at the top.
    const auto updated = ScopeExit([this] { EndUpdateBoundaries(); });
    FWinClientBoundary = TRect(0, 0, ClientWidth(), ClientHeight());
    TGridAxisDataEh* h = FHorzAxis.get();
    TGridAxisDataEh* v = FVertAxis.get();
    h->SetWinClientBoundSta(FWinClientBoundary.Left);
    h->SetWinClientBoundSto(FWinClientBoundary.Right);
    v->SetWinClientBoundSta(FWinClientBoundary.Top);
    v->SetWinClientBoundSto(FWinClientBoundary.Bottom);
    TGridOutBoundaryDataEh* ob = FOutBoundaryData.get();
    h->SetGridClientStart(h->WinClientBoundSta() + ob->LeftIndent());
    h->SetGridClientStop(h->WinClientBoundSto() - ob->RightIndent());
    v->SetGridClientStart(v->WinClientBoundSta() + ob->TopIndent());
    v->SetGridClientStop(v->WinClientBoundSto() - ob->BottomIndent());

    // With contra cells of 20 and 20, a line of 1 and a client stop of 500, ContraLen is 41 and
    // ContraStart 459.
    auto layout = [this](TGridAxisDataEh* A, bool BoundaryLine) {
      int contra = SumLens(A->ContraCelLensArray(), 0, A->ContraCelCount());
      if (A->ContraCelCount() > 0 && BoundaryLine) contra += FGridLineWidth;
      A->SetContraLen(contra);
      A->SetContraStart(A->GridClientStopRaw() - contra);
      A->SetFixedBoundary(A->GridClientStartRaw() + SumLens(A->FixedCelLensArray(), 0, A->FixedCelCount()));
      // The frozen cells are the last of the fixed ones: with 3 fixed and 1 frozen, only the cell
      // at index 2 is summed.
      A->SetFrozenLen(SumLens(A->FixedCelLensArray(), A->FixedCelCount() - A->FrozenCelCount(), A->FixedCelCount()));
    };
    layout(h, FOptions.Contains(goContraVertBoundaryLineEh));
    layout(v, FOptions.Contains(goContraHorzBoundaryLineEh));

    // ContraStart was worked out from the old stop, so both move together and the contra cells
    // keep their length.
    auto shrink = [](TGridAxisDataEh* A, int By) {
      A->SetGridClientStop(A->GridClientStopRaw() - By);
      A->SetContraStart(A->ContraStart() - By);
    };
    // A bar takes room from the other axis, which may make the other bar necessary. That one is
    // therefore asked about only after the first shrink.
    if (HorzScrollBarShowing()) {
      shrink(v, ActualHorzScrollBarSize());
      if (VertScrollBarShowing()) shrink(h, ActualVertScrollBarSize());
    } else if (VertScrollBarShowing()) {
      shrink(h, ActualVertScrollBarSize());
      if (HorzScrollBarShowing()) shrink(v, ActualHorzScrollBarSize());
    }

    AdjustMaxTopLeft(true, true, !IsSmoothHorzScroll(), !IsSmoothVertScroll());
    h->UpdateVisCells();
    v->UpdateVisCells();
    UpdateScrollBars();
    // The editor's rectangle comes from the borders and visible cells, so it is placed after they
    // are settled.
    UpdateEdit();
  }
  InvalidateGrid();
}

TGridCoord TCustomGridEh::CalcCoordFromPoint(int X, int Y) {
  TGridCoord result{-1, -1};
  CheckUpdateAxises();
  // The point is mirrored once here, so the search below can run from the start of the axis in
  // both reading directions.
  if (UseRightToLeftAlignment()) X = FHorzAxis->RightToLeftReflect(X);
  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();

  // Finds the cell under P on one axis, or -1. When P lies exactly on ContraStart, the vertical
  // axis counts it to the contra cells and the horizontal one does not.
  auto find = [](TGridAxisDataEh* A, int P, bool ContraInclusive) -> int {
    const int start = A->GridClientStartRaw();
    if (P < start) return -1;
    if (P < A->FixedBoundary()) {
      int pos = start;
      const TExtentsArray& lens = A->FixedCelLensArray();
      for (int i = 0; i < A->FixedCelCount(); ++i) {
        pos += lens[size_t(i)];
        // A cell's end belongs to the next cell: with lengths 30 and 50 from 0, P = 29 gives cell
        // 0 and P = 30 gives cell 1.
        if (pos > P) return i;
      }
      return -1;
    }
    const bool inContra = ContraInclusive ? P >= A->ContraStart() : P > A->ContraStart();
    if (inContra) {
      if (P >= A->GridClientStopRaw()) return -1;
      // The contra cells start after the boundary line, as they are painted.
      const TExtentsArray& lens = A->ContraCelLensArray();
      // Counted back from the end of the contra area, which leaves out the line. For a start of
      // 459, a length of 41 and 40 of cells, they begin at 460; P = 459 on the line falls to the
      // first contra cell.
      int pos = A->ContraStart() + A->ContraLen() - SumLens(lens, 0, A->ContraCelCount());
      for (int i = 0; i < A->ContraCelCount(); ++i) {
        pos += lens[size_t(i)];
        if (pos > P) return A->CelCount() + i;
      }
      return -1;
    }
    // The first visible cell may be partly scrolled off: with the boundary at 100, an offset of 12
    // and a length of 50, it ends at 138.
    Int64 pos = Int64(A->FixedBoundary()) - A->RolStartVisCelOfst();
    const TExtentsArray& lens = A->RolCelLensArray();
    for (int k = A->RolStartVisCel(); k < A->RolCelCount(); ++k) {
      pos += lens[size_t(k)];
      if (pos > P) return A->FixedCelCount() + k;
      if (pos > A->GridClientStopRaw()) break;
    }
    return -1;
  };
  result.X = find(h, X, false);
  result.Y = find(v, Y, true);
  return result;
}

TGridCoord TCustomGridEh::MouseCoord(int X, int Y) {
  TGridCoord c = CalcCoordFromPoint(X, Y);
  // One missing index makes the whole coordinate invalid, so callers may test either part.
  if (c.X < 0 || c.Y < 0) return GridCoord(-1, -1);
  return c;
}

void TCustomGridEh::GridRectToScreenRect(const TGridRect& AGridRect, TRect& ScreenRect, bool CutOutbounds) {
  // Emptied first, so that each early return below leaves an empty rectangle.
  ScreenRect = TRect();
  if (AGridRect.Right < AGridRect.Left || AGridRect.Bottom < AGridRect.Top) return;
  CheckUpdateAxises();

  auto startEdge = [CutOutbounds](TGridAxisDataEh* A, int Index) -> int {
    if (Index < A->FixedCelCount()) return A->GridClientStartRaw() + SumLens(A->FixedCelLensArray(), 0, Index);
    if (Index < A->CelCount()) {
      const Int64 l = A->RolLocCelPosArr(Index - A->FixedCelCount()) - A->RolStartVisPos();
      // A cell that begins before the view is cut at the fixed boundary, so it does not reach
      // under the fixed cells.
      if (CutOutbounds && l < 0) return A->FixedBoundary();
      return ClampPos(A->FixedBoundary() + l);
    }
    return A->ContraStart() + SumLens(A->ContraCelLensArray(), 0, Index - A->CelCount());
  };
  auto stopEdge = [CutOutbounds](TGridAxisDataEh* A, int Index) -> int {
    if (Index < A->FixedCelCount())
      return std::min(A->GridClientStartRaw() + SumLens(A->FixedCelLensArray(), 0, Index + 1), A->ContraStart());
    if (Index < A->CelCount()) {
      const int k = Index - A->FixedCelCount();
      const Int64 r = A->RolLocCelPosArr(k) + A->RolCelLensArray()[size_t(k)] - A->RolStartVisPos();
      // A cell that ends before the view gets an end one less than its start, say 100 to 99, and
      // the check further down then returns an empty rectangle.
      int edge = (CutOutbounds && r < 0) ? A->FixedBoundary() - 1 : ClampPos(A->FixedBoundary() + r);
      // Rolling cells end where the contra cells begin, even if the last one is longer.
      if (CutOutbounds) edge = std::min(edge, A->ContraStart());
      return edge;
    }
    return A->ContraStart() + SumLens(A->ContraCelLensArray(), 0, Index - A->CelCount() + 1);
  };

  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();
  const int fullCols = h->FullCelCount(), fullRows = v->FullCelCount();
  if (AGridRect.Left < 0 || AGridRect.Top < 0 || AGridRect.Right >= fullCols || AGridRect.Bottom >= fullRows) return;
  TRect r(startEdge(h, AGridRect.Left), startEdge(v, AGridRect.Top), stopEdge(h, AGridRect.Right),
          stopEdge(v, AGridRect.Bottom));
  if (r.Right < r.Left || r.Bottom < r.Top) return;
  // When the canvas itself is mirrored, mirroring here as well would undo it.
  if (UseRightToLeftAlignment() && !FCanvasRightToLeftReflected) h->SwapRightToLeftPoses(r.Left, r.Right);
  ScreenRect = r;
}

TRect TCustomGridEh::BoxRect(int ALeft, int ATop, int ARight, int ABottom, bool) {
  TRect r;
  GridRectToScreenRect(TGridRect{ALeft, ATop, ARight, ABottom}, r, true);
  return r;
}

TRect TCustomGridEh::CellRect(int ACol, int ARow, bool IncludeLine) {
  return BoxRect(ACol, ARow, ACol, ARow, IncludeLine);
}

Int64 TCustomGridEh::CalcColRangeWidth(int FromCol, int RangeColCount) {
  Int64 s = 0;
  for (int i = FromCol; i < FromCol + RangeColCount; ++i) s += ColWidths(i);
  return s;
}

Int64 TCustomGridEh::CalcRowRangeHeight(int FromRow, int RangeRowCount) {
  Int64 s = 0;
  for (int i = FromRow; i < FromRow + RangeRowCount; ++i) s += RowHeights(i);
  return s;
}

bool TCustomGridEh::IsActiveControl() {
  if (TCustomForm* f = GetParentForm(this)) return f->ActiveControl() == this;
  // A popup grid (a drop-down list) never takes the focus: it takes the keys
  // while it shows.
  return HandleAllocated() && (Focused() || (IsPopupWindow() && Handle()->isVisible()));
}

// ---- invalidation -----------------------------------------------------------

void TCustomGridEh::InvalidateRect(const TGridRect& AGridRect) {
  if (!HandleAllocated()) return;
  TRect r;
  GridRectToScreenRect(AGridRect, r, true);
  if (!r.IsEmpty()) TCustomControlEh::InvalidateRect(r);
}

void TCustomGridEh::InvalidateCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return;
  InvalidateRect(GridRect(GridCoord(ACol, ARow), GridCoord(ACol, ARow)));
}

void TCustomGridEh::InvalidateCol(int ACol) {
  if (!HandleAllocated() || ACol < 0) return;
  // RolLastVisCel counts rolling cells only, so the fixed rows are added to get a grid row. The
  // contra rows follow apart, for rows out of view may lie between.
  InvalidateRect(TGridRect{ACol, 0, ACol, FVertAxis->RolLastVisCel() + FixedRowCount()});
  if (ContraRowCount() > 0) InvalidateRect(TGridRect{ACol, RowCount(), ACol, FullRowCount() - 1});
}

void TCustomGridEh::InvalidateRow(int ARow) {
  if (!HandleAllocated() || ARow < 0) return;
  InvalidateRect(TGridRect{0, ARow, FHorzAxis->RolLastVisCel() + FixedColCount(), ARow});
  if (ContraColCount() > 0) InvalidateRect(TGridRect{ColCount(), ARow, FullColCount() - 1, ARow});
}

void TCustomGridEh::InvalidateGrid() {
  if (HandleAllocated()) Invalidate();
}

void TCustomGridEh::InvalidateFocusLook() { InvalidateGrid(); }
