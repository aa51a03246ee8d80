#pragma once
// Geometry of one direction of a grid: fixed cells at the start (the last
// FrozenCelCount of them frozen), rolling cells that scroll, and contra cells
// anchored at the far edge. Rolling cells have 64-bit offsets in a virtual
// strip, rebuilt lazily; the cell at a position is found by binary search.
//
// Full cell index i: 0 .. FixedCelCount-1 fixed, then the rolling cells up to
// CelCount-1, then the contra cells up to FullCelCount-1.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Property.h"

#include <cstdint>
#include <vector>

class TGridAxisDataEh;

// The grid side of an axis: the notifications an axis sends to its grid.
class IGridAxisHostEh {
 public:
  virtual ~IGridAxisHostEh() = default;
  virtual void CellCountChanged() = 0;
  virtual void UpdateBoundaries() = 0;
  virtual void CheckUpdateAxises() = 0;
  virtual void RolSizeUpdated() = 0;
  virtual void RolPosAxisChanged(TGridAxisDataEh* Axis, Int64 OldRolPos) = 0;
  virtual void CelLenChanged(TGridAxisDataEh* Axis, int Index, int OldLen) = 0;
  virtual void AxisMoved(TGridAxisDataEh* Axis, int FromIndex, int ToIndex) = 0;
};

struct TGridCoord {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TGridCoord&) const = default;
};

// Inclusive cell indexes.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr bool operator==(const TGridRect&) const = default;
};

constexpr TGridCoord GridCoord(int X, int Y) { return {X, Y}; }
// The normalised rectangle of two corners.
TGridRect GridRect(TGridCoord Coord1, TGridCoord Coord2);
constexpr bool PointInGridRect(int Col, int Row, const TGridRect& Rect) {
  return Rect.Left <= Col && Col <= Rect.Right && Rect.Top <= Row && Row <= Rect.Bottom;
}

enum TScrollStepTypeEh { sstByPixelEh, sstByCellEh };

using TExtentsArray = std::vector<int>;
using TPositionsArray = std::vector<Int64>;

// Moves the element at FromIndex to ToIndex, shifting those between.
void ArrayMove(TExtentsArray& Extents, int FromIndex, int ToIndex);
void FillArray(TExtentsArray& Arr, int Pos, int Count, int Value);
// The cell of ascending offsets Poses that contains TargetPos and the offset
// inside it (negative before the first cell, beyond the length after the last).
void BinarySearch(const TPositionsArray& Poses, Int64 TargetPos, int& ACol, int& AColOffset);
// Same full count and equal lengths at every full index.
bool CompareAxisSize(const TGridAxisDataEh* Ax1, const TGridAxisDataEh* Ax2);

class TGridAxisDataEh : public TPersistent {
  RTL_CLASS(TGridAxisDataEh, TPersistent)
 public:
  explicit TGridAxisDataEh(IGridAxisHostEh* AGrid = nullptr);

  IGridAxisHostEh* Grid() const { return FGrid; }

  // Lengths. Indexes out of their area raise EListError.
  int FixedCelLens(int Index) const;
  void SetFixedCelLens(int Index, int Value);
  int RolCelLens(int Index) const;
  void SetRolCelLens(int Index, int Value);
  int ContraCelLens(int Index) const;
  void SetContraCelLens(int Index, int Value);
  int CelLens(int Index) const;
  void SetCelLens(int Index, int Value);
  Int64 RolLocCelPosArr(int Index);
  // Direct views for painting loops (valid until the next change).
  const TExtentsArray& FixedCelLensArray() const { return FFixedCelLens; }
  const TExtentsArray& RolCelLensArray() const { return FRolCelLens; }
  const TExtentsArray& ContraCelLensArray() const { return FContraCelLens; }

  // Counts.
  int FixedCelCount() const { return FFixedCelCount; }
  // The grid sets the fixed count; new fixed cells get NewLen.
  void SetFixedCelCountAndLens(int Value, int NewLen);
  // The last fixed cells that stay with the data (a change lays the grid out).
  RTL_PUBLIC_PROPERTY(int, FrozenCelCount, 0, if (FGrid) FGrid->UpdateBoundaries())
  int RolCelCount() const { return FRolCelCount; }
  void SetRolCelCount(int Value);
  int ContraCelCount() const { return FContraCelCount; }
  void SetContraCelCount(int Value);
  int CelCount() const { return FFixedCelCount + FRolCelCount; }
  int FullCelCount() const { return CelCount() + FContraCelCount; }
  void InsertRolCels(int Pos, int Count);
  void DeleteRolCels(int Pos, int Count);
  RTL_PUBLIC_PROPERTY(int, DefaultCelLen, 0, )

  // Pixel layout (client coordinates); the grid sets the boundaries.
  RTL_PUBLIC_PROPERTY(int, WinClientBoundSta, 0, )
  RTL_PUBLIC_PROPERTY(int, WinClientBoundSto, 0, )
  int GridClientStart();
  void SetGridClientStart(int Value) { FGridClientStart = Value; }
  int GridClientStop();
  void SetGridClientStop(int Value) { FGridClientStop = Value; }
  int GridClientLen();
  // The bounds as last set, without refreshing stale offsets first.
  int GridClientStartRaw() const { return FGridClientStart; }
  int GridClientStopRaw() const { return FGridClientStop; }
  RTL_PUBLIC_PROPERTY(int, FixedBoundary, 0, )
  RTL_PUBLIC_PROPERTY(int, ContraStart, 0, )
  RTL_PUBLIC_PROPERTY(int, ContraLen, 0, )
  RTL_PUBLIC_PROPERTY(int, FrozenLen, 0, )
  int RolClientLen() const { return FContraStart > FFixedBoundary ? FContraStart - FFixedBoundary : 0; }

  // Scroll position and visible cells.
  Int64 RolStartVisPos() const { return FRolStartVisPos; }
  void SetRolStartVisPos(Int64 Value);
  Int64 RolStopVisPos();
  Int64 RolLen();
  int RolInClientBoundary();
  int RolStartVisCel() const { return FRolStartVisCel; }
  int RolStartVisCelOfst() const { return FRolStartVisCelOfst; }
  int RolLastVisCel();
  int RolLastFullVisCel();
  int StartVisCel() const { return FRolStartVisCel + FFixedCelCount; }

  // APos clamped to 0 .. RolLen - RolClientLen.
  Int64 CheckRolStartVisPos(Int64 APos);
  void SafeSetRolStartVisCel(int NewStartCell, TScrollStepTypeEh ScrollStepType);
  // The smallest first cell from which RolFinishCell still ends in the window.
  int CalcMaxStartCellFor(int RolFinishCell);
  void RolCellAtPos(Int64 Pos, int& ACel, int& ACelOffset);
  int GetScrollStep() const;
  void MoveCel(int FromIndex, int ToIndex);

  int RightToLeftReflect(int APos) const { return FWinClientBoundSto - FWinClientBoundSta - APos; }
  void SwapRightToLeftPoses(int& Pos1, int& Pos2) const;

  bool RolLocCelPosArrObsolete() const { return FRolLocCelPosArrObsolete; }
  void CheckUpdateRolCelPosArr();
  // Recomputes the first and last visible cells from the scroll position.
  void UpdateVisCells();

 private:
  void UpdateRolCelPosArr();
  void GetLastVisibleCell(int& LastVis, int& LastFullVis);
  void CheckRolIndex(int Index) const;

  IGridAxisHostEh* FGrid;
  TExtentsArray FFixedCelLens;
  TExtentsArray FRolCelLens;
  TExtentsArray FContraCelLens;
  TPositionsArray FRolLocCelPosArr;
  bool FRolLocCelPosArrObsolete = false;
  int FContraCelCount = 0;
  int FFixedCelCount = 0;
  int FGridClientStop = 0;
  int FGridClientStart = 0;
  int FRolCelCount = 0;
  Int64 FRolStartVisPos = 0;
  int FRolStartVisCel = 0;
  int FRolStartVisCelOfst = 0;
  int FRolLastFullVisCel = 0;
  int FRolLastVisCel = 0;
};
