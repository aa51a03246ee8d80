/*
 * Gives a windowless control a canvas of its own, which paints through the painter of the canvas
 * that arrives in each paint message's WParam.
 */
#include "platform/ui/GraphicControl.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::FontChanged() {
  // Keeps text drawn in Paint in the control's current font.
  FCanvas->Font()->Assign(Font());
  TControl::FontChanged();
}

void TGraphicControl::WMPaint(TMessage& Message) {
  auto* dc = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!dc || !dc->Painter()) return;
  TControlPaint paint(FCanvas.get(), dc->Painter());
  Paint();
}

RTL_CLASS_IMPL(TGraphicControl)
