#pragma once
// The row detail panel of a data grid. The part runs the feature: opening
// and closing the panel under the current row (asking the behaviour object
// and the grid's events), placing the window "RowDetailData" that holds the
// application's controls, the current row's extra height, the +/- sign at
// the left of the first column and its hit test, and moving the focus into
// the panel. It holds the settings, the window, the record the panel was
// opened for, and whether the part is placing the window.
//
// The grid owns it (TCustomDBGridEh::RowDetail); the grid's row detail steps
// hand over to it in one line, and the part calls the grid's virtual steps
// (RowDetailPanelActive, RowDetailPanelVisible, SetRowDetailPanelVisible, the
// row heights) through the grid, so that a descendant's override still runs.
// The code is in DBGridEhRowDetail.cpp.
#include "controls/BaseGrid.h"
#include "platform/data/DBTypes.h"
#include "platform/rtl/OwnedPtr.h"

class TColumnEh;
class TCustomDBGridEh;
class TRowDetailPanelControlEh;
class TRowDetailPanelEh;

class TDBGridRowDetailEh {
 public:
  explicit TDBGridRowDetailEh(TCustomDBGridEh& AGrid);
  ~TDBGridRowDetailEh();
  TDBGridRowDetailEh(const TDBGridRowDetailEh&) = delete;
  TDBGridRowDetailEh& operator=(const TDBGridRowDetailEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TRowDetailPanelEh* Settings() const { return FRowDetailPanel.get(); }
  TRowDetailPanelControlEh* Control() const { return FRowDetailPanelControl; }

  // The grid's steps of the same names.
  bool RowDetailPanelActive();
  bool RowDetailPanelVisible();
  void SetRowDetailPanelVisible(bool Value);
  void CheckRowDetailPanelRecord();
  void FocusRowDetailPanel();
  int RowDetailPanelRowExtent(int DataRowNum);
  void RowDetailPanelCellRect(int ARow, TRect& ARect);
  void UpdateRowDetailPanel();
  int DrawDetailPanelSign(int DataCol, int DataRow, const TRect& ARect, TGridDrawState AState, bool Draw3D);
  bool CheckMouseDownInRowDetailSign(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool CheckDataCellMouseDownInRowDetailSign(TMouseButton Button, int X, int Y, TGridCoord Cell, TColumnEh* Column,
                                             const TRect& CellRect, int InCellX, int InCellY);

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TRowDetailPanelEh> FRowDetailPanel;
  // Owned by the grid as a child component.
  TRowDetailPanelControlEh* FRowDetailPanelControl = nullptr;
  TBookmark FRowDetailPanelBookmark;
  bool FRowDetailPanelUpdating = false;
};
