#pragma once
// The sizing and moving of a base grid's rows and columns by the mouse: the
// zones near the cells' lines where a press starts a sizing, the sizing
// under way (the cell, the line's position and the pointer's offset from
// it) with its inverted line, the move under way (the moved cell, its drop
// cell and side) with the shared marker window at the drop place, and the
// pointer while the grid tracks the mouse (its timer scrolls by it).
//
// The grid owns it (TCustomGridEh) and keeps the virtual steps its
// descendants override (CalcSizingState, DrawSizingLine, StartColMoving,
// DrawMove, EndColumnDrag ...); each hands over to the part in a line or
// two. The part reads the grid's public geometry and asks the rest through
// IGridSizingHostEh, which the grid implements privately. The code is in
// BaseGridSizing.cpp.
#include "platform/ui/Geometry.h"

class TCustomGridEh;
class TGridAxisDataEh;

// What the grid's mouse is doing: selecting cells, sizing or moving a row
// or a column.
enum TGridStateEh { gsNormalEh, gsSelectingEh, gsRowSizingEh, gsColSizingEh, gsRowMovingEh, gsColMovingEh };

// What the sizing and moving part asks of its grid.
class IGridSizingHostEh {
 public:
  // The span of the sizing line across the other axis (the grid's
  // GetDrawSizingLineBound).
  virtual void SizingLineSpan(int& StartPos, int& StopPos) = 0;
  // The fixed columns (Cols) or rows may be sized as well.
  virtual bool FixedCellsSizable(bool Cols) = 0;
  // The grid's word on a drop of the moved cell Origin at Destination (its
  // CheckColumnDrag or CheckRowDrag; either may change the indexes).
  virtual bool MoveDropAccepted(bool Cols, int& Origin, int& Destination, TPoint MousePt) = 0;
  // The marker shows at the drop place (the grid's DrawMove).
  virtual void ShowMoveMarker() = 0;

 protected:
  ~IGridSizingHostEh() = default;
};

class TGridSizingEh {
 public:
  TGridSizingEh(TCustomGridEh& AGrid, IGridSizingHostEh& AHost) : FGrid(AGrid), FHost(AHost) {}
  TGridSizingEh(const TGridSizingEh&) = delete;
  TGridSizingEh& operator=(const TGridSizingEh&) = delete;

  // ---- the zones ----
  // The sizing a press at (X, Y) would start where the grid allows sizing
  // columns (ColSizing) or rows: gsColSizingEh near a column's line in the
  // titles, gsRowSizingEh near a row's line in the fixed columns, with the
  // cell's full index, the line's position and the line minus the pointer;
  // else gsNormalEh with Index -1 (SizingPos and SizingOfs kept).
  void CalcZone(int X, int Y, bool ColSizing, bool RowSizing, TGridStateEh& State, int& Index, int& SizingPos,
                int& SizingOfs);

  // ---- the sizing under way ----
  int Index() const { return FIndex; }
  int Pos() const { return FPos; }
  int Ofs() const { return FOfs; }
  void SetSizing(int AIndex, int APos, int AOfs) {
    FIndex = AIndex;
    FPos = APos;
    FOfs = AOfs;
  }
  // A column's line counted from the right edge (right to left) and back.
  void MirrorPos() { FPos = MirroredX(FPos); }
  // The line follows the pointer (State: which sizing).
  void FollowPointer(TGridStateEh State, int X, int Y);
  // The new length of the sized cell along Axis, from the line's position.
  int SizedLength(TGridAxisDataEh* Axis) const;
  // Shows the inverted line at Pos for the sizing State, or takes it away
  // when it shows; the grid paints it (LineRect) in its paint pass.
  void ToggleLine(TGridStateEh State);
  bool LineShown() const { return FLineShown; }
  TRect LineRect() const;

  // ---- the move under way ----
  int MoveIndex() const { return FMoveIndex; }
  int MovePos() const { return FMovePos; }
  bool MovePosRightSite() const { return FMovePosRightSite; }
  // The moved cell and its drop cell; the drop side (right of or below the
  // drop cell).
  void SetMoveCells(int AIndex, int APos) {
    FMoveIndex = AIndex;
    FMovePos = APos;
  }
  void SetMoveSide(bool RightSite) { FMovePosRightSite = RightSite; }
  // A column move starts: column ColIndex, dropped for now at the column
  // under (X, Y) within the rolling columns.
  void StartColumnMove(int ColIndex, int X, int Y);
  // Follows the pointer at Mouse (along Axis; CellHit: its cell there) while
  // a cell is moved, scrolling a step with ScrollBar at either end.
  void MoveAndScroll(int Mouse, int CellHit, TGridAxisDataEh* Axis, int ScrollBar, TPoint MousePt);
  // Shows or moves the marker at the drop place of the move State; with
  // ExtendVertLines a column's marker runs down to the last row only.
  void ShowMarker(TGridStateEh State, bool ExtendVertLines);
  // A column dropped forward before its drop cell lands one cell earlier.
  void AdjustColumnDrop(int Origin, int& Destination) const {
    if (Origin < Destination && !FMovePosRightSite) --Destination;
  }

  // ---- the tracked pointer ----
  TPoint TrackPos() const { return FTrackPos; }
  void SetTrackPos(TPoint Value) { FTrackPos = Value; }

 private:
  int MirroredX(int X) const;

  TCustomGridEh& FGrid;
  IGridSizingHostEh& FHost;
  // The sizing: full index of the cell, client position of the line, line
  // minus pointer at the press.
  int FIndex = 0;
  int FPos = 0;
  int FOfs = 0;
  // The sizing line shown, and where (client coordinates as on the screen).
  bool FLineShown = false;
  int FLinePos = 0;
  TGridStateEh FLineState = gsNormalEh;
  // The move: the moved cell, its drop cell and the drop side.
  int FMoveIndex = 0;
  int FMovePos = 0;
  bool FMovePosRightSite = false;
  TPoint FTrackPos;
};
