#pragma once
// The row panel of a data grid (every record drawn as one panel with the
// columns placed in lines): the settings, the master cell's size, the current
// column inside the panel and where the editor stands, the column Up and Down
// started from, and the state of one mouse operation in the panel. The grid
// owns it (TCustomDBGridEh::RowPanelView). The part runs the panel's mouse
// (presses on the title and data panels, sizing a column's width or line
// height with snapping to the neighbours' edges, dragging a title to another
// place with the drag box, the move line and the scroll past the grid's
// edge; DBGridEhRowPanelViewMouse.cpp), draws the title, data and footer
// rows as panels (DBGridEhRowPanelViewPaint.cpp), places the columns in the
// panel and runs the keys and the editor's place in it
// (DBGridEhRowPanelView.cpp). The grid's steps of these hand over to it in
// one line, and the part calls the grid's virtual steps
// (MouseDownInTitleRowPanel, GoRowPanelTitleCellDrag, DrawTitleAsRowPanel,
// DrawTitleCell, ...) through the grid's host interface
// (IDBGridRowPanelHostEh), so a descendant's override still runs. Its state
// is its own: the grid reads and changes it through the steps below.
//
// The grid's base header gives the mouse, sizing and drawing state types the
// part's steps take (every file that includes this one has it already
// through the grid's header).
#include "controls/BaseGrid.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

class TColumnEh;
class TCustomDBGridEh;
class TDBGridGroupRowsEh;
class TDBGridMouseStateEh;
class TGridRowPanelEh;
struct TCellAreaTypeEh;

// What the row panel asks of its grid: the grid's steps that a descendant
// may override and those the grid keeps to itself, by their names.
class IDBGridRowPanelHostEh {
 public:
  // The presses and releases on the panels.
  virtual void MouseDownInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void MouseDownInDataRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void MouseUpInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  // The title drag.
  virtual void StartRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, int ColumnIndex) = 0;
  virtual void StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) = 0;
  virtual void GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y) = 0;
  virtual void StopRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, bool IsAccept) = 0;
  // The sizing line's bounds, and the axis grid's bounds that the grid's
  // narrow.
  virtual void GetDrawSizingLineBound(int& StartPos, int& StopPos) = 0;
  virtual void InheritedGetDrawSizingLineBound(int& StartPos, int& StopPos) = 0;
  // The column the base grid is sizing.
  virtual int SizingIndex() const = 0;
  virtual void DoTitleClick(int ACol, TColumnEh* AColumn) = 0;
  // A sort marker stepped with Ctrl (the sorting waits for Ctrl's release)
  // or without.
  virtual void SetSortMarking(bool Value) = 0;
  virtual void NextRow(bool Select, TShiftState Shift) = 0;
  virtual void PriorRow(bool Select, TShiftState Shift) = 0;
  virtual void UpdateEdit() = 0;
  virtual void SizeForRowPanel(int MasterWidth, int MasterHeight) = 0;
  // The grid's row follows the dataset's current record.
  virtual void SyncCurrentRow() = 0;
  virtual void DrawTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                             TCellAreaTypeEh CellAreaType) = 0;
  virtual void DrawDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                            TCellAreaTypeEh CellAreaType) = 0;
  virtual void DrawFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                              TCellAreaTypeEh CellAreaType) = 0;

 protected:
  ~IDBGridRowPanelHostEh() = default;
};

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
  // AGrid: the grid shown as panels; AMouseState and AGroupRows: the grid's
  // mouse operation and grouped rows, which a press and a drag in the
  // panel go through; AHost: the same grid's answers to the part.
  TDBGridRowPanelViewEh(TCustomDBGridEh& AGrid, TDBGridMouseStateEh& AMouseState, TDBGridGroupRowsEh& AGroupRows,
                        IDBGridRowPanelHostEh& AHost);
  ~TDBGridRowPanelViewEh();
  TDBGridRowPanelViewEh(const TDBGridRowPanelViewEh&) = delete;
  TDBGridRowPanelViewEh& operator=(const TDBGridRowPanelViewEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TGridRowPanelEh* Settings() const { return FGridRowPanel.get(); }
  bool Active() const;
  const TDBGridRowPanelMouseEh& Mouse() const { return FRowPanelMouse; }
  // The size of the master cell, which holds the whole panel.
  int MasterCellWidth() const { return FGridMasterCellWidth; }
  int MasterCellHeight() const { return FGridMasterCellHeight; }

  // ---- placing (the grid's RelayoutCellsInRowPanel, ScaleWidths,
  // FixupAutoFitColWidths, ResetTabIndexedColumns and LayoutRowPanel) ----
  // Places every column in the panel and sizes the panel.
  void PlaceCells();
  // Rescales the widths so that the panel's width changes by Denominator /
  // Divisor, then places again.
  void ScaleWidths(int Divisor, int Denominator);
  // Shares GridWidth among the auto-fit columns of each line, then places
  // again.
  void FitWidths(int GridWidth);
  // Orders the columns by their place: x, then y, hidden before visible.
  void OrderColumnsByPlace();
  // The layout of row-panel mode: the columns placed (fitted to the grid's
  // width with auto-fit) and ordered, then the grid sized to one master
  // column (TCustomDBGridEh::SizeForRowPanel). The layouts that placing asks
  // for meanwhile are dropped.
  void Layout();

  // ---- the current column and the cells (the grid's
  // ClampInViewRowPanelCell, SetColInRowPanel, InRowPanelColumn,
  // GetColumnInRowPanelAtPos and GetCellRectInRowPanelAtPos) ----
  // Scrolls horizontally until the column's data cell shows.
  void ScrollToCell(TColumnEh* Column);
  // Makes Column the current one inside the panel.
  void SetCurrentColumn(TColumnEh* Column);
  TColumnEh* CurrentColumn() const;
  int CurrentCol() const { return FInRowPanelCol; }
  // The column under a point of the panel (title or data placement), or
  // nullptr; CellAt also gives its title rectangle.
  TColumnEh* ColumnAt(TPoint P, bool IsTitle) const;
  TColumnEh* CellAt(TPoint P, TRect& R, bool IncludeLines) const;

  // ---- keys and the editor (the grid's RowPanelCellToCellKeys,
  // RowPanelHorzStep, RowPanelVertStep, RowPanelCellEditRect,
  // RowPanelEditorMoved, RowPanelEditorPlaced and RowPanelHintCell) ----
  // The arrows move between the panel's cells.
  bool CellToCellKeys() const;
  void HorzStep(int Direction);
  // Up (-1) or Down (1) to the cell above or below, or to the neighbouring
  // record; false when the keys move between records.
  bool VertStep(int Direction, TShiftState Shift);
  // A move to another column: Up and Down start afresh from column Index.
  void SetUpDownBase(int Index) { FUpDownBaseColumn = Index; }
  // The editor's rectangle over the current column's data cell in grid
  // cell (ACol, ARow).
  TRect CellEditRect(int ACol, int ARow) const;
  // The editor stands elsewhere than over the current panel cell.
  bool EditorMoved() const;
  // The editor was placed over the current panel cell (Shown), or hidden:
  // it is placed afresh at its next showing.
  void EditorPlaced(bool Shown);
  // The grid cell whose text the shown editor holds (false: none).
  bool EditorCell(int& ACol, int& ARow) const;
  // ARect (the master cell) becomes the title or data cell of the column
  // under CursorPos, which AColumn gets; false when there is none.
  bool HintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) const;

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
  TCustomDBGridEh& FGrid;
  TDBGridMouseStateEh& FMouseState;
  TDBGridGroupRowsEh& FGroupRows;
  IDBGridRowPanelHostEh& FHost;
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
