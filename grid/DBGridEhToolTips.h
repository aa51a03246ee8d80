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
// the grid, so a descendant's override still runs. The code is in
// DBGridEhHints.cpp.
#include "controls/GridAxis.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

class QTimer;
class TAxisBarEh;
class TCustomDBGridEh;
class TDBAxisGridDataHintParamsEh;
class TDBGridEhDataHintParams;
class TFont;
class TGridToolTipsWindowEh;
struct TMessage;

class TDBGridToolTipsEh {
 public:
  explicit TDBGridToolTipsEh(TCustomDBGridEh& AGrid);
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

 private:
  // Shows the hint of the cell under the mouse if it is still the cell
  // waited for.
  void ShowCellHint();

  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TFont> FHintFont;
  // Owned by the grid as a component.
  TGridToolTipsWindowEh* FToolTipsWindow = nullptr;
  TOwnedPtr<QTimer> FHintTimer;
  TGridCoord FHintCell{-1, -1};
  TRect FHintCursorRect;
};
