#pragma once
// TControlCanvas: the canvas a control paints on. Outside painting it only
// measures. TControlPaint is one paint of the control on it:
//
//   TControlPaint paint(FCanvas.get(), DC->Painter());
//   Paint();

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

// One paint of a control: for the length of the scope its canvas is bound to
// the painter and starts with the control's font, and the control's colour
// as the brush.
class TControlPaint {
 public:
  TControlPaint(TControlCanvas* Canvas, QPainter* Painter);
  TControlPaint(const TControlPaint&) = delete;
  TControlPaint& operator=(const TControlPaint&) = delete;

 private:
  TCanvasBinding FBinding;
};
