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
  // The hint window's class (a THintWindow class; nullptr: THintWindow) and
  // the data handed to it with the text (a control may show its hint in a
  // window of its own kind, measured in its own font).
  TClass HintWindowClass = nullptr;
  void* HintData = nullptr;
};

// A frameless, non-activating window showing a hint text.
class THintWindow : public TCustomControl {
  RTL_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the hint in Rect (screen coordinates), kept inside the work area.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  // The same with the hint's data (THintInfo::HintData).
  virtual void ActivateHintData(TRect Rect, const String& AHint, void* AData);
  // The size the hint needs when lines wrap at MaxWidth; AData is the
  // hint's data.
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData);
  TRect CalcHintRect(int MaxWidth, const String& AHint) { return CalcHintRect(MaxWidth, AHint, nullptr); }
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};
