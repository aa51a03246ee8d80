#pragma once
// The hints and tool tips of a data grid, and the part that runs them: the
// pause before a cell's hint (none over cells with tool tips), what the hint
// of a title, data or footer cell shows, and the hint cycle: a move onto
// another cell restarts the pause, the hint then shows in the tool-tip
// window laid over the cell and goes when the mouse leaves the cell's cursor
// rectangle, a key or a button is pressed or the mouse leaves the grid. It
// keeps the tool tips' font and window (both made on first use), the timer
// of the pause and the cell and cursor rectangle of the hint shown or waited
// for. The grid owns it (TCustomDBGridEh::ToolTips): the grid's hint steps
// hand over to it in one line, and the part calls the grid's virtual steps
// (HintShowPause, GetCellHintInfo, DefaultFillDataHintShowInfo, ...) through
// the grid, so a descendant's override still runs; what the grid does not
// show to everyone the part asks through IDBGridToolTipsHostEh.
#include "controls/GridAxis.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

class QTimer;
class TAxisBarEh;
class TColumnEh;
class TComponent;
class TCustomDBGridEh;
class TDBAxisGridDataHintParamsEh;
class TDBGridEhDataHintParams;
class TFont;
class TGridToolTipsWindowEh;
struct TMessage;

// What the hints' part asks of its grid.
class IDBGridToolTipsHostEh {
 public:
  // The handling of a hint request and of the mouse leaving that the grid
  // inherits from the axis grid, for where the part leaves them to it.
  virtual void InheritedCMHintShow(TMessage& Message) = 0;
  virtual void InheritedCMMouseLeave(TMessage& Message) = 0;
  // The client point of the last hit test.
  virtual TPoint HitTest() const = 0;
  // The in-cell edit buttons show in Column's cell of row ARow.
  virtual bool IsDrawEditButtonInCell(TColumnEh* Column, int ARow) = 0;
  // With the row panel: ARect (the master cell) becomes the title or data
  // cell of the column under CursorPos, which AColumn gets; false when
  // there is none.
  virtual bool RowPanelHintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) = 0;

 protected:
  ~IDBGridToolTipsHostEh() = default;
};

class TDBGridToolTipsEh {
 public:
  // AGrid: the grid whose cells show hints; AHost: the same grid's answers
  // to the part.
  TDBGridToolTipsEh(TCustomDBGridEh& AGrid, IDBGridToolTipsHostEh& AHost);
  ~TDBGridToolTipsEh();
  TDBGridToolTipsEh(const TDBGridToolTipsEh&) = delete;
  TDBGridToolTipsEh& operator=(const TDBGridToolTipsEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TGridToolTipsWindowEh* Window() const { return FToolTipsWindow; }

  // The grid's HintFont: the tool tips' font, the screen's hint font at
  // first.
  TFont* HintFont();
  // The grid's HintShowPause, DefaultFillDataHintShowInfo and
  // GetCellHintInfo.
  int ShowPause(TPoint CursorPos);
  void FillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                            TDBAxisGridDataHintParamsEh* Params);
  bool CellHintInfo(TPoint CursorPos, TDBGridEhDataHintParams& Info);
  // The grid's CMHintShow: over a column cell the application's hint stays
  // away.
  void HintShow(TMessage& Message);
  // The grid's CancelToolTip: the pause stops and the tip goes.
  void Cancel();
  // The mouse moved to X, Y of the grid: the hint cycle.
  void MouseMove(int X, int Y);
  // The grid's CMMouseLeave: the tip goes unless the pointer is still over
  // the grid.
  void MouseLeave(TMessage& Message);
  // A component is going: the tool-tip window the part keeps may be it.
  void Forget(TComponent* AComponent);

 private:
  // Shows the hint of the cell under the mouse if it is still the cell
  // waited for.
  void ShowCellHint();

  TCustomDBGridEh& FGrid;
  IDBGridToolTipsHostEh& FHost;
  TOwnedPtr<TFont> FHintFont;
  // Owned by the grid as a component.
  TGridToolTipsWindowEh* FToolTipsWindow = nullptr;
  TOwnedPtr<QTimer> FHintTimer;
  TGridCoord FHintCell{-1, -1};
  TRect FHintCursorRect;
};
