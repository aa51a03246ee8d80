#pragma once
// Data hints and tool tips of the grids: the description of a hint about to
// show (TDBAxisGridDataHintParamsEh, the data grid's
// TDBGridEhDataHintParams), the tool-tip window laid over a cell whose text
// is cut (TGridToolTipsWindowEh, which shows the text in a font of its own),
// the text-fits test shared by titles, data and footers (CheckHintTextRect)
// and the tool-tip text of a column's current value (GetToolTipsColumnText).
//
//   column->SetToolTips(true);   // resting on a cut cell shows it whole

#include "platform/ui/HintWindow.h"

class QCursor;
class TAxisBarEh;
class TCanvas;
class TFont;

// A data hint's parameters. HintPos and CursorRect are client coordinates
// of the grid; an empty HintStr shows no hint.
class TDBAxisGridDataHintParamsEh {
 public:
  TPoint HintPos;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TFont* HintFont = nullptr;
  TRect CursorRect;
  unsigned ReshowTimeout = 0;
  unsigned HideTimeout = 0;
  String HintStr;
};

class TDBGridEhDataHintParams : public TDBAxisGridDataHintParamsEh {};

// The tool-tip window: a hint window whose font is the hint data.
class TGridToolTipsWindowEh : public THintWindow {
  RTL_CLASS(TGridToolTipsWindowEh, THintWindow)
 public:
  explicit TGridToolTipsWindowEh(TComponent* AOwner) : THintWindow(AOwner) {}
  virtual void ActivateHintData(TRect Rect, const String& AHint, TFont* AData);
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, TFont* AData);
  using THintWindow::CalcHintRect;

 protected:
  void Paint() override;
};

// True when ws does not fit into ARect (see the rules in the .cpp);
// TextWidth and TextHeight return its measured size.
bool CheckHintTextRect(TCanvas* Canvas, int RightIndent, int FInterlinear, const String& ws, TRect ARect, bool WordWrap,
                       bool SingleLine, int& TextWidth, int& TextHeight, TAlignment Alignment, bool EndEllipsis,
                       bool RightToLeftReading = false);

// The grid's selection cursors, 32 by 32 arrows drawn at first use: down
// (hot spot 15, 19) over a title's column-selection band, right (19, 16)
// over the row indicator, left (0, 4) over it right to left.
const QCursor& hcrDownCurEh();
const QCursor& hcrRightCurEh();
const QCursor& hcrLeftCurEh();

// The tool-tip text of the column's current value: a key image list or
// check-box column's pick-list entry, else the display text.
String GetToolTipsColumnText(TAxisBarEh* AxisBar);
