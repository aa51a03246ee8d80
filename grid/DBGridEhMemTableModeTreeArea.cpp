// The tree area of the data grid: in the in-memory mode over a table that
// shows its view as a tree, the first visible column of every data row
// begins with one 18-pixel column per tree level, holding the lines to the
// ancestors and, in the last one, the node's expand or collapse sign. The
// in-memory part (grid/DBGridEhMemTableMode.h) draws it and takes the press
// on a sign; the grid's steps hand over to it.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/GridLook.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhTreeKeys.h"
#include "grid/DBGridParams.h"
#include "grid/GridLineParams.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int TreeLevelWidth = 18;

// The sign of a node: with children expanded or collapsed, or a leaf, drawn
// with a line on to the next sibling or as the last one; -1 for none.
int NodeSignKind(bool HasChildren, bool Expanded, bool HasNextSibling, bool ShowLines) {
  if (!ShowLines) {
    if (!HasChildren) return -1;
    return Expanded ? tehMinus : tehPlus;
  }
  if (HasChildren && Expanded) return HasNextSibling ? tehMinusUpDown : tehMinusUp;
  if (HasChildren) return HasNextSibling ? tehPlusUpDown : tehPlusUp;
  return HasNextSibling ? tehCrossUpDown : tehCrossUp;
}

}  // namespace

// ---- the grid's tree-area steps: they hand over to the in-memory part (grid/DBGridEhMemTableMode.h) ----

int TCustomDBGridEh::GetCellTreeElmentsAreaWidth() { return FPrivate->FMemTableMode->TreeAreaWidth(); }

void TCustomDBGridEh::DrawTreeArea(TCanvas* Canvas, TRect& ARect, bool IsDrawEdge, bool IsSubTreeArea) {
  FPrivate->FMemTableMode->DrawTreeArea(Canvas, ARect, IsDrawEdge, IsSubTreeArea);
}

void TCustomDBGridEh::DrawCellTreeArea(int DataCol, int DataRow, TGridDrawState AState, TRect& ARect, bool Draw3DRect) {
  FPrivate->FMemTableMode->DrawCellTreeArea(DataCol, DataRow, AState, ARect, Draw3DRect);
}

bool TCustomDBGridEh::CellTreeElementMouseDown(int MouseX, int MouseY, bool CheckInOnly) {
  return FPrivate->FMemTableMode->TreeElementMouseDown(MouseX, MouseY, CheckInOnly,
                                                       FPrivate->FMouseState->MouseShift());
}

void TCustomDBGridEh::DrawGridTreeElement(TCanvas* Canvas, const TRect& ARect, int TreeElement, bool BackDot,
                                          double ScaleX, double ScaleY, bool RightToLeft, bool Coloured,
                                          TTreeViewGlyphStyleEh GlyphStyle) {
  // A right-to-left grid paints on a mirrored canvas: the element comes out
  // mirrored as a whole, its lines turned to the text on the left, and needs
  // no shift of its own.
  DrawTreeElement(Canvas, ARect, TTreeElementEh(TreeElement), BackDot, ScaleX, ScaleY,
                  RightToLeft && !CanvasRightToLeftReflected(), Coloured, GlyphStyle);
}

// A press on the expand box of a group row (the 18 pixels after the bars of
// its enclosing groups, counted from the first data column's left edge
// whether that column is scrolled away or not) opens or closes the group
// and makes its row current.
// A press on a group row's sign: the group opens or closes; with Ctrl its
// whole level does (closing when this group is open). An open row detail
// panel is put away meanwhile and shown again when the current row stays.
static bool GroupRowBoxMouseDown(TCustomDBGridEh* Grid, int MouseX, int MouseY, bool CheckInOnly, bool Ctrl) {
  const TGridCoord cell = Grid->MouseCoord(MouseX, MouseY);
  const int dataRow = cell.Y - Grid->TopDataOffset();
  if (cell.X < Grid->FixedColCount() || dataRow < 0 ||
      dataRow >= Grid->DataGrouping()->GroupDataTree()->FlatVisibleCount())
    return false;
  TGroupDataTreeNodeEh* node = Grid->GroupFlatNode(dataRow);
  if (!node || node->NodeType() != dntDataGroupEh) return false;
  const TRect cellRect = Grid->CellRect(cell.X, cell.Y);
  // The point's offset from where the cell begins, then from where the row
  // begins.
  int x = Grid->UseRightToLeftAlignment() ? cellRect.Right - 1 - MouseX : MouseX - cellRect.Left;
  for (int c = cell.X - 1; c >= Grid->FixedColCount(); --c) x += Grid->ColWidths(c);
  const int boxLeft = (node->Level() - 1) * TreeLevelWidth;
  if (x < boxLeft || x >= boxLeft + TreeLevelWidth) return false;
  if (CheckInOnly) return true;
  const bool panel = Grid->RowDetailPanelVisible();
  if (panel) Grid->SetRowDetailPanelVisible(false);
  TGroupDataTreeNodeEh* current = Grid->CurGroupDataNode();
  TGridDataGroupLevelEh* level = node->DataGroupLevel();
  if (Ctrl && level) {
    if (node->Expanded())
      level->CollapseNodes();
    else
      level->ExpandNodes();
  } else {
    node->SetExpanded(!node->Expanded());
  }
  Grid->SetCurGroupDataNode(node, false);
  if (panel && Grid->CurGroupDataNode() == current) Grid->SetRowDetailPanelVisible(true);
  Grid->Invalidate();
  return true;
}

bool TCustomDBGridEh::CheckCellCanSendDoubleClicks(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                                   TPoint MousePos, TPoint InCellMousePos) {
  return !CellTreeElementMouseDown(MousePos.X, MousePos.Y, true);
}

// ---- the in-memory part's tree area ----

int TDBGridMemTableModeEh::TreeAreaWidth() {
  if (!FGrid.IntMemTable() || !FGrid.IntMemTable()->GetTreeViewMode()) return 0;
  return std::max(0, TreeLevelWidth * FGrid.IntMemTable()->GetTreeNodeLevel());
}

void TDBGridMemTableModeEh::DrawTreeArea(TCanvas* Canvas, TRect& ARect, bool IsDrawEdge, bool IsSubTreeArea) {
  IMemTableEh* table = FGrid.IntMemTable();
  if (!table || !table->GetTreeViewMode()) return;
  const int level = table->GetTreeNodeLevel();
  if (level <= 0) return;
  const bool showLines = FGrid.TreeViewParams()->ShowTreeLines();
  const TTreeViewGlyphStyleEh glyphs = FGrid.TreeViewParams()->GetActualGlyphStyle();
  const bool lastBottomRow =
      FGrid.GridLineParams()->GridBoundaries() && table->GetViewRecordCount() == table->GetInstantReadViewNo() + 1;
  const bool coverRowLine = FGrid.Options().Contains(dgRowLines) && IsSubTreeArea && !lastBottomRow;
  const int nextLevel = table->GetNextTreeNodeLevel();
  const bool backDot = FGrid.StdDefaultRowHeight() % 2 == 1 && FGrid.TopRow() % 2 == 1;
  const bool rtl = FGrid.UseRightToLeftAlignment();

  std::optional<TClipRectangleEh> clip;
  TRect element(ARect.Left, ARect.Top, ARect.Left + TreeLevelWidth, ARect.Bottom);
  // One column: the background, then the element (Kind -1: none), one pixel
  // taller where the row line under it is covered.
  auto drawColumn = [&](int ColumnLevel, int Kind) {
    if (!clip && element.Right > ARect.Right)
      clip.emplace(Canvas, TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom + 1));
    const bool taller = coverRowLine && (ColumnLevel == 1 || nextLevel < 0 || ColumnLevel < nextLevel);
    TRect r = element;
    if (taller) r.Bottom += 1;
    Canvas->FillRect(r);
    if (Kind >= 0) FHost.DrawGridTreeElement(Canvas, r, Kind, backDot, 1, 1, rtl, true, glyphs);
  };

  for (int i = 1; i < level; ++i) {
    const bool line = showLines && table->GetTreeLevelHasNextSibling(i);
    drawColumn(i, line ? int(tehVLine) : -1);
    element.Offset(TreeLevelWidth, 0);
  }
  const bool hasNext = table->GetTreeLevelHasNextSibling(level);
  int kind = NodeSignKind(table->GetTreeNodeHasChildren(), table->GetTreeNodeExpanded(), hasNext, showLines);
  if (IsDrawEdge)
    kind =
        showLines && (kind == tehMinusUpDown || kind == tehPlusUpDown || kind == tehCrossUpDown) ? int(tehVLine) : -1;
  drawColumn(level, kind);

  if (IsSubTreeArea && FGrid.GridLineParams()->DataHorzLines()) {
    Canvas->Pen()->SetColor(FGrid.GridLineColors()->GetDataHorzColor());
    Canvas->MoveTo(element.Right - 1, element.Bottom);
    Canvas->LineTo(element.Right - 1, element.Top - 2);
  }
  ARect.Left = std::min(element.Right, ARect.Right);
}

void TDBGridMemTableModeEh::DrawCellTreeArea(int DataCol, int DataRow, TGridDrawState AState, TRect& ARect,
                                             bool Draw3DRect) {
  if (!FGrid.IntMemTable() || !FGrid.IntMemTable()->GetTreeViewMode()) return;
  TCanvas* C = FGrid.PaintCanvasForLook();
  const TColor saved = C->Brush()->Color();
  TColor color = FHost.InternalColor();
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (ds && FGrid.Selection()->DataCellSelected(DataCol, ds->Bookmark()))
    FGrid.HighlightDataCellColor(GridCoord(DataCol, DataRow), String(), AState, color, C->Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(color);
  DrawTreeArea(C, ARect, false, true);
  C->Brush()->SetColor(saved);
}

bool TDBGridMemTableModeEh::TreeElementMouseDown(int MouseX, int MouseY, bool CheckInOnly, TShiftState MouseShift) {
  if (FGrid.DataGroupsActive())
    return GroupRowBoxMouseDown(&FGrid, MouseX, MouseY, CheckInOnly, !CheckInOnly && MouseShift.Contains(ssCtrl));
  IMemTableEh* table = FGrid.IntMemTable();
  if (!table || !table->GetTreeViewMode() || FGrid.DataGrouping()->IsGroupingWorks()) return false;
  const TGridCoord cell = FGrid.MouseCoord(MouseX, MouseY);
  const int dataRow = cell.Y - FGrid.TopDataOffset();
  if (cell.X < FGrid.IndicatorOffset() || dataRow < 0 || dataRow >= table->GetViewRecordCount()) return false;
  if (FGrid.RawToDataColumn(cell.X) != 0 || !FGrid.VisibleColumn(0)) return false;
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (!ds) return false;

  int areaWidth = 0;
  bool expanded = false;
  {
    std::optional<TGridRowReadEh> read;
    if (!IsCurrentRow(dataRow)) read.emplace(&FGrid, dataRow);
    areaWidth = FGrid.GetCellTreeElmentsAreaWidth();
    expanded = table->GetTreeNodeExpanded();
  }
  TObject* noted = table->GetCurrentRecordRef();
  const int topRow = FGrid.TopRow();

  const TRect cellRect = FGrid.CellRect(cell.X, cell.Y);
  const int x = FGrid.UseRightToLeftAlignment() ? cellRect.Right - 1 - MouseX : MouseX - cellRect.Left;
  if (x < 0 || x >= areaWidth) return false;
  if (CheckInOnly) return true;

  FGrid.DataLink()->UpdateRecord();
  ds->CheckBrowseMode();
  {
    // The painting lock goes and the dataset's controls come back also when
    // the toggle raises.
    const TPaintLock paint(&FGrid);
    {
      const TControlsDisabled quiet(ds);
      int recNo = 0;
      if (x >= areaWidth - TreeLevelWidth) recNo = table->SetTreeNodeExpanded(dataRow, !expanded);
      if (recNo <= 0 || recNo == ds->RecNo())
        table->GotoRecordRef(noted);
      else
        ds->SetRecNo(recNo);
    }
    FHost.UpdateRowCount();
    const int maxTop = std::max(FGrid.TopDataOffset(), FGrid.RowCount() - 1);
    if (FGrid.TopRow() != topRow) FGrid.SetTopRow(std::clamp(topRow, FGrid.TopDataOffset(), maxTop));
  }
  FGrid.Invalidate();
  FGrid.UpdateScrollBars();
  return true;
}

bool MemTableTreeKeyDown(TCustomDBGridEh* Grid, Word Key, TShiftState Shift) {
  IMemTableEh* table = Grid->IntMemTable();
  if (!table || !table->GetTreeViewMode() || !Shift.Empty()) return false;
  if (Key != VK_ADD && Key != VK_SUBTRACT && Key != VK_MULTIPLY) return false;
  TDataSet* ds = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  const int row = table->GetCurrentRecordViewNo();
  if (!ds || row < 0) return false;
  bool expanded = false, children = false;
  {
    TMemTableInstantReadEh read(table, row);
    expanded = table->GetTreeNodeExpanded();
    children = table->GetTreeNodeHasChildren();
  }
  const bool wanted = Key == VK_ADD ? true : (Key == VK_SUBTRACT ? false : !expanded);
  if (!children || wanted == expanded) return true;
  ds->CheckBrowseMode();
  const int recNo = table->SetTreeNodeExpanded(row, wanted);
  if (recNo > 0 && recNo != ds->RecNo()) ds->SetRecNo(recNo);
  return true;
}
