#pragma once
// TControlCanvas: the canvas a control paints on. Outside painting it only
// measures.

#include "platform/ui/Canvas.h"

class TControl;

class TControlCanvas : public TCanvas {
  RTL_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }

 private:
  TControl* FControl = nullptr;
};
