/*
 * Sizes a hint in the font passed as its data before the base class measures it.
 */
#include "dbcontrols/ToolTipsWindow.h"

#include "platform/ui/Font.h"

TRect TToolTipsWindow::CalcHintRect(int MaxWidth, const String& AHint, void* AData) {
  if (AData) Font()->Assign(static_cast<TFont*>(AData));
  return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
}

RTL_CLASS_IMPL(TToolTipsWindow)
