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
// keys of group rows) through the grid, so that a descendant's override
// still runs. The code is in DBGridEhGroupRows.cpp (the rows and the current
// node), DBGridEhGroupNav.cpp (moves and keys), DBGridEhGroupPaint.cpp (the
// drawing), DBGridEhGroupPanel.cpp and DBGridEhGroupPanelMouse.cpp (the
// panel).
#include "controls/BaseGrid.h"
#include "platform/rtl/OwnedPtr.h"

#include <utility>
#include <vector>

class TColumnEh;
class TCustomDBGridEh;
class TDBGridEhDataGroupLevelEh;
class TDBGridEhDataGroupsEh;
class TFont;
class TGroupDataTreeNodeEh;
class TGroupFooterParamsEh;
class TGroupRowParamsEh;
class TPopupMenu;
class Variant;
struct TCellAreaTypeEh;

class TDBGridGroupRowsEh {
  // The in-memory mode's instant reads stack the nodes read.
  friend class TDBGridMemTableModeEh;

 public:
  explicit TDBGridGroupRowsEh(TCustomDBGridEh& AGrid);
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
  // The group level dragged out of the group panel (-1: none); the row
  // panel's title drag takes it over.
  int MovingLevel() const { return FGroupDataMovingIndex; }
  int TakeMovingLevel() { return std::exchange(FGroupDataMovingIndex, -1); }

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

  // Moves and keys (DBGridEhGroupNav.cpp).
  int DataGroupsMoveBy(int Distance, bool NewOnEof);
  void DataInsert();
  bool KeyDownInGroupDataNode(Word& Key, TShiftState Shift);
  bool KeyDownInGroupFooterNode(Word& Key, TShiftState Shift);

  // The drawing of group and footer rows (DBGridEhGroupPaint.cpp).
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

  // The group panel (DBGridEhGroupPanel.cpp) and the mouse over it
  // (DBGridEhGroupPanelMouse.cpp).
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
  // Insert on a group or footer row: a record joins the group.
  void GroupInsertKey(TGroupDataTreeNodeEh* Group);

  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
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
