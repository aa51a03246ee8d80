#pragma once
// The data grid's row panel: each record drawn as a panel of several lines
// instead of one line of cells. TGridRowPanelEh is the grid's RowPanel
// settings; the columns say where they stand (TColumnEh::InRowLinePos, the
// first line, and InRowLineHeight, the lines they span), and the grid's row
// panel part places them (grid/DBGridEhRowPanelView.h):
// the columns of a line follow one another from the left in collection
// order, each after the widest extent of the lines it spans. The title and
// footer rows are drawn in the same arrangement (DBGridEhRowPanelViewPaint.cpp),
// so a title sits exactly above its data.
//
//   name->SetInRowLinePos(0); phone->SetInRowLinePos(1);
//   notes->SetInRowLineHeight(2);           // beside both lines
//   grid->RowPanel()->SetActive(true);
//
// The mouse in the panel (sizing a column inside it, dragging a title to
// another place) is DBGridEhRowPanelViewMouse.cpp.

#include "platform/rtl/Classes.h"

class TCustomDBGridEh;

enum TGridRowPanelNavKeysNavigationTypeEh { rpntRowToRowEh, rpntCellToCellEh };
RTL_ENUM_INFO(TGridRowPanelNavKeysNavigationTypeEh, "rpntRowToRowEh", "rpntCellToCellEh")
enum TGridRowPanelTabNavigationTypeEh { rpntUpToDownPriorityEh, rpntLeftToRightPriorityEh };
RTL_ENUM_INFO(TGridRowPanelTabNavigationTypeEh, "rpntUpToDownPriorityEh", "rpntLeftToRightPriorityEh")

class TGridRowPanelEh : public TPersistent {
  RTL_CLASS(TGridRowPanelEh, TPersistent)
 public:
  explicit TGridRowPanelEh(TCustomDBGridEh* AGrid = nullptr) : FGrid(AGrid) {}
  TCustomDBGridEh* Grid() const { return FGrid; }
  // Row-panel mode; switching on makes the first data column current. Either
  // way the grid lays itself out again.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  RTL_PUBLISH(Active, .Default(false))
  // Up and Down: to the next record, or to the cell above or below.
  RTL_PROPERTY(TGridRowPanelNavKeysNavigationTypeEh, NavKeysNavigationType, rpntRowToRowEh, )
  // Tab: top to bottom within an x position first, or along the line.
  RTL_PROPERTY(TGridRowPanelTabNavigationTypeEh, TabNavigationType, rpntUpToDownPriorityEh, )
  // Copies Active.
  void Assign(TPersistent* Source) override;

 private:
  bool FActive = false;
  TCustomDBGridEh* FGrid;
};
