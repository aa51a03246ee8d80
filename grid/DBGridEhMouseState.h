#pragma once
// The state of one mouse operation on a data grid: what the press started
// (following the data cells, a pressed indicator or selected cell, a pressed
// title element, a live column sizing, a frozen column's sizing), the keys
// held at the press and at the last move, the last mouse point, and the
// edit button under the mouse. The grid owns it (TCustomDBGridEh::MouseState)
// and works on it in DBGridEhMouse.cpp.
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Geometry.h"

class TCustomDBGridEh;

// A frozen column sized by the mouse: the border's position, its distance
// from the mouse, the column; the sizing line as the paint pass draws it.
struct TDBGridFrozenSizingEh {
  int Index = -1;
  int Pos = 0;
  int Ofs = 0;
  bool LineShown = false;
  int LinePos = 0;
  int LineLen = 0;
};

class TDBGridMouseStateEh {
  // The row panel's mouse and the tree area's press read the keys of the
  // press and set the pressed column.
  friend class TDBGridRowPanelViewEh;
  friend class TDBGridMemTableModeEh;

 public:
  explicit TDBGridMouseStateEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridMouseStateEh(const TDBGridMouseStateEh&) = delete;
  TDBGridMouseStateEh& operator=(const TDBGridMouseStateEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }

 private:
  friend class TCustomDBGridEh;
  // The group panel presses its boxes as the grid presses its titles.
  friend class TDBGridGroupRowsEh;
  TCustomDBGridEh& FGrid;
  // The press follows the titles or the data cells.
  bool FTracking = false;
  bool FDataTracking = false;
  bool FIndicatorPressed = false;
  bool FSelectedCellPressed = false;
  bool FLiveColSizing = false;
  // A title may be dragged to another place by this press.
  bool FColDragAllowed = false;
  // The keys held at the press (with ssLeft for the left button) and at the
  // last move.
  TShiftState FStartShiftState;
  TShiftState FMouseShift;
  TPoint FMoveMousePos;
  int FHotTrackEditButton = -1;
  TDBGridFrozenSizingEh FFrozenSizing;
  // A pressed title element: the raw and the data column and the point.
  bool FPressed = false;
  int FPressedCol = -1;
  int FPressedDataCol = -1;
  TPoint FPressedPos;
};
