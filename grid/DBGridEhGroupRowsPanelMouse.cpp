// The group panel and the mouse: a press on a box that is a title button
// presses it (its release toggles the level's sort order), a press that
// moves more than 3 pixels, or a press on a box that is not a button, drags
// the box; a column title being moved that enters the panel is dragged
// there too. The shared move line marks where the drop lands; dropping a
// title adds a level, dropping a box moves its level.
//
// The drag positions (FPressedDataGroupLevelIdx, FGroupDataMovingIndex and
// the drop index) are positions among the active levels; they become
// collection positions only when a level's Index is set, so a level without
// a column never makes another level move.
#include "controls/GridDragWindows.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupPanelButton.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/GridConsts.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Font.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int PanelDragThreshold = 3;

int MousePanelSpacing(TFont* Font) { return std::max(1, Font->Metrics().horizontalAdvance(QStringLiteral("o"))); }

// The collection position that active position ActiveIndex stands for: the
// active level's own, or right after the last active one.
int CollectionIndexOfActive(TDBGridEhDataGroupsEh* Groups, int ActiveIndex) {
  const int active = Groups->ActiveGroupLevelsCount();
  if (active == 0) return Groups->GroupLevels()->Count();
  if (ActiveIndex < active) return Groups->ActiveGroupLevels(ActiveIndex)->Index();
  return Groups->ActiveGroupLevels(active - 1)->Index() + 1;
}

}  // namespace

TRect TCustomDBGridEh::GroupPanelBoxRect(int ActiveIndex) {
  return FPrivate->FGroupRows->GroupPanelBoxRect(ActiveIndex);
}
int TCustomDBGridEh::GroupPanelBoxAt(int X, int Y) { return FPrivate->FGroupRows->GroupPanelBoxAt(X, Y); }
bool TCustomDBGridEh::InGroupPanel(int Y) { return FPrivate->FGroupRows->InGroupPanel(Y); }
void TCustomDBGridEh::GetGroupMoveLineInfo(int X, int Y, TPoint& GroupMoveLinePos, int& GroupMoveLineSize,
                                           int& InDataGroupIndex) {
  FPrivate->FGroupRows->GetGroupMoveLineInfo(X, Y, GroupMoveLinePos, GroupMoveLineSize, InDataGroupIndex);
}
void TCustomDBGridEh::MouseDownInOutBoundary(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPrivate->FGroupRows->MouseDownInOutBoundary(Button, Shift, X, Y);
}
void TCustomDBGridEh::StartGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y) {
  FPrivate->FGroupRows->StartGroupPanelTitleMovingMode(Shift, X, Y);
}
void TCustomDBGridEh::DragGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y) {
  FPrivate->FGroupRows->DragGroupPanelTitleMovingMode(Shift, X, Y);
}
void TCustomDBGridEh::DragGroupPanelTitleOntoRowPanel(TShiftState Shift, int X, int Y) {
  FPrivate->FGroupRows->DragGroupPanelTitleOntoRowPanel(Shift, X, Y);
}
void TCustomDBGridEh::StopGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y, bool IsAccept) {
  FPrivate->FGroupRows->StopGroupPanelTitleMovingMode(Shift, X, Y, IsAccept);
}
void TCustomDBGridEh::GroupPanelTitleUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPrivate->FGroupRows->GroupPanelTitleUp(Button, Shift, X, Y);
}

// ---- the part ----

// The active level at position ActiveIndex, when it has a column.
static TDBGridEhDataGroupLevelEh* PanelLevel(TDBGridEhDataGroupsEh* Groups, int ActiveIndex) {
  if (ActiveIndex < 0 || ActiveIndex >= Groups->ActiveGroupLevelsCount()) return nullptr;
  auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->ActiveGroupLevels(ActiveIndex));
  return level->GridColumn() ? level : nullptr;
}

TRect TDBGridGroupRowsEh::GroupPanelBoxRect(int ActiveIndex) {
  TDBGridEhDataGroupLevelEh* level = PanelLevel(DataGrouping(), ActiveIndex);
  if (!level) return TRect();
  TRect box = level->GroupPanelRect();
  box.Offset(0, DataGrouping()->Top());
  if (FGrid.UseRightToLeftAlignment())
    box = TRect(FGrid.ClientWidth() - box.Right, box.Top, FGrid.ClientWidth() - box.Left, box.Bottom);
  return box;
}

int TDBGridGroupRowsEh::GroupPanelBoxAt(int X, int Y) {
  for (int k = 0; k < DataGrouping()->ActiveGroupLevelsCount(); ++k) {
    TRect box = GroupPanelBoxRect(k);
    if (box.IsEmpty()) continue;
    box.Inflate(-1, -1);
    if (box.Contains(TPoint(X, Y))) return k;
  }
  return -1;
}

bool TDBGridGroupRowsEh::InGroupPanel(int Y) {
  return FGrid.GroupPanelVisible() && Y >= DataGrouping()->Top() && Y < FGrid.OutBoundaryData()->TopIndent();
}

void TDBGridGroupRowsEh::GetGroupMoveLineInfo(int X, int Y, TPoint& GroupMoveLinePos, int& GroupMoveLineSize,
                                              int& InDataGroupIndex) {
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  const bool rtl = FGrid.UseRightToLeftAlignment();
  if (rtl) X = FGrid.ClientWidth() - X;
  const int w = MousePanelSpacing(FGrid.Font());
  const int top = groups->Top();
  GroupMoveLinePos = TPoint(w - w / 2, w * 2 / 3 + top);
  InDataGroupIndex = 0;
  GroupMoveLineSize = FGrid.Font()->Metrics().height() + FGrid.Interlinear() + 3;
  // The boxes in panel order, their active positions with them.
  std::vector<int> order;
  for (int k = 0; k < groups->ActiveGroupLevelsCount(); ++k)
    if (PanelLevel(groups, k)) order.push_back(k);
  for (size_t i = 0; i < order.size(); ++i) {
    TRect box = PanelLevel(groups, order[i])->GroupPanelRect();
    box.Offset(0, top);
    if (X < (box.Left + box.Right) / 2) break;
    InDataGroupIndex = order[i] + 1;
    if (i + 1 < order.size()) {
      TRect next = PanelLevel(groups, order[i + 1])->GroupPanelRect();
      next.Offset(0, top);
      GroupMoveLinePos = TPoint(next.Left - w / 2, next.Top);
    } else {
      GroupMoveLinePos = TPoint(box.Right + w / 2, box.Top);
    }
  }
  if (rtl) GroupMoveLinePos.X = FGrid.ClientWidth() - GroupMoveLinePos.X;
  (void)Y;
}

namespace {

// The group panel above the titles is drawn again.
void InvalidateGridGroupPanel(TCustomDBGridEh& G) {
  if (!G.HandleAllocated()) return;
  G.InvalidateRect(TRect(0, 0, G.ClientWidth(), G.OutBoundaryData()->TopIndent()));
}

}  // namespace

void TDBGridGroupRowsEh::MouseDownInOutBoundary(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  const int k = GroupPanelBoxAt(X, Y);
  if (k < 0) return;
  TDBGridEhDataGroupLevelEh* level = PanelLevel(DataGrouping(), k);
  TColumnEh* column = level->GridColumn();
  // The box's filter button opens the column's title filter list under the
  // box, or closes the list that is open.
  if (GroupPanelFilterButtonWidthEh(&FGrid, column) > 0 && !FGrid.ComponentState().Contains(csDesigning)) {
    TRect box = GroupPanelBoxRect(k);
    box.Inflate(-1, -1);
    TRect button;
    if (FGrid.CheckTitleCellFilterButtonPos(TPoint(X, Y), box, column, button)) {
      if (FGrid.InTitleFilterListboxVisible()) {
        FGrid.InTitleFilterListboxCloseUp(false);
      } else {
        // The list's sort commands sort this level.
        DataGrouping()->SetFilterListLevel(level);
        FGrid.InTitleFilterDropDownFormForRect(column, box);
        if (!FGrid.InTitleFilterListboxVisible()) DataGrouping()->SetFilterListLevel(nullptr);
      }
      InvalidateGridGroupPanel(FGrid);
      return;
    }
  }
  bool button = column->Title()->TitleButton();
  FHost.CheckTitleButton(column->Index() + FGrid.IndicatorOffset(), button);
  if (!button || FGrid.ComponentState().Contains(csDesigning)) {
    FGroupDataMovingIndex = k;
    FGrid.StartGroupPanelTitleMovingMode(Shift, X, Y);
    return;
  }
  if (!FGrid.MouseCapture()) FGrid.SetMouseCapture(true);
  FMouseState.PressPanelBox(column->Index(), TPoint(X, Y));
  FPressedDataGroupLevelIdx = k;
  FHost.SetDBGridEhState(dgsGroupPanelTitleDown);
  InvalidateGridGroupPanel(FGrid);
}

void TDBGridGroupRowsEh::StartGroupPanelTitleMovingMode(TShiftState, int X, int Y) {
  FHost.InheritedCancelMode();
  FMouseState.ReleasePanelBox();
  TPoint pos;
  int size = 0, index = 0;
  GetGroupMoveLineInfo(X, Y, pos, size, index);
  GetMoveLineEh()->StartShow(&FGrid, pos, true, size, &FGrid);
  FHost.SetDBGridEhState(dgsGroupPanelTitleMoving);
  if (!FGrid.MouseCapture()) FGrid.SetMouseCapture(true);
  InvalidateGridGroupPanel(FGrid);
}

void TDBGridGroupRowsEh::DragGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y) {
  if (InGroupPanel(Y)) {
    TPoint pos;
    int size = 0, index = 0;
    GetGroupMoveLineInfo(X, Y, pos, size, index);
    GetMoveLineEh()->MoveToFor(&FGrid, pos);
    return;
  }
  if (FGrid.RowPanelActive()) {
    DragGroupPanelTitleOntoRowPanel(Shift, X, Y);
    return;
  }
  // Out of the panel the drag becomes a drag of the column among the
  // titles: a dragged box gives its level up and its column shows again
  // where it was, a title that passed through the panel goes on as it came.
  TColumnEh* column = std::exchange(FGroupMovingColumn, nullptr);
  const int moving = std::exchange(FGroupDataMovingIndex, -1);
  GetMoveLineEh()->Hide();
  FHost.SetDBGridEhState(dgsNormal);
  InvalidateGridGroupPanel(FGrid);
  if (moving >= 0) {
    TDBGridEhDataGroupLevelEh* level = PanelLevel(DataGrouping(), moving);
    if (!level) return;
    column = level->GridColumn();
    delete level;
    if (column) column->SetVisible(true);
    FGrid.ResetGroupPanel();
    FGrid.GroupPanelVisibleChanged();
  }
  int visibleIndex = -1;
  for (int i = 0; column && i < FGrid.VisibleColumnCount(); ++i)
    if (FGrid.VisibleColumn(i) == column) visibleIndex = i;
  if (visibleIndex < 0) {
    if (FGrid.MouseCapture()) FGrid.SetMouseCapture(false);
    return;
  }
  if (!FGrid.MouseCapture()) FGrid.SetMouseCapture(true);
  int origin = visibleIndex + FGrid.IndicatorOffset(), dest = origin;
  const bool wasAllowed = FMouseState.ColDragAllowed();
  FMouseState.SetColDragAllowed(true);
  const auto allowed = ScopeExit([&] { FMouseState.SetColDragAllowed(wasAllowed); });
  if (FHost.CheckBeginColumnDrag(origin, dest, TPoint(X, Y))) FHost.StartColMoving(origin, X, Y);
  (void)Shift;
}

// In row-panel mode a box or a title dragged out of the panel becomes a
// drag of its title in the row panel. A box keeps its level while it is
// dragged (FGroupDataMovingIndex); the drop in the panel shows its column
// there and the level goes (StopRowPanelTitleCellDrag).
void TDBGridGroupRowsEh::DragGroupPanelTitleOntoRowPanel(TShiftState Shift, int X, int Y) {
  TColumnEh* column = std::exchange(FGroupMovingColumn, nullptr);
  GetMoveLineEh()->Hide();
  FHost.SetDBGridEhState(dgsNormal);
  InvalidateGridGroupPanel(FGrid);
  if (FGroupDataMovingIndex >= 0) {
    TDBGridEhDataGroupLevelEh* level = PanelLevel(DataGrouping(), FGroupDataMovingIndex);
    column = level ? level->GridColumn() : nullptr;
  }
  if (!column || !FGrid.OptionsEh().Contains(dghColumnMove)) {
    FGroupDataMovingIndex = -1;
    if (FGrid.MouseCapture()) FGrid.SetMouseCapture(false);
    return;
  }
  // The box has the size of the column's title in the panel, with the mouse
  // in the middle of its first line.
  const int H = FGrid.InRowPanelLineHeight();
  const int height = column->InRowLineHeight() * (H + FGrid.GridLineWidth()) - 1;
  const int width = std::max(column->Width(), 1);
  const TRect box(X - width / 2, Y - H / 2, X - width / 2 + width, Y - H / 2 + height);
  FHost.StartRowPanelTitleCellDragBox(X, Y, column->Index(), box);
  FHost.GoRowPanelTitleCellDrag(Shift, X, Y);
}

void TDBGridGroupRowsEh::StopGroupPanelTitleMovingMode(TShiftState, int X, int Y, bool IsAccept) {
  TPoint pos;
  int size = 0, index = 0;
  GetGroupMoveLineInfo(X, Y, pos, size, index);
  GetMoveLineEh()->Hide();
  FHost.SetDBGridEhState(dgsNormal);
  if (FGrid.MouseCapture()) FGrid.SetMouseCapture(false);
  TColumnEh* movedColumn = std::exchange(FGroupMovingColumn, nullptr);
  const int moving = std::exchange(FGroupDataMovingIndex, -1);
  InvalidateGridGroupPanel(FGrid);
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  if (!IsAccept) {
    // A box dragged out of the panel gives its level up: the column shows
    // again.
    if (moving >= 0 && !InGroupPanel(Y)) {
      if (TDBGridEhDataGroupLevelEh* level = PanelLevel(groups, moving)) {
        TColumnEh* column = level->GridColumn();
        delete level;
        if (column) column->SetVisible(true);
      }
    }
    return;
  }
  if (moving < 0) {
    if (!movedColumn) return;
    TDBGridEhDataGroupLevelEh* found = nullptr;
    for (int i = 0; i < groups->GroupLevels()->Count(); ++i)
      if (groups->Levels(i)->GridColumn() == movedColumn) found = groups->Levels(i);
    if (FGrid.RowDetailPanelVisible()) FGrid.SetRowDetailPanelVisible(false);
    if (!found) {
      if (!FGrid.Center()->ColumnValueTypeIsComparable(&FGrid, movedColumn))
        RaiseMsg<EInvalidGridOperationEh>(SGroupingByThisFieldImpossible);
      const int target = CollectionIndexOfActive(groups, index);
      auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->GroupLevels()->Add());
      level->SetIndex(std::min(target, groups->GroupLevels()->Count() - 1));
      level->SetColumn(movedColumn);
      if (FGrid.VisibleColumnCount() > 1) movedColumn->SetVisible(false);
    } else {
      const int i = found->ActiveIndex();
      if (i >= 0 && i < index) --index;
      found->SetIndex(std::min(CollectionIndexOfActive(groups, index), groups->GroupLevels()->Count() - 1));
    }
  } else {
    if (moving < index) --index;
    if (index == moving) return;
    TDBGridEhDataGroupLevelEh* level = PanelLevel(groups, moving);
    if (!level) return;
    if (FGrid.RowDetailPanelVisible()) FGrid.SetRowDetailPanelVisible(false);
    const int target = CollectionIndexOfActive(groups, index);
    level->SetIndex(std::min(target, groups->GroupLevels()->Count() - 1));
  }
  FGrid.ResetGroupPanel();
  FGrid.GroupPanelVisibleChanged();
}

void TDBGridGroupRowsEh::GroupPanelTitleUp(TMouseButton, TShiftState, int X, int Y) {
  const int k = FPressedDataGroupLevelIdx;
  const bool pressed = FMouseState.TitlePressed() && GroupPanelBoxAt(X, Y) == k;
  FMouseState.ReleasePanelBox();
  FHost.SetDBGridEhState(dgsNormal);
  FPressedDataGroupLevelIdx = -1;
  if (FGrid.MouseCapture()) FGrid.SetMouseCapture(false);
  InvalidateGridGroupPanel(FGrid);
  TDBGridEhDataGroupLevelEh* level = PanelLevel(DataGrouping(), k);
  if (!pressed || !level) return;
  TColumnEh* column = level->GridColumn();
  FHost.DoTitleClick(column->Index() + FGrid.IndicatorOffset(), column);
  // Toggling re-sorts the level's groups; the groups stay, so the current
  // row stays or gives way to its nearest shown ancestor.
  level->SetSortOrder(level->SortOrder() == soAscEh ? soDescEh : soAscEh);
  CheckSetCurGroupDataNode(FCurGroupDataNode, false);
  FGrid.Invalidate();
}

bool TDBGridGroupRowsEh::GroupPanelMouseMove(TShiftState Shift, int X, int Y) {
  if (FGrid.DBGridEhState() == dgsGroupPanelTitleDown) {
    if (std::abs(X - FMouseState.PressedPos().X) > PanelDragThreshold ||
        std::abs(Y - FMouseState.PressedPos().Y) > PanelDragThreshold) {
      FMouseState.SetTracking(false);
      FGroupDataMovingIndex = FPressedDataGroupLevelIdx;
      FGrid.StartGroupPanelTitleMovingMode(Shift, X, Y);
    }
    return true;
  }
  if (FGrid.DBGridEhState() == dgsGroupPanelTitleMoving) {
    DragGroupPanelTitleMovingMode(Shift, X, Y);
    return true;
  }
  // A column title being moved enters the panel.
  if (FGrid.GridState() == gsColMovingEh && InGroupPanel(Y)) {
    const int dataCol = FGrid.RawToDataColumn(FHost.MoveIndex());
    TColumnEh* column = FGrid.VisibleColumn(dataCol);
    if (!column) return false;
    FGroupMovingColumn = column;
    FGroupDataMovingIndex = -1;
    FGrid.StartGroupPanelTitleMovingMode(Shift, X, Y);
    return true;
  }
  if (FGrid.GroupPanelVisible()) {
    const int hot = InGroupPanel(Y) ? GroupPanelBoxAt(X, Y) : -1;
    if (hot != DataGrouping()->HotTrackGroupLevelIdx()) {
      DataGrouping()->SetHotTrackGroupLevelIdx(hot);
      InvalidateGridGroupPanel(FGrid);
    }
  }
  return false;
}

bool TDBGridGroupRowsEh::GroupPanelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FGrid.DBGridEhState() == dgsGroupPanelTitleMoving) {
    StopGroupPanelTitleMovingMode(Shift, X, Y, InGroupPanel(Y));
    return true;
  }
  if (FGrid.DBGridEhState() == dgsGroupPanelTitleDown) {
    GroupPanelTitleUp(Button, Shift, X, Y);
    return true;
  }
  return false;
}

void TDBGridGroupRowsEh::CancelGroupPanelMode() {
  if (FGrid.DBGridEhState() == dgsGroupPanelTitleMoving) {
    GetMoveLineEh()->Hide();
    FGroupMovingColumn = nullptr;
    FGroupDataMovingIndex = -1;
  }
  if (FGrid.DBGridEhState() == dgsGroupPanelTitleDown || FGrid.DBGridEhState() == dgsGroupPanelTitleMoving) {
    FPressedDataGroupLevelIdx = -1;
    InvalidateGridGroupPanel(FGrid);
  }
}
