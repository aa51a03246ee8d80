#pragma once
// The row detail panel of a data grid: the settings, the window
// "RowDetailData" that holds the application's controls under the current
// row, the record the panel was opened for, and whether the grid is placing
// the window. The grid owns it (TCustomDBGridEh::RowDetail) and works on it
// in DBGridEhRowDetail.cpp.
#include "platform/data/DBTypes.h"
#include "platform/rtl/OwnedPtr.h"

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

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TRowDetailPanelEh> FRowDetailPanel;
  // Owned by the grid as a child component.
  TRowDetailPanelControlEh* FRowDetailPanelControl = nullptr;
  TBookmark FRowDetailPanelBookmark;
  bool FRowDetailPanelUpdating = false;
};
