#include "platform/ui/GraphicControl.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  Font()->OnChange = [this](TObject*) {
    if (!FUpdatingFont) FParentFont = false;
    FCanvas->Font()->Assign(Font());
    Perform(CM_FONTCHANGED);
  };
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WMPaint(TMessage& Message) {
  auto* dc = reinterpret_cast<TCanvas*>(Message.WParam);
  if (!dc || !dc->Painter()) return;
  FCanvas->BeginPainter(dc->Painter());
  try {
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(FColor);
    Paint();
  } catch (...) {
    FCanvas->EndPainter();
    throw;
  }
  FCanvas->EndPainter();
}
