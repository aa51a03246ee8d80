/*
 * Ties a canvas to its control, keeps the canvas font equal to the control's, and turns
 * PaintWindow into a Paint call on that canvas.
 */
#include "platform/ui/CustomControl.h"

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  FCanvas->Font()->Assign(Font());
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::FontChanged() {
  FCanvas->Font()->Assign(Font());
  TWinControl::FontChanged();
}

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomControl::PaintWindow(HDC DC) {
  // lock is built first, so it is released after paint.
  TCanvasLock lock(FCanvas.get());
  TControlPaint paint(FCanvas.get(), DC->Painter());
  Paint();
}

RTL_CLASS_IMPL(TCustomControl)
