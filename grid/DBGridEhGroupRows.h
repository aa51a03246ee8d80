#pragma once
// The grouped rows of a data grid and its group panel. The part runs the
// feature: the rows of the group tree's flat list and the current node, the
// dataset following that node, moving through the list and the keys of
// group and footer rows (adding a record to a group), the drawing of group
// and footer rows and their heights, the group panel's boxes, their drawing
// and the mouse over the panel (pressing a box, dragging a box or a title to
// add or move a level). It holds the grouping settings, the current node and
// where it stands, the nodes a paint pass and the instant reads went
// through, the look of group and footer rows, the panel's pressed box and
// the title or box being dragged, and the footer functions' menu.
//
// The grid owns it (TCustomDBGridEh::GroupRows); the grid's grouping steps
// hand over to it in one line, and the part calls the grid's virtual steps
// (the cells of group and footer rows, their heights, the panel's boxes, the
// keys of group rows) through the grid or, where they are not public,
// through IDBGridGroupRowsHostEh, so that a descendant's override still
// runs. The code is in DBGridEhGroupRows.cpp (the rows and the current
// node), DBGridEhGroupRowsNav.cpp (moves and keys),
// DBGridEhGroupRowsPaint.cpp (the drawing), DBGridEhGroupRowsPanel.cpp and
// DBGridEhGroupRowsPanelMouse.cpp (the panel).
#include "controls/BaseGrid.h"
#include "controls/ButtonFaces.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <vector>

class TCanvas;
class TColumnEh;
class TComponent;
class TCustomDBGridEh;
class TDataSet;
class TDBGridEhDataGroupLevelEh;
class TDBGridEhDataGroupsEh;
class TDBGridMouseStateEh;
class TFont;
class TGroupDataTreeNodeEh;
class TGroupFooterParamsEh;
class TGroupRowParamsEh;
class TPopupMenu;
class Variant;
struct TCellAreaTypeEh;
struct TDBGirdDrawTitleStateEh;
enum TDBGridEhState : int;

// What the grouped rows ask of their grid. The steps named as the grid's
// own are the grid's steps (a descendant's override of a virtual one runs),
// those named Inherited... the axis grid's under the grid's overrides; the
// grid's private half answers the others itself.
class IDBGridGroupRowsHostEh {
 public:
  virtual void UpdateRowCount() = 0;
  virtual void InvalidateEditor() = 0;
  virtual void CancelMode() = 0;
  virtual void CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                   TColor& BorderColor, bool& IsExtent) = 0;
  virtual void DrawTitleCellState(TColumnEh* Column, const TRect& ARect, TDBGirdDrawTitleStateEh& ATitleState,
                                  TGridDrawState AState) = 0;
  virtual void CheckTitleButton(int ACol, bool& Enabled) = 0;
  virtual void DoTitleClick(int ACol, TColumnEh* AColumn) = 0;
  virtual bool CheckBeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) = 0;
  virtual void StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) = 0;
  virtual void GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y) = 0;
  virtual void DrawFocusRect(TCanvas* ACanvas, const TRect& ARect) = 0;
  virtual void DrawGridTreeElement(TCanvas* Canvas, const TRect& ARect, int TreeElement, bool BackDot, double ScaleX,
                                   double ScaleY, bool RightToLeft, bool Coloured,
                                   TTreeViewGlyphStyleEh GlyphStyle) = 0;
  // The grid's mouse operation (dgsGroupPanelTitleDown and
  // dgsGroupPanelTitleMoving while the panel's box is pressed or dragged).
  virtual void SetDBGridEhState(TDBGridEhState Value) = 0;
  // Runs Step as the grid following its data: the current cell it moves is
  // not the user's move.
  virtual void RunSyncing(const std::function<void()>& Step) = 0;
  // The colour the grid's empty areas are painted in, whether a background
  // picture fills them, and a gradient between two colours.
  virtual TColor InternalColor() const = 0;
  virtual bool GridBackgroundFilled() = 0;
  virtual void FillGradient(TCanvas* ACanvas, const TRect& ARect, TColor FromColor, TColor ToColor) = 0;
  // The column being moved, and the start of a column's move.
  virtual int MoveIndex() const = 0;
  virtual void StartColMoving(int ColIndex, int X, int Y) = 0;
  // The axis grid's own steps, under the grid's overrides.
  virtual void InheritedCheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                            TColor& BorderColor, bool& IsExtent) = 0;
  virtual void InheritedDrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) = 0;
  virtual void InheritedDrawTopOutBoundaryData(const TRect& ARect) = 0;
  virtual void InheritedCancelMode() = 0;

 protected:
  ~IDBGridGroupRowsHostEh() = default;
};

class TDBGridGroupRowsEh {
 public:
  // AGrid: the grid whose rows are grouped; AMouseState: the grid's mouse
  // operation, which the group panel's presses and drags go through;
  // AHost: the same grid's answers to the part.
  TDBGridGroupRowsEh(TCustomDBGridEh& AGrid, TDBGridMouseStateEh& AMouseState, IDBGridGroupRowsHostEh& AHost);
  ~TDBGridGroupRowsEh();
  TDBGridGroupRowsEh(const TDBGridGroupRowsEh&) = delete;
  TDBGridGroupRowsEh& operator=(const TDBGridGroupRowsEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TDBGridEhDataGroupsEh* DataGrouping() const { return FDataGrouping.get(); }
  TGroupDataTreeNodeEh* CurNode() const { return FCurGroupDataNode; }
  bool ListBof() const { return FCurGroupDataListBof; }
  bool ListEof() const { return FCurGroupDataListEof; }
  int PressedLevelIdx() const { return FPressedDataGroupLevelIdx; }
  int ExtraFirstColumnWidth() const { return FExtraFirstColumnWidth; }
  // The group level dragged from the group panel (-1: none); Take ends the
  // drag and says which level it was.
  int MovingLevelIdx() const { return FGroupDataMovingIndex; }
  int TakeMovingLevelIdx();

  // The nodes of the nested instant reads of rows (nullptr for a row that
  // is no node).
  void PushInstantReadNode(TGroupDataTreeNodeEh* Node) { FInstantReadNodes.push_back(Node); }
  void PopInstantReadNode();
  // The start of a paint pass: no group row drawn yet.
  void BeginPaint() { FDrawnGroupList.clear(); }
  // The footer functions' menu, made on first use (owned by the grid).
  TPopupMenu* FooterPopupMenu();
  // A column leaves the grid: the group levels and footers let it go, and
  // the rows follow the levels at the collection's own layout afterwards.
  void ColumnDeleting(TColumnEh* Column);
  // A component the part refers to goes.
  void Forget(TComponent* AComponent);
  // Esc on an untouched record added at the end of its group: the move to
  // the record before it drops it, and the grouping follows to that record.
  // False when the record is no such one (the grid cancels it as usual).
  bool LeaveUntouchedAppend(TDataSet& DataSet);

  // The grid's steps of the same names (DBGridEhGroupRows.cpp): the rows of
  // the flat list, the current node and the dataset following it.
  bool DataGroupsActive() const;
  TGroupDataTreeNodeEh* InstantReadCurDataNode() const;
  TGroupDataTreeNodeEh* GroupFlatNode(int DataRow) const;
  int GroupRowViewNo(int DataRow, TGroupDataTreeNodeEh*& Node);
  void SetExtraFirstColumnWidth();
  void DataGroupsVisibleChanged();
  void UpdateGroupRowHeights();
  void CheckSetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView);
  void SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView);
  void UpdateDatasetPosFromRowPos();
  void SyncCurGroupDataNode();
  void DataGroupsGotoRecordViewNo(int RecViewNo, bool IsExpandToView);
  bool GroupRowSelectCell(int ACol, int ARow);
  void StartGroupPanelColumnMoving(TColumnEh* Column, TShiftState Shift, int X, int Y);

  // Moves and keys (DBGridEhGroupRowsNav.cpp).
  int DataGroupsMoveBy(int Distance, bool NewOnEof);
  void DataInsert();
  bool KeyDownInGroupDataNode(Word& Key, TShiftState Shift);
  bool KeyDownInGroupFooterNode(Word& Key, TShiftState Shift);

  // The drawing of group and footer rows (DBGridEhGroupRowsPaint.cpp).
  bool DrawGroupedRowCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                          TCellAreaTypeEh CellAreaType);
  bool GroupRowOwnsBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType);
  int CalcHeightForGroupNode(TGroupDataTreeNodeEh* Node);
  bool HighlightGroupDataCellColor(int DataCol, int DataRow, const String& Value, TGridDrawState AState, TColor& AColor,
                                   TFont* AFont);
  void DrawGroupDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                         TCellAreaTypeEh CellAreaType);
  void DrawGroupDataArea(int ACol, int ARow, int DataCol, int DataRow, int NodeLevel, TGridDrawState AState,
                         TRect& ARect, bool Draw3DRect, bool CompleteBottomLines);
  void DrawGroupFooterArea(int DataCol, int DataRow, int NodeLevel, TGridDrawState AState, const TRect& ARect,
                           bool Draw3DRect);
  void DrawGroupFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                           TCellAreaTypeEh CellAreaType);
  void DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect);

  // The group panel (DBGridEhGroupRowsPanel.cpp) and the mouse over it
  // (DBGridEhGroupRowsPanelMouse.cpp).
  void GroupPanelVisibleChanged();
  int GroupPanelHeight();
  void ResetGroupPanel();
  void DrawTopOutBoundaryData(const TRect& ARect);
  void DrawTopOutBoundaryGroupCaption(const TRect& ARect, TDBGridEhDataGroupLevelEh* GroupLevel);
  TRect GroupPanelBoxRect(int ActiveIndex);
  int GroupPanelBoxAt(int X, int Y);
  bool InGroupPanel(int Y);
  void GetGroupMoveLineInfo(int X, int Y, TPoint& GroupMoveLinePos, int& GroupMoveLineSize, int& InDataGroupIndex);
  void MouseDownInOutBoundary(TMouseButton Button, TShiftState Shift, int X, int Y);
  void StartGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y);
  void DragGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y);
  void DragGroupPanelTitleOntoRowPanel(TShiftState Shift, int X, int Y);
  void StopGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y, bool IsAccept);
  void GroupPanelTitleUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool GroupPanelMouseMove(TShiftState Shift, int X, int Y);
  bool GroupPanelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void CancelGroupPanelMode();

 private:
  // Inserts (or appends) a record that takes a group's key.
  void InsertWithGroupKey(const Variant& Key, bool Append);
  // Tab on a group or footer row: on through the footer's cells, then to the
  // next or previous row.
  void GroupTabStep(bool GoForward, bool FromFooter);
  // The keys a group row and a group footer answer alike: Tab, PgUp/PgDn,
  // Up/Down. False when Key is none of them; else Handled says whether the
  // grid used it (not with Alt, nor the moves with any shift key).
  bool GroupMoveKey(Word Key, TShiftState Shift, bool FromFooter, bool& Handled);
  // Insert on a group or footer row: a record joins the group.
  void GroupInsertKey(TGroupDataTreeNodeEh* Group);

  TCustomDBGridEh& FGrid;
  TDBGridMouseStateEh& FMouseState;
  IDBGridGroupRowsHostEh& FHost;
  TOwnedPtr<TDBGridEhDataGroupsEh> FDataGrouping;
  TOwnedPtr<TGroupRowParamsEh> FGroupRowParams;
  TOwnedPtr<TGroupFooterParamsEh> FGroupFooterParams;
  // The current row's node and whether the last move stopped at an end.
  TGroupDataTreeNodeEh* FCurGroupDataNode = nullptr;
  bool FCurGroupDataListBof = false;
  bool FCurGroupDataListEof = false;
  // The grid moves the dataset to the current node's record itself.
  bool FInternalUpdatingDatasetPos = false;
  // A column is leaving: the rows follow the levels at the collection's
  // own layout afterwards.
  bool FGroupColumnDeleting = false;
  // A node is being made current: the rows do not follow the record yet.
  bool FSelectingGroupNode = false;
  // The extra indent of the first visible column (18 per active level).
  int FExtraFirstColumnWidth = 0;
  // The group panel: the pressed box, and the box or column being dragged.
  int FPressedDataGroupLevelIdx = -1;
  int FGroupDataMovingIndex = -1;
  TColumnEh* FGroupMovingColumn = nullptr;
  // The nodes of the nested instant reads, and the group rows this paint
  // has drawn.
  std::vector<TGroupDataTreeNodeEh*> FInstantReadNodes;
  std::vector<TGroupDataTreeNodeEh*> FDrawnGroupList;
  // The footer functions' menu (owned by the grid as a component).
  TPopupMenu* FGroupFooterPopupMenu = nullptr;
};
