#pragma once
// The row panel of a data grid (every record drawn as one panel with the
// columns placed in lines): the settings, the master cell's size, the current
// column inside the panel and where the editor stands, the column Up and Down
// started from, and the state of one mouse operation in the panel. The grid
// owns it (TCustomDBGridEh::RowPanelView) and works on it in GridRowPanel.cpp,
// GridRowPanelNavigation.cpp and DBGridEhRowPanel*.cpp.
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

class TCustomDBGridEh;
class TGridRowPanelEh;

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
