#pragma once
// TSplitter: dragging it resizes the control aligned before it (on its left
// for a vertical splitter, above it for a horizontal one), never below
// MinSize; OnMoved follows a drag.

#include "platform/ui/Controls.h"

#include <algorithm>

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
RTL_ENUM_INFO(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern")

class TSplitter : public TGraphicControl {
  RTL_CLASS(TSplitter, TGraphicControl)
 public:
  explicit TSplitter(TComponent* AOwner);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = std::max(1, Value); }
  RTL_PUBLISH(MinSize, .Default(30))
  RTL_PROPERTY(TResizeStyle, ResizeStyle, rsPattern, )
  // The control the splitter resizes (nullptr when none).
  TControl* FindControl() const;
  void SetParent(TWinControl* AParent) override;

  RTL_EVENT(TNotifyEvent, OnMoved)

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void UpdateCursorShape();

 private:
  int FMinSize = 30;
  bool FDragging = false;
  TPoint FDownPos;
  TControl* FControl = nullptr;
  int FStartSize = 0;
};
