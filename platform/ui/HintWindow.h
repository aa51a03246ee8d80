#pragma once
// THintWindow: the frameless window that shows a control's hint, and the
// description of a hint that is about to show (THintInfo, sent with
// CM_HINTSHOW).

#include "platform/ui/CustomControl.h"

struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;  // screen
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;
  TPoint CursorPos;
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
};

// A frameless, non-activating window showing a hint text.
class THintWindow : public TCustomControl {
  RTL_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the hint in Rect (screen coordinates), kept inside the work area.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  // The size the hint needs when lines wrap at MaxWidth.
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint);
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};
