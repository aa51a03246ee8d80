#pragma once
// TToolTipsWindow: the hint window an edit shows its whole text in when the
// text does not fit (the edit's Tooltips): measured and drawn in the font
// handed over as the hint's data, the edit's own.

#include "platform/ui/HintWindow.h"

class TToolTipsWindow : public THintWindow {
  RTL_CLASS(TToolTipsWindow, THintWindow)
 public:
  explicit TToolTipsWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  using THintWindow::CalcHintRect;
  // AData is the TFont to measure and draw in (none: the hint font).
  TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override;
};
