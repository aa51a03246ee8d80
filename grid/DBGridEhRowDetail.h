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
// row heights) through the grid, so that a descendant's override still runs,
// and asks what the grid keeps to itself through IDBGridRowDetailHostEh.
#include "controls/BaseGrid.h"
#include "platform/data/DBTypes.h"
#include "platform/rtl/OwnedPtr.h"

class TCanvas;
class TColumnEh;
class TComponent;
class TCustomDBGridEh;
class TDBGridMemTableModeEh;
class TRowDetailPanelControlEh;
class TRowDetailPanelEh;

// What the row detail part asks of its grid: the grid's own steps, by their
// names, and the sign its private half draws.
class IDBGridRowDetailHostEh {
 public:
  // The grid's own background.
  virtual TColor InternalColor() const = 0;
  // The farthest scroll positions that still fill the client area, and the
  // scroll positions brought back within them.
  virtual void CalcMaxRolTopLeft(Int64& AMaxLeftPos, Int64& AMaxTopPos, bool LeftBindToCell, bool TopBindToCell) = 0;
  virtual void AdjustMaxTopLeft(bool AdjustLeft, bool AdjustTop, bool LeftBindToCell, bool TopBindToCell) = 0;
  // The tree's + (closed) or - (Open) sign in ARect, in the grid's glyph
  // style.
  virtual void DrawDetailSign(TCanvas* Canvas, const TRect& ARect, bool Open, bool BackDot) = 0;

 protected:
  ~IDBGridRowDetailHostEh() = default;
};

class TDBGridRowDetailEh {
 public:
  // AGrid: the grid whose rows open the panel; AMemTableMode: the grid's
  // in-memory mode, whose changes of the whole view leave the row heights
  // for their end; AHost: the same grid's answers to the part.
  TDBGridRowDetailEh(TCustomDBGridEh& AGrid, TDBGridMemTableModeEh& AMemTableMode, IDBGridRowDetailHostEh& AHost);
  ~TDBGridRowDetailEh();
  TDBGridRowDetailEh(const TDBGridRowDetailEh&) = delete;
  TDBGridRowDetailEh& operator=(const TDBGridRowDetailEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TRowDetailPanelEh* Settings() const { return FRowDetailPanel.get(); }
  TRowDetailPanelControlEh* Control() const { return FRowDetailPanelControl; }
  // Makes the settings and the window "RowDetailData" (a hidden child of
  // the grid, owned by it), once, as the grid is made.
  void MakePanel();
  // A component is going: the window, or the control the settings name.
  void Forget(TComponent* AComponent);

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
  TCustomDBGridEh& FGrid;
  TDBGridMemTableModeEh& FMemTableMode;
  IDBGridRowDetailHostEh& FHost;
  TOwnedPtr<TRowDetailPanelEh> FRowDetailPanel;
  // Owned by the grid as a child component.
  TRowDetailPanelControlEh* FRowDetailPanelControl = nullptr;
  TBookmark FRowDetailPanelBookmark;
  bool FRowDetailPanelUpdating = false;
};
