#pragma once
// The row panel of a data grid (every record drawn as one panel with the
// columns placed in lines): the settings, the master cell's size, the current
// column inside the panel and where the editor stands, the column Up and Down
// started from, and the state of one mouse operation in the panel. The grid
// owns it (TCustomDBGridEh::RowPanelView). The part runs the panel's mouse
// (presses on the title and data panels, sizing a column's width or line
// height with snapping to the neighbours' edges, dragging a title to another
// place with the drag box, the move line and the scroll past the grid's
// edge; DBGridEhRowPanelMouse.cpp) and draws the title, data and footer rows
// as panels (DBGridEhRowPanelPaint.cpp): the grid's steps of these hand over
// to it in one line, and the part calls the grid's virtual steps
// (MouseDownInTitleRowPanel, GoRowPanelTitleCellDrag, DrawTitleAsRowPanel,
// DrawTitleCell, ...) through the grid, so a descendant's override still
// runs. The placing of the columns and the keys in the panel are still the
// grid's (GridRowPanel.cpp, GridRowPanelNavigation.cpp), working on the
// part's fields.
//
// The grid's base header gives the mouse, sizing and drawing state types the
// part's steps take (every file that includes this one has it already
// through the grid's header).
#include "controls/BaseGrid.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

class TCustomDBGridEh;
class TGridRowPanelEh;
struct TCellAreaTypeEh;

// The state of one mouse operation in the panel.
struct TDBGridRowPanelMouseEh {
  enum { None, TitlePressed, TitleDragging, ColSizing, LineSizing } Mode = None;
  int Column = -1;
  TPoint Down;
  int ToMoveColumnIndex = -1;
  int ToMoveInRowLinePos = 0;
  TRect DragCellRect;
  TPoint TopLeftCellOffset;
  // The last mouse point of a drag: timer 1 goes on from it.
  TPoint LastMouse;
};

class TDBGridRowPanelViewEh {
 public:
  explicit TDBGridRowPanelViewEh(TCustomDBGridEh& AGrid);
  ~TDBGridRowPanelViewEh();
  TDBGridRowPanelViewEh(const TDBGridRowPanelViewEh&) = delete;
  TDBGridRowPanelViewEh& operator=(const TDBGridRowPanelViewEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TGridRowPanelEh* Settings() const { return FGridRowPanel.get(); }
  const TDBGridRowPanelMouseEh& Mouse() const { return FRowPanelMouse; }

  // ---- the mouse in the panel ----
  // The grid's RowPanelMouseDown, RowPanelMouseMove and RowPanelMouseUp
  // (true: the panel took the event), MouseDownInTitleRowPanel,
  // MouseDownInDataRowPanel and MouseUpInTitleRowPanel.
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool MouseMove(TShiftState Shift, int X, int Y);
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseDownInTitle(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseDownInData(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseUpInTitle(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The grid's CalcSizingStateForRowPanel and ExpandCellWidthForEmptySpace.
  void CalcSizingState(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos, int& SizingOfs);
  void ExpandCellWidth(int ColumnIndex);
  // The grid's title drag: StartRowPanelTitleCellDrag,
  // StartRowPanelTitleCellDragBox, GoRowPanelTitleCellDrag,
  // StopRowPanelTitleCellDrag, RowPanelDragScroll and RowPanelDragTimer.
  void StartTitleDrag(TShiftState Shift, int X, int Y, int ColumnIndex);
  void StartTitleDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect);
  void GoTitleDrag(TShiftState Shift, int X, int Y);
  void StopTitleDrag(TShiftState Shift, int X, int Y, bool IsAccept);
  void DragScroll(const TRect& Box, int X);
  bool DragTimer();
  // The grid's GetDrawSizingLineBound, ShowRowPanelSizingLine and
  // DrawMoveLineOrTitleCell.
  void SizingLineBound(int& StartPos, int& StopPos);
  void ShowSizingLine(int X, int Y);
  void DrawMoveLine(bool IsDrawLine);

  // ---- drawing ----
  // The grid's DrawCellAsRowPanel (true: drawn), DrawTitleAsRowPanel,
  // DrawDataAsRowPanel and DrawFooterAsRowPanel.
  bool DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State, TCellAreaTypeEh Area, int AreaCol,
                int AreaRow);
  void DrawTitle(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                 TCellAreaTypeEh CellAreaType);
  void DrawData(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                TCellAreaTypeEh CellAreaType);
  void DrawFooter(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                  TCellAreaTypeEh CellAreaType);

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TGridRowPanelEh> FGridRowPanel;
  // The current column inside the panel (an index in Columns).
  int FInRowPanelCol = 0;
  // The size of the master cell, which holds the whole panel.
  int FGridMasterCellWidth = 0;
  int FGridMasterCellHeight = 0;
  // The columns are being placed: the layouts they ask for are dropped.
  bool FRowPanelRelayouting = false;
  TDBGridRowPanelMouseEh FRowPanelMouse;
  // The panel cell the editor was placed over.
  int FInplaceColInRowPanel = -1;
  int FInplaceRowInRowPanel = -1;
  // The column Up and Down started from, kept while they step.
  int FUpDownBaseColumn = -1;
};
